// The forwarders between the client object and the agent client: one flat
// function per agent-client operation the object uses, named YxRpc_ and the
// operation, passing its arguments and result through unchanged.
#ifndef VTDM_CLI_YX_FORWARDERS_H
#define VTDM_CLI_YX_FORWARDERS_H

#include "AgentClient.h"

#define YX_FORWARD(result, operation, params, args) result YxRpc_##operation params;
#include "YxForwarders.def"
#undef YX_FORWARD

// The start and end of the agent client's agent list. Starting it again
// (init, clear) ends every entry still in it, with its connection and the
// replies it keeps, so none is left open and out of reach; 0. The end does
// nothing: entries go with their hosts.
int32_t gu_InitAgentList();
int32_t gu_ClearAgentList();
void gu_UnInitAgentList();
int32_t YxRpc_InitAgentList();
int32_t YxRpc_ClearAgentList();
void YxRpc_UnInitAgentList();
// A forwarder's shape that calls nothing: 0.
int32_t YxRpc_Reserved(int32_t agentIndex, void* first, void* second);

#endif
