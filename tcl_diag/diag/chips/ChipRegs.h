// Register map shared by the chip-support layers and the simulated adapters:
// the register offsets the library reads and writes, in one place. The
// registers the device access core reads itself (the APE window, the bond id
// and the management firmware word) are in the core's CoreRegs.h, which this
// header includes, so that the map read here is whole.
#ifndef VTDM_CHIP_REGS_H
#define VTDM_CHIP_REGS_H

#include "CoreRegs.h"

#include <cstdint>

namespace vtdm {
namespace chipregs {

// PCI configuration space: the indirect register window (write the register
// offset at 0x78, read its value at 0x80).
constexpr uint32_t kCfgRegWindowAddr = 0x78;
constexpr uint32_t kCfgRegWindowData = 0x80;

// First generation (Wexa), register window (BAR 0).
constexpr uint32_t kRegMiscLocalCtrl = 0x6808;
constexpr uint32_t kRegNvmConfig1 = 0x7014;       // NVRAM strap
constexpr uint32_t kRegNvmWriteLock = 0x7020;
constexpr uint32_t kRegNvmConfig3 = 0x7038;
constexpr uint32_t kNvmConfig3PartFitted = 0x20;  // an NVRAM part is fitted

// Second generation: the chip id register (number in bits 16-31).
constexpr uint32_t kSecondGenRegChipId = 0x0808;

// Morvik: the chip revision is composed from four registers.
constexpr uint32_t kMorvikRegBondId = 0xA400;     // bits 0-3 of the word
constexpr uint32_t kMorvikRegMetal = 0xA404;      // bits 4-11
constexpr uint32_t kMorvikRegChipNum = 0xA408;    // bits 16-31
constexpr uint32_t kMorvikRegChipRev = 0xA40C;    // bits 12-15

// Morvik shared memory of the port: its multi-function mode word (0 single
// function, 1 multi-function) and its iSCSI, FCoE and permanent MAC
// addresses, each as an upper word (bytes 0-1 in bits 15-0) and a lower word
// (bytes 2-5, byte 2 in bits 31-24); an address of all zeros is not
// provisioned. Second-generation and Zr4 ports publish their addresses in the
// same words.
constexpr uint32_t kMorvikRegMfMode = 0xA500;
constexpr uint32_t kMorvikRegIscsiMacUpper = 0xA510;
constexpr uint32_t kMorvikRegIscsiMacLower = 0xA514;
constexpr uint32_t kMorvikRegFcoeMacUpper = 0xA518;
constexpr uint32_t kMorvikRegFcoeMacLower = 0xA51C;
constexpr uint32_t kMorvikRegPermMacUpper = 0xA520;
constexpr uint32_t kMorvikRegPermMacLower = 0xA524;

// Boot agent configuration of second-generation and Morvik ports, in NVRAM
// (ETHTOOL_GEEPROM bytes), in the image the NVRAM directory lists
// (ChipLayout.h): one block per port at image + port * stride (port = the
// function for the second generation, function & 1 for Morvik), holding the
// words 2 to 14 of Vt_RBX_PARAMS (rbx_enable .. prevent_iscsi) big-endian.
constexpr uint32_t kNvramBootCfgPortStride = 0x40;
constexpr uint32_t kNvramBootCfgPorts = 4;
constexpr uint32_t kBootCfgWords = 13;

// Zr4.
constexpr uint32_t kZr4RegChipNum = 0x976C;
constexpr uint32_t kZr4RegChipRev = 0x9770;
constexpr uint32_t kZr4RegChipMetal = 0x9774;
// The same 13 boot agent words per port in the register window (host order),
// as the management firmware mirrors the port's NVRAM configuration there
// (port = function % the device's network functions).
constexpr uint32_t kZr4RegBootCfgBase = 0x9800;
constexpr uint32_t kZr4RegBootCfgPortStride = 0x40;
// The management firmware's link data, 23 words per port (port = the port
// number of the chip): 0 chip mode, 1 firmware link state, 2 PCS link, 3 MAC
// fault, 4 receive signal detect, 5 link speed (Mbit/s), 6 module fitted,
// 7 flow control, 8 reserved, 9 autonegotiation, 10 link partner's advertised
// speeds, 11 its advertised flow control, 12 transmit pre-FIR, 13 main FIR,
// 14 post-FIR, 15 receive DFE, 16 link change count, 17 link-fault-avoidance
// count, 18 its state, 19 raw firmware link state, 20-21 reserved, 22 transmit
// second pre-FIR. Words 1, 2, 4 and 5 follow the port's link as it is.
constexpr uint32_t kZr4RegLinkDataBase = 0x9A00;
constexpr uint32_t kZr4RegLinkDataPortStride = 0x80;
constexpr uint32_t kZr4LinkDataWords = 23;
// FEC data per port: the active FEC type code (1 off, 2 Fire-code, 4
// Reed-Solomon; follows the port), then the corrected and uncorrected error
// counts.
constexpr uint32_t kZr4RegFecBase = 0x9C00;
constexpr uint32_t kZr4RegFecPortStride = 0x10;


// NVRAM signature word (bytes 66 99 55 aa at offset 0) and the ethtool
// EEPROM magic that newer kzx2x drivers take as a register access.
constexpr uint32_t kNvramSignature = 0x669955AA;
constexpr uint32_t kEthtoolRegMagic = 0xCAFECAFE;

}  // namespace chipregs
}  // namespace vtdm

#endif
