// Single settings of a Morvik adapter's NVRAM configuration for the
// selected function, shown from or changed in the two configuration views
// of the engine (NvmCfg.h: the NVRAM view and the shared-memory view) and
// stored back into both. A request (FWUPG_CFG_DATA_T) selects the setting
// by its show code (param_value) or set code (option_flag); numbered
// options go by param_index. Setting the VPD YB field is refused: its
// rewrite through the kept VPD fields is not built.
//
// The multi-function mode is the adapter's as the caller knows it (0 single
// function, 1 virtual connect, other values partitioned); with the views it
// gives the function mode of the VF counts.
#ifndef VTDM_NVMCMD_MORVIK_CFG_H
#define VTDM_NVMCMD_MORVIK_CFG_H

#include "NvmCfg.h"
#include "NvmInterface.h"

#include <cstdint>
#include <initializer_list>

// Prints the setting selected by param_value to the library's debug log:
// 0, the failure of the load, or 1 for an unknown code. The VPD texts come
// from the parsed VPD record (the YB field is not shown).
unsigned show_nvm_cfg_K8V47(_NVM_INTERFACE_ nvm, FWUPG_CFG_DATA_T* request, uint32_t mf_mode);
// Changes the setting and stores both views: 0; the failure of the load
// (nothing is stored, return code 4); 1 for a refusal (nothing is stored;
// a value wider than its field is refused, and an ASPM value above 3
// changes nothing but the views are stored).
unsigned set_nvm_cfg_K8V47(_NVM_INTERFACE_ nvm, FWUPG_CFG_DATA_T* request, uint32_t mf_mode);
// Sets or clears Wake-on-LAN and resets the device: 0 or 1.
int set_wol_cfg_K8V47(_NVM_INTERFACE_ nvm, int enable);
// The edition presets' and package upgrade's setter: one request for the
// current device in single-function mode.
unsigned set_cfg_option_K8V47(Tcl_Interp* interp, uint64_t option_flag, uint32_t option, uint64_t value);
// Numbered options of the current device set together: the views loaded
// once, each value put in both, both stored once. 0; the failure of the
// load; 1 when every value was refused (nothing stored); the failure of the
// store. The same NVRAM as setting each alone, one load and store instead of
// one per option.
struct MorvikNumberedValue {
  uint32_t option;
  uint64_t value;
};
unsigned set_cfg_numbered_options_K8V47(std::initializer_list<MorvikNumberedValue> settings);

// Numbered options in a view: printed (0, or 1 "Unsupported Parameter"),
// changed (0, or 1 for a refused value or option), and the value rule.
int show_cfg_value_K8V47(const nvm_cfg* cfg, uint32_t option);
int update_cfg_value_K8V47(nvm_cfg* cfg, uint32_t option, uint64_t value);
bool is_valid_option_value_K8V47(uint32_t option, uint64_t value);
// The VFs left to the selected function on its path: 64 less those of the
// other functions of its parity in the MAC partition image, 0 past 64.
uint32_t get_available_vf(const _nvm_nic_part_cfg_t& part);

// The word at a byte offset of one block of a view (MorvikCfgOptions.cpp).
enum class MorvikBlock { kShared, kPort, kFeature, kPortFeature, kPartFunc, kSharedExt };
uint32_t& morvik_cfg_word(nvm_cfg* cfg, MorvikBlock block, uint32_t byte);

#endif
