// Advanced driver parameters of adapters, ports, functions and NIC devices,
// the value descriptions of enumerated parameters, and the events of a host:
// from the local library, or from the agent (its cached tree for functions
// and NIC devices, a live request for adapters and ports, its alarms).
#include "HostApi.h"
#include "HostApiRoads.h"

#include "ParamTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"
#include "WireLimits.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kNameBound = 256;

// The host of a handle from the maps in order; no host: the member's
// host-not-found line (no exit line follows).
GAM_HOST_RECORD* ParamsHostOf(const char* name, uint32_t handle, std::initializer_list<HandleMap*> maps) {
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(handle, maps, &hostId);
  if (host == nullptr)
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit (Host not found, FunctionID=0x%x; HostID=0x%x", name, handle, hostId);
  return host;
}

template <class R>
void ParamsSetVersions(R** records, uint32_t count) {
  if (records != nullptr)
    for (uint32_t i = 0; i < count; ++i) SetVersion(records[i], 1);
}

// Wire parameter records for a cached-list read, released with the list.
struct WireParams {
  std::vector<FunctionParameter> records;
  std::vector<FunctionParameter*> pointers;
  explicit WireParams(int32_t n) : records(n > 0 ? n : 0), pointers(records.size()) {
    memset(records.data(), 0, records.size() * sizeof(FunctionParameter));
    for (size_t i = 0; i < records.size(); ++i) pointers[i] = &records[i];
  }
};

GenericRequest ParamsHashRequest(uint32_t handle) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = static_cast<int>(handle);
  return request;
}

const FunctionParameter* Named(const FunctionParameter* head, int32_t number, const char* name) {
  if (name == nullptr) return nullptr;
  for (int32_t i = 0; head != nullptr && i < number; head = head->next, ++i)
    if (strncmp(head->acName, name, kNameBound) == 0) return head;
  return nullptr;
}

// The live parameter list of an adapter or a port into the caller's records.
GAM_STATUS AskedParams(const char* rpcName, GAM_HOST_RECORD* host, uint32_t handle, uint32_t* count,
                       GAM_ADVANCED_PARAM_INFO** params) {
  const uint32_t capacity = *count;
  GetAdvancedParametersResponse response;
  memset(&response, 0, sizeof response);
  int32_t number = 0;
  const GAM_STATUS status = gu_RpcGetAdvancedParameters(host->AgentSlot, &number, &response, ParamsHashRequest(handle));
  if (status != 0) {
    OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", rpcName, status);
    return status;
  }
  *count = static_cast<uint32_t>(number);
  uint32_t i = 0;
  for (FunctionParameter* p = response.params; p != nullptr && i < *count && i < capacity; p = p->next, ++i)
    if (params != nullptr && params[i] != nullptr) gu_GamAdvParam_And_YxFunParam(params[i], p, 1);
  return status;
}

// The parameter getters of one object on both roads; `cached` reads the
// client object's tree (functions, NIC devices), else the agent is asked.
GAM_STATUS ParamList(const char* name, const char* rpcName, uint32_t handle, uint32_t* count,
                     GAM_ADVANCED_PARAM_INFO** params, std::initializer_list<HandleMap*> maps, bool cached) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_ADVANCED_PARAM_INFO=%d, VtDM_ADVANCED_PARAM_INFO=%d", name,
                static_cast<int>(sizeof(GAM_ADVANCED_PARAM_INFO)), static_cast<int>(sizeof(VtDM_ADVANCED_PARAM_INFO)));
  GAM_HOST_RECORD* host = ParamsHostOf(name, handle, maps);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (count == nullptr) return NullParameter(name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    if (params != nullptr) ParamsSetVersions(params, *count);
    const VtDM_Status rc = VtDM_GetAdvancedParams(handle, count, params);
    if (rc != VtDM_eOk) {
      LocalFailure(name, "NDIS", rc);
      status = rc;  // the library's own number
    }
  }
  if (RemoteRoad(host, true)) {
    if (!cached) {
      status = AskedParams(rpcName, host, handle, count, params);
    } else {
      const uint32_t capacity = *count;
      int32_t number = 0;
      status = gu_RpcGetCachedFunctionParams(host->AgentSlot, static_cast<int32_t>(handle), &number, nullptr);
      *count = static_cast<uint32_t>(number);
      if (capacity > 0 && params != nullptr) {
        WireParams wire(static_cast<int32_t>(capacity));
        int32_t n = static_cast<int32_t>(capacity);
        status = gu_RpcGetCachedFunctionParams(host->AgentSlot, static_cast<int32_t>(handle), &n, wire.pointers.data());
        if (status != 0)
          OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving Parameter Info: 0x%x (%s) ", name, status,
                        gu_ErrorString(status));
        for (uint32_t i = 0; i < capacity && i < static_cast<uint32_t>(number); ++i)
          if (params[i] != nullptr) gu_GamAdvParam_And_YxFunParam(params[i], wire.pointers[i], 1);
      }
    }
  }
  TraceExit(name, status);
  return status;
}

}  // namespace

GAM_STATUS GAM_GetAdvancedParams(uint32_t handle, uint32_t* count, GAM_ADVANCED_PARAM_INFO** params) {
  return ParamList("GAM_GetAdvancedParams", "GetAdvancedParameters", handle, count, params,
                   {&g_FunctionHandleMapList, &g_NdisHandleMapList}, true);
}

GAM_STATUS GAM_GetAdapterAdvancedParams(uint32_t handle, uint32_t* count, GAM_ADVANCED_PARAM_INFO** params) {
  return ParamList("GAM_GetAdapterAdvancedParams", "GetAdapterAdvancedParameters", handle, count, params,
                   {&g_AdapterHandleMapList}, false);
}

GAM_STATUS GAM_GetPortAdvancedParams(uint32_t handle, uint32_t* count, GAM_ADVANCED_PARAM_INFO** params) {
  return ParamList("GAM_GetPortAdvancedParams", "GetPortAdvancedParameters", handle, count, params,
                   {&g_PhyPortHandleMapList}, false);
}

GAM_STATUS GAM_GetEnumParamValuesDesc(uint32_t handle, const char* paramName, uint32_t* count,
                                      GAM_ENUM_VALUE_DESC_PAIR** pairs) {
  static const char name[] = "GAM_GetEnumParamValuesDesc";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_ENUM_VALUE_DESC_PAIR=%d, VtDM_ENUM_VALUE_DESC_PAIR=%d", name,
                static_cast<int>(sizeof(GAM_ENUM_VALUE_DESC_PAIR)), static_cast<int>(sizeof(VtDM_ENUM_VALUE_DESC_PAIR)));
  if (count == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = ParamsHostOf(name, handle, {&g_FunctionHandleMapList, &g_NdisHandleMapList});
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    if (pairs != nullptr) ParamsSetVersions(pairs, *count);
    const VtDM_Status rc = VtDM_GetEnumParamValuesDesc(
        handle, reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(paramName)), count, pairs);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    const uint32_t capacity = *count;
    int32_t number = 0;
    status = gu_RpcGetCachedFunctionParams(host->AgentSlot, static_cast<int32_t>(handle), &number, nullptr);
    if (status != 0)
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving  Info: 0x%x (%s) ", name, status, gu_ErrorString(status));
    WireParams wire(number);
    int32_t n = number;
    status = gu_RpcGetCachedFunctionParams(host->AgentSlot, static_cast<int32_t>(handle), &n, wire.pointers.data());
    if (status != 0)
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving Parameter Info: 0x%x (%s) ", name, status,
                    gu_ErrorString(status));
    uint32_t position = 0;
    const FunctionParameter* match = nullptr;
    for (int32_t i = 0; i < number && i < n && match == nullptr; ++i)
      if (paramName != nullptr && strncmp(wire.records[i].acName, paramName, kNameBound) == 0) match = &wire.records[i];
    if (match != nullptr)
      for (ParameterValueDescription* v = match->valueDescription; v != nullptr; v = v->next, ++position)
        if (pairs != nullptr && position < capacity && pairs[position] != nullptr)
          gu_xform_GamParamValDesc_And_RpcParamValDesc(pairs[position], v, 1);
    *count = position;
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_GetEnumParamValuesDesc_V2(uint32_t handle, const char* paramName, uint32_t* count,
                                         GAM_ENUM_VALUE_DESC_PAIR_V2** pairs) {
  static const char name[] = "GAM_GetEnumParamValuesDesc_V2";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_ENUM_VALUE_DESC_PAIR=%d, VtDM_ENUM_VALUE_DESC_PAIR=%d", name,
                static_cast<int>(sizeof(GAM_ENUM_VALUE_DESC_PAIR_V2)),
                static_cast<int>(sizeof(VtDM_ENUM_VALUE_DESC_PAIR_V2)));
  if (count == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = ParamsHostOf(
      name, handle, {&g_FunctionHandleMapList, &g_NdisHandleMapList, &g_PhyPortHandleMapList, &g_AdapterHandleMapList});
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    if (pairs != nullptr) ParamsSetVersions(pairs, *count);
    const VtDM_Status rc = VtDM_GetEnumParamValuesDesc_V2(handle, count, pairs);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    const uint32_t capacity = *count;
    GetAdvancedParametersResponse response;
    memset(&response, 0, sizeof response);
    int32_t number = 0;
    status = gu_RpcGetAdvancedParameters(host->AgentSlot, &number, &response, ParamsHashRequest(handle));
    if (status != 0) {
      OSSLogMessage(GAM_LOG_WARNING, "GetAdvancedParameters-RPC Error Status: 0x%x ", status);
    } else {
      uint32_t position = 0;
      const FunctionParameter* match = Named(response.params, number, paramName);
      if (match != nullptr)
        for (ParameterValueDescription* v = match->valueDescription; v != nullptr; v = v->next, ++position)
          if (pairs != nullptr && position < capacity && pairs[position] != nullptr) {
            gu_xform_GamParamValDescV2_And_RpcParamValDesc(pairs[position], v, 1);
            gu_CopyText(pairs[position]->ParamName, match->acName);
          }
      *count = position;
    }
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_SetAdvancedParams(uint32_t handle, uint32_t count, GAM_ADVANCED_PARAM_INFO** params,
                                 uint8_t deferReset, uint8_t ignoreNonMatching) {
  static const char name[] = "GAM_SetAdvancedParams";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_ADVANCED_PARAM_INFO=%d, VtDM_ADVANCED_PARAM_INFO=%d", name,
                static_cast<int>(sizeof(GAM_ADVANCED_PARAM_INFO)), static_cast<int>(sizeof(VtDM_ADVANCED_PARAM_INFO)));
  GAM_HOST_RECORD* host = ParamsHostOf(
      name, handle, {&g_FunctionHandleMapList, &g_NdisHandleMapList, &g_PhyPortHandleMapList, &g_AdapterHandleMapList});
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    ParamsSetVersions(params, params != nullptr ? count : 0);
    const VtDM_Status rc = VtDM_SetAdvancedParams(handle, count, params, deferReset, ignoreNonMatching);
    if (rc != VtDM_eOk) status = LocalFailure(name, "NDIS", rc);
  }
  if (RemoteRoad(host, true)) {
    // The request's list is encoded recursively and the agent takes no
    // deeper list than this: a longer one is refused before it is built.
    if (count > vtdm::wire::kMaxRequestChainDepth) {
      status = NullParameter(name, "or too many parameters");
      TraceExit(name, status);
      return status;
    }
    SetParametersRequest request;
    memset(&request, 0, sizeof request);
    request.iUniqueId = static_cast<int>(handle);
    request.bDeferReset = deferReset;
    request.bIgnoreNonMatchingParams = ignoreNonMatching;
    std::vector<FunctionParameter> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count && params != nullptr && params[i] != nullptr; ++i) {
      list.emplace_back();
      memset(&list.back(), 0, sizeof(FunctionParameter));
      gu_GamAdvParam_And_YxFunParam(params[i], &list.back(), 0);
    }
    for (size_t i = 0; i + 1 < list.size(); ++i) list[i].next = &list[i + 1];
    request.params = list.empty() ? nullptr : list.data();
    // The count states the records sent: a list cut short by a null record
    // goes out with its own length, which the agent's check of the request
    // accepts.
    request.iParamCount = static_cast<int>(list.size());
    Status response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcSetFunctionAdvancedParams(host->AgentSlot, &response, request);
    status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
    if (rc != 0 || response.iStatus != 0)
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error Setting Parameter Info: rc=0x%x; iStatus=0x%x (%s) ", name, status,
                    response.iStatus, gu_ErrorString(GAM_TranslateErrorCode_VtDM_TO_GAMAPI(response.iStatus)));
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_GetEvents(uint32_t hostId, uint32_t sequence, GAM_EVENT_DATA** events, uint32_t capacity,
                         uint32_t* remaining) {
  static const char name[] = "GAM_GetEvents";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", name,
                static_cast<int>(sizeof(GAM_EVENT_DATA)), static_cast<int>(sizeof(VtDM_EVENT_DATA)));
  if (events == nullptr || remaining == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) {
    const GAM_STATUS status = GAM_STATUS_HOST_NOT_FOUND;
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s), hostID=0x%x InputID=0x%x", name, status,
                  gu_ErrorString(status), hostId, hostId);
    return status;
  }
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint32_t i = 0; i < capacity; ++i)
      if (events[i] != nullptr && events[i]->version == 0) events[i]->version = 1;
    const VtDM_Status rc = VtDM_GetEvents(sequence, events, capacity, remaining);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    for (uint32_t i = 0; i < capacity; ++i)
      if (events[i] != nullptr) memset(events[i], 0, sizeof(GAM_EVENT_DATA));
    AlarmRequest request;
    memset(&request, 0, sizeof request);
    request.iSequenceNumber = static_cast<int>(sequence);
    request.iReserved = 1;
    AlarmResponse response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcGetAlarms(host->AgentSlot, &response, request);
    if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
    // A reply carries its status; without one the client's code stands.
    status = rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(response.status.iStatus);
    if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
    uint32_t walked = 0, stored = 0;
    for (const Alarm* a = rc < 0 ? nullptr : response.alarms; a != nullptr; a = a->next, ++walked) {
      if (walked < capacity && events[walked] != nullptr) {
        GAM_EVENT_DATA& e = *events[walked];
        e.handle = static_cast<VtDM_UINT32>(a->iUniqueId);
        e.uType = static_cast<VtDM_UINT32>(a->iType);
        e.version = 1;
        e.reserved1 = static_cast<VtDM_UINT64>(static_cast<int64_t>(a->iSequence));
        e.reserved2 = walked;
        ++stored;
      }
      OSSLogMessage(GAM_LOG_INFO, "%s-Event[%d] Host:%.64s  Param: %.64s  Sequence#: %d  Type: 0x%x  UniqueID: 0x%x",
                    name, static_cast<int>(walked), a->acHost, a->acParam, a->iSequence, a->iType, a->iUniqueId);
    }
    *remaining = walked - stored;
  }
  TraceExit(name, status);
  return status;
}
