// The firmware command "upgrade" (see FwUpgUpgradeCmd.h).
#include "FwUpgUpgradeCmd.h"

#include "FwUpgInterp.h"
#include "FwUpgNvmCfg.h"
#include "FwUpgStatus.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "SysRoot.h"
#include "VtmapiApi.h"
#include "VtmapiFcoeCfg.h"
#include "VtmapiPartCfg.h"
#include "VtmapiService.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using FwupgZv2::eFwFileType;
using FwupgZv2::FilterDevices;

namespace {

constexpr uint32_t kFwUpgUpgradeCmdNicZv2 = 4, kFwUpgUpgradeCmdNicMorvik = 5, kFwUpgUpgradeCmdNicZr4 = 6;
// The engines keep file names in 520-byte texts.
constexpr size_t kFwUpgUpgradeCmdNameMax = 520;
constexpr uint32_t kFwChecksum = 21, kFwFileExists = 50, kFwNotNewer = 35, kFwImageCrc = 103;
constexpr uint32_t kFwRestored = 138, kFwRestoreFailed = 140, kFwDumpCreate = 10;

// The image options, their kinds and the device check each kind's file must
// pass; a null check refuses (the filter refuses the unknown kind).
typedef bool (FilterDevices::*DeviceCheck)(uint32_t);
struct ImageOption {
  const char* option;
  eFwFileType kind;
  DeviceCheck check;
};
const ImageOption kImageOptions[] = {
    {"-bc", FwupgZv2::kBootCode, &FilterDevices::isBootCodeValidForDevice},
    {"-rbx", FwupgZv2::kRBX, &FilterDevices::isRBXValidForDevice},
    {"-ipmi", FwupgZv2::kIPMI, &FilterDevices::isFirmwareUpgradeAllowed},
    {"-ump", FwupgZv2::kUMP, &FilterDevices::isFirmwareUpgradeAllowed},
    {"-ncsi", FwupgZv2::kNCSI, &FilterDevices::isNCSIValidForDevice},
    {"-ib", FwupgZv2::kISCSI, &FilterDevices::isISCSIValidForDevice},
    {"-ib_ipv6", FwupgZv2::kISCSI, &FilterDevices::isISCSIValidForDevice},
    {"-ib_ipv4n6", FwupgZv2::kISCSI, &FilterDevices::isISCSIValidForDevice},
    {"-l2t", FwupgZv2::kL2T, &FilterDevices::isL2TValidForDevice},
    {"-mfw1", FwupgZv2::kMFW, &FilterDevices::isMFWValidForDevice},
    {"-mfw", FwupgZv2::kMFW, &FilterDevices::isMFWValidForDevice},
    {"-feb", FwupgZv2::kFCOE, &FilterDevices::isFCOEValidForDevice},
    {"-vpd", FwupgZv2::kVPD, &FilterDevices::isVPDValidForDevice},
    {"-rqk", FwupgZv2::kRQK, &FilterDevices::isRQKValidForDevice},
    {"-mbi", FwupgZv2::kMBI, &FilterDevices::isMBIValidForDevice},
    {"-init_hw", FwupgZv2::kHWIN, &FilterDevices::isHWInitValidForDevice},
    {"-iscsi_cfg", FwupgZv2::kISCSI_CFG, &FilterDevices::isFirmwareUpgradeAllowed},
    {"-fcoe_cfg", FwupgZv2::kFCOE_CFG, &FilterDevices::isFirmwareUpgradeAllowed},
    {"-pk", FwupgZv2::kPK, &FilterDevices::isFirmwareUpgradeAllowed},
    {"-recovery", FwupgZv2::kRecovery, &FilterDevices::isFirmwareUpgradeAllowed},
    {"-meta", FwupgZv2::kMeta, &FilterDevices::isFirmwareUpgradeAllowed},
    {"-pldm", FwupgZv2::kPLDM, &FilterDevices::isFirmwareUpgradeAllowed},
    {"-fixmac", FwupgZv2::kUnknownFw, nullptr},
};

const ImageOption* FindImageOption(const char* word) {
  for (const ImageOption& o : kImageOptions)
    if (strcasecmp(o.option, word) == 0) return &o;
  return nullptr;
}

std::string gUpgradeFolder;
// Upgrade commands running: a package's images come back as upgrade
// commands of their own, on files the package reader made.
int gDepth = 0;

uint32_t FwUpgUpgradeCmdSelType() { return g_AdapterInfoEx.adap_info.nic_type; }

int FwUpgUpgradeCmdFail(uint32_t code) {
  internal_error_handler(code);
  return TCL_ERROR;
}

bool Exists(const std::string& name) {
  struct stat st;
  return lstat(vtdm::RootPath(name).c_str(), &st) == 0;
}

// Makes a file that is about to go writable (a link is removed, never
// followed) and removes it: true when it is gone.
bool RemoveFile(const std::string& name) {
  const std::string path = vtdm::RootPath(name);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return true;
  if (S_ISREG(st.st_mode)) chmod(path.c_str(), 0755);
  unlink(path.c_str());
  return lstat(path.c_str(), &st) != 0;
}

// Evaluates the words as one command, traced before and after.
int EvalTraced(Tcl_Interp* interp, const std::vector<std::string>& words) {
  std::vector<Tcl_Obj*> objs;
  for (const std::string& w : words) objs.push_back(Tcl_NewStringObj(w.c_str(), static_cast<int>(w.size())));
  Tcl_Obj* line = Tcl_NewListObj(static_cast<int>(objs.size()), objs.data());
  Tcl_IncrRefCount(line);
  Kzx2Helper::DebugPrint("FWUPG_Upgrade_Cmd() calling [%s].\n", Tcl_GetString(line));
  int rc = Tcl_EvalObjEx(interp, line, TCL_EVAL_GLOBAL);
  Kzx2Helper::DebugPrint("FWUPG_Upgrade_Cmd() [%s] returned %d.\n", Tcl_GetString(line), rc);
  Tcl_DecrRefCount(line);
  return rc;
}

bool ResultHasElements(Tcl_Interp* interp) {
  int n = 0;
  Tcl_Obj* result = Tcl_GetObjResult(interp);
  if (Tcl_ListObjLength(nullptr, result, &n) != TCL_OK) return true;
  return n > 0;
}

// "crc" found a checksum error in the adapter's NVRAM. A check that finds
// none leaves the status as it was, so that it cannot turn a good upgrade's
// status into the check's own.
bool ChecksumBroken(Tcl_Interp* interp) {
  Kzx2Helper::DebugPrint("%s():Checking CRC ...\n", "CheckCRConMBIUprgade");
  const uint32_t before = g_uUpgRetCode;
  const bool broken = CheckCRConMBIUprgade(interp) == TCL_ERROR &&
                      (g_uUpgRetCode == kFwImageCrc || g_uUpgRetCode == kFwChecksum);
  if (!broken) g_uUpgRetCode = before;
  return broken;
}

// Restores a failed upgrade from its save file: 138 or 140, the driver
// reloaded either way; the restore's code.
int RestoreAfterFailure(Tcl_Interp* interp, const std::string& save) {
  int rc = DoRestoreWithDumpFile(interp, save.c_str());
  internal_error_handler(rc == TCL_OK ? kFwRestored : kFwRestoreFailed);
  g_bDriverReload = true;
  return rc;
}

// Rewrites the Morvik adapter's NIC partitioning block after a management
// firmware upgrade; the outcome is only traced.
void FixNparBlock() {
  Vt_NIC_PART_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = 5;
  const uint32_t handle = g_AdapterInfoEx.adap_info.handle;
  if (VtmapiGetNicPartCfg(handle, &cfg) != 0) return;
  const uint32_t s = VtmapiSetNicPartCfg(handle, &cfg);
  if (s == 0 || s == 201)
    Kzx2Helper::DebugPrint("%s():Successfully fixed NPAR block\n", "FWUPG_Upgrade_Cmd");
  else
    Kzx2Helper::DebugPrint("%s():Failed to fix NPAR block\n", "FWUPG_Upgrade_Cmd");
}

// The server maker Ardent's Zr4 editions whose storage configuration
// blocks are written again when the NVRAM shows a checksum error before a
// package goes in: {vendor, device, subsystem vendor, subsystem}.
const uint32_t auto_crc_ardent_storage_blk_fix_adapters[][4] = {
    {0x1E6C, 0x1656, 0x1E6E, 0x00CF}, {0x1E6C, 0x1664, 0x1E6E, 0x00CF}, {0x1E6C, 0x1644, 0x1E6E, 0x00F6},
    {0x1E6C, 0x1654, 0x1E6E, 0x0223}, {0x1E6C, 0x1664, 0x1E6E, 0x0223}, {0x1E6C, 0x1656, 0x1E6E, 0x0245},
    {0x1E6C, 0x165C, 0x1E6E, 0x0245}, {0x1E6C, 0x165E, 0x1E6E, 0x0245}, {0x1E6C, 0x1664, 0x1E6E, 0x0245},
    {0x1E6C, 0x1654, 0x1E6E, 0x0287}, {0x1E6C, 0x165C, 0x1E6E, 0x0287}, {0x1E6C, 0x165E, 0x1E6E, 0x0287},
    {0x1E6C, 0x1664, 0x1E6E, 0x0287},
};

void TraceFixFailure(const char* call, uint32_t status) {
  Kzx2Helper::DebugPrint("FWUPG_Upgrade_Cmd: %s failed uRet  = %d \n ", call, static_cast<int>(status));
}

// Reads a storage configuration block whole and writes it back without its
// last word, the check word, for the write to make anew. A device that takes
// a block only at its whole length refuses that write; like every failure
// here it is only traced.
template <typename Word, typename Get, typename Set>
void RewriteStorageBlock(uint32_t handle, Get get, const char* getName, Set set, const char* setName) {
  uint32_t size = 0;
  uint32_t s = get(handle, nullptr, &size);
  if (s != 0 || size <= 4) {
    TraceFixFailure(getName, s);
    return;
  }
  std::vector<uint32_t> block((size + 3) / 4, 0);
  s = get(handle, reinterpret_cast<Word*>(block.data()), &size);
  if (s != 0 || size <= 4 || size > block.size() * 4) {
    TraceFixFailure(getName, s);
    return;
  }
  s = set(handle, block.data(), size - 4);
  if (s != 0) TraceFixFailure(setName, s);
}

// The adapter's package version, when its text reads as "%d.%d.%d" (at
// least the major and minor numbers).
bool PackageVersion(uint32_t handle, int* major, int* minor) {
  Vt_FW_INFO_K8YXX info;
  memset(&info, 0, sizeof info);
  info.version = 1;
  const uint32_t s = VtmapiGetK8YXXFwInfo(handle, &info);
  if (s != 0) {
    TraceFixFailure("VtmapiGetK8YXXFwInfo", s);
    return false;
  }
  char text[sizeof info.mbi_ver + 1];
  memcpy(text, info.mbi_ver, sizeof info.mbi_ver);
  text[sizeof info.mbi_ver] = '\0';
  int sub = 0;
  return sscanf(text, "%d.%d.%d", major, minor, &sub) >= 2;
}

}  // namespace

void FixArdentStorageBlocks() {
  const Vt_ADAPTER_INFO_EX& a = g_AdapterInfoEx;
  const uint32_t handle = a.adap_info.handle;
  for (const auto& row : auto_crc_ardent_storage_blk_fix_adapters) {
    if (row[0] != a.vendor_id || row[1] != a.device_id || row[2] != a.subsystem_vendor_id || row[3] != a.subsystem_id)
      continue;
    int major = 0, minor = 0;
    if (!PackageVersion(handle, &major, &minor)) continue;
    if (major != 8 || minor < 35 || minor > 37 || FwUpgUpgradeCmdSelType() != kFwUpgUpgradeCmdNicZr4) continue;
    RewriteStorageBlock<uint32_t>(handle, VtmapiGetIscsiCfg, "VtmapiGetIscsiCfg", VtmapiSetIscsiCfg, "VtmapiSetIscsiCfg");
    RewriteStorageBlock<uint8_t>(handle, VtmapiGetFcoeCfg, "VtmapiGetFcoeCfg", VtmapiSetFcoeCfg, "VtmapiSetFcoeCfg");
  }
}

namespace {

// The lexical absolute form of a name: "." and empty parts dropped; false
// when it climbs with "..".
bool Normalise(const std::string& name, std::string* out) {
  std::string path = name;
  if (path.empty()) return false;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return false;
    path = std::string(cwd) + "/" + path;
  }
  out->clear();
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part == "..") return false;
    if (!part.empty() && part != ".") *out += "/" + part;
    at = end + 1;
  }
  return !out->empty();
}

bool RealFolder(const std::string& folder, std::string* out) {
  char buf[PATH_MAX];
  if (realpath(vtdm::RootPath(folder).c_str(), buf) == nullptr) return false;
  *out = buf;
  return true;
}

}  // namespace

FwupgZv2::eFwFileType GetFwFileType(const char* option) {
  if (option == nullptr) return FwupgZv2::kUnknownFw;
  if (strcasecmp(option, "-upg") == 0) return FwupgZv2::kPHY;
  const ImageOption* o = FindImageOption(option);
  return o != nullptr ? o->kind : FwupgZv2::kUnknownFw;
}

void SetFcoeCmdOption(std::vector<std::string>& line, bool bCfg, bool bCfgPrg) {
  const char* sub = bCfg && bCfgPrg ? "-cp" : bCfg ? "-c" : bCfgPrg ? "-p" : nullptr;
  if (sub == nullptr) return;
  for (size_t i = line.size(); i-- > 0;)
    if (strcasecmp(line[i].c_str(), "-feb") == 0) {
      line.insert(line.begin() + static_cast<std::ptrdiff_t>(i) + 1, sub);
      return;
    }
}

void SetUpgradeFolder(const std::string& folder) { gUpgradeFolder = folder; }

bool IsInUpgradeFolder(const std::string& name) {
  if (gUpgradeFolder.empty()) return true;
  std::string folder, file;
  if (!Normalise(gUpgradeFolder, &folder) || !Normalise(name, &file)) return false;
  if (file.compare(0, folder.size() + 1, folder + "/") != 0) return false;
  // The folders on the way must not lead elsewhere through a link, nor may
  // the file itself be one.
  std::string realFolder, realParent;
  if (!RealFolder(folder, &realFolder) || !RealFolder(file.substr(0, file.rfind('/')), &realParent)) return false;
  if (realParent != realFolder && realParent.compare(0, realFolder.size() + 1, realFolder + "/") != 0) return false;
  struct stat st;
  return lstat(vtdm::RootPath(file).c_str(), &st) != 0 || !S_ISLNK(st.st_mode);
}

namespace {

// Whether the selected adapter's NVRAM now holds the saved bytes, read from
// offset 0 as they lie in the NVRAM (as the dump wrote them).
bool NvramHolds(const std::string& saved) {
  if (saved.empty() || saved.size() % 4 != 0) return false;
  std::vector<u32_t> words(saved.size() / 4);
  if (g_Kzx2Helper.td_read_nv_mem_blk(0, 0, static_cast<u32_t>(saved.size()), words.data(), false) != 0) return false;
  return memcmp(words.data(), saved.data(), saved.size()) == 0;
}

}  // namespace

int DoRestoreWithDumpFile(Tcl_Interp* interp, const char* szSaveFile) {
  FilterDevices filter(interp, szSaveFile, FwupgZv2::kDump);
  if (!filter.isValid() || !filter.isDumpValidForDevice()) {
    internal_error_handler(filter.errorCode());
    Kzx2Helper::DebugPrint("%s(): Invalid Dump File !!!\n", "DoRestoreWithDumpFile");
    return TCL_ERROR;
  }
  Tcl_ResetResult(interp);
  // A second-generation or Morvik NVRAM goes back as saved: programmed raw
  // (nothing of the adapter's present NVRAM kept over it: no addresses,
  // size bits or check words of its own, no partition image rewritten) and
  // read back; one that does not read back as saved is no restore.
  const uint32_t type = FwUpgUpgradeCmdSelType();
  const bool raw = type == kFwUpgUpgradeCmdNicMorvik || type == kFwUpgUpgradeCmdNicZv2;
  std::string saved;
  if (raw && !vtdm::ReadRegularFile(vtdm::RootPath(szSaveFile), saved)) saved.clear();
  std::vector<std::string> words = {"_prg", "0", vtdm::RootPath(szSaveFile)};
  if (raw) words.insert(words.begin() + 1, "-raw");
  int rc = EvalTraced(interp, words);
  if (rc == TCL_OK && raw && !NvramHolds(saved)) {
    Kzx2Helper::DebugPrint("%s(): the NVRAM does not read back as saved\n", "DoRestoreWithDumpFile");
    rc = TCL_ERROR;
  }
  RemoveFile(szSaveFile);
  return rc;
}

namespace {

int UpgradeCmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], bool outer);

}  // namespace

int FWUPG_Upgrade_Cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  ++gDepth;
  const int rc = UpgradeCmd(interp, objc, objv, gDepth == 1);
  --gDepth;
  return rc;
}

namespace {

int UpgradeCmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], bool outer) {
  std::vector<std::string> line = {"_upgrade"};
  eFwFileType kind = FwupgZv2::kUnknownFw;
  const ImageOption* current = nullptr;
  bool forceCfg = false, forcePrg = false;
  std::vector<std::string> files;
  for (int i = 1; i < objc; ++i) {
    const char* w = Tcl_GetString(objv[i]);
    const ImageOption* o = FindImageOption(w);
    if (strcasecmp(w, "-F") == 0) {
      line.push_back("-F");
    } else if (strcasecmp(w, "-noreset") == 0) {
      g_bNoReset = true;
    } else if (strcasecmp(w, "-c") == 0 || strcasecmp(w, "-p") == 0 || strcasecmp(w, "-cp") == 0) {
      forceCfg = forceCfg || strcasecmp(w, "-p") != 0;
      forcePrg = forcePrg || strcasecmp(w, "-c") != 0;
    } else if (o != nullptr) {
      line.push_back(w);
      current = o;
      kind = o->kind;
    } else {
      files.push_back(w);
    }
  }
  const uint32_t type = FwUpgUpgradeCmdSelType();
  if (objc > 1) {
    if ((kind == FwupgZv2::kIPMI || kind == FwupgZv2::kUMP) && type == kFwUpgUpgradeCmdNicMorvik) return FwUpgUpgradeCmdFail(kFwNotSupportedHere);
    if (kind == FwupgZv2::kL2T && type != kFwUpgUpgradeCmdNicMorvik) return FwUpgUpgradeCmdFail(kFwNotSupportedHere);
    if ((forceCfg || forcePrg) && kind != FwupgZv2::kISCSI && kind != FwupgZv2::kFCOE) return FwUpgUpgradeCmdFail(kFwUsage);
  }
  if (files.empty() || files[0].empty()) return FwUpgUpgradeCmdFail(kFwUsage);
  const std::string image = files[0];
  const std::string save = files.size() > 1 ? files[1] : std::string();
  // A name the engines cannot hold whole, or one outside the caller's
  // folder, never reaches them.
  if (vtdm::RootPath(image).size() >= kFwUpgUpgradeCmdNameMax || vtdm::RootPath(save).size() >= kFwUpgUpgradeCmdNameMax) return FwUpgUpgradeCmdFail(kFwUsage);
  if (outer && (!IsInUpgradeFolder(image) || (!save.empty() && !IsInUpgradeFolder(save)))) {
    Tcl_AppendResult(interp, "file outside the upload folder", static_cast<char*>(nullptr));
    return FwUpgUpgradeCmdFail(kFwUsage);
  }
  if (!Exists(image)) return FwUpgUpgradeCmdFail(kFwFileMissing);
  if (!save.empty() && !RemoveFile(save)) return FwUpgUpgradeCmdFail(kFwFileExists);
  {
    FilterDevices filter(interp, image.c_str(), kind);
    if (!filter.isValid()) return FwUpgUpgradeCmdFail(filter.errorCode());
    if (current == nullptr || current->check == nullptr) return FwUpgUpgradeCmdFail(filter.errorCode());
    if (!(filter.*(current->check))(0))
      return FwUpgUpgradeCmdFail(current->check == &FilterDevices::isFirmwareUpgradeAllowed ? kFwNotApplicable : filter.errorCode());
    // The engines take the force flags from the command line: the FCoE boot
    // code's program flag only where the adapter holds its program.
    if (kind == FwupgZv2::kISCSI) filter.hasIscsiCprgForCurrentDevice();
    if (kind == FwupgZv2::kFCOE) SetFcoeCmdOption(line, forceCfg, forcePrg && filter.hasFcoeCprgForCurrentDevice());
  }
  // The command's names are the platform's; the engines open files where
  // the platform has them.
  line.push_back(vtdm::RootPath(image));
  const bool saves = (type == kFwUpgUpgradeCmdNicZv2 || type == kFwUpgUpgradeCmdNicMorvik) && !save.empty();
  const bool mbi = current != nullptr && strcasecmp(current->option, "-mbi") == 0;
  if (saves) {
    Tcl_ResetResult(interp);
    const int rc = EvalTraced(interp, {"_dump", vtdm::RootPath(save)});
    if (rc != TCL_OK || ResultHasElements(interp)) {
      // A dump that failed without its own code still fails the upgrade.
      if (g_uUpgRetCode == 0) internal_error_handler(kFwDumpCreate);
      return TCL_ERROR;
    }
  }
  if (type == kFwUpgUpgradeCmdNicMorvik && mbi &&
      get_FwUpgZv2()->delete_same_ver_swimb_group(nvm_interface_internal(interp, nullptr)) != 0) {
    if (!save.empty()) {
      // A saved NVRAM that cannot go back is not left behind either.
      const int restored = RestoreAfterFailure(interp, save);
      RemoveFile(save);
      return restored;
    }
    Kzx2Helper::DebugPrint("FWUPG_Upgrade_Cmd(): delete_same_ver_swimb_group failed\n");
  }
  Tcl_ResetResult(interp);
  // A package is written only after the NVRAM's checksums were looked at.
  // What the check finds is not the upgrade's status: a checksum error
  // found before is the package's to mend, and the check after it tells.
  if ((type == kFwUpgUpgradeCmdNicMorvik || type == kFwUpgUpgradeCmdNicZr4) && mbi) {
    const uint32_t was = g_uUpgRetCode;
    if (ChecksumBroken(interp)) FixArdentStorageBlocks();
    g_uUpgRetCode = was;
    Tcl_ResetResult(interp);
  }
  const int rc = EvalTraced(interp, line);
  if (rc != TCL_OK) {
    // An engine that failed without a code still fails the upgrade.
    if (g_uUpgRetCode == 0) internal_error_handler(kFwNvramUpdate);
    if (type != kFwUpgUpgradeCmdNicZv2 && type != kFwUpgUpgradeCmdNicMorvik) {
      if (!save.empty()) RemoveFile(save);
      return rc;
    }
    if (save.empty()) return rc;
    if (g_uUpgRetCode == kFwNotNewer) {
      RemoveFile(save);
      return rc;
    }
    const int restored = RestoreAfterFailure(interp, save);
    RemoveFile(save);
    return restored;
  }
  if (type == kFwUpgUpgradeCmdNicZr4 && !mbi) {
    if (!save.empty()) RemoveFile(save);
    return TCL_OK;
  }
  int result = TCL_OK;
  if (type == kFwUpgUpgradeCmdNicZr4 && mbi && ChecksumBroken(interp)) return FwUpgUpgradeCmdFail(kFwChecksum);
  if ((type == kFwUpgUpgradeCmdNicZv2 || type == kFwUpgUpgradeCmdNicMorvik) && mbi && !save.empty() && ChecksumBroken(interp))
    result = RestoreAfterFailure(interp, save);
  if (type == kFwUpgUpgradeCmdNicMorvik && current != nullptr && strcasecmp(current->option, "-mfw") == 0) FixNparBlock();
  if (!save.empty()) RemoveFile(save);
  return result;
}

}  // namespace
