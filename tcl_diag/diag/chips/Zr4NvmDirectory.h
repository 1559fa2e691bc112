// The directory of a Zr4 NVRAM, reached through the driver's secure NVRAM
// access: the one place that says where each Zr4 image lives.
//
// Two copies, copy 0 at 0x2000 and copy 1 at 0x3000. A copy opens with a
// signed sequence number (bit 0 names the management firmware that runs
// next), the number of entries and a reserved word; entry i lies at
// 12 + 20 x i and holds five words: image type, NVRAM start, byte length,
// SRAM load address, SRAM run address. The check word behind the last entry
// is the CRC-32 of the copy's words, each fed from its most significant
// byte down, with its four bytes reversed. Words lie in the NVRAM least
// significant byte first.
//
// The active copy: of the copies whose sequence number is not erased flash
// (0xFFFFFFFE or 0xFFFFFFFF) and that hold at most 149 entries, the one with
// the higher sequence number (compared signed; copy 0 on a tie) whose check
// word matches, else the other when its check word matches. With no valid
// copy the directory lists only itself.
#ifndef VTDM_CHIPS_ZR4_NVM_DIRECTORY_H
#define VTDM_CHIPS_ZR4_NVM_DIRECTORY_H

#include "NvmDirectory.h"

#include <cstdint>

namespace vtdm {
namespace zr4dir {

constexpr uint32_t kCopyBase = 0x2000;
constexpr uint32_t kCopyStride = 0x1000;
constexpr uint32_t kHeadSize = 12;
constexpr uint32_t kEntrySize = 20;
constexpr uint32_t kMaxEntries = 204;       // a copy fills at most 4,096 bytes
constexpr uint32_t kCandidateEntries = 149;  // at most this many to be chosen

// Image types the chip support looks up.
constexpr uint32_t kTypeDir1 = 12;
constexpr uint32_t kTypeNvmCfg1 = 10;   // NVM_CFG1
constexpr uint32_t kTypeIscsiCfg = 29;  // ISCSI_CFG
constexpr uint32_t kTypeFcoeCfg = 31;   // FCOE_CFG
constexpr uint32_t kTypeVpd = 7;        // VPD

// The check word of `len` bytes (a multiple of 4) as the NVRAM holds them.
uint32_t CheckWord(const uint8_t* bytes, uint32_t len);

// The active copy: true with its index, false when no copy is valid or a
// read fails.
bool ActiveCopy(const nvmdir::ReadFn& read, uint32_t* copy);

// Finds the first entry of `type` in the active copy (the fresh directory,
// which lists only itself, when no copy is valid): its start and length.
// False when the directory does not list it or a read fails.
bool FindImage(const nvmdir::ReadFn& read, uint32_t type, nvmdir::ImagePlace* out);

}  // namespace zr4dir
}  // namespace vtdm

#endif
