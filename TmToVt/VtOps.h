// The Vt_ operations of the management C API, as the facade and the library's
// own callers see them. The operations that have a facade row are declared
// from the rows themselves (VtDMAPI_AllRows.def), so an entry point and its
// operation cannot drift apart; the others are declared below.
#ifndef VTDM_VT_OPS_H
#define VTDM_VT_OPS_H

#include "VtDMAPI.h"

#define VTDM_ENTRY(api, impl, params, args) VtDM_Status impl params;
#define VTDM_ENTRY_OPEN VTDM_ENTRY
#define VTDM_ENTRY_ANNOUNCED VTDM_ENTRY
#define VTDM_ENTRY_STARTED(api, impl, params, args, handle) VTDM_ENTRY(api, impl, params, args)
#include "VtDMAPI_AllRows.def"
#undef VTDM_ENTRY
#undef VTDM_ENTRY_OPEN
#undef VTDM_ENTRY_ANNOUNCED
#undef VTDM_ENTRY_STARTED

// Library hooks run by VtDM_Initialize and VtDM_UnInitialize. Neither flag is
// acted on.
VtDM_Status Vt_Initialized(VtDM_Boolean bEnableAEN, VtDM_Boolean bLock);
VtDM_Status Vt_DeInitialized();

// Status translation, total and without state: object-model statuses
// (ErrorStatus) and device-access return codes to VtDM_Status; unknown inputs
// give VtDM_eFailed.
VtDM_Status getStatusCode(VtDM_UINT32 ObjSvcCode);
VtDM_Status getVtDMStatusCode(VtDM_UINT32 tmapiCode);

// A function's NIV configuration (no facade entry; record version 3).
VtDM_Status Vt_getNivCfg(VtDM_UINT32 nFuncHandle, VtDM_NIV_CFG* pNivCfg);
VtDM_Status Vt_setNivCfg(VtDM_UINT32 nFuncHandle, VtDM_NIV_CFG* pNivCfg);

// True while a diagnostic runs on any physical port.
VtDM_Boolean Vt_DiagIsRunning();
// Stops every running port diagnostic (one second's pause after each); always 0.
VtDM_Status Vt_CleanupDiagPort();
// Not supported on this platform: always VtDM_eFeatureNotSupported.
VtDM_Status Vt_isNdisBoundTo(VtDM_UINT32 nObjHash, VtDM_UINT8* protocolName, VtDM_Boolean* bYes);

// SendTargets discovery again through one portal; Vt_refresh serves portal
// handles with it.
VtDM_Status Vt_refreshSendTargets(VtDM_UINT32 uISCSIPortalHandle);

// The host getters behind VtDM_GetHostInfo (each VtDM_eHostNotFound without
// a host) and the device-access library's version behind
// VtDM_GetLibraryVersion; defined with the host operations (Vt_Host.cpp).
// Text buffers hold 256 bytes.
VtDM_Status Vt_getHostHandle(VtDM_UINT32* pHandle);
VtDM_Status Vt_getHostName(char* strHostName_256);
VtDM_Status Vt_getOSVersion(char* strOSVersion_256);
VtDM_Status Vt_getSystemGUID(char* strGUID_256);
VtDM_Status Vt_getPlatformType(eVtDM_Platform* pPlatform);
VtDM_Status Vt_getOSType(eVtDM_OSType* pOSType);
void Vt_getVtmapiVersion(VtDM_VersionInfo* pVersion);

// The pieces of the handle-map dump (Vt_PrintHashInformations).
VtDM_Status PrintHash();
void PrintHashInformationsToHashLog();
VtDM_Status PrintHashInfo(VtDM_UINT32 nAdapterID, eVtDM_ObjectType type, VtDM_UINT32 ObjHash);
VtDM_Status PrintHostISCSITargetPortalHashInfo(VtDM_UINT32 hHostiSCSITargetHash);
VtDM_Status PrintFCoEHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hFuncHash);
VtDM_Status PrintNdisHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hFuncHash);
VtDM_Status PrintISCSIHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hFuncHash);
VtDM_Status PrintISCSISessionHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hISCSIHash);
VtDM_Status PrintISCSIPortalHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hISCSIHash);
VtDM_Status PrintISCSIDiscoveryPortalHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hISCSIHash);
VtDM_Status PrintISCSITargetHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hInitiatorPortalHash);
VtDM_Status PrintISCSILunHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hISCSITargetHash);

#endif
