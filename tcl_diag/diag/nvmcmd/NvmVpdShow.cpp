// The "vpd" display of the NVRAM commands.
#include "NvmVpd.h"

#include "FwUpgInterp.h"
#include "DebugDump.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmVpdFieldCmd.h"
#include "Zr4SecureUpgrade.h"
#include "Zr4Dir.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr u32_t kNvmVpdShowVpdImageType = 7;
// The driver dump parts the display asks for, with the VPD copied beside.
constexpr u32_t kVpdDumpMask = 256;

void ShowTable(const _vpd_table_t& t) {
  printfWrapper("VPD information: \n");
  printfWrapper("PRODUCT_NAME = %s%s", t.product_name, "\n");
  for (u32_t i = 0; i < t.field_count && i < kVpdTableFields; ++i) {
    const _vpd_field_t& f = t.fields[i];
    if (f.keyword[0] == 'R' && f.keyword[1] == 'V') break;
    if (f.keyword[0] == 'Y' && f.keyword[1] == 'B') {
      std::string hex;
      char byte[4];
      for (u32_t k = 0; k < f.length; ++k) {
        snprintf(byte, sizeof byte, "%02x ", f.value[k]);
        hex += byte;
      }
      printfWrapper("%s%s%s%s", f.keyword, " = ", hex.c_str(), "\n");
    } else {
      printfWrapper("%s%s%s%s", f.keyword, " = ", reinterpret_cast<const char*>(f.value), "\n");
    }
  }
}

}  // namespace

int tcl_al_nvm_vpd_show(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 2) return 2;
  if (COMMON_NVM_IS_Zr3()) {
    // The field command's own status is not the display's.
    tcl_al_vpd_show_cmd(interp, objc, objv);
    return 0;
  }
  if (!COMMON_NVM_IS_Zr4()) {
    printfWrapper("Unable to find VPD image in NVM\n");
    return 0;
  }
  // A driver that flashes through ethtool gives the VPD as a file.
  remove_dumps(&g_parsed_file_names);
  use_ethtool_f_upgrade(interp, kVpdDumpMask, true);
  const bool dumpFiles = g_use_dump_files;
  _vpd_table_t table;
  memset(&table, 0, sizeof table);
  int rc = 0;
  if (dumpFiles) {
    if (get_vpd_info_from_image_zr4(interp, &table, nullptr, kVpdDumpFile) != 0) rc = -1;
  } else {
    u32_t start = 0, length = 0;
    // A VPD that cannot be read is shown as far as it was read.
    if (nvm_find_image(kNvmVpdShowVpdImageType, &start, &length, nullptr) == 0) get_vpd_info_from_image_zr4(interp, &table);
  }
  if (rc == 0) ShowTable(table);
  if (dumpFiles) {
    remove_dumps(&g_parsed_file_names);
    unlink(kVpdDumpFile);
    g_use_dump_files = false;
  }
  return rc;
}
