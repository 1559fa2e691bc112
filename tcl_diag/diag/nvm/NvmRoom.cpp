// Room finding and image placement (see NvmRoom.h).
#include "NvmRoom.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmProgram.h"
#include "NvmVersion.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

uint32_t new_mfw_major = 0, new_mfw_minor = 0, new_mfw_build = 0, new_mfw_drop = 0;
uint32_t running_bc_major = 0, running_bc_minor = 0, running_bc_build = 0, running_bc_drop = 0;

namespace {

constexpr uint32_t kNvmRoomTypeMfw1 = 0x20000003;
constexpr uint32_t kNvmRoomTypeMfw2 = 0x30000003;
constexpr uint32_t kTypeMfw2A = 0x90000003;
constexpr uint32_t kNvmRoomTypeNcsiCmn = 0x20000000;
constexpr uint32_t kNvmRoomTypeNcsiElib = 0x60000000;
constexpr uint32_t kTypeSwim1 = 0xE0000001;
constexpr uint32_t kTypeSwim1B = 0x10800003;
constexpr uint32_t kExtDirBytes = 780;  // the record and its check word
constexpr uint32_t kNoType = 0xFFFFFFFF;

const uint32_t kGroupA[12] = {0xE0000001, 0xF0000001, 0x10000003, 0x40000003, 0x50000003, 0x60000003,
                              0x70000003, 0x80000003, 0x20800001, 0x30800001, 0x40800001, 0x50800001};
const uint32_t kGroupB[12] = {0x10800003, 0x20800003, 0x30800003, 0x40800003, 0x50800003, 0x60800003,
                              0x70800003, 0x80800003, 0xB0800003, 0xE0800003, 0x60800001, 0x70800001};

bool InGroup(const uint32_t (&group)[12], uint32_t type) {
  for (uint32_t t : group)
    if (t == type) return true;
  return false;
}

uint32_t FreeStart() { return COMMON_NVM_IS_Zr1x() ? kNvmFreeStartOnePath : kNvmFreeStart; }

// What the NVRAM's layout says is taken.
struct Snapshot {
  uint32_t bootLoad = 0, bootLen = 0, bootStart = 0;
  code_entry_t dir[kNvmDirEntries] = {};
  bool ext = false;  // the extended directory's entries are in `extDir`
};

// Reads the bootstrap record and the directory, and the extended directory
// into `extDir` when entry 15 holds one.
int ReadSnapshot(Snapshot* s, extended_dir_image_t* extDir) {
  uint32_t boot[5];
  if (common_nvm_read_nvram(0, boot, sizeof boot, true) != 0) return -1;
  s->bootLoad = boot[1];
  s->bootLen = boot[2] * 4;
  s->bootStart = boot[3];
  if (common_nvm_read_nvram(kNvmDirOffset, reinterpret_cast<uint32_t*>(s->dir), sizeof s->dir, true) != 0) return -1;
  const code_entry_t& e15 = s->dir[kNvmExtDirEntry];
  s->ext = false;
  if ((e15.code_attribute & kNvmTypeMask) == kNvmTypeExtDir) {
    if (common_nvm_nvm_parse_extended_dir_image(e15.nvm_start_addr, e15.code_attribute & kNvmLengthMask, extDir) != 0)
      return -1;
    s->ext = true;
  }
  return 0;
}

enum class Kind { kBoot, kDir, kExt };
struct Range {
  uint32_t start = 0, len = 0, type = kNoType;
  Kind kind = Kind::kBoot;
  uint32_t index = 0;
};

// The nearest range at or above p whose type is not `type`, or a start to
// reuse. 0 scanned; 1 reuse (in *reuse); -1 failure.
int Scan(const Snapshot& s, const extended_dir_image_t& ext, uint32_t type, uint32_t p, uint32_t target,
         Range* ob, bool* have, uint32_t* reuse) {
  *have = false;
  bool stop = false;
  auto consider = [&](const Range& r) {
    if (stop || r.len == 0 || r.start < p) return;
    if (!*have || r.start <= ob->start) {
      *ob = r;
      *have = true;
    }
    stop = r.start == p;
  };
  if (type != kNvmTypeBc1) {
    const uint32_t start = common_nvm_xlate_flash_virt_addr(s.bootStart);
    if (start == 0xFFFFFFFF) return -1;
    Range r;
    r.start = start;
    r.len = s.bootLen;
    consider(r);
  }
  for (uint32_t i = 0; i < kNvmDirEntries && !stop; ++i) {
    const code_entry_t& e = s.dir[i];
    const uint32_t t = e.code_attribute & kNvmTypeMask, len = e.code_attribute & kNvmLengthMask;
    if (len == 0) continue;
    if (type == kNvmTypeExtDir && t == kNvmTypeExtDir && len == kExtDirBytes) {
      *reuse = e.nvm_start_addr;
      return 1;
    }
    if (t != type || t == kNvmTypeExtDir) consider(Range{e.nvm_start_addr, len, t, Kind::kDir, i});
    if (i != kNvmExtDirEntry || t != kNvmTypeExtDir || !s.ext) continue;
    const uint32_t count = ext.no_images < kNvmExtDirMaxImages ? ext.no_images : kNvmExtDirMaxImages;
    for (uint32_t k = 0; k < count && !stop; ++k) {
      const code_entry_t& x = ext.extended_dir_images[k];
      const uint32_t xt = x.code_attribute & kNvmTypeMask, xl = x.code_attribute & kNvmLengthMask;
      if (xt == type) {
        if ((InGroup(kGroupA, type) && target == 1) || (InGroup(kGroupB, type) && target == 2)) {
          *reuse = x.nvm_start_addr;
          return 1;
        }
        continue;
      }
      consider(Range{x.nvm_start_addr, xl, xt, Kind::kExt, k});
    }
  }
  return 0;
}

uint32_t TargetGroup(uint32_t type) {
  if (!InGroup(kGroupA, type) && !InGroup(kGroupB, type)) return 0;
  uint32_t active = 0, target = 0;
  common_nvm_find_active_unused_swim_images(&active, &target);
  return target;
}

// Moves a range down to p in the NVRAM and repoints what names it; every
// step is checked.
int Move(const Range& ob, uint32_t p, const Snapshot& s, extended_dir_image_t* ext) {
  std::vector<uint32_t> data;
  try {
    data.resize((ob.len + 3) / 4);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  if (common_nvm_read_nvram(ob.start, data.data(), ob.len, true) != 0) return -1;
  if (common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(data.data()), ob.len, p, 0) != 0) return -1;
  switch (ob.kind) {
    case Kind::kBoot:
      return common_nvm_update_bootstrap(s.bootLoad, s.bootLen, p) == 0 ? 0 : -1;
    case Kind::kDir: {
      const code_entry_t& e = s.dir[ob.index];
      return common_nvm_update_dir_entry(ob.index, p, ob.len, e.sram_start_addr, e.code_attribute & kNvmTypeMask,
                                         e.code_attribute & kNvmLoadCodeMask) == 0
                 ? 0
                 : -1;
    }
    case Kind::kExt: {
      ext->extended_dir_images[ob.index].nvm_start_addr = p;
      if (ob.type == kNvmRoomTypeMfw1 && common_nvm_update_bootstrap(s.bootLoad, s.bootLen, p) != 0) return -1;
      const code_entry_t& e15 = s.dir[kNvmExtDirEntry];
      const uint32_t len = e15.code_attribute & kNvmLengthMask;
      if (len < 4 + 8) return -1;
      const uint32_t body = len - 4 < sizeof *ext ? len - 4 : static_cast<uint32_t>(sizeof *ext);
      return common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(ext), body, e15.nvm_start_addr,
                                    PRG_FLAG_APPEND_CRC) == 0
                 ? 0
                 : -1;
    }
  }
  return -1;
}

// The same range moved in the copies only.
void MoveCopy(const Range& ob, uint32_t p, Snapshot* s, extended_dir_image_t* ext) {
  if (ob.kind == Kind::kBoot) s->bootStart = p;
  if (ob.kind == Kind::kDir) s->dir[ob.index].nvm_start_addr = p;
  if (ob.kind == Kind::kExt) {
    ext->extended_dir_images[ob.index].nvm_start_addr = p;
    if (ob.type == kNvmRoomTypeMfw1) s->bootStart = p;
  }
}

// The SWIM version a.b.c.d of the image at `start`: four numbers, else
// three (d = 0).
bool SwimVersion(uint32_t type, uint32_t start, uint32_t v[4]) {
  const img_table_t* row = nullptr;
  if (common_nvm_find_entry_in_image_table(type, &row) != 0) return false;
  char text[kNvmVersionText];
  common_nvm_fw_ver_string(NvmImageRef{0, start, 0}, row->image_name, text);
  const std::string name = row->image_name;
  int a = 0, b = 0, c = 0, d = 0;
  if (sscanf(text, (name + " %d.%d.%d.%d").c_str(), &a, &b, &c, &d) != 4) {
    d = 0;
    if (sscanf(text, (name + " %d.%d.%d").c_str(), &a, &b, &c) != 3) return false;
  }
  v[0] = static_cast<uint32_t>(a);
  v[1] = static_cast<uint32_t>(b);
  v[2] = static_cast<uint32_t>(c);
  v[3] = static_cast<uint32_t>(d);
  return true;
}

bool MatchesRunning(const uint32_t v[4]) {
  return v[0] == running_bc_major && v[1] == running_bc_minor &&
         (v[2] == running_bc_build * 100 + running_bc_drop || (v[2] == running_bc_build && v[3] == running_bc_drop));
}

bool MatchesNew(const uint32_t v[4]) {
  return v[0] == new_mfw_major && v[1] == new_mfw_minor && v[2] == new_mfw_build && v[3] == new_mfw_drop;
}

int Groups(bool same, uint32_t* active, uint32_t* target) {
  *active = *target = 0;
  if (ReadRunningBootcodeVersion() != 0) return -1;
  uint32_t dirType = 0, start = 0, length = 0;
  if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, &start, &length, nullptr, &dirType, nullptr) != 0 ||
      dirType != kNvmTypeExtDir)
    return 0;
  extended_dir_image_t ext;
  memset(&ext, 0, sizeof ext);
  if (common_nvm_nvm_parse_extended_dir_image(start, length, &ext) != 0) return -1;
  for (uint32_t type : {kTypeSwim1, kTypeSwim1B}) {
    uint32_t at = 0, v[4];
    if (common_nvm_nvm_find_extended_dir_entry(type, &ext, nullptr, &at, nullptr, nullptr, nullptr) != 0 ||
        !SwimVersion(type, at, v))
      continue;
    const uint32_t group = type == kTypeSwim1 ? 1 : 2;
    if (MatchesNew(v)) *target = group;
    if (MatchesRunning(v)) *active = (same && group == 2 && *active == 1) ? 3 : group;
  }
  return 0;
}

// The file tags an MFW1 upgrade's tag list never counts.
bool ReplacedWithMfw(uint32_t tag) {
  if (tag == 0x786C636E) return true;
  std::vector<uint32_t> types = {kNvmTypeBc1, 0x00000000, kNvmRoomTypeNcsiCmn, kNvmRoomTypeNcsiElib, kNvmRoomTypeMfw1, kNvmRoomTypeMfw2, kTypeMfw2A};
  types.insert(types.end(), std::begin(kGroupA), std::end(kGroupA));
  for (uint32_t t : types) {
    const img_table_t* row = nullptr;
    if (common_nvm_find_entry_in_image_table(t, &row) == 0 && row->file_tag == tag) return true;
  }
  return false;
}

}  // namespace

int enough_room(int one_path, uint32_t type, uint32_t needed, const uint32_t* tags, uint32_t tag_count) {
  int64_t used = int64_t{needed} + (one_path != 0 ? kNvmFreeStartOnePath : kNvmFreeStart);
  uint32_t w = 0;
  if (common_nvm_read_nvram(8, &w, 4, true) != 0) return 0;
  const int64_t bootLen = int64_t{w} * 4;
  int64_t bootAdded = 0;
  if (type != kNvmTypeBc1) bootAdded = bootLen;
  used += bootAdded;
  int64_t bc2 = 0, ncsi = 0, mfw2 = 0, swim = 0, listed = 0;
  bool mfw1 = false;
  for (uint32_t i = 0; i < kNvmDirEntries; ++i) {
    uint32_t attr = 0;
    if (common_nvm_read_nvram(kNvmDirOffset + 12 * i + 4, &attr, 4, true) != 0) return 0;
    const uint32_t t = attr & kNvmTypeMask, l = attr & kNvmLengthMask;
    if (attr != 0) {
      if (t == 0) bc2 = l;
      if (t == kNvmRoomTypeNcsiCmn || t == kNvmRoomTypeNcsiElib) ncsi += l;
    }
    if (i == kNvmExtDirEntry && t == kNvmTypeExtDir) {
      uint32_t start = 0;
      if (common_nvm_read_nvram(kNvmDirOffset + 12 * i + 8, &start, 4, true) != 0) return 0;
      extended_dir_image_t ext;
      memset(&ext, 0, sizeof ext);
      if (common_nvm_nvm_parse_extended_dir_image(start, l, &ext) != 0) return 0;
      used += l + int64_t{ext.total_byte_cnt};
      for (uint32_t k = 0; k < ext.no_images; ++k) {
        const uint32_t xt = ext.extended_dir_images[k].code_attribute & kNvmTypeMask;
        const uint32_t xl = ext.extended_dir_images[k].code_attribute & kNvmLengthMask;
        if (xt == kNvmRoomTypeMfw1) {
          mfw1 = true;
          continue;
        }
        if (xt == kNvmRoomTypeMfw2 || xt == kTypeMfw2A) mfw2 += xl;
        if (InGroup(kGroupA, xt) || InGroup(kGroupB, xt)) swim += xl;
        if (xt == type && xl < used) used -= xl;
        const img_table_t* row = nullptr;
        if (type == kNvmRoomTypeMfw1 && tags != nullptr && common_nvm_find_entry_in_image_table(xt, &row) == 0 &&
            !ReplacedWithMfw(row->file_tag))
          for (uint32_t j = 0; j < tag_count; ++j)
            if (tags[j] == row->file_tag) listed += xl;
      }
    } else if (t != type) {
      used += l;
    }
  }
  // With MFW1 listed, the bootstrap describes it: it is in the total already.
  if (mfw1) used -= bootAdded;
  const int64_t size = common_nvm_nvm_size();
  if (type == kNvmRoomTypeMfw1) {
    if (used < bootLen + listed + bc2 + ncsi + mfw2 + swim) return 0;
    used -= listed + bc2 + bootLen + ncsi + mfw2;
    if (used <= size) return 1;
    return tags != nullptr && used - swim <= size ? 2 : 0;
  }
  return used <= size ? 1 : 0;
}

int common_nvm_find_room_virtual(uint32_t type, uint32_t needed, uint32_t skip_start, uint32_t skip_len,
                                 uint32_t* start, uint32_t bc_version) {
  Snapshot s;
  extended_dir_image_t ext;
  memset(&ext, 0, sizeof ext);
  // An entry 15 that is no extended directory (none written yet) lists
  // nothing.
  if (ReadSnapshot(&s, &ext) != 0) return -1;
  const uint32_t size = static_cast<uint32_t>(common_nvm_nvm_size());
  const uint32_t target = TargetGroup(type);
  uint32_t p = *start;
  while (p < size) {
    if (skip_start <= p && p <= skip_start + skip_len) p = skip_start + skip_len;
    Range ob;
    bool have = false;
    uint32_t reuse = 0;
    const int rc = Scan(s, ext, type, p, target, &ob, &have, &reuse);
    if (rc < 0) return -1;
    if (rc == 1) {
      *start = reuse;
      return 0;
    }
    const uint32_t obStart = have ? ob.start : size;
    if (obStart >= p && obStart - p >= needed) {
      *start = p;
      return 0;
    }
    if (!have || obStart != p) {
      if (!have || fixed_offset_image(ob.type, ob.start, bc_version) != 0) {
        p = obStart;
      } else {
        MoveCopy(ob, p, &s, &ext);
        ob.start = p;
      }
    }
    p += have ? ob.len : 0;
  }
  return -1;
}

int common_nvm_find_room(uint32_t type, uint32_t byte_cnt, extended_dir_image_t* dir, uint32_t skip_start,
                         uint32_t skip_len, uint32_t* start) {
  const uint32_t need = byte_cnt + 4;
  if (enough_room(COMMON_NVM_IS_Zr1x(), type, need) != 1) {
    *start = 0xFFFFFFFF;
    return -1;
  }
  uint32_t p = FreeStart();
  const uint32_t size = static_cast<uint32_t>(common_nvm_nvm_size());
  uint32_t bc = 0;
  common_nvm_get_bc_ver(&bc);
  uint32_t dry = p;
  bool shift = false;
  if (common_nvm_find_room_virtual(type, need, skip_start, skip_len, &dry, bc) != 0) {
    printfWrapper("WARNING: Active SWIM needs to be shifted! Reboot required after flash!\n");
    shift = true;
  }
  const uint32_t target = TargetGroup(type);
  extended_dir_image_t scratch;
  extended_dir_image_t* ext = dir != nullptr ? dir : &scratch;
  while (p < size) {
    if (skip_start <= p && p <= skip_start + skip_len) p = skip_start + skip_len;
    // Read afresh: a move changed the layout.
    Snapshot s;
    if (ReadSnapshot(&s, ext) != 0) return -1;
    Range ob;
    bool have = false;
    uint32_t reuse = 0;
    const int rc = Scan(s, *ext, type, p, target, &ob, &have, &reuse);
    if (rc < 0) return -1;
    if (rc == 1) {
      *start = reuse;
      return 0;
    }
    const uint32_t obStart = have ? ob.start : size;
    if (obStart >= p && obStart - p >= need) {
      *start = p;
      return 0;
    }
    if (!have || obStart != p) {
      if (!have || (fixed_offset_image(ob.type, ob.start, bc) != 0 && !shift)) {
        p = obStart;
      } else {
        const int moved = Move(ob, p, s, ext);
        if (moved != 0) return moved;
        ob.start = p;
      }
    }
    p += have ? ob.len : 0;
  }
  return -1;
}

int common_nvm_find_active_unused_swim_images(uint32_t* active, uint32_t* target) {
  return Groups(false, active, target);
}

int common_nvm_find_same_version_active(uint32_t* active, uint32_t* target) { return Groups(true, active, target); }

int ReadRunningBootcodeVersion() {
  const _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  uint32_t base = 0, version = 0;
  if (nvm == nullptr || nvm->m_td_read_reg32 == nullptr ||
      nvm->m_td_read_reg32(nvm->m_current_dev_index, 0xA2B4, &base) != 0 || base == 0) {
    printfWrapper("No shared memory address");
    return -1;
  }
  if (nvm->m_td_read_reg32(nvm->m_current_dev_index, base + 8, &version) != 0) return -1;
  running_bc_major = version >> 24;
  running_bc_minor = version >> 16 & 0xFF;
  running_bc_build = version >> 8 & 0xFF;
  running_bc_drop = version & 0xFF;
  return 0;
}
