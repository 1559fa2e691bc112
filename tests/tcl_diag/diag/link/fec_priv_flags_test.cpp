// "FECMode" through the kernel's FEC requests and the debugfs fallback, the
// driver's private flags, the active firmware version, the driver gates and
// the RDMA enumerations.
#include "DemoRoot.h"
#include "FecPrivFlags.h"
#include "ParamListUtil.h"

#include <cerrno>

using namespace vtdm_test;
using vtdm::SimFamily;

namespace {

SimNic Zr4Port(uint32_t speed = 25000) {
  // The callback given to MakeNic captures nothing, so the speed reaches it through a static that
  // each call overwrites first.
  static uint32_t s_speed;
  s_speed = speed;
  SimNic n = MakeNic("eth5", SimFamily::kZr4, "0000:05:00.0", "02:6b:00:05:00:00",
                     [](vtdm::SimAdapterDesc* d) {
                       d->speedsMbps = {s_speed};
                       d->firmwareVersion = "8.37.30.0";
                     });
  // Each port made here has the same MAC address and so the same folder; removing it keeps a
  // "FECMode" recorded by one test out of the next.
  std::string file = AdvParamPath(n.rec.adapter.permanent_mac_addr);
  RemoveTree(file.substr(0, file.rfind('/')));
  return n;
}

}  // namespace

TEST(FecMode, ThroughTheKernelRequests) {
  SimNic n = Zr4Port();
  // Automatic FEC on a 25G port runs Reed-Solomon.
  EXPECT_EQ("2", GetValue(GetFECModeCurVal, &n.rec));
  EXPECT_EQ("2", Recorded(n.rec, "FECMode"));
  // The first three values read back as set. "3" configures automatic (0x2) yet reads "2", because
  // the getter reports the mode that is running, not the one requested.
  struct Case {
    const char* value;
    const char* configured;
    const char* reads;
  } const cases[] = {{"0", "0x4", "0"}, {"1", "0x10", "1"}, {"2", "0x8", "2"}, {"3", "0x2", "2"}};
  for (const Case& c : cases) {
    EXPECT_EQ(0, SetFECModeCurVal(&n.rec, c.value)) << c.value;
    EXPECT_EQ(c.configured, SimState("eth5", "fec_configured"));
    EXPECT_EQ(c.reads, GetValue(GetFECModeCurVal, &n.rec));
  }
  // "FEC_Unsupported" is refused by this driver on both roads: recorded, not applied.
  EXPECT_EQ(201, SetFECModeCurVal(&n.rec, "4"));
  EXPECT_EQ("4", Recorded(n.rec, "FECMode"));
  EXPECT_EQ("0x2", SimState("eth5", "fec_configured"));
  // The whole number counts: "260" is not "4".
  for (const char* bad : {"5", "x", "260", "", "-1"}) {
    // A malformed value fails with 16 and leaves the recorded "4" alone, whereas the driver's
    // refusal, 201, does leave its value recorded. 260 is 256 + 4, so cut to one byte it would
    // pass as 4.
    EXPECT_EQ(16, SetFECModeCurVal(&n.rec, bad)) << bad;
    EXPECT_EQ("4", Recorded(n.rec, "FECMode"));
  }
}

TEST(FecMode, DebugfsFallbackAndDoubleFailure) {
  SimNic n = Zr4Port();
  Fault("eth5", "gfecparam", EOPNOTSUPP);
  Fault("eth5", "sfecparam", EOPNOTSUPP);
  EXPECT_EQ(0, SetFECModeCurVal(&n.rec, "1"));
  EXPECT_EQ("0x10", SimState("eth5", "fec_configured"));
  uint32_t code = 0;
  EXPECT_EQ(0, GetFECModeCurValInternal(&n.rec, &code));
  // The internal read answers in the codes of extract_fec, where active bit 0x10 gives 2; the text
  // getter gives the parameter value, "1".
  EXPECT_EQ(2u, code);
  EXPECT_EQ("1", GetValue(GetFECModeCurVal, &n.rec));
  EXPECT_EQ(5, GetFECModeCurValInternal(&n.rec, nullptr));

  Fault("eth5", "open.debugfs", EACCES);
  int r = 0;
  // With both roads closed the getter still writes "0" and records it, so only the result, 28,
  // tells this from a real "0".
  EXPECT_EQ("0", GetValue(GetFECModeCurVal, &n.rec, &r));
  EXPECT_EQ(28, r);
  EXPECT_EQ("0", Recorded(n.rec, "FECMode"));
  EXPECT_EQ(201, SetFECModeCurVal(&n.rec, "2"));
}

TEST(FecMode, ActiveBitsToCode) {
  // With several bits active the result follows a priority, not the lowest or highest bit: 0x8
  // wins over 0x10, 0x2 over 0x4 and 0x1 over 0x4. No known bit still returns 0 without writing,
  // so a caller has to preset the code.
  struct Case {
    uint32_t active;
    uint32_t want;
  } const cases[] = {
      {0x8 | 0x10, 4}, {0x4, 1}, {0x2, 8}, {0x10, 2}, {0x8, 4}, {0x1, 16}, {0x4 | 0x2, 8},
      {0x1 | 0x4, 16}, {0, 77},  // no bit: left as it was
  };
  for (const Case& c : cases) {
    uint32_t code = 77;
    EXPECT_EQ(0, extract_fec(c.active, &code));
    EXPECT_EQ(c.want, code) << std::hex << c.active;
  }
  EXPECT_EQ(5, vt_set_fec_type_ethtool("eth5", 3));
}

TEST(PrivateFlags, ReadByName) {
  SimNic n = Zr4Port();
  SetState("eth5", "priv_flags", "0x5");  // "BriskAN capable", "ESL capable"
  uint32_t cap = 9, second = 9, state = 9;
  EXPECT_EQ(0, vt_get_brisk_an_info("eth5", &cap, &second));
  EXPECT_EQ(1u, cap);
  EXPECT_EQ(9u, second);
  EXPECT_EQ(0, vt_check_25G_support("eth5", &state));
  EXPECT_EQ(0u, state);
  EXPECT_EQ(0, vt_get_sys_lockdown_info("eth5", &cap, &state));
  EXPECT_EQ(1u, cap);
  EXPECT_EQ(0u, state);

  // Without the string-set information request the driver information gives the count.
  Fault("eth5", "gsset_info", EOPNOTSUPP);
  // 0xa sets exactly the two flags that 0x5 left clear, so the lockdown pair and the 25G answer
  // all flip.
  SetState("eth5", "priv_flags", "0xa");
  EXPECT_EQ(0, vt_get_sys_lockdown_info("eth5", &cap, &state));
  EXPECT_EQ(0u, cap);
  EXPECT_EQ(1u, state);
  EXPECT_EQ(0, vt_check_25G_support("eth5", &state));
  EXPECT_EQ(1u, state);
  uint32_t count = 0;
  EXPECT_EQ(28, vt_get_private_flags_len_1("eth5", &count));
  EXPECT_EQ(0, vt_get_private_flags_len_2("eth5", &count));
  EXPECT_EQ(4u, count);

  // The second pointer is required, even though the successful call above left its target at 9.
  EXPECT_EQ(5, vt_get_brisk_an_info("eth5", &cap, nullptr));
  EXPECT_EQ(5, vt_check_25G_support(nullptr, &state));
  EXPECT_EQ(5, vt_get_sys_lockdown_info("eth5", nullptr, &state));
  Fault("eth5", "gpflags", EIO);
  EXPECT_EQ(28, vt_get_sys_lockdown_info("eth5", &cap, &state));
}

TEST(PrivateFlags, DriverWithoutPrivateFlags) {
  MakeNic("eth3", SimFamily::kMorvik, "0000:04:00.0", "02:6b:00:04:00:00");
  uint32_t state = 1, cap = 7, count = 7;
  // Having no private flags is a successful count of 0; only looking a flag up by name fails, and
  // then the outputs keep their presets.
  EXPECT_EQ(0, vt_get_private_flags_len_1("eth3", &count));
  EXPECT_EQ(0u, count);
  // The 25G caller's preset stays when the query fails.
  EXPECT_EQ(28, vt_check_25G_support("eth3", &state));
  EXPECT_EQ(1u, state);
  EXPECT_EQ(28, vt_get_sys_lockdown_info("eth3", &cap, &state));
  EXPECT_EQ(7u, cap);
}

TEST(FirmwareVersion, OnlyFromADriverWithStatistics) {
  Zr4Port();
  char fw[32] = "x";
  EXPECT_EQ(0, vt_get_active_fw_version("eth5", fw));
  EXPECT_STREQ("8.37.30.0", fw);
  EXPECT_EQ(1, vt_get_active_fw_version("nosuch0", fw));
  Fault("eth5", "gdrvinfo", EIO);
  EXPECT_EQ(1, vt_get_active_fw_version("eth5", fw));
}

TEST(DriverGates, VersionBoundaries) {
  // Versions compare as major, then minor, then build: 7.99.99 is below 8.30.3, and 8.31.0 is
  // above it despite its smaller build. The first gate opens at 8.30.3, the second closes at
  // 8.60.0 and the third opens at 8.60.11, so 8.60.0 to 8.60.10 has neither of the NVM ones.
  struct Case {
    uint32_t major, minor, build;
    uint32_t brisk, nvmCfg, nvmRestore;
  } const cases[] = {
      {8, 30, 2, 0, 1, 0},  {8, 30, 3, 1, 1, 0},  {8, 31, 0, 1, 1, 0},  {7, 99, 99, 0, 1, 0},
      {8, 59, 9, 1, 1, 0},  {8, 60, 0, 1, 0, 0},  {8, 60, 10, 1, 0, 0}, {8, 60, 11, 1, 0, 1},
      {8, 61, 0, 1, 0, 1},  {9, 0, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    a.major_version_number = c.major, a.minor_version_number = c.minor, a.drv_build_ver_num = c.build;
    uint32_t f = 9;
    EXPECT_EQ(0, vt_chk_drvr_for_brisk_an_info(&a, &f));
    EXPECT_EQ(c.brisk, f) << c.major << "." << c.minor << "." << c.build;
    EXPECT_EQ(0, vt_chk_drvr_for_nvm_cfg(&a, &f));
    EXPECT_EQ(c.nvmCfg, f) << c.major << "." << c.minor << "." << c.build;
    EXPECT_EQ(0, vt_chk_drvr_for_nvm_default_restore(&a, &f));
    EXPECT_EQ(c.nvmRestore, f) << c.major << "." << c.minor << "." << c.build;
    EXPECT_EQ(5, vt_chk_drvr_for_nvm_cfg(&a, nullptr));
  }
}

TEST(RdmaEnumerations, DemoHost) {
  DemoRoot demo;
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  a.adapter.nic_type = VT_NIC_K8YXX;  // both ports are the demo's Zr4 adapter
  strcpy(a.service_name, "eth5");  // iSER port: RoCE on ozdr0, MTU 1500
  EXPECT_EQ((EnumList{{"1", "RoCE"}}), BuildList(GetRoCEStatusEnumFromSysfs, &a));
  // RDMA payload sizes are powers of two and must fit the Ethernet MTU with their headers: 1024
  // fits in 1500, 2048 does not. "3" is the verbs enumeration value for 1024.
  EXPECT_EQ((EnumList{{"3", "1024"}}), BuildList(GetRoCEMtuEnumFromSysfs, &a));
  strcpy(a.service_name, "eth6");  // no RDMA interface of its own
  EXPECT_EQ((EnumList{{"0", "Disabled"}}), BuildList(GetRoCEStatusEnumFromSysfs, &a));
  EXPECT_EQ((EnumList{{"0", "0"}}), BuildList(GetRoCEMtuEnumFromSysfs, &a));
  char small[3];
  uint32_t len = sizeof small;
  // Three bytes cannot hold "0" and "Disabled", so the call fails with 3 and raises the length
  // from 3 to 12.
  EXPECT_EQ(3, GetRoCEStatusEnumFromSysfs(&a, small, &len));
  EXPECT_EQ(12u, len);
}
