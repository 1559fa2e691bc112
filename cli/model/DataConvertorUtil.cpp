// Conversions of the link status, the counters, DCBX and NIC partitioning.
// The boot, storage and SR-IOV conversions are in DataConvertorStorage.cpp.
#include "DataConvertorUtil.h"
#include "DataConvertorCarry.h"

#include <cstdio>
#include <cstring>

#include "GamFormat.h"
#include "Utility.h"

DataConvertorUtil::~DataConvertorUtil() = default;

namespace {

// Copies a text into a fixed field, cut to the field's size less one and
// always terminated.
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  snprintf(field, N, "%s", text != nullptr ? text : "");
}

void MacText(char (&field)[kLinkTextSize], const VtDM_MAC& mac) {
  const uint8_t* b = mac.MAC_Address;
  snprintf(field, sizeof field, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

// The host delivers an IPv4 address of the link record as dotted text in the
// address bytes with family 2; anything else is formatted from the record.
void IpText(char (&field)[kLinkTextSize], const GAM_IPADDR& address) {
  char bytes[sizeof address.addr + 1] = {};
  memcpy(bytes, address.addr, sizeof address.addr);  // not always terminated
  if (gUtil.IsValidIPv4Address(bytes) || address.sin_family == kModelFamilyIPv4) {
    CopyText(field, bytes);
  } else {
    CopyText(field, gu_GamIP_Address_ToString(address));
  }
}

}  // namespace

void DataConvertorUtil::CopyLinkStatusExInfo(const GAM_LINK_STATUS_EX_INFO& host,
                                             LinkStatusExInfo& model) {
  model.valid = static_cast<uint32_t>(host.version);
  model.link_status = host.link_status.link_status;
  model.local_Rx_status = host.link_status.local_Rx_status;
  model.remote_Rx_status = host.link_status.remote_Rx_status;
  model.auto_negotiation_mode = host.link_status.auto_negotiation_mode;
  model.requested_media_type = host.link_status.requested_media_type;
  model.duplex_mode = host.link_status.duplex_mode;
  model.link_speed = host.link_status.link_speed;
  model.line_speed_Kbps = host.line_speed_Kbps;
  model.driver_loaded = host.driver_loaded;
  model.major_version_number = host.major_version_number;
  model.minor_version_number = host.minor_version_number;
  model.dhcp_enabled = host.dhcp_enabled;

  MacText(model.CurrentMacAddr, host.CurrentMacAddr);
  MacText(model.PermanentMacAddr, host.PermanentMacAddr);
  IpText(model.IPAddress, host.IPAddress);
  IpText(model.IPSubnetMask, host.IPSubnetMask);
  IpText(model.IPDefaultGateway, host.IPDefaultGateway);

  memset(&model.gateway_v6, 0, sizeof model.gateway_v6);
  model.gateway_v6.valid = 1;
  model.gateway_v6.gateway_v6 = host.gateway_v6.Address;
  memset(&model.conn, 0, sizeof model.conn);
  model.conn.valid = 1;
  model.conn.ol_conn = host.ol_conn;

  // The reserved bytes of the IPv6 entry are not carried.
  memset(&model.ipv6, 0, sizeof model.ipv6);
  model.ipv6.valid = 1;
  VtDM_IP_UNICAST_ADDRESS& v6 = model.ipv6.ipv6;
  v6.Flags = host.ipv6.Flags;
  v6.Address = host.ipv6.Address;
  v6.PrefixLength = host.ipv6.PrefixLength;
  v6.ePrefixOrigin = host.ipv6.ePrefixOrigin;
  v6.eSuffixOrigin = host.ipv6.eSuffixOrigin;
  v6.eDadState = host.ipv6.eDadState;
  v6.ValidLifetime = host.ipv6.ValidLifetime;
  v6.PreferredLifetime = host.ipv6.PreferredLifetime;
  v6.LeaseLifetime = host.ipv6.LeaseLifetime;

  // All four checksum parts are carried: the newer-layout offload test reads
  // every one of them.
  memset(&model.task, 0, sizeof model.task);
  model.task.valid = 1;
  model.task.ol_task = host.ol_task;

  memset(&model.tcp_conn, 0, sizeof model.tcp_conn);
  model.tcp_conn.valid = 1;
  model.tcp_conn.SupportIp4 = host.ol_802_3_tcp_conn.SupportIp4;
  model.tcp_conn.SupportIp6 = host.ol_802_3_tcp_conn.SupportIp6;
  model.tcp_conn.SupportIp6ExtensionHeaders = host.ol_802_3_tcp_conn.SupportIp6ExtensionHeaders;
  model.tcp_conn.SupportSack = host.ol_802_3_tcp_conn.SupportSack;
  model.tcp_conn.TcpConnectionOffloadCapacity = host.ol_802_3_tcp_conn.TcpConnectionOffloadCapacity;

  memset(&model.lso, 0, sizeof model.lso);
  model.lso.valid = 1;
  model.lso.MaxOffLoadSize = host.ol_802_3_lso.MaxOffLoadSize;
  model.lso.MinSegmentCount = host.ol_802_3_lso.MinSegmentCount;
  model.lso.TcpOptions = host.ol_802_3_lso.TcpOptions;
  model.lso.IpOptions = host.ol_802_3_lso.IpOptions;

  memset(&model.chksum, 0, sizeof model.chksum);
  model.chksum.valid = 1;
  const VtDM_OFFLOAD_TCP_IP_CHECKSUM& cs = host.ol_802_3_tcpip_chksum;
  model.chksum.V4Transmit_flags = cs.V4Transmit_flags & VTDM_CSUM_V4_BITS;
  model.chksum.V4Receive_flags = cs.V4Receive_flags & VTDM_CSUM_V4_BITS;
  model.chksum.V6Transmit_flags = cs.V6Transmit_flags & VTDM_CSUM_V6_BITS;
  model.chksum.V6Receive_flags = cs.V6Receive_flags & VTDM_CSUM_V6_BITS;

  model.ipv6_flags = host.ipv6_flags;
  model.return_code = host.return_code;
  model.SupportedFlags = host.SupportedFlags;
  model.mtu = host.mtu;
  model.phy_link_speed_mbps = host.phy_link_speed_mbps;
  model.flow_ctrl = host.flow_ctrl;
}

// ---- Counters ---------------------------------------------------------------------

// By the field lists' model columns: the host record's Version is the valid
// word, each counter goes to the model field or slot its row names.
#define MODEL_CARRY_GENERAL(a, kind, n, name, om, wire, model) VTDM_CAT(MODEL_CARRY_, VTDM_CAT(a, model))(name)
#define MODEL_CARRY_GEN_VALID(name) CARRY_FIELD(host.name, model.valid, toModel);
#define MODEL_CARRY_GEN_BOTH(name) CARRY_FIELD(host.name, model.name, toModel);
#define MODEL_CARRY_GEN_GEN MODEL_CARRY_GEN_BOTH
#define MODEL_CARRY_GEN_IEEE(name)
#define MODEL_CARRY_IEEE_VALID MODEL_CARRY_GEN_VALID
#define MODEL_CARRY_IEEE_BOTH MODEL_CARRY_GEN_BOTH
#define MODEL_CARRY_IEEE_GEN(name)
#define MODEL_CARRY_IEEE_IEEE MODEL_CARRY_GEN_BOTH

int DataConvertorUtil::CopyGeneralStatistics(GAM_NDIS_GENERAL_STATISTICS_EX& host,
                                             NdisGeneralStats& model, bool toModel) {
  VTDM_NDIS_GENERAL_FIELDS(MODEL_CARRY_GENERAL, GEN_)
  return kOk;
}

int DataConvertorUtil::CopyIEEE8023Statistics(GAM_NDIS_GENERAL_STATISTICS_EX& host,
                                              Ieee8023Stats& model, bool toModel) {
  VTDM_NDIS_GENERAL_FIELDS(MODEL_CARRY_GENERAL, IEEE_)
  return kOk;
}

#define MODEL_CARRY_NIC(a, kind, n, name, om, src, wire, wname, model, slot) VTDM_CAT(MODEL_CARRY_NIC_, model)(name)
#define MODEL_CARRY_NIC_M(name) CARRY_FIELD(host.name, model[NicCustomStats::name], toModel);
#define MODEL_CARRY_NIC_NO_M(name)

int DataConvertorUtil::CopyNicStatisticsEx(GAM_NIC_VLTN_STATS_INFO& host, NicCustomStats& model,
                                           bool toModel) {
  // The host record's Version is the caller's; it is not written back.
  if (toModel) model.version = kNicCustomStatsVersion;
  VTDM_NIC_VLTN_STATS_FIELDS(MODEL_CARRY_NIC, _)
  return kOk;
}

// ---- DCBX ---------------------------------------------------------------------------

#define MODEL_CARRY(name) CARRY_FIELD(host.name, model.name, toModel);

// The DCBX records by their field lists' model column: an M row with the
// model's field of the same name (flags widened to words towards the model,
// narrowed to their low byte on the way back; the eight-byte tables value by
// value), a NO_M row not at all.
#define MODEL_DCBX_ROW(a, kind, n, name, om, oname, wire, model) VTDM_CAT(MODEL_DCBX_, model)(kind, n, name)
#define MODEL_DCBX_M(kind, n, name) VTDM_CAT(MODEL_DCBX_M_, kind)(n, name)
#define MODEL_DCBX_NO_M(kind, n, name)
#define MODEL_DCBX_M_U32(n, name) CARRY_FIELD(host.name, model.name, toModel);
#define MODEL_DCBX_M_BOOL MODEL_DCBX_M_U32
#define MODEL_DCBX_M_U8S(n, name) \
  for (int i = 0; i < n; ++i) CARRY_FIELD(host.name[i], model.name[i], toModel);
#define MODEL_DCBX_M_RECS(n, name) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) CarryApp(host.name[i], model.name[i], toModel);

static void CarryApp(VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE& host, DcbxAppEntry& model, bool toModel) {
  VTDM_DCBX_APP_FIELDS(MODEL_DCBX_ROW, _)
}

static void CarryDcbxConfig(GAM_DCBX_CFG_PARAMS& host, DcbxConfig& model, bool toModel) {
  VTDM_DCBX_CFG_FIELDS(MODEL_DCBX_ROW, _)
}

int DataConvertorUtil::CopyDCBXConfig(GAM_DCBX_CFG_PARAMS& host, DcbxConfig& model, bool toModel) {
  if (toModel && host.Version == 0) return kNothingToConvert;
  CarryDcbxConfig(host, model, toModel);
  return kOk;
}

int DataConvertorUtil::CopyDCBXInfo(const GAM_DCBXInfo& info, const GAM_StatsInfo& stats,
                                    const GAM_DCBX_CFG_PARAMS& config, DcbxInfo& model) {
  if (info.Version == 0 || stats.Version == 0 || config.Version == 0) return kNothingToConvert;
  model.valid = static_cast<uint32_t>(info.Version);
  GAM_DCBX_CFG_PARAMS configCopy = config;  // read only: the copies go one way
  CarryDcbxConfig(configCopy, model.config, true);
  GAM_DCBXInfo host = info;
  const bool toModel = true;
  VTDM_DCBX_INFO_FIELDS(MODEL_DCBX_ROW, _)
  model.DCBXFramesSent = static_cast<uint32_t>(stats.DCBXFramesSent);
  model.DCBXFramesReceived = static_cast<uint32_t>(stats.DCBXFramesReceived);
  model.PFCFramesSent = stats.PFCFramesSent;
  model.PFCFramesReceived = stats.PFCFramesReceived;
  model.DCBCurrentOperStateBitmap = config.DCBCurrentOperStateBitmap;
  return kOk;
}

// ---- NIC partitioning ---------------------------------------------------------------

static void CarryPartFunc(VtDM_PART_FUNC_CFG& host, MultiFunctionFuncCfg& model, bool toModel) {
  CARRY_FIELD(host.flags, model.flags, toModel);
  CARRY_FIELD(host.min_bw, model.min_bw, toModel);
  CARRY_FIELD(host.max_bw, model.max_bw, toModel);
  CARRY_FIELD(host.net_mac_addr, model.net_mac_addr, toModel);
  CARRY_FIELD(host.iscsi_mac_addr, model.iscsi_mac_addr, toModel);
  CARRY_FIELD(host.fcoe_mac_addr, model.fcoe_mac_addr, toModel);
  CARRY_FIELD(host.fcoe_node_wwn, model.fcoe_node_wwn, toModel);
  CARRY_FIELD(host.fcoe_port_wwn, model.fcoe_port_wwn, toModel);
  CARRY_FIELD(host.pf_allocation, model.pf_allocation, toModel);
}

int DataConvertorUtil::CopyNicPartCfg(VtDM_NIC_PART_CFG& host, MultiFunctionCfg& model,
                                      bool toModel) {
  if (toModel) {
    model.valid = 1;
    model.port[2].flow_control = host.port_cfg2[0].flow_control;
    model.port[3].flow_control = host.port_cfg2[1].flow_control;
  } else if (model.valid != 1) {
    return kNothingToConvert;
  }
  // The second pair of ports is only read: the write carries the first pair.
  CARRY_FIELD(host.version, model.version, toModel);
  CARRY_FIELD(host.flags, model.flags, toModel);
  CARRY_FIELD(host.port_cfg[0].flow_control, model.port[0].flow_control, toModel);
  CARRY_FIELD(host.port_cfg[1].flow_control, model.port[1].flow_control, toModel);
  for (int i = 0; i < 8; ++i) CarryPartFunc(host.func_cfg[i], model.func[i], toModel);
  CARRY_FIELD(host.prevent_fcoe, model.prevent_fcoe, toModel);
  CARRY_FIELD(host.sriov, model.sriov, toModel);
  CARRY_FIELD(host.sriov_supported, model.sriov_supported, toModel);
  CARRY_FIELD(host.prevent_iscsi, model.prevent_iscsi, toModel);
  return kOk;
}

int DataConvertorUtil::CopyNicPartCfgForZr4(VtDM_K8YXX_NIC_PART_CFG& host,
                                            MultiFunctionCfgForZr4& model, bool toModel) {
  if (toModel) {
    model.valid = 1;
    model.version = kZr4PartCfgVersion;
  } else {
    if (model.valid != 1) return kNothingToConvert;
    host.version = kZr4PartCfgVersion;
  }
  CARRY_FIELD(host.flags, model.flags, toModel);
  for (int i = 0; i < 4; ++i) {
    CARRY_FIELD(host.port_cfg[i].flow_control, model.port[i].flow_control, toModel);
    CARRY_FIELD(host.port_cfg[i].default_mode_protocol, model.port[i].default_mode_protocol, toModel);
  }
  for (int i = 0; i < 16; ++i) {
    VtDM_K8YXX_PART_FUNC_CFG& h = host.func_cfg[i];
    MultiFunctionFuncCfgForZr4& m = model.func[i];
    CARRY_FIELD(h.flags, m.flags, toModel);
    CARRY_FIELD(h.min_bw, m.min_bw, toModel);
    CARRY_FIELD(h.max_bw, m.max_bw, toModel);
    CARRY_FIELD(h.mac_addr, m.mac_addr, toModel);
    CARRY_FIELD(h.fcoe_node_wwn, m.fcoe_node_wwn, toModel);
    CARRY_FIELD(h.fcoe_port_wwn, m.fcoe_port_wwn, toModel);
    CARRY_FIELD(h.pf_allocation, m.pf_allocation, toModel);
    CARRY_FIELD(h.func_cap, m.func_cap, toModel);
  }
  CARRY_FIELD(host.sriov, model.sriov, toModel);
  CARRY_FIELD(host.default_mode_dev_caps, model.default_mode_dev_caps, toModel);
  return kOk;
}

int DataConvertorUtil::CopyVNTAGCfg(GAM_NIV_CFG& host, MultiFunctionCfg& model, bool toModel) {
  // The valid byte is neither set nor tested: the version word says whether
  // there is a configuration.
  if (toModel ? host.version == 0 : model.version == 0) return kNothingToConvert;
  CARRY_FIELD(host.version, model.version, toModel);
  CARRY_FIELD(host.flags, model.flags, toModel);
  CARRY_FIELD(host.port_cfg[0].flow_control, model.port[0].flow_control, toModel);
  CARRY_FIELD(host.port_cfg[1].flow_control, model.port[1].flow_control, toModel);
  for (int i = 0; i < 8; ++i) {
    VtDM_NIV_FUNC_CFG& h = host.func_cfg[i];
    MultiFunctionFuncCfg& m = model.func[i];
    CARRY_FIELD(h.bw_weight, m.min_bw, toModel);
    CARRY_FIELD(h.bw_max, m.max_bw, toModel);
    CARRY_FIELD(h.flags, m.flags, toModel);
    CARRY_FIELD(h.net_mac_addr, m.net_mac_addr, toModel);
    CARRY_FIELD(h.iscsi_mac_addr, m.iscsi_mac_addr, toModel);
    CARRY_FIELD(h.fcoe_mac_addr, m.fcoe_mac_addr, toModel);
    CARRY_FIELD(h.fcoe_node_wwn, m.fcoe_node_wwn, toModel);
    CARRY_FIELD(h.fcoe_port_wwn, m.fcoe_port_wwn, toModel);
  }
  CARRY_FIELD(host.prevent_fcoe, model.prevent_fcoe, toModel);
  CARRY_FIELD(host.prevent_iscsi, model.prevent_iscsi, toModel);
  return kOk;
}
