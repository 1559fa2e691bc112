// The one road of a Morvik adapter's partitioning, NIV and VLAN table
// images: they are the NVRAM engine's extended-directory images, so the
// engine writes them, with their check words and their extended-directory
// entries, and finds them where it keeps them. The
// engine sits above chip support and fills these hooks when it starts
// (RegisterNvmChipRoad); a hook left empty answers 36 and nothing is
// written.
#ifndef VTDM_CHIPS_MORVIK_IMAGE_ROAD_H
#define VTDM_CHIPS_MORVIK_IMAGE_ROAD_H

#include <cstdint>

struct _ADAPTER_INFO;

struct MorvikImageRoad {
  // Programs `bytes` bytes of `image` (words most significant byte first, as
  // the NVRAM holds them) as the extended-directory image of `type`: 0, or
  // a device-access status.
  uint32_t (*program)(_ADAPTER_INFO* adapter, uint32_t type, const uint8_t* image, uint32_t bytes);
  // Derives every partition's MAC, iSCSI and FCoE addresses and world wide
  // names from its port's addresses and programs the partition image: 0,
  // 33 when a port has no MAC address, 247 when the NVRAM has no partition
  // image, or a device-access status.
  uint32_t (*derive_partition_macs)(_ADAPTER_INFO* adapter);
};

MorvikImageRoad& MorvikImages();

#endif
