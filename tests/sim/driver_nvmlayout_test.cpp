// The NVRAM a simulated Morvik adapter starts with: the bootstrap record,
// the directory and the extended directory, each with its check word (the
// CRC-32 of the region before it, least significant byte first), read back
// through the driver's EEPROM request.
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <linux/ethtool.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

std::vector<uint8_t> Eeprom(const std::string& ifname, uint32_t offset, uint32_t len) {
  std::vector<uint8_t> buf = EthtoolBuf(ETHTOOL_GEEPROM, sizeof(ethtool_eeprom) + len);
  auto* e = reinterpret_cast<ethtool_eeprom*>(buf.data());
  e->offset = offset;
  e->len = len;
  EXPECT_EQ(0, EthtoolErr(ifname, buf.data(), buf.size()));
  return std::vector<uint8_t>(buf.begin() + sizeof(ethtool_eeprom), buf.end());
}

uint32_t Be(const std::vector<uint8_t>& b, size_t off) {
  return static_cast<uint32_t>(b.at(off)) << 24 | static_cast<uint32_t>(b.at(off + 1)) << 16 |
         static_cast<uint32_t>(b.at(off + 2)) << 8 | b.at(off + 3);
}

// True when the four bytes at `at` are the CRC-32 of [from, at), least
// significant byte first.
bool CheckWordHolds(const std::vector<uint8_t>& b, size_t from, size_t at) {
  const uint32_t crc = static_cast<uint32_t>(crc32(0, &b.at(from), static_cast<uInt>(at - from)));
  return b.at(at) == (crc & 0xFF) && b.at(at + 1) == (crc >> 8 & 0xFF) && b.at(at + 2) == (crc >> 16 & 0xFF) &&
         b.at(at + 3) == crc >> 24;
}

TEST(DriverNvmLayout, MorvikNvramOpensWithItsDirectory) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth0", "0000:04:00.0"));
  const std::vector<uint8_t> head = Eeprom("eth0", 0, 256);
  EXPECT_EQ(0x669955AAu, Be(head, 0)) << "bootstrap signature";
  EXPECT_NE(0u, Be(head, 8)) << "the first bootcode has a length";
  EXPECT_TRUE(CheckWordHolds(head, 0, 16)) << "bootstrap check word";
  EXPECT_TRUE(CheckWordHolds(head, 20, 252)) << "directory check word";
  // Entry 15: the extended directory (type 0xE0000000), 776 bytes and its
  // check word.
  const uint32_t attr = Be(head, 20 + 12 * 15 + 4), start = Be(head, 20 + 12 * 15 + 8);
  ASSERT_EQ(0xE0000000u, attr & 0xF0800003);
  ASSERT_EQ(780u, attr & 0x007FFFFC);
  const std::vector<uint8_t> ext = Eeprom("eth0", start, 780);
  EXPECT_TRUE(CheckWordHolds(ext, 0, 776)) << "extended directory check word";
  const uint32_t count = Be(ext, 0);
  ASSERT_GT(count, 0u);
  ASSERT_LE(count, 64u);
  uint32_t total = 0;
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // start, end
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t len = Be(ext, 8 + 12 * i + 4) & 0x007FFFFC;
    total += len;
    spans.push_back({Be(ext, 8 + 12 * i + 8), Be(ext, 8 + 12 * i + 8) + len});
  }
  EXPECT_EQ(total, Be(ext, 4)) << "the byte total of the entries in use";
  for (uint32_t i = 0; i < 15; ++i) {
    const uint32_t len = Be(head, 20 + 12 * i + 4) & 0x007FFFFC;
    if (len != 0) spans.push_back({Be(head, 20 + 12 * i + 8), Be(head, 20 + 12 * i + 8) + len});
  }
  spans.push_back({start, start + 780});
  // Every image lies past the configuration regions of both paths (HW_INFO
  // and FEAT_INFO, 256 to 3111) and inside the NVRAM, and no two overlap.
  std::sort(spans.begin(), spans.end());
  for (size_t i = 0; i < spans.size(); ++i) {
    EXPECT_GE(spans[i].first, 3112u) << std::hex << spans[i].first;
    EXPECT_LE(spans[i].second, 0x100000u) << std::hex << spans[i].first;
    if (i > 0) {
      EXPECT_LE(spans[i - 1].second, spans[i].first) << std::hex << spans[i].first;
    }
  }
}

TEST(DriverNvmLayout, SecondGenerationNvramOpensWithItsDirectory) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kSecondGen, "eth1", "0000:03:00.0"));
  const std::vector<uint8_t> head = Eeprom("eth1", 0, 256);
  EXPECT_EQ(0x669955AAu, Be(head, 0));
  EXPECT_TRUE(CheckWordHolds(head, 0x14, 0xFC)) << "directory check word";
  // Entries of type 0xF0000001 and length 0x00FFFFFC: the iSCSI boot blocks
  // of the first two functions (ISB_CFG, ISB_CFG2) and the four ports' boot
  // agent parameters, each in the image area (from 0x600), none overlapping.
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> listed;  // type: start, length
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t attr = Be(head, 0x14 + 12 * i + 4);
    if ((attr & 0x00FFFFFC) != 0) listed[attr & 0xF0000001] = {Be(head, 0x14 + 12 * i + 8), attr & 0x00FFFFFC};
  }
  ASSERT_EQ(3u, listed.size());
  EXPECT_EQ(1024u, listed[0xC0000000].second);
  EXPECT_EQ(1024u, listed[0xE0000000].second);
  EXPECT_EQ(256u, listed[0x50000001].second);
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  for (const auto& l : listed) spans.push_back({l.second.first, l.second.first + l.second.second});
  std::sort(spans.begin(), spans.end());
  for (size_t i = 0; i < spans.size(); ++i) {
    EXPECT_GE(spans[i].first, 0x600u) << std::hex << spans[i].first;
    if (i > 0) {
      EXPECT_LE(spans[i - 1].second, spans[i].first) << std::hex << spans[i].first;
    }
  }
}

}  // namespace
}  // namespace vtdm_test
