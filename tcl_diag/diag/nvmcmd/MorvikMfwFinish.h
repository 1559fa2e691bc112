// What a Morvik upgrade does once its images are in: after a management
// firmware package ("-mfw") the edition presets set the options some
// adapters need with the new firmware, and on adapters that ask for it the
// revision-id control is settled; an Ardent adapter whose new firmware is
// of 7.a.0.0 or later gets its MAC partition image.
#ifndef VTDM_NVMCMD_MORVIK_MFW_FINISH_H
#define VTDM_NVMCMD_MORVIK_MFW_FINISH_H

#include <tcl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The Morvik edition presets, in their order; their statuses do not change
// the upgrade's result.
void morvik_mfw_presets(Tcl_Interp* interp);

// The extended directory holds both management firmware images (MFW1 and
// MFW2): 1, else 0.
int util_hasMFW_K8V47();

// Settles the REVID CTL field of the shared configuration after a firmware
// upgrade (had_mfw: the NVRAM held a firmware before it): 0 becomes 2 on a
// chip of revision 0 and 3 on a later one when a firmware was there, 1
// becomes 3, 2 and 3 stay. The blocks are stored in every case; the
// store's status.
int common_nvm_check_rev_id_ctrl(Tcl_Interp* interp, int had_mfw);

// After "-mfw" on a Zr3 adapter other than Zr3_K8W67: settles the
// revision-id control when the low byte of register 0xA410 is not 0.
void morvik_mfw_rev_id(Tcl_Interp* interp, int had_mfw);

// A firmware version text "a.b.c.d" (or "a.b.c", d taken as 0), hex
// numbers, as a × 2^24 + b × 2^16 + c × 2^8 + d; 0 when it cannot be read.
uint32_t morvik_mfw_version_number(const char* text);
// The firmware of that version text wants the MAC partition image.
bool morvik_mfw_wants_mac_partition(const char* version);

// After "-mfw" on an Ardent adapter ("::toe" SVID 0x1E6D): creates the MAC
// partition image when the installed firmware wants it.
void morvik_mfw_mac_partition(Tcl_Interp* interp);

// When the VPD has the field `probe` and no value is empty: "Programming
// VPD <probe> field (<first value>)" and each field written in turn. 0, or
// 1 at the first failed write (printed and logged). The interpreter's
// result is kept.
int morvik_vpd_versions_update(Tcl_Interp* interp, const char* probe,
                               const std::vector<std::pair<const char*, std::string>>& writes);
// After a successful "-mfw" (V3) or "-rbx" (V6, V1) upgrade of an Ardent
// adapter: 0, or 1 when a field write failed.
int morvik_ardent_vpd_versions(Tcl_Interp* interp, const std::string& option);

#endif
