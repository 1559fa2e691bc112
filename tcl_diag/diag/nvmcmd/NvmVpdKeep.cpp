// A Morvik adapter's VPD: V0 changed in its image, and every field kept
// across a whole programming (see NvmVpd.h).
#include "NvmVpd.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmImageTable.h"
#include "NvmProgram.h"
#include "NvmVpdFieldCmd.h"

#include <cstring>

namespace {

constexpr u32_t kNvmVpdKeepVpdImageLimit = 0x10000;
constexpr uint32_t kNotForThisChip = 60;

const img_table_t* VpdRow() {
  for (const img_table_t& r : img_table)
    if (strcmp(r.upgrade_option, "-vpd") == 0) return &r;
  return nullptr;
}

// Runs a field command with its words; its status.
int RunFieldCmd(Tcl_Interp* interp, int (*cmd)(Tcl_Interp*, int, Tcl_Obj* const[]), std::vector<Tcl_Obj*> words) {
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  const int rc = cmd(interp, static_cast<int>(words.size()), words.data());
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
  return rc;
}

// Reads one field's value into `value` (bytes for "YB"); false when the
// read failed.
bool ReadField(Tcl_Interp* interp, const char* name, std::string* value) {
  if (RunFieldCmd(interp, tcl_al_vpd_read_cmd, {Tcl_NewStringObj("read", -1), Tcl_NewStringObj(name, -1)}) != TCL_OK)
    return false;
  Tcl_Obj* result = Tcl_GetObjResult(interp);
  int length = 0;
  if (strcmp(name, "YB") == 0) {
    const unsigned char* bytes = Tcl_GetByteArrayFromObj(result, &length);
    value->assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  } else {
    const char* text = Tcl_GetStringFromObj(result, &length);
    value->assign(text, static_cast<size_t>(length));
  }
  return true;
}

bool WriteField(Tcl_Interp* interp, const char* name, const std::string& value, bool bytes) {
  Tcl_Obj* data = bytes ? Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char*>(value.data()),
                                              static_cast<int>(value.size()))
                        : Tcl_NewStringObj(value.data(), static_cast<int>(value.size()));
  return RunFieldCmd(interp, tcl_al_vpd_write_cmd, {Tcl_NewStringObj("write", -1), Tcl_NewStringObj(name, -1), data}) ==
         TCL_OK;
}

}  // namespace

int prog_extended_vpd_v0(Tcl_Interp* interp, u32_t start, u32_t length, const char* v0) {
  if (v0 == nullptr || length < 8 || length > kNvmVpdKeepVpdImageLimit) {
    printfWrapper("VPD (V0): failed to allocate memory \n");
    return 1;
  }
  std::vector<u8_t> image((length + 3) & ~3u, 0);
  if (common_nvm_dump_nvm_into_buf(image.data(), false, length - 4, start) != 0) {
    printfWrapper("VPD (V0): failed to dump nvm \n");
    return 1;
  }
  u32_t firstWord = 0;
  memcpy(&firstWord, image.data(), 4);
  _vpd_table_t table;
  if (get_vpd_info_from_image(interp, &table) != 0) return 1;
  const size_t n = strlen(v0) % 256 > kVpdValueMax ? kVpdValueMax : strlen(v0) % 256;
  bool found = false;
  for (u32_t i = 0; i < table.field_count; ++i) {
    _vpd_field_t& f = table.fields[i];
    if (strcmp(f.keyword, "V0") != 0) continue;
    memset(f.value, 0, sizeof f.value);
    memcpy(f.value, v0, n);
    f.length = static_cast<u8_t>(n);
    found = true;
  }
  u32_t content = length - 8;
  if (!found) {
    if (table.field_count == kVpdTableFields) return 1;
    _vpd_field_t& f = table.fields[table.field_count++];
    memset(&f, 0, sizeof f);
    memcpy(f.keyword, "V0", 3);
    memcpy(f.value, v0, n);
    f.length = static_cast<u8_t>(n);
    content = length + static_cast<u32_t>(n) + 2;
  }
  const std::vector<u8_t> rebuilt = create_vpd_image(&table, content, firstWord);
  const img_table_t* row = VpdRow();
  if (rebuilt.empty() || row == nullptr) return 1;
  return common_nvm_prog_image_in_extended_dir(rebuilt.data(), content + 4, row, 0, 1, 0, 0) != 0 ? 1 : 0;
}

int tcl_al_nvm_preserve_vpd(Tcl_Interp* interp, SavedVpd* saved) {
  memset(&saved->table, 0, sizeof saved->table);
  saved->yb_count = 0;
  const char* isImage = Tcl_GetVar2(interp, "::toe", "IS_VPD_IMAGE", TCL_GLOBAL_ONLY);
  if (isImage != nullptr && strtol(isImage, nullptr, 10) != 0) get_vpd_info_from_image(interp, &saved->table);
  saved->values.resize(saved->table.field_count + 1);
  ReadField(interp, "PRODUCT_NAME", &saved->values[0]);
  for (u32_t i = 0; i < saved->table.field_count; ++i) {
    const char* name = saved->table.fields[i].keyword;
    if (ReadField(interp, name, &saved->values[i + 1]) && strcmp(name, "YB") == 0)
      saved->yb_count = static_cast<u32_t>(saved->values[i + 1].size());
  }
  return 0;
}

int tcl_al_nvm_restore_vpd(Tcl_Interp* interp, const SavedVpd& saved) {
  if (!COMMON_NVM_IS_Zr3()) {
    ReportNvmCmdError(kNotForThisChip);
    return 1;
  }
  bool ok = !saved.values.empty() && WriteField(interp, "PRODUCT_NAME", saved.values[0], false);
  for (u32_t i = 0; ok && i < saved.table.field_count && i + 1 < saved.values.size(); ++i) {
    const char* name = saved.table.fields[i].keyword;
    const bool bytes = strcmp(name, "YB") == 0;
    ok = WriteField(interp, name, bytes ? saved.values[i + 1].substr(0, saved.yb_count) : saved.values[i + 1], bytes);
  }
  if (!ok) {
    print_msg("Failed to program VPD field\n", kMsgFailure);
    return 1;
  }
  return 0;
}
