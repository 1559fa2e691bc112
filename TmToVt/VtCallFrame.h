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

// Holds the host for the operations this thread runs during the scope: each
// VtOp takes the held host instead of asking GetTmHost, whose lock is then
// entered once for an entry point that runs several operations (the host
// record's six getters). Scopes nest; the host is let go at the end.
class VtHostScope {
 public:
  VtHostScope();
  ~VtHostScope();
  VtHostScope(const VtHostScope&) = delete;
  VtHostScope& operator=(const VtHostScope&) = delete;

 private:
  TmHostPtr m_host;
  TmHost* m_previous;
};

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
// The same for a change whose counter is kept under handle and whose event
// names eventHandle (the host, for changes every client re-reads from the top).
VtDM_Status VtCommitChange(TmTslyObj& obj, VtDM_UINT32 handle, const VtChange& change,
                           VtDM_UINT32 seq, VtDM_UINT32 eventHandle);

// Trace lines of the frames ("<op>: In.\n" and "<op>: Out.\n" at level 8;
// "<op>: lookupHandle FAILED HASH_NOT_FOUND . handle = <h>\n" at level 4).
void VtTraceIn(const char* op);
void VtTraceOut(const char* op);
void VtTraceLookupFailed(const char* op, VtDM_UINT32 handle);

// How an operation writes a handle that is not found to the debug log
// (level 4). Each operation keeps its own form.
enum class VtLookupTrace {
  kHandle,       // "<op>: lookupHandle FAILED HASH_NOT_FOUND . handle = <h>\n"
  kHandleAfter,  // "<op>: lookupHandle FAILED HASH_NOT_FOUND <h> .\n"
  kStatus,       // "<op>: lookupHandle FAILED status  = <HASH_NOT_FOUND> \n"
  kBare,         // "<op>: lookupHandle FAILED HASH_NOT_FOUND .\n"
  kBareTight,    // "<op>: lookupHandle FAILED HASH_NOT_FOUND. \n"
  kNotFound,     // "<op>:  Hash Not Found <h>\n" (level 8)
  kNone,         // nothing
};
void VtTraceLookup(VtLookupTrace form, const char* op, VtDM_UINT32 handle);

// A handle look-up of one operation: the kind filed under the handle, the
// status of a handle not found and the form of its trace.
struct VtLookupRule {
  eVtDM_ObjectType kind;
  VtDM_Status notFound;
  VtLookupTrace trace;
};

// One Vt_ operation: the steps every operation is made of, each written once
// here. An operation runs its steps in its own order and returns Failed()
// as soon as one fails (each step answers false and keeps its status):
//
//   VtOp op("Vt_getDMIData");
//   TmPhysicalPortPtr port;
//   if (!op.Host() || !op.Check(pDMIData != nullptr, VtDM_eBadSecondParams) ||
//       !op.Lookup(kPortRule, uPhyPortHandle, port))
//     return op.Failed();
//   ...
//   return op.Done();
//
// The operation's block of a handle (Block) is released when the operation
// ends, whatever path it leaves by, after everything else it holds.
class VtOp {
 public:
  enum Start {
    kTraceIn,          // "<op>: In." first
    kHostThenTraceIn,  // the host first, "<op>: In." once it is had
    kQuiet,            // no "In." line (the operation writes its own)
  };
  explicit VtOp(const char* name, Start start = kTraceIn);
  VtOp(const VtOp&) = delete;
  VtOp& operator=(const VtOp&) = delete;

  const char* Name() const { return m_name; }

  // The host, held for the call: VtDM_eHostNotFound without it.
  bool Host();
  TmHost& host() const { return *m_host; }
  // An argument check: bad when !good.
  bool Check(bool good, VtDM_Status bad) { return good || Fail(bad); }
  // A record's Version: VtDM_eVersionNotSupported when !good.
  bool Version(bool good) { return Check(good, VtDM_eVersionNotSupported); }
  // The object of rule.kind under handle, held in out; rule.notFound when
  // there is none (after the rule's trace).
  template <class T>
  bool Lookup(const VtLookupRule& rule, VtDM_UINT32 handle, KzxAutoRefCountObjPtr<T>& out) {
    out = VtLookup<T>(rule.kind, handle);
    return Found(out, rule, handle);
  }
  // The object under handle whatever its kind (written to *kind; rule.kind
  // is not read), held in out; rule.notFound when there is none (after the
  // rule's trace). *rc gets the handle map's status.
  bool LookupAny(const VtLookupRule& rule, VtDM_UINT32 handle,
                 KzxAutoRefCountObjPtr<TmTslyObj>& out, eVtDM_ObjectType* kind,
                 HandleMgmtStatus* rc = nullptr);
  // The end of a look-up done by the operation itself: rule.notFound (after
  // the rule's trace) when nothing was found under handle.
  bool Found(bool found, const VtLookupRule& rule, VtDM_UINT32 handle);
  // Blocks the handle under the change kind for the rest of the call:
  // VtDM_eSMInBusyState when another writer holds it.
  bool Block(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES change);
  // An object-model status: translated (getStatusCode) unless eOk.
  bool Model(ErrorStatus rc);
  // A translated status: fails unless 0.
  bool Ok(VtDM_Status status) { return status == VtDM_eOk || Fail(status); }
  // Ends the step chain with status.
  bool Fail(VtDM_Status status) {
    m_status = status;
    return false;
  }

  // The status of the step that failed.
  VtDM_Status Failed() const { return m_status; }
  // "<op>: Out." and 0.
  VtDM_Status Done() const {
    VtTraceOut(m_name);
    return VtDM_eOk;
  }

 private:
  VtSMBlockingHelper m_guard;  // declared first: released after the rest
  const char* m_name;
  TmHostPtr m_host;
  bool m_hostAsked = false;
  VtDM_Status m_status = VtDM_eOk;
};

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
  const char* text = src != nullptr ? src : "";
  const size_t n = strnlen(text, N);
  memcpy(dst, text, n);
  memset(dst + n, 0, N - n);
}
template <size_t N, class C>
void VtCopyText(C (&dst)[N], const TslyString& src) {
  VtCopyText(dst, src.GetString());
}

// Getters write 0 or 1.
inline VtDM_Boolean VtBool(bool b) { return b ? 1 : 0; }

// The records loop of the read frame, after its checks: for record i, the
// object under handles[i] (rule), then step(Obj&, Rec&), which asks the
// object for its record, checks the record's Version and copies; a non-zero
// result ends the call with it (earlier records stay filled). A null record
// after the first is nullRecord (VtDM_eBadThirdParams unless the operation
// says otherwise). "Out." and 0 at the end.
// handleTrace, when given, is a line with the handle traced (level 8) before
// each look-up.
template <class Obj, class Rec, class Step>
VtDM_Status VtReadEach(VtOp& op, const VtLookupRule& rule, VtDM_UINT32 count,
                       const VtDM_UINT32* handles, Rec** records, Step step,
                       VtDM_Status nullRecord = VtDM_eBadThirdParams, const char* handleTrace = nullptr) {
  // An object met again in the next element keeps its one reference.
  KzxAutoRefCountObjPtr<Obj> obj;
  for (VtDM_UINT32 i = 0;; ++i) {
    if (handleTrace != nullptr) LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, handleTrace, handles[i]);
    if (!op.Lookup(rule, handles[i], obj) || !op.Ok(step(*obj, *records[i]))) return op.Failed();
    if (i + 1 == count) break;
    if (records[i + 1] == nullptr) return nullRecord;
  }
  return op.Done();
}

// The read frame over n objects of one kind: host, checkArgs() (the argument
// status, 0 when all are good), then the records loop (VtReadEach).
template <class Obj, class Rec, class Check, class Step>
VtDM_Status VtReadFrame(const char* name, const VtLookupRule& rule, VtDM_UINT32 count,
                        const VtDM_UINT32* handles, Rec** records, Check checkArgs, Step step) {
  VtOp op(name);
  if (!op.Host() || !op.Ok(checkArgs())) return op.Failed();
  return VtReadEach<Obj>(op, rule, count, handles, records, step);
}

// The read frame with the arguments checked in parameter order: count (88),
// handles (89), records and the first record (90).
template <class Obj, class Rec, class Step>
VtDM_Status VtReadFrame(const char* op, eVtDM_ObjectType kind, VtDM_Status lookupStatus,
                        VtDM_UINT32 count, const VtDM_UINT32* handles, Rec** records, Step step) {
  return VtReadFrame<Obj>(
      op, VtLookupRule{kind, lookupStatus, VtLookupTrace::kHandle}, count, handles, records,
      [&] {
        if (count == 0) return VtDM_eBadFirstParams;
        if (handles == nullptr) return VtDM_eBadSecondParams;
        if (records == nullptr || records[0] == nullptr) return VtDM_eBadThirdParams;
        return VtDM_eOk;
      },
      step);
}

// The write frame over one object. checkArgs() gives the argument status (0
// when all are good); work(Obj&) checks the record's Version, builds the
// object-model record, calls the object and returns the translated status.
// A writer of the host object itself takes no host reference: its handle is
// looked up as kVtDM_Host.
template <class Obj, class Check, class Work>
VtDM_Status VtWriteFrame(const char* name, eVtDM_ObjectType kind, VtDM_Status lookupStatus,
                         VtDM_UINT32 handle, const VtChange& change, Check checkArgs, Work work) {
  VtOp op(name);
  KzxAutoRefCountObjPtr<Obj> obj;
  VtDM_UINT32 seq = 0;
  if ((kind != kVtDM_Host && !op.Host()) || !op.Ok(checkArgs()) ||
      !op.Lookup(VtLookupRule{kind, lookupStatus, VtLookupTrace::kHandle}, handle, obj) ||
      !op.Block(handle, change.kind) || !op.Ok(VtCheckSequence(*obj, handle, change, &seq)) ||
      !op.Ok(work(*obj)) || !op.Ok(VtCommitChange(*obj, change, seq)))
    return op.Failed();
  return op.Done();
}

#endif
