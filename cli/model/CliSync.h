// The command line utility's synchronisation classes: the lock interface, a
// mutex whose timed lock serves waiting threads first come, first served, the
// critical section (a mutex that always waits without a time-out), the event,
// the wait functions, the scoped lock holders and a thread-safe counter.
//
// Locks without a time-out are recursive for the thread that holds them: a
// second Lock by the holder succeeds at once and the lock is released when
// the holder has called Unlock as often as it locked. A timed Lock by the
// holder does not succeed (its attempts report busy until the time-out).
#ifndef VTDM_CLI_MODEL_CLI_SYNC_H
#define VTDM_CLI_MODEL_CLI_SYNC_H

#include <cstdint>
#include <list>
#include <pthread.h>

// The time-out that means "wait without a time-out".
constexpr unsigned int kInfinitePelorCli = 0xFFFFFFFFu;
// Answers of the wait functions.
constexpr unsigned int kWaitObject0PelorCli = 0;
constexpr unsigned int kWaitFailedPelorCli = 1;
constexpr unsigned int kWaitExceptionPelorCli = 255;
constexpr unsigned int kWaitTimeoutPelorCli = 258;

class CSyncObjectPelorCli {
 public:
  CSyncObjectPelorCli() = default;
  CSyncObjectPelorCli(const CSyncObjectPelorCli&) = delete;
  CSyncObjectPelorCli& operator=(const CSyncObjectPelorCli&) = delete;

  // timeoutMs 0xFFFFFFFF waits without a time-out; other values are milliseconds.
  virtual bool Lock(unsigned int timeoutMs) = 0;
  virtual bool Unlock() = 0;
  virtual ~CSyncObjectPelorCli() = default;
  virtual bool IsLocked() = 0;
};

typedef std::list<unsigned long> THREAD_QUEUE;

class CMutexPelorCli : public CSyncObjectPelorCli {
 public:
  CMutexPelorCli();
  ~CMutexPelorCli() override;

  // True when the calling thread holds the mutex on return.
  bool Lock(unsigned int timeoutMs) override;
  // False when the calling thread does not hold the mutex.
  bool Unlock() override;
  // True when the mutex cannot be taken by the caller at this moment.
  bool IsLocked() override;

 private:
  bool HeldBySelf();
  void TakeOwnership();
  void LeaveQueue(unsigned long self);

  pthread_mutex_t m_mutex;
  pthread_mutexattr_t m_mutexAttr;
  pthread_mutex_t m_accessMutex;
  pthread_mutexattr_t m_accessAttr;
  THREAD_QUEUE m_trylockQueue;
  // Holder and depth of the untimed recursion; guarded by m_accessMutex.
  pthread_t m_owner;
  bool m_owned = false;
  unsigned int m_depth = 0;
};

class CCriticalSectionPelorCli : public CMutexPelorCli {
 public:
  CCriticalSectionPelorCli() = default;
  ~CCriticalSectionPelorCli() override = default;
  // Waits without a time-out whatever timeoutMs is.
  bool Lock(unsigned int timeoutMs) override;
  bool Unlock() override;
  bool IsLocked() override;
};

class CEvent : public CSyncObjectPelorCli {
 public:
  CEvent(bool initialState, bool manualReset);
  ~CEvent() override;

  // Waits until the event is signalled; the caller becomes the owner.
  bool Lock(unsigned int timeoutMs) override;
  // Auto-reset events only, by their owner: signals the event again.
  bool Unlock() override;
  bool IsLocked() override;
  bool SetEvent();
  bool ResetEvent();
  bool PulseEvent();

 private:
  pthread_mutex_t m_mutex;
  pthread_mutexattr_t m_mutexAttr;
  pthread_cond_t m_cond;
  pthread_condattr_t m_condAttr;
  unsigned long m_owner = 0;
  bool m_signalled;
  bool m_manualReset;
};

bool SetEvent(CEvent& event);
bool ResetEvent(CEvent& event);

// Each handle is a CSyncObjectPelorCli*.
// 0 when the object's Lock succeeded, 1 when it did not, 255 when it threw.
unsigned int WaitForSingleObjectPelorCli(void* handle, unsigned int timeoutMs);
// Wait-any: the index of the object acquired; wait-all: 0 with every object
// held; 258 when the time-out ran out.
unsigned int WaitForMultipleObjectsPelorCli(unsigned int count, void** handles, bool waitAll,
                                            unsigned int timeoutMs);
bool ReleaseMutexPelorCli(void* handle);

// Locks without a time-out for its lifetime.
class CAutoMutexPelorCli {
 public:
  explicit CAutoMutexPelorCli(CSyncObjectPelorCli* object) : m_object(object) {
    if (m_object != nullptr) m_object->Lock(kInfinitePelorCli);
  }
  ~CAutoMutexPelorCli() {
    if (m_object != nullptr) m_object->Unlock();
  }
  CAutoMutexPelorCli(const CAutoMutexPelorCli&) = delete;
  CAutoMutexPelorCli& operator=(const CAutoMutexPelorCli&) = delete;

 private:
  CSyncObjectPelorCli* m_object;
};

class CSyncLockPelorCli {
 public:
  CSyncLockPelorCli(CSyncObjectPelorCli* object, bool initialLock);
  ~CSyncLockPelorCli();
  CSyncLockPelorCli(const CSyncLockPelorCli&) = delete;
  CSyncLockPelorCli& operator=(const CSyncLockPelorCli&) = delete;

  bool Lock(unsigned int timeoutMs);
  bool Unlock();
  bool IsLocked();

 private:
  CSyncObjectPelorCli* m_object;
  bool m_acquired = false;
};

// The scoped holder through which the model's locks are taken: locks
// without a time-out, unlocks at the end of the scope; null does nothing.
class ScopedLock : public CAutoMutexPelorCli {
 public:
  using CAutoMutexPelorCli::CAutoMutexPelorCli;
};

// A counter whose operations are serialised on its own mutex.
class TslyCounterPelorCli {
 public:
  explicit TslyCounterPelorCli(int32_t initial);
  virtual ~TslyCounterPelorCli() = default;
  int32_t Increment();
  int32_t Decrement();
  int32_t GetCount();

 private:
  int32_t m_count;
  CMutexPelorCli m_mutex;
};

#endif
