// Records of the physical adapter that its interface class also shows: the
// adapter information record with its code sets, the firmware kinds that key
// the firmware version list, and the row of the ASIC version table.
#ifndef VTDM_OBJIMP_TMPHYSICALADAPTERTYPES_H
#define VTDM_OBJIMP_TMPHYSICALADAPTERTYPES_H

#include "VtmapiApi.h"  // Vt_ADAPTER_INFO_EX and its nested records

#include "SysfsReaders.h"  // Vt_INTERRUPT_INFO
#include "TslyString.h"

#include <cstdint>

// Chip family of a NIC function: the NIC type of the device-access records.
enum eNicType : uint32_t {
  kNIC_NON_TESSALY_NIC = 0,
  kNIC_TSLYK377 = 2,
  kNIC_UNKNOWN_NIC = 3,
  kNIC_TSLYK373 = 4,
  kNIC_TSLYK8V47 = 5,
  kNIC_TSLYK8YXX = 6,
  kNIC_RIVULET = 7,
  kNIC_ISCSI_DEVICE = 103,
  kNIC_FCOE_DEVICE = 105,
};

enum eBusType : uint32_t {
  kBusTypeUnknown = 0,
  kBusTypeUnsupported = 1,
  kBusTypePCI = 2,
  kBusTypePCMCIA = 3,
  kBusType1394 = 4,
  kBusTypeUSB = 5,
};

enum eBusMode : uint32_t {
  kBusModeUnknown = 0,
  kBusModePCI = 1,
  kBusModePCIX = 2,
  kBusModePCIE = 3,
};

enum ePCIESpeed : uint32_t {
  kPCIESpeedUnknown = 0,
  kPCIESpeed25 = 1,
  kPCIESpeed50 = 2,
  kPCIESpeed75 = 3,
  kPCIESpeed80 = 4,
};

enum eBusSpeed : uint32_t {
  kBusSpeedUnknown = 0,
  kBusSpeed33MHZ = 1,
  kBusSpeed66MHZ = 2,
  kBusSpeed133MHZ = 3,
  kBusSpeed100MHZ = 4,
  kBusSpeed50MHZ = 5,
};

enum eBusWidth : uint32_t {
  kBusWidthUnknown = 0,
  kBusWidth32bit = 1,
  kBusWidth64bit = 2,
  kBusWidthPCIE_1x = 3,
  kBusWidthPCIE_2x = 4,
  kBusWidthPCIE_4x = 5,
  kBusWidthPCIE_8x = 6,
  kBusWidthPCIE_12x = 7,
  kBusWidthPCIE_16x = 8,
  kBusWidthPCIE_32x = 9,
};

// The adapter information record, filled from the adapter's first function.
struct PHYSICAL_ADAPTER_R_INFO {
  TslyString Description;
  TslyString Title;
  TslyString Manufacturer;
  eBusType BusType = kBusTypeUnknown;
  eBusMode BusMode = kBusModeUnknown;
  eNicType NicType = static_cast<eNicType>(0);
  uint32_t SlotNumber = 0;
  TslyString ASICVersion;
  uint32_t VendorID = 0;
  uint32_t DeviceID = 0;
  uint32_t SubsystemVendorID = 0;
  uint32_t SubsystemID = 0;
  uint32_t ext_phy_config = 0;
  uint32_t ext_phy_config2 = 0;
  ePCIESpeed PCIESpeed = kPCIESpeedUnknown;
  eBusSpeed BusSpeed = kBusSpeedUnknown;
  eBusWidth BusWidth = kBusWidthUnknown;
  TslyString RQKVersion;
  uint32_t ChipRevID = 0;
  uint32_t InternalRamSize = 0;
  uint32_t BarSize = 0;
  uint32_t MemBaseLow2 = 0;
  uint32_t MemBaseHigh2 = 0;
  uint32_t flow_ctrl = 0;
  Vt_IP_ADAPTER_GATEWAY_ADDRESS gateway_v6 = {};
  Vt_OFFLOAD_TCP_IP_CHECKSUM ol_802_3_tcpip_chksum = {};
  Vt_OFFLOAD_TCP_LARGE_SEND ol_802_3_lso = {};
  Vt_OFFLOAD_TCP_CONNECTION ol_802_3_tcp_conn = {};
  Vt_TASK_OFFLOAD ol_task = {};
  Vt_TCP_CONNECTION_OFFLOAD ol_conn = {};
  uint32_t valid = 0;
  uint32_t NVRAMSize = 0;
  Vt_INTERRUPT_INFO InterruptInfo = {};
  uint32_t flags = 0;
  uint32_t MaxSpeed = 0;
  uint32_t linkSetting = 0;
  uint32_t OEMMode = 0;
};

// Firmware kinds: the keys of an adapter's firmware version list.
enum eFirmwareType : uint32_t {
  kBootCode = 0,
  kBootCode2 = 1,
  kPXE = 2,
  kISCSI = 3,
  kUMP = 4,
  kIPMI = 5,
  kNCSI = 6,
  kASF = 7,
  kDASH = 8,
  kTSTORM = 9,
  kCSTORM = 10,
  kXSTORM = 11,
  kUSTORM = 12,
  kFCoE = 13,
  kFCode = 14,
  kEFI_X86 = 15,
  kEFI_IPF = 16,
  kEFI_EBC = 17,
  kEFI_X64 = 18,
  kMFW = 19,
  kSMASH = 20,
  kMGMT_NA = 21,
  kRQK = 22,
  kMBI = 23,
  kExtPhyFwVer = 24,
  kHWIN = 25,
  kMfgKit = 26,
  kMfgTime = 27,
  kPLDM = 28,
};

// One row of the ASIC version table: four PCI ids, the model text shown to
// users and the edition flags (read by the function's OEM edition test).
struct DEVICE_INFO {
  uint32_t uVendorId;
  uint32_t uDeviceId;
  uint32_t uSubSystemVendorId;
  uint32_t uSubSystemDeviceId;
  char const* ChipNumberStr;
  uint32_t uFlags;
};

// The ASIC version table (TmAsicVersionTable.cpp): rows in search order, the
// first match wins; it ends with a row whose members are all 0xFFFFFFFF.
extern const DEVICE_INFO DeviceIdToAsicVersionList[];

#endif
