// The option accessors by number hand their records to the engine facade,
// whose Zr4 configuration entry points read and store the selected NIC's
// configuration image.
#include "FwUpgTestUtil.h"
#include "SimAdapter.h"

using namespace vtdm_test;

namespace {

std::string Options(const LibraryOnHost& host, const char* ifname) {
  return vtdm::GetSimState(host.root(), ifname, "nvm_cfg");
}

}  // namespace

TEST(FwUpgNvmCfg, OptionsByNumberGoThroughTheFacade) {
  LibraryOnHost host;
  Select(host, kZr4.ifname);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host.root(), kZr4.ifname, "nvm_cfg", "29:0:0x4", &err)) << err;
  int v = 0;
  ASSERT_EQ(0, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ(4, v);
  EXPECT_TRUE(SetNvmCfgOptionByNumber(true, 29, 6));
  // The demo Zr4 is a JW adapter: its link speed is set on both ports.
  EXPECT_EQ("29:0:0x6,29:1:0x6", Options(host, kZr4.ifname));
  ASSERT_EQ(0, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ(6, v);
  EXPECT_EQ(1, GetNvmCfgOptionByNumber(29, nullptr));
  EXPECT_EQ(2u, g_uUpgRetCode);
}

TEST(FwUpgNvmCfg, AFailedReadIsAFailure) {
  LibraryOnHost host;
  // A NIC without a Zr4 configuration image: the read fails, never a value
  // left unread, and nothing is written.
  Select(host, kMorvik.ifname);
  int v = 12345;
  EXPECT_EQ(1, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ(12345, v);
  EXPECT_FALSE(SetNvmCfgOptionByNumber(true, 29, 1));
  EXPECT_EQ("", Options(host, kMorvik.ifname));
}
