#include "AgentClient.h"

#include "RemoteSettings.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>

RpcAgent* g_pAgentList = nullptr;
RpcAgent* g_pAgentListTail = nullptr;

namespace {

// The lowest ID from the requested one (or 1) up that no entry holds; 0 when
// every ID is taken.
int32_t FreeId(int32_t requested) {
  int32_t first = requested > 0 && requested <= RPC_AGENT_MAX_ID ? requested : 1;
  for (int32_t pass = 0; pass < 2; ++pass, first = 1)
    for (int32_t id = first; id <= RPC_AGENT_MAX_ID; ++id)
      if (RpcAgent_Find(id) == nullptr) return id;
  return 0;
}

void Unlink(RpcAgent* entry) {
  (entry->pPrev != nullptr ? entry->pPrev->pNext : g_pAgentList) = entry->pNext;
  (entry->pNext != nullptr ? entry->pNext->pPrev : g_pAgentListTail) = entry->pPrev;
  entry->pNext = entry->pPrev = nullptr;
}

// A reply that carries no record counts as no reply.
template <class P>
bool Answered(P* result) {
  return result != nullptr && *result != nullptr;
}

// Releases a kept reply (its lists and the record) and empties the slot.
template <class R>
void ReleaseSlot(R*& slot, bool_t (*codec)(XDR*, R*)) {
  if (slot == nullptr) return;
  xdr_free(reinterpret_cast<xdrproc_t>(codec), reinterpret_cast<char*>(slot));
  free(slot);
  slot = nullptr;
}

}  // namespace

void RpcAgent_SetTimeout(CLIENT* client, uint32_t seconds) {
  if (client == nullptr) return;
  timeval tv{static_cast<time_t>(seconds), 0};
  clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&tv));
}

RpcAgent* RpcAgent_Find(int32_t agentId) {
  for (RpcAgent* e = g_pAgentList; e != nullptr; e = e->pNext)
    if (e->iAgentId == agentId) return e;
  return nullptr;
}

int32_t RpcAgent_Count() {
  int32_t n = 0;
  for (RpcAgent* e = g_pAgentList; e != nullptr; e = e->pNext) ++n;
  return n;
}

int32_t RpcAgent_Connect(const char* address, int32_t* agentId) {
  const int32_t id = FreeId(agentId != nullptr ? *agentId : 0);
  if (id == 0) return 1;
  auto* entry = static_cast<RpcAgent*>(calloc(1, sizeof(RpcAgent)));
  if (entry == nullptr) return 1;
  entry->iAgentId = id;
  sockaddr_in sin;
  memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  sin.sin_port = 0;  // the portmapper names the agent's port
  sin.sin_addr.s_addr = address != nullptr ? inet_addr(address) : INADDR_NONE;
  int socket = RPC_ANYSOCK;
  if (sin.sin_addr.s_addr != INADDR_NONE)
    entry->pClient = clnttcp_create(&sin, vtlxremote, VTLXREMOTEVERS, &socket, 0, 0);
  if (entry->pClient == nullptr) {
    // A failed attempt keeps nothing: no entry, no descriptor.
    free(entry);
    if (agentId != nullptr) *agentId = -1;
    return -22;
  }
  RpcAgent_SetTimeout(entry->pClient, gu_RemoteSettings().replyTimeoutSec);
  entry->pPrev = g_pAgentListTail;
  (g_pAgentListTail != nullptr ? g_pAgentListTail->pNext : g_pAgentList) = entry;
  g_pAgentListTail = entry;
  if (agentId != nullptr) *agentId = id;
  return 0;
}

void RpcAgent_ReleaseCaches(int32_t agentId) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return;
#define RPC_AGENT_RELEASE(slot, type, codec) ReleaseSlot(entry->slot, codec);
  RPC_AGENT_SLOTS(RPC_AGENT_RELEASE)
#undef RPC_AGENT_RELEASE
  RpcAgent_ReleaseDiscoveryPortals(agentId);
}

void RpcAgent_Remove(int32_t agentId) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return;
  RpcAgent_ReleaseCaches(agentId);
  if (entry->pClient != nullptr) clnt_destroy(entry->pClient);
  Unlink(entry);
  free(entry);
}

int32_t RpcAgent_GetHostInfo(int32_t agentId, RpcStatusBlock* block, HostInfo* info) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  if (block == nullptr || info == nullptr) return -25;
  PGetHostInfoResponse* reply = gethostinfo_1(nullptr, entry->pClient);
  if (!Answered(reply)) return -26;
  const GetHostInfoResponse& r = **reply;
  block->bNIC = r.bNIC;
  block->bFCoE = r.bFCoE;
  block->bISCSI = r.bISCSI;
  block->status = r.status;
  *info = r.hostInfo;
  const int32_t status = r.status.iStatus;
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(reply));
  return status;
}

int32_t RpcAgent_GetSystemInfo(int32_t agentId, RpcStatusBlock* block, GetSystemInfoResponse* info) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  if (block == nullptr || info == nullptr) return -25;
  PGetSystemInfoResponse* reply = getsysteminfo_1(nullptr, entry->pClient);
  if (!Answered(reply)) return -26;
  *info = **reply;
  block->status = (*reply)->status;
  const int32_t status = (*reply)->status.iStatus;
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetSystemInfoResponse), reinterpret_cast<char*>(reply));
  return status;
}

int32_t RpcAgent_GetAdapterList(int32_t agentId, int32_t* count, GetAdaptersRequest request) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  if (count == nullptr) return -25;
  ReleaseSlot(entry->pAdapters, xdr_GetAdaptersResponse);
  *count = 0;
  PGetAdaptersResponse* reply = getadapters_1(&request, entry->pClient);
  if (!Answered(reply)) return -21;
  GetAdaptersResponse* kept = *reply;
  *reply = nullptr;  // the entry owns the decoded tree from here on
  const int32_t status = kept->status.iStatus;
  for (AdapterEntry* a = kept->adapters; a != nullptr; a = a->next) ++*count;
  if (status == 0 && *count > 0) {
    entry->pAdapters = kept;
    return 0;
  }
  ReleaseSlot(kept, xdr_GetAdaptersResponse);
  return status != 0 ? status : -24;
}

int32_t RpcAgent_Refresh(int32_t agentId, RefreshRequest request) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -22;
  PStatus* reply = refresh_1(&request, entry->pClient);
  if (!Answered(reply)) return -26;
  const int32_t status = (*reply)->iStatus;
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), reinterpret_cast<char*>(reply));
  return status;
}

int32_t RpcAgent_GetAlarms(int32_t agentId, AlarmResponse* response, AlarmRequest request) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -22;
  ReleaseSlot(entry->pAlarms, xdr_AlarmResponse);
  PAlarmResponse* reply = getalarms_1(&request, entry->pClient);
  if (!Answered(reply)) return -26;
  entry->pAlarms = *reply;
  *reply = nullptr;
  if (response != nullptr) *response = *entry->pAlarms;
  return entry->pAlarms->status.iStatus;
}

int32_t RpcAgent_GetAdapterIds(int32_t agentId, int32_t* count, int32_t capacity, int32_t* ids,
                               AdapterEntry** records, int byReference) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  if (count == nullptr || (capacity > 0 && ids == nullptr)) return -25;
  *count = 0;
  if (entry->pAdapters == nullptr) return -24;
  int32_t n = 0;
  for (AdapterEntry* a = entry->pAdapters->adapters; a != nullptr && n < capacity; a = a->next, ++n) {
    ids[n] = a->iUniqueId;
    if (records != nullptr && records[n] != nullptr && !byReference) *records[n] = *a;
    if (records != nullptr && byReference) records[n] = a;
  }
  *count = n;
  return 0;
}

int32_t RpcAgent_GetCachedAdapter(int32_t agentId, int32_t uniqueId, AdapterEntry* record) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -23;
  if (record == nullptr) return -25;
  memset(record, 0, sizeof *record);
  if (entry->pAdapters == nullptr) return -24;
  for (AdapterEntry* a = entry->pAdapters->adapters; a != nullptr; a = a->next)
    if (a->iUniqueId == uniqueId) {
      *record = *a;
      return 0;
    }
  return -24;
}

// ---- Get form ---------------------------------------------------------------

namespace {

// Copies the caller's request, calls, copies the whole reply into the
// caller's record and releases it.
template <class Request, class Reply>
int32_t GetForm(int32_t agentId, Reply* out, Request request, Reply** (*stub)(Request*, CLIENT*),
                bool_t (*codec)(XDR*, Reply**)) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -22;
  if (out == nullptr) return -25;
  Request copy;
  memset(&copy, 0, sizeof copy);
  copy = request;
  Reply** reply = stub(&copy, entry->pClient);
  if (!Answered(reply)) return -26;
  *out = **reply;
  const int32_t status = (*reply)->status.iStatus;
  xdr_free(reinterpret_cast<xdrproc_t>(codec), reinterpret_cast<char*>(reply));
  return status;
}

// Keep form: the slot's earlier reply goes first, the new one stays.
template <class Reply>
int32_t Keep(Reply*& slot, Reply** reply, Reply* out) {
  if (!Answered(reply)) return -26;
  slot = *reply;
  *reply = nullptr;
  if (out != nullptr) *out = *slot;
  return slot->status.iStatus;
}

template <class Node>
int32_t Length(const Node* head) {
  int32_t n = 0;
  for (; head != nullptr; head = head->next) ++n;
  return n;
}

}  // namespace

#define RPC_GET_CALL(operation, stub, request, reply)                                  \
  int32_t RpcAgent_##operation(int32_t agentId, reply* out, request in) {              \
    return GetForm<request, reply>(agentId, out, in, stub, xdr_P##reply);              \
  }
#include "AgentGetCalls.def"
#undef RPC_GET_CALL

int32_t RpcAgent_GetDMIData(int32_t agentId, int32_t portHandle, RpcDmiPages* pages) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -22;
  if (pages == nullptr) return -25;
  int argument = portHandle;
  PRawDMIReply* reply = getdmidata_1(&argument, entry->pClient);
  if (!Answered(reply)) return -26;
  const RawDMIReply& r = **reply;
  pages->version = 1;
  static_assert(sizeof pages->dataA0 == sizeof r.dmiData.dataA0, "page A0");
  static_assert(sizeof pages->dataA2 == sizeof r.dmiData.dataA2, "page A2");
  memcpy(pages->dataA0, r.dmiData.dataA0, sizeof pages->dataA0);
  memcpy(pages->dataA2, r.dmiData.dataA2, sizeof pages->dataA2);
  const int32_t status = r.status.iStatus;
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PRawDMIReply), reinterpret_cast<char*>(reply));
  return status;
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
  return Keep(entry->pDiscoveryPortals, getiscsidiscoveryportals_1(&request, entry->pClient), out);
}

void RpcAgent_ReleaseDiscoveryPortals(int32_t agentId) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return;
  while (RpcKeptPortals* kept = entry->pEarlierDiscoveryPortals) {
    entry->pEarlierDiscoveryPortals = kept->pNext;
    ReleaseSlot(kept->pReply, xdr_GetISCSIPortalsResponse);
    free(kept);
  }
  ReleaseSlot(entry->pDiscoveryPortals, xdr_GetISCSIPortalsResponse);
}

namespace {

// Keep form over one slot: the slot's earlier reply is released, the call
// made with the entry's client, the new reply kept.
template <class Reply, class Call>
int32_t KeepCall(int32_t agentId, Reply* RpcAgent::*slot, bool_t (*codec)(XDR*, Reply*), Reply* out, Call call) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -22;
  ReleaseSlot(entry->*slot, codec);
  return Keep(entry->*slot, call(entry->pClient), out);
}

}  // namespace

int32_t RpcAgent_GetIscsiTargetPortals(int32_t agentId, GetISCSIPortalsResponse* out) {
  return KeepCall(agentId, &RpcAgent::pTargetPortals, xdr_GetISCSIPortalsResponse, out,
                  [](CLIENT* client) { return getiscsitargetportals_1(nullptr, client); });
}

int32_t RpcAgent_GetVirtualNICInfo(int32_t agentId, GetVirtualNICInfoResponse* out, GenericRequest request) {
  return KeepCall(agentId, &RpcAgent::pVirtualNICs, xdr_GetVirtualNICInfoResponse, out,
                  [&request](CLIENT* client) { return getvirtualnicinfo_1(&request, client); });
}

int32_t RpcAgent_GetPhysicalDisks(int32_t agentId, GetPhysicalDisksResponse* out, GenericRequest request) {
  return KeepCall(agentId, &RpcAgent::pPhysicalDisks, xdr_GetPhysicalDisksResponse, out,
                  [&request](CLIENT* client) { return getphysicaldisks_1(&request, client); });
}

namespace {

// Counting form: keeps a reply whose list has elements and whose status is
// 0; the count is the list's length.
template <class Reply, class Node>
int32_t Counted(Reply*& slot, bool_t (*codec)(XDR*, Reply*), Reply** reply, Node* Reply::*list, int32_t* count,
                Reply* out, int32_t emptyStatus) {
  if (!Answered(reply)) return -26;
  Reply* kept = *reply;
  *reply = nullptr;
  if (out != nullptr) *out = *kept;
  const int32_t status = kept->status.iStatus;
  if (kept->*list == nullptr || status != 0) {
    ReleaseSlot(kept, codec);
    if (out != nullptr) out->*list = nullptr;
    return status != 0 ? status : emptyStatus;
  }
  slot = kept;
  *count = Length(kept->*list);
  return 0;
}

}  // namespace

int32_t RpcAgent_GetTeamInfoList(int32_t agentId, int32_t* count, GetTeamInfoResponse* out, GenericRequest request) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -22;
  if (count == nullptr) return -25;
  *count = 0;
  ReleaseSlot(entry->pTeamInfo, xdr_GetTeamInfoResponse);
  return Counted(entry->pTeamInfo, xdr_GetTeamInfoResponse, getteaminfo_1(&request, entry->pClient),
                 &GetTeamInfoResponse::info, count, out, -37);
}

int32_t RpcAgent_GetHostIscsiTargets(int32_t agentId, int32_t* count, GetHostISCSITargetsResponse* out,
                                     GenericRequest request) {
  RpcAgent* entry = RpcAgent_Find(agentId);
  if (entry == nullptr) return -22;
  if (count == nullptr) return -25;
  *count = 0;
  if (out != nullptr) memset(out, 0, sizeof *out);
  ReleaseSlot(entry->pHostIscsiTargets, xdr_GetHostISCSITargetsResponse);
  return Counted(entry->pHostIscsiTargets, xdr_GetHostISCSITargetsResponse,
                 gethostiscsitargets_1(&request, entry->pClient), &GetHostISCSITargetsResponse::targets, count, out,
                 -24);
}
