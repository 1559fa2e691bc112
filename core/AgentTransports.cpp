#include "AgentTransports.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <rpc/rpc_com.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AgentProperties.h"
#include "WireProcedures.h"
#include "vtlxremote.h"

namespace {

std::vector<SVCXPRT*> g_datagramTransports;
bool g_registered = false;

// The buffers a connection starts with; a longer request grows the receive
// buffer up to the largest request, a longer reply leaves in several pieces.
const unsigned kConnectionSendBytes = 16 * 1024;
const unsigned kConnectionReceiveBytes = 8 * 1024;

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

SVCXPRT* NewTransport(bool udp, int fd) {
  return udp ? svcudp_create(fd) : svctcp_create(fd, kConnectionSendBytes, kConnectionReceiveBytes);
}

// The transports of one protocol, registered; false after the message.
bool CreateProtocol(bool udp, const std::vector<Address>& addresses, void (*dispatch)(struct svc_req*, SVCXPRT*)) {
  const char* name = udp ? "udp" : "tcp";
  const int protocol = udp ? IPPROTO_UDP : IPPROTO_TCP;
  unsigned short port = 0;
  const size_t count = addresses.empty() ? 1 : addresses.size();
  for (size_t i = 0; i < count; ++i) {
    // Without a list: one transport on every address, as the RPC library binds it.
    const int fd = addresses.empty() ? RPC_ANYSOCK : BoundSocket(addresses[i], udp ? SOCK_DGRAM : SOCK_STREAM, port);
    const bool bound = addresses.empty() || fd >= 0;
    SVCXPRT* transport = bound ? NewTransport(udp, fd) : nullptr;
    if (transport == nullptr) {
      if (fd >= 0) close(fd);
      fprintf(stderr, "cannot create %s service.", name);
      return false;
    }
    if (port == 0) port = transport->xp_port;
    // The portmapper knows one port per protocol: the first transport's.
    if (!svc_register(transport, vtlxremote, VTLXREMOTEVERS, dispatch, i == 0 ? protocol : 0)) {
      fprintf(stderr, "unable to register (vtlxremote, VTLXREMOTEVERS, %s).", name);
      return false;
    }
    g_registered = true;
    if (udp) g_datagramTransports.push_back(transport);
  }
  return true;
}

}  // namespace

bool ReadTransportSettings(TransportSettings* settings, std::string* error) {
  const TransportSettings defaults;
  settings->connectionLimit = NumberSetting("host.vtlxagent.connection.limit", defaults.connectionLimit);
  settings->idleTimeoutSec =
      static_cast<unsigned>(NumberSetting("host.vtlxagent.connection.idle.timeout", defaults.idleTimeoutSec));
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
  // Connections gather each request without blocking, up to the largest.
  int maxRecord = static_cast<int>(MaxRequestRecordBytes());
  rpc_control(RPC_SVC_CONNMAXREC_SET, &maxRecord);
  if (settings.udp && !CreateProtocol(true, addresses, dispatch)) return false;
  return CreateProtocol(false, addresses, dispatch);
}

const std::vector<SVCXPRT*>& DatagramTransports() { return g_datagramTransports; }

bool TransportsRegistered() { return g_registered; }
