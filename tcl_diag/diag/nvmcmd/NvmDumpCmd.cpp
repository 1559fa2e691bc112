// dump on a Zr4 adapter (see NvmDumpCmd.h).
#include "NvmDumpCmd.h"

#include "BootCfgText.h"
#include "FwUpgInterp.h"
#include "HwSetText.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmCrcCmd.h"
#include "OndlDebug.h"
#include "VpdText.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

enum class DumpWriter { kBinary, kIscsiText, kFcoeText, kVpdText, kHwSetText };

// An image option: its type (the trace image by the running bundle when 0),
// the text of a missing image, how it is written.
struct DumpImage {
  const char* option;
  uint32_t type;
  const char* missing;
  DumpWriter writer;
  bool swap;  // words to big-endian order
};

const DumpImage kNvmDumpImages[] = {
    {"-hw_set", kZr4HwSet, "Can't find HW_SET image\n", DumpWriter::kHwSetText, true},
    {"-vpd", kZr4Vpd, "Can't find VPD image\n", DumpWriter::kVpdText, true},
    {"-mdump", kZr4CrashDump, "Can't find MDUMP image\n", DumpWriter::kBinary, true},
    {"-mtrace", 0, "Can't find NVM_TYPE_MFW_TRACE image\n", DumpWriter::kBinary, true},
    {"-meta", kZr4Meta, "Can't find META image\n", DumpWriter::kBinary, false},
    {"-iscsi_cfg", kZr4IscsiCfg, "Can't find ISCSI_CFG image\n", DumpWriter::kIscsiText, true},
    {"-fcoe_cfg", kZr4FcoeCfg, "Can't find FCOE_CFG image\n", DumpWriter::kFcoeText, true},
};

bool ParseNumber(const char* text, uint32_t* value) {
  errno = 0;
  char* end = nullptr;
  const unsigned long v = strtoul(text, &end, 0);
  if (errno != 0 || end == text || *end != '\0' || v > 0xFFFFFFFFul) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

void DumpUsage() {
  printfWrapper("Invalid option or missing input argument.\n");
  printfWrapper("Usage: nvm dump [-<image_type>] <filename>\n");
  printfWrapper("       nvm dump [<offset> <length>] <filename>\n");
}

int Zr4Dump(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const DumpImage* image = nullptr;
  std::vector<const char*> pos;
  for (int i = 0; i < objc; ++i) {
    const char* w = Tcl_GetString(objv[i]);
    if (i == 0 || w[0] != '-') {
      pos.push_back(w);
      continue;
    }
    image = nullptr;
    for (const DumpImage& d : kNvmDumpImages)
      if (strcmp(w, d.option) == 0) image = &d;
    if (image == nullptr) {
      printfWrapper("Invalid option.\n");
      return 2;
    }
  }
  uint32_t offset = 0, length = 0;
  if (pos.size() == 4) {
    if (!ParseNumber(pos[1], &offset)) {
      printfWrapper("Can't parse offset.\n");
      return 2;
    }
    if (!ParseNumber(pos[2], &length)) {
      printfWrapper("Can't parse length.\n");
      return 2;
    }
  } else if (pos.size() != 2) {
    DumpUsage();
    return 2;
  }
  const char* file = pos.back();
  if (file[0] == '\0') {
    Tcl_SetResult(interp, const_cast<char*>("Bad file name"), TCL_STATIC);
    return 2;
  }
  if (refuse_without_nvram_access(interp)) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Inbox driver: Feature not support by this driver");
    return 1;
  }
  uint32_t running = 0, bundle = 0xFFFFFFFF;
  const bool haveBundle = get_running_mfw(interp, &running, &bundle) == 0 && bundle <= 1;
  const uint32_t size = static_cast<uint32_t>(common_nvm_nvm_size());
  if (image != nullptr) {
    uint32_t type = image->type;
    if (type == 0) {
      if (!haveBundle) {
        printfWrapper("Failed to get running MFW bundle ID.\n");
        return 77;
      }
      type = bundle == 0 ? kZr4MfwTrace1 : kZr4MfwTrace2;
    }
    if (nvm_find_image(type, &offset, &length, nullptr) != 0 || length == 0) {
      printfWrapper("%s", image->missing);
      return 77;
    }
  } else {
    // A range starting at or past the end holds nothing to dump; a length
    // of 0 is the rest of the NVRAM from the offset.
    if (offset >= size) {
      printfWrapper("Offset 0x%x is beyond the NVRAM size 0x%x.\n", offset, size);
      return 2;
    }
    if (length == 0) {
      length = size - offset;
      LOG_LINENO.Print(ONDL_DBG_INFO, "Dump whole NVM size %u bytes.", length);
    }
  }
  length &= ~3u;
  // A range as large as the NVRAM may not be had: refused, not thrown
  // through the interpreter.
  std::unique_ptr<uint32_t[]> held(new (std::nothrow) uint32_t[length / 4 + 1]());
  if (held == nullptr) {
    Tcl_SetResult(interp, const_cast<char*>("failed to allocate host memory"), TCL_STATIC);
    return 34;
  }
  uint32_t* const words = held.get();
  if (length != 0) {
    const int rc = common_nvm_read_nvram(offset, words, length, false);
    if (rc != 0) {
      Tcl_SetResult(interp, const_cast<char*>("failed to read from nvm "), TCL_STATIC);
      return rc;
    }
  }
  if (image == nullptr || image->swap)
    for (uint32_t i = 0; i < length / 4; ++i) words[i] = htonl(words[i]);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(words);
  int rc = 0;
  const DumpWriter writer = image != nullptr ? image->writer : DumpWriter::kBinary;
  if (writer == DumpWriter::kVpdText) {
    rc = tcl_al_write_vpd_text_file(file, bytes, length);
  } else if (writer == DumpWriter::kHwSetText) {
    rc = tcl_al_write_hw_set_text_file(file, bytes, length);
  } else if (writer == DumpWriter::kIscsiText) {
    rc = write_iscsi_cfg_text_file(file, bytes, length);
  } else if (writer == DumpWriter::kFcoeText) {
    rc = write_fcoe_cfg_text_file(file, bytes, length);
  } else {
    // A whole dump carries the active bundle in its byte at size - 4.
    if (length == size && length >= 4 && haveBundle) bytes[length - 4] = static_cast<uint8_t>(bundle);
    rc = write_bin_file(interp, file, bytes, length, nullptr);
    if (rc == 0) printfWrapper("Dump %u bytes in %s.\n", length, file);
  }
  if (rc != 0) {
    Tcl_SetResult(interp, const_cast<char*>("Can't write to file. File already exist ?"), TCL_STATIC);
    return rc;
  }
  return 0;
}

}  // namespace

int common_nvm_read_nvram_wrapper(uint32_t addr, uint32_t* buffer, uint32_t byte_cnt, bool swapBytes) {
  constexpr uint32_t kPiece = 4096;
  uint32_t done = 0;
  for (uint32_t i = 0; i < byte_cnt / kPiece; ++i, done += kPiece) {
    if (common_nvm_read_nvram(addr + done, buffer + done / 4, kPiece, swapBytes) != 0) return 1;
    // The device is given a moment between long reads.
    usleep(2000);
  }
  const uint32_t rest = byte_cnt & (kPiece - 1);
  if (rest != 0 && common_nvm_read_nvram(addr + done, buffer + done / 4, rest, swapBytes) != 0) return 1;
  return 0;
}

int tcl_al_nvm_dump_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  if (COMMON_NVM_IS_Zr3() || COMMON_NVM_IS_Zr3_K8W67()) return morvik_dump_cmd(interp, objc, objv);
  return Zr4Dump(interp, objc, objv);
}
