// Private flags of drivers whose flag lists differ from the current Zr4 driver's.
#include "FecPrivFlags.h"
#include "LinkTestUtil.h"
#include "SpeedDuplex.h"

using namespace vtdm_test;

TEST(PrivateFlagNames, OlderDriversLackSomeFlags) {
  MakeNic("eth5", vtdm::SimFamily::kZr4, "0000:05:00.0", "02:6b:00:05:00:00");
  // "ESL capable" without "ESL active": the capability is read, the query fails.
  SetState("eth5", "priv_flag_names", "BriskAN capable,ESL capable");
  SetState("eth5", "priv_flags", "0x2");
  uint32_t cap = 9, state = 9;
  EXPECT_EQ(235, vt_get_sys_lockdown_info("eth5", &cap, &state));
  EXPECT_EQ(1u, cap);
  EXPECT_EQ(9u, state);
  // No "25g support": the caller's preset stays.
  uint32_t twentyFive = 1;
  EXPECT_EQ(0, vt_check_25G_support("eth5", &twentyFive));
  EXPECT_EQ(1u, twentyFive);
  twentyFive = 0;
  EXPECT_EQ(0, vt_check_25G_support("eth5", &twentyFive));
  EXPECT_EQ(0u, twentyFive);
  // A name that occurs twice: the later answer stays.
  SetState("eth5", "priv_flag_names", "BriskAN capable,ESL capable,BriskAN capable");
  SetState("eth5", "priv_flags", "0x1");
  uint32_t brisk = 9, second = 0;
  EXPECT_EQ(0, vt_get_brisk_an_info("eth5", &brisk, &second));
  EXPECT_EQ(0u, brisk);
  // A driver without statistics reports no firmware version.
  char fw[32] = "x";
  EXPECT_EQ(0, vt_get_active_fw_version("eth5", fw));
  SetState("eth5", "stat_names", "");
  EXPECT_EQ(1, vt_get_active_fw_version("eth5", fw));
}
