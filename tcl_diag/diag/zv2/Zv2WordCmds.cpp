// read, show, write and fill: NVRAM words by address (see Zv2NvmCmds.h).
#include "FwUpgInterp.h"
#include "Zv2CmdSupport.h"
#include "Zv2Display.h"
#include "Zv2Layout.h"
#include "Zv2NvmCmds.h"
#include "Zv2Program.h"
#include "Zv2VirtualNvm.h"

#include <cstring>
#include <new>
#include <vector>

namespace zv2 {

u32_t old_offset = 0, old_length = 4;

namespace {

constexpr u32_t kShowLimit = 6528;
constexpr u32_t kByteMask[4] = {0x00FFFFFF, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00};

u32_t ByteOf(u32_t word, u32_t k) { return (word >> (24 - 8 * k)) & 0xFF; }

// Whether "::sys" asks for byte display ("DISP_BYTE" beginning with "1").
bool ByteDisplay(Tcl_Interp* interp) {
  const char* v = Tcl_GetVar2(interp, "::sys", "DISP_BYTE", TCL_GLOBAL_ONLY);
  return v != nullptr && v[0] == '1';
}

}  // namespace

int toe_nvm_read_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  if (objc != 2 && objc != 3) {
    Tcl_WrongNumArgs(interp, 1, objv, "addr ?nbytes?");
    return TCL_ERROR;
  }
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return TCL_ERROR;
  VirtualNvmScope scope;
  int addr = 0;
  if (Tcl_GetIntFromObj(interp, objv[1], &addr) != TCL_OK) return TCL_ERROR;
  const u32_t start = static_cast<u32_t>(addr);
  if (objc == 2) {
    u32_t word = 0;
    if (ReadNvmWord(nvm, dev, start & ~3u, &word) != 0) {
      AppendText(interp, "Bad device or address");
      return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(word));
    return TCL_OK;
  }
  int count = 0;
  if (Tcl_GetIntFromObj(interp, objv[2], &count) != TCL_OK) return TCL_ERROR;
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  Tcl_ListObjAppendElement(nullptr, list, Tcl_ObjPrintf("%d:", addr));
  u32_t word = 0, wordAt = 0;
  for (int i = 0; i < count; ++i) {
    const u32_t p = start + static_cast<u32_t>(i);
    // Each word the range touches is read once; this form does not check
    // the reads (a failed one shows as zeros).
    if (i == 0 || (p & ~3u) != wordAt) {
      wordAt = p & ~3u;
      word = 0;
      ReadNvmWord(nvm, dev, wordAt, &word);
    }
    Tcl_ListObjAppendElement(nullptr, list, Tcl_NewIntObj(static_cast<int>(ByteOf(word, p & 3))));
  }
  Tcl_SetObjResult(interp, list);
  return TCL_OK;
}

int toe_nvm_show_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  if (objc > 3) return WrongArgs(nvm, 2, objv, "?addr? ?nbytes?");

  u32_t dev = 0;
  if (locate_device(nvm, &dev) != 0) return TCL_ERROR;
  VirtualNvmScope scope;
  const bool bytes = ByteDisplay(interp);
  u32_t start = 0, count = 0;
  if (objc == 1) {
    start = (old_offset + old_length) & ~3u;
    count = old_length;
  } else {
    int addr = 0, n = 4;
    if (Tcl_GetIntFromObj(interp, objv[1], &addr) != TCL_OK) return TCL_ERROR;
    start = static_cast<u32_t>(addr);
    count = 4;
    if (objc == 3) {
      if (Tcl_GetIntFromObj(interp, objv[2], &n) != TCL_OK) return TCL_ERROR;
      start &= ~3u;
      count = static_cast<u32_t>(n);
      const u32_t limit = bytes ? kShowLimit / 2 : kShowLimit;
      if (count > limit) {
        printfWrapper("Bytecount exceeded, only 0x%x bytes will be displayed\n", limit);
        count = limit;
      }
      count = (count + 3) & ~3u;
    }
  }
  std::vector<u32_t> words(count / 4);
  for (u32_t i = 0; i < count / 4; ++i) {
    if (ReadNvmWord(nvm, dev, start + 4 * i, &words[i]) != 0) {
      report_error(nvm, 4, "Bad device or address");
      return TCL_ERROR;
    }
  }
  if (bytes) {
    // The bytes as the NVRAM holds them, each at its own address.
    std::vector<u8_t> data(count);
    for (u32_t i = 0; i < count; ++i) data[i] = static_cast<u8_t>(ByteOf(words[i / 4], i & 3));
    disp_8bit_array(data.data(), start, count);
  } else {
    disp_32bit_array(words.data(), start, count / 4, 0);
  }
  old_offset = start;
  old_length = count;
  Tcl_ResetResult(interp);
  return TCL_OK;
}

int toe_nvm_write_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  if (objc != 3) return WrongArgs(nvm, 2, objv, "addr arg (arg can be a value or a list)");

  u32_t dev = 0;
  if (!LocateWithCode(nvm, &dev)) return TCL_ERROR;
  VirtualNvmScope scope;
  int addr = 0;
  if (Tcl_GetIntFromObj(interp, objv[1], &addr) != TCL_OK) {
    ReportCode(nvm, 2);
    ReportCode(nvm, 18);
    return TCL_ERROR;
  }
  int value = 0;
  if (Tcl_GetIntFromObj(nullptr, objv[2], &value) == TCL_OK) {
    if (WriteNvmWord(nvm, dev, static_cast<u32_t>(addr) & ~3u, static_cast<u32_t>(value)) != 0) {
      report_error(nvm, 18, "Bad device or address");
      return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, Tcl_NewIntObj(1));
    return TCL_OK;
  }
  int n = 0;
  Tcl_Obj** elems = nullptr;
  if (Tcl_ListObjGetElements(nullptr, objv[2], &n, &elems) != TCL_OK || n < 2) {
    ReportCode(nvm, 18);
    return TCL_ERROR;
  }
  // A byte list: each element takes the next byte position from the
  // address on; an element holding ":" (the address element of a "read"
  // list) takes none, one that is not a number leaves its byte alone.
  u32_t p = static_cast<u32_t>(addr);
  int next = 0;
  while (next < n) {
    const u32_t at = p & ~3u;
    u32_t word = 0;
    const toe_status_t st = ReadNvmWord(nvm, dev, at, &word);
    if (st == static_cast<toe_status_t>(-2)) {
      report_error(nvm, 7, "Bad device or address");
      ReportCode(nvm, 18);
      return TCL_ERROR;
    }
    if (st != 0) {
      ReportCode(nvm, 4);
      break;
    }
    for (u32_t k = p & 3; k <= 3 && next < n;) {
      Tcl_Obj* e = elems[next++];
      if (strchr(Tcl_GetString(e), ':') != nullptr) continue;
      int b = 0;
      if (Tcl_GetIntFromObj(nullptr, e, &b) == TCL_OK)
        word = (word & kByteMask[k]) | (static_cast<u32_t>(b) & 0xFF) << (24 - 8 * k);
      ++p;
      ++k;
    }
    WriteNvmWord(nvm, dev, at, word);
  }
  Tcl_SetObjResult(interp, Tcl_NewIntObj(1));
  return TCL_OK;
}

int toe_nvm_fill_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const _NVM_INTERFACE_ nvm = nvm_interface(interp);
  if (objc != 4) {
    Tcl_WrongNumArgs(interp, 1, objv, "addr bytecount dword_pttrn");
    return TCL_ERROR;
  }
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) {
    AppendText(interp, "Bad device");
    return TCL_ERROR;
  }
  VirtualNvmScope scope;
  int addr = 0, count = 0, value = 0;
  if (Tcl_GetIntFromObj(nullptr, objv[1], &addr) != TCL_OK) {
    AppendText(interp, ": Bad address");
    return TCL_ERROR;
  }
  if (Tcl_GetIntFromObj(nullptr, objv[2], &count) != TCL_OK) {
    AppendText(interp, ": Bad byte_cnt");
    return TCL_ERROR;
  }
  enum { kValue, kIncrementing, kAddress } pattern = kValue;
  const char* word = Tcl_GetString(objv[3]);
  if (strstr(word, "inc") != nullptr) {
    pattern = kIncrementing;
  } else if (strstr(word, "addr") != nullptr) {
    pattern = kAddress;
  } else if (Tcl_GetIntFromObj(nullptr, objv[3], &value) != TCL_OK) {
    AppendText(interp, ": Bad value or pattern");
    return TCL_ERROR;
  }
  const uint64_t rounded = (uint64_t{static_cast<u32_t>(count)} + 3) & ~uint64_t{3};
  const u32_t start = static_cast<u32_t>(addr) & ~3u;
  // The count comes from the command line: a range the NVRAM cannot hold
  // (a negative count is a huge one) is refused, not allocated.
  const u32_t size = nvm_size(interp);
  if (size != 0 && rounded > size) {
    AppendText(interp, "Fill fails");
    return TCL_ERROR;
  }
  std::vector<u32_t> words;
  try {
    words.resize(rounded / 4 + 1);
  } catch (const std::bad_alloc&) {
    AppendText(interp, "Fill fails");
    return TCL_ERROR;
  }
  for (u32_t i = 0; i < rounded / 4; ++i)
    words[i] = pattern == kIncrementing ? i : pattern == kAddress ? start + 4 * i : static_cast<u32_t>(value);
  u32_t written = 0;
  const int rc = program_nvm(nvm, reinterpret_cast<u8_t*>(words.data()), static_cast<u32_t>(rounded), start,
                             kPrgForceMac | kPrgNoChipCheck | kPrgForceSmbus, &written);
  AppendText(interp, rc != 0 || written != rounded ? "Fill fails" : "done");
  return rc != 0 ? TCL_ERROR : TCL_OK;
}

}  // namespace zv2
