// The management firmware image groups of a Morvik (Zr3) adapter: the
// group in use shown, and the second group removed when both carry the
// running version.
#ifndef VTDM_NVMCMD_NVM_SWIM_GROUP_H
#define VTDM_NVMCMD_NVM_SWIM_GROUP_H

// Prints the active group (SWIM1 or SWIM1B, nothing when neither is); the
// look-up's status, -1 on other chips.
int show_active_swim_group();
// The deletion's status when both groups hold the running version, else the
// look-up's status (0 when nothing was to delete); -1 on other chips.
int delete_same_ver_swimb_group();

#endif
