// The bundled demo host, built in a temporary folder and made the process's
// root for the scope, and the library started on it.
#ifndef VTDM_TESTS_LINK_DEMO_ROOT_H
#define VTDM_TESTS_LINK_DEMO_ROOT_H

#include "../DeviceLayers.h"
#include "AdapterInfo.h"
#include "HostBuilder.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace vtdm_test {

class DemoRoot {
 public:
  DemoRoot() : saved_(vtdm::SysRoot()) {
    root_ = MakeTempDir("demo") + "/root";
    std::string text, source, err;
    EXPECT_TRUE(vtdm::simhost::LoadHostText("demo", &text, &source, &err)) << err;
    vtdm::simhost::BuildStats stats;
    EXPECT_TRUE(vtdm::simhost::BuildHostFromText(text, source, root_, &stats, &err)) << err;
    setenv("VTDM_SYSROOT", root_.c_str(), 1);
    vtdm::ReloadSysRoot();
  }
  ~DemoRoot() {
    setenv("VTDM_SYSROOT", saved_.c_str(), 1);
    vtdm::ReloadSysRoot();
  }
  const std::string& root() const { return root_; }

 private:
  std::string saved_, root_;
};

// A copy of the library's record of an interface (the library is started).
inline bool FindNic(const char* ifname, ADAPTER_INFO* out) {
  LockEnter(tmapi.lock_id);
  bool found = FindAdapterByService(ifname, tmapi.phy_list, out) != nullptr;
  LockLeave(tmapi.lock_id);
  return found;
}

}  // namespace vtdm_test

#endif
