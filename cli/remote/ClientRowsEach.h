// Hands every client line of the procedure table (VtlxProcedures.def) to
// VTLX_EMIT(number, Method, form, chain, (parameters), (arguments), (stamp),
// (options)) as ClientRows.h reads it; the includer defines VTLX_EMIT before
// and #undefs it after.
#define VTLX_PROC(NAME, Method, password, client, ...) VTLX_CLIENT_ROW(VTLX_EMIT, NAME, Method, password, client)
#define VTLX_CLIENT(NAME, Method, password, client) VTLX_CLIENT_ROW(VTLX_EMIT, NAME, Method, password, client)
#include "VtlxProcedures.def"
#undef VTLX_CLIENT
#undef VTLX_PROC
