#include "AgentHandlers.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "AgentConnections.h"
#include "AgentLog.h"
#include "WireLimits.h"
#include "vtlxremote.h"

namespace {

// The datagram transports of this round with the length of their datagram.
std::vector<std::pair<const SVCXPRT*, size_t>> g_pendingDatagrams;

size_t MessageEnd(const SVCXPRT* transport) {
  for (const auto& pending : g_pendingDatagrams) {
    if (pending.first == transport) return pending.second;
  }
  return SIZE_MAX;
}

}  // namespace

const vtdm::wire::HandlerTable& AgentHandlerTable() {
  static const vtdm::wire::HandlerTable table = [] {
    vtdm::wire::HandlerTable t;
#define VTLX_HANDLER(procedure, handler) t.slot[procedure] = vtdm::wire::HandlerOf<&handler>;
#include "AgentHandlers.def"
#undef VTLX_HANDLER
    return t;
  }();
  return table;
}

void SetPendingDatagram(const SVCXPRT* transport, size_t length) { g_pendingDatagrams.emplace_back(transport, length); }

void ClearPendingDatagram() { g_pendingDatagrams.clear(); }

// The UDP transport decodes from its whole receive buffer; a request cut short
// would otherwise be completed by what an earlier datagram left there.
// A request whose client has closed its connection meanwhile is not served:
// nobody would read the answer.
void vtlxremote_1(struct svc_req* request, SVCXPRT* transport) {
  if (!AgentConnections().RequestArrived(transport->xp_fd)) {
    Log(VTLX_INFO, "Request %lu dropped: its client has closed the connection",
        static_cast<unsigned long>(request->rq_proc));
    return;
  }
  vtdm::wire::ScopedMessageEnd bound(MessageEnd(transport));
  vtdm::wire::DispatchRequest(request, transport, AgentHandlerTable());
}
