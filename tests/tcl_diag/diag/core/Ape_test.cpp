// The APE of a simulated Drumlin port (and of the same port taken for a
// Ninder or Kelmer chip): mutex blocks, reads that retry on zero, halt and
// run by chip, events with and without data, shutdown and reset.
#include "Ape.h"
#include "ChipPredicates.h"
#include "ChipRegs.h"
#include "RegTestUtil.h"

#include <cerrno>
#include <vector>

using namespace vtdm_test;
using namespace vtdm::chipregs;

namespace {

constexpr uint32_t kKelmerRev = 0x5717000;
constexpr uint32_t kNinderRev = 0x5761000;

// One Drumlin port alone: every APE access asks for the interface's state,
// which costs a look at every adapter of the host.
constexpr const char* kApeHost =
    "host apehost\n"
    "adapter wexa device=0x1687 bus=0x02 slot=1\n"
    "port eth0\n";

class Ape : public ::testing::Test {
 protected:
  Ape() : host_(kApeHost) {}
  void SetUp() override {
    ASSERT_EQ(VTMAPI_OK, host_.status());
    a_ = host_.Nic("eth0");
    ASSERT_NE(nullptr, a_);
    a_->port_id = 0;
    ASSERT_EQ(1, HasAPE(a_));
    ASSERT_EQ(kApeModeRun, Bar1(kApeRegMode));
  }
  uint32_t Bar1(uint32_t offset) { return host_.Held("eth0", 1, offset); }
  void Poke1(uint32_t offset, uint32_t value) { host_.Poke("eth0", 1, offset, value); }

  SimHost host_;
  ADAPTER_INFO* a_ = nullptr;
};

int Reads(const SeamRecorder& rec) { return static_cast<int>(rec.Maps().size()); }

}  // namespace

TEST_F(Ape, MutexBlockByChip) {
  struct {
    uint32_t chip_rev;
    uint32_t request, grant;
  } chips[] = {{0x5762000, 0x8410, 0x8430}, {kNinderRev, 0x3C, 0x5C}, {kKelmerRev, 0x8410, 0x8430}};
  for (auto& c : chips) {
    SCOPED_TRACE(std::to_string(c.chip_rev));
    a_->chip_rev_id = c.chip_rev;
    ASSERT_EQ(-1, OBTAIN_APE_MUTEX(a_, kApeEventMutex));
    EXPECT_EQ(kApeMutexBit, Bar1(c.request));
    EXPECT_EQ(kApeMutexBit, Bar1(c.grant));
    RELEASE_APE_MUTEX(a_, kApeEventMutex);
    EXPECT_EQ(0u, Bar1(c.request));
    EXPECT_EQ(0u, Bar1(c.grant));
  }
  // The other mutexes sit at their table rows.
  ASSERT_EQ(-1, OBTAIN_APE_MUTEX(a_, 7));
  EXPECT_EQ(kApeMutexBit, Bar1(0x843C));
  RELEASE_APE_MUTEX(a_, 7);
  SeamRecorder rec;
  EXPECT_EQ(0, OBTAIN_APE_MUTEX(a_, 8));  // no such mutex
  RELEASE_APE_MUTEX(a_, 8);
  EXPECT_TRUE(rec.Events().empty());
}

TEST_F(Ape, ReadsRetryOnZeroOnlyBelowTheFirmwareArea) {
  Poke1(kApeRegMode, 0);
  uint32_t v = 99;
  {
    SeamRecorder rec;
    EXPECT_EQ(0u, ReadAPE(a_, kApeRegMode, &v));
    EXPECT_EQ(0u, v);
    EXPECT_EQ(10, Reads(rec));
  }
  Poke1(kApeRegMode, kApeModeRun);
  {
    SeamRecorder rec;
    EXPECT_EQ(0u, ReadAPE(a_, kApeRegMode, &v));
    EXPECT_EQ(kApeModeRun, v);
    EXPECT_EQ(1, Reads(rec));
  }
  Poke1(kApeRegSignature, 0);
  {
    SeamRecorder rec;
    v = 99;
    EXPECT_EQ(0u, ReadAPE(a_, kApeRegSignature, &v));
    EXPECT_EQ(0u, v);
    EXPECT_EQ(1, Reads(rec));
  }
}

TEST_F(Ape, WindowFailuresAreStatusEight) {
  host_.Fault("eth0", "map.devmem", ENOMEM);
  uint32_t v = 5;
  EXPECT_EQ(8u, ReadAPE(a_, kApeRegMode, &v));
  EXPECT_EQ(5u, v);
  EXPECT_EQ(8u, WriteAPE(a_, kApeRegMode, 3));
  EXPECT_EQ(0, OBTAIN_APE_MUTEX(a_, kApeEventMutex));
  EXPECT_EQ(8u, HaltAPE(a_));
  EXPECT_EQ(0, IsAPERunning(a_));
  EXPECT_EQ(0, IsAPEHalted(a_));
  host_.Fault("eth0", "map.devmem", 0);
  EXPECT_EQ(kApeModeRun, Bar1(kApeRegMode));
}

TEST_F(Ape, RunningAndHaltedStates) {
  EXPECT_EQ(1, IsAPERunning(a_));
  EXPECT_EQ(0, IsAPEHalted(a_));
  // Firmware status not ready, or halted.
  Poke1(kApeRegFwStatus, 0x10000100);
  EXPECT_EQ(0, IsAPERunning(a_));
  EXPECT_EQ(1, IsAPEHalted(a_));
  Poke1(kApeRegFwStatus, 0x200);
  EXPECT_EQ(0, IsAPERunning(a_));
  EXPECT_EQ(0, IsAPEHalted(a_));
  Poke1(kApeRegFwStatus, kApeFwReady);
  // No signature: not running, except on the chips that need none.
  Poke1(kApeRegSignature, 0x12345678);
  EXPECT_EQ(0, IsAPERunning(a_));
  a_->chip_rev_id = kKelmerRev;
  EXPECT_EQ(1, IsAPERunning(a_));
  // The halt bit wins for every chip.
  Poke1(kApeRegMode, kApeModeRun | kApeModeHalt);
  EXPECT_EQ(0, IsAPERunning(a_));
  EXPECT_EQ(1, IsAPEHalted(a_));
}

TEST_F(Ape, HaltByChip) {
  // Drumlin: mode | 0x2, then mode | 0x2002; the firmware stops.
  ASSERT_EQ(0u, HaltAPE(a_));
  EXPECT_EQ(0x2003u, Bar1(kApeRegMode));
  EXPECT_EQ(1, IsAPEHalted(a_));

  // Kelmer: mode | 0x2 only, then 0xFFFF into every newer grant register.
  Poke1(kApeRegMode, kApeModeRun);
  for (uint32_t i = 0; i < kApeMutexCount; ++i) Poke1(MUTEX_GRANT_REG_K342[i], 0x13000);
  a_->chip_rev_id = kKelmerRev;
  ASSERT_EQ(0u, HaltAPE(a_));
  EXPECT_EQ(0x3u, Bar1(kApeRegMode));
  for (uint32_t i = 0; i < kApeMutexCount; ++i) EXPECT_EQ(0x10000u, Bar1(MUTEX_GRANT_REG_K342[i])) << i;
}

TEST_F(Ape, RunWaitsForTheManagementFirmware) {
  ScopedFakeClock clock;
  ASSERT_EQ(0u, HaltAPE(a_));
  // Management firmware disabled: no wait for the APE.
  ASSERT_EQ(0u, RunAPE(a_));
  EXPECT_EQ(0x2001u, Bar1(kApeRegMode));
  EXPECT_EQ(300u, clock->slept());

  // Enabled: the APE runs at once.
  host_.Poke("eth0", 0, kMemMgmtFwConfig, kMgmtFwEnabled);
  ASSERT_EQ(0u, HaltAPE(a_));
  ASSERT_EQ(0u, RunAPE(a_));
  EXPECT_EQ(1, IsAPERunning(a_));
  EXPECT_EQ(300u, clock->slept());

  // Enabled, but the firmware never comes up: 150 polls 200 ms apart.
  Poke1(kApeRegSignature, 0);
  EXPECT_EQ(232u, RunAPE(a_));
  EXPECT_EQ(300u + 149 * 200, clock->slept());

  // The firmware state cannot be read: 1 after three seconds.
  a_->bar_size = 0;
  host_.Fault("eth0", "open.config", EACCES);
  uint64_t before = clock->slept();
  EXPECT_EQ(1u, RunAPE(a_));
  EXPECT_EQ(before + 3000, clock->slept());
}

TEST_F(Ape, EventIsPostedAndDelivered) {
  ASSERT_EQ(0u, SendApeEvent(a_, kApeEventReset, 0x34, 0x56, nullptr, 0));
  // The doorbell delivered it: the pending bit is gone, the word stays.
  EXPECT_EQ(0x56340212u, Bar1(kApeRegEventStatus));
  EXPECT_EQ(0u, Bar1(0x8430) & kApeMutexBit);
  EXPECT_EQ(0u, Bar1(0x8410));

  const uint8_t data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_EQ(0u, SendApeEvent(a_, 5, 0, 0, data, sizeof data));
  const uint32_t area = 0x4000 + Bar1(kApeRegEventDataOff);
  EXPECT_EQ(0x04030201u, Bar1(area));
  EXPECT_EQ(0x100F0E0Du, Bar1(area + 12));
  EXPECT_EQ(16u, Bar1(kApeRegEventLen));
}

TEST_F(Ape, EventLargerThanTheDataArea) {
  Poke1(kApeRegEventDataLen, 32);
  Poke1(kApeRegEventStatus, 0x00000112);
  const std::vector<uint8_t> data(64, 0xAB);
  EXPECT_EQ(233u, SendApeEvent(a_, 5, 0, 0, data.data(), 64));
  EXPECT_EQ(0x00000112u, Bar1(kApeRegEventStatus));
  EXPECT_EQ(0u, Bar1(0x8430) & kApeMutexBit);
  EXPECT_EQ(0u, Bar1(0x8410));
  EXPECT_EQ(0u, Bar1(kApeRegSignature + Bar1(kApeRegEventDataOff)));
}

TEST_F(Ape, EventThatCannotBePostedTimesOut) {
  ScopedFakeClock clock;
  // Another event still pending: ten attempts, 250 ms apart, mutex given back.
  Poke1(kApeRegEventStatus, 0x80000112);
  EXPECT_EQ(232u, SendApeEvent(a_, kApeEventShutdown, 0, 0, nullptr, 0));
  EXPECT_EQ(9u * 250, clock->slept());
  EXPECT_EQ(0x80000112u, Bar1(kApeRegEventStatus));
  EXPECT_EQ(0u, Bar1(0x8430) & kApeMutexBit);
  // The firmware not running.
  Poke1(kApeRegEventStatus, 0);
  Poke1(kApeRegMode, kApeModeHalt);
  EXPECT_EQ(232u, SendApeEvent(a_, kApeEventShutdown, 0, 0, nullptr, 0));
  EXPECT_EQ(0u, Bar1(0x8410));
}

TEST_F(Ape, ShutdownPrefersTheFirmwaresEvent) {
  ScopedFakeClock clock;
  a_->port_id = 1;
  {
    SeamRecorder rec;
    EXPECT_EQ(0u, ShutdownAPE(a_));
    EXPECT_EQ(0u, ResetAPE(a_));
    EXPECT_TRUE(rec.Events().empty());
  }
  a_->port_id = 0;
  ASSERT_EQ(0u, ShutdownAPE(a_));
  // The firmware stopped itself; the mode was not touched.
  EXPECT_EQ(kApeModeRun, Bar1(kApeRegMode));
  EXPECT_EQ(kApeFwHalted, Bar1(kApeRegFwStatus));
  EXPECT_EQ(1u, (Bar1(kApeRegEventStatus) >> 8) & 0xFF);

  // Nothing running: a hard halt.
  ASSERT_EQ(0u, ShutdownAPE(a_));
  EXPECT_EQ(0x2003u, Bar1(kApeRegMode));
}

TEST_F(Ape, ResetPrefersTheFirmwaresEvent) {
  ScopedFakeClock clock;
  ASSERT_EQ(0u, ResetAPE(a_));
  EXPECT_EQ(kApeModeRun, Bar1(kApeRegMode));
  EXPECT_EQ(2u, (Bar1(kApeRegEventStatus) >> 8) & 0xFF);
  EXPECT_EQ(0u, clock->slept());

  // Not running: halt, then run again.
  Poke1(kApeRegFwStatus, 0x200);
  ASSERT_EQ(0u, ResetAPE(a_));
  EXPECT_EQ(0x2001u, Bar1(kApeRegMode));
  EXPECT_EQ(1, IsAPERunning(a_));
  host_.Fault("eth0", "map.devmem", ENOMEM);
  EXPECT_EQ(8u, ResetAPE(a_));
}

TEST_F(Ape, MutexHeldByTheFirmwareIsNotGranted) {
  ScopedFakeClock clock;
  Poke1(0x8430, 0x1);  // the firmware holds mutex 4
  Poke1(kApeRegEventStatus, 0x00000112);
  EXPECT_EQ(0, OBTAIN_APE_MUTEX(a_, kApeEventMutex));
  EXPECT_EQ(999u, clock->slept());  // 1000 reads, 1 ms apart
  // The request was withdrawn; the firmware keeps its mutex.
  EXPECT_EQ(0u, Bar1(0x8410));
  EXPECT_EQ(0x1u, Bar1(0x8430));

  // An event cannot be posted while the firmware holds the mailbox.
  EXPECT_EQ(232u, SendApeEvent(a_, kApeEventShutdown, 0, 0, nullptr, 0));
  EXPECT_EQ(999u + 10 * 999 + 9 * 250, clock->slept());
  EXPECT_EQ(0x00000112u, Bar1(kApeRegEventStatus));
  EXPECT_EQ(0u, Bar1(0x8410));

  // Once the firmware lets go, the mutex is ours at once.
  Poke1(0x8430, 0);
  EXPECT_EQ(-1, OBTAIN_APE_MUTEX(a_, kApeEventMutex));
  RELEASE_APE_MUTEX(a_, kApeEventMutex);
  EXPECT_EQ(0u, Bar1(0x8430));
}
