// The host API: the GAM_ functions through which the command line utility's
// model reaches a host, locally through the management library linked into
// it. Every call names a host by its ID or an object by its handle and
// returns a GAM_STATUS (GamStatus.h).
#ifndef VTDM_CLI_HOST_API_H
#define VTDM_CLI_HOST_API_H

#include "GamFormat.h"
#include "GamRecords.h"
#include "GamStatus.h"
#include "GamTrace.h"
#include "HandleMaps.h"
#include "HostList.h"
#include "HostApiFCoE.h"
#include "HostApiIscsiObj.h"
#include "HostApiRows.h"
#include "HostApiTeam.h"

// ---- Frame -------------------------------------------------------------------
GAM_STATUS GAM_Initialize(uint8_t enableEvents, uint8_t lockLibrary);
GAM_STATUS GAM_UnInitialize();
GAM_STATUS GAM_SetAPIFeatures(const uint64_t* features);
GAM_STATUS GAM_GetAPIFeatures(uint64_t* features);
GAM_STATUS GAM_SetRemoteAuth(uint32_t hostId, const GAM_AUTH_RECORD* auth);
GAM_STATUS GAM_ConnectHost(const GAM_CONNECT_RECORD* connect, uint32_t* hostId);
GAM_STATUS GAM_DisconnectHost(const uint32_t* hostId);
// Agents of hosts about to be connected one after another, in this order:
// at most `parallel` of them are reached at a time, ahead of their turn, so
// that each GAM_ConnectHost of one of these addresses finds its agent reached
// (or known silent). GAM_DropHostsAhead closes what no connection took.
GAM_STATUS GAM_ReachHostsAhead(const char* const* addresses, uint32_t count, uint32_t parallel);
void GAM_DropHostsAhead();
GAM_STATUS GAM_Refresh(uint32_t handle, uint32_t flags);
// The refresh that follows a change made through the host API: as
// GAM_Refresh, without the pause between the agent's refresh and the reload.
GAM_STATUS GAM_RefreshChanged(uint32_t handle, uint32_t flags);
// While one lives in a thread, the changes it makes reach NIC devices alone
// (their advanced parameters): the agent road of GAM_RefreshChanged then
// reads the adapters, ports, functions and NIC devices anew and keeps the
// iSCSI and FCoE devices it holds, which such a change does not reach.
class GamNicChangeScope {
 public:
  GamNicChangeScope();
  ~GamNicChangeScope();
  GamNicChangeScope(const GamNicChangeScope&) = delete;
  GamNicChangeScope& operator=(const GamNicChangeScope&) = delete;
};
GAM_STATUS GAM_GetLibraryVersions(GAM_LIBRARY_VERSIONS* versions);
GAM_STATUS GAM_IPv4StrToNum(const char* text, uint32_t* value);
GAM_STATUS GAM_IPv6StrToNum(const char* text, uint8_t* value16);
GAM_STATUS GAM_IPv4NumToStr(uint32_t value, char* text128);
GAM_STATUS GAM_IPv6NumToStr(const uint8_t* value16, char* text128);
GAM_STATUS GAM_ResumeDriver(uint32_t handle);
GAM_STATUS GAM_SuspendDriver(uint32_t handle);
GAM_STATUS GAM_PrintHashInformations();

GAM_STATUS gu_LocalInitVtDMAPI();
// Connects the host of a slot cell to its agent: 0, 0x70000058 when no agent
// answers at the address, or the agent client's status.
GAM_STATUS gu_RpcHostConnect(int32_t* slot, const GAM_CONNECT_RECORD* connect);
uint32_t gu_GetHostID(const GAM_HOST_RECORD* record);
int gu_IsSameWWN(uint64_t a, uint64_t b);
// 1 when the 16 bytes, or the six 16-bit words, add up to 0.
int gu_IsZeroIPv6(const uint8_t bytes[16]);
int gu_IsEmptyWords6(const uint16_t words[6]);
const char* gu_GamGetModuleBaseName();
const char* gu_GamGetInstallationPath();
// Before the process ends at once (an interrupt): the local library gives up
// its place on the shared segment (VtDM_LeaveSharedMemory) when it was started.
void gu_GamLeaveSharedMemory();

// ---- Host, adapter and function getters --------------------------------------
GAM_STATUS GAM_GetHostInfo(uint32_t hostId, GAM_HostInfo* info);
GAM_STATUS GAM_GetSystemInfo(uint32_t hostId, GAM_SystemInfo* info);
GAM_STATUS GAM_GetHostHandleIDList(uint32_t capacity, uint32_t* count, uint32_t* hostIds);
GAM_STATUS GAM_GetObjPathAndType(uint32_t handle, uint32_t* type, uint32_t* parentType,
                                 char* path1024, char* parentPath1024);

// ---- NIC (NDIS) devices ------------------------------------------------------
GAM_STATUS GAM_SetChimneyOffloadState(uint32_t hostId, uint32_t state);

// ---- Diagnostics -------------------------------------------------------------
GAM_STATUS GAM_InitDiag(uint32_t handle);
GAM_STATUS GAM_UnInitDiag(uint32_t handle);

// The size of each of the five texts of the agent's configuration password
// (GAM_SetRemoteAgentPassword).
#define GAM_AGENT_PASSWORD_SLOT 128

// The host's iSNS servers: the add and remove take a 512-byte buffer and
// cut its text at 511 characters.
GAM_STATUS GAM_ISNSServerAdd(uint32_t hostId, char* server);
GAM_STATUS GAM_ISNSServerRemove(uint32_t hostId, char* server);
GAM_STATUS GAM_ISNSServerRefresh(uint32_t hostId, char* server);

// ---- Firmware upgrade results -------------------------------------------------
// The message of a firmware upgrade's return code (GAM_FwUpg's *returnCode),
// the same for a host of either road: the linked library's
// (VtDM_GetFwUpgStatusText). Never null.
const char* GAM_GetFwUpgStatusText(int32_t returnCode);

// ---- Settings neither road serves on this platform ----------------------------
// (the other members are rows of HostApiUnserved.def)
// A function's NIV configuration is never read (0x70000002).
GAM_STATUS GAM_GetNivCfg(uint32_t functionHandle, GAM_NIV_CFG* config);

#endif
