#include "AgentsAhead.h"

#include <arpa/inet.h>
#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "AgentClient.h"
#include "AgentConnect.h"
#include "CallDeadline.h"
#include "NeighbourWatch.h"
#include "PreparedReads.h"
#include "RemoteSettings.h"

namespace {

struct AheadItem {
  in_addr_t address = INADDR_NONE;
  enum State { kWaiting, kUnderWay, kMade, kTaken } state = kWaiting;
  CLIENT* client = nullptr;
  GetAdaptersResponse* adapters = nullptr;
  RpcPreparedReads* reads = nullptr;
  int32_t failure = 0;  // how its adapter tree's call broke the connection (RpcAgent::iLastFailure)
};

struct AheadTable {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<AheadItem> items;  // a deque: items keep their place while others are added
  size_t next = 0;              // the first item no thread has begun
  bool stopping = false;
  std::vector<pthread_t> threads;
};

AheadTable& Ahead() {
  static AheadTable* table = new AheadTable();  // outlives every thread it serves
  return *table;
}

// The agent's client, tree and reads, made within the bound of a host's
// connection and load. A call that broke the connection leaves no client:
// the host's connection in its turn then fails at once, rather than after
// another wait for the same agent.
void ReachAheadItem(AheadItem& item) {
  ScopedCallDeadline bound(gu_RemoteSettings().loadLimitSec);
  CLIENT* client = gu_ConnectAgentWithin(item.address, vtlxremote, VTLXREMOTEVERS, gu_RemoteSettings().connectTimeoutSec);
  GetAdaptersResponse* adapters = nullptr;
  RpcPreparedReads* reads = nullptr;
  int32_t failure = 0;
  if (client != nullptr) {
    RpcAgent_SetTimeout(client, gu_RemoteSettings().replyTimeoutSec);
    adapters = RpcAgent_FetchAdapters(&client, GetAdaptersRequest{1, 1, 1}, &failure);
    reads = gu_PrepareReads(&client, adapters);
  }
  if (client == nullptr) {
    RpcAgent_DropAdapters(adapters);
    adapters = nullptr;
    gu_DropPreparedReads(reads);
    reads = nullptr;
  }
  AheadTable& t = Ahead();
  std::lock_guard<std::mutex> hold(t.lock);
  item.client = client;
  item.adapters = adapters;
  item.reads = reads;
  item.failure = failure;
  item.state = AheadItem::kMade;
  t.changed.notify_all();
}

void* AheadWorker(void*) {
  AheadTable& t = Ahead();
  for (;;) {
    AheadItem* item = nullptr;
    {
      std::lock_guard<std::mutex> hold(t.lock);
      // An item its caller took before any thread began it is the caller's.
      while (t.next < t.items.size() && t.items[t.next].state != AheadItem::kWaiting) ++t.next;
      if (t.stopping || t.next >= t.items.size()) return nullptr;
      item = &t.items[t.next++];
      item->state = AheadItem::kUnderWay;
    }
    ReachAheadItem(*item);
  }
}

void CloseItem(AheadItem& item) {
  if (item.client != nullptr) clnt_destroy(item.client);
  RpcAgent_DropAdapters(item.adapters);
  gu_DropPreparedReads(item.reads);
  item.client = nullptr;
  item.adapters = nullptr;
  item.reads = nullptr;
}

}  // namespace

void gu_DropAgentsAhead() {
  AheadTable& t = Ahead();
  std::vector<pthread_t> threads;
  {
    std::lock_guard<std::mutex> hold(t.lock);
    t.stopping = true;
    threads.swap(t.threads);
  }
  for (pthread_t thread : threads) pthread_join(thread, nullptr);
  gu_CloseNeighbourWatch();
  {
    std::lock_guard<std::mutex> hold(t.lock);
    for (AheadItem& item : t.items)
      if (item.state == AheadItem::kMade) CloseItem(item);
    t.items.clear();
    t.next = 0;
    t.stopping = false;
    t.changed.notify_all();
  }
  RpcAgent_EndPreparedReads();
}

void gu_ReachAgentsAhead(const std::vector<std::string>& addresses, uint32_t parallel) {
  gu_DropAgentsAhead();
  std::vector<in_addr_t> parsedAll;
  for (const std::string& text : addresses) {
    in_addr parsed;
    if (inet_pton(AF_INET, text.c_str(), &parsed) == 1) parsedAll.push_back(parsed.s_addr);
  }
  // Silent addresses among them end when the kernel gives up on them.
  gu_OpenNeighbourWatch(parsedAll);
  AheadTable& t = Ahead();
  std::lock_guard<std::mutex> hold(t.lock);
  for (in_addr_t address : parsedAll) {
    AheadItem item;
    item.address = address;
    t.items.push_back(item);
  }
  const size_t wanted = std::min<size_t>(parallel == 0 ? 1 : parallel, t.items.size());
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);  // a connection and one call deep
  for (size_t i = 0; i < wanted; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &attributes, AheadWorker, nullptr) == 0) t.threads.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
  // Without any thread the addresses are reached in their turn, as they come.
  if (t.threads.empty()) t.items.clear();
}

bool gu_TakeAgentAhead(in_addr_t address, CLIENT** client, GetAdaptersResponse** adapters, RpcPreparedReads** reads,
                       int32_t* failure) {
  AheadTable& t = Ahead();
  std::unique_lock<std::mutex> hold(t.lock);
  for (AheadItem& item : t.items) {
    if (item.address != address || item.state == AheadItem::kTaken) continue;
    // An item no thread has begun yet is this caller's to reach now.
    if (item.state == AheadItem::kWaiting) {
      item.state = AheadItem::kTaken;
      return false;
    }
    t.changed.wait(hold, [&] { return item.state == AheadItem::kMade; });
    *client = item.client;
    *adapters = item.adapters;
    *reads = item.reads;
    if (failure != nullptr) *failure = item.failure;
    item.client = nullptr;
    item.adapters = nullptr;
    item.reads = nullptr;
    item.state = AheadItem::kTaken;
    return true;
  }
  return false;
}
