// The version texts of a package's images by region kind, from images built
// from the formats' descriptions: option ROM chains with their EFI drivers,
// and images too short for what their kind reads.
#include "MbiVersions.h"
#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace vtdm_test;
using namespace vtdm::mbi;

namespace {

std::string VersionText(uint32_t nicType, uint32_t type, const Bytes& image, const char* before = "") {
  char out[80] = {};
  snprintf(out, sizeof out, "%s", before);
  ILTEntry::read_fw_version_zr4(nicType, type, 0, image.data(), static_cast<uint32_t>(image.size()), out, sizeof out);
  return out;
}

Bytes VersionBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(MbiVersions, TextOfEachRegionKind) {
  Bytes initHw(16, 0);
  PutLe32(initHw, 0, 8);  // the version word lies 8 + 4 bytes in
  initHw[12] = 1, initHw[13] = 2, initHw[14] = 3, initHw[15] = 4;
  struct Case {
    const char* what;
    uint32_t type;
    Bytes image;
    const char* before;  // what the caller's text held
    std::string text;
  } cases[] = {
      // "MFW1 1.2.3" stored as four byte-reversed words.
      {"mfw", kRegionMFW, VersionBytes(std::string("1WFM2.1 \0\0003.", 12) + std::string(4, '\0')), "", "MFW1 1.2.3"},
      {"pldm", kRegionPLDM, {0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1}, "old", "PLDM 1.2.3.4"},
      {"fcoe boot", kRegionFBOOT, {9, 2, 5, 7}, "", "v2.5.7"},
      {"iscsi boot", kRegionIBOOT, {9, 1, 0, 12}, "", "v1.0.12"},
      {"configuration utility", kRegionRQK, VersionBytes(std::string("RQK 1.2.345678\0xyz", 18)), "", "RQK 1.2"},
      {"l2", kRegionL2T, {7, 8, 9}, "", "L2T 7.8.9"},
      {"hardware initialisation", kRegionINIT_HW, initHw, "", "1.2.3.4"},
      {"phy", kRegionPHY, {5, 6, 7, 8}, "", "5.6.7.8"},
      {"another kind", kRegionMETA, {5, 6, 7, 8}, "old", ""},
      // Too short for what the kind reads: nothing is added.
      {"pldm cut", kRegionPLDM, {0, 0, 0, 0, 0, 0, 0, 0, 4, 3}, "old", ""},
      {"hardware initialisation pointing past the end", kRegionINIT_HW, {0xF0, 0, 0, 0, 1, 2, 3, 4}, "", ""},
      {"phy cut", kRegionPHY, {5, 6}, "", ""},
      {"mfw cut", kRegionMFW, VersionBytes("1WFM2.1"), "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, VersionText(5, c.type, c.image, c.before)) << c.what;
}

// The ROM chain's slots: names and versions by image kind, the text joined
// with ";" and no ";" at its end.
TEST(MbiVersions, OptionRomChains) {
  const Bytes pe34 = BuildPe(0x020B, 3, 4);
  RomImage legacy{0, 0, 0x1234, 0, 0, false, {}};
  RomImage efiX64{3, 0, 0x0102, 0, 0x8664, true, pe34};
  RomImage pci30{0, 3, 0x1203, 0, 0, false, {}};
  RomImage pci30Clp{0, 3, 0x1203, 0x80, 0, false, {}};
  RomImage fcode{1, 0, 0x2001, 0, 0, false, {}};
  RomImage efiArm{3, 0, 0x4506, 0, 0xAA64, true, pe34};
  RomImage efiOther{3, 0, 0x4506, 0, 0x1234, true, pe34};
  RomImage badPe{3, 0, 0x0102, 0, 0x8664, true, BuildPe(0x0107, 3, 4)};
  struct Case {
    const char* what;
    uint32_t nicType;
    std::vector<RomImage> chain;
    std::string text;
  } cases[] = {
      {"legacy and EFI x64", 5, {legacy, efiX64}, "legacy RBX 1.2.52;EFI x64 0.1.2"},
      // On the Zr4 family the EFI driver's own image version counts.
      {"the same on Zr4", 6, {legacy, efiX64}, "legacy RBX 1.2.52;EFI x64 3.0.0.4"},
      {"PCI 3.0, with and without CLP", 5, {pci30Clp, pci30, efiArm}, "PCI30_CLP RBX 1.2.3;PCI30 RBX 1.2.3;EFI arm64 4.5.6"},
      {"open firmware", 5, {fcode, efiArm}, "FCODE 2.0.1;EFI arm64 4.5.6"},
      {"unknown EFI machine", 5, {legacy, efiOther}, "legacy RBX 1.2.52"},
      {"bad PE image on Zr4", 6, {legacy, badPe}, ""},
      // A chain whose next image lies past the end stops with nothing.
      {"no last image", 5, {legacy}, ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.text, VersionText(c.nicType, kRegionRBX, BuildRom(c.chain))) << c.what;
    const std::string printed = testing::internal::GetCapturedStdout();
    if (std::string(c.what) == "bad PE image on Zr4") {
      EXPECT_EQ("invalid EFI image\n", printed);
    }
    if (std::string(c.what) == "unknown EFI machine") {
      EXPECT_EQ("invalid EFI type\n", printed);
    }
  }
  // The slots themselves.
  uint32_t vers[kRomSlots];
  const char* names[kRomSlots];
  const Bytes rom = BuildRom({pci30, efiX64});
  ASSERT_EQ(0u, ILTEntry::get_romimg_vers_zr4(5, 0, rom.data(), static_cast<uint32_t>(rom.size()), vers, names));
  EXPECT_EQ(0x1203u, vers[2]);
  EXPECT_STREQ("PCI30 RBX", names[2]);
  EXPECT_EQ(0x0102u, vers[7]);
  EXPECT_STREQ("EFI x64", names[7]);
  EXPECT_STREQ("EFI x86", names[4]);  // reset with its name
  EXPECT_EQ(0u, vers[4]);
  EXPECT_EQ(nullptr, names[0]);
  EXPECT_EQ(2u, get_romimg_vers_zr4(5, 0, rom.data(), 0x30, vers, names));
}

TEST(MbiVersions, EfiImageVersion) {
  const Bytes rom = BuildRom({{3, 0, 0x0102, 0, 0x8664, true, BuildPe(0x010B, 0x12, 0x34)}});
  uint32_t v = 0;
  EXPECT_EQ(0u, ILTEntry::get_new_efi_version_zr4(6, 0, rom.data(), static_cast<uint32_t>(rom.size()), 0, 512, &v));
  EXPECT_EQ(0x120034u, v);
  testing::internal::CaptureStdout();
  // Not an EFI image at that place; a PE header cut off by the image's end.
  EXPECT_EQ(2u, get_new_efi_version_zr4(6, 0, rom.data(), static_cast<uint32_t>(rom.size()), 4, 512, &v));
  EXPECT_EQ(2u, get_new_efi_version_zr4(6, 0, rom.data(), 0x80, 0, 512, &v));
  EXPECT_EQ("invalid EFI image\ninvalid EFI image\n", testing::internal::GetCapturedStdout());
  // A packed EFI image whose stream is no EFI-compressed data.
  Bytes packed = rom;
  packed[0x0C] = 1;
  PutLe32(packed, 0x40, 0x00000010);  // compressed size
  PutLe32(packed, 0x44, 0x00100000);  // decompressed size
  for (size_t i = 0x48; i < 0x58; ++i) packed[i] = 0xFF;
  testing::internal::CaptureStdout();
  EXPECT_EQ(2u, get_new_efi_version_zr4(6, 0, packed.data(), static_cast<uint32_t>(packed.size()), 0, 512, &v));
  EXPECT_EQ("Failed to uncompress EFI!\n", testing::internal::GetCapturedStdout());
  uint32_t words[2] = {};
  EXPECT_EQ(0u, ILTEntry::image_read_zr4(0, rom.data(), 8, 0, words, 8));
  EXPECT_EQ(0x0000AA55u, words[0]);
  EXPECT_EQ(0x0EF1u, words[1]);
  EXPECT_EQ(2u, image_read_zr4(0, rom.data(), 8, 4, words, 8));
  EXPECT_EQ(2u, image_read_zr4(0, nullptr, 8, 0, words, 4));
}

}  // namespace
