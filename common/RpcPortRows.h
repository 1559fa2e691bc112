// A port's counters, transceiver identity, LLDP and boot agent records into
// the wire, expanded from their field lists' wire column: a W row goes to the
// wire's field of the same name behind its kind's prefix (i a word or an
// eight-byte counter, b a flag, ac a text, none an array), a W_AS row to its
// wname; a W_STATUS row is the part's status word, which the agent writes
// only when the read fails; a NO_W row stays behind.
#ifndef VTLX_RPC_PORT_ROWS_H
#define VTLX_RPC_PORT_ROWS_H

#include "RpcFieldRules.h"

#define VTLX_PORT_ROW(a, kind, n, name, om, oname, wire, wname, ...) VTDM_CAT(VTLX_PORT_, wire)(kind, n, name, wname)
#define VTLX_PORT_NO_W(kind, n, name, wname)
#define VTLX_PORT_W_STATUS(kind, n, name, wname)
#define VTLX_PORT_W(kind, n, name, wname) VTDM_CAT(VTLX_PORT_W_, kind)(n, name)
#define VTLX_PORT_W_U64(n, name) vtlx::Counter64(out.i##name, in.name);
#define VTLX_PORT_W_U32(n, name) out.i##name = in.name;
#define VTLX_PORT_W_BOOL(n, name) out.b##name = in.name;
#define VTLX_PORT_W_TEXT(n, name) vtlx::CopyText(out.ac##name, in.name);
#define VTLX_PORT_W_U32S(n, name) \
  for (int i = 0; i < n; ++i) out.name[i] = in.name[i];
#define VTLX_PORT_W_AS(kind, n, name, wname) VTDM_CAT(VTLX_PORT_AS_, kind)(name, wname)
#define VTLX_PORT_AS_U32(name, wname) out.wname = in.name;
#define VTLX_PORT_AS_TEXT(name, wname) vtlx::CopyText(out.wname, in.name);

#endif
