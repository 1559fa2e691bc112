// Driver information through the seam, per family.
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <linux/ethtool.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// One row describes an adapter to add and the answers its driver must give; nTests and nPriv are
// compared with testinfo_len and n_priv_flags.
struct FamilyCase {
  SimFamily family;
  const char* ifname;
  const char* bus;
  const char* driver;
  bool eeprom;      // reports an EEPROM dump length
  uint32_t nTests;
  uint32_t nPriv;
};

// All rows are added to the same root, so names and bus addresses must be unique. The Zr4 row uses
// PCI domain 0001 and function 2, which checks that neither is dropped from bus_info.
const FamilyCase kFamilies[] = {
    {SimFamily::kWexa, "eth0", "0000:02:00.0", "wx3", true, 6, 0},
    {SimFamily::kSecondGen, "eth1", "0000:03:00.1", "kzx2", true, 6, 0},
    {SimFamily::kMorvik, "eth2", "0000:81:00.0", "kzx2x", true, 6, 0},
    {SimFamily::kZr4, "eth3", "0001:41:00.2", "ozde", false, 6, 4},
    {SimFamily::kOther, "eth4", "0000:05:00.0", "nicx", false, 0, 0},
};

TEST(DriverInfo, EachFamilyAnswersWithItsDriverAndCounts) {
  // All adapters are added before the first request, so each answer has to come from the adapter
  // named and not just from the latest one.
  for (const FamilyCase& c : kFamilies) AddSimAdapter(SimDesc(c.family, c.ifname, c.bus));
  ASSERT_TRUE(vtdm::GetDriver().Simulated());
  for (const FamilyCase& c : kFamilies) {
    SCOPED_TRACE(c.ifname);
    // Zeroed for each adapter, so that no field left from the previous answer can satisfy a check.
    ethtool_drvinfo di{};
    di.cmd = ETHTOOL_GDRVINFO;
    ASSERT_EQ(0, EthtoolErr(c.ifname, &di, sizeof di));
    EXPECT_STREQ(c.driver, di.driver);
    EXPECT_STREQ(c.bus, di.bus_info);
    EXPECT_NE('\0', di.version[0]);
    EXPECT_NE('\0', di.fw_version[0]);
    EXPECT_GT(di.n_stats, 0u);
    EXPECT_EQ(c.nTests, di.testinfo_len);
    EXPECT_EQ(c.nPriv, di.n_priv_flags);
    EXPECT_EQ(c.eeprom, di.eedump_len > 0);
  }
}

TEST(DriverInfo, DescriptionOverridesDefaults) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kZr4, "ens5f0", "0000:3b:00.0");
  d.driverVersion = "8.10.3 [storm 8.10.1.0]";
  d.firmwareVersion = "mfw 8.10.2 PHY:1.2.3";
  // A size is set on purpose: the dump length must still be 0 for this family.
  d.nvramSize = 0x2000;
  AddSimAdapter(d);
  ethtool_drvinfo di{};
  di.cmd = ETHTOOL_GDRVINFO;
  ASSERT_EQ(0, EthtoolErr("ens5f0", &di, sizeof di));
  EXPECT_STREQ("8.10.3 [storm 8.10.1.0]", di.version);
  EXPECT_STREQ("mfw 8.10.2 PHY:1.2.3", di.fw_version);
  EXPECT_EQ(0u, di.eedump_len) << "the Zr4 driver serves no EEPROM requests";
}

TEST(DriverInfo, MorvikInMultiFunctionModeReportsOnlineTestsOnly) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kMorvik, "eth6", "0000:84:00.0");
  d.multiFunction = true;
  AddSimAdapter(d);
  ethtool_drvinfo di{};
  di.cmd = ETHTOOL_GDRVINFO;
  ASSERT_EQ(0, EthtoolErr("eth6", &di, sizeof di));
  // The same family reports 6 tests in the table above, where multi-function mode is not set.
  EXPECT_EQ(3u, di.testinfo_len);
}

TEST(DriverInfo, UnknownAndOverlongNamesReachNoAdapter) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  ethtool_drvinfo di{};
  di.cmd = ETHTOOL_GDRVINFO;
  EXPECT_EQ(ENODEV, EthtoolErr("eth9", &di, sizeof di));
  // The name must not be followed as a path, which could lead back to the existing eth0.
  EXPECT_EQ(ENODEV, EthtoolErr("../eth0", &di, sizeof di));
  // With 16 characters the name leaves no room for its terminator in IFNAMSIZ; 15 is the longest
  // that fits.
  EXPECT_EQ(ENODEV, EthtoolErr("a-name-of-16-chr", &di, sizeof di));
  // The loopback interface exists, so the error differs from ENODEV: it just has no driver
  // information to give.
  EXPECT_EQ(EOPNOTSUPP, EthtoolErr("lo", &di, sizeof di));
}

TEST(DriverInfo, PrefixedNameAnswersOnlyWhenTheAdapterTakesIt) {
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0"));
  std::string root = vtdm::SysRoot(), err;
  ethtool_drvinfo di{};
  di.cmd = ETHTOOL_GDRVINFO;
  EXPECT_EQ(ENODEV, EthtoolErr("peth2", &di, sizeof di));
  ASSERT_TRUE(vtdm::SetSimState(root, "eth2", "p_alias", "1", &err)) << err;
  // This fault strikes the plain name only. The prefixed name still reaches the same adapter and
  // gets its answer.
  ASSERT_TRUE(vtdm::SetSimFault(root, "eth2", "gdrvinfo.plain", EOPNOTSUPP, &err)) << err;
  EXPECT_EQ(EOPNOTSUPP, EthtoolErr("eth2", &di, sizeof di));
  ASSERT_EQ(0, EthtoolErr("peth2", &di, sizeof di));
  EXPECT_STREQ("kzx2x", di.driver);
}

TEST(DriverInfo, PermanentAddressNeedsRoomForSixBytes) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0");
  // The two addresses differ in their last three bytes, so returning the current one would be
  // noticed.
  d.permMac = "00:1e:6b:12:34:56";
  d.currentMac = "00:1e:6b:aa:bb:cc";
  AddSimAdapter(d);
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GPERMADDR, sizeof(ethtool_perm_addr) + 32);
  // The size field at offset 4 works both ways: it tells the driver how much room there is, and
  // comes back as the length of the address, which starts at byte 8.
  uint32_t size = 32;
  memcpy(b.data() + 4, &size, 4);
  ASSERT_EQ(0, EthtoolErr("eth0", b.data(), b.size()));
  memcpy(&size, b.data() + 4, 4);
  EXPECT_EQ(6u, size);
  const uint8_t want[6] = {0x00, 0x1e, 0x6b, 0x12, 0x34, 0x56};
  EXPECT_EQ(0, memcmp(want, b.data() + 8, 6));
  size = 4;
  memcpy(b.data() + 4, &size, 4);
  // Given as a number because the errno header for user programs has no name for it.
  EXPECT_EQ(525, EthtoolErr("eth0", b.data(), b.size())) << "the kernel's too-small error";
}

}  // namespace
}  // namespace vtdm_test
