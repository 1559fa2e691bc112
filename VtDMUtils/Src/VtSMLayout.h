// Byte layout of the shared-memory segment that every process using the
// library on one host maps: per-handle sequence numbers and blocking marks,
// the table of processes, and a ring of change events per process.
//
// Four sections follow each other without gaps; each is a section header
// followed by its records, which start 64 bytes into the section, so a
// section occupies 72 + length * numOfEntries bytes. Numbers are in the host's
// byte order; the layout never changes while the segment exists.
#ifndef VTDM_SM_LAYOUT_H
#define VTDM_SM_LAYOUT_H

#include "VtDMTypes.h"

#include <cstddef>

// Section kinds (stored in 16 bits).
typedef enum {
  VtDM_HEADER_ENTRY = 0xFFFE,
  VtDM_CLIENT_ENTRY = 0xFFFD,
  VtDM_EVENT_ENTRY = 0xFFFC,
  VtDM_GLOBAL_ENTRY = 0xFFFB,
} VtDM_SM_OPCODES;

// Section header; data is where the section's first record begins.
struct Vt_SM_ENTRY {
  VtDM_UINT16 opCode;
  VtDM_UINT8 pad[6];
  VtDM_UINT64 length;
  VtDM_UINT64 numOfEntries;
  VtDM_UINT64 reserved1, reserved2, reserved3, reserved4, reserved5;
  VtDM_UINT64 data;
};

struct Vt_HEADER_DATA {
  VtDM_UINT64 version;
  VtDM_UINT8 isValid;
  VtDM_UINT8 pad[7];
  VtDM_UINT64 magicCode;
  VtDM_UINT32 maxSeqNums;
  VtDM_UINT32 pad2;
  VtDM_UINT64 reserved1, reserved2, reserved3, reserved4, reserved5;
};

// One per object handle that was ever blocked or had a counter bumped.
struct Vt_GLOBAL_DATA {
  VtDM_UINT64 version;
  VtDM_UINT8 isValid;
  VtDM_UINT8 pad[3];
  VtDM_UINT32 handle;
  VtDM_UINT8 isBlocking;
  VtDM_UINT8 seqNum[64];
  VtDM_UINT8 pad2[7];
  VtDM_UINT64 startTime;  // seconds since the epoch when the mark was set
  VtDM_UINT16 duration;   // seconds the mark holds
  VtDM_UINT8 pad3[6];
};

// One per process that uses the library.
struct Vt_CLIENT_DATA {
  VtDM_UINT64 version;
  VtDM_UINT8 isValid;
  VtDM_UINT8 pad[7];
  VtDM_UINT64 hostId;
  VtDM_UINT64 clientId;  // process id
  VtDM_UINT32 index;     // the record's own position
  VtDM_UINT32 pad2;
  VtDM_UINT64 eventSequenceIndex;  // read position in the process's ring
  VtDM_UINT64 reserved2, reserved3, reserved4, reserved5;
};

// One event slot; client record i owns slots i * 128 to i * 128 + 127.
struct Vt_EVENT_DATA {
  VtDM_UINT64 version;
  VtDM_UINT8 isValid;
  VtDM_UINT8 pad[3];
  VtDM_UINT32 eventId;   // eVtDM_CONFIG_TYPES
  VtDM_UINT64 clientId;  // process id of the poster
  VtDM_UINT32 handle;
  VtDM_UINT32 pad2;
  VtDM_UINT64 needRefresh;
  VtDM_UINT64 reserved1, reserved2, reserved3, reserved4, reserved5;
};

static_assert(sizeof(Vt_SM_ENTRY) == 72 && offsetof(Vt_SM_ENTRY, data) == 64, "section header");
static_assert(sizeof(Vt_HEADER_DATA) == 72 && offsetof(Vt_HEADER_DATA, magicCode) == 16 &&
                  offsetof(Vt_HEADER_DATA, maxSeqNums) == 24,
              "header record");
static_assert(sizeof(Vt_GLOBAL_DATA) == 104 && offsetof(Vt_GLOBAL_DATA, handle) == 12 &&
                  offsetof(Vt_GLOBAL_DATA, isBlocking) == 16 &&
                  offsetof(Vt_GLOBAL_DATA, seqNum) == 17 &&
                  offsetof(Vt_GLOBAL_DATA, startTime) == 88 &&
                  offsetof(Vt_GLOBAL_DATA, duration) == 96,
              "global record");
static_assert(sizeof(Vt_CLIENT_DATA) == 80 && offsetof(Vt_CLIENT_DATA, clientId) == 24 &&
                  offsetof(Vt_CLIENT_DATA, index) == 32 &&
                  offsetof(Vt_CLIENT_DATA, eventSequenceIndex) == 40,
              "client record");
static_assert(sizeof(Vt_EVENT_DATA) == 80 && offsetof(Vt_EVENT_DATA, eventId) == 12 &&
                  offsetof(Vt_EVENT_DATA, clientId) == 16 && offsetof(Vt_EVENT_DATA, handle) == 24 &&
                  offsetof(Vt_EVENT_DATA, needRefresh) == 32,
              "event record");

// Offset of a section's first record from the section's start.
constexpr size_t kVtSMRecordOffset = 64;
constexpr VtDM_UINT64 kVtSMGlobalEntries = 262144;
constexpr VtDM_UINT64 kVtSMClientEntries = 16;
constexpr VtDM_UINT64 kVtSMEventEntries = 2048;
constexpr VtDM_UINT64 kVtSMMagicCode = 0x120810;
constexpr VtDM_UINT32 kVtSMMaxSeqNums = 64;

constexpr size_t VtSMSectionSize(size_t length, size_t entries) {
  return sizeof(Vt_SM_ENTRY) + length * entries;
}
constexpr size_t kVtSMSegmentSize =
    VtSMSectionSize(sizeof(Vt_HEADER_DATA), 1) +
    VtSMSectionSize(sizeof(Vt_GLOBAL_DATA), kVtSMGlobalEntries) +
    VtSMSectionSize(sizeof(Vt_CLIENT_DATA), kVtSMClientEntries) +
    VtSMSectionSize(sizeof(Vt_EVENT_DATA), kVtSMEventEntries);
static_assert(kVtSMSegmentSize == 27428456, "segment size");

// Writes the section headers of a fresh layout into a newly created segment
// of kVtSMSegmentSize bytes, which must read as zeros. The header record
// (magic number last) is written after everything else: it marks the layout
// complete.
void VtSMLayoutSegment(void* segment);
// True when the segment carries the mark of a complete layout; a segment
// without it was left by a process that ended while laying it out.
bool VtSMLayoutComplete(const void* segment);

#endif
