// Where the chip support finds what the register map (ChipRegs.h) does not
// give: the boot agent configuration blocks and the Morvik multi-function
// word. The simulated adapters hold the same layout: every word reads 0 until
// a host description or a test writes it.
#ifndef VTDM_CHIPS_CHIP_LAYOUT_H
#define VTDM_CHIPS_CHIP_LAYOUT_H

#include <cstdint>

namespace vtdm {
namespace chiplayout {

// Boot agent configuration of second-generation and Morvik ports, in NVRAM
// (ETHTOOL_GEEPROM bytes): one block per port at base + port * stride, holding
// the words 2 to 14 of Vt_RBX_PARAMS (rbx_enable .. prevent_iscsi) big-endian.
constexpr uint32_t kNvramBootCfgBase = 0x400;
constexpr uint32_t kNvramBootCfgPortStride = 0x40;
constexpr uint32_t kNvramBootCfgPorts = 4;
constexpr uint32_t kBootCfgWords = 13;

// Zr4: the same 13 words per port in the register window (host order), as the
// management firmware mirrors the port's NVRAM configuration there.
constexpr uint32_t kZr4RegBootCfgBase = 0x9800;
constexpr uint32_t kZr4RegBootCfgPortStride = 0x40;

// Morvik shared memory: the port's multi-function mode word (0 single function).
constexpr uint32_t kMorvikRegMfMode = 0xA500;

}  // namespace chiplayout
}  // namespace vtdm

#endif
