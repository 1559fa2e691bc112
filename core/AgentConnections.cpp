#include "AgentConnections.h"

#include <poll.h>

void ConnectionTable::Configure(size_t limit, uint64_t idleTimeoutMs) {
  limit_ = limit;
  idleTimeoutMs_ = idleTimeoutMs;
}

void ConnectionTable::Opened(int fd, const std::string& peer, uint64_t now) {
  Entry entry;
  entry.peer = peer;
  entry.lastActive = now;
  entries_[fd] = entry;
}

void ConnectionTable::Closed(int fd) { entries_.erase(fd); }

void ConnectionTable::Active(int fd, uint64_t now) {
  auto found = entries_.find(fd);
  if (found != entries_.end()) found->second.lastActive = now;
}

void ConnectionTable::State(int fd, bool busy, bool gathering) {
  auto found = entries_.find(fd);
  if (found == entries_.end()) return;
  found->second.busy = busy;
  found->second.gathering = gathering;
}

void ConnectionTable::Served(int fd) {
  auto found = entries_.find(fd);
  if (found != entries_.end()) found->second.served = true;
}

size_t ConnectionTable::OpenOf(const std::string& peer) const {
  size_t open = 0;
  for (const auto& e : entries_) open += e.second.peer == peer;
  return open;
}

// Takes one connection that may give way; false when none may.
bool ConnectionTable::CloseOneOverLimit(uint64_t now, std::vector<int>* due) {
  // The longest idle of any peer, when it has been idle past the grace.
  int idlest = -1;
  uint64_t idlestSince = 0;
  bool idlestGathering = false;
  for (const auto& e : entries_) {
    const Entry& c = e.second;
    if (c.busy || now - c.lastActive <= kIdleGraceMs) continue;
    // Nothing under way before a request half come, then the longest idle.
    const bool better = idlest < 0 || (idlestGathering && !c.gathering) ||
                        (idlestGathering == c.gathering &&
                         (c.lastActive < idlestSince || (c.lastActive == idlestSince && e.first < idlest)));
    if (better) {
      idlest = e.first;
      idlestSince = c.lastActive;
      idlestGathering = c.gathering;
    }
  }
  if (idlest >= 0) {
    due->push_back(idlest);
    entries_.erase(idlest);
    return true;
  }
  // Every connection was active within the grace: the newcomers may stay over
  // the limit until one has been idle for it, unless they are as many again
  // as the limit.
  if (entries_.size() <= 2 * limit_) return false;
  std::unordered_map<std::string, size_t> held;
  for (const auto& e : entries_) ++held[e.second.peer];
  const std::string* peer = nullptr;
  int victim = -1;
  const Entry* chosen = nullptr;
  for (const auto& e : entries_) {
    const Entry& c = e.second;
    if (c.busy) continue;
    const size_t count = held[c.peer];
    bool better = chosen == nullptr || count > held[*peer];
    if (!better && count == held[*peer]) {
      // Nothing under way before a request half come, never served before
      // served, the longest idle first.
      if (c.gathering != chosen->gathering) {
        better = !c.gathering;
      } else if (c.served != chosen->served) {
        better = !c.served;
      } else {
        better = c.lastActive < chosen->lastActive;
      }
    }
    if (better) {
      chosen = &c;
      peer = &c.peer;
      victim = e.first;
    }
  }
  if (chosen == nullptr) return false;
  due->push_back(victim);
  entries_.erase(victim);
  return true;
}

std::vector<int> ConnectionTable::Due(uint64_t now) {
  std::vector<int> due;
  while (entries_.size() > limit_ && CloseOneOverLimit(now, &due)) {
  }
  for (auto e = entries_.begin(); e != entries_.end();) {
    const Entry& c = e->second;
    if (!c.busy && now - c.lastActive >= idleTimeoutMs_) {
      due.push_back(e->first);
      e = entries_.erase(e);
    } else {
      ++e;
    }
  }
  return due;
}

bool ConnectionTable::RequestArrived(int fd) const {
  if (entries_.find(fd) == entries_.end()) return true;
  struct pollfd p = {fd, POLLRDHUP, 0};
  return !(poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0);
}

int64_t ConnectionTable::NextTimeoutMs(uint64_t now) const {
  int64_t next = -1;
  const bool over = entries_.size() > limit_;
  for (const auto& e : entries_) {
    const Entry& c = e.second;
    if (c.busy) continue;
    // Over the limit, the moment the first one has been idle past the grace.
    const uint64_t due = c.lastActive + (over ? kIdleGraceMs + 1 : idleTimeoutMs_);
    const int64_t left = due > now ? static_cast<int64_t>(due - now) : 0;
    if (next < 0 || left < next) next = left;
  }
  return next;
}

ConnectionTable& AgentConnections() {
  static ConnectionTable table;
  return table;
}
