// Record conversion of DCBX, NIC partitioning, option-ROM boot, FCoE and
// iSCSI settings, iSCSI sessions, SR-IOV records and advanced parameters:
// every source field holds its own value, each model field is compared with
// the value put in by hand, and back where the conversion goes both ways.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "CliDebugLog.h"
#include "DataConvertorUtil.h"
#include "TestRoot.h"

namespace {

// Reads a field of a packed record by value.
template <typename T>
T V(T value) {
  // EXPECT_EQ takes its arguments by reference, and a reference cannot bind to a packed field that
  // may be misaligned. Passing the field through a value parameter gives the macro an ordinary
  // copy.
  return value;
}

// Clears padding along with the fields, so untouched fields read 0. This suits plain records;
// IscsiSessionStats and IscsiSessionInfo hold string objects and are made with empty braces
// instead, since memset would overwrite the state of those objects.
template <typename T>
T Zeroed() {
  T record;
  memset(&record, 0, sizeof record);
  return record;
}

// ---- DCBX ---------------------------------------------------------------------------

GAM_DCBX_CFG_PARAMS DistinctDcbxConfig() {
  // The groups use separate number ranges so that two swapped fields show: 100, 110, 120 and
  // 0x8906 start the application entries, 10, 20, 30 and 40 the byte arrays, and 61 to 74 are the
  // single bytes.
  GAM_DCBX_CFG_PARAMS h = Zeroed<GAM_DCBX_CFG_PARAMS>();
  // A version other than 0 marks the record as filled; with 0 the conversion to the model is
  // refused.
  h.Version = 1;
  for (int i = 0; i < 4; ++i) {
    h.AdminPriorityApp[i].Valid = 100 + i;
    h.AdminPriorityApp[i].Priority = 110 + i;
    h.AdminPriorityApp[i].TrafficType = 120 + i;
    h.AdminPriorityApp[i].AppId = 0x8906 + i;
  }
  for (int i = 0; i < 8; ++i) {
    h.AdminConfigurationBwPercentage[i] = static_cast<uint8_t>(10 + i);
    h.AdminConfigurationEtsPg[i] = static_cast<uint8_t>(20 + i);
    h.AdminRecommendationBwPercentage[i] = static_cast<uint8_t>(30 + i);
    h.AdminRecommendationEtsPg[i] = static_cast<uint8_t>(40 + i);
  }
  h.AdminDcbxVersion = 2;
  h.AdminPfcBitmap = 0x08;
  h.AdminDefaultPriority = 3;
  // These three words are not among the fields written back. The middle one, 0x52, is reported by
  // CopyDCBXInfo in a field of its own.
  h.Valid = 0x51;
  h.DCBCurrentOperStateBitmap = 0x52;
  h.DCBRetrieveMethod = 0x53;
  h.OverwriteSettings = 61;
  h.DcbEnable = 62;
  h.AdminDcbxEnable = 63;
  h.AdminEtsEnable = 64;
  h.AdminEtsConfigurationTxEnable = 65;
  h.AdminEtsRecommendationTxEnable = 66;
  h.AdminEtsWilling = 67;
  h.AdminEtsRecoValid = 68;
  h.AdminPfcEnable = 69;
  h.AdminPfcTxEnable = 70;
  h.AdminPfcWilling = 71;
  h.AdminTcSupportedTxEnable = 72;
  h.AdminApplicationPriorityTxEnable = 73;
  h.AdminAppPriorityWilling = 74;
  return h;
}

// Used for the direct conversion and for the config member filled by CopyDCBXInfo, which must come
// out the same. The literals repeat what DistinctDcbxConfig puts in, so the two functions have to
// be changed together.
void ExpectDistinctDcbxConfig(const DcbxConfig& m) {
  EXPECT_EQ(62u, m.DcbEnable);
  EXPECT_EQ(63u, m.AdminDcbxEnable);
  EXPECT_EQ(61u, m.OverwriteSettings);
  EXPECT_EQ(2u, m.AdminDcbxVersion);
  EXPECT_EQ(64u, m.AdminEtsEnable);
  EXPECT_EQ(69u, m.AdminPfcEnable);
  EXPECT_EQ(72u, m.AdminTcSupportedTxEnable);
  EXPECT_EQ(65u, m.AdminEtsConfigurationTxEnable);
  EXPECT_EQ(66u, m.AdminEtsRecommendationTxEnable);
  EXPECT_EQ(70u, m.AdminPfcTxEnable);
  EXPECT_EQ(73u, m.AdminApplicationPriorityTxEnable);
  EXPECT_EQ(67u, m.AdminEtsWilling);
  EXPECT_EQ(68u, m.AdminEtsRecoValid);
  EXPECT_EQ(71u, m.AdminPfcWilling);
  EXPECT_EQ(74u, m.AdminAppPriorityWilling);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(10u + i, m.AdminConfigurationBwPercentage[i]);
    EXPECT_EQ(20u + i, m.AdminConfigurationEtsPg[i]);
    EXPECT_EQ(30u + i, m.AdminRecommendationBwPercentage[i]);
    EXPECT_EQ(40u + i, m.AdminRecommendationEtsPg[i]);
  }
  EXPECT_EQ(0x08u, m.AdminPfcBitmap);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(100u + i, m.AdminPriorityApp[i].Valid);
    EXPECT_EQ(110u + i, m.AdminPriorityApp[i].Priority);
    EXPECT_EQ(120u + i, m.AdminPriorityApp[i].TrafficType);
    EXPECT_EQ(0x8906u + i, m.AdminPriorityApp[i].AppId);
  }
  EXPECT_EQ(3u, m.AdminDefaultPriority);
}

TEST(DataConvertorDcbx, ConfigBothWays) {
  GAM_DCBX_CFG_PARAMS h = DistinctDcbxConfig();
  DcbxConfig m = Zeroed<DcbxConfig>();
  // The last argument picks the direction: true copies from the record to the model, false from
  // the model to the record, with the arguments in the same places. The answer is 0 when the copy
  // was made and 30 when it was refused.
  EXPECT_EQ(0, DataConvertorUtil::CopyDCBXConfig(h, m, true));
  ExpectDistinctDcbxConfig(m);

  // Back: words narrowed to their low byte; the record's own words stay.
  GAM_DCBX_CFG_PARAMS back = Zeroed<GAM_DCBX_CFG_PARAMS>();  // a version-0 record is written too
  back.Valid = 0x91;
  back.DCBCurrentOperStateBitmap = 0x92;
  back.DCBRetrieveMethod = 0x93;
  // The record holds this field and the next in one byte, so 0x101 goes back as 0x01 and 0x207 as
  // 0x07. The version is set to 0x30000, which would turn into 0 if it passed through 16 bits or
  // fewer.
  m.DcbEnable = 0x101;
  m.AdminConfigurationEtsPg[7] = 0x207;
  m.AdminDcbxVersion = 0x30000;
  EXPECT_EQ(0, DataConvertorUtil::CopyDCBXConfig(back, m, false));
  // The copy back neither asks for a version in the record nor fills one in.
  EXPECT_EQ(0u, V(back.Version));
  EXPECT_EQ(0x91u, V(back.Valid));
  EXPECT_EQ(0x92u, V(back.DCBCurrentOperStateBitmap));
  EXPECT_EQ(0x93u, V(back.DCBRetrieveMethod));
  EXPECT_EQ(0x01, V(back.DcbEnable));
  EXPECT_EQ(0x07, V(back.AdminConfigurationEtsPg[7]));
  EXPECT_EQ(0x30000u, V(back.AdminDcbxVersion));  // a word field stays whole
  EXPECT_EQ(63, V(back.AdminDcbxEnable));
  EXPECT_EQ(74, V(back.AdminAppPriorityWilling));
  EXPECT_EQ(0x8909u, V(back.AdminPriorityApp[3].AppId));
  EXPECT_EQ(3u, V(back.AdminDefaultPriority));
}

TEST(DataConvertorDcbx, ConfigWithoutVersionLeavesModelUntouched) {
  GAM_DCBX_CFG_PARAMS h = DistinctDcbxConfig();
  h.Version = 0;
  DcbxConfig m;
  // A pattern over the whole model lets the memcmp below find any single byte the refused copy had
  // written.
  memset(&m, 0xAB, sizeof m);
  DcbxConfig before = m;
  EXPECT_EQ(30, DataConvertorUtil::CopyDCBXConfig(h, m, true));
  EXPECT_EQ(0, memcmp(&before, &m, sizeof m));
}

GAM_DCBXInfo DistinctDcbxInfo() {
  GAM_DCBXInfo d = Zeroed<GAM_DCBXInfo>();
  d.Version = 4;
  for (int i = 0; i < 16; ++i) {
    // The bases lie 20 apart and i stops at 15, so no two table values meet: Valid ends at 215 and
    // Priority starts at 220. The local table does the same from 300.
    d.RemotePriorityAppTable[i] = {200u + i, 220u + i, 240u + i, 260u + i};
    d.LocalPriorityAppTable[i] = {300u + i, 320u + i, 340u + i, 360u + i};
  }
  for (int i = 0; i < 8; ++i) {
    d.RemoteConfigBwPercentage[i] = static_cast<uint8_t>(1 + i);
    d.RemoteConfigEtsPg[i] = static_cast<uint8_t>(11 + i);
    d.RemoteRecommendationBwPercentage[i] = static_cast<uint8_t>(21 + i);
    d.RemoteRecommendationEtsPg[i] = static_cast<uint8_t>(31 + i);
    d.LocalConfigBwPercentage[i] = static_cast<uint8_t>(41 + i);
    d.LocalConfigEtsPg[i] = static_cast<uint8_t>(51 + i);
  }
  // The word fields get values above 255, so one that passed through a byte would show: 401 would
  // come out as 145.
  d.LocalTcSupported = 401;
  d.LocalPfcCaps = 402;
  d.RemoteTcSupported = 403;
  d.RemotePfcCap = 404;
  d.RemotePfcBitmap = 405;
  d.LocalPfcBitmap = 406;
  d.DCBRetrieveMethod = 407;
  d.LocalEtsEnable = 81;
  d.LocalPfcEnable = 82;
  d.RemoteEtsWilling = 83;
  d.RemoteEtsRecoValid = 84;
  d.RemotePfcWilling = 85;
  d.RemoteAppPriorityWilling = 86;
  d.PfcMismatch = 87;
  d.PriorityAppMismatch = 88;
  return d;
}

GAM_StatsInfo DistinctPortStats() {
  GAM_StatsInfo s = Zeroed<GAM_StatsInfo>();
  s.Version = 1;
  // Each counter has bits above the low 32, which shows how wide it is carried: the two DCBX
  // counts are expected cut to 0x11 and 0x22, the two PFC counts whole.
  s.DCBXFramesSent = 0x500000011ull;
  s.DCBXFramesReceived = 0x600000022ull;
  s.PFCFramesSent = 0x700000033ull;
  s.PFCFramesReceived = 0x800000044ull;
  return s;
}

TEST(DataConvertorDcbx, InfoFromThreeRecords) {
  const GAM_DCBXInfo d = DistinctDcbxInfo();
  const GAM_StatsInfo s = DistinctPortStats();
  const GAM_DCBX_CFG_PARAMS c = DistinctDcbxConfig();
  DcbxInfo m = Zeroed<DcbxInfo>();
  // The model is put together from three sources: the settings and the operational bitmap come
  // from c, the four frame counts from s, and the local and remote state from d.
  EXPECT_EQ(0, DataConvertorUtil::CopyDCBXInfo(d, s, c, m));
  // This is the version of d, which is 4; the other two records have version 1, so a value taken
  // from them would show.
  EXPECT_EQ(4u, m.valid);
  ExpectDistinctDcbxConfig(m.config);
  EXPECT_EQ(401u, m.LocalTcSupported);
  EXPECT_EQ(402u, m.LocalPfcCaps);
  EXPECT_EQ(403u, m.RemoteTcSupported);
  EXPECT_EQ(404u, m.RemotePfcCap);
  EXPECT_EQ(83u, m.RemoteEtsWilling);
  EXPECT_EQ(84u, m.RemoteEtsRecoValid);
  EXPECT_EQ(85u, m.RemotePfcWilling);
  EXPECT_EQ(86u, m.RemoteAppPriorityWilling);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(1 + i, m.RemoteConfigBwPercentage[i]);
    EXPECT_EQ(11 + i, m.RemoteConfigEtsPg[i]);
    EXPECT_EQ(21 + i, m.RemoteRecommendationBwPercentage[i]);
    EXPECT_EQ(31 + i, m.RemoteRecommendationEtsPg[i]);
    EXPECT_EQ(41 + i, m.LocalConfigBwPercentage[i]);
    EXPECT_EQ(51 + i, m.LocalConfigEtsPg[i]);
  }
  EXPECT_EQ(405u, m.RemotePfcBitmap);
  EXPECT_EQ(406u, m.LocalPfcBitmap);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(200u + i, m.RemotePriorityAppTable[i].Valid);
    EXPECT_EQ(220u + i, m.RemotePriorityAppTable[i].Priority);
    EXPECT_EQ(240u + i, m.RemotePriorityAppTable[i].TrafficType);
    EXPECT_EQ(260u + i, m.RemotePriorityAppTable[i].AppId);
    EXPECT_EQ(300u + i, m.LocalPriorityAppTable[i].Valid);
    EXPECT_EQ(320u + i, m.LocalPriorityAppTable[i].Priority);
    EXPECT_EQ(340u + i, m.LocalPriorityAppTable[i].TrafficType);
    EXPECT_EQ(360u + i, m.LocalPriorityAppTable[i].AppId);
  }
  EXPECT_EQ(81u, m.LocalEtsEnable);
  EXPECT_EQ(82u, m.LocalPfcEnable);
  EXPECT_EQ(87u, m.PfcMismatch);
  EXPECT_EQ(88u, m.PriorityAppMismatch);
  EXPECT_EQ(0x11u, m.DCBXFramesSent);
  EXPECT_EQ(0x22u, m.DCBXFramesReceived);
  EXPECT_EQ(0x700000033ull, m.PFCFramesSent);
  EXPECT_EQ(0x800000044ull, m.PFCFramesReceived);
  EXPECT_EQ(0x52u, m.DCBCurrentOperStateBitmap);
}

TEST(DataConvertorDcbx, InfoNeedsAllThreeRecords) {
  // One record at a time loses its version while the other two stay filled, so each of the three
  // checks has to refuse by itself.
  for (int missing = 0; missing < 3; ++missing) {
    GAM_DCBXInfo d = DistinctDcbxInfo();
    GAM_StatsInfo s = DistinctPortStats();
    GAM_DCBX_CFG_PARAMS c = DistinctDcbxConfig();
    if (missing == 0) d.Version = 0;
    if (missing == 1) s.Version = 0;
    if (missing == 2) c.Version = 0;
    DcbxInfo m;
    memset(&m, 0x3C, sizeof m);
    EXPECT_EQ(30, DataConvertorUtil::CopyDCBXInfo(d, s, c, m)) << missing;
    // Four bytes of the 0x3C fill. The test looks at this word alone and says nothing about the
    // rest of the model after a refusal.
    EXPECT_EQ(0x3C3C3C3Cu, m.valid) << missing;
  }
}

// ---- NIC partitioning ---------------------------------------------------------------

VtDM_NIC_PART_CFG DistinctNicPart() {
  VtDM_NIC_PART_CFG h = Zeroed<VtDM_NIC_PART_CFG>();
  h.version = 5;
  h.flags = 1;
  // The record keeps its ports in two pairs and the model in one array of four, so port_cfg2[0]
  // becomes port[2] and port_cfg2[1] becomes port[3].
  h.port_cfg[0].flow_control = 11;
  h.port_cfg[1].flow_control = 12;
  h.port_cfg2[0].flow_control = 13;
  h.port_cfg2[1].flow_control = 14;
  // Reserved words get values as well, 0x77 here and 0x99 in the functions, so that the way back
  // can show they are left alone.
  h.port_cfg[0].reserved[0] = 0x77;
  for (int i = 0; i < 8; ++i) {
    VtDM_PART_FUNC_CFG& f = h.func_cfg[i];
    f.flags = static_cast<uint8_t>(0x2 + i);
    f.min_bw = static_cast<uint8_t>(10 + i);
    f.max_bw = static_cast<uint16_t>(1000 + i);
    // Addresses and names are plain 64-bit numbers with a base for each kind, so an iSCSI address
    // that landed in the FCoE field would differ in its leading digits.
    f.net_mac_addr = 0x001000000000ull + i;
    f.iscsi_mac_addr = 0x002000000000ull + i;
    f.fcoe_mac_addr = 0x003000000000ull + i;
    f.fcoe_node_wwn = 0x2000000000000000ull + i;
    f.fcoe_port_wwn = 0x2100000000000000ull + i;
    f.pf_allocation = 40 + i;
    f.reserved[0] = 0x99;
  }
  h.prevent_fcoe = 21;
  h.sriov = 22;
  h.sriov_supported = 23;
  h.prevent_iscsi = 24;
  return h;
}

TEST(DataConvertorPartition, NicPartToModel) {
  VtDM_NIC_PART_CFG h = DistinctNicPart();
  MultiFunctionCfg m = Zeroed<MultiFunctionCfg>();
  EXPECT_EQ(0, DataConvertorUtil::CopyNicPartCfg(h, m, true));
  // The copy sets this mark itself, apart from the version word, which carries the record's 5. The
  // way back asks for this mark and not for the version.
  EXPECT_EQ(1, m.valid);
  EXPECT_EQ(5u, m.version);
  EXPECT_EQ(1u, m.flags);
  EXPECT_EQ(11, m.port[0].flow_control);
  EXPECT_EQ(12, m.port[1].flow_control);
  EXPECT_EQ(13, m.port[2].flow_control);
  EXPECT_EQ(14, m.port[3].flow_control);
  for (int i = 0; i < 8; ++i) {
    const MultiFunctionFuncCfg& f = m.func[i];
    EXPECT_EQ(0x2 + i, f.flags);
    EXPECT_EQ(10 + i, f.min_bw);
    EXPECT_EQ(1000 + i, f.max_bw);
    EXPECT_EQ(0x001000000000ull + i, f.net_mac_addr);
    EXPECT_EQ(0x002000000000ull + i, f.iscsi_mac_addr);
    EXPECT_EQ(0x003000000000ull + i, f.fcoe_mac_addr);
    EXPECT_EQ(0x2000000000000000ull + i, f.fcoe_node_wwn);
    EXPECT_EQ(0x2100000000000000ull + i, f.fcoe_port_wwn);
    EXPECT_EQ(40u + i, f.pf_allocation);
  }
  EXPECT_EQ(21u, m.prevent_fcoe);
  EXPECT_EQ(22u, m.sriov);
  EXPECT_EQ(23u, m.sriov_supported);
  EXPECT_EQ(24u, m.prevent_iscsi);
}

TEST(DataConvertorPartition, NicPartBackWritesFirstPortPairOnly) {
  // Starts from a filled record and not from zeros, because the way back changes single fields in
  // what the caller read before. The values that must stay are checked along with the new ones.
  VtDM_NIC_PART_CFG h = DistinctNicPart();
  MultiFunctionCfg m = Zeroed<MultiFunctionCfg>();
  m.valid = 1;
  m.version = 6;
  m.flags = 4;
  // Of the values 50 to 53 the first two reach the record; 52 and 53 have no place to go, as
  // port_cfg2 is left as it was.
  for (int p = 0; p < 4; ++p) m.port[p].flow_control = static_cast<uint8_t>(50 + p);
  for (int i = 0; i < 8; ++i) {
    m.func[i].flags = static_cast<uint8_t>(0x8);
    m.func[i].min_bw = static_cast<uint8_t>(60 + i);
    m.func[i].max_bw = static_cast<uint16_t>(2000 + i);
    m.func[i].net_mac_addr = 0xA0 + i;
    m.func[i].iscsi_mac_addr = 0xB0 + i;
    m.func[i].fcoe_mac_addr = 0xC0 + i;
    m.func[i].fcoe_node_wwn = 0xD0 + i;
    m.func[i].fcoe_port_wwn = 0xE0 + i;
    m.func[i].pf_allocation = 70 + i;
  }
  m.prevent_fcoe = 31;
  m.sriov = 32;
  m.sriov_supported = 33;
  m.prevent_iscsi = 34;
  EXPECT_EQ(0, DataConvertorUtil::CopyNicPartCfg(h, m, false));
  EXPECT_EQ(6u, V(h.version));
  EXPECT_EQ(4u, V(h.flags));
  EXPECT_EQ(50, V(h.port_cfg[0].flow_control));
  EXPECT_EQ(51, V(h.port_cfg[1].flow_control));
  EXPECT_EQ(13, V(h.port_cfg2[0].flow_control));  // read, never written
  EXPECT_EQ(14, V(h.port_cfg2[1].flow_control));
  EXPECT_EQ(0x77u, V(h.port_cfg[0].reserved[0]));  // what the caller read stays
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(0x8, V(h.func_cfg[i].flags));
    EXPECT_EQ(60 + i, V(h.func_cfg[i].min_bw));
    EXPECT_EQ(2000 + i, V(h.func_cfg[i].max_bw));
    EXPECT_EQ(0xA0u + i, V(h.func_cfg[i].net_mac_addr));
    EXPECT_EQ(0xB0u + i, V(h.func_cfg[i].iscsi_mac_addr));
    EXPECT_EQ(0xC0u + i, V(h.func_cfg[i].fcoe_mac_addr));
    EXPECT_EQ(0xD0u + i, V(h.func_cfg[i].fcoe_node_wwn));
    EXPECT_EQ(0xE0u + i, V(h.func_cfg[i].fcoe_port_wwn));
    EXPECT_EQ(70u + i, V(h.func_cfg[i].pf_allocation));
    EXPECT_EQ(0x99u, V(h.func_cfg[i].reserved[0]));
  }
  EXPECT_EQ(31u, V(h.prevent_fcoe));
  EXPECT_EQ(32u, V(h.sriov));
  EXPECT_EQ(33u, V(h.sriov_supported));
  EXPECT_EQ(34u, V(h.prevent_iscsi));
}

TEST(DataConvertorPartition, NicPartBackNeedsTheValidByte) {
  VtDM_NIC_PART_CFG h = DistinctNicPart();
  const VtDM_NIC_PART_CFG before = h;
  MultiFunctionCfg m = Zeroed<MultiFunctionCfg>();
  m.version = 5;  // a version alone is not enough
  m.flags = 9;
  // The refusal comes before the first write: the whole record still equals the copy taken above.
  EXPECT_EQ(30, DataConvertorUtil::CopyNicPartCfg(h, m, false));
  EXPECT_EQ(0, memcmp(&before, &h, sizeof h));
}

TEST(DataConvertorPartition, Zr4BothWaysAlwaysVersion8) {
  VtDM_K8YXX_NIC_PART_CFG h = Zeroed<VtDM_K8YXX_NIC_PART_CFG>();
  // Not 8, so the 8 expected in the model cannot have come from the record.
  h.version = 3;
  h.flags = 1;
  for (int p = 0; p < 4; ++p) {
    h.port_cfg[p].flow_control = static_cast<uint8_t>(1 + p);
    h.port_cfg[p].default_mode_protocol = 0x10 + p;
    h.port_cfg[p].lldp_mac = 0xFEED0000ull + p;
  }
  // This layout has sixteen functions with one MAC address each, where VtDM_NIC_PART_CFG has eight
  // with separate network, iSCSI and FCoE addresses. It also keeps its four ports in a single
  // array.
  for (int i = 0; i < 16; ++i) {
    VtDM_K8YXX_PART_FUNC_CFG& f = h.func_cfg[i];
    f.flags = static_cast<uint8_t>(0x20 + i);
    f.min_bw = static_cast<uint8_t>(30 + i);
    f.max_bw = static_cast<uint16_t>(3000 + i);
    f.mac_addr = 0x0A0000000000ull + i;
    f.fcoe_node_wwn = 0x2000000000000100ull + i;
    f.fcoe_port_wwn = 0x2100000000000100ull + i;
    f.pf_allocation = 90 + i;
    f.func_cap = 0x400 + i;
  }
  h.sriov = 7;
  h.default_mode_dev_caps = 0x4;
  MultiFunctionCfgForZr4 m = Zeroed<MultiFunctionCfgForZr4>();
  EXPECT_EQ(0, DataConvertorUtil::CopyNicPartCfgForZr4(h, m, true));
  EXPECT_EQ(1, m.valid);
  EXPECT_EQ(8u, m.version);
  EXPECT_EQ(1u, m.flags);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(1 + p, m.port[p].flow_control);
    EXPECT_EQ(0x10u + p, m.port[p].default_mode_protocol);
  }
  for (int i = 0; i < 16; ++i) {
    const MultiFunctionFuncCfgForZr4& f = m.func[i];
    EXPECT_EQ(0x20 + i, f.flags);
    EXPECT_EQ(30 + i, f.min_bw);
    EXPECT_EQ(3000 + i, f.max_bw);
    EXPECT_EQ(0x0A0000000000ull + i, f.mac_addr);
    EXPECT_EQ(0x2000000000000100ull + i, f.fcoe_node_wwn);
    EXPECT_EQ(0x2100000000000100ull + i, f.fcoe_port_wwn);
    EXPECT_EQ(90u + i, f.pf_allocation);
    EXPECT_EQ(0x400u + i, f.func_cap);
  }
  EXPECT_EQ(7u, m.sriov);
  EXPECT_EQ(0x4u, m.default_mode_dev_caps);

  // Back: version 8 whatever the model holds; lldp_mac is not carried.
  VtDM_K8YXX_NIC_PART_CFG back = Zeroed<VtDM_K8YXX_NIC_PART_CFG>();
  back.port_cfg[2].lldp_mac = 0xCAFE;
  // The model still holds what was read above, so the checks below see edited fields, such as 0x5
  // and 0x1234, next to ones that made the round trip, such as the flow control 3 of port 2.
  m.version = 2;
  m.flags = 0;
  m.port[3].default_mode_protocol = 0x5;
  m.func[15].func_cap = 0x1234;
  EXPECT_EQ(0, DataConvertorUtil::CopyNicPartCfgForZr4(back, m, false));
  EXPECT_EQ(8u, V(back.version));
  EXPECT_EQ(0u, V(back.flags));
  EXPECT_EQ(3, V(back.port_cfg[2].flow_control));
  EXPECT_EQ(0xCAFEu, V(back.port_cfg[2].lldp_mac));
  EXPECT_EQ(0x5u, V(back.port_cfg[3].default_mode_protocol));
  EXPECT_EQ(0x1234u, V(back.func_cfg[15].func_cap));
  EXPECT_EQ(0x0A0000000000ull + 4, V(back.func_cfg[4].mac_addr));
  EXPECT_EQ(3000 + 9, V(back.func_cfg[9].max_bw));
  EXPECT_EQ(7u, V(back.sriov));
  EXPECT_EQ(0x4u, V(back.default_mode_dev_caps));

  // Without the valid mark the copy is refused although the model is filled, and not even the
  // fixed version 8 is written.
  m.valid = 0;
  VtDM_K8YXX_NIC_PART_CFG untouched = Zeroed<VtDM_K8YXX_NIC_PART_CFG>();
  EXPECT_EQ(30, DataConvertorUtil::CopyNicPartCfgForZr4(untouched, m, false));
  EXPECT_EQ(0u, V(untouched.version));
}

TEST(DataConvertorPartition, NivRecordLayout) {
  // The byte positions of the NIV record's fields.
  EXPECT_EQ(24u, offsetof(GAM_NIV_CFG, port_cfg));
  EXPECT_EQ(44u, sizeof(VtDM_NIV_PORT_CFG));
  // Four port entries of 44 bytes follow offset 24, and 24 + 4 * 44 is 200. Eight functions of 176
  // bytes come next, and 200 + 8 * 176 is 1608, where prevent_fcoe starts. A field or padding
  // added earlier in the record would move whatever follows it.
  EXPECT_EQ(200u, offsetof(GAM_NIV_CFG, func_cfg));
  EXPECT_EQ(176u, sizeof(VtDM_NIV_FUNC_CFG));
  EXPECT_EQ(16u, offsetof(VtDM_NIV_FUNC_CFG, net_mac_addr));
  EXPECT_EQ(1608u, offsetof(GAM_NIV_CFG, prevent_fcoe));
  EXPECT_EQ(1612u, offsetof(GAM_NIV_CFG, prevent_iscsi));
}

TEST(DataConvertorPartition, NivBothWays) {
  GAM_NIV_CFG h = Zeroed<GAM_NIV_CFG>();
  h.version = 3;
  h.flags = 1;
  h.port_cfg[0].flow_control = 5;
  h.port_cfg[1].flow_control = 6;
  h.port_cfg[2].flow_control = 7;  // the NIV record's third port is not carried
  for (int i = 0; i < 8; ++i) {
    VtDM_NIV_FUNC_CFG& f = h.func_cfg[i];
    f.bw_weight = 0x100 + 10 + i;  // narrowed to a byte
    // For i = 0 the value 0x10000 + 500 loses bit 16 and arrives as 500, just as 0x100 + 10 on the
    // line above loses bit 8 and arrives as 10.
    f.bw_max = 0x10000 + 500 + i;  // narrowed to 16 bits
    // Bit 1 is set for each function and i sits above it, so the eight values differ: i = 3 gives
    // 0x2 | 0xC, which is 0xE.
    f.flags = static_cast<uint8_t>(0x2 | (i << 2));
    f.net_mac_addr = 0x111100 + i;
    f.iscsi_mac_addr = 0x222200 + i;
    f.fcoe_mac_addr = 0x333300 + i;
    f.fcoe_node_wwn = 0x444400 + i;
    f.fcoe_port_wwn = 0x555500 + i;
  }
  h.prevent_fcoe = 1;
  h.prevent_iscsi = 2;
  MultiFunctionCfg m = Zeroed<MultiFunctionCfg>();
  EXPECT_EQ(0, DataConvertorUtil::CopyVNTAGCfg(h, m, true));
  EXPECT_EQ(0, m.valid);  // the valid byte is not set
  EXPECT_EQ(3u, m.version);
  EXPECT_EQ(1u, m.flags);
  EXPECT_EQ(5, m.port[0].flow_control);
  EXPECT_EQ(6, m.port[1].flow_control);
  EXPECT_EQ(0, m.port[2].flow_control);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(10 + i, m.func[i].min_bw);
    EXPECT_EQ(500 + i, m.func[i].max_bw);
    EXPECT_EQ(0x2 | (i << 2), m.func[i].flags);
    EXPECT_EQ(0x111100u + i, m.func[i].net_mac_addr);
    EXPECT_EQ(0x222200u + i, m.func[i].iscsi_mac_addr);
    EXPECT_EQ(0x333300u + i, m.func[i].fcoe_mac_addr);
    EXPECT_EQ(0x444400u + i, m.func[i].fcoe_node_wwn);
    EXPECT_EQ(0x555500u + i, m.func[i].fcoe_port_wwn);
    // The copy leaves this field at the 0 the model started with.
    EXPECT_EQ(0u, m.func[i].pf_allocation);
  }
  EXPECT_EQ(1u, m.prevent_fcoe);
  EXPECT_EQ(2u, m.prevent_iscsi);

  // Back: the version word decides, the valid byte is ignored; bandwidths widen.
  GAM_NIV_CFG back = Zeroed<GAM_NIV_CFG>();
  m.valid = 0;
  // 200 and 60000 have the top bit of their byte and 16-bit word set. A widening that carried the
  // sign would show: 60000 would come back as 4294961760.
  m.func[3].min_bw = 200;
  m.func[3].max_bw = 60000;
  EXPECT_EQ(0, DataConvertorUtil::CopyVNTAGCfg(back, m, false));
  EXPECT_EQ(3u, V(back.version));
  EXPECT_EQ(1u, V(back.flags));
  EXPECT_EQ(6, V(back.port_cfg[1].flow_control));
  EXPECT_EQ(200u, V(back.func_cfg[3].bw_weight));
  EXPECT_EQ(60000u, V(back.func_cfg[3].bw_max));
  EXPECT_EQ(0x555507u, V(back.func_cfg[7].fcoe_port_wwn));
  EXPECT_EQ(1u, V(back.prevent_fcoe));
  EXPECT_EQ(2u, V(back.prevent_iscsi));

  // The opposite of the copy before: the mark is set and the version is 0, and now the copy is
  // refused. CopyNicPartCfg decides by the other of the two, although both use MultiFunctionCfg.
  m.valid = 1;
  m.version = 0;
  GAM_NIV_CFG untouched = Zeroed<GAM_NIV_CFG>();
  EXPECT_EQ(30, DataConvertorUtil::CopyVNTAGCfg(untouched, m, false));
  EXPECT_EQ(0u, V(untouched.flags));
  // The same refusal in the reading direction: the record has flags 1 but no version, so the flag
  // must not arrive in the model.
  GAM_NIV_CFG empty = Zeroed<GAM_NIV_CFG>();
  empty.flags = 1;
  MultiFunctionCfg target = Zeroed<MultiFunctionCfg>();
  EXPECT_EQ(30, DataConvertorUtil::CopyVNTAGCfg(empty, target, true));
  EXPECT_EQ(0u, target.flags);
}

// ---- Option-ROM boot ------------------------------------------------------------------

TEST(DataConvertorBoot, RbxBothWays) {
  GAM_RBX_BOOT_CFG_INFO h = Zeroed<GAM_RBX_BOOT_CFG_INFO>();
  h.Version = 1;
  h.BootProtocol = 4;
  h.BootStrapType = 3;
  h.BannerTimeout = 15;
  h.HotKey = 1;
  h.LinkSpeed = 13;
  h.VLANID = 1023;
  h.BootRetryCount = 6;
  h.prevent_fcoe = 7;
  h.prevent_iscsi = 8;
  h.Valid = 0x5A;
  h.BannerEnabled = 1;
  h.OptionROM = 2;
  h.PrebootWakeOnLAN = 3;
  h.VLANMode = 4;
  RbxBootConfig m = Zeroed<RbxBootConfig>();
  EXPECT_EQ(0, DataConvertorUtil::CopyRBXBootCfg(h, m, true));
  // The model's valid follows the record's Version, which is 1, and not the record's own Valid
  // byte value 0x5A.
  EXPECT_EQ(1u, m.valid);
  EXPECT_EQ(2u, m.OptionROM);
  EXPECT_EQ(4u, m.BootProtocol);
  EXPECT_EQ(3u, m.BootStrapType);
  EXPECT_EQ(1u, m.BannerEnabled);
  EXPECT_EQ(15u, m.BannerTimeout);
  EXPECT_EQ(1u, m.HotKey);
  EXPECT_EQ(13u, m.LinkSpeed);
  EXPECT_EQ(3u, m.PrebootWakeOnLAN);
  EXPECT_EQ(4u, m.VLANMode);
  EXPECT_EQ(1023u, m.VLANID);
  EXPECT_EQ(6u, m.BootRetryCount);
  EXPECT_EQ(7u, m.prevent_fcoe);
  EXPECT_EQ(8u, m.prevent_iscsi);

  GAM_RBX_BOOT_CFG_INFO back = Zeroed<GAM_RBX_BOOT_CFG_INFO>();
  // Preset so that a write to it would show. Version, in contrast, starts at 0 and is 1 after the
  // copy, so this conversion does fill in the version on the way back, which CopyDCBXConfig does
  // not.
  back.Valid = 0x77;
  m.OptionROM = 0x101;  // the low byte goes back
  m.VLANID = 5;
  EXPECT_EQ(0, DataConvertorUtil::CopyRBXBootCfg(back, m, false));
  EXPECT_EQ(1u, V(back.Version));
  EXPECT_EQ(0x77u, V(back.Valid));
  EXPECT_EQ(1, V(back.OptionROM));
  EXPECT_EQ(1, V(back.BannerEnabled));
  EXPECT_EQ(3, V(back.PrebootWakeOnLAN));
  EXPECT_EQ(4, V(back.VLANMode));
  EXPECT_EQ(5u, V(back.VLANID));
  EXPECT_EQ(4u, V(back.BootProtocol));
  EXPECT_EQ(8u, V(back.prevent_iscsi));

  // A record with a boot protocol but no version. The model is full from the steps above, so
  // comparing it with a copy shows that a refused read keeps the earlier settings instead of
  // clearing them.
  GAM_RBX_BOOT_CFG_INFO unread = Zeroed<GAM_RBX_BOOT_CFG_INFO>();
  unread.BootProtocol = 1;
  RbxBootConfig kept = m;
  EXPECT_EQ(30, DataConvertorUtil::CopyRBXBootCfg(unread, m, true));
  EXPECT_EQ(0, memcmp(&kept, &m, sizeof m));
}

// ---- FCoE and iSCSI settings --------------------------------------------------------

TEST(DataConvertorStorage, FCoEGeneralBothWays) {
  VtDM_FCOE_GENERAL_CFG_INFO h = Zeroed<VtDM_FCOE_GENERAL_CFG_INFO>();
  h.Version = 1;
  h.LinkDownTimeout = 30;
  h.PortDownTimeout = 45;
  // The first word is preset to 0x1234 and must still hold it afterwards: this conversion brings
  // over the two time-outs and does not report the record's version here.
  FCoEGeneralConfig m = {0x1234, 0, 0};
  EXPECT_EQ(0, DataConvertorUtil::CopyFCoEGeneralCfg(h, m, true));
  EXPECT_EQ(0x1234u, m.first);
  EXPECT_EQ(30u, m.LinkDownTimeout);
  EXPECT_EQ(45u, m.PortDownTimeout);
  // The record still has 30 and 45 from above, so finding 60 and 90 in it proves the way back.
  m.LinkDownTimeout = 60;
  m.PortDownTimeout = 90;
  EXPECT_EQ(0, DataConvertorUtil::CopyFCoEGeneralCfg(h, m, false));
  EXPECT_EQ(1u, V(h.Version));
  EXPECT_EQ(60u, V(h.LinkDownTimeout));
  EXPECT_EQ(90u, V(h.PortDownTimeout));
}

TEST(DataConvertorStorage, IscsiIPv4BothWays) {
  VtDM_ISCSI_IPV4_RT h = Zeroed<VtDM_ISCSI_IPV4_RT>();
  h.Version = 1;
  h.Handle = 2;
  h.Flags = 3;
  // Address, gateway and mask are words with the first octet in the lowest byte, so the mask
  // 0x00FFFFFF covers the first three octets. The conversion copies the words as they are and
  // swaps no bytes in either direction.
  h.IpV4Address = 0x0302010A;
  h.EnableDHCP = 5;
  h.DefaultGateway = 0xFE02010A;
  h.SubnetMask = 0x00FFFFFF;
  h.ReturnCode = 8;
  IscsiIPv4Info m = Zeroed<IscsiIPv4Info>();
  EXPECT_EQ(0, DataConvertorUtil::CopyISCSIIPv4Address(h, m, true));
  EXPECT_EQ(1u, m.valid);
  EXPECT_EQ(2u, m.Handle);
  EXPECT_EQ(3u, m.Flags);
  EXPECT_EQ(0x0302010Au, m.IpV4Address);
  EXPECT_EQ(5u, m.EnableDHCP);
  EXPECT_EQ(0xFE02010Au, m.DefaultGateway);
  EXPECT_EQ(0x00FFFFFFu, m.SubnetMask);
  EXPECT_EQ(8u, m.ReturnCode);
  VtDM_ISCSI_IPV4_RT back = Zeroed<VtDM_ISCSI_IPV4_RT>();
  // Comes back as Version 9, so for this record the mark is the version word itself, carried both
  // ways, and not a plain 0 or 1.
  m.valid = 9;
  EXPECT_EQ(0, DataConvertorUtil::CopyISCSIIPv4Address(back, m, false));
  EXPECT_EQ(9u, V(back.Version));
  EXPECT_EQ(2u, V(back.Handle));
  EXPECT_EQ(3u, V(back.Flags));
  EXPECT_EQ(0x0302010Au, V(back.IpV4Address));
  EXPECT_EQ(5u, V(back.EnableDHCP));
  EXPECT_EQ(0xFE02010Au, V(back.DefaultGateway));
  EXPECT_EQ(0x00FFFFFFu, V(back.SubnetMask));
  EXPECT_EQ(8u, V(back.ReturnCode));
}

TEST(DataConvertorStorage, IscsiIPv6BothWays) {
  VtDM_ISCSI_IPV6_RT h = Zeroed<VtDM_ISCSI_IPV6_RT>();
  h.Version = 1;
  h.Handle = 2;
  h.UseLinkLocalAddress = 3;
  h.Flags = 4;
  h.EnableDHCP = 5;
  h.FlowInfo = 6;
  h.ScopeId = 7;
  h.ReturnCode = 8;
  // The three runs of sixteen bytes start at 0x10, 0x40 and 0x80 and do not overlap, and each byte
  // depends on its place. A swapped array shows as well as a reversed byte order.
  for (int i = 0; i < 16; ++i) {
    h.IpV6Address[i] = static_cast<uint8_t>(0x10 + i);
    h.DefaultGateway[i] = static_cast<uint8_t>(0x40 + i);
    h.SubnetMask[i] = static_cast<uint8_t>(0x80 + i);
  }
  IscsiIPv6Info m = Zeroed<IscsiIPv6Info>();
  EXPECT_EQ(0, DataConvertorUtil::CopyISCSIIPv6Address(h, m, true));
  EXPECT_EQ(1u, m.valid);
  EXPECT_EQ(2u, m.Handle);
  EXPECT_EQ(3u, m.UseLinkLocalAddress);
  EXPECT_EQ(4u, m.Flags);
  EXPECT_EQ(5u, m.EnableDHCP);
  EXPECT_EQ(6u, m.FlowInfo);
  EXPECT_EQ(7u, m.ScopeId);
  EXPECT_EQ(8u, m.ReturnCode);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(0x10 + i, m.IpV6Address[i]);
    EXPECT_EQ(0x40 + i, m.DefaultGateway[i]);
    EXPECT_EQ(0x80 + i, m.SubnetMask[i]);
  }
  VtDM_ISCSI_IPV6_RT back = Zeroed<VtDM_ISCSI_IPV6_RT>();
  EXPECT_EQ(0, DataConvertorUtil::CopyISCSIIPv6Address(back, m, false));
  EXPECT_EQ(1u, V(back.Version));
  EXPECT_EQ(2u, V(back.Handle));
  EXPECT_EQ(3u, V(back.UseLinkLocalAddress));
  EXPECT_EQ(4u, V(back.Flags));
  EXPECT_EQ(5u, V(back.EnableDHCP));
  EXPECT_EQ(6u, V(back.FlowInfo));
  EXPECT_EQ(7u, V(back.ScopeId));
  EXPECT_EQ(8u, V(back.ReturnCode));
  EXPECT_EQ(0, memcmp(h.IpV6Address, back.IpV6Address, 16));
  EXPECT_EQ(0, memcmp(h.DefaultGateway, back.DefaultGateway, 16));
  EXPECT_EQ(0, memcmp(h.SubnetMask, back.SubnetMask, 16));
}

// ---- iSCSI sessions ------------------------------------------------------------------

TEST(DataConvertorStorage, SessionStats) {
  VtDM_ISCSI_SESSION_STATS_INFO h = Zeroed<VtDM_ISCSI_SESSION_STATS_INFO>();
  // Needs more than 32 bits; a narrowed version would read 1.
  h.Version = 0x100000001ull;
  // The 25 characters come without a terminator, which the zeroed record supplies.
  memcpy(h.SessionName, "iqn.2026-01.test:session1", 25);
  h.SessionId = 0x4000000000000002ull;
  h.BytesSent = 11;
  h.BytesReceived = 12;
  h.PDUCommandsSent = 13;
  h.PDUResponsesReceived = 14;
  h.DigestErrors = 15;
  h.ConnectionTimeoutErrors = 16;
  h.FormatErrors = 17;
  // The copy takes the middle word, so the model gets 0x7777777777 and not 1 or 3. Passing null
  // instead of the array is allowed and gives 0, as the last check shows.
  const uint64_t caller[3] = {1, 0x7777777777ull, 3};
  IscsiSessionStats m{};
  EXPECT_EQ(0, DataConvertorUtil::CopyISCSISessionStats(caller, h, m));
  EXPECT_EQ(0x100000001ull, m.Version);
  EXPECT_EQ(0x7777777777ull, m.CallerWord);
  EXPECT_EQ(0x4000000000000002ull, m.SessionId);
  EXPECT_STREQ("iqn.2026-01.test:session1", m.SessionName.GetString());
  EXPECT_EQ(25, m.SessionNameLength);
  EXPECT_EQ(11u, m.BytesSent);
  EXPECT_EQ(12u, m.BytesReceived);
  EXPECT_EQ(13u, m.PDUCommandsSent);
  EXPECT_EQ(14u, m.PDUResponsesReceived);
  EXPECT_EQ(15u, m.DigestErrors);
  EXPECT_EQ(16u, m.ConnectionTimeoutErrors);
  EXPECT_EQ(17u, m.FormatErrors);

  // A name that fills its field without a terminator ends at the field.
  memset(h.SessionName, 'n', sizeof h.SessionName);
  EXPECT_EQ(0, DataConvertorUtil::CopyISCSISessionStats(nullptr, h, m));
  // The search for the end of the name has to stop at the field's 256 bytes and not run into the
  // fields behind it. The model still holds the 25-character name from the first copy, which is
  // replaced.
  EXPECT_EQ(256, m.SessionNameLength);
  EXPECT_EQ(std::string(256, 'n'), m.SessionName.GetString());
  EXPECT_EQ(0u, m.CallerWord);
}

TEST(DataConvertorStorage, SessionInfoWithIPv4AndIPv6Portals) {
  VtDM_ISCSI_SESSION_R_INFO s = Zeroed<VtDM_ISCSI_SESSION_R_INFO>();
  s.Version = 1;
  memcpy(s.TargetName, "iqn.2026-01.test:target", 23);
  s.InitiatorPortal.IpV4Address = 0x0302010A;  // lowest byte first: 10.1.2.3
  s.InitiatorPortal.PortNumber = 50001;
  // An IPv4 word of 0 makes the conversion take the portal as IPv6. The initiator's word is not 0,
  // so that portal is taken as IPv4, and one call covers both cases.
  s.TargetPortal.IpV4Address = 0;
  // Bytes 0, 1 and 15 are set and the rest stay 0, so the text form shortens the run of zeros to
  // "::" and drops the leading zero of 0x09.
  s.TargetPortal.IpV6Address[0] = 0xFE;
  s.TargetPortal.IpV6Address[1] = 0x80;
  s.TargetPortal.IpV6Address[15] = 0x09;
  s.TargetPortal.PortNumber = 3260;
  s.SessionID = 0x1111;
  s.SessionID2 = 0x2222;
  s.MaxOutstandingR2T = 4;
  s.MaxUnsolicitedFirstDataBurstLength = 65536;
  s.Connected = 1;
  s.InitialR2T = 2;  // only the value 1 counts as set
  s.ImmediateData = 1;
  s.DataSequenceInOrder = 0;
  s.DataPDUInOrder = 1;
  s.ErrorRecoveryLevel = 2;
  VtDM_ISCSI_CONNECTION_R_INFO c = Zeroed<VtDM_ISCSI_CONNECTION_R_INFO>();
  c.AuthType = 2;
  c.HeaderDigest = 1;
  c.DataDigest = 3;
  IscsiSessionInfo m{};
  EXPECT_EQ(0, DataConvertorUtil::CopyISCSISessionInfo(s, c, m));
  EXPECT_EQ(0x1111u, m.SessionID);
  EXPECT_EQ(0x2222u, m.SessionID2);
  EXPECT_STREQ("iqn.2026-01.test:target", m.TargetName.GetString());
  EXPECT_TRUE(m.Connected);
  EXPECT_FALSE(m.InitialR2T);
  EXPECT_TRUE(m.ImmediateData);
  EXPECT_FALSE(m.DataSequenceInOrder);
  EXPECT_TRUE(m.DataPDUInOrder);
  EXPECT_EQ(4u, m.MaxOutstandingR2T);
  EXPECT_EQ(65536u, m.MaxUnsolicitedFirstDataBurstLength);
  EXPECT_EQ(2, m.ErrorRecoveryLevel);
  // The family is 2 for the IPv4 portal and 23 for the IPv6 one. 23 is the Windows value of
  // AF_INET6 while Linux uses 10, so the platform's constant cannot stand in for the literal
  // further down.
  EXPECT_EQ(2, m.InitiatorPortal.Family);
  EXPECT_EQ(0x0302010Au, m.InitiatorPortal.IpV4Address);
  EXPECT_STREQ("10.1.2.3", m.InitiatorAddress.GetString());
  EXPECT_EQ(23, m.TargetPortal.Family);
  EXPECT_EQ(0xFE, m.TargetPortal.IpV6Address[0]);
  EXPECT_EQ(0x09, m.TargetPortal.IpV6Address[15]);
  EXPECT_STREQ("fe80::9", m.TargetAddress.GetString());  // inet_ntop's form
  // Each port number appears in two model fields, and both have to be filled from the portal.
  EXPECT_EQ(50001, m.InitiatorPortNumber);
  EXPECT_EQ(50001, m.InitiatorPort);
  EXPECT_EQ(3260, m.TargetPortNumber);
  EXPECT_EQ(3260, m.TargetPort);
  EXPECT_EQ(2u, m.AuthType);
  EXPECT_EQ(1, m.HeaderDigest);
  EXPECT_EQ(3, m.DataDigest);
  // These four marks are set by the copy: the model started with zeros, and neither source record
  // was given values for them.
  EXPECT_EQ(1u, m.PortalsValid);
  EXPECT_EQ(1u, m.ParametersValid);
  EXPECT_EQ(1u, m.ConnectionValid);
  EXPECT_EQ(1u, m.DigestValid);
}

// ---- SR-IOV ---------------------------------------------------------------------------

VtDM_SRIOV_VF_HDR DistinctHeader() {
  // Embedded in both the statistics and the VF information record. Its values, 3 to 6 and 70 to
  // 76, are the ones ExpectDistinctHeader looks for, so the two change together; the reserved
  // words are carried like the rest.
  VtDM_SRIOV_VF_HDR hdr = Zeroed<VtDM_SRIOV_VF_HDR>();
  hdr.relative_vf_id = 3;
  hdr.vf_port_instance = 4;
  hdr.num_of_active_vf_chains = 5;
  hdr.features_flag = 6;
  for (int i = 0; i < 7; ++i) hdr.reserved[i] = 70 + i;
  return hdr;
}

void ExpectDistinctHeader(const SriovVFHeader& m) {
  EXPECT_EQ(3, m.relative_vf_id);
  EXPECT_EQ(4, m.vf_port_instance);
  EXPECT_EQ(5, m.num_of_active_vf_chains);
  EXPECT_EQ(6, m.features_flag);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(70u + i, m.reserved[i]);
}

TEST(DataConvertorSriov, VFAndSwitchStats) {
  VtDM_SRIOV_VF_STATS h = Zeroed<VtDM_SRIOV_VF_STATS>();
  h.version = 1;
  h.vf_header = DistinctHeader();
  // The four counters differ in their high and low halves, so a swapped pair shows, and so does a
  // cut one: 0x100000001 would read 1.
  h.total_sent_bytes = 0x100000001ull;
  h.total_sent_pkts = 0x200000002ull;
  h.total_recv_bytes = 0x300000003ull;
  h.total_recv_pkts = 0x400000004ull;
  for (int i = 0; i < 48; ++i) h.reserve[i] = 0x9000 + i;
  SriovVFStats m = Zeroed<SriovVFStats>();
  EXPECT_EQ(0, DataConvertorUtil::CopyVFStats(h, m));
  EXPECT_EQ(1u, m.version);
  ExpectDistinctHeader(m.vf_header);
  EXPECT_EQ(0x100000001ull, m.total_sent_bytes);
  EXPECT_EQ(0x200000002ull, m.total_sent_pkts);
  EXPECT_EQ(0x300000003ull, m.total_recv_bytes);
  EXPECT_EQ(0x400000004ull, m.total_recv_pkts);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(0x9000u + i, m.reserve[i]);
  // The counters lie on an 8-byte boundary in the model, so the checks above can refer to them
  // directly, without V.
  EXPECT_EQ(0u, offsetof(SriovVFStats, total_sent_bytes) % 8);

  // Filled by position, so the numbers follow the order in which the record declares its fields; a
  // field moved in the record changes which number each check below has to expect.
  VtDM_SRIOV_SWITCH_STATS sw = {1, 2, 3, 4, 5, 6, 7, {8, 9}};
  SriovSwitchStats ms = Zeroed<SriovSwitchStats>();
  EXPECT_EQ(0, DataConvertorUtil::CopySwitchStats(sw, ms));
  EXPECT_EQ(1u, ms.version);
  EXPECT_EQ(2, ms.switch_type);
  EXPECT_EQ(3, ms.num_of_active_vfs);
  EXPECT_EQ(4, ms.num_of_rejected_vfs);
  EXPECT_EQ(5, ms.num_of_malicious_vfs);
  EXPECT_EQ(6, ms.num_of_active_vmqs);
  EXPECT_EQ(7, ms.num_of_rejected_vmqs);
  EXPECT_EQ(8, ms.reserved[0]);
  EXPECT_EQ(9, ms.reserved[1]);
}

// Writes the characters and the length but no terminator, and leaves what lies behind the new
// text. Writing "G2" over "Guest One" leaves "G2est One" with length 2, so the conversion has to
// go by the length to get "G2".
void SetName(VtDM_SRIOV_NAME& name, const char* text) {
  name.length = static_cast<uint16_t>(strlen(text));
  for (size_t i = 0; i < strlen(text); ++i) name.name[i] = static_cast<uint8_t>(text[i]);
}

// Reads up to the first zero character, so a comparison through it also fails when the model's
// name is not terminated at its length.
std::u16string ModelName(const SriovName& name) { return std::u16string(name.name); }

TEST(DataConvertorSriov, VFInfoNames) {
  VtDM_SRIOV_VF_INFO h = Zeroed<VtDM_SRIOV_VF_INFO>();
  h.version = 1;
  h.vf_header = DistinctHeader();
  h.bus_no = 0x81;
  h.device_no = 0x02;
  h.function_no = 0x03;
  h.num_of_QPs_requested_by_VM = 11;
  h.num_of_QPs_requested_by_VF = 12;
  h.num_of_QPs_allocated_to_VF = 13;
  h.QPs_numbers_validator = 14;
  SetName(h.vm_name, "guest-vm");
  SetName(h.vm_friendly_name, "Guest One");
  SetName(h.vport_name, "vport7");
  SetName(h.vf_vport_nic_name, "nic-vf0");
  h.vf_vport_nic_name.name[3] = 0x263A;  // a character beyond eight bits

  SriovVFInfo m = Zeroed<SriovVFInfo>();
  EXPECT_EQ(0, DataConvertorUtil::CopyVFInfo(h, m));
  EXPECT_EQ(1u, m.version);
  ExpectDistinctHeader(m.vf_header);
  EXPECT_EQ(0x81, m.bus_no);
  EXPECT_EQ(0x02, m.device_no);
  EXPECT_EQ(0x03, m.function_no);
  EXPECT_EQ(11, m.num_of_QPs_requested_by_VM);
  EXPECT_EQ(12, m.num_of_QPs_requested_by_VF);
  EXPECT_EQ(13, m.num_of_QPs_allocated_to_VF);
  EXPECT_EQ(14, m.QPs_numbers_validator);
  EXPECT_EQ(u"Guest One", ModelName(m.vm_friendly_name));
  EXPECT_EQ(9, m.vm_friendly_name.length);
  EXPECT_EQ(u"vport7", ModelName(m.vport_name));
  EXPECT_EQ(6, m.vport_name.length);
  EXPECT_EQ(u"nic\u263Avf0", ModelName(m.vf_vport_nic_name));
  EXPECT_EQ(7, m.vf_vport_nic_name.length);
  EXPECT_EQ(0, m.vm_name.length);  // the machine's own name is not carried
  EXPECT_EQ(u"", ModelName(m.vm_name));

  // A name of length 0 keeps the model's name; the length becomes 0.
  h.vport_name.length = 0;
  // A shorter name replaces a longer one whole.
  SetName(h.vm_friendly_name, "G2");
  EXPECT_EQ(0, DataConvertorUtil::CopyVFInfo(h, m));
  EXPECT_EQ(u"vport7", ModelName(m.vport_name));
  // After a source name of length 0 the model's text and length no longer agree: six characters
  // stay while the length reads 0. Code that uses the model has to know which of the two it wants.
  EXPECT_EQ(0, m.vport_name.length);
  EXPECT_EQ(u"G2", ModelName(m.vm_friendly_name));
  EXPECT_EQ(2, m.vm_friendly_name.length);

  // A length beyond the field keeps the field's 257 characters, terminated.
  for (int i = 0; i < 257; ++i) h.vport_name.name[i] = u'a' + (i % 26);
  // The copy has to limit 400 to 257 before it reads, and the model needs room for 258 characters
  // because the terminator comes on top.
  h.vport_name.length = 400;
  EXPECT_EQ(0, DataConvertorUtil::CopyVFInfo(h, m));
  EXPECT_EQ(257, m.vport_name.length);
  EXPECT_EQ(257u, ModelName(m.vport_name).size());
  // 256 % 26 is 22, so the last character kept is 'w'.
  EXPECT_EQ(u'a' + (256 % 26), m.vport_name.name[256]);
}

TEST(DataConvertorSriov, VFInfoLogsEachCarriedName) {
  const std::string log = vtdm_test::TestRoot() + "/tmp/test.log";
  // The level belongs to the whole process. It is saved here and put back right after the
  // conversion, before the first ASSERT that could leave the test early.
  const uint32_t savedLevel = TslyDebugPelorCli::dwDbgLevel;
  unlink(log.c_str());
  // Level 1 lets information lines into the file and keeps them off the console.
  TslyDebugPelorCli::dwDbgLevel = 1;
  // The version stays 0 here and the copy still answers 0, unlike the conversions above that
  // refuse such a record.
  VtDM_SRIOV_VF_INFO h = Zeroed<VtDM_SRIOV_VF_INFO>();
  // Filled so that its absence from the log means something; vport_name stays empty for the other
  // half of that check.
  SetName(h.vm_name, "guest-vm");
  SetName(h.vm_friendly_name, "Guest One");
  SetName(h.vf_vport_nic_name, "nic-vf0");
  h.vf_vport_nic_name.name[3] = 0x263A;
  SriovVFInfo m = Zeroed<SriovVFInfo>();
  EXPECT_EQ(0, DataConvertorUtil::CopyVFInfo(h, m));
  TslyDebugPelorCli::dwDbgLevel = savedLevel;
  ASSERT_TRUE(vtdm_test::Exists(log));
  const std::string text = vtdm_test::ReadText(log);
  unlink(log.c_str());
  // The NIC name first, then the friendly name; the empty port name and the
  // machine's own name are not logged.
  const size_t nicLength = text.find(" len of string = 7\r\n");
  // The character 0x263A is logged as '?', although the model keeps it whole.
  const size_t nic = text.find("DataConvertorUtil::CopyVFInfo gamInfo.vf_vport_nic_name.name = nic?vf0\r\n");
  const size_t friendlyLength = text.find(" len of string = 9\r\n");
  const size_t friendly = text.find("DataConvertorUtil::CopyVFInfo gamInfo.vm_friendly_name.name = Guest One\r\n");
  ASSERT_NE(std::string::npos, nicLength);
  ASSERT_NE(std::string::npos, nic);
  ASSERT_NE(std::string::npos, friendlyLength);
  ASSERT_NE(std::string::npos, friendly);
  // For each name the length line comes before the text line, and both lines of the NIC name come
  // before those of the friendly name.
  EXPECT_LT(nicLength, nic);
  EXPECT_LT(nic, friendlyLength);
  EXPECT_LT(friendlyLength, friendly);
  // This pattern does not match the NIC line, whose field is written vf_vport_nic_name.name, so it
  // would find the port name alone.
  EXPECT_EQ(std::string::npos, text.find("vport_name.name"));
  EXPECT_EQ(std::string::npos, text.find("guest-vm"));
}

// ---- Advanced parameters ---------------------------------------------------------------

TEST(DataConvertorParams, AdvancedParamCopy) {
  GAM_ADVANCED_PARAM_INFO s = Zeroed<GAM_ADVANCED_PARAM_INFO>();
  s.Version = 1;
  strcpy(s.Name, "*JumboPacket");
  strcpy(s.Description, "Jumbo Packet");
  strcpy(s.StrCurrentValue, "9014");
  memset(s.StrDefaultValue, 'd', sizeof s.StrDefaultValue);  // no terminator
  s.IntBase = 10;
  s.IntMin = 1514;
  s.IntMax = 9614;
  s.IntStep = 2;
  s.IntCurrentValue = 9014;
  s.IntDefaultValue = 1514;
  s.EnumCurrentValue = 3;
  s.EnumDefaultValue = 4;
  s.Reserved[0] = 17;  // the value count is not copied
  s.StrMaxLength = 5;
  s.Type = VtDM_kIntParam;
  GAM_ADVANCED_PARAM_INFO t;
  // With 0x41 in each byte, a field the copy leaves out reads 0x41414141, and a text copied
  // without its terminator would run on into letters A.
  memset(&t, 0x41, sizeof t);
  EXPECT_EQ(0, DataConvertorUtil::CopyAdvancedParamInfo(s, t));
  EXPECT_EQ(1u, V(t.Version));
  EXPECT_STREQ("*JumboPacket", t.Name);
  EXPECT_STREQ("Jumbo Packet", t.Description);
  EXPECT_STREQ("9014", t.StrCurrentValue);
  // The source text has no terminator, yet the target ends after 255 characters: the copy limits
  // the length itself and adds the terminator.
  EXPECT_EQ(std::string(255, 'd'), std::string(t.StrDefaultValue));
  EXPECT_EQ(10u, V(t.IntBase));
  EXPECT_EQ(1514u, V(t.IntMin));
  EXPECT_EQ(9614u, V(t.IntMax));
  EXPECT_EQ(2u, V(t.IntStep));
  EXPECT_EQ(9014u, V(t.IntCurrentValue));
  EXPECT_EQ(1514u, V(t.IntDefaultValue));
  EXPECT_EQ(3u, V(t.EnumCurrentValue));
  EXPECT_EQ(4u, V(t.EnumDefaultValue));
  // Still the fill pattern and not 17, so a caller that needs this word has to copy it separately.
  EXPECT_EQ(0x41414141u, V(t.Reserved[0]));
  EXPECT_EQ(5u, V(t.StrMaxLength));
  EXPECT_EQ(VtDM_kIntParam, V(t.Type));
}

}  // namespace
