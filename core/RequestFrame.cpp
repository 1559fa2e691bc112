#include "RequestFrame.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <pthread.h>
#include <string>
#include <vector>

#include "Clock.h"
#include "WireProcedures.h"

namespace {

pthread_mutex_t* g_ossCriticalSection = nullptr;

struct Retained {
  void* pointerAddress;
  const vtdm::wire::Procedure* procedure;
};

std::vector<Retained>& Registry() {
  static std::vector<Retained> registry;
  return registry;
}

const vtdm::wire::Procedure* ProcedureOf(void* pointerAddress) {
  for (const Retained& r : Registry()) {
    if (r.pointerAddress == pointerAddress) return r.procedure;
  }
  return nullptr;
}

// A zeroed block of size bytes into the pointer; out of memory, the line
// `report` writes and the end of the process with exit code 5, at once: the
// polling thread still runs.
template <class Report>
void* AllocateOrEnd(void** pointerAddress, size_t size, Report report) {
  void* response = calloc(1, size);
  if (response == nullptr) {
    report();
    fflush(nullptr);
    _exit(5);
  }
  *pointerAddress = response;
  return response;
}

}  // namespace

int OSSInitCriticalSection() {
  auto* mutex = static_cast<pthread_mutex_t*>(calloc(1, sizeof(pthread_mutex_t)));
  if (mutex == nullptr) {
    printf("OSSInitCriticalSection: Unable to allocate memory for mutex");
    return -1;
  }
  pthread_mutex_init(mutex, nullptr);
  g_ossCriticalSection = mutex;
  return 0;
}

int OSSEnterCriticalSection() {
  int rc = g_ossCriticalSection == nullptr ? EINVAL : pthread_mutex_lock(g_ossCriticalSection);
  if (rc == 0) return 0;
  if (rc == EDEADLK) {
    printf("OSSEnterCriticalSection: The mutex is already locked by the caller!");
  } else {
    printf("OSSEnterCriticalSection: The mutex has not been properly initialized!");
  }
  return -1;
}

int OSSLeaveCriticalSection() {
  int rc = g_ossCriticalSection == nullptr ? EINVAL : pthread_mutex_unlock(g_ossCriticalSection);
  if (rc == 0) return 0;
  if (rc == EPERM) {
    printf("OSSLeaveCriticalSection: The caller does not own the mutex!");
  } else {
    printf("OSSLeaveCriticalSection: The mutex has not been properly initialized!");
  }
  return -1;
}

int OSSDeleteCriticalSection() {
  if (g_ossCriticalSection == nullptr) return 0;
  if (pthread_mutex_trylock(g_ossCriticalSection) != 0) {
    printf("OSSDeleteCriticalSection: The mutex is currently locked!");
    return -1;
  }
  pthread_mutex_unlock(g_ossCriticalSection);
  pthread_mutex_destroy(g_ossCriticalSection);
  free(g_ossCriticalSection);
  g_ossCriticalSection = nullptr;
  return 0;
}

int OSSUninitialize() {
  OSSDeleteCriticalSection();
  fflush(stdout);
  return 0;
}

void RegisterRetainedResponse(unsigned long procedure, void* pointerAddress) {
  Registry().push_back(Retained{pointerAddress, vtdm::wire::FindProcedure(procedure)});
}

int VTLXFreeResources() {
  for (const Retained& r : Registry()) {
    if (r.procedure != nullptr) vtdm::wire::ReleaseResult(*r.procedure, r.pointerAddress);
  }
  return 0;
}

int VTLXInitResources() {
  for (const Retained& r : Registry()) *static_cast<void**>(r.pointerAddress) = nullptr;
  return 0;
}

void SyncClientWait(void* const* retainedPointerAddress) {
  for (int i = 0; i < 2 && *retainedPointerAddress != nullptr; ++i) {
    Log(VTLX_DEBUG, "sleeping due to client sync.  Checking pointer 0x%lx",
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(*retainedPointerAddress)));
    vtdm::SleepMs(1000);
  }
}

void ReleaseRetainedResponse(void* pointerAddress) {
  if (*static_cast<void**>(pointerAddress) == nullptr) return;
  const vtdm::wire::Procedure* procedure = ProcedureOf(pointerAddress);
  if (procedure != nullptr) vtdm::wire::ReleaseResult(*procedure, pointerAddress);
}

void* AllocateResponse(void** pointerAddress, size_t size, const char* name, int logType) {
  return AllocateOrEnd(pointerAddress, size, [&] { Log(logType, "Could not allocate memory %s. Exiting.", name); });
}

void* AllocateResponseOrEnd(void** pointerAddress, size_t size) {
  return AllocateOrEnd(pointerAddress, size, [] { Log(VTLX_ERROR, "%s : %d : Memory issue.", __FILE__, __LINE__); });
}

bool CheckConfigurationPasswordText(const char* field, size_t size, Status& status) {
  // The field need not be terminated on the wire.
  std::string presented(field, strnlen(field, size));
  const bool match = CoreValidateConfigurationPassword(presented.c_str()) == 0;
  explicit_bzero(&presented[0], presented.size());
  if (match) return true;
  status.iStatus = -3;
  return false;
}

bool CheckConfigurationPassword(const Security& security, Status& status) {
  return CheckConfigurationPasswordText(security.acPassword, sizeof security.acPassword, status);
}
