#include "AgentConnect.h"

#include "CallDeadline.h"
#include "NeighbourWatch.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/pmap_prot.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// What is left of the limit, at least a millisecond once it has begun.
long RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<long>(left) : 0;
}

// The portmapper's GETPORT request for the program's TCP port, under the
// request ID; its length, 0 when it cannot be encoded.
u_int GetPortRequest(char* bytes, u_int size, uint32_t xid, unsigned long program, unsigned long version) {
  rpc_msg call;
  memset(&call, 0, sizeof call);
  call.rm_xid = xid;
  call.rm_direction = CALL;
  call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
  call.rm_call.cb_prog = PMAPPROG;
  call.rm_call.cb_vers = PMAPVERS;
  call.rm_call.cb_proc = PMAPPROC_GETPORT;
  call.rm_call.cb_cred = opaque_auth{AUTH_NONE, nullptr, 0};
  call.rm_call.cb_verf = opaque_auth{AUTH_NONE, nullptr, 0};
  pmap query{program, version, IPPROTO_TCP, 0};
  XDR x;
  xdrmem_create(&x, bytes, size, XDR_ENCODE);
  const u_int length = xdr_callmsg(&x, &call) && xdr_pmap(&x, &query) ? xdr_getpos(&x) : 0;
  xdr_destroy(&x);
  return length;
}

// A datagram's answer to the request of that ID: true when it is one (the
// port in *port, 0 when the portmapper refused or names none).
bool GetPortAnswer(const char* bytes, size_t length, uint32_t xid, unsigned short* port) {
  unsigned short named = 0;
  char verifier[MAX_AUTH_BYTES];
  rpc_msg reply;
  memset(&reply, 0, sizeof reply);
  reply.acpted_rply.ar_verf.oa_base = verifier;
  reply.acpted_rply.ar_results.where = reinterpret_cast<caddr_t>(&named);
  reply.acpted_rply.ar_results.proc = reinterpret_cast<xdrproc_t>(xdr_u_short);
  XDR x;
  xdrmem_create(&x, const_cast<char*>(bytes), static_cast<u_int>(length), XDR_DECODE);
  const bool decoded = xdr_replymsg(&x, &reply) != 0;
  xdr_destroy(&x);
  if (!decoded || reply.rm_xid != xid) return false;
  const bool granted = reply.rm_reply.rp_stat == MSG_ACCEPTED && reply.acpted_rply.ar_stat == SUCCESS;
  *port = granted ? named : 0;
  return true;
}

// A request ID of this process's own.
uint32_t NextRequestId() {
  static std::atomic<uint32_t> next{static_cast<uint32_t>(getpid()) * 2654435761u ^
                                    static_cast<uint32_t>(Clock::now().time_since_epoch().count())};
  return next++;
}

// The agent's TCP port as the host's portmapper names it: GETPORT over UDP,
// sent again each second until the limit; 0 when none is registered, no
// answer came in time, or the kernel found the host unreachable. The kernel
// tells the socket so (the reports of IP_RECVERR), or, when it sent no report
// and a watch of the address is open, marks its neighbour entry failed
// (NeighbourWatch.h), which wakes the wait.
unsigned short PortOf(in_addr_t address, unsigned long program, unsigned long version, Clock::time_point deadline) {
  const Clock::time_point begun = Clock::now();
  sockaddr_in mapper;
  memset(&mapper, 0, sizeof mapper);
  mapper.sin_family = AF_INET;
  mapper.sin_port = htons(PMAPPORT);
  mapper.sin_addr.s_addr = address;
  const uint32_t xid = NextRequestId();
  char request[128];
  const u_int length = GetPortRequest(request, sizeof request, xid, program, version);
  // Connected: only the portmapper's datagrams come in, and the kernel's
  // reports about the address reach the socket.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  if (fd < 0 || length == 0 || setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on) != 0 ||
      ::connect(fd, reinterpret_cast<const sockaddr*>(&mapper), sizeof mapper) != 0) {
    if (fd >= 0) close(fd);
    return 0;
  }
  gu_NeighbourWaiter(address, fd);
  unsigned short port = 0;
  Clock::time_point nextSend = begun;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline || gu_NeighbourFailedSince(address, begun)) break;
    if (now >= nextSend) {
      // A refusal or an unreachable host reported earlier fails the send.
      if (::send(fd, request, length, 0) < 0 && errno != EINTR) break;
      nextSend = now + std::chrono::seconds(1);
    }
    const long wait = std::min(RemainingMs(deadline), RemainingMs(nextSend) + 1);
    pollfd answer{fd, POLLIN, 0};
    const int rc = poll(&answer, 1, static_cast<int>(wait));
    if (rc < 0 && errno != EINTR) break;
    if (rc <= 0) continue;
    char bytes[512];
    const ssize_t got = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // The kernel's report (unreachable, refused) ends the wait, as does a
    // read of 0: the watch shut the socket (no answer is empty).
    if (got <= 0 || GetPortAnswer(bytes, static_cast<size_t>(got), xid, &port)) break;
  }
  gu_NeighbourWaiterGone(fd);
  close(fd);
  return port;
}

// A socket connected to the address within the limit; -1 otherwise.
int ConnectWithin(const sockaddr_in& to, Clock::time_point deadline) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (rc != 0 && errno == EINPROGRESS) {
    pollfd waiting{fd, POLLOUT, 0};
    do rc = poll(&waiting, 1, static_cast<int>(RemainingMs(deadline)));
    while (rc < 0 && errno == EINTR);
    int error = 0;
    socklen_t length = sizeof error;
    rc = rc == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 ? 0 : -1;
  }
  // The RPC library reads and writes the socket blocking, with its own waits.
  if (rc != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The client made by the deadline, or nullptr.
CLIENT* ClientWithin(in_addr_t address, unsigned long program, unsigned long version, Clock::time_point deadline) {
  sockaddr_in agent;
  memset(&agent, 0, sizeof agent);
  agent.sin_family = AF_INET;
  agent.sin_addr.s_addr = address;
  agent.sin_port = htons(PortOf(address, program, version, deadline));
  if (agent.sin_port == 0) return nullptr;
  int fd = ConnectWithin(agent, deadline);
  if (fd < 0) return nullptr;
  CLIENT* client = clnttcp_create(&agent, program, version, &fd, 0, 0);
  if (client == nullptr) {
    close(fd);
    return nullptr;
  }
  clnt_control(client, CLSET_FD_CLOSE, nullptr);
  const long left = RemainingMs(deadline);
  const xdrproc_t none = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
  // Its first answer within what is left, however the agent sends it.
  const CallOutcome answered =
      left == 0 ? CallOutcome{RPC_TIMEDOUT, true} : gu_CallWithin(client, NULLPROC, none, nullptr, none, nullptr, left);
  if (answered.status != RPC_SUCCESS || answered.broken) {
    clnt_destroy(client);
    return nullptr;
  }
  return client;
}

}  // namespace

CLIENT* gu_ConnectAgentWithin(in_addr_t address, unsigned long program, unsigned long version, uint32_t seconds) {
  bool bounded = false;
  const Clock::time_point deadline = gu_CallDeadline(Clock::now() + std::chrono::seconds(seconds), &bounded);
  CLIENT* client = ClientWithin(address, program, version, deadline);
  if (client == nullptr && bounded) gu_NoteCallCut();
  return client;
}
