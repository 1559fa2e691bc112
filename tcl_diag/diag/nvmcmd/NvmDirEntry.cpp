// dir with an entry name: one image of the Morvik layout shown, or its
// entry deleted with -delete. The name may be any part of a table name, in
// any case; the first row that holds it is the image.
#include "NvmDirCmd.h"

#include "FwUpgInterp.h"
#include "MorvikInspect.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmDelete.h"
#include "NvmVersion.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kNvmDirEntryLastDirRow = 14;

// Where the named image is listed.
struct DirEntry {
  std::string name;
  const img_table_t* row = nullptr;
  bool inDir = false, inExt = false;
  uint32_t index = 0;
  int extIndex = -1;
  uint32_t extStart = 0;
  extended_dir_image_t ext;
};

void NvmDirEntrySetResult(Tcl_Interp* interp, const std::string& text) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
}

// False when the extended directory is there but cannot be parsed.
bool Locate(const char* text, DirEntry* e) {
  e->name = text;
  for (char& c : e->name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  e->row = find_row_holding(e->name.c_str(), 0, kNvmImageTableRows - 1);
  if (e->row == nullptr) return true;
  e->name = e->row->image_name;
  if (e->row->table_index <= kNvmDirEntryLastDirRow) {
    e->inDir = common_nvm_nvm_find_dir_entry(e->row->dir_type, &e->index) == 0;
    return true;
  }
  const ExtDir state = read_morvik_ext_dir(&e->ext, &e->extStart);
  if (state == ExtDir::kBad) return false;
  e->inExt = state == ExtDir::kParsed &&
             common_nvm_nvm_find_extended_dir_entry(e->row->dir_type, &e->ext, &e->extIndex, nullptr, nullptr, nullptr,
                                                    nullptr) == 0;
  return true;
}

void Delete(Tcl_Interp* interp, DirEntry* e) {
  if (e->inExt && e->ext.no_images > 0) {
    if (common_nvm_nvm_delete_extended_dir_entry(&e->ext, static_cast<uint32_t>(e->extIndex), e->extStart) != 0) {
      NvmDirEntrySetResult(interp, "Failed to delete extended dir entry !! \n");
      return;
    }
    if (e->name == "VPD") Tcl_SetVar2(interp, "::toe", "IS_VPD_IMAGE", "0", TCL_GLOBAL_ONLY);
    if (e->name == "MFW1") common_nvm_update_bootstrap(0, 0, 0);
    return;
  }
  if (e->inDir) {
    if (common_nvm_update_dir_entry(e->index, 0, 0, 0, 0, 0) != 0) NvmDirEntrySetResult(interp, "Failed to update directory entry.");
    return;
  }
  if (e->name == "BC1")
    common_nvm_update_bootstrap(0, 0, 0);
  else
    NvmDirEntrySetResult(interp, "No entry to delete from NVM.");
}

void NvmDirEntryShow(Tcl_Interp* interp, const DirEntry& e) {
  uint32_t load = 0, start = 0, length = 0, code = 0;
  if (e.inExt) {
    common_nvm_nvm_find_extended_dir_entry(e.row->dir_type, &e.ext, nullptr, &start, &load, &length, &code);
  } else if (e.inDir) {
    if (common_nvm_nvm_get_dir_info(e.index, &start, &length, &load, nullptr, &code) != 0 || start == 0) {
      NvmDirEntrySetResult(interp, "Failed to get directory entry.");
      return;
    }
  } else if (e.name != "BC1") {
    NvmDirEntrySetResult(interp, "Invalid image name: " + e.name);
    return;
  } else {
    uint32_t words = 0;
    if (read_bootstrap(&load, &words, &start) != 0 || (load == 0 && words == 0 && start == 0)) {
      NvmDirEntrySetResult(interp, "Failed to get bootstrap entry.");
      return;
    }
    length = words * 4;
    code = 2u << 24;  // MCP
  }
  char version[kNvmVersionText] = "";
  common_nvm_fw_ver_string(NvmImageRef{0, start, 0}, e.name.c_str(), version);
  printfWrapper("%s 0x%X 0x%X 0x%X %s %s\n", e.name.c_str(), load, start, length, exec_env_text(code), version);
}

}  // namespace

int nvm_dir_entry_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 2 || objc > 3 || (objc == 3 && strcmp(Tcl_GetString(objv[1]), "-delete") != 0)) {
    Tcl_WrongNumArgs(interp, 1, objv, "?delete? entry?");
    return 1;
  }
  DirEntry e;
  if (!Locate(Tcl_GetString(objv[objc - 1]), &e)) {
    Tcl_SetResult(interp, const_cast<char*>("Failed to parse extended dir image"), TCL_STATIC);
    return 1;
  }
  if (objc == 3)
    Delete(interp, &e);
  else
    NvmDirEntryShow(interp, e);
  return 0;
}
