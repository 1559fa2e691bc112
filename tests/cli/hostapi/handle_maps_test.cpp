// The handle maps when two hosts know the same handle (an iSCSI LUN's handle
// names its target and SCSI address, not its host): each host's entry is its
// own, registered, found and cleared without touching the other's.
#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
