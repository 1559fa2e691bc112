// The secure upgrade of Zr4 adapters: an image is handed to the management
// firmware by writing, at NVRAM address 0, its 32-byte header and then its
// data; a management firmware bundle goes as one block, each of its images
// redirected to the bundle that does not run. Versions are checked first.
// Also the writers every configuration command stores its images with, the
// RBX ROM header update, and the decision to reach the configuration images
// through the driver's dump files.
//
// Failures return -1 (the reason in the debug log) and report their upgrade
// status through the current record's error handler: 4 the directory cannot
// be read, 35 a version that is not newer, 78 a malformed image or bundle,
// 18 the write failed.
#ifndef VTDM_NVMCMD_ZR4_SECURE_UPGRADE_H
#define VTDM_NVMCMD_ZR4_SECURE_UPGRADE_H

#include "Zr4Dir.h"

#include <tcl.h>

#include <cstdint>

int secure_nvm_upgrade(Tcl_Interp* interp, image_header* h, uint8_t* data, uint32_t length, upgrade_type_e kind,
                       bool check);
// A single image selected by its upgrade option (nvm_store_image) or the VPD
// image, without version check.
int nvm_store_image(Tcl_Interp* interp, const char* option, uint8_t* data, uint32_t length);
int vpd_upgrade_image(Tcl_Interp* interp, uint8_t* data, uint32_t length);
// Puts the adapter's vendor and device ids into each ROM image of an RBX
// image that carries others (code type 0 images get their checksum again).
int update_rbx_hdr(Tcl_Interp* interp, uint8_t* data, uint32_t length);
// A configuration image (NVM_CFG1 10, DEFAULT_CFG 26, META 28) to NVRAM, and
// in dump-file mode to its dump file: 0, 2 for no buffer or another type, or
// the failure of the look-up or of the upgrade.
int nvm_store_cfg_zr4(Tcl_Interp* interp, uint32_t type, uint8_t* buffer, uint32_t length, int flag);
// Records the RBX size class and EFI version of the last check in NVM_CFG1
// and DEFAULT_CFG.
void post_upgrade_image_specific(Tcl_Interp* interp);
// Whether the configuration images travel through the driver's dump files
// ("ethtool -d" and "ethtool -f"); sets dump-file mode when they do. 0 or the
// status of the last step.
int use_ethtool_f_upgrade(Tcl_Interp* interp, uint32_t mask, bool copy_vpd);
// Copies the VPD of the adapter's function 0 from its driver's sysfs node
// into "vpd" of the working directory again, as use_ethtool_f_upgrade does
// (so that a VPD programmed since reads back in dump-file mode).
void copy_vpd_from_driver(Tcl_Interp* interp);
// The package version and date kept in a configuration image: read, or
// (modify) written and the image stored. The status of the load or store.
int access_mbi_version_zr4(Tcl_Interp* interp, uint32_t* version, uint32_t* date, bool modify, uint32_t type);

#endif
