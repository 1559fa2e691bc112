// Records of a physical port: its information record, the transceiver
// identity and the transceiver's diagnostic pages, and its DCBX and LLDP
// settings and state.
#ifndef VTDM_OBJIMP_TMPHYSICALPORTTYPES_H
#define VTDM_OBJIMP_TMPHYSICALPORTTYPES_H

#include "TmLinkTypes.h"  // eLinkStatus, eMediaType
#include "TmTypes.h"
#include "TslyString.h"

// Line-speed codes of LinkSpeed beyond the management API's 0 to 10.
constexpr U32 kLineSpeed12_5G = 11;
constexpr U32 kLineSpeed13G = 12;
constexpr U32 kLineSpeed15G = 13;
constexpr U32 kLineSpeed16G = 14;

// Speed-capability bits of a port (the low word of its speed capabilities).
constexpr U32 kSpeedCap1G = 0x1;
constexpr U32 kSpeedCap10G = 0x2;
constexpr U32 kSpeedCap20G = 0x4;
constexpr U32 kSpeedCap25G = 0x8;
constexpr U32 kSpeedCap40G = 0x10;
constexpr U32 kSpeedCap50G = 0x20;
constexpr U32 kSpeedCap100G = 0x40;

// The port information record.
struct PHYSICAL_PORT_R_INFO {
  TslyString Description;
  TslyString Title;
  eLinkStatus LinkState = kLinkDown;
  U32 LinkSpeed = 0;  // line-speed code
  U16 PortNumber = 0;
  U32 BusNumber = 0;
  U32 DeviceNumber = 0;
  U32 FunctionsPerPort = 0;
  U32 DuplexSetting = 0;
  eMediaType PhysicalMediaType = kMediaTypeUnknown;
  U32 ext_phy_config = 0;
  U32 ext_phy_config2 = 0;
  U32 HW_Cfg_PhyMediaType = 0;  // 0 undetermined, 1 copper, 2 fibre or backplane
  U32 valid = 0;
  U32 Revision = 0;
  U32 UINumber = 0;
  U32 IRQ = 0;
  U32 LineSpeed = 0;
  U8 brisk_an_capability = 0;
  U8 brisk_an_state = 0;
  U8 drvr_speed = 0;
  U8 mfw_speed = 0;
  U8 fec_an_mode = 0;
  U8 fec_an_mode_type = 0;
  U8 fec_force_mode = 0;
  U8 fec_force_mode_type = 0;
  U8 fec_mode = 0;
  bool Is1GOnly = false;
  U32 sys_lockdown_capability = 0;
  U32 sys_lockdown_state = 0;
  U32 port_shut_down_mode = 0;
  U64 port_speed_caps = 0;
};

// The transceiver's identity.
struct PHYSICAL_PORT_TRANSCEIVER_INFO {
  TslyString TransceiverVendor;
  TslyString TransceiverModelNum;
  TslyString TransceiverSerialNum;
  TslyString TransceiverRevision;
  TslyString TransceiverMfgDate;
  U32 valid = 0;
};

// The transceiver's SFF pages A0h and A2h (the layout of the management
// record VtDM_DMIDATA).
struct PHYSICAL_PORT_DMI_DATA {
  U32 version;
  U8 dataA0[256];
  U8 dataA2[256];
  U32 reserved[7];
};

// One application-priority entry of DCBX.
struct DCBX_ADMIN_PRIORITY_APP_TABLE {
  U32 valid;
  U32 priority;
  U32 traffic_type;
  U32 app_id;
};

// The port's DCBX settings (configured or operational).
struct PHYSICAL_PORT_DCBX_CFG_PARAMS {
  bool overwrite_settings;
  bool dcb_enable;
  bool admin_dcbx_enable;
  U32 admin_dcbx_version;
  bool admin_ets_enable;
  bool admin_ets_configuration_tx_enable;
  bool admin_ets_recommendation_tx_enable;
  bool admin_ets_willing;
  bool admin_ets_reco_valid;
  bool admin_pfc_enable;
  bool admin_pfc_tx_enable;
  bool admin_pfc_willing;
  U32 admin_pfc_bitmap;
  bool admin_tc_supported_tx_enable;
  bool admin_application_priority_tx_enable;
  bool admin_app_priority_willing;
  U8 admin_configuration_bw_percentage[8];
  U8 admin_configuration_ets_pg[8];
  U8 admin_recommendation_bw_percentage[8];
  U8 admin_recommendation_ets_pg[8];
  U32 admin_default_priority;
  U32 dcb_current_oper_state_bitmap;
  DCBX_ADMIN_PRIORITY_APP_TABLE admin_priority_app[4];
  U32 dcb_retrieve_method;
  U32 valid;
};

// The local and remote DCBX state of the port.
struct PHYSICAL_PORT_DCBX_INFO {
  U32 LocalTcSupported;
  U32 LocalPfcCaps;
  U32 RemoteTcSupported;
  U32 RemotePfcCap;
  bool RemoteEtsWilling;
  bool RemoteEtsRecoValid;
  bool RemotePfcWilling;
  bool RemoteAppPriorityWilling;
  U8 RemoteConfigBwPercentage[8];
  U8 RemoteConfigEtsPg[8];
  U8 RemoteRecommendationBwPercentage[8];
  U8 RemoteRecommendationEtsPg[8];
  U32 RemotePfcBitmap;
  DCBX_ADMIN_PRIORITY_APP_TABLE RemotePriorityAppTable[16];
  bool LocalEtsEnable;
  bool LocalPfcEnable;
  U8 LocalConfigBwPercentage[8];
  U8 LocalConfigEtsPg[8];
  U32 LocalPfcBitmap;
  DCBX_ADMIN_PRIORITY_APP_TABLE LocalPriorityAppTable[16];
  bool PfcMismatch;
  bool PriorityAppMismatch;
  U32 dcb_retrieve_method;
  U32 valid;
};

// The port's LLDP transmit settings.
struct PHYSICAL_PORT_LLDP_CFG_PARAMS {
  bool overwrite_settings;
  U32 msg_tx_interval;
  U32 msg_tx_hold;
  U32 msg_fast_tx;
  U32 tx_credit_max;
  U32 tx_fast;
  U32 valid;
};

// The LLDP identities of the port and of its neighbour.
struct PHYSICAL_PORT_LLDP_INFO {
  U32 AdminStatus = 0;
  TslyString RemoteChassisID;
  TslyString RemotePortID;
  U32 LocalChassisID[2] = {};
  U32 LocalPortID[2] = {};
  U32 valid = 0;
};

// ---- Port statistics, boot agent and QoS records ----

// Frame counters of the port's DCBX exchange and priority flow control.
struct PHYSICAL_PORT_STATS_R_INFO {
  U64 DCBXFramesSent = 0;
  U64 DCBXFramesReceived = 0;
  U64 PFCFramesSent = 0;
  U64 PFCFramesReceived = 0;
  U32 valid = 0;
};

// The port's boot agent (option ROM) settings. prevent_fcoe is 0 or the PCI
// location (domain << 16 | bus << 8 | device << 3 | function) of the one
// function whose boot protocol is read or written; prevent_iscsi is 0 or
// kRbxKeepUefiBootMode.
struct RBX_BOOT_CFG_INFO {
  bool OptionROM = false;
  U32 BootProtocol = 0;
  U32 BootStrapType = 0;
  bool BannerEnabled = false;
  U32 BannerTimeout = 0;
  U32 HotKey = 0;
  U32 LinkSpeed = 0;
  bool PrebootWakeOnLAN = false;
  bool VLANMode = false;
  U32 VLANID = 0;
  U32 BootRetryCount = 0;
  U32 prevent_fcoe = 0;
  U32 prevent_iscsi = 0;
  U32 valid = 0;
};

// With this marker in prevent_iscsi a Morvik adapter keeps its UEFI boot mode
// when the boot protocol is iSCSI or FCoE.
constexpr U32 kRbxKeepUefiBootMode = 0x669955AA;

struct NDIS_QOS_CAPABILITIES {
  S32 CeeDcbxSupported;
  S32 IeeeDcbxSupported;
  S32 MacSecBypassSupported;
  U32 NumberOfEtsCapableTrafficClasses;
  U32 NumberOfPfcEnabledTrafficClasses;
  U32 NumberOfTrafficClasses;
};

struct NDIS_QOS_PARAMETERS {
  S32 TransmissionSelectionEnabled;
  S32 ClassificationEnabled;
  S32 FlowControlEnabled;
  U8 PriorityAssignmentTable[8];
  S32 PriorityFlowControlEnableArray[8];
  U8 BandwidthAssignmentTable[8];
  U8 TsaAssignmentTable[8];
};

// The QoS view of a port's DCBX state; this platform does not fill it.
struct QOS_DCBX_PARAMS {
  U32 version;
  U32 Valid_Fields;
  S32 QosEnabled;
  NDIS_QOS_CAPABILITIES CurrQosCap;
  NDIS_QOS_CAPABILITIES HwQosCap;
  NDIS_QOS_PARAMETERS OperationalQosParams;
  NDIS_QOS_PARAMETERS RemoteQosParams;
  U32 reserved[32];
};

#endif
