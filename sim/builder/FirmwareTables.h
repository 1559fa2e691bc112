// Tables the platform firmware leaves in the first megabyte of physical
// memory, written into the simulated host's "dev/mem" (a sparse file whose
// offsets are physical addresses):
//   - the iSCSI boot firmware table ("iBFT") in the 0x80000-0x9FFFF window,
//     when the description names boot NICs;
//   - the PCI interrupt routing table ("$PIR") in 0xF0000-0xFFFFF, with one
//     slot entry per adapter and per root port;
//   - the SMBIOS 2.8 entry point ("_SM_") in 0xF0000-0xFFFFF and its
//     structure table (BIOS, system with UUID, end of table);
//   - the ACPI 1.0 root pointer ("RSD PTR ") in 0xF0000-0xFFFFF, its RSDT
//     and the ASF! table (AcpiTables.cpp): ASF_INFO (watchdog reset 0x10,
//     poll wait 0x0A, system ID 0x1234, IANA manufacturer ID 6B 1E 00 00),
//     two alerts, four remote controls, RMCP (capabilities 00 00 00 00 00
//     F8 00, IANA enterprise ID 00 00 11 BE, special command 01 with
//     parameter 02 00, boot options 40 00, OEM parameters 03 04), SEEPROM
//     address 0xA0 with the fixed SMBus addresses 0x5C and 0x88;
//   - the BIOS data area's segment of the extended BIOS data area (at 0x40E:
//     0x9FC0), whose first kilobyte holds no table.
#ifndef VTDM_SIM_BUILDER_FIRMWARE_TABLES_H
#define VTDM_SIM_BUILDER_FIRMWARE_TABLES_H

#include "HostLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vtdm {
namespace simhost {

constexpr uint64_t kDevMemSize = 0x100000;
constexpr uint32_t kIbftAddress = 0x98000;
constexpr uint32_t kPirAddress = 0xF4000;
constexpr uint32_t kSmbiosEntryAddress = 0xF5000;
constexpr uint32_t kSmbiosTableAddress = 0xF6000;
constexpr uint32_t kRsdpAddress = 0xF7000;
constexpr uint32_t kRsdtAddress = 0xEA000;
constexpr uint32_t kAsfTableAddress = 0xEA100;
constexpr uint32_t kEbdaPointerAddress = 0x40E;
constexpr uint16_t kEbdaSegment = 0x9FC0;

// The target of the index-th boot line (a default name when it gives none)
// and the address it is reached at (the line's, else the port's gateway,
// else the port's own address).
std::string BootTargetName(const HostDesc& d, size_t index);
std::string BootTargetAddress(const HostLayout& h, size_t index);

std::vector<uint8_t> BuildIbft(const HostLayout& h);        // empty without boot NICs
std::vector<uint8_t> BuildPir(const HostLayout& h);
std::vector<uint8_t> BuildSmbiosTable(const HostLayout& h, uint16_t* count, uint16_t* maxSize);
std::vector<uint8_t> BuildSmbiosEntry(uint16_t tableLength, uint32_t tableAddress, uint16_t count,
                                      uint16_t maxSize);

std::vector<uint8_t> BuildRsdp(uint32_t rsdt);
std::vector<uint8_t> BuildRsdt(uint32_t table);
std::vector<uint8_t> BuildAsfTable();

// 8-bit sum of a byte range.
uint8_t ByteSum(const uint8_t* p, size_t n);

// Writes the sparse "dev/mem" file with every table at its address.
bool WriteDevMem(const std::string& path, const HostLayout& h, std::string* err);

}  // namespace simhost
}  // namespace vtdm

#endif
