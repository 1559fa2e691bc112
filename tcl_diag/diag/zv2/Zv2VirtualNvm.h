// The virtual NVRAM buffer: an NVRAM image held in memory in place of a
// device. The engine's commands discard it when they start and when they
// end, and every NVRAM routine discards it before it reaches the NVRAM, so
// an image never outlives the command that loaded it.
#ifndef VTDM_ZV2_ZV2_VIRTUAL_NVM_H
#define VTDM_ZV2_ZV2_VIRTUAL_NVM_H

#include "NvmInterface.h"

namespace zv2 {

// The image (Tcl_Alloc'ed) and its size in bytes, a multiple of 4; null and
// 0 when none is held.
extern u8_t* g_buf;
extern u32_t g_file_size;

// Frees the image.
void clear_gbuf();
// Called before an NVRAM access: the image is discarded. 0.
int nvm_vnvm_access_prep(u32_t dev);

// The name of the virtual NVRAM file: nothing in the system sets it, so
// loading a virtual image always fails.
extern char g_virtual_nvm_file[256];
// Loads the file at `path` as the image: 0, or 1 (code 13 when the file is
// missing or unreadable, 34 when memory runs out).
int read_from_vnvm_file(const _NVM_INTERFACE_& nvm, const char* path);
// A virtual image is never written back: says so, 0.
int write_to_vnvm_file(const _NVM_INTERFACE_& nvm, const char* path);

// Discards the image for the span of a command, at its start and its end.
class VirtualNvmScope {
 public:
  VirtualNvmScope() { clear_gbuf(); }
  ~VirtualNvmScope() { clear_gbuf(); }
  VirtualNvmScope(const VirtualNvmScope&) = delete;
  VirtualNvmScope& operator=(const VirtualNvmScope&) = delete;
};

}  // namespace zv2

#endif
