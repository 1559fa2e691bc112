// The TCP connections that the agent's RPC loop serves. The stream service
// (StreamService.h) accepts them and reads their requests without blocking,
// and tells this table of them after every round; the table keeps
// their number under a limit and closes the ones that stay idle, so that no
// peer can hold the loop or run the agent out of memory by opening
// connections and sending nothing, or only a trickle.
//
// A connection is idle from the moment it was accepted or brought its last
// complete request. One that brings no complete request within the idle
// time-out is closed. When a new connection takes the number of open ones
// over the limit, the oldest connection that has not yet brought a complete
// request gives way (the new one itself when it is the only such), so a
// client that already talks to the agent keeps its connection.
//
// A connection is closed by putting a socket whose peer has gone in place of
// its descriptor: the peer sees the close at once, and the stream service
// sees the end of the stream on its next round and releases the connection
// itself, whatever it was waiting for.
#ifndef VTLX_AGENT_CONNECTIONS_H
#define VTLX_AGENT_CONNECTIONS_H

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <sys/types.h>
#include <unordered_map>

class ConnectionTable {
 public:
  ConnectionTable() = default;
  ~ConnectionTable();
  ConnectionTable(const ConnectionTable&) = delete;
  ConnectionTable& operator=(const ConnectionTable&) = delete;

  // The limit of open connections and the idle time-out in milliseconds.
  void Configure(size_t limit, uint64_t idleTimeoutMs);

  // After a round of the RPC loop, with the descriptors of the connections
  // open now: takes up the connections accepted since the last round, forgets the
  // closed ones, then closes those over the limit and the idle ones.
  void Update(const struct pollfd* polled, size_t count);
  // After a round in which no connection was accepted or closed: the table
  // already knows every descriptor, so none is looked at again; closes the
  // idle ones.
  void Tick();

  // A complete request arrived on the transport of descriptor fd. False when
  // fd is a connection whose peer has closed it or shut its sending side: the
  // request is then dropped unanswered. Otherwise true, and the connection
  // counts as active from now on. Datagram and other descriptors: true.
  bool RequestArrived(int fd);

  // Milliseconds until the first open connection reaches its time-out (0
  // when one has); -1 when no connection is open.
  int64_t NextTimeoutMs() const;

  // Open connections, not counting the ones already being closed.
  size_t Open() const;

 private:
  struct Entry {
    bool connection = false;  // false: a listening or datagram socket
    bool served = false;      // has brought a complete request
    bool closing = false;
    uint64_t lastActive = 0;  // accepted or last complete request, in ms
    ino_t inode = 0;          // tells a descriptor number used again
  };

  void OpenDeadEnd();
  Entry Describe(int fd) const;
  void Close(int fd, Entry& entry);
  void CloseOverLimit();
  void CloseIdle(uint64_t now);

  std::unordered_map<int, Entry> entries_;
  size_t limit_ = 128;
  uint64_t idleTimeoutMs_ = 300000;
  int deadEnd_ = -1;  // a socket whose peer is closed
};

// The agent's one table.
ConnectionTable& AgentConnections();

#endif
