// Options of a Zr4 configuration image (NVM_CFG1) as the adapter's META
// image describes them, through the option parser (NvmCfgParser.h), for the
// device of the running engine call (its port, port count, function and
// chip). The statuses are the parser's (0, 2, 143, 144, 145, 146), or -1
// when an image cannot be loaded.
#ifndef VTDM_NVMCMD_ZR4_OPTION_META_H
#define VTDM_NVMCMD_ZR4_OPTION_META_H

#include "NvmCfgMeta.h"
#include "NvmInterface.h"

#include <tcl.h>

#include <cstdint>

// Reads (update 0) or writes the option record.param_index: the value in
// record.param_value. A null image (META text) is loaded for the call and
// freed after it, so a write to such an image is lost. `all` writes every
// entity of the option's kind; `verbose` prints what a read found. Refused
// writes are printed whatever `verbose` says.
int access_nvmcfg_option(Tcl_Interp* interp, uint32_t* image, FWUPG_CFG_DATA_T& record, uint32_t update, bool all,
                         bool verbose, const char* meta);
// The same, but a write only resolves the option's entity into
// record.option_flag (the current port, the selected function, or 0 for a
// global option): the management firmware of a KLP adapter writes it.
int access_nvmcfg_option_klp(Tcl_Interp* interp, uint32_t* image, FWUPG_CFG_DATA_T& record, uint32_t update,
                             bool all, bool verbose, const char* meta);

// Runs each extended record in order: op_code 0 reads every instance of the
// option (16 functions for op_level 2, the ports for 1, else one) into
// param_value (all ones for an instance without a value), op_code 1 writes
// every instance whose value is not all ones, any other code is skipped.
// When the last write or read succeeded and something was written, NVM_CFG1
// is stored. The status of the last record, or of the store. `update` is
// only logged.
int access_nvmcfg_option_ex(Tcl_Interp* interp, uint32_t* image, _FWUPG_CFG_DATA_EX_T* records, uint32_t count,
                            uint32_t update, bool verbose, const char* meta);

// An option's description in the META tree: its "name", "entity_name",
// "exChipNumAttrs", "configType" (null when absent), "size" ("mac" counts as
// 64), "offset" and "elementSize" (0 when absent).
const char* get_nvmcfg_opt_name(VAL* option);
const char* get_nvmcfg_opt_entity(VAL* option);
const char* get_nvmcfg_opt_exclude(VAL* option);
const char* get_nvmcfg_opt_config_type(VAL* option);
int get_nvmcfg_opt_size(VAL* option);
int get_nvmcfg_opt_offset(VAL* option);
int get_nvmcfg_element_size(VAL* option);

#endif
