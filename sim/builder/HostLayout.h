// The resolved form of a host description: every PCI address, interface
// index, MAC address, window, interrupt and SCSI host decided once, so that
// sysfs, procfs, the firmware tables and the simulated adapters agree.
#ifndef VTDM_SIM_BUILDER_HOST_LAYOUT_H
#define VTDM_SIM_BUILDER_HOST_LAYOUT_H

#include "HostDesc.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vtdm {
namespace simhost {

typedef std::array<uint8_t, 6> Mac;

std::string MacText(const Mac& m);        // "02:6b:00:02:00:00"
std::string MacHex(const Mac& m);         // "026B00020000"

// A bridge of the platform: the host bridge of a PCI domain or the root port
// above an adapter.
struct BridgeLayout {
  int domain = 0, bus = 0, dev = 0, fn = 0;
  bool hostBridge = false;
  int secondaryBus = 0;                   // root port: the adapter's bus
  uint8_t irq = 0;
  std::string bdf;                        // "0000:00:01.0"
  std::string sysPath;                    // "sys/devices/pci0000:00/0000:00:01.0"
};

struct FunctionLayout {
  int adapter = 0;                        // index into HostLayout::adapters
  FunctionKind kind = FunctionKind::kNetwork;
  const DeviceRow* row = nullptr;         // null for an unknown device of another maker
  uint16_t vendor = 0, device = 0, subvendor = 0, subdevice = 0;
  uint8_t revision = 0;
  uint32_t classCode = 0;                 // 0x020000 network, ...
  int domain = 0, bus = 0, dev = 0, fn = 0;
  std::string bdf;                        // "0000:02:00.0"
  std::string sysPath;                    // "sys/devices/pci0000:00/0000:00:01.0/0000:02:00.0"
  std::string driver;
  std::string driverVersion;
  bool multiFunction = false;
  bool pcix = false;                      // a conventional PCI-X function (no PCI Express)
  uint64_t bar0 = 0, bar0Size = 0, bar2 = 0, bar2Size = 0, bar4 = 0, bar4Size = 0;
  uint8_t irq = 0;                        // legacy interrupt line
  std::vector<unsigned> vectors;          // interrupt numbers in use (MSI-X, or one MSI)
  bool msix = false;
  Mac mac{};                              // network: the interface's; storage: the port's
                                          // offload address (made unique when a port has
                                          // two functions of a kind)
  // Network functions.
  Mac iscsiMac{}, fcoeMac{};              // the port's offload addresses: its MAC with
                                          // the last byte XOR 0x01 (iSCSI), XOR 0x02 (FCoE)
  int port = -1;                          // index into the adapter's ports
  std::string ifname;
  int ifindex = 0;
  uint32_t speedMbps = 0;
  // Storage functions.
  int storage = -1;                       // index into the adapter's storage list
  int netFunction = -1;                   // the network function it belongs to
  std::string host;                       // SCSI host name
};

// An offload child of a network function (iSCSI or FCoE host in sysfs).
struct ChildLayout {
  FunctionKind kind = FunctionKind::kIscsi;
  int function = 0;                       // the network function
  std::string host;
  Mac mac{};
};

struct VlanLayout {
  std::string name, parent;
  int id = 0, ifindex = 0, parentIfindex = 0;
};

struct AdapterLayout {
  const AdapterDesc* desc = nullptr;
  const DeviceRow* row = nullptr;
  int slot = 0;
  int bridge = 0;                         // index into HostLayout::bridges (its root port)
  uint32_t chipRevId = 0;
  std::vector<int> functions;             // indexes into HostLayout::functions
};

struct HostLayout {
  const HostDesc* desc = nullptr;
  std::vector<BridgeLayout> bridges;
  std::vector<AdapterLayout> adapters;
  std::vector<FunctionLayout> functions;
  std::vector<ChildLayout> children;
  std::vector<VlanLayout> vlans;
  std::vector<std::string> rdmaDevices;   // per function index: RDMA device name or empty
  std::string uuid;                       // system UUID text
};

// Resolves a checked description; false with *err when the host cannot be laid
// out (out of bus numbers and the like).
bool LayOutHost(const HostDesc& desc, HostLayout* out, std::string* err);

// Network functions in interface order (the order of the description).
std::vector<const FunctionLayout*> NetworkFunctions(const HostLayout& h);

// The driver version a driver reports.
const char* DriverVersion(const std::string& driver);

}  // namespace simhost
}  // namespace vtdm

#endif
