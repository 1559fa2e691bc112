// The TCP connections that the agent's RPC loop serves. The stream service
// (StreamService.h) accepts them, reads and serves them, and tells this table
// what each one is doing; the table says which ones to close, so that no peer
// can hold the loop, lock other clients out or run the agent out of memory by
// opening connections and sending nothing, or only a trickle.
//
// A connection is idle from the moment it was accepted, last brought bytes or
// had the answer to its last request sent. One that stays idle for the idle
// time-out is closed. A connection whose request is queued, being answered or
// whose answer is still leaving is busy: it is never idle, however long its
// request waits for its turn, and never closed to make room.
//
// Connections are counted per peer address. When a new connection takes the
// number of open ones over the limit, the peer address holding the most
// connections gives one up: of that peer's connections that are not busy,
// one with no request under way before one with a request half come, one
// that never brought a request before one that did, the one idle the longest
// first. So each peer address keeps at least its share of
// the limit (the limit divided among the addresses that hold connections),
// and a peer that holds many connections cannot keep a new client of another
// address out.
#ifndef VTLX_AGENT_CONNECTIONS_H
#define VTLX_AGENT_CONNECTIONS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

  bool CloseOneOverLimit(std::vector<int>* due);

  std::unordered_map<int, Entry> entries_;
  size_t limit_ = 128;
  uint64_t idleTimeoutMs_ = 300000;
};

// The agent's one table.
ConnectionTable& AgentConnections();

#endif
