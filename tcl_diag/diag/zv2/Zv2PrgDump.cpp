#include "Zv2PrgDump.h"

#include "FwUpgInterp.h"
#include "Kzx2Helper.h"
#include "Zv2Cfg.h"
#include "Zv2Crc.h"
#include "Zv2File.h"
#include "Zv2Layout.h"
#include "Zv2Program.h"
#include "Zv2VirtualNvm.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zv2 {
namespace {

// Bootstrap address forms: undecided, page-structured ("-a"), linear ("-s").
enum Form { kUndecided = 0, kZv2PrgDumpPaged = 1, kLinear = 2 };
constexpr u32_t kBootLengthWord = 8, kBootAddressWord = 12, kBootCheckWord = 16, kBootRecord = 20;

void Zv2PrgDumpCode(const _NVM_INTERFACE_& nvm, u32_t code) {
  if (nvm.m_error_handler != nullptr) nvm.m_error_handler(code);
}

void Zv2PrgDumpAppend(const _NVM_INTERFACE_& nvm, const std::string& text) {
  Tcl_AppendResult(nvm.m_tcl_interp, text.c_str(), static_cast<char*>(nullptr));
}

int Usage(const _NVM_INTERFACE_& nvm, Tcl_Obj* const objv[], const char* text) {
  Zv2PrgDumpCode(nvm, 2);
  Tcl_ResetResult(nvm.m_tcl_interp);
  Tcl_WrongNumArgs(nvm.m_tcl_interp, 1, objv, text);
  return TCL_ERROR;
}

const char* NvmType(const _NVM_INTERFACE_& nvm) {
  const char* t = Tcl_GetVar2(nvm.m_tcl_interp, "::toe", "NVM_TYPE", TCL_GLOBAL_ONLY);
  return t != nullptr ? t : "";
}

// The stored check word of `len` bytes of an image in its word order.
u32_t CheckWordOf(const std::vector<u8_t>& img, u32_t from, u32_t len, bool big) {
  std::vector<u32_t> words(len / 4);
  for (u32_t i = 0; i < len / 4; ++i) words[i] = u32_from_array(big ? 1 : 0, img.data(), from + 4 * i);
  u32_t crc = 0xFFFFFFFF;
  compute_crc(nullptr, reinterpret_cast<const u8_t*>(words.data()), len, 0, &crc);
  return crc_stored_form(crc);
}

// Whether the bootcode of `len` bytes at `at` ends in its own check word.
bool BootcodeIntact(const std::vector<u8_t>& img, u32_t size, uint64_t at, u32_t len, bool big) {
  if (len < 4 || at + len > size) return false;
  return CheckWordOf(img, static_cast<u32_t>(at), len - 4, big) ==
         u32_from_array(big ? 1 : 0, img.data(), static_cast<u32_t>(at) + len - 4);
}

// Gives the image's bootstrap record another bootcode address and makes its
// check word good.
void SetBootAddress(std::vector<u8_t>* img, u32_t address, bool big) {
  u32_to_array(big ? 1 : 0, img->data(), kBootAddressWord, address);
  u32_to_array(big ? 1 : 0, img->data(), kBootCheckWord, CheckWordOf(*img, 0, kBootCheckWord, big));
}

bool Zv2PrgDumpDualPort(const _NVM_INTERFACE_& nvm) {
  u32_t board = 0;
  char name[] = "BOARD";
  if (nvm.m_env_get_int == nullptr || nvm.m_env_get_int(nvm.m_tcl_interp, name, &board) != 0) return false;
  return board == K375 || board == K343 || board == K8V92;
}

// The prg options that set and clear program_nvm flags.
struct FlagOption {
  const char* word;
  u32_t set, clear;
};
const FlagOption kFlagOptions[] = {
    {"-l", 0, kPrgBigEndian},    {"-force_mac", 0x4, 0},   {"-force_smbus", 0x40, 0}, {"-force_ibcfg", 0x100, 0},
    {"-force_febcfg", 0x200, 0}, {"-skip_ec", 0x400, 0},   {"-skip_sn", 0x800, 0},    {"-skip_config", 0x10, 0},
};

struct PrgRequest {
  u32_t flags = kPrgBigEndian;
  bool mem = false, raw = false, noChipCheck = false, idMatch = false;
  std::string skipOptions;
  bool skipGiven = false;
  std::vector<Tcl_Obj*> positional;
};

// Walks the options; TCL_OK, or TCL_ERROR with the reason in the result.
int PrgOptions(const _NVM_INTERFACE_& nvm, int objc, Tcl_Obj* const objv[], PrgRequest* rq) {
  for (int i = 1; i < objc; ++i) {
    const char* w = Tcl_GetString(objv[i]);
    if (w[0] != '-') {
      rq->positional.push_back(objv[i]);
      continue;
    }
    const FlagOption* flag = nullptr;
    for (const FlagOption& f : kFlagOptions)
      if (strcmp(f.word, w) == 0) flag = &f;
    if (flag != nullptr) {
      rq->flags = (rq->flags | flag->set) & ~flag->clear;
    } else if (strcmp(w, "-mem") == 0) {
      rq->mem = true;
      rq->flags &= ~kPrgBigEndian;
    } else if (strcmp(w, "-raw") == 0) {
      rq->raw = true;
    } else if (strcmp(w, "-no_chip_chk") == 0 || strcmp(w, "-noidmatch") == 0 || strcmp(w, "-idmatch") == 0) {
      const bool idmatch = strcmp(w, "-idmatch") == 0;
      if (idmatch ? rq->noChipCheck : rq->idMatch) {
        Zv2PrgDumpAppend(nvm, "error: -no_chip_chk and -idmatch can't coexist\n");
        return TCL_ERROR;
      }
      (idmatch ? rq->idMatch : rq->noChipCheck) = true;
      rq->flags |= idmatch ? kPrgMatchIds : kPrgNoChipCheck;
    } else if (strcmp(w, "-skip_options") == 0) {
      const char* list = i + 1 < objc ? Tcl_GetString(objv[i + 1]) : "";
      if (list[0] == '\0' || list[0] == '-' || strchr(list, '.') != nullptr) {
        Zv2PrgDumpAppend(nvm, "No options specified for -skip_options.");
        printfWrapper("option found: %s\n", list);
        return TCL_ERROR;
      }
      rq->skipOptions = list;
      rq->skipGiven = true;
      ++i;
    } else {
      Zv2PrgDumpAppend(nvm, std::string("Unknown option: ") + w);
      return TCL_ERROR;
    }
  }
  if (rq->raw) rq->flags = (rq->flags | 0x4 | 0x40 | 0x100 | 0x200) & ~(0x10u | 0x400u | 0x800u);
  return TCL_OK;
}

// The option numbers of "-skip_options": each token begins with 1 to 9.
bool SkipListValid(const std::string& list) {
  size_t at = 0;
  while ((at = list.find_first_not_of(" ,\t\n", at)) != std::string::npos) {
    if (list[at] < '1' || list[at] > '9') return false;
    at = list.find_first_of(" ,\t\n", at);
  }
  return true;
}

// The options "-skip_options" keeps: their numbers, and what the device
// held before the programming, as the "nvm cfg" line that sets them again
// and as item values.
struct KeptOptions {
  u32_t dev = 0;
  std::string command = "nvm cfg ";
  std::vector<std::pair<u32_t, std::string>> items;
};

std::vector<u32_t> SkipList(const std::string& list) {
  std::vector<u32_t> numbers;
  size_t at = 0;
  while ((at = list.find_first_not_of(" ,\t\n", at)) != std::string::npos) {
    numbers.push_back(static_cast<u32_t>(strtoul(list.c_str() + at, nullptr, 10)));
    at = list.find_first_of(" ,\t\n", at);
  }
  return numbers;
}

// Reads the listed options of the selected device; false when its
// configuration cannot be loaded. An item without a text is left out.
bool SaveOptions(const _NVM_INTERFACE_& nvm, u32_t dev, const std::vector<u32_t>& numbers, KeptOptions* kept) {
  kept->dev = dev;
  _nvm_cfg_t cfg;
  for (u32_t n : numbers) {
    if (load_cfg(nvm, &cfg) != 0) return false;
    const std::string text = extract_cfg_value(nvm, &cfg, n, 1);
    if (text.empty()) continue;
    const std::string word = std::to_string(n) + "=" + text;
    kept->command += text.find(' ') != std::string::npos ? "\"" + word + "\" " : word + " ";
    kept->items.emplace_back(n, text);
  }
  return true;
}

// Sets the saved options again on the device (whether the programming
// succeeded or not) and says so.
void RestoreOptions(const _NVM_INTERFACE_& nvm, const KeptOptions& kept) {
  clear_gbuf();
  _nvm_cfg_t cfg;
  if (!kept.items.empty() && load_cfg(nvm, &cfg) == 0) {
    u8_t regions = 0;
    char message[128];
    for (const auto& item : kept.items)
      update_cfg_value(nvm, &cfg, item.first, item.second.c_str(), message, sizeof message, &regions);
    if (regions != 0) store_cfg(nvm, &cfg, regions);
  }
  printfWrapper("Restore: %d str=%s\n", static_cast<int>(kept.dev), kept.command.c_str());
}

// A whole image's bootstrap record in the NVRAM's addressing; false when the
// image holds no bootcode (printed).
bool AdaptBootstrap(const _NVM_INTERFACE_& nvm, std::vector<u8_t>* img, u32_t size, bool big) {
  const u32_t address = u32_from_array(big ? 1 : 0, img->data(), kBootAddressWord);
  const uint64_t len = uint64_t{u32_from_array(big ? 1 : 0, img->data(), kBootLengthWord)} * 4;
  if (address == 0 || len == 0) {
    printfWrapper("boot trap indicates the file does not contain bc\n");
    return false;
  }
  const u32_t words = len > 0xFFFFFFFC ? 0 : static_cast<u32_t>(len);
  Form form = kUndecided;
  if (BootcodeIntact(*img, size, address, words, big)) {
    form = kLinear;
  } else if (BootcodeIntact(*img, size, xlate_flash_virt_addr(nvm, 0, address, 1), words, big)) {
    form = kZv2PrgDumpPaged;
  }
  const std::string type = NvmType(nvm);
  if (type == "BUFFERED" && form == kLinear) SetBootAddress(img, xlate_flash_phy_addr(nvm, 0, address, 1), big);
  if (type == "NONBUFFERED" && form == kZv2PrgDumpPaged) SetBootAddress(img, xlate_flash_virt_addr(nvm, 0, address, 1), big);
  return true;
}

}  // namespace

int toe_nvm_prg_cmd(const _NVM_INTERFACE_& nvm, int objc, Tcl_Obj* const objv[]) {
  if (objc < 2) return Usage(nvm, objv, "?options? offset <file|mem_addr> ?size?");
  PrgRequest rq;
  if (PrgOptions(nvm, objc, objv, &rq) != TCL_OK) return TCL_ERROR;
  // Bytes are taken from files only: an address in this process given as a
  // number would let a command line read any of the process's memory.
  if (rq.mem) {
    Zv2PrgDumpCode(nvm, 2);
    Zv2PrgDumpAppend(nvm, "-mem: programming from host memory is not supported.");
    return TCL_ERROR;
  }
  int offset = 0, size = 0;
  const size_t n = rq.positional.size();
  if (n >= 1 && (Tcl_GetIntFromObj(nullptr, rq.positional[0], &offset) != TCL_OK || offset < 0)) {
    Zv2PrgDumpCode(nvm, 2);
    Zv2PrgDumpAppend(nvm, std::string("Offset: expect an integer, but got ") + Tcl_GetString(rq.positional[0]));
    return TCL_ERROR;
  }
  if (n >= 3 && (Tcl_GetIntFromObj(nullptr, rq.positional[2], &size) != TCL_OK || size < 0)) {
    Zv2PrgDumpCode(nvm, 2);
    Zv2PrgDumpAppend(nvm, std::string("Size: expect an integer, but got ") + Tcl_GetString(rq.positional[2]));
    return TCL_ERROR;
  }
  if (n < 1) {
    Zv2PrgDumpCode(nvm, 49);
    Zv2PrgDumpAppend(nvm, "NVRAM offset not specified.");
    return TCL_ERROR;
  }
  if (n < 2) {
    Zv2PrgDumpCode(nvm, 2);
    Zv2PrgDumpAppend(nvm, "Neither memory location nor file name specified.");
    return TCL_ERROR;
  }
  const u32_t at = static_cast<u32_t>(offset) & ~3u;
  const u32_t wanted = static_cast<u32_t>((uint64_t{static_cast<u32_t>(size)} + 3) & ~uint64_t{3});
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) {
    Zv2PrgDumpCode(nvm, 7);
    return TCL_ERROR;
  }
  const u8_t* path = reinterpret_cast<const u8_t*>(Tcl_GetString(rq.positional[1]));
  u32_t fileSize = 0, read = 0, length = 0;
  if (get_file_size(path, &fileSize) != 0) {
    Zv2PrgDumpCode(nvm, 13);
    Zv2PrgDumpAppend(nvm, "File does not exist.");
    return TCL_ERROR;
  }
  std::vector<u8_t> data;
  try {
    data.assign(((uint64_t{fileSize} + 3) & ~uint64_t{3}) + 4, 0);
  } catch (const std::exception&) {
    Zv2PrgDumpCode(nvm, 34);
    Zv2PrgDumpAppend(nvm, "No more host memory.");
    return TCL_ERROR;
  }
  if (read_bin_file(nvm, path, data.data(), fileSize, &read) != 0) {
    Zv2PrgDumpCode(nvm, 13);
    Zv2PrgDumpAppend(nvm, "Can't read file.");
    return TCL_ERROR;
  }
  Strip8bytes(nvm, data.data(), read, &length);
  if (n >= 3 && wanted < length) length = wanted;
  const bool big = (rq.flags & kPrgBigEndian) != 0;
  if (at == 0 && length > kBootRecord && !AdaptBootstrap(nvm, &data, length, big)) return TCL_ERROR;
  if (rq.skipGiven) {
    if (!SkipListValid(rq.skipOptions)) {
      Zv2PrgDumpAppend(nvm, "Invalid character in NVM config options to skip.");
      return TCL_ERROR;
    }
    printfWrapper("Skip NVM configuration options %s while programming ..\n", rq.skipOptions.c_str());
  }
  // The selected device's options are kept across the programming. The
  // device context names no other device of the adapter, so theirs are not.
  KeptOptions kept;
  if (rq.skipGiven && !SaveOptions(nvm, dev, SkipList(rq.skipOptions), &kept)) return TCL_ERROR;
  const bool programmed = program_nvm(nvm, data.data(), length, at, rq.flags, nullptr) == 0;
  if (rq.skipGiven) RestoreOptions(nvm, kept);
  if (!programmed) {
    Zv2PrgDumpCode(nvm, 18);
    Zv2PrgDumpAppend(nvm, "Programming NVM failed.");
    return TCL_ERROR;
  }
  return TCL_OK;
}

int toe_nvm_dump_cmd(const _NVM_INTERFACE_& nvm, int objc, Tcl_Obj* const objv[]) {
  static const char kDumpUsage[] = "?-l? ?-a|-s? offset length filename";
  if (objc < 2) return Usage(nvm, objv, kDumpUsage);
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return TCL_ERROR;
  const bool dual = Zv2PrgDumpDualPort(nvm);
  bool big = true;
  Form form = kUndecided;
  int i = 1;
  for (; i < objc; ++i) {
    const char* w = Tcl_GetString(objv[i]);
    if (w[0] != '-') break;
    if (w[1] == 'l') {
      big = false;
    } else if (w[1] == 'a') {
      form = kZv2PrgDumpPaged;
    } else if (w[1] == 's') {
      form = kLinear;
    } else {
      return Usage(nvm, objv, kDumpUsage);
    }
  }
  if (dual) form = kLinear;
  const int left = objc - i;
  if (left != 1 && left != 3) return Usage(nvm, objv, kDumpUsage);
  int offset = 0, length = static_cast<int>(nvm_size(nvm.m_tcl_interp));
  if (left == 3) {
    for (int k = 0; k < 2; ++k) {
      int* v = k == 0 ? &offset : &length;
      if (Tcl_GetIntFromObj(nvm.m_tcl_interp, objv[i + k], v) != TCL_OK) return TCL_ERROR;
      if (*v < 0) {
        Zv2PrgDumpAppend(nvm, std::string("expected a non-negative integer but got \"") + Tcl_GetString(objv[i + k]) + "\"");
        return TCL_ERROR;
      }
    }
  }
  const u32_t from = static_cast<u32_t>(offset) & ~3u, count = static_cast<u32_t>(length) & ~3u;
  const u8_t* path = reinterpret_cast<const u8_t*>(Tcl_GetString(objv[objc - 1]));
  std::vector<u8_t> buf;
  try {
    buf.assign(uint64_t{count} + 4, 0);
  } catch (const std::exception&) {
    Zv2PrgDumpCode(nvm, 34);
    Zv2PrgDumpAppend(nvm, "No more host memory.");
    return TCL_ERROR;
  }
  u32_t got = 0;
  if (nvm_dump_nvm_internal(nvm, buf.data(), big ? 1 : 0, count, from, &got) != 0) {
    Zv2PrgDumpCode(nvm, 11);
    Zv2PrgDumpAppend(nvm, "Dump from NVM failed.");
    return TCL_ERROR;
  }
  if (from == 0 && count > kBootRecord) {
    if (locate_device(nvm, &dev, false) != 0) {
      Zv2PrgDumpCode(nvm, 7);
      return TCL_ERROR;
    }
    // A dump in linear form carries linear addresses, one in paged form
    // page-structured ones, whatever the NVRAM's kind.
    const u32_t address = u32_from_array(big ? 1 : 0, buf.data(), kBootAddressWord);
    const std::string type = NvmType(nvm);
    if (type == "BUFFERED" && form == kLinear) SetBootAddress(&buf, xlate_flash_virt_addr(nvm, dev, address, 1), big);
    if (type == "NONBUFFERED" && form == kZv2PrgDumpPaged && !dual)
      SetBootAddress(&buf, xlate_flash_phy_addr(nvm, dev, address, 1), big);
  }
  if (write_bin_file(nvm, path, buf.data(), got, nullptr) != 0) {
    Zv2PrgDumpCode(nvm, 11);
    Zv2PrgDumpAppend(nvm, "Can't write to file, already exists?");
    return TCL_ERROR;
  }
  return TCL_OK;
}

}  // namespace zv2
