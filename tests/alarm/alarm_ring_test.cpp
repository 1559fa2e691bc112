// The alarm ring and GETALARMS: sequence numbers, slots, wrap-around and the
// order of the chain a client gets back.
#include <vector>

#include <gtest/gtest.h>

#include "AlarmRing.h"
#include "RequestFrame.h"

namespace {

// Each case starts from the ring of a daemon that just started, whatever
// the cases before it raised (in one process, in any order).
class AlarmRingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OSSInitCriticalSection(); }
  void SetUp() override {
    CriticalSection section;
    CoreAlarmRingReset();
    raised_ = 0;
  }

  // Raises n alarms; alarm k of the case is about handle 1000 + k with type
  // 7 + k % 3.
  void Raise(int n) {
    CriticalSection section;
    for (int i = 0; i < n; ++i, ++raised_) {
      ASSERT_EQ(RPCGenerateHostNotificationAlarm(1000 + raised_, 7 + raised_ % 3, 0, nullptr), 0);
    }
  }
  int raised_ = 0;

  // The sequence numbers GETALARMS returns from `from` on (the response is
  // then freed as the dispatcher frees it).
  static std::vector<int> Fetch(int from) {
    AlarmRequest request = {};
    request.iSequenceNumber = from;
    PAlarmResponse* response = getalarms_1_svc(&request, nullptr);
    std::vector<int> sequences;
    for (const Alarm* a = (*response)->alarms; a != nullptr; a = a->next) {
      sequences.push_back(a->iSequence);
      EXPECT_EQ(a->iUniqueId, 1000 + a->iSequence);
      EXPECT_EQ(a->iType, 7 + a->iSequence % 3);
      EXPECT_EQ(a->iReserved1, 0);
      EXPECT_STREQ(a->acParam, "");
    }
    EXPECT_EQ((*response)->status.iStatus, 0);
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PAlarmResponse), reinterpret_cast<char*>(response));
    EXPECT_EQ(*response, nullptr);
    return sequences;
  }

  static std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
  }
};

TEST_F(AlarmRingTest, AlarmsGetConsecutiveSequenceNumbersAndWrapAfter512) {
  EXPECT_EQ(CoreAlarmSequenceNumber(), 0u);
  EXPECT_TRUE(Fetch(0).empty());

  Raise(3);
  EXPECT_EQ(CoreAlarmSequenceNumber(), 3u);
  EXPECT_EQ(Fetch(0), Range(0, 2));
  EXPECT_EQ(Fetch(1), Range(1, 2));
  // The next number returns nothing until an alarm is raised, then exactly it.
  EXPECT_TRUE(Fetch(3).empty());
  Raise(1);
  EXPECT_EQ(Fetch(3), std::vector<int>{3});
  // Slots are taken in order: sequence 10 sits in slot 10.
  Raise(10);
  ASSERT_NE(CoreAlarmSlot(10), nullptr);
  EXPECT_EQ(CoreAlarmSlot(10)->iSequence, 10);
  EXPECT_EQ(Fetch(10), Range(10, 13));

  // Up to 513 alarms: the 513th takes slot 0 and frees the first.
  Raise(513 - 14);
  EXPECT_EQ(CoreAlarmSlot(0)->iSequence, 512);
  EXPECT_EQ(CoreAlarmSlot(1)->iSequence, 1);
  // Sequence 0 is gone: the slots are visited from 0, in slot order.
  std::vector<int> expected{512};
  for (int s : Range(1, 511)) expected.push_back(s);
  EXPECT_EQ(Fetch(0), expected);
  // A number the ring holds starts the chain at its slot, in sequence order.
  EXPECT_EQ(Fetch(500), Range(500, 512));
}

TEST_F(AlarmRingTest, AlarmsCarryTheBareHostNameWhenItDoesNotResolve) {
  {
    CriticalSection section;
    CoreSetAlarmHostName("no-such-host.invalid");
    ASSERT_EQ(RPCGenerateHostNotificationAlarm(42, 9, 0, "text"), 0);
  }
  AlarmRequest request = {};
  request.iSequenceNumber = 0;
  PAlarmResponse* response = getalarms_1_svc(&request, nullptr);
  ASSERT_NE((*response)->alarms, nullptr);
  const Alarm& a = *(*response)->alarms;
  EXPECT_STREQ(a.acHost, "no-such-host.invalid");
  EXPECT_STREQ(a.acReserved, "");
  EXPECT_STREQ(a.acParam, "text");
  EXPECT_EQ(a.iUniqueId, 42);
  EXPECT_EQ(a.iType, 9);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PAlarmResponse), reinterpret_cast<char*>(response));
}

TEST_F(AlarmRingTest, AResolvedHostNameCarriesItsAddressBytesFirst) {
  {
    CriticalSection section;
    CoreSetAlarmHostName("localhost");
    ASSERT_EQ(RPCGenerateHostNotificationAlarm(1, 1, 0, nullptr), 0);
  }
  const Alarm* a = CoreAlarmSlot(0);
  ASSERT_NE(a, nullptr);
  // 127.0.0.1 (4 bytes) or ::1 (16 bytes), then ",localhost".
  const bool v4 = a->acHost[4] == ',' && memcmp(a->acHost, "\x7f\0\0\x01", 4) == 0;
  const bool v6 = a->acHost[16] == ',' && a->acHost[15] == 1;
  EXPECT_TRUE(v4 || v6);
  EXPECT_STREQ(a->acHost + (v4 ? 5 : 17), "localhost");
}

}  // namespace
