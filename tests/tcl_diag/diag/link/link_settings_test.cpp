// Link settings in the kernel's current form: the word-count handshake, the
// record, the write-back and the queries on the link-mode table.
#include "Ethtool.h"
#include "LinkTestUtil.h"

#include <cerrno>
#include <linux/sockios.h>

using namespace vtdm_test;

namespace {

// The record comes from the library and goes back through its own free function, not through
// delete. unique_ptr skips the deleter for a null pointer, so a failed read needs no special care.
struct Freer {
  void operator()(ethtool_linksettings_record* r) const { free_ethtool_linksettings(r); }
};
using RecordPtr = std::unique_ptr<ethtool_linksettings_record, Freer>;

SimNic Zr4() {
  return MakeNic("eth5", vtdm::SimFamily::kZr4, "0000:05:00.0", "00:0e:1e:aa:00:05");
}

}  // namespace

TEST(LinkSettings, HandshakeFillsTheAnnouncedWordsOnly) {
  SimNic n = Zr4();
  SeamRecorder seam;
  RecordPtr r(get_ethtool_linksettings(&n.rec));
  ASSERT_TRUE(r);
  // The kernel answers a request with the wrong word count by giving the count it wants as a
  // negative number; only the second request, sent with that count, brings the settings.
  EXPECT_EQ(2u, seam.Ioctls(SIOCETHTOOL).size());  // count query, then the read
  EXPECT_EQ(0, r->flag);
  EXPECT_EQ(kEthtoolGlinkSettings, r->hdr.cmd);
  ASSERT_EQ(3, r->hdr.link_mode_masks_nwords);  // what the simulated kernel announces
  EXPECT_EQ(25000u, r->hdr.speed);
  // 25G and 10G modes of a fibre port, and autonegotiation.
  EXPECT_TRUE(ethtool_link_mode_test_bit(ETHTOOL_LINK_MODE_25000baseSR_Full_BIT, r->supported));
  EXPECT_TRUE(ethtool_link_mode_test_bit(kLinkModeAutonegBit, r->supported));
  EXPECT_FALSE(ethtool_link_mode_test_bit(ETHTOOL_LINK_MODE_1000baseT_Full_BIT, r->supported));
  // The bit test takes no word count, so the words beyond the announced three have to be zero;
  // otherwise a high bit number would read leftovers as a supported mode.
  for (int w = 3; w < kLinkModeMaxWords; ++w) {
    EXPECT_EQ(0u, r->supported[w]);
    EXPECT_EQ(0u, r->advertising[w]);
    EXPECT_EQ(0u, r->lp_advertising[w]);
  }
}

TEST(LinkSettings, DriverWithoutTheCurrentInterfaceGivesNone) {
  SimNic n = Zr4();
  Fault("eth5", "glinksettings", EOPNOTSUPP);
  EXPECT_EQ(nullptr, get_ethtool_linksettings(&n.rec));
  EthtoolLinkInfo info{};
  EXPECT_EQ(235, GetEthtoolLinkInfo(&n.rec, &info));
  // The preset 9 shows that the flag is cleared even when the query fails.
  uint32_t flag = 9;
  EXPECT_EQ(235, GetSpeedDuplexInfoFromEthtoolV2(&n.rec, ETHTOOL_LINK_MODE_25000baseSR_Full_BIT, &flag));
  EXPECT_EQ(0u, flag);
}

TEST(LinkSettings, WriteBackSendsTheRecordsWordsAndChangesTheAdapter) {
  SimNic n = Zr4();
  RecordPtr r(get_ethtool_linksettings(&n.rec));
  ASSERT_TRUE(r);
  // Advertise only 10G and turn autonegotiation off.
  memset(r->advertising, 0, sizeof r->advertising);
  r->advertising[0] = 1u << ETHTOOL_LINK_MODE_10000baseSR_Full_BIT % 32;
  r->hdr.autoneg = AUTONEG_DISABLE;
  r->hdr.speed = 10000;
  // The write needs a different command from the read, and the comparison covers the whole record,
  // header included. The command therefore may not be changed in the caller's record, which stays
  // valid for another write.
  ethtool_linksettings_record before = *r;
  EXPECT_GE(set_ethtool_linksettings(&n.rec, r.get()), 0);
  EXPECT_EQ(0, memcmp(&before, r.get(), sizeof before));  // the caller's record is unchanged
  RecordPtr again(get_ethtool_linksettings(&n.rec));
  ASSERT_TRUE(again);
  EXPECT_EQ(10000u, again->hdr.speed);
  EXPECT_EQ(AUTONEG_DISABLE, again->hdr.autoneg);
}

TEST(LinkSettings, RefusedRecordsSendNothing) {
  SimNic n = Zr4();
  RecordPtr good(get_ethtool_linksettings(&n.rec));
  ASSERT_TRUE(good);
  // A record is accepted only as the read returned it: still carrying the read command, with a
  // zero first byte and a positive word count. A count of -3 is what the first half of the
  // handshake yields, so it marks a record whose settings were never read.
  struct Case {
    const char* what;
    void (*spoil)(ethtool_linksettings_record*);
  } cases[] = {
      {"command changed", [](ethtool_linksettings_record* r) { r->hdr.cmd = kEthtoolSlinkSettings; }},
      {"first byte set", [](ethtool_linksettings_record* r) { r->flag = 1; }},
      {"no words", [](ethtool_linksettings_record* r) { r->hdr.link_mode_masks_nwords = 0; }},
      {"negative words", [](ethtool_linksettings_record* r) { r->hdr.link_mode_masks_nwords = -3; }},
  };
  for (const Case& c : cases) {
    ethtool_linksettings_record bad = *good;
    c.spoil(&bad);
    // The recorder starts after the good read, so whatever it sees would come from the refused
    // write.
    SeamRecorder seam;
    EXPECT_EQ(-1, set_ethtool_linksettings(&n.rec, &bad)) << c.what;
    EXPECT_TRUE(seam.Ioctls().empty()) << c.what;
  }
  EXPECT_EQ(-1, set_ethtool_linksettings(&n.rec, nullptr));
}

TEST(LinkSettings, TestBitBoundsAndWords) {
  // Bit n lies in word n / 32 at position n % 32: 35 is word 1, position 3, and 4063 is word 126,
  // position 31. With 127 words the first number out of range is 4064; the null maps below would
  // crash if the bound were checked after the access.
  uint32_t map[kLinkModeMaxWords] = {};
  map[1] = 1u << 3;  // bit 35
  EXPECT_EQ(1, ethtool_link_mode_test_bit(35, map));
  EXPECT_EQ(0, ethtool_link_mode_test_bit(34, map));
  map[126] = 0x80000000u;  // bit 4063, the last one
  EXPECT_EQ(1, ethtool_link_mode_test_bit(4063, map));
  // At or beyond 4064 the bitmap is not read at all.
  EXPECT_EQ(0, ethtool_link_mode_test_bit(4064, nullptr));
  EXPECT_EQ(0, ethtool_link_mode_test_bit(0xFFFFFFFF, nullptr));
}

TEST(LinkSettings, SpeedDuplexSupportOnlyForTableRows) {
  SimNic n = Zr4();
  struct Case {
    uint32_t bit;
    int result;
    uint32_t flag;
  } cases[] = {
      {ETHTOOL_LINK_MODE_25000baseSR_Full_BIT, 0, 1},
      {ETHTOOL_LINK_MODE_10000baseSR_Full_BIT, 0, 1},
      {ETHTOOL_LINK_MODE_100000baseSR4_Full_BIT, 235, 0},  // a row the port lacks
      {kLinkModeAutonegBit, 235, 0},  // supported, but not a row of the table
      {20, 235, 0},                   // not a row of the table
  };
  for (const Case& c : cases) {
    // The preset 7 shows that the flag is written in each case, also when the result is 235.
    // Success takes both a table row and the port's support: autonegotiation has only the second,
    // 100000baseSR4 only the first.
    uint32_t flag = 7;
    EXPECT_EQ(c.result, GetSpeedDuplexInfoFromEthtoolV2(&n.rec, c.bit, &flag)) << c.bit;
    EXPECT_EQ(c.flag, flag) << c.bit;
  }
  uint32_t flag;
  EXPECT_EQ(5, GetSpeedDuplexInfoFromEthtoolV2(nullptr, 31, &flag));
  EXPECT_EQ(5, GetSpeedDuplexInfoFromEthtoolV2(&n.rec, 31, nullptr));
}

TEST(LinkSettings, LinkInfoOfTwoFamilies) {
  SimNic zr4 = Zr4();
  SimNic wexa = MakeNic("eth0", vtdm::SimFamily::kWexa, "0000:02:00.0", "00:10:18:aa:00:01");
  EthtoolLinkInfo info{};
  ASSERT_EQ(0, GetEthtoolLinkInfo(&zr4.rec, &info));
  EXPECT_EQ(25000u, info.speed);
  EXPECT_EQ(static_cast<uint32_t>(DUPLEX_FULL), info.duplex);
  EXPECT_EQ(static_cast<uint32_t>(PORT_FIBRE), info.media);
  EXPECT_EQ(1u, info.autoneg);
  // The same structure is filled again, so the values of the first port must be replaced: speed
  // goes from 25000 to 1000 and media from fibre to twisted pair.
  ASSERT_EQ(0, GetEthtoolLinkInfo(&wexa.rec, &info));
  EXPECT_EQ(1000u, info.speed);
  EXPECT_EQ(static_cast<uint32_t>(PORT_TP), info.media);
  EXPECT_EQ(5, GetEthtoolLinkInfo(&wexa.rec, nullptr));
  EXPECT_EQ(5, GetEthtoolLinkInfo(nullptr, &info));
}
