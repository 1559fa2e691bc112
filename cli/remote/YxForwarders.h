// The forwarders between the client object and the agent client: one flat
// function per agent-client operation the object uses, named YxRpc_ and the
// operation, passing its arguments and result through unchanged.
#ifndef VTDM_CLI_YX_FORWARDERS_H
#define VTDM_CLI_YX_FORWARDERS_H

#include "AgentClient.h"

#define YX_FORWARD(result, operation, params, args) result YxRpc_##operation params;
#include "YxForwarders.def"
#undef YX_FORWARD

// The procedure table's calls whose chain goes on past the agent client.
#define VTLX_FORWARDER(number, Method, form, chain, params, args, stamp, options) \
  VTLX_ON_FORWARD_##chain(int32_t YxRpc_##Method(int32_t agentId, VTLX_UNPAREN params);)
#define VTLX_PROC(NAME, Method, password, client, ...) VTLX_CLIENT_ROW(VTLX_FORWARDER, NAME, Method, password, client)
#define VTLX_CLIENT(NAME, Method, password, client) VTLX_CLIENT_ROW(VTLX_FORWARDER, NAME, Method, password, client)
#include "VtlxProcedures.def"
#undef VTLX_CLIENT
#undef VTLX_PROC
#undef VTLX_FORWARDER

#endif
