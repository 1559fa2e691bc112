// Permanent MAC addresses by family, and the Morvik port's shared memory.
#include "ChipLayout.h"
#include "ChipSupport.h"
#include "DemoRoot.h"
#include "DriverInfo.h"
#include "LinkTestUtil.h"

using namespace vtdm_test;
using namespace vtdm::chiplayout;

TEST(PermMac, EveryManagedFamilyReadsItsAddress) {
  DemoRoot demo;
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  for (const char* ifname : {"eth0", "eth1", "eth3", "eth5"}) {
    ADAPTER_INFO a;
    ASSERT_TRUE(FindNic(ifname, &a)) << ifname;
    std::string mac = SimState(ifname, "mac");  // the simulated adapter's own address
    std::string hex;
    for (char c : mac)
      if (c != ':') hex += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    memset(a.adapter.permanent_mac_addr, 0, sizeof a.adapter.permanent_mac_addr);
    EXPECT_EQ(0u, GetPermMacAddr(&a)) << ifname;
    EXPECT_EQ(hex, a.adapter.permanent_mac_addr) << ifname;
  }
  ADAPTER_INFO other;
  ASSERT_TRUE(FindNic("eth7", &other));
  EXPECT_EQ(36u, GetPermMacAddr(&other));
  EXPECT_EQ(36u, GetK8V47PermMacAddr(&other));
  VtmapiUninitialize();
}

TEST(PermMac, StorageAddressesOfSecondGenerationAndMorvikPorts) {
  DemoRoot demo;
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  struct Case {
    const char* ifname;
    uint8_t iscsi[6];
  } cases[] = {
      {"eth1", {0x02, 0x6b, 0x00, 0x03, 0x00, 0x01}},  // the iSCSI host of 0000:03:00.0
      {"eth3", {0x02, 0x6b, 0x00, 0x04, 0x00, 0x01}},
      {"eth2", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},  // no offload function: untouched
  };
  for (const Case& c : cases) {
    ADAPTER_INFO a;
    ASSERT_TRUE(FindNic(c.ifname, &a)) << c.ifname;
    memset(a.iscsi_mac_addr, 0xEE, 6);
    EXPECT_EQ(0u, GetPermMacAddr(&a)) << c.ifname;
    EXPECT_EQ(0, memcmp(c.iscsi, a.iscsi_mac_addr, 6)) << c.ifname;
  }
  // With its iSCSI address known, the demo's iSCSI boot port is matched with
  // the firmware boot table when its driver data is read.
  ADAPTER_INFO eth1, eth3;
  ASSERT_TRUE(FindNic("eth1", &eth1));
  ASSERT_TRUE(FindNic("eth3", &eth3));
  EXPECT_EQ(0u, ReadDriverGenInfo(&eth1));
  EXPECT_EQ(0u, ReadDriverGenInfo(&eth3));
  EXPECT_EQ(0x808u, eth1.supported_flags & 0x808u);
  EXPECT_EQ(0u, eth3.supported_flags & 0x808u);
  VtmapiUninitialize();
}

TEST(PermMac, MorvikMultiFunctionModeFromSharedMemory) {
  SimNic n = MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:03");
  // Through the driver's debugfs register interface (no register window known).
  ASSERT_EQ(0u, GetK8V47PermMacAddr(&n.rec));
  EXPECT_EQ(0u, n.rec.mf_mode);
  std::string err;
  ASSERT_TRUE(vtdm::PokeSimRegister(vtdm::SysRoot(), "eth3", 0, kMorvikRegMfMode, 1, &err)) << err;
  memset(n.rec.adapter.permanent_mac_addr, 0, sizeof n.rec.adapter.permanent_mac_addr);
  ASSERT_EQ(0u, GetK8V47PermMacAddr(&n.rec));
  EXPECT_EQ(1u, n.rec.mf_mode);
  EXPECT_STREQ("001018AA0003", n.rec.adapter.permanent_mac_addr);
  // Neither road to the registers: a failure, so a self test would be refused.
  Fault("eth3", "open.debugfs", ENOENT);
  EXPECT_NE(0u, GetK8V47PermMacAddr(&n.rec));
}

TEST(PermMac, MorvikStorageAddressesFromSharedMemory) {
  SimNic n = MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:03");
  std::string err;
  auto poke = [&](uint32_t reg, uint32_t v) {
    ASSERT_TRUE(vtdm::PokeSimRegister(vtdm::SysRoot(), "eth3", 0, reg, v, &err)) << err;
  };
  poke(vtdm::chipregs::kMorvikRegIscsiMacUpper, 0x0010);
  poke(vtdm::chipregs::kMorvikRegIscsiMacLower, 0x18AA0103);
  poke(vtdm::chipregs::kMorvikRegFcoeMacUpper, 0x0010);
  poke(vtdm::chipregs::kMorvikRegFcoeMacLower, 0x18AA0203);
  memset(n.rec.iscsi_mac_addr, 0xEE, 6);
  memset(n.rec.fcoe_mac_addr, 0xEE, 6);
  ASSERT_EQ(0u, GetK8V47PermMacAddr(&n.rec));
  const uint8_t iscsi[6] = {0x00, 0x10, 0x18, 0xAA, 0x01, 0x03};
  const uint8_t fcoe[6] = {0x00, 0x10, 0x18, 0xAA, 0x02, 0x03};
  EXPECT_EQ(0, memcmp(iscsi, n.rec.iscsi_mac_addr, 6));
  EXPECT_EQ(0, memcmp(fcoe, n.rec.fcoe_mac_addr, 6));
  // An address that is not provisioned (both words zero) leaves the record's.
  poke(vtdm::chipregs::kMorvikRegFcoeMacUpper, 0);
  poke(vtdm::chipregs::kMorvikRegFcoeMacLower, 0);
  memset(n.rec.fcoe_mac_addr, 0xEE, 6);
  ASSERT_EQ(0u, GetK8V47PermMacAddr(&n.rec));
  const uint8_t untouched[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(0, memcmp(untouched, n.rec.fcoe_mac_addr, 6));
}
