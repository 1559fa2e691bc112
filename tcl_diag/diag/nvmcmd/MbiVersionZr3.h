// The package (MBI) version a Morvik adapter records in its CFG_SHARED
// image of the extended directory: the version word at 72 and the date word
// at 76.
#ifndef VTDM_NVMCMD_MBI_VERSION_ZR3_H
#define VTDM_NVMCMD_MBI_VERSION_ZR3_H

#include <cstdint>

// The status of the extended-directory look-up; an absent image leaves the
// outputs as they were, an image of 76 bytes or fewer gives 0 and 0.
int get_mbi_version(uint32_t* version, uint32_t* date);

#endif
