// Target items: construction, equality and the words of roles, from
// hand-written cases.
#include "TargetItem.h"

#include <gtest/gtest.h>

namespace {

// Stand-ins for model objects: items only compare their addresses.
DataObject* Object(int n) { return reinterpret_cast<DataObject*>(static_cast<uintptr_t>(0x1000 * n)); }

TEST(TargetItem, ADefaultItemIsEmpty) {
  const TargetItem item;
  EXPECT_EQ(0, item.GetKind());
  EXPECT_EQ(0, item.GetRole());
  EXPECT_EQ(-1, item.GetIndex());
  EXPECT_EQ(-1, item.GetAuxIndex());
  EXPECT_STREQ("", item.GetName());
  EXPECT_STREQ("", item.GetLabel());
  EXPECT_EQ(nullptr, item.GetDataObject());
}

TEST(TargetItem, TheTextConstructorKeepsBothTexts) {
  const TargetItem item("host-a", "second");
  EXPECT_STREQ("host-a", item.GetName());
  EXPECT_STREQ("second", item.GetLabel());
  EXPECT_EQ(0, item.GetKind());
  EXPECT_EQ(-1, item.GetIndex());
  EXPECT_EQ(-1, item.GetAuxIndex());
}

TEST(TargetItem, TheIndexIsKeptOnlyForKindOne) {
  const TargetItem one(3, 1, 7, 9, "n");
  EXPECT_EQ(3, one.GetRole());
  EXPECT_EQ(1, one.GetKind());
  EXPECT_EQ(7, one.GetIndex());
  EXPECT_EQ(9, one.GetAuxIndex());
  EXPECT_STREQ("n", one.GetName());
  EXPECT_STREQ("", one.GetLabel());
  EXPECT_EQ(nullptr, one.GetDataObject());

  const TargetItem two(3, 2, 7, 9, "n");
  EXPECT_EQ(2, two.GetKind());
  EXPECT_EQ(-1, two.GetIndex());
  EXPECT_EQ(9, two.GetAuxIndex());

  const TargetItem shortForm(5, 1, 4, "m");
  EXPECT_EQ(4, shortForm.GetIndex());
  EXPECT_EQ(0, shortForm.GetAuxIndex());
  EXPECT_EQ(5, shortForm.GetRole());
}

TEST(TargetItem, CopiesAndAssignmentsCarryEveryMember) {
  TargetItem item(2, 1, 6, 8, "name");
  item.SetDataObject(Object(1));
  const TargetItem copy(item);
  EXPECT_EQ(item, copy);
  EXPECT_EQ(8, copy.GetAuxIndex());
  EXPECT_EQ(Object(1), copy.GetDataObject());
  TargetItem assigned;
  assigned = item;
  EXPECT_EQ(item, assigned);
  EXPECT_EQ(8, assigned.GetAuxIndex());
  assigned = assigned;
  EXPECT_EQ(item, assigned);
  EXPECT_STREQ("name", assigned.GetName());
}

TEST(TargetItem, EqualityLeavesOutTheSecondNumberOnly) {
  TargetItem base(1, 1, 5, 1, "host");
  base.SetDataObject(Object(1));
  TargetItem auxOther(1, 1, 5, 2, "host");
  auxOther.SetDataObject(Object(1));
  EXPECT_TRUE(base == auxOther);
  EXPECT_FALSE(base != auxOther);

  struct Differ {
    const char* what;
    TargetItem item;
  };
  TargetItem otherObject(1, 1, 5, 1, "host");
  otherObject.SetDataObject(Object(2));
  TargetItem otherCase(1, 1, 5, 1, "HOST");
  otherCase.SetDataObject(Object(1));
  TargetItem otherRole(2, 1, 5, 1, "host");
  otherRole.SetDataObject(Object(1));
  TargetItem otherKind(1, 2, 5, 1, "host");
  otherKind.SetDataObject(Object(1));
  TargetItem otherIndex(1, 1, 6, 1, "host");
  otherIndex.SetDataObject(Object(1));
  TargetItem noObject(1, 1, 5, 1, "host");
  const Differ differs[] = {{"object", otherObject}, {"name case", otherCase}, {"role", otherRole},
                            {"kind", otherKind},     {"index", otherIndex},   {"no object", noObject}};
  for (const Differ& d : differs) {
    EXPECT_FALSE(base == d.item) << d.what;
    EXPECT_TRUE(base != d.item) << d.what;
  }

  TargetItem labelled("host", "a");
  TargetItem labelledOther("host", "A");
  EXPECT_NE(labelled, labelledOther);
  EXPECT_EQ(labelled, TargetItem("host", "a"));
}

TEST(TargetItem, ItemsOfTwoListBuildsNeverMatch) {
  TargetItem first("host", "");
  first.SetDataObject(Object(1));
  TargetItem second = first;
  first.SetBuild(1);
  second.SetBuild(2);
  EXPECT_NE(first, second);
  second.SetBuild(1);
  EXPECT_EQ(first, second);
  // An item made outside a build still finds its listed twin.
  TargetItem outside("host", "");
  outside.SetDataObject(Object(1));
  EXPECT_EQ(outside, first);
}

TEST(TargetItem, RoleWords) {
  const char* const words[] = {"",        "NDIS",    "NDIS",    "VBD",     "NDIS",    "iSCSI", "Team", "Vnic",
                               "Primary", "Primary", "Primary", "Standby", "Standby", "Standby", ""};
  for (int role = 0; role < 15; ++role)
    EXPECT_STREQ(words[role], TargetItem(role, 0, 0, "").GetRoleName()) << role;
  EXPECT_STREQ("", TargetItem(-1, 0, 0, "").GetRoleName());
  EXPECT_STREQ("", TargetItem(100, 0, 0, "").GetRoleName());
}

}  // namespace
