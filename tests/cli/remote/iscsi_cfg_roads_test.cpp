// The host's iSCSI configuration through the host API on both roads, the
// agent serving an equal demo host on a root of its own: an iSNS server added
// through the agent reaches the agent's root and reads as the same server
// added through the library reads; a CHAP secret set through the agent
// reaches its root's iscsid.conf and neither the agent's log nor the host
// API's trace; a boot configuration read through the agent and written back
// keeps the secrets the device holds. Discovery portals, iSNS servers, logins
// and logouts sent through the agent reach its root and are told to the
// client as events of the host.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "HostApiIscsiDevice.h"
#include "HostApiIscsiObj.h"
#include "AgentProcess.h"
#include "GamTrace.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using remote_test::EventArrives;
using remote_test::List;
using remote_test::Remote;
using remote_test::Local;
using remote_test::WithPassword;

class IscsiCfgRoads : public remote_test::RoadsTest {
 protected:
  // The agent's root, where what it does lands.
  std::string Root() const { return vtlx_test::AgentDemoRoot(); }
  std::string IscsiadmLog() const { return vtdm_test::ReadText(Root() + "/sim/log/iscsiadm.log"); }
  // The host API's trace of this process, on the local road's root.
  void TraceToFile() {
    ASSERT_TRUE(vtdm::MakeDirs(vtlx_test::DemoRoot() + "/tmp"));
    GAM_LOG_SETTINGS s = {};
    s.Level = 1000;
    s.MaxSizeK = 5000;
    s.File = 1;
    gu_SetLogSettings(&s);
  }
  std::string Trace() const {
    const std::string file = vtlx_test::DemoRoot() + "/tmp/gamapi.log";
    return vtdm_test::Exists(file) ? vtdm_test::ReadText(file) : std::string();
  }
};

// The servers a host lists: the count, then each name.
std::vector<std::string> Servers(uint32_t hostId, GAM_STATUS* status) {
  int32_t count = -1;
  *status = GAM_GetISNSServerCount(hostId, &count);
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) {
    char buffer[512] = {};
    uint32_t length = sizeof buffer;
    const GAM_STATUS s = GAM_GetISNSServer(hostId, i, &length, buffer);
    if (s != 0) *status = s;
    names.emplace_back(buffer);
  }
  return names;
}

TEST_F(IscsiCfgRoads, AnIsnsServerAddedThroughTheAgentReadsTheSameOnBothRoads) {
  for (const std::string& root : {vtlx_test::DemoRoot(), Root()})
    vtdm_test::WriteText(root + "/sim/iscsi/isns-server/10.0.0.5", "10.0.0.7:3260,1 iqn.2024-01.com.example:isns\n");
  vtlx_test::AgentProcess agent(Root(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  char server[512] = "10.0.0.5";
  const size_t mark = IscsiadmLog().size();
  ASSERT_EQ(0, GAM_ISNSServerAdd(hostId, server));
  EXPECT_NE(std::string::npos, IscsiadmLog().substr(mark).find("-t isns -p 10.0.0.5 --discover\n"));
  char empty[512] = "";
  EXPECT_EQ(GAM_STATUS_INVALID_PARAMETER, GAM_ISNSServerAdd(hostId, empty));
  GAM_STATUS status = -1;
  const std::vector<std::string> remote = Servers(hostId, &status);
  EXPECT_EQ(0, status);
  // A buffer without room for the terminator is refused on this road as the
  // library refuses it on the other.
  char small[8] = {};
  uint32_t length = sizeof small;
  const GAM_STATUS tooSmall = GAM_GetISNSServer(hostId, 0, &length, small);
  GAM_DisconnectHost(&hostId);

  // The same server added through the library of this process's host.
  hostId = Connect(Local());
  ASSERT_EQ(0, GAM_ISNSServerAdd(hostId, server));
  const std::vector<std::string> local = Servers(hostId, &status);
  EXPECT_EQ(0, status);
  length = sizeof small;
  EXPECT_EQ(GAM_GetISNSServer(hostId, 0, &length, small), tooSmall);
  EXPECT_NE(0, tooSmall);
  EXPECT_EQ(std::vector<std::string>{"10.0.0.5"}, local);
  EXPECT_EQ(local, remote);
  ASSERT_EQ(0, GAM_ISNSServerRemove(hostId, server));
  GAM_DisconnectHost(&hostId);
  // The agent's host, read through the library on its root, lists it alike.
  GAM_STATUS there = -1;
  EXPECT_EQ(local, remote_test::LibraryOn(Root(), [&](uint32_t host) { return Servers(host, &there); }));
  EXPECT_EQ(0, there);
}

// The host does not support a CHAP shared secret; the secret given is still
// neither logged nor traced on its way.
TEST_F(IscsiCfgRoads, AChapSecretSetThroughTheAgentIsNeitherLoggedNorTraced) {
  vtlx_test::AgentOptions options = WithPassword();
  options.properties += "host.vtlxagent.log.level=400\n";
  vtlx_test::AgentProcess agent(Root(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  TraceToFile();
  uint32_t hostId = Connect(Remote());
  const char secret[] = "Remote-Secret-16";
  const std::string conf = vtdm_test::ReadText(Root() + "/etc/iscsi/iscsid.conf");
  EXPECT_EQ(0x70000000 + VtDM_eNotSupported,
            GAM_SetISCSICHAPSharedSecret(hostId, 16, reinterpret_cast<const uint8_t*>(secret)));
  EXPECT_NE(0, GAM_SetISCSICHAPSharedSecret(hostId, 10, reinterpret_cast<const uint8_t*>(secret)))
      << "the library's length check answers through the agent";
  ASSERT_EQ(0, GAM_SetISCSIInitiatorName(hostId, "iqn.2024-01.com.example:remote"));
  GAM_DisconnectHost(&hostId);
  EXPECT_EQ(conf, vtdm_test::ReadText(Root() + "/etc/iscsi/iscsid.conf"));
  EXPECT_NE(std::string::npos, vtdm_test::ReadText(Root() + "/etc/iscsi/initiatorname.iscsi")
                                   .find("InitiatorName=iqn.2024-01.com.example:remote\n"));
  const std::string trace = Trace();
  EXPECT_NE(std::string::npos, trace.find("GAM_SetISCSICHAPSharedSecret - Entered")) << trace;
  EXPECT_EQ(std::string::npos, trace.find("Remote-Secret")) << trace;
  const std::string log = agent.Out() + agent.Err();
  EXPECT_NE(std::string::npos, log.find("Initiator name iqn.2024-01.com.example:remote")) << log;
  EXPECT_EQ(std::string::npos, log.find("Remote-Secret")) << log;
}

// eth1's iSCSI device given an empty boot block in its NVRAM image, before a
// library starts on the root.
void EmptyBootBlock(const std::string& root) {
  constexpr size_t kBlockAt = 0x2000;
  std::string block(1024, '\0');
  block[0] = 0x53, block[1] = 0x49, block[2] = 0x00, block[3] = 0x01;
  for (size_t i = 0; i + 4 <= block.size(); i += 4) {
    std::swap(block[i], block[i + 3]);
    std::swap(block[i + 1], block[i + 2]);
  }
  std::string img;
  ASSERT_TRUE(vtdm::ReadFile(vtdm::SimAdapterDir(root, "eth1") + "/nvram.bin", img));
  img.replace(kBlockAt, block.size(), block);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimImage(root, "eth1", vtdm::SimImage::kNvram, img, &err)) << err;
}

// The iSCSI device with a boot configuration, configured through the library
// with its secrets: the device (0 for none) and the configuration read back.
std::pair<uint32_t, GAM_ISCSI_BOOT_CFG_INFO> ConfigureBoot(uint32_t hostId) {
  std::pair<uint32_t, GAM_ISCSI_BOOT_CFG_INFO> out;
  memset(&out.second, 0, sizeof out.second);
  uint32_t device = 0;
  for (uint32_t a : remote_test::List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : remote_test::List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : remote_test::List(GAM_GetFunctionHandles, p)) {
        VtDM_UINT32 n = 1, d = 0;
        if (VtDM_GetISCSIHandles(f, &n, &d) != VtDM_eOk || n != 1) continue;
        GAM_ISCSI_BOOT_CFG_INFO probe;
        memset(&probe, 0, sizeof probe);
        GAM_ISCSI_BOOT_CFG_INFO* one[1] = {&probe};
        VtDM_Refresh(d, 0xFFFFFFFF);
        if (GAM_GetISCSIBootCfgInfo(hostId, 1, &d, one) == 0) device = d;
      }
  out.first = device;
  if (device == 0) return out;
  GAM_ISCSI_BOOT_CFG_INFO cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.IPMode = 1;
  cfg.IPAddress.sin_family = cfg.IPSubnetMask.sin_family = cfg.IPGateway.sin_family = 2;
  const unsigned char addr[4] = {192, 168, 20, 11}, mask[4] = {255, 255, 255, 0}, gw[4] = {192, 168, 20, 1};
  memcpy(&cfg.IPAddress.addr_ipv4, addr, 4);
  memcpy(&cfg.IPSubnetMask.addr_ipv4, mask, 4);
  memcpy(&cfg.IPGateway.addr_ipv4, gw, 4);
  strcpy(cfg.InitiatorName, "iqn.2001-04.com.veltrin:boot");
  strcpy(cfg.ChapID, "initiator");
  strcpy(cfg.ChapSecret, "Init-Secret-12");
  strcpy(cfg.BootSourceInfo[0].Name, "iqn.2001-04.com.veltrin:storage.lun0");
  strcpy(cfg.BootSourceInfo[0].Address, "192.168.20.200");
  strcpy(cfg.BootSourceInfo[0].ChapSecret, "Target-Secret-1");
  cfg.BootSourceInfo[0].TCPPort = 3260;
  cfg.BootSourceInfo[0].Enabled = 1;
  strcpy(cfg.BootSourceInfo[1].Address, "0.0.0.0");
  strcpy(cfg.IPDNS1, "192.168.20.2");
  strcpy(cfg.IPDNS2, "192.168.20.3");
  cfg.ChapAuthentication = 1;
  EXPECT_EQ(0, GAM_SetISCSIBootCfgInfo(hostId, device, &cfg));
  GAM_ISCSI_BOOT_CFG_INFO* one[1] = {&out.second};
  EXPECT_EQ(0, GAM_GetISCSIBootCfgInfo(hostId, 1, &device, one));
  return out;
}

// The boot configuration of a device as the library reads it.
GAM_ISCSI_BOOT_CFG_INFO BootCfg(uint32_t hostId, uint32_t device) {
  GAM_ISCSI_BOOT_CFG_INFO cfg;
  memset(&cfg, 0, sizeof cfg);
  GAM_ISCSI_BOOT_CFG_INFO* one[1] = {&cfg};
  EXPECT_EQ(0, GAM_GetISCSIBootCfgInfo(hostId, 1, &device, one));
  return cfg;
}

TEST_F(IscsiCfgRoads, ABootConfigurationReadAndWrittenBackThroughTheAgentKeepsItsSecrets) {
  // eth1's iSCSI device with an empty boot block, configured with its
  // secrets through the library, alike on both hosts: in this process, and
  // on the agent's root before the agent starts.
  ASSERT_NO_FATAL_FAILURE(EmptyBootBlock(vtlx_test::DemoRoot()));
  ASSERT_NO_FATAL_FAILURE(EmptyBootBlock(Root()));
  uint32_t hostId = Connect(Local());
  const auto configured = ConfigureBoot(hostId);
  const uint32_t device = configured.first;
  const GAM_ISCSI_BOOT_CFG_INFO& local = configured.second;
  GAM_DisconnectHost(&hostId);
  ASSERT_NE(0u, device) << "an iSCSI device with a boot configuration";
  const auto agentSide = remote_test::LibraryOn(Root(), ConfigureBoot);
  ASSERT_EQ(device, agentSide.first);
  ASSERT_EQ(0, memcmp(&local, &agentSide.second, sizeof local)) << "the two hosts configured alike";

  vtlx_test::AgentProcess agent(Root(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  hostId = Connect(Remote());
  GAM_ISCSI_BOOT_CFG_INFO remote;
  memset(&remote, 0x5A, sizeof remote);
  GAM_ISCSI_BOOT_CFG_INFO* one[1] = {&remote};
  uint32_t asked = device;
  ASSERT_EQ(0, GAM_GetISCSIBootCfgInfo(hostId, 1, &asked, one));
  // The roads differ in the secrets alone: the agent answers them blank, the
  // library gives what it holds.
  EXPECT_STREQ("Init-Secret-12", local.ChapSecret);
  EXPECT_STREQ("", remote.ChapSecret);
  EXPECT_STREQ("", remote.BootSourceInfo[0].ChapSecret);
  GAM_ISCSI_BOOT_CFG_INFO blanked = local;
  memset(blanked.ChapSecret, 0, sizeof blanked.ChapSecret);
  memset(blanked.BootSourceInfo[0].ChapSecret, 0, sizeof blanked.BootSourceInfo[0].ChapSecret);
  memset(blanked.BootSourceInfo[1].ChapSecret, 0, sizeof blanked.BootSourceInfo[1].ChapSecret);
  // The record the library hands back reads Version 0; the agent's client
  // makes it 1.
  blanked.Version = 1;
  // Neither the wire nor the agent carries the reserved words.
  EXPECT_EQ(0, memcmp(&blanked, &remote, sizeof remote));

  // Changed and written back through the agent: the secrets stay.
  strcpy(remote.IPDNS1, "192.168.20.9");
  ASSERT_EQ(0, GAM_SetISCSIBootCfgInfo(hostId, device, &remote));
  GAM_ISCSI_BOOT_CFG_INFO again;
  memset(&again, 0, sizeof again);
  one[0] = &again;
  ASSERT_EQ(0, GAM_GetISCSIBootCfgInfo(hostId, 1, &asked, one));
  EXPECT_STREQ("192.168.20.9", again.IPDNS1) << "read back through the agent";
  GAM_DisconnectHost(&hostId);
  // A library started afresh on the agent's root reads what the agent's
  // process wrote to the adapter's NVRAM.
  const GAM_ISCSI_BOOT_CFG_INFO landed =
      remote_test::LibraryOn(Root(), [&](uint32_t host) { return BootCfg(host, device); });
  EXPECT_STREQ("192.168.20.9", landed.IPDNS1);
  EXPECT_STREQ("Init-Secret-12", landed.ChapSecret);
  EXPECT_STREQ("Target-Secret-1", landed.BootSourceInfo[0].ChapSecret);
}

// The handles a list gives that another does not.
std::vector<uint32_t> Added(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
  std::vector<uint32_t> added;
  for (uint32_t h : after)
    if (std::find(before.begin(), before.end(), h) == before.end()) added.push_back(h);
  return added;
}

std::vector<uint32_t> DiscoveryPortals(uint32_t hostId) {
  std::vector<uint32_t> portals(GAM_MAX_HANDLES, 0);
  uint32_t count = GAM_MAX_HANDLES;
  EXPECT_EQ(0, GAM_GetHandlesPerTypeAndHost(hostId, 8, 1, 0, &count, portals.data()));
  portals.resize(std::min<uint32_t>(count, GAM_MAX_HANDLES));
  return portals;
}

// The number of the root's session whose target is the one named; 0 for none.
int SessionOf(const std::string& root, const std::string& target) {
  int found = 0;
  if (DIR* d = opendir((root + "/sim/iscsi").c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.compare(0, 7, "session") == 0 && name.size() > 7 &&
          vtdm_test::ReadText(root + "/sim/iscsi/" + name + "/target") == target + "\n")
        found = atoi(name.c_str() + 7);
    }
    closedir(d);
  }
  return found;
}

TEST_F(IscsiCfgRoads, ChangesThroughTheAgentReachTheRootAndAreToldAsEvents) {
  // A SendTargets server at 10.0.0.29 offering a target at 10.0.0.27:3260,
  // and an iSNS server at 10.0.0.25; eth1's iSCSI device logs in through its
  // iface, named after the device's MAC.
  const std::string target = "iqn.2024-01.com.example:events";
  const char iface[] = "kzx2i.02:6b:00:03:00:01";
  vtdm_test::WriteText(Root() + "/sim/iscsi/st-server/10.0.0.29", "10.0.0.27:3260,1 " + target + "\n");
  vtdm_test::WriteText(Root() + "/sim/iscsi/isns-server/10.0.0.25",
                       "10.0.0.26:3260,1 iqn.2024-01.com.example:events-isns\n");
  vtlx_test::AgentProcess agent(Root(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  uint32_t device = 0;
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : List(GAM_GetFunctionHandles, p))
        for (uint32_t d : List(GAM_GetISCSIHandles, f))
          if (device == 0) device = d;
  ASSERT_NE(0u, device);

  // An iSNS server, added and removed: the events name the host.
  char server[512] = "10.0.0.25";
  size_t mark = IscsiadmLog().size();
  ASSERT_EQ(0, GAM_ISNSServerAdd(hostId, server));
  EXPECT_NE(std::string::npos, IscsiadmLog().substr(mark).find("-t isns -p 10.0.0.25 --discover\n"));
  EXPECT_TRUE(EventArrives(hostId, hostId, ISNS_SERVER_ADD_FLAG));
  mark = IscsiadmLog().size();
  ASSERT_EQ(0, GAM_ISNSServerRemove(hostId, server));
  EXPECT_NE(std::string::npos, IscsiadmLog().substr(mark).find("-m discoverydb -t isns -p 10.0.0.25 -o delete"))
      << IscsiadmLog().substr(mark);
  EXPECT_TRUE(EventArrives(hostId, hostId, ISNS_SERVER_REMOVE));

  // A SendTargets portal: its record reaches the discovery database and the
  // target it offers becomes one of the host's.
  const std::vector<uint32_t> portalsBefore = DiscoveryPortals(hostId);
  const std::vector<uint32_t> targetsBefore = List(GAM_GetHostiSCSITargetHandles, hostId);
  ASSERT_EQ(0, GAM_ISCSIAddDiscoveryPortal(device, "10.0.0.29", 3260, 0, nullptr, nullptr, nullptr, nullptr, iface, 0));
  EXPECT_TRUE(vtdm_test::Exists(Root() + "/var/lib/iscsi/send_targets/10.0.0.29,3260"));
  EXPECT_TRUE(EventArrives(hostId, hostId, ISCSI_ADD_DISCOVERY_PORTAL));
  ASSERT_EQ(0, GAM_Refresh(hostId, 0));
  const std::vector<uint32_t> portals = Added(portalsBefore, DiscoveryPortals(hostId));
  ASSERT_EQ(1u, portals.size());
  const std::vector<uint32_t> targets = Added(targetsBefore, List(GAM_GetHostiSCSITargetHandles, hostId));
  ASSERT_EQ(1u, targets.size());
  const std::vector<uint32_t> targetPortals = List(GAM_GetISCSITargetPortalHandles, targets[0]);
  ASSERT_EQ(1u, targetPortals.size());

  // A login to the target through its portal makes a session on the root.
  const std::vector<uint32_t> sessionsBefore = List(GAM_GetISCSISessionHandles, device);
  ASSERT_EQ(0, SessionOf(Root(), target));
  mark = IscsiadmLog().size();
  ASSERT_EQ(0, GAM_ISCSILoginToTarget(device, targetPortals[0], 0, "", "", "", "", iface, 0, 0, 0, 0, 0));
  EXPECT_NE(std::string::npos, IscsiadmLog().substr(mark).find(" -T " + target + " -p 10.0.0.27:3260 --login"))
      << IscsiadmLog().substr(mark);
  const int sid = SessionOf(Root(), target);
  EXPECT_NE(0, sid);
  EXPECT_TRUE(EventArrives(hostId, hostId, ISCSI_LOGIN_TO_TARGET));

  // Its logout ends that session.
  ASSERT_EQ(0, GAM_Refresh(hostId, 0));
  const std::vector<uint32_t> sessions = Added(sessionsBefore, List(GAM_GetISCSISessionHandles, device));
  ASSERT_EQ(1u, sessions.size());
  mark = IscsiadmLog().size();
  ASSERT_EQ(0, GAM_ISCSILogout(device, sessions[0]));
  EXPECT_NE(std::string::npos, IscsiadmLog().substr(mark).find("-m session -r " + std::to_string(sid) + " -u\n"))
      << IscsiadmLog().substr(mark);
  EXPECT_EQ(0, SessionOf(Root(), target));
  EXPECT_TRUE(EventArrives(hostId, hostId, ISCSI_LOGOUT));

  // The portal removed: its record leaves the database.
  ASSERT_EQ(0, GAM_ISCSIRemoveDiscoveryPortal(portals[0]));
  EXPECT_FALSE(vtdm_test::Exists(Root() + "/var/lib/iscsi/send_targets/10.0.0.29,3260"));
  EXPECT_TRUE(EventArrives(hostId, hostId, ISCSI_REMOVE_DISCOVERY_PORTAL));
  GAM_DisconnectHost(&hostId);
}

}  // namespace
