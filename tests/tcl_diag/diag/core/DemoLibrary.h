// The demo host with the library started on it, for the statistics tests.
#ifndef VTDM_TESTS_CORE_DEMO_LIBRARY_H
#define VTDM_TESTS_CORE_DEMO_LIBRARY_H

#include "LibraryOnHost.h"
#include "SimAdapter.h"
#include "StatTestUtil.h"
#include "Vtmapi.h"

namespace vtdm_test {

// The demo host with the library started on it, for the scope of a test.
class DemoLibrary : public LibraryOnHost {
 public:
  DemoLibrary() : LibraryOnHost("demo") {}
  // Distinct values for every statistic of the interface's driver.
  void FillStats(const std::string& ifname) {
    size_t n = DriverStatNames(ifname).size();
    std::string v;
    for (size_t i = 0; i < n; ++i) v += (i ? "," : "") + std::to_string(StatValue(i));
    Set(ifname, "stats", v);
  }
};

}  // namespace vtdm_test

#endif
