// dump on a Morvik adapter: an NVRAM range, the whole NVRAM or one image
// into a new file, in big-endian or host word order, plain or in flash
// pages.
#include "NvmDumpCmd.h"

#include "FlashPages.h"
#include "FwUpgInterp.h"
#include "HwSetText.h"
#include "ModuleListText.h"
#include "MorvikInspect.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "VpdText.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// An image option: where its image is found, the result text when it is
// missing, and its text writer (binary when none).
struct MorvikDumpImage {
  const char* option;
  const char* name;     // the table name the image is looked up by
  bool inDirectory;     // the directory, else the extended directory
  const char* missing;  // the result text of a missing image
  int (*text)(const char* path, const uint8_t* image, uint32_t length);
};

const MorvikDumpImage kMorvikDumpImages[] = {
    {"-m_pn", "MODULES_PN", true, nullptr, tcl_al_write_fmodules},
    {"-vpd", "VPD", false, "Can't dump VPD image, does not exist.", tcl_al_write_vpd_text_file},
    {"-hw_set", "HW_SET", false, "Can't dump HW_SWT image, does not exist.", tcl_al_write_hw_set_text_file},
    {"-mdump", "MDUMP", false, "Can't dump MDUMP image, does not exist.\n", nullptr},
};

// The words of a dump: big-endian order (the default) or host order, and
// the flash page marks.
struct DumpForm {
  bool swap = true;
  bool pages = false;
  const MorvikDumpImage* image = nullptr;
};

bool ParseInt(Tcl_Interp* interp, const char* text, uint32_t* value) {
  Tcl_WideInt v = 0;
  Tcl_Obj* o = Tcl_NewStringObj(text, -1);
  Tcl_IncrRefCount(o);
  const bool ok = Tcl_GetWideIntFromObj(interp, o, &v) == TCL_OK && v >= 0 && v <= 0xFFFFFFFF;
  Tcl_DecrRefCount(o);
  *value = static_cast<uint32_t>(v);
  return ok;
}

// The image's range; false with the result text set when it is missing.
bool ImageRange(Tcl_Interp* interp, const MorvikDumpImage& image, uint32_t* start, uint32_t* length) {
  if (!image.inDirectory) {
    if (common_nvm_get_image_in_extended_dir_info(image.name, start, length, nullptr) == 0) return true;
    Tcl_SetResult(interp, const_cast<char*>(image.missing), TCL_STATIC);
    return false;
  }
  const img_table_t* row = find_row_holding(image.name, 0, kNvmImageTableRows - 1);
  uint32_t index = 0;
  return row != nullptr && common_nvm_nvm_find_dir_entry(row->dir_type, &index) == 0 &&
         common_nvm_nvm_get_dir_info(index, start, length, nullptr, nullptr, nullptr) == 0;
}

}  // namespace

int morvik_dump_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  DumpForm form;
  std::vector<const char*> pos;
  for (int i = 1; i < objc; ++i) {
    const char* w = Tcl_GetString(objv[i]);
    if (w[0] != '-') {
      pos.push_back(w);
    } else if (strcmp(w, "-l") == 0 || strcmp(w, "-b") == 0) {
      form.swap = w[1] == 'b';
    } else if (strcmp(w, "-s") == 0 || strcmp(w, "-a") == 0) {
      form.pages = w[1] == 'a';
    } else {
      const MorvikDumpImage* image = nullptr;
      for (const MorvikDumpImage& d : kMorvikDumpImages)
        if (strcmp(w, d.option) == 0) image = &d;
      if (image == nullptr)
        print_msg("Invalid option provide\n", kMsgFailure);
      else
        form.image = image;
    }
  }
  if (pos.size() != 1 && pos.size() != 3) {
    print_msg("Invalid option provide\n", kMsgFailure);
    return 1;
  }
  uint32_t offset = 0, length = 0;
  if (pos.size() == 3) {
    if (!ParseInt(interp, pos[0], &offset) || !ParseInt(interp, pos[1], &length)) return 1;
    offset &= ~3u;
    length &= ~3u;
  } else if (form.image != nullptr) {
    if (!ImageRange(interp, *form.image, &offset, &length)) return 1;
  } else {
    length = static_cast<uint32_t>(common_nvm_nvm_size());
  }
  const uint64_t size = form.pages ? uint64_t{length} + length / 256 * 8 : length;
  std::vector<uint8_t> buf;
  try {
    if (size > 0xFFFFFFFFu) throw std::bad_alloc();
    buf.assign(size != 0 ? size : 1, 0);
  } catch (...) {
    Tcl_SetResult(interp, const_cast<char*>("No more host memory."), TCL_STATIC);
    return 1;
  }
  uint32_t count = 0;
  if (length != 0 && common_nvm_dump_nvm_into_buf(buf.data(), form.swap, length, offset, &count) != 0) {
    Tcl_SetResult(interp, const_cast<char*>("Dump from NVM failed."), TCL_STATIC);
    return 1;
  }
  count = length;
  if (form.pages && atmel_8B_append(interp, buf.data(), static_cast<uint32_t>(size), &count) != 0) return 1;
  const bool text = form.image != nullptr && form.image->text != nullptr;
  if ((text ? form.image->text(pos.back(), buf.data(), count)
            : write_bin_file(interp, pos.back(), buf.data(), count, nullptr)) != 0) {
    Tcl_SetResult(interp, const_cast<char*>("Can't write to file, already exists?"), TCL_STATIC);
    return 1;
  }
  return 0;
}
