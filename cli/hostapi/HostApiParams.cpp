// Advanced driver parameters of adapters, ports, functions and NIC devices,
// the value descriptions of enumerated parameters, and the events of a host:
// from the local library, or from the agent (its cached tree for functions
// and NIC devices, a live request for adapters and ports, its alarms). The
// members are rows of HostApiParams.def; here are their agent steps.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "ParamTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"
#include "WireLimits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kNameBound = 256;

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
  const GAM_STATUS status = gu_RpcGetAdvancedParameters(host->AgentSlot, &number, &response, GamHashRequest(handle));
  GamCallLine(rpcName, "RPC Error Status", status);
  if (status != 0) return status;
  *count = static_cast<uint32_t>(number);
  uint32_t i = 0;
  for (FunctionParameter* p = response.params; p != nullptr && i < *count && i < capacity; p = p->next, ++i)
    if (params != nullptr && params[i] != nullptr) gu_GamAdvParam_And_YxFunParam(params[i], p, 1);
  return status;
}

// The parameters of a function or NIC device from the client object's tree.
GAM_STATUS CachedParams(const char* name, GAM_HOST_RECORD* host, uint32_t handle, uint32_t* count,
                        GAM_ADVANCED_PARAM_INFO** params) {
  const uint32_t capacity = *count;
  int32_t number = 0;
  GAM_STATUS status = gu_RpcGetFunctionParams(host->AgentSlot, static_cast<int32_t>(handle), &number, nullptr);
  *count = static_cast<uint32_t>(number);
  if (capacity > 0 && params != nullptr) {
    GamRecordArray<FunctionParameter> wire(capacity);
    int32_t n = static_cast<int32_t>(capacity);
    status = gu_RpcGetFunctionParams(host->AgentSlot, static_cast<int32_t>(handle), &n, wire.pointers.data());
    GamFailureLine(name, "Error retrieving Parameter Info", status);
    wire.Into(params, std::min(capacity, static_cast<uint32_t>(number)), gu_GamAdvParam_And_YxFunParam);
  }
  return status;
}

GAM_STATUS RemoteEnumValues(const char* name, GAM_HOST_RECORD* host, uint32_t handle, const char* paramName,
                            uint32_t* count, GAM_ENUM_VALUE_DESC_PAIR** pairs) {
  int32_t number = 0;
  GAM_STATUS status = gu_RpcGetFunctionParams(host->AgentSlot, static_cast<int32_t>(handle), &number, nullptr);
  GamFailureLine(name, "Error retrieving  Info", status);
  GamRecordArray<FunctionParameter> wire(number);
  int32_t n = number;
  status = gu_RpcGetFunctionParams(host->AgentSlot, static_cast<int32_t>(handle), &n, wire.pointers.data());
  GamFailureLine(name, "Error retrieving Parameter Info", status);
  const FunctionParameter* match = nullptr;
  for (int32_t i = 0; i < number && i < n && match == nullptr; ++i)
    if (paramName != nullptr && strncmp(wire.records[i].acName, paramName, kNameBound) == 0) match = &wire.records[i];
  GamListInto(match != nullptr ? match->valueDescription : nullptr, count, pairs,
              gu_xform_GamParamValDesc_And_RpcParamValDesc);
  return status;
}

GAM_STATUS RemoteEnumValuesV2(GAM_HOST_RECORD* host, uint32_t handle, const char* paramName, uint32_t* count,
                              GAM_ENUM_VALUE_DESC_PAIR_V2** pairs) {
  GetAdvancedParametersResponse response = GamCleared<GetAdvancedParametersResponse>();
  int32_t number = 0;
  const GAM_STATUS status = gu_RpcGetAdvancedParameters(host->AgentSlot, &number, &response, GamHashRequest(handle));
  GamCallLine("GetAdvancedParameters", "RPC Error Status", status);
  if (status == 0) {
    const FunctionParameter* match = Named(response.params, number, paramName);
    GamListEach(match != nullptr ? match->valueDescription : nullptr, count, pairs,
                [match](GAM_ENUM_VALUE_DESC_PAIR_V2* pair, ParameterValueDescription* v) {
                  gu_xform_GamParamValDescV2_And_RpcParamValDesc(pair, v, 1);
                  gu_CopyText(pair->ParamName, match->acName);
                });
  }
  return status;
}

GAM_STATUS RemoteSetParams(const char* name, GAM_HOST_RECORD* host, uint32_t handle, uint32_t count,
                           GAM_ADVANCED_PARAM_INFO** params, uint8_t deferReset, uint8_t ignoreNonMatching) {
  // The request's list is encoded recursively and the agent takes no
  // deeper list than this: a longer one is refused before it is built.
  if (count > vtdm::wire::kMaxRequestChainDepth) return NullParameter(name, "or too many parameters");
  SetParametersRequest request = GamCleared<SetParametersRequest>();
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
  Status response = GamCleared<Status>();
  const GAM_STATUS rc = gu_RpcSetFunctionAdvancedParams(host->AgentSlot, &response, request);
  const GAM_STATUS status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
  if (rc != 0 || response.iStatus != 0)
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error Setting Parameter Info: rc=0x%x; iStatus=0x%x (%s) ", name, status,
                  response.iStatus, gu_ErrorString(GAM_TranslateErrorCode_VtDM_TO_GAMAPI(response.iStatus)));
  return status;
}

GAM_STATUS RemoteEvents(const char* name, GAM_HOST_RECORD* host, uint32_t sequence, GAM_EVENT_DATA** events,
                        uint32_t capacity, uint32_t* remaining) {
  for (uint32_t i = 0; i < capacity; ++i)
    if (events[i] != nullptr) memset(events[i], 0, sizeof(GAM_EVENT_DATA));
  AlarmRequest request = GamCleared<AlarmRequest>();
  request.iSequenceNumber = static_cast<int>(sequence);
  request.iReserved = 1;
  AlarmResponse response = GamCleared<AlarmResponse>();
  const GAM_STATUS rc = gu_RpcGetAlarms(host->AgentSlot, &response, request);
  // A reply carries its status; without one the client's code stands.
  const GAM_STATUS status = GamReply(name, "Error", rc, response.status.iStatus);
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
  return status;
}

}  // namespace

#include "HostApiParams.def"
