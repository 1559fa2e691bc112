// The NIC (NDIS) devices of a host's PCI functions: their records, addresses,
// binding and the four kinds of statistics, from the library or the agent.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "NdisTransforms.h"
#include "RemoteDispatch.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void NdisEntered(const char* name, const char* labels, int gamSize, int librarySize) {
  char line[256];
  snprintf(line, sizeof line, "%s - Entered %s", name, labels);
  OSSLogMessage(GAM_LOG_TRACE, line, gamSize, librarySize);
}

GenericRequest NdisHashRequest(uint32_t handle, int version = 0) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = static_cast<int>(handle);
  request.iVersion = version;
  return request;
}

// The request rule: the client's own failure when it got no result, else the
// reply's status translated.
GAM_STATUS RequestRule(GAM_STATUS call, int32_t replyStatus) {
  return call < 0 ? call : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(replyStatus);
}

// The untranslated library status of the statistics family.
GAM_STATUS LibraryStatus(const char* name, const char* word, VtDM_Status rc) {
  if (rc != VtDM_eOk) LocalFailure(name, word, rc);
  return rc;
}

template <class R>
void NdisSetVersions(R** records, uint32_t count) {
  if (records != nullptr)
    for (uint32_t i = 0; i < count; ++i) SetVersion(records[i], 1);
}

// The statistics family: no pointer checked, an unknown host not reported
// (status 0, nothing touched), the library's status untranslated; on an agent
// host one request per record, each record cleared first.
template <class R, class Local, class Remote>
GAM_STATUS Statistics(const char* name, const char* labels, const char* word, int librarySize, uint32_t hostId,
                      uint32_t count, uint32_t* handles, R** records, Local local, Remote remote) {
  NdisEntered(name, labels, sizeof(R), librarySize);
  GAM_HOST_RECORD* host = FindHost(hostId);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) status = LibraryStatus(name, word, local());
  if (RemoteRoad(host, true) && handles != nullptr && records != nullptr)
    for (uint32_t i = 0; i < count; ++i) {
      if (records[i] == nullptr) continue;
      memset(records[i], 0, sizeof(R));
      status = remote(name, host->AgentSlot, handles[i], records[i]);
    }
  TraceExit(name, status);
  return status;
}

}  // namespace

GAM_STATUS GAM_GetNdisInfoByHandle(uint32_t handle, GAM_NDIS_R_INFO* info) {
  static const char name[] = "GAM_GetNdisInfoByHandle";
  NdisEntered(name, "(GAM_NDIS_R_INFO=%d, VtDM_NDIS_R_INFO=%d)", sizeof(GAM_NDIS_R_INFO), sizeof(VtDM_NDIS_R_INFO));
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(handle, {&g_NdisHandleMapList}, &hostId);
  if (host == nullptr) {
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit (Host not found, FunctionID=0x%x; HostID=0x%x", name, handle, hostId);
    return GAM_STATUS_HOST_NOT_FOUND;
  }
  if (info == nullptr) return NullParameter(name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    // The library reads as many handles and records as the count says: one
    // of each is passed, so one is asked for, whatever number of devices
    // the parent function has.
    GAM_NDIS_R_INFO record;
    memset(&record, 0, sizeof record);
    record.Version = 1;
    GAM_NDIS_R_INFO* one[1] = {&record};
    uint32_t handles[1] = {handle};
    const VtDM_Status rc = VtDM_GetNdisInfo(1, handles, one);
    if (rc != VtDM_eOk) status = LocalFailure(name, "NDIS", rc);
    memcpy(info, &record, sizeof record);
  }
  if (RemoteRoad(host, true)) {
    NicFunction wire;
    memset(info, 0, sizeof *info);
    status = gu_RpcGetCachedNicFunction(host->AgentSlot, static_cast<int32_t>(handle), &wire);
    gu_xform_GamNicFunInfo_And_RpcNicFunInfo(info, &wire, 1);
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_GetNdisInfo(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_NDIS_R_INFO** infos) {
  static const char name[] = "GAM_GetNdisInfo";
  NdisEntered(name, "(GAM_FunctionInfo=%d, VtDM_FunctionInfo=%d)", sizeof(GAM_NDIS_R_INFO), sizeof(VtDM_NDIS_R_INFO));
  if (handles == nullptr || infos == nullptr) return NullParameter(name);
  for (uint32_t i = 0; i < count; ++i)
    if (infos[i] == nullptr) return NullParameter(name, "parameter pFunctionInfo elements");
  for (uint32_t i = 0; i < count; ++i)
    if (handles[i] == 0) return NullParameter(name, "/zero value Handles");
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) {
    const GAM_STATUS status = GAM_STATUS_HOST_NOT_FOUND;
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s)", name, status, gu_ErrorString(status));
    return status;
  }
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    NdisSetVersions(infos, count);
    const VtDM_Status rc = VtDM_GetNdisInfo(count, handles, infos);
    if (rc != VtDM_eOk) status = LocalFailure(name, "NDIS", rc);
  }
  if (RemoteRoad(host, false))
    for (uint32_t i = 0; i < count; ++i) {
      NicFunction wire;
      memset(infos[i], 0, sizeof(GAM_NDIS_R_INFO));
      status = gu_RpcGetCachedNicFunction(host->AgentSlot, static_cast<int32_t>(handles[i]), &wire);
      gu_xform_GamNicFunInfo_And_RpcNicFunInfo(infos[i], &wire, 1);
    }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_GetNdisIPAddresses(uint32_t handle, uint32_t* count, GAM_IPADDR** addresses) {
  static const char name[] = "GAM_GetNdisIPAddresses";
  NdisEntered(name, "(GAM_IPADDR=%d, VtDM_IPADDR=%d)", sizeof(GAM_IPADDR), sizeof(VtDM_IPADDR));
  if (count == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = gu_HostOfHandle(handle, {&g_NdisHandleMapList});
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetNdisIPAddresses(handle, count, addresses);
    if (rc != VtDM_eOk) {
      status = LibraryStatus(name, "NDIS", rc);
    } else if (addresses != nullptr) {
      for (uint32_t i = 0; i < *count; ++i)
        if (addresses[i] != nullptr) addresses[i]->Padding[0] = addresses[i]->sin_family == 2 ? 0 : 1;
    }
  }
  if (RemoteRoad(host, true)) {
    const uint32_t capacity = *count;
    GetNDISIPAddressesResponse response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcGetNDISIPAddresses(host->AgentSlot, &response, NdisHashRequest(handle));
    if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
    *count = 0;
    if (rc >= 0 && response.ipAddresses != nullptr && response.iCount > 0)
      for (NDISIPAddresses* a = response.ipAddresses; a != nullptr; a = a->next, ++*count)
        if (addresses != nullptr && *count < capacity && addresses[*count] != nullptr)
          gu_xform_GamIPAddr_And_RpcNDISIPAddress(addresses[*count], a, 1);
    status = RequestRule(rc, response.status.iStatus);
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_IsNdisBoundTo(uint32_t handle, const char* protocol, uint8_t* bound) {
  static const char name[] = "GAM_IsNdisBoundTo";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(handle, {&g_NdisHandleMapList, &g_TeamVirNicHandleMapList}, &hostId);
  if (host == nullptr) {
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit (Host not found, HandleID=0x%x; HostID=0x%x", name, handle, hostId);
    return GAM_STATUS_HOST_NOT_FOUND;
  }
  if (protocol == nullptr || bound == nullptr) return NullParameter(name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc =
        VtDM_IsNdisBoundTo(handle, reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(protocol)), bound);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    GetNDISBoundToResponse response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcIsNdisBoundTo(host->AgentSlot, &response, NdisHashRequest(handle));
    if (rc != 0)
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving  Info: 0x%x (%s) ", name, rc, gu_ErrorString(rc));
    status = RequestRule(rc, response.status.iStatus);
    if (rc >= 0 && status != 0)
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
    *bound = static_cast<uint8_t>(response.isBound & 0xFF);
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_GetNdisStatsInfo(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_NDIS_STATS_INFO** stats) {
  // The library fills its own part of each record.
  auto local = [&] {
    std::vector<VtDM_NDIS_STATS_INFO*> own(count);
    for (uint32_t i = 0; i < count; ++i) {
      own[i] = stats != nullptr && stats[i] != nullptr ? &stats[i]->Ndis : nullptr;
      SetVersion(own[i], 1);
    }
    return VtDM_GetNdisStatsInfo(count, handles, stats != nullptr ? own.data() : nullptr);
  };
  auto remote = [](const char* name, int32_t* slot, uint32_t handle, GAM_NDIS_STATS_INFO* record) {
    GetStatsResponse response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcGetNicStatistics(slot, &response, NdisHashRequest(handle));
    if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving NDIS Info: 0x%x (%s) ", name, rc, gu_ErrorString(rc));
    gu_GamNdisStats_And_YxNicStats(record, &response.nicStats, 1);
    gu_GamNdisTeamPhyStats_And_YxNicStats(record, reinterpret_cast<const uint8_t*>(&response.fcoeStats), 1);
    return rc;
  };
  return Statistics("GAM_GetNdisStatsInfo", "(GAM_NDIS_STATS_INFO=%d, VtDM_NDIS_STATS_INFO=%d", "NDIS",
                    sizeof(VtDM_NDIS_STATS_INFO), hostId, count, handles, stats, local, remote);
}

GAM_STATUS GAM_GetFuncVltnStatsInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                    GAM_NIC_VLTN_STATS_INFO** stats) {
  auto local = [&] {
    NdisSetVersions(stats, count);
    return VtDM_GetFuncVltnStatsInfo(count, handles, stats);
  };
  auto remote = [](const char* name, int32_t* slot, uint32_t handle, GAM_NIC_VLTN_STATS_INFO* record) {
    GetStatsResponse response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcGetNicVltnStatistics(slot, &response, NdisHashRequest(handle));
    if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving Func Info: 0x%x (%s) ", name, rc, gu_ErrorString(rc));
    gu_GamNdisVltnStats_And_YxNicVltnStats(record, &response.nicVltnStats, 1);
    return rc;
  };
  return Statistics("GAM_GetFuncVltnStatsInfo", "(GAM_NIC_VLTN_STATS_INFO=%d, VtDM_NIC_VLTN_STATS_INFO=%d", "Func",
                    sizeof(VtDM_NIC_VLTN_STATS_INFO), hostId, count, handles, stats, local, remote);
}

GAM_STATUS GAM_GetNdisGeneralStatisticsEx(uint32_t hostId, uint32_t count, uint32_t* handles,
                                          GAM_NDIS_GENERAL_STATISTICS_EX** stats) {
  auto local = [&] {
    NdisSetVersions(stats, count);
    return VtDM_GetNdisGeneralStatisticsEx(count, handles, stats);
  };
  auto remote = [](const char* name, int32_t* slot, uint32_t handle, GAM_NDIS_GENERAL_STATISTICS_EX* record) {
    GetNDISGeneralStatisticsExResponse response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcGetNDISGeneralStatistics(slot, &response, NdisHashRequest(handle));
    if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
    const GAM_STATUS result = RequestRule(rc, response.status.iStatus);
    if (result != 0)
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving NIC Function/Stats Info: 0x%x (%s) ", name, result,
                    gu_ErrorString(result));
    gu_GamNDisGenStatsEx_And_YxNDisGenStatsEx(record, &response.stats, 1);
    return result;
  };
  return Statistics("GAM_GetNdisGeneralStatisticsEx",
                    "(GAM_NDIS_GENERAL_STATISTICS_EX=%d, VtDM_NDIS_GENERAL_STATISTICS_EX=%d", "NDIS",
                    sizeof(VtDM_NDIS_GENERAL_STATISTICS_EX), hostId, count, handles, stats, local, remote);
}

GAM_STATUS GAM_GetNdisStatsInfo_V2(uint32_t hostId, uint32_t handle, uint32_t* count,
                                   GAM_NDIS_STATS_INFO_V2** stats) {
  static const char name[] = "GAM_GetNdisStatsInfo_V2";
  NdisEntered(name, "(GAM_NDIS_STATS_INFO_V2=%d, VtDM_NDIS_STATS_INFO_V2=%d", sizeof(GAM_NDIS_STATS_INFO_V2),
          sizeof(VtDM_NDIS_STATS_INFO_V2));
  GAM_HOST_RECORD* host = FindHost(hostId);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) status = LibraryStatus(name, "NDIS", VtDM_GetNdisStatsInfo_V2(handle, count, stats));
  if (RemoteRoad(host, true) && count != nullptr) {
    const uint32_t capacity = *count;
    *count = 0;
    GetNDISStatsV2Response response;
    memset(&response, 0, sizeof response);
    response.Stats = static_cast<NameValuePair*>(calloc(1, sizeof(NameValuePair)));
    const GAM_STATUS rc = gu_RpcGetNDISStatsV2(host->AgentSlot, &response, NdisHashRequest(handle, 1));
    if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s - RPC Error Status: 0x%x (%s) ", name, rc, gu_ErrorString(rc));
    status = RequestRule(rc, response.status.iStatus);
    if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s - Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
    // A failed call leaves the first element empty: no counter is reported.
    NameValuePair* node = rc == 0 ? response.Stats : nullptr;
    for (; node != nullptr; node = node->next, ++*count)
      if (stats != nullptr && *count < capacity && stats[*count] != nullptr) {
        GAM_NDIS_STATS_INFO_V2& r = *stats[*count];
        r.Version = 1;
        memcpy(r.Name, node->acName, sizeof r.Name);
        r.Name[sizeof r.Name - 1] = '\0';
        gu_CopyStatCounter(&r.Value, node->iValue, sizeof r.Value);
      }
    for (NameValuePair* p = response.Stats; p != nullptr;) {
      NameValuePair* next = p->next;
      free(p);
      p = next;
    }
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_SetChimneyOffloadState(uint32_t /*hostId*/, uint32_t /*state*/) { return GAM_STATUS_NOT_IMPLEMENTED; }
