// GETADAPTERS: the whole inventory of the host in one response. The handler
// only walks and links: every handle list comes from a logged wrapper and
// every wire record from a converter. An adapter, port or function whose own
// record cannot be made is left out with its subtree; a list that cannot be
// fetched is simply absent from its parent.
#include <cstdlib>
#include <cstring>

#include "ProcedureFrame.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "DiscoveryCache.h"
#include "DriverBatch.h"
#include "IscsiWalks.h"
#include "RpcConverters.h"
#include "RpcFCoEConverters.h"
#include "RpcFieldRules.h"

#include <vector>

namespace {

// The kinds of device the request asks for below the functions.
struct Kinds {
  bool nic = true;
  bool fcoe = true;
  bool iscsi = true;
};

// A record that is not linked: the record with everything below it.
template <class T>
void AdapterTreeRelease(xdrproc_t codec, T* record) {
  xdr_free(codec, reinterpret_cast<char*>(record));
  free(record);
}

// One FCoE device with its VN ports and what they see; nullptr when its
// record cannot be made.
FCoEFunction* WalkFCoE(VtDM_UINT32 handle) {
  FCoEFunction* fcoe = nullptr;
  if (VTLX_RPC_GetFCoEInfosByHandle(handle, &fcoe) != VtDM_eOk) return nullptr;
  WrapperHandles ports(VTLX_VtDM_GetVNPortHandles, handle);
  if (!ports.fetched() || VTLX_RPC_GetVNPortInfos(ports.list, ports.count, fcoe) != VtDM_eOk) return fcoe;
  // Each VN port's targets with their LUNs and volumes.
  VtDM_UINT32 i = 0;
  for (VNPort* port = fcoe->vnPorts; port != nullptr && i < ports.count; port = port->next, ++i)
    VTLX_RPC_WalkFCoETargets(ports.list[i], &port->targets);
  return fcoe;
}

// The FCoE devices of a function; the counters and the boot configuration
// are asked for the devices actually linked, so each record gets its own.
void WalkFCoEDevices(VtDM_UINT32 function, Function* record) {
  WrapperHandles fcoe(VTLX_VtDM_GetFCoEHandles, function);
  if (!fcoe.fetched()) return;
  std::vector<VtDM_UINT32> linked;
  vtlx::ChainEnd<FCoEFunction> end(&record->fcoeFunctions);
  for (VtDM_UINT32 i = 0; i < fcoe.count; ++i) {
    FCoEFunction* device = WalkFCoE(fcoe.list[i]);
    if (device == nullptr) continue;
    end.Append(device);
    linked.push_back(fcoe.list[i]);
  }
  if (record->fcoeFunctions == nullptr) return;
  const auto n = static_cast<VtDM_UINT32>(linked.size());
  VTLX_RPC_GetFCoEStatsInfos(linked.data(), n, record->fcoeFunctions);
  VTLX_RPC_GetBootFCoECfgInfo(linked.data(), n, record->fcoeFunctions);
}

Function* WalkFunction(VtDM_UINT32 handle, const Kinds& kinds) {
  Function* function = nullptr;
  if (VTLX_RPC_GetFunctionInfosByHandle(handle, &function) != VtDM_eOk) return nullptr;
  VTLX_RPC_GetAdvancedParams(handle, function);
  if (kinds.fcoe) WalkFCoEDevices(handle, function);
  if (kinds.iscsi) VTLX_AddISCSIDevices(handle, function);
  if (kinds.nic) {
    WrapperHandles ndis(VTLX_VtDM_GetNdisHandles, handle);
    if (ndis.fetched() && VTLX_RPC_GetNdisInfo(ndis.list, ndis.count, function) == VtDM_eOk) {
      VTLX_RPC_GetNdisStatsInfos(ndis.list, ndis.count, function->nicFunctions);
      // Only the first device carries the advanced parameters.
      if (function->nicFunctions != nullptr)
        VTLX_RPC_GetNdisAdvancedParams(ndis.list[0], function->nicFunctions);
    }
  }
  return function;
}

PortInfo* WalkPort(VtDM_UINT32 handle, const Kinds& kinds) {
  PortInfo* port = nullptr;
  if (VTLX_RPC_GetPortInfo(handle, &port) != VtDM_eOk) return nullptr;
  VTLX_RPC_GetPhyPortDCBXInfo(handle, port);
  VTLX_RPC_GetPhyPortTransceiverInfo(handle, port);
  VTLX_RPC_GetPhyPortLLDPInfo(handle, port);
  VTLX_RPC_GetPhyPortStatsInfo(handle, port);
  WrapperHandles functions(VTLX_VtDM_GetFunctionHandles, handle);
  if (functions.fetched()) {
    vtlx::ChainEnd<Function> end(&port->functions);
    for (VtDM_UINT32 i = 0; i < functions.count; ++i) {
      Function* function = WalkFunction(functions.list[i], kinds);
      if (function != nullptr) end.Append(function);
    }
  }
  return port;
}

// The adapter's entry, or nullptr when it is not sent: its record cannot be
// made, or its first port has no function.
AdapterEntry* WalkAdapter(VtDM_UINT32 handle, const Kinds& kinds) {
  AdapterEntry* entry = nullptr;
  if (VTLX_RPC_GetAdapterInfo(handle, &entry) != VtDM_eOk) return nullptr;
  VTLX_RPC_GetVPDInfo(handle, entry);
  VTLX_RPC_GetFirmwareInfo(handle, entry);
  WrapperHandles ports(VTLX_VtDM_GetPhyPortHandles, handle);
  if (ports.fetched()) {
    vtlx::ChainEnd<PortInfo> end(&entry->portInfo);
    for (VtDM_UINT32 i = 0; i < ports.count; ++i) {
      PortInfo* port = WalkPort(ports.list[i], kinds);
      if (port != nullptr) end.Append(port);
    }
  }
  Log(VTLX_DEBUG, "GETADAPTERS: link adapter entries");
  if (entry->portInfo != nullptr && entry->portInfo->functions != nullptr) return entry;
  AdapterTreeRelease(reinterpret_cast<xdrproc_t>(xdr_AdapterEntry), entry);
  return nullptr;
}

// The low 8 bits of a flag from the wire.
bool Asked(bool_t flag) { return (flag & 0xFF) != 0; }

}  // namespace

// The hook of GETADAPTERS's row: every kind for a warm-up without request.
int AdapterTreeOf(GetAdaptersRequest& in, GetAdaptersResponse& out) {
  // The walk's thousands of driver requests are one batch, as a local
  // model's build is: each adapter is checked and locked once, not once per
  // request.
  vtdm::DriverBatch batch;
  // What the walk reads of the host as a whole (a function's PCI class,
  // the lease and routing tables) is read once for the whole response; the
  // next request reads it again.
  vtdisc::DiscoveryScope scope;
  Kinds kinds;
  if (!vtlx::IsAbsent(in)) {
    kinds.nic = Asked(in.bNIC);
    kinds.fcoe = Asked(in.bFCoE);
    kinds.iscsi = Asked(in.bISCSI);
  }
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  if (VTLX_VtDM_GetHostInfo(&host) != VtDM_eOk) return -1;
  WrapperHandles adapters(VTLX_VtDM_GetAdapters, host.Handle);
  if (!adapters.fetched()) {
    Log(VTLX_DEBUG, "GETADAPTERS_1_IMPL End");
    return 0;
  }
  vtlx::ChainEnd<AdapterEntry> end(&out.adapters);
  int linked = 0;
  for (VtDM_UINT32 i = 0; i < adapters.count; ++i) {
    AdapterEntry* entry = WalkAdapter(adapters.list[i], kinds);
    if (entry == nullptr) continue;
    end.Append(entry);
    ++linked;
  }
  Log(VTLX_INFO, "Total Adapters Discovered: %d", linked);
  Log(VTLX_DEBUG, "GETADAPTERS_1_IMPL End");
  return linked == 0 ? 1 : 0;
}
