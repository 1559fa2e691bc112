// The iSCSI boot images of a Morvik image upgrade: the boot image's version
// check and kind (IPv4, IPv6 or both), and the boot configuration blocks
// already in the NVRAM converted between their 1,020-byte and 2,044-byte
// layouts so that they match the boot image, or the file's block given to a
// function that has none.
#ifndef VTDM_NVMCMD_ISCSI_UPGRADE_H
#define VTDM_NVMCMD_ISCSI_UPGRADE_H

#include "NvmDir.h"

#include <tcl.h>

#include <cstdint>

// One image of the upgrade, of image table row `index`: `v2` (in and out)
// tells from image to image whether the boot image needs the second layout;
// `kind` is the boot image kind (1 IPv4, 2 IPv6, 3 both; 0 none asked);
// `migrate_only` converts the blocks to the boot image in the NVRAM.
// `*handled` tells the caller that the image was dealt with here (or is to
// be skipped) and is not to be programmed again. 0; -1 when the port's
// identity cannot be read; the version check's status when it refuses.
int handle_iscsi_upgrade(Tcl_Interp* interp, const uint8_t* data, uint32_t index, const image_header_t& header,
                         uint32_t length, int* v2, int kind, bool check_version, bool migrate_only,
                         bool* handled);

#endif
