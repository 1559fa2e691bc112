// The common image type table of the Morvik and Zr4 NVRAM: one row per
// image kind, tying its type code to its name, the upgrade option that
// selects it, its load code and the type tag its image files carry. Lookups
// scan from row 0 and take the first match.
#ifndef VTDM_NVM_NVM_IMAGE_TABLE_H
#define VTDM_NVM_NVM_IMAGE_TABLE_H

#include <cstdint>

struct img_table_t {
  uint32_t table_index;        // the row number
  const char* image_name;
  const char* upgrade_option;  // "" when no option selects the image
  uint32_t load_code;          // attribute bits 27 to 24 shifted down; 0 none
  uint32_t dir_type;
  uint32_t file_tag;
};

constexpr uint32_t kNvmImageTableRows = 68;
extern const img_table_t img_table[kNvmImageTableRows];

#endif
