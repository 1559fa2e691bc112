// Writing images into the NVRAM (see NvmProgram.h).
#include "NvmProgram.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmCfg.h"
#include "NvmDelete.h"
#include "NvmGlue.h"
#include "NvmKeep.h"
#include "NvmPartition.h"
#include "NvmRoom.h"
#include "NvmVersion.h"
#include "OndlDebug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSectionedMagic = 0x45901011;
constexpr uint32_t kSectionedHeader = 88;
constexpr uint32_t kSections = 6;
constexpr uint32_t kNvmProgramTypeRbx = 0x10000000;

uint32_t HostWord(const uint8_t* p) {
  uint32_t w;
  memcpy(&w, p, 4);
  return w;
}

// The NVRAM offset of the selected port's first configuration word (its PCI
// ids): port n of path p at n x 400 + 2068 (path 1) or + 300 (path 0).
int PortIdsOffset(uint32_t* offset) {
  uint32_t port = 0;
  if (common_nvm_get_port_num(&port) != 0) return -1;
  *offset = port * 400 + (DG_PATH_NUM() != 0 ? 2068 : 300);
  return 0;
}

}  // namespace

namespace {

// The manufacturing and feature blocks of a path (path 1 1,768 bytes up):
// start, bytes with the check word.
constexpr uint32_t kNvmProgramManufStart = 256, kManufBytes = 848, kNvmProgramFeatureStart = 1104, kFeatureBytes = 240;
constexpr uint32_t kNvmProgramPathStride = 1768;

// The partition and NIV images of the NVRAM before a write, to restore.
struct OldPartitions {
  _nvm_nic_part_cfg_t part;
  _nvm_niv_cfg_t niv;
  _nvm_niv_port_profile_t profiles;
  uint32_t partPresent = 0, nivPresent = 0, profilesPresent = 0;
};

// What a whole-image write takes over from the NVRAM, into the copy.
int KeepFromNvram(uint8_t* copy, uint32_t len, uint32_t flags, bool* pending) {
  const bool swap = (flags & PRG_FLAG_SWAP_BYTES) != 0;
  const uint32_t paths = COMMON_NVM_IS_Zr1x() ? 1 : 2;
  int rc = common_nvm_keep_vpd_fields(len, copy, swap, (flags & PRG_FLAG_KEEP_SN) != 0,
                                      (flags & PRG_FLAG_KEEP_EC) != 0);
  if (rc != 0) return rc;
  if ((flags & PRG_FLAG_KEEP_CONFIG) != 0) {
    if ((rc = common_nvm_keep_nvm_config(len, copy, swap)) != 0) return rc;
    *pending = true;
  }
  if ((flags & PRG_FLAG_FORCE_MAC) == 0) {
    for (uint32_t k = 0; k < paths; ++k)
      for (uint32_t port = 0; port < 2; ++port)
        for (uint32_t at : {20u, 28u, 396u})
          if ((rc = common_nvm_keep_mac(300 + k * kNvmProgramPathStride + 400 * port + at, len, copy, swap)) != 0) return rc;
    *pending = true;
  }
  if ((flags & PRG_FLAG_FORCE_ISCSI_BOOT_CFG) == 0 && (rc = common_nvm_keep_iscsi_fcoe_boot_config(len, copy, swap, 1)) != 0)
    return rc;
  if ((flags & PRG_FLAG_FORCE_FCOE_BOOT_CFG) == 0 && (rc = common_nvm_keep_iscsi_fcoe_boot_config(len, copy, swap, 0)) != 0)
    return rc;
  // The manufacturing check words of the copy, over what it now holds.
  for (uint32_t k = 0; k < paths; ++k) {
    const uint32_t start = kNvmProgramManufStart + k * kNvmProgramPathStride, check = start + kManufBytes - 4;
    if (check + 4 > len) continue;
    std::vector<uint32_t> words((kManufBytes - 4) / 4);
    memcpy(words.data(), copy + start, kManufBytes - 4);
    if (swap)
      for (uint32_t& w : words) w = __builtin_bswap32(w);
    uint32_t value = common_nvm_check_word(words.data(), kManufBytes - 4);
    if (swap) value = __builtin_bswap32(value);
    memcpy(copy + check, &value, 4);
    *pending = false;
  }
  return 0;
}

// A region's check word rewritten over what the NVRAM now holds.
int RepairCheckWord(uint32_t start, uint32_t bytes) {
  uint32_t computed = 0, stored = 0;
  if (common_nvm_compute_image_crc(start, bytes, &computed, &stored) != 0) return -1;
  return common_nvm_write_nvram(start + bytes - 4, &computed, 4, true);
}

}  // namespace

int common_nvm_program_nvm(const uint8_t* image, uint32_t byte_cnt, uint32_t addr, uint32_t flags,
                           uint32_t* written) {
  if (written != nullptr) *written = 0;
  if (image == nullptr) return -1;
  const uint32_t align = (flags & PRG_FLAG_PAD_ALIGN8) != 0 ? 8 : 4;
  const uint64_t padded = (uint64_t{byte_cnt} + align - 1) / align * align;
  if (padded + 4 > 0xFFFFFFFFull) return -1;
  uint32_t len = static_cast<uint32_t>(padded);
  std::vector<uint32_t> copy;
  std::unique_ptr<OldPartitions> old;
  try {
    copy.assign(len / 4 + 1, 0);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  memcpy(copy.data(), image, byte_cnt);
  bool pending = false;
  const bool cfgKept = addr == 0 && (flags & PRG_FLAG_KEEP_CONFIG) != 0;
  if (addr == 0) {
    const int rc = KeepFromNvram(reinterpret_cast<uint8_t*>(copy.data()), len, flags, &pending);
    if (rc != 0) return rc;
  }
  const bool keepParts =
      ((flags & PRG_FLAG_KEEP_PARTITIONS) != 0 && (flags & PRG_FLAG_FORCE_MAC) == 0) || (flags & PRG_FLAG_KEEP_CONFIG) != 0;
  if (keepParts) {
    old.reset(new (std::nothrow) OldPartitions());
    if (!old) return -2;
    // A partition image that cannot be read is not restored from guesses.
    int rc = common_nvm_nvm_fill_mac_partition_info(&old->part, &old->partPresent);
    if (rc == 0) rc = common_nvm_nvm_fill_niv_info(&old->niv, &old->nivPresent);
    if (rc == 0) rc = common_nvm_nvm_fill_niv_profiles_info(&old->profiles, &old->profilesPresent);
    if (rc != 0) return rc;
  }
  uint32_t crc = 0xFFFFFFFF;
  if ((flags & PRG_FLAG_APPEND_CRC) != 0)
    common_nvm_compute_crc(reinterpret_cast<const uint8_t*>(copy.data()), len, flags & PRG_FLAG_SWAP_BYTES, &crc);
  if ((flags & PRG_FLAG_SWAP_BYTES) != 0)
    for (uint32_t i = 0; i < len / 4; ++i) copy[i] = __builtin_bswap32(copy[i]);
  if ((flags & PRG_FLAG_APPEND_CRC) != 0) {
    copy[len / 4] = ~__builtin_bswap32(crc);
    len += 4;
  }
  // Blocks of 1,024 bytes, then what is left (nothing when the length is a
  // multiple of the block: no write of 0 bytes reaches the device).
  uint8_t* bytes = reinterpret_cast<uint8_t*>(copy.data());
  if (len > kNvmProgramBlock) {
    uint32_t off = 0;
    for (; off <= len - kNvmProgramBlock; off += kNvmProgramBlock)
      if (common_nvm_write_nvram(addr + off, reinterpret_cast<uint32_t*>(bytes + off), kNvmProgramBlock, true) != 0)
        return -1;
    if (len % kNvmProgramBlock != 0 &&
        common_nvm_write_nvram(addr + off, reinterpret_cast<uint32_t*>(bytes + off), len % kNvmProgramBlock, true) != 0)
      return -1;
  } else if (common_nvm_write_nvram(addr, copy.data(), len, true) != 0) {
    return -1;
  }
  // Check words of blocks whose words were kept in NVRAM but not in the
  // copy; a repair that fails is reported.
  const uint32_t paths = COMMON_NVM_IS_Zr1x() ? 1 : 2;
  int repaired = 0;
  for (uint32_t k = 0; k < paths; ++k) {
    if (pending && RepairCheckWord(kNvmProgramManufStart + k * kNvmProgramPathStride, kManufBytes) != 0) repaired = -1;
    if (cfgKept && RepairCheckWord(kNvmProgramFeatureStart + k * kNvmProgramPathStride, kFeatureBytes) != 0) repaired = -1;
  }
  if (written != nullptr) *written += len;
  if (repaired != 0) return -1;
  if (!keepParts) return 0;
  // The partition and NIV data of the NVRAM before the write; a failed
  // restoration is reported.
  const uint8_t forceNiv = (flags & PRG_FLAG_FORCE_NIV) != 0 ? 1 : 0;
  int rc = 0;
  if ((flags & PRG_FLAG_KEEP_CONFIG) != 0 && old->partPresent != 0)
    rc = common_nvm_write_mac_partition_data(old->part);
  else
    rc = common_nvm_handle_mac_partition_data(old->partPresent, old->part);
  if (rc == 0) rc = common_nvm_handle_niv_data(forceNiv, old->nivPresent, old->niv, old->profiles);
  return rc == 0 ? 0 : -1;
}

void _common_nvm_nvm_copy_fw_data(const DIR_ENTRY* section, const uint8_t* file, uint8_t* flat, uint32_t base) {
  if (section == nullptr || section->offset == 0 || section->load < base) return;
  memcpy(flat + (section->load - base), file + section->offset, section->length);
}

int common_nvm_perform_image_manipulation(uint8_t** image, uint8_t** allocated, uint32_t type, uint32_t load_code,
                                          uint32_t* load_addr, uint32_t* byte_cnt) {
  if (image == nullptr || *image == nullptr || byte_cnt == nullptr || load_addr == nullptr) return -1;
  uint8_t* img = *image;
  const uint32_t n = *byte_cnt;
  if (n >= 4 && HostWord(img) == kSectionedMagic) {
    if (n < kSectionedHeader) return -1;
    DIR_ENTRY s[kSections];
    for (uint32_t i = 0; i < kSections; ++i)
      s[i] = {HostWord(img + 16 + 12 * i), HostWord(img + 20 + 12 * i), HostWord(img + 24 + 12 * i)};
    const uint32_t base = s[0].load;
    uint32_t hi = 0;
    for (uint32_t i = 1; i < kSections; ++i)
      if (s[i].load > s[hi].load) hi = i;
    const uint64_t flat = uint64_t{s[hi].load} - base + s[hi].length;
    if (s[hi].load < base || flat > kNvmLengthMask) return -1;
    const bool withFive = HostWord(img + 4) != 0;
    // Every section copied must lie inside the file and the flat image.
    for (uint32_t i = 0; i < kSections; ++i) {
      if (s[i].offset == 0 || s[i].load < base || (i == 5 && !withFive)) continue;
      if (uint64_t{s[i].offset} + s[i].length > n || uint64_t{s[i].load} - base + s[i].length > flat) return -1;
    }
    uint8_t* out = new (std::nothrow) uint8_t[flat + 4];
    if (out == nullptr) return -2;
    memset(out, 0, flat + 4);
    for (uint32_t i = 0; i < kSections; ++i)
      if (i != 5 || withFive) _common_nvm_nvm_copy_fw_data(&s[i], img, out, base);
    *image = out;
    if (allocated != nullptr) *allocated = out;
    *byte_cnt = static_cast<uint32_t>(flat);
    *load_addr = base;
    return 0;
  }
  switch (load_code) {
    case 3: *load_addr = 0x1C0000; break;
    case 4: *load_addr = 0x240000; break;
    case 5: *load_addr = 0x2C0000; break;
    case 6: *load_addr = 0x340000; break;
    default: *load_addr = 0x8000010; break;
  }
  for (uint32_t t : {0x30000000u, 0xB0000001u, 0xC0000001u, 0xF0000003u, 0x00800003u, 0xA0000003u})
    if (type == t) *load_addr = 0;
  if (type != kNvmProgramTypeRbx) return 0;
  *load_addr = 0;
  uint32_t offset = 0, ids = 0;
  if (PortIdsOffset(&offset) != 0 || common_nvm_read_nvram(offset, &ids, 4, true) != 0) return -1;
  return common_nvm_update_rbx_hdr(img, n, static_cast<uint16_t>(ids >> 16), static_cast<uint16_t>(ids)) == 0 ? 0
                                                                                                              : -1;
}

int common_nvm_nvm_update_extended_dir_image(extended_dir_image_t* dir, uint32_t type, uint32_t length,
                                             uint32_t start, uint32_t load_addr, uint32_t prev_length,
                                             uint32_t load_code) {
  if (dir == nullptr) return -1;
  uint32_t place = 0;
  if (common_nvm_find_room(kNvmTypeExtDir, sizeof(extended_dir_image_t), dir, start, length, &place) != 0) return -1;
  // The search refreshed the record from the NVRAM (images may have moved).
  int index = -1;
  const bool listed = common_nvm_nvm_find_extended_dir_entry(type, dir, &index, nullptr, nullptr, nullptr, nullptr) == 0;
  if (!listed) {
    if (dir->no_images >= kNvmExtDirMaxImages) return -1;
    index = static_cast<int>(dir->no_images++);
  }
  dir->total_byte_cnt = dir->total_byte_cnt - prev_length + ((length + 3) & ~3u);
  code_entry_t& e = dir->extended_dir_images[index];
  e.sram_start_addr = load_addr;
  e.nvm_start_addr = (start + 3) & ~3u;
  e.code_attribute = (type & kNvmTypeMask) | ((length + 3) & kNvmLengthMask) | (load_code & kNvmLoadCodeMask);
  uint32_t written = 0;
  if (common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(dir), sizeof *dir, place, PRG_FLAG_APPEND_CRC,
                             &written) != 0)
    return -1;
  return common_nvm_update_dir_entry(kNvmExtDirEntry, place, written, 0, kNvmTypeExtDir, 0x01000000) == 0 ? 0 : -1;
}

namespace {

constexpr uint32_t kTypeFebCfg = 0x10000001, kTypeFebCfg2 = 0x30000001;
constexpr uint32_t kTypeFebCfg3 = 0x60000001, kTypeFebCfg4 = 0x70000001;
constexpr uint32_t kTypeFcoeB = 0x20000001;
constexpr uint32_t kNvmProgramTypeMfw1 = 0x20000003;
constexpr uint32_t kTypePcieV2 = 0x00800003;
constexpr uint32_t kUpgradeNotNewer = 35;

std::string ToeString(const char* name) {
  if (gpIZv2Nvm == nullptr || gpIZv2Nvm->m_tcl_interp == nullptr) return "";
  const char* v = Tcl_GetVar2(gpIZv2Nvm->m_tcl_interp, "::toe", name, TCL_GLOBAL_ONLY);
  return v == nullptr ? "" : v;
}

// The extended directory, created empty when directory entry 15 holds none.
int ExtendedDirectory(extended_dir_image_t* dir, bool create) {
  uint32_t type = 0, start = 0, length = 0;
  memset(dir, 0, sizeof *dir);
  if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, &start, &length, nullptr, &type, nullptr) == 0 &&
      type == kNvmTypeExtDir)
    return common_nvm_nvm_parse_extended_dir_image(start, length, dir) == 0 ? 0 : -1;
  if (!create) return 0;
  uint32_t place = 0, written = 0;
  if (common_nvm_find_room(kNvmTypeExtDir, sizeof *dir, dir, 0, 0, &place) != 0) return -1;
  memset(dir, 0, sizeof *dir);
  if (common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(dir), sizeof *dir, place, PRG_FLAG_APPEND_CRC,
                             &written) != 0)
    return -1;
  return common_nvm_update_dir_entry(kNvmExtDirEntry, place, written, 0, kNvmTypeExtDir, 0x01000000) == 0 ? 0 : -1;
}

}  // namespace

int common_nvm_prog_image_in_extended_dir(const uint8_t* image, uint32_t byte_cnt, const img_table_t* row,
                                          uint8_t check_version, uint8_t quiet, uint8_t delete_swim,
                                          uint8_t version_only) {
  if (image == nullptr || row == nullptr) return -1;
  const _NVM_INTERFACE_ nvm = nvm_interface(nullptr);
  const bool secondPort = ToeString("PORT0") == "0";
  uint32_t offset = 0, ids = 0, subsys = 0;
  if (PortIdsOffset(&offset) != 0 || common_nvm_read_nvram(offset, &ids, 4, true) != 0 ||
      common_nvm_read_nvram(offset + 4, &subsys, 4, true) != 0)
    return -1;
  uint32_t types[4] = {row->dir_type, 0, 0, 0};
  uint32_t count = 1;
  uint32_t flags = PRG_FLAG_APPEND_CRC;
  if (row->dir_type == kTypeFebCfg) {
    types[0] = secondPort ? kTypeFebCfg2 : kTypeFebCfg;
    types[1] = secondPort ? kTypeFebCfg : kTypeFebCfg2;
    count = 2;
    int four = 0;
    const long did = strtol(ToeString("DID").c_str(), nullptr, 0);
    const bool fourSlots =
        (common_nvm_is_4port(&four) == 0 && four != 0 &&
         (did == 0x168D || did == 0x16A1 || did == 0x16A2 || did == 0x16A4)) ||
        common_nvm_is_oem_npar_device(static_cast<uint16_t>(ids >> 16), static_cast<uint16_t>(subsys),
                                      static_cast<uint16_t>(subsys >> 16)) != 0;
    if (fourSlots) {
      types[2] = kTypeFebCfg3;
      types[3] = kTypeFebCfg4;
      count = 4;
    }
  }
  if (row->dir_type == kTypePcieV2) flags |= PRG_FLAG_PAD_ALIGN8;
  // A working copy: the manipulation may change the image (ROM ids) or
  // replace it by its flat form.
  std::vector<uint8_t> copy(image, image + byte_cnt);
  uint8_t* data = copy.data();
  uint8_t* flatRaw = nullptr;
  uint32_t length = byte_cnt, load = 0;
  uint32_t loadCode = row->load_code << 24;
  if (row->dir_type == kTypeFcoeB && common_nvm_is_bcv_image_type(data, length) != 0) loadCode = 0x09000000;
  const int manipulated = common_nvm_perform_image_manipulation(&data, &flatRaw, row->dir_type, row->load_code,
                                                                &load, &length);
  std::unique_ptr<uint8_t[]> flat(flatRaw);
  if (manipulated != 0) return -1;
  char fresh[kNvmVersionText] = "N/A", installed[kNvmVersionText] = "N/A";
  common_nvm_fw_ver_string(NvmImageRef{1, reinterpret_cast<uintptr_t>(data), length}, row->image_name, fresh);
  if (row->dir_type == kNvmProgramTypeMfw1) {
    uint32_t a = 0, b = 0, c = 0, d = 0;
    if (sscanf(fresh, "MFW1 %u.%u.%u.%u", &a, &b, &c, &d) == 4) {
      new_mfw_major = a, new_mfw_minor = b, new_mfw_build = c, new_mfw_drop = d;
    } else if (sscanf(fresh, "MFW1 %u.%u.%u", &a, &b, &c) == 3) {
      new_mfw_major = a, new_mfw_minor = b, new_mfw_build = c;
    }
  }
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t type = types[n];
    extended_dir_image_t dir;
    if (ExtendedDirectory(&dir, version_only == 0) != 0) return -1;
    if (version_only != 0) return 0;
    uint32_t oldStart = 0, oldLength = 0, oldCode = 0;
    const bool present =
        common_nvm_nvm_find_extended_dir_entry(type, &dir, nullptr, &oldStart, nullptr, &oldLength, &oldCode) == 0;
    const uint32_t code = present ? oldCode : loadCode;
    if (!present) {
      printfWrapper("Upgrading %s image: to version %s\n", row->image_name, fresh);
    } else {
      common_nvm_fw_ver_string(NvmImageRef{0, oldStart, 0}, row->image_name, installed);
      if (check_version == 0) {
        if (quiet == 0)
          printfWrapper("Forced upgrading %s image: from ver %s to ver %s\n", row->image_name, installed, fresh);
      } else if (common_nvm_image_version_validation(row->image_name, installed, fresh) == 0) {
        printfWrapper("Upgrading %s image: from ver %s to ver %s\n", row->image_name, installed, fresh);
      } else if (count == 4 && n < 2) {
        continue;  // a FEB_CFG slot of a four-slot adapter is only skipped
      } else {
        if (nvm.m_error_handler != nullptr) nvm.m_error_handler(kUpgradeNotNewer);
        return -1;
      }
    }
    if (type == kNvmProgramTypeMfw1 && common_nvm_delete_mfw_and_swim_images(2, delete_swim) != 0) return -1;
    uint32_t start = 0, written = 0;
    if (common_nvm_find_room(type, length, &dir, 0, 0, &start) != 0) return -1;
    swap_buffer_if_big_endian_host(reinterpret_cast<u32_t*>(data), length / 4);
    const int rc = common_nvm_program_nvm(data, length, start, flags, &written);
    swap_buffer_if_big_endian_host(reinterpret_cast<u32_t*>(data), length / 4);
    if (rc != 0) return -1;
    if (type == kNvmProgramTypeMfw1 && common_nvm_update_bootstrap(load, written, start) != 0) return -1;
    if (common_nvm_nvm_update_extended_dir_image(&dir, type, written, start, load, present ? oldLength : 0, code) != 0)
      return -1;
  }
  return 0;
}

namespace {

// The adapter's subsystem ids from the shared memory: false when unread.
bool SubsystemIds(uint32_t* vendor, uint32_t* id) {
  const _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  uint32_t base = 0, w = 0;
  if (nvm == nullptr || nvm->m_td_read_reg32 == nullptr ||
      nvm->m_td_read_reg32(nvm->m_current_dev_index, 0xA2B4, &base) != 0 ||
      nvm->m_td_read_reg32(nvm->m_current_dev_index, base + 0x38, &w) != 0)
    return false;
  *vendor = w & 0xFFFF;
  *id = w >> 16;
  return true;
}

void AddEmptyImage(uint32_t type, uint32_t bytes) {
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  if (common_nvm_nvm_find_image_in_extended_dir(&found, type, &start, &length, &index) == 0 && found != 0) return;
  const img_table_t* row = nullptr;
  if (common_nvm_find_entry_in_image_table(type, &row) != 0) return;
  const std::vector<uint8_t> zeros(bytes, 0);
  common_nvm_prog_image_in_extended_dir(zeros.data(), bytes, row, 0, 0, 0, 0);
}

}  // namespace

void add_bdn_image() {
  uint32_t vendor = 0, id = 0;
  if (!SubsystemIds(&vendor, &id) || (vendor != 0x1E6D && vendor != 0x1E6E)) return;
  AddEmptyImage(0xC0800003, 0x9000);
}

void add_shadow_corrin_ncsi_image() {
  uint32_t vendor = 0, id = 0;
  if (!SubsystemIds(&vendor, &id)) return;
  const bool corrin = vendor == 0x1E6F || (vendor == 0x1E6B && (id == 0x1006 || id == 0x1007 || id == 0x1008 ||
                                                                  id == 0x1014));
  if (corrin) AddEmptyImage(0x10800001, 0x3000);
}

namespace {

// A boot agent's ROM size code: the smallest k (0 to 13) for which the
// image fits 2^(k + 10) bytes, else 24.
uint32_t RomSizeCode(uint32_t bytes) {
  for (uint32_t k = 0; k <= 13; ++k)
    if (bytes <= (1u << (k + 10))) return k;
  return 24;
}

// Each function's port feature configuration takes the boot agent's ROM
// size code (third word, bits 19 to 12); the first failing step ends it.
int RecordRomSize(uint32_t bytes) {
  const uint32_t k = RomSizeCode(bytes);
  const int functions = common_nvm_number_of_morvik_functions();
  for (int f = 0; f < functions; ++f) {
    std::unique_ptr<nvm_cfg> view(new (std::nothrow) nvm_cfg()), shmem(new (std::nothrow) nvm_cfg());
    std::unique_ptr<_nvm_nic_part_cfg_t> part(new (std::nothrow) _nvm_nic_part_cfg_t());
    std::unique_ptr<_nvm_niv_cfg_t> niv(new (std::nothrow) _nvm_niv_cfg_t());
    std::unique_ptr<_nvm_niv_port_profile_t> profiles(new (std::nothrow) _nvm_niv_port_profile_t());
    uint8_t shared[kNvmCfgSharedMax];
    if (!view || !shmem || !part || !niv || !profiles) return -2;
    int rc = common_nvm_load_cfg(view.get(), shmem.get(), part.get(), niv.get(), profiles.get(), shared);
    if (rc != 0) return rc;
    view->port_feature_cfg[2] = (view->port_feature_cfg[2] & ~0x000FF000u) | k << 12;
    if ((rc = common_nvm_store_cfg(view.get(), shmem.get(), *part, *niv, *profiles, shared)) != 0) return rc;
    if (functions > 1 && (rc = common_nvm_select_other_func()) != 0) return rc;
  }
  return 0;
}

}  // namespace

int common_nvm_prog_image_by_idx(const uint8_t* image, uint32_t byte_cnt, const img_table_t* row,
                                 uint8_t check_version) {
  constexpr uint32_t kTypeIscsiB = 0xD0000000, kTypeIbCprg = 0xB0000000;
  constexpr uint32_t kTypeIbCfg = 0xC0000000, kTypeIbCfg2 = 0x50000000;
  if (image == nullptr || row == nullptr) return -1;
  const _NVM_INTERFACE_ nvm = nvm_interface(nullptr);
  uint32_t type = row->dir_type;
  if (type == kTypeIbCfg && ToeString("PORT0") == "0") type = kTypeIbCfg2;
  std::vector<uint8_t> copy(image, image + byte_cnt);
  uint8_t* data = copy.data();
  uint32_t loadCode = row->load_code << 24;
  if (type == kTypeIscsiB && common_nvm_is_bcv_image_type(data, byte_cnt) != 0) loadCode = 0x09000000;
  uint8_t* flatRaw = nullptr;
  uint32_t length = byte_cnt, load = 0;
  const int manipulated = common_nvm_perform_image_manipulation(&data, &flatRaw, type, row->load_code, &load, &length);
  std::unique_ptr<uint8_t[]> flat(flatRaw);
  if (manipulated != 0) return -1;
  char fresh[kNvmVersionText] = "N/A", installed[kNvmVersionText] = "N/A";
  uint32_t index = 0, oldStart = 0;
  const bool present = common_nvm_nvm_find_dir_entry(type, &index, &oldStart) == 0;
  const bool bc1 = type == kNvmTypeBc1;
  if (present || (bc1 && oldStart != 0))
    common_nvm_fw_ver_string(NvmImageRef{0, oldStart, 0}, row->image_name, installed);
  if (!present && common_nvm_find_empty_entry(&index) != 0) return -1;
  common_nvm_fw_ver_string(NvmImageRef{1, reinterpret_cast<uintptr_t>(data), length}, row->image_name, fresh);
  if (!present && (!bc1 || oldStart == 0)) {
    printfWrapper("Upgrading %s image: first time image, ver is %s\n", row->image_name, fresh);
  } else if (check_version == 0) {
    printfWrapper("Forced upgrading %s image: from ver %s to ver %s\n", row->image_name, installed, fresh);
  } else if (common_nvm_image_version_validation(row->image_name, installed, fresh) == 0) {
    printfWrapper("Upgrading %s image: from ver %s to ver %s\n", row->image_name, installed, fresh);
  } else {
    if (nvm.m_error_handler != nullptr) nvm.m_error_handler(kUpgradeNotNewer);
    return -1;
  }
  if (bc1) common_nvm_delete_mfw_and_swim_images(1, 1);
  int major = 0, minor = 0, sub = 0;
  uint32_t cprg = 0;
  if (type == kTypeIscsiB && sscanf(fresh, "v%d.%d.%d", &major, &minor, &sub) >= 1 && major > 6 &&
      common_nvm_nvm_find_dir_entry(kTypeIbCprg, &cprg) == 0) {
    printfWrapper("Remove ISCSI_BOOT_CPRG image.\n");
    if (common_nvm_update_dir_entry(cprg, 0, 0, 0, 0, 0) != 0) return -1;
  }
  extended_dir_image_t dir;
  memset(&dir, 0, sizeof dir);
  uint32_t start = 0, written = 0;
  if (common_nvm_find_room(type, length, &dir, 0, 0, &start) != 0) {
    printfWrapper("Not enough space in NVM.\n");
    return -1;
  }
  swap_buffer_if_big_endian_host(reinterpret_cast<u32_t*>(data), length / 4);
  if (common_nvm_program_nvm(data, length, start, PRG_FLAG_APPEND_CRC, &written) != 0) {
    printfWrapper("Programming NVM failed.\n");
    return -1;
  }
  if (bc1) return common_nvm_update_bootstrap(load, written, start) == 0 ? 0 : -1;
  if (type == kNvmProgramTypeRbx && RecordRomSize(length) != 0) return -1;
  return common_nvm_update_dir_entry(index, start, written, load, type, loadCode) == 0 ? 0 : -1;
}
