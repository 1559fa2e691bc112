// The TCP client of an agent, made within a time limit: the agent's port from
// its host's portmapper, the connection, and the agent's answer to the null
// procedure. A host that does not answer at some step, or an agent that
// accepts the connection but never answers (stopped, hung), costs at most
// the limit and gives no client. The limit ends sooner where the calling
// thread bounds its calls (CallDeadline.h), and the first answer must come
// whole by it, however the agent sends it.
#ifndef VTDM_CLI_REMOTE_AGENT_CONNECT_H
#define VTDM_CLI_REMOTE_AGENT_CONNECT_H

#include <rpc/rpc.h>

#include <cstdint>

// The host's address in network order; the client (its socket closed with
// it) or nullptr.
CLIENT* gu_ConnectAgentWithin(in_addr_t address, unsigned long program, unsigned long version, uint32_t seconds);

#endif
