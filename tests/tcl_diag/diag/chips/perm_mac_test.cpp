// Permanent MAC addresses by family, and the Morvik port's shared memory.
#include "ChipLayout.h"
#include "ChipSupport.h"
#include "DemoRoot.h"
#include "LinkTestUtil.h"

using namespace vtdm_test;
using namespace vtdm::chiplayout;

// Compares each address with the one the simulated adapter holds. eth7 stands for an adapter
// outside these families, for which both calls answer 36.
TEST(PermMac, EveryManagedFamilyReadsItsAddress) {
  DemoRoot demo;
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  for (const char* ifname : {"eth0", "eth1", "eth3", "eth5"}) {
    ADAPTER_INFO a;
    ASSERT_TRUE(FindNic(ifname, &a)) << ifname;
    std::string mac = SimState(ifname, "mac");  // the simulated adapter's own address
    std::string hex;
    // Brings the address into the reported form: 00:10:18:aa:00:03 becomes 001018AA0003.
    for (char c : mac)
      if (c != ':') hex += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // Cleared first, so a match must come from the call and not from what FindNic filled in.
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

// Reads the same port twice, before and after its registers are set, to show that storage
// addresses are written to the record only when they are provisioned.
TEST(PermMac, MorvikSharedMemoryGivesModeAndStorageAddresses) {
  SimNic n = MakeNic("eth3", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:03");
  std::string err;
  auto poke = [&](uint32_t reg, uint32_t v) {
    ASSERT_TRUE(vtdm::PokeSimRegister(vtdm::SysRoot(), "eth3", 0, reg, v, &err)) << err;
  };
  // Through the driver's debugfs register interface (no register window known).
  n.rec.adapter.nic_type = VT_NIC_K8V47;
  // A filler that neither register value contains, so bytes the call leaves alone can be told from
  // bytes it clears.
  memset(n.rec.iscsi_mac_addr, 0xEE, 6);
  memset(n.rec.fcoe_mac_addr, 0xEE, 6);
  ASSERT_EQ(0u, GetK8V47PermMacAddr(&n.rec));
  EXPECT_EQ(0u, n.rec.mf_mode);
  const uint8_t untouched[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(0, memcmp(untouched, n.rec.iscsi_mac_addr, 6));  // not provisioned
  poke(kMorvikRegMfMode, 1);
  // The upper register holds the first two bytes and the lower one the other four: 0x0010 and
  // 0x18AA0103 make 00 10 18 AA 01 03.
  poke(kMorvikRegIscsiMacUpper, 0x0010);
  poke(kMorvikRegIscsiMacLower, 0x18AA0103);
  poke(kMorvikRegFcoeMacUpper, 0x0010);
  poke(kMorvikRegFcoeMacLower, 0x18AA0203);
  ASSERT_EQ(0u, GetK8V47PermMacAddr(&n.rec));
  EXPECT_EQ(1u, n.rec.mf_mode);
  const uint8_t iscsi[6] = {0x00, 0x10, 0x18, 0xAA, 0x01, 0x03};
  const uint8_t fcoe[6] = {0x00, 0x10, 0x18, 0xAA, 0x02, 0x03};
  EXPECT_EQ(0, memcmp(iscsi, n.rec.iscsi_mac_addr, 6));
  EXPECT_EQ(0, memcmp(fcoe, n.rec.fcoe_mac_addr, 6));
  EXPECT_STREQ("001018AA0003", n.rec.adapter.permanent_mac_addr);
  // Neither road to the registers: a failure, and the self test would be refused.
  Fault("eth3", "open.debugfs", ENOENT);
  EXPECT_NE(0u, GetK8V47PermMacAddr(&n.rec));
}
