#include "Zv2VirtualNvm.h"

namespace zv2 {

u8_t* g_buf = nullptr;
u32_t g_file_size = 0;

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

}  // namespace zv2
