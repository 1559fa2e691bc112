// The VPD image a built Morvik or Zr4 adapter keeps for a description's vpd
// line, laid out here by hand from the VPD format: a revision word (1, least
// significant byte first), the identifier 0x82 with its 16-bit length and
// the product name, the read-only area 0x90 whose 16-bit length fills the
// image, the keywords (name, length, text), "RV" with the checksum that
// makes the bytes from 0x82 through it sum to 0 and zeros, the end tag 0x78
// as the last byte; the content (identifier, area tag, keywords, RV with
// its checksum and two bytes more) rounded up to whole words, + 4. A
// Morvik keeps it in each port's NVRAM where its extended directory's VPD
// entry (type 0xA0000001) names it, each word's bytes reversed, with a
// check word; a Zr4 where its directory's type-7 entry names it, as the
// bytes come, and its driver's sysfs node of function 0 hands out the VPD
// without the revision word.
#include "SimHost.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace vtdm_test {
namespace {

// product "AB", keyword PN "123": content 3 + 2, 3, 3 + 3, 4, + 2 = 20.
std::string BuilderVpdImage() {
  std::string v = std::string("\x01\x00\x00\x00\x82\x02\x00" "AB\x90\x0b\x00" "PN\x03" "123RV\x02", 21);
  uint8_t sum = 0;
  for (size_t i = 4; i < v.size(); ++i) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(v[i]));
  v.push_back(static_cast<char>(0x100 - sum));
  v.push_back('\0');
  v.push_back('\x78');
  return v;
}

uint32_t BuilderVpdBe(const std::string& b, size_t at) {
  uint32_t w = 0;
  for (size_t k = 0; k < 4; ++k) w = w << 8 | static_cast<uint8_t>(b.at(at + k));
  return w;
}
uint32_t BuilderVpdLe(const std::string& b, size_t at) {
  uint32_t w = 0;
  for (size_t k = 4; k-- > 0;) w = w << 8 | static_cast<uint8_t>(b.at(at + k));
  return w;
}

std::string BuilderVpdReversed(std::string b) {
  for (size_t i = 0; i + 4 <= b.size(); i += 4) std::swap(b[i], b[i + 3]), std::swap(b[i + 1], b[i + 2]);
  return b;
}

// The extended directory's VPD entry of a Morvik port (count at 0xF000,
// entries of three words from 0xF008): its start and listed length.
bool MorvikVpdEntry(const std::string& nv, uint32_t* start, uint32_t* length) {
  for (uint32_t i = 0; i < BuilderVpdBe(nv, 0xF000); ++i) {
    const uint32_t attribute = BuilderVpdBe(nv, 0xF008 + 12 * i + 4);
    if ((attribute & 0xF0800003) != 0xA0000001) continue;
    *length = attribute & 0x007FFFFC;
    *start = BuilderVpdBe(nv, 0xF008 + 12 * i + 8);
    return true;
  }
  return false;
}

// The active Zr4 directory copy (0x3000, sequence 2): its type-7 entry.
bool Zr4VpdEntry(const std::string& store, uint32_t* start, uint32_t* length) {
  for (uint32_t i = 0; i < BuilderVpdLe(store, 0x3004); ++i) {
    const size_t at = 0x3000 + 12 + 20 * i;
    if (BuilderVpdLe(store, at) != 7) continue;
    *start = BuilderVpdLe(store, at + 4);
    *length = BuilderVpdLe(store, at + 8);
    return true;
  }
  return false;
}

TEST(BuilderVpd, AVpdLineIsTheImageOfEachPortsNvram) {
  const std::string root = BuildHost(
      "host vp\nadapter morvik device=0x168E bus=4 slot=1\nport eth0\nport eth1\n"
      "adapter morvik device=0x168E bus=5 slot=2\nport eth2\n"
      "adapter zr4 bus=6 slot=3\nport eth3\nport eth4\n"
      "adapter zr4 bus=7 slot=4\nport eth5\n"
      "vpd eth1 product=AB PN=123\nvpd eth3 product=AB PN=123\n");
  const std::string image = BuilderVpdImage();
  for (const char* ifname : {"eth0", "eth1"}) {
    SCOPED_TRACE(ifname);
    const std::string nv = ReadText(root + "/sim/" + ifname + "/nvram.bin");
    uint32_t start = 0, length = 0;
    ASSERT_TRUE(MorvikVpdEntry(nv, &start, &length));
    EXPECT_EQ(image.size() + 4, length);
    EXPECT_EQ(BuilderVpdReversed(image), nv.substr(start, image.size()));
  }
  for (const char* ifname : {"eth3", "eth4"}) {
    SCOPED_TRACE(ifname);
    const std::string store = ReadText(root + "/sim/" + ifname + "/bootcfg.bin");
    uint32_t start = 0, length = 0;
    ASSERT_TRUE(Zr4VpdEntry(store, &start, &length));
    EXPECT_EQ(image.size() + 4, length);
    EXPECT_EQ(image, store.substr(start, image.size()));
  }
  EXPECT_EQ(image.substr(4), ReadText(root + "/sys/bus/pci/devices/0000:06:00.0/vpd"));

  // Without a vpd line: a Morvik lists its VPD image's whole room blank, a
  // Zr4 lists none and its driver hands out none.
  const std::string nv = ReadText(root + "/sim/eth2/nvram.bin");
  uint32_t start = 0, length = 0;
  ASSERT_TRUE(MorvikVpdEntry(nv, &start, &length));
  EXPECT_EQ(0x800u, length);
  EXPECT_EQ(std::string(0x7FC, '\0'), nv.substr(start, 0x7FC));
  EXPECT_FALSE(Zr4VpdEntry(ReadText(root + "/sim/eth5/bootcfg.bin"), &start, &length));
  EXPECT_EQ("", ReadText(root + "/sys/bus/pci/devices/0000:07:00.0/vpd"));
}

}  // namespace
}  // namespace vtdm_test
