// DCB over rtnetlink with the netlink library loaded at run time, on the demo
// host's Morvik port: the commit's command sequence as the simulated adapter
// logs it, the read-back, overwriting refused, DCB disabled, a driver without
// DCB state, and the other path when the library is absent.
#include "ApiTestUtil.h"
#include "DcbNetlink.h"
#include "SimAdapter.h"
#include "TestRoot.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <linux/dcbnl.h>
#include <linux/netlink.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace vtdm_test;

namespace {

Vt_DCBX_PARAMS Dcbx() {
  Vt_DCBX_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = VT_DCBX_PARAMS_VERSION;
  return p;
}

// An admin configuration that differs from the adapter's state everywhere
// the commit writes.
Vt_DCBX_PARAMS Configured() {
  Vt_DCBX_PARAMS p = Dcbx();
  p.cfg.dcb_enable = 1;
  p.cfg.overwrite_settings = 1;
  p.cfg.admin_ets_enable = 1;
  p.cfg.admin_pfc_enable = 1;
  p.cfg.admin_pfc_willing = 1;
  p.cfg.admin_app_priority_willing = 1;
  p.cfg.admin_pfc_bitmap = 0x90;
  const uint32_t bw[8] = {30, 30, 40, 0, 0, 0, 0, 0};
  const uint32_t pg[8] = {2, 0, 1, 1, 0, 0, 2, 0};
  memcpy(p.cfg.admin_configuration_bw_percentage, bw, sizeof bw);
  memcpy(p.cfg.admin_configuration_ets_pg, pg, sizeof pg);
  p.cfg.admin_priority_app[0] = {1, 5, 0, 0x8906, {}};  // FCoE ethertype at priority 5
  p.cfg.admin_priority_app[1] = {0, 6, 0, 0x1234, {}};  // not valid: not sent
  p.cfg.admin_priority_app[2] = {1, 4, 2, 3260, {}};    // iSCSI port at priority 4
  return p;
}

const char* const kMissing[] = {"/nonexistent/libnl-3.so.200", nullptr};
const char* const kWrongLibrary[] = {"/lib/x86_64-linux-gnu/libz.so.1", nullptr};

class DcbNetlink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, host_.status);
    host_.Set("eth3", "dcb.log", "");
  }
  void TearDown() override { SetNetlinkLibraryCandidates(nullptr); }
  std::string Log() { return vtdm::GetSimState(host_.root(), "eth3", "dcb.log"); }
  std::string State(const char* key) { return vtdm::GetSimState(host_.root(), "eth3", key); }
  uint32_t H() { return host_.Handle("eth3"); }
  // The port's record in the library's adapter list.
  ADAPTER_INFO Adapter() {
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    LockEnter(tmapi.lock_id);
    EXPECT_NE(nullptr, FindAdapterByService("eth3", tmapi.phy_list, &a));
    LockLeave(tmapi.lock_id);
    return a;
  }
  ApiHost host_;
  ScopedFakeClock clock_;
};

TEST_F(DcbNetlink, CommitSendsTheSequenceAndReadsBackWhatItSet) {
  Vt_DCBX_PARAMS cfg = Configured();
  ASSERT_EQ(0u, VtmapiSetDcbxCfgParams(H(), &cfg));
  EXPECT_EQ("", Log()) << "recording sends nothing";
  Vt_DCBX_PARAMS p = Dcbx();
  ASSERT_EQ(0u, VtmapiCommitDcbxCfgParams(H(), &p));
  EXPECT_EQ("sstate gdcbx sdcbx pfc_scfg pgtx_scfg sfeatcfg sapp sapp set_all cee_get", Log());
  EXPECT_EQ(1000u, clock_->slept()) << "one second before the read-back";
  // What reached the adapter.
  EXPECT_EQ("1", State("dcb.state"));
  EXPECT_EQ("6", State("dcb.dcbx")) << "managed by the adapter, CEE";
  EXPECT_EQ(std::to_string(0x90), State("dcb.pfc"));
  EXPECT_EQ("30,30,40,0,0,0,0,0", State("dcb.bw"));
  EXPECT_EQ("2,0,1,1,0,0,2,0", State("dcb.pgid"));
  // PG advertised and enabled; PFC advertised, enabled, willing; APP
  // advertised and enabled, willing.
  EXPECT_EQ("10,14,14", State("dcb.feat"));
  EXPECT_EQ("0:35078:5;2:3260:4", State("dcb.app"));
  // The read-back into the caller's record shows it, and so does a new read.
  EXPECT_EQ(0x90u, p.local_pfc_bitmap);
  EXPECT_EQ(0, memcmp(cfg.cfg.admin_configuration_bw_percentage, p.local_configuration_bw_percentage,
                      sizeof p.local_configuration_bw_percentage));
  EXPECT_EQ(0, memcmp(cfg.cfg.admin_configuration_ets_pg, p.local_configuration_ets_pg,
                      sizeof p.local_configuration_ets_pg));
  Vt_DCBX_PARAMS back = Dcbx();
  ASSERT_EQ(0u, VtmapiGetDcbxParams(H(), &back));
  EXPECT_EQ(1u, back.dcb_retrieve_method) << "read through the netlink library";
  EXPECT_EQ(0x90u, back.local_pfc_bitmap);
  EXPECT_EQ(30u, back.local_configuration_bw_percentage[0]);
  EXPECT_EQ(2u, back.local_configuration_ets_pg[6]);
  EXPECT_EQ(1u, back.local_priority_app[1].valid);
  EXPECT_EQ(3260u, back.local_priority_app[1].app_id);
  EXPECT_EQ(1u << 4, back.local_priority_app[1].priority);
  EXPECT_EQ(2u, back.local_pfc_enable);
  EXPECT_EQ(1u, back.cfg.dcb_enable);
  EXPECT_EQ(0u, back.cfg.admin_dcbx_version) << "CEE";
  EXPECT_EQ(2u, back.cfg.admin_dcbx_enable) << "neither host nor static";
  EXPECT_EQ(0xFFFFFFFFu, back.dcbx_frames_sent);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, back.pfc_frames_received);
  EXPECT_EQ(8u, back.local_tc_supported);
  EXPECT_EQ(8u, back.local_pfc_caps);
}

TEST_F(DcbNetlink, OverwriteNotAllowedSendsNothing) {
  Vt_DCBX_PARAMS cfg = Configured();
  cfg.cfg.overwrite_settings = 0;
  ASSERT_EQ(0u, VtmapiSetDcbxCfgParams(H(), &cfg));
  Vt_DCBX_PARAMS p = Dcbx();
  EXPECT_EQ(201u, VtmapiCommitDcbxCfgParams(H(), &p));
  EXPECT_EQ("", Log());
  EXPECT_EQ("8", State("dcb.pfc")) << "the adapter's state is unchanged";
}

TEST_F(DcbNetlink, DcbDisabledSendsOnlyTheState) {
  Vt_DCBX_PARAMS cfg = Configured();
  cfg.cfg.dcb_enable = 0;
  ASSERT_EQ(0u, VtmapiSetDcbxCfgParams(H(), &cfg));
  Vt_DCBX_PARAMS p = Dcbx();
  EXPECT_EQ(0u, VtmapiCommitDcbxCfgParams(H(), &p));
  EXPECT_EQ("sstate", Log());
  EXPECT_EQ("0", State("dcb.state"));
  EXPECT_EQ(0u, clock_->slept());
  // With DCB off the reader does not ask for the traffic classes.
  host_.Set("eth3", "dcb.log", "");
  Vt_DCBX_PARAMS back = Dcbx();
  ASSERT_EQ(0u, VtmapiGetDcbxParams(H(), &back));
  EXPECT_EQ("gstate gdcbx cee_get", Log());
  EXPECT_EQ(0u, back.local_tc_supported);
}

TEST_F(DcbNetlink, DriverWithoutDcbStateSendsTheReaderToItsOtherPath) {
  host_.Fault("eth3", "dcb.gstate", EOPNOTSUPP);
  NLApi api;
  void* lib = OpenNetlinkLibrary("test", &api);
  ASSERT_NE(nullptr, lib);
  ADAPTER_INFO a = Adapter();
  Vt_DCBX_PARAMS p = Dcbx();
  EXPECT_EQ(-95, GetDCBXFromDCBNL(&a, &p, &api));
  EXPECT_EQ(5, GetDCBXFromDCBNL(&a, &p, nullptr));
  FreeLibrary(lib);
  host_.Set("eth3", "dcb.log", "");
  // The other path asks the same state and fails the same way.
  EXPECT_EQ(28u, VtmapiGetDcbxParams(H(), &p));
  EXPECT_EQ("gstate gstate", Log());
  host_.Fault("eth3", "dcb.sstate", EOPNOTSUPP);
  Vt_DCBX_PARAMS cfg = Configured();
  ASSERT_EQ(0u, VtmapiSetDcbxCfgParams(H(), &cfg));
  EXPECT_EQ(28u, VtmapiCommitDcbxCfgParams(H(), &p));
}

TEST_F(DcbNetlink, CapabilitiesComeInTheirOrderAndAMissingOneIsKept) {
  NLApi api;
  void* lib = OpenNetlinkLibrary("test", &api);
  ASSERT_NE(nullptr, lib);
  ADAPTER_INFO a = Adapter();
  // PG, PFC, UP2TC, PG_TCS, PFC_TCS, GSP, BCN, DCBX as the adapter lists them.
  host_.Set("eth3", "dcb.cap", "1,0,1,8,4,1,0,14");
  uint8_t caps[8];
  memset(caps, 0xEE, sizeof caps);
  EXPECT_EQ(0, GetDcbxCapabilites(&a, caps, &api));
  const uint8_t all[8] = {1, 0, 1, 8, 4, 1, 0, 14};
  EXPECT_EQ(0, memcmp(all, caps, sizeof caps));
  EXPECT_EQ("gcap", Log());
  // An answer with only the first three: the other entries keep their value.
  host_.Set("eth3", "dcb.cap", "0,1,1");
  memset(caps, 0xEE, sizeof caps);
  EXPECT_EQ(0, GetDcbxCapabilites(&a, caps, &api));
  const uint8_t three[8] = {0, 1, 1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(0, memcmp(three, caps, sizeof caps));
  // A driver without DCB answers the kernel's "not supported".
  host_.Fault("eth3", "dcb.gcap", EOPNOTSUPP);
  EXPECT_EQ(-EOPNOTSUPP, GetDcbxCapabilites(&a, caps, &api));
  EXPECT_EQ(5, GetDcbxCapabilites(&a, caps, nullptr));
  FreeLibrary(lib);
}

TEST_F(DcbNetlink, WithoutTheLibraryTheReaderUsesItsOtherPathAndTheCommitFails) {
  SetNetlinkLibraryCandidates(kMissing);
  Vt_DCBX_PARAMS p = Dcbx();
  ASSERT_EQ(0u, VtmapiGetDcbxParams(H(), &p));
  EXPECT_EQ(2u, p.dcb_retrieve_method);
  EXPECT_EQ("gstate gnumtcs cee_get", Log());
  EXPECT_EQ(8u, p.local_pfc_bitmap) << "the adapter's state";
  Vt_DCBX_PARAMS cfg = Configured();
  ASSERT_EQ(0u, VtmapiSetDcbxCfgParams(H(), &cfg));
  host_.Set("eth3", "dcb.log", "");
  EXPECT_EQ(28u, VtmapiCommitDcbxCfgParams(H(), &p));
  EXPECT_EQ("", Log()) << "nothing sent";
}

TEST_F(DcbNetlink, LibraryWithoutTheEntryPointsIsClosedAndNotUsed) {
  SetNetlinkLibraryCandidates(kWrongLibrary);
  NLApi api;
  EXPECT_EQ(nullptr, OpenNetlinkLibrary("test", &api));
  Vt_DCBX_PARAMS p = Dcbx();
  ASSERT_EQ(0u, VtmapiGetDcbxParams(H(), &p));
  EXPECT_EQ(2u, p.dcb_retrieve_method);
}

}  // namespace

namespace {

// The process opens the library once: a later call is answered from the
// first open even when its path no longer loads, until the candidates are
// another list.
// The library's own attribute writer, behind one that refuses the DCB state.
int (*gRealPut)(nl_msg*, int, int, const void*) = nullptr;

TEST_F(DcbNetlink, RefusedAttributesAreLoggedByTheirCommand) {
  NLApi api;
  ASSERT_NE(nullptr, SharedNetlinkLibrary("test", &api));
  NLApi refusing = api;
  gRealPut = api.put;
  refusing.put = [](nl_msg* m, int type, int len, const void* data) {
    return type == DCB_ATTR_STATE ? -7 : gRealPut(m, type, len, data);
  };
  Vt_DCBX_PARAMS cfg = Configured();
  ADAPTER_INFO a = Adapter();
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_DEBUG;
  EXPECT_EQ(-7, SetDCBNLCfgParams(&a, &cfg, &refusing));
  tmapi.debug_level = saved;
  const std::string log = ReadText(host_.root() + "/var/tmp/vtmapilnx.log");
  EXPECT_NE(std::string::npos, log.find("SetDcbState: nla_put() failed with error -7\r\n")) << log;
  EXPECT_EQ("", Log()) << "nothing was sent";
}

TEST_F(DcbNetlink, HeaderDumpNamesEachField) {
  nlmsghdr h{};
  h.nlmsg_len = 52;
  h.nlmsg_type = 78;
  h.nlmsg_flags = 0x305;
  h.nlmsg_seq = 9;
  h.nlmsg_pid = 4242;
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_INFO;
  dump_nlmsghdr(&h);
  tmapi.debug_level = saved;
  const std::string log = ReadText(host_.root() + "/var/tmp/vtmapilnx.log");
  EXPECT_NE(std::string::npos, log.find("\nLen - 52\nType - 78\nFlags - 305\nSeq - 9\nPID - 4242\r\n")) << log;
}

TEST(SharedNetlink, OpenedOncePerListOfCandidates) {
  static const char* paths[] = {nullptr, nullptr};
  for (const char* const* p = NetlinkLibraryCandidates(); *p != nullptr && paths[0] == nullptr; ++p) {
    NLApi probe;
    void* h = nullptr;
    if (LoadLibrary(*p, &h) && LoadNLFunctions(h, &probe)) paths[0] = *p;
    FreeLibrary(h);
  }
  ASSERT_NE(nullptr, paths[0]) << "the netlink library is installed";
  SetNetlinkLibraryCandidates(paths);
  NLApi first, second;
  void* handle = SharedNetlinkLibrary("test", &first);
  ASSERT_NE(nullptr, handle);
  paths[0] = "/nonexistent/libnl-3.so.200";  // the same list, now of nothing that loads
  EXPECT_EQ(handle, SharedNetlinkLibrary("test", &second));
  EXPECT_EQ(first.connect, second.connect);
  NLApi none;
  EXPECT_EQ(nullptr, OpenNetlinkLibrary("test", &none)) << "a fresh open finds nothing";
  SetNetlinkLibraryCandidates(kMissing);
  EXPECT_EQ(nullptr, SharedNetlinkLibrary("test", &none)) << "another list is opened anew";
  SetNetlinkLibraryCandidates(nullptr);
  EXPECT_NE(nullptr, SharedNetlinkLibrary("test", &none));
}

}  // namespace
