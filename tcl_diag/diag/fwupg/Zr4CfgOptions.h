// The command set's access to a Zr4 adapter's configuration options by
// number: "cfg -show #<n>" (show code 0x10) and "cfg <n>=<v>" (set code
// 0x4000), served behind the facade's show_nvm_cfg_zr4, set_nvm_cfg_zr4 and
// set_nvm_cfg_zr4_klp. The device is reached only through the interface
// record's option callbacks (m_td_read_nvm_cfg, m_td_write_nvm_cfg).
#ifndef VTDM_FWUPG_ZR4_CFG_OPTIONS_H
#define VTDM_FWUPG_ZR4_CFG_OPTIONS_H

// Registers the option access with the facade.
void RegisterZr4CfgOptionOps();

#endif
