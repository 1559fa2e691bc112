// The handle maps: for every handle the host API has seen, the host the
// object belongs to and the handle of its parent; one ordered map per object
// kind, filled when a host is connected or refreshed and emptied when it is
// disconnected or refreshed. A handle is the checksum of an object's path,
// and some paths do not name their host (an iSCSI LUN's is its target's name
// and its SCSI address): two hosts that reach the same target know the same
// handle. A handle therefore keeps one entry per host, and a host's records
// replace or erase only its own entries.
//
// A map's load for a host may be put off until the map is first looked at
// (the FCoE and iSCSI targets and LUNs, whose listing asks every target's
// LUNs): every look-up, list, dump or registration runs the pending loads
// first, so it finds what it would have found had they run at once.
#ifndef VTDM_CLI_HANDLE_MAPS_H
#define VTDM_CLI_HANDLE_MAPS_H

#include "HostApiRows.h"
#include "HostList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#define GAM_MAX_HANDLES 1024
// The deepest chain (a LUN up to its host) has 8 entries; a walk stops here.
#define GAM_MAX_PARENT_CHAIN 16

struct HANDLE_MAP_ENTRY {
  uint32_t HostID;
  uint32_t ParentID;
};

class HandleMap {
 public:
  // The entry of the host that registered the handle first.
  int gu_FindHandleEntry(uint32_t handle, HANDLE_MAP_ENTRY** entry);
  // The entry of one host: 0 and the entry, 1 when that host does not know
  // the handle.
  int gu_FindHostEntry(uint32_t handle, uint32_t hostId, HANDLE_MAP_ENTRY** entry);
  // Replaces the entry of the entry's host, or adds one for it.
  int gu_RegisterHandle(uint32_t handle, const HANDLE_MAP_ENTRY* entry);
  int gu_RegisterHandles(uint32_t hostId, uint32_t parentId, const uint32_t* handles, uint32_t count);
  // Both collectors store at most capacity handles and report every match.
  int gu_CollectHandlesByHost(uint32_t capacity, uint32_t hostId, uint32_t* handles, uint32_t* count) const;
  int gu_CollectHandlesByParent(uint32_t capacity, uint32_t parentId, uint32_t* handles,
                                uint32_t* count) const;
  int gu_ClearHostHandlesInMap(uint32_t hostId);
  // The first entry's parent and host.
  int gu_FindParentID(uint32_t handle, uint32_t* parentId) const;
  int gu_FindHostIDOfHandle(uint32_t handle, uint32_t* hostId) const;
  // Every host that knows the handle, in the order they registered it.
  std::vector<uint32_t> HostsOf(uint32_t handle) const;
  void gu_PrintHandleMap(int toTrace, int toConsole) const;
  bool Holds(uint32_t handle) const;
  size_t Size() const;
  void Clear();
  // Puts off the host's load of this map until the map is first looked at:
  // its entries then take the place among the other hosts' entries that
  // they would have taken had the load run now. A host whose load waits
  // already keeps that one; a clear of the host drops it.
  void gu_DeferLoad(uint32_t hostId, std::function<void()> load);
  bool LoadPending(uint32_t hostId) const;
  // Forgets the loads that wait (the library they would ask is closed).
  void gu_DropDeferredLoads() { deferred_.clear(); }

 private:
  // An entry with the rank of the load that registered it: a handle's
  // entries stay in the order their loads were asked for.
  struct Ranked {
    HANDLE_MAP_ENTRY entry;
    uint64_t rank;
  };
  struct Deferred {
    uint32_t hostId;
    uint64_t rank;
    std::function<void()> load;
  };
  // Runs the pending loads (of one host, or of every host). A look-up
  // changes nothing the map answers, so the look-ups stay const.
  void Settle() const;
  void SettleHost(uint32_t hostId) const;
  void RunDeferred(size_t index) const;

  mutable std::map<uint32_t, std::vector<Ranked>> entries_;
  mutable std::vector<Deferred> deferred_;
  mutable uint64_t loadingRank_ = 0;  // the rank of the deferred load running
};

#define GAM_HANDLE_MAP(map, kind, heading) extern HandleMap map;
#include "HandleMaps.def"
#undef GAM_HANDLE_MAP

int gu_clearHostHandles(uint32_t hostId);
// Forgets every map's waiting loads: called before the local library is
// closed, which could no longer answer them.
void gu_DropDeferredLoads();
GAM_STATUS gu_LoadLocalHandles(uint32_t hostId, GAM_HOST_RECORD* record);
// Registers the host's objects from its client object's cached tree.
GAM_STATUS gu_LoadRPCHandles(uint32_t hostId);
// Dumps the nineteen maps (all but the host iSCSI targets) with their headings.
void gu_PrintHandleMaps(int toTrace, int toConsole);

// The host record of an object: the first of the maps that holds the handle
// gives the host ID (of the host that registered it first); null when no map
// holds it or the host is not listed.
GAM_HOST_RECORD* gu_HostOfHandle(uint32_t handle, std::initializer_list<HandleMap*> maps,
                                 uint32_t* hostId = nullptr);
// The same for an object of a given host: null when none of the maps holds
// the handle for that host.
GAM_HOST_RECORD* gu_HostOfHandle(uint32_t handle, uint32_t hostId, std::initializer_list<HandleMap*> maps);

// The children of a parent in one map: at most the count given are copied
// into handles (when not null), the count becomes their number.
void gu_ChildHandles(const HandleMap& map, uint32_t parent, uint32_t* count, uint32_t* handles);

GAM_STATUS GAM_GetAllFunctionHandlesByHost(uint32_t hostId, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetAdapterHandles(uint32_t hostId, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetHandlesPerTypeAndHost(uint32_t hostId, uint32_t type, uint8_t discoveryPortals,
                                        uint8_t teamMembers, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_FindObjectType(uint32_t handle, uint32_t* type);
// Host IDs that know the handle: at most the count given is written, the
// true number is reported.
GAM_STATUS GAM_FindHostIDFromHandle(uint32_t handle, uint32_t* hostIds, uint32_t* count);
// The first host GAM_FindHostIDFromHandle reports (0: none), asking no map
// past the first that holds the handle.
uint32_t gu_FirstHostOfHandle(uint32_t handle);
// The chain from the handle up to its host: at most the count given is
// written, the chain's length is reported; the walk stops at a handle met
// before and after GAM_MAX_PARENT_CHAIN entries.
GAM_STATUS GAM_FindParentIDTreeFromHandle(uint32_t handle, uint32_t* handles, uint32_t* types,
                                          uint32_t* count);
GAM_STATUS gu_FindAdapterFromHandle(uint32_t handle, uint32_t* adapterHandle);
// The parents of a handle: itself when it is a listed host ID, then the
// parent of every map of the nineteen that holds it; at most the count
// given are written, the count becomes their number; 0x70000006 when there
// is none.
GAM_STATUS gu_FindParentIDs(uint32_t handle, uint32_t* parents, uint32_t* count);
// A new zeroed entry (CoreZMalloc; the caller frees it with CoreFree) with
// both IDs; null, with its trace line, when memory runs out.
HANDLE_MAP_ENTRY* gu_NewHandleEntry(uint32_t hostId, uint32_t parentId);

#endif
