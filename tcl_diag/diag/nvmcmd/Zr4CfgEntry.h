// The entry points through which the rest of the system reads and changes a
// Zr4 adapter's configuration (the facade's methods of the same names hand
// them the interface record of the selected device): each loads NVM_CFG1
// (and META) from NVRAM, or from the driver's dump files when the driver
// exchanges them so, runs its records and stores a changed NVM_CFG1.
#ifndef VTDM_NVMCMD_ZR4_CFG_ENTRY_H
#define VTDM_NVMCMD_ZR4_CFG_ENTRY_H

#include "NvmInterface.h"

// Shows the records (their show codes in param_value; none: the summary):
// 0, or -1 for no records or when NVM_CFG1 cannot be loaded.
int show_nvm_cfg_zr4(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count);
// Sets the records (their set codes in option_flag) and stores NVM_CFG1 when
// all were set: the last record's status or the store's; a stop fails with
// the stopping record's status and stores nothing.
int set_nvm_cfg_zr4(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count, bool all);
// A KLP adapter: the options (set code 0x4000) are resolved to their
// entities and handed to the management firmware's option interface.
int set_nvm_cfg_zr4_klp(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count, bool all);
// Extended records (access_nvmcfg_option_ex): -1 for no records.
int nvm_cfg_ex_zr4(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA_EX_T* items, u32_t count);
// Magic-packet Wake-on-LAN of the current port (option 23).
int set_wol_cfg_K8YXX(_NVM_INTERFACE_ nvm, int enable);

#endif
