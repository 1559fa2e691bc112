// The NVRAM directory: the reader over hand-made directories, and chip
// support finding its Morvik images where the directory lists them.
#include "ChipApiServices.h"
#include "ChipLayout.h"
#include "ChipSupport.h"
#include "LinkTestUtil.h"
#include "NvmChipRoad.h"
#include "NvmDirEdit.h"
#include "NvmDirectory.h"
#include "PartitionCfg.h"
#include "SimNvmLayout.h"

#include <zlib.h>

#include <cstring>
#include <map>

using namespace vtdm_test;

namespace {

// As every program that starts the library through the object model: chip
// support's Morvik images go through the NVRAM engine.
const bool kEngineRoad = (RegisterNvmChipRoad(), true);

// The directory with its check word ends at byte 256, and an extended directory of two entries
// ends at 0x800 + 8 + 24 = 0x820, so the two do not overlap and both fit in the 0x1000 bytes of an
// Nvm.
constexpr uint32_t kExt = 0x800;  // where the hand-made extended directories lie

// An NVRAM image of 4 KiB. Listed starts such as 0x2000 and 0x10000 lie past its end, where
// Reader() fails, so a successful lookup shows that FindImage answers from the directory alone and
// does not need to read the image itself.
struct Nvm {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(0x1000, 0);
  // Stores the most significant byte first: 0x12345678 becomes 12 34 56 78. The at() call throws
  // when an offset lies outside the image, so a wrong offset in a test cannot pass silently.
  void Word(uint32_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(off + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
  }
  // A three-word entry: load address, type | load code | length, start.
  void Entry(uint32_t off, uint32_t attr, uint32_t start) {
    // The load address is the same in each entry because no test here looks at it.
    Word(off, 0x08000000);
    Word(off + 4, attr);
    Word(off + 8, start);
  }
  // The function holds a pointer to this Nvm, so the Nvm must outlive it. Bytes are fetched at
  // call time, which lets a test change the image and use a new or an old reader alike.
  vtdm::nvmdir::ReadFn Reader() const {
    return [this](uint32_t off, uint8_t* out, uint32_t len) {
      // Widened to 64 bits so that the sum cannot wrap: offset 0xFFFFFFFC with length 8 would
      // otherwise come to 4 and pass the check.
      if (uint64_t{off} + len > bytes.size()) return false;
      memcpy(out, &bytes[off], len);
      return true;
    };
  }
};

// Directory entries 0 to 2 and the extended directory (entry 15) with two
// entries, as the layout's description gives them.
Nvm Sample(uint32_t extCount = 2, uint32_t extLength = 780) {
  // The check word at byte 252 stays zero. The lookups below still succeed, so FindImage does not
  // depend on DirectoryIntact.
  Nvm n;
  n.Entry(20, 0xC0000000 | 0x01000000 | 0x800, 0x2000);        // I_B_CFG
  n.Entry(32, 0x10000000 | 0x01000000 | 0x0, 0x2800);          // RBX, free (length 0)
  // With this length the attribute word is 0x517FFFFC. A reader that masks one length bit too few
  // returns a shorter length, and one that masks too many disturbs the type.
  n.Entry(44, 0x50000000 | 0x01000000 | 0x7FFFFC, 0x3000);     // I_B_CFG2, longest length
  // Entry 15 lies at 20 + 180 = 200. The default 780 bytes have room for the 8 bytes before the
  // entries and for 64 entries of 12 bytes, 776 in all.
  n.Entry(20 + 12 * 15, 0xE0000000 | extLength, kExt);
  // The count is the first word. The entries start 8 bytes in, and the word between is left zero.
  n.Word(kExt, extCount);
  n.Entry(kExt + 8, 0x50000001 | 0x01000000 | 512, 0x10000);   // NIC_PRTION
  // Same type as the free entry 1 of the directory, so a lookup of RBX shows which of the two the
  // reader accepts.
  n.Entry(kExt + 20, 0x10000000 | 0x0, 0x600);                 // RBX again, length 0
  return n;
}

}  // namespace

// Runs FindImage with its default layout, which is Morvik's. Each case owns its image, so a change
// of count or length in one case cannot reach another.
TEST(NvmDirectory, FindsImagesInTheDirectoryAndTheExtendedDirectory) {
  struct Case {
    const char* what;
    Nvm nvm;
    uint32_t type;
    // When this is false the place fields below are not compared, and the zeros given for them
    // mean nothing.
    bool found;
    uint32_t start, length;
    bool extended;
    uint32_t index;
  };
  // With 65 entries the length is made as large as it can be, so the count alone causes the
  // refusal. With length 20 the entry asked for does end at byte 20, but the count of 2 needs 8 +
  // 24 = 32 bytes; the reader is expected to refuse the whole extended directory rather than
  // return the part that fits.
  const Case cases[] = {
      {"directory entry", Sample(), 0xC0000000, true, 0x2000, 0x800, false, 0},
      {"length bits of a directory entry", Sample(), 0x50000000, true, 0x3000, 0x7FFFFC, false, 2},
      {"extended entry", Sample(), 0x50000001, true, 0x10000, 512, true, 0},
      {"a free directory entry is passed over; an extended one counts by type", Sample(), 0x10000000, true, 0x600,
       0, true, 1},
      {"entries at and beyond the count are not in use", Sample(1), 0x10000000, false, 0, 0, false, 0},
      {"absent type", Sample(), 0xD0000001, false, 0, 0, false, 0},
      {"65 entries", Sample(65, 0x7FFFFC), 0x50000001, false, 0, 0, false, 0},
      {"entries past the extended directory's length", Sample(2, 20), 0x50000001, false, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    vtdm::nvmdir::ImagePlace p;
    // An assertion, since comparing a place that was not filled in would only add misleading
    // failures.
    ASSERT_EQ(c.found, vtdm::nvmdir::FindImage(c.nvm.Reader(), c.type, &p)) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(c.start, p.start) << c.what;
    EXPECT_EQ(c.length, p.length) << c.what;
    EXPECT_EQ(c.extended, p.extended) << c.what;
    EXPECT_EQ(c.index, p.index) << c.what;
  }
  Nvm noExt = Sample();
  // Clears just the attribute word at offset 204. The start word still points at kExt, so the
  // reader must decide by the attribute word and not by a start that looks usable.
  noExt.Word(20 + 12 * 15 + 4, 0);  // entry 15 free: no extended directory
  vtdm::nvmdir::ImagePlace p;
  EXPECT_FALSE(vtdm::nvmdir::FindImage(noExt.Reader(), 0x50000001, &p));
  // A read that fails is reported as an image not found; the caller gets no separate error.
  const vtdm::nvmdir::ReadFn failing = [](uint32_t, uint8_t*, uint32_t) { return false; };
  EXPECT_FALSE(vtdm::nvmdir::FindImage(failing, 0xC0000000, &p));
}

// The same bytes are read with both layouts, so the differences in the results come from the masks
// and the handling of entry 15 alone.
TEST(NvmDirectory, TheSecondGenerationsDirectoryHasNoExtendedDirectory) {
  // Type 0xF0000001, load code 0x0F000000, length 0x00FFFFFC; entry 15 is
  // an image like the others (0xE0000000: ISB_CFG2).
  Nvm n;
  n.Entry(20, 0xC0000000 | 0x01000000 | 0x400, 0x2000);            // ISB_CFG
  // The attribute word is 0x51800101. Here it splits into type 0x50000001 and length 0x800100;
  // with Morvik's masks it would be type 0x50800001 and length 0x100.
  n.Entry(32, 0x50000001 | 0x01000000 | 0x800100, 0x1000);         // length bit 23 set
  n.Entry(20 + 12 * 15, 0xE0000000 | 0x01000000 | 0x400, kExt);     // ISB_CFG2
  // From here the image at kExt looks like an extended directory with one entry. A reader that
  // wrongly followed entry 15 would have something to find there.
  n.Word(kExt, 1);
  n.Entry(kExt + 8, 0x50000001 | 0x01000000 | 512, 0x10000);       // not a directory
  struct Case {
    uint32_t type;
    bool found;
    uint32_t start, length, index;
  };
  // The last case asks for the type that entry 1 would have under Morvik's masks. It must be
  // absent, because bit 23 counts as length here.
  const Case cases[] = {{0xC0000000, true, 0x2000, 0x400, 0},
                        {0x50000001, true, 0x1000, 0x800100, 1},
                        {0xE0000000, true, kExt, 0x400, 15},
                        {0x50800001, false, 0, 0, 0}};
  for (const Case& c : cases) {
    vtdm::nvmdir::ImagePlace p;
    // The layout is the optional last argument; the calls without it read a Morvik directory.
    ASSERT_EQ(c.found, vtdm::nvmdir::FindImage(n.Reader(), c.type, &p, vtdm::nvmdir::kZv2Layout)) << std::hex
                                                                                                   << c.type;
    if (!c.found) continue;
    EXPECT_EQ(c.start, p.start) << std::hex << c.type;
    EXPECT_EQ(c.length, p.length) << std::hex << c.type;
    EXPECT_FALSE(p.extended) << std::hex << c.type;
    EXPECT_EQ(c.index, p.index) << std::hex << c.type;
  }
  // Read as a Morvik directory, bit 23 belongs to entry 1's type and entry
  // 15 names an extended directory, which lists the type.
  vtdm::nvmdir::ImagePlace p;
  // Entry 1 no longer matches, so the search goes on to entry 15 and finds the type at 0x10000
  // instead of 0x1000.
  ASSERT_TRUE(vtdm::nvmdir::FindImage(n.Reader(), 0x50000001, &p));
  EXPECT_TRUE(p.extended);
  EXPECT_EQ(0x10000u, p.start);
}

// The CRC 0xCBF43926 is stored as 26 39 F4 CB. Read as a big-endian word, like the rest of the
// directory, that gives 0x2639F4CB, the value CheckWord returns.
TEST(NvmDirectory, CheckWordIsTheCrcStoredLeastSignificantByteFirst) {
  // The array also holds a closing NUL; the length 9 keeps it out of the CRC.
  const uint8_t text[] = "123456789";
  const uint32_t crc = static_cast<uint32_t>(crc32(0, text, 9));  // 0xCBF43926
  ASSERT_EQ(0xCBF43926u, crc);
  EXPECT_EQ(0x2639F4CBu, vtdm::nvmdir::CheckWord(text, 9));
  Nvm n = Sample();
  // The CRC covers bytes 20 to 251, which is from the first entry up to the check word at 252.
  const uint32_t dirCrc = static_cast<uint32_t>(crc32(0, &n.bytes[20], 232));
  EXPECT_FALSE(vtdm::nvmdir::DirectoryIntact(n.Reader()));
  // Written byte by byte because Word() would store the most significant byte first and the
  // directory would still not be intact.
  for (int i = 0; i < 4; ++i) n.bytes[252 + i] = static_cast<uint8_t>(dirCrc >> (8 * i));
  EXPECT_TRUE(vtdm::nvmdir::DirectoryIntact(n.Reader()));
}

namespace {

// Returns the whole image as a copy, so a test must call it again to see what chip support has
// written since. A failed read is recorded and the string returned as it stands, since a function
// with a result cannot use ASSERT.
std::string NvramOf(const std::string& ifname) {
  std::string img;
  EXPECT_TRUE(vtdm::ReadFile(vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/nvram.bin", img));
  return img;
}

// Replaces the adapter's whole NVRAM. A failed assertion leaves this helper but not the test that
// called it.
void PutNvram(const std::string& ifname, const std::string& img) {
  std::string err;
  ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), ifname, vtdm::SimImage::kNvram, img, &err)) << err;
}

// An image that ends before off + len gives false, since the shorter piece cannot equal len zeros.
bool AllZero(const std::string& img, uint32_t off, uint32_t len) {
  return img.compare(off, len, std::string(len, '\0')) == 0;
}

}  // namespace

// Checks the simulator's directory against the simulator's own table, so the later tests can rely
// on the reader to find the images they move.
TEST(NvmDirectory, TheSimulatedMorvikNvramListsEveryImageTheReaderFinds) {
  vtdm_test::ScopedFreshRoot root;
  SimNic nic = MakeNic("eth4", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:04");
  const std::string img = NvramOf("eth4");
  const vtdm::nvmdir::ReadFn read = [&img](uint32_t off, uint8_t* out, uint32_t len) {
    if (uint64_t{off} + len > img.size()) return false;
    memcpy(out, img.data() + off, len);
    return true;
  };
  EXPECT_TRUE(vtdm::nvmdir::DirectoryIntact(read));
  // Without this an empty table would let the loop pass with nothing checked.
  ASSERT_FALSE(vtdm::SimMorvikNvmImages().empty());
  for (const vtdm::SimNvmImage& i : vtdm::SimMorvikNvmImages()) {
    vtdm::nvmdir::ImagePlace p;
    ASSERT_TRUE(vtdm::nvmdir::FindImage(read, i.type, &p)) << i.name;
    EXPECT_EQ(i.start, p.start) << i.name;
    EXPECT_EQ(i.length, p.length) << i.name;
    EXPECT_EQ(i.extended, p.extended) << i.name;
  }
}

// Moves the image before writing through chip support. Code that used a fixed offset would write
// to the old place, and the test looks at both.
TEST(NvmDirectory, ChipSupportWritesAMorvikImageWhereTheDirectoryPutsIt) {
  vtdm_test::ScopedFreshRoot root;
  SimNic nic = MakeNic("eth4", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:04");
  std::string img = NvramOf("eth4");
  // Has to be looked up before the move, after which the directory names the new place.
  const uint32_t oldStart = NvmStartOf(img, 0x80800001);  // VLAN_TABLE
  constexpr uint32_t kMoved = 0x30000;
  // This changes the local copy; the adapter sees the new directory once PutNvram has stored it.
  MoveNvmImage(&img, 0x80800001, kMoved);
  PutNvram("eth4", img);

  Vt_NIC_VLAN_TABLE_CFG t{};
  t.version = 1;
  t.port_cfg[1].vlan_mode = 2;
  t.func_cfg[1].pvid = 100;
  t.func_cfg[1].pcp = 5;
  // A completed write answers 201 here, while the read further down answers 0.
  ASSERT_EQ(201u, SetK8V47NicVLanCfg(&nic.rec, &t));
  img = NvramOf("eth4");
  EXPECT_EQ(1u, NvmWord(img, kMoved)) << "revision";
  EXPECT_EQ(2u, NvmWord(img, kMoved + 12)) << "port 1's VLAN mode";
  // The pcp lies above the pvid: 5 << 16 is 0x50000, and 100 is 0x64.
  EXPECT_EQ(0x50064u, NvmWord(img, kMoved + 24 + 4)) << "function 1's pvid and pcp";
  // The revision word alone would make this fail if the table had been written here as well.
  EXPECT_TRUE(AllZero(img, oldStart, 4296)) << "the old place is left alone";
  Vt_NIC_VLAN_TABLE_CFG back{};
  back.version = 1;
  ASSERT_EQ(0u, GetK8V47NicVLanCfg(&nic.rec, &back));
  EXPECT_EQ(2u, back.port_cfg[1].vlan_mode);
  EXPECT_EQ(100u, back.func_cfg[1].pvid);
}

// Covers two reasons for refusal: the VPD type is no longer listed, which gives 247, and the
// partition image is listed with too small a length, which gives 240.
TEST(NvmDirectory, AnImageTheDirectoryDoesNotListIsRefusedAndNothingIsWritten) {
  vtdm_test::ScopedFreshRoot root;
  SimNic nic = MakeNic("eth4", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:04");
  std::string img = NvramOf("eth4");
  // Taken before the retyping, since afterwards the directory has no entry of this type to look
  // up.
  const uint32_t vpdStart = NvmStartOf(img, 0xA0000001);
  RetypeNvmImage(&img, 0xA0000001, 0xC0800003);  // now a BDN image
  const uint32_t part = NvmEntryOf(img, 0x50000001);
  // Offset 4 of the entry is its attribute word. Type and load code are written again with the new
  // length, and the start stays.
  SetNvmWord(&img, part + 4, 0x50000001 | 0x01000000 | 256);  // NIC_PRTION too short
  PutNvram("eth4", img);
  // Read after the edits are stored, so the comparison at the end sees just what the calls below
  // change.
  const std::string before = NvramOf("eth4");

  // A well-formed VPD: an identifier string of 4 bytes, its length stored low byte first, then the
  // end tag 0x78. The refusal is therefore not owed to the data.
  const uint8_t vpdImage[8] = {0x82, 0x04, 0, 'A', 'B', 'C', 'D', 0x78};
  EXPECT_EQ(247u, SetK8V47ExtVpd(&nic.rec, vpdImage, sizeof vpdImage));
  uint32_t len = 0;
  // Asking without a buffer is refused in the same way as the write.
  EXPECT_EQ(247u, GetK8V47ExtVpd(&nic.rec, nullptr, &len));
  Vt_NIC_PART_CFG c{};
  c.version = 5;
  EXPECT_EQ(240u, GetK8V47NicPartCfg(&nic.rec, &c));
  EXPECT_EQ(240u, SetK8V47NicPartCfg(&nic.rec, &c));
  EXPECT_EQ(before, NvramOf("eth4"));
  // The VPD area holds nothing but its check word.
  EXPECT_TRUE(AllZero(before, vpdStart, 0x800 - 4));
}

// Three blocks are moved at once to places that do not overlap, so a write that mixes up two types
// lands in the wrong block and is noticed.
TEST(NvmDirectory, MorvikSettingsBlocksLieWhereTheDirectoryPutsThem) {
  vtdm_test::ScopedFreshRoot root;
  SimNic nic = MakeNic("eth4", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:04");
  // The system's own images: DCB of two ports, resources of eight functions,
  // function-level reset; each opens with its signature word.
  constexpr uint32_t kDcb = 0xA0800001, kFunc = 0xB0800001, kFlr = 0xC0800001;
  struct Moved {
    // The length serves the check that the old place has stayed zero.
    uint32_t type, to, length;
  };
  const Moved moved[] = {{kDcb, 0x31000, 0x20}, {kFunc, 0x32000, 0x100}, {kFlr, 0x33000, 8}};
  std::string img = NvramOf("eth4");
  std::map<uint32_t, uint32_t> oldStart;
  for (const Moved& m : moved) {
    // Kept before each move, as the directory forgets the old start.
    oldStart[m.type] = NvmStartOf(img, m.type);
    MoveNvmImage(&img, m.type, m.to);
  }
  PutNvram("eth4", img);

  Vt_DCB_NVRAM_CFG dcb{};
  dcb.version = 1;
  dcb.dcb_enable = 1;
  dcb.dcbx_mode = 1;
  EXPECT_EQ(201u, SetDcbNvramCfg(&nic.rec, &dcb));
  Vt_RES_CFG res{};
  res.version = 3;
  res.l2_enable = 1;
  res.fcoe_enable = 1;
  res.max_iscsi_conn = 64;
  EXPECT_EQ(201u, SetK8V47ResCfg(&nic.rec, &res));
  // This setter answers 0 on success, unlike the two above, which answer 201.
  EXPECT_EQ(0u, SetK8V47FLRCfg(&nic.rec, 1));

  img = NvramOf("eth4");
  // Function 0 is the first port and the first function.
  const uint32_t dcbWords[] = {0x44434231, 1, 1};             // "DCB1", on, IEEE
  // The iSCSI word stays 0 although 64 connections are asked for: the request sets l2_enable and
  // fcoe_enable, and the connection count does not switch iSCSI on.
  const uint32_t funcWords[] = {0x46554E31, 0, 0, 1, 0, 1, 64};  // "FUN1", no SR-IOV, l2, iSCSI, FCoE, conns
  const uint32_t flrWords[] = {0x464C5231, 1};                 // "FLR1", on
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(dcbWords[i], NvmWord(img, 0x31000 + 4 * i)) << "DCB word " << i;
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(funcWords[i], NvmWord(img, 0x32000 + 4 * i)) << "function word " << i;
  for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(flrWords[i], NvmWord(img, 0x33000 + 4 * i)) << "FLR word " << i;
  // A block written to its old place would show at least its signature word.
  for (const Moved& m : moved) EXPECT_TRUE(AllZero(img, oldStart[m.type], m.length)) << std::hex << m.type;

  Vt_DCB_NVRAM_CFG dcbBack{};
  dcbBack.version = 1;
  ASSERT_EQ(0u, GetDcbNvramCfg(&nic.rec, &dcbBack));
  EXPECT_EQ(1u, dcbBack.dcbx_mode);
  Vt_RES_CFG resBack{};
  resBack.version = 3;
  ASSERT_EQ(0u, GetK8V47ResCfg(&nic.rec, &resBack, nullptr));
  EXPECT_EQ(64u, resBack.max_iscsi_conn);
  uint32_t flr = 0;
  ASSERT_EQ(0u, GetK8V47FLRCfg(&nic.rec, &flr));
  EXPECT_EQ(1u, flr);
}

// Gives the entries other types, so the settings have no image, and expects 247 from the reads and
// writes alike. For the boot agent just the read is tried.
TEST(NvmDirectory, MorvikSettingsTheDirectoryDoesNotListAreRefused) {
  vtdm_test::ScopedFreshRoot root;
  SimNic nic = MakeNic("eth4", vtdm::SimFamily::kMorvik, "0000:04:00.0", "00:10:18:aa:00:04");
  std::string img = NvramOf("eth4");
  RetypeNvmImage(&img, 0xA0800001, 0x10800001);  // DCB: now BOOT_CFG_SHADOW
  RetypeNvmImage(&img, 0xB0800001, 0xC0800003);  // functions: now BDN
  RetypeNvmImage(&img, 0xC0800001, 0xD0800003);  // FLR: now MDUMP
  RetypeNvmImage(&img, 0x90800001, 0x90800003);  // boot agent: now RQK
  PutNvram("eth4", img);
  // Taken after the retyping, so that the comparison at the end covers the refused calls alone.
  const std::string before = NvramOf("eth4");

  Vt_DCB_NVRAM_CFG dcb{};
  dcb.version = 1;
  EXPECT_EQ(247u, GetDcbNvramCfg(&nic.rec, &dcb));
  EXPECT_EQ(247u, SetDcbNvramCfg(&nic.rec, &dcb));
  Vt_RES_CFG res{};
  res.version = 3;
  EXPECT_EQ(247u, GetK8V47ResCfg(&nic.rec, &res, nullptr));
  EXPECT_EQ(247u, SetK8V47ResCfg(&nic.rec, &res));
  uint32_t flr = 0;
  EXPECT_EQ(247u, GetK8V47FLRCfg(&nic.rec, &flr));
  EXPECT_EQ(247u, SetK8V47FLRCfg(&nic.rec, 1));
  Vt_RBX_PARAMS rbx{};
  rbx.version = 3;
  EXPECT_EQ(247u, GetK8V47RbxCfg(&nic.rec, &rbx));
  EXPECT_EQ(before, NvramOf("eth4")) << "nothing written";
}
