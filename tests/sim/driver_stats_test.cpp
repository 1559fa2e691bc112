// Statistics, self tests and private flags through the seam: names and values
// come in matching counts, in the driver's order.
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <linux/ethtool.h>
#include <set>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// Its counts n_stats, testinfo_len and n_priv_flags tell the callers below how large their buffers
// must be.
ethtool_drvinfo DrvInfo(const std::string& ifname) {
  ethtool_drvinfo di{};
  di.cmd = ETHTOOL_GDRVINFO;
  EXPECT_EQ(0, EthtoolErr(ifname, &di, sizeof di));
  return di;
}

std::vector<std::string> Strings(const std::string& ifname, uint32_t set, uint32_t n) {
  // The header is 12 bytes, cmd, set and count, and each name has a fixed slot of 32 bytes.
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GSTRINGS, sizeof(ethtool_gstrings) + n * 32);
  memcpy(b.data() + 4, &set, 4);
  memcpy(b.data() + 8, &n, 4);
  std::vector<std::string> out;
  // A refused request gives an empty list, which the callers notice as a wrong count.
  if (EthtoolErr(ifname, b.data(), b.size()) != 0) return out;
  uint32_t len;
  memcpy(&len, b.data() + 8, 4);
  // The driver writes its own count back, so the loop keeps to the smaller of that and the room
  // asked for. strnlen is needed because a name that fills its 32 bytes has no terminator.
  for (uint32_t i = 0; i < len && i < n; ++i)
    out.emplace_back(reinterpret_cast<const char*>(b.data() + 12 + i * 32), strnlen(
        reinterpret_cast<const char*>(b.data() + 12 + i * 32), 32));
  return out;
}

std::vector<uint64_t> Stats(const std::string& ifname, uint32_t n) {
  // An 8-byte header, cmd and count, is followed by one 64-bit value per statistic, in the order
  // of the names.
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GSTATS, sizeof(ethtool_stats) + n * 8);
  memcpy(b.data() + 4, &n, 4);
  std::vector<uint64_t> out;
  if (EthtoolErr(ifname, b.data(), b.size()) != 0) return out;
  uint32_t len;
  memcpy(&len, b.data() + 4, 4);
  for (uint32_t i = 0; i < len; ++i) {
    uint64_t v;
    memcpy(&v, b.data() + 8 + i * 8, 8);
    out.push_back(v);
  }
  return out;
}

struct NameCase {
  SimFamily family;
  const char* ifname;
  const char* bus;
  std::vector<const char*> expected;  // names the statistics tables look for
};

TEST(DriverStats, NamesAndValuesMatchInCountPerFamily) {
  const NameCase cases[] = {
      {SimFamily::kWexa, "eth0", "0000:02:00.0",
       {"tx_ucast_packets", "rx_fcs_errors", "tx_mult_collisions", "tx_collide_15times",
        "nic_tx_threshold_hit"}},
      {SimFamily::kSecondGen, "eth1", "0000:03:00.0",
       {"rx_bytes", "tx_multi_collisions", "rx_xoff_frames", "rx_mac_errors"}},
      {SimFamily::kMorvik, "eth2", "0000:81:00.0",
       {"tx_bytes", "rx_pause_frames", "tx_excess_collisions"}},
      {SimFamily::kZr4, "eth3", "0000:41:00.0",
       {"rx_ucast_pkts", "rx_4095_byte_packets", "coalesced_bytes", "rx_alloc_errors"}},
  };
  // The four adapters are made before any is queried, so each request also has to find the right
  // one among the others.
  for (const NameCase& c : cases) AddSimAdapter(SimDesc(c.family, c.ifname, c.bus));
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.ifname);
    uint32_t n = DrvInfo(c.ifname).n_stats;
    std::vector<std::string> names = Strings(c.ifname, ETH_SS_STATS, n);
    std::vector<uint64_t> values = Stats(c.ifname, n);
    ASSERT_EQ(n, names.size());
    ASSERT_EQ(n, values.size());
    // A set drops repeats, so an equal size proves that the names are unique.
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(names.size(), unique.size()) << "a name occurs twice";
    for (const char* want : c.expected) EXPECT_EQ(1u, unique.count(want)) << want;
  }
}

TEST(DriverStats, ValuesFollowTheStateInNameOrder) {
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0"));
  uint32_t n = DrvInfo("eth2").n_stats;
  std::vector<uint64_t> v(n);
  // The upper half of each value is its position: v[0] is 7 and v[1] is 0x100000007. Swapped
  // entries and values cut to 32 bits would both show.
  for (uint32_t i = 0; i < n; ++i) v[i] = 0x100000000ull * i + 7;
  std::string list;
  for (uint64_t x : v) list += (list.empty() ? "" : ",") + std::to_string(x);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), "eth2", "stats", list, &err)) << err;
  EXPECT_EQ(v, Stats("eth2", n));
}

TEST(DriverStats, ShortBufferIsRefusedNotOverrun) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  uint32_t n = DrvInfo("eth0").n_stats;
  // Room for one name fewer than the driver has; below, the values buffer is a single byte short.
  // Both must fail rather than be filled as far as they go.
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GSTRINGS, sizeof(ethtool_gstrings) + (n - 1) * 32);
  uint32_t set = ETH_SS_STATS;
  memcpy(b.data() + 4, &set, 4);
  EXPECT_EQ(EFAULT, EthtoolErr("eth0", b.data(), b.size()));
  b = EthtoolBuf(ETHTOOL_GSTATS, sizeof(ethtool_stats) + n * 8 - 1);
  EXPECT_EQ(EFAULT, EthtoolErr("eth0", b.data(), b.size()));
}

TEST(DriverStats, StringSetInfoCountsTheSetsTheDriverHas) {
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0"));
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  struct Case {
    const char* ifname;
    uint64_t mask;
  };
  // Bit 0 stands for the self tests, bit 1 for statistics and bit 2 for private flags. The Wexa
  // driver has no private flags, so its answer is 0x3.
  for (const Case& c : {Case{"eth3", 0x7}, Case{"eth0", 0x3}}) {
    std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GSSET_INFO, sizeof(ethtool_sset_info) + 3 * 4);
    uint64_t ask = (1u << ETH_SS_TEST) | (1u << ETH_SS_STATS) | (1u << ETH_SS_PRIV_FLAGS);
    memcpy(b.data() + 8, &ask, 8);
    ASSERT_EQ(0, EthtoolErr(c.ifname, b.data(), b.size()));
    uint64_t got;
    // The mask is rewritten by the driver: bits of sets it lacks are cleared from the question.
    memcpy(&got, b.data() + 8, 8);
    EXPECT_EQ(c.mask, got) << c.ifname;
    ethtool_drvinfo di = DrvInfo(c.ifname);
    uint32_t counts[3] = {};
    // The counts are packed in the order of the bits left in the mask, after the 16-byte header.
    // Without bit 2 the third slot means nothing, so it is compared only when that bit is set.
    memcpy(counts, b.data() + 16, sizeof counts);
    EXPECT_EQ(di.testinfo_len, counts[0]);
    EXPECT_EQ(di.n_stats, counts[1]);
    if (c.mask & 4) {
      EXPECT_EQ(di.n_priv_flags, counts[2]);
    }
  }
}

TEST(DriverStats, PrivateFlagsOfTheZr4Driver) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0");
  d.speedsMbps = {10000, 25000};
  AddSimAdapter(d);
  std::vector<std::string> names = Strings("eth3", ETH_SS_PRIV_FLAGS, 4);
  ASSERT_EQ(4u, names.size());
  EXPECT_EQ("BriskAN capable", names[0]);
  EXPECT_EQ("25g support", names[1]);
  EXPECT_EQ("ESL capable", names[2]);
  EXPECT_EQ("ESL active", names[3]);
  ethtool_value v{ETHTOOL_GPFLAGS, 0};
  ASSERT_EQ(0, EthtoolErr("eth3", &v, sizeof v));
  // Bit i belongs to names[i], so 0x7 means that the first three are on and "ESL active" is off.
  EXPECT_EQ(0x7u, v.data);
  v = {ETHTOOL_SPFLAGS, 0xF};
  ASSERT_EQ(0, EthtoolErr("eth3", &v, sizeof v));
  // 0x10 is the bit after the fourth flag. The read that follows still gives 0xF, so the refused
  // request changed nothing.
  v = {ETHTOOL_SPFLAGS, 0x10};
  EXPECT_EQ(EINVAL, EthtoolErr("eth3", &v, sizeof v));
  v = {ETHTOOL_GPFLAGS, 0};
  ASSERT_EQ(0, EthtoolErr("eth3", &v, sizeof v));
  EXPECT_EQ(0xFu, v.data);
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  // v still holds the get command, which a driver without private flags refuses.
  EXPECT_EQ(EOPNOTSUPP, EthtoolErr("eth0", &v, sizeof v));
}

std::vector<uint64_t> RunTest(const std::string& ifname, uint32_t n, bool offline,
                              uint32_t* flags) {
  // The header is 16 bytes with the flags word at offset 4, and one 64-bit result per test
  // follows.
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_TEST, sizeof(ethtool_test) + n * 8);
  uint32_t f = offline ? ETH_TEST_FL_OFFLINE : 0;
  memcpy(b.data() + 4, &f, 4);
  std::vector<uint64_t> out;
  if (EthtoolErr(ifname, b.data(), b.size()) != 0) return out;
  // The flags word goes both ways: it asks for offline tests and returns with the failed bit set
  // or clear. After a refusal the caller's flags stay as they were.
  memcpy(flags, b.data() + 4, 4);
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t v;
    memcpy(&v, b.data() + 16 + i * 8, 8);
    out.push_back(v);
  }
  return out;
}

TEST(DriverStats, SelfTestResultsRunOfflineTestsOnlyWhenAsked) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  std::string err;
  // The 3 is stored for the test at index 4, which is an offline one.
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), "eth0", "test_results", "0,0,0,0,3,0", &err));
  uint32_t n = DrvInfo("eth0").testinfo_len;
  ASSERT_EQ(6u, n);
  std::vector<std::string> names = Strings("eth0", ETH_SS_TEST, n);
  ASSERT_EQ(n, names.size());
  EXPECT_NE(std::string::npos, names[4].find("offline"));
  uint32_t flags = 0;
  EXPECT_EQ(std::vector<uint64_t>({0, 0, 0, 0, 3, 0}), RunTest("eth0", n, true, &flags));
  EXPECT_TRUE(flags & ETH_TEST_FL_FAILED);
  // The online run skips that test, so its result reads 0 and the failed bit stays clear although
  // a failure is stored.
  EXPECT_EQ(std::vector<uint64_t>(6, 0), RunTest("eth0", n, false, &flags));
  EXPECT_FALSE(flags & ETH_TEST_FL_FAILED);
  // The wx3 interrupt test runs online, as the driver runs it.
  EXPECT_EQ("interrupt test (online)", names[5]);
  // With 7 stored for the interrupt test as well, an online run reports the 7 but still not the 3,
  // and now the failed bit is set.
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), "eth0", "test_results", "0,0,0,0,3,7", &err));
  EXPECT_EQ(std::vector<uint64_t>({0, 0, 0, 0, 0, 7}), RunTest("eth0", n, false, &flags));
  EXPECT_TRUE(flags & ETH_TEST_FL_FAILED);
}

}  // namespace
}  // namespace vtdm_test
