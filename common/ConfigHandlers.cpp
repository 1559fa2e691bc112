// The procedures that write a port's or a function's configuration, and the
// reads of a function's partitioning, VLAN table and SR-IOV records and of a
// port's frame counters, are rows of the procedure table
// (VtlxProcedures.def). Every write checks the configuration password of its
// request before anything else: a mismatch answers -3 and calls nothing. A
// write the library takes at the next boot answers its "reboot required"
// status (307) unchanged. Here: the SR-IOV read's hook.
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include "ConfigWrappers.h"
#include "RpcConverters.h"

// Only the setting's status is answered; the switch and its VFs are filled
// as far as the library reads them.
int SriovOf(GenericRequest& in, GetSRIOVResponse& out) {
  const VtDM_UINT32 function = vtlx::WireHandle(in.hash);
  VtDM_UINT32 sriov = 0;
  VtDM_UINT32 vfs = 0;
  const int status = VTLX_VtDM_GetSRIOVforSF(function, &sriov, &vfs);
  out.iSRIOV = static_cast<int>(sriov);
  out.iNumVFs = static_cast<int>(vfs);
  if (status == VtDM_eOk) {
    VTLX_RPC_GetSRIOVSwitchInfo(function, &out.switchInfo);
    VTLX_RPC_GetSRIOVSwitchStats(function, &out.switchStats);
    VTLX_RPC_GetSRIOVVFInfo(function, &out.vfInfo);
  }
  return status;
}
