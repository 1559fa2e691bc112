// The agent's TCP side: it accepts the connections on the listening sockets,
// gathers each connection's requests without blocking (RecordAssembler.h),
// serves them from memory (RecordTransport.h) and sends the replies without
// blocking, all within the agent's one RPC loop.
//
// - A connection's bytes are read as they come, up to the end of the request
//   under way: a connection whose request is incomplete costs nothing until
//   they come. A mark that would take a request past the largest request of
//   the program closes the connection.
// - Turns go by peer (PeerKey.h) and by recent use: each round serves one
//   request. A peer that has used less than kLightUsageMs of the agent's
//   serving time lately (an account that halves every kUsageHalfLifeMs, and
//   starts half-way to that bound) is served first, so a peer that asks now
//   and then is served next however many peers loop; the others take their
//   turns one after another, the peer served longest ago (or never) first, so that each gets the same share of turns and
//   a peer with many connections gets no more than a peer with one. A peer's
//   connections take its turns in turn. After the turn the connections whose
//   request is under way are read again, so an upload keeps coming while the
//   others are served.
// - The requests being gathered or waiting for their turn hold at most a
//   given number of bytes together, and those of one peer at most one largest
//   request's worth; a connection whose bytes would take either past its
//   limit is closed, unless its request is a small one (64 KiB at most). A
//   request of more than that which comes slower than a floor rate (bytes a
//   second, over kFloorWindowMs) is closed, so half-sent uploads cannot hold
//   the memory that another's upload needs.
// - A reply is encoded once into its connection's reply bytes and sent from
//   there as the socket takes it. A reply that the peer does not take at once
//   waits on its connection, which is polled for room to write and read no
//   further meanwhile; the others are served on. A reply of which the peer
//   has taken nothing for the reply wait is the peer's wait: the connection
//   counts as idle again for the connection table.
// - A request whose credentials were refused has its reply held until the
//   peer's pause ends (CredentialPauses.h); the connection is read no further
//   meanwhile.
// - The connection table (AgentConnections.h) is told what every connection
//   does and says which to close: over the limit, or idle.
#ifndef VTLX_STREAM_SERVICE_H
#define VTLX_STREAM_SERVICE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <poll.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "AgentConnections.h"
#include "CredentialPauses.h"
#include "RecordAssembler.h"
#include "RecordTransport.h"
#include "ReplyBytes.h"

constexpr uint64_t kUsageHalfLifeMs = 10000;
// A peer that has used less than this lately is served before the others.
constexpr double kLightUsageMs = 20;
constexpr uint64_t kFloorWindowMs = 10000;

class StreamService {
 public:
  // Serves program on the listening sockets (owned from now on), requests up
  // to maxRecordBytes, all requests under way up to heldBytesLimit together.
  StreamService(const std::vector<int>& listeners, const StreamProgram& program, size_t maxRecordBytes,
                size_t heldBytesLimit, ConnectionTable& table, CredentialPauseTable& pauses);
  ~StreamService();
  StreamService(const StreamService&) = delete;
  StreamService& operator=(const StreamService&) = delete;

  // How long a reply may wait for its peer to take some of it before the
  // connection counts as idle, and the floor rate of a large request under
  // way (0: none).
  void Configure(uint64_t replyWaitMs, size_t floorBytesPerSecond);

  // Whether there is a listening socket to serve.
  bool Serving() const { return !listeners_.empty(); }

  // Appends the descriptors to poll with what each waits for.
  void AddPollFds(std::vector<struct pollfd>* fds);
  // After the poll, with the entries AddPollFds appended (their order kept):
  // accepts, reads, serves one request per connection in turn, writes, then
  // lets the connection table close what it must.
  void Round(const struct pollfd* fds, size_t count);
  // Milliseconds until a round is due without any event (0: at once), -1
  // when none is.
  int64_t NextWakeMs() const;

  // Open connections.
  size_t Connections() const { return connections_.size(); }
  // Bytes the requests under way hold.
  size_t HeldBytes() const { return heldBytes_; }

 private:
  struct Connection {
    explicit Connection(size_t maxRecordBytes) : assembler(maxRecordBytes) {}
    StreamPeer peer;
    std::string address;  // the peer's address without its port
    RecordAssembler assembler;
    std::string after;    // bytes read past the record under way
    ReplyBytes outbox;    // reply bytes still to send
    ReplyBytes held;      // a reply held for a pause
    uint64_t heldUntil = 0;
    bool holding = false;
    bool closed = false;
    uint64_t servedAt = 0;  // the turn it was last served in
    size_t counted = 0;     // its bytes counted in heldBytes_
    uint64_t lastProgress = 0;  // when the peer last took bytes of the reply
    uint64_t received = 0;      // bytes read on the connection
    uint64_t rateMarkAt = 0;    // the floor rate's window: its start (0: none)
    uint64_t rateMarkBytes = 0; // and the bytes read by then
  };
  // A peer's recent serving time, in milliseconds, as of at, and the turn it
  // was last served in.
  struct Usage {
    double ms = 0;
    uint64_t at = 0;
    uint64_t turn = 0;
  };

  void Accept(int listener);
  void Read(Connection& c);
  void Gather(Connection& c);
  void Serve(Connection& c);
  void Flush(Connection& c);
  void Close(Connection& c);
  void Count(Connection& c);
  void ServeTurns();
  void ReadBetweenTurns();
  void CloseDue();
  bool ReadyToServe(const Connection& c) const;
  bool WantsBytes(const Connection& c) const;
  bool Busy(const Connection& c, uint64_t now) const;
  bool Stalled(const Connection& c, uint64_t now) const;
  size_t HeldByPeer(const std::string& address) const;
  double UsageOf(const std::string& address, uint64_t now) const;
  double Decayed(const Usage& u, uint64_t now) const;
  void Charge(const std::string& address, double ms, uint64_t now);
  void CheckRates(uint64_t now);

  std::vector<int> listeners_;
  StreamProgram program_;
  size_t maxRecordBytes_;
  size_t heldBytesLimit_;
  size_t heldBytes_ = 0;
  uint64_t turns_ = 0;
  ConnectionTable& table_;
  CredentialPauseTable& pauses_;
  std::vector<std::unique_ptr<Connection>> connections_;
  size_t turn_ = 0;
  uint64_t acceptAgainAt_ = 0;  // after the process ran out of descriptors
  uint64_t replyWaitMs_ = 5000;
  size_t floorBytesPerSecond_ = 32768;
  std::unordered_map<std::string, Usage> usage_;
};

#endif
