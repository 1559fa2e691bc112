#include "Zv2VirtualNvm.h"

#include "FwUpgInterp.h"
#include "Zv2File.h"
#include "Zv2Layout.h"

#include <cstring>

namespace zv2 {

u8_t* g_buf = nullptr;
u32_t g_file_size = 0;
char g_virtual_nvm_file[256] = "";

void clear_gbuf() {
  if (g_buf == nullptr) return;
  Tcl_Free(reinterpret_cast<char*>(g_buf));
  g_buf = nullptr;
  g_file_size = 0;
}

int nvm_vnvm_access_prep(u32_t) {
  clear_gbuf();
  return 0;
}

int read_from_vnvm_file(const _NVM_INTERFACE_& nvm, const char* path) {
  const u8_t* name = reinterpret_cast<const u8_t*>(path);
  u32_t size = 0;
  if (get_file_size(name, &size) != 0) {
    report_error(nvm, 13, "error: virtnvm file does not exist.");
    return 1;
  }
  clear_gbuf();
  const uint64_t rounded = (uint64_t{size} + 3) & ~uint64_t{3};
  char* buf = rounded + 4 <= 0xFFFFFFFF ? Tcl_AttemptAlloc(static_cast<unsigned>(rounded + 4)) : nullptr;
  if (buf == nullptr) {
    report_error(nvm, 34, "No more host memory.");
    return 1;
  }
  memset(buf, 0, static_cast<size_t>(rounded + 4));
  g_buf = reinterpret_cast<u8_t*>(buf);
  g_file_size = static_cast<u32_t>(rounded);
  u32_t read = 0;
  if (read_bin_file(nvm, name, g_buf, g_file_size, &read) != 0) {
    report_error(nvm, 13, "Can't read file.");
    clear_gbuf();
    return 1;
  }
  return 0;
}

int write_to_vnvm_file(const _NVM_INTERFACE_&, const char*) {
  printfWrapper("NVM image file modification is not allowed\n");
  return 0;
}

}  // namespace zv2
