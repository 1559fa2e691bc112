// The iSCSI boot images of a Morvik image upgrade (see IscsiUpgrade.h).
#include "IscsiUpgrade.h"

#include "FwUpgStatus.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmGlue.h"
#include "NvmImageTable.h"
#include "NvmProgram.h"
#include "NvmVersion.h"
#include "OndlDebug.h"
#include "Zv2IscsiBlock.h"

#include <cstring>
#include <vector>

namespace {

// Image table rows.
constexpr uint32_t kRowIscsiBoot = 11, kRowCfg = 12, kRowCfg2 = 13, kRowCprg = 14, kRowCfg3 = 29, kRowCfg4 = 30;
// File tags: the boot image of each kind, the two configuration files, the
// legacy boot program.
constexpr uint32_t kTagIpv4 = 0x62690000, kTagIpv6 = 0x36626900, kTagBoth = 0x6E346269;
constexpr uint32_t kTagCfgV1 = 0x63626900, kTagCfgV2 = 0x36636269, kTagLegacy = 0x6C706269;
// Block sizes without the check word, and the version field of the first
// word.
constexpr uint32_t kBlockV1 = 1020, kBlockV2 = 2044;
constexpr uint32_t kVersion1 = 0x0100, kVersion2 = 0x0200;
constexpr uint32_t kIpv6Bit = zv2::kIscsiBlockIpv6;
constexpr uint32_t kErrVersion = 35;
// Room for either layout, the check word included.
constexpr size_t kBlockWords = sizeof(zv2::NVM_ISCSI_CFG_BLOCK_V2) / 4;

uint32_t IscsiUpgradeLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The boot image's marker (low half of its word at byte 12): the second
// layout and the kind it asks for; false for the first layout.
bool MarkerAsksV2(uint32_t word, int* kind) {
  switch (word & 0xFFFF) {
    case 0x86DD: *kind = 2; return true;
    case 0xC0B0: *kind = 3; return true;
    case 0x0800: *kind = 1; return true;
    default: *kind = 1; return false;
  }
}

// An NVRAM directory image of the row: true and its start.
bool InDirectory(uint32_t row, uint32_t* start) {
  uint32_t index = 0;
  return common_nvm_nvm_find_dir_entry(img_table[row].dir_type, &index, start) == 0;
}

// Reads n bytes of a block into word values.
bool IscsiUpgradeReadBlock(uint32_t start, uint32_t n, std::vector<uint32_t>* words) {
  words->assign(kBlockWords, 0);
  return common_nvm_read_nvram(start, words->data(), n, true) == 0;
}

struct Blocks {
  const uint8_t* data;
  uint32_t length;
  int v2;
  int kind;
  bool extDone = false;

  // The file's block, its IPv6 bit following the kind in the second layout.
  std::vector<uint8_t> FileBlock() const {
    std::vector<uint8_t> b(data, data + length);
    if (v2 != 0 && length >= 8) {
      uint32_t second = IscsiUpgradeLe32(&b[4]);
      second = kind == 2 ? second | kIpv6Bit : second & ~kIpv6Bit;
      memcpy(&b[4], &second, 4);
    }
    return b;
  }

  // The extended directory's blocks, once, when it has none yet.
  void Extended() {
    if (extDone) return;
    extDone = true;
    uint32_t start = 0, len = 0;
    const img_table_t* row = nullptr;
    if (common_nvm_get_image_in_extended_dir_info("I_B_CFG3", &start, &len, &row) == 0 && len != 0) return;
    const std::vector<uint8_t> b = FileBlock();
    common_nvm_prog_image_in_extended_dir(b.data(), length, &img_table[kRowCfg3], 0, 0, 0, 0);
    common_nvm_prog_image_in_extended_dir(b.data(), length, &img_table[kRowCfg4], 0, 0, 0, 0);
  }

  // One block of the directory: converted to the boot image's layout, or
  // the file's block when the function has none. True when handled.
  bool Treat(uint32_t row, bool extDue) {
    uint32_t start = 0;
    if (!InDirectory(row, &start)) {
      const std::vector<uint8_t> b = FileBlock();
      common_nvm_prog_image_by_idx(b.data(), length, &img_table[row], 0);
      if (extDue) Extended();
      return true;
    }
    bool handled = false;
    uint32_t first = 0, second = 0;
    if (common_nvm_read_nvram(start, &first, 4, true) == 0) {
      const uint32_t version = first >> 16;
      std::vector<uint32_t> from, to(kBlockWords, 0);
      if (v2 != 0 && version == kVersion1 && IscsiUpgradeReadBlock(start, kBlockV1, &from)) {
        zv2::ib_migrate_cfgblk_v1_to_v2(reinterpret_cast<const zv2::NVM_ISCSI_CFG_BLOCK*>(from.data()),
                                        reinterpret_cast<zv2::NVM_ISCSI_CFG_BLOCK_V2*>(to.data()), kind == 2);
        common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(to.data()), kBlockV2, &img_table[row], 0);
        handled = true;
      } else if (v2 != 0 && version == kVersion2 && common_nvm_read_nvram(start + 4, &second, 4, true) == 0) {
        const bool ipv6 = (second & kIpv6Bit) != 0;
        if (((ipv6 && kind == 1) || (!ipv6 && kind == 2)) && IscsiUpgradeReadBlock(start, kBlockV2, &from)) {
          zv2::ib_migrate_v2_cfgblk(reinterpret_cast<zv2::NVM_ISCSI_CFG_BLOCK_V2*>(from.data()), kind == 1);
          common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(from.data()), kBlockV2, &img_table[row], 0);
          handled = true;
        }
      } else if (v2 == 0 && version == kVersion2 && IscsiUpgradeReadBlock(start, kBlockV2, &from)) {
        zv2::ib_migrate_cfgblk_v2_to_v1(reinterpret_cast<const zv2::NVM_ISCSI_CFG_BLOCK_V2*>(from.data()),
                                        reinterpret_cast<zv2::NVM_ISCSI_CFG_BLOCK*>(to.data()));
        common_nvm_prog_image_by_idx(reinterpret_cast<const uint8_t*>(to.data()), kBlockV1, &img_table[row], 0);
        handled = true;
      }
    }
    if (extDue) Extended();
    return handled;
  }
};

}  // namespace

int handle_iscsi_upgrade(Tcl_Interp*, const uint8_t* data, uint32_t index, const image_header_t& header,
                         uint32_t length, int* v2, int kind, bool check_version, bool migrate_only,
                         bool* handled) {
  *handled = false;
  // The port's identity words (vendor; subsystem vendor and id).
  uint32_t port = 0, ids = 0, subsys = 0;
  if (common_nvm_get_port_num(&port) != 0) return -1;
  const uint32_t identity = port * 400 + (DG_PATH_NUM() == 0 ? 300 : 2068);
  if (common_nvm_read_nvram(identity, &ids, 4, true) != 0 || common_nvm_read_nvram(identity + 4, &subsys, 4, true) != 0)
    return -1;
  const uint16_t vendor = static_cast<uint16_t>(ids >> 16);
  const uint16_t svid = static_cast<uint16_t>(subsys), ssid = static_cast<uint16_t>(subsys >> 16);
  const uint32_t tag = header.type;
  uint32_t start = 0;

  if (index == kRowIscsiBoot) {
    if (check_version && InDirectory(kRowIscsiBoot, &start)) {
      char installed[kNvmVersionText] = "", offered[kNvmVersionText] = "";
      common_nvm_fw_ver_string(NvmImageRef{0, start, 0}, "ISCSI_B", installed);
      common_nvm_fw_ver_string(NvmImageRef{1, reinterpret_cast<uint64_t>(data), length}, "ISCSI_B", offered);
      const int rc = common_nvm_image_version_validation("ISCSI_B", installed, offered);
      if (rc != 0) {
        ReportNvmCmdError(kErrVersion);
        return rc;
      }
    }
    if ((tag == kTagIpv4 && kind != 1) || (tag == kTagIpv6 && kind != 2) || (tag == kTagBoth && kind != 3)) {
      *handled = true;
    } else if (length >= 16) {
      int asked = 0;
      if (MarkerAsksV2(IscsiUpgradeLe32(data + 12), &asked)) *v2 = 1;
    }
    return 0;
  }

  if (index == kRowCfg || index == kRowCfg2) {
    bool program = true;
    if (migrate_only) {
      uint32_t marker = 0;
      if (InDirectory(kRowIscsiBoot, &start) && common_nvm_read_nvram(start + 12, &marker, 4, true) == 0)
        *v2 = MarkerAsksV2(marker, &kind) ? 1 : 0;
      *handled = true;
    } else if (tag == kTagCfgV1) {
      if (!(kind == 1 && *v2 == 0)) program = false, *handled = true;
    } else if (tag == kTagCfgV2) {
      if (*v2 == 0) program = false, *handled = true;
    } else if (InDirectory(index, &start)) {
      *handled = true;
    }
    if (!program) return 0;
    std::vector<uint32_t> rows;
    bool extDue = false;
    const int functions = common_nvm_number_of_morvik_functions();
    if (functions == 1) {
      rows = {kRowCfg};
    } else if (common_nvm_is_oem_npar_device(vendor, svid, ssid) != 0) {
      rows = {kRowCfg, kRowCfg2};
      extDue = true;
    } else if (functions == 2) {
      rows = {kRowCfg, kRowCfg2};
    } else if (functions == 4) {
      rows = {kRowCfg, kRowCfg2};
      extDue = true;
    }
    Blocks blocks{data, length, *v2, kind};
    for (uint32_t row : rows)
      if (blocks.Treat(row, extDue)) *handled = true;
    LOG_LINENO.Print(ONDL_DBG_INFO, "iSCSI boot configuration: v2 (%d), kind (%d), handled (%d)", *v2, kind,
                     *handled ? 1 : 0);
    return 0;
  }

  if (index != kRowCprg && tag == kTagLegacy) *handled = true;
  return 0;
}
