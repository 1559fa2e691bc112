// The procedures of link status (the extended link status of one object, the
// link states of many objects at once, an adapter's environment reading and a
// port's transceiver DMI pages) are rows of the procedure table
// (VtlxProcedures.def). Here: the DMI pages' hook.
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include "RpcConverters.h"

namespace {

// The size of the two DMI pages of a reply.
const int kDmiPagesSize = 512;

}  // namespace

int DmiPagesOf(int& port, RawDMIReply& out) {
  const int status = VTLX_RPC_GetDMIData(vtlx::WireHandle(port), &out.dmiData);
  out.iSize = kDmiPagesSize;
  return status;
}
