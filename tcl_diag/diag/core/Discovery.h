// Adapter discovery: the last step of every build of the adapter lists joins
// each record of phy_list with its PCI function, names it from the ids files,
// identifies the chip and drops the device ids the library does not manage.
// Also two small readers used across the core.
#ifndef VTDM_CORE_DISCOVERY_H
#define VTDM_CORE_DISCOVERY_H

#include "AdapterInfo.h"

#include <cstddef>

struct pci_dev;  // PciDev.h

// Builds tmapi.pci_dev_list and merges the PCI data into every phy_list record.
void UpdateAdapterInfo(void);
// Chip identification of one record: nic_type 0 and bus_type 1 for devices of
// other makers; family registers, bus and arch type for the maker's families.
// dev is null for Zr4 storage functions.
void GetSpecialDevInfo(ADAPTER_INFO* adapter, struct pci_dev* dev);
// The identification of one family (its descriptor's identify routine):
// driver state, chip revision and bond id, port, bus and arch type.
void IdentifyK377(ADAPTER_INFO* a, const struct pci_dev* dev);
void IdentifyK373(ADAPTER_INFO* a, const struct pci_dev* dev);
void IdentifyK8V47(ADAPTER_INFO* a, const struct pci_dev* dev);
void IdentifyK8YXX(ADAPTER_INFO* a, const struct pci_dev* dev);
// The running kernel: major * 10000 + minor * 1000 + patch, or -1. Read once
// per root and kept.
int GetKernelVersion(void);
// Key/value file reader: 1 found (value copied, at most size characters), 0 not
// found, -1 a null argument, -2 the file cannot be opened. The path is a
// platform path (resolved under the root).
int read_key_value(const char* path, const char* key, char* out, size_t size, char separator);

#endif
