// The container's views across its hosts on the demo host, connected
// through the host API in this process: the FCoE and iSCSI targets of every
// host, an iSCSI target of a host by name, and the commit of a team
// configuration text to the host a profile names. From the description
// (sim/builder/hosts/demo.host): eth3's fabric has the online target
// 0x500143800a0b0c01 (its second target is offline); eth1 boots from the
// iSCSI target iqn.2001-04.com.veltrin:storage.lun0.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "SimHost.h"
#include "Storage.h"

namespace {

constexpr char kBootTarget[] = "iqn.2001-04.com.veltrin:storage.lun0";

class ContainerTargets : public ::testing::Test {
 protected:
  void SetUp() override { container = DataContainer::GetInstance(); }
  void TearDown() override { DataContainer::DeleteInstance(); }

  static CmdSettingsObj LocalProfile() {
    return CmdSettingsObj("localhost", 5985, "http", "", "", kConnTypeLocal, false, "basic", nullptr);
  }

  vtdm_test::ScopedHost root{"demo"};
  DataContainer* container = nullptr;
};

std::vector<std::string> TargetNames(const std::vector<DataObject*>& targets) {
  std::vector<std::string> names;
  for (DataObject* t : targets) {
    StorageText name;
    static_cast<iSCSITarget*>(t)->GetTargetName(name);
    names.push_back(name.GetString());
  }
  return names;
}

TEST_F(ContainerTargets, EveryHostsTargetsAreGathered) {
  EXPECT_TRUE(container->GetAllFCoETargets().empty());
  EXPECT_TRUE(container->GetAllIscsiTargets().empty());

  CmdSettingsObj local = LocalProfile();
  ASSERT_EQ(0u, container->ConnectHost(&local, true, false, nullptr));
  // An unconnected host adds no targets.
  CmdSettingsObj absent("10.1.2.3", 0, "http", "", "", kConnTypeRemote, false, "basic", nullptr);
  ASSERT_EQ(0u, container->AddHost(&absent));

  std::vector<DataObject*> fcoe = container->GetAllFCoETargets();
  ASSERT_EQ(1u, fcoe.size());
  FCoETargetRInfo info;
  ASSERT_EQ(0u, static_cast<FCoETarget*>(fcoe[0])->GetTargetInfo(info));
  const uint8_t wwpn[8] = {0x50, 0x01, 0x43, 0x80, 0x0a, 0x0b, 0x0c, 0x01};
  EXPECT_EQ(0, memcmp(wwpn, info.Wwpn, sizeof wwpn));

  EXPECT_EQ(std::vector<std::string>{kBootTarget}, TargetNames(container->GetAllIscsiTargets()));

  DataObject* host = container->GetHosts()[0];
  DataObject* target = nullptr;
  EXPECT_EQ(0u, container->GetIscsiTargetByName(host, TslyString("IQN.2001-04.COM.VELTRIN:STORAGE.LUN0"), target));
  EXPECT_EQ(container->GetAllIscsiTargets()[0], target);
  EXPECT_EQ(31u, container->GetIscsiTargetByName(host, TslyString("iqn.none"), target));
  EXPECT_EQ(31u, container->GetIscsiTargetByName(nullptr, TslyString(kBootTarget), target));
}

// The host is found by the name it reported; a Linux host keeps no teams,
// so its host API refuses the text (3000). A profile whose host is not in
// the container is refused without a host call (34).
TEST_F(ContainerTargets, ATeamTextGoesToTheHostThatReportedTheProfilesName) {
  CmdSettingsObj local = LocalProfile();
  ASSERT_EQ(0u, container->ConnectHost(&local, true, false, nullptr));
  ASSERT_STREQ("demo-host", local.GetReportedHostName());
  uint32_t status = 0;
  EXPECT_EQ(3000u, CommitTeamConfigToHost(&local, TslyString("name: T\n"), status));
  EXPECT_EQ(3000u, status);

  CmdSettingsObj stranger = LocalProfile();
  stranger.SetReportedHostName("elsewhere");
  status = 7;
  EXPECT_EQ(34u, CommitTeamConfigToHost(&stranger, TslyString("name: T\n"), status));
  EXPECT_EQ(7u, status);
  CmdSettingsObj unreported = LocalProfile();
  EXPECT_EQ(34u, CommitTeamConfigToHost(&unreported, TslyString("name: T\n"), status));
  EXPECT_EQ(34u, CommitTeamConfigToHost(nullptr, TslyString("name: T\n"), status));
}

}  // namespace
