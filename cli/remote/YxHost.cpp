#include "YxHost.h"

#include "PasswordProtection.h"
#include "RemoteSettings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

YxHost::YxHost() = default;

YxHost::~YxHost() { Disconnect(); }

int32_t YxHost::Connect(const char* address, int32_t* agentIndex) {
  if (m_bConnected) return 0;
  int32_t index = agentIndex != nullptr ? *agentIndex : m_AgentIndex;
  const int32_t status = RpcAgent_Connect(address, &index);
  m_AgentIndex = index;
  if (agentIndex != nullptr) *agentIndex = index;
  if (status != 0) {
    m_bConnected = 0;
    return status;
  }
  m_bConnected = 1;
  if (address != m_HostAddress) snprintf(m_HostAddress, sizeof m_HostAddress, "%s", address);
  uint32_t hostId = 0;
  GetHostId(&hostId);
  m_HostId = hostId;
  return 0;
}

int32_t YxHost::Disconnect() {
  if (m_bConnected) RpcAgent_Remove(m_AgentIndex);  // its kept replies go with it
  ClearIdMaps();
  m_AgentIndex = 0;
  m_AdapterCount = 0;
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

int32_t YxHost::SetSecurity(const YX_HostSecurity& security) {
  const size_t length = strnlen(security.acPassword, sizeof security.acPassword);
  if (length > RPC_MAX_PASSWORD_LEN) return YX_PASSWORD_TOO_LONG;
  char hex[sizeof m_EncPassword] = {};
  uint16_t n = static_cast<uint16_t>(length);
  const int status = EncryptPasswordHex(hex, sizeof hex, security.acPassword, &n);
  if (status != 0) return -1;
  for (char* c = hex; *c != '\0'; ++c) *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
  m_Security = security;
  memcpy(m_EncPassword, hex, sizeof m_EncPassword);
  return 0;
}

void YxHost::StampPassword(Security* security) const {
  if (security != nullptr) memcpy(security->acPassword, m_EncPassword, sizeof security->acPassword);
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
  return status;
}

int32_t YxHost::GetHostInfo(RpcStatusBlock* block, HostInfo* info) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  return RpcAgent_GetHostInfo(m_AgentIndex, block, info);
}

int32_t YxHost::GetSystemInfo(RpcStatusBlock* block, GetSystemInfoResponse* info) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  return RpcAgent_GetSystemInfo(m_AgentIndex, block, info);
}

int32_t YxHost::Refresh(RefreshRequest request) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  return RpcAgent_Refresh(m_AgentIndex, request);
}

int32_t YxHost::GetAlarms(AlarmResponse* response, AlarmRequest request) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  return RpcAgent_GetAlarms(m_AgentIndex, response, request);
}

int32_t YxHost::LoadHost(GetAdaptersRequest* request) {
  if (Reconnect() != 0) return YX_NOT_CONNECTED;
  if (request != nullptr && !request->bNIC && !request->bFCoE && !request->bISCSI)
    request->bNIC = request->bFCoE = request->bISCSI = 1;
  GetAdaptersRequest all{1, 1, 1};
  // The maps point into the adapter tree the agent client keeps; it is
  // released by the fetch below, so the maps go first.
  ClearIdMaps();
  int32_t status = 0;
  const uint32_t tries = gu_RemoteSettings().loadTries;
  for (uint32_t attempt = 0; attempt < tries; ++attempt) {
    status = RpcAgent_GetAdapterList(m_AgentIndex, &m_AdapterCount, request != nullptr ? *request : all);
    if (status != -21) break;
    // No answer: the connection is dropped (with its agent entry) and made again.
    const std::string address = m_HostAddress;
    RpcAgent_Remove(m_AgentIndex);
    m_bConnected = 0;
    status = Connect(address.c_str(), &m_AgentIndex);
    if (status != 0) break;
    status = -21;
    gu_SleepMilliseconds(gu_RemoteSettings().loadRetryPauseMs);
  }
  if (status != 0 || m_AdapterCount <= 0) return status;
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

}  // namespace

void YxHost::BuildIdMaps() {
  RpcAgent* entry = RpcAgent_Find(m_AgentIndex);
  if (entry == nullptr || entry->pAdapters == nullptr) return;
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
  for (AdapterEntry* a = entry->pAdapters->adapters; a != nullptr; a = a->next) {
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

int32_t YxHost::GetIdList(YxMapKind kind, int32_t capacity, int32_t* ids, int32_t* parents, int32_t* count) const {
  if (kind < 0 || kind >= kYxMapCount || count == nullptr) return -25;
  int32_t n = 0;
  for (const auto& e : m_IdMaps[kind]) {
    if (n < capacity) {
      if (ids != nullptr) ids[n] = e.first;
      if (parents != nullptr) parents[n] = e.second.parentId;
    }
    ++n;
  }
  *count = n;
  return 0;
}

const void* YxHost::Cached(YxMapKind kind, int32_t id) const {
  if (kind < 0 || kind >= kYxMapCount) return nullptr;
  auto it = m_IdMaps[kind].find(id);
  return it == m_IdMaps[kind].end() ? nullptr : it->second.record;
}
