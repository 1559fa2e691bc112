// Programming an image kind into the extended directory on the simulated
// Morvik layout: room found by compaction, the image written in 1,024-byte
// blocks with its check word and recorded, versions checked, the FEB_CFG
// slots, the management firmware version, and the empty OEM images.
#include "NvmDir.h"
#include "NvmProgram.h"
#include "NvmRoom.h"
#include "NvmTestDevice.h"
#include "NvmVersion.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

using vtdm_test::MorvikLayoutDevice;
using vtdm_test::NvmTestDevice;

namespace {

uint32_t gUpgradeError = 0;
void RecordError(U32 code) { gUpgradeError = code; }

const img_table_t* Row(uint32_t type) {
  const img_table_t* row = nullptr;
  EXPECT_EQ(0, common_nvm_find_entry_in_image_table(type, &row));
  return row;
}

// The extended entry of a type: its start, length and attribute word.
struct Entry {
  bool found = false;
  uint32_t start = 0, length = 0, attr = 0, load = 0;
};
Entry EntryOf(const NvmTestDevice& dev, uint32_t type) {
  Entry e;
  const uint32_t ext = dev.Word(20 + 12 * 15 + 8);
  for (uint32_t i = 0; i < dev.Word(ext); ++i) {
    const uint32_t at = ext + 8 + 12 * i;
    if ((dev.Word(at + 4) & 0xF0800003) != type) continue;
    e.found = true;
    e.load = dev.Word(at);
    e.attr = dev.Word(at + 4);
    e.length = e.attr & 0x007FFFFC;
    e.start = dev.Word(at + 8);
  }
  return e;
}

// An RQK image of `bytes` bytes (word values) whose version is v1.2.<c>.
std::vector<uint32_t> RqkImage(uint32_t bytes, uint8_t c) {
  std::vector<uint32_t> w(bytes / 4);
  for (size_t i = 0; i < w.size(); ++i) w[i] = 0xA5000000u + static_cast<uint32_t>(i);
  w[4] = 0x00000201u | uint32_t(c) << 16;
  return w;
}

struct Programmed : MorvikLayoutDevice {
  Programmed() { record().m_error_handler = RecordError; }
};

TEST(NvmProgramImage, NewImageByCompaction) {
  Programmed dev;
  const std::vector<uint32_t> img = RqkImage(2500, 3);
  const std::vector<uint32_t> before = img;
  ASSERT_EQ(0, common_nvm_prog_image_in_extended_dir(reinterpret_cast<const uint8_t*>(img.data()), 2500,
                                                     Row(0x90800003), 1, 0, 0, 0));
  EXPECT_EQ(before, img);
  // FEB_CFG and FEB_CFG2 moved down; RQK at 0x1428, 2,500 bytes and its
  // check word, load code 1, load address 0x8000010.
  EXPECT_EQ(0xC28u, EntryOf(dev, 0x10000001).start);
  EXPECT_EQ(0x1028u, EntryOf(dev, 0x30000001).start);
  const Entry e = EntryOf(dev, 0x90800003);
  ASSERT_TRUE(e.found);
  EXPECT_EQ(0x1428u, e.start);
  EXPECT_EQ(2504u, e.length);
  EXPECT_EQ(0x01000000u, e.attr & 0x0F000000);
  EXPECT_EQ(0x8000010u, e.load);
  for (uint32_t i = 0; i < 625; ++i) ASSERT_EQ(img[i], dev.Word(0x1428 + 4 * i)) << i;
  EXPECT_TRUE(dev.Intact(0x1428, 0x1428 + 2500));
  EXPECT_EQ(15u, dev.Word(0xF000));
  EXPECT_TRUE(dev.Intact(0xF000, 0xF000 + 776));
  EXPECT_TRUE(dev.Intact(20, 252));
  // The image went in blocks: 1,024, 1,024 and the last 456 bytes.
  std::vector<uint32_t> blocks;
  for (const NvmTestDevice::Call& c : dev.Writes())
    if (c.addr >= 0x1428 && c.addr < 0x1428 + 2504) blocks.push_back(c.bytes);
  EXPECT_EQ((std::vector<uint32_t>{1024, 1024, 456}), blocks);
  char text[64];
  common_nvm_fw_ver_string(NvmImageRef{0, e.start, 0}, "RQK", text);
  EXPECT_STREQ("v1.2.3", text);
}

TEST(NvmProgramImage, VersionChecks) {
  Programmed dev;
  const std::vector<uint32_t> v3 = RqkImage(200, 3), v4 = RqkImage(300, 4);
  const uint8_t* p3 = reinterpret_cast<const uint8_t*>(v3.data());
  ASSERT_EQ(0, common_nvm_prog_image_in_extended_dir(p3, 200, Row(0x90800003), 1, 0, 0, 0));
  // The same version again: refused with upgrade error 35, nothing written.
  dev.log.clear();
  gUpgradeError = 0;
  EXPECT_EQ(-1, common_nvm_prog_image_in_extended_dir(p3, 200, Row(0x90800003), 1, 0, 0, 0));
  EXPECT_EQ(35u, gUpgradeError);
  EXPECT_TRUE(dev.Writes().empty());
  // Forced: written again.
  EXPECT_EQ(0, common_nvm_prog_image_in_extended_dir(p3, 200, Row(0x90800003), 0, 1, 0, 0));
  // A newer version replaces the entry: still 15 entries.
  ASSERT_EQ(0, common_nvm_prog_image_in_extended_dir(reinterpret_cast<const uint8_t*>(v4.data()), 300,
                                                     Row(0x90800003), 1, 0, 0, 0));
  EXPECT_EQ(15u, dev.Word(0xF000));
  EXPECT_EQ(304u, EntryOf(dev, 0x90800003).length);
  // The management firmware version being installed, read only.
  std::vector<uint32_t> mfw(64, 0);
  const char name[] = "MFW1 8.0.1";
  for (size_t k = 0; k < sizeof name - 1; ++k) mfw[4 + k / 4] |= uint32_t(uint8_t(name[k])) << (24 - 8 * (k % 4));
  dev.log.clear();
  new_mfw_major = new_mfw_minor = new_mfw_build = 99;
  EXPECT_EQ(0, common_nvm_prog_image_in_extended_dir(reinterpret_cast<const uint8_t*>(mfw.data()), 256,
                                                     Row(0x20000003), 1, 0, 0, 1));
  EXPECT_EQ(8u, new_mfw_major);
  EXPECT_EQ(0u, new_mfw_minor);
  EXPECT_EQ(1u, new_mfw_build);
  EXPECT_TRUE(dev.Writes().empty());
}

TEST(NvmProgramImage, FebCfgSlotsByPort) {
  const struct {
    const char* port0;
    uint32_t first, second;
  } rows[] = {{"1", 0x10000001, 0x30000001}, {"0", 0x30000001, 0x10000001}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.port0);
    Programmed dev;
    dev.Toe("PORT0", r.port0);
    std::vector<uint32_t> img(64);
    for (size_t i = 0; i < img.size(); ++i) img[i] = 0x0C000000u + static_cast<uint32_t>(i);
    img[0] = 0x02050000;  // v2.5
    ASSERT_EQ(0, common_nvm_prog_image_in_extended_dir(reinterpret_cast<const uint8_t*>(img.data()), 256,
                                                       Row(0x10000001), 0, 1, 0, 0));
    const Entry a = EntryOf(dev, r.first), b = EntryOf(dev, r.second);
    for (uint32_t i = 0; i < 64; ++i) {
      ASSERT_EQ(img[i], dev.Word(a.start + 4 * i));
      ASSERT_EQ(img[i], dev.Word(b.start + 4 * i));
    }
    // The slot of the function's own port is written first.
    uint32_t firstImageWrite = 0;
    for (const NvmTestDevice::Call& c : dev.Writes())
      if (c.addr == a.start || c.addr == b.start) {
        firstImageWrite = c.addr;
        break;
      }
    EXPECT_EQ(a.start, firstImageWrite);
    EXPECT_EQ(14u, dev.Word(0xF000));
  }
}

TEST(NvmProgramImage, FailedManipulationStopsProgramming) {
  Programmed dev;
  // A sectioned image whose section lies outside the file.
  std::vector<uint32_t> img(64, 0);
  img[0] = 0x45901011;
  img[4] = 88;
  img[5] = 0x10000;
  img[6] = 0x10000;  // longer than the file
  EXPECT_EQ(-1, common_nvm_prog_image_in_extended_dir(reinterpret_cast<const uint8_t*>(img.data()), 256,
                                                      Row(0x90800003), 0, 1, 0, 0));
  EXPECT_TRUE(dev.Writes().empty());
  EXPECT_FALSE(EntryOf(dev, 0x90800003).found);
}

TEST(NvmProgramImage, EmptyOemImages) {
  const struct {
    uint32_t subsys;  // subsystem id << 16 | subsystem vendor
    bool bdn, shadow;
  } rows[] = {{0x12341E6D, true, false}, {0x12341E6E, true, false}, {0x00011E6F, false, true},
              {0x10061E6B, false, true}, {0x10091E6B, false, false}, {0x12341E70, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.subsys);
    Programmed dev;
    dev.regs[0xA2B4] = 0x300;
    dev.regs[0x338] = r.subsys;
    add_bdn_image();
    add_shadow_corrin_ncsi_image();
    const Entry bdn = EntryOf(dev, 0xC0800003), shadow = EntryOf(dev, 0x10800001);
    EXPECT_EQ(r.bdn, bdn.found);
    EXPECT_EQ(r.shadow, shadow.found);
    EXPECT_EQ(r.bdn ? 0x9004u : 0u, bdn.length);
    EXPECT_EQ(r.shadow ? 0x3004u : 0u, shadow.length);
    // A second call adds nothing.
    dev.log.clear();
    add_bdn_image();
    add_shadow_corrin_ncsi_image();
    EXPECT_TRUE(dev.Writes().empty());
  }
}

// The directory entry of a type: its index, start and attribute word.
struct DirEntry {
  int index = -1;
  uint32_t load = 0, attr = 0, start = 0;
};
DirEntry DirEntryOf(const NvmTestDevice& dev, uint32_t type) {
  DirEntry d;
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t at = 20 + 12 * i;
    if ((dev.Word(at + 4) & 0x007FFFFC) == 0 || (dev.Word(at + 4) & 0xF0800003) != type) continue;
    d = DirEntry{int(i), dev.Word(at), dev.Word(at + 4), dev.Word(at + 8)};
    break;
  }
  return d;
}

TEST(NvmProgramByIndex, DirectoryImages) {
  {
    // A first IPMI image (load code 2): the first free entry (2), the first
    // hole (0xC28), 600 bytes and the check word.
    Programmed dev;
    std::vector<uint32_t> img(150);
    for (size_t i = 0; i < img.size(); ++i) img[i] = 0x1D000000u + uint32_t(i);
    ASSERT_EQ(0, common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(img.data()), 600, Row(0x40000000), 1));
    const DirEntry d = DirEntryOf(dev, 0x40000000);
    EXPECT_EQ(2, d.index);
    EXPECT_EQ(0xC28u, d.start);
    EXPECT_EQ(0x42000000u | 604, d.attr);
    EXPECT_EQ(0x8000010u, d.load);
    for (uint32_t i = 0; i < 150; ++i) ASSERT_EQ(img[i], dev.Word(0xC28 + 4 * i)) << i;
    EXPECT_TRUE(dev.Intact(0xC28, 0xC28 + 600));
    EXPECT_TRUE(dev.Intact(20, 252));
  }
  {
    // I_B_CFG for a function of the second port replaces I_B_CFG2 (entry 1,
    // installed v0.0) with v1.2.
    Programmed dev;
    dev.Toe("PORT0", "0");
    std::vector<uint32_t> img(128, 0);
    img[0] = 0x01020000;
    ASSERT_EQ(0, common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(img.data()), 512, Row(0xC0000000), 1));
    const DirEntry d = DirEntryOf(dev, 0x50000000);
    EXPECT_EQ(1, d.index);
    EXPECT_EQ(0xC28u, d.start);
    EXPECT_EQ(0x51000000u | 516, d.attr);
    EXPECT_EQ(0x2000u, DirEntryOf(dev, 0xC0000000).start);  // port 0's block unchanged
    // The same version again is refused with upgrade error 35.
    gUpgradeError = 0;
    dev.log.clear();
    EXPECT_EQ(-1, common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(img.data()), 512, Row(0xC0000000), 1));
    EXPECT_EQ(35u, gUpgradeError);
    EXPECT_TRUE(dev.Writes().empty());
  }
  {
    // BC1 behind the bootstrap record, forced: no directory entry.
    Programmed dev;
    std::vector<uint32_t> img(128, 0x0BC10000);
    ASSERT_EQ(0, common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(img.data()), 512, Row(0xF0000000), 0));
    EXPECT_EQ(0x669955AAu, dev.Word(0));
    EXPECT_EQ(0x8000010u, dev.Word(4));
    EXPECT_EQ(516u / 4, dev.Word(8));
    EXPECT_EQ(0xC28u, dev.Word(12));
    EXPECT_TRUE(dev.Intact(0, 16));
    EXPECT_EQ(0, DirEntryOf(dev, 0xC0000000).index);  // the directory as it was
    EXPECT_EQ(1, DirEntryOf(dev, 0x50000000).index);
    EXPECT_EQ(-1, DirEntryOf(dev, 0xF0000000).index);
  }
}

TEST(NvmProgramByIndex, IscsiBootImageAndRefusals) {
  const struct {
    const char* version;
    bool cprgKept;
  } rows[] = {{"v7.1.0", false}, {"v6.9.0", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.version);
    Programmed dev;
    ASSERT_EQ(0, common_nvm_update_dir_entry(2, 0x6000, 0x100, 0, 0xB0000000, 0x01000000));  // I_B_CPRG
    std::vector<uint32_t> img(64, 0);
    img[1] = 0x20;  // the version text at byte 32
    memcpy(reinterpret_cast<char*>(img.data()) + 32, r.version, strlen(r.version));
    ASSERT_EQ(0, common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(img.data()), 256, Row(0xD0000000), 1));
    EXPECT_EQ(r.cprgKept, DirEntryOf(dev, 0xB0000000).index == 2);
    EXPECT_NE(-1, DirEntryOf(dev, 0xD0000000).index);
  }
  Programmed dev;
  std::vector<uint32_t> img(64, 0);
  // A boot agent image that holds no ROM chain is refused, and so is an
  // image that cannot be prepared; nothing is written.
  EXPECT_EQ(-1, common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(img.data()), 256, Row(0x10000000), 0));
  img[0] = 0x45901011;
  img[4] = 88;
  img[5] = 0x10000;
  img[6] = 0x10000;
  EXPECT_EQ(-1, common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(img.data()), 256, Row(0x40000000), 0));
  EXPECT_TRUE(dev.Writes().empty());
  // No free directory entry: nothing is written.
  for (uint32_t i = 2; i < 15; ++i)
    ASSERT_EQ(0, common_nvm_update_dir_entry(i, 0x6000 + 0x100 * i, 0x100, 0, 0x70000000 + 0x10000000 * (i % 2), 0));
  dev.log.clear();
  img[0] = 0;
  EXPECT_EQ(-1, common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(img.data()), 256, Row(0x40000000), 0));
  EXPECT_TRUE(dev.Writes().empty());
}

}  // namespace
