// A NIC's ASF configuration image read into the ASF table record and written
// back, on a simulated Wexa management part whose NVRAM holds the ASF
// firmware (version text "ASF 6.10" at 0x8000, directory entry 1) and a
// format-5 ASFCFG image of 468 bytes at 0x9000 (directory entry 2, header
// bytes 44 to 55). Images of other formats are written over it by hand.
#include "ServiceTestUtil.h"

#include <cstring>
#include <string>
#include <zlib.h>

using namespace vtdm_test;

namespace {

const char kHost[] =
    "host asf\n"
    "adapter wexa device=0x1643 bus=0x02 slot=1\n"
    "port eth0\n"
    "adapter wexa device=0x1687 bus=0x03 slot=2\n"
    "port eth1\n";

constexpr off_t kCfgAt = 0x9000;
constexpr off_t kCpuAt = 0x8000;

uint32_t Crc(const std::string& s, size_t n) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(n)));
}
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; i++) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}
std::string Be32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; i++) s[i] = static_cast<char>(v >> (8 * (3 - i)));
  return s;
}

// An image of the format and length with a byte pattern, its CRC at len-4.
std::string Image(uint8_t format, size_t len) {
  std::string b(len, '\0');
  for (size_t i = 0; i < len; ++i) b[i] = static_cast<char>(i * 13 + 5);
  b[0] = static_cast<char>(format);
  // Bit 0 of byte 188 is the port's enable state, which a read takes from the
  // manufacturing region (off in the simulated NVRAM).
  b[188] = static_cast<char>(b[188] & 0xFE);
  if (format == 6) b[2] = static_cast<char>(len >> 8), b[3] = static_cast<char>(len);
  b.replace(len - 4, 4, Le32(Crc(b, len - 4)));
  return b;
}

// Puts an image at 0x9000 with a directory length of dirLen bytes.
void PutImage(const std::string& root, const std::string& img, size_t dirLen) {
  PatchNvram(root, "eth0", kCfgAt, img);
  PatchNvram(root, "eth0", 48, Be32(0x04000000u | static_cast<uint32_t>(dirLen / 4)));
}

struct Record {
  uint8_t b[1604];
  explicit Record(uint8_t version, uint8_t fill = 0xEE) {
    memset(b, fill, sizeof b);
    b[0] = version;
  }
  Vt_ASF_TABLE* t() { return reinterpret_cast<Vt_ASF_TABLE*>(b); }
  std::string At(size_t at, size_t n) const { return std::string(reinterpret_cast<const char*>(b) + at, n); }
  uint32_t U32(size_t at) const {
    uint32_t v;
    memcpy(&v, b + at, 4);
    return v;
  }
};

std::string Zeros(size_t n) { return std::string(n, '\0'); }

class AsfNicTable : public ::testing::Test {
 protected:
  ServiceHost host_{kHost};
  uint32_t eth0_ = HandleOf("eth0");
  const std::string& root() const { return host_.root(); }
};

}  // namespace

TEST_F(AsfNicTable, SimulatedImageReadAsVersion5) {

  Record r(5);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, r.t()));
  const std::string img = NvramBytes(root(), "eth0", kCfgAt, 468);
  EXPECT_EQ(5, img[0]) << "the simulated image is format 5";
  EXPECT_EQ(img.substr(1, 467), r.At(1, 467)) << "bytes 0-467 as they are";
  EXPECT_EQ(5, r.b[0]);
  EXPECT_EQ(std::string("\x6B\x1E\x00\x00", 4), r.At(8, 4)) << "IANA id of the simulated table";
  EXPECT_EQ(1, r.b[18]);
  EXPECT_EQ(std::string("ASF 6.10") + Zeros(8), r.At(468, 16));
  EXPECT_EQ(5u, r.U32(484));
  EXPECT_EQ(0, r.b[188] & 1) << "management not enabled on port 0";
  EXPECT_FALSE(InDiag("eth0"));
}

TEST_F(AsfNicTable, ConversionsByVersionAndFormat) {
  // Version 5 on a format-4 image: 32 zero bytes, the tail at 264, the CRC at 464.
  const std::string f4 = Image(4, 436);
  PutImage(root(), f4, 436);
  Record v5(5);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, v5.t()));
  EXPECT_EQ(f4.substr(1, 231), v5.At(1, 231));
  EXPECT_EQ(Zeros(32), v5.At(232, 32));
  EXPECT_EQ(f4.substr(232, 200), v5.At(264, 200));
  EXPECT_EQ(f4.substr(432, 4), v5.At(464, 4));
  EXPECT_EQ(4u, v5.U32(484));

  // Version 7 on a format-6 image of 600 bytes.
  const std::string f6 = Image(6, 600);
  PutImage(root(), f6, 600);
  Record v7(7);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, v7.t()));
  EXPECT_EQ(7, v7.b[1 - 1]);
  EXPECT_EQ(f6.substr(1, 1), v7.At(1, 1));
  EXPECT_EQ(std::string("\x02\x58", 2), v7.At(2, 2));
  EXPECT_EQ(f6.substr(4, 592), v7.At(4, 592));
  EXPECT_EQ(Zeros(1572 - 596), v7.At(596, 1572 - 596));
  EXPECT_EQ(f6.substr(596, 4), v7.At(1572, 4));
  EXPECT_EQ(6u, v7.U32(1592));
  EXPECT_EQ(600u, v7.U32(1596));

  // Version 4 on a format-5 image: head, the tail from 264 at 232, CRC at 432.
  const std::string f5 = Image(5, 468);
  PutImage(root(), f5, 468);
  Record v4(4);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, v4.t()));
  EXPECT_EQ(f5.substr(1, 231), v4.At(1, 231));
  EXPECT_EQ(f5.substr(264, 200), v4.At(232, 200));
  EXPECT_EQ(f5.substr(464, 4), v4.At(432, 4));
  EXPECT_EQ(std::string("ASF 6.10") + Zeros(8), v4.At(436, 16));
  EXPECT_EQ(0xEE, v4.b[452]) << "a version-4 record is 452 bytes";

  // Version 6 on the same image: bytes 0-463, 80 zero bytes, the CRC at 544.
  Record v6(6);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, v6.t()));
  EXPECT_EQ(f5.substr(1, 463), v6.At(1, 463));
  EXPECT_EQ(Zeros(80), v6.At(464, 80));
  EXPECT_EQ(f5.substr(464, 4), v6.At(544, 4));

  // Version 8: the flags from the version text (major 6 is above 5).
  Record v8(8);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, v8.t()));
  EXPECT_EQ(1u, v8.U32(1600));
  EXPECT_EQ(468u, v8.U32(1596));
}

TEST_F(AsfNicTable, RefusedImagesAndVersions) {
  Record v9(9);
  EXPECT_EQ(54u, VtmapiGetASFTable(eth0_, v9.t()));
  EXPECT_EQ(Record(9).At(0, 1604), v9.At(0, 1604)) << "the record is untouched";

  struct Case {
    const char* what;
    std::string image;
    size_t dirLen;
    uint32_t status;
  } const cases[] = {
      {"format 5 cut short by its directory entry", Image(5, 468), 400, 60},
      {"format 6 whose length field passes the bytes read", Image(6, 600), 520, 60},
      {"format 6 with a length field below the format-5 part", Image(6, 300), 600, 60},
      {"a directory length beyond the image buffer", Image(5, 468), 1068, 60},
      {"a format not served", Image(7, 468), 468, 96},
  };
  for (const Case& c : cases) {
    PutImage(root(), c.image, c.dirLen);
    Record r(5);
    EXPECT_EQ(c.status, VtmapiGetASFTable(eth0_, r.t())) << c.what;
    EXPECT_EQ(Record(5).At(0, 1604), r.At(0, 1604)) << c.what << ": nothing written";
    EXPECT_FALSE(InDiag("eth0")) << c.what;
  }
  // A CRC that does not match.
  std::string bad = Image(5, 468);
  bad[100] ^= 1;
  PutImage(root(), bad, 468);
  Record r(5);
  EXPECT_EQ(60u, VtmapiGetASFTable(eth0_, r.t()));
  // No ASFCFG entry at all.
  PatchNvram(root(), "eth0", 48, Be32(0));
  EXPECT_EQ(57u, VtmapiGetASFTable(eth0_, r.t()));
  // A NIC that is not ASF capable.
  EXPECT_EQ(56u, VtmapiGetASFTable(HandleOf("eth1"), r.t()));
}

TEST_F(AsfNicTable, UmpConfigurationImage) {
  std::string ump = Image(5, 468);
  ump.replace(0, 8, std::string("uCfG\x01\x02\x03\x04", 8));
  PutImage(root(), ump, 468);
  Record r(8);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, r.t()));
  EXPECT_EQ(4u, r.U32(1600));
  EXPECT_EQ(std::string("ASF 6.10") + Zeros(8), r.At(1576, 16));
  EXPECT_EQ(std::string("\x01\x02\x03\x04", 4), r.At(1592, 4));
  EXPECT_EQ(468u, r.U32(1596));
  EXPECT_EQ(0xEE, r.b[100]) << "no table bytes";
  EXPECT_EQ(0xEE & 0xFE, r.b[188] & 0xFE);
  EXPECT_EQ(0, r.b[188] & 1);

  Record w(8, 0);
  EXPECT_EQ(96u, VtmapiSetASFTable(eth0_, w.t()));
  EXPECT_EQ(ump, NvramBytes(root(), "eth0", kCfgAt, 468)) << "not written";
  EXPECT_FALSE(InDiag("eth0"));
}

TEST_F(AsfNicTable, WriteBackInTheImageFormat) {
  // A version-4 record on a format-5 image: the default extension block.
  PutImage(root(), Image(5, 468), 468);
  Record v4(4);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, v4.t()));
  for (int i = 20; i < 116; ++i) v4.b[i] = static_cast<uint8_t>(0xA0 + i);  // new alert entries
  v4.b[19] = 0;
  ASSERT_EQ(0u, VtmapiSetASFTable(eth0_, v4.t()));
  EXPECT_EQ(12, v4.b[19]) << "the caller's alert entry length is set";
  const std::string img = NvramBytes(root(), "eth0", kCfgAt, 468);
  EXPECT_EQ(5, img[0]);
  EXPECT_EQ(v4.At(1, 231), img.substr(1, 231));
  EXPECT_EQ(std::string("asfext") + Zeros(26), img.substr(232, 32));
  EXPECT_EQ(v4.At(232, 200), img.substr(264, 200));
  EXPECT_EQ(Le32(Crc(img, 464)), img.substr(464, 4));
  EXPECT_FALSE(InDiag("eth0"));

  // A version-5 record read from a format-6 image and written back: the
  // image keeps its bytes.
  const std::string f6 = Image(6, 600);
  PutImage(root(), f6, 600);
  Record v5(5);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, v5.t()));
  ASSERT_EQ(0u, VtmapiSetASFTable(eth0_, v5.t()));
  std::string expect = f6;
  expect[19] = 12, expect[117] = 4;
  expect.replace(596, 4, Le32(Crc(expect, 596)));
  EXPECT_EQ(expect, NvramBytes(root(), "eth0", kCfgAt, 600));
}

TEST_F(AsfNicTable, EnableStateGoesToTheManufacturingRegion) {
  Record r(6);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, r.t()));
  r.b[188] |= 1;
  ASSERT_EQ(0u, VtmapiSetASFTable(eth0_, r.t()));
  // Port 0's feature word at NVRAM 196, big-endian: bit 7 is in byte 199.
  EXPECT_EQ(0x80, static_cast<uint8_t>(NvramBytes(root(), "eth0", 199, 1)[0]) & 0x80);
  const std::string m = NvramBytes(root(), "eth0", 116, 140);
  EXPECT_EQ(Le32(Crc(m, 136)), m.substr(136, 4)) << "the region's CRC is recomputed";
  Record back(6);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, back.t()));
  EXPECT_EQ(1, back.b[188] & 1);
}

TEST_F(AsfNicTable, AsfIpmiFirmwareKeepsItsImageButTakesTheEnableState) {
  PatchNvram(root(), "eth0", kCpuAt, std::string("ASFIPMI 7.02\0\0\0\0", 16));
  const std::string before = NvramBytes(root(), "eth0", kCfgAt, 468);
  Record r(8);
  ASSERT_EQ(0u, VtmapiGetASFTable(eth0_, r.t()));
  EXPECT_EQ(2u, r.U32(1600)) << "ASF-IPMI firmware";
  for (int i = 20; i < 116; ++i) r.b[i] = 0x55;
  r.b[188] |= 1;
  ASSERT_EQ(0u, VtmapiSetASFTable(eth0_, r.t()));
  EXPECT_EQ(before, NvramBytes(root(), "eth0", kCfgAt, 468)) << "no image written";
  EXPECT_EQ(0x80, static_cast<uint8_t>(NvramBytes(root(), "eth0", 199, 1)[0]) & 0x80);
}
