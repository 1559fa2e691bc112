// Edition presets: after an upgrade some editions of the adapters get
// configuration options set to fixed values. The Zr4 presets run after a
// package upgrade, the Morvik ones after a management firmware upgrade or a
// whole-image write. Each takes the adapter's ids from "::toe", writes its
// options through the configuration writer of its family in one call (Zr4)
// or one item at a time (Morvik), and answers the status of the last write,
// 0 when the adapter is not one of the preset's (nothing written then).
// Callers do not act on the status: the upgrade keeps its own result.
#ifndef VTDM_NVMCMD_EDITION_PRESETS_H
#define VTDM_NVMCMD_EDITION_PRESETS_H

#include <tcl.h>

#include <cstdint>

// Zr4, after a package upgrade.
int set_options_if_ardent(Tcl_Interp* interp, const char* vpd_file);
int set_options_if_zr4_ardent(Tcl_Interp* interp);
int set_options_if_corrin(Tcl_Interp* interp);
int set_options_if_zr4_corrin(Tcl_Interp* interp);
int set_options_if_veltrin(Tcl_Interp* interp);
int set_options_if_zr4_cantrel(Tcl_Interp* interp);
int set_options_if_zr4_jw_veltrin(Tcl_Interp* interp);
int set_pldm_option_tismer(Tcl_Interp* interp);
int set_options_if_stavro(Tcl_Interp* interp);
int set_options_if_zr4_jw_stavro(Tcl_Interp* interp);
// The first fixed table whose ids fit the adapter, whole.
int set_options_if_Zr4(Tcl_Interp* interp);

// Morvik, after a management firmware upgrade ("-mfw"); thessen also after
// a whole-image write.
int set_options_if_thessen(Tcl_Interp* interp);
int set_options_if_pellix(Tcl_Interp* interp);
int set_options_if_korvan(Tcl_Interp* interp);
int set_options_if_dunstor(Tcl_Interp* interp);
int set_options_if_drennel(Tcl_Interp* interp);
int set_options_if_tovik(Tcl_Interp* interp);
int set_cfg_option_occb(Tcl_Interp* interp, uint32_t value);
int set_cfg_option_dci(Tcl_Interp* interp, uint32_t value);

#endif
