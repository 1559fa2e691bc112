// Through the C API on the demo host: a port's boot agent settings read,
// changed, read back, blocked by and seen by a second process; the PXE write that turns
// a Zr4 port's storage functions' boot off; the DCBX and PFC frame counters
// of every port; a function's own driver parameters listed, changed and read
// back, with the refusals.
#include "ApiTestUtil.h"
#include "FunctionBootUtil.h"
#include "SimAdapter.h"
#include "VtmapiApi.h"
#include "VtmapiPartCfg.h"
#include "VtCallFrame.h"  // VtSMBlockingHelper

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using vtdm::simhost::HostFamily;
using vtdm_test::Children;
using vtdm_test::DemoDesc;
using vtdm_test::DrainEvents;
using vtdm_test::FunctionBootProtocol;
using vtdm_test::SetFunctionBootProtocol;

template <class Rec>
Rec Fresh(VtDM_UINT64 version = 1) {
  Rec r;
  memset(&r, 0xA5, sizeof r);
  r.Version = version;
  return r;
}

// Every port of the host with the PCI bus and port number it reports.
struct DemoPortHandle {
  VtDM_UINT32 handle;
  VtDM_UINT32 bus;
  VtDM_UINT32 number;
};

std::vector<DemoPortHandle> AllPorts() {
  std::vector<DemoPortHandle> out;
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a)) {
      auto info = Fresh<VtDM_PORTINFO>();
      EXPECT_EQ(VtDM_eOk, VtDM_GetPhyPortInfosByHandle(p, &info));
      out.push_back({p, info.BusNumber, info.PortNumber});
    }
  return out;
}

// The family of the adapter on a bus, from the demo host's description.
HostFamily FamilyOnBus(VtDM_UINT32 bus) {
  for (const auto& a : DemoDesc().adapters)
    if (static_cast<VtDM_UINT32>(a.bus) == bus) return a.family;
  return HostFamily::kOther;
}

// The first port (lowest number) of the adapter of a family.
VtDM_UINT32 FirstPortOf(HostFamily family) {
  VtDM_UINT32 best = 0, number = ~0u;
  for (const DemoPortHandle& p : AllPorts())
    if (FamilyOnBus(p.bus) == family && p.number < number) {
      best = p.handle;
      number = p.number;
    }
  return best;
}

VtDM_RBX_BOOT_CFG_INFO Wanted() {
  auto r = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
  r.BootProtocol = 2;  // RPL: the storage functions are left alone
  r.BootStrapType = 3;
  r.BannerTimeout = 12;
  r.HotKey = 1;
  r.LinkSpeed = 8;
  r.VLANID = 1023;
  r.BootRetryCount = 4;
  r.prevent_fcoe = 0x12345;  // never passed on
  r.prevent_iscsi = 0x6789;
  r.OptionROM = 1;
  r.BannerEnabled = 2;  // not 1: false
  r.PrebootWakeOnLAN = 1;
  r.VLANMode = 0;
  return r;
}

void ExpectWanted(const VtDM_RBX_BOOT_CFG_INFO& r) {
  EXPECT_EQ(2u, r.BootProtocol);
  EXPECT_EQ(3u, r.BootStrapType);
  EXPECT_EQ(12u, r.BannerTimeout);
  EXPECT_EQ(1u, r.HotKey);
  EXPECT_EQ(8u, r.LinkSpeed);
  EXPECT_EQ(1023u, r.VLANID);
  EXPECT_EQ(4u, r.BootRetryCount);
  EXPECT_EQ(0u, r.prevent_fcoe);
  EXPECT_EQ(1, r.OptionROM);
  EXPECT_EQ(0, r.BannerEnabled);
  EXPECT_EQ(1, r.PrebootWakeOnLAN);
  EXPECT_EQ(0, r.VLANMode);
  EXPECT_EQ(0xA5A5A5A5u, r.Valid) << "never written";
}

bool HasEvent(VtDM_UINT32 h, VtDM_UINT32 kind) {
  for (const auto& e : DrainEvents())
    if (e.first == h && e.second == kind) return true;
  return false;
}

TEST(PortBoot, SettingsWrittenReadBackWithTheirEvent) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 port = FirstPortOf(HostFamily::kMorvik);
  ASSERT_NE(0u, port);
  DrainEvents();
  VtDM_RBX_BOOT_CFG_INFO set = Wanted();
  ASSERT_EQ(VtDM_eOk, VtDM_SetBootCfgInfo(port, &set));
  EXPECT_TRUE(HasEvent(port, SET_BOOT_CFG_INFO));
  auto got = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
  ASSERT_EQ(VtDM_eOk, VtDM_GetBootCfgInfo(port, &got));
  ExpectWanted(got);
  EXPECT_EQ(0u, got.prevent_iscsi) << "the demo board keeps no UEFI marker";

  // Out of range: refused after the blocking and the sequence check, with
  // nothing written and no event.
  set.VLANID = 1024;
  set.BootRetryCount = 9;
  EXPECT_EQ(VtDM_eInvalidSettings, VtDM_SetBootCfgInfo(port, &set));
  EXPECT_TRUE(DrainEvents().empty());
  got = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
  ASSERT_EQ(VtDM_eOk, VtDM_GetBootCfgInfo(port, &got));
  ExpectWanted(got);
  // The write still works afterwards: the sequence number was not bumped.
  set = Wanted();
  set.LinkSpeed = 13;
  ASSERT_EQ(VtDM_eOk, VtDM_SetBootCfgInfo(port, &set));
  ASSERT_EQ(VtDM_eOk, VtDM_GetBootCfgInfo(port, &got));
  EXPECT_EQ(13u, got.LinkSpeed);
}

TEST(PortBoot, Refusals) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 port = FirstPortOf(HostFamily::kMorvik);
  ASSERT_NE(0u, port);
  auto v2 = Fresh<VtDM_RBX_BOOT_CFG_INFO>(2);
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetBootCfgInfo(port, &v2));
  EXPECT_EQ(0xA5A5A5A5u, v2.BootProtocol) << "nothing copied";
  DrainEvents();
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetBootCfgInfo(port, &v2));
  EXPECT_TRUE(DrainEvents().empty());
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetBootCfgInfo(port, nullptr));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_SetBootCfgInfo(port, nullptr));
  auto rec = Wanted();
  EXPECT_EQ(VtDM_ePhyPortHashNotFound, VtDM_GetBootCfgInfo(0xFFFFFF, &rec));
  EXPECT_EQ(VtDM_eInvalidTmPhyPortHash, VtDM_SetBootCfgInfo(0xFFFFFF, &rec));
}

// The Zr4 port of a port number.
VtDM_UINT32 Zr4Port(VtDM_UINT32 number) {
  for (const DemoPortHandle& p : AllPorts())
    if (FamilyOnBus(p.bus) == HostFamily::kZr4 && p.number == number) return p.handle;
  return 0;
}

// The demo's Zr4 adapter: ports eth5 (function 0, with an iSER child of the
// RDMA driver) and eth6 (function 1); the iSCSI offload function 2 belongs to
// eth5 and the FCoE offload function 3 to eth6.
TEST(PortBoot, PxeOnAZr4PortTurnsItsStorageBootOff) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 eth5 = Zr4Port(0), eth6 = Zr4Port(1);
  ASSERT_NE(0u, eth5);
  ASSERT_NE(0u, eth6);
  for (uint32_t fn : {0u, 2u, 3u}) SetFunctionBootProtocol("eth5", fn, 5);
  // RPL leaves them alone.
  VtDM_RBX_BOOT_CFG_INFO set = Wanted();
  ASSERT_EQ(VtDM_eOk, VtDM_SetBootCfgInfo(eth6, &set));
  for (uint32_t fn : {0u, 2u, 3u}) EXPECT_EQ(5u, FunctionBootProtocol(api.root(), "eth5", fn)) << fn;
  // PXE on eth6 turns off the boot of its FCoE function, and only that.
  set.BootProtocol = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_SetBootCfgInfo(eth6, &set));
  auto got = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
  ASSERT_EQ(VtDM_eOk, VtDM_GetBootCfgInfo(eth6, &got));
  EXPECT_EQ(1u, got.BootProtocol) << "the port's own protocol";
  EXPECT_EQ(0u, FunctionBootProtocol(api.root(), "eth5", 3));
  EXPECT_EQ(5u, FunctionBootProtocol(api.root(), "eth5", 2));
  EXPECT_EQ(5u, FunctionBootProtocol(api.root(), "eth5", 0));
  // iSCSI boot on eth5: the iSCSI device it finds first is the RDMA driver's
  // iSER child, which keeps its boot protocol.
  set.BootProtocol = 4;
  ASSERT_EQ(VtDM_eOk, VtDM_SetBootCfgInfo(eth5, &set));
  EXPECT_EQ(5u, FunctionBootProtocol(api.root(), "eth5", 0));
  EXPECT_EQ(5u, FunctionBootProtocol(api.root(), "eth5", 2));
}

// Morvik and Zr4 ports read their counters over DCB netlink, which reports
// none: every counter is "not available" (all ones). The other families
// serve no DCBX.
TEST(PortStats, CountersOfEveryDemoPort) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  int served = 0, refused = 0;
  for (const DemoPortHandle& p : AllPorts()) {
    const HostFamily family = FamilyOnBus(p.bus);
    auto s = Fresh<VtDM_PHYSICAL_PORT_STATS_R_INFO>();
    VtDM_Status st = VtDM_GetPhyPortStatsInfo(p.handle, &s);
    if (family == HostFamily::kMorvik || family == HostFamily::kZr4) {
      ASSERT_EQ(VtDM_eOk, st) << p.bus << "/" << p.number;
      EXPECT_EQ(0xFFFFFFFFull, s.DCBXFramesSent);
      EXPECT_EQ(0xFFFFFFFFull, s.DCBXFramesReceived);
      EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, s.PFCFramesSent);
      EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, s.PFCFramesReceived);
      EXPECT_EQ(0xA5A5A5A5u, s.Valid) << "never written";
      ++served;
    } else {
      EXPECT_EQ(VtDM_eNOT_SUPPORTED_NIC, st) << p.bus << "/" << p.number;
      EXPECT_EQ(0xA5A5A5A5A5A5A5A5ull, s.DCBXFramesSent);
      ++refused;
    }
  }
  int morvikZr4 = 0, others = 0;
  for (const auto& a : DemoDesc().adapters)
    (a.family == HostFamily::kMorvik || a.family == HostFamily::kZr4 ? morvikZr4 : others) +=
        static_cast<int>(a.ports.size());
  EXPECT_EQ(morvikZr4, served);
  EXPECT_EQ(others, refused);
  auto v2 = Fresh<VtDM_PHYSICAL_PORT_STATS_R_INFO>(2);
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetPhyPortStatsInfo(FirstPortOf(HostFamily::kMorvik), &v2));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetPhyPortStatsInfo(FirstPortOf(HostFamily::kMorvik), nullptr));
  EXPECT_EQ(VtDM_ePhyPortHashNotFound, VtDM_GetPhyPortStatsInfo(0xFFFFFF, &v2));
}

// The other process: numbered failures. It holds the port's block while the
// first process tries to write, then watches the write that follows.
int Watch(const vtdm_test::ProcessChannel& ch) {
  if (VtDM_Initialize(1, 1) != VtDM_eOk) return 10;
  const VtDM_UINT32 port = FirstPortOf(HostFamily::kMorvik);
  if (port == 0) return 11;
  DrainEvents();
  ch.Send('R');
  {
    VtSMBlockingHelper block;
    block.VtSetBlocking(port, SET_BOOT_CFG_INFO);
    if (!block.VtIsBlocked()) return 12;
    ch.Send('H');
    if (ch.Receive() != 'h') return 13;
  }
  ch.Send('F');
  if (ch.Receive() != 'W') return 14;
  if (!HasEvent(port, SET_BOOT_CFG_INFO)) return 15;
  auto got = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
  if (VtDM_GetBootCfgInfo(port, &got) != VtDM_eOk) return 16;
  if (got.VLANID != 1023 || got.BootProtocol != 2) return 17;
  // This process's view is stale: its write is refused until it refreshes.
  VtDM_RBX_BOOT_CFG_INFO set = Wanted();
  if (VtDM_SetBootCfgInfo(port, &set) != VtDM_eInvalidSequenceNumber) return 18;
  if (VtDM_UnInitialize() != VtDM_eOk) return 19;
  return 0;
}

TEST(PortBoot, SecondProcessBlocksThenSeesTheChange) {
  vtdm_test::ScopedHost demo("demo");
  vtdm_test::ProcessChannel ch;
  const pid_t pid = vtdm_test::ForkWithChannel(Watch, &ch);
  ASSERT_GE(pid, 0);
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  const VtDM_UINT32 port = FirstPortOf(HostFamily::kMorvik);
  EXPECT_NE(0u, port);
  EXPECT_EQ('R', ch.Receive());
  auto before = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
  EXPECT_EQ(VtDM_eOk, VtDM_GetBootCfgInfo(port, &before));
  EXPECT_EQ('H', ch.Receive());
  VtDM_RBX_BOOT_CFG_INFO set = Wanted();
  EXPECT_EQ(VtDM_eSMInBusyState, VtDM_SetBootCfgInfo(port, &set)) << "the other process holds the port";
  auto during = Fresh<VtDM_RBX_BOOT_CFG_INFO>();
  EXPECT_EQ(VtDM_eOk, VtDM_GetBootCfgInfo(port, &during));
  EXPECT_EQ(before.VLANID, during.VLANID);
  EXPECT_EQ(before.BootProtocol, during.BootProtocol);
  ch.Send('h');
  EXPECT_EQ('F', ch.Receive());
  EXPECT_EQ(VtDM_eOk, VtDM_SetBootCfgInfo(port, &set));
  ch.Send('W');
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "step of the other process that failed";
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
  ch.Close();
}

// ---- A function's own driver parameters ------------------------------------------

// The function of the Morvik port eth3 (MTU 9000 in the description).
VtDM_UINT32 MorvikFunction() {
  const VtDM_UINT32 port = FirstPortOf(HostFamily::kMorvik);
  std::vector<VtDM_UINT32> funcs = Children(VtDM_GetFunctionHandles, port);
  return funcs.empty() ? 0 : funcs[0];
}

std::vector<VtDM_ADVANCED_PARAM_INFO> ReadParams(VtDM_UINT32 h) {
  VtDM_UINT32 count = 0;
  EXPECT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(h, &count, nullptr));
  std::vector<VtDM_ADVANCED_PARAM_INFO> recs(count);
  std::vector<VtDM_ADVANCED_PARAM_INFO*> ptrs;
  for (auto& r : recs) {
    memset(&r, 0, sizeof r);
    r.Version = 1;
    ptrs.push_back(&r);
  }
  if (count > 0) {
    EXPECT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(h, &count, ptrs.data()));
  }
  return recs;
}

const VtDM_ADVANCED_PARAM_INFO* Named(const std::vector<VtDM_ADVANCED_PARAM_INFO>& list, const char* name) {
  for (const auto& r : list)
    if (strncmp(r.Name, name, sizeof r.Name) == 0) return &r;
  return nullptr;
}

TEST(FunctionDriverParams, ListedChangedAndReadBack) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 func = MorvikFunction();
  ASSERT_NE(0u, func);
  std::vector<VtDM_ADVANCED_PARAM_INFO> params = ReadParams(func);
  const VtDM_ADVANCED_PARAM_INFO* jumbo = Named(params, "JumboPacket");
  ASSERT_NE(nullptr, jumbo);
  EXPECT_EQ(9000u, jumbo->IntCurrentValue) << "the description's MTU";
  EXPECT_EQ(VtDM_kIntParam, jumbo->Type);

  DrainEvents();
  VtDM_ADVANCED_PARAM_INFO change = *jumbo;
  change.IntCurrentValue = 4000;
  VtDM_ADVANCED_PARAM_INFO* one[1] = {&change};
  VtDM_Status st = VtDM_SetAdvancedParams(func, 1, one, 1, 0);
  ASSERT_EQ(VtDM_eOk, st) << "a runtime parameter takes effect at once";
  EXPECT_EQ("4000", vtdm::GetSimState(api.root(), "eth3", "mtu"));
  EXPECT_TRUE(HasEvent(func, SET_ADVANCED_PARAMS)) << "posted on the function itself";
  params = ReadParams(func);
  ASSERT_NE(nullptr, Named(params, "JumboPacket"));
  EXPECT_EQ(4000u, Named(params, "JumboPacket")->IntCurrentValue);

  // Refusals: off the range, no records, a zero count, another version.
  change.IntCurrentValue = 9500;
  EXPECT_NE(VtDM_eOk, VtDM_SetAdvancedParams(func, 1, one, 1, 0));
  EXPECT_TRUE(DrainEvents().empty());
  EXPECT_EQ("4000", vtdm::GetSimState(api.root(), "eth3", "mtu"));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_SetAdvancedParams(func, 1, nullptr, 1, 0));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_SetAdvancedParams(func, 0, one, 1, 0));
  change.IntCurrentValue = 5000;
  change.Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetAdvancedParams(func, 1, one, 1, 0));
  EXPECT_EQ("4000", vtdm::GetSimState(api.root(), "eth3", "mtu"));
  VtDM_UINT32 zero = 0;
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetAdvancedParams(func, &zero, one));
}

TEST(FunctionDriverParams, EnumeratedValuesOfAFunction) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 func = MorvikFunction();
  ASSERT_NE(0u, func);
  VtDM_UINT32 n = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetEnumParamValuesDesc(func, reinterpret_cast<VtDM_UINT8*>(const_cast<char*>("tcpsegoffload")),
                                                  &n, nullptr));
  EXPECT_EQ(2u, n) << "off and on, found ignoring case";
  ASSERT_EQ(VtDM_eOk, VtDM_GetEnumParamValuesDesc(func, reinterpret_cast<VtDM_UINT8*>(const_cast<char*>("TcpSe")),
                                                  &n, nullptr));
  EXPECT_EQ(0u, n) << "a prefix names nothing";
}

}  // namespace
