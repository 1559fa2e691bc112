#include "FlashPages.h"

#include "NvmAccess.h"

#include <cstring>

namespace {

constexpr u32_t kMarker = 0x57105710;
constexpr u32_t kSmallPage = 256, kLargePage = 512;
// NVRAM sizes in 4 KiB units from which the pages are large (2 MiB).
constexpr long kLargeFrom = 512;

u32_t MarkerWords(u32_t page) { return page == kLargePage ? 4 : 2; }

u32_t LeWord(const u8_t* p) {
  return u32_t{p[0]} | u32_t{p[1]} << 8 | u32_t{p[2]} << 16 | u32_t{p[3]} << 24;
}

// A work copy from Tcl's allocator; null (and the Tcl result) without memory.
u8_t* WorkCopy(Tcl_Interp* interp, const u8_t* buf, u32_t length, const char* noMemory) {
  u8_t* copy = reinterpret_cast<u8_t*>(Tcl_AttemptAlloc(length == 0 ? 1 : length));
  if (copy == nullptr) {
    if (interp != nullptr) Tcl_SetResult(interp, const_cast<char*>(noMemory), TCL_STATIC);
    return nullptr;
  }
  if (length != 0) memcpy(copy, buf, length);
  return copy;
}

}  // namespace

u32_t flash_page_size() { return common_nvm_nvm_size() / 4096 >= kLargeFrom ? kLargePage : kSmallPage; }

int atmel_8B_strip(Tcl_Interp* interp, u8_t* buf, u32_t length, u32_t* out_length) {
  static const char kNoMemory[] = "Strip8bytes: No more host memory.";
  u8_t* copy = WorkCopy(interp, buf, length, kNoMemory);
  if (copy == nullptr) return 1;
  // The same page rule as the append: the strip undoes exactly what it adds.
  const u32_t page = flash_page_size(), markers = MarkerWords(page);
  u32_t in = 0, out = 0;
  while (in < length) {
    const u32_t part = length - in < page ? length - in : page;
    memmove(buf + out, copy + in, part);
    out += part;
    in += part;
    if (part < page) break;
    for (u32_t k = 0; k < markers && length - in >= 4 && LeWord(copy + in) == kMarker; ++k) in += 4;
  }
  Tcl_Free(reinterpret_cast<char*>(copy));
  if (out_length != nullptr) *out_length = out;
  return 0;
}

int atmel_8B_append(Tcl_Interp* interp, u8_t* buf, u32_t size, u32_t* length) {
  static const char kNoMemory[] = "Append8bytes: No more host memory.";
  const u32_t n = *length;
  const u32_t page = flash_page_size(), markers = MarkerWords(page);
  const uint64_t grown = uint64_t{n} + uint64_t{n / page} * markers * 4;
  if (n > size || grown > size) {
    if (interp != nullptr) Tcl_SetResult(interp, const_cast<char*>(kNoMemory), TCL_STATIC);
    return 1;
  }
  u8_t* copy = WorkCopy(interp, buf, n, kNoMemory);
  if (copy == nullptr) return 1;
  u32_t out = 0;
  for (u32_t in = 0; in < n; in += page) {
    const u32_t part = n - in < page ? n - in : page;
    memcpy(buf + out, copy + in, part);
    out += part;
    if (part < page) break;
    for (u32_t k = 0; k < markers; ++k, out += 4) {
      buf[out] = kMarker & 0xFF;
      buf[out + 1] = (kMarker >> 8) & 0xFF;
      buf[out + 2] = (kMarker >> 16) & 0xFF;
      buf[out + 3] = kMarker >> 24;
    }
  }
  Tcl_Free(reinterpret_cast<char*>(copy));
  *length = out;
  return 0;
}
