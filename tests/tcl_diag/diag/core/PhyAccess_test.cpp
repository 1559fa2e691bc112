// PHY registers of simulated adapters through the MII ioctls: the ethtool
// road with its "p" + name retries, the first-generation road on the cached
// socket, and the device-access API's choice between them.
#include "PhyAccess.h"
#include "RegTestUtil.h"

#include <cerrno>
#include <linux/mii.h>
#include <linux/sockios.h>

using namespace vtdm_test;

namespace {

class Phy : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(VTMAPI_OK, host_.status()); }
  SimHost host_;
};

int MiiIoctls(const SeamRecorder& rec) {
  return rec.IoctlCount(SIOCGMIIPHY) + rec.IoctlCount(SIOCGMIIREG) + rec.IoctlCount(SIOCSMIIREG);
}

}  // namespace

TEST_F(Phy, EthtoolRoadReadsAndLearnsThePhyAddress) {
  ADAPTER_INFO* a = host_.Nic("eth3");
  ASSERT_NE(nullptr, a);
  a->phy_addr = 0x1F;
  uint32_t v = 0;
  {
    SeamRecorder rec;
    ASSERT_EQ(1, EthtoolPhyRd(a, MII_PHYSID1, &v));
    EXPECT_EQ(0x0143u, v);
    EXPECT_EQ(1u, a->phy_addr);
    EXPECT_EQ(2, MiiIoctls(rec));
    // Every socket opened on the way is closed again.
    EXPECT_EQ(rec.Count(vtdm::DriverEvent::kSocket), rec.Count(vtdm::DriverEvent::kClose));
  }
  ASSERT_EQ(1, EthtoolPhyWr(a, MII_ADVERTISE, 0x12345));
  ASSERT_EQ(1, EthtoolPhyRd(a, MII_ADVERTISE, &v));
  EXPECT_EQ(0x2345u, v);  // only the low 16 bits are written
  EXPECT_EQ(1, VtmapiPhyWr(a, MII_ADVERTISE, 0x01E1));
  ASSERT_EQ(1, VtmapiPhyRd(a, MII_ADVERTISE, &v));
  EXPECT_EQ(0x01E1u, v);
}

TEST_F(Phy, DriverThatAnswersOnlyThePrefixedName) {
  ADAPTER_INFO* a = host_.Nic("eth3");
  ASSERT_NE(nullptr, a);
  host_.State("eth3", "p_alias", "1");
  host_.Fault("eth3", "ioctl.siocgmiiphy.plain", EOPNOTSUPP);
  host_.Fault("eth3", "ioctl.siocgmiireg.plain", EOPNOTSUPP);
  a->phy_addr = 0;
  uint32_t v = 0;
  SeamRecorder rec;
  ASSERT_EQ(1, EthtoolPhyRd(a, MII_PHYSID2, &v));
  EXPECT_EQ(0xBE50u, v);
  EXPECT_EQ(1u, a->phy_addr);
  EXPECT_EQ(4, MiiIoctls(rec));
  // The write makes no such retry.
  EXPECT_EQ(0, EthtoolPhyWr(a, MII_ADVERTISE, 1));
}

TEST_F(Phy, FailuresLeaveTheValueAndTheAddress) {
  ADAPTER_INFO* a = host_.Nic("eth3");
  ASSERT_NE(nullptr, a);
  a->phy_addr = 7;
  uint32_t v = 0x99;
  host_.Fault("eth3", "ioctl.siocgmiiphy", EIO);
  EXPECT_EQ(0, EthtoolPhyRd(a, MII_BMSR, &v));
  EXPECT_EQ(0x99u, v);
  EXPECT_EQ(7u, a->phy_addr);
  host_.Fault("eth3", "ioctl.siocgmiiphy", 0);
  host_.Fault("eth3", "ioctl.siocgmiireg", EIO);
  EXPECT_EQ(0, EthtoolPhyRd(a, MII_BMSR, &v));
  EXPECT_EQ(0x99u, v);
  EXPECT_EQ(1u, a->phy_addr);  // the address was learnt before the failure
  host_.Fault("eth3", "ioctl.siocsmiireg", EIO);
  EXPECT_EQ(0, EthtoolPhyWr(a, MII_BMCR, 0));

  // A device that is down: nothing is asked.
  host_.Fault("", "socket", EMFILE);
  host_.Fault("eth3", "open.config", EACCES);
  SeamRecorder rec;
  EXPECT_EQ(0, EthtoolPhyRd(a, MII_BMSR, &v));
  EXPECT_EQ(0, EthtoolPhyWr(a, MII_BMSR, 0));
  EXPECT_EQ(0, MiiIoctls(rec));
}

TEST_F(Phy, FirstGenerationRoadOnTheCachedSocket) {
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  a->major_version_number = 3;  // a driver too old for ethtool access
  a->minor_version_number = 10;
  a->phy_addr = 0x1F;
  SeamRecorder rec;
  ASSERT_EQ(1, VtmapiPhyWr(a, 0x10, 0xFBEEF));
  uint32_t v = 0;
  ASSERT_EQ(1, VtmapiPhyRd(a, 0x10, &v));
  EXPECT_EQ(0xBEEFu, v);
  ASSERT_EQ(1, Wt3PhyRd(a, MII_PHYSID1, &v));
  EXPECT_EQ(0x0143u, v);
  EXPECT_EQ(1, rec.Count(vtdm::DriverEvent::kSocket));
  EXPECT_EQ(0, rec.Count(vtdm::DriverEvent::kClose));  // the socket stays with the record
  EXPECT_EQ(6, MiiIoctls(rec));
  EXPECT_EQ(0x1Fu, a->phy_addr);  // only the ethtool road keeps the address
  host_.Fault("eth0", "ioctl.siocsmiireg", EIO);
  EXPECT_EQ(0, Wt3PhyWr(a, 0x10, 1));
  a->flags |= VTMAPI_NO_MINIPORT;
  v = 0x77;
  EXPECT_EQ(0, Wt3PhyRd(a, 0x10, &v));
  EXPECT_EQ(0x77u, v);
}

TEST_F(Phy, AdapterNeitherRoadServesIsAFailure) {
  // A second-generation record whose driver offers no ethtool access.
  ADAPTER_INFO* a = host_.Nic("eth1");
  ASSERT_NE(nullptr, a);
  snprintf(a->driver_name, sizeof a->driver_name, "kzx2old");
  SeamRecorder rec;
  uint32_t v = 0x55;
  EXPECT_EQ(0, VtmapiPhyRd(a, MII_BMSR, &v));
  EXPECT_EQ(0, VtmapiPhyWr(a, MII_BMCR, 0));
  EXPECT_EQ(0x55u, v);
  EXPECT_TRUE(rec.Events().empty());
}
