// The parameter operations on hand-made records: splitting a typed word,
// validating values, the value text and the single-parameter view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AdvancedCxtInfo.h"
#include "ShellTestUtil.h"

namespace {

using vtdm_test::ConsoleOf;

AdvParamRecord Integer(const char* desc, uint32_t min, uint32_t max, uint32_t step, uint32_t current,
                       uint32_t byDefault) {
  AdvParamRecord r;
  snprintf(r.Name, sizeof r.Name, "%s", desc);
  snprintf(r.Description, sizeof r.Description, "%s", desc);
  r.Type = kAdvParamInteger;
  r.IntMin = min;
  r.IntMax = max;
  r.IntStep = step;
  r.IntCurrentValue = current;
  r.IntDefaultValue = byDefault;
  return r;
}

AdvParamRecord Enumeration(const char* desc, std::vector<std::pair<uint32_t, const char*>> values, uint32_t current,
                           uint32_t byDefault) {
  AdvParamRecord r;
  snprintf(r.Name, sizeof r.Name, "%s", desc);
  snprintf(r.Description, sizeof r.Description, "%s", desc);
  r.Type = kAdvParamEnum;
  r.EnumCurrentValue = current;
  r.EnumDefaultValue = byDefault;
  for (const auto& v : values) {
    AdvancedParamEnumValue e;
    e.Value = v.first;
    e.ValueDescription = v.second;
    r.EnumValues.push_back(e);
  }
  return r;
}

AdvParamRecord Text(const char* desc, const char* current, const char* byDefault) {
  AdvParamRecord r;
  snprintf(r.Name, sizeof r.Name, "%s", desc);
  snprintf(r.Description, sizeof r.Description, "%s", desc);
  r.Type = kAdvParamString;
  snprintf(r.StrCurrentValue, sizeof r.StrCurrentValue, "%s", current);
  snprintf(r.StrDefaultValue, sizeof r.StrDefaultValue, "%s", byDefault);
  return r;
}

AdvParamMap MapOf(const std::vector<AdvParamRecord>& records) {
  AdvParamMap map;
  for (const AdvParamRecord& r : records) {
    std::string key = r.Description;
    for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    map.emplace(key, r);
  }
  return map;
}

const AdvParamMap kParams = MapOf({
    Integer("Receive Buffers", 16, 1024, 8, 256, 512),
    Enumeration("Interrupt Moderation", {{0, " Disabled "}, {1, "Enabled"}}, 1, 1),
    Text("Network Address", "", ""),
    Text("Driver Comment", "", ""),
    Integer("Rx", 1, 10, 1, 5, 5),
});

TEST(AdvancedParse, AKnownNameMatchesWholeAndTakesWhatFollowsTheEqualsSign) {
  struct Case {
    const char* word;
    bool matched;
    const char* name;
    const char* value;
  } cases[] = {
      {"Receive Buffers=64", true, "receive buffers", "=64"},
      {"RECEIVE BUFFERS", true, "receive buffers", ""},
      {"receive buffers==5", true, "receive buffers", "==5"},
      {"Rx=3", true, "rx", "=3"},
      // the beginning of a known name, or a known name followed by other text
      {"Receive", false, "receive", ""},
      {"receive buffersx=1", false, "receive buffersx", ""},
      {"rxq", false, "rxq", ""},
      {"bogus=a=b", false, "bogus=a", ""},
  };
  for (const Case& c : cases) {
    std::string name = "stale", value = "stale";
    EXPECT_EQ(c.matched, parseAdvancedParam(kParams, c.word, name, value)) << c.word;
    EXPECT_EQ(c.name, name) << c.word;
    if (c.matched) {
      EXPECT_EQ(c.value, value) << c.word;
    }
  }
}

TEST(AdvancedParse, ChassisSwitchNamesMapBackToTheParameterNames) {
  EXPECT_EQ("Speed & Duplex", mapChassisParamName("chassis sw speed & duplex"));
  EXPECT_EQ("Flow Control", mapChassisParamName("Chassis SW Flow Control"));
  EXPECT_EQ("Chassis SW", mapChassisParamName("Chassis SW"));
  EXPECT_EQ("Speed & Duplex", mapChassisParamName("Speed & Duplex"));
}

TEST(AdvancedValidate, IntegerInRangeAndOnTheStepIsTakenAnythingElseIsRefused) {
  struct Case {
    const char* value;
    int status;
  } cases[] = {
      {"64", 0}, {"16", 0}, {"1024", 0},
      {"60", 15}, {"2048", 15}, {"8", 15}, {"-8", 15}, {"", 15}, {"6 4", 15}, {"0x40", 15},
      // past 32 bits: must not wrap round into the range (4294967360 is 2^32 + 64)
      {"4294967360", 15},
  };
  for (const Case& c : cases) {
    char out[128] = "untouched";
    EXPECT_EQ(c.status, validateParam(kParams, "Receive Buffers", c.value, out)) << c.value;
    if (c.status == 0) {
      EXPECT_STREQ(c.value, out);
    }
  }
  char out[128];
  EXPECT_EQ(14, validateParam(kParams, "Transmit Buffers", "64", out));
}

TEST(AdvancedValidate, EnumerationValueIsItsDescriptionInAnyCaseTrimmedOfBlanks) {
  char out[128];
  EXPECT_EQ(0, validateParam(kParams, "interrupt moderation", "disabled", out));
  EXPECT_STREQ("0", out);
  EXPECT_EQ(0, validateParam(kParams, "Interrupt Moderation", "ENABLED", out));
  EXPECT_STREQ("1", out);
  EXPECT_EQ(15, validateParam(kParams, "Interrupt Moderation", "1", out));
  EXPECT_EQ(15, validateParam(kParams, "Interrupt Moderation", "Enabledx", out));
}

TEST(AdvancedEnum, ValuesAndDescriptionsConvertBothWays) {
  const AdvParamRecord speed = Enumeration("Speed", {{6, "Auto"}, {10, "10 Gbps Full"}, {3, "100 Mbps"}}, 6, 6);
  EXPECT_EQ("10 Gbps Full", enumValueToName(speed, "10"));
  EXPECT_EQ("", enumValueToName(speed, "7"));
  EXPECT_EQ("10", enumNameToValue(speed, "10 gbps full"));
  EXPECT_EQ("3", enumNameToValue(speed, "100 MBPS"));
  EXPECT_EQ("", enumNameToValue(speed, "1 Gbps"));
  EXPECT_EQ("", enumNameToValue(speed, ""));
  EXPECT_EQ("", enumNameToValue(Enumeration("Empty", {}, 0, 0), "Auto"));
}

TEST(AdvancedValidate, NetworkAddressTakesAUnicastAddressOrNotPresent) {
  char out[128] = "untouched";
  EXPECT_EQ(0, validateParam(kParams, "Network Address", "not present", out));
  EXPECT_STREQ("", out);
  EXPECT_EQ(0, validateParam(kParams, "Network Address", "NOT PRESENT", out));
  EXPECT_EQ(0, validateParam(kParams, "Network Address", "026b0004aa01", out));
  EXPECT_STREQ("026b0004aa01", out);
  for (const char* bad : {"000000000000", "016b0004aa01", "026b0004aa0", "zz6b0004aa01"}) {
    int status = -1;
    const std::string printed = ConsoleOf([&] { status = validateParam(kParams, "Network Address", bad, out); });
    EXPECT_EQ(15, status) << bad;
    EXPECT_EQ("Invalid MAC address format\n", printed) << bad;
  }
  // a text parameter of any other name takes no value
  EXPECT_EQ(15, validateParam(kParams, "Driver Comment", "abc", out));
}

TEST(AdvancedFormat, CurrentValueTextWithTheDefaultMarked) {
  EXPECT_EQ("256", formatParamValue(Integer("A", 0, 1000, 1, 256, 512)));
  EXPECT_EQ("512 (Default)", formatParamValue(Integer("A", 0, 1000, 1, 512, 512)));
  EXPECT_EQ("Enabled (Default)", formatParamValue(Enumeration("E", {{0, "Disabled"}, {1, "Enabled"}}, 1, 1)));
  EXPECT_EQ("Disabled", formatParamValue(Enumeration("E", {{0, "Disabled"}, {1, "Enabled"}}, 0, 1)));
  // a current value that is no choice shows the default's
  EXPECT_EQ("Enabled (Default)", formatParamValue(Enumeration("E", {{0, "Disabled"}, {1, "Enabled"}}, 7, 1)));
  EXPECT_EQ("026b00040001", formatParamValue(Text("Network Address", "026b00040001", "")));
}

TEST(AdvancedShow, EachTypeShowsItsCurrentAndValidSettings) {
  const std::vector<AdvParamRecord> list = {
      Integer("Receive Buffers", 16, 1024, 8, 256, 512),
      Integer("Rx", 1, 10, 1, 5, 5),
      Enumeration("Interrupt Moderation", {{0, "Disabled"}, {1, "Enabled"}}, 0, 1),
      Text("Network Address", "", ""),
  };
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"receive buffers",
       "\nReceive Buffers\n--------------------------------------------\n"
       "Current setting:\t\t\t256\n\nValid settings:\t\t\t\t16 - 1024 inclusive\n"
       "\t\t\t\t\twith increments of 8\n\t\t\t\t\t512 (Default)\n"},
      {"RX",
       "\nRx\n--------------------------------------------\n"
       "Current setting:\t\t\t5\n\nValid settings:\t\t\t\tvalue between 1 and 10\n\t\t\t\t\t5 (Default)\n"},
      {"Interrupt Moderation",
       "\nInterrupt Moderation\n--------------------------------------------\n"
       "Current setting:\t\t\tDisabled\n\nValid settings:\t\t\t\tDisabled\n\t\t\t\t\tEnabled (Default)\n"},
      {"network address",
       "\nNetwork Address\n--------------------------------------------\n"
       "Current setting:\t\t\tNot Present\n\nValid settings:\t\t\t\t"
       "A valid MAC address with 12-digit \n\t\t\t\t\thexadecimal number.\n"
       "\t\t\t\t\tIt has to be a unicast address \n\t\t\t\t\tand cannot be all zeros.\n"
       "\t\t\t\t\tUse \"Not Present\" to delete the setting.\n"},
  };
  for (const Case& c : cases) {
    bool found = false;
    EXPECT_EQ(c.expected, ConsoleOf([&] { found = displayParamSettings(list, c.name); })) << c.name;
    EXPECT_TRUE(found) << c.name;
  }
  bool found = true;
  EXPECT_EQ("", ConsoleOf([&] { found = displayParamSettings(list, "Transmit Buffers"); }));
  EXPECT_FALSE(found);
}

}  // namespace
