// The model's own records: what the hardware-tree and storage objects cache
// of the host API's records, in the model's form. Flags are 32-bit words,
// MAC and IP addresses are texts, and most records open with a valid word
// (1 once filled, 0 while the cache is empty). DataConvertorUtil converts
// between these records and the host API's (DataConvertorUtil.h).
#ifndef VTDM_CLI_MODEL_MODEL_RECORDS_H
#define VTDM_CLI_MODEL_MODEL_RECORDS_H

#include <cstdint>

#include "GamRecords.h"
#include "TslyString.h"

// ---- Extended link status -----------------------------------------------------

// Length of the address texts of LinkStatusExInfo, terminator included.
enum { kLinkTextSize = 20 };

// The offload blocks hold their parts' words under the parts' names.
#define MODEL_LINK_WORD(a, kind, n, name, ...) uint32_t name;

struct LinkStatusExInfo {
  uint32_t valid;
  uint32_t link_status;  // 1 up
  uint32_t local_Rx_status;
  uint32_t remote_Rx_status;
  uint32_t auto_negotiation_mode;
  uint32_t requested_media_type;
  uint32_t duplex_mode;
  uint32_t link_speed;
  uint32_t line_speed_Kbps;
  uint32_t driver_loaded;
  uint32_t major_version_number;
  uint32_t minor_version_number;
  uint32_t dhcp_enabled;
  char IPAddress[kLinkTextSize];
  char IPSubnetMask[kLinkTextSize];
  char IPDefaultGateway[kLinkTextSize];
  char CurrentMacAddr[kLinkTextSize];    // 12 upper-case hexadecimal digits
  char PermanentMacAddr[kLinkTextSize];  // 12 upper-case hexadecimal digits
  struct {
    uint32_t valid;
    VtDM_IP_UNICAST_ADDRESS ipv6;  // the reserved bytes stay zero
  } ipv6;
  // Checksum offload flags: bit 0 IP options, 1 TCP options, 2 TCP checksum,
  // 3 UDP checksum, 4 IP checksum (IPv4 words only).
  struct {
    uint32_t valid;
    VTDM_OFFLOAD_CHECKSUM_FIELDS(MODEL_LINK_WORD, _)
  } chksum;
  struct {
    uint32_t valid;
    VTDM_OFFLOAD_LSO_FIELDS(MODEL_LINK_WORD, _)
  } lso;
  struct {
    uint32_t valid;
    VTDM_OFFLOAD_TCP_CONN_FIELDS(MODEL_LINK_WORD, _)
  } tcp_conn;
  struct {
    uint32_t valid;
    VtDM_TASK_OFFLOAD ol_task;
  } task;
  struct {
    uint32_t valid;
    VtDM_TCP_CONNECTION_OFFLOAD ol_conn;
  } conn;
  struct {
    uint32_t valid;
    VtDM_IP_ADDRESS gateway_v6;
  } gateway_v6;
  uint32_t ipv6_flags;
  uint32_t return_code;
  uint32_t SupportedFlags;
  uint32_t mtu;
  uint32_t phy_link_speed_mbps;
  uint32_t flow_ctrl;
};

// ---- NIC device counters -------------------------------------------------------

// The general and the IEEE 802.3 counters of the host API's general
// statistics, by the field list's model column: a valid word (the host
// record's Version), SupportedStatistics, then the record's own counters.
#define MODEL_GENERAL_DECL(a, kind, n, name, om, wire, model) VTDM_CAT(MODEL_GENERAL_DECL_, VTDM_CAT(a, model))(name)
#define MODEL_GENERAL_DECL_GEN_VALID(name)
#define MODEL_GENERAL_DECL_GEN_BOTH(name) uint64_t name;
#define MODEL_GENERAL_DECL_GEN_GEN(name) uint64_t name;
#define MODEL_GENERAL_DECL_GEN_IEEE(name)
#define MODEL_GENERAL_DECL_IEEE_VALID(name)
#define MODEL_GENERAL_DECL_IEEE_BOTH(name) uint64_t name;
#define MODEL_GENERAL_DECL_IEEE_GEN(name)
#define MODEL_GENERAL_DECL_IEEE_IEEE(name) uint64_t name;

struct NdisGeneralStats {
  uint32_t valid;
  VTDM_NDIS_GENERAL_FIELDS(MODEL_GENERAL_DECL, GEN_)
};

struct Ieee8023Stats {
  uint32_t valid;
  VTDM_NDIS_GENERAL_FIELDS(MODEL_GENERAL_DECL, IEEE_)
};

// The maker's extended counters of a function: 131 64-bit slots, slot 0 the
// version (2 when filled). The host record's field that feeds a slot is
// named in the field list's model column (M and its slot); a slot no field
// names is one that no conversion writes. The display reads a counter as
// stats[NicCustomStats::<field>].
enum { kNicCustomStatsSlots = 131, kNicCustomStatsVersion = 2 };

#define MODEL_NIC_SLOT(a, kind, n, name, om, src, wire, wname, model, slot) VTDM_CAT(MODEL_NIC_SLOT_, model)(name, slot)
#define MODEL_NIC_SLOT_M(name, slot) name = slot,
#define MODEL_NIC_SLOT_NO_M(name, slot)

struct NicCustomStats {
  enum Slot : int { kNone = 0, VTDM_NIC_VLTN_STATS_FIELDS(MODEL_NIC_SLOT, _) };  // kNone: no counter
  uint64_t version;
  uint64_t counter[kNicCustomStatsSlots - 1];  // slot n is counter[n - 1]

  uint64_t& operator[](Slot slot) { return counter[slot - 1]; }
  const uint64_t& operator[](Slot slot) const { return counter[slot - 1]; }
};
static_assert(sizeof(NicCustomStats) == kNicCustomStatsSlots * sizeof(uint64_t),
              "NicCustomStats is 131 slots");

// ---- DCBX ---------------------------------------------------------------------------

struct DcbxAppEntry {
  uint32_t Valid;
  uint32_t Priority;     // a bit mask; its highest set bit is the priority
  uint32_t TrafficType;  // 0 FCoE, 1 iSCSI
  uint32_t AppId;
};

struct DcbxConfig {
  uint32_t DcbEnable;
  uint32_t AdminDcbxEnable;
  uint32_t OverwriteSettings;
  uint32_t AdminDcbxVersion;
  uint32_t AdminEtsEnable;
  uint32_t AdminPfcEnable;
  uint32_t AdminTcSupportedTxEnable;
  uint32_t AdminEtsConfigurationTxEnable;
  uint32_t AdminEtsRecommendationTxEnable;
  uint32_t AdminPfcTxEnable;
  uint32_t AdminApplicationPriorityTxEnable;
  uint32_t AdminEtsWilling;
  uint32_t AdminEtsRecoValid;
  uint32_t AdminPfcWilling;
  uint32_t AdminAppPriorityWilling;
  uint32_t AdminConfigurationBwPercentage[8];
  uint32_t AdminConfigurationEtsPg[8];
  uint32_t AdminRecommendationBwPercentage[8];
  uint32_t AdminRecommendationEtsPg[8];
  uint32_t AdminPfcBitmap;
  DcbxAppEntry AdminPriorityApp[4];
  uint32_t AdminDefaultPriority;
};

struct DcbxInfo {
  uint32_t valid;  // the information record's Version
  DcbxConfig config;
  uint32_t LocalTcSupported;
  uint32_t LocalPfcCaps;
  uint32_t RemoteTcSupported;
  uint32_t RemotePfcCap;
  uint32_t RemoteEtsWilling;
  uint32_t RemoteEtsRecoValid;
  uint32_t RemotePfcWilling;
  uint32_t RemoteAppPriorityWilling;
  uint8_t RemoteConfigBwPercentage[8];
  uint8_t RemoteConfigEtsPg[8];
  uint8_t RemoteRecommendationBwPercentage[8];
  uint8_t RemoteRecommendationEtsPg[8];
  uint32_t RemotePfcBitmap;
  DcbxAppEntry RemotePriorityAppTable[16];
  uint32_t LocalEtsEnable;
  uint32_t LocalPfcEnable;
  uint8_t LocalConfigBwPercentage[8];
  uint8_t LocalConfigEtsPg[8];
  uint32_t LocalPfcBitmap;
  DcbxAppEntry LocalPriorityAppTable[16];
  uint32_t PfcMismatch;
  uint32_t PriorityAppMismatch;
  uint32_t DCBXFramesSent;      // low word of the port counter
  uint32_t DCBXFramesReceived;  // low word of the port counter
  uint64_t PFCFramesSent;
  uint64_t PFCFramesReceived;
  uint32_t DCBCurrentOperStateBitmap;
};

// ---- NIC partitioning ---------------------------------------------------------------

// Zr2/Zr3 partitioning and NIV configuration. Past the converted fields, each
// port and function entry has room that belongs to the partitioning code.
struct MultiFunctionPortCfg {
  uint8_t flow_control;
  uint8_t reserved1[3];
  uint32_t reserved[16];
};

struct MultiFunctionFuncCfg {
  uint8_t flags;  // 0x2 Ethernet, 0x4 iSCSI, 0x8 FCoE, 0x10 RoCE, 0x20 iWARP
  uint8_t min_bw;
  uint16_t max_bw;
  uint64_t net_mac_addr;
  uint64_t iscsi_mac_addr;
  uint64_t fcoe_mac_addr;
  uint64_t fcoe_node_wwn;
  uint64_t fcoe_port_wwn;
  uint32_t pf_allocation;
  uint32_t reserved[9];
};

struct MultiFunctionCfg {
  uint8_t valid;
  uint32_t version;  // 0: empty cache
  uint32_t flags;
  MultiFunctionPortCfg port[4];
  MultiFunctionFuncCfg func[8];
  uint32_t prevent_fcoe;
  uint32_t sriov;
  uint32_t sriov_supported;
  uint32_t prevent_iscsi;
};

struct MultiFunctionPortCfgForZr4 {
  uint8_t flow_control;
  uint32_t default_mode_protocol;  // 0x1 Ethernet, 0x2 FCoE, 0x4 iSCSI, 0x8 RoCE, 0x10 iWARP
};

struct MultiFunctionFuncCfgForZr4 {
  uint8_t flags;
  uint8_t min_bw;
  uint16_t max_bw;
  uint64_t mac_addr;
  uint64_t fcoe_node_wwn;
  uint64_t fcoe_port_wwn;
  uint32_t pf_allocation;
  uint32_t func_cap;
};

enum { kZr4PartCfgVersion = 8 };

struct MultiFunctionCfgForZr4 {
  uint8_t valid;
  uint32_t version;  // 8 once converted, 0: empty cache
  uint32_t flags;
  MultiFunctionPortCfgForZr4 port[4];
  MultiFunctionFuncCfgForZr4 func[16];
  uint32_t sriov;
  uint32_t default_mode_dev_caps;
};

// ---- Boot and storage configuration -------------------------------------------------

struct RbxBootConfig {
  uint32_t valid;
  uint32_t OptionROM;
  uint32_t BootProtocol;
  uint32_t BootStrapType;
  uint32_t BannerEnabled;
  uint32_t BannerTimeout;
  uint32_t HotKey;
  uint32_t LinkSpeed;
  uint32_t PrebootWakeOnLAN;
  uint32_t VLANMode;
  uint32_t VLANID;
  uint32_t BootRetryCount;
  uint32_t prevent_fcoe;
  uint32_t prevent_iscsi;
};

struct FCoEGeneralConfig {
  uint32_t first;  // kept by its owner; the conversion leaves it alone
  uint32_t LinkDownTimeout;
  uint32_t PortDownTimeout;
};

struct IscsiIPv4Info {
  uint32_t valid;
  uint32_t Handle;
  uint32_t Flags;
  uint32_t IpV4Address;
  uint32_t EnableDHCP;
  uint32_t DefaultGateway;
  uint32_t SubnetMask;
  uint32_t ReturnCode;
};

struct IscsiIPv6Info {
  uint32_t valid;
  uint32_t Handle;
  uint32_t UseLinkLocalAddress;
  uint32_t Flags;
  uint32_t EnableDHCP;
  uint8_t IpV6Address[16];
  uint32_t FlowInfo;
  uint32_t ScopeId;
  uint8_t DefaultGateway[16];
  uint8_t SubnetMask[16];
  uint32_t ReturnCode;
};

struct IscsiSessionStats {
  uint64_t Version;
  uint64_t CallerWord;  // the second 64-bit word of the caller's record
  uint64_t SessionId;
  TslyStringT<char> SessionName;
  int32_t SessionNameLength;
  uint64_t BytesSent;
  uint64_t BytesReceived;
  uint64_t PDUCommandsSent;
  uint64_t PDUResponsesReceived;
  uint64_t DigestErrors;
  uint64_t ConnectionTimeoutErrors;
  uint64_t FormatErrors;
};

// A portal address: family 2 with the IPv4 word, or 23 with the IPv6 bytes.
struct IscsiPortalAddress {
  uint16_t Family;
  uint32_t IpV4Address;
  uint8_t IpV6Address[16];
};

struct IscsiSessionInfo {
  uint64_t SessionID;
  uint64_t SessionID2;
  TslyStringT<char> TargetName;
  bool Connected;
  IscsiPortalAddress InitiatorPortal;
  int32_t InitiatorPortNumber;
  IscsiPortalAddress TargetPortal;
  int32_t TargetPortNumber;
  uint32_t PortalsValid;  // 1
  uint32_t SessionType;   // 1 normal, 2 discovery, 3 information, 4 data, 5 boot
  bool InitialR2T;
  bool ImmediateData;
  bool DataSequenceInOrder;
  bool DataPDUInOrder;
  uint32_t MaxOutstandingR2T;
  uint32_t MaxUnsolicitedFirstDataBurstLength;
  uint8_t ErrorRecoveryLevel;
  uint32_t MaxConnections;   // per session
  uint32_t ParametersValid;  // 1
  int32_t InitiatorPort;     // the initiator port number again
  int32_t TargetPort;        // the target port number again
  TslyStringT<char> InitiatorAddress;
  TslyStringT<char> TargetAddress;
  uint32_t AuthType;  // 0 none, 1 CHAP, 2 mutual CHAP
  uint8_t HeaderDigest;
  uint8_t DataDigest;
  uint32_t ConnectionValid;  // 1
  uint32_t DigestValid;      // 1
};

// ---- SR-IOV -------------------------------------------------------------------------

struct SriovVFHeader {
  uint8_t relative_vf_id;
  uint8_t vf_port_instance;
  uint8_t num_of_active_vf_chains;
  uint8_t features_flag;
  uint32_t reserved[7];
};

struct SriovVFStats {
  uint32_t version;
  SriovVFHeader vf_header;
  uint64_t total_sent_bytes;
  uint64_t total_sent_pkts;
  uint64_t total_recv_bytes;
  uint64_t total_recv_pkts;
  uint64_t reserve[48];
};

struct SriovSwitchStats {
  uint32_t version;
  uint8_t switch_type;
  uint8_t num_of_active_vfs;
  uint8_t num_of_rejected_vfs;
  uint8_t num_of_malicious_vfs;
  uint8_t num_of_active_vmqs;
  uint8_t num_of_rejected_vmqs;
  uint8_t reserved[2];
};

// A name as 16-bit characters: at most 257 of them and a terminator.
enum { kSriovNameMax = 257 };
struct SriovName {
  uint16_t length;
  char16_t name[kSriovNameMax + 1];
};

struct SriovVFInfo {
  uint32_t version;
  SriovVFHeader vf_header;
  uint8_t bus_no;
  uint8_t device_no;
  uint8_t function_no;
  uint8_t num_of_QPs_requested_by_VM;
  uint8_t num_of_QPs_requested_by_VF;
  uint8_t num_of_QPs_allocated_to_VF;
  uint8_t QPs_numbers_validator;
  SriovName vm_name;
  SriovName vm_friendly_name;
  SriovName vport_name;
  SriovName vf_vport_nic_name;
};

#endif
