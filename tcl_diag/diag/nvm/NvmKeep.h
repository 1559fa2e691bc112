// What a whole NVRAM image takes over from the NVRAM it replaces: the
// configuration blocks of each path (feature block, shared configuration,
// port configurations without their MAC words), the MAC addresses, and the
// iSCSI and FCoE boot configuration images of each function. The image is
// the working copy of a whole-image write, `len` bytes, its words
// big-endian when `swap` is set, else word values; only words below `len`
// are touched. Path 1's blocks lie 1,768 bytes above path 0's.
#ifndef VTDM_NVM_NVM_KEEP_H
#define VTDM_NVM_NVM_KEEP_H

#include <cstdint>

// The VPD area (256 bytes at 1,344) of an image longer than 1,344 bytes
// gets the NVRAM's serial number (`keep_sn`) and engineering change
// (`keep_ec`) where the NVRAM's are not empty. An area that does not parse,
// the image's or the NVRAM's, is left as the image has it. 0, or the failed
// read of the NVRAM's area.
int common_nvm_keep_vpd_fields(uint32_t len, uint8_t* image, bool swap, bool keep_sn, bool keep_ec);
// 0, or the first failed read.
int common_nvm_keep_nvm_config(uint32_t len, uint8_t* image, bool swap);
// One MAC address: the words at `offset` and `offset - 4`; an erased address
// (both 0xFFFFFFFF) is kept as zeros. 0 or the failed read.
int common_nvm_keep_mac(uint32_t offset, uint32_t len, uint8_t* image, bool swap);
// The installed boot configuration images copied over their places in the
// image, function by function, until one does not fit the image's layout.
// 0, or -1 on a failed read.
int common_nvm_keep_iscsi_fcoe_boot_config(uint32_t len, uint8_t* image, bool swap, uint8_t iscsi);

#endif
