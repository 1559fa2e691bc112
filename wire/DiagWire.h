// A diagnostic request's numbers between the C API's record and the wire's
// DiagParameter, expanded from their field list (VtDMDiagFields.h). Each
// converter writes only the rows: the version, the address and the iface file
// name are each program's.
#ifndef VTDM_WIRE_DIAG_WIRE_H
#define VTDM_WIRE_DIAG_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "vtlxremote.h"

namespace vtwire {

// Each word into its member's type, keeping its low-order bits.
void DiagParamsFromWire(VtDM_DiagParams& p, const DiagParameter& w);
void DiagParamsToWire(DiagParameter& w, const VtDM_DiagParams& p);

}  // namespace vtwire

#endif
