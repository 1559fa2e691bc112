// Converters of a function's SR-IOV records: its virtual switch and the
// switch's counters (fillers), one record per virtual function with its
// names, and one with its traffic counters (list builders), all by the
// shared converters (wire/PartitionWire.h).
#include "AgentLog.h"
#include "ConfigWrappers.h"
#include "PartitionWire.h"
#include "RpcConverters.h"
#include "RpcShapes.h"
#include "RpcWireSide.h"

namespace {

// A record by the shared converters with the agent's side.
template <class W, class R>
void Fill(W& out, const R& in) {
  vtwire::SriovToWire(out, in, vtlx::kAgentSide);
}

}  // namespace

VtDM_Status VTLX_RPC_GetSRIOVSwitchInfo(VtDM_UINT32 function, SRIOVSwitchInfo* info) {
  VtDM_SRIOV_SWITCH_INFO record;
  memset(&record, 0, sizeof record);
  record.version = 1;
  const VtDM_Status status = VTLX_VtDM_GetSRIOVSwitchInfo(function, &record);
  if (status != VtDM_eOk) return status;
  Fill(*info, record);
  Log(VTLX_DETAIL, "AvailableVFs %d", info->iAvailableVFs);
  Log(VTLX_DETAIL, "HWAvailableVFs %d", info->iHWAvailableVFs);
  Log(VTLX_DETAIL, "MaxVFChainsPerVF %d", info->iMaxVFChainsPerVF);
  Log(VTLX_DETAIL, "SwitchType %d", info->iSwitchType);
  Log(VTLX_DETAIL, "VFChainsPoolSize %d", info->iVFChainsPoolSize);
  Log(VTLX_DETAIL, "VMQChainsPoolSize %d", info->iVMQChainsPoolSize);
  Log(VTLX_DETAIL, "switchFriendlyName %s", info->switchFriendlyName.acName);
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetSRIOVSwitchStats(VtDM_UINT32 function, SRIOVSwitchStats* stats) {
  VtDM_SRIOV_SWITCH_STATS record;
  memset(&record, 0, sizeof record);
  record.version = 1;
  const VtDM_Status status = VTLX_VtDM_GetSRIOVSwitchStats(function, &record);
  if (status != VtDM_eOk) return status;
  Fill(*stats, record);
  Log(VTLX_DETAIL, "ActiveVFs %d", stats->iActiveVFs);
  Log(VTLX_DETAIL, "ActiveVMQs %d", stats->iActiveVMQs);
  Log(VTLX_DETAIL, "MaliciousVFs %d", stats->iMaliciousVFs);
  Log(VTLX_DETAIL, "RejectedVFs %d", stats->iRejectedVFs);
  Log(VTLX_DETAIL, "RejectedVMQs %d", stats->iRejectedVMQs);
  Log(VTLX_DETAIL, "SwitchType %d", stats->iSwitchType);
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetSRIOVVFInfo(VtDM_UINT32 function, SriovVFInfo** chain) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_SRIOV_VF_INFO** list = VTLX_VtDM_GetSRIOVVFInfo(function, &count, &status);
  int index = 0;
  return vtlx::BuildList(list, count, status, chain, [&index](SriovVFInfo& out, const VtDM_SRIOV_VF_INFO& in) {
    Fill(out, in);
    Log(VTLX_DETAIL, "--- VF %d ---", index++);
    Log(VTLX_DETAIL, "Bus %d Device %d Function %d", out.iBus, out.iDevice, out.iFunction);
    Log(VTLX_DETAIL, "vmName %s", out.vmName.acName);
  });
}

VtDM_Status VTLX_RPC_GetSRIOVVFStats(VtDM_UINT32 function, SriovVFStats** chain) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_SRIOV_VF_STATS** list = VTLX_VtDM_GetSRIOVVFStats(function, &count, &status);
  return vtlx::BuildList(list, count, status, chain,
                         [](SriovVFStats& out, const VtDM_SRIOV_VF_STATS& in) { Fill(out, in); });
}
