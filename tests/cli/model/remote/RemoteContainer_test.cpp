// The container's remote road: the demo host served by a vtlxremote on a
// build of it with a root of its own, connected and discovered through the
// agent, and compared with the demo host connected through the management
// library.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>

#include <cstring>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "RemoteSettings.h"
#include "TestRoot.h"

namespace {

// This machine's first IPv4 address outside the loopback net; empty when none.
std::string OwnAddress() {
  std::string found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* a = list; a != nullptr && found.empty(); a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    const in_addr& in = reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr;
    if (inet_ntop(AF_INET, &in, text, sizeof text) != nullptr &&
        std::string(text).compare(0, 4, "127.") != 0)
      found = text;
  }
  freeifaddrs(list);
  return found;
}

CmdSettingsObj Remote(const char* address) {
  return CmdSettingsObj(address, 0, "http", "root", "secret", kConnTypeRemote, false, "basic",
                        nullptr);
}

CmdSettingsObj Local() {
  return CmdSettingsObj("localhost", 5985, "http", "", "", kConnTypeLocal, false, "basic", nullptr);
}

struct HostRecord {
  std::string name, guid, os, arch;
  OSVersionInfo info{};
  size_t adapters = 0;
};

HostRecord Record(DataObject* object) {
  Host* host = static_cast<Host*>(object);
  HostRecord r;
  TslyString name, guid, os, arch, ignored;
  host->GetHostName(name);
  host->GetSystemGUID(guid);
  host->GetOSInfo(ignored, os, arch);
  r.name = name.GetString();
  r.guid = guid.GetString();
  r.os = os.GetString();
  r.arch = arch.GetString();
  EXPECT_EQ(0u, host->GetSystemInfo(r.info));
  r.adapters = host->GetAdapters().size();
  return r;
}

class RemoteContainer : public ::testing::Test {
 protected:
  // Short pauses after a remote refresh and between load tries: the agent
  // answers at once on this machine.
  void SetUp() override {
    gu_RemoteSettings().loadRetryPauseMs = 10;
    gu_RemoteSettings().refreshPauseMs = 10;
  }
  void TearDown() override {
    DataContainer::DeleteInstance();
    gu_RemoteSettings() = RemoteSettings();
  }
  vtdm_test::ScopedRoot root{vtlx_test::DemoRoot()};
};

// The host through its agent is the same host as the local one (the same
// host handle): while the local road holds it, the agent road is refused and
// the local host keeps its own record; once the local host is removed, the
// agent road gives the same record.
TEST_F(RemoteContainer, LocalAndRemoteRoadsGiveTheSameHostRecord) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  DataContainer* container = DataContainer::GetInstance();
  CmdSettingsObj local = Local();
  CmdSettingsObj remote = Remote("127.0.0.1");
  ASSERT_EQ(0u, container->ConnectHost(&local, true, false, nullptr));
  const HostRecord l = Record(container->GetHosts()[0]);
  const uint32_t handle = container->GetHosts()[0]->GetHandle();
  EXPECT_EQ(kContainerSameHost, container->ConnectHost(&remote, true, false, nullptr));
  EXPECT_EQ(handle, remote.GetHostHandle());
  ASSERT_EQ(1u, container->GetHosts().size());
  EXPECT_TRUE(container->GetHosts()[0]->IsConnected());
  const HostRecord kept = Record(container->GetHosts()[0]);
  EXPECT_EQ(0, memcmp(&l.info, &kept.info, sizeof l.info));
  EXPECT_EQ(0u, container->DisconnectHost(&local));
  EXPECT_EQ(0u, container->RemoveHost(&local));

  ASSERT_EQ(0u, container->ConnectHost(&remote, true, false, nullptr));
  std::vector<DataObject*> hosts = container->GetHosts();
  ASSERT_EQ(1u, hosts.size());
  EXPECT_TRUE(hosts[0]->IsConnected());
  HostRecord r = Record(hosts[0]);
  EXPECT_EQ("demo-host", l.name);
  EXPECT_EQ(l.name, r.name);
  EXPECT_EQ(l.guid, r.guid);
  EXPECT_EQ("Linux RedHat 7.6", r.os);
  EXPECT_EQ(l.os, r.os);
  EXPECT_EQ(l.arch, r.arch);
  EXPECT_EQ(0, memcmp(&l.info, &r.info, sizeof l.info));
  EXPECT_EQ(l.adapters, r.adapters);
  // The host remembers the address it was reached at.
  EXPECT_TRUE(static_cast<Host*>(hosts[0])->IsNamed("127.0.0.1"));
  EXPECT_EQ(0u, container->DisconnectHost(&remote));
  EXPECT_EQ(0u, container->RemoveHost(&remote));
  EXPECT_EQ(0u, container->GetHosts().size());
}

TEST_F(RemoteContainer, UnreachableAgentIsReportedAndTheHostListedDisconnected) {
  DataContainer* container = DataContainer::GetInstance();
  {
    // Started and stopped: nothing is registered any more.
    vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
    ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
    agent.Stop(SIGTERM);
  }
  CmdSettingsObj remote = Remote("127.0.0.1");
  EXPECT_EQ(2u, container->ConnectHost(&remote, true, false, nullptr));
  EXPECT_FALSE(remote.IsConnected());
  std::vector<DataObject*> hosts = container->GetHosts();
  ASSERT_EQ(1u, hosts.size());
  EXPECT_FALSE(hosts[0]->IsConnectedEx());
}

TEST_F(RemoteContainer, DiscoveryFindsTheHostThatAnswers) {
  const std::string own = OwnAddress();
  ASSERT_FALSE(own.empty()) << "this machine has no IPv4 address outside 127/8";
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  DataContainer* container = DataContainer::GetInstance();
  CmdSettingsObj from = Remote(own.c_str());
  EXPECT_EQ(0u, container->Discovery(&from, own.c_str(), nullptr, nullptr));
  std::vector<DataObject*> hosts = container->GetHosts();
  ASSERT_EQ(1u, hosts.size());
  EXPECT_TRUE(hosts[0]->IsConnected());
  EXPECT_EQ("demo-host", Record(hosts[0]).name);
  DiscoveryProgress progress;
  container->GetDiscoveryProgress(progress);
  EXPECT_EQ(own, progress.Address.GetString());
  EXPECT_EQ(0, progress.Percent);
}

}  // namespace
