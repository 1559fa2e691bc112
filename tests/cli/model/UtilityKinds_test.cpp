// Adapter kind, edition and function tests of the model's Utility, from
// hand-written adapter entries and edition rows.
#include <cstring>

#include <gtest/gtest.h>

#include "FunctionImp.h"
#include "GamRecords.h"
#include "Utility.h"

namespace {

// Vendor ids: the maker, the earlier maker, Ardent, Corrin, Halden.
constexpr uint32_t kMaker = 0x1E6C;
constexpr uint32_t kEarlier = 0x1E6B;
constexpr uint32_t kArdent = 0x1E6D;
constexpr uint32_t kCorrin = 0x1E6F;
constexpr uint32_t kHalden = 0x1E70;

// Zeroing first means a field that a test does not name reads as 0, with no stray ids or flags to
// match a row. Version 1 marks the entry as filled in; tests that want an empty entry set it back
// to 0. The chip number goes above the 12 low bits of the revision word, so chip 0x168E becomes
// ChipRevID 0x168E000.
GAM_AdapterEntry Entry(uint32_t type, uint32_t chip, uint32_t flags = 0) {
  GAM_AdapterEntry e;
  std::memset(&e, 0, sizeof e);
  e.Version = 1;
  // The cast lets a test pass type numbers such as 0 and 3, which the kind tests expect to be
  // unknown.
  e.AdapterType = static_cast<eVtDM_AdapterType>(type);
  e.ChipRevID = chip << 12;
  e.Flags = flags;
  return e;
}

// Works on its own copy and returns it, so calls can be nested around Entry() and a named entry
// passed in stays as it was. The ids come in the same order as at the start of a DEVICE_INFO row:
// vendor, device, subsystem vendor, subsystem.
GAM_AdapterEntry WithIds(GAM_AdapterEntry e, uint32_t v, uint32_t d, uint32_t sv, uint32_t sd) {
  e.VendorID = v;
  e.DeviceID = d;
  e.SubsystemVendorID = sv;
  e.SubsystemID = sd;
  return e;
}

// Puts test tables in place of the built-in ones for one test.
struct ScopedTables {
  // Hands over the address of t. The tests therefore declare the rows and the tables as locals
  // before this object: locals are destroyed in reverse order, so the destructor runs while the
  // tables still exist.
  explicit ScopedTables(const Utility::EditionTables& t) { Utility::UseEditionTables(&t); }
  // The table choice is static and shared by the whole test program, so it has to be undone when
  // the test body ends; a null pointer brings the built-in tables back.
  ~ScopedTables() { Utility::UseEditionTables(nullptr); }
};

// Marks the end row of a list. The Zr4 edition test puts it in the device id alone, beside real
// vendor ids, and still expects the scan to stop there.
constexpr uint32_t kEnd = 0xFFFFFFFF;
// An empty list for the tables a test does not need. These lists carry no row count, so even an
// empty one needs its end row.
const Utility::DEVICE_INFO kNoRows[] = {{kEnd, kEnd, kEnd, kEnd, nullptr, 0}};

}  // namespace

// Version 0 has to outweigh the other fields. Type 5, chip 0x168E and flags 0x70 would make a
// filled-in entry Morvik, Zr3 and KL, so the false answers below come from the version.
TEST(UtilityKinds, EmptyEntryIsUnknownAndNothingElse) {
  GAM_AdapterEntry e = Entry(5, 0x168E, 0x70);
  e.Version = 0;
  EXPECT_TRUE(gUtil.IsUnknownAdapter(e));
  EXPECT_FALSE(gUtil.IsMorvikAdapter(e));
  EXPECT_FALSE(gUtil.IsZr3Adapter(e));
  EXPECT_FALSE(gUtil.GAMAPI_IsKLAdapter(e));
  EXPECT_FALSE(gUtil.IsZv2Adapter(e));
  // K372 belongs to type 4 with chip 0x5708, so it needs its own entry; on the type 5 entry above
  // the answer would be false whatever the version.
  GAM_AdapterEntry k372 = Entry(4, 0x5708);
  k372.Version = 0;
  EXPECT_FALSE(gUtil.IsK372Adapter(k372));
  // This subsystem vendor id is enough to make a filled-in type 5 entry Ardent even without a
  // matching row, so it is a strong input for the Version 0 check.
  GAM_AdapterEntry ardent = WithIds(Entry(5, 0x168E), kEarlier, 0x168E, kArdent, 1);
  ardent.Version = 0;
  EXPECT_FALSE(gUtil.IsArdentAdapter(ardent));
  EXPECT_EQ(0u, gUtil.GetArdentModeSupport(ardent));
}

// The type picks the family first and the chip number then picks the kind within it. In these rows
// types 0 and 3 are unknown, 4 is Zv2, and 5 and 6 are Morvik, whatever the chip.
TEST(UtilityKinds, KindsByTypeAndChip) {
  // Rows are filled by position and all the answers are bool, so two swapped columns would still
  // compile. Keep the field order, the column heading and the rows in step.
  struct Case {
    uint32_t type, chip;
    bool unknown, morvik, zv2, zviii, k8yxx, k373, k372, k375, k8v47, k8v44, c168a, c168d, zr2, zr3,
        zr4, zr2later, wexa;
  };
  // Some chips appear under two types to show that the chip alone does not decide: 0x5706 is K373
  // as type 5 but unknown as type 3, and 0x9 is a bridged Wexa as type 4 but not as type 3.
  const Case cases[] = {
      // type chip   unk  mor  zv2  z8   k8y  373  372  375  v47  v44  8a   8d   zr2  zr3  zr4  z2l  wexa
      {0, 0x168E, true, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false},
      {3, 0x5706, true, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false},
      {5, 0x5706, false, true, false, true, false, true, false, false, false, false, false, false, false, false, false, true, false},
      {4, 0x5708, false, false, true, true, false, false, true, false, false, false, false, false, false, false, false, false, false},
      {4, 0x5709, false, false, true, true, false, false, false, true, false, false, false, false, false, false, false, false, false},
      {5, 0x164E, false, true, false, true, false, false, false, false, true, false, false, false, false, false, false, false, false},
      {5, 0x164F, false, true, false, true, false, false, false, false, false, true, false, false, false, false, false, false, false},
      {5, 0x1650, false, true, false, true, false, false, false, false, false, true, false, false, false, false, false, false, false},
      {5, 0x168A, false, true, false, true, false, false, false, false, false, false, true, false, false, true, false, true, false},
      {5, 0x168D, false, true, false, true, false, false, false, false, false, false, false, true, false, true, false, true, false},
      {5, 0x168E, false, true, false, true, false, false, false, false, false, false, false, false, false, true, false, true, false},
      {5, 0x1662, false, true, false, true, false, false, false, false, false, false, false, false, true, false, false, true, false},
      {6, 0x1656, false, true, false, false, true, false, false, false, false, false, false, false, false, false, true, true, false},
      {6, 0x8, false, true, false, false, true, false, false, false, false, false, false, false, false, false, true, true, true},
      {4, 0x9, false, false, true, true, false, false, false, false, false, false, false, false, false, false, false, false, true},
      {3, 0x9, true, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // Flags and ids stay 0 here, so the answers can rest on type and chip alone.
    const GAM_AdapterEntry e = Entry(c.type, c.chip);
    // Adds the row to the message of a failing check. The hex mode starts after the type has been
    // printed, so the type shows in decimal and the chip in hex.
    SCOPED_TRACE(testing::Message() << "type " << c.type << " chip 0x" << std::hex << c.chip);
    EXPECT_EQ(c.unknown, gUtil.IsUnknownAdapter(e));
    EXPECT_EQ(c.morvik, gUtil.IsMorvikAdapter(e));
    EXPECT_EQ(c.zv2, gUtil.IsZv2Adapter(e));
    // Shares the zv2 column with the line above: the two functions must agree on these rows.
    EXPECT_EQ(c.zv2, gUtil.IsZv2AdapterType(e));
    EXPECT_EQ(c.zviii, gUtil.GAMAPI_IsZVIII(e));
    EXPECT_EQ(c.k8yxx, gUtil.IsK8YXXAdapter(e));
    EXPECT_EQ(c.k373, gUtil.IsK373Adapter(e));
    EXPECT_EQ(c.k372, gUtil.IsK372Adapter(e));
    EXPECT_EQ(c.k375, gUtil.IsK375Adapter(e));
    EXPECT_EQ(c.k8v47, gUtil.IsK8V47Adapter(e));
    EXPECT_EQ(c.k8v44, gUtil.IsK8V44Adapter(e));
    EXPECT_EQ(c.c168a, gUtil.IsChipNum168A(e));
    EXPECT_EQ(c.c168d, gUtil.IsChipNum168D(e));
    EXPECT_EQ(c.zr2, gUtil.IsZr2Adapter(e));
    EXPECT_EQ(c.zr3, gUtil.IsZr3Adapter(e));
    EXPECT_EQ(c.zr4, gUtil.IsZr4Adapter(e));
    EXPECT_EQ(c.zr2later, gUtil.IsZr2OrLaterAdapter(e));
    EXPECT_EQ(c.wexa, gUtil.IsBridgedWexaAdapter(e));
  }
}

// The low 12 bits must not affect the kind. 0x164FFFF shifted right by 12 is still 0x164F, and
// 0x1650000 gives 0x1650; both chips are K8V44.
TEST(UtilityKinds, ChipNumberIsTheRevisionWordShiftedBy12) {
  GAM_AdapterEntry e = Entry(5, 0);
  // The lowest and highest revision words of the two accepted chips.
  for (uint32_t rev : {0x164F000u, 0x164FFFFu, 0x1650000u, 0x1650FFFu}) {
    e.ChipRevID = rev;
    EXPECT_TRUE(gUtil.IsK8V44Adapter(e)) << std::hex << rev;
  }
  // One step outside at either end: 0x164EFFF shifts to chip 0x164E and 0x1651000 to chip 0x1651.
  // A compare on the unshifted word with a wrong bound would show up here.
  for (uint32_t rev : {0x164EFFFu, 0x1651000u}) {
    e.ChipRevID = rev;
    EXPECT_FALSE(gUtil.IsK8V44Adapter(e)) << std::hex << rev;
  }
  // Zr2 is exactly 0x1651, 0x1652, 0x1662 and 0x1663.
  for (uint32_t chip = 0x1650; chip <= 0x1664; ++chip) {
    // The loop also covers the neighbours 0x1650 and 0x1664 and the gap from 0x1653 to 0x1661, so
    // a plain range check from the first Zr2 chip to the last would fail.
    const bool zr2 = chip == 0x1651 || chip == 0x1652 || chip == 0x1662 || chip == 0x1663;
    EXPECT_EQ(zr2, gUtil.IsZr2Adapter(Entry(5, chip))) << std::hex << chip;
  }
}

// Vendor 0x1234 is none of the ids named at the top, yet the entry is K372. The type does count:
// the same chip number as type 5 is refused.
TEST(UtilityKinds, K372IgnoresVendorAndKnownness) {
  GAM_AdapterEntry e = WithIds(Entry(4, 0x5708), 0x1234, 1, 0x1234, 1);
  EXPECT_TRUE(gUtil.IsK372Adapter(e));
  EXPECT_FALSE(gUtil.IsK372Adapter(Entry(5, 0x5708)));
}

// Bits 0x10, 0x20 and 0x40 answer KL, JW and KLP independently, so 0x70 gives three yes answers at
// once. They count for types 5 and 6; types 4 and 3 get false even with the three bits set, and
// the low bits in 0x0F mean none of the kinds.
TEST(UtilityKinds, AdapterFlagsOfTheMorvikFamily) {
  struct Case { uint32_t type, flags; bool kl, jw, klp; };
  const Case cases[] = {
      {5, 0x10, true, false, false}, {6, 0x20, false, true, false}, {6, 0x40, false, false, true},
      {6, 0x70, true, true, true},   {4, 0x70, false, false, false}, {3, 0x70, false, false, false},
      {6, 0x0F, false, false, false},
  };
  for (const Case& c : cases) {
    // The chip is held at 0x1656 so that just type and flags vary between rows.
    const GAM_AdapterEntry e = Entry(c.type, 0x1656, c.flags);
    EXPECT_EQ(c.kl, gUtil.GAMAPI_IsKLAdapter(e)) << c.type << " " << c.flags;
    EXPECT_EQ(c.jw, gUtil.GAMAPI_IsJWAdapter(e)) << c.type << " " << c.flags;
    EXPECT_EQ(c.klp, gUtil.GAMAPI_IsKLPAdapter(e)) << c.type << " " << c.flags;
  }
}

// Both questions are put without ScopedTables. The accepted entries come first, followed by
// entries that differ from an accepted one in a single value, so a false answer points at the
// value that was compared.
TEST(UtilityKinds, HaldenAndModelE4F7) {
  for (uint32_t sub : {0x049Fu, 0x04A0u, 0x04C6u, 0x04D9u}) {
    // Checked with a Zr2 chip as type 5 and, on the next line, a Zr4 chip as type 6, as both
    // Morvik types qualify.
    EXPECT_TRUE(gUtil.IsHaldenAdapter(WithIds(Entry(5, 0x1662), kEarlier, 0x1662, kHalden, sub)));
    EXPECT_TRUE(gUtil.IsHaldenAdapter(WithIds(Entry(6, 0x1656), kEarlier, 0x1656, kHalden, sub)));
  }
  // From here to the Corrin line one value is wrong at a time: subsystem id 0x04A1, just past the
  // accepted 0x04A0, then the vendor, the type and the subsystem vendor.
  EXPECT_FALSE(gUtil.IsHaldenAdapter(WithIds(Entry(5, 0x1662), kEarlier, 0x1662, kHalden, 0x04A1)));
  EXPECT_FALSE(gUtil.IsHaldenAdapter(WithIds(Entry(5, 0x1662), kMaker, 0x1662, kHalden, 0x049F)));
  EXPECT_FALSE(gUtil.IsHaldenAdapter(WithIds(Entry(4, 0x1662), kEarlier, 0x1662, kHalden, 0x049F)));
  EXPECT_FALSE(gUtil.IsHaldenAdapter(WithIds(Entry(5, 0x1662), kEarlier, 0x1662, kCorrin, 0x049F)));

  // The accepted entry; the four lines after it change subsystem id, device id, type and vendor in
  // turn. With device id 0x1654 the chip is still 0x1656, which shows that the device id is
  // compared and not the chip number.
  EXPECT_TRUE(gUtil.IsMorvikModelE4F7(WithIds(Entry(6, 0x1656), kMaker, 0x1656, kMaker, 0xE4F7)));
  EXPECT_FALSE(gUtil.IsMorvikModelE4F7(WithIds(Entry(6, 0x1656), kMaker, 0x1656, kMaker, 0xE4F8)));
  EXPECT_FALSE(gUtil.IsMorvikModelE4F7(WithIds(Entry(6, 0x1656), kMaker, 0x1654, kMaker, 0xE4F7)));
  EXPECT_FALSE(gUtil.IsMorvikModelE4F7(WithIds(Entry(4, 0x1656), kMaker, 0x1656, kMaker, 0xE4F7)));
  EXPECT_FALSE(gUtil.IsMorvikModelE4F7(WithIds(Entry(6, 0x1656), kEarlier, 0x1656, kMaker, 0xE4F7)));
}

// An edition needs a row with the same ids whose flags hold the edition bit together with 0x2 or
// 0x4. Thus 0x14 is Ardent (0x10) with 0x4, and 0x22 is Channel (0x20) with 0x2. The value 0xB8
// holds the four edition bits but neither 0x2 nor 0x4, so it gives no edition. For Corrin the
// first row, 0x2, lacks bit 0x8, and the scan must go on to 0xA.
TEST(UtilityKinds, Zr4EditionsTakeTheFirstRowThatQualifies) {
  // Two rows with the same ids: 0x2 alone, then 0xA (Zr4 and Corrin).
  const Utility::DEVICE_INFO rows[] = {
      {kMaker, 0x8070, kMaker, 0x0101, "first", 0x2},
      {kMaker, 0x8070, kMaker, 0x0101, "second", 0xA},
      {kMaker, 0x8070, kMaker, 0x0102, "ardent", 0x14},
      {kMaker, 0x8070, kMaker, 0x0103, "channel", 0x22},
      {kMaker, 0x8070, kMaker, 0x0104, "stavro", 0x84},
      {kMaker, 0x8070, kMaker, 0x0105, "not zr4", 0xB8},
      {kMaker, kEnd, kMaker, 0x0107, "the end row", 0xFF},
      {kMaker, 0x8070, kMaker, 0x0107, "beyond", 0xFF},
  };
  // Filled by position: the edition rows, the three short lists (Ardent open, one-gigabit port,
  // block), then the Ardent rows with their count. The short lists need an end row, while the
  // Ardent list is bounded by its count and may be null with count 0.
  const Utility::EditionTables t = {rows, kNoRows, kNoRows, kNoRows, nullptr, 0};
  ScopedTables use(t);
  struct Case { uint32_t sub, flags; bool corrin, ardent, channel, stavro; };
  // Subsystem 0x0101 qualifies through KL (0x10) or JW (0x20). For 0x0107 both the end row and the
  // row beyond it carry flags 0xFF, so taking either one would turn the four answers true.
  const Case cases[] = {
      {0x0101, 0x10, true, false, false, false}, {0x0101, 0x20, true, false, false, false},
      {0x0101, 0x40, false, false, false, false},  // KLP alone is neither KL nor JW
      {0x0102, 0x10, false, true, false, false}, {0x0103, 0x20, false, false, true, false},
      {0x0104, 0x10, false, false, false, true}, {0x0105, 0x10, false, false, false, false},
      {0x0107, 0x10, false, false, false, false},  // rows after the end row are never read
  };
  for (const Case& c : cases) {
    const GAM_AdapterEntry e = WithIds(Entry(6, 0x8070, c.flags), kMaker, 0x8070, kMaker, c.sub);
    SCOPED_TRACE(testing::Message() << "sub 0x" << std::hex << c.sub << " flags 0x" << c.flags);
    EXPECT_EQ(c.corrin, gUtil.GAMAPI_IsZr4CorrinAdapter(e));
    EXPECT_EQ(c.ardent, gUtil.GAMAPI_IsZr4ArdentAdapter(e));
    EXPECT_EQ(c.channel, gUtil.GAMAPI_IsChannelZr4Adapter(e));
    EXPECT_EQ(c.stavro, gUtil.GAMAPI_IsZr4STAVROAdapter(e));
  }
  // The same ids on an adapter of the second generation: no Morvik flags.
  EXPECT_FALSE(gUtil.GAMAPI_IsZr4CorrinAdapter(WithIds(Entry(4, 0x8070, 0x10), kMaker, 0x8070, kMaker, 0x0101)));
}

// The KLP question takes a row with bit 0x8 alone, without the 0x2 or 0x4 that the Zr4 editions
// need, but asks for the adapter's KLP flag.
TEST(UtilityKinds, CorrinKLPAndZr3CorrinEditions) {
  // A Zr3 Corrin row needs bit 0x1 and, besides it, either Corrin's subsystem vendor id or bit
  // 0x8. So 0x0301 qualifies by its vendor and 0x0303 by 0x9, which is 0x8 plus 0x1; 0x0302 has
  // neither addition and 0x0304 lacks bit 0x1.
  const Utility::DEVICE_INFO rows[] = {
      {kMaker, 0x1656, kMaker, 0x0201, "klp corrin", 0x8},
      {kEarlier, 0x168E, kCorrin, 0x0301, "zr3 of corrin", 0x1},
      {kEarlier, 0x168E, kEarlier, 0x0302, "zr3 without bit 8", 0x1},
      {kEarlier, 0x168E, kEarlier, 0x0303, "zr3 with bit 8", 0x9},
      {kEarlier, 0x168E, kEarlier, 0x0304, "bit 8 without zr3", 0x8},
      {kEnd, kEnd, kEnd, kEnd, nullptr, 0},
  };
  const Utility::EditionTables t = {rows, kNoRows, kNoRows, kNoRows, nullptr, 0};
  ScopedTables use(t);
  // Accepted with flag 0x40. The next two lines swap that flag for KL (0x10) and then ask for
  // subsystem 0x0202, which has no row.
  EXPECT_TRUE(gUtil.GAMAPI_IsCorrinKLPAdapter(WithIds(Entry(6, 0x1656, 0x40), kMaker, 0x1656, kMaker, 0x0201)));
  EXPECT_FALSE(gUtil.GAMAPI_IsCorrinKLPAdapter(WithIds(Entry(6, 0x1656, 0x10), kMaker, 0x1656, kMaker, 0x0201)));
  EXPECT_FALSE(gUtil.GAMAPI_IsCorrinKLPAdapter(WithIds(Entry(6, 0x1656, 0x40), kMaker, 0x1656, kMaker, 0x0202)));

  // Fixes type, chip, vendor and device to those of the Zr3 rows, so the calls below differ in the
  // subsystem ids alone.
  auto zr3 = [](uint32_t sv, uint32_t sd) { return WithIds(Entry(5, 0x168E), kEarlier, 0x168E, sv, sd); };
  EXPECT_TRUE(gUtil.GAMAPI_IsZr3CorrinAdapter(zr3(kCorrin, 0x0301)));
  EXPECT_FALSE(gUtil.GAMAPI_IsZr3CorrinAdapter(zr3(kEarlier, 0x0302)));
  EXPECT_TRUE(gUtil.GAMAPI_IsZr3CorrinAdapter(zr3(kEarlier, 0x0303)));
  EXPECT_FALSE(gUtil.GAMAPI_IsZr3CorrinAdapter(zr3(kEarlier, 0x0304)));
  // A Zr2 chip with a qualifying row is not a Zr3 edition.
  EXPECT_FALSE(gUtil.GAMAPI_IsZr3CorrinAdapter(WithIds(Entry(5, 0x1662), kEarlier, 0x168E, kCorrin, 0x0301)));
}

// The row flags are 0 here, so a match of ids is enough and no edition bit is asked for. Asking
// one question about an entry from another list shows that the functions do not share a list.
TEST(UtilityKinds, ShortListsCompareTheFourIds) {
  const Utility::DEVICE_INFO open[] = {{kMaker, 0x8070, 0x1E6E, 0x0001, "o", 0}, {kEnd, kEnd, kEnd, kEnd, nullptr, 0}};
  const Utility::DEVICE_INFO oneG[] = {{kEarlier, 0x168A, kCorrin, 0x0002, "g", 0}, {kEnd, kEnd, kEnd, kEnd, nullptr, 0}};
  const Utility::DEVICE_INFO block[] = {{kMaker, 0x8090, kMaker, 0x0003, "b", 0}, {kEnd, kEnd, kEnd, kEnd, nullptr, 0}};
  const Utility::EditionTables t = {kNoRows, open, oneG, block, nullptr, 0};
  ScopedTables use(t);
  const GAM_AdapterEntry o = WithIds(Entry(6, 0x8070), kMaker, 0x8070, 0x1E6E, 0x0001);
  const GAM_AdapterEntry g = WithIds(Entry(5, 0x168A), kEarlier, 0x168A, kCorrin, 0x0002);
  const GAM_AdapterEntry b = WithIds(Entry(6, 0x8090), kMaker, 0x8090, kMaker, 0x0003);
  EXPECT_TRUE(gUtil.GAMAPI_Is_ArdentEOpenAdapter(o));
  EXPECT_FALSE(gUtil.GAMAPI_Is_ArdentEOpenAdapter(g));
  EXPECT_TRUE(gUtil.GAMAPI_Is_1GPortAdapter(g));
  EXPECT_FALSE(gUtil.GAMAPI_Is_1GPortAdapter(b));
  EXPECT_TRUE(gUtil.GAMAPI_Is_Block1GSupportAdapter(b));
  // WithIds changes a copy, so b itself keeps subsystem 0x0003; 0x0004 has no row.
  EXPECT_FALSE(gUtil.GAMAPI_Is_Block1GSupportAdapter(WithIds(b, kMaker, 0x8090, kMaker, 0x0004)));
  // The listed ids on a type 4 entry: a matching row does not help an adapter outside the Morvik
  // types.
  EXPECT_FALSE(gUtil.GAMAPI_Is_Block1GSupportAdapter(WithIds(Entry(4, 0x8090), kMaker, 0x8090, kMaker, 0x0003)));
}

// An adapter can be Ardent by a row, by its subsystem vendor id or by the Zr4 edition, but mode
// support comes from a row alone and is 0 otherwise.
TEST(UtilityKinds, ArdentEditionsAndModeSupport) {
  // The first two rows agree in vendor and subsystem ids, so the first must win: its 0x0169 is cut
  // to the low byte, 0x69, where the second would give 0x4A. There is no end row, so the count
  // given with the list has to match the array.
  const Utility::ARDENT_DEVICE ardent[] = {
      {kEarlier, 0x1111, 0x1E6E, 0x0010, 0x0169, 0x2222},
      {kEarlier, 0x3333, 0x1E6E, 0x0010, 0x004A, 0x4444},
      {kEarlier, 0x5555, kArdent, 0x0020, 0x0002, 0x5555},
  };
  // 0x12 is the Ardent bit 0x10 with the Zr4 bit 0x2, for the case that has no row in the Ardent
  // list.
  const Utility::DEVICE_INFO rows[] = {
      {kMaker, 0x8070, kMaker, 0x0099, "zr4 ardent", 0x12},
      {kEnd, kEnd, kEnd, kEnd, nullptr, 0},
  };
  const Utility::EditionTables t = {rows, kNoRows, kNoRows, kNoRows, ardent, 3};
  ScopedTables use(t);
  // Device ids are not compared; the first row gives the mode byte.
  const GAM_AdapterEntry m = WithIds(Entry(5, 0x168E), kEarlier, 0x9999, 0x1E6E, 0x0010);
  EXPECT_TRUE(gUtil.IsArdentAdapter(m));
  EXPECT_EQ(0x69u, gUtil.GetArdentModeSupport(m));
  // A Zr4 adapter: mode support is 0 even with a row.
  const GAM_AdapterEntry z = WithIds(Entry(6, 0x1656), kEarlier, 0x9999, 0x1E6E, 0x0010);
  EXPECT_TRUE(gUtil.IsArdentAdapter(z));
  EXPECT_EQ(0u, gUtil.GetArdentModeSupport(z));
  // Second generation: neither.
  const GAM_AdapterEntry s = WithIds(Entry(4, 0x5709), kEarlier, 0x9999, 0x1E6E, 0x0010);
  EXPECT_FALSE(gUtil.IsArdentAdapter(s));
  EXPECT_EQ(0u, gUtil.GetArdentModeSupport(s));
  // No row: Ardent's subsystem vendor id, or the Zr4 Ardent edition.
  EXPECT_TRUE(gUtil.IsArdentAdapter(WithIds(Entry(5, 0x168E), kEarlier, 1, kArdent, 0x7777)));
  EXPECT_EQ(0u, gUtil.GetArdentModeSupport(WithIds(Entry(5, 0x168E), kEarlier, 1, kArdent, 0x7777)));
  // Ardent through the Zr4 edition, which also needs KL or JW: the next line drops flag 0x10 and
  // the answer turns false.
  EXPECT_TRUE(gUtil.IsArdentAdapter(WithIds(Entry(6, 0x8070, 0x10), kMaker, 0x8070, kMaker, 0x0099)));
  EXPECT_FALSE(gUtil.IsArdentAdapter(WithIds(Entry(6, 0x8070), kMaker, 0x8070, kMaker, 0x0099)));
  // Subsystem id 0x0010 is listed, but with another vendor and subsystem vendor, so it does not
  // match by itself.
  EXPECT_FALSE(gUtil.IsArdentAdapter(WithIds(Entry(5, 0x168E), kMaker, 1, kCorrin, 0x0010)));
}

// One record is reused throughout, with the fields under test rewritten on each pass.
TEST(UtilityKinds, FunctionRecords) {
  GAM_FunctionInfo f;
  std::memset(&f, 0, sizeof f);
  struct Mode { uint64_t version; uint32_t mode; bool mf; uint32_t got; };
  // A mode other than 0 counts as MF, but the mode is passed on just for known values: 5 answers
  // true and still reads back as 0. With Version 0 the mode is ignored, so 2 gives false and 0.
  const Mode modes[] = {{1, 0, false, 0}, {1, 1, true, 1}, {1, 4, true, 4}, {1, 5, true, 0}, {0, 2, false, 0}};
  for (const Mode& m : modes) {
    f.Version = m.version;
    f.MFMode = m.mode;
    EXPECT_EQ(m.mf, gUtil.IsMFMode(f)) << m.version << " " << m.mode;
    EXPECT_EQ(m.got, gUtil.GetMFMode(f)) << m.version << " " << m.mode;
  }
  struct Flags { uint32_t flags; bool boot, fcoe, hba; };
  // Boot is bit 0x8, HBA is 0x400, and FCoE needs 0x4000 together with 0x8. A word with every bit
  // set is boot and HBA but not FCoE, so those two bits alone do not settle it.
  const Flags cases[] = {
      {0xFFFFFFFF, true, false, true}, {0x8, true, false, false}, {0x4008, true, true, false},
      {0x4000, false, false, false},   {0x400, false, false, true},
  };
  // The record still has Version 0 from the last mode above, so the boot answers must follow from
  // SupportedFlags whatever the version.
  for (const Flags& c : cases) {
    f.SupportedFlags = c.flags;
    EXPECT_EQ(c.boot, gUtil.GAMAPI_IsBootDev(f)) << std::hex << c.flags;
    EXPECT_EQ(c.fcoe, gUtil.GAMAPI_IsFcoeBootDev(f)) << std::hex << c.flags;
    EXPECT_EQ(c.hba, gUtil.GAMAPI_IsISCSIBootDevHBA(f)) << std::hex << c.flags;
  }
}

// The same boot rules on the other function record, plus the NDIS role in bit 0x800. In the word
// with every bit set, both 0x400 and 0x800 are present, and HBA is reported while NDIS is not.
TEST(UtilityKinds, FunctionInformationBootRoles) {
  struct Flags { uint32_t flags; bool boot, fcoe, hba, ndis; };
  const Flags cases[] = {
      {0xFFFFFFFF, true, false, true, false}, {0x8, true, false, false, false},
      {0x4008, true, true, false, false},     {0x4000, false, false, false, false},
      {0x400, false, false, true, false},     {0x800, false, false, false, true},
  };
  FUNCTION_INFO f;
  for (const Flags& c : cases) {
    f.SupportedFlags = c.flags;
    EXPECT_EQ(c.boot, gUtil.IsBootDev(f)) << std::hex << c.flags;
    EXPECT_EQ(c.fcoe, gUtil.IsFcoeBootDev(f)) << std::hex << c.flags;
    EXPECT_EQ(c.hba, gUtil.IsISCSIBootDevHBA(f)) << std::hex << c.flags;
    EXPECT_EQ(c.ndis, gUtil.IsISCSIBootDevNDIS(f)) << std::hex << c.flags;
  }
}
