// The demo host (or a described one) with the device-access library started
// on it, for the tests of the device-access API entry points.
#ifndef VTDM_TESTS_API_API_TEST_UTIL_H
#define VTDM_TESTS_API_API_TEST_UTIL_H

#include "LibraryOnHost.h"
#include "SimAdapter.h"
#include "Vtmapi.h"
#include "VtmapiApi.h"

#include <cstring>
#include <string>
#include <sys/sem.h>

namespace vtdm_test {

// The demo host (or a described one) with the library started on it.
using ApiHost = LibraryOnHost;

// The first phy_list record of a NIC type (and, for type 6, with or without
// the storage flags).
inline ADAPTER_INFO* FirstOfType(uint32_t type, uint32_t flagsMask = 0, uint32_t flags = 0) {
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next)
    if (a->adapter.nic_type == type && (a->flags & flagsMask) == flags) return a;
  return nullptr;
}

// The library lock's value (1 when free).
inline int LibraryLockValue() { return semctl(tmapi.lock_id, 0, GETVAL); }

// Runs a call as if the library were not started (the lock exists, the
// reference count is 0).
template <typename F>
VTMAPI_STATUS WhileNotStarted(F call) {
  uint32_t saved = tmapi.refcnt;
  tmapi.refcnt = 0;
  VTMAPI_STATUS s = call();
  tmapi.refcnt = saved;
  return s;
}

}  // namespace vtdm_test

#endif
