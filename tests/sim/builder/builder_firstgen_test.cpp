// Wexa adapters of the older driver (tqmk377, a PCI-X function with its own
// procfs page) and NVRAM straps given in the host description.
#include "HostBuilder.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include "ChipRegs.h"
#include "ProgramRunner.h"
#include "SimTestUtil.h"

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <map>
#include <net/if.h>
#include <sstream>

namespace vtdm_test {
namespace {

using namespace vtdm::chipregs;

// Checks hosts that mix the older driver's adapter with newer ones: the text page in procfs, the
// PCI configuration space, the NVRAM registers and the options the parser turns down. Three tests
// build this one description, in which eth0 and eth1 share the older adapter, eth2 sits on an
// adapter with its own nvram value and eth3 on one that leaves it out. Tests that send ioctls or
// run programs set a ScopedRoot first, so it must stay ahead of those calls. The last test only
// parses text and builds nothing.
const char kHost[] =
    "adapter wexa device=0x1657 driver=tqmk377 nvram=0\n"
    "port eth0 ipv4=10.0.0.2/24\n"
    "port eth1 link=down\n"
    "adapter wexa nvram=0x3\n"
    "port eth2\n"
    "adapter wexa\n"
    "port eth3\n";

// Splits each line at its first tab, so a value may hold further tabs, and drops lines without
// one. The map loses the order of the lines, which is why the order is checked on the raw text. A
// key that is missing reads as an empty string through operator[] and fails the comparison.
std::map<std::string, std::string> NicInfo(const std::string& root, const std::string& ifname) {
  std::map<std::string, std::string> kv;
  std::istringstream in(ReadText(root + "/proc/net/nicinfo/" + ifname + ".info"));
  for (std::string line; std::getline(in, line);) {
    size_t tab = line.find('\t');
    if (tab != std::string::npos) kv[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return kv;
}

// The request is laid over the ifreq union: the sub-command at byte 0, the register offset at 8
// and the value coming back at 12. The copies go through memcpy, so neither alignment nor aliasing
// matters. The ioctl check is an EXPECT because a fatal assertion cannot be used in a function
// that returns a value.
uint32_t PrivateRegRead(const std::string& ifname, uint32_t reg) {
  ifreq ifr{};
  snprintf(ifr.ifr_name, IFNAMSIZ, "%s", ifname.c_str());
  uint8_t* u = reinterpret_cast<uint8_t*>(&ifr.ifr_ifru);
  uint32_t sub = 8;
  memcpy(u, &sub, 4);
  memcpy(u + 8, &reg, 4);
  EXPECT_EQ(0, IoctlErr(SIOCDEVPRIVATE + 7, &ifr));
  uint32_t v;
  memcpy(&v, u + 12, 4);
  return v;
}

TEST(BuilderFirstGen, TheOlderDriversPortsAndTheirProcfsPage) {
  std::string root = BuildHost(kHost);
  ScopedRoot scoped(root);
  for (const char* ifname : {"eth0", "eth1", "eth2"}) {
    ethtool_drvinfo di{};
    di.cmd = ETHTOOL_GDRVINFO;
    ASSERT_EQ(0, EthtoolErr(ifname, &di, sizeof di));
    // The digit in the name picks the expectation: eth2 is on a newer adapter, eth0 and eth1 on
    // the older one.
    EXPECT_STREQ(ifname[3] == '2' ? "wx3" : "tqmk377", di.driver) << ifname;
    EXPECT_EQ(ifname[3] != '2', Exists(root + "/proc/net/nicinfo/" + ifname + ".info"))
        << "only the older driver's ports have a page";
  }
  EXPECT_EQ("8.3.14", FirstLine(root + "/sys/module/tqmk377/version"));
  EXPECT_TRUE(Exists(root + "/sys/bus/pci/drivers/tqmk377/0000:02:00.0"));

  std::map<std::string, std::string> up = NicInfo(root, "eth0"), down = NicInfo(root, "eth1");
  const std::vector<std::string> keys = {
      "PCI_Bus", "PCI_Slot", "PCI_Function", "PCI_Vendor", "PCI_Device_ID", "PCI_Subsystem_Vendor",
      "PCI_Subsystem_ID", "PCI_Bus_Speed", "Memory", "IRQ", "Permanent_HWaddr", "Current_HWaddr", "Speed",
      "Duplex", "Link", "Driver_Version", "State", "Auto_Negotiate", "Speed_Advertisement", "VLAN", "Wake_On_LAN"};
  std::istringstream order(ReadText(root + "/proc/net/nicinfo/eth0.info"));
  // Reads one line per key, so a key that is missing, renamed or moved shows up at the first line
  // out of step.
  for (const std::string& k : keys) {
    std::string line;
    ASSERT_TRUE(std::getline(order, line));
    EXPECT_EQ(0u, line.find(k + "\t")) << line;
  }
  EXPECT_EQ("0x02", up["PCI_Bus"]);
  EXPECT_EQ("1", down["PCI_Function"]);
  EXPECT_EQ("0x1e6b", up["PCI_Vendor"]);
  EXPECT_EQ("0x1657", up["PCI_Device_ID"]);
  EXPECT_EQ("64-bit PCIX 133MHz", up["PCI_Bus_Speed"]);
  std::vector<uint8_t> cfg = ReadBytes(root + "/sys/bus/pci/devices/0000:02:00.0/config");
  char mem[16];
  // The low four bits of a memory base address register are flags, not address: 0xf200000c would
  // be shown as 0xf2000000.
  snprintf(mem, sizeof mem, "0x%08x", Le32(cfg, 0x10) & ~0xFu);
  EXPECT_EQ(mem, up["Memory"]);
  EXPECT_EQ(FirstLine(root + "/sys/class/net/eth0/address"), up["Permanent_HWaddr"]);
  EXPECT_EQ(up["Permanent_HWaddr"], up["Current_HWaddr"]);
  EXPECT_EQ("1000", up["Speed"]);
  EXPECT_EQ("full", up["Duplex"]);
  EXPECT_EQ("up", up["Link"]);
  EXPECT_EQ("up", up["State"]);
  EXPECT_EQ("n/a", down["Speed"]);
  EXPECT_EQ("n/a", down["Duplex"]);
  EXPECT_EQ("down", down["Link"]);
  // State and Link are separate: eth1 was described with link=down, yet its interface is up.
  EXPECT_EQ("up", down["State"]);
  EXPECT_EQ("8.3.14", up["Driver_Version"]);

  // The page follows the interface as the driver's does.
  ifreq r{};
  snprintf(r.ifr_name, IFNAMSIZ, "eth0");
  ASSERT_EQ(0, IoctlErr(SIOCGIFFLAGS, &r));
  // The flags are read first and one bit is cleared, so the other flags go back unchanged.
  r.ifr_flags = static_cast<short>(r.ifr_flags & ~IFF_UP);
  ASSERT_EQ(0, IoctlErr(SIOCSIFFLAGS, &r));
  std::map<std::string, std::string> now = NicInfo(root, "eth0");
  EXPECT_EQ("down", now["State"]);
  EXPECT_EQ("down", now["Link"]);
  EXPECT_EQ("n/a", now["Speed"]);
  // The ioctl took the interface down, and a program now brings it up again: both routes must end
  // in the same page.
  vtdm::RunResult run;
  ASSERT_TRUE(vtdm::RunProgram({"ifup", "eth0"}, run)) << run.err;
  now = NicInfo(root, "eth0");
  EXPECT_EQ("up", now["State"]);
  EXPECT_EQ("1000", now["Speed"]);
  ASSERT_TRUE(vtdm::RunProgram({"ifdown", "eth0"}, run)) << run.err;
  now = NicInfo(root, "eth0");
  EXPECT_EQ("down", now["State"]);
  EXPECT_EQ("n/a", now["Duplex"]);
  // The page is rewritten on each change of state, and all 21 keys have to survive that.
  EXPECT_EQ(keys.size(), now.size()) << "no line lost";
}

TEST(BuilderFirstGen, APciXFunctionHasAConventionalConfigurationSpace) {
  std::string root = BuildHost(kHost);
  std::vector<uint8_t> pcix = ReadBytes(root + "/sys/bus/pci/devices/0000:02:00.0/config");
  std::vector<uint8_t> pcie = ReadBytes(root + "/sys/bus/pci/devices/0000:04:00.0/config");
  ASSERT_EQ(256u, pcix.size());
  EXPECT_EQ(4096u, pcie.size());
  // Follows the capability list: byte 0x34 holds the offset of the first entry, an entry starts
  // with its id and the offset of the next, and zero ends the list. The limit of 16 ids stops a
  // list that loops back on itself.
  auto capabilities = [](const std::vector<uint8_t>& c) {
    std::vector<int> ids;
    for (size_t at = c[0x34]; at != 0 && ids.size() < 16; at = c[at + 1]) ids.push_back(c[at]);
    return ids;
  };
  std::vector<int> ids = capabilities(pcix);
  EXPECT_EQ(0, std::count(ids.begin(), ids.end(), 0x10)) << "no PCI Express capability";
  EXPECT_EQ(1, std::count(ids.begin(), ids.end(), 0x01)) << "power management";
  ids = capabilities(pcie);
  EXPECT_EQ(1, std::count(ids.begin(), ids.end(), 0x10));
  EXPECT_EQ(0u, Le32(pcix, 0x70)) << "64-bit PCI-X";
  EXPECT_EQ(7u, Le32(pcix, 0x74)) << "133 MHz";
  EXPECT_FALSE(Exists(root + "/sys/bus/pci/devices/0000:02:00.0/current_link_speed"));
  EXPECT_TRUE(Exists(root + "/sys/bus/pci/devices/0000:04:00.0/current_link_speed"));
}

TEST(BuilderFirstGen, NvramStrapsFromTheDescription) {
  std::string root = BuildHost(kHost);
  ScopedRoot scoped(root);
  struct Case {
    const char* ifname;
    // eth3 has no nvram option, so its row pins the default strap, 0x1. A strap of zero goes
    // together with a cleared part-fitted bit, as eth0 shows.
    uint32_t strap, config3;
  } cases[] = {{"eth0", 0x0, 0x0}, {"eth2", 0x3, kNvmConfig3PartFitted}, {"eth3", 0x1, kNvmConfig3PartFitted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ifname);
    EXPECT_EQ(c.strap, PrivateRegRead(c.ifname, kRegNvmConfig1));
    // Masked, because other bits of this register are not part of the check.
    EXPECT_EQ(c.config3, PrivateRegRead(c.ifname, kRegNvmConfig3) & kNvmConfig3PartFitted);
  }
}

TEST(BuilderFirstGen, OptionsOnlyWexaAdaptersTake) {
  struct Case {
    const char* adapter;
    const char* error;
  } cases[] = {
      {"adapter morvik driver=tqmk377", "driver= is an option of wexa adapters"},
      {"adapter zr4 nvram=1", "nvram= is an option of wexa adapters"},
      {"adapter wexa driver=kzx2", "driver must be wx3 or tqmk377"},
      {"adapter wexa nvram=0x100000000", "bad value \"0x100000000\" for nvram"},
      {"adapter wexa nvram=flash", "bad value \"flash\" for nvram"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    vtdm::simhost::HostDesc d;
    std::string err;
    EXPECT_FALSE(vtdm::simhost::ParseHostDesc(std::string(c.adapter) + "\nport eth0\n", "t", &d, &err));
    EXPECT_NE(std::string::npos, err.find(c.error)) << err;
    EXPECT_EQ(0u, err.find("t:1: ")) << err;
  }
}

}  // namespace
}  // namespace vtdm_test
