// NVRAM configuration options through the entry points: diagnostics mode,
// Zr4 only, the length, read and write of a list on the demo's Zr4 port, the
// restore of the defaults as a driver feature.
#include "LinkTestUtil.h"
#include "ServiceTestUtil.h"

#include <cstring>

using namespace vtdm_test;

namespace {

Vt_NVM_CFG_OPTION Option(uint32_t id, uint32_t size, uint8_t value) {
  Vt_NVM_CFG_OPTION o;
  memset(&o, 0, sizeof o);
  o.version = 1;
  o.option_id = id;
  o.size = size;
  o.value[0] = value;
  return o;
}

}  // namespace

TEST(ServiceNvmCfg, ListsOfTheZr4Port) {
  ServiceHost host("demo");
  const uint32_t eth5 = HandleOf("eth5");
  ReadDriverData("eth5");  // the driver's version decides the form and the restore
  Vt_NVM_CFG_OPTION_LEN len[2];
  memset(len, 0, sizeof len);
  len[0].version = len[1].version = 1;
  len[0].option_id = 29, len[1].option_id = 34;
  EXPECT_EQ(79u, VtmapiGetNvmCFGOptionsLength(eth5, 2, len)) << "not in diagnostics mode";
  DiagScope diag("eth5");
  ASSERT_EQ(0u, diag.status);
  ASSERT_EQ(0u, VtmapiGetNvmCFGOptionsLength(eth5, 2, len));
  EXPECT_EQ(1u, len[0].size);
  EXPECT_EQ(4u, len[1].size);
  Vt_NVM_CFG_OPTION opt = Option(29, 1, 1);
  ASSERT_EQ(0u, VtmapiSetNvmCFGOptions(eth5, 1, &opt));
  Vt_NVM_CFG_OPTION back = Option(29, 1, 0);
  ASSERT_EQ(0u, VtmapiGetNvmCFGOptions(eth5, 1, &back));
  EXPECT_EQ(1u, back.value[0]);
  EXPECT_EQ(5u, VtmapiSetNvmCFGOptions(eth5, 1, nullptr));
  len[1].option_id = 30;  // not an option of the adapter: the routine's status
  EXPECT_EQ(28u, VtmapiGetNvmCFGOptionsLength(eth5, 2, len));
  // The restore of the defaults, asked with one element marked default_cfg:
  // the demo's Zr4 driver (8.37.30) predates it, a driver of 8.60.11 has it.
  Vt_NVM_CFG_OPTION restore = Option(0, 0, 0);
  restore.default_cfg = 1;
  EXPECT_EQ(200u, VtmapiSetNvmCFGOptions(eth5, 1, &restore));
  LockEnter(tmapi.lock_id);
  ADAPTER_INFO copy;
  ADAPTER_INFO* live = FindAdapterByService("eth5", tmapi.phy_list, &copy);
  ASSERT_NE(nullptr, live);
  live->major_version_number = 8, live->minor_version_number = 60, live->drv_build_ver_num = 11;
  LockLeave(tmapi.lock_id);
  ASSERT_EQ(0u, VtmapiSetNvmCFGOptions(eth5, 1, &restore));
  back = Option(29, 1, 0xFF);
  ASSERT_EQ(0u, VtmapiGetNvmCFGOptions(eth5, 1, &back));
  EXPECT_NE(1u, back.value[0]) << "the option is back at its default";
}

TEST(ServiceNvmCfg, OtherFamilies) {
  ServiceHost host("demo");
  const uint32_t eth3 = HandleOf("eth3");
  ReadDriverData("eth3");
  DiagScope diag("eth3");
  ASSERT_EQ(0u, diag.status);
  Vt_NVM_CFG_OPTION opt = Option(29, 1, 1);
  Vt_NVM_CFG_OPTION_LEN len{};
  EXPECT_EQ(36u, VtmapiSetNvmCFGOptions(eth3, 1, &opt));
  EXPECT_EQ(36u, VtmapiGetNvmCFGOptions(eth3, 1, &opt));
  EXPECT_EQ(36u, VtmapiGetNvmCFGOptionsLength(eth3, 1, &len));
  opt.default_cfg = 1;
  EXPECT_EQ(200u, VtmapiSetNvmCFGOptions(eth3, 1, &opt)) << "the Morvik driver offers no restore";
}
