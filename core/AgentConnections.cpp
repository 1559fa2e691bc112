#include "AgentConnections.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Clock.h"

ConnectionTable::~ConnectionTable() {
  if (deadEnd_ >= 0) close(deadEnd_);
}

void ConnectionTable::Configure(size_t limit, uint64_t idleTimeoutMs) {
  limit_ = limit;
  idleTimeoutMs_ = idleTimeoutMs;
  OpenDeadEnd();
}

// Made before the first connection comes, so that closing one never needs a
// descriptor more.
void ConnectionTable::OpenDeadEnd() {
  if (deadEnd_ >= 0) return;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  close(pair[1]);
  deadEnd_ = pair[0];
}

// A connection is an accepted stream socket; listening and datagram sockets
// are served but never counted or closed.
ConnectionTable::Entry ConnectionTable::Describe(int fd) const {
  Entry entry;
  struct stat st;
  if (fstat(fd, &st) == 0) entry.inode = st.st_ino;
  int type = 0, listening = 0;
  socklen_t length = sizeof type;
  const bool stream = getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
  length = sizeof listening;
  entry.connection = stream && getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && !listening;
  entry.lastActive = vtdm::MonotonicMs();
  return entry;
}

void ConnectionTable::Update(const struct pollfd* polled, size_t count) {
  std::unordered_map<int, Entry> now;
  now.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const int fd = polled[i].fd;
    if (fd < 0) continue;
    auto old = entries_.find(fd);
    if (old == entries_.end()) {
      now.emplace(fd, Describe(fd));
      continue;
    }
    // A number closed and given to a new connection within one round.
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_ino != old->second.inode) {
      now.emplace(fd, Describe(fd));
    } else {
      now.emplace(fd, old->second);
    }
  }
  entries_.swap(now);
  CloseOverLimit();
  CloseIdle(vtdm::MonotonicMs());
}

void ConnectionTable::Tick() { CloseIdle(vtdm::MonotonicMs()); }

void ConnectionTable::Close(int fd, Entry& entry) {
  OpenDeadEnd();
  // Without the socket the connection is at least shut: the peer sees the
  // close, and the RPC library reads the end of the stream.
  if (deadEnd_ < 0 || dup2(deadEnd_, fd) < 0) shutdown(fd, SHUT_RDWR);
  entry.closing = true;
  struct stat st;
  if (fstat(fd, &st) == 0) entry.inode = st.st_ino;
}

void ConnectionTable::CloseOverLimit() {
  size_t open = Open();
  while (open > limit_) {
    Entry* victim = nullptr;
    int victimFd = -1;
    for (auto& e : entries_) {
      Entry& c = e.second;
      if (!c.connection || c.closing) continue;
      // Never served before served; the older before the younger.
      const bool better = victim == nullptr || (!c.served && victim->served) ||
                          (c.served == victim->served && c.lastActive < victim->lastActive);
      if (better) {
        victim = &c;
        victimFd = e.first;
      }
    }
    if (victim == nullptr) return;
    Close(victimFd, *victim);
    --open;
  }
}

void ConnectionTable::CloseIdle(uint64_t now) {
  for (auto& e : entries_) {
    Entry& c = e.second;
    if (c.connection && !c.closing && now - c.lastActive >= idleTimeoutMs_) Close(e.first, c);
  }
}

bool ConnectionTable::RequestArrived(int fd) {
  auto found = entries_.find(fd);
  if (found == entries_.end()) found = entries_.emplace(fd, Describe(fd)).first;
  Entry& c = found->second;
  if (!c.connection) return true;
  struct pollfd p = {fd, POLLRDHUP, 0};
  if (c.closing || (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)) return false;
  c.served = true;
  c.lastActive = vtdm::MonotonicMs();
  return true;
}

int64_t ConnectionTable::NextTimeoutMs() const {
  const uint64_t now = vtdm::MonotonicMs();
  int64_t next = -1;
  for (const auto& e : entries_) {
    const Entry& c = e.second;
    if (!c.connection || c.closing) continue;
    const uint64_t due = c.lastActive + idleTimeoutMs_;
    const int64_t left = due > now ? static_cast<int64_t>(due - now) : 0;
    if (next < 0 || left < next) next = left;
  }
  return next;
}

size_t ConnectionTable::Open() const {
  size_t open = 0;
  for (const auto& e : entries_) open += e.second.connection && !e.second.closing;
  return open;
}

ConnectionTable& AgentConnections() {
  static ConnectionTable table;
  return table;
}
