#include "YxForwarders.h"

#define YX_FORWARD(result, operation, params, args) \
  result YxRpc_##operation params { return RpcAgent_##operation args; }
#include "YxForwarders.def"
#undef YX_FORWARD

#define RPC_GET_CALL(operation, stub, request, reply)                    \
  int32_t YxRpc_##operation(int32_t agentId, reply* out, request in) {   \
    return RpcAgent_##operation(agentId, out, in);                       \
  }
#include "AgentGetCalls.def"
#undef RPC_GET_CALL

#define YX_UNPAREN(...) __VA_ARGS__
#define YX_OPERATION(method, params, args, before)                        \
  int32_t YxRpc_##method(int32_t agentId, YX_UNPAREN params) {            \
    return RpcAgent_##method(agentId, YX_UNPAREN args);                   \
  }
#include "YxOperations.def"
#undef YX_OPERATION
#undef YX_UNPAREN
