// The image upgrade command of the Morvik and Zr4 adapters,
// tcl_al_nvm_upgrade_cmd: one image or one management firmware bundle from
// a file into the selected Zr4 adapter through the secure upgrade.
#include "Zr4UpgradeCmd.h"

#include "FwUpgInterp.h"
#include "FwUpgStatus.h"
#include "MorvikUpgrade.h"
#include "NamedFile.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "OndlDebug.h"
#include "Zr4SecureUpgrade.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kFwImageFileRead = 13;

// The usage: the options of every row of the image table after the two
// that are no row.
int Zr4UpgradeCmdUsage(Tcl_Interp* interp, Tcl_Obj* const objv[]) {
  std::string text = "[-F] -<image_type> <filename>\nimage_type: -mfw, -mbi";
  for (uint32_t i = 0; i < common_nvm_image_table_size_zr4(); ++i) text += std::string(", ") + g_image_table_zr4[i].option;
  Tcl_WrongNumArgs(interp, 1, objv, text.c_str());
  LOG_LINENO.Print(ONDL_DBG_ERROR, "%s", text.c_str());
  ReportNvmCmdError(kFwUsage);
  return -1;
}

// The end of an "-rbx" upgrade outside a package: the dump files go.
void EndDumpMode() {
  LOG_LINENO.Print(ONDL_DBG_INFO, "Cleanup everything");
  remove_dumps(&g_parsed_file_names);
  unlink("vpd");
  g_use_dump_files = false;
}

int Zr4Upgrade(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 3) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Param Error objc (%u)", static_cast<unsigned>(objc));
    return Zr4UpgradeCmdUsage(interp, objv);
  }
  bool validate = true, option = false;
  upgrade_type_e kind = kUpgradeSingleImage;
  for (int i = 1; i <= objc - 2; ++i) {
    const char* w = Tcl_GetString(objv[i]);
    if (strcmp(w, "-F") == 0) {
      validate = false;
    } else if (w[0] == '-') {
      kind = strcmp(w, "-mfw") == 0 ? kUpgradeBundle : kUpgradeSingleImage;
      option = true;
    }
  }
  if (!option) return Zr4UpgradeCmdUsage(interp, objv);
  const std::string opt = Tcl_GetString(objv[objc - 2]);
  const std::string file = Tcl_GetString(objv[objc - 1]);
  LOG_LINENO.Print(ONDL_DBG_INFO, "File to upgrade (%s)", file.c_str());
  uint32_t size = 0;
  const int sizeStatus = get_file_size(file.c_str(), &size);
  if (sizeStatus != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Couldn't find file named (%s)", file.c_str());
    print_msg(("Couldn't find file named " + file + "\n").c_str(), kMsgFailure);
    ReportNvmCmdError(kFwFileMissing);
    return -1;
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "Upgrade file size (%u), status (%u)", size, static_cast<unsigned>(sizeStatus));
  const bool rbxDumps = opt == "-rbx" && !g_is_in_upgrade;
  if (rbxDumps) {
    remove_dumps(&g_parsed_file_names);
    use_ethtool_f_upgrade(interp, 0x700, true);
    LOG_LINENO.Print(ONDL_DBG_INFO, "Use ethtool -f interface to write NVM CFG option?... (%s)",
                     g_use_dump_files ? "true" : "false");
  }
  // Room up to the next whole word: the header may round the count up.
  uint8_t* data = static_cast<uint8_t*>(os_if_zalloc((size + 3) & ~3u));
  uint32_t read = 0;
  int status = -1;
  if (data == nullptr || size == 0 || read_bin_file(interp, file.c_str(), data, size, &read) != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Failed to read input file");
    print_msg("Failed to read input file\n", kMsgFailure);
    ReportNvmCmdError(data == nullptr ? 34 : kFwImageFileRead);
  } else if (opt == "-mbi") {
    status = 0;
  } else {
    const zr4_image_table_t* row = nullptr;
    if (kind == kUpgradeSingleImage && find_image_in_table(opt.c_str(), &row) != 0) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "Invalid file type, not found in table");
      ReportNvmCmdError(kFwUsage);
    } else {
      image_header header = {};
      image_header* h = create_image_header(data, read, row, kind, &header);
      LOG_LINENO.Print(ONDL_DBG_INFO,
                       "file_size = %x, bytes_read = %x, buf = %p, p_image_hdr = %p, BUNDLE_MAGIC = %x, "
                       "validate_version = %d\n",
                       size, read, static_cast<void*>(data), static_cast<void*>(h), kBundleMagic, validate ? 1 : 0);
      status = secure_nvm_upgrade(interp, h, data, read, kind, validate);
      if (status == 0) {
        uint32_t version = 0, date = 0;
        access_mbi_version_zr4(interp, &version, &date, true, kZr4NvmCfg1);
        // The file as the administrator named it, not the image of it the
        // upgrade took out of a package or copied.
        print_msg(("\r\nUpgrading " + vtdm::ShownFileName(file) + " is success\r\n").c_str(), kMsgSuccess);
      } else {
        print_msg(("\r\nUpgrading " + vtdm::ShownFileName(file) + " failed\r\n").c_str(), kMsgFailure);
      }
    }
  }
  os_if_free(data);
  if (rbxDumps) EndDumpMode();
  LOG_LINENO.Print(ONDL_DBG_INFO, "Final status (%u)", static_cast<unsigned>(status));
  return status;
}

}  // namespace

int tcl_al_nvm_upgrade_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  LOG_LINENO.Print(ONDL_DBG_INFO, "Inside tcl_al_nvm_upgrade_cmd, objc (%u)", static_cast<unsigned>(objc));
  if (COMMON_NVM_IS_Zr3() || COMMON_NVM_IS_Zr3_K8W67()) return morvik_upgrade_cmd(interp, objc, objv);
  return Zr4Upgrade(interp, objc, objv);
}
