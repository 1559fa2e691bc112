// Driver version, offload, iSCSI address-entry and DCBX application tests of
// the model's Utility, from hand-written records.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ModelRecords.h"
#include "Utility.h"

namespace {

// Marks the record itself as read. The blocks inside it, such as tcp_conn, lso and task, have
// their own valid fields, which stay 0 until a test sets them.
LinkStatusExInfo Status(uint32_t major, uint32_t minor) {
  LinkStatusExInfo s;
  std::memset(&s, 0, sizeof s);
  s.valid = 1;
  s.major_version_number = major;
  s.minor_version_number = minor;
  return s;
}

// Ids, flags and chip stay 0, so the version tests depend on type and Version alone.
GAM_AdapterEntry Adapter(uint32_t type) {
  GAM_AdapterEntry e;
  std::memset(&e, 0, sizeof e);
  e.Version = 1;
  e.AdapterType = static_cast<eVtDM_AdapterType>(type);
  return e;
}

}  // namespace

// Major decides before minor. 7.0 is above 6.3 although its minor is smaller, and 8.0 is at least
// 7.2. The first limit is exclusive, so 6.3 fails; the second is inclusive, so 7.2 passes.
TEST(UtilityOffloads, DriverVersions) {
  EXPECT_FALSE(gUtil.IsDriverVersionAbove63(Status(6, 3)));
  EXPECT_TRUE(gUtil.IsDriverVersionAbove63(Status(6, 4)));
  EXPECT_TRUE(gUtil.IsDriverVersionAbove63(Status(7, 0)));
  // 9.9 would pass the version limits, so a false answer for this record comes from valid being 0.
  LinkStatusExInfo unread = Status(9, 9);
  unread.valid = 0;
  EXPECT_FALSE(gUtil.IsDriverVersionAbove63(unread));

  // These two questions also want a known adapter: type 3 fails below even with version 8.0.
  const GAM_AdapterEntry morvik = Adapter(5);
  EXPECT_FALSE(gUtil.IsDriverVersionAtLeast72(morvik, Status(7, 1)));
  EXPECT_TRUE(gUtil.IsDriverVersionAtLeast72(morvik, Status(7, 2)));
  EXPECT_TRUE(gUtil.IsDriverVersionAtLeast72(morvik, Status(8, 0)));
  EXPECT_TRUE(gUtil.IsDriverVersionAtLeast72(Adapter(6), Status(8, 0)));
  EXPECT_TRUE(gUtil.IsDriverVersionAtLeast72(Adapter(4), Status(8, 0)));
  EXPECT_FALSE(gUtil.IsDriverVersionAtLeast72(Adapter(3), Status(8, 0)));
  EXPECT_FALSE(gUtil.IsDriverVersionAtLeast72(morvik, unread));
  GAM_AdapterEntry empty = Adapter(5);
  empty.Version = 0;
  EXPECT_FALSE(gUtil.IsDriverVersionAtLeast72(empty, Status(8, 0)));

  // Minor does not count here: 6.9 is refused and 7.0 accepted.
  EXPECT_FALSE(gUtil.IsDriverMajorAbove6(morvik, Status(6, 9)));
  EXPECT_TRUE(gUtil.IsDriverMajorAbove6(morvik, Status(7, 0)));
  EXPECT_FALSE(gUtil.IsDriverMajorAbove6(Adapter(0), Status(7, 0)));
  EXPECT_FALSE(gUtil.IsDriverMajorAbove6(empty, Status(7, 0)));
}

// One bit decides. 0xBFFFFFFF is every bit but 0x40000000 and gives false. An unread record gives
// false too, so false does not prove that L4 is supported.
TEST(UtilityOffloads, L4Unsupported) {
  LinkStatusExInfo s = Status(1, 0);
  s.SupportedFlags = 0x40000000;
  EXPECT_TRUE(gUtil.IsL4Unsupported(s));
  s.SupportedFlags = 0xBFFFFFFF;
  EXPECT_FALSE(gUtil.IsL4Unsupported(s));
  s.SupportedFlags = 0x40000000;
  s.valid = 0;
  EXPECT_FALSE(gUtil.IsL4Unsupported(s));
}

// The first argument chooses the report: false reads tcp_conn, true reads conn. Filling one must
// not change the answer for the other.
TEST(UtilityOffloads, ConnectionOffloadByReport) {
  LinkStatusExInfo s = Status(1, 0);
  s.tcp_conn.SupportSack = 1;  // older report, block not valid
  EXPECT_FALSE(gUtil.IsTOESupported(false, s));
  s.tcp_conn.valid = 1;
  EXPECT_TRUE(gUtil.IsTOESupported(false, s));
  EXPECT_FALSE(gUtil.IsTOESupported(true, s));  // the newer report says nothing
  s.conn.valid = 1;
  s.conn.ol_conn.Encapsulation = 1;  // neither Encapsulation nor Flags count
  s.conn.ol_conn.Flags = 1;
  EXPECT_FALSE(gUtil.IsTOESupported(true, s));
  s.conn.ol_conn.TcpConnectionOffloadCapacity = 8;
  EXPECT_TRUE(gUtil.IsTOESupported(true, s));
}

TEST(UtilityOffloads, LargeSendByReport) {
  LinkStatusExInfo s = Status(1, 0);
  // A valid block with nothing set in it is not yet support.
  s.lso.valid = 1;
  EXPECT_FALSE(gUtil.IsLSOSupported(false, s));
  s.lso.IpOptions = 1;
  EXPECT_TRUE(gUtil.IsLSOSupported(false, s));

  // From here the newer report is tested. One of its three large-send parts is enough, but that
  // part must have both a size and a segment count.
  s.task.valid = 1;
  VtDM_TASK_OFFLOAD& t = s.task.ol_task;
  // MaxOffLoadSize set, MinSegmentCount 0 in all three: no.
  t.LsoV1.IPv4.Encapsulation = t.LsoV2.IPv4.Encapsulation = t.LsoV2.IPv6.Encapsulation = 1;
  t.LsoV1.IPv4.MaxOffLoadSize = t.LsoV2.IPv4.MaxOffLoadSize = t.LsoV2.IPv6.MaxOffLoadSize = 65536;
  EXPECT_FALSE(gUtil.IsLSOSupported(true, s));
  // LsoV2.IPv6 complete, the others incomplete: yes.
  t.LsoV2.IPv6.MinSegmentCount = 2;
  EXPECT_TRUE(gUtil.IsLSOSupported(true, s));
  // The older lso block is still valid and filled, so this also shows that the newer report does
  // not fall back on it.
  s.task.valid = 0;
  EXPECT_FALSE(gUtil.IsLSOSupported(true, s));
}

TEST(UtilityOffloads, ChecksumMaskOfEitherReport) {
  LinkStatusExInfo s = Status(1, 0);
  s.chksum.valid = 1;
  // Bits above those the mask takes are ignored.
  s.chksum.V4Transmit_flags = 0xE0;
  s.chksum.V4Receive_flags = 0x20;
  s.chksum.V6Transmit_flags = 0x10;
  s.chksum.V6Receive_flags = 0xF0;
  EXPECT_FALSE(gUtil.IsChecksumOffloadSupported(false, s));
  // 0x8 lies within the IPv6 receive mask, unlike the 0xF0 just tried; one direction of one IP
  // version is enough.
  s.chksum.V6Receive_flags = 0x8;
  EXPECT_TRUE(gUtil.IsChecksumOffloadSupported(false, s));
  s.chksum.valid = 0;
  EXPECT_FALSE(gUtil.IsChecksumOffloadSupported(false, s));

  s.task.valid = 1;
  VtDM_TCP_IP_CHECKSUM_OFFLOAD& c = s.task.ol_task.Checksum;
  c.IPv4Transmit.Encapsulation = c.IPv6Receive.Encapsulation = 3;  // not in the mask
  EXPECT_FALSE(gUtil.IsChecksumOffloadSupported(true, s));
  c.IPv6Receive.UdpChecksum = 1;
  EXPECT_TRUE(gUtil.IsChecksumOffloadSupported(true, s));
  // Cleared first, so that the IPv4 receive bit set next has to carry the answer alone.
  c.IPv6Receive.UdpChecksum = 0;
  c.IPv4Receive.IpChecksum = 1;
  EXPECT_TRUE(gUtil.IsChecksumOffloadSupported(true, s));
}

// The mark is bit 0x4 on an IPv4 entry and 0x10 on an IPv6 one. The first entry of each pair
// carries the other family's mark and must be passed over.
TEST(UtilityOffloads, MarkedAddressEntries) {
  IscsiIPv4Info a{}, b{};
  IscsiIPv6Info c{}, d{};
  a.Flags = 0x10;  // the IPv6 mark on an IPv4 entry
  b.Flags = 0x4;
  c.Flags = 0x4;
  d.Flags = 0x10;
  EXPECT_FALSE(gUtil.IsMarkedIPv4Entry(a));
  EXPECT_TRUE(gUtil.IsMarkedIPv4Entry(b));
  EXPECT_FALSE(gUtil.IsMarkedIPv6Entry(c));
  EXPECT_TRUE(gUtil.IsMarkedIPv6Entry(d));

  const std::vector<IscsiIPv4Info> v4{a, b};
  const std::vector<IscsiIPv6Info> v6{c, d};
  const void* found = nullptr;
  // 1 means found in the IPv4 list, 2 in the IPv6 list and 0 nowhere. Both lists hold a marked
  // entry here, so 1 also shows that IPv4 goes first.
  EXPECT_EQ(1u, gUtil.FindMarkedAddressEntry(v4, v6, &found));
  EXPECT_EQ(&v4[1], found);
  EXPECT_EQ(2u, gUtil.FindMarkedAddressEntry({a}, v6, &found));
  // Starts from a non-null pointer, so the null check below proves that a failed search clears it.
  found = &a;
  EXPECT_EQ(0u, gUtil.FindMarkedAddressEntry({a}, {c}, &found));
  EXPECT_EQ(nullptr, found);
}

TEST(UtilityOffloads, ApplicationPriority) {
  DcbxAppEntry apps[16];
  std::memset(apps, 0, sizeof apps);
  // No match is -1, which keeps it apart from priority 0.
  EXPECT_EQ(-1, gUtil.GetAppPriority(apps, 0));
  apps[0] = {0, 0x08, 0, 0x8906};     // not valid
  apps[1] = {1, 0x08, 1, 0x8906};     // FCoE EtherType under the iSCSI type
  apps[2] = {1, 0x30, 0, 1234};       // another application
  apps[3] = {1, 0x0C, 0, 3260};       // iSCSI port under the FCoE type
  apps[4] = {1, 0x80, 0, 0x8906};
  apps[15] = {1, 0x00, 1, 3260};      // empty bitmap
  // apps[3] answers for type 0: its bitmap 0x0C has bits 2 and 3 set, and the higher one is the
  // priority. The type field has to match, but either protocol id is accepted under it.
  EXPECT_EQ(3, gUtil.GetAppPriority(apps, 0));
  EXPECT_EQ(3, gUtil.GetAppPriority(apps, 1));
  // Leaves apps[15] as the one candidate for type 1; its empty bitmap gives no priority, so the
  // answer is -1 and not 0.
  apps[1].Valid = 0;
  EXPECT_EQ(-1, gUtil.GetAppPriority(apps, 1));
  // The search now goes on to apps[4], where 0x80 is bit 7. apps[2] is still passed over because
  // of its protocol id.
  apps[3].Valid = 0;
  EXPECT_EQ(7, gUtil.GetAppPriority(apps, 0));
}
