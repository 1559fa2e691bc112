// The iSCSI configuration procedures in process on a host with one offload
// device: every change needs the configuration password and otherwise
// changes nothing; with it the change reaches the iscsiadm stand-in and the
// root's iSCSI files and is announced; counts, lengths and iface names are
// refused before the library sees them; no secret reaches the agent's log.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ApiTestUtil.h"
#include "SimAdapter.h"
#include "TreeExpect.h"

#include "AgentLog.h"
#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "RequestFrame.h"

namespace {

using vtdm_test::Children;
using vtdm_test::DrainEvents;
using vtdm_test::ReadText;

// One adapter with one port is enough for the fixture: its walk down the handles keeps a single
// device, and the tests address that device and the host.
const char kHost[] =
    "host plain\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n";
const char kTarget[] = "iqn.2024-01.com.example:disk1";
// Two of the wrong passwords tried below are this text in another case and this text with a space
// behind it, so a change here has to be made there too.
const char kRight[] = "Right-Pw1";
// The log checks search for the beginning of this text, not the whole. With another beginning they
// would pass without checking anything.
const char kSecret[] = "Chap-Secret-15x";

// Each match replaces the one before, so with several matches the last one that readdir delivers
// is returned, in no sorted order. The result is empty when the folder can't be opened or holds no
// match.
std::string FirstEntry(const std::string& dir, const std::string& prefix) {
  std::string found;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return found;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) found = e->d_name;
  closedir(d);
  return found;
}

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  // The field is cleared first, so a short text is followed by zeros. A text of N or more
  // characters fills the field and leaves no terminator, which lets a test send an unterminated
  // text.
  memset(field, 0, N);
  memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// The status of a Status slot, released after reading.
int Answer(PStatus* slot) {
  EXPECT_NE(nullptr, slot);
  // The status is copied before the release below frees the record it lies in. -99 stands for a
  // missing answer, and no test expects it.
  const int status = (slot != nullptr && *slot != nullptr) ? (*slot)->iStatus : -99;
  // The XDR routine is the one for the pointer type, so it gets the slot's address and frees the
  // record behind it, not the slot itself.
  if (slot != nullptr) xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), reinterpret_cast<char*>(slot));
  return status;
}

// Handle and kind have to match in the same event. Other events and their order are ignored, so a
// test can look for its own announcement among several.
bool Posted(const std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>>& events, VtDM_UINT32 handle,
            eVtDM_CONFIG_TYPES kind) {
  for (const auto& e : events)
    if (e.first == handle && e.second == static_cast<VtDM_UINT32>(kind)) return true;
  return false;
}

// Each test gets a host of its own, built by the constructor, while the request frame is started
// once for the suite. SetUp then finds the handles that the request helpers put into their
// requests.
class IscsiCfgHandlers : public ::testing::Test {
 protected:
  IscsiCfgHandlers() : api_(kHost) {}
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api_.status);
    root_ = api_.root();
    getAgentConfigFilePath();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the logging level is set. The tests below rely on INFO and DETAIL lines being logged
    // at this level.
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=400\n";
    setLoggingLevel();
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kRight));
    VtDM_HostInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&info));
    host_ = info.Handle;
    // The walk goes from adapter to port to function to iSCSI device and keeps the last handle it
    // meets. The handle starts as 0, so the check after the loop catches a host without such a
    // device.
    for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, host_))
      for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p))
          for (VtDM_UINT32 d : Children(VtDM_GetISCSIHandles, f)) device_ = d;
    ASSERT_NE(0u, device_);
    // The name of an existing iface file serves as the valid iface name in the tests, next to the
    // malformed names that have to be refused.
    iface_ = FirstEntry(root_ + "/var/lib/iscsi/ifaces", "kzx2i.");
    ASSERT_FALSE(iface_.empty());
    // A SendTargets server at 10.0.0.9 that offers the target at 10.0.0.7:3260.
    vtdm_test::WriteText(root_ + "/sim/iscsi/st-server/10.0.0.9", std::string("10.0.0.7:3260,1 ") + kTarget + "\n");
    // The iSNS server offers a target with another name than the SendTargets server, so the two
    // kinds of discovery can't be mistaken for each other.
    vtdm_test::WriteText(root_ + "/sim/iscsi/isns-server/10.0.0.5", "10.0.0.7:3260,1 iqn.2024-01.com.example:isns\n");
    // Events raised while the host was set up are thrown away here. Otherwise a test that expects
    // no event at all would fail on them.
    DrainEvents();
  }
  // What the host keeps of its iSCSI settings, to see that nothing changed.
  std::string HostState() {
    // The iscsiadm log is part of the state, so a command that ran counts as a change even if it
    // left both files as they were.
    return ReadText(root_ + "/sim/log/iscsiadm.log") + "|" + ReadText(root_ + "/etc/iscsi/initiatorname.iscsi") +
           "|" + ReadText(root_ + "/etc/iscsi/iscsid.conf");
  }
  std::string IscsiadmLog() { return ReadText(root_ + "/sim/log/iscsiadm.log"); }

  // This helper and those below share one pattern: a cleared request, the handles cast to the
  // signed fields with the same 32 bits, the password, then the procedure called directly with a
  // null svc_req. They return the status of the answer.
  int InitiatorName(const char* password, const std::string& name) {
    SetISCSIInitiatorNameRequest r;
    memset(&r, 0, sizeof r);
    r.iHostHash = static_cast<int>(host_);
    Put(r.acInitiatorName, name);
    Put(r.security.acPassword, password);
    return Answer(setiscsiinitiatorname_1_svc(&r, nullptr));
  }
  int ChapSecret(const char* password, const std::string& secret) {
    SetISCSICHAPSecretRequest r;
    memset(&r, 0, sizeof r);
    r.hostHandle = static_cast<int>(host_);
    Put(r.acCHAPSecret, secret);
    Put(r.security.acPassword, password);
    return Answer(setiscsichapsecret_1_svc(&r, nullptr));
  }
  // Flag 0 adds, 1 removes and 2 refreshes; 3 is used as an unknown request. The length is a
  // parameter of its own, so that a test can let it disagree with the text.
  int Isns(const char* password, int flag, const std::string& server, int length) {
    ISNSServerRequest r;
    memset(&r, 0, sizeof r);
    r.iHostHash = static_cast<int>(host_);
    r.iAddRemoveFlag = flag;
    r.isnsServer.iLength = length;
    Put(r.isnsServer.acServer, server);
    Put(r.security.acPassword, password);
    return Answer(addremoverefreshisnsserver_1_svc(&r, nullptr));
  }
  int AddPortal(const char* password, const std::string& address, const std::string& iface, int* made) {
    AddISCSIDiscoveryPortalRequest r;
    memset(&r, 0, sizeof r);
    r.iISCSIHandle = static_cast<int>(device_);
    r.iPortNumber = 3260;
    Put(r.acIPAddress, address);
    Put(r.acifaceFileName, iface);
    // The CHAP secret goes along with each portal request, so the log check after a successful
    // call has something that could have leaked.
    Put(r.acCHAPPW, kSecret);
    Put(r.security.acPassword, password);
    PStatus* slot = addiscsidiscoveryportal_1_svc(&r, nullptr);
    // The new handle has to be read before Answer releases the record. Without an answer the
    // caller's value stays as it was.
    if (slot != nullptr && *slot != nullptr) *made = (*slot)->iReserved;
    return Answer(slot);
  }
  int Login(const char* password, int portal, const std::string& iface) {
    ISCSITargetLoginRequest r;
    memset(&r, 0, sizeof r);
    r.iISCSIHandle = static_cast<int>(device_);
    r.iISCSITargetPortalHandle = portal;
    Put(r.acifaceFileName, iface);
    r.bPersist = 1;
    Put(r.security.acPassword, password);
    return Answer(iscsilogintotarget_1_svc(&r, nullptr));
  }
  // A static target of one portal: an IPv4 text, or (isIPv4 0) the IPv6
  // address ::.
  int StaticTarget(const char* password, int count, const std::string& iface, int* made,
                   const std::string& address = "192.168.1.20", int isIPv4 = 1,
                   const std::string& name = "iqn.2024-01.com.example:static") {
    AddIscsiStaticTargetRequest r;
    memset(&r, 0, sizeof r);
    r.iHostHash = static_cast<int>(host_);
    // The count is sent as given, while the list below holds exactly one portal. Tests use this to
    // send counts that are negative, zero, huge or larger than the list.
    r.iPortalCount = count;
    Put(r.acTargetName, name);
    Put(r.acIfaceFileName, iface);
    IscsiPortalInfo portal;
    // Clearing the record ends the list after this one portal and leaves the IPv6 bytes zero,
    // which is the address :: when isIPv4 is 0.
    memset(&portal, 0, sizeof portal);
    portal.bIsIPv4 = isIPv4;
    Put(portal.acIPv4Str, address);
    portal.iPortNumber = 3260;
    r.portals = &portal;
    Put(r.security.acPassword, password);
    PAddIscsiStaticTargetResponse* slot = addiscsistatictarget_1_svc(&r, nullptr);
    EXPECT_NE(nullptr, slot);
    int status = -99;
    if (slot != nullptr && *slot != nullptr) {
      // Status and handle are copied out before the response is freed. As the caller's handle is
      // written only when there is a response, a test can start it at 0 and see whether one was
      // reported.
      status = (*slot)->status.iStatus;
      *made = (*slot)->iNewTargetHandle;
    }
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PAddIscsiStaticTargetResponse), reinterpret_cast<char*>(slot));
    return status;
  }
  // The procedures that take a GenericRequest differ only in the handler passed in. Most calls
  // need one handle; removing a target needs two, the host in hash and the target in hash1.
  int Generic(PStatus* (*handler)(GenericRequest*, struct svc_req*), const char* password, VtDM_UINT32 hash,
              VtDM_UINT32 hash1 = 0) {
    GenericRequest r;
    memset(&r, 0, sizeof r);
    r.hash = static_cast<int>(hash);
    r.hash1 = static_cast<int>(hash1);
    Put(r.security.acPassword, password);
    return Answer(handler(&r, nullptr));
  }
  int Logout(const char* password, VtDM_UINT32 session) {
    ISCSILogoutRequest r;
    memset(&r, 0, sizeof r);
    r.iISCSIHandle = static_cast<int>(device_);
    r.iSessionHandle = static_cast<int>(session);
    Put(r.security.acPassword, password);
    return Answer(iscsilogout_1_svc(&r, nullptr));
  }

  vtdm_test::ApiOnHost api_;
  std::string root_, iface_;
  VtDM_UINT32 host_ = 0, device_ = 0;
};

TEST_F(IscsiCfgHandlers, EveryChangeWithAWrongPasswordAnswersMinusThreeAndChangesNothing) {
  const std::string before = HostState();
  int made = 0;
  // Several entries use 1 as a made-up portal, session or target handle. The expected answer is
  // still -3, which shows that the password is judged before the handles are.
  const std::vector<std::pair<const char*, std::function<int(const char*)>>> changes = {
      {"initiator name", [&](const char* pw) { return InitiatorName(pw, "iqn.2024-01.com.example:other"); }},
      {"chap secret", [&](const char* pw) { return ChapSecret(pw, kSecret); }},
      {"isns add", [&](const char* pw) { return Isns(pw, 0, "10.0.0.5", 8); }},
      {"isns remove", [&](const char* pw) { return Isns(pw, 1, "10.0.0.5", 8); }},
      {"discovery portal", [&](const char* pw) { return AddPortal(pw, "10.0.0.9", iface_, &made); }},
      {"static target", [&](const char* pw) { return StaticTarget(pw, 1, "", &made); }},
      {"login", [&](const char* pw) { return Login(pw, 1, iface_); }},
      {"logout", [&](const char* pw) { return Logout(pw, 1); }},
      {"remove portal", [&](const char* pw) { return Generic(removeiscsidiscoveryportal_1_svc, pw, 1); }},
      {"remove logins", [&](const char* pw) { return Generic(removeiscsipersistentlogin_1_svc, pw, 1); }},
      {"detach", [&](const char* pw) { return Generic(iscsisessiondetachfromtarget_1_svc, pw, 1); }},
      {"remove target", [&](const char* pw) { return Generic(removehosttarget_1_svc, pw, host_, 1); }},
  };
  for (const auto& change : changes)
    for (const char* wrong : {"wrong", "", "right-pw1", "Right-Pw1 "}) {
      // The four passwords are an unrelated one, an empty one, one in the wrong case and one with
      // a trailing space. The last two would slip past a comparison that ignores case or trims
      // blanks.
      EXPECT_EQ(-3, change.second(wrong)) << change.first << " with \"" << wrong << "\"";
      EXPECT_EQ(before, HostState()) << change.first;
    }
  EXPECT_EQ(0, made) << "no handle of a thing never made";
  EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(IscsiCfgHandlers, InitiatorNameReachesTheRootAndTheSecretIsNeverLogged) {
  const char name[] = "iqn.2024-01.com.example:through-agent";
  // The file is read before the secrets are sent, so that the comparison below can show that the
  // refused secrets left no trace in it.
  const std::string conf = ReadText(root_ + "/etc/iscsi/iscsid.conf");
  // The agent logs to standard output here, so capturing it yields the log text. The capture has
  // to be ended before another one can start.
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, InitiatorName(kRight, name));
  // The host does not support a CHAP shared secret.
  EXPECT_EQ(static_cast<int>(VtDM_eNotSupported), ChapSecret(kRight, kSecret));
  // The library looks at the length before it looks at support: the five characters here get the
  // length status, while the 15 characters above got as far as not supported.
  EXPECT_EQ(static_cast<int>(VtDM_eInvalidChapSecretLength), ChapSecret(kRight, "short"));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, log.find("Initiator name iqn.2024-01.com.example:through-agent")) << log;
  EXPECT_EQ(std::string::npos, log.find("Chap-Secret")) << log;
  EXPECT_NE(std::string::npos, ReadText(root_ + "/etc/iscsi/initiatorname.iscsi")
                                   .find(std::string("InitiatorName=") + name + "\n"));
  EXPECT_EQ(conf, ReadText(root_ + "/etc/iscsi/iscsid.conf"));
  const auto events = DrainEvents();
  EXPECT_TRUE(Posted(events, host_, SET_ISCSI_INIATOR_NAME_FLAG));
  // Only the name change may be announced. The secret was refused, so an event for it would report
  // a change that never happened.
  EXPECT_FALSE(Posted(events, host_, SET_ISCSI_CHAP_SHARED_SECRET_MASK_FLAG));
  // A secret that fills the whole field is taken as its first 255 characters
  // (too long for the library, which refuses it) and read no further.
  EXPECT_EQ(static_cast<int>(VtDM_eInvalidChapSecretLength), ChapSecret(kRight, std::string(300, 'x')));
}

TEST_F(IscsiCfgHandlers, IsnsServersByLengthListedAndRefreshedWithoutPassword) {
  // The name is the first iLength characters, whatever follows them.
  const size_t mark = IscsiadmLog().size();
  EXPECT_EQ(0, Isns(kRight, 0, "10.0.0.5garbage", 8));
  EXPECT_NE(std::string::npos, IscsiadmLog().substr(mark).find("-t isns -p 10.0.0.5 --discover\n")) << IscsiadmLog();
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISNS_SERVER_ADD_FLAG));

  GenericRequest get;
  memset(&get, 0, sizeof get);
  get.hash = static_cast<int>(host_);
  PGetISNSServerResponse* slot = getisnsservers_1_svc(&get, nullptr);
  ASSERT_NE(nullptr, slot);
  ASSERT_NE(nullptr, *slot);
  EXPECT_EQ(0, (*slot)->status.iStatus);
  EXPECT_EQ(1, (*slot)->iCount);
  ASSERT_NE(nullptr, (*slot)->server);
  EXPECT_STREQ("10.0.0.5", (*slot)->server->acServer);
  // In the answer the length stays 0, so a reader has to go by the terminator of the name. In a
  // request it is the length that counts.
  EXPECT_EQ(0, (*slot)->server->iLength);
  EXPECT_EQ(nullptr, (*slot)->server->next);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetISNSServerResponse), reinterpret_cast<char*>(slot));

  // A refresh needs no password: it reaches the library, whose answer comes
  // back (the library does not refresh iSNS servers).
  char server[] = "10.0.0.5";
  // The expected status comes from calling the library directly with the same server, so the test
  // holds whatever status that is. A password check would have answered -3 instead. The array is
  // writable because the library takes a non-const pointer.
  EXPECT_EQ(static_cast<int>(VtDM_ISNSServerRefresh(host_, reinterpret_cast<VtDM_UINT8*>(server))),
            Isns("not the password", 2, "10.0.0.5", 8));
  EXPECT_EQ(1, Isns(kRight, 3, "10.0.0.5", 8)) << "no such request type";
  // The state is taken after the add above, so the comparison covers just the requests with a bad
  // length.
  const std::string before = HostState();
  for (int length : {-1, 513, 0x7FFFFFFF})
    EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), Isns(kRight, 0, "10.0.0.6", length)) << length;
  EXPECT_EQ(before, HostState());
  // The server added at the start can still be removed, which shows that the refused requests in
  // between did not disturb the list.
  EXPECT_EQ(0, Isns(kRight, 1, "10.0.0.5", 8));
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISNS_SERVER_REMOVE));
}

TEST_F(IscsiCfgHandlers, DiscoveryLoginLogoutAndRemovalThroughTheAgent) {
  int made = 0;
  // Iface names that would name another file or read as an option.
  const std::string before = HostState();
  // These 65 characters are harmless letters, so only the length can be the reason for the
  // refusal. The string has to outlive the loop, which holds a pointer into it.
  const std::string tooLong(65, 'a');
  for (const char* bad : {"../ifaces", "-o", "a b", ".", "x/y", tooLong.c_str()}) {
    // The password is right here, so the refusal is down to the iface name. Both procedures that
    // take such a name are tried with each bad one.
    EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), AddPortal(kRight, "10.0.0.9", bad, &made)) << bad;
    EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), Login(kRight, 1, bad)) << bad;
  }
  EXPECT_EQ(before, HostState());

  testing::internal::CaptureStdout();
  ASSERT_EQ(0, AddPortal(kRight, "10.0.0.9", iface_, &made));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::string::npos, log.find("Chap-Secret")) << log;
  const auto discovery = Children(VtDM_GetISCSIDiscoveryPortalHandles, device_);
  ASSERT_EQ(1u, discovery.size());
  // The library returns unsigned handles and the wire record carries a signed int, hence the cast
  // before comparing.
  EXPECT_EQ(discovery[0], static_cast<VtDM_UINT32>(made)) << "the new portal's handle in iReserved";
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISCSI_ADD_DISCOVERY_PORTAL));

  auto targets = Children(VtDM_GetHostiSCSITargetHandles, host_);
  ASSERT_EQ(1u, targets.size());
  auto portals = Children(VtDM_GetISCSITargetPortalHandles, targets[0]);
  ASSERT_EQ(1u, portals.size());
  // The discovery has already written to the log, so the login command is looked for only in what
  // is added from here on.
  size_t mark = IscsiadmLog().size();
  ASSERT_EQ(0, Login(kRight, static_cast<int>(portals[0]), iface_));
  EXPECT_NE(std::string::npos, IscsiadmLog().substr(mark).find(std::string(" -T ") + kTarget + " -p 10.0.0.7:3260 --login"));
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISCSI_LOGIN_TO_TARGET));

  VtDM_UINT32 n = 0;
  // With a null array the call yields just the number of sessions. One variable can take the
  // result of the second call because the number is checked to be 1 first.
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSISessionHandles(device_, &n, nullptr, 1));
  ASSERT_EQ(1u, n);
  VtDM_UINT32 session = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSISessionHandles(device_, &n, &session, 1));
  mark = IscsiadmLog().size();
  ASSERT_EQ(0, Logout(kRight, session));
  // The request names the session by the library's handle, but iscsiadm wants its own session
  // number, here 1. The check shows that the handle was translated on the way.
  EXPECT_NE(std::string::npos, IscsiadmLog().substr(mark).find("-m session -r 1 -u\n"));
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISCSI_LOGOUT));

  // The handle found by the library is used, not a made-up one, so the call gets past the password
  // and really removes the portal, as the empty list below confirms.
  ASSERT_EQ(0, Generic(removeiscsidiscoveryportal_1_svc, kRight, discovery[0]));
  EXPECT_TRUE(Children(VtDM_GetISCSIDiscoveryPortalHandles, device_).empty());
  EXPECT_TRUE(Posted(DrainEvents(), host_, ISCSI_REMOVE_DISCOVERY_PORTAL));
}

TEST_F(IscsiCfgHandlers, StaticTargetCountsAreCheckedAndTheTargetIsAddedAndRemoved) {
  int made = 0;
  const std::string before = HostState();
  for (int count : {-1, 100000})
    EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), StaticTarget(kRight, count, "", &made)) << count;
  EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), StaticTarget(kRight, 1, "../x", &made));
  // A count of 0 passes the agent's own check and is refused by the library with a status of its
  // own, while -1 and 100000 end earlier as an invalid parameter.
  EXPECT_EQ(static_cast<int>(VtDM_eBadFifthParams), StaticTarget(kRight, 0, "", &made)) << "the library's answer";
  EXPECT_EQ(before, HostState());
  EXPECT_EQ(0, made);

  // A count above the list's length reads the one portal the list holds.
  ASSERT_EQ(0, StaticTarget(kRight, 5, "", &made));
  // A handle of 0 would make the comparison and the removal below meaningless, so the test stops
  // here.
  ASSERT_NE(0, made);
  EXPECT_TRUE(Posted(DrainEvents(), host_, ADD_ISCSI_STATIC_TARGET));
  const auto targets = Children(VtDM_GetHostiSCSITargetHandles, host_);
  ASSERT_EQ(std::vector<VtDM_UINT32>{static_cast<VtDM_UINT32>(made)}, targets);
  const auto portals = Children(VtDM_GetISCSITargetPortalHandles, targets[0]);
  ASSERT_EQ(1u, portals.size());
  VtDM_PORTAL_R_INFO portal;
  memset(&portal, 0, sizeof portal);
  portal.Version = 1;
  VtDM_PORTAL_R_INFO* pp = &portal;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIPortalInfos(1, const_cast<VtDM_UINT32*>(portals.data()), &pp));
  const unsigned char expected[4] = {0xC0, 0xA8, 0x01, 0x14};
  EXPECT_EQ(0, memcmp(expected, &portal.IpV4Address, 4));
  // The unary plus makes an int out of the field, so the macro binds to a temporary value and not
  // to the member of the library's record.
  EXPECT_EQ(3260, +portal.PortNumber);

  ASSERT_EQ(0, Generic(removehosttarget_1_svc, kRight, host_, static_cast<VtDM_UINT32>(made)));
  EXPECT_TRUE(Posted(DrainEvents(), host_, REMOVE_HOST_TARGET));
  EXPECT_TRUE(Children(VtDM_GetHostiSCSITargetHandles, host_).empty());
}

// A portal address that is no address is refused with the status of a bad
// portal array, and nothing is stored: no node record, no target, no event.
TEST_F(IscsiCfgHandlers, AStaticTargetPortalThatIsNoAddressIsRefused) {
  const std::string before = HostState();
  int made = 0;
  const std::string tooLong(16, '1');
  // Some of these are near misses that a lenient parser takes: inet_aton accepts three parts and
  // hexadecimal numbers. The others have an octet of 256, blanks around the address or no address
  // at all.
  for (const std::string& address :
       {std::string("-EVIL18"), std::string(""), std::string("192.168.1.256"), std::string("192.168.1"),
        std::string(" 192.168.1.20"), std::string("192.168.1.20\n"), std::string("0x0a.0.0.1"), tooLong})
    EXPECT_EQ(static_cast<int>(VtDM_eBadFourthParams), StaticTarget(kRight, 1, "", &made, address)) << address;
  EXPECT_EQ(static_cast<int>(VtDM_eBadFourthParams), StaticTarget(kRight, 1, "", &made, "", 0)) << "IPv6 ::";
  EXPECT_EQ(before, HostState());
  EXPECT_EQ(0, made);
  EXPECT_TRUE(Children(VtDM_GetHostiSCSITargetHandles, host_).empty());
  EXPECT_TRUE(DrainEvents().empty());
}

// Nothing of a request is logged before its password matched; once it has,
// a text with line breaks stays on its one line, escaped.
TEST_F(IscsiCfgHandlers, RequestTextsAreLoggedOnlyBehindThePasswordAndEscaped) {
  // The text tries to end its log line and begin one that looks like the agent's own, with a time
  // and a level. The carriage return at the end could make a terminal overwrite the line.
  const std::string forged = "iqn.2024-01.com.example:x\n[12:00:00 INFO   ] forged\r";
  testing::internal::CaptureStdout();
  int made = 0;
  EXPECT_EQ(-3, InitiatorName("wrong", forged));
  EXPECT_EQ(-3, StaticTarget("wrong", 1, "", &made, "192.168.1.20", 1, forged));
  // The handles 4242 and 4343 are recognisable numbers, so that the search below can tell whether
  // the numbers of a refused request were logged as well as its texts.
  EXPECT_EQ(-3, Login("wrong", 4242, iface_));
  EXPECT_EQ(-3, Generic(removehosttarget_1_svc, "wrong", host_, 4343));
  const std::string refused = testing::internal::GetCapturedStdout();
  for (const char* text : {"forged", "example:x", "4242", "4343"})
    EXPECT_EQ(std::string::npos, refused.find(text)) << text << " in\n" << refused;

  testing::internal::CaptureStdout();
  // The statuses are ignored on purpose: whether the library takes such a name doesn't matter
  // here, only how the agent logs it.
  InitiatorName(kRight, forged);
  StaticTarget(kRight, 1, "", &made, "192.168.1.20", 1, forged);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::string::npos, log.find("\n[12:00:00")) << log;
  EXPECT_EQ(std::string::npos, log.find('\r')) << log;
  // The doubled backslashes stand for single ones, so the log must hold a backslash and a letter
  // where the request had a line break or a carriage return.
  const std::string escaped = "iqn.2024-01.com.example:x\\n[12:00:00 INFO   ] forged\\r";
  EXPECT_NE(std::string::npos, log.find(" INFO   ] Initiator name " + escaped + " for host hash ")) << log;
  EXPECT_NE(std::string::npos, log.find(" INFO   ] hash " + std::to_string(host_) + " target " + escaped)) << log;
  EXPECT_NE(std::string::npos, log.find(" DETAIL ] TargetName " + escaped + "\n")) << log;
  DrainEvents();
}

// ---- the boot configuration of the demo host's eth1 iSCSI device ----------------

class IscsiBootHandlers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  // The steps build on each other: find the device that belongs to eth1, put a boot block into the
  // image of that adapter, then refresh the device so that the library sees the block.
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api_.status);
    getAgentConfigFilePath();
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=400\n";
    setLoggingLevel();
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kRight));
    // The iSCSI device whose MAC address is that of eth1's iface file.
    const std::string ifaces = api_.root() + "/var/lib/iscsi/ifaces";
    std::string mac;
    for (const std::string& f : vtdm_test::DirEntries(ifaces)) {
      const std::string text = ReadText(ifaces + "/" + f);
      const std::string key = "iface.hwaddress = ";
      // Only a file that names eth1 and also has a hardware address counts. The address text is 17
      // characters long, six pairs of digits and five separators, which the check after the loop
      // relies on.
      if (text.find("iface.net_ifacename = eth1\n") != std::string::npos && text.find(key) != std::string::npos)
        mac = text.substr(text.find(key) + key.size(), 17);
    }
    ASSERT_EQ(17u, mac.size());
    VtDM_UINT8 want[6];
    // Each pair of digits and its separator take three characters, so byte 2 is read from
    // characters 6 and 7.
    for (int i = 0; i < 6; ++i) want[i] = static_cast<VtDM_UINT8>(strtoul(mac.substr(3 * i, 2).c_str(), nullptr, 16));
    for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
      for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p))
          for (VtDM_UINT32 d : Children(VtDM_GetISCSIHandles, f)) {
            VtDM_ISCSI_R_INFO info;
            VtDM_ISCSI_R_INFO* one[1] = {&info};
            memset(&info, 0, sizeof info);
            info.Version = 1;
            // A device whose information can't be read is passed over, and the check after the
            // loop then reports if none matched.
            if (VtDM_GetISCSIInfos(1, &d, one) == VtDM_eOk && memcmp(info.MACAddress.MAC_Address, want, 6) == 0)
              device_ = d;
          }
    ASSERT_NE(0u, device_);
    // An empty boot block in eth1's NVRAM image, so the device has a
    // configuration to change.
    constexpr size_t kBlockAt = 0x2000;
    std::string block(1024, '\0');
    block[0] = 0x53, block[1] = 0x49, block[2] = 0x00, block[3] = 0x01;
    // The bytes of each 32-bit word are reversed, because the image keeps its words in the
    // opposite byte order. The first word, 53 49 00 01, becomes 01 00 49 53.
    for (size_t i = 0; i + 4 <= block.size(); i += 4) {
      std::swap(block[i], block[i + 3]);
      std::swap(block[i + 1], block[i + 2]);
    }
    std::string img;
    ASSERT_TRUE(vtdm::ReadFile(vtdm::SimAdapterDir(api_.root(), "eth1") + "/nvram.bin", img));
    // As many bytes are taken out as are put in, so an image that reaches 0x2400 keeps its size
    // and what lies behind the block stays in place.
    img.replace(kBlockAt, block.size(), block);
    std::string err;
    ASSERT_TRUE(vtdm::SetSimImage(api_.root(), "eth1", vtdm::SimImage::kNvram, img, &err)) << err;
    // The library may already have read the device before the image was changed, so it is told to
    // read it again.
    ASSERT_EQ(VtDM_eOk, VtDM_Refresh(device_, 0xFFFFFFFF));
  }
  VtDM_ISCSI_BOOT_CFG_INFO Library() {
    VtDM_ISCSI_BOOT_CFG_INFO r;
    // The record is cleared before the library fills it, so two of them can be compared byte by
    // byte with memcmp. Reading past the agent also shows the secrets that the agent's answer
    // leaves blank.
    memset(&r, 0, sizeof r);
    r.Version = 1;
    VtDM_ISCSI_BOOT_CFG_INFO* one[1] = {&r};
    EXPECT_EQ(VtDM_eOk, VtDM_GetISCSIBootCfgInfo(1, &device_, one));
    return r;
  }
  int Set(const char* password, const IscsiBootCfg& config) {
    SetISCSIBootConfigRequest r;
    memset(&r, 0, sizeof r);
    r.iscsiHash = static_cast<int>(device_);
    r.config = config;
    Put(r.security.acPassword, password);
    return Answer(setiscsibootconfig_1_svc(&r, nullptr));
  }
  // The agent's answer to a read, with its status.
  IscsiBootCfg Get(int* status) {
    GenericRequest r;
    memset(&r, 0, sizeof r);
    r.hash = static_cast<int>(device_);
    PGetISCSIBootCfgResponse* slot = getiscsibootcfg_1_svc(&r, nullptr);
    IscsiBootCfg out;
    memset(&out, 0, sizeof out);
    *status = -99;
    if (slot != nullptr && *slot != nullptr) {
      // The configuration is copied by value, texts included, so it stays valid after the response
      // is freed below.
      out = (*slot)->config;
      *status = (*slot)->status.iStatus;
    }
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetISCSIBootCfgResponse), reinterpret_cast<char*>(slot));
    return out;
  }

  vtdm_test::ApiOnHost api_;
  VtDM_UINT32 device_ = 0;
};

TEST_F(IscsiBootHandlers, AWriteReachesTheDeviceAReadHidesTheSecretsAndAReadThenWriteKeepsThem) {
  IscsiBootCfg w;
  memset(&w, 0, sizeof w);
  Put(w.acInitiatorName, "iqn.2001-04.com.veltrin:boot");
  Put(w.acChapID, "initiator");
  Put(w.acChapSecret, "Init-Secret-12");
  Put(w.bootSourceInfo[0].acName, "iqn.2001-04.com.veltrin:storage.lun0");
  Put(w.bootSourceInfo[0].acAddress, "192.168.20.200");
  Put(w.bootSourceInfo[0].acChapSecret, "Target-Secret-1");
  w.bootSourceInfo[0].iTCPPort = 3260;
  w.bootSourceInfo[0].iLUN = 4;
  w.bootSourceInfo[0].bEnabled = 1;
  Put(w.bootSourceInfo[1].acAddress, "0.0.0.0");
  Put(w.acIPDNS1, "192.168.20.2");
  Put(w.acIPDNS2, "192.168.20.3");
  Put(w.ipAddress.acIPAddress, "192.168.20.11");
  Put(w.ipSubnetMask.acIPAddress, "255.255.255.0");
  Put(w.ipGateway.acIPAddress, "192.168.20.1");
  w.ipAddress.wType = 0;
  w.iIPMode = 1;
  w.bChapAuthentication = 1;
  w.iLinkUpDelay = 12;  // also the DHCP request time-out

  const VtDM_ISCSI_BOOT_CFG_INFO before = Library();
  EXPECT_EQ(-3, Set("wrong", w));
  VtDM_ISCSI_BOOT_CFG_INFO now = Library();
  // The whole record is compared, so a change to a single field before the password check would
  // show.
  EXPECT_EQ(0, memcmp(&before, &now, sizeof now)) << "a wrong password changes nothing";

  // The capture spans the write and the read, so both are searched for the secrets.
  testing::internal::CaptureStdout();
  const int set = Set(kRight, w);
  int status = -1;
  const IscsiBootCfg read = Get(&status);
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(0, set) << log;
  EXPECT_NE(std::string::npos, log.find("iscsiConfig.LinkUpDelay   [12]")) << "the write was logged";
  // The text searched for here occurs in both secrets, so this check covers the initiator's as
  // well as the target's.
  EXPECT_EQ(std::string::npos, log.find("Secret-1")) << log;
  EXPECT_EQ(std::string::npos, log.find("Secret-12")) << log;

  now = Library();
  EXPECT_STREQ("iqn.2001-04.com.veltrin:boot", now.InitiatorName);
  EXPECT_STREQ("Init-Secret-12", now.ChapSecret);
  EXPECT_STREQ("Target-Secret-1", now.BootSourceInfo[0].ChapSecret);
  EXPECT_EQ(12, +now.LinkUpDelay);
  const unsigned char addr[4] = {192, 168, 20, 11};
  // The address was sent with wType 0 and reaches the library as family 2, which is AF_INET. The
  // read below has to turn it back into 0.
  EXPECT_EQ(2, +now.IPAddress.sin_family);
  EXPECT_EQ(0, memcmp(addr, &now.IPAddress.addr_ipv4, 4));

  // The read: every field but the secrets, which come blank.
  ASSERT_EQ(0, status);
  EXPECT_STREQ("iqn.2001-04.com.veltrin:boot", read.acInitiatorName);
  EXPECT_STREQ("initiator", read.acChapID);
  EXPECT_STREQ("", read.acChapSecret);
  EXPECT_STREQ("", read.bootSourceInfo[0].acChapSecret);
  EXPECT_STREQ("iqn.2001-04.com.veltrin:storage.lun0", read.bootSourceInfo[0].acName);
  EXPECT_EQ(3260, read.bootSourceInfo[0].iTCPPort);
  EXPECT_EQ(4, read.bootSourceInfo[0].iLUN);
  EXPECT_EQ(1, read.bootSourceInfo[0].bEnabled);
  EXPECT_STREQ("192.168.20.11", read.ipAddress.acIPAddress);
  EXPECT_STREQ("255.255.255.0", read.ipSubnetMask.acIPAddress);
  EXPECT_EQ(0, read.ipAddress.wType);
  EXPECT_EQ(1, read.bChapAuthentication);
  EXPECT_EQ(static_cast<int>(now.DHCPRequestTimeout), read.iLinkUpDelay);
  // Two fields of the answer carry values with other names in the library: the link-up delay holds
  // the DHCP request time-out, and the LUN busy retry count holds the target login time-out.
  EXPECT_EQ(static_cast<int>(now.TargetLoginTimeout), read.iLUNBusyRetryCount);

  // Read, change one field, write back: the secrets stay as they were.
  IscsiBootCfg back = read;
  Put(back.acIPDNS1, "192.168.20.9");
  // The record written back has blank secrets, as the read returned them. A blank secret in a
  // write therefore has to mean keep the stored one; copying it through would wipe both.
  ASSERT_EQ(0, Set(kRight, back));
  now = Library();
  EXPECT_STREQ("192.168.20.9", now.IPDNS1);
  EXPECT_STREQ("Init-Secret-12", now.ChapSecret);
  EXPECT_STREQ("Target-Secret-1", now.BootSourceInfo[0].ChapSecret);
}

}  // namespace
