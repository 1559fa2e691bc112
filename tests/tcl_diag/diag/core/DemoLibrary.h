// The demo host with the library started on it, for the statistics tests.
#ifndef VTDM_TESTS_CORE_DEMO_LIBRARY_H
#define VTDM_TESTS_CORE_DEMO_LIBRARY_H

#include "CoreTestUtil.h"
#include "SimAdapter.h"
#include "StatTestUtil.h"
#include "Vtmapi.h"

namespace vtdm_test {

// The demo host with the library started on it, for the scope of a test.
class DemoLibrary {
 public:
  DemoLibrary() : root_(BuildHost("demo")), scoped_(root_) { status = VtmapiInitializeEx(1); }
  ~DemoLibrary() {
    if (status == VTMAPI_OK) VtmapiUninitialize();
  }
  uint32_t Handle(const char* name) const {
    const ADAPTER_INFO* a = ByName(tmapi.phy_list, name);
    EXPECT_NE(nullptr, a) << name;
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
  // Distinct values for every statistic of the interface's driver.
  void FillStats(const std::string& ifname) {
    size_t n = DriverStatNames(ifname).size();
    std::string v;
    for (size_t i = 0; i < n; ++i) v += (i ? "," : "") + std::to_string(StatValue(i));
    Set(ifname, "stats", v);
  }
  const std::string& root() const { return root_; }
  VTMAPI_STATUS status;

 private:
  std::string root_;
  ScopedRoot scoped_;
};

}  // namespace vtdm_test

#endif
