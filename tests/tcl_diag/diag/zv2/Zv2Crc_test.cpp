// The check words of the second-generation NVRAM: the CRC-32 routine against
// the standard's known values, and the stored form that the simulated
// adapter's directory carries.
#include "SimNvmLayout.h"
#include "Zv2Crc.h"
#include "Zv2Layout.h"
#include "Zv2Program.h"
#include "Zv2TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using vtdm_test::Zv2TestDevice;

namespace {

struct CrcCase {
  const char* bytes;  // as they lie in memory
  uint32_t length;
  uint32_t swap;
  uint32_t crc32;  // the standard CRC-32 of the bytes as fed
};

TEST(Zv2Crc, RunsTheStandardCrcOverWords) {
  // Four zero bytes give 0x2144DF1C; "12345678" 0x9AE0DAAF; "43218765" (each
  // word of "12345678" fed from its most significant byte on this
  // little-endian host) 0xE3C97CBC.
  const CrcCase cases[] = {
      {"\0\0\0\0", 4, 0, 0x2144DF1C},
      {"\0\0\0\0", 4, 1, 0x2144DF1C},
      {"12345678", 8, 1, 0x9AE0DAAF},
      {"12345678", 8, 0, 0xE3C97CBC},
  };
  for (const CrcCase& c : cases) {
    uint32_t words[2] = {};
    memcpy(words, c.bytes, c.length);
    const uint32_t n = c.length;
    uint32_t running = 0xFFFFFFFF;
    EXPECT_EQ(0, zv2::compute_crc(nullptr, reinterpret_cast<const u8_t*>(words), n, c.swap, &running));
    EXPECT_EQ(~c.crc32, running) << c.bytes + 0 << " swap " << c.swap;
    EXPECT_EQ(__builtin_bswap32(c.crc32), zv2::crc_stored_form(running));
  }
}

TEST(Zv2Crc, ChecksTheSimulatedAdaptersDirectory) {
  Zv2TestDevice d;
  const std::vector<uint8_t> layout = vtdm::SimZv2NvmLayout();
  memcpy(d.nvram.data(), layout.data(), layout.size());
  uint32_t crc = 0, stored = 1;
  ASSERT_EQ(0, zv2::compute_image_crc(d.record(), 0x14, 0xEC, &crc, &stored));
  EXPECT_EQ(stored, crc);
  // One byte of an entry changed: the stored word no longer matches.
  d.nvram[0x20] ^= 1;
  ASSERT_EQ(0, zv2::compute_image_crc(d.record(), 0x14, 0xEC, &crc, &stored));
  EXPECT_NE(stored, crc);
  // The simulated directory's first entry is the first iSCSI boot block.
  uint32_t index = 9, start = 0;
  d.nvram[0x20] ^= 1;
  ASSERT_EQ(0, zv2::nvm_find_dir_entry_internal(d.record(), 0xC0000000, &index));
  EXPECT_EQ(0u, index);
  ASSERT_EQ(0, zv2::nvm_get_dir_info_internal(d.record(), index, &start, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(0x2000u, start);
  // Sizes that are not whole words are refused.
  EXPECT_EQ(-1, zv2::compute_image_crc(d.record(), 0x14, 0xEA, &crc, &stored));
}

// The stored forms by place, each with a vector worked out by hand:
// - an NVRAM region or image (the engine's check word, complemented with its
//   bytes end for end) over the NVRAM bytes "1234": CRC-32 0x9BE3E0A3, so
//   the four bytes behind them are A3 E0 E3 9B;
// - the iSCSI (and FCoE) boot configuration block, whose check word the
//   object model stores as the standard CRC-32 of the block's device-order
//   bytes in host order: a first-layout block holding only its signature
//   0x6269 and version 0x0100 (69 62 00 01 as little-endian fields, each
//   word reversed in the device's order: 01 00 62 69), then zeros, has the
//   CRC-32 0xB05A07A2 over its 1020 bytes (worked out with Python's zlib),
//   held as A2 07 5A B0. The engine's programming of the block gives the
//   same bytes;
// - the IPMI block's form has its own vector in the IPMI test (0x15595776).
TEST(Zv2Crc, StoredFormsOfTheRegionAndTheBootConfigurationBlock) {
  Zv2TestDevice d;
  // "1234" as a host-order word, which programming stores most significant
  // byte first.
  uint8_t word[8] = {'4', '3', '2', '1'};
  u32_t written = 0;
  ASSERT_EQ(0, zv2::program_nvm(d.record(), word, 4, 0x600, zv2::kPrgAppendCrc, &written));
  EXPECT_EQ(8u, written);
  const uint8_t region[8] = {'1', '2', '3', '4', 0xA3, 0xE0, 0xE3, 0x9B};
  EXPECT_EQ(0, memcmp(region, &d.nvram[0x600], 8));
  u32_t crc = 0, stored = 0;
  ASSERT_EQ(0, zv2::compute_image_crc(d.record(), 0x600, 8, &crc, &stored));
  EXPECT_EQ(0xA3E0E39Bu, crc);
  EXPECT_EQ(crc, stored);

  std::vector<uint8_t> block(1024, 0);
  block[0] = 0x69, block[1] = 0x62, block[2] = 0x00, block[3] = 0x01;
  ASSERT_EQ(0, zv2::program_nvm(d.record(), block.data(), 1020, 0x2000, zv2::kPrgAppendCrc, &written));
  const uint8_t head[4] = {0x01, 0x00, 0x62, 0x69}, check[4] = {0xA2, 0x07, 0x5A, 0xB0};
  EXPECT_EQ(0, memcmp(head, &d.nvram[0x2000], 4));
  EXPECT_EQ(0, memcmp(check, &d.nvram[0x2000 + 1020], 4));
}

}  // namespace
