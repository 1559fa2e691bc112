// Record conversion of the extended link status, the NIC device counters and
// the maker's extended counters: every source field holds its own value, and
// each model field is compared with the value put in by hand.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>

#include "DataConvertorUtil.h"

namespace {

// Reads a field of a packed record by value.
template <typename T>
T V(T value) {
  // Taking the argument by value copies the field into ordinary storage. EXPECT_EQ binds its
  // operands to const references, and a reference to a packed member may be misaligned or rejected
  // by the compiler, so packed fields pass through here first.
  return value;
}

// Builds an address held as text. The text is copied without its terminator, so a short string
// ends at the bytes the memset cleared, while 16 characters leave no zero behind them in addr. The
// length is not checked here: callers must pass text that fits addr.
void SetIPv4Text(GAM_IPADDR& address, const char* text) {
  memset(&address, 0, sizeof address);
  memcpy(address.addr, text, strlen(text));
  // The family is set after the memset, which would otherwise clear it again. The value 2 marks
  // the text form here; the IPv6 cases use 23.
  address.sin_family = 2;
}

// Shared source record for the link status tests. It is zeroed first, so a member not set below
// reads as 0, and the small running numbers let a failed comparison show which source field
// arrived in the wrong place. Changing a value here means changing the matching expectation in
// EveryFieldArrivesInItsModelField.
GAM_LINK_STATUS_EX_INFO DistinctLinkRecord() {
  GAM_LINK_STATUS_EX_INFO h;
  memset(&h, 0, sizeof h);
  h.version = 0x100000001ull;  // only the low word is the valid word
  h.link_status.link_status = 1;
  h.link_status.local_Rx_status = 2;
  h.link_status.remote_Rx_status = 3;
  h.link_status.auto_negotiation_mode = 4;
  h.link_status.requested_media_type = 5;
  h.link_status.duplex_mode = 6;
  h.link_status.link_speed = 7;
  // Agrees with phy_link_speed_mbps below: 25000000 Kbps / 1000 = 25000 Mbps. The two still differ
  // as numbers, so a mix-up between them shows.
  h.line_speed_Kbps = 25000000;
  h.driver_loaded = 9;
  h.major_version_number = 10;
  h.minor_version_number = 11;
  h.dhcp_enabled = 12;
  SetIPv4Text(h.IPAddress, "10.1.2.3");
  SetIPv4Text(h.IPSubnetMask, "255.255.0.0");
  SetIPv4Text(h.IPDefaultGateway, "10.1.0.254");
  // The leading bytes 0x00 and 0x0E are below 0x10, so the expected text "000E1EABCDEF" also
  // proves that each byte keeps its leading zero. A formatter that dropped it would give a shorter
  // string.
  const uint8_t current[6] = {0x00, 0x0E, 0x1E, 0xAB, 0xCD, 0xEF};
  const uint8_t permanent[6] = {0x10, 0x2A, 0x3B, 0x4C, 0x5D, 0x6E};
  memcpy(h.CurrentMacAddr.MAC_Address, current, 6);
  memcpy(h.PermanentMacAddr.MAC_Address, permanent, 6);
  h.ipv6.Flags = 13;
  h.ipv6.Address.sa_family = 23;
  // Indexes 6 through 21 span 16 bytes, the length of an IPv6 address. Marking the first and the
  // last of them shows that the copy reaches both ends.
  h.ipv6.Address.sa_data[6] = 0xFE;
  h.ipv6.Address.sa_data[21] = 0x01;
  h.ipv6.PrefixLength = 64;
  // Filled with a nonzero pattern on purpose: a plain block copy of the ipv6 part would carry 0x5A
  // into the model, where the test expects zeros. reserved2 gets the same treatment with 0xA5.
  memset(h.ipv6.reserved1, 0x5A, sizeof h.ipv6.reserved1);
  h.ipv6.ePrefixOrigin = VtDM_IpPrefixOriginDhcp;
  h.ipv6.eSuffixOrigin = VtDM_IpSuffixOriginRandom;
  h.ipv6.eDadState = VtDM_IpDadStatePreferred;
  h.ipv6.ValidLifetime = 14;
  h.ipv6.PreferredLifetime = 15;
  h.ipv6.LeaseLifetime = 16;
  memset(h.ipv6.reserved2, 0xA5, sizeof h.ipv6.reserved2);
  h.gateway_v6.Address.sa_family = 23;
  h.gateway_v6.Address.sa_data[7] = 0x77;
  // Every bit set: only the defined checksum bits arrive.
  h.ol_802_3_tcpip_chksum.V4Transmit_flags = 0xFFFFFFFF;
  // With the five IPv4 bits 0 to 4 kept, 0x35 & 0x1F = 0x15, which is the value expected in the
  // model.
  h.ol_802_3_tcpip_chksum.V4Receive_flags = 0x35;  // 1_0101: bit 5 is not a checksum bit
  h.ol_802_3_tcpip_chksum.V6Transmit_flags = 0xFFFFFFFF;
  // IPv6 keeps four bits, 0 to 3: 0x1A & 0x0F = 0x0A. Using the IPv4 mask by mistake would leave
  // 0x1A unchanged, so this value tells the two masks apart.
  h.ol_802_3_tcpip_chksum.V6Receive_flags = 0x1A;  // 1_1010: bit 4 is not an IPv6 bit
  h.ol_802_3_lso.MaxOffLoadSize = 17;
  h.ol_802_3_lso.MinSegmentCount = 18;
  h.ol_802_3_lso.TcpOptions = 19;
  h.ol_802_3_lso.IpOptions = 20;
  h.ol_802_3_tcp_conn.SupportIp4 = 21;
  h.ol_802_3_tcp_conn.SupportIp6 = 22;
  h.ol_802_3_tcp_conn.SupportIp6ExtensionHeaders = 23;
  h.ol_802_3_tcp_conn.SupportSack = 24;
  h.ol_802_3_tcp_conn.TcpConnectionOffloadCapacity = 25;
  // From here to ol_task.Flags one member stands for each nested block that is set, each with its
  // own number, so a block copied to the wrong offset shows up. The other members of ol_task stay
  // zero and are not compared.
  h.ol_task.Checksum.IPv4Transmit.TcpChecksum = 26;
  h.ol_task.Checksum.IPv4Receive.IpChecksum = 27;
  h.ol_task.Checksum.IPv6Transmit.UdpChecksum = 28;
  h.ol_task.Checksum.IPv6Receive.Encapsulation = 29;
  h.ol_task.LsoV1.IPv4.MaxOffLoadSize = 30;
  h.ol_task.IPsecV1.Supported.Flags = 31;
  h.ol_task.IPsecV1.IPv4AH.Sha_1 = 32;
  h.ol_task.IPsecV1.IPv4ESP.TripleDes = 33;
  h.ol_task.LsoV2.IPv6.TcpOptionsSupported = 34;
  h.ol_task.Flags = 35;
  h.ol_conn.Encapsulation = 36;
  h.ol_conn.SupportIPv4 = 37;
  h.ol_conn.SupportIPv6 = 38;
  h.ol_conn.SupportIPv6ExtensionHeaders = 39;
  h.ol_conn.SupportSack = 40;
  h.ol_conn.TcpConnectionOffloadCapacity = 41;
  h.ol_conn.Flags = 42;
  h.ipv6_flags = 43;
  h.return_code = 44;
  h.SupportedFlags = 0x40000000;
  h.mtu = 9000;
  h.phy_link_speed_mbps = 25000;
  h.flow_ctrl = 48;
  return h;
}

// Converts the shared record once and compares the model with literal numbers rather than with h,
// so an error in the conversion cannot hide behind the same expression on both sides.
TEST(DataConvertorLinkStatus, EveryFieldArrivesInItsModelField) {
  const GAM_LINK_STATUS_EX_INFO h = DistinctLinkRecord();
  LinkStatusExInfo m;
  // The model starts as 0xCC bytes, so a field the conversion fails to write shows up as a run of
  // 0xCC instead of passing as a zero.
  memset(&m, 0xCC, sizeof m);
  DataConvertorUtil::CopyLinkStatusExInfo(h, m);

  EXPECT_EQ(1u, m.valid);
  EXPECT_EQ(1u, m.link_status);
  EXPECT_EQ(2u, m.local_Rx_status);
  EXPECT_EQ(3u, m.remote_Rx_status);
  EXPECT_EQ(4u, m.auto_negotiation_mode);
  EXPECT_EQ(5u, m.requested_media_type);
  EXPECT_EQ(6u, m.duplex_mode);
  EXPECT_EQ(7u, m.link_speed);
  EXPECT_EQ(25000000u, m.line_speed_Kbps);
  EXPECT_EQ(9u, m.driver_loaded);
  EXPECT_EQ(10u, m.major_version_number);
  EXPECT_EQ(11u, m.minor_version_number);
  EXPECT_EQ(12u, m.dhcp_enabled);
  EXPECT_STREQ("10.1.2.3", m.IPAddress);
  EXPECT_STREQ("255.255.0.0", m.IPSubnetMask);
  EXPECT_STREQ("10.1.0.254", m.IPDefaultGateway);
  // The MAC text is twelve uppercase hex digits with no separators, in the order of the bytes in
  // the record.
  EXPECT_STREQ("000E1EABCDEF", m.CurrentMacAddr);
  EXPECT_STREQ("102A3B4C5D6E", m.PermanentMacAddr);

  // The record sets no valid flag inside its nested parts, so this 1 and those of the gateway,
  // checksum, lso, tcp_conn, task and conn blocks have to be supplied by the conversion.
  EXPECT_EQ(1u, m.ipv6.valid);
  EXPECT_EQ(13u, m.ipv6.ipv6.Flags);
  EXPECT_EQ(23, m.ipv6.ipv6.Address.sa_family);
  EXPECT_EQ(0xFE, m.ipv6.ipv6.Address.sa_data[6]);
  EXPECT_EQ(0x01, m.ipv6.ipv6.Address.sa_data[21]);
  EXPECT_EQ(64, m.ipv6.ipv6.PrefixLength);
  EXPECT_EQ(VtDM_IpPrefixOriginDhcp, m.ipv6.ipv6.ePrefixOrigin);
  EXPECT_EQ(VtDM_IpSuffixOriginRandom, m.ipv6.ipv6.eSuffixOrigin);
  EXPECT_EQ(VtDM_IpDadStatePreferred, m.ipv6.ipv6.eDadState);
  EXPECT_EQ(14u, m.ipv6.ipv6.ValidLifetime);
  EXPECT_EQ(15u, m.ipv6.ipv6.PreferredLifetime);
  EXPECT_EQ(16u, m.ipv6.ipv6.LeaseLifetime);
  // Together with the 0xCC fill, this requires the conversion to write zeros here: skipping the
  // bytes would leave 0xCC and copying them would give 0x5A.
  for (uint8_t b : m.ipv6.ipv6.reserved1) EXPECT_EQ(0, b);  // reserved bytes are not carried
  for (uint8_t b : m.ipv6.ipv6.reserved2) EXPECT_EQ(0, b);

  EXPECT_EQ(1u, m.gateway_v6.valid);
  EXPECT_EQ(23, m.gateway_v6.gateway_v6.sa_family);
  EXPECT_EQ(0x77, m.gateway_v6.gateway_v6.sa_data[7]);

  EXPECT_EQ(1u, m.chksum.valid);
  // From 0xFFFFFFFF the IPv4 mask leaves five bits, 0x1F, and the IPv6 mask below leaves four,
  // 0x0F.
  EXPECT_EQ(0x1Fu, m.chksum.V4Transmit_flags);
  EXPECT_EQ(0x15u, m.chksum.V4Receive_flags);
  EXPECT_EQ(0x0Fu, m.chksum.V6Transmit_flags);
  EXPECT_EQ(0x0Au, m.chksum.V6Receive_flags);

  EXPECT_EQ(1u, m.lso.valid);
  EXPECT_EQ(17u, m.lso.MaxOffLoadSize);
  EXPECT_EQ(18u, m.lso.MinSegmentCount);
  EXPECT_EQ(19u, m.lso.TcpOptions);
  EXPECT_EQ(20u, m.lso.IpOptions);

  EXPECT_EQ(1u, m.tcp_conn.valid);
  EXPECT_EQ(21u, m.tcp_conn.SupportIp4);
  EXPECT_EQ(22u, m.tcp_conn.SupportIp6);
  EXPECT_EQ(23u, m.tcp_conn.SupportIp6ExtensionHeaders);
  EXPECT_EQ(24u, m.tcp_conn.SupportSack);
  EXPECT_EQ(25u, m.tcp_conn.TcpConnectionOffloadCapacity);

  EXPECT_EQ(1u, m.task.valid);
  EXPECT_EQ(26u, m.task.ol_task.Checksum.IPv4Transmit.TcpChecksum);
  EXPECT_EQ(27u, m.task.ol_task.Checksum.IPv4Receive.IpChecksum);
  EXPECT_EQ(28u, m.task.ol_task.Checksum.IPv6Transmit.UdpChecksum);
  EXPECT_EQ(29u, m.task.ol_task.Checksum.IPv6Receive.Encapsulation);
  EXPECT_EQ(30u, m.task.ol_task.LsoV1.IPv4.MaxOffLoadSize);
  EXPECT_EQ(31u, m.task.ol_task.IPsecV1.Supported.Flags);
  EXPECT_EQ(32u, m.task.ol_task.IPsecV1.IPv4AH.Sha_1);
  EXPECT_EQ(33u, m.task.ol_task.IPsecV1.IPv4ESP.TripleDes);
  EXPECT_EQ(34u, m.task.ol_task.LsoV2.IPv6.TcpOptionsSupported);
  EXPECT_EQ(35u, m.task.ol_task.Flags);

  EXPECT_EQ(1u, m.conn.valid);
  EXPECT_EQ(36u, m.conn.ol_conn.Encapsulation);
  EXPECT_EQ(37u, m.conn.ol_conn.SupportIPv4);
  EXPECT_EQ(38u, m.conn.ol_conn.SupportIPv6);
  EXPECT_EQ(39u, m.conn.ol_conn.SupportIPv6ExtensionHeaders);
  EXPECT_EQ(40u, m.conn.ol_conn.SupportSack);
  EXPECT_EQ(41u, m.conn.ol_conn.TcpConnectionOffloadCapacity);
  EXPECT_EQ(42u, m.conn.ol_conn.Flags);

  EXPECT_EQ(43u, m.ipv6_flags);
  EXPECT_EQ(44u, m.return_code);
  EXPECT_EQ(0x40000000u, m.SupportedFlags);
  EXPECT_EQ(9000u, m.mtu);
  EXPECT_EQ(25000u, m.phy_link_speed_mbps);
  EXPECT_EQ(48u, m.flow_ctrl);
}

// Replaces the three addresses of the shared record with harder cases: an IPv6 address with a run
// of zeros, one whose text is too long for the model field, and a text with no terminator of its
// own.
TEST(DataConvertorLinkStatus, AddressTexts) {
  GAM_LINK_STATUS_EX_INFO h = DistinctLinkRecord();
  // An IPv6 address with its marker byte: formatted from the record.
  memset(&h.IPAddress, 0, sizeof h.IPAddress);
  // The whole address was cleared just before, so the family and the marker in Padding[0] must be
  // set again; with them the bytes in addr are taken as a binary address, not as text.
  h.IPAddress.sin_family = 23;
  h.IPAddress.Padding[0] = 1;
  h.IPAddress.addr[0] = 0xFE;
  h.IPAddress.addr[1] = 0x80;
  h.IPAddress.addr[15] = 0x01;
  // Eight groups of four digits are longer than the field: cut to 19 characters.
  memset(&h.IPSubnetMask, 0, sizeof h.IPSubnetMask);
  h.IPSubnetMask.sin_family = 23;
  h.IPSubnetMask.Padding[0] = 1;
  // Every 16-bit group is nonzero, so nothing can collapse to "::" and the full text has 8 * 4
  // digits + 7 colons = 39 characters, well over the limit.
  const uint8_t full[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6};
  memcpy(h.IPSubnetMask.addr, full, 16);
  // Sixteen digits fill the address bytes with no terminator.
  SetIPv4Text(h.IPDefaultGateway, "1234567890123456");

  LinkStatusExInfo m;
  memset(&m, 0xCC, sizeof m);
  DataConvertorUtil::CopyLinkStatusExInfo(h, m);
  // The run of zero groups becomes "::", but the last group keeps its four digits and the letters
  // are lowercase. The common short form "fe80::1" would fail, since the exact text is compared.
  EXPECT_STREQ("fe80::0001", m.IPAddress);
  // Four groups and three colons make 4 * 4 + 3 = 19 characters, so the cut falls right after the
  // fourth group and leaves no trailing colon.
  EXPECT_STREQ("2001:0db8:0001:0002", m.IPSubnetMask);
  // The source has no zero within its 16 address bytes and the model was filled with 0xCC, so the
  // conversion has to stop at 16 characters and write the terminator itself.
  EXPECT_STREQ("1234567890123456", m.IPDefaultGateway);
}

TEST(DataConvertorLinkStatus, DottedTextWithoutFamilyIsStillTakenAsText) {
  GAM_LINK_STATUS_EX_INFO h = DistinctLinkRecord();
  SetIPv4Text(h.IPAddress, "192.168.7.9");
  // Must follow SetIPv4Text, which sets the family to 2. With 0 the record no longer says what
  // kind of address it holds, yet the dotted text has to come through unchanged.
  h.IPAddress.sin_family = 0;
  LinkStatusExInfo m;
  DataConvertorUtil::CopyLinkStatusExInfo(h, m);
  EXPECT_STREQ("192.168.7.9", m.IPAddress);
}

// ---- NIC device counters --------------------------------------------------------

GAM_NDIS_GENERAL_STATISTICS_EX DistinctGeneralStats() {
  // Fills the counters through their position instead of their names, so the expectations in the
  // two tests below also pin the order of the record. It relies on 33 adjacent 8-byte fields
  // starting at xmit_ok; inserting, removing or resizing one shifts the values of those after it.
  GAM_NDIS_GENERAL_STATISTICS_EX h;
  memset(&h, 0, sizeof h);
  // The upper half is 7 and the lower half 1, so taking the wrong half would give valid = 7
  // instead of the expected 1.
  h.Version = 0x700000001ull;
  h.SupportedStatistics = 0xABCDEF0123ull;
  // The base lies above 32 bits, so a counter squeezed through a 32-bit variable would lose its
  // leading 0x10 and fail.
  uint64_t v = 0x1000000000ull;
  // The 33 counters in record order, each its own value.
  char* first = reinterpret_cast<char*>(&h) + offsetof(GAM_NDIS_GENERAL_STATISTICS_EX, xmit_ok);
  // v is raised before it is stored, so counter i gets 0x1000000001 + i: xmit_ok (i = 0) ends in
  // 01, rcv_error_alignment (i = 23) in 18 hex, and xmit_late_collisions (i = 32) in 21 hex.
  // memcpy writes without needing the packed fields to be aligned.
  for (int i = 0; i < 33; ++i) {
    ++v;
    memcpy(first + 8 * i, &v, sizeof v);
  }
  return h;
}

// Covers the first 23 of the 33 counters, ending in 01 to 17 hex; the other ten belong to the
// 802.3 test. The same function works in both directions: true fills the model from the record,
// false writes the model back into it.
TEST(DataConvertorStatistics, GeneralCountersBothWays) {
  GAM_NDIS_GENERAL_STATISTICS_EX h = DistinctGeneralStats();
  NdisGeneralStats m;
  memset(&m, 0, sizeof m);
  EXPECT_EQ(0, DataConvertorUtil::CopyGeneralStatistics(h, m, true));
  EXPECT_EQ(1u, m.valid);
  EXPECT_EQ(0xABCDEF0123ull, m.SupportedStatistics);
  EXPECT_EQ(0x1000000001ull, m.xmit_ok);
  EXPECT_EQ(0x1000000002ull, m.rcv_ok);
  EXPECT_EQ(0x1000000003ull, m.xmit_error);
  EXPECT_EQ(0x1000000004ull, m.rcv_error);
  EXPECT_EQ(0x1000000005ull, m.rcv_no_buffer);
  EXPECT_EQ(0x1000000006ull, m.directed_bytes_xmit);
  EXPECT_EQ(0x1000000007ull, m.directed_frames_xmit);
  EXPECT_EQ(0x1000000008ull, m.multicast_bytes_xmit);
  EXPECT_EQ(0x1000000009ull, m.multicast_frames_xmit);
  EXPECT_EQ(0x100000000Aull, m.broadcast_bytes_xmit);
  EXPECT_EQ(0x100000000Bull, m.broadcast_frames_xmit);
  EXPECT_EQ(0x100000000Cull, m.directed_bytes_rcv);
  EXPECT_EQ(0x100000000Dull, m.directed_frames_rcv);
  EXPECT_EQ(0x100000000Eull, m.multicast_bytes_rcv);
  EXPECT_EQ(0x100000000Full, m.multicast_frames_rcv);
  EXPECT_EQ(0x1000000010ull, m.broadcast_bytes_rcv);
  EXPECT_EQ(0x1000000011ull, m.broadcast_frames_rcv);
  EXPECT_EQ(0x1000000012ull, m.rcv_crc_error);
  EXPECT_EQ(0x1000000013ull, m.transimit_queue_length);
  EXPECT_EQ(0x1000000014ull, m.rcv_discards);
  EXPECT_EQ(0x1000000015ull, m.bytes_rcv);
  EXPECT_EQ(0x1000000016ull, m.bytes_xmit);
  EXPECT_EQ(0x1000000017ull, m.xmit_discards);

  // Back: Version takes the valid word, the counters return, the 802.3
  // counters of the record are not touched.
  m.valid = 5;
  // Two counters are changed before the way back, the second and the last of the general group, so
  // the checks can tell a real write from a value that was in the record all along.
  m.rcv_ok = 77;
  m.xmit_discards = 88;
  EXPECT_EQ(0, DataConvertorUtil::CopyGeneralStatistics(h, m, false));
  // The whole Version is now 5: the 7 that stood in its upper half is gone.
  EXPECT_EQ(5u, V(h.Version));
  EXPECT_EQ(77u, V(h.rcv_ok));
  EXPECT_EQ(88u, V(h.xmit_discards));
  EXPECT_EQ(0x1000000001ull, V(h.xmit_ok));
  EXPECT_EQ(0x1000000018ull, V(h.rcv_error_alignment));
}

// Takes the last ten counters, ending in 18 to 21 hex, from the same kind of record. Version and
// SupportedStatistics are shared with the general group, so this conversion writes them on the way
// back too.
TEST(DataConvertorStatistics, Ieee8023CountersBothWays) {
  GAM_NDIS_GENERAL_STATISTICS_EX h = DistinctGeneralStats();
  Ieee8023Stats m;
  memset(&m, 0, sizeof m);
  EXPECT_EQ(0, DataConvertorUtil::CopyIEEE8023Statistics(h, m, true));
  EXPECT_EQ(1u, m.valid);
  EXPECT_EQ(0xABCDEF0123ull, m.SupportedStatistics);
  EXPECT_EQ(0x1000000018ull, m.rcv_error_alignment);
  EXPECT_EQ(0x1000000019ull, m.xmit_one_collision);
  EXPECT_EQ(0x100000001Aull, m.xmit_more_collisions);
  EXPECT_EQ(0x100000001Bull, m.xmit_deferred);
  EXPECT_EQ(0x100000001Cull, m.xmit_max_collisions);
  EXPECT_EQ(0x100000001Dull, m.rcv_overrun);
  EXPECT_EQ(0x100000001Eull, m.xmit_underrun);
  EXPECT_EQ(0x100000001Full, m.xmit_heartbeat_failure);
  EXPECT_EQ(0x1000000020ull, m.xmit_times_crs_lost);
  EXPECT_EQ(0x1000000021ull, m.xmit_late_collisions);

  m.valid = 3;
  // Differs from the value read earlier, so the check below proves that the mask is written back
  // and not just left in place.
  m.SupportedStatistics = 0x42;
  m.xmit_late_collisions = 99;
  EXPECT_EQ(0, DataConvertorUtil::CopyIEEE8023Statistics(h, m, false));
  EXPECT_EQ(3u, V(h.Version));
  EXPECT_EQ(0x42u, V(h.SupportedStatistics));
  EXPECT_EQ(99u, V(h.xmit_late_collisions));
  EXPECT_EQ(0x1000000001ull, V(h.xmit_ok));  // a general counter stays
}

// ---- Extended function counters ------------------------------------------------------

// The slots of the model record and the host field that feeds each, written
// out slot by slot.
#define NIC_SLOTS(S)                                                                         \
  S(1, OctetsReceived) S(2, EtherStatsFragments) S(3, ifHCInUcastPkts)                       \
  S(4, ifHCInMulticastPkts) S(5, ifHCInBroadcastPkts) S(6, FCSErrors) S(7, AlignmentErrors)  \
  S(8, XonPauseFramesReceived) S(9, XoffPauseFramesReceived) S(10, MacControlFramesReceived) \
  S(11, xoffStateEntered) S(12, FrameTooLongs) S(13, etherStatsJabbers)                      \
  S(14, etherStatsUndersizePkts) S(15, inRangeLengthError) S(16, outRangeLengthError)        \
  S(17, etherStatsPkts64Octets) S(18, etherStatsPkts65Octetsto127Octets)                     \
  S(19, etherStatsPkts128Octetsto255Octets) S(20, etherStatsPkts256Octetsto511Octets)        \
  S(21, etherStatsPkts512Octetsto1023Octets) S(22, etherStatsPkts1024Octetsto1522Octets)     \
  S(23, etherStatsPkts1523Octetsto2047Octets) S(24, etherStatsPkts2048Octetsto4095Octets)    \
  S(25, etherStatsPkts4096Octetsto8191Octets) S(26, etherStatsPkts8192Octetsto9022Octets)    \
  S(28, etherStatsCollisions) S(29, OutXonSent) S(30, OutXoffSent) S(31, flowControlDone)    \
  S(32, InternalMACTransmitErrors) S(33, SingleCollisionFrames)                              \
  S(34, MultipleCollisionFrames) S(35, DeferredTransmissions) S(36, ExcessiveCollisions)     \
  S(37, LateCollisions) S(38, dot3Collided2Times) S(39, dot3Collided3Times)                  \
  S(40, dot3Collided4Times) S(41, dot3Collided5Times) S(42, dot3Collided6Times)              \
  S(43, dot3Collided7Times) S(44, dot3Collided8Times) S(45, dot3Collided9Times)              \
  S(46, dot3Collided10Times) S(47, dot3Collided11Times) S(48, dot3Collided12Times)           \
  S(49, dot3Collided13Times) S(50, dot3Collided14Times) S(51, dot3Collided15Times)           \
  S(52, ifHCOutUcastPkts) S(53, ifHCOutMulticastPkts) S(54, ifHCOutBroadcastPkts)            \
  S(55, CarrierSenseErrors) S(56, ifOutDiscards) S(57, ifOutErrors)                          \
  S(75, nicDmaWriteQueueFull) S(76, nicDmaWriteHighPriQueueFull) S(77, NicNoMoreRxBDs)       \
  S(78, ifInDiscards) S(79, ifInErrors) S(80, NicRecvThresholdHit)                           \
  S(97, nicDmaReadQueueFull) S(98, nicDmaReadHighPriQueueFull)                               \
  S(99, nicSendDataCompQueueFull) S(100, nicRingSetSendProdIndex)                            \
  S(101, nicRingStatusUpdate) S(102, NicInterrupts) S(103, NicAvoidedInterrupts)             \
  S(104, NicSendThresholdHit) S(105, FecMode) S(106, FecCoreErrCnt) S(107, FecUnCoreErrCnt)  \
  S(108, FecRsvd) S(109, ChipMode) S(110, MfwLinkState) S(111, PcsLink)                      \
  S(113, RxSignalDetect) S(114, LinkSpeed) S(115, Module) S(116, FlowControl)                \
  S(117, Autoneg) S(118, AnLpAdvSpeeds) S(119, AnLpAdvFlowControl) S(120, TxPreFir)          \
  S(121, TxMainFir) S(122, TxPostFir) S(123, RxDfe) S(124, LinkChangeCount)                  \
  S(125, LfaCount) S(126, LfaState) S(127, MfwRawLinkState) S(128, TxLargeSendFrames)        \
  S(129, ifInNoBrbBuffer) S(130, ifInMBUFDiscards)

// Views the model as an array of 64-bit slots, so slot n lies at byte 8 * n and slot 0 holds the
// version. The tests index 0 to 130, which requires the record to be 131 such values with no gaps.
uint64_t* Slots(NicCustomStats& m) { return reinterpret_cast<uint64_t*>(&m); }

// Checks record to model by slot number, so a model field that moves is noticed even if its name
// stays the same. It also checks that slots without a source are left alone.
TEST(DataConvertorStatistics, NicCustomStatsSlotsInOrder) {
  GAM_NIC_VLTN_STATS_INFO h;
  memset(&h, 0, sizeof h);
  // The host version is 1 while slot 0 of the model is expected to be 2, so the model's version is
  // not a plain copy of this field.
  h.Version = 1;
// NIC_SLOTS calls the macro it is given once for each slot and field pair, so one table serves for
// setting and for checking. Here each field gets 1000 + slot: OctetsReceived becomes 1001 and
// ifInMBUFDiscards 1130.
#define SET_HOST(slot, field) h.field = 1000 + (slot);
  NIC_SLOTS(SET_HOST)
#undef SET_HOST
  // Fields no slot carries hold values no slot may show.
  for (uint32_t& r : h.Reserved) r = 0xDEAD;
  // Each of these values differs from the others and lies far above the 1001 to 1130 used for
  // slots, so a stray one in a failure message points to its source field.
  h.OctetsTransmitted = 0xDEAD01;
  h.OffloadTCPConnections = 0xDEAD02;
  h.PacketsTransmitted = 0xDEAD03;
  h.PacketsReceived = 0xDEAD04;
  h.ifHCOutOctets = 0xDEAD05;
  h.MacFault = 0xDEAD06;
  h.InternalMACReceiveErrors = 0xDEAD07;

  NicCustomStats m;
  // The 0xEE fill is what makes untouched slots recognizable in the loop at the end of the test.
  memset(&m, 0xEE, sizeof m);
  EXPECT_EQ(0, DataConvertorUtil::CopyNicStatisticsEx(h, m, true));
  std::set<int> fed;
// Expands to two statements, a comparison that names the field on failure and an insert that
// records the slot, so it must stand where a list of statements is allowed.
#define CHECK_SLOT(slot, field) \
  EXPECT_EQ(1000u + (slot), Slots(m)[slot]) << #field; fed.insert(slot);
  NIC_SLOTS(CHECK_SLOT)
#undef CHECK_SLOT
  EXPECT_EQ(2u, Slots(m)[0]);
  // The gaps are slot 27, slots 58 to 74, 81 to 96 and slot 112: 1 + 17 + 16 + 1 = 35, and 131 - 1
  // - 35 = 95. As fed is a set, a slot number listed twice in the table would also bring the count
  // below 95.
  EXPECT_EQ(95u, fed.size());  // 131 less the version and 35 unwritten slots
  // Starts at 1 because slot 0 is the version, checked above. Any slot missing from the table must
  // still hold the fill pattern.
  for (int slot = 1; slot < 131; ++slot) {
    if (fed.count(slot) == 0) {
      EXPECT_EQ(0xEEEEEEEEEEEEEEEEull, Slots(m)[slot]) << "slot " << slot;
    }
  }
}

// The way back from model to record. Version and OctetsTransmitted start with marks of their own,
// because the conversion must leave both unchanged.
TEST(DataConvertorStatistics, NicCustomStatsBackNarrowsAndKeepsVersion) {
  GAM_NIC_VLTN_STATS_INFO h;
  memset(&h, 0, sizeof h);
  h.Version = 7;
  h.OctetsTransmitted = 0x5151;
  NicCustomStats m;
  memset(&m, 0, sizeof m);
  // The upper word of each slot is the slot number and the lower word is 2000 + slot; slot 6, for
  // example, is 0x6000007D6, whose low word is 2006. Slot 0 becomes 2000, so writing the model's
  // version into h.Version would replace the 7.
  for (int slot = 0; slot < 131; ++slot) Slots(m)[slot] = 0x100000000ull * slot + 2000 + slot;
  EXPECT_EQ(0, DataConvertorUtil::CopyNicStatisticsEx(h, m, false));
  EXPECT_EQ(7u, V(h.Version));
  EXPECT_EQ(0x5151u, V(h.OctetsTransmitted));
  // 64-bit fields take the whole slot, 32-bit fields its low word.
  EXPECT_EQ(0x100000000ull * 1 + 2001, V(h.OctetsReceived));
  // These literals hold the listed fields to 32 bits. The macro check below takes the width from
  // the declaration, so it would still pass if such a field were widened, whereas these lines
  // would fail.
  EXPECT_EQ(2006u, V(h.FCSErrors));
  EXPECT_EQ(2007u, V(h.AlignmentErrors));
  EXPECT_EQ(2012u, V(h.FrameTooLongs));
  EXPECT_EQ(2032u, V(h.InternalMACTransmitErrors));
  EXPECT_EQ(2033u, V(h.SingleCollisionFrames));
  EXPECT_EQ(2034u, V(h.MultipleCollisionFrames));
  EXPECT_EQ(2035u, V(h.DeferredTransmissions));
  EXPECT_EQ(2036u, V(h.ExcessiveCollisions));
  EXPECT_EQ(2037u, V(h.LateCollisions));
  EXPECT_EQ(2055u, V(h.CarrierSenseErrors));
// The cast to the field's declared type drops the same upper bits as storing the slot does: a
// 32-bit field expects 2000 + slot, a 64-bit one the full slot value. That lets one expression
// cover all 95 pairs of the table.
#define CHECK_BACK(slot, field) \
  EXPECT_EQ(static_cast<decltype(h.field)>(0x100000000ull * (slot) + 2000 + (slot)), V(h.field)) << #field;
  NIC_SLOTS(CHECK_BACK)
#undef CHECK_BACK
}

}  // namespace
