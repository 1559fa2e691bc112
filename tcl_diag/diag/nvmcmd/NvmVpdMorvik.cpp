// Where a Morvik adapter keeps its VPD image.
#include "NvmVpd.h"

#include "NvmDir.h"
#include "NvmImageTable.h"

#include <cstring>

int is_vpd_image_exist(_NVM_INTERFACE_, u32_t* start, u32_t* length) {
  const img_table_t* row = nullptr;
  for (const img_table_t& r : img_table)
    if (strstr(r.image_name, "VPD") != nullptr) {
      row = &r;
      break;
    }
  uint32_t dirStart = 0, dirLength = 0, type = 0;
  if (row == nullptr ||
      common_nvm_nvm_get_dir_info(kNvmExtDirEntry, &dirStart, &dirLength, nullptr, &type, nullptr) != 0 ||
      type != kNvmTypeExtDir)
    return 0;
  extended_dir_image_t dir;
  memset(&dir, 0, sizeof dir);
  if (common_nvm_nvm_parse_extended_dir_image(dirStart, dirLength, &dir) != 0) return 0;
  int index = -1;
  uint32_t at = 0, n = 0;
  if (common_nvm_nvm_find_extended_dir_entry(row->dir_type, &dir, &index, &at, nullptr, &n, nullptr) != 0) return 0;
  if (start != nullptr) *start = at;
  if (length != nullptr) *length = n;
  return 1;
}
