// Login, logout and ping of an iSCSI device against the simulated host's
// iscsiadm stand-in: the commands it was asked, in their order, and the
// statuses of the device.
#include "TmFunction.h"
#include "TmHost.h"
#include "TmISCSIDevice.h"
#include "TmISCSIDeviceImp.h"
#include "TmISCSISession.h"
#include "TmISCSITarget.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TmPortal.h"

#include "HandleMgmt.h"
#include "IscsiOnHost.h"
#include "ModelOnHost.h"
#include "TestRoot.h"
#include "TraceCapture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vtdm_test::ReadText;
using vtdm_test::WriteText;

// One Morvik port with its iSCSI offload function, on Red Hat 7.6.
const char kOffloadHost[] =
    "host plain\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n";
const char kTarget[] = "iqn.2024-01.com.example:disk1";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string FirstEntry(const std::string& dir, const std::string& prefix) {
  std::string found;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return found;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) found = e->d_name;
  closedir(d);
  return found;
}

class IscsiLoginTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(initMutex()); }
  void TearDown() override {
    device_ = nullptr;
    host_ = nullptr;
    model_.reset();
  }
  // The host with a SendTargets portal 10.0.0.9 that offers the target at
  // 10.0.0.7:3260, discovered through the device's iface.
  void Start(const std::string& text = kOffloadHost) {
    model_.reset(new vtdm_test::ModelOnHost(text));
    root_ = model_->root();
    host_ = model_->Start();
    ASSERT_NE(nullptr, host_.p);
    device_ = vtdm_test::FindISCSIDevice(host_);
    ASSERT_NE(nullptr, device_);
    iface_ = FirstEntry(root_ + "/var/lib/iscsi/ifaces", "kzx2i.");
    ASSERT_FALSE(iface_.empty());
    WriteText(root_ + "/sim/iscsi/st-server/10.0.0.9", std::string("10.0.0.7:3260,1 ") + kTarget + "\n");
    char address[] = "10.0.0.9";
    ASSERT_EQ(eOk, device_->AddDiscoveryPortal(address, 3260, 0, "", "", "", "", iface_.c_str(), false));
  }
  TmPortal* TargetPortal() {
    TmISCSITargetPtr target;
    TmPortalPtr portal;
    if (host_->GetISCSITarget(kTarget, target, false) != eOk || target->GetPortal(U16{0}, portal) != eOk)
      return nullptr;
    return portal.p;
  }
  std::string Log() { return ReadText(root_ + "/sim/log/iscsiadm.log"); }
  // The lines the stand-in logged since `mark` (a length of the log).
  std::string Since(size_t mark) { return Log().substr(mark); }

  std::unique_ptr<vtdm_test::ModelOnHost> model_;
  std::string root_, iface_;
  TmHostPtr host_;
  TmISCSIDevice* device_ = nullptr;
};

TEST(IscsiadmAnswers, BusyIfaceTextsMapToStatuses) {
  const struct {
    const char* text;
    bool fold;
    ErrorStatus rc;
  } cases[] = {
      {"", false, eFailed},
      {"iscsiadm: Could not update iface x. A session is using it.", false, eIscsiNeedLogout},
      {"iscsiadm: Could not update iface x.", false, eFailed},
      {"iscsiadm: Could not delete iface x, but a session is using it. Logout session then rerun", false,
       eIscsiNeedLogout},
      {"iscsiadm: Updating iface while iscsi sessions are using it. You must logout the sessions", false,
       eIscsiNeedRelogin},
      {"iscsiadm: Updating iface while iscsi sessions are using it. You must logout the sessions", true,
       eIscsiNeedLogout},
      {"iscsiadm: Updating iface while iscsi sessions are using it.", false, eFailed},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rc, TmISCSIDeviceImp::GetErrFromIscsiadmMsg(c.text, c.fold)) << c.text;
}

TEST_F(IscsiLoginTest, LoginSequencesForEachAuthentication) {
  Start();
  const std::string node = "-m node -I " + iface_ + " -T " + kTarget + " -p 10.0.0.7:3260";
  struct Case {
    IscsiAuthTypes auth;
    const char* values[4];  // user, secret, initiator user, initiator secret as written
  } cases[] = {
      {IscsiNoAuthType, {"", "", "", ""}},
      {IscsiChapAuthType, {"chap-user", "chap-secret-9", "", ""}},
      {IscsiMutualChapAuthType, {"chap-user", "chap-secret-9", "in-user", "in-secret-7"}},
  };
  for (const Case& c : cases) {
    TmPortal* portal = TargetPortal();
    ASSERT_NE(nullptr, portal);
    // Each login starts from no session.
    for (int sid = 1; sid < 9; ++sid) vtdm_test::RemoveTree(root_ + "/sim/iscsi/session" + std::to_string(sid));
    size_t mark = Log().size();
    std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] {
      EXPECT_EQ(eOk, device_->LoginToISCSITarget(portal, c.auth, "chap-user", "chap-secret-9", "in-user",
                                                 "in-secret-7", iface_.c_str(), false, true, false, true, false));
    });
    // The names and settings go through iscsiadm's command line; the two
    // secrets do not (every local user can read a command line).
    const std::string expected =
        node + "\n" + node + " -o update -n node.startup -v automatic\n" + node +
        " -o update -n node.session.auth.authmethod -v " + (c.auth == IscsiNoAuthType ? "None" : "CHAP") + "\n" +
        node + " -o update -n node.session.auth.username -v " + c.values[0] + "\n" + node +
        " -o update -n node.session.auth.username_in -v " + c.values[2] + "\n" + "-m node -T " + kTarget + "\n" +
        node + " -o update -n node.conn[0].iscsi.DataDigest -v None\n" + node +
        " -o update -n node.conn[0].iscsi.HeaderDigest -v CRC32C\n" + node + " --login\n" + "-m node -T " + kTarget +
        " -p 10.0.0.7:3260 -o update -n node.startup -v automatic\n";
    std::string logged = Since(mark);
    EXPECT_EQ(0u, logged.find(expected)) << logged;
    EXPECT_FALSE(Has(Log(), "chap-secret-9")) << "no argument vector holds the secret";
    EXPECT_FALSE(Has(Log(), "in-secret-7"));
    EXPECT_FALSE(Has(trace, "chap-secret-9")) << trace;
    EXPECT_FALSE(Has(trace, "in-secret-7")) << trace;
    // The node record holds every value, secrets included, and only its
    // owner can read it; the login made a session.
    const std::string recordPath = root_ + "/var/lib/iscsi/nodes/" + kTarget + "/10.0.0.7,3260,1/" + iface_;
    std::string record = ReadText(recordPath);
    EXPECT_TRUE(Has(record, std::string("node.session.auth.username = ") + c.values[0] + "\n")) << record;
    EXPECT_TRUE(Has(record, std::string("node.session.auth.password = ") + c.values[1] + "\n")) << record;
    EXPECT_TRUE(Has(record, std::string("node.session.auth.password_in = ") + c.values[3] + "\n")) << record;
    struct stat st;
    ASSERT_EQ(0, stat(recordPath.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    EXPECT_TRUE(Has(ReadText(root_ + "/sim/iscsi/session1/target"), kTarget));
  }
  // The persistent login is recorded on the target.
  TmISCSITargetPtr target;
  ASSERT_EQ(eOk, host_->GetISCSITarget(kTarget, target, false));
  EXPECT_LE(1u, target->GetPersistentLoginCount());
}

// A target that asks for CHAP logs the initiator in only with the name and
// secret it expects, and these reach iscsiadm through the node record alone.
TEST_F(IscsiLoginTest, ACHAPTargetTakesTheSecretsOfTheNodeRecord) {
  Start();
  WriteText(root_ + "/sim/iscsi/chap/" + kTarget, "chap-user chap-secret-9\ntarget-user target-secret-5\n");
  // A refused login, with no unaddressed iface to try again through.
  const ErrorStatus kRefused = eLoginToISCSIPreparationFailed;
  const struct {
    IscsiAuthTypes auth;
    const char* secret;
    const char* targetSecret;
    ErrorStatus rc;
  } cases[] = {
      {IscsiNoAuthType, "chap-secret-9", "target-secret-5", kRefused},
      {IscsiChapAuthType, "chap-secret-9", "target-secret-5", kRefused},  // no reverse names
      {IscsiMutualChapAuthType, "wrong-secret-1", "target-secret-5", kRefused},
      {IscsiMutualChapAuthType, "chap-secret-9", "wrong-secret-2", kRefused},
      {IscsiMutualChapAuthType, "chap-secret-9", "target-secret-5", eOk},
  };
  for (const auto& c : cases) {
    for (int sid = 1; sid < 9; ++sid) vtdm_test::RemoveTree(root_ + "/sim/iscsi/session" + std::to_string(sid));
    EXPECT_EQ(c.rc, device_->LoginToISCSITarget(TargetPortal(), c.auth, "chap-user", c.secret, "target-user",
                                                c.targetSecret, iface_.c_str(), false, false, false, false, false))
        << c.auth << " " << c.secret << " " << c.targetSecret;
    EXPECT_EQ(c.rc == eOk, vtdm_test::Exists(root_ + "/sim/iscsi/session1/target"));
  }
  for (const char* secret : {"chap-secret-9", "target-secret-5", "wrong-secret-1", "wrong-secret-2"})
    EXPECT_FALSE(Has(Log(), secret)) << secret;
}

// A secret that would make a line of its own in the node record is refused
// before anything is logged in.
TEST_F(IscsiLoginTest, ASecretWithALineBreakIsRefused) {
  Start();
  size_t mark = Log().size();
  // The login fails, and no unaddressed iface is there to try again through.
  EXPECT_EQ(eLoginToISCSIPreparationFailed, device_->LoginToISCSITarget(TargetPortal(), IscsiChapAuthType, "chap-user",
                                                 "x\nnode.startup = automatic", "", "", iface_.c_str(), false, false,
                                                 false, false, false));
  EXPECT_FALSE(Has(Since(mark), "--login")) << Since(mark);
  const std::string record = ReadText(root_ + "/var/lib/iscsi/nodes/" + kTarget + "/10.0.0.7,3260,1/" + iface_);
  EXPECT_FALSE(Has(record, "node.session.auth.password = x")) << record;
}

TEST_F(IscsiLoginTest, AMissingNodeRecordIsCreatedFirst) {
  Start();
  vtdm_test::RemoveTree(root_ + "/var/lib/iscsi/nodes/" + kTarget);
  size_t mark = Log().size();
  EXPECT_EQ(eOk, device_->LoginToISCSITarget(TargetPortal(), IscsiNoAuthType, "", "", "", "", iface_.c_str(), false,
                                             false, false, false, false));
  const std::string node = "-m node -I " + iface_ + " -T " + kTarget + " -p 10.0.0.7:3260";
  EXPECT_EQ(0u, Since(mark).find(node + "\n" + node + " -o new\n" + node + " -o update -n node.startup -v manual\n"))
      << Since(mark);
}

TEST_F(IscsiLoginTest, AFailedLoginIsRetriedOnlyThroughAnotherUnaddressedIface) {
  Start();
  // The target is offered nowhere any more: every login fails.
  WriteText(root_ + "/sim/iscsi/st-server/10.0.0.9", "");
  const std::string dhcpIface = root_ + "/var/lib/iscsi/ifaces/kzx2i.dhcp";
  const std::string own = ReadText(root_ + "/var/lib/iscsi/ifaces/" + iface_);
  auto login = [&] {
    return device_->LoginToISCSITarget(TargetPortal(), IscsiNoAuthType, "", "", "", "", iface_.c_str(), false, false,
                                       false, false, false);
  };
  // No unaddressed iface: the preparation status.
  EXPECT_EQ(eLoginToISCSIPreparationFailed, login());
  // The unaddressed iface is the one just tried: 1 without a retry.
  std::string withAny = own;
  withAny.insert(withAny.find("# END RECORD"), "iface.ipaddress = 0.0.0.0\n");
  WriteText(root_ + "/var/lib/iscsi/ifaces/" + iface_, withAny);
  ASSERT_EQ(eOk, device_->refresh());
  size_t mark = Log().size();
  EXPECT_EQ(eFailed, login());
  EXPECT_FALSE(Has(Since(mark), "-I kzx2i.dhcp"));
  // Another unaddressed iface of the device: one retry through it, whose
  // failing login is the result.
  WriteText(root_ + "/var/lib/iscsi/ifaces/" + iface_, own);
  std::string dhcp = own;
  dhcp.insert(dhcp.find("# END RECORD"), "iface.ipaddress = 0.0.0.0\n");
  WriteText(dhcpIface, dhcp);
  ASSERT_EQ(eOk, device_->refresh());
  mark = Log().size();
  EXPECT_EQ(eLoginISCSITargetFailed, login());
  std::string logged = Since(mark);
  EXPECT_TRUE(Has(logged, "-m node -I " + iface_ + " -T " + kTarget + " -p 10.0.0.7:3260 --login\n")) << logged;
  EXPECT_TRUE(Has(logged, std::string("-m node -I kzx2i.dhcp -T ") + kTarget + " -p 10.0.0.7:3260 --login\n"))
      << logged;
}

TEST_F(IscsiLoginTest, PingRepliesAndRefusals) {
  Start();
  U32 replies = 7;
  size_t mark = Log().size();
  EXPECT_EQ(eOk, device_->ISCSIPing("10.0.0.7", 3, 56, 1000, replies, iface_.c_str()));
  EXPECT_EQ(0u, replies);
  EXPECT_EQ("-m iface -I " + iface_ + " -C ping -a 10.0.0.7 -b 56 -c 3 -i 1000\n", Since(mark));
  EXPECT_EQ(eFailed, device_->ISCSIPing("10.9.9.9", 3, 56, 1000, replies, iface_.c_str()));
  EXPECT_EQ(1u, replies);
  // Neither a path nor an option reaches the command.
  mark = Log().size();
  replies = 0;
  EXPECT_EQ(eFailed, device_->ISCSIPing("10.0.0.7", 1, 56, 1000, replies, "../x"));
  EXPECT_EQ(eFailed, device_->ISCSIPing("-h", 1, 56, 1000, replies, iface_.c_str()));
  EXPECT_EQ(1u, replies);
  EXPECT_EQ("", Since(mark));
}

TEST_F(IscsiLoginTest, TheHostTakesTheDiscoveryPortalsWithIt) {
  Start();
  TmPortalPtr portal;
  ASSERT_EQ(eOk, device_->GetDiscoveryPortal(U16{0}, portal, false));
  const U32 handle = portal->GetObjHandle();
  void* object = nullptr;
  ASSERT_EQ(OK, lookupHandle(kVtDM_Portal, handle, &object));
  portal = nullptr;
  device_ = nullptr;
  host_ = nullptr;
  model_.reset();
  // The portal was destroyed with its device: its handle names nothing.
  EXPECT_NE(OK, lookupHandle(kVtDM_Portal, handle, &object));
}

class IscsiLogoutTest : public IscsiLoginTest {};

TEST_F(IscsiLogoutTest, OnlyTheDevicesOwnSessionIsLoggedOut) {
  model_.reset(new vtdm_test::ModelOnHost("demo"));
  root_ = model_->root();
  host_ = model_->Start();
  ASSERT_NE(nullptr, host_.p);
  TmISCSIDevice* eth1 = vtdm_test::FindISCSIDevice(host_, "3:0:0:iscsi_eth1");
  TmISCSIDevice* eth4 = vtdm_test::FindISCSIDevice(host_, "4:0:1:iscsi_eth4");
  ASSERT_NE(nullptr, eth1);
  ASSERT_NE(nullptr, eth4);
  // Session 1 runs over eth1's device: the Morvik eth4's device does not know it.
  size_t mark = Log().size();
  EXPECT_EQ(eFailed, eth4->Logout("1"));
  EXPECT_EQ(eFailed, eth1->Logout("2"));
  EXPECT_FALSE(Has(Since(mark), "-u")) << Since(mark);
  EXPECT_EQ(eOk, eth1->Logout("1"));
  EXPECT_TRUE(Has(Since(mark), "-m session -r 1 -u\n")) << Since(mark);
  EXPECT_FALSE(vtdm_test::Exists(root_ + "/sim/iscsi/session1"));
  // The session object stays until the next refresh, detached from its target.
  EXPECT_EQ(1u, eth1->GetSessionCount(false));
  TmISCSITargetPtr target;
  ASSERT_EQ(eOk, host_->GetISCSITarget("iqn.2001-04.com.veltrin:storage.lun0", target, false));
  EXPECT_EQ(0u, target->GetISCSISessionsCount());
  // Logged out already: iscsiadm refuses, and so does the device.
  EXPECT_EQ(eFailed, eth1->Logout("1"));
}

}  // namespace
