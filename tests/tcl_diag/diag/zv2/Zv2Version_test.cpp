// Version codes and texts of the second-generation images, the newer-version
// rule and the check of every stored check word.
#include "Zv2Layout.h"
#include "Zv2TestDevice.h"
#include "Zv2Version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::Zv2TestDevice;

namespace {

// An image file's bytes put into the NVRAM as programming puts them: each
// 32-bit word of the file (host order) stored most significant byte first.
void ProgramFileBytes(Zv2TestDevice* d, uint32_t at, const std::vector<uint8_t>& file) {
  for (uint32_t i = 0; i + 4 <= file.size(); i += 4) {
    uint32_t w;
    memcpy(&w, &file[i], 4);
    d->SetWord(at + i, w);
  }
}

void PutText(std::vector<uint8_t>* b, uint32_t at, const char* text) { memcpy(b->data() + at, text, strlen(text)); }

TEST(Zv2Version, ConvertsVersionTexts) {
  struct Case {
    const char* text;
    int result;
    uint32_t code;
  } cases[] = {
      {"v7.2.14", 0, 7u << 24 | 2u << 16 | 14}, {"v7.2.14a", 0, 7u << 24 | 2u << 16 | 14},
      {"v1.0.300", 0, 1u << 24 | 300},          {"7.2.14", -1, 0},
      {"v7.x.1", -1, 0},                         {"v7.2", -1, 0},
      {"v7a.2.1", -1, 0},                        {"v.2.1", -1, 0},
  };
  for (const Case& c : cases) {
    uint32_t code = 0;
    EXPECT_EQ(c.result, zv2::ver_str_to_code(c.text, "v", &code)) << c.text;
    EXPECT_EQ(c.code, code) << c.text;
  }
}

TEST(Zv2Version, RefusesAVersionThatIsNotNewer) {
  struct Case {
    uint32_t fresh, old;
    zv2::VersionForm form;
    int result;
  } cases[] = {
      {0x00010203, 0x00010203, zv2::kFirmwareForm, 1},  // UMP 1.2.3 over 1.2.3
      {0x00010204, 0x00010203, zv2::kFirmwareForm, 0},
      {0x01020003, 0x01030000, zv2::kBootForm, 1},
      {0x00002105, 0x00001234, zv2::kRomForm, 0},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    EXPECT_EQ(c.result, zv2::toe_nvm_compare_version(d.record(), c.fresh, c.old, c.form));
    EXPECT_EQ(c.result ? std::vector<uint32_t>{35} : std::vector<uint32_t>{}, Zv2TestDevice::codes());
  }
}

// A boot agent of two ROM images: a legacy one (code revision 0x1234) and an
// EFI x64 driver (0x2105), 512 bytes each, the last one marked last.
std::vector<uint8_t> RomChain() {
  std::vector<uint8_t> rom(1024, 0);
  auto image = [&rom](uint32_t at, uint8_t codeType, uint8_t revision, uint16_t codeRev, uint16_t machine,
                      uint8_t indicator) {
    rom[at] = 0x55;
    rom[at + 1] = 0xAA;
    rom[at + 0x0A] = machine & 0xFF;
    rom[at + 0x0B] = machine >> 8;
    rom[at + 0x18] = 0x40;  // PCI data structure at +0x40
    const uint32_t p = at + 0x40;
    memcpy(&rom[p], "PCIR", 4);
    rom[p + 0x0C] = revision;
    rom[p + 0x10] = 1;  // 512 bytes
    rom[p + 0x12] = codeRev & 0xFF;
    rom[p + 0x13] = codeRev >> 8;
    rom[p + 0x14] = codeType;
    rom[p + 0x15] = indicator;
  };
  image(0, 0, 0, 0x1234, 0, 0);
  image(512, 3, 3, 0x2105, 0x8664, 0x80);
  return rom;
}

TEST(Zv2Version, GivesEachKindsVersionTextFromNvramAndFile) {
  struct Case {
    const char* kind;
    std::vector<uint8_t> image;  // as its file holds it
    const char* text;
  };
  std::vector<uint8_t> cfg(16, 0);
  cfg[3] = 2;  // first word 0x02030000 in host order
  cfg[2] = 3;
  std::vector<uint8_t> ipmiCfg(16, 0);
  ipmiCfg[3] = 5;  // first word 0x05000000: reversed, 5
  // The boot codes' text through the second word: field at 0x20, from byte 1.
  std::vector<uint8_t> boot(0x40, 0);
  boot[4] = 0x21;
  PutText(&boot, 0x21, "v3.4.5\x01zz");
  std::vector<uint8_t> bootLong(0x40, 0);
  bootLong[4] = 0x20;
  PutText(&bootLong, 0x20, "v12.34.5678901");
  Case cases[] = {
      {"ISB_CFG", cfg, "v2.3"}, {"FEB_CFG2", cfg, "v2.3"},      {"IPMI_CFG", ipmiCfg, "5"},
      {"ISCSI_B", boot, "v3.4.5"}, {"RQK", bootLong, "v12.34.56789"}, {"USR_BLK", cfg, ""},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    ProgramFileBytes(&d, 0x1000, c.image);
    char nvText[20] = "x", fileText[20] = "x";
    EXPECT_EQ(0, zv2::fw_ver_string(d.record(), nullptr, 0, 0x1000, c.kind, nvText, sizeof nvText));
    EXPECT_EQ(0, zv2::fw_ver_string(d.record(), c.image.data(), c.image.size(), 0, c.kind, fileText, sizeof fileText));
    EXPECT_STREQ(c.text, nvText) << c.kind;
    EXPECT_STREQ(c.text, fileText) << c.kind;
  }
}

TEST(Zv2Version, ReadsTheHeadedTextAndTheIpmiFirmwareVersion) {
  // In the NVRAM the text lies at byte 16 of the image as it reads.
  Zv2TestDevice d;
  memcpy(&d.nvram[0x1000 + 16], "UMP v1.2.3", 10);
  memcpy(&d.nvram[0x2000 + 16], "IPMI v0.0", 9);
  const uint8_t version[4] = {0x00, 0x01, 0x02, 0x01};  // 1.02 and letter 1
  memcpy(&d.nvram[0x2000 + 12], version, 4);
  memcpy(&d.nvram[0x3000 + 16], "IPMIv9", 6);
  memcpy(&d.nvram[0x3000 + 12], "\x00\x00\x07\x03", 4);
  char text[20];
  ASSERT_EQ(0, zv2::fw_ver_string(d.record(), nullptr, 0, 0x1000, "UMP", text, sizeof text));
  EXPECT_STREQ("UMP v1.2.3", text);
  ASSERT_EQ(0, zv2::fw_ver_string(d.record(), nullptr, 0, 0x2000, "IPMI_INIT", text, sizeof text));
  EXPECT_STREQ("IPMI 1.02a", text);
  ASSERT_EQ(0, zv2::fw_ver_string(d.record(), nullptr, 0, 0x3000, "IPMI_SERV", text, sizeof text));
  EXPECT_STREQ("3.07", text);

  // In a file behind a version-2 header (20 bytes) at byte 92 of the image,
  // each word's bytes reversed; at 104 when the image's second word is 1.
  for (uint32_t second : {0u, 1u}) {
    std::vector<uint8_t> file(20 + 128, 0);
    const uint32_t header[2] = {0x669955AA, 2};
    memcpy(file.data(), header, 8);
    memcpy(&file[20 + 4], &second, 4);
    // "NCSI v5.2.1" with each word's bytes reversed.
    const char words[12] = {'I', 'S', 'C', 'N', '.', '5', 'v', ' ', '\0', '1', '.', '2'};
    memcpy(&file[20 + (second ? 104 : 92)], words, 12);
    ASSERT_EQ(0, zv2::fw_ver_string(d.record(), file.data(), file.size(), 0, "NCSI_CMN", text, sizeof text));
    EXPECT_STREQ("NCSI v5.2.1", text);
    // A file too short for its text gives no text.
    EXPECT_EQ(1, zv2::fw_ver_string(d.record(), file.data(), 20 + 100, 0, "NCSI_CMN", text, sizeof text));
    EXPECT_STREQ("", text);
  }
}

TEST(Zv2Version, FilesTheBootAgentsRomImagesBySlot) {
  Zv2TestDevice d;
  const std::vector<uint8_t> rom = RomChain();
  ProgramFileBytes(&d, 0x1000, rom);
  d.Entry(0, 0, 0x11000000 | 1024, 0x1000);
  char text[80];
  ASSERT_EQ(0, zv2::fw_ver_string(d.record(), nullptr, 0, 0x1000, "RBX", text, sizeof text));
  EXPECT_STREQ("legacy RBX 1.2.52;EFI x64 2.1.5", text);
  ASSERT_EQ(0, zv2::fw_ver_string(d.record(), rom.data(), rom.size(), 0, "RBX", text, sizeof text));
  EXPECT_STREQ("legacy RBX 1.2.52;EFI x64 2.1.5", text);
  ASSERT_EQ(0, zv2::image_ver_str_internal(d.record(), "RBX", text, sizeof text));
  EXPECT_STREQ("legacy RBX 1.2.52;EFI x64 2.1.5", text);
  {
    // The same through the engine call's record.
    IZv2NvmMgr call(&d.record());
    char viaCall[80] = "stale";
    ASSERT_EQ(0, zv2::image_ver_str(d.record().m_tcl_interp, "RBX", viaCall, sizeof viaCall));
    EXPECT_STREQ("legacy RBX 1.2.52;EFI x64 2.1.5", viaCall);
  }
  // The walk stays inside a file shorter than the entry.
  ASSERT_EQ(0, zv2::fw_ver_string(d.record(), rom.data(), 512, 0, "RBX", text, sizeof text));
  EXPECT_STREQ("legacy RBX 1.2.52", text);
  // Without a boot agent entry there is no text.
  d.Entry(0, 0, 0, 0);
  EXPECT_EQ(1, zv2::fw_ver_string(d.record(), nullptr, 0, 0x1000, "RBX", text, sizeof text));
  EXPECT_STREQ("", text);
}

// A NVRAM whose fixed blocks, first bootcode and one directory image all
// carry intact check words.
void LayIntactNvram(Zv2TestDevice* d) {
  d->SetWord(0, 0x669955AA);
  d->SetWord(4, 0x08000000);
  d->SetWord(8, 0x10);
  d->SetWord(12, 0x600);
  d->PutCheck(0, 0x10);
  d->Entry(0, 0, 0x11000000 | 0x100, 0x800);
  memcpy(&d->nvram[0xE8], "SPARE0123", 9);
  d->PutCheck(0x14, 0xFC);
  d->Fill(0x100, 0xFC, 0x5A);
  d->PutCheck(0x100, 0x1FC);
  d->Fill(0x200, 0xFC, 0xA5);
  d->PutCheck(0x200, 0x2FC);
  d->Fill(0x600, 0x3C, 0x11);
  d->PutCheck(0x600, 0x63C);
  d->Fill(0x800, 0xFC, 0x22);
  d->PutCheck(0x800, 0x8FC);
}

TEST(Zv2Version, CrcCheckFindsEveryDamagedRegion) {
  struct Case {
    const char* what;
    uint32_t damage;  // a byte offset to change, 0 for none
    int result;
  } cases[] = {
      {"intact", 0, 0},         {"bootstrap", 0x4, 1}, {"directory", 0xE8, 1},  {"HW_INFO", 0x150, 1},
      {"FEAT_INFO", 0x2FB, 1}, {"bootcode", 0x610, 1}, {"boot agent", 0x8FE, 1},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    LayIntactNvram(&d);
    if (c.damage != 0) d.nvram[c.damage] ^= 0x40;
    const std::vector<uint8_t> before = d.nvram;
    d.log.clear();
    zv2::bPrintOnConsole = true;
    EXPECT_EQ(c.result, zv2::toe_nvm_crc_check(d.record())) << c.what;
    zv2::bPrintOnConsole = false;
    EXPECT_EQ(c.result ? std::vector<uint32_t>{21} : std::vector<uint32_t>{}, Zv2TestDevice::codes()) << c.what;
    EXPECT_TRUE(d.Writes().empty());
    EXPECT_EQ(before, d.nvram);
  }
}

TEST(Zv2Version, CrcCheckFindsTheBootcodeOnBufferedFlash) {
  // The bootcode lies at linear 0x600; on buffered flash its record holds
  // the page-structured start (page 5 of 264 bytes, offset 216: 0xAD8), and
  // a record that holds the linear start is found there after the
  // translated address fails.
  struct Case {
    uint32_t recorded;
    int result;
  } cases[] = {{0xAD8, 0}, {0x600, 0}, {0x700, 1}};
  for (const Case& c : cases) {
    Zv2TestDevice d;
    LayIntactNvram(&d);
    d.Toe("NVM_TYPE", "BUFFERED");
    d.SetWord(12, c.recorded);
    d.PutCheck(0, 0x10);
    EXPECT_EQ(c.result, zv2::toe_nvm_crc_check(d.record())) << std::hex << c.recorded;
  }
}

}  // namespace

namespace {

std::vector<uint8_t> FileWithWords(uint32_t size, std::initializer_list<std::pair<uint32_t, uint32_t>> words) {
  std::vector<uint8_t> f(size, 0);
  for (const auto& w : words) memcpy(&f[w.first], &w.second, 4);
  return f;
}

struct CheckCase {
  const char* what;
  int row;
  std::vector<uint8_t> file;
  int result;
  std::vector<uint32_t> codes;
};

TEST(Zv2Version, UpgradeVersionTestByKind) {
  // NVRAM: a second bootcode (type 0) at 0x1000 of version 1.2.3 (word at
  // 0x1C shifted right by 8), a UMP at 0x2000 of 2.0.1, an RQK at 0x3000
  // whose version text "v1.2.3" sits at 0x40 of the image.
  const CheckCase cases[] = {
      {"same bootcode version", 1, FileWithWords(0x80, {{4, 1}, {0x74, 0x01020300}}), 1, {35}},
      {"newer bootcode", 1, FileWithWords(0x80, {{4, 1}, {0x74, 0x01020400}}), 0, {}},
      {"older bootcode at 0x68 when word 1 is 0", 1, FileWithWords(0x80, {{0x68, 0x01020200}}), 1, {35}},
      {"a file too short for its version", 1, FileWithWords(0x70, {{4, 1}}), 1, {35}},
      {"UMP that is not sectioned", 11, FileWithWords(0x80, {}), 1, {68}},
      {"newer UMP", 11, FileWithWords(0x80, {{0, 0x45901011}, {16, 0x40}, {0x5C, 0x02000200}}), 0, {}},
      {"same UMP", 11, FileWithWords(0x80, {{0, 0x45901011}, {16, 0x40}, {0x5C, 0x02000100}}), 1, {35}},
      {"no NCSI image in NVRAM: nothing to compare", 12, FileWithWords(0x80, {}), 0, {}},
  };
  for (const CheckCase& c : cases) {
    Zv2TestDevice d;
    d.Entry(0, 0, 0x07000100, 0x1000);
    d.SetWord(0x1000 + 0x1C, 0x01020300);
    d.Entry(1, 0, 0x37000100, 0x2000);
    d.SetWord(0x2000 + 0x1C, 0x02000100);
    EXPECT_EQ(c.result, zv2::toe_nvm_check_version(d.record(), c.row, c.file.data(), c.file.size())) << c.what;
    EXPECT_EQ(c.codes, Zv2TestDevice::codes()) << c.what;
  }
}

TEST(Zv2Version, UpgradeVersionTestOfVersionTexts) {
  struct Case {
    const char* file;
    const char* nvram;
    int result;
  } cases[] = {{"v1.2.4", "v1.2.3", 0}, {"v1.2.3", "v1.2.3", 1}, {"x1.2.4", "v1.2.3", 1}, {"v1.2.4", "1.2.3", 1}};
  for (const Case& c : cases) {
    Zv2TestDevice d;
    // The text through the image's second word: field at 0x40, from byte 0.
    std::vector<uint8_t> nv(0x60, 0), file(0x60, 0);
    nv[4] = file[4] = 0x40;
    memcpy(&nv[0x40], c.nvram, strlen(c.nvram));
    memcpy(&file[0x40], c.file, strlen(c.file));
    ProgramFileBytes(&d, 0x3000, nv);
    d.Entry(0, 0, 0x41000061, 0x3000);  // RQK (type 0x40000001), 0x60 bytes
    EXPECT_EQ(c.result, zv2::toe_nvm_check_version(d.record(), 20, file.data(), file.size())) << c.file;
    EXPECT_EQ(c.result ? std::vector<uint32_t>{35} : std::vector<uint32_t>{}, Zv2TestDevice::codes()) << c.file;
  }
}

TEST(Zv2Version, UpgradeVersionTestOfTheBootAgent) {
  // NVRAM: the legacy image and the EFI x64 driver of RomChain().
  const std::vector<uint8_t> nvRom = RomChain();
  std::vector<uint8_t> legacyOnly = RomChain();
  legacyOnly[0x40 + 0x15] = 0x80;  // the chain ends after the first image
  std::vector<uint8_t> newerEfi = RomChain();
  newerEfi[512 + 0x40 + 0x12] = 0x06;  // 0x2106
  struct Case {
    const char* what;
    const std::vector<uint8_t>* file;
    int result;
  } cases[] = {
      {"same versions", &nvRom, 1},
      {"the EFI driver removed", &legacyOnly, 1},
      {"a newer EFI driver", &newerEfi, 0},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    ProgramFileBytes(&d, 0x1000, nvRom);
    d.Entry(0, 0, 0x11000000 | 1024, 0x1000);
    EXPECT_EQ(c.result, zv2::toe_nvm_check_version(d.record(), 2, c.file->data(), c.file->size())) << c.what;
    EXPECT_EQ(c.result ? std::vector<uint32_t>{35} : std::vector<uint32_t>{}, Zv2TestDevice::codes()) << c.what;
  }
  // A file that adds a kind while the others stay equal is taken.
  Zv2TestDevice d;
  ProgramFileBytes(&d, 0x1000, legacyOnly);
  d.Entry(0, 0, 0x11000000 | 1024, 0x1000);
  EXPECT_EQ(0, zv2::toe_nvm_check_version(d.record(), 2, nvRom.data(), nvRom.size()));
}

}  // namespace
