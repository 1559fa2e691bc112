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
  explicit LibraryOnHost(const std::string& host = "demo") : host_(host) { status = VtmapiInitializeEx(1); }
  ~LibraryOnHost() {
    if (status == VTMAPI_OK) VtmapiUninitialize();
  }
  const std::string& root() const { return host_.root(); }
  // The live phy_list record of an interface or storage function (fails the
  // test when missing).
  ADAPTER_INFO* Live(const std::string& name) const {
    const ADAPTER_INFO* a = ByName(tmapi.phy_list, name);
    EXPECT_NE(a, nullptr) << name;
    return const_cast<ADAPTER_INFO*>(a);
  }
  uint32_t Handle(const std::string& name) const {
    ADAPTER_INFO* a = Live(name);
    return a ? a->handle : 0;
  }
  void Fault(const std::string& ifname, const std::string& request, int e) const { host_.Fault(ifname, request, e); }
  void Set(const std::string& ifname, const std::string& key, const std::string& value) const {
    host_.Set(ifname, key, value);
  }
  VTMAPI_STATUS status;

 private:
  ScopedHost host_;
};

}  // namespace vtdm_test

#endif
