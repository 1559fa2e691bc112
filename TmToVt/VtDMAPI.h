// The management C API: the VtDM_ entry points through which the agent and
// the command line utility reach the management library. Plain C.
//
// HOW THE FACADE IS BUILT
// Almost every entry point is one row of a family table, VtDMAPI_<Family>.def.
// A row names the entry point, the Vt_ operation it forwards to, its
// parameter list and its argument list:
//
//   VTDM_ENTRY(VtDM_Refresh, Vt_refresh, (VtDM_UINT32 nHandle, VtDM_UINT32 uRefreshFlags),
//              (nHandle, uRefreshFlags))
//
// Row kinds:
//   VTDM_ENTRY            guarded: VtDM_eNotYetInit (86) before start-up, touching
//                         no argument; otherwise the Vt_ operation's status as it is.
//   VTDM_ENTRY_OPEN       not guarded: forwards at any time (address converters,
//                         the handle-map dump).
//   VTDM_ENTRY_ANNOUNCED  guarded, and writes "<entry>() : Entered\n" to the debug
//                         log (level 1) before the guard.
//   VTDM_ENTRY_STARTED    guarded, with a fifth word naming a parameter: after the
//                         guard writes "<entry>: START <parameter> = <value>" to the
//                         debug log (level 1).
//
// The same rows expand three times: here into the C declarations of the
// entry points, in VtOps.h into the declarations of the Vt_ operations, and
// in VtDMAPI_<Family>.cpp (which is just VtDMAPIFrame.h followed by the .def)
// into the forwarders. To add a family:
//   1. write VtDMAPI_<Family>.def with its rows;
//   2. add VtDMAPI_<Family>.cpp: #include "VtDMAPIFrame.h" then the .def;
//   3. add the .def to VtDMAPI_AllRows.def, and the family's records header
//      to the record includes below.
// To add an entry point to a family, add its row; nothing else changes. The
// Vt_ operation itself is defined in the family's Vt_<Family>.cpp.
//
// Entry points with logic of their own (start and stop, the library version,
// host information, events, error texts, the debug switch) are declared
// below the table and defined in VtDMAPI.cpp.
#ifndef VTDM_API_H
#define VTDM_API_H

// Records of every family.
#include "VtDMApiTypes.h"
#include "VtDMLinkStatus.h"
#include "VtDMAdapterRecords.h"
#include "VtDMFunctionRecords.h"
#include "VtDMNdisRecords.h"
#include "VtDMParamRecords.h"
#include "VtDMPortRecords.h"
// iSCSI records.
#include "VtDMDiagRecords.h"
#include "VtDMiSCSIRecords.h"
// Storage, FCoE and iSCSI configuration records.
#include "VtDMStorageRecords.h"
#include "VtDMFCoERecords.h"
#include "VtDMiSCSICfgRecords.h"
// Partitioning, NIV, VLAN-table and SR-IOV records.
#include "VtDMPartitionRecords.h"
// NIC team and virtual-NIC records.
#include "VtDMTeamRecords.h"

// Declarations of the table's entry points.
#define VTDM_ENTRY(api, impl, params, args) VTDM_EXTERN_C VtDM_Status api params;
#define VTDM_ENTRY_OPEN VTDM_ENTRY
#define VTDM_ENTRY_ANNOUNCED VTDM_ENTRY
#define VTDM_ENTRY_STARTED(api, impl, params, args, handle) VTDM_ENTRY(api, impl, params, args)
#include "VtDMAPI_AllRows.def"
#undef VTDM_ENTRY
#undef VTDM_ENTRY_OPEN
#undef VTDM_ENTRY_ANNOUNCED
#undef VTDM_ENTRY_STARTED

// Starts the library: the shared-memory segment, the handle map, the host
// and its discovery, this process's client slot. 0 (also when already
// started), VtDM_eMmapFailed (379), or the status of the host start-up.
VTDM_EXTERN_C VtDM_Status VtDM_Initialize(VtDM_Boolean bEnableAEN, VtDM_Boolean bLock);
// Stops it; VtDM_eNotYetInit (86) when it was not started.
VTDM_EXTERN_C VtDM_Status VtDM_UnInitialize(void);
// For a process about to end at once (an interrupt): gives up its place on
// the shared segment (its client record and its hold on the segment), so the
// last process to go removes the segment and its semaphore file; nothing else
// is stopped. VtDM_eNotYetInit (86) when the library was not started.
VTDM_EXTERN_C VtDM_Status VtDM_LeaveSharedMemory(void);
// 1 after a successful VtDM_Initialize, 0 otherwise.
VTDM_EXTERN_C VtDM_Boolean IsInitialized(void);
VTDM_EXTERN_C VtDM_UINT32 Vt_getVtThreadID(void);

// The management library's version (2.0.150), or with Reserved 2 on input
// the device-access library's. 86 before start-up; VtDM_eNullPointer (394)
// without a record.
VTDM_EXTERN_C VtDM_Status VtDM_GetLibraryVersion(VtDM_VersionInfo* pVersion);

// The host record from the host getters (no Version check); 0 without a
// record. The Debug form records its progress in "/tmp/nat.log" (opened
// before the guard; VtDM_eFailed when it cannot be).
VTDM_EXTERN_C VtDM_Status VtDM_GetHostInfo(VtDM_HostInfo* pHostInfo);
VTDM_EXTERN_C VtDM_Status VtDM_GetHostInfoDebug(VtDM_HostInfo* pHostInfo);

// Events posted for this process since its last call (not guarded).
VTDM_EXTERN_C VtDM_Status VtDM_GetEvents(VtDM_UINT32 uHandle, VtDM_EVENT_DATA** EventBuf,
                                         VtDM_UINT32 NumOfEvents,
                                         VtDM_UINT32* RemainingEvents);
// "Error Code %d: " and the status's text into a 128-byte buffer (not guarded).
VTDM_EXTERN_C VtDM_Status VtDM_GetErrorString(VtDM_Status code, char* strErr_128);
// The message of a firmware upgrade's return code (VtDM_FwUpg's
// *pFwupgReturnCode) as the command line utility prints it; a code without a
// message of its own, a negative one included, answers the message of an
// undefined result. A constant text, never null (not guarded).
VTDM_EXTERN_C const char* VtDM_GetFwUpgStatusText(VtDM_INT32 nFwupgReturnCode);
// Non-zero stops the library's console messages (not guarded).
VTDM_EXTERN_C void VtDM_setDebugMode(VtDM_Boolean mode);

// Fixed answers (not guarded): this platform has no custom diagnostic data
// and no QoS/DCBX parameter block (VtDM_eFeatureNotSupported), and no NDIS
// protocol binding (VtDM_eNotImplemented). Nothing is written.
VTDM_EXTERN_C VtDM_Status VtDM_GetCustomDiagnosticData(VtDM_UINT32 uFuncHandle,
                                                       VtDM_UINT8* pBuffer, VtDM_UINT32 nLen);
VTDM_EXTERN_C VtDM_Status VtDM_GetQoSDCBXParams(VtDM_UINT32 uPhyPortHandle,
                                                VtDM_QOS_DCBX_PARAMS* pQosDcbxParams);
VTDM_EXTERN_C VtDM_Status VtDM_GetQoSDCBXParamsBuffer(VtDM_UINT32 uPhyPortHandle,
                                                      VtDM_UINT8* pQosDcbxParamsBuffer,
                                                      VtDM_UINT32* nBufferLen);
VTDM_EXTERN_C VtDM_Status VtDM_IsNdisBoundTo(VtDM_UINT32 nObjHash, VtDM_UINT8* protocolName,
                                             VtDM_Boolean* bYes);
// Diagnostics of a NIC device (not guarded: always VtDM_eNotImplemented) and
// of an FCoE device (VtDM_eNotImplemented once the library is started,
// VtDM_eNotYetInit before); the arguments are not read.
VTDM_EXTERN_C VtDM_Status VtDM_RunNdisDiagnostic(VtDM_UINT32 nNdisHandle, VtDM_UINT64* pNoOfDiags,
                                                 VtDM_DiagParams** pDiagParams);
VTDM_EXTERN_C VtDM_Status VtDM_RunFCoEDiagnostic(VtDM_UINT32 nFCoEHandle, VtDM_UINT64* pNoOfDiags,
                                                 VtDM_DiagParams** pDiagParams);

// NIC teams and their virtual NICs (not guarded): this platform has no
// teaming driver, so every one answers VtDM_eNotImplemented, before and after
// start-up alike, and reads and writes none of its arguments.
VTDM_EXTERN_C VtDM_Status VtDM_GetTeamHandles(VtDM_UINT32 nHostHandle, VtDM_UINT32* pTeamCount,
                                              VtDM_UINT32* pTeamHandles);
VTDM_EXTERN_C VtDM_Status VtDM_GetTeamInfo(VtDM_UINT32 nTeamCount, VtDM_UINT32* pTeamHandles,
                                           VtDM_TEAM_INFO** pTeamInfos);
VTDM_EXTERN_C VtDM_Status VtDM_GetTeamStats(VtDM_UINT32 nTeamCount, VtDM_UINT32* pTeamHandles,
                                            VtDM_TEAM_STATS** pTeamStats);
VTDM_EXTERN_C VtDM_Status VtDM_GetTeamPhyNicHandles(VtDM_UINT32 nTeamHandle, VtDM_UINT32* pNicCount,
                                                    VtDM_UINT32* pNicHandles);
VTDM_EXTERN_C VtDM_Status VtDM_GetTeamVirNicHandles(VtDM_UINT32 nTeamHandle, VtDM_UINT32* pVirNicCount,
                                                    VtDM_UINT32* pVirNicHandles);
VTDM_EXTERN_C VtDM_Status VtDM_GetVirNicInfo(VtDM_UINT32 nVirNicCount, VtDM_UINT32* pVirNicHandles,
                                             VtDM_VIR_NIC_INFO** pVirNicInfos);
VTDM_EXTERN_C VtDM_Status VtDM_RunVirNicDiagnostic(VtDM_UINT32 nVirNicHandle, VtDM_UINT64* pNoOfDiags,
                                                   VtDM_DiagParams** pDiagParams);
VTDM_EXTERN_C VtDM_Status VtDM_GetTeamVirNicStats(VtDM_UINT32 nVirNicCount, VtDM_UINT32* pVirNicHandles,
                                                  VtDM_VIR_NIC_STATS** pVirNicStats);
VTDM_EXTERN_C VtDM_Status VtDM_GetTeamPhyNicStats(VtDM_UINT32 nPhyNicHandle, VtDM_TEAM_PHYNIC_STATS* pStats);
VTDM_EXTERN_C VtDM_Status VtDM_FallbackToPrimary(VtDM_UINT32 nTeamHandle);
// The team configuration text: with a null buffer or one too small for it,
// the size needed in *pSize.
VTDM_EXTERN_C VtDM_Status VtDM_GetTeamConfig(VtDM_UINT32 nHostHandle, char* pBuffer, VtDM_UINT32* pSize,
                                             VtDM_UINT8 bUsePciInfo);
VTDM_EXTERN_C VtDM_Status VtDM_ValidateConfigTeam(VtDM_UINT32 nHostHandle, const char* pConfig);
VTDM_EXTERN_C VtDM_Status VtDM_CommitTeamConfig(VtDM_UINT32 nHostHandle, const char* pConfig,
                                                VtDM_UINT32* pRebootNeeded);
VTDM_EXTERN_C VtDM_Status VtDM_GetTeamDriverInfo(VtDM_UINT32 nHostHandle, VtDM_TEAM_DRIVER_INFO* pInfo);

// The library state (exported).
VTDM_EXTERN_DATA VtDM_Boolean g_bIsInitialized;
VTDM_EXTERN_DATA VtDM_UINT32 g_nVtThreadId;

#endif
