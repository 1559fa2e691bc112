// The configuration procedures in process on the demo host: every write
// needs the configuration password and changes nothing without it; a port's
// DCBX, LLDP and boot settings, a function's partitioning, VLAN table and
// SR-IOV setting reach the simulated adapter and read back through the
// library; partitioning entries travel in the layout of the function's ports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "RequestFrame.h"

namespace {

using vtlx_test::Kids;

const char kPassword[] = "Right-Pw1";

template <class R>
R Zeroed() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

// The status of a response slot, which is then freed.
template <class P>
int StatusOf(P* slot, xdrproc_t codec, const std::function<int(decltype(**slot)&)>& take) {
  EXPECT_NE(nullptr, slot);
  if (slot == nullptr || *slot == nullptr) return -99;
  const int status = take(**slot);
  xdr_free(codec, reinterpret_cast<char*>(slot));
  return status;
}

int Answer(PStatus* slot) {
  return StatusOf(slot, reinterpret_cast<xdrproc_t>(xdr_PStatus), [](Status& s) { return s.iStatus; });
}

class ConfigHandlers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    getAgentConfigFilePath();
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=100\n";
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kPassword));
    for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, 0))
      for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a)) {
        ports.push_back(p);
        for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p)) functions.push_back(f);
      }
  }
  // The first function whose record read answers 0.
  template <class R>
  VtDM_UINT32 FunctionWith(VtDM_Status (*read)(VtDM_UINT32, R*), VtDM_UINT32 version, R* out) {
    for (VtDM_UINT32 f : functions) {
      *out = Zeroed<R>();
      out->version = version;
      if (read(f, out) == VtDM_eOk) return f;
    }
    return 0;
  }
  static VtDM_UINT32 MaxPorts(VtDM_UINT32 function) {
    auto info = Zeroed<VtDM_FUNCTION_R_INFO>();
    info.Version = 1;
    EXPECT_EQ(VtDM_eOk, VtDM_GetFunctionInfosByHandle(function, &info));
    return info.MaxPhyPorts;
  }
  // A port whose DCBX settings the library reads.
  VtDM_UINT32 DcbxPort(VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS* out) {
    for (VtDM_UINT32 p : ports) {
      *out = Zeroed<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
      out->Version = 1;
      if (VtDM_GetPhyPortDCBXConfig(p, out) == VtDM_eOk) return p;
    }
    return 0;
  }
  vtdm_test::ApiOnHost api;
  std::vector<VtDM_UINT32> ports, functions;
};

// The wire tree of a partitioning read, as the handler answers it.
struct Tree {
  int status = -99;
  int flags = 0, sriov = 0;
  std::vector<int> flowControl;
  std::vector<std::vector<int>> maxBw;        // per port, per function
  std::vector<std::vector<int>> macLastByte;  // per port, per function
};

Tree ReadTree(VtDM_UINT32 function, int zr4) {
  GenericRequest request = Zeroed<GenericRequest>();
  request.hash = static_cast<int>(function);
  request.iValue = zr4;
  PGetNicPartConfigResponse* slot = getnicpartconfig_1_svc(&request, nullptr);
  Tree t;
  StatusOf(slot, reinterpret_cast<xdrproc_t>(xdr_PGetNicPartConfigResponse), [&](GetNicPartConfigResponse& r) {
    t.status = r.status.iStatus;
    t.flags = r.nicPartCfg.iFlags;
    t.sriov = r.nicPartCfg.iSRIOV;
    for (NicPartPortConfig* p = r.nicPartCfg.portCfg; p != nullptr; p = p->next) {
      t.flowControl.push_back(p->iFlowControl);
      t.maxBw.emplace_back();
      t.macLastByte.emplace_back();
      for (NicPartFunctionConfig* f = p->funcConfig; f != nullptr; f = f->next) {
        t.maxBw.back().push_back(f->iMaxBW);
        t.macLastByte.back().push_back(f->netMAC.acbytes[5]);
      }
    }
    return 0;
  });
  return t;
}

// A partitioning write of a tree whose port p's function j has max
// bandwidth base + 10 * p + j and MAC 02:00:00:00:p:j; the tree holds
// `ports` ports, each with `perPort` functions.
struct WriteTree {
  std::vector<NicPartPortConfig> portList;
  std::vector<std::vector<NicPartFunctionConfig>> funcs;
  NicPartConfig config = Zeroed<NicPartConfig>();
  WriteTree(int ports, int perPort, int base) : portList(ports), funcs(ports) {
    for (int p = 0; p < ports; ++p) {
      portList[p] = Zeroed<NicPartPortConfig>();
      portList[p].iFlowControl = p + 1;
      funcs[p].assign(perPort, Zeroed<NicPartFunctionConfig>());
      for (int j = 0; j < perPort; ++j) {
        NicPartFunctionConfig& f = funcs[p][j];
        f.iMaxBW = base + 10 * p + j;
        f.iMinBW = 1;
        f.netMAC.acbytes[0] = 2;
        f.netMAC.acbytes[4] = static_cast<short>(p);
        f.netMAC.acbytes[5] = static_cast<short>(j);
        if (j + 1 < perPort) f.next = &funcs[p][j + 1];
      }
      portList[p].funcConfig = perPort > 0 ? funcs[p].data() : nullptr;
      if (p + 1 < ports) portList[p].next = &portList[p + 1];
    }
    config.portCfg = ports > 0 ? portList.data() : nullptr;
  }
};

int WritePart(VtDM_UINT32 function, int zr4, NicPartConfig* config, const char* password) {
  SetNicPartConfigRequest request = Zeroed<SetNicPartConfigRequest>();
  request.iFunctionHash = static_cast<int>(function);
  request.iReserved = zr4;
  request.nicPartCfg = config;
  strncpy(request.security.acPassword, password, sizeof request.security.acPassword - 1);
  PStatus* slot = setnicpartconfig_1_svc(&request, nullptr);
  const int status = slot != nullptr && *slot != nullptr ? (*slot)->iStatus : -99;
  free(*slot);
  *slot = nullptr;
  return status;
}

TEST_F(ConfigHandlers, EveryWriteWithAWrongPasswordAnswersMinusThreeAndChangesNothing) {
  auto dcbx = Zeroed<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
  const VtDM_UINT32 port = DcbxPort(&dcbx);
  ASSERT_NE(0u, port);
  auto part = Zeroed<VtDM_NIC_PART_CFG>();
  const VtDM_UINT32 function = FunctionWith(VtDM_GetNicPartCfg, 5, &part);
  ASSERT_NE(0u, function);
  auto vlan = Zeroed<VtDM_NIC_VLAN_TABLE_CFG>();
  vlan.Version = 1;
  const VtDM_Status vlanStatus = VtDM_GetVLANTableCfg(function, &vlan);
  VtDM_UINT32 sriov = 0, vfs = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVforSF(function, &sriov, &vfs));

  Security wrong = Zeroed<Security>();
  strcpy(wrong.acPassword, "Wrong-Pw1");
  WriteTree tree(static_cast<int>(MaxPorts(function)), 8, 40);
  auto vlanConfig = Zeroed<NicVLANConfig>();
  const std::vector<std::pair<const char*, std::function<int()>>> writes = {
      {"boot", [&] {
         auto r = Zeroed<SetPhyPortBootConfigRequest>();
         r.iHash = static_cast<int>(port);
         r.cfg.iVLANID = 77;
         r.security = wrong;
         return Answer(setphyportbootconfig_1_svc(&r, nullptr));
       }},
      {"lldp", [&] {
         auto r = Zeroed<SetPhyPortLLDPConfigRequest>();
         r.phyPortHandle = static_cast<int>(port);
         r.config.iMsgTxInterval = 9;
         r.security = wrong;
         return Answer(setphyportlldpconfig_1_svc(&r, nullptr));
       }},
      {"dcbx", [&] {
         auto r = Zeroed<SetPhyPortDCBXConfigRequest>();
         r.phyPortHandle = static_cast<int>(port);
         r.config.iAdminPfcBitmap = 0x55;
         r.security = wrong;
         return Answer(setphyportdcbxconfig_1_svc(&r, nullptr));
       }},
      {"partitioning", [&] { return WritePart(function, 0, &tree.config, wrong.acPassword); }},
      {"sriov", [&] {
         auto r = Zeroed<GenericRequest>();
         r.hash = static_cast<int>(function);
         r.iValue = sriov == 0 ? 1 : 0;
         r.iValue1 = 3;
         r.security = wrong;
         return Answer(setsriovvf_1_svc(&r, nullptr));
       }},
      {"vlan", [&] {
         auto r = Zeroed<SetNicVLANConfigRequest>();
         r.iFunctionHash = static_cast<int>(function);
         r.nicVLANCfg = &vlanConfig;
         r.security = wrong;
         return Answer(setnicvlanconfig_1_svc(&r, nullptr));
       }},
  };
  for (const auto& w : writes) EXPECT_EQ(-3, w.second()) << w.first;

  auto dcbxAfter = Zeroed<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
  dcbxAfter.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortDCBXConfig(port, &dcbxAfter));
  EXPECT_EQ(0, memcmp(&dcbx, &dcbxAfter, sizeof dcbx));
  auto partAfter = Zeroed<VtDM_NIC_PART_CFG>();
  partAfter.version = 5;
  ASSERT_EQ(VtDM_eOk, VtDM_GetNicPartCfg(function, &partAfter));
  EXPECT_EQ(0, memcmp(&part, &partAfter, sizeof part));
  auto vlanAfter = Zeroed<VtDM_NIC_VLAN_TABLE_CFG>();
  vlanAfter.Version = 1;
  EXPECT_EQ(vlanStatus, VtDM_GetVLANTableCfg(function, &vlanAfter));
  EXPECT_EQ(0, memcmp(&vlan, &vlanAfter, sizeof vlan));
  VtDM_UINT32 sriovAfter = 9, vfsAfter = 9;
  ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVforSF(function, &sriovAfter, &vfsAfter));
  EXPECT_EQ(sriov, sriovAfter);
  EXPECT_EQ(vfs, vfsAfter);
}

TEST_F(ConfigHandlers, ADcbxWriteTakesEachFlagsLowByteAndReadsBack) {
  auto before = Zeroed<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
  const VtDM_UINT32 port = DcbxPort(&before);
  ASSERT_NE(0u, port);
  auto r = Zeroed<SetPhyPortDCBXConfigRequest>();
  r.phyPortHandle = static_cast<int>(port);
  strcpy(r.security.acPassword, kPassword);
  r.config.bDcbEnable = 1;
  r.config.bAdminPfcEnable = 256;  // low byte 0
  r.config.bAdminEtsEnable = 257;  // low byte 1
  r.config.iAdminPfcBitmap = 0x28;
  r.config.iAdminDefaultPriority = 3;
  r.config.iDCBCurrentOperStateBitmap = 5;
  const unsigned char bw[8] = {50, 50, 0, 0, 0, 0, 0, 0};
  memcpy(r.config.acAdminConfigurationBwPercentage, bw, 8);
  r.config.AdminPriorityApp[1].iValid = 1;
  r.config.AdminPriorityApp[1].iPriority = 4;
  r.config.AdminPriorityApp[1].iAppId = 0x8906;
  // Overwriting not allowed (bOverwriteSettings 0): the port stores the
  // settings but does not apply them to the driver, and answers that they
  // take effect after a reboot.
  r.config.bOverwriteSettings = 0;
  const int status = Answer(setphyportdcbxconfig_1_svc(&r, nullptr));
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, status);

  auto after = Zeroed<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
  after.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortDCBXConfig(port, &after));
  EXPECT_EQ(1, after.DcbEnable);
  EXPECT_EQ(0, after.AdminPfcEnable);
  EXPECT_EQ(1, after.AdminEtsEnable);
  EXPECT_EQ(0x28u, after.AdminPfcBitmap);
  EXPECT_EQ(3u, after.AdminDefaultPriority);
  EXPECT_EQ(0, memcmp(bw, after.AdminConfigurationBwPercentage, 8));
  EXPECT_EQ(1u, after.AdminPriorityApp[1].Valid);
  EXPECT_EQ(4u, after.AdminPriorityApp[1].Priority);
  EXPECT_EQ(0x8906u, after.AdminPriorityApp[1].AppId);
}

TEST_F(ConfigHandlers, LldpAndBootWritesReadBackAndTheBootPreventFlagsAreNotTaken) {
  const VtDM_UINT32 port = ports.front();
  auto lldp = Zeroed<SetPhyPortLLDPConfigRequest>();
  lldp.phyPortHandle = static_cast<int>(port);
  strcpy(lldp.security.acPassword, kPassword);
  lldp.config.iMsgTxInterval = 12;
  lldp.config.iMsgTxHold = 3;
  lldp.config.iTxCreditMax = 7;
  const int lldpStatus = Answer(setphyportlldpconfig_1_svc(&lldp, nullptr));
  auto lldpRead = Zeroed<VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS>();
  lldpRead.Version = 1;
  const VtDM_Status lldpReadStatus = VtDM_GetPhyPortLLDPConfig(port, &lldpRead);
  // The host's first port is the Wexa adapter's: a port outside the two
  // families with DCB refuses LLDP settings as not supported, both ways, and
  // the agent answers that refusal.
  EXPECT_EQ(VtDM_eNotSupported, lldpStatus);
  EXPECT_EQ(VtDM_eNotSupported, lldpReadStatus);

  // The first port whose boot settings the library reads.
  VtDM_UINT32 bootPort = 0;
  auto boot = Zeroed<VtDM_RBX_BOOT_CFG_INFO>();
  for (VtDM_UINT32 p : ports) {
    boot = Zeroed<VtDM_RBX_BOOT_CFG_INFO>();
    boot.Version = 1;
    if (VtDM_GetBootCfgInfo(p, &boot) == VtDM_eOk) {
      bootPort = p;
      break;
    }
  }
  ASSERT_NE(0u, bootPort);
  auto r = Zeroed<SetPhyPortBootConfigRequest>();
  r.iHash = static_cast<int>(bootPort);
  strcpy(r.security.acPassword, kPassword);
  r.cfg.iVLANID = 77;
  r.cfg.bVLANMode = 1;
  r.cfg.bOptionROM = 1;
  r.cfg.iBannerTimeout = 5;
  r.cfg.bPreventFCoE = 1;
  r.cfg.bPreventISCSI = 1;
  const int bootStatus = Answer(setphyportbootconfig_1_svc(&r, nullptr));
  EXPECT_EQ(VtDM_eOk, bootStatus);
  auto after = Zeroed<VtDM_RBX_BOOT_CFG_INFO>();
  after.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetBootCfgInfo(bootPort, &after));
  EXPECT_EQ(77u, after.VLANID);
  EXPECT_EQ(1, after.VLANMode);
  EXPECT_EQ(5u, after.BannerTimeout);
  // The prevent flags are the port's own, whatever the request said.
  EXPECT_EQ(boot.prevent_fcoe, after.prevent_fcoe);
  EXPECT_EQ(boot.prevent_iscsi, after.prevent_iscsi);
}

TEST_F(ConfigHandlers, APartitioningReadAnswersTheEntriesInTheLayoutOfThePorts) {
  auto part = Zeroed<VtDM_NIC_PART_CFG>();
  const VtDM_UINT32 function = FunctionWith(VtDM_GetNicPartCfg, 5, &part);
  ASSERT_NE(0u, function);
  VtDM_UINT32 ports = MaxPorts(function);
  if (ports == 0) ports = 2;
  const Tree t = ReadTree(function, 0);
  ASSERT_EQ(0, t.status);
  EXPECT_EQ(static_cast<int>(part.flags), t.flags);
  ASSERT_EQ(ports, t.maxBw.size());
  for (VtDM_UINT32 p = 0; p < ports; ++p) {
    const VtDM_PART_PORT_CFG& entry = p < 2 ? part.port_cfg[p] : part.port_cfg2[p - 2];
    EXPECT_EQ(entry.flow_control, t.flowControl[p]) << p;
    std::vector<int> expected;
    for (VtDM_UINT32 f = p; f < 8; f += ports) expected.push_back(part.func_cfg[f].max_bw);
    EXPECT_EQ(expected, t.maxBw[p]) << p;
  }
}

TEST_F(ConfigHandlers, APartitioningWriteLandsInTheLayoutOfThePortsAndAnswersTheLibrarysStatus) {
  auto part = Zeroed<VtDM_NIC_PART_CFG>();
  const VtDM_UINT32 function = FunctionWith(VtDM_GetNicPartCfg, 5, &part);
  ASSERT_NE(0u, function);
  const VtDM_UINT32 ports = MaxPorts(function);
  ASSERT_GT(ports, 0u);
  WriteTree tree(static_cast<int>(ports), static_cast<int>((8 + ports - 1) / ports), 20);
  tree.config.iFlags = static_cast<int>(part.flags);
  // The library answers a change of the partitioning through the C API;
  // the agent's change answers the same.
  auto changed = part;
  changed.func_cfg[0].max_bw = 99;
  const VtDM_Status library = VtDM_SetNicPartCfg(function, &changed);
  const int status = WritePart(function, 0, &tree.config, kPassword);
  EXPECT_EQ(static_cast<int>(library), status);
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, status);
  auto after = Zeroed<VtDM_NIC_PART_CFG>();
  after.version = 5;
  ASSERT_EQ(VtDM_eOk, VtDM_GetNicPartCfg(function, &after));
  for (VtDM_UINT32 f = 0; f < 8; ++f) {
    const VtDM_UINT32 p = f % ports, j = f / ports;
    EXPECT_EQ(20 + 10 * p + j, after.func_cfg[f].max_bw) << f;
    VtDM_UINT8 mac[8];
    memcpy(mac, &after.func_cfg[f].net_mac_addr, 8);
    EXPECT_EQ(2, mac[0]) << f;
    EXPECT_EQ(p, mac[4]) << f;
    EXPECT_EQ(j, mac[5]) << f;
  }
}

TEST_F(ConfigHandlers, AShortPartitioningTreeIsRefusedAndChangesNothing) {
  auto part = Zeroed<VtDM_NIC_PART_CFG>();
  const VtDM_UINT32 function = FunctionWith(VtDM_GetNicPartCfg, 5, &part);
  ASSERT_NE(0u, function);
  const int ports = static_cast<int>(MaxPorts(function));
  ASSERT_GT(ports, 0);
  const int perPort = (8 + ports - 1) / ports;
  struct Case {
    const char* what;
    int ports, perPort;
  } cases[] = {{"one port short", ports - 1, perPort}, {"one function short", ports, perPort - 1},
               {"no tree", 0, 0}};
  for (const Case& c : cases) {
    WriteTree tree(c.ports, c.perPort, 60);
    EXPECT_EQ(VtDM_eInvalidParameter, WritePart(function, 0, &tree.config, kPassword)) << c.what;
  }
  EXPECT_EQ(VtDM_eInvalidParameter, WritePart(function, 0, nullptr, kPassword)) << "no configuration";
  auto after = Zeroed<VtDM_NIC_PART_CFG>();
  after.version = 5;
  ASSERT_EQ(VtDM_eOk, VtDM_GetNicPartCfg(function, &after));
  EXPECT_EQ(0, memcmp(&part, &after, sizeof part));
}

TEST_F(ConfigHandlers, AZr4PartitioningWriteLandsInTheLayoutOfThePortsAndReadsBack) {
  auto part = Zeroed<VtDM_K8YXX_NIC_PART_CFG>();
  const VtDM_UINT32 function = FunctionWith(VtDM_GetK8YXXNicPartCfg, 8, &part);
  ASSERT_NE(0u, function);
  const VtDM_UINT32 ports = MaxPorts(function);
  ASSERT_GT(ports, 0u);
  WriteTree tree(static_cast<int>(ports), static_cast<int>((16 + ports - 1) / ports), 30);
  tree.config.iFlags = static_cast<int>(part.flags);
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, WritePart(function, 1, &tree.config, kPassword));
  auto after = Zeroed<VtDM_K8YXX_NIC_PART_CFG>();
  after.version = 8;
  ASSERT_EQ(VtDM_eOk, VtDM_GetK8YXXNicPartCfg(function, &after));
  EXPECT_EQ(part.flags, after.flags);
  for (VtDM_UINT32 f = 0; f < 16; ++f) EXPECT_EQ(30 + 10 * (f % ports) + f / ports, after.func_cfg[f].max_bw) << f;
  const Tree t = ReadTree(function, 1);
  ASSERT_EQ(0, t.status);
  ASSERT_EQ(ports, t.maxBw.size());
  EXPECT_EQ(static_cast<int>(30 + 10 * (ports - 1) + 1), t.maxBw[ports - 1][1]);
}

TEST_F(ConfigHandlers, AVlanTableWriteGoesDownWithFlagsZeroInThePortsLayout) {
  // The demo's Morvik adapter (bus 4) keeps a VLAN table that filters the
  // VLAN of eth3 (port 0, function 0), as the host description gives it.
  VtDM_UINT32 function = 0;
  for (VtDM_UINT32 f : functions) {
    auto info = Zeroed<VtDM_FUNCTION_R_INFO>();
    info.Version = 1;
    if (VtDM_GetFunctionInfosByHandle(f, &info) == VtDM_eOk && info.BusNo == 4) {
      function = f;
      break;
    }
  }
  ASSERT_NE(0u, function);
  auto part = Zeroed<VtDM_NIC_VLAN_TABLE_CFG>();
  part.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetVLANTableCfg(function, &part));
  EXPECT_EQ(1u, static_cast<unsigned>(part.PortCfg[0].VlanMode));
  EXPECT_EQ(0u, static_cast<unsigned>(part.PortCfg[1].VlanMode));
  EXPECT_EQ(0u, static_cast<unsigned>(part.FuncCfg[0].VlanID));
  EXPECT_EQ(0x10u, static_cast<unsigned>(part.FuncCfg[0].VlanIdPool[12]));  // VLAN 100
  VtDM_UINT32 ports = MaxPorts(function);
  if (ports == 0) ports = 2;
  const int perPort = static_cast<int>((16 + ports - 1) / ports);
  std::vector<NicVLANPortConfig> portList(ports, Zeroed<NicVLANPortConfig>());
  std::vector<std::vector<NicVLANFunctionConfig>> funcs(ports);
  for (VtDM_UINT32 p = 0; p < ports; ++p) {
    portList[p].iVlanMode = 1;
    funcs[p].assign(perPort, Zeroed<NicVLANFunctionConfig>());
    for (int j = 0; j < perPort; ++j) {
      funcs[p][j].iVlanID = static_cast<int>(100 + 10 * p + j);
      funcs[p][j].iVlanPriority = 2;
      funcs[p][j].VlanIdPool[0] = static_cast<char>(p + 1);
      if (j + 1 < perPort) funcs[p][j].next = &funcs[p][j + 1];
    }
    portList[p].funcConfig = funcs[p].data();
    if (p + 1 < ports) portList[p].next = &portList[p + 1];
  }
  auto config = Zeroed<NicVLANConfig>();
  config.iFlags = 3;
  config.portCfg = portList.data();
  auto r = Zeroed<SetNicVLANConfigRequest>();
  r.iFunctionHash = static_cast<int>(function);
  r.nicVLANCfg = &config;
  strcpy(r.security.acPassword, kPassword);
  const int status = Answer(setnicvlanconfig_1_svc(&r, nullptr));
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, status);
  auto after = Zeroed<VtDM_NIC_VLAN_TABLE_CFG>();
  after.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetVLANTableCfg(function, &after));
  EXPECT_EQ(0u, after.Flags);
  // The simulated adapter keeps the table of its eight functions.
  for (VtDM_UINT32 f = 0; f < 8; ++f) {
    EXPECT_EQ(100 + 10 * (f % ports) + f / ports, after.FuncCfg[f].VlanID) << f;
    EXPECT_EQ(2, after.FuncCfg[f].VlanPriority) << f;
    EXPECT_EQ(f % ports + 1, after.FuncCfg[f].VlanIdPool[0]) << f;
  }
  // And back through the reader, port by port.
  auto g = Zeroed<GenericRequest>();
  g.hash = static_cast<int>(function);
  StatusOf(getnicvlanconfig_1_svc(&g, nullptr), reinterpret_cast<xdrproc_t>(xdr_PGetNicVLANConfigResponse),
           [&](GetNicVLANConfigResponse& resp) {
             EXPECT_EQ(0, resp.status.iStatus);
             VtDM_UINT32 p = 0;
             for (NicVLANPortConfig* port = resp.nicVLANCfg.portCfg; port != nullptr; port = port->next, ++p) {
               int j = 0;
               for (NicVLANFunctionConfig* fn = port->funcConfig; fn != nullptr; fn = fn->next, ++j)
                 EXPECT_EQ(after.FuncCfg[p + j * ports].VlanID, fn->iVlanID) << p << " " << j;
               EXPECT_EQ(perPort, j) << p;
             }
             EXPECT_EQ(ports, p);
             return 0;
           });
}

TEST_F(ConfigHandlers, SriovSettingWriteReadsBackWithTheSwitchAndItsVirtualFunctions) {
  VtDM_UINT32 function = 0, sriov = 0, vfs = 0;
  for (VtDM_UINT32 f : functions)
    if (VtDM_GetSRIOVforSF(f, &sriov, &vfs) == VtDM_eOk) {
      function = f;
      break;
    }
  ASSERT_NE(0u, function);
  auto r = Zeroed<GenericRequest>();
  r.hash = static_cast<int>(function);
  r.iValue = 1;
  r.iValue1 = 4;
  strcpy(r.security.acPassword, kPassword);
  const int status = Answer(setsriovvf_1_svc(&r, nullptr));
  // A changed NVRAM setting takes effect at the next boot.
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, status);
  VtDM_UINT32 sriovNow = 0, vfsNow = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVforSF(function, &sriovNow, &vfsNow));
  EXPECT_EQ(1u, sriovNow);
  EXPECT_EQ(4u, vfsNow);

  auto info = Zeroed<VtDM_SRIOV_SWITCH_INFO>();
  info.version = 1;
  const VtDM_Status infoStatus = VtDM_GetSRIOVSwitchInfo(function, &info);
  VtDM_UINT32 vfCount = 0;
  VtDM_GetSRIOVVFInfo(function, &vfCount, nullptr);
  auto g = Zeroed<GenericRequest>();
  g.hash = static_cast<int>(function);
  StatusOf(getsriov_1_svc(&g, nullptr), reinterpret_cast<xdrproc_t>(xdr_PGetSRIOVResponse), [&](GetSRIOVResponse& resp) {
    EXPECT_EQ(0, resp.status.iStatus);
    EXPECT_EQ(1, resp.iSRIOV);
    EXPECT_EQ(4, resp.iNumVFs);
    EXPECT_EQ(VtDM_eOk, infoStatus);
    EXPECT_EQ(info.num_of_available_vfs, resp.switchInfo.iAvailableVFs);
    EXPECT_EQ(info.switch_friendly_name.length, resp.switchInfo.switchFriendlyName.iLength);
    // The Morvik adapter's first function names its switch after its interface.
    EXPECT_EQ(4, resp.switchInfo.switchFriendlyName.iLength);
    EXPECT_EQ("eth3", std::string(resp.switchInfo.switchFriendlyName.acName));
    VtDM_UINT32 n = 0;
    for (SriovVFInfo* v = resp.vfInfo; v != nullptr; v = v->next) ++n;
    EXPECT_EQ(vfCount, n);
    return 0;
  });
}

TEST_F(ConfigHandlers, PortStatsAnswerTheLibrarysCounters) {
  for (VtDM_UINT32 port : ports) {
    auto lib = Zeroed<VtDM_PHYSICAL_PORT_STATS_R_INFO>();
    lib.Version = 1;
    const VtDM_Status libStatus = VtDM_GetPhyPortStatsInfo(port, &lib);
    auto g = Zeroed<GenericRequest>();
    g.hash = static_cast<int>(port);
    StatusOf(getportstats_1_svc(&g, nullptr), reinterpret_cast<xdrproc_t>(xdr_PGetPortStatsResponse),
             [&](GetPortStatsResponse& resp) {
               EXPECT_EQ(static_cast<int>(libStatus), resp.status.iStatus) << port;
               if (libStatus == VtDM_eOk) {
                 uint64_t sent = 0, received = 0;
                 memcpy(&sent, resp.stats.iDCBXFramesSent, 8);
                 memcpy(&received, resp.stats.iPFCFramesReceived, 8);
                 EXPECT_EQ(lib.DCBXFramesSent, sent) << port;
                 EXPECT_EQ(lib.PFCFramesReceived, received) << port;
               }
               return 0;
             });
  }
}

}  // namespace
