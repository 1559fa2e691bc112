// The NIV configuration's transforms against hand-made records: into a tree
// of four ports of two functions each every carried field lands in its wire
// field, the n-th function node taking the n-th entry; a tree without that
// room is refused and left as built; read back, the record is cleared, gets
// version 3 and every carried field again.
#include "PartitionTransforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A record whose carried fields are distinct and non-zero: function entry k
// has bandwidth weight 10 + k, maximum 20 + k, flags 30 + k, remote boot 1,
// profile 40 + k, MACs 0x50/0x60/0x70 + k in their last byte, WWNs 0x80/0x90
// + k in their first byte and the profile name "profile-<k>".
GAM_NIV_CFG NivRecord() {
  GAM_NIV_CFG g;
  memset(&g, 0, sizeof g);
  g.version = 3;
  g.flags = 0x11;
  g.prevent_fcoe = 1;
  g.prevent_iscsi = 2;
  for (int p = 0; p < 4; ++p) g.port_cfg[p].flow_control = static_cast<uint8_t>(5 + p);
  for (int k = 0; k < 8; ++k) {
    VtDM_NIV_FUNC_CFG& f = g.func_cfg[k];
    f.bw_weight = 10 + k;
    f.bw_max = 20 + k;
    f.flags = static_cast<uint8_t>(30 + k);
    f.remote_boot = 1;
    f.profile = static_cast<uint8_t>(40 + k);
    const uint8_t net[8] = {2, 0, 0, 0, 0, static_cast<uint8_t>(0x50 + k), 0, 0};
    const uint8_t iscsi[8] = {2, 0, 0, 0, 0, static_cast<uint8_t>(0x60 + k), 0, 0};
    const uint8_t fcoe[8] = {2, 0, 0, 0, 0, static_cast<uint8_t>(0x70 + k), 0, 0};
    const uint8_t node[8] = {static_cast<uint8_t>(0x80 + k), 1, 2, 3, 4, 5, 6, 7};
    const uint8_t port[8] = {static_cast<uint8_t>(0x90 + k), 1, 2, 3, 4, 5, 6, 7};
    memcpy(&f.net_mac_addr, net, 8);
    memcpy(&f.iscsi_mac_addr, iscsi, 8);
    memcpy(&f.fcoe_mac_addr, fcoe, 8);
    memcpy(&f.fcoe_node_wwn, node, 8);
    memcpy(&f.fcoe_port_wwn, port, 8);
    const std::string name = "profile-" + std::to_string(k);
    memcpy(f.profile_name, name.c_str(), name.size());
  }
  return g;
}

// A tree of the given number of function nodes per port, zero-filled.
struct NivTree {
  std::vector<NIVPortConfig> ports;
  std::vector<std::vector<NIVFunctionConfig>> functions;
  NIVConfig config;
  explicit NivTree(const std::vector<int>& perPort) : ports(perPort.size()), functions(perPort.size()) {
    memset(&config, 0, sizeof config);
    for (size_t p = 0; p < perPort.size(); ++p) {
      memset(&ports[p], 0, sizeof ports[p]);
      functions[p].resize(perPort[p]);
      for (int j = 0; j < perPort[p]; ++j) {
        memset(&functions[p][j], 0, sizeof functions[p][j]);
        if (j + 1 < perPort[p]) functions[p][j].next = &functions[p][j + 1];
      }
      ports[p].fnConfig = perPort[p] > 0 ? functions[p].data() : nullptr;
      if (p + 1 < perPort.size()) ports[p].next = &ports[p + 1];
    }
    config.portConfig = ports.empty() ? nullptr : ports.data();
  }
};

TEST(NivTransform, EveryCarriedFieldReachesItsWireFieldInTheOrderOfTheFunctions) {
  GAM_NIV_CFG g = NivRecord();
  NivTree tree({2, 2, 2, 2});
  ASSERT_EQ(0, gu_xform_GamNivCfg_And_RpcNivCfg(&g, &tree.config, 0));
  EXPECT_EQ(0x11, tree.config.iFlags);
  EXPECT_EQ(1, tree.config.iPreventFCoE);
  EXPECT_EQ(2, tree.config.iPreventISCSI);
  int k = 0;
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(5 + p, tree.ports[p].iFlowControl) << p;
    EXPECT_EQ(p < 3 ? &tree.ports[p + 1] : nullptr, tree.ports[p].next) << "links stay as built";
    for (int j = 0; j < 2; ++j, ++k) {
      const NIVFunctionConfig& w = tree.functions[p][j];
      EXPECT_EQ(10 + k, w.iBWWeight) << k;
      EXPECT_EQ(20 + k, w.iBWMax) << k;
      EXPECT_EQ(30 + k, w.iFlags) << k;
      EXPECT_EQ(1, w.bRemoteBoot) << k;
      EXPECT_EQ(1, w.bProfile) << k << " (a flag on the wire)";
      EXPECT_EQ(2, w.netMAC.acbytes[0]) << k;
      EXPECT_EQ(0x50 + k, w.netMAC.acbytes[5]) << k;
      EXPECT_EQ(0x60 + k, w.iSCSIMAC.acbytes[5]) << k;
      EXPECT_EQ(0x70 + k, w.fcoeMAC.acbytes[5]) << k;
      EXPECT_EQ(static_cast<char>(0x80 + k), w.fcoeWWNN.acWWN[0]) << k;
      EXPECT_EQ(7, w.fcoeWWNN.acWWN[7]) << k;
      EXPECT_EQ(static_cast<char>(0x90 + k), w.fcoeWWPN.acWWN[0]) << k;
      EXPECT_EQ("profile-" + std::to_string(k), std::string(w.acProfileName)) << k;
      EXPECT_EQ(j == 0 ? &tree.functions[p][1] : nullptr, w.next) << k;
    }
  }
}

TEST(NivTransform, ATreeWithoutRoomForEveryFunctionIsRefusedAndLeftAsBuilt) {
  const std::vector<std::vector<int>> shapes = {{2, 2, 2, 0}, {2, 2, 2}, {2, 1, 2, 2}, {}};
  for (const auto& shape : shapes) {
    GAM_NIV_CFG g = NivRecord();
    NivTree tree(shape);
    EXPECT_EQ(1, gu_xform_GamNivCfg_And_RpcNivCfg(&g, &tree.config, 0)) << shape.size();
    EXPECT_EQ(0, tree.config.iFlags);
    for (size_t p = 0; p < tree.ports.size(); ++p) {
      EXPECT_EQ(0, tree.ports[p].iFlowControl);
      for (const NIVFunctionConfig& f : tree.functions[p]) EXPECT_EQ(0, f.iBWWeight);
    }
  }
}

TEST(NivTransform, ReadBackTheRecordIsClearedGetsVersionThreeAndEveryCarriedField) {
  const GAM_NIV_CFG sent = NivRecord();
  GAM_NIV_CFG g = sent;
  NivTree tree({2, 2, 2, 2});
  ASSERT_EQ(0, gu_xform_GamNivCfg_And_RpcNivCfg(&g, &tree.config, 0));
  GAM_NIV_CFG back;
  memset(&back, 0xA5, sizeof back);
  ASSERT_EQ(0, gu_xform_GamNivCfg_And_RpcNivCfg(&back, &tree.config, 1));
  // The profile switch travels as a flag: read back it is 1.
  GAM_NIV_CFG expected = sent;
  for (auto& f : expected.func_cfg) f.profile = 1;
  EXPECT_EQ(0, memcmp(&expected, &back, sizeof back));

  // A reply of more functions than the record holds fills eight entries,
  // counted across the ports.
  NivTree wide({3, 3, 3, 3});
  for (int p = 0; p < 4; ++p)
    for (int j = 0; j < 3; ++j) wide.functions[p][j].iBWWeight = 100 + 3 * p + j;
  ASSERT_EQ(0, gu_xform_GamNivCfg_And_RpcNivCfg(&back, &wide.config, 1));
  const int weights[] = {100, 101, 102, 103, 104, 105, 106, 107};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(static_cast<uint32_t>(weights[k]), back.func_cfg[k].bw_weight) << k;
  EXPECT_EQ(3u, back.version);
}

TEST(NivTransform, TheTreeOfAWriteIsFreedWhole) {
  NIVConfig w;
  memset(&w, 0, sizeof w);
  NIVPortConfig** link = &w.portConfig;
  for (int p = 0; p < 4; ++p) {
    auto* port = static_cast<NIVPortConfig*>(calloc(1, sizeof(NIVPortConfig)));
    ASSERT_NE(nullptr, port);
    port->fnConfig = static_cast<NIVFunctionConfig*>(calloc(1, sizeof(NIVFunctionConfig)));
    port->fnConfig->next = static_cast<NIVFunctionConfig*>(calloc(1, sizeof(NIVFunctionConfig)));
    *link = port;
    link = &port->next;
  }
  gu_FreeNivTree(&w);  // the leak checker of the sanitized build sees what stays
  EXPECT_EQ(nullptr, w.portConfig);
  gu_FreeNivTree(nullptr);
}

}  // namespace
