// The SWIM image groups on a Morvik layout: SWIM1 (group A) and SWIM1B
// (group B) listed in the extended directory with their version texts, the
// running bootcode 7.10.3.5 in the device's shared memory.
#include "NvmSwimGroup.h"

#include "FwUpgInterp.h"
#include "NvmDir.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string g_swim_printed;
void SwimGroupSink(const char* text) { g_swim_printed += text; }

struct SwimGroupNvm : vtdm_test::MorvikLayoutDevice {
  SwimGroupNvm(const char* swim1, const char* swim1b) {
    SetWord(0xF000, 15);
    SetWord(0xF008 + 12 * 13 + 4, 0xE0000001 | 0x02000000 | 0x100);
    SetWord(0xF008 + 12 * 13 + 8, 0x6000);
    SetWord(0xF008 + 12 * 14 + 4, 0x10800003 | 0x02000000 | 0x100);
    SetWord(0xF008 + 12 * 14 + 8, 0x6100);
    memcpy(&nvram[0x6010], swim1, strlen(swim1));
    memcpy(&nvram[0x6110], swim1b, strlen(swim1b));
    regs[0xA2B4] = 0x300;
    regs[0x308] = 0x070A0305;
    g_swim_printed.clear();
    SetPrintfWrapperSink(SwimGroupSink);
  }
  ~SwimGroupNvm() { SetPrintfWrapperSink(nullptr); }
  bool Listed(uint32_t type) {
    int found = 0, index = -1;
    uint32_t start = 0, length = 0;
    return common_nvm_nvm_find_image_in_extended_dir(&found, type, &start, &length, &index) == 0 && found != 0;
  }
};

TEST(NvmSwimGroup, TheActiveGroupIsShown) {
  const struct {
    const char* swim1;
    const char* swim1b;
    const char* printed;
  } rows[] = {
      {"SWIM1 7.10.3.5", "SWIM1B 1.0.0", "Active SWIM              : SWIM1\n"},
      {"SWIM1 1.0.0", "SWIM1B 7.10.3.5", "Active SWIM              : SWIM1B\n"},
      {"SWIM1 1.0.0", "SWIM1B 2.0.0", ""},
  };
  for (const auto& r : rows) {
    SwimGroupNvm dev(r.swim1, r.swim1b);
    EXPECT_EQ(0, show_active_swim_group()) << r.swim1b;
    EXPECT_EQ(r.printed, g_swim_printed) << r.swim1b;
  }
  // Without the shared memory's address the look-up fails.
  SwimGroupNvm dev("SWIM1 7.10.3.5", "SWIM1B 1.0.0");
  dev.regs[0xA2B4] = 0;
  EXPECT_EQ(-1, show_active_swim_group());
  EXPECT_EQ("No shared memory address", g_swim_printed);
}

TEST(NvmSwimGroup, GroupBGoesWhenBothRunTheSameVersion) {
  {
    SwimGroupNvm dev("SWIM1 7.10.3.5", "SWIM1B 1.0.0");
    EXPECT_EQ(0, delete_same_ver_swimb_group());
    EXPECT_TRUE(dev.Listed(0x10800003));
  }
  SwimGroupNvm dev("SWIM1 7.10.3.5", "SWIM1B 7.10.3.5");
  EXPECT_EQ(0, delete_same_ver_swimb_group());
  EXPECT_FALSE(dev.Listed(0x10800003));
  EXPECT_TRUE(dev.Listed(0xE0000001));
}

TEST(NvmSwimGroup, OtherChipsAnswerMinusOne) {
  vtdm_test::NvmTestDevice zr4(0x8000, 0x1656);
  zr4.Toe("NIC_TYPE", "6");
  EXPECT_EQ(-1, show_active_swim_group());
  EXPECT_EQ(-1, delete_same_ver_swimb_group());
}

}  // namespace
