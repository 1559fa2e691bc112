// Which driver the seam answers: the kernel's for a root without a simulated
// host, the registered simulated one for a simulated root, and one that
// refuses every request when the program holds no simulated implementation
// (this test program links none).
#include "DriverSeam.h"
#include "SeamRecorder.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <vector>

namespace {

using vtdm_test::SeamRecorder;

// Runs the test on a fresh root of its own; with a simulated host when asked.
class ScopedRoot {
 public:
  explicit ScopedRoot(bool simulated) {
    if (simulated) mkdir((root_.dir() + "/sim").c_str(), 0755);
  }

 private:
  vtdm_test::ScopedFreshRoot root_;
};

// A stand-in simulated implementation: answers 7 to every socket request.
class MarkerDriver : public vtdm::Driver {
 public:
  bool Simulated() const override { return true; }
  int Socket(int, int, int) override { return 7; }
  int Close(int) override { return 0; }
  unsigned IfNameToIndex(const char*) override { return 0; }
  ssize_t DoNetlinkSend(int, const void*, size_t) override { return 0; }
  ssize_t NetlinkRecv(int, void*, size_t, int) override { return 0; }
  int Open(const std::string&, int) override { return 0; }
  ssize_t Pread(int, void*, size_t, off_t) override { return 0; }
  ssize_t DoPwrite(int, const void*, size_t, off_t) override { return 0; }
  std::unique_ptr<vtdm::MemWindow> Map(int, uint64_t, size_t, int, int) override {
    return nullptr;
  }

 protected:
  int DoIoctl(int, unsigned long, void*, size_t) override { return 0; }
};

TEST(DriverRegistry, SimulatedRootWithoutASimulatedDriverRefusesEverything) {
  ScopedRoot root(true);
  ASSERT_EQ(nullptr, vtdm::RegisterSimulatedDriver(nullptr)) << "nothing is linked in";
  vtdm::Driver& drv = vtdm::GetDriver();
  EXPECT_TRUE(drv.Simulated());
  SeamRecorder rec;
  char buf[64] = {};
  ifreq ifr{};
  memcpy(ifr.ifr_name, "lo", 3);
  // Every request answers -1 (0 for the index, null for the window) with ENODEV.
  const std::vector<std::pair<const char*, std::function<long()>>> requests = {
      {"socket inet", [&] { return drv.Socket(AF_INET, SOCK_DGRAM, 0); }},
      {"socket netlink", [&] { return drv.Socket(AF_NETLINK, SOCK_RAW, 0); }},
      {"ioctl", [&] { return drv.Ioctl(3, SIOCGIFFLAGS, &ifr); }},
      {"ethtool", [&] { return drv.Ethtool(3, "lo", buf, sizeof buf); }},
      {"netlink send", [&] { return static_cast<long>(drv.NetlinkSend(3, buf, sizeof buf)); }},
      {"netlink recv", [&] { return static_cast<long>(drv.NetlinkRecv(3, buf, sizeof buf, 0)); }},
      {"open mem", [&] { return drv.Open("/dev/mem", O_RDWR); }},
      {"open debugfs", [&] { return drv.Open("/sys/kernel/debug/ozd/03:00.0/tests", O_RDWR); }},
      {"pread", [&] { return static_cast<long>(drv.Pread(3, buf, sizeof buf, 0)); }},
      {"pwrite", [&] { return static_cast<long>(drv.Pwrite(3, buf, sizeof buf, 0)); }},
      {"close", [&] { return drv.Close(3); }},
  };
  for (const auto& r : requests) {
    errno = 0;
    EXPECT_EQ(-1, r.second()) << r.first;
    EXPECT_EQ(ENODEV, errno) << r.first;
  }
  errno = 0;
  EXPECT_EQ(0u, drv.IfNameToIndex("lo"));
  EXPECT_EQ(ENODEV, errno);
  errno = 0;
  EXPECT_EQ(nullptr, drv.Map(3, 0, 4096, PROT_READ, MAP_SHARED));
  EXPECT_EQ(ENODEV, errno);
  EXPECT_TRUE(rec.Events().empty()) << "a request reached an implementation";
}

TEST(DriverRegistry, RegisteredDriverServesSimulatedRootsOnly) {
  MarkerDriver marker;
  ASSERT_EQ(nullptr, vtdm::RegisterSimulatedDriver(&marker));
  {
    ScopedRoot root(true);
    EXPECT_EQ(&marker, &vtdm::GetDriver());
    EXPECT_EQ(7, vtdm::GetDriver().Socket(AF_INET, SOCK_DGRAM, 0));
  }
  {
    ScopedRoot root(false);
    EXPECT_FALSE(vtdm::GetDriver().Simulated()) << "a plain root gets the kernel";
  }
  EXPECT_EQ(&marker, vtdm::RegisterSimulatedDriver(nullptr));
  ScopedRoot root(true);
  EXPECT_NE(&marker, &vtdm::GetDriver());
  errno = 0;
  EXPECT_EQ(-1, vtdm::GetDriver().Socket(AF_INET, SOCK_DGRAM, 0));
  EXPECT_EQ(ENODEV, errno);
}

}  // namespace
