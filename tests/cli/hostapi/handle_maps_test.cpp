// The handle maps when two hosts know the same handle (an iSCSI LUN's handle
// names its target and SCSI address, not its host): each host's entry is its
// own, registered, found and cleared without touching the other's.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CoreLog.h"
#include "HandleMaps.h"

namespace {

constexpr uint32_t kHostA = 0x11111111, kHostB = 0x22222222;
constexpr uint32_t kTargetA = 0xA0000001, kTargetB = 0xB0000001;
constexpr uint32_t kLun = 0x5EED0001, kOtherLun = 0x5EED0002;

std::vector<uint32_t> Children(const HandleMap& map, uint32_t parent) {
  std::vector<uint32_t> handles(8, 0);
  uint32_t count = 0;
  map.gu_CollectHandlesByParent(8, parent, handles.data(), &count);
  handles.resize(count);
  return handles;
}

class SharedHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    const HANDLE_MAP_ENTRY a{kHostA, kTargetA}, b{kHostB, kTargetB};
    map_.gu_RegisterHandle(kLun, &a);
    map_.gu_RegisterHandle(kOtherLun, &a);
    map_.gu_RegisterHandle(kLun, &b);
  }
  HandleMap map_;
};

TEST_F(SharedHandle, EachHostKeepsItsOwnEntry) {
  HANDLE_MAP_ENTRY* entry = nullptr;
  ASSERT_EQ(0, map_.gu_FindHostEntry(kLun, kHostA, &entry));
  EXPECT_EQ(kTargetA, entry->ParentID);
  ASSERT_EQ(0, map_.gu_FindHostEntry(kLun, kHostB, &entry));
  EXPECT_EQ(kTargetB, entry->ParentID);
  EXPECT_EQ(1, map_.gu_FindHostEntry(kOtherLun, kHostB, &entry));
  EXPECT_EQ((std::vector<uint32_t>{kHostA, kHostB}), map_.HostsOf(kLun));
  // Each target lists its own LUNs.
  EXPECT_EQ((std::vector<uint32_t>{kLun, kOtherLun}), Children(map_, kTargetA));
  EXPECT_EQ((std::vector<uint32_t>{kLun}), Children(map_, kTargetB));
  uint32_t count = 0;
  map_.gu_CollectHandlesByHost(0, kHostB, nullptr, &count);
  EXPECT_EQ(1u, count);
}

// A host's refresh registers its entry again: the other host's stays.
TEST_F(SharedHandle, ARegistrationReplacesOnlyTheSameHostsEntry) {
  const HANDLE_MAP_ENTRY moved{kHostB, kTargetB + 1};
  map_.gu_RegisterHandle(kLun, &moved);
  HANDLE_MAP_ENTRY* entry = nullptr;
  ASSERT_EQ(0, map_.gu_FindHostEntry(kLun, kHostA, &entry));
  EXPECT_EQ(kTargetA, entry->ParentID);
  ASSERT_EQ(0, map_.gu_FindHostEntry(kLun, kHostB, &entry));
  EXPECT_EQ(kTargetB + 1, entry->ParentID);
  EXPECT_EQ(2u, map_.HostsOf(kLun).size());
}

TEST_F(SharedHandle, ClearingAHostLeavesTheOthersEntries) {
  map_.gu_ClearHostHandlesInMap(kHostA);
  EXPECT_EQ((std::vector<uint32_t>{kHostB}), map_.HostsOf(kLun));
  EXPECT_FALSE(map_.Holds(kOtherLun));
  EXPECT_EQ((std::vector<uint32_t>{kLun}), Children(map_, kTargetB));
  EXPECT_TRUE(Children(map_, kTargetA).empty());
  map_.gu_ClearHostHandlesInMap(kHostB);
  EXPECT_FALSE(map_.Holds(kLun));
  EXPECT_EQ(0u, map_.Size());
}

// A host's load put off until the map is first asked: each look-up finds what
// it would have found had the load run at once, and a clear of the host
// forgets the load.
class DeferredLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.gu_DeferLoad(kHostA, [this] {
      ++loads_;
      const HANDLE_MAP_ENTRY a{kHostA, kTargetA};
      map_.gu_RegisterHandle(kLun, &a);
      map_.gu_RegisterHandle(kOtherLun, &a);
    });
  }
  HandleMap map_;
  int loads_ = 0;
};

TEST_F(DeferredLoad, EveryKindOfLookUpRunsTheLoadOnce) {
  const struct {
    const char* what;
    std::function<bool(HandleMap&)> found;
  } lookUps[] = {
      {"holds", [](HandleMap& m) { return m.Holds(kOtherLun); }},
      {"size", [](HandleMap& m) { return m.Size() == 2; }},
      {"entry", [](HandleMap& m) {
         HANDLE_MAP_ENTRY* e = nullptr;
         return m.gu_FindHandleEntry(kOtherLun, &e) == 0 && e->ParentID == kTargetA;
       }},
      {"host entry", [](HandleMap& m) { return m.gu_FindHostEntry(kLun, kHostA, nullptr) == 0; }},
      {"parent", [](HandleMap& m) {
         uint32_t parent = 0;
         return m.gu_FindParentID(kLun, &parent) == 0 && parent == kTargetA;
       }},
      {"host", [](HandleMap& m) {
         uint32_t host = 0;
         return m.gu_FindHostIDOfHandle(kLun, &host) == 0 && host == kHostA;
       }},
      {"hosts", [](HandleMap& m) { return m.HostsOf(kLun) == std::vector<uint32_t>{kHostA}; }},
      {"by parent", [](HandleMap& m) { return Children(m, kTargetA) == std::vector<uint32_t>{kLun, kOtherLun}; }},
      {"by host", [](HandleMap& m) {
         uint32_t count = 0;
         m.gu_CollectHandlesByHost(0, kHostA, nullptr, &count);
         return count == 2;
       }},
  };
  for (const auto& look : lookUps) {
    HandleMap map;
    int loads = 0;
    map.gu_DeferLoad(kHostA, [&] {
      ++loads;
      const HANDLE_MAP_ENTRY a{kHostA, kTargetA};
      map.gu_RegisterHandle(kLun, &a);
      map.gu_RegisterHandle(kOtherLun, &a);
    });
    EXPECT_TRUE(map.LoadPending(kHostA)) << look.what;
    EXPECT_TRUE(look.found(map)) << look.what;
    EXPECT_TRUE(look.found(map)) << look.what;
    EXPECT_EQ(1, loads) << look.what;
    EXPECT_FALSE(map.LoadPending(kHostA)) << look.what;
  }
}

// Another host registered after the load was put off comes after it, as it
// would have; a look-up of that other host alone leaves the load waiting.
TEST_F(DeferredLoad, ALaterHostsEntriesFollowTheWaitingLoadsEntries) {
  const HANDLE_MAP_ENTRY b{kHostB, kTargetB};
  map_.gu_RegisterHandle(kLun, &b);
  uint32_t count = 0;
  map_.gu_CollectHandlesByHost(0, kHostB, nullptr, &count);
  EXPECT_EQ(1u, count);
  EXPECT_EQ(0, loads_);
  EXPECT_EQ((std::vector<uint32_t>{kHostA, kHostB}), map_.HostsOf(kLun));
  HANDLE_MAP_ENTRY* first = nullptr;
  ASSERT_EQ(0, map_.gu_FindHandleEntry(kLun, &first));
  EXPECT_EQ(kHostA, first->HostID);
  EXPECT_EQ(kTargetA, first->ParentID);
  EXPECT_EQ(1, loads_);
}

// The host's own registration waits for its load, which it then replaces;
// a second deferral while the first waits is the same load.
TEST_F(DeferredLoad, TheHostsOwnRegistrationComesAfterItsLoad) {
  map_.gu_DeferLoad(kHostA, [this] { loads_ += 100; });
  const HANDLE_MAP_ENTRY moved{kHostA, kTargetA + 1};
  map_.gu_RegisterHandle(kLun, &moved);
  EXPECT_EQ(1, loads_);
  uint32_t parent = 0;
  ASSERT_EQ(0, map_.gu_FindParentID(kLun, &parent));
  EXPECT_EQ(kTargetA + 1, parent);
  ASSERT_EQ(0, map_.gu_FindParentID(kOtherLun, &parent));
  EXPECT_EQ(kTargetA, parent);
  EXPECT_EQ(1, loads_);
}

TEST_F(DeferredLoad, AClearOfTheHostOrADropForgetsTheLoad) {
  const HANDLE_MAP_ENTRY b{kHostB, kTargetB};
  map_.gu_RegisterHandle(kLun, &b);
  map_.gu_ClearHostHandlesInMap(kHostA);
  EXPECT_FALSE(map_.LoadPending(kHostA));
  EXPECT_EQ((std::vector<uint32_t>{kHostB}), map_.HostsOf(kLun));
  EXPECT_FALSE(map_.Holds(kOtherLun));
  EXPECT_EQ(0, loads_);

  map_.gu_DeferLoad(kHostA, [this] { ++loads_; });
  map_.gu_DropDeferredLoads();
  EXPECT_EQ(1u, map_.Size());
  map_.Clear();
  EXPECT_EQ(0u, map_.Size());
  EXPECT_EQ(0, loads_);
}

}  // namespace

TEST(HandleEntry, ANewEntryCarriesItsHostAndParent) {
  HANDLE_MAP_ENTRY* entry = gu_NewHandleEntry(kHostA, kTargetB);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(kHostA, entry->HostID);
  EXPECT_EQ(kTargetB, entry->ParentID);
  HandleMap map;
  EXPECT_EQ(0, map.gu_RegisterHandle(kLun, entry));
  uint32_t parent = 0;
  EXPECT_EQ(0, map.gu_FindParentID(kLun, &parent));
  EXPECT_EQ(kTargetB, parent);
  CoreFree(entry);
}
