#include "AgentConnect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/pmap_prot.h>
#include <sys/socket.h>
#include <unistd.h>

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

timeval AsTimeval(long ms) { return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)}; }

// The agent's TCP port as the host's portmapper names it (over UDP, a try
// each second); 0 when none is registered or no answer came in time.
unsigned short PortOf(in_addr_t address, unsigned long program, unsigned long version, Clock::time_point deadline) {
  sockaddr_in mapper;
  memset(&mapper, 0, sizeof mapper);
  mapper.sin_family = AF_INET;
  mapper.sin_port = htons(PMAPPORT);
  mapper.sin_addr.s_addr = address;
  int socket = RPC_ANYSOCK;
  CLIENT* client = clntudp_create(&mapper, PMAPPROG, PMAPVERS, timeval{1, 0}, &socket);
  if (client == nullptr) return 0;
  pmap query{program, version, IPPROTO_TCP, 0};
  unsigned short port = 0;
  const long left = RemainingMs(deadline);
  const clnt_stat status =
      left == 0 ? RPC_TIMEDOUT
                : clnt_call(client, PMAPPROC_GETPORT, reinterpret_cast<xdrproc_t>(xdr_pmap),
                            reinterpret_cast<char*>(&query), reinterpret_cast<xdrproc_t>(xdr_u_short),
                            reinterpret_cast<char*>(&port), AsTimeval(left));
  clnt_destroy(client);  // closes the socket it made
  return status == RPC_SUCCESS ? port : 0;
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

}  // namespace

CLIENT* gu_ConnectAgentWithin(in_addr_t address, unsigned long program, unsigned long version, uint32_t seconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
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
  const clnt_stat answered =
      left == 0 ? RPC_TIMEDOUT : clnt_call(client, NULLPROC, none, nullptr, none, nullptr, AsTimeval(left));
  if (answered != RPC_SUCCESS) {
    clnt_destroy(client);
    return nullptr;
  }
  return client;
}
