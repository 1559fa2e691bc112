// The configuration calls of the host API on both roads: the library on a
// demo host of this test's own, and one vtlxremote serving an equal demo host
// on another root. What a write through the agent changes reads back the same
// through the library on the agent's root, a write through either road
// answers reboot required where the library does, the getters give the same
// records on both roads, and a write with a password the agent does not hold
// answers -3 and changes nothing.
// Differences between the roads: the statuses of empty VF lists (see the
// SR-IOV test).
#include "HostApi.h"
#include "HostApiRoads.h"
#include "AgentClient.h"
#include "AgentProcess.h"
#include "PortTransforms.h"
#include "RemoteDispatch.h"
#include "RemoteSettings.h"
#include "SimHost.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using remote_test::List;

const GAM_STATUS kRebootRequired = 0x70000000 + VtDM_eREBOOT_REQUIRED;

template <class R>
R Zeroed() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

const std::string& OwnRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

const std::string& OwnAgentRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

// One agent for the whole suite (every agent takes the portmapper lock).
class ConfigRoads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scopedRoot_.reset(new vtdm_test::ScopedRoot(OwnRoot()));
    agent_.reset(new vtlx_test::AgentProcess(OwnAgentRoot(), remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() {
    agent_.reset();
    scopedRoot_.reset();
  }
  void SetUp() override {
    gu_RemoteSettings().loadRetryPauseMs = 10;
    gu_RemoteSettings().refreshPauseMs = 10;
    ASSERT_EQ(0, GAM_Initialize(0, 0));
  }
  void TearDown() override {
    Disconnect();
    GAM_UnInitialize();
    agentSide_.reset();
    gu_RemoteSettings() = RemoteSettings();
  }
  // The demo host through the agent (with the given password) or through
  // the library; one at a time, the earlier one disconnected.
  void Through(GAM_CONNECT_RECORD record) {
    Disconnect();
    EXPECT_EQ(0, GAM_ConnectHost(&record, &hostId_));
  }
  void ThroughAgent(const char* password = "secret") {
    OnOwnRoot();
    GAM_CONNECT_RECORD r = remote_test::Remote();
    strcpy(r.RemoteAuth.Password, password);
    Through(r);
  }
  void ThroughLibrary() {
    OnOwnRoot();
    Through(remote_test::Local());
  }
  // The library on the agent's root, in a session that starts after the
  // agent's writes, as a utility started later on that machine would: what
  // the agent changed is read back there.
  void ThroughAgentsLibrary() {
    Disconnect();
    GAM_UnInitialize();
    agentSide_.reset();  // the own root back first, so the new scope gives it back at its end
    agentSide_.reset(new vtdm_test::ScopedRoot(OwnAgentRoot()));
    ASSERT_EQ(0, GAM_Initialize(0, 0));
    Through(remote_test::Local());
  }
  // The host API back on the test's own root after the agent's library.
  void OnOwnRoot() {
    if (agentSide_ == nullptr) return;
    Disconnect();
    GAM_UnInitialize();
    agentSide_.reset();
    ASSERT_EQ(0, GAM_Initialize(0, 0));
  }
  void Disconnect() {
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    hostId_ = 0;
  }
  std::vector<uint32_t> Ports() {
    std::vector<uint32_t> ports;
    for (uint32_t a : List(GAM_GetAdapterHandles, hostId_))
      for (uint32_t p : List(GAM_GetPhyPortHandles, a)) ports.push_back(p);
    return ports;
  }
  std::vector<uint32_t> Functions() {
    std::vector<uint32_t> functions;
    for (uint32_t p : Ports())
      for (uint32_t f : List(GAM_GetFunctionHandles, p)) functions.push_back(f);
    return functions;
  }
  // The first port whose DCBX settings this road reads, with them; 0 when
  // there is none.
  uint32_t DcbxPort(GAM_DCBX_CFG_PARAMS* config) {
    for (uint32_t p : Ports()) {
      *config = Zeroed<GAM_DCBX_CFG_PARAMS>();
      if (GAM_GetPhyPortDCBXConfig(p, config) == 0) return p;
    }
    return 0;
  }
  // The first function whose read answers 0 on this road.
  template <class R>
  uint32_t FunctionWith(GAM_STATUS (*read)(uint32_t, R*)) {
    for (uint32_t f : Functions()) {
      R r = Zeroed<R>();
      if (read(f, &r) == 0) return f;
    }
    return 0;
  }
  static std::unique_ptr<vtdm_test::ScopedRoot> scopedRoot_;
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
  std::unique_ptr<vtdm_test::ScopedRoot> agentSide_;  // while the library works on the agent's root
  uint32_t hostId_ = 0;
};

std::unique_ptr<vtdm_test::ScopedRoot> ConfigRoads::scopedRoot_;
std::unique_ptr<vtlx_test::AgentProcess> ConfigRoads::agent_;

// DCB and PFC switched on, with the PFC priorities and the default priority.
void PfcChange(GAM_DCBX_CFG_PARAMS* config, VtDM_UINT8 pfcBitmap, VtDM_UINT8 defaultPriority) {
  config->DcbEnable = 1;
  config->AdminPfcEnable = 1;
  config->AdminPfcBitmap = pfcBitmap;
  config->AdminDefaultPriority = defaultPriority;
}

// The DCBX settings that a write hands the library (what the port reports
// of its operation and how it was read are not written).
void ExpectSameSettings(const GAM_DCBX_CFG_PARAMS& a, const GAM_DCBX_CFG_PARAMS& b) {
  EXPECT_EQ(0, memcmp(a.AdminPriorityApp, b.AdminPriorityApp, sizeof a.AdminPriorityApp));
  EXPECT_EQ(0, memcmp(a.AdminConfigurationBwPercentage, b.AdminConfigurationBwPercentage, 8));
  EXPECT_EQ(0, memcmp(a.AdminConfigurationEtsPg, b.AdminConfigurationEtsPg, 8));
  EXPECT_EQ(0, memcmp(a.AdminRecommendationBwPercentage, b.AdminRecommendationBwPercentage, 8));
  EXPECT_EQ(0, memcmp(a.AdminRecommendationEtsPg, b.AdminRecommendationEtsPg, 8));
  EXPECT_EQ(a.AdminDcbxVersion, b.AdminDcbxVersion);
  EXPECT_EQ(a.AdminPfcBitmap, b.AdminPfcBitmap);
  EXPECT_EQ(a.AdminDefaultPriority, b.AdminDefaultPriority);
  EXPECT_EQ(a.DcbEnable, b.DcbEnable);
  EXPECT_EQ(a.AdminEtsEnable, b.AdminEtsEnable);
  EXPECT_EQ(a.AdminEtsWilling, b.AdminEtsWilling);
  EXPECT_EQ(a.AdminPfcEnable, b.AdminPfcEnable);
  EXPECT_EQ(a.AdminPfcWilling, b.AdminPfcWilling);
  EXPECT_EQ(a.AdminAppPriorityWilling, b.AdminAppPriorityWilling);
}

// The port setters of the remote road called directly: the DCBX settings
// land (read back in process), the LLDP write of a port without DCB answers
// the translated "not supported"; nothing is sent without a record.
TEST_F(ConfigRoads, ThePortSettersOfTheRemoteRoadWriteThroughTheAgent) {
  ThroughAgent();
  GAM_HOST_RECORD* record = nullptr;
  ASSERT_EQ(0, g_HostListIface->FindHost(hostId_, &record));
  int32_t* cell = record->AgentSlot;
  GAM_DCBX_CFG_PARAMS config = Zeroed<GAM_DCBX_CFG_PARAMS>();
  const uint32_t port = DcbxPort(&config);
  ASSERT_NE(0u, port);
  PfcChange(&config, 0x24, 6);
  config.OverwriteSettings = 1;
  EXPECT_EQ(0, gu_SetRpcCurrentDCBXConfigToGamDCBXConfig(port, cell, nullptr, 0));
  EXPECT_EQ(0, gu_SetRpcCurrentDCBXConfigToGamDCBXConfig(port, cell, &config, 0));
  GAM_LLDP_CFG_PARAMS lldp = Zeroed<GAM_LLDP_CFG_PARAMS>();
  lldp.MsgTxInterval = 13;
  const uint32_t wexaPort = Ports().front();
  EXPECT_EQ(0x70000000 + VtDM_eNotSupported, gu_SetRpcCurrentLLDPConfigToGamLLDPConfig(wexaPort, cell, &lldp, 0));

  ThroughAgentsLibrary();
  GAM_DCBX_CFG_PARAMS local = Zeroed<GAM_DCBX_CFG_PARAMS>();
  ASSERT_EQ(0, GAM_GetPhyPortDCBXConfig(port, &local));
  ExpectSameSettings(config, local);
}

TEST_F(ConfigRoads, ADcbxConfigurationSetThroughTheAgentReadsBackEqualInProcess) {
  ThroughAgent();
  GAM_DCBX_CFG_PARAMS config = Zeroed<GAM_DCBX_CFG_PARAMS>();
  const uint32_t port = DcbxPort(&config);
  ASSERT_NE(0u, port);
  PfcChange(&config, 0x18, 5);
  const VtDM_UINT8 bw[8] = {40, 60, 0, 0, 0, 0, 0, 0};
  memcpy(config.AdminConfigurationBwPercentage, bw, 8);
  config.AdminPriorityApp[2].Valid = 1;
  config.AdminPriorityApp[2].Priority = 3;
  config.AdminPriorityApp[2].TrafficType = 1;
  config.AdminPriorityApp[2].AppId = 3260;
  // Overwriting allowed: the port applies the settings to its driver at once.
  config.OverwriteSettings = 1;
  const GAM_STATUS remote = GAM_SetPhyPortDCBXConfig(port, &config, 0);
  EXPECT_EQ(0, remote) << std::hex << remote;

  ThroughAgentsLibrary();
  GAM_DCBX_CFG_PARAMS local = Zeroed<GAM_DCBX_CFG_PARAMS>();
  ASSERT_EQ(0, GAM_GetPhyPortDCBXConfig(port, &local));
  ExpectSameSettings(config, local);
  // The same kind of change in process answers as the agent did.
  local.AdminPfcBitmap = 0x81;
  EXPECT_EQ(remote, GAM_SetPhyPortDCBXConfig(port, &local, 0));

  ThroughAgent();
  GAM_DCBX_CFG_PARAMS back = Zeroed<GAM_DCBX_CFG_PARAMS>();
  ASSERT_EQ(0, GAM_GetPhyPortDCBXConfig(port, &back));
  ExpectSameSettings(local, back);
}

TEST_F(ConfigRoads, LldpAndBootWritesThroughTheAgentReadBackInProcess) {
  ThroughAgent();
  const std::vector<uint32_t> ports = Ports();
  ASSERT_FALSE(ports.empty());
  uint32_t bootPort = 0;
  GAM_RBX_BOOT_CFG_INFO boot = Zeroed<GAM_RBX_BOOT_CFG_INFO>();
  for (uint32_t p : ports) {
    boot = Zeroed<GAM_RBX_BOOT_CFG_INFO>();
    if (GAM_GetBootCfgInfo(p, &boot) == 0) {
      bootPort = p;
      break;
    }
  }
  ASSERT_NE(0u, bootPort);
  boot.VLANID = 42;
  boot.VLANMode = 1;
  boot.BannerTimeout = 7;
  const GAM_STATUS remote = GAM_SetBootCfgInfo(bootPort, &boot);
  EXPECT_EQ(0, remote) << std::hex << remote;
  GAM_LLDP_CFG_PARAMS lldp = Zeroed<GAM_LLDP_CFG_PARAMS>();
  const GAM_STATUS lldpRead = GAM_GetPhyPortLLDPConfig(bootPort, &lldp);
  lldp.MsgTxInterval = 11;
  lldp.TxCreditMax = 6;
  const GAM_STATUS lldpRemote = GAM_SetPhyPortLLDPConfig(bootPort, &lldp, 0);
  // The first port with boot settings is the Wexa adapter's, outside the two
  // families with DCB: LLDP settings are not supported there, either way.
  EXPECT_EQ(0x70000000 + VtDM_eNotSupported, lldpRead);
  EXPECT_EQ(0x70000000 + VtDM_eNotSupported, lldpRemote);

  ThroughAgentsLibrary();
  GAM_RBX_BOOT_CFG_INFO local = Zeroed<GAM_RBX_BOOT_CFG_INFO>();
  ASSERT_EQ(0, GAM_GetBootCfgInfo(bootPort, &local));
  EXPECT_EQ(42u, local.VLANID);
  EXPECT_EQ(1, local.VLANMode);
  EXPECT_EQ(7u, local.BannerTimeout);
  local.VLANID = 43;
  EXPECT_EQ(remote, GAM_SetBootCfgInfo(bootPort, &local));
  GAM_LLDP_CFG_PARAMS lldpLocal = Zeroed<GAM_LLDP_CFG_PARAMS>();
  EXPECT_EQ(lldpRead, GAM_GetPhyPortLLDPConfig(bootPort, &lldpLocal));
  lldpLocal.MsgTxInterval = 12;
  EXPECT_EQ(lldpRemote, GAM_SetPhyPortLLDPConfig(bootPort, &lldpLocal, 0));
}

TEST_F(ConfigRoads, PartitioningWritesOfBothGenerationsLandAndAnswerRebootRequiredOnBothRoads) {
  ThroughAgent();
  const uint32_t first = FunctionWith(GAM_GetNicPartCfg);
  const uint32_t zr4 = FunctionWith(GAM_GetK8YXXNicPartCfg);
  ASSERT_NE(0u, first);
  ASSERT_NE(0u, zr4);
  GAM_NIC_PART_CFG remoteRead = Zeroed<GAM_NIC_PART_CFG>();
  ASSERT_EQ(0, GAM_GetNicPartCfg(first, &remoteRead));
  GAM_K8YXX_NIC_PART_CFG remoteZr4 = Zeroed<GAM_K8YXX_NIC_PART_CFG>();
  ASSERT_EQ(0, GAM_GetK8YXXNicPartCfg(zr4, &remoteZr4));

  ThroughLibrary();
  GAM_NIC_PART_CFG localRead = Zeroed<GAM_NIC_PART_CFG>();
  ASSERT_EQ(0, GAM_GetNicPartCfg(first, &localRead));
  EXPECT_EQ(0, memcmp(&localRead, &remoteRead, sizeof localRead)) << "first generation read";
  GAM_K8YXX_NIC_PART_CFG localZr4 = Zeroed<GAM_K8YXX_NIC_PART_CFG>();
  ASSERT_EQ(0, GAM_GetK8YXXNicPartCfg(zr4, &localZr4));
  // The agent's read leaves out the LLDP MAC of each port.
  for (auto& p : localZr4.port_cfg) p.lldp_mac = 0;
  EXPECT_EQ(0, memcmp(&localZr4, &remoteZr4, sizeof localZr4)) << "Zr4 read";

  // A change through the agent: every function's maximum bandwidth and MAC.
  ThroughAgent();
  GAM_NIC_PART_CFG change = remoteRead;
  for (int f = 0; f < 8; ++f) {
    change.func_cfg[f].max_bw = static_cast<VtDM_UINT16>(50 + f);
    change.func_cfg[f].net_mac_addr = 0x0000560000000002ull | (static_cast<VtDM_UINT64>(f) << 24);
  }
  EXPECT_EQ(kRebootRequired, GAM_SetNicPartCfg(first, &change));
  GAM_K8YXX_NIC_PART_CFG changeZr4 = remoteZr4;
  for (int f = 0; f < 16; ++f) changeZr4.func_cfg[f].max_bw = static_cast<VtDM_UINT16>(20 + f);
  EXPECT_EQ(kRebootRequired, GAM_SetNicPartCfgForZr4(zr4, &changeZr4));

  ThroughAgentsLibrary();
  GAM_NIC_PART_CFG landed = Zeroed<GAM_NIC_PART_CFG>();
  ASSERT_EQ(0, GAM_GetNicPartCfg(first, &landed));
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(50 + f, landed.func_cfg[f].max_bw) << f;
    // Packed members are copied out before they are compared.
    EXPECT_EQ(static_cast<VtDM_UINT64>(change.func_cfg[f].net_mac_addr),
              static_cast<VtDM_UINT64>(landed.func_cfg[f].net_mac_addr))
        << f;
  }
  GAM_K8YXX_NIC_PART_CFG landedZr4 = Zeroed<GAM_K8YXX_NIC_PART_CFG>();
  ASSERT_EQ(0, GAM_GetK8YXXNicPartCfg(zr4, &landedZr4));
  for (int f = 0; f < 16; ++f) EXPECT_EQ(20 + f, landedZr4.func_cfg[f].max_bw) << f;
  // The library answers its own change the same way.
  landed.func_cfg[0].max_bw = 70;
  EXPECT_EQ(kRebootRequired, GAM_SetNicPartCfg(first, &landed));
  landedZr4.func_cfg[0].max_bw = 70;
  EXPECT_EQ(kRebootRequired, GAM_SetNicPartCfgForZr4(zr4, &landedZr4));
}

TEST_F(ConfigRoads, AVlanTableWrittenThroughTheAgentReadsBackOnBothRoads) {
  ThroughAgentsLibrary();
  // The demo's Morvik adapter (bus 4) keeps a VLAN table that filters the
  // VLAN of eth3 (port 0, function 0), as the host description gives it.
  uint32_t function = 0;
  GAM_FunctionInfo info = Zeroed<GAM_FunctionInfo>();
  for (uint32_t f : Functions()) {
    info = Zeroed<GAM_FunctionInfo>();
    if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && info.BusNo == 4) {
      function = f;
      break;
    }
  }
  ASSERT_NE(0u, function);
  GAM_NIC_VLAN_TABLE_CFG described = Zeroed<GAM_NIC_VLAN_TABLE_CFG>();
  described.Version = 1;
  ASSERT_EQ(0, GAM_GetVLANTableCfg(function, &described));
  EXPECT_EQ(1u, static_cast<unsigned>(described.PortCfg[0].VlanMode));
  EXPECT_EQ(0u, static_cast<unsigned>(described.PortCfg[1].VlanMode));
  EXPECT_EQ(0u, static_cast<unsigned>(described.FuncCfg[0].VlanID));
  EXPECT_EQ(0x10u, static_cast<unsigned>(described.FuncCfg[0].VlanIdPool[12]));  // VLAN 100
  const uint32_t ports = info.MaxPhyPorts == 0 ? 2 : info.MaxPhyPorts;

  ThroughAgent();
  GAM_NIC_VLAN_TABLE_CFG table = Zeroed<GAM_NIC_VLAN_TABLE_CFG>();
  table.Version = 1;
  for (uint32_t p = 0; p < ports && p < 4; ++p) table.PortCfg[p].VlanMode = 1;
  for (int f = 0; f < 8; ++f) {
    table.FuncCfg[f].VlanID = static_cast<VtDM_UINT16>(200 + f);
    table.FuncCfg[f].VlanPriority = static_cast<VtDM_UINT8>(f % 8);
    table.FuncCfg[f].VlanIdPool[f] = 0x81;
  }
  EXPECT_EQ(kRebootRequired, GAM_SetVLANTableCfg(function, &table));
  GAM_NIC_VLAN_TABLE_CFG remote = Zeroed<GAM_NIC_VLAN_TABLE_CFG>();
  remote.Version = 1;
  ASSERT_EQ(0, GAM_GetVLANTableCfg(function, &remote));

  ThroughAgentsLibrary();
  GAM_NIC_VLAN_TABLE_CFG local = Zeroed<GAM_NIC_VLAN_TABLE_CFG>();
  local.Version = 1;
  ASSERT_EQ(0, GAM_GetVLANTableCfg(function, &local));
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(200 + f, local.FuncCfg[f].VlanID) << f;
    EXPECT_EQ(f % 8, local.FuncCfg[f].VlanPriority) << f;
    EXPECT_EQ(0x81, local.FuncCfg[f].VlanIdPool[f]) << f;
  }
  EXPECT_EQ(local.Version, remote.Version);
  EXPECT_EQ(local.Flags, remote.Flags);
  EXPECT_EQ(0, memcmp(local.FuncCfg, remote.FuncCfg, sizeof local.FuncCfg));
  for (int p = 0; p < 4; ++p) EXPECT_EQ(local.PortCfg[p].VlanMode, remote.PortCfg[p].VlanMode) << p;
  // A change in process answers as the agent's did.
  local.FuncCfg[0].VlanID = 300;
  EXPECT_EQ(kRebootRequired, GAM_SetVLANTableCfg(function, &local));
}

// What the SR-IOV getters give on one road.
struct SriovView {
  GAM_STATUS status[5];
  uint32_t sriov = 0, vfs = 0, vfInfoCount = 0, vfStatsCount = 0;
  GAM_SRIOV_SWITCH_INFO info;
  GAM_SRIOV_SWITCH_STATS stats;
  std::vector<GAM_SRIOV_VF_INFO> vfInfo;
  std::vector<GAM_SRIOV_VF_STATS> vfStats;
};

// The switch's name, its units up to its length; a unit without a narrow
// form shows as '?'.
std::string SwitchName(const GAM_SRIOV_SWITCH_INFO& info) {
  const VtDM_UINT16 length = info.switch_friendly_name.length;
  std::string name;
  for (size_t i = 0; i < length && i < 257; ++i) {
    const VtDM_UINT16 unit = info.switch_friendly_name.name[i];
    name.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return name;
}

SriovView LookSriov(uint32_t function) {
  SriovView v;
  v.info = Zeroed<GAM_SRIOV_SWITCH_INFO>();
  v.stats = Zeroed<GAM_SRIOV_SWITCH_STATS>();
  v.status[0] = GAM_GetSRIOVforSF(function, &v.sriov, &v.vfs);
  v.status[1] = GAM_GetSRIOVSwitchInfo(function, &v.info);
  v.status[2] = GAM_GetSRIOVSwitchStats(function, &v.stats);
  GAM_GetSRIOVVFInfo(function, &v.vfInfoCount, nullptr);
  remote_test::Records<GAM_SRIOV_VF_INFO> info(v.vfInfoCount);
  uint32_t n = v.vfInfoCount;
  v.status[3] = GAM_GetSRIOVVFInfo(function, &n, info.data());
  v.vfInfo = info.records;
  GAM_GetSRIOVVFStats(function, &v.vfStatsCount, nullptr);
  remote_test::Records<GAM_SRIOV_VF_STATS> stats(v.vfStatsCount);
  n = v.vfStatsCount;
  v.status[4] = GAM_GetSRIOVVFStats(function, &n, stats.data());
  v.vfStats = stats.records;
  return v;
}

TEST_F(ConfigRoads, SriovSetThroughTheAgentLandsAndEveryGetterAgreesOnBothRoads) {
  // The Morvik adapter's first function (bus 4, function 0), on eth3.
  ThroughLibrary();
  uint32_t function = 0;
  for (uint32_t f : Functions()) {
    GAM_FunctionInfo info = Zeroed<GAM_FunctionInfo>();
    if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && info.BusNo == 4 && info.FunctionNo == 0) {
      function = f;
      break;
    }
  }
  ASSERT_NE(0u, function);
  ThroughAgent();
  uint32_t sriovBefore = 0, vfsBefore = 0;
  ASSERT_EQ(0, GAM_GetSRIOVforSF(function, &sriovBefore, &vfsBefore));
  const GAM_STATUS remoteSet = GAM_SetSRIOVforSF(function, 1, 2);
  // A changed NVRAM setting takes effect at the next boot.
  EXPECT_EQ(kRebootRequired, remoteSet) << std::hex << remoteSet;
  const SriovView remote = LookSriov(function);

  ThroughAgentsLibrary();
  const SriovView local = LookSriov(function);
  EXPECT_EQ(1u, local.sriov);
  EXPECT_EQ(2u, local.vfs);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(local.status[i], remote.status[i]) << i;
  // The demo's functions have no virtual function enabled. For an empty
  // list the library answers its count protocol's 0x70000055; the agent
  // answers the SR-IOV setting's status for the VF records and, for their
  // counters, its list of none (0x70000001). Both count none.
  EXPECT_EQ(0u, local.vfInfoCount);
  EXPECT_EQ(0u, remote.vfInfoCount);
  EXPECT_EQ(0u, local.vfStatsCount);
  EXPECT_EQ(0u, remote.vfStatsCount);
  EXPECT_EQ(0x70000000 + VtDM_eBufferTooSmall, local.status[3]);
  EXPECT_EQ(0, remote.status[3]);
  EXPECT_EQ(0x70000000 + VtDM_eBufferTooSmall, local.status[4]);
  EXPECT_EQ(0x70000000 + VtDM_eFailed, remote.status[4]);
  EXPECT_EQ(local.info.switch_type, remote.info.switch_type);
  EXPECT_EQ(local.info.num_of_hw_available_vfs, remote.info.num_of_hw_available_vfs);
  EXPECT_EQ(local.info.num_of_available_vfs, remote.info.num_of_available_vfs);
  EXPECT_EQ(local.info.max_vf_chains_per_vf, remote.info.max_vf_chains_per_vf);
  EXPECT_EQ(local.info.vf_chains_pool_size, remote.info.vf_chains_pool_size);
  EXPECT_EQ(local.info.vmq_chains_pool_size, remote.info.vmq_chains_pool_size);
  // The switch is named after its function's interface, one character a
  // 16-bit unit, on both roads.
  EXPECT_EQ("eth3", SwitchName(local.info));
  EXPECT_EQ("eth3", SwitchName(remote.info));
  EXPECT_EQ(local.sriov, remote.sriov);
  EXPECT_EQ(local.vfs, remote.vfs);
  EXPECT_EQ(0, memcmp(&local.stats, &remote.stats, sizeof local.stats));
  ASSERT_EQ(local.vfInfo.size(), remote.vfInfo.size());
  ASSERT_EQ(local.vfStats.size(), remote.vfStats.size());
  for (size_t i = 0; i < local.vfInfo.size(); ++i)
    EXPECT_EQ(0, memcmp(&local.vfInfo[i], &remote.vfInfo[i], sizeof local.vfInfo[i])) << i;
  for (size_t i = 0; i < local.vfStats.size(); ++i)
    EXPECT_EQ(0, memcmp(&local.vfStats[i], &remote.vfStats[i], sizeof local.vfStats[i])) << i;
  // The same kind of change in process answers as the agent's did.
  EXPECT_EQ(remoteSet, GAM_SetSRIOVforSF(function, 1, 3));
}

TEST_F(ConfigRoads, EveryWriteWithAPasswordTheAgentDoesNotHoldAnswersMinusThreeAndChangesNothing) {
  ThroughAgentsLibrary();
  const uint32_t function = FunctionWith(GAM_GetNicPartCfg);
  ASSERT_NE(0u, function);
  const uint32_t port = Ports().front();
  GAM_NIC_PART_CFG part = Zeroed<GAM_NIC_PART_CFG>();
  ASSERT_EQ(0, GAM_GetNicPartCfg(function, &part));
  GAM_DCBX_CFG_PARAMS dcbx = Zeroed<GAM_DCBX_CFG_PARAMS>();
  const GAM_STATUS dcbxRead = GAM_GetPhyPortDCBXConfig(port, &dcbx);
  GAM_RBX_BOOT_CFG_INFO boot = Zeroed<GAM_RBX_BOOT_CFG_INFO>();
  const GAM_STATUS bootRead = GAM_GetBootCfgInfo(port, &boot);
  uint32_t sriov = 0, vfs = 0;
  ASSERT_EQ(0, GAM_GetSRIOVforSF(function, &sriov, &vfs));
  GAM_NIC_VLAN_TABLE_CFG vlan = Zeroed<GAM_NIC_VLAN_TABLE_CFG>();
  vlan.Version = 1;
  const GAM_STATUS vlanRead = GAM_GetVLANTableCfg(function, &vlan);

  ThroughAgent("not-the-password");
  GAM_NIC_PART_CFG partChange = part;
  partChange.func_cfg[0].max_bw = 11;
  GAM_DCBX_CFG_PARAMS dcbxChange = dcbx;
  dcbxChange.AdminPfcBitmap ^= 0xFF;
  GAM_RBX_BOOT_CFG_INFO bootChange = boot;
  bootChange.VLANID = 99;
  GAM_LLDP_CFG_PARAMS lldp = Zeroed<GAM_LLDP_CFG_PARAMS>();
  lldp.MsgTxInterval = 13;
  GAM_NIC_VLAN_TABLE_CFG vlanChange = vlan;
  vlanChange.FuncCfg[0].VlanID = 999;
  const std::vector<std::pair<const char*, std::function<GAM_STATUS()>>> writes = {
      {"partitioning", [&] { return GAM_SetNicPartCfg(function, &partChange); }},
      {"dcbx", [&] { return GAM_SetPhyPortDCBXConfig(port, &dcbxChange, 0); }},
      {"lldp", [&] { return GAM_SetPhyPortLLDPConfig(port, &lldp, 0); }},
      {"boot", [&] { return GAM_SetBootCfgInfo(port, &bootChange); }},
      {"sriov", [&] { return GAM_SetSRIOVforSF(function, sriov == 0 ? 1 : 0, 5); }},
      {"vlan", [&] { return GAM_SetVLANTableCfg(function, &vlanChange); }},
  };
  for (const auto& w : writes) EXPECT_EQ(-3, w.second()) << w.first;

  ThroughAgentsLibrary();
  GAM_NIC_PART_CFG partAfter = Zeroed<GAM_NIC_PART_CFG>();
  ASSERT_EQ(0, GAM_GetNicPartCfg(function, &partAfter));
  EXPECT_EQ(0, memcmp(&part, &partAfter, sizeof part));
  GAM_DCBX_CFG_PARAMS dcbxAfter = Zeroed<GAM_DCBX_CFG_PARAMS>();
  EXPECT_EQ(dcbxRead, GAM_GetPhyPortDCBXConfig(port, &dcbxAfter));
  EXPECT_EQ(0, memcmp(&dcbx, &dcbxAfter, sizeof dcbx));
  GAM_RBX_BOOT_CFG_INFO bootAfter = Zeroed<GAM_RBX_BOOT_CFG_INFO>();
  EXPECT_EQ(bootRead, GAM_GetBootCfgInfo(port, &bootAfter));
  EXPECT_EQ(0, memcmp(&boot, &bootAfter, sizeof boot));
  uint32_t sriovAfter = 7, vfsAfter = 7;
  ASSERT_EQ(0, GAM_GetSRIOVforSF(function, &sriovAfter, &vfsAfter));
  EXPECT_EQ(sriov, sriovAfter);
  EXPECT_EQ(vfs, vfsAfter);
  GAM_NIC_VLAN_TABLE_CFG vlanAfter = Zeroed<GAM_NIC_VLAN_TABLE_CFG>();
  vlanAfter.Version = 1;
  EXPECT_EQ(vlanRead, GAM_GetVLANTableCfg(function, &vlanAfter));
  EXPECT_EQ(0, memcmp(&vlan, &vlanAfter, sizeof vlan));
}

TEST_F(ConfigRoads, ThePortCountersOfTheAgentAreTheLibrarys) {
  ThroughAgentsLibrary();
  std::vector<std::pair<uint32_t, GAM_StatsInfo>> local;
  for (uint32_t p : Ports()) {
    GAM_StatsInfo s = Zeroed<GAM_StatsInfo>();
    if (GAM_GetPhyPortStatsInfo(p, &s) == 0) local.push_back({p, s});
  }
  ASSERT_FALSE(local.empty());
  ThroughAgent();
  GAM_HOST_RECORD* host = FindHost(hostId_);
  ASSERT_NE(nullptr, host);
  for (const auto& ps : local) {
    GenericRequest request = Zeroed<GenericRequest>();
    request.hash = static_cast<int>(ps.first);
    GetPortStatsResponse response = Zeroed<GetPortStatsResponse>();
    ASSERT_EQ(0, gu_RpcGetPortStats(host->AgentSlot, &response, request)) << ps.first;
    uint64_t sent = 0, received = 0;
    memcpy(&sent, response.stats.iDCBXFramesSent, 8);
    memcpy(&received, response.stats.iPFCFramesReceived, 8);
    EXPECT_EQ(static_cast<uint64_t>(ps.second.DCBXFramesSent), sent) << ps.first;
    EXPECT_EQ(static_cast<uint64_t>(ps.second.PFCFramesReceived), received) << ps.first;
  }
}

}  // namespace
