// Taking an interface down and up again: with ifdown/ifup while
// NetworkManager does not run or does not manage the interface, through
// nmcli when it does; and the counters of "ip -s link".
#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "NetworkManager.h"
#include "SimHost.h"
#include "SysfsReaders.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <net/if.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// A running NetworkManager that manages eth3 (and not eth30), answering the
// commands of the newer syntax; "con up" is logged beside it.
const char kRunningNmcli[] = R"SH(#!/bin/sh
case "$*" in
  "") echo "OBJECT"; echo "  g[eneral]       NetworkManager's general status and operations" ;;
  "-t -f running general status") echo running ;;
  "dev status") printf 'DEVICE  TYPE      STATE\neth30   ethernet  unmanaged\neth3    ethernet  %s\n' "$STATE3" ;;
  "-f uuid,NAME con show") printf 'UUID                                  NAME\n1b4e28ba-2fa1-11d2-883f-0016d3cca427  eth3\n' ;;
  "device disconnect eth3") echo "Device 'eth3' successfully disconnected." ;;
  "con up uuid 1b4e28ba-2fa1-11d2-883f-0016d3cca427") echo "$*" >> "${0%/*}/nmcli.log" ;;
  *) exit 8 ;;
esac
)SH";

class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNmcliVersion();
    memset(&a_, 0, sizeof a_);
    snprintf(a_.service_name, sizeof a_.service_name, "eth3");
    sock_ = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_TRUE(sock_.Valid());
  }
  void TearDown() override {
    ResetNmcliVersion();
    unsetenv("STATE3");
  }
  void Program(const std::string& path, const std::string& text) {
    vtdm_test::WriteText(host_.root() + path, text);
    chmod((host_.root() + path).c_str(), 0755);
  }
  uint16_t Flags() {
    uint16_t f = 0;
    EXPECT_EQ(0, GetIfFlags(sock_.Get(), "eth3", &f));
    return f;
  }
  vtdm_test::ScopedHost host_{"demo"};
  vtdm_test::ScopedFakeClock clock_;
  ADAPTER_INFO a_;
  vtdm::DriverHandle sock_;
};

TEST_F(Connection, ScriptWayWhileNetworkManagerDoesNotRun) {
  EXPECT_EQ(2u, nmcliVersion()) << "the stand-in's help names g[eneral]";
  bool running = true;
  EXPECT_EQ(0u, IsNetworkManagerRunning(&running));
  EXPECT_FALSE(running);
  ASSERT_EQ(0, BringDownConnection(&a_, sock_.Get()));
  EXPECT_EQ(1u, a_.conn_down_state);
  EXPECT_EQ(0, Flags() & IFF_UP);
  ASSERT_EQ(0, BringUpConnection(&a_, sock_.Get()));
  EXPECT_NE(0, Flags() & IFF_UP);
}

TEST_F(Connection, ThroughNetworkManagerWhenItManagesTheInterface) {
  Program("/usr/bin/nmcli", kRunningNmcli);
  setenv("STATE3", "connected", 1);
  ASSERT_EQ(0, BringDownConnection(&a_, sock_.Get()));
  EXPECT_EQ(2u, a_.conn_down_state);
  EXPECT_STREQ("1b4e28ba-2fa1-11d2-883f-0016d3cca427", a_.con_uuid);
  EXPECT_EQ(0, Flags() & IFF_UP);
  setenv("STATE3", "disconnected", 1);  // still managed
  ASSERT_EQ(0, BringUpConnection(&a_, sock_.Get()));
  EXPECT_NE(0, Flags() & IFF_UP);
  EXPECT_EQ("con up uuid 1b4e28ba-2fa1-11d2-883f-0016d3cca427\n",
            vtdm_test::ReadText(host_.root() + "/usr/bin/nmcli.log"));
}

TEST_F(Connection, UnmanagedInterfaceTakesTheScriptWayAndUnknownStatesFail) {
  Program("/usr/bin/nmcli", kRunningNmcli);
  setenv("STATE3", "unmanaged", 1);  // eth30's line must not count for eth3
  bool managed = true;
  EXPECT_EQ(0u, IfaceControlledByNM(&a_, &managed));
  EXPECT_FALSE(managed);
  ASSERT_EQ(0, BringDownConnection(&a_, sock_.Get()));
  EXPECT_EQ(1u, a_.conn_down_state);
  setenv("STATE3", "strange", 1);
  EXPECT_EQ(201u, IfaceControlledByNM(&a_, &managed));
  setenv("STATE3", "unavailable", 1);
  EXPECT_EQ(201u, DevIsAvailForNetworkManager(&a_));
  EXPECT_EQ(10000u, clock_->slept()) << "five tries, two seconds apart";
}

TEST_F(Connection, OlderSyntaxWithoutTheGeneralObject) {
  Program("/usr/bin/nmcli", "#!/bin/sh\necho 'Usage: nmcli [OPTIONS] OBJECT'\n");
  EXPECT_EQ(1u, nmcliVersion());
}

TEST_F(Connection, VfCountersFromIpStatistics) {
  uint64_t sb = 0, sp = 0, rb = 0, rp = 0;
  ASSERT_EQ(0u, ReadVfStats("eth3", &sb, &sp, &rb, &rp));
  auto stat = [&](const char* name) {
    return std::stoull(vtdm_test::ReadText(host_.root() + "/sys/class/net/eth3/statistics/" + name));
  };
  EXPECT_EQ(stat("tx_bytes"), sb);
  EXPECT_EQ(stat("tx_packets"), sp);
  EXPECT_EQ(stat("rx_bytes"), rb);
  EXPECT_EQ(stat("rx_packets"), rp);
  EXPECT_EQ(8u, ReadVfStats("nosuch0", &sb, &sp, &rb, &rp));
  Program("/usr/sbin/ip",
          "#!/bin/sh\necho '    TX: bytes packets errors dropped carrier collsns'\necho '    1234 56 0 0 0 0'\n"
          "echo '    RX: bytes packets errors dropped overrun mcast'\necho '    77 8 0 0 0 0'\n");
  ASSERT_EQ(0u, ReadVfStats("eth3", &sb, &sp, &rb, &rp));
  EXPECT_EQ(1234u, sb);
  EXPECT_EQ(56u, sp);
  EXPECT_EQ(77u, rb);
  EXPECT_EQ(8u, rp);
}

}  // namespace
