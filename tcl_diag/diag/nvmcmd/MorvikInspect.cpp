// The Morvik layout's inspection helpers (see MorvikInspect.h).
#include "MorvikInspect.h"

#include "NvmAccess.h"

#include <cstring>

namespace {

const char* const kExecEnvName[] = {"NONE",   "HOST",   "MCP", "TSTORM", "CSTORM",
                                    "XSTORM", "USTORM", "WC",  "PCIEuc", "HOSTBCV"};

}  // namespace

// clang-format off
const MorvikRegion kMorvikRegions[6] = {
    {"BOOTSTRAP",   0x000, 0x014, false},
    {"DIRECTORY",   0x014, 0x0EC, false},
    {"HW_INFO",     0x100, 0x350, false},
    {"FEAT_INFO",   0x450, 0x0F0, false},
    {"HW_INFO_2",   0x7E8, 0x350, true},
    {"FEAT_INFO_2", 0xB38, 0x0F0, true},
};
// clang-format on

const char* exec_env_text(uint32_t load_code) {
  const uint32_t code = (load_code & kNvmLoadCodeMask) >> 24;
  return code < sizeof kExecEnvName / sizeof kExecEnvName[0] ? kExecEnvName[code] : "";
}

uint32_t morvik_region_count() { return COMMON_NVM_IS_Zr1x() ? 4 : 6; }

ExtDir read_morvik_ext_dir(extended_dir_image_t* dir, uint32_t* start, uint32_t* length) {
  uint32_t s = 0, l = 0, type = 0;
  if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, &s, &l, nullptr, &type, nullptr) != 0 || type != kNvmTypeExtDir)
    return ExtDir::kAbsent;
  if (start != nullptr) *start = s;
  if (length != nullptr) *length = l;
  memset(dir, 0, sizeof *dir);
  return common_nvm_nvm_parse_extended_dir_image(s, l, dir) == 0 ? ExtDir::kParsed : ExtDir::kBad;
}

const img_table_t* find_row_holding(const char* text, uint32_t first, uint32_t last) {
  for (uint32_t i = first; i <= last && i < kNvmImageTableRows; ++i)
    if (strstr(img_table[i].image_name, text) != nullptr) return &img_table[i];
  return nullptr;
}

int read_bootstrap(uint32_t* load_addr, uint32_t* words, uint32_t* flash_addr) {
  return common_nvm_read_nvram(4, load_addr, 4, true) == 0 && common_nvm_read_nvram(8, words, 4, true) == 0 &&
                 common_nvm_read_nvram(12, flash_addr, 4, true) == 0
             ? 0
             : -1;
}

bool morvik_mfw1_listed() {
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  return common_nvm_nvm_find_image_in_extended_dir(&found, kMorvikTypeMfw1, &start, &length, &index) == 0 &&
         found != 0;
}
