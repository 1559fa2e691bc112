// The multi-image package upgrade (see MbiUpgrade.h).
#include "MbiUpgrade.h"

#include "FwUpgInterp.h"
#include "FwUpgStatus.h"
#include "MbiPackage.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "OndlDebug.h"
#include "Zr4CfgEntry.h"
#include "Zr4Editions.h"
#include "Zr4ImageTable.h"
#include "Zr4SecureUpgrade.h"
#include "Zr4Version.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kErrFileRead = 13;
constexpr uint32_t kErrSameOrOlder = 35;
constexpr uint32_t kErrDowngradeBlocked = 142;
constexpr uint32_t kDowngradeOption = 117;

std::string VersionText(uint32_t v) {
  return std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

// The adapter's option 117 marks the firmware that must not be replaced by
// an older one; the package's own configuration word at byte 136 tells
// whether the package keeps that mark.
bool DowngradeBlocked(const vtdm::mbi::MonolithicImage& pkg) {
  if (downgrade_override_env()) {
    printfWrapper("DO_DOWNGRADE_ERVATH is set: the downgrade block is overridden.\n");
    return false;
  }
  _FWUPG_CFG_DATA item = {};
  item.option_flag = 0x80;
  item.param_value = 0x10;
  item.param_index = kDowngradeOption;
  if (gpIZv2Nvm == nullptr || show_nvm_cfg_zr4(*gpIZv2Nvm, &item, 1) != 0) return false;
  const uint32_t current = static_cast<uint32_t>(item.param_value);
  uint8_t* buffer = nullptr;
  uint32_t size = 0;
  if (pkg.GetFwBuffer("NVM_CFG", &buffer, size) != 0 || buffer == nullptr) return false;
  uint32_t next = 0;
  if (size >= 140)
    next = static_cast<uint32_t>(buffer[136]) << 24 | static_cast<uint32_t>(buffer[137]) << 16 |
           static_cast<uint32_t>(buffer[138]) << 8 | buffer[139];
  delete[] buffer;
  return (current & 0x6) != 0 && (next & 0x6) == 0;
}

// One of the package's command lines as words: the command's own words, then
// the image's file (which lies in the package reader's private folder, a
// path that begins with "/") as one word, never re-read as a script.
int EvalImageCommand(Tcl_Interp* interp, const std::string& line) {
  std::vector<Tcl_Obj*> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    if (line[at] == '/') {
      words.push_back(Tcl_NewStringObj(line.c_str() + at, static_cast<int>(line.size() - at)));
      break;
    }
    const size_t end = line.find(' ', at);
    const size_t stop = end == std::string::npos ? line.size() : end;
    words.push_back(Tcl_NewStringObj(line.c_str() + at, static_cast<int>(stop - at)));
    at = stop;
  }
  if (words.empty()) return TCL_OK;
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  const int rc = Tcl_EvalObjv(interp, static_cast<int>(words.size()), words.data(), 0);
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
  return rc;
}

struct DumpCleanup {
  void operator()() const {
    if (!g_use_dump_files) return;
    remove_dumps(&g_parsed_file_names);
    unlink("vpd");
    g_is_in_upgrade = false;
  }
};

}  // namespace

bool downgrade_override_env() { return getenv("DO_DOWNGRADE_ERVATH") != nullptr; }

int tcl_al_nvm_mbi_upgrade_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  if (COMMON_NVM_IS_Zr3() || COMMON_NVM_IS_Zr3_K8W67() || COMMON_NVM_IS_Zr4_KLP()) {
    // The Morvik and KLP forms of the package upgrade are not built: refused
    // before anything is written.
    Tcl_AppendResult(interp, "-mbi: not available for this adapter", static_cast<char*>(nullptr));
    ReportNvmCmdError(kFwNotSupportedHere);
    return 1;
  }
  const bool forced = objc >= 4 && strcmp(Tcl_GetString(objv[1]), "-F") == 0;
  if (objc < 3) {
    ReportNvmCmdError(kFwUsage);
    return 1;
  }
  const std::string file = Tcl_GetString(objv[objc >= 4 ? 3 : 2]);
  memset(&g_rbx_versions, 0, sizeof g_rbx_versions);
  remove_dumps(&g_parsed_file_names);
  g_is_in_upgrade = true;
  if (use_ethtool_f_upgrade(interp, 0x700, true) != 0) g_is_in_upgrade = false;
  const DumpCleanup cleanup;
  uint32_t size = 0;
  if (get_file_size(file.c_str(), &size) != 0) {
    ReportNvmCmdError(kErrFileRead);
    Tcl_AppendResult(interp, "File does not exist.", static_cast<char*>(nullptr));
    cleanup();
    return 1;
  }
  uint32_t vid = 0, did = 0, svid = 0, ssid = 0;
  get_4part_pci_ids(interp, &vid, &did, &svid, &ssid);
  vtdm::mbi::FwFileCounter counter;
  vtdm::mbi::MonolithicImage pkg(file.c_str(), vid, did, svid, ssid, counter);
  if (pkg.isValidImage() != 0) {
    print_msg("Improper file format, Not intended for -mbi option.\n", kMsgFailure);
    Tcl_AppendResult(interp, "Improper file format, Not intended for -mbi option\n", static_cast<char*>(nullptr));
    cleanup();
    return 1;
  }
  uint32_t nvmVersion = 0, nvmDate = 0;
  const int readStatus = access_mbi_version_zr4(interp, &nvmVersion, &nvmDate, false, kZr4NvmCfg1);
  if (readStatus != 0) {
    Tcl_AppendResult(interp, "Can't read MBI version from nvm.\n", static_cast<char*>(nullptr));
    print_msg("Can't read MBI version from nvm\n", kMsgFailure);
    ReportNvmCmdError(static_cast<uint32_t>(readStatus));
    cleanup();
    return 1;
  }
  uint32_t version = 0, date = 0;
  pkg.getVersionAndDate(version, date);
  const std::string pkgText = VersionText(version), nvmText = VersionText(nvmVersion);
  if (nvmVersion > version && is_ardent_ervath_adapters(static_cast<uint16_t>(ssid)) != 0 &&
      DowngradeBlocked(pkg)) {
    printfWrapper("Given version(%s) is older than NVRAM version(%s).\n", pkgText.c_str(), nvmText.c_str());
    ReportNvmCmdError(kErrDowngradeBlocked);
    cleanup();
    return 1;
  }
  if (!forced && nvmVersion >= version) {
    printfWrapper("Given version(%s) is %s NVRAM version(%s). \nUpgrade aborted for image MBI.\n", pkgText.c_str(),
                  nvmVersion == version ? "same as" : "older than", nvmText.c_str());
    printfWrapper("Please use \"-F\" option to force upgrade.\n");
    ReportNvmCmdError(kErrSameOrOlder);
    cleanup();
    return 1;
  }
  printfWrapper("Upgrading MBI from version %s to version %s\n", nvmText.c_str(), pkgText.c_str());
  int result = 0;
  try {
    const uint32_t count = pkg.getNumImagesToUpgrade();
    for (uint32_t i = 0; i < count && result == 0; ++i) {
      const std::string line = pkg.getImageAtIndex(static_cast<int>(i));
      if (line.empty()) continue;
      if (EvalImageCommand(interp, line) != TCL_OK) result = 1;
    }
  } catch (...) {
    result = 1;
  }
  if (result == 0) {
    printfWrapper("Writing MBI version in NVM\n");
    access_mbi_version_zr4(interp, &version, &date, true, kZr4NvmCfg1);
    access_mbi_version_zr4(interp, &version, &date, true, kZr4DefaultCfg);
    memset(&g_rbx_versions, 0, sizeof g_rbx_versions);
  }
  pkg.DeleteAllFiles();
  cleanup();
  g_use_dump_files = false;
  return result;
}
