// The host API on the local road: the demo host connected through the
// management library, its handle maps and its getters, checked against the
// demo host's description.
#include "ApiTestUtil.h"
#include "HostApi.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<uint32_t> Children(GAM_STATUS (*list)(uint32_t, uint32_t*, uint32_t*), uint32_t parent) {
  std::vector<uint32_t> handles(GAM_MAX_HANDLES, 0);
  uint32_t count = GAM_MAX_HANDLES;
  list(parent, &count, handles.data());
  handles.resize(std::min<uint32_t>(count, GAM_MAX_HANDLES));
  return handles;
}

class LocalRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, GAM_Initialize(0, 0));
    GAM_CONNECT_RECORD connect = {};
    connect.UseLocal = 1;
    connect.IsLocalHost = 1;
    strcpy(connect.HostAddress, "localhost");
    ASSERT_EQ(0, GAM_ConnectHost(&connect, &hostId));
    ASSERT_NE(0u, hostId);
  }
  void TearDown() override {
    GAM_DisconnectHost(&hostId);
    GAM_UnInitialize();
  }
  vtdm_test::ScopedHost host{"demo"};
  uint32_t hostId = 0;
};

TEST_F(LocalRoad, TheHandleMapsHoldTheDemoHostsTree) {
  const auto& desc = vtdm_test::DemoDesc();
  const std::vector<uint32_t> adapters = Children(GAM_GetAdapterHandles, hostId);
  ASSERT_EQ(desc.adapters.size(), adapters.size());
  std::vector<uint32_t> ports, functions;
  for (uint32_t a : adapters)
    for (uint32_t p : Children(GAM_GetPhyPortHandles, a)) {
      ports.push_back(p);
      for (uint32_t f : Children(GAM_GetFunctionHandles, p)) functions.push_back(f);
    }
  size_t describedPorts = 0;
  for (const auto& a : desc.adapters) describedPorts += a.ports.size();
  EXPECT_EQ(describedPorts, ports.size());
  EXPECT_EQ(vtdm_test::DemoFunctions().size(), functions.size());

  // A port's chain: the port, its adapter, the host.
  uint32_t chain[GAM_MAX_PARENT_CHAIN], types[GAM_MAX_PARENT_CHAIN], n = GAM_MAX_PARENT_CHAIN;
  ASSERT_EQ(0, GAM_FindParentIDTreeFromHandle(ports[0], chain, types, &n));
  ASSERT_EQ(3u, n);
  EXPECT_EQ(ports[0], chain[0]);
  EXPECT_TRUE(std::count(adapters.begin(), adapters.end(), chain[1]));
  EXPECT_EQ(hostId, chain[2]);
  EXPECT_EQ(3u, types[0]);
  EXPECT_EQ(2u, types[1]);
  EXPECT_EQ(1u, types[2]);
  // A host's chain is the host twice.
  n = GAM_MAX_PARENT_CHAIN;
  ASSERT_EQ(0, GAM_FindParentIDTreeFromHandle(hostId, chain, types, &n));
  EXPECT_EQ(2u, n);
  EXPECT_EQ(hostId, chain[1]);
  // A handle in no map has no chain.
  n = GAM_MAX_PARENT_CHAIN;
  EXPECT_EQ(0x70000006, GAM_FindParentIDTreeFromHandle(0x12345, chain, types, &n));
  EXPECT_EQ(1u, n);
  // The parents of one step: the port's adapter; a host ID is its own.
  uint32_t parents[4] = {}, found = 4;
  EXPECT_EQ(0, gu_FindParentIDs(ports[0], parents, &found));
  ASSERT_EQ(1u, found);
  EXPECT_TRUE(std::count(adapters.begin(), adapters.end(), parents[0])) << "an adapter of the host";
  found = 4;
  EXPECT_EQ(0, gu_FindParentIDs(hostId, parents, &found));
  ASSERT_EQ(1u, found);
  EXPECT_EQ(hostId, parents[0]);
  found = 4;
  EXPECT_EQ(0x70000006, gu_FindParentIDs(0x12345, parents, &found));
  EXPECT_EQ(0u, found);

  // Lists copy at most the capacity given and report the true count.
  std::vector<uint32_t> two(4, 0xEEEEEEEE);
  uint32_t count = 2;
  ASSERT_EQ(0, GAM_GetAllFunctionHandlesByHost(hostId, &count, two.data()));
  EXPECT_EQ(functions.size(), count);
  EXPECT_NE(0xEEEEEEEE, two[1]);
  EXPECT_EQ(0xEEEEEEEE, two[2]);
}

// Counted lists asked with an array one shorter than the list, a sentinel
// behind it (and AddressSanitizer watching the heap): the handle
// lists write that many handles, the first of the whole list, and report
// the whole count; a function's parameter list (the library's count
// protocol: the filling call leaves the count as given) fills that many
// records, the first of the whole list, and no more.
TEST_F(LocalRoad, CountedListsAskedWithAShorterArrayWriteOnlyThatMany) {
  const auto& desc = vtdm_test::DemoDesc();
  const std::vector<uint32_t> adapters = Children(GAM_GetAdapterHandles, hostId);
  ASSERT_EQ(desc.adapters.size(), adapters.size());
  ASSERT_GE(adapters.size(), 2u);
  // The first adapter with more than one port.
  size_t multi = 0;
  std::vector<uint32_t> ports;
  for (; multi < adapters.size() && ports.size() < 2; ++multi) ports = Children(GAM_GetPhyPortHandles, adapters[multi]);
  ASSERT_GE(ports.size(), 2u);
  --multi;
  std::vector<uint32_t> all(GAM_MAX_HANDLES);
  uint32_t total = GAM_MAX_HANDLES;
  ASSERT_EQ(0, GAM_GetAllFunctionHandlesByHost(hostId, &total, all.data()));
  ASSERT_EQ(vtdm_test::DemoFunctions().size(), total);
  const struct {
    const char* what;
    GAM_STATUS (*list)(uint32_t, uint32_t*, uint32_t*);
    uint32_t parent;
    std::vector<uint32_t> whole;
  } lists[] = {
      {"adapters", GAM_GetAdapterHandles, hostId, adapters},
      {"ports", GAM_GetPhyPortHandles, adapters[multi], ports},
      {"functions of the host", GAM_GetAllFunctionHandlesByHost, hostId,
       std::vector<uint32_t>(all.begin(), all.begin() + total)},
  };
  for (const auto& l : lists) {
    const uint32_t shorter = static_cast<uint32_t>(l.whole.size()) - 1;
    std::vector<uint32_t> handles(shorter + 1, 0xEEEEEEEE);
    uint32_t count = shorter;
    ASSERT_EQ(0, l.list(l.parent, &count, handles.data())) << l.what;
    EXPECT_EQ(l.whole.size(), count) << l.what;
    EXPECT_EQ(0xEEEEEEEE, handles[shorter]) << l.what;
    handles.pop_back();
    EXPECT_EQ(std::vector<uint32_t>(l.whole.begin(), l.whole.end() - 1), handles) << l.what;
  }

  const uint32_t function = all[0];
  uint32_t n = 0;
  ASSERT_EQ(0, GAM_GetAdvancedParams(function, &n, nullptr));
  ASSERT_GE(n, 2u);
  std::vector<GAM_ADVANCED_PARAM_INFO> whole(n);
  std::vector<GAM_ADVANCED_PARAM_INFO*> wholePointers;
  for (GAM_ADVANCED_PARAM_INFO& r : whole) wholePointers.push_back(&r);
  uint32_t count = n;
  ASSERT_EQ(0, GAM_GetAdvancedParams(function, &count, wholePointers.data()));
  // Behind the shorter array, a pointer to a record that must stay as it is.
  const uint32_t shorter = n - 1;
  std::vector<std::unique_ptr<GAM_ADVANCED_PARAM_INFO>> records;
  std::vector<GAM_ADVANCED_PARAM_INFO*> pointers;
  for (uint32_t i = 0; i <= shorter; ++i) {
    records.emplace_back(new GAM_ADVANCED_PARAM_INFO());
    pointers.push_back(records.back().get());
  }
  memset(records.back().get(), 0xA5, sizeof(GAM_ADVANCED_PARAM_INFO));
  const GAM_ADVANCED_PARAM_INFO sentinel = *records.back();
  count = shorter;
  ASSERT_EQ(0, GAM_GetAdvancedParams(function, &count, pointers.data()));
  EXPECT_EQ(shorter, count);
  EXPECT_EQ(0, memcmp(&sentinel, records.back().get(), sizeof sentinel));
  for (uint32_t i = 0; i < shorter; ++i) {
    EXPECT_STREQ(reinterpret_cast<const char*>(whole[i].Name), reinterpret_cast<const char*>(records[i]->Name)) << i;
    EXPECT_EQ(whole[i].IntMax, records[i]->IntMax) << i;
  }
}

TEST_F(LocalRoad, AdapterRecordsCarryTheDescribedDevices) {
  std::set<uint32_t> described;
  for (const auto& a : vtdm_test::DemoDesc().adapters)
    if (a.device >= 0) described.insert(static_cast<uint32_t>(a.device));
  std::set<uint32_t> seen;
  for (uint32_t a : Children(GAM_GetAdapterHandles, hostId)) {
    GAM_AdapterEntry entry;
    memset(&entry, 0, sizeof entry);  // Version 0: the host API sets 1, which the library requires
    ASSERT_EQ(0, GAM_GetPhyAdapterInfoByHandle(a, &entry));
    const uint32_t device = entry.DeviceID;
    seen.insert(device);
  }
  for (uint32_t device : described) EXPECT_TRUE(seen.count(device)) << std::hex << device;
}

TEST_F(LocalRoad, AHandleInNoMapLeavesTheRecordAlone) {
  GAM_PortInfo info;
  memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(0, GAM_GetPhyPortInfosByHandle(0x12345, &info));
  EXPECT_EQ(0x5A, reinterpret_cast<uint8_t*>(&info)[100]);
  uint32_t type = 77;
  EXPECT_EQ(0, GAM_FindObjectType(0x12345, &type));
  EXPECT_EQ(77u, type);
}

// Every port of the connected host.
std::vector<uint32_t> AllPorts(uint32_t hostId) {
  std::vector<uint32_t> ports;
  for (uint32_t a : Children(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : Children(GAM_GetPhyPortHandles, a)) ports.push_back(p);
  return ports;
}

template <class R>
R Filled(uint8_t byte, uint64_t version) {
  R r;
  memset(&r, byte, sizeof r);
  r.Version = version;
  return r;
}

// The records of a port list, its counters and its boot settings are the
// library's own records for the same port, from records the caller left at
// Version 0.
TEST_F(LocalRoad, PortListCountersAndBootSettingsAreTheLibrarysRecords) {
  const std::vector<uint32_t> ports = AllPorts(hostId);
  size_t describedPorts = 0;
  std::set<uint32_t> buses;
  for (const auto& a : vtdm_test::DemoDesc().adapters) {
    describedPorts += a.ports.size();
    buses.insert(static_cast<uint32_t>(a.bus));
  }
  ASSERT_EQ(describedPorts, ports.size());

  std::vector<GAM_PortInfo> listed(ports.size(), Filled<GAM_PortInfo>(0, 0));
  std::vector<GAM_PortInfo*> pointers;
  for (GAM_PortInfo& r : listed) pointers.push_back(&r);
  std::vector<uint32_t> handles = ports;
  ASSERT_EQ(0, GAM_GetPhyPortInfos(hostId, static_cast<uint32_t>(ports.size()), handles.data(), pointers.data()));
  int statsRead = 0, bootRead = 0;
  for (size_t i = 0; i < ports.size(); ++i) {
    const uint32_t port = ports[i];
    // The list asks for the first version of the port record.
    GAM_PortInfo own = Filled<GAM_PortInfo>(0, 1);
    GAM_PortInfo* ownRecord[1] = {&own};
    uint32_t one[1] = {port};
    ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortInfos(1, one, ownRecord)) << port;
    EXPECT_EQ(1u, static_cast<uint64_t>(listed[i].Version)) << port;
    EXPECT_EQ(0, memcmp(&own, &listed[i], sizeof own)) << port;
    EXPECT_TRUE(buses.count(listed[i].BusNumber)) << port << " bus " << listed[i].BusNumber;

    GAM_StatsInfo stats = Filled<GAM_StatsInfo>(0, 0);
    VtDM_PHYSICAL_PORT_STATS_R_INFO ownStats = Filled<VtDM_PHYSICAL_PORT_STATS_R_INFO>(0, 1);
    const VtDM_Status statsRc = VtDM_GetPhyPortStatsInfo(port, &ownStats);
    const GAM_STATUS statsStatus = GAM_GetPhyPortStatsInfo(port, &stats);
    if (statsRc == VtDM_eOk) {
      ++statsRead;
      EXPECT_EQ(0, statsStatus) << port;
      EXPECT_EQ(0, memcmp(&ownStats, &stats, sizeof stats)) << port;
    } else {
      EXPECT_NE(0, statsStatus) << port;
    }

    GAM_RBX_BOOT_CFG_INFO boot = Filled<GAM_RBX_BOOT_CFG_INFO>(0, 0);
    VtDM_RBX_BOOT_CFG_INFO ownBoot = Filled<VtDM_RBX_BOOT_CFG_INFO>(0, 1);
    const VtDM_Status bootRc = VtDM_GetBootCfgInfo(port, &ownBoot);
    const GAM_STATUS bootStatus = GAM_GetBootCfgInfo(port, &boot);
    if (bootRc == VtDM_eOk) {
      ++bootRead;
      EXPECT_EQ(0, bootStatus) << port;
      EXPECT_EQ(0, memcmp(&ownBoot, &boot, sizeof boot)) << port;
    } else {
      EXPECT_NE(0, bootStatus) << port;
    }
  }
  EXPECT_GT(statsRead, 0);
  EXPECT_GT(bootRead, 0);

  // A record already marked with a version the library does not know is
  // passed on as it is, and refused.
  GAM_StatsInfo second = Filled<GAM_StatsInfo>(0, 2);
  EXPECT_NE(0, GAM_GetPhyPortStatsInfo(ports[0], &second));
  GAM_RBX_BOOT_CFG_INFO secondBoot = Filled<GAM_RBX_BOOT_CFG_INFO>(0, 2);
  EXPECT_NE(0, GAM_GetBootCfgInfo(ports[0], &secondBoot));
}

TEST_F(LocalRoad, PortListAndBootSettingsRefuseMissingArgumentsAndUnknownHandles) {
  const std::vector<uint32_t> ports = AllPorts(hostId);
  ASSERT_GE(ports.size(), 2u);
  uint32_t two[2] = {ports[0], ports[1]};
  GAM_PortInfo first = Filled<GAM_PortInfo>(0x5A, 0x5A5A5A5A5A5A5A5Aull);
  GAM_PortInfo* oneMissing[2] = {&first, nullptr};
  EXPECT_EQ(0x70000015, GAM_GetPhyPortInfos(hostId, 2, two, oneMissing));
  EXPECT_EQ(0x5A, reinterpret_cast<uint8_t*>(&first)[100]) << "refused before any lookup";
  EXPECT_EQ(0x70000015, GAM_GetPhyPortInfos(hostId, 1, nullptr, oneMissing));
  EXPECT_EQ(0x70000015, GAM_GetPhyPortInfos(hostId, 1, two, nullptr));
  EXPECT_EQ(0x70000058, GAM_GetPhyPortInfos(hostId + 1, 1, two, oneMissing));
  EXPECT_EQ(0x5A, reinterpret_cast<uint8_t*>(&first)[100]);

  EXPECT_EQ(0x70000015, GAM_GetBootCfgInfo(ports[0], nullptr));
  GAM_RBX_BOOT_CFG_INFO boot = Filled<GAM_RBX_BOOT_CFG_INFO>(0x5A, 0);
  EXPECT_EQ(0x70000058, GAM_GetBootCfgInfo(0x12345, &boot));
  EXPECT_EQ(0x5A, reinterpret_cast<uint8_t*>(&boot)[12]);

  // The counters of a handle in no map: no status, the record left alone.
  GAM_StatsInfo stats = Filled<GAM_StatsInfo>(0x5A, 0);
  EXPECT_EQ(0, GAM_GetPhyPortStatsInfo(0x12345, &stats));
  EXPECT_EQ(0u, static_cast<uint64_t>(stats.Version));
  EXPECT_EQ(0x5A, reinterpret_cast<uint8_t*>(&stats)[12]);
}

TEST_F(LocalRoad, TheDumpListsTheHostAndNineteenMaps) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, GAM_PrintHashInformations());
  const std::string out = testing::internal::GetCapturedStdout();
  size_t headings = 0;
  for (size_t at = out.find("Handle/HashID List:"); at != std::string::npos;
       at = out.find("Handle/HashID List:", at + 1))
    ++headings;
  EXPECT_EQ(20u, headings);  // the host list and the nineteen maps
  EXPECT_NE(std::string::npos, out.find("HostIP: localhost"));
  EXPECT_NE(std::string::npos, out.find("Team Virtual Handle/HashID List:"));
  EXPECT_EQ(std::string::npos, out.find("Host iSCSI Target"));
}

TEST_F(LocalRoad, ConnectingTwiceKeepsOneRecordAndDisconnectForgetsTheHandles) {
  GAM_CONNECT_RECORD connect = {};
  connect.UseLocal = 1;
  connect.IsLocalHost = 1;
  uint32_t again = 0;
  ASSERT_EQ(0, GAM_ConnectHost(&connect, &again));
  EXPECT_EQ(hostId, again);
  uint32_t ids[4] = {}, count = 0;
  ASSERT_EQ(0, GAM_GetHostHandleIDList(4, &count, ids));
  EXPECT_EQ(1u, count);
  ASSERT_EQ(1u, g_HostHashMap.size()) << "the host list's storage";
  EXPECT_EQ(hostId, g_HostHashMap.begin()->first);

  const uint32_t adapter = Children(GAM_GetAdapterHandles, hostId).at(0);
  ASSERT_EQ(0, GAM_DisconnectHost(&hostId));
  uint32_t hosts[4], n = 4;
  ASSERT_EQ(0, GAM_FindHostIDFromHandle(adapter, hosts, &n));
  EXPECT_EQ(0u, n);
  EXPECT_EQ(0x70000058, GAM_GetAdapterHandles(hostId, &(n = 4), hosts));
}

// A new session's host list starts empty.
TEST_F(LocalRoad, ANewSessionStartsAnEmptyHostList) {
  ASSERT_FALSE(g_HostHashMap.empty());
  ASSERT_EQ(0, GAM_Initialize(0, 0));
  EXPECT_TRUE(g_HostHashMap.empty());
  hostId = 0;
}

TEST(HostApiFrame, NullAndMissingArguments) {
  EXPECT_EQ(0x70000015, GAM_ConnectHost(nullptr, nullptr));
  uint32_t count = 0;
  EXPECT_EQ(0x70000015, GAM_GetAdapterHandles(1, nullptr, nullptr));
  EXPECT_EQ(0x7000005A, GAM_GetPhyPortHandles(1, nullptr, nullptr));
  EXPECT_EQ(0x70000061, GAM_GetPhyPortHandles(1, &count, nullptr));
  uint64_t features = 3;
  GAM_SetAPIFeatures(&features);
  EXPECT_EQ(0u, g_VtDMAPI_ENABLE_API);
  EXPECT_EQ(0u, g_VTLXREMOTE_ENABLE_API);
  features = 0;
  GAM_SetAPIFeatures(&features);
  EXPECT_EQ(0x70000002, GAM_ResumeDriver(1));
}

}  // namespace
