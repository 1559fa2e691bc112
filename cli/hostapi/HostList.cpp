#include "HostList.h"

#include <cstring>
#include <new>

uint32_t g_VtDMAPI_ENABLE_API = 0;
uint32_t g_VTLXREMOTE_ENABLE_API = 1;
uint32_t g_VtOMIREMOTE_ENABLE_API = 0;
uint64_t g_GAMApiFeatures = 0;
uint32_t g_AutoConnectLocalHost = 0;
uint32_t g_RC_VtDAPI_Init = 0;
uint32_t g_NumRPCAgentsInitConnect = 0;
uint8_t g_bEnableVtDMAPI_AENs = 0;
uint8_t g_bLock_VtDMAPI = 0;
HostListIface* g_HostListIface = nullptr;
// Never destroyed: the records it holds stay reachable until the process
// ends, whatever the order in which the program's statics go.
std::map<uint32_t, GAM_HOST_RECORD*>& g_HostHashMap = *new std::map<uint32_t, GAM_HOST_RECORD*>();

GAM_HOST_RECORD* gu_NewHostRecord() {
  auto* record = new (std::nothrow) GAM_HOST_RECORD();
  if (record == nullptr) return nullptr;
  record->AgentSlot = new (std::nothrow) int32_t(0);
  if (record->AgentSlot == nullptr) {
    delete record;
    return nullptr;
  }
  return record;
}

void gu_FreeHostRecord(GAM_HOST_RECORD* record) {
  if (record == nullptr) return;
  delete record->AgentSlot;
  delete record;
}

HostListIface::HostListIface() { hosts_.clear(); }

HostListIface::~HostListIface() {
  for (auto& entry : hosts_) gu_FreeHostRecord(entry.second);
  hosts_.clear();
}

uint32_t HostListIface::GetHostCount() const { return static_cast<uint32_t>(hosts_.size()); }

int HostListIface::ClearHosts() {
  // The records stay with whoever holds them; the list only forgets them.
  hosts_.clear();
  return 0;
}

int HostListIface::GetHostIDs(uint32_t capacity, uint32_t* ids, uint32_t* count) const {
  uint32_t n = 0;
  if (ids != nullptr) {
    memset(ids, 0, capacity * sizeof *ids);
    for (const auto& entry : hosts_) {
      if (n >= capacity) break;
      ids[n++] = entry.first;
    }
  }
  if (count != nullptr) *count = n;
  return 0;
}

int HostListIface::FindHostByAddress(const char* address, uint32_t* hostId) const {
  if (hostId != nullptr) *hostId = 0;
  if (address == nullptr) return 1;
  for (const auto& entry : hosts_)
    if (strncmp(entry.second->Connect.HostAddress, address, GAM_HOST_ADDRESS_LEN) == 0) {
      if (hostId != nullptr) *hostId = entry.first;
      return 0;
    }
  return 1;
}

int HostListIface::FindHost(uint32_t hostId, GAM_HOST_RECORD** record) const {
  auto it = hosts_.find(hostId);
  if (it == hosts_.end()) return 1;
  if (record != nullptr) *record = it->second;
  return 0;
}

int HostListIface::RemoveHost(uint32_t hostId) {
  auto it = hosts_.find(hostId);
  if (it != hosts_.end()) {
    gu_FreeHostRecord(it->second);
    hosts_.erase(it);
  }
  return 0;
}

int HostListIface::AddHost(uint32_t hostId, GAM_HOST_RECORD* record) {
  if (record == nullptr) return 1;
  if (record->AgentSlot == nullptr) record->AgentSlot = new (std::nothrow) int32_t(0);
  auto it = hosts_.find(hostId);
  if (it != hosts_.end() && it->second != record) gu_FreeHostRecord(it->second);
  hosts_[hostId] = record;
  return 0;
}

GAM_HOST_RECORD* FindHost(uint32_t hostId) {
  GAM_HOST_RECORD* record = nullptr;
  if (g_HostListIface == nullptr || g_HostListIface->FindHost(hostId, &record) != 0) return nullptr;
  return record;
}
