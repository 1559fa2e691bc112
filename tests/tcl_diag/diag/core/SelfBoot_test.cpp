// Self-boot headers, NVRAM directory entries, strap encodings, parity words,
// the boot agent feature word and the IPv4 mask conversions, as tables.
#include "AdapterInfo.h"
#include "SelfBoot.h"

#include <arpa/inet.h>
#include <cstring>
#include <endian.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

uint32_t Mask(const char* dotted) {
  in_addr a;
  EXPECT_EQ(1, inet_pton(AF_INET, dotted, &a)) << dotted;
  return a.s_addr;  // the octets as they lie in memory
}

std::string Dotted(uint32_t mask) {
  in_addr a;
  a.s_addr = mask;
  char b[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, b, sizeof b);
  return b;
}

}  // namespace

TEST(SelfBoot, MaskToPrefix) {
  struct {
    const char* mask;
    int valid;
    uint32_t prefix;
  } rows[] = {
      {"255.255.255.0", 1, 24},  {"255.0.255.0", 0, 0},    {"255.255.255.255", 1, 32}, {"0.0.0.0", 1, 0},
      {"255.255.128.0", 1, 17},  {"255.254.0.0", 1, 15},   {"255.255.255.1", 0, 0},    {"255.128.128.0", 0, 0},
      {"252.0.0.0", 1, 6},       {"255.255.255.252", 1, 30}, {"127.0.0.0", 0, 0},     {"0.255.0.0", 0, 0},
  };
  for (auto& r : rows) {
    uint32_t prefix = 99;
    EXPECT_EQ(r.valid, SubnetMaskIpv4ToPrefixlen(Mask(r.mask), &prefix)) << r.mask;
    EXPECT_EQ(r.prefix, prefix) << r.mask;
  }
}

TEST(SelfBoot, PrefixToMask) {
  struct {
    uint32_t prefix;
    const char* mask;
  } rows[] = {{0, "0.0.0.0"},        {1, "128.0.0.0"},         {8, "255.0.0.0"},         {20, "255.255.240.0"},
              {25, "255.255.255.128"}, {31, "255.255.255.254"}, {32, "255.255.255.255"}, {40, "255.255.255.255"}};
  for (auto& r : rows) EXPECT_EQ(r.mask, Dotted(PrefixlenToIP4SubnetMask(r.prefix))) << r.prefix;
  // Every length goes there and back.
  for (uint32_t p = 0; p <= 32; ++p) {
    uint32_t back = 99;
    EXPECT_EQ(1, SubnetMaskIpv4ToPrefixlen(PrefixlenToIP4SubnetMask(p), &back));
    EXPECT_EQ(p, back);
  }
}

TEST(SelfBoot, SumsAndComplement) {
  const uint8_t b[] = {0x01, 0x02};
  EXPECT_EQ(3, util_2s_complement(b, 2, 0));
  EXPECT_EQ(0xFD, util_2s_complement(b, 2, 1));
  EXPECT_EQ(3, util_2s_complement(b, 2, 0x100));  // only the flag's low byte counts
  const uint8_t wrap[] = {0xF0, 0x20, 0x01};
  EXPECT_EQ(0x11, SB_Chksum(wrap, 3));
  EXPECT_EQ(0, util_2s_complement(wrap, 0, 1));
  // A checksum byte equal to the complement makes the sum 0.
  uint8_t hdr[] = {0x10, 0x32, 0x7F, 0};
  hdr[3] = util_2s_complement(hdr, 3, 1);
  EXPECT_EQ(0, SB_Chksum(hdr, 4));
}

TEST(SelfBoot, ImageMarksAndVersion) {
  uint8_t img[256] = {};
  struct {
    uint8_t byte3;
    int sb, otp, qnb;
  } marks[] = {{0xA5, 1, 1, 1}, {0xA0, 0, 1, 1}, {0x0A, 0, 0, 1}, {0x5A, 0, 0, 1}, {0x55, 0, 0, 0}, {0x00, 0, 0, 0}};
  for (auto& m : marks) {
    img[3] = m.byte3;
    EXPECT_EQ(m.sb, SB_IsSelfbootImage(img)) << std::hex << int(m.byte3);
    EXPECT_EQ(m.otp, SB_OTP_IsSelfbootIIImage(img)) << std::hex << int(m.byte3);
    EXPECT_EQ(m.qnb, Qnb_OTP_IsSelfbootIIImage(img)) << std::hex << int(m.byte3);
  }
  uint16_t hw = 0xABCD;
  memcpy(img, &hw, 2);
  EXPECT_EQ(1, HW_SB_IsSelfbootImage(img));
  hw = 0xCDAB;
  memcpy(img, &hw, 2);
  EXPECT_EQ(0, HW_SB_IsSelfbootImage(img));

  img[16] = 0x12;
  img[17] = 0x2B;
  img[2] = 31;
  EXPECT_EQ(0u, SB_GetVersion(img));
  img[2] = 0x21;
  EXPECT_EQ(0x31205u, SB_GetVersion(img));
}

TEST(SelfBoot, PatchOffset) {
  struct {
    uint8_t revision, flags;
    uint32_t word228;
    uint32_t want;
  } rows[] = {
      {6, 0x03, 0, 100},     {6, 0x00, 0, 80},      {2, 0x00, 0, 24},       {3, 0x04, 0, 80},
      {4, 0x08, 0, 108},     {5, 0x0F, 0, 184},     {7, 0x80, 0x1F7, 292},  {0x1F, 0x80, 0x3, 24},
      {0xE6, 0x01, 0, 84},  // only the low five bits are the revision
  };
  for (auto& r : rows) {
    uint8_t img[256] = {};
    img[2] = r.revision;
    img[78] = r.flags;
    memcpy(img + 228, &r.word228, 4);
    EXPECT_EQ(r.want, SB_PatchOffset(img)) << "revision " << int(r.revision) << " flags " << int(r.flags);
  }
}

TEST(SelfBoot, DirectoryEntries) {
  // Two entries: big-endian words, type and length in words at byte 4, start at byte 8.
  const uint8_t dir[24] = {0, 0, 0, 0, 0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0x40, 0x00,
                           0, 0, 0, 0, 0x0D, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x02, 0x03};
  uint32_t start = 0, len = 0, type = 77;
  DirGetCodeStartandLen(-1, dir, 0x200, 0x300, &start, &len, &type);
  EXPECT_EQ(0x200u, start);
  EXPECT_EQ(0x300u, len);
  EXPECT_EQ(77u, type);
  DirGetCodeStartandLen(0, dir, 0x200, 0x300, &start, &len, &type);
  EXPECT_EQ(0x4000u, start);
  EXPECT_EQ(0x40u, len);
  EXPECT_EQ(1u, type);
  DirGetCodeStartandLen(1, dir, 0x200, 0x300, &start, &len, &type);
  EXPECT_EQ(0x10203u, start);
  EXPECT_EQ(0x3FFFFFu * 4, len);  // bits 22-23 are not length
  EXPECT_EQ(0x0Du, type);
}

TEST(SelfBoot, StrapEncodings) {
  struct {
    uint32_t reg, ostrel, jerrow;
  } rows[] = {
      {0, 0, 0},
      {(1u << 0) | (1u << 24) | (1u << 25), 0x0E, 0x0E},
      {1u << 1, 0x01, 0x01},
      {1u << 0, 0x02, 0x02},
      {1u << 22, 0x10, 0},
      {1u << 23, 0x20, 0},
      {0xFFFFFFFF, 0x3F, 0x0F},
      {0xFC3FFFFC, 0, 0},  // none of the strap bits
  };
  for (auto& r : rows) {
    EXPECT_EQ(r.ostrel, OstrelNvEnc(r.reg)) << std::hex << r.reg;
    EXPECT_EQ(r.jerrow, JerrowNvEnc(r.reg)) << std::hex << r.reg;
  }
}

TEST(SelfBoot, ParityBitsAndHeaderParity) {
  struct {
    uint32_t value, n, want;
  } rows[] = {{0x300, 2, 3}, {1, 1, 0}, {0, 4, 0xF}, {0x01010101, 4, 0}, {0x03000001, 4, 0xE}, {0xFFFFFF01, 1, 0}};
  for (auto& r : rows) EXPECT_EQ(r.want, parity(r.value, r.n)) << std::hex << r.value << " over " << r.n;

  uint8_t zero[32] = {};
  EXPECT_EQ(0x3FFF, HW_SB_Parity(2, zero));
  EXPECT_EQ(0x7F, HW_SB_Parity(1, zero));
  EXPECT_EQ(0x7F, HW_SB_Parity(0, zero));
  EXPECT_EQ(0x7F, HW_SB_Parity(9, zero));

  // Words are little-endian: the first byte is the least significant.
  uint8_t t1[32] = {};
  const uint8_t w8[] = {1, 0, 0, 7}, w12[] = {0xFF, 0x01, 0, 0};
  memcpy(t1 + 8, w8, 4);
  memcpy(t1 + 12, w12, 4);
  EXPECT_EQ(0x6D, HW_SB_Parity(1, t1));

  uint8_t t0[32] = {1, 0, 3, 0, 1, 1, 1, 1};
  EXPECT_EQ(0x60, HW_SB_Parity(0, t0));

  uint8_t t2[32] = {};
  t2[16] = 1;     // 16-bit word at 16: byte 0 odd, byte 1 even
  t2[17] = 0;
  t2[18] = 0xFF;  // not part of the 16-bit word
  t2[20] = 1;     // word at 20: 1,0,0,0
  EXPECT_EQ(0x2EFF, HW_SB_Parity(2, t2));
}

TEST(SelfBoot, PortFeatureWord) {
  ADAPTER_INFO copper;
  memset(&copper, 0, sizeof copper);
  copper.media_type = 1;
  ADAPTER_INFO fibre = copper;
  fibre.media_type = 4;

  Vt_RBX_PARAMS zero;
  memset(&zero, 0, sizeof zero);
  uint32_t word = htobe32(0);
  UpdatePortFeatInRbxCfg(&copper, &word, &zero);
  EXPECT_EQ(0x08300000u, be32toh(word));

  Vt_RBX_PARAMS p = zero;
  p.rbx_enable = 1;
  p.boot_prot = 4;
  p.bootstrap = 2;
  p.banner_enable = 1;
  p.banner_timeout = 0x1A;
  p.hot_key = 1;
  p.link_speed = 5;
  p.wol_enable = 1;
  p.vlan_enable = 1;
  word = htobe32(0xFFFFFFFF);
  UpdatePortFeatInRbxCfg(&copper, &word, &p);
  EXPECT_EQ(0xF7FABFD7u, be32toh(word));  // bits outside the mapped fields kept

  struct {
    uint32_t proto, bits20, bit27;
  } protos[] = {{0, 3, 1}, {1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}, {5, 0, 0}};
  for (auto& x : protos) {
    p = zero;
    p.boot_prot = x.proto;
    word = htobe32(0x08300000);
    UpdatePortFeatInRbxCfg(&copper, &word, &p);
    EXPECT_EQ(x.bits20, (be32toh(word) >> 20) & 3) << x.proto;
    EXPECT_EQ(x.bit27, (be32toh(word) >> 27) & 1) << x.proto;
  }
  struct {
    uint32_t bootstrap, bits14;
  } straps[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}};
  for (auto& x : straps) {
    p = zero;
    p.bootstrap = x.bootstrap;
    UpdatePortFeatInRbxCfg(&copper, &word, &p);
    EXPECT_EQ(x.bits14, (be32toh(word) >> 14) & 3) << x.bootstrap;
  }
  struct {
    const ADAPTER_INFO* a;
    uint32_t speed, bits;
  } speeds[] = {{&copper, 0, 0}, {&copper, 1, 1}, {&copper, 6, 6}, {&copper, 7, 0},
                {&fibre, 5, 0},  {&fibre, 6, 6},  {&fibre, 1, 0}};
  for (auto& x : speeds) {
    p = zero;
    p.link_speed = x.speed;
    word = htobe32(0x3C);
    UpdatePortFeatInRbxCfg(x.a, &word, &p);
    EXPECT_EQ(x.bits, (be32toh(word) >> 2) & 0xF) << "media " << x.a->media_type << " speed " << x.speed;
  }
}
