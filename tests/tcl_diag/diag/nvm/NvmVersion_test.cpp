// Image versions: the version text of each kind, a boot agent ROM chain's
// slots (with an EFI driver's PE/COFF version), the installed versions, and
// the check of a new version against the installed one.
#include "NvmDir.h"
#include "NvmTestDevice.h"
#include "NvmVersion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::NvmTestDevice;

namespace {

// A file buffer of word values.
struct Words {
  explicit Words(size_t n) : w(n, 0) {}
  NvmImageRef Ref() const { return NvmImageRef{1, reinterpret_cast<uintptr_t>(w.data()), uint32_t(w.size() * 4)}; }
  // A text packed into words most significant byte first, from word i.
  void Text(size_t i, const char* text) {
    for (size_t k = 0; text[k] != '\0'; ++k) w[i + k / 4] |= uint32_t(uint8_t(text[k])) << (24 - 8 * (k % 4));
  }
  std::vector<uint32_t> w;
};

std::string VersionOf(const Words& image, const char* name) {
  char out[kNvmVersionText];
  memset(out, 'x', sizeof out);
  common_nvm_fw_ver_string(image.Ref(), name, out);
  return out;
}

TEST(NvmVersion, TextOfEachKind) {
  NvmTestDevice dev;
  const struct {
    const char* name;
    uint32_t word0, word1, word4;
    const char* text;
  } rows[] = {
      {"I_B_CFG3", 0x02030000, 0, 0, "v2.3"},
      {"FEB_CFG", 0x010A0000, 0, 0, "v1.10"},
      {"NIC_PRTION", 0x00000104, 0, 0, "Rev4"},
      {"MDUMP", 0x01020304, 0, 0, "v1.2.3.4"},
      {"L2T", 0x04030201, 0, 0, "L2T 1.2.1027"},
      {"MODULES_PN", 0xFFFFFFFF, 0, 0, "Rev -1"},
      {"HW_SET", 7, 0, 0, "Rev 7"},
      {"VPD", 5, 0, 0, "VPD 5"},
      {"USR_BLK", 0x41424300, 0, 0, "ABC"},
      {"OCNVM", 0, 0x05FF0201, 0, "OCNVM 258.-1.5"},
      {"RQK", 0, 0, 0x00FE0403, "v3.4.-2"},
      {"VLAN_TABLE", 0x0102, 0, 0, "Rev 2"},
      {"ISCSI_PERS", 0x0109, 0, 0, "Rev 9"},
      {"BDN", 1, 0, 0, "N/A"},
      {"CFG_SHARED", 1, 0, 0, "N/A"},
      {"Zr3_PCIE_V2", 1, 0, 0, "N/A"},
  };
  for (const auto& r : rows) {
    Words img(16);
    img.w[0] = r.word0;
    img.w[1] = r.word1;
    img.w[4] = r.word4;
    EXPECT_EQ(r.text, VersionOf(img, r.name)) << r.name;
  }
  // The 16 bytes at offset 16, most significant byte first, for NCSI_CMN
  // and every kind without a rule of its own.
  for (const char* name : {"NCSI_CMN", "MFW1", "SWIM4", "BC2"}) {
    Words img(16);
    img.Text(4, "MFW1 8.10.5.2");
    EXPECT_EQ("MFW1 8.10.5.2", VersionOf(img, name)) << name;
  }
  Words full(16);
  full.Text(4, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ("ABCDEFGHIJKLMNOP", VersionOf(full, "MFW2"));
  // A boot image's text at the position its word at offset 4 gives, in the
  // file's byte order.
  Words iscsi(32);
  iscsi.w[1] = 0x00000021;
  memcpy(reinterpret_cast<char*>(iscsi.w.data()) + 0x21, "v7.1.2", 7);
  EXPECT_EQ("v7.1.2", VersionOf(iscsi, "ISCSI_B"));
  // A read outside the file gives an empty text.
  Words tiny(2);
  EXPECT_EQ("", VersionOf(tiny, "RQK"));
  EXPECT_EQ("", VersionOf(tiny, "NCSI_CMN"));
  iscsi.w[1] = 0x00000070;  // the text would lie past the file's end
  EXPECT_EQ("", VersionOf(iscsi, "FCOE_B"));
}

TEST(NvmVersion, Validation) {
  NvmTestDevice dev;
  const struct {
    const char* name;
    const char* installed;
    const char* offered;
    int result;
  } rows[] = {
      {"SWIM5", "SWIM5 1.2.3", "SWIM5 1.2.3.1", 0},
      {"SWIM5", "SWIM5 1.2.3.1", "SWIM5 1.2.3", -1},
      {"BC1", "MFW1 8.10.5.2", "BC1 8.10.6", 0},
      {"BC1", "MFW1 8.10.5.2", "BC1 8.10.5", -1},
      {"BC1", "bc1 1.2.3", "BC1 1.2.2", -1},
      {"BC1", "BC1 D1.2.3", "bc1 D1.2.4", 0},
      {"BC1", "s2p 1.2.3.", "BC1 1.2.4", 0},
      {"BC1", "BC1 1.2.3", "s2p 1.2.4.", -1},  // the new text has only the BC1 forms
      {"BC2", "bc2 D2.0.0", "BC2 2.0.1", 0},
      {"NIC_PRTION", "Rev3", "Rev4", 0},
      {"NIC_PRTION", "Rev4", "Rev4", -1},
      {"NIV", "Rev5", "Rev4", -1},
      {"IPMI", "IPMI D1.2.3", "IPMI 1.2.4", 0},
      {"NCSI_CMN", "NCSIa 1.2.3", "NCSIb 1.2.2", -1},
      {"NCSI_ELIB", "NCSIa 1.2.3", "NCSIb 1.3.0", 0},
      {"L2T", "L2T 1.0.0", "L2T 1.0.1", 0},
      {"L2C", "L2C 1.0.0", "L2T 1.0.1", -1},
      {"ISCSI_B", "v7.1.2", "7.1.3", 0},
      {"I_B_CFG", "v2.3", "v2.4", 0},
      {"FEB_CFG", "v2.3", "2.4", -1},
      {"RQK", "Rev3", "v0.0.4", 0},
      {"MFW1", "MFW1 1.2.3", "garbage", -1},
      {"MFW2_A", "MFW2 1.2.3", "MFW2 1.2.3.4", 0},
      {"OCNVM", "OCNVM 1.2.3.4", "OCNVM 1.2.4", 0},
      {"CFG_SHARED", "N/A", "N/A", -1},
      {"CFG_SHARED", "N/A", "1.0", -1},
      {"VPD", "VPD 1", "VPD 2", -1},      // not parsed: the same
      {"SWIM3B", "x", "y", -1},
      {"RBX", "a", "b", -1},
      {"Zr3_WC", "x", "y", 0},            // never checked
      {"Zr3_PCIE_V2", "", "", 0},
      {"MFW1", "", "MFW1 1.0.0", -1},     // an unreadable installed image
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.result, common_nvm_image_version_validation(r.name, r.installed, r.offered))
        << r.name << " " << r.installed << " -> " << r.offered;
  // Chip revision A0 of these devices takes no bootcode from 4.2.0 (and
  // 6.4.0) on.
  const struct {
    const char* did;
    const char* rev;
    const char* offered;
    int result;
  } chips[] = {
      {"5710", "A0", "BC1 4.2.0", -1},  // 0x164E
      {"5710", "A0", "BC1 4.1.9", 0},   {"5710", "B0", "BC1 4.2.0", 0},
      {"5713", "A0", "BC1 6.4.0", -1},  // 0x1651
      {"5713", "A0", "BC1 6.3.9", 0},   {"5713", "B1", "BC1 6.4.0", 0},
  };
  for (const auto& c : chips) {
    dev.Toe("DID", c.did);
    dev.Toe("CHIP_REV", c.rev);
    EXPECT_EQ(c.result, common_nvm_image_version_validation("BC1", "BC1 1.0.0", c.offered)) << c.did << c.rev;
  }
}

// A ROM chain: a PCI 3.0 boot agent (revision 0x1234), an FCode image
// (0x3412) and, when `efi` is given, an uncompressed EFI x64 driver whose
// PE/COFF MinorImageVersion is `efi`.
std::vector<uint8_t> RomChain(uint16_t efi, uint16_t agentRev = 0x1234) {
  std::vector<uint8_t> b(efi != 0 ? 1536 : 1024, 0);
  auto put16 = [&b](size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
  };
  auto rom = [&](size_t at, uint8_t code, uint16_t rev, bool last, uint8_t structRev) {
    b[at] = 0x55;
    b[at + 1] = 0xAA;
    b[at + 2] = 1;
    b[at + 24] = 0x1C;
    const size_t p = at + 0x1C;
    memcpy(&b[p], "PCIR", 4);
    put16(p + 4, 0x1E6B);
    put16(p + 6, 0x168E);
    b[p + 12] = structRev;
    put16(p + 16, 1);
    put16(p + 18, rev);
    b[p + 20] = code;
    b[p + 21] = last ? 0x80 : 0;
  };
  rom(0, 0, agentRev, false, 3);
  rom(512, 1, 0x3412, efi == 0, 3);
  if (efi != 0) {
    const size_t e = 1024;
    rom(e, 3, 0x0999, true, 3);
    put16(e + 4, 0x0EF1);     // EFI signature (32-bit word 0x00000EF1)
    put16(e + 0x0A, 0x8664);  // x64
    put16(e + 0x0C, 0);       // not compressed
    put16(e + 0x16, 0x40);    // driver at 0x40
    const size_t d = e + 0x40;
    b[d] = 'M';
    b[d + 1] = 'Z';
    put16(d + 0x3C, 0x80);
    memcpy(&b[d + 0x80], "PE\0\0", 4);
    put16(d + 0x80 + 0x18, 0x20B);
    put16(d + 0x80 + 0x46, efi);
  }
  return b;
}

// The chain as a file buffer (its bytes as they lie).
NvmImageRef FileRef(const std::vector<uint8_t>& rom) {
  return NvmImageRef{1, reinterpret_cast<uintptr_t>(rom.data()), uint32_t(rom.size())};
}

// The chain in NVRAM at `at`: word values whose bytes, least significant
// first, are the ROM's bytes.
void PutInNvram(NvmTestDevice* dev, uint32_t at, const std::vector<uint8_t>& rom) {
  for (uint32_t k = 0; k + 4 <= rom.size(); k += 4) {
    uint32_t w;
    memcpy(&w, &rom[k], 4);
    dev->SetWord(at + k, w);
  }
}

TEST(NvmVersion, RomChainSlots) {
  NvmTestDevice dev;
  const std::vector<uint8_t> rom = RomChain(0x0105);
  uint32_t v[kNvmRomSlots] = {};
  const char* names[kNvmRomSlots] = {};
  ASSERT_EQ(0, common_nvm_get_romimg_vers(FileRef(rom), v, names));
  const uint32_t want[kNvmRomSlots] = {0, 0, 0x1234, 0x1234, 0, 0, 0, 0x0105, 0};
  for (uint32_t s = 0; s < kNvmRomSlots; ++s) EXPECT_EQ(want[s], v[s]) << s;
  EXPECT_STREQ("EFI x64", names[7]);
  char text[kNvmVersionText];
  common_nvm_fw_ver_string(FileRef(rom), "RBX", text);
  EXPECT_STREQ("PCI30 RBX 1.2.52;FCODE 1234;EFI x64 0.1.5", text);
  // The same chain read from the NVRAM.
  PutInNvram(&dev, 0x8000, rom);
  uint32_t n[kNvmRomSlots] = {};
  ASSERT_EQ(0, common_nvm_get_romimg_vers(NvmImageRef{0, 0x8000, 0}, n, names));
  for (uint32_t s = 0; s < kNvmRomSlots; ++s) EXPECT_EQ(want[s], n[s]) << s;
  // Not an EFI image, or a driver that is no PE/COFF image: the walk fails.
  std::vector<uint8_t> bad = rom;
  bad[1024 + 4] = 0;
  EXPECT_NE(0, common_nvm_get_romimg_vers(FileRef(bad), v, names));
  bad = rom;
  bad[1024 + 0x40] = 'X';
  EXPECT_NE(0, common_nvm_get_romimg_vers(FileRef(bad), v, names));
  // A chain cut short is not read past its end.
  const std::vector<uint8_t> cut(rom.begin(), rom.begin() + 1100);
  EXPECT_NE(0, common_nvm_get_romimg_vers(FileRef(cut), v, names));
}

TEST(NvmVersion, InstalledVersionsAndRbxValidation) {
  NvmTestDevice dev(0x20000, 0x1651);
  char rbx[kNvmVersionText] = "old", efi[kNvmVersionText] = "keep";
  EXPECT_EQ(-1, common_nvm_read_rbx_efi_versions(rbx, efi));
  EXPECT_STREQ("", rbx);
  const std::vector<uint8_t> installed = RomChain(0x0105);
  PutInNvram(&dev, 0x8000, installed);
  ASSERT_EQ(0, common_nvm_update_dir_entry(3, 0x8000, uint32_t(installed.size()), 0, 0x10000000, 0x01000000));
  ASSERT_EQ(0, common_nvm_read_rbx_efi_versions(rbx, efi));
  EXPECT_STREQ("1.2.52", rbx);
  EXPECT_STREQ("0.1.5", efi);

  const struct {
    std::vector<uint8_t> offered;
    int result;
  } rows[] = {
      {RomChain(0x0105), -1},          // every slot the same
      {RomChain(0x0106), 0},           // a newer EFI driver
      {RomChain(0x0104), -1},          // an older one
      {RomChain(0), -1},               // the EFI driver would be removed
      {RomChain(0x0105, 0x1235), 0},   // a newer boot agent
  };
  for (const auto& r : rows) EXPECT_EQ(r.result, common_nvm_image_rbx_version_validation(0x8000, FileRef(r.offered)));
  // An installed chain that cannot be read refuses.
  dev.failFrom = 0x8000;
  dev.failTo = 0x8020;
  EXPECT_EQ(-1, common_nvm_image_rbx_version_validation(0x8000, FileRef(rows[1].offered)));
  dev.failTo = 0;

  dev.SetWord(0x9000 + 28, 0x0A0B0C0D);
  EXPECT_EQ(0x0A0B0C0D, common_nvm_fw_ver_code(0x9000));
  dev.failFrom = 0x9000 + 28;
  dev.failTo = 0x9000 + 32;
  EXPECT_EQ(-1, common_nvm_fw_ver_code(0x9000));
  dev.regs[0xA2B4] = 0x3000;
  dev.regs[0x3008] = 0x07080900;
  uint32_t bc = 0;
  EXPECT_EQ(0, common_nvm_get_bc_ver(&bc));
  EXPECT_EQ(0x07080900u, bc);
}

TEST(NvmVersion, ManagementFirmwareVersion) {
  NvmTestDevice dev(0x20000, 0x1651);
  // A directory whose entry 15 names an extended directory at 0x1000 that
  // lists MFW1 at 0x2000.
  ASSERT_EQ(0, common_nvm_update_dir_entry(15, 0x1000, 8 + 12 + 4, 0, 0xE0000000, 0));
  dev.SetWord(0x1000, 1);
  dev.SetWord(0x1008 + 4, 0x20000003 | 0x100);
  dev.SetWord(0x1008 + 8, 0x2000);
  const char text[] = "MFW1 8.10.5.2";
  for (size_t k = 0; k < sizeof text; ++k)
    dev.nvram[0x2010 + k] = uint8_t(text[k]);  // words most significant byte first
  char out[kNvmVersionText];
  ASSERT_EQ(0, common_nvm_read_mfw_version(out));
  EXPECT_STREQ("8.10.5.2", out);
  dev.SetWord(0x1000, 0);
  EXPECT_EQ(-1, common_nvm_read_mfw_version(out));
  EXPECT_STREQ("", out);
}

}  // namespace
