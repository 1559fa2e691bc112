// The agent client: one entry per connection to an agent in a process-wide
// list, the TCP client of program 252525 version 1 of each, and one call
// wrapper per remote operation. A wrapper copies the decoded reply into the
// caller's record and releases it, or keeps it in a cache slot of the entry
// so that the caller may walk the lists that hang from it.
//
// Statuses: the reply's iStatus, or the client's own negative codes (-17 no
// memory, -21 no adapter tree, -22 no connection or no entry, -23 no entry for
// the host calls, -24 no adapter, -25 missing output, -26 no reply, -801 an
// empty list).
//
// Every call runs with SIGPIPE held back on the calling thread, so an agent
// that went away ends the call with -26 and not the program; a reply whose
// count or length fields break the wire rules (WireValidate.h) counts as no
// reply. The reply time-outs are the settings of RemoteSettings.h.
#ifndef VTDM_CLI_AGENT_CLIENT_H
#define VTDM_CLI_AGENT_CLIENT_H

#include "ClientRows.h"
#include "WireValidate.h"
#include "vtlxremote.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// The reply slots an entry keeps, one per procedure whose lists are walked.
#define RPC_AGENT_SLOTS(X)                                  \
  X(pAdapters, GetAdaptersResponse, xdr_GetAdaptersResponse) \
  X(pAlarms, AlarmResponse, xdr_AlarmResponse)               \
  RPC_AGENT_TREE_SLOTS(X)                                    \
  RPC_AGENT_NIC_SLOTS(X)                                     \
  RPC_AGENT_CONFIG_SLOTS(X)                                  \
  RPC_AGENT_FCOE_SLOTS(X)                                    \
  RPC_AGENT_ISCSI_SLOTS(X)                                   \
  RPC_AGENT_SERVICE_SLOTS(X)

// The identity service's catalogue the agent answered last, kept while the
// caller reads its records.
#define RPC_AGENT_SERVICE_SLOTS(X) X(pServiceEndpoint, EndpointResponse, xdr_EndpointResponse)

// The iSCSI objects asked of the agent as lists: a device's targets, portals
// and sessions.
#define RPC_AGENT_ISCSI_SLOTS(X)                                        \
  X(pIscsiTargets, GetTargetsResponse, xdr_GetTargetsResponse)          \
  X(pIscsiPortals, GetISCSIPortalsResponse, xdr_GetISCSIPortalsResponse) \
  X(pIscsiSessions, GetISCSISessionsResponse, xdr_GetISCSISessionsResponse)

// A function's partitioning, VLAN table and SR-IOV replies, whose trees the
// caller walks until the next reply of the same procedure.
#define RPC_AGENT_CONFIG_SLOTS(X)                                                \
  X(pNicPartConfig, GetNicPartConfigResponse, xdr_GetNicPartConfigResponse)      \
  X(pNicVlanConfig, GetNicVLANConfigResponse, xdr_GetNicVLANConfigResponse)      \
  X(pSriov, GetSRIOVResponse, xdr_GetSRIOVResponse)                              \
  X(pSriovVFStats, GetSriovVFStatsResponse, xdr_GetSriovVFStatsResponse)          \
  X(pIscsiGeneralConfig, GetIscsiGeneralConfigResponse, xdr_GetIscsiGeneralConfigResponse) \
  X(pPersistentLogins, GetIscsiPersistentLoginResponse, xdr_GetIscsiPersistentLoginResponse) \
  X(pIfaceFileInfos, GetIscsiIFaceFileInfoResponse, xdr_GetIscsiIFaceFileInfoResponse)

// The VN ports of an FCoE device, their states and the targets a VN port
// sees.
#define RPC_AGENT_FCOE_SLOTS(X)                                   \
  X(pVNPorts, GetVNPortResponse, xdr_GetVNPortResponse)           \
  X(pVNPortStates, GetLinkStateResponse, xdr_GetLinkStateResponse) \
  X(pFCoETargets, GetTargetsResponse, xdr_GetTargetsResponse)

// The advanced parameters of an object and the addresses of a NIC device.
#define RPC_AGENT_NIC_SLOTS(X)                                                     \
  X(pNdisIpAddresses, GetNDISIPAddressesResponse, xdr_GetNDISIPAddressesResponse)  \
  X(pAdvancedParams, GetAdvancedParametersResponse, xdr_GetAdvancedParametersResponse)

// The lists of the object tree beyond the adapter tree, kept while the
// client object's maps point into them.
#define RPC_AGENT_TREE_SLOTS(X)                                                    \
  X(pTeamInfo, GetTeamInfoResponse, xdr_GetTeamInfoResponse)                       \
  X(pHostIscsiTargets, GetHostISCSITargetsResponse, xdr_GetHostISCSITargetsResponse) \
  X(pTargetPortals, GetISCSIPortalsResponse, xdr_GetISCSIPortalsResponse)          \
  X(pDiscoveryPortals, GetISCSIPortalsResponse, xdr_GetISCSIPortalsResponse)       \
  X(pVirtualNICs, GetVirtualNICInfoResponse, xdr_GetVirtualNICInfoResponse)        \
  X(pPhysicalDisks, GetPhysicalDisksResponse, xdr_GetPhysicalDisksResponse)

// An earlier discovery-portal reply, kept until the maps are built again.
struct RpcKeptPortals {
  GetISCSIPortalsResponse* pReply;
  RpcKeptPortals* pNext;
};

struct RpcAgent {
  int32_t iAgentId;
  CLIENT* pClient;
#define RPC_AGENT_SLOT_FIELD(slot, type, codec) type* slot;
  RPC_AGENT_SLOTS(RPC_AGENT_SLOT_FIELD)
#undef RPC_AGENT_SLOT_FIELD
  RpcKeptPortals* pEarlierDiscoveryPortals;
  RpcAgent* pNext;
  RpcAgent* pPrev;
};

// The presence flags and status of procedure 1, the status of procedure 90.
struct RpcStatusBlock {
  int32_t bNIC, bFCoE, bISCSI;
  Status status;
};

// Agent IDs run from 1 to this bound; a new entry takes the lowest free one,
// so the IDs of closed connections are used again.
#define RPC_AGENT_MAX_ID 29

extern RpcAgent* g_pAgentList;
extern RpcAgent* g_pAgentListTail;

// Connects to a dotted IPv4 address: 0 and the new entry's ID, 1 out of
// memory or of IDs, -22 (ID -1) when no client could be made; a failed
// attempt leaves no entry behind.
int32_t RpcAgent_Connect(const char* address, int32_t* agentId);
void RpcAgent_Remove(int32_t agentId);
void RpcAgent_ReleaseCaches(int32_t agentId);
RpcAgent* RpcAgent_Find(int32_t agentId);
// Number of entries in the list.
int32_t RpcAgent_Count();

int32_t RpcAgent_GetHostInfo(int32_t agentId, RpcStatusBlock* block, HostInfo* info);
int32_t RpcAgent_GetSystemInfo(int32_t agentId, RpcStatusBlock* block, GetSystemInfoResponse* info);
// Procedure 2: keeps the adapter tree in the entry and counts its adapters.
int32_t RpcAgent_GetAdapterList(int32_t agentId, int32_t* count, GetAdaptersRequest request);
int32_t RpcAgent_Refresh(int32_t agentId, RefreshRequest request);
int32_t RpcAgent_GetAlarms(int32_t agentId, AlarmResponse* response, AlarmRequest request);

// The adapters of the kept tree: at most capacity IDs (and record pointers
// or copies when an array is given), the count of the list in *count.
int32_t RpcAgent_GetAdapterIds(int32_t agentId, int32_t* count, int32_t capacity, int32_t* ids,
                               AdapterEntry** records, int byReference);
int32_t RpcAgent_GetCachedAdapter(int32_t agentId, int32_t uniqueId, AdapterEntry* record);

// The procedure table's calls (VtlxProcedures.def, ClientRows.h): SET, GET,
// ASK, KEEP and COUNTED rows expanded, OWN rows written by hand. Statuses: no
// entry -22, no output record (GET) -25, no reply -26, else the reply's
// iStatus. Procedure 58 asked for the team in request.hash
// (RpcAgent_GetTeamInfo), and procedure 61 for the virtual NICs of the team
// in request.hash (RpcAgent_GetTeamVirtualNIC): the reply's element whose
// iUniqueId is the team (or virNicId) is copied without its next into *out
// and *found set to 1 (0 when the reply lists no such element, *out then
// untouched); -25 without out or found, and for the team a reply of status 0
// that lacks it counts as no reply (-26). Procedure 65 (RpcAgent_GetTeamConfig):
// the reply's configuration part, with at most 4096 bytes of its text (bytes:
// how many were copied), and its Status into *response when given; -25
// without text.
struct RpcTeamConfigText {
  int32_t iLength;
  int32_t iReserved;
  uint32_t bytes;
  char acConfig[4096];
};
#define VTLX_DECLARE(number, Method, form, chain, params, args, stamp, options) \
  VTLX_ON_AGENT_##chain(int32_t RpcAgent_##Method(int32_t agentId, VTLX_UNPAREN params);)
#define VTLX_PROC(NAME, Method, password, client, ...) VTLX_CLIENT_ROW(VTLX_DECLARE, NAME, Method, password, client)
#define VTLX_CLIENT(NAME, Method, password, client) VTLX_CLIENT_ROW(VTLX_DECLARE, NAME, Method, password, client)
#include "VtlxProcedures.def"
#undef VTLX_CLIENT
#undef VTLX_PROC
#undef VTLX_DECLARE

// Procedures whose whole reply is copied into the caller's record and
// released (get form): no entry -22, no output record -25, no reply -26,
// else the reply's iStatus.
#define RPC_GET_CALL(operation, stub, request, reply) \
  int32_t RpcAgent_##operation(int32_t agentId, reply* out, request in);
#include "AgentGetCalls.def"
#undef RPC_GET_CALL

// The two transceiver pages of procedure 183.
struct RpcDmiPages {
  int32_t version;
  uint8_t dataA0[256];
  uint8_t dataA2[256];
};
int32_t RpcAgent_GetDMIData(int32_t agentId, int32_t portHandle, RpcDmiPages* pages);

// Kept replies whose lists the client object files in its maps (keep form:
// the slot's earlier reply is released first; no entry -22, no reply -26
// with the slot empty). The discovery portals keep every earlier reply as
// well, until RpcAgent_ReleaseDiscoveryPortals.
int32_t RpcAgent_GetIscsiDiscoveryPortals(int32_t agentId, GetISCSIPortalsResponse* out, GenericRequest request);
void RpcAgent_ReleaseDiscoveryPortals(int32_t agentId);
int32_t RpcAgent_GetIscsiTargetPortals(int32_t agentId, GetISCSIPortalsResponse* out);
int32_t RpcAgent_GetPhysicalDisks(int32_t agentId, GetPhysicalDisksResponse* out, GenericRequest request);
// Counting form: the number of list elements in *count; an empty list gives
// -37 (teams, RpcAgent_GetTeamInfoList) or -24 (host targets) and keeps
// nothing.
int32_t RpcAgent_GetHostIscsiTargets(int32_t agentId, int32_t* count, GetHostISCSITargetsResponse* out,
                                     GenericRequest request);

// ---- Advanced parameters, NIC devices and their statistics ----------------
// Procedure 76 under the long time-out: keeps the reply, the number of
// parameters in *count (-801 for none).
int32_t RpcAgent_GetAdvancedParameters(int32_t agentId, int32_t* count, GetAdvancedParametersResponse* response,
                                       GenericRequest request);
int32_t RpcAgent_SetFunctionAdvancedParams(int32_t agentId, Status* response, SetParametersRequest request);

// ---- A port's and a function's configuration -----------------------------
// Writes (set form: the reply's Status into *response when given).
int32_t RpcAgent_SetPhyPortBootConfig(int32_t agentId, Status* response, SetPhyPortBootConfigRequest request);
int32_t RpcAgent_SetPhyPortLLDPConfig(int32_t agentId, Status* response, SetPhyPortLLDPConfigRequest request);
int32_t RpcAgent_SetPhyPortDCBXConfig(int32_t agentId, Status* response, SetPhyPortDCBXConfigRequest request);
int32_t RpcAgent_SetNicPartConfig(int32_t agentId, Status* response, SetNicPartConfigRequest request);
int32_t RpcAgent_SetSriovVF(int32_t agentId, Status* response, GenericRequest request);
int32_t RpcAgent_SetNicVLANConfig(int32_t agentId, Status* response, SetNicVLANConfigRequest request);
// Reads whose trees stay in the entry until the next reply of the same
// procedure (keep form); the port counters are copied (get form).
int32_t RpcAgent_GetNicPartConfig(int32_t agentId, GetNicPartConfigResponse* response, GenericRequest request);
int32_t RpcAgent_GetNicVLANConfig(int32_t agentId, GetNicVLANConfigResponse* response, GenericRequest request);
int32_t RpcAgent_GetSRIOV(int32_t agentId, GetSRIOVResponse* response, GenericRequest request);
int32_t RpcAgent_GetSriovVFStats(int32_t agentId, GetSriovVFStatsResponse* response, GenericRequest request);
int32_t RpcAgent_GetPortStats(int32_t agentId, GetPortStatsResponse* response, GenericRequest request);
// Keep form over pServiceEndpoint: the whole reply into *response, kept for
// its catalogue; a reply without an access record is released (-801).
// Otherwise 0, the reply's own status being in the caller's copy.
int32_t RpcAgent_GetServiceEndpoint(int32_t agentId, EndpointResponse* response, EndpointServiceRequest request);
// A function's offload resource configuration (procedure 54).
int32_t RpcAgent_SetResourceConfig(int32_t agentId, Status* response, SetResourceConfigRequest request);
int32_t RpcAgent_GetNicStatistics(int32_t agentId, GetStatsResponse* response, GenericRequest request);
int32_t RpcAgent_GetNicVltnStatistics(int32_t agentId, GetStatsResponse* response, GenericRequest request);
// Procedure 37: keeps the reply, whose address list the caller walks.
int32_t RpcAgent_GetNDISIPAddresses(int32_t agentId, GetNDISIPAddressesResponse* response, GenericRequest request);
int32_t RpcAgent_IsNdisBoundTo(int32_t agentId, GetNDISBoundToResponse* response, GenericRequest request);
int32_t RpcAgent_GetNDISGeneralStatistics(int32_t agentId, GetNDISGeneralStatisticsExResponse* response,
                                          GenericRequest request);
// Procedure 180: response->Stats is the caller's first element; the reply's
// list is copied into it and into elements allocated here (the caller frees
// them with free), -17 without a first element.
int32_t RpcAgent_GetNDISStatsV2(int32_t agentId, GetNDISStatsV2Response* response, GenericRequest request);
// ---- The host's iSCSI configuration -----------------------------------------
// Changes (their replies copied into *response and released) and the boot
// configuration (get form): -22 without an entry, -26 without a reply, else
// the reply's status.
int32_t RpcAgent_SetIscsiChapSecret(int32_t agentId, Status* response, SetISCSICHAPSecretRequest request);
int32_t RpcAgent_SetIscsiInitiatorName(int32_t agentId, Status* response, SetISCSIInitiatorNameRequest request);
int32_t RpcAgent_AddRemoveRefreshISNSServer(int32_t agentId, Status* response, ISNSServerRequest request);
int32_t RpcAgent_GetIscsiBootCfg(int32_t agentId, GetISCSIBootCfgResponse* response, GenericRequest request);
int32_t RpcAgent_SetIscsiBootConfig(int32_t agentId, Status* response, SetISCSIBootConfigRequest request);
int32_t RpcAgent_RemoveHostTarget(int32_t agentId, Status* response, GenericRequest request);
// Procedure 31: the reply's status into *response, the agent's count of
// servers into *count and at most capacity of them into records (each with
// no next); the reply is released.
int32_t RpcAgent_GetISNSServers(int32_t agentId, Status* response, int32_t* count, ISNSServer* records,
                                int32_t capacity, GenericRequest request);
// An iSCSI device's general configuration and a target's persistent logins
// (keep form: the earlier reply of the procedure is released, the new one
// kept and copied into *response, whose lists lead into it), its iface files
// (procedure 72 without keeping the reply: on entry *count is the capacity of
// records; each element of the reply is copied whole, with no next, into the
// next record given; *count ends as the number of elements in the reply),
// and the changes of its configuration, discovery portals, logins, sessions,
// persistent logins and static targets (set form).
int32_t RpcAgent_GetIscsiGeneralConfig(int32_t agentId, GetIscsiGeneralConfigResponse* response,
                                       GenericRequest request);
int32_t RpcAgent_SetIscsiGeneralConfig(int32_t agentId, Status* response, SetIscsiGeneralConfigRequest request);
int32_t RpcAgent_GetIscsiTargetPersistentLoginInfos(int32_t agentId, GetIscsiPersistentLoginResponse* response,
                                                    GenericRequest request);
int32_t RpcAgent_CopyIscsiIFaceFileInfos(int32_t agentId, int32_t* count, IscsiIFaceFileInfo** records,
                                         GenericRequest request);
// The client object's operation of the same reading.
inline int32_t RpcAgent_GetIscsiIFaceFileInfo(int32_t agentId, int32_t* count, IscsiIFaceFileInfo** records,
                                              GenericRequest request) {
  return RpcAgent_CopyIscsiIFaceFileInfos(agentId, count, records, request);
}
int32_t RpcAgent_SetIscsiIFaceFileInfo(int32_t agentId, Status* response, SetIscsiIFaceFileInfoRequest request);
int32_t RpcAgent_AddIscsiDiscoveryPortal(int32_t agentId, Status* response, AddISCSIDiscoveryPortalRequest request);
int32_t RpcAgent_RemoveIscsiDiscoveryPortal(int32_t agentId, Status* response, GenericRequest request);
int32_t RpcAgent_RemoveIscsiPersistentLogin(int32_t agentId, Status* response, GenericRequest request);
int32_t RpcAgent_IscsiLoginToTarget(int32_t agentId, Status* response, ISCSITargetLoginRequest request);
int32_t RpcAgent_IscsiLogout(int32_t agentId, Status* response, ISCSILogoutRequest request);
int32_t RpcAgent_IscsiSessionDetachFromTarget(int32_t agentId, Status* response, GenericRequest request);
int32_t RpcAgent_AddIscsiStaticTarget(int32_t agentId, AddIscsiStaticTargetResponse* response,
                                      AddIscsiStaticTargetRequest request);
// The long procedures: diagnostics and firmware upgrade.
int32_t RpcAgent_RunDiagnostics(int32_t agentId, Status* response, DiagnosticsRequest request);
int32_t RpcAgent_FwUpg(int32_t agentId, Status* response, FWUpgRequest request);
// Procedure 80: the agent's configuration password changed (the request's
// passwords already enciphered).
int32_t RpcAgent_SetPassword(int32_t agentId, Status* response, SecurityUpdate request);

// ---- The iSCSI objects ----------------------------------------------------------
// Procedure 19 (no request), get form: the whole reply into *out; -22 without
// an entry, -25 without *out, -26 without a reply.
int32_t RpcAgent_GetIscsiInitiatorName(int32_t agentId, GetISCSIInitiatorNameResponse* out);
// Procedures 78, 79 and 86, counting form: the reply kept in its slot and
// copied into *out, the list's length in *count; -801 for an empty list
// (nothing kept).
int32_t RpcAgent_GetIscsiTargets(int32_t agentId, int32_t* count, GetTargetsResponse* out, GenericRequest request);
int32_t RpcAgent_GetIscsiPortals(int32_t agentId, int32_t* count, GetISCSIPortalsResponse* out,
                                 GenericRequest request);
int32_t RpcAgent_GetIscsiSessions(int32_t agentId, int32_t* count, GetISCSISessionsResponse* out,
                                  GenericRequest request);
// Procedure 72 in the same counting form: a device's iface files.
int32_t RpcAgent_GetIscsiIFaceFileInfoList(int32_t agentId, int32_t* count, GetIscsiIFaceFileInfoResponse* out,
                                           GenericRequest request);

// Whether a decoded reply keeps the wire rules (WireValidate.h); a reply
// type without count or length fields always does.
template <class R, class = void>
struct RpcAgentReplyRules : std::false_type {};
template <class R>
struct RpcAgentReplyRules<R, std::void_t<decltype(vtdm::wire::Validate(std::declval<const R&>()))>>
    : std::true_type {};
template <class R>
bool RpcAgent_ReplyPasses(const R& reply) {
  if constexpr (RpcAgentReplyRules<R>::value)
    return vtdm::wire::Validate(reply).ok();
  else
    return true;
}

// Sets the reply time-out of every client (seconds).
void RpcAgent_SetTimeout(CLIENT* client, uint32_t seconds);

// ---- FCoE devices and their virtual N_Ports ---------------------------------
// Set form: the reply's Status into *response (CREATEVIRTUALPORT answers the
// new VN port's handle in iReserved).
int32_t RpcAgent_SetFCoEGeneralConfig(int32_t agentId, Status* response, SetFCoEGeneralConfigRequest request);
int32_t RpcAgent_SetFCoEBootConfig(int32_t agentId, Status* response, SetFCoEBootConfigRequest request);
int32_t RpcAgent_CreateVirtualPort(int32_t agentId, Status* response, VirtualPortRequest request);
int32_t RpcAgent_DeleteVirtualPort(int32_t agentId, Status* response, VirtualPortRequest request);
// Procedure 29, keep form (-23 without an entry): the VN ports of a device.
int32_t RpcAgent_GetVNPorts(int32_t agentId, GetVNPortResponse* out, GenericRequest request);
// Procedure 85, counting form: the states of the requested VN ports, their
// number in *count; the first state's status, -143 for none.
int32_t RpcAgent_GetVNPortStates(int32_t agentId, int32_t* count, GetLinkStateResponse* out,
                                 GetLinkStateRequest request);
// Procedure 77, counting form: the targets of a VN port with their LUNs and
// volumes, kept while the caller walks them; their number in *count, -801
// for none (nothing kept).
int32_t RpcAgent_GetFCoETargets(int32_t agentId, int32_t* count, GetTargetsResponse* out, GenericRequest request);

#endif
