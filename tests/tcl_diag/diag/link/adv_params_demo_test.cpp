// An advanced parameter set through the library on the demo host reaches the
// simulated adapter and is recorded; the next start of the library re-applies
// it when the adapter no longer holds it.
#include "AdvParams.h"
#include "HostBuilder.h"
#include "LinkTestUtil.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"

#include <cstdlib>

using namespace vtdm_test;

namespace {

// Builds the bundled demo host and makes it the process's root for the scope.
class DemoRoot {
 public:
  DemoRoot() : saved_(vtdm::SysRoot()) {
    root_ = MakeTempDir("demo") + "/root";
    std::string text, source, err;
    EXPECT_TRUE(vtdm::simhost::LoadHostText("demo", &text, &source, &err)) << err;
    vtdm::simhost::BuildStats stats;
    EXPECT_TRUE(vtdm::simhost::BuildHostFromText(text, source, root_, &stats, &err)) << err;
    setenv("VTDM_SYSROOT", root_.c_str(), 1);
    vtdm::ReloadSysRoot();
  }
  ~DemoRoot() {
    setenv("VTDM_SYSROOT", saved_.c_str(), 1);
    vtdm::ReloadSysRoot();
  }

 private:
  std::string saved_, root_;
};

// A copy of the library's record of an interface.
bool FindNic(const char* ifname, ADAPTER_INFO* out) {
  LockEnter(tmapi.lock_id);
  bool found = FindAdapterByService(ifname, tmapi.phy_list, out) != nullptr;
  LockLeave(tmapi.lock_id);
  return found;
}

}  // namespace

TEST(AdvParamsOnDemoHost, SetIsRecordedAndRestoredAtTheNextStart) {
  DemoRoot demo;
  ScopedFakeClock clock;
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  ADAPTER_INFO eth1;
  ASSERT_TRUE(FindNic("eth1", &eth1));
  std::string mac = eth1.adapter.permanent_mac_addr;
  ASSERT_EQ(12u, mac.size());
  ASSERT_EQ("1500", SimState("eth1", "mtu"));

  EXPECT_EQ(0, SetCurrentVal(&eth1, "JumboPacket", "4000"));
  EXPECT_EQ("4000", SimState("eth1", "mtu"));
  std::string file = vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx/" + mac + "/advParam");
  EXPECT_NE(std::string::npos, ReadText(file).find("JumboPacket=4000\n"));
  EXPECT_EQ(0u, VtmapiUninitialize());

  // Behind the library's back the adapter goes back to 1500.
  SetState("eth1", "mtu", "1500");
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  EXPECT_EQ("4000", SimState("eth1", "mtu"));
  EXPECT_NE(std::string::npos, ReadText(file).find("JumboPacket=4000\n"));
  // Interfaces without a record of their own were left alone.
  EXPECT_EQ("9000", SimState("eth3", "mtu"));
  EXPECT_EQ("1500", SimState("eth5", "mtu"));
  EXPECT_EQ(0u, VtmapiUninitialize());
}
