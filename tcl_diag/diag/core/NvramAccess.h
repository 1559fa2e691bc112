// NVRAM and EEPROM access of the first- and second-generation and Morvik
// families: which kind of NVRAM a first-generation chip carries (worked out
// from its NVRAM configuration strap register and cached in the adapter
// record), the chunked transfers through the driver's ethtool EEPROM
// requests, the flash write lock, the NVRAM presence test of the Toven chip
// and the checksum of a self-boot image header.
#ifndef VTDM_CORE_NVRAM_ACCESS_H
#define VTDM_CORE_NVRAM_ACCESS_H

#include <cstdint>

struct _ADAPTER_INFO;

// Decisions cached in nvram_flags (clear at first).
constexpr uint32_t kNvramIsEeprom = 0x10000000;
constexpr uint32_t kNvramIsFlash = 0x20000000;
constexpr uint32_t kNvramIsBufferedFlash = 0x40000000;
constexpr uint32_t kNvramNotBufferedFlash = 0x80000000;

// nvram_state of a port whose EEPROM is shared with its partner port.
constexpr uint32_t kNvramStateShared = 0x100000FF;

// Registers of the first-generation chips.
constexpr uint32_t kRegNvramConfig1 = 0x7014;  // the strap
constexpr uint32_t kRegNvramWriteLock = 0x7020;
constexpr uint32_t kRegNvramConfig3 = 0x7038;
constexpr uint32_t kRegGrcLocalCtrl = 0x6808;

// The page size of a buffered flash whose logical addresses differ from its
// physical ones.
constexpr uint32_t kBufferedFlashPageSize = 264;

// Statuses of the transfers besides 0 and 28.
constexpr uint32_t kNvramStatusLocalCtrl = 98;   // partner's local control unreadable
constexpr uint32_t kNvramStatusDeviceDown = 255;

// First generation: 1 flash, 0 EEPROM or undecided.
int IsFlashNVRM(_ADAPTER_INFO* adapter);
// First generation: 1 buffered flash, else 0.
int Nvram_AT_BufferedFlash(_ADAPTER_INFO* adapter);
// Page size in bytes (264 unless the chip's strap says otherwise).
uint32_t nvram_BufferedFlashPageSize(_ADAPTER_INFO* adapter);
uint32_t FlashPhysicalToLogicalAddress(_ADAPTER_INFO* adapter, uint32_t address);
// Bytes per EEPROM request for a transfer of length bytes: 0 for NIC types
// other than 2, 4 and 5.
uint32_t GetEepromMaxAccessSize(_ADAPTER_INFO* adapter, uint32_t length);

// NVRAM bytes through ETHTOOL_GEEPROM in chunks: 0, 28 (socket or request
// failure), 36 (a family without EEPROM requests). Bytes already read stay
// in buffer.
uint32_t EthtoolGetEeprom(_ADAPTER_INFO* adapter, uint32_t start, uint8_t* buffer, uint32_t length);
// Through ETHTOOL_SEEPROM with the caller's magic: 0, 28, 36, 98, 255, or a
// diagnostics-mode status. A port whose EEPROM is shared holds its partner
// in diagnostics mode, with the partner's EEPROM access held off through its
// local-control register, for the duration of the write.
uint32_t EthtoolSetEeprom(_ADAPTER_INFO* adapter, uint32_t start, const uint8_t* data, uint32_t length,
                          uint32_t magic);

// 0 when a Toven chip runs from one-time-programmable configuration, else 1.
int NicUseNVRAM(_ADAPTER_INFO* adapter);
// Writes the flash write-lock register; 1 for chips without one.
int UnlockFlash(_ADAPTER_INFO* adapter, uint32_t value);
// Checksum of a self-boot image header (image: at least 80 bytes).
uint8_t SB_Chksum_All_Rev(_ADAPTER_INFO* adapter, const uint8_t* image);

#endif
