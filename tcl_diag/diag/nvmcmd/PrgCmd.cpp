// The programming command (see PrgCmd.h).
#include "PrgCmd.h"

#include "EditionPresets.h"
#include "FlashPages.h"
#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmInterface.h"
#include "NvmProgram.h"
#include "NvmVpd.h"
#include "OndlDebug.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kBootstrapSignature = 0x669955AA;
constexpr uint32_t kPrgCmdRegGenericPor0 = 0xA470;
constexpr const char* kPrgCmdUsage = "?options? offset <file|mem_addr> ?size?";

// The options, matched exactly through the interpreter's option lookup (which
// forms the text for a word that is none of them). The last two are known to
// the lookup and still refused.
enum Option {
  kLittle, kMem, kForceMac, kSkipConfig, kForceIbCfg, kForceFebCfg, kForceNiv, kSkipSn, kSkipEc, kSkipVpd, kRaw,
  kIdMatch, kNoIdMatch, kSkipOptions, kIffe
};
const char* const kPrgCmdOptions[] = {"-l",        "-mem",     "-force_mac",    "-skip_config", "-force_ibcfg",
                                "-force_febcfg", "-force_niv", "-skip_sn", "-skip_ec",  "-skip_vpd",
                                "-raw",      "-idmatch", "-no_idmatch",   "-skip_options", "-iffe",
                                nullptr};

void PrgCmdAppend(Tcl_Interp* interp, const std::string& text) {
  Tcl_AppendResult(interp, text.c_str(), static_cast<char*>(nullptr));
}

// The VPD field commands leave their values in the Tcl result: the
// command's own text is kept around them.
template <typename Step>
void KeepingResult(Tcl_Interp* interp, Step step) {
  const std::string was = Tcl_GetStringResult(interp);
  step();
  Tcl_SetObjResult(interp, Tcl_NewStringObj(was.c_str(), static_cast<int>(was.size())));
}

// The command's words once read.
struct PrgCmdWords {
  uint32_t flags = PRG_FLAG_SWAP_BYTES;
  bool skipVpd = false, raw = false, mem = false;
  bool haveOffset = false, haveFile = false;
  uint32_t offset = 0, size = 0;
  std::string file;
};

// false with the Tcl result set when a word is refused.
bool ReadWords(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], PrgCmdWords* w) {
  int plain = 0;
  for (int i = 1; i < objc; ++i) {
    const char* word = Tcl_GetString(objv[i]);
    if (word[0] == '-') {
      int index = 0;
      if (Tcl_GetIndexFromObj(interp, objv[i], kPrgCmdOptions, "option", TCL_EXACT, &index) != TCL_OK) return false;
      switch (static_cast<Option>(index)) {
        case kLittle: w->flags &= ~PRG_FLAG_SWAP_BYTES; break;
        case kMem: w->flags &= ~PRG_FLAG_SWAP_BYTES; w->mem = true; break;
        case kForceMac: w->flags |= PRG_FLAG_FORCE_MAC; break;
        case kSkipConfig: w->flags |= PRG_FLAG_KEEP_CONFIG; break;
        case kForceIbCfg: w->flags |= PRG_FLAG_FORCE_ISCSI_BOOT_CFG; break;
        case kForceFebCfg: w->flags |= PRG_FLAG_FORCE_FCOE_BOOT_CFG; break;
        case kForceNiv: w->flags |= PRG_FLAG_FORCE_NIV; break;
        case kSkipSn: w->flags |= PRG_FLAG_KEEP_SN; break;
        case kSkipEc: w->flags |= PRG_FLAG_KEEP_EC; break;
        case kSkipVpd: w->skipVpd = true; break;
        case kRaw: w->raw = true; break;
        case kIdMatch:
        case kNoIdMatch: break;
        case kSkipOptions:
        case kIffe:
          Tcl_SetResult(interp, const_cast<char*>("Unknown option"), TCL_STATIC);
          return false;
      }
      continue;
    }
    int value = 0;
    switch (plain++) {
      case 0:
        if (Tcl_GetIntFromObj(nullptr, objv[i], &value) != TCL_OK) {
          Tcl_SetResult(interp, const_cast<char*>("Offset: expect an integer, but got "), TCL_STATIC);
          PrgCmdAppend(interp, word);
          return false;
        }
        w->offset = static_cast<uint32_t>(value) & ~3u;
        w->haveOffset = true;
        break;
      case 1:
        if (w->mem) {
          // Bytes from a process address are never taken.
          Tcl_SetResult(interp, const_cast<char*>("nvm prg -mem option is not supported in fwupg tool"), TCL_STATIC);
        } else {
          w->file = word;
          w->haveFile = true;
        }
        break;
      case 2:
        if (Tcl_GetIntFromObj(nullptr, objv[i], &value) != TCL_OK) {
          Tcl_SetResult(interp, const_cast<char*>("Size: expect an integer, but got "), TCL_STATIC);
          PrgCmdAppend(interp, word);
          return false;
        }
        w->size = static_cast<uint32_t>(value);
        break;
      default:
        // A word past the size: the usage.
        Tcl_ResetResult(interp);
        Tcl_WrongNumArgs(interp, 1, objv, kPrgCmdUsage);
        return false;
    }
  }
  return true;
}

// The register write that tells the chip a new image is in; true when done.
bool MarkImageReady() {
  _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  return nvm != nullptr && nvm->m_td_write_reg32 != nullptr &&
         nvm->m_td_write_reg32(nvm->m_current_dev_index, kPrgCmdRegGenericPor0, 1) == 0;
}

// Programs the file's bytes, the VPD kept when `keep` is given; the failure
// text, empty on success.
std::string Program(Tcl_Interp* interp, const PrgCmdWords& w, uint32_t flags, SavedVpd* keep) {
  uint32_t fileSize = 0;
  if (get_file_size(w.file.c_str(), &fileSize) != 0) return "File does not exist.";
  const long nvmSize = common_nvm_nvm_size();
  const uint64_t paged = static_cast<uint64_t>(nvmSize) + static_cast<uint64_t>(nvmSize) / 256 * 8;
  if (nvmSize < 0 || (fileSize > static_cast<uint64_t>(nvmSize) && fileSize != paged))
    return "Failed to program NVM!! Image file size is larger than NVM size!!";
  uint8_t* buf = static_cast<uint8_t*>(os_if_zalloc(((fileSize + 3) & ~3u) + 4));
  if (buf == nullptr) return "No more host memory.";
  struct Free {
    uint8_t* p;
    ~Free() { os_if_free(p); }
  } freeBuf{buf};
  uint32_t read = 0;
  if (read_bin_file(interp, w.file.c_str(), buf, fileSize, &read) != 0 || read != fileSize) return "Can't read file.";
  uint32_t length = 0;
  if (atmel_8B_strip(interp, buf, fileSize, &length) != 0) return "Failed to strip 8 extra bytes per block";
  if (w.size != 0 && w.size < length) length = w.size;
  if (w.raw) {
    flags |= PRG_FLAG_FORCE_MAC | PRG_FLAG_FORCE_ISCSI_BOOT_CFG | PRG_FLAG_FORCE_FCOE_BOOT_CFG | PRG_FLAG_FORCE_NIV;
    flags &= ~(PRG_FLAG_KEEP_EC | PRG_FLAG_KEEP_SN | PRG_FLAG_KEEP_CONFIG);
  }
  uint32_t first = 0;
  if (common_nvm_read_nvram(0, &first, 4, true) != 0 || first != kBootstrapSignature) {
    printfWrapper("Detected a blank board.\n");
    flags |= PRG_FLAG_FORCE_NIV;
  }
  flags |= PRG_FLAG_KEEP_PARTITIONS;
  if (keep != nullptr) KeepingResult(interp, [&] { tcl_al_nvm_preserve_vpd(interp, keep); });
  LOG_LINENO.Print(ONDL_DBG_INFO, "prg: offset (0x%x), length (0x%x), flags (0x%x)", w.offset, length, flags);
  PrgCmdAppend(interp, "Programming NVM ...\n");
  if (common_nvm_program_nvm(buf, length, w.offset, flags) != 0) return "Programming NVM failed.";
  add_shadow_corrin_ncsi_image();
  add_bdn_image();
  common_nvm_fix_shmem_offset_for_older_versions();
  const bool ready = MarkImageReady();
  // The kept VPD goes back whether or not the chip took the mark: a failed
  // register write must not leave the file's VPD in place of the adapter's.
  if (keep != nullptr) KeepingResult(interp, [&] { tcl_al_nvm_restore_vpd(interp, *keep); });
  if (!ready) return "Failed to set MISC_REG_GENERIC_POR_0 register. \n";
  return std::string();
}

}  // namespace

int tcl_al_nvm_prg_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 2) {
    Tcl_WrongNumArgs(interp, 1, objv, kPrgCmdUsage);
    return 1;
  }
  if (COMMON_NVM_IS_Zr3() == 0 && COMMON_NVM_IS_Zr3_K8W67() == 0) return 0;
  PrgCmdWords w;
  if (!ReadWords(interp, objc, objv, &w)) return 1;
  if (!w.haveOffset || !w.haveFile) {
    PrgCmdAppend(interp, "Neither memory location nor file name specified.");
    return 1;
  }
  SavedVpd saved;
  const std::string failure = Program(interp, w, w.flags, w.skipVpd ? &saved : nullptr);
  u32_t start = 0, length = 0;
  const int vpdImage = is_vpd_image_exist(*gpIZv2Nvm, &start, &length);
  Tcl_SetVar2(interp, "::toe", "IS_VPD_IMAGE", std::to_string(vpdImage).c_str(), TCL_GLOBAL_ONLY);
  if (!failure.empty()) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "prg: %s", failure.c_str());
    PrgCmdAppend(interp, failure);
    return 1;
  }
  set_options_if_thessen(interp);
  PrgCmdAppend(interp, "info burned into nvm successfully. \n");
  return 0;
}
