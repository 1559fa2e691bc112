// Fixtures of the service entry points' tests: a simulated host built from a
// description and made the process's root, with the library started on it.
#ifndef VTDM_TESTS_API_SERVICE_TEST_UTIL_H
#define VTDM_TESTS_API_SERVICE_TEST_UTIL_H

#include "AdapterInfo.h"
#include "DriverInfo.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiService.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vtdm_test {

// A host from a description (or a bundled one: "demo"), the library started.
class ServiceHost {
 public:
  explicit ServiceHost(const std::string& textOrName, bool start = true) : host_(textOrName) {
    if (start) {
      EXPECT_EQ(0u, VtmapiInitializeEx(1));
    }
  }
  ~ServiceHost() {
    while (tmapi.refcnt > 0) VtmapiUninitialize();
  }
  const std::string& root() const { return host_.root(); }

 private:
  ScopedHost host_;
};

// A copy of the library's record of an interface.
inline ADAPTER_INFO Nic(const char* ifname) {
  ADAPTER_INFO out{};
  LockEnter(tmapi.lock_id);
  bool found = FindAdapterByService(ifname, tmapi.phy_list, &out) != nullptr;
  LockLeave(tmapi.lock_id);
  EXPECT_TRUE(found) << ifname;
  return out;
}

inline uint32_t HandleOf(const char* ifname) { return Nic(ifname).handle; }

// Whether this process holds the interface in diagnostics mode.
inline bool InDiag(const char* ifname) { return Nic(ifname).diag_sem != -1; }

}  // namespace vtdm_test

#include <fcntl.h>
#include <unistd.h>

namespace vtdm_test {

// Bytes of a simulated adapter's NVRAM image, read or patched in place.
inline std::string NvramBytes(const std::string& root, const char* ifname, off_t at, size_t n) {
  std::string out(n, '\0');
  int fd = open((root + "/sim/" + ifname + "/nvram.bin").c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(static_cast<ssize_t>(n), pread(fd, &out[0], n, at));
  close(fd);
  return out;
}

inline void PatchNvram(const std::string& root, const char* ifname, off_t at, const std::string& bytes) {
  int fd = open((root + "/sim/" + ifname + "/nvram.bin").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), at));
  close(fd);
}

// Lets the library read an interface's driver data (versions, boot flags,
// permanent MAC), as it does when a client first asks for the NIC's record.
inline void ReadDriverData(const char* ifname) {
  LockEnter(tmapi.lock_id);
  ADAPTER_INFO copy;
  ADAPTER_INFO* live = FindAdapterByService(ifname, tmapi.phy_list, &copy);
  if (live != nullptr) ReadDriverGenInfo(live);
  LockLeave(tmapi.lock_id);
  EXPECT_NE(nullptr, live) << ifname;
}

// Diagnostics mode on an interface for the scope.
class DiagScope {
 public:
  explicit DiagScope(const char* ifname) : handle_(HandleOf(ifname)) { status = VtmapiInitDiag(handle_); }
  ~DiagScope() {
    if (status == 0) VtmapiUnInitDiag(handle_);
  }
  uint32_t status;

 private:
  uint32_t handle_;
};

}  // namespace vtdm_test

#endif
