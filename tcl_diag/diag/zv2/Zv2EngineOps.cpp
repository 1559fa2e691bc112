// The second-generation engine's operations behind the facade (see
// Zv2EngineOps.h). The facade hands each operation its record by value; the
// engine's routines take it by reference.
#include "Zv2EngineOps.h"

#include "FwUpgZv2.h"
#include "Zv2CfgCmds.h"
#include "Zv2File.h"
#include "Zv2Layout.h"
#include "Zv2NvmCmds.h"
#include "Zv2PrgDump.h"
#include "Zv2Upgrade.h"
#include "Zv2UserBlock.h"
#include "Zv2Version.h"

#include <cstring>

namespace zv2 {
namespace {

int FindDirEntry(_NVM_INTERFACE_ nvm, u32_t type, u32_t* index) {
  u32_t scratch = 0;
  return nvm_find_dir_entry_internal(nvm, type, index != nullptr ? index : &scratch);
}
// The image kind of a file's tag, or of an upgrade option text (an empty
// text is the first kind without an option): 1 with its directory type.
int FindImageType(_NVM_INTERFACE_, const char* option, u32_t tag, u32_t* type) {
  const bool byOption = option != nullptr && tag == 0;
  if (!byOption && (option != nullptr || tag == 0)) return 0;
  for (const _image_map_t& row : img_table)
    if (byOption ? strcmp(row.opt, option) == 0 : row.hdr_type == tag) {
      if (type != nullptr) *type = row.type;
      return 1;
    }
  return 0;
}
int HasPxe(_NVM_INTERFACE_ nvm) { return util_hasPXE(nvm); }
int HasNcsi(_NVM_INTERFACE_ nvm) { return util_hasNCSI(nvm); }
int HasUmp(_NVM_INTERFACE_ nvm) { return util_hasUMP(nvm); }
int HasIpmi(_NVM_INTERFACE_ nvm) { return util_hasIPMI(nvm); }
int CrcCheck(_NVM_INTERFACE_ nvm) { return toe_nvm_crc_check(nvm); }
int SetWol(_NVM_INTERFACE_ nvm, int enable) { return set_wol_cfg(nvm, enable); }
int VersionText(_NVM_INTERFACE_ nvm, u8_t* image, u32_t image_len, u32_t offset, const u8_t* kind, u8_t* out,
                u32_t out_size) {
  if (kind == nullptr || out == nullptr) return 1;
  return fw_ver_string(nvm, image, image_len, offset, reinterpret_cast<const char*>(kind), reinterpret_cast<char*>(out),
                       out_size);
}
int SetOption(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* request) { return set_nvm_cfg(nvm, request); }
int ShowOption(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* request) { return show_nvm_cfg(nvm, request); }
u32_t Size(_NVM_INTERFACE_ nvm) { return nvm_size(nvm.m_tcl_interp); }
int FileSize(u8_t* path, u32_t* size) { return get_file_size(path, size); }
int ReadFile(_NVM_INTERFACE_ nvm, u8_t* path, u8_t* buf, u32_t len, u32_t* read) {
  return read_bin_file(nvm, path, buf, len, read);
}
int WriteFile(_NVM_INTERFACE_ nvm, u8_t* path, u8_t* buf, u32_t len, u32_t* written) {
  return write_bin_file(nvm, path, buf, len, written);
}

// The commands run on the record the facade made current.
template <int (*Command)(const _NVM_INTERFACE_&, int, Tcl_Obj* const[])>
int Tcl(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  return Command(nvm_interface(interp), objc, objv);
}

}  // namespace

void RegisterEngineOps() {
  FwUpgEngineOps ops = {};
  ops.nvm_find_dir_entry_internal = FindDirEntry;
  ops.zv2_find_image_type = FindImageType;
  ops.util_hasPXE = HasPxe;
  ops.util_hasNCSI = HasNcsi;
  ops.util_hasUMP = HasUmp;
  ops.util_hasIPMI = HasIpmi;
  ops.toe_nvm_crc_check = CrcCheck;
  ops.nvm_size = Size;
  ops.get_file_size = FileSize;
  ops.read_bin_file = ReadFile;
  ops.write_bin_file = WriteFile;
  ops.toe_nvm_upgrade_cmd = Tcl<toe_nvm_upgrade_cmd>;
  ops.toe_nvm_prg_cmd = Tcl<toe_nvm_prg_cmd>;
  ops.toe_nvm_dump_cmd = Tcl<toe_nvm_dump_cmd>;
  ops.toe_nvm_what_cb = toe_nvm_what_cb;
  ops.toe_nvm_read_cmd = toe_nvm_read_cmd;
  ops.toe_nvm_show_cmd = toe_nvm_show_cmd;
  ops.toe_nvm_write_cmd = toe_nvm_write_cmd;
  ops.toe_nvm_fill_cmd = toe_nvm_fill_cmd;
  ops.toe_nvm_dir_cmd = toe_nvm_dir_cmd;
  ops.toe_nvm_crc_cmd = toe_nvm_crc_cmd;
  ops.toe_nvm_cfg_cmd = toe_nvm_cfg_cmd;
  ops.toe_nvm_rescfg_cmd = toe_nvm_rescfg_cmd;
  ops.set_wol_cfg = SetWol;
  ops.set_nvm_cfg = SetOption;
  ops.fw_ver_string = VersionText;
  ops.show_nvm_cfg = ShowOption;
  ops.toe_nvm_usrblk_cmd = toe_nvm_usrblk_cmd;
  ops.toe_nvm_vpd_show_cmd = toe_nvm_vpd_show_cmd;
  RegisterFwUpgEngineOps(ops);
}

}  // namespace zv2
