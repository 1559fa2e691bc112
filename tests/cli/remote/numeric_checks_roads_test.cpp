// The numeric side of the host API rows' argument checks, below, at and
// above their bounds, on both roads: the library on this test's demo host
// and one agent, shared by the suite, on a demo host of its own. A record
// list (count, handles, records) is refused as a missing argument
// (0x70000015) exactly when one of its first `count` records is missing, and
// a record past `count` is never looked at; a static target's portal count
// is refused below zero; a CHAP secret's length and an iSNS server's index
// are checked on either road against the same bounds. One table per row
// file.
#include "HostApi.h"
#include "AgentProcess.h"
#include "SimHost.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using remote_test::List;

constexpr GAM_STATUS kNumericRefused = GAM_STATUS_INVALID_PARAMETER;
// Any answer but the refusal of a missing argument.
constexpr GAM_STATUS kNumericPasses = 0x7EA50000;

const std::string& NumericLocalRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

const std::string& NumericAgentRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

// One case of a record list: the count asked, and which record pointer (if
// any) is missing among the given records; the array always ends with a
// missing record right behind the handles given.
struct NumericListCase {
  const char* what;
  uint32_t count;
  int missingAt;  // -1: none but the one behind the array's handles
  GAM_STATUS want;
};

// The cases for a list of n handles (n >= 2).
std::vector<NumericListCase> NumericListCases(uint32_t n) {
  return {
      {"every record", n, -1, 0},
      {"the last record missing", n, static_cast<int>(n) - 1, kNumericRefused},
      {"the first record missing", n, 0, kNumericRefused},
      {"one fewer, the record past the count missing", n - 1, static_cast<int>(n) - 1, kNumericPasses},
      {"none asked", 0, 0, kNumericPasses},
      {"a count of -1", 0xFFFFFFFFu, -1, kNumericRefused},
  };
}

class NumericChecks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    agent_.reset(new vtlx_test::AgentProcess(NumericAgentRoot(), remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }
  void SetUp() override {
    gu_RemoteSettings().loadRetryPauseMs = 10;
    gu_RemoteSettings().refreshPauseMs = 10;
    ASSERT_EQ(0, GAM_Initialize(0, 0));
  }
  void TearDown() override {
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    GAM_UnInitialize();
    gu_RemoteSettings() = RemoteSettings();
  }
  void Connect(bool remote) {
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    hostId_ = 0;
    GAM_CONNECT_RECORD record = remote ? remote_test::Remote() : remote_test::Local();
    ASSERT_EQ(0, GAM_ConnectHost(&record, &hostId_));
  }
  // The children of every function of the host, by a child list.
  std::vector<uint32_t> Below(GAM_STATUS (*list)(uint32_t, uint32_t*, uint32_t*)) {
    std::vector<uint32_t> out;
    for (uint32_t f : List(GAM_GetAllFunctionHandlesByHost, hostId_))
      for (uint32_t h : List(list, f)) out.push_back(h);
    return out;
  }
  std::vector<uint32_t> Ports() {
    std::vector<uint32_t> out;
    for (uint32_t a : List(GAM_GetAdapterHandles, hostId_))
      for (uint32_t p : List(GAM_GetPhyPortHandles, a)) out.push_back(p);
    return out;
  }

  // Every case of a list member over the first two handles, on the road now
  // connected; `real`: the handles name the member's objects (a case that
  // passes then answers 0 for every record).
  template <class R>
  void ListTable(const char* member, GAM_STATUS (*call)(uint32_t, uint32_t, uint32_t*, R**),
                 std::vector<uint32_t> handles, bool real = true) {
    ASSERT_GE(handles.size(), 2u) << member;
    handles.resize(2);
    const uint32_t n = 2;
    for (const NumericListCase& c : NumericListCases(n)) {
      SCOPED_TRACE(std::string(member) + ": " + c.what);
      std::vector<uint32_t> asked(handles);
      asked.push_back(0);
      std::vector<R> records(n + 1);
      memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(R));
      std::vector<R*> pointers;
      for (uint32_t i = 0; i < n; ++i) pointers.push_back(&records[i]);
      pointers.push_back(nullptr);
      if (c.missingAt >= 0) pointers[static_cast<size_t>(c.missingAt)] = nullptr;
      const GAM_STATUS status = call(hostId_, c.count, asked.data(), pointers.data());
      if (c.want == kNumericPasses || (c.want == 0 && !real))
        EXPECT_NE(kNumericRefused, status) << std::hex << status;
      else
        EXPECT_EQ(c.want, status) << std::hex << status;
    }
  }

  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
  vtdm_test::ScopedRoot root_{NumericLocalRoot()};
  uint32_t hostId_ = 0;
};

std::unique_ptr<vtlx_test::AgentProcess> NumericChecks::agent_;

const char* NumericRoad(bool remote) { return remote ? "through the agent" : "in process"; }

// HostApiGetters.def: the adapters', functions' and ports' record lists.
TEST_F(NumericChecks, GetterListsTakeExactlyTheirCountOfRecordsOnBothRoads) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(NumericRoad(remote));
    ASSERT_NO_FATAL_FAILURE(Connect(remote));
    ListTable("GAM_GetAdapterInfos", GAM_GetAdapterInfos, List(GAM_GetAdapterHandles, hostId_));
    ListTable("GAM_GetFunctionInfos", GAM_GetFunctionInfos, List(GAM_GetAllFunctionHandlesByHost, hostId_));
    ListTable("GAM_GetPhyPortInfos", GAM_GetPhyPortInfos, Ports());
  }
}

// HostApiFCoE.def: the FCoE devices' record list.
TEST_F(NumericChecks, FcoeListsTakeExactlyTheirCountOfRecordsOnBothRoads) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(NumericRoad(remote));
    ASSERT_NO_FATAL_FAILURE(Connect(remote));
    ListTable("GAM_GetFCoEInfos", GAM_GetFCoEInfos, Below(GAM_GetFCoEHandles));
  }
}

// HostApiIscsiObj.def: the iSCSI devices' record list.
TEST_F(NumericChecks, IscsiObjectListsTakeExactlyTheirCountOfRecordsOnBothRoads) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(NumericRoad(remote));
    ASSERT_NO_FATAL_FAILURE(Connect(remote));
    ListTable("GAM_GetISCSIInfos", GAM_GetISCSIInfos, Below(GAM_GetISCSIHandles));
  }
}

// HostApiTeam.def: the teams' record list. The demo hosts have no team (a
// Linux host keeps none through the library): the check comes before any
// record is looked up, over handles of other objects.
TEST_F(NumericChecks, TeamListsTakeExactlyTheirCountOfRecordsOnBothRoads) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(NumericRoad(remote));
    ASSERT_NO_FATAL_FAILURE(Connect(remote));
    ListTable("GAM_GetTeamInfo", GAM_GetTeamInfo, List(GAM_GetAllFunctionHandlesByHost, hostId_), false);
  }
}

// HostApiIscsiCfg.def: the boot configurations' record list, a static
// target's portal count, a CHAP secret's length and an iSNS server's index.
TEST_F(NumericChecks, IscsiConfigurationCountsLengthsAndIndexesOnBothRoads) {
  const GAM_STATUS kBadChapLength = 0x70000000 + VtDM_eInvalidChapSecretLength;
  const GAM_STATUS kChapNotSupported = 0x70000000 + VtDM_eNotSupported;
  for (bool remote : {false, true}) {
    SCOPED_TRACE(NumericRoad(remote));
    const std::string root = remote ? NumericAgentRoot() : NumericLocalRoot();
    vtdm_test::WriteText(root + "/sim/iscsi/isns-server/10.0.0.5", "10.0.0.7:3260,1 iqn.2024-01.com.example:isns\n");
    vtdm_test::WriteText(root + "/sim/iscsi/isns-server/10.0.0.6", "10.0.0.8:3260,1 iqn.2024-01.com.example:isns2\n");
    ASSERT_NO_FATAL_FAILURE(Connect(remote));
    ListTable("GAM_GetISCSIBootCfgInfo", GAM_GetISCSIBootCfgInfo, Below(GAM_GetISCSIHandles));

    // Portal counts: the portals' array holds one portal.
    GAM_PORTAL_R_INFO portal;
    memset(&portal, 0, sizeof portal);
    portal.IpV4Address = ntohl(inet_addr("10.0.0.18"));
    portal.IsIPv4 = 1;
    portal.PortNumber = 3260;
    const struct {
      int32_t count;
      GAM_STATUS want;
    } portals[] = {{INT32_MIN, kNumericRefused}, {-2, kNumericRefused}, {-1, kNumericRefused},
                   {0, kNumericPasses}, {1, 0}};
    for (const auto& p : portals) {
      SCOPED_TRACE("portal count " + std::to_string(p.count));
      uint32_t made = 0;
      const GAM_STATUS status = GAM_AddISCSIStaticTarget(hostId_, "iqn.2024-01.com.example:numeric", "", &portal,
                                                         p.count, &made, "kzx2i.02:6b:00:03:00:01");
      if (p.want == kNumericPasses)
        EXPECT_NE(kNumericRefused, status) << std::hex << status;
      else
        EXPECT_EQ(p.want, status) << std::hex << status;
      EXPECT_EQ(p.want == 0, made != 0);
    }

    // CHAP secret lengths: 12 to 16 characters pass the check and reach the
    // host, which does not support a secret; the array holds 300.
    uint8_t secret[300];
    memset(secret, 's', sizeof secret);
    const struct {
      uint32_t size;
      GAM_STATUS want;
    } chaps[] = {{0, kBadChapLength},   {11, kBadChapLength},  {12, kChapNotSupported},
                 {16, kChapNotSupported}, {17, kBadChapLength},  {255, kBadChapLength},
                 {256, kBadChapLength}, {300, kBadChapLength}, {0xFFFFFFFFu, kBadChapLength}};
    for (const auto& c : chaps) {
      EXPECT_EQ(c.want, GAM_SetISCSICHAPSharedSecret(hostId_, c.size, secret)) << "CHAP secret of " << c.size;
    }

    // iSNS server indexes: two servers.
    char first[512] = "10.0.0.5", second[512] = "10.0.0.6";
    ASSERT_EQ(0, GAM_ISNSServerAdd(hostId_, first));
    ASSERT_EQ(0, GAM_ISNSServerAdd(hostId_, second));
    int32_t servers = -1;
    ASSERT_EQ(0, GAM_GetISNSServerCount(hostId_, &servers));
    ASSERT_EQ(2, servers);
    const struct {
      int32_t index;
      bool found;
    } indexes[] = {{INT32_MIN, false}, {-1, false}, {0, true}, {1, true}, {2, false}, {1024, false}};
    std::vector<std::string> names;
    for (const auto& i : indexes) {
      SCOPED_TRACE("iSNS index " + std::to_string(i.index));
      char buffer[512];
      memset(buffer, 'x', sizeof buffer);
      uint32_t length = sizeof buffer;
      const GAM_STATUS status = GAM_GetISNSServer(hostId_, i.index, &length, buffer);
      EXPECT_EQ(i.found, status == 0 && buffer[0] != '\0') << std::hex << status;
      if (i.found) names.emplace_back(buffer);
    }
    EXPECT_EQ((std::vector<std::string>{"10.0.0.5", "10.0.0.6"}), names);
    EXPECT_EQ(0, GAM_ISNSServerRemove(hostId_, first));
    EXPECT_EQ(0, GAM_ISNSServerRemove(hostId_, second));
  }
}

// HostApiParams.def: the number of advanced parameters a change sends. The
// agent takes a list of 1,024 at most, so the client refuses a longer one
// before it sends anything; the library takes any number. Every entry is
// the NIC's first parameter as it reads, so nothing changes. (A list of
// about a thousand records is past the agent's request size as well, which
// drops it unanswered: such a list is sent, and gets no reply.)
TEST_F(NumericChecks, AParameterChangeSendsAtMostTheAgentsListLength) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(NumericRoad(remote));
    ASSERT_NO_FATAL_FAILURE(Connect(remote));
    const std::vector<uint32_t> nics = Below(GAM_GetNdisHandles);
    ASSERT_FALSE(nics.empty());
    uint32_t n = 0;
    ASSERT_EQ(0, GAM_GetAdvancedParams(nics[0], &n, nullptr));
    ASSERT_GT(n, 0u);
    std::vector<GAM_ADVANCED_PARAM_INFO> read(n);
    memset(static_cast<void*>(read.data()), 0, read.size() * sizeof read[0]);
    std::vector<GAM_ADVANCED_PARAM_INFO*> readPointers;
    for (GAM_ADVANCED_PARAM_INFO& p : read) readPointers.push_back(&p);
    ASSERT_EQ(0, GAM_GetAdvancedParams(nics[0], &n, readPointers.data()));
    std::vector<GAM_ADVANCED_PARAM_INFO> params(1025, read[0]);
    std::vector<GAM_ADVANCED_PARAM_INFO*> pointers;
    for (GAM_ADVANCED_PARAM_INFO& p : params) pointers.push_back(&p);
    const struct {
      uint32_t count;
      bool refused;  // through the agent
    } counts[] = {{1, false}, {2, false}, {1023, false}, {1024, false}, {1025, true}};
    for (const auto& c : counts) {
      SCOPED_TRACE(std::to_string(c.count) + " parameters");
      const GAM_STATUS status = GAM_SetAdvancedParams(nics[0], c.count, pointers.data(), 0, 0);
      if (remote && c.refused)
        EXPECT_EQ(kNumericRefused, status) << std::hex << status;
      else if (remote && c.count > 2)
        EXPECT_NE(kNumericRefused, status) << std::hex << status;
      else
        EXPECT_EQ(0, status) << std::hex << status;
    }
  }
}

}  // namespace
