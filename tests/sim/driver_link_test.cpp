// Link settings through the seam: the legacy and current forms, the word-count
// handshake, and one adapter shared by two processes.
#include "SimPort.h"
#include "SimTestUtil.h"
#include "TestRoot.h"
#include "SysRoot.h"

#include <linux/ethtool.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// Large enough for any word count an int8_t can announce: a 48-byte header and three bitmaps of
// 127 words make 48 + 3 * 127 * 4 = 1572.
constexpr size_t kLinkBuf = 1572;  // the request buffer the library uses

// Reads the link settings with the handshake; the bitmaps follow the header.
int GetLinkSettings(const std::string& ifname, std::vector<uint8_t>* buf, int8_t* nwords) {
  *buf = EthtoolBuf(ETHTOOL_GLINKSETTINGS, kLinkBuf);
  // The first request carries a word count of zero. The driver answers it with the count it wants,
  // negated, and no settings yet.
  if (int e = EthtoolErr(ifname, buf->data(), buf->size())) return e;
  ethtool_link_settings ls;
  memcpy(&ls, buf->data(), sizeof ls);
  // A count that is not negative means the handshake did not take place. The -1 cannot be mistaken
  // for an errno, which is positive.
  if (ls.link_mode_masks_nwords >= 0 || ls.cmd != ETHTOOL_GLINKSETTINGS) return -1;
  // An answer of -4 is sent back as 4, and only this second request returns the settings and
  // bitmaps. The header is copied out and in because the buffer is plain bytes.
  ls.link_mode_masks_nwords = static_cast<int8_t>(-ls.link_mode_masks_nwords);
  memcpy(buf->data(), &ls, sizeof ls);
  if (int e = EthtoolErr(ifname, buf->data(), buf->size())) return e;
  memcpy(&ls, buf->data(), sizeof ls);
  *nwords = ls.link_mode_masks_nwords;
  return 0;
}

// Three bitmaps of nwords 32-bit words follow the header: 0 supported, 1 advertised, 2 advertised
// by the partner. With nwords 4, bit 33 of map 2 is bit 1 of word 2 * 4 + 1 = 9. The bit must be
// below nwords * 32, or the word read belongs to the next map.
bool TestBit(const std::vector<uint8_t>& buf, int map, int nwords, int bit) {
  uint32_t w;
  memcpy(&w, buf.data() + sizeof(ethtool_link_settings) + (map * nwords + bit / 32) * 4, 4);
  return (w >> (bit % 32)) & 1;
}

// Takes a copy because ethtool_cmd_speed wants a pointer, which the temporary returned by GetSet
// cannot give directly.
uint32_t Speed(ethtool_cmd ec) { return ethtool_cmd_speed(&ec); }

// A failed request marks the test as failed but does not stop it, so the caller still gets a
// structure to compare.
ethtool_cmd GetSet(const std::string& ifname) {
  ethtool_cmd ec{};
  ec.cmd = ETHTOOL_GSET;
  EXPECT_EQ(0, EthtoolErr(ifname, &ec, sizeof ec));
  return ec;
}

TEST(DriverLink, HandshakeAnnouncesWordsAndBitmapsFollow) {
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0"));
  std::vector<uint8_t> buf;
  int8_t nwords = 0;
  ASSERT_EQ(0, GetLinkSettings("eth3", &buf, &nwords));
  // Bits 33 and 43 checked below lie in the second word, so one word per map would not do.
  ASSERT_GT(nwords, 1);
  ethtool_link_settings ls;
  memcpy(&ls, buf.data(), sizeof ls);
  EXPECT_EQ(25000u, ls.speed);
  EXPECT_EQ(DUPLEX_FULL, ls.duplex);
  EXPECT_EQ(PORT_FIBRE, ls.port);
  EXPECT_EQ(AUTONEG_ENABLE, ls.autoneg);
  EXPECT_TRUE(TestBit(buf, 0, nwords, 6)) << "autonegotiation supported";
  EXPECT_TRUE(TestBit(buf, 0, nwords, 33)) << "25000baseSR above word 0";
  EXPECT_TRUE(TestBit(buf, 0, nwords, 43)) << "10000baseSR";
  EXPECT_TRUE(TestBit(buf, 2, nwords, 33)) << "the partner advertises 25G";
}

TEST(DriverLink, WrongWordCountIsRefusedOnWrite) {
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0"));
  std::vector<uint8_t> buf;
  int8_t nwords = 0;
  ASSERT_EQ(0, GetLinkSettings("eth3", &buf, &nwords));
  ethtool_link_settings ls;
  memcpy(&ls, buf.data(), sizeof ls);
  // The reply just read is sent back as a write with only the command and the count changed, so
  // the count is what the EINVAL answers.
  ls.cmd = ETHTOOL_SLINKSETTINGS;
  ls.link_mode_masks_nwords = static_cast<int8_t>(nwords + 1);
  memcpy(buf.data(), &ls, sizeof ls);
  EXPECT_EQ(EINVAL, EthtoolErr("eth3", buf.data(), buf.size()));
}

TEST(DriverLink, LegacyFormCarriesSpeedAboveSixteenBits) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.0");
  // The link runs at the highest speed listed. 100000 does not fit in 16 bits and is split into
  // speed_hi 1 and a low half of 34464, as 65536 + 34464 = 100000.
  d.speedsMbps = {25000, 50000, 100000};
  AddSimAdapter(d);
  ethtool_cmd ec = GetSet("eth3");
  EXPECT_EQ(100000u, ethtool_cmd_speed(&ec));
  EXPECT_EQ(1u, ec.speed_hi);
  EXPECT_NE(0u, ec.supported & (1u << 6));
}

TEST(DriverLink, ForcedSpeedFromOneProcessIsSeenByAnother) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  // Checking the starting speed first shows that the 100 read later comes from the child's write.
  ASSERT_EQ(1000u, Speed(GetSet("eth0")));
  ASSERT_EQ(0, ForceSpeedFromChild("eth0", 100, DUPLEX_HALF));
  ethtool_cmd ec = GetSet("eth0");
  EXPECT_EQ(100u, ethtool_cmd_speed(&ec));
  EXPECT_EQ(DUPLEX_HALF, ec.duplex);
  EXPECT_EQ(AUTONEG_DISABLE, ec.autoneg);
}

TEST(DriverLink, LinkSettingsWriteFromAChildReachesTheParent) {
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth2", "0000:81:00.0"));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child reports only through its exit status, where zero means both steps worked. It leaves
  // by _exit so that the parent's exit handlers and buffered output do not run a second time.
  if (pid == 0) {
    std::vector<uint8_t> buf;
    int8_t nwords = 0;
    int rc = GetLinkSettings("eth2", &buf, &nwords);
    ethtool_link_settings ls;
    // GetLinkSettings sizes the buffer before its first request, so this copy stays in bounds even
    // when rc is not zero. The write below is then skipped.
    memcpy(&ls, buf.data(), sizeof ls);
    ls.cmd = ETHTOOL_SLINKSETTINGS;
    ls.autoneg = AUTONEG_DISABLE;
    ls.speed = 1000;
    ls.duplex = DUPLEX_FULL;
    memcpy(buf.data(), &ls, sizeof ls);
    if (rc == 0) rc = EthtoolErr("eth2", buf.data(), buf.size());
    _exit(rc);
  }
  int status = 0;
  // Waiting for the child to end makes sure its write is finished before the parent reads.
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status));
  ethtool_cmd ec = GetSet("eth2");
  EXPECT_EQ(1000u, ethtool_cmd_speed(&ec));
  EXPECT_EQ(AUTONEG_DISABLE, ec.autoneg);
}

TEST(DriverLink, SettingsThePortCannotTakeAreRefused) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  struct Case {
    uint8_t autoneg;
    uint32_t speed;
    uint8_t duplex;
    uint32_t advertising;
    int err;
  };
  const Case cases[] = {
      {AUTONEG_DISABLE, 10000, DUPLEX_FULL, 0, EINVAL},  // not a speed of the port
      {AUTONEG_DISABLE, 1000, 7, 0, EINVAL},             // no such duplex
      {AUTONEG_ENABLE, 0, 0, 1u << 12, EINVAL},          // advertises an unsupported mode
      {2, 0, 0, 0, EINVAL},                              // no such autonegotiation value
      {AUTONEG_ENABLE, 0, 0, (1u << 5) | (1u << 6), 0},  // 1000 full only
  };
  for (const Case& c : cases) {
    // Each case starts from the settings in force, so only the four fields set below differ from a
    // valid request. The accepted case has to stay last, because the check after the loop expects
    // its mask.
    ethtool_cmd ec = GetSet("eth0");
    ec.cmd = ETHTOOL_SSET;
    ec.autoneg = c.autoneg;
    ethtool_cmd_speed_set(&ec, c.speed);
    ec.duplex = c.duplex;
    ec.advertising = c.advertising;
    EXPECT_EQ(c.err, EthtoolErr("eth0", &ec, sizeof ec)) << c.speed << " " << c.advertising;
  }
  EXPECT_EQ((1u << 5) | (1u << 6), GetSet("eth0").advertising);
}

// An opened port reads its link modes once; one it changes reads as changed,
// and the speed the link runs at follows.
TEST(DriverLink, AnOpenedPortReadsTheModesItChanged) {
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(vtdm::SysRoot(), "eth0");
  ASSERT_NE(nullptr, p);
  uint32_t speed = 0;
  uint8_t duplex = 0;
  p->LinkSpeed(&speed, &duplex);
  // Reading speed and modes before the change matters: an answer the port still held from this
  // point would show up in the checks after Set.
  ASSERT_EQ(1000u, speed);
  ASSERT_TRUE(vtdm::sim::TestMode(p->Advertising(), 5)) << "1000baseT full advertised";
  vtdm::sim::LinkModes only100{};
  vtdm::sim::SetMode(only100, 3);  // 100baseT full
  p->Set("lm_advertising", vtdm::sim::FormatModes(only100));
  // The new mask must come back from the same open port. The speed follows it down to 100, the
  // only mode left.
  EXPECT_EQ(only100, p->Advertising());
  p->LinkSpeed(&speed, &duplex);
  EXPECT_EQ(100u, speed);
  EXPECT_EQ(DUPLEX_FULL, duplex);
}

TEST(DriverLink, DownLinkReportsUnknownSpeed) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kSecondGen, "eth1", "0000:03:00.0");
  d.linkUp = false;
  AddSimAdapter(d);
  ethtool_cmd ec = GetSet("eth1");
  EXPECT_EQ(static_cast<uint32_t>(SPEED_UNKNOWN), ethtool_cmd_speed(&ec));
  EXPECT_EQ(DUPLEX_UNKNOWN, ec.duplex);
  // The 7 is a value the driver must overwrite with 0. The later request starts from 0 and expects
  // 1, so neither result can be a leftover of the input.
  ethtool_value v{ETHTOOL_GLINK, 7};
  ASSERT_EQ(0, EthtoolErr("eth1", &v, sizeof v));
  EXPECT_EQ(0u, v.data);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), "eth1", "link", "1", &err)) << err;
  v = {ETHTOOL_GLINK, 0};
  ASSERT_EQ(0, EthtoolErr("eth1", &v, sizeof v));
  EXPECT_EQ(1u, v.data);
  // The speed was hidden only while the link was down and returns without being set again.
  EXPECT_EQ(10000u, Speed(GetSet("eth1")));
}

}  // namespace
}  // namespace vtdm_test
