// The Zr4 image table of the command set: the name of each Zr4 image type
// and the `upgrade` option that selects it, with the look-ups by option,
// name and type and the pairing of primary and secondary images.
#ifndef VTDM_NVMCMD_ZR4_IMAGE_TABLE_H
#define VTDM_NVMCMD_ZR4_IMAGE_TABLE_H

#include <cstdint>

struct zr4_image_table_t {
  char name[32];    // NUL-terminated
  char option[32];  // the upgrade option; empty for an image no option selects
  uint32_t type;    // the Zr4 image type the directory keeps
};

extern const zr4_image_table_t g_image_table_zr4[];
uint32_t common_nvm_image_table_size_zr4();

// 0 with the first row whose option (name) equals the text exactly; -1 for a
// null text or output, or no such row.
int find_image_in_table(const char* option, const zr4_image_table_t** row);
int find_image_in_table_by_name(const char* name, const zr4_image_table_t** row);
// 0 with the type of the first row of that name; -1, the output untouched.
int image_name_2_type(const char* name, uint32_t* type);
// 0 with the name (at least 32 bytes of room) of the first row of the type.
int find_image_name_by_type(uint32_t type, char* name);
// The partner of a paired type: direction 0 the secondary of a primary, 1
// the primary of a secondary, any other direction the partner of either; a
// type without a partner (or of the wrong member) comes back unchanged.
uint32_t get_alt_image_type(uint32_t direction, uint32_t type);

// The Zr4 image types the command set names.
enum : uint32_t {
  kZr4Tim1 = 1, kZr4Tim2 = 2, kZr4Mim1 = 3, kZr4Mim2 = 4, kZr4Rbx = 5, kZr4OptModules = 6, kZr4Vpd = 7,
  kZr4MfwTrace1 = 8, kZr4MfwTrace2 = 9, kZr4NvmCfg1 = 10, kZr4Dir1 = 12, kZr4HwSet = 16, kZr4Lim = 17,
  kZr4Rqk = 20, kZr4InitHw = 25, kZr4DefaultCfg = 26, kZr4CrashDump = 27, kZr4Meta = 28, kZr4IscsiCfg = 29,
  kZr4FcoeCfg = 31, kZr4EthPhy1 = 32, kZr4EthPhy2 = 33, kZr4Pk = 36, kZr4Recovery = 37, kZr4Pldm = 38,
};

#endif
