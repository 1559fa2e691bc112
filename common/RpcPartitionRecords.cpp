// Converters of a function's partitioning configuration (both generations)
// and of its VLAN table. The management records are flat: fixed arrays of
// port entries and of function entries; the wire carries a tree: the
// configuration with its chain of ports, each port with the chain of its
// functions. With P ports, port p owns the function entries p, p + P, p + 2P
// and so on up to the last entry; P is the MaxPhyPorts of the function's own
// record. The entries themselves are converted by the shared converters
// (wire/PartitionWire.h).
#include "AgentLog.h"
#include "AgentWrappers.h"
#include "PartitionTree.h"
#include "PartitionWire.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"
#include "RpcWireSide.h"

namespace {

constexpr VtDM_UINT32 kNicPartVersion = 5;
constexpr VtDM_UINT32 kK8yxxNicPartVersion = 8;
constexpr VtDM_UINT32 kVlanTableVersion = 1;

// The function's port count; 0 when its record cannot be read (the status
// says why).
VtDM_Status PortCount(VtDM_UINT32 function, VtDM_UINT32* ports) {
  VtDM_FUNCTION_R_INFO info;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  const VtDM_Status status = VTLX_VtDM_GetFunctionInfosByHandle(function, &info);
  *ports = status == VtDM_eOk ? info.MaxPhyPorts : 0;
  return status;
}

// Builds the wire tree of P ports from the flat record: portOf(p, port)
// fills port p's record, funcOf(f, func) the record of entry f.
template <class Port, class Func, class Head, class FillPort, class FillFunc>
VtDM_Status BuildTree(Head** head, VtDM_UINT32 ports, int lastEntry, FillPort portOf, FillFunc funcOf) {
  return vtwire::BuildPartitionTree<Port, Func>(head, ports, static_cast<VtDM_UINT32>(lastEntry), portOf, funcOf,
                                                [](const char*) {})
             ? VtDM_eOk
             : VtDM_eFailed;
}

// Walks a request's tree in step with the layout of P ports. A tree with
// fewer ports, or a port with fewer functions than it owns, is refused before
// anything is taken: the library would otherwise be handed zero entries for
// what the request left out.
template <class Port, class TakePort, class TakeFunc>
VtDM_Status TakeTree(const Port* head, VtDM_UINT32 ports, int lastEntry, TakePort portTo, TakeFunc funcTo) {
  const auto last = static_cast<VtDM_UINT32>(lastEntry);
  if (!vtwire::PartitionTreeComplete(head, ports, last)) return VtDM_eInvalidParameter;
  vtwire::WalkPartitionTree(head, ports, last, portTo, funcTo);
  return VtDM_eOk;
}

template <class Func>
void PartitionRecordLogFunction(const char* name, int port, int entry, const Func& in) {
  Log(VTLX_DETAIL, "%s:  --- Port %d --- Function %d ---", name, port, entry);
  Log(VTLX_DETAIL, "%s: Min BW %d", name, in.iMinBW);
  Log(VTLX_DETAIL, "%s: Max BW %d", name, in.iMaxBW);
  const auto& m = in.netMAC.acbytes;
  Log(VTLX_DETAIL, "%s: netMAC %02X%02X%02X%02X%02X%02X", name, m[0] & 0xFF, m[1] & 0xFF, m[2] & 0xFF,
      m[3] & 0xFF, m[4] & 0xFF, m[5] & 0xFF);
  const unsigned char* w = reinterpret_cast<const unsigned char*>(in.fcoeWWPN.acWWN);
  Log(VTLX_DETAIL, "%s: fcoeWWPN %02X%02X%02X%02X%02X%02X%02X%02X", name, w[0], w[1], w[2], w[3], w[4], w[5],
      w[6], w[7]);
}

void LogConfig(const char* name, const NicPartConfig& c) {
  Log(VTLX_DETAIL, "%s: Flags %d", name, c.iFlags);
  Log(VTLX_DETAIL, "%s: SRIOV %d", name, c.iSRIOV);
}

// The first generation's port entry p: two in port_cfg, two more in
// port_cfg2; none beyond.
VtDM_PART_PORT_CFG* FirstGenPort(VtDM_NIC_PART_CFG& cfg, VtDM_UINT32 p) {
  if (p < 2) return &cfg.port_cfg[p];
  if (p < 4) return &cfg.port_cfg2[p - 2];
  return nullptr;
}

// An entry by the shared converters with the agent's side.
template <class W, class R>
void PartOut(W& w, const R& r) {
  vtwire::PartitionEntryToWire(w, r, vtlx::kAgentSide);
}
template <class R, class W>
void PartIn(R& r, const W& w) {
  vtwire::PartitionEntryFromWire(r, w, vtlx::kAgentSide);
}

}  // namespace

VtDM_Status VTLX_RPC_GetNicPartCfg(VtDM_UINT32 function, NicPartConfig* config) {
  static const char name[] = "VTLX_RPC_GetNicPartCfg";
  VtDM_UINT32 ports = 0;
  VtDM_Status status = PortCount(function, &ports);
  if (status != VtDM_eOk) return status;
  if (ports == 0) ports = 2;
  Log(VTLX_DETAIL, "VTLX_RPC_GetNicPartCfg max ports= %u ", ports);
  VtDM_NIC_PART_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = kNicPartVersion;
  status = VTLX_VtDM_GetNicPartCfg(function, &cfg);
  if (status != VtDM_eOk) return status;
  config->iFlags = static_cast<int>(cfg.flags);
  config->iPreventFCoE = static_cast<int>(cfg.prevent_fcoe);
  config->ipreventISCSI = static_cast<int>(cfg.prevent_iscsi);
  config->iSRIOV = static_cast<int>(cfg.sriov);
  config->iSRIOVSupported = static_cast<int>(cfg.sriov_supported);
  LogConfig(name, *config);
  return BuildTree<NicPartPortConfig, NicPartFunctionConfig>(
      &config->portCfg, ports, 7,
      [&](VtDM_UINT32 p, NicPartPortConfig& port) {
        Log(VTLX_DETAIL, "\t%s: --- Port %d ---", name, static_cast<int>(p));
        if (const VtDM_PART_PORT_CFG* entry = FirstGenPort(cfg, p)) PartOut(port, *entry);
      },
      [&](VtDM_UINT32 f, NicPartFunctionConfig& func) {
        PartOut(func, cfg.func_cfg[f]);
        PartitionRecordLogFunction(name, static_cast<int>(f % ports), static_cast<int>(f), func);
      });
}

VtDM_Status VTLX_RPC_SetNicPartCfg(VtDM_UINT32 function, const NicPartConfig* config) {
  static const char name[] = "VTLX_RPC_SetNicPartCfg";
  VtDM_UINT32 ports = 0;
  VtDM_Status status = PortCount(function, &ports);
  if (status != VtDM_eOk) return status;
  Log(VTLX_DETAIL, "VTLX_RPC_SetNicPartCfg max ports= %u ", ports);
  // No ports: nothing of the request would be taken, and the library would
  // be handed an empty configuration.
  if (config == nullptr || ports == 0) return VtDM_eInvalidParameter;
  VtDM_NIC_PART_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = kNicPartVersion;
  cfg.flags = static_cast<VtDM_UINT32>(config->iFlags);
  cfg.prevent_fcoe = static_cast<VtDM_UINT32>(config->iPreventFCoE);
  cfg.prevent_iscsi = static_cast<VtDM_UINT32>(config->ipreventISCSI);
  cfg.sriov = static_cast<VtDM_UINT32>(config->iSRIOV);
  cfg.sriov_supported = static_cast<VtDM_UINT32>(config->iSRIOVSupported);
  LogConfig(name, *config);
  status = TakeTree(
      config->portCfg, ports, 7,
      [&](VtDM_UINT32 p, const NicPartPortConfig& port) {
        if (VtDM_PART_PORT_CFG* entry = FirstGenPort(cfg, p)) PartIn(*entry, port);
      },
      [&](VtDM_UINT32 f, const NicPartFunctionConfig& func) {
        PartitionRecordLogFunction(name, static_cast<int>(f % ports), static_cast<int>(f), func);
        PartIn(cfg.func_cfg[f], func);
      });
  if (status != VtDM_eOk) return status;
  status = VTLX_VtDM_SetNicPartCfg(function, &cfg);
  Log(VTLX_DETAIL, "VTLX_RPC_SetNicPartCfg calling VtDM_SetNicPartCfg status= %d ", status);
  return status;
}

VtDM_Status VTLX_RPC_GetNicPartCfg_K8YXX(VtDM_UINT32 function, NicPartConfig* config) {
  static const char name[] = "VTLX_RPC_GetNicPartCfg_K8YXX";
  VtDM_UINT32 ports = 0;
  VtDM_Status status = PortCount(function, &ports);
  if (status != VtDM_eOk) return status;
  if (ports == 0) ports = 2;
  Log(VTLX_DETAIL, "VTLX_RPC_GetNicPartCfg_K8YXX max ports= %u ", ports);
  VtDM_K8YXX_NIC_PART_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = kK8yxxNicPartVersion;
  status = VTLX_VtDM_GetNicPartCfg_K8YXX(function, &cfg);
  if (status != VtDM_eOk) return status;
  config->iFlags = static_cast<int>(cfg.flags);
  config->iSRIOV = static_cast<int>(cfg.sriov);
  config->iReserved = static_cast<int>(cfg.default_mode_dev_caps);
  LogConfig(name, *config);
  return BuildTree<NicPartPortConfig, NicPartFunctionConfig>(
      &config->portCfg, ports, 15,
      [&](VtDM_UINT32 p, NicPartPortConfig& port) {
        Log(VTLX_DETAIL, "\t%s: --- Port %d ---", name, static_cast<int>(p));
        if (p < 4) PartOut(port, cfg.port_cfg[p]);
      },
      [&](VtDM_UINT32 f, NicPartFunctionConfig& func) {
        PartOut(func, cfg.func_cfg[f]);
        PartitionRecordLogFunction(name, static_cast<int>(f % ports), static_cast<int>(f), func);
      });
}

VtDM_Status VTLX_RPC_SetNicPartCfg_K8YXX(VtDM_UINT32 function, const NicPartConfig* config) {
  static const char name[] = "VTLX_RPC_SetNicPartCfg_K8YXX";
  if (config == nullptr) return VtDM_eInvalidParameter;
  VtDM_K8YXX_NIC_PART_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = kK8yxxNicPartVersion;
  cfg.flags = static_cast<VtDM_UINT32>(config->iFlags) | (config->iReserved1 != 0 ? 2u : 0u);
  cfg.sriov = static_cast<VtDM_UINT32>(config->iSRIOV);
  cfg.default_mode_dev_caps = static_cast<VtDM_UINT32>(config->iReserved);
  LogConfig(name, *config);
  VtDM_UINT32 ports = 0;
  VtDM_Status status = PortCount(function, &ports);
  if (status != VtDM_eOk) return status;
  Log(VTLX_DETAIL, "VTLX_RPC_SetNicPartCfg_K8YXX max ports= %u ", ports);
  if (ports == 0) return VtDM_eInvalidParameter;
  status = TakeTree(
      config->portCfg, ports, 15,
      [&](VtDM_UINT32 p, const NicPartPortConfig& port) {
        if (p < 4) PartIn(cfg.port_cfg[p], port);
      },
      [&](VtDM_UINT32 f, const NicPartFunctionConfig& func) {
        PartitionRecordLogFunction(name, static_cast<int>(f % ports), static_cast<int>(f), func);
        PartIn(cfg.func_cfg[f], func);
      });
  if (status != VtDM_eOk) return status;
  status = VTLX_VtDM_SetNicPartCfg_K8YXX(function, &cfg);
  Log(VTLX_DETAIL, "VTLX_RPC_SetNicPartCfg_K8YXX calling VtDM_SetK8YXXNicPartCfg status= %d ", status);
  return status;
}

VtDM_Status VTLX_RPC_GetNicVLANCfg(VtDM_UINT32 function, NicVLANConfig* config) {
  VtDM_UINT32 ports = 0;
  VtDM_Status status = PortCount(function, &ports);
  if (status != VtDM_eOk) return status;
  if (ports == 0) ports = 2;
  Log(VTLX_DETAIL, "VTLX_RPC_GetNicVLANCfg max ports= %u ", ports);
  VtDM_NIC_VLAN_TABLE_CFG table;
  memset(&table, 0, sizeof table);
  table.Version = kVlanTableVersion;
  status = VTLX_VtDM_GetVLANTableCfg(function, &table);
  if (status != VtDM_eOk) return status;
  config->iVersion = static_cast<int>(table.Version);
  config->iFlags = static_cast<int>(table.Flags);
  Log(VTLX_DETAIL, "VTLX_RPC_GetNicVLANCfg: Flags %d", config->iFlags);
  return BuildTree<NicVLANPortConfig, NicVLANFunctionConfig>(
      &config->portCfg, ports, 15,
      [&](VtDM_UINT32 p, NicVLANPortConfig& port) {
        Log(VTLX_DETAIL, "\tVTLX_RPC_GetNicVLANCfg: --- Port %d ---", static_cast<int>(p));
        if (p < 4) PartOut(port, table.PortCfg[p]);
      },
      [&](VtDM_UINT32 f, NicVLANFunctionConfig& func) { PartOut(func, table.FuncCfg[f]); });
}

VtDM_Status VTLX_RPC_SetNicVLANCfg(VtDM_UINT32 function, const NicVLANConfig* config) {
  if (config == nullptr) return VtDM_eInvalidParameter;
  VtDM_NIC_VLAN_TABLE_CFG table;
  memset(&table, 0, sizeof table);
  table.Version = kVlanTableVersion;
  // The flags of a request are logged, never written: the table goes down
  // with Flags 0.
  Log(VTLX_DETAIL, "VTLX_RPC_SetNicVLANCfg: Flags %d", config->iFlags);
  VtDM_UINT32 ports = 0;
  VtDM_Status status = PortCount(function, &ports);
  if (status != VtDM_eOk) return status;
  if (ports == 0) ports = 2;
  Log(VTLX_DETAIL, "VTLX_RPC_SetNicVLANCfg max ports= %u ", ports);
  status = TakeTree(
      config->portCfg, ports, 15,
      [&](VtDM_UINT32 p, const NicVLANPortConfig& port) {
        if (p < 4) PartIn(table.PortCfg[p], port);
      },
      [&](VtDM_UINT32 f, const NicVLANFunctionConfig& func) { PartIn(table.FuncCfg[f], func); });
  if (status != VtDM_eOk) return status;
  status = VTLX_VtDM_SetVLANTableCfg(function, &table);
  Log(VTLX_DETAIL, "VTLX_RPC_SetNicVLANCfg calling VtDM_SetVLANTableCfg status= %d ", status);
  return status;
}
