// Function records of the management C API: the PCI function's information
// record and the maker-specific NIC statistics. Plain C.
#ifndef VTDM_FUNCTION_RECORDS_H
#define VTDM_FUNCTION_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMNicVltnStatsFields.h"
#include "VtDMPortRecords.h"  // eVtDM_LinkStatus

VTDM_PACK_BEGIN

typedef struct VtDM_WWN {
  VtDM_UINT8 WWN[8];
} VtDM_WWN;

typedef struct VtDM_FUNCTION_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  char InstanceId[256];
  char Description[256];
  char Title[256];
  char DriverVersion[64];
  char DriverDate[64];
  char DriverName[64];
  char MemoryAddress[64];
  VtDM_MAC PermanentMacAddress;
  VtDM_UINT32 Handle;
  VtDM_UINT32 BusNo;
  VtDM_UINT32 DeviceNo;
  VtDM_UINT32 FunctionNo;
  VtDM_UINT32 InterruptRequest;
  VtDM_UINT32 MsiVersion;
  VtDM_UINT32 MFMode;
  VtDM_UINT16 VendorID;
  VtDM_UINT16 DeviceID;
  VtDM_UINT16 SubVendorID;
  VtDM_UINT16 SubDeviceID;
  VtDM_UINT32 Reserved[30];
  eVtDM_LinkStatus LinkState;
  VtDM_Boolean DriverLoaded;
  VtDM_Boolean IsResourceReadOnly;
  VtDM_UINT32 SupportedFlags;
  VtDM_UINT32 FlowCtrl;
  VtDM_MAC iSCSIMACAddr;
  VtDM_MAC FCoEMACAddr;
  VtDM_WWN FCoENodeWWN;
  VtDM_WWN FCoEPortWWN;
  VtDM_UINT32 ext_phy_config;
  VtDM_UINT32 ext_phy_config2;
  VtDM_UINT32 phy_link_speed_mbps;
  VtDM_UINT32 MaxPhyPorts;
  VtDM_UINT32 port_default_cfg;
  VtDM_UINT32 virtualization_caps;
  VtDM_UINT32 virtualization_props;
  VtDM_UINT8 Padding[6];
  VtDM_UINT32 DriverInterfaceVersionMajor;
  VtDM_UINT32 DriverInterfaceVersionMinor;
  VtDM_UINT32 DrvBuildVerNum;
  VtDM_UINT16 SupportedTestFlags;
  VtDM_UINT16 SupportedTestCount;
} VtDM_FUNCTION_R_INFO;

// Version 1 or 2 (it stands after the four FEC counters).
typedef struct VtDM_NIC_VLTN_STATS_INFO {
  VTDM_NIC_VLTN_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_NIC_VLTN_STATS_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_WWN, 8);
VTDM_RECORD_SIZE(VtDM_FUNCTION_R_INFO, 1298);
VTDM_RECORD_SIZE(VtDM_NIC_VLTN_STATS_INFO, 876);

#endif
