#include "AgentHandlers.h"

#include <cstdint>

#include "WireLimits.h"
#include "vtlxremote.h"

namespace {

const SVCXPRT* g_datagramTransport = nullptr;
size_t g_datagramLength = SIZE_MAX;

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

void SetPendingDatagram(const SVCXPRT* transport, size_t length) {
  g_datagramTransport = transport;
  g_datagramLength = length;
}

void ClearPendingDatagram() {
  g_datagramTransport = nullptr;
  g_datagramLength = SIZE_MAX;
}

// The UDP transport decodes from its whole receive buffer; a request cut short
// would otherwise be completed by what an earlier datagram left there.
void vtlxremote_1(struct svc_req* request, SVCXPRT* transport) {
  const size_t end = transport == g_datagramTransport ? g_datagramLength : SIZE_MAX;
  vtdm::wire::ScopedMessageEnd bound(end);
  vtdm::wire::DispatchRequest(request, transport, AgentHandlerTable());
}
