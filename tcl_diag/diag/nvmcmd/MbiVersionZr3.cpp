// The Morvik package version (see MbiVersionZr3.h).
#include "MbiVersionZr3.h"

#include "NvmAccess.h"
#include "NvmDir.h"

namespace {

constexpr uint32_t kMbiVersionZr3TypeCfgShared = 0xE0000003;
constexpr uint32_t kVersionAt = 72, kDateAt = 76;

}  // namespace

int get_mbi_version(uint32_t* version, uint32_t* date) {
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  const int status = common_nvm_nvm_find_image_in_extended_dir(&found, kMbiVersionZr3TypeCfgShared, &start, &length, &index);
  if (status != 0 || found == 0) return status;
  *version = 0;
  *date = 0;
  if (length <= kDateAt) return 0;
  if (common_nvm_read_nvram(start + kDateAt, date, 4, true) != 0) return -1;
  return common_nvm_read_nvram(start + kVersionAt, version, 4, true);
}
