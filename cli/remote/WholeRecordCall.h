// A call to the agent whose request travels as one record fragment.
//
// The agent gathers each request without blocking, and its RPC library then
// takes a request that arrives in several record fragments only up to the end
// of the first one; the library's own client cuts a request into fragments of
// at most 256 KiB. A request that carries a firmware image is longer: it is
// encoded here whole, sent as one fragment on a connection of its own, and the
// reply is read back on that connection, which is then closed.
#ifndef VTDM_CLI_REMOTE_WHOLE_RECORD_CALL_H
#define VTDM_CLI_REMOTE_WHOLE_RECORD_CALL_H

#include <cstdint>
#include <netinet/in.h>
#include <rpc/rpc.h>

// Calls procedure of the agent at agent (address and port) with the argument
// that argCodec encodes; the reply's result goes through resultCodec into
// result. RPC_SUCCESS, or what failed: the connection (RPC_CANTSEND,
// RPC_CANTRECV), the time-out (RPC_TIMEDOUT, for the whole call), the
// encoding, or the agent's answer (RPC_CANTDECODEARGS, RPC_PROCUNAVAIL, ...).
// On a failure the caller releases what resultCodec may have decoded.
clnt_stat WholeRecordCall(const sockaddr_in& agent, unsigned long procedure, xdrproc_t argCodec,
                          const void* argument, xdrproc_t resultCodec, void* result, uint32_t timeoutSec);

#endif
