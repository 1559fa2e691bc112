// The converter shapes that repeat (RpcConverters.h): the maker and the list
// builder over a counted record list.
#ifndef VTLX_RPC_SHAPES_H
#define VTLX_RPC_SHAPES_H

#include "AgentWrappers.h"
#include "RpcFieldRules.h"

namespace vtlx {

// The maker shape: the management record made by prepare, filled by the
// wrapper, becomes a new wire record through fill.
template <class Wire, class Mgmt, class Wrapper, class Fill, class LogIt>
VtDM_Status Make(VtDM_UINT32 handle, Wire** out, Mgmt& record, Wrapper wrapper, Fill fill,
                 LogIt logIt) {
  VtDM_Status status = wrapper(handle, &record);
  if (status != VtDM_eOk) return status;
  Wire* wire = vtlx::NewWire<Wire>();
  if (wire == nullptr) return VtDM_eFailed;
  fill(*wire, record);
  wire->iUniqueId = static_cast<int>(handle);
  logIt(*wire);
  *out = wire;
  return VtDM_eOk;
}

// The list-builder shape over a counted record list of one object.
template <class Wire, class Mgmt, class Fill>
VtDM_Status BuildList(Mgmt** list, VtDM_UINT32 count, VtDM_Status status, Wire** head, Fill fill) {
  if (status != VtDM_eOk || list == nullptr) {
    FreeRecordList(list, count);
    return status;
  }
  vtlx::ChainEnd<Wire> end(head);
  VtDM_UINT32 i = 0;
  for (; i < count; ++i) {
    Wire* wire = vtlx::NewWire<Wire>();
    if (wire == nullptr) break;
    fill(*wire, *list[i]);
    end.Append(wire);
  }
  FreeRecordList(list, count);
  return i == count ? status : VtDM_eFailed;
}

// The list-builder shape over the records of given handles (shape L): the
// i-th wire record is filled from the i-th record with the i-th handle, by
// fill(wire, record, handle).
template <class Wire, class Mgmt, class Fill>
VtDM_Status BuildFromHandles(Mgmt** list, VtDM_Status status, const VtDM_UINT32* handles, VtDM_UINT32 count,
                             Wire** head, Fill fill) {
  VtDM_UINT32 i = 0;
  return BuildList(list, count, status, head,
                   [&](Wire& wire, const Mgmt& record) { fill(wire, record, handles[i++]); });
}

}  // namespace vtlx

#endif
