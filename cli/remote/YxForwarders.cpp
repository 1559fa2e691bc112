#include "YxForwarders.h"

#define YX_FORWARD(result, operation, params, args) \
  result YxRpc_##operation params { return RpcAgent_##operation args; }
#include "YxForwarders.def"
#undef YX_FORWARD

#define VTLX_EMIT(number, Method, form, chain, params, args, stamp, options) \
  VTLX_ON_FORWARD_##chain(int32_t YxRpc_##Method(int32_t agentId, VTLX_UNPAREN params) {   \
    return RpcAgent_##Method(agentId, VTLX_UNPAREN args);                                  \
  })
#include "ClientRowsEach.h"
#undef VTLX_EMIT
