// Where the chip support finds its configuration blocks: the boot agent
// blocks and the Morvik multi-function word of the register map, and the
// NVRAM blocks and Zr4 options below. The simulated adapters hold the same
// layout: every word reads 0 until a host description or a test writes it.
#ifndef VTDM_CHIPS_CHIP_LAYOUT_H
#define VTDM_CHIPS_CHIP_LAYOUT_H

#include "ChipRegs.h"

#include <cstdint>

namespace vtdm {
namespace chiplayout {

// The boot agent configuration blocks (NVRAM for the second generation and
// Morvik, the register window for Zr4) and the Morvik multi-function word,
// as the register map gives them.
using chipregs::kBootCfgWords;
using chipregs::kMorvikRegMfMode;
using chipregs::kNvramBootCfgBase;
using chipregs::kNvramBootCfgPortStride;
using chipregs::kNvramBootCfgPorts;
using chipregs::kZr4RegBootCfgBase;
using chipregs::kZr4RegBootCfgPortStride;

// Morvik NVRAM settings the adapter applies at boot, as big-endian words.
// A block opens with its signature word; a block without it was never
// written and holds the factory defaults.
// DCB of a port: signature, dcb_enable, dcbx_mode (Vt_DCB_NVRAM_CFG codes).
constexpr uint32_t kNvramDcbCfgBase = 0x500;
constexpr uint32_t kNvramDcbCfgPortStride = 0x10;
constexpr uint32_t kNvramDcbCfgPorts = 4;
constexpr uint32_t kNvramDcbCfgSignature = 0x44434231;  // "DCB1"
// A PCI function's SR-IOV and offload resources: signature, SR-IOV on,
// number of VFs, then l2_enable, iscsi_enable, fcoe_enable, max_iscsi_conn
// of Vt_RES_CFG.
constexpr uint32_t kNvramFuncCfgBase = 0x600;
constexpr uint32_t kNvramFuncCfgStride = 0x20;
constexpr uint32_t kNvramFuncCfgFunctions = 8;
constexpr uint32_t kNvramFuncCfgSignature = 0x46554E31;  // "FUN1"

// Zr4 NVRAM configuration options (Zr4NvmCfg.h) of the same settings: the
// DCBX mode of a port (0 disabled, 1 IEEE, 2 CEE, 3 dynamic; DCB is off at
// boot when DCBX is disabled), SR-IOV on and the number of VFs of a PCI
// function (entity: the function number).
constexpr uint32_t kZr4OptDcbxMode = 26;
constexpr uint32_t kZr4OptSriovEnable = 14;
constexpr uint32_t kZr4OptSriovNumVfs = 15;

}  // namespace chiplayout
}  // namespace vtdm

#endif
