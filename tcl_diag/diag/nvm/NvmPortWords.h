// The per-port configuration words of the Morvik NVRAM and the external PHY
// type the device's shared memory mirrors. Port n of path p has its block
// at n x 400 + 300 (path 0) or n x 400 + 2068 (path 1): item 1 the PCI ids
// (+0), item 2 the subsystem ids (+4), item 3 the external PHY type (+384),
// item 4 configuration word 4 (+52), the MAC address at +16 and +20; item 5
// is the path's feature word (1104 or 2872). An external PHY type keeps bits
// 15 to 8, 0x0A00 read as 0x0900.
#ifndef VTDM_NVM_NVM_PORT_WORDS_H
#define VTDM_NVM_NVM_PORT_WORDS_H

#include "NvmInterface.h"

#include <cstdint>

// The NVRAM offset of item 1 to 3 for the selected function's port and
// path; -1 for another item or an unknown port.
int get_K8V47_NVM_offset(_NVM_INTERFACE_ nvm, uint32_t item, uint32_t* offset);
// Item 1 to 5, from the image (a complete NVRAM image of `image_len` bytes,
// words as they lie) when one is given, else from the NVRAM; -1 for another
// item, an unknown port, a failed read or an offset outside the image.
int get_K8V47_NVM_data(_NVM_INTERFACE_ nvm, uint32_t item, const uint8_t* image, uint32_t image_len,
                       uint32_t* value);
int get_K8V47_ext_phy_type(_NVM_INTERFACE_ nvm, uint32_t port, uint32_t* type);
// 1 when the port's PHY type or its second PHY's equals `expected`.
int check_K8V47_ext_phy_type(_NVM_INTERFACE_ nvm, uint32_t port, uint32_t expected);
// 1 when every port of every path has a MAC address in NVRAM.
int common_nvm_is_l2_mac_initialized();

#endif
