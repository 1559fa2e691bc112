// Operations on the shared-memory segment (layout in VtSMLayout.h) through
// which processes that manage the same adapters notice each other's changes:
// sequence numbers per object handle and kind of change, blocking marks while
// a process changes an object, and a ring of change events per process.
//
// The segment's name and its semaphore file take their standard names
// ("VtDM_SM_MapFile", "/tmp/VtDM_SM_MUTEX") under the root "/" and names
// derived from the root otherwise, so two roots never share a segment.
//
// Every locked operation runs wholly under one VtMutexHelper; the semaphore is
// not recursive, so locked operations never call each other (the unlocked
// helpers below exist for that).
#ifndef VTDM_SHARED_MEM_H
#define VTDM_SHARED_MEM_H

#include "ShmSemaphore.h"
#include "VtDMConfigTypes.h"
#include "VtDMEventData.h"
#include "VtDMStatus.h"
#include "VtSMLayout.h"

#include <string>


// The process-local view, set when the segment is mapped.
extern void* shMem;
extern semaphore_t* gSemap;
extern VtDM_UINT64 gMaxSeqNums;
extern VtDM_UINT64 gMaxClients;
extern VtDM_UINT64 gMaxEventsPerClient;

// How long a blocking mark holds, in seconds.
constexpr VtDM_UINT16 kVtSMBlockSeconds = 300;
constexpr VtDM_UINT16 kVtSMFirmwareBlockSeconds = 1200;

// How long a locked operation waits for the segment's lock before it answers
// VtDM_eLockTimedOut.
constexpr VtDM_UINT32 kVtSMLockTimeoutMs = 10000;

// Scoped holder of the segment's lock: the robust mutex of the semaphore
// record, so a process killed while holding it does not block the others.
class VtMutexHelper {
 public:
  VtMutexHelper();  // waits at most kVtSMLockTimeoutMs
  explicit VtMutexHelper(VtDM_UINT32 timeoutMs);
  virtual ~VtMutexHelper();
  VtMutexHelper(const VtMutexHelper&) = delete;
  VtMutexHelper& operator=(const VtMutexHelper&) = delete;

  VtDM_Boolean VtIsBlocked() const { return m_bIsBlocked; }

 private:
  VtDM_Boolean m_bIsBlocked = 0;
};

// The semaphore's file name and the segment's name for the current root.
std::string VtSMSemaphorePath();
std::string VtSMSegmentName();

// Start-up and shutdown (no lock of their own).
int initSharedMemMutex();                // 0, or 1 when the semaphore cannot be made
VtDM_Status dllInitSharedMemory();       // 0 or VtDM_eMmapFailed
VtDM_Status initializeGlobals();         // 0 or VtDM_eInitializeGlobalsFailed
VtDM_Status dllUnmapSharedMemory();      // removes segment and semaphore with the last client

// Clients.
VtDM_Status Vt_addClient(VtDM_UINT32 hostHandle);
VtDM_Status Vt_removeClient();
VtDM_Status Vt_hasClient();
VtDM_Status Vt_getClientIndex(VtDM_UINT64 clientId, VtDM_UINT32* index);
VtDM_Status isClientValid(VtDM_UINT32 clientIndex);  // 0 in use, 1 free
VtDM_Status getEventSequenceIndex(VtDM_UINT64 clientIndex, VtDM_UINT64* eventSequenceIndex);
VtDM_Status incrementEventSequenceIndex(VtDM_UINT64 clientIndex);
VtDM_Status Vt_invalidateEvents(VtDM_UINT64 clientIndex);

// Sequence numbers and blocking marks of object handles.
VtDM_Status Vt_addGlobal(VtDM_UINT32 handle);
VtDM_Status Vt_getSequenceNumber(VtDM_UINT32 handle, VtDM_UINT32* seqNum, VtDM_UINT32 mask1,
                                 VtDM_UINT32 mask2);
VtDM_Status Vt_IncrementSequenceNumber(VtDM_UINT32 handle, VtDM_UINT32 mask1, VtDM_UINT32 mask2);
VtDM_Status Vt_ProcessIncrementSequenceNumber(VtDM_UINT32 handle, VtDM_UINT32 index);
VtDM_Status Vt_SetBlocking(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES kind);
VtDM_Status Vt_ProcessSetBlocking(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES kind);
VtDM_Status Vt_releaseBlocking(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES kind);
VtDM_Status Vt_isBlocking(VtDM_UINT32 handle);

// Events.
VtDM_Status Vt_addEvent(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES eventId);
VtDM_Status Vt_getEvents(VtDM_UINT32 handle, VtDM_UINT64 clientId, VtDM_EVENT_DATA** events,
                         VtDM_UINT32 count, VtDM_UINT32* eventsLeft);

VtDM_Status Vt_addHeader(Vt_HEADER_DATA header);

// Lowest set bit's number (plus 32 for the second set); 33 or 65 for no bit.
VtDM_UINT32 maskToIndex1(VtDM_UINT32 mask);
VtDM_UINT32 maskToIndex2(VtDM_UINT32 mask);

// Record version of a section kind: 1 for the four known kinds, else VtDM_eOpCodeNotFound.
VtDM_Status getStructVersionFromSmLength(VtDM_UINT16 opCode, VtDM_UINT64 length,
                                         VtDM_UINT64* version);

#endif
