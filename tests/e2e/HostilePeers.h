// Peers that misuse the agent's TCP port, for the tests and the benchmark of
// the agent under attack: connections that stay silent, connections that
// trickle a request a byte at a time, and raw call records sent by hand.
#ifndef VTLX_TESTS_HOSTILE_PEERS_H
#define VTLX_TESTS_HOSTILE_PEERS_H

#include <cstddef>
#include <cstdint>
#include <rpc/rpc.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace vtlx_test {

// Raises this process's soft limit of open files to at least count (never
// above the hard limit); false when the hard limit is lower. Programs started
// afterwards inherit it.
bool RaiseOpenFileLimit(rlim_t count);

// A TCP connection to the address and port (blocking connect); -1 on failure.
int ConnectTcp(unsigned short port, const char* address = "127.0.0.1");

// Sends all of text (no SIGPIPE); false when the connection refuses it.
bool SendAll(int fd, const std::string& text);

// The record mark of a fragment of length bytes.
std::string RecordMark(uint32_t length, bool last = true);

// A whole call record of program 252525 version 1 with the argument encoded
// by codec (nullptr: none), as a TCP client sends it.
std::string CallRecord(uint32_t xid, unsigned long procedure, xdrproc_t codec = nullptr, void* argument = nullptr);

// Whether the peer has closed the connection (end of stream or reset); the
// bytes the peer sent before are read and dropped. Does not wait.
bool ClosedByPeer(int fd);

// Connections that misuse the agent.
class HostilePeers {
 public:
  explicit HostilePeers(unsigned short port) : port_(port) {}
  ~HostilePeers();
  HostilePeers(const HostilePeers&) = delete;
  HostilePeers& operator=(const HostilePeers&) = delete;

  // Opens a connection that sends nothing; false when it cannot be made.
  bool OpenIdle();
  // Opens a connection that promises a 4 KiB request and sends 4 bytes of
  // it; Trickle sends it one more byte.
  bool OpenTrickling();
  void Trickle();

  // Forgets (and closes) the connections the agent has closed; how many of
  // them are still open.
  size_t StillOpen();
  size_t Opened() const { return opened_; }

 private:
  unsigned short port_;
  std::vector<int> idle_, trickling_;
  size_t opened_ = 0;
};

}  // namespace vtlx_test

#endif
