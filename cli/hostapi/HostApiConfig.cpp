// The writes of a port's configuration and the reads and writes of a
// function's partitioning, VLAN table and SR-IOV settings, on both roads:
// the library with the caller's own record, or the agent with the record
// converted into its request. The members are rows of HostApiConfig.def;
// here are their agent steps. An agent's answer is the library's status in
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

// The number of physical ports of a remote function, from the agent's
// cached record; 0 when it cannot be read or reports none.
uint32_t RemotePorts(const char* name, GAM_HOST_RECORD* host, uint32_t function) {
  Function wire = GamCleared<Function>();
  GAM_FunctionInfo info = GamCleared<GAM_FunctionInfo>();
  const GAM_STATUS rc = gu_RpcGetFunction(host->AgentSlot, static_cast<int32_t>(function), &wire);
  GamFailureLine(name, "Error retrieving Function Info", rc);
  if (rc != 0) return 0;
  gu_xform_GamFunctionInfo_And_RpcFunctionInfo(&info, &wire, 1);
  return info.MaxPhyPorts;
}

GenericRequest ValuesRequest(uint32_t function, uint32_t value, uint32_t value1) {
  GenericRequest request = GamHashRequest(function, 1);
  request.iValue = static_cast<int>(value);
  request.iValue1 = static_cast<int>(value1);
  return request;
}

// A partitioning write of either generation. A function whose port count is
// unknown or 0 is refused: its configuration would go out without a single
// partition.
template <class R, class Build>
GAM_STATUS RemoteSetNpar(const char* name, GAM_HOST_RECORD* host, uint32_t function, R* config, int generation,
                         Build build) {
  const uint32_t ports = RemotePorts(name, host, function);
  if (ports == 0) return GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eInvalidParameter);
  NicPartConfig tree = GamCleared<NicPartConfig>();
  if (!build(config, &tree, ports)) {
    gu_FreeNparTree(&tree);
    return GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eMemAllocFailed);
  }
  SetNicPartConfigRequest request = GamCleared<SetNicPartConfigRequest>();
  request.iVersion = 1;
  request.iFunctionHash = static_cast<int>(function);
  request.iReserved = generation;
  request.nicPartCfg = &tree;
  const GAM_STATUS status = GamAsk(name, gu_RpcSetNicPartConfig, host, request);
  gu_FreeNparTree(&tree);
  return status;
}

bool BuildNpar(GAM_NIC_PART_CFG* g, NicPartConfig* w, uint32_t ports) {
  return gu_xform_GamNparCfg_And_RpcNparCfg(g, w, 0, ports);
}

bool BuildZr4Npar(GAM_K8YXX_NIC_PART_CFG* g, NicPartConfig* w, uint32_t ports) {
  const bool built = gu_xform_GamK8YXXNparCfg_And_RpcNparCfg(g, w, 0, ports);
  // Bit 1 of the flags travels on its own as well.
  if ((g->flags & 2u) != 0) w->iReserved1 = 1;
  return built;
}

template <class R, class Read>
GAM_STATUS RemoteGetNpar(const char* name, GAM_HOST_RECORD* host, uint32_t function, R* config, int generation,
                         Read read) {
  // The agent lays a function without a port count out as two ports.
  uint32_t ports = RemotePorts(name, host, function);
  if (ports == 0) ports = 2;
  GenericRequest request = GamHashRequest(function, 1);
  request.iValue = generation;
  GetNicPartConfigResponse response = GamCleared<GetNicPartConfigResponse>();
  const GAM_STATUS status = GamAnswer(name, gu_RpcGetNicPartConfig(host->AgentSlot, &response, request));
  read(config, &response.nicPartCfg, 1, ports);
  return status;
}

GAM_STATUS RemoteGetVlan(const char* name, GAM_HOST_RECORD* host, uint32_t function, GAM_NIC_VLAN_TABLE_CFG* table) {
  GetNicVLANConfigResponse response = GamCleared<GetNicVLANConfigResponse>();
  const GAM_STATUS status =
      GamAnswer(name, gu_RpcGetNicVLANConfig(host->AgentSlot, &response, GamHashRequest(function, 1)));
  if (status == 0) gu_xform_GamVlanCfg_And_RpcVlanCfg(table, &response.nicVLANCfg, 1, 0);
  return status;
}

GAM_STATUS RemoteSetVlan(const char* name, GAM_HOST_RECORD* host, uint32_t function, GAM_NIC_VLAN_TABLE_CFG* table) {
  uint32_t ports = RemotePorts(name, host, function);
  if (ports == 0) ports = 2;
  SetNicVLANConfigRequest request = GamCleared<SetNicVLANConfigRequest>();
  request.iVersion = 1;
  request.iFunctionHash = static_cast<int>(function);
  NicVLANConfig tree = GamCleared<NicVLANConfig>();
  if (!gu_xform_GamVlanCfg_And_RpcVlanCfg(table, &tree, 0, ports)) {
    gu_FreeVlanTree(&tree);
    return GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eMemAllocFailed);
  }
  request.nicVLANCfg = &tree;
  const GAM_STATUS status = GamAsk(name, gu_RpcSetNicVLANConfig, host, request);
  gu_FreeVlanTree(&tree);
  return status;
}

}  // namespace

#include "HostApiConfig.def"
