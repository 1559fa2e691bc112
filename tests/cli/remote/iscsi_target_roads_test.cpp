// A target's persistent logins and a static target through the host API on
// both roads of the demo host. The host is given a SendTargets server at
// 10.0.0.19 that offers iqn.2024-01.com.example:persist at 10.0.0.17:3260;
// eth1's iSCSI device (iface kzx2i.02:6b:00:03:00:01) discovers it and its
// node record starts automatically, so the target has one persistent login
// through that iface, as the boot target has; so has the equal demo host on
// the agent's root of its own. A static target added through the agent lands
// in its root's node database through the iscsiadm stand-in; with another password
// the agent refuses it and nothing changes. A device's iface files also come
// as one list from the agent.
#include "HostApi.h"
#include "HostApiIscsiDevice.h"
#include "HostApiIscsiObj.h"
#include "AgentClient.h"
#include "AgentProcess.h"
#include "ProgramRunner.h"
#include "RemoteTestUtil.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <dirent.h>
#include <set>
#include <utility>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using remote_test::List;
using remote_test::Local;
using remote_test::Records;
using remote_test::Remote;
using remote_test::V;
using remote_test::WithPassword;

constexpr char kIface[] = "kzx2i.02:6b:00:03:00:01";
constexpr char kPersistTarget[] = "iqn.2024-01.com.example:persist";
constexpr char kStaticTarget[] = "iqn.2024-01.com.example:static";

uint32_t Ipv4(const char* text) {
  uint32_t v = 0;
  inet_pton(AF_INET, text, &v);  // network order in memory, as the records hold it
  return v;
}

// Every target of every iSCSI device's portals, with its persistent logins
// as each road answers them: the counting call's status and number, then the
// filling call's status and records.
struct Logins {
  std::vector<int> statuses;
  std::vector<uint32_t> counts;
  std::vector<GAM_ISCSI_PERSISTENT_LOGIN_INFO> records;
};

Logins Look(uint32_t hostId) {
  Logins out;
  // The host's own targets: counted first, as the library's road fills
  // without writing the count.
  uint32_t targets = 0;
  GAM_GetHostiSCSITargetHandles(hostId, &targets, nullptr);
  std::vector<uint32_t> handles(targets, 0);
  if (targets != 0) GAM_GetHostiSCSITargetHandles(hostId, &targets, handles.data());
  for (uint32_t t : handles) {
    uint32_t n = 0;
    out.statuses.push_back(GAM_GetiSCSITargetPersistentLoginInfos(t, &n, nullptr));
    out.counts.push_back(n);
    if (n == 0) continue;
    Records<GAM_ISCSI_PERSISTENT_LOGIN_INFO> room(n);
    out.statuses.push_back(GAM_GetiSCSITargetPersistentLoginInfos(t, &n, room.data()));
    out.counts.push_back(n);
    for (const auto& r : room.records) out.records.push_back(r);
  }
  return out;
}

std::string Hba(const GAM_ISCSI_PERSISTENT_LOGIN_INFO& r) {
  return std::string(reinterpret_cast<const char*>(r.HBAInstanceName),
                     strnlen(reinterpret_cast<const char*>(r.HBAInstanceName), sizeof r.HBAInstanceName));
}

class IscsiTargetRoads : public remote_test::RoadsTest {
 protected:
  // The agent's root, where what it does lands.
  static std::string Root() { return vtlx_test::AgentDemoRoot(); }
  static std::string Nodes() { return Root() + "/var/lib/iscsi/nodes"; }
  static std::string Log() { return vtdm_test::ReadText(Root() + "/sim/log/iscsiadm.log"); }
  // The node database: every target, portal and iface record, with the
  // records' text.
  static std::string NodeState() {
    std::string state;
    for (const std::string& t : remote_test::FolderNames(Nodes()))
      for (const std::string& p : remote_test::FolderNames(Nodes() + "/" + t))
        for (const std::string& i : remote_test::FolderNames(Nodes() + "/" + t + "/" + p))
          state += t + "/" + p + "/" + i + ":" + vtdm_test::ReadText(Nodes() + "/" + t + "/" + p + "/" + i) + "|";
    return state;
  }
  void SetUp() override {
    RoadsTest::SetUp();
    static bool discovered = false;
    if (discovered) return;
    discovered = true;
    ASSERT_NO_FATAL_FAILURE(Discover(vtlx_test::DemoRoot()));
    ASSERT_NO_FATAL_FAILURE(Discover(Root()));
  }
  // The server, its target discovered through eth1's iface, and the node
  // started automatically, on one root.
  static void Discover(const std::string& root) {
    vtdm_test::ScopedRoot on(root);
    vtdm_test::WriteText(root + "/sim/iscsi/st-server/10.0.0.19",
                         std::string("10.0.0.17:3260,1 ") + kPersistTarget + "\n");
    vtdm::RunResult run;
    ASSERT_TRUE(vtdm::RunProgram(
        {"iscsiadm", "-m", "discoverydb", "-t", "st", "-p", "10.0.0.19:3260", "-I", kIface, "--discover"}, run))
        << run.out << run.err;
    ASSERT_TRUE(vtdm::RunProgram({"iscsiadm", "-m", "node", "-T", kPersistTarget, "-p", "10.0.0.17:3260", "-o",
                                  "update", "-n", "node.startup", "-v", "automatic"},
                                 run))
        << run.out << run.err;
  }
};

TEST_F(IscsiTargetRoads, PersistentLoginsAreTheSameOnBothRoads) {
  const auto views = Roads(Look);
  const Logins& remote = views.first;
  const Logins& local = views.second;

  // The host's two targets start automatically, each with one persistent
  // login: the boot target (iqn.2001-04.com.veltrin:storage.lun0 at
  // 192.168.20.200:3260) and the discovered one, both through eth1's iface.
  // Each is counted, then filled, every call answering 0.
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), local.statuses);
  EXPECT_EQ((std::vector<uint32_t>{1, 1, 1, 1}), local.counts);
  EXPECT_EQ(local.statuses, remote.statuses);
  EXPECT_EQ(local.counts, remote.counts);
  ASSERT_EQ(2u, local.records.size());
  ASSERT_EQ(2u, remote.records.size());
  std::set<std::pair<uint32_t, int32_t>> portals;
  for (size_t i = 0; i < local.records.size(); ++i) {
    const GAM_ISCSI_PERSISTENT_LOGIN_INFO& l = local.records[i];
    GAM_ISCSI_PERSISTENT_LOGIN_INFO r = remote.records[i];
    EXPECT_EQ(kIface, Hba(l)) << i;
    portals.insert({V(l.Portal.IpV4Address), V(l.Portal.PortNumber)});
    // The library's road fills records whose Version the host API set to
    // 1; the agent's list carries none, so through the agent the record
    // keeps the caller's (here 0).
    EXPECT_EQ(1u, V(l.Version)) << i;
    EXPECT_EQ(0u, V(r.Version)) << i;
    r.Version = l.Version;
    // The library does not set a persistent login's IPv4 flag; the agent
    // raises it for a portal whose address it wrote as text, as every
    // address here is.
    EXPECT_EQ(0, V(l.Portal.IsIPv4)) << i;
    EXPECT_EQ(1, V(r.Portal.IsIPv4)) << i;
    r.Portal.IsIPv4 = l.Portal.IsIPv4;
    std::string diff;
    for (size_t b = 0; b < sizeof l; ++b)
      if (reinterpret_cast<const uint8_t*>(&l)[b] != reinterpret_cast<const uint8_t*>(&r)[b])
        diff += " @" + std::to_string(b);
    EXPECT_EQ("", diff) << i;
  }
  EXPECT_EQ((std::set<std::pair<uint32_t, int32_t>>{{Ipv4("192.168.20.200"), 3260}, {Ipv4("10.0.0.17"), 3260}}),
            portals);
}

TEST_F(IscsiTargetRoads, AStaticTargetAddedThroughTheAgentReachesTheNodeDatabase) {
  vtlx_test::AgentProcess agent(Root(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  // Two portals, in this order: an IPv4 one and another IPv4 one on its own
  // port. The second leaves its IPv4 flag clear: the library goes by the
  // address, and so does the request.
  GAM_PORTAL_R_INFO portals[2];
  memset(portals, 0, sizeof portals);
  portals[0].IpV4Address = Ipv4("10.0.0.18");
  portals[0].IsIPv4 = 1;
  portals[0].PortNumber = 3260;
  portals[1].IpV4Address = Ipv4("10.0.0.28");
  portals[1].PortNumber = 3261;
  uint32_t made = 0;
  ASSERT_EQ(0, GAM_AddISCSIStaticTarget(hostId, kStaticTarget, "", portals, 2, &made, kIface));
  EXPECT_NE(0u, made);
  GAM_DisconnectHost(&hostId);

  const std::string dir = Nodes() + "/" + kStaticTarget;
  EXPECT_EQ((std::set<std::string>{"10.0.0.18,3260,1", "10.0.0.28,3261,1"}), remote_test::FolderNames(dir));
  const std::string record = vtdm_test::ReadText(dir + "/10.0.0.18,3260,1/" + kIface);
  EXPECT_NE(std::string::npos, record.find("node.discovery_type = static\n")) << record;
  EXPECT_NE(std::string::npos, record.find("node.conn[0].address = 10.0.0.18\n")) << record;
  for (const char* portal : {"10.0.0.18:3260,1", "10.0.0.28:3261,1"})
    EXPECT_NE(std::string::npos, Log().find(std::string("-m node -o new -I ") + kIface + " -T " + kStaticTarget +
                                            " -p " + portal + "\n"))
        << portal << "\n" << Log();
}

TEST_F(IscsiTargetRoads, AStaticTargetWithAnotherPasswordIsRefusedAndChangesNothing) {
  vtlx_test::AgentProcess agent(Root(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const std::string before = NodeState();
  const std::string target = "iqn.2024-01.com.example:refused";

  int32_t id = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id));
  IscsiPortalInfo portal;
  memset(&portal, 0, sizeof portal);
  strcpy(portal.acIPv4Str, "10.0.0.38");
  portal.bIsIPv4 = 1;
  portal.iPortNumber = 3260;
  AddIscsiStaticTargetRequest request;
  memset(&request, 0, sizeof request);
  strcpy(request.acTargetName, target.c_str());
  strcpy(request.acIfaceFileName, kIface);
  request.iPortalCount = 1;
  request.portals = &portal;
  strcpy(request.security.acPassword, "not-the-password");
  AddIscsiStaticTargetResponse response;
  memset(&response, 0, sizeof response);
  EXPECT_EQ(-3, RpcAgent_AddIscsiStaticTarget(id, &response, request));
  EXPECT_EQ(-3, response.status.iStatus);
  EXPECT_EQ(0, response.iNewTargetHandle);
  RpcAgent_Remove(id);

  // Through the host API with another password the refusal reaches the
  // caller, and no handle comes back.
  GAM_CONNECT_RECORD other = Remote();
  strcpy(other.RemoteAuth.Password, "not-the-secret");
  uint32_t hostId = Connect(other);
  GAM_PORTAL_R_INFO portals[1];
  memset(portals, 0, sizeof portals);
  portals[0].IpV4Address = Ipv4("10.0.0.38");
  portals[0].PortNumber = 3260;
  uint32_t made = 77;
  EXPECT_NE(0, GAM_AddISCSIStaticTarget(hostId, target.c_str(), "", portals, 1, &made, kIface));
  EXPECT_EQ(0u, made);
  GAM_DisconnectHost(&hostId);

  EXPECT_EQ(before, NodeState());
  EXPECT_EQ(std::string::npos, Log().find(target));
}

TEST_F(IscsiTargetRoads, TheAgentListsADevicesIfaceFilesInOneReply) {
  // An iface file with an address on eth1's iSCSI device (MAC
  // 02:6b:00:03:00:01), written before the agent starts and reads them.
  const std::string file = Root() + "/var/lib/iscsi/ifaces/kzx2i.list";
  vtdm_test::WriteText(file,
                       "# BEGIN RECORD\niface.iscsi_ifacename = kzx2i.list\niface.net_ifacename = eth1\n"
                       "iface.ipaddress = 192.168.20.66\niface.hwaddress = 02:6b:00:03:00:01\n"
                       "iface.transport_name = kzx2i\niface.vlan_id = 0\niface.vlan_priority = 0\n"
                       "iface.iface_num = 0\niface.mtu = 0\niface.port = 0\n# END RECORD\n");
  vtlx_test::AgentProcess agent(Root());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  std::vector<uint32_t> devices;
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : List(GAM_GetFunctionHandles, p))
        for (uint32_t d : List(GAM_GetISCSIHandles, f)) devices.push_back(d);
  GAM_DisconnectHost(&hostId);
  ASSERT_GE(devices.size(), 2u);

  int32_t id = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id));
  std::vector<std::string> listed;
  std::vector<int32_t> statuses, counts;
  for (uint32_t d : devices) {
    GenericRequest request;
    memset(&request, 0, sizeof request);
    request.hash = static_cast<int>(d);
    GetIscsiIFaceFileInfoResponse reply;
    memset(&reply, 0, sizeof reply);
    int32_t count = -1;
    statuses.push_back(RpcAgent_GetIscsiIFaceFileInfoList(id, &count, &reply, request));
    counts.push_back(count);
    for (const IscsiIFaceFileInfo* f = reply.fileInfos; f != nullptr; f = f->next)
      listed.push_back(std::string(f->acFileName, strnlen(f->acFileName, sizeof f->acFileName)));
  }
  RpcAgent_Remove(id);
  unlink(file.c_str());

  // eth1's device lists its two files with an address, the test's and its
  // boot iface (192.168.20.11); every other device has none, an empty list
  // (-801, nothing kept).
  std::vector<int32_t> wantStatuses(devices.size(), -801), wantCounts(devices.size(), 0);
  wantStatuses[0] = 0;
  wantCounts[0] = 2;
  EXPECT_EQ(wantStatuses, statuses);
  EXPECT_EQ(wantCounts, counts);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ((std::vector<std::string>{"kzx2i.02:6b:00:03:00:01", "kzx2i.list"}), listed);
}

}  // namespace
