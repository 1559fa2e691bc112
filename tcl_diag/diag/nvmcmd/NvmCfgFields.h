// The identity fields of a Zr4 configuration image (NVM_CFG1, DEFAULT_CFG)
// that the repairs and the factory default restore read and write: byte
// offsets, and the words as loaded.
#ifndef VTDM_NVMCMD_NVM_CFG_FIELDS_H
#define VTDM_NVMCMD_NVM_CFG_FIELDS_H

#include "NvmAccess.h"

#include <cstdint>

namespace nvmcfg {

constexpr uint32_t kSerialAt = 20, kSerialBytes = 16, kMbiVersionAt = 124, kMbiDateAt = 128, kEfiAt = 148;
constexpr uint32_t kFunctionBlocks = 16, kPortMacAt = 0x34;

constexpr uint32_t PortBlock(uint32_t p) { return 0x230 + 600 * p; }
constexpr uint32_t FunctionBlock(uint32_t f) { return 0xB90 + 80 * f; }

inline uint32_t& Word(uint32_t* cfg, uint32_t byte) { return cfg[byte / 4]; }
inline uint32_t Word(const uint32_t* cfg, uint32_t byte) { return cfg[byte / 4]; }

// A MAC address field: the upper word, then the lower word.
inline uint64_t MacAt(const uint32_t* cfg, uint32_t byte) {
  return uint64_t{Word(cfg, byte)} << 32 | Word(cfg, byte + 4);
}
inline void PutMac(uint32_t* cfg, uint32_t byte, uint64_t mac) {
  Word(cfg, byte) = static_cast<uint32_t>(mac >> 32);
  Word(cfg, byte + 4) = static_cast<uint32_t>(mac);
}

// The adapter's ports; 0 or more than 4 count as 2.
inline uint32_t PortCount() {
  const uint32_t n = COMMON_NVM_NUM_PORTS();
  return n == 0 || n > 4 ? 2 : n;
}

}  // namespace nvmcfg

#endif
