// The agent's TCP side: it accepts the connections on the listening sockets,
// gathers each connection's requests without blocking (RecordAssembler.h),
// serves them from memory (RecordTransport.h) and sends the replies without
// blocking, all within the agent's one RPC loop.
//
// - A connection whose request is incomplete is polled for more bytes only: it
//   costs nothing until they come. A mark that would take a request past the
//   largest request of the program closes the connection.
// - Every round of the loop serves at most one request per connection, the
//   connections taken in turn, so no connection waits behind another's stream
//   of requests.
// - A reply that the peer does not take at once waits on its connection, which
//   is polled for room to write and read no further meanwhile; the others are
//   served on.
// - A request whose credentials were refused has its reply held until the
//   peer's pause ends (CredentialPauses.h); the connection is read no further
//   meanwhile.
// - The connection table (AgentConnections.h) is told of the connections
//   after every round and closes the ones over the limit or idle.
#ifndef VTLX_STREAM_SERVICE_H
#define VTLX_STREAM_SERVICE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

#include "AgentConnections.h"
#include "CredentialPauses.h"
#include "RecordAssembler.h"
#include "RecordTransport.h"

class StreamService {
 public:
  // Serves program on the listening sockets (owned from now on), requests up
  // to maxRecordBytes.
  StreamService(const std::vector<int>& listeners, const StreamProgram& program, size_t maxRecordBytes,
                ConnectionTable& table, CredentialPauseTable& pauses);
  ~StreamService();
  StreamService(const StreamService&) = delete;
  StreamService& operator=(const StreamService&) = delete;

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

 private:
  struct Connection {
    explicit Connection(size_t maxRecordBytes) : assembler(maxRecordBytes) {}
    StreamPeer peer;
    std::string address;  // the peer's address without its port
    RecordAssembler assembler;
    std::string after;    // bytes read past the record under way
    std::string outbox;   // reply bytes still to send
    size_t sent = 0;
    std::string held;     // a reply held for a pause
    uint64_t heldUntil = 0;
    bool holding = false;
    bool closed = false;
  };

  void Accept(int listener);
  void Read(Connection& c);
  void Gather(Connection& c);
  void Serve(Connection& c);
  void Flush(Connection& c);
  void Close(Connection& c);
  bool ReadyToServe(const Connection& c) const;
  bool WantsBytes(const Connection& c) const;

  std::vector<int> listeners_;
  StreamProgram program_;
  size_t maxRecordBytes_;
  ConnectionTable& table_;
  CredentialPauseTable& pauses_;
  std::vector<std::unique_ptr<Connection>> connections_;
  size_t turn_ = 0;
  uint64_t acceptAgainAt_ = 0;  // after the process ran out of descriptors
  bool joined_ = false;         // a connection was accepted or closed this round
};

#endif
