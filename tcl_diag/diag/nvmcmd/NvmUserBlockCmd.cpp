// The user block command (see NvmUserBlockCmd.h).
#include "NvmUserBlockCmd.h"

#include "MorvikInspect.h"
#include "NvmAccess.h"
#include "NvmCmdFile.h"
#include "NvmDelete.h"
#include "NvmProgram.h"
#include "OndlDebug.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kUserBlockRow = 63;

int NvmUserBlockCmdFail(Tcl_Interp* interp, const char* text) {
  Tcl_SetResult(interp, const_cast<char*>(text), TCL_STATIC);
  return 1;
}

// The existing block's words over the start of the new one, then its entry
// removed; null, or the failure text.
const char* TakeOldBlock(std::vector<uint8_t>* block) {
  extended_dir_image_t ext;
  uint32_t extStart = 0;
  if (read_morvik_ext_dir(&ext, &extStart) != ExtDir::kParsed) return nullptr;
  uint32_t start = 0, length = 0;
  int index = -1;
  if (common_nvm_nvm_find_extended_dir_entry(img_table[kUserBlockRow].dir_type, &ext, &index, &start, nullptr, &length,
                                             nullptr) != 0)
    return nullptr;
  const uint32_t words = length >= 4 ? length - 4 : 0;
  if (words >= block->size()) return "A bigger user block exists.";
  if (words != 0 && common_nvm_read_nvram(start, reinterpret_cast<uint32_t*>(block->data()), words, true) != 0)
    return "Error reading user block from NVRAM.";
  if (common_nvm_nvm_delete_extended_dir_entry(&ext, static_cast<uint32_t>(index), extStart) != 0)
    return "Error deleting user block from NVRAM.";
  return nullptr;
}

}  // namespace

int tcl_al_nvm_usrblk_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  const char* option = objc == 3 ? Tcl_GetString(objv[1]) : "";
  if (strcmp(option, "-s") != 0 && strcmp(option, "-f") != 0) {
    Tcl_WrongNumArgs(interp, 1, objv, "-s <size> or -f <file name>");
    return 1;
  }
  const bool fromFile = option[1] == 'f';
  const char* arg = Tcl_GetString(objv[2]);
  uint32_t size = 0;
  if (fromFile) {
    if (get_file_size(arg, &size) != 0) return NvmUserBlockCmdFail(interp, "File does not exist.");
  } else {
    Tcl_WideInt v = 0;
    if (Tcl_GetWideIntFromObj(interp, objv[2], &v) != TCL_OK || v < 0 || v > 0xFFFFFFFF) return 1;
    size = static_cast<uint32_t>(v);
  }
  if (size % 4 != 0) return NvmUserBlockCmdFail(interp, "Byte count must be a multiple of four bytes.");
  std::vector<uint8_t> block;
  try {
    block.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return NvmUserBlockCmdFail(interp, "No more host memory.");
  }
  uint32_t got = 0;
  if (fromFile && read_bin_file(interp, arg, block.data(), size, &got) != 0) return NvmUserBlockCmdFail(interp, "Can't read file.");
  if (const char* failure = TakeOldBlock(&block)) return NvmUserBlockCmdFail(interp, failure);
  if (common_nvm_prog_image_in_extended_dir(block.data(), size, &img_table[kUserBlockRow], 0, 1, 0, 0) != 0)
    return NvmUserBlockCmdFail(interp, "Failed to program user block !!\n");
  return 0;
}
