// Removing images from the Morvik NVRAM and keeping the extended directory
// consistent: single extended-directory entries, the old bootcode and NCSI
// images, the management firmware images, the SWIM image groups, the RQK
// and VPD images, and the repair of the extended directory's byte count.
// The extended directory is rewritten after each deletion; entry order is
// not kept (the last entry takes the deleted one's slot).
#ifndef VTDM_NVM_NVM_DELETE_H
#define VTDM_NVM_NVM_DELETE_H

#include "NvmDir.h"

#include <cstdint>

int common_nvm_nvm_delete_extended_dir_entry(extended_dir_image_t* dir, uint32_t index, uint32_t start);
int common_nvm_delete_bc_and_ncsi_images();
int common_nvm_delete_swim_group_b_images();
int common_nvm_delete_unused_swim_images(uint32_t* active);
// Command 0 no MFW image, 1 from MFW1 on, 2 from MFW2 on; with the SWIM
// flag the group that is not active too.
int common_nvm_delete_mfw_and_swim_images(uint32_t delete_mfw_cmd, uint32_t delete_swim);
int common_nvm_delete_rqk_image();
int common_nvm_delete_vpd_image();
int common_nvm_validate_extended_dir_byte_cnt();

#endif
