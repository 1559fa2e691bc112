// Physical-port records of the management C API: the port information
// record, its DCBX/PFC frame counters, the transceiver identity texts, the
// raw transceiver pages, the (unsupported) QoS/DCBX parameter block, and the
// DCBX and LLDP settings and state of a port.
// Plain C.
#ifndef VTDM_PORT_RECORDS_H
#define VTDM_PORT_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMDcbxFields.h"
#include "VtDMPortInfoFields.h"
#include "VtDMPortConfigFields.h"

typedef enum {
  VtDM_kLinkDown = 0,
  VtDM_kLinkUp = 1,
} eVtDM_LinkStatus;

typedef enum {
  kVtDM_PhyMediaTypeUnknown = 0,
  kVtDM_PhyMediaTypeCopper = 1,
  kVtDM_PhyMediaTypeFiber = 2,
} eVtDM_HWCfgPhyMediaType;

typedef enum {
  VtDM_kMediaTypeUnknown = 0,
  VtDM_kMediaTypeUTP = 1,
  VtDM_kMediaTypeBNC = 2,
  VtDM_kMediaTypeAUI = 3,
  VtDM_kMediaTypeFIBER = 4,
  VtDM_kMediaTypeSERDES = 5,
  VtDM_kMediaTypeSERDES_SGMII = 6,
  VtDM_kMediaTypeXGXS = 7,
  VtDM_kMediaTypeXGXS_SGMII = 8,
  VtDM_kMediaTypeDA = 9,
  VtDM_kMediaTypeKR = 10,
} eVtDM_MediaType;

VTDM_PACK_BEGIN

// Version 1 or 2; port_speed_caps is filled from version 2 on.
// The three reserved words carry the FEC word (an mode, an mode type, force
// mode, force mode type), the speed word (1G-only flag, FEC mode,
// management-firmware speed, driver speed) and the auto-negotiation word (0,
// 0, BriskAN capability, BriskAN state), high to low byte.
typedef struct VtDM_PORTINFO {
  VTDM_PORT_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_PORTINFO;

typedef struct VtDM_PHYSICAL_PORT_STATS_R_INFO {
  VTDM_PORT_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_PHYSICAL_PORT_STATS_R_INFO;

typedef struct VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO {
  VTDM_TRANSCEIVER_FIELDS(VTDM_ROW_DECL, _)
} VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO;

// The transceiver's identification page (A0h) and diagnostics page (A2h).
typedef struct VtDM_DMIDATA {
  VtDM_UINT32 version;  // must be 1
  VtDM_UINT8 dataA0[256];
  VtDM_UINT8 dataA2[256];
  VtDM_UINT32 reserved[7];
} VtDM_DMIDATA;

typedef struct VtDM_QOS_CAPABILITIES {
  VtDM_INT32 CeeDcbxSupported;
  VtDM_INT32 IeeeDcbxSupported;
  VtDM_INT32 MacSecBypassSupported;
  VtDM_UINT32 NumberOfEtsCapableTrafficClasses;
  VtDM_UINT32 NumberOfPfcEnabledTrafficClasses;
  VtDM_UINT32 NumberOfTrafficClasses;
} VtDM_QOS_CAPABILITIES;
// The same record under its earlier name, for callers written against it.
typedef VtDM_QOS_CAPABILITIES VtDM_QOS_CAPABILITY;

typedef struct VtDM_QOS_PARAMETERS {
  VtDM_INT32 TransmissionSelectionEnabled;
  VtDM_INT32 ClassificationEnabled;
  VtDM_INT32 FlowControlEnabled;
  VtDM_UINT8 PriorityAssignmentTable[8];
  VtDM_INT32 PriorityFlowControlEnableArray[8];
  VtDM_UINT8 BandwidthAssignmentTable[8];
  VtDM_UINT8 TsaAssignmentTable[8];
} VtDM_QOS_PARAMETERS;

typedef struct VtDM_QOS_DCBX_PARAMS {
  VtDM_UINT32 Version;
  VtDM_UINT32 Valid_Fields;
  VtDM_Boolean QosEnabled;
  VtDM_QOS_CAPABILITIES CurrQosCap;
  VtDM_QOS_CAPABILITIES HwQosCap;
  VtDM_QOS_PARAMETERS OperationalQosParams;
  VtDM_QOS_PARAMETERS RemoteQosParams;
  VtDM_UINT32 reserved[32];
} VtDM_QOS_DCBX_PARAMS;

// One DCBX application-priority entry.
typedef struct VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE {
  VTDM_DCBX_APP_FIELDS(VTDM_ROW_DECL, _)
} VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE;

typedef struct VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS {
  VTDM_DCBX_CFG_FIELDS(VTDM_ROW_DECL, _)
} VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS;

typedef struct VtDM_PHYSICAL_PORT_DCBX_INFO {
  VTDM_DCBX_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_PHYSICAL_PORT_DCBX_INFO;

typedef struct VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS {
  VTDM_LLDP_CFG_FIELDS(VTDM_ROW_DECL, _)
} VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS;

typedef struct VtDM_PHYSICAL_PORT_LLDP_INFO {
  VTDM_LLDP_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_PHYSICAL_PORT_LLDP_INFO;

// A port's boot agent (option ROM) settings. Values: BootProtocol 0 none,
// 1 PXE, 2 RPL, 4 iSCSI, 5 FCoE; BootStrapType 0 auto, 1 BBS, 2 Int 18h,
// 3 Int 19h; HotKey 0 Ctrl-S, 1 Ctrl-B; LinkSpeed 0 (autonegotiation) to 13
// (100G); BannerTimeout up to 15; VLANID up to 1023. Version must be 1;
// prevent_fcoe and prevent_iscsi are reported by the read, the write passes 0.
typedef struct VtDM_RBX_BOOT_CFG_INFO {
  VTDM_BOOT_CFG_FIELDS(VTDM_ROW_DECL, _)
} VtDM_RBX_BOOT_CFG_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_PORTINFO, 860);
VTDM_RECORD_SIZE(VtDM_PHYSICAL_PORT_STATS_R_INFO, 176);
VTDM_RECORD_SIZE(VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO, 456);
VTDM_RECORD_SIZE(VtDM_DMIDATA, 544);
VTDM_RECORD_SIZE(VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS, 264);
VTDM_RECORD_SIZE(VtDM_PHYSICAL_PORT_DCBX_INFO, 728);
VTDM_RECORD_SIZE(VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS, 168);
VTDM_RECORD_SIZE(VtDM_PHYSICAL_PORT_LLDP_INFO, 672);
VTDM_RECORD_SIZE(VtDM_RBX_BOOT_CFG_INFO, 184);

#endif
