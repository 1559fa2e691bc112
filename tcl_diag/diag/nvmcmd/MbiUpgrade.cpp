// The multi-image package upgrade (see MbiUpgrade.h).
#include "MbiUpgrade.h"

#include "EditionPresets.h"
#include "FwUpgInterp.h"
#include "FwUpgStatus.h"
#include "MbiPackage.h"
#include "MbiVersionZr3.h"
#include "MorvikCfg.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmCrcCmd.h"
#include "NvmRepair.h"
#include "NvmVpd.h"
#include "NvmDir.h"
#include "OndlDebug.h"
#include "PldmHeader.h"
#include "SysRoot.h"
#include "Zr4Dir.h"
#include "Zr4CfgEntry.h"
#include "Zr4Editions.h"
#include "Zr4ImageTable.h"
#include "Zr4SecureUpgrade.h"
#include "Zr4Version.h"

#include <unistd.h>

#include <cstdlib>
#include <strings.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMbiUpgradeErrFileRead = 13;
constexpr uint32_t kErrSameOrOlder = 35;
constexpr uint32_t kErrDowngradeBlocked = 142;
constexpr uint32_t kErrPldm = 168;
constexpr uint32_t kDowngradeOption = 117;
constexpr uint32_t kMbiUpgradeTypeMdump = 0xD0800003;
constexpr uint32_t kZr3VersionOption = 243, kZr3DateOption = 244;

std::string VersionText(uint32_t v) {
  return std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

}  // namespace

// The adapter's option 117 marks the firmware that must not be replaced by
// an older one; the package's own configuration word at byte 136 tells
// whether the package keeps that mark.
int is_downgrade_blocked(Tcl_Interp*, const vtdm::mbi::MonolithicImage& pkg) {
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
  return (current & 0x6) != 0 && (next & 0x6) == 0 ? 1 : 0;
}

int is_prevent_downgrade_for_ardent_ervath(Tcl_Interp* interp, const vtdm::mbi::MonolithicImage& pkg,
                                           uint16_t subsys_id) {
  return is_ardent_ervath_adapters(subsys_id) != 0 && is_downgrade_blocked(interp, pkg) != 0 ? 1 : 0;
}

char* get_formated_nvm_mbi_version(uint32_t version, char* text) {
  if (text == nullptr) return text;
  // A Morvik NVRAM holds the version one byte higher.
  const uint32_t v = COMMON_NVM_IS_Zr3() || COMMON_NVM_IS_Zr3_K8W67() ? version >> 8 : version;
  snprintf(text, kMbiVersionText, "%d.%d.%d", static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
           static_cast<int>(v & 0xFF));
  return text;
}

namespace {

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

// A command line of the package reader split into words at its blanks (the
// reader's own file names hold none), with more words after it.
int EvalWords(Tcl_Interp* interp, const std::string& line, const std::vector<std::string>& more) {
  std::vector<Tcl_Obj*> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = line.find(' ', at);
    const size_t stop = end == std::string::npos ? line.size() : end;
    if (stop > at) words.push_back(Tcl_NewStringObj(line.c_str() + at, static_cast<int>(stop - at)));
    at = stop + 1;
  }
  for (const std::string& w : more) words.push_back(Tcl_NewStringObj(w.c_str(), static_cast<int>(w.size())));
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  const int rc = words.empty() ? TCL_OK : Tcl_EvalObjv(interp, static_cast<int>(words.size()), words.data(), 0);
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
  return rc;
}

// The check words before the upgrade: the repair state of the adapters
// that get a repair afterwards, else a warning in the log on a mismatch.
uint32_t CheckCrcBeforeUpgrade(Tcl_Interp* interp) {
  uint32_t state = 0;
  if (run_crc_check(interp) != 0) {
    perform_crc_check(interp, &state);
    return state;
  }
  if (EvalWords(interp, "crc -no_print", {}) != TCL_OK) printfWrapper("Warning crc mismatch found before upgrade!!\n");
  return 0;
}

// What a run leaves behind: the package extracted from a PLDM file and, in
// dump-file mode, the dump files and the "vpd" copy.
struct DumpCleanup {
  std::string extracted;
  void operator()() const {
    if (!extracted.empty()) unlink(vtdm::RootPath(extracted).c_str());
    if (!g_use_dump_files) return;
    remove_dumps(&g_parsed_file_names);
    unlink("vpd");
    g_is_in_upgrade = false;
  }
};

// A Morvik adapter's primary directory must not list the MDUMP image (it
// belongs in the extended directory).
void DropPrimaryMdump() {
  uint32_t index = 16;
  if (common_nvm_nvm_find_dir_entry(kMbiUpgradeTypeMdump, &index) != 0 || index >= 16) return;
  printfWrapper("Deleting MDUMP from Primary directory as it has to be in the extended dir..\n");
  common_nvm_update_dir_entry(index, 0, 0, 0, 0, 0);
}

// A KLP adapter takes the package whole at NVRAM address 0: 0, 34 without
// memory, or the status of the read or the write.
int WritePackageWhole(Tcl_Interp* interp, const std::string& path, uint32_t size) {
  std::unique_ptr<uint32_t[]> words(new (std::nothrow) uint32_t[(size + 3) / 4 + 1]());
  if (!words) return 34;
  uint32_t read = 0;
  const int rc = read_bin_file(interp, path.c_str(), reinterpret_cast<uint8_t*>(words.get()), size, &read);
  if (rc != 0) return rc;
  return common_nvm_write_nvram(0, words.get(), size, false);
}

}  // namespace

bool downgrade_override_env() { return getenv("DO_DOWNGRADE_ERVATH") != nullptr; }

int is_adapter_in_list(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id,
                       const _adapter_prop* list) {
  if (list == nullptr) return 0;
  for (const _adapter_prop* r = list; r->valid != 0 || r->vendor != 0 || r->device != 0; ++r)
    if (r->vendor == vendor && r->device == device && r->subsys_vendor == subsys_vendor && r->subsys_id == subsys_id)
      return 1;
  return 0;
}

int run_crc_check(Tcl_Interp* interp) {
  uint32_t vid = 0, did = 0, svid = 0, ssid = 0;
  get_4part_pci_ids(interp, &vid, &did, &svid, &ssid);
  if (is_adapter_in_list(static_cast<uint16_t>(vid), static_cast<uint16_t>(did), static_cast<uint16_t>(svid),
                         static_cast<uint16_t>(ssid), run_crc_check_adapter_list) == 0)
    return 0;
  uint32_t* image = nullptr;
  uint32_t start = 0, length = 0;
  if (nvm_load_image(interp, kZr4NvmCfg1, &image, &start, &length) != 0 || image == nullptr || length < 152) {
    os_if_free(image);
    return 1;
  }
  const bool old = image[148 / 4] < 0x00041606u;
  os_if_free(image);
  return old ? 1 : 0;
}

int do_translation() {
  const char* v = getenv("DONVM_TRANSLATION");
  if (v == nullptr) return 0;
  for (const char* name : {"1150", "2015U2", "GARVISH"})
    if (strcasecmp(v, name) == 0) return 1;
  return 0;
}

void reshuffle_upgrade_order(Tcl_Interp* interp, vtdm::mbi::MonolithicImage& pkg) {
  uint32_t start = 0, length = 0, running = 0, bundle = 0;
  if (!pkg.isPkPresentInMBI() || (nvm_find_image(kZr4Pk, &start, &length, nullptr) == 0 && length != 0) ||
      get_running_mfw(interp, &running, &bundle) != 0)
    return;
  uint8_t* mfw = nullptr;
  uint32_t size = 0, tim = 0;
  if (pkg.GetFwBuffer("MFW", &mfw, size) != 0 || mfw == nullptr) return;
  const int rc = get_tim_version_from_mfw(mfw, size, &tim);
  delete[] mfw;
  if (rc != 0) return;
  if ((running <= 0x08120BFF && tim > 0x08120BFF) || (running == 0x08120C00 && tim > 0x08120CFF))
    pkg.reshuffle_order(true);
}

void set_mbi_version_zr3(uint32_t version, uint32_t date) {
  set_cfg_numbered_options_K8V47({{kZr3VersionOption, version}, {kZr3DateOption, date}});
}

int tcl_al_nvm_mbi_upgrade_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  const bool zr3 = COMMON_NVM_IS_Zr3() || COMMON_NVM_IS_Zr3_K8W67();
  const bool klp = !zr3 && COMMON_NVM_IS_Zr4_KLP();
  const bool forced = objc >= 4 && strcmp(Tcl_GetString(objv[1]), "-F") == 0;
  if (objc < 3) {
    ReportNvmCmdError(kFwUsage);
    return 1;
  }
  std::string file = Tcl_GetString(objv[objc >= 4 ? 3 : 2]);
  memset(&g_rbx_versions, 0, sizeof g_rbx_versions);
  if (!zr3) {
    remove_dumps(&g_parsed_file_names);
    g_is_in_upgrade = true;
    if (use_ethtool_f_upgrade(interp, 0x700, true) != 0) g_is_in_upgrade = false;
  }
  DumpCleanup cleanup;
  uint32_t size = 0;
  if (get_file_size(file.c_str(), &size) != 0) {
    ReportNvmCmdError(kMbiUpgradeErrFileRead);
    Tcl_AppendResult(interp, "File does not exist.", static_cast<char*>(nullptr));
    cleanup();
    return 1;
  }
  // The file the whole-package write reads (the command's own file checks
  // take the name as given; the package readers resolve it under the root).
  std::string whole = file;
  PldmHeader pldm(file.c_str());
  if (pldm.IsValidPldmFile()) {
    const std::string extracted = file + "_pldmmbi";
    cleanup.extracted = extracted;
    if (pldm.ExtractMbiImage(extracted.c_str()) != 0) {
      ReportNvmCmdError(kErrPldm);
      cleanup();
      return 1;
    }
    printfWrapper("Upgrading PLDM file having version %s\n", pldm.GetPldmVersion());
    file = extracted;
    whole = vtdm::RootPath(extracted);
    if (get_file_size(whole.c_str(), &size) != 0) {
      ReportNvmCmdError(kErrPldm);
      cleanup();
      return 1;
    }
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
  const int readStatus =
      zr3 ? get_mbi_version(&nvmVersion, &nvmDate) : access_mbi_version_zr4(interp, &nvmVersion, &nvmDate, false, kZr4NvmCfg1);
  if (readStatus != 0) {
    Tcl_AppendResult(interp, "Can't read MBI version from nvm.\n", static_cast<char*>(nullptr));
    print_msg("Can't read MBI version from nvm\n", kMsgFailure);
    if (!zr3) ReportNvmCmdError(static_cast<uint32_t>(readStatus));
    cleanup();
    return 1;
  }
  if (zr3) {
    DropPrimaryMdump();
    if (nvmVersion == 0) {
      printfWrapper("MBI version and date were not configured. Setting to default.\n");
      set_mbi_version_zr3(0, 0);
    }
  }
  uint32_t version = 0, date = 0;
  pkg.getVersionAndDate(version, date);
  char nvmVersionText[kMbiVersionText] = "";
  const std::string pkgText = VersionText(version), nvmText = get_formated_nvm_mbi_version(nvmVersion, nvmVersionText);
  // A Morvik NVRAM holds the version one byte higher.
  if (zr3) version <<= 8;
  if (!zr3 && nvmVersion > version &&
      is_prevent_downgrade_for_ardent_ervath(interp, pkg, static_cast<uint16_t>(ssid)) != 0) {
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
  if (klp) {
    // No per-image commands, no version recorded, no settings afterwards.
    const int rc = WritePackageWhole(interp, whole, size);
    pkg.DeleteAllFiles();
    cleanup();
    g_use_dump_files = false;
    return rc;
  }
  int result = 0;
  uint32_t crcState = 0;
  try {
    const uint32_t count = pkg.getNumImagesToUpgrade();
    if (!g_use_dump_files && !zr3) crcState = CheckCrcBeforeUpgrade(interp);
    for (uint32_t i = 0; i < count && result == 0; ++i) {
      const std::string line = pkg.getImageAtIndex(static_cast<int>(i));
      if (line.empty()) continue;
      if (EvalImageCommand(interp, line) != TCL_OK) result = 1;
    }
  } catch (...) {
    result = 1;
  }
  if (result == 0 && zr3) {
    printfWrapper("Writing MBI version in NVM\n");
    set_mbi_version_zr3(version, date);
  } else if (result == 0) {
    // A repair's failure is the result unless a translation follows.
    if (!g_use_dump_files && crcState != 0) result = fix_for_crc_nvm_corruption(interp, crcState);
    printfWrapper("Writing MBI version in NVM\n");
    access_mbi_version_zr4(interp, &version, &date, true, kZr4NvmCfg1);
    access_mbi_version_zr4(interp, &version, &date, true, kZr4DefaultCfg);
    const std::string translation = pkg.nvmTranslation();
    if (!translation.empty()) {
      std::vector<std::string> more;
      // The adapter's images are the dump files of this upgrade (in the
      // dump's private folder), named as the dump parser wrote them.
      const parsed_file_names& dumps = g_parsed_file_names;
      if (g_use_dump_files && translation.find("update_cfg") != std::string::npos && dumps.name[0][0] != '\0' &&
          dumps.name[1][0] != '\0' && dumps.name[2][0] != '\0')
        more = {dumps.name[1], dumps.name[0], dumps.name[2]};
      result = EvalWords(interp, translation, more) == TCL_OK ? 0 : 1;
      if (result != 0) {
        pkg.DeleteAllFiles();
        cleanup();
        g_use_dump_files = false;
        return result;
      }
    }
    const char* vpdFile = g_use_dump_files ? "vpd" : nullptr;
    if (is_corrin_adapter(static_cast<uint16_t>(vid), static_cast<uint16_t>(svid), static_cast<uint16_t>(ssid)) != 0)
      prog_extended_vpd_v0_zr4(interp, "V9", pkgText.c_str(), vpdFile);
    set_options_if_ardent(interp, vpdFile);
    set_options_if_corrin(interp);
    set_options_if_veltrin(interp);
    set_options_if_stavro(interp);
    post_upgrade_image_specific(interp);
    memset(&g_rbx_versions, 0, sizeof g_rbx_versions);
    if (do_translation() != 0) set_options_if_Zr4(interp);
  }
  pkg.DeleteAllFiles();
  cleanup();
  g_use_dump_files = false;
  return result;
}
