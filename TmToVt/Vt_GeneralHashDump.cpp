// The handle-map debug dump: the whole handle map, then the object tree from
// the host down, walked through the facade's own handle lists so that it
// shows the tree as a client sees it. Map and objects go to the hash log
// (resolved under the system root, never through a link); the walk's
// progress goes to standard output. Nothing is changed.
#include "VtCallFrame.h"

#include "CoreLog.h"
#include "SyncObjects.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

namespace {

constexpr VtDM_UINT32 kHostTargetAdapterId = 9999;

// One line into the hash log, printf-style.
void HashLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void HashLogF(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  HashLog(line);
}

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  fflush(stdout);
}

// The name written for each kind the dump describes; null for the others.
const char* KindName(eVtDM_ObjectType kind) {
  switch (kind) {
    case kVtDM_PhysicalDevice: return " kVtDM_PhysicalDevice";
    case kVtDM_PhysicalPort: return " kVtDM_PhysicalPort";
    case kVtDM_Function: return "kVtDM_Function";
    case kVtDM_NDIS: return " kVtDM_NDIS";
    case kVtDM_iSCSI: return " kVtDM_iSCSI";
    case kVtDM_FCOE: return " kVtDM_FCOE";
    case kVtDM_Portal: return " kVtDM_Portal";
    case kVtDM_VNPort: return " kVtDM_VNPort";
    case kVtDM_iSCSISession: return " kVtDM_iSCSISession";
    case kVtDM_iSCSIConnection: return " kVtDM_iSCSIConnection";
    case kVtDM_iSCSITarget: return " kVtDM_iSCSITarget";
    case kVtDM_iSCSILun: return " kVtDM_iSCSILun";
    case kVtDM_FCoETarget: return " kVtDM_FCoETarget";
    case kVtDM_FCoELun: return " kVtDM_FCoELun";
    default: return nullptr;
  }
}

typedef VtDM_Status (*ListCall)(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32*);

VtDM_Status SessionList(VtDM_UINT32 parent, VtDM_UINT32* count, VtDM_UINT32* handles) {
  return VtDM_GetISCSISessionHandles(parent, count, handles, 0);
}

// The handles of one level, asked with the two-call protocol.
struct Level {
  VtDM_Status status = VtDM_eOk;
  VtDM_UINT32 count = 0;
  std::unique_ptr<VtDM_UINT32[]> handles;
  bool failedOnCount = false;
};

// The count query and the fill call of one level, with the lines of the
// level protocol; emptyLine is printed when the level has no handle.
Level QueryLevel(const char* member, const char* call, const char* countText, ListCall list,
                 VtDM_UINT32 parent, const char* emptyLine) {
  Level level;
  level.status = list(parent, &level.count, nullptr);
  if (level.status != VtDM_eOk) {
    Say("%s: calling %s failed.  ", member, call);
    level.failedOnCount = true;
    return level;
  }
  Say("%s: calling %s %s %d \n", member, call, countText, static_cast<int>(level.count));
  if (level.count == 0) {
    if (emptyLine != nullptr) Say("%s", emptyLine);
    return level;
  }
  level.handles.reset(new (std::nothrow) VtDM_UINT32[level.count]);
  if (!level.handles) {
    Say("%s: malloc failed.", member);
    level.status = VtDM_eMemoryAllocFailed;
    return level;
  }
  VtDM_UINT32 n = level.count;
  level.status = list(parent, &n, level.handles.get());
  if (level.status != VtDM_eOk)
    Say("%s: calling %s failed.  uReturnVal %d \n", member, call, static_cast<int>(level.status));
  return level;
}

}  // namespace

void PrintHashInformationsToHashLog() {
  HashLog("*****Begin dump of HandlesMap*****\n");
  bool locked = ghVtMutex != nullptr && cmutex_lock(ghVtMutex, INFINITE);
  HashLogF("PrintHandleInformations(): Total Handles Count = %u\n",
           static_cast<unsigned>(gHashMap.size()));
  for (const auto& entry : gHashMap)
    HashLogF("PrintHandleInformations(): Hash = %u, \t Object Type = %d\n", entry.first,
             static_cast<int>(entry.second.objType));
  if (locked) cmutex_unlock(ghVtMutex);
  HashLog("*****End dump of HandlesMap*****\n");
}

VtDM_Status PrintHashInfo(VtDM_UINT32 nAdapterID, eVtDM_ObjectType type, VtDM_UINT32 ObjHash) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "PrintHashInfo: In Obj Hash = %u\n", ObjHash);
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eInvalidTmHost;
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  KzxAutoRefCountObjPtr<TmTslyObj> obj = VtLookupAny(ObjHash, &kind, nullptr);
  if (!obj) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG,
                     "PrintHashInfo: lookupHandle FAILED HASH_NOT_FOUND ObjHash %u.\n", ObjHash);
    return VtDM_eHashNotFound;
  }
  if (kind != type) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "PrintHashInfo:  Mismatch objType = %u.\n",
                     static_cast<unsigned>(kind));
    HashLogF("PrintHashInfo:  Mismatch objType = %u.\n", static_cast<unsigned>(kind));
    return VtDM_eHashNotFound;
  }
  HashLogF("PrintHashInfo:  Adapter ID = %u\n", nAdapterID);
  HashLogF("PrintHashInfo: Obj Hash = %u.\n", ObjHash);
  const char* name = KindName(kind);
  if (name == nullptr) return VtDM_eInvalidObjType;
  HashLogF("PrintHashInfo: Obj Type %d is %s \n", static_cast<int>(kind), name);
  HashLogF("PrintHashInfo: Obj Id is  %.512s \n", obj->GetId());
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "PrintHashInfo: Out.\n");
  return VtDM_eOk;
}

namespace {
// A level whose handles have no level below: each handle's object, as kind.
VtDM_Status PrintLeaves(const char* member, const char* call, const char* countText, ListCall list,
                        VtDM_UINT32 parent, const char* emptyLine, VtDM_UINT32 adapterId,
                        eVtDM_ObjectType kind) {
  Level l = QueryLevel(member, call, countText, list, parent, emptyLine);
  if (l.status != VtDM_eOk || l.count == 0) return l.status;
  for (VtDM_UINT32 i = 0; i < l.count; ++i) PrintHashInfo(adapterId, kind, l.handles[i]);
  return l.status;
}
}  // namespace

VtDM_Status PrintHostISCSITargetPortalHashInfo(VtDM_UINT32 hHostiSCSITargetHash) {
  return PrintLeaves("PrintHostISCSITargetPortalHashInfo", "VtDM_GetISCSITargetPortalHandles",
                     "There are uISCSIPortalHashCount", VtDM_GetISCSITargetPortalHandles,
                     hHostiSCSITargetHash,
                     "PrintHostISCSITargetPortalHashInfo: No iSCSITargetPortal in system",
                     kHostTargetAdapterId, kVtDM_Portal);
}

VtDM_Status PrintNdisHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hFuncHash) {
  return PrintLeaves("PrintNdisHashInfo", "VtDM_GetNdisHandles",
                     "uNdisHashCount", VtDM_GetNdisHandles, hFuncHash,
                     "PrintNdisHashInfo: No Ndis device on this function", adapterId, kVtDM_NDIS);
}

VtDM_Status PrintISCSILunHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hISCSITargetHash) {
  return PrintLeaves("PrintISCSILunHashInfo", "VtDM_GetiSCSILunHandles",
                     "piSCSILunHashCnt", VtDM_GetiSCSILunHandles, hISCSITargetHash,
                     "PrintISCSILunHashInfo: No iSCSILun in system", adapterId, kVtDM_iSCSILun);
}

VtDM_Status PrintISCSITargetHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hInitiatorPortalHash) {
  Level l = QueryLevel("PrintISCSITargetHashInfo", "VtDM_GetiSCSITargetHandles",
                       "niSCSITargetHashCnt", VtDM_GetiSCSITargetHandles, hInitiatorPortalHash,
                       "PrintISCSITargetHashInfo: No iSCSITarget in system");
  if (l.status != VtDM_eOk || l.count == 0) return l.status;
  for (VtDM_UINT32 i = 0; i < l.count; ++i) {
    PrintHashInfo(adapterId, kVtDM_iSCSITarget, l.handles[i]);
    PrintISCSILunHashInfo(adapterId, l.handles[i]);
  }
  return l.status;
}

VtDM_Status PrintISCSIPortalHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hISCSIHash) {
  Level l = QueryLevel("PrintISCSIPortalHashInfo", "VtDM_GetISCSIPortalHandles",
                       "uISCSIPortalHashCount", VtDM_GetISCSIPortalHandles, hISCSIHash,
                       "PrintISCSIPortalHashInfo: No iSCSIPortal in system");
  if (l.status != VtDM_eOk || l.count == 0) return l.status;
  for (VtDM_UINT32 i = 0; i < l.count; ++i) {
    PrintHashInfo(adapterId, kVtDM_Portal, l.handles[i]);
    PrintISCSITargetHashInfo(adapterId, l.handles[i]);
  }
  return l.status;
}

VtDM_Status PrintISCSIDiscoveryPortalHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hISCSIHash) {
  return PrintLeaves("PrintISCSIDiscoveryPortalHashInfo", "VtDM_GetISCSIDiscoveryPortalHandles",
                     "uISCSIDiscoveryPortalHashCount", VtDM_GetISCSIDiscoveryPortalHandles,
                     hISCSIHash, "PrintISCSIDiscoveryPortalHashInfo: No iSCSIPortal in system",
                     adapterId, kVtDM_Portal);
}

VtDM_Status PrintISCSISessionHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hISCSIHash) {
  const char* member = "PrintISCSISessionHashInfo";
  Level l = QueryLevel(member, "VtDM_GetISCSISessionHandles", "uISCSISessionHashCount",
                       SessionList, hISCSIHash, "PrintISCSISessionHashInfo: No iSCSISession in system");
  if (l.status != VtDM_eOk || l.count == 0) return l.status;
  for (VtDM_UINT32 i = 0; i < l.count; ++i) {
    PrintHashInfo(adapterId, kVtDM_iSCSISession, l.handles[i]);
    // A failed or empty connection level is printed; the walk goes on.
    Level c = QueryLevel(member, "VtDM_GetISCSIConnectionHandles", "uISCSIConnectionHashCount",
                         VtDM_GetISCSIConnectionHandles, l.handles[i],
                         "PrintISCSISessionHashInfo: No iSCSIConn in system");
    if (c.status == VtDM_eMemoryAllocFailed) return c.status;
    if (c.status != VtDM_eOk) continue;
    for (VtDM_UINT32 k = 0; k < c.count; ++k)
      PrintHashInfo(adapterId, kVtDM_iSCSIConnection, c.handles[k]);
  }
  return l.status;
}

VtDM_Status PrintISCSIHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hFuncHash) {
  Level l = QueryLevel("PrintISCSIHashInfo", "VtDM_GetISCSIHandles", "uISCSIHashCount",
                       VtDM_GetISCSIHandles, hFuncHash, "PrintISCSIHashInfo: No iSCSI in system");
  if (l.status != VtDM_eOk || l.count == 0) return l.status;
  for (VtDM_UINT32 i = 0; i < l.count; ++i) {
    PrintHashInfo(adapterId, kVtDM_iSCSI, l.handles[i]);
    PrintISCSISessionHashInfo(adapterId, l.handles[i]);
    PrintISCSIPortalHashInfo(adapterId, l.handles[i]);
    PrintISCSIDiscoveryPortalHashInfo(adapterId, l.handles[i]);
  }
  return l.status;
}

VtDM_Status PrintFCoEHashInfo(VtDM_UINT32 adapterId, VtDM_UINT32 hFuncHash) {
  const char* member = "PrintFCoEHashInfo";
  Level dev = QueryLevel(member, "VtDM_GetFCoEHandles", "uFCoEHashCount", VtDM_GetFCoEHandles,
                         hFuncHash, "PrintFCoEHashInfo: No FCoE in system");
  if (dev.status != VtDM_eOk || dev.count == 0) return dev.status;
  for (VtDM_UINT32 d = 0; d < dev.count; ++d) {
    PrintHashInfo(adapterId, kVtDM_FCOE, dev.handles[d]);
    Level vn = QueryLevel(member, "VtDM_GetVNPortHandles", "nVNPortCnt", VtDM_GetVNPortHandles,
                          dev.handles[d], "PrintFCoEHashInfo: No VNPort in system");
    if (vn.status == VtDM_eMemoryAllocFailed) return vn.status;
    if (vn.status != VtDM_eOk) {
      if (vn.failedOnCount) continue;
      return vn.status;
    }
    for (VtDM_UINT32 v = 0; v < vn.count; ++v) {
      PrintHashInfo(adapterId, kVtDM_VNPort, vn.handles[v]);
      Level tg = QueryLevel(member, "VtDM_GetFCoETargetHandles", "nVNPortTargetHashCnt",
                            VtDM_GetFCoETargetHandles, vn.handles[v],
                            "PrintFCoEHashInfo: No VNPortTarget in system");
      if (tg.status == VtDM_eMemoryAllocFailed) return tg.status;
      if (tg.status != VtDM_eOk) {
        if (tg.failedOnCount) continue;
        return tg.status;
      }
      for (VtDM_UINT32 t = 0; t < tg.count; ++t) {
        PrintHashInfo(adapterId, kVtDM_FCoETarget, tg.handles[t]);
        VtDM_UINT32 n = 0;
        VtDM_Status st = VtDM_GetFCoELunHandles(tg.handles[t], &n, nullptr);
        if (st != VtDM_eOk) {
          Say("PrintFCoEHashInfo: calling VtDM_GetFCoELunHandles failed maybe no VNPortLun "
              "uReturnVal %d \n",
              static_cast<int>(st));
          continue;
        }
        Level lun = QueryLevel(member, "VtDM_GetFCoELunHandles", "nVNPortLunHashCnt",
                               VtDM_GetFCoELunHandles, tg.handles[t],
                               "PrintFCoEHashInfo: No VNPortLun in system");
        if (lun.status == VtDM_eMemoryAllocFailed) return lun.status;
        if (lun.status != VtDM_eOk) continue;
        for (VtDM_UINT32 k = 0; k < lun.count; ++k)
          PrintHashInfo(adapterId, kVtDM_FCoELun, lun.handles[k]);
      }
    }
  }
  return dev.status;
}

namespace {

// The functions of one port (step 6 of the walk).
VtDM_Status PrintPortFunctions(VtDM_UINT32 i, VtDM_UINT32 adapter, VtDM_UINT32 j, VtDM_UINT32 port) {
  VtDM_UINT32 count = 0;
  VtDM_Status st = VtDM_GetFunctionHandles(port, &count, nullptr);
  if (st == VtDM_eOk && count == 0) {
    Say("PrintHash: No Func in  pAdapterHashes[%d] = %u \n", static_cast<int>(i), adapter);
    return VtDM_eOk;
  }
  std::unique_ptr<VtDM_UINT32[]> functions;
  if (st == VtDM_eOk) {
    functions.reset(new (std::nothrow) VtDM_UINT32[count]);
    if (!functions) {
      Say("PrintHash: malloc failed.");
      return VtDM_eMemoryAllocFailed;
    }
    VtDM_UINT32 n = count;
    st = VtDM_GetFunctionHandles(port, &n, functions.get());
    if (st != VtDM_eOk)
      Say("PrintHash: calling VtDM_GetFunctionHandles failed.  uReturnVal %d \n",
          static_cast<int>(st));
  }
  if (st != VtDM_eOk) {
    Say("PrintHash: calling VtDM_GetFunctionHandles failed . pAdapterHashes[%d] = %u \n",
        static_cast<int>(i), adapter);
    Say("PrintHash: calling VtDM_GetFunctionHandles failed . pPhyPortHashes[%d] = %u \n",
        static_cast<int>(j), port);
    return VtDM_eOk;
  }
  for (VtDM_UINT32 f = 0; f < count; ++f) {
    PrintHashInfo(i, kVtDM_Function, functions[f]);
    PrintFCoEHashInfo(i, functions[f]);
    PrintNdisHashInfo(i, functions[f]);
    PrintISCSIHashInfo(i, functions[f]);
  }
  return VtDM_eOk;
}

// The ports of one adapter (step 5).
VtDM_Status PrintAdapterPorts(VtDM_UINT32 i, VtDM_UINT32 adapter) {
  VtDM_UINT32 count = 0;
  VtDM_Status st = VtDM_GetPhyPortHandles(adapter, &count, nullptr);
  if (st != VtDM_eOk) {
    Say("PrintHash: calling VtDM_GetPhyPortHandles failed.  ");
    return VtDM_eOk;
  }
  if (count == 0) {
    Say("PrintHash: No Physical Port in  pAdapterHashes[%d] = %u \n", static_cast<int>(i), adapter);
    return VtDM_eOk;
  }
  std::unique_ptr<VtDM_UINT32[]> ports(new (std::nothrow) VtDM_UINT32[count]);
  if (!ports) {
    Say("PrintHash: malloc failed.");
    return VtDM_eMemoryAllocFailed;
  }
  VtDM_UINT32 n = count;
  st = VtDM_GetPhyPortHandles(adapter, &n, ports.get());
  if (st != VtDM_eOk) {
    Say("PrintHash: calling VtDM_GetPhyPortHandles failed.  uReturnVal %d \n",
        static_cast<int>(st));
    return VtDM_eOk;
  }
  for (VtDM_UINT32 j = 0; j < count; ++j) {
    PrintHashInfo(i, kVtDM_PhysicalPort, ports[j]);
    if (PrintPortFunctions(i, adapter, j, ports[j]) == VtDM_eMemoryAllocFailed)
      return VtDM_eMemoryAllocFailed;
  }
  return VtDM_eOk;
}

}  // namespace

VtDM_Status PrintHash() {
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  VtDM_UINT32 hostHandle = host->GetObjHandle();
  PrintHashInformationsToHashLog();
  HashLog("START Print Hash In Hierarchical Order. \n");

  // A host without iSCSI targets still has its adapters to show.
  Level targets = QueryLevel("PrintHash", "VtDM_GetHostiSCSITargetHandles",
                             "nHostiSCSITargetHashCount", VtDM_GetHostiSCSITargetHandles,
                             hostHandle, "PrintHash: No HostiSCSITarget in system");
  if (targets.status != VtDM_eOk) return targets.status;
  for (VtDM_UINT32 t = 0; t < targets.count; ++t) {
    PrintHashInfo(kHostTargetAdapterId, kVtDM_iSCSITarget, targets.handles[t]);
    PrintHostISCSITargetPortalHashInfo(targets.handles[t]);
  }

  Level adapters = QueryLevel("PrintHash", "VtDM_GetAdapterHandles", "uAdapterHashCount",
                              VtDM_GetAdapterHandles, hostHandle, "PrintHash: No Device in system");
  if (adapters.status != VtDM_eOk) return adapters.status;
  if (adapters.count == 0) return VtDM_eNotFound;
  for (VtDM_UINT32 i = 0; i < adapters.count; ++i) {
    PrintHashInfo(i, kVtDM_PhysicalDevice, adapters.handles[i]);
    if (PrintAdapterPorts(i, adapters.handles[i]) == VtDM_eMemoryAllocFailed)
      return VtDM_eMemoryAllocFailed;
  }
  HashLog("END Print Hash In Hierarchical Order. \n");
  return VtDM_eOk;
}

VtDM_Status Vt_PrintHashInformations() { return PrintHash(); }
