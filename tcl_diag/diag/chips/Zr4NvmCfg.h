// NVRAM configuration options of Zr4 adapters.
//
// A Zr4 adapter keeps numbered configuration options (link speed, FEC modes,
// DCBX mode, port mode ...) in NVRAM; each option has a fixed value length
// and is kept per entity (the port number for per-port options). The
// routines here read and write lists of options through the core driver:
// its debugfs "tests" file answers "nvm_cfg_len <option>",
// "nvm_cfg_get <option> <entity>" and takes "nvm_cfg_set <option> <entity>
// <value> ..." for a whole list at once (DriverSeam.h), so a list is written
// whole or not at all. Values travel least significant byte first in the
// records' `value` bytes; the driver interface carries at most 8 of them.
//
// The legacy form (JW devices, KL devices with drivers older than 8.60) and
// the driver-interface form reach the options through the same node here.
//
// A count of 0 with an array is nothing to do and answers 0.
// Statuses: 0; 5 for a missing record or array, or a value length above 8
// bytes (128 for the record itself);
// 28 when the driver refuses or the node cannot be reached (an unknown
// option, a value wider than the option).
#ifndef VTDM_CHIPS_ZR4_NVM_CFG_H
#define VTDM_CHIPS_ZR4_NVM_CFG_H

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// One NVRAM configuration option (element of the option arrays).
typedef struct Vt_NVM_CFG_OPTION {
  uint32_t version;
  uint32_t option_id;
  uint32_t size;       // length of the value in bytes
  uint32_t entity_id;  // the port for per-port options
  uint8_t value[128];  // least significant byte first
  uint8_t default_cfg; // 1 in the only element: restore the default configuration
  uint8_t reserved1[3];
  uint32_t reserved[15];
} Vt_NVM_CFG_OPTION;

// The value length of one option: the caller sets version and option_id and
// zeroes the rest; size is filled in.
typedef struct Vt_NVM_CFG_OPTION_LEN {
  uint32_t version;
  uint32_t option_id;
  uint32_t size;
  uint32_t reserved[15];
} Vt_NVM_CFG_OPTION_LEN;

static_assert(sizeof(Vt_NVM_CFG_OPTION) == 208, "Vt_NVM_CFG_OPTION layout");
static_assert(sizeof(Vt_NVM_CFG_OPTION_LEN) == 72, "Vt_NVM_CFG_OPTION_LEN is 72 bytes");

// Driver-interface form. get: fills value (size bytes, the rest zeroed) of
// each element from option_id, entity_id and size; set: writes each
// element's size bytes; length list: fills size of each element.
uint32_t vt_klp_get_nvm_cfg_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                 Vt_NVM_CFG_OPTION* options);
uint32_t vt_klp_set_nvm_cfg_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                 const Vt_NVM_CFG_OPTION* options);
uint32_t vt_klp_get_nvm_cfg_option_length_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                               Vt_NVM_CFG_OPTION_LEN* lengths);
// Puts every option back to its default.
uint32_t vt_klp_restore_nvm_cfg_default(const _ADAPTER_INFO* adapter);

// Legacy form, same contracts.
uint32_t vt_legacy_get_nvm_cfg_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                    Vt_NVM_CFG_OPTION* options);
uint32_t vt_legacy_set_nvm_cfg_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                    const Vt_NVM_CFG_OPTION* options);
uint32_t vt_legacy_get_nvm_cfg_length_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                           Vt_NVM_CFG_OPTION_LEN* lengths);

// One option of the NIC named by its handle, for the port of that NIC (its
// port_id as entity), as the firmware tool's "cfg" command reads and writes
// options by number. The caller holds the NIC's diagnostics mode. 0; 39
// when the library is not started, 4 for an unknown handle, 36 for a NIC
// that is not a Zr4, or a status above. A value wider than 32 bits reads
// as its low 32 bits.
uint32_t vt_get_nvm_cfg_option_by_handle(uint32_t handle, uint32_t option, uint32_t* value);
uint32_t vt_set_nvm_cfg_option_by_handle(uint32_t handle, uint32_t option, uint32_t value);

#endif
