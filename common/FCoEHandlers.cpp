// The procedures of an FCoE device (its general and boot configuration, its
// counters, its VN ports and their states, the NPIV virtual ports made and
// removed on it, the targets a VN port sees) are rows of the procedure table
// (VtlxProcedures.def); changes are checked against the configuration
// password before the library is called. Here: the hooks of the reads that
// go through a record of the library's lists, and of the port made.
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include "AgentWrappers.h"
#include "RpcFCoEConverters.h"

#include <cstdlib>
#include <cstring>

int FCoEGeneralConfigOf(GenericRequest& in, GetFCoEGeneralConfigResponse& out) {
  IntFCoEFunction scratch;
  memset(&scratch, 0, sizeof scratch);
  VtDM_UINT32 one[1] = {vtlx::WireHandle(in.hash)};
  const VtDM_Status status = VTLX_RPC_GetGeneralFCoECfgInfo(one, 1, &scratch);
  if (status == VtDM_eOk) out.config = scratch.generalConfig;
  return status;
}

int FCoEBootConfigOf(GenericRequest& in, GetFCoEBootConfigResponse& out) {
  auto* scratch = static_cast<FCoEFunction*>(calloc(1, sizeof(FCoEFunction)));
  if (scratch == nullptr) return vtlx::kNoReply;
  VtDM_UINT32 one[1] = {vtlx::WireHandle(in.hash)};
  const VtDM_Status status = VTLX_RPC_GetBootFCoECfgInfo(one, 1, scratch);
  if (status == VtDM_eOk) out.config = scratch->bootConfig;
  free(scratch);
  return status;
}

int FCoEStatsOf(GenericRequest& in, GetStatsResponse& out) {
  FCoEStats stats;
  memset(&stats, 0, sizeof stats);
  VtDM_UINT32 one[1] = {vtlx::WireHandle(in.hash)};
  const VtDM_Status status = VTLX_RPC_GetFCoEStatsInfo(one, 1, &stats);
  out.fcoeStats = stats;
  return status;
}

// The new VN port's handle travels in the answer's iReserved.
int CreateVirtualPortOf(VirtualPortRequest& in, Status& out) {
  VtDM_UINT32 created = 0;
  const int status = VTLX_RPC_CreateVirtualPort(vtlx::WireHandle(in.fcoeHash), in.wwpn, in.wwnn, &created);
  out.iReserved = static_cast<int>(created);
  return status;
}

// A partial list goes out with the failure.
int VNPortsOf(GenericRequest& in, GetVNPortResponse& out) {
  VtDM_UINT32 count = 0;
  VtDM_UINT32* handles = nullptr;
  VtDM_Status status = VTLX_VtDM_GetVNPortHandles(vtlx::WireHandle(in.hash), &count, &handles);
  if (status == VtDM_eOk) {
    VNPort* ports = nullptr;
    status = VTLX_RPC_GetVNPortInfo(handles, count, &ports);
    out.vnPorts = ports;
    if (status == VtDM_eOk) out.iUniqueId = in.hash;
  }
  free(handles);
  return status;
}
