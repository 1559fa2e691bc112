// Under a simulated root nothing outside the root is opened and no request
// reaches a real interface: every request passing the seam is recorded and
// checked.
#include "SeamRecorder.h"
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <cstdlib>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <set>
#include <sys/mman.h>
#include <unistd.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// One request of every kind the library makes.
void ExerciseEveryPath() {
  // Requests go out without a look at their results. Some of the names have no adapter behind
  // them, and the caller judges only the recorded events, so a refused request counts as well as
  // an answered one.
  vtdm::Driver& drv = vtdm::GetDriver();
  for (const char* ifname : {"eth0", "eth2", "eth3", "lo", "peth2", "nosuch"}) {
    ethtool_drvinfo di{};
    di.cmd = ETHTOOL_GDRVINFO;
    EthtoolErr(ifname, &di, sizeof di);
    ifreq ifr{};
    snprintf(ifr.ifr_name, IFNAMSIZ, "%s", ifname);
    IoctlErr(SIOCGIFFLAGS, &ifr);
    IoctlErr(SIOCGIFHWADDR, &ifr);
    IoctlErr(SIOCGMIIPHY, &ifr);
    drv.IfNameToIndex(ifname);
  }
  // SIOCGIFCONF takes the capacity in bytes through ifc_len, so this buffer has room for at most
  // four ifreq records.
  char buf[4 * sizeof(ifreq)];
  ifconf ifc{};
  ifc.ifc_len = sizeof buf;
  ifc.ifc_buf = buf;
  IoctlErr(SIOCGIFCONF, &ifc);
  DebugfsCommand("/sys/kernel/debug/kzx2x/0000:81:00.0/tests", "reg_read 0xA408 \n");
  DebugfsCommand("/sys/kernel/debug/ozd/41:00.0/tests", "get_fec \n");
  DebugfsCommand("/sys/kernel/debug/ozd/41:00.0/phy", "read_sfp 0xa0\n");
  int h = drv.Open("/sys/bus/pci/devices/0000:81:00.0/config", O_RDWR);
  // The register offset is written at 0x78 before four bytes are read at 0x80. It is the same
  // 0xA408 that the reg_read command above asks for.
  uint32_t reg = 0xA408, v = 0;
  drv.Pwrite(h, &reg, 4, 0x78);
  drv.Pread(h, &v, 4, 0x80);
  drv.Close(h);
  h = drv.Open("/dev/mem", O_RDWR | O_SYNC);
  // This window starts at the bar0 the test gives eth2, so the two addresses must change together.
  // Both windows are still held when the handle is closed and go when the function returns.
  std::unique_ptr<vtdm::MemWindow> w = drv.Map(h, 0xF4000000, 0x1000, PROT_READ, MAP_SHARED);
  std::unique_ptr<vtdm::MemWindow> bios = drv.Map(h, 0xF0000, 0x10000, PROT_READ, MAP_PRIVATE);
  drv.Close(h);
  int nl = drv.Socket(AF_NETLINK, SOCK_RAW, 0);
  char msg[64] = {};
  drv.NetlinkSend(nl, msg, sizeof msg);
  drv.NetlinkRecv(nl, msg, sizeof msg, 0);
  drv.Close(nl);
}

TEST(DriverIsolation, NothingLeavesTheSimulatedRoot) {
  vtdm::SimAdapterDesc wexa = SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0");
  vtdm::SimAdapterDesc morvik = SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0");
  morvik.bar0 = 0xF4000000;
  vtdm::SimAdapterDesc zr4 = SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0");
  zr4.module = vtdm::SimModule::kSfp;
  for (const auto& d : {wexa, morvik, zr4}) AddSimAdapter(d);
  const std::string root = vtdm::SysRoot();
  // The Open of this config path needs a file under the root. At 256 bytes it covers both
  // accesses, the last of which ends at 0x84.
  WriteText(root + "/sys/bus/pci/devices/0000:81:00.0/config", std::string(256, '\0'));
  ASSERT_TRUE(vtdm::GetDriver().Simulated());
  SeamRecorder rec;
  ExerciseEveryPath();
  std::set<int> kinds;
  // Names an ioctl or index event may carry. The empty one is accepted because SIOCGIFCONF passes
  // an ifconf, which names no interface.
  const std::set<std::string> names = {"eth0", "eth2", "eth3", "lo", "peth2", "nosuch", ""};
  for (const vtdm::DriverEvent& e : rec.Events()) {
    kinds.insert(e.kind);
    EXPECT_TRUE(e.simulated) << "kind " << e.kind << " " << e.target;
    if (e.kind == vtdm::DriverEvent::kOpen) {
      // The slash is part of the comparison, so with a root of /tmp/r1 a path such as /tmp/r10/x
      // does not pass as being inside it.
      EXPECT_EQ(0u, e.target.compare(0, root.size() + 1, root + "/")) << e.target;
    }
    if (e.kind == vtdm::DriverEvent::kIoctl || e.kind == vtdm::DriverEvent::kIfIndex) {
      EXPECT_EQ(1u, names.count(e.target)) << e.target;
    }
  }
  // The loop above would also pass with no events at all. Requiring one event of each of these
  // kinds proves that the requests really went through the seam.
  for (int k : {vtdm::DriverEvent::kSocket, vtdm::DriverEvent::kIoctl, vtdm::DriverEvent::kOpen,
                vtdm::DriverEvent::kMap, vtdm::DriverEvent::kNetlinkSend,
                vtdm::DriverEvent::kNetlinkRecv, vtdm::DriverEvent::kIfIndex})
    EXPECT_EQ(1u, kinds.count(k)) << "no event of kind " << k;
}

TEST(DriverIsolation, LinksOutOfTheRootAreNotFollowed) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  const std::string root = vtdm::SysRoot();
  ASSERT_TRUE(vtdm::MakeDirs(root + "/sys/class/net/eth0"));
  // symlink fails if the name exists already, so this also asserts that creating the adapter left
  // no device entry in this directory.
  ASSERT_EQ(0, symlink("/etc", (root + "/sys/class/net/eth0/device").c_str()));
  vtdm::Driver& drv = vtdm::GetDriver();
  EXPECT_EQ(-1, drv.Open("/sys/class/net/eth0/device/hostname", O_RDONLY));
  // errno belongs to the refused Open above and has to be read before the next Open can change it.
  EXPECT_EQ(EACCES, errno);
  EXPECT_EQ(-1, drv.Open("/etc/../../etc/passwd", O_RDONLY));
}

TEST(DriverIsolation, RootWithoutASimulatedHostGetsTheKernel) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  ASSERT_TRUE(vtdm::GetDriver().Simulated());
  {
    // The fresh root holds only inside these braces. Once it is destroyed the adapter's root is
    // back, so the last check shows that Simulated() follows the current root and is not decided
    // once.
    ScopedFreshRoot plain;
    EXPECT_FALSE(vtdm::GetDriver().Simulated());
    EXPECT_FALSE(vtdm::IsSimulatedHost(plain.dir()));
  }
  EXPECT_TRUE(vtdm::GetDriver().Simulated());
}

TEST(DriverIsolation, HandlesOfTheSimulationAreNotDescriptors) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  vtdm::Driver& drv = vtdm::GetDriver();
  int s = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  // F_GETFD succeeds on any open descriptor, so -1 means the process has none with this number.
  EXPECT_EQ(-1, fcntl(s, F_GETFD)) << "no real socket was opened";
  EXPECT_EQ(0, drv.Close(s));
  // A handle is good for one Close. The second Close and the later Ioctl must both fail with
  // EBADF.
  EXPECT_EQ(-1, drv.Close(s));
  EXPECT_EQ(EBADF, errno);
  ifreq ifr{};
  snprintf(ifr.ifr_name, IFNAMSIZ, "eth0");
  EXPECT_EQ(-1, drv.Ioctl(s, SIOCGIFFLAGS, &ifr)) << "closed handle";
  EXPECT_EQ(EBADF, errno);
}

}  // namespace
}  // namespace vtdm_test
