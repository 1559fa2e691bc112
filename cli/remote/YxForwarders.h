// The forwarders between the client object and the agent client: one flat
// function per agent-client operation the object uses, named YxRpc_ and the
// operation, passing its arguments and result through unchanged.
#ifndef VTDM_CLI_YX_FORWARDERS_H
#define VTDM_CLI_YX_FORWARDERS_H

#include "AgentClient.h"

#define YX_FORWARD(result, operation, params, args) result YxRpc_##operation params;
#include "YxForwarders.def"
#undef YX_FORWARD

#define RPC_GET_CALL(operation, stub, request, reply) \
  int32_t YxRpc_##operation(int32_t agentId, reply* out, request in);
#include "AgentGetCalls.def"
#undef RPC_GET_CALL

#define YX_UNPAREN(...) __VA_ARGS__
#define YX_OPERATION(method, params, args, before) int32_t YxRpc_##method(int32_t agentId, YX_UNPAREN params);
#include "YxOperations.def"
#undef YX_OPERATION
#undef YX_UNPAREN

#endif
