// Configuration spaces of the simulated PCI functions, as a root reader sees
// them in sysfs "config": 4096 bytes of a PCI Express function, 256 bytes of
// a PCI-X function (no PCI Express capability, no extended space; the chip's
// bus words at 0x70 and 0x74).
//
// Endpoint layout (the capability offsets the library walks):
//   0x40 power management (PMCSR at 0x44: D0)
//   0x48 VPD
//   0x50 MSI, 64-bit (enabled only on functions without MSI-X)
//   0x60-0x9F left to the chip: the register window address (0x78) and
//        data (0x80) registers live there
//   0xA0 MSI-X (enabled), table and PBA in BAR 4
//   0xAC PCI Express: link control and status at 0xBC
//   0x100 AER, 0x148 device serial number, 0x158 ARI and 0x168 SR-IOV
//         (functions with virtual functions)
#ifndef VTDM_SIM_BUILDER_PCI_CONFIG_SPACE_H
#define VTDM_SIM_BUILDER_PCI_CONFIG_SPACE_H

#include "HostLayout.h"

#include <cstdint>
#include <vector>

namespace vtdm {
namespace simhost {

constexpr size_t kConfigSpaceSize = 4096;
constexpr size_t kConventionalConfigSize = 256;
constexpr uint8_t kCfgPcixMiscStatus = 0x70, kCfgPcixClockControl = 0x74;
constexpr uint8_t kCapPm = 0x40, kCapVpd = 0x48, kCapMsi = 0x50, kCapMsix = 0xA0, kCapPcie = 0xAC;
constexpr uint16_t kExtCapAer = 0x100, kExtCapDsn = 0x148, kExtCapAri = 0x158, kExtCapSriov = 0x168;

std::vector<uint8_t> EndpointConfig(const FunctionLayout& f);
std::vector<uint8_t> BridgeConfig(const BridgeLayout& b);

}  // namespace simhost
}  // namespace vtdm

#endif
