// The chip support's own roads to a device, all through the driver seam:
// register reads through the mapped BAR or a driver's debugfs command file,
// debugfs commands, and NVRAM bytes through ETHTOOL_GEEPROM.
#ifndef VTDM_CHIPS_CHIP_ACCESS_H
#define VTDM_CHIPS_CHIP_ACCESS_H

#include <cstddef>
#include <cstdint>
#include <string>

struct _ADAPTER_INFO;

namespace vtdm {
namespace chips {

// Physical address of the adapter's register window (BAR 0), 0 when unknown.
uint64_t RegisterWindowBase(const _ADAPTER_INFO* adapter);

// One register through "/dev/mem" at the register window; false when the
// window is unknown or cannot be opened or mapped.
bool ReadRegisterMapped(const _ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);

// Writes a command to a debugfs command file and reads the answer back (up
// to 64 bytes). 0, or 28 when the node cannot be opened, written or read.
uint32_t DebugfsCommand(const std::string& node, const std::string& command, std::string* answer);

// "reg_read" through a debugfs command file; 0 with the value, or 28.
uint32_t ReadRegisterDebugfs(const std::string& node, uint32_t offset, uint32_t* value);

// The debugfs folders of the Morvik driver and of the Zr4 core driver.
std::string Kzx2xDebugfsNode(const _ADAPTER_INFO* adapter, const char* file);
std::string OzdDebugfsNode(const _ADAPTER_INFO* adapter, const char* file);

// NVRAM bytes through ETHTOOL_GEEPROM; 0, or 59 when the read fails.
uint32_t ReadNvram(_ADAPTER_INFO* adapter, uint32_t offset, void* buf, uint32_t len);

// Where the NVRAM directory (NvmDirectory.h) puts the image of `type`: 0
// with its start when it is listed and at least `need` bytes long; 247 when
// the directory does not list it, the read's status when it cannot be read, 240 when the
// listed image is shorter than `need`. `length`, when given, receives the
// length the directory lists (the check word included where the image has
// one).
uint32_t FindNvramImage(_ADAPTER_INFO* adapter, uint32_t type, uint32_t need, uint32_t* start,
                        uint32_t* length = nullptr);
// The same for a Zr4 adapter, whose directory (Zr4NvmDirectory.h) is read
// through the driver's secure NVRAM access.
uint32_t FindZr4NvramImage(_ADAPTER_INFO* adapter, uint32_t type, uint32_t need, uint32_t* start,
                           uint32_t* length = nullptr);

// The iSCSI and FCoE MAC addresses of a port, as its offload functions
// publish them: "hwaddress" of the iSCSI host and "fcoe_mac" of the FCoE
// host that sit under the port's PCI function. An address not published
// leaves the record's bytes as they are.
void ReadStorageMacs(_ADAPTER_INFO* adapter);

// Copies a text into a fixed field, bounded and terminated.
void CopyField(char* dst, size_t size, const char* src);

}  // namespace chips
}  // namespace vtdm

#endif
