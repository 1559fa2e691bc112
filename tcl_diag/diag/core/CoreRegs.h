// Registers the device access core reads and writes itself: the bond id
// registers of the first generation, the device memory word of the management
// firmware, and the APE window. The rest of the register map belongs to chip
// support (ChipRegs.h).
#ifndef VTDM_CORE_CORE_REGS_H
#define VTDM_CORE_CORE_REGS_H

#include <cstdint>

namespace vtdm {
namespace chipregs {

// First generation, register window (BAR 0): the chip revision word, read
// whole at discovery, and the bond id registers.
constexpr uint32_t kWexaRegChipRevId = 0x0068;
constexpr uint32_t kRegMiscConfig = 0x6804;       // bond id bits
constexpr uint32_t kRegDrumlinBond0 = 0x3638;
constexpr uint32_t kRegDrumlinBond1 = 0x363C;
constexpr uint32_t kRegBondIdAlt = 0x6888;        // bond id of the later chips
// Device memory word whose bit 7 says management firmware is enabled.
constexpr uint32_t kMemMgmtFwConfig = 0x0B58;
constexpr uint32_t kMgmtFwEnabled = 0x80;

// APE, second window (BAR 1).
constexpr uint32_t kApeRegMode = 0x0000;
constexpr uint32_t kApeModeRun = 0x1;
constexpr uint32_t kApeModeHalt = 0x2;
constexpr uint32_t kApeRegDoorbell = 0x000C;
constexpr uint32_t kApeRegMutexReqOld = 0x002C;   // + 4 * n, n = 0..7
constexpr uint32_t kApeRegMutexGrantOld = 0x004C;
constexpr uint32_t kApeRegMutexReq = 0x8400;
constexpr uint32_t kApeRegMutexGrant = 0x8420;
constexpr uint32_t kApeMutexBit = 0x2000;
constexpr uint32_t kApeRegSignature = 0x4000;
constexpr uint32_t kApeSignature = 0x41504521;    // "APE!"
constexpr uint32_t kApeRegFwStatus = 0x400C;
constexpr uint32_t kApeFwReady = 0x100;
constexpr uint32_t kApeFwHalted = 0x10000000;
constexpr uint32_t kApeRegEventDataOff = 0x401C;
constexpr uint32_t kApeRegEventDataLen = 0x4020;
constexpr uint32_t kApeRegEventStatus = 0x4300;
constexpr uint32_t kApeEventPending = 0x80000000;
constexpr uint32_t kApeRegEventLen = 0x4304;
constexpr uint32_t kApeEventShutdown = 1;
constexpr uint32_t kApeEventReset = 2;

}  // namespace chipregs
}  // namespace vtdm

#endif
