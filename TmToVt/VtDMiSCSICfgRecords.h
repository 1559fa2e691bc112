// Records of the iSCSI configuration operations of the management C API:
// the boot configuration of a PCI function, the general configuration of
// an iSCSI device and its iface files. Plain C.
#ifndef VTDM_ISCSI_CFG_RECORDS_H
#define VTDM_ISCSI_CFG_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMIscsiBootFields.h"
#include "VtDMIscsiGenCfgFields.h"

typedef enum {
  VtDM_kIPV4Type = 0,
  VtDM_kIPV6Type = 1,
  VtDM_kIfaceType = 2,
} eVtDM_GENERAL_CFG_ENTRY;

// What a set does with an iface file.
typedef enum {
  VtDM_kNotUpdated = 0,
  VtDM_kUpdated = 1,
  VtDM_kCreated = 2,
  VtDM_kDeleted = 3,
} eVtDM_ISCSI_IFACE_FILE_STATE;

typedef enum {
  VtDM_kUNSPECIFIED = 0,
  VtDM_kDHCP = 1,
  VtDM_kSTATIC = 2,
} eVtDM_ISCSI_IP_CATEGORY;

VTDM_PACK_BEGIN

// One boot target; the MPIO part; the record (its fields and what each
// one is are in VtDMIscsiBootFields.h). The IP addresses have sin_family 2
// (IPv4) or 23 (IPv6); Reserved[0] is, on a Zr4 function, the boot protocol
// of the port's boot agent; IPMode is 1 IPv4, 2 IPv6; Version must be 1.
typedef struct VtDM_ISCSI_BOOT_SOURCE_INFO {
  VTDM_ISCSI_BOOT_SOURCE_FIELDS(VTDM_ROW_DECL, _)
} VtDM_ISCSI_BOOT_SOURCE_INFO;

typedef struct VtDM_ISCSI_BOOT_MPIO_INFO {
  VTDM_ISCSI_BOOT_MPIO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_ISCSI_BOOT_MPIO_INFO;

typedef struct VtDM_ISCSI_BOOT_CFG_INFO {
  VTDM_ISCSI_BOOT_CFG_FIELDS(VTDM_ROW_DECL, _)
} VtDM_ISCSI_BOOT_CFG_INFO;

typedef struct VtDM_GENERAL_CFG_IPV4 {
  VTDM_GENERAL_CFG_IPV4_FIELDS(VTDM_ROW_DECL, _)
} VtDM_GENERAL_CFG_IPV4;

// Padding carries the prefix length (a u32 in host byte order on a set; a
// get writes its low byte into Padding[0]).
typedef struct VtDM_GENERAL_CFG_IPV6 {
  VTDM_GENERAL_CFG_IPV6_FIELDS(VTDM_ROW_DECL, _)
} VtDM_GENERAL_CFG_IPV6;

typedef struct VtDM_ISCIS_IPV6_ADDR {
  VTDM_ISCSI_IPV6_ADDR_FIELDS(VTDM_ROW_DECL, _)
} VtDM_ISCIS_IPV6_ADDR;

// One iface file.
typedef struct VtDM_IFACE_FILE_INFO {
  VTDM_IFACE_FILE_FIELDS(VTDM_ROW_DECL, _)
} VtDM_IFACE_FILE_INFO;

typedef struct VtDM_GENERAL_CFG_ENTRY {
  union {
    VtDM_GENERAL_CFG_IPV4 IPv4Cfg;
    VtDM_GENERAL_CFG_IPV6 IPv6Cfg;
    VtDM_IFACE_FILE_INFO IfaceCfg;
  };
  eVtDM_GENERAL_CFG_ENTRY EntryType;
} VtDM_GENERAL_CFG_ENTRY;

// A variable-length record: CfgEntryCount entries follow, the first in
// CfgEntry. k >= 1 entries take (k - 1) * 872 + 1152 bytes.
typedef struct VtDM_ISCSI_GENERAL_CFG_EX_INFO {
  VtDM_UINT64 Version;  // must be 1 on a set
  VtDM_UINT32 MTU;
  VtDM_UINT32 VLANID;
  VtDM_UINT32 Reserved[64];
  VtDM_Boolean ProcessRouterAdvertisements;
  VtDM_Boolean IPv4EnableDHCP;
  VtDM_Boolean IPv6EnableDHCP;
  VtDM_UINT8 Padding[3];
  VtDM_UINT16 CfgEntryCount;
  VtDM_GENERAL_CFG_ENTRY CfgEntry[1];
} VtDM_ISCSI_GENERAL_CFG_EX_INFO;

typedef struct VtDM_ISCSI_IFACE_INFO {
  char ifaceFileName[65];
  char vlanId[9];
} VtDM_ISCSI_IFACE_INFO;

typedef struct VtDM_ISCSI_IFACE_INFO_EX {
  char IFaceFileName[65];
  VtDM_IFACE_FILE_INFO IFaceFileInfo;  // its Key is not used
} VtDM_ISCSI_IFACE_INFO_EX;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_ISCSI_BOOT_SOURCE_INFO, 1032);
VTDM_RECORD_SIZE(VtDM_ISCSI_BOOT_MPIO_INFO, 18);
VTDM_RECORD_SIZE(VtDM_ISCSI_BOOT_CFG_INFO, 3842);
VTDM_RECORD_SIZE(VtDM_IFACE_FILE_INFO, 868);
VTDM_RECORD_SIZE(VtDM_GENERAL_CFG_ENTRY, 872);
VTDM_RECORD_SIZE(VtDM_ISCSI_GENERAL_CFG_EX_INFO, 1152);
VTDM_RECORD_SIZE(VtDM_ISCSI_IFACE_INFO, 74);
VTDM_RECORD_SIZE(VtDM_ISCSI_IFACE_INFO_EX, 933);

#endif
