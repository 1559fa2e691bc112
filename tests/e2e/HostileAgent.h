// A stand-in agent that misbehaves, for the tests of the remote client and of
// PelorCli in front of a hostile agent: a TCP server of program 252525
// version 1 in this test process, made of the project's wire library and
// registered with the portmapper. It answers the null procedure as an agent
// does, and every other call as its conduct says; calls it does not misuse
// get a reply of the procedure's type whose every field is zero (GETHOSTINFO:
// the host "hostile-host" of ID 0x4B1D).
//
// The stand-in tells how each connection ended: closed by the client while
// the stand-in was still misbehaving on it, or given up by the stand-in
// itself after a long wait (its own hang guard), so a test can tell a client
// that ended its call from one that waited until the stand-in stopped.
#ifndef VTLX_TESTS_HOSTILE_AGENT_H
#define VTLX_TESTS_HOSTILE_AGENT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vtlx_test {

enum class Conduct {
  kTrickle,     // GETHOSTINFO's reply sent one byte each trickle interval
  kWrongXid,    // every call but NULL answered by replies under other xids, one each 0.2 s
  kHugeMark,    // the first call after NULL answered, then a record mark of 0x7FFFFFFF bytes, none of them sent
  kComb,        // GETADAPTERS answered by one adapter of one port with 500 functions of 500 parameters each
  kSilentTree,  // GETADAPTERS never answered
  kPlain,       // every call answered (a host without adapters)
};

class HostileAgent {
 public:
  // The conduct of every connection, unless the address it reached has one
  // of its own (ConductAt). trickleMs: the trickle's interval.
  explicit HostileAgent(Conduct conduct, int trickleMs = 2000);
  ~HostileAgent();  // unregisters, closes every connection and stops
  HostileAgent(const HostileAgent&) = delete;
  HostileAgent& operator=(const HostileAgent&) = delete;

  // Whether the stand-in listens and its port is registered.
  bool Registered() const { return registered_; }
  // The conduct of the connections that reach a local address (127.0.0.x)
  // of this machine; before the first connection only.
  void ConductAt(const std::string& address, Conduct conduct) { conducts_[address] = conduct; }

  // Connections accepted, calls of a procedure received, and connections the
  // client closed while the stand-in still misbehaved on them; to a local
  // address, or to any ("").
  size_t Connections(const std::string& address = "") const;
  size_t Calls(unsigned long procedure) const;
  size_t ClosedByClient(const std::string& address = "") const;

 private:
  struct Link {
    int fd = -1;
    std::string local;  // the address the client reached
  };
  void Accept();
  void Serve(Link link);
  void Note(std::map<std::string, size_t>& counter, const std::string& address);
  Conduct ConductOf(const std::string& address) const;

  Conduct conduct_;
  int trickleMs_;
  std::map<std::string, Conduct> conducts_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  bool registered_ = false;
  std::atomic<bool> stopping_{false};
  mutable std::mutex lock_;
  std::map<std::string, size_t> connections_, closed_;
  std::map<unsigned long, size_t> calls_;
  std::vector<int> open_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace vtlx_test

#endif
