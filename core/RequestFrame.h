// The frame of every procedure handler of the agent:
//   1. log the entry;
//   2. take the global critical section (CriticalSection, for the whole handler);
//   3. wait at most two seconds for the procedure's previous response to be
//      released (sync_client);
//   4. allocate and zero the response and retain it (NewResponse; out of
//      memory ends the process with exit code 5);
//   5. for a changing request, check Security.acPassword against the
//      configuration password (CheckConfigurationPassword: -3 on a mismatch);
//   6. call the library, store its status;
//   7. release the section and return the retained pointer's address, which
//      the dispatcher encodes, frees and sets back to none.
// The event-polling thread takes the same section for each poll. Every
// service routine is this frame expanded from its row of the procedure table
// (ProcedureFrame.h, ProcedureRows.h).
#ifndef VTLX_REQUEST_FRAME_H
#define VTLX_REQUEST_FRAME_H

#include <cstdlib>
#include <rpc/rpc.h>

#include "AgentLog.h"
#include "AgentText.h"
#include "vtlxremote.h"

// The global critical section: one ordinary mutex, created once at start-up.
// A thread that holds it must not take it again. 0, or -1 after printing the
// reason on standard output.
int OSSInitCriticalSection();
int OSSEnterCriticalSection();
int OSSLeaveCriticalSection();
// Destroys the section: -1, after printing why, while it is held. Nothing
// in the agent takes it down; the process ends with it.
int OSSDeleteCriticalSection();
// Takes the section down and flushes standard output. 0.
int OSSUninitialize();

// Holds the global critical section for a scope: every path out of a handler
// releases it exactly once.
class CriticalSection {
 public:
  CriticalSection() { OSSEnterCriticalSection(); }
  ~CriticalSection() { OSSLeaveCriticalSection(); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
};

// Records a retained response pointer with its procedure, by which it is
// released (VTLXFreeResources).
void RegisterRetainedResponse(unsigned long procedure, void* pointerAddress);

// Releases every retained response as its procedure's result and sets the
// pointers to none. 0.
int VTLXFreeResources();

// Sets every retained response pointer to none without releasing it (they
// start as none). 0.
int VTLXInitResources();

// One process-wide response pointer of a procedure, named after its response.
template <class T>
class RetainedResponse {
 public:
  RetainedResponse(unsigned long procedure, const char* name) : name_(name) {
    RegisterRetainedResponse(procedure, &ptr_);
  }
  RetainedResponse(const RetainedResponse&) = delete;
  RetainedResponse& operator=(const RetainedResponse&) = delete;

  T* get() const { return ptr_; }
  T** address() { return &ptr_; }
  const char* name() const { return name_; }

 private:
  T* ptr_ = nullptr;
  const char* name_;
};

// The wait for a previous response: while the pointer is set, at most twice,
// log it and sleep one second.
void SyncClientWait(void* const* retainedPointerAddress);
template <class T>
void sync_client(T* const* retained) {
  SyncClientWait(reinterpret_cast<void* const*>(retained));
}

// Releases a still-retained response as its procedure's result.
void ReleaseRetainedResponse(void* pointerAddress);

// Allocates a zeroed response of size bytes into the pointer; out of memory
// logs "Could not allocate memory <name>. Exiting." with type logType and ends
// the process with exit code 5.
void* AllocateResponse(void** pointerAddress, size_t size, const char* name, int logType);

// Allocates a zeroed response of size bytes into the pointer; out of memory
// logs "<file> : <line> : Memory issue." as an ERROR and ends the process
// with exit code 5.
void* AllocateResponseOrEnd(void** pointerAddress, size_t size);

// Steps 3 to 5 of the frame: waits for the previous response, frees one still
// retained, allocates and zeroes a fresh one and retains it.
template <class T>
T* NewResponse(RetainedResponse<T>& retained, int logType = VTLX_INFO) {
  sync_client(retained.address());
  ReleaseRetainedResponse(retained.address());
  return static_cast<T*>(
      AllocateResponse(reinterpret_cast<void**>(retained.address()), sizeof(T), retained.name(), logType));
}

// The presented text against the stored configuration password: 0 when it
// matches, -1 otherwise (also while none is stored). The stored value is a
// salted hash; a clear value left in the file by hand still checks. A
// mismatch is noted as refused credentials (CredentialPauses.h): the
// transport pauses the peer.
int CoreValidateConfigurationPassword(const char* presented);

// Step 5 of the frame for a changing request: true when security.acPassword
// is the configuration password; otherwise status.iStatus = -3 and false.
bool CheckConfigurationPassword(const Security& security, Status& status);
// The same for a request without a Security record, whose password travels in
// a text field of size bytes (it need not be terminated within them).
bool CheckConfigurationPasswordText(const char* field, size_t size, Status& status);

#endif
