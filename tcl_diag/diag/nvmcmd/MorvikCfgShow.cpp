// Showing one setting of a Morvik configuration (see MorvikCfg.h): the
// views loaded and the setting printed to the library's debug log.
#include "MorvikCfg.h"

#include "FwUpgInterp.h"  // printfWrapper
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"  // GetVFVC
#include "MorvikCfgInternal.h"
#include "MorvikMfwFinish.h"  // util_hasMFW_K8V47
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmVpd.h"
#include "NvmVpdFieldCmd.h"
#include "VpdShow.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned kMorvikCfgShowRefused = 1;

// Settings shown as one number: the field's bits shifted down.
struct FieldShow {
  uint64_t code;
  const char* format;
  MorvikBlock block;
  uint32_t byte, low, width;
};
constexpr FieldShow kFieldShows[] = {
    {0x2, "RBX Boot Protocol: %d\n", MorvikBlock::kPortFeature, 8, 0, 3},
    {0x4, "MFW WOL Speed: %d\n", MorvikBlock::kPortFeature, 36, 16, 4},
    {0x40, "Optic Module Verdor Enforcement: %d\n", MorvikBlock::kPortFeature, 0, 29, 3},
    {0x80, "Prevent FCoE: %d\n", MorvikBlock::kFeature, 0, 12, 1},
    {0x100, "SRIOV Hide Menu: %d\n", MorvikBlock::kSharedExt, 16, 9, 1},
    {0x200, "SRIOV: %d\n", MorvikBlock::kShared, 16, 30, 1},
    {0x800, "Prevent iSCSI: %d\n", MorvikBlock::kFeature, 0, 14, 1},
    {0x4000, "REVID CTL: %d\n", MorvikBlock::kSharedExt, 16, 12, 2},
    {0x80000, "ASPM Support: %d\n", MorvikBlock::kShared, 20, 21, 2},
    {0x100000, "MCP crash dump trigger: %d\n", MorvikBlock::kSharedExt, 68, 0, 31},
    {0x200000, "Override Rx signal detect threshold: %d\n", MorvikBlock::kSharedExt, 28, 20, 1},
    {0x800000, "EEE Power Mode: %d\n", MorvikBlock::kPortFeature, 48, 0, 8},
    {0x8000000, "Force SF Mode: %d\n", MorvikBlock::kFeature, 0, 8, 3},
};

// MAC addresses: the upper and lower word in port_cfg.
struct MacShow {
  uint64_t code;
  const char* label;
  uint32_t upper, lower;
};
constexpr MacShow kMacShows[] = {{0x1, "Backup MAC Address", 392, 396},
                                 {0x20, "iSCSI MAC Address", 24, 28},
                                 {0x40000000, "MAC Address", 16, 20}};

uint32_t Field(nvm_cfg* cfg, MorvikBlock block, uint32_t byte, uint32_t low, uint32_t width) {
  return (morvik_cfg_word(cfg, block, byte) >> low) & (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1);
}

void PrintMac(const char* label, uint32_t upper, uint32_t lower) {
  printfWrapper("%s: %2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X\n", label, (upper >> 8) & 0xFF, upper & 0xFF, lower >> 24,
                (lower >> 16) & 0xFF, (lower >> 8) & 0xFF, lower & 0xFF);
}

// "%02d:%02d..." of 6-bit fields from the highest down.
void PrintSixBitFields(const char* format, uint32_t word, int count) {
  int v[5] = {};
  for (int i = 0; i < count; ++i) v[i] = static_cast<int>((word >> (6 * (count - 1 - i))) & 0x3F);
  if (count == 5) printfWrapper(format, v[0], v[1], v[2], v[3], v[4]);
  else printfWrapper(format, v[0], v[1], v[2]);
}

void PrintVfCount(MorvikViews& v, uint32_t mf_mode) {
  if (morvik_trelmo_mode(*v.nvram)) {
    printfWrapper("TRELMO mode does not support VF per PF.\n");
    return;
  }
  uint32_t count = 0;
  switch (morvik_function_mode(*v.nvram, mf_mode)) {
    case MorvikFunctionMode::kSingle: count = v.nvram->port_cfg[340 / 4]; break;
    case MorvikFunctionMode::kPartitioned: count = v.nvram->nic_part_func[44 / 4]; break;
    case MorvikFunctionMode::kVirtualConnect: count = GetVFVC(); break;
  }
  printfWrapper("number of VFs per PF: %d\n", static_cast<int>(count));
}

// A VPD text: from the VPD image when the extended directory lists one
// (the field then named by its keyword), else from the parsed VPD record
// when that holds any text. 0, or 1 when the image cannot be read.
struct VpdTextShow {
  const char* keyword;
  const char* failure;  // what starts a failure line
  const char* label;    // the parsed record's line
};
constexpr VpdTextShow kVpdV0Show = {"V0", "VPD (V0)", "VPD (V0)"};
constexpr VpdTextShow kVpdSnShow = {"SN", "Serial Number", "VPD (SN)"};
constexpr u32_t kMorvikCfgShowVpdLimit = 0x10000;
constexpr u32_t kMorvikCfgShowVpdFirstWord = 4;  // the word ahead of the VPD's own bytes

unsigned PrintVpdText(_NVM_INTERFACE_ nvm, const VpdTextShow& show, const char* text) {
  u32_t start = 0, length = 0;
  if (is_vpd_image_exist(nvm, &start, &length) == 0) {
    if (text[0] != '\0') printfWrapper("%s: %s\n", show.label, text);
    return 0;
  }
  // A length that does not even hold the first word, or more than any VPD
  // image, is no buffer to read into.
  if (length <= kMorvikCfgShowVpdFirstWord || length - kMorvikCfgShowVpdFirstWord > kMorvikCfgShowVpdLimit) {
    printfWrapper("%s: failed to allocate memory \n", show.failure);
    return kMorvikCfgShowRefused;
  }
  const u32_t size = length - kMorvikCfgShowVpdFirstWord;
  std::vector<u8_t> image((size + 3) & ~3u, 0);
  if (common_nvm_dump_nvm_into_buf(image.data(), false, size, start + kMorvikCfgShowVpdFirstWord) != 0) {
    printfWrapper("%s: failed to dump nvm \n", show.failure);
    return kMorvikCfgShowRefused;
  }
  dg_show_vpd_info(image.data(), size, show.keyword);
  return 0;
}

// The "YB" field of the VPD image, byte by byte: 0, or 1 when the image's
// fields cannot be read.
unsigned PrintVpdYb(_NVM_INTERFACE_ nvm) {
  u32_t start = 0, length = 0;
  _vpd_table_t table;
  memset(&table, 0, sizeof table);
  if (is_vpd_image_exist(nvm, &start, &length) != 0) {
    if (get_vpd_info_from_image(nvm.m_tcl_interp, &table) != 0) {
      printfWrapper("VPD (YB): Does not exist.\n");
      return kMorvikCfgShowRefused;
    }
    for (u32_t i = 0; i < table.field_count; ++i) {
      const _vpd_field_t& f = table.fields[i];
      if (strcmp(f.keyword, "YB") != 0) continue;
      printfWrapper("VPD (YB): ");
      for (u32_t b = 0; b < f.length; ++b) printfWrapper("0x%x ", f.value[b]);
      printfWrapper("\n");
      return 0;
    }
  }
  printfWrapper("VPD (YB): Does not exist.\n");
  return 0;
}

void PrintSummary(MorvikViews& v, _NVM_INTERFACE_ nvm) {
  IFwUpgZv2* f = get_FwUpgZv2();
  const uint32_t feature = v.nvram->port_feature_cfg[0];
  if (f->util_hasPXE_K8V47(nvm) != 0) printfWrapper("rbx/pxe: %d\n", static_cast<int>((feature >> 25) & 1));
  else printfWrapper("rbx/pxe firmware not found in the NVRAM\n");
  printfWrapper("dcbx: %d\n", static_cast<int>((feature >> 8) & 1));
  if (f->util_hasIPMI_K8V47(nvm) != 0 || f->util_hasUMP_K8V47(nvm) != 0 || f->util_hasNCSI_K8V47(nvm) != 0 ||
      util_hasMFW_K8V47() != 0)
    printfWrapper("mgmt(mfw/ncsi/ump/ipmi): %d\n", static_cast<int>((feature >> 26) & 1));
  else printfWrapper("management firmware not found in the NVRAM\n");
  printfWrapper("wol: %d\n", static_cast<int>((feature >> 24) & 1));
  PrintVpdText(nvm, kVpdV0Show, v.nvram->vpd_info.vendor_v0);
  printfWrapper("shadow_swim: %d\n", static_cast<int>((v.nvram->cfg_shared_ext[16 / 4] >> 8) & 1));
}

}  // namespace

unsigned show_nvm_cfg_K8V47(_NVM_INTERFACE_ nvm, FWUPG_CFG_DATA_T* request, uint32_t mf_mode) {
  if (request == nullptr) return kMorvikCfgShowRefused;
  MorvikViews v;
  if (!v.Allocated()) return kMorvikCfgShowRefused;
  const int loaded = v.Load();
  if (loaded != 0) return static_cast<unsigned>(loaded);
  const uint64_t code = request->param_value;
  for (const FieldShow& s : kFieldShows) {
    if (s.code != code) continue;
    printfWrapper(s.format, static_cast<int>(Field(v.nvram.get(), s.block, s.byte, s.low, s.width)));
    return 0;
  }
  for (const MacShow& m : kMacShows) {
    if (m.code != code) continue;
    PrintMac(m.label, v.nvram->port_cfg[m.upper / 4], v.nvram->port_cfg[m.lower / 4]);
    return 0;
  }
  nvm_cfg* c = v.nvram.get();
  switch (code) {
    case 0: PrintSummary(v, nvm); return 0;
    case 0x10: return static_cast<unsigned>(show_cfg_value_K8V47(c, request->param_index));
    case 0x400: PrintVfCount(v, mf_mode); return 0;
    case 0x10000: PrintSixBitFields("Manufacture Kit ver: %02d:%02d:%02d:%02d:%02d\n", c->cfg_shared_ext[60 / 4], 5); return 0;
    case 0x20000: PrintSixBitFields("Manufacture Date: %02d:%02d:%02d\n", c->cfg_shared_ext[64 / 4], 3); return 0;
    case 0x40000: {
      uint32_t vid = 0, did = 0, svid = 0, ssid = 0;
      get_4part_pci_ids(nvm.m_tcl_interp, &vid, &did, &svid, &ssid);
      printfWrapper("%X, %X, %X, %X\n", vid, did, svid, ssid);
      return 0;
    }
    case 0x200000000: printfWrapper("DCBX: %s\n", ((c->port_feature_cfg[0] >> 8) & 1) != 0 ? "Enabled" : "Disabled"); return 0;
    case 0x80000000: return PrintVpdText(nvm, kVpdSnShow, c->vpd_info.serial_num);
    case 0x100000000: return PrintVpdText(nvm, kVpdV0Show, c->vpd_info.vendor_v0);
    case 0x8000: return PrintVpdYb(nvm);
    default: break;
  }
  printfWrapper("Invalid option specified.\n");
  return kMorvikCfgShowRefused;
}
