// The steps after a Morvik management firmware upgrade (see MorvikMfwFinish.h).
#include "MorvikMfwFinish.h"

#include "EditionPresets.h"
#include "OndlDebug.h"

void morvik_mfw_presets(Tcl_Interp* interp) {
  LOG_LINENO.Print(ONDL_DBG_INFO, "Set NVM options for specific adapters");
  set_options_if_thessen(interp);
  set_options_if_pellix(interp);
  set_options_if_korvan(interp);
  set_cfg_option_occb(interp, 1);
  set_cfg_option_dci(interp, 1);
  set_options_if_dunstor(interp);
  set_options_if_drennel(interp);
}
