#include "TslyDebug.h"
#include "VtSMInternal.h"

#include <atomic>
#include <cstring>

namespace {
// Writes one section header and the version of each of its records; returns
// the start of the next section.
unsigned char* LayOutSection(unsigned char* at, VtDM_UINT16 opCode, size_t length,
                             size_t entries) {
  Vt_SM_ENTRY* entry = reinterpret_cast<Vt_SM_ENTRY*>(at);
  entry->opCode = opCode;
  entry->length = length;
  entry->numOfEntries = entries;
  unsigned char* records = at + kVtSMRecordOffset;
  for (size_t i = 0; i < entries; ++i) {
    VtDM_UINT64 version = 1;  // every record begins with its 64-bit version
    memcpy(records + i * length, &version, sizeof version);
  }
  return at + VtSMSectionSize(length, entries);
}

size_t RecordSize(VtDM_UINT16 opCode) {
  switch (opCode) {
    case VtDM_HEADER_ENTRY: return sizeof(Vt_HEADER_DATA);
    case VtDM_GLOBAL_ENTRY: return sizeof(Vt_GLOBAL_DATA);
    case VtDM_CLIENT_ENTRY: return sizeof(Vt_CLIENT_DATA);
    case VtDM_EVENT_ENTRY: return sizeof(Vt_EVENT_DATA);
    default: return 0;
  }
}

// Size of a section as its header tells it, or 0 when it would not fit in the rest.
size_t SectionExtent(const Vt_SM_ENTRY* entry, size_t room) {
  if (room < sizeof(Vt_SM_ENTRY)) return 0;
  size_t left = room - sizeof(Vt_SM_ENTRY);
  if (entry->length != 0 && entry->numOfEntries > left / entry->length) return 0;
  return sizeof(Vt_SM_ENTRY) + entry->length * entry->numOfEntries;
}
}  // namespace

void VtSMLayoutSegment(void* segment) {
  // The segment is a newly created shared-memory object, and such an object
  // reads as zeros once sized: only the section headers are written (clearing
  // 27 MB again would cost every starting process its page faults).
  unsigned char* at = static_cast<unsigned char*>(segment);
  Vt_SM_ENTRY* header = reinterpret_cast<Vt_SM_ENTRY*>(at);
  at = LayOutSection(at, VtDM_HEADER_ENTRY, sizeof(Vt_HEADER_DATA), 1);
  at = LayOutSection(at, VtDM_GLOBAL_ENTRY, sizeof(Vt_GLOBAL_DATA), kVtSMGlobalEntries);
  at = LayOutSection(at, VtDM_CLIENT_ENTRY, sizeof(Vt_CLIENT_DATA), kVtSMClientEntries);
  LayOutSection(at, VtDM_EVENT_ENTRY, sizeof(Vt_EVENT_DATA), kVtSMEventEntries);
  // The header record is the mark that the layout is whole: it is written
  // last, the magic number last of all, so a process killed while laying out
  // leaves a segment that the next one recognises as unfinished.
  Vt_HEADER_DATA* data = VtSMRecords<Vt_HEADER_DATA>(header);
  data->maxSeqNums = kVtSMMaxSeqNums;
  data->isValid = 1;
  std::atomic_thread_fence(std::memory_order_release);
  reinterpret_cast<std::atomic<VtDM_UINT64>*>(&data->magicCode)->store(kVtSMMagicCode, std::memory_order_release);
}

bool VtSMLayoutComplete(const void* segment) {
  const Vt_SM_ENTRY* header = static_cast<const Vt_SM_ENTRY*>(segment);
  if (header->opCode != VtDM_HEADER_ENTRY || header->length != sizeof(Vt_HEADER_DATA) ||
      header->numOfEntries != 1)
    return false;
  const Vt_HEADER_DATA* data = reinterpret_cast<const Vt_HEADER_DATA*>(
      static_cast<const unsigned char*>(segment) + kVtSMRecordOffset);
  const VtDM_UINT64 magic =
      reinterpret_cast<const std::atomic<VtDM_UINT64>*>(&data->magicCode)->load(std::memory_order_acquire);
  return magic == kVtSMMagicCode && data->isValid == 1;
}

VtDM_Status VtSMFindSection(VtDM_UINT16 opCode, Vt_SM_ENTRY** section) {
  if (shMem == nullptr) return VtDM_eNullPointer;
  unsigned char* base = static_cast<unsigned char*>(shMem);
  size_t offset = 0;
  for (int i = 0; i < 4; ++i) {
    Vt_SM_ENTRY* entry = reinterpret_cast<Vt_SM_ENTRY*>(base + offset);
    size_t extent = SectionExtent(entry, kVtSMSegmentSize - offset);
    if (extent == 0) break;
    if (entry->opCode == opCode) {
      // Records are reached at the stride of their own type.
      if (entry->length != RecordSize(opCode)) break;
      *section = entry;
      return VtDM_eOk;
    }
    offset += extent;
  }
  return VtDM_eOpCodeNotFound;
}

VtDM_Status getStructVersionFromSmLength(VtDM_UINT16 opCode, VtDM_UINT64 /*length*/,
                                         VtDM_UINT64* version) {
  switch (opCode) {
    case VtDM_HEADER_ENTRY:
    case VtDM_CLIENT_ENTRY:
    case VtDM_EVENT_ENTRY:
    case VtDM_GLOBAL_ENTRY:
      if (version != nullptr) *version = 1;
      return VtDM_eOk;
    default:
      return VtDM_eOpCodeNotFound;
  }
}

VtDM_Status initializeGlobals() {
  if (shMem == nullptr) return VtDM_eInitializeGlobalsFailed;
  unsigned char* base = static_cast<unsigned char*>(shMem);
  VtDM_UINT64 maxClients = 0, maxSeqNums = 0, eventEntries = 0;
  int found = 0;
  size_t offset = 0;
  for (int i = 0; i < 4; ++i) {
    Vt_SM_ENTRY* entry = reinterpret_cast<Vt_SM_ENTRY*>(base + offset);
    size_t extent = SectionExtent(entry, kVtSMSegmentSize - offset);
    if (extent == 0) break;
    switch (entry->opCode) {
      case VtDM_CLIENT_ENTRY:
        maxClients = entry->numOfEntries;
        ++found;
        break;
      case VtDM_HEADER_ENTRY:
        if (entry->numOfEntries >= 1 && entry->length >= sizeof(Vt_HEADER_DATA))
          maxSeqNums = VtSMRecords<Vt_HEADER_DATA>(entry)->maxSeqNums;
        ++found;
        break;
      case VtDM_EVENT_ENTRY:
        eventEntries = entry->numOfEntries;
        ++found;
        break;
      default:
        break;
    }
    offset += extent;
  }
  gMaxClients = maxClients;
  gMaxSeqNums = maxSeqNums;
  if (found != 3 || maxClients == 0) return VtDM_eInitializeGlobalsFailed;
  gMaxEventsPerClient = eventEntries / maxClients;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "gMaxEventsPerClient is %d.\n",
                   static_cast<int>(gMaxEventsPerClient));
  return VtDM_eOk;
}
