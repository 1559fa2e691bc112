// The sentinel list and buffer helpers.
#include "TslyList.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Each test gets a freshly initialized list and changes it through Add. TearDown also checks the
// result of FreeList, so a test has to leave the list in a state that can be freed.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = static_cast<LIST*>(AllocBuffer(sizeof(LIST)));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(0, InitList(list));
  }
  void TearDown() override { EXPECT_EQ(0, FreeList(list)); }
  // The stored size includes the closing NUL, so "B" is a node of 2 bytes. Walk relies on that
  // NUL, and FindNode needs the same size to match. A failed ASSERT here leaves just this helper,
  // not the calling test.
  void Add(const char* text) { ASSERT_EQ(0, AddNode(list, text, static_cast<int32_t>(strlen(text) + 1))); }
  // A null node asks for the first one, and each result is passed back in until null comes. Nodes
  // without data must not be in the list, as their data pointer is appended as text.
  std::string Walk() {
    std::string out;
    for (LIST_NODE* n = GetNextNode(list, nullptr); n != nullptr; n = GetNextNode(list, n))
      out += static_cast<const char*>(GetNodeData(n));
    return out;
  }
  LIST* list = nullptr;
};

}  // namespace

// Nodes are added at the head, so adding A, B, C is walked as "CBA".
TEST_F(ListTest, NewestNodeComesFirstAndOwnsACopy) {
  EXPECT_TRUE(IsEmptyList(list));
  EXPECT_EQ(0u, GetNodeCount(list));
  EXPECT_EQ(nullptr, GetNextNode(list, nullptr));
  char a[] = "A";
  ASSERT_EQ(0, AddNode(list, a, 2));
  a[0] = 'x';  // the node keeps its own copy
  Add("B");
  Add("C");
  EXPECT_EQ("CBA", Walk());
  EXPECT_EQ(3u, GetNodeCount(list));
  EXPECT_FALSE(IsEmptyList(list));
}

TEST_F(ListTest, FindAndRemoveKeepTheLinksRight) {
  Add("A");
  Add("B");
  Add("C");
  // The list is now C, B, A. The search compares the stored bytes and their length, so "B" needs
  // 2.
  LIST_NODE* b = FindNode(list, "B", 2);
  ASSERT_NE(nullptr, b);
  EXPECT_STREQ("B", static_cast<const char*>(GetNodeData(b)));
  EXPECT_EQ(nullptr, FindNode(list, "B", 1));  // length must match too
  EXPECT_EQ(nullptr, FindNode(list, "D", 2));
  LIST_NODE* a = FindNode(list, "A", 2);
  EXPECT_EQ(nullptr, GetPrevNode(list, a));  // prev is set only by a removal
  EXPECT_EQ(0, RemoveNode(list, b));
  EXPECT_EQ("CA", Walk());
  // Taking B out of C, B, A makes C the neighbour of A and records it as A's predecessor. Removing
  // the head C next clears that link again.
  EXPECT_EQ(FindNode(list, "C", 2), GetPrevNode(list, a));
  EXPECT_EQ(nullptr, GetPrevNode(list, nullptr));
  EXPECT_EQ(0, RemoveNode(list, FindNode(list, "C", 2)));
  EXPECT_EQ(nullptr, GetPrevNode(list, a));  // the first node has no predecessor
  EXPECT_EQ("A", Walk());
  EXPECT_EQ(1u, GetNodeCount(list));
}

// Removing a node that is not in the list, or null, reports success with 0, so the return value
// does not tell whether something was removed.
TEST_F(ListTest, RemovingAForeignNodeChangesNothing) {
  Add("A");
  LIST_NODE stranger = {};
  EXPECT_EQ(0, RemoveNode(list, &stranger));
  EXPECT_EQ(0, RemoveNode(list, nullptr));
  EXPECT_EQ("A", Walk());
  EXPECT_EQ(1u, GetNodeCount(list));
}

TEST_F(ListTest, NodesWithoutDataAndCountZero) {
  ASSERT_EQ(0, AddNode(list, nullptr, 8));
  ASSERT_EQ(0, AddNode(list, "x", 0));
  // The newest node is first: the one added with size 0, which holds no data although a pointer
  // was given. The older one has no data either but keeps its given size of 8.
  LIST_NODE* first = GetNextNode(list, nullptr);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(nullptr, GetNodeData(first));
  EXPECT_EQ(0, first->size);
  EXPECT_EQ(nullptr, GetNodeData(GetNextNode(list, first)));
  EXPECT_EQ(8, GetNextNode(list, first)->size);
  EXPECT_EQ(1, AddNode(list, "x", -1));
  // A list whose count is 0 has no next node, whatever node is given.
  uint32_t saved = list->count;
  list->count = 0;
  EXPECT_EQ(nullptr, GetNextNode(list, first));
  EXPECT_TRUE(IsEmptyList(list));
  EXPECT_EQ(0u, GetNodeCount(list));
  // Puts the real count back so that TearDown frees the list as it was built.
  list->count = saved;
}

// DeleteList drops the nodes but leaves the LIST itself usable, as its head and count are read
// afterwards and it is filled again after InitList.
TEST_F(ListTest, DeleteListEmptiesAndIsReusable) {
  Add("A");
  Add("B");
  EXPECT_EQ(0, DeleteList(list));
  EXPECT_EQ(nullptr, list->head);
  EXPECT_EQ(0u, list->count);
  EXPECT_TRUE(IsEmptyList(list));
  EXPECT_EQ(nullptr, GetNextNode(list, nullptr));
  ASSERT_EQ(0, InitList(list));
  Add("Z");
  EXPECT_EQ("Z", Walk());
}

TEST(Buffers, ZeroedAndReset) {
  unsigned char* b = static_cast<unsigned char*>(AllocBufWrapper(nullptr, 64));
  ASSERT_NE(nullptr, b);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(0, b[i]);
  // ResetBuffer takes the address of a void pointer, which b cannot supply, so a copy is passed
  // and set to null. The second reset and FreeBuffer show that null is accepted.
  void* p = b;
  ResetBuffer(&p);
  EXPECT_EQ(nullptr, p);
  ResetBuffer(&p);
  FreeBuffer(nullptr);
  InitMemArray();
  DumpMemArray();
}
