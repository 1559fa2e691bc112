// The current NVRAM interface record (see NvmInterface.h).
#include "NvmInterface.h"

#include <cstring>

_NVM_INTERFACE_* gpIZv2Nvm = nullptr;

_NVM_INTERFACE_ nvm_interface(Tcl_Interp*) {
  _NVM_INTERFACE_ copy;
  memset(&copy, 0, sizeof copy);
  if (gpIZv2Nvm != nullptr) copy = *gpIZv2Nvm;
  return copy;
}

void swap_buffer_if_big_endian_host(u32_t* words, u32_t count) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  for (u32_t i = 0; words != nullptr && i < count; ++i) words[i] = __builtin_bswap32(words[i]);
#else
  (void)words;
  (void)count;
#endif
}
