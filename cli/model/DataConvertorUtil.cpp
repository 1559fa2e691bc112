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
void ConvUtilCopyText(char (&field)[N], const char* text) {
  snprintf(field, N, "%s", text != nullptr ? text : "");
}

void ConvUtilMacText(char (&field)[kLinkTextSize], const VtDM_MAC& mac) {
  const uint8_t* b = mac.MAC_Address;
  snprintf(field, sizeof field, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

// The host delivers an IPv4 address of the link record as dotted text in the
// address bytes with family 2; anything else is formatted from the record.
void IpText(char (&field)[kLinkTextSize], const GAM_IPADDR& address) {
  char bytes[sizeof address.addr + 1] = {};
  memcpy(bytes, address.addr, sizeof address.addr);  // not always terminated
  if (gUtil.IsValidIPv4Address(bytes) || address.sin_family == kModelFamilyIPv4) {
    ConvUtilCopyText(field, bytes);
  } else {
    ConvUtilCopyText(field, gu_GamIP_Address_ToString(address));
  }
}

}  // namespace

namespace {

// The link status's parts, by their lists: the link state flat in the
// model's record, the others in blocks that open with a valid word.
#define MODEL_SAME_ROW(a, kind, n, name, ...) a.name = host.name;

void Flat(LinkStatusExInfo& model, const VtDM_LINK_STATUS& host) { VTDM_LINK_STATUS_FIELDS(MODEL_SAME_ROW, model) }

#define MODEL_V6_ROW(a, kind, n, name, om, src, wire, wname, model) VTDM_CAT(MODEL_V6_, model)(name)
#define MODEL_V6_M(name) block.ipv6.name = host.name;
#define MODEL_V6_NO_M(name)

// The reserved bytes of the IPv6 entry are not carried.
template <class Block>
void CarryBlock(Block& block, const VtDM_IP_UNICAST_ADDRESS& host) {
  VTDM_IP_UNICAST_FIELDS(MODEL_V6_ROW, _)
}

template <class Block>
void CarryBlock(Block& block, const VtDM_IP_ADAPTER_GATEWAY_ADDRESS& host) {
  block.gateway_v6 = host.Address;
}

// A checksum word keeps the bits its row names.
#define MODEL_CSUM_ROW(a, kind, n, name, bits, ...) block.name = host.name & VTDM_CAT(VTDM_CSUM_, VTDM_CAT(bits, _BITS));

template <class Block>
void CarryBlock(Block& block, const VtDM_OFFLOAD_TCP_IP_CHECKSUM& host) {
  VTDM_OFFLOAD_CHECKSUM_FIELDS(MODEL_CSUM_ROW, _)
}

template <class Block>
void CarryBlock(Block& block, const VtDM_OFFLOAD_TCP_LARGE_SEND& host) {
  VTDM_OFFLOAD_LSO_FIELDS(MODEL_SAME_ROW, block)
}

template <class Block>
void CarryBlock(Block& block, const VtDM_OFFLOAD_TCP_CONNECTION& host) {
  VTDM_OFFLOAD_TCP_CONN_FIELDS(MODEL_SAME_ROW, block)
}

// All four checksum parts are carried: the newer-layout offload test reads
// every one of them.
template <class Block>
void CarryBlock(Block& block, const VtDM_TASK_OFFLOAD& host) {
  block.ol_task = host;
}

template <class Block>
void CarryBlock(Block& block, const VtDM_TCP_CONNECTION_OFFLOAD& host) {
  block.ol_conn = host;
}

}  // namespace

#define MODEL_LSX_ROW(a, kind, n, name, om, src, wire, wname, model, mname) \
  VTDM_CAT(MODEL_LSX_, model)(name, mname)
#define MODEL_LSX_VALID(name, mname) model.valid = static_cast<uint32_t>(host.name);
#define MODEL_LSX_SAME(name, mname) model.name = host.name;
#define MODEL_LSX_FLAT(name, mname) Flat(model, host.name);
#define MODEL_LSX_IP_TEXT(name, mname) IpText(model.name, host.name);
#define MODEL_LSX_MAC_TEXT(name, mname) ConvUtilMacText(model.name, host.name);
#define MODEL_LSX_BLOCK(name, mname)             \
  memset(&model.mname, 0, sizeof model.mname);   \
  model.mname.valid = 1;                         \
  CarryBlock(model.mname, host.name);

void DataConvertorUtil::CopyLinkStatusExInfo(const GAM_LINK_STATUS_EX_INFO& host,
                                             LinkStatusExInfo& model) {
  VTDM_LINK_STATUS_EX_FIELDS(MODEL_LSX_ROW, _)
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

// The port's frame counters by their field list's model column: an M row
// into the model's field of the same name at its width (the DCBX counters
// keep their low word).
#define MODEL_PORT_STATS_ROW(a, kind, n, name, om, oname, wire, wname, model, mname) \
  VTDM_CAT(MODEL_PORT_STATS_, model)(name)
#define MODEL_PORT_STATS_M(name) CARRY_FIELD(counters.name, model.name, toModel);
#define MODEL_PORT_STATS_NO_M(name)

int DataConvertorUtil::CopyDCBXInfo(const GAM_DCBXInfo& info, const GAM_StatsInfo& stats,
                                    const GAM_DCBX_CFG_PARAMS& config, DcbxInfo& model) {
  if (info.Version == 0 || stats.Version == 0 || config.Version == 0) return kNothingToConvert;
  model.valid = static_cast<uint32_t>(info.Version);
  GAM_DCBX_CFG_PARAMS configCopy = config;  // read only: the copies go one way
  CarryDcbxConfig(configCopy, model.config, true);
  GAM_DCBXInfo host = info;
  const bool toModel = true;
  VTDM_DCBX_INFO_FIELDS(MODEL_DCBX_ROW, _)
  GAM_StatsInfo counters = stats;
  VTDM_PORT_STATS_FIELDS(MODEL_PORT_STATS_ROW, _)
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

#undef MODEL_SAME_ROW
#undef MODEL_V6_ROW
#undef MODEL_V6_M
#undef MODEL_V6_NO_M
#undef MODEL_CSUM_ROW
#undef MODEL_LSX_ROW
#undef MODEL_LSX_VALID
#undef MODEL_LSX_SAME
#undef MODEL_LSX_FLAT
#undef MODEL_LSX_IP_TEXT
#undef MODEL_LSX_MAC_TEXT
#undef MODEL_LSX_BLOCK
#undef MODEL_CARRY_GENERAL
#undef MODEL_CARRY_GEN_VALID
#undef MODEL_CARRY_GEN_BOTH
#undef MODEL_CARRY_GEN_GEN
#undef MODEL_CARRY_GEN_IEEE
#undef MODEL_CARRY_IEEE_VALID
#undef MODEL_CARRY_IEEE_BOTH
#undef MODEL_CARRY_IEEE_GEN
#undef MODEL_CARRY_IEEE_IEEE
#undef MODEL_CARRY_NIC
#undef MODEL_CARRY_NIC_M
#undef MODEL_CARRY_NIC_NO_M
#undef MODEL_CARRY
#undef MODEL_DCBX_ROW
#undef MODEL_DCBX_M
#undef MODEL_DCBX_NO_M
#undef MODEL_DCBX_M_U32
#undef MODEL_DCBX_M_BOOL
#undef MODEL_DCBX_M_U8S
#undef MODEL_DCBX_M_RECS
#undef MODEL_PORT_STATS_ROW
#undef MODEL_PORT_STATS_M
#undef MODEL_PORT_STATS_NO_M
