// The PCI functions a simulated host can hold: one row per vendor and device
// id, with the chip family the library classifies it into and what the
// simulated function looks like (speeds, medium, chip revision, ports).
#ifndef VTDM_SIM_BUILDER_DEVICE_TABLE_H
#define VTDM_SIM_BUILDER_DEVICE_TABLE_H

#include "SimAdapter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vtdm {
namespace simhost {

// Family of an adapter in a host description: the four managed chip families
// and an ordinary network adapter of another maker.
enum class HostFamily { kWexa, kSecondGen, kMorvik, kZr4, kOther };

// "wexa", "secondgen", "morvik", "zr4", "other".
const char* HostFamilyName(HostFamily f);
bool ParseHostFamily(const std::string& word, HostFamily* out);
// The simulated-adapter family of a managed family; false for kOther.
bool ToSimFamily(HostFamily f, SimFamily* out);

// What a PCI function does.
enum class FunctionKind { kNetwork, kIscsi, kFcoe };

struct DeviceRow {
  uint16_t vendor;
  uint16_t device;
  HostFamily family;
  FunctionKind kind;
  const char* name;           // product name in the ids files
  const char* driver;         // driver bound to the function
  uint32_t chipRevId;         // chip revision word as the library composes it
  uint32_t speedsMbps[4];     // supported speeds, ascending, 0-terminated
  bool fibre;                 // fibre/DA port rather than twisted pair
  SimModule module;           // transceiver fitted by default
  uint8_t ports;              // physical ports of the chip
  uint8_t maxFunctions;       // network functions one adapter may carry (partitions)
  uint16_t msixVectors;       // MSI-X table size (0: the function uses MSI)
  uint16_t vectorsInUse;      // vectors the driver enables
  uint16_t totalVfs;          // SR-IOV virtual functions (0: no SR-IOV capability)
  uint8_t linkSpeedGen;       // PCIe link speed code (1 2.5, 2 5, 3 8 GT/s)
  uint8_t linkWidth;          // PCIe link width
};

// Every row; the network row of a family comes before its storage rows.
const std::vector<DeviceRow>& DeviceRows();

// The row of a vendor and device id, or null.
const DeviceRow* FindDeviceRow(uint16_t vendor, uint16_t device);

// The family the library puts a function into by its vendor and device id;
// kOther for any function that is not in the table.
HostFamily ClassifyDevice(uint16_t vendor, uint16_t device);

// The default row of a family for a function kind (the first in the table), or null.
const DeviceRow* DefaultDeviceRow(HostFamily family, FunctionKind kind);

// PCI ids of the platform's own functions (host bridges and root ports) and
// names the ids files give the vendors.
constexpr uint16_t kChipsetVendor = 0x1F0B;
constexpr uint16_t kChipsetHostBridge = 0x0C00;
constexpr uint16_t kChipsetRootPort = 0x0C10;

struct VendorName {
  uint16_t vendor;
  const char* name;
};
const std::vector<VendorName>& VendorNames();

}  // namespace simhost
}  // namespace vtdm

#endif
