// A function's offload resource configuration through the host API on both
// roads, against one vtlxremote serving a demo host of this test's own: the
// same record on both roads, a personality written through the agent reads
// back in process, a write with a password the agent does not hold answers
// -3 and changes nothing, and a second-generation function has none to
// read on either road.
#include "HostApi.h"
#include "HostApiRoads.h"
#include "AgentProcess.h"
#include "RemoteSettings.h"
#include "SimHost.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using remote_test::List;

const GAM_STATUS kResRebootRequired = 0x70000000 + VtDM_eREBOOT_REQUIRED;

GAM_RESOURCE_CONFIG_PARAMS Blank() {
  GAM_RESOURCE_CONFIG_PARAMS r;
  memset(&r, 0, sizeof r);
  return r;
}

template <class T>
T V(T value) {
  return value;
}

class ResourceRoads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = vtdm_test::BuildHost("demo");
    scopedRoot_.reset(new vtdm_test::ScopedRoot(root_));
    agent_.reset(new vtlx_test::AgentProcess(root_, remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() {
    agent_.reset();
    scopedRoot_.reset();
  }
  void SetUp() override {
    gu_RemoteSettings().loadRetryPauseMs = 10;
    gu_RemoteSettings().refreshPauseMs = 10;
    ASSERT_EQ(0, GAM_Initialize(0, 0));
  }
  void TearDown() override {
    Disconnect();
    GAM_UnInitialize();
    gu_RemoteSettings() = RemoteSettings();
  }
  void Through(GAM_CONNECT_RECORD record) {
    Disconnect();
    EXPECT_EQ(0, GAM_ConnectHost(&record, &hostId_));
  }
  void ThroughAgent(const char* password = "secret") {
    GAM_CONNECT_RECORD r = remote_test::Remote();
    strcpy(r.RemoteAuth.Password, password);
    Through(r);
  }
  // The library in a session that starts after the agent's writes.
  void ThroughFreshLibrary() {
    Disconnect();
    GAM_UnInitialize();
    ASSERT_EQ(0, GAM_Initialize(0, 0));
    Through(remote_test::Local());
  }
  void Disconnect() {
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    hostId_ = 0;
  }
  // The function at bus and function number (the same handle on both roads).
  uint32_t FunctionAt(uint32_t bus, uint32_t number) {
    for (uint32_t a : List(GAM_GetAdapterHandles, hostId_))
      for (uint32_t p : List(GAM_GetPhyPortHandles, a))
        for (uint32_t f : List(GAM_GetFunctionHandles, p)) {
          GAM_FunctionInfo info;
          memset(&info, 0, sizeof info);
          if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && info.BusNo == bus && info.FunctionNo == number)
            return f;
        }
    return 0;
  }
  static std::string root_;
  static std::unique_ptr<vtdm_test::ScopedRoot> scopedRoot_;
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
  uint32_t hostId_ = 0;
};

std::string ResourceRoads::root_;
std::unique_ptr<vtdm_test::ScopedRoot> ResourceRoads::scopedRoot_;
std::unique_ptr<vtlx_test::AgentProcess> ResourceRoads::agent_;

}  // namespace

TEST_F(ResourceRoads, APersonalityWrittenThroughTheAgentReadsBackInProcess) {
  ThroughFreshLibrary();
  // The Morvik adapter's second function (bus 4, function 1: eth4).
  const uint32_t function = FunctionAt(4, 1);
  ASSERT_NE(0u, function);
  GAM_RESOURCE_CONFIG_PARAMS local = Blank();
  ASSERT_EQ(0, GAM_GetResourceConfigParams(function, &local));
  // Never written: NDIS, iSCSI and FCoE on, 128 iSCSI connections, no single
  // storage personality.
  EXPECT_EQ(1u, V(local.EnableNDIS));
  EXPECT_EQ(1u, V(local.EnableISCSI));
  EXPECT_EQ(1u, V(local.EnableFCOE));
  EXPECT_EQ(128u, V(local.IscsiMaxConnections));
  EXPECT_EQ(0u, V(local.StorageEnum));

  ThroughAgent();
  GAM_RESOURCE_CONFIG_PARAMS remote = Blank();
  ASSERT_EQ(0, GAM_GetResourceConfigParams(function, &remote));
  EXPECT_EQ(0, memcmp(&local, &remote, sizeof local)) << "the same record on both roads";
  remote.StorageEnum = 2;
  remote.IscsiMaxConnections = 64;
  EXPECT_EQ(kResRebootRequired, GAM_SetResourceConfigParams(function, &remote, 0));
  GAM_RESOURCE_CONFIG_PARAMS again = Blank();
  ASSERT_EQ(0, GAM_GetResourceConfigParams(function, &again));
  EXPECT_EQ(2u, V(again.StorageEnum));

  ThroughFreshLibrary();
  GAM_RESOURCE_CONFIG_PARAMS back = Blank();
  ASSERT_EQ(0, GAM_GetResourceConfigParams(function, &back));
  EXPECT_EQ(1u, V(back.EnableISCSI));
  EXPECT_EQ(0u, V(back.EnableFCOE));
  EXPECT_EQ(2u, V(back.StorageEnum));
  EXPECT_EQ(64u, V(back.IscsiMaxConnections));
  EXPECT_EQ(0, memcmp(&again, &back, sizeof back));

  ThroughAgent("not-the-password");
  GAM_RESOURCE_CONFIG_PARAMS fcoe = back;
  fcoe.StorageEnum = 1;
  EXPECT_EQ(-3, GAM_SetResourceConfigParams(function, &fcoe, 0));
  ThroughFreshLibrary();
  GAM_RESOURCE_CONFIG_PARAMS after = Blank();
  ASSERT_EQ(0, GAM_GetResourceConfigParams(function, &after));
  EXPECT_EQ(0, memcmp(&back, &after, sizeof after)) << "a refused write changes nothing";
}

TEST_F(ResourceRoads, ASecondGenerationFunctionHasNoneOnEitherRoad) {
  const GAM_STATUS none = 0x70000000 + VtDM_eFEATURE_NOT_AVAILABLE;
  ThroughFreshLibrary();
  const uint32_t function = FunctionAt(3, 0);
  ASSERT_NE(0u, function);
  GAM_RESOURCE_CONFIG_PARAMS r = Blank();
  EXPECT_EQ(none, GAM_GetResourceConfigParams(function, &r));
  ThroughAgent();
  EXPECT_EQ(none, GAM_GetResourceConfigParams(function, &r));
  r.Version = 1;
  EXPECT_EQ(none, GAM_SetResourceConfigParams(function, &r, 0));
  EXPECT_EQ(GAM_STATUS_INVALID_PARAMETER, GAM_GetResourceConfigParams(function, nullptr));
}
