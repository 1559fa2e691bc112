// The display words of object kinds, from the kind table of target items.
#include "Ndis.h"
#include "ShellTestUtil.h"

namespace {

// A model object of a given kind and no implementation.
class KindObject : public DataObject {
 public:
  explicit KindObject(int32_t kind) { SetKind(kind); }
};

struct KindWord {
  int32_t kind;
  const char* word;
};

const KindWord kWords[] = {
    {0, "N/A"},          {1, "host"},        {2, "adapter"}, {3, "port"}, {4, "vbd"},   {5, "N/A"},
    {6, "ndis"},         {7, "iscsi"},       {8, "fcoe"},    {9, ""},     {10, ""},     {11, ""},
    {12, ""},            {13, "iScsiTarget"}, {14, "FCoETarget"}, {15, "lun"}, {16, "N/A"}, {17, "Team"},
    {18, "vnic"},        {19, "N/A"},        {20, "L2NIC"},  {21, "N/A"}, {-1, "N/A"},  {1000, "N/A"},
};

TslyStringT<char> WordOf(DataObject* object) {
  TargetItem item("host", "");
  item.SetDataObject(object);
  return item.GetTypeName();
}

using vtdm_test::EmptyModel;

TEST_F(EmptyModel, EveryKindHasItsWord) {
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetAdapter, false));
  for (const KindWord& k : kWords) {
    KindObject object(k.kind);
    EXPECT_STREQ(k.word, WordOf(&object)) << k.kind;
  }
}

TEST_F(EmptyModel, AnItemWithoutAnObjectHasNoKindWord) {
  // Callers check for the object first; an item without one must not crash.
  EXPECT_STREQ("N/A", TargetItem().GetTypeName());
}

TEST_F(EmptyModel, InTheTeamViewAnNdisDeviceShowsItsTeamRole) {
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetTeamview, false));
  ASSERT_EQ(kCliTargetTeamview, ctx()->GetTargetType());
  // A device outside every team: its role cannot be read.
  Ndis ndis;
  ndis.SetType();
  ASSERT_EQ(6, ndis.GetType());
  EXPECT_STREQ("Unknown", WordOf(&ndis));
  KindObject notAnNdis(6);
  EXPECT_STREQ("Unknown", WordOf(&notAnNdis));
  // Other kinds keep their words in the team view.
  for (const KindWord& k : kWords)
    if (k.kind != 6) {
      KindObject object(k.kind);
      EXPECT_STREQ(k.word, WordOf(&object)) << k.kind;
    }
  // Out of the team view the device is "ndis" again.
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetNdis, false));
  EXPECT_STREQ("ndis", WordOf(&ndis));
}

}  // namespace
