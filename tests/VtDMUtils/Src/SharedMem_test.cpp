// The shared-memory segment in one process: layout, clients, sequence
// numbers, blocking marks and events.
#include "SharedMemTestUtil.h"
#include "TestRoot.h"
#include "TslyDebug.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vtdm_test;

namespace {
const VtDM_UINT64 kSelf = static_cast<VtDM_UINT64>(getpid());

// A mapped segment with this process registered; the last client removes it.
class Segment : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, initSharedMemMutex());
    ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
    ASSERT_EQ(VtDM_eOk, Vt_addClient(0));
  }
  void TearDown() override {
    Vt_removeClient();
    dllUnmapSharedMemory();
    EXPECT_FALSE(SegmentExists());
  }
};
}  // namespace

TEST(SegmentLayout, FreshSegmentHasTheAgreedBytes) {
  ASSERT_EQ(0, initSharedMemMutex());
  ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
  // Named after the root, never the host's own segment.
  EXPECT_NE("/VtDM_SM_MapFile", VtSMSegmentName());
  EXPECT_EQ(0u, VtSMSegmentName().find("/VtDM_SM_MapFile"));
  int fd = shm_open(VtSMSegmentName().c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  struct stat st;
  ASSERT_EQ(0, fstat(fd, &st));
  close(fd);
  EXPECT_EQ(27428456, st.st_size);
  EXPECT_EQ(0600u, st.st_mode & 0777);
  struct stat sem;
  ASSERT_EQ(0, stat((TestRoot() + "/tmp/VtDM_SM_MUTEX").c_str(), &sem));
  EXPECT_EQ(96, sem.st_size);

  struct Section {
    size_t at;
    uint16_t opCode;
    uint64_t length, entries;
  } const sections[] = {{0, 0xFFFE, 72, 1},
                        {144, 0xFFFB, 104, 262144},
                        {27263192, 0xFFFD, 80, 16},
                        {27264544, 0xFFFC, 80, 2048}};
  for (const Section& s : sections) {
    EXPECT_EQ(s.opCode, At<uint16_t>(s.at)) << s.at;
    EXPECT_EQ(s.length, At<uint64_t>(s.at + 8)) << s.at;
    EXPECT_EQ(s.entries, At<uint64_t>(s.at + 16)) << s.at;
    for (size_t r = 24; r < 64; r += 8) EXPECT_EQ(0u, At<uint64_t>(s.at + r)) << s.at;
    // Every record begins with version 1 and is otherwise zero.
    for (uint64_t i : {uint64_t(0), s.entries - 1}) {
      size_t rec = s.at + 64 + i * s.length;
      EXPECT_EQ(1u, At<uint64_t>(rec)) << rec;
      if (s.opCode != 0xFFFE) {
        for (size_t b = 8; b < s.length; ++b) ASSERT_EQ(0, At<uint8_t>(rec + b)) << rec + b;
      }
    }
  }
  EXPECT_EQ(1, At<uint8_t>(72));               // header isValid
  EXPECT_EQ(0x120810u, At<uint64_t>(80));      // magicCode
  EXPECT_EQ(64u, At<uint32_t>(88));            // maxSeqNums
  EXPECT_EQ(16u, gMaxClients);
  EXPECT_EQ(64u, gMaxSeqNums);
  EXPECT_EQ(128u, gMaxEventsPerClient);

  // Nobody registered: unmapping removes the segment and the semaphore file.
  EXPECT_EQ(VtDM_eOk, dllUnmapSharedMemory());
  EXPECT_FALSE(SegmentExists());
  EXPECT_NE(0, stat((TestRoot() + "/tmp/VtDM_SM_MUTEX").c_str(), &sem));
  EXPECT_EQ(nullptr, gSemap);
}

TEST_F(Segment, MissingSectionsAndVersions) {
  VtDM_UINT64 version = 0;
  for (VtDM_UINT16 op : {0xFFFE, 0xFFFD, 0xFFFC, 0xFFFB}) {
    version = 0;
    EXPECT_EQ(VtDM_eOk, getStructVersionFromSmLength(op, 12345, &version));
    EXPECT_EQ(1u, version);
  }
  EXPECT_EQ(VtDM_eOpCodeNotFound, getStructVersionFromSmLength(0x1234, 80, &version));

  // Without an event section the limits cannot be derived and searches fail.
  Vt_SM_ENTRY* events = reinterpret_cast<Vt_SM_ENTRY*>(static_cast<unsigned char*>(shMem) + 27264544);
  events->opCode = 0x1234;
  gMaxEventsPerClient = 7;
  EXPECT_EQ(VtDM_eInitializeGlobalsFailed, initializeGlobals());
  EXPECT_EQ(7u, gMaxEventsPerClient);
  EXPECT_EQ(VtDM_eOpCodeNotFound, Vt_addEvent(5, SET_TOE));
  VtDM_Status rc = VtDM_eOk;
  Drain(kSelf, 4, nullptr, &rc);
  EXPECT_EQ(VtDM_eOpCodeNotFound, rc);
  // A section whose size would reach past the segment ends the search too.
  events->opCode = 0xFFFC;
  events->numOfEntries = 1u << 30;
  EXPECT_EQ(VtDM_eOpCodeNotFound, Vt_addEvent(5, SET_TOE));
  events->numOfEntries = 2048;
  EXPECT_EQ(VtDM_eOk, initializeGlobals());
  EXPECT_EQ(128u, gMaxEventsPerClient);
}

TEST_F(Segment, NotMappedOrNotLocked) {
  void* mapped = shMem;
  shMem = nullptr;
  VtDM_UINT32 seq = 9, index = 0;
  EXPECT_EQ(VtDM_eNullPointer, Vt_addClient(0));
  EXPECT_EQ(VtDM_eNullPointer, Vt_hasClient());
  EXPECT_EQ(VtDM_eNullPointer, Vt_getClientIndex(kSelf, &index));
  EXPECT_EQ(VtDM_eNullPointer, Vt_getSequenceNumber(1, &seq, 1, 0));
  EXPECT_EQ(VtDM_eNullPointer, Vt_IncrementSequenceNumber(1, 1, 0));
  EXPECT_EQ(VtDM_eNullPointer, Vt_SetBlocking(1, SET_TOE));
  EXPECT_EQ(VtDM_eNullPointer, Vt_releaseBlocking(1, SET_TOE));
  EXPECT_EQ(VtDM_eNullPointer, Vt_isBlocking(1));
  EXPECT_EQ(VtDM_eNullPointer, Vt_addEvent(1, SET_TOE));
  EXPECT_EQ(VtDM_eNullPointer, Vt_addGlobal(1));
  EXPECT_EQ(VtDM_eFailed, Vt_invalidateEvents(0));
  VtDM_Status rc = VtDM_eOk;
  Drain(kSelf, 1, nullptr, &rc);
  EXPECT_EQ(VtDM_eNullPointer, rc);
  EXPECT_EQ(9u, seq);
  shMem = mapped;

  // A semaphore that cannot be taken: 362 and nothing changes.
  semaphore_t* sem = gSemap;
  gSemap = nullptr;
  EXPECT_EQ(VtDM_eLockTimedOut, Vt_IncrementSequenceNumber(1, 1, 0));
  EXPECT_EQ(VtDM_eLockTimedOut, Vt_addEvent(1, SET_TOE));
  EXPECT_EQ(VtDM_eLockTimedOut, Vt_removeClient());
  gSemap = sem;
  EXPECT_EQ(VtDM_eGlobalNotFound, Vt_getSequenceNumber(1, &seq, 1, 0));
  EXPECT_EQ(VtDM_eClientAlreadyExists, Vt_addClient(0));
}

TEST_F(Segment, ClientsRegisterOnce) {
  EXPECT_EQ(VtDM_eClientAlreadyExists, Vt_addClient(0));
  EXPECT_EQ(VtDM_eOk, Vt_hasClient());
  VtDM_UINT32 index = 99;
  EXPECT_EQ(VtDM_eOk, Vt_getClientIndex(kSelf, &index));
  EXPECT_EQ(0u, index);
  EXPECT_EQ(kSelf, ClientRecord(0)->clientId);
  EXPECT_EQ(VtDM_eClientNotFound, Vt_getClientIndex(kSelf + 1, &index));
  EXPECT_EQ(VtDM_eOk, isClientValid(0));
  EXPECT_EQ(VtDM_eFailed, isClientValid(1));
  EXPECT_EQ(VtDM_eInvalidClientIndex, isClientValid(16));
  VtDM_UINT64 pos = 7;
  EXPECT_EQ(VtDM_eOk, getEventSequenceIndex(0, &pos));
  EXPECT_EQ(0u, pos);
  EXPECT_EQ(VtDM_eFailed, getEventSequenceIndex(1, &pos));
  EXPECT_EQ(VtDM_eInvalidClientIndex, getEventSequenceIndex(16, &pos));
  EXPECT_EQ(VtDM_eInvalidClientIndex, incrementEventSequenceIndex(16));
  EXPECT_EQ(VtDM_eCouldNotIncrementEventSequenceIndex, incrementEventSequenceIndex(1));

  // Sixteen processes at most: the seventeenth is refused (the records name
  // a process that exists, process 1, so none of them is reclaimed).
  EXPECT_EQ(VtDM_eOk, Vt_removeClient());
  EXPECT_EQ(VtDM_eClientNotFound, Vt_hasClient());
  for (size_t i = 0; i < 16; ++i) {
    ClientRecord(i)->isValid = 1;
    ClientRecord(i)->clientId = 1;
  }
  EXPECT_EQ(VtDM_eMaxClientEntries, Vt_addClient(0));
  ClientRecord(5)->isValid = 0;
  EXPECT_EQ(VtDM_eOk, Vt_addClient(0));
  EXPECT_EQ(VtDM_eOk, Vt_getClientIndex(kSelf, &index));
  EXPECT_EQ(5u, index);
  for (size_t i = 0; i < 16; ++i)
    if (i != 5) ClientRecord(i)->isValid = 0;
}

TEST_F(Segment, MasksNameCounters) {
  struct Case {
    VtDM_UINT32 mask1, mask2, index;
  } const cases[] = {
      {VtDM_SET_PHY_PORT_LLDP_CONFIG_MASK_1, 0, 0},
      {VtDM_SET_TOE_MASK_1, 0, 5},
      {VtDM_SET_TOE_MASK_1 | VtDM_FIRMWARE_UPGRADE_MASK_1, 0, 5},  // lowest bit
      {VtDM_SET_NIC_PARTITION_CFG_MASK_1, VtDM_SET_NIV_CFG_MASK_2, 31},  // first set wins
      {0, VtDM_SET_ISCSI_CRASH_DUMP_MASK_2, 32},
      {0, VtDM_SET_VLAN_TABLE_CFG_MASK_2, 36},
      {0, SEQ_NUM_MASK_SET_38_MASK_2, 37},
      {0, SEQ_NUM_MASK_SET_64_MASK_2, 63},
  };
  const VtDM_UINT32 handle = 0xC0FFEE;
  for (const Case& c : cases) {
    VtDM_UINT8 before = 0;
    Vt_GLOBAL_DATA* g = GlobalRecord(0);
    if (g->isValid) before = g->seqNum[c.index];
    ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(handle, c.mask1, c.mask2));
    ASSERT_EQ(handle, g->handle);
    EXPECT_EQ(before + 1, g->seqNum[c.index]) << c.index;
    VtDM_UINT32 seq = 0;
    EXPECT_EQ(VtDM_eOk, Vt_getSequenceNumber(handle, &seq, c.mask1, c.mask2));
    EXPECT_EQ(g->seqNum[c.index], seq);
  }
  EXPECT_EQ(33u, maskToIndex1(0));
  EXPECT_EQ(65u, maskToIndex2(0));
  EXPECT_EQ(VtDM_eInvalidType, Vt_IncrementSequenceNumber(handle, 0, 0));
  VtDM_UINT32 seq = 77;
  EXPECT_EQ(VtDM_eInvalidType, Vt_getSequenceNumber(handle, &seq, 0, 0));
  EXPECT_EQ(77u, seq);  // left alone
}

TEST_F(Segment, SequenceNumbersWrapAndNeedARecord) {
  const VtDM_UINT32 handle = 4242;
  VtDM_UINT32 seq = 77;
  EXPECT_EQ(VtDM_eGlobalNotFound, Vt_getSequenceNumber(handle, &seq, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(0u, seq);
  EXPECT_EQ(VtDM_eHandleNotFound, Vt_ProcessIncrementSequenceNumber(handle, 5));
  EXPECT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(handle, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(VtDM_eOk, Vt_getSequenceNumber(handle, &seq, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(1u, seq);
  for (int i = 1; i < 255; ++i) Vt_IncrementSequenceNumber(handle, VtDM_SET_TOE_MASK_1, 0);
  EXPECT_EQ(VtDM_eOk, Vt_getSequenceNumber(handle, &seq, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(255u, seq);
  EXPECT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(handle, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(VtDM_eOk, Vt_getSequenceNumber(handle, &seq, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(0u, seq);  // the 256th bump wraps
  // Other counters of the record are untouched.
  EXPECT_EQ(VtDM_eOk, Vt_getSequenceNumber(handle, &seq, VtDM_SET_BOOT_CFG_INFO_MASK_1, 0));
  EXPECT_EQ(0u, seq);
  EXPECT_EQ(VtDM_eGlobalAlreadyExists, Vt_addGlobal(handle));
}

TEST_F(Segment, BlockingMarksExpireOnTheReplaceableClock) {
  ScopedFakeClock clock;
  const VtDM_UINT32 nic = 11, fw = 12;
  EXPECT_EQ(VtDM_eGlobalNotFound, Vt_isBlocking(nic));
  EXPECT_EQ(VtDM_eOk, Vt_SetBlocking(nic, SET_ADVANCED_PARAMS));
  EXPECT_EQ(VtDM_eBlocking, Vt_isBlocking(nic));
  clock->Advance(10 * 1000);
  EXPECT_EQ(VtDM_eBlocking, Vt_SetBlocking(nic, SET_TOE));  // the setter is refused too
  clock->Advance(290 * 1000);  // exactly 300 seconds: still held
  EXPECT_EQ(VtDM_eBlocking, Vt_SetBlocking(nic, SET_TOE));
  clock->Advance(1000);
  EXPECT_EQ(VtDM_eOk, Vt_SetBlocking(nic, SET_TOE));  // expired; the time restarts
  clock->Advance(200 * 1000);
  EXPECT_EQ(VtDM_eBlocking, Vt_SetBlocking(nic, SET_TOE));

  EXPECT_EQ(VtDM_eOk, Vt_SetBlocking(fw, FIRMWARE_UPGRADE));
  clock->Advance(1200 * 1000);
  EXPECT_EQ(VtDM_eBlocking, Vt_SetBlocking(fw, SET_TOE));
  clock->Advance(1000);
  EXPECT_EQ(VtDM_eOk, Vt_SetBlocking(fw, SET_TOE));

  // Release clears any mark whatever the kind; an unknown handle is fine.
  EXPECT_EQ(VtDM_eOk, Vt_releaseBlocking(nic, NO_OP));
  EXPECT_EQ(VtDM_eOk, Vt_isBlocking(nic));
  EXPECT_EQ(VtDM_eOk, Vt_SetBlocking(nic, SET_TOE));
  EXPECT_EQ(VtDM_eOk, Vt_releaseBlocking(999, SET_TOE));
  EXPECT_EQ(300, GlobalRecord(0)->duration);
  EXPECT_EQ(static_cast<uint64_t>(vtdm::WallSeconds()), GlobalRecord(0)->startTime);
}

TEST_F(Segment, BlockingMarkOfAnUnknownHandleTracesItsEnd) {
  const uint32_t saved = TslyDebug::dwDbgLevel;
  TslyDebug::dwDbgLevel = TSLY_DBG_ENTRY_EXIT;
  EXPECT_EQ(VtDM_eHandleNotFound, Vt_ProcessSetBlocking(4321, SET_TOE));
  TslyDebug::dwDbgLevel = saved;
  const std::string log = ReadText(TestRoot() + "/tmp/test.log");
  const size_t in = log.find("Vt_ProcessSetBlocking: In.\n");
  ASSERT_NE(std::string::npos, in) << log;
  EXPECT_NE(std::string::npos, log.find("Vt_setBlocking: Out.\n", in)) << log;
}

TEST_F(Segment, FullGlobalTableIsReportedNotIgnored) {
  ScopedFakeClock clock;
  for (size_t i = 0; i < 262144; ++i) {
    GlobalRecord(i)->isValid = 1;
    GlobalRecord(i)->handle = static_cast<VtDM_UINT32>(i + 1);
  }
  const VtDM_UINT32 newcomer = 0xABCDEF00;
  EXPECT_EQ(VtDM_eMaxGlobalEntries, Vt_IncrementSequenceNumber(newcomer, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(VtDM_eMaxGlobalEntries, Vt_SetBlocking(newcomer, SET_TOE));
  EXPECT_EQ(VtDM_eMaxGlobalEntries, Vt_addGlobal(newcomer));
  VtDM_UINT32 seq = 5;
  EXPECT_EQ(VtDM_eGlobalNotFound, Vt_getSequenceNumber(newcomer, &seq, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(VtDM_eGlobalNotFound, Vt_isBlocking(newcomer));
  // Handles that have a record keep working, the last one too.
  EXPECT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(262144, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(VtDM_eOk, Vt_getSequenceNumber(262144, &seq, VtDM_SET_TOE_MASK_1, 0));
  EXPECT_EQ(1u, seq);
  EXPECT_EQ(VtDM_eOk, Vt_SetBlocking(262144, SET_TOE));
}

TEST_F(Segment, EventsArePostedOnceAndDrainedInOrder) {
  EXPECT_EQ(VtDM_eOk, Vt_addEvent(7, SET_TOE));
  EXPECT_EQ(VtDM_eOk, Vt_addEvent(7, SET_TOE));  // still pending: not posted twice
  EXPECT_EQ(VtDM_eOk, Vt_addEvent(7, SET_NIV_CFG));
  EXPECT_EQ(VtDM_eOk, Vt_addEvent(8, SET_TOE));
  VtDM_UINT32 left = 99;
  auto got = Drain(kSelf, 8, &left);
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(std::make_pair(7u, VtDM_UINT32(SET_TOE)), got[0]);
  EXPECT_EQ(std::make_pair(7u, VtDM_UINT32(SET_NIV_CFG)), got[1]);
  EXPECT_EQ(std::make_pair(8u, VtDM_UINT32(SET_TOE)), got[2]);
  EXPECT_EQ(0u, left);
  EXPECT_TRUE(Drain(kSelf, 8).empty());

  // Room for 2 of 5: 2 delivered, 3 left pending.
  for (VtDM_UINT32 h = 1; h <= 5; ++h) Vt_addEvent(h, REFRESH);
  got = Drain(kSelf, 2, &left);
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(1u, got[0].first);
  EXPECT_EQ(2u, got[1].first);
  EXPECT_EQ(3u, left);
  got = Drain(kSelf, 8, &left);
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(3u, got[0].first);
  EXPECT_EQ(0u, left);

  VtDM_Status rc = VtDM_eOk;
  Drain(kSelf + 1, 4, nullptr, &rc);
  EXPECT_EQ(VtDM_eClientNotFound, rc);
}

TEST_F(Segment, FullRingOverwritesTheOldest) {
  for (VtDM_UINT32 h = 1; h <= 129; ++h) ASSERT_EQ(VtDM_eOk, Vt_addEvent(h, REFRESH));
  VtDM_UINT64 pos = 0;
  EXPECT_EQ(VtDM_eOk, getEventSequenceIndex(0, &pos));
  EXPECT_EQ(1u, pos);  // moved past the overwritten event
  VtDM_UINT32 left = 0;
  auto got = Drain(kSelf, 200, &left);
  ASSERT_EQ(128u, got.size());
  EXPECT_EQ(2u, got.front().first);  // event 1 is gone
  EXPECT_EQ(128u, got[126].first);
  EXPECT_EQ(129u, got.back().first);
  EXPECT_EQ(VtDM_eOk, getEventSequenceIndex(0, &pos));
  EXPECT_EQ(1u, pos);  // a full lap
}

TEST_F(Segment, DeliveredEventsNeverSwallowNewOnes) {
  // A delivered slot keeps its handle and kind; posting the same event again
  // must still reach the process, whether that slot is met on the next lap of
  // the ring or after the process registers anew.
  ASSERT_EQ(VtDM_eOk, Vt_addEvent(7, SET_TOE));
  ASSERT_EQ(1u, Drain(kSelf, 1).size());
  for (VtDM_UINT32 h = 100; h < 227; ++h) Vt_addEvent(h, REFRESH);  // slots 1..127
  ASSERT_EQ(127u, Drain(kSelf, 200).size());
  VtDM_UINT64 pos = 9;
  ASSERT_EQ(VtDM_eOk, getEventSequenceIndex(0, &pos));
  ASSERT_EQ(0u, pos);  // back at the slot that held the first event
  EXPECT_EQ(VtDM_eOk, Vt_addEvent(7, SET_TOE));
  auto got = Drain(kSelf, 4);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(std::make_pair(7u, VtDM_UINT32(SET_TOE)), got[0]);

  ASSERT_EQ(VtDM_eOk, Vt_addEvent(8, SET_NIV_CFG));
  ASSERT_EQ(VtDM_eOk, Vt_removeClient());  // drops the pending event
  VtDM_Status rc = VtDM_eOk;
  Drain(kSelf, 4, nullptr, &rc);
  EXPECT_EQ(VtDM_eClientNotFound, rc);
  ASSERT_EQ(VtDM_eOk, Vt_addClient(0));  // an empty ring at read position 0
  ASSERT_EQ(VtDM_eOk, getEventSequenceIndex(0, &pos));
  EXPECT_EQ(0u, pos);
  EXPECT_TRUE(Drain(kSelf, 4).empty());
  EXPECT_EQ(VtDM_eOk, Vt_addEvent(8, SET_NIV_CFG));
  got = Drain(kSelf, 4);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(8u, got[0].first);
}

TEST_F(Segment, EventsNeedARegisteredClient) {
  ASSERT_EQ(VtDM_eOk, Vt_removeClient());
  EXPECT_EQ(VtDM_eHandleNotFound, Vt_addEvent(1, REFRESH));
  EXPECT_EQ(VtDM_eOk, Vt_removeClient());  // not registered: nothing to do
  ASSERT_EQ(VtDM_eOk, Vt_addClient(0));
}

TEST_F(Segment, HeaderIsWrittenOnlyWhenNotValid) {
  Vt_HEADER_DATA header = {};
  header.magicCode = 0xDEAD;
  header.isValid = 1;
  EXPECT_EQ(VtDM_eOk, Vt_addHeader(header));
  EXPECT_EQ(0x120810u, At<uint64_t>(80));
  reinterpret_cast<Vt_HEADER_DATA*>(static_cast<unsigned char*>(shMem) + 64)->isValid = 0;
  EXPECT_EQ(VtDM_eOk, Vt_addHeader(header));
  EXPECT_EQ(0xDEADu, At<uint64_t>(80));
  EXPECT_EQ(1u, At<uint64_t>(64));
}
