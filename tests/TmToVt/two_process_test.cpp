// Two processes on one simulated host, each with its own object model: a
// write while the other holds the handle's block is refused and changes
// nothing; a writer whose view is stale is refused until it refreshes; the
// other process learns of every change as an event.
#include "ApiTestUtil.h"
#include "OtherProcess.h"
#include "TmHost.h"
#include "VtCallFrame.h"
#include "VtSharedMem.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace {

using vtdm_test::Channel;
using vtdm_test::Children;
using vtdm_test::DrainEvents;

const VtChange kParams = {SET_ADVANCED_PARAMS, VtDM_SET_ADVANCED_PARAMS_MASK_1, VtDM_NO_OP_2};
const VtChange kLldp = {SET_PHY_PORT_LLDP_CONFIG, VtDM_SET_PHY_PORT_LLDP_CONFIG_MASK_1,
                        VtDM_NO_OP_2};

VtDM_Status Write(VtDM_UINT32 handle, const VtChange& change, bool* ran) {
  *ran = false;
  return VtWriteFrame<TmTslyObj>(
      "TwoProcessWrite", kVtDM_Function, VtDM_eInvalidTmFunctionHash, handle, change,
      [] { return VtDM_eOk; },
      [&](TmTslyObj&) {
        *ran = true;
        return VtDM_eOk;
      });
}

VtDM_UINT32 FirstFunction() {
  auto adapters = Children(VtDM_GetAdapterHandles, 0);
  if (adapters.empty()) return 0;
  auto ports = Children(VtDM_GetPhyPortHandles, adapters[0]);
  if (ports.empty()) return 0;
  auto functions = Children(VtDM_GetFunctionHandles, ports[0]);
  return functions.empty() ? 0 : functions[0];
}

bool HasEvent(const std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>>& events, VtDM_UINT32 h,
              eVtDM_CONFIG_TYPES kind) {
  for (const auto& e : events)
    if (e.first == h && e.second == static_cast<VtDM_UINT32>(kind)) return true;
  return false;
}

// Process B: every step it checks is a numbered failure reported to A.
int RunOther(const Channel& ch) {
  if (VtDM_Initialize(1, 1) != VtDM_eOk) return 10;
  VtDM_UINT32 f = FirstFunction();
  if (f == 0) return 11;
  ch.Send('R');
  // Hold the function's block while A tries to write.
  if (ch.Receive() != 'H') return 12;
  {
    VtSMBlockingHelper block;
    block.VtSetBlocking(f, SET_BOOT_CFG_INFO);
    if (!block.VtIsBlocked()) return 13;
    ch.Send('h');
    if (ch.Receive() != 'r') return 14;
  }
  ch.Send('d');
  // A has written: this view is stale for that kind only.
  if (ch.Receive() != 'W') return 15;
  bool ran = false;
  if (Write(f, kParams, &ran) != VtDM_eInvalidSequenceNumber || ran) return 16;
  if (Write(f, kLldp, &ran) != VtDM_eOk || !ran) return 17;
  auto events = DrainEvents();
  if (!HasEvent(events, f, SET_ADVANCED_PARAMS)) return 18;
  // A refresh rebuilds the model, which reads the counters anew.
  TmHostPtr host = GetTmHost();
  if (!host) return 19;
  VtDM_UINT32 hostHandle = host->GetObjHandle();
  host = nullptr;
  if (VtDM_Refresh(hostHandle, 0xFFFFFFFF) != VtDM_eOk) return 20;
  if (Write(f, kParams, &ran) != VtDM_eOk || !ran) return 21;
  if (VtDM_UnInitialize() != VtDM_eOk) return 22;
  return 0;
}

TEST(TwoProcesses, BlockingStaleViewsAndEventsAcrossProcesses) {
  vtdm_test::ScopedHost demo("demo");
  pid_t pid = 0;
  Channel ch;
  ASSERT_NO_FATAL_FAILURE(vtdm_test::StartOtherProcess(RunOther, &pid, &ch));
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  VtDM_UINT32 f = FirstFunction();
  ASSERT_NE(0u, f);
  EXPECT_EQ('R', ch.Receive());
  DrainEvents();

  // B holds the block: refused, nothing changed, nobody told.
  ch.Send('H');
  EXPECT_EQ('h', ch.Receive());
  VtDM_UINT32 before = 0, after = 0;
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(f, &before, kParams.mask1, kParams.mask2));
  bool ran = false;
  EXPECT_EQ(VtDM_eSMInBusyState, Write(f, kParams, &ran));
  EXPECT_FALSE(ran);
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(f, &after, kParams.mask1, kParams.mask2));
  EXPECT_EQ(before, after);
  EXPECT_TRUE(DrainEvents().empty());
  ch.Send('r');
  EXPECT_EQ('d', ch.Receive());

  // Released: A writes.
  EXPECT_EQ(VtDM_eOk, Write(f, kParams, &ran));
  EXPECT_TRUE(ran);
  ch.Send('W');

  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "step of the other process that failed";

  // B's two writes reached A as events.
  auto events = DrainEvents();
  EXPECT_TRUE(HasEvent(events, f, SET_PHY_PORT_LLDP_CONFIG));
  EXPECT_TRUE(HasEvent(events, f, SET_ADVANCED_PARAMS));
  // A's view of the parameters kind is now stale in its turn.
  EXPECT_EQ(VtDM_eInvalidSequenceNumber, Write(f, kParams, &ran));
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
  close(ch.in);
  close(ch.out);
}

// ---- The same through a real write of the C API: a NIC driver parameter ----

struct IntParam {
  VtDM_UINT32 nic = 0;
  VtDM_ADVANCED_PARAM_INFO rec = {};
  VtDM_UINT32 a = 0, b = 0;  // two values of its range, other than the current one
};

std::vector<VtDM_ADVANCED_PARAM_INFO> ReadParams(VtDM_UINT32 nic) {
  VtDM_UINT32 count = 0;
  if (VtDM_GetAdvancedParams(nic, &count, nullptr) != VtDM_eOk || count == 0) return {};
  std::vector<VtDM_ADVANCED_PARAM_INFO> recs(count);
  std::vector<VtDM_ADVANCED_PARAM_INFO*> ptrs;
  for (auto& r : recs) {
    memset(&r, 0, sizeof r);
    r.Version = 1;
    ptrs.push_back(&r);
  }
  if (VtDM_GetAdvancedParams(nic, &count, ptrs.data()) != VtDM_eOk) return {};
  return recs;
}

// The first NIC with an integer parameter that has three values in range:
// both processes find the same one on the same host.
IntParam FindIntParam() {
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p))
        for (VtDM_UINT32 n : Children(VtDM_GetNdisHandles, f))
          for (const auto& r : ReadParams(n)) {
            VtDM_UINT32 step = r.IntStep > 1 ? r.IntStep : 1;
            if (r.Type != VtDM_kIntParam || r.IntMax < r.IntMin + 2 * step) continue;
            IntParam out;
            out.nic = n;
            out.rec = r;
            VtDM_UINT32 v[3] = {r.IntMin, r.IntMin + step, r.IntMin + 2 * step};
            int k = 0;
            for (VtDM_UINT32 x : v)
              if (x != r.IntCurrentValue && k < 2) (k == 0 ? out.a : out.b) = x, ++k;
            return out;
          }
  return IntParam();
}

VtDM_Status SetInt(const IntParam& p, VtDM_UINT32 value) {
  VtDM_ADVANCED_PARAM_INFO rec = p.rec;
  rec.IntCurrentValue = value;
  VtDM_ADVANCED_PARAM_INFO* ptr = &rec;
  return VtDM_SetAdvancedParams(p.nic, 1, &ptr, 1, 0);
}

VtDM_UINT32 CurrentInt(const IntParam& p) {
  for (const auto& r : ReadParams(p.nic))
    if (strncmp(r.Name, p.rec.Name, sizeof r.Name) == 0) return r.IntCurrentValue;
  return 0xFFFFFFFF;
}

int RunOtherWriter(const Channel& ch) {
  if (VtDM_Initialize(1, 1) != VtDM_eOk) return 10;
  IntParam p = FindIntParam();
  if (p.nic == 0) return 11;
  ch.Send('R');
  if (ch.Receive() != 'H') return 12;
  {
    VtSMBlockingHelper block;
    block.VtSetBlocking(p.nic, SET_ADVANCED_PARAMS);
    if (!block.VtIsBlocked()) return 13;
    ch.Send('h');
    if (ch.Receive() != 'r') return 14;
  }
  ch.Send('d');
  if (ch.Receive() != 'W') return 15;
  if (SetInt(p, p.b) != VtDM_eInvalidSequenceNumber) return 16;
  if (!HasEvent(DrainEvents(), p.nic, SET_ADVANCED_PARAMS)) return 17;
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  if (VtDM_GetHostInfo(&host) != VtDM_eOk) return 18;
  if (VtDM_Refresh(host.Handle, 0xFFFFFFFF) != VtDM_eOk) return 19;
  if (SetInt(p, p.b) != VtDM_eOk) return 20;
  if (VtDM_UnInitialize() != VtDM_eOk) return 21;
  return 0;
}

TEST(TwoProcesses, DriverParameterWritesAcrossProcesses) {
  vtdm_test::ScopedHost demo("demo");
  pid_t pid = 0;
  Channel ch;
  ASSERT_NO_FATAL_FAILURE(vtdm_test::StartOtherProcess(RunOtherWriter, &pid, &ch));
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  IntParam p = FindIntParam();
  ASSERT_NE(0u, p.nic) << "the demo host has a NIC with an integer driver parameter";
  EXPECT_EQ('R', ch.Receive());
  DrainEvents();
  VtDM_UINT32 before = CurrentInt(p);

  ch.Send('H');
  EXPECT_EQ('h', ch.Receive());
  EXPECT_EQ(VtDM_eSMInBusyState, SetInt(p, p.a));
  EXPECT_EQ(before, CurrentInt(p)) << "a refused write changes nothing";
  EXPECT_TRUE(DrainEvents().empty());
  ch.Send('r');
  EXPECT_EQ('d', ch.Receive());

  EXPECT_EQ(VtDM_eOk, SetInt(p, p.a));
  EXPECT_EQ(p.a, CurrentInt(p));
  ch.Send('W');

  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "step of the other process that failed";
  EXPECT_TRUE(HasEvent(DrainEvents(), p.nic, SET_ADVANCED_PARAMS)) << "the other's write is seen";
  // Told of the change, this process refreshes and reads the other's value.
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&host));
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(host.Handle, 0xFFFFFFFF));
  EXPECT_EQ(p.b, CurrentInt(p));
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
  close(ch.in);
  close(ch.out);
}

// ---- A refreshed NIC device writes over the other process's change --------

// The other process: writes the parameter once when told to, then waits to end.
int RunOnceWriter(const Channel& ch) {
  if (VtDM_Initialize(1, 1) != VtDM_eOk) return 10;
  IntParam p = FindIntParam();
  if (p.nic == 0) return 11;
  ch.Send('R');
  if (ch.Receive() != 'W') return 12;
  if (SetInt(p, p.b) != VtDM_eOk) return 13;
  ch.Send('w');
  if (ch.Receive() != 'q') return 14;
  return VtDM_UnInitialize() == VtDM_eOk ? 0 : 15;
}

TEST(TwoProcesses, RefreshingTheNicDeviceAloneMakesItsNextWriteCurrent) {
  vtdm_test::ScopedHost demo("demo");
  pid_t pid = 0;
  Channel ch;
  ASSERT_NO_FATAL_FAILURE(vtdm_test::StartOtherProcess(RunOnceWriter, &pid, &ch));
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  IntParam p = FindIntParam();
  ASSERT_NE(0u, p.nic);
  EXPECT_EQ('R', ch.Receive());
  ch.Send('W');
  EXPECT_EQ('w', ch.Receive());
  // The other's change is not yet seen here: the write is refused as stale.
  EXPECT_EQ(VtDM_eInvalidSequenceNumber, SetInt(p, p.a));
  // The NIC device alone is refreshed: it shows the other's value, and its
  // next write goes through.
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(p.nic, 0xFFFFFFFF));
  EXPECT_EQ(p.b, CurrentInt(p));
  EXPECT_EQ(VtDM_eOk, SetInt(p, p.a));
  EXPECT_EQ(p.a, CurrentInt(p));
  ch.Send('q');
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "step of the other process that failed";
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
  close(ch.in);
  close(ch.out);
}

// ---- iSCSI changes of one process, seen by the other ------------------------

const char kIscsiHost[] =
    "host plain\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n";

VtDM_UINT8* U8(const char* s) { return reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(s)); }

VtDM_UINT32 HostHandle() {
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  return VtDM_GetHostInfo(&host) == VtDM_eOk ? host.Handle : 0;
}

// The other process: started before the changes, it learns of each one as
// an event for the host's handle; its own view of the device is then stale
// for a discovery portal until it refreshes.
int RunIscsiWatcher(const Channel& ch) {
  if (VtDM_Initialize(1, 1) != VtDM_eOk) return 10;
  VtDM_UINT32 host = HostHandle();
  if (host == 0) return 11;
  DrainEvents();
  ch.Send('R');
  if (ch.Receive() != 'W') return 12;
  auto events = DrainEvents();
  const eVtDM_CONFIG_TYPES kinds[] = {SET_ISCSI_INIATOR_NAME_FLAG, ISCSI_ADD_DISCOVERY_PORTAL,
                                      ISCSI_LOGIN_TO_TARGET,       ISCSI_LOGOUT,
                                      ISCSI_REMOVE_DISCOVERY_PORTAL};
  for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i)
    if (!HasEvent(events, host, kinds[i])) return 20 + static_cast<int>(i);
  // The host does not support a CHAP shared secret: nothing changed, nothing is announced.
  if (HasEvent(events, host, SET_ISCSI_CHAP_SHARED_SECRET_MASK_FLAG)) return 19;
  if (VtDM_UnInitialize() != VtDM_eOk) return 13;
  return 0;
}

TEST(TwoProcesses, IscsiChangesAreSeenByTheOtherProcess) {
  vtdm_test::ScopedHost plain(kIscsiHost);
  pid_t pid = 0;
  Channel ch;
  ASSERT_NO_FATAL_FAILURE(vtdm_test::StartOtherProcess(RunIscsiWatcher, &pid, &ch));
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  EXPECT_EQ('R', ch.Receive());
  const std::string root = plain.root();
  VtDM_UINT32 host = HostHandle(), device = 0;
  for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles,
                                Children(VtDM_GetPhyPortHandles, Children(VtDM_GetAdapterHandles, host)[0])[0]))
    for (VtDM_UINT32 d : Children(VtDM_GetISCSIHandles, f)) device = d;
  ASSERT_NE(0u, device);
  std::string iface;
  {
    // The device's offload iface, named after its address.
    VtDM_ISCSI_R_INFO info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    VtDM_ISCSI_R_INFO* infos[1] = {&info};
    ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIInfos(1, &device, infos));
    char mac[32];
    snprintf(mac, sizeof mac, "kzx2i.%02x:%02x:%02x:%02x:%02x:%02x", info.MACAddress.MAC_Address[0],
             info.MACAddress.MAC_Address[1], info.MACAddress.MAC_Address[2], info.MACAddress.MAC_Address[3],
             info.MACAddress.MAC_Address[4], info.MACAddress.MAC_Address[5]);
    iface = mac;
  }
  vtdm_test::WriteText(root + "/sim/iscsi/st-server/10.0.0.9", "10.0.0.7:3260,1 iqn.2024-01.com.example:disk1\n");

  ASSERT_EQ(VtDM_eOk, VtDM_SetISCSIInitiatorName(host, U8("iqn.2024-01.com.example:watched")));
  VtDM_UINT8 secret[] = "twelve-bytes";
  ASSERT_EQ(VtDM_eNotSupported, VtDM_SetISCSICHAPSharedSecret(host, 12, secret));
  ASSERT_EQ(VtDM_eOk, VtDM_ISCSIAddDiscoveryPortal(device, U8("10.0.0.9"), 3260, 0, U8(""), U8(""), U8(""),
                                                   U8(""), U8(iface.c_str()), 0));
  auto targets = Children(VtDM_GetHostiSCSITargetHandles, host);
  ASSERT_EQ(1u, targets.size());
  auto portals = Children(VtDM_GetISCSITargetPortalHandles, targets[0]);
  ASSERT_EQ(1u, portals.size());
  ASSERT_EQ(VtDM_eOk, VtDM_ISCSILoginToTarget(device, portals[0], 0, U8(""), U8(""), U8(""), U8(""),
                                              U8(iface.c_str()), 0, 0, 0, 0, 0));
  auto sessions = Children(
      [](VtDM_UINT32 d, VtDM_UINT32* c, VtDM_UINT32* o) { return VtDM_GetISCSISessionHandles(d, c, o, 1); },
      device);
  ASSERT_EQ(1u, sessions.size());
  ASSERT_EQ(VtDM_eOk, VtDM_ISCSILogout(device, sessions[0]));
  auto discovery = Children(VtDM_GetISCSIDiscoveryPortalHandles, device);
  ASSERT_EQ(1u, discovery.size());
  ASSERT_EQ(VtDM_eOk, VtDM_ISCSIRemoveDiscoveryPortal(discovery[0]));
  ch.Send('W');

  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "step of the other process that failed (20 + the missing event, 19 an unexpected one)";
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
  close(ch.in);
  close(ch.out);
}

}  // namespace
