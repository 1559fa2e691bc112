#include "Zv2Crc.h"

#include "Zv2Layout.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace zv2 {

int compute_crc(Tcl_Interp*, const u8_t* buf, u32_t length, u32_t swap, u32_t* crc) {
  // zlib's CRC-32 complements on entry and on return; the running value here
  // carries no complement, so it is handed over complemented and back.
  uLong z = ~static_cast<uLong>(*crc) & 0xFFFFFFFFu;
  for (u32_t off = 0; off + 4 <= length; off += 4) {
    u32_t w;
    memcpy(&w, buf + off, 4);
    if (swap != 0) w = __builtin_bswap32(w);
    const u8_t bytes[4] = {static_cast<u8_t>(w >> 24), static_cast<u8_t>(w >> 16), static_cast<u8_t>(w >> 8),
                           static_cast<u8_t>(w)};
    z = crc32(z, bytes, 4);
  }
  *crc = ~static_cast<u32_t>(z);
  return 0;
}

u32_t crc_stored_form(u32_t crc) { return __builtin_bswap32(~crc); }

int compute_image_crc(const _NVM_INTERFACE_& nvm, u32_t offset, u32_t size, u32_t* crc, u32_t* stored) {
  u32_t dev = 0;
  if (size < 4 || (size & 3) != 0 || locate_device(nvm, &dev, false) != 0) return -1;
  if (nvm.m_td_read_nv_mem_blk == nullptr) return -1;
  std::vector<u32_t> words(size / 4);
  if (nvm.m_td_read_nv_mem_blk(dev, offset, size, words.data(), true) != 0) return -1;
  u32_t running = 0xFFFFFFFF;
  compute_crc(nvm.m_tcl_interp, reinterpret_cast<const u8_t*>(words.data()), size - 4, 0, &running);
  if (crc != nullptr) *crc = crc_stored_form(running);
  if (stored != nullptr) *stored = words.back();
  return 0;
}

}  // namespace zv2
