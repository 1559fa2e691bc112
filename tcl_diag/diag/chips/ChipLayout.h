// Where the chip support finds its configuration blocks: the Zr4 boot agent
// mirror and the Morvik multi-function word of the register map, the NVRAM
// images and blocks the NVRAM directory lists (by type), the Morvik port
// configuration words and the Zr4 options below. The simulated adapters hold
// the same layout: every word of a block reads 0 until a host description or
// a test writes it.
#ifndef VTDM_CHIPS_CHIP_LAYOUT_H
#define VTDM_CHIPS_CHIP_LAYOUT_H

#include "ChipRegs.h"
#include "NvmDirectory.h"

#include <cstdint>

namespace vtdm {
namespace chiplayout {

// The boot agent configuration blocks (the register window for Zr4) and the
// Morvik multi-function word, as the register map gives them.
using chipregs::kBootCfgWords;
using chipregs::kMorvikRegMfMode;
using chipregs::kNvramBootCfgPortStride;
using chipregs::kNvramBootCfgPorts;
using chipregs::kZr4RegBootCfgBase;
using chipregs::kZr4RegBootCfgPortStride;
// The second generation and Morvik keep the blocks of their four ports in
// one NVRAM image that the directory lists under the family's type.
constexpr uint32_t kNvramBootCfgType = nvmdir::kTypeBootAgentCfg;
constexpr uint32_t kNvramBootCfgTypeZv2 = nvmdir::kZv2TypeBootAgentCfg;
constexpr uint32_t kNvramBootCfgSize = kNvramBootCfgPorts * kNvramBootCfgPortStride;

// Morvik NVRAM settings the adapter applies at boot, as big-endian words, in
// images the directory lists. A block opens with its signature word; a
// block without it was never written and holds the factory defaults.
// DCB of a port (the image holds the two ports' blocks): signature,
// dcb_enable, dcbx_mode (Vt_DCB_NVRAM_CFG codes).
constexpr uint32_t kNvramDcbCfgType = nvmdir::kTypeDcbCfg;
constexpr uint32_t kNvramDcbCfgPortStride = 0x10;
constexpr uint32_t kNvramDcbCfgPorts = 2;
constexpr uint32_t kNvramDcbCfgSize = kNvramDcbCfgPorts * kNvramDcbCfgPortStride;
constexpr uint32_t kNvramDcbCfgSignature = 0x44434231;  // "DCB1"
// A PCI function's SR-IOV and offload resources (the image holds eight
// functions' blocks): signature, SR-IOV on, number of VFs, then l2_enable,
// iscsi_enable, fcoe_enable, max_iscsi_conn of Vt_RES_CFG.
constexpr uint32_t kNvramFuncCfgType = nvmdir::kTypeFunctionCfg;
constexpr uint32_t kNvramFuncCfgStride = 0x20;
constexpr uint32_t kNvramFuncCfgFunctions = 8;
constexpr uint32_t kNvramFuncCfgSize = kNvramFuncCfgFunctions * kNvramFuncCfgStride;
constexpr uint32_t kNvramFuncCfgSignature = 0x46554E31;  // "FUN1"

// Zr4 NVRAM configuration options (Zr4NvmCfg.h) of the same settings: the
// DCBX mode of a port (0 disabled, 1 IEEE, 2 CEE, 3 dynamic; DCB is off at
// boot when DCBX is disabled), SR-IOV on and the number of VFs of a PCI
// function (entity: the function number).
constexpr uint32_t kZr4OptDcbxMode = 26;
constexpr uint32_t kZr4OptSriovEnable = 14;
constexpr uint32_t kZr4OptSriovNumVfs = 15;

// Partitioning, NIV, VLAN table and extended VPD of a Morvik adapter:
// images the NVRAM directory lists (NvmDirectory.h), found there by their
// type, big-endian words. The partition (508 bytes), NIV (1,124 bytes), NIV
// profile (10,240 bytes) and VLAN table (4,296 bytes) images keep the
// layouts of the engine's extended-directory images; an image of zeros was
// never written.
constexpr uint32_t kNvramNicPartType = nvmdir::kTypeNicPartition;
constexpr uint32_t kNvramNicPartSize = 508;
constexpr uint32_t kNvramNivType = nvmdir::kTypeNiv;
constexpr uint32_t kNvramNivSize = 1124;
constexpr uint32_t kNvramNivProfilesType = nvmdir::kTypeNivProfiles;
constexpr uint32_t kNvramNivProfilesSize = 10240;
constexpr uint32_t kNvramVlanTableType = nvmdir::kTypeVlanTable;
constexpr uint32_t kNvramVlanTableSize = 4296;
constexpr uint32_t kNvramVlanTableRevision = 1;
// Extended VPD: the NVRAM engine's VPD image (a revision word, then the VPD
// data), as long as the extended directory lists it with its check word:
// at least the revision word and one more, at most the 0x800 bytes an
// image of the largest VPD-R area (512 bytes) is given.
constexpr uint32_t kNvramExtVpdType = nvmdir::kTypeVpd;
constexpr uint32_t kNvramExtVpdMin = 8;
constexpr uint32_t kNvramExtVpdMax = 0x800;
// The package (MBI) version a Morvik adapter records in its shared
// configuration image: major, minor and sub-minor in bits 24..31, 16..23
// and 8..15 of the word at 72 (0: none recorded). A Zr4 adapter records it
// in its configuration image (NVM_CFG1, words least significant byte
// first): bits 16..23, 8..15 and 0..7 of the word at 124.
constexpr uint32_t kNvramCfgSharedType = nvmdir::kTypeCfgShared;
constexpr uint32_t kNvramCfgSharedMbiAt = 72;
constexpr uint32_t kZr4NvmCfgMbiAt = 124;
// Function-level reset, an image of the system's own: signature, value.
constexpr uint32_t kNvramFlrCfgType = nvmdir::kTypeFlrCfg;
constexpr uint32_t kNvramFlrCfgSize = 8;
constexpr uint32_t kNvramFlrCfgSignature = 0x464C5231;  // "FLR1"
// The manufacturing block's port configuration (port MAC at +16 and +20,
// iSCSI MAC at +24 and +28) of path 0 and path 1.
constexpr uint32_t kNvramPortCfgPath0 = 300;
constexpr uint32_t kNvramPortCfgPath1 = 2068;
constexpr uint32_t kNvramPortCfgStride = 400;

// NIC partitioning of a Zr4 adapter as NVRAM configuration options: the
// mode, the partitions' SR-IOV and the default-mode device capabilities
// (entity 0); per port (entity: the port) flow control, default-mode
// protocol and LLDP MAC; per partition (entity: the function index 0 to 15)
// flags | min_bw << 8 | max_bw << 16, MAC, FCoE node and port WWN, PF
// allocation and capabilities.
constexpr uint32_t kZr4OptPartMode = 400;
constexpr uint32_t kZr4OptPartSriov = 401;
constexpr uint32_t kZr4OptPartDevCaps = 402;
constexpr uint32_t kZr4OptPartPortFlowControl = 403;
constexpr uint32_t kZr4OptPartPortProtocol = 404;
constexpr uint32_t kZr4OptPartPortLldpMac = 405;
constexpr uint32_t kZr4OptPartFuncBw = 406;
constexpr uint32_t kZr4OptPartFuncMac = 407;
constexpr uint32_t kZr4OptPartFuncWwnn = 408;
constexpr uint32_t kZr4OptPartFuncWwpn = 409;
constexpr uint32_t kZr4OptPartFuncAlloc = 410;
constexpr uint32_t kZr4OptPartFuncCap = 411;

}  // namespace chiplayout
}  // namespace vtdm

#endif
