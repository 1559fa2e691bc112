#include "AgentTransports.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <type_traits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AgentLog.h"
#include "AgentProperties.h"
#include "Clock.h"
#include "PeerKey.h"
#include "ReplyBudget.h"
#include "WireProcedures.h"
#include "vtlxremote.h"

namespace {

std::vector<SVCXPRT*> g_datagramTransports;
std::vector<int> g_streamListeners;
bool g_registered = false;

// An RPC call's header: six words and two authentication blocks of at most
// 400 bytes with their flavour and length.
const size_t kCallHeaderBytes = 6 * 4 + 2 * (8 + 400);

// The leading decimal digits of a setting; fallback when missing, without
// digits or 0.
unsigned long NumberSetting(const char* key, unsigned long fallback) {
  char text[32] = "";
  if (CoreGetNetAgentPropertyV2(key, text, sizeof text) != 0) return fallback;
  const unsigned long value = strtoul(text, nullptr, 10);
  return value > 0 ? value : fallback;
}

struct Address {
  std::string text;
  struct sockaddr_storage socket = {};
  socklen_t length = 0;
};

bool ParseAddress(const std::string& text, Address* address) {
  struct addrinfo hints = {};
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
  hints.ai_family = AF_UNSPEC;
  struct addrinfo* found = nullptr;
  if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  address->text = text;
  memcpy(&address->socket, found->ai_addr, found->ai_addrlen);
  address->length = found->ai_addrlen;
  freeaddrinfo(found);
  return true;
}

void SetPort(struct sockaddr_storage* socket, unsigned short port) {
  if (socket->ss_family == AF_INET6) {
    reinterpret_cast<struct sockaddr_in6*>(socket)->sin6_port = htons(port);
  } else {
    reinterpret_cast<struct sockaddr_in*>(socket)->sin_port = htons(port);
  }
}

// A socket of the type bound to the address and port (0: one of the system's
// choosing), listening when it is a stream socket (the RPC library listens
// only on sockets it binds itself); -1 with the reason on standard error.
int BoundSocket(const Address& address, int type, unsigned short port) {
  const int fd = socket(address.socket.ss_family, type | SOCK_CLOEXEC, 0);
  if (fd >= 0 && address.socket.ss_family == AF_INET6) {
    // The IPv4 addresses of the list get sockets of their own.
    const int only = 1;
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
  }
  struct sockaddr_storage at = address.socket;
  SetPort(&at, port);
  if (fd >= 0 && bind(fd, reinterpret_cast<struct sockaddr*>(&at), address.length) == 0 &&
      (type != SOCK_STREAM || listen(fd, SOMAXCONN) == 0)) {
    return fd;
  }
  fprintf(stderr, "%s: %s\n", address.text.c_str(), strerror(errno));
  if (fd >= 0) close(fd);
  return -1;
}

// A TCP socket on every IPv4 address, listening, at a reserved port when one
// is free and otherwise at one of the system's choosing, as the RPC library
// makes its own; -1 when none can be made.
int AnyAddressStreamSocket() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool bound = fd >= 0 && bindresvport(fd, nullptr) == 0;
  if (fd >= 0 && !bound) {
    struct sockaddr_in any = {};
    any.sin_family = AF_INET;
    bound = bind(fd, reinterpret_cast<struct sockaddr*>(&any), sizeof any) == 0;
  }
  if (bound && listen(fd, SOMAXCONN) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

unsigned short LocalPort(int fd) {
  struct sockaddr_storage local = {};
  socklen_t length = sizeof local;
  if (getsockname(fd, reinterpret_cast<struct sockaddr*>(&local), &length) != 0) return 0;
  return ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<struct sockaddr_in6*>(&local)->sin6_port
                                           : reinterpret_cast<struct sockaddr_in*>(&local)->sin_port);
}

// The datagram transport's own operations, and the ones that hold its
// replies to each source address's budget in their place.
using DatagramOps = std::remove_const_t<std::remove_pointer_t<decltype(SVCXPRT::xp_ops)>>;
DatagramOps g_datagramOps;
DatagramOps g_budgetedOps;

// The caller of the datagram just received, as its budget counts it.
std::string DatagramCaller(SVCXPRT* transport) {
  const struct netbuf* caller = svc_getrpccaller(transport);
  if (caller == nullptr || caller->buf == nullptr) return std::string();
  return PeerKey(static_cast<const struct sockaddr*>(caller->buf), static_cast<socklen_t>(caller->len));
}

// A request of an address whose last reply was over its budget is dropped
// before it is served until the address may be sent that much again.
bool_t BudgetedReceive(SVCXPRT* transport, struct rpc_msg* msg) {
  if (!g_datagramOps.xp_recv(transport, msg)) return FALSE;
  return UdpReplyBudget().Admits(DatagramCaller(transport), vtdm::MonotonicMs()) ? TRUE : FALSE;
}

// A reply over the budget is not sent; to the dispatcher it went, so that no
// error answer follows it. A reply that no datagram can carry is refused
// without being charged, so that the dispatcher answers the system error,
// charged at its own size.
bool_t BudgetedReply(SVCXPRT* transport, struct rpc_msg* msg) {
  const size_t bytes = xdr_sizeof(reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_replymsg)), msg);
  if (bytes > UDPMSGSIZE) {
    Log(VTLX_INFO, "A reply of %zu bytes is more than a datagram carries: the system error is answered", bytes);
    return FALSE;
  }
  const std::string caller = DatagramCaller(transport);
  bool first = false;
  if (UdpReplyBudget().Spend(caller, bytes, vtdm::MonotonicMs(), &first)) {
    return g_datagramOps.xp_reply(transport, msg);
  }
  if (first) {
    Log(VTLX_INFO, "UDP replies to %s held back: a reply of %zu bytes is over its budget of %u bytes a second",
        caller.c_str(), bytes, static_cast<unsigned>(UdpReplyBudget().Budget()));
  }
  return TRUE;
}

void HoldToBudget(SVCXPRT* transport) {
  if (g_datagramOps.xp_recv == nullptr) {
    g_datagramOps = *transport->xp_ops;
    g_budgetedOps = g_datagramOps;
    g_budgetedOps.xp_recv = BudgetedReceive;
    g_budgetedOps.xp_reply = BudgetedReply;
  }
  transport->xp_ops = &g_budgetedOps;
}

// The UDP transports, registered with the RPC library; false after the message.
bool CreateDatagrams(const std::vector<Address>& addresses, void (*dispatch)(struct svc_req*, SVCXPRT*)) {
  unsigned short port = 0;
  const size_t count = addresses.empty() ? 1 : addresses.size();
  for (size_t i = 0; i < count; ++i) {
    // Without a list: one transport on every address, as the RPC library binds it.
    const int fd = addresses.empty() ? RPC_ANYSOCK : BoundSocket(addresses[i], SOCK_DGRAM, port);
    const bool bound = addresses.empty() || fd >= 0;
    SVCXPRT* transport = bound ? svcudp_create(fd) : nullptr;
    if (transport == nullptr) {
      if (fd >= 0) close(fd);
      fprintf(stderr, "cannot create udp service.");
      return false;
    }
    if (port == 0) port = transport->xp_port;
    HoldToBudget(transport);
    // The portmapper knows one port per protocol: the first transport's.
    if (!svc_register(transport, vtlxremote, VTLXREMOTEVERS, dispatch, i == 0 ? IPPROTO_UDP : 0)) {
      fprintf(stderr, "unable to register (vtlxremote, VTLXREMOTEVERS, udp).");
      return false;
    }
    g_registered = true;
    g_datagramTransports.push_back(transport);
  }
  return true;
}

// The TCP listening sockets, the first one's port registered with the
// portmapper; the connections are the stream service's. False after the
// message.
bool CreateStreams(const std::vector<Address>& addresses) {
  unsigned short port = 0;
  const size_t count = addresses.empty() ? 1 : addresses.size();
  for (size_t i = 0; i < count; ++i) {
    const int fd = addresses.empty() ? AnyAddressStreamSocket() : BoundSocket(addresses[i], SOCK_STREAM, port);
    if (fd < 0) {
      fprintf(stderr, "cannot create tcp service.");
      return false;
    }
    g_streamListeners.push_back(fd);
    if (port != 0) continue;
    port = LocalPort(fd);
    if (port == 0 || !pmap_set(vtlxremote, VTLXREMOTEVERS, IPPROTO_TCP, port)) {
      fprintf(stderr, "unable to register (vtlxremote, VTLXREMOTEVERS, tcp).");
      return false;
    }
    g_registered = true;
  }
  return true;
}

}  // namespace

bool ReadTransportSettings(TransportSettings* settings, std::string* error) {
  const TransportSettings defaults;
  settings->connectionLimit = NumberSetting("host.vtlxagent.connection.limit", defaults.connectionLimit);
  settings->idleTimeoutSec =
      static_cast<unsigned>(NumberSetting("host.vtlxagent.connection.idle.timeout", defaults.idleTimeoutSec));
  // Bounded so that neither overflows where it is used.
  settings->requestMemoryMiB =
      std::min<unsigned long>(NumberSetting("host.vtlxagent.request.memory.limit", defaults.requestMemoryMiB), 1ul << 24);
  settings->replyWaitSec = static_cast<unsigned>(
      std::min<unsigned long>(NumberSetting("host.vtlxagent.reply.wait", defaults.replyWaitSec), 86400));
  settings->requestFloorRate = std::min<unsigned long>(
      NumberSetting("host.vtlxagent.request.floor.rate", defaults.requestFloorRate), 1ul << 30);
  settings->udpReplyBudget = static_cast<uint32_t>(
      std::min<unsigned long>(NumberSetting("host.vtlxagent.udp.reply.budget", defaults.udpReplyBudget), UINT32_MAX));
  char udp[8] = "";
  settings->udp = CoreGetNetAgentPropertyV2("host.vtlxagent.transport.udp", udp, sizeof udp) != 0 ||
                  strtol(udp, nullptr, 10) != 0;
  settings->addresses.clear();
  char list[512] = "";
  CoreGetNetAgentPropertyV2("host.vtlxagent.listen.addresses", list, sizeof list);
  const std::string text = list;
  const char* separators = ", \t\r";
  for (size_t at = text.find_first_not_of(separators); at != std::string::npos;) {
    const size_t end = text.find_first_of(separators, at);
    const std::string address = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    Address parsed;
    if (!ParseAddress(address, &parsed)) {
      *error = "host.vtlxagent.listen.addresses: not an address: " + address;
      return false;
    }
    settings->addresses.push_back(address);
    at = end == std::string::npos ? end : text.find_first_not_of(separators, end);
  }
  return true;
}

size_t MaxRequestRecordBytes() {
  size_t count = 0;
  const vtdm::wire::Procedure* all = vtdm::wire::AllProcedures(&count);
  size_t largest = 0;
  for (size_t i = 0; i < count; ++i) {
    if (all[i].served && all[i].limits.maxBytes > largest) largest = all[i].limits.maxBytes;
  }
  return largest + kCallHeaderBytes;
}

bool CreateTransports(const TransportSettings& settings, void (*dispatch)(struct svc_req*, SVCXPRT*)) {
  std::vector<Address> addresses;
  for (const std::string& text : settings.addresses) {
    Address a;
    if (ParseAddress(text, &a)) addresses.push_back(a);
  }
  UdpReplyBudget().Configure(settings.udpReplyBudget);
  if (settings.udp && !CreateDatagrams(addresses, dispatch)) return false;
  return CreateStreams(addresses);
}

const std::vector<SVCXPRT*>& DatagramTransports() { return g_datagramTransports; }

const std::vector<int>& StreamListeners() { return g_streamListeners; }

bool TransportsRegistered() { return g_registered; }
