// crc on a Zr4 adapter (see NvmCrcCmd.h). An image's last four bytes hold
// its check word over the bytes before them.
#include "NvmCrcCmd.h"

#include "DebugDump.h"
#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "OndlDebug.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr uint32_t kCrashDump = 27;
constexpr int kNvmCrcCmdStatusMismatch = 21, kStatusNoImage = 30, kNvmCrcCmdStatusUnsupported = 147;

struct ImageCrc {
  uint32_t computed = 0, stored = 0;
};

// The computed and stored check words of a directory entry; false when the
// NVRAM cannot be read.
bool ReadImageCrc(const nvm_dir_image_t& e, ImageCrc* crc) {
  if (e.len < 4) return false;
  return nvm_compute_crc(e.nvm_start_addr, e.len - 4, &crc->computed) == 0 &&
         common_nvm_read_nvram(e.nvm_start_addr + e.len - 4, &crc->stored, 4, false) == 0;
}

// The table of every image; true when one check word is wrong.
bool NvmCrcCmdCrcTable(const nvm_dir* dir, std::string* text) {
  *text += nvm_cmd_line("%12s %12s  %11s  %14s  %12s  %10s\n", "Image", "start", "Length", "Content", "Computed", "Result");
  *text += std::string(82, '-') + "\n";
  bool mismatch = false;
  for (uint32_t i = 0; i < dir->num_images && i < kZr4DirMaxImages; ++i) {
    const nvm_dir_image_t& e = dir->code_images[i];
    ImageCrc crc;
    ReadImageCrc(e, &crc);
    char name[64] = "";
    find_image_name_by_type(e.image_type, name);
    const char* result = "N/A";
    if (e.image_type != kCrashDump) {
      result = crc.computed == crc.stored ? "OK" : "Mismatch";
      mismatch = mismatch || crc.computed != crc.stored;
    }
    *text += nvm_cmd_line("%11s    0x%08X   0x%08X     0x%08X     0x%08x      %s\n", name, e.nvm_start_addr, e.len,
                    crc.stored, crc.computed, result);
  }
  return mismatch;
}

int Zr4Crc(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], bool print) {
  if (objc > 3) {
    Tcl_WrongNumArgs(interp, 0, objv, "[[specicif image] [-fix]]");
    return -1;
  }
  if (refuse_without_nvram_access(interp)) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Inbox driver: CRC cmd not supported on this driver");
    return 1;
  }
  nvm_dir* dir = nullptr;
  uint32_t copy = 0, next = 0;
  int status = alloc_and_get_nvm_dir(&dir, &copy, &next);
  if (dir == nullptr) return status;
  std::string text;
  bool mismatch = false;
  if (objc == 1 || !print) {
    mismatch = NvmCrcCmdCrcTable(dir, &text);
  } else {
    uint32_t index = 0;
    const char* image = Tcl_GetString(objv[objc - 1]);
    if (objc == 3 && strcmp(Tcl_GetString(objv[1]), "-fix") != 0) {
      printfWrapper("param can only be '-fix'\n");
      status = 2;
    } else if (find_image_by_name_in_dir(dir, image, &index) != 0) {
      printfWrapper("couldn't find image named %s\n", image);
      status = kStatusNoImage;
    } else {
      const nvm_dir_image_t& e = dir->code_images[index];
      ImageCrc crc;
      ReadImageCrc(e, &crc);
      if (objc == 3) {
        // The word is written also when it matched: -fix leaves a known state.
        uint32_t word = crc.computed;
        common_nvm_write_nvram(e.nvm_start_addr + e.len - 4, &word, 4, false);
        printfWrapper("Fixed 0x%x instead of 0x%x\n", crc.computed, crc.stored);
      } else if (crc.computed == crc.stored) {
        printfWrapper("OK 0x%x\n", crc.computed);
      } else {
        // A wrong check word is a mismatch, not a pass.
        printfWrapper("Mismatch 0x%x 0x%x\n", crc.stored, crc.computed);
        mismatch = true;
      }
    }
  }
  if (mismatch) {
    status = kNvmCrcCmdStatusMismatch;
    text += "\nCRC mismatch found!!!.\n";
    ReportNvmCmdError(kNvmCrcCmdStatusMismatch);
  } else if (status == 0) {
    text += "\nCRC check passed successfully.\n";
  }
  if (print) printfWrapper("%s", text.c_str());
  Tcl_ResetResult(interp);
  os_if_free(dir);
  return status;
}

}  // namespace

bool refuse_without_nvram_access(Tcl_Interp* interp) {
  const char* name = Tcl_GetVar2(interp, "::toe", "SERVICE_NAME", TCL_GLOBAL_ONLY);
  int supported = 1;
  if (check_nvram_access_support(name != nullptr ? name : "", &supported) != 0 || supported != 0) return false;
  Tcl_ResetResult(interp);
  ReportNvmCmdError(kNvmCrcCmdStatusUnsupported);
  return true;
}

int tcl_al_nvm_crc_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  const bool print = !(objc == 2 && strcasecmp(Tcl_GetString(objv[1]), "-no_print") == 0);
  if (COMMON_NVM_IS_Zr3() || COMMON_NVM_IS_Zr3_K8W67()) return morvik_crc_cmd(interp, objc, objv, print);
  return Zr4Crc(interp, objc, objv, print);
}

int perform_crc_check(Tcl_Interp* interp, uint32_t* mask) {
  if (mask == nullptr) return 2;
  *mask = 0;
  if (refuse_without_nvram_access(interp)) return 1;
  nvm_dir* dir = nullptr;
  uint32_t copy = 0, next = 0;
  const int status = alloc_and_get_nvm_dir(&dir, &copy, &next);
  if (dir == nullptr) return status;
  static const struct {
    uint32_t type, bit;
  } kChecked[] = {{kZr4NvmCfg1, kCrcBadCfg}, {kZr4DefaultCfg, kCrcBadDefaultCfg}, {kZr4Vpd, kCrcBadVpd},
                  {kZr4Meta, kCrcBadMeta}};
  for (uint32_t i = 0; i < dir->num_images && i < kZr4DirMaxImages; ++i)
    for (const auto& c : kChecked) {
      ImageCrc crc;
      if (dir->code_images[i].image_type == c.type && ReadImageCrc(dir->code_images[i], &crc) &&
          crc.computed != crc.stored)
        *mask |= c.bit;
    }
  os_if_free(dir);
  return status;
}
