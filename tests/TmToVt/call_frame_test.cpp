// The read and write frames on the demo host: argument order, references,
// blocking, sequence numbers and events, in one process; a test writer and
// reader are built on the frames themselves.
#include "ApiTestUtil.h"
#include "TmHost.h"
#include "VtCallFrame.h"
#include "VtSharedMem.h"

#include <gtest/gtest.h>

namespace {

using vtdm_test::Children;
using vtdm_test::DrainEvents;

struct TestRec {
  VtDM_UINT64 Version;
  VtDM_UINT32 handle;
  VtDM_UINT32 refs;
};

VtDM_Status TestRead(VtDM_UINT32 count, VtDM_UINT32* handles, TestRec** recs) {
  return VtReadFrame<TmTslyObj, TestRec>(
      "TestRead", kVtDM_Function, VtDM_eInvalidTmFunctionHash, count, handles, recs,
      [](TmTslyObj& obj, TestRec& rec) {
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        rec.handle = obj.GetObjHandle();
        rec.refs = obj.GetRefCount();
        return VtDM_eOk;
      });
}

// A write of one kind on a function; work reports that it ran.
VtDM_Status TestWrite(VtDM_UINT32 handle, const VtChange& change, bool* ran,
                      VtDM_Status workStatus = VtDM_eOk) {
  return VtWriteFrame<TmTslyObj>(
      "TestWrite", kVtDM_Function, VtDM_eInvalidTmFunctionHash, handle, change,
      [] { return VtDM_eOk; },
      [&](TmTslyObj&) {
        *ran = true;
        return workStatus;
      });
}

const VtChange kParams = {SET_ADVANCED_PARAMS, VtDM_SET_ADVANCED_PARAMS_MASK_1, VtDM_NO_OP_2};
const VtChange kVlan = {SET_VLAN_TABLE_CFG, VtDM_NO_OP_1, VtDM_SET_VLAN_TABLE_CFG_MASK_2};

// The segment's counter; a handle that no write has touched yet has no record
// in the segment, which counts as 0.
VtDM_UINT32 Shared(VtDM_UINT32 handle, const VtChange& c) {
  VtDM_UINT32 n = 0xFFFF;
  VtDM_Status st = Vt_getSequenceNumber(handle, &n, c.mask1, c.mask2);
  if (st == VtDM_eGlobalNotFound) return 0;
  EXPECT_EQ(VtDM_eOk, st);
  return n;
}

class CallFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    auto adapters = Children(VtDM_GetAdapterHandles, 0);
    ASSERT_FALSE(adapters.empty());
    for (VtDM_UINT32 a : adapters)
      for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) functions.push_back(f);
    ASSERT_GE(functions.size(), 2u);
    DrainEvents();
  }
  vtdm_test::ApiOnHost api;
  std::vector<VtDM_UINT32> functions;
};

TEST_F(CallFrame, ReaderArgumentsInOrder) {
  TestRec r0 = {1, 0, 0};
  TestRec* recs[1] = {&r0};
  VtDM_UINT32 h[1] = {functions[0]};
  EXPECT_EQ(VtDM_eBadFirstParams, TestRead(0, h, recs));
  EXPECT_EQ(VtDM_eBadSecondParams, TestRead(1, nullptr, recs));
  EXPECT_EQ(VtDM_eBadThirdParams, TestRead(1, h, nullptr));
  TestRec* none[1] = {nullptr};
  EXPECT_EQ(VtDM_eBadThirdParams, TestRead(1, h, none));
  VtDM_UINT32 unknown[1] = {0x0BADF00D};
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, TestRead(1, unknown, recs));
  r0.Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, TestRead(1, h, recs));
}

TEST_F(CallFrame, ReaderFillsInOrderAndStopsAtTheFirstFailure) {
  TestRec a = {1, 0, 0}, b = {1, 0, 0}, c = {1, 0, 0};
  // The same handle twice: both filled, one reference for both.
  VtDM_UINT32 same[2] = {functions[0], functions[0]};
  TestRec* two[2] = {&a, &b};
  ASSERT_EQ(VtDM_eOk, TestRead(2, same, two));
  EXPECT_EQ(functions[0], a.handle);
  EXPECT_EQ(functions[0], b.handle);
  EXPECT_EQ(a.refs, b.refs);
  // A null record in the middle: earlier ones filled, later untouched.
  a = b = c = {1, 0, 0};
  VtDM_UINT32 three[3] = {functions[0], functions[1], functions[0]};
  TestRec* gap[3] = {&a, nullptr, &c};
  EXPECT_EQ(VtDM_eBadThirdParams, TestRead(3, three, gap));
  EXPECT_EQ(functions[0], a.handle);
  EXPECT_EQ(0u, c.handle);
  // An unknown handle in the middle likewise.
  a = b = c = {1, 0, 0};
  VtDM_UINT32 bad[3] = {functions[1], 0x0BADF00D, functions[0]};
  TestRec* all[3] = {&a, &b, &c};
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, TestRead(3, bad, all));
  EXPECT_EQ(functions[1], a.handle);
  EXPECT_EQ(0u, b.handle);
  EXPECT_EQ(0u, c.handle);
}

TEST_F(CallFrame, WriterAdvancesBothCountersAndTellsEveryClient) {
  VtDM_UINT32 f = functions[0];
  VtDM_UINT32 before = Shared(f, kParams);
  bool ran = false;
  ASSERT_EQ(VtDM_eOk, TestWrite(f, kParams, &ran));
  EXPECT_TRUE(ran);
  EXPECT_EQ((before + 1) & 0xFF, Shared(f, kParams));
  auto events = DrainEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(std::make_pair(f, static_cast<VtDM_UINT32>(SET_ADVANCED_PARAMS)), events[0]);
  // This process's own object followed: the next write passes the comparison.
  ran = false;
  EXPECT_EQ(VtDM_eOk, TestWrite(f, kParams, &ran));
  // A counter of the second set works the same way.
  EXPECT_EQ(VtDM_eOk, TestWrite(f, kVlan, &ran));
  EXPECT_EQ(1u, Shared(f, kVlan));
}

TEST_F(CallFrame, AFailedWriteMakesNoCounterStepAndNoEvent) {
  VtDM_UINT32 f = functions[0];
  VtDM_UINT32 before = Shared(f, kParams);
  bool ran = false;
  EXPECT_EQ(VtDM_eVersionNotSupported, TestWrite(f, kParams, &ran, VtDM_eVersionNotSupported));
  EXPECT_EQ(before, Shared(f, kParams));
  EXPECT_TRUE(DrainEvents().empty());
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, TestWrite(0x0BADF00D, kParams, &ran));
}

TEST_F(CallFrame, ABlockedHandleRefusesBeforeTheVersionIsLookedAt) {
  VtDM_UINT32 f = functions[0];
  bool ran = false;
  {
    VtSMBlockingHelper other;
    other.VtSetBlocking(f, SET_BOOT_CFG_INFO);
    ASSERT_TRUE(other.VtIsBlocked());
    // The block is per handle, whatever the kind.
    EXPECT_EQ(VtDM_eSMInBusyState, TestWrite(f, kParams, &ran, VtDM_eVersionNotSupported));
    EXPECT_FALSE(ran);
    // Another handle is free.
    EXPECT_EQ(VtDM_eOk, TestWrite(functions[1], kParams, &ran));
  }
  DrainEvents();
  ran = false;
  EXPECT_EQ(VtDM_eOk, TestWrite(f, kParams, &ran)) << "the block went with its holder";
  EXPECT_TRUE(ran);
  // The frame gave its own block back.
  VtSMBlockingHelper again;
  again.VtSetBlocking(f, SET_ADVANCED_PARAMS);
  EXPECT_TRUE(again.VtIsBlocked());
}

TEST_F(CallFrame, ACounterAt255WrapsInBothPlaces) {
  VtDM_UINT32 f = functions[0];
  TmTslyObj* obj = VtLookup<TmTslyObj>(kVtDM_Function, f);
  ASSERT_NE(nullptr, obj);
  while (Shared(f, kParams) != 255)
    ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(f, kParams.mask1, kParams.mask2));
  obj->SetSequenceNumber(kParams.mask1, 1, 255);
  bool ran = false;
  ASSERT_EQ(VtDM_eOk, TestWrite(f, kParams, &ran));
  EXPECT_EQ(0u, Shared(f, kParams));
  EXPECT_EQ(0u, obj->GetSequenceNumber(kParams.mask1, 1));
  EXPECT_EQ(VtDM_eOk, TestWrite(f, kParams, &ran));
}

TEST_F(CallFrame, StaleViewIsRefusedForThatKindOnly) {
  VtDM_UINT32 f = functions[0];
  // Another process's change: the segment moves on, this object does not.
  ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(f, kParams.mask1, kParams.mask2));
  VtDM_UINT32 shared = Shared(f, kParams);
  bool ran = false;
  EXPECT_EQ(VtDM_eInvalidSequenceNumber, TestWrite(f, kParams, &ran));
  EXPECT_FALSE(ran);
  EXPECT_EQ(shared, Shared(f, kParams));
  EXPECT_TRUE(DrainEvents().empty());
  EXPECT_EQ(VtDM_eOk, TestWrite(f, kVlan, &ran)) << "another kind still passes";
}

TEST_F(CallFrame, StartingTwiceInOneProcessFindsTheClientRegistered) {
  EXPECT_EQ(VtDM_eClientAlreadyExists, Vt_Initialized(1, 1));
}

}  // namespace
