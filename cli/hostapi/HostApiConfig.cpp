// The writes of a port's configuration and the reads and writes of a
// function's partitioning, VLAN table and SR-IOV settings, on both roads:
// the library with the caller's own record, or the agent with the record
// converted into its request. An agent's answer is the library's status in
// the host API's space; a failure of the agent client itself (negative)
// stays as it is.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "PartitionTransforms.h"
#include "PortTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"

#include <cstring>

namespace {

template <class R>
R Zeroed() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

void ConfigEntered(const char* name) { OSSLogMessage(GAM_LOG_TRACE, "%s - Entered ", name); }

GAM_STATUS ConfigDone(const char* name, GAM_STATUS status) {
  TraceExit(name, status);
  return status;
}

// The library's answer in the host API's space.
GAM_STATUS Local(const char* name, const char* word, VtDM_Status rc) {
  return rc == VtDM_eOk ? 0 : LocalFailure(name, word, rc);
}

// The agent's answer: the client's own failure as it is, the reply's
// status translated.
GAM_STATUS Answer(const char* name, GAM_STATUS rc) {
  if (rc < 0) {
    OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
    return rc;
  }
  const GAM_STATUS status = rc == 0 ? 0 : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
  if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
  return status;
}

// The number of physical ports of a remote function, from the agent's
// cached record; 0 when it cannot be read or reports none.
uint32_t RemotePorts(const char* name, GAM_HOST_RECORD* host, uint32_t function) {
  Function wire = Zeroed<Function>();
  GAM_FunctionInfo info = Zeroed<GAM_FunctionInfo>();
  const GAM_STATUS rc = gu_RpcGetCachedFunction(host->AgentSlot, static_cast<int32_t>(function), &wire);
  if (rc != 0) {
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving Function Info: 0x%x (%s) ", name, rc, gu_ErrorString(rc));
    return 0;
  }
  gu_xform_GamFunctionInfo_And_RpcFunctionInfo(&info, &wire, 1);
  return info.MaxPhyPorts;
}

GenericRequest FunctionRequest(uint32_t function) {
  GenericRequest request = Zeroed<GenericRequest>();
  request.hash = static_cast<int>(function);
  request.iVersion = 1;
  return request;
}

// A partitioning write of either generation. A function whose port count is
// unknown or 0 is refused: its configuration would go out without a single
// partition.
template <class R, class Build>
GAM_STATUS SetNpar(const char* name, uint32_t function, R* config, VtDM_UINT32 version,
                   VtDM_Status (*library)(VtDM_UINT32, R*), int generation, Build build) {
  ConfigEntered(name);
  if (config == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = FindHostOf(name, function, &g_FunctionHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    if (config->version == 0) config->version = version;
    status = Local(name, "Function", library(function, config));
  }
  if (RemoteRoad(host, false)) {
    const uint32_t ports = RemotePorts(name, host, function);
    if (ports == 0) return ConfigDone(name, GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eInvalidParameter));
    NicPartConfig tree = Zeroed<NicPartConfig>();
    if (!build(config, &tree, ports)) {
      gu_FreeNparTree(&tree);
      return ConfigDone(name, GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eMemAllocFailed));
    }
    SetNicPartConfigRequest request = Zeroed<SetNicPartConfigRequest>();
    request.iVersion = 1;
    request.iFunctionHash = static_cast<int>(function);
    request.iReserved = generation;
    request.nicPartCfg = &tree;
    Status response = Zeroed<Status>();
    status = Answer(name, gu_RpcSetNicPartConfig(host->AgentSlot, &response, request));
    gu_FreeNparTree(&tree);
  }
  return ConfigDone(name, status);
}

template <class R, class Read>
GAM_STATUS GetNpar(const char* name, uint32_t function, R* config, VtDM_UINT32 version,
                   VtDM_Status (*library)(VtDM_UINT32, R*), int generation, Read read) {
  ConfigEntered(name);
  if (config == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = FindHostOf(name, function, &g_FunctionHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    if (config->version == 0) config->version = version;
    status = Local(name, "Function", library(function, config));
  }
  if (RemoteRoad(host, false)) {
    // The agent lays a function without a port count out as two ports.
    uint32_t ports = RemotePorts(name, host, function);
    if (ports == 0) ports = 2;
    GenericRequest request = FunctionRequest(function);
    request.iValue = generation;
    GetNicPartConfigResponse response = Zeroed<GetNicPartConfigResponse>();
    status = Answer(name, gu_RpcGetNicPartConfig(host->AgentSlot, &response, request));
    read(config, &response.nicPartCfg, ports);
  }
  return ConfigDone(name, status);
}

// The agent's SR-IOV reply of a function: each getter takes its own part.
template <class Take>
GAM_STATUS RemoteSriov(const char* name, GAM_HOST_RECORD* host, uint32_t function, Take take) {
  GetSRIOVResponse response = Zeroed<GetSRIOVResponse>();
  const GAM_STATUS status = Answer(name, gu_RpcGetSRIOV(host->AgentSlot, &response, FunctionRequest(function)));
  take(response);
  return status;
}

// A VF list with the count protocol on either road.
template <class R, class Node, class Fetch, class Xform>
GAM_STATUS VfList(const char* name, uint32_t function, uint32_t* count, R** records,
                  VtDM_Status (*library)(VtDM_UINT32, VtDM_UINT32*, R**), Fetch fetch, Xform xform) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", name,
                static_cast<int>(sizeof(R)), static_cast<int>(sizeof(R)));
  if (count == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = FindHostOf(name, function, &g_FunctionHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    if (records != nullptr)
      for (uint32_t i = 0; i < *count; ++i)
        if (records[i] != nullptr && records[i]->version == 0) records[i]->version = 1;
    status = Local(name, "Function", library(function, count, records));
  }
  if (RemoteRoad(host, false)) {
    const uint32_t capacity = *count;
    *count = 0;
    Node* head = nullptr;
    status = fetch(host, &head);
    for (Node* node = head; node != nullptr; node = node->next) {
      if (records != nullptr && *count < capacity && records[*count] != nullptr) xform(records[*count], node, 1);
      ++*count;
    }
  }
  return ConfigDone(name, status);
}

}  // namespace

// ---- A port's settings ----------------------------------------------------------

GAM_STATUS GAM_SetBootCfgInfo(uint32_t port, GAM_RBX_BOOT_CFG_INFO* config) {
  static const char name[] = "GAM_SetBootCfgInfo";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", name,
                static_cast<int>(sizeof(GAM_RBX_BOOT_CFG_INFO)), static_cast<int>(sizeof(VtDM_RBX_BOOT_CFG_INFO)));
  if (config == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = FindHostOf(name, port, &g_PhyPortHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    SetVersion(config, 1);
    status = Local(name, "Port", VtDM_SetBootCfgInfo(port, config));
  }
  if (RemoteRoad(host, false)) {
    SetPhyPortBootConfigRequest request = Zeroed<SetPhyPortBootConfigRequest>();
    request.iVersion = 1;
    request.iHash = static_cast<int>(port);
    gu_xform_GamBootCfg_And_RpcBootCfg(config, &request.cfg, 0);
    Status response = Zeroed<Status>();
    status = Answer(name, gu_RpcSetPhyPortBootConfig(host->AgentSlot, &response, request));
  }
  return ConfigDone(name, status);
}

namespace {

// A port's DCBX or LLDP settings, which both travel with the caller's
// deferred-reset flag: the library's setter in process, or the agent's
// request of the same shape.
template <class Request, class Config, class LocalSet, class Transform, class RemoteSet>
GAM_STATUS SetPortSettings(const char* name, uint32_t port, Config* config, uint8_t deferReset, size_t librarySize,
                           LocalSet localSet, Transform transform, RemoteSet remoteSet) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered sizeof(GAM_StatsInfo=%d, VtDM_StatsInfo=%d)", name,
                static_cast<int>(sizeof(Config)), static_cast<int>(librarySize));
  if (config == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = gu_HostOfHandle(port, {&g_PhyPortHandleMapList});
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    SetVersion(config, 1);
    status = Local(name, "Port", localSet(port, config, deferReset));
  }
  if (RemoteRoad(host, true)) {
    Request request = Zeroed<Request>();
    request.phyPortHandle = static_cast<int>(port);
    request.bDeferReset = deferReset;
    transform(config, &request.config, 0);
    Status response = Zeroed<Status>();
    status = Answer(name, remoteSet(host->AgentSlot, &response, request));
  }
  return ConfigDone(name, status);
}

}  // namespace

GAM_STATUS GAM_SetPhyPortDCBXConfig(uint32_t port, GAM_DCBX_CFG_PARAMS* config, uint8_t deferReset) {
  return SetPortSettings<SetPhyPortDCBXConfigRequest>(
      "GAM_SetPhyPortDCBXConfig", port, config, deferReset, sizeof(VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS),
      VtDM_SetPhyPortDCBXConfig, gu_xform_GamDCBXCfg_And_RpcDCBXCfg, gu_RpcSetPhyPortDCBXConfig);
}

GAM_STATUS GAM_SetPhyPortLLDPConfig(uint32_t port, GAM_LLDP_CFG_PARAMS* config, uint8_t deferReset) {
  return SetPortSettings<SetPhyPortLLDPConfigRequest>(
      "GAM_SetPhyPortLLDPConfig", port, config, deferReset, sizeof(VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS),
      VtDM_SetPhyPortLLDPConfig, gu_xform_GamLLDPCfg_And_RpcLLDPCfg, gu_RpcSetPhyPortLLDPConfig);
}

// ---- A function's VLAN table ------------------------------------------------------

GAM_STATUS GAM_GetVLANTableCfg(uint32_t function, GAM_NIC_VLAN_TABLE_CFG* table) {
  static const char name[] = "GAM_GetVLANTableCfg";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (uFunctionHandle=%d, pVlanCfg=%d)", name, function,
                static_cast<int>(reinterpret_cast<uintptr_t>(table)));
  if (table == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = gu_HostOfHandle(function, {&g_FunctionHandleMapList});
  GAM_STATUS status = 0;
  if (LocalRoad(host)) status = Local(name, "Function", VtDM_GetVLANTableCfg(function, table));
  if (RemoteRoad(host, true)) {
    GetNicVLANConfigResponse response = Zeroed<GetNicVLANConfigResponse>();
    status = Answer(name, gu_RpcGetNicVLANConfig(host->AgentSlot, &response, FunctionRequest(function)));
    if (status == 0) gu_xform_GamVlanCfg_And_RpcVlanCfg(table, &response.nicVLANCfg, 1, 0);
  }
  return ConfigDone(name, status);
}

GAM_STATUS GAM_SetVLANTableCfg(uint32_t function, GAM_NIC_VLAN_TABLE_CFG* table) {
  static const char name[] = "GAM_SetVLANTableCfg";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (uFunctionHandle=%d, pVlanCfg=%d)", name, function,
                static_cast<int>(reinterpret_cast<uintptr_t>(table)));
  if (table == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = gu_HostOfHandle(function, {&g_FunctionHandleMapList});
  GAM_STATUS status = 0;
  if (LocalRoad(host)) status = Local(name, "Function", VtDM_SetVLANTableCfg(function, table));
  if (RemoteRoad(host, true)) {
    uint32_t ports = RemotePorts(name, host, function);
    if (ports == 0) ports = 2;
    SetNicVLANConfigRequest request = Zeroed<SetNicVLANConfigRequest>();
    request.iVersion = 1;
    request.iFunctionHash = static_cast<int>(function);
    NicVLANConfig tree = Zeroed<NicVLANConfig>();
    if (!gu_xform_GamVlanCfg_And_RpcVlanCfg(table, &tree, 0, ports)) {
      gu_FreeVlanTree(&tree);
      return ConfigDone(name, GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eMemAllocFailed));
    }
    request.nicVLANCfg = &tree;
    Status response = Zeroed<Status>();
    status = Answer(name, gu_RpcSetNicVLANConfig(host->AgentSlot, &response, request));
    gu_FreeVlanTree(&tree);
  }
  return ConfigDone(name, status);
}

// ---- A function's partitioning ------------------------------------------------------

GAM_STATUS GAM_SetNicPartCfg(uint32_t function, GAM_NIC_PART_CFG* config) {
  return SetNpar("GAM_SetNicPartCfg", function, config, 5, VtDM_SetNicPartCfg, 0,
                 [](GAM_NIC_PART_CFG* g, NicPartConfig* w, uint32_t ports) {
                   return gu_xform_GamNparCfg_And_RpcNparCfg(g, w, 0, ports);
                 });
}

GAM_STATUS GAM_SetNicPartCfgForZr4(uint32_t function, GAM_K8YXX_NIC_PART_CFG* config) {
  return SetNpar("GAM_SetNicPartCfgForZr4", function, config, 8, VtDM_SetK8YXXNicPartCfg, 1,
                 [](GAM_K8YXX_NIC_PART_CFG* g, NicPartConfig* w, uint32_t ports) {
                   const bool built = gu_xform_GamK8YXXNparCfg_And_RpcNparCfg(g, w, 0, ports);
                   // Bit 1 of the flags travels on its own as well.
                   if ((g->flags & 2u) != 0) w->iReserved1 = 1;
                   return built;
                 });
}

GAM_STATUS GAM_GetNicPartCfg(uint32_t function, GAM_NIC_PART_CFG* config) {
  return GetNpar("GAM_GetNicPartCfg", function, config, 5, VtDM_GetNicPartCfg, 0,
                 [](GAM_NIC_PART_CFG* g, NicPartConfig* w, uint32_t ports) {
                   gu_xform_GamNparCfg_And_RpcNparCfg(g, w, 1, ports);
                 });
}

GAM_STATUS GAM_GetK8YXXNicPartCfg(uint32_t function, GAM_K8YXX_NIC_PART_CFG* config) {
  return GetNpar("GAM_GetK8YXXNicPartCfg", function, config, 8, VtDM_GetK8YXXNicPartCfg, 1,
                 [](GAM_K8YXX_NIC_PART_CFG* g, NicPartConfig* w, uint32_t ports) {
                   gu_xform_GamK8YXXNparCfg_And_RpcNparCfg(g, w, 1, ports);
                 });
}

// ---- A function's SR-IOV ------------------------------------------------------------

GAM_STATUS GAM_SetSRIOVforSF(uint32_t function, uint32_t sriov, uint32_t vfCount) {
  static const char name[] = "GAM_SetSRIOVforSF";
  ConfigEntered(name);
  GAM_HOST_RECORD* host = FindHostOf(name, function, &g_FunctionHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) status = Local(name, "Function", VtDM_SetSRIOVforSF(function, sriov, vfCount));
  if (RemoteRoad(host, false)) {
    GenericRequest request = FunctionRequest(function);
    request.iValue = static_cast<int>(sriov);
    request.iValue1 = static_cast<int>(vfCount);
    Status response = Zeroed<Status>();
    status = Answer(name, gu_RpcSetSriovVF(host->AgentSlot, &response, request));
  }
  return ConfigDone(name, status);
}

GAM_STATUS GAM_GetSRIOVforSF(uint32_t function, uint32_t* sriov, uint32_t* vfCount) {
  static const char name[] = "GAM_GetSRIOVforSF";
  ConfigEntered(name);
  if (sriov == nullptr || vfCount == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = FindHostOf(name, function, &g_FunctionHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) status = Local(name, "Function", VtDM_GetSRIOVforSF(function, sriov, vfCount));
  if (RemoteRoad(host, false))
    status = RemoteSriov(name, host, function, [&](const GetSRIOVResponse& r) {
      *sriov = static_cast<uint32_t>(r.iSRIOV);
      *vfCount = static_cast<uint32_t>(r.iNumVFs);
    });
  return ConfigDone(name, status);
}

GAM_STATUS GAM_GetSRIOVSwitchInfo(uint32_t function, GAM_SRIOV_SWITCH_INFO* info) {
  static const char name[] = "GAM_GetSRIOVSwitchInfo";
  ConfigEntered(name);
  if (info == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = FindHostOf(name, function, &g_FunctionHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    if (info->version == 0) info->version = 1;
    status = Local(name, "Function", VtDM_GetSRIOVSwitchInfo(function, info));
  }
  if (RemoteRoad(host, false))
    status = RemoteSriov(name, host, function, [&](GetSRIOVResponse& r) {
      gu_xform_GamSriovSwitchAndRpcSriovSwitch(info, &r.switchInfo, 1);
    });
  return ConfigDone(name, status);
}

GAM_STATUS GAM_GetSRIOVSwitchStats(uint32_t function, GAM_SRIOV_SWITCH_STATS* stats) {
  static const char name[] = "GAM_GetSRIOVSwitchStats";
  ConfigEntered(name);
  if (stats == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = FindHostOf(name, function, &g_FunctionHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    if (stats->version == 0) stats->version = 1;
    status = Local(name, "Function", VtDM_GetSRIOVSwitchStats(function, stats));
  }
  if (RemoteRoad(host, false))
    status = RemoteSriov(name, host, function, [&](GetSRIOVResponse& r) {
      gu_xform_GamSriovSwitchStatsAndRpcSriovSwitchStats(stats, &r.switchStats, 1);
    });
  return ConfigDone(name, status);
}

GAM_STATUS GAM_GetSRIOVVFInfo(uint32_t function, uint32_t* count, GAM_SRIOV_VF_INFO** records) {
  static const char name[] = "GAM_GetSRIOVVFInfo";
  return VfList<GAM_SRIOV_VF_INFO, SriovVFInfo>(
      name, function, count, records, VtDM_GetSRIOVVFInfo,
      [&](GAM_HOST_RECORD* host, SriovVFInfo** head) {
        GetSRIOVResponse response = Zeroed<GetSRIOVResponse>();
        const GAM_STATUS rc = Answer(name, gu_RpcGetSRIOV(host->AgentSlot, &response, FunctionRequest(function)));
        *head = response.vfInfo;
        return rc;
      },
      gu_xform_GamSriovVfInfo_And_RpcSriovVfInfo);
}

GAM_STATUS GAM_GetSRIOVVFStats(uint32_t function, uint32_t* count, GAM_SRIOV_VF_STATS** records) {
  static const char name[] = "GAM_GetSRIOVVFStats";
  return VfList<GAM_SRIOV_VF_STATS, SriovVFStats>(
      name, function, count, records, VtDM_GetSRIOVVFStats,
      [&](GAM_HOST_RECORD* host, SriovVFStats** head) {
        GetSriovVFStatsResponse response = Zeroed<GetSriovVFStatsResponse>();
        const GAM_STATUS rc =
            Answer(name, gu_RpcGetSriovVFStats(host->AgentSlot, &response, FunctionRequest(function)));
        *head = response.stats;
        return rc;
      },
      gu_xform_GamSriovVfStats_And_RpcSriovVfStats);
}
