// crc: the check words of the whole NVRAM or of one region or image, and the
// repair of one (see Zv2NvmCmds.h).
#include "Zv2CmdSupport.h"
#include "Zv2Crc.h"
#include "Zv2Layout.h"
#include "Zv2NvmCmds.h"
#include "Zv2Program.h"
#include "Zv2Version.h"
#include "Zv2VirtualNvm.h"
#include "Zv2Vpd.h"

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace zv2 {
namespace {

constexpr u32_t kZv2CrcCmdVpdOffset = 0x300;

// The region an entry word names: its start and length, or unknown with the
// failure text to give.
struct Region {
  bool known = false;
  u32_t start = 0, length = 0;
  bool fixable = true;
  const char* failure = "";
};

Region Find(const _NVM_INTERFACE_& nvm, u32_t dev, const std::string& entry) {
  Region r;
  for (const _block_t& b : block_table)
    if (strstr(b.name, entry.c_str()) != nullptr) {
      r.known = true, r.start = b.offset, r.length = b.length;
      return r;
    }
  if (entry == "ALL") {
    r.known = true, r.length = nvm_size(nvm.m_tcl_interp), r.fixable = false;
    return r;
  }
  if (strstr("BC1", entry.c_str()) != nullptr) {
    u32_t words = 0, addr = 0;
    if (ReadNvmWord(nvm, dev, 12, &addr) == 0 && ReadNvmWord(nvm, dev, 8, &words) == 0)
      r.known = true, r.start = xlate_flash_virt_addr(nvm, dev, addr, 0), r.length = words * 4;
    return r;
  }
  for (int row = 1; row < kImageKinds; ++row) {
    if (strstr(img_table[row].name, entry.c_str()) == nullptr) continue;
    // The look-up leaves 0xFFFFFFFF for a type without an entry, which the
    // read refuses with its own code and text.
    u32_t index = 0;
    nvm_find_dir_entry_internal(nvm, img_table[row].type, &index);
    r.known = nvm_get_dir_info_internal(nvm, index, &r.start, &r.length, nullptr, nullptr, nullptr) == 0;
    return r;
  }
  r.failure = "No such entry found.";
  return r;
}

// Checks one region: the result list, or false with the failure text.
bool Check(const _NVM_INTERFACE_& nvm, u32_t dev, const Region& r, bool fix, const char** failure) {
  if (!r.known) {
    ReportCode(nvm, 30);
    *failure = r.failure;
    return false;
  }
  u32_t computed = 0, stored = 0;
  if (compute_image_crc(nvm, r.start, r.length, &computed, &stored) != 0) {
    ReportCode(nvm, 21);
    *failure = "Failed to access NVM.";
    return false;
  }
  Tcl_Obj* items[2];
  if (computed == stored) {
    items[0] = Tcl_NewStringObj("OK", -1);
    items[1] = Tcl_NewIntObj(static_cast<int>(computed));
  } else if (fix && r.fixable) {
    if (WriteNvmWord(nvm, dev, r.start + r.length - 4, computed) != 0) {
      ReportCode(nvm, 18);
      *failure = "Failed to access NVM.";
      return false;
    }
    items[0] = Tcl_NewStringObj("Fixed", -1);
    items[1] = Tcl_NewIntObj(static_cast<int>(computed));
  } else {
    items[0] = Tcl_NewIntObj(static_cast<int>(computed));
    items[1] = Tcl_NewIntObj(static_cast<int>(stored));
  }
  Tcl_SetObjResult(nvm.m_tcl_interp, Tcl_NewListObj(2, items));
  return true;
}

// A blank VPD block gets the default fields.
void ProgramDefaultVpd(const _NVM_INTERFACE_& nvm, u32_t dev) {
  u32_t word = 0;
  if (ReadNvmWord(nvm, dev, kZv2CrcCmdVpdOffset, &word) != 0 || (word != 0 && word != 0xFFFFFFFF)) return;
  _vpd_info_t info;
  memset(&info, 0, sizeof info);
  vpd_set_defaults(&info, kVpdDefaultsAll);
  media_vpd_t area;
  set_vpd_info(&info, &area);
  u32_t written = 0;
  program_nvm(nvm, area.bytes, sizeof area.bytes, kZv2CrcCmdVpdOffset, 0, &written);
  AppendText(nvm.m_tcl_interp, "Default VPD info programmed to NVM");
}

}  // namespace

int toe_nvm_crc_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  bPrintOnConsole = !(objc == 2 && strcasecmp(Tcl_GetString(objv[1]), "-no_print") == 0);
  u32_t dev = 0;
  if (locate_device(nvm, &dev) != 0) return TCL_ERROR;
  VirtualNvmScope scope;
  const char* failure = nullptr;
  if (objc == 1 || !bPrintOnConsole) {
    toe_nvm_crc_check(nvm);
  } else {
    const bool fix = objc == 3 && strcmp(Tcl_GetString(objv[1]), "-fix") == 0;
    if (objc > 3 || (objc == 3 && !fix)) return WrongArgs(nvm, 21, objv, "?\?-fix? entry?");

    std::string entry = Tcl_GetString(objv[objc - 1]);
    for (char& ch : entry) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    const Region r = Find(nvm, dev, entry);
    Check(nvm, dev, r, fix, &failure);
  }
  ProgramDefaultVpd(nvm, dev);
  if (failure == nullptr) return TCL_OK;
  report_error(nvm, 21, failure);
  return TCL_ERROR;
}

}  // namespace zv2
