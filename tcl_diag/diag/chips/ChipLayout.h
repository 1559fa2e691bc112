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
