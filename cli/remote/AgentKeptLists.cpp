// The agent client's readers of the lists an agent entry keeps: the adapter
// tree (procedure 2), the teams (58) and the host's iSCSI targets (70), each
// fetched when the entry holds none, and one element of such a list copied
// into the caller's record. They ask the agent only for a missing list.
#include "AgentClient.h"

#include <cstring>

namespace {

// The IDs, and records, of a kept list whose first element `head` reads from
// the entry; `fetch` asks the agent for the list when the entry holds none,
// `none` answers when it still holds none. A capacity of 0 only counts the
// list; otherwise at most capacity elements are given and counted. Records
// are the elements' addresses (byReference) or copies into the records the
// caller's pointers lead to.
template <class Node, class Head, class Fetch>
int32_t KeptListIds(int32_t agentId, int32_t* count, int32_t capacity, int32_t* ids, Node** records,
                    bool byReference, Head head, Fetch fetch, int32_t none) {
  if (count == nullptr) return -25;
  *count = 0;
  // A negative capacity bounds nothing: it only counts, as 0 does.
  if (capacity < 0) capacity = 0;
  if (capacity != 0) {
    if (ids == nullptr) return -25;
    memset(ids, 0, sizeof *ids * static_cast<size_t>(capacity));
    // The caller's pointers to its own records are what a copy goes to: only
    // the pointers that receive addresses start as none.
    if (records != nullptr && byReference) memset(records, 0, sizeof *records * static_cast<size_t>(capacity));
  }
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  if (head(entry) == nullptr) fetch();
  Node* first = head(entry);
  if (first == nullptr) return none;
  int32_t n = 0;
  for (Node* e = first; e != nullptr && (capacity == 0 || n < capacity); e = e->next, ++n) {
    if (capacity == 0) continue;
    ids[n] = e->iUniqueId;
    if (records == nullptr) continue;
    if (byReference)
      records[n] = e;
    else if (records[n] != nullptr)
      *records[n] = *e;
  }
  *count = n;
  return 0;
}

// The element of a kept list whose iUniqueId is id, copied whole (its list
// pointers lead into the kept reply); `none` without a list, -24 without
// the element, the record zeroed in both cases.
template <class Node, class Head>
int32_t KeptListElement(int32_t agentId, int32_t id, Node* out, Head head, int32_t none) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  if (out == nullptr) return -25;
  memset(out, 0, sizeof *out);
  const Node* first = head(entry);
  if (first == nullptr) return none;
  for (const Node* e = first; e != nullptr; e = e->next)
    if (e->iUniqueId == id) {
      *out = *e;
      return 0;
    }
  return -24;
}

AdapterEntry* KeptAdapters(const RpcAgent* entry) {
  return entry->pAdapters != nullptr ? entry->pAdapters->adapters : nullptr;
}

TeamInfo* KeptTeams(const RpcAgent* entry) {
  return entry->pTeamInfo != nullptr ? entry->pTeamInfo->info : nullptr;
}

VtTarget* KeptHostTargets(const RpcAgent* entry) {
  return entry->pHostIscsiTargets != nullptr ? entry->pHostIscsiTargets->targets : nullptr;
}

}  // namespace

int32_t RpcAgent_GetAdapterIds(int32_t agentId, const int32_t* selectors, int32_t* count, int32_t capacity,
                               int32_t* ids, AdapterEntry** records, int byReference) {
  auto fetch = [&] {
    GetAdaptersRequest request{1, 1, 1};
    if (selectors != nullptr) request = GetAdaptersRequest{selectors[0], selectors[1], selectors[2]};
    int32_t adapters = 0;
    RpcAgent_GetAdapterList(agentId, &adapters, request);
  };
  return KeptListIds(agentId, count, capacity, ids, records, byReference != 0, KeptAdapters, fetch, -24);
}

int32_t RpcAgent_GetTeamIds(int32_t agentId, int32_t* count, int32_t capacity, int32_t* ids, TeamInfo** records,
                            GenericRequest request) {
  auto fetch = [&] {
    GetTeamInfoResponse scratch;
    memset(&scratch, 0, sizeof scratch);
    int32_t teams = 0;
    RpcAgent_GetTeamInfoList(agentId, &teams, &scratch, request);
  };
  return KeptListIds(agentId, count, capacity, ids, records, true, KeptTeams, fetch, -37);
}

int32_t RpcAgent_GetHostIscsiTargetIds(int32_t agentId, int32_t* count, int32_t capacity, int32_t* ids,
                                       VtTarget** records, GenericRequest request) {
  auto fetch = [&] {
    GetHostISCSITargetsResponse scratch;
    memset(&scratch, 0, sizeof scratch);
    int32_t targets = 0;
    RpcAgent_GetHostIscsiTargets(agentId, &targets, &scratch, request);
  };
  return KeptListIds(agentId, count, capacity, ids, records, true, KeptHostTargets, fetch, -135);
}

int32_t RpcAgent_GetCachedAdapter(int32_t agentId, int32_t uniqueId, AdapterEntry* record) {
  return KeptListElement(agentId, uniqueId, record, KeptAdapters, -24);
}

int32_t RpcAgent_GetCachedHostIscsiTarget(int32_t agentId, int32_t uniqueId, VtTarget* record) {
  return KeptListElement(agentId, uniqueId, record, KeptHostTargets, -135);
}
