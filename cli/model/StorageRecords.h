// The records the model keeps for a host's storage objects: iSCSI devices,
// their portals, sessions and targets, FCoE devices, their VN ports and
// targets, and the LUNs of both.
#ifndef VTDM_CLI_MODEL_STORAGE_RECORDS_H
#define VTDM_CLI_MODEL_STORAGE_RECORDS_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ModelRecords.h"
#include "TslyString.h"
#include "VtDMFCoEFields.h"

// An address of a portal, a session end or a discovery portal.
struct IpAddrRecord {
  uint16_t family = 0;  // 2 IPv4, 23 IPv6
  uint8_t address[16] = {};  // IPv4: the host API's 32-bit word in the first four bytes
  uint32_t port = 0;
  uint32_t tag = 0;  // the host API's portal handle of a target portal
};

// Family and address equal (and the port too when asked).
bool SameIpAddr(const IpAddrRecord& a, const IpAddrRecord& b, bool withPort);
// The address as text, without its port ("" for no address).
TslyStringT<char> IpAddrText(const IpAddrRecord& address);
// An IPv4 or IPv6 address text with the port: false for anything else.
bool ParseIpAddr(const char* text, uint32_t port, IpAddrRecord& out);

// What an iSCSI device's information tells.
struct IscsiDeviceInfo {
  TslyStringT<char> DriverVersion;
  TslyStringT<char> DriverDate;
  TslyStringT<char> DriverName;
  uint32_t DriverLoaded = 0;
  std::vector<IscsiIPv4Info> IPv4Addresses;  // the runtime address entries
  std::vector<IscsiIPv6Info> IPv6Addresses;
  TslyStringT<char> MacAddress;  // the function's iSCSI MAC, 12 hex digits
  // The default negotiation values (flags 0 or 1).
  uint8_t InitialR2T = 0;
  uint8_t ImmediateData = 0;
  uint8_t DataSequenceInOrder = 0;
  uint8_t DataPDUInOrder = 0;
  uint32_t MaxOutstandingR2T = 0;
  uint32_t FirstBurstLength = 0;
  uint32_t MaxBurstLength = 0;
  uint32_t ErrorRecoveryLevel = 0;
  uint32_t DefaultTimeToWait = 0;
  uint32_t DefaultTimeToRetain = 0;
  uint32_t MaxConnections = 0;
  TslyStringT<char> InstanceId;
  TslyStringT<char> Title;
  uint32_t Available = 0;
};

// The initiator counters of an iSCSI device, in the host API record's order.
#define ISCSI_GENERAL_COUNTERS(X)                                                                     \
  X(LoginAcceptRsps) X(LoginOtherFailRsps) X(LoginRedirectRsps) X(LoginAuthFailRsps)                 \
  X(LoginAuthenticateFails) X(LoginNegotiateFails) X(LogoutNormals) X(LogoutOtherCodes) X(LoginFailures) \
  X(SessionDigestErrorCount) X(SessionConnectionTimeoutErrorCount) X(SessionFormatErrorCount)         \
  X(SessionFailureCount)

// A snapshot of an iSCSI device's initiator counters; Valid is 1 when it
// holds a reading.
struct IscsiGeneralStats {
  uint32_t Valid = 0;
  uint64_t UniqueAdapterId = 0;
  uint32_t SessionCount = 0;  // the device's sessions at the reading
#define ISCSI_GENERAL_COUNTER(name) uint32_t name = 0;
  ISCSI_GENERAL_COUNTERS(ISCSI_GENERAL_COUNTER)
#undef ISCSI_GENERAL_COUNTER
};

// The offload connection count, kept on Windows hosts only.
struct IscsiCustomStats {
  uint32_t Valid = 0;
  uint32_t OffloadTCPConnections = 0;
};

// An IPv6 address of an iSCSI device's configuration.
struct IscsiIPv6Address {
  uint8_t address[16] = {};
  uint32_t prefixLength = 0;
};

// One iface file of an iSCSI device: its IP category (0 unspecified, 1
// DHCP, 2 static), family, VLAN, iface number, initiator name, addresses and
// MTU, and what a save does with it (0 nothing, 1 update, 2 create, 3 delete).
struct IFaceFileSettings {
  int32_t ipCategory = 0;
  bool isIPv4 = false;
  int32_t vlanId = 0;
  int32_t ifaceNumber = 0;
  std::string initiatorName;
  std::string ipv4Address;
  std::string ipv4SubnetMask;
  std::string ipv4DefaultGateway;
  uint8_t ipv6Address[16] = {};
  int32_t ipv6PrefixLength = 0;
  int32_t changeState = 0;
  int32_t mtu = 1500;
};

// An iSCSI device's general configuration: entry i of the three IPv4 lists
// (host API numbers, first byte lowest) belongs to one address, and so do
// entry i of the two IPv6 lists; the iface files by name.
struct IscsiGeneralSettings {
  uint32_t valid = 0;
  uint32_t vlanId = 0;
  uint32_t mtu = 0;
  uint32_t ipv4Dhcp = 0;
  std::vector<uint32_t> ipv4Addresses;
  std::vector<uint32_t> ipv4SubnetMasks;
  std::vector<uint32_t> ipv4DefaultGateways;
  uint32_t routerAdvertisements = 0;
  uint32_t ipv6Dhcp = 0;
  std::vector<IscsiIPv6Address> ipv6Addresses;
  std::vector<IscsiIPv6Address> ipv6Gateways;
  std::map<std::string, IFaceFileSettings> ifaceFiles;
};

// A discovery portal: its address, the instance name of the HBA it was
// added through and the initiator port number the host gave with it.
// The short form of a function's extended link status that the storage
// devices answer: the record's version word (1), driver loaded, DHCP on,
// MTU.
struct LinkStatusSummary {
  uint32_t Version = 0;
  uint32_t DriverLoaded = 0;
  uint32_t DhcpEnabled = 0;
  uint32_t Mtu = 0;
};

struct DiscoveryPortalEntry {
  IpAddrRecord Address;
  TslyStringT<char> Hba;
  uint32_t Number = 0;
};

// What a login through an iSCSI device names, in the order the device's
// login takes it. The secrets are handed to the host and kept nowhere.
struct IscsiLoginRequest {
  TslyStringT<char> TargetName;
  uint8_t AuthType = 0;  // 1 CHAP, 2 mutual CHAP; anything else is sent as none
  TslyStringT<char> ChapName;
  TslyStringT<char> ChapSecret;
  TslyStringT<char> IfaceFile;  // empty for none
  IpAddrRecord Portal;
  uint64_t Reserved = 0;
  TslyStringT<char> InitiatorChapName;
  TslyStringT<char> InitiatorChapSecret;
  uint8_t Persistent = 0;
  uint8_t HeaderDigest = 0;
  uint8_t DataDigest = 0;
  uint8_t Mpio = 0;
  uint8_t Iser = 0;
};

// An iface file of an iSCSI device: its name and its VLAN text.
struct IscsiIfaceEntry {
  TslyStringT<char> Name;
  TslyStringT<char> Vlan;
};

// An iSCSI target's record.
struct IscsiTargetInfo {
  uint32_t Type = 0;  // 0 static, 1 iSNS, 2 SendTargets, 3 persistent, 4 other, 5 HBA, 6 iSER
  TslyStringT<char> Name;
  TslyStringT<char> Alias;
  bool Persistent = false;
  uint32_t Valid = 0;
};

// The record of a target with each host's persistency flag, in host-name
// order.
struct IscsiTargetHostsInfo {
  IscsiTargetInfo Info;
  std::vector<std::pair<TslyStringT<char>, bool>> Hosts;
};

// One persistent login of a target: the HBA it logs in through, the
// target's handle and the portal it logs in to.
struct PersistentLoginEntry {
  TslyStringT<char> Hba;
  uint32_t TargetHandle = 0;
  uint8_t Flag = 1;
  IpAddrRecord Portal;
};

// A volume on a LUN.
struct LunVolumeRInfo {
  TslyStringT<char> VolumeName;
  TslyStringT<char> MountPaths;
  uint32_t PhysicalDrive = 0;
  uint32_t MajorNumber = 0;
  uint32_t MinorNumber = 0;
};

// The two ids of a session through which a LUN is seen.
struct LUN_SESSION {
  uint64_t SessionId = 0;
  uint64_t SessionId2 = 0;
};

// A LUN's record, the same for FCoE and iSCSI LUNs.
struct LUN_R_INFO {
  uint32_t SCSIUnitNumber = 0;
  uint32_t DeviceType = 0;
  uint64_t Capacity = 0;
  TslyStringT<char> VendorId;
  TslyStringT<char> ProductId;
  TslyStringT<char> ProductRevision;
  TslyStringT<char> DeviceName;
  uint32_t Valid = 0;
  std::vector<LunVolumeRInfo> Volumes;
  std::vector<LUN_SESSION> Sessions;  // empty for FCoE LUNs
};

// A LUN of a target as every host that sees it: the record (without its
// volumes) and, per host name, that host's volumes of the LUN.
struct IscsiLunInfo {
  LUN_R_INFO Info;
  std::vector<TslyStringT<char>> Hosts;
  std::vector<std::vector<LunVolumeRInfo>> Volumes;
};

// An FCoE device's record.
struct FCoERInfo {
  TslyStringT<char> Id;
  TslyStringT<char> InstanceId;
  TslyStringT<char> Description;
  TslyStringT<char> Title;
  TslyStringT<char> DriverVersion;
  TslyStringT<char> DriverDate;
  TslyStringT<char> DriverName;
  bool DriverLoaded = false;
  TslyStringT<char> MacAddress;  // 12 upper-case hex digits
  uint8_t Wwnn[8] = {};
  uint8_t Wwpn[8] = {};
  uint32_t Mtu = 0;
  uint8_t FcfSelectionMethod = 0;
  TslyStringT<char> FriendlyName;
  uint32_t VlanId = 0;
  uint32_t Valid = 0;
};

// A VN port's record.
struct VNPortRInfo {
  TslyStringT<char> Id;
  uint8_t Wwpn[8] = {};
  uint8_t Wwnn[8] = {};
  uint8_t ParentWwpn[8] = {};
  uint8_t NpivTag[16] = {};
  uint8_t FpmaMac[6] = {};
  uint8_t FabricName[8] = {};
  uint8_t FcfMac[6] = {};
  uint8_t FcfNodeWwn[8] = {};
  uint8_t FcfPortWwn[8] = {};
  uint32_t PortFcId = 0;
  uint32_t FcMap = 0;
  uint16_t FabricVlan = 0;
  uint8_t FabricPriority = 0;
  uint8_t PortType = 0;
  uint32_t LinkKeepaliveInterval = 0;
  uint64_t Speed = 0;
  uint32_t Valid = 0;
};

// An FCoE target's record.
struct FCoETargetRInfo {
  TslyStringT<char> Id;
  uint8_t Wwpn[8] = {};
  uint8_t Wwnn[8] = {};
  uint32_t FcId = 0;
  uint32_t ScsiBusNumber = 0;
  uint32_t ScsiTargetNumber = 0;
  uint32_t Valid = 0;
};

// A snapshot of an FCoE device's HBA counters, in the host API record's
// order; Version is 1 when the snapshot holds counters.
struct FCoEStatsInfo {
  int32_t Version = 0;
  TslyStringT<char> Name;
#define FCOE_STATS_COUNTER(name) uint64_t name = 0;
  VTDM_FCOE_HBA_COUNTERS(FCOE_STATS_COUNTER)
#undef FCOE_STATS_COUNTER
};

// An FCoE device's general configuration: mask bit 0x8 marks the link-down
// timeout as set, 0x10 the port-down timeout.
struct FCoEGeneralCfg {
  uint32_t Mask = 0;
  uint32_t LinkDownTimeout = 0;
  uint32_t PortDownTimeout = 0;
  uint32_t Valid = 0;
};

#endif
