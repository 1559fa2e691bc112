// The single procedures of NIC devices, link status, environment, DMI pages
// and a port's configuration (DCBX, LLDP and boot settings) through the
// running agent: every record equals, field by field, what the management C
// API gives in this process on the same root, converted as the wire rules say
// (64-bit counters in memory order, 32-bit counters in the low half, MAC bytes
// one per element, addresses as text, booleans as 0 or 1).
#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "TestRoot.h"
#include "TreeExpect.h"
#include "VtDMAPI.h"
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentProcess;
using vtlx_test::Connect;
using vtlx_test::Counter;
using vtlx_test::DemoRoot;
using vtlx_test::ExpectMac;
using vtlx_test::Kids;
using vtlx_test::Text;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

const int kUnknown = 0x7ffffff0;

template <class Rec>
Rec Fresh() {
  Rec r;
  memset(&r, 0, sizeof r);
  r.Version = 1;
  return r;
}

template <class T>
bool AllZero(const T& record) {
  T zero;
  memset(&zero, 0, sizeof zero);
  return memcmp(&zero, &record, sizeof record) == 0;
}

// A port's configuration request and a handle that names no port.
GetPhyPortConfigRequest PortRequest(VtDM_UINT32 port) {
  GetPhyPortConfigRequest request;
  memset(&request, 0, sizeof request);
  request.phyPortHash = static_cast<int>(port);
  request.iVersion = 1;
  return request;
}
const VtDM_UINT32 kNoPort = static_cast<VtDM_UINT32>(kUnknown);

void ExpectDcbx(const VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& m, const PhysicalPortDCBXCfg& w, const std::string& at) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m.AdminPriorityApp[i].Valid, static_cast<VtDM_UINT32>(w.AdminPriorityApp[i].iValid)) << at << i;
    EXPECT_EQ(m.AdminPriorityApp[i].Priority, static_cast<VtDM_UINT32>(w.AdminPriorityApp[i].iPriority)) << at << i;
    EXPECT_EQ(m.AdminPriorityApp[i].TrafficType, static_cast<VtDM_UINT32>(w.AdminPriorityApp[i].iTrafficType))
        << at << i;
    EXPECT_EQ(m.AdminPriorityApp[i].AppId, static_cast<VtDM_UINT32>(w.AdminPriorityApp[i].iAppId)) << at << i;
  }
  EXPECT_EQ(0, memcmp(m.AdminConfigurationBwPercentage, w.acAdminConfigurationBwPercentage, 8)) << at;
  EXPECT_EQ(0, memcmp(m.AdminConfigurationEtsPg, w.acAdminConfigurationEtsPg, 8)) << at;
  EXPECT_EQ(0, memcmp(m.AdminRecommendationBwPercentage, w.acAdminRecommendationBwPercentage, 8)) << at;
  EXPECT_EQ(0, memcmp(m.AdminRecommendationEtsPg, w.acAdminRecommendationEtsPg, 8)) << at;
  EXPECT_EQ(m.AdminDcbxVersion, static_cast<VtDM_UINT32>(w.iAdminDcbxVersion)) << at;
  EXPECT_EQ(m.AdminPfcBitmap, static_cast<VtDM_UINT32>(w.iAdminPfcBitmap)) << at;
  EXPECT_EQ(m.AdminDefaultPriority, static_cast<VtDM_UINT32>(w.iAdminDefaultPriority)) << at;
  EXPECT_EQ(m.Valid, static_cast<VtDM_UINT32>(w.iValid)) << at;
  EXPECT_EQ(m.DCBCurrentOperStateBitmap, static_cast<VtDM_UINT32>(w.iDCBCurrentOperStateBitmap)) << at;
  EXPECT_EQ(0, w.iReserved) << at;
  const std::pair<VtDM_Boolean, bool_t> flags[] = {
      {m.OverwriteSettings, w.bOverwriteSettings},
      {m.DcbEnable, w.bDcbEnable},
      {m.AdminDcbxEnable, w.bAdminDcbxEnable},
      {m.AdminEtsEnable, w.bAdminEtsEnable},
      {m.AdminEtsConfigurationTxEnable, w.bAdminEtsConfigurationTxEnable},
      {m.AdminEtsRecommendationTxEnable, w.bAdminEtsRecommendationTxEnable},
      {m.AdminEtsWilling, w.bAdminEtsWilling},
      {m.AdminEtsRecoValid, w.bAdminEtsRecoValid},
      {m.AdminPfcEnable, w.bAdminPfcEnable},
      {m.AdminPfcTxEnable, w.bAdminPfcTxEnable},
      {m.AdminPfcWilling, w.bAdminPfcWilling},
      {m.AdminTcSupportedTxEnable, w.bAdminTcSupportedTxEnable},
      {m.AdminApplicationPriorityTxEnable, w.bAdminApplicationPriorityTxEnable},
      {m.AdminAppPriorityWilling, w.bAdminAppPriorityWilling},
  };
  for (size_t i = 0; i < sizeof flags / sizeof flags[0]; ++i)
    EXPECT_EQ(static_cast<int>(flags[i].first), flags[i].second) << at << " flag " << i;
}

void ExpectLldp(const VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS& m, const PhyPortLLDPConfig& w, const std::string& at) {
  EXPECT_EQ(m.MsgTxInterval, static_cast<VtDM_UINT32>(w.iMsgTxInterval)) << at;
  EXPECT_EQ(m.MsgTxHold, static_cast<VtDM_UINT32>(w.iMsgTxHold)) << at;
  EXPECT_EQ(m.MsgFastTx, static_cast<VtDM_UINT32>(w.iMsgFastTx)) << at;
  EXPECT_EQ(m.TxCreditMax, static_cast<VtDM_UINT32>(w.iTxCreditMax)) << at;
  EXPECT_EQ(m.TxFast, static_cast<VtDM_UINT32>(w.iTxFast)) << at;
  EXPECT_EQ(m.Valid, static_cast<VtDM_UINT32>(w.iValid)) << at;
  EXPECT_EQ(static_cast<int>(m.OverwriteSettings), w.bOverwriteSettings) << at;
  EXPECT_EQ(0, w.iReserved) << at;
  EXPECT_EQ(0, w.iReserved1) << at;
}

void ExpectBoot(const VtDM_RBX_BOOT_CFG_INFO& m, const PhyPortBootConfig& w, const std::string& at) {
  EXPECT_EQ(m.BootProtocol, static_cast<VtDM_UINT32>(w.iBootProtocol)) << at;
  EXPECT_EQ(m.BootStrapType, static_cast<VtDM_UINT32>(w.iBootStrapType)) << at;
  EXPECT_EQ(m.BannerTimeout, static_cast<VtDM_UINT32>(w.iBannerTimeout)) << at;
  EXPECT_EQ(m.HotKey, static_cast<VtDM_UINT32>(w.iHotKey)) << at;
  EXPECT_EQ(m.LinkSpeed, static_cast<VtDM_UINT32>(w.iLinkSpeed)) << at;
  EXPECT_EQ(m.VLANID, static_cast<VtDM_UINT32>(w.iVLANID)) << at;
  EXPECT_EQ(m.BootRetryCount, static_cast<VtDM_UINT32>(w.iBootRetryCount)) << at;
  EXPECT_EQ(m.Valid, static_cast<VtDM_UINT32>(w.iValid)) << at;
  EXPECT_EQ(static_cast<int>(m.BannerEnabled), w.bBannerEnabled) << at;
  EXPECT_EQ(static_cast<int>(m.OptionROM), w.bOptionROM) << at;
  EXPECT_EQ(static_cast<int>(m.PrebootWakeOnLAN), w.bPrebootWakeOnLAN) << at;
  EXPECT_EQ(static_cast<int>(m.VLANMode), w.bVLANMode) << at;
  // The two prevent flags travel as booleans.
  EXPECT_EQ(static_cast<int>(m.prevent_fcoe), w.bPreventFCoE) << at;
  EXPECT_EQ(static_cast<int>(m.prevent_iscsi), w.bPreventISCSI) << at;
  EXPECT_EQ(0, w.bReserved) << at;
  EXPECT_EQ(0, w.bReserved1) << at;
}

// One agent, and the library in this process, serve every test of the suite:
// its requests change nothing but one port's boot settings.
class AgentDevices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    agent_ = new AgentProcess(DemoRoot());
    registered_ = agent_->WaitRegistered();
    root_ = new vtdm_test::ScopedRoot(DemoRoot());
    started_ = VtDM_Initialize(1, 1) == VtDM_eOk;
    VtDM_HostInfo host;
    memset(&host, 0, sizeof host);
    if (!started_ || VtDM_GetHostInfo(&host) != VtDM_eOk) return;
    for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, host.Handle)) {
      adapters_.push_back(a);
      for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a)) {
        ports_.push_back(p);
        for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p)) {
          functions_.push_back(f);
          for (VtDM_UINT32 n : Kids(VtDM_GetNdisHandles, f)) nics_.push_back(n);
        }
      }
    }
  }
  static void TearDownTestSuite() {
    if (started_) VtDM_UnInitialize();
    delete root_;
    delete agent_;
  }
  void SetUp() override {
    ASSERT_TRUE(registered_) << agent_->Err();
    ASSERT_TRUE(started_);
    ASSERT_FALSE(nics_.empty());
    tcp_ = Connect("tcp");
    ASSERT_NE(tcp_, nullptr);
  }
  void TearDown() override {
    if (tcp_ != nullptr) clnt_destroy(tcp_);
  }
  GenericRequest Request(int handle) const {
    GenericRequest request;
    memset(&request, 0, sizeof request);
    request.hash = handle;
    return request;
  }

  static AgentProcess* agent_;
  static bool registered_;
  static vtdm_test::ScopedRoot* root_;
  static bool started_;
  static std::vector<VtDM_UINT32> adapters_, ports_, functions_, nics_;
  CLIENT* tcp_ = nullptr;
};

AgentProcess* AgentDevices::agent_ = nullptr;
bool AgentDevices::registered_ = false;
vtdm_test::ScopedRoot* AgentDevices::root_ = nullptr;
bool AgentDevices::started_ = false;
std::vector<VtDM_UINT32> AgentDevices::adapters_, AgentDevices::ports_, AgentDevices::functions_,
    AgentDevices::nics_;

TEST_F(AgentDevices, NicStatisticsOfEveryDeviceAndOfAnUnknownHandle) {
  for (VtDM_UINT32 n : nics_) {
    VtDM_NDIS_STATS_INFO m;
    memset(&m, 0, sizeof m);
    m.Version = 1;
    VtDM_NDIS_STATS_INFO* list[] = {&m};
    ASSERT_EQ(VtDM_eOk, VtDM_GetNdisStatsInfo(1, &n, list)) << n;
    GenericRequest request = Request(static_cast<int>(n));
    PGetStatsResponse* r = getnicstatistics_1(&request, tcp_);
    ASSERT_NE(r, nullptr) << clnt_sperror(tcp_, "GETNICSTATISTICS");
    const NICStats& w = (*r)->nicStats;
    EXPECT_EQ(0, (*r)->status.iStatus);
    EXPECT_EQ(0, w.iStatus);
    const std::string at = "device " + std::to_string(n);
    EXPECT_EQ(m.PacketsTransmitted, Counter(w.iPacketsTransmitted)) << at;
    EXPECT_EQ(m.PacketsReceived, Counter(w.iPacketsReceived)) << at;
    EXPECT_EQ(m.TotalTransmitError, Counter(w.iTotalTransmitError)) << at;
    EXPECT_EQ(m.TotalReceiveError, Counter(w.iTotalReceiveError)) << at;
    EXPECT_EQ(m.DirectedFramesTransmitted, Counter(w.iDirectedFramesTransmitted)) << at;
    EXPECT_EQ(m.MulticastFramesTransmitted, Counter(w.iMulticastFramesTransmitted)) << at;
    EXPECT_EQ(m.BroadcastFramesTransmitted, Counter(w.iBroadcastFramesTransmitted)) << at;
    EXPECT_EQ(m.DirectedFramesReceived, Counter(w.iDirectedFramesReceived)) << at;
    EXPECT_EQ(m.MulticastFramesReceived, Counter(w.iMulticastFramesReceived)) << at;
    EXPECT_EQ(m.BroadcastFramesReceived, Counter(w.iBroadcastFramesReceived)) << at;
    EXPECT_EQ(m.SingleCollisionFrames, Counter(w.iSingleCollisionFrames)) << at;
    EXPECT_EQ(m.MultipleCollisionFrames, Counter(w.iMultipleCollisionFrames)) << at;
    EXPECT_EQ(m.DeferredTransmissions, Counter(w.iDeferredTransmissions)) << at;
    EXPECT_EQ(m.LateCollisions, Counter(w.iLateCollisions)) << at;
    EXPECT_EQ(m.ExcessiveCollisions, Counter(w.iExcessiveCollisions)) << at;
    // Not carried, whatever the library reported.
    EXPECT_EQ(0u, Counter(w.iCarrierSenseErrors)) << at;
    EXPECT_EQ(0u, Counter(w.iOffloadTCPConnections)) << at;
    clnt_freeres(tcp_, XDR_PROC(xdr_PGetStatsResponse), reinterpret_cast<char*>(r));
  }
  // A handle that names nothing: the library's status, all-zero counters.
  GenericRequest request = Request(kUnknown);
  VtDM_UINT32 unknown = kUnknown;
  VtDM_NDIS_STATS_INFO m;
  memset(&m, 0, sizeof m);
  m.Version = 1;
  VtDM_NDIS_STATS_INFO* list[] = {&m};
  const VtDM_Status expected = VtDM_GetNdisStatsInfo(1, &unknown, list);
  ASSERT_NE(VtDM_eOk, expected);
  PGetStatsResponse* r = getnicstatistics_1(&request, tcp_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<int>(expected), (*r)->status.iStatus);
  NICStats zero;
  memset(&zero, 0, sizeof zero);
  EXPECT_EQ(0, memcmp(&zero, &(*r)->nicStats, sizeof zero));
  clnt_freeres(tcp_, XDR_PROC(xdr_PGetStatsResponse), reinterpret_cast<char*>(r));
}

TEST_F(AgentDevices, MakerCountersOfEveryDeviceAndFunction) {
  std::vector<VtDM_UINT32> objects = nics_;
  objects.insert(objects.end(), functions_.begin(), functions_.end());
  int served = 0;
  for (VtDM_UINT32 n : objects) {
    VtDM_NIC_VLTN_STATS_INFO m;
    memset(&m, 0, sizeof m);
    m.Version = 1;
    VtDM_NIC_VLTN_STATS_INFO* list[] = {&m};
    const VtDM_Status status = VtDM_GetFuncVltnStatsInfo(1, &n, list);
    GenericRequest request = Request(static_cast<int>(n));
    PGetStatsResponse* r = getnicvltnstatistics_1(&request, tcp_);
    ASSERT_NE(r, nullptr) << clnt_sperror(tcp_, "GETNICVLTNSTATISTICS");
    const std::string at = "device " + std::to_string(n);
    ASSERT_EQ(static_cast<int>(status), (*r)->status.iStatus) << at;
    if (status != VtDM_eOk) {
      clnt_freeres(tcp_, XDR_PROC(xdr_PGetStatsResponse), reinterpret_cast<char*>(r));
      continue;
    }
    ++served;
    const NICVLTNStats& w = (*r)->nicVltnStats;
    const struct {
      uint64_t expected;
      const char (&wire)[8];
      const char* name;
    } rows[] = {
        {m.EtherStatsFragments, w.iEtherStatsFragments, "EtherStatsFragments"},
        {m.XonPauseFramesReceived, w.iXonPauseFramesReceived, "XonPauseFramesReceived"},
        {m.XoffPauseFramesReceived, w.iXoffPauseFramesReceived, "XoffPauseFramesReceived"},
        {m.MacControlFramesReceived, w.iMacControlFramesReceived, "MacControlFramesReceived"},
        {m.OutXonSent, w.iOutXonSent, "OutXonSent"},
        {m.OutXoffSent, w.iOutXoffSent, "OutXoffSent"},
        {m.NicNoMoreRxBDs, w.iNicNoMoreRxBDs, "NicNoMoreRxBDs"},
        {m.NicRecvThresholdHit, w.iNicRecvThresholdHit, "NicRecvThresholdHit"},
        {m.NicInterrupts, w.iNicInterrupts, "NicInterrupts"},
        {m.NicAvoidedInterrupts, w.iNicAvoidedInterrupts, "NicAvoidedInterrupts"},
        {m.NicSendThresholdHit, w.iNicSendThresholdHit, "NicSendThresholdHit"},
        {m.OctetsReceived, w.iOctetsReceived, "OctetsReceived"},
        {m.OctetsTransmitted, w.iOctetsTransmitted, "OctetsTransmitted"},
        {m.PacketsTransmitted, w.iPacketsTransmitted, "PacketsTransmitted"},
        {m.PacketsReceived, w.iPacketsReceived, "PacketsReceived"},
        {m.TxLargeSendFrames, w.iTxLargeSendFrames, "TxLargeSendFrames"},
        {m.ifInNoBrbBuffer, w.iFInNoBrbBuffer, "ifInNoBrbBuffer"},
        {m.ifInMBUFDiscards, w.iFInMBUFDiscards, "ifInMBUFDiscards"},
        {m.AlignmentErrors, w.iAlignmentErrors, "AlignmentErrors"},
        {m.FCSErrors, w.iFCSErrors, "FCSErrors"},
        {m.FrameTooLongs, w.iFrameTooLongs, "FrameTooLongs"},
        {m.InternalMACTransmitErrors, w.iInternalMACTransmitErrors, "InternalMACTransmitErrors"},
        {m.InternalMACReceiveErrors, w.iInternalMACReceiveErrors, "InternalMACReceiveErrors"},
        {m.SingleCollisionFrames, w.iSingleCollisionFrames, "SingleCollisionFrames"},
        {m.MultipleCollisionFrames, w.iMultipleCollisionFrames, "MultipleCollisionFrames"},
        {m.DeferredTransmissions, w.iDeferredTransmissions, "DeferredTransmissions"},
        {m.LateCollisions, w.iLateCollisions, "LateCollisions"},
        {m.ExcessiveCollisions, w.iExcessiveCollisions, "ExcessiveCollisions"},
        {m.CarrierSenseErrors, w.iCarrierSenseErrors, "CarrierSenseErrors"},
        {m.OffloadTCPConnections, w.iOffloadTCPConnections, "OffloadTCPConnections"},
        // The FEC values travel in the reserved counters.
        {m.FecMode, w.iReserved, "FecMode"},
        {m.FecCoreErrCnt, w.iReserved1, "FecCoreErrCnt"},
        {m.FecUnCoreErrCnt, w.iReserved2, "FecUnCoreErrCnt"},
        {m.FecRsvd, w.iReserved3, "FecRsvd"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.expected, Counter(row.wire)) << at << " " << row.name;
    EXPECT_EQ(0, w.iStatus) << at;
    clnt_freeres(tcp_, XDR_PROC(xdr_PGetStatsResponse), reinterpret_cast<char*>(r));
  }
  EXPECT_GT(served, 0) << "no object of the demo host has maker counters";
}

TEST_F(AgentDevices, GeneralStatisticsNamedCountersAndAddressesOfEveryDevice) {
  int named = 0;
  for (VtDM_UINT32 n : nics_) {
    const std::string at = "device " + std::to_string(n);
    // NDIS general statistics.
    VtDM_NDIS_GENERAL_STATISTICS_EX g;
    memset(&g, 0, sizeof g);
    g.Version = 1;
    VtDM_NDIS_GENERAL_STATISTICS_EX* glist[] = {&g};
    const VtDM_Status gs = VtDM_GetNdisGeneralStatisticsEx(1, &n, glist);
    GenericRequest request = Request(static_cast<int>(n));
    PGetNDISGeneralStatisticsExResponse* gr = getndisgeneralstatistics_1(&request, tcp_);
    ASSERT_NE(gr, nullptr) << clnt_sperror(tcp_, "GETNDISGENERALSTATISTICS");
    EXPECT_EQ(static_cast<int>(gs), (*gr)->status.iStatus) << at;
    if (gs == VtDM_eOk) {
      const NDISGeneralStatisticsEx& w = (*gr)->stats;
      const struct {
        uint64_t expected;
        const char (&wire)[8];
      } rows[] = {
          {g.SupportedStatistics, w.SupportedStatistics}, {g.xmit_ok, w.xmit_ok},
          {g.rcv_ok, w.rcv_ok}, {g.xmit_error, w.xmit_error}, {g.rcv_error, w.rcv_error},
          {g.rcv_no_buffer, w.rcv_no_buffer}, {g.directed_bytes_xmit, w.directed_bytes_xmit},
          {g.directed_frames_xmit, w.directed_frames_xmit}, {g.multicast_bytes_xmit, w.multicast_bytes_xmit},
          {g.multicast_frames_xmit, w.multicast_frames_xmit}, {g.broadcast_bytes_xmit, w.broadcast_bytes_xmit},
          {g.broadcast_frames_xmit, w.broadcast_frames_xmit}, {g.directed_bytes_rcv, w.directed_bytes_rcv},
          {g.directed_frames_rcv, w.directed_frames_rcv}, {g.multicast_bytes_rcv, w.multicast_bytes_rcv},
          {g.multicast_frames_rcv, w.multicast_frames_rcv}, {g.broadcast_bytes_rcv, w.broadcast_bytes_rcv},
          {g.broadcast_frames_rcv, w.broadcast_frames_rcv}, {g.rcv_crc_error, w.rcv_crc_error},
          {g.transimit_queue_length, w.transimit_queue_length}, {g.rcv_discards, w.rcv_discards},
          {g.bytes_rcv, w.bytes_rcv}, {g.bytes_xmit, w.bytes_xmit}, {g.xmit_discards, w.xmit_discards},
          {g.rcv_error_alignment, w.rcv_error_alignment}, {g.xmit_one_collision, w.xmit_one_collision},
          {g.xmit_more_collisions, w.xmit_more_collisions}, {g.xmit_deferred, w.xmit_deferred},
          {g.xmit_max_collisions, w.xmit_max_collisions}, {g.rcv_overrun, w.rcv_overrun},
          {g.xmit_underrun, w.xmit_underrun}, {g.xmit_heartbeat_failure, w.xmit_heartbeat_failure},
          {g.xmit_times_crs_lost, w.xmit_times_crs_lost}, {g.xmit_late_collisions, w.xmit_late_collisions},
      };
      for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        EXPECT_EQ(rows[i].expected, Counter(rows[i].wire)) << at << " counter " << i;
    }
    clnt_freeres(tcp_, XDR_PROC(xdr_PGetNDISGeneralStatisticsExResponse), reinterpret_cast<char*>(gr));

    // The named counters, in the library's order.
    VtDM_UINT32 count = 0;
    const VtDM_Status cs = VtDM_GetNdisStatsInfo_V2(n, &count, nullptr);
    std::vector<VtDM_NDIS_STATS_INFO_V2> pairs(cs == VtDM_eOk ? count : 0);
    std::vector<VtDM_NDIS_STATS_INFO_V2*> ptrs;
    for (auto& p : pairs) {
      memset(&p, 0, sizeof p);
      ptrs.push_back(&p);
    }
    const VtDM_Status vs = pairs.empty() ? cs : VtDM_GetNdisStatsInfo_V2(n, &count, ptrs.data());
    PGetNDISStatsV2Response* vr = getndisstatsv2_1(&request, tcp_);
    ASSERT_NE(vr, nullptr) << clnt_sperror(tcp_, "GETNDISSTATSV2");
    if (vs == VtDM_eOk && !pairs.empty()) {
      EXPECT_EQ(0, (*vr)->status.iStatus) << at;
      size_t i = 0;
      for (const NameValuePair* p = (*vr)->Stats; p != nullptr; p = p->next, ++i) {
        ASSERT_LT(i, pairs.size()) << at;
        EXPECT_EQ(std::string(pairs[i].Name), Text(p->acName)) << at << " pair " << i;
        EXPECT_EQ(pairs[i].Value, Counter(p->iValue)) << at << " pair " << i;
        ++named;
      }
      EXPECT_EQ(pairs.size(), i) << at;
    } else {
      EXPECT_NE(0, (*vr)->status.iStatus) << at;
      EXPECT_EQ(nullptr, (*vr)->Stats) << at;
    }
    clnt_freeres(tcp_, XDR_PROC(xdr_PGetNDISStatsV2Response), reinterpret_cast<char*>(vr));

    // The IP addresses.
    VtDM_UINT32 addresses = 0;
    const VtDM_Status as = VtDM_GetNdisIPAddresses(n, &addresses, nullptr);
    std::vector<VtDM_IPADDR> ips(as == VtDM_eOk ? addresses : 0);
    std::vector<VtDM_IPADDR*> ipPtrs;
    for (auto& ip : ips) {
      memset(&ip, 0, sizeof ip);
      ipPtrs.push_back(&ip);
    }
    if (!ips.empty()) {
      ASSERT_EQ(VtDM_eOk, VtDM_GetNdisIPAddresses(n, &addresses, ipPtrs.data())) << at;
    }
    PGetNDISIPAddressesResponse* ar = getndisipaddresses_1(&request, tcp_);
    ASSERT_NE(ar, nullptr) << clnt_sperror(tcp_, "GETNDISIPADDRESSES");
    if (ips.empty()) {
      // No address: the wrapper's "none found".
      EXPECT_EQ(1, (*ar)->status.iStatus) << at;
      EXPECT_EQ(nullptr, (*ar)->ipAddresses) << at;
    } else {
      EXPECT_EQ(0, (*ar)->status.iStatus) << at;
      EXPECT_EQ(static_cast<int>(ips.size()), (*ar)->iCount) << at;
      size_t i = 0;
      for (const NDISIPAddresses* a = (*ar)->ipAddresses; a != nullptr; a = a->next, ++i) {
        ASSERT_LT(i, ips.size()) << at;
        char v4[INET_ADDRSTRLEN] = "", v6[INET6_ADDRSTRLEN] = "";
        if (ips[i].addr_ipv4 != 0) inet_ntop(AF_INET, &ips[i].addr_ipv4, v4, sizeof v4);
        inet_ntop(AF_INET6, ips[i].addr_ipv6, v6, sizeof v6);
        EXPECT_EQ(std::string(v4), Text(a->acAddr)) << at << " address " << i;
        EXPECT_EQ(std::string(v6), Text(a->acAddrIpv6)) << at << " address " << i;
        EXPECT_EQ(ips[i].sin_family, static_cast<VtDM_UINT16>(a->wSinFamily)) << at << " address " << i;
      }
      EXPECT_EQ(ips.size(), i) << at;
    }
    clnt_freeres(tcp_, XDR_PROC(xdr_PGetNDISIPAddressesResponse), reinterpret_cast<char*>(ar));
  }
  EXPECT_GT(named, 0) << "no device of the demo host has named counters";
}

// The four checksum words: whole, and split into their bits.
void ExpectChecksums(const TCP_IP_ChecksumOffload& w, const VtDM_OFFLOAD_TCP_IP_CHECKSUM& m, const std::string& at) {
  EXPECT_EQ(static_cast<int>(m.V4Transmit_flags), w.iV4Transmit_flags) << at;
  EXPECT_EQ(static_cast<int>(m.V4Receive_flags), w.iV4Receive_flags) << at;
  EXPECT_EQ(static_cast<int>(m.V6Transmit_flags), w.iV6Transmit_flags) << at;
  EXPECT_EQ(static_cast<int>(m.V6Receive_flags), w.iV6Receive_flags) << at;
  auto bit = [](VtDM_UINT32 word, int b) { return static_cast<int>((word >> b) & 1); };
  const struct {
    VtDM_UINT32 word;
    const TCP_IP_ChecksumOffload_IPv4* v4;
    const TCP_IP_ChecksumOffload_IPv6* v6;
  } dirs[] = {{m.V4Transmit_flags, &w.IPv4Transmit, nullptr},
              {m.V4Receive_flags, &w.IPv4Receive, nullptr},
              {m.V6Transmit_flags, nullptr, &w.IPv6Transmit},
              {m.V6Receive_flags, nullptr, &w.IPv6Receive}};
  for (const auto& d : dirs) {
    auto expectCommon = [&](const auto& split) {
      EXPECT_EQ(bit(d.word, 0), split.iIpOptionsSupported) << at;
      EXPECT_EQ(bit(d.word, 1), split.iTcpOptionsSupported) << at;
      EXPECT_EQ(bit(d.word, 2), split.iTcpChecksum) << at;
      EXPECT_EQ(bit(d.word, 3), split.iUdpChecksum) << at;
    };
    if (d.v4 != nullptr) {
      expectCommon(*d.v4);
      EXPECT_EQ(bit(d.word, 4), d.v4->iIpChecksum) << at;  // IPv4 only
    } else {
      expectCommon(*d.v6);
    }
  }
}

// An address record: the IPv4 text when the number is not 0, else the IPv6 text.
void ExpectAddress(const IPAddress& w, const VtDM_IPADDR& m, const std::string& at) {
  char text[INET6_ADDRSTRLEN] = "";
  if (m.sin_family == 2) {
    // The library's IPv4 address is its dotted text, which the wire carries;
    // no address (0.0.0.0) travels as the empty IPv6 address.
    char dotted[17] = {};
    memcpy(dotted, m.addr, 16);
    const bool none = strcmp(dotted, "0.0.0.0") == 0;
    EXPECT_EQ(none ? std::string() : std::string(dotted), Text(w.acIPAddress)) << at;
    EXPECT_EQ(none ? std::string("::") : std::string(), Text(w.acIPv6Str)) << at;
  } else if (m.addr_ipv4 != 0) {
    inet_ntop(AF_INET, &m.addr_ipv4, text, sizeof text);
    EXPECT_EQ(std::string(text), Text(w.acIPAddress)) << at;
    EXPECT_EQ("", Text(w.acIPv6Str)) << at;
  } else {
    inet_ntop(AF_INET6, m.addr_ipv6, text, sizeof text);
    EXPECT_EQ(std::string(text), Text(w.acIPv6Str)) << at;
    EXPECT_EQ("", Text(w.acIPAddress)) << at;
  }
}

TEST_F(AgentDevices, LinkStatusOfEveryFunctionAndDevice) {
  std::vector<VtDM_UINT32> objects = functions_;
  objects.insert(objects.end(), nics_.begin(), nics_.end());
  int served = 0;
  for (VtDM_UINT32 h : objects) {
    const std::string at = "object " + std::to_string(h);
    VtDM_LINK_STATUS_EX_INFO m;
    memset(&m, 0, sizeof m);
    m.version = 1;
    const VtDM_Status status = VtDM_GetLinkStatusExInfo(h, &m);
    GenericRequest request = Request(static_cast<int>(h));
    PGetLinkStatusInfoResponse* r = getlinkstatusinfo_1(&request, tcp_);
    ASSERT_NE(r, nullptr) << clnt_sperror(tcp_, "GETLINKSTATUSINFO");
    EXPECT_EQ(static_cast<int>(status), (*r)->status.iStatus) << at;
    const LinkStatusInfo& w = (*r)->linkStatusInfo;
    if (status == VtDM_eOk) {
      ++served;
      EXPECT_EQ(static_cast<int>(m.link_status.link_status), w.linkStatus.iLinkStatus) << at;
      EXPECT_EQ(static_cast<int>(m.link_status.duplex_mode), w.linkStatus.iDuplexMode) << at;
      EXPECT_EQ(static_cast<int>(m.link_status.link_speed), w.linkStatus.iLinkSpeed) << at;
      EXPECT_EQ(static_cast<int>(m.link_status.auto_negotiation_mode), w.linkStatus.iAutoNegotiationMode) << at;
      EXPECT_EQ(static_cast<int>(m.line_speed_Kbps), w.iLineSpeedKBPS) << at;
      EXPECT_EQ(static_cast<int>(m.driver_loaded), w.iDriverLoaded) << at;
      EXPECT_EQ(static_cast<int>(m.major_version_number), w.iMajorVersionNumber) << at;
      EXPECT_EQ(static_cast<int>(m.minor_version_number), w.iMinorVersionNumber) << at;
      EXPECT_EQ(static_cast<int>(m.dhcp_enabled), w.iDHCPEnabled) << at;
      EXPECT_EQ(static_cast<int>(m.ipv6_flags), w.iIPv6Flags) << at;
      EXPECT_EQ(static_cast<int>(m.return_code), w.iReturnCode) << at;
      EXPECT_EQ(static_cast<int>(m.SupportedFlags), w.iSupportedFlags) << at;
      EXPECT_EQ(static_cast<int>(m.mtu), w.iMTU) << at;
      EXPECT_EQ(static_cast<int>(m.phy_link_speed_mbps), w.iPhyLinkSpeedMBPS) << at;
      EXPECT_EQ(static_cast<int>(m.flow_ctrl), w.iFlowControl) << at;
      ExpectMac(w.CurrentMacAddr, m.CurrentMacAddr.MAC_Address, at + " current MAC");
      ExpectMac(w.PermanentMacAddr, m.PermanentMacAddr.MAC_Address, at + " permanent MAC");
      // The address itself travels as its raw bytes.
      EXPECT_EQ(0, memcmp(w.ipAddress.acIPAddress, m.IPAddress.addr, 16)) << at;
      ExpectAddress(w.IPSubnetMask, m.IPSubnetMask, at + " mask");
      ExpectAddress(w.IPDefaultGateway, m.IPDefaultGateway, at + " gateway");
      ExpectChecksums(w.ol_802_3_tcpip_chksum, m.ol_802_3_tcpip_chksum, at);
      EXPECT_EQ(static_cast<int>(m.ol_802_3_lso.MaxOffLoadSize), w.ol_802_3_lso.iMaxOffLoadSize) << at;
      EXPECT_EQ(m.ol_802_3_lso.TcpOptions != 0, w.ol_802_3_lso.bTcpOptions != 0) << at;
      EXPECT_EQ(m.ol_802_3_lso.IpOptions != 0, w.ol_802_3_lso.bIpOptions != 0) << at;
    } else {
      LinkStatusInfo zero;
      memset(&zero, 0, sizeof zero);
      EXPECT_EQ(0, memcmp(&zero, &w, sizeof zero)) << at;
    }
    clnt_freeres(tcp_, XDR_PROC(xdr_PGetLinkStatusInfoResponse), reinterpret_cast<char*>(r));
  }
  EXPECT_GT(served, 0);
}

TEST_F(AgentDevices, LinkStatesInRequestOrderWithAnUnknownHandle) {
  GetLinkStateRequest request;
  memset(&request, 0, sizeof request);
  const std::vector<int> handles = {static_cast<int>(nics_[0]), kUnknown, static_cast<int>(functions_.back())};
  request.iHandleCount = static_cast<int>(handles.size());
  for (size_t i = 0; i < handles.size(); ++i) request.iHandles[i] = handles[i];
  PGetLinkStateResponse* r = getlinkstate_1(&request, tcp_);
  ASSERT_NE(r, nullptr) << clnt_sperror(tcp_, "GETLINKSTATE");
  size_t i = 0;
  for (const LinkState* s = (*r)->states; s != nullptr; s = s->next, ++i) {
    ASSERT_LT(i, handles.size());
    VtDM_LINK_STATUS_EX_INFO m;
    memset(&m, 0, sizeof m);
    m.version = 1;
    const VtDM_Status status = VtDM_GetLinkStatusExInfo(static_cast<VtDM_UINT32>(handles[i]), &m);
    EXPECT_EQ(handles[i], s->iUniqueId) << i;
    EXPECT_EQ(static_cast<int>(status), s->status.iStatus) << i;
    EXPECT_EQ(status == VtDM_eOk ? static_cast<int>(m.link_status.link_status) : -1, s->iState) << i;
    if (i == 1) {
      EXPECT_NE(0, s->status.iStatus);
      EXPECT_EQ(-1, s->iState);
    }
  }
  EXPECT_EQ(handles.size(), i);
  clnt_freeres(tcp_, XDR_PROC(xdr_PGetLinkStateResponse), reinterpret_cast<char*>(r));
}

TEST_F(AgentDevices, EnvironmentOfEveryAdapterAndDmiPagesOfEveryPort) {
  std::vector<VtDM_UINT32> adapters = adapters_;
  adapters.push_back(kUnknown);
  for (VtDM_UINT32 a : adapters) {
    const std::string at = "adapter " + std::to_string(a);
    VtDM_LINK_STATUS_EX_INFO m;
    memset(&m, 0, sizeof m);
    m.version = 1;
    const VtDM_Status status = VtDM_GetLinkStatusExInfo(a, &m);
    EnvRequest request;
    memset(&request, 0, sizeof request);
    request.iAdapter = static_cast<int>(a);
    PEnvResponse* r = getadapterenvinfo_1(&request, tcp_);
    ASSERT_NE(r, nullptr) << clnt_sperror(tcp_, "GETADAPTERENVINFO");
    EXPECT_EQ(static_cast<int>(status), (*r)->status.iStatus) << at;
    EXPECT_EQ(status == VtDM_eOk ? static_cast<int>(m.return_code) : 0, (*r)->iTemp) << at;
    clnt_freeres(tcp_, XDR_PROC(xdr_PEnvResponse), reinterpret_cast<char*>(r));
  }
  std::vector<VtDM_UINT32> ports = ports_;
  ports.push_back(kUnknown);
  int read = 0;
  for (VtDM_UINT32 p : ports) {
    const std::string at = "port " + std::to_string(p);
    VtDM_DMIDATA m;
    memset(&m, 0, sizeof m);
    m.version = 1;
    const VtDM_Status status = VtDM_GetDMIData(p, &m);
    int port = static_cast<int>(p);
    PRawDMIReply* r = getdmidata_1(&port, tcp_);
    ASSERT_NE(r, nullptr) << clnt_sperror(tcp_, "GETDMIDATA");
    EXPECT_EQ(static_cast<int>(status), (*r)->status.iStatus) << at;
    EXPECT_EQ(512, (*r)->iSize) << at;  // on every path
    const DMIData& w = (*r)->dmiData;
    if (status == VtDM_eOk) {
      ++read;
      EXPECT_EQ(0, memcmp(w.dataA0, m.dataA0, 256)) << at;
      EXPECT_EQ(0, memcmp(w.dataA2, m.dataA2, 256)) << at;
      EXPECT_EQ(512, w.iSize) << at;
      EXPECT_EQ(0, w.iType) << at;
    } else {
      EXPECT_EQ(0, w.iSize) << at;
    }
    EXPECT_EQ(nullptr, w.next) << at;
    clnt_freeres(tcp_, XDR_PROC(xdr_PRawDMIReply), reinterpret_cast<char*>(r));
  }
  EXPECT_GT(read, 0) << "no port of the demo host has DMI pages";
}

TEST_F(AgentDevices, DcbxSettingsAdministeredAndInForceOfEveryPort) {
  std::vector<VtDM_UINT32> ports = ports_;
  ports.push_back(kNoPort);
  int read = 0, differing = 0;
  for (VtDM_UINT32 p : ports) {
    GetPhyPortConfigRequest request = PortRequest(p);
    auto admin = Fresh<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
    auto current = Fresh<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
    const VtDM_Status adminStatus = VtDM_GetPhyPortDCBXConfig(p, &admin);
    const VtDM_Status currentStatus = VtDM_GetPhyPortCurrentDCBXConfig(p, &current);
    PGetPhyPortDCBXConfigResponse* a = getphyportdcbxconfig_1(&request, tcp_);
    ASSERT_NE(a, nullptr) << clnt_sperror(tcp_, "GETPHYPORTDCBXCONFIG");
    PGetPhyPortDCBXConfigResponse* c = getphyportcurrentdcbxconfig_1(&request, tcp_);
    ASSERT_NE(c, nullptr) << clnt_sperror(tcp_, "GETPHYPORTCURRENTDCBXCONFIG");
    const std::string at = "port " + std::to_string(p);
    EXPECT_EQ(static_cast<int>(adminStatus), (*a)->status.iStatus) << at;
    EXPECT_EQ(static_cast<int>(currentStatus), (*c)->status.iStatus) << at;
    EXPECT_EQ(0, (*a)->iReserved) << at;
    if (adminStatus == VtDM_eOk) {
      ExpectDcbx(admin, (*a)->config, at + " administered");
    } else {
      EXPECT_TRUE(AllZero((*a)->config)) << at;
    }
    if (currentStatus == VtDM_eOk) {
      ExpectDcbx(current, (*c)->config, at + " in force");
    } else {
      EXPECT_TRUE(AllZero((*c)->config)) << at;
    }
    if (adminStatus == VtDM_eOk && currentStatus == VtDM_eOk) {
      ++read;
      // The two procedures are told apart where the port's two sets differ.
      if (memcmp(&(*a)->config, &(*c)->config, sizeof(PhysicalPortDCBXCfg)) != 0) ++differing;
    }
    if (p == kNoPort) {
      EXPECT_NE(VtDM_eOk, adminStatus);
    }
    clnt_freeres(tcp_, XDR_PROC(xdr_PGetPhyPortDCBXConfigResponse), reinterpret_cast<char*>(a));
    clnt_freeres(tcp_, XDR_PROC(xdr_PGetPhyPortDCBXConfigResponse), reinterpret_cast<char*>(c));
  }
  EXPECT_GT(read, 0) << "no demo port has DCBX settings";
  EXPECT_GT(differing, 0) << "no demo port whose settings in force differ from the administered ones";
}

TEST_F(AgentDevices, LldpSettingsAdministeredAndInForceOfEveryPort) {
  std::vector<VtDM_UINT32> ports = ports_;
  ports.push_back(kNoPort);
  int currents = 0;
  for (VtDM_UINT32 p : ports) {
    GetPhyPortConfigRequest request = PortRequest(p);
    const std::string at = "port " + std::to_string(p);
    for (int inForce : {0, 1}) {
      auto m = Fresh<VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS>();
      const VtDM_Status status =
          inForce ? VtDM_GetPhyPortCurrentLLDPConfig(p, &m) : VtDM_GetPhyPortLLDPConfig(p, &m);
      PGetPhyPortLLDPConfigResponse* r =
          inForce ? getphyportcurrentlldpconfig_1(&request, tcp_) : getphyportlldpconfig_1(&request, tcp_);
      ASSERT_NE(r, nullptr) << clnt_sperror(tcp_, inForce ? "GETPHYPORTCURRENTLLDPCONFIG" : "GETPHYPORTLLDPCONFIG");
      EXPECT_EQ(static_cast<int>(status), (*r)->status.iStatus) << at << " " << inForce;
      if (status == VtDM_eOk) {
        currents += inForce;
        ExpectLldp(m, (*r)->config, at + (inForce ? " in force" : " administered"));
      } else {
        EXPECT_TRUE(AllZero((*r)->config)) << at << " " << inForce;
      }
      if (p == kNoPort) {
        EXPECT_NE(VtDM_eOk, status);
      }
      clnt_freeres(tcp_, XDR_PROC(xdr_PGetPhyPortLLDPConfigResponse), reinterpret_cast<char*>(r));
    }
  }
  // The demo ports' library refuses the administered read: procedure 11
  // answers its status (checked above) with an empty record.
  EXPECT_GT(currents, 0) << "no demo port has LLDP settings in force";
}

TEST_F(AgentDevices, BootSettingsOfEveryPortAfterAWrite) {
  // Settings written through the library in this process to the first port
  // that has them reach the agent's reads.
  VtDM_UINT32 written = 0;
  for (VtDM_UINT32 p : ports_) {
    auto m = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
    if (VtDM_GetBootCfgInfo(p, &m) != VtDM_eOk) continue;
    auto set = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
    set.BootProtocol = 2;  // RPL: no storage function is touched
    set.BootStrapType = 3;
    set.BannerTimeout = 12;
    set.HotKey = 1;
    set.LinkSpeed = 8;
    set.VLANID = 1023;
    set.BootRetryCount = 4;
    set.BannerEnabled = 1;
    set.OptionROM = 1;
    set.PrebootWakeOnLAN = 1;
    set.VLANMode = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_SetBootCfgInfo(p, &set)) << p;
    written = p;
    break;
  }
  ASSERT_NE(0u, written) << "no demo port has boot settings";
  std::vector<VtDM_UINT32> ports = ports_;
  ports.push_back(kNoPort);
  int read = 0;
  for (VtDM_UINT32 p : ports) {
    GetPhyPortConfigRequest request = PortRequest(p);
    const std::string at = "port " + std::to_string(p);
    auto m = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
    const VtDM_Status status = VtDM_GetBootCfgInfo(p, &m);
    PGetPhyPortBootConfigResponse* r = getphyportbootconfig_1(&request, tcp_);
    ASSERT_NE(r, nullptr) << clnt_sperror(tcp_, "GETPHYPORTBOOTCONFIG");
    EXPECT_EQ(static_cast<int>(status), (*r)->status.iStatus) << at;
    const PhyPortBootConfig& w = (*r)->config;
    if (status == VtDM_eOk) {
      ++read;
      ExpectBoot(m, w, at);
    } else {
      EXPECT_TRUE(AllZero(w)) << at;
    }
    if (p == written) {
      EXPECT_EQ(2, w.iBootProtocol);
      EXPECT_EQ(3, w.iBootStrapType);
      EXPECT_EQ(12, w.iBannerTimeout);
      EXPECT_EQ(1, w.iHotKey);
      EXPECT_EQ(8, w.iLinkSpeed);
      EXPECT_EQ(1023, w.iVLANID);
      EXPECT_EQ(4, w.iBootRetryCount);
      EXPECT_EQ(1, w.bBannerEnabled);
      EXPECT_EQ(1, w.bOptionROM);
      EXPECT_EQ(1, w.bPrebootWakeOnLAN);
      EXPECT_EQ(1, w.bVLANMode);
    }
    if (p == kNoPort) {
      EXPECT_NE(VtDM_eOk, status);
    }
    clnt_freeres(tcp_, XDR_PROC(xdr_PGetPhyPortBootConfigResponse), reinterpret_cast<char*>(r));
  }
  EXPECT_GT(read, 0);
}

}  // namespace
