// Settings held for the next boot (DCB in NVRAM, SR-IOV, offload resources)
// and the LLDP data of a port, on the demo host: what a set stores is read
// back by this process and by another one on the same root, a change
// answers 201 and a repeat 0, and the NIC families and record versions that
// are not served are refused.
#include "ApiTestUtil.h"
#include "ChipApiServices.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

// Tests pass (9, 9) before a read. A set accepts neither number, so a field that still holds 9 was
// not written by the call.
Vt_DCB_NVRAM_CFG Dcb(uint32_t enable = 0, uint32_t mode = 0) {
  Vt_DCB_NVRAM_CFG c;
  memset(&c, 0, sizeof c);
  c.version = VT_DCB_NVRAM_CFG_VERSION;
  c.dcb_enable = enable;
  c.dcbx_mode = mode;
  return c;
}

// Clearing the whole record matters because a test compares a stored and a returned one with
// memcmp.
Vt_RES_CFG Res(uint32_t l2 = 0, uint32_t iscsi = 0, uint32_t fcoe = 0, uint32_t conn = 0) {
  Vt_RES_CFG c;
  memset(&c, 0, sizeof c);
  c.version = VT_RES_CFG_VERSION;
  c.l2_enable = l2;
  c.iscsi_enable = iscsi;
  c.fcoe_enable = fcoe;
  c.max_iscsi_conn = conn;
  return c;
}

// The tests call this again before most reads, so that a field cannot pass on a value left by the
// call before.
Vt_LLDP_PARAMS Lldp() {
  Vt_LLDP_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = VT_LLDP_PARAMS_VERSION;
  return p;
}

// Runs `check` in a child process on the same root (the library's records
// inherited; every value read again from the adapter) and answers with its
// exit code (0: every check held).
int InOtherProcess(int (*check)()) {
  pid_t pid = fork();
  // _exit skips the exit handlers and static destructors that the child inherited, and keeps it
  // from running on into the rest of the test as a second copy.
  if (pid == 0) _exit(check());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code; 101 is reported for it, a number the checks do not
  // use.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// For code in the child process, which has no access to the fixture's host_. It searches the
// inherited list; an unknown name gives 0, which the API does not accept as a handle.
uint32_t HandleOf(const char* name) {
  const ADAPTER_INFO* a = ByName(tmapi.phy_list, name);
  return a ? a->handle : 0;
}

class NvramSettings : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0u, host_.status); }
  uint32_t H(const char* name) { return host_.Handle(name); }
  ApiHost host_;
};

}  // namespace

// A Morvik port keeps the enable flag and the mode separately, while a Zr4 port has only the mode,
// with 0 meaning off. That difference explains why the value read back is not always the value
// set.
TEST_F(NvramSettings, DcbDefaultsThenSetReadBackAndRebootStatus) {
  // Factory settings: Morvik DCB on with CEE; Zr4 DCBX disabled.
  Vt_DCB_NVRAM_CFG c = Dcb(9, 9);
  ASSERT_EQ(0u, VtmapiGetDcbNvramCfg(H("eth3"), &c));
  EXPECT_EQ(1u, c.dcb_enable);
  EXPECT_EQ(2u, c.dcbx_mode);
  c = Dcb(9, 9);
  ASSERT_EQ(0u, VtmapiGetDcbNvramCfg(H("eth5"), &c));
  EXPECT_EQ(0u, c.dcb_enable);
  EXPECT_EQ(0u, c.dcbx_mode);
  // Each row must differ from what its port holds, or the first set would not answer 201: eth3
  // goes from 1/2 to 1/1 to 0/3. The last row sets 0/2 on eth5 and reads 0/0, because switching
  // DCB off there drops the mode; eth3 keeps its mode 3 with DCB off.
  struct Case {
    const char* port;
    Vt_DCB_NVRAM_CFG set;
    uint32_t enable, mode;  // read back
  } cases[] = {
      {"eth3", Dcb(1, 1), 1, 1}, {"eth3", Dcb(0, 3), 0, 3}, {"eth4", Dcb(1, 0), 1, 0},
      {"eth5", Dcb(1, 3), 1, 3}, {"eth6", Dcb(1, 2), 1, 2}, {"eth5", Dcb(0, 2), 0, 0},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(std::string(k.port) + " " + std::to_string(k.set.dcb_enable) + "/" +
                 std::to_string(k.set.dcbx_mode));
    Vt_DCB_NVRAM_CFG s = k.set;
    EXPECT_EQ(201u, VtmapiSetDcbNvramCfg(H(k.port), &s));
    EXPECT_EQ(0u, VtmapiSetDcbNvramCfg(H(k.port), &s)) << "the NVRAM already holds it";
    Vt_DCB_NVRAM_CFG back = Dcb(9, 9);
    ASSERT_EQ(0u, VtmapiGetDcbNvramCfg(H(k.port), &back));
    EXPECT_EQ(k.enable, back.dcb_enable);
    EXPECT_EQ(k.mode, back.dcbx_mode);
  }
  // One port's setting leaves the other's.
  Vt_DCB_NVRAM_CFG other = Dcb(9, 9);
  ASSERT_EQ(0u, VtmapiGetDcbNvramCfg(H("eth4"), &other));
  EXPECT_EQ(0u, other.dcbx_mode);
  // The Zr4 setting is the port's DCBX mode option.
  EXPECT_NE(std::string::npos, vtdm::GetSimState(host_.root(), "eth6", "nvm_cfg").find("26:1:0x2"));
}

// Refusals come in layers: 36 for the family, 54 for the version, 5 for a value out of range, and
// the driver's own failures last.
TEST_F(NvramSettings, DcbRefusals) {
  Vt_DCB_NVRAM_CFG c = Dcb(1, 1);
  for (const char* other : {"eth0", "eth1", "eth7"}) {
    EXPECT_EQ(36u, VtmapiGetDcbNvramCfg(H(other), &c)) << other;
    EXPECT_EQ(36u, VtmapiSetDcbNvramCfg(H(other), &c)) << other;
  }
  for (const char* port : {"eth3", "eth5"}) {
    Vt_DCB_NVRAM_CFG v = Dcb(1, 1);
    v.version = 2;
    EXPECT_EQ(54u, VtmapiGetDcbNvramCfg(H(port), &v)) << port;
    EXPECT_EQ(54u, VtmapiSetDcbNvramCfg(H(port), &v)) << port;
    EXPECT_EQ(1u, v.dcb_enable) << "a refused record is left as it was";
    EXPECT_EQ(1u, v.dcbx_mode);
    // Each record breaks one limit: the enable flag may be 0 or 1 and the mode 0 to 3, so 2/1
    // fails on the flag and 1/4 on the mode.
    for (Vt_DCB_NVRAM_CFG bad : {Dcb(2, 1), Dcb(1, 4)}) EXPECT_EQ(5u, VtmapiSetDcbNvramCfg(H(port), &bad)) << port;
  }
  // On this family mode 0 is how "off" is stored, so on with mode 0 cannot be expressed. A Morvik
  // port accepts the same pair, as eth4 does in the test above.
  Vt_DCB_NVRAM_CFG zr4On = Dcb(1, 0);
  EXPECT_EQ(5u, VtmapiSetDcbNvramCfg(H("eth5"), &zr4On)) << "Zr4: DCB on needs a DCBX mode";
  // Driver failures.
  host_.Fault("eth3", "seeprom", EIO);
  const uint32_t failed = VtmapiSetDcbNvramCfg(H("eth3"), &c);
  // The exact code is left open. What matters is that it is neither 0 nor 201, the two answers
  // that tell a caller the setting is held.
  EXPECT_TRUE(failed != 0 && failed != 201) << failed;
  host_.Fault("eth3", "geeprom", EIO);
  EXPECT_EQ(59u, VtmapiGetDcbNvramCfg(H("eth3"), &c));
  // The fault hits only the write, so the port can still be read afterwards and is seen to hold
  // its factory mode 0.
  host_.Fault("eth5", "debugfs.nvm_cfg_set", EIO);
  EXPECT_EQ(28u, VtmapiSetDcbNvramCfg(H("eth5"), &c));
  Vt_DCB_NVRAM_CFG back = Dcb(9, 9);
  ASSERT_EQ(0u, VtmapiGetDcbNvramCfg(H("eth5"), &back));
  EXPECT_EQ(0u, back.dcbx_mode) << "nothing written";
}

// The settings are written with the device flag set and read with it cleared. The values agree
// only if both forms reach the same NVRAM options.
TEST_F(NvramSettings, KlpDevicesUseTheirOwnFormOnTheSameOptions) {
  ADAPTER_INFO* live = host_.Live("eth5");
  ASSERT_NE(nullptr, live);
  live->flags |= VTMAPI_VTMK8YXX_KLPDEVICE;
  Vt_DCB_NVRAM_CFG c = Dcb(1, 3);
  EXPECT_EQ(201u, VtmapiSetDcbNvramCfg(H("eth5"), &c));
  EXPECT_EQ(201u, VtmapiSetSRIOVforSF(H("eth5"), 1, 8));
  // From here on the port is treated as an ordinary Zr4 device again.
  live->flags &= ~VTMAPI_VTMK8YXX_KLPDEVICE;
  Vt_DCB_NVRAM_CFG back = Dcb();
  ASSERT_EQ(0u, VtmapiGetDcbNvramCfg(H("eth5"), &back));
  EXPECT_EQ(3u, back.dcbx_mode);
  uint32_t on = 0, vfs = 0;
  ASSERT_EQ(0u, VtmapiGetSRIOVforSF(H("eth5"), &on, &vfs));
  EXPECT_EQ(1u, on);
  EXPECT_EQ(8u, vfs);
}

TEST_F(NvramSettings, SriovForTheNextBoot) {
  std::string total;
  ASSERT_TRUE(vtdm::ReadFile(host_.root() + "/sys/bus/pci/devices/0000:05:00.0/sriov_totalvfs", total));
  // The limit is read from one function, eth5's, but used for all four ports below. The refusal of
  // max + 1 relies on no port of the demo allowing more.
  const uint32_t max = static_cast<uint32_t>(std::stoul(total));
  for (const char* port : {"eth3", "eth4", "eth5", "eth6"}) {
    SCOPED_TRACE(port);
    uint32_t on = 7, vfs = 7;
    ASSERT_EQ(0u, VtmapiGetSRIOVforSF(H(port), &on, &vfs));
    EXPECT_EQ(0u, on);
    EXPECT_EQ(0u, vfs);
    EXPECT_EQ(201u, VtmapiSetSRIOVforSF(H(port), 1, 4));
    EXPECT_EQ(0u, VtmapiSetSRIOVforSF(H(port), 1, 4));
    ASSERT_EQ(0u, VtmapiGetSRIOVforSF(H(port), &on, &vfs));
    EXPECT_EQ(1u, on);
    EXPECT_EQ(4u, vfs);
    // Without this the 4 expected below could be left over from the read above; now it has to come
    // from the adapter again.
    on = vfs = 7;
    EXPECT_EQ(5u, VtmapiSetSRIOVforSF(H(port), 2, 4));
    EXPECT_EQ(5u, VtmapiSetSRIOVforSF(H(port), 1, max + 1));
    ASSERT_EQ(0u, VtmapiGetSRIOVforSF(H(port), &on, &vfs));
    EXPECT_EQ(4u, vfs) << "a refused value is not written";
  }
  // The count has a range but need not be 0 when SR-IOV is off, and the limit itself is still
  // allowed. It also gives eth5 a value other than the 4 that eth6 must keep.
  EXPECT_EQ(201u, VtmapiSetSRIOVforSF(H("eth5"), 0, max));
  uint32_t on = 7, vfs = 7;
  ASSERT_EQ(0u, VtmapiGetSRIOVforSF(H("eth6"), &on, &vfs));
  EXPECT_EQ(4u, vfs) << "each function keeps its own";
  for (const char* other : {"eth0", "eth1", "eth7"}) {
    EXPECT_EQ(36u, VtmapiGetSRIOVforSF(H(other), &on, &vfs)) << other;
    EXPECT_EQ(36u, VtmapiSetSRIOVforSF(H(other), 1, 1)) << other;
  }
  // The Zr4 storage functions have no SR-IOV capability.
  ADAPTER_INFO* storage = FirstOfType(VT_NIC_K8YXX, VTMAPI_FCOE_FUNC, VTMAPI_FCOE_FUNC);
  ASSERT_NE(nullptr, storage);
  EXPECT_EQ(36u, VtmapiSetSRIOVforSF(storage->handle, 1, 1));
}

// The resources and the SR-IOV setting of a function share one NVRAM block, so a set has to change
// its own fields and carry the others over.
TEST_F(NvramSettings, ResourcesOfAMorvikFunction) {
  Vt_RES_CFG c = Res(9, 9, 9, 9);
  ASSERT_EQ(0u, VtmapiGetResourceConfig(H("eth3"), &c));
  EXPECT_EQ(1u, c.l2_enable);
  EXPECT_EQ(1u, c.iscsi_enable);
  EXPECT_EQ(1u, c.fcoe_enable);
  EXPECT_EQ(128u, c.max_iscsi_conn);
  // Mixed values, so that swapped fields would show. The connection count is stored even though
  // iSCSI is off in this record.
  Vt_RES_CFG set = Res(1, 0, 1, 64);
  EXPECT_EQ(201u, VtmapiSetResourceConfig(H("eth3"), &set));
  EXPECT_EQ(0u, VtmapiSetResourceConfig(H("eth3"), &set));
  Vt_RES_CFG back = Res(9, 9, 9, 9);
  ASSERT_EQ(0u, VtmapiGetResourceConfig(H("eth3"), &back));
  // The whole record is compared. The enables and the count in back started at 9, so a field the
  // call did not fill would differ.
  EXPECT_EQ(0, memcmp(&set, &back, sizeof set));
  ASSERT_EQ(0u, VtmapiGetResourceConfig(H("eth4"), &back));
  EXPECT_EQ(1u, back.iscsi_enable) << "the other function keeps its own";
  // The SR-IOV setting shares the function's block and stays as it was.
  EXPECT_EQ(201u, VtmapiSetSRIOVforSF(H("eth3"), 1, 2));
  ASSERT_EQ(0u, VtmapiGetResourceConfig(H("eth3"), &back));
  // The 64 set above survived the SR-IOV write in between.
  EXPECT_EQ(64u, back.max_iscsi_conn);
  Vt_RES_CFG bad = Res(1, 2, 0, 0);
  EXPECT_EQ(5u, VtmapiSetResourceConfig(H("eth3"), &bad));
  Vt_RES_CFG v2 = Res(1, 1, 1, 1);
  v2.version = 2;
  // The routine is called directly because the entry point refuses a wrong version itself and
  // would not get this far.
  EXPECT_EQ(54u, SetK8V47ResCfg(host_.Live("eth3"), &v2)) << "the routine checks the version too";
}

// A forked child has its own copy of the library's memory, so a value can pass between the two
// processes only through the simulated adapter. The test checks both directions.
TEST_F(NvramSettings, AnotherProcessReadsWhatWasSet) {
  Vt_DCB_NVRAM_CFG dcb = Dcb(1, 1);
  ASSERT_EQ(201u, VtmapiSetDcbNvramCfg(H("eth3"), &dcb));
  dcb = Dcb(1, 2);
  ASSERT_EQ(201u, VtmapiSetDcbNvramCfg(H("eth6"), &dcb));
  ASSERT_EQ(201u, VtmapiSetSRIOVforSF(H("eth5"), 1, 6));
  Vt_RES_CFG res = Res(1, 1, 0, 32);
  ASSERT_EQ(201u, VtmapiSetResourceConfig(H("eth4"), &res));
  // The lambda captures nothing, which lets it convert to the plain function pointer. A gtest
  // failure recorded in the child would not reach this process, so each check has its own exit
  // code, and the number reported tells which one failed.
  EXPECT_EQ(0, InOtherProcess([]() -> int {
    Vt_DCB_NVRAM_CFG d = Dcb();
    if (VtmapiGetDcbNvramCfg(HandleOf("eth3"), &d) != 0 || d.dcbx_mode != 1) return 1;
    d = Dcb();
    if (VtmapiGetDcbNvramCfg(HandleOf("eth6"), &d) != 0 || d.dcbx_mode != 2 || d.dcb_enable != 1) return 2;
    uint32_t on = 0, vfs = 0;
    if (VtmapiGetSRIOVforSF(HandleOf("eth5"), &on, &vfs) != 0 || on != 1 || vfs != 6) return 3;
    Vt_RES_CFG r = Res();
    if (VtmapiGetResourceConfig(HandleOf("eth4"), &r) != 0 || r.fcoe_enable != 0 || r.max_iscsi_conn != 32)
      return 4;
    // And what it sets is seen here.
    if (VtmapiSetSRIOVforSF(HandleOf("eth3"), 1, 3) != 201) return 5;
    return 0;
  }));
  // The child set 3 on eth3 after the fork. Seeing it here shows that the call reads the adapter
  // and does not answer from this process's memory.
  uint32_t on = 0, vfs = 0;
  ASSERT_EQ(0u, VtmapiGetSRIOVforSF(H("eth3"), &on, &vfs));
  EXPECT_EQ(3u, vfs);
}

TEST_F(NvramSettings, LldpDataOfAMorvikPort) {
  Vt_LLDP_PARAMS p = Lldp();
  ASSERT_EQ(0u, VtmapiGetLldpParams(H("eth3"), &p));
  EXPECT_EQ(3u, p.admin_status);
  EXPECT_EQ(4u, p.cfg.msg_tx_hold);
  EXPECT_EQ(1u, p.cfg.msg_fast_tx);
  EXPECT_EQ(5u, p.cfg.tx_credit_max);
  EXPECT_EQ(30u, p.cfg.msg_tx_interval);
  EXPECT_EQ(4u, p.cfg.tx_fast);
  // Chassis ID TLV: type 1, length 7, MAC-address subtype, the first byte
  // in the most significant one.
  EXPECT_EQ(0x02070402u, p.remote_chassis_id[0]);
  EXPECT_EQ(0x00005c00u, p.remote_chassis_id[1]);
  EXPECT_EQ(0x01000000u, p.remote_chassis_id[2]);
  // In the same way 2 << 9 | 12 is 0x040c, followed by subtype 5 and 0x45, the letter E. The
  // length includes the subtype byte, so the name has 11 characters.
  EXPECT_EQ(0x040c0545u, p.remote_port_id[0]) << "type 2, length 12, interface name \"E...";
  // The port's own identifiers: its permanent MAC.
  const std::string mac = vtdm::GetSimState(host_.root(), "eth3", "mac");
  unsigned m[6] = {};
  ASSERT_EQ(6, sscanf(mac.c_str(), "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]));
  // Unlike the neighbour's, the port's own identifier has no TLV header: the MAC starts in the top
  // byte, four bytes fill the first word and the last two take the upper half of the second.
  EXPECT_EQ(m[0] << 24 | m[1] << 16 | m[2] << 8 | m[3], p.local_chassis_id[0]);
  EXPECT_EQ(m[4] << 24 | m[5] << 16, p.local_chassis_id[1]);
  // State the agent is given; a port without link has no neighbour.
  host_.Set("eth3", "lldp.cfg", "1,3,2,6,10,2");
  host_.Set("eth3", "lldp.admin_status", "1");
  host_.Set("eth3", "lldp.remote_port", "0403076574");
  p = Lldp();
  ASSERT_EQ(0u, VtmapiGetLldpParams(H("eth3"), &p));
  EXPECT_EQ(1u, p.cfg.overwrite_settings);
  EXPECT_EQ(10u, p.cfg.msg_tx_interval);
  EXPECT_EQ(1u, p.admin_status);
  // Ten hex digits are five bytes. Four fill this word, and the fifth, 74, stands at the top of
  // the next one with zeros below it.
  EXPECT_EQ(0x04030765u, p.remote_port_id[0]);
  EXPECT_EQ(0x74000000u, p.remote_port_id[1]);
  p = Lldp();
  ASSERT_EQ(0u, VtmapiGetLldpParams(H("eth4"), &p));
  // Only the neighbour's part is empty on this port; its own identifiers are still filled in.
  EXPECT_EQ(0u, p.remote_chassis_id[0]);
  EXPECT_NE(0u, p.local_port_id[0]);
  // Refusals: version, family, the driver.
  p = Lldp();
  p.version = 1;
  EXPECT_EQ(54u, VtmapiGetLldpParams(H("eth3"), &p));
  // The record was cleared just before, so 0 shows that the refused call, unlike the earlier
  // successful ones, wrote no status.
  EXPECT_EQ(0u, p.admin_status);
  p = Lldp();
  EXPECT_EQ(36u, VtmapiGetLldpParams(H("eth5"), &p));
  host_.Set("eth3", "lldp.remote_port", "04030");
  EXPECT_EQ(7u, VtmapiGetLldpParams(H("eth3"), &p)) << "half a byte";
  EXPECT_EQ(0u, p.admin_status) << "the record is left as it was";
  // 522 valid hex digits make 261 whole bytes, so the length alone is the reason for the refusal.
  // Agent data that cannot be used gives 7, while a failing driver call gives 28, as below.
  host_.Set("eth3", "lldp.remote_port", std::string(2 * 261, 'a'));
  EXPECT_EQ(7u, VtmapiGetLldpParams(H("eth3"), &p)) << "longer than the record holds";
  host_.Fault("eth3", "debugfs.lldp_get", EIO);
  EXPECT_EQ(28u, VtmapiGetLldpParams(H("eth3"), &p));
}
