// Single options of a Zr4 adapter's configuration image (NVM_CFG1), in an
// in-memory copy of the image (4,240 bytes as 32-bit words), for the device
// of the running engine call (the current interface record and its "::toe"
// array: the port, the port count, the function, the chip kind, the PCI
// ids). Two roads:
// - the fixed table of Zr4OptionTable.h (access_cfg_value_zr4), with the
//   value rules, the RDMA and RoCE checks and the port-mode change;
// - the adapter's META image through the option parser (Zr4OptionMeta.h).
// Nothing here stores the image: the caller stores a changed copy.
//
// Statuses: 0 success, -1 a refused value, an option outside the table, a
// port-mode or RDMA refusal, or an image that cannot be loaded.
#ifndef VTDM_NVMCMD_ZR4_OPTION_H
#define VTDM_NVMCMD_ZR4_OPTION_H

#include <tcl.h>

#include <cstdint>

// Forces RDMA enablement past the device's capability check (set by the
// edition presets); the environment variable "FORCE_RDMA" does the same.
extern bool force_rdma_zr4_jw;

// Reads (update 0) or writes (update nonzero) one option of the fixed table
// in `image`; with a null image NVM_CFG1 is loaded for the call and freed
// after it, so a write to it is lost. `all`: every port (function) instead
// of the current one; a read with `all` gives the last port's value, and
// leaves `value` as it was for a function option.
int access_cfg_value_zr4(Tcl_Interp* interp, uint32_t* image, uint32_t option, uint64_t& value, uint32_t update,
                         bool all);
// The same, every port option (but 99) in all four port blocks whatever
// `all` and the port count say; the port-mode change's writes.
int access_cfg_value_zr4_v2(Tcl_Interp* interp, uint32_t* image, uint32_t option, uint64_t& value,
                            uint32_t update, bool all);
// Rewrites the port, protocol and link options for a new port mode of a
// board group (0 to 2); the status of its last option write.
int set_port_mode(Tcl_Interp* interp, uint32_t* image, uint32_t mode, uint32_t group);

// Whether the value passes the option's rule; a refusal prints why (most
// rules), an option without a rule is refused silently.
bool is_valid_option_value_Zr4(uint32_t option, uint64_t value);
// low <= value <= high, else "Invalid input value, %d is out of valid
// range [ %d - %d ]." is printed.
bool is_valid_range(uint32_t value, uint32_t low, uint32_t high);

// The selected function's block (PCI device number * 8 + function number;
// rotated on a JW chip), and the block of physical function pf (rotated on
// every chip but Vk7).
uint32_t get_fun_idx_zr4();
uint8_t SHMEM_FUNC(uint8_t pf);
// Whether RDMA is forced (force_rdma_zr4_jw or "FORCE_RDMA"); logged.
bool force_rdma_env();
// The text of a port-mode code, null for a code without one.
const char* get_port_mode_str(uint64_t code);

// A bit field of the word at bit / 32: width above 31 gives the whole word
// shifted down; the value is written unmasked.
uint32_t get_opt_from_buf(const uint32_t* words, uint32_t bit, uint32_t width);
void set_opt_in_buf(uint32_t* words, uint32_t bit, uint32_t width, uint32_t value);

#endif
