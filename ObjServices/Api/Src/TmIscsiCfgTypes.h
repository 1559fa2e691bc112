// The configuration records of an iSCSI device: its iface files, its general
// configuration (the iface files as a whole), the negotiation defaults of
// open-iscsi and the boot configuration kept in the adapter's NVRAM.
#ifndef VTDM_TM_ISCSI_CFG_TYPES_H
#define VTDM_TM_ISCSI_CFG_TYPES_H

#include "TmStorageTypes.h"

#include <list>
#include <map>

constexpr U32 kIscsiValueNotSet = 0xFFFFFFFF;

// How an iface gets its address.
enum eISCSI_IP_CATEGORY : U32 { kUNSPECIFIED = 0, kDHCP = 1, kSTATIC = 2 };

// What a writer of the general configuration is to do with an iface file.
enum eISCSI_IFACE_FILE_STATE : U32 { kNotUpdated = 0, kUpdated = 1, kCreated = 2, kDeleted = 3 };

struct ISCIS_IPV6_ADDR {
  TslyString address;
  U32 prefixlen = kIscsiValueNotSet;
};

// The contents of one iface file; all ones marks a number that is not set.
struct IFACE_FILE_INFO {
  U32 MTU = kIscsiValueNotSet;
  eISCSI_IP_CATEGORY IPCategory = kUNSPECIFIED;
  bool isIPv4 = true;
  U32 VLAN_ID = kIscsiValueNotSet;
  U32 IFACE_NUM = kIscsiValueNotSet;
  TslyString InitiatorName;
  TslyString IPv4Address;
  TslyString IPv4SubnetMask;
  TslyString IPv4DefaultGateway;
  ISCIS_IPV6_ADDR IPv6Address;
  eISCSI_IFACE_FILE_STATE ModifiedState = kNotUpdated;
};

struct IFACE_FILE_INFO_EX {
  TslyString IFaceFileName;
  IFACE_FILE_INFO IFaceFileInfo;
};

struct _Vt_ISCSI_IFACE_INFO {
  TslyString ifaceFileName;
  TslyString vlanId;
};
typedef _Vt_ISCSI_IFACE_INFO Vt_ISCSI_IFACE_INFO;

// The device's iface files, by file name.
struct ISCSI_GENERAL_CFG_EX_INFO {
  U32 MTU = kIscsiValueNotSet;
  U32 VLANID = kIscsiValueNotSet;
  bool ProcessRouterAdvertisements = false;
  bool IPv4EnableDHCP = false;
  std::list<TslyString> IPv4Addresses;
  std::list<TslyString> IPv4DefaultGateways;
  std::list<TslyString> IPv4SubnetMasks;
  bool IPv6EnableDHCP = false;
  std::list<ISCIS_IPV6_ADDR> IPv6Addresses;
  std::list<ISCIS_IPV6_ADDR> IPv6Gateways;
  std::map<TslyString, IFACE_FILE_INFO> IFaceInfo;
};

// The session parameters open-iscsi's configuration file gives.
struct ISCSI_NEGOTIATION_R_INFO {
  bool InitialR2T = false;
  bool ImmediateData = false;
  bool DataSequenceInOrder = false;
  bool DataPDUInOrder = false;
  U32 MaxOutstandingR2T = 0;
  U32 FirstBurstLength = 0;
  U32 MaxBurstLength = 0;
  U32 ErrorRecoveryLevel = 0;
  U32 DefaultTimeToWait = 0;
  U32 DefaultTimeToRetain = 0;
  U32 MaxConnections = 0;
};

struct ISCSI_BOOT_SOURCE_INFO {
  bool Enabled = false;
  TslyString Address;
  U16 TCPPort = 0;
  U16 LUN = 0;
  TslyString Name;
  TslyString ChapID;
  TslyString ChapSecret;
};

struct ISCSI_BOOT_MPIO_INFO {
  TslyString MACAddress;
  bool UseIndependentTargetPortal = false;
  bool UseIndependentTargetName = false;
};

// The iSCSI boot block of the adapter's NVRAM, as values.
struct ISCSI_BOOT_CFG_INFO {
  bool ChapAuthentication = false;
  bool UseDHCPForInitiator = false;
  bool UseDHCPForTargetInfo = false;
  bool UseTCPTimestamp = false;
  bool TargetAsFirstHDD = false;
  bool HBAMode = false;
  U8 BootToIscsiTarget = 0;
  TslyString DHCPVendorID;
  U8 LinkUpDelay = 0;
  U8 LUNBusyRetryCount = 0;
  U16 IPMode = 1;  // 1 IPv4, 2 IPv6
  TslyString IPAddress;
  TslyString IPSubnetMask;
  TslyString IPGateway;
  TslyString IPDNS1;
  TslyString IPDNS2;
  TslyString InitiatorName;
  TslyString ChapID;
  TslyString ChapSecret;
  ISCSI_BOOT_SOURCE_INFO BootSourceInfo[2];
  ISCSI_BOOT_MPIO_INFO MPIOInfo;
  U32 valid = 0;
  U16 DHCPRequestTimeout = 0;
  U16 TargetLoginTimeout = 0;
  U16 VLANID = 0;
};

#endif
