// The model's object base: forwarding of the handles, the defaults that
// climb the parent chain to the host, and the ancestor searches.
#include <string>

#include <gtest/gtest.h>

#include "CmdSettingsObj.h"
#include "DataObject.h"
#include "Ndis.h"
#include "Host.h"
#include "HostImp.h"

namespace {

// A handle of any kind with the base implementation; notes its deletion.
class Node : public DataObject {
 public:
  // The flag behind the deleted pointer must outlive the node, because the destructor writes
  // through it; null means that nobody is told.
  Node(int32_t kind, DataObject* parent, bool* deleted = nullptr) : deleted_(deleted) {
    // The implementation object goes in before the parent is set: on a handle without one,
    // SetParent is dropped and GetParent stays null.
    SetImp(new DataObjectImp(this));
    SetKind(kind);
    SetParent(parent);
  }
  ~Node() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }
  using DataObject::SetKind;

 private:
  bool* deleted_;
};

// A handle without implementation object.
class Bare : public DataObject {
 public:
  explicit Bare(int32_t kind) { SetKind(kind); }
};

// Only the host name varies. No host handle is set, so a host built from this profile counts as
// not connected unless the test calls SetHostHandle first.
CmdSettingsObj Profile(const char* name) {
  return CmdSettingsObj(name, 5985, "http", "", "", kConnTypeLocal, false, "basic", nullptr);
}

// Status calls answer 132, restart status 33, the yes/no questions false and the plain getters 0
// or null. The loop shows that the kind plays no part in this.
TEST(DataObject, HandleWithoutImplementationAnswersTheFallbacks) {
  for (int32_t kind : {1, 2, 3, 7, 15}) {
    Bare handle(kind);
    Host* host = nullptr;
    OSVersionInfo os{};
    int state = 0;
    TslyString text;
    CmdSettingsObj* profile = nullptr;
    EXPECT_EQ(33u, handle.GetRestartStatus());
    EXPECT_EQ(132u, handle.GetHost(host));
    EXPECT_EQ(132u, handle.GetSystemInfo(os));
    EXPECT_EQ(132u, handle.GetTOEChimneyState(state));
    EXPECT_EQ(132u, handle.SetTOEChimneyState(1));
    EXPECT_EQ(132u, handle.GetHostName(text));
    EXPECT_EQ(132u, handle.HostQuery(1, "x", nullptr, nullptr, nullptr));
    EXPECT_FALSE(handle.HasAdminPrivilege());
    EXPECT_FALSE(handle.IsDriverDateSupported());
    EXPECT_FALSE(handle.IsConnected());
    EXPECT_FALSE(handle.IsConnectedEx());
    // The same flags word gives 30 on a node with the base implementation, so 132 here comes from
    // the handle itself and not from a check of the flags.
    EXPECT_EQ(132u, handle.ReInit(0xFFFFFFFFu, true));
    EXPECT_EQ(132u, handle.GetCmdSettingsObj(profile, false));
    // There is nowhere to store the value: 77 is dropped without an error and 0 is read back.
    handle.SetHandle(77);
    EXPECT_EQ(0u, handle.GetHandle());
    Node parent(1, nullptr);
    handle.SetParent(&parent);
    EXPECT_EQ(nullptr, handle.GetParent());
    EXPECT_EQ(0u, handle.GetHostOSType());
    EXPECT_EQ(132u, handle.GetHandleText1(text));
  }
}

// The text is the handle in decimal: 4097 gives "4097", not the hexadecimal 1001.
TEST(DataObject, HandleTextsWriteTheHandle) {
  Node node(2, nullptr);
  node.SetHandle(4097);
  TslyString a, b, c;
  EXPECT_EQ(0u, node.GetHandleText1(a));
  EXPECT_EQ(0u, node.GetHandleText2(b));
  EXPECT_EQ(0u, node.GetHandleText3(c));
  EXPECT_STREQ("4097", a.GetString());
  EXPECT_STREQ("4097", b.GetString());
  EXPECT_STREQ("4097", c.GetString());
}

TEST(DataObject, BaseReInitAnswers30ForANegativeFlagsWord) {
  Node node(2, nullptr);
  EXPECT_EQ(30u, node.ReInit(0xFFFFFFFFu, true));
  // Only the top bit is set here, which is enough to make the word negative as a signed 32-bit
  // number; the second argument does not alter the refusal.
  EXPECT_EQ(30u, node.ReInit(0x80000000u, false));
  EXPECT_EQ(0u, node.ReInit(1, true));
}

// The climb goes from leaf to top and ends there, as top has no parent. The answer is then 30,
// which sets a chain without a host apart from a handle without implementation (132).
TEST(DataObject, ChainWithoutAHostAnswersTheEndValues) {
  // Declared before the leaf so that it is destroyed after it; the leaf's parent pointer stays
  // valid for the leaf's whole life.
  Node top(2, nullptr);
  Node leaf(15, &top);
  Host* host = nullptr;
  OSVersionInfo os{};
  int state = 9;
  TslyString text;
  CmdSettingsObj* profile = nullptr;
  EXPECT_EQ(30u, leaf.GetHost(host));
  EXPECT_EQ(30u, leaf.GetSystemInfo(os));
  EXPECT_EQ(30u, leaf.GetTOEChimneyState(state));
  EXPECT_EQ(30u, leaf.SetTOEChimneyState(1));
  EXPECT_EQ(30u, leaf.GetHostName(text));
  EXPECT_EQ(30u, leaf.HostQuery(3, "q", nullptr, nullptr, nullptr));
  EXPECT_FALSE(leaf.HasAdminPrivilege());
  EXPECT_FALSE(leaf.IsConnected());
  // The profile lookup has an end value of its own, 131 instead of 30.
  EXPECT_EQ(131u, leaf.GetCmdSettingsObj(profile, true));
  // A host whose OS record is zeroed also gives 0, so this value alone does not tell whether a
  // host was found.
  EXPECT_EQ(0u, leaf.GetHostOSType());
}

// None of the nodes overrides anything, so each question put to the lun passes through port and
// adapter before the host answers it.
TEST(DataObject, DefaultsClimbToTheHost) {
  CmdSettingsObj given = Profile("hostA");
  Host host(&given, "", "");
  Node adapter(2, &host);
  Node port(3, &adapter);
  Node lun(15, &port);

  TslyString name;
  EXPECT_EQ(0u, lun.GetHostName(name));
  EXPECT_STREQ("hostA", name.GetString());
  Host* found = nullptr;
  EXPECT_EQ(0u, lun.GetHost(found));
  EXPECT_EQ(&host, found);
  EXPECT_TRUE(lun.HasAdminPrivilege());
  // The 7 is a marker: the host answers 4 and leaves the output untouched, so a caller must look
  // at the status before using the state.
  int state = 7;
  EXPECT_EQ(4u, lun.GetTOEChimneyState(state));
  EXPECT_EQ(7, state);
  // The same 30 as from a chain without a host, although GetHost has just found one.
  EXPECT_EQ(30u, lun.HostQuery(1, "x", nullptr, nullptr, nullptr));
  CmdSettingsObj* profile = nullptr;
  EXPECT_EQ(0u, lun.GetCmdSettingsObj(profile, true));
  ASSERT_NE(nullptr, profile);
  EXPECT_STREQ("hostA", profile->GetHostName());
  EXPECT_NE(&given, profile);  // the host keeps its own copy
  // Not connected: the host's profile holds no host handle.
  EXPECT_FALSE(lun.IsConnected());
  EXPECT_FALSE(lun.IsConnectedEx());
  // The host's system information was never read.
  OSVersionInfo os{};
  EXPECT_EQ(30u, lun.GetSystemInfo(os));
  EXPECT_FALSE(lun.IsDriverDateSupported());

  // Asked of the host's implementation object directly, GetHost ends at 30.
  EXPECT_EQ(30u, host.GetImp()->GetHost(found));
}

TEST(DataObject, ConnectedProfileMakesTheTreeConnected) {
  CmdSettingsObj given = Profile("hostB");
  // This has to come before the host is built: the host copies the profile, so a handle set on the
  // original afterwards would not reach it.
  given.SetHostHandle(5);
  Host host(&given, "", "");
  Node adapter(2, &host);
  EXPECT_TRUE(adapter.IsConnected());
  EXPECT_TRUE(adapter.IsConnectedEx());
  EXPECT_TRUE(host.IsConnected());
}

// The tree has two branches under the host: adapter, port, function, ndis (kinds 2, 3, 4, 6) and
// team, virnic (17, 18).
TEST(DataObject, AncestorSearchStartsAtTheParent) {
  CmdSettingsObj given = Profile("h");
  Host host(&given, "", "");
  Node adapter(2, &host);
  Node port(3, &adapter);
  Node function(4, &port);
  Node ndis(6, &function);
  Node team(17, &host);
  Node virnic(18, &team);
  const DataObjectImp* imp = ndis.GetImp();
  EXPECT_EQ(&host, imp->GetParentHost());
  EXPECT_EQ(&adapter, imp->GetParentAdapter());
  EXPECT_EQ(&port, imp->GetParentPort());
  EXPECT_EQ(&function, imp->GetParentFunction());
  // The team is on the other branch. The search only goes upwards and never looks at siblings of
  // an ancestor.
  EXPECT_EQ(nullptr, imp->GetParentTeam());
  EXPECT_EQ(&team, virnic.GetImp()->GetParentTeam());
  // Never the object itself.
  EXPECT_EQ(nullptr, adapter.GetImp()->GetParentAdapter());
  EXPECT_EQ(nullptr, host.GetImp()->GetParentHost());
}

// With OS kind 0 the search passes over the kind 5 node, climbs on through port and host, and ends
// at null. A kind 4 node matches under a host made the same way.
TEST(DataObject, KindFiveFunctionIsAFunctionOnlyUnderALinuxHost) {
  CmdSettingsObj given = Profile("h");
  Host host(&given, "", "");  // its OS record is zeroed: OS kind 0
  Node port(3, &host);
  Node function(5, &port);
  Node ndis(20, &function);
  EXPECT_EQ(0u, ndis.GetHostOSType());
  EXPECT_EQ(nullptr, ndis.GetImp()->GetParentFunction());
}

TEST(DataObject, DeletingTheHostDeletesItsAdapters) {
  bool deleted = false;
  CmdSettingsObj given = Profile("h");
  Host* host = new Host(&given, "", "");
  // The list takes ownership, so the node must come from new. The stack nodes of the other tests
  // merely name a host as parent and are not put into this list.
  host->GetAdapters().push_back(new Node(2, host, &deleted));
  delete host;
  EXPECT_TRUE(deleted);
}

// A host made without a profile has type 0. GetHost still succeeds, unlike on a bare handle,
// because the host can hand out itself.
TEST(DataObject, DefaultHostHandsOutItselfAndAnswersTheFallbacks) {
  Host host;
  EXPECT_EQ(0, host.GetType());
  Host* found = nullptr;
  EXPECT_EQ(0u, host.GetHost(found));
  EXPECT_EQ(&host, found);
  TslyString text = "kept";
  EXPECT_EQ(132u, host.GetHostName(text));
  EXPECT_EQ(132u, host.RefreshHostData());
  EXPECT_EQ(132u, host.UpdateLiveData());
  EXPECT_EQ(132u, host.GetRefreshStatus());
  EXPECT_EQ(132u, host.GetSystemGUID(text));
  EXPECT_EQ(132u, host.GetTOEChimneyStateDirect());
  HostOSInfo info;
  EXPECT_EQ(132u, host.GetHostOSInfo(info));
  EXPECT_FALSE(host.IsLiveDataSuspended());
  EXPECT_FALSE(host.IsNamed("x"));
  EXPECT_FALSE(host.HasAdminPrivilege());
  EXPECT_STREQ("", host.GetAgentVersion().GetString());
  EXPECT_TRUE(host.GetAdapters().empty());
  // These calls return nothing to compare; the point is that they can be made on a host in this
  // state.
  host.SetLiveDataSuspended(true);
  host.SetRefreshStatus(5);
  host.ClearChildren();
  TslyString name, os, arch;
  // This one reports success instead of 132, with a placeholder for the architecture, so the
  // status does not show that nothing is known.
  EXPECT_EQ(0u, host.GetOSInfo(name, os, arch));
  EXPECT_STREQ("", name.GetString());
  EXPECT_STREQ("N/A", arch.GetString());
}

TEST(DataObject, HostImplementationAnswersForItself) {
  CmdSettingsObj given = Profile("Machine-7");
  Host host(&given, "ignored", "guid-1");
  EXPECT_EQ(1, host.GetType());
  TslyString text;
  EXPECT_EQ(0u, host.GetSystemGUID(text));
  EXPECT_STREQ("guid-1", text.GetString());
  EXPECT_EQ(4u, host.GetTOEChimneyStateDirect());
  // The comparison ignores case: "Machine-7" from the profile matches "machine-7".
  EXPECT_TRUE(host.IsNamed("machine-7"));
  EXPECT_FALSE(host.IsNamed("machine-8"));
  host.SetRefreshStatus(34);
  EXPECT_EQ(34u, host.GetRefreshStatus());
  host.SetLiveDataSuspended(true);
  EXPECT_TRUE(host.IsLiveDataSuspended());
  // While suspended, the update is turned away with 128; once the suspension is lifted the same
  // call gives 0.
  EXPECT_EQ(128u, host.UpdateLiveData());
  host.SetLiveDataSuspended(false);
  EXPECT_EQ(0u, host.UpdateLiveData());
}

}  // namespace

namespace {

// A NIC device whose function record was never loaded (all zero) names the
// bus, device and function 00:00.00; its numbers are not handed out.
TEST(DataObject, ANicDeviceNeverReadHasTheZeroBdf) {
  Ndis device;
  // The old text shows that GetBDF overwrites the string.
  TslyStringT<char> text("stale");
  EXPECT_EQ(0u, device.GetBDF(text));
  EXPECT_STREQ("00:00.00", text.GetString());
  uint32_t bus = 7, dev = 7, function = 7;
  // Unlike the text form, the numeric form refuses an unread record with 30 and leaves the three
  // 7s as they were.
  EXPECT_EQ(30u, device.GetBDFValues(bus, dev, function));
  EXPECT_EQ(7u, bus);
  EXPECT_EQ(7u, dev);
  EXPECT_EQ(7u, function);
}

}  // namespace
