// The PCI functions and NIC devices of the model's tree of the demo host,
// connected locally: what they report agrees with the host API's records of
// the same objects and with the demo host's description.
#include "HostApiDouble.h"
#include "SimHost.h"
#include "TreeWalk.h"

#include "Storage.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using tree_test::Hex;
using tree_test::IfName;

// What the description says of each port (the demo host runs Linux).
struct Described {
  const char* ipv4;  // the link status's address, as listed; null: none listed
  uint32_t mtu;      // of a loaded driver
  bool driverUp;
};
const std::map<std::string, Described>& Demo() {
  static const std::map<std::string, Described> ports = {
      {"eth0", {"192.168.10.11", 1500, true}},  {"eth1", {"192.168.20.11", 1500, true}},
      {"eth2", {nullptr, 0, false}},            {"eth3", {"192.168.30.11", 9000, true}},
      {"eth4", {"192.168.31.11", 1500, true}},  {"eth5", {"192.168.50.11", 1500, true}},
      {"eth6", {"192.168.51.11", 1500, true}},
  };
  return ports;
}

// The children the description gives each PCI function, by its B:D.F: a
// port's function carries a NIC device, an "iscsi" line (or "iser", on the
// Zr4) adds its iSCSI device, an "fcoe" line its FCoE device (the
// second-generation adapter's FC host is no FCoE device of the suite); the
// Zr4's "storage" lines are functions of their own after its ports, with
// the one device each.
struct DescribedChildren {
  bool nic, iscsi, fcoe;
};
const std::map<std::string, DescribedChildren>& DemoChildren() {
  static const std::map<std::string, DescribedChildren> functions = {
      {"02:00.00", {true, false, false}},  // eth0, Wexa
      {"03:00.00", {true, true, false}},   // eth1, second generation, iscsi and fcoe lines
      {"03:00.01", {true, false, false}},  // eth2
      {"04:00.00", {true, false, true}},   // eth3, Morvik, fcoe line
      {"04:00.01", {true, true, false}},   // eth4, iscsi line
      {"05:00.00", {true, true, false}},   // eth5, Zr4, iser line
      {"05:00.01", {true, false, false}},  // eth6
      {"05:00.02", {false, true, false}},  // storage iscsi
      {"05:00.03", {false, false, true}},  // storage fcoe
      {"06:00.00", {true, false, false}},  // eth7, the other maker's adapter: a NIC device too
  };
  return functions;
}

using Tree = tree_test::LocalDemoHost;

// The adapter type of the adapter above a function, as the host API tells it.
uint32_t AdapterTypeOf(uint32_t hostId, Function& f) {
  DataObject* port = f.GetParent();
  DataObject* adapter = port == nullptr ? nullptr : port->GetParent();
  if (adapter == nullptr) return 0;
  GAM_AdapterEntry entry;
  memset(&entry, 0, sizeof entry);
  entry.Version = 2;
  GAM_AdapterEntry* one[1] = {&entry};
  uint32_t handle = adapter->GetHandle();
  if (GAM_GetAdapterInfos(hostId, 1, &handle, one) != 0) return 0;
  return entry.AdapterType;
}

TEST_F(Tree, FunctionsCarryTheirHostRecordsAndTheDescribedAddresses) {
  tree_test::ModelFunctions model(hostId);
  ASSERT_EQ(0u, model.status);
  std::vector<Function*> functions = model.Functions();
  ASSERT_FALSE(functions.empty());
  size_t nics = 0, index = 0;
  for (Function* f : functions) {
    const uint32_t reInit = model.reInit[index++];
    // The children are built in turn, each step answering 10 when its child
    // is missing: the NIC device; the iSCSI device on adapters of types 4 to
    // 6; the FCoE device on types 5 and 6, a step that starts again from 0.
    TslyString location;
    ASSERT_EQ(0u, f->GetBDF(location));
    const auto children = DemoChildren().find(location.GetString());
    ASSERT_NE(DemoChildren().end(), children) << "a function the description does not give: " << location.GetString();
    const DescribedChildren& has = children->second;
    const uint32_t type = AdapterTypeOf(hostId, *f);
    uint32_t expected = has.nic ? 0u : 10u;
    if (type >= 4 && type <= 6 && !has.iscsi) expected = 10;
    if (type == 5 || type == 6) expected = has.fcoe ? 0u : 10u;
    EXPECT_EQ(expected, reInit) << location.GetString();
    iSCSI* iscsi = nullptr;
    FCoE* fcoe = nullptr;
    EXPECT_EQ(has.iscsi, f->GetISCSI(iscsi) == 0 && iscsi != nullptr) << location.GetString();
    EXPECT_EQ(has.fcoe, f->GetFCoE(fcoe) == 0 && fcoe != nullptr) << location.GetString();
    EXPECT_EQ(5, f->GetType()) << "a function of a Linux host";
    GAM_FunctionInfo host;
    memset(&host, 0, sizeof host);
    host.Version = 1;
    ASSERT_EQ(0, GAM_GetFunctionInfosByHandle(f->GetHandle(), &host));
    FUNCTION_INFO info;
    ASSERT_EQ(0u, f->GetFunctionInfo(info));
    EXPECT_EQ(1u, info.Valid);
    EXPECT_EQ(+host.FunctionNo, info.FunctionNumber);
    EXPECT_EQ(static_cast<int32_t>(host.FunctionNo), f->GetFunctionNumber());
    EXPECT_STREQ(host.DriverName, info.DriverName.GetString());
    EXPECT_STREQ(host.DriverVersion, info.DriverVersion.GetString());
    EXPECT_STREQ(host.DriverDate, info.DriverDate.GetString());
    EXPECT_EQ(+host.SupportedFlags, info.SupportedFlags);
    // The MAC texts follow the link status: none while it cannot be read.
    ShortLinkStatus linkRead;
    if (f->GetLinkStatusEx(linkRead) == 0) {
      EXPECT_EQ(Hex(host.PermanentMacAddress.MAC_Address), info.MacAddress.GetString()) << host.InstanceId;
    } else {
      EXPECT_TRUE(info.MacAddress.IsEmpty()) << host.InstanceId;
      TslyString mac;
      EXPECT_EQ(30u, f->GetMACAddress(mac));
    }
    EXPECT_EQ(info.MacAddress, info.PhysicalMacAddress);
    TslyString text;
    ASSERT_EQ(0u, f->GetTitle(text));
    EXPECT_STREQ(host.Title, text.GetString());
    char bdf[32];
    snprintf(bdf, sizeof bdf, "%02x:%02x.%02x", static_cast<unsigned>(host.BusNo), static_cast<unsigned>(host.DeviceNo),
             static_cast<unsigned>(host.FunctionNo));
    ASSERT_EQ(0u, f->GetBDF(text));
    EXPECT_STREQ(bdf, text.GetString());

    const std::string ifname = IfName(host.InstanceId);
    const auto described = Demo().find(ifname);
    Ndis* nic = nullptr;
    if (described == Demo().end()) {
      // A storage function, or the other maker's adapter: no address listed.
      EXPECT_TRUE(info.IPv4Addresses.empty()) << host.InstanceId;
      continue;
    }
    if (described->second.ipv4 != nullptr) {
      ASSERT_EQ(1u, info.IPv4Addresses.size()) << ifname;
      EXPECT_STREQ(described->second.ipv4, info.IPv4Addresses[0].GetString()) << ifname;
    } else {
      EXPECT_TRUE(info.IPv4Addresses.empty()) << ifname << ": its driver is down";
    }
    ShortLinkStatus link;
    ASSERT_EQ(0u, f->GetLinkStatusEx(link)) << ifname;
    EXPECT_EQ(described->second.driverUp ? 1u : 0u, link.DriverLoaded) << ifname;

    // The function's NIC device.
    ASSERT_EQ(0u, f->GetNDIS(nic)) << ifname;
    ASSERT_NE(nullptr, nic);
    ++nics;
    EXPECT_EQ(20, nic->GetType()) << "a NIC device of a host that is not Windows";
    EXPECT_EQ(static_cast<DataObject*>(f), nic->GetParent());
    Ndis* found = nullptr;
    EXPECT_TRUE(f->GetNdisByHandle(nic->GetHandle(), found));
    EXPECT_EQ(nic, found);
    EXPECT_FALSE(f->GetNdisByHandle(nic->GetHandle() + 1, found));
    GAM_NDIS_R_INFO ndis;
    memset(&ndis, 0, sizeof ndis);
    ndis.Version = 1;
    ASSERT_EQ(0, GAM_GetNdisInfoByHandle(nic->GetHandle(), &ndis));
    EXPECT_EQ(ifname, IfName(ndis.InstanceId));
    NdisInfo nicInfo;
    ASSERT_EQ(0u, nic->GetNdisInfo(nicInfo)) << ifname;
    ASSERT_EQ(0u, nic->GetNdisInfo(nicInfo)) << "read twice into one record";
    EXPECT_EQ(1, nicInfo.Valid);
    EXPECT_STREQ(ndis.DriverName, nicInfo.DriverName.GetString());
    EXPECT_STREQ(ndis.DriverVersion, nicInfo.DriverVersion.GetString());
    EXPECT_EQ(described->second.driverUp ? 1 : 0, nicInfo.DriverLoaded) << ifname;
    ASSERT_EQ(1u, nicInfo.IPv4Addresses.size()) << ifname << ": one address, however often read";
    // A port without an address shows the link status's empty address.
    EXPECT_STREQ(described->second.ipv4 != nullptr ? described->second.ipv4 : "0.0.0.0",
                 nicInfo.IPv4Addresses[0].GetString()) << ifname;
    EXPECT_EQ(described->second.mtu, nic->GetMTU()) << ifname;
    ASSERT_EQ(0u, nic->GetTitle(text));
    EXPECT_STREQ(ndis.Title, text.GetString());
    ASSERT_EQ(0u, nic->GetBDF(text));
    EXPECT_STREQ(bdf, text.GetString()) << "the NIC device's function";
    GAM_LINK_STATUS_EX_INFO ls;
    memset(&ls, 0, sizeof ls);
    ls.version = 1;
    ASSERT_EQ(0, GAM_GetLinkStatusExInfo(nic->GetHandle(), &ls));
    ASSERT_EQ(0u, nic->GetMACAddress(text));
    EXPECT_EQ(Hex(ls.PermanentMacAddr.MAC_Address), text.GetString());
    // The port the description boots from (over iSCSI, not through the
    // offload adapter) may not join a team; the others may.
    EXPECT_EQ(ifname == "eth1" ? 2u : 0u, nic->CheckTeamingSupport()) << ifname;
    EXPECT_EQ(ifname == "eth1", nic->IsBootDevice()) << ifname;
    // Not a Windows host: no team, no offload statistics.
    EXPECT_FALSE(nic->CanJoinTeam());
    EXPECT_FALSE(nic->IsLSOSupported());
    EXPECT_FALSE(nic->IsTeamMember());
    EXPECT_TRUE(nic->GetTeamName().IsEmpty());
    NdisOffloadStats offload;
    EXPECT_EQ(32u, nic->GetOffloadStats(offload));
    OffloadStatistics functionOffload;
    EXPECT_EQ(32u, f->GetOffloadStatistics(functionOffload));
  }
  EXPECT_EQ(Demo().size(), nics) << "one NIC device per described port";
}

}  // namespace

namespace {

// Slot n of the maker's counters (slot 0 is the version).
uint64_t Word(const NicCustomStats& s, int n) { return reinterpret_cast<const uint64_t*>(&s)[n]; }
constexpr uint64_t kUnavailable = 0xFFFFFFFFFFFFFFFFull;

TEST_F(Tree, StatisticsKindsSelectTheFunctionAndPortCountersAndTheirBaselines) {
  tree_test::ModelFunctions model(hostId);
  Function* morvik = nullptr;
  Function* secondGen = nullptr;
  for (Function* f : model.Functions()) {
    GAM_FunctionInfo host;
    memset(&host, 0, sizeof host);
    host.Version = 1;
    ASSERT_EQ(0, GAM_GetFunctionInfosByHandle(f->GetHandle(), &host));
    if (tree_test::IfName(host.InstanceId) == "eth3") morvik = f;
    if (tree_test::IfName(host.InstanceId) == "eth1") secondGen = f;
  }
  ASSERT_NE(nullptr, morvik);
  ASSERT_NE(nullptr, secondGen);
  EXPECT_TRUE(morvik->IsMorvikAdapter());
  EXPECT_FALSE(secondGen->IsMorvikAdapter());
  EXPECT_TRUE(secondGen->IsZv2Adapter());
  for (Function* f : {morvik, secondGen}) {
    // The host's own counters: word 1 received octets (a function counter),
    // word 2 fragments (a port counter).
    GAM_NIC_VLTN_STATS_INFO host;
    memset(&host, 0, sizeof host);
    host.Version = 2;
    GAM_NIC_VLTN_STATS_INFO* one[1] = {&host};
    uint32_t handle = f->GetHandle();
    ASSERT_EQ(0, GAM_GetFuncVltnStatsInfo(hostId, 1, &handle, one));
    NicCustomStats current, baseline;
    ASSERT_EQ(0u, f->GetTSLYStatistics(current, baseline, 1));
    EXPECT_EQ(2u, current.version);
    EXPECT_EQ(kUnavailable, Word(current, 1)) << "kind 1: port counters only";
    EXPECT_EQ(+host.EtherStatsFragments, Word(current, 2));
    ASSERT_EQ(0u, f->GetTSLYStatistics(current, baseline, 0));
    EXPECT_EQ(+host.OctetsReceived, Word(current, 1));
    EXPECT_EQ(kUnavailable, Word(current, 2)) << "kind 0: function counters only";
    EXPECT_EQ(0u, Word(baseline, 1)) << "no baseline taken yet";
    ASSERT_EQ(0u, f->GetTSLYStatistics(current, baseline, 2));
    EXPECT_EQ(+host.OctetsReceived, Word(current, 1));
    if (f == morvik)
      EXPECT_EQ(kUnavailable, Word(current, 2)) << "a Morvik-family function's kind 2 is kind 0";
    else
      EXPECT_EQ(+host.EtherStatsFragments, Word(current, 2));
  }
  // A baseline of the function counters, then cleared again.
  NicCustomStats current, baseline;
  ASSERT_EQ(0u, secondGen->ResetStatistics(0));
  ASSERT_EQ(0u, secondGen->GetTSLYStatistics(current, baseline, 2));
  EXPECT_EQ(Word(current, 1), Word(baseline, 1));
  EXPECT_EQ(0u, Word(baseline, 2)) << "the port counters' baseline was not taken";
  ASSERT_EQ(0u, secondGen->ClearResetCounter(2));
  ASSERT_EQ(0u, secondGen->GetTSLYStatistics(current, baseline, 2));
  EXPECT_EQ(0u, Word(baseline, 1));
}

TEST(Handles, WithoutAnImplementationAnswerTheirFixedValues) {
  Function function;
  DataObjectImp* imp = function.GetImp();
  function.SetImp(nullptr);
  delete imp;
  uint32_t value = 0;
  TslyString text("x");
  EXPECT_EQ(132u, function.GetDevice(value));
  EXPECT_EQ(132u, function.GetBDF(text));
  EXPECT_EQ(132u, function.ReInit(0, false));
  EXPECT_EQ(-1, function.GetFunctionNumber());
  EXPECT_FALSE(function.IsBootDev());
  EXPECT_FALSE(function.IsZr4Adapter());
  Ndis* nic = nullptr;
  EXPECT_FALSE(function.GetNdisByHandle(0, nic));

  Ndis device;
  imp = device.GetImp();
  device.SetImp(nullptr);
  delete imp;
  NdisInfo info;
  EXPECT_EQ(132u, device.GetNdisInfo(info));
  EXPECT_EQ(132u, device.GetTitle(text));
  EXPECT_EQ(0u, device.GetMTU());
  EXPECT_EQ(0u, device.GetFlowControl());
  EXPECT_TRUE(device.GetTeamName().IsEmpty());
  EXPECT_FALSE(device.IsTeamMember());
  std::vector<AdvancedParamInfo> params;
  EXPECT_EQ(132u, device.GetAdvConfig(params));
}

TEST(Handles, KindsFollowTheHostsOperatingSystem) {
  // No host above: the OS kind reads 0 (Windows).
  Function function;
  function.SetType(5);
  EXPECT_EQ(4, function.GetType());
  EXPECT_TRUE(Function::IsFunctionKind(&function));
  function.SetType(7);
  EXPECT_EQ(0, function.GetType()) << "only the function kinds are taken";
  EXPECT_FALSE(Function::IsFunctionKind(&function));
  Ndis device;
  device.SetType();
  EXPECT_EQ(6, device.GetType());
  EXPECT_FALSE(Function::IsFunctionKind(&device));
  EXPECT_FALSE(Function::IsFunctionKind(nullptr));
}

}  // namespace

namespace {

Function* FunctionAt(tree_test::ModelHostOnly& m, const char* wanted) {
  for (DataObject* a : m.host.GetAdapters())
    for (DataObject* p : static_cast<PhysicalAdapter*>(a)->GetPorts())
      for (DataObject* f : static_cast<PhysicalPort*>(p)->GetFunctions()) {
        TslyStringT<char> bdf;
        if (static_cast<Function*>(f)->GetBDF(bdf) == 0 && bdf == wanted) return static_cast<Function*>(f);
      }
  return nullptr;
}

// A single function's SR-IOV setting: the Wexa function has none (179 with
// every value 0; a write 180). The Morvik function's write is taken at the
// adapter's next start (268), and the setting then shows the count written.
TEST_F(Tree, ASingleFunctionsSriovSetting) {
  tree_test::ModelHostOnly m(hostId);
  ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
  Function* wexa = FunctionAt(m, "02:00.00");
  Function* morvik = FunctionAt(m, "04:00.00");
  ASSERT_NE(nullptr, wexa);
  ASSERT_NE(nullptr, morvik);
  uint8_t supported = 9, enabled = 9;
  uint32_t count = 99;
  EXPECT_EQ(179u, wexa->GetSriovSetting(supported, enabled, count));
  EXPECT_EQ(0u, supported + enabled + count);
  EXPECT_EQ(180u, wexa->SetSriovForSF(1, 8));
  ASSERT_EQ(0u, morvik->GetSriovSetting(supported, enabled, count));
  EXPECT_EQ(1u, supported);
  EXPECT_EQ(0u, enabled);
  EXPECT_EQ(0u, count);
  EXPECT_EQ(268u, morvik->SetSriovForSF(1, 16));
  ASSERT_EQ(0u, morvik->GetSriovSetting(supported, enabled, count));
  EXPECT_EQ(16u, count);
}

// A Linux function whose link status carries no IPv4 address (0.0.0.0)
// lists "N/A" as its address.
TEST_F(Tree, ALinuxFunctionWithoutAnAddressListsNA) {
  api_double::linkAddressZeroed = true;
  tree_test::ModelHostOnly m(hostId);
  const uint32_t rc = m.host.ReInit(0xFFFFFFFF, true);
  Function* eth3 = FunctionAt(m, "04:00.00");
  FUNCTION_INFO info;
  const uint32_t read = eth3 == nullptr ? 30u : eth3->GetFunctionInfo(info);
  api_double::linkAddressZeroed = false;
  ASSERT_EQ(0u, rc);
  ASSERT_NE(nullptr, eth3);
  ASSERT_EQ(0u, read);
  ASSERT_EQ(1u, info.IPv4Addresses.size());
  EXPECT_STREQ("N/A", info.IPv4Addresses[0].GetString());
}

// The children a re-initialisation's bits rebuild: a function without a
// NIC device (the Zr4's storage functions) answers 10 for bit 0x40 unless
// the FCoE step that follows finds its FCoE device; an adapter of the
// second generation (type 4) never has an FCoE child.
TEST_F(Tree, ChildBitsRebuildTheirChildren) {
  tree_test::ModelHostOnly m(hostId);
  ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
  const struct {
    const char* bdf;
    uint32_t flags;
    uint32_t answer;
    bool ndis, fcoe;
  } cases[] = {
      {"05:00.02", 0x40, 10, false, false},  // storage iSCSI: no NIC device
      {"05:00.03", 0x60, 0, false, true},    // storage FCoE: its FCoE device found
      {"05:00.02", 0x60, 10, false, false},  // no FCoE device either
      {"03:00.00", 0x20, 0, true, false},    // type 4: the FCoE child is not built
      {"04:00.00", 0x60, 0, true, true},     // eth3: NIC and FCoE
  };
  for (const auto& c : cases) {
    Function* f = FunctionAt(m, c.bdf);
    ASSERT_NE(nullptr, f) << c.bdf;
    EXPECT_EQ(c.answer, f->ReInit(c.flags, false)) << c.bdf << " " << std::hex << c.flags;
    Ndis* ndis = nullptr;
    FCoE* fcoe = nullptr;
    f->GetNDIS(ndis);
    f->GetFCoE(fcoe);
    EXPECT_EQ(c.ndis, ndis != nullptr) << c.bdf;
    EXPECT_EQ(c.fcoe, fcoe != nullptr) << c.bdf;
  }
}

// A NIC device's counters and their baselines: a reset takes every current
// counter as baseline, the driver's name/value counters too; a clear zeroes
// the fixed counters' baselines and keeps the name/value one.
TEST_F(Tree, AClearKeepsTheNameValueBaselineAResetReplaces) {
  tree_test::ModelHostOnly m(hostId);
  ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
  int checked = 0;
  for (DataObject* object : m.host.GetNdisList()) {
    Ndis* nic = static_cast<Ndis*>(object);
    std::vector<GAM_NDIS_STATS_INFO_V2> current, baseline;
    ASSERT_EQ(0u, nic->GetTeamMemberStatsEx(current, baseline));
    if (current.empty()) continue;
    ++checked;
    EXPECT_TRUE(baseline.empty());
    ASSERT_EQ(0u, nic->ResetStats());
    std::vector<GAM_NDIS_STATS_INFO_V2> after, reset;
    ASSERT_EQ(0u, nic->GetTeamMemberStatsEx(after, reset));
    ASSERT_EQ(after.size(), reset.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_STREQ(after[i].Name, reset[i].Name);
      EXPECT_EQ(after[i].Value, reset[i].Value) << after[i].Name;
    }
    NdisGeneralStats general, generalBase, zero;
    memset(&zero, 0, sizeof zero);
    ASSERT_EQ(0u, nic->GetGeneralStats(general, generalBase));
    // The described frame counters: a baseline taken from them shows.
    ASSERT_NE(0, memcmp(&zero, &general, sizeof zero));
    EXPECT_EQ(0, memcmp(&general, &generalBase, sizeof general));
    ASSERT_EQ(0u, nic->ClearStatsBaseline());
    std::vector<GAM_NDIS_STATS_INFO_V2> kept;
    ASSERT_EQ(0u, nic->GetTeamMemberStatsEx(after, kept));
    EXPECT_EQ(reset.size(), kept.size());
    ASSERT_EQ(0u, nic->GetGeneralStats(general, generalBase));
    EXPECT_EQ(0, memcmp(&zero, &generalBase, sizeof zero));
  }
  EXPECT_NE(0, checked);
}

}  // namespace
