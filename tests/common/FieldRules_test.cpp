// The conversion rules that every converter shares: counters, MAC addresses,
// texts of a given width, address texts and the order of chains.
#include <gtest/gtest.h>

#include <cstring>

#include "RpcFieldRules.h"
#include "TreeExpect.h"

namespace {

using vtlx_test::Chain;

TEST(FieldRules, A64BitCounterOfOneTravelsAsItsEightBytesLeastSignificantFirst) {
  char field[8];
  // The filler is not zero, so a byte that the converter leaves unwritten stays 0x5A and fails the
  // comparison. A cleared field would hide it, since seven of the eight expected bytes are 0.
  memset(field, 0x5A, sizeof field);
  vtlx::Counter64(field, 1);
  const char expected[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, memcmp(expected, field, 8));
}

TEST(FieldRules, A32BitCounterOfAllOnesReadsAsFourBillionNotMinusOne) {
  char field[8];
  memset(field, 0x5A, sizeof field);
  vtlx::Counter32(field, 0xFFFFFFFFu);
  // The 32-bit value has to fill the whole eight-byte field. Filler left in the upper half, or
  // ones from widening through a signed type, would make the counter differ from 4294967295.
  EXPECT_EQ(4294967295u, vtlx_test::Counter(field));
}

TEST(FieldRules, AMacAddressTravelsOneByteIn16BitElement) {
  MACAddress wire;
  memset(&wire, 0, sizeof wire);
  // The four 0xEE bytes behind the address must not reach the wire record, which is why the
  // reserved fields are checked for 0 below.
  VtDM_MAC mac = {{0x02, 0x00, 0x00, 0x12, 0x34, 0x56}, {0xEE, 0xEE, 0xEE, 0xEE}};
  vtlx::CopyMac(wire, mac);
  const short expected[6] = {0x0002, 0x0000, 0x0000, 0x0012, 0x0034, 0x0056};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], wire.acbytes[i]) << i;
  EXPECT_EQ(0, wire.iReserved);
  EXPECT_EQ(0, wire.iReserved1);
}

TEST(FieldRules, HighMacBytesAreNotSignExtended) {
  MACAddress wire;
  memset(&wire, 0, sizeof wire);
  const VtDM_UINT8 bytes[6] = {0xFF, 0x80, 0x7F, 0, 0, 0xAB};
  vtlx::CopyMac(wire, bytes);
  // A byte taken as a signed char would turn 0xFF into -1, which is 0xFFFF in the 16-bit element
  // instead of 0x00FF.
  EXPECT_EQ(0x00FF, wire.acbytes[0]);
  EXPECT_EQ(0x0080, wire.acbytes[1]);
  EXPECT_EQ(0x00AB, wire.acbytes[5]);
}

TEST(FieldRules, TextsAreCutToTheNarrowerWidth) {
  struct Case {
    const char* text;
    const char* expected;
    bool terminated;
  } cases[] = {
      {"abc", "abc", true},
      {"0123456789abcdef", "0123456789abcdef", false},  // exactly 16: no terminator
      {"0123456789abcdefXYZ", "0123456789abcdef", false},
  };
  for (const Case& c : cases) {
    char src[64] = {};
    // At most 63 characters are copied into the cleared array, so the source is terminated in each
    // case and only the target can lack a terminator.
    strncpy(src, c.text, sizeof src - 1);
    char dst[16];
    memset(dst, 0x5A, sizeof dst);
    vtlx::CopyText(dst, src);
    EXPECT_EQ(std::string(c.expected), vtlx_test::Text(dst)) << c.text;
    EXPECT_EQ(c.terminated, memchr(dst, 0, sizeof dst) != nullptr) << c.text;
    // The rest of a short text's field is zero.
    for (size_t i = strlen(c.expected); i < sizeof dst; ++i) EXPECT_EQ(0, dst[i]) << c.text;
  }
}

TEST(FieldRules, ARequestTextIsAlwaysTerminatedInTheManagementRecord) {
  char wire[256];
  memset(wire, 'x', sizeof wire);  // a peer's text without a terminator
  char record[256];
  vtlx::CopyRequestText(record, wire);
  // Of the 256 characters sent, 255 survive and the last byte becomes the terminator. The record
  // starts uninitialised, so the count rests on the copy alone.
  EXPECT_EQ(255u, strnlen(record, sizeof record));
}

TEST(FieldRules, AnAbsentIPv4AddressLeavesTheTextEmptyWhileIPv6ReadsDoubleColon) {
  vtlx::AddressScratch scratch;
  IPAddress wire;
  memset(&wire, 0, sizeof wire);
  const VtDM_UINT8 zero[16] = {};
  vtlx::IPv4Text(wire.acIPAddress, 0, scratch);
  vtlx::IPv6Text(wire.acIPv6Str, zero, scratch);
  EXPECT_EQ("", vtlx_test::Text(wire.acIPAddress));
  EXPECT_EQ("::", vtlx_test::Text(wire.acIPv6Str));
  const VtDM_UINT8 v4[4] = {192, 168, 1, 10};
  VtDM_UINT32 number;
  // The bytes are copied in memory order, so 192 is the first byte of the number on a host of
  // either byte order.
  memcpy(&number, v4, 4);
  vtlx::IPv4Text(wire.acIPAddress, number, scratch);
  EXPECT_EQ("192.168.1.10", vtlx_test::Text(wire.acIPAddress));
}

TEST(FieldRules, RecordsAppendedToAChainFollowItsFirstRecordInOrder) {
  VPDInfo records[4];
  memset(records, 0, sizeof records);
  VPDInfo* head = &records[0];
  vtlx::ChainEnd<VPDInfo> end(&head);
  for (int i = 1; i < 4; ++i) {
    records[i].next = &records[0];  // a stale link is overwritten
    // The stale link of the last record points back to the first one. If appending did not end the
    // chain at the new record, the list would be a ring.
    end.Append(&records[i]);
  }
  auto chain = Chain(static_cast<const VPDInfo*>(head));
  ASSERT_EQ(4u, chain.size());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(&records[i], chain[i]);
}

}  // namespace
