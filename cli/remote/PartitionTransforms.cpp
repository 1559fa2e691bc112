#include "PartitionTransforms.h"

#include "GamTrace.h"
#include "PartitionTree.h"
#include "PartitionWire.h"
#include "TransformSide.h"

#include <cstdlib>
#include <cstring>

namespace {

// A partitioning or VLAN-table entry in the direction t names.
template <class G, class W>
void Entry(G& g, W& w, int t) {
  if (t)
    vtwire::PartitionEntryFromWire(g, w, kClientSide);
  else
    vtwire::PartitionEntryToWire(w, g, kClientSide);
}

template <class Port>
void FreePorts(Port* port) {
  while (port != nullptr) {
    Port* next = port->next;
    vtwire::FreePartitionChain(port->funcConfig);
    free(port);
    port = next;
  }
}

// The tree of `ports` ports from the flat record; false when memory ran out,
// with the transform's line saying which node was missing.
template <class Port, class Func, class PortFrom, class FuncFrom>
bool Build(Port** head, uint32_t ports, uint32_t lastEntry, const char* name, PortFrom portFrom, FuncFrom funcFrom) {
  return vtwire::BuildPartitionTree<Port, Func>(head, ports, lastEntry, portFrom, funcFrom, [name](const char* what) {
    OSSLogMessage(GAM_LOG_WARNING, "%s-Malloc Failed for %sConfig", name, what);
  });
}

// The first generation's port entry i: two in port_cfg, two in port_cfg2.
VtDM_PART_PORT_CFG* FirstGenPort(GAM_NIC_PART_CFG& g, uint32_t i) {
  if (i < 2) return &g.port_cfg[i];
  if (i < 4) return &g.port_cfg2[i - 2];
  return nullptr;
}

}  // namespace

bool gu_xform_GamNparCfg_And_RpcNparCfg(GAM_NIC_PART_CFG* g, NicPartConfig* w, int t, uint32_t ports) {
  static const char name[] = "gu_xform_GamNparCfg_And_RpcNparCfg";
  if (g == nullptr || w == nullptr || ports == 0) return false;
  if (t) {
    memset(g, 0, sizeof *g);
    g->version = 5;
    g->flags = static_cast<VtDM_UINT32>(w->iFlags);
    g->prevent_fcoe = static_cast<VtDM_UINT32>(w->iPreventFCoE);
    g->sriov = static_cast<VtDM_UINT32>(w->iSRIOV);
    g->sriov_supported = static_cast<VtDM_UINT32>(w->iSRIOVSupported);
    g->prevent_iscsi = static_cast<VtDM_UINT32>(w->ipreventISCSI);
    vtwire::WalkPartitionTree(
        w->portCfg, ports, 7,
        [&](uint32_t i, NicPartPortConfig& node) {
          if (VtDM_PART_PORT_CFG* entry = FirstGenPort(*g, i)) Entry(*entry, node, 1);
        },
        [&](uint32_t slot, NicPartFunctionConfig& node) { Entry(g->func_cfg[slot], node, 1); });
    return true;
  }
  memset(w, 0, sizeof *w);
  w->iFlags = static_cast<int>(g->flags);
  w->iPreventFCoE = static_cast<int>(g->prevent_fcoe);
  w->iSRIOV = static_cast<int>(g->sriov);
  w->iSRIOVSupported = static_cast<int>(g->sriov_supported);
  w->ipreventISCSI = static_cast<int>(g->prevent_iscsi);
  return Build<NicPartPortConfig, NicPartFunctionConfig>(
      &w->portCfg, ports, 7, name,
      [&](uint32_t i, NicPartPortConfig& node) {
        if (VtDM_PART_PORT_CFG* entry = FirstGenPort(*g, i)) Entry(*entry, node, 0);
      },
      [&](uint32_t slot, NicPartFunctionConfig& node) { Entry(g->func_cfg[slot], node, 0); });
}

bool gu_xform_GamK8YXXNparCfg_And_RpcNparCfg(GAM_K8YXX_NIC_PART_CFG* g, NicPartConfig* w, int t, uint32_t ports) {
  static const char name[] = "gu_xform_GamNparCfg_And_RpcNparCfg";
  if (g == nullptr || w == nullptr || ports == 0) return false;
  if (t) {
    memset(g, 0, sizeof *g);
    g->version = 8;
    g->flags = static_cast<VtDM_UINT32>(w->iFlags);
    g->sriov = static_cast<VtDM_UINT32>(w->iSRIOV);
    g->default_mode_dev_caps = static_cast<VtDM_UINT32>(w->iReserved);
    vtwire::WalkPartitionTree(
        w->portCfg, ports, 15,
        [&](uint32_t i, NicPartPortConfig& node) {
          if (i < 4) Entry(g->port_cfg[i], node, 1);
        },
        [&](uint32_t slot, NicPartFunctionConfig& node) { Entry(g->func_cfg[slot], node, 1); });
    return true;
  }
  memset(w, 0, sizeof *w);
  w->iFlags = static_cast<int>(g->flags);
  w->iSRIOV = static_cast<int>(g->sriov);
  // The configuration's own iReserved is the device capabilities of the
  // default mode; the request says which generation it carries.
  w->iReserved = static_cast<int>(g->default_mode_dev_caps);
  return Build<NicPartPortConfig, NicPartFunctionConfig>(
      &w->portCfg, ports, 15, name,
      [&](uint32_t i, NicPartPortConfig& node) {
        if (i < 4) Entry(g->port_cfg[i], node, 0);
      },
      [&](uint32_t slot, NicPartFunctionConfig& node) { Entry(g->func_cfg[slot], node, 0); });
}

void gu_FreeNparTree(NicPartConfig* w) {
  if (w == nullptr) return;
  FreePorts(w->portCfg);
  w->portCfg = nullptr;
}

bool gu_xform_GamVlanCfg_And_RpcVlanCfg(GAM_NIC_VLAN_TABLE_CFG* g, NicVLANConfig* w, int t, uint32_t ports) {
  static const char name[] = "gu_xform_GamVlanCfg_And_RpcVlanCfg";
  if (g == nullptr || w == nullptr) return false;
  if (t) {
    memset(g, 0, sizeof *g);
    g->Version = static_cast<VtDM_UINT32>(w->iVersion);
    g->Flags = static_cast<VtDM_UINT32>(w->iFlags);
    uint32_t sent = 0;
    for (NicVLANPortConfig* p = w->portCfg; p != nullptr; p = p->next) ++sent;
    if (sent == 0) return true;
    vtwire::WalkPartitionTree(
        w->portCfg, sent, 15,
        [&](uint32_t i, NicVLANPortConfig& node) {
          if (i < 4) Entry(g->PortCfg[i], node, 1);
        },
        [&](uint32_t slot, NicVLANFunctionConfig& node) { Entry(g->FuncCfg[slot], node, 1); });
    return true;
  }
  if (ports == 0) return false;
  memset(w, 0, sizeof *w);
  w->iVersion = static_cast<int>(g->Version);
  w->iFlags = static_cast<int>(g->Flags);
  return Build<NicVLANPortConfig, NicVLANFunctionConfig>(
      &w->portCfg, ports, 15, name,
      [&](uint32_t i, NicVLANPortConfig& node) {
        if (i < 4) Entry(g->PortCfg[i], node, 0);
      },
      [&](uint32_t slot, NicVLANFunctionConfig& node) { Entry(g->FuncCfg[slot], node, 0); });
}

void gu_FreeVlanTree(NicVLANConfig* w) {
  if (w == nullptr) return;
  FreePorts(w->portCfg);
  w->portCfg = nullptr;
}

void gu_xform_GamNivPortCfg_And_RpcNivPortCfg(VtDM_NIV_PORT_CFG* g, NIVPortConfig* w, int t) {
  if (g == nullptr || w == nullptr) return;
  Entry(*g, *w, t);
}

void gu_xform_GamNivFuncCfg_And_RpcNivFuncCfg(VtDM_NIV_FUNC_CFG* g, NIVFunctionConfig* w, int t) {
  if (g == nullptr || w == nullptr) return;
  Entry(*g, *w, t);
}

namespace {

constexpr uint32_t kNivPorts = 4;
constexpr uint32_t kNivFunctions = 8;
constexpr uint32_t kNivFunctionsPerPort = kNivFunctions / kNivPorts;

// Whether each of the first four port nodes carries at least two function
// nodes (the entries the record has to give).
bool NivTreeHasRoom(const NIVPortConfig* port) {
  for (uint32_t i = 0; i < kNivPorts; ++i, port = port->next) {
    if (port == nullptr) return false;
    uint32_t n = 0;
    for (const NIVFunctionConfig* f = port->fnConfig; f != nullptr && n < kNivFunctionsPerPort; f = f->next) ++n;
    if (n < kNivFunctionsPerPort) return false;
  }
  return true;
}

}  // namespace

int gu_xform_GamNivCfg_And_RpcNivCfg(GAM_NIV_CFG* g, NIVConfig* w, int t) {
  if (g == nullptr || w == nullptr) return 1;
  if (t) {
    memset(g, 0, sizeof *g);
    g->version = 3;
    g->flags = static_cast<VtDM_UINT32>(w->iFlags);
    g->prevent_fcoe = static_cast<VtDM_UINT32>(w->iPreventFCoE);
    g->prevent_iscsi = static_cast<VtDM_UINT32>(w->iPreventISCSI);
    // The functions are numbered across the ports, in the order sent.
    uint32_t slot = 0;
    uint32_t i = 0;
    for (NIVPortConfig* port = w->portConfig; port != nullptr && i < kNivPorts; port = port->next, ++i) {
      gu_xform_GamNivPortCfg_And_RpcNivPortCfg(&g->port_cfg[i], port, 1);
      for (NIVFunctionConfig* f = port->fnConfig; f != nullptr && slot < kNivFunctions; f = f->next, ++slot)
        gu_xform_GamNivFuncCfg_And_RpcNivFuncCfg(&g->func_cfg[slot], f, 1);
    }
    return 0;
  }
  // The caller builds the tree; the record is converted only into one that
  // has room for all of it, whose links stay as built.
  if (!NivTreeHasRoom(w->portConfig)) return 1;
  w->iFlags = static_cast<int>(g->flags);
  w->iPreventFCoE = static_cast<int>(g->prevent_fcoe);
  w->iPreventISCSI = static_cast<int>(g->prevent_iscsi);
  uint32_t slot = 0;
  NIVPortConfig* port = w->portConfig;
  for (uint32_t i = 0; i < kNivPorts; ++i, port = port->next) {
    gu_xform_GamNivPortCfg_And_RpcNivPortCfg(&g->port_cfg[i], port, 0);
    NIVFunctionConfig* f = port->fnConfig;
    for (uint32_t k = 0; k < kNivFunctionsPerPort; ++k, ++slot, f = f->next)
      gu_xform_GamNivFuncCfg_And_RpcNivFuncCfg(&g->func_cfg[slot], f, 0);
  }
  return 0;
}

void gu_FreeNivTree(NIVConfig* w) {
  if (w == nullptr) return;
  while (NIVPortConfig* port = w->portConfig) {
    w->portConfig = port->next;
    vtwire::FreePartitionChain(port->fnConfig);
    free(port);
  }
}

// The SR-IOV records by the shared converters: 1 clears the host API's
// record and stamps its version.
#define GU_SRIOV_XFORM(fn, Gam, Wire)                     \
  void fn(Gam* g, Wire* w, int t) {                       \
    if (g == nullptr || w == nullptr) return;             \
    if (!t) return vtwire::SriovToWire(*w, *g, kClientSide); \
    memset(g, 0, sizeof *g);                              \
    g->version = 1;                                       \
    vtwire::SriovFromWire(*g, *w);                        \
  }
GU_SRIOV_XFORM(gu_xform_GamSriovSwitchAndRpcSriovSwitch, GAM_SRIOV_SWITCH_INFO, SRIOVSwitchInfo)
GU_SRIOV_XFORM(gu_xform_GamSriovSwitchStatsAndRpcSriovSwitchStats, GAM_SRIOV_SWITCH_STATS, SRIOVSwitchStats)
GU_SRIOV_XFORM(gu_xform_GamSriovVfInfo_And_RpcSriovVfInfo, GAM_SRIOV_VF_INFO, SriovVFInfo)
GU_SRIOV_XFORM(gu_xform_GamSriovVfStats_And_RpcSriovVfStats, GAM_SRIOV_VF_STATS, SriovVFStats)
#undef GU_SRIOV_XFORM

void gu_xform_GamSriovHeader_And_RpcSriovHeader(GAM_SRIOV_VF_HDR* g, SriovVFHeader* w, int t) {
  if (g == nullptr || w == nullptr) return;
  if (!t) return vtwire::SriovToWire(*w, *g);
  memset(g, 0, sizeof *g);
  vtwire::SriovFromWire(*g, *w);
}

// A name goes the way the names of a VF's information do: in a cleared
// record of it, taken from the converted one.
void gu_xform_GamSriovName_And_RpcSriovName(GAM_SRIOV_NAME* g, SRIOVName* w, int t) {
  if (g == nullptr || w == nullptr) return;
  GAM_SRIOV_VF_INFO info;
  memset(&info, 0, sizeof info);
  SriovVFInfo wire;
  memset(&wire, 0, sizeof wire);
  if (t) {
    wire.vmName = *w;
    vtwire::SriovFromWire(info, wire);
    *g = info.vm_name;
  } else {
    info.vm_name = *g;
    vtwire::SriovToWire(wire, info, kClientSide);
    *w = wire.vmName;
  }
}
