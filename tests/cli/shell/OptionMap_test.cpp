// Named options over command words.
#include <string>

#include <gtest/gtest.h>

#include "OptionMap.h"

namespace {

CmdArgs Words(std::initializer_list<const char*> words) {
  CmdArgs args;
  for (const char* w : words) args.emplace_back(w);
  return args;
}

struct Options {
  explicit Options(bool lower = false) : map(lower) {
    EXPECT_TRUE(map.AddFlagOption("-b", &b));
    EXPECT_TRUE(map.AddValueOption("-h", &h));
    EXPECT_TRUE(map.AddValueOption("-f", &f));
  }
  OptionMap map;
  bool b = true;
  TslyStringT<char> h = "old";
  TslyStringT<char> f = "old";
};

}  // namespace

TEST(OptionMap, RegistersEachNameOnce) {
  OptionMap map;
  bool flag = false;
  TslyStringT<char> value;
  EXPECT_TRUE(map.AddFlagOption("-x", &flag));
  EXPECT_FALSE(map.AddFlagOption("-x", &flag));
  EXPECT_FALSE(map.AddValueOption("-x", &value));
  EXPECT_TRUE(map.AddValueOption("-X", &value));  // names compare exactly
  EXPECT_FALSE(map.AddFlagOption(nullptr, &flag));
  EXPECT_FALSE(map.AddValueOption(nullptr, &value));
  EXPECT_FALSE(map.AddFlagOption("-n", nullptr));
}

TEST(OptionMap, EmptyRangeResetsEveryTarget) {
  Options o;
  int count = 99;
  EXPECT_EQ(o.map.Parse(Words({"list", "-b"}), 2, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(o.b);
  EXPECT_EQ(std::string(o.h.GetString()), "");
  EXPECT_EQ(std::string(o.f.GetString()), "");
}

TEST(OptionMap, FlagsAndValues) {
  Options o;
  int count = 0;
  EXPECT_EQ(o.map.Parse(Words({"list", "-h", "HostA", "-b"}), 1, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(o.b);
  EXPECT_EQ(std::string(o.h.GetString()), "HostA");
  EXPECT_EQ(std::string(o.f.GetString()), "");
  EXPECT_EQ(o.map.Parse(Words({"-f", "-h"}), 0, nullptr), 0);  // a value equal to an option name
  EXPECT_EQ(std::string(o.f.GetString()), "-h");
  EXPECT_EQ(std::string(o.h.GetString()), "");
}

TEST(OptionMap, LowerCasesValuesWhenAsked) {
  Options lower(true);
  EXPECT_EQ(lower.map.Parse(Words({"-f", "MAC"}), 0, nullptr), 0);
  EXPECT_EQ(std::string(lower.f.GetString()), "mac");
  Options asIs;
  EXPECT_EQ(asIs.map.Parse(Words({"-f", "MAC"}), 0, nullptr), 0);
  EXPECT_EQ(std::string(asIs.f.GetString()), "MAC");
}

TEST(OptionMap, Failures) {
  struct Case { CmdArgs words; };
  const Case cases[] = {
      {Words({"-b", "-b"})},               // repeated flag
      {Words({"-h", "a", "-h", "b"})},     // repeated option, first use valid
      {Words({"-q"})},                     // unknown
      {Words({"-B"})},                     // names compare exactly
      {Words({"-b", "-h"})},               // value missing
  };
  for (const Case& c : cases) {
    Options o;
    int count = 99;
    EXPECT_EQ(o.map.Parse(c.words, 0, &count), 1);
    EXPECT_EQ(count, 0);  // cleared first, not filled on failure
  }
  Options o;
  EXPECT_EQ(o.map.Parse(Words({"-h", "kept", "-b", "-b"}), 0, nullptr), 1);
  EXPECT_EQ(std::string(o.h.GetString()), "kept");  // set before the failure
  EXPECT_TRUE(o.b);
}
