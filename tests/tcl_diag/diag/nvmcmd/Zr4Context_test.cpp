// The command set's Zr4 context: the image table and its look-ups, the
// directory copies and the choice of the active one, the image header and
// the file routines. Directories are laid out by hand here, their check
// words with zlib.
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmTestDevice.h"
#include "TestRoot.h"
#include "Zr4Dir.h"
#include "Zr4TestDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vtdm_test::NvmTestDevice;

namespace {

void PutContextLe(std::vector<uint8_t>* b, uint32_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

using Entry = vtdm_test::Zr4DirEntry;
// One directory copy; a broken one has a bit of its check word flipped.
void PutDir(NvmTestDevice* d, uint32_t base, uint32_t seq, const std::vector<Entry>& entries, bool goodCrc = true) {
  vtdm_test::PutZr4TestDir(d, base, seq, entries);
  if (!goodCrc) d->nvram[base + 12 + 20 * entries.size()] ^= 1;
}

struct Zr4ContextDevice : NvmTestDevice {
  Zr4ContextDevice() : NvmTestDevice(0x10000, 0x1656) { Toe("NIC_TYPE", "6"); }
};

TEST(Zr4ImageTable, LookUps) {
  EXPECT_EQ(47u, common_nvm_image_table_size_zr4());
  const zr4_image_table_t* row = nullptr;
  EXPECT_EQ(-1, find_image_in_table("-mfw", &row));  // the bundle is no row
  ASSERT_EQ(0, find_image_in_table("-rbx", &row));
  EXPECT_EQ(&g_image_table_zr4[4], row);
  EXPECT_EQ(-1, find_image_in_table("-RBX", &row));
  EXPECT_EQ(-1, find_image_in_table(nullptr, &row));
  ASSERT_EQ(0, find_image_in_table_by_name("ROMTEST", &row));
  EXPECT_EQ(240u, row->type);
  uint32_t type = 99;
  EXPECT_EQ(0, image_name_2_type("BACKUP_KC", &type));
  EXPECT_EQ(42u, type);
  type = 99;
  EXPECT_EQ(-1, image_name_2_type("TIM3", &type));
  EXPECT_EQ(99u, type);
  char name[32];
  EXPECT_EQ(0, find_image_name_by_type(31, name));
  EXPECT_STREQ("FCOE_CFG", name);
  for (uint32_t missing : {30u, 35u, 45u, 46u, 47u}) EXPECT_EQ(-1, find_image_name_by_type(missing, name)) << missing;
  // The empty option of BACKUP_KC: an empty word finds it.
  ASSERT_EQ(0, find_image_in_table("", &row));
  EXPECT_STREQ("BACKUP_KC", row->name);
}

TEST(Zr4ImageTable, Partners) {
  const struct {
    uint32_t direction, type, expect;
  } cases[] = {{0, 13, 21}, {1, 21, 13}, {1, 13, 13}, {2, 21, 13}, {0, 10, 10}, {0, 1, 2},  {1, 2, 1},
               {0xFF, 3, 4}, {0xFF, 4, 3}, {0, 32, 33}, {1, 24, 18}, {0, 9, 9},   {0xFF, 17, 17}};
  for (const auto& c : cases) EXPECT_EQ(c.expect, get_alt_image_type(c.direction, c.type)) << c.direction << "/" << c.type;
}

TEST(Zr4Dir, CrcOfOneWord) {
  const uint32_t word = 0x31323334;
  uint32_t crc = 0;
  compute_crc_from_buf(&word, 4, &crc);
  EXPECT_EQ(0xA3E0E39Bu, crc);
}

TEST(Zr4Dir, ActiveCopy) {
  const std::vector<Entry> one = {{12, 0x2000, 36}}, two = {{12, 0x2000, 56}, {5, 0x8000, 0x400}};
  const struct {
    const char* what;
    uint32_t seq0, seq1;
    bool good0, good1;
    int rc;
    uint32_t copy, next;
  } cases[] = {
      {"5 and 6", 5, 6, true, true, 0, 1, 0},
      {"6 and 6", 6, 6, true, true, 0, 0, 0},
      {"7 and 6", 7, 6, true, true, 0, 0, 1},
      {"newer copy broken", 5, 6, true, false, 0, 0, 1},
      {"erased copy 1", 5, 0xFFFFFFFF, true, true, 0, 0, 1},
      {"erased copy 0", 0xFFFFFFFE, 2, true, true, 0, 1, 0},
      {"negative", 0x80000001, 1, true, true, 0, 1, 1},
      {"none", 1, 2, false, false, -1, 0, 0},
  };
  for (const auto& c : cases) {
    Zr4ContextDevice d;
    PutDir(&d, 0x2000, c.seq0, one, c.good0);
    PutDir(&d, 0x3000, c.seq1, two, c.good1);
    uint32_t copy = 9, next = 9;
    EXPECT_EQ(c.rc, get_active_dir(&copy, &next)) << c.what;
    EXPECT_EQ(c.copy, copy) << c.what;
    EXPECT_EQ(c.next, next) << c.what;
  }
}

TEST(Zr4Dir, ACopyOf150EntriesIsNeverActive) {
  Zr4ContextDevice d;
  std::vector<Entry> many(150, Entry{34, 0x9000, 4});
  PutDir(&d, 0x2000, 9, many);
  uint32_t copy = 0, next = 0;
  EXPECT_EQ(-1, get_active_dir(&copy, &next));
  // secure_nvm_dir alone takes it.
  std::vector<uint8_t> buf(kZr4DirBytes);
  nvm_dir* dir = reinterpret_cast<nvm_dir*>(buf.data());
  EXPECT_EQ(0, secure_nvm_dir(0, dir));
  EXPECT_EQ(150u, dir->num_images);
  PutContextLe(&d.nvram, 0x2004, 205);
  EXPECT_EQ(-1, secure_nvm_dir(0, dir));
}

TEST(Zr4Dir, NoValidCopyGivesAFreshDirectory) {
  Zr4ContextDevice d;
  uint32_t start = 0, len = 0;
  EXPECT_EQ(0, nvm_find_image(12, &start, &len, nullptr));
  EXPECT_EQ(0x2000u, start);
  EXPECT_EQ(36u, len);
  EXPECT_EQ(-1, nvm_find_image(5, &start, &len, nullptr));
  EXPECT_EQ(0, util_hasPXE_zr4());
}

TEST(Zr4Dir, FindAndLoad) {
  Zr4ContextDevice d;
  PutDir(&d, 0x2000, 1, {{12, 0x2000, 76}, {10, 0x8000, 12}, {5, 0x9000, 0x400}, {10, 0xA000, 8}});
  for (uint32_t i = 0; i < 12; ++i) d.nvram[0x8000 + i] = static_cast<uint8_t>(0xA0 + i);
  EXPECT_EQ(1, util_hasPXE_zr4());
  uint32_t* image = nullptr;
  uint32_t start = 0, len = 0;
  ASSERT_EQ(0, nvm_load_image(d.record().m_tcl_interp, 10, &image, &start, &len));
  EXPECT_EQ(0x8000u, start);
  EXPECT_EQ(12u, len);
  EXPECT_EQ(0, memcmp(image, &d.nvram[0x8000], 12));
  os_if_free(image);
  // A type outside the six configuration images is refused unread.
  d.log.clear();
  EXPECT_EQ(-1, nvm_load_image(d.record().m_tcl_interp, 5, &image, &start, &len));
  EXPECT_EQ(nullptr, image);
  EXPECT_TRUE(d.log.empty());
  // A failed read hands out no buffer.
  d.failFrom = 0x8000, d.failTo = 0x8004;
  EXPECT_NE(0, nvm_load_image(d.record().m_tcl_interp, 10, &image, &start, &len));
  EXPECT_EQ(nullptr, image);
  EXPECT_EQ(0u, len);
}

// A fresh directory describes itself; entries are found by type (first
// one) and by table name, and an absent type or unknown name gives -1 with
// the index 0.
TEST(Zr4Dir, FreshDirectoryAndLookUpsInIt) {
  std::vector<nvm_dir> buffer(1);
  nvm_dir& dir = buffer[0];
  memset(&dir, 0x5A, sizeof dir);
  ASSERT_EQ(0, init_nvm_dir(&dir));
  EXPECT_EQ(1, dir.seq);
  ASSERT_EQ(1u, dir.num_images);
  EXPECT_EQ(12u, dir.code_images[0].image_type);
  EXPECT_EQ(0x2000u, dir.code_images[0].nvm_start_addr);
  EXPECT_EQ(36u, dir.code_images[0].len);
  EXPECT_EQ(0u, dir.code_images[0].sram_start_addr);
  EXPECT_EQ(0u, dir.code_images[0].sram_run_addr);

  dir.num_images = 4;
  dir.code_images[1] = {10, 0x8000, 12, 0, 0};
  dir.code_images[2] = {5, 0x9000, 0x400, 0, 0};
  dir.code_images[3] = {10, 0xA000, 8, 0, 0};
  uint32_t index = 77;
  EXPECT_EQ(0, find_image_by_type_in_dir(&dir, 10, &index));
  EXPECT_EQ(1u, index);
  EXPECT_EQ(-1, find_image_by_type_in_dir(&dir, 26, &index));
  EXPECT_EQ(0u, index);
  index = 77;
  EXPECT_EQ(0, find_image_by_name_in_dir(&dir, "NVM_CFG1", &index));
  EXPECT_EQ(1u, index);
  index = 77;
  EXPECT_EQ(-1, find_image_by_name_in_dir(&dir, "NO_SUCH_IMAGE", &index));
}

TEST(Zr4Dir, DumpFileMode) {
  Zr4ContextDevice d;
  PutDir(&d, 0x2000, 1, {{12, 0x2000, 56}, {10, 0x8000, 12}});
  vtdm_test::ScopedTempDir dir;
  const std::string cfg = dir.path() + "/NvmCfg1.bin";
  std::ofstream(cfg, std::ios::binary) << "12345678";
  g_use_dump_files = true;
  snprintf(g_parsed_file_names.name[0], sizeof g_parsed_file_names.name[0], "%s", cfg.c_str());
  g_parsed_file_names.name[1][0] = '\0';
  snprintf(g_parsed_file_names.name[2], sizeof g_parsed_file_names.name[2], "%s", (cfg + "-none").c_str());
  Tcl_Interp* interp = d.record().m_tcl_interp;
  uint32_t* image = nullptr;
  uint32_t start = 9, len = 0;
  // NVM_CFG1 from its dump file, not from NVRAM.
  EXPECT_EQ(0, nvm_load_image(interp, 10, &image, &start, &len));
  EXPECT_EQ(8u, len);
  EXPECT_EQ(0u, start);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(0, memcmp(image, "12345678", 8));
  os_if_free(image);
  EXPECT_EQ(2, nvm_load_image(interp, 26, &image, &start, &len));   // no dump file named
  EXPECT_EQ(63, nvm_load_image(interp, 28, &image, &start, &len));  // named, missing
  EXPECT_EQ(2, nvm_load_image(interp, 29, &image, &start, &len));   // no dump file of its kind
  EXPECT_EQ(nullptr, image);
  // No directory copy is active in this mode.
  uint32_t copy = 7, next = 7;
  EXPECT_EQ(-1, get_active_dir(&copy, &next));
  EXPECT_EQ(0u, copy + next);
  g_use_dump_files = false;
  g_parsed_file_names = {};
}

TEST(Zr4Dir, ImageHeader) {
  Zr4ContextDevice d;
  const zr4_image_table_t* row = nullptr;
  ASSERT_EQ(0, find_image_in_table("-tim1", &row));
  uint8_t five[5] = {1, 2, 3, 4, 5};
  image_header h = {};
  ASSERT_EQ(&h, create_image_header(five, 5, row, kUpgradeSingleImage, &h));
  EXPECT_EQ(0x669955AAu, h.magic);
  EXPECT_EQ(3u, h.version);
  EXPECT_EQ(1u, h.type);
  EXPECT_EQ(0x400000u, h.image_info);
  EXPECT_EQ(8u, h.byte_cnt);
  EXPECT_EQ(0u, h.start_addr + h.run_addr + h.image);
  // On a Vk7 adapter the image information differs.
  d.Toe("CHIP_TYPE", "16");
  image_header vk7 = {};
  ASSERT_EQ(&vk7, create_image_header(five, 5, row, kUpgradeSingleImage, &vk7));
  EXPECT_EQ(0x200000u, vk7.image_info);
  // An older header of the file is converted in place.
  uint32_t headed[10] = {0x669955AA, 2, 0x01400000, 0x400000, 0, 0, 8, 0, 0x11, 0x22};
  image_header spare = {};
  EXPECT_EQ(reinterpret_cast<image_header*>(headed),
            create_image_header(reinterpret_cast<uint8_t*>(headed), sizeof headed, row, kUpgradeSingleImage, &spare));
  EXPECT_EQ(3u, headed[1]);
  EXPECT_EQ(10u, headed[2]);
  EXPECT_EQ(0u, spare.magic);
  // A bundle is its own header; no data, no header.
  EXPECT_EQ(reinterpret_cast<image_header*>(five), create_image_header(five, 5, nullptr, kUpgradeBundle, nullptr));
  EXPECT_EQ(nullptr, create_image_header(five, 0, row, kUpgradeSingleImage, &h));
  EXPECT_EQ(nullptr, create_image_header(nullptr, 5, row, kUpgradeSingleImage, &h));
}

std::string ReadAll(const std::string& path) {
  return vtdm_test::ReadText(path);
}

TEST(NvmCmdFile, ReadsWholeFilesOnly) {
  vtdm_test::ScopedTempDir dir;
  const std::string path = dir.path() + "/img";
  std::ofstream(path, std::ios::binary) << "ABCDEFGH";
  uint8_t buf[16];
  uint32_t got = 99;
  EXPECT_EQ(0, read_bin_file(nullptr, path.c_str(), buf, 8, &got));
  EXPECT_EQ(8u, got);
  // Asking for more than the file holds is a failure, never a part-filled
  // buffer.
  got = 99;
  EXPECT_EQ(126, read_bin_file(nullptr, path.c_str(), buf, 12, &got));
  EXPECT_EQ(0u, got);
  EXPECT_EQ(63, read_bin_file(nullptr, (path + "-none").c_str(), buf, 8, &got));
  EXPECT_EQ(2, read_bin_file(nullptr, path.c_str(), buf, 0, &got));
  // A file that exists but cannot be opened.
  if (geteuid() != 0) {
    chmod(path.c_str(), 0);
    EXPECT_EQ(126, read_bin_file(nullptr, path.c_str(), buf, 8, &got));
    chmod(path.c_str(), 0644);
  }
  uint8_t* whole = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(0, image_file_open(nullptr, path.c_str(), &whole, &size));
  EXPECT_EQ(8u, size);
  EXPECT_EQ(0, memcmp(whole, "ABCDEFGH", 8));
  os_if_free(whole);
  EXPECT_EQ(63, image_file_open(nullptr, (path + "-none").c_str(), &whole, &size));
  EXPECT_EQ(nullptr, whole);
  EXPECT_EQ(2, image_file_open(nullptr, nullptr, &whole, &size));
}

TEST(NvmCmdFile, WritesNewFilesAndRewritesThroughARename) {
  vtdm_test::ScopedTempDir dir;
  const std::string path = dir.path() + "/out";
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint32_t written = 0;
  EXPECT_EQ(0, write_bin_file(nullptr, path.c_str(), data, 8, &written));
  EXPECT_EQ(8u, written);
  EXPECT_EQ(50, write_bin_file(nullptr, path.c_str(), data, 4, &written));
  EXPECT_EQ(0u, written);
  EXPECT_EQ(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), ReadAll(path));
  const std::string link = dir.path() + "/link";
  ASSERT_EQ(0, symlink((dir.path() + "/nowhere").c_str(), link.c_str()));
  EXPECT_EQ(50, write_bin_file(nullptr, link.c_str(), data, 8, &written));
  struct stat st;
  EXPECT_NE(0, stat((dir.path() + "/nowhere").c_str(), &st));
  // Every word byte-reversed, the file replaced whole.
  struct stat before;
  ASSERT_EQ(0, stat(path.c_str(), &before));
  EXPECT_EQ(0, reverse_endianity_file(nullptr, path.c_str()));
  EXPECT_EQ(std::string("\x04\x03\x02\x01\x08\x07\x06\x05", 8), ReadAll(path));
  struct stat after;
  ASSERT_EQ(0, stat(path.c_str(), &after));
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(63, reverse_endianity_file(nullptr, (path + "-none").c_str()));
}

TEST(NvmCmdContext, IdentityFromToe) {
  Zr4ContextDevice d;
  Tcl_Interp* interp = d.record().m_tcl_interp;
  uint32_t version = 0, bundle = 7;
  EXPECT_EQ(-1, get_running_mfw(interp, &version, &bundle));
  EXPECT_EQ(0xFFFFFFFFu, version);
  EXPECT_EQ(7u, bundle);
  d.Toe("RUNNING_MFW_VER", "134354944");
  EXPECT_EQ(-1, get_running_mfw(interp, &version, &bundle));
  EXPECT_EQ(134354944u, version);
  EXPECT_EQ(0xFFFFFFFFu, bundle);
  d.Toe("ACTIVE_BUNDLE", "1");
  EXPECT_EQ(0, get_running_mfw(interp, &version, &bundle));
  EXPECT_EQ(1u, bundle);
  uint32_t vid = 1, did = 2, svid = 3, ssid = 4;
  d.Toe("VID", "7788");
  d.Toe("SSID", "58612");
  EXPECT_EQ(0, get_4part_pci_ids(interp, &vid, &did, &svid, &ssid));
  EXPECT_EQ(7788u, vid);
  EXPECT_EQ(2u, did);
  EXPECT_EQ(3u, svid);
  EXPECT_EQ(58612u, ssid);
  uint8_t cfg[40] = {};
  memcpy(cfg + 20, "SN0123456789ABCDEF", 18);
  char serial[17];
  EXPECT_EQ(0, get_sn_from_cfg(cfg, serial));
  EXPECT_STREQ("SN0123456789ABCD", serial);
}

}  // namespace
