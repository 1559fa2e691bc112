#include "AgentClient.h"

#include "AgentConnect.h"
#include "AgentsAhead.h"
#include "CallDeadline.h"
#include "PreparedReads.h"
#include "RemoteSettings.h"
#include "WireLimits.h"
#include "WireProcedures.h"

#include <arpa/inet.h>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <type_traits>
#include <utility>
#include <vector>

RpcAgent* g_pAgentList = nullptr;
RpcAgent* g_pAgentListTail = nullptr;

namespace {

// Guards the list and the choice of IDs: hosts may be connected from several
// threads. An entry found stays valid while its own host uses it, since only
// that host removes it.
std::recursive_mutex& AgentListLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex();
  return *lock;
}

// The last agent ID handed out in this process, to an entry or to a failed
// attempt, and the attempts between their choice of an ID and their entry
// (both under the list's lock).
int32_t gAgentClientLastId = 0;
int32_t gAgentAttemptsUnderway = 0;

// The lowest ID no entry holds; 0 when every ID is held.
int32_t LowestFreeAgentId() {
  for (int32_t id = 1; id <= RPC_AGENT_MAX_ID; ++id)
    if (RpcAgent_Find(id) == nullptr) return id;
  return 0;
}

// A new attempt's ID, taken under the list's lock before it connects. The
// first entry of an empty list (no entry, no other attempt underway) takes
// the requested ID, 1 when none above 0 is requested. Any other takes the one
// after the last handed out (and after the tail's), so that while the list
// lives an ID does not come back for another agent: a host record or a kept
// reply that still names a removed agent reaches no other one. Past the
// bound the lowest ID no entry holds is taken, so a long session still
// connects; 0 when every ID is held.
int32_t NextAgentId(int32_t requested) {
  int32_t id = gAgentClientLastId + 1;
  if (g_pAgentList == nullptr && gAgentAttemptsUnderway == 0) id = requested > 0 ? requested : 1;
  if (g_pAgentListTail != nullptr && g_pAgentListTail->iAgentId >= id) id = g_pAgentListTail->iAgentId + 1;
  if (id > RPC_AGENT_MAX_ID) id = LowestFreeAgentId();
  if (id != 0) gAgentClientLastId = id;
  return id;
}

void Unlink(RpcAgent* entry) {
  (entry->pPrev != nullptr ? entry->pPrev->pNext : g_pAgentList) = entry->pNext;
  (entry->pNext != nullptr ? entry->pNext->pPrev : g_pAgentListTail) = entry->pPrev;
  entry->pNext = entry->pPrev = nullptr;
}

// The reply prepared for the entry's call (PreparedReads.h), if any.
bool Prepared(const RpcAgent* entry, const vtdm::wire::Procedure& p, const void* argument, void** reply) {
  std::lock_guard<std::recursive_mutex> hold(AgentListLock());
  return entry->pPrepared != nullptr && gu_PreparedReply(entry->pPrepared, p, argument, reply);
}

// The result codec of a call, run through the wire library's bounded
// decoding: a reply larger than the client takes (RemoteSettings.h), or
// nested deeper than the wire allows, fails to decode as soon as it passes
// the bound, so what it allocates stays within it.
struct BoundedResult {
  xdrproc_t codec;
  void* record;
};

bool_t DecodeBoundedResult(XDR* xdrs, void* bounded) {
  const auto* r = static_cast<const BoundedResult*>(bounded);
  const vtdm::wire::DecodeLimits limits{gu_RemoteSettings().replyLimitBytes, vtdm::wire::kMaxChainDepth};
  return vtdm::wire::DecodeBounded(xdrs, r->codec, r->record, limits) ? TRUE : FALSE;
}

// One call through the procedure table's codecs within `seconds` in all
// (CallDeadline.h), its reply decoded within the client's bounds; *reply as
// the result codec left it.
CallOutcome BoundedCall(CLIENT* client, const vtdm::wire::Procedure& p, const void* argument, void** reply,
                        uint32_t seconds) {
  BoundedResult result{p.resultCodec, reply};
  return gu_CallWithin(client, p.number, p.argCodec, argument,
                       reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(DecodeBoundedResult)), &result,
                       static_cast<long>(seconds) * 1000);
}

// How a call that broke its connection failed, as the entry remembers it.
int32_t FailureOf(const CallOutcome& outcome) { return outcome.status == RPC_CANTDECODERES ? -27 : -26; }

// The entry's connection, made afresh when its last one broke: false when
// none can be made (an entry of no address makes none).
bool Reopened(RpcAgent* entry) {
  if (entry->pClient != nullptr) return true;
  if (entry->hostAddress == INADDR_NONE) return false;
  entry->pClient =
      gu_ConnectAgentWithin(entry->hostAddress, vtlxremote, VTLXREMOTEVERS, gu_RemoteSettings().connectTimeoutSec);
  if (entry->pClient == nullptr) return false;
  RpcAgent_SetTimeout(entry->pClient, gu_RemoteSettings().replyTimeoutSec);
  return true;
}

// One call of a procedure on the entry's client, through the procedure
// table's codecs (not the generated stubs, whose reply lives in a static and
// whose wait is fixed): the decoded reply, which the caller releases, or
// nullptr when none came, it did not decode (what was decoded is released) or
// it breaks the wire rules. A time-out other than 0 governs this call only;
// either bounds the call's whole time. A call that breaks the connection
// (no whole reply in time, a reply that does not decode) closes it, and the
// entry's next call opens a new one; the entry remembers how it failed.
template <class R>
R* Call(RpcAgent* entry, unsigned long procedure, const void* argument, uint32_t timeoutSec = 0) {
  const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(procedure);
  if (entry == nullptr || p == nullptr) return nullptr;
  entry->iLastFailure = 0;
  R* reply = nullptr;  // the result codec decodes an optional record
  const uint32_t usual = gu_RemoteSettings().replyTimeoutSec;
  clnt_stat status = RPC_SUCCESS;
  if (!Prepared(entry, *p, argument, reinterpret_cast<void**>(&reply))) {
    if (!Reopened(entry)) {
      entry->iLastFailure = -26;
      return nullptr;
    }
    if (timeoutSec != 0) RpcAgent_SetTimeout(entry->pClient, timeoutSec);
    const CallOutcome outcome =
        BoundedCall(entry->pClient, *p, argument, reinterpret_cast<void**>(&reply), timeoutSec != 0 ? timeoutSec : usual);
    status = outcome.status;
    if (outcome.broken) {
      clnt_destroy(entry->pClient);
      entry->pClient = nullptr;
      entry->iLastFailure = FailureOf(outcome);
    } else if (timeoutSec != 0) {
      RpcAgent_SetTimeout(entry->pClient, usual);
    }
  }
  if (status != RPC_SUCCESS || reply == nullptr || !RpcAgent_ReplyPasses(*reply)) {
    xdr_free(p->resultCodec, reinterpret_cast<char*>(&reply));
    return nullptr;
  }
  return reply;
}

// Releases a reply (its lists and the record) and empties its pointer.
template <class R>
void Drop(unsigned long procedure, R*& reply) {
  const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(procedure);
  if (p != nullptr && reply != nullptr) xdr_free(p->resultCodec, reinterpret_cast<char*>(&reply));
  reply = nullptr;
}

// What a row's options change in its form: the status for an unknown agent,
// the reply time-out (0: the usual), whether the caller's record is required,
// whether a list of states answers its first state's status, what a kept
// reply must hold, what an empty list answers.
struct FormOptions {
  int32_t unknown = -22;
  int32_t emptyStatus = 0;
  uint32_t timeoutSec = 0;
  bool fills = false;
  bool firstStatus = false;
  bool (*holds)(const void* reply) = nullptr;
};

// A call's argument: the request's copy, none for a procedure without one.
template <class A>
const void* Argument(const A& copy) {
  if constexpr (std::is_same_v<A, std::nullptr_t>)
    return nullptr;
  else
    return &copy;
}

// Ready when the count is given, which is then zeroed.
auto Zeroed(int32_t* count) {
  return [count] {
    if (count == nullptr) return false;
    *count = 0;
    return true;
  };
}

// The frame of a call whose reply is read and released: `unknown` without an
// entry; `missing` when ready, asked first, finds the caller's records lacking
// (it readies them otherwise); -26 without a reply; else what read answers of
// the reply. A time-out other than 0 governs this call only.
template <class Reply, class A, class Ready, class Read>
int32_t Released(int32_t agentId, unsigned long procedure, A request, Ready ready, Read read, int32_t unknown = -22,
                 int32_t missing = -25, uint32_t timeoutSec = 0) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return unknown;
  if (!ready()) return missing;
  Reply* reply = Call<Reply>(entry, procedure, Argument(request), timeoutSec);
  if (reply == nullptr) return -26;
  const int32_t status = read(*reply);
  Drop(procedure, reply);
  return status;
}

// The set and get forms: the reply's Status (set form) or the whole reply
// (get form) into the caller's record, the reply released; -22 without an
// entry, -25 when `required` points to no record, -26 without a reply.
template <class R, class A, class Out>
int32_t Ask(int32_t agentId, unsigned long procedure, const A& request, Out* out, uint32_t timeoutSec = 0,
            Out* const* required = nullptr) {
  return Released<R>(
      agentId, procedure, request, [&] { return required == nullptr || *required != nullptr; },
      [&](const R& r) {
        if (out != nullptr) *out = r;
        if constexpr (std::is_same_v<R, Status>)
          return r.iStatus;
        else
          return r.status.iStatus;
      },
      -22, -25, timeoutSec);
}

template <class Node>
int32_t Length(const Node* head) {
  int32_t n = 0;
  for (; head != nullptr; head = head->next) ++n;
  return n;
}

// A secret of the request blanked when the call returns.
class ScrubOnReturn {
 public:
  ScrubOnReturn(void* field, size_t size) : field_(field), size_(size) {}
  ~ScrubOnReturn() { explicit_bzero(field_, size_); }
  ScrubOnReturn(const ScrubOnReturn&) = delete;
  ScrubOnReturn& operator=(const ScrubOnReturn&) = delete;

 private:
  void* field_;
  size_t size_;
};

// Keep form: the entry's earlier reply of the procedure released, the new one
// kept and copied into the caller's record, whose pointers lead into it.
template <class R, class A>
int32_t KeepForm(int32_t agentId, R* RpcAgent::*slot, unsigned long procedure, const A& request, R* out,
                 const FormOptions& o) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return o.unknown;
  Drop(procedure, entry->*slot);
  A copy = request;
  entry->*slot = Call<R>(entry, procedure, Argument(copy));
  if (entry->*slot == nullptr) return -26;
  if (out != nullptr) *out = *(entry->*slot);
  if (o.holds != nullptr && !o.holds(entry->*slot)) {
    Drop(procedure, entry->*slot);
    return -801;
  }
  return o.holds != nullptr ? 0 : (entry->*slot)->status.iStatus;
}

// Counting form: KEEP whose count is the length of the reply's list, kept
// whatever its status; an empty list is -801 and keeps nothing.
template <class Reply, class Node, class A>
int32_t CountedForm(int32_t agentId, Reply* RpcAgent::*slot, unsigned long procedure, Node* Reply::*list,
                    int32_t* count, Reply* out, const A& request, const FormOptions& o) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return o.unknown;
  if (count == nullptr || (o.fills && out == nullptr)) return -25;
  Drop(procedure, entry->*slot);
  *count = 0;
  A copy = request;
  Reply* reply = Call<Reply>(entry, procedure, Argument(copy), o.timeoutSec);
  if (reply == nullptr) return -26;
  if (out != nullptr) *out = *reply;
  if (reply->*list == nullptr) {
    Drop(procedure, reply);
    if (out != nullptr) out->*list = nullptr;
    return -801;
  }
  entry->*slot = reply;
  *count = Length(reply->*list);
  return reply->status.iStatus;
}

// List form: the caller's record cleared, a reply kept only when its list
// has elements and its status is 0; the count is the list's length, an
// empty list answers the row's empty status.
template <class Reply, class Node, class A>
int32_t ListForm(int32_t agentId, Reply* RpcAgent::*slot, unsigned long procedure, Node* Reply::*list,
                 int32_t* count, Reply* out, const A& request, const FormOptions& o) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -22;
  if (count == nullptr) return -25;
  *count = 0;
  if (out != nullptr) memset(out, 0, sizeof *out);
  Drop(procedure, entry->*slot);
  A copy = request;
  Reply* reply = Call<Reply>(entry, procedure, &copy);
  if (reply == nullptr) return -26;
  if (out != nullptr) *out = *reply;
  const int32_t status = reply->status.iStatus;
  if (reply->*list == nullptr || status != 0) {
    Drop(procedure, reply);
    if (out != nullptr) out->*list = nullptr;
    return status != 0 ? status : o.emptyStatus;
  }
  entry->*slot = reply;
  *count = Length(reply->*list);
  return 0;
}

// States form: a list of link states kept whatever it lists, iReserved and
// the states copied into the caller's record; no state -143, else the count
// is the list's length and the status 0 (or the first state's).
template <class A>
int32_t StatesForm(int32_t agentId, GetLinkStateResponse* RpcAgent::*slot, unsigned long procedure, int32_t* count,
                   GetLinkStateResponse* out, const A& request, const FormOptions& o) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return o.unknown;
  if (count == nullptr) return -25;
  *count = 0;
  Drop(procedure, entry->*slot);
  A copy = request;
  entry->*slot = Call<GetLinkStateResponse>(entry, procedure, &copy);
  const GetLinkStateResponse* reply = entry->*slot;
  if (reply == nullptr) return -26;
  if (out != nullptr) {
    out->iReserved = reply->iReserved;
    out->states = reply->states;
  }
  if (reply->states == nullptr) return -143;
  *count = Length(reply->states);
  return o.firstStatus ? reply->states->status.iStatus : 0;
}

}  // namespace

void RpcAgent_SetTimeout(CLIENT* client, uint32_t seconds) {
  if (client == nullptr) return;
  timeval tv{static_cast<time_t>(seconds), 0};
  clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&tv));
}

RpcAgent* RpcAgent_Find(int32_t agentId) {
  std::lock_guard<std::recursive_mutex> hold(AgentListLock());
  for (RpcAgent* e = g_pAgentList; e != nullptr; e = e->pNext)
    if (e->iAgentId == agentId) return e;
  return nullptr;
}

int32_t RpcAgent_Count() {
  std::lock_guard<std::recursive_mutex> hold(AgentListLock());
  int32_t n = 0;
  for (RpcAgent* e = g_pAgentList; e != nullptr; e = e->pNext) ++n;
  return n;
}

int32_t RpcAgent_Connect(const char* address, int32_t* agentId) {
  int32_t id = 0;
  {
    std::lock_guard<std::recursive_mutex> hold(AgentListLock());
    id = NextAgentId(agentId != nullptr ? *agentId : 0);
    if (id != 0) ++gAgentAttemptsUnderway;
  }
  if (id == 0) return 1;
  auto* entry = static_cast<RpcAgent*>(calloc(1, sizeof(RpcAgent)));
  if (entry == nullptr) {
    std::lock_guard<std::recursive_mutex> hold(AgentListLock());
    --gAgentAttemptsUnderway;
    return 1;
  }
  // The host's portmapper names the agent's port; a host or an agent that
  // does not answer within the connect time-out gives no connection. An
  // agent reached ahead of its turn has its client (or its silence) ready.
  const in_addr_t host = address != nullptr ? inet_addr(address) : INADDR_NONE;
  int32_t failedAhead = 0;
  if (host != INADDR_NONE &&
      !gu_TakeAgentAhead(host, &entry->pClient, &entry->pAheadAdapters, &entry->pPrepared, &failedAhead))
    entry->pClient = gu_ConnectAgentWithin(host, vtlxremote, VTLXREMOTEVERS, gu_RemoteSettings().connectTimeoutSec);
  entry->hostAddress = host;
  std::lock_guard<std::recursive_mutex> hold(AgentListLock());
  --gAgentAttemptsUnderway;
  // Past the bound, another connect may have taken the same free ID meanwhile.
  if (entry->pClient != nullptr && RpcAgent_Find(id) != nullptr) id = LowestFreeAgentId();
  if (entry->pClient == nullptr || id == 0) {
    // A failed attempt keeps nothing: no entry, no descriptor.
    const bool noClient = entry->pClient == nullptr;
    if (entry->pClient != nullptr) clnt_destroy(entry->pClient);
    Drop(GETADAPTERS, entry->pAheadAdapters);
    gu_DropPreparedReads(entry->pPrepared);
    free(entry);
    if (!noClient) return 1;
    if (agentId != nullptr) *agentId = -1;
    return failedAhead == -27 ? -27 : -22;
  }
  entry->iAgentId = id;
  RpcAgent_SetTimeout(entry->pClient, gu_RemoteSettings().replyTimeoutSec);
  entry->pPrev = g_pAgentListTail;
  (g_pAgentListTail != nullptr ? g_pAgentListTail->pNext : g_pAgentList) = entry;
  g_pAgentListTail = entry;
  if (agentId != nullptr) *agentId = id;
  return 0;
}

GetAdaptersResponse* RpcAgent_FetchAdapters(CLIENT** client, GetAdaptersRequest request, int32_t* failure) {
  if (failure != nullptr) *failure = 0;
  if (client == nullptr) return nullptr;
  RpcAgent caller;
  memset(&caller, 0, sizeof caller);
  caller.pClient = *client;
  caller.hostAddress = INADDR_NONE;
  GetAdaptersResponse* reply = Call<GetAdaptersResponse>(&caller, GETADAPTERS, &request);
  *client = caller.pClient;
  if (failure != nullptr) *failure = caller.iLastFailure;
  return reply;
}

void RpcAgent_DropAdapters(GetAdaptersResponse* reply) { Drop(GETADAPTERS, reply); }

clnt_stat RpcAgent_CallClient(CLIENT** client, unsigned long procedure, const void* request, void** reply) {
  const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(procedure);
  if (client == nullptr || *client == nullptr || p == nullptr || reply == nullptr) return RPC_FAILED;
  *reply = nullptr;
  const CallOutcome outcome = BoundedCall(*client, *p, request, reply, gu_RemoteSettings().replyTimeoutSec);
  if (outcome.broken) {
    clnt_destroy(*client);
    *client = nullptr;
  }
  if (outcome.status == RPC_SUCCESS && *reply != nullptr) return RPC_SUCCESS;
  xdr_free(p->resultCodec, reinterpret_cast<char*>(reply));
  *reply = nullptr;
  return outcome.status == RPC_SUCCESS ? RPC_CANTDECODERES : outcome.status;
}

int32_t RpcAgent_LastFailure(int32_t agentId) {
  const RpcAgent* entry = RpcAgent_Find(agentId);
  return entry != nullptr ? entry->iLastFailure : -22;
}

void RpcAgent_EndPreparedReads() {
  std::lock_guard<std::recursive_mutex> hold(AgentListLock());
  for (RpcAgent* e = g_pAgentList; e != nullptr; e = e->pNext) {
    gu_DropPreparedReads(e->pPrepared);
    e->pPrepared = nullptr;
  }
}

void RpcAgent_ClearCacheSlots(RpcAgent* entry) {
  if (entry == nullptr) return;
#define RPC_AGENT_KEPT(number, slot) entry->slot = nullptr;
#include "ClientRowsKept.h"
#undef RPC_AGENT_KEPT
}

void RpcAgent_ReleaseCaches(int32_t agentId) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return;
#define RPC_AGENT_KEPT(number, slot) Drop(number, entry->slot);
#include "ClientRowsKept.h"
#undef RPC_AGENT_KEPT
  RpcAgent_ReleaseDiscoveryPortals(agentId);
  RpcAgent_ClearCacheSlots(entry);
}

void RpcAgent_Remove(int32_t agentId) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return;
  RpcAgent_ReleaseCaches(agentId);
  Drop(GETADAPTERS, entry->pAheadAdapters);
  if (entry->pClient != nullptr) clnt_destroy(entry->pClient);
  std::lock_guard<std::recursive_mutex> hold(AgentListLock());
  gu_DropPreparedReads(entry->pPrepared);
  Unlink(entry);
  free(entry);
}

int32_t RpcAgent_GetHostInfo(int32_t agentId, RpcStatusBlock* block, HostInfo* info) {
  return Released<GetHostInfoResponse>(
      agentId, GETHOSTINFO, nullptr, [&] { return block != nullptr && info != nullptr; },
      [&](const GetHostInfoResponse& r) {
        *block = RpcStatusBlock{r.bNIC, r.bFCoE, r.bISCSI, r.status};
        *info = r.hostInfo;
        return r.status.iStatus;
      },
      -23);
}

int32_t RpcAgent_GetSystemInfo(int32_t agentId, RpcStatusBlock* block, GetSystemInfoResponse* info) {
  return Released<GetSystemInfoResponse>(
      agentId, GETSYSTEMINFO, nullptr, [&] { return block != nullptr && info != nullptr; },
      [&](const GetSystemInfoResponse& r) {
        block->status = r.status;
        *info = r;
        return r.status.iStatus;
      },
      -23);
}

int32_t RpcAgent_GetAdapterList(int32_t agentId, int32_t* count, GetAdaptersRequest request) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  if (count == nullptr) return -25;
  Drop(GETADAPTERS, entry->pAdapters);
  *count = 0;
  // The tree fetched ahead answers the first request of every kind only.
  GetAdaptersResponse* kept = nullptr;
  if (request.bNIC == 1 && request.bFCoE == 1 && request.bISCSI == 1) std::swap(kept, entry->pAheadAdapters);
  Drop(GETADAPTERS, entry->pAheadAdapters);
  if (kept == nullptr) kept = Call<GetAdaptersResponse>(entry, GETADAPTERS, &request);
  if (kept == nullptr) return -21;
  const int32_t status = kept->status.iStatus;
  for (AdapterEntry* a = kept->adapters; a != nullptr; a = a->next) ++*count;
  if (status == 0 && *count > 0) {
    entry->pAdapters = kept;
    return 0;
  }
  Drop(GETADAPTERS, kept);
  return status != 0 ? status : -24;
}

int32_t RpcAgent_GetAdapters(int32_t agentId, int32_t bNIC, int32_t bFCoE, int32_t bISCSI,
                             GetAdaptersResponse* response) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  GetAdaptersRequest request{bNIC, bFCoE, bISCSI};
  GetAdaptersResponse* reply = Call<GetAdaptersResponse>(entry, GETADAPTERS, &request);
  if (reply == nullptr) return -21;
  const int32_t status = reply->status.iStatus;
  if (response != nullptr) {
    *response = *reply;
    response->adapters = nullptr;  // released with the reply
  }
  Drop(GETADAPTERS, reply);
  return status;
}

namespace {

// The functions of a tree in its order.
std::vector<Function*> FunctionsOfTree(GetAdaptersResponse* tree) {
  std::vector<Function*> out;
  for (AdapterEntry* a = tree->adapters; a != nullptr; a = a->next)
    for (PortInfo* p = a->portInfo; p != nullptr; p = p->next)
      for (Function* f = p->functions; f != nullptr; f = f->next) out.push_back(f);
  return out;
}

// Moves the storage devices of the kept tree's functions to the new tree's
// functions of the same IDs; false (and nothing moved) unless both trees
// hold the same functions in the same order and the new one has none.
bool CarryStorageDevices(GetAdaptersResponse* kept, GetAdaptersResponse* fresh) {
  const std::vector<Function*> from = FunctionsOfTree(kept), to = FunctionsOfTree(fresh);
  if (from.size() != to.size()) return false;
  for (size_t i = 0; i < from.size(); ++i)
    if (from[i]->iUniqueId != to[i]->iUniqueId || to[i]->fcoeFunctions != nullptr ||
        to[i]->iscsiFunctions != nullptr)
      return false;
  for (size_t i = 0; i < from.size(); ++i) {
    std::swap(to[i]->fcoeFunctions, from[i]->fcoeFunctions);
    std::swap(to[i]->iscsiFunctions, from[i]->iscsiFunctions);
  }
  return true;
}

}  // namespace

int32_t RpcAgent_RenewNicTree(int32_t agentId, int32_t* count) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  if (count == nullptr) return -25;
  if (entry->pAdapters == nullptr) return -24;
  GetAdaptersRequest nics{1, 0, 0};
  GetAdaptersResponse* fresh = Call<GetAdaptersResponse>(entry, GETADAPTERS, &nics);
  if (fresh == nullptr) return -21;
  int32_t status = fresh->status.iStatus;
  if (status == 0 && fresh->adapters == nullptr) status = -24;
  if (status == 0 && !CarryStorageDevices(entry->pAdapters, fresh)) status = -26;
  if (status != 0) {
    Drop(GETADAPTERS, fresh);
    return status;
  }
  Drop(GETADAPTERS, entry->pAdapters);
  entry->pAdapters = fresh;
  *count = 0;
  for (AdapterEntry* a = fresh->adapters; a != nullptr; a = a->next) ++*count;
  return 0;
}

int32_t RpcAgent_Refresh(int32_t agentId, RefreshRequest request) {
  return Ask<Status>(agentId, REFRESH, request, static_cast<Status*>(nullptr));
}

int32_t RpcAgent_GetDMIData(int32_t agentId, int32_t portHandle, RpcDmiPages* pages) {
  return Released<RawDMIReply>(agentId, GETDMIDATA, portHandle, [&] { return pages != nullptr; },
                               [&](const RawDMIReply& r) {
                                 pages->version = 1;
                                 static_assert(sizeof pages->dataA0 == sizeof r.dmiData.dataA0, "page A0");
                                 static_assert(sizeof pages->dataA2 == sizeof r.dmiData.dataA2, "page A2");
                                 memcpy(pages->dataA0, r.dmiData.dataA0, sizeof pages->dataA0);
                                 memcpy(pages->dataA2, r.dmiData.dataA2, sizeof pages->dataA2);
                                 return r.status.iStatus;
                               });
}

// ---- Kept lists of the object tree ------------------------------------------

int32_t RpcAgent_GetIscsiDiscoveryPortals(int32_t agentId, GetISCSIPortalsResponse* out, GenericRequest request) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -22;
  // The earlier reply stays: the maps still point into it.
  if (entry->pDiscoveryPortals != nullptr) {
    auto* kept = static_cast<RpcKeptPortals*>(calloc(1, sizeof(RpcKeptPortals)));
    if (kept == nullptr) return -17;
    kept->pReply = entry->pDiscoveryPortals;
    kept->pNext = entry->pEarlierDiscoveryPortals;
    entry->pEarlierDiscoveryPortals = kept;
    entry->pDiscoveryPortals = nullptr;
  }
  return KeepForm(agentId, &RpcAgent::pDiscoveryPortals, GETISCSIDISCOVERYPORTALS, request, out, FormOptions{});
}

void RpcAgent_ReleaseDiscoveryPortals(int32_t agentId) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return;
  while (RpcKeptPortals* kept = entry->pEarlierDiscoveryPortals) {
    entry->pEarlierDiscoveryPortals = kept->pNext;
    Drop(GETISCSIDISCOVERYPORTALS, kept->pReply);
    free(kept);
  }
  Drop(GETISCSIDISCOVERYPORTALS, entry->pDiscoveryPortals);
}

// ---- The host's iSCSI configuration -----------------------------------------

int32_t RpcAgent_GetISNSServers(int32_t agentId, Status* response, int32_t* count, ISNSServer* records,
                                int32_t capacity, GenericRequest request) {
  return Released<GetISNSServerResponse>(agentId, GETISNSSERVERS, request, Zeroed(count),
                                         [&](const GetISNSServerResponse& r) {
                                           if (response != nullptr) *response = r.status;
                                           int32_t n = 0;
                                           for (const ISNSServer* s = r.server; s != nullptr; s = s->next, ++n)
                                             if (records != nullptr && n < capacity) {
                                               records[n] = *s;
                                               records[n].next = nullptr;
                                             }
                                           *count = r.status.iStatus == 0 ? r.iCount : 0;
                                           return r.status.iStatus;
                                         });
}

// ---- An iSCSI device's configuration, discovery, logins and iface files -----

int32_t RpcAgent_CopyIscsiIFaceFileInfos(int32_t agentId, int32_t* count, IscsiIFaceFileInfo** records,
                                         GenericRequest request) {
  const int32_t capacity = count != nullptr ? *count : 0;
  return Released<GetIscsiIFaceFileInfoResponse>(
      agentId, GETISCSIIFACEFILEINFO, request, Zeroed(count), [&](const GetIscsiIFaceFileInfoResponse& r) {
        int32_t copied = 0;
        for (const IscsiIFaceFileInfo* f = r.fileInfos; f != nullptr; f = f->next, ++*count)
          if (records != nullptr && copied < capacity && records[copied] != nullptr) {
            *records[copied] = *f;
            records[copied]->next = nullptr;
            ++copied;
          }
        return r.status.iStatus;
      });
}

int32_t RpcAgent_GetNDISStatsV2(int32_t agentId, GetNDISStatsV2Response* response, GenericRequest request) {
  return Released<GetNDISStatsV2Response>(
      agentId, GETNDISSTATSV2, request, [&] { return response != nullptr && response->Stats != nullptr; },
      [&](const GetNDISStatsV2Response& reply) {
        NameValuePair* current = response->Stats;
        memset(current, 0, sizeof *current);
        for (const NameValuePair* r = reply.Stats; r != nullptr; r = r->next) {
          *current = *r;
          current->next = nullptr;
          if (r->next == nullptr) break;
          auto* more = static_cast<NameValuePair*>(calloc(1, sizeof(NameValuePair)));
          if (more == nullptr) return -17;
          current->next = more;
          current = more;
        }
        return reply.status.iStatus;
      },
      -22, -17);
}

// ---- Operations without a procedure -------------------------------------------

int32_t RpcAgent_Unsupported(int32_t, GenericRequest) { return -26; }

int32_t RpcAgent_GetCustomDiagnosticData(int32_t, Status*, uint8_t*, GenericRequest) { return 0; }

// ---- NIC teams and their virtual NICs -----------------------------------------

namespace {

// The node of a reply's list whose iUniqueId is id, copied without its next
// into *out; *found tells whether there was one.
template <class Node>
void CopyNode(const Node* head, int32_t id, int32_t* found, Node* out) {
  *found = 0;
  for (const Node* n = head; n != nullptr; n = n->next)
    if (n->iUniqueId == id) {
      *out = *n;
      out->next = nullptr;
      *found = 1;
      return;
    }
}

template <class Reply, class Node>
int32_t OneNode(int32_t agentId, unsigned long procedure, Node* Reply::*list, int32_t id, int32_t* found, Node* out,
                const GenericRequest& request) {
  return Released<Reply>(
      agentId, procedure, request, [&] { return out != nullptr && Zeroed(found)(); },
      [&](const Reply& r) {
        CopyNode(r.*list, id, found, out);
        return r.status.iStatus;
      });
}

}  // namespace

int32_t RpcAgent_GetTeamInfo(int32_t agentId, int32_t* found, TeamInfo* out, GenericRequest request) {
  const int32_t status = OneNode(agentId, GETTEAMINFO, &GetTeamInfoResponse::info, request.hash, found, out, request);
  // A reply that succeeds without the team counts as no reply.
  return status == 0 && *found == 0 ? -26 : status;
}

int32_t RpcAgent_GetTeamVirtualNIC(int32_t agentId, int32_t virNicId, int32_t* found, VirtualNIC* out,
                                   GenericRequest request) {
  return OneNode(agentId, GETVIRTUALNICINFO, &GetVirtualNICInfoResponse::vNICs, virNicId, found, out, request);
}

int32_t RpcAgent_GetTeamConfig(int32_t agentId, Status* response, RpcTeamConfigText* text,
                               TeamConfigRequest request) {
  return Released<GetTeamConfigResponse>(
      agentId, GETTEAMCONFIG, request,
      [&] {
        if (text != nullptr) memset(text, 0, sizeof *text);
        return text != nullptr;
      },
      [&](const GetTeamConfigResponse& r) {
        text->iLength = r.config.iLength;
        text->iReserved = r.config.iReserved;
        const u_int bytes = r.config.acConfig.acConfig_val == nullptr ? 0 : r.config.acConfig.acConfig_len;
        text->bytes = bytes < sizeof text->acConfig ? bytes : static_cast<uint32_t>(sizeof text->acConfig);
        if (text->bytes > 0) memcpy(text->acConfig, r.config.acConfig.acConfig_val, text->bytes);
        if (response != nullptr) *response = r.status;
        return r.status.iStatus;
      });
}


// ---- The procedure table's calls ---------------------------------------------

// A row's options, statements of its call: the slot that keeps the reply,
// the reply's list, and the settings of the form's FormOptions o.
#define KEPT_IN(slot) auto kept = &RpcAgent::slot;
#define SHARES(slot) KEPT_IN(slot)
#define LIST_IN(member) auto listed = &std::remove_pointer_t<decltype(response)>::member;
#define EMPTY_STATUS(status) o.emptyStatus = status;
#define WITHIN(setting) o.timeoutSec = gu_RemoteSettings().setting;
#define SCRUB(field) ScrubOnReturn scrub_##field(&request.field, sizeof request.field);
#define SCRUB_ALL ScrubOnReturn scrubAll(&request, sizeof request);
#define NEEDS_RESPONSE                              \
  if (RpcAgent_Find(agentId) == nullptr) return -22; \
  if (response == nullptr) return -2049;
#define UNKNOWN_AGENT(status) o.unknown = status;
#define FILLS o.fills = true;
#define FIRST_STATUS o.firstStatus = true;
#define HOLDS(member) \
  o.holds = [](const void* r) { return static_cast<decltype(response)>(const_cast<void*>(r))->member != nullptr; };
#define VTLX_CALL_BODY(Method, params, options, ...)              \
  int32_t RpcAgent_##Method(int32_t agentId, VTLX_UNPAREN params) { \
    FormOptions o;                                                  \
    VTLX_UNPAREN options return __VA_ARGS__;                        \
  }
#define VTLX_CALL_SET(number, Method, params, options) \
  VTLX_CALL_BODY(Method, params, options, Ask<Status>(agentId, number, request, response, o.timeoutSec))
#define VTLX_CALL_GOT(number, Method, params, options, request) \
  VTLX_CALL_BODY(Method, params, options, Ask<VTLX_REPLY(number)>(agentId, number, request, response, 0, &response))
#define VTLX_CALL_GET(number, Method, params, options) VTLX_CALL_GOT(number, Method, params, options, request)
#define VTLX_CALL_GET_VOID(number, Method, params, options) VTLX_CALL_GOT(number, Method, params, options, nullptr)
#define VTLX_CALL_ASK(number, Method, params, options) \
  VTLX_CALL_BODY(Method, params, options, Ask<VTLX_REPLY(number)>(agentId, number, request, response))
#define VTLX_CALL_KEPT(number, Method, params, options, request) \
  VTLX_CALL_BODY(Method, params, options, KeepForm(agentId, kept, number, request, response, o))
#define VTLX_CALL_KEEP(number, Method, params, options) VTLX_CALL_KEPT(number, Method, params, options, request)
#define VTLX_CALL_KEEP_VOID(number, Method, params, options) VTLX_CALL_KEPT(number, Method, params, options, nullptr)
#define VTLX_CALL_COUNTED(number, Method, params, options) \
  VTLX_CALL_BODY(Method, params, options, CountedForm(agentId, kept, number, listed, count, response, request, o))
#define VTLX_CALL_LIST(number, Method, params, options) \
  VTLX_CALL_BODY(Method, params, options, ListForm(agentId, kept, number, listed, count, response, request, o))
#define VTLX_CALL_STATES(number, Method, params, options) \
  VTLX_CALL_BODY(Method, params, options, StatesForm(agentId, kept, number, count, response, request, o))
#define VTLX_CALL_OWN(...)
#define VTLX_EMIT(number, Method, form, chain, params, args, stamp, options) \
  VTLX_ON_AGENT_##chain(VTLX_CALL_##form(number, Method, params, options))
#include "ClientRowsEach.h"
#undef VTLX_EMIT
#undef VTLX_CALL_OWN
#undef VTLX_CALL_STATES
#undef VTLX_CALL_LIST
#undef VTLX_CALL_COUNTED
#undef VTLX_CALL_KEEP_VOID
#undef VTLX_CALL_KEEP
#undef VTLX_CALL_KEPT
#undef VTLX_CALL_ASK
#undef VTLX_CALL_GET_VOID
#undef VTLX_CALL_GET
#undef VTLX_CALL_GOT
#undef VTLX_CALL_SET
#undef VTLX_CALL_BODY
#undef HOLDS
#undef FIRST_STATUS
#undef FILLS
#undef UNKNOWN_AGENT
#undef NEEDS_RESPONSE
#undef SCRUB_ALL
#undef SCRUB
#undef WITHIN
#undef EMPTY_STATUS
#undef LIST_IN
#undef SHARES
#undef KEPT_IN
