// The front end's option calls on a second-generation adapter: one option
// of a request record changed and stored, or one option group shown (see
// Zv2CfgCmds.h).
#include "FwUpgInterp.h"
#include "Kzx2Helper.h"
#include "Zv2CfgCmds.h"
#include "Zv2Layout.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace zv2 {
namespace {

constexpr u32_t kVpdV0Length = 16, kVpdYbLength = 128;

bool ChipIn(u32_t board, std::initializer_list<u32_t> chips) {
  for (u32_t c : chips)
    if (c == board) return true;
  return false;
}

std::string Zv2OptionCfgToeText(const _NVM_INTERFACE_& nvm, const char* name) {
  const char* v =
      nvm.m_tcl_interp != nullptr ? Tcl_GetVar2(nvm.m_tcl_interp, "::toe", name, TCL_GLOBAL_ONLY) : nullptr;
  return v != nullptr ? v : "";
}

int ToeInt(const _NVM_INTERFACE_& nvm, const char* name) {
  if (nvm.m_tcl_interp == nullptr) return 0;
  Tcl_Obj* obj = Tcl_GetVar2Ex(nvm.m_tcl_interp, "::toe", name, TCL_GLOBAL_ONLY);
  int v = 0;
  if (obj == nullptr || Tcl_GetIntFromObj(nullptr, obj, &v) != TCL_OK) return 0;
  return v;
}

// The Wake-on-LAN rule of set_wol_cfg: enabling is refused on these chips
// for a SERDES NIC or without Vaux.
bool WolRefused(const _NVM_INTERFACE_& nvm, u32_t board, const _nvm_cfg_t& cfg) {
  const std::string vaux = Zv2OptionCfgToeText(nvm, "VAUX_PRESET");
  const long vauxPreset = vaux.empty() ? 0 : strtol(vaux.c_str(), nullptr, 10);
  const bool serdesNic = Zv2OptionCfgToeText(nvm, "PHY_TYPE") == "SERDES" && cfg.value[14] == 0;
  return ChipIn(board, {K373, K372, K375, K343, K8V92}) && (serdesNic || vauxPreset == 0);
}

// Whether the VPD fields the request changed read back from the NVRAM as
// they were stored: a write the device did not take is no success.
bool VpdReadsBack(const _NVM_INTERFACE_& nvm, const _nvm_cfg_t& stored) {
  _nvm_cfg_t back;
  if (load_cfg(nvm, &back) != 0) return false;
  return strcmp(back.vpd.vendor_v0, stored.vpd.vendor_v0) == 0 && back.vpd.yb_len == stored.vpd.yb_len &&
         memcmp(back.vpd.yb_data, stored.vpd.yb_data, stored.vpd.yb_len) == 0;
}

}  // namespace

int set_nvm_cfg(const _NVM_INTERFACE_& nvm, _FWUPG_CFG_DATA* request) {
  if (request == nullptr) return 1;
  u32_t board = 0;
  char boardName[] = "BOARD";
  if (nvm.m_env_get_int == nullptr || nvm.m_env_get_int(nvm.m_tcl_interp, boardName, &board) != 0) return 1;
  _nvm_cfg_t cfg;
  if (load_cfg(nvm, &cfg) != 0) return 1;
  const u32_t option = static_cast<u32_t>(request->option_flag);
  const u32_t value = static_cast<u32_t>(request->param_value) & 0xFF;
  auto notSupported = [] {
    printfWrapper("This feature is not supported by the NIC.\n");
    return 1;
  };
  u8_t regions = 0;
  switch (option) {
    case 2:
      memcpy(cfg.mac[1], request->mac_addr, 6);
      regions = kRegionHwInfo;
      break;
    case 4:
      cfg.value[21] = value;
      regions = kRegionFeatInfo;
      break;
    case 8: case 16: case 32:
      cfg.value[29] = value;
      regions = kRegionFeatInfo;
      break;
    case 64:
      if (value != 0 && WolRefused(nvm, board, cfg)) {
        printfWrapper("The WOL can't be enabled for this device\n");
        return 0;
      }
      cfg.value[17] = value;
      regions = kRegionFeatInfo;
      break;
    case 256:
      if (!ChipIn(board, {K372, K375, K343, K8V92}) || Zv2OptionCfgToeText(nvm, "PHY_TYPE") != "SERDES" || cfg.value[14] != 1)
        return notSupported();
      cfg.value[40] = value;
      regions = kRegionHwInfo;
      break;
    case 512:
      if (board != K375) return notSupported();
      cfg.value[61] = value;
      regions = kRegionHwInfo;
      break;
    case 4096:
      cfg.value[23] = static_cast<u32_t>(request->param_value) & 0xFFFF;
      regions = kRegionFeatInfo;
      break;
    case 8192:
      if (!ChipIn(board, {K372, K375, K343})) return notSupported();
      cfg.value[75] = value;
      regions = kRegionHwInfo;
      break;
    case 0x1000000:
      if (board != K375) return notSupported();
      cfg.value[36] = value;
      cfg.value[48] = value;
      regions = kRegionHwInfo;
      break;
    case 0x2000000: {
      const char* text = request->pStr != nullptr ? request->pStr : "";
      memset(cfg.vpd.vendor_v0, 0, sizeof cfg.vpd.vendor_v0);
      memcpy(cfg.vpd.vendor_v0, text, strnlen(text, kVpdV0Length));
      regions = kRegionVpd;
      break;
    }
    case 0x8000000: {
      const u8_t* bytes = reinterpret_cast<const u8_t*>(request->pStr);
      const u32_t count = bytes != nullptr ? (bytes[0] < kVpdYbLength ? bytes[0] : kVpdYbLength) : 0;
      memset(cfg.vpd.yb_data, 0, sizeof cfg.vpd.yb_data);
      if (count != 0) memcpy(cfg.vpd.yb_data, bytes + 1, count);
      cfg.vpd.yb_len = static_cast<u8_t>(count);
      regions = kRegionVpd;
      break;
    }
    default:
      break;
  }
  store_cfg(nvm, &cfg, regions);
  if ((regions & kRegionVpd) != 0 && !VpdReadsBack(nvm, cfg)) {
    report_error(nvm, 18, "NVM write failed.");
    return 1;
  }
  char reset[] = "_reset";
  if (nvm.m_tm_exec_cmd != nullptr) nvm.m_tm_exec_cmd(nvm.m_tcl_interp, reinterpret_cast<u8_t*>(reset), 0);
  return 0;
}

int show_nvm_cfg(const _NVM_INTERFACE_& nvm, _FWUPG_CFG_DATA* request) {
  if (request == nullptr) return 1;
  _nvm_cfg_t cfg;
  const int loaded = load_cfg(nvm, &cfg);
  if (loaded != 0) return loaded;
  // The selector is the record's third 32-bit word: the low half of the
  // value.
  switch (static_cast<u32_t>(request->param_value)) {
    case 0:
      if (util_hasPXE(nvm) != 0) printfWrapper("rbx/pxe: %d\n", static_cast<int>(cfg.value[21]));
      else printfWrapper("rbx/pxe firmware not found in the NVRAM\n");
      if (util_hasIPMI(nvm) != 0 || util_hasUMP(nvm) != 0 || util_hasNCSI(nvm) != 0)
        printfWrapper("mgmt(ncsi/ump/ipmi): %d\n", static_cast<int>(cfg.value[29]));
      else printfWrapper("management firmware not found in the NVRAM\n");
      printfWrapper("wol: %d\n", static_cast<int>(cfg.value[17]));
      if (cfg.vpd.vendor_v0[0] != '\0') printfWrapper("VPD (V0): %s\n", cfg.vpd.vendor_v0);
      return 0;
    case 2: printfWrapper("RBX Boot Protocol: %d\n", static_cast<int>(cfg.value[23])); return 0;
    case 8: printfWrapper("No L1 Entry: %d\n", static_cast<int>(cfg.value[75])); return 0;
    case 0x1000:
      printfWrapper("Vaux Current Overdraw: %d\nAllow Gigabit Link on Vaux: %d\n", static_cast<int>(cfg.value[36]),
                    static_cast<int>(cfg.value[48]));
      return 0;
    case 0x8000:
      if (cfg.vpd.yb_len != 0) {
        printfWrapper("VPD (YB): ");
        for (u32_t i = 0; i < cfg.vpd.yb_len && i < kVpdYbLength; ++i) printfWrapper("0x%x ", cfg.vpd.yb_data[i]);
        printfWrapper("\n");
      }
      return 0;
    case 0x40000:
      printfWrapper("%X, %X, %X, %X\n", ToeInt(nvm, "VID"), ToeInt(nvm, "DID"), ToeInt(nvm, "SVID"),
                    ToeInt(nvm, "SSID"));
      return 0;
    default:
      printfWrapper("Invalid option specified.\n");
      return 1;
  }
}

}  // namespace zv2
