// The configuration items against hand-laid HW_INFO and FEAT_INFO blocks of
// a single-port (K372) and a dual-port (K375) chip: the items decode to the
// texts their bit positions give, and encode back to the same bytes.
#include "Zv2Cfg.h"
#include "Zv2TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::Zv2TestDevice;

namespace {

struct Shown {
  uint32_t item;
  const char* display;
  const char* numeric;  // null: as displayed
};

// Both chips: the words every item lives in, for the port block at hw/feat.
void LayPortBlocks(Zv2TestDevice* d, uint32_t hw, uint32_t feat, bool dual) {
  d->SetWord(hw + 0, 0x00000010);  // MAC 00:10:18:aa:bb:cc
  d->SetWord(hw + 4, 0x18AABBCC);
  // Serdes TxACtrl3 0x1234, default link AN w/1G (19); on the dual-port
  // chip also relax ordering (bit 21) and LED mode 10 (bits 27..24).
  d->SetWord(hw + 8, 0x1234 | 19u << 16 | (dual ? (1u << 21 | 10u << 24) : 0));
  d->SetWord(hw + 40, 0x00000010);  // iSCSI MAC 00:10:18:aa:bb:cd
  d->SetWord(hw + 44, 0x18AABBCD);
  d->SetWord(hw + 48, 0x00000002);  // backup MAC 00:02:03:04:05:06
  d->SetWord(hw + 52, 0x03040506);
  // BAR 256k (3), magic packet WoL, boot agent on, management firmware on.
  d->SetWord(feat + 0, 3 | 1u << 24 | 1u << 25 | 1u << 26);
  d->SetWord(feat + 4, 6);  // WoL link speed 1000FD
  // Protocol iSCSI boot (3), link 1000FD (6), hide prompt, ROM 64k (7),
  // delay 5, boot type Int18 (2), retry 7, bits 31..26 0b001001.
  d->SetWord(feat + 8, 3 | 6u << 2 | 1u << 6 | 7u << 8 | 5u << 16 | 2u << 20 | 7u << 23 | 0x09u << 26);
  d->SetWord(feat + 12, 1u << 1 | 1u << 3 | 2u << 4);  // echo, NCSI id by NVRAM, id 2
  d->SetWord(feat + 16, 100 | 1u << 16);                // VLAN 100 on
  d->SetWord(feat + 48, 0xABCD0042);                    // SMBus 0x42
  d->SetWord(feat + 56, 0xD8000BB8);                    // forced L1 on
}

void LayShared(Zv2TestDevice* d, uint32_t word124) {
  d->SetWord(0x100, 0x41000000);
  d->SetWord(0x11C, 0x0A000064);  // 10:0:0:100
  d->SetWord(0x120, 0x19000019);  // 25:0:0:25
  d->SetWord(0x124, word124);
  d->SetWord(0x128, 0x00080000);
  for (uint32_t i = 0; i < 8; ++i) d->SetWord(0x1DC + 4 * i, 0x100000 + i);
  d->SetWord(0x200, 0x41000000);
  // Texts lie in the words as the engine reads them: each stored word's
  // bytes reversed.
  const char spare[21] = "SPARE-NUMBER-16-wxyz";
  for (uint32_t i = 0; i < 20; i += 4) {
    uint32_t w;
    memcpy(&w, spare + i, 4);
    d->SetWord(0xE8 + i, w);
  }
}

void Checks(Zv2TestDevice* d) {
  d->PutCheck(0x14, 0xFC);
  d->PutCheck(0x100, 0x1FC);
  d->PutCheck(0x200, 0x2FC);
}

void ExpectShown(Zv2TestDevice& d, const zv2::_nvm_cfg_t& cfg, const std::vector<Shown>& shown) {
  for (const Shown& s : shown) {
    EXPECT_STREQ(s.display, zv2::extract_cfg_value(d.record(), &cfg, s.item, 0)) << "item " << s.item;
    EXPECT_STREQ(s.numeric ? s.numeric : s.display, zv2::extract_cfg_value(d.record(), &cfg, s.item, 1))
        << "item " << s.item;
  }
}

// Clears the words the items live in (and the check words), stores every
// region and expects the NVRAM as it was.
void ExpectStoredBack(Zv2TestDevice& d, const zv2::_nvm_cfg_t& cfg, std::initializer_list<uint32_t> itemWords) {
  const std::vector<uint8_t> laid = d.nvram;
  // Bits 31..26 of the first port's boot word are taken as they are.
  for (uint32_t w : itemWords) d.SetWord(w, w == 0x21C ? d.Word(w) & 0xFC000000 : 0);
  for (uint32_t w : {0xFCu, 0x1FCu, 0x2FCu}) d.SetWord(w, 0);
  d.Fill(0xE8, 16, 0);
  ASSERT_EQ(0, zv2::store_cfg(d.record(), &cfg, zv2::kRegionDirectory | zv2::kRegionHwInfo | zv2::kRegionFeatInfo));
  for (size_t i = 0; i < laid.size(); ++i)
    if (laid[i] != d.nvram[i]) ADD_FAILURE() << "byte 0x" << std::hex << i;
}

TEST(Zv2Cfg, SinglePortChipRoundTrip) {
  Zv2TestDevice d;
  d.Toe("BOARD", "0x164C");  // K372
  d.Toe("PORT0", "1");
  d.SetWord(0x104, 0x1E6B164C);
  d.SetWord(0x108, 0x12341E6B);
  d.SetWord(0x12C, 1u << 24 | 0x11);
  // LOM, Vaux overdraw, LED mode 3, GPIO 5, gigabit on Vaux, LED application
  // All_tied (2), preemphasis code 0xC.
  LayShared(&d, 1u | 1u << 2 | 3u << 8 | 5u << 12 | 1u << 15 | 2u << 16 | 0xCu << 28);
  LayPortBlocks(&d, 0x134, 0x214, false);
  Checks(&d);
  zv2::_nvm_cfg_t cfg;
  ASSERT_EQ(0, zv2::load_cfg(d.record(), &cfg));
  ExpectShown(d, cfg, {
      {1, "00:10:18:aa:bb:cc", nullptr}, {2, "10:0:0:100", nullptr}, {3, "25:0:0:25", nullptr},
      {4, "1E6B", nullptr}, {5, "164C", nullptr}, {6, "1E6B", nullptr}, {7, "1234", nullptr},
      {13, "PhyMode3", "3"}, {14, "LOM", "1"}, {16, "256k", "3"}, {17, "Enabled", "1"}, {18, "1000FD", "6"},
      {21, "Enabled", "1"}, {22, "1000FD", "6"}, {23, "iSCSI_boot", "3"}, {24, "Int18", "2"}, {25, "5", nullptr},
      {27, "Enabled", "1"}, {28, "64k", "7"}, {29, "Enabled", "1"}, {33, "00:10:18:aa:bb:cd", nullptr},
      {34, "Enabled", "1"}, {35, "100", nullptr}, {36, "Enabled", "1"}, {38, "5", nullptr},
      {39, "SPARE-NUMBER-16-wxyz", nullptr}, {44, "0x42", nullptr}, {46, "1234", nullptr},
      {47, "Enabled", "1"}, {48, "Enabled", "1"}, {49, "AN w/Forced_1G", "3"}, {50, "All_tied", "2"},
      {52, "0:16:0:0", nullptr}, {53, "00100003", nullptr}, {57, "Enabled", "1"}, {64, "NVRAM", "1"},
      {65, "2", nullptr}, {67, "N/A (K375/43 only)", nullptr}, {75, "Enabled", "1"},
      {76, "N/A (K375/43 only)", nullptr}, {77, "00:02:03:04:05:06", nullptr}, {79, "0dB", "1"},
      {80, "7", nullptr},
  });
  ExpectStoredBack(d, cfg, {0x124, 0x134, 0x138, 0x13C, 0x15C, 0x160, 0x164, 0x168, 0x104, 0x108, 0x11C, 0x120,
                            0x214, 0x218, 0x21C, 0x220, 0x224, 0x250});
}

TEST(Zv2Cfg, DualPortChipRoundTripLeavesTheFirstPortsBlocks) {
  Zv2TestDevice d;
  d.Toe("BOARD", "0x5709");  // K375
  d.Toe("PORT0", "0");       // the second port
  // Design LOM, management firmware choice NCSI/IPMI (4), function hide
  // Func1 (2), PCIe Gen2, prevent L1 entry, keep link, preemphasis 0xE.
  LayShared(&d, 1u | 4u << 12 | 2u << 16 | 1u << 18 | 1u << 20 | 1u << 24 | 0xEu << 28);
  LayPortBlocks(&d, 0x188, 0x288, true);
  d.SetWord(0x188 + 32, 0x1E6B1639);  // ids in the port block
  d.SetWord(0x188 + 36, 0x56781E6B);
  // The first port's blocks carry other values, with the adapter-wide ones
  // equal to the second port's.
  d.SetWord(0x134, 0x00000010);
  d.SetWord(0x138, 0x18000001);
  d.SetWord(0x214, 1u | 1u << 26);
  d.SetWord(0x21C, 0x09u << 26 | 7u << 8 | 2);
  d.SetWord(0x220, 1u << 1 | 1u << 3 | 2u << 4);
  Checks(&d);
  zv2::_nvm_cfg_t cfg;
  ASSERT_EQ(0, zv2::load_cfg(d.record(), &cfg));
  ExpectShown(d, cfg, {
      {1, "00:10:18:aa:bb:cc", nullptr}, {4, "1E6B", nullptr}, {5, "1639", nullptr}, {6, "1E6B", nullptr},
      {7, "5678", nullptr}, {13, "PhyMode8", "10"}, {62, "Func1", "2"}, {63, "NCSI(0)/IPMI(1)", "4"},
      {61, "Enabled", "1"}, {67, "0x100000", nullptr}, {74, "0x100007", nullptr}, {75, "Enabled", "1"},
      {76, "Enabled", "1"}, {79, "6_0dB", "3"}, {81, "Enabled", "1"}, {53, "N/A (K372 only)", nullptr},
  });
  ExpectStoredBack(d, cfg, {0x124, 0x188, 0x18C, 0x190, 0x1A8, 0x1AC, 0x1B0, 0x1B4, 0x1B8, 0x1BC, 0x11C, 0x120,
                            0x288, 0x28C, 0x290, 0x294, 0x298, 0x2C4});

  // With "-otherfn" the first port's blocks are read.
  zv2::g_other_function = true;
  ASSERT_EQ(0, zv2::load_cfg(d.record(), &cfg));
  zv2::g_other_function = false;
  EXPECT_STREQ("00:10:18:00:00:01", zv2::extract_cfg_value(d.record(), &cfg, 1, 0));
  EXPECT_STREQ("64k", zv2::extract_cfg_value(d.record(), &cfg, 28, 0));
}

TEST(Zv2Cfg, OtherFunctionOfASinglePortChipIsRefused) {
  Zv2TestDevice d;
  d.Toe("BOARD", "0x164A");  // K373
  zv2::_nvm_cfg_t cfg;
  zv2::g_other_function = true;
  EXPECT_EQ(1, zv2::load_cfg(d.record(), &cfg));
  EXPECT_FALSE(zv2::g_other_function);
  zv2::g_other_function = true;
  d.log.clear();
  EXPECT_EQ(1, zv2::store_cfg(d.record(), &cfg, 7));
  EXPECT_TRUE(d.Writes().empty());
  EXPECT_FALSE(zv2::g_other_function);
}

TEST(Zv2Cfg, ItemsApplyByChip) {
  struct Case {
    const char* board;
    const char* phy;
    const char* rev;
    uint32_t item;
    bool show;
    bool applies;
  } cases[] = {
      {"0x164C", "COPPER", "B0", 0, true, false},   {"0x164C", "COPPER", "B0", 45, true, false},
      {"0x164C", "COPPER", "B0", 2, false, true},   {"0x164C", "COPPER", "B0", 1, false, false},
      {"0x164C", "COPPER", "B0", 1, true, true},    {"0x163B", "COPPER", "B0", 33, true, false},
      {"0x5709", "COPPER", "B0", 33, true, true},   {"0x164C", "COPPER", "B0", 38, true, true},
      {"0x5709", "COPPER", "B0", 38, true, false},  {"0x164C", "SERDES", "B0", 40, true, true},
      {"0x164C", "COPPER", "B0", 40, true, false},  {"0x164C", "COPPER", "A0", 42, true, false},
      {"0x164C", "COPPER", "B0", 42, true, true},   {"0x164C", "SERDES", "B1", 57, true, true},
      {"0x164C", "SERDES", "C0", 57, true, false},  {"0x1660", "COPPER", "B0", 70, true, true},
      {"0x164A", "COPPER", "B0", 70, true, false},  {"0x164C", "COPPER", "B0", 75, true, true},
      {"0x1660", "COPPER", "B0", 75, true, false},  {"0x164C", "COPPER", "B0", 82, true, false},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.Toe("DEV", "3");
    d.Toe("BOARD", c.board);
    d.Toe("PHY_TYPE", c.phy);
    d.Toe("CHIP_REV", c.rev);
    char text[40] = "x";
    EXPECT_EQ(c.applies, zv2::applicable_cfg_value(d.record(), c.item, c.show, text, sizeof text))
        << c.board << " " << c.phy << " " << c.rev << " item " << c.item;
  }
  Zv2TestDevice d;
  d.Toe("BOARD", "0x163B");
  char text[40];
  zv2::applicable_cfg_value(d.record(), 33, 1, text, sizeof text);
  EXPECT_STREQ("N/A for K343", text);
}

TEST(Zv2Cfg, LabelsAndValueNamesAreTheItemsOwn) {
  EXPECT_STREQ("[P] MAC Address                                     : ", zv2::cfg_items[1].msg);
  EXPECT_STREQ("[S] Keep link (no link flap) on reboot {Disable(0), \n    Enable(1)} (K375/43)                                : ",
               zv2::cfg_items[81].msg);
  EXPECT_EQ(nullptr, zv2::cfg_items[15].msg);
  EXPECT_STREQ("0x0000", zv2::cfg_items[35].default_value);
  EXPECT_STREQ("PhyMode11", zv2::velkin_led_values[14]);
  EXPECT_STREQ("NCSI(0)/UMP(1)", zv2::xi_mfw_choice_vals[6]);
}

}  // namespace

namespace {

struct UpdateCase {
  const char* board;
  const char* phy;
  std::vector<std::pair<uint32_t, uint32_t>> before;  // item values set first
  uint32_t item;
  const char* value;
  int result;
  const char* display;  // the item afterwards
  const char* message;
  uint8_t region;
};

TEST(Zv2Cfg, UpdatesAnItemOnlyWithAnAllowedValue) {
  const char* K372 = "0x164C";
  const char* K375 = "0x5709";
  const UpdateCase cases[] = {
      {K372, "COPPER", {}, 49, "19", 0, "AN w/Forced_1G", "", 2},
      {K372, "COPPER", {{49, 3}}, 49, "5", 1, "Forced_1G", "", 2},
      {K372, "COPPER", {}, 44, "0x41", 1, "0x00", "", 4},
      {K372, "COPPER", {}, 44, "0x42", 0, "0x42", "", 4},
      {K372, "COPPER", {{14, 1}, {36, 1}, {48, 1}}, 14, "0", 1, "LOM",
       "Disable option 36 first. Disable option 48 first. Aborted. ", 2},
      {K372, "COPPER", {{14, 1}, {48, 1}}, 14, "0", 1, "LOM", "Disable option 48 first. Aborted. ", 2},
      {K372, "COPPER", {}, 36, "1", 1, "Disabled", "Set option 14 to LOM first, aborted. ", 2},
      {K372, "COPPER", {{14, 1}}, 36, "1", 0, "Enabled", "", 2},
      {K372, "SERDES", {}, 17, "1", 1, "Disabled", "", 4},
      {K372, "COPPER", {}, 17, "1", 0, "Enabled", "", 4},
      {K372, "SERDES", {}, 22, "7", 1, "Auto", "", 4},
      {K372, "SERDES", {}, 22, "6", 0, "1000FD", "", 4},
      {K372, "SERDES", {{40, 1}}, 22, "8", 0, "2.5GFD", "", 4},
      {K372, "COPPER", {}, 22, "8", 1, "Auto", "", 4},
      {K372, "COPPER", {}, 23, "7", 0, "None", "", 4},
      {K372, "COPPER", {}, 23, "5", 1, "PXE", "", 4},
      {K372, "COPPER", {}, 35, "0x12345", 0, "9029", "", 4},
      {K372, "COPPER", {{35, 7}}, 35, "abc", 0, "7", "", 4},
      {K372, "COPPER", {}, 13, "14", 1, "MacMode", "", 2},
      {K375, "COPPER", {}, 13, "14", 0, "PhyMode11", "", 2},
      {K375, "COPPER", {}, 62, "1", 1, "None", "", 2},
      {K375, "COPPER", {}, 62, "2", 0, "Func1", "", 2},
      {K375, "COPPER", {}, 67, "0x001FFFFF", 0, "0x1FFFFF", "", 2},
      {K375, "COPPER", {}, 67, "0x00200000", 1, "0x000000", "", 2},
      {K375, "COPPER", {}, 79, "2", 0, "3_5dB", "", 2},
      {K372, "COPPER", {}, 1, "00:10:18:0a:0b:0c", 0, "00:10:18:0a:0b:0c", "", 2},
      {K372, "COPPER", {}, 1, "00:10:18:0a:0b", 1, "00:00:00:00:00:00", "", 2},
      {K372, "COPPER", {}, 2, "1:2:3:300", 1, "0:0:0:0", "", 2},
      {K372, "COPPER", {}, 2, "1:2:3:4", 0, "1:2:3:4", "", 2},
      {K372, "COPPER", {}, 39, "ABCDEFGHIJKLMNOPQR", 0, "ABCDEFGHIJKLMNOP", "", 1},
      {K372, "COPPER", {}, 16, "16", 1, "Disabled", "", 4},
      {K372, "COPPER", {}, 45, "1", 1, "0", "", 0},
  };
  for (const UpdateCase& c : cases) {
    Zv2TestDevice d;
    d.Toe("BOARD", c.board);
    d.Toe("PHY_TYPE", c.phy);
    d.Toe("VAUX_PRESET", "1");
    zv2::_nvm_cfg_t cfg;
    memset(&cfg, 0, sizeof cfg);
    for (const auto& b : c.before) cfg.value[b.first] = b.second;
    char message[128] = "stale";
    uint8_t regions = 0;
    EXPECT_EQ(c.result, zv2::update_cfg_value(d.record(), &cfg, c.item, c.value, message, sizeof message, &regions))
        << "item " << c.item << " " << c.value;
    EXPECT_STREQ(c.display, zv2::extract_cfg_value(d.record(), &cfg, c.item, 0)) << "item " << c.item;
    EXPECT_STREQ(c.message, message) << "item " << c.item;
    EXPECT_EQ(c.region, regions) << "item " << c.item;
  }
}

TEST(Zv2Cfg, MagicPacketNeedsVauxPreset) {
  Zv2TestDevice d;
  d.Toe("BOARD", "0x164A");
  d.Toe("PHY_TYPE", "COPPER");
  d.Toe("VAUX_PRESET", "0");
  zv2::_nvm_cfg_t cfg;
  memset(&cfg, 0, sizeof cfg);
  char message[64];
  uint8_t regions = 0;
  EXPECT_EQ(1, zv2::update_cfg_value(d.record(), &cfg, 17, "1", message, sizeof message, &regions));
  EXPECT_EQ(0u, cfg.value[17]);
}

}  // namespace
