// Driver queries of the Zr4 family beyond the classic ethtool requests: the
// "FECMode" parameter (kernel FEC requests, the core driver's debugfs node as
// fallback), the RDMA enumerations, the driver's private flags (BriskAN
// capability, 25G support, system lockdown), the active firmware version and
// the driver-version gates.
//
// FEC type code, the unit shared with the debugfs functions of the chip
// support: 1 off, 2 Fire-code (BASE-R), 4 Reed-Solomon, 8 automatic, 16 none.
#ifndef VTDM_LINK_FEC_PRIV_FLAGS_H
#define VTDM_LINK_FEC_PRIV_FLAGS_H

#include <cstdint>

struct _ADAPTER_INFO;

// "FECMode" (values 0 "FEC_None" to 4 "FEC_Unsupported").
int GetFECModeCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int SetFECModeCurVal(_ADAPTER_INFO* adapter, const char* value);
// 0 with the code; 5 without an out pointer; else the fallback's error.
int GetFECModeCurValInternal(_ADAPTER_INFO* adapter, uint32_t* code);
int SetFECModeCurValInternal(_ADAPTER_INFO* adapter, uint32_t code);
// Kernel FEC requests on the interface: 0, 5 for a code not in the table,
// 28 when the socket or the request fails.
int vt_get_fec_type_ethtool(const char* ifname, uint32_t* code);
int vt_set_fec_type_ethtool(const char* ifname, uint32_t code);
// Active FEC bits to a code; with several bits the last of 0x4, 0x2, 0x10,
// 0x8, 0x1 wins; with none *code is left as it was. 0.
int extract_fec(uint32_t active, uint32_t* code);

// One-entry RDMA enumerations of the port's current state: 0, 3, 8.
int GetRoCEStatusEnumFromSysfs(_ADAPTER_INFO* adapter, char* list, uint32_t* length);
int GetRoCEMtuEnumFromSysfs(_ADAPTER_INFO* adapter, char* list, uint32_t* length);

// The firmware version the driver reports (text of at least 32 bytes); 0
// copied, 1 otherwise.
int vt_get_active_fw_version(const char* ifname, char* text);

// Private-flag count: through the string-set information (_1) or the driver
// information (_2). 0, 5 missing argument, 28 socket or request failure.
int vt_get_private_flags_len_1(const char* ifname, uint32_t* count);
int vt_get_private_flags_len_2(const char* ifname, uint32_t* count);

// "BriskAN capable" into *capability (second must be given; not written).
int vt_get_brisk_an_info(const char* ifname, uint32_t* capability, uint32_t* second);
// "25g support" into *state (untouched when the driver has no such flag).
int vt_check_25G_support(const char* ifname, uint32_t* state);
// "ESL capable" and "ESL active"; 235 when either is absent.
int vt_get_sys_lockdown_info(const char* ifname, uint32_t* capability, uint32_t* state);

// The three readers behind them (count names of the driver's private flags).
int vt_get_brisk_an_info_internal(const char* ifname, uint32_t count, uint32_t* capability);
int vt_check_ethtool_25GSupport(const char* ifname, uint32_t count, uint32_t* state);
int vt_read_ethtool_sys_lockdown_info(const char* ifname, uint32_t count, uint32_t* capability,
                                      uint32_t* state);

// Driver-version gates: 0 with *flag, 5 without flag.
int vt_chk_drvr_for_brisk_an_info(const _ADAPTER_INFO* adapter, uint32_t* flag);    // 8.30.3 or later
int vt_chk_drvr_for_nvm_cfg(const _ADAPTER_INFO* adapter, uint32_t* flag);          // older than 8.60
int vt_chk_drvr_for_nvm_default_restore(const _ADAPTER_INFO* adapter, uint32_t* flag);  // 8.60.11 or later

#endif
