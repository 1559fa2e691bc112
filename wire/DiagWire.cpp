// The diagnostic request's converters (DiagWire.h), one row each.
#include "DiagWire.h"

#include <type_traits>

#include "VtDMDiagFields.h"

// The record is packed: its members are assigned, never bound.
#define DIAG_FROM_WIRE(a, member, wire) p.member = static_cast<std::remove_reference_t<decltype(p.member)>>(w.wire);
#define DIAG_TO_WIRE(a, member, wire) w.wire = static_cast<int>(p.member);

namespace vtwire {

void DiagParamsFromWire(VtDM_DiagParams& p, const DiagParameter& w) { VTDM_DIAG_WIRE_FIELDS(DIAG_FROM_WIRE, _) }

void DiagParamsToWire(DiagParameter& w, const VtDM_DiagParams& p) { VTDM_DIAG_WIRE_FIELDS(DIAG_TO_WIRE, _) }

}  // namespace vtwire

#undef DIAG_TO_WIRE
#undef DIAG_FROM_WIRE
