// The open-iscsi iface files of an adapter's offloaded iSCSI function, read
// into configuration records and created, updated and deleted from them with
// iscsiadm. No entry point reaches these operations yet
// (VtmapiGetISCSIConfig2 and VtmapiSetISCSIConfig2 answer 200).
#ifndef VTDM_API_ISCSI_CONFIG2_H
#define VTDM_API_ISCSI_CONFIG2_H

#include "AdapterInfo.h"

#include <cstdint>

// One iface file.
typedef struct VTMAPI_ISCSI_CONFIG_LNX {
  uint32_t Version;         // 1
  char IfaceName[256];      // the file name, also the iface name of iscsiadm -I
  char InitiatorName[256];  // empty for none
  uint32_t IPCategory;      // 1 DHCP, 2 static address, 3 unspecified
  uint32_t IsIPv4;          // 1 IPv4, 0 IPv6
  int32_t VLAN_ID;          // -1 none
  int32_t IFACE_NUM;        // -1 none
  uint8_t IPv4Address[4];
  uint8_t IPv4SubnetMask[4];      // all ones when no prefix length is known
  uint8_t IPv4DefaultGateway[4];  // all ones when an IPv4 address is read
  uint8_t IPv6Address[16];
  int32_t IPv6PrefixLength;  // -1 unknown
  uint32_t Reserved[5];
  uint32_t ModifiedState;  // 1 as read, 2 update, 3 create, 4 delete
  uint32_t ReturnCode;     // what the set operation made of the record: 0 done, else its iscsiadm code
} VTMAPI_ISCSI_CONFIG_LNX;

// Where the iface files live and which keys they carry on this distribution.
struct ISCSI_ENV_INFO {
  uint32_t DistroType;
  uint32_t MajorVersion, MinorVersion;
  uint32_t HasIfaceExtras;   // vlan_id, iface_num, initiatorname, subnet_mask
  uint32_t HasPrefixLength;  // "iface.ipaddress" may carry "/<prefix length>"
  const char* IfaceDir;
};

// 1 with the environment of a Red Hat or SUSE host, 0 on any other.
int InitISCSIEnv(ISCSI_ENV_INFO* env);

// Without records: count = the number of iface files. With records: one per
// iface file of the adapter, at most the caller's count; count = how many.
// 0, 6 (no known distribution) or 8 (the iface folder cannot be listed).
uint32_t GetISCSIConfig2(const ADAPTER_INFO* adapter, VTMAPI_ISCSI_CONFIG_LNX* records, uint32_t* count);
// Handles each record by its ModifiedState and stores the outcome in its
// ReturnCode. 0, or 6 (no known distribution).
uint32_t SetISCSIConfig2(const ADAPTER_INFO* adapter, VTMAPI_ISCSI_CONFIG_LNX* records, uint32_t count);

// iscsiadm result codes: 0 done, 1 failed, 2 the iface is in use by a
// session, 3 an address change refused while sessions are logged in.
uint32_t GetErrFromIscsiadmMsg(const char* output, bool updateFlag);

#endif
