// Tables the platform firmware leaves in the first megabyte of physical
// memory, written into the simulated host's "dev/mem" (a sparse file whose
// offsets are physical addresses):
//   - the iSCSI boot firmware table ("iBFT") in the 0x80000-0x9FFFF window,
//     when the description names boot NICs;
//   - the PCI interrupt routing table ("$PIR") in 0xF0000-0xFFFFF, with one
//     slot entry per adapter and per root port;
//   - the SMBIOS 2.8 entry point ("_SM_") in 0xF0000-0xFFFFF and its
//     structure table (BIOS, system with UUID, end of table).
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

// 8-bit sum of a byte range.
uint8_t ByteSum(const uint8_t* p, size_t n);

// Writes the sparse "dev/mem" file with every table at its address.
bool WriteDevMem(const std::string& path, const HostLayout& h, std::string* err);

}  // namespace simhost
}  // namespace vtdm

#endif
