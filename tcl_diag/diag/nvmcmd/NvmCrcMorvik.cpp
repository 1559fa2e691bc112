// crc on a Morvik adapter: the check words of the fixed regions, the first
// bootcode, the directory's and the extended directory's images, or of one
// of them, which -fix rewrites. A blank VPD area gets the default fields
// after every check.
#include "NvmCrcCmd.h"

#include "FwUpgInterp.h"
#include "MorvikInspect.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmProgram.h"
#include "OndlDebug.h"
#include "VpdInfo.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kNvmCrcMorvikLastDirRow = 14;
constexpr int kNvmCrcMorvikStatusMismatch = 21;
const char kAccessFailed[] = "Failed to access NVM.";
const char kNoEntry[] = "No such entry found.";
const char kBadExtDir[] = "Failed to parse extended dir image";

// Images whose words change in use: listed with "N/A", never a mismatch.
bool Unchecked(uint32_t type) {
  return type == 0xD0000003 || type == 0xC0000003 || type == 0xC0800003 || type == 0xD0800003;
}

// The table's rows, printed as they are checked.
struct NvmCrcMorvikCrcTable {
  bool print;
  bool mismatch = false;

  void Header() const {
    if (!print) return;
    printfWrapper("%15s  %10s  %10s  %10s  %10s  %s\n", "Region", "Start", "Length", "Content", "Computed", "Result");
    printfWrapper("%s\n", std::string(79, '-').c_str());
  }
  // False when the region cannot be read.
  bool Check(const char* name, uint32_t start, uint32_t length, bool counted = true) {
    uint32_t computed = 0, stored = 0;
    const bool read = common_nvm_compute_image_crc(start, length, &computed, &stored) == 0;
    if (!read && counted) return false;
    const char* result = !counted ? "N/A" : computed == stored ? "OK" : "Mismatch";
    if (counted && computed != stored) mismatch = true;
    if (print)
      printfWrapper("%15s  0x%08X  0x%08X  0x%08X  0x%08X  %s\n", name, start, length, stored, computed, result);
    return true;
  }
};

// 0, 1 with the failure text, or -1 when the extended directory could not
// be parsed (nothing more is done then).
int TableForm(NvmCrcMorvikCrcTable* t, const char** failure) {
  t->Header();
  for (uint32_t i = 0; i < morvik_region_count(); ++i)
    if (!t->Check(kMorvikRegions[i].name, kMorvikRegions[i].start, kMorvikRegions[i].length)) {
      *failure = kAccessFailed;
      return 1;
    }
  if (!morvik_mfw1_listed()) {
    uint32_t flash = 0, words = 0;
    if (common_nvm_read_nvram(12, &flash, 4, true) != 0 || common_nvm_read_nvram(8, &words, 4, true) != 0) {
      *failure = kAccessFailed;
      return 1;
    }
    if (words == 0) {
      LOG_LINENO.Print(ONDL_DBG_INFO, "BC1 with length 0, bogus, skip");
    } else if (!t->Check("BC1", flash, words * 4)) {
      *failure = kAccessFailed;
      return 1;
    }
  }
  for (uint32_t r = 1; r <= kNvmCrcMorvikLastDirRow; ++r) {
    uint32_t index = 0, start = 0, length = 0;
    if (common_nvm_nvm_find_dir_entry(img_table[r].dir_type, &index) != 0) continue;
    if (common_nvm_nvm_get_dir_info(index, &start, &length, nullptr, nullptr, nullptr) != 0 ||
        !t->Check(img_table[r].image_name, start, length)) {
      *failure = kAccessFailed;
      return 1;
    }
  }
  uint32_t extStart = 0, extLength = 0, type = 0;
  if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, &extStart, &extLength, nullptr, &type, nullptr) != 0 ||
      type != kNvmTypeExtDir)
    return 0;
  if (!t->Check("EXTENDED_DIR", extStart, extLength)) {
    *failure = kAccessFailed;
    return 1;
  }
  extended_dir_image_t ext;
  if (read_morvik_ext_dir(&ext) != ExtDir::kParsed) {
    *failure = kBadExtDir;
    return -1;
  }
  for (uint32_t r = kNvmCrcMorvikLastDirRow + 1; r < kNvmImageTableRows; ++r) {
    uint32_t start = 0, length = 0;
    int index = -1;
    if (common_nvm_nvm_find_extended_dir_entry(img_table[r].dir_type, &ext, &index, &start, nullptr, &length,
                                               nullptr) != 0)
      continue;
    if (!t->Check(img_table[r].image_name, start, length, !Unchecked(img_table[r].dir_type))) {
      *failure = kAccessFailed;
      return 1;
    }
  }
  return 0;
}

// Where the entry text points: a fixed region, BC1, a directory image or an
// extended-directory image, first match first. Null, or the failure text.
const char* LocateEntry(const std::string& text, uint32_t* start, uint32_t* length) {
  for (uint32_t i = 0; i < morvik_region_count(); ++i)
    if (strstr(kMorvikRegions[i].name, text.c_str()) != nullptr) {
      *start = kMorvikRegions[i].start;
      *length = kMorvikRegions[i].length;
      return nullptr;
    }
  if (strstr("BC1", text.c_str()) != nullptr) {
    uint32_t words = 0;
    if (common_nvm_read_nvram(12, start, 4, true) != 0 || common_nvm_read_nvram(8, &words, 4, true) != 0)
      return kAccessFailed;
    *length = words * 4;
    return nullptr;
  }
  if (const img_table_t* row = find_row_holding(text.c_str(), 1, kNvmCrcMorvikLastDirRow)) {
    uint32_t index = 0;
    if (common_nvm_nvm_find_dir_entry(row->dir_type, &index) != 0 ||
        common_nvm_nvm_get_dir_info(index, start, length, nullptr, nullptr, nullptr) != 0)
      return kAccessFailed;
    return nullptr;
  }
  extended_dir_image_t ext;
  const ExtDir state = read_morvik_ext_dir(&ext);
  if (state == ExtDir::kAbsent) return kNoEntry;
  if (state == ExtDir::kBad) return kAccessFailed;
  const img_table_t* row = find_row_holding(text.c_str(), kNvmCrcMorvikLastDirRow + 1, kNvmImageTableRows - 1);
  int index = -1;
  if (row == nullptr ||
      common_nvm_nvm_find_extended_dir_entry(row->dir_type, &ext, &index, start, nullptr, length, nullptr) != 0)
    return kNoEntry;
  return nullptr;
}

// The entry form's list: {OK computed}, {Fixed computed} or, for a wrong
// word left as it is, {computed stored}, which is a mismatch.
const char* EntryForm(Tcl_Interp* interp, const char* entry, bool fix, bool* mismatch) {
  std::string text = entry;
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  uint32_t start = 0, length = 0, computed = 0, stored = 0;
  if (const char* failure = LocateEntry(text, &start, &length)) return failure;
  if (common_nvm_compute_image_crc(start, length, &computed, &stored) != 0) return kAccessFailed;
  Tcl_Obj* items[2];
  if (computed == stored) {
    items[0] = Tcl_NewStringObj("OK", -1);
    items[1] = Tcl_NewWideIntObj(computed);
  } else if (fix) {
    uint32_t word = computed;
    if (common_nvm_write_nvram(start + length - 4, &word, 4, true) != 0) return kAccessFailed;
    items[0] = Tcl_NewStringObj("Fixed", -1);
    items[1] = Tcl_NewWideIntObj(computed);
  } else {
    items[0] = Tcl_NewWideIntObj(computed);
    items[1] = Tcl_NewWideIntObj(stored);
    *mismatch = true;
  }
  Tcl_SetObjResult(interp, Tcl_NewListObj(2, items));
  return nullptr;
}

}  // namespace

// A VPD area never programmed (first word 0 or all ones) gets the default
// fields; the programming status is not looked at.
void program_default_morvik_vpd() {
  uint32_t word = 0;
  if (common_nvm_read_nvram(kMorvikVpdOffset, &word, 4, true) != 0 || (word != 0 && word != 0xFFFFFFFF)) return;
  vpd::_vpd_info_t info;
  memset(&info, 0, sizeof info);
  vpd::vpd_set_defaults(&info, 95);
  vpd::media_vpd_t area;
  vpd::set_vpd_info(&info, &area);
  common_nvm_program_nvm(area.bytes, sizeof area.bytes, kMorvikVpdOffset, 0);
}

int morvik_crc_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], bool print) {
  const bool table = objc == 1 || (objc == 2 && !print);
  if (!table && (objc > 3 || (objc == 3 && strcmp(Tcl_GetString(objv[1]), "-fix") != 0))) {
    Tcl_WrongNumArgs(interp, 1, objv, "?\?-fix? entry?");
    return 1;
  }
  NvmCrcMorvikCrcTable t{print};
  const char* failure = nullptr;
  int status = 0;
  if (table) {
    status = TableForm(&t, &failure);
    if (status < 0) {
      Tcl_SetResult(interp, const_cast<char*>(kBadExtDir), TCL_STATIC);
      return 1;
    }
  } else {
    // A wrong word that is not fixed is reported as a mismatch, not passed.
    failure = EntryForm(interp, Tcl_GetString(objv[objc - 1]), objc == 3, &t.mismatch);
    status = failure != nullptr ? 1 : 0;
  }
  program_default_morvik_vpd();
  // -no_print prints nothing, the closing line neither.
  if (status == 0 && t.mismatch) {
    if (print) print_msg("\nCRC Mismatch found!!!\n", kMsgFailure);
    ReportNvmCmdError(kNvmCrcMorvikStatusMismatch);
    return kNvmCrcMorvikStatusMismatch;
  }
  if (status == 0) {
    if (print) print_msg("\nCRC check passed successfully.\n", kMsgInfo);
    return 0;
  }
  Tcl_AppendResult(interp, failure, static_cast<char*>(nullptr));
  return 1;
}

int tcl_al_nvm_crc_check(Tcl_Interp* interp) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  NvmCrcMorvikCrcTable t{true};
  t.Header();
  bool read = true;
  for (uint32_t i = 0; i < 4 && read; ++i)
    read = t.Check(kMorvikRegions[i].name, kMorvikRegions[i].start, kMorvikRegions[i].length);
  uint32_t load = 0, words = 0, flash = 0;
  if (read) read = read_bootstrap(&load, &words, &flash) == 0 && (words == 0 || t.Check("BC1", flash, words * 4));
  for (uint32_t r = 1; r < kNvmImageTableRows && read; ++r) {
    uint32_t index = 0, start = 0, length = 0;
    if (common_nvm_nvm_find_dir_entry(img_table[r].dir_type, &index) != 0) continue;
    read = common_nvm_nvm_get_dir_info(index, &start, &length, nullptr, nullptr, nullptr) == 0 &&
           (length == 0 || t.Check(img_table[r].image_name, start, length));
  }
  if (!read) Tcl_SetResult(interp, const_cast<char*>(kAccessFailed), TCL_STATIC);
  program_default_morvik_vpd();
  return read ? 0 : 1;
}
