// Programming a buffer in 1,024-byte blocks with its check word, the image
// manipulation, and recording an image in the extended directory, on the
// simulated Morvik adapter's layout.
#include "NvmProgram.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

using vtdm_test::MorvikLayoutDevice;
using vtdm_test::NvmTestDevice;

namespace {

std::vector<uint8_t> Pattern(uint32_t n) {
  std::vector<uint8_t> b(n);
  for (uint32_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

TEST(NvmProgram, BlockSplitsAndCheckWord) {
  const struct {
    uint32_t bytes, flags;
    std::vector<uint32_t> writes;  // the block sizes, in order
    uint32_t written;
  } rows[] = {
      {1024, 0, {1024}, 1024},
      {2048, 0, {1024, 1024}, 2048},
      {2500, 0, {1024, 1024, 452}, 2500},
      {1021, PRG_FLAG_APPEND_CRC, {1024, 4}, 1028},
      {1020, PRG_FLAG_APPEND_CRC, {1024}, 1024},
      {5, PRG_FLAG_APPEND_CRC, {12}, 12},
      {5, PRG_FLAG_APPEND_CRC | PRG_FLAG_PAD_ALIGN8, {12}, 12},
      {9, PRG_FLAG_PAD_ALIGN8, {16}, 16},
      {4, 0, {4}, 4},
  };
  // A Zr2 chip and the demo Morvik's own, a Zr3 (0x168E): the bytes land
  // the same on both.
  for (uint32_t chip : {0x1651u, 0x168Eu})
  for (const auto& r : rows) {
    SCOPED_TRACE(r.bytes);
    SCOPED_TRACE(chip);
    NvmTestDevice dev(0x4000, chip);
    const std::vector<uint8_t> img = Pattern(r.bytes);
    const std::vector<uint8_t> before = img;
    uint32_t written = 77;
    ASSERT_EQ(0, common_nvm_program_nvm(img.data(), r.bytes, 0x1000, r.flags | PRG_FLAG_SWAP_BYTES, &written));
    EXPECT_EQ(r.written, written);
    EXPECT_EQ(before, img);
    const std::vector<NvmTestDevice::Call> w = dev.Writes();
    ASSERT_EQ(r.writes.size(), w.size());
    uint32_t at = 0x1000;
    for (size_t i = 0; i < w.size(); ++i) {
      EXPECT_EQ(r.writes[i], w[i].bytes) << i;
      EXPECT_EQ(at, w[i].addr) << i;
      at += w[i].bytes;
    }
    // Big-endian words land as they are; the padding is zeros.
    EXPECT_EQ(0, memcmp(&dev.nvram[0x1000], img.data(), r.bytes));
    const uint32_t padded = (r.flags & PRG_FLAG_PAD_ALIGN8) ? (r.bytes + 7) / 8 * 8 : (r.bytes + 3) / 4 * 4;
    for (uint32_t k = r.bytes; k < padded; ++k) EXPECT_EQ(0, dev.nvram[0x1000 + k]) << k;
    if (r.flags & PRG_FLAG_APPEND_CRC) {
      // The check word: CRC-32 of the image's bytes, least significant first.
      const uint32_t crc = static_cast<uint32_t>(crc32(0, &dev.nvram[0x1000], padded));
      for (int k = 0; k < 4; ++k) EXPECT_EQ(uint8_t(crc >> (8 * k)), dev.nvram[0x1000 + padded + k]);
    }
  }
  // Word values in host order (no swap flag) land most significant byte
  // first.
  for (uint32_t chip : {0x1651u, 0x168Eu}) {
    SCOPED_TRACE(chip);
    NvmTestDevice dev(0x4000, chip);
    const uint32_t words[2] = {0x11223344, 0x55667788};
    ASSERT_EQ(0, common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(words), 8, 0x200, PRG_FLAG_APPEND_CRC));
    EXPECT_EQ(0x11223344u, dev.Word(0x200));
    EXPECT_EQ(0x55667788u, dev.Word(0x204));
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &dev.nvram[0x200], 8));
    EXPECT_EQ(__builtin_bswap32(crc), dev.Word(0x208));
  }
}

TEST(NvmProgram, FailuresAndRefusals) {
  NvmTestDevice dev(0x4000, 0x168E);
  const std::vector<uint8_t> img = Pattern(2500);
  // The first failed block ends the call: nothing after it is written.
  dev.failFrom = 0x1400;
  dev.failTo = 0x1404;
  uint32_t written = 5;
  EXPECT_EQ(-1, common_nvm_program_nvm(img.data(), 2500, 0x1000, PRG_FLAG_APPEND_CRC, &written));
  EXPECT_EQ(0u, written);
  ASSERT_EQ(2u, dev.Writes().size());
}

TEST(NvmProgram, ImageManipulation) {
  NvmTestDevice dev(0x4000, 0x1651);
  // A sectioned boot image: section 0 at load address 0x10000 (0x80 bytes),
  // section 1 at 0x10800 (0x100 bytes), the highest: a flat image of 0x900.
  std::vector<uint8_t> file(88 + 0x80 + 0x100, 0);
  auto put = [&file](size_t at, uint32_t v) { memcpy(&file[at], &v, 4); };
  put(0, 0x45901011);
  put(16, 88);
  put(20, 0x10000);
  put(24, 0x80);
  put(28, 88 + 0x80);
  put(32, 0x10800);
  put(36, 0x100);
  // Section 5 is listed but not present (header word 1 is 0).
  put(16 + 60, 88);
  put(20 + 60, 0x10900);
  put(24 + 60, 0x10);
  for (size_t i = 88; i < file.size(); ++i) file[i] = uint8_t(i);
  uint8_t* image = file.data();
  uint8_t* flat = nullptr;
  uint32_t load = 0, count = static_cast<uint32_t>(file.size());
  ASSERT_EQ(0, common_nvm_perform_image_manipulation(&image, &flat, 0xD0000000, 1, &load, &count));
  ASSERT_NE(nullptr, flat);
  EXPECT_EQ(flat, image);
  EXPECT_EQ(0x910u, count);  // section 5's load address is the highest
  EXPECT_EQ(0x10000u, load);
  EXPECT_EQ(0, memcmp(flat, &file[88], 0x80));
  EXPECT_EQ(0, memcmp(flat + 0x800, &file[88 + 0x80], 0x100));
  EXPECT_EQ(0, flat[0x900]);  // section 5 not copied
  delete[] flat;
  // A section outside the file is refused.
  put(24, 0x8000);
  image = file.data();
  flat = nullptr;
  count = static_cast<uint32_t>(file.size());
  EXPECT_EQ(-1, common_nvm_perform_image_manipulation(&image, &flat, 0xD0000000, 1, &load, &count));
  EXPECT_EQ(nullptr, flat);

  // Load addresses by load code and type.
  const struct {
    uint32_t type, code, load;
  } rows[] = {{0x70000000, 3, 0x1C0000}, {0x80000000, 4, 0x240000}, {0x90000000, 5, 0x2C0000},
              {0xA0000000, 6, 0x340000}, {0xD0000000, 1, 0x8000010}, {0x30000000, 1, 0},
              {0xB0000001, 7, 0},        {0x00800003, 8, 0},         {0xA0000003, 0, 0}};
  for (const auto& r : rows) {
    std::vector<uint8_t> plain(64, 0);
    image = plain.data();
    count = 64;
    EXPECT_EQ(0, common_nvm_perform_image_manipulation(&image, nullptr, r.type, r.code, &load, &count));
    EXPECT_EQ(r.load, load) << std::hex << r.type;
    EXPECT_EQ(plain.data(), image);
  }
  // A boot agent image takes the selected port's PCI ids (port 0, path 0:
  // NVRAM 300).
  dev.Toe("FUNC_NUM", "0");
  dev.regs[0xA720] = 0x1;
  dev.SetWord(300, 0x1E6C16A1);
  std::vector<uint8_t> rom(512, 0);
  rom[0] = 0x55;
  rom[1] = 0xAA;
  rom[2] = 1;
  rom[24] = 0x1C;
  memcpy(&rom[0x1C], "PCIR", 4);
  rom[0x1C + 4] = 0x6B;
  rom[0x1C + 5] = 0x1E;
  rom[0x1C + 6] = 0x8E;
  rom[0x1C + 7] = 0x16;
  rom[0x1C + 16] = 1;
  rom[0x1C + 20] = 3;
  rom[0x1C + 21] = 0x80;
  image = rom.data();
  count = 512;
  ASSERT_EQ(0, common_nvm_perform_image_manipulation(&image, nullptr, 0x10000000, 1, &load, &count));
  EXPECT_EQ(0u, load);
  EXPECT_EQ(0x6C, rom[0x1C + 4]);
  EXPECT_EQ(0xA1, rom[0x1C + 6]);
  dev.failFrom = 300;
  dev.failTo = 304;
  EXPECT_EQ(-1, common_nvm_perform_image_manipulation(&image, nullptr, 0x10000000, 1, &load, &count));
}

TEST(NvmProgram, RecordsAnExtendedDirectoryEntry) {
  MorvikLayoutDevice dev;
  extended_dir_image_t dir;
  memset(&dir, 0, sizeof dir);
  // A new RQK image of 104 bytes (its check word included) at 0x6000.
  ASSERT_EQ(0, common_nvm_nvm_update_extended_dir_image(&dir, 0x90800003, 104, 0x6000, 0, 0, 0x01000000));
  // The extended directory stays where it is (780 bytes at 0xF000), with a
  // 15th entry behind the 14 of the layout and its total grown by 104.
  EXPECT_EQ(15u, dev.Word(0xF000));
  const uint32_t e = 0xF000 + 8 + 12 * 14;
  EXPECT_EQ(0u, dev.Word(e));
  EXPECT_EQ(0x9180006Bu, dev.Word(e + 4));  // type 0x90800003, load code 1, 104 bytes
  EXPECT_EQ(0x6000u, dev.Word(e + 8));
  EXPECT_TRUE(dev.Intact(0xF000, 0xF000 + 776));
  EXPECT_EQ(0xF000u, dev.Word(20 + 12 * 15 + 8));
  EXPECT_EQ(0xE100030Cu, dev.Word(20 + 12 * 15 + 4));
  EXPECT_TRUE(dev.Intact(20, 252));
  const uint32_t total = dev.Word(0xF004);
  // The same type again, now 200 bytes: the entry is replaced, the total
  // follows.
  ASSERT_EQ(0, common_nvm_nvm_update_extended_dir_image(&dir, 0x90800003, 200, 0x6000, 0, 104, 0x01000000));
  EXPECT_EQ(15u, dev.Word(0xF000));
  EXPECT_EQ(0x918000CBu, dev.Word(e + 4));
  EXPECT_EQ(total + 96, dev.Word(0xF004));
  EXPECT_EQ(-1, common_nvm_nvm_update_extended_dir_image(nullptr, 0x90800003, 200, 0x6000, 0, 0, 0));
  // A 65th entry does not fit the directory.
  dev.SetWord(0xF000, 64);
  EXPECT_EQ(-1, common_nvm_nvm_update_extended_dir_image(&dir, 0xB0000003, 8, 0x6100, 0, 0, 0));
}

// One section to its place in the flat image: at its load address less the
// image's; none at offset 0 or loaded below the image.
TEST(NvmProgram, OneSectionCopiedToItsLoadAddress) {
  const uint8_t file[] = {0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44};
  uint8_t flat[8] = {};
  const DIR_ENTRY placed = {4, 0x1002, 3}, absent = {0, 0x1000, 2}, below = {4, 0xFFF, 2};
  _common_nvm_nvm_copy_fw_data(&placed, file, flat, 0x1000);
  _common_nvm_nvm_copy_fw_data(&absent, file, flat, 0x1000);
  _common_nvm_nvm_copy_fw_data(&below, file, flat, 0x1000);
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0x11, 0x22, 0x33, 0, 0, 0}), std::vector<uint8_t>(flat, flat + 8));
}

}  // namespace
