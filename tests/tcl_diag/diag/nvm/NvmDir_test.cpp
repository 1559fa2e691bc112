// The directory, the extended directory and the image type table, on the
// simulated Morvik adapter's NVRAM layout (sim/SimNvmLayout.h describes it:
// I_B_CFG at 0x2000 and I_B_CFG2 at 0x2800 in directory entries 0 and 1, the
// extended directory at 0xF000, 780 bytes, in entry 15, listing I_B_CFG3,
// I_B_CFG4, FEB_CFG, FEB_CFG2, NIC_PRTION at 0x10000 (512 bytes), NIV, NIVPROFILES,
// VLAN_TABLE, VPD at 0x14800 (0x800 bytes) and the four blocks of the
// adapter's own settings; BC1 at 0x4000 in the bootstrap record).
#include "FwUpgTestUtil.h"
#include "Kzx2Helper.h"
#include "NvmAccess.h"
#include "NvmDir.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::NvmTestDevice;

namespace {

// A test device holding the simulated Morvik adapter's layout.
using MorvikNvm = vtdm_test::MorvikLayoutDevice;

TEST(NvmDir, ImageTableLookups) {
  NvmTestDevice dev;
  EXPECT_EQ(68u, common_nvm_image_table_size());
  const img_table_t* row = nullptr;
  ASSERT_EQ(0, common_nvm_find_entry_in_image_table(0x50000001, &row));
  EXPECT_STREQ("NIC_PRTION", row->image_name);
  EXPECT_EQ(21u, row->table_index);
  EXPECT_EQ(-1, common_nvm_find_entry_in_image_table(0x12345678, &row));
  const struct {
    const char* option;
    uint32_t tag;
    int found;
    uint32_t type;
  } rows[] = {
      {"-vlant", 0, 1, 0x80800001}, {"", 0, 1, 0x60000000},  // the first row without an option
      {"-ib", 0, 1, 0xD0000000},    {"-i", 0, 0, 0},          {nullptr, 0x6B717200, 1, 0x90800003},
      {nullptr, 0x63626900, 1, 0xC0000000},  // I_B_CFG's tag, shared: the first row
      {"-rqk", 0x6B717200, 0, 0},   {nullptr, 0, 0, 0},
  };
  for (const auto& r : rows) {
    uint32_t type = 0;
    EXPECT_EQ(r.found, dg_find_image_type(dev.record(), r.option, r.tag, &type)) << (r.option ? r.option : "-");
    EXPECT_EQ(r.found ? r.type : 0u, type);
  }
  // The 24 SWIM kinds, and nothing else.
  int swims = 0;
  for (uint32_t t : {0xE0000001u, 0xF0000001u, 0x10000003u, 0x40000003u, 0x50000003u, 0x60000003u, 0x70000003u,
                     0x80000003u, 0x20800001u, 0x30800001u, 0x40800001u, 0x50800001u, 0x10800003u, 0x20800003u,
                     0x30800003u, 0x40800003u, 0x50800003u, 0x60800003u, 0x70800003u, 0x80800003u, 0xB0800003u,
                     0xE0800003u, 0x60800001u, 0x70800001u})
    swims += is_swim_image(t);
  EXPECT_EQ(24, swims);
  EXPECT_EQ(0, is_swim_image(0x90000003));  // MFW2_A
  EXPECT_EQ(0, is_swim_image(0x20000003));  // MFW1
}

TEST(NvmDir, FindsTheSimulatedAdaptersImages) {
  MorvikNvm dev;
  uint32_t index = 99, start = 0, length = 0, type = 0, load = 0;
  ASSERT_EQ(0, common_nvm_nvm_find_dir_entry(0x50000000, &index, &start));
  EXPECT_EQ(1u, index);
  EXPECT_EQ(0x2800u, start);
  ASSERT_EQ(0, common_nvm_nvm_get_dir_info(0, &start, &length, nullptr, &type, &load));
  EXPECT_EQ(0x2000u, start);
  EXPECT_EQ(0x800u, length);
  EXPECT_EQ(0xC0000000u, type);
  EXPECT_EQ(0x01000000u, load);
  EXPECT_EQ(-6, common_nvm_nvm_get_dir_info(16, &start, nullptr, nullptr, nullptr, nullptr));
  // Not listed: the index ends at 16.
  EXPECT_EQ(-1, common_nvm_nvm_find_dir_entry(0x10000000, &index));
  EXPECT_EQ(16u, index);
  // BC1 never stands in the directory: -1, its start from the bootstrap.
  start = 0;
  EXPECT_EQ(-1, common_nvm_nvm_find_dir_entry(0xF0000000, &index, &start));
  EXPECT_EQ(0x4000u, start);
  EXPECT_EQ(0, common_nvm_find_empty_entry(&index));
  EXPECT_EQ(2u, index);

  int found = 0, ext = -1;
  ASSERT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0x50000001, &start, &length, &ext));
  EXPECT_EQ(1, found);
  EXPECT_EQ(0x10000u, start);
  EXPECT_EQ(512u, length);
  EXPECT_EQ(4, ext);
  // Not listed: found 0, start and length those of the extended directory.
  ASSERT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0x20000003, &start, &length, &ext));
  EXPECT_EQ(0, found);
  EXPECT_EQ(0xF000u, start);
  EXPECT_EQ(780u, length);
  const img_table_t* row = nullptr;
  ASSERT_EQ(0, common_nvm_get_image_in_extended_dir_info("VPD", &start, &length, &row));
  EXPECT_EQ(0x14800u, start);
  EXPECT_EQ(0x800u, length);
  // Containment, first row first.
  EXPECT_EQ(-1, common_nvm_get_image_in_extended_dir_info("MFW2", &start, &length, &row));
  EXPECT_EQ(32u, row->table_index);
  EXPECT_EQ(-1, common_nvm_get_image_in_extended_dir_info("SWIM1", &start, &length, &row));
  EXPECT_EQ(33u, row->table_index);
  EXPECT_EQ(-1, common_nvm_get_image_in_extended_dir_info("NOSUCH", &start, &length, &row));

  // The check words the simulated adapter carries are intact.
  uint32_t computed = 0, stored = 1;
  ASSERT_EQ(0, common_nvm_compute_image_crc(20, 236, &computed, &stored));
  EXPECT_EQ(stored, computed);
  ASSERT_EQ(0, common_nvm_compute_image_crc(0, 20, &computed, &stored));
  EXPECT_EQ(stored, computed);
  ASSERT_EQ(0, common_nvm_compute_image_crc(0xF000, 780, &computed, &stored));
  EXPECT_EQ(stored, computed);
  EXPECT_EQ(-1, common_nvm_compute_image_crc(0, 18, &computed, &stored));
}

TEST(NvmDir, ThroughTheFrontEndOnTheSimulatedMorvik) {
  vtdm_test::LibraryOnHost host("demo");
  ASSERT_EQ(VTMAPI_OK, host.status);
  vtdm_test::Select(host, vtdm_test::kMorvik.ifname);
  ASSERT_EQ(0u, VtmapiInitDiag(g_AdapterInfoEx.adap_info.handle));
  Tcl_Interp* interp = CreateInterp();
  ASSERT_NE(nullptr, interp);
  ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr)));
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
  {
    IZv2NvmMgr guard(&nvm);
    uint32_t index = 0, start = 0, length = 0, computed = 0, stored = 1;
    EXPECT_EQ(0, common_nvm_nvm_find_dir_entry(0xC0000000, &index, &start));
    EXPECT_EQ(0u, index);
    EXPECT_EQ(0x2000u, start);
    int found = 0, ext = -1;
    EXPECT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0xD0000001, &start, &length, &ext));
    EXPECT_EQ(1, found);
    EXPECT_EQ(0x10200u, start);
    EXPECT_EQ(1128u, length);
    EXPECT_EQ(0, common_nvm_compute_image_crc(20, 236, &computed, &stored));
    EXPECT_EQ(stored, computed);
  }
  Tcl_DeleteInterp(interp);
  VtmapiUnInitDiag(g_AdapterInfoEx.adap_info.handle);
}

TEST(NvmDir, EntryAndBootstrapUpdates) {
  MorvikNvm dev;
  // A new entry: the three words and a fresh check word.
  ASSERT_EQ(0, common_nvm_update_dir_entry(2, 0x20000, 0x1234, 0x08000000, 0x10000000, 0x01000000));
  EXPECT_EQ(0x08000000u, dev.Word(44));
  EXPECT_EQ(0x11001234u, dev.Word(48));
  EXPECT_EQ(0x20000u, dev.Word(52));
  EXPECT_TRUE(dev.Intact(20, 252));
  uint32_t index = 0;
  EXPECT_EQ(0, common_nvm_nvm_find_dir_entry(0x10000000, &index));
  EXPECT_EQ(2u, index);
  // The same entry again: the check word already matches and is not written.
  dev.log.clear();
  ASSERT_EQ(0, common_nvm_update_dir_entry(2, 0x20000, 0x1234, 0x08000000, 0x10000000, 0x01000000));
  ASSERT_EQ(1u, dev.Writes().size());
  EXPECT_EQ(44u, dev.Writes()[0].addr);
  // Clearing: all zeros, the entry free again.
  ASSERT_EQ(0, common_nvm_update_dir_entry(2, 0, 0, 0, 0, 0));
  EXPECT_TRUE(dev.Intact(20, 252));
  EXPECT_EQ(0, common_nvm_find_empty_entry(&index));
  EXPECT_EQ(2u, index);
  EXPECT_EQ(-1, common_nvm_update_dir_entry(16, 0, 0, 0, 0, 0));
  // A failed entry write stops before the check word.
  dev.failFrom = 44;
  dev.failTo = 56;
  dev.log.clear();
  EXPECT_EQ(-1, common_nvm_update_dir_entry(2, 0x20000, 0x1234, 0, 0x10000000, 0));
  EXPECT_EQ(1u, dev.Writes().size());
  dev.failTo = 0;

  ASSERT_EQ(0, common_nvm_update_bootstrap(0x08000000, 0x800, 0x6000));
  EXPECT_EQ(0x669955AAu, dev.Word(0));
  EXPECT_EQ(0x08000000u, dev.Word(4));
  EXPECT_EQ(0x200u, dev.Word(8));
  EXPECT_EQ(0x6000u, dev.Word(12));
  EXPECT_TRUE(dev.Intact(0, 16));
  ASSERT_EQ(0, common_nvm_update_bootstrap(0, 0, 0));
  EXPECT_EQ(0u, dev.Word(0));
  EXPECT_TRUE(dev.Intact(0, 16));
}

TEST(NvmDir, ExtendedDirectoryBounds) {
  MorvikNvm dev;
  extended_dir_image_t dir;
  memset(&dir, 0, sizeof dir);
  ASSERT_EQ(0, common_nvm_nvm_parse_extended_dir_image(0xF000, 780, &dir));
  EXPECT_EQ(14u, dir.no_images);
  int index = 7;
  uint32_t start = 0, load = 9, length = 0, code = 0;
  ASSERT_EQ(0, common_nvm_nvm_find_extended_dir_entry(0xA0000001, &dir, &index, &start, &load, &length, &code));
  EXPECT_EQ(8, index);
  EXPECT_EQ(0x14800u, start);
  EXPECT_EQ(0u, load);
  EXPECT_EQ(0x01000000u, code);
  EXPECT_EQ(-1, common_nvm_nvm_find_extended_dir_entry(0xA0000001, nullptr, &index, &start, &load, &length, &code));
  EXPECT_EQ(-1, index);
  // An entry of length 0 is found by its type alone.
  dev.SetWord(0xF000 + 8 + 12 * 8 + 4, 0xA0000001);
  memset(&dir, 0, sizeof dir);
  ASSERT_EQ(0, common_nvm_nvm_parse_extended_dir_image(0xF000, 780, &dir));
  EXPECT_EQ(0, common_nvm_nvm_find_extended_dir_entry(0xA0000001, &dir, &index, &start, &load, &length, &code));
  EXPECT_EQ(0u, length);
  // 64 entries parse, 65 do not; nor do entries beyond the image's length.
  dev.SetWord(0xF000, 64);
  EXPECT_EQ(0, common_nvm_nvm_parse_extended_dir_image(0xF000, 780, &dir));
  dev.SetWord(0xF000, 65);
  EXPECT_EQ(-1, common_nvm_nvm_parse_extended_dir_image(0xF000, 780, &dir));
  dev.SetWord(0xF000, 13);
  EXPECT_EQ(-1, common_nvm_nvm_parse_extended_dir_image(0xF000, 8 + 12 * 12, &dir));
  EXPECT_EQ(0, common_nvm_nvm_parse_extended_dir_image(0xF000, 8 + 12 * 13, &dir));
  int found = 1;
  dev.SetWord(0xF000, 0xFFFFFFFF);
  EXPECT_EQ(-1, common_nvm_nvm_find_image_in_extended_dir(&found, 0x50000001, &start, &length, &index));
  EXPECT_EQ(0, found);
  // A read failure of entry 15: no extended directory, found 0, result 0.
  dev.failFrom = 20 + 12 * 15;
  dev.failTo = dev.failFrom + 12;
  EXPECT_EQ(0, common_nvm_nvm_find_image_in_extended_dir(&found, 0x50000001, &start, &length, &index));
  EXPECT_EQ(0, found);
}

// A complete NVRAM image file: the simulated layout, cut to `len` bytes.
std::vector<uint8_t> FileOf(const std::vector<uint8_t>& nvram, uint32_t len) {
  return std::vector<uint8_t>(nvram.begin(), nvram.begin() + len);
}

TEST(NvmDir, FileAgreement) {
  MorvikNvm dev;
  // The file's words are taken as they lie in memory: a little-endian copy
  // of the layout's word values.
  std::vector<uint8_t> file(0x10000, 0);
  for (uint32_t off = 0; off + 4 <= 0xF000 + 780; off += 4) {
    const uint32_t w = dev.Word(off);
    memcpy(&file[off], &w, 4);
  }
  EXPECT_EQ(1, isDirEntryThereInFile(file.data(), static_cast<uint32_t>(file.size()), 0xC0000000));
  EXPECT_EQ(1, isDirEntryThereInFile(file.data(), static_cast<uint32_t>(file.size()), 0x50000001));
  EXPECT_EQ(0, isDirEntryThereInFile(file.data(), static_cast<uint32_t>(file.size()), 0x90800003));
  // Cut before the extended directory: its images are absent, no read past.
  const std::vector<uint8_t> cut = FileOf(file, 0xF004);
  EXPECT_EQ(0, isDirEntryThereInFile(cut.data(), static_cast<uint32_t>(cut.size()), 0x50000001));
  EXPECT_EQ(0, isDirEntryThereInFile(file.data(), 24, 0xC0000000));
  // Neither holds RBX, NCSI or RQK; both hold FEB_CFG and FEB_CFG2 and
  // neither FCOE_B, FEB_CFG3 or FEB_CFG4.
  EXPECT_EQ(1, dg_doRBXMatch(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(1, dg_doNCSIMatch(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(1, dg_doImageTypeMatch(file.data(), static_cast<uint32_t>(file.size()), 0x90800003));
  EXPECT_EQ(0, dg_doImageTypeMatch(file.data(), static_cast<uint32_t>(file.size()), 0x10000000));
  EXPECT_EQ(1, dg_doFCOEMatch(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(0, dg_doFCOEMatch(cut.data(), static_cast<uint32_t>(cut.size())));
  // A file with RBX in its directory disagrees with the NVRAM.
  const uint32_t rbx = 0x10000000 | 0x100;
  memcpy(&file[20 + 12 * 3 + 4], &rbx, 4);
  EXPECT_EQ(0, dg_doRBXMatch(file.data(), static_cast<uint32_t>(file.size())));
}

// A ROM image of `units` 512-byte blocks with its PCI data structure at 0x1C.
void PutRom(std::vector<uint8_t>* b, uint32_t at, uint8_t units, uint16_t vid, uint16_t did, uint8_t code, bool last) {
  uint8_t* r = b->data() + at;
  r[0] = 0x55;
  r[1] = 0xAA;
  r[2] = units;
  r[24] = 0x1C;
  uint8_t* p = r + 0x1C;
  memcpy(p, "PCIR", 4);
  p[4] = static_cast<uint8_t>(vid);
  p[5] = static_cast<uint8_t>(vid >> 8);
  p[6] = static_cast<uint8_t>(did);
  p[7] = static_cast<uint8_t>(did >> 8);
  p[16] = units;
  p[20] = code;
  p[21] = last ? 0x80 : 0;
  r[100] = 0x5A;  // some code bytes
}

TEST(NvmDir, BootAgentRomHeaders) {
  NvmTestDevice dev;
  std::vector<uint8_t> rom(2048, 0);
  PutRom(&rom, 0, 2, 0x1E6B, 0x164E, 0, false);
  PutRom(&rom, 1024, 2, 0x1E6B, 0x164E, 3, true);
  const std::vector<uint8_t> before = rom;
  // Ids already right: no change.
  EXPECT_EQ(0, common_nvm_update_rbx_hdr(rom.data(), 2048, 0x1E6B, 0x164E));
  EXPECT_EQ(before, rom);
  EXPECT_EQ(0, common_nvm_update_rbx_hdr(rom.data(), 2048, 0x1E6C, 0x16A1));
  for (uint32_t at : {0u, 1024u}) {
    EXPECT_EQ(0x6C, rom[at + 0x1C + 4]);
    EXPECT_EQ(0x1E, rom[at + 0x1C + 5]);
    EXPECT_EQ(0xA1, rom[at + 0x1C + 6]);
    EXPECT_EQ(0x16, rom[at + 0x1C + 7]);
  }
  // The legacy image's bytes sum to 0 again; the EFI image's checksum byte
  // is left alone.
  uint8_t sum = 0;
  for (uint32_t k = 0; k < 1024; ++k) sum = static_cast<uint8_t>(sum + rom[k]);
  EXPECT_EQ(0, sum);
  EXPECT_EQ(0, rom[1024 + 7]);
  // Refused: an unknown device, a bad signature, a chain running past the
  // buffer, an image of no length before the last.
  std::vector<uint8_t> bad = before;
  bad[0x1C + 6] = 0x34;
  EXPECT_EQ(-1, common_nvm_update_rbx_hdr(bad.data(), 2048, 0x1E6C, 0x16A1));
  bad = before;
  bad[0] = 0;
  EXPECT_EQ(-1, common_nvm_update_rbx_hdr(bad.data(), 2048, 0x1E6C, 0x16A1));
  bad = before;
  EXPECT_EQ(-1, common_nvm_update_rbx_hdr(bad.data(), 1040, 0x1E6C, 0x16A1));
  bad = before;
  bad[0x1C + 16] = 0;
  EXPECT_EQ(-1, common_nvm_update_rbx_hdr(bad.data(), 2048, 0x1E6C, 0x16A1));

  image_header_t h = {0, 0, 0x6C706269, 0, 0};
  EXPECT_EQ(0, common_nvm_nvm_is_legacy_iscsi_image(&h));
  h.type = 0x62690000;
  EXPECT_EQ(-1, common_nvm_nvm_is_legacy_iscsi_image(&h));
  std::vector<uint8_t> bcv(32, 0);
  bcv[16] = 0xBC;
  EXPECT_EQ(1, common_nvm_is_bcv_image_type(bcv.data(), 32));
  EXPECT_EQ(0, common_nvm_is_bcv_image_type(bcv.data(), 16));
}

TEST(NvmDir, SwimAndFixedImages) {
  NvmTestDevice dev;
  dev.SetWord(0x1020, 0xABCD0001);
  EXPECT_EQ(1, active_swim_image(0xE0000001, 0x1000, 0xABCD0001));
  EXPECT_EQ(0, active_swim_image(0xE0000001, 0x1000, 0xABCD0002));
  EXPECT_EQ(0, active_swim_image(0x20000003, 0x1000, 0xABCD0001));  // MFW1 is no SWIM image
  EXPECT_EQ(1, fixed_offset_image(0xC0800003, 0x1000, 0));          // BDN
  EXPECT_EQ(0, fixed_offset_image(0x20000003, 0x1000, 0xABCD0001));
  dev.failFrom = 0x1020;
  dev.failTo = 0x1024;
  EXPECT_EQ(0, active_swim_image(0xE0000001, 0x1000, 0xABCD0001));
}

}  // namespace
