// The number of virtual functions a PCI function is given for its next boot,
// through the host API on both roads, against its bounds: the VFs the
// function's SR-IOV capability offers (the host's sriov_totalvfs of that
// function: 64 on the demo's Morvik, 96 on its Zr4) and the switch's 0 (off)
// and 1 (on). One below the bound and the bound itself are written and
// answer reboot required (the adapter takes them at its next boot); one
// above, the largest count and a switch of 2 are refused as an invalid
// parameter (0x700000B4) and leave the setting as the last accepted one.
// Each road works on a demo host of its own: the library on this test's
// root, the agent on another.
#include "HostApi.h"
#include "AgentProcess.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using remote_test::List;

constexpr GAM_STATUS kVfRebootRequired = 0x70000133;
constexpr GAM_STATUS kVfInvalidParameter = 0x700000B4;

const std::string& VfBoundsLocalRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

const std::string& VfBoundsAgentRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

// The VFs a function offers, as the host's sysfs tells them; 0 when unread.
uint32_t TotalVfsOn(const std::string& root, uint32_t bus, uint32_t function) {
  char path[96];
  snprintf(path, sizeof path, "/sys/bus/pci/devices/0000:%02x:00.%x/sriov_totalvfs", bus, function);
  std::string text;
  if (!vtdm::ReadFile(root + path, text)) return 0;
  return static_cast<uint32_t>(strtoul(text.c_str(), nullptr, 10));
}

class VfCountBounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    agent_.reset(new vtlx_test::AgentProcess(VfBoundsAgentRoot(), remote_test::WithPassword()));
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
  // The function at bus:00.function of the connected host; 0 when none.
  uint32_t FunctionAt(uint32_t bus, uint32_t function) {
    for (uint32_t f : List(GAM_GetAllFunctionHandlesByHost, hostId_)) {
      GAM_FunctionInfo info;
      memset(&info, 0, sizeof info);
      if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && info.BusNo == bus && info.DeviceNo == 0 &&
          info.FunctionNo == function)
        return f;
    }
    return 0;
  }
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
  vtdm_test::ScopedRoot root_{VfBoundsLocalRoot()};
  uint32_t hostId_ = 0;
};

std::unique_ptr<vtlx_test::AgentProcess> VfCountBounds::agent_;

TEST_F(VfCountBounds, AFunctionTakesVfsUpToWhatItOffersAndNoMoreOnBothRoads) {
  // The Morvik's second function (eth4) and the Zr4's first (eth5).
  const struct {
    const char* what;
    uint32_t bus, function, offered;  // offered: the host description's
  } functions[] = {{"Morvik", 4, 1, 64}, {"Zr4", 5, 0, 96}};
  for (bool remote : {false, true}) {
    const std::string& root = remote ? VfBoundsAgentRoot() : VfBoundsLocalRoot();
    ASSERT_NO_FATAL_FAILURE(Connect(remote));
    for (const auto& fn : functions) {
      SCOPED_TRACE(std::string(fn.what) + (remote ? " through the agent" : " in process"));
      const uint32_t total = TotalVfsOn(root, fn.bus, fn.function);
      ASSERT_EQ(fn.offered, total);
      const uint32_t function = FunctionAt(fn.bus, fn.function);
      ASSERT_NE(0u, function);
      const struct {
        uint32_t sriov, vfs;
        GAM_STATUS answer;
        uint32_t heldSriov, heldVfs;  // what the function then holds
      } rows[] = {
          {1, total - 1, kVfRebootRequired, 1, total - 1},
          {1, total, kVfRebootRequired, 1, total},
          {1, total + 1, kVfInvalidParameter, 1, total},
          {1, 0xFFFFFFFF, kVfInvalidParameter, 1, total},
          {0, 0, kVfRebootRequired, 0, 0},
          {2, 1, kVfInvalidParameter, 0, 0},
          {1, 1, kVfRebootRequired, 1, 1},
      };
      for (const auto& r : rows) {
        SCOPED_TRACE("switch " + std::to_string(r.sriov) + ", " + std::to_string(r.vfs) + " VFs");
        EXPECT_EQ(r.answer, GAM_SetSRIOVforSF(function, r.sriov, r.vfs));
        uint32_t sriov = 7, vfs = 7;
        ASSERT_EQ(0, GAM_GetSRIOVforSF(function, &sriov, &vfs));
        EXPECT_EQ(r.heldSriov, sriov);
        EXPECT_EQ(r.heldVfs, vfs);
      }
    }
  }
  // What the agent wrote is what its host's library reads.
  GAM_DisconnectHost(&hostId_);
  hostId_ = 0;
  const uint32_t held = remote_test::LibraryOn(VfBoundsAgentRoot(), [&](uint32_t localId) {
    hostId_ = localId;
    uint32_t sriov = 7, vfs = 7;
    EXPECT_EQ(0, GAM_GetSRIOVforSF(FunctionAt(5, 0), &sriov, &vfs));
    hostId_ = 0;
    return sriov << 16 | vfs;
  });
  EXPECT_EQ(0x10001u, held);
}

}  // namespace
