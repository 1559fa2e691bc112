// The DCBX records into the wire, expanded from their field lists' wire
// column: a W row goes to the wire's field of the same name behind its kind's
// prefix (i a word, b a flag, ac an eight-byte table, none an array of
// application entries), a W_CLIENT or NO_W row stays behind.
#ifndef VTLX_RPC_DCBX_ROWS_H
#define VTLX_RPC_DCBX_ROWS_H

#include "RpcFieldRules.h"

#define VTLX_DCBX_ROW(a, kind, n, name, om, oname, wire, ...) VTDM_CAT(VTLX_DCBX_, wire)(kind, n, name)
#define VTLX_DCBX_W(kind, n, name) VTDM_CAT(VTLX_DCBX_W_, kind)(n, name)
#define VTLX_DCBX_W_CLIENT(kind, n, name)
#define VTLX_DCBX_NO_W(kind, n, name)
#define VTLX_DCBX_W_U32(n, name) out.i##name = in.name;
#define VTLX_DCBX_W_BOOL(n, name) out.b##name = in.name;
#define VTLX_DCBX_W_U8S(n, name) vtlx::CopyBytes(out.ac##name, in.name);
#define VTLX_DCBX_W_RECS(n, name) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) vtlx::FillDcbxApp(out.name[i], in.name[i]);

namespace vtlx {

inline void FillDcbxApp(DCBXPriorityAppTable& out, const VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE& in) {
  VTDM_DCBX_APP_FIELDS(VTLX_DCBX_ROW, _)
}

}  // namespace vtlx

#endif
