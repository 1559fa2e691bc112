// Programming the second-generation NVRAM: an image as a kind of the image
// table, a whole NVRAM image keeping the adapter's own data by the flags,
// and the IPMI configuration block.
#include "Zv2Crc.h"
#include "Zv2Ipmi.h"
#include "Zv2Layout.h"
#include "Zv2Program.h"
#include "Zv2TestDevice.h"
#include "Zv2Vpd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::Zv2TestDevice;

namespace {

std::vector<uint8_t> Pattern(uint32_t n, uint8_t seed) {
  std::vector<uint8_t> b(n + 4, 0);
  for (uint32_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

TEST(Zv2Program, ProgramsAKindWithItsEntryAndCheckWord) {
  Zv2TestDevice d;
  d.Toe("BOARD", "0x164A");
  const std::vector<uint8_t> rqk = Pattern(0x102, 0x30);  // rounded to 0x104
  ASSERT_EQ(0, zv2::prog_image_by_idx(d.record(), rqk.data(), 0x102, 20));
  // Entry 0: load address 0 (a host image), type RQK with agent HOST, the
  // written length with the check word, at the start of the image area.
  EXPECT_EQ(0u, d.Word(0x14));
  EXPECT_EQ(0x40000001u | 0x01000000u | 0x108u, d.Word(0x18));
  EXPECT_EQ(0x600u, d.Word(0x1C));
  EXPECT_TRUE(d.Intact(0x14, 0xFC));
  // Each host-order word of the image stored most significant byte first,
  // the check word behind.
  uint32_t w;
  memcpy(&w, rqk.data(), 4);
  EXPECT_EQ(w, d.Word(0x600));
  EXPECT_TRUE(d.Intact(0x600, 0x704));
  // The last word holds two image bytes and the rounding pad: host order,
  // most significant (the pad) first.
  EXPECT_EQ(0, d.nvram[0x700]);
  EXPECT_EQ(0, d.nvram[0x701]);
  EXPECT_EQ(rqk[0x100], d.nvram[0x703]);

  // The same kind again takes the same entry; its old room counts as free.
  const std::vector<uint8_t> again = Pattern(0x200, 0x11);
  ASSERT_EQ(0, zv2::prog_image_by_idx(d.record(), again.data(), 0x200, 20));
  EXPECT_EQ(0x40000001u | 0x01000000u | 0x204u, d.Word(0x18));
  EXPECT_EQ(0x600u, d.Word(0x1C));
  EXPECT_EQ(0u, d.Word(0x18 + 12));
  EXPECT_TRUE(d.Intact(0x600, 0x800));
}

TEST(Zv2Program, FirstBootcodeGoesBehindTheBootstrapRecord) {
  Zv2TestDevice d;
  d.Entry(0, 0, 0x11000100, 0x600);
  d.PutCheck(0x14, 0xFC);
  const std::vector<uint8_t> bc = Pattern(0x80, 0x55);
  ASSERT_EQ(0, zv2::prog_image_by_idx(d.record(), bc.data(), 0x80, 0));
  EXPECT_EQ(0x669955AAu, d.Word(0));
  EXPECT_EQ(0x08000000u, d.Word(4));
  EXPECT_EQ(0x84u / 4, d.Word(8));
  EXPECT_EQ(0x700u, d.Word(12));
  EXPECT_TRUE(d.Intact(0, 16));
  EXPECT_TRUE(d.Intact(0x700, 0x780));
  // No directory entry for it.
  EXPECT_EQ(0u, d.Word(0x18 + 12));
}

TEST(Zv2Program, RefusesWithoutAnEntryOrRoom) {
  struct Case {
    uint32_t nvmSize;
    bool fullDirectory;
    uint32_t code;
    const char* text;
  } cases[] = {
      {0x10000, true, 25, "No directory entry left."},
      {0x800, false, 27, "Not enough space in NVM."},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.Toe("NVM_SIZE", std::to_string(c.nvmSize));
    if (c.fullDirectory)
      for (uint32_t i = 0; i < 16; ++i) d.Entry(i, 0, 0x20000004, 0x600 + 4 * i);
    const std::vector<uint8_t> img = Pattern(0x400, 1);
    d.log.clear();
    EXPECT_EQ(1, zv2::prog_image_by_idx(d.record(), img.data(), 0x400, 20));
    EXPECT_EQ(std::vector<uint32_t>{c.code}, Zv2TestDevice::codes());
    EXPECT_EQ(c.text, d.Result());
    EXPECT_TRUE(d.Writes().empty());
  }
}

// A whole NVRAM image (0x400 bytes) and an adapter whose NVRAM differs in
// the data the adapter keeps: MAC addresses, SMBus address, configuration.
struct WholeCase {
  const char* what;
  uint32_t flags;
  bool fileIds;  // the file's ids differ from the adapter's
  int result;
  uint32_t mac0, mac1, smbus, cfgWord, thirdMac;  // expected NVRAM words
  // Whether the NVRAM size and the blocks' check words are the engine's;
  // otherwise the file's own (here none) stand.
  bool hwMade, featMade;
};

TEST(Zv2Program, WholeImageKeepsTheAdaptersDataByFlags) {
  const WholeCase cases[] = {
      {"default: MACs and SMBus address kept", 0x2, false, 0, 0x0010, 0x18000001, 0xF0F00042, 0x22222222, 0, true,
       true},
      {"forced MACs", 0x2 | 0x4, false, 0, 0x0020, 0x18000002, 0xF0F00042, 0x22222222, 0x0A0B0C0D, false, true},
      {"forced SMBus address", 0x2 | 0x40, false, 0, 0x0010, 0x18000001, 0xF0F000A4, 0x22222222, 0, true, false},
      {"configuration kept", 0x2 | 0x10, false, 0, 0x0010, 0x18000001, 0x11110042, 0x11111111, 0, true, true},
      {"other ids refused", 0x2, true, -1, 0, 0, 0, 0, 0, false, false},
      {"other ids taken without the chip check", 0x2 | 0x20, true, 0, 0x0010, 0x18000001, 0xF0F00042, 0x22222222, 0,
       true, true},
  };
  for (const WholeCase& c : cases) {
    Zv2TestDevice d;
    d.Toe("BOARD", "0x164A");
    d.SetWord(0x104, 0x1E6B164A);
    d.SetWord(0x134, 0x0010);
    d.SetWord(0x138, 0x18000001);
    d.SetWord(0x164, 0xFFFFFFFF);  // the third address erased
    d.SetWord(0x168, 0xFFFFFFFF);
    d.SetWord(0x150, 0x11111111);  // a configuration word
    d.SetWord(0x244, 0x11110042);
    // The file, as host-order words.
    std::vector<uint8_t> file(0x400 + 4, 0);
    auto put = [&file](uint32_t off, uint32_t v) { memcpy(&file[off], &v, 4); };
    put(0x104, c.fileIds ? 0x1E6B1639 : 0x1E6B164A);
    put(0x134, 0x0020);
    put(0x138, 0x18000002);
    put(0x164, 0x0A0B0C0D);
    put(0x168, 0x0A0B0C0D);
    put(0x150, 0x22222222);
    put(0x244, 0xF0F000A4);
    put(0x380, 0x5A5A5A5A);
    uint32_t written = 0;
    EXPECT_EQ(c.result, zv2::program_nvm(d.record(), file.data(), 0x400, 0, c.flags, &written)) << c.what;
    if (c.result != 0) {
      EXPECT_EQ(std::vector<uint32_t>{22}, Zv2TestDevice::codes()) << c.what;
      EXPECT_TRUE(d.Writes().empty()) << c.what;
      continue;
    }
    EXPECT_EQ(0x404u, written);
    EXPECT_EQ(c.mac0, d.Word(0x134)) << c.what;
    EXPECT_EQ(c.mac1, d.Word(0x138)) << c.what;
    EXPECT_EQ(c.thirdMac, d.Word(0x164)) << c.what;
    EXPECT_EQ(c.smbus, d.Word(0x244)) << c.what;
    EXPECT_EQ(c.cfgWord, d.Word(0x150)) << c.what;
    EXPECT_EQ(c.hwMade ? 0x10000u : 0u, d.Word(0x128) & 0x00FFF000u) << c.what;
    EXPECT_EQ(0x5A5A5A5Au, d.Word(0x380)) << c.what;
    EXPECT_EQ(c.hwMade, d.Intact(0x100, 0x1FC)) << c.what;
    EXPECT_EQ(c.featMade, d.Intact(0x200, 0x2FC)) << c.what;
    EXPECT_TRUE(d.Intact(0, 0x400)) << c.what;
  }
}

TEST(Zv2Program, MatchesTheIdsItIsAskedTo) {
  struct Case {
    uint32_t length;
    const char* did;
    int result;
    uint32_t code;
  } cases[] = {{0x400, "0x164A", 0, 0}, {0x400, "0x1639", -1, 22}, {0x100, "0x164A", -1, 94}};
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.Toe("BOARD", "0x164A");
    d.Toe("VID", "0x1E6B");
    d.Toe("DID", c.did);
    d.Toe("SSID", "0x1234");
    d.Toe("SVID", "0x1E6B");
    std::vector<uint8_t> file(c.length + 4, 0);
    const uint8_t ids[8] = {0x1E, 0x6B, 0x16, 0x4A, 0x12, 0x34, 0x1E, 0x6B};  // big-endian words
    if (c.length > 0x108) memcpy(&file[0x104], ids, 8);
    EXPECT_EQ(c.result, zv2::program_nvm(d.record(), file.data(), c.length, 0x4000, 0x80 | 0x2, nullptr));
    EXPECT_EQ(c.code ? std::vector<uint32_t>{c.code} : std::vector<uint32_t>{}, Zv2TestDevice::codes());
  }
}

// A VPD area with the given serial number and engineering change (the
// area's bytes as the engine's words hold them).
zv2::media_vpd_t PrgVpdArea(const char* sn, const char* ec) {
  zv2::_vpd_info_t info{};
  zv2::vpd_set_defaults(&info, zv2::kVpdDefaultsAll);
  snprintf(info.serial_num, sizeof info.serial_num, "%s", sn);
  snprintf(info.eng_change, sizeof info.eng_change, "%s", ec);
  zv2::media_vpd_t area;
  zv2::set_vpd_info(&info, &area);
  return area;
}

TEST(Zv2Program, WholeImageKeepsVpdFieldsByFlags) {
  struct Case {
    uint32_t flags;
    bool nvramParses;
    const char* sn;
    const char* ec;
  } cases[] = {
      {0x2, true, "FILE-SN", "FILE-EC"},
      {0x2 | 0x800, true, "NVRAM-SN", "FILE-EC"},
      {0x2 | 0x400, true, "FILE-SN", "NVRAM-EC"},
      {0x2 | 0xC00, true, "NVRAM-SN", "NVRAM-EC"},
      {0x2 | 0xC00, false, "FILE-SN", "FILE-EC"},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.Toe("BOARD", "0x164A");
    zv2::media_vpd_t nv = PrgVpdArea("NVRAM-SN", "NVRAM-EC");
    if (!c.nvramParses) nv.bytes[0] = 0;
    for (uint32_t i = 0; i < 256; i += 4) {
      uint32_t w;
      memcpy(&w, nv.bytes + i, 4);
      d.SetWord(0x300 + i, w);
    }
    std::vector<uint8_t> file(0x400 + 4, 0);
    const zv2::media_vpd_t mine = PrgVpdArea("FILE-SN", "FILE-EC");
    memcpy(&file[0x300], mine.bytes, 256);
    ASSERT_EQ(0, zv2::program_nvm(d.record(), file.data(), 0x400, 0, c.flags | 0x20, nullptr));
    zv2::media_vpd_t written;
    for (uint32_t i = 0; i < 256; i += 4) {
      const uint32_t w = d.Word(0x300 + i);
      memcpy(written.bytes + i, &w, 4);
    }
    zv2::_vpd_info_t got;
    ASSERT_EQ(0, zv2::get_vpd_info(&got, &written, 0)) << c.flags;
    EXPECT_STREQ(c.sn, got.serial_num) << std::hex << c.flags;
    EXPECT_STREQ(c.ec, got.eng_change) << std::hex << c.flags;
  }
}

TEST(Zv2Program, WholeImageKeepsTheBootConfigurationBlocks) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t imageEntryLength;  // 0: the image lists no block
    uint8_t expect;             // the block's bytes afterwards
    const char* message;
  } cases[] = {
      {"kept", 0x2 | 0x20, 0x400, 0xB1, "ISB_CFG preserve 0x100 cfg words on dev 3.\n"},
      {"forced", 0x2 | 0x20 | 0x100, 0x400, 0xF1, ""},
      {"not in the image", 0x2 | 0x20, 0, 0xF1, "ISB_CFG for dev3 is in NVRAM but not in the image file\n"},
      {"other length", 0x2 | 0x20, 0x200, 0xF1, "ISB_CFG for dev3 does not match with NVRAM\n"},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.Toe("BOARD", "0x164A");
    d.Entry(0, 0, 0xC1000400, 0x2000);
    d.Fill(0x2000, 0x400, 0xB1);
    std::vector<uint8_t> file(0x3000 + 4, 0);
    if (c.imageEntryLength != 0) {
      const uint32_t entry[3] = {0, 0xC1000000 | c.imageEntryLength, 0x2000};
      memcpy(&file[0x14], entry, 12);
    }
    memset(&file[0x2000], 0xF1, 0x400);
    ASSERT_EQ(0, zv2::program_nvm(d.record(), file.data(), 0x3000, 0, c.flags, nullptr)) << c.what;
    EXPECT_EQ(c.expect, d.nvram[0x2000]) << c.what;
    EXPECT_EQ(c.expect, d.nvram[0x23FF]) << c.what;
    EXPECT_EQ(c.message, d.Result()) << c.what;
  }
}

TEST(Zv2Ipmi, CreatesChecksAndFixesTheBlock) {
  Zv2TestDevice d;
  d.Toe("BOARD", "0x164A");
  Tcl_Interp* interp = d.record().m_tcl_interp;
  uint32_t computed = 0, stored = 1;
  // Missing: created on first use; its check word is the CRC-32 of the
  // bytes 06 00 00 00 and 544 zeros (each word fed from its most
  // significant byte), 0x76575915, whose bytes are held most significant
  // first.
  ASSERT_EQ(0, zv2::ipmi_check_crc(interp, false, &computed, &stored));
  EXPECT_EQ(0x15595776u, computed);
  EXPECT_EQ(computed, stored);
  uint32_t index = 0, start = 0;
  ASSERT_EQ(0, zv2::nvm_find_dir_entry_internal(d.record(), 0x70000000, &index));
  ASSERT_EQ(0, zv2::nvm_get_dir_info_internal(d.record(), index, &start, nullptr, nullptr, nullptr, nullptr));
  uint8_t block[552];
  ASSERT_EQ(0, zv2::ipmi_read_block(interp, block));
  EXPECT_EQ(6, block[3]);
  EXPECT_EQ(0x76, block[548]);
  EXPECT_EQ(0x15, block[551]);

  // One byte changed: the two words differ; fixing programs the computed one.
  d.nvram[start + 213] ^= 0x80;
  EXPECT_EQ(1, zv2::ipmi_check_crc(interp, false, &computed, &stored));
  EXPECT_NE(computed, stored);
  EXPECT_EQ(0, zv2::ipmi_check_crc(interp, true, &computed, &stored));
  EXPECT_EQ(0, zv2::ipmi_check_crc(interp, false, &computed, &stored));
  EXPECT_EQ(computed, stored);
}

TEST(Zv2Ipmi, TableLocationFollowsTheFirmwareVersion) {
  EXPECT_EQ(0x08000000u, zv2::ipmi_cfg_table_location(nullptr, 0x0101FFFF));
  EXPECT_EQ(0x08000010u, zv2::ipmi_cfg_table_location(nullptr, 0x01020000));
}

}  // namespace

namespace {

TEST(Zv2Program, FileHeaderSuitsChipAndMedium) {
  // image_info: chips in bits 16..23 (1 K373, 2 K372, 4 dual-port), media in
  // bits 8..15 (1 copper, 2 SerDes), 0 for any.
  struct Case {
    const char* board;
    const char* phy;
    uint32_t tag, info;
    int result;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"0x164A", "COPPER", 0x78627200, 0x00010100, 0, 0, ""},
      {"0x164A", "COPPER", 0x78627200, 0x00000000, 0, 0, ""},
      {"0x164A", "COPPER", 0x78627200, 0x00020100, -1, 22, "File image (of type 20000) not for BOARD."},
      {"0x5709", "SERDES", 0x78627200, 0x00040100, -1, 22, "File image (of type 100) not for PHY_TYPE."},
      {"0x5709", "SERDES", 0x78627200, 0x00040300, 0, 0, ""},
      {"0x1660", "COPPER", 0x78627200, 0x00040000, 0, 0, ""},
      {"0x164C", "FIBRE", 0x78627200, 0, -1, 48, "The chip has an unknown medium type (FIBRE)."},
      // IPMI firmware marked for K372 on copper also suits K373 and SerDes.
      {"0x164A", "SERDES", 0x69706900, 0x00020100, 0, 0, ""},
      {"0x164A", "SERDES", 0x78627200, 0x00020100, -1, 22, "File image (of type 20000) not for BOARD."},
      {"0x5709", "SERDES", 0x73706900, 0x00020100, -1, 22, "File image (of type 30000) not for BOARD."},
      // A skipped type is not looked at.
      {"0x5709", "SERDES", 0x6C706269, 0x00010100, 1, 0, ""},
  };
  const uint32_t skip[] = {0x6C706269, 0x65706269};
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.Toe("BOARD", c.board);
    d.Toe("PHY_TYPE", c.phy);
    const uint32_t header[5] = {0x669955AA, 2, c.tag, c.info, 0x100};
    EXPECT_EQ(c.result, zv2::check_file_header(d.record(), header, skip, 2)) << c.board << " " << std::hex << c.info;
    EXPECT_EQ(c.code ? std::vector<uint32_t>{c.code} : std::vector<uint32_t>{}, Zv2TestDevice::codes());
    EXPECT_EQ(c.text, d.Result());
  }
}

}  // namespace

namespace {

// One legacy ROM image of 1,024 bytes (two 512-byte units) with its PCI data
// structure at 0x40, bytes summing to 0.
std::vector<uint8_t> PrgLegacyRom(uint16_t vid, uint16_t did) {
  std::vector<uint8_t> rom(1024, 0);
  rom[0] = 0x55, rom[1] = 0xAA, rom[2] = 2;
  rom[0x18] = 0x40;
  memcpy(&rom[0x40], "PCIR", 4);
  rom[0x44] = vid & 0xFF, rom[0x45] = vid >> 8;
  rom[0x46] = did & 0xFF, rom[0x47] = did >> 8;
  rom[0x50] = 2;
  rom[0x55] = 0x80;
  unsigned sum = 0;
  for (uint8_t b : rom) sum += b;
  rom[7] = static_cast<uint8_t>(-sum);
  return rom;
}

TEST(Zv2Program, BootAgentTakesTheAdaptersIds) {
  struct Case {
    uint16_t vid, did;  // the file's
    int result;
    uint16_t wantDid;
  } cases[] = {
      {0x1E6B, 0x164A, 0, 0x164C},  // rewritten for the adapter
      {0x1E6B, 0x164C, 0, 0x164C},  // already the adapter's
      {0x1E6B, 0x1234, -1, 0x1234}, // not a known boot agent
      {0x8086, 0x164A, -1, 0x164A},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> rom = PrgLegacyRom(c.vid, c.did);
    EXPECT_EQ(c.result, zv2::update_rbx_hdr(rom.data(), rom.size(), 0x1E6B, 0x164C));
    EXPECT_EQ(c.wantDid, rom[0x46] | rom[0x47] << 8);
    unsigned sum = 0;
    for (uint8_t b : rom) sum += b;
    EXPECT_EQ(0u, sum & 0xFF);
  }
  std::vector<uint8_t> bad = PrgLegacyRom(0x1E6B, 0x164A);
  bad[0] = 0;
  EXPECT_EQ(-1, zv2::update_rbx_hdr(bad.data(), bad.size(), 0x1E6B, 0x164C));
}

TEST(Zv2Program, EmbeddedUtilityDirectory) {
  struct Case {
    uint16_t flags, count;
    int result;
  } cases[] = {{0x0100, 1, 1}, {0x0100, 2, 1}, {0x0100, 0, 0}, {0x0004, 1, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> rom = PrgLegacyRom(0x1E6B, 0x164A);
    rom[8] = 0x80;  // agent header at 0x80
    rom[0x80] = c.flags & 0xFF, rom[0x81] = c.flags >> 8;
    rom[0xA2] = 0x40;  // directory at 0x80 + 0x40
    rom[0xC0] = static_cast<uint8_t>(c.count);
    EXPECT_EQ(c.result, zv2::rqk_is_embedded(rom.data(), rom.size()));
  }
  std::vector<uint8_t> rom = PrgLegacyRom(0x1E6B, 0x164A);
  rom[8] = 0xF0, rom[9] = 0x03;  // a header offset beyond the image
  EXPECT_EQ(0, zv2::rqk_is_embedded(rom.data(), rom.size()));
}

}  // namespace

namespace {

TEST(Zv2Program, ImagesFitBesideTheInstalledOnes) {
  // Installed: a bootcode of 0x100 bytes, a boot agent of 0x400 and a UMP of
  // 0x200. A headed boot agent of 0x800 bytes needs 0x804: 0x600 + 0x100 +
  // 0x804 + 0x200 = 0x1104 in all.
  std::vector<uint8_t> headed(16 + 0x800, 0);
  const uint32_t hdr[4] = {0x669955AA, 1, 0x78627200, 0x800};
  memcpy(headed.data(), hdr, 16);
  const std::vector<uint8_t> raw(0x100, 0x11);
  const uint32_t skipRbx[] = {0x78627200};
  struct Case {
    const char* what;
    const std::vector<uint8_t>* file;
    const char* option;
    const uint32_t* skip;
    uint32_t nvmSize;
    int result, fits;
  } cases[] = {
      {"exactly fits", &headed, "-rbx", nullptr, 0x1104, 0, 1},
      {"one word short", &headed, "-rbx", nullptr, 0x1100, 0, 0},
      // Skipped: the installed 0x400 counts: 0xD00.
      {"a skipped kind keeps its installed room", &headed, "-rbx", skipRbx, 0xD00, 0, 1},
      // Raw RQK of 0x100: 0x600 + 0x100 + 0x400 + 0x200 + 0x104 = 0xE04.
      {"raw image by its option", &raw, "-rqk", nullptr, 0xE04, 0, 1},
      {"raw image, one word short", &raw, "-rqk", nullptr, 0xE00, 0, 0},
      {"raw image of an unknown option", &raw, "-xyz", nullptr, 0x10000, 1, 0},
      // IPMI configuration: 556 more.
      {"IPMI configuration", &headed, "-ipmi", nullptr, 0x1104 + 556, 0, 1},
      {"IPMI configuration, one word short", &headed, "-ipmi", nullptr, 0x1100 + 556, 0, 0},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.Toe("NVM_SIZE", std::to_string(c.nvmSize));
    d.SetWord(8, 0x40);
    d.Entry(0, 0, 0x11000400, 0x1000);
    d.Entry(1, 0, 0x37000200, 0x1400);
    int fits = -1;
    EXPECT_EQ(c.result, zv2::image_fit(d.record(), c.file->data(), c.file->size(), c.option, c.skip, c.skip ? 1 : 0,
                                       &fits))
        << c.what;
    EXPECT_EQ(c.fits, fits) << c.what;
  }
}

}  // namespace
