// The context without hosts: selections, list builds and the applicability
// test, from the rules of the context.
#include "ShellTestUtil.h"

namespace {

using vtdm_test::EmptyModel;

// This is the shape of an unset selection: kind and role are 0, both indexes are -1, the texts are
// empty and there is no data object. The indexes are -1 because 0 is already the place of a list's
// first item.
void ExpectEmptyItem(const TargetItem& item) {
  EXPECT_EQ(0, item.GetKind());
  EXPECT_EQ(0, item.GetRole());
  EXPECT_EQ(-1, item.GetIndex());
  EXPECT_EQ(-1, item.GetAuxIndex());
  EXPECT_STREQ("", item.GetName());
  EXPECT_STREQ("", item.GetLabel());
  EXPECT_EQ(nullptr, item.GetDataObject());
}

// Runs first in a process of its own: nothing was built yet.
TEST(CliContextFresh, BeforeAnyBuildNoTypeHasASelection) {
  CliMgmt* ctx = CliMgmt::GetInstance();
  EXPECT_EQ(ctx, CliMgmt::GetInstance());
  EXPECT_TRUE(ctx->GetTargetList().empty());
  // The range runs past both ends of the types that can be built, 4 to 19, so GetSelection() also
  // has to answer for numbers such as -1 and 21.
  for (int type = -1; type <= 21; ++type) {
    const TargetItem selection = ctx->GetSelection(type);
    ExpectEmptyItem(selection);
    EXPECT_EQ(-1, ctx->FindTargetItem(selection)) << type;
  }
}

TEST_F(EmptyModel, WithoutHostsEveryBuildAnswersTrueWithAnEmptyListOfItsType) {
  for (int type = 4; type <= 19; ++type) {
    EXPECT_TRUE(ctx()->BuildTargetList(type, true)) << type;
    EXPECT_EQ(type, ctx()->GetTargetType());
    EXPECT_TRUE(ctx()->GetTargetList().empty()) << type;
  }
}

TEST_F(EmptyModel, TypesWithoutABuilderChangeNothing) {
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetPort, false));
  // The port list built above is the marker: a refused build must leave its type current. 3 and 20
  // sit directly beside the buildable range, while -1 and 100 lie well outside it.
  for (int type : {-1, 0, 1, 2, 3, 20, 21, 100}) {
    EXPECT_FALSE(ctx()->BuildTargetList(type, true)) << type;
    EXPECT_EQ(kCliTargetPort, ctx()->GetTargetType()) << type;
  }
}

TEST_F(EmptyModel, NothingExistsWithoutAHost) {
  for (int type = -1; type <= 21; ++type) EXPECT_FALSE(ObjectKindExists(type)) << type;
}

TEST_F(EmptyModel, TypeZeroTakesNoSelection) {
  TargetItem item("h", "h");
  EXPECT_FALSE(ctx()->SetSelection(kCliTargetNone, item));
  EXPECT_FALSE(ctx()->ClearSelection(kCliTargetNone));
  ExpectEmptyItem(ctx()->GetSelection(kCliTargetNone));
  // Clearing a type that never had a selection still answers true, so the result does not tell
  // whether anything was removed.
  EXPECT_TRUE(ctx()->ClearSelection(kCliTargetHost));
}

TEST_F(EmptyModel, AnItemNotListedIsNotSelected) {
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetHost, false));
  EXPECT_FALSE(ctx()->SetSelection(kCliTargetHost, TargetItem("h", "h")));
  ExpectEmptyItem(ctx()->GetSelection(kCliTargetHost));
  EXPECT_FALSE(ctx()->HasItemWithSecondText(""));
}

}  // namespace
