// The demo host (or a described one) with the device-access library started
// on it, for the tests of the device-access API entry points.
#ifndef VTDM_TESTS_API_API_TEST_UTIL_H
#define VTDM_TESTS_API_API_TEST_UTIL_H

#include "CoreTestUtil.h"
#include "SimAdapter.h"
#include "Vtmapi.h"
#include "VtmapiApi.h"

#include <cstring>
#include <string>
#include <sys/sem.h>

namespace vtdm_test {

class ApiHost {
 public:
  explicit ApiHost(const std::string& host = "demo") : root_(BuildHost(host)), scoped_(root_) {
    status = VtmapiInitializeEx(1);
  }
  ~ApiHost() {
    if (status == VTMAPI_OK) VtmapiUninitialize();
  }
  // The live record of a phy_list interface or storage function.
  ADAPTER_INFO* Live(const std::string& name) const {
    const ADAPTER_INFO* a = ByName(tmapi.phy_list, name);
    EXPECT_NE(nullptr, a) << name;
    return const_cast<ADAPTER_INFO*>(a);
  }
  uint32_t Handle(const std::string& name) const {
    ADAPTER_INFO* a = Live(name);
    return a ? a->handle : 0;
  }
  void Fault(const std::string& ifname, const std::string& request, int e) {
    std::string err;
    ASSERT_TRUE(vtdm::SetSimFault(root_, ifname, request, e, &err)) << err;
  }
  void Set(const std::string& ifname, const std::string& key, const std::string& value) {
    std::string err;
    ASSERT_TRUE(vtdm::SetSimState(root_, ifname, key, value, &err)) << err;
  }
  const std::string& root() const { return root_; }
  VTMAPI_STATUS status;

 private:
  std::string root_;
  ScopedRoot scoped_;
};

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
