#include "Zv2Layout.h"

#include "FwUpgInterp.h"
#include "Zv2Crc.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace zv2 {
namespace {

constexpr u32_t kNotFound = 0xFFFFFFFF;
constexpr u32_t kBufferedPage = 264;
// The chips whose IPMI takes no service image.
constexpr u32_t kChipK375 = 0x5709, kChipK343 = 0x163B, kChipK8V92 = 0x1660;

u32_t EntryOffset(u32_t index) { return kDirOffset + kDirEntryLength * index; }

bool Zv2LayoutReadWord(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t addr, u32_t* value) {
  return nvm.m_td_read_nv_mem32 != nullptr && nvm.m_td_read_nv_mem32(dev, addr, value, true) == 0;
}

// Words as values (swap set), or the NVRAM's own bytes (swap clear).
bool ReadBlock(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t addr, u32_t nbytes, u32_t* words, bool swap = true) {
  return nvm.m_td_read_nv_mem_blk != nullptr && nvm.m_td_read_nv_mem_blk(dev, addr, nbytes, words, swap) == 0;
}

bool WriteBlock(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t addr, u32_t nbytes, u32_t* words) {
  return nvm.m_td_write_nv_mem_blk != nullptr && nvm.m_td_write_nv_mem_blk(dev, addr, nbytes, words, true) == 0;
}

bool Buffered(const _NVM_INTERFACE_& nvm, u8_t force) {
  if (force != 0) return true;
  if (nvm.m_tcl_interp == nullptr) return false;
  const char* type = Tcl_GetVar2(nvm.m_tcl_interp, "::toe", "NVM_TYPE", TCL_GLOBAL_ONLY);
  return type != nullptr && strcmp(type, "BUFFERED") == 0;
}

// One image the room search may step over or move: the bootstrap's or a
// directory entry's.
struct Candidate {
  bool bootstrap;
  u32_t index;
  u32_t start;
  u32_t length;
};

// The images to consider for a new image of `type`, in the search's order;
// false after a failed read.
bool Candidates(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t type, std::vector<Candidate>* out) {
  out->clear();
  if (type != kBootstrapType) {
    u32_t words = 0, start = 0;
    if (!Zv2LayoutReadWord(nvm, dev, 8, &words) || !Zv2LayoutReadWord(nvm, dev, 12, &start)) return false;
    // A word count beyond 24 bits cannot describe an image of this NVRAM;
    // keep the product in range, the bound check below refuses it.
    const u32_t length = words > (kLengthMask >> 2) ? kNotFound : words * 4;
    out->push_back({true, 0, xlate_flash_virt_addr(nvm, dev, start, 0), length});
  }
  for (u32_t i = 0; i < kDirEntries; ++i) {
    u32_t attr = 0, start = 0;
    if (!Zv2LayoutReadWord(nvm, dev, EntryOffset(i) + 4, &attr) || !Zv2LayoutReadWord(nvm, dev, EntryOffset(i) + 8, &start))
      return false;
    if ((attr & kTypeMask) == type) continue;
    out->push_back({false, i, start, attr & kLengthMask});
  }
  return true;
}

// Moves one image down to `to` and records its new place; false when a read
// or the write fails.
bool MoveImage(const _NVM_INTERFACE_& nvm, u32_t dev, const Candidate& c, u32_t to) {
  std::vector<u32_t> data;
  try {
    data.resize(c.length / 4 + 1);
  } catch (const std::bad_alloc&) {
    printfWrapper("memory allocation error\n");
    return false;
  }
  printfWrapper("Moving image size %08X from offset %08X to %08X\n", c.length, c.start, to);
  printfWrapper("Reading data from %08X...\n", c.start);
  if (!ReadBlock(nvm, dev, c.start, c.length, data.data())) return false;
  printfWrapper("Writing data to %08X...\n", to);
  if (!WriteBlock(nvm, dev, to, c.length, data.data())) return false;
  printfWrapper("Updating directory...\n");
  if (c.bootstrap) {
    u32_t rec[5] = {};
    for (u32_t i = 0; i < 5; ++i)
      if (!Zv2LayoutReadWord(nvm, dev, kBootstrapOffset + 4 * i, &rec[i])) return false;
    update_bootstrap(nvm, rec[1], rec[2] * 4, to);
    return true;
  }
  u32_t sram = 0, length = 0, type = 0, agent = 0;
  if (nvm_get_dir_info_internal(nvm, c.index, nullptr, &length, &sram, &type, &agent) != 0) return false;
  update_dir_entry(nvm, c.index, to, length, sram, type, agent);
  return true;
}

int Zv2LayoutHolds(const _NVM_INTERFACE_& nvm, u32_t type) {
  u32_t index = 0;
  return nvm_find_dir_entry_internal(nvm, type, &index) == 0 ? 1 : 0;
}

}  // namespace

void report_error(const _NVM_INTERFACE_& nvm, u32_t code, const char* text) {
  if (nvm.m_tcl_interp != nullptr) Tcl_AppendResult(nvm.m_tcl_interp, text, static_cast<char*>(nullptr));
  if (nvm.m_error_handler != nullptr) nvm.m_error_handler(code);
}

int locate_device(const _NVM_INTERFACE_& nvm, u32_t* dev, bool report) {
  char name[] = "DEV";
  if (nvm.m_env_get_int != nullptr && nvm.m_env_get_int(nvm.m_tcl_interp, name, dev) == 0) return 0;
  if (report) report_error(nvm, 7, "Failed to locate device.");
  return -1;
}

u32_t nvm_size(Tcl_Interp* interp) {
  if (interp == nullptr) return 0;
  Tcl_Obj* v = Tcl_GetVar2Ex(interp, "::toe", "NVM_SIZE", TCL_GLOBAL_ONLY);
  Tcl_WideInt size = 0;
  if (v == nullptr || Tcl_GetWideIntFromObj(nullptr, v, &size) != TCL_OK || size < 0 || size > 0xFFFFFFFF) return 0;
  return static_cast<u32_t>(size);
}

u32_t xlate_flash_phy_addr(const _NVM_INTERFACE_& nvm, u32_t, u32_t addr, u8_t force) {
  return Buffered(nvm, force) ? (addr / kBufferedPage) * 512 + addr % kBufferedPage : addr;
}

u32_t xlate_flash_virt_addr(const _NVM_INTERFACE_& nvm, u32_t, u32_t addr, u8_t force) {
  return Buffered(nvm, force) ? (addr / 512) * kBufferedPage + (addr & 0x1FF) : addr;
}

int nvm_find_dir_entry_internal(const _NVM_INTERFACE_& nvm, u32_t type, u32_t* index) {
  *index = 0;
  if (type >= kBootstrapType) return -1;
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return -1;
  *index = kNotFound;
  for (u32_t i = 0; i < kDirEntries; ++i) {
    u32_t attr = 0;
    if (!Zv2LayoutReadWord(nvm, dev, EntryOffset(i) + 4, &attr)) return -1;
    if ((attr & kLengthMask) != 0 && (attr & kTypeMask) == type) {
      *index = i;
      return 0;
    }
  }
  return -1;
}

int find_empty_entry(const _NVM_INTERFACE_& nvm, u32_t* index) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return -1;
  for (u32_t i = 0; i < kDirEntries; ++i) {
    u32_t attr = 0;
    if (!Zv2LayoutReadWord(nvm, dev, EntryOffset(i) + 4, &attr)) return -1;
    if ((attr & kLengthMask) == 0) {
      *index = i;
      return 0;
    }
  }
  return -1;
}

int nvm_get_dir_info_internal(const _NVM_INTERFACE_& nvm, u32_t index, u32_t* nvm_start, u32_t* length,
                              u32_t* sram_start, u32_t* type, u32_t* agent) {
  if (index >= kDirEntries) {
    report_error(nvm, 30, "Invalid NVM directory index.");
    return -1;
  }
  u32_t dev = 0;
  if (locate_device(nvm, &dev) != 0) return -1;
  u32_t sram = 0, attr = 0, start = 0;
  const u32_t at = EntryOffset(index);
  if ((sram_start != nullptr && !Zv2LayoutReadWord(nvm, dev, at, &sram)) ||
      (nvm_start != nullptr && !Zv2LayoutReadWord(nvm, dev, at + 8, &start)) || !Zv2LayoutReadWord(nvm, dev, at + 4, &attr)) {
    report_error(nvm, 4, "NVM read failed.");
    return -1;
  }
  if (sram_start != nullptr) *sram_start = sram;
  if (nvm_start != nullptr) *nvm_start = start;
  if (length != nullptr) *length = attr & kLengthMask;
  if (type != nullptr) *type = attr & kTypeMask;
  if (agent != nullptr) *agent = attr & kAgentMask;
  return 0;
}

int update_dir_entry(const _NVM_INTERFACE_& nvm, u32_t index, u32_t nvm_start, u32_t length, u32_t sram_start,
                     u32_t type, u32_t agent) {
  if (index >= kDirEntries) {
    report_error(nvm, 30, "Invalid NVM directory index.");
    return -1;
  }
  u32_t dev = 0;
  if (locate_device(nvm, &dev) != 0) return -1;
  u32_t entry[3] = {sram_start, (type & kTypeMask) | (agent & kAgentMask) | (length & kLengthMask), nvm_start};
  if (!WriteBlock(nvm, dev, EntryOffset(index), sizeof entry, entry)) {
    report_error(nvm, 18, "NVM write failed.");
    return -1;
  }
  u32_t crc = 0, stored = 0;
  bool ok = compute_image_crc(nvm, kDirOffset, kDirLength, &crc, &stored) == 0;
  if (ok && crc != stored)
    ok = nvm.m_td_write_nv_mem32 != nullptr && nvm.m_td_write_nv_mem32(dev, kDirCrcOffset, crc, true) == 0;
  if (!ok) {
    report_error(nvm, 21, "Update directory CRC failed.");
    return -1;
  }
  return 0;
}

int update_bootstrap(const _NVM_INTERFACE_& nvm, u32_t sram_start, u32_t length, u32_t nvm_offset) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev) != 0) return 1;
  u32_t rec[5] = {length != 0 ? kBootstrapMagic : 0, sram_start, length / 4,
                  xlate_flash_phy_addr(nvm, dev, nvm_offset, 0), 0};
  u32_t running = 0xFFFFFFFF;
  compute_crc(nvm.m_tcl_interp, reinterpret_cast<const u8_t*>(rec), 16, 0, &running);
  rec[4] = crc_stored_form(running);
  const u32_t crc = rec[4];
  if (!WriteBlock(nvm, dev, kBootstrapOffset, sizeof rec, rec)) return 1;
  printfWrapper("update bootstrap: start=%x; byte_cnt=%d; crc=0x%x\n", nvm_offset, length, crc);
  return 0;
}

int enough_room(const _NVM_INTERFACE_& nvm, u32_t type, u32_t needed) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return 0;
  // Summed wide: lengths read from the NVRAM must not wrap the total round.
  uint64_t total = uint64_t{needed} + kImageArea;
  u32_t words = 0;
  if (type != kBootstrapType) {
    if (!Zv2LayoutReadWord(nvm, dev, 8, &words)) return 0;
    total += uint64_t{words} * 4;
  }
  for (u32_t i = 0; i < kDirEntries; ++i) {
    u32_t attr = 0;
    if (!Zv2LayoutReadWord(nvm, dev, EntryOffset(i) + 4, &attr)) return 0;
    if ((attr & kTypeMask) != type) total += attr & kLengthMask;
  }
  return nvm_size(nvm.m_tcl_interp) >= total ? 1 : 0;
}

int find_room(const _NVM_INTERFACE_& nvm, u32_t type, u32_t size, u32_t* start) {
  const uint64_t need = uint64_t{size} + 4;
  if (need > 0xFFFFFFFF || enough_room(nvm, type, static_cast<u32_t>(need)) == 0) {
    *start = kNotFound;
    return 1;
  }
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return 1;
  const u32_t limit = nvm_size(nvm.m_tcl_interp);
  u32_t cursor = kImageArea;
  *start = cursor;
  std::vector<Candidate> all;
  while (cursor < limit) {
    if (!Candidates(nvm, dev, type, &all)) return 1;
    u32_t bestStart = limit;
    const Candidate* best = nullptr;
    for (const Candidate& c : all) {
      if (c.length == 0 || c.start < cursor || c.start > bestStart) continue;
      best = &c;
      bestStart = c.start;
      if (c.start == cursor) break;
    }
    // An image that reaches past the NVRAM's end is a damaged record: it can
    // be neither stepped over nor moved.
    if (best != nullptr && uint64_t{best->start} + best->length > limit) return 1;
    if (bestStart - cursor >= need) {
      *start = cursor;
      return 0;
    }
    // No image left above the cursor and still too small a gap: only
    // overlapping entries lead here, and nothing more can be found.
    if (best == nullptr) return 1;
    if (bestStart > cursor && !MoveImage(nvm, dev, *best, cursor)) return 1;
    cursor += best->length;
    *start = cursor;
  }
  return 1;
}

int nvm_dump_nvm_internal(const _NVM_INTERFACE_& nvm, u8_t* buf, u32_t to_network_order, u32_t length,
                          u32_t offset, u32_t* length_out) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return 1;
  const u32_t first = offset & ~3u;
  const uint64_t end = (uint64_t{offset} + length + 3) & ~uint64_t{3};
  if (end > 0xFFFFFFFF) return 1;
  const u32_t count = static_cast<u32_t>(end - first);
  // A caller's buffer aligned for words takes them itself: a whole-NVRAM
  // dump is a megabyte, read once more into a second buffer and copied.
  std::vector<u32_t> own;
  u32_t* words = reinterpret_cast<u32_t*>(buf);
  if (reinterpret_cast<uintptr_t>(buf) % alignof(u32_t) != 0) {
    own.resize(count / 4);
    words = own.data();
  }
  // In network order the words are the NVRAM's own bytes: on a
  // little-endian host they are read as the NVRAM holds them, instead of
  // read as values and each word turned back (two passes over what is
  // mostly the whole NVRAM).
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  const bool asStored = to_network_order != 0;
#else
  const bool asStored = false;
#endif
  if (count != 0 && !ReadBlock(nvm, dev, first, count, words, !asStored)) {
    report_error(nvm, 4, "NVM read failed.");
    return 1;
  }
  if (to_network_order != 0 && !asStored)
    for (u32_t i = 0; i < count / 4; ++i) words[i] = __builtin_bswap32(words[i]);
  if (!own.empty()) memcpy(buf, own.data(), count);
  if (length_out != nullptr) *length_out = count;
  return 0;
}

int util_hasPXE(const _NVM_INTERFACE_& nvm) { return Zv2LayoutHolds(nvm, 0x10000000); }
int util_hasNCSI(const _NVM_INTERFACE_& nvm) { return Zv2LayoutHolds(nvm, 0x40000000); }
int util_hasUMP(const _NVM_INTERFACE_& nvm) { return Zv2LayoutHolds(nvm, 0x30000000); }
int util_hasIPMI(const _NVM_INTERFACE_& nvm) {
  if (Zv2LayoutHolds(nvm, 0x70000000) == 0 || Zv2LayoutHolds(nvm, 0x80000000) == 0) return 0;
  u32_t board = 0;
  char name[] = "BOARD";
  if (nvm.m_env_get_int != nullptr && nvm.m_env_get_int(nvm.m_tcl_interp, name, &board) == 0 &&
      (board == kChipK375 || board == kChipK343 || board == kChipK8V92))
    return 1;
  return Zv2LayoutHolds(nvm, 0x90000000);
}

u32_t fw_size(const u8_t* image, u32_t length) {
  constexpr u32_t kFirstSection = 16, kSections = 6, kSectionLength = 12;
  if (image == nullptr || length < kFirstSection + kSections * kSectionLength) return 0;
  if (u32_from_array(0, image, 0) != kSectionedMagic) return 0;
  uint64_t top = 0;
  for (u32_t s = 0; s < kSections; ++s) {
    const u32_t at = kFirstSection + s * kSectionLength;
    const uint64_t end = uint64_t{u32_from_array(0, image, at + 4)} + u32_from_array(0, image, at + 8);
    if (end > top) top = end;
  }
  const u32_t base = u32_from_array(0, image, kFirstSection + 4);
  return top > base && top - base <= 0xFFFFFFFF ? static_cast<u32_t>(top - base) : 0;
}

u32_t u32_from_array(u8_t big_endian, const u8_t* buf, u32_t offset) {
  u32_t v;
  memcpy(&v, buf + offset, 4);
  return big_endian != 0 ? __builtin_bswap32(v) : v;
}

void u32_to_array(u8_t big_endian, u8_t* buf, u32_t offset, u32_t value) {
  if (big_endian != 0) value = __builtin_bswap32(value);
  memcpy(buf + offset, &value, 4);
}

void swap_bytes(u32_t* words, u32_t nbytes) {
  for (u32_t i = 0; i < nbytes / 4; ++i) words[i] = __builtin_bswap32(words[i]);
}

int nvm_find_dir_entry(Tcl_Interp* interp, u32_t type, u32_t* index) {
  return nvm_find_dir_entry_internal(nvm_interface(interp), type, index);
}

int nvm_get_dir_info(Tcl_Interp* interp, u32_t index, u32_t* nvm_start, u32_t* length, u32_t* sram_start,
                     u32_t* type, u32_t* agent) {
  return nvm_get_dir_info_internal(nvm_interface(interp), index, nvm_start, length, sram_start, type, agent);
}

int nvm_dump_nvm(Tcl_Interp* interp, u8_t* buf, u32_t to_network_order, u32_t length, u32_t offset,
                 u32_t* length_out) {
  return nvm_dump_nvm_internal(nvm_interface(interp), buf, to_network_order, length, offset, length_out);
}

}  // namespace zv2
