// The agent's own row of the FCoE boot configuration's write, expanded from
// its field list (fields/VtDMFCoEFields.h); the conversions both ways
// are the shared converters' (wire/FCoEWire.h):
//  VTLX_FCOE_KEEP_ROW a W_SECRET field that `out` has blank takes the one
//    of `stored`.
#ifndef VTLX_RPC_FCOE_ROWS_H
#define VTLX_RPC_FCOE_ROWS_H

#include <cstring>

#include "VtDMFields.h"

#define VTLX_FCOE_KEEP_ROW(a, kind, n, name, wire, wname, ...) VTDM_CAT(VTLX_FCOE_KEEP_, wire)(name)
#define VTLX_FCOE_KEEP_NO_W(name)
#define VTLX_FCOE_KEEP_W(name)
#define VTLX_FCOE_KEEP_W_AS(name)
#define VTLX_FCOE_KEEP_W_ID(name)
#define VTLX_FCOE_KEEP_W_CLIENT(name)
#define VTLX_FCOE_KEEP_W_EACH(name)
#define VTLX_FCOE_KEEP_W_SECRET(name) \
  if (out.name[0] == '\0') memcpy(out.name, stored.name, sizeof out.name);

#endif
