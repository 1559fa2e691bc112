// The host API's firmware dump on both roads, on a demo host of this
// program's own: the local host through the library in this process, and
// the same root through an agent (host 1). A remote host has no firmware
// dump.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AdapterFileRun.h"
#include "RemoteSettings.h"
#include "RemoteTestUtil.h"
#include "SimAdapter.h"

using clicmd_test::ReadWhole;

namespace fw_dump_roads {

constexpr uint32_t kSecondGenBus = 0x03, kZr4Bus = 0x05;
constexpr char kSecondGenIf[] = "eth1";
constexpr GAM_STATUS kNotImplemented = 0x70000002;

class FirmwareRoads : public clicmd_test::AdapterFileRoads {
 protected:
  static void SetUpTestSuite() { StartAgent(Root()); }

  static const std::string& Root() {
    static const std::string root = vtdm_test::BuildHost("demo");
    return root;
  }

  void SetUp() override {
    gu_RemoteSettings().loadRetryPauseMs = 10;
    gu_RemoteSettings().refreshPauseMs = 10;
    ASSERT_EQ(0, GAM_Initialize(0, 0));
  }
  void TearDown() override {
    for (uint32_t& host : hosts_) GAM_DisconnectHost(&host);
    hosts_.clear();
    GAM_UnInitialize();
    gu_RemoteSettings() = RemoteSettings();
  }

  // The first function of the adapter on `bus` (its first port) on a host
  // connected with `record`; 0 when there is none (the test fails too).
  // The host connected before is let go first: the agent's host and the
  // local one are the same machine.
  uint32_t FirstFunction(GAM_CONNECT_RECORD record, uint32_t bus) {
    for (uint32_t& host : hosts_) GAM_DisconnectHost(&host);
    hosts_.clear();
    uint32_t hostId = 0;
    EXPECT_EQ(0, GAM_ConnectHost(&record, &hostId));
    hosts_.push_back(hostId);
    return FunctionOn(hostId, bus);
  }
  // The first function of the adapter on `bus` of a connected host.
  static uint32_t FunctionOn(uint32_t hostId, uint32_t bus) {
    for (uint32_t a : remote_test::List(GAM_GetAdapterHandles, hostId))
      for (uint32_t p : remote_test::List(GAM_GetPhyPortHandles, a))
        for (uint32_t f : remote_test::List(GAM_GetFunctionHandles, p)) {
          GAM_FunctionInfo info;
          memset(&info, 0, sizeof info);
          if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && remote_test::V(info.BusNo) == bus &&
              remote_test::V(info.FunctionNo) == 0)
            return f;
        }
    ADD_FAILURE() << "no function on bus " << bus << " of host " << hostId;
    return 0;
  }

  static bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }

  vtdm_test::ScopedRoot root_{Root()};
  std::vector<uint32_t> hosts_;
};

// The local road writes the dump (the host's own name, under its root): the
// second-generation adapter's whole NVRAM as the adapter holds it. A
// refused dump still ends with 0, its code tells (the demo's Zr4 driver
// gives no NVRAM access). A remote host answers "not implemented" and
// nothing is written anywhere.
TEST_F(FirmwareRoads, TheFirmwareDumpIsTheLocalHostsOnly) {
  const std::string nvram = ReadWhole(vtdm::SimAdapterDir(Root(), kSecondGenIf) + "/nvram.bin");
  ASSERT_LT(0u, nvram.size());
  const uint32_t local = FirstFunction(remote_test::Local(), kSecondGenBus);
  uint32_t code = 12345;
  EXPECT_EQ(0, GAM_GetFirmwareDump(local, VtDM_NVM_DUMP_COMPLETE, "/tmp/nvram-local.bin", &code));
  EXPECT_EQ(0u, code);
  EXPECT_TRUE(nvram == ReadWhole(Root() + "/tmp/nvram-local.bin"));
  code = 12345;
  EXPECT_EQ(0, GAM_GetFirmwareDump(FunctionOn(hosts_.back(), kZr4Bus), VtDM_NVM_DUMP_COMPLETE, "/tmp/zr4-local.bin",
                                   &code));
  EXPECT_EQ(1u, code);
  EXPECT_FALSE(Exists(Root() + "/tmp/zr4-local.bin"));

  const uint32_t remote = FirstFunction(remote_test::Remote(), kSecondGenBus);
  code = 12345;
  EXPECT_EQ(kNotImplemented, GAM_GetFirmwareDump(remote, VtDM_NVM_DUMP_COMPLETE, "/tmp/nvram-remote.bin", &code));
  EXPECT_EQ(12345u, code);
  EXPECT_FALSE(Exists(Root() + "/tmp/nvram-remote.bin"));
  EXPECT_FALSE(Exists("/tmp/nvram-remote.bin"));
}

}  // namespace fw_dump_roads
