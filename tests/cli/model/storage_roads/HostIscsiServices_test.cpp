// The host's iSCSI initiator services driven through the model, on the demo
// host connected locally and through a vtlxremote serving a build of it on a
// root of its own: an iSNS server, a SendTargets discovery portal and a
// static target added and removed through the Host handle reach the iscsiadm
// stand-in of the road's root, whose log (one argument vector a line) is what
// the expected command lines are written against; the host's lists follow
// each change, and refusals answer the model's statuses.
//
// From the demo host's description: the ports' two "iscsi" lines give eth1
// and eth4 an iSCSI device (MACs 026B00030001 and 026B00040005) with an
// offload iface named after its MAC; no discovery portal is configured (eth1
// boots over its NIC, not through a portal of its offload device). The
// servers the test puts on the simulated network: a SendTargets portal at
// 10.0.0.9 and an iSNS server at 10.0.0.30, each offering one target.
#include "AgentProcess.h"
#include "Host.h"
#include "HostImp.h"
#include "RemoteTestUtil.h"
#include "Storage.h"
#include "TestRoot.h"
#include "TreeTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Road { kLocal, kAgent };

constexpr char kEth1Iface[] = "kzx2i.02:6b:00:03:00:01";
constexpr char kEth1Mac[] = "026B00030001";
const char* const kOffloadIfaces[] = {"kzx2i.02:6b:00:03:00:01", "kzx2i.02:6b:00:04:00:05"};
constexpr char kSendTargetsTarget[] = "iqn.2024-01.com.example:sendtargets";
constexpr char kIsnsTarget[] = "iqn.2024-01.com.example:isns";
constexpr char kStaticTarget[] = "iqn.2024-01.com.example:static";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  return lines;
}

// The lines that begin with the prefix, in order.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  return out;
}

// Whether the wanted lines come in this order among the lines (others may
// come between them).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  size_t next = 0;
  for (const std::string& l : lines)
    if (next < wanted.size() && l == wanted[next]) ++next;
  return next == wanted.size();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

IpAddrRecord Address(const char* text, uint32_t port) {
  IpAddrRecord a;
  EXPECT_TRUE(ParseIpAddr(text, port, a)) << text;
  return a;
}

// The discovery portals of the host as "address:port" texts.
std::vector<std::string> PortalTexts(Host& host) {
  std::vector<std::string> out;
  for (DataObject* object : host.GetDiscoveryPortals()) {
    DiscoveryPortalEntry entry;
    EXPECT_EQ(0u, static_cast<iSCSIDiscoveryPortal*>(object)->GetPortalInfo(entry));
    out.push_back(std::string(IpAddrText(entry.Address).GetString()) + ":" + std::to_string(entry.Address.port));
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool HasTarget(Host& host, const char* name) {
  DataObject* target = nullptr;
  return host.GetIscsiTargetByName(name, target) == 0 && target != nullptr;
}

class HostIscsiServices : public remote_test::RoadsTest, public ::testing::WithParamInterface<Road> {
 protected:
  void SetUp() override {
    RoadsTest::SetUp();
    vtdm_test::WriteText(Root() + "/sim/iscsi/st-server/10.0.0.9", std::string("10.0.0.7:3260,1 ") + kSendTargetsTarget + "\n");
    vtdm_test::WriteText(Root() + "/sim/iscsi/isns-server/10.0.0.30", std::string("10.0.0.8:3260,1 ") + kIsnsTarget + "\n");
    if (GetParam() == Road::kAgent) {
      agent_.reset(new vtlx_test::AgentProcess(Root(), remote_test::WithPassword()));
      ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
    }
    hostId_ = Connect(GetParam() == Road::kAgent ? remote_test::Remote() : remote_test::Local());
    ASSERT_NE(0u, hostId_);
    model_.reset(new tree_test::ModelHostOnly(hostId_));
    ASSERT_EQ(0u, host().ReInit(0xFFFFFFFF, false));
    // eth1's iSCSI device, by its MAC, names the HBA.
    for (DataObject* device : host().GetIscsiHBAs()) {
      IscsiDeviceInfo info;
      if (static_cast<iSCSI*>(device)->GetISCSIInfo(info) == 0 && info.MacAddress.CompareNoCase(kEth1Mac) == 0)
        hba_ = info.InstanceId;
    }
    ASSERT_FALSE(hba_.IsEmpty());
    logStart_ = Log().size();
  }
  void TearDown() override {
    model_.reset();
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    agent_.reset();
    RoadsTest::TearDown();
  }
  Host& host() { return model_->host; }
  // The root of the road's host: the local road's, or the agent's own.
  std::string Root() const {
    return GetParam() == Road::kAgent ? vtlx_test::AgentDemoRoot() : vtlx_test::DemoRoot();
  }
  std::string Log() const { return vtdm_test::ReadText(Root() + "/sim/log/iscsiadm.log"); }
  // What the stand-in logged since the set-up.
  std::vector<std::string> NewLog() { return LinesOf(Log().substr(logStart_)); }

  std::unique_ptr<vtlx_test::AgentProcess> agent_;
  uint32_t hostId_ = 0;
  std::unique_ptr<tree_test::ModelHostOnly> model_;
  TslyString hba_;
  size_t logStart_ = 0;
};

TEST_P(HostIscsiServices, AnIsnsServerIsAddedAndRemoved) {
  ASSERT_EQ(0u, host().AddIsnsServer("10.0.0.30"));
  std::vector<TslyString> servers = host().GetIsnsServers();
  ASSERT_EQ(1u, servers.size());
  EXPECT_STREQ("10.0.0.30", servers[0].GetString());
  EXPECT_TRUE(HasTarget(host(), kIsnsTarget));
  const std::vector<std::string> added = NewLog();
  EXPECT_TRUE(InOrder(added, {"-m discoverydb -t isns -p 10.0.0.30 --discover"})) << Joined(added);
  // One node record of the offered target through each offload iface.
  std::set<std::string> wanted;
  for (const char* iface : kOffloadIfaces)
    wanted.insert(std::string("-m node -o new -I ") + iface + " -T " + kIsnsTarget + " -p 10.0.0.8:3260,1");
  const std::vector<std::string> nodes = Starting(added, "-m node -o new ");
  EXPECT_EQ(wanted, std::set<std::string>(nodes.begin(), nodes.end())) << Joined(added);
  EXPECT_EQ(wanted.size(), nodes.size()) << Joined(added);

  logStart_ = Log().size();
  ASSERT_EQ(0u, host().RemoveIsnsServer("10.0.0.30"));
  const std::vector<std::string> removed = NewLog();
  EXPECT_TRUE(InOrder(removed, {"-m discoverydb -t isns -p 10.0.0.30 -o delete",
                                std::string("-m node -o delete -T ") + kIsnsTarget}))
      << Joined(removed);
  EXPECT_TRUE(host().GetIsnsServers().empty());
  EXPECT_FALSE(HasTarget(host(), kIsnsTarget));
}

TEST_P(HostIscsiServices, ADiscoveryPortalIsAddedAndRemoved) {
  EXPECT_EQ((std::vector<std::string>{}), PortalTexts(host()));
  ASSERT_EQ(0u, host().AddDiscoveryPortal(hba_, "10.0.0.9", 3260, 0, "", "", "", "", kEth1Iface, 0));
  const std::vector<std::string> added = NewLog();
  EXPECT_TRUE(InOrder(added, {"-m discoverydb -t st -p 10.0.0.9:3260 -o new",
                              std::string("-m discovery -t st -I ") + kEth1Iface + " -p 10.0.0.9:3260"}))
      << Joined(added);
  EXPECT_EQ((std::vector<std::string>{"10.0.0.9:3260"}), PortalTexts(host()));
  EXPECT_TRUE(HasTarget(host(), kSendTargetsTarget));

  logStart_ = Log().size();
  ASSERT_EQ(0u, host().RemoveDiscoveryPortal(hba_, "10.0.0.9", 3260));
  const std::vector<std::string> removed = NewLog();
  EXPECT_TRUE(InOrder(removed, {"-m discovery -o delete -p 10.0.0.9,3260"})) << Joined(removed);
  EXPECT_EQ((std::vector<std::string>{}), PortalTexts(host()));
  EXPECT_FALSE(HasTarget(host(), kSendTargetsTarget));
}

TEST_P(HostIscsiServices, AStaticTargetIsAddedAndRemoved) {
  const std::vector<IpAddrRecord> portals = {Address("10.0.0.18", 3260), Address("10.0.0.28", 3261)};
  ASSERT_EQ(0u, host().AddIscsiStaticTarget(kStaticTarget, "", 0, portals, kEth1Iface));
  const std::vector<std::string> added = NewLog();
  const std::string node = std::string("-m node -o new -I ") + kEth1Iface + " -T " + kStaticTarget + " -p ";
  EXPECT_TRUE(InOrder(added, {node + "10.0.0.18:3260,1", node + "10.0.0.28:3261,1"})) << Joined(added);
  EXPECT_TRUE(HasTarget(host(), kStaticTarget));

  logStart_ = Log().size();
  ASSERT_EQ(0u, host().RemoveIscsiStaticTarget(kStaticTarget));
  const std::vector<std::string> removed = NewLog();
  EXPECT_TRUE(InOrder(removed, {std::string("-m node -o delete -T ") + kStaticTarget})) << Joined(removed);
  EXPECT_FALSE(HasTarget(host(), kStaticTarget));
}

// A target and the portals a "SendTargets:*" text names (address, port and
// HBA instance name, ignoring case) come to know each other; a portal object
// of the host's list is removed from the host directly.
TEST_P(HostIscsiServices, PortalsAreLinkedAndRemovedAsObjects) {
  ASSERT_EQ(0u, host().AddDiscoveryPortal(hba_, "10.0.0.9", 3260, 0, "", "", "", "", kEth1Iface, 0));
  ASSERT_EQ(1u, host().GetDiscoveryPortals().size());
  iSCSIDiscoveryPortal* portal = static_cast<iSCSIDiscoveryPortal*>(host().GetDiscoveryPortals()[0]);
  DiscoveryPortalEntry entry;
  ASSERT_EQ(0u, portal->GetPortalInfo(entry));
  DataObject* object = nullptr;
  ASSERT_EQ(0u, host().GetIscsiTargetByName(kSendTargetsTarget, object));
  iSCSITarget* target = static_cast<iSCSITarget*>(object);
  HostImp* imp = static_cast<HostImp*>(host().GetImp());
  ASSERT_NE(nullptr, imp);
  const size_t targetsBefore = portal->GetTargets().size();
  const uint32_t portalsBefore = target->GetDiscoveryPortalCount();
  std::string upper = entry.Hba.GetString();
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string text;
    uint32_t answer;
    bool linked;
  } cases[] = {
      {"10.0.0.9 3260 " + upper, 30, false},
      {"SendTargets:*10.0.0.999 3260 " + upper, 30, false},
      {"SendTargets:*10.0.0.9 3261 " + upper, 0, false},
      {"SendTargets:*10.0.0.9 3260 other", 0, false},
      {"SendTargets:*10.0.0.9 3260 " + upper, 0, true},
  };
  for (const auto& c : cases) {
    const size_t targets = portal->GetTargets().size();
    const uint32_t portals = target->GetDiscoveryPortalCount();
    EXPECT_EQ(c.answer, imp->LinkTargetToDiscoveryPortal(c.text.c_str(), target)) << c.text;
    EXPECT_EQ(targets + (c.linked ? 1 : 0), portal->GetTargets().size()) << c.text;
    EXPECT_EQ(portals + (c.linked ? 1 : 0), target->GetDiscoveryPortalCount()) << c.text;
  }
  const std::vector<DataObject*> linked = portal->GetTargets();
  EXPECT_EQ(targetsBefore + 1, linked.size());
  EXPECT_NE(linked.end(), std::find(linked.begin(), linked.end(), object));
  EXPECT_EQ(portalsBefore + 1, target->GetDiscoveryPortalCount());

  // Null, or a portal the host does not list: nothing reaches the host.
  logStart_ = Log().size();
  EXPECT_EQ(117u, imp->RemoveDiscoveryPortalObject(nullptr));
  iSCSIDiscoveryPortal stray(entry);
  EXPECT_EQ(117u, imp->RemoveDiscoveryPortalObject(&stray));
  EXPECT_EQ((std::vector<std::string>{}), NewLog());
  ASSERT_EQ(0u, imp->RemoveDiscoveryPortalObject(portal));
  const std::vector<std::string> removed = NewLog();
  EXPECT_TRUE(InOrder(removed, {"-m discovery -o delete -p 10.0.0.9,3260"})) << Joined(removed);
  EXPECT_EQ((std::vector<std::string>{}), PortalTexts(host()));
  EXPECT_FALSE(HasTarget(host(), kSendTargetsTarget));
}

// The initiator's name, as the root's initiator-name file holds it (the
// description's host name after the maker's prefix), set and read back.
TEST_P(HostIscsiServices, TheInitiatorNameIsReadAndSet) {
  const std::string file = Root() + "/etc/iscsi/initiatorname.iscsi";
  const std::string before = vtdm_test::ReadText(file);
  TslyString name;
  ASSERT_EQ(0u, host().GetIscsiInitiatorName(name));
  EXPECT_STREQ("iqn.2001-04.com.veltrin:demo-host", name.GetString());
  ASSERT_EQ(0u, host().SetIscsiInitiatorName("iqn.2024-01.com.example:initiator"));
  EXPECT_NE(std::string::npos, vtdm_test::ReadText(file).find("InitiatorName=iqn.2024-01.com.example:initiator"))
      << vtdm_test::ReadText(file);
  ASSERT_EQ(0u, host().GetIscsiInitiatorName(name));
  EXPECT_STREQ("iqn.2024-01.com.example:initiator", name.GetString());
  // A name that is no iSCSI name is refused and the file stays.
  EXPECT_EQ(123u, host().SetIscsiInitiatorName("not a name"));
  EXPECT_NE(std::string::npos, vtdm_test::ReadText(file).find("InitiatorName=iqn.2024-01.com.example:initiator"));
  vtdm_test::WriteText(file, before);
}

// Refusals of the host and of the model, each with its status.
TEST_P(HostIscsiServices, RefusalsAnswerTheModelsStatuses) {
  // No server answers at 10.0.0.99: the discovery the host runs fails.
  EXPECT_EQ(78u, host().AddDiscoveryPortal(hba_, "10.0.0.99", 3260, 0, "", "", "", "", kEth1Iface, 0));
  EXPECT_TRUE(InOrder(NewLog(), {std::string("-m discovery -t st -I ") + kEth1Iface + " -p 10.0.0.99:3260"}))
      << Joined(NewLog());
  // Nothing reaches the host for an HBA of no device or a portal not listed.
  logStart_ = Log().size();
  EXPECT_EQ(30u, host().AddDiscoveryPortal("no such HBA", "10.0.0.9", 3260, 0, "", "", "", "", kEth1Iface, 0));
  EXPECT_EQ(117u, host().RemoveDiscoveryPortal(hba_, "10.0.0.99", 3260));
  EXPECT_EQ(30u, host().RemoveDiscoveryPortal(hba_, "10.0.0.999", 3260));
  EXPECT_EQ(114u, host().RemoveIscsiStaticTarget(kStaticTarget));
  EXPECT_EQ(30u, host().AddIscsiStaticTarget(kStaticTarget, "", 0, {}, kEth1Iface));
  EXPECT_EQ((std::vector<std::string>{}), NewLog());
  // An iSNS server that does not answer, an iface the host does not have.
  EXPECT_EQ(82u, host().AddIsnsServer("10.0.0.31"));
  EXPECT_EQ(109u, host().AddIscsiStaticTarget(kStaticTarget, "", 0, {Address("10.0.0.18", 3260)}, "kzx2i.none"));
  EXPECT_EQ((std::vector<std::string>{}), PortalTexts(host()));
  EXPECT_TRUE(host().GetIsnsServers().empty());
  EXPECT_FALSE(HasTarget(host(), kStaticTarget));
}

std::string RoadName(const ::testing::TestParamInfo<Road>& info) {
  return info.param == Road::kLocal ? "Local" : "ThroughTheAgent";
}

// The local road's cases start no agent: they run beside the tests that
// hold the portmapper lock.
INSTANTIATE_TEST_SUITE_P(LocalRoad, HostIscsiServices, ::testing::Values(Road::kLocal), RoadName);
INSTANTIATE_TEST_SUITE_P(AgentRoad, HostIscsiServices, ::testing::Values(Road::kAgent), RoadName);

}  // namespace
