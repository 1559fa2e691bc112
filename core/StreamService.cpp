#include "StreamService.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <unordered_map>
#include <sys/socket.h>
#include <unistd.h>

#include "Clock.h"

namespace {

// Bytes taken from a connection in one read; a connection is read until it
// has no more, or its request is whole.
const size_t kReadBytes = 64 * 1024;

// A request this small is taken even when the requests under way hold all
// they may: the null procedure and every ordinary call stay answered while
// uploads fill the memory. The connection limit bounds what they add.
const size_t kAlwaysTakenBytes = 64 * 1024;

// Connections taken from one listening socket in one round.
const int kAcceptsPerRound = 64;

// How long the listening sockets rest after the process ran out of
// descriptors, so that a waiting connection does not wake the loop at once.
const uint64_t kAcceptRestMs = 100;

// The peer's address without its port, as the pauses know it.
std::string AddressText(const StreamPeer& peer) {
  char host[NI_MAXHOST] = "";
  if (getnameinfo(reinterpret_cast<const struct sockaddr*>(&peer.address), peer.length, host, sizeof host, nullptr, 0,
                  NI_NUMERICHOST) != 0) {
    return std::string();
  }
  return host;
}

}  // namespace

StreamService::StreamService(const std::vector<int>& listeners, const StreamProgram& program, size_t maxRecordBytes,
                             size_t heldBytesLimit, ConnectionTable& table, CredentialPauseTable& pauses)
    : listeners_(listeners),
      program_(program),
      maxRecordBytes_(maxRecordBytes),
      heldBytesLimit_(heldBytesLimit),
      table_(table),
      pauses_(pauses) {
  for (int fd : listeners_) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

StreamService::~StreamService() {
  for (auto& c : connections_) {
    if (!c->closed) {
      close(c->peer.fd);
      table_.Closed(c->peer.fd);
    }
  }
  for (int fd : listeners_) close(fd);
}

bool StreamService::ReadyToServe(const Connection& c) const {
  return !c.closed && !c.holding && c.outbox.empty() && c.assembler.Whole();
}

// A connection is read while it has nothing else under way: no request
// waiting to be served, no reply waiting to leave or held.
bool StreamService::WantsBytes(const Connection& c) const {
  return !c.closed && !c.holding && c.outbox.empty() && !c.assembler.Whole() && c.after.empty();
}

// A request waiting for its turn, or an answer not yet gone.
bool StreamService::Busy(const Connection& c) const { return c.assembler.Whole() || !c.outbox.empty() || c.holding; }

void StreamService::AddPollFds(std::vector<struct pollfd>* fds) {
  const bool accepting = vtdm::MonotonicMs() >= acceptAgainAt_;
  for (int fd : listeners_) fds->push_back({fd, static_cast<short>(accepting ? POLLIN : 0), 0});
  for (const auto& c : connections_) {
    short events = 0;
    if (WantsBytes(*c)) events |= POLLIN;
    if (!c->outbox.empty()) events |= POLLOUT;
    fds->push_back({c->peer.fd, events, 0});
  }
}

int64_t StreamService::NextWakeMs() const {
  const uint64_t now = vtdm::MonotonicMs();
  int64_t next = table_.NextTimeoutMs(now);
  auto sooner = [&next](uint64_t at, uint64_t now) {
    const int64_t left = at > now ? static_cast<int64_t>(at - now) : 0;
    if (next < 0 || left < next) next = left;
  };
  for (const auto& c : connections_) {
    if (ReadyToServe(*c)) return 0;
    if (c->holding) sooner(c->heldUntil, now);
  }
  if (now < acceptAgainAt_) sooner(acceptAgainAt_, now);
  return next;
}

void StreamService::Accept(int listener) {
  for (int i = 0; i < kAcceptsPerRound; ++i) {
    StreamPeer peer;
    peer.length = sizeof peer.address;
    const int fd = accept4(listener, reinterpret_cast<struct sockaddr*>(&peer.address), &peer.length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        acceptAgainAt_ = vtdm::MonotonicMs() + kAcceptRestMs;
      }
      return;
    }
    auto c = std::make_unique<Connection>(maxRecordBytes_);
    peer.fd = fd;
    c->peer = peer;
    c->address = AddressText(peer);
    table_.Opened(fd, c->address, vtdm::MonotonicMs());
    connections_.push_back(std::move(c));
  }
}

// Keeps heldBytes_ up to date with the bytes the connection holds.
void StreamService::Count(Connection& c) {
  const size_t now = c.closed ? 0 : c.assembler.Record().size() + c.after.size();
  heldBytes_ = heldBytes_ - c.counted + now;
  c.counted = now;
}

void StreamService::Close(Connection& c) {
  if (c.closed) return;
  close(c.peer.fd);
  table_.Closed(c.peer.fd);
  c.closed = true;
  Count(c);
  // Its bytes go now, not when the round ends.
  c.assembler = RecordAssembler(maxRecordBytes_);
  std::string().swap(c.after);
  c.outbox.clear();
  c.held.clear();
}

// Takes what was read past the last record into the next one.
void StreamService::Gather(Connection& c) {
  if (c.after.empty()) return;
  const size_t taken = c.assembler.Take(c.after.data(), c.after.size());
  c.after.erase(0, taken);
  if (c.assembler.Refused()) Close(c);
}

void StreamService::Read(Connection& c) {
  while (WantsBytes(c)) {
    char buffer[kReadBytes];
    const ssize_t n = recv(c.peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      Close(c);
      return;
    }
    table_.Active(c.peer.fd, vtdm::MonotonicMs());
    const size_t taken = c.assembler.Take(buffer, static_cast<size_t>(n));
    if (c.assembler.Refused()) {
      Close(c);
      return;
    }
    c.after.assign(buffer + taken, static_cast<size_t>(n) - taken);
    Count(c);
    if (heldBytes_ > heldBytesLimit_ && c.counted > kAlwaysTakenBytes) {
      Close(c);
      return;
    }
  }
}

void StreamService::Flush(Connection& c) {
  if (c.outbox.empty()) return;
  while (!c.outbox.empty()) {
    const ssize_t n = c.outbox.SendTo(c.peer.fd);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      Close(c);
      return;
    }
  }
  c.outbox.clear();
  table_.Active(c.peer.fd, vtdm::MonotonicMs());
}

void StreamService::Serve(Connection& c) {
  ReplyBytes reply;
  c.servedAt = ++turns_;
  table_.Served(c.peer.fd);
  TakeRefusedCredentials();
  const bool served = ServeCallRecord(c.assembler.Record(), c.peer, program_, &reply);
  const bool refused = TakeRefusedCredentials();
  c.assembler.Next();
  if (!served) {
    Close(c);
    return;
  }
  Gather(c);
  Count(c);
  if (c.closed) return;
  if (reply.empty()) {
    table_.Active(c.peer.fd, vtdm::MonotonicMs());
    return;
  }
  if (refused) {
    c.held.swap(reply);
    c.heldUntil = pauses_.Refused(c.address, vtdm::MonotonicMs());
    c.holding = true;
    return;
  }
  c.outbox.swap(reply);
  Flush(c);
}

// Between two turns: the connections with a request under way take what has
// come for them meanwhile.
void StreamService::ReadBetweenTurns() {
  std::vector<struct pollfd> fds;
  std::vector<Connection*> gathering;
  for (auto& c : connections_) {
    if (!WantsBytes(*c) || !c->assembler.Started()) continue;
    fds.push_back({c->peer.fd, POLLIN, 0});
    gathering.push_back(c.get());
  }
  if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) return;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents != 0) Read(*gathering[i]);
  }
}

// One request of each peer address: of its connections with a whole request,
// the one served longest ago.
void StreamService::ServeTurns() {
  const size_t n = connections_.size();
  std::unordered_map<std::string, size_t> chosen;  // address -> place in turns
  std::vector<Connection*> turns;
  for (size_t i = 0; i < n; ++i) {
    Connection* c = connections_[(turn_ + i) % n].get();
    if (!ReadyToServe(*c)) continue;
    auto found = chosen.emplace(c->address, turns.size());
    if (found.second) {
      turns.push_back(c);
    } else if (c->servedAt < turns[found.first->second]->servedAt) {
      turns[found.first->second] = c;
    }
  }
  for (Connection* c : turns) {
    if (!ReadyToServe(*c)) continue;
    Serve(*c);
    ReadBetweenTurns();
  }
  if (n > 0) turn_ = (turn_ + 1) % n;
}

// Tells the table what every connection does and closes what it names.
void StreamService::CloseDue() {
  std::unordered_map<int, Connection*> open;
  for (auto& c : connections_) {
    if (c->closed) continue;
    table_.State(c->peer.fd, Busy(*c), c->assembler.Started() || !c->after.empty());
    open.emplace(c->peer.fd, c.get());
  }
  for (int fd : table_.Due(vtdm::MonotonicMs())) {
    auto found = open.find(fd);
    if (found != open.end()) Close(*found->second);
  }
}

void StreamService::Round(const struct pollfd* fds, size_t count) {
  const size_t listening = std::min(listeners_.size(), count);
  for (size_t i = 0; i < listening; ++i) {
    if ((fds[i].revents & POLLIN) != 0) Accept(listeners_[i]);
  }
  // The entries after the listeners are the connections polled, in order;
  // the ones accepted just now come after them.
  const size_t polled = std::min(count - listening, connections_.size());
  for (size_t i = 0; i < polled; ++i) {
    Connection& c = *connections_[i];
    const short revents = fds[listening + i].revents;
    if ((revents & (POLLERR | POLLNVAL)) != 0) {
      Close(c);
      continue;
    }
    if ((revents & POLLOUT) != 0) Flush(c);
    if ((revents & (POLLIN | POLLHUP)) != 0) {
      if (WantsBytes(c)) {
        Read(c);
      } else if ((revents & POLLHUP) != 0 && c.outbox.empty()) {
        // Closed under a held reply or a request not yet served.
        Close(c);
      }
    }
  }

  const uint64_t now = vtdm::MonotonicMs();
  for (auto& c : connections_) {
    if (c->closed || !c->holding || now < c->heldUntil) continue;
    c->holding = false;
    c->outbox.swap(c->held);
    c->held.clear();
    Flush(*c);
  }

  ServeTurns();
  CloseDue();

  connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                    [](const std::unique_ptr<Connection>& c) { return c->closed; }),
                     connections_.end());
  if (!connections_.empty()) turn_ %= connections_.size();
}
