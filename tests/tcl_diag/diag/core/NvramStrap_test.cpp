// NVRAM kind of the first-generation chips from the strap register of a
// simulated Wexa port: flash or EEPROM per chip table, buffered flashes,
// page sizes and address translation, the Toven presence test, the write
// lock and the self-boot header checksum.
#include "LibraryOnHost.h"
#include "NvramAccess.h"
#include "RegAccess.h"
#include "SelfBoot.h"
#include "SimAdapter.h"

#include <cerrno>
#include <cstring>
#include <string>

using namespace vtdm_test;

namespace {

// Chip revision words (ASIC revision from bit 12, stepping in bits 8-11).
constexpr uint32_t kDrumlinA = 0x5762000;
constexpr uint32_t kDrumlinB = 0x5762100;
constexpr uint32_t kKelmer = 0x5717000;
constexpr uint32_t kHirsel = 0x5719000;
constexpr uint32_t kBratch = 0x5720000;
constexpr uint32_t kNinder = 0x5761000;
constexpr uint32_t kDravonA = 0x5784000;
constexpr uint32_t kQuenby = 0x57785000;
constexpr uint32_t kQuenbyC0 = 0x57766000;
constexpr uint32_t kToven = 0x57780000;  // a K328 too
constexpr uint32_t kK319 = 0x6000;
constexpr uint32_t kK311 = 0xA000;
constexpr uint32_t kK328 = 0xB000;
constexpr uint32_t kK573 = 0xC000;
constexpr uint32_t kK346 = 0x5000;
constexpr uint32_t kK377 = 0x7000;
constexpr uint32_t kK374 = 0x0100;
constexpr uint32_t kK371 = 0x3000;  // no strap table

// A strap register value whose 6-bit code is e (the code's bits come from
// register bits 1, 0, 24, 25, 22, 23 in that order).
uint32_t StrapFor(uint32_t e) {
  const int bit[6] = {1, 0, 24, 25, 22, 23};
  uint32_t v = 0;
  for (int i = 0; i < 6; ++i)
    if (e & (1u << i)) v |= 1u << bit[i];
  return v;
}

// eth0 of the demo host (a Wexa port reached through its register window)
// dressed as one chip after another.
class Strap : public ::testing::Test {
 protected:
  Strap() : lib_("demo") {
    EXPECT_EQ(lib_.status, VTMAPI_OK);
    base_ = *lib_.Live("eth0");
  }
  ADAPTER_INFO Chip(uint32_t chipRev) {
    ADAPTER_INFO a = base_;
    a.chip_rev_id = chipRev;
    a.nvram_flags = 0;
    return a;
  }
  void Poke(uint32_t reg, uint32_t value) {
    std::string err;
    ASSERT_TRUE(vtdm::PokeSimRegister(lib_.root(), "eth0", 0, reg, value, &err)) << err;
  }
  uint32_t Peek(uint32_t reg) {
    uint32_t v = 0;
    EXPECT_EQ(ReadTqmReg(&base_, reg, &v), 1);
    return v;
  }
  // Register reads fail by every road.
  void BreakRegisters() {
    std::string err;
    ASSERT_TRUE(vtdm::SetSimFault(lib_.root(), "eth0", "map.devmem", EIO, &err)) << err;
    ASSERT_TRUE(vtdm::SetSimFault(lib_.root(), "eth0", "open.config", EIO, &err)) << err;
  }
  LibraryOnHost lib_;
  ADAPTER_INFO base_;
};

TEST(StrapCode, RegisterBitsOfTheCode) {
  EXPECT_EQ(OstrelNvEnc((1u << 0) | (1u << 24) | (1u << 25)), 0x0Eu);
  for (uint32_t e = 0; e < 64; ++e) EXPECT_EQ(OstrelNvEnc(StrapFor(e)), e);
}

TEST_F(Strap, FlashOrEepromByChipTable) {
  struct Case {
    uint32_t chip;
    uint32_t e;
    int flash;
    uint32_t flags;  // what is cached; 0: invalid, nothing cached
  } cases[] = {
      {kK319, 0, 0, kNvramIsEeprom},
      {kK319, 8, 0, kNvramIsEeprom},
      {kK319, 26, 1, kNvramIsFlash},
      {kK319, 27, 0, 0},
      {kK311, 61, 0, kNvramIsEeprom},
      {kK311, 62, 0, 0},
      {kK311, 63, 0, kNvramIsEeprom},
      {kK311, 30, 1, kNvramIsFlash},
      {kDrumlinB, 0, 1, kNvramIsBufferedFlash},
      {kDrumlinB, 45, 1, kNvramIsBufferedFlash},
      {kDrumlinB, 13, 0, kNvramIsEeprom},
      {kDrumlinB, 15, 0, kNvramIsEeprom},
      {kDrumlinB, 32, 1, kNvramIsBufferedFlash},
      {kDrumlinB, 44, 0, 0},
      {kDrumlinB, 2, 0, 0},
      {kDrumlinA, 9, 1, kNvramIsBufferedFlash},
      {kDrumlinA, 7, 0, kNvramIsEeprom},
      {kDrumlinA, 0, 0, 0},
      {kDrumlinA, 63, 0, 0},
      {kKelmer, 2, 1, kNvramIsFlash},
      {kKelmer, 10, 0, kNvramIsEeprom},
      {kKelmer, 31, 0, 0},
      {kHirsel, 25, 1, kNvramIsFlash},
      {kHirsel, 11, 0, kNvramIsEeprom},
      {kBratch, 15, 1, kNvramIsFlash},
      {kBratch, 3, 0, kNvramIsEeprom},
      {kBratch, 16, 0, 0},
      {kQuenby, 30, 1, kNvramIsFlash},
      {kQuenby, 13, 0, kNvramIsEeprom},
      {kQuenby, 14, 0, 0},
      {kQuenbyC0, 16, 1, kNvramIsFlash},
      {kK328, 14, 1, kNvramIsFlash},
      {kK328, 15, 0, kNvramIsEeprom},
      {kK328, 31, 0, 0},
      {kToven, 8, 0, kNvramIsEeprom},
      {kDravonA, 2, 1, kNvramIsFlash},  // a K328 by its revision
      // No table: bit 0 of the strap.
      {kK371, 1, 0, kNvramIsEeprom},  // code 1 is register bit 1
      {kK371, 2, 1, kNvramIsFlash},   // code 2 is register bit 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "chip " << c.chip << " code " << std::dec << c.e);
    Poke(kRegNvramConfig1, StrapFor(c.e));
    ADAPTER_INFO a = Chip(c.chip);
    EXPECT_EQ(IsFlashNVRM(&a), c.flash);
    EXPECT_EQ(a.nvram_flags, c.flags);
    EXPECT_EQ(GetEepromMaxAccessSize(&a, 4096), c.flash ? 1024u : 16u);
  }
}

TEST_F(Strap, ChipsDecidedWithoutTheRegister) {
  BreakRegisters();
  struct Case {
    uint32_t chip;
    int flash;
    uint32_t flags;
  } cases[] = {
      {kK377, 0, kNvramIsEeprom}, {kK374, 0, kNvramIsEeprom}, {kK573, 0, kNvramIsEeprom},
      {kNinder, 1, kNvramIsFlash}, {kK346, 1, kNvramIsFlash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    ADAPTER_INFO a = Chip(c.chip);
    EXPECT_EQ(IsFlashNVRM(&a), c.flash);
    EXPECT_EQ(a.nvram_flags, c.flags);
  }
  // Others need the register: a failed read decides nothing.
  ADAPTER_INFO a = Chip(kK319);
  EXPECT_EQ(IsFlashNVRM(&a), 0);
  EXPECT_EQ(a.nvram_flags, 0u);
}

TEST_F(Strap, DecisionIsCachedAndInvalidIsReadAgain) {
  ADAPTER_INFO a = Chip(kK311);
  Poke(kRegNvramConfig1, StrapFor(62));
  EXPECT_EQ(IsFlashNVRM(&a), 0);
  EXPECT_EQ(a.nvram_flags, 0u);
  Poke(kRegNvramConfig1, StrapFor(30));
  EXPECT_EQ(IsFlashNVRM(&a), 1) << "an invalid code was not kept";
  Poke(kRegNvramConfig1, StrapFor(61));
  EXPECT_EQ(IsFlashNVRM(&a), 1) << "a decision is kept for the life of the record";
  a.nvram_flags = kNvramIsEeprom;
  EXPECT_EQ(IsFlashNVRM(&a), 0);
}

TEST_F(Strap, BufferedFlashByChipTable) {
  struct Case {
    uint32_t chip;
    uint32_t strap;
    int buffered;
    uint32_t flags;
  } cases[] = {
      {kDrumlinA, StrapFor(36), 1, kNvramIsBufferedFlash},
      {kDrumlinB, StrapFor(60), 1, kNvramIsBufferedFlash},
      {kDrumlinA, StrapFor(0), 0, kNvramNotBufferedFlash},
      {kBratch, StrapFor(7), 1, kNvramIsBufferedFlash},
      {kBratch, StrapFor(8), 0, kNvramNotBufferedFlash},
      {kHirsel, StrapFor(28), 1, kNvramIsBufferedFlash},
      {kKelmer, StrapFor(20), 1, kNvramIsBufferedFlash},
      {kKelmer, StrapFor(2), 0, kNvramNotBufferedFlash},
      {kNinder, StrapFor(17), 1, kNvramIsBufferedFlash},
      {kK311, StrapFor(29), 1, kNvramIsBufferedFlash},
      {kQuenbyC0, StrapFor(18), 1, kNvramIsBufferedFlash},
      {kToven, StrapFor(17), 1, kNvramIsBufferedFlash},
      {kK328, StrapFor(17), 0, kNvramNotBufferedFlash},
      {kK328, StrapFor(11), 1, kNvramIsBufferedFlash},
      {kK573, StrapFor(3), 0, kNvramNotBufferedFlash},
      // K346 family: the 4-bit code 11 (bits 4 and 5 of the 6-bit code do not count).
      {kK346, StrapFor(11) | StrapFor(48), 1, kNvramIsBufferedFlash},
      {kK346, StrapFor(3), 0, kNvramNotBufferedFlash},
      // No table: never buffered; without bit 31 nothing is cached.
      {kK319, StrapFor(3), 0, 0},
      {kK319, StrapFor(3) | 0x80000000u, 0, kNvramNotBufferedFlash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "chip " << c.chip << " strap " << c.strap);
    Poke(kRegNvramConfig1, c.strap);
    ADAPTER_INFO a = Chip(c.chip);
    EXPECT_EQ(Nvram_AT_BufferedFlash(&a), c.buffered);
    EXPECT_EQ(a.nvram_flags, c.flags);
  }
  // The oldest chips without the register, and cached answers.
  BreakRegisters();
  ADAPTER_INFO old = Chip(kK377);
  EXPECT_EQ(Nvram_AT_BufferedFlash(&old), 0);
  EXPECT_EQ(old.nvram_flags, kNvramNotBufferedFlash);
  ADAPTER_INFO cached = Chip(kDrumlinA);
  cached.nvram_flags = kNvramIsBufferedFlash;
  EXPECT_EQ(Nvram_AT_BufferedFlash(&cached), 1);
  cached.nvram_flags = kNvramIsEeprom;
  EXPECT_EQ(Nvram_AT_BufferedFlash(&cached), 0);
  ADAPTER_INFO unread = Chip(kDrumlinA);
  EXPECT_EQ(Nvram_AT_BufferedFlash(&unread), 0);
  EXPECT_EQ(unread.nvram_flags, 0u);
}

TEST_F(Strap, PageSizeAndAddressTranslation) {
  struct Case {
    uint32_t chip;
    uint32_t strap;
    uint32_t page;
  } cases[] = {
      {kDrumlinA, 0x00000000, 256},  {kDrumlinA, 0x10000000, 512},  {kBratch, 0x20000000, 1024},
      {kNinder, 0x30000000, 2048},   {kQuenby, 0x40000000, 4096},   {kKelmer, 0x50000000, 264},
      {kToven, 0x10000000, 512},     {kK319, 0x10000000, 264},      {kK311, 0x00000000, 264},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "chip " << c.chip << " strap " << c.strap);
    Poke(kRegNvramConfig1, c.strap);
    ADAPTER_INFO a = Chip(c.chip);
    EXPECT_EQ(nvram_BufferedFlashPageSize(&a), c.page);
  }
  ADAPTER_INFO k319 = Chip(kK319);
  EXPECT_EQ(FlashPhysicalToLogicalAddress(&k319, 0x400), 528u);
  EXPECT_EQ(FlashPhysicalToLogicalAddress(&k319, 0x5FF), 528u + 0x1FF);
  EXPECT_EQ(FlashPhysicalToLogicalAddress(&k319, 0x1FF), 0x1FFu);
  Poke(kRegNvramConfig1, 0x10000000);
  ADAPTER_INFO drumlin = Chip(kDrumlinA);
  EXPECT_EQ(FlashPhysicalToLogicalAddress(&drumlin, 0x400), 0x400u);
  BreakRegisters();
  EXPECT_EQ(nvram_BufferedFlashPageSize(&drumlin), 264u) << "an unreadable strap means 264";
}

TEST_F(Strap, TovenNvramPresence) {
  struct Case {
    uint32_t chip;
    uint32_t e;
    int uses;
  } cases[] = {
      {kToven, 0, 0},  {kToven, 8, 1},  {kToven, 11, 1}, {kToven, 13, 1},
      {kToven, 17, 1}, {kToven, 28, 1}, {kToven, 5, 1},  {kK328, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "chip " << c.chip << " code " << c.e);
    Poke(kRegNvramConfig1, StrapFor(c.e));
    ADAPTER_INFO a = Chip(c.chip);
    EXPECT_EQ(NicUseNVRAM(&a), c.uses);
  }
  BreakRegisters();
  ADAPTER_INFO a = Chip(kToven);
  EXPECT_EQ(NicUseNVRAM(&a), 1) << "an unreadable strap counts as NVRAM";
}

TEST_F(Strap, WriteLockOnlyWhereTheChipHasOne) {
  Poke(kRegNvramWriteLock, 0);
  ADAPTER_INFO old = Chip(kK377);
  EXPECT_EQ(UnlockFlash(&old, 0x5), 1);
  EXPECT_EQ(Peek(kRegNvramWriteLock), 0u) << "K377 has no write lock";
  ADAPTER_INFO fast = Chip(kDrumlinA);
  fast.device_id = 0x4401;  // a K274: no lock either
  EXPECT_EQ(UnlockFlash(&fast, 0x5), 1);
  EXPECT_EQ(Peek(kRegNvramWriteLock), 0u);
  ADAPTER_INFO drumlin = Chip(kDrumlinA);
  EXPECT_EQ(UnlockFlash(&drumlin, 0x5), 1);
  EXPECT_EQ(Peek(kRegNvramWriteLock), 0x5u);
  BreakRegisters();
  EXPECT_EQ(UnlockFlash(&drumlin, 0x6), 0);
}

TEST_F(Strap, SelfBootHeaderChecksum) {
  // Every byte 1 except the revision byte: the sum is the header length - 1,
  // plus the revision byte, plus the four bytes at 76.
  struct Case {
    uint8_t revByte;
    uint32_t chip;
    uint8_t sum;
  } cases[] = {
      {2, kK328, 19 + 2 + 4},      {3, kK328, 23 + 3 + 4},   {4, kK328, 27 + 4 + 4},
      {5, kK328, 31 + 5 + 4},      {6, kK328, 75 + 6 + 4},   {7, kK328, 39 + 7 + 4},
      {9, kK328, 15 + 9 + 4},      {0x22, kK328, 19 + 0x22 + 4},
      {2, kDravonA, 19 + 2 + 4 - 4},  // the A-stepping Dravon leaves out the word at 16
      {3, kDravonA, 23 + 3 + 4},
      {2, kDravonA | 0x100, 19 + 2 + 4},  // B stepping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rev byte " << int(c.revByte) << std::hex << " chip " << c.chip);
    uint8_t image[80];
    memset(image, 1, sizeof image);
    image[2] = c.revByte;
    const uint8_t copy16 = image[16];
    ADAPTER_INFO a = Chip(c.chip);
    EXPECT_EQ(SB_Chksum_All_Rev(&a, image), c.sum);
    EXPECT_EQ(image[16], copy16) << "the image is left as it was";
  }
}

}  // namespace
