// The two call frames every Vt_ operation is built on, and their pieces.
//
// Read frame (VtReadFrame): a reader of n objects resolves each handle to its
// object, asks it for its record and copies it into the caller's record i.
// Write frame (VtWriteFrame): a writer of one object additionally takes part
// in the cross-process change tracking of the shared-memory segment: it
// blocks the handle for the call (VtDM_eSMInBusyState when another writer
// holds it), refuses to write from a stale view (VtDM_eInvalidSequenceNumber
// when this process's counter of that kind differs from the segment's), and
// after the change advances both counters and posts an event to every client.
//
// Order of checks in every operation: host (VtDM_eHostNotFound), arguments in
// parameter order (88 + n), handle lookups (a status per operation), then the
// record's Version (VtDM_eVersionNotSupported); a writer checks the Version
// only after the block and the sequence-number check.
//
// Operations that do not fit a frame (several objects to change, a blocking
// without counters) compose the pieces below: VtSMBlockingHelper,
// VtCheckSequence, VtCommitChange, VtLookup.
#ifndef VTDM_VT_CALL_FRAME_H
#define VTDM_VT_CALL_FRAME_H

#include "HandleMgmt.h"
#include "TmHost.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TslyDebug.h"
#include "TslyString.h"
#include "VtDMConfigTypes.h"
#include "VtOps.h"

#include <cstddef>
#include <cstring>

// The host singleton (created and discovered on first use); null when its
// lock cannot be had.
TmHostPtr GetTmHost();
void DestroyTmHost();

// Holds the shared-memory block of one handle for the length of a write.
// Created before anything else in the call; its destructor releases a block
// it obtained, whatever path the call leaves by.
class VtSMBlockingHelper {
 public:
  VtSMBlockingHelper() : m_uHandle(0), m_eBlockType(0), m_bIsBlocked(0) {}
  virtual ~VtSMBlockingHelper();
  VtSMBlockingHelper(const VtSMBlockingHelper&) = delete;
  VtSMBlockingHelper& operator=(const VtSMBlockingHelper&) = delete;

  // Blocks the handle under the change kind; VtIsBlocked tells whether it worked.
  void VtSetBlocking(VtDM_UINT32 uHandle, VtDM_UINT32 eBlockType);
  VtDM_Boolean VtIsBlocked() const { return m_bIsBlocked; }

 private:
  VtDM_UINT32 m_uHandle;
  VtDM_UINT32 m_eBlockType;
  VtDM_Boolean m_bIsBlocked;
};

// Held for the whole of the operations that once needed a COM apartment;
// does nothing on this platform.
class ComInitHelper {
 public:
  ComInitHelper() : m_bComInit(0) {}
  virtual ~ComInitHelper() {}

 private:
  VtDM_Boolean m_bComInit;
};

// The change kind of a write and the mask of its sequence counter: one of
// the two masks is 0 (a kind without a counter has both 0).
struct VtChange {
  eVtDM_CONFIG_TYPES kind;
  VtDM_UINT32 mask1;
  VtDM_UINT32 mask2;
};

// The object filed under handle with that kind, or null.
template <class T>
T* VtLookup(eVtDM_ObjectType kind, VtDM_UINT32 handle) {
  void* p = nullptr;
  if (lookupHandle(kind, handle, &p) != OK || p == nullptr) return nullptr;
  return static_cast<T*>(static_cast<TmTslyObj*>(p));
}

// The object filed under handle whatever its kind (written to *kind), or null.
TmTslyObj* VtLookupAny(VtDM_UINT32 handle, eVtDM_ObjectType* kind, HandleMgmtStatus* status);

// Steps 6 and 7 of the write frame: reads the segment's counter of the
// change (into *seq) and compares it with the object's own. 0, the
// segment's status, or VtDM_eInvalidSequenceNumber.
VtDM_Status VtCheckSequence(TmTslyObj& obj, VtDM_UINT32 handle, const VtChange& change,
                            VtDM_UINT32* seq);
// Step 10: the object's counter becomes seq + 1, the segment's counter
// advances, and every client gets the event. 0 or the segment's status.
VtDM_Status VtCommitChange(TmTslyObj& obj, const VtChange& change, VtDM_UINT32 seq);

// Trace lines of the frames ("<op>: In.\n" and "<op>: Out.\n" at level 8;
// "<op>: lookupHandle FAILED HASH_NOT_FOUND .\n" at level 4).
void VtTraceIn(const char* op);
void VtTraceOut(const char* op);
void VtTraceLookupFailed(const char* op, VtDM_UINT32 handle);

// A record's Version must be 1.
template <class Rec>
bool VtVersionOk(const Rec& rec) {
  return rec.Version == 1;
}

// Bounded copy of a text into a fixed field: zero-filled when shorter, no
// terminating zero when the text fills the field.
template <size_t N, class C>
void VtCopyText(C (&dst)[N], const char* src) {
  static_assert(sizeof(C) == 1, "text fields are byte arrays");
  strncpy(reinterpret_cast<char*>(dst), src != nullptr ? src : "", N);
}
template <size_t N, class C>
void VtCopyText(C (&dst)[N], const TslyString& src) {
  VtCopyText(dst, src.GetString());
}

// Getters write 0 or 1.
inline VtDM_Boolean VtBool(bool b) { return b ? 1 : 0; }

// The read frame over n objects of one kind. step(Obj&, Rec&) asks the
// object for its record, checks the record's Version and copies; a non-zero
// result ends the call with it (earlier records stay filled).
template <class Obj, class Rec, class Step>
VtDM_Status VtReadFrame(const char* op, eVtDM_ObjectType kind, VtDM_Status lookupStatus,
                        VtDM_UINT32 count, const VtDM_UINT32* handles, Rec** records, Step step) {
  VtTraceIn(op);
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  if (count == 0) return VtDM_eBadFirstParams;
  if (handles == nullptr) return VtDM_eBadSecondParams;
  if (records == nullptr || records[0] == nullptr) return VtDM_eBadThirdParams;
  // An object met again in the next element keeps its one reference.
  KzxAutoRefCountObjPtr<Obj> obj;
  for (VtDM_UINT32 i = 0;; ++i) {
    Obj* found = VtLookup<Obj>(kind, handles[i]);
    if (found == nullptr) {
      VtTraceLookupFailed(op, handles[i]);
      return lookupStatus;
    }
    obj = found;
    VtDM_Status status = step(*obj, *records[i]);
    if (status != VtDM_eOk) return status;
    if (i + 1 == count) break;
    if (records[i + 1] == nullptr) return VtDM_eBadThirdParams;
  }
  VtTraceOut(op);
  return VtDM_eOk;
}

// The write frame over one object. checkArgs() gives the argument status (0
// when all are good); work(Obj&) checks the record's Version, builds the
// object-model record, calls the object and returns the translated status.
// A writer of the host object itself takes no host reference: its handle is
// looked up as kVtDM_Host.
template <class Obj, class Check, class Work>
VtDM_Status VtWriteFrame(const char* op, eVtDM_ObjectType kind, VtDM_Status lookupStatus,
                         VtDM_UINT32 handle, const VtChange& change, Check checkArgs, Work work) {
  VtSMBlockingHelper guard;
  VtTraceIn(op);
  TmHostPtr host;
  if (kind != kVtDM_Host) {
    host = GetTmHost();
    if (!host) return VtDM_eHostNotFound;
  }
  VtDM_Status status = checkArgs();
  if (status != VtDM_eOk) return status;
  KzxAutoRefCountObjPtr<Obj> obj = VtLookup<Obj>(kind, handle);
  if (!obj) {
    VtTraceLookupFailed(op, handle);
    return lookupStatus;
  }
  guard.VtSetBlocking(handle, change.kind);
  if (!guard.VtIsBlocked()) return VtDM_eSMInBusyState;
  VtDM_UINT32 seq = 0;
  status = VtCheckSequence(*obj, handle, change, &seq);
  if (status != VtDM_eOk) return status;
  status = work(*obj);
  if (status != VtDM_eOk) return status;
  status = VtCommitChange(*obj, change, seq);
  if (status != VtDM_eOk) return status;
  VtTraceOut(op);
  return VtDM_eOk;
}

#endif
