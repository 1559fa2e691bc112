// An iSCSI device's general configuration, iface files, discovery portals and
// a target's persistent logins through the agent's procedures, in process on
// a host with one offload device: the writes need the configuration password
// and otherwise change nothing; with it they reach the root's iface folder
// through the iscsiadm stand-in and are announced; counts and iface names
// are refused before the library sees them; the reads answer what the root
// holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "AgentLog.h"
#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "RequestFrame.h"

namespace {

using vtdm_test::Children;
using vtdm_test::DrainEvents;
using vtdm_test::ReadText;

const char kGenHost[] =
    "host plain\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n";
// SetUp puts this name into the discovery answer, and it becomes the host's one target in the
// login test.
const char kGenTarget[] = "iqn.2024-01.com.example:disk1";
// The wrong-password test uses near misses of this value, so a change here needs a matching change
// in that list.
const char kGenRight[] = "Right-Pw1";

// Names that start with a dot are left out, which covers "." and "..". A folder that cannot be
// opened gives an empty set. The set is sorted, so the order in which readdir returns names does
// not affect HostState.
std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') names.insert(e->d_name);
  closedir(d);
  return names;
}

// Fills a fixed-size field as a client would: zero padded, and cut at N bytes. Text of N bytes or
// more leaves no terminator, so "abcd" fills a field of four completely.
template <size_t N>
void PutField(char (&field)[N], const std::string& text) {
  memset(field, 0, N);
  memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// Takes the status out of a procedure's answer and frees the answer, so the caller must not touch
// the slot afterwards. A missing answer gives -99, which matches none of the statuses the tests
// expect.
int StatusOf(PStatus* slot) {
  EXPECT_NE(nullptr, slot);
  const int status = (slot != nullptr && *slot != nullptr) ? (*slot)->iStatus : -99;
  // The status was copied out above, because xdr_free releases the memory that the slot points to.
  if (slot != nullptr) xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), reinterpret_cast<char*>(slot));
  return status;
}

// Looks at the second half of each pair, the kind of event, and ignores the first. One match is
// enough, however many events were drained.
bool Announced(const std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>>& events, VtDM_UINT32 kind) {
  for (const auto& e : events)
    if (e.second == kind) return true;
  return false;
}

// A static IPv4 iface file, as a client describes it.
IfaceFileInfo StaticIface(const std::string& key, const std::string& address, int vlan, int state) {
  IfaceFileInfo f;
  // Zeroing also leaves next null, so a single file is already a complete list; SetIfaces relies
  // on that for the last element.
  memset(&f, 0, sizeof f);
  PutField(f.acKey, key);
  PutField(f.acIPv4Address, address);
  PutField(f.acIPv4SubnetMask, "255.255.255.0");
  f.isIPv4 = 1;
  f.iVLANID = vlan;
  f.iMTU = -1;       // not set
  f.iIfaceNum = -1;  // not set
  f.iIPCategory = 2;  // static
  // The tests pass 2 for a file that does not exist yet and 1 to change one that does.
  f.iModifiedState = state;
  return f;
}

// Gives each test its own simulated host, a known configuration password, the handles of the host
// and its iSCSI device, and the name of the device's iface file. The helpers build requests, call
// the agent's procedures directly and hand back the status.
class IscsiGenCfgHandlers : public ::testing::Test {
 protected:
  IscsiGenCfgHandlers() : api_(kGenHost) {}
  // Runs once before the first test of the suite, while SetUp below runs again for each test.
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api_.status);
    root_ = api_.root();
    getAgentConfigFilePath();
    // The unnamed stream is closed at the end of this statement, so the line is in the file before
    // setLoggingLevel runs.
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=400\n";
    setLoggingLevel();
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kGenRight));
    VtDM_HostInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&info));
    host_ = info.Handle;
    // Walks down from the host through adapters, ports and functions to the iSCSI devices. The
    // last device found is kept, which is the right one because this host has just one.
    for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, host_))
      for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p))
          for (VtDM_UINT32 d : Children(VtDM_GetISCSIHandles, f)) device_ = d;
    ASSERT_NE(0u, device_);
    ifaces_ = root_ + "/var/lib/iscsi/ifaces";
    // Finds the iface file already present, by the six characters "kzx2i.". This happens before a
    // test writes files with the same prefix, so iface_ cannot pick up one of those.
    for (const std::string& name : Entries(ifaces_))
      if (name.compare(0, 6, "kzx2i.") == 0) iface_ = name;
    ASSERT_FALSE(iface_.empty());
    vtdm_test::WriteText(root_ + "/sim/iscsi/st-server/10.0.0.9",
                         std::string("10.0.0.7:3260,1 ") + kGenTarget + "\n");
    // Events raised while the host was being set up are thrown away, so a test sees those of its
    // own calls.
    DrainEvents();
  }
  // What the host keeps of its iface files, to see that nothing changed.
  std::string HostState() {
    std::string state = ReadText(root_ + "/sim/log/iscsiadm.log");
    for (const std::string& name : Entries(ifaces_)) state += "|" + name + ":" + ReadText(ifaces_ + "/" + name);
    return state;
  }
  // The files come by value because their next pointers are set here, inside this copy. The count
  // is passed apart from the list so that a test can send one that does not fit it.
  int SetIfaces(const char* password, std::vector<IfaceFileInfo> files, int count) {
    // Writing i + 1 < size() instead of i < size() - 1 keeps an empty list from wrapping around to
    // a huge bound.
    for (size_t i = 0; i + 1 < files.size(); ++i) files[i].next = &files[i + 1];
    SetIscsiIFaceFileInfoRequest r;
    memset(&r, 0, sizeof r);
    r.iISCSIHash = static_cast<int>(device_);
    r.iCount = count;
    r.fileInfos = files.empty() ? nullptr : &files[0];
    PutField(r.security.acPassword, password);
    return StatusOf(setiscsiifacefileinfo_1_svc(&r, nullptr));
  }
  // Works like SetIfaces, but for entries of the general configuration, which may be of mixed
  // types.
  int SetGeneral(const char* password, std::vector<GeneralConfigEntry> entries, int count) {
    for (size_t i = 0; i + 1 < entries.size(); ++i) entries[i].next = &entries[i + 1];
    SetIscsiGeneralConfigRequest r;
    memset(&r, 0, sizeof r);
    r.iISCSIHash = static_cast<int>(device_);
    r.cfg.iCfgEntryCount = count;
    // The MTU is sent as -1, as in StaticIface; the zeroed request would otherwise carry 0.
    r.cfg.iMTU = -1;
    r.cfg.CfgEntry = entries.empty() ? nullptr : &entries[0];
    PutField(r.security.acPassword, password);
    return StatusOf(setiscsigeneralconfig_1_svc(&r, nullptr));
  }
  static GeneralConfigEntry IfaceEntry(const IfaceFileInfo& f) {
    GeneralConfigEntry e;
    memset(&e, 0, sizeof e);
    // Type 2 marks an entry that holds an iface file. The general configuration test expects the
    // same number when it reads the entry back.
    e.iEntryType = 2;
    e.IfaceCfg = f;
    return e;
  }
  // The read procedures take just a handle, which travels in the hash field; it may be a device or
  // a target, depending on the procedure.
  GenericRequest Hash(VtDM_UINT32 handle) {
    GenericRequest r;
    memset(&r, 0, sizeof r);
    r.hash = static_cast<int>(handle);
    return r;
  }

  vtdm_test::ApiOnHost api_;
  std::string root_, ifaces_, iface_;
  VtDM_UINT32 host_ = 0, device_ = 0;
};

TEST_F(IscsiGenCfgHandlers, EveryWriteWithAWrongPasswordAnswersMinusThreeAndChangesNothing) {
  // Taken before the first attempt and compared after each one, so a failure names the password
  // that let a change through.
  const std::string before = HostState();
  const IfaceFileInfo created = StaticIface("kzx2i.new", "10.1.1.60", 5, 2);
  // Besides a different word and an empty password, the list has one that differs in the case of a
  // letter and one with a trailing space, so the match must be exact.
  for (const char* wrong : {"wrong", "", "right-pw1", "Right-Pw1 "}) {
    EXPECT_EQ(-3, SetIfaces(wrong, {created}, 1)) << wrong;
    EXPECT_EQ(-3, SetGeneral(wrong, {IfaceEntry(created)}, 1)) << wrong;
    EXPECT_EQ(before, HostState()) << wrong;
  }
  // HostState does not see announcements, so refused writes are checked for those separately.
  EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(IscsiGenCfgHandlers, IfaceNamesAndCountsAreRefusedBeforeTheLibrary) {
  const std::string before = HostState();
  // 65 characters, made of a letter that is fine by itself, so the length alone is what gets this
  // name refused.
  const std::string tooLong(65, 'a');
  for (const char* bad : {"../ifaces/x", "-o", "a b", ".", "..", "x/y", tooLong.c_str()}) {
    const IfaceFileInfo file = StaticIface(bad, "10.1.1.60", 5, 2);
    // The right password is used, so the refusal comes from the name; a password problem would
    // answer -3 instead.
    EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), SetIfaces(kGenRight, {file}, 1)) << bad;
    EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), SetGeneral(kGenRight, {IfaceEntry(file)}, 1)) << bad;
  }
  const IfaceFileInfo good = StaticIface("kzx2i.new", "10.1.1.60", 5, 2);
  // From here the file is a good one and just the count is wrong: first negative, then 0x10000,
  // which is 65536, one more than 16 bits can hold.
  EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), SetIfaces(kGenRight, {good}, -1));
  EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), SetGeneral(kGenRight, {IfaceEntry(good)}, -1));
  EXPECT_EQ(static_cast<int>(VtDM_eInvalidParameter), SetGeneral(kGenRight, {IfaceEntry(good)}, 0x10000));
  EXPECT_EQ(before, HostState());
}

// The device's own iface file carries no address (the host description
// gives its port one, not the iface), so it makes no portal and the device
// lists no iface file until one with an address is written.
TEST_F(IscsiGenCfgHandlers, AnIfaceFileWrittenThroughTheAgentReachesTheIfaceFolderAndIsListed) {
  const IfaceFileInfo created = StaticIface("kzx2i.test", "10.1.1.50", 5, 2);
  ASSERT_EQ(0, SetIfaces(kGenRight, {created}, 1));
  const std::string file = ReadText(ifaces_ + "/kzx2i.test");
  // The address with the prefix of its mask (the distribution takes CIDR).
  EXPECT_NE(std::string::npos, file.find("iface.ipaddress = 10.1.1.50/24\n")) << file;
  EXPECT_NE(std::string::npos, file.find("iface.vlan_id = 5\n")) << file;
  // DrainEvents also empties the queue, so the events are searched in the same statement.
  EXPECT_TRUE(Announced(DrainEvents(), SET_ISCSI_IFACE_FILE_INFO));

  GenericRequest r = Hash(device_);
  PGetIscsiIFaceFileInfoResponse* slot = getiscsiifacefileinfo_1_svc(&r, nullptr);
  ASSERT_TRUE(slot != nullptr && *slot != nullptr);
  EXPECT_EQ(0, (*slot)->status.iStatus);
  std::vector<std::string> listed;
  for (const IscsiIFaceFileInfo* f = (*slot)->fileInfos; f != nullptr; f = f->next)
    listed.emplace_back(f->acFileName, strnlen(f->acFileName, sizeof f->acFileName));
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetIscsiIFaceFileInfoResponse), reinterpret_cast<char*>(slot));
  // Comparing the whole list also catches a duplicate or an extra file, not just a missing one.
  EXPECT_EQ(std::vector<std::string>{"kzx2i.test"}, listed);
}

TEST_F(IscsiGenCfgHandlers, TheGeneralConfigurationWritesAndAnswersTheIfaceFiles) {
  GenericRequest r = Hash(device_);
  PGetIscsiGeneralConfigResponse* before = getiscsigeneralconfig_1_svc(&r, nullptr);
  ASSERT_TRUE(before != nullptr && *before != nullptr);
  EXPECT_EQ(0, (*before)->status.iStatus);
  // An empty configuration is a success here, with status 0, count 0 and no entries; the discovery
  // portals below answer an empty list with status 1.
  EXPECT_EQ(0, (*before)->cfg.iCfgEntryCount);
  EXPECT_EQ(nullptr, (*before)->cfg.CfgEntry);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetIscsiGeneralConfigResponse), reinterpret_cast<char*>(before));

  // A new iface file, behind an entry of a type nobody knows (left out).
  GeneralConfigEntry unknown;
  memset(&unknown, 0, sizeof unknown);
  unknown.iEntryType = 7;
  // The unknown entry stands first and is counted in the 2, so stopping at it would lose the iface
  // file behind it. The call still has to answer 0.
  ASSERT_EQ(0, SetGeneral(kGenRight, {unknown, IfaceEntry(StaticIface("kzx2i.gen", "10.1.1.51", 5, 2))}, 2));
  EXPECT_NE(std::string::npos, ReadText(ifaces_ + "/kzx2i.gen").find("iface.ipaddress = 10.1.1.51/24\n"));
  EXPECT_TRUE(Announced(DrainEvents(), SET_ISCSI_GENERAL_CFG_INFO));

  // The device reads its iface files again when it is refreshed.
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(device_, 0xFFFFFFFF));
  PGetIscsiGeneralConfigResponse* slot = getiscsigeneralconfig_1_svc(&r, nullptr);
  ASSERT_TRUE(slot != nullptr && *slot != nullptr);
  // This reference points into the answer, so the checks have to come before the xdr_free at the
  // end of the block.
  const IscsiGeneralConfig& got = (*slot)->cfg;
  EXPECT_EQ(0, (*slot)->status.iStatus);
  // Two entries were sent and one comes back, which shows that the unknown one was not stored.
  EXPECT_EQ(1, got.iCfgEntryCount);
  ASSERT_NE(nullptr, got.CfgEntry);
  EXPECT_EQ(nullptr, got.CfgEntry->next);
  EXPECT_EQ(2, got.CfgEntry->iEntryType);
  EXPECT_STREQ("kzx2i.gen", got.CfgEntry->IfaceCfg.acKey);
  EXPECT_EQ(1, got.CfgEntry->IfaceCfg.isIPv4);
  EXPECT_STREQ("10.1.1.51", got.CfgEntry->IfaceCfg.acIPv4Address);
  EXPECT_EQ(5, got.CfgEntry->IfaceCfg.iVLANID);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetIscsiGeneralConfigResponse), reinterpret_cast<char*>(slot));

  // An update of its VLAN.
  ASSERT_EQ(0, SetGeneral(kGenRight, {IfaceEntry(StaticIface("kzx2i.gen", "10.1.1.51", 7, 1))}, 1));
  const std::string file = ReadText(ifaces_ + "/kzx2i.gen");
  EXPECT_NE(std::string::npos, file.find("iface.vlan_id = 7\n")) << file;
}

TEST_F(IscsiGenCfgHandlers, DiscoveryPortalsAndPersistentLoginsAreListed) {
  GenericRequest r = Hash(device_);
  PGetISCSIPortalsResponse* none = getiscsidiscoveryportals_1_svc(&r, nullptr);
  ASSERT_TRUE(none != nullptr && *none != nullptr);
  EXPECT_EQ(1, (*none)->status.iStatus) << "a device without discovery portals";
  EXPECT_EQ(nullptr, (*none)->portals);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetISCSIPortalsResponse), reinterpret_cast<char*>(none));

  AddISCSIDiscoveryPortalRequest add;
  memset(&add, 0, sizeof add);
  add.iISCSIHandle = static_cast<int>(device_);
  add.iPortNumber = 3260;
  PutField(add.acIPAddress, "10.0.0.9");
  // The portal is added through the device's own iface file, which SetUp found.
  PutField(add.acifaceFileName, iface_);
  PutField(add.security.acPassword, kGenRight);
  ASSERT_EQ(0, StatusOf(addiscsidiscoveryportal_1_svc(&add, nullptr)));
  // The library's handle is fetched here to be compared with the unique id that the agent gives
  // the portal.
  const std::vector<VtDM_UINT32> discovery = Children(VtDM_GetISCSIDiscoveryPortalHandles, device_);
  ASSERT_EQ(1u, discovery.size());

  PGetISCSIPortalsResponse* slot = getiscsidiscoveryportals_1_svc(&r, nullptr);
  ASSERT_TRUE(slot != nullptr && *slot != nullptr);
  EXPECT_EQ(0, (*slot)->status.iStatus);
  ASSERT_NE(nullptr, (*slot)->portals);
  EXPECT_STREQ("10.0.0.9", (*slot)->portals->acIPv4Str);
  EXPECT_EQ(3260, (*slot)->portals->iPortNumber);
  EXPECT_EQ(static_cast<int>(discovery[0]), (*slot)->portals->iUniqueId);
  EXPECT_EQ(nullptr, (*slot)->portals->next);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetISCSIPortalsResponse), reinterpret_cast<char*>(slot));

  // A persistent login to the target that the portal offers.
  const std::vector<VtDM_UINT32> targets = Children(VtDM_GetHostiSCSITargetHandles, host_);
  ASSERT_EQ(1u, targets.size());
  const std::vector<VtDM_UINT32> portals = Children(VtDM_GetISCSITargetPortalHandles, targets[0]);
  ASSERT_EQ(1u, portals.size());
  ISCSITargetLoginRequest login;
  memset(&login, 0, sizeof login);
  login.iISCSIHandle = static_cast<int>(device_);
  login.iISCSITargetPortalHandle = static_cast<int>(portals[0]);
  PutField(login.acifaceFileName, iface_);
  // Without this flag the request would be zero here and ask for a login that is not persistent,
  // leaving nothing for the list below.
  login.bPersist = 1;
  PutField(login.security.acPassword, kGenRight);
  ASSERT_EQ(0, StatusOf(iscsilogintotarget_1_svc(&login, nullptr)));

  VtDM_UINT32 count = 0;
  // The library itself must be able to answer for this target before the agent is asked the same.
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSITargetPersistentLoginInfos(targets[0], &count, nullptr));
  // Persistent logins belong to a target, so the request carries the target's handle and not the
  // device's.
  GenericRequest t = Hash(targets[0]);
  PGetIscsiPersistentLoginResponse* logins = getiscsitargetpersistentlogininfos_1_svc(&t, nullptr);
  ASSERT_TRUE(logins != nullptr && *logins != nullptr);
  EXPECT_EQ(0, (*logins)->status.iStatus);
  ASSERT_NE(nullptr, (*logins)->loginInfo);
  EXPECT_STREQ("10.0.0.7", (*logins)->loginInfo->portal.acIPv4Str);
  EXPECT_EQ(3260, (*logins)->loginInfo->portal.iPortNumber);
  EXPECT_EQ(nullptr, (*logins)->loginInfo->next);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetIscsiPersistentLoginResponse), reinterpret_cast<char*>(logins));
}

}  // namespace
