// Statistic and private-flag names of one adapter's driver: the family's,
// or another driver version's list kept in the adapter's state.
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <algorithm>
#include <linux/ethtool.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

ethtool_drvinfo DrvInfo(const std::string& ifname) {
  ethtool_drvinfo di{};
  di.cmd = ETHTOOL_GDRVINFO;
  EXPECT_EQ(0, EthtoolErr(ifname, &di, sizeof di));
  return di;
}

// The names of a string set, or the errno.
int Strings(const std::string& ifname, uint32_t set, uint32_t room, std::vector<std::string>* out) {
  // The caller chooses room and must make it at least the size of the set, since the loop below
  // reads as many names as the reply counts.
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GSTRINGS, sizeof(ethtool_gstrings) + room * ETH_GSTRING_LEN);
  memcpy(b.data() + 4, &set, 4);
  if (int e = EthtoolErr(ifname, b.data(), b.size())) return e;
  uint32_t n;
  memcpy(&n, b.data() + 8, 4);
  out->clear();
  for (uint32_t i = 0; i < n; ++i) {
    const char* s = reinterpret_cast<const char*>(b.data() + sizeof(ethtool_gstrings) + i * ETH_GSTRING_LEN);
    // A name may fill all 32 bytes with no terminator, so its length is bounded here.
    out->push_back(std::string(s, strnlen(s, ETH_GSTRING_LEN)));
  }
  return 0;
}

// The counts GSSET_INFO answers for the statistics and the private flags (-1: not served).
std::pair<int, int> SsetCounts(const std::string& ifname) {
  // Room for the two 32-bit counts asked for. The set mask is at offset 8, and the driver clears
  // the bits of sets it does not serve.
  std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GSSET_INFO, sizeof(ethtool_sset_info) + 8);
  uint64_t mask = (1ull << ETH_SS_STATS) | (1ull << ETH_SS_PRIV_FLAGS);
  memcpy(b.data() + 8, &mask, 8);
  EXPECT_EQ(0, EthtoolErr(ifname, b.data(), b.size()));
  memcpy(&mask, b.data() + 8, 8);
  uint32_t data[2] = {};
  memcpy(data, b.data() + sizeof(ethtool_sset_info), 8);
  int i = 0;
  // Counts are packed in the order of the mask bits with no gap for a missing set. Without
  // statistics the flag count would be data[0], which is why the index moves on only when a count
  // is taken.
  int stats = (mask & (1ull << ETH_SS_STATS)) ? static_cast<int>(data[i++]) : -1;
  int flags = (mask & (1ull << ETH_SS_PRIV_FLAGS)) ? static_cast<int>(data[i]) : -1;
  return {stats, flags};
}

TEST(DriverNames, AnAdaptersOwnListReplacesTheFamilysEverywhere) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kZr4, "z0", "0000:61:00.0"));
  std::string root = vtdm::SysRoot(), err;
  // Kept from before any list is replaced, as the measure for the last two checks.
  ethtool_drvinfo family = DrvInfo("z0");
  ASSERT_EQ(4u, family.n_priv_flags);

  struct Case {
    const char* stats;   // nullptr: the family's
    const char* flags;
    std::vector<std::string> wantStats;
    std::vector<std::string> wantFlags;
  } cases[] = {
      // An older driver without "ESL active" and a short statistics list with a
      // duplicated name and names in capitals.
      {"rx_bytes,tx_bytes,rx_bytes,RX_ERRORS", "BriskAN capable,25g support,ESL capable",
       {"rx_bytes", "tx_bytes", "rx_bytes", "RX_ERRORS"}, {"BriskAN capable", "25g support", "ESL capable"}},
      // A driver without private flags at all.
      {"rx_bytes", "", {"rx_bytes"}, {}},
  };
  // The adapter's state carries over from one case to the next, so each case sets both keys. The
  // counts from the driver info, the set info and the replies themselves must then all agree with
  // the list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stats);
    ASSERT_TRUE(vtdm::SetSimState(root, "z0", "stat_names", c.stats, &err)) << err;
    ASSERT_TRUE(vtdm::SetSimState(root, "z0", "priv_flag_names", c.flags, &err)) << err;
    ethtool_drvinfo di = DrvInfo("z0");
    EXPECT_EQ(c.wantStats.size(), di.n_stats);
    EXPECT_EQ(c.wantFlags.size(), di.n_priv_flags);
    std::pair<int, int> counts = SsetCounts("z0");
    EXPECT_EQ(static_cast<int>(c.wantStats.size()), counts.first);
    // An empty flag list makes the whole set unserved, which is -1 here and not a count of 0.
    EXPECT_EQ(c.wantFlags.empty() ? -1 : static_cast<int>(c.wantFlags.size()), counts.second);
    std::vector<std::string> names;
    ASSERT_EQ(0, Strings("z0", ETH_SS_STATS, di.n_stats, &names));
    EXPECT_EQ(c.wantStats, names);
    if (c.wantFlags.empty()) {
      // The driver reports zero flags in this case, so a fixed room of 8 is passed to keep space
      // in the buffer for names.
      EXPECT_EQ(EOPNOTSUPP, Strings("z0", ETH_SS_PRIV_FLAGS, 8, &names));
    } else {
      ASSERT_EQ(0, Strings("z0", ETH_SS_PRIV_FLAGS, di.n_priv_flags, &names));
      EXPECT_EQ(c.wantFlags, names);
    }
    std::vector<uint8_t> stats = EthtoolBuf(ETHTOOL_GSTATS, sizeof(ethtool_stats) + 8 * di.n_stats);
    ASSERT_EQ(0, EthtoolErr("z0", stats.data(), stats.size()));
    uint32_t n;
    memcpy(&n, stats.data() + 4, 4);
    EXPECT_EQ(di.n_stats, n);
    // The flag word is as wide as the list.
    ethtool_value v{};
    v.cmd = ETHTOOL_SPFLAGS;
    // The first bit past the list: with three flags this is 8, which is refused with EINVAL, while
    // 7 sets all three and is accepted. With no flags the request itself is not supported.
    v.data = 1u << c.wantFlags.size();
    EXPECT_EQ(c.wantFlags.empty() ? EOPNOTSUPP : EINVAL, EthtoolErr("z0", &v, sizeof v));
    if (!c.wantFlags.empty()) {
      v.data = (1u << c.wantFlags.size()) - 1;
      EXPECT_EQ(0, EthtoolErr("z0", &v, sizeof v));
    }
  }
  // Without the keys the family's lists are back.
  ASSERT_TRUE(vtdm::SetSimState(root, "z0", "stat_names", "x", &err));
  std::string state = ReadText(vtdm::SimAdapterDir(root, "z0") + "/state");
  // Both lines have a known text: stat_names was just set to x, and the last case left
  // priv_flag_names empty. The lines are cut out whole because an empty value stands for a driver
  // with no flags, which is not the same as a missing key.
  for (const char* key : {"stat_names=x\n", "priv_flag_names=\n"}) {
    size_t at = state.find(key);
    ASSERT_NE(std::string::npos, at) << key;
    state.erase(at, strlen(key));
  }
  WriteText(vtdm::SimAdapterDir(root, "z0") + "/state", state);
  // Asked again after the state file was rewritten, so the reply has to reflect the edited file.
  ethtool_drvinfo back = DrvInfo("z0");
  EXPECT_EQ(family.n_stats, back.n_stats);
  EXPECT_EQ(family.n_priv_flags, back.n_priv_flags);
}

// Each name must appear exactly once, so a list that repeats one fails just as a list that lacks
// it does.
TEST(DriverNames, Wx3ReportsBothFcsAndCrcErrors) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kWexa, "w0", "0000:62:00.0"));
  std::vector<std::string> names;
  ASSERT_EQ(0, Strings("w0", ETH_SS_STATS, DrvInfo("w0").n_stats, &names));
  for (const char* n : {"rx_fcs_errors", "rx_crc_errors"})
    EXPECT_EQ(1, std::count(names.begin(), names.end(), n)) << n;
}

}  // namespace
}  // namespace vtdm_test
