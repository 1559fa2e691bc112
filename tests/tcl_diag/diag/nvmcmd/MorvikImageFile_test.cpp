// The Morvik image file checks and the flash page format: option and tag
// pairs, chip masks, boot agent device words, NCSI files, adapter ids,
// version texts of firmware files, and the page append/strip round trip,
// each with values worked out from the file layouts by hand.
#include "FlashPages.h"
#include "MorvikImageFile.h"

#include "FwUpgInterp.h"
#include "FwUpgZv2.h"
#include "NvmCmdOps.h"
#include "NvmRoom.h"
#include "NvmTestDevice.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vtdm_test::NvmTestDevice;

std::string TclResultOf(NvmTestDevice& d) { return Tcl_GetStringResult(d.record().m_tcl_interp); }

TEST(MorvikImageFile, ImageTypesByOption) {
  const struct {
    const char* option;
    uint32_t tag;
    int result;
  } cases[] = {
      {"-bc2", 0x32636200, 0},   // a prefix row: any option beginning with -bc
      {"-bc1", 0x766E636F, 0},   // OCNVM
      {"-bc", 0x696D7069, 1},
      {"-ipmi", 0x696D7069, 0},
      {"-ipmi", 0x6D63636E, 1},  // an NCSI file is not an IPMI one
      {"-ncsi", 0x786C636E, 0},
      {"-ib_ipv6", 0x36636269, 0},
      {"-ib_ipv4n6", 0x6E346269, 0},
      {"-ib", 0x62656600, 1},
      {"-rbx", 0x78627200, 0},
      {"-rbx2", 0x78627200, 1},  // not a prefix row
      {"-feb", 0x70626566, 0},
      {"-nicp", 0x7063696E, 0},
      {"-mfw2", 0x73776956, 0},  // SWIM8
      {"-mfw", 0x7377696B, 0},   // SWIM12
      {"-mfw", 0x73776957, 1},   // between SWIM8 and SWIM9: no image kind
      {"-rqk", 0x6B717200, 0},
      {"-bootsh", 0x6363CACA, 0},
      {"-vpd", 0x6363CACA, 1},   // no row at all
  };
  for (const auto& c : cases) {
    NvmTestDevice d;
    EXPECT_EQ(c.result, validate_image_type(d.record().m_tcl_interp, c.option, c.tag)) << c.option << " " << c.tag;
    EXPECT_EQ(c.result ? "Improper file format, Not intended for " + std::string(c.option) + " option." : "", TclResultOf(d))
        << c.option;
  }
}

std::string gMorvikLog;
void MorvikLogSink(const char* text) { gMorvikLog += text; }

TEST(MorvikImageFile, ChipMasks) {
  const struct {
    uint32_t device;
    uint32_t info;
    int result;
  } cases[] = {
      {0x164E, 0x080000, 0}, {0x164E, 0x100000, 1}, {0x1650, 0x100000, 0}, {0x1651, 0x600000, 0},
      {0x1651, 0x400000, 1},  // a Zr3-only image on a Zr2 chip
      {0x168E, 0x400000, 0}, {0x168E, 0x000000, 0}, {0x168E, 0xFF00FFFF & ~0xFF0000u, 0},
      {0x168E, 0x380000, 1},
  };
  SetPrintfWrapperSink(MorvikLogSink);
  for (const auto& c : cases) {
    NvmTestDevice d(0x20000, c.device);
    d.Toe("CHIP_NUM", "7");
    gMorvikLog.clear();
    EXPECT_EQ(c.result, validate_chip(d.record().m_tcl_interp, c.info)) << std::hex << c.device << " " << c.info;
    EXPECT_EQ(c.result ? "Warning: File includes image not for device 7 (will be skipped).\n" : "", gMorvikLog);
  }
  NvmTestDevice other(0x20000, 0x1234);
  other.Toe("DID", "0x1234");
  EXPECT_EQ(1, validate_chip(other.record().m_tcl_interp, 0));
  EXPECT_EQ("Unknown chip (0x1234).\n", TclResultOf(other));
  SetPrintfWrapperSink(nullptr);
}

// A boot agent ROM of 64 bytes: signature 55 AA, the vendor offset at byte 8
// pointing at byte 0x20, where the device word lies most significant byte
// first.
std::vector<uint8_t> RbxRom(uint16_t deviceWord) {
  std::vector<uint8_t> rom(64, 0);
  rom[0] = 0x55, rom[1] = 0xAA, rom[8] = 0x20, rom[9] = 0;
  rom[0x20] = static_cast<uint8_t>(deviceWord >> 8), rom[0x21] = static_cast<uint8_t>(deviceWord);
  return rom;
}

TEST(MorvikImageFile, BootAgentDeviceWords) {
  const struct {
    uint32_t device;
    uint16_t word;
    int result;
  } cases[] = {
      {0x168E, 0x3000, 0},  // no device mask carried
      {0x168E, 0x2001, 0}, {0x168E, 0x1001, 1}, {0x168E, 0x0001, 0},
      {0x1651, 0x1001, 0}, {0x1651, 0x2001, 1},
      {0x164E, 0x0001, 0}, {0x164E, 0x1001, 1},
      {0x1234, 0xFF01, 0},  // another chip passes
  };
  for (const auto& c : cases) {
    NvmTestDevice d(0x20000, c.device);
    const std::vector<uint8_t> rom = RbxRom(c.word);
    EXPECT_EQ(c.result, verify_rbx_image(d.record().m_tcl_interp, rom.data(), 64)) << std::hex << c.device << " "
                                                                                  << c.word;
    EXPECT_EQ(c.result ? "This RBX image is not for this device type.\n" : "", TclResultOf(d));
  }
  NvmTestDevice d(0x20000, 0x168E);
  std::vector<uint8_t> rom = RbxRom(0x2001);
  rom[0] = 0;
  EXPECT_EQ(1, verify_rbx_image(d.record().m_tcl_interp, rom.data(), 64));
  EXPECT_EQ("", TclResultOf(d));
  // A device word beyond the image is absent: refused.
  rom = RbxRom(0x2001);
  EXPECT_EQ(1, verify_rbx_image(d.record().m_tcl_interp, rom.data(), 0x21));
  EXPECT_EQ(1, verify_rbx_image(d.record().m_tcl_interp, rom.data(), 2));
}

void NcsiEntry(std::vector<uint8_t>& f, uint32_t magic, uint32_t version, uint32_t tag, uint32_t bytes) {
  const uint32_t words[5] = {magic, version, tag, 0, bytes};
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(w >> (8 * i)));
  f.insert(f.end(), bytes, 0xEE);
}

TEST(MorvikImageFile, NcsiFiles) {
  const uint32_t magic = 0x669955AA, common = 0x6D63636E, morvik = 0x656C636E, velkin = 0x786C636E;
  struct Case {
    std::vector<uint8_t> file;
    int result;
    const char* tclResult;
    const char* log;
  };
  std::vector<Case> cases(6);
  NcsiEntry(cases[0].file, magic, 1, common, 8);
  NcsiEntry(cases[0].file, magic, 2, morvik, 12);
  NcsiEntry(cases[0].file, magic, 2, velkin, 0);
  cases[0] = {cases[0].file, 0, "", "NCSI images found:  common,  morvik lib,  velkin lib (will be skipped)  \n"};
  NcsiEntry(cases[1].file, magic, 1, morvik, 4);
  NcsiEntry(cases[1].file, magic, 1, velkin, 4);
  cases[1] = {cases[1].file, 1, "NCSI common is missing.cannot burn image on Morvik NVM.\n",
              "NCSI images found:  morvik lib,  velkin lib (will be skipped)  \n"};
  NcsiEntry(cases[2].file, magic, 1, common, 4);
  NcsiEntry(cases[2].file, 0x12345678, 1, morvik, 4);
  cases[2] = {cases[2].file, 1, "Improper file format, missing magic value.\n", ""};
  NcsiEntry(cases[3].file, magic, 3, common, 4);
  cases[3] = {cases[3].file, 1, "Improper file format, incorrect format version.\n", ""};
  NcsiEntry(cases[4].file, magic, 1, 0x696D7069, 4);
  cases[4] = {cases[4].file, 1, "Improper file format, incorrect file type.\n", ""};
  // A second header cut short is no header.
  NcsiEntry(cases[5].file, magic, 1, common, 4);
  cases[5].file.insert(cases[5].file.end(), {0xAA, 0x55, 0x99, 0x66, 1, 0, 0, 0});
  cases[5] = {cases[5].file, 1, "Improper file format, missing magic value.\n", ""};
  SetPrintfWrapperSink(MorvikLogSink);
  for (size_t i = 0; i < cases.size(); ++i) {
    NvmTestDevice d;
    gMorvikLog.clear();
    EXPECT_EQ(cases[i].result, verify_NCSI_images(d.record().m_tcl_interp, static_cast<u32_t>(cases[i].file.size()),
                                                  cases[i].file.data()))
        << i;
    EXPECT_EQ(cases[i].tclResult, TclResultOf(d)) << i;
    EXPECT_EQ(cases[i].log, gMorvikLog) << i;
  }
  SetPrintfWrapperSink(nullptr);
}

TEST(MorvikImageFile, AdapterIds) {
  NvmTestDevice d;
  d.Toe("VID", "0x1E6B");
  d.Toe("DID", "0x168E");
  d.Toe("SVID", "0x1E6C");
  d.Toe("SSID", "0x0042");
  Tcl_Interp* interp = d.record().m_tcl_interp;
  // Network byte order: the first word's bytes are 1E 6B 16 8E.
  EXPECT_EQ(0, check_vid_did(interp, 0x8E166B1E, 0x6C1E4200));
  EXPECT_EQ(1, check_vid_did(interp, 0x8E166B1E, 0x6C1E4300));
  EXPECT_EQ(1, check_vid_did(interp, 0x8F166B1E, 0x6C1E4200));
  EXPECT_EQ(1, check_vid_did(interp, 0x1E6B168E, 0x1E6C0042));
  NvmTestDevice noIds;
  EXPECT_EQ(1, check_vid_did(noIds.record().m_tcl_interp, 0, 0));
}

struct FwFile {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(160, 0);
  void Le32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
  }
  void Le16(size_t at, uint16_t v) {
    bytes.at(at) = static_cast<uint8_t>(v), bytes.at(at + 1) = static_cast<uint8_t>(v >> 8);
  }
};

TEST(MorvikImageFile, VersionTextsOfFirmwareFiles) {
  vtdm_test::ScopedTempDir dir;
  struct Case {
    uint32_t kind;
    FwFile file;
    int result;
    const char* text;
  };
  std::vector<Case> cases;
  FwFile f;
  f.Le16(8, 40), f.Le32(68, 0xAA070809);
  cases.push_back({1, f, 1, "v7.8.9"});
  f = FwFile();
  f.Le32(12, 0x10000), f.Le32(23, 1), f.Le32(135, 0x01020300);
  cases.push_back({0, f, 1, "v1.2.3"});
  f = FwFile();
  f.Le32(23, 1), f.Le32(139, 0x04050600);  // no bit of 18-16: the word at 139
  cases.push_back({4, f, 1, "v4.5.6"});
  f = FwFile();
  f.Le32(12, 0x40000), f.Le32(123, 0x0A0B0C00);  // word at 23 is 0: 12 bytes earlier
  cases.push_back({10, f, 1, "v10.11.12"});
  f = FwFile();
  f.Le32(23, 0), f.Le32(123, 0x02000100);
  cases.push_back({3, f, 1, "v2.0.1"});
  f = FwFile();
  f.Le32(4, 2), f.Le16(23, 40);
  const char v5[] = "v3.14.159";
  std::copy(v5, v5 + sizeof v5, f.bytes.begin() + 59);
  cases.push_back({5, f, 1, "v3.14.159"});
  FwFile g = f;
  g.Le32(4, 1);
  cases.push_back({11, g, 0, ""});
  f = FwFile();
  f.bytes[19] = 2, f.bytes[20] = 7, f.Le16(21, 300);
  cases.push_back({8, f, 1, "v2.7.300"});
  f = FwFile();
  f.bytes[36] = 1, f.bytes[37] = 0, f.bytes[38] = 9;
  cases.push_back({14, f, 1, "v1.0.9"});
  cases.push_back({15, FwFile(), 1, ""});
  cases.push_back({6, FwFile(), 0, ""});
  f = FwFile();
  f.Le16(8, 200);  // the version word lies beyond the file
  cases.push_back({1, f, 0, ""});
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string path = dir.path() + "/fw" + std::to_string(i);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(cases[i].file.bytes.data()), cases[i].file.bytes.size());
    char out[kFwVerStrSize] = "";
    _NVM_INTERFACE_ nvm = {};
    EXPECT_EQ(cases[i].result, getFwFileVerStr(nvm, const_cast<char*>(path.c_str()), cases[i].kind, out)) << i;
    EXPECT_STREQ(cases[i].text, out) << i;
  }
  char out[kFwVerStrSize] = "";
  _NVM_INTERFACE_ nvm = {};
  EXPECT_EQ(0, getFwFileVerStr(nvm, const_cast<char*>((dir.path() + "/none").c_str()), 1, out));
}

// Pages on an NVRAM of `nvramSize` bytes.
struct FlashPagesCase {
  uint32_t nvramSize;
  uint32_t plain;
  uint32_t paged;
};

TEST(FlashPages, AppendAndStripRoundTrip) {
  const FlashPagesCase cases[] = {
      {0x100000, 256, 264},           // 1 MiB: 256-byte pages, two markers
      {0x100000, 600, 616},           // two full pages and 88 bytes
      {0x100000, 255, 255},
      {0x200000, 256, 256},           // 2 MiB: 512-byte pages
      {0x200000, 512, 528},           // four markers
      {0x200000, 1100, 1132},
  };
  for (const FlashPagesCase& c : cases) {
    NvmTestDevice d;
    d.Toe("NVM_SIZE", std::to_string(c.nvramSize));
    const uint32_t page = c.nvramSize >= 0x200000 ? 512 : 256;
    std::vector<uint8_t> plain(c.plain);
    for (uint32_t i = 0; i < c.plain; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
    std::vector<uint8_t> buf(c.paged + 64, 0xCC);
    std::copy(plain.begin(), plain.end(), buf.begin());
    uint32_t length = c.plain;
    ASSERT_EQ(0, atmel_8B_append(d.record().m_tcl_interp, buf.data(), static_cast<u32_t>(buf.size()), &length));
    ASSERT_EQ(c.paged, length) << c.nvramSize << " " << c.plain;
    // Every full page is followed by its markers, 10 57 10 57 each.
    for (uint32_t p = 0; p < c.plain / page; ++p) {
      const uint32_t at = p * (page + page / 32);
      EXPECT_TRUE(std::equal(plain.begin() + p * page, plain.begin() + (p + 1) * page, buf.begin() + at));
      for (uint32_t k = 0; k < page / 32; k += 4)
        EXPECT_EQ((std::vector<uint8_t>{0x10, 0x57, 0x10, 0x57}),
                  std::vector<uint8_t>(buf.begin() + at + page + k, buf.begin() + at + page + k + 4));
    }
    uint32_t stripped = 0;
    ASSERT_EQ(0, atmel_8B_strip(d.record().m_tcl_interp, buf.data(), length, &stripped));
    EXPECT_EQ(c.plain, stripped);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), buf.begin())) << c.nvramSize << " " << c.plain;
  }
}

TEST(FlashPages, StripUsesThePageSizeOfTheAppend) {
  // On a 2 MiB NVRAM a page is 512 bytes: data that looks like markers after
  // the first 256 bytes is data, kept.
  NvmTestDevice d;
  d.Toe("NVM_SIZE", std::to_string(0x200000));
  std::vector<uint8_t> buf(528, 0x11);
  for (int k = 0; k < 8; ++k) buf[256 + k] = k % 2 ? 0x57 : 0x10;
  for (uint32_t at = 512; at < 528; at += 4) buf[at] = 0x10, buf[at + 1] = 0x57, buf[at + 2] = 0x10, buf[at + 3] = 0x57;
  std::vector<uint8_t> expect(buf.begin(), buf.begin() + 512);
  uint32_t n = 0;
  ASSERT_EQ(0, atmel_8B_strip(d.record().m_tcl_interp, buf.data(), 528, &n));
  EXPECT_EQ(512u, n);
  EXPECT_TRUE(std::equal(expect.begin(), expect.end(), buf.begin()));
  // A page followed by one marker and then data keeps the data.
  NvmTestDevice small;
  small.Toe("NVM_SIZE", std::to_string(0x100000));
  std::vector<uint8_t> one(256 + 4 + 4, 0x22);
  one[256] = 0x10, one[257] = 0x57, one[258] = 0x10, one[259] = 0x57;
  ASSERT_EQ(0, atmel_8B_strip(small.record().m_tcl_interp, one.data(), static_cast<u32_t>(one.size()), &n));
  EXPECT_EQ(260u, n);
  EXPECT_EQ(std::vector<uint8_t>(4, 0x22), std::vector<uint8_t>(one.begin() + 256, one.begin() + 260));
}

TEST(FlashPages, AnAppendThatWouldNotFitChangesNothing) {
  NvmTestDevice d;
  d.Toe("NVM_SIZE", std::to_string(0x100000));
  std::vector<uint8_t> buf(300, 0x5A);
  const std::vector<uint8_t> before = buf;
  uint32_t length = 296;  // grows to 304
  EXPECT_EQ(1, atmel_8B_append(d.record().m_tcl_interp, buf.data(), 300, &length));
  EXPECT_EQ(296u, length);
  EXPECT_EQ(before, buf);
  EXPECT_EQ("Append8bytes: No more host memory.", TclResultOf(d));
}

}  // namespace

namespace {

TEST(MorvikImageFile, TheFacadeReadsVersionTextsThroughTheCommandSet) {
  RegisterNvmCmdOps();
  vtdm_test::ScopedTempDir dir;
  std::vector<uint8_t> file(40, 0);
  file[36] = 4, file[37] = 2, file[38] = 1;
  const std::string path = dir.path() + "/fw14";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  char out[kFwVerStrSize] = "";
  _NVM_INTERFACE_ nvm = {};
  EXPECT_EQ(1, get_FwUpgZv2()->getFwFileVerStr(nvm, const_cast<char*>(path.c_str()), 14, out));
  EXPECT_STREQ("v4.2.1", out);
}

}  // namespace

namespace {

TEST(MorvikImageFile, TheNewManagementFirmwareVersionIsReadWithoutAWrite) {
  vtdm_test::MorvikLayoutDevice d;
  // An MFW1 image (row 31 of the common table) whose version text "MFW1
  // 7.3.2.9" starts at its fifth word, each word's text most significant
  // byte first.
  std::vector<uint32_t> mfw(64, 0);
  const char name[] = "MFW1 7.3.2.9";
  for (size_t k = 0; k < sizeof name - 1; ++k) mfw[4 + k / 4] |= uint32_t(uint8_t(name[k])) << (24 - 8 * (k % 4));
  const std::vector<uint8_t> before = d.nvram;
  d.log.clear();
  new_mfw_major = new_mfw_minor = new_mfw_build = new_mfw_drop = 99;
  EXPECT_EQ(0, Initialize_Image_Version_Globals(reinterpret_cast<const uint8_t*>(mfw.data()), 256, 31));
  EXPECT_EQ(7u, new_mfw_major);
  EXPECT_EQ(3u, new_mfw_minor);
  EXPECT_EQ(2u, new_mfw_build);
  EXPECT_EQ(9u, new_mfw_drop);
  EXPECT_TRUE(d.Writes().empty());
  EXPECT_TRUE(before == d.nvram);
}

}  // namespace
