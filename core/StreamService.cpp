#include "StreamService.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <unordered_map>
#include <sys/socket.h>
#include <unistd.h>

#include "Clock.h"
#include "PeerKey.h"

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

// The peer as the pauses, the turns and the connection table count it.
std::string AddressText(const StreamPeer& peer) {
  return PeerKey(reinterpret_cast<const struct sockaddr*>(&peer.address), peer.length);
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

void StreamService::Configure(uint64_t replyWaitMs, size_t floorBytesPerSecond) {
  replyWaitMs_ = replyWaitMs;
  floorBytesPerSecond_ = floorBytesPerSecond;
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

// A reply of which the peer has taken nothing for the reply wait.
bool StreamService::Stalled(const Connection& c, uint64_t now) const {
  return !c.outbox.empty() && now - c.lastProgress >= replyWaitMs_;
}

// A request waiting for its turn or held for a pause, or an answer leaving.
// A request queued behind a reply waits for the peer to take that reply: the
// peer's wait as well.
bool StreamService::Busy(const Connection& c, uint64_t now) const {
  if (c.holding) return true;
  if (!c.outbox.empty()) return !Stalled(c, now);
  return c.assembler.Whole();
}

size_t StreamService::HeldByPeer(const std::string& address) const {
  size_t held = 0;
  for (const auto& c : connections_)
    if (!c->closed && c->address == address) held += c->counted;
  return held;
}

double StreamService::Decayed(const Usage& u, uint64_t now) const {
  const double age = static_cast<double>(now > u.at ? now - u.at : 0);
  return u.ms * std::exp2(-age / static_cast<double>(kUsageHalfLifeMs));
}

double StreamService::UsageOf(const std::string& address, uint64_t now) const {
  auto found = usage_.find(address);
  return found == usage_.end() ? 0 : Decayed(found->second, now);
}

void StreamService::Charge(const std::string& address, double ms, uint64_t now) {
  // A peer new to the agent starts half-way to the bound: many new peers are
  // not all served ahead of the ones served so far, and one that then asks
  // little is soon below the bound.
  const double before = usage_.count(address) != 0 ? UsageOf(address, now) : kLightUsageMs / 2;
  Usage& u = usage_[address];
  u.ms = before + ms;
  u.at = now;
  u.turn = turns_;
  // The peers that have gone and have used next to nothing lately are
  // forgotten.
  if (usage_.size() > 4096) {
    for (auto it = usage_.begin(); it != usage_.end();) {
      it = Decayed(it->second, now) < 0.01 ? usage_.erase(it) : std::next(it);
    }
  }
}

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
    if (!c->outbox.empty() && !Stalled(*c, now)) sooner(c->lastProgress + replyWaitMs_, now);
    if (c->rateMarkAt != 0) sooner(c->rateMarkAt + kFloorWindowMs, now);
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
    const uint64_t now = vtdm::MonotonicMs();
    table_.Active(c.peer.fd, now);
    c.received += static_cast<uint64_t>(n);
    const size_t taken = c.assembler.Take(buffer, static_cast<size_t>(n));
    if (c.assembler.Refused()) {
      Close(c);
      return;
    }
    c.after.assign(buffer + taken, static_cast<size_t>(n) - taken);
    Count(c);
    if (c.counted > kAlwaysTakenBytes &&
        (heldBytes_ > heldBytesLimit_ || HeldByPeer(c.address) > maxRecordBytes_)) {
      Close(c);
      return;
    }
    // A large request's rate is measured from the moment it is large.
    if (c.counted > kAlwaysTakenBytes && !c.assembler.Whole() && c.rateMarkAt == 0) {
      c.rateMarkAt = now;
      c.rateMarkBytes = c.received;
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
    // A peer that takes its reply, however slowly, is not idle.
    c.lastProgress = vtdm::MonotonicMs();
    table_.Active(c.peer.fd, c.lastProgress);
  }
  c.outbox.clear();
  table_.Active(c.peer.fd, vtdm::MonotonicMs());
}

void StreamService::Serve(Connection& c) {
  ReplyBytes reply;
  c.servedAt = ++turns_;
  c.rateMarkAt = 0;
  table_.Served(c.peer.fd);
  TakeRefusedCredentials();
  const auto started = std::chrono::steady_clock::now();
  const bool served = ServeCallRecord(c.assembler.Record(), c.peer, program_, &reply);
  const double tookMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  // Every turn costs a little, so that the order of peers whose calls cost
  // next to nothing still goes by how many they made.
  Charge(c.address, tookMs + 0.1, vtdm::MonotonicMs());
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
  c.lastProgress = vtdm::MonotonicMs();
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

// One request: of a peer that has used little lately if there is one, else
// of the peer served longest ago (a new peer first); of that peer, the
// connection with a whole
// request that was served longest ago. Alike, the connections' order from
// the round's start decides.
void StreamService::ServeTurns() {
  const size_t n = connections_.size();
  const uint64_t now = vtdm::MonotonicMs();
  Connection* next = nullptr;
  bool nextLight = false;
  uint64_t nextTurn = 0;
  for (size_t i = 0; i < n; ++i) {
    Connection* c = connections_[(turn_ + i) % n].get();
    if (!ReadyToServe(*c)) continue;
    auto found = usage_.find(c->address);
    const bool light = found != usage_.end() && Decayed(found->second, now) < kLightUsageMs;
    const uint64_t peerTurn = found == usage_.end() ? 0 : found->second.turn;
    const bool better = next == nullptr || (light && !nextLight) ||
                        (light == nextLight && (peerTurn < nextTurn || (peerTurn == nextTurn && c->servedAt < next->servedAt)));
    if (better) {
      next = c;
      nextLight = light;
      nextTurn = peerTurn;
    }
  }
  if (next != nullptr) {
    Serve(*next);
    ReadBetweenTurns();
  }
  if (n > 0) turn_ = (turn_ + 1) % n;
}

// A large request under way that came slower than the floor rate over the
// last window is closed.
void StreamService::CheckRates(uint64_t now) {
  if (floorBytesPerSecond_ == 0) return;
  for (auto& c : connections_) {
    if (c->closed || c->rateMarkAt == 0 || c->assembler.Whole()) continue;
    const uint64_t elapsed = now - c->rateMarkAt;
    if (elapsed < kFloorWindowMs) continue;
    const uint64_t came = c->received - c->rateMarkBytes;
    if (came * 1000 < static_cast<uint64_t>(floorBytesPerSecond_) * elapsed) {
      Close(*c);
      continue;
    }
    c->rateMarkAt = now;
    c->rateMarkBytes = c->received;
  }
}

// Tells the table what every connection does and closes what it names.
void StreamService::CloseDue() {
  const uint64_t now = vtdm::MonotonicMs();
  CheckRates(now);
  std::unordered_map<int, Connection*> open;
  for (auto& c : connections_) {
    if (c->closed) continue;
    table_.State(c->peer.fd, Busy(*c, now), c->assembler.Started() || !c->after.empty());
    open.emplace(c->peer.fd, c.get());
  }
  for (int fd : table_.Due(now)) {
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
    c->lastProgress = now;
    Flush(*c);
  }

  ServeTurns();
  CloseDue();

  connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                    [](const std::unique_ptr<Connection>& c) { return c->closed; }),
                     connections_.end());
  if (!connections_.empty()) turn_ %= connections_.size();
}
