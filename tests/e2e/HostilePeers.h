// Peers that misuse the agent's TCP port, for the tests and the benchmark of
// the agent under attack: connections that stay silent, connections that
// trickle a request a byte at a time, connections that loop a call, and raw
// call records sent by hand; each from a loopback address of its own where a
// test needs another peer.
#ifndef VTLX_TESTS_HOSTILE_PEERS_H
#define VTLX_TESTS_HOSTILE_PEERS_H

#include <cstddef>
#include <cstdint>
#include <rpc/rpc.h>
#include <atomic>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "vtlxremote.h"

namespace vtlx_test {

// Raises this process's soft limit of open files to at least count (never
// above the hard limit); false when the hard limit is lower. Programs started
// afterwards inherit it.
bool RaiseOpenFileLimit(rlim_t count);

// A TCP connection to the address and port (blocking connect), from the
// local address from when given (a loopback address 127.0.0.x stands for
// another peer); -1 on failure.
int ConnectTcp(unsigned short port, const char* address = "127.0.0.1", const char* from = nullptr);

// A client of program 252525 version 1 on the agent's TCP or UDP port of
// 127.0.0.1, from the local address from, with the RPC library's default
// buffer sizes (as the command line utility makes its client); nullptr when
// none can be made.
CLIENT* TcpClientFrom(unsigned short port, const char* from);
CLIENT* UdpClientFrom(unsigned short port, const char* from);

// Sends all of text (no SIGPIPE); false when the connection refuses it.
bool SendAll(int fd, const std::string& text);

// The record mark of a fragment of length bytes.
std::string RecordMark(uint32_t length, bool last = true);

// A whole call record of program 252525 version 1 with the argument encoded
// by codec (nullptr: none), as a TCP client sends it.
std::string CallRecord(uint32_t xid, unsigned long procedure, xdrproc_t codec = nullptr, void* argument = nullptr);

// A whole record (mark and body, as CallRecord gives it) cut anew into count
// fragments of nearly equal length, only the last one marked last, as a
// client with a small buffer sends it.
std::string Fragmented(const std::string& record, size_t count);

// The length of the whole record at the start of bytes (marks included), 0
// while it is incomplete.
size_t WholeRecordLength(const std::string& bytes);

// Reads one record from fd: the bytes as they came, marks included, into raw
// and the fragments' bytes joined into body. False when the connection ends
// first or nothing whole comes within timeoutSec (a hang guard).
bool ReadRecord(int fd, std::string* raw, std::string* body, int timeoutSec = 60);

// A SETPASSWORD request that the agent refuses: a system password that
// decrypts, for an account and a configuration password that are wrong; and
// its call record.
SecurityUpdate RefusedSetPasswordRequest();
std::string RefusedSetPasswordCall(uint32_t xid);

// Whether the peer has closed the connection (end of stream or reset); the
// bytes the peer sent before are read and dropped. Does not wait.
bool ClosedByPeer(int fd);

// Whether the null procedure is answered through client within guardSec (a
// hang guard).
bool NullCallAnswered(CLIENT* client, int guardSec = 60);

// Connections that each send a refused SETPASSWORD, and the next one as soon
// as the answer to the last one has come.
class PasswordGuessers {
 public:
  explicit PasswordGuessers(unsigned short port) : port_(port) {}
  ~PasswordGuessers();
  PasswordGuessers(const PasswordGuessers&) = delete;
  PasswordGuessers& operator=(const PasswordGuessers&) = delete;

  // Opens a guesser and sends its first guess; false when it cannot.
  bool Open();
  // Takes the answers that came (without waiting) and sends each guesser
  // that got one its next guess; false when the agent closed a guesser.
  bool Pump();
  // Answers taken so far.
  size_t Answers() const { return answers_; }

 private:
  struct Guesser {
    int fd = -1;
    std::string pending;
  };
  bool Guess(Guesser& g);

  unsigned short port_;
  std::vector<Guesser> guessers_;
  size_t answers_ = 0;
  uint32_t xid_ = 0x6600;
};

// Connections of one local address that each send a call record and send it
// again gapMs after its answer came, pumped in a thread of their own. A
// connection that the agent closes is counted as cut and, with reopen, made
// again gapMs later.
class CallLoopers {
 public:
  CallLoopers(unsigned short port, const char* from, const std::string& record, int gapMs = 0, bool reopen = false);
  ~CallLoopers();
  CallLoopers(const CallLoopers&) = delete;
  CallLoopers& operator=(const CallLoopers&) = delete;

  // Opens count connections and sends each its first call; false when one
  // cannot be made. Before Start only.
  bool Open(size_t count);
  // Pumps until Stop, ten minutes at most.
  void Start();
  void Stop();

  size_t Answers() const { return answers_; }
  size_t Cut() const { return cut_; }
  // Connections open now.
  size_t Connections() const { return open_; }

 private:
  struct Looper {
    int fd = -1;
    std::string pending;
    uint64_t sendAt = 0;  // ms; 0: waiting for an answer
  };
  void Pump();
  bool Send(Looper& l);

  unsigned short port_;
  std::string from_;
  std::string record_;
  int gapMs_;
  bool reopen_;
  std::vector<Looper> loopers_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<size_t> answers_{0}, cut_{0}, open_{0};
};

// Connections that misuse the agent, from the local address from when given.
class HostilePeers {
 public:
  explicit HostilePeers(unsigned short port, const char* from = nullptr) : port_(port), from_(from ? from : "") {}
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
  std::string from_;
  std::vector<int> idle_, trickling_;
  size_t opened_ = 0;
};

}  // namespace vtlx_test

#endif
