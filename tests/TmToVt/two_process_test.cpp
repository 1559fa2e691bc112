// Two processes on one simulated host, each with its own object model: a
// write while the other holds the handle's block is refused and changes
// nothing; a writer whose view is stale is refused until it refreshes; the
// other process learns of every change as an event.
#include "ApiTestUtil.h"
#include "TmHost.h"
#include "VtCallFrame.h"
#include "VtSharedMem.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

// One byte each way.
struct Channel {
  int in, out;
  void Send(char c) const { ASSERT_EQ(1, write(out, &c, 1)); }
  char Receive() const {
    char c = 0;
    return read(in, &c, 1) == 1 ? c : '?';
  }
};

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
  std::string root = vtdm_test::BuildApiHost("demo");
  vtdm_test::ApiScopedRoot scoped(root);
  int toOther[2], toMe[2];
  ASSERT_EQ(0, pipe(toOther));
  ASSERT_EQ(0, pipe(toMe));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Channel ch = {toOther[0], toMe[1]};
    _exit(RunOther(ch));
  }
  Channel ch = {toMe[0], toOther[1]};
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
  close(toOther[1]);
  close(toMe[0]);
}

}  // namespace
