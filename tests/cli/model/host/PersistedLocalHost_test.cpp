// A remembered host survives a restart of the model: written at exit from the
// container's connected host, read back at start-up and connected again
// through the container itself, on the demo host.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "PersistedHosts.h"
#include "SimHost.h"

TEST(PersistedLocalHost, RememberedHostIsConnectedAgainAfterARestart) {
  vtdm_test::ScopedHost root{"demo"};
  g_uFlags = 0;
  SetConnectHostWithProgress(nullptr);  // no shell: the container connects
  {
    CmdSettingsObj profile("localhost", 5985, "http", "", "", 0, true, "basic", "");
    ASSERT_EQ(0u, DataContainer::GetInstance()->ConnectHost(&profile, true, false, nullptr));
    CmdSettingsObj passing("forgotten", 5985, "http", "", "", 1, false, "basic", "");
    ASSERT_EQ(0u, DataContainer::GetInstance()->AddHost(&passing));
    ASSERT_EQ(0u, SavePersitHost(""));
    DataContainer::DeleteInstance();
  }
  ASSERT_EQ(0u, Dunmar::ReadPersitHost(""));
  std::vector<DataObject*> hosts = DataContainer::GetInstance()->GetHosts();
  ASSERT_EQ(1u, hosts.size());
  Host* host = static_cast<Host*>(hosts[0]);
  EXPECT_TRUE(host->IsConnected());
  EXPECT_TRUE(host->IsNamed("demo-host"));
  CmdSettingsObj* profile = nullptr;
  ASSERT_EQ(0u, host->GetCmdSettingsObj(profile, false));
  ASSERT_NE(nullptr, profile);
  EXPECT_STREQ("localhost", profile->GetHostName());
  EXPECT_EQ(0u, profile->GetConnType());
  EXPECT_TRUE(profile->GetPersist());
  DataContainer::DeleteInstance();
}
