// First-generation (Wexa) driver information and PCI bus data for the
// chip-level record: the information file the older driver "tqmk377"
// publishes ("/proc/net/nicinfo/<interface>.info"), the PCI configuration
// space, and ethtool. Also the interface-configuration DHCP test.
#ifndef VTDM_CORE_FIRST_GEN_DRV_INFO_H
#define VTDM_CORE_FIRST_GEN_DRV_INFO_H

#include "VtmapiTslyTypes.h"

#include <cstdint>

struct _ADAPTER_INFO;

// The driver information block: filled by GetDrvInfo, read by
// FillTSLYAdapterInfo. The caller zeroes it and passes its size.
struct Wt3DrvInfoBlock {
  uint16_t pci_bus;
  uint8_t pci_slot;
  uint8_t pci_function;
  uint16_t vendor_id;
  uint16_t device_id;
  uint16_t subsystem_vendor_id;
  uint16_t subsystem_id;
  uint32_t mem_base;
  uint32_t mem_base_high;
  uint8_t Mode;       // 1 PCI, 2 PCI-X, 0 other
  uint8_t clock;      // conventional-PCI clock code (VT_BUS_CLOCK_*), 0 for PCI-X
  uint8_t bus_width;  // 1 32-bit, 2 64-bit
  uint8_t ClockEx;    // PCI-X clock code: 0x80 33, 0x82 50, 0x84 66, 0x86 100, 0x87 133 MHz
  uint8_t irq;
  uint8_t perm_addr[6];
  uint32_t mapped_mem_base;
  uint32_t media_type;
  uint32_t line_speed;  // line-speed code
  uint32_t duplex;      // 1 half, 2 full
  uint32_t link;        // 4 up, 5 down
  uint8_t cur_addr[6];
  uint16_t drv_major_ver;
  uint16_t drv_minor_ver;
  uint32_t drv_state;        // 0 up or down, 5 suspended
  uint32_t requested_speed;  // 3 10half ... 8 1000full, 0 autonegotiated
  uint32_t autoneg_off;      // 1 unless autonegotiation is on
  uint8_t reserved[16];
};
constexpr uint32_t kWt3DrvInfoBlockSize = 92;
static_assert(sizeof(Wt3DrvInfoBlock) == kWt3DrvInfoBlockSize, "driver information block is 92 bytes");

// Reads the "tqmk377" driver's information file into the block (size bytes,
// at least kWt3DrvInfoBlockSize) and refreshes the record's driver version,
// driver state and media type; 1 when the file was read and the link data
// refreshed, else 0.
int GetDrvInfo(_ADAPTER_INFO* adapter, void* block, uint32_t size);
// VLAN and Wake-on-LAN of a "tqmk377" adapter from the same file (record
// version 4); 1 when the file was read, else 0.
int GetTslyInfo(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO_EX* info);
// The chip-level record from the adapter record and the driver block.
void FillTSLYAdapterInfo(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO* info, const Wt3DrvInfoBlock* block);
// Bus size, mode and clock of a conventional-PCI or PCI-X function from its
// configuration space; always 0.
int GetK377PciBusInfo(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO* info);
// wol_cfg from ETHTOOL_GWOL.
void GetInfoExFromEthtool(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO_EX* info);
// 1 for a PCI Express function, else 0.
int IsPCIE(_ADAPTER_INFO* adapter);
// 1 when the interface's configuration file sets BOOTPROTO to DHCP.
int IsDHCP(_ADAPTER_INFO* adapter);

#endif
