// The test entry points on a NIC in diagnostics mode: each reaches the
// simulated adapter's self test and reports the failure status of its test;
// refusals before diagnostics mode and for the tests no driver offers.
#include "LinkTestUtil.h"
#include "ServiceTestUtil.h"

#include <cerrno>
#include <linux/sockios.h>

using namespace vtdm_test;

namespace {

struct TestCall {
  const char* name;
  uint32_t failStatus;
  uint32_t (*call)(uint32_t handle);
};

const TestCall kSelfTests[] = {
    {"EEPROM", 59, [](uint32_t h) { return VtmapiTestEEPROMEx(h); }},
    {"Interrupt", 68, [](uint32_t h) { return VtmapiTestInterruptEx(h); }},
    {"InternalMemory", 67, [](uint32_t h) { return VtmapiTestInternalMemoryEx(h); }},
    {"ControlRegisters", 65, [](uint32_t h) { return VtmapiTestControlRegistersEx(h); }},
    {"MacLoopBack", 78, [](uint32_t h) { return VtmapiTestLoopBackEx(h, 0); }},
    {"PhyLoopBack", 78, [](uint32_t h) { return VtmapiTestLoopBackEx(h, 1); }},
};

const TestCall kRefused[] = {
    {"CPU", 36, [](uint32_t h) { return VtmapiTestCPUEx(h); }},
    {"ExternalMemory", 36, [](uint32_t h) { return VtmapiTestExternalMemoryEx(h, 4096); }},
    {"ASF", 36, [](uint32_t h) { return VtmapiTestASF(h); }},
    {"ExternalLoopBack", 36, [](uint32_t h) { return VtmapiTestLoopBackEx(h, 3); }},
    {"UndefinedLoopBack", 36, [](uint32_t h) { return VtmapiTestLoopBackEx(h, 2); }},
};

}  // namespace

TEST(ServiceSelfTest, RefusedOutsideDiagnosticsMode) {
  ServiceHost host("demo");
  const uint32_t eth3 = HandleOf("eth3");
  SeamRecorder seam;
  for (const TestCall& t : kSelfTests) EXPECT_EQ(79u, t.call(eth3)) << t.name;
  for (const TestCall& t : kRefused) EXPECT_EQ(79u, t.call(eth3)) << t.name;
  EXPECT_EQ(79u, VtmapiTestMIIRegistersEx(eth3));
  EXPECT_EQ(79u, VtmapiTestLEDsEx(eth3, 0));
  EXPECT_EQ(79u, VtmapiSuspendDriverEx(eth3));
  EXPECT_EQ(79u, VtmapiResumeDriverEx(eth3));
  EXPECT_TRUE(seam.Ioctls().empty()) << "the NIC was not touched";
}

TEST(ServiceSelfTest, EachTestReachesTheAdapterAndReportsItsFailure) {
  // The Morvik in single-function mode, where its offline tests run too.
  ServiceHost host(SingleFunctionDemo());
  for (const char* ifname : {"eth0", "eth1", "eth3", "eth5"}) {
    const uint32_t h = HandleOf(ifname);
    DiagScope diag(ifname);
    ASSERT_EQ(0u, diag.status) << ifname;
    EXPECT_EQ(0u, VtmapiSuspendDriverEx(h)) << ifname;
    for (const TestCall& t : kSelfTests) {
      SeamRecorder seam;
      EXPECT_EQ(0u, t.call(h)) << ifname << " " << t.name;
      std::vector<std::string> reached = seam.Ioctls(SIOCETHTOOL);
      EXPECT_NE(reached.end(), std::find(reached.begin(), reached.end(), ifname)) << ifname << " " << t.name;
    }
    SetState(ifname, "test_results", "3,3,3,3,3,3");  // 3: both loopback bits
    for (const TestCall& t : kSelfTests) EXPECT_EQ(t.failStatus, t.call(h)) << ifname << " " << t.name;
    SetState(ifname, "test_results", "0,0,0,0,0,0");
    for (const TestCall& t : kRefused) EXPECT_EQ(t.failStatus, t.call(h)) << ifname << " " << t.name;
    EXPECT_EQ(0u, VtmapiResumeDriverEx(h)) << ifname;
  }
}

TEST(ServiceSelfTest, MiiAndLedTests) {
  ScopedFakeClock clock;
  ServiceHost host("demo");
  const uint32_t eth3 = HandleOf("eth3");
  DiagScope diag("eth3");
  ASSERT_EQ(0u, diag.status);
  EXPECT_EQ(0u, VtmapiTestMIIRegistersEx(eth3));
  Fault("eth3", "ioctl.siocgmiireg", EIO);
  EXPECT_EQ(66u, VtmapiTestMIIRegistersEx(eth3));
  uint64_t before = clock->slept();
  EXPECT_EQ(0u, VtmapiTestLEDsEx(eth3, 0));
  EXPECT_EQ("2", SimState("eth3", "phys_id_seconds")) << "0 blinks for two seconds";
  EXPECT_EQ(2000u, clock->slept() - before);
  EXPECT_EQ(0u, VtmapiTestLEDsEx(eth3, 4));
  EXPECT_EQ("4", SimState("eth3", "phys_id_seconds"));
  Fault("eth3", "phys_id", EIO);
  EXPECT_EQ(205u, VtmapiTestLEDsEx(eth3, 1));
}

TEST(ServiceSelfTest, ZbrePartHasNoMacLoopback) {
  ServiceHost host("demo");
  // Discovery leaves the Wexa chip revision word as the chip support finds
  // it; a ZBRE part carries ASIC revision 8.
  LockEnter(tmapi.lock_id);
  ADAPTER_INFO copy;
  ADAPTER_INFO* live = FindAdapterByService("eth0", tmapi.phy_list, &copy);
  ASSERT_NE(nullptr, live);
  live->chip_rev_id = 0x8000;
  LockLeave(tmapi.lock_id);
  DiagScope diag("eth0");
  ASSERT_EQ(0u, diag.status);
  SeamRecorder seam;
  EXPECT_EQ(36u, VtmapiTestLoopBackEx(live->handle, 0));
  EXPECT_TRUE(seam.Ioctls(SIOCETHTOOL).empty()) << "refused before any test ran";
  EXPECT_EQ(0u, VtmapiTestLoopBackEx(live->handle, 1)) << "PHY loopback still runs";
}
