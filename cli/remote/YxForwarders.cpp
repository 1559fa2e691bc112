#include "YxForwarders.h"

#define YX_FORWARD(result, operation, params, args) \
  result YxRpc_##operation params { return RpcAgent_##operation args; }
#include "YxForwarders.def"
#undef YX_FORWARD

#define VTLX_FORWARDER(number, Method, form, chain, params, args, stamp, options) \
  VTLX_ON_FORWARD_##chain(int32_t YxRpc_##Method(int32_t agentId, VTLX_UNPAREN params) {   \
    return RpcAgent_##Method(agentId, VTLX_UNPAREN args);                                  \
  })
#define VTLX_PROC(NAME, Method, password, client, ...) VTLX_CLIENT_ROW(VTLX_FORWARDER, NAME, Method, password, client)
#define VTLX_CLIENT(NAME, Method, password, client) VTLX_CLIENT_ROW(VTLX_FORWARDER, NAME, Method, password, client)
#include "VtlxProcedures.def"
#undef VTLX_CLIENT
#undef VTLX_PROC
#undef VTLX_FORWARDER
