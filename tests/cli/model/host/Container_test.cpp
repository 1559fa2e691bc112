// The container of managed hosts on the demo host, connected through the
// management library in this process.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "HostApi.h"
#include "SimHost.h"
#include "TeamMgrDataInfo.h"

namespace {

// A handle of any kind with the base implementation, under a parent.
class Node : public DataObject {
 public:
  Node(int32_t kind, DataObject* parent) {
    SetImp(new DataObjectImp(this));
    SetKind(kind);
    SetParent(parent);
  }
};

class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { container = DataContainer::GetInstance(); }
  void TearDown() override { DataContainer::DeleteInstance(); }

  static CmdSettingsObj Local(const char* name = "localhost") {
    return CmdSettingsObj(name, 5985, "http", "", "", kConnTypeLocal, false, "basic", nullptr);
  }

  vtdm_test::ScopedHost root{"demo"};
  DataContainer* container = nullptr;
};

TEST_F(ContainerTest, SingletonIsCreatedOnceAndInitialisesTheHostApi) {
  EXPECT_EQ(container, DataContainer::GetInstance());
  ASSERT_NE(nullptr, container->GetImp());
  EXPECT_TRUE(container->GetImp()->IsInitialised());
  EXPECT_FALSE(container->IsRebootRequired());
  container->SetRebootRequired(true);
  EXPECT_TRUE(container->IsRebootRequired());
  EXPECT_TRUE(container->GetHosts().empty());
}

TEST_F(ContainerTest, LocalHostConnectsAndIsNamedByWhatItReported) {
  CmdSettingsObj profile = Local();
  ASSERT_EQ(0u, container->ConnectHost(&profile, true, false, nullptr));
  std::vector<DataObject*> hosts = container->GetHosts();
  ASSERT_EQ(1u, hosts.size());
  Host* host = static_cast<Host*>(hosts[0]);
  EXPECT_EQ(1, host->GetType());
  EXPECT_TRUE(host->IsConnected());
  EXPECT_TRUE(host->IsConnectedEx());
  EXPECT_TRUE(profile.IsConnected());
  EXPECT_STREQ("demo-host", profile.GetReportedHostName());
  TslyString name;
  EXPECT_EQ(0u, host->GetHostName(name));
  EXPECT_STREQ("demo-host", name.GetString());
  EXPECT_TRUE(host->IsNamed("DEMO-HOST"));
  EXPECT_TRUE(host->IsNamed("localhost"));

  // The demo host runs Red Hat 7.6 on x86_64.
  TslyString hostName, os, arch;
  EXPECT_EQ(0u, host->GetOSInfo(hostName, os, arch));
  EXPECT_STREQ("demo-host", hostName.GetString());
  EXPECT_STREQ("Linux RedHat 7.6", os.GetString());
  EXPECT_STREQ("64 bit (x64)", arch.GetString());
  OSVersionInfo info{};
  EXPECT_EQ(0u, host->GetSystemInfo(info));
  EXPECT_EQ(1u, info.OSType);
  EXPECT_FALSE(host->IsDriverDateSupported());
  bool supported = false;
  EXPECT_EQ(0u, host->IsSupportedOSRelease(supported));
  EXPECT_TRUE(supported);  // Red Hat 7 and later are supported
  // The Linux record's version numbers: the release's major and minor.
  EXPECT_EQ(7u, info.Version2);
  EXPECT_EQ(6u, info.Version3);
  HostOSInfo cached;
  cached.Valid = 0;
  EXPECT_EQ(0u, host->GetHostOSInfo(cached));
  EXPECT_EQ(1u, cached.Valid);
  EXPECT_STREQ("demo-host", cached.HostName.GetString());
  EXPECT_EQ(1u, cached.OSInfo.OSType);
  EXPECT_EQ(7u, cached.OSInfo.Version2);
  // The chimney state is never read (4, the caller's value kept) and the
  // host API does not set it (52); a Linux host has no teams.
  int chimney = 17;
  EXPECT_EQ(4u, host->GetTOEChimneyState(chimney));
  EXPECT_EQ(17, chimney);
  EXPECT_EQ(52u, host->SetTOEChimneyState(1));
  TeamMgrDataInfo* teams = nullptr;
  EXPECT_EQ(32u, host->GetTeamMgrDataInfo(teams));
  EXPECT_TRUE(host->GetTeams().empty());

  DataObject* found = nullptr;
  EXPECT_EQ(0u, container->GetHostByName("Demo-Host", found));
  EXPECT_EQ(host, found);
  EXPECT_EQ(0u, container->GetHostByName("other", found));
  EXPECT_EQ(nullptr, found);
}

TEST_F(ContainerTest, LinuxHostMakesKindFiveAFunction) {
  CmdSettingsObj profile = Local();
  ASSERT_EQ(0u, container->ConnectHost(&profile, true, false, nullptr));
  DataObject* host = container->GetHosts()[0];
  // The host's own implementation has no parent: it asks the host itself.
  EXPECT_EQ(1u, host->GetImp()->GetHostOSType());
  Node port(3, host);
  Node function(5, &port);
  Node ndis(20, &function);
  EXPECT_EQ(1u, ndis.GetHostOSType());
  EXPECT_EQ(&function, ndis.GetImp()->GetParentFunction());
  EXPECT_EQ(host, ndis.GetImp()->GetParentHost());
}

TEST_F(ContainerTest, SameAddressTwiceIsAlreadyAdded) {
  CmdSettingsObj first = Local();
  CmdSettingsObj second = Local("LOCALHOST");
  ASSERT_EQ(0u, container->ConnectHost(&first, true, false, nullptr));
  EXPECT_EQ(121u, container->ConnectHost(&second, true, false, nullptr));
  EXPECT_EQ(1u, container->GetHosts().size());
}

TEST_F(ContainerTest, UnsupportedConnectionTypeOrCancelAddsNoHost) {
  CmdSettingsObj other("h", 0, "http", "", "", 2, false, "basic", nullptr);
  EXPECT_EQ(133u, container->ConnectHost(&other, true, false, nullptr));
  CmdSettingsObj local = Local();
  const volatile uint8_t cancel = 1;
  EXPECT_EQ(133u, container->ConnectHost(&local, true, false, &cancel));
  EXPECT_TRUE(container->GetHosts().empty());
}

TEST_F(ContainerTest, RemoveHostMatchesTheProfileNameIgnoringCase) {
  CmdSettingsObj profile = Local("LocalHost");
  ASSERT_EQ(0u, container->ConnectHost(&profile, true, false, nullptr));
  CmdSettingsObj unknown = Local("nobody");
  EXPECT_EQ(31u, container->RemoveHost(&unknown));
  EXPECT_EQ(1u, container->GetHosts().size());
  CmdSettingsObj same = Local("localhost");
  EXPECT_EQ(0u, container->RemoveHost(&same));
  EXPECT_TRUE(container->GetHosts().empty());
}

TEST_F(ContainerTest, AddedHostIsListedUnconnected) {
  CmdSettingsObj profile("10.1.2.3", 0, "http", "", "", kConnTypeRemote, true, "basic", nullptr);
  EXPECT_EQ(0u, container->AddHost(&profile));
  std::vector<DataObject*> hosts = container->GetHosts();
  ASSERT_EQ(1u, hosts.size());
  EXPECT_FALSE(hosts[0]->IsConnectedEx());
  TslyString name;
  EXPECT_EQ(0u, hosts[0]->GetHostName(name));
  EXPECT_STREQ("10.1.2.3", name.GetString());
  EXPECT_EQ(0u, container->DisconnectHost(&profile));  // no handle: nothing to do
  bool supported = true;
  EXPECT_EQ(30u, static_cast<Host*>(hosts[0])->IsSupportedOSRelease(supported));
  EXPECT_FALSE(supported);
}

TEST_F(ContainerTest, RefreshRereadsTheHost) {
  CmdSettingsObj profile = Local();
  ASSERT_EQ(0u, container->ConnectHost(&profile, true, false, nullptr));
  EXPECT_EQ(0u, container->Refresh(&profile));
  CmdSettingsObj unknown = Local("nobody");
  EXPECT_EQ(0u, container->Refresh(&unknown));
  EXPECT_EQ(0u, container->RefreshAll());
  // The demo's adapter of another maker has no link status to read: its
  // adapter answers 17 and the live update passes that on.
  EXPECT_EQ(17u, container->UpdateLiveData());
  EXPECT_EQ(132u, container->InitHost(nullptr));
}

TEST_F(ContainerTest, LiveUpdateStopsAtASuspendedHost) {
  CmdSettingsObj a = Local("localhost");
  ASSERT_EQ(0u, container->ConnectHost(&a, true, false, nullptr));
  Host* host = static_cast<Host*>(container->GetHosts()[0]);
  host->SetLiveDataSuspended(true);
  EXPECT_EQ(0u, container->UpdateLiveData());
  EXPECT_EQ(128u, host->UpdateLiveData());
}

TEST_F(ContainerTest, ReversedRangeTriesNothingAndACrossedOctetIsRefused) {
  CmdSettingsObj from("10.0.0.9", 0, "http", "", "", kConnTypeLocal, false, "basic", nullptr);
  EXPECT_EQ(0u, container->Discovery(&from, "10.0.0.3", nullptr, nullptr));
  EXPECT_TRUE(container->GetHosts().empty());
  CmdSettingsObj cross("10.0.0.1", 0, "http", "", "", kConnTypeLocal, false, "basic", nullptr);
  EXPECT_EQ(30u, container->Discovery(&cross, "10.0.1.5", nullptr, nullptr));
  EXPECT_TRUE(container->GetHosts().empty());
  const volatile uint8_t cancel = 1;
  EXPECT_EQ(133u, container->Discovery(&from, "10.0.0.12", nullptr, &cancel));
}

TEST_F(ContainerTest, DiscoveryTriesEachAddressWithEachProtocolAndReportsProgress) {
  // The profile's own way (type 2) fails everywhere; the extra one (local)
  // answers at every address. 255 is never tried.
  CmdSettingsObj from("10.0.0.250", 0, "http", "", "", 2, false, "basic", nullptr);
  std::vector<DiscoveryProtocol> extra(1);
  extra[0].ConnType = 0;
  extra[0].Scheme = "http";
  extra[0].Port = 5985;
  EXPECT_EQ(0u, container->Discovery(&from, "10.0.0.255", &extra, nullptr));
  std::vector<DataObject*> hosts = container->GetHosts();
  ASSERT_EQ(5u, hosts.size());
  const char* expected[] = {"10.0.0.250", "10.0.0.251", "10.0.0.252", "10.0.0.253", "10.0.0.254"};
  for (size_t i = 0; i < hosts.size(); ++i) {
    CmdSettingsObj* own = nullptr;
    ASSERT_EQ(0u, hosts[i]->GetCmdSettingsObj(own, false));
    EXPECT_STREQ(expected[i], own->GetHostName());
    EXPECT_EQ(0u, own->GetConnType());
    EXPECT_TRUE(hosts[i]->IsConnected());
  }
  // Six addresses, two ways each: the last try is the second of 254, the
  // ninth of twelve.
  DiscoveryProgress progress;
  EXPECT_EQ(0u, container->GetDiscoveryProgress(progress));
  EXPECT_STREQ("10.0.0.254", progress.Address.GetString());
  EXPECT_EQ(75, progress.Percent);
  container->ClearDiscoveryProgress();
  EXPECT_EQ(0u, container->GetDiscoveryProgress(progress));
  EXPECT_TRUE(progress.Address.IsEmpty());
  EXPECT_EQ(0, progress.Percent);
  container->ReleaseUnusedProfiles();
  EXPECT_EQ(5u, container->GetHosts().size());
}

// An IPv6 range walks the last byte from the first address's to the last
// address's, both included.
TEST_F(ContainerTest, AnIPv6DiscoveryTriesEveryAddressOfTheRange) {
  CmdSettingsObj from("fe80::1", 5985, "http", "", "", kConnTypeLocal, false, "basic", nullptr);
  EXPECT_EQ(0u, container->Discovery(&from, "fe80::3", nullptr, nullptr));
  std::vector<DataObject*> hosts = container->GetHosts();
  ASSERT_EQ(3u, hosts.size());
  const char* expected[] = {"fe80::1", "fe80::2", "fe80::3"};
  for (size_t i = 0; i < hosts.size(); ++i) {
    CmdSettingsObj* own = nullptr;
    ASSERT_EQ(0u, hosts[i]->GetCmdSettingsObj(own, false));
    EXPECT_STREQ(expected[i], own->GetHostName());
  }
}

TEST_F(ContainerTest, DiscoveryStopsAtTheUserBreak) {
  CmdSettingsObj from("10.0.0.1", 0, "http", "", "", kConnTypeLocal, false, "basic", nullptr);
  g_uFlags |= kCliFlagBreak;
  EXPECT_EQ(133u, container->Discovery(&from, "10.0.0.3", nullptr, nullptr));
  g_uFlags &= ~kCliFlagBreak;
  EXPECT_TRUE(container->GetHosts().empty());
}

TEST_F(ContainerTest, MakeDiscoveryProfileTakesTheProtocolsWay) {
  CmdSettingsObj base("h", 80, "http", "u", "p", 0, true, "digest", "/ca");
  DiscoveryProtocol protocol;
  protocol.ConnType = 1;
  protocol.Scheme = "https";
  protocol.Port = 5986;
  CmdSettingsObj* made = MakeDiscoveryProfile(base, protocol);
  EXPECT_STREQ("h", made->GetHostName());
  EXPECT_STREQ("u", made->GetUserName());
  EXPECT_STREQ("p", made->GetPassword());
  EXPECT_TRUE(made->GetPersist());
  EXPECT_STREQ("digest", made->GetAuthMethod());
  EXPECT_STREQ("/ca", made->GetCAPath());
  EXPECT_EQ(1u, made->GetConnType());
  EXPECT_STREQ("https", made->GetScheme());
  EXPECT_EQ(5986u, made->GetPort());
  delete made;
}

}  // namespace
