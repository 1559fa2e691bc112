// Named context entries: adding, replacing, removing, the current name and
// the entries' ownership.
#include <gtest/gtest.h>

#include "ContextDataObj.h"

namespace {

// An entry that reports its deletion.
class CountedEntry : public ContextDataObj {
 public:
  CountedEntry(uint32_t kind, int* deleted) : ContextDataObj(kind, nullptr), m_deleted(deleted) {}
  ~CountedEntry() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

class ContextDataObjTest : public ::testing::Test {
 protected:
  void TearDown() override { ContextDataObjContainer::DeleteInstance(); }
  ContextDataObjContainer* store = ContextDataObjContainer::GetInstance();
};

TEST_F(ContextDataObjTest, OneSingletonUntilDeleted) {
  EXPECT_EQ(ContextDataObjContainer::GetInstance(), store);
  EXPECT_EQ(ContextDataObjContainer::mpData, store);
  ContextDataObjContainer::DeleteInstance();
  EXPECT_EQ(ContextDataObjContainer::mpData, nullptr);
  store = ContextDataObjContainer::GetInstance();
  EXPECT_EQ(store->GetCurrent(), nullptr);
}

TEST_F(ContextDataObjTest, AddWithoutReplaceKeepsTheFirstAndDeletesTheSecond) {
  int firstDeleted = 0, secondDeleted = 0;
  auto* first = new CountedEntry(1, &firstDeleted);
  EXPECT_EQ(store->Add("a", first, false), 0u);
  EXPECT_EQ(store->Add("a", new CountedEntry(2, &secondDeleted), false), 36u);
  EXPECT_EQ(secondDeleted, 1);
  EXPECT_EQ(firstDeleted, 0);
  EXPECT_EQ(store->Get("a"), first);
  EXPECT_EQ(store->Get("b"), nullptr);
}

TEST_F(ContextDataObjTest, AddWithReplaceDeletesTheOldEntry) {
  int oldDeleted = 0, newDeleted = 0;
  store->Add("a", new CountedEntry(1, &oldDeleted), false);
  auto* replacement = new CountedEntry(2, &newDeleted);
  EXPECT_EQ(store->Add("a", replacement, true), 0u);
  EXPECT_EQ(oldDeleted, 1);
  EXPECT_EQ(store->Get("a"), replacement);
  EXPECT_EQ(store->Get("a")->GetKind(), 2u);
  ContextDataObjContainer::DeleteInstance();
  EXPECT_EQ(newDeleted, 1);
}

TEST_F(ContextDataObjTest, RemoveLeavesAnEntryOfKind13Stored) {
  int pinnedDeleted = 0, plainDeleted = 0;
  store->Add("pinned", new CountedEntry(13, &pinnedDeleted), false);
  store->Add("plain", new CountedEntry(12, &plainDeleted), false);
  EXPECT_TRUE(store->Get("pinned")->IsKind13());
  EXPECT_FALSE(store->Get("plain")->IsKind13());
  EXPECT_EQ(store->Remove("pinned"), 0u);
  EXPECT_NE(store->Get("pinned"), nullptr);
  EXPECT_EQ(pinnedDeleted, 0);
  EXPECT_EQ(store->Remove("plain"), 0u);
  EXPECT_EQ(store->Get("plain"), nullptr);
  EXPECT_EQ(plainDeleted, 1);
  EXPECT_EQ(store->Remove("plain"), 38u);
}

TEST_F(ContextDataObjTest, CurrentNameSurvivesClearButFindsNothing) {
  int deleted = 0;
  auto* entry = new CountedEntry(3, &deleted);
  store->Add("one", entry, false);
  EXPECT_EQ(store->SetCurrent("one"), 0u);
  EXPECT_EQ(store->GetCurrent(), entry);
  EXPECT_EQ(store->SetCurrent("two"), 38u);
  EXPECT_EQ(store->GetCurrent(), entry);
  store->Clear();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(store->GetCurrent(), nullptr);
  int again = 0;
  auto* back = new CountedEntry(4, &again);
  store->Add("one", back, false);
  EXPECT_EQ(store->GetCurrent(), back);
}

TEST_F(ContextDataObjTest, AnEntryKeepsItsObjectWithoutOwningIt) {
  auto* entry = new ContextDataObj(5, reinterpret_cast<DataObject*>(&store));
  EXPECT_EQ(entry->GetDataObject(), reinterpret_cast<DataObject*>(&store));
  EXPECT_EQ(entry->GetKind(), 5u);
  store->Add("x", entry, false);
  store->Clear();  // the entry goes, the object (here not one) is not touched
  EXPECT_EQ(store->Get("x"), nullptr);
}

}  // namespace
