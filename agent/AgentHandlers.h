// The agent's dispatcher of program 252525 version 1 over its handler table,
// one slot per row of the procedure table (VtlxProcedures.def) that the agent
// serves.
#ifndef VTLX_AGENT_HANDLERS_H
#define VTLX_AGENT_HANDLERS_H

#include <cstddef>
#include <rpc/rpc.h>

#include "WireDispatch.h"

// The table filled from the procedure table's rows.
const vtdm::wire::HandlerTable& AgentHandlerTable();

// The service routine registered for the program on both transports.
void vtlxremote_1(struct svc_req* request, SVCXPRT* transport);

// The length of the datagram the UDP transport is about to read, measured
// before the RPC library reads it; the dispatcher decodes no further than it.
void SetPendingDatagram(const SVCXPRT* transport, size_t length);
void ClearPendingDatagram();

#endif
