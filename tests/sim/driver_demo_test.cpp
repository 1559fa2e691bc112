// The acceptance checks of the seam on the bundled demo host: the register
// path agrees on every road, settings cross processes, counts match and a
// fault answers its errno.
#include "SimHost.h"
#include "ChipRegs.h"
#include "SimTestUtil.h"

#include <fcntl.h>
#include <linux/ethtool.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtdm_test {
namespace {

using namespace vtdm::chipregs;

// The Morvik port of the demo host and its PCI address from the driver.
std::string MorvikBus() {
  // EXPECT is used because ASSERT cannot leave a function that returns a value. If the request
  // fails, the zeroed struct yields an empty bus string and the caller's next steps fail in turn.
  ethtool_drvinfo di{};
  di.cmd = ETHTOOL_GDRVINFO;
  EXPECT_EQ(0, EthtoolErr("eth3", &di, sizeof di));
  EXPECT_STREQ("kzx2x", di.driver);
  return di.bus_info;
}

// Joins the 64-bit base address from its two halves, at 0x10 and 0x14 in the configuration space,
// hence the 0x18 bytes required. The low four bits are flags, not address, and are masked off:
// halves 0xF400000C and 0 give 0xF4000000.
uint64_t Bar0Of(const std::string& root, const std::string& bus) {
  std::vector<uint8_t> cfg = ReadBytes(root + "/sys/bus/pci/devices/" + bus + "/config");
  EXPECT_GE(cfg.size(), 0x18u);
  return (static_cast<uint64_t>(Le32(cfg, 0x14)) << 32) | (Le32(cfg, 0x10) & ~0xFu);
}

TEST(DriverDemo, ChipRevisionAgreesOnDebugfsConfigWindowMagicAndMemory) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  std::string bus = MorvikBus();
  uint64_t bar0 = Bar0Of(root, bus);
  vtdm::Driver& drv = vtdm::GetDriver();
  const uint32_t regs[] = {kMorvikRegBondId, kMorvikRegMetal, kMorvikRegChipNum, kMorvikRegChipRev};
  for (uint32_t reg : regs) {
    SCOPED_TRACE(reg);
    char cmd[40];
    snprintf(cmd, sizeof cmd, "reg_read 0x%X \n", reg);
    std::string a = DebugfsCommand("/sys/kernel/debug/kzx2x/" + bus + "/tests", cmd);
    ASSERT_FALSE(a.empty());
    // The debugfs answer is decimal text and serves as the reference for the other three roads;
    // the chip number 0x168E arrives as 5774.
    uint32_t viaDebugfs = static_cast<uint32_t>(atoi(a.c_str()));
    int h = drv.Open("/sys/bus/pci/devices/" + bus + "/config", O_RDWR);
    ASSERT_GE(h, 0);
    uint32_t viaWindow = 0;
    // The address must be written before the data is read, since the data word shows whichever
    // register was selected last.
    ASSERT_EQ(4, drv.Pwrite(h, &reg, 4, kCfgRegWindowAddr));
    ASSERT_EQ(4, drv.Pread(h, &viaWindow, 4, kCfgRegWindowData));
    drv.Close(h);
    // Laid out as ethtool_eeprom: command, magic, offset, length, then the four data bytes that
    // land in req[4]. With this magic the offset counts words, so register 0xA408 is asked for as
    // 0x2902.
    uint32_t req[5] = {ETHTOOL_GEEPROM, kEthtoolRegMagic, reg >> 2, 4, 0};
    ASSERT_EQ(0, EthtoolErr("eth3", req, sizeof req));
    h = drv.Open("/dev/mem", O_RDWR | O_SYNC);
    ASSERT_GE(h, 0);
    // A mapping has to start on a page boundary: 0xA408 is reached through page 0xA000 at offset
    // 0x408.
    uint32_t page = reg & ~0xFFFu;
    std::unique_ptr<vtdm::MemWindow> w = drv.Map(h, bar0 + page, 0x1000, PROT_READ, MAP_SHARED);
    ASSERT_TRUE(w);
    uint32_t viaMem = w->Read32(reg - page);
    drv.Close(h);
    EXPECT_EQ(viaDebugfs, viaWindow);
    EXPECT_EQ(viaDebugfs, req[4]);
    EXPECT_EQ(viaDebugfs, viaMem);
  }
  uint32_t num = static_cast<uint32_t>(
      atoi(DebugfsCommand("/sys/kernel/debug/kzx2x/" + bus + "/tests", "reg_read 0xA408 \n").c_str()));
  EXPECT_EQ(0x168Eu, num) << "the chip number of the demo's Morvik device";
}

TEST(DriverDemo, SettingsCrossProcessesCountsMatchFaultsAnswer) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  ASSERT_EQ(0, ForceSpeedFromChild("eth0", 100, DUPLEX_FULL));
  ethtool_cmd ec{};
  ec.cmd = ETHTOOL_GSET;
  ASSERT_EQ(0, EthtoolErr("eth0", &ec, sizeof ec));
  EXPECT_EQ(100u, ethtool_cmd_speed(&ec));

  for (const char* ifname : {"eth0", "eth1", "eth3", "eth5", "eth7"}) {
    SCOPED_TRACE(ifname);
    ethtool_drvinfo di{};
    di.cmd = ETHTOOL_GDRVINFO;
    ASSERT_EQ(0, EthtoolErr(ifname, &di, sizeof di));
    // The name block has a 12-byte header (command, set, count) and 32 bytes per name; the value
    // block below has an 8-byte header and 8 bytes per counter. The counts are therefore read back
    // at offsets 8 and 4.
    std::vector<uint8_t> names = EthtoolBuf(ETHTOOL_GSTRINGS, 12 + 32 * di.n_stats);
    uint32_t set = ETH_SS_STATS;
    memcpy(names.data() + 4, &set, 4);
    ASSERT_EQ(0, EthtoolErr(ifname, names.data(), names.size()));
    std::vector<uint8_t> values = EthtoolBuf(ETHTOOL_GSTATS, 8 + 8 * di.n_stats);
    ASSERT_EQ(0, EthtoolErr(ifname, values.data(), values.size()));
    uint32_t nNames, nValues;
    memcpy(&nNames, names.data() + 8, 4);
    memcpy(&nValues, values.data() + 4, 4);
    EXPECT_EQ(di.n_stats, nNames);
    EXPECT_EQ(di.n_stats, nValues);
  }

  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(root, "eth5", "gstats", ENOMEM, &err)) << err;
  std::vector<uint8_t> values = EthtoolBuf(ETHTOOL_GSTATS, 8 + 8 * 128);
  EXPECT_EQ(ENOMEM, EthtoolErr("eth5", values.data(), values.size()));
}

}  // namespace
}  // namespace vtdm_test
