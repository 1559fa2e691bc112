// The Zr4 configuration entry points (see Zr4CfgEntry.h): the images of one
// call and what each entry point does with them.
#include "Zr4CfgEntry.h"

#include "DebugDump.h"
#include "FwUpgInterp.h"  // printfWrapper
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmVpd.h"
#include "OndlDebug.h"
#include "Zr4Cfg.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"
#include "Zr4Option.h"
#include "Zr4OptionInternal.h"
#include "Zr4OptionMeta.h"
#include "Zr4OptionTable.h"
#include "Zr4SecureUpgrade.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t kZr4CfgEntryLogInfo = 1, kLogWarning = 2, kZr4CfgEntryLogError = 4;
constexpr uint32_t kZr4CfgEntryDumpCfg = 0x100, kZr4CfgEntryDumpDefault = 0x200, kDumpMeta = 0x400;

// The images of one call: the dump files decided on first (unless an
// upgrade owns them), NVM_CFG1 and, when asked, META loaded; at the end the
// images freed and the dump files (with the VPD copy) removed.
class CallImages {
 public:
  CallImages(Tcl_Interp* interp, uint32_t mask, bool copyVpd, bool write, bool always = false)
      : interp_(interp), owned_(always || !g_is_in_upgrade), removeVpd_(!always) {
    if (owned_) {
      remove_dumps(&g_parsed_file_names);
      use_ethtool_f_upgrade(interp, mask, copyVpd);
      LogLineno(__FILE__, __LINE__)
          .Print(kZr4CfgEntryLogInfo,
                 write ? "Use ethtool -f interface to write NVM CFG option?... (%s)"
                       : "Use ethtool -f interface to read NVM CFG option?... (%s)",
                 g_use_dump_files ? "true" : "false");
    }
    cfg_ = new Zr4CfgImage(interp, nullptr);
    if ((mask & kDumpMeta) == 0) return;
    uint32_t* meta = nullptr;
    uint32_t start = 0, length = 0;
    if (nvm_load_image(interp, kZr4Meta, &meta, &start, &length) == 0 && meta != nullptr) {
      meta_.assign(reinterpret_cast<const char*>(meta), strnlen(reinterpret_cast<const char*>(meta), length));
      hasMeta_ = true;
    }
    os_if_free(meta);
  }
  ~CallImages() {
    delete cfg_;
    if (!owned_ || !g_use_dump_files) return;
    remove_dumps(&g_parsed_file_names);
    if (removeVpd_) unlink(kVpdDumpFile);
    g_use_dump_files = false;
  }
  CallImages(const CallImages&) = delete;
  CallImages& operator=(const CallImages&) = delete;

  uint32_t* cfg() const { return cfg_->words(); }
  bool hasMeta() const { return hasMeta_; }
  Zr4CfgCall Call() const { return {interp_, cfg(), hasMeta_ ? meta_.c_str() : nullptr}; }
  int Store() const {
    return nvm_store_cfg_zr4(interp_, kZr4NvmCfg1, reinterpret_cast<uint8_t*>(cfg()), kNvmCfg1Size, 0);
  }

 private:
  Tcl_Interp* interp_;
  bool owned_, removeVpd_;
  Zr4CfgImage* cfg_ = nullptr;
  std::string meta_;
  bool hasMeta_ = false;
};

void NoCfg() {
  FwUpgZv2LogMsg(pFwUpgLogFile, "Unable to load NVM_CFG1 IMAGE\n");
  LogLineno(__FILE__, __LINE__).Print(kZr4CfgEntryLogError, "Unable to load NVM_CFG1 IMAGE");
}

void NoMeta() {
  FwUpgZv2LogMsg(pFwUpgLogFile, "Unable to load META IMAGE\n");
  LogLineno(__FILE__, __LINE__).Print(kLogWarning, "Unable to load META IMAGE");
}

}  // namespace

int show_nvm_cfg_zr4(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count) {
  // A count of 0 may come without a record to read.
  if (items != nullptr && count > 0)
    FwUpgZv2LogMsg(pFwUpgLogFile, "Inside show_nvm_cfg_zr4 pCfgData->option_flag = %x\n",
                   static_cast<unsigned>(items[0].option_flag));
  if (items == nullptr) {
    LogLineno(__FILE__, __LINE__).Print(kZr4CfgEntryLogError, "show_nvm_cfg_zr4(), Invalid Parameter");
    return -1;
  }
  CallImages images(nvm.m_tcl_interp, kZr4CfgEntryDumpCfg | kDumpMeta, true, false);
  if (images.cfg() == nullptr) return NoCfg(), -1;
  if (!images.hasMeta()) NoMeta();
  Zr4ShowRecords(images.Call(), items, count);
  return 0;
}

int set_nvm_cfg_zr4(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count, bool all) {
  if (items == nullptr) {
    LogLineno(__FILE__, __LINE__).Print(kZr4CfgEntryLogError, "set_nvm_cfg_zr4(), Invalid Param");
    return -1;
  }
  CallImages images(nvm.m_tcl_interp, kZr4CfgEntryDumpCfg | kZr4CfgEntryDumpDefault | kDumpMeta, true, true);
  if (images.cfg() == nullptr) return NoCfg(), -1;
  if (!images.hasMeta()) NoMeta();
  bool store = false;
  int status = Zr4SetRecords(images.Call(), items, count, all, &store);
  if (store) status = images.Store();
  FwUpgZv2LogMsg(pFwUpgLogFile, "set_nvm_cfg_zr4 : return status = %d\n", status);
  return status;
}

int set_nvm_cfg_zr4_klp(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count, bool all) {
  if (items == nullptr) {
    LogLineno(__FILE__, __LINE__).Print(kZr4CfgEntryLogError, "set_nvm_cfg_zr4(), Invalid Param");
    return -1;
  }
  // The firmware writes the options: the images only resolve the entities.
  CallImages images(nvm.m_tcl_interp, kZr4CfgEntryDumpCfg | kZr4CfgEntryDumpDefault | kDumpMeta, true, true);
  if (images.cfg() == nullptr) NoCfg();
  if (!images.hasMeta()) NoMeta();
  int status = -1;
  bool resolved = false;
  for (u32_t i = 0; i < count; ++i) {
    if (items[i].option_flag == 0x2000000) {  // VPD V0, programmed here
      if (items[i].pStr == nullptr ||
          prog_extended_vpd_v0_zr4(nvm.m_tcl_interp, "V0", items[i].pStr, g_use_dump_files ? kVpdDumpFile : nullptr) != 0) {
        printfWrapper("Failed to program VPD V0.\n");
        return -1;
      }
      status = 0;
      continue;
    }
    if (items[i].option_flag != 0x4000) {
      printfWrapper("Unsupported option\n");
      return -1;
    }
    const Zr4CfgCall c = images.Call();
    status = access_nvmcfg_option_klp(c.interp, c.cfg, items[i], 1, all, false, c.meta);
    if (status != 0) return status;
    resolved = true;
  }
  if (!resolved || status != 0) return status;
  print_msg("Setting cfg option using klp code path \n", kMsgNote);
  return common_nvm_write_nvm_cfg_klp(items, count);
}

int nvm_cfg_ex_zr4(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA_EX_T* items, u32_t count) {
  LogLineno(__FILE__, __LINE__).Print(kZr4CfgEntryLogInfo, "Inside show_nvm_cfg_zr4, Num of options to access (%d)", static_cast<int>(count));
  if (items == nullptr || count == 0) {
    LogLineno(__FILE__, __LINE__).Print(kZr4CfgEntryLogError, "show_nvm_cfg_zr4(), Invalid Parameter");
    return -1;
  }
  CallImages images(nvm.m_tcl_interp, kZr4CfgEntryDumpCfg | kDumpMeta, true, false);
  if (images.cfg() == nullptr) return NoCfg(), -1;
  if (!images.hasMeta()) NoMeta();
  const Zr4CfgCall c = images.Call();
  const int status = access_nvmcfg_option_ex(c.interp, c.cfg, items, count, 0, true, c.meta);
  LogLineno(__FILE__, __LINE__).Print(kZr4CfgEntryLogInfo, "Clean everything");
  return status;
}

int set_wol_cfg_K8YXX(_NVM_INTERFACE_ nvm, int enable) {
  FWUPG_CFG_DATA_T r = {};
  r.param_index = 23;
  r.param_value = static_cast<uint64_t>(static_cast<uint32_t>(enable));
  // Always its own dump files (also during an upgrade), no VPD copy.
  CallImages images(nvm.m_tcl_interp, kZr4CfgEntryDumpCfg | kZr4CfgEntryDumpDefault, false, true, true);
  if (images.cfg() == nullptr) return NoCfg(), -1;
  if (COMMON_NVM_IS_Zr4_KLP()) {
    int status = access_nvmcfg_option_klp(nvm.m_tcl_interp, images.cfg(), r, 1, false, false, nullptr);
    return status == 0 ? common_nvm_write_nvm_cfg_klp(&r, 1) : status;
  }
  int status = access_nvmcfg_option(nvm.m_tcl_interp, images.cfg(), r, 1, false, false, nullptr);
  if (status != 0) status = access_cfg_value_zr4(nvm.m_tcl_interp, images.cfg(), 23, r.param_value, 1, false);
  return status == 0 ? images.Store() : status;
}
