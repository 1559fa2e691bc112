// Physical-adapter records of the management C API: one VPD keyword, one
// firmware component, and the adapter entry with its bus and interrupt data.
// Plain C.
#ifndef VTDM_ADAPTER_RECORDS_H
#define VTDM_ADAPTER_RECORDS_H

#include "VtDMAdapterFields.h"
#include "VtDMApiTypes.h"

typedef enum {
  VtDM_kBootCode = 0,
  VtDM_kBootCode2 = 1,
  VtDM_kPXE = 2,
  VtDM_kISCSI = 3,
  VtDM_kUMP = 4,
  VtDM_kIPMI = 5,
  VtDM_kNCSI = 6,
  VtDM_kASF = 7,
  VtDM_kDASH = 8,
  VtDM_kTSTORM = 9,
  VtDM_kCSTORM = 10,
  VtDM_kXSTORM = 11,
  VtDM_kUSTORM = 12,
  VtDM_kFCoE = 13,
  VtDM_kFCode = 14,
  VtDM_kEFI_X86 = 15,
  VtDM_kEFI_IPF = 16,
  VtDM_kEFI_EBC = 17,
  VtDM_kEFI_X64 = 18,
  VtDM_kMFW = 19,
  VtDM_kSMASH = 20,
  VtDM_kMGMT_NA = 21,
  VtDM_kRQK = 22,
  VtDM_kMBI = 23,
  VtDM_kExtPhyFwVer = 24,
  VtDM_kHWIN = 25,
  VtDM_kMfgKit = 26,
  VtDM_kMfgTime = 27,
  VtDM_kPLDM = 28,
} eVtDM_FirmwareType;

// The bus and adapter enumerations carry the object model's numbers.
typedef enum {
  VtDM_kBusTypeUnknown = 0,
  VtDM_kBusTypeUnsupported = 1,
  VtDM_kBusTypePCI = 2,
  VtDM_kBusTypePCMCIA = 3,
  VtDM_kBusType1394 = 4,
  VtDM_kBusTypeUSB = 5,
} eVtDM_BusType;

typedef enum {
  VtDM_kBusModeUnknown = 0,
  VtDM_kBusModePCI = 1,
  VtDM_kBusModePCIX = 2,
  VtDM_kBusModePCIE = 3,
} eVtDM_BusMode;

typedef enum {
  VtDM_kPCIESpeedUnknown = 0,
  VtDM_kPCIESpeed25 = 1,
  VtDM_kPCIESpeed50 = 2,
  VtDM_kPCIESpeed75 = 3,
  VtDM_kPCIESpeed80 = 4,
} eVtDM_PCIESpeed;

typedef enum {
  VtDM_kBusSpeedUnknown = 0,
  VtDM_kBusSpeed33MHZ = 1,
  VtDM_kBusSpeed66MHZ = 2,
  VtDM_kBusSpeed133MHZ = 3,
  VtDM_kBusSpeed100MHZ = 4,
  VtDM_kBusSpeed50MHZ = 5,
} eVtDM_BusSpeed;

typedef enum {
  VtDM_kBusWidthUnknown = 0,
  VtDM_kBusWidth32bit = 1,
  VtDM_kBusWidth64bit = 2,
  VtDM_kBusWidthPCIE_1x = 3,
  VtDM_kBusWidthPCIE_2x = 4,
  VtDM_kBusWidthPCIE_4x = 5,
  VtDM_kBusWidthPCIE_8x = 6,
  VtDM_kBusWidthPCIE_12x = 7,
  VtDM_kBusWidthPCIE_16x = 8,
  VtDM_kBusWidthPCIE_32x = 9,
} eVtDM_BusWidth;

// The chip family (the object model's NIC types, same numbers).
typedef enum {
  VtDM_kNIC_NON_VELTRIN_NIC = 0,
  VtDM_kNIC_TSLYK377 = 2,
  VtDM_kNIC_UNKNOWN_NIC = 3,
  VtDM_kNIC_TSLYK373 = 4,
  VtDM_kNIC_TSLYK8V47 = 5,
  VtDM_kNIC_TSLYK8YXX = 6,
  VtDM_kNIC_RIVULET = 7,
} eVtDM_AdapterType;

VTDM_PACK_BEGIN

typedef struct VtDM_VPD_INFO {
  VTDM_VPD_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_VPD_INFO;

typedef struct VtDM_FIRMWARE_INFO {
  VTDM_FIRMWARE_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_FIRMWARE_INFO;

// Two views of the characteristics (VTDM_INTERRUPT_INFO_FIELDS names the
// fields by their paths).
typedef struct VtDM_INTERRUPT_INFO {
  VtDM_UINT32 IntType;
  union {
    struct {
      VtDM_UINT8 IntPin;
      VtDM_UINT8 IntLine;
    } LineBased;
    struct {
      VtDM_UINT8 MsiVersion;
      VtDM_UINT8 Reserved;
      VtDM_UINT32 NumOfEnabledMsgs;
      VtDM_UINT32 NumOfCapableMsgs;
    } Msi;
  } Charactristic;
} VtDM_INTERRUPT_INFO;

typedef struct VtDM_AdapterEntry {
  VTDM_ADAPTER_ENTRY_FIELDS(VTDM_ROW_DECL, _)
} VtDM_AdapterEntry;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_VPD_INFO, 264);
VTDM_RECORD_SIZE(VtDM_FIRMWARE_INFO, 80);
VTDM_RECORD_SIZE(VtDM_INTERRUPT_INFO, 14);
VTDM_RECORD_SIZE(VtDM_AdapterEntry, 1088);

#endif
