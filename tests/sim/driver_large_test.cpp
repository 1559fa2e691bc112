// A large host: 32 adapters of four functions each, created and read back
// through the seam within a bound that keeps discovery fast.
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// Creates every function first and then reads each one back by name over a single socket handle.
// The ASSERT checks end the test at the first function that fails, and the name streamed with the
// driver info check tells which one.
TEST(DriverLarge, OneHundredTwentyEightFunctionsReadBack) {
  ScopedFreshRoot fresh;
  const SimFamily families[] = {SimFamily::kWexa, SimFamily::kSecondGen, SimFamily::kMorvik,
                                SimFamily::kZr4};
  std::vector<std::string> names;
  for (int a = 0; a < 32; ++a) {
    for (int f = 0; f < 4; ++f) {
      char ifname[32], bus[32];
      // The last pass, a = 31 and f = 3, gives ens31p3 at 0000:2f:00.3, since 0x10 + 31 is 0x2f.
      // The family changes with the adapter, so all four functions of one adapter share it.
      snprintf(ifname, sizeof ifname, "ens%dp%d", a, f);
      snprintf(bus, sizeof bus, "0000:%02x:00.%d", 0x10 + a, f);
      vtdm::SimAdapterDesc d = SimDesc(families[a % 4], ifname, bus);
      d.portNumber = static_cast<uint32_t>(f);
      AddSimAdapter(d);
      names.push_back(ifname);
    }
  }
  vtdm::Driver& drv = vtdm::GetDriver();
  int s = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  std::vector<uint8_t> b;
  for (const std::string& n : names) {
    ethtool_drvinfo di{};
    di.cmd = ETHTOOL_GDRVINFO;
    ASSERT_EQ(0, drv.Ethtool(s, n.c_str(), &di, sizeof di)) << n;
    // The driver info has to come first, because its n_stats sizes both buffers: 32 bytes for a
    // name and 8 for a value.
    b = EthtoolBuf(ETHTOOL_GSTRINGS, sizeof(ethtool_gstrings) + di.n_stats * 32);
    uint32_t set = ETH_SS_STATS;
    // The string set number sits at offset 4, right behind the command word.
    memcpy(b.data() + 4, &set, 4);
    ASSERT_EQ(0, drv.Ethtool(s, n.c_str(), b.data(), b.size()));
    b = EthtoolBuf(ETHTOOL_GSTATS, sizeof(ethtool_stats) + di.n_stats * 8);
    ASSERT_EQ(0, drv.Ethtool(s, n.c_str(), b.data(), b.size()));
    ethtool_cmd ec{};
    ec.cmd = ETHTOOL_GSET;
    ASSERT_EQ(0, drv.Ethtool(s, n.c_str(), &ec, sizeof ec));
    ifreq ifr{};
    snprintf(ifr.ifr_name, IFNAMSIZ, "%s", n.c_str());
    ASSERT_EQ(0, drv.Ioctl(s, SIOCGIFFLAGS, &ifr));
    ASSERT_EQ(0, drv.Ioctl(s, SIOCGIFHWADDR, &ifr));
    ASSERT_EQ(0, drv.Ioctl(s, SIOCGIFMTU, &ifr));
  }
  drv.Close(s);
  // Indexes follow the order of creation: the loopback is 1, ens0p0 is 2 and the 128th function is
  // 129.
  EXPECT_EQ(129u, drv.IfNameToIndex("ens31p3")) << "the last of 128 after the loopback";
}

}  // namespace
}  // namespace vtdm_test
