// Services of the device-control entry points: the boot-device predicates
// (from the boot bits discovery put in each record's supported_flags, from
// the firmware's iSCSI boot table or the boot agent), the connection of an
// interface brought down and up again (through NetworkManager when it runs,
// else ifdown/ifup), and the legacy boot code test of the management
// processors.
#ifndef VTDM_CHIPS_DEVICE_CONTROL_H
#define VTDM_CHIPS_DEVICE_CONTROL_H

#include "NetworkManager.h"

#include <cstdint>

struct _ADAPTER_INFO;

// By NIC handle, each under the library lock; 1 or 0.
int IsBootDev(uint32_t handle);           // a network function that boots
int IsISCSIBootDevNDIS(uint32_t handle);  // a network function that boots from iSCSI
int IsISCSIBootDevHBA(uint32_t handle);   // an iSCSI child whose function boots from iSCSI
int IsFcoeBootDevHBA(uint32_t handle);    // an FCoE child whose function boots from FCoE

// BringDownConnection and BringUpConnection: NetworkManager.h.

// 1 when the first-generation NVRAM holds legacy boot code (neither a
// self-boot nor a hardware self-boot image), else 0.
int IsLegacyBootCode(_ADAPTER_INFO* adapter);

#endif
