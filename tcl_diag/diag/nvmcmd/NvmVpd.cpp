#include "NvmVpd.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "Zr4Dir.h"

#include <cstring>

namespace {

constexpr u32_t kNvmVpdVpdImageType = 7;
constexpr u32_t kNvmVpdFirstWord = 4;
constexpr u32_t kUsableValueMax = 249;

// The VPD image of the Zr4 directory into a new buffer (the caller frees it
// with os_if_free).
int ReadVpdImage(u8_t** buffer, u32_t* length) {
  u32_t start = 0;
  if (nvm_find_image(kNvmVpdVpdImageType, &start, length, nullptr) != 0) {
    printfWrapper("get_vpd_info_from_image(): VPD image does not exist!!\r\n");
    return kVpdNoImage;
  }
  *buffer = static_cast<u8_t*>(os_if_zalloc((*length + 3) & ~3u));
  if (*buffer == nullptr) {
    printfWrapper("get_vpd_info_from_image(): No more host memory.");
    return kVpdNoMemory;
  }
  if (common_nvm_read_nvram(start, reinterpret_cast<uint32_t*>(*buffer), *length, false) != 0) {
    printfWrapper("get_vpd_info_from_image(): Dump VPD image from NVM into buffer failed!");
    os_if_free(*buffer);
    *buffer = nullptr;
    return kVpdReadFailed;
  }
  return 0;
}

}  // namespace

int get_vpd_info_from_image_zr4(Tcl_Interp* interp, _vpd_table_t* table, u32_t* image_size, const char* file) {
  memset(table, 0, sizeof *table);
  u8_t* buffer = nullptr;
  u32_t length = 0, skip = 0;
  int rc = 0;
  if (file != nullptr) {
    rc = image_file_open(interp, file, &buffer, &length);
  } else {
    rc = ReadVpdImage(&buffer, &length);
    skip = kNvmVpdFirstWord;
  }
  if (rc != 0) return rc;
  if (image_size != nullptr) *image_size = length;
  rc = length >= skip ? parse_vpd_zr4(buffer + skip, length - skip, table) : parse_vpd_zr4(buffer, 0, table);
  os_if_free(buffer);
  return rc;
}

int get_vpd_option_from_nvm(Tcl_Interp* interp, const char* keyword, char* value, u32_t* length) {
  if (length != nullptr) *length = 0;
  _vpd_table_t table;
  const int rc = get_vpd_info_from_image_zr4(interp, &table, nullptr, g_use_dump_files ? kVpdDumpFile : nullptr);
  if (rc != 0) return rc;
  for (u32_t i = 0; i < table.field_count; ++i) {
    const _vpd_field_t& f = table.fields[i];
    if (f.keyword[0] != keyword[0] || f.keyword[1] != keyword[1]) continue;
    if (f.length >= 1 && f.length <= kUsableValueMax && f.value[0] != 0) {
      memcpy(value, f.value, f.length);
      value[f.length] = '\0';
      if (length != nullptr) *length = f.length;
    } else {
      value[0] = '\0';
    }
  }
  return 0;
}
