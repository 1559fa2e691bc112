// The firmware front end's interpreter and command table (see FwUpgInterp.h).
#include "FwUpgInterp.h"

#include "FwUpgNvmCfg.h"
#include "FwUpgStatus.h"
#include "FwUpgUpgradeCmd.h"
#include "FwVersionXml.h"
#include "FwupgFilter.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "NvramOperation.h"
#include "SysRoot.h"
#include "VtmapiLog.h"
#include "VtmapiService.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

char g_szUpgCommand[kUpgCommandSize];
uint32_t g_uUpgRetCode = 0;
bool g_bDriverReload = false;
bool g_bNoReset = false;
bool g_bIsInDiag = false;
bool g_bIsEEPROMUpdate = false;
bool g_bIsEEPROMUpdateFailed = false;
bool g_bIsEEPROMUpdateInCommand = false;
FWUPG_CFG_DATA_T gcfg_data;

namespace {

constexpr uint32_t kFwUpgInterpNicZv2 = 4, kFwUpgInterpNicMorvik = 5, kFwUpgInterpNicZr4 = 6;
constexpr uint32_t kKindKLP = 0x40;

// The server maker whose adapters take two option numbers as whole flags:
// its subsystem vendor id, two device ids and two subsystem ids.
constexpr uint32_t kArdentSubsystemVendor = 0x1E70;
constexpr uint32_t kArdentDevices[2] = {0x16D6, 0x16D7};
constexpr uint32_t kArdentSubsystems[2] = {0x4001, 0x4002};
constexpr uint32_t kMakerVendor = 0x1E6B;

// Commands that only open files through the engines' own code.
const char* const kHiddenCommands[] = {"exec", "open", "socket", "source", "cd", "file"};

uint32_t FwUpgInterpSelType() { return g_AdapterInfoEx.adap_info.nic_type; }
bool MorvikOrZr4() { return FwUpgInterpSelType() == kFwUpgInterpNicMorvik || FwUpgInterpSelType() == kFwUpgInterpNicZr4; }
IFwUpgZv2* Facade() { return get_FwUpgZv2(); }

const char* Word(Tcl_Obj* const objv[], int i) { return Tcl_GetString(objv[i]); }

int Usage() {
  internal_error_handler(kFwUsage);
  return TCL_ERROR;
}

int Result(int rc) { return rc != 0 ? TCL_ERROR : TCL_OK; }

bool FileExists(const char* path) {
  struct stat st;
  return stat(vtdm::RootPath(path).c_str(), &st) == 0;
}

// Evaluates words as one command.
int EvalWords(Tcl_Interp* interp, const std::vector<std::string>& words) {
  std::vector<Tcl_Obj*> objs;
  for (const std::string& w : words) {
    Tcl_Obj* o = Tcl_NewStringObj(w.c_str(), static_cast<int>(w.size()));
    Tcl_IncrRefCount(o);
    objs.push_back(o);
  }
  int rc = Tcl_EvalObjv(interp, static_cast<int>(objs.size()), objs.data(), TCL_EVAL_GLOBAL);
  for (Tcl_Obj* o : objs) Tcl_DecrRefCount(o);
  return rc;
}

// ---- q, _reset -----------------------------------------------------------------

int FWUPG_Quit_Cmd(ClientData, Tcl_Interp*, int objc, Tcl_Obj* const[]) {
  if (objc > 1) return Usage();
  if (g_bIsEEPROMUpdateInCommand && g_bIsEEPROMUpdateFailed) return TCL_ERROR;  // stays in diagnostics mode
  uint32_t handle = g_AdapterInfoEx.adap_info.handle;
  if (g_bIsInDiag && VtmapiUnInitDiag(handle) == 0) g_bIsInDiag = false;
  bool written = g_bIsEEPROMUpdate && !g_bIsEEPROMUpdateFailed;
  if ((g_bDriverReload || written) && !g_bNoReset) {
    // "Reboot required" tells a success: it never takes the place of a
    // code the command reported (a checksum mismatch, a restore).
    const bool quiet = g_uUpgRetCode == kFwOk;
    bool rebootFamily = MorvikOrZr4() || (g_AdapterInfoEx.chip_rev_id >> 12) == 0x5709;
    if (rebootFamily && !g_bDriverReload) {
      if (quiet) internal_error_handler(kFwRebootRequired);
    } else if (VtmapiEnableDevice(handle, VTMAPI_DEVICE_RESTART) != 0) {
      if (quiet) internal_error_handler(kFwRebootRequired);
    }
  }
  return TCL_OK;
}

int FWUPG_Reset_Cmd(ClientData, Tcl_Interp*, int, Tcl_Obj* const[]) {
  g_bDriverReload = true;
  return TCL_OK;
}

// ---- crc, dir, _upgrade, _prg, _dump, _crc ------------------------------------------

int FWUPG_Crc_Cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc > 2 || (objc == 2 && strcasecmp(Word(objv, 1), "-no_print") != 0)) return Usage();
  int rc;
  if (FwUpgInterpSelType() == kFwUpgInterpNicZv2)
    rc = Facade()->toe_nvm_crc_cmd(nvm_interface_internal(interp, cd), objc, objv);
  else if (MorvikOrZr4())
    rc = Facade()->tcl_al_nvm_crc_cmd(nvm_interface_internal(interp, cd), objc, objv);
  else
    rc = 1;
  if (rc != 0) {
    internal_error_handler(static_cast<uint32_t>(rc));
    return TCL_ERROR;
  }
  return TCL_OK;
}

int _toe_eval_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const char* cmd = Word(objv, 0);
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, cd);
  if (FwUpgInterpSelType() == kFwUpgInterpNicZv2) {
    if (strcmp(cmd, "_upgrade") == 0) return Result(Facade()->toe_nvm_upgrade_cmd(nvm, objc, objv));
    if (strcmp(cmd, "_prg") == 0) return Result(Facade()->toe_nvm_prg_cmd(nvm, objc, objv));
    if (strcmp(cmd, "_dump") == 0) return Result(Facade()->toe_nvm_dump_cmd(nvm, objc, objv));
    if (strcmp(cmd, "_crc") == 0) return Result(Facade()->toe_nvm_crc_cmd(nvm, objc, objv));
    if (strcmp(cmd, "dir") == 0) return Result(Facade()->toe_nvm_dir_cmd(nvm, objc, objv));
    return TCL_ERROR;
  }
  if (!MorvikOrZr4()) return TCL_ERROR;
  bool mbi = false;
  if (strcmp(cmd, "_upgrade") == 0) {
    for (int i = 1; i < objc; ++i) {
      const char* w = Word(objv, i);
      if (strcmp(w, "-mbi") == 0) {
        mbi = true;
        if (FwUpgInterpSelType() == kFwUpgInterpNicZr4 && (g_AdapterInfoEx.flags & kKindKLP) != 0)
          snprintf(Kzx2Helper::msCmdStr, sizeof Kzx2Helper::msCmdStr, "%s", "-mbi");
        break;
      }
      if (strcmp(w, "-mfw") == 0 && FwUpgInterpSelType() == kFwUpgInterpNicZr4)
        snprintf(Kzx2Helper::msCmdStr, sizeof Kzx2Helper::msCmdStr, "%s", "-mfw");
    }
  }
  if (Kzx2Helper::IsDeviceInLockDownMode(&g_AdapterInfoEx)) {
    internal_error_handler(kFwLockdown);
    return TCL_ERROR;
  }
  if (strcmp(cmd, "_upgrade") == 0)
    return Result(mbi ? Facade()->tcl_al_nvm_mbi_upgrade_cmd(nvm, objc, objv)
                      : Facade()->tcl_al_nvm_upgrade_cmd(nvm, objc, objv));
  if (strcmp(cmd, "_prg") == 0) return Result(Facade()->tcl_al_nvm_prg_cmd(nvm, objc, objv));
  if (strcmp(cmd, "_dump") == 0) return Result(Facade()->tcl_al_nvm_dump_cmd(nvm, objc, objv));
  if (strcmp(cmd, "_crc") == 0) return Result(Facade()->tcl_al_nvm_crc_cmd(nvm, objc, objv));
  if (strcmp(cmd, "dir") == 0) return Result(Facade()->tcl_al_nvm_dir_cmd(nvm, objc, objv));
  return TCL_ERROR;
}

// ---- dumpnvram -----------------------------------------------------------------------

int FWUPG_Dump_Cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 2) return Usage();
  const char* first = Word(objv, 1);
  if (strcmp(first, "?") == 0 || strcmp(first, "help") == 0) return TCL_OK;
  if (strcasecmp(first, "-a") == 0 || strcasecmp(first, "-s") == 0 || strcasecmp(first, "-l") == 0) return Usage();
  static const char* const kOptions[] = {"-hw_set", "-vpd", "-mdump", "-mtrace", "-meta", "-iscsi_cfg", "-fcoe_cfg"};
  std::vector<int> plain;  // indices of the words without a leading "-", the command included
  plain.push_back(0);
  for (int i = 1; i < objc; ++i) {
    const char* w = Word(objv, i);
    if (w[0] != '-') {
      plain.push_back(i);
      continue;
    }
    bool known = false;
    for (const char* o : kOptions) known = known || strcmp(w, o) == 0;
    if (!known) return Usage();
  }
  if (plain.size() != 2 && plain.size() != 4) return Usage();
  if (plain.size() == 4) {
    int v = 0;
    if (Tcl_GetIntFromObj(interp, objv[plain[1]], &v) != TCL_OK) return TCL_ERROR;
    if (Tcl_GetIntFromObj(interp, objv[plain[2]], &v) != TCL_OK) return TCL_ERROR;
  }
  const char* file = Word(objv, plain.back());
  if (file[0] == '\0') {
    Tcl_AppendResult(interp, "Bad file name", static_cast<char*>(nullptr));
    return TCL_ERROR;
  }
  std::string path = vtdm::RootPath(file);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) chmod(path.c_str(), 0755);
    unlink(path.c_str());
  }
  // The engines open host paths: the output file goes on resolved under the
  // root, the name that was cleared above.
  std::vector<Tcl_Obj*> words(objv, objv + objc);
  Tcl_Obj* resolved = Tcl_NewStringObj(path.c_str(), static_cast<int>(path.size()));
  Tcl_IncrRefCount(resolved);
  words[plain.back()] = resolved;
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, cd);
  int rc = 1;
  if (FwUpgInterpSelType() == kFwUpgInterpNicZv2) {
    rc = Facade()->toe_nvm_dump_cmd(nvm, objc, words.data());
  } else if (MorvikOrZr4()) {
    rc = Facade()->tcl_al_nvm_dump_cmd(nvm, objc, words.data());
  } else {
    Kzx2Helper::Output(0, "Unsupported adapter\n");
  }
  Tcl_DecrRefCount(resolved);
  return Result(rc);
}

// ---- update_cfg, _update_cfg -------------------------------------------------------

int FWUPG_Update_Cfg_Cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 3) return Usage();
  g_bNoReset = false;
  if (FwUpgInterpSelType() != kFwUpgInterpNicZr4) {
    internal_error_handler(kFwNotSupportedHere);
    return TCL_ERROR;
  }
  std::vector<std::string> words = {"_update_cfg"};
  std::vector<std::string> files;
  for (int i = 1; i < objc; ++i) {
    const char* w = Word(objv, i);
    if (strcasecmp(w, "-F") == 0) {
      words.push_back("-F");
    } else if (w[0] != '\0') {
      if (!FileExists(w)) {
        internal_error_handler(kFwFileMissing);
        return TCL_ERROR;
      }
      // The engine opens host paths: the names go on resolved under the root.
      files.push_back(vtdm::RootPath(w));
    }
  }
  words.insert(words.end(), files.begin(), files.end());
  Tcl_ResetResult(interp);
  return EvalWords(interp, words);
}

int _toe_nvm_cfg_upgrade_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 3) return Usage();
  if (FwUpgInterpSelType() != kFwUpgInterpNicZr4) {
    internal_error_handler(kFwNotSupportedHere);
    return TCL_ERROR;
  }
  return Result(Facade()->tcl_al_nvm_cfg_upgrade_cmd(nvm_interface_internal(interp, cd), objc, objv));
}

// ---- phy ------------------------------------------------------------------------------

int FWUPG_Phy_Cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 2) return Usage();
  if (!MorvikOrZr4()) {
    internal_error_handler(kFwNotApplicable);
    return TCL_ERROR;
  }
  if (objc != 3 || strcmp(Word(objv, 1), "-upg") != 0) return Usage();
  const char* file = Word(objv, 2);
  if (!FileExists(file)) {
    internal_error_handler(kFwFileMissing);
    return TCL_ERROR;
  }
  {
    // The image filter decides whether the file is a PHY image for the
    // adapter's external PHY.
    FwupgZv2::FilterDevices filter(interp, file, FwupgZv2::kPHY);
    if (!filter.isValid() || !filter.isPHYValidForDevice()) {
      internal_error_handler(filter.errorCode());
      return TCL_ERROR;
    }
  }
  std::string data;
  if (!vtdm::ReadRegularFile(vtdm::RootPath(file), data)) {
    internal_error_handler(13);
    return TCL_ERROR;
  }
  uint32_t s = VtmapiWritePhyFirmware(g_AdapterInfoEx.adap_info.handle, reinterpret_cast<const uint8_t*>(data.data()),
                                      static_cast<uint32_t>(data.size()), VtmapiGetAccessToken());
  if (s != 0) {
    internal_error_handler(kFwPhyCorrupted);
    return TCL_ERROR;
  }
  return TCL_OK;
}

// ---- cfg ------------------------------------------------------------------------------

bool IsArdentAdapter() {
  const Vt_ADAPTER_INFO_EX& a = g_AdapterInfoEx;
  return a.vendor_id == kMakerVendor && a.subsystem_vendor_id == kArdentSubsystemVendor &&
         (a.device_id == kArdentDevices[0] || a.device_id == kArdentDevices[1]) &&
         (a.subsystem_id == kArdentSubsystems[0] || a.subsystem_id == kArdentSubsystems[1]);
}

int FWUPG_NvmCfg_Cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (FwUpgInterpSelType() != kFwUpgInterpNicZv2 && !MorvikOrZr4()) {
    internal_error_handler(kFwNotSupportedHere);
    return TCL_ERROR;
  }
  if (objc < 2) return Usage();
  FWUPG_CFG_DATA_T data;
  memset(&data, 0, sizeof data);
  int opt = 1;
  if (strcmp(Word(objv, 1), "-noreset") == 0) {
    if (objc < 3) return Usage();
    opt = 2;
  }
  const char* word = Word(objv, opt);
  if (opt == 1 && strcmp(word, "-show") == 0) {
    if (objc < 3) return Usage();
    const char* what = Word(objv, 2);
    if (what[0] == '#') {
      if (!IsValidHexaDecimalStr(what + 1) || what[1] == '\0') return Usage();
      data.param_index = static_cast<uint32_t>(strtoul(what + 1, nullptr, 0));
      data.option_flag |= 0x80;
      data.param_value |= 0x10;
    } else {
      struct Named {
        const char* name;
        uint32_t index;
        uint64_t flag;
      };
      static const Named kNamed[] = {{"fec_force_mode", 145, 0x1004080}, {"fec_an_mode", 212, 0x2004080},
                                     {"briskan", 239, 0x4004080}};
      const Named* hit = nullptr;
      for (const Named& n : kNamed)
        if (strcmp(n.name, what) == 0) hit = &n;
      if (hit == nullptr) return Usage();
      data.param_index = hit->index;
      data.option_flag = hit->flag;
      data.param_value |= 0x10;
      data.pStr = hit->name;
    }
    unsigned rc = Facade()->show_nvm_cfg_zr4(nvm_interface_internal(interp, cd), &data, 1);
    if (rc != 0) {
      // The record was not filled: a reader must not take it for the option.
      if (g_uUpgRetCode == kFwOk || g_uUpgRetCode == kFwRebootRequired) internal_error_handler(kFwNvmCfgRead);
      return static_cast<int>(rc);
    }
    gcfg_data = data;
    return TCL_OK;
  }
  static char vpdYb[256];
  if (strcmp(word, "-vpdv0") == 0) {
    if (objc <= opt + 1) return Usage();
    const char* v = Word(objv, opt + 1);
    size_t dots = 0;
    for (const char* p = v; *p; ++p) dots += *p == '.';
    if (strlen(v) > 255 || (dots != 2 && dots != 3)) return Usage();
    data.option_flag |= 0x2000000;
    data.pStr = v;
  } else if (strcmp(word, "-vpdyb") == 0) {
    if (objc <= opt + 1) return Usage();
    std::string text = Word(objv, opt + 1);
    size_t count = 0;
    char* save = nullptr;
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    for (char* tok = strtok_r(buf.data(), " \t\r\n", &save); tok; tok = strtok_r(nullptr, " \t\r\n", &save)) {
      char* end = nullptr;
      unsigned long b = strtoul(tok, &end, 16);
      if (*end != '\0' || b > 0xFF || count + 1 >= sizeof vpdYb) return Usage();
      vpdYb[1 + count++] = static_cast<char>(b);
    }
    vpdYb[0] = static_cast<char>(count);
    // A Zr4 adapter's configuration takes no YB keyword: its VPD keeps the
    // values of V0 and V9 only.
    if (FwUpgInterpSelType() != kFwUpgInterpNicZv2 && FwUpgInterpSelType() != kFwUpgInterpNicMorvik) {
      internal_error_handler(kFwNotSupportedHere);
      return TCL_ERROR;
    }
    data.option_flag |= 0x8000000;
    data.pStr = vpdYb;
  } else {
    const char* eq = strrchr(word, '=');
    if (eq == nullptr) return Usage();
    data.param_index = static_cast<uint32_t>(strtoul(word, nullptr, 0));
    data.param_value = strtoull(eq + 1, nullptr, 0);
    data.option_flag |= 0x4000;
    if (IsArdentAdapter() && (data.param_index == 0x20000000 || data.param_index == 4))
      data.option_flag = data.param_index;
  }
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, cd);
  unsigned rc;
  if (FwUpgInterpSelType() == kFwUpgInterpNicZv2) {
    rc = static_cast<unsigned>(Facade()->set_nvm_cfg(nvm, &data));
  } else if (FwUpgInterpSelType() == kFwUpgInterpNicMorvik) {
    rc = Facade()->set_nvm_cfg_K8V47(nvm, &data, g_TslyAdapterInfoEx.mf_mode);
  } else if ((g_AdapterInfoEx.flags & kKindKLP) != 0) {
    rc = Facade()->set_nvm_cfg_zr4_klp(nvm, &data, 1);
  } else {
    rc = Facade()->set_nvm_cfg_zr4(nvm, &data, 1);
  }
  // An option the engine did not write is never a success: a refusal that
  // named no code of its own is an NVRAM update that failed.
  if (rc != 0 && g_uUpgRetCode == kFwOk) internal_error_handler(kFwNvramUpdate);
  return static_cast<int>(rc);
}

// ---- record shims -----------------------------------------------------------------

int shim_env_get_int(Tcl_Interp* i, char* n, u32_t* v) { return g_Kzx2Helper.env_get_int(i, n, v); }
void shim_toe_flush() { g_Kzx2Helper.toe_flush(); }
int toe_getch() { return getchar(); }
void tcl_setintobjdisptype(Tcl_Obj*, int) {}
toe_status_t shim_read32(u32_t d, u32_t a, u32_t* v, bool s) { return g_Kzx2Helper.td_read_nv_mem32(d, a, v, s); }
toe_status_t shim_write32(u32_t d, u32_t a, u32_t v, bool s) { return g_Kzx2Helper.td_write_nv_mem32(d, a, v, s); }
toe_status_t shim_readblk(u32_t d, u32_t a, u32_t n, u32_t* p, bool s) {
  return g_Kzx2Helper.td_read_nv_mem_blk(d, a, n, p, s);
}
toe_status_t shim_writeblk(u32_t d, u32_t a, u32_t n, u32_t* p, bool s) {
  return g_Kzx2Helper.td_write_nv_mem_blk(d, a, n, p, s);
}
toe_status_t shim_read_cfg(u32_t d, FWUPG_CFG_DATA_T* items, U32 n) { return g_Kzx2Helper.td_read_nvm_cfg(d, items, n); }
toe_status_t shim_write_cfg(u32_t d, FWUPG_CFG_DATA_T* items, U32 n) {
  return g_Kzx2Helper.td_write_nvm_cfg(d, items, n);
}
toe_status_t shim_readreg(u32_t d, u32_t a, u32_t* v) { return g_Kzx2Helper.td_read_reg32(d, a, v); }
toe_status_t shim_writereg(u32_t d, u32_t a, u32_t v) { return g_Kzx2Helper.td_write_reg32(d, a, v); }
int shim_exec(Tcl_Interp* i, u8_t* c, u8_t all) { return g_Kzx2Helper.tm_exec_cmd(i, c, all); }
void collect_dev_info(u32_t, u8_t) {}
void disp_dev_title() {}
void disp_dev_info(int) {}

}  // namespace

const _CMD_INFO Cmd_List[] = {
    {"cfg", FWUPG_NvmCfg_Cmd, "Configure NVRAM"},
    {"upgrade", FWUPG_Upgrade_Cmd, "upgrades the firmware or bootcode"},
    {"_upgrade", _toe_eval_cmd, "qorv upgrade"},
    {"_prg", _toe_eval_cmd, "qorv prg"},
    {"_dump", _toe_eval_cmd, "qorv dump"},
    {"_crc", _toe_eval_cmd, "qorv crc"},
    {"dir", _toe_eval_cmd, "display file directory in NVRAM"},
    {"q", FWUPG_Quit_Cmd, "exit the program"},
    {"_reset", FWUPG_Reset_Cmd, "resets the device"},
    {"phy", FWUPG_Phy_Cmd, "upgrades the PHY firmware"},
    {"crc", FWUPG_Crc_Cmd, "check/update NVRAM checksum"},
    {"update_cfg", FWUPG_Update_Cfg_Cmd, "upgrades nvm_cfg and default_cfg"},
    {"_update_cfg", _toe_nvm_cfg_upgrade_cmd, "update def_cfg and meta"},
    {"xml", FWUPG_ExportToXml_Cmd, "Export firmware ver information to xml file"},
    {"dumpnvram", FWUPG_Dump_Cmd, "save NVRAM content to a file"},
    {nullptr, nullptr, nullptr},
};

_NVM_INTERFACE_ nvm_interface_internal(Tcl_Interp* interp, void* clientData) {
  _NVM_INTERFACE_ nvm;
  memset(&nvm, 0, sizeof nvm);
  nvm.m_tcl_interp = interp;
  nvm.m_client_data = clientData;
  nvm.m_env_get_int = shim_env_get_int;
  nvm.m_toe_flush = shim_toe_flush;
  nvm.m_toe_getch = toe_getch;
  nvm.m_Tcl_SetIntObjDispType = tcl_setintobjdisptype;
  nvm.m_td_read_nv_mem32 = shim_read32;
  nvm.m_td_write_nv_mem32 = shim_write32;
  nvm.m_td_read_nv_mem_blk = shim_readblk;
  nvm.m_td_write_nv_mem_blk = shim_writeblk;
  nvm.m_td_read_reg32 = shim_readreg;
  nvm.m_td_write_reg32 = shim_writereg;
  nvm.m_tm_exec_cmd = shim_exec;
  nvm.m_collect_dev_info = collect_dev_info;
  nvm.m_disp_dev_title = disp_dev_title;
  nvm.m_disp_dev_info = disp_dev_info;
  nvm.m_error_handler = error_handler;
  nvm.m_chip_rev_id = g_AdapterInfoEx.chip_rev_id;
  nvm.m_td_read_nvm_cfg = shim_read_cfg;
  nvm.m_td_write_nvm_cfg = shim_write_cfg;
  return nvm;
}

void error_handler(uint32_t code) { g_uUpgRetCode = code; }
void internal_error_handler(uint32_t code) { g_uUpgRetCode = code; }

namespace {
PrintfSink gPrintfSink = nullptr;
}  // namespace

void SetPrintfWrapperSink(PrintfSink sink) { gPrintfSink = sink; }

void printfWrapper(const char* fmt, ...) {
  char buf[5200];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (gPrintfSink != nullptr) gPrintfSink(buf);
  LogMsg(VTMAPI_LOG_INFO, "%s", buf);
}

bool IsValidHexaDecimalStr(const char* text) {
  if (text == nullptr) return false;
  size_t n = strlen(text);
  if (n >= 128) return false;
  bool hex = false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (!hex && (c == 'x' || c == 'X') && i > 0 && text[i - 1] == '0') {
      hex = true;
      continue;
    }
    if (hex ? !isxdigit(static_cast<unsigned char>(c)) : !isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

int CheckCRConMBIUprgade(Tcl_Interp* interp) { return EvalWords(interp, {"crc"}); }

bool _CanUpgradeFW(const Vt_ADAPTER_INFO_EX* info) { return g_Kzx2Helper.CanUpgradeFW(info); }

Tcl_Interp* CreateInterp() {
  // The NVRAM engines join the facade when the host starts.
  if (!g_TclInitialized) {
    Tcl_FindExecutable("KzxCmpiProvider");
    g_TclInitialized = true;
  }
  Tcl_Interp* interp = Tcl_CreateInterp();
  if (interp == nullptr) {
    LogMsg(VTMAPI_LOG_WARNING, "Tcl_CreateInterp() returned NULL!!!\n");
    return nullptr;
  }
  Tcl_SetVar(interp, "tcl_interactive", "0", TCL_GLOBAL_ONLY);
  for (const char* name : kHiddenCommands) Tcl_HideCommand(interp, name, name);
  for (const _CMD_INFO* row = Cmd_List; row->szCmdName != nullptr; ++row)
    Tcl_CreateObjCommand(interp, row->szCmdName, row->pfnCmdFunc, nullptr, nullptr);
  return interp;
}

bool SetUpgCommand(const std::vector<std::string>& words) {
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  char* merged = Tcl_Merge(static_cast<int>(argv.size()), argv.data());
  size_t n = strlen(merged);
  bool fits = n < sizeof g_szUpgCommand;
  memcpy(g_szUpgCommand, fits ? merged : "", fits ? n + 1 : 1);
  Tcl_Free(merged);
  return fits;
}

void ProcessCommand(Tcl_Interp* interp) {
  vtdm::NvramOperation nvram;
  g_bDriverReload = false;
  g_bIsInDiag = false;
  g_bNoReset = false;
  g_bIsEEPROMUpdateFailed = false;
  g_bIsEEPROMUpdateInCommand = false;
  // The written flag stays for the process: once the NVRAM was written,
  // every later command's "q" asks for the reset (or a reboot, 95).
  g_uUpgRetCode = 0;
  uint32_t handle = g_AdapterInfoEx.adap_info.handle;
  uint32_t s = VtmapiInitDiag(handle);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_WARNING, "ProcessCommand(): VtmapiInitDiag() failed %u\n", s);
    internal_error_handler(kFwInitFailure);
  }
  g_bIsInDiag = true;
  g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr));
  if (Tcl_Eval(interp, g_szUpgCommand) != TCL_OK) g_bIsEEPROMUpdateFailed = true;
  Tcl_Eval(interp, "q");
}

uint32_t DumpNvram(uint32_t uFwType, const char* szSaveImage, uint32_t& uFwupgReturnCode) {
  uFwupgReturnCode = 0;
  if (szSaveImage == nullptr || uFwType > 6) {
    uFwupgReturnCode = kFwUsage;
    return 1;
  }
  g_uUpgRetCode = 0;
  vtdm::NvramOperation nvram;
  uint32_t handle = g_AdapterInfoEx.adap_info.handle;
  if (VtmapiInitDiag(handle) != 0) {
    uFwupgReturnCode = kFwInitFailure;
    return 1;
  }
  g_bIsInDiag = true;
  Tcl_Interp* interp = CreateInterp();
  if (interp == nullptr) {
    VtmapiUnInitDiag(handle);
    g_bIsInDiag = false;
    uFwupgReturnCode = kFwInitFailure;
    return 1;
  }
  uint32_t s = g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr));
  if (s != 0) {
    uFwupgReturnCode = s;
  } else {
    static const char* const kOptions[] = {nullptr, "-vpd", "-hw_set", "-mdump", "-meta", "-iscsi_cfg", "-fcoe_cfg"};
    std::vector<std::string> words = {"dumpnvram"};
    if (kOptions[uFwType] != nullptr) words.push_back(kOptions[uFwType]);
    words.push_back(szSaveImage);
    uFwupgReturnCode = EvalWords(interp, words) == TCL_OK ? 0 : 1;
  }
  Tcl_DeleteInterp(interp);
  VtmapiUnInitDiag(handle);
  g_bIsInDiag = false;
  return uFwupgReturnCode == 0 ? 0 : 1;
}
