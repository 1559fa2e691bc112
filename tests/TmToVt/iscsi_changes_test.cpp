// iSCSI changes through the C API on a host with one offload device: a
// discovery portal added and removed, a login and a logout, each reaching
// the iscsiadm stand-in and the root's iSCSI database and posting its event
// for the host; the statuses of missing arguments and of a portal that no
// device or target holds.
#include "ApiTestUtil.h"
#include "../ObjServices/TmObjTestPeer.h"
#include "HandleMgmt.h"
#include "TmPortal.h"
#include "VtCallFrame.h"
#include "VtSharedMem.h"

#include <arpa/inet.h>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using vtdm_test::Children;
using vtdm_test::DrainEvents;
using vtdm_test::ReadText;

const char kHost[] =
    "host plain\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n";
const char kTarget[] = "iqn.2024-01.com.example:disk1";

VtDM_UINT8* U8(const char* s) { return reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(s)); }

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string FirstEntry(const std::string& dir, const std::string& prefix) {
  std::string found;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return found;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) found = e->d_name;
  closedir(d);
  return found;
}

VtDM_Status Sessions(VtDM_UINT32 device, VtDM_UINT32* count, VtDM_UINT32* out) {
  return VtDM_GetISCSISessionHandles(device, count, out, 1);
}

bool Posted(const std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>>& events, VtDM_UINT32 handle,
            eVtDM_CONFIG_TYPES kind) {
  for (const auto& e : events)
    if (e.first == handle && e.second == static_cast<VtDM_UINT32>(kind)) return true;
  return false;
}

bool AnyOfKind(const std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>>& events, eVtDM_CONFIG_TYPES kind) {
  for (const auto& e : events)
    if (e.second == static_cast<VtDM_UINT32>(kind)) return true;
  return false;
}

class IscsiChanges : public ::testing::Test {
 protected:
  IscsiChanges() : api_(kHost) {}
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api_.status);
    root_ = api_.root();
    VtDM_HostInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&info));
    host_ = info.Handle;
    for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, host_))
      for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p))
          for (VtDM_UINT32 d : Children(VtDM_GetISCSIHandles, f)) device_ = d;
    ASSERT_NE(0u, device_);
    iface_ = FirstEntry(root_ + "/var/lib/iscsi/ifaces", "kzx2i.");
    ASSERT_FALSE(iface_.empty());
    // A SendTargets server at 10.0.0.9 that offers the target at 10.0.0.7:3260.
    vtdm_test::WriteText(root_ + "/sim/iscsi/st-server/10.0.0.9", std::string("10.0.0.7:3260,1 ") + kTarget + "\n");
    DrainEvents();
  }
  std::string Log() { return ReadText(root_ + "/sim/log/iscsiadm.log"); }
  VtDM_Status AddPortal(const char* address) {
    return VtDM_ISCSIAddDiscoveryPortal(device_, U8(address), 3260, 0, U8(""), U8(""), U8(""), U8(""),
                                        U8(iface_.c_str()), 0);
  }

  vtdm_test::ApiOnHost api_;
  std::string root_, iface_;
  VtDM_UINT32 host_ = 0, device_ = 0;
};

TEST_F(IscsiChanges, DiscoveryLoginLogoutAndRemovalReachTheHost) {
  // Discovery through the device's iface: the stand-in is asked, the
  // database gets the SendTargets record, the host's clients hear of it.
  size_t mark = Log().size();
  ASSERT_EQ(VtDM_eOk, AddPortal("10.0.0.9"));
  std::string asked = Log().substr(mark);
  EXPECT_NE(std::string::npos, asked.find("-m discovery -t st -I " + iface_ + " -p 10.0.0.9:3260\n")) << asked;
  EXPECT_TRUE(Exists(root_ + "/var/lib/iscsi/send_targets/10.0.0.9,3260"));
  auto events = DrainEvents();
  EXPECT_TRUE(Posted(events, host_, ISCSI_ADD_DISCOVERY_PORTAL));
  EXPECT_FALSE(Posted(events, device_, ISCSI_ADD_DISCOVERY_PORTAL)) << "the host's handle, not the device's";

  auto discovery = Children(VtDM_GetISCSIDiscoveryPortalHandles, device_);
  ASSERT_EQ(1u, discovery.size());
  VtDM_PORTAL_R_INFO pr;
  memset(&pr, 0, sizeof pr);
  pr.Version = 1;
  VtDM_PORTAL_R_INFO* prp = &pr;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIDiscoveryPortalInfos(1, discovery.data(), &prp));
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &pr.IpV4Address, text, sizeof text);
  EXPECT_STREQ("10.0.0.9", text);
  EXPECT_EQ(3260, +pr.PortNumber);
  EXPECT_EQ(iface_, std::string(reinterpret_cast<char*>(pr.HBAInstanceName)));
  // A refresh of the portal runs its SendTargets discovery again and tells
  // the clients about the portal.
  mark = Log().size();
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(discovery[0], 0));
  asked = Log().substr(mark);
  EXPECT_NE(std::string::npos, asked.find("-p 10.0.0.9:3260")) << asked;
  EXPECT_TRUE(Posted(DrainEvents(), discovery[0], REFRESH_SEND_TARGETS));
  // The same portal again is refused and posts nothing.
  EXPECT_NE(VtDM_eOk, AddPortal("10.0.0.9"));
  EXPECT_FALSE(AnyOfKind(DrainEvents(), ISCSI_ADD_DISCOVERY_PORTAL));

  // The discovered target, logged in through its portal.
  auto targets = Children(VtDM_GetHostiSCSITargetHandles, host_);
  ASSERT_EQ(1u, targets.size());
  auto targetPortals = Children(VtDM_GetISCSITargetPortalHandles, targets[0]);
  ASSERT_EQ(1u, targetPortals.size());
  mark = Log().size();
  ASSERT_EQ(VtDM_eOk, VtDM_ISCSILoginToTarget(device_, targetPortals[0], 0, U8(""), U8(""), U8(""), U8(""),
                                              U8(iface_.c_str()), 2, 0, 1, 0, 0));
  asked = Log().substr(mark);
  const std::string node = "-m node -I " + iface_ + " -T " + kTarget + " -p 10.0.0.7:3260";
  EXPECT_NE(std::string::npos, asked.find(node + " --login")) << asked;
  // A flag counts only when it is 1: header digest 2 is no header digest.
  EXPECT_NE(std::string::npos, asked.find(node + " -o update -n node.conn[0].iscsi.HeaderDigest -v None")) << asked;
  EXPECT_NE(std::string::npos, asked.find("-n node.startup -v automatic")) << asked;
  EXPECT_EQ(std::string(kTarget) + "\n", ReadText(root_ + "/sim/iscsi/session1/target"));
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISCSI_LOGIN_TO_TARGET));

  // The new session, logged out.
  auto sessions = Children(Sessions, device_);
  ASSERT_EQ(1u, sessions.size());
  mark = Log().size();
  ASSERT_EQ(VtDM_eOk, VtDM_ISCSILogout(device_, sessions[0]));
  asked = Log().substr(mark);
  EXPECT_NE(std::string::npos, asked.find("-m session -r 1 -u\n")) << asked;
  EXPECT_FALSE(Exists(root_ + "/sim/iscsi/session1"));
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISCSI_LOGOUT));

  // The discovery portal removed: its record leaves the database.
  discovery = Children(VtDM_GetISCSIDiscoveryPortalHandles, device_);
  ASSERT_EQ(1u, discovery.size());
  ASSERT_EQ(VtDM_eOk, VtDM_ISCSIRemoveDiscoveryPortal(discovery[0]));
  EXPECT_FALSE(Exists(root_ + "/var/lib/iscsi/send_targets/10.0.0.9,3260"));
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISCSI_REMOVE_DISCOVERY_PORTAL));
  EXPECT_TRUE(Children(VtDM_GetISCSIDiscoveryPortalHandles, device_).empty());
}

// A portal held by neither an iSCSI device nor a target has no discovery
// record to remove: the removal fails and no client hears of a change.
TEST_F(IscsiChanges, RemovingAPortalOfAnotherParentFailsAndPostsNothing) {
  TmHostPtr host = GetTmHost();
  ASSERT_TRUE(host);
  std::unique_ptr<TmPortal, void (*)(TmPortal*)> stray(
      TmObjTestPeer::Make<TmPortal>(htonl(0x0A000063u), U16{3260}), TmObjTestPeer::Destroy<TmPortal>);
  stray->SetParent(host.p);
  VtDM_UINT32 handle = 0;
  ASSERT_EQ(OK, associateHandle(kPortal, "stray-portal-of-the-host", stray.get(), &handle));
  size_t mark = Log().size();
  EXPECT_EQ(VtDM_eInvalidTmISCSIPortal, VtDM_ISCSIRemoveDiscoveryPortal(handle));
  EXPECT_FALSE(AnyOfKind(DrainEvents(), ISCSI_REMOVE_DISCOVERY_PORTAL));
  EXPECT_EQ(mark, Log().size()) << "nothing was asked of iscsiadm";
  unassociateHandle(handle);
  // Unknown portal handles and handles of another kind.
  EXPECT_EQ(VtDM_eInvalidTmISCSIPortalHash, VtDM_ISCSIRemoveDiscoveryPortal(0x1234567));
  EXPECT_EQ(VtDM_eInvalidTmISCSIPortalHash, VtDM_ISCSIRemoveDiscoveryPortal(device_));
}

TEST_F(IscsiChanges, ArgumentStatusesOfDiscoveryAndLogin) {
  VtDM_UINT8* e = U8("");
  VtDM_UINT8* a = U8("10.0.0.9");
  const struct {
    const char* what;
    VtDM_Status got, want;
  } cases[] = {
      {"address", VtDM_ISCSIAddDiscoveryPortal(device_, nullptr, 3260, 0, e, e, e, e, e, 0), VtDM_eBadSecondParams},
      {"id", VtDM_ISCSIAddDiscoveryPortal(device_, a, 3260, 0, nullptr, e, e, e, e, 0), VtDM_eBadFifthParams},
      {"secret", VtDM_ISCSIAddDiscoveryPortal(device_, a, 3260, 0, e, nullptr, e, e, e, 0), VtDM_eBadSixthParams},
      {"id in", VtDM_ISCSIAddDiscoveryPortal(device_, a, 3260, 0, e, e, nullptr, e, e, 0), VtDM_eBadSeventhParams},
      {"secret in", VtDM_ISCSIAddDiscoveryPortal(device_, a, 3260, 0, e, e, e, nullptr, e, 0), VtDM_eBadEighthParams},
      {"iface", VtDM_ISCSIAddDiscoveryPortal(device_, a, 3260, 0, e, e, e, e, nullptr, 0), VtDM_eBadNinthParams},
      {"device", VtDM_ISCSIAddDiscoveryPortal(host_, a, 3260, 0, e, e, e, e, e, 0), VtDM_eInvalidTmISCSIDeviceHash},
      {"chap user", VtDM_ISCSILoginToTarget(device_, 1, 0, nullptr, e, e, e, e, 0, 0, 0, 0, 0), VtDM_eBadFourthParams},
      {"chap secret", VtDM_ISCSILoginToTarget(device_, 1, 0, e, nullptr, e, e, e, 0, 0, 0, 0, 0), VtDM_eBadFifthParams},
      {"initiator user", VtDM_ISCSILoginToTarget(device_, 1, 0, e, e, nullptr, e, e, 0, 0, 0, 0, 0), VtDM_eBadSixthParams},
      {"initiator secret", VtDM_ISCSILoginToTarget(device_, 1, 0, e, e, e, nullptr, e, 0, 0, 0, 0, 0), VtDM_eBadSeventhParams},
      {"login iface", VtDM_ISCSILoginToTarget(device_, 1, 0, e, e, e, e, nullptr, 0, 0, 0, 0, 0), VtDM_eBadEighthParams},
      {"login device", VtDM_ISCSILoginToTarget(host_, 1, 0, e, e, e, e, e, 0, 0, 0, 0, 0), VtDM_eInvalidTmISCSIDeviceHash},
      {"login portal", VtDM_ISCSILoginToTarget(device_, 1, 0, e, e, e, e, e, 0, 0, 0, 0, 0), VtDM_eInvalidTmISCSIPortalHash},
      {"logout device", VtDM_ISCSILogout(host_, 1), VtDM_eInvalidTmISCSIDeviceHash},
      {"logout session", VtDM_ISCSILogout(device_, 1), VtDM_eInvalidTmISCSISessionHash},
      {"detach session", VtDM_ISCSISessionDetachFromTarget(1), VtDM_eInvalidTmISCSISessionHash},
      {"remove logins", VtDM_iSCSIRemovePersistentLogins(1), VtDM_eInvalidTmISCSITargetHash},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, c.got) << c.what;
  EXPECT_FALSE(Exists(root_ + "/var/lib/iscsi/send_targets/10.0.0.9,3260"));
}

// A change of a device that another writer holds is refused, and one made
// from a stale view of the device is refused until the view is current.
TEST_F(IscsiChanges, BlockedAndStaleDevicesAreRefused) {
  {
    VtSMBlockingHelper other;
    other.VtSetBlocking(device_, ISCSI_LOGOUT);
    ASSERT_TRUE(other.VtIsBlocked());
    EXPECT_EQ(VtDM_eSMInBusyState, AddPortal("10.0.0.9"));
  }
  EXPECT_FALSE(Exists(root_ + "/var/lib/iscsi/send_targets/10.0.0.9,3260"));
  // Another process advanced the device's counter of this kind.
  ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(device_, VtDM_ISCSI_ADD_DISCOVERY_PORTAL_MASK_1, VtDM_NO_OP_2));
  EXPECT_EQ(VtDM_eInvalidSequenceNumber, AddPortal("10.0.0.9"));
  EXPECT_FALSE(Exists(root_ + "/var/lib/iscsi/send_targets/10.0.0.9,3260"));
  EXPECT_FALSE(AnyOfKind(DrainEvents(), ISCSI_ADD_DISCOVERY_PORTAL));
}

TEST_F(IscsiChanges, PersistentLoginsCountAndFill) {
  ASSERT_EQ(VtDM_eOk, AddPortal("10.0.0.9"));
  auto targets = Children(VtDM_GetHostiSCSITargetHandles, host_);
  ASSERT_EQ(1u, targets.size());
  VtDM_UINT32 count = 0xDEAD;
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSITargetPersistentLoginInfos(targets[0], &count, nullptr));
  EXPECT_EQ(0u, count) << "nothing logged in yet";
  VtDM_ISCSI_PERSISTENT_LOGIN_INFO rec;
  memset(&rec, 0, sizeof rec);
  rec.Version = 1;
  VtDM_ISCSI_PERSISTENT_LOGIN_INFO* recp = &rec;
  VtDM_UINT32 zero = 0;
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetiSCSITargetPersistentLoginInfos(targets[0], &zero, &recp));
  EXPECT_EQ(VtDM_eInvalidTmISCSITargetHash, VtDM_GetiSCSITargetPersistentLoginInfos(device_, &count, nullptr));
  // Making the (absent) persistent logins manual succeeds and tells the host's clients.
  ASSERT_EQ(VtDM_eOk, VtDM_iSCSIRemovePersistentLogins(targets[0]));
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISCSI_REMOVE_PERSISTENT_LOGINS));
}

}  // namespace
