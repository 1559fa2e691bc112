#include "HandleMaps.h"

#include "CoreLog.h"
#include "GamFormat.h"
#include "GamStatus.h"
#include "GamTrace.h"
#include "HostApiRoads.h"
#include "RemoteDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#define GAM_HANDLE_MAP(map, kind, heading) HandleMap map;
#include "HandleMaps.def"
#undef GAM_HANDLE_MAP

namespace {

struct MapRow {
  HandleMap* map;
  uint32_t kind;
  const char* heading;
};
const MapRow kMaps[] = {
#define GAM_HANDLE_MAP(map, kind, heading) {&map, kind, heading},
#include "HandleMaps.def"
#undef GAM_HANDLE_MAP
};

// Copies at most capacity handles of the work list to the caller's array and
// reports the true number.
void CopyOut(const std::vector<uint32_t>& found, uint32_t capacity, uint32_t* handles, uint32_t* count) {
  if (handles != nullptr)
    std::copy_n(found.begin(), std::min<size_t>(found.size(), capacity), handles);
  *count = static_cast<uint32_t>(found.size());
}

std::vector<uint32_t> ByHost(const HandleMap& map, uint32_t hostId) {
  std::vector<uint32_t> work(GAM_MAX_HANDLES);
  uint32_t n = 0;
  map.gu_CollectHandlesByHost(GAM_MAX_HANDLES, hostId, work.data(), &n);
  work.resize(std::min<uint32_t>(n, GAM_MAX_HANDLES));
  return work;
}

std::vector<uint32_t> ByParent(const HandleMap& map, uint32_t parentId) {
  std::vector<uint32_t> work(GAM_MAX_HANDLES);
  uint32_t n = 0;
  map.gu_CollectHandlesByParent(GAM_MAX_HANDLES, parentId, work.data(), &n);
  work.resize(std::min<uint32_t>(n, GAM_MAX_HANDLES));
  return work;
}

bool IsListedHost(uint32_t handle) { return FindHost(handle) != nullptr; }

}  // namespace

namespace {

// Ranks of registrations and deferred loads, rising in the order they are
// made.
uint64_t g_lastRank = 0;

}  // namespace

void HandleMap::RunDeferred(size_t index) const {
  Deferred d = std::move(deferred_[index]);
  deferred_.erase(deferred_.begin() + static_cast<std::ptrdiff_t>(index));
  const uint64_t outer = loadingRank_;
  loadingRank_ = d.rank;
  d.load();
  loadingRank_ = outer;
}

void HandleMap::Settle() const {
  while (!deferred_.empty()) RunDeferred(0);
}

void HandleMap::SettleHost(uint32_t hostId) const {
  for (size_t i = 0; i < deferred_.size();)
    if (deferred_[i].hostId == hostId)
      RunDeferred(i);
    else
      ++i;
}

void HandleMap::gu_DeferLoad(uint32_t hostId, std::function<void()> load) {
  if (!LoadPending(hostId)) deferred_.push_back(Deferred{hostId, ++g_lastRank, std::move(load)});
}

bool HandleMap::LoadPending(uint32_t hostId) const {
  return std::any_of(deferred_.begin(), deferred_.end(), [hostId](const Deferred& d) { return d.hostId == hostId; });
}

int HandleMap::gu_FindHandleEntry(uint32_t handle, HANDLE_MAP_ENTRY** entry) {
  Settle();
  auto it = entries_.find(handle);
  if (it == entries_.end()) return 1;
  if (entry != nullptr) *entry = &it->second.front().entry;
  return 0;
}

int HandleMap::gu_FindHostEntry(uint32_t handle, uint32_t hostId, HANDLE_MAP_ENTRY** entry) {
  SettleHost(hostId);
  auto it = entries_.find(handle);
  if (it == entries_.end()) return 1;
  for (Ranked& e : it->second)
    if (e.entry.HostID == hostId) {
      if (entry != nullptr) *entry = &e.entry;
      return 0;
    }
  return 1;
}

int HandleMap::gu_RegisterHandle(uint32_t handle, const HANDLE_MAP_ENTRY* entry) {
  if (entry == nullptr) return 1;
  // The host's own pending load registers first, as it would have.
  if (loadingRank_ == 0) SettleHost(entry->HostID);
  std::vector<Ranked>& known = entries_[handle];
  for (Ranked& e : known)
    if (e.entry.HostID == entry->HostID) {
      e.entry = *entry;
      return 0;
    }
  const uint64_t rank = loadingRank_ != 0 ? loadingRank_ : ++g_lastRank;
  known.insert(std::upper_bound(known.begin(), known.end(), rank,
                                [](uint64_t r, const Ranked& e) { return r < e.rank; }),
               Ranked{*entry, rank});
  return 0;
}

int HandleMap::gu_RegisterHandles(uint32_t hostId, uint32_t parentId, const uint32_t* handles,
                                  uint32_t count) {
  if (handles == nullptr) return 0;
  const HANDLE_MAP_ENTRY entry{hostId, parentId};
  for (uint32_t i = 0; i < count; ++i) gu_RegisterHandle(handles[i], &entry);
  return 0;
}

// A handle counts once however many of its entries match.
int HandleMap::gu_CollectHandlesByHost(uint32_t capacity, uint32_t hostId, uint32_t* handles,
                                       uint32_t* count) const {
  SettleHost(hostId);
  uint32_t matches = 0, stored = 0;
  if (handles != nullptr) memset(handles, 0, capacity * sizeof *handles);
  for (const auto& e : entries_) {
    if (std::none_of(e.second.begin(), e.second.end(),
                     [hostId](const Ranked& one) { return one.entry.HostID == hostId; }))
      continue;
    ++matches;
    if (handles != nullptr && stored < capacity) handles[stored++] = e.first;
  }
  if (count != nullptr) *count = matches;
  return 0;
}

int HandleMap::gu_CollectHandlesByParent(uint32_t capacity, uint32_t parentId, uint32_t* handles,
                                         uint32_t* count) const {
  Settle();
  uint32_t stored = 0;
  if (handles != nullptr) {
    memset(handles, 0, capacity * sizeof *handles);
    for (const auto& e : entries_)
      if (stored < capacity && std::any_of(e.second.begin(), e.second.end(), [parentId](const Ranked& one) {
            return one.entry.ParentID == parentId;
          }))
        handles[stored++] = e.first;
  }
  if (count != nullptr) *count = stored;
  return 0;
}

int HandleMap::gu_ClearHostHandlesInMap(uint32_t hostId) {
  deferred_.erase(std::remove_if(deferred_.begin(), deferred_.end(),
                                 [hostId](const Deferred& d) { return d.hostId == hostId; }),
                  deferred_.end());
  for (auto it = entries_.begin(); it != entries_.end();) {
    std::vector<Ranked>& known = it->second;
    known.erase(std::remove_if(known.begin(), known.end(),
                               [hostId](const Ranked& e) { return e.entry.HostID == hostId; }),
                known.end());
    it = known.empty() ? entries_.erase(it) : std::next(it);
  }
  return 0;
}

int HandleMap::gu_FindParentID(uint32_t handle, uint32_t* parentId) const {
  Settle();
  auto it = entries_.find(handle);
  if (parentId != nullptr) *parentId = it == entries_.end() ? 0 : it->second.front().entry.ParentID;
  return it == entries_.end() ? 1 : 0;
}

int HandleMap::gu_FindHostIDOfHandle(uint32_t handle, uint32_t* hostId) const {
  Settle();
  auto it = entries_.find(handle);
  if (hostId != nullptr) *hostId = it == entries_.end() ? 0 : it->second.front().entry.HostID;
  return it == entries_.end() ? 1 : 0;
}

std::vector<uint32_t> HandleMap::HostsOf(uint32_t handle) const {
  Settle();
  std::vector<uint32_t> hosts;
  auto it = entries_.find(handle);
  if (it != entries_.end())
    for (const Ranked& e : it->second) hosts.push_back(e.entry.HostID);
  return hosts;
}

bool HandleMap::Holds(uint32_t handle) const {
  Settle();
  return entries_.count(handle) != 0;
}

size_t HandleMap::Size() const {
  Settle();
  return entries_.size();
}

void HandleMap::Clear() {
  deferred_.clear();
  entries_.clear();
}

void HandleMap::gu_PrintHandleMap(int toTrace, int toConsole) const {
  Settle();
  int position = 1;
  for (const auto& known : entries_)
    for (const Ranked& ranked : known.second) {
      const HANDLE_MAP_ENTRY& e = ranked.entry;
      if (toConsole)
        printf(" %4d) Hash ID: 0x%8x  Parent HashID: 0x%8x  Host HashID: 0x%8x\n", position, known.first,
               e.ParentID, e.HostID);
      if (toTrace)
        OSSLogMessage(GAM_LOG_TRACE, " %4d) HashID: 0x%8x  Parent HashID: 0x%8x  Host HashID: 0x%8x",
                      position, known.first, e.ParentID, e.HostID);
      ++position;
    }
  if (toConsole) printf("\n");
  if (toTrace) OSSLogMessage(GAM_LOG_TRACE, "%s", "");
}

int gu_clearHostHandles(uint32_t hostId) {
  for (const MapRow& row : kMaps) row.map->gu_ClearHostHandlesInMap(hostId);
  OSSLogMessage(GAM_LOG_TRACE, "gu_clearHostHandles - Exit rc=0x%x", 0);
  return 0;
}

void gu_DropDeferredLoads() {
  for (const MapRow& row : kMaps) row.map->gu_DropDeferredLoads();
}

void gu_PrintHandleMaps(int toTrace, int toConsole) {
  for (const MapRow& row : kMaps) {
    if (row.kind == 0) continue;
    if (toConsole) printf("%s\n", row.heading);
    if (toTrace) OSSLogMessage(GAM_LOG_TRACE, "%s\n", row.heading);
    row.map->gu_PrintHandleMap(toTrace, toConsole);
  }
}

GAM_HOST_RECORD* gu_HostOfHandle(uint32_t handle, std::initializer_list<HandleMap*> maps,
                                 uint32_t* hostId) {
  if (hostId != nullptr) *hostId = 0;
  for (HandleMap* map : maps) {
    HANDLE_MAP_ENTRY* entry = nullptr;
    if (map->gu_FindHandleEntry(handle, &entry) != 0) continue;
    if (hostId != nullptr) *hostId = entry->HostID;
    return FindHost(entry->HostID);
  }
  return nullptr;
}

GAM_HOST_RECORD* gu_HostOfHandle(uint32_t handle, uint32_t hostId, std::initializer_list<HandleMap*> maps) {
  for (HandleMap* map : maps) {
    if (map->gu_FindHostEntry(handle, hostId, nullptr) != 0) continue;
    return FindHost(hostId);
  }
  return nullptr;
}

// ---- Loading from the local library ----------------------------------------

namespace {

using ListCall = VtDM_Status (*)(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32*);

VtDM_Status SessionHandles(VtDM_UINT32 parent, VtDM_UINT32* count, VtDM_UINT32* handles) {
  return VtDM_GetISCSISessionHandles(parent, count, handles, 0);
}

// One step of the load: the parents (the host itself, or every handle of the
// host in a map filled before), the library's list call and the map filled.
// The targets and LUNs are loaded when their map is first looked at: the
// library asks every LUN of a target to list them.
struct LoadStep {
  HandleMap* parents;  // null: the host itself
  ListCall call;
  HandleMap* target;
  bool deferred;
};
const LoadStep kLoadSteps[] = {
    {nullptr, VtDM_GetAdapterHandles, &g_AdapterHandleMapList, false},
    {&g_AdapterHandleMapList, VtDM_GetPhyPortHandles, &g_PhyPortHandleMapList, false},
    {&g_PhyPortHandleMapList, VtDM_GetFunctionHandles, &g_FunctionHandleMapList, false},
    {&g_FunctionHandleMapList, VtDM_GetNdisHandles, &g_NdisHandleMapList, false},
    {&g_FunctionHandleMapList, VtDM_GetFCoEHandles, &g_FCoEHandleMapList, false},
    {&g_FunctionHandleMapList, VtDM_GetISCSIHandles, &g_iSCSIHandleMapList, false},
    {&g_FCoEHandleMapList, VtDM_GetVNPortHandles, &g_VNPortHandleMapList, false},
    {&g_VNPortHandleMapList, VtDM_GetFCoETargetHandles, &g_FCoETargetHandleMapList, true},
    {&g_FCoETargetHandleMapList, VtDM_GetFCoELunHandles, &g_FCoELunHandleMapList, true},
    {&g_iSCSIHandleMapList, SessionHandles, &g_iSCSISessionHandleMapList, false},
    {&g_iSCSISessionHandleMapList, VtDM_GetISCSIConnectionHandles, &g_iSCSIConnectionHandleMapList, false},
    {&g_iSCSIHandleMapList, VtDM_GetISCSIDiscoveryPortalHandles, &g_iSCSIDiscoveryPortalHandleMapList, false},
    {&g_iSCSIHandleMapList, VtDM_GetISCSIPortalHandles, &g_iSCSIPortalHandleMapList, false},
    {&g_iSCSIPortalHandleMapList, VtDM_GetiSCSITargetHandles, &g_iSCSITargetHandleMapList, true},
    {nullptr, VtDM_GetHostiSCSITargetHandles, &g_HostISCSITargetHandleMapList, false},
    {&g_HostISCSITargetHandleMapList, VtDM_GetISCSITargetPortalHandles, &g_iSCSITargetPortalHandleMapList, false},
    {&g_iSCSITargetHandleMapList, VtDM_GetiSCSILunHandles, &g_iSCSILunHandleMapList, true},
};

// The library's two-call list of one parent's children, registered; the
// library's status. A count above the array's size is clamped to it.
VtDM_Status LoadChildren(const LoadStep& step, uint32_t hostId, uint32_t parent) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = step.call(parent, &count, nullptr);
  if (status != VtDM_eOk || count == 0) return status;
  std::vector<VtDM_UINT32> handles(GAM_MAX_HANDLES, 0);
  count = std::min<VtDM_UINT32>(count, GAM_MAX_HANDLES);
  status = step.call(parent, &count, handles.data());
  if (status == VtDM_eOk)
    step.target->gu_RegisterHandles(hostId, parent, handles.data(),
                                    std::min<VtDM_UINT32>(count, GAM_MAX_HANDLES));
  return status;
}

// One step for every parent of the host, failures traced; the status of its
// last list call (the one given when it has no parent).
VtDM_Status LoadStepOfHost(const LoadStep& step, uint32_t hostId, VtDM_Status status) {
  char text[VTDM_ERROR_STRING_SIZE];
  const std::vector<uint32_t> parents =
      step.parents == nullptr ? std::vector<uint32_t>{hostId} : ByHost(*step.parents, hostId);
  for (uint32_t parent : parents) {
    status = LoadChildren(step, hostId, parent);
    if (status == VtDM_eOk) continue;
    VtDM_GetErrorString(status, text);
    if (step.target == &g_AdapterHandleMapList) {
      OSSLogMessage(GAM_LOG_TRACE, "gu_LoadLocalHandles - Error Loading Adapter Handles: %s", text);
    } else if (step.target == &g_iSCSITargetHandleMapList || step.target == &g_HostISCSITargetHandleMapList) {
      OSSLogMessage(GAM_LOG_WARNING, "gu_LoadLocalHandles-Error retrieving Function Info: %s ", text);
      const GAM_STATUS translated = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(status);
      TraceExit("gu_LoadLocalHandles", translated);
    }
  }
  return status;
}

}  // namespace

GAM_STATUS gu_LoadLocalHandles(uint32_t hostId, GAM_HOST_RECORD* record) {
  if (!g_VtDMAPI_ENABLE_API) return 0;
  OSSLogMessage(GAM_LOG_TRACE, "gu_LoadLocalHandles - Entered");
  if (record == nullptr) record = FindHost(hostId);
  if (record == nullptr) return 0;
  VtDM_Status status = VtDM_eOk;
  for (const LoadStep& step : kLoadSteps) {
    if (step.deferred)
      step.target->gu_DeferLoad(hostId, [&step, hostId] { LoadStepOfHost(step, hostId, VtDM_eOk); });
    else
      status = LoadStepOfHost(step, hostId, status);
  }
  TraceExit("gu_LoadLocalHandles", status, true);
  return status;
}

// ---- Loading from the agent ---------------------------------------------------

namespace {

using IdList = int32_t (*)(int32_t*, int32_t, uint32_t*, uint32_t*, int32_t*);

// Each kind's ID list of the client object's cached tree and the map it fills.
struct RemoteStep {
  IdList list;
  HandleMap* target;
};
const RemoteStep kRemoteSteps[] = {
    {gu_RpcGetPortIdList, &g_PhyPortHandleMapList},
    {gu_RpcGetFunctionIdList, &g_FunctionHandleMapList},
    {gu_RpcGetNicFunctionIdList, &g_NdisHandleMapList},
    {gu_RpcGetFCoEFunctionIdList, &g_FCoEHandleMapList},
    {gu_RpcGetIscsiFunctionIdList, &g_iSCSIHandleMapList},
    {gu_RpcGetVNPortIdList, &g_VNPortHandleMapList},
    {gu_RpcGetFCoETargetIdList, &g_FCoETargetHandleMapList},
    {gu_RpcGetFCoELunIdList, &g_FCoELunHandleMapList},
    {gu_RpcGetTeamIdList, &g_TeamHandleMapList},
    {gu_RpcGetTeamMemberIdList, &g_TeamPhyNicHandleMapList},
    {gu_RpcGetVirtualNicIdList, &g_TeamVirNicHandleMapList},
    {gu_RpcGetHostIscsiTargetIDs, &g_HostISCSITargetHandleMapList},
    {gu_RpcGetIscsiSessionIdList, &g_iSCSISessionHandleMapList},
    {gu_RpcGetIscsiConnectionIdList, &g_iSCSIConnectionHandleMapList},
    {gu_RpcGetIscsiPortalIdList, &g_iSCSIPortalHandleMapList},
    {gu_RpcGetDiscoveryPortalIdList, &g_iSCSIDiscoveryPortalHandleMapList},
    {gu_RpcGetIscsiTargetIdList, &g_iSCSITargetHandleMapList},
    {gu_RpcGetTargetPortalIdList, &g_iSCSITargetPortalHandleMapList},
    {gu_RpcGetIscsiLunIdList, &g_iSCSILunHandleMapList},
};

}  // namespace

GAM_STATUS gu_LoadRPCHandles(uint32_t hostId) {
  if (!g_VTLXREMOTE_ENABLE_API) return 0;
  OSSLogMessage(GAM_LOG_TRACE, "gu_LoadRPCHandles - Entered");
  GAM_HOST_RECORD* record = FindHost(hostId);
  if (record == nullptr) return 0;
  std::vector<uint32_t> ids(GAM_MAX_HANDLES), parents(GAM_MAX_HANDLES);
  // Adapters: the cached adapter list, each under the host.
  std::vector<int32_t> adapters(GAM_MAX_HANDLES, 0);
  const int32_t adapterCount = std::min<int32_t>(gu_RpcGetAdapterCount(record->AgentSlot), GAM_MAX_HANDLES);
  gu_RpcGetAdapterIds(record->AgentSlot, GAM_MAX_HANDLES, adapters.data(), nullptr);
  for (int32_t i = 0; i < adapterCount; ++i) {
    const HANDLE_MAP_ENTRY entry{hostId, hostId};
    g_AdapterHandleMapList.gu_RegisterHandle(static_cast<uint32_t>(adapters[i]), &entry);
  }
  GAM_STATUS status = 0;
  for (const RemoteStep& step : kRemoteSteps) {
    std::fill(ids.begin(), ids.end(), 0);
    std::fill(parents.begin(), parents.end(), 0);
    int32_t count = 0;
    status = step.list(record->AgentSlot, GAM_MAX_HANDLES, ids.data(), parents.data(), &count);
    // The list holds at most its capacity, whatever count the object reports.
    const int32_t n = std::max(0, std::min<int32_t>(count, GAM_MAX_HANDLES));
    for (int32_t i = 0; i < n; ++i) {
      const HANDLE_MAP_ENTRY entry{hostId, parents[i]};
      step.target->gu_RegisterHandle(ids[i], &entry);
    }
  }
  TraceExit("gu_LoadRPCHandles", status, true);
  return status;
}

// ---- Child handle lists ------------------------------------------------------

GAM_STATUS GAM_GetAllFunctionHandlesByHost(uint32_t hostId, uint32_t* count, uint32_t* handles) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetAllFunctionHandlesByHost - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d",
                56, 56);
  if (count == nullptr) return NullParameter("GAM_GetAllFunctionHandlesByHost");
  if (!IsListedHost(hostId)) return HostNotFound("GAM_GetAllFunctionHandlesByHost", hostId, hostId);
  const GAM_STATUS status = 0;
  CopyOut(ByHost(g_FunctionHandleMapList, hostId), *count, handles, count);
  TraceExit("GAM_GetAllFunctionHandlesByHost", status);
  return status;
}

GAM_STATUS GAM_GetAdapterHandles(uint32_t hostId, uint32_t* count, uint32_t* handles) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetAdapterHandles - Entered hostHandle  = %u", hostId);
  if (count == nullptr) return NullParameter("GAM_GetAdapterHandles", "hostID parameter");
  GAM_STATUS status = 0;
  const uint32_t capacity = *count;
  CopyOut(ByHost(g_AdapterHandleMapList, hostId), capacity, handles, count);
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetAdapterHandles - pAdapterHandleCount = %u", *count);
  if (*count == 0) status = IsListedHost(hostId) ? GAM_STATUS_NO_PORTS : GAM_STATUS_HOST_NOT_FOUND;
  TraceExit("GAM_GetAdapterHandles", status);
  return status;
}

namespace {

// The children of a parent in one map. None: the status for "none", or the
// other one when the parent is itself a key of the children's map.
GAM_STATUS ChildList(const char* name, HandleMap& children, uint32_t parent, uint32_t* count,
                     uint32_t* handles, GAM_STATUS none, GAM_STATUS noneWhenSelf) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  if (count == nullptr) return GamNoCount(name);
  GAM_STATUS status = 0;
  const uint32_t capacity = *count;
  CopyOut(ByParent(children, parent), capacity, handles, count);
  if (*count == 0) status = children.Holds(parent) ? noneWhenSelf : none;
  TraceExit(name, status);
  return status;
}

}  // namespace

void gu_ChildHandles(const HandleMap& map, uint32_t parent, uint32_t* count, uint32_t* handles) {
  if (count != nullptr) CopyOut(ByParent(map, parent), *count, handles, count);
}

// The child lists, rows of HostApiChildren.def.
#define GAM_CHILD_LIST(api, parent, map, none, noneWhenSelf)                      \
  GAM_STATUS api(uint32_t parent, uint32_t* count, uint32_t* handles) {           \
    return ChildList(#api, map, parent, count, handles, none, noneWhenSelf);      \
  }
#include "HostApiChildren.def"
#undef GAM_CHILD_LIST

// ---- Lookups ---------------------------------------------------------------

GAM_STATUS GAM_GetHandlesPerTypeAndHost(uint32_t hostId, uint32_t type, uint8_t discoveryPortals,
                                        uint8_t teamMembers, uint32_t* count, uint32_t* handles) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetHandlesPerTypeAndHost - Entered");
  GAM_STATUS status = 0;
  if (hostId != 0 && !IsListedHost(hostId)) {
    OSSLogMessage(GAM_LOG_TRACE, "GAM_GetHandlesPerTypeAndHost - Exit, Host does not exist");
    return GAM_STATUS_HOST_NOT_FOUND;
  }
  if (count == nullptr) {
    status = GAM_STATUS_INVALID_PARAMETER;
    OSSLogMessage(GAM_LOG_TRACE, "GAM_GetHandlesPerTypeAndHost - Exit, invalid NULL parameter 0x%x(%s)",
                  status, gu_ErrorString(status));
    return status;
  }
  const uint32_t capacity = *count;
  if (handles != nullptr) memset(handles, 0, capacity * sizeof *handles);
  // The map of the kind: of its two maps, the NDIS devices' unless the team
  // members are asked for, the discovery portals' unless the target portals are.
  HandleMap* map = nullptr;
  bool second = (type == GAM_kNDIS && teamMembers) || (type == GAM_kPortal && !discoveryPortals);
  for (const MapRow& row : kMaps)
    if (row.kind != 0 && row.kind == type && !std::exchange(second, false)) {
      map = row.map;
      break;
    }
  if (type == GAM_kHost) {
    if (hostId != 0) {
      *count = 1;
    } else if (handles != nullptr) {
      g_HostListIface->GetHostIDs(capacity, handles, count);
    } else {
      *count = g_HostListIface != nullptr ? g_HostListIface->GetHostCount() : 0;
    }
  } else if (map != nullptr) {
    map->gu_CollectHandlesByHost(capacity, hostId, handles, count);
  } else {
    *count = 0;
  }
  if (handles != nullptr) {
    const uint32_t n = std::min(*count, capacity);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < n; ++i)
      if (handles[i] != 0) handles[kept++] = handles[i];
    for (uint32_t i = kept; i < n; ++i) handles[i] = 0;
    *count = kept;
  }
  TraceExit("GAM_GetHandlesPerTypeAndHost", status);
  return status;
}

GAM_STATUS GAM_FindObjectType(uint32_t handle, uint32_t* type) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_FindObjectType - Entered");
  if (type == nullptr) return NullParameter("GAM_FindObjectType");
  GAM_STATUS status = 0;
  if (IsListedHost(handle)) {
    *type = GAM_kHost;
  } else {
    for (const MapRow& row : kMaps)
      if (row.kind != 0 && row.map->Holds(handle)) {
        *type = row.kind;
        break;
      }
  }
  TraceExit("GAM_FindObjectType", status);
  return status;
}

GAM_STATUS GAM_FindHostIDFromHandle(uint32_t handle, uint32_t* hostIds, uint32_t* count) {
  if (hostIds == nullptr || count == nullptr) return NullParameter("GAM_FindHostIDFromHandle");
  GAM_STATUS status = 0;
  std::vector<uint32_t> found;
  if (IsListedHost(handle)) found.push_back(handle);
  for (const MapRow& row : kMaps)
    if (row.kind != 0)
      for (uint32_t hostId : row.map->HostsOf(handle)) found.push_back(hostId);
  CopyOut(found, *count, hostIds, count);
  TraceExit("GAM_FindHostIDFromHandle", status);
  return status;
}

uint32_t gu_FirstHostOfHandle(uint32_t handle) {
  if (IsListedHost(handle)) return handle;
  for (const MapRow& row : kMaps) {
    if (row.kind == 0) continue;
    const std::vector<uint32_t> hosts = row.map->HostsOf(handle);
    if (!hosts.empty()) return hosts.front();
  }
  return 0;
}

namespace {

// The parents of a handle: itself when it is a listed host, then the parent
// of every map that holds it.
std::vector<uint32_t> ParentsOf(uint32_t handle) {
  std::vector<uint32_t> parents;
  if (IsListedHost(handle)) parents.push_back(handle);
  for (const MapRow& row : kMaps) {
    uint32_t parent = 0;
    if (row.kind != 0 && row.map->gu_FindParentID(handle, &parent) == 0) parents.push_back(parent);
  }
  return parents;
}

uint32_t TypeOf(uint32_t handle) {
  uint32_t type = 0;
  GAM_FindObjectType(handle, &type);
  return type;
}

}  // namespace

GAM_STATUS gu_FindParentIDs(uint32_t handle, uint32_t* parents, uint32_t* count) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_FindParentIDTreeFromHandle - Entered");
  if (count == nullptr) return NullParameter("GAM_FindParentIDTreeFromHandle");
  const std::vector<uint32_t> found = ParentsOf(handle);
  for (size_t i = 0; parents != nullptr && i < found.size() && i < *count; ++i) parents[i] = found[i];
  *count = static_cast<uint32_t>(found.size());
  const GAM_STATUS status = found.empty() ? GAM_STATUS_NO_PARENT : 0;
  TraceExit("GAM_FindParentIDTreeFromHandle", status);
  return status;
}

HANDLE_MAP_ENTRY* gu_NewHandleEntry(uint32_t hostId, uint32_t parentId) {
  auto* entry = static_cast<HANDLE_MAP_ENTRY*>(CoreZMalloc(sizeof(HANDLE_MAP_ENTRY)));
  if (entry == nullptr) {
    TraceExit("gu_LoadRPCHandles", GAM_STATUS_ALLOC_FAILED, true);
    return nullptr;
  }
  entry->HostID = hostId;
  entry->ParentID = parentId;
  return entry;
}

GAM_STATUS GAM_FindParentIDTreeFromHandle(uint32_t handle, uint32_t* handles, uint32_t* types,
                                          uint32_t* count) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_FindParentIDTreeFromHandle - Entered");
  if (handles == nullptr || types == nullptr || count == nullptr) return NullParameter("GAM_FindParentIDTreeFromHandle");
  const uint32_t capacity = *count;
  std::vector<std::pair<uint32_t, uint32_t>> chain{{handle, TypeOf(handle)}};
  std::set<uint32_t> seen{handle};
  uint32_t current = handle;
  while (chain.size() < GAM_MAX_PARENT_CHAIN) {
    const std::vector<uint32_t> parents = ParentsOf(current);
    if (parents.empty()) break;
    if (parents.size() > 1)
      OSSLogMessage(GAM_LOG_TRACE, "GAM_FindParentIDTreeFromHandle - More than one Parent Detected: %d",
                    static_cast<int>(parents.size()));
    for (uint32_t parent : parents) {
      if (chain.size() >= GAM_MAX_PARENT_CHAIN) break;
      chain.push_back({parent, TypeOf(parent)});
      OSSLogMessage(GAM_LOG_TRACE, " Handle: 0x%x   Type: %s", parent, gu_ObjectTypeName(chain.back().second));
    }
    if (chain.back().second == GAM_kHost) break;
    // A parent met before would walk a cycle for ever: the walk ends there.
    if (!seen.insert(parents.front()).second) break;
    current = parents.front();
  }
  for (uint32_t i = 0; i < chain.size() && i < capacity; ++i) {
    handles[i] = chain[i].first;
    types[i] = chain[i].second;
  }
  *count = static_cast<uint32_t>(chain.size());
  const GAM_STATUS status = chain.size() > 1 ? 0 : GAM_STATUS_NO_PARENT;
  TraceExit("GAM_FindParentIDTreeFromHandle", status);
  return status;
}

GAM_STATUS gu_FindAdapterFromHandle(uint32_t handle, uint32_t* adapterHandle) {
  if (adapterHandle == nullptr) return GAM_STATUS_ADAPTER_NOT_FOUND;
  uint32_t handles[GAM_MAX_PARENT_CHAIN] = {}, types[GAM_MAX_PARENT_CHAIN] = {};
  uint32_t count = GAM_MAX_PARENT_CHAIN;
  const GAM_STATUS status = GAM_FindParentIDTreeFromHandle(handle, handles, types, &count);
  for (uint32_t i = 0; i < count && i < GAM_MAX_PARENT_CHAIN; ++i)
    if (types[i] == GAM_kPhysicalDevice) {
      *adapterHandle = handles[i];
      return 0;
    }
  return status;
}
