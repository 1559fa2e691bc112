// Handle enumeration on the demo host: the hardware tree level by level with
// the two-call protocol, and the protocol's edge cases.
#include "ApiTestUtil.h"
#include "VtCallFrame.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using vtdm_test::Children;

struct Tree {
  std::vector<VtDM_UINT32> adapters, ports, functions, ndis, iscsi, fcoe;
};

Tree Walk() {
  Tree t;
  t.adapters = Children(VtDM_GetAdapterHandles, 0);
  for (VtDM_UINT32 a : t.adapters)
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a)) {
      t.ports.push_back(p);
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) {
        t.functions.push_back(f);
        for (VtDM_UINT32 n : Children(VtDM_GetNdisHandles, f)) t.ndis.push_back(n);
        for (VtDM_UINT32 i : Children(VtDM_GetISCSIHandles, f)) t.iscsi.push_back(i);
        for (VtDM_UINT32 c : Children(VtDM_GetFCoEHandles, f)) t.fcoe.push_back(c);
      }
    }
  return t;
}

class HandleLists : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    tree = Walk();
    ASSERT_GE(tree.adapters.size(), 4u);
  }
  vtdm_test::ApiOnHost api;
  Tree tree;
};

TEST_F(HandleLists, EveryLevelOfTheHardwareTreeWithItsKindAndParent) {
  // As many as the demo description has: adapters, ports (one NIC device
  // each), and functions (the ports and the storage functions).
  size_t ports = 0;
  for (const auto& a : vtdm_test::DemoDesc().adapters) ports += a.ports.size();
  EXPECT_EQ(vtdm_test::DemoDesc().adapters.size(), tree.adapters.size());
  EXPECT_EQ(ports, tree.ports.size());
  EXPECT_EQ(vtdm_test::DemoFunctions().size(), tree.functions.size());
  EXPECT_EQ(ports, tree.ndis.size());
  // Storage devices are listed when the object model builds them; their
  // handles then take part in the checks below like every other level.
  std::set<VtDM_UINT32> all;
  struct Level {
    const std::vector<VtDM_UINT32>* handles;
    VtDM_UINT32 kind, parentKind;
  } levels[] = {{&tree.ports, kVtDM_PhysicalPort, kVtDM_PhysicalDevice},
                {&tree.functions, kVtDM_Function, kVtDM_PhysicalPort},
                {&tree.ndis, kVtDM_NDIS, kVtDM_Function},
                {&tree.iscsi, kVtDM_iSCSI, kVtDM_Function},
                {&tree.fcoe, kVtDM_FCOE, kVtDM_Function}};
  for (VtDM_UINT32 a : tree.adapters) all.insert(a);
  for (const Level& l : levels)
    for (VtDM_UINT32 h : *l.handles) {
      EXPECT_TRUE(all.insert(h).second) << "handle " << h << " listed twice";
      VtDM_UINT32 type = 0, parentType = 0;
      VtDM_UINT8 path[VTDM_OBJ_PATH_LEN], parentPath[VTDM_OBJ_PATH_LEN];
      ASSERT_EQ(VtDM_eOk, VtDM_GetObjPathAndType(h, &type, &parentType, path, parentPath));
      EXPECT_EQ(l.kind, type);
      EXPECT_EQ(l.parentKind, parentType);
      std::string p(reinterpret_cast<char*>(path)), pp(reinterpret_cast<char*>(parentPath));
      EXPECT_EQ(pp + "/", p.substr(0, pp.size() + 1)) << "the parent's path leads to the object's";
    }
}

TEST_F(HandleLists, FillCallsAgainstTheNumberOfChildren) {
  VtDM_UINT32 adapter = tree.adapters[0];
  std::vector<VtDM_UINT32> ports = Children(VtDM_GetPhyPortHandles, adapter);
  ASSERT_FALSE(ports.empty());
  std::vector<VtDM_UINT32> buf(ports.size() + 2, 0xEEEEEEEE);

  VtDM_UINT32 count = 0;
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetPhyPortHandles(adapter, &count, buf.data()));
  EXPECT_EQ(0xEEEEEEEE, buf[0]) << "a refused fill writes nothing";

  // More than there are: every child written, then the failure of the getter.
  count = static_cast<VtDM_UINT32>(ports.size() + 1);
  EXPECT_EQ(VtDM_eFailed, VtDM_GetPhyPortHandles(adapter, &count, buf.data()));
  EXPECT_EQ(ports.size() + 1, count) << "the count is never written by a fill call";
  for (size_t i = 0; i < ports.size(); ++i) EXPECT_EQ(ports[i], buf[i]);

  // Fewer: exactly that many.
  buf.assign(buf.size(), 0xEEEEEEEE);
  count = 1;
  EXPECT_EQ(VtDM_eOk, VtDM_GetPhyPortHandles(adapter, &count, buf.data()));
  EXPECT_EQ(ports[0], buf[0]);
  EXPECT_EQ(0xEEEEEEEE, buf[1]);
}

TEST_F(HandleLists, AParentOfTheWrongKindGivesTheListsOwnStatus) {
  VtDM_UINT32 function = tree.functions[0];
  VtDM_UINT32 port = tree.ports[0];
  const VtDM_UINT32 unknown = 0x12345678;
  struct Case {
    const char* name;
    VtDM_Status (*list)(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32*);
    VtDM_UINT32 parent;
    VtDM_Status status;
  } cases[] = {
      {"ports of a function", VtDM_GetPhyPortHandles, function, VtDM_eAdapterHashNotFound},
      {"functions of a function", VtDM_GetFunctionHandles, function, VtDM_ePhyPortHashNotFound},
      {"NIC of a port", VtDM_GetNdisHandles, port, VtDM_eInvalidTmFunctionHash},
      {"iSCSI of a port", VtDM_GetISCSIHandles, port, VtDM_eFunctionHashNotFound},
      {"FCoE of unknown", VtDM_GetFCoEHandles, unknown, VtDM_eFunctionHashNotFound},
      {"VN ports of a function", VtDM_GetVNPortHandles, function, VtDM_eInvalidTmFCoEDeviceHash},
      {"FCoE targets of a function", VtDM_GetFCoETargetHandles, function, VtDM_eInvalidTmVNPortHash},
      {"FCoE LUNs of a function", VtDM_GetFCoELunHandles, function, VtDM_eInvalidTmFCoETargetHash},
      {"portals of a function", VtDM_GetISCSIPortalHandles, function, VtDM_eInvalidTmISCSIDeviceHash},
      {"connections of a function", VtDM_GetISCSIConnectionHandles, function,
       VtDM_eInvalidTmISCSISessionHash},
      {"target portals of a function", VtDM_GetISCSITargetPortalHandles, function,
       VtDM_eInvalidTmISCSITargetHash},
      {"LUNs of a function", VtDM_GetiSCSILunHandles, function, VtDM_eInvalidTmISCSITargetHash},
      {"targets of a function", VtDM_GetiSCSITargetHandles, function, VtDM_eInvalidTmISCSIPortalHash},
  };
  for (const Case& c : cases) {
    VtDM_UINT32 count = 77;
    EXPECT_EQ(c.status, c.list(c.parent, &count, nullptr)) << c.name;
    EXPECT_EQ(77u, count) << c.name;
  }
  VtDM_UINT32 count = 77;
  EXPECT_EQ(VtDM_eInvalidTmISCSIDeviceHash,
            VtDM_GetISCSISessionHandles(function, &count, nullptr, 1));
}

TEST_F(HandleLists, TheHostListsIgnoreTheHostHandle) {
  EXPECT_EQ(tree.adapters, Children(VtDM_GetAdapterHandles, 0xFFFFFFFF));
  EXPECT_EQ(Children(VtDM_GetHostiSCSITargetHandles, 0),
            Children(VtDM_GetHostiSCSITargetHandles, 42));
}

TEST_F(HandleLists, AFunctionWithoutADeviceHasAnEmptyList) {
  // The demo host has far fewer FCoE devices than functions.
  ASSERT_LT(tree.fcoe.size(), tree.functions.size());
  for (VtDM_UINT32 f : tree.functions) {
    VtDM_UINT32 count = 9;
    ASSERT_EQ(VtDM_eOk, VtDM_GetFCoEHandles(f, &count, nullptr));
    if (count != 0) continue;
    VtDM_UINT32 handle = 0xEEEEEEEE;
    count = 1;
    EXPECT_EQ(VtDM_eOk, VtDM_GetFCoEHandles(f, &count, &handle)) << "also with an array";
    EXPECT_EQ(0u, count);
    EXPECT_EQ(0xEEEEEEEE, handle);
    return;
  }
  FAIL() << "no function without an FCoE device";
}

TEST_F(HandleLists, StorageLevelsBelowTheDevices) {
  // The demo host's iSCSI devices: the offload children of eth1 and eth3, the
  // iSER device of eth5 and the Zr4 adapter's iSCSI function. Its FCoE
  // devices: the offload child of the Morvik port eth3 (the second-generation
  // driver's FCoE host is no FCoE child) and the Zr4 adapter's FCoE function.
  ASSERT_EQ(4u, tree.iscsi.size());
  ASSERT_EQ(2u, tree.fcoe.size());
  for (VtDM_UINT32 dev : tree.iscsi) {
    VtDM_UINT32 count = 0;
    EXPECT_EQ(VtDM_eOk, VtDM_GetISCSIPortalHandles(dev, &count, nullptr));
    EXPECT_EQ(VtDM_eOk, VtDM_GetISCSIDiscoveryPortalHandles(dev, &count, nullptr));
    VtDM_UINT32 a = 0, b = 0;
    EXPECT_EQ(VtDM_eOk, VtDM_GetISCSISessionHandles(dev, &a, nullptr, 0));
    EXPECT_EQ(VtDM_eOk, VtDM_GetISCSISessionHandles(dev, &b, nullptr, 1));
    EXPECT_EQ(a, b) << "the enumerate flag is not acted on";
  }
  for (VtDM_UINT32 dev : tree.fcoe) {
    VtDM_UINT32 count = 0;
    EXPECT_EQ(VtDM_eOk, VtDM_GetVNPortHandles(dev, &count, nullptr));
    EXPECT_EQ(1u, count) << "the physical port's VN port";
  }
}

}  // namespace
