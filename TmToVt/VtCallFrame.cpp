// The pieces of the call frames (VtCallFrame.h) and the library hooks run
// at start-up and shut-down.
#include "VtCallFrame.h"

#include "VtSharedMem.h"

VtSMBlockingHelper::~VtSMBlockingHelper() {
  // The flag is set only by a successful VtSetBlocking, so a block refused because of another
  // writer is not released from here.
  if (!m_bIsBlocked) return;
  Vt_releaseBlocking(m_uHandle, static_cast<eVtDM_CONFIG_TYPES>(m_eBlockType));
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                   "VtSMBlockingHelper: Vt_releaseBlocking DONE  on Hash %u and type = %d .\n",
                   m_uHandle, static_cast<int>(m_eBlockType));
}

// Remembers the handle and kind for the destructor's release. One helper tracks one block, because
// a second call replaces both values.
void VtSMBlockingHelper::VtSetBlocking(VtDM_UINT32 uHandle, VtDM_UINT32 eBlockType) {
  m_uHandle = uHandle;
  m_eBlockType = eBlockType;
  VtDM_Status status = Vt_SetBlocking(uHandle, static_cast<eVtDM_CONFIG_TYPES>(eBlockType));
  if (status == VtDM_eOk) {
    m_bIsBlocked = 1;
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "VtSMBlockingHelper: Vt_setBlocking DONE  on Hash %u and type = %d .\n",
                     uHandle, static_cast<int>(eBlockType));
  } else {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "VtSMBlockingHelper: Vt_setBlocking  FAILED  on Hash %u and type = %d and "
                     "status = %d .\n",
                     uHandle, static_cast<int>(eBlockType), static_cast<int>(status));
  }
}

// The map's status is reported on failure too, but *kind is written only when an object is
// returned. Either pointer may be null.
TmTslyObj* VtLookupAny(VtDM_UINT32 handle, eVtDM_ObjectType* kind, HandleMgmtStatus* status) {
  void* p = nullptr;
  eVtDM_ObjectType found = kVtDM_TypeUnknown;
  HandleMgmtStatus rc = getHandleAndType(&found, handle, &p);
  if (status != nullptr) *status = rc;
  if (rc != OK || p == nullptr) return nullptr;
  if (kind != nullptr) *kind = found;
  return static_cast<TmTslyObj*>(p);
}

namespace {
// The set (1 or 2) and mask of a change's counter.
VtDM_UINT32 MaskSet(const VtChange& change) { return change.mask1 != 0 ? 1 : 2; }
// Must pick the same mask as MaskSet picks the set: a non-zero mask1 goes with set 1, otherwise
// mask2 goes with set 2. A change with both masks 0 yields set 2 and mask 0.
VtDM_UINT32 Mask(const VtChange& change) {
  return change.mask1 != 0 ? change.mask1 : change.mask2;
}
}  // namespace

VtDM_Status VtCheckSequence(TmTslyObj& obj, VtDM_UINT32 handle, const VtChange& change,
                            VtDM_UINT32* seq) {
  VtDM_Status status = Vt_getSequenceNumber(handle, seq, change.mask1, change.mask2);
  if (status != VtDM_eOk) return status;
  // An object counter of 5 against 6 in the segment means that its view is out of date, and the
  // write is refused. On a match, *seq is the value to hand to VtCommitChange.
  if (obj.GetSequenceNumber(Mask(change), MaskSet(change)) != *seq)
    return VtDM_eInvalidSequenceNumber;
  return VtDM_eOk;
}

// seq has to be the number VtCheckSequence read: if that was 5, the object's counter becomes 6 and
// keeps step with the segment's advance. The event is posted last, and only if the segment's
// counter was advanced.
VtDM_Status VtCommitChange(TmTslyObj& obj, const VtChange& change, VtDM_UINT32 seq) {
  obj.SetSequenceNumber(Mask(change), MaskSet(change), seq + 1);
  VtDM_UINT32 handle = obj.GetObjHandle();
  VtDM_Status status = Vt_IncrementSequenceNumber(handle, change.mask1, change.mask2);
  if (status != VtDM_eOk) return status;
  return Vt_addEvent(handle, change.kind);
}

VtDM_Status VtCommitChange(TmTslyObj& obj, VtDM_UINT32 handle, const VtChange& change,
                           VtDM_UINT32 seq, VtDM_UINT32 eventHandle) {
  obj.SetSequenceNumber(Mask(change), MaskSet(change), seq + 1);
  VtDM_Status status = Vt_IncrementSequenceNumber(handle, change.mask1, change.mask2);
  if (status != VtDM_eOk) return status;
  return Vt_addEvent(eventHandle, change.kind);
}

void VtTraceIn(const char* op) { LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: In.\n", op); }

void VtTraceOut(const char* op) { LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: Out.\n", op); }

void VtTraceLookupFailed(const char* op, VtDM_UINT32 handle) {
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: lookupHandle FAILED HASH_NOT_FOUND . handle = %u\n", op,
                   handle);
}

void VtTraceLookup(VtLookupTrace form, const char* op, VtDM_UINT32 handle) {
  switch (form) {
    case VtLookupTrace::kHandle:
      VtTraceLookupFailed(op, handle);
      break;
    case VtLookupTrace::kHandleAfter:
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: lookupHandle FAILED HASH_NOT_FOUND %u .\n", op, handle);
      break;
    case VtLookupTrace::kStatus:
      // Prints the constant, not a status from the look-up, which is not passed to this function.
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: lookupHandle FAILED status  = %d \n", op,
                       static_cast<int>(HASH_NOT_FOUND));
      break;
    case VtLookupTrace::kBare:
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: lookupHandle FAILED HASH_NOT_FOUND .\n", op);
      break;
    case VtLookupTrace::kBareTight:
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: lookupHandle FAILED HASH_NOT_FOUND. \n", op);
      break;
    case VtLookupTrace::kNotFound:
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s:  Hash Not Found %u\n", op, handle);
      break;
    case VtLookupTrace::kNone:
      break;
  }
}

// ---- Operation steps ---------------------------------------------------------

namespace {
// The host a VtHostScope of this thread holds, or null.
thread_local TmHost* t_heldHost = nullptr;
}  // namespace

// An inner scope reuses the host its thread already holds, so only the outermost one goes through
// GetTmHost.
VtHostScope::VtHostScope() : m_host(t_heldHost != nullptr ? TmHostPtr(t_heldHost) : GetTmHost()),
                             m_previous(t_heldHost) {
  // A host that could not be had is not recorded, so each VtOp in the scope then asks for itself.
  if (m_host) t_heldHost = m_host.p;
}

// Puts back the outer scope's host, or null at the outermost. This runs before m_host is
// destroyed, so the thread's pointer is reset before the reference is dropped; scopes must end in
// reverse order.
VtHostScope::~VtHostScope() { t_heldHost = m_previous; }

VtOp::VtOp(const char* name, Start start) : m_name(name) {
  if (start == kHostThenTraceIn) {
    // A constructor cannot return the failure, but it is kept: the operation's own Host() call
    // answers false again without asking a second time.
    if (Host()) VtTraceIn(name);
  } else if (start == kTraceIn) {
    VtTraceIn(name);
  }
}

// Asks once and remembers the outcome, so repeated calls give the same answer and a missing host
// does not cost another wait for its lock.
bool VtOp::Host() {
  if (!m_hostAsked) {
    m_hostAsked = true;
    m_host = t_heldHost != nullptr ? TmHostPtr(t_heldHost) : GetTmHost();
  }
  return m_host || Fail(VtDM_eHostNotFound);
}

bool VtOp::LookupAny(const VtLookupRule& rule, VtDM_UINT32 handle,
                     KzxAutoRefCountObjPtr<TmTslyObj>& out, eVtDM_ObjectType* kind,
                     HandleMgmtStatus* rc) {
  out = VtLookupAny(handle, kind, rc);
  return Found(out, rule, handle);
}

// Shared end of Lookup and LookupAny. The trace is written before the status is set, in the form
// the rule chooses.
bool VtOp::Found(bool found, const VtLookupRule& rule, VtDM_UINT32 handle) {
  if (found) return true;
  VtTraceLookup(rule.trace, m_name, handle);
  return Fail(rule.notFound);
}

// There is a single guard for each operation, so an operation can hold one block at a time through
// this step.
bool VtOp::Block(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES change) {
  m_guard.VtSetBlocking(handle, change);
  return m_guard.VtIsBlocked() || Fail(VtDM_eSMInBusyState);
}

bool VtOp::Model(ErrorStatus rc) { return rc == eOk || Fail(getStatusCode(rc)); }

// ---- Library hooks -----------------------------------------------------------

VtDM_Status Vt_Initialized(VtDM_Boolean /*bEnableAEN*/, VtDM_Boolean /*bLock*/) {
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_Initialized: begin.\n");
  TmHostPtr host = GetTmHost();
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_Initialized: pHost done.\n");
  // Without the host (its lock timed out) nothing can be managed.
  if (!host) return VtDM_eHostNotFound;
  ErrorStatus init = host->GetInitStatus();
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_Initialized: pHost GetInitStatus %d.\n",
                   static_cast<int>(init));
  // Only these two results stop the start-up; any other status has been logged above and goes on
  // to the client registration.
  if (init == eVtmapiFailedSCMLocked) return VtDM_eVtmapiFailedSCMLocked;
  if (init == eVtmapiInitFailed) return VtDM_eVtmapiInitFailed;
  VtDM_Status status = Vt_addClient(host->GetObjHandle());
  if (status != VtDM_eOk)
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_Initialized: Vt_addClient failed %d .\n",
                     static_cast<int>(status));
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_Initialized: Exit 0x%x.\n",
                   static_cast<unsigned>(status));
  return status;
}

// Cleans up the diagnostic port while the host still exists, then destroys the host and removes
// the client last. The result is success whatever these steps did.
VtDM_Status Vt_DeInitialized() {
  Vt_CleanupDiagPort();
  DestroyTmHost();
  Vt_removeClient();
  return VtDM_eOk;
}

