// Self tests on the simulated adapters: each driver's result slots and
// offline flags, the loopback result bits, multi-function Morvik refusals,
// short result arrays, the MII and LED tests and the first-generation
// private-ioctl tests.
#include "VtmapiService.h"
#include "DriverSeam.h"
#include "LibraryOnHost.h"
#include "SelfTest.h"
#include "SimAdapter.h"

#include <cerrno>
#include <string>
#include <sys/socket.h>

using namespace vtdm_test;

namespace {

// An interface in diagnostics mode for the scope; rec is a copy of its
// record holding the diagnostics socket.
class InDiag {
 public:
  explicit InDiag(const ADAPTER_INFO* live) : handle_(live->handle) {
    status = VtmapiInitDiag(handle_);
    FindAdapter(handle_, tmapi.phy_list, &rec);
  }
  ~InDiag() {
    if (status == 0) VtmapiUnInitDiag(handle_);
  }
  uint32_t status;
  ADAPTER_INFO rec;

 private:
  uint32_t handle_;
};

void SetState(const std::string& root, const char* ifname, const char* key, const std::string& value) {
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(root, ifname, key, value, &err)) << err;
}

void Fault(const std::string& root, const char* ifname, const char* request, int e) {
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(root, ifname, request, e, &err)) << err;
}

struct SlotCase {
  const char* ifname;
  int slot[5];  // types 1, 3, 4, 5 and the loopback types
};

TEST(SelfTest, EachDriverReadsItsSlotOnline) {
  // The demo host with its Morvik in single-function mode, whose offline
  // tests run.
  LibraryOnHost lib(SingleFunctionDemo());
  ASSERT_EQ(lib.status, VTMAPI_OK);
  const uint32_t types[4] = {kDiagRegisterTest, kDiagEepromTest, kDiagMemoryTest, kDiagInterruptTest};
  const SlotCase cases[] = {
      {"eth0", {2, 0, 3, 5, 4}},  // wx3
      {"eth1", {0, 4, 1, 5, 2}},  // second generation
      {"eth3", {0, 4, 1, 5, 2}},  // Morvik, single function
      {"eth5", {3, 5, 2, 1, 0}},  // ozde
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.ifname);
    InDiag diag(lib.Live(c.ifname));
    ASSERT_EQ(diag.status, 0u);
    // Slot i holds 16 + i, so the result names the slot that was read; the
    // simulated driver answers an offline test run online with 0, so a
    // wrong offline flag shows as well.
    SetState(lib.root(), c.ifname, "test_results", "16,17,18,19,20,21");
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(types[i]);
      uint64_t result = 99;
      EXPECT_EQ(PerformEthtoolTest(&diag.rec, types[i], 0, &result), 1);
      EXPECT_EQ(result, 16u + c.slot[i]);
    }
    // Loopback: bit 0 of the slot is the MAC loopback, bit 1 the PHY loopback.
    const struct {
      uint64_t value;
      uint64_t mac, phy;
    } lb[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 0}};
    for (const auto& l : lb) {
      SCOPED_TRACE(l.value);
      std::string results = "0,0,0,0,0,0";
      results[2 * c.slot[4]] = static_cast<char>('0' + l.value);
      SetState(lib.root(), c.ifname, "test_results", results);
      uint64_t mac = 99, phy = 99;
      EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagMacLoopbackTest, 0, &mac), 1);
      EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagPhyLoopbackTest, 0, &phy), 1);
      EXPECT_EQ(mac, l.mac);
      EXPECT_EQ(phy, l.phy);
    }
  }
}

TEST(SelfTest, UnknownTypesAndFailedRequests) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  InDiag diag(lib.Live("eth1"));
  ASSERT_EQ(diag.status, 0u);
  for (uint32_t type : {0u, 8u, 9u, 11u, 100u}) {
    uint64_t result = 0;
    EXPECT_EQ(PerformEthtoolTest(&diag.rec, type, 0, &result), 0) << type;
    EXPECT_EQ(result, 1u) << "a test that could not run reads 1";
  }
  uint64_t result = 0;
  Fault(lib.root(), "eth1", "test", EIO);
  EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagRegisterTest, 0, &result), 0);
  EXPECT_EQ(result, 1u);
  Fault(lib.root(), "eth1", "gdrvinfo", EIO);
  EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagInterruptTest, 0, &result), 0);
  // The "p" name of a driver that serves its port under it.
  Fault(lib.root(), "eth1", "gdrvinfo", 0);
  Fault(lib.root(), "eth1", "test", 0);
  Fault(lib.root(), "eth1", "test.plain", EOPNOTSUPP);
  EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagInterruptTest, 0, &result), 0);
  SetState(lib.root(), "eth1", "p_alias", "1");
  SetState(lib.root(), "eth1", "test_results", "0,0,0,0,0,5");
  EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagInterruptTest, 0, &result), 1);
  EXPECT_EQ(result, 5u);
}

TEST(SelfTest, ShortResultArrayAnswersZero) {
  // A second-generation port whose driver reports three tests only: the
  // EEPROM test's slot 4 is past the end.
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  vtdm::SimAdapterDesc d;
  d.ifname = "eth9";
  d.family = vtdm::SimFamily::kMorvik;  // the family whose driver can report three tests
  d.driver = "kzx2";
  d.multiFunction = true;
  d.busInfo = "0000:09:00.0";
  std::string err;
  ASSERT_TRUE(vtdm::CreateSimAdapter(lib.root(), d, &err)) << err;
  ADAPTER_INFO rec = *lib.Live("eth1");
  snprintf(rec.service_name, sizeof rec.service_name, "eth9");
  rec.diag_fd = vtdm::GetDriver().Socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(rec.diag_fd, 0);
  SetState(lib.root(), "eth9", "test_results", "7,8,9");
  uint64_t result = 0;
  EXPECT_EQ(PerformEthtoolTest(&rec, kDiagEepromTest, 0, &result), 0);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(PerformEthtoolTest(&rec, kDiagRegisterTest, 0, &result), 1) << "slot 0 is there";
  vtdm::GetDriver().Close(rec.diag_fd);
}

// A Morvik adapter with four functions on its two ports runs in
// multi-function mode.
constexpr const char* kMorvikMfHost =
    "host h\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04\n"
    "port eth3 ipv4=10.0.3.1/24\nport eth4\nport eth5\nport eth6\n";

TEST(SelfTest, MultiFunctionMorvikRefusesOfflineTests) {
  LibraryOnHost lib(kMorvikMfHost);
  ASSERT_EQ(lib.status, VTMAPI_OK);
  std::string err;
  for (const char* ifname : {"eth3", "eth4", "eth5", "eth6"})
    ASSERT_TRUE(vtdm::PokeSimRegister(lib.root(), ifname, 0, 0xA500, 1, &err)) << err;
  InDiag diag(lib.Live("eth3"));
  ASSERT_EQ(diag.status, 0u);
  SetState(lib.root(), "eth3", "test_results", "4,5,6");
  for (uint32_t type : {kDiagRegisterTest, kDiagMemoryTest, kDiagMacLoopbackTest, kDiagPhyLoopbackTest}) {
    uint64_t result = 0;
    EXPECT_EQ(PerformEthtoolTest(&diag.rec, type, 0, &result), 0) << type;
    EXPECT_EQ(result, 1u);
  }
  EXPECT_NE(diag.rec.mf_mode, 0u) << "refreshed from the port before the test";
  uint64_t result = 0;
  EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagInterruptTest, 0, &result), 1);
  EXPECT_EQ(result, 5u) << "the interrupt test reads slot 1";
  EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagEepromTest, 0, &result), 1);
  EXPECT_EQ(result, 4u) << "the EEPROM test reads slot 0";

  // The port mode cannot be read: no test.
  Fault(lib.root(), "eth3", "map.devmem", EIO);
  Fault(lib.root(), "eth3", "open.debugfs", ENOENT);
  EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagInterruptTest, 0, &result), 0);
  EXPECT_EQ(result, 1u);
}

TEST(SelfTest, LedBlinksForTheDefaultTimeAndOnTheSamePort) {
  ScopedFakeClock clock;  // the driver answers after the blink
  LibraryOnHost lib(kMorvikMfHost);
  ASSERT_EQ(lib.status, VTMAPI_OK);
  std::string err;
  {
    // Single function (mode word 0): the port itself.
    ASSERT_TRUE(vtdm::PokeSimRegister(lib.root(), "eth3", 0, 0xA500, 0, &err)) << err;
    InDiag diag(lib.Live("eth3"));
    ASSERT_EQ(diag.status, 0u);
    uint64_t result = 1;
    uint64_t before = clock->slept();
    EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagLedTest, 0, &result), 1);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(vtdm::GetSimState(lib.root(), "eth3", "phys_id_seconds"), "2");
    EXPECT_EQ(clock->slept() - before, 2000u) << "the LED blinked for the default two seconds";
    before = clock->slept();
    EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagLedTest, 5, &result), 1);
    EXPECT_EQ(vtdm::GetSimState(lib.root(), "eth3", "phys_id_seconds"), "5");
    EXPECT_EQ(clock->slept() - before, 5000u);
    Fault(lib.root(), "eth3", "phys_id", EIO);
    result = 0;
    EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagLedTest, 0, &result), 1) << "the test ran";
    EXPECT_EQ(result, 1u) << "and failed";
  }
  // Multi-function: the first function of the same port that blinks; eth3
  // itself refuses, eth4 is the other port, eth5 shares eth3's port.
  for (const char* ifname : {"eth3", "eth4", "eth5", "eth6"})
    ASSERT_TRUE(vtdm::PokeSimRegister(lib.root(), ifname, 0, 0xA500, 1, &err)) << err;
  InDiag diag(lib.Live("eth3"));
  ASSERT_EQ(diag.status, 0u);
  uint64_t result = 1;
  EXPECT_EQ(PerformEthtoolTest(&diag.rec, kDiagLedTest, 0, &result), 1);
  EXPECT_EQ(result, 0u);
  const ADAPTER_INFO* eth4 = lib.Live("eth4");
  const ADAPTER_INFO* eth5 = lib.Live("eth5");
  if (eth4->port_id != diag.rec.port_id) {
    EXPECT_EQ(vtdm::GetSimState(lib.root(), "eth4", "phys_id_seconds"), "");
  }
  EXPECT_EQ(eth5->port_id, diag.rec.port_id);
  const std::string blinked = vtdm::GetSimState(lib.root(), "eth4", "phys_id_seconds") +
                              vtdm::GetSimState(lib.root(), "eth5", "phys_id_seconds");
  EXPECT_EQ(blinked, "2") << "exactly one sibling blinked";
}

TEST(SelfTest, MiiRegisterTest) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  InDiag wx3(lib.Live("eth0"));
  ASSERT_EQ(wx3.status, 0u);
  uint64_t result = 1;
  EXPECT_EQ(PerformEthtoolTest(&wx3.rec, kDiagMiiTest, 0, &result), 1);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(EthtoolTestThinMIIReg(&wx3.rec), 1);
  SetState(lib.root(), "eth0", "mii.0", "0x9140");  // reset bit stuck
  EXPECT_EQ(EthtoolTestThinMIIReg(&wx3.rec), 0);
  EXPECT_EQ(PerformEthtoolTest(&wx3.rec, kDiagMiiTest, 0, &result), 1);
  EXPECT_EQ(result, 1u);
  SetState(lib.root(), "eth0", "mii.0", "0x1140");
  EXPECT_EQ(EthtoolTestThinMIIReg(&wx3.rec), 1);
  Fault(lib.root(), "eth0", "ioctl.siocgmiireg", EIO);
  EXPECT_EQ(EthtoolTestThinMIIReg(&wx3.rec), 0);
  Fault(lib.root(), "eth0", "ioctl.siocgmiireg", 0);
  Fault(lib.root(), "eth0", "ioctl.siocgmiiphy", EOPNOTSUPP);
  SetState(lib.root(), "eth0", "p_alias", "1");
  EXPECT_EQ(EthtoolTestThinMIIReg(&wx3.rec), 0) << "the MII test makes no p retry";

  InDiag ozde(lib.Live("eth5"));
  ASSERT_EQ(ozde.status, 0u);
  EXPECT_EQ(PerformEthtoolTest(&ozde.rec, kDiagMiiTest, 0, &result), 0) << "not available on ozde";
}

TEST(SelfTest, FirstGenerationPrivateTests) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  InDiag diag(lib.Live("eth0"));
  ASSERT_EQ(diag.status, 0u);
  ADAPTER_INFO& a = diag.rec;
  EXPECT_EQ(TestDrvInt(&a), 0u);
  SetState(lib.root(), "eth0", "int_test_fail", "1");
  EXPECT_EQ(TestDrvInt(&a), 68u);
  EXPECT_EQ(DoNicLpbkTest(&a, kLpbkMac, kLpbkSpeed1000), 0u);
  EXPECT_EQ(vtdm::GetSimState(lib.root(), "eth0", "loopback_test"), "1,3");
  SetState(lib.root(), "eth0", "loopback_test_fail", "1");
  EXPECT_EQ(DoNicLpbkTest(&a, kLpbkPhy, kLpbkSpeed100), 28u);
  EXPECT_EQ(vtdm::GetSimState(lib.root(), "eth0", "loopback_test"), "2,2");
  EXPECT_EQ(DoNicLpbkTest(&a, kLpbkExternal, kLpbkSpeed10), 28u);
  EXPECT_EQ(vtdm::GetSimState(lib.root(), "eth0", "loopback_test"), "4,1");
  for (uint32_t mode : {kMacLoopbackOn, kMacLoopbackOff, kPhyLoopbackOn, kPhyLoopbackOff}) {
    EXPECT_EQ(SetLoopback(&a, mode, 0), 0u);
    EXPECT_EQ(vtdm::GetSimState(lib.root(), "eth0", "loopback_mode"), std::to_string(mode));
  }
  EXPECT_EQ(SetLoopback(&a, kLoopbackModeWithValue, 0x1234), 0u);
  EXPECT_EQ(vtdm::GetSimState(lib.root(), "eth0", "loopback_value"), "0x1234");
  EXPECT_EQ(SetLoopback(&a, 99, 0), 28u) << "a mode the driver does not know";
  Fault(lib.root(), "eth0", "ioctl.siocdevprivate", EIO);
  EXPECT_EQ(TestDrvInt(&a), 28u);
  ADAPTER_INFO none = a;
  none.flags |= VTMAPI_NO_MINIPORT;
  EXPECT_EQ(TestDrvInt(&none), 15u);
  EXPECT_EQ(DoNicLpbkTest(&none, kLpbkMac, kLpbkSpeed10), 15u);
  EXPECT_EQ(SetLoopback(&none, kMacLoopbackOn, 0), 15u);
}

}  // namespace
