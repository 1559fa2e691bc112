// Both roads of the host API on the demo host: the local library and a
// vtlxremote serving the same root give the same records, field by field;
// connections to the agent come and go without leaving descriptors behind.
// The management library's records first: the wire header's procedure
// names are macros.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "AgentProcess.h"
#include "AgentClient.h"
#include "RemoteDispatch.h"
#include "RemoteSettings.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// A packed field by value.
template <class T>
T V(T value) {
  return value;
}

// What a connected host shows through the getters.
struct View {
  GAM_HostInfo host;
  GAM_SystemInfo system;
  std::map<uint32_t, std::vector<uint32_t>> ports;      // adapter -> ports
  std::map<uint32_t, std::vector<uint32_t>> functions;  // port -> functions
  std::map<uint32_t, GAM_AdapterEntry> adapters;
  std::vector<uint32_t> chain;                          // of the first port
};

std::vector<uint32_t> List(GAM_STATUS (*list)(uint32_t, uint32_t*, uint32_t*), uint32_t parent) {
  std::vector<uint32_t> handles(GAM_MAX_HANDLES, 0);
  uint32_t count = GAM_MAX_HANDLES;
  list(parent, &count, handles.data());
  handles.resize(std::min<uint32_t>(count, GAM_MAX_HANDLES));
  return handles;
}

View Look(uint32_t hostId) {
  View v;
  memset(&v.host, 0, sizeof v.host);
  memset(&v.system, 0, sizeof v.system);
  EXPECT_EQ(0, GAM_GetHostInfo(hostId, &v.host));
  EXPECT_EQ(0, GAM_GetSystemInfo(hostId, &v.system));
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId)) {
    GAM_AdapterEntry entry;
    memset(&entry, 0, sizeof entry);
    EXPECT_EQ(0, GAM_GetPhyAdapterInfoByHandle(a, &entry)) << a;
    v.adapters[a] = entry;
    v.ports[a] = List(GAM_GetPhyPortHandles, a);
    for (uint32_t p : v.ports[a]) v.functions[p] = List(GAM_GetFunctionHandles, p);
  }
  if (!v.ports.empty() && !v.ports.begin()->second.empty()) {
    uint32_t chain[GAM_MAX_PARENT_CHAIN], types[GAM_MAX_PARENT_CHAIN], n = GAM_MAX_PARENT_CHAIN;
    GAM_FindParentIDTreeFromHandle(v.ports.begin()->second[0], chain, types, &n);
    v.chain.assign(chain, chain + std::min<uint32_t>(n, GAM_MAX_PARENT_CHAIN));
  }
  return v;
}

int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n;
}

// The portmapper's entries of the agent's program, for failure messages.
std::string Registrations() {
  std::string listing;
  vtlx_test::RunProgram({"rpcinfo", "-p"}, &listing);
  return listing.find("252525") != std::string::npos ? " (registered)" : " (not registered)";
}

GAM_CONNECT_RECORD Remote() {
  GAM_CONNECT_RECORD c = {};
  c.UseRPC = 1;
  strcpy(c.HostAddress, "127.0.0.1");
  strcpy(c.RemoteAuth.UserName, "root");
  strcpy(c.RemoteAuth.Password, "secret");
  return c;
}

class BothRoads : public ::testing::Test {
 protected:
  void SetUp() override {
    gu_RemoteSettings().loadRetryPauseMs = 10;
    gu_RemoteSettings().refreshPauseMs = 10;
    ASSERT_EQ(0, GAM_Initialize(0, 0));
  }
  void TearDown() override { GAM_UnInitialize(); }
  vtdm_test::ScopedRoot root{vtlx_test::DemoRoot()};
};

TEST_F(BothRoads, NoAgentAtTheAddressLeavesNothingBehind) {
  // An address that names no agent (other test programs may run an agent on
  // this machine's portmapper, so a name that never resolves stands for it).
  const int before = OpenDescriptors();
  GAM_CONNECT_RECORD c = Remote();
  strcpy(c.HostAddress, "no-agent-here");
  uint32_t hostId = 77;
  EXPECT_EQ(0x70000058, GAM_ConnectHost(&c, &hostId));
  EXPECT_EQ(0u, hostId);
  EXPECT_EQ(0, RpcAgent_Count());
  EXPECT_EQ(before, OpenDescriptors());
  uint32_t ids[4], count = 9;
  GAM_GetHostHandleIDList(4, &count, ids);
  EXPECT_EQ(0u, count);
}

TEST_F(BothRoads, EveryGetterGivesTheSameRecordsOnBothRoads) {
  vtlx_test::AgentProcess agent(vtlx_test::DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();

  // The agent road first, while the agent's registration is fresh.
  GAM_CONNECT_RECORD remote = Remote();
  uint32_t remoteId = 0;
  ASSERT_EQ(0, GAM_ConnectHost(&remote, &remoteId));
  const View r = Look(remoteId);
  // The dump lists the host and the nineteen maps.
  testing::internal::CaptureStdout();
  GAM_PrintHashInformations();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("HostIP: 127.0.0.1"));
  EXPECT_NE(std::string::npos, out.find("RPCActive: 1"));
  size_t headings = 0;
  for (size_t at = out.find("Handle/HashID List:"); at != std::string::npos; at = out.find("Handle/HashID List:", at + 1))
    ++headings;
  EXPECT_EQ(20u, headings);
  GAM_DisconnectHost(&remoteId);

  GAM_CONNECT_RECORD local = {};
  local.UseLocal = 1;
  local.IsLocalHost = 1;
  uint32_t localId = 0;
  ASSERT_EQ(0, GAM_ConnectHost(&local, &localId));
  const View l = Look(localId);
  GAM_DisconnectHost(&localId);

  EXPECT_EQ(localId, remoteId);
  EXPECT_EQ(std::string(l.host.SystemGUID), r.host.SystemGUID);
  EXPECT_EQ(V(l.host.Handle), V(r.host.Handle));
  EXPECT_EQ(V(l.host.Type), V(r.host.Type));
  EXPECT_EQ(V(l.host.Platform), V(r.host.Platform));
  EXPECT_EQ(std::string(""), l.host.AgentVersion) << "a local host has no agent version";
  EXPECT_NE(std::string(""), r.host.AgentVersion);
  EXPECT_EQ(0, memcmp(&l.system, &r.system, sizeof l.system));

  ASSERT_EQ(vtdm_test::DemoDesc().adapters.size(), r.adapters.size());
  EXPECT_EQ(l.ports, r.ports);
  EXPECT_EQ(l.functions, r.functions);
  EXPECT_EQ(l.chain, r.chain);
  ASSERT_EQ(3u, r.chain.size());
  EXPECT_EQ(remoteId, r.chain[2]);
  for (const auto& [handle, le] : l.adapters) {
    auto it = r.adapters.find(handle);
    ASSERT_NE(r.adapters.end(), it) << handle;
    const GAM_AdapterEntry& re = it->second;
    EXPECT_EQ(std::string(le.Description), re.Description);
    EXPECT_EQ(std::string(le.Manufacturer), re.Manufacturer);
    EXPECT_EQ(std::string(le.Serialnumber), re.Serialnumber);
    EXPECT_EQ(std::string(le.ASICVersion), re.ASICVersion);
    EXPECT_EQ(V(le.VendorID), V(re.VendorID));
    EXPECT_EQ(V(le.DeviceID), V(re.DeviceID));
    EXPECT_EQ(V(le.SubsystemVendorID), V(re.SubsystemVendorID));
    EXPECT_EQ(V(le.SubsystemID), V(re.SubsystemID));
    EXPECT_EQ(V(le.SlotNumber), V(re.SlotNumber));
    EXPECT_EQ(V(le.AdapterType), V(re.AdapterType));
    EXPECT_EQ(V(le.BusType), V(re.BusType));
    EXPECT_EQ(V(le.BusWidth), V(re.BusWidth));
    EXPECT_EQ(V(le.ChipRevID), V(re.ChipRevID));
    EXPECT_EQ(V(le.NVRAMSize), V(re.NVRAMSize));
    // The agent's adapter records carry no backup MAC address: not compared.
  }
}

TEST_F(BothRoads, ThirtyConnectsAndDisconnectsLeaveNoDescriptor) {
  vtlx_test::AgentProcess agent(vtlx_test::DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  GAM_CONNECT_RECORD c = Remote();
  uint32_t hostId = 0;
  // The first round opens what stays open for good (the portmapper's files).
  ASSERT_EQ(0, GAM_ConnectHost(&c, &hostId));
  GAM_DisconnectHost(&hostId);
  const int before = OpenDescriptors();
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(0, GAM_ConnectHost(&c, &hostId)) << i << " " << agent.Running() << Registrations();
    ASSERT_NE(0u, hostId);
    ASSERT_EQ(0, GAM_DisconnectHost(&hostId));
  }
  EXPECT_EQ(before, OpenDescriptors());
  EXPECT_EQ(0, RpcAgent_Count());
}

TEST_F(BothRoads, ALookupAfterAReconnectReportsTheMiss) {
  vtlx_test::AgentProcess agent(vtlx_test::DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  GAM_CONNECT_RECORD c = Remote();
  uint32_t hostId = 0;
  ASSERT_EQ(0, GAM_ConnectHost(&c, &hostId));
  const uint32_t adapter = List(GAM_GetAdapterHandles, hostId).at(0);
  GAM_HOST_RECORD* record = nullptr;
  ASSERT_EQ(0, g_HostListIface->FindHost(hostId, &record));
  // The connection is dropped and made again: the cached tree went with it.
  ASSERT_EQ(0, gu_RpcHostConnect(record->AgentSlot, &record->Connect));
  AdapterEntry wire;
  EXPECT_EQ(1, gu_RpcGetAdapter(record->AgentSlot, adapter, &wire));
  EXPECT_EQ(1, RpcAgent_Count());
  // A refresh loads the tree again.
  EXPECT_EQ(0, GAM_Refresh(hostId, 0));
  EXPECT_EQ(0, gu_RpcGetAdapter(record->AgentSlot, adapter, &wire));
  GAM_DisconnectHost(&hostId);
}

}  // namespace
