// Sequence numbers and blocking marks of object handles.
#include "Clock.h"
#include "TslyDebug.h"
#include "VtSMInternal.h"

namespace {
// The global section and its records; traces the operation's not-mapped text.
VtDM_Status Globals(Vt_GLOBAL_DATA** records, VtDM_UINT64* count, const char* notMapped) {
  Vt_SM_ENTRY* section = nullptr;
  VtDM_Status rc = VtSMFindSection(VtDM_GLOBAL_ENTRY, &section);
  if (rc == VtDM_eNullPointer && notMapped != nullptr)
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s", notMapped);
  if (rc != VtDM_eOk) return rc;
  *records = VtSMRecords<Vt_GLOBAL_DATA>(section);
  *count = section->numOfEntries;
  return VtDM_eOk;
}

// The handle's record, or null. Records are taken from the front and never
// given back, so the first free record ends the search; a table in which every
// record belongs to another handle has no record for this one either.
Vt_GLOBAL_DATA* FindGlobal(Vt_GLOBAL_DATA* records, VtDM_UINT64 count, VtDM_UINT32 handle) {
  for (VtDM_UINT64 i = 0; i < count; ++i) {
    Vt_GLOBAL_DATA* g = &records[i];
    if (g->handle == handle) return g->isValid != 0 ? g : nullptr;
    if (g->isValid == 0) return nullptr;
  }
  return nullptr;
}

// Counter index of a pair of masks, or VtDM_eInvalidType.
VtDM_Status MaskIndex(VtDM_UINT32 mask1, VtDM_UINT32 mask2, VtDM_UINT32* index) {
  VtDM_UINT32 i;
  if (mask1 != 0) {
    i = maskToIndex1(mask1);
    if (gMaxSeqNums < 32 || i > gMaxSeqNums - 32) return VtDM_eInvalidType;
  } else if (mask2 != 0) {
    i = maskToIndex2(mask2);
    if (i > gMaxSeqNums) return VtDM_eInvalidType;
  } else {
    return VtDM_eInvalidType;
  }
  if (i >= sizeof(Vt_GLOBAL_DATA::seqNum)) return VtDM_eInvalidType;
  *index = i;
  return VtDM_eOk;
}
}  // namespace

VtDM_UINT32 maskToIndex1(VtDM_UINT32 mask) {
  for (VtDM_UINT32 bit = 0; bit < 32; ++bit)
    if (mask & (1u << bit)) return bit;
  return 33;
}

VtDM_UINT32 maskToIndex2(VtDM_UINT32 mask) {
  for (VtDM_UINT32 bit = 0; bit < 32; ++bit)
    if (mask & (1u << bit)) return 32 + bit;
  return 65;
}

VtDM_Status Vt_addGlobal(VtDM_UINT32 handle) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_addGlobal: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_GLOBAL_DATA* records = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Globals(&records, &count, "Vt_addGlobal: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  // Records are taken from the front and never given back: the handle's
  // record, if it has one, lies before the first free record, which is the
  // one to take (the table holds 262,144 records; walking all of them made
  // every first change of a handle in a process cost milliseconds).
  Vt_GLOBAL_DATA* freeRecord = nullptr;
  for (VtDM_UINT64 i = 0; i < count && freeRecord == nullptr; ++i) {
    Vt_GLOBAL_DATA* g = &records[i];
    if (g->isValid == 0) {
      freeRecord = g;
    } else if (g->handle == handle) {
      return VtDM_eGlobalAlreadyExists;
    }
  }
  if (freeRecord == nullptr) return VtDM_eMaxGlobalEntries;
  freeRecord->isBlocking = 0;
  freeRecord->version = 1;
  freeRecord->duration = 0;
  freeRecord->handle = handle;
  for (VtDM_UINT64 i = 0; i < gMaxSeqNums && i < sizeof freeRecord->seqNum; ++i)
    freeRecord->seqNum[i] = 0;
  freeRecord->startTime = 0;
  freeRecord->isValid = 1;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_addGlobal: Out.\n");
  return VtDM_eOk;
}

VtDM_Status Vt_getSequenceNumber(VtDM_UINT32 handle, VtDM_UINT32* seqNum, VtDM_UINT32 mask1,
                                 VtDM_UINT32 mask2) {
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_GLOBAL_DATA* records = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Globals(&records, &count, "Vt_getSequenceNumber: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  VtDM_UINT32 index = 0;
  rc = MaskIndex(mask1, mask2, &index);
  if (rc != VtDM_eOk) return rc;
  if (seqNum != nullptr) *seqNum = 0;
  Vt_GLOBAL_DATA* g = FindGlobal(records, count, handle);
  if (g == nullptr) return VtDM_eGlobalNotFound;
  if (seqNum != nullptr) *seqNum = g->seqNum[index];
  return VtDM_eOk;
}

VtDM_Status Vt_ProcessIncrementSequenceNumber(VtDM_UINT32 handle, VtDM_UINT32 index) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_IncrementSequenceNumber: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_GLOBAL_DATA* records = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Globals(&records, &count, "Vt_ProcessIncrementSequenceNumber: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  if (index >= sizeof(Vt_GLOBAL_DATA::seqNum)) return VtDM_eInvalidType;
  Vt_GLOBAL_DATA* g = FindGlobal(records, count, handle);
  if (g == nullptr) return VtDM_eHandleNotFound;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "VtDMAPI_SM: Vt_IncrementSequenceNumber handle found = %u \n",
                   handle);
  g->seqNum[index] = static_cast<VtDM_UINT8>(g->seqNum[index] + 1);  // 255 becomes 0
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_IncrementSequenceNumber: Out.\n");
  return VtDM_eOk;
}

VtDM_Status Vt_IncrementSequenceNumber(VtDM_UINT32 handle, VtDM_UINT32 mask1, VtDM_UINT32 mask2) {
  VtDM_UINT32 index = 0;
  VtDM_Status rc = MaskIndex(mask1, mask2, &index);
  if (rc != VtDM_eOk) return rc;
  rc = Vt_ProcessIncrementSequenceNumber(handle, index);
  if (rc != VtDM_eHandleNotFound) return rc;
  // No record yet: add one (388 when the table is full), then bump.
  rc = Vt_addGlobal(handle);
  if (rc != VtDM_eOk) return rc;
  return Vt_ProcessIncrementSequenceNumber(handle, index);
}

VtDM_Status Vt_ProcessSetBlocking(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES kind) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_ProcessSetBlocking: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_GLOBAL_DATA* records = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Globals(&records, &count, "Vt_ProcessSetBlocking: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  Vt_GLOBAL_DATA* g = FindGlobal(records, count, handle);
  if (g == nullptr) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setBlocking: Out.\n");
    return VtDM_eHandleNotFound;
  }
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "VtDMAPI_SM: Vt_setBlocking handle found = %u \n", handle);
  VtDM_UINT64 now = static_cast<VtDM_UINT64>(vtdm::WallSeconds());
  if (g->isBlocking == 1) {
    if (now - g->startTime <= g->duration) return VtDM_eBlocking;
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "VtDMAPI_SM: Vt_isBlocking blocking expired, updating blocking \n");
  }
  g->isBlocking = 1;
  g->startTime = now;
  g->duration = kind == FIRMWARE_UPGRADE ? kVtSMFirmwareBlockSeconds : kVtSMBlockSeconds;
  return VtDM_eOk;
}

VtDM_Status Vt_SetBlocking(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES kind) {
  VtDM_Status rc = Vt_ProcessSetBlocking(handle, kind);
  if (rc != VtDM_eHandleNotFound) return rc;
  rc = Vt_addGlobal(handle);
  if (rc != VtDM_eOk) return rc;
  return Vt_ProcessSetBlocking(handle, kind);
}

VtDM_Status Vt_releaseBlocking(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES /*kind*/) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_releaseBlocking: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_GLOBAL_DATA* records = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Globals(&records, &count, "Vt_releaseBlocking: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  for (VtDM_UINT64 i = 0; i < count; ++i) {
    if (records[i].handle == handle) {
      records[i].isBlocking = 0;
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "VtDMAPI_SM: Vt_releaseBlocking handle found = %u \n",
                       handle);
      return VtDM_eOk;
    }
  }
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_releaseBlocking: Out.\n");
  return VtDM_eOk;
}

VtDM_Status Vt_isBlocking(VtDM_UINT32 handle) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_isBlocking: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_GLOBAL_DATA* records = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Globals(&records, &count, "Vt_isBlocking: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  Vt_GLOBAL_DATA* g = FindGlobal(records, count, handle);
  if (g == nullptr) return VtDM_eGlobalNotFound;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "VtDMAPI_SM: Vt_isBlocking found handle = %u \n", handle);
  if (g->isBlocking != 0) return VtDM_eBlocking;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "VtDMAPI_SM: Vt_isBlocking blocking = %u \n", 0u);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_isBlocking: Out.\n");
  return VtDM_eOk;
}
