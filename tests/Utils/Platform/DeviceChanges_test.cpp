// Which requests of the driver seam count as changes of a device: every
// request that sets, tests, resets or writes, whatever implementation answers
// it; plain reads do not.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <string>

#include "DriverSeam.h"
#include "ProgramRunner.h"

namespace {

class NullWindow : public vtdm::MemWindow {
 public:
  size_t Length() const override { return 4096; }
  uint32_t Read32(size_t) override { return 0; }
  bool Read(size_t, void*, size_t) override { return true; }

 protected:
  void DoWrite32(size_t, uint32_t) override {}
  bool DoWrite(size_t, const void*, size_t) override { return true; }
};

// Answers every request with success and does nothing.
class NullDriver : public vtdm::Driver {
 public:
  bool Simulated() const override { return true; }
  int Socket(int, int, int) override { return 3; }
  int Close(int) override { return 0; }
  unsigned IfNameToIndex(const char*) override { return 1; }
  ssize_t NetlinkRecv(int, void*, size_t, int) override { return 0; }
  int Open(const std::string&, int) override { return 4; }
  ssize_t Pread(int, void*, size_t, off_t) override { return 0; }
  std::unique_ptr<vtdm::MemWindow> Map(int, uint64_t, size_t, int, int) override {
    return std::unique_ptr<vtdm::MemWindow>(new NullWindow);
  }

 protected:
  int DoIoctl(int, unsigned long, void*, size_t) override { return 0; }
  ssize_t DoNetlinkSend(int, const void*, size_t len) override { return static_cast<ssize_t>(len); }
  ssize_t DoPwrite(int, const void*, size_t len, off_t) override { return static_cast<ssize_t>(len); }
};

int Ethtool(vtdm::Driver& d, uint32_t cmd) {
  ethtool_value v{};
  v.cmd = cmd;
  return d.Ethtool(3, "eth0", &v, sizeof v);
}

int EthtoolAsIoctl(vtdm::Driver& d, uint32_t cmd) {
  ethtool_value v{};
  v.cmd = cmd;
  ifreq r{};
  strcpy(r.ifr_name, "eth0");
  r.ifr_data = reinterpret_cast<char*>(&v);
  return d.Ioctl(3, SIOCETHTOOL, &r);
}

int Interface(vtdm::Driver& d, unsigned long request) {
  ifreq r{};
  strcpy(r.ifr_name, "eth0");
  return d.Ioctl(3, request, &r);
}

int Netlink(vtdm::Driver& d, uint16_t type) {
  nlmsghdr h{};
  h.nlmsg_len = sizeof h;
  h.nlmsg_type = type;
  return static_cast<int>(d.NetlinkSend(5, &h, sizeof h));
}

int Node(vtdm::Driver& d, const std::string& text, off_t at) {
  return static_cast<int>(d.Pwrite(4, text.data(), text.size(), at));
}

TEST(DeviceChanges, WritesCountAndReadsDoNot) {
  NullDriver d;
  const uint32_t word = 0x12345678;
  const std::string windowAddress(reinterpret_cast<const char*>(&word), 4);
  struct Case {
    const char* what;
    bool changes;
    std::function<void()> request;
  } cases[] = {
      {"ETHTOOL_GDRVINFO", false, [&] { Ethtool(d, ETHTOOL_GDRVINFO); }},
      {"ETHTOOL_GLINKSETTINGS", false, [&] { Ethtool(d, ETHTOOL_GLINKSETTINGS); }},
      {"ETHTOOL_GSTATS", false, [&] { Ethtool(d, ETHTOOL_GSTATS); }},
      {"ETHTOOL_GLINK by ioctl", false, [&] { EthtoolAsIoctl(d, ETHTOOL_GLINK); }},
      {"ETHTOOL_SSET", true, [&] { Ethtool(d, ETHTOOL_SSET); }},
      {"ETHTOOL_SPAUSEPARAM", true, [&] { Ethtool(d, ETHTOOL_SPAUSEPARAM); }},
      {"ETHTOOL_SEEPROM by ioctl", true, [&] { EthtoolAsIoctl(d, ETHTOOL_SEEPROM); }},
      {"ETHTOOL_TEST", true, [&] { Ethtool(d, ETHTOOL_TEST); }},
      {"ETHTOOL_RESET", true, [&] { Ethtool(d, ETHTOOL_RESET); }},
      {"SIOCGIFMTU", false, [&] { Interface(d, SIOCGIFMTU); }},
      {"SIOCGIFFLAGS", false, [&] { Interface(d, SIOCGIFFLAGS); }},
      {"SIOCGMIIREG", false, [&] { Interface(d, SIOCGMIIREG); }},
      {"SIOCSIFMTU", true, [&] { Interface(d, SIOCSIFMTU); }},
      {"SIOCSIFFLAGS", true, [&] { Interface(d, SIOCSIFFLAGS); }},
      {"SIOCSIFHWADDR", true, [&] { Interface(d, SIOCSIFHWADDR); }},
      {"SIOCSMIIREG", true, [&] { Interface(d, SIOCSMIIREG); }},
      {"the private ioctl", true, [&] { Interface(d, SIOCDEVPRIVATE + 7); }},
      {"RTM_GETDCB", false, [&] { Netlink(d, RTM_GETDCB); }},
      {"RTM_SETDCB", true, [&] { Netlink(d, RTM_SETDCB); }},
      {"reg_read", false, [&] { Node(d, "reg_read 0x10", 0); }},
      {"lldp_get", false, [&] { Node(d, "lldp_get", 0); }},
      {"get_fec", false, [&] { Node(d, "get_fec\n", 0); }},
      {"nvm_cfg_get", false, [&] { Node(d, "nvm_cfg_get 12 0", 0); }},
      {"read_sfp", false, [&] { Node(d, "read_sfp 0xa0", 0); }},
      {"the configuration window's address", false, [&] { Node(d, windowAddress, 0x78); }},
      {"the configuration window's data", true, [&] { Node(d, windowAddress, 0x80); }},
      {"reg_write", true, [&] { Node(d, "reg_write 0x10 0x1", 0); }},
      {"set_fec", true, [&] { Node(d, "set_fec 4", 0); }},
      {"nvm_cfg_set", true, [&] { Node(d, "nvm_cfg_set 12 0 1", 0); }},
      {"a word that starts like a read", true, [&] { Node(d, "reg_readx", 0); }},
      {"a window word", true, [&] { d.Map(4, 0, 4096, 0, 0)->Write32(0, 1); }},
      {"window bytes", true, [&] { d.Map(4, 0, 4096, 0, 0)->Write(0, "ab", 2); }},
  };
  for (const Case& c : cases) {
    const uint64_t before = vtdm::DeviceChangeCount();
    c.request();
    EXPECT_EQ(c.changes ? before + 1 : before, vtdm::DeviceChangeCount()) << c.what;
  }
}

TEST(DeviceChanges, ANoteOutsideTheSeamCounts) {
  const uint64_t before = vtdm::DeviceChangeCount();
  vtdm::NoteDeviceChange();
  EXPECT_EQ(before + 1, vtdm::DeviceChangeCount());
}

// A program run may change a device (an address set, a driver loaded) unless
// the caller says it only reads; a kept answer is a query by its nature.
TEST(DeviceChanges, AProgramRunCountsUnlessItOnlyReads) {
  vtdm::RunOptions query;
  query.readsOnly = true;
  struct Case {
    const char* what;
    bool changes;
    std::function<bool(vtdm::RunResult&)> run;
  } cases[] = {
      {"a program run", true, [](vtdm::RunResult& r) { return vtdm::RunProgram({"true"}, r); }},
      {"a query", false, [&](vtdm::RunResult& r) { return vtdm::RunProgram({"true"}, r, query); }},
      {"a kept answer", false, [](vtdm::RunResult& r) { return vtdm::RunProgramOnce({"true"}, r); }},
  };
  for (const Case& c : cases) {
    const uint64_t before = vtdm::DeviceChangeCount();
    vtdm::RunResult r;
    ASSERT_TRUE(c.run(r)) << c.what;
    EXPECT_EQ(c.changes ? before + 1 : before, vtdm::DeviceChangeCount()) << c.what;
  }
}

}  // namespace
