// The configuration upgrade of a Zr4 adapter ("_update_cfg"): a new NVM_CFG1
// and META replace the adapter's NVM_CFG1, DEFAULT_CFG and META, keeping
// every option the user changed and every option that names the board at
// its value on the adapter. The package upgrade runs it, forced, for a
// package's configuration image.
//
// Images are 32-bit words in host order; lengths are in bytes. An option's
// place comes from a META text: an offset in bits within its entity's
// section, a width, and an element width for an option made of elements.
// The values on the adapter are read where the adapter's own META puts the
// option (an option may move between META versions); the new values are
// read, and the outgoing values written, where the new META puts it.
#ifndef VTDM_NVMCMD_UPDATE_CFG_H
#define VTDM_NVMCMD_UPDATE_CFG_H

#include <tcl.h>

#include <cstdint>

// "_update_cfg" [ "-F" ] new-NVM_CFG1-file META-or-bundle-file
//   [ DEFAULT_CFG-file NVM_CFG1-file META-file ]: 0, or nonzero on failure
// (the images written before a failing write stay written).
int tcl_al_nvm_cfg_upgrade_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// Builds the outgoing NVM_CFG1 (out_cfg, room for the larger of cfg_len and
// new_cfg_len) and DEFAULT_CFG (out_def, room for new_cfg_len) from the
// adapter's images and the new ones. The META texts need not end in a NUL
// within their lengths. 0, or 143 when neither META text can be read.
int nvmcfg_update_cfg(const uint32_t* def, uint32_t def_len, const uint32_t* cfg, uint32_t cfg_len, const char* meta,
                      uint32_t meta_len, const uint32_t* new_cfg, uint32_t new_cfg_len, const char* new_meta,
                      uint32_t new_meta_len, uint32_t* out_cfg, uint32_t* out_cfg_len, uint32_t* out_def,
                      uint32_t* out_def_len);

// The images of one merge; def and out_def may be null.
struct UpdateCfgImages {
  const uint32_t* cfg;
  uint32_t cfg_len;
  const uint32_t* def;
  uint32_t def_len;
  const uint32_t* new_cfg;
  uint32_t new_cfg_len;
  uint32_t* out_cfg;
  uint32_t out_cfg_len;
  uint32_t* out_def;
  uint32_t out_def_len;
};
// One instance of an option: its first bit in the image, the width and the
// count of its elements.
struct UpdateCfgPlace {
  uint32_t bit;
  uint32_t element_width;
  uint32_t count;
};
// Merges one option instance, element by element: the new value where the
// option is new (on_board null, or an element beyond its count there), a
// "hw" option (config_type) whose id is not preserved, or an option the user
// left at its default and that is not preserved; else the value on the
// adapter, which a preserved option also writes into the outgoing
// DEFAULT_CFG. Elements outside an image are left alone.
void update_cfg_opt(const UpdateCfgImages& images, const char* id, const UpdateCfgPlace& fresh,
                    const UpdateCfgPlace* on_board, const char* config_type, bool preserved);

// The absolute bit of an option of the entity ("glob", "path", "port",
// "func") with the index of its kind; any other entity is printed as bad and
// gives 0.
uint32_t add_entity_offset(const char* entity, uint32_t bit, uint8_t path, uint8_t port, uint8_t func);
// Whether the option (its name or its id) keeps its value on the adapter.
bool preserve_option(const char* text);
// The port count of the port mode in word 11 of NVM_CFG1 (read from the
// NVRAM when image is null): 0, or -1 when the NVRAM holds no NVM_CFG1 or
// cannot be read.
int read_num_ports_from_nvm(const uint32_t* image, uint32_t* ports);

#endif
