/*
 * Implements an owner-counted mutex, waits on one or several lock objects, and a C interface to
 * the mutex. Inside CMutex, m_mutex is the lock that callers compete for, while m_accessMutex is
 * held briefly to guard the owner, the count and the queue of timed waiters. Locking takes m_mutex
 * first and records the owner afterwards through _lock; releasing does both steps under
 * m_accessMutex. No thread may wait for m_mutex while it holds m_accessMutex, because the owner
 * needs the latter to release. Waits on several objects are repeated passes of Lock(0), one
 * millisecond apart.
 */
#include "SyncObjects.h"

#include "ShmSemaphore.h"
#include "SysRoot.h"
#include "TslyDebug.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <new>
#include <vector>

namespace {

// Timed waits poll in steps of one millisecond of real time: they are short,
// and a lock must not depend on a replaceable test clock.
void SleepOneMs() {
  struct timespec ts = {0, 1000000L};
  // nanosleep writes the unslept remainder back into ts, so a signal resumes the wait instead of
  // starting a full millisecond again.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

uint64_t SelfId() { return static_cast<uint64_t>(pthread_self()); }

// The low 32 bits of an end address, as the memory dumps print it.
unsigned SyncObjectsEndLow(const void* start, size_t size) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(start) + size);
}

// Nested dumps pass their own name on as the next prefix, so "A" grows to "A::CMutex" and then
// "A::CMutex::CSyncObject". A null prefix counts as empty, and names are cut at 511 characters.
void SyncObjectsMakePrefix(char (&buf)[512], const char* prefix, const char* className) {
  snprintf(buf, sizeof buf, "%s::%s", prefix != nullptr ? prefix : "", className);
}

// One field line of a memory dump.
template <typename F>
void DumpField(const char* prefix, const char* name, const F& field) {
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", prefix, name,
                   static_cast<const void*>(&field), SyncObjectsEndLow(&field, sizeof field));
}

}  // namespace

// --- CSyncObject -----------------------------------------------------------

void CSyncObject::PrintMemory(const char* prefix) {
  char name[512];
  SyncObjectsMakePrefix(name, prefix, "CSyncObject");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name, static_cast<void*>(this),
                   SyncObjectsEndLow(this, sizeof(CSyncObject)));
}

// The probe really takes the object for a moment when it is free, so it must give it back before
// answering.
bool CSyncObject::IsLocked() {
  if (Lock(0)) {
    Unlock();
    return false;
  }
  return true;
}

// --- CMutex ----------------------------------------------------------------

CMutex::CMutex() {
  pthread_mutex_init(&m_accessMutex, nullptr);
  pthread_mutex_init(&m_mutex, nullptr);
}

// Delegating to the default constructor first means both pthread mutexes are ready before any
// early return below.
CMutex::CMutex(const char* mutexName) : CMutex() {
  if (mutexName == nullptr) return;
  // The file is created and left alone; the mapping is not kept.
  semaphore_t* sem = semaphore_create(vtdm::RootPath(mutexName).c_str());
  if (sem == nullptr) {
    printf("semaphore_create failed!\n");
    fflush(stdout);
    return;
  }
  semaphore_close(sem, nullptr);
}

// No thread may hold or wait for the mutex at this point: destroying a locked pthread mutex is
// undefined.
CMutex::~CMutex() {
  pthread_mutex_destroy(&m_mutex);
  pthread_mutex_destroy(&m_accessMutex);
  m_trylockQueue.clear();
}

void CMutex::_enter_queue() {
  pthread_mutex_lock(&m_accessMutex);
  m_trylockQueue.push_back(SelfId());
  pthread_mutex_unlock(&m_accessMutex);
}

void CMutex::_exit_queue() {
  pthread_mutex_lock(&m_accessMutex);
  // remove drops every entry with this thread's id, wherever it stands, so a waiter that gives up
  // in the middle of the queue does not block those behind it.
  m_trylockQueue.remove(SelfId());
  pthread_mutex_unlock(&m_accessMutex);
}

bool CMutex::_is_fist_in_queue() {
  pthread_mutex_lock(&m_accessMutex);
  bool first = !m_trylockQueue.empty() && m_trylockQueue.front() == SelfId();
  pthread_mutex_unlock(&m_accessMutex);
  return first;
}

bool CMutex::_is_owner() {
  pthread_mutex_lock(&m_accessMutex);
  bool owner = m_ownerThread != 0 && pthread_equal(m_ownerThread, pthread_self());
  pthread_mutex_unlock(&m_accessMutex);
  return owner;
}

// Records ownership only; the caller must already hold m_mutex, either just acquired (the count
// becomes 1) or from an earlier Lock (the count goes up).
bool CMutex::_lock() {
  bool ok = true;
  pthread_mutex_lock(&m_accessMutex);
  if (m_ownerThread == 0) {
    m_ownerThread = pthread_self();
    m_uLockCount = 1;
  } else if (pthread_equal(m_ownerThread, pthread_self())) {
    ++m_uLockCount;
  } else {
    ok = false;
  }
  pthread_mutex_unlock(&m_accessMutex);
  return ok;
}

bool CMutex::_unlock() {
  bool released = false;
  pthread_mutex_lock(&m_accessMutex);
  if (m_uLockCount > 0) --m_uLockCount;
  if (m_uLockCount == 0) {
    // m_mutex is released while m_accessMutex is still held. A thread that acquires it at once
    // then waits in _lock until the owner below is cleared; otherwise it could find the old owner
    // and fail to record itself.
    released = pthread_mutex_unlock(&m_mutex) == 0;
    m_ownerThread = 0;
  }
  pthread_mutex_unlock(&m_accessMutex);
  return released;
}

// An unlimited Lock by the owner skips m_mutex, which would deadlock, and only raises the count.
// After two such calls the first Unlock lowers the count from 2 to 1 and returns false; the second
// releases the mutex and returns true.
bool CMutex::Lock(uint32_t uTimeout) {
  if (uTimeout != INFINITE) return LockTimed(uTimeout);
  // Unlimited: recursive for the owner, and no queue.
  if (!_is_owner() && pthread_mutex_lock(&m_mutex) != 0) return false;
  _lock();
  return true;
}

// First come, first served: only the head of the queue tries the mutex. The
// limit counts 1-millisecond polling steps.
bool CMutex::LockTimed(uint32_t uTimeout) {
  // Every way out below must call _exit_queue, since an entry left at the head would stop all
  // later timed waiters.
  _enter_queue();
  int rc = EBUSY;
  if (_is_fist_in_queue()) {
    rc = pthread_mutex_trylock(&m_mutex);
    if (rc == 0) {
      _lock();
      _exit_queue();
      return true;
    }
    if (rc != EBUSY) {
      _exit_queue();
      return false;
    }
  }
  for (;;) {
    if (_is_fist_in_queue()) {
      rc = pthread_mutex_trylock(&m_mutex);
      if (rc == 0) {
        _lock();
        _exit_queue();
        return true;
      }
    }
    // The limit is tested after the attempt, so a limit of 2 allows three rounds of this loop with
    // two sleeps between them, and 0 never sleeps.
    if (uTimeout == 0) break;
    SleepOneMs();
    if (rc != 0 && rc != EBUSY) break;
    --uTimeout;
  }
  _exit_queue();
  return false;
}

bool CMutex::Unlock() {
  // Only the owning thread gets through, so the count and owner cannot change between this test
  // and _unlock.
  if (!_is_owner()) return false;
  return _unlock();
}

// Reads the recorded owner instead of trying the lock, so it also answers true to the owner
// itself.
bool CMutex::IsLocked() {
  pthread_mutex_lock(&m_accessMutex);
  bool owned = m_ownerThread != 0;
  pthread_mutex_unlock(&m_accessMutex);
  return owned;
}

void CMutex::PrintMemory(const char* prefix) {
  char name[512];
  SyncObjectsMakePrefix(name, prefix, "CMutex");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name, static_cast<void*>(this),
                   SyncObjectsEndLow(this, sizeof(CMutex)));
  CSyncObject::PrintMemory(name);
  LINENO_LOG.Print("%s.%s(%u) at address[%p - 0x%x].\r\n", name, "m_uLockCount", m_uLockCount,
                   static_cast<void*>(&m_uLockCount), SyncObjectsEndLow(&m_uLockCount, sizeof m_uLockCount));
  DumpField(name, "m_trylockQueue", m_trylockQueue);
  DumpField(name, "m_accessMutex", m_accessMutex);
  DumpField(name, "m_mutex", m_mutex);
}

// --- CCriticalSection ------------------------------------------------------

bool CCriticalSection::Lock(uint32_t /*uTimeout*/) { return CMutex::Lock(INFINITE); }

void CCriticalSection::PrintMemory(const char* prefix) {
  char name[512];
  SyncObjectsMakePrefix(name, prefix, "CCriticalSection");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name, static_cast<void*>(this),
                   SyncObjectsEndLow(this, sizeof(CCriticalSection)));
  CMutex::PrintMemory(name);
}

// --- Wait functions --------------------------------------------------------

uint32_t WaitForSingleObject(HANDLE obj, uint32_t uTimeout) {
  if (obj == nullptr) return WAIT_LOCK_EXCEPTION;
  try {
    // The handle is cast straight back to CSyncObject, so it must hold the address that operator
    // HANDLE yields.
    return static_cast<CSyncObject*>(obj)->Lock(uTimeout) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  } catch (...) {
    return WAIT_LOCK_EXCEPTION;
  }
}

namespace {

// One pass over the objects with a time-out of 0 each.
uint32_t WaitPass(uint32_t nCount, HANDLE* lpHandles, bool bWaitAll, std::vector<char>& locked) {
  if (!bWaitAll) {
    for (uint32_t i = 0; i < nCount; ++i) {
      if (WaitForSingleObject(lpHandles[i], 0) == WAIT_OBJECT_0) {
        locked[i] = 1;
        return i;
      }
    }
    return WAIT_TIMEOUT;
  }
  // The pass goes on after a failure. With three objects and the second one busy, locked becomes
  // 1, 0, 1; the first and third are then unlocked and the answer is WAIT_TIMEOUT. A null handle
  // or a throwing Lock counts as not acquired. With no objects at all the pass succeeds at once.
  bool all = true;
  for (uint32_t i = 0; i < nCount; ++i) {
    if (WaitForSingleObject(lpHandles[i], 0) == WAIT_OBJECT_0)
      locked[i] = 1;
    else
      all = false;
  }
  if (all) return WAIT_OBJECT_0;
  // All or none: give back what this pass took.
  for (uint32_t i = 0; i < nCount; ++i) {
    if (locked[i]) {
      static_cast<CSyncObject*>(lpHandles[i])->Unlock();
      locked[i] = 0;
    }
  }
  return WAIT_TIMEOUT;
}

}  // namespace

uint32_t WaitForMultipleObjects(uint32_t nCount, HANDLE* lpHandles, bool bWaitAll,
                                uint32_t dwMilliseconds) {
  // Waiting for any one of no objects can never succeed.
  if (nCount == 0 && !bWaitAll) return WAIT_TIMEOUT;
  if (nCount > 0 && lpHandles == nullptr) return WAIT_TIMEOUT;
  std::vector<char> locked(nCount, 0);
  for (;;) {
    uint32_t result = WaitPass(nCount, lpHandles, bWaitAll, locked);
    // The limit counts passes: 3 gives three passes with two sleeps, while 0 and 1 both give a
    // single pass. INFINITE is never counted down.
    if (dwMilliseconds == 0 || dwMilliseconds == 1) return result;
    if (dwMilliseconds != INFINITE && --dwMilliseconds == 0) return result;
    if (result != WAIT_TIMEOUT) return result;
    SleepOneMs();
  }
}

void ReleaseMutex(CMutex& mutex) { mutex.Unlock(); }

// --- C interface -----------------------------------------------------------

extern "C" {

// Returns null when memory runs out, which the functions below accept as a mutex that cannot be
// locked.
cmutex* new_cmutex(void) {
  CMutex* m = new (std::nothrow) CMutex();
  return m;
}

cmutex* new_named_cmutex(const char* mutexName) {
  CMutex* m = new (std::nothrow) CMutex(mutexName);
  return m;
}

void delete_cmutex(cmutex* c) {
  // The cast back to CMutex is required: cmutex is an empty base without a virtual destructor, so
  // deleting through it would not run the CMutex destructor.
  if (c != nullptr) delete static_cast<CMutex*>(c);
}

bool cmutex_lock(cmutex* c, uint32_t uTimeoutMilliseconds) {
  return c != nullptr && static_cast<CMutex*>(c)->Lock(uTimeoutMilliseconds);
}

bool cmutex_unlock(cmutex* c) { return c != nullptr && static_cast<CMutex*>(c)->Unlock(); }

}  // extern "C"
