// Image deletion (see NvmDelete.h).
#include "NvmDelete.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmProgram.h"
#include "NvmRoom.h"
#include "NvmVersion.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kTypeBc2 = 0x00000000;
constexpr uint32_t kNvmDeleteTypeNcsiCmn = 0x20000000;
constexpr uint32_t kNvmDeleteTypeNcsiElib = 0x60000000;
const uint32_t kSwimA[12] = {0xE0000001, 0xF0000001, 0x10000003, 0x40000003, 0x50000003, 0x60000003,
                             0x70000003, 0x80000003, 0x20800001, 0x30800001, 0x40800001, 0x50800001};
const uint32_t kSwimB[12] = {0x10800003, 0x20800003, 0x30800003, 0x40800003, 0x50800003, 0x60800003,
                             0x70800003, 0x80800003, 0xB0800003, 0xE0800003, 0x60800001, 0x70800001};

// The extended directory when directory entry 15 holds one: 1 read, 0
// none, -1 unreadable.
int LoadExtDir(extended_dir_image_t* dir, uint32_t* start) {
  uint32_t type = 0, length = 0;
  if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, start, &length, nullptr, &type, nullptr) != 0 ||
      type != kNvmTypeExtDir)
    return 0;
  memset(dir, 0, sizeof *dir);
  return common_nvm_nvm_parse_extended_dir_image(*start, length, dir) == 0 ? 1 : -1;
}

// Deletes the entry of `type` when the record lists it: 1 deleted, 0 not
// listed, -1 the deletion failed.
int DeleteType(extended_dir_image_t* dir, uint32_t start, uint32_t type) {
  int index = -1;
  if (common_nvm_nvm_find_extended_dir_entry(type, dir, &index, nullptr, nullptr, nullptr, nullptr) != 0) return 0;
  return common_nvm_nvm_delete_extended_dir_entry(dir, static_cast<uint32_t>(index), start) == 0 ? 1 : -1;
}

// The SWIM version of a listed image matches the running bootcode.
bool SwimRunning(const extended_dir_image_t& dir, uint32_t type, bool* present) {
  uint32_t at = 0;
  extended_dir_image_t copy = dir;
  *present = common_nvm_nvm_find_extended_dir_entry(type, &copy, nullptr, &at, nullptr, nullptr, nullptr) == 0;
  if (!*present) return false;
  const img_table_t* row = nullptr;
  if (common_nvm_find_entry_in_image_table(type, &row) != 0) return false;
  char text[kNvmVersionText];
  common_nvm_fw_ver_string(NvmImageRef{0, at, 0}, row->image_name, text);
  const std::string name = row->image_name;
  int a = 0, b = 0, c = 0, d = 0;
  if (sscanf(text, (name + " %d.%d.%d.%d").c_str(), &a, &b, &c, &d) != 4) {
    d = 0;
    if (sscanf(text, (name + " %d.%d.%d").c_str(), &a, &b, &c) != 3) return false;
  }
  const uint32_t ua = a, ub = b, uc = c, ud = d;
  return ua == running_bc_major && ub == running_bc_minor &&
         (uc == running_bc_build * 100 + running_bc_drop || (uc == running_bc_build && ud == running_bc_drop));
}

}  // namespace

int common_nvm_nvm_delete_extended_dir_entry(extended_dir_image_t* dir, uint32_t index, uint32_t start) {
  (void)start;
  if (dir == nullptr || dir->no_images == 0 || index >= dir->no_images || index >= kNvmExtDirMaxImages) return -1;
  if (dir->no_images == 1) return common_nvm_update_dir_entry(kNvmExtDirEntry, 0, 0, 0, 0, 0) == 0 ? 0 : -1;
  uint32_t place = 0;
  if (common_nvm_find_room(kNvmTypeExtDir, sizeof *dir, dir, 0, 0, &place) != 0) return -1;
  if (dir->no_images > kNvmExtDirMaxImages || index >= dir->no_images) return -1;
  const uint32_t last = dir->no_images - 1;
  dir->total_byte_cnt -= dir->extended_dir_images[index].code_attribute & kNvmLengthMask;
  dir->extended_dir_images[index] = dir->extended_dir_images[last];
  memset(&dir->extended_dir_images[last], 0, sizeof dir->extended_dir_images[last]);
  dir->no_images = last;
  uint32_t written = 0;
  if (common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(dir), sizeof *dir, place, PRG_FLAG_APPEND_CRC,
                             &written) != 0)
    return -1;
  return common_nvm_update_dir_entry(kNvmExtDirEntry, place, written, 0, kNvmTypeExtDir, 0x01000000) == 0 ? 0 : -1;
}

int common_nvm_delete_bc_and_ncsi_images() {
  uint32_t index = 0;
  if (common_nvm_nvm_find_dir_entry(kTypeBc2, &index) == 0) {
    printfWrapper("Deleting old BC image ..\n");
    common_nvm_update_bootstrap(0, 0, 0);
    common_nvm_update_dir_entry(index, 0, 0, 0, 0, 0);
  }
  if (common_nvm_nvm_find_dir_entry(kNvmDeleteTypeNcsiCmn, &index) == 0) {
    printfWrapper("Deleting old NCSI image ..\n");
    common_nvm_update_dir_entry(index, 0, 0, 0, 0, 0);
  }
  if (common_nvm_nvm_find_dir_entry(kNvmDeleteTypeNcsiElib, &index) == 0) common_nvm_update_dir_entry(index, 0, 0, 0, 0, 0);
  return 0;
}

int common_nvm_delete_swim_group_b_images() {
  extended_dir_image_t dir;
  uint32_t start = 0;
  if (LoadExtDir(&dir, &start) != 1) return 0;
  for (uint32_t type : kSwimB) DeleteType(&dir, start, type);
  return 0;
}

int common_nvm_delete_unused_swim_images(uint32_t* active) {
  *active = 0;
  if (ReadRunningBootcodeVersion() != 0) return -1;
  extended_dir_image_t dir;
  uint32_t start = 0;
  if (LoadExtDir(&dir, &start) != 1) return 0;
  for (const uint32_t(*group)[12] : {&kSwimA, &kSwimB})
    for (uint32_t type : *group) {
      bool present = false;
      if (SwimRunning(dir, type, &present)) {
        if (type == kSwimA[0]) *active = 1;
        if (type == kSwimB[0]) *active = 2;
      } else if (present) {
        DeleteType(&dir, start, type);
      }
    }
  return 0;
}

int common_nvm_delete_mfw_and_swim_images(uint32_t delete_mfw_cmd, uint32_t delete_swim) {
  extended_dir_image_t dir;
  uint32_t start = 0;
  const int has = LoadExtDir(&dir, &start);
  if (has <= 0) return has;
  if (delete_mfw_cmd == 1) DeleteType(&dir, start, 0x20000003);
  if (delete_mfw_cmd == 1 || delete_mfw_cmd == 2) {
    DeleteType(&dir, start, 0x30000003);
    DeleteType(&dir, start, 0x90000003);
  }
  uint32_t active = 0, target = 0;
  common_nvm_find_active_unused_swim_images(&active, &target);
  // The search may have refreshed the record; read it again.
  if (LoadExtDir(&dir, &start) != 1) return 0;
  if (delete_swim != 0 && (active == 1 || active == 2))
    for (uint32_t type : active == 2 ? kSwimA : kSwimB) DeleteType(&dir, start, type);
  return 0;
}

int common_nvm_delete_rqk_image() {
  const img_table_t* row = nullptr;
  uint32_t s = 0, l = 0;
  common_nvm_get_image_in_extended_dir_info("RQK", &s, &l, &row);
  if (row == nullptr) return 0;
  extended_dir_image_t dir;
  uint32_t start = 0;
  const int has = LoadExtDir(&dir, &start);
  if (has <= 0) return has;
  return DeleteType(&dir, start, row->dir_type) < 0 ? -1 : 0;
}

int common_nvm_delete_vpd_image() {
  const img_table_t* row = nullptr;
  uint32_t s = 0, l = 0;
  common_nvm_get_image_in_extended_dir_info("VPD", &s, &l, &row);
  if (row == nullptr) return -1;
  extended_dir_image_t dir;
  uint32_t start = 0;
  if (LoadExtDir(&dir, &start) != 1) return -1;
  return DeleteType(&dir, start, row->dir_type) == 1 ? 0 : -1;
}

int common_nvm_validate_extended_dir_byte_cnt() {
  extended_dir_image_t dir;
  uint32_t start = 0;
  const int has = LoadExtDir(&dir, &start);
  if (has <= 0) return has;
  uint32_t total = 0;
  for (uint32_t i = 0; i < dir.no_images; ++i) total += dir.extended_dir_images[i].code_attribute & kNvmLengthMask;
  if (total == dir.total_byte_cnt) return 0;
  printfWrapper("Fixing extended dir byte_cnt value from 0x%x to 0x%x.\n", dir.total_byte_cnt, total);
  dir.total_byte_cnt = total;
  return common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(&dir), sizeof dir, start, PRG_FLAG_APPEND_CRC) == 0
             ? 0
             : -1;
}
