// Deleting images: extended-directory entries (the last one taking the
// deleted one's slot, the only one clearing directory entry 15), the old
// bootcode and NCSI images, MFW and SWIM images, RQK and VPD, and the repair
// of the extended directory's byte count. On the simulated Morvik layout:
// 14 extended entries at 0xF000, I_B_CFG3 (0x800 bytes) first, CFG_SHARED
// (84 bytes at 0x5400) last, VPD (0xA0000001) the ninth.
#include "NvmDelete.h"
#include "NvmDir.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using vtdm_test::MorvikLayoutDevice;
using vtdm_test::NvmTestDevice;

namespace {

constexpr uint32_t kDelEntries = 0xF000 + 8;

bool Listed(uint32_t type) {
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  return common_nvm_nvm_find_image_in_extended_dir(&found, type, &start, &length, &index) == 0 && found == 1;
}

extended_dir_image_t LoadDir() {
  extended_dir_image_t dir;
  memset(&dir, 0, sizeof dir);
  EXPECT_EQ(0, common_nvm_nvm_parse_extended_dir_image(0xF000, 780, &dir));
  return dir;
}

TEST(NvmDelete, ExtendedDirectoryEntries) {
  MorvikLayoutDevice dev;
  const uint32_t total = dev.Word(0xF004);
  extended_dir_image_t dir = LoadDir();
  ASSERT_EQ(0, common_nvm_nvm_delete_extended_dir_entry(&dir, 0, 0xF000));
  EXPECT_EQ(13u, dev.Word(0xF000));
  EXPECT_EQ(total - 0x800, dev.Word(0xF004));
  // CFG_SHARED took slot 0; slot 13 is cleared.
  EXPECT_EQ(0xE0000003u, dev.Word(kDelEntries + 4) & 0xF0800003);
  EXPECT_EQ(0x5400u, dev.Word(kDelEntries + 8));
  EXPECT_EQ(0u, dev.Word(kDelEntries + 12 * 13 + 4));
  EXPECT_TRUE(dev.Intact(0xF000, 0xF000 + 776));
  EXPECT_EQ(0xF000u, dev.Word(20 + 12 * 15 + 8));
  EXPECT_TRUE(dev.Intact(20, 252));
  EXPECT_FALSE(Listed(0x80000001));
  EXPECT_TRUE(Listed(0xE0000003));
  // The record was updated in place: a further deletion uses it.
  ASSERT_EQ(0, common_nvm_nvm_delete_extended_dir_entry(&dir, 12, 0xF000));
  EXPECT_EQ(12u, dev.Word(0xF000));
  EXPECT_EQ(-1, common_nvm_nvm_delete_extended_dir_entry(&dir, 12, 0xF000));
  EXPECT_EQ(-1, common_nvm_nvm_delete_extended_dir_entry(nullptr, 0, 0xF000));

  // The only entry: directory entry 15 is cleared.
  dev.SetWord(0xF000, 1);
  dir = LoadDir();
  ASSERT_EQ(0, common_nvm_nvm_delete_extended_dir_entry(&dir, 0, 0xF000));
  EXPECT_EQ(0u, dev.Word(20 + 12 * 15 + 4));
  EXPECT_EQ(0u, dev.Word(20 + 12 * 15 + 8));
  EXPECT_TRUE(dev.Intact(20, 252));
}

TEST(NvmDelete, VpdRqkAndByteCount) {
  MorvikLayoutDevice dev;
  EXPECT_EQ(0, common_nvm_delete_rqk_image());  // none listed
  EXPECT_TRUE(dev.Writes().empty());
  ASSERT_TRUE(Listed(0xA0000001));
  EXPECT_EQ(0, common_nvm_delete_vpd_image());
  EXPECT_FALSE(Listed(0xA0000001));
  EXPECT_EQ(-1, common_nvm_delete_vpd_image());
  // The byte count is right: nothing written.
  dev.log.clear();
  EXPECT_EQ(0, common_nvm_validate_extended_dir_byte_cnt());
  EXPECT_TRUE(dev.Writes().empty());
  const uint32_t right = dev.Word(0xF004);
  dev.SetWord(0xF004, 5);
  EXPECT_EQ(0, common_nvm_validate_extended_dir_byte_cnt());
  EXPECT_EQ(right, dev.Word(0xF004));
  EXPECT_TRUE(dev.Intact(0xF000, 0xF000 + 776));
  // No extended directory: nothing to do.
  ASSERT_EQ(0, common_nvm_update_dir_entry(15, 0, 0, 0, 0, 0));
  dev.log.clear();
  EXPECT_EQ(0, common_nvm_validate_extended_dir_byte_cnt());
  EXPECT_EQ(0, common_nvm_delete_mfw_and_swim_images(1, 1));
  EXPECT_EQ(-1, common_nvm_delete_vpd_image());
  EXPECT_TRUE(dev.Writes().empty());
}

TEST(NvmDelete, OldBootcodeAndNcsi) {
  MorvikLayoutDevice dev;
  ASSERT_EQ(0, common_nvm_update_dir_entry(2, 0x6000, 0x100, 0, 0x00000000, 0x02000000));  // BC2
  ASSERT_EQ(0, common_nvm_update_dir_entry(3, 0x6100, 0x100, 0, 0x20000000, 0x02000000));  // NCSI_CMN
  ASSERT_EQ(0, common_nvm_update_dir_entry(4, 0x6200, 0x100, 0, 0x60000000, 0x02000000));  // NCSI_ELIB
  EXPECT_EQ(0, common_nvm_delete_bc_and_ncsi_images());
  for (uint32_t i : {2u, 3u, 4u}) EXPECT_EQ(0u, dev.Word(20 + 12 * i + 4)) << i;
  EXPECT_EQ(0u, dev.Word(0));  // an empty bootstrap record
  EXPECT_TRUE(dev.Intact(0, 16));
  EXPECT_TRUE(dev.Intact(20, 252));
  // The I_B_CFG images stay.
  EXPECT_EQ(0xC0000000u, dev.Word(24) & 0xF0800003);
}

// MFW1, MFW2 and the two SWIM1 images listed behind the layout's 14, the
// running bootcode 7.10.3.5 and SWIM1 of that version.
struct MfwNvm : MorvikLayoutDevice {
  MfwNvm() {
    const struct {
      uint32_t type, start;
      const char* text;
    } images[] = {{0x20000003, 0x6000, "MFW1 7.10.3.5"},
                  {0x30000003, 0x6100, "MFW2 7.10.3.5"},
                  {0xE0000001, 0x6200, "SWIM1 7.10.3.5"},
                  {0x10800003, 0x6300, "SWIM1B 7.9.0.0"},
                  {0x20800003, 0x6400, "SWIM2B 7.9.0.0"}};
    uint32_t n = 14;
    for (const auto& i : images) {
      SetWord(kDelEntries + 12 * n + 4, i.type | 0x02000000 | 0x100);
      SetWord(kDelEntries + 12 * n + 8, i.start);
      memcpy(&nvram[i.start + 16], i.text, strlen(i.text));
      ++n;
    }
    SetWord(0xF000, n);
    regs[0xA2B4] = 0x300;
    regs[0x308] = 0x070A0305;
  }
};

TEST(NvmDelete, MfwAndSwimImages) {
  const struct {
    uint32_t cmd, swim;
    bool mfw1, mfw2, swim1, swim1b;  // listed afterwards
  } rows[] = {
      {1, 1, false, false, true, false},
      {2, 1, true, false, true, false},
      {0, 1, true, true, true, false},
      {1, 0, false, false, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.cmd * 10 + r.swim);
    MfwNvm dev;
    EXPECT_EQ(0, common_nvm_delete_mfw_and_swim_images(r.cmd, r.swim));
    EXPECT_EQ(r.mfw1, Listed(0x20000003));
    EXPECT_EQ(r.mfw2, Listed(0x30000003));
    EXPECT_EQ(r.swim1, Listed(0xE0000001));
    EXPECT_EQ(r.swim1b, Listed(0x10800003));
    EXPECT_EQ(r.swim1b, Listed(0x20800003));
    EXPECT_TRUE(dev.Intact(0xF000, 0xF000 + 776));
  }
  {
    // The SWIM images of another version than the running bootcode go.
    MfwNvm dev;
    uint32_t active = 9;
    EXPECT_EQ(0, common_nvm_delete_unused_swim_images(&active));
    EXPECT_EQ(1u, active);
    EXPECT_TRUE(Listed(0xE0000001));
    EXPECT_FALSE(Listed(0x10800003));
    EXPECT_FALSE(Listed(0x20800003));
    EXPECT_TRUE(Listed(0x20000003));
  }
  {
    MfwNvm dev;
    EXPECT_EQ(0, common_nvm_delete_swim_group_b_images());
    EXPECT_TRUE(Listed(0xE0000001));
    EXPECT_FALSE(Listed(0x10800003));
    EXPECT_FALSE(Listed(0x20800003));
    dev.regs[0xA2B4] = 0;
    uint32_t active = 9;
    EXPECT_EQ(-1, common_nvm_delete_unused_swim_images(&active));
    EXPECT_EQ(0u, active);
  }
}

}  // namespace
