// DCBX and LLDP configuration of a physical port through the C API on the
// demo host: the write reaches the adapter and reads back through the three
// DCBX readers, the LLDP settings are read but not written, the frame's
// refusals, and the change reaches a second process as an event.
#include "ApiTestUtil.h"
#include "OtherProcess.h"
#include "SimAdapter.h"

#include <cstring>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vtdm_test::Channel;
using vtdm_test::Children;
using vtdm_test::DrainEvents;

// The first port whose LLDP settings in use can be read: the Morvik port
// eth3, the same in every process on the host.
VtDM_UINT32 MorvikPort() {
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a)) {
      VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS rec;
      memset(&rec, 0, sizeof rec);
      rec.Version = 1;
      if (VtDM_GetPhyPortCurrentLLDPConfig(p, &rec) == VtDM_eOk) return p;
    }
  return 0;
}

VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS Wanted() {
  VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS r;
  memset(&r, 0, sizeof r);
  r.Version = 1;
  r.OverwriteSettings = 1;
  r.DcbEnable = 1;
  r.AdminEtsEnable = 1;
  r.AdminPfcWilling = 2;  // not 1: false
  r.AdminPfcBitmap = 0x90;
  const VtDM_UINT8 bw[8] = {30, 30, 40, 0, 0, 0, 0, 0};
  const VtDM_UINT8 pg[8] = {2, 0, 1, 1, 0, 0, 2, 0};
  memcpy(r.AdminConfigurationBwPercentage, bw, 8);
  memcpy(r.AdminConfigurationEtsPg, pg, 8);
  r.AdminPriorityApp[0] = {1, 5, 0, 0x8906};
  r.AdminDefaultPriority = 3;
  r.DCBCurrentOperStateBitmap = 0x77;  // not passed on
  return r;
}

template <class Rec>
Rec Fresh() {
  Rec r;
  memset(&r, 0, sizeof r);
  r.Version = 1;
  return r;
}

// A configuration record whose Valid word holds a mark the readers must keep.
template <class Rec>
Rec Marked() {
  Rec r = Fresh<Rec>();
  r.Valid = 0xA5A5A5A5;
  return r;
}

TEST(DcbxLldp, DcbxWriteReachesTheAdapterAndReadsBack) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 port = MorvikPort();
  ASSERT_NE(0u, port);
  VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS set = Wanted();
  ASSERT_EQ(VtDM_eOk, VtDM_SetPhyPortDCBXConfig(port, &set, 0));
  EXPECT_EQ(std::to_string(0x90), vtdm::GetSimState(api.root(), "eth3", "dcb.pfc"));
  EXPECT_EQ("30,30,40,0,0,0,0,0", vtdm::GetSimState(api.root(), "eth3", "dcb.bw"));
  EXPECT_EQ("2,0,1,1,0,0,2,0", vtdm::GetSimState(api.root(), "eth3", "dcb.pgid"));
  // The configured settings, as recorded.
  auto cfg = Marked<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortDCBXConfig(port, &cfg));
  EXPECT_EQ(0xA5A5A5A5u, cfg.Valid) << "never written";
  EXPECT_EQ(1, cfg.DcbEnable);
  EXPECT_EQ(1, cfg.OverwriteSettings);
  EXPECT_EQ(1, cfg.AdminEtsEnable);
  EXPECT_EQ(0, cfg.AdminPfcWilling) << "a byte other than 1 is false";
  EXPECT_EQ(1, cfg.AdminDcbxEnable) << "the port sends DCBX mode 2";
  EXPECT_EQ(0x90u, cfg.AdminPfcBitmap);
  EXPECT_EQ(0, memcmp(set.AdminConfigurationBwPercentage, cfg.AdminConfigurationBwPercentage, 8));
  EXPECT_EQ(0, memcmp(set.AdminConfigurationEtsPg, cfg.AdminConfigurationEtsPg, 8));
  EXPECT_EQ(1u, cfg.AdminPriorityApp[0].Valid);
  EXPECT_EQ(5u, cfg.AdminPriorityApp[0].Priority);
  EXPECT_EQ(0x8906u, cfg.AdminPriorityApp[0].AppId);
  EXPECT_EQ(3u, cfg.AdminDefaultPriority);
  EXPECT_EQ(0u, cfg.DCBCurrentOperStateBitmap);
  // The settings in use: PG and APP enabled without error, PFC advertised only.
  auto cur = Marked<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortCurrentDCBXConfig(port, &cur));
  EXPECT_EQ(1u | 4u | 8u, cur.DCBCurrentOperStateBitmap);
  EXPECT_EQ(1u, cur.DCBRetrieveMethod) << "read through the netlink library";
  EXPECT_EQ(1, cur.DcbEnable);
  EXPECT_EQ(0x90u, cur.AdminPfcBitmap);
  // The local and peer state.
  auto info = Fresh<VtDM_PHYSICAL_PORT_DCBX_INFO>();
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortDCBXInfo(port, &info));
  EXPECT_EQ(0x90u, info.LocalPfcBitmap);
  EXPECT_EQ(0, memcmp(set.AdminConfigurationBwPercentage, info.LocalConfigBwPercentage, 8));
  // The adapter's FCoE entry (priority 3 before) now at priority 5, as a mask.
  EXPECT_EQ(1u, info.LocalPriorityAppTable[0].Valid);
  EXPECT_EQ(0x8906u, info.LocalPriorityAppTable[0].AppId);
  EXPECT_EQ(1u << 5, info.LocalPriorityAppTable[0].Priority);
  EXPECT_EQ(0u, info.LocalPriorityAppTable[1].Valid);
  EXPECT_EQ(1, info.LocalEtsEnable);
  EXPECT_EQ(0, info.LocalPfcEnable);
  EXPECT_EQ(8u, info.RemotePfcBitmap) << "the neighbour's side";
  EXPECT_EQ(1, info.RemotePfcWilling);
  EXPECT_EQ(8u, info.LocalTcSupported);
  // A record of another version is refused after the port answered.
  cfg.Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetPhyPortDCBXConfig(port, &cfg));
  set.Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetPhyPortDCBXConfig(port, &set, 1));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetPhyPortDCBXInfo(port, nullptr));
  EXPECT_EQ(VtDM_ePhyPortHashNotFound, VtDM_GetPhyPortDCBXConfig(0xFFFFFF, &cfg));
  EXPECT_EQ(VtDM_eInvalidTmPhyPortHash, VtDM_SetPhyPortDCBXConfig(0xFFFFFF, &set, 1));
}

TEST(DcbxLldp, OverwriteRefusedIsAReboot) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 port = MorvikPort();
  ASSERT_NE(0u, port);
  VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS set = Wanted();
  set.OverwriteSettings = 0;
  DrainEvents();
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetPhyPortDCBXConfig(port, &set, 1));
  EXPECT_EQ("8", vtdm::GetSimState(api.root(), "eth3", "dcb.pfc")) << "nothing sent";
  EXPECT_TRUE(DrainEvents().empty()) << "a failed write posts no event";
}

TEST(DcbxLldp, LldpSettingsAreReadButNotWritten) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 port = MorvikPort();
  ASSERT_NE(0u, port);
  // The simulated agent: overwrite 0, hold 4, fast 1, credit 5, interval 30, tx fast 4.
  auto cur = Marked<VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS>();
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortCurrentLLDPConfig(port, &cur));
  EXPECT_EQ(30u, cur.MsgTxInterval);
  EXPECT_EQ(4u, cur.MsgTxHold);
  EXPECT_EQ(1u, cur.MsgFastTx);
  EXPECT_EQ(5u, cur.TxCreditMax);
  EXPECT_EQ(4u, cur.TxFast);
  EXPECT_EQ(0, cur.OverwriteSettings);
  EXPECT_EQ(0xA5A5A5A5u, cur.Valid);
  auto cfg = Fresh<VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS>();
  EXPECT_EQ(VtDM_eNotImplemented, VtDM_GetPhyPortLLDPConfig(port, &cfg));
  DrainEvents();
  EXPECT_EQ(VtDM_eNotImplemented, VtDM_SetPhyPortLLDPConfig(port, &cur, 1));
  EXPECT_TRUE(DrainEvents().empty());
  auto info = Fresh<VtDM_PHYSICAL_PORT_LLDP_INFO>();
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortLLDPInfo(port, &info));
  EXPECT_STREQ("02-00-00-5C-00-01", info.RemoteChassisID);
  EXPECT_STREQ("Ethernet1/1", info.RemotePortID);
  EXPECT_EQ(3u, info.AdminStatus);
}

// One byte each way between the two processes.
bool HasEvent(VtDM_UINT32 h, VtDM_UINT32 kind) {
  for (const auto& e : DrainEvents())
    if (e.first == h && e.second == kind) return true;
  return false;
}

// The other process: numbered failures.
int Watch(const Channel& ch) {
  if (VtDM_Initialize(1, 1) != VtDM_eOk) return 10;
  const VtDM_UINT32 port = MorvikPort();
  if (port == 0) return 11;
  DrainEvents();
  ch.Send('R');
  if (ch.Receive() != 'W') return 12;
  if (!HasEvent(port, SET_PHY_PORT_DCBX_CONFIG)) return 13;
  auto cfg = Fresh<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
  if (VtDM_GetPhyPortDCBXConfig(port, &cfg) != VtDM_eOk) return 14;
  if (cfg.AdminPfcBitmap != 0x90) return 15;
  if (VtDM_UnInitialize() != VtDM_eOk) return 16;
  return 0;
}

TEST(DcbxLldp, SecondProcessSeesTheChangeAsAnEvent) {
  vtdm_test::ScopedHost demo("demo");
  pid_t pid = 0;
  Channel ch;
  ASSERT_NO_FATAL_FAILURE(vtdm_test::StartOtherProcess(Watch, &pid, &ch));
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  const VtDM_UINT32 port = MorvikPort();
  ASSERT_NE(0u, port);
  EXPECT_EQ('R', ch.Receive());
  VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS set = Wanted();
  EXPECT_EQ(VtDM_eOk, VtDM_SetPhyPortDCBXConfig(port, &set, 1));
  ch.Send('W');
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "step of the other process that failed";
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
  close(ch.in);
  close(ch.out);
}

}  // namespace
