// The Morvik VPD field commands (see NvmVpdFieldCmd.h).
#include "NvmVpdFieldCmd.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmDir.h"
#include "NvmGlue.h"
#include "NvmProgram.h"
#include "PrintMsg.h"
#include "VpdInfo.h"
#include "VpdText.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u8_t kIdTag = 0x82, kReadOnlyTag = 0x90;
constexpr u32_t kVpdBlockStart = 0x540, kVpdBlockBytes = 256;
constexpr u32_t kNvmVpdFieldCmdFirstWord = 4, kNvmVpdFieldCmdVpdImageLimit = 0x10000;
constexpr u32_t kVpdRevisionWord = 1;

void NvmVpdFieldCmdAppend(Tcl_Interp* interp, const std::string& text) { Tcl_AppendResult(interp, text.c_str(), nullptr); }

std::string Hex(u32_t v) {
  char s[16];
  snprintf(s, sizeof s, "0x%x", v);
  return s;
}

bool IsVpdImage(Tcl_Interp* interp) {
  const char* v = Tcl_GetVar2(interp, "::toe", "IS_VPD_IMAGE", TCL_GLOBAL_ONLY);
  return v != nullptr && strtol(v, nullptr, 10) != 0;
}

// The fixed block's fields by name: where each lives in the decoded record
// and how long it may be.
struct BlockField {
  const char* name;
  size_t offset;
  u32_t max;
  const char* tooLong;  // null: refused without a text
  const char* missing;
};
const BlockField kBlockFields[] = {
    {"PRODUCT_NAME", offsetof(vpd::_vpd_info_t, id_string), 48, "Input is too long for VPD PRODUCT_NAME field !",
     "VPD field product_name does not exist"},
    {"PN", offsetof(vpd::_vpd_info_t, part_num), 16, "Input is too long for VPD PN field !",
     "VPD field part_number does not exist"},
    {"EC", offsetof(vpd::_vpd_info_t, eng_change), 10, "Input is too long for VPD EC field !",
     "VPD field ec_number does not exist"},
    {"SN", offsetof(vpd::_vpd_info_t, serial_num), 16, "Input is too long for VPD SN field !",
     "VPD field serial_number does not exist"},
    {"MN", offsetof(vpd::_vpd_info_t, mfr_id), 4, "Input is too long for VPD MN field !",
     "VPD field manufacturing_id does not exist"},
    {"YA", offsetof(vpd::_vpd_info_t, spare1), 16, nullptr, "VPD field asset_tag does not exist"},
    {"V0", offsetof(vpd::_vpd_info_t, vendor_v0), 16, "Input is too long for VPD V0 field !",
     "VPD field v0 does not exist"},
    {"V1", offsetof(vpd::_vpd_info_t, spare2), 16, "Input is too long for VPD V1 field !",
     "VPD field v1 does not exist"},
};

const BlockField* BlockFieldOf(const char* name) {
  for (const BlockField& f : kBlockFields)
    if (strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

char* FieldText(vpd::_vpd_info_t* info, const BlockField& f) { return reinterpret_cast<char*>(info) + f.offset; }

// The fixed block read and decoded: false after the result's text.
bool NvmVpdFieldCmdReadBlock(Tcl_Interp* interp, vpd::media_vpd_t* block, vpd::_vpd_info_t* info) {
  if (common_nvm_read_nvram(kVpdBlockStart, reinterpret_cast<uint32_t*>(block->bytes), kVpdBlockBytes, true) != 0) {
    NvmVpdFieldCmdAppend(interp, "Failed to read from NVM offset for VPD !!");
    return false;
  }
  common_nvm_get_vpd_info(info, block, 1);
  return true;
}

// The name of a command word, upper case, checked: false after the console
// text of the command (`verb` "read" or "write").
bool FieldName(Tcl_Obj* word, const char* verb, std::string* name) {
  *name = Tcl_GetString(word);
  if (name->empty() || verify_vpd_field_name(&(*name)[0]) != 0) {
    char line[160];
    snprintf(line, sizeof line, "vpd %s failed! field name %.64s is incorrect\n", verb, name->c_str());
    print_msg(line, kMsgFailure);
    print_msg("field name should be PN/EC/MN/SN/YA/FN/CC/FC/YB/Vx or PRODUCT_NAME\n", kMsgFailure);
    return false;
  }
  return true;
}

// Changes the table's field (appending it when missing): false after the
// result's text.
bool SetTableField(Tcl_Interp* interp, _vpd_table_t* table, const std::string& name, const u8_t* data,
                   u32_t length) {
  if (name == "PRODUCT_NAME") {
    if (length > kVpdNameMax) {
      NvmVpdFieldCmdAppend(interp, "Input is too long for VPD PRODUCT_NAME field !");
      return false;
    }
    memset(table->product_name, 0, sizeof table->product_name);
    memcpy(table->product_name, data, length);
    table->product_name_len = static_cast<uint16_t>(length);
    return true;
  }
  bool found = false;
  for (u32_t i = 0; i < table->field_count; ++i) {
    _vpd_field_t& f = table->fields[i];
    if (name.compare(0, 2, f.keyword) != 0 || name.size() != strlen(f.keyword)) continue;
    found = true;
    if (name == "YB" && length == 0) continue;
    memset(f.value, 0, sizeof f.value);
    memcpy(f.value, data, length);
    f.length = static_cast<u8_t>(length);
  }
  if (found) return true;
  NvmVpdFieldCmdAppend(interp, "VPD tag not found. Adding a new VDP tag ..");
  if (table->field_count == kVpdTableFields) {
    NvmVpdFieldCmdAppend(interp, "VPD table is full !!");
    return false;
  }
  _vpd_field_t& f = table->fields[table->field_count++];
  memset(&f, 0, sizeof f);
  memcpy(f.keyword, name.c_str(), name.size() < 2 ? name.size() : 2);
  memcpy(f.value, data, length);
  f.length = static_cast<u8_t>(length);
  return true;
}

int WriteImageField(Tcl_Interp* interp, const std::string& name, const u8_t* data, u32_t length) {
  _vpd_table_t table;
  if (get_vpd_info_from_image(interp, &table) != 0) return TCL_ERROR;
  if (!SetTableField(interp, &table, name, data, length)) return TCL_ERROR;
  uint32_t start = 0, imageLength = 0;
  const img_table_t* row = nullptr;
  if (common_nvm_get_image_in_extended_dir_info("VPD", &start, &imageLength, &row) != 0) {
    NvmVpdFieldCmdAppend(interp, "Failed to get VPD image information !!");
    return TCL_ERROR;
  }
  u32_t size = imageLength >= 8 ? imageLength - 8 : 0;
  const u32_t total = calc_vpd_info_total_length(&table);
  if (size < total) size = (total & ~3u) + 4;
  const std::vector<u8_t> image = create_vpd_image(&table, size, kVpdRevisionWord);
  if (image.empty()) {
    NvmVpdFieldCmdAppend(interp, "Failed to create VPD image!\n");
    return TCL_ERROR;
  }
  // The new image replaces the directory's entry only once it is written:
  // deleting the old one first would lose the VPD when the write fails.
  if (common_nvm_prog_image_in_extended_dir(image.data(), size + 4, row, 0, 1, 0, 0) != 0) {
    NvmVpdFieldCmdAppend(interp, "Failed to program updated VPD image !!");
    return TCL_ERROR;
  }
  return TCL_OK;
}

int WriteBlockField(Tcl_Interp* interp, const std::string& name, const u8_t* data, u32_t length) {
  vpd::media_vpd_t block;
  vpd::_vpd_info_t info;
  if (!NvmVpdFieldCmdReadBlock(interp, &block, &info)) return TCL_ERROR;
  const BlockField* f = BlockFieldOf(name.c_str());
  if (f == nullptr) {
    NvmVpdFieldCmdAppend(interp, "Unknown VPD field");
    return TCL_ERROR;
  }
  if (length > f->max) {
    if (f->tooLong != nullptr) NvmVpdFieldCmdAppend(interp, f->tooLong);
    return TCL_ERROR;
  }
  char* text = FieldText(&info, *f);
  memset(text, 0, f->max + 1);
  memcpy(text, data, length);
  common_nvm_set_vpd_info(&info, &block);
  if (common_nvm_program_nvm(block.bytes, kVpdBlockBytes, kVpdBlockStart, 0) != 0) {
    NvmVpdFieldCmdAppend(interp, "Failed to program updated VPD info to NVM !!");
    return TCL_ERROR;
  }
  return TCL_OK;
}

}  // namespace

int get_vpd_info_from_image(Tcl_Interp* interp, _vpd_table_t* table) {
  memset(table, 0, sizeof *table);
  uint32_t start = 0, length = 0;
  const img_table_t* row = nullptr;
  if (common_nvm_get_image_in_extended_dir_info("VPD", &start, &length, &row) != 0) {
    NvmVpdFieldCmdAppend(interp, "Get VPD image offset and length failed!");
    return 1;
  }
  if (length > kNvmVpdFieldCmdVpdImageLimit) {
    NvmVpdFieldCmdAppend(interp, "No more host memory.");
    return 1;
  }
  std::vector<u8_t> image((length + 3) & ~3u, 0);
  uint32_t written = 0;
  if (length < kNvmVpdFieldCmdFirstWord + 8 || common_nvm_dump_nvm_into_buf(image.data(), true, length, start, &written) != 0) {
    NvmVpdFieldCmdAppend(interp, "Dump VPD image from NVM into buffer failed!");
    return 1;
  }
  // NVRAM hands the image over as words whose bytes are reversed.
  for (size_t i = 0; i + 4 <= image.size(); i += 4) std::swap(image[i], image[i + 3]), std::swap(image[i + 1], image[i + 2]);
  if (image[kNvmVpdFieldCmdFirstWord] != kIdTag) {
    NvmVpdFieldCmdAppend(interp, "Failed to get VPD info from image: Expected ID TAG " + Hex(kIdTag) + " is missing!(read " +
                       Hex(image[kNvmVpdFieldCmdFirstWord]) + ")\n");
    return 1;
  }
  const u32_t readOnlyAt = kNvmVpdFieldCmdFirstWord + 3 + (image[5] | u32_t{image[6]} << 8);
  const u8_t tag = readOnlyAt < length ? image[readOnlyAt] : 0;
  if (tag != kReadOnlyTag) {
    NvmVpdFieldCmdAppend(interp, "Failed to get VPD info from image: Expected VPD-R TAG " + Hex(kReadOnlyTag) + " is missing! (read " +
                       Hex(tag) + ")\n");
    return 1;
  }
  if (parse_vpd_zr4(image.data() + kNvmVpdFieldCmdFirstWord, length - kNvmVpdFieldCmdFirstWord, table) != 0) {
    NvmVpdFieldCmdAppend(interp, "Failed to get VPD info from image: the VPD does not fit the VPD table!\n");
    return 1;
  }
  return 0;
}

int tcl_al_vpd_write_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 3) return TCL_ERROR;
  std::string name;
  if (!FieldName(objv[1], "write", &name)) return TCL_ERROR;
  int length = 0;
  const u8_t* data = name == "YB" ? Tcl_GetByteArrayFromObj(objv[2], &length)
                                  : reinterpret_cast<const u8_t*>(Tcl_GetStringFromObj(objv[2], &length));
  if (length > static_cast<int>(kVpdDataMax)) {
    char line[80];
    snprintf(line, sizeof line, "field data exceeds the maximum length allowed %u \n", kVpdDataMax);
    print_msg(line, kMsgFailure);
    return TCL_ERROR;
  }
  return IsVpdImage(interp) ? WriteImageField(interp, name, data, static_cast<u32_t>(length))
                            : WriteBlockField(interp, name, data, static_cast<u32_t>(length));
}

int tcl_al_vpd_read_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 2) return TCL_ERROR;
  Tcl_ResetResult(interp);
  std::string name;
  if (!FieldName(objv[1], "read", &name)) return TCL_ERROR;
  if (IsVpdImage(interp)) {
    _vpd_table_t table;
    if (get_vpd_info_from_image(interp, &table) != 0) return TCL_ERROR;
    if (name == "PRODUCT_NAME") {
      Tcl_SetObjResult(interp, Tcl_NewStringObj(table.product_name, -1));
      return TCL_OK;
    }
    for (u32_t i = 0; i < table.field_count; ++i) {
      const _vpd_field_t& f = table.fields[i];
      if (name != f.keyword) continue;
      Tcl_SetObjResult(interp, name == "YB" ? Tcl_NewByteArrayObj(f.value, f.length)
                                            : Tcl_NewStringObj(reinterpret_cast<const char*>(f.value), -1));
      return TCL_OK;
    }
    NvmVpdFieldCmdAppend(interp, "Requested tag is not found in VPD info!\n");
    return TCL_OK;
  }
  vpd::media_vpd_t block;
  vpd::_vpd_info_t info;
  if (!NvmVpdFieldCmdReadBlock(interp, &block, &info)) return TCL_ERROR;
  Tcl_ResetResult(interp);
  const BlockField* f = BlockFieldOf(name.c_str());
  if (f == nullptr) NvmVpdFieldCmdAppend(interp, "Unknown VPD field");
  else NvmVpdFieldCmdAppend(interp, FieldText(&info, *f)[0] != '\0' ? FieldText(&info, *f) : f->missing);
  return TCL_OK;
}

int tcl_al_vpd_show_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const[]) {
  if (objc > 2) return TCL_ERROR;
  printfWrapper("VPD information: \n");
  if (IsVpdImage(interp)) {
    _vpd_table_t table;
    get_vpd_info_from_image(interp, &table);
    printfWrapper("PRODUCT_NAME = %s%s", table.product_name, "\n");
    for (u32_t i = 0; i < table.field_count; ++i)
      printfWrapper("%s%s%s%s", table.fields[i].keyword, " = ", reinterpret_cast<const char*>(table.fields[i].value),
                    "\n");
    return TCL_OK;
  }
  vpd::media_vpd_t block;
  vpd::_vpd_info_t info;
  if (!NvmVpdFieldCmdReadBlock(interp, &block, &info)) return TCL_ERROR;
  printfWrapper("PRODUCT_NAME = %s%s", info.id_string, "\n");
  for (const BlockField& f : kBlockFields) {
    const char* text = FieldText(&info, f);
    if (f.offset != offsetof(vpd::_vpd_info_t, id_string) && text[0] != '\0')
      printfWrapper("%s = %s%s", f.name, text, "\n");
  }
  return TCL_OK;
}
