// The partitioning, VLAN-table and SR-IOV transforms against hand-made
// records: the layout of functions over the ports, the generation's own
// members, a tree too short for the record, a port count of 0 and names.
#include "PartitionTransforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

template <class R>
R Zeroed() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

// The max_bw of the functions along each port's chain.
std::vector<std::vector<int>> Layout(const NicPartConfig& w) {
  std::vector<std::vector<int>> ports;
  for (NicPartPortConfig* p = w.portCfg; p != nullptr; p = p->next) {
    ports.emplace_back();
    for (NicPartFunctionConfig* f = p->funcConfig; f != nullptr; f = f->next) ports.back().push_back(f->iMaxBW);
  }
  return ports;
}

TEST(PartitionTransforms, FunctionsGoToThePortsInTurnAndComeBackToTheirEntries) {
  struct Case {
    uint32_t ports;
    std::vector<std::vector<int>> layout;
  } cases[] = {
      {2, {{0, 2, 4, 6}, {1, 3, 5, 7}}},
      {4, {{0, 4}, {1, 5}, {2, 6}, {3, 7}}},
      {1, {{0, 1, 2, 3, 4, 5, 6, 7}}},
  };
  for (const Case& c : cases) {
    GAM_NIC_PART_CFG g = Zeroed<GAM_NIC_PART_CFG>();
    g.flags = 3;
    g.prevent_iscsi = 1;
    for (int f = 0; f < 8; ++f) {
      g.func_cfg[f].max_bw = static_cast<VtDM_UINT16>(f);
      g.func_cfg[f].min_bw = static_cast<VtDM_UINT8>(10 + f);
      g.func_cfg[f].net_mac_addr = 0x000000AA00000002ull | (static_cast<VtDM_UINT64>(f) << 40);
      g.func_cfg[f].fcoe_port_wwn = 0x1122334455667700ull + f;
    }
    g.port_cfg[1].flow_control = 2;
    g.port_cfg2[1].flow_control = 3;
    NicPartConfig w = Zeroed<NicPartConfig>();
    ASSERT_TRUE(gu_xform_GamNparCfg_And_RpcNparCfg(&g, &w, 0, c.ports)) << c.ports;
    EXPECT_EQ(c.layout, Layout(w)) << c.ports;
    EXPECT_EQ(3, w.iFlags);
    EXPECT_EQ(1, w.ipreventISCSI);
    if (c.ports == 4) {
      EXPECT_EQ(2, w.portCfg->next->iFlowControl);
      EXPECT_EQ(3, w.portCfg->next->next->next->iFlowControl);
    }
    // The MAC's six bytes one to an element, the last two bytes not sent.
    EXPECT_EQ(0x02, w.portCfg->funcConfig->netMAC.acbytes[0]);
    EXPECT_EQ(0xAA, w.portCfg->funcConfig->netMAC.acbytes[4]);
    EXPECT_EQ(0, w.portCfg->funcConfig->netMAC.acbytes[5]);  // entry 0
    ASSERT_NE(nullptr, w.portCfg->funcConfig->next);
    EXPECT_EQ(static_cast<short>(c.ports), w.portCfg->funcConfig->next->netMAC.acbytes[5]);  // entry P

    GAM_NIC_PART_CFG back = Zeroed<GAM_NIC_PART_CFG>();
    ASSERT_TRUE(gu_xform_GamNparCfg_And_RpcNparCfg(&back, &w, 1, c.ports));
    gu_FreeNparTree(&w);
    EXPECT_EQ(5u, back.version);
    EXPECT_EQ(0, memcmp(g.func_cfg, back.func_cfg, sizeof g.func_cfg)) << c.ports;
    EXPECT_EQ(g.flags, back.flags);
    if (c.ports == 4) {
      EXPECT_EQ(3, back.port_cfg2[1].flow_control);
    }
  }
}

TEST(PartitionTransforms, TheZr4FormCarriesItsOwnMembersAndNoLldpMac) {
  GAM_K8YXX_NIC_PART_CFG g = Zeroed<GAM_K8YXX_NIC_PART_CFG>();
  g.flags = 1;
  g.sriov = 1;
  g.default_mode_dev_caps = 0x30;
  g.port_cfg[2].default_mode_protocol = 4;
  g.port_cfg[2].lldp_mac = 0x0000123456789ABCull;
  for (int f = 0; f < 16; ++f) {
    g.func_cfg[f].max_bw = static_cast<VtDM_UINT16>(f);
    g.func_cfg[f].func_cap = static_cast<VtDM_UINT32>(100 + f);
  }
  NicPartConfig w = Zeroed<NicPartConfig>();
  ASSERT_TRUE(gu_xform_GamK8YXXNparCfg_And_RpcNparCfg(&g, &w, 0, 4));
  EXPECT_EQ(0x30, w.iReserved);  // the default mode's capabilities, not a marker
  ASSERT_EQ(4u, Layout(w).size());
  const std::vector<int> port3 = {3, 7, 11, 15};
  EXPECT_EQ(port3, Layout(w)[3]);
  NicPartPortConfig* third = w.portCfg->next->next;
  EXPECT_EQ(4, third->iReserved);
  EXPECT_EQ(0, third->iReserved1);
  EXPECT_EQ(102, third->funcConfig->iReserved);
  GAM_K8YXX_NIC_PART_CFG back = Zeroed<GAM_K8YXX_NIC_PART_CFG>();
  ASSERT_TRUE(gu_xform_GamK8YXXNparCfg_And_RpcNparCfg(&back, &w, 1, 4));
  gu_FreeNparTree(&w);
  EXPECT_EQ(8u, back.version);
  EXPECT_EQ(0x30u, back.default_mode_dev_caps);
  EXPECT_EQ(0u, back.port_cfg[2].lldp_mac);
  EXPECT_EQ(4u, back.port_cfg[2].default_mode_protocol);
  for (int f = 0; f < 16; ++f) EXPECT_EQ(100u + f, back.func_cfg[f].func_cap) << f;
}

TEST(PartitionTransforms, NoPortsBuildNothingAndAShortReplyLeavesTheRestZero) {
  GAM_NIC_PART_CFG g = Zeroed<GAM_NIC_PART_CFG>();
  NicPartConfig w = Zeroed<NicPartConfig>();
  EXPECT_FALSE(gu_xform_GamNparCfg_And_RpcNparCfg(&g, &w, 0, 0));
  EXPECT_EQ(nullptr, w.portCfg);

  // A reply of one port with two functions, read as two ports.
  NicPartFunctionConfig funcs[2] = {Zeroed<NicPartFunctionConfig>(), Zeroed<NicPartFunctionConfig>()};
  funcs[0].iMaxBW = 7;
  funcs[1].iMaxBW = 9;
  funcs[0].next = &funcs[1];
  NicPartPortConfig port = Zeroed<NicPartPortConfig>();
  port.iFlowControl = 1;
  port.funcConfig = &funcs[0];
  w.portCfg = &port;
  ASSERT_TRUE(gu_xform_GamNparCfg_And_RpcNparCfg(&g, &w, 1, 2));
  EXPECT_EQ(7, g.func_cfg[0].max_bw);
  EXPECT_EQ(9, g.func_cfg[2].max_bw);
  EXPECT_EQ(0, g.func_cfg[1].max_bw);
  EXPECT_EQ(1, g.port_cfg[0].flow_control);
  EXPECT_EQ(0, g.port_cfg[1].flow_control);
}

TEST(PartitionTransforms, AVlanReplyTakesItsPortCountFromThePortsSent) {
  GAM_NIC_VLAN_TABLE_CFG g = Zeroed<GAM_NIC_VLAN_TABLE_CFG>();
  g.Version = 1;
  g.Flags = 5;
  for (int f = 0; f < 16; ++f) {
    g.FuncCfg[f].VlanID = static_cast<VtDM_UINT16>(1000 + f);
    g.FuncCfg[f].VlanIdPool[511] = static_cast<VtDM_UINT8>(f);
  }
  g.PortCfg[1].VlanMode = 1;
  NicVLANConfig w = Zeroed<NicVLANConfig>();
  EXPECT_FALSE(gu_xform_GamVlanCfg_And_RpcVlanCfg(&g, &w, 0, 0));
  ASSERT_TRUE(gu_xform_GamVlanCfg_And_RpcVlanCfg(&g, &w, 0, 2));
  EXPECT_EQ(5, w.iFlags);
  EXPECT_EQ(1, w.portCfg->next->iVlanMode);
  EXPECT_EQ(1003, w.portCfg->next->funcConfig->next->iVlanID);  // port 1, second function: entry 3
  GAM_NIC_VLAN_TABLE_CFG back = Zeroed<GAM_NIC_VLAN_TABLE_CFG>();
  ASSERT_TRUE(gu_xform_GamVlanCfg_And_RpcVlanCfg(&back, &w, 1, 0));
  gu_FreeVlanTree(&w);
  EXPECT_EQ(0, memcmp(g.FuncCfg, back.FuncCfg, sizeof g.FuncCfg));
  EXPECT_EQ(1, back.PortCfg[1].VlanMode);
  EXPECT_EQ(5u, back.Flags);
}

TEST(PartitionTransforms, SriovNamesTravelOneCharacterAUnitAndKeepTheirLength) {
  SriovVFInfo w = Zeroed<SriovVFInfo>();
  w.iBus = 0x81;
  w.vfHeader.iRelativeVFId = 3;
  w.vmName.iLength = 5;
  memcpy(w.vmName.acName, "guest", 5);
  w.vportName.iLength = 300;  // longer than the wire holds
  memset(w.vportName.acName, 'v', 255);
  GAM_SRIOV_VF_INFO g = Zeroed<GAM_SRIOV_VF_INFO>();
  gu_xform_GamSriovVfInfo_And_RpcSriovVfInfo(&g, &w, 1);
  EXPECT_EQ(1u, g.version);
  EXPECT_EQ(0x81, g.bus_no);
  EXPECT_EQ(3, g.vf_header.relative_vf_id);
  EXPECT_EQ(5, g.vm_name.length);
  const VtDM_UINT16 guest[6] = {'g', 'u', 'e', 's', 't', 0};
  EXPECT_EQ(0, memcmp(guest, g.vm_name.name, sizeof guest));
  EXPECT_EQ(300, g.vport_name.length);
  EXPECT_EQ('v', g.vport_name.name[254]);
  EXPECT_EQ(0, g.vport_name.name[255]);
  // A wire name that fills its 256 characters without a terminator: the
  // record keeps 255 of them and its terminator.
  memset(w.vportName.acName, 'w', sizeof w.vportName.acName);
  g = Zeroed<GAM_SRIOV_VF_INFO>();
  gu_xform_GamSriovVfInfo_And_RpcSriovVfInfo(&g, &w, 1);
  EXPECT_EQ('w', g.vport_name.name[254]);
  EXPECT_EQ(0, g.vport_name.name[255]);

  SriovVFStats s = Zeroed<SriovVFStats>();
  const uint64_t bytes = 0x0102030405060708ull;
  memcpy(s.totalRecvBytes, &bytes, 8);
  GAM_SRIOV_VF_STATS gs = Zeroed<GAM_SRIOV_VF_STATS>();
  gu_xform_GamSriovVfStats_And_RpcSriovVfStats(&gs, &s, 1);
  EXPECT_EQ(bytes, static_cast<uint64_t>(gs.total_recv_bytes));  // a packed member, copied out
}

}  // namespace

// A VF's header and a name on their own: the header's four values by name; a
// name goes as the VF's names do (a character a unit, 255 and the
// terminator), and one of length 300 keeps its length either way.
TEST(SriovPartTransforms, TheHeaderAndANameOnTheirOwn) {
  // Relative VF, port instance, active chains, features.
  SriovVFHeader header = {7, 11, 13, 17, 0, 0, 0};
  GAM_SRIOV_VF_HDR hdr;
  memset(&hdr, 0x5A, sizeof hdr);
  gu_xform_GamSriovHeader_And_RpcSriovHeader(&hdr, &header, 1);
  const int got[4] = {hdr.relative_vf_id, hdr.vf_port_instance, hdr.num_of_active_vf_chains, hdr.features_flag};
  EXPECT_EQ((std::vector<int>{7, 11, 13, 17}), std::vector<int>(got, got + 4));
  SriovVFHeader back;
  memset(&back, 0, sizeof back);
  gu_xform_GamSriovHeader_And_RpcSriovHeader(&hdr, &back, 0);
  EXPECT_EQ(13, back.iActiveVFChains);

  SRIOVName wire;
  memset(&wire, 0, sizeof wire);
  wire.iLength = 300;
  for (int i = 0; i < 256; ++i) wire.acName[i] = static_cast<char>('A' + i % 26);
  GAM_SRIOV_NAME name;
  memset(&name, 0, sizeof name);
  gu_xform_GamSriovName_And_RpcSriovName(&name, &wire, 1);
  EXPECT_EQ(300, name.length);
  EXPECT_EQ('A', name.name[0]);
  EXPECT_EQ('A' + 254 % 26, name.name[254]);
  EXPECT_EQ(0, name.name[255]);
  SRIOVName again;
  memset(&again, 0x5A, sizeof again);
  gu_xform_GamSriovName_And_RpcSriovName(&name, &again, 0);
  EXPECT_EQ(300, again.iLength);
  EXPECT_EQ(0, memcmp(again.acName, wire.acName, 255));
}
