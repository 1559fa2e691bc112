// The default VPD of the editions that have one: rebuilt when an adapter's
// VPD image is found corrupted, from the edition's product data with the
// board's serial number and MAC address text.
#ifndef VTDM_NVMCMD_NVM_DEFAULT_VPD_H
#define VTDM_NVMCMD_NVM_DEFAULT_VPD_H

#include <cstdint>
#include <vector>

// The VPD image (revision word, then 180 bytes of content) of the edition
// with this subsystem id, its SN field the serial number and its V4 field
// the MAC text (each kept as the placeholder of the default when null or
// empty); empty for an edition without a default VPD.
std::vector<uint8_t> get_default_vpd_image(uint16_t subsys_id, const char* serial, const char* mac);

#endif
