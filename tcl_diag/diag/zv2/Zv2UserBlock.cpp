// The user block and the VPD display (see Zv2UserBlock.h).
#include "Zv2UserBlock.h"

#include "FwUpgInterp.h"
#include "Zv2Cfg.h"
#include "Zv2CmdSupport.h"
#include "Zv2Layout.h"
#include "Zv2Program.h"
#include "Zv2VirtualNvm.h"
#include "Zv2Vpd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zv2 {
namespace {

constexpr u32_t kHostAgent = 0x01000000;
constexpr u32_t kNoLoadAddress = 0xFFFFFFFF;

// The user block command's work once its words are checked.
int ResizeUserBlock(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t size) {
  Tcl_Interp* interp = nvm.m_tcl_interp;
  // A block larger than the NVRAM can never find room; it is refused before
  // its buffer is made.
  const u32_t nvram = nvm_size(interp);
  if (nvram != 0 && size > nvram) {
    report_error(nvm, 27, "Not enough space in NVM.");
    return 1;
  }
  std::vector<u8_t> buf(static_cast<size_t>(size) + 4, 0);
  u32_t index = 0;
  if (nvm_find_dir_entry_internal(nvm, kUserBlockType, &index) != 0) return create_user_block(nvm, buf.data(), size);
  u32_t start = 0, length = 0;
  if (nvm_get_dir_info_internal(nvm, index, &start, &length, nullptr, nullptr, nullptr) != 0) return 1;
  const u32_t old = length - 4;
  if (old >= size) {
    AppendText(interp, "A bigger user block exists.");
    return 1;
  }
  // Without room for the grown block (the old one's room counted in) it is
  // refused while the old block is still listed: nothing is lost.
  if (enough_room(nvm, kUserBlockType, size + 4) == 0) {
    report_error(nvm, 27, "Not enough space in NVM.");
    return 1;
  }
  // The old data, without its check word, at the start of the new block.
  std::vector<u32_t> words(old / 4);
  if (old != 0 && (nvm.m_td_read_nv_mem_blk == nullptr ||
                   nvm.m_td_read_nv_mem_blk(dev, start, old, words.data(), true) != 0)) {
    AppendText(interp, "Error reading NVRAM.");
    return 1;
  }
  if (old != 0) memcpy(buf.data(), words.data(), old);
  update_dir_entry(nvm, index, 0, 0, 0, 0, 0);
  return create_user_block(nvm, buf.data(), size);
}

}  // namespace

int create_user_block(const _NVM_INTERFACE_& nvm, u8_t* data, u32_t size) {
  u32_t index = 0, start = 0, written = 0;
  if (find_empty_entry(nvm, &index) != 0) {
    report_error(nvm, 25, "No directory entry left.");
    return 1;
  }
  if (find_room(nvm, kUserBlockType, size, &start) != 0) {
    report_error(nvm, 27, "Not enough space in NVM.");
    return 1;
  }
  if (program_nvm(nvm, data, size, start, kPrgAppendCrc, &written) != 0) {
    report_error(nvm, 70, "Programming NVM failed.");
    return 1;
  }
  return update_dir_entry(nvm, index, start, written, kNoLoadAddress, kUserBlockType, kHostAgent) == 0 ? 0 : 1;
}

int toe_nvm_usrblk_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) {
    AppendText(interp, "Failed to locate device.");
    return TCL_ERROR;
  }
  VirtualNvmScope scope;
  // Device index 0 stands for the virtual NVRAM image.
  if (dev == 0 && read_from_vnvm_file(nvm, g_virtual_nvm_file) != 0) return TCL_ERROR;
  if (objc != 2) {
    Tcl_WrongNumArgs(interp, 1, objv, "size");
    return TCL_ERROR;
  }
  int size = 0;
  if (Tcl_GetIntFromObj(interp, objv[1], &size) != TCL_OK) return TCL_ERROR;
  if ((size & 3) != 0) {
    AppendText(interp, "Byte count must be a multiple of four bytes.");
    return TCL_ERROR;
  }
  return ResizeUserBlock(nvm, dev, static_cast<u32_t>(size)) == 0 ? TCL_OK : TCL_ERROR;
}

int toe_nvm_vpd_show_cmd(ClientData, Tcl_Interp* interp, int, Tcl_Obj* const[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  _nvm_cfg_t cfg;
  if (load_cfg(nvm, &cfg) != 0) return TCL_ERROR;
  const _vpd_info_t& vpd = cfg.vpd;
  printfWrapper("VPD information :\n");
  if (vpd.id_string[0] != '\0') printfWrapper("Product Name: %s\n", vpd.id_string);
  if (vpd.serial_num[0] != '\0') printfWrapper("Product Name: %s\n", vpd.serial_num);
  if (vpd.vendor_v0[0] != '\0') printfWrapper("VPD (V0): %s\n", vpd.vendor_v0);
  // The record has no "V1" field: the parser never fills one.
  if (vpd.yb_len != 0) {
    std::string yb = "VPD (YB): ";
    char cell[8];
    for (u32_t i = 0; i < vpd.yb_len && i < sizeof vpd.yb_data; ++i) {
      snprintf(cell, sizeof cell, "0x%x ", vpd.yb_data[i]);
      yb += cell;
    }
    printfWrapper("%s\n", yb.c_str());
  }
  return TCL_OK;
}

int nvm_get_vpd_info(u32_t dev, u8_t* mn_text, u8_t* v0_text) {
  const _NVM_INTERFACE_ nvm = nvm_interface(nullptr);
  u32_t words[64] = {};
  if (nvm.m_td_read_nv_mem_blk == nullptr) return 1;
  const toe_status_t st = nvm.m_td_read_nv_mem_blk(dev, 0x300, sizeof words, words, false);
  if (st != 0) return static_cast<int>(st);
  media_vpd_t area;
  memcpy(area.bytes, words, sizeof area.bytes);
  _vpd_info_t info;
  get_vpd_info(&info, &area, 0);
  if (mn_text != nullptr) snprintf(reinterpret_cast<char*>(mn_text), sizeof info.mfr_id, "%s", info.mfr_id);
  if (v0_text != nullptr) snprintf(reinterpret_cast<char*>(v0_text), sizeof info.vendor_v0, "%s", info.vendor_v0);
  return 0;
}

}  // namespace zv2
