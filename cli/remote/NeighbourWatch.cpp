#include "NeighbourWatch.h"

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

using WatchClock = std::chrono::steady_clock;

struct NeighbourTable {
  std::mutex lock;
  // Each watched address, with when its entry last failed (the epoch: not yet).
  std::unordered_map<in_addr_t, WatchClock::time_point> watched;
  // The sockets waiting for an answer of each address.
  std::unordered_multimap<in_addr_t, int> waiters;
  int socket = -1;
  int stop = -1;
  pthread_t thread{};
  std::atomic<bool> open{false};
};

NeighbourTable& Neighbours() {
  static NeighbourTable* table = new NeighbourTable();  // outlives its thread
  return *table;
}

// Notes the failed entries that one batch of rtnetlink messages announces.
void NoteFailures(const char* bytes, ssize_t length) {
  NeighbourTable& t = Neighbours();
  const WatchClock::time_point now = WatchClock::now();
  int left = static_cast<int>(length);
  for (const nlmsghdr* h = reinterpret_cast<const nlmsghdr*>(bytes); NLMSG_OK(h, left);
       h = NLMSG_NEXT(h, left)) {
    if (h->nlmsg_type != RTM_NEWNEIGH || h->nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg))) continue;
    const auto* entry = static_cast<const ndmsg*>(NLMSG_DATA(h));
    if (entry->ndm_family != AF_INET || (entry->ndm_state & NUD_FAILED) == 0) continue;
    int attributes = static_cast<int>(NLMSG_PAYLOAD(h, sizeof(ndmsg)));
    for (const rtattr* a = reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(entry) + NLMSG_ALIGN(sizeof(ndmsg)));
         RTA_OK(a, attributes); a = RTA_NEXT(a, attributes)) {
      if (a->rta_type != NDA_DST || RTA_PAYLOAD(a) != sizeof(in_addr_t)) continue;
      in_addr_t address;
      memcpy(&address, RTA_DATA(a), sizeof address);
      std::lock_guard<std::mutex> hold(t.lock);
      auto found = t.watched.find(address);
      if (found == t.watched.end()) continue;
      found->second = now;
      auto waiting = t.waiters.equal_range(address);
      for (auto w = waiting.first; w != waiting.second; ++w) shutdown(w->second, SHUT_RD);
    }
  }
}

void* NeighbourReader(void*) {
  NeighbourTable& t = Neighbours();
  alignas(nlmsghdr) char bytes[16384];
  for (;;) {
    pollfd waits[2] = {{t.socket, POLLIN, 0}, {t.stop, POLLIN, 0}};
    const int rc = poll(waits, 2, -1);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || waits[1].revents != 0) return nullptr;
    const ssize_t n = recv(t.socket, bytes, sizeof bytes, MSG_DONTWAIT);
    // ENOBUFS: changes were lost; their probes wait as they would have.
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOBUFS)) continue;
    if (n <= 0) return nullptr;
    NoteFailures(bytes, n);
  }
}

}  // namespace

void gu_CloseNeighbourWatch() {
  NeighbourTable& t = Neighbours();
  if (!t.open.exchange(false)) return;
  // One write cannot fill an eventfd's counter: it does not fail.
  const uint64_t one = 1;
  const ssize_t woke = write(t.stop, &one, sizeof one);
  (void)woke;
  pthread_join(t.thread, nullptr);
  close(t.socket);
  close(t.stop);
  t.socket = t.stop = -1;
  std::lock_guard<std::mutex> hold(t.lock);
  t.watched.clear();
  t.waiters.clear();
}

void gu_OpenNeighbourWatch(const std::vector<in_addr_t>& addresses) {
  gu_CloseNeighbourWatch();
  if (addresses.empty()) return;
  NeighbourTable& t = Neighbours();
  t.socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  t.stop = eventfd(0, EFD_CLOEXEC);
  sockaddr_nl local;
  memset(&local, 0, sizeof local);
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_NEIGH;
  // Room for a change of every entry of a /24 at once: beyond the usual
  // bound where the user may (the administrator), else up to it.
  const int room = 1 << 20;
  bool ready = t.socket >= 0 && t.stop >= 0 &&
               bind(t.socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
  if (ready && setsockopt(t.socket, SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) != 0)
    setsockopt(t.socket, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  {
    std::lock_guard<std::mutex> hold(t.lock);
    for (in_addr_t a : addresses) t.watched.emplace(a, WatchClock::time_point{});
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 128 * 1024);
  ready = ready && pthread_create(&t.thread, &attributes, NeighbourReader, nullptr) == 0;
  pthread_attr_destroy(&attributes);
  if (ready) {
    t.open = true;
    return;
  }
  if (t.socket >= 0) close(t.socket);
  if (t.stop >= 0) close(t.stop);
  t.socket = t.stop = -1;
  std::lock_guard<std::mutex> hold(t.lock);
  t.watched.clear();
}

bool gu_NeighbourFailedSince(in_addr_t address, WatchClock::time_point since) {
  NeighbourTable& t = Neighbours();
  if (!t.open) return false;
  std::lock_guard<std::mutex> hold(t.lock);
  auto found = t.watched.find(address);
  return found != t.watched.end() && found->second != WatchClock::time_point{} && found->second >= since;
}

void gu_NeighbourWaiter(in_addr_t address, int socket) {
  NeighbourTable& t = Neighbours();
  if (!t.open) return;
  std::lock_guard<std::mutex> hold(t.lock);
  if (t.watched.count(address) != 0) t.waiters.emplace(address, socket);
}

void gu_NeighbourWaiterGone(int socket) {
  NeighbourTable& t = Neighbours();
  std::lock_guard<std::mutex> hold(t.lock);
  for (auto w = t.waiters.begin(); w != t.waiters.end(); ++w) {
    if (w->second != socket) continue;
    t.waiters.erase(w);
    return;
  }
}
