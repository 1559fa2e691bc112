// Tables the platform firmware leaves in physical memory: the iSCSI Boot
// Firmware Table (iBFT), the PCI interrupt routing table ($PIR) with the
// adapters' slot numbers, and the SMBIOS, ACPI and ASF! tables read into the
// system ASF record. Physical memory is reached only through the driver
// seam's /dev/mem handle and its memory windows.
#ifndef VTDM_CORE_FW_TABLES_H
#define VTDM_CORE_FW_TABLES_H

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// Physical windows searched.
constexpr uint64_t kIbftWindowBase = 0x80000;
constexpr size_t kIbftWindowLen = 0x20000;
constexpr uint64_t kPirWindowBase = 0xF0000;
constexpr uint64_t kPirWindowEnd = 0x100000;

// The system ASF record: the head of the device-access API's ASF table record
// (bytes 0 to 231), filled from the platform's SMBIOS and ACPI ASF! tables.
#pragma pack(push, 1)
struct Vt_SYSTEM_ASF_TABLE {
  uint8_t Version;                    // 0: set by the caller (4 to 8)
  uint8_t Reserved1[3];
  uint8_t WatchdogResetValue;         // 4
  uint8_t InterpollWaitTime;          // 5
  uint16_t SystemId;                  // 6: ASF_INFO byte 6 << 8 | byte 7
  uint8_t ManufacturerId[4];          // 8
  uint8_t Reserved2[6];
  uint8_t AlertCount;                 // 18 (at most 8)
  uint8_t AlertElementLength;         // 19
  uint8_t Alerts[8][12];              // 20
  uint8_t ControlCount;               // 116 (at most 8)
  uint8_t ControlElementLength;       // 117
  uint8_t Reserved3[2];
  uint8_t Controls[8][4];             // 120
  uint8_t RmcpCapabilities[7];        // 152
  uint8_t BootOptionsCompletionCode;  // 159
  uint8_t IanaEnterpriseId[4];        // 160
  uint8_t SpecialCommand;             // 164
  uint8_t SpecialCommandParameter[2]; // 165
  uint8_t BootOptions[2];             // 167
  uint8_t OemParameters[2];           // 169
  uint8_t Reserved4;
  uint8_t SeepromAddress;             // 172
  uint8_t FixedSmbusAddressCount;     // 173 (at most 14)
  uint8_t FixedSmbusAddresses[14];    // 174
  uint8_t Reserved5[4];
  uint8_t SystemUuid[16];             // 192
  uint8_t Reserved6[24];
};
#pragma pack(pop)
static_assert(sizeof(Vt_SYSTEM_ASF_TABLE) == 232, "system ASF record layout");

// Searches the iBFT window at library start and keeps a copy in
// tmapi.ibft_loc: 0 (also without /dev/mem), 28 when the window cannot be
// mapped, 1 when the copy cannot be allocated.
uint32_t CheckIscsiBoot();
// Searches a copy of the iBFT window: 0 (tmapi.ibft_loc set or cleared), 1
// when the copy of a table cannot be allocated.
uint32_t search_ibft(const uint8_t* window, size_t length);
// Slot numbers of tmapi.phy_list from the $PIR table: 1 when the table was
// found and applied, else 0.
int GetSlotNumber();

// The scans of a copy of a BIOS window whose physical address is phys.
int ScanSMBios(Vt_SYSTEM_ASF_TABLE* asf, const uint8_t* copy, size_t length, uint64_t phys);
int ScanACPI(Vt_SYSTEM_ASF_TABLE* asf, const uint8_t* copy, size_t length, uint64_t phys, uint32_t* asfFound);
int ScanASF(Vt_SYSTEM_ASF_TABLE* asf, const uint8_t* table, size_t length);
void PrintASFTables(const Vt_SYSTEM_ASF_TABLE* asf);

// The adapter's service name into buf: 0, 5 (no buffer), 15 (driver not
// installed), 3 (buffer too short).
uint32_t GetNicServiceName(_ADAPTER_INFO* adapter, char* buf, uint32_t length);

#endif
