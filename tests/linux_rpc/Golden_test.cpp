// Byte-exact encodings of the records both sides depend on, written out by hand
// from the encoding rules and compared with what the codecs produce and read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "WireNumbers.h"
#include "WireTestUtil.h"
#include "vtlxremote.h"

namespace {

using vtdm::wire::GetWireU64;
using vtdm::wire::PutWireU64;
using wiretest::Bytes;
using wiretest::Proc;
using wiretest::SetText;
using wiretest::Wire;

// Uses EXPECT rather than ASSERT because a function that returns a value can't use gtest's fatal
// checks. After a failed encode the caller still receives whatever was written, and its own
// comparison runs on that. The default capacity is 1 MiB.
Bytes EncodeOrDie(xdrproc_t codec, const void* record, size_t capacity = 1 << 20) {
  Bytes out;
  EXPECT_TRUE(wiretest::Encode(codec, record, out, capacity));
  return out;
}

TEST(Golden, Status) {
  Status s{};
  s.iStatus = -3;
  SetText(s.acStatus, "A\x80");
  s.iReserved = 7;
  const Wire expected = Wire().Int(-3).Chars("A\x80", 512).Chars("", 64).Int(7);
  // One unit for iStatus, 512 and 64 for the two char vectors and one for iReserved make 578 units
  // of 4 bytes, 2312 in all. Checking the hand-written side first keeps a slip there from looking
  // like a codec error.
  ASSERT_EQ(expected.size(), 2312u);
  EXPECT_EQ(expected.bytes(), EncodeOrDie(Proc(&xdr_Status), &s));

  Status back{};
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_Status), expected.bytes(), &back));
  EXPECT_EQ(back.iStatus, -3);
  EXPECT_STREQ(back.acStatus, "A\x80");
  EXPECT_EQ(back.iReserved, 7);
}

// A pointer travels as a flag unit, followed by the record only when the flag is 1: 4 + 2312 =
// 2316 bytes, or 4 for null. The codec works on the pointer itself, so each call passes the
// address of the pointer variable.
TEST(Golden, PStatusPresentAndAbsent) {
  Status s{};
  s.iStatus = 381;
  PStatus present = &s;
  const Wire expected = Wire().Int(1).Status(381);
  ASSERT_EQ(expected.size(), 2316u);
  EXPECT_EQ(expected.bytes(), EncodeOrDie(Proc(&xdr_PStatus), &present));

  PStatus absent = nullptr;
  EXPECT_EQ(Wire().Int(0).bytes(), EncodeOrDie(Proc(&xdr_PStatus), &absent));

  // Starts null so that the decode allocates the record. xdr_free through the same codec then
  // frees that block and clears the pointer.
  PStatus back = nullptr;
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_PStatus), expected.bytes(), &back));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->iStatus, 381);
  xdr_free(Proc(&xdr_PStatus), &back);
  EXPECT_EQ(back, nullptr);
}

TEST(Golden, GenericRequest) {
  GenericRequest r{};
  r.hash = 0x11223344;
  r.hash1 = 0x22;
  r.iVersion = 1;
  r.iValue = 2;
  r.iValue1 = -1;
  r.bValue = 1;
  SetText(r.acReserved, "ipv4");
  SetText(r.security.acPassword, "secret");
  const Wire expected = Wire()
                            .Int(0x11223344).Int(0x22).Int(0).Int(1).Int(2).Int(-1).Int(0).Int(0)
                            .Int(1).Int(0).Int(0)
                            .Chars("ipv4", 64).Chars("", 64)
                            .Security("secret");
  ASSERT_EQ(expected.size(), 1332u);
  EXPECT_EQ(expected.bytes(), EncodeOrDie(Proc(&xdr_GenericRequest), &r));

  GenericRequest back{};
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_GenericRequest), expected.bytes(), &back));
  // Compares the whole record, so it also covers the bytes behind each text's terminator, which a
  // string comparison would skip. Both records start zeroed, which makes this comparison
  // meaningful.
  EXPECT_EQ(0, memcmp(&r, &back, sizeof r));
}

// An empty list still costs one zero unit, here after the 2312 bytes of status. The total equals
// that of a present PStatus, but there the flag comes first.
TEST(Golden, EmptyAdapterList) {
  GetAdaptersResponse r{};
  const Wire expected = Wire().Status(0).Int(0);
  ASSERT_EQ(expected.size(), 2316u);
  EXPECT_EQ(expected.bytes(), EncodeOrDie(Proc(&xdr_GetAdaptersResponse), &r));
}

// As a signed 8-bit value 0xC0 is -64, so its unit is 0xFFFFFFC0 and not 0x000000C0; 0x41 is
// positive and keeps zero upper bytes. The three characters set here and five zero ones fill the
// record's 8 units.
TEST(Golden, CharactersTravelSignWidenedAndReadBackAsTheSameByte) {
  WWN w{};
  w.acWWN[0] = static_cast<char>(0xC0);
  w.acWWN[1] = static_cast<char>(0xE9);
  w.acWWN[2] = 0x41;
  const Bytes wire = EncodeOrDie(Proc(&xdr_WWN), &w);
  EXPECT_EQ(Wire().Int(static_cast<int32_t>(0xFFFFFFC0)).Int(static_cast<int32_t>(0xFFFFFFE9)).Int(0x41).Zeros(5).bytes(),
            wire);
  WWN back{};
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_WWN), wire, &back));
  EXPECT_EQ(0, memcmp(&w, &back, sizeof w));

  // A reader keeps the low 8 bits of a unit.
  const Bytes odd = Wire().Int(0x141).Zeros(7).bytes();
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_WWN), odd, &back));
  EXPECT_EQ(back.acWWN[0], 0x41);
}

// The array elements are shorts, yet each fills a 4-byte unit, so the six take 24 of the 32 bytes.
// The memcpy relies on the source having the same element type as acbytes.
TEST(Golden, MacAddressBytesAreOneUnitEach) {
  MACAddress m{};
  const short bytes[6] = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  memcpy(m.acbytes, bytes, sizeof bytes);
  EXPECT_EQ(Wire().Int(2).Int(26).Int(43).Int(60).Int(77).Int(94).Int(0).Int(0).bytes(),
            EncodeOrDie(Proc(&xdr_MACAddress), &m));
}

TEST(Golden, SixtyFourBitNumbersTravelLeastSignificantByteFirst) {
  PortStats p{};
  p.iStatus = 9;
  PutWireU64(p.iDCBXFramesSent, 0x0102030405060708ULL);
  PutWireU64(p.iPFCFramesReceived, 1);
  const Bytes wire = EncodeOrDie(Proc(&xdr_PortStats), &p);
  ASSERT_EQ(wire.size(), 52u);
  // The two byte orders meet here: iStatus is an ordinary XDR integer, most significant byte
  // first, while the counter right behind it is reversed.
  EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 12), (Bytes{0, 0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // Offset 28 is the 4 bytes of iStatus plus three 8-byte counters, which makes this the fourth
  // counter.
  EXPECT_EQ(Bytes(wire.begin() + 28, wire.begin() + 36), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));

  PortStats back{};
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_PortStats), wire, &back));
  EXPECT_EQ(GetWireU64(back.iDCBXFramesSent), 0x0102030405060708ULL);
  EXPECT_EQ(GetWireU64(back.iPFCFramesReceived), 1u);

  NICStats n{};
  PutWireU64(n.iSingleCollisionFrames, 5);
  const Bytes nic = EncodeOrDie(Proc(&xdr_NICStats), &n);
  // iStatus, iVersion, then ten counters before iSingleCollisionFrames.
  EXPECT_EQ(Bytes(nic.begin() + 88, nic.begin() + 96), (Bytes{5, 0, 0, 0, 0, 0, 0, 0}));

  SriovVFStats s{};
  // 4294967296 is 2 to the 32nd, so the only set byte is the fifth. A codec that dropped the upper
  // half or swapped the two halves would fail here.
  PutWireU64(s.totalSentBytes, 4294967296ULL);
  const Bytes sriov = EncodeOrDie(Proc(&xdr_SriovVFStats), &s);
  EXPECT_EQ(Bytes(sriov.begin(), sriov.begin() + 8), (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
}

// Most cases set one distinctive value in a zeroed record and look up the byte offset of its unit.
// Moving a member in the record definition shifts that offset, even when the total size stays the
// same.
TEST(Golden, MembersTravelInDeclaredOrder) {
  IPSEC_OFFLOAD_V1_IPv4ESP esp{};
  esp.iDes = 1;
  esp.iTripleDes = 1;
  EXPECT_EQ(Wire().Int(1).Int(0).Int(1).Zeros(6).bytes(), EncodeOrDie(Proc(&xdr_IPSEC_OFFLOAD_V1_IPv4ESP), &esp));

  // The DCBX response opens with its 272 bytes of configuration: iStatus is the 69th unit.
  GetPhyPortDCBXConfigResponse dcbx{};
  dcbx.status.iStatus = 5;
  EXPECT_EQ(wiretest::FindUnit(EncodeOrDie(Proc(&xdr_GetPhyPortDCBXConfigResponse), &dcbx), 5), 68u * 4);

  // security follows the 12 leading bytes in the LLDP request, the 272 bytes of
  // configuration in the DCBX request.
  SetPhyPortLLDPConfigRequest lldp{};
  SetText(lldp.security.acPassword, "Z");
  EXPECT_EQ(wiretest::FindUnit(EncodeOrDie(Proc(&xdr_SetPhyPortLLDPConfigRequest), &lldp), 'Z'), 12u);
  SetPhyPortDCBXConfigRequest dcbxSet{};
  SetText(dcbxSet.security.acPassword, "Z");
  EXPECT_EQ(wiretest::FindUnit(EncodeOrDie(Proc(&xdr_SetPhyPortDCBXConfigRequest), &dcbxSet), 'Z'), 12u + 272);

  // The iSNS server travels by value, its false next flag included, before iVersion.
  ISNSServerRequest isns{};
  isns.iVersion = 0x5151;
  EXPECT_EQ(wiretest::FindUnit(EncodeOrDie(Proc(&xdr_ISNSServerRequest), &isns), 0x5151), 2320u);
}

TEST(Golden, BooleansReadAnyNonZeroUnitAsTrue) {
  GetAdaptersRequest r{};
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_GetAdaptersRequest), Wire().Int(2).Int(0).Int(-1).bytes(), &r));
  EXPECT_NE(r.bNIC, 0);
  EXPECT_EQ(r.bFCoE, 0);
  EXPECT_NE(r.bISCSI, 0);

  // xdr_bool turns the 2 into exactly TRUE, while the record's members above are only required to
  // be non-zero.
  bool_t single = 0;
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_bool), Wire().Int(2).bytes(), &single));
  EXPECT_EQ(single, TRUE);
}

// Three leading units and one per character give 13 units, 52 bytes. iLength and the array's count
// travel as separate values, 11 and 10 here.
TEST(Golden, TeamConfigTextIsCountedAndCarriesNoTerminator) {
  char text[] = "Team=eth0A";  // the 10 characters of a one-line configuration
  TeamConfig c{};
  c.iLength = 11;
  c.acConfig.acConfig_len = 10;
  c.acConfig.acConfig_val = text;
  const Wire expected = Wire().Int(11).Int(0).Int(10).Chars("Team=eth0A", 10);
  ASSERT_EQ(expected.size(), 52u);
  EXPECT_EQ(expected.bytes(), EncodeOrDie(Proc(&xdr_TeamConfig), &c));

  TeamConfig back{};
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_TeamConfig), expected.bytes(), &back));
  ASSERT_EQ(back.acConfig.acConfig_len, 10u);
  // The decoded array has no terminator, so it is compared by count; a string function would read
  // past its end.
  EXPECT_EQ(0, memcmp(back.acConfig.acConfig_val, text, 10));
  xdr_free(Proc(&xdr_TeamConfig), &back);
  EXPECT_EQ(back.acConfig.acConfig_val, nullptr);
  EXPECT_EQ(back.acConfig.acConfig_len, 0u);

  // The answer to a failed read: iLength 0 and one NUL character.
  char nul[1] = {0};
  TeamConfig failed{};
  failed.acConfig.acConfig_len = 1;
  failed.acConfig.acConfig_val = nul;
  EXPECT_EQ(Wire().Int(0).Int(0).Int(1).Int(0).bytes(), EncodeOrDie(Proc(&xdr_TeamConfig), &failed));
}

TEST(Golden, TeamConfigCountAboveTheBoundDoesNotDecode) {
  TeamConfig back{};
  const Bytes wire = Wire().Int(0).Int(0).Int(VTLX_TEAM_CONFIG_MAX + 1).Zeros(8).bytes();
  EXPECT_FALSE(wiretest::Decode(Proc(&xdr_TeamConfig), wire, &back));
  xdr_free(Proc(&xdr_TeamConfig), &back);

  // A count larger than what the message holds fails too.
  TeamConfig short_{};
  EXPECT_FALSE(wiretest::Decode(Proc(&xdr_TeamConfig), Wire().Int(0).Int(0).Int(100).Zeros(8).bytes(), &short_));
  // A decode that fails partway may already have allocated the array, so the free direction runs
  // after a failure as well.
  xdr_free(Proc(&xdr_TeamConfig), &short_);
}

TEST(Golden, EnumeratedParameterCarriesItsValuesBeforeItsNextFlag) {
  ParameterValueDescription v[3] = {};
  v[0].iValue = 10;
  v[1].iValue = 11;
  v[2].iValue = 12;
  v[0].next = &v[1];
  v[1].next = &v[2];
  FunctionParameter enumParam{};
  enumParam.iType = 1;  // VtDM_kEnumParam
  enumParam.valueDescription = &v[0];
  FunctionParameter intParam{};
  enumParam.next = &intParam;

  const Bytes wire = EncodeOrDie(Proc(&xdr_FunctionParameter), &enumParam);
  const size_t fixed = 4148 - 8;  // the members before valueDescription
  const size_t value = 1044 - 4;  // a value description before its next flag
  // The first parameter takes 4140 bytes, its values flag, 3 x 1044 for the values and its own
  // next flag, 7280 in all. The second parameter adds 4148, for a total of 11428.
  ASSERT_EQ(wire.size(), 4148 + 3 * 1044 + 4148);
  auto unitAt = [&wire](size_t at) { return Bytes(wire.begin() + at, wire.begin() + at + 4); };
  const Bytes one{0, 0, 0, 1}, zero{0, 0, 0, 0};
  EXPECT_EQ(unitAt(fixed), one);  // valueDescription present
  // The flags that link the values sit at 5184 and 6228, each at the end of its value. The last
  // value's zero flag is at 7272 and the parameter's own next flag follows at 7276.
  EXPECT_EQ(unitAt(fixed + 4 + value), one);
  EXPECT_EQ(unitAt(fixed + 4 + (value + 4) + value), one);
  EXPECT_EQ(unitAt(fixed + 4 + 3 * (value + 4) - 4), zero);  // the last value's next
  EXPECT_EQ(unitAt(fixed + 4 + 3 * (value + 4)), one);       // the parameter's own next
  EXPECT_EQ(unitAt(wire.size() - 8), zero);                  // the integer parameter: no values
  EXPECT_EQ(unitAt(wire.size() - 4), zero);                  // ... and no next
}

// An empty owner already includes the flag of each list, so a record adds exactly its own size,
// its next flag included.
TEST(Golden, ListsGrowTheirOwnerByTheirRecords) {
  FunctionParameter param{};
  NicFunction nic{};
  EXPECT_EQ(EncodeOrDie(Proc(&xdr_NicFunction), &nic).size(), 7072u);
  nic.params = &param;
  EXPECT_EQ(EncodeOrDie(Proc(&xdr_NicFunction), &nic).size(), 7072u + 4148);

  // A two-port VLAN table: two ports of eight functions each.
  NicVLANPortConfig ports[2] = {};
  NicVLANFunctionConfig functions[16] = {};
  for (int p = 0; p < 2; ++p) {
    ports[p].funcConfig = &functions[p * 8];
    // Stops at the seventh function so that the eighth keeps a null next. Linking across all 16
    // would make the first port's list run on into the second port's, and those eight would be
    // encoded twice.
    for (int f = 0; f < 7; ++f) functions[p * 8 + f].next = &functions[p * 8 + f + 1];
  }
  ports[0].next = &ports[1];
  GetNicVLANConfigResponse vlan{};
  vlan.nicVLANCfg.portCfg = &ports[0];
  // 2436 + 1216 + 42368 = 46020 bytes, well within the default capacity.
  EXPECT_EQ(EncodeOrDie(Proc(&xdr_GetNicVLANConfigResponse), &vlan).size(), 2436u + 2 * 608 + 16 * 2648);
}

}  // namespace
