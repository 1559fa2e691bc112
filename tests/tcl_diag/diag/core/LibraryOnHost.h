// The device-access library started on a simulated host for the scope of a
// test, and the live records of its network functions.
#ifndef VTDM_TESTS_CORE_LIBRARY_ON_HOST_H
#define VTDM_TESTS_CORE_LIBRARY_ON_HOST_H

#include "CoreTestUtil.h"
#include "Vtmapi.h"

#include <string>

namespace vtdm_test {

class LibraryOnHost {
 public:
  // A bundled host name ("demo") or a description text.
  explicit LibraryOnHost(const std::string& host) : root_(BuildHost(host)), scoped_(root_) {
    status = VtmapiInitializeEx(1);
  }
  ~LibraryOnHost() {
    if (status == VTMAPI_OK) VtmapiUninitialize();
  }
  const std::string& root() const { return root_; }
  // The live phy_list record of an interface (fails the test when missing).
  ADAPTER_INFO* Live(const std::string& ifname) const {
    const ADAPTER_INFO* a = ByName(tmapi.phy_list, ifname);
    EXPECT_NE(a, nullptr) << ifname;
    return const_cast<ADAPTER_INFO*>(a);
  }
  VTMAPI_STATUS status;

 private:
  std::string root_;
  ScopedRoot scoped_;
};

}  // namespace vtdm_test

#endif
