// The second-generation NVRAM's directory, address translation and room
// search, against hand-laid NVRAM contents.
#include "Zv2Crc.h"
#include "Zv2Layout.h"
#include "Zv2TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>

using vtdm_test::Zv2TestDevice;

namespace {

struct XlateCase {
  const char* nvmType;
  bool toPaged;  // linear to page-structured, else back
  u8_t force;
  uint32_t in, out;
};

TEST(Zv2Layout, TranslatesAddressesOfBufferedFlash) {
  const XlateCase cases[] = {
      {"BUFFERED", true, 0, 264, 512},     {"BUFFERED", true, 0, 600, 1096}, {"BUFFERED", false, 0, 1096, 600},
      {"BUFFERED", false, 0, 1100, 604},   {"NONBUFFERED", true, 0, 600, 600}, {"NONBUFFERED", false, 0, 1096, 1096},
      {"NONBUFFERED", true, 1, 600, 1096}, {"NONBUFFERED", false, 1, 1100, 604},
  };
  for (const XlateCase& c : cases) {
    Zv2TestDevice d;
    d.Toe("NVM_TYPE", c.nvmType);
    const uint32_t got = c.toPaged ? zv2::xlate_flash_phy_addr(d.record(), 3, c.in, c.force)
                                   : zv2::xlate_flash_virt_addr(d.record(), 3, c.in, c.force);
    EXPECT_EQ(c.out, got) << c.nvmType << " " << c.in << " force " << int(c.force);
  }
}

TEST(Zv2Layout, DirectoryLookupsTakeOnlyEntriesWithALength) {
  Zv2TestDevice d;
  d.Entry(0, 0, 0x30000000, 0x600);               // UMP type, no length: free
  d.Entry(1, 0, 0x17000100, 0x700);               // RBX, 0x100 bytes
  d.Entry(2, 0, 0x30000200, 0x800);               // UMP, 0x200 bytes
  uint32_t index = 99;
  EXPECT_EQ(0, zv2::nvm_find_dir_entry_internal(d.record(), 0x30000000, &index));
  EXPECT_EQ(2u, index);
  EXPECT_EQ(0, zv2::find_empty_entry(d.record(), &index));
  EXPECT_EQ(0u, index);
  EXPECT_EQ(-1, zv2::nvm_find_dir_entry_internal(d.record(), 0x40000000, &index));
  EXPECT_EQ(0xFFFFFFFFu, index);

  d.log.clear();
  EXPECT_EQ(-1, zv2::nvm_find_dir_entry_internal(d.record(), 0xF0000000, &index));
  EXPECT_EQ(0u, index);
  EXPECT_TRUE(d.log.empty());

  // Every entry in use: no free one, the index left alone.
  for (uint32_t i = 0; i < 16; ++i) d.Entry(i, 0, 0x20000004, 0x600 + 4 * i);
  d.Entry(5, 0, 0x10000004, 0x700);
  index = 77;
  EXPECT_EQ(-1, zv2::find_empty_entry(d.record(), &index));
  EXPECT_EQ(77u, index);
  // A failed read before the match ends the lookup.
  EXPECT_EQ(0, zv2::nvm_find_dir_entry_internal(d.record(), 0x10000000, &index));
  d.failFrom = 0x18 + 12 * 3;
  d.failTo = d.failFrom + 4;
  EXPECT_EQ(-1, zv2::nvm_find_dir_entry_internal(d.record(), 0x10000000, &index));
  EXPECT_TRUE(Zv2TestDevice::codes().empty());
}

TEST(Zv2Layout, DescribesAnEntryAndReportsItsFailures) {
  Zv2TestDevice d;
  d.Entry(4, 0x08000000, 0xA7001234, 0x2000);
  uint32_t start = 0, length = 0, sram = 0, type = 0, agent = 0;
  ASSERT_EQ(0, zv2::nvm_get_dir_info_internal(d.record(), 4, &start, &length, &sram, &type, &agent));
  EXPECT_EQ(0x2000u, start);
  EXPECT_EQ(0x1234u, length);
  EXPECT_EQ(0x08000000u, sram);
  EXPECT_EQ(0xA0000000u, type);
  EXPECT_EQ(0x07000000u, agent);

  EXPECT_EQ(-1, zv2::nvm_get_dir_info_internal(d.record(), 16, &start, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::vector<uint32_t>{30}, Zv2TestDevice::codes());
  EXPECT_EQ("Invalid NVM directory index.", d.Result());

  Tcl_ResetResult(d.record().m_tcl_interp);
  Zv2TestDevice::codes().clear();
  d.failFrom = 0x14 + 12 * 4;
  d.failTo = d.failFrom + 4;
  EXPECT_EQ(-1, zv2::nvm_get_dir_info_internal(d.record(), 4, nullptr, nullptr, &sram, nullptr, nullptr));
  EXPECT_EQ(std::vector<uint32_t>{4}, Zv2TestDevice::codes());
  EXPECT_EQ("NVM read failed.", d.Result());

  Tcl_ResetResult(d.record().m_tcl_interp);
  Zv2TestDevice::codes().clear();
  Tcl_UnsetVar2(d.record().m_tcl_interp, "::toe", "DEV", TCL_GLOBAL_ONLY);
  EXPECT_EQ(-1, zv2::nvm_get_dir_info_internal(d.record(), 4, &start, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::vector<uint32_t>{7}, Zv2TestDevice::codes());
  EXPECT_EQ("Failed to locate device.", d.Result());
}

TEST(Zv2Layout, UpdatesAnEntryAndRepairsTheDirectoryCheckWord) {
  Zv2TestDevice d;
  ASSERT_EQ(0, zv2::update_dir_entry(d.record(), 2, 0x3000, 0x403, 0x0800000, 0xD0000001, 0x01000000 | 0x30000000));
  // Type keeps its key bits, the agent its four, the length its multiple of 4.
  EXPECT_EQ(0x00800000u, d.Word(0x14 + 24));
  EXPECT_EQ(0xD1000401u, d.Word(0x18 + 24));
  EXPECT_EQ(0x3000u, d.Word(0x1C + 24));
  EXPECT_TRUE(d.Intact(0x14, 0xFC));

  // An intact check word is left as it is.
  d.log.clear();
  ASSERT_EQ(0, zv2::update_dir_entry(d.record(), 2, 0x3000, 0x400, 0x0800000, 0xD0000001, 0x01000000));
  EXPECT_EQ(1u, d.Writes().size());

  struct FailCase {
    uint32_t from, to;
    uint32_t code;
    const char* text;
  } fails[] = {
      {0x14 + 36, 0x14 + 48, 18, "NVM write failed."},
      {0xFC, 0x100, 21, "Update directory CRC failed."},
  };
  for (const FailCase& f : fails) {
    Zv2TestDevice e;
    e.failReads = false;
    e.failFrom = f.from;
    e.failTo = f.to;
    EXPECT_EQ(-1, zv2::update_dir_entry(e.record(), 3, 0x4000, 0x100, 0, 0x10000000, 0x01000000));
    EXPECT_EQ(std::vector<uint32_t>{f.code}, Zv2TestDevice::codes());
    EXPECT_EQ(f.text, e.Result());
  }
  Zv2TestDevice e;
  EXPECT_EQ(-1, zv2::update_dir_entry(e.record(), 16, 0, 0, 0, 0, 0));
  EXPECT_EQ(std::vector<uint32_t>{30}, Zv2TestDevice::codes());
}

// One image of the directory (entry, type key, start, length) laid out
// with a fill byte so that a move shows.
struct LaidImage {
  uint32_t entry, type, start, length;
  uint8_t fill;
};

struct RoomCase {
  const char* what;
  uint32_t nvmSize;
  uint32_t bootWords, bootStart;  // bootstrap record
  std::vector<LaidImage> images;
  uint32_t type, size;
  int result;
  uint32_t start;
  std::vector<LaidImage> after;  // where the images are afterwards
};

TEST(Zv2Layout, FindsRoomMovingImagesDown) {
  const RoomCase cases[] = {
      {"the gap between the first two images is too small: the second moves down",
       0x10000, 0, 0, {{0, 0x10000000, 0x600, 0x100, 0x11}, {1, 0x20000000, 0x800, 0x100, 0x22}},
       0x30000000, 0x200, 0, 0x800,
       {{0, 0x10000000, 0x600, 0x100, 0x11}, {1, 0x20000000, 0x700, 0x100, 0x22}}},
      {"a gap large enough at the start of the image area",
       0x10000, 0, 0, {{0, 0x10000000, 0x1000, 0x100, 0x11}},
       0x30000000, 0x200, 0, 0x600, {{0, 0x10000000, 0x1000, 0x100, 0x11}}},
      {"a new image and its check word exactly fill the gap before the first image",
       0x10000, 0, 0, {{0, 0x10000000, 0x1000, 0x100, 0x11}},
       0x30000000, 0x9FC, 0, 0x600, {{0, 0x10000000, 0x1000, 0x100, 0x11}}},
      {"one byte more than the gap: the image moves down and the room is behind it",
       0x10000, 0, 0, {{0, 0x10000000, 0x1000, 0x100, 0x11}},
       0x30000000, 0x9FD, 0, 0x700, {{0, 0x10000000, 0x600, 0x100, 0x11}}},
      {"an image of the same type is not in the way",
       0x10000, 0, 0, {{0, 0x30000000, 0x600, 0x800, 0x33}, {1, 0x10000000, 0x1000, 0x100, 0x11}},
       0x30000000, 0x700, 0, 0x600, {{1, 0x10000000, 0x1000, 0x100, 0x11}}},
      {"too little NVRAM for the images and the new one",
       0x1000, 0, 0, {{0, 0x10000000, 0x600, 0x400, 0x11}},
       0x30000000, 0x600, 1, 0xFFFFFFFF, {{0, 0x10000000, 0x600, 0x400, 0x11}}},
      {"an image that reaches past the NVRAM's end is not moved",
       0x1000, 0, 0, {{0, 0x10000000, 0xF00, 0x200, 0x11}},
       0x30000000, 0x400, 1, 0x600, {}},
  };
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.what);
    Zv2TestDevice d(c.nvmSize < 0x1100 ? 0x1100 : c.nvmSize);
    d.Toe("NVM_SIZE", std::to_string(c.nvmSize));
    d.SetWord(0, c.bootWords ? 0x669955AA : 0);
    d.SetWord(4, 0x08000000);
    d.SetWord(8, c.bootWords);
    d.SetWord(12, c.bootStart);
    if (c.bootWords != 0) d.Fill(c.bootStart, c.bootWords * 4, 0xBB);
    for (const LaidImage& i : c.images) {
      d.Entry(i.entry, 0x100 * i.entry, i.type | 0x01000000 | i.length, i.start);
      if (uint64_t{i.start} + i.length <= d.nvram.size()) d.Fill(i.start, i.length, i.fill);
    }
    d.PutCheck(0x14, 0xFC);
    uint32_t start = 0;
    EXPECT_EQ(c.result, zv2::find_room(d.record(), c.type, c.size, &start));
    EXPECT_EQ(c.start, start);
    for (const LaidImage& i : c.after) {
      EXPECT_EQ(i.start, d.Word(0x1C + 12 * i.entry)) << "entry " << i.entry;
      EXPECT_EQ(0x100 * i.entry, d.Word(0x14 + 12 * i.entry));
      EXPECT_EQ(i.type | 0x01000000 | i.length, d.Word(0x18 + 12 * i.entry));
      EXPECT_EQ(i.fill, d.nvram[i.start]);
      EXPECT_EQ(i.fill, d.nvram[i.start + i.length - 1]);
    }
    EXPECT_TRUE(d.Intact(0x14, 0xFC));
  }
}

TEST(Zv2Layout, MovedBootstrapImageGetsItsRecordRewritten) {
  Zv2TestDevice d;
  d.SetWord(0, 0x669955AA);
  d.SetWord(4, 0x08000000);
  d.SetWord(8, 0x40);
  d.SetWord(12, 0x900);
  d.Fill(0x900, 0x100, 0xBB);
  d.Entry(0, 0, 0x11000100, 0x600);
  d.PutCheck(0x14, 0xFC);
  uint32_t start = 0;
  ASSERT_EQ(0, zv2::find_room(d.record(), 0x20000000, 0x400, &start));
  EXPECT_EQ(0x800u, start);
  EXPECT_EQ(0x669955AAu, d.Word(0));
  EXPECT_EQ(0x08000000u, d.Word(4));
  EXPECT_EQ(0x40u, d.Word(8));
  EXPECT_EQ(0x700u, d.Word(12));
  EXPECT_TRUE(d.Intact(0, 16));
  EXPECT_EQ(0xBB, d.nvram[0x700]);
  EXPECT_EQ(0xBB, d.nvram[0x7FF]);
}

TEST(Zv2Layout, EnoughRoomCountsOtherImagesAndTheBootcode) {
  // For an image of type 2: 0x600 fixed + bootcode 0x100 + the type 1 image
  // 0x300 = 0xA00 used; for the bootcode: 0x600 + 0x300 + 0x500 = 0xE00.
  Zv2TestDevice d(0x1000);
  d.SetWord(8, 0x40);
  d.Entry(0, 0, 0x10000300, 0x600);
  d.Entry(1, 0, 0x20000500, 0x900);
  EXPECT_EQ(1, zv2::enough_room(d.record(), 0x20000000, 0x600));
  EXPECT_EQ(0, zv2::enough_room(d.record(), 0x20000000, 0x604));
  // The bootcode itself: its old length is not counted, the others' are.
  EXPECT_EQ(1, zv2::enough_room(d.record(), 0xF0000000, 0x200));
  EXPECT_EQ(0, zv2::enough_room(d.record(), 0xF0000000, 0x204));
}

TEST(Zv2Layout, DumpsTheWordAlignedSpan) {
  Zv2TestDevice d;
  for (uint32_t i = 0; i < 16; ++i) d.nvram[i] = static_cast<uint8_t>(0xA0 + i);
  uint8_t buf[16] = {};
  uint32_t got = 0;
  ASSERT_EQ(0, zv2::nvm_dump_nvm_internal(d.record(), buf, 1, 2, 5, &got));
  EXPECT_EQ(4u, got);
  const uint8_t network[4] = {0xA4, 0xA5, 0xA6, 0xA7};
  EXPECT_EQ(0, memcmp(network, buf, 4));
  ASSERT_EQ(0, zv2::nvm_dump_nvm_internal(d.record(), buf, 0, 6, 2, &got));
  EXPECT_EQ(8u, got);
  const uint8_t host[8] = {0xA3, 0xA2, 0xA1, 0xA0, 0xA7, 0xA6, 0xA5, 0xA4};
  EXPECT_EQ(0, memcmp(host, buf, 8));
  d.failFrom = 0;
  d.failTo = 4;
  EXPECT_EQ(1, zv2::nvm_dump_nvm_internal(d.record(), buf, 0, 4, 0, &got));
  EXPECT_EQ("NVM read failed.", d.Result());
}

TEST(Zv2Layout, CapabilitiesFollowTheDirectory) {
  struct CapCase {
    std::vector<uint32_t> types;
    const char* board;
    int pxe, ncsi, ump, ipmi;
  } cases[] = {
      {{}, "0x1639", 0, 0, 0, 0},
      {{0x10000000, 0x40000000, 0x30000000}, "0x1639", 1, 1, 1, 0},
      {{0x70000000, 0x80000000}, "0x1639", 0, 0, 0, 0},
      {{0x70000000, 0x80000000, 0x90000000}, "0x1639", 0, 0, 0, 1},
      {{0x70000000, 0x80000000}, "0x5709", 0, 0, 0, 1},
      {{0x70000000, 0x80000000}, "0x163B", 0, 0, 0, 1},
      {{0x70000000, 0x80000000}, "0x1660", 0, 0, 0, 1},
      {{0x70000000}, "0x5709", 0, 0, 0, 0},
  };
  for (const CapCase& c : cases) {
    Zv2TestDevice d;
    d.Toe("BOARD", c.board);
    uint32_t entry = 0;
    for (uint32_t t : c.types) {
      d.Entry(entry, 0, t | 0x100, 0x600 + 0x100 * entry);
      ++entry;
    }
    EXPECT_EQ(c.pxe, zv2::util_hasPXE(d.record()));
    EXPECT_EQ(c.ncsi, zv2::util_hasNCSI(d.record()));
    EXPECT_EQ(c.ump, zv2::util_hasUMP(d.record()));
    EXPECT_EQ(c.ipmi, zv2::util_hasIPMI(d.record())) << c.board << " " << c.types.size();
  }
}

TEST(Zv2Layout, MeasuresASectionedFirmwareImage) {
  uint32_t image[22] = {0x45901011};
  // Sections {file offset, load address, length} at byte 16 onward.
  const uint32_t sections[6][3] = {{0x100, 0x8000, 0x40}, {0x140, 0x9000, 0x10}, {0, 0, 0},
                                   {0x150, 0x8800, 0x900}, {0, 0, 0},           {0, 0, 0}};
  for (int s = 0; s < 6; ++s)
    for (int k = 0; k < 3; ++k) image[4 + 3 * s + k] = sections[s][k];
  const u8_t* bytes = reinterpret_cast<const u8_t*>(image);
  EXPECT_EQ(0x9100u - 0x8000u, zv2::fw_size(bytes, sizeof image));
  EXPECT_EQ(0u, zv2::fw_size(bytes, 40));  // descriptors beyond the length
  image[0] = 0x669955AA;
  EXPECT_EQ(0u, zv2::fw_size(bytes, sizeof image));
}

TEST(Zv2Layout, ImageTableHoldsTheKindsInTheirOrder) {
  // Rows checked against the layout's description: name, option, type key.
  struct Row {
    int row;
    const char* name;
    const char* opt;
    uint32_t agent, type, hdr;
  } rows[] = {
      {0, "BC1", "-bc1", 0x07000000, 0xF0000000, 0x31636200},
      {2, "RBX", "-rbx", 0x01000000, 0x10000000, 0x78627200},
      {6, "ISB_CFG2", "", 0x01000000, 0xE0000000, 0x63626900},
      {15, "USR_BLK", "", 0x01000000, 0xA0000000, 0x60627275},
      {20, "RQK", "-rqk", 0x01000000, 0x40000001, 0x6B717200},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(r.name, zv2::img_table[r.row].name);
    EXPECT_STREQ(r.opt, zv2::img_table[r.row].opt);
    EXPECT_EQ(r.agent, zv2::img_table[r.row].agent);
    EXPECT_EQ(r.type, zv2::img_table[r.row].type);
    EXPECT_EQ(r.hdr, zv2::img_table[r.row].hdr_type);
  }
  EXPECT_STREQ("RV2P2", zv2::exec_env_name[9]);
}

}  // namespace
