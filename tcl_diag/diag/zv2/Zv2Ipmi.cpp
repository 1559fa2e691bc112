#include "Zv2Ipmi.h"

#include "Zv2Crc.h"
#include "Zv2Layout.h"
#include "Zv2Program.h"

#include <cstring>

namespace zv2 {

namespace {
constexpr u32_t kZv2IpmiIpmiCfgType = 0x70000000;
}

u32_t ipmi_cfg_table_location(Tcl_Interp*, u32_t version) { return version < 0x01020000 ? 0x08000000 : 0x08000010; }

u32_t ipmi_block_crc(const u8_t* block) {
  u32_t crc = 0xFFFFFFFF;
  compute_crc(nullptr, block, kIpmiCheckAt, 0, &crc);
  return crc_stored_form(crc);
}

int ipmi_create_cfg(Tcl_Interp* interp) {
  u8_t block[kIpmiBlockLength + 4] = {};
  block[3] = 6;  // the value 6, most significant byte first
  const u32_t crc = ipmi_block_crc(block);
  memcpy(block + kIpmiCheckAt, &crc, 4);
  return nvm_program_image(interp, block, kIpmiBlockLength, kZv2IpmiIpmiCfgType);
}

int ipmi_read_block(Tcl_Interp* interp, u8_t block[kIpmiBlockLength]) {
  u32_t index = 0, start = 0, got = 0;
  if (nvm_find_dir_entry(interp, kZv2IpmiIpmiCfgType, &index) != 0) {
    ipmi_create_cfg(interp);
    if (nvm_find_dir_entry(interp, kZv2IpmiIpmiCfgType, &index) != 0) return 1;
  }
  if (nvm_get_dir_info(interp, index, &start, nullptr, nullptr, nullptr, nullptr) != 0) return 1;
  return nvm_dump_nvm(interp, block, 0, kIpmiBlockLength, start, &got) == 0 && got == kIpmiBlockLength ? 0 : 1;
}

int ipmi_check_crc(Tcl_Interp* interp, bool fix, u32_t* computed, u32_t* stored) {
  u8_t block[kIpmiBlockLength + 4] = {};
  if (ipmi_read_block(interp, block) != 0) return -1;
  *computed = ipmi_block_crc(block);
  memcpy(stored, block + kIpmiCheckAt, 4);
  if (*computed == *stored) return 0;
  if (!fix) return 1;
  memcpy(block + kIpmiCheckAt, computed, 4);
  return nvm_program_image(interp, block, kIpmiBlockLength, kZv2IpmiIpmiCfgType);
}

}  // namespace zv2
