// The frames of the physical-port readers and writers whose records carry a
// Version that must be 1: read (host, record, port, the port's own read, then
// the Version) and write (the write frame of VtCallFrame.h, the Version
// checked once the handle is blocked and the view is current).
#ifndef VTDM_VT_PORT_OPS_H
#define VTDM_VT_PORT_OPS_H

#include "VtCallFrame.h"

#include "TmPhysicalPort.h"
#include "VtSharedMem.h"

// The iSCSI driver whose (offloaded) functions keep their own boot protocol.
constexpr char kVtOffloadIscsiDriver[] = "ozdr";

// The port a function hangs below, looked up by its parent's handle; false,
// with VtDM_ePhyPortHashNotFound recorded in op, when it is not found.
inline bool VtParentPort(VtOp& op, TmTslyObj& child, TmPhysicalPortPtr& port) {
  static const VtLookupRule kPortRule = {kVtDM_PhysicalPort, VtDM_ePhyPortHashNotFound, VtLookupTrace::kNone};
  TmTslyObj* parent = child.GetParent();
  if (op.Lookup(kPortRule, parent != nullptr ? parent->GetObjHandle() : 0, port)) return true;
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: lookupHandle FAILED HASH_NOT_FOUND %u .\n", op.Name(),
                   parent != nullptr ? parent->GetObjHandle() : 0);
  return false;
}

// fill copies the port's record (PortRec, value-initialised before the read)
// into the caller's.
template <class PortRec, class Rec, class Read, class Fill>
VtDM_Status VtReadPort(const char* name, VtDM_UINT32 handle, Rec* rec, Read read, Fill fill) {
  static const VtLookupRule kPortRule = {kVtDM_PhysicalPort, VtDM_ePhyPortHashNotFound, VtLookupTrace::kHandle};
  VtOp op(name);
  TmPhysicalPortPtr port;
  if (!op.Host() || !op.Check(rec != nullptr, VtDM_eBadSecondParams) || !op.Lookup(kPortRule, handle, port))
    return op.Failed();
  PortRec info{};
  if (!op.Model(read(*port, info)) || !op.Version(rec->Version == 1)) return op.Failed();
  fill(info, *rec);
  return op.Done();
}

// work returns the object model's status, translated here.
template <class Rec, class Work>
VtDM_Status VtWritePort(const char* name, VtDM_UINT32 handle, Rec* rec, const VtChange& change, Work work) {
  return VtWriteFrame<TmPhysicalPort>(
      name, kVtDM_PhysicalPort, VtDM_eInvalidTmPhyPortHash, handle, change,
      [&] { return rec == nullptr ? VtDM_eBadSecondParams : VtDM_eOk; },
      [&](TmPhysicalPort& port) {
        if (rec->Version != 1) return VtDM_eVersionNotSupported;
        ErrorStatus rc = work(port);
        return rc == eOk ? VtDM_eOk : getStatusCode(rc);
      });
}

#endif
