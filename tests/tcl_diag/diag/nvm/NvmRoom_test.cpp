// Room for an image: holes, compaction with the moved images repointed,
// fixed-offset images jumped over, reuse of an image's place, the total
// room, and the SWIM groups. The simulated Morvik layout (sim/SimNvmLayout.h)
// leaves the hole 0xC28 to 0x1000 (984 bytes) before FEB_CFG (0x1000,
// 0x400) and FEB_CFG2 (0x1400, 0x400, extended entries 2 and 3), then 0x800
// bytes before I_B_CFG at 0x2000.
#include "NvmDir.h"
#include "NvmProgram.h"
#include "NvmRoom.h"
#include "FwUpgInterp.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::MorvikLayoutDevice;
using vtdm_test::NvmTestDevice;

namespace {

constexpr uint32_t kRqk = 0x90800003;  // no layout lists it
constexpr uint32_t kExtEntries = 0xF000 + 8;

void Fill(NvmTestDevice* dev, uint32_t at, uint32_t len, uint8_t seed) {
  for (uint32_t i = 0; i < len; ++i) dev->nvram[at + i] = static_cast<uint8_t>(seed + i);
}
bool Holds(const NvmTestDevice& dev, uint32_t at, uint32_t len, uint8_t seed) {
  for (uint32_t i = 0; i < len; ++i)
    if (dev.nvram[at + i] != static_cast<uint8_t>(seed + i)) return false;
  return true;
}

TEST(NvmRoom, HoleThenCompaction) {
  MorvikLayoutDevice dev;
  extended_dir_image_t dir;
  uint32_t start = 0;
  // 900 bytes and the check word fit the first hole: nothing moves.
  ASSERT_EQ(0, common_nvm_find_room(kRqk, 900, &dir, 0, 0, &start));
  EXPECT_EQ(0xC28u, start);
  EXPECT_TRUE(dev.Writes().empty());
  // 1,500 bytes do not: FEB_CFG and FEB_CFG2 move down to 0xC28 and 0x1028,
  // leaving 0x1428 to 0x2000 free.
  Fill(&dev, 0x1000, 0x400, 0x10);
  Fill(&dev, 0x1400, 0x400, 0x80);
  ASSERT_EQ(0, common_nvm_find_room(kRqk, 1500, &dir, 0, 0, &start));
  EXPECT_EQ(0x1428u, start);
  EXPECT_TRUE(Holds(dev, 0xC28, 0x400, 0x10));
  EXPECT_TRUE(Holds(dev, 0x1028, 0x400, 0x80));
  EXPECT_EQ(0xC28u, dev.Word(kExtEntries + 12 * 2 + 8));
  EXPECT_EQ(0x1028u, dev.Word(kExtEntries + 12 * 3 + 8));
  EXPECT_EQ(0x10000001u, dev.Word(kExtEntries + 12 * 2 + 4) & 0xF0800003);
  EXPECT_TRUE(dev.Intact(0xF000, 0xF000 + 776));
  EXPECT_TRUE(dev.Intact(20, 252));
  // The write log: each image, then the extended directory in place.
  const std::vector<NvmTestDevice::Call> w = dev.Writes();
  ASSERT_EQ(4u, w.size());
  EXPECT_EQ(0xC28u, w[0].addr);
  EXPECT_EQ(0x400u, w[0].bytes);
  EXPECT_EQ(0xF000u, w[1].addr);
  EXPECT_EQ(780u, w[1].bytes);
  EXPECT_EQ(0x1028u, w[2].addr);
  EXPECT_EQ(0xF000u, w[3].addr);
  // The caller's record is the NVRAM's extended directory as it now is.
  EXPECT_EQ(14u, dir.no_images);
  EXPECT_EQ(0x1028u, dir.extended_dir_images[3].nvm_start_addr);
}

// The first hole (0xC28 to 0x1000, 984 bytes) taken by an image that fills
// it exactly, its check word included; one byte more moves FEB_CFG and
// FEB_CFG2 down and takes the room behind them.
TEST(NvmRoom, AnImageThatExactlyFillsAHoleTakesIt) {
  {
    MorvikLayoutDevice dev;
    extended_dir_image_t dir;
    uint32_t start = 0;
    ASSERT_EQ(0, common_nvm_find_room(kRqk, 980, &dir, 0, 0, &start));
    EXPECT_EQ(0xC28u, start);
    EXPECT_TRUE(dev.Writes().empty());
  }
  MorvikLayoutDevice dev;
  extended_dir_image_t dir;
  uint32_t start = 0;
  ASSERT_EQ(0, common_nvm_find_room(kRqk, 981, &dir, 0, 0, &start));
  EXPECT_EQ(0x1428u, start);
  EXPECT_EQ(0xC28u, dev.Word(kExtEntries + 12 * 2 + 8));
  EXPECT_EQ(0x1028u, dev.Word(kExtEntries + 12 * 3 + 8));
}

TEST(NvmRoom, ReuseAndFixedImages) {
  {
    MorvikLayoutDevice dev;
    extended_dir_image_t dir;
    uint32_t start = 0;
    // The extended directory (780 bytes in entry 15) stays where it is.
    ASSERT_EQ(0, common_nvm_find_room(0xE0000000, 776, &dir, 0, 0, &start));
    EXPECT_EQ(0xF000u, start);
    EXPECT_TRUE(dev.Writes().empty());
  }
  MorvikLayoutDevice dev;
  // FEB_CFG's place held by the BDN image instead: it is jumped over, and
  // the room is found behind FEB_CFG2 without any move.
  dev.SetWord(kExtEntries + 12 * 2 + 4, 0xC0800003 | 0x01000000 | 0x400);
  extended_dir_image_t dir;
  uint32_t start = 0;
  ASSERT_EQ(0, common_nvm_find_room(kRqk, 1500, &dir, 0, 0, &start));
  EXPECT_EQ(0x1800u, start);
  EXPECT_TRUE(dev.Writes().empty());
  // A range just written that no directory lists yet is skipped.
  ASSERT_EQ(0, common_nvm_find_room(kRqk, 900, &dir, 0xC28, 0x3D0, &start));
  EXPECT_EQ(0x1800u, start);
}

// An 8 KiB NVRAM: BC1 at 0xC28 (0x100 bytes) and RBX at 0xD28 (0x200) back
// to back from the free-space start, 0x10D8 bytes free behind them.
struct BackToBack : NvmTestDevice {
  BackToBack() : NvmTestDevice(0x2000, 0x1651) {
    Toe("NVM_SIZE", "8192");
    EXPECT_EQ(0, common_nvm_update_bootstrap(0x08000000, 0x100, 0xC28));
    EXPECT_EQ(0, common_nvm_update_dir_entry(0, 0xD28, 0x200, 0, 0x10000000, 0x01000000));
    log.clear();
  }
};

TEST(NvmRoom, BackToBackImages) {
  const struct {
    uint32_t type, bytes;
    int result;
    uint32_t start;
  } rows[] = {
      {kRqk, 0x10D8 - 4, 0, 0xF28},
      {kRqk, 0x10D8 - 3, -1, 0xFFFFFFFF},
      {0x10000000, 0x300, 0, 0xD28},  // a new RBX may overlap the old one
  };
  for (const auto& r : rows) {
    BackToBack dev;
    uint32_t start = 0;
    EXPECT_EQ(r.result, common_nvm_find_room(r.type, r.bytes, nullptr, 0, 0, &start)) << r.bytes;
    EXPECT_EQ(r.start, start) << r.bytes;
    EXPECT_TRUE(dev.Writes().empty());
  }
  BackToBack dev;
  EXPECT_EQ(1, enough_room(0, kRqk, 0x10D8));
  EXPECT_EQ(0, enough_room(0, kRqk, 0x10D9));
  // One path: free from 2,024, 1,088 bytes more.
  EXPECT_EQ(1, enough_room(1, kRqk, 0x10D8 + 1088));
  EXPECT_EQ(0, enough_room(1, kRqk, 0x10D9 + 1088));
}

std::string gRoomPrinted;
void RoomPrintedSink(const char* text) { gRoomPrinted += text; }

// The check word at `at` is zlib's CRC-32 of [from, at), least significant
// byte first.
bool RoomCheckWordHolds(const NvmTestDevice& dev, uint32_t from, uint32_t at) {
  const uint32_t crc = static_cast<uint32_t>(crc32(0, &dev.nvram[from], at - from));
  for (int i = 0; i < 4; ++i)
    if (dev.nvram[at + i] != static_cast<uint8_t>(crc >> (8 * i))) return false;
  return true;
}

// Programming into the room behind the back-to-back images: an IPMI image
// whose bytes and check word exactly fill the 0x10D8 free bytes is written
// there and listed in the directory; one word more is refused ("Not enough
// space in NVM.") and nothing is written.
TEST(NvmRoom, AnImageThatExactlyFillsTheFreeRoomIsProgrammedAndOneWordMoreIsNot) {
  const struct {
    uint32_t bytes;
    int result;
  } rows[] = {{0x10D8 - 4, 0}, {0x10D8, -1}};
  const img_table_t* ipmi = nullptr;
  ASSERT_EQ(0, common_nvm_find_entry_in_image_table(0x40000000, &ipmi));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.bytes);
    BackToBack dev;
    std::vector<uint32_t> img(r.bytes / 4);
    for (size_t i = 0; i < img.size(); ++i) img[i] = 0x1D000000u + static_cast<uint32_t>(i);
    const std::vector<uint8_t> before = dev.nvram;
    gRoomPrinted.clear();
    SetPrintfWrapperSink(RoomPrintedSink);
    const int result = common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(img.data()), r.bytes, ipmi, 0);
    SetPrintfWrapperSink(nullptr);
    EXPECT_EQ(r.result, result);
    if (r.result != 0) {
      EXPECT_NE(std::string::npos, gRoomPrinted.find("Not enough space in NVM.\n")) << gRoomPrinted;
      EXPECT_TRUE(dev.Writes().empty());
      EXPECT_TRUE(before == dev.nvram);
      continue;
    }
    int listed = -1;
    for (uint32_t e = 0; e < 16; ++e)
      if ((dev.Word(20 + 12 * e + 4) & 0xF0000000) == 0x40000000) listed = static_cast<int>(e);
    ASSERT_NE(-1, listed);
    EXPECT_EQ(0xF28u, dev.Word(20 + 12 * listed + 8));
    EXPECT_EQ(0x42000000u | 0x10D8, dev.Word(20 + 12 * listed + 4));
    for (uint32_t i = 0; i < img.size(); ++i) ASSERT_EQ(img[i], dev.Word(0xF28 + 4 * i)) << i;
    EXPECT_TRUE(RoomCheckWordHolds(dev, 0xF28, 0x2000 - 4)) << "the check word in the NVRAM's last word";
    EXPECT_TRUE(RoomCheckWordHolds(dev, 20, 252));
  }
}

TEST(NvmRoom, EveryMoveStepIsChecked) {
  // RBX at 0x1000 (0x100 bytes) behind a hole of 984 bytes, BC1 at 0x1800:
  // 0x500 bytes move RBX down to 0xC28 and are placed at 0xD28.
  const struct {
    uint32_t failFrom, failTo;
    int result;
    uint32_t rbxAt;  // directory entry 0's start afterwards
    uint32_t start;  // the start found (0: none)
  } rows[] = {
      {0, 0, 0, 0xC28, 0xD28},
      {0xC28, 0xC2C, -1, 0x1000, 0},  // the copy fails
      {20, 32, -1, 0x1000, 0},        // the directory entry cannot be rewritten
      {252, 256, -1, 0xC28, 0},       // nor its check word
      {0x1000, 0x1004, -1, 0x1000, 0},  // the image cannot be read
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.failFrom);
    NvmTestDevice dev(0x2000, 0x1651);
    dev.Toe("NVM_SIZE", "8192");
    ASSERT_EQ(0, common_nvm_update_bootstrap(0x08000000, 0x100, 0x1800));
    ASSERT_EQ(0, common_nvm_update_dir_entry(0, 0x1000, 0x100, 0, 0x10000000, 0x01000000));
    dev.failFrom = r.failFrom;
    dev.failTo = r.failTo;
    dev.failReads = r.failFrom == 0x1000;
    dev.failWrites = r.failFrom != 0x1000;
    uint32_t start = 0;
    EXPECT_EQ(r.result, common_nvm_find_room(kRqk, 0x500, nullptr, 0, 0, &start));
    EXPECT_EQ(r.start, start);
    dev.failTo = 0;
    EXPECT_EQ(r.rbxAt, dev.Word(20 + 8));
  }
  // A failed rewrite of the extended directory after a move stops the
  // search: FEB_CFG was copied, FEB_CFG2 is not touched.
  MorvikLayoutDevice dev;
  dev.failFrom = 0xF000;
  dev.failTo = 0xF30C;
  dev.failReads = false;
  extended_dir_image_t dir;
  uint32_t start = 0;
  EXPECT_EQ(-1, common_nvm_find_room(kRqk, 1500, &dir, 0, 0, &start));
  const std::vector<NvmTestDevice::Call> w = dev.Writes();
  ASSERT_EQ(2u, w.size());
  EXPECT_EQ(0xC28u, w[0].addr);
  EXPECT_EQ(0xF000u, w[1].addr);
}

// SWIM1 at 0x6000 and SWIM1B at 0x6100 in the extended directory, with
// their version texts; the running bootcode 7.10.3.5.
struct SwimNvm : MorvikLayoutDevice {
  SwimNvm(const char* swim1, const char* swim1b) {
    SetWord(0xF000, 16);
    SetWord(kExtEntries + 12 * 14 + 4, 0xE0000001 | 0x02000000 | 0x100);
    SetWord(kExtEntries + 12 * 14 + 8, 0x6000);
    SetWord(kExtEntries + 12 * 15 + 4, 0x10800003 | 0x02000000 | 0x100);
    SetWord(kExtEntries + 12 * 15 + 8, 0x6100);
    memcpy(&nvram[0x6010], swim1, strlen(swim1));
    memcpy(&nvram[0x6110], swim1b, strlen(swim1b));
    regs[0xA2B4] = 0x300;
    regs[0x308] = 0x070A0305;
  }
};

TEST(NvmRoom, SwimGroups) {
  const struct {
    const char* swim1;
    const char* swim1b;
    uint32_t active, same, target;
  } rows[] = {
      {"SWIM1 7.10.305", "SWIM1B 1.0.0", 1, 1, 0},
      {"SWIM1 7.10.3.5", "SWIM1B 1.0.0", 1, 1, 0},
      {"SWIM1 7.10.3", "SWIM1B 1.0.0", 0, 0, 0},
      {"SWIM1 7.10.305", "SWIM1B 7.10.3.5", 2, 3, 0},
      {"SWIM1 1.0.0", "SWIM1B 8.0.1", 0, 0, 2},
      {"SWIM1 8.0.1", "SWIM1B 7.10.305", 2, 2, 1},
  };
  new_mfw_major = 8;
  new_mfw_minor = 0;
  new_mfw_build = 1;
  new_mfw_drop = 0;
  for (const auto& r : rows) {
    SwimNvm dev(r.swim1, r.swim1b);
    uint32_t active = 9, target = 9;
    ASSERT_EQ(0, common_nvm_find_active_unused_swim_images(&active, &target)) << r.swim1;
    EXPECT_EQ(r.active, active) << r.swim1 << " " << r.swim1b;
    EXPECT_EQ(r.target, target) << r.swim1 << " " << r.swim1b;
    ASSERT_EQ(0, common_nvm_find_same_version_active(&active, &target));
    EXPECT_EQ(r.same, active) << r.swim1 << " " << r.swim1b;
    EXPECT_EQ(7u, running_bc_major);
    EXPECT_EQ(5u, running_bc_drop);
  }
  // A group-A image of the version being installed is overwritten in place.
  {
    SwimNvm dev("SWIM1 8.0.1", "SWIM1B 7.10.305");
    uint32_t start = 0;
    ASSERT_EQ(0, common_nvm_find_room(0xE0000001, 0x100, nullptr, 0, 0, &start));
    EXPECT_EQ(0x6000u, start);
    EXPECT_TRUE(dev.Writes().empty());
  }
  SwimNvm dev("SWIM1 8.0.1", "SWIM1B 7.10.305");
  dev.regs[0xA2B4] = 0;
  uint32_t active = 9, target = 9;
  EXPECT_EQ(-1, common_nvm_find_active_unused_swim_images(&active, &target));
  EXPECT_EQ(0u, active);
  EXPECT_EQ(0u, target);
}

}  // namespace
