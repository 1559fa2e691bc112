#include "CliSync.h"

#include <cerrno>
#include <ctime>
#include <sys/time.h>
#include <vector>

namespace {

unsigned long SelfId() { return static_cast<unsigned long>(pthread_self()); }

// Timed waits poll in steps of one millisecond.
void SleepOneMs() {
  struct timespec ts = {0, 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void InitErrorCheckMutex(pthread_mutex_t* mutex, pthread_mutexattr_t* attr) {
  pthread_mutexattr_init(attr);
  pthread_mutexattr_settype(attr, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(mutex, attr);
}

}  // namespace

// --- CMutexPelorCli ----------------------------------------------------------

CMutexPelorCli::CMutexPelorCli() : m_owner() {
  InitErrorCheckMutex(&m_mutex, &m_mutexAttr);
  InitErrorCheckMutex(&m_accessMutex, &m_accessAttr);
}

CMutexPelorCli::~CMutexPelorCli() {
  pthread_mutex_destroy(&m_mutex);
  pthread_mutexattr_destroy(&m_mutexAttr);
  pthread_mutex_destroy(&m_accessMutex);
  pthread_mutexattr_destroy(&m_accessAttr);
  m_trylockQueue.clear();
}

bool CMutexPelorCli::HeldBySelf() {
  pthread_mutex_lock(&m_accessMutex);
  bool self = m_owned && pthread_equal(m_owner, pthread_self());
  if (self) ++m_depth;
  pthread_mutex_unlock(&m_accessMutex);
  return self;
}

void CMutexPelorCli::TakeOwnership() {
  pthread_mutex_lock(&m_accessMutex);
  m_owner = pthread_self();
  m_owned = true;
  m_depth = 1;
  pthread_mutex_unlock(&m_accessMutex);
}

void CMutexPelorCli::LeaveQueue(unsigned long self) {
  pthread_mutex_lock(&m_accessMutex);
  m_trylockQueue.remove(self);
  pthread_mutex_unlock(&m_accessMutex);
}

bool CMutexPelorCli::Lock(unsigned int timeoutMs) {
  if (timeoutMs == kInfinitePelorCli) {
    // The holder locks again: one level deeper.
    if (HeldBySelf()) return true;
    int rc = pthread_mutex_lock(&m_mutex);
    if (rc != 0 && rc != EDEADLK) return false;
    TakeOwnership();
    return true;
  }

  unsigned long self = SelfId();
  int rc = EBUSY;
  pthread_mutex_lock(&m_accessMutex);
  m_trylockQueue.push_back(self);
  if (m_trylockQueue.front() == self) rc = pthread_mutex_trylock(&m_mutex);
  pthread_mutex_unlock(&m_accessMutex);

  if (rc != EDEADLK) {
    while (rc == EBUSY) {
      pthread_mutex_lock(&m_accessMutex);
      if (m_trylockQueue.front() == self) rc = pthread_mutex_trylock(&m_mutex);
      pthread_mutex_unlock(&m_accessMutex);
      if (timeoutMs > 0) --timeoutMs;
      if (timeoutMs == 0) break;
      if (rc == EBUSY) SleepOneMs();
    }
  }
  LeaveQueue(self);
  if (rc == 0) {
    TakeOwnership();
    return true;
  }
  return rc == EDEADLK;
}

bool CMutexPelorCli::Unlock() {
  pthread_mutex_lock(&m_accessMutex);
  bool ok = m_owned && pthread_equal(m_owner, pthread_self());
  if (ok && --m_depth == 0) {
    m_owned = false;
    pthread_mutex_unlock(&m_mutex);
  }
  pthread_mutex_unlock(&m_accessMutex);
  return ok;
}

bool CMutexPelorCli::IsLocked() {
  unsigned long self = SelfId();
  int rc = EBUSY;
  pthread_mutex_lock(&m_accessMutex);
  m_trylockQueue.push_back(self);
  if (m_trylockQueue.front() == self) {
    rc = pthread_mutex_trylock(&m_mutex);
    if (rc == 0) pthread_mutex_unlock(&m_mutex);
  }
  m_trylockQueue.remove(self);
  pthread_mutex_unlock(&m_accessMutex);
  return rc != 0;
}

// --- CCriticalSectionPelorCli ------------------------------------------------

bool CCriticalSectionPelorCli::Lock(unsigned int /*timeoutMs*/) {
  return CMutexPelorCli::Lock(kInfinitePelorCli);
}

bool CCriticalSectionPelorCli::Unlock() { return CMutexPelorCli::Unlock(); }

bool CCriticalSectionPelorCli::IsLocked() { return CMutexPelorCli::IsLocked(); }

// --- CEvent ------------------------------------------------------------------

CEvent::CEvent(bool initialState, bool manualReset)
    : m_signalled(initialState), m_manualReset(manualReset) {
  InitErrorCheckMutex(&m_mutex, &m_mutexAttr);
  pthread_condattr_init(&m_condAttr);
  pthread_cond_init(&m_cond, &m_condAttr);
}

CEvent::~CEvent() {
  pthread_cond_destroy(&m_cond);
  pthread_condattr_destroy(&m_condAttr);
  pthread_mutex_destroy(&m_mutex);
  pthread_mutexattr_destroy(&m_mutexAttr);
}

bool CEvent::Lock(unsigned int timeoutMs) {
  pthread_mutex_lock(&m_mutex);
  bool ok = true;
  if (!m_signalled) {
    struct timespec deadline = {0, 0};
    if (timeoutMs != kInfinitePelorCli) {
      struct timeval now;
      gettimeofday(&now, nullptr);
      long nsec = now.tv_usec * 1000L + static_cast<long>(timeoutMs % 1000) * 1000000L;
      deadline.tv_sec = now.tv_sec + timeoutMs / 1000 + nsec / 1000000000L;
      deadline.tv_nsec = nsec % 1000000000L;
    }
    int rc = 0;
    while (!m_signalled && rc == 0) {
      rc = timeoutMs == kInfinitePelorCli ? pthread_cond_wait(&m_cond, &m_mutex)
                                          : pthread_cond_timedwait(&m_cond, &m_mutex, &deadline);
    }
    ok = m_signalled;
    if (ok && !m_manualReset) m_signalled = false;
  }
  if (ok) m_owner = SelfId();
  pthread_mutex_unlock(&m_mutex);
  return ok;
}

bool CEvent::Unlock() {
  pthread_mutex_lock(&m_mutex);
  bool ok = !m_manualReset && m_owner != 0 && m_owner == SelfId();
  if (ok) {
    m_owner = 0;
    m_signalled = true;
    pthread_cond_signal(&m_cond);
  }
  pthread_mutex_unlock(&m_mutex);
  return ok;
}

bool CEvent::IsLocked() {
  pthread_mutex_lock(&m_mutex);
  bool owned = m_owner != 0;
  pthread_mutex_unlock(&m_mutex);
  return owned;
}

bool CEvent::SetEvent() {
  pthread_mutex_lock(&m_mutex);
  m_signalled = true;
  if (m_manualReset)
    pthread_cond_broadcast(&m_cond);
  else
    pthread_cond_signal(&m_cond);
  pthread_mutex_unlock(&m_mutex);
  return true;
}

bool CEvent::ResetEvent() {
  pthread_mutex_lock(&m_mutex);
  bool ok = m_manualReset;
  if (ok) m_signalled = false;
  pthread_mutex_unlock(&m_mutex);
  return ok;
}

bool CEvent::PulseEvent() {
  SetEvent();
  pthread_mutex_lock(&m_mutex);
  m_signalled = false;
  pthread_mutex_unlock(&m_mutex);
  return true;
}

bool SetEvent(CEvent& event) { return event.SetEvent(); }
bool ResetEvent(CEvent& event) { return event.ResetEvent(); }

// --- Wait functions ----------------------------------------------------------

unsigned int WaitForSingleObjectPelorCli(void* handle, unsigned int timeoutMs) {
  try {
    return static_cast<CSyncObjectPelorCli*>(handle)->Lock(timeoutMs) ? kWaitObject0PelorCli
                                                                       : kWaitFailedPelorCli;
  } catch (...) {
    return kWaitExceptionPelorCli;
  }
}

unsigned int WaitForMultipleObjectsPelorCli(unsigned int count, void** handles, bool waitAll,
                                            unsigned int timeoutMs) {
  std::vector<bool> acquired(count, false);
  unsigned int result = kWaitTimeoutPelorCli;
  for (;;) {
    unsigned int held = 0;
    for (unsigned int i = 0; i < count; ++i) {
      acquired[i] = WaitForSingleObjectPelorCli(handles[i], 0) == kWaitObject0PelorCli;
      if (acquired[i]) ++held;
      if (!waitAll && acquired[i]) {
        result = i;
        break;
      }
    }
    if (waitAll) {
      if (held == count) {
        result = 0;
      } else {
        for (unsigned int i = 0; i < count; ++i) {
          if (acquired[i]) static_cast<CSyncObjectPelorCli*>(handles[i])->Unlock();
          acquired[i] = false;
        }
      }
    }
    if (timeoutMs != kInfinitePelorCli) {
      if (timeoutMs > 0) --timeoutMs;
      if (timeoutMs == 0) break;
    }
    if (result != kWaitTimeoutPelorCli) break;
    SleepOneMs();
  }
  return result;
}

bool ReleaseMutexPelorCli(void* handle) {
  return static_cast<CSyncObjectPelorCli*>(handle)->Unlock();
}

// --- Holders and counter -----------------------------------------------------

CSyncLockPelorCli::CSyncLockPelorCli(CSyncObjectPelorCli* object, bool initialLock)
    : m_object(object) {
  if (initialLock) Lock(0);
}

CSyncLockPelorCli::~CSyncLockPelorCli() {
  if (m_acquired) Unlock();
}

bool CSyncLockPelorCli::Lock(unsigned int timeoutMs) {
  m_acquired = m_object != nullptr && m_object->Lock(timeoutMs);
  return m_acquired;
}

bool CSyncLockPelorCli::Unlock() {
  bool ok = m_object != nullptr && m_object->Unlock();
  if (ok) m_acquired = false;
  return ok;
}

bool CSyncLockPelorCli::IsLocked() {
  return m_acquired || (m_object != nullptr && m_object->IsLocked());
}

TslyCounterPelorCli::TslyCounterPelorCli(int32_t initial) : m_count(initial) {}

int32_t TslyCounterPelorCli::Increment() {
  CAutoMutexPelorCli hold(&m_mutex);
  return ++m_count;
}

int32_t TslyCounterPelorCli::Decrement() {
  CAutoMutexPelorCli hold(&m_mutex);
  return --m_count;
}

int32_t TslyCounterPelorCli::GetCount() {
  CAutoMutexPelorCli hold(&m_mutex);
  return m_count;
}
