#include "AgentHandlers.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <netdb.h>
#include <string>

#include "AgentConnections.h"
#include "AgentLog.h"
#include "AgentTransports.h"
#include "Clock.h"
#include "CredentialPauses.h"
#include "PeerKey.h"
#include "VtlxProcedures.h"
#include "WireLimits.h"
#include "WireProcedures.h"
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

bool IsDatagram(const SVCXPRT* transport) {
  for (const SVCXPRT* udp : DatagramTransports()) {
    if (udp == transport) return true;
  }
  return false;
}

// The caller's address without its port, as the pauses know it.
std::string CallerAddress(SVCXPRT* transport) {
  const struct netbuf* caller = svc_getrpccaller(transport);
  char host[NI_MAXHOST] = "";
  if (caller == nullptr || caller->buf == nullptr ||
      getnameinfo(static_cast<const struct sockaddr*>(caller->buf), caller->len, host, sizeof host, nullptr, 0,
                  NI_NUMERICHOST) != 0) {
    return std::string();
  }
  return host;
}

// The caller of a datagram as its pauses count it (PeerKey.h).
std::string CallerKey(SVCXPRT* transport) {
  const struct netbuf* caller = svc_getrpccaller(transport);
  if (caller == nullptr || caller->buf == nullptr) return std::string();
  return PeerKey(static_cast<const struct sockaddr*>(caller->buf), static_cast<socklen_t>(caller->len));
}

// Whether the procedure checks credentials: a configuration password of its
// row, or SETPASSWORD's system account.
bool ChecksCredentials(unsigned long procedure) {
  struct Row {
    unsigned long number;
    const char* password;
  };
  static const Row rows[] = {
#define VTLX_PROC(NAME, Method, password, ...) {NAME, #password},
#define VTLX_CLIENT(...)
#include "VtlxProcedures.def"
#undef VTLX_CLIENT
#undef VTLX_PROC
  };
  if (procedure == SETPASSWORD) return true;
  for (const Row& row : rows)
    if (row.number == procedure) return strncmp(row.password, "NO_PASSWORD", 11) != 0;
  return false;
}

// Every procedure of the program block has its row.
constexpr size_t kProcedureTableRows = 0
#define VTLX_PROC(...) +1
#define VTLX_CLIENT(...)
#include "VtlxProcedures.def"
#undef VTLX_CLIENT
#undef VTLX_PROC
    ;
constexpr size_t kProgramProcedures = 0
#define VTLX_PROCEDURE(...) +1
#include "vtlxremote_procs.h"
#undef VTLX_PROCEDURE
    ;
static_assert(kProcedureTableRows == kProgramProcedures, "one row of VtlxProcedures.def per procedure of vtlxremote.x");

}  // namespace

const vtdm::wire::HandlerTable& AgentHandlerTable() {
  static const vtdm::wire::HandlerTable table = [] {
    vtdm::wire::HandlerTable t;
    // Every row of the procedure table that the agent serves, by its service
    // routine; a row the agent does not serve leaves its slot empty.
#define VTLX_SLOT_SERVED(number, svc)                                                              \
  static_assert(vtdm::wire::ProcedureTypes<number>::kServed, "a served row of a client-only procedure"); \
  t.slot[number] = vtdm::wire::HandlerOf<&svc>;
#define VTLX_SLOT_CALL(number, svc) VTLX_SLOT_SERVED(number, svc)
#define VTLX_SLOT_DO(number, svc) VTLX_SLOT_SERVED(number, svc)
#define VTLX_SLOT_HOOK(number, svc) VTLX_SLOT_SERVED(number, svc)
#define VTLX_SLOT_HOOK_IN(number, svc) VTLX_SLOT_SERVED(number, svc)
#define VTLX_SLOT_NONE(number, svc) \
  static_assert(!vtdm::wire::ProcedureTypes<number>::kServed, "a procedure the agent serves without a routine");
#define VTLX_SLOT_UNSERVED(number, svc) VTLX_SLOT_NONE(number, svc)
#define VTLX_SLOT(number, svc, kind, ...) VTLX_SLOT_##kind(number, svc)
#define VTLX_PROC(NAME, Method, password, client, agent, ...) \
  VTLX_APPLY(VTLX_SLOT, NAME, VTLX_SVC_##NAME, VTLX_UNPAREN agent)
#define VTLX_CLIENT(...)
#include "VtlxProcedures.def"
#undef VTLX_CLIENT
#undef VTLX_PROC
#undef VTLX_SLOT
#undef VTLX_SLOT_UNSERVED
#undef VTLX_SLOT_NONE
#undef VTLX_SLOT_HOOK_IN
#undef VTLX_SLOT_HOOK
#undef VTLX_SLOT_DO
#undef VTLX_SLOT_CALL
#undef VTLX_SLOT_SERVED
    return t;
  }();
  return table;
}

void SetPendingDatagram(const SVCXPRT* transport, size_t length) { g_pendingDatagrams.emplace_back(transport, length); }

void ClearPendingDatagram() { g_pendingDatagrams.clear(); }

// The UDP transport decodes from its whole receive buffer; a request cut short
// would otherwise be completed by what an earlier datagram left there.
// A request whose client has closed its connection meanwhile is not served:
// nobody would read the answer. Every refusal of a request's credentials is
// one log line with the procedure and the peer's address. A UDP peer's
// request of a procedure whose credentials it had refused within the pause is
// not served; its other requests are. The stream service pauses its TCP peers
// itself, by holding their answers.
void vtlxremote_1(struct svc_req* request, SVCXPRT* transport) {
  if (!AgentConnections().RequestArrived(transport->xp_fd)) {
    Log(VTLX_INFO, "Request %lu dropped: its client has closed the connection",
        static_cast<unsigned long>(request->rq_proc));
    return;
  }
  const unsigned long procedure = static_cast<unsigned long>(request->rq_proc);
  const bool datagram = IsDatagram(transport);
  const std::string caller = datagram ? CallerKey(transport) : std::string();
  if (datagram && ChecksCredentials(procedure) && CredentialPauses().PausedCredentials(caller, vtdm::MonotonicMs())) {
    Log(VTLX_INFO, "Request %lu dropped: its client is paused after refused credentials", procedure);
    return;
  }
  vtdm::wire::ScopedMessageEnd bound(MessageEnd(transport));
  TakeRefusedCredentials();
  vtdm::wire::DispatchRequest(request, transport, AgentHandlerTable());
  // The stream service takes the word itself, after this returns.
  if (!(datagram ? TakeRefusedCredentials() : RefusedCredentialsNoted())) return;
  const vtdm::wire::Procedure* served = vtdm::wire::FindProcedure(procedure);
  Log(VTLX_INFO, "Credentials refused: %s from %s", served != nullptr ? served->name : "?",
      CallerAddress(transport).c_str());
  if (datagram) CredentialPauses().Refused(caller, procedure, vtdm::MonotonicMs());
}
