// The TCP connections that the agent's RPC loop serves. The stream service
// (StreamService.h) accepts them, reads and serves them, and tells this table
// what each one is doing; the table says which ones to close, so that no peer
// can hold the loop, lock other clients out or run the agent out of memory by
// opening connections and sending nothing, or only a trickle.
//
// A connection is idle from the moment it was accepted, last brought bytes or
// had bytes of its answer taken by its peer. One that stays idle for the idle
// time-out is closed. A connection whose request is queued or being answered,
// or whose answer is leaving, is working: it is never idle, however long its
// request waits for its turn, and never closed to make room. An answer that
// its peer has not taken for the reply wait (StreamService.h) is the peer's
// wait, not the agent's work: that connection counts as idle again.
//
// Connections are counted per peer (PeerKey.h). When a new connection takes
// the number of open ones over the limit, one that is not working gives way:
// the one idle the longest, of any peer, as long as it has been idle longer
// than a short grace (kIdleGraceMs), so that a peer cannot keep a newcomer out
// by holding connections it does not use. While every connection has just
// been active, the newcomers stay, over the limit, until one of them all has
// been idle for the grace (a newcomer that sends nothing then gives way
// itself); only when they are as many again as the limit does the peer
// holding the most connections give one up at once: of that peer's
// connections, one with no request under way before one with a request half
// come, one that never brought a request before one that did, the one idle
// the longest first. So a peer's share of the limit is kept only for
// connections that work.
#ifndef VTLX_AGENT_CONNECTIONS_H
#define VTLX_AGENT_CONNECTIONS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// How long a connection must have been idle to give way to a newcomer.
constexpr uint64_t kIdleGraceMs = 1000;

class ConnectionTable {
 public:
  ConnectionTable() = default;
  ConnectionTable(const ConnectionTable&) = delete;
  ConnectionTable& operator=(const ConnectionTable&) = delete;

  // The limit of open connections and the idle time-out in milliseconds.
  void Configure(size_t limit, uint64_t idleTimeoutMs);

  // A connection of the peer address was accepted at now (ms of the suite's
  // clock), or has been closed.
  void Opened(int fd, const std::string& peer, uint64_t now);
  void Closed(int fd);
  // Bytes came on the connection, or the answer to its request left: its
  // idle clock starts again.
  void Active(int fd, uint64_t now);
  // What the connection does now: busy (a request queued, being answered or
  // its answer leaving), gathering (a request has begun to come).
  void State(int fd, bool busy, bool gathering);
  // A request of the connection was served.
  void Served(int fd);

  // The connections to close at now: those over the limit, then the idle
  // ones; the table forgets them.
  std::vector<int> Due(uint64_t now);

  // A complete request arrived on the transport of descriptor fd. False when
  // fd is a connection whose peer has closed it or shut its sending side: the
  // request is then dropped unanswered. Datagram and other descriptors: true.
  bool RequestArrived(int fd) const;

  // Milliseconds from now until the first connection that is not busy
  // reaches its time-out (0 when one has); -1 when there is none.
  int64_t NextTimeoutMs(uint64_t now) const;

  // Open connections, in all and of one peer address.
  size_t Open() const { return entries_.size(); }
  size_t OpenOf(const std::string& peer) const;

 private:
  struct Entry {
    std::string peer;
    uint64_t lastActive = 0;
    bool busy = false;
    bool gathering = false;
    bool served = false;
  };

  bool CloseOneOverLimit(uint64_t now, std::vector<int>* due);

  std::unordered_map<int, Entry> entries_;
  size_t limit_ = 128;
  uint64_t idleTimeoutMs_ = 300000;
};

// The agent's one table.
ConnectionTable& AgentConnections();

#endif
