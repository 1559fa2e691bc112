// A PCI function's offload resource configuration in the model of the demo
// host, connected locally: a Morvik function's record as the adapter keeps
// it, a new storage personality committed and read again, commits that send
// nothing, and the functions of the families that keep none.
#include "HostApiDouble.h"
#include "TreeTestUtil.h"
#include "TreeWalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

Function* FunctionNamed(tree_test::ModelFunctions& model, const std::string& ifname) {
  for (Function* f : model.Functions()) {
    GAM_FunctionInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    if (GAM_GetFunctionInfosByHandle(f->GetHandle(), &info) == 0 && tree_test::IfName(info.InstanceId) == ifname)
      return f;
  }
  return nullptr;
}

using ResourceTree = tree_test::LocalDemoHost;

}  // namespace

TEST_F(ResourceTree, AMorvikFunctionsPersonalityCommittedAndReadAgain) {
  tree_test::ModelFunctions model(hostId);
  ASSERT_EQ(0u, model.status);
  Function* f = FunctionNamed(model, "eth4");
  ASSERT_NE(nullptr, f);
  RESOURCE_CFG cfg;
  memset(&cfg, 0xA5, sizeof cfg);
  ASSERT_EQ(0u, f->GetResourceCfg(cfg));
  // Never written: NDIS (0x4), iSCSI (0x8) and FCoE (0x20) reserved, 128
  // iSCSI connections, no single storage personality; the rest 0.
  EXPECT_NE(0u, cfg.Version);
  EXPECT_EQ(0x2Cu, cfg.Flags);
  EXPECT_EQ(128u, cfg.IscsiMaxConnections);
  EXPECT_EQ(0u, cfg.StorageEnum);
  EXPECT_EQ(0u, cfg.ProtocolFlags);
  EXPECT_EQ(0u, cfg.ToeMaxConnections);

  api_double::refreshes = 0;
  EXPECT_EQ(0u, f->CommitVbdResCfgChanges()) << "nothing changed: nothing is sent";
  RESOURCE_CFG iscsi = cfg;
  iscsi.StorageEnum = 2;
  EXPECT_EQ(0u, f->SetResourceCfg(iscsi));
  EXPECT_EQ(268u, f->CommitVbdResCfgChanges()) << "the adapter takes it at the next boot";
  RESOURCE_CFG back;
  memset(&back, 0, sizeof back);
  ASSERT_EQ(0u, f->GetResourceCfg(back));
  EXPECT_EQ(0x0Cu, back.Flags) << "iSCSI alone: FCoE off";
  EXPECT_EQ(2u, back.StorageEnum);
  EXPECT_EQ(128u, back.IscsiMaxConnections);
  const int refreshes = api_double::refreshes;
  EXPECT_EQ(0u, f->SetResourceCfg(back));
  EXPECT_EQ(0u, f->CommitVbdResCfgChanges()) << "the same record again: nothing is sent";
  EXPECT_EQ(refreshes, api_double::refreshes);
}

TEST_F(ResourceTree, FunctionsOfFamiliesThatKeepNone) {
  tree_test::ModelFunctions model(hostId);
  ASSERT_EQ(0u, model.status);
  // Wexa: not a resource family (32); the second generation and Zr4 are, but
  // their adapters give no configuration to read (30).
  const struct {
    const char* ifname;
    uint32_t status;
  } cases[] = {{"eth0", 32}, {"eth1", 30}, {"eth5", 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ifname);
    Function* f = FunctionNamed(model, c.ifname);
    ASSERT_NE(nullptr, f);
    RESOURCE_CFG cfg;
    memset(&cfg, 0xA5, sizeof cfg);
    const RESOURCE_CFG untouched = cfg;
    EXPECT_EQ(c.status, f->GetResourceCfg(cfg));
    EXPECT_EQ(0, memcmp(&untouched, &cfg, sizeof cfg)) << "the caller's record stays as it was";
    EXPECT_EQ(0u, f->CommitVbdResCfgChanges()) << "nothing pending";
  }
}
