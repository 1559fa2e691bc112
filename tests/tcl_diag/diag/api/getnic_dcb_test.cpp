// DCBX, LLDP, DCB NVRAM, SR-IOV, resource, transceiver, configuration-method
// and OEM-inventory entry points on the demo host: which NIC types each
// serves, the argument checks made before the lock, the lspci probe, and the
// work of the family routines on the simulated adapters.
#include "ApiTestUtil.h"
#include "VtmapiLog.h"

#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

// A "which" stand-in in the root that finds lspci, or finds nothing.
void WhichFindsLspci(const std::string& root, bool found) {
  std::string dir = root + "/usr/bin";
  vtdm::MakeDirs(dir);
  std::string script = found ? "#!/bin/sh\necho /usr/bin/lspci\n" : "#!/bin/sh\nexit 1\n";
  // The unnamed stream closes at the end of this statement, so the script is complete on disk
  // before chmod makes it executable. Opening truncates the file, which lets a second call in the
  // same test swap one answer for the other.
  std::ofstream(dir + "/which") << script;
  chmod((dir + "/which").c_str(), 0755);
}

// Fields that a test does not set are 0, and cfg can be compared bytewise because the record is
// cleared before the version goes in.
Vt_DCBX_PARAMS Dcbx() {
  Vt_DCBX_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = VT_DCBX_PARAMS_VERSION;
  return p;
}

// gtest builds a new fixture object, and with it a new ApiHost, for every test. The fatal
// assertion in SetUp keeps a test body from running when the host reported a failure.
class DcbEntryPoints : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0u, host_.status); }
  uint32_t H(const char* name) { return host_.Handle(name); }
  ApiHost host_;
};

}  // namespace

// Which DCBX calls are served depends on the call as well as on the NIC: eth5 is refused for set,
// commit and LLDP but served for both reads, and a storage function of the same chip is refused
// although its NIC type is the same.
TEST_F(DcbEntryPoints, DcbxServesMorvikAndZr4AsThePartsSay) {
  Vt_DCBX_PARAMS p = Dcbx();
  Vt_LLDP_PARAMS l;
  memset(&l, 0, sizeof l);
  l.version = VT_LLDP_PARAMS_VERSION;
  EXPECT_EQ(36u, VtmapiSetDcbxCfgParams(H("eth5"), &p));
  EXPECT_EQ(36u, VtmapiCommitDcbxCfgParams(H("eth5"), &p));
  EXPECT_EQ(36u, VtmapiGetLldpParams(H("eth5"), &l));
  EXPECT_EQ(0u, VtmapiGetDcbxParams(H("eth5"), &p));
  // The level is raised for this one call so that the message searched for below reaches the log.
  // It is put back because tmapi is shared by the whole process.
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_DEBUG;
  // The set above was refused, so this test has recorded nothing for the port. The read is
  // accepted, finds no persistent file and answers 2, not the 36 of an unserved NIC.
  EXPECT_EQ(2u, VtmapiGetDcbxCfgParams(H("eth5"), &p)) << "served, but nothing recorded yet";
  tmapi.debug_level = saved;
  EXPECT_NE(std::string::npos, ReadText(host_.root() + "/var/tmp/vtmapilnx.log")
                                   .find("Failed to read DCBX Cfg parameters from persistent file\n"));
  ADAPTER_INFO* storage = FirstOfType(VT_NIC_K8YXX, VTMAPI_FCOE_FUNC, VTMAPI_FCOE_FUNC);
  ASSERT_NE(nullptr, storage);
  EXPECT_EQ(36u, VtmapiGetDcbxParams(storage->handle, &p)) << "storage function";
  for (const char* other : {"eth0", "eth1", "eth7"}) {
    EXPECT_EQ(36u, VtmapiGetDcbxParams(H(other), &p)) << other;
    EXPECT_EQ(36u, VtmapiGetDcbxCfgParams(H(other), &p)) << other;
    EXPECT_EQ(36u, VtmapiSetDcbxCfgParams(H(other), &p)) << other;
    EXPECT_EQ(36u, VtmapiGetLldpParams(H(other), &l)) << other;
  }
  EXPECT_EQ(4u, VtmapiGetDcbxParams(0xFFFF, &p));
}

TEST_F(DcbEntryPoints, NullRecordsAreRefusedBeforeTheLock) {
  EXPECT_EQ(5u, VtmapiGetDcbxParams(H("eth3"), nullptr));
  EXPECT_EQ(5u, VtmapiGetDcbxCfgParams(H("eth3"), nullptr));
  EXPECT_EQ(5u, VtmapiSetDcbxCfgParams(H("eth3"), nullptr));
  EXPECT_EQ(5u, VtmapiCommitDcbxCfgParams(H("eth3"), nullptr));
  EXPECT_EQ(5u, VtmapiGetLldpParams(H("eth3"), nullptr));
  EXPECT_EQ(5u, VtmapiGetDcbNvramCfg(H("eth3"), nullptr));
  EXPECT_EQ(5u, VtmapiSetDcbNvramCfg(H("eth3"), nullptr));
  EXPECT_EQ(5u, VtmapiGetOEMRequestedInfo(H("eth5"), nullptr));
  uint32_t v = 0;
  EXPECT_EQ(5u, VtmapiGetSRIOVforSF(H("eth3"), nullptr, &v));
  EXPECT_EQ(5u, VtmapiGetSRIOVforSF(H("eth3"), &v, nullptr));
  // Also when the library is not started: the check comes first.
  EXPECT_EQ(5u, WhileNotStarted([&] { return VtmapiGetSRIOVforSF(H("eth3"), &v, nullptr); }));
  EXPECT_EQ(5u, WhileNotStarted([&] { return VtmapiGetDcbxParams(H("eth3"), nullptr); }));
  // With a real record the same calls pass the null check and then find the library not started.
  // The pair 5 and 39 fixes the order of the two checks.
  Vt_DCBX_PARAMS p = Dcbx();
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetDcbxParams(H("eth3"), &p); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetSRIOVforSF(H("eth3"), &v, &v); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetConfigMethod(H("eth5"), &v); }));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetOEMRequestedInfo(H("eth5"), "/tmp/x"); }));
  // The value 1 means the lock is free. A path that returned early while still holding it would
  // show here and would block the next caller.
  EXPECT_EQ(1, LibraryLockValue());
}

// Configuration takes two steps: set stores it in the library's own record, and commit hands that
// record to the driver. The checks follow one configuration through both steps and then back
// through the operational state.
TEST_F(DcbEntryPoints, ConfigurationIsRecordedThenPushedToTheDriver) {
  Vt_DCBX_PARAMS p = Dcbx();
  p.cfg.dcb_enable = 1;
  p.cfg.overwrite_settings = 1;
  p.cfg.admin_ets_enable = 1;
  // 0x28 is 8 + 32, bits 3 and 5, so priorities 3 and 5. It differs from the simulator's starting
  // mask of 8, which makes a change visible.
  p.cfg.admin_pfc_bitmap = 0x28;
  // The shares add up to 100: group 0 gets 40 and group 1 gets 60. The next array is indexed by
  // priority and puts priorities 1, 2 and 7 in group 1 and the others in group 0.
  const uint32_t bw[8] = {40, 60, 0, 0, 0, 0, 0, 0};
  const uint32_t pg[8] = {0, 1, 1, 0, 0, 0, 0, 1};
  memcpy(p.cfg.admin_configuration_bw_percentage, bw, sizeof bw);
  memcpy(p.cfg.admin_configuration_ets_pg, pg, sizeof pg);
  ASSERT_EQ(0u, VtmapiSetDcbxCfgParams(H("eth3"), &p));
  // The simulator keeps the mask as decimal text, so the starting value reads "8" and the
  // committed one will read "40".
  EXPECT_EQ("8", vtdm::GetSimState(host_.root(), "eth3", "dcb.pfc")) << "recording does not touch the driver";
  Vt_DCBX_PARAMS back = Dcbx();
  ASSERT_EQ(0u, VtmapiGetDcbxCfgParams(H("eth3"), &back));
  EXPECT_EQ(0, memcmp(&p.cfg, &back.cfg, sizeof p.cfg));
  // This record is blank apart from its version, yet the driver receives the mask and shares set
  // above. Commit therefore takes its values from the recorded configuration, not from its
  // argument.
  Vt_DCBX_PARAMS commit = Dcbx();
  ASSERT_EQ(0u, VtmapiCommitDcbxCfgParams(H("eth3"), &commit));
  EXPECT_EQ(std::to_string(0x28), vtdm::GetSimState(host_.root(), "eth3", "dcb.pfc"));
  EXPECT_EQ("40,60,0,0,0,0,0,0", vtdm::GetSimState(host_.root(), "eth3", "dcb.bw"));
  EXPECT_EQ("0,1,1,0,0,0,0,1", vtdm::GetSimState(host_.root(), "eth3", "dcb.pgid"));
  // The operational state now shows it, with the neighbour's side.
  Vt_DCBX_PARAMS state = Dcbx();
  ASSERT_EQ(0u, VtmapiGetDcbxParams(H("eth3"), &state));
  EXPECT_EQ(0x28u, state.local_pfc_bitmap);
  EXPECT_EQ(40u, state.local_configuration_bw_percentage[0]);
  // Index 7 is the priority and 1 its group, as in the last element of pg.
  EXPECT_EQ(1u, state.local_configuration_ets_pg[7]);
  // The commit advertised and enabled PG and APP (0x0A) and advertised PFC
  // without enabling it (0x08).
  EXPECT_EQ(1u | 4u | 8u, state.dcb_current_oper_state_bitmap);
  EXPECT_EQ(8u, state.local_tc_supported);
  // The bit is passed on unshifted: 0x0A & 0x02 is 2. A caller has to test this field for nonzero,
  // not for equality with 1.
  EXPECT_EQ(2u, state.local_ets_enable) << "the enable bit of the PG feature byte";
  EXPECT_EQ(1u, state.remote_pfc_willing);
  // The neighbour's mask keeps its own value 8 while the local one is now 0x28; a commit changes
  // only this side.
  EXPECT_EQ(8u, state.remote_pfc_bitmap);
  EXPECT_EQ(50u, state.remote_configuration_bw_percentage[1]);
  EXPECT_EQ(1u, state.local_priority_app[0].valid);
  EXPECT_EQ(35078u, state.local_priority_app[0].app_id);
  EXPECT_EQ(1u << 3, state.remote_priority_app[0].priority) << "priority 3 as a one-bit mask";
  EXPECT_EQ(0u, state.remote_priority_app[1].valid);
  EXPECT_EQ(0x28u, state.cfg.admin_pfc_bitmap) << "with the recorded configuration";
  // A driver that refuses the change.
  host_.Fault("eth3", "dcb.pfc_scfg", EINVAL);
  // The caller cannot tell driver errors apart: EINVAL from the change here and EIO from the read
  // below both come back as 28.
  EXPECT_EQ(28u, VtmapiCommitDcbxCfgParams(H("eth3"), &commit));
  host_.Fault("eth3", "dcb.cee_get", EIO);
  EXPECT_EQ(28u, VtmapiGetDcbxParams(H("eth3"), &state));
}

// A wrong version gives 54 on all five NICs, even those these calls do not serve, so the version
// is checked before the family. Only with version 3 do the answers split into 200 for eth1 and 36
// for eth5 and eth0.
TEST_F(DcbEntryPoints, ResourceRecordsNeedVersion3) {
  Vt_RES_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = 2;
  for (const char* name : {"eth0", "eth1", "eth3", "eth5", "eth7"}) {
    EXPECT_EQ(54u, VtmapiGetResourceConfig(H(name), &cfg)) << name;
    EXPECT_EQ(54u, VtmapiSetResourceConfig(H(name), &cfg)) << name;
  }
  cfg.version = VT_RES_CFG_VERSION;
  EXPECT_EQ(200u, VtmapiGetResourceConfig(H("eth1"), &cfg));
  EXPECT_EQ(200u, VtmapiSetResourceConfig(H("eth1"), &cfg));
  EXPECT_EQ(36u, VtmapiGetResourceConfig(H("eth5"), &cfg));
  EXPECT_EQ(36u, VtmapiSetResourceConfig(H("eth0"), &cfg));
  // For a known handle a null record gives 5, but an unknown handle wins over it. The DCBX calls
  // differ: they refuse null before they take the lock.
  EXPECT_EQ(5u, VtmapiGetResourceConfig(H("eth3"), nullptr));
  EXPECT_EQ(4u, VtmapiGetResourceConfig(0xFFFF, nullptr)) << "the handle is looked up first";
}

// These four calls look for the tool first, then the handle, then the NIC type. The test runs them
// with the tool absent, where 8 hides every other answer, and then with it present.
TEST_F(DcbEntryPoints, SriovCallsNeedTheLspciTool) {
  Vt_SRIOV_SWITCH_STATS stats;
  memset(&stats, 0, sizeof stats);
  stats.version = 1;
  Vt_SRIOV_SWITCH_INFO info;
  memset(&info, 0, sizeof info);
  info.version = 1;
  WhichFindsLspci(host_.root(), false);
  EXPECT_EQ(8u, VtmapiGetSRIOVSwitchStats(0xFFFF, &stats)) << "before the handle is looked up";
  EXPECT_EQ(8u, VtmapiGetSRIOVSwitchInfo(H("eth5"), &info));
  Vt_SRIOV_VF_STATS vf[4];
  uint32_t n = 4;
  Vt_SRIOV_VF_INFO vi[2];
  EXPECT_EQ(8u, VtmapiGetSRIOVVFStats(H("eth5"), &stats, 4, vf));
  EXPECT_EQ(8u, VtmapiGetSRIOVVFInfo(H("eth5"), &n, vi));
  WhichFindsLspci(host_.root(), true);
  // The same bad handle that gave 8 above gives 4 now that the tool is found, and a NIC of an
  // unserved type gives 36.
  EXPECT_EQ(4u, VtmapiGetSRIOVSwitchStats(0xFFFF, &stats));
  EXPECT_EQ(36u, VtmapiGetSRIOVSwitchInfo(H("eth1"), &info));
  ASSERT_EQ(0u, VtmapiGetSRIOVSwitchInfo(H("eth5"), &info));
  std::string total;
  // The expected count is read from the sysfs attribute of eth5's PCI function, so the test
  // follows the demo data instead of repeating a number.
  ASSERT_TRUE(vtdm::ReadFile(host_.root() + "/sys/bus/pci/devices/0000:05:00.0/sriov_totalvfs", total));
  EXPECT_EQ(static_cast<uint32_t>(std::stoul(total)), info.num_of_hw_available_vfs);
  EXPECT_EQ(info.num_of_hw_available_vfs, info.num_of_available_vfs) << "no VF enabled";
  // The switch's name is its interface's, one character a 16-bit unit.
  const uint16_t eth5[] = {'e', 't', 'h', '5', 0};
  // The length counts 4 units without the terminator. The comparison below covers all 5 units of
  // the array, so the zero after the name is checked too.
  EXPECT_EQ(4u, info.switch_friendly_name.length);
  EXPECT_EQ(0, memcmp(eth5, info.switch_friendly_name.name, sizeof eth5));
  ASSERT_EQ(0u, VtmapiGetSRIOVSwitchStats(H("eth3"), &stats));
  EXPECT_EQ(0u, stats.num_of_active_vfs);
  ASSERT_EQ(0u, VtmapiGetSRIOVVFInfo(H("eth5"), &n, vi));
  EXPECT_EQ(0u, n);
  stats.version = 2;
  EXPECT_EQ(54u, VtmapiGetSRIOVSwitchStats(H("eth5"), &stats));
  // The setting for the next boot (getnic_nvcfg_test.cpp).
  uint32_t on = 7, vfs = 7;
  EXPECT_EQ(0u, VtmapiGetSRIOVforSF(H("eth5"), &on, &vfs));
  EXPECT_EQ(0u, on);
  EXPECT_EQ(36u, VtmapiGetSRIOVforSF(H("eth1"), &on, &vfs));
  EXPECT_EQ(36u, VtmapiSetSRIOVforSF(H("eth0"), 1, 4));
}

TEST_F(DcbEntryPoints, VfChannelsAndConfigurationMethod) {
  Vt_SRIOV_VF_VC rec{};
  uint32_t count = 99;
  rec.version = 1;
  // The count starts at 99, so the 0 that follows is the call's own answer: the port has no VF
  // channel to report.
  EXPECT_EQ(0u, VtmapiGetSRIOVVFVC(H("eth5"), &rec, &count));
  EXPECT_EQ(0u, count);
  const ADAPTER_INFO* child = ByName(tmapi.iscsi_list, "iscsi_eth4");
  ASSERT_NE(nullptr, child);
  EXPECT_EQ(4u, VtmapiGetSRIOVVFVC(child->handle, &rec, &count));
  // With version 9 the call answers 0 for the handle that it refused with 4 at version 1, so here
  // it does not get as far as the look-up that refuses the handle.
  rec.version = 9;
  EXPECT_EQ(0u, VtmapiGetSRIOVVFVC(child->handle, &rec, &count));
  // 77 lies outside the values expected from the call. Status 0 does not prove that a method was
  // delivered, so only such a starting value tells a caller whether the variable was written.
  uint32_t method = 77;
  EXPECT_EQ(0u, VtmapiGetConfigMethod(H("eth3"), &method));
  EXPECT_EQ(77u, method) << "the query fails for a Morvik port: the value stays";
  EXPECT_EQ(0u, VtmapiGetConfigMethod(H("eth5"), &method));
  // The 77 left from the Morvik port would fail this check, so it also shows that the Zr4 query
  // did write a value.
  EXPECT_LE(method, 1u);
  EXPECT_EQ(4u, VtmapiGetConfigMethod(0xFFFF, &method));
  EXPECT_EQ(1, LibraryLockValue());
}

TEST_F(DcbEntryPoints, TransceiverPagesOfZr4Ports) {
  Vt_DECODED_SFP_DATA d;
  memset(&d, 0, sizeof d);
  d.version = 1;
  ASSERT_EQ(0u, VtmapiGetDecodedSFPData(H("eth5"), &d));
  EXPECT_NE(0u, d.dataA0[0]) << "an identifier byte";
  EXPECT_EQ(36u, VtmapiGetDecodedSFPData(H("eth3"), &d));
  EXPECT_EQ(4u, VtmapiGetDecodedSFPData(0xFFFF, &d));
  // The same port was read successfully a moment ago. The failure now shows that each call reads
  // the module through the driver again and does not answer from an earlier page.
  host_.Fault("eth5", "debugfs.read_sfp", EIO);
  EXPECT_EQ(28u, VtmapiGetDecodedSFPData(H("eth5"), &d));
}

// The file exists beforehand so that both outcomes are visible: a refused NIC must leave its text
// alone, and a served one must replace all of it.
TEST_F(DcbEntryPoints, OemDocumentReplacesTheFileAndNeverFollowsALink) {
  const std::string dir = MakeTempDir("oem");
  const std::string path = dir + "/inventory.json";
  std::ofstream(path) << "old contents\n";
  EXPECT_EQ(36u, VtmapiGetOEMRequestedInfo(H("eth3"), path.c_str()));
  std::string text;
  ASSERT_TRUE(vtdm::ReadFile(path, text));
  EXPECT_EQ("old contents\n", text) << "a refused NIC leaves the file";
  ASSERT_EQ(0u, VtmapiGetOEMRequestedInfo(H("eth5"), path.c_str()));
  ASSERT_TRUE(vtdm::ReadFile(path, text));
  EXPECT_EQ(0u, text.find("{\n   \"jsonrpc\": \"1.0\",\n   \"result\": {\n        \"host\": {\n"));
  EXPECT_NE(std::string::npos, text.find("                \"interfacename\": \"eth5\",\n"));
  EXPECT_NE(std::string::npos, text.find("\"ipv4\": \"192.168.50.11\","));
  EXPECT_NE(std::string::npos, text.find("\"status\": 1,"));
  EXPECT_EQ(std::string::npos, text.find("old contents"));
  // The transceiver's identity as its A0h page gives it (SFF-8472 fields,
  // blank-padded as the module stores them).
  Vt_DECODED_SFP_DATA sfp{};
  ASSERT_EQ(0u, VtmapiGetDecodedSFPData(H("eth5"), &sfp));
  // Bytes 40 to 55 of the A0h page hold the vendor's part number. The JSON keeps the padding, so
  // all 16 characters are compared, and the next line makes sure that the field is not merely
  // blanks.
  std::string part(reinterpret_cast<const char*>(sfp.dataA0) + 40, 16);
  ASSERT_NE(std::string::npos, part.find_first_not_of(' '));
  EXPECT_NE(std::string::npos, text.find("                    \"partnumber\": \"" + part + "\",\n"));
  // The type is byte 2 of the page with 0x100 added, printed in decimal: a byte of 7 would give
  // 0x107, thus 263.
  EXPECT_NE(std::string::npos,
            text.find("\"transceivertype\": " + std::to_string(0x100 | sfp.dataA0[2]) + ",\n"));
  // The demo's module: receive power low warning 100 raw (0.01 mW) through
  // the module's calibration r + 100, times 0.0001 mW.
  EXPECT_NE(std::string::npos, text.find("                    \"rxpowerwarninglow\": \"0.020000 mW\"\n                }\n"));
  // The three closing lines have 10, 6 and 2 characters, 18 in all, so the document ends exactly
  // here with nothing after the last brace.
  EXPECT_EQ("        }\n    }\n}\n", text.substr(text.size() - 18));
  // A link planted at the path is replaced; its target is not written.
  const std::string target = dir + "/elsewhere";
  std::ofstream(target) << "keep\n";
  // symlink fails when the path exists, so the document written above has to go first.
  ASSERT_EQ(0, unlink(path.c_str()));
  ASSERT_EQ(0, symlink(target.c_str(), path.c_str()));
  ASSERT_EQ(0u, VtmapiGetOEMRequestedInfo(H("eth5"), path.c_str()));
  struct stat st;
  // lstat describes the path itself. stat would follow a link that was still there and report its
  // target as a regular file.
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_TRUE(vtdm::ReadFile(target, text));
  EXPECT_EQ("keep\n", text);
  // A folder that does not exist.
  EXPECT_EQ(106u, VtmapiGetOEMRequestedInfo(H("eth5"), (dir + "/no/such/file").c_str()));
}

TEST_F(DcbEntryPoints, EveryEntryPointAnswers39BeforeStartAndLeavesTheLockFree) {
  // The four SR-IOV calls that probe for the tool would otherwise be able to answer 8 and hide the
  // 39 under test.
  WhichFindsLspci(host_.root(), true);
  const uint32_t h = H("eth5");
  uint32_t len = 64, v = 0;
  char buf[64];
  Vt_DCBX_PARAMS dcbx = Dcbx();
  // The zeroed records from here on keep version 0, except the resource one, and their calls still
  // answer 39: the version is not judged before the start check.
  Vt_LLDP_PARAMS lldp{};
  Vt_DCB_NVRAM_CFG nv{};
  Vt_SRIOV_SWITCH_STATS ss{};
  Vt_SRIOV_SWITCH_INFO si{};
  Vt_SRIOV_VF_STATS vs[1];
  Vt_SRIOV_VF_INFO vi[1];
  Vt_SRIOV_VF_VC vc{};
  Vt_RES_CFG res{};
  res.version = VT_RES_CFG_VERSION;
  Vt_DECODED_SFP_DATA sfp{};
  // The lambdas capture the locals above by reference and run in the loop below, while those
  // locals still exist. The name labels a failure; a further entry point is covered by adding a
  // row.
  const std::vector<std::pair<const char*, std::function<VTMAPI_STATUS()>>> calls = {
      {"ParamList", [&] { return VtmapiGetTslyNicParamList(h, buf, &len); }},
      {"ParamInfo", [&] { return VtmapiGetTslyNicParamInfo(h, "JumboPacket", buf, &len, nullptr, nullptr, nullptr, nullptr); }},
      {"SetParam", [&] { return VtmapiSetTslyNicParam2(h, "JumboPacket", "1500"); }},
      {"GetDcbx", [&] { return VtmapiGetDcbxParams(h, &dcbx); }},
      {"GetDcbxCfg", [&] { return VtmapiGetDcbxCfgParams(h, &dcbx); }},
      {"SetDcbxCfg", [&] { return VtmapiSetDcbxCfgParams(h, &dcbx); }},
      {"CommitDcbx", [&] { return VtmapiCommitDcbxCfgParams(h, &dcbx); }},
      {"Lldp", [&] { return VtmapiGetLldpParams(h, &lldp); }},
      {"GetDcbNvram", [&] { return VtmapiGetDcbNvramCfg(h, &nv); }},
      {"SetDcbNvram", [&] { return VtmapiSetDcbNvramCfg(h, &nv); }},
      {"SwitchStats", [&] { return VtmapiGetSRIOVSwitchStats(h, &ss); }},
      {"SwitchInfo", [&] { return VtmapiGetSRIOVSwitchInfo(h, &si); }},
      {"VfStats", [&] { return VtmapiGetSRIOVVFStats(h, &ss, 1, vs); }},
      {"VfInfo", [&] { return VtmapiGetSRIOVVFInfo(h, &v, vi); }},
      {"SetSriov", [&] { return VtmapiSetSRIOVforSF(h, 1, 4); }},
      {"GetSriov", [&] { return VtmapiGetSRIOVforSF(h, &v, &v); }},
      {"VfVc", [&] { return VtmapiGetSRIOVVFVC(h, &vc, &v); }},
      {"SetRes", [&] { return VtmapiSetResourceConfig(h, &res); }},
      {"GetRes", [&] { return VtmapiGetResourceConfig(h, &res); }},
      {"Sfp", [&] { return VtmapiGetDecodedSFPData(h, &sfp); }},
      {"ConfigMethod", [&] { return VtmapiGetConfigMethod(h, &v); }},
  };
  for (const auto& c : calls) {
    EXPECT_EQ(39u, WhileNotStarted(c.second)) << c.first;
    // Checking after each call, not once at the end, names the entry point that kept the lock.
    EXPECT_EQ(1, LibraryLockValue()) << c.first;
  }
}
