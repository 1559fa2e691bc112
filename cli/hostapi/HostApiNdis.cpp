// The NIC (NDIS) devices of a host's PCI functions: their records, addresses,
// binding and the four kinds of statistics, from the library or the agent.
// The members are rows of HostApiNdis.def; here are their library and agent
// steps.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "NdisTransforms.h"
#include "RemoteDispatch.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The request rule: the client's own failure when it got no result, else the
// reply's status translated.
GAM_STATUS RequestRule(GAM_STATUS call, int32_t replyStatus) {
  return call < 0 ? call : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(replyStatus);
}

// The library reads as many handles and records as the count says: one of
// each is passed, so one is asked for, whatever number of devices the
// parent function has.
VtDM_Status LibraryNdisOne(uint32_t handle, GAM_NDIS_R_INFO* info) {
  GAM_NDIS_R_INFO record = GamCleared<GAM_NDIS_R_INFO>();
  record.Version = 1;
  GAM_NDIS_R_INFO* one[1] = {&record};
  uint32_t handles[1] = {handle};
  const VtDM_Status rc = VtDM_GetNdisInfo(1, handles, one);
  memcpy(info, &record, sizeof record);
  return rc;
}

GAM_STATUS RemoteNdisOne(GAM_HOST_RECORD* host, uint32_t handle, GAM_NDIS_R_INFO* info) {
  memset(info, 0, sizeof *info);
  return GamCached(gu_RpcGetNicFunction, gu_xform_GamNicFunInfo_And_RpcNicFunInfo, host, handle, info);
}

// Both arrays, every record, and no handle 0.
const char* NdisMissing(const uint32_t* handles, GAM_NDIS_R_INFO* const* infos, uint32_t count) {
  if (const char* missing = GamMissingRecords(handles, infos, count, "parameter pFunctionInfo elements"))
    return missing;
  for (uint32_t i = 0; i < count; ++i)
    if (handles[i] == 0) return "/zero value Handles";
  return nullptr;
}

// A device's addresses: a record the library fills names its family in its
// first padding byte (0 for IPv4).
VtDM_Status LibraryAddresses(uint32_t handle, uint32_t* count, GAM_IPADDR** addresses) {
  const VtDM_Status rc = VtDM_GetNdisIPAddresses(handle, count, addresses);
  if (rc == VtDM_eOk && addresses != nullptr)
    for (uint32_t i = 0; i < *count; ++i)
      if (addresses[i] != nullptr) addresses[i]->Padding[0] = addresses[i]->sin_family == 2 ? 0 : 1;
  return rc;
}

GAM_STATUS RemoteAddresses(const char* name, GAM_HOST_RECORD* host, uint32_t handle, uint32_t* count,
                           GAM_IPADDR** addresses) {
  GetNDISIPAddressesResponse response = GamCleared<GetNDISIPAddressesResponse>();
  const GAM_STATUS rc = gu_RpcGetNDISIPAddresses(host->AgentSlot, &response, GamHashRequest(handle));
  GamCallLine(name, "RPC Error Status", rc);
  GamListInto(rc >= 0 && response.iCount > 0 ? response.ipAddresses : nullptr, count, addresses,
              gu_xform_GamIPAddr_And_RpcNDISIPAddress);
  return RequestRule(rc, response.status.iStatus);
}

GAM_STATUS RemoteBound(const char* name, GAM_HOST_RECORD* host, uint32_t handle, uint8_t* bound) {
  GetNDISBoundToResponse response = GamCleared<GetNDISBoundToResponse>();
  const GAM_STATUS rc = gu_RpcIsNdisBoundTo(host->AgentSlot, &response, GamHashRequest(handle));
  GamFailureLine(name, "Error retrieving  Info", rc);
  const GAM_STATUS status = RequestRule(rc, response.status.iStatus);
  if (rc >= 0) GamFailureLine(name, "Error", status);
  *bound = static_cast<uint8_t>(response.isBound & 0xFF);
  return status;
}

// The statistics family on an agent's host: one request per record present,
// each record cleared first.
template <class R, class Step>
GAM_STATUS RemoteStatistics(const char* name, GAM_HOST_RECORD* host, uint32_t count, uint32_t* handles, R** records,
                            Step step) {
  GAM_STATUS status = 0;
  if (handles == nullptr || records == nullptr) return status;
  for (uint32_t i = 0; i < count; ++i) {
    if (records[i] == nullptr) continue;
    memset(records[i], 0, sizeof(R));
    status = step(name, host, handles[i], records[i]);
  }
  return status;
}

// The library fills its own part of each record.
VtDM_Status LibraryNdisStats(uint32_t count, uint32_t* handles, GAM_NDIS_STATS_INFO** stats) {
  std::vector<VtDM_NDIS_STATS_INFO*> own(count);
  for (uint32_t i = 0; i < count; ++i) {
    own[i] = stats != nullptr && stats[i] != nullptr ? &stats[i]->Ndis : nullptr;
    SetVersion(own[i], 1);
  }
  return VtDM_GetNdisStatsInfo(count, handles, stats != nullptr ? own.data() : nullptr);
}

// A NIC device's counters with the team-member counters the reply carries
// in its FCoE block.
GAM_STATUS NdisStatsStep(const char* name, GAM_HOST_RECORD* host, uint32_t handle, GAM_NDIS_STATS_INFO* record) {
  const GAM_STATUS rc = GamTake(gu_RpcGetNicStatistics, host, GamHashRequest(handle), [&](GetStatsResponse& r) {
    gu_GamNdisStats_And_YxNicStats(record, &r.nicStats, 1);
    gu_GamNdisTeamPhyStats_And_YxNicStats(record, reinterpret_cast<const uint8_t*>(&r.fcoeStats), 1);
  });
  GamFailureLine(name, "Error retrieving NDIS Info", rc);
  return rc;
}

GAM_STATUS VltnStatsStep(const char* name, GAM_HOST_RECORD* host, uint32_t handle, GAM_NIC_VLTN_STATS_INFO* record) {
  const GAM_STATUS rc = GamFetch(gu_RpcGetNicVltnStatistics, &GetStatsResponse::nicVltnStats,
                                 gu_GamNdisVltnStats_And_YxNicVltnStats, host, GamHashRequest(handle), record);
  GamFailureLine(name, "Error retrieving Func Info", rc);
  return rc;
}

GAM_STATUS GeneralStatsStep(const char* name, GAM_HOST_RECORD* host, uint32_t handle,
                            GAM_NDIS_GENERAL_STATISTICS_EX* record) {
  return GamFetchReply(name, "Error retrieving NIC Function/Stats Info", gu_RpcGetNDISGeneralStatistics,
                       &GetNDISGeneralStatisticsExResponse::stats, gu_GamNDisGenStatsEx_And_YxNDisGenStatsEx, host,
                       GamHashRequest(handle), record);
}

GAM_STATUS RemoteStatsV2(const char* name, GAM_HOST_RECORD* host, uint32_t handle, uint32_t* count,
                         GAM_NDIS_STATS_INFO_V2** stats) {
  GAM_STATUS status = 0;
  if (count == nullptr) return status;
  GetNDISStatsV2Response response = GamCleared<GetNDISStatsV2Response>();
  response.Stats = static_cast<NameValuePair*>(calloc(1, sizeof(NameValuePair)));
  const GAM_STATUS rc = gu_RpcGetNDISStatsV2(host->AgentSlot, &response, GamHashRequest(handle, 1));
  if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s - RPC Error Status: 0x%x (%s) ", name, rc, gu_ErrorString(rc));
  status = RequestRule(rc, response.status.iStatus);
  if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s - Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
  // A failed call leaves the first element empty: no counter is reported.
  GamListEach(rc == 0 ? response.Stats : nullptr, count, stats, [](GAM_NDIS_STATS_INFO_V2* r, NameValuePair* node) {
    r->Version = 1;
    memcpy(r->Name, node->acName, sizeof r->Name);
    r->Name[sizeof r->Name - 1] = '\0';
    gu_CopyStatCounter(&r->Value, node->iValue, sizeof r->Value);
  });
  for (NameValuePair* p = response.Stats; p != nullptr;) {
    NameValuePair* next = p->next;
    free(p);
    p = next;
  }
  return status;
}

}  // namespace

GAM_STATUS GAM_SetChimneyOffloadState(uint32_t /*hostId*/, uint32_t /*state*/) { return GAM_STATUS_NOT_IMPLEMENTED; }

#include "HostApiNdis.def"
