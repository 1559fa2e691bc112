// The host, adapter, function and port getters on the local road: the
// caller's own records go to the library's function of the same name.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "LinkStatusTransforms.h"
#include "PortTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// The host API's SetVersion, and the transceiver record, whose first part
// carries the library's.
template <class R>
void GetterSetVersion(R* record, uint64_t version) { SetVersion(record, version); }
void GetterSetVersion(GAM_TransInfo* record, uint64_t version) { SetVersion(&record->Trans, version); }

// The library's record inside the caller's: the same record, except for the
// transceiver record, whose first part is the library's.
template <class R>
R* LibraryRecord(R* record) { return record; }
VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO* LibraryRecord(GAM_TransInfo* record) { return &record->Trans; }

template <class R>
constexpr int LibrarySize() { return sizeof(R); }
template <>
constexpr int LibrarySize<GAM_TransInfo>() { return sizeof(VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO); }

// One adapter of the host's cached tree into the caller's record.
GAM_STATUS RemoteAdapter(GAM_HOST_RECORD* host, uint32_t handle, GAM_AdapterEntry* out) {
  AdapterEntry wire = GamCleared<AdapterEntry>();
  const GAM_STATUS status = gu_RpcGetAdapter(host->AgentSlot, static_cast<int32_t>(handle), &wire);
  gu_XformRpcAdapterInfoToGamAdapterInfo(out, &wire, 1);
  return status;
}

// The adapter kind the Zr4 NICs report is hidden from a program named as the
// utility's other front end.
bool RewriteAdapterKind() {
  const char* base = gu_GamGetModuleBaseName();
  if (base == nullptr) return false;
  char name[1024];
  snprintf(name, sizeof name, "%s", base);
  return strcasecmp(name, "Pelor.exe") == 0 || strcasecmp(name, "Pelor") == 0 ||
         strcasecmp(name, "/Pelor") == 0;
}

void Rewrite(GAM_AdapterEntry* entry) {
  if (entry != nullptr && entry->AdapterType == 6) entry->AdapterType = static_cast<eVtDM_AdapterType>(0);
}

// One function of the host's cached tree into the caller's record.
GAM_STATUS RemoteFunction(GAM_HOST_RECORD* host, uint32_t handle, GAM_FunctionInfo* out) {
  Function wire;
  memset(&wire, 0, sizeof wire);
  const GAM_STATUS status = gu_RpcGetFunction(host->AgentSlot, static_cast<int32_t>(handle), &wire);
  if (status == 0) gu_xform_GamFunctionInfo_And_RpcFunctionInfo(out, &wire, 1);
  return status;
}

// The extended link status asked of the agent: the reply's status in the
// host API's space, or the client's own failure when no reply came.
GAM_STATUS RemoteLinkStatus(const char* name, GAM_HOST_RECORD* host, uint32_t handle, GAM_LINK_STATUS_EX_INFO* out) {
  const GAM_STATUS status = GamAgentStatus(GamFetch(gu_RpcGetLinkStatusInfo, &GetLinkStatusInfoResponse::linkStatusInfo,
                                                    gu_xform_GamLinkStatEx_And_RpcLinkStatInfo, host,
                                                    GamHashRequest(handle), out));
  GamFailureLine(name, "Error", status);
  return status;
}

// The port's adapter: the parent the port map records for it.
uint32_t PortAdapter(uint32_t port) {
  uint32_t adapter = 0;
  g_PhyPortHandleMapList.gu_FindParentID(port, &adapter);
  return adapter;
}

// A remote step of a single-object getter, for a caller's record: its
// failure written as the getter's remote failure line. The agent's own
// statuses are the library's, given in the host API's space as on the local
// road; the client's are negative and stay as they are.
template <class R, class Step>
GAM_STATUS Remote(const char* name, const char* word, R* out, Step step) {
  if (out == nullptr) return 0;
  return RemoteFailure(name, word, GamAgentStatus(step()));
}

// A getter's library road, for a caller's record: its Version word set
// before the call.
template <class R, class Call>
VtDM_Status LibraryGetter(R* out, uint64_t version, Call call) {
  if (out == nullptr) return VtDM_eOk;
  GetterSetVersion(out, version);
  return call(LibraryRecord(out));
}

// An adapter's record on either road, with the adapter kind rewritten for
// the utility's other front end.
template <class Call>
VtDM_Status LibraryGetter(GAM_AdapterEntry* out, uint64_t version, Call call) {
  if (out == nullptr) return VtDM_eOk;
  GetterSetVersion(out, version);
  const VtDM_Status rc = call(out);
  if (rc == VtDM_eOk && RewriteAdapterKind()) Rewrite(out);
  return rc;
}

GAM_STATUS AgentAdapter(const char* name, GAM_HOST_RECORD* host, uint32_t handle, GAM_AdapterEntry* out) {
  if (out == nullptr) return 0;
  const GAM_STATUS status = RemoteFailure(name, "Port", RemoteAdapter(host, handle, out));
  if (status == 0 && RewriteAdapterKind()) Rewrite(out);
  return status;
}

}  // namespace

// ---- Host records ------------------------------------------------------------

GAM_STATUS GAM_GetHostInfo(uint32_t hostId, GAM_HostInfo* info) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetHostInfo - Entered");
  GAM_STATUS status = 0;
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) {
    status = GAM_STATUS_HOST_NOT_FOUND;
  } else if (info != nullptr) {
    if (host->HostInfoValid == 1) {
      memcpy(info, &host->HostInfo, sizeof *info);
    } else if (host->RPCActive) {
      if (!gu_RpcIsHostConnected(host->AgentSlot)) gu_RpcHostConnect(host->AgentSlot, &host->Connect);
      status = gu_RpcHostInfoToGamHostInfo(host->AgentSlot, info);
    }
    if (info->HostName[0] == '\0')
      snprintf(info->HostName, sizeof info->HostName, "%.*s", GAM_HOST_ADDRESS_LEN, host->Connect.HostAddress);
  }
  TraceExit("GAM_GetHostInfo", status, true);
  return status;
}

GAM_STATUS GAM_GetSystemInfo(uint32_t hostId, GAM_SystemInfo* info) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetSystemInfo - Entered");
  GAM_HOST_RECORD* host = FindHost(hostId);
  GAM_STATUS status = 0;
  if (host != nullptr && info != nullptr && host->SystemInfoValid != 1 && host->RPCActive) {
    if (!gu_RpcIsHostConnected(host->AgentSlot)) gu_RpcHostConnect(host->AgentSlot, &host->Connect);
    status = gu_RpcSystemInfoToGamSystemInfo(host->AgentSlot, info);
  } else if (host != nullptr && info != nullptr && host->SystemInfoValid == 1) {
    const GAM_SystemInfo& s = host->SystemInfo;
    info->IsAdmin = s.IsAdmin;
    info->OperatingSystem = s.OperatingSystem;
    info->Architecture = s.Architecture;
    if (s.OperatingSystem == 0)
      info->Win = s.Win;
    else
      info->Linux = s.Linux;
  }
  TraceExit("GAM_GetSystemInfo", status, true);
  return status;
}

GAM_STATUS GAM_GetHostHandleIDList(uint32_t capacity, uint32_t* count, uint32_t* hostIds) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetHostHandleIDList - Entered");
  if (count == nullptr || hostIds == nullptr) return NullParameter("GAM_GetHostHandleIDList");
  *count = 0;
  if (g_HostListIface != nullptr) g_HostListIface->GetHostIDs(capacity, hostIds, count);
  TraceExit("GAM_GetHostHandleIDList", 0);
  return 0;
}

GAM_STATUS GAM_GetObjPathAndType(uint32_t handle, uint32_t* type, uint32_t* parentType, char* path1024,
                                 char* parentPath1024) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetObjPathAndType - Entered ");
  if (type == nullptr || parentType == nullptr || path1024 == nullptr || parentPath1024 == nullptr)
    return NullParameter("GAM_GetObjPathAndType");
  GAM_STATUS status = GAM_STATUS_NOT_IMPLEMENTED;
  if (g_RC_VtDAPI_Init == 1) {
    const VtDM_Status rc = VtDM_GetObjPathAndType(handle, type, parentType, reinterpret_cast<VtDM_UINT8*>(path1024),
                                                  reinterpret_cast<VtDM_UINT8*>(parentPath1024));
    status = rc == VtDM_eOk ? 0 : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
  }
  TraceExit("GAM_GetObjPathAndType", status);
  return status;
}

// ---- Lists of records --------------------------------------------------------

namespace {

// The library's adapter records, the adapter kind rewritten for the
// utility's other front end when the library answered 0.
VtDM_Status LibraryAdapterInfos(uint32_t count, uint32_t* handles, GAM_AdapterEntry** entries) {
  const VtDM_Status rc = VtDM_GetAdapterInfo(count, handles, entries);
  if (rc == VtDM_eOk && RewriteAdapterKind())
    for (uint32_t i = 0; i < count; ++i) Rewrite(entries[i]);
  return rc;
}

// The same of the agent's cached adapter, rewritten whatever its status.
GAM_STATUS RemoteAdapterInfo(GAM_HOST_RECORD* host, uint32_t handle, GAM_AdapterEntry* out) {
  const GAM_STATUS status = RemoteAdapter(host, handle, out);
  if (RewriteAdapterKind()) Rewrite(out);
  return status;
}

// One port of the host's cached tree, read through its adapter's record; a
// port the map does not hold leaves the record cleared.
GAM_STATUS RemotePort(GAM_HOST_RECORD* host, uint32_t handle, GAM_PortInfo* out) {
  memset(out, 0, sizeof *out);
  if (!g_PhyPortHandleMapList.Holds(handle)) return 0;
  return gu_RpcAdapterInfoToPortInfo(PortAdapter(handle), handle, host->AgentSlot, out);
}

// The VPD of a cached adapter: a first pass counts, the second copies the
// entries into work records, of which the caller's array (count in is its
// capacity) receives at most what it holds; count out is the number of entries.
GAM_STATUS RemoteVpd(GAM_HOST_RECORD* host, uint32_t adapter, uint32_t* count, GAM_VPD_INFO** out) {
  const uint32_t capacity = out != nullptr ? *count : 0;
  int32_t total = 0;
  GAM_STATUS status = gu_RpcGetVpdInfos(host->AgentSlot, static_cast<int32_t>(adapter), &total, nullptr);
  *count = 0;
  if (status != 0 || total <= 0) return status;
  GamRecordArray<VPDInfo> work(total);
  int32_t filled = total;
  status = gu_RpcGetVpdInfos(host->AgentSlot, static_cast<int32_t>(adapter), &filled, work.pointers.data());
  const int32_t copied = std::min(filled, total);
  if (copied > 0) work.Into(out, std::min<uint64_t>(copied, capacity), gu_xform_GamVPDInfo_And_RpcVPDInfo);
  *count = static_cast<uint32_t>(filled);
  return status;
}

// The firmware list of a cached adapter, with the same count protocol.
GAM_STATUS RemoteFirmware(GAM_HOST_RECORD* host, uint32_t adapter, uint32_t* count, GAM_FIRMWARE_INFO** out) {
  AdapterEntry wire = GamCleared<AdapterEntry>();
  const GAM_STATUS status = gu_RpcGetAdapter(host->AgentSlot, static_cast<int32_t>(adapter), &wire);
  GamListInto(wire.firmwareInfo, count, out, gu_xform_GamFWInfo_And_RpcFWInfo);
  return status;
}

// The physical disks the agent reports: first counted, then read.
GAM_STATUS RemoteDisks(GAM_HOST_RECORD* host, uint32_t hostId, uint32_t* count, GAM_PHYSICAL_DISK_INFO** disks) {
  const uint32_t capacity = *count;
  const GenericRequest request = GamHashRequest(hostId);
  int32_t total = 0;
  GAM_STATUS status = gu_RpcGetPhysicalDisks(host->AgentSlot, &total, nullptr, request);
  *count = 0;
  if (total > 0) {
    GamRecordArray<PhysicalDiskInfo> work(total);
    int32_t listed = total;
    status = gu_RpcGetPhysicalDisks(host->AgentSlot, &listed, work.pointers.data(), request);
    // The second answer may list more than the first counted: only the
    // records read are converted, at most as many as the caller holds.
    const uint32_t read = static_cast<uint32_t>(std::min(listed, total));
    work.Into(disks, std::min(read, capacity), gu_GamPhyDisks_And_YxPhyDisks);
    *count = read;
  }
  return status;
}

}  // namespace

// The members that ask one host, rows of HostApiGetters.def; a getter's
// agent step (GAM_REMOTE): the record from the cached tree or asked of the
// agent, through its transform.
#define GAM_REMOTE(step) Remote(gam.name, gam.word, out, [&] { return step; })
#include "HostApiGetters.def"
#undef GAM_REMOTE
