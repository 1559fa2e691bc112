// Repairs of a Zr4 adapter's configuration images: the MAC addresses and the
// serial number written into NVM_CFG1 and DEFAULT_CFG, and NVM_CFG1 rebuilt
// from the factory defaults.
#ifndef VTDM_NVMCMD_NVM_REPAIR_H
#define VTDM_NVMCMD_NVM_REPAIR_H

#include "NvmInterface.h"

#include <cstdint>

// Bytes of a configuration image (NVM_CFG1, DEFAULT_CFG).
constexpr uint32_t kNvmCfgBytes = 4240;
// Mismatch mask bits of the check-word test: the images to repair.
constexpr uint32_t kCrcNvmCfg1 = 1, kCrcDefaultCfg = 2, kCrcVpd = 4, kCrcMeta = 8;

// Loads a configuration image of at least `bytes` bytes (the caller frees
// it): 0, the load's status, or 2 for a shorter image (then null).
int load_cfg_image(Tcl_Interp* interp, uint32_t type, uint32_t** image, uint32_t bytes = kNvmCfgBytes);

// Direction 1: the number as 12 upper-case hexadecimal digits into `text`
// (13 bytes); 0: the text parsed (base 16) into the number. 0.
int convert_mac_address(int direction, char* text, uint64_t* mac);
// The MAC text of function block 0 of the image. 0.
int get_mac_from_cfg(const uint32_t* cfg, char* mac);
// The base MAC address the function blocks were numbered from: 0 with it;
// 1 when the blocks do not show one; 2 for a missing argument.
int get_base_mac_from_nvm_cfg(const uint32_t* cfg, uint64_t* base);
// Writes the serial number (null: left alone; empty: the placeholder) and,
// from a MAC text, base + i into every MAC field of physical function i and
// base + 16 + p into port p, into each image present. 0.
int fix_mac_in_cfg(uint32_t* a, uint32_t* b, const char* serial, uint32_t serial_len, const char* mac,
                   uint32_t mac_len);
// The serial number both images agree on, else the VPD's when NVM_CFG1's
// begins with it or DEFAULT_CFG's equals it, else the placeholder, written
// into both images. 0.
int fix_serial_number(Tcl_Interp* interp, uint32_t* nvm_cfg1, uint32_t* default_cfg);
// Renumbers the MAC addresses of both images from the base NVM_CFG1 shows,
// else DEFAULT_CFG, else the VPD's V4 field; the serial numbers are left
// alone. 0, or 1 when no base is found.
int fix_mac_address(Tcl_Interp* interp, uint32_t* nvm_cfg1, uint32_t* default_cfg);
// NVM_CFG1 rebuilt from DEFAULT_CFG (its MBI version, port MACs and EFI
// version kept): the store's status, or the load's when an image cannot be
// loaded (nothing is written then).
int factory_restore(Tcl_Interp* interp);

// Rebuilds the images whose check words are wrong (mask of the bits above)
// from the healthy ones: META from the package's META file (best effort),
// NVM_CFG1 from DEFAULT_CFG, DEFAULT_CFG from the package's configuration
// file with the board's serial number and MAC addresses, the VPD from the
// edition's default text. 0; 63 without the configuration file (DEFAULT_CFG
// alone); the first failing load or store, or the status of the last step.
int fix_for_crc_nvm_corruption(Tcl_Interp* interp, uint32_t mask);
// Both configuration images get the VPD's serial number and MAC addresses
// and are stored: 0, or the first failing load or store (an image that
// cannot be loaded is not stored; the other still is).
int fix_nvm_cfg_def_cfg(Tcl_Interp* interp);
// Programs the default VPD of the adapter's edition with the serial number
// and the MAC text: the programming status; 0 when the edition has no
// default VPD (nothing programmed).
int fix_vpd_data(Tcl_Interp* interp, const char* mac, const char* serial);

// The factory default configuration: NVM_CFG1 from DEFAULT_CFG (the
// package version, port MACs and EFI version of the board kept), the iSCSI
// and FCoE boot configurations reset; on a KLP adapter the management
// firmware's factory-default request alone. 0, 30 an image is missing, -1
// NVM_CFG1 could not be written, or the first failing step's status.
int restore_factory_default_cfg_zr4(_NVM_INTERFACE_ nvm);
// The boot configuration images reset to their defaults, the ids of the
// image and of its blocks kept: 0, 30 when the image cannot be loaded, or
// the store's status.
int set_defaults_iscsi_cfg(_NVM_INTERFACE_ nvm);
int set_defaults_fcoe_cfg(_NVM_INTERFACE_ nvm);

#endif
