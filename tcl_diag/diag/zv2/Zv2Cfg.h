// The configuration of a second-generation adapter: the 82 numbered items
// kept in HW_INFO (0x100), FEAT_INFO (0x200) and the directory's spare part
// number, their labels, defaults and value names, and the conversions
// between the NVRAM and a decoded record.
#ifndef VTDM_ZV2_ZV2_CFG_H
#define VTDM_ZV2_ZV2_CFG_H

#include "NvmInterface.h"
#include "Zv2Vpd.h"

namespace zv2 {

constexpr int kCfgItems = 82;

// An item's label (null for an item that is never shown) and default text.
struct CfgItemText {
  const char* msg;
  const char* default_value;
};
extern const CfgItemText cfg_items[kCfgItems];

extern const char* const led_values[8];
extern const char* const velkin_led_values[15];
extern const char* const design_values[2];
extern const char* const phy_values[2];
extern const char* const bar_size_values[16];
extern const char* const enable_values[2];
extern const char* const link_values[9];
extern const char* const windows_wol_values[4];
extern const char* const boot_agent_values[8];
extern const char* const boot_type_values[4];
extern const char* const boot_hotkey_values[2];
extern const char* const exp_rom_size_values[16];
extern const char* const crs_dv_sel_vals[2];
extern const char* const default_link_values[5];
extern const char* const led_app_values[4];
extern const char* const func_hide_vals[4];
extern const char* const xi_mfw_choice_vals[7];
extern const char* const xi_ncsi_id_method_vals[2];
extern const char* const xi_smbus_timing_vals[2];
extern const char* const gen2_tx_preemp[4];

// Region bits of the configuration.
constexpr u8_t kRegionDirectory = 1, kRegionHwInfo = 2, kRegionFeatInfo = 4, kRegionVpd = 8;

// The decoded items: numbers, indexes and words in `value`; the MAC
// addresses (items 1, 33, 77) as six bytes; the power items (2, 3, 51, 52)
// as D0, D1, D2, D3; texts (item 39) terminated.
// The parsed VPD block carries items 8 to 12 and 58 (product name, "PN",
// "EC", "SN", "MN", "V0") and the "YB" bytes.
struct _nvm_cfg_t {
  u32_t value[kCfgItems];
  u8_t mac[kCfgItems][6];
  u8_t power[kCfgItems][4];
  char text[kCfgItems][49];
  _vpd_info_t vpd;
};

// Set by "cfg -otherfn": the other port's blocks of a dual-port chip.
extern bool g_other_function;

// The items from the NVRAM: 0, or 1 (device not located, or the other
// function asked of a single-port chip).
int load_cfg(const _NVM_INTERFACE_& nvm, _nvm_cfg_t* cfg);
// The items of the given regions into the NVRAM, each region written with
// its check word: 0, or 1 as load_cfg.
int store_cfg(const _NVM_INTERFACE_& nvm, const _nvm_cfg_t* cfg, u8_t regions);
// The item's text: mode 0 the display form, mode 1 the numeric form. The
// text lives in a buffer shared by all calls (or is a value name).
const char* extract_cfg_value(const _NVM_INTERFACE_& nvm, const _nvm_cfg_t* cfg, u32_t item, u32_t mode);
// Takes the text `value` for the item when it parses and is allowed: 0,
// else 1 with the reasons appended to `message` (of `message_size` bytes).
// The item's region bit is ORed into *regions.
int update_cfg_value(const _NVM_INTERFACE_& nvm, _nvm_cfg_t* cfg, u32_t item, const char* value, char* message,
                     u32_t message_size, u8_t* regions);
// Non-zero when `value` is not a boot agent link speed for the medium.
int check_link_value(const char* phy_type, u8_t fiber_2_5g, u8_t value);
// Whether the item applies to the selected chip; `text` (when given) gets
// the reason it is not shown.
bool applicable_cfg_value(const _NVM_INTERFACE_& nvm, u32_t item, u8_t show, char* text, u32_t text_size);
// The per-chip default of column 0 (device id), 1 (power consumed) or 2
// (power dissipated) for the chip identifier's row (chip_id & 0xFFFF000F);
// null when no row matches.
const char* get_default_cfg(u32_t chip_id, u32_t column);
// PCIe Gen2 preemphasis: code to index (to_index) or index to code; 1.
int gen2_tx_preemp_val_index(u32_t* code, u32_t* index, u8_t to_index);

}  // namespace zv2

#endif
