#include "RemoteDispatch.h"

#include <algorithm>
#include <cstring>

namespace {

YxHost* m_pYxHost[GU_RPC_SLOTS] = {};
YxHost* m_pTempYxHost = nullptr;

bool InTable(int32_t slot) { return slot > 0 && slot < GU_RPC_SLOTS; }

// The object being connected (cell 0) or a table entry.
YxHost* ConnectingObject(const int32_t* cell) {
  if (cell == nullptr) return nullptr;
  if (*cell == 0) return m_pTempYxHost;
  return InTable(*cell) ? m_pYxHost[*cell] : nullptr;
}

bool Filed(const YxHost* object) {
  return object != nullptr && std::find(std::begin(m_pYxHost), std::end(m_pYxHost), object) != std::end(m_pYxHost);
}

}  // namespace

YxHost* gu_RpcHostObject(const int32_t* cell) {
  return cell != nullptr && InTable(*cell) ? m_pYxHost[*cell] : nullptr;
}

void gu_RpcHostCreate(int32_t* cell) {
  // An earlier object that was never filed in the table belongs to no host
  // any more: it goes with its connection.
  if (!Filed(m_pTempYxHost)) delete m_pTempYxHost;
  m_pTempYxHost = new YxHost();
  if (cell != nullptr) *cell = 0;
}

void gu_RpcHostNew(int32_t* cell) { gu_RpcHostCreate(cell); }

int32_t gu_RpcHostInit(int32_t* cell) {
  YxHost* keep = ConnectingObject(cell);
  // The first connection since start-up: objects of earlier hosts are closed
  // (with their agent entries) before the agent list starts again.
  for (YxHost*& entry : m_pYxHost) {
    if (entry != nullptr && entry != keep && entry != m_pTempYxHost) delete entry;
    if (entry != keep) entry = nullptr;
  }
  return keep != nullptr ? keep->InitAgentTable() : 0;
}

int32_t gu_RpcHostAttach(int32_t* cell, const char* address, int32_t* agentIndex) {
  YxHost* object = ConnectingObject(cell);
  if (object == nullptr || agentIndex == nullptr) return YX_NOT_CONNECTED;
  const int32_t status = object->Connect(address, agentIndex);
  // A connected object keeps its own index.
  if (status == 0 && object->AgentIndex() > 0) *agentIndex = object->AgentIndex();
  const int32_t old = *cell;
  *cell = *agentIndex;
  if (InTable(*cell)) {
    if (InTable(old) && old != *cell && m_pYxHost[old] == object) m_pYxHost[old] = nullptr;
    if (m_pYxHost[*cell] != nullptr && m_pYxHost[*cell] != object) delete m_pYxHost[*cell];
    m_pYxHost[*cell] = object;
  }
  return status;
}

void gu_RpcHostConnectFirst(int32_t* cell, const char* address) {
  if (cell == nullptr || m_pTempYxHost == nullptr) return;
  *cell = 1;
  m_pTempYxHost->Connect(address, cell);
  if (InTable(*cell)) {
    if (m_pYxHost[*cell] != nullptr && m_pYxHost[*cell] != m_pTempYxHost) delete m_pYxHost[*cell];
    m_pYxHost[*cell] = m_pTempYxHost;
  }
}

void gu_RpcHostConnectNew(int32_t* cell, const char* address) { gu_RpcHostConnectFirst(cell, address); }

int32_t gu_RpcHostSetSecurity(int32_t* cell, const YX_HostSecurity* security) {
  YxHost* object = gu_RpcHostObject(cell);
  if (object == nullptr || security == nullptr) return YX_NOT_CONNECTED;
  return object->SetSecurity(*security);
}

int32_t gu_RpcHostDisconnect(int32_t* cell, int32_t slot) {
  if (cell == nullptr) return 0;
  YxHost* object = *cell == 0 ? m_pTempYxHost : (InTable(slot) ? m_pYxHost[slot] : nullptr);
  return object != nullptr ? object->Disconnect() : 0;
}

void gu_RpcHostRelease(int32_t* cell) {
  if (cell == nullptr) return;
  gu_RpcHostDisconnect(cell, *cell);
  if (!InTable(*cell)) return;
  YxHost* object = m_pYxHost[*cell];
  m_pYxHost[*cell] = nullptr;
  if (object == m_pTempYxHost) m_pTempYxHost = nullptr;
  delete object;
}

void gu_RpcHostFree(int32_t* cell) { gu_RpcHostRelease(cell); }

int32_t gu_RpcReleaseAgent(int32_t* /*cell*/, int32_t slot) {
  YxHost* object = InTable(slot) ? m_pYxHost[slot] : nullptr;
  return object != nullptr ? object->ReleaseAgent(slot) : YX_NOT_CONNECTED;
}

int32_t gu_RpcUnInitialize(int32_t* cell) {
  YxHost* object = gu_RpcHostObject(cell);
  return object != nullptr ? object->UnInitialize() : 0;
}

void gu_xform_GamWWN_And_RpcWWN(VtDM_WWN* gamWwn, WWN* wwn, int direction) {
  if (gamWwn == nullptr || wwn == nullptr) return;
  static_assert(sizeof gamWwn->WWN == sizeof wwn->acWWN, "eight-byte names");
  if (direction == 0)
    memcpy(wwn->acWWN, gamWwn->WWN, sizeof wwn->acWWN);
  else
    memcpy(gamWwn->WWN, wwn->acWWN, sizeof gamWwn->WWN);
}

int32_t gu_RpcIsHostConnected(const int32_t* cell) {
  const YxHost* object = gu_RpcHostObject(cell);
  return object != nullptr ? object->IsConnected() : 0;
}

int32_t gu_RpcGetHostSlot(const int32_t* cell) { return cell != nullptr ? *cell : -1; }

int32_t gu_RpcGetAdapterCount(const int32_t* cell) {
  const YxHost* object = gu_RpcHostObject(cell);
  return object != nullptr ? object->GetAdapterCount() : 0;
}

// Copies into the caller's records: no pointer into the agent client's lists
// is handed out.
int32_t gu_RpcGetAdapterIds(int32_t* cell, int32_t capacity, int32_t* ids, AdapterEntry** records) {
  YxHost* object = gu_RpcHostObject(cell);
  return object != nullptr ? object->GetAdapterIds(capacity, ids, records, 0) : YX_NOT_CONNECTED;
}


#define GU_RPC_DISPATCH(function, operation, params, args) \
  int32_t function(int32_t* cell GU_RPC_PARAMS params) {   \
    YxHost* object = gu_RpcHostObject(cell);               \
    return object != nullptr ? object->operation args : YX_NOT_CONNECTED; \
  }
#define GU_RPC_FORWARD(function, member, params, args, ...) GU_RPC_DISPATCH(function, member, params, args)
#define GU_RPC_MEMBER(...)
#define GU_RPC_MEMBER_FORWARD(...)
#include "RemoteDispatch.def"
#undef GU_RPC_MEMBER_FORWARD
#undef GU_RPC_MEMBER
#undef GU_RPC_FORWARD

#define GU_RPC_ID_LIST(function, member, map)                                                           \
  int32_t function(int32_t* cell, int32_t capacity, uint32_t* ids, uint32_t* parents, int32_t* count) { \
    YxHost* object = gu_RpcHostObject(cell);                                                           \
    if (object == nullptr) return YX_NOT_CONNECTED;                                                    \
    return object->member(capacity, reinterpret_cast<int32_t*>(ids), reinterpret_cast<int32_t*>(parents), \
                          count);                                                                      \
  }
#define GU_RPC_RECORD(record, member, function) GU_RPC_DISPATCH(function, member, (int32_t id, record* out), (id, out))
#define YX_ID_MAP(...) GU_RPC_MAP(GU_RPC_ID_LIST, GU_RPC_RECORD, __VA_ARGS__)
#include "YxIdMaps.def"
#undef YX_ID_MAP
#undef GU_RPC_RECORD
#undef GU_RPC_ID_LIST
#undef GU_RPC_DISPATCH
