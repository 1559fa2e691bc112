// Advanced parameters in the object model: the parse of the device-access
// description and choice texts, and the check of new values against the
// current list.
#include "TmAdvParams.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

// A NUL-separated text sequence with its final empty text (and a guard).
std::vector<U8> Texts(std::initializer_list<const char*> parts) {
  std::vector<U8> buf;
  for (const char* p : parts) {
    buf.insert(buf.end(), p, p + strlen(p));
    buf.push_back(0);
  }
  buf.push_back(0);
  buf.push_back(0);
  return buf;
}

ADVANCED_PARAM_INFO IntParam(const char* name, U32 lo, U32 hi, U32 step, U32 value, U64 base = 10) {
  ADVANCED_PARAM_INFO p;
  p.Name = name;
  p.Type = kIntParam;
  p.IntMin = lo;
  p.IntMax = hi;
  p.IntStep = step;
  p.IntBase = base;
  p.IntCurrentValue = value;
  return p;
}

ADVANCED_PARAM_INFO EnumParam(const char* name, std::vector<U32> choices, U32 value, U32 deflt) {
  ADVANCED_PARAM_INFO p;
  p.Name = name;
  p.Type = kEnumParam;
  p.EnumPossibleValues = choices;
  p.EnumCurrentValue = value;
  p.EnumDefaultValue = deflt;
  return p;
}

ADVANCED_PARAM_INFO StrParam(const char* name, U32 maxLen, const char* value) {
  ADVANCED_PARAM_INFO p;
  p.Name = name;
  p.Type = kStringParam;
  p.StrMaxLength = maxLen;
  p.StrCurrentValue = value;
  return p;
}

}  // namespace

TEST(ParseParamInfo, DescriptionKeysIgnoringCaseAndUnknownKeysSkipped) {
  auto buf = Texts({"ParamDesc", "Jumbo Packet", "TYPE", "dword", "Min", "0", "Max", "10",
                    "Default", "4", "Colour", "blue", "limittext", "32", "control", "spin"});
  TmAdvParam::_PARAM_INFO pi;
  EXPECT_TRUE(TmAdvParam::parseParamInfo(buf.data(), pi));
  EXPECT_STREQ("Jumbo Packet", pi.ParamDesc);
  EXPECT_STREQ("dword", pi.Type);
  EXPECT_STREQ("0", pi.Min);
  EXPECT_STREQ("10", pi.Max);
  EXPECT_STREQ("4", pi.Default);
  EXPECT_EQ(32u, pi.LimitText);
  EXPECT_STREQ("spin", pi.Control);
  EXPECT_EQ(10, pi.Base);
}

TEST(ParseParamInfo, BaseIsSixteenOnlyWhenItsLowByteIsSixteen) {
  struct Case {
    const char* base;
    int expected;
  } cases[] = {{"16", 16}, {"272", 16}, {"10", 10}, {"8", 10}, {"x", 10}};
  for (const Case& c : cases) {
    auto buf = Texts({"Type", "int", "Base", c.base});
    TmAdvParam::_PARAM_INFO pi;
    EXPECT_TRUE(TmAdvParam::parseParamInfo(buf.data(), pi));
    EXPECT_EQ(c.expected, pi.Base) << c.base;
  }
}

TEST(ParseParamInfo, WithoutATypeTheDescriptionDoesNotCount) {
  auto buf = Texts({"ParamDesc", "Something"});
  TmAdvParam::_PARAM_INFO pi;
  EXPECT_FALSE(TmAdvParam::parseParamInfo(buf.data(), pi));
  EXPECT_STREQ("Something", pi.ParamDesc);
  auto empty = Texts({});
  EXPECT_FALSE(TmAdvParam::parseParamInfo(empty.data(), pi));
}

TEST(ParseEnumParamInfo, ChoicesInOrderUntilTheEmptyNumber) {
  auto buf = Texts({"0", "None", "1", "Magic Packet", "-1", "All"});
  TmAdvParam::_PARAM_INFO pi;
  ASSERT_TRUE(TmAdvParam::parseEnumParamInfo(buf.data(), pi));
  ASSERT_EQ(3u, pi.NumOfEnum);
  ASSERT_EQ(3u, pi.Enum.size());
  EXPECT_EQ(0u, pi.Enum[0].Value);
  EXPECT_STREQ("None", pi.Enum[0].Name);
  EXPECT_EQ(1u, pi.Enum[1].Value);
  EXPECT_STREQ("Magic Packet", pi.Enum[1].Name);
  EXPECT_EQ(0xFFFFFFFFu, pi.Enum[2].Value);

  TmAdvParam::_PARAM_INFO none;
  auto empty = Texts({});
  EXPECT_FALSE(TmAdvParam::parseEnumParamInfo(empty.data(), none));
  EXPECT_EQ(0u, none.NumOfEnum);
  std::string trace = CaptureTrace(1, [&] { EXPECT_FALSE(TmAdvParam::parseEnumParamInfo(nullptr, none)); });
  EXPECT_NE(std::string::npos, trace.find("parseEnumParamInfo: pEnumBuf is NULL\n"));
}

TEST(ReadParamNumber, BasesPrefixAndTruncation) {
  EXPECT_EQ(31u, TmAdvParam::ReadParamNumber("1f", 16));
  EXPECT_EQ(31u, TmAdvParam::ReadParamNumber("0x1F", 16));
  EXPECT_EQ(1500u, TmAdvParam::ReadParamNumber("1500", 10));
  EXPECT_EQ(0u, TmAdvParam::ReadParamNumber("", 10));
  EXPECT_EQ(0x23456789u, TmAdvParam::ReadParamNumber("0x123456789", 16));
}

TEST(CheckParams, IntegerRangeAndStep) {
  const std::vector<ADVANCED_PARAM_INFO> current = {IntParam("JumboPacket", 1500, 9000, 500, 1500)};
  struct Case {
    U32 value;
    bool ok;
    const char* log;
  } cases[] = {
      {1500, true, nullptr},
      {2000, true, nullptr},
      {9000, true, nullptr},
      {1750, false, "CheckParams() IntParamName = JumboPacket, Out of Step\r\n"},
      {9500, false, "CheckParams() IntParamName = JumboPacket, Out of min-max range\r\n"},
      {1000, false, "CheckParams() IntParamName = JumboPacket, Out of min-max range\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<ADVANCED_PARAM_INFO> next = {IntParam("JumboPacket", 0, 0, 0, c.value, 10)};
    bool ok = true;
    std::string trace = CaptureTrace(4, [&] { ok = CheckParams(current, next, false); });
    EXPECT_EQ(c.ok, ok) << c.value;
    if (c.log != nullptr) {
      EXPECT_NE(std::string::npos, trace.find(c.log)) << c.value;
    }
  }
}

TEST(CheckParams, IntegerTakesTheCurrentBase) {
  const std::vector<ADVANCED_PARAM_INFO> current = {IntParam("Mask", 0, 0xFF, 1, 0, 16)};
  std::vector<ADVANCED_PARAM_INFO> next = {IntParam("Mask", 0, 0, 0, 0x1f, 10)};
  EXPECT_TRUE(CheckParams(current, next, false));
  EXPECT_EQ(16u, next[0].IntBase);
}

TEST(CheckParams, EnumeratedValueThatIsNoChoiceBecomesTheDefaultAndIsLogged) {
  const std::vector<ADVANCED_PARAM_INFO> current = {EnumParam("FlowControl", {0, 3, 4}, 3, 4)};
  std::vector<ADVANCED_PARAM_INFO> next = {EnumParam("FlowControl", {}, 9, 0)};
  bool ok = false;
  std::string trace = CaptureTrace(4, [&] { ok = CheckParams(current, next, false); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(4u, next[0].EnumCurrentValue);
  EXPECT_NE(std::string::npos, trace.find("FlowControl"));

  std::vector<ADVANCED_PARAM_INFO> choice = {EnumParam("FlowControl", {}, 0, 0)};
  EXPECT_TRUE(CheckParams(current, choice, false));
  EXPECT_EQ(0u, choice[0].EnumCurrentValue);
}

TEST(CheckParams, StringLengthLimit) {
  const std::vector<ADVANCED_PARAM_INFO> current = {StrParam("NetworkAddress", 4, "")};
  std::vector<ADVANCED_PARAM_INFO> fits = {StrParam("NetworkAddress", 0, "abcd")};
  std::vector<ADVANCED_PARAM_INFO> longer = {StrParam("NetworkAddress", 0, "abcde")};
  EXPECT_TRUE(CheckParams(current, fits, false));
  EXPECT_FALSE(CheckParams(current, longer, false));
}

TEST(CheckParams, MissingTypeMismatchAndEmptyLists) {
  const std::vector<ADVANCED_PARAM_INFO> current = {IntParam("A", 0, 10, 1, 0),
                                                    EnumParam("B", {0, 1}, 0, 0)};
  std::vector<ADVANCED_PARAM_INFO> missing = {IntParam("Z", 0, 0, 0, 1)};
  std::string trace = CaptureTrace(4, [&] { EXPECT_FALSE(CheckParams(current, missing, false)); });
  EXPECT_NE(std::string::npos, trace.find("CheckParams() Missing Param\r\n"));
  // Ignoring unmatched records: true only when something matched.
  EXPECT_FALSE(CheckParams(current, missing, true));
  std::vector<ADVANCED_PARAM_INFO> mixed = {IntParam("Z", 0, 0, 0, 1), IntParam("A", 0, 0, 0, 5)};
  EXPECT_TRUE(CheckParams(current, mixed, true));

  std::vector<ADVANCED_PARAM_INFO> mismatch = {IntParam("B", 0, 0, 0, 1)};
  trace = CaptureTrace(4, [&] { EXPECT_FALSE(CheckParams(current, mismatch, false)); });
  EXPECT_NE(std::string::npos, trace.find("CheckParams() ParamName = B, Type mismatch\r\n"));

  std::vector<ADVANCED_PARAM_INFO> none;
  EXPECT_TRUE(CheckParams(current, none, false));
  EXPECT_FALSE(CheckParams(current, none, true));
}

TEST(BuildAdvancedParam, IntegerRangesStepsAndBases) {
  struct Case {
    std::vector<U8> info;
    const char* value;
    U32 min, max, step, current, deflt;
    U64 base;
  } cases[] = {
      {Texts({"Type", "dword", "Min", "0", "Max", "10", "Default", "4"}), "", 0, 10, 1, 4, 4, 10},
      {Texts({"Type", "int", "Base", "16", "Default", "1f", "Step", "0"}), "", 0, 0x7FFFFFFF, 1, 31,
       31, 16},
      {Texts({"Type", "word", "Default", "7"}), "12", 0, 0xFFFF, 1, 12, 7, 10},
      {Texts({"Type", "long", "Min", "5"}), "6", 5, 0x7FFFFFFF, 1, 6, 0, 10},
      {Texts({"Type", "sometext", "Step", "4"}), "", 0, 0, 4, 0, 0, 10},
      {Texts({"Type", "dword", "Base", "16", "Min", "0x10", "Max", "FF"}), "0x20", 16, 255, 1, 32, 0,
       16},
  };
  for (Case& c : cases) {
    ADVANCED_PARAM_INFO p;
    Vt_ENUM_ADVANCED_PARAM_INFO e;
    ASSERT_EQ(TmAdvParam::kParamBuilt,
              TmAdvParam::BuildAdvancedParam("K", c.value, c.info.data(), nullptr, p, e));
    EXPECT_EQ(kIntParam, p.Type);
    EXPECT_EQ(c.min, p.IntMin);
    EXPECT_EQ(c.max, p.IntMax);
    EXPECT_EQ(c.step, p.IntStep);
    EXPECT_EQ(c.current, p.IntCurrentValue);
    EXPECT_EQ(c.deflt, p.IntDefaultValue);
    EXPECT_EQ(c.base, p.IntBase);
  }
}

TEST(BuildAdvancedParam, EnumeratedStringAndUndescribed) {
  auto info = Texts({"ParamDesc", "Wake Up Capability", "Type", "enum", "Default", "1"});
  auto choices = Texts({"0", "None", "1", "Magic Packet"});
  ADVANCED_PARAM_INFO p;
  Vt_ENUM_ADVANCED_PARAM_INFO e;
  ASSERT_EQ(TmAdvParam::kParamEnumBuilt,
            TmAdvParam::BuildAdvancedParam("WakeUpCapability", "0", info.data(), choices.data(), p, e));
  EXPECT_EQ(kEnumParam, p.Type);
  EXPECT_STREQ("Wake Up Capability", p.Description);
  EXPECT_EQ(0u, p.EnumCurrentValue);
  EXPECT_EQ(1u, p.EnumDefaultValue);
  ASSERT_EQ(2u, p.EnumValueDescriptions.size());
  EXPECT_STREQ("Magic Packet", p.EnumValueDescriptions[1]);
  EXPECT_STREQ("WakeUpCapability", e.Name);
  EXPECT_STREQ("Wake Up Capability", e.Description);
  EXPECT_EQ(2u, e.TotalPossibleParamValues);
  EXPECT_STREQ("None", e.EnumValueDescriptions[0].String);
  EXPECT_EQ(0u, e.EnumCurrentValue);
  EXPECT_EQ(1u, e.EnumDefaultValue);

  // Without a current value the default is current.
  ADVANCED_PARAM_INFO q;
  Vt_ENUM_ADVANCED_PARAM_INFO f;
  TmAdvParam::BuildAdvancedParam("WakeUpCapability", "", info.data(), choices.data(), q, f);
  EXPECT_EQ(1u, q.EnumCurrentValue);

  auto none = Texts({});
  EXPECT_EQ(TmAdvParam::kParamNoChoices,
            TmAdvParam::BuildAdvancedParam("W", "", info.data(), none.data(), q, f));

  auto edit = Texts({"ParamDesc", "Address", "Type", "EDIT", "Default", "none", "LimitText", "12"});
  ASSERT_EQ(TmAdvParam::kParamBuilt,
            TmAdvParam::BuildAdvancedParam("NetworkAddress", "", edit.data(), nullptr, q, f));
  EXPECT_EQ(kStringParam, q.Type);
  EXPECT_STREQ("none", q.StrCurrentValue);
  EXPECT_STREQ("none", q.StrDefaultValue);
  EXPECT_EQ(12u, q.StrMaxLength);

  auto untyped = Texts({"ParamDesc", "X"});
  EXPECT_EQ(TmAdvParam::kParamNoDescription,
            TmAdvParam::BuildAdvancedParam("X", "", untyped.data(), nullptr, q, f));
  EXPECT_EQ(TmAdvParam::kParamNoDescription,
            TmAdvParam::BuildAdvancedParam("X", "", nullptr, nullptr, q, f));
}

TEST(AdvancedParamValueText, TextsAsTheyAreWritten) {
  ADVANCED_PARAM_INFO p = IntParam("Mask", 0, 0xFF, 1, 31, 16);
  EXPECT_STREQ("0x1f", AdvancedParamValueText(p, 16));
  EXPECT_STREQ("31", AdvancedParamValueText(p, 10));
  EXPECT_STREQ("3", AdvancedParamValueText(EnumParam("F", {3}, 3, 0), 16));
  EXPECT_STREQ("abc", AdvancedParamValueText(StrParam("S", 5, "abc"), 10));
}
