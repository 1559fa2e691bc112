// The demo host's iSCSI boot target in the model, on both roads (the agent
// serving a build of the demo host on a root of its own): its LUNs as
// each host sees them, its per-host records (one host's persistency flag
// kept apart from another's), its sessions and persistent logins, and what
// an initiator portal going away leaves at the target.
//
// From the demo host's description: eth1's iSCSI device ("iSCSI over eth1",
// iface kzx2i.02:6b:00:03:00:01) boots from
// iqn.2001-04.com.veltrin:storage.lun0 at 192.168.20.200:3260 through one
// session; the target shows LUN 0, a VELTRIN "VtStore Disk", and LUN 1, a
// VELTRIN "VtStore Tape". The node record starts automatically, so the
// target has one persistent login through that iface.
#include "AgentProcess.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "RemoteTestUtil.h"
#include "Storage.h"
#include "StorageImp.h"
#include "TestRoot.h"
#include "TreeTestUtil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class TargetRoad { kLocal, kAgent };

constexpr char kBootTarget[] = "iqn.2001-04.com.veltrin:storage.lun0";
constexpr char kBootIface[] = "kzx2i.02:6b:00:03:00:01";
constexpr char kBootHba[] = "iSCSI over eth1";

std::string Text(const TslyStringT<char>& t) { return t.GetString() == nullptr ? "" : t.GetString(); }

class IscsiTargetModel : public remote_test::RoadsTest, public ::testing::WithParamInterface<TargetRoad> {
 protected:
  void SetUp() override {
    RoadsTest::SetUp();
    // The program makes its data container, which starts the host API,
    // before it connects a host: made here first as well, a model call that
    // reaches for it later (a target's LUN numbers) does not start the host
    // API again under the connected host.
    DataContainer::GetInstance();
    if (GetParam() == TargetRoad::kAgent) {
      agent_.reset(new vtlx_test::AgentProcess(vtlx_test::AgentDemoRoot(), remote_test::WithPassword()));
      ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
    }
    hostId_ = Connect(GetParam() == TargetRoad::kAgent ? remote_test::Remote() : remote_test::Local());
    ASSERT_NE(0u, hostId_);
    model_.reset(new tree_test::ModelHostOnly(hostId_));
    ASSERT_EQ(0u, host().ReInit(0xFFFFFFFF, false));
    DataObject* object = nullptr;
    ASSERT_EQ(0u, host().GetIscsiTargetByName(kBootTarget, object));
    target_ = dynamic_cast<iSCSITarget*>(object);
    ASSERT_NE(nullptr, target_);
    TslyString name;
    ASSERT_EQ(0u, host().GetHostName(name));
    hostName_ = Text(name);
  }
  void TearDown() override {
    model_.reset();
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    agent_.reset();
    RoadsTest::TearDown();
  }
  Host& host() { return model_->host; }

  // The iSCSI device of the boot session and the session.
  iSCSI* BootDevice() {
    for (DataObject* device : host().GetIscsiHBAs()) {
      TslyStringT<char> title;
      if (static_cast<iSCSI*>(device)->GetTitle(title) == 0 && Text(title) == kBootHba)
        return static_cast<iSCSI*>(device);
    }
    return nullptr;
  }

  std::unique_ptr<vtlx_test::AgentProcess> agent_;
  uint32_t hostId_ = 0;
  std::unique_ptr<tree_test::ModelHostOnly> model_;
  iSCSITarget* target_ = nullptr;
  std::string hostName_;
};

TEST_P(IscsiTargetModel, LunsNameTheirVendorAndProductAndTheSessionItsHba) {
  const std::vector<DataObject*> luns = target_->GetLUNs(&host());
  ASSERT_EQ(2u, luns.size());
  const char* const products[] = {"VtStore Disk", "VtStore Tape"};
  for (size_t i = 0; i < luns.size(); ++i) {
    StorageText vendor, product;
    EXPECT_EQ(0u, static_cast<LUN*>(luns[i])->GetVendorId(vendor)) << i;
    EXPECT_EQ(0u, static_cast<LUN*>(luns[i])->GetProductId(product)) << i;
    EXPECT_EQ("VELTRIN", Text(vendor)) << i;
    EXPECT_EQ(products[i], Text(product)) << i;
  }
  std::vector<uint32_t> numbers;
  ASSERT_EQ(0u, target_->GetLunNumbers(numbers));
  EXPECT_EQ((std::vector<uint32_t>{0, 1}), numbers);
  // The disk as the one host that sees it: the record, and the host's
  // volumes (the disk and its partition mounted at /data) apart from it.
  IscsiLunInfo disk;
  ASSERT_EQ(0u, target_->GetLunInfo(0, disk));
  EXPECT_EQ("VtStore Disk", Text(disk.Info.ProductId));
  EXPECT_TRUE(disk.Info.Volumes.empty());
  ASSERT_EQ(1u, disk.Hosts.size());
  EXPECT_EQ(hostName_, Text(disk.Hosts[0]));
  ASSERT_EQ(1u, disk.Volumes.size());
  ASSERT_EQ(2u, disk.Volumes[0].size());
  EXPECT_EQ("sdb", Text(disk.Volumes[0][0].VolumeName));
  EXPECT_EQ("sdb1", Text(disk.Volumes[0][1].VolumeName));
  EXPECT_NE(std::string::npos, Text(disk.Volumes[0][1].MountPaths).find("/data"));
  IscsiLunInfo none;
  EXPECT_EQ(31u, target_->GetLunInfo(7, none));
  EXPECT_TRUE(none.Hosts.empty());

  const std::vector<DataObject*> sessions = target_->GetSessions(&host());
  ASSERT_EQ(1u, sessions.size());
  StorageText hba;
  EXPECT_EQ(0u, static_cast<iSCSISession*>(sessions[0])->GetHBAName(hba));
  EXPECT_EQ(kBootHba, Text(hba));
  // A session below no device has no HBA; a LUN never filled names nothing.
  iSCSISession orphan;
  EXPECT_EQ(30u, orphan.GetHBAName(hba));
  LUN blank;
  StorageText vendor("x");
  EXPECT_EQ(0u, blank.GetVendorId(vendor));
  EXPECT_EQ("", Text(vendor));
}

// The host's lsblk runs so far, by the simulated host's log of them.
size_t VolumeListings(const std::string& root) {
  const std::string log = vtdm_test::ReadText(root + "/sim/log/lsblk.log");
  return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
}

// On the local road (the agent lists every LUN's volumes for its own tree):
// listing and naming the LUNs asks the host for no volumes; the first ask
// for a LUN's whole record lists the volumes of the one with a block device
// (the disk, not the tape), and a second ask lists nothing more.
using IscsiLunVolumes = IscsiTargetModel;
TEST_P(IscsiLunVolumes, AreListedWhenALunsRecordIsAsked) {
  const std::string root = vtlx_test::DemoRoot();
  const size_t before = VolumeListings(root);
  const std::vector<DataObject*> luns = target_->GetLUNs(&host());
  ASSERT_EQ(2u, luns.size());
  for (DataObject* lun : luns) {
    StorageText name;
    EXPECT_EQ(0u, static_cast<LUN*>(lun)->GetDisplayName(name));
  }
  std::vector<uint32_t> numbers;
  ASSERT_EQ(0u, target_->GetLunNumbers(numbers));
  EXPECT_EQ(before, VolumeListings(root));

  const size_t expected[] = {2, 0};  // the disk and its partition; the tape has none
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < luns.size(); ++i) {
      LUN_R_INFO info;
      ASSERT_EQ(0u, static_cast<LUN*>(luns[i])->GetLunInfo(info)) << i;
      EXPECT_EQ(expected[i], info.Volumes.size()) << i << " pass " << pass;
    }
    EXPECT_EQ(before + 1, VolumeListings(root)) << "pass " << pass;
  }
}

TEST_P(IscsiTargetModel, SessionsAreCountedPerHost) {
  EXPECT_EQ(1u, target_->GetSessionCount());
  EXPECT_EQ(1u, target_->GetSessionCountOfHost(&host()));
  EXPECT_EQ(0u, target_->GetSessionCountOfHost(nullptr));
  CmdSettingsObj profile("other-host", 0, "", "", "", 1, false, "", "");
  Host other(&profile, "other-host", "");
  EXPECT_EQ(0u, target_->GetSessionCountOfHost(&other));
  // The host's view is read anew; without a host there is none to read.
  EXPECT_EQ(0u, target_->RefreshHostLUNs(&host()));
  EXPECT_EQ(132u, target_->RefreshHostLUNs(nullptr));
  EXPECT_EQ(2u, target_->GetLUNs(&host()).size());
  EXPECT_TRUE(target_->GetLUNs(&other).empty());
}

// Each host keeps its own persistency flag of the target; the record with
// every host's flag lists them by host name.
TEST_P(IscsiTargetModel, EachHostKeepsItsOwnPersistencyFlag) {
  IscsiTargetInfo mine;
  ASSERT_EQ(0u, target_->GetTargetInfoOfHost(&host(), mine));
  EXPECT_EQ(kBootTarget, Text(mine.Name));
  CmdSettingsObj profile("other-host", 0, "", "", "", 1, false, "", "");
  Host other(&profile, "other-host", "");
  IscsiTargetInfo theirs;
  EXPECT_EQ(30u, target_->GetTargetInfoOfHost(&other, theirs));

  IscsiTargetInfo changed = mine;
  changed.Persistent = !mine.Persistent;
  ASSERT_EQ(0u, target_->SetTargetInfoOfHost(&other, changed));
  ASSERT_EQ(0u, target_->GetTargetInfoOfHost(&other, theirs));
  EXPECT_EQ(!mine.Persistent, theirs.Persistent);
  IscsiTargetInfo again;
  ASSERT_EQ(0u, target_->GetTargetInfoOfHost(&host(), again));
  EXPECT_EQ(mine.Persistent, again.Persistent);

  IscsiTargetHostsInfo all;
  ASSERT_EQ(0u, target_->GetTargetInfoAllHosts(all));
  EXPECT_EQ(kBootTarget, Text(all.Info.Name));
  ASSERT_EQ(2u, all.Hosts.size());
  EXPECT_EQ(hostName_, Text(all.Hosts[0].first));
  EXPECT_EQ(mine.Persistent, all.Hosts[0].second);
  EXPECT_EQ("other-host", Text(all.Hosts[1].first));
  EXPECT_EQ(!mine.Persistent, all.Hosts[1].second);

  // An invalid record changes nothing.
  IscsiTargetInfo invalid;
  invalid.Name = "iqn.2024-01.com.example:never";
  EXPECT_EQ(30u, target_->SetTargetInfoOfHost(&host(), invalid));
  EXPECT_EQ(30u, target_->SetTargetInfoOfHost(nullptr, changed));
  IscsiTargetInfo record;
  ASSERT_EQ(0u, target_->GetTargetInfo(record));
  EXPECT_EQ(kBootTarget, Text(record.Name));

  ASSERT_EQ(0u, target_->SetPersistent(true));
  ASSERT_EQ(0u, target_->GetTargetInfo(record));
  EXPECT_TRUE(record.Persistent);
  ASSERT_EQ(0u, target_->SetPersistent(false));
  ASSERT_EQ(0u, target_->GetTargetInfo(record));
  EXPECT_FALSE(record.Persistent);
  // A target never read answers 30 for the whole record.
  iSCSITarget unread;
  EXPECT_EQ(30u, unread.GetTargetInfoAllHosts(all));
}

TEST_P(IscsiTargetModel, PersistentLoginsAreReadWhenAsked) {
  std::vector<PersistentLoginEntry> logins;
  ASSERT_EQ(0u, target_->GetPersistentLogins(logins));
  EXPECT_TRUE(logins.empty());
  ASSERT_EQ(0u, target_->PopulatePersistentInfo());
  ASSERT_EQ(0u, target_->GetPersistentLogins(logins));
  ASSERT_EQ(1u, logins.size());
  EXPECT_EQ(kBootIface, Text(logins[0].Hba));
  EXPECT_EQ(target_->GetHandle(), logins[0].TargetHandle);
  EXPECT_EQ(1u, logins[0].Flag);
  EXPECT_EQ(2u, logins[0].Portal.family);
  EXPECT_EQ("192.168.20.200", Text(IpAddrText(logins[0].Portal)));
  EXPECT_EQ(3260u, logins[0].Portal.port);
  // Asked again, the list appends another copy.
  ASSERT_EQ(0u, target_->GetPersistentLogins(logins));
  EXPECT_EQ(2u, logins.size());
  // A target of no host handle has none to read.
  iSCSITarget unread;
  EXPECT_EQ(106u, unread.PopulatePersistentInfo());
  // No connection of the target names a host profile.
  CmdSettingsObj* profile = nullptr;
  EXPECT_EQ(130u, target_->GetConnectionSettings(profile));
  EXPECT_EQ(nullptr, profile);
}

// A portal taken off its sessions' targets leaves the target without them;
// a device read anew deletes its portals and sessions, and the target then
// holds only the session read again, never the deleted one.
TEST_P(IscsiTargetModel, APortalGoingAwayTakesItsSessionsOffTheTarget) {
  iSCSI* device = BootDevice();
  ASSERT_NE(nullptr, device);
  std::vector<DataObject*> portals;
  ASSERT_EQ(0u, device->GetPortals(portals));
  iSCSIPortalImp* withSession = nullptr;
  for (DataObject* portal : portals) {
    auto* imp = static_cast<iSCSIPortalImp*>(portal->GetImp());
    if (imp->GetSessionCount() != 0) withSession = imp;
  }
  ASSERT_NE(nullptr, withSession);
  ASSERT_EQ(1u, target_->GetSessionCount());
  EXPECT_EQ(0u, withSession->RemoveSessionFromTarget());
  EXPECT_EQ(0u, target_->GetSessionCount());
  // The portal keeps its own list.
  EXPECT_EQ(1u, withSession->GetSessionCount());

  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(0u, device->ReInit(iSCSIPortal::kAll, false)) << round;
    const std::vector<DataObject*> sessions = target_->GetSessions(nullptr);
    ASSERT_EQ(1u, sessions.size()) << round;
    std::vector<DataObject*> live;
    ASSERT_EQ(0u, device->GetSessions(live));
    ASSERT_EQ(1u, live.size());
    EXPECT_EQ(live[0], sessions[0]) << round;
  }
}

std::string TargetRoadName(const ::testing::TestParamInfo<TargetRoad>& info) {
  return info.param == TargetRoad::kLocal ? "Local" : "ThroughTheAgent";
}

// The local road's cases start no agent: they run beside the tests that
// hold the portmapper lock.
INSTANTIATE_TEST_SUITE_P(LocalRoad, IscsiTargetModel, ::testing::Values(TargetRoad::kLocal), TargetRoadName);
INSTANTIATE_TEST_SUITE_P(AgentRoad, IscsiTargetModel, ::testing::Values(TargetRoad::kAgent), TargetRoadName);
INSTANTIATE_TEST_SUITE_P(LocalRoad, IscsiLunVolumes, ::testing::Values(TargetRoad::kLocal), TargetRoadName);

}  // namespace
