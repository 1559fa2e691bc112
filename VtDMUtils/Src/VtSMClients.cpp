// The processes registered on the segment and their rings of change events.
#include "TslyDebug.h"
#include "VtSMInternal.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <unistd.h>

namespace {
VtDM_UINT64 ThisProcess() { return static_cast<VtDM_UINT64>(getpid()); }

// True when no process of that id exists any more (it was killed or ended
// without unregistering): its record and ring may be reclaimed.
bool ProcessGone(VtDM_UINT64 clientId) {
  if (clientId == 0 || clientId > static_cast<VtDM_UINT64>(INT32_MAX)) return true;
  return kill(static_cast<pid_t>(clientId), 0) != 0 && errno == ESRCH;
}

// The client section and its records; traces the operation's not-mapped text.
VtDM_Status Clients(Vt_CLIENT_DATA** records, VtDM_UINT64* count, const char* notMapped) {
  Vt_SM_ENTRY* section = nullptr;
  VtDM_Status rc = VtSMFindSection(VtDM_CLIENT_ENTRY, &section);
  if (rc == VtDM_eNullPointer && notMapped != nullptr)
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s", notMapped);
  if (rc != VtDM_eOk) return rc;
  *records = VtSMRecords<Vt_CLIENT_DATA>(section);
  *count = section->numOfEntries < gMaxClients ? section->numOfEntries : gMaxClients;
  return VtDM_eOk;
}

// The ring of a client: gMaxEventsPerClient slots from index * gMaxEventsPerClient.
VtDM_Status Ring(VtDM_UINT64 clientIndex, Vt_EVENT_DATA** slots) {
  Vt_SM_ENTRY* section = nullptr;
  VtDM_Status rc = VtSMFindSection(VtDM_EVENT_ENTRY, &section);
  if (rc != VtDM_eOk) return rc;
  if (gMaxEventsPerClient == 0 || clientIndex >= gMaxClients ||
      (clientIndex + 1) * gMaxEventsPerClient > section->numOfEntries)
    return VtDM_eInvalidClientIndex;
  *slots = VtSMRecords<Vt_EVENT_DATA>(section) + clientIndex * gMaxEventsPerClient;
  return VtDM_eOk;
}

void PostInto(Vt_EVENT_DATA* slot, VtDM_UINT32 handle, eVtDM_CONFIG_TYPES eventId) {
  slot->version = 1;
  slot->eventId = static_cast<VtDM_UINT32>(eventId);
  slot->clientId = ThisProcess();
  slot->handle = handle;
  slot->needRefresh = 0;
  slot->reserved1 = slot->reserved2 = slot->reserved3 = slot->reserved4 = slot->reserved5 = 0;
  slot->isValid = 1;
}

// Posts one event into one client's ring (the caller holds the lock).
VtDM_Status PostToClient(VtDM_UINT32 clientIndex, VtDM_UINT32 handle, eVtDM_CONFIG_TYPES eventId) {
  VtDM_UINT64 readPos = 0;
  VtDM_Status rc = getEventSequenceIndex(clientIndex, &readPos);
  if (rc != VtDM_eOk) return rc;
  Vt_EVENT_DATA* ring = nullptr;
  rc = Ring(clientIndex, &ring);
  if (rc != VtDM_eOk) return rc;
  const VtDM_UINT64 n = gMaxEventsPerClient;
  readPos %= n;
  Vt_EVENT_DATA* firstFree = nullptr;
  for (VtDM_UINT64 i = 0; i < n; ++i) {
    Vt_EVENT_DATA* slot = &ring[(readPos + i) % n];
    if (slot->isValid == 0) {
      if (firstFree == nullptr) firstFree = slot;
      continue;
    }
    // Only an event still pending makes the new one redundant; a delivered
    // slot that happens to hold the same handle and kind must not swallow it.
    if (slot->handle == handle && slot->eventId == static_cast<VtDM_UINT32>(eventId))
      return VtDM_eOk;
  }
  if (firstFree != nullptr) {
    PostInto(firstFree, handle, eventId);
    return VtDM_eOk;
  }
  // The ring is full: the oldest event makes way.
  PostInto(&ring[readPos], handle, eventId);
  return incrementEventSequenceIndex(clientIndex) == VtDM_eOk
             ? VtDM_eOk
             : VtDM_eCouldNotIncrementEventSequenceIndex;
}
}  // namespace

VtDM_Status Vt_addClient(VtDM_UINT32 /*hostHandle*/) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_addClient: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_CLIENT_DATA* clients = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Clients(&clients, &count, "Vt_addClient: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  VtDM_UINT64 pid = ThisProcess();
  Vt_CLIENT_DATA* freeRecord = nullptr;
  for (VtDM_UINT64 i = 0; i < count; ++i) {
    Vt_CLIENT_DATA* c = &clients[i];
    if (c->isValid != 0 && c->clientId != pid && ProcessGone(c->clientId)) {
      // A client that died registered: its record and ring are free again.
      LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_addClient: reclaiming the record of process %llu\n",
                       static_cast<unsigned long long>(c->clientId));
      c->isValid = 0;
      Vt_invalidateEvents(i);
    }
    if (c->isValid != 0) {
      if (c->clientId == pid) return VtDM_eClientAlreadyExists;
    } else if (freeRecord == nullptr) {
      freeRecord = c;
      c->index = static_cast<VtDM_UINT32>(i);
    }
  }
  if (freeRecord == nullptr) return VtDM_eMaxClientEntries;
  freeRecord->clientId = pid;
  freeRecord->eventSequenceIndex = 0;
  freeRecord->hostId = 0;
  freeRecord->version = 1;
  freeRecord->reserved2 = freeRecord->reserved3 = freeRecord->reserved4 = freeRecord->reserved5 = 0;
  freeRecord->isValid = 1;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_addClient: Out.\n");
  return VtDM_eOk;
}

VtDM_Status Vt_removeClient() {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_removeClient: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_CLIENT_DATA* clients = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Clients(&clients, &count, "Vt_removeClient: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  VtDM_UINT64 pid = ThisProcess();
  for (VtDM_UINT64 i = 0; i < count; ++i) {
    Vt_CLIENT_DATA* c = &clients[i];
    if (c->isValid != 0 && c->clientId == pid) {
      c->isValid = 0;
      return Vt_invalidateEvents(c->index);
    }
  }
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_removeClient: Out.\n");
  return VtDM_eOk;
}

VtDM_Status Vt_hasClient() {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_hasClient: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_CLIENT_DATA* clients = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Clients(&clients, &count, "Vt_hasClient: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  for (VtDM_UINT64 i = 0; i < count; ++i)
    if (clients[i].isValid != 0) return VtDM_eOk;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_hasClient: Out.\n");
  return VtDM_eClientNotFound;
}

bool VtSMHasLiveClient() {
  Vt_CLIENT_DATA* clients = nullptr;
  VtDM_UINT64 count = 0;
  if (Clients(&clients, &count, nullptr) != VtDM_eOk) return false;
  for (VtDM_UINT64 i = 0; i < count; ++i)
    if (clients[i].isValid != 0 && !ProcessGone(clients[i].clientId)) return true;
  return false;
}

VtDM_Status Vt_getClientIndex(VtDM_UINT64 clientId, VtDM_UINT32* index) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getClientIndex: In.\n");
  Vt_CLIENT_DATA* clients = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Clients(&clients, &count, "Vt_getClientIndex: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  for (VtDM_UINT64 i = 0; i < count; ++i) {
    if (clients[i].isValid != 0 && clients[i].clientId == clientId) {
      if (index != nullptr) *index = clients[i].index;
      return VtDM_eOk;
    }
  }
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getClientIndex: Out.\n");
  return VtDM_eClientNotFound;
}

VtDM_Status isClientValid(VtDM_UINT32 clientIndex) {
  Vt_CLIENT_DATA* clients = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Clients(&clients, &count, "isClientValid: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  if (clientIndex >= count) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "isClientValid - Invalid clientIndex: %u\n", clientIndex);
    return VtDM_eInvalidClientIndex;
  }
  return clients[clientIndex].isValid != 0 ? VtDM_eOk : VtDM_eFailed;
}

VtDM_Status getEventSequenceIndex(VtDM_UINT64 clientIndex, VtDM_UINT64* eventSequenceIndex) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "getEventSequenceIndex: In.\n");
  Vt_CLIENT_DATA* clients = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Clients(&clients, &count, "getEventSequenceIndex: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  if (clientIndex >= count) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "getEventSequenceIndex - Invalid clientIndex: %u\n",
                     static_cast<unsigned>(clientIndex));
    return VtDM_eInvalidClientIndex;
  }
  if (clients[clientIndex].isValid == 1) {
    if (eventSequenceIndex != nullptr) *eventSequenceIndex = clients[clientIndex].eventSequenceIndex;
    return VtDM_eOk;
  }
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "getEventSequenceIndex: Out.\n");
  return VtDM_eFailed;
}

VtDM_Status incrementEventSequenceIndex(VtDM_UINT64 clientIndex) {
  Vt_CLIENT_DATA* clients = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Clients(&clients, &count, "incrementEventSequenceIndex: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  if (clientIndex >= count) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "incrementEventSequenceIndex - Invalid clientIndex: %u\n",
                     static_cast<unsigned>(clientIndex));
    return VtDM_eInvalidClientIndex;
  }
  Vt_CLIENT_DATA* c = &clients[clientIndex];
  if (c->isValid != 1) return VtDM_eCouldNotIncrementEventSequenceIndex;
  VtDM_UINT64 next = c->eventSequenceIndex + 1;
  c->eventSequenceIndex = next >= gMaxEventsPerClient ? 0 : next;
  return VtDM_eOk;
}

VtDM_Status Vt_invalidateEvents(VtDM_UINT64 clientIndex) {
  if (shMem == nullptr) return VtDM_eFailed;
  Vt_EVENT_DATA* ring = nullptr;
  VtDM_Status rc = Ring(clientIndex, &ring);
  if (rc != VtDM_eOk) return rc;
  for (VtDM_UINT64 i = 0; i < gMaxEventsPerClient; ++i) ring[i].isValid = 0;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_invalidateEvents: Out.\n");
  return VtDM_eOk;
}

VtDM_Status Vt_addEvent(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES eventId) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_addEvent: In. eventId = 0x%lx\n",
                   static_cast<unsigned long>(eventId));
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  Vt_CLIENT_DATA* clients = nullptr;
  VtDM_UINT64 count = 0;
  VtDM_Status rc = Clients(&clients, &count, "Vt_addEvent: pEntry is NULL\n");
  if (rc != VtDM_eOk) return rc;
  VtDM_Status result = VtDM_eHandleNotFound;  // stays so when no client is registered
  for (VtDM_UINT32 i = 0; i < count; ++i) {
    if (isClientValid(i) != VtDM_eOk) continue;
    result = PostToClient(i, handle, eventId);
  }
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_addEvent: Out.\n");
  return result;
}

VtDM_Status Vt_getEvents(VtDM_UINT32 /*handle*/, VtDM_UINT64 clientId, VtDM_EVENT_DATA** events,
                         VtDM_UINT32 count, VtDM_UINT32* eventsLeft) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getEvents: In.\n");
  VtMutexHelper lock;
  if (!lock.VtIsBlocked()) return VtDM_eLockTimedOut;
  if (eventsLeft != nullptr) *eventsLeft = 0;
  if (shMem == nullptr) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getEvents: pEntry is NULL\n");
    return VtDM_eNullPointer;
  }
  if (gMaxEventsPerClient == 0) return VtDM_eNoEventsFound;
  VtDM_UINT32 clientIndex = 0;
  VtDM_Status rc = Vt_getClientIndex(clientId, &clientIndex);
  if (rc != VtDM_eOk) return rc;
  VtDM_UINT64 readPos = 0;
  rc = getEventSequenceIndex(clientIndex, &readPos);
  if (rc != VtDM_eOk) return rc;
  Vt_EVENT_DATA* ring = nullptr;
  rc = Ring(clientIndex, &ring);
  if (rc != VtDM_eOk) return rc;
  if (events == nullptr) count = 0;
  const VtDM_UINT64 n = gMaxEventsPerClient;
  VtDM_UINT32 delivered = 0, left = 0;
  VtDM_Status result = VtDM_eOk;
  for (VtDM_UINT64 i = 0; i < n; ++i) {
    Vt_EVENT_DATA* slot = &ring[(readPos % n + i) % n];
    if (slot->isValid != 1) continue;
    if (delivered >= count || events[delivered] == nullptr) {
      ++left;
      continue;
    }
    VtDM_EVENT_DATA* out = events[delivered++];
    out->version = slot->version;
    out->handle = slot->handle;
    out->uType = slot->eventId;
    out->reserved1 = slot->reserved1;
    out->reserved2 = slot->reserved2;
    out->reserved3 = slot->reserved3;
    out->reserved4 = slot->reserved4;
    out->reserved5 = slot->reserved5;
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Event Found: eventId = 0x%lx EventHandle = %u\n",
                     static_cast<unsigned long>(slot->eventId), slot->handle);
    slot->isValid = 0;
    if (incrementEventSequenceIndex(clientIndex) != VtDM_eOk)
      result = VtDM_eCouldNotIncrementEventSequenceIndex;
  }
  if (eventsLeft != nullptr) *eventsLeft = left;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getEvents: Out.\n");
  return result;
}
