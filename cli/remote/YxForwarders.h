// The forwarders between the client object and the agent client: one flat
// function per agent-client operation the object uses, named YxRpc_ and the
// operation, passing its arguments and result through unchanged.
#ifndef VTDM_CLI_YX_FORWARDERS_H
#define VTDM_CLI_YX_FORWARDERS_H

#include "AgentClient.h"

#define YX_FORWARD(result, operation, params, args) result YxRpc_##operation params;
#include "YxForwarders.def"
#undef YX_FORWARD

#endif
