// Injected faults: a request told to fail answers the chosen errno, on every
// path into the driver, and answers normally again once cleared.
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/mman.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// This and the helpers below take no arguments, so that their addresses fit FaultCase::call. They
// return 0 or the errno of one request to the adapter eth2.
int DrvInfo() {
  ethtool_drvinfo di{};
  di.cmd = ETHTOOL_GDRVINFO;
  return EthtoolErr("eth2", &di, sizeof di);
}

int Stats() {
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GSTATS, 8 + 8 * 64);
  return EthtoolErr("eth2", b.data(), b.size());
}

int LinkSettings() {
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GLINKSETTINGS, 1572);
  return EthtoolErr("eth2", b.data(), b.size());
}

int Flags() {
  ifreq ifr{};
  snprintf(ifr.ifr_name, IFNAMSIZ, "eth2");
  return IoctlErr(SIOCGIFFLAGS, &ifr);
}

int MiiPhy() {
  ifreq ifr{};
  snprintf(ifr.ifr_name, IFNAMSIZ, "eth2");
  return IoctlErr(SIOCGMIIPHY, &ifr);
}

// Returns the errno of the open alone; a handle that does open is closed again at once.
int OpenErr(const char* path) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open(path, O_RDWR);
  if (h < 0) return errno;
  drv.Close(h);
  return 0;
}

int Debugfs() { return OpenErr("/sys/kernel/debug/kzx2x/0000:81:00.0/tests"); }
int Config() { return OpenErr("/sys/bus/pci/devices/0000:81:00.0/config"); }

// Here the fault is expected at the command write, not at the open, which sets this case apart
// from Debugfs(). The length leaves out the terminating NUL.
int DebugfsRead() {
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/sys/kernel/debug/kzx2x/0000:81:00.0/tests", O_RDWR);
  if (h < 0) return errno;
  const char cmd[] = "reg_read 0xA408 \n";
  // errno is saved before Close, which could overwrite it.
  int e = drv.Pwrite(h, cmd, sizeof cmd - 1, 0) < 0 ? errno : 0;
  drv.Close(h);
  return e;
}

// Maps one page at 0xF4000000, which has to stay equal to the bar0 given to the adapter in the
// test below.
int MapWindow() {
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/dev/mem", O_RDWR);
  if (h < 0) return errno;
  std::unique_ptr<vtdm::MemWindow> w = drv.Map(h, 0xF4000000, 0x1000, PROT_READ, MAP_SHARED);
  int e = w ? 0 : errno;
  drv.Close(h);
  return e;
}

// Ties the name of a request, as SetSimFault takes it, to the errno to inject and the helper that
// runs into it.
struct FaultCase {
  const char* request;
  int err;
  int (*call)();
};

TEST(DriverFault, InjectedFaultReturnsTheChosenErrno) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0");
  d.bar0 = 0xF4000000;
  AddSimAdapter(d);
  // Config() opens this path, so a file of 256 bytes is put there for it.
  WriteText(vtdm::SysRoot() + "/sys/bus/pci/devices/0000:81:00.0/config", std::string(256, '\0'));
  const FaultCase cases[] = {
      {"gdrvinfo", EIO, DrvInfo},           {"gstats", EBUSY, Stats},
      {"glinksettings", EOPNOTSUPP, LinkSettings}, {"ioctl.siocgifflags", EPERM, Flags},
      {"ioctl.siocgmiiphy", ENXIO, MiiPhy}, {"open.debugfs", EACCES, Debugfs},
      {"debugfs.reg_read", ETIMEDOUT, DebugfsRead}, {"open.config", EACCES, Config},
      {"map.devmem", EPERM, MapWindow},
  };
  const std::string root = vtdm::SysRoot();
  std::string err;
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.request);
    // The call must succeed first, or a failure afterwards would prove nothing about the fault.
    // Clearing with errno 0 also protects later rows: an "open.debugfs" fault left behind would
    // make DebugfsRead fail with EACCES before its own fault is set.
    ASSERT_EQ(0, c.call()) << "works before the fault";
    ASSERT_TRUE(vtdm::SetSimFault(root, "eth2", c.request, c.err, &err)) << err;
    EXPECT_EQ(c.err, c.call());
    ASSERT_TRUE(vtdm::SetSimFault(root, "eth2", c.request, 0, &err)) << err;
    EXPECT_EQ(0, c.call()) << "works again once cleared";
  }
}

TEST(DriverFault, HostWideFaultsHitSocketsAndDevMem) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  const std::string root = vtdm::SysRoot();
  std::string err;
  vtdm::Driver& drv = vtdm::GetDriver();
  // An empty interface name sets a fault for the whole host instead of for one adapter.
  ASSERT_TRUE(vtdm::SetSimFault(root, "", "socket", EMFILE, &err)) << err;
  EXPECT_EQ(-1, drv.Socket(AF_INET, SOCK_DGRAM, 0));
  EXPECT_EQ(EMFILE, errno);
  // Opened while the "socket" fault is still set, so success shows that the fault does not reach
  // netlink sockets.
  int nl = drv.Socket(AF_NETLINK, SOCK_RAW, 0);
  EXPECT_GE(nl, 0) << "the netlink socket has its own fault";
  drv.Close(nl);
  ASSERT_TRUE(vtdm::SetSimFault(root, "", "open.devmem", EACCES, &err)) << err;
  EXPECT_EQ(-1, drv.Open("/dev/mem", O_RDONLY));
  EXPECT_EQ(EACCES, errno);
  ASSERT_TRUE(vtdm::SetSimFault(root, "", "open.devmem", 0, &err)) << err;
  ASSERT_TRUE(vtdm::SetSimFault(root, "", "socket", 0, &err)) << err;
  int s = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_GE(s, 0);
  drv.Close(s);
}

TEST(DriverFault, FaultOfOneAdapterLeavesTheOthers) {
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0"));
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth5", "0000:81:00.1"));
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "eth5", "gdrvinfo", EIO, &err)) << err;
  // DrvInfo() asks eth2, which shares the family and the bus with the faulted eth5 and must still
  // answer.
  EXPECT_EQ(0, DrvInfo());
  ethtool_drvinfo di{};
  di.cmd = ETHTOOL_GDRVINFO;
  EXPECT_EQ(EIO, EthtoolErr("eth5", &di, sizeof di));
  // No adapter eth7 was added, so setting a fault on it is refused.
  EXPECT_FALSE(vtdm::SetSimFault(vtdm::SysRoot(), "eth7", "gdrvinfo", EIO, &err));
}

}  // namespace
}  // namespace vtdm_test
