// The host's queries over its hardware tree on the demo host, connected
// locally: the NIC devices of every function in adapter, port and function
// order, and the lookups of one device by handle and by name.
#include "PhysicalTreeView.h"

#include "CliDebugLog.h"
#include "Function.h"
#include "Ndis.h"
#include "SimHost.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using tree_test::ModelHost;

// The interface name that ends a NIC device's instance id ("<b>:<d>:<f>:<name>").
std::string IfNameOf(uint32_t device) {
  GAM_NDIS_R_INFO info;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  if (GAM_GetNdisInfoByHandle(device, &info) != 0) return "(unreadable)";
  const std::string id(info.InstanceId, strnlen(info.InstanceId, sizeof info.InstanceId));
  const size_t colon = id.rfind(':');
  return colon == std::string::npos ? id : id.substr(colon + 1);
}

class HostQueries : public tree_test::LocalDemoTree {};

// The NIC devices the host API lists, walked as the host walks its tree:
// adapters in the host API's order, each adapter's ports by port number, each
// port's functions.
std::vector<uint32_t> ApiWalk(uint32_t hostId) {
  std::vector<uint32_t> devices;
  for (uint32_t a : tree_test::Handles(GAM_GetAdapterHandles, hostId)) {
    std::vector<std::pair<uint32_t, uint32_t>> ports;  // (number, handle)
    for (uint32_t p : tree_test::Handles(GAM_GetPhyPortHandles, a)) {
      GAM_PortInfo info;
      memset(&info, 0, sizeof info);
      EXPECT_EQ(0, GAM_GetPhyPortInfosByHandle(p, &info));
      ports.emplace_back(info.PortNumber, p);
    }
    std::stable_sort(ports.begin(), ports.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& port : ports)
      for (uint32_t f : tree_test::Handles(GAM_GetFunctionHandles, port.second))
        for (uint32_t n : tree_test::Handles(GAM_GetNdisHandles, f)) devices.push_back(n);
  }
  return devices;
}

// Every port line of the description is one network function with a NIC
// device (eth0 to eth7); the Zr4 adapter adds an iSCSI and an FCoE storage
// function, which have none and are skipped.
TEST_F(HostQueries, NdisListHoldsTheNetworkFunctionsDevicesInTreeOrder) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  std::vector<std::string> names;
  std::vector<uint32_t> handles;
  for (Ndis* n : m.host->GetNdisList()) {
    ASSERT_NE(nullptr, n);
    names.push_back(IfNameOf(n->GetHandle()));
    handles.push_back(n->GetHandle());
  }
  EXPECT_EQ(ApiWalk(hostId), handles);
  std::sort(names.begin(), names.end());
  const std::vector<std::string> described = {"eth0", "eth1", "eth2", "eth3", "eth4", "eth5", "eth6", "eth7"};
  EXPECT_EQ(described, names);

  size_t zr4Functions = 0;
  for (PhysicalAdapter* a : m.Adapters())
    if (a->IsZr4Adapter())
      for (DataObject* p : a->GetPorts()) zr4Functions += static_cast<PhysicalPort*>(p)->GetFunctionCount();
  EXPECT_EQ(4u, zr4Functions) << "two network and two storage functions, the latter skipped by the list";

  // A new list each time, of the same devices.
  EXPECT_EQ(m.host->GetNdisList(), m.host->GetNdisList());
}

TEST_F(HostQueries, FindNdisByHandleFindsEachDeviceOfTheList) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  const std::list<Ndis*> devices = m.host->GetNdisList();
  ASSERT_EQ(8u, devices.size());
  for (Ndis* n : devices) {
    Ndis* found = nullptr;
    ASSERT_TRUE(m.host->FindNdisByHandle(n->GetHandle(), found)) << IfNameOf(n->GetHandle());
    EXPECT_EQ(n, found);
  }
}

// Lookups that find nothing answer false and leave the caller's pointer alone.
TEST_F(HostQueries, LookupsWithoutAMatchLeaveTheOutputAlone) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  // Never read through: only compared.
  Ndis* const sentinel = reinterpret_cast<Ndis*>(&m);
  struct Case {
    const char* what;
    bool (*lookup)(Host&, Ndis*&);
  };
  const Case cases[] = {
      {"handle 0", [](Host& h, Ndis*& out) { return h.FindNdisByHandle(0, out); }},
      {"a handle no device has", [](Host& h, Ndis*& out) { return h.FindNdisByHandle(0xFFFFFFF0u, out); }},
      {"a function's handle", [](Host& h, Ndis*& out) {
         PhysicalAdapter* a = static_cast<PhysicalAdapter*>(h.GetAdapters().front());
         PhysicalPort* p = static_cast<PhysicalPort*>(a->GetPorts().front());
         return h.FindNdisByHandle(p->GetFunctions().front()->GetHandle(), out);
       }},
      // A NIC device's record never carries a name, so no interface name matches.
      {"name eth0", [](Host& h, Ndis*& out) { return h.FindNdisByName("eth0", out); }},
      {"name ETH0", [](Host& h, Ndis*& out) { return h.FindNdisByName("ETH0", out); }},
  };
  for (const Case& c : cases) {
    Ndis* out = sentinel;
    EXPECT_FALSE(c.lookup(*m.host, out)) << c.what;
    EXPECT_EQ(sentinel, out) << c.what;
  }
}

// Every device's name is the empty text, so a lookup of the empty name ends
// at the first device of the walk (the first adapter the host API lists is
// the description's first, the Wexa adapter of eth0).
TEST_F(HostQueries, FindNdisByNameEndsAtTheFirstMatchOfTheWalk) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  Ndis* found = nullptr;
  ASSERT_TRUE(m.host->FindNdisByName("", found));
  ASSERT_NE(nullptr, found);
  EXPECT_EQ("eth0", IfNameOf(found->GetHandle()));
}

// Without an implementation object the handle finds nothing and lists nothing.
TEST(HostQueriesWithoutImplementation, AnswerFalseAndAnEmptyList) {
  Host host;
  Ndis* out = nullptr;
  EXPECT_TRUE(host.GetNdisList().empty());
  EXPECT_FALSE(host.FindNdisByHandle(1, out));
  EXPECT_FALSE(host.FindNdisByName("", out));
  EXPECT_EQ(nullptr, out);
}

}  // namespace

namespace {

// A host re-initialised whole walks its functions for the iSCSI devices'
// SendTargets portals twice: after the initiator's rebuild, when the
// adapters were just cleared (nothing to walk), and at its end, when the
// six demo functions without an iSCSI device and the four devices without
// a portal (eth1's, eth4's, eth5's and the Zr4's storage function's) are
// passed over with their failure lines.
TEST_F(HostQueries, TheWalkForSendTargetsPortalsLogsWhatItPassesOver) {
  const std::string log = TslyDebugPelorCli::LogFileName();
  const uint32_t savedLevel = TslyDebugPelorCli::dwDbgLevel;
  unlink(log.c_str());
  TslyDebugPelorCli::dwDbgLevel = kCliLogDebug;
  uint32_t status = 0xFFFFFFFF;
  {
    ModelHost m(hostId);
    status = m.status;
  }
  TslyDebugPelorCli::dwDbgLevel = savedLevel;
  const std::string trace = vtdm_test::Exists(log) ? vtdm_test::ReadText(log) : std::string();
  unlink(log.c_str());
  EXPECT_EQ(0u, status);
  auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(6u, count("FunctionsCol[i3]->GetISCSI(piSCSI): Failed with gs = 30\n")) << trace;
  EXPECT_EQ(4u, count("GAM_GetISCSIDiscoveryPortalHandles: Failed with gs = ")) << trace;
}

}  // namespace
