// The library lock, the diagnostics semaphores, the checks that gate every
// diagnostics operation, and two small OS helpers.
//
// Library lock: one System V semaphore (private key, value 1 when free) per
// process, around every look-up or change of the adapter lists. Its set
// (mode 0600) also holds a mark and the creator's process id, so that a
// start-up removes the sets that killed processes left behind. It serialises
// the threads of one process; it is not recursive, so no entry point takes it
// twice (the code that runs under VtmapiInitializeEx/VtmapiRefreshData, such
// as RestoreAdvNicParameters, must not take it).
//
// Diagnostics semaphore: one set of three semaphores per adapter, shared by
// every process of the host, keyed from the adapter's permanent MAC through
// vtdm::IpcKey (so two roots never share one):
//   0  the resource, 1 when the adapter is free for diagnostics;
//   1  the process counter, 32000 less one per process that has the set open;
//   2  the creation lock, 0 when free.
// Every operation is made with SEM_UNDO, so the kernel gives back what a
// process held when it ends; the last process to close a set removes it.
// Sets are made with mode 0600; an existing set is used only when this user
// made it and no one else may alter it. Root removes any other set under a
// diagnostics key (saying so on standard error) and makes its own; other
// users refuse it.
#ifndef VTDM_CORE_VTMAPI_LOCK_H
#define VTDM_CORE_VTMAPI_LOCK_H

#include "AdapterInfo.h"
#include "VtmapiStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// Process counter start value of a diagnostics set.
constexpr int VTMAPI_SEM_PROCESS_COUNT = 32000;

// Id of a new library lock set whose lock has value 1 (key and extra semget
// flags, e.g. IPC_PRIVATE and IPC_EXCL), or -1.
int LockCreate(key_t key, int flags);
// Removes the private library lock sets of this user whose creator has ended.
void RemoveDeadLockSets();
// Operation -1 (waits) / +1 on semaphore 0 with SEM_UNDO; 1 on success, 0 on failure.
int LockEnter(int id);
int LockLeave(int id);
// Holds the library lock (LockEnter on construction) until it goes out of
// scope or Leave() gives it back early, e.g. before a slow step or before the
// closing log line, so that no return path keeps it. It is not recursive: a
// thread that already holds the lock must not make a second guard.
class LibraryLock {
 public:
  explicit LibraryLock(int id) : id_(id) { LockEnter(id_); }
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;
  ~LibraryLock() { Leave(); }
  // Gives the lock back now; does nothing when it is not held.
  void Leave() {
    if (!held_) return;
    held_ = false;
    LockLeave(id_);
  }
  // Takes it again after Leave(); does nothing when it is held.
  void Enter() {
    if (held_) return;
    LockEnter(id_);
    held_ = true;
  }

 private:
  int id_;
  bool held_ = true;
};

// 1 when the set was removed, else 0.
int LockRemove(int id);
int SemRemove(int id);
// Waits for the lock, then removes it; 0 when the wait fails.
int LockClose(int id);

// One operation on semaphore 0 with SEM_UNDO and the extra flags; value 0 is
// refused. 1 on success, else 0.
int SemOperation(int id, short value, short flags);
int SemWait(int id, short flags);  // SemOperation(id, -1, flags)
int SemSignal(int id);             // SemOperation(id, +1, 0)

// Diagnostics sets: create or open (the key is used as given: callers pass it
// through vtdm::IpcKey); keys 0 and -1 are refused. Id or -1.
int SemCreate(key_t key, int initial_value);
int SemOpen(key_t key);
// Gives up this process's use of the set; the last user removes it. 1, or 0.
int SemClose(int id);

// Copies the phy_list record of the handle into dest under the library lock;
// *in_diag = 1 when it is in diagnostics mode. 0, 39 or 4.
VTMAPI_STATUS CanDoDiag(uint32_t handle, uint32_t* in_diag, ADAPTER_INFO* dest);
// CanDoDiag, then: in diagnostics mode and a supported driver 0, unsupported
// driver 131, another vendor 36; not in diagnostics mode 79.
VTMAPI_STATUS ValidateDiag(uint32_t handle, ADAPTER_INFO* dest);
// Takes the live record into diagnostics mode: 0, 36, 131, 63 (another process
// holds it, or the set cannot be made) or 28.
VTMAPI_STATUS InitDiag(ADAPTER_INFO* adapter);
// Gives the adapter back (closes the set and the socket); 0.
VTMAPI_STATUS UnInitDiag(ADAPTER_INFO* adapter);

// Reads "/proc/net/route": *gw = 1 when an up gateway route uses exactly this
// interface. 1, or 0 when the file cannot be read.
int checkGatewayRoute(const char* ifname, uint32_t* gw);

// Runs a program (argument vector, never a shell; vtdm::RunProgram) and copies
// at most size bytes of its standard output into buf, without terminating it:
// callers pass a zeroed buffer and a size one less than it. 0, or -1 when the
// program cannot be started; its exit status does not change the result.
int ExecCmdStr(const std::vector<std::string>& argv, char* buf, size_t size);

#endif
