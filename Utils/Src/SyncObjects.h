// Lock classes of the library, patterned after handle-based waitable objects.
//
// CMutex is owner-counted. A Lock without a time limit (INFINITE) is recursive
// for its owner and competes directly on the mutex; a Lock with a limit joins
// a first-come, first-served queue and polls every millisecond, and fails at
// its limit even for the owner (the mutex underneath is not recursive).
// CCriticalSection always waits without limit.
#ifndef VTDM_SYNC_OBJECTS_H
#define VTDM_SYNC_OBJECTS_H

#include <cstdint>
#include <list>
#include <pthread.h>

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif
#ifndef WAIT_OBJECT_0
#define WAIT_OBJECT_0 0u
#endif
#ifndef WAIT_TIMEOUT
#define WAIT_TIMEOUT 258u
#endif
// Answer of WaitForSingleObject when the object's Lock threw.
#ifndef WAIT_LOCK_EXCEPTION
#define WAIT_LOCK_EXCEPTION 255u
#endif

typedef void* HANDLE;

// How C code holds a CMutex.
struct cmutex {};

class CSyncObject {
 public:
  CSyncObject() = default;
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;

  virtual bool Lock(uint32_t uTimeout) = 0;
  virtual bool Unlock() = 0;
  virtual void PrintMemory(const char* prefix);
  virtual ~CSyncObject() = default;
  // Tries Lock(0): true when that fails (someone holds it).
  virtual bool IsLocked();

  // The handle the wait functions take: the object's own address.
  operator HANDLE() { return static_cast<CSyncObject*>(this); }
};

typedef std::list<uint64_t> THREAD_QUEUE;

class CMutex : public CSyncObject, public cmutex {
 public:
  CMutex();
  // Also creates the process-shared semaphore file of that name (a "/tmp/..."
  // name lies under the system root); the mutex works whether or not that succeeds.
  explicit CMutex(const char* mutexName);
  ~CMutex() override;

  bool Lock(uint32_t uTimeout) override;
  // True only for the call that really releases the mutex.
  bool Unlock() override;
  void PrintMemory(const char* prefix) override;
  bool IsLocked() override;

 private:
  void _enter_queue();
  void _exit_queue();
  bool _is_fist_in_queue();
  bool _is_owner();
  bool _lock();
  bool _unlock();
  bool LockTimed(uint32_t uTimeout);

  uint32_t m_uLockCount = 0;
  pthread_t m_ownerThread = 0;
  THREAD_QUEUE m_trylockQueue;
  pthread_mutex_t m_accessMutex;
  pthread_mutex_t m_mutex;
};

class CCriticalSection : public CMutex {
 public:
  CCriticalSection() = default;
  // Waits without limit whatever the time-out; always true.
  bool Lock(uint32_t uTimeout) override;
  void PrintMemory(const char* prefix) override;
};

// Scoped lock: locks without limit, unlocks at the end of the scope.
class CAutoMutex {
 public:
  explicit CAutoMutex(CMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(INFINITE); }
  ~CAutoMutex() { m_mutex.Unlock(); }
  CAutoMutex(const CAutoMutex&) = delete;
  CAutoMutex& operator=(const CAutoMutex&) = delete;

 private:
  CMutex& m_mutex;
};

// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_LOCK_EXCEPTION when the Lock threw.
uint32_t WaitForSingleObject(HANDLE obj, uint32_t uTimeout);
// bWaitAll false: the index of the object acquired; true: 0 with all of them
// held. WAIT_TIMEOUT when the limit is used up.
uint32_t WaitForMultipleObjects(uint32_t nCount, HANDLE* lpHandles, bool bWaitAll,
                                uint32_t dwMilliseconds);
void ReleaseMutex(CMutex& mutex);

// The C side of CMutex. Null pointers answer false (or are ignored).
extern "C" {
cmutex* new_cmutex(void);
cmutex* new_named_cmutex(const char* mutexName);
void delete_cmutex(cmutex* c);
bool cmutex_lock(cmutex* c, uint32_t uTimeoutMilliseconds);
bool cmutex_unlock(cmutex* c);
}

#endif
