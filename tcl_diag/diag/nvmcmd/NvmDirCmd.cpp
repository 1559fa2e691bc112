// dir on a Zr4 adapter (see NvmDirCmd.h).
#include "NvmDirCmd.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmCrcCmd.h"
#include "OndlDebug.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"
#include "Zr4SecureUpgrade.h"
#include "Zr4Version.h"

#include <string>

namespace {

constexpr uint32_t kZr4Dir2 = 19;

// The mark of an entry: '*' for the directory copy in use and the images of
// the running bundle, '!' for those of the bundle that runs after a reboot.
char Mark(const nvm_dir* dir, uint32_t type, uint32_t copy, uint32_t next, uint32_t running, uint32_t active) {
  if ((type == kZr4Dir1 && copy == 0) || (type == kZr4Dir2 && copy == 1)) return '*';
  for (uint32_t k = 0; k < 2; ++k) {
    if (is_in_mfw_bundle_id(type, k) == 0) continue;
    uint32_t tim = 0;
    if (get_tim_version(dir, k, &tim) != 0 || running == 0) return ' ';
    if (k == active) return '*';
    return k == next ? '!' : ' ';
  }
  return ' ';
}

int Zr4List(Tcl_Interp* interp) {
  if (refuse_without_nvram_access(interp)) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Inbox driver: driver does not support dir cmd");
    return 1;
  }
  nvm_dir* dir = nullptr;
  uint32_t copy = 0, next = 0;
  if (alloc_and_get_nvm_dir(&dir, &copy, &next) != 0 || dir == nullptr) {
    if (dir != nullptr) os_if_free(dir);
    printfWrapper("Failed to read DIR image !\n");
    return 30;
  }
  uint32_t running = 0, active = 0;
  if (get_running_mfw(interp, &running, &active) != 0) printfWrapper("Failed to get_running_mfw!\n");
  std::string text;
  uint32_t version = 0, date = 0;
  if (access_mbi_version_zr4(interp, &version, &date, false, kZr4NvmCfg1) == 0 && version != 0)
    text += nvm_cmd_line("MBI version: %d.%d.%d    MBI date: %d/%d/%d\n", version >> 16 & 0xFF, version >> 8 & 0xFF,
                         version & 0xFF, date >> 24, date >> 16 & 0xFF, (date & 0xFF) << 8 | (date >> 8 & 0xFF));
  const std::string dashes = std::string(78, '-') + "\n";
  text += dashes;
  text += nvm_cmd_line("%12s  %10s  %10s  %10s  %6s  %8s\n", "Image", "SRAM Addr", "SRAM Run Addr", "NVM Offset",
                       "Byte Cnt", "Version");
  text += dashes;
  bool pending = false;
  for (uint32_t i = 0; i < dir->num_images && i < kZr4DirMaxImages; ++i) {
    const nvm_dir_image_t& e = dir->code_images[i];
    char name[64] = "";
    if (find_image_name_by_type(e.image_type, name) != 0) continue;
    const char mark = Mark(dir, e.image_type, copy, next, running, active);
    uint32_t start = 0, length = 0;
    if (nvm_find_image(e.image_type, &start, &length, dir) != 0 || start == 0) continue;
    pending = pending || mark == '!';
    char ver[128] = "";
    read_fw_version(ImageSource{false, start, nullptr, 0}, e.image_type, ver, sizeof ver);
    text += nvm_cmd_line("%11s%c  0x%08X    0x%08X   0x%08X  0x%05x   %6s\n", name, mark, e.sram_start_addr,
                         e.sram_run_addr, start, length, ver[0] != '\0' ? ver : "N/A");
  }
  text += "--------------\n* Running Image\n";
  if (pending) text += "! Pending till reboot\n";
  printfWrapper("%s", text.c_str());
  os_if_free(dir);
  return 0;
}

}  // namespace

int tcl_al_nvm_dir_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  if (objc != 1) return nvm_dir_entry_cmd(interp, objc, objv);
  if (COMMON_NVM_IS_Zr3() || COMMON_NVM_IS_Zr3_K8W67()) return morvik_dir_list(interp);
  return Zr4List(interp);
}
