// A PCI function's offload resource configuration in the model of the demo
// host, connected locally. The local host keeps none: a function of a
// resource family answers 30, a Wexa function 32. A record served by the
// host API's double is converted into the model's record, a change is sent
// with the fields of the adapter's family only, an unchanged record is not
// sent, and the host API's answers become the model's.
#include "HostApiDouble.h"
#include "TreeTestUtil.h"
#include "TreeWalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A packed field by value.
template <class T>
T Val(T value) {
  return value;
}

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

class ResourceTree : public tree_test::LocalDemoHost {
 protected:
  void TearDown() override {
    api_double::resourceServed = false;
    api_double::resourceWrites.clear();
    api_double::resourceAnswer = 0;
    tree_test::LocalDemoHost::TearDown();
  }
  // A host-API record with every kind of field set.
  static GAM_RESOURCE_CONFIG_PARAMS Served() {
    GAM_RESOURCE_CONFIG_PARAMS r;
    memset(&r, 0, sizeof r);
    r.Version = 1;
    r.ToeReservedConnections = 740;
    r.ToeMaxConnections = 100;
    r.ToeConnectionLimit = 200;
    r.IscsiReservedConnections = 4;
    r.IscsiMaxConnections = 64;
    r.IscsiPendingTask = 128;
    r.FcoeMaxConnections = 1024;
    r.FcoePendingTask = 4096;
    r.FcoePendingTaskSession = 512;
    r.MemoryConsumption = 50;
    r.ToeRssPossible = 1;
    r.EnableNDIS = 1;
    r.EnableISCSI = 1;
    r.FirstComeFirstServedDisabled = 1;
    r.ConfigIscsiIpv6 = 1;
    r.StorageEnum = 2;
    return r;
  }
};

}  // namespace

TEST_F(ResourceTree, TheLocalHostKeepsNone) {
  tree_test::ModelFunctions model(hostId);
  ASSERT_EQ(0u, model.status);
  const struct {
    const char* ifname;
    uint32_t status;
  } cases[] = {{"eth0", 32}, {"eth1", 30}, {"eth3", 30}, {"eth5", 30}};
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

TEST_F(ResourceTree, AServedRecordReadsIntoTheModel) {
  api_double::resourceServed = true;
  api_double::resourceRecord = Served();
  tree_test::ModelFunctions model(hostId);
  Function* f = FunctionNamed(model, "eth3");
  ASSERT_NE(nullptr, f);
  RESOURCE_CFG cfg;
  memset(&cfg, 0xA5, sizeof cfg);
  ASSERT_EQ(0u, f->GetResourceCfg(cfg));
  EXPECT_EQ(1u, cfg.Version);
  EXPECT_EQ(0x2u | 0x4u | 0x8u | 0x80000000u, cfg.Flags) << "iSCSI over IPv6 as read, NDIS, iSCSI, reserved";
  EXPECT_EQ(0x2u, cfg.ProtocolFlags) << "iSCSI over IPv6";
  EXPECT_EQ(740u, cfg.ToeReservedConnections);
  EXPECT_EQ(100u, cfg.ToeMaxConnections);
  EXPECT_EQ(200u, cfg.ToeConnectionLimit);
  EXPECT_EQ(4u, cfg.IscsiReservedConnections);
  EXPECT_EQ(64u, cfg.IscsiMaxConnections);
  EXPECT_EQ(128u, cfg.IscsiPendingTasks);
  EXPECT_EQ(1024u, cfg.FcoeMaxConnections);
  EXPECT_EQ(4096u, cfg.FcoePendingTasks);
  EXPECT_EQ(512u, cfg.FcoePendingTasksPerSession);
  EXPECT_EQ(50u, cfg.MemoryConsumption);
  EXPECT_EQ(1u, cfg.ToeRssPossible);
  EXPECT_EQ(2u, cfg.StorageEnum);
  EXPECT_EQ(0u, f->CommitVbdResCfgChanges()) << "nothing changed";
  EXPECT_EQ(0u, f->SetResourceCfg(cfg));
  EXPECT_EQ(0u, f->CommitVbdResCfgChanges()) << "the same record: nothing is sent";
  EXPECT_TRUE(api_double::resourceWrites.empty());
}

// A changed personality goes out with the family's fields: a Morvik
// function (type 5) its maxima, memory share and FCoE values, a second
// generation function (type 4) its reservations, reserved mode and IPv6
// choices; the host API's answers become 0, 268 or 56.
TEST_F(ResourceTree, AChangeIsSentWithTheFamilysFields) {
  api_double::resourceServed = true;
  api_double::resourceRecord = Served();
  tree_test::ModelFunctions model(hostId);
  const struct {
    const char* ifname;
    GAM_STATUS answer;
    uint32_t result;
  } cases[] = {{"eth3", 0x70000133, 268}, {"eth1", 0, 0}, {"eth4", 0x70000001, 56}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ifname);
    Function* f = FunctionNamed(model, c.ifname);
    ASSERT_NE(nullptr, f);
    RESOURCE_CFG cfg;
    ASSERT_EQ(0u, f->GetResourceCfg(cfg));
    cfg.StorageEnum = 1;
    api_double::resourceWrites.clear();
    api_double::resourceAnswer = c.answer;
    EXPECT_EQ(0u, f->SetResourceCfg(cfg));
    EXPECT_EQ(c.result, f->CommitVbdResCfgChanges());
    ASSERT_EQ(1u, api_double::resourceWrites.size());
    const GAM_RESOURCE_CONFIG_PARAMS& sent = api_double::resourceWrites[0];
    const bool gorse = std::string(c.ifname) == "eth1";
    EXPECT_EQ(1u, Val(sent.Version));
    EXPECT_EQ(1u, Val(sent.StorageEnum));
    EXPECT_EQ(128u, Val(sent.IscsiPendingTask));
    EXPECT_EQ(1, Val(sent.EnableNDIS));
    EXPECT_EQ(1, Val(sent.EnableISCSI));
    EXPECT_EQ(0, Val(sent.EnableFCOE));
    EXPECT_EQ(gorse ? 740u : 0u, Val(sent.ToeReservedConnections));
    EXPECT_EQ(gorse ? 4u : 0u, Val(sent.IscsiReservedConnections));
    EXPECT_EQ(gorse ? 1 : 0, Val(sent.FirstComeFirstServedDisabled));
    EXPECT_EQ(gorse ? 1 : 0, Val(sent.ConfigIscsiIpv6));
    EXPECT_EQ(gorse ? 0u : 100u, Val(sent.ToeMaxConnections));
    EXPECT_EQ(gorse ? 0u : 64u, Val(sent.IscsiMaxConnections));
    EXPECT_EQ(gorse ? 0u : 50u, Val(sent.MemoryConsumption));
    EXPECT_EQ(gorse ? 0u : 4096u, Val(sent.FcoePendingTask));
    EXPECT_EQ(gorse ? 0 : 1, Val(sent.ToeRssPossible));
  }
}
