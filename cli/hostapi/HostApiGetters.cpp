// The host, adapter, function and port getters on the local road: the
// caller's own records go to the library's function of the same name.
#include "HostApi.h"

#include "RecordTransforms.h"
#include "RemoteDispatch.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The Version word a record must carry for the library: set when the caller
// left it 0, kept otherwise.
template <class R>
void SetVersion(R* record, uint64_t version) {
  if (record != nullptr && record->Version == 0) record->Version = version;
}
void SetVersion(GAM_DMIDATA* record, uint64_t version) {
  if (record != nullptr && record->version == 0) record->version = static_cast<VtDM_UINT32>(version);
}
void SetVersion(GAM_TransInfo* record, uint64_t version) { SetVersion(&record->Trans, version); }
void SetVersion(GAM_LINK_STATUS_EX_INFO* record, uint64_t version) {
  if (record != nullptr && record->version == 0) record->version = version;
}

// The library's record inside the caller's: the same record, except for the
// transceiver record, whose first part is the library's.
template <class R>
R* LibraryRecord(R* record) { return record; }
VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO* LibraryRecord(GAM_TransInfo* record) { return &record->Trans; }

template <class R>
constexpr int LibrarySize() { return sizeof(R); }
template <>
constexpr int LibrarySize<GAM_TransInfo>() { return sizeof(VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO); }

bool LocalRoad(const GAM_HOST_RECORD* record) {
  return g_VtDMAPI_ENABLE_API && record != nullptr && record->LocalActive;
}

// The agent road; a live road also needs the client object connected.
bool RemoteRoad(const GAM_HOST_RECORD* record, bool live) {
  return g_VTLXREMOTE_ENABLE_API && record != nullptr && record->RPCActive && record->AgentSlot != nullptr &&
         (!live || gu_RpcIsHostConnected(record->AgentSlot));
}

GAM_STATUS RemoteFailure(const char* name, const char* word, GAM_STATUS status) {
  if (status != 0)
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving %s Info: 0x%x (%s) ", name, word, status,
                  gu_ErrorString(status));
  return status;
}

// One adapter of the host's cached tree into the caller's record.
GAM_STATUS RemoteAdapter(GAM_HOST_RECORD* host, uint32_t handle, GAM_AdapterEntry* out) {
  AdapterEntry wire;
  memset(&wire, 0, sizeof wire);
  const GAM_STATUS status = gu_RpcGetAdapter(host->AgentSlot, handle, &wire);
  gu_XformRpcAdapterInfoToGamAdapterInfo(out, &wire, 1);
  return status;
}

// A failed library call: its own text at level 100, then its GAM status.
GAM_STATUS LocalFailure(const char* name, const char* word, VtDM_Status status) {
  char text[VTDM_ERROR_STRING_SIZE];
  VtDM_GetErrorString(status, text);
  OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving %s Info: %s ", name, word, text);
  return GAM_TranslateErrorCode_VtDM_TO_GAMAPI(status);
}

void TraceExit(const char* name, GAM_STATUS status) {
  char text[GAM_ERROR_STRING_SIZE + 2] = {};
  GAM_GetErrorString(status, text);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x(%s)", name, status, text);
}

GAM_STATUS NullParameter(const char* name, const char* what = "parameter") {
  const GAM_STATUS status = GAM_STATUS_INVALID_PARAMETER;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Null %s 0x%x(%s)", name, what, status, gu_ErrorString(status));
  return status;
}

GAM_HOST_RECORD* FindHost(uint32_t hostId) {
  GAM_HOST_RECORD* record = nullptr;
  if (g_HostListIface == nullptr || g_HostListIface->FindHost(hostId, &record) != 0) return nullptr;
  return record;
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

}  // namespace

// ---- One record of one object ---------------------------------------------

#define GAM_GETTER(api, call, record, maps, entry, word, version)                                   \
  GAM_STATUS api(uint32_t handle, record* out) {                                                    \
    OSSLogMessage(GAM_LOG_TRACE, #api " - Entered " entry, static_cast<int>(sizeof(record)),         \
                  LibrarySize<record>());                                                           \
    GAM_STATUS status = 0;                                                                          \
    GAM_HOST_RECORD* host = gu_HostOfHandle(handle, {GAM_UNPAREN maps});                            \
    if (out != nullptr && LocalRoad(host)) {                                                        \
      SetVersion(out, version);                                                                     \
      const VtDM_Status rc = call(handle, LibraryRecord(out));                                      \
      if (rc != VtDM_eOk) status = LocalFailure(#api, word, rc);                                    \
    }                                                                                               \
    GAM_AFTER_##api                                                                                 \
    TraceExit(#api, status);                                                                        \
    return status;                                                                                  \
  }
#define GAM_UNPAREN(...) __VA_ARGS__
// Steps some getters add after the call.
#define GAM_AFTER_GAM_GetPhyAdapterInfoByHandle                                       \
  if (status == 0 && LocalRoad(host) && RewriteAdapterKind()) Rewrite(out);           \
  if (out != nullptr && RemoteRoad(host, true)) {                                     \
    status = RemoteFailure("GAM_GetPhyAdapterInfoByHandle", "Port", RemoteAdapter(host, handle, out)); \
    if (status == 0 && RewriteAdapterKind()) Rewrite(out);                            \
  }
#define GAM_AFTER_GAM_GetFunctionInfosByHandle
#define GAM_AFTER_GAM_GetLinkStatusExInfo
#define GAM_AFTER_GAM_GetPhyPortInfosByHandle
#define GAM_AFTER_GAM_GetPhyPortDCBXConfig
#define GAM_AFTER_GAM_GetPhyPortCurrentDCBXConfig
#define GAM_AFTER_GAM_GetPhyPortLLDPConfig
#define GAM_AFTER_GAM_GetPhyPortCurrentLLDPConfig
#define GAM_AFTER_GAM_GetPhyPortDCBXInfo
#define GAM_AFTER_GAM_GetPhyPortLLDPInfo
#define GAM_AFTER_GAM_GetDMIData
#define GAM_AFTER_GAM_GetPhyPortTransceiverInfo
#include "HostApiGetters.def"
#undef GAM_GETTER

// ---- Host records ------------------------------------------------------------

GAM_STATUS GAM_GetHostInfo(uint32_t hostId, GAM_HostInfo* info) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetHostInfo - Entered");
  GAM_STATUS status = 0;
  char text[VTDM_ERROR_STRING_SIZE];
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
  VtDM_GetErrorString(static_cast<VtDM_Status>(status), text);
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetHostInfo - Exit rc=0x%x(%s)", status, text);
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
  char text[VTDM_ERROR_STRING_SIZE];
  VtDM_GetErrorString(static_cast<VtDM_Status>(status), text);
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetSystemInfo - Exit rc=0x%x(%s)", status, text);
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

// The list getters' common steps: both arrays and every record pointer
// among the first count present, the host listed, the Version words set.
template <class R, class Call>
GAM_STATUS RecordList(const char* name, const char* elements, const char* word, uint32_t hostId,
                      uint32_t count, uint32_t* handles, R** records, Call call, bool rewrite,
                      GAM_STATUS (*remote)(GAM_HOST_RECORD*, uint32_t, R*)) {
  if (handles == nullptr || records == nullptr) return NullParameter(name);
  for (uint32_t i = 0; i < count; ++i)
    if (records[i] == nullptr) return NullParameter(name, elements);
  GAM_HOST_RECORD* host = FindHost(hostId);
  GAM_STATUS status = 0;
  if (host == nullptr) {
    status = GAM_STATUS_HOST_NOT_FOUND;
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s)", name, status, gu_ErrorString(status));
    return status;
  }
  if (LocalRoad(host)) {
    for (uint32_t i = 0; i < count; ++i) SetVersion(records[i], 1);
    const VtDM_Status rc = call(count, handles, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, word, rc);
    else if (rewrite)
      for (uint32_t i = 0; i < count; ++i) Rewrite(reinterpret_cast<GAM_AdapterEntry*>(records[i]));
  }
  if (remote != nullptr && RemoteRoad(host, false))
    for (uint32_t i = 0; i < count; ++i) {
      status = RemoteFailure(name, word, remote(host, handles[i], records[i]));
      if (rewrite) Rewrite(reinterpret_cast<GAM_AdapterEntry*>(records[i]));
    }
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x", name, status);
  return status;
}

// The per-adapter lists with the count protocol: count in is the capacity
// of the caller's array, count out the number of entries.
template <class R, class Call>
GAM_STATUS AdapterList(const char* name, const char* word, uint32_t adapterHandle, uint32_t* count, R** records,
                       Call call) {
  if (count == nullptr) return NullParameter(name);
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(adapterHandle, {&g_AdapterHandleMapList}, &hostId);
  GAM_STATUS status = 0;
  if (host == nullptr) {
    status = GAM_STATUS_HOST_NOT_FOUND;
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s), hostID=0x%x InputID=0x%x", name, status,
                  gu_ErrorString(status), hostId, adapterHandle);
    return status;
  }
  if (LocalRoad(host)) {
    if (records != nullptr)
      for (uint32_t i = 0; i < *count; ++i) SetVersion(records[i], 1);
    const VtDM_Status rc = call(adapterHandle, count, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, word, rc);
  }
  TraceExit(name, status);
  return status;
}

}  // namespace

GAM_STATUS GAM_GetAdapterInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_AdapterEntry** entries) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetAdapterInfos - Entered (GAM_AdapterInfo=%d, VtDM_AdapterInfo=%d)",
                static_cast<int>(sizeof(GAM_AdapterEntry)), static_cast<int>(sizeof(VtDM_AdapterEntry)));
  const bool rewrite = RewriteAdapterKind();
  if (rewrite) OSSLogMessage(GAM_LOG_TRACE, "GAM_GetAdapterInfos - bModifyAdapterTypeForZr4 is set to true");
  return RecordList("GAM_GetAdapterInfos", "parameter pAdapterInfo elements", "Adapter", hostId, count, handles,
                    entries, VtDM_GetAdapterInfo, rewrite, RemoteAdapter);
}

GAM_STATUS GAM_GetFunctionInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_FunctionInfo** infos) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetFunctionInfos - Entered (GAM_FunctionInfo=%d, VtDM_FunctionInfo=%d)",
                static_cast<int>(sizeof(GAM_FunctionInfo)), static_cast<int>(sizeof(VtDM_FUNCTION_R_INFO)));
  return RecordList("GAM_GetFunctionInfos", "parameter pFunctionInfo elements", "Function", hostId, count,
                    handles, infos, VtDM_GetFunctionInfos, false,
                    static_cast<GAM_STATUS (*)(GAM_HOST_RECORD*, uint32_t, GAM_FunctionInfo*)>(nullptr));
}

GAM_STATUS GAM_GetVPDInfo(uint32_t adapterHandle, uint32_t* count, GAM_VPD_INFO** infos) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetVPDInfo - Entered (GAM_VPD_INFO=%d, VtDM_VPD_INFO=%d)",
                static_cast<int>(sizeof(GAM_VPD_INFO)), static_cast<int>(sizeof(VtDM_VPD_INFO)));
  return AdapterList("GAM_GetVPDInfo", "Function", adapterHandle, count, infos, VtDM_GetVPDInfo);
}

GAM_STATUS GAM_GetFirmwareInfo(uint32_t adapterHandle, uint32_t* count, GAM_FIRMWARE_INFO** infos) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetFirmwareInfo - Entered (GAM_GetFirmwareInfo=%d, VtDM_GetFirmwareInfo=%d)",
                static_cast<int>(sizeof(GAM_FIRMWARE_INFO)), static_cast<int>(sizeof(VtDM_FIRMWARE_INFO)));
  return AdapterList("GAM_GetFirmwareInfo", "FW", adapterHandle, count, infos, VtDM_GetFirmwareInfo);
}
