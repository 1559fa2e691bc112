// The FCoE and iSCSI targets and LUNs of the demo host looked up straight
// after a connect, before any list of them was walked, on both roads: by
// kind, and by handle (its kind, its chain up to the host, its host and the
// LUN's own record) on a connection that never listed them.
#include "HostApi.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using remote_test::Records;

// The storage kinds whose handle maps the local road loads on first ask.
const uint32_t kStorageKinds[] = {GAM_kFCOETarget, GAM_kFCOELun, GAM_kiSCSITarget, GAM_kiSCSILun};

std::vector<uint32_t> HandlesOfKind(uint32_t hostId, uint32_t kind) {
  std::vector<uint32_t> handles(GAM_MAX_HANDLES, 0);
  uint32_t count = GAM_MAX_HANDLES;
  EXPECT_EQ(0, GAM_GetHandlesPerTypeAndHost(hostId, kind, 0, 0, &count, handles.data())) << kind;
  handles.resize(std::min<uint32_t>(count, GAM_MAX_HANDLES));
  std::sort(handles.begin(), handles.end());
  return handles;
}

// What one handle answers when it is the first thing asked of its map.
struct HandleLookup {
  uint32_t kind = 0;
  GAM_STATUS chainStatus = 0;
  std::vector<uint32_t> chainKinds;
  bool chainEndsAtHost = false;
  std::vector<uint32_t> hosts;  // the connected host standing as 1
  GAM_STATUS lunStatus = 1;     // a LUN's own record
  std::string product;
};

HandleLookup LookUpHandle(uint32_t hostId, uint32_t handle, uint32_t kind) {
  HandleLookup l;
  // The LUN's record first: nothing has asked its map before.
  GAM_LUN_R_INFO lun;
  memset(&lun, 0, sizeof lun);
  if (kind == GAM_kFCOELun) {
    l.lunStatus = GAM_GetFCoELunInfosByHandle(handle, &lun);
  } else if (kind == GAM_kiSCSILun) {
    Records<GAM_LUN_R_INFO> one(1);
    l.lunStatus = GAM_GetiSCSILunInfos(hostId, 1, &handle, one.data());
    lun = one.records[0];
  }
  l.product = reinterpret_cast<const char*>(lun.ProductId);
  EXPECT_EQ(0, GAM_FindObjectType(handle, &l.kind));
  uint32_t chain[GAM_MAX_PARENT_CHAIN] = {}, kinds[GAM_MAX_PARENT_CHAIN] = {}, n = GAM_MAX_PARENT_CHAIN;
  l.chainStatus = GAM_FindParentIDTreeFromHandle(handle, chain, kinds, &n);
  l.chainKinds.assign(kinds, kinds + std::min<uint32_t>(n, GAM_MAX_PARENT_CHAIN));
  l.chainEndsAtHost = n > 0 && n <= GAM_MAX_PARENT_CHAIN && chain[n - 1] == hostId;
  uint32_t hosts[4] = {}, count = 4;
  EXPECT_EQ(0, GAM_FindHostIDFromHandle(handle, hosts, &count));
  for (uint32_t i = 0; i < std::min<uint32_t>(count, 4); ++i) l.hosts.push_back(hosts[i] == hostId ? 1 : hosts[i]);
  return l;
}

struct StorageLookups {
  std::map<uint32_t, std::vector<uint32_t>> byKind;  // asked first on one connection
  std::map<uint32_t, HandleLookup> byHandle;         // asked first on another
  std::map<uint32_t, std::vector<uint32_t>> byKindAfter;
};

// Two connections of one road: the first lists the handles by kind, the
// second looks each up by handle before anything else, then lists again.
template <class Connect>
StorageLookups LookUpStorage(Connect connect) {
  StorageLookups s;
  uint32_t hostId = connect();
  for (uint32_t kind : kStorageKinds) s.byKind[kind] = HandlesOfKind(hostId, kind);
  GAM_DisconnectHost(&hostId);
  hostId = connect();
  for (const auto& kind : s.byKind)
    for (uint32_t handle : kind.second) s.byHandle[handle] = LookUpHandle(hostId, handle, kind.first);
  for (uint32_t kind : kStorageKinds) s.byKindAfter[kind] = HandlesOfKind(hostId, kind);
  GAM_DisconnectHost(&hostId);
  return s;
}

class StorageLookupRoads : public remote_test::RoadsTest {};

TEST_F(StorageLookupRoads, TargetsAndLunsAreFoundStraightAfterAConnectOnBothRoads) {
  StorageLookups remote, local;
  {
    vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
    ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
    remote = LookUpStorage([] { return Connect(remote_test::Remote()); });
  }
  local = LookUpStorage([] { return Connect(remote_test::Local()); });

  // The demo description: eth3's fabric has one target online with two
  // disks; eth1's boot session reaches one target with a disk and a tape.
  const std::map<uint32_t, size_t> described = {
      {GAM_kFCOETarget, 1}, {GAM_kFCOELun, 2}, {GAM_kiSCSITarget, 1}, {GAM_kiSCSILun, 2}};
  for (const StorageLookups* road : {&remote, &local}) {
    const char* name = road == &remote ? "agent" : "local";
    for (const auto& kind : described) {
      EXPECT_EQ(kind.second, road->byKind.at(kind.first).size()) << name << " kind " << kind.first;
      EXPECT_EQ(road->byKind.at(kind.first), road->byKindAfter.at(kind.first)) << name << " kind " << kind.first;
    }
    std::vector<std::string> fcoeProducts, iscsiProducts;
    for (const auto& entry : road->byHandle) {
      const HandleLookup& l = entry.second;
      const std::string at = std::string(name) + " handle " + std::to_string(entry.first);
      EXPECT_TRUE(l.kind == GAM_kFCOETarget || l.kind == GAM_kFCOELun || l.kind == GAM_kiSCSITarget ||
                  l.kind == GAM_kiSCSILun)
          << at << " kind " << l.kind;
      EXPECT_EQ(0, l.chainStatus) << at;
      EXPECT_TRUE(l.chainEndsAtHost) << at;
      EXPECT_EQ(std::vector<uint32_t>{1}, l.hosts) << at;
      // A LUN's chain: LUN, target, VN port or portal, device, function,
      // port, adapter, host.
      const bool isLun = l.kind == GAM_kFCOELun || l.kind == GAM_kiSCSILun;
      const std::vector<uint32_t> fcoe = {GAM_kFCOELun, GAM_kFCOETarget, GAM_kVNPort, GAM_kFCOE,
                                          GAM_kFunction, GAM_kPhysicalPort, GAM_kPhysicalDevice, GAM_kHost};
      const std::vector<uint32_t> iscsi = {GAM_kiSCSILun, GAM_kiSCSITarget, GAM_kPortalGroup, GAM_kiSCSI,
                                           GAM_kFunction, GAM_kPhysicalPort, GAM_kPhysicalDevice, GAM_kHost};
      const std::vector<uint32_t>& lunChain = l.kind == GAM_kFCOELun || l.kind == GAM_kFCOETarget ? fcoe : iscsi;
      const std::vector<uint32_t> expected(lunChain.begin() + (isLun ? 0 : 1), lunChain.end());
      EXPECT_EQ(expected, l.chainKinds) << at;
      if (l.kind == GAM_kFCOELun) {
        EXPECT_EQ(0, l.lunStatus) << at;
        fcoeProducts.push_back(l.product);
      } else if (l.kind == GAM_kiSCSILun) {
        EXPECT_EQ(0, l.lunStatus) << at;
        iscsiProducts.push_back(l.product);
      }
    }
    std::sort(iscsiProducts.begin(), iscsiProducts.end());
    EXPECT_EQ((std::vector<std::string>{"VtStore FC Disk", "VtStore FC Disk"}), fcoeProducts) << name;
    EXPECT_EQ((std::vector<std::string>{"VtStore Disk", "VtStore Tape"}), iscsiProducts) << name;
  }
  // Both roads know the same objects by the same handles, of the same kinds.
  EXPECT_EQ(local.byKind, remote.byKind);
  ASSERT_EQ(local.byHandle.size(), remote.byHandle.size());
  for (const auto& entry : local.byHandle) EXPECT_EQ(entry.second.kind, remote.byHandle[entry.first].kind);
}

}  // namespace
