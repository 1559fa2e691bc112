#include "YxHost.h"

#include "CallDeadline.h"
#include "DiagPassword.h"
#include "PasswordProtection.h"
#include "RemoteSettings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

int32_t UpperCaseText(char* text) {
  if (text == nullptr) return 0;
  int32_t n = 0;
  for (; text[n] != '\0'; ++n) text[n] = static_cast<char>(toupper(static_cast<unsigned char>(text[n])));
  return n;
}

YxHost::YxHost() = default;

YxHost::YxHost(const char* address) : m_HostId(0xFFFFFFFFu), m_AgentIndex(1) {
  int32_t index = m_AgentIndex;
  if (YxRpc_Connect(address, &index) != 0) {
    m_AgentIndex = index;
    return;
  }
  m_AgentIndex = index;
  m_bConnected = 1;
  if (address != nullptr) snprintf(m_HostAddress, sizeof m_HostAddress, "%s", address);
  uint32_t hostId = 0;
  GetHostId(&hostId);
  m_HostId = hostId;
}

YxHost::~YxHost() {
  m_bValid = 0;
  Disconnect();
}

int32_t YxHost::ReleaseAgent(int32_t agentIndex) {
  YxRpc_Remove(agentIndex);
  m_bConnected = 0;
  return 0;
}

void YxHost::CopyState(const YxHost& other) {
  m_AgentIndex = other.m_AgentIndex;
  m_AdapterCount = other.m_AdapterCount;
  m_TeamCount = other.m_TeamCount;
  m_Reserved = other.m_Reserved;
  m_bConnected = other.m_bConnected;
}

bool YxHost::HasNicFunction(int32_t id) const { return m_IdMaps[kNicFunctions].count(id) != 0; }

bool YxHost::IsNicFunctionKnown(int32_t id) const { return m_pSelf->HasNicFunction(id); }

int32_t YxHost::InitAgentTable() {
  memset(m_AgentTable, 0, sizeof m_AgentTable);
  return ResetAgentList();
}

int32_t YxHost::ResetAgentList() { return YxRpc_InitAgentList(); }

int32_t YxHost::UnInitialize() {
  YxRpc_UnInitAgentList();
  return 0;
}

const YxAgentSlot* YxHost::AgentSlot(int32_t agentIndex) const {
  return agentIndex >= 0 && agentIndex < YX_AGENT_TABLE_SIZE ? &m_AgentTable[agentIndex] : nullptr;
}

int32_t YxHost::Connect(const char* address, int32_t* agentIndex) {
  if (m_bConnected) return 0;
  int32_t index = agentIndex != nullptr ? *agentIndex : m_AgentIndex;
  const int32_t status = YxRpc_Connect(address, &index);
  m_AgentIndex = index;
  if (agentIndex != nullptr) *agentIndex = index;
  if (status != 0) {
    m_bConnected = 0;
    return status;
  }
  m_bConnected = 1;
  if (address != m_HostAddress) snprintf(m_HostAddress, sizeof m_HostAddress, "%s", address);
  uint32_t hostId = 0;
  const int32_t named = GetHostId(&hostId);
  if (!m_bConnected) {
    // The agent answered its null procedure but not who it is.
    m_AgentIndex = -1;
    if (agentIndex != nullptr) *agentIndex = -1;
    return named;
  }
  m_HostId = hostId;
  // The agent table has room for the first indices only.
  if (agentIndex != nullptr && index >= 0 && index < YX_AGENT_TABLE_SIZE)
    m_AgentTable[index] = YxAgentSlot{m_HostId, index, {}};
  return 0;
}

int32_t YxHost::Disconnect() {
  if (m_bConnected) {
    YxRpc_ReleaseCaches(m_AgentIndex);
    YxRpc_Remove(m_AgentIndex);
  }
  ClearIdMaps();
  m_AgentIndex = 0;
  m_AdapterCount = 0;
  m_TeamCount = 0;
  m_Reserved = 0;
  m_HostId = 0;
  m_bConnected = 0;
  return 0;
}

// The connection rule: an unconnected object connects again first; the old
// agent entry was released when the connection was lost, so a reconnect
// leaves no entry or descriptor behind.
int32_t YxHost::Reconnect() {
  if (m_bConnected) return 0;
  if (m_HostAddress[0] == '\0') return YX_NOT_CONNECTED;
  ClearIdMaps();
  const std::string address = m_HostAddress;  // Connect writes the field it reads
  Connect(address.c_str(), &m_AgentIndex);
  return m_bConnected ? 0 : YX_NOT_CONNECTED;
}

namespace {

// A plain password into its field as the agent takes it: the enciphered
// bytes in upper-case hexadecimal. 0; -2049 when it would not fit, `failed`
// when it could not be enciphered.
int32_t Protect(char (&field)[128], const char (&clear)[128], int32_t failed = YX_PASSWORD_TOO_LONG) {
  const size_t length = strnlen(clear, sizeof clear);
  if (length > RPC_MAX_PASSWORD_LEN) return YX_PASSWORD_TOO_LONG;
  uint16_t n = static_cast<uint16_t>(length);
  if (EncryptPasswordHex(field, sizeof field, clear, &n) != 0) return failed;
  UpperCaseText(field);
  return 0;
}

}  // namespace

int32_t YxHost::SetSecurity(const YX_HostSecurity& security) {
  char hex[sizeof m_EncPassword] = {};
  const int32_t status = Protect(hex, security.acPassword, -1);
  if (status != 0) return status;
  m_Security = security;
  memcpy(m_EncPassword, hex, sizeof m_EncPassword);
  return 0;
}

void YxHost::StampPassword(Security* security) const {
  if (security != nullptr) memcpy(security->acPassword, m_EncPassword, sizeof security->acPassword);
}

int32_t YxHost::SecurityUpdate(Status* response, const ::SecurityUpdate& update) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  ::SecurityUpdate request;
  memset(&request, 0, sizeof request);
  memcpy(request.acSysLogin, update.acSysLogin, strnlen(update.acSysLogin, sizeof request.acSysLogin - 1));
  int32_t status = Protect(request.acSysPassword, update.acSysPassword);
  if (status == 0) status = Protect(request.acNewPassword, update.acNewPassword);
  if (status == 0) status = Protect(request.acOldPassword, update.acOldPassword);
  if (status == 0) status = Protect(request.acVerifyPassword, update.acVerifyPassword);
  if (status == 0) status = YxRpc_SetPassword(m_AgentIndex, response, request);
  explicit_bzero(&request, sizeof request);
  if (status != 0) return status;
  YX_HostSecurity next = m_Security;
  memcpy(next.acPassword, update.acNewPassword, sizeof next.acPassword);
  next.acPassword[sizeof next.acPassword - 1] = '\0';
  SetSecurity(next);
  explicit_bzero(&next, sizeof next);
  return 0;
}

int32_t YxHost::GetHostId(uint32_t* hostId) {
  if (hostId == nullptr) return 0;
  RpcStatusBlock block;
  memset(&block, 0, sizeof block);
  block.bNIC = block.bFCoE = block.bISCSI = 1;
  HostInfo info;
  memset(&info, 0, sizeof info);
  const int32_t status = GetHostInfo(&block, &info);
  *hostId = static_cast<uint32_t>(info.iUniqueId);
  // An identity that did not come whole in time, or was refused, gives the
  // connection up: an agent that holds its replies back, or sends what no
  // host holds, is not waited for again on every later call.
  const int32_t failure = YxRpc_LastFailure(m_AgentIndex);
  if (failure == 0) return status;
  YxRpc_Remove(m_AgentIndex);
  ClearIdMaps();
  m_AdapterCount = 0;
  m_bConnected = 0;
  return failure == YX_REPLY_REFUSED ? YX_REPLY_REFUSED : -22;
}

int32_t YxHost::LoadHost(GetAdaptersRequest* request) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  if (request != nullptr && !request->bNIC && !request->bFCoE && !request->bISCSI)
    request->bNIC = request->bFCoE = request->bISCSI = 1;
  GetAdaptersRequest all{1, 1, 1};
  // The maps point into the adapter tree the agent client keeps; it is
  // released by the fetch below, so the maps go first.
  ClearIdMaps();
  // The load as a whole, its tries, pauses and the reads of the maps, ends by
  // the bound: an agent that holds its answers back costs that at most.
  ScopedCallDeadline bound(gu_RemoteSettings().loadLimitSec);
  int32_t status = 0;
  const uint32_t tries = gu_RemoteSettings().loadTries;
  const uint32_t pause = gu_RemoteSettings().loadRetryPauseMs;
  for (uint32_t attempt = 0; attempt < tries; ++attempt) {
    status = YxRpc_GetAdapterList(m_AgentIndex, &m_AdapterCount, request != nullptr ? *request : all);
    if (status != -21) break;
    // A refused tree would come the same way again.
    if (YxRpc_LastFailure(m_AgentIndex) == YX_REPLY_REFUSED) {
      status = YX_REPLY_REFUSED;
      break;
    }
    if (attempt + 1 >= tries || bound.LeftMs() <= static_cast<long>(pause)) break;
    // No answer: the connection is dropped (with its agent entry) and made again.
    const std::string address = m_HostAddress;
    YxRpc_Remove(m_AgentIndex);
    m_bConnected = 0;
    status = Connect(address.c_str(), &m_AgentIndex);
    if (status != 0) break;
    status = -21;
    gu_SleepMilliseconds(pause);
  }
  if (status != 0 || m_AdapterCount <= 0) return status;
  BuildIdMaps();
  // Maps whose reads the bound cut short are not the host's tree.
  return bound.Cut() ? -21 : 0;
}

int32_t YxHost::LoadNicTree() {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  // The maps point into the kept tree, which the renewal replaces.
  ClearIdMaps();
  int32_t count = 0;
  if (RpcAgent_RenewNicTree(m_AgentIndex, &count) != 0 || count <= 0) {
    GetAdaptersRequest all{1, 1, 1};
    return LoadHost(&all);
  }
  m_AdapterCount = count;
  BuildIdMaps();
  return 0;
}

int32_t YxHost::ClearIdMaps() {
  for (YxIdMap& map : m_IdMaps) map.clear();
  return 0;
}

namespace {

// Files the records of a list until its end or a record whose key is 0.
template <class R, class Key, class Each>
void Walk(R* head, Key key, Each each) {
  for (R* r = head; r != nullptr && key(r) != 0; r = r->next) each(r);
}

// A request for the object of one hash, the rest zero.
GenericRequest HashRequest(int32_t hash) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = hash;
  return request;
}

// Copies at most capacity records of a list into the caller's entries; the
// count becomes the list's length.
template <class R>
void CopyList(const R* head, int32_t capacity, int32_t* count, R** records, bool zeroFirst) {
  for (const R* r = head; r != nullptr; r = r->next, ++*count) {
    if (records == nullptr || *count >= capacity || records[*count] == nullptr) continue;
    if (zeroFirst) memset(records[*count], 0, sizeof(R));
    *records[*count] = *r;
  }
}

}  // namespace

void YxHost::BuildIdMaps() {
  RpcAgent* entry = RpcAgent_Find(m_AgentIndex);
  if (entry != nullptr && entry->pAdapters != nullptr) FileAdapterTree(entry->pAdapters->adapters);
  FileDiscoveryPortals();
  GetISCSIPortalsResponse portals;
  memset(&portals, 0, sizeof portals);
  GetTargetPortals(&portals);
  FileTeams();
  FileHostTargets();
}

void YxHost::FileAdapterTree(AdapterEntry* adapters) {
  ClearIdMaps();
  auto file = [this](YxMapKind kind, int32_t id, int32_t parent, const void* record) {
    m_IdMaps[kind][id] = YxIdNode{parent, record};
  };
  auto uid = [](auto* r) { return r->iUniqueId; };
  auto handle = [](auto* r) { return r->iHandle; };
  auto fileLuns = [&](YxMapKind kind, VtTarget* t) {
    Walk(t->luns, uid, [&](VtLUN* l) { file(kind, l->iUniqueId, t->iUniqueId, l); });
  };
  auto filePortalTargets = [&](IscsiPortalInfo* q) {
    Walk(q->devices, uid, [&](VtTarget* t) {
      file(kIscsiTargets, t->iUniqueId, q->iUniqueId, t);
      fileLuns(kIscsiLuns, t);
    });
  };
  for (AdapterEntry* a = adapters; a != nullptr; a = a->next) {
    file(kAdapters, a->iUniqueId, static_cast<int32_t>(m_HostId), a);
    Walk(a->portInfo, uid, [&](PortInfo* p) {
      file(kPorts, p->iUniqueId, a->iUniqueId, p);
      Walk(p->functions, uid, [&](Function* f) {
        file(kFunctions, f->iUniqueId, p->iUniqueId, f);
        Walk(f->fcoeFunctions, uid, [&](FCoEFunction* c) {
          file(kFCoEFunctions, c->iUniqueId, f->iUniqueId, c);
          Walk(c->vnPorts, handle, [&](VNPort* v) {
            file(kVNPorts, v->iHandle, c->iUniqueId, v);
            Walk(v->targets, uid, [&](VtTarget* t) {
              file(kFCoETargets, t->iUniqueId, v->iHandle, t);
              fileLuns(kFCoELuns, t);
            });
          });
        });
        Walk(f->iscsiFunctions, uid, [&](IscsiFunction* s) {
          file(kIscsiFunctions, s->iUniqueId, f->iUniqueId, s);
          Walk(s->portals, uid, [&](IscsiPortalInfo* q) {
            file(kIscsiPortals, q->iUniqueId, s->iUniqueId, q);
            filePortalTargets(q);
          });
          Walk(s->sessions, handle, [&](IscsiSessionInfo* e) {
            file(kIscsiSessions, e->iHandle, s->iUniqueId, e);
            Walk(e->connections, handle, [&](IscsiConnection* c) { file(kIscsiConnections, c->iHandle, e->iHandle, c); });
            file(kIscsiPortals, e->InitiatorPortal.iUniqueId, e->iHandle, &e->InitiatorPortal);
            filePortalTargets(&e->InitiatorPortal);
            file(kTargetPortals, e->TargetPortal.iUniqueId, e->iHandle, &e->TargetPortal);
            filePortalTargets(&e->TargetPortal);
          });
        });
        Walk(f->nicFunctions, uid, [&](NicFunction* n) { file(kNicFunctions, n->iUniqueId, f->iUniqueId, n); });
      });
    });
  }
}

// The maps below point into replies that the next fetch of the same
// procedure releases: each is emptied before its fetch.
void YxHost::FileDiscoveryPortals() {
  m_IdMaps[kDiscoveryPortals].clear();
  YxRpc_ReleaseDiscoveryPortals(m_AgentIndex);
  for (const auto& function : m_IdMaps[kIscsiFunctions]) {
    const GenericRequest request = HashRequest(function.first);
    GetISCSIPortalsResponse answer;
    memset(&answer, 0, sizeof answer);
    if (Reconnect() != 0 || YxRpc_GetIscsiDiscoveryPortals(m_AgentIndex, &answer, request) != 0) continue;
    for (IscsiPortalInfo* q = answer.portals; q != nullptr; q = q->next)
      if (q->iUniqueId != 0) m_IdMaps[kDiscoveryPortals][q->iUniqueId] = YxIdNode{function.first, q};
  }
}

int32_t YxHost::GetTargetPortals(GetISCSIPortalsResponse* out) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  m_IdMaps[kTargetPortals].clear();
  const int32_t status = YxRpc_GetIscsiTargetPortals(m_AgentIndex, out);
  if (out != nullptr)
    Walk(out->portals, [](IscsiPortalInfo* q) { return q->iUniqueId; }, [this](IscsiPortalInfo* q) {
      const int32_t parent = q->devices != nullptr ? q->devices->iUniqueId : 0;
      m_IdMaps[kTargetPortals][q->iUniqueId] = YxIdNode{parent, q};
    });
  return status;
}

int32_t YxHost::GetIscsiTargetCount(int32_t* count, GetISCSIPortalsResponse* out) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  // Through GetTargetPortals: the new answer replaces the one the target
  // portal map points into, so the map is filed from it again.
  GetISCSIPortalsResponse own;
  memset(&own, 0, sizeof own);
  const int32_t status = GetTargetPortals(&own);
  if (out != nullptr) out->status.iStatus = status;
  if (count == nullptr) return status;
  *count = 0;
  auto uid = [](auto* r) { return r->iUniqueId; };
  Walk(own.portals, uid, [&](IscsiPortalInfo* q) { Walk(q->devices, uid, [&](VtTarget*) { ++*count; }); });
  return status;
}

int32_t YxHost::GetIscsiPortals(int32_t* count, GetISCSIPortalsResponse* response, GenericRequest request) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  // The call releases the answer it replaces: the portals filed from it go.
  if (const RpcAgent* entry = RpcAgent_Find(m_AgentIndex); entry != nullptr && entry->pIscsiPortals != nullptr)
    for (const IscsiPortalInfo* q = entry->pIscsiPortals->portals; q != nullptr; q = q->next) {
      auto it = m_IdMaps[kIscsiPortals].find(q->iUniqueId);
      if (it != m_IdMaps[kIscsiPortals].end() && it->second.record == q) m_IdMaps[kIscsiPortals].erase(it);
    }
  const int32_t status = YxRpc_GetIscsiPortals(m_AgentIndex, count, response, request);
  if (response != nullptr)
    for (IscsiPortalInfo* q = response->portals; q != nullptr; q = q->next)
      m_IdMaps[kIscsiPortals][q->iUniqueId] = YxIdNode{request.hash, q};
  return status;
}

int32_t YxHost::GetVNPorts(int32_t* count, VNPort** records, GenericRequest request) {
  if (count == nullptr || records == nullptr) return 1;
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  GetVNPortResponse answer;
  memset(&answer, 0, sizeof answer);
  YxRpc_GetVNPorts(m_AgentIndex, &answer, request);
  // The caller's array holds one record per port: the copies stop at the
  // count the caller gave (its capacity).
  const int32_t capacity = *count;
  *count = 0;
  CopyList<VNPort>(answer.vnPorts, capacity, count, records, false);
  return answer.status.iStatus;
}

void YxHost::FileTeams() {
  for (YxMapKind kind : {kTeams, kTeamMembers, kVirtualNics}) m_IdMaps[kind].clear();
  m_TeamCount = 0;
  if (Reconnect() != 0) return;
  const GenericRequest request = HashRequest(static_cast<int32_t>(m_HostId));
  GetTeamInfoResponse teams;
  memset(&teams, 0, sizeof teams);
  if (YxRpc_GetTeamInfoList(m_AgentIndex, &m_TeamCount, &teams, request) != 0) return;
  for (TeamInfo* t = teams.info; t != nullptr; t = t->next) {
    m_IdMaps[kTeams][t->iUniqueId] = YxIdNode{static_cast<int32_t>(m_HostId), t};
    // The member count comes from the wire: only the handles the record holds count.
    const int32_t members = std::min<int32_t>(std::max(t->iPhyNICHandleCount, 0),
                                              static_cast<int32_t>(sizeof t->phyNICHandles / sizeof t->phyNICHandles[0]));
    for (int32_t i = 0; i < members; ++i) {
      const int32_t handle = t->phyNICHandles[i];
      m_IdMaps[kTeamMembers][handle] = YxIdNode{t->iUniqueId, Cached(kNicFunctions, handle)};
    }
    GetVirtualNICInfoResponse nics;
    memset(&nics, 0, sizeof nics);
    YxRpc_GetVirtualNICInfo(m_AgentIndex, &nics, HashRequest(t->iUniqueId));
    // The next team's fetch releases this reply: only IDs and parents are filed.
    for (VirtualNIC* v = nics.vNICs; v != nullptr; v = v->next)
      m_IdMaps[kVirtualNics][v->iUniqueId] = YxIdNode{t->iUniqueId, nullptr};
  }
}

void YxHost::FileHostTargets() {
  m_IdMaps[kHostIscsiTargets].clear();
  if (Reconnect() != 0) return;
  GetHostISCSITargetsResponse targets;
  memset(&targets, 0, sizeof targets);
  int32_t count = 0;
  if (YxRpc_GetHostIscsiTargets(m_AgentIndex, &count, &targets, HashRequest(static_cast<int32_t>(m_HostId))) != 0)
    return;
  for (VtTarget* t = targets.targets; t != nullptr; t = t->next)
    m_IdMaps[kHostIscsiTargets][t->iUniqueId] = YxIdNode{static_cast<int32_t>(m_HostId), t};
}

int32_t YxHost::GetIdList(YxMapKind kind, int32_t capacity, int32_t* ids, int32_t* parents, int32_t* count) {
  if (kind < 0 || kind >= kYxMapCount) return -25;
  const int32_t status = Reconnect() != 0 ? YX_NOT_CONNECTED : 0;
  const YxIdMap& map = m_IdMaps[kind];
  if (count != nullptr) *count = static_cast<int32_t>(map.size());
  if (ids == nullptr && parents == nullptr) return status;
  // The caller's arrays hold capacity entries: no more are written.
  int32_t n = 0;
  for (auto e = map.begin(); e != map.end() && n < capacity; ++e, ++n) {
    if (ids != nullptr) ids[n] = e->first;
    if (parents != nullptr) parents[n] = e->second.parentId;
  }
  return status;
}

#define YX_ID_LIST(function, member, kind)                                               \
  int32_t YxHost::member(int32_t capacity, int32_t* ids, int32_t* parents, int32_t* count) { \
    return GetIdList(kind, capacity, ids, parents, count);                                \
  }
#define YX_ID_LIST_OF(kind, ...) __VA_OPT__(YX_ID_LIST(__VA_ARGS__, kind))
#define YX_ID_LIST_OF_(kind, ...) YX_ID_LIST_OF(kind, __VA_ARGS__)
#define YX_ID_MAP(kind, record, idList, ...) YX_ID_LIST_OF_(kind, VTLX_UNPAREN idList)
#include "YxIdMaps.def"
#undef YX_ID_MAP
#undef YX_ID_LIST_OF_
#undef YX_ID_LIST_OF
#undef YX_ID_LIST

const void* YxHost::Cached(YxMapKind kind, int32_t id) const {
  if (kind < 0 || kind >= kYxMapCount) return nullptr;
  auto it = m_IdMaps[kind].find(id);
  return it == m_IdMaps[kind].end() ? nullptr : it->second.record;
}

// ---- Operations that ask the agent ----------------------------------------------

namespace {

// A list the agent client keeps, copied into the caller's records: count in
// is the capacity (when records are given), count out the list's length.
template <class Reply, class R>
int32_t KeptList(int32_t (*call)(int32_t, Reply*, GenericRequest), int32_t agentIndex, R* Reply::*list,
                 int32_t* count, R** records, const GenericRequest& request) {
  const int32_t capacity = records != nullptr ? *count : 0;
  *count = 0;
  Reply answer;
  memset(&answer, 0, sizeof answer);
  const int32_t status = call(agentIndex, &answer, request);
  CopyList<R>(answer.*list, capacity, count, records, false);
  return status;
}

}  // namespace

int32_t YxHost::GetPhysicalDisks(int32_t* count, PhysicalDiskInfo** records, GenericRequest request) {
  if (count == nullptr) return 1;
  if (Reconnect() != 0) {
    *count = 0;
    return YX_NOT_CONNECTED;
  }
  return KeptList(YxRpc_GetPhysicalDisks, m_AgentIndex, &GetPhysicalDisksResponse::physicalDiskInfo, count, records,
                  request);
}

int32_t YxHost::GetDiskVolumeList(int32_t* count, VolumeInfo** records, GenericRequest request) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  if (count == nullptr) return 1;
  return KeptList(YxRpc_GetDiskVolumeList, m_AgentIndex, &GetDiskVolumeListResponse::volumeInfo, count, records,
                  request);
}

// ---- Answers from the cached tree ------------------------------------------------

template <class R>
int32_t YxHost::CopyCached(YxMapKind kind, int32_t id, R* out, bool reconnect) {
  if (out == nullptr) return 1;
  memset(out, 0, sizeof *out);
  // A reconnect empties the maps, so the lookup after it misses like any other.
  if (reconnect && Reconnect() != 0) return YX_NOT_CONNECTED;
  const auto* record = static_cast<const R*>(Cached(kind, id));
  if (record == nullptr) return 1;
  *out = *record;
  return 0;
}

#define YX_CACHED(kind, record, member, reconnect, ...) \
  int32_t YxHost::member(int32_t id, record* out) { return CopyCached(kind, id, out, reconnect != 0); }
#define YX_ID_MAP(kind, record, idList, ...) __VA_OPT__(YX_CACHED(kind, record, __VA_ARGS__))
#include "YxIdMaps.def"
#undef YX_ID_MAP
#undef YX_CACHED

int32_t YxHost::GetCachedIscsiTarget(int32_t id, VtTarget* out) {
  const int32_t status = CopyCached(kIscsiTargets, id, out, true);
  return status == 1 ? CopyCached(kHostIscsiTargets, id, out, false) : status;
}

int32_t YxHost::GetCachedIscsiSessionStats(int32_t id, IscsiSessionInfo* out) {
  IscsiSessionInfo session;
  const int32_t status = CopyCached(kIscsiSessions, id, &session, true);
  if (out == nullptr) return 1;
  memset(out, 0, sizeof *out);
  static_assert(sizeof session.sessionStats <= sizeof *out, "the statistics fit a session record");
  if (status == 0) memcpy(out, &session.sessionStats, sizeof session.sessionStats);
  return status;
}

#define YX_RECORD_LIST(method, owner, kind, member, record, zeroFirst, perRecord)         \
  int32_t YxHost::method(int32_t id, int32_t* count, record** records) {                   \
    if (count == nullptr) return 1;                                                        \
    const int32_t capacity = *count;                                                       \
    *count = 0;                                                                            \
    if (Reconnect() != 0) return YX_NOT_CONNECTED;                                         \
    const auto* object = static_cast<const owner*>(Cached(kind, id));                     \
    if (object == nullptr) return 1;                                                       \
    CopyList<record>(object->member, capacity, count, records, zeroFirst);                 \
    return perRecord && *count == 0 ? 1 : 0;                                               \
  }
YX_RECORD_LIST(GetCachedIscsiLunVolumes, VtLUN, kIscsiLuns, volumeInfo, VolumeInfo, true, false)
YX_RECORD_LIST(GetCachedIscsiLunSessions, VtLUN, kIscsiLuns, sessions, LUNSession, true, false)
YX_RECORD_LIST(GetCachedFCoELunVolumes, VtLUN, kFCoELuns, volumeInfo, VolumeInfo, true, true)
#undef YX_RECORD_LIST

int32_t YxHost::GetCachedFunctionParams(int32_t id, int32_t* count, FunctionParameter** records) {
  if (count == nullptr) return 1;
  const int32_t capacity = *count;
  *count = 0;
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  // The PCI function's list answers whenever the ID is one, even when empty.
  const FunctionParameter* head = nullptr;
  if (const auto* f = static_cast<const Function*>(Cached(kFunctions, id)))
    head = f->params;
  else if (const auto* n = static_cast<const NicFunction*>(Cached(kNicFunctions, id)))
    head = n->params;
  CopyList(head, capacity, count, records, true);
  return *count > 0 ? 0 : 1;
}

int32_t YxHost::GetAdapterIds(int32_t capacity, int32_t* ids, AdapterEntry** records, int32_t byReference) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  const int32_t allKinds[3] = {1, 1, 1};
  int32_t count = 0;  // the reader's count is not passed back
  return YxRpc_GetAdapterIds(m_AgentIndex, allKinds, &count, capacity, ids, records, byReference);
}

int32_t YxHost::RefreshAdapterCount() {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  const int32_t allKinds[3] = {1, 1, 1};
  int32_t count = 0;
  // A capacity of 0 counts the whole kept list.
  YxRpc_GetAdapterIds(m_AgentIndex, allKinds, &count, 0, nullptr, nullptr, 0);
  m_AdapterCount = count;
  int32_t ids[32] = {};
  return YxRpc_GetAdapterIds(m_AgentIndex, allKinds, &count, 32, ids, nullptr, 0);
}

int32_t YxHost::GetVpdInfos(int32_t id, int32_t* count, VPDInfo** records) {
  if (count == nullptr) return 1;
  const int32_t capacity = *count;
  *count = 0;
  AdapterEntry adapter;
  const int32_t status = GetAdapter(id, &adapter);
  if (status != 0) return status;
  CopyList<VPDInfo>(adapter.vpdInfo, capacity, count, records, false);
  return 0;
}

// ---- The members that connect again and call the agent client's forwarder -------
// (RemoteDispatch.def: the procedure table's calls among them, each stamping
// the password of a row that carries one)

#define GU_RPC_DISPATCH(...)
#define GU_RPC_FORWARD(function, member, params, args, forwarder, forwarded, stamp) \
  int32_t YxHost::member params {                                                  \
    if (Reconnect() != 0) return YX_NOT_CONNECTED;                                 \
    VTLX_UNPAREN stamp return YxRpc_##forwarder(m_AgentIndex, VTLX_UNPAREN forwarded); \
  }
#define GU_RPC_MEMBER(...)
#define GU_RPC_MEMBER_FORWARD(member, params, forwarder, forwarded) \
  GU_RPC_FORWARD(, member, params, , forwarder, forwarded, ())
#include "RemoteDispatch.def"
#undef GU_RPC_MEMBER_FORWARD
#undef GU_RPC_MEMBER
#undef GU_RPC_FORWARD
#undef GU_RPC_DISPATCH
