// The neighbour's Chassis ID and Port ID TLVs (IEEE 802.1AB) decoded into
// text, from the 65 words the device-access record carries them in.
#include "TmPhysicalPortImp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Packs TLV bytes four to a word, the first in the most significant byte.
std::vector<U32> Words(const std::vector<U8>& tlv) {
  std::vector<U32> w(65, 0);
  for (size_t i = 0; i < tlv.size() && i < 260; ++i) w[i / 4] |= U32{tlv[i]} << (24 - 8 * (i % 4));
  return w;
}

// Type (7 bits), information length (9 bits), subtype, value.
std::vector<U8> Tlv(int type, int subtype, const std::vector<U8>& value) {
  const int len = static_cast<int>(value.size()) + 1;
  std::vector<U8> t = {static_cast<U8>((type << 1) | (len >> 8)), static_cast<U8>(len & 0xFF),
                       static_cast<U8>(subtype)};
  t.insert(t.end(), value.begin(), value.end());
  return t;
}

std::string Chassis(const std::vector<U8>& tlv) {
  std::vector<U32> w = Words(tlv);
  return GetRemoteChassisID(w.data()).GetString();
}
std::string Port(const std::vector<U8>& tlv) {
  std::vector<U32> w = Words(tlv);
  return GetRemotePortID(w.data()).GetString();
}

TEST(LldpTlv, SubtypesOfTheChassisAndPortIds) {
  EXPECT_EQ("02-11-22-33-44-55", Port(Tlv(2, 3, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55})));
  EXPECT_EQ("02-11-22-33-44-55", Chassis(Tlv(1, 4, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55})));
  EXPECT_EQ("192.168.1.7", Chassis(Tlv(1, 5, {192, 168, 1, 7})));
  std::vector<U8> v6(16, 0);
  v6[0] = 0xFD, v6[15] = 0x01;
  EXPECT_EQ("fd00::1", Chassis(Tlv(1, 5, v6)));
  EXPECT_EQ("Ethernet1/1", Port(Tlv(2, 5, {'E', 't', 'h', 'e', 'r', 'n', 'e', 't', '1', '/', '1'})));
  EXPECT_EQ("sw-01", Chassis(Tlv(1, 7, {'s', 'w', '-', '0', '1'})));
}

TEST(LldpTlv, WrongTypesUnknownSubtypesAndLongTexts) {
  EXPECT_EQ("", Chassis(Tlv(2, 3, {1, 2, 3, 4, 5, 6}))) << "a Port ID is no Chassis ID";
  EXPECT_EQ("", Port(Tlv(1, 4, {1, 2, 3, 4, 5, 6})));
  EXPECT_EQ("", Port(Tlv(2, 8, {'x'}))) << "subtype above 7";
  EXPECT_EQ("", Port(Tlv(2, 0, {'x'})));
  EXPECT_EQ(std::string(126, 'a'), Chassis(Tlv(1, 7, std::vector<U8>(200, 'a'))));
}

}  // namespace
