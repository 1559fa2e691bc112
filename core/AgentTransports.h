// The transports on which vtlxremote serves program 252525 version 1, and the
// settings of the properties file that shape them (read once, at start-up):
//
//   host.vtlxagent.connection.limit         open TCP connections at most (128)
//   host.vtlxagent.connection.idle.timeout  seconds a TCP connection may stay
//                                           idle: no bytes come, no request
//                                           waits, no answer leaves (300)
//   host.vtlxagent.request.memory.limit     MiB that the TCP requests being
//                                           gathered or waiting for their turn
//                                           may hold together (160: two of
//                                           the largest requests whole)
//   host.vtlxagent.reply.wait               seconds a reply may wait for its
//                                           peer to take any of it before the
//                                           connection counts as idle (5)
//   host.vtlxagent.request.floor.rate       bytes a second below which a TCP
//                                           request of more than 64 KiB that
//                                           is still coming is closed (32768)
//   host.vtlxagent.udp.reply.budget         bytes a second that one source
//                                           address may be sent over UDP
//                                           (16384)
//   host.vtlxagent.transport.udp            0: TCP only; 1: UDP and TCP (1)
//   host.vtlxagent.listen.addresses         IPv4 or IPv6 addresses, separated
//                                           by commas or blanks, on which the
//                                           agent listens (every address)
//
// A number is read from its leading digits; 0, a missing key or no digits
// give the default.
//
// UDP is served by the RPC library's datagram transport, whose replies are
// held to each source address's budget (ReplyBudget.h). TCP is served by the
// agent's own stream service (StreamService.h) on the listening sockets made
// here: a request is gathered as its bytes come, in any number of record
// fragments up to the largest request of the program, and served only once it
// is whole (AgentConnections.h keeps the connections).
#ifndef VTLX_AGENT_TRANSPORTS_H
#define VTLX_AGENT_TRANSPORTS_H

#include <cstddef>
#include <cstdint>
#include <rpc/rpc.h>
#include <string>
#include <vector>

struct TransportSettings {
  size_t connectionLimit = 128;
  unsigned idleTimeoutSec = 300;
  size_t requestMemoryMiB = 160;
  unsigned replyWaitSec = 5;
  size_t requestFloorRate = 32768;
  uint32_t udpReplyBudget = 16384;
  bool udp = true;
  std::vector<std::string> addresses;  // empty: every address
};

// The settings from the properties file. False, with the reason, when an
// entry of the address list is no address.
bool ReadTransportSettings(TransportSettings* settings, std::string* error);

// The bytes of the largest request the agent accepts on a connection: the
// largest argument of any procedure with the call's header.
size_t MaxRequestRecordBytes();

// Creates the transports (UDP first, unless switched off, then TCP; one of
// each per listening address, all of a protocol on one port): registers
// dispatch for the program on each UDP transport, whose replies go through
// UdpReplyBudget() (configured here), and the first port of each
// protocol with the portmapper. Without an address list TCP listens on every
// IPv4 address at a reserved port when one is free. On failure writes the reason to standard error (no newline) and
// answers false; the caller then ends the process.
bool CreateTransports(const TransportSettings& settings, void (*dispatch)(struct svc_req*, SVCXPRT*));

// The datagram transports created, the TCP listening sockets, and whether any
// transport was registered.
const std::vector<SVCXPRT*>& DatagramTransports();
const std::vector<int>& StreamListeners();
bool TransportsRegistered();

#endif
