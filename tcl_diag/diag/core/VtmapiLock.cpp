// System V semaphores of the library: the per-process library lock and the
// per-adapter diagnostics sets shared by every process of the host.
#include "VtmapiLock.h"

#include "VtmapiLog.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

namespace {

// semctl's fourth argument.
union SemArg {
  int val;
  struct semid_ds* buf;
  unsigned short* array;
};

// How long an operation on a shared diagnostics set waits for another
// process's creation or closing step; a wait that ends there fails (EAGAIN).
constexpr time_t kSharedSetWaitSeconds = 10;

// Library lock sets carry a mark and their creator's process id, so that the
// next start-up can remove the set of a process that was killed:
//   0 the lock, 1 kLockMark, 2 and 3 the creator's id in 15-bit halves.
constexpr int kLockSems = 4;
constexpr unsigned short kLockMark = 0x5654;

// semop that survives signals; with a time-out (seconds) it gives up then.
int SemOp(int id, struct sembuf* ops, size_t count, time_t timeoutSeconds = 0) {
  int ret;
  struct timespec limit = {timeoutSeconds, 0};
  do {
    ret = timeoutSeconds > 0 ? semtimedop(id, ops, count, &limit) : semop(id, ops, count);
  } while (ret == -1 && errno == EINTR);
  return ret;
}

// A set of this user that no one else may alter; another user's set, or one
// others may change, could be held or reset by them.
bool PrivateSet(int id) {
  struct semid_ds ds;
  SemArg arg;
  arg.buf = &ds;
  if (semctl(id, 0, IPC_STAT, arg) == -1) return false;
  return ds.sem_perm.uid == geteuid() && ds.sem_perm.cuid == geteuid() &&
         (ds.sem_perm.mode & 0022) == 0;
}

int SetVal(int id, int sem, int value) {
  SemArg arg;
  arg.val = value;
  return semctl(id, sem, SETVAL, arg);
}

// Gives the creation lock (semaphore 2) back.
int ReleaseCreationLock(int id) {
  struct sembuf op = {2, -1, SEM_UNDO};
  return SemOp(id, &op, 1);
}

}  // namespace

int LockCreate(key_t key, int flags) {
  int id = semget(key, kLockSems, flags | IPC_CREAT | 0600);
  if (id == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "LockCreate() semget() failed! %s", strerror(errno));
    return -1;
  }
  if (!PrivateSet(id)) {
    LogMsg(VTMAPI_LOG_DEBUG, "LockCreate() set %d is not a private set of this user: not used", id);
    return -1;
  }
  const unsigned pid = static_cast<unsigned>(getpid());
  unsigned short values[kLockSems] = {1, kLockMark, static_cast<unsigned short>(pid & 0x7FFF),
                                      static_cast<unsigned short>(pid >> 15)};
  SemArg arg;
  arg.array = values;
  if (semctl(id, 0, SETALL, arg) == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "LockCreate() semctl() SETVAL failed! %s", strerror(errno));
    semctl(id, 0, IPC_RMID);
    return -1;
  }
  return id;
}

void RemoveDeadLockSets() {
  struct seminfo info;
  SemArg arg;
  arg.buf = reinterpret_cast<struct semid_ds*>(&info);
  int maxIndex = semctl(0, 0, SEM_INFO, arg);
  for (int index = 0; index <= maxIndex; ++index) {
    struct semid_ds ds;
    arg.buf = &ds;
    int id = semctl(index, 0, SEM_STAT, arg);
    if (id == -1 || ds.sem_perm.__key != IPC_PRIVATE || ds.sem_perm.cuid != geteuid() ||
        ds.sem_nsems != kLockSems || semctl(id, 1, GETVAL) != kLockMark)
      continue;
    int low = semctl(id, 2, GETVAL), high = semctl(id, 3, GETVAL);
    if (low < 0 || high < 0) continue;
    pid_t creator = static_cast<pid_t>(high << 15 | low);
    if (creator == getpid() || kill(creator, 0) == 0 || errno != ESRCH) continue;
    if (semctl(id, 0, IPC_RMID) == 0)
      LogMsg(VTMAPI_LOG_INFO, "removed the library lock set %d of ended process %d", id,
             static_cast<int>(creator));
  }
}

int LockEnter(int id) { return SemOperation(id, -1, 0); }

int LockLeave(int id) { return SemOperation(id, 1, 0); }

int LockRemove(int id) {
  if (semctl(id, 0, IPC_RMID) == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "LockRemove() semctl() IPC_RMID failed! %s", strerror(errno));
    return 0;
  }
  return 1;
}

int SemRemove(int id) {
  if (semctl(id, 0, IPC_RMID) == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemRemove() semctl() IPC_RMID failed! %s", strerror(errno));
    return 0;
  }
  return 1;
}

int LockClose(int id) {
  if (!SemWait(id, 0)) {
    LogMsg(VTMAPI_LOG_DEBUG, "LockClose() SemWait() failed!");
    return 0;
  }
  return LockRemove(id);
}

int SemOperation(int id, short value, short flags) {
  if (value == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemOperation() can't have value == 0");
    return 0;
  }
  struct sembuf op = {0, value, static_cast<short>(flags | SEM_UNDO)};
  if (SemOp(id, &op, 1) == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemOperation() sem_op() failed! %s", strerror(errno));
    return 0;
  }
  return 1;
}

int SemWait(int id, short flags) { return SemOperation(id, -1, flags); }

int SemSignal(int id) { return SemOperation(id, 1, 0); }

int SemCreate(key_t key, int initial_value) {
  if (key == 0 || key == static_cast<key_t>(-1)) return -1;
  int id;
  int takeovers = 0;
  for (;;) {
    id = semget(key, 3, IPC_CREAT | 0600);
    if (id == -1) {
      LogMsg(VTMAPI_LOG_DEBUG, "SemCreate() semget() failed! %s", strerror(errno));
      return -1;
    }
    if (!PrivateSet(id)) {
      // Another user could take an adapter's key first (the keys follow from
      // the MAC) and hold its diagnostics mode for ever. Root removes such a
      // set and makes its own; other users refuse it.
      if (geteuid() == 0 && takeovers++ < 3 && semctl(id, 0, IPC_RMID) == 0) {
        LogMsg(VTMAPI_LOG_INFO, "SemCreate() set %d of key 0x%x was not a private set of this user: removed",
               id, static_cast<unsigned>(key));
        fprintf(stderr, "diagnostics semaphore set of key 0x%x was not a private set of this user: removed, a new one is made\n",
                static_cast<unsigned>(key));
        continue;
      }
      LogMsg(VTMAPI_LOG_DEBUG, "SemCreate() set %d of key 0x%x is not a private set of this user: not used",
             id, static_cast<unsigned>(key));
      return -1;
    }
    // Wait until no other process is creating or closing, then lock.
    struct sembuf lock[2] = {{2, 0, SEM_UNDO}, {2, 1, SEM_UNDO}};
    if (SemOp(id, lock, 2, kSharedSetWaitSeconds) == 0) break;
    if (errno == EINVAL || errno == EIDRM) continue;  // removed meanwhile: look it up again
    LogMsg(VTMAPI_LOG_DEBUG, "SemCreate() semop() lock failed! %d", errno);
    return -1;
  }

  int users = semctl(id, 1, GETVAL);
  if (users == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemCreate() semctl() GETVAL failed! %s", strerror(errno));
    ReleaseCreationLock(id);
    return -1;
  }
  if (users == 0) {  // a new set
    if (SetVal(id, 0, initial_value) == -1) {
      LogMsg(VTMAPI_LOG_DEBUG, "SemCreate() semctl() SETVAL[0] failed! %s", strerror(errno));
      ReleaseCreationLock(id);
      return -1;
    }
    if (SetVal(id, 1, VTMAPI_SEM_PROCESS_COUNT) == -1) {
      LogMsg(VTMAPI_LOG_DEBUG, "SemCreate() semctl() SETVAL[1] failed! %s", strerror(errno));
      ReleaseCreationLock(id);
      return -1;
    }
  }
  struct sembuf open_unlock[2] = {{1, -1, SEM_UNDO}, {2, -1, SEM_UNDO}};
  if (SemOp(id, open_unlock, 2) == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemCreate() semop() can't endcreate! %s", strerror(errno));
    return -1;
  }
  return id;
}

int SemOpen(key_t key) {
  int id = semget(key, 3, 0);
  if (id == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemOpen() semget() failed! %s", strerror(errno));
    return -1;
  }
  struct sembuf open = {1, -1, SEM_UNDO};
  if (SemOp(id, &open, 1) == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemOpen() semop() open failed! %s", strerror(errno));
    return -1;
  }
  return id;
}

int SemClose(int id) {
  struct sembuf close[3] = {{2, 0, SEM_UNDO}, {2, 1, SEM_UNDO}, {1, 1, SEM_UNDO}};
  if (SemOp(id, close, 3, kSharedSetWaitSeconds) == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemClose() semop() can't close! %s", strerror(errno));
    return 0;
  }
  int users = semctl(id, 1, GETVAL);
  if (users == -1) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemClose() semctl() can't GETVAL! %s", strerror(errno));
    ReleaseCreationLock(id);
    return 0;
  }
  if (users > VTMAPI_SEM_PROCESS_COUNT) {
    LogMsg(VTMAPI_LOG_DEBUG, "SemClose() sem[1] > %u", static_cast<unsigned>(VTMAPI_SEM_PROCESS_COUNT));
    ReleaseCreationLock(id);
    return 0;
  }
  if (users == VTMAPI_SEM_PROCESS_COUNT) return SemRemove(id);  // nobody has it open any more
  if (ReleaseCreationLock(id) == -1)
    LogMsg(VTMAPI_LOG_DEBUG, "SemClose() semop() can't unlock! %s", strerror(errno));
  return 1;
}
