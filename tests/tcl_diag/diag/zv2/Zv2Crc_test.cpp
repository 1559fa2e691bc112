// The check words of the second-generation NVRAM: the CRC-32 routine against
// the standard's known values, and the stored form that the simulated
// adapter's directory carries.
#include "SimNvmLayout.h"
#include "Zv2Crc.h"
#include "Zv2Layout.h"
#include "Zv2TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
