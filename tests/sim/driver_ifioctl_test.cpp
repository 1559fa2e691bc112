// Interface and MII ioctls through the seam.
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <arpa/inet.h>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// The rest of the request is zeroed, and a name longer than 15 characters is cut so that its
// terminator fits.
ifreq Req(const char* name) {
  ifreq r{};
  snprintf(r.ifr_name, IFNAMSIZ, "%s", name);
  return r;
}

// The address is copied instead of cast, which avoids reading a sockaddr through another type. The
// result is turned into a string before the local buffer goes away.
std::string Addr(const sockaddr& s) {
  sockaddr_in sin;
  memcpy(&sin, &s, sizeof sin);
  char b[INET_ADDRSTRLEN];
  return inet_ntop(AF_INET, &sin.sin_addr, b, sizeof b);
}

void SetAddr(sockaddr* s, const char* text) {
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  inet_pton(AF_INET, text, &sin.sin_addr);
  memcpy(s, &sin, sizeof sin);
}

// Gives each test two adapters: eth1 with a full IPv4 setup and a known MAC, and eth3 without an
// address, which serves the refusal cases.
class DriverIfIoctl : public ::testing::Test {
 protected:
  // As a member it is constructed before SetUp runs, so the adapters are added under the fresh
  // root, and it is destroyed only after the test body.
  ScopedFreshRoot fresh_;
  void SetUp() override {
    vtdm::SimAdapterDesc d = SimDesc(SimFamily::kSecondGen, "eth1", "0000:03:00.0");
    d.ipv4Addr = "192.168.10.5";
    d.ipv4Netmask = "255.255.255.0";
    d.ipv4Broadcast = "192.168.10.255";
    d.currentMac = "00:1e:6b:00:00:01";
    AddSimAdapter(d);
    AddSimAdapter(SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0"));
  }
};

TEST_F(DriverIfIoctl, FlagsFollowUpAndCarrier) {
  ifreq r = Req("eth1");
  ASSERT_EQ(0, IoctlErr(SIOCGIFFLAGS, &r));
  EXPECT_EQ(IFF_UP | IFF_RUNNING, r.ifr_flags & (IFF_UP | IFF_RUNNING));
  r.ifr_flags = static_cast<short>(r.ifr_flags & ~IFF_UP);
  ASSERT_EQ(0, IoctlErr(SIOCSIFFLAGS, &r));
  r = Req("eth1");
  ASSERT_EQ(0, IoctlErr(SIOCGIFFLAGS, &r));
  // Taking the interface down also clears IFF_RUNNING, though only IFF_UP was removed from the
  // request.
  EXPECT_EQ(0, r.ifr_flags & (IFF_UP | IFF_RUNNING));
  // IFF_LOOPBACK is asked for along with IFF_UP; the set succeeds, but the flag must not show up
  // when the flags are read back.
  r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP | IFF_LOOPBACK);
  ASSERT_EQ(0, IoctlErr(SIOCSIFFLAGS, &r));
  ASSERT_EQ(0, IoctlErr(SIOCGIFFLAGS, &r));
  EXPECT_EQ(IFF_UP | IFF_RUNNING, r.ifr_flags & (IFF_UP | IFF_RUNNING | IFF_LOOPBACK));
}

TEST_F(DriverIfIoctl, AddressesAndTheConfigurationTable) {
  ifreq r = Req("eth1");
  ASSERT_EQ(0, IoctlErr(SIOCGIFADDR, &r));
  EXPECT_EQ("192.168.10.5", Addr(r.ifr_addr));
  ASSERT_EQ(0, IoctlErr(SIOCGIFNETMASK, &r));
  EXPECT_EQ("255.255.255.0", Addr(r.ifr_netmask));
  ASSERT_EQ(0, IoctlErr(SIOCGIFBRDADDR, &r));
  EXPECT_EQ("192.168.10.255", Addr(r.ifr_broadaddr));
  ifreq z = Req("eth3");
  EXPECT_EQ(EADDRNOTAVAIL, IoctlErr(SIOCGIFADDR, &z));
  // The same broken mask is tried twice. Without an address the answer is EADDRNOTAVAIL, so that
  // check comes before the mask is judged; once eth3 has an address, the gap in the mask's bits
  // gives EINVAL.
  SetAddr(&z.ifr_netmask, "255.0.255.0");
  EXPECT_EQ(EADDRNOTAVAIL, IoctlErr(SIOCSIFNETMASK, &z));
  SetAddr(&z.ifr_addr, "10.1.2.3");
  ASSERT_EQ(0, IoctlErr(SIOCSIFADDR, &z));
  ASSERT_EQ(0, IoctlErr(SIOCGIFNETMASK, &z));
  EXPECT_EQ("255.0.0.0", Addr(z.ifr_netmask)) << "classful mask for a new address";
  SetAddr(&z.ifr_netmask, "255.0.255.0");
  EXPECT_EQ(EINVAL, IoctlErr(SIOCSIFNETMASK, &z));

  ifconf ifc{};
  // With a null buffer the request only reports the length needed. The three entries are lo, eth1
  // and eth3, which received its address just above.
  ASSERT_EQ(0, IoctlErr(SIOCGIFCONF, &ifc));
  ASSERT_EQ(3 * sizeof(ifreq), static_cast<size_t>(ifc.ifc_len));
  std::vector<ifreq> table(3);
  ifc.ifc_buf = reinterpret_cast<char*>(table.data());
  // The table has room for three entries, but the length admits two, so eth3 is left out.
  ifc.ifc_len = 2 * sizeof(ifreq);
  ASSERT_EQ(0, IoctlErr(SIOCGIFCONF, &ifc));
  EXPECT_EQ(2 * sizeof(ifreq), static_cast<size_t>(ifc.ifc_len)) << "only whole entries that fit";
  EXPECT_STREQ("lo", table[0].ifr_name);
  EXPECT_STREQ("eth1", table[1].ifr_name);
  EXPECT_EQ("192.168.10.5", Addr(table[1].ifr_addr));
}

TEST_F(DriverIfIoctl, MtuAndHardwareAddress) {
  ifreq r = Req("eth1");
  ASSERT_EQ(0, IoctlErr(SIOCGIFMTU, &r));
  EXPECT_EQ(1500, r.ifr_mtu);
  // 9001 is one more than the 9000 accepted below, and 67 is one less than the smallest IPv4 MTU
  // of 68.
  for (int mtu : {67, 9001}) {
    r.ifr_mtu = mtu;
    EXPECT_EQ(EINVAL, IoctlErr(SIOCSIFMTU, &r)) << mtu;
  }
  r.ifr_mtu = 9000;
  ASSERT_EQ(0, IoctlErr(SIOCSIFMTU, &r));
  // A new request drops the 9000 still held in r, so the value checked comes from the driver.
  r = Req("eth1");
  ASSERT_EQ(0, IoctlErr(SIOCGIFMTU, &r));
  EXPECT_EQ(9000, r.ifr_mtu);
  ASSERT_EQ(0, IoctlErr(SIOCGIFHWADDR, &r));
  EXPECT_EQ(ARPHRD_ETHER, r.ifr_hwaddr.sa_family);
  const uint8_t mac[6] = {0x00, 0x1e, 0x6b, 0x00, 0x00, 0x01};
  EXPECT_EQ(0, memcmp(mac, r.ifr_hwaddr.sa_data, 6));
  r.ifr_hwaddr.sa_data[0] = 1;  // multicast
  EXPECT_EQ(EADDRNOTAVAIL, IoctlErr(SIOCSIFHWADDR, &r));
  // The lowest bit of the first byte marks a multicast address. With 2 that bit is clear, so the
  // address is accepted where 1 was refused.
  r.ifr_hwaddr.sa_data[0] = 2;
  ASSERT_EQ(0, IoctlErr(SIOCSIFHWADDR, &r));
  ifreq g = Req("eth1");
  ASSERT_EQ(0, IoctlErr(SIOCGIFHWADDR, &g));
  EXPECT_EQ(2, g.ifr_hwaddr.sa_data[0]);
  ifreq i = Req("eth1");
  ASSERT_EQ(0, IoctlErr(SIOCGIFINDEX, &i));
  EXPECT_EQ(static_cast<int>(vtdm::GetDriver().IfNameToIndex("eth1")), i.ifr_ifindex);
  EXPECT_EQ(1u, vtdm::GetDriver().IfNameToIndex("lo"));
  // Index 0 means that there is no such interface.
  EXPECT_EQ(0u, vtdm::GetDriver().IfNameToIndex("eth7"));
}

// The MII data shares the request's union with the other ioctl arguments, so it is copied out
// here, and callers copy it back before the next request.
mii_ioctl_data Mii(ifreq& r) {
  mii_ioctl_data m;
  memcpy(&m, &r.ifr_ifru, sizeof m);
  return m;
}

TEST_F(DriverIfIoctl, MiiRegistersOfThePhy) {
  ifreq r = Req("eth1");
  ASSERT_EQ(0, IoctlErr(SIOCGMIIPHY, &r));
  mii_ioctl_data m = Mii(r);
  EXPECT_EQ(1, m.phy_id);
  // The two identifier registers must hold real values: zero or all ones is what a bus without a
  // PHY tends to give.
  for (uint16_t reg : {MII_PHYSID1, MII_PHYSID2}) {
    m.reg_num = reg;
    memcpy(&r.ifr_ifru, &m, sizeof m);
    ASSERT_EQ(0, IoctlErr(SIOCGMIIREG, &r));
    EXPECT_NE(0, Mii(r).val_out);
    EXPECT_NE(0xFFFF, Mii(r).val_out);
  }
  // m still carries the phy_id found by SIOCGMIIPHY, so this write goes to the PHY at address 1.
  m.reg_num = MII_BMCR;
  m.val_in = BMCR_RESET | BMCR_LOOPBACK | BMCR_FULLDPLX;
  memcpy(&r.ifr_ifru, &m, sizeof m);
  ASSERT_EQ(0, IoctlErr(SIOCSMIIREG, &r));
  ASSERT_EQ(0, IoctlErr(SIOCGMIIREG, &r));
  EXPECT_EQ(BMCR_LOOPBACK | BMCR_FULLDPLX, Mii(r).val_out) << "reset clears itself";
  // An address without a PHY is no error for the ioctl: the read succeeds and only its value, all
  // ones, tells.
  m.phy_id = 7;
  memcpy(&r.ifr_ifru, &m, sizeof m);
  ASSERT_EQ(0, IoctlErr(SIOCGMIIREG, &r));
  EXPECT_EQ(0xFFFF, Mii(r).val_out) << "no PHY at that address";
  ifreq z = Req("eth3");
  EXPECT_EQ(EOPNOTSUPP, IoctlErr(SIOCGMIIPHY, &z)) << "the Zr4 driver has no MII ioctls";
}

TEST_F(DriverIfIoctl, LoopbackInterfaceAsTheKernelShowsIt) {
  ifreq r = Req("lo");
  ASSERT_EQ(0, IoctlErr(SIOCGIFFLAGS, &r));
  EXPECT_TRUE(r.ifr_flags & IFF_LOOPBACK);
  ASSERT_EQ(0, IoctlErr(SIOCGIFADDR, &r));
  EXPECT_EQ("127.0.0.1", Addr(r.ifr_addr));
  EXPECT_EQ(EPERM, IoctlErr(SIOCSIFMTU, &r));
  // ENOTTY is the usual answer to an ioctl number that nothing handles.
  EXPECT_EQ(ENOTTY, IoctlErr(0x89AB, &r));
}

}  // namespace
}  // namespace vtdm_test
