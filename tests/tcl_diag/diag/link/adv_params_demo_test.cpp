// An advanced parameter set through the library on the demo host reaches the
// simulated adapter and is recorded; the next start of the library re-applies
// it when the adapter no longer holds it.
#include "AdvParams.h"
#include "DemoRoot.h"
#include "LinkTestUtil.h"

using namespace vtdm_test;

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
