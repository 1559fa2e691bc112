// Conversions, driver version tests and message texts of the model's
// Utility, from hand-written cases.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Utility.h"

namespace {

// An IPv4 address as the model stores it: first octet in the lowest byte.
uint32_t Stored(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16 |
         static_cast<uint32_t>(d) << 24;
}

}  // namespace

TEST(UtilityTexts, MinimumDriverVersion) {
  struct Case { const char* text; bool windows; };
  const Case cases[] = {
      {"2.0.1000.61", true}, {"2.0.1000.60", false}, {"2.0.1000", false},  {"2.0.1001", true},
      {"2.1", true},         {"3", true},            {"1.9.9999.99", false}, {"2.0.1000.61 DBG", true},
      {"2-0-1000-61", true}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.windows, gUtil.IsMinimumDriverVersion(0, c.text)) << c.text;
    EXPECT_FALSE(gUtil.IsMinimumDriverVersion(1, c.text)) << c.text;
  }
  EXPECT_FALSE(gUtil.IsMinimumDriverVersion(0, nullptr));
  // Only the first 511 characters count: the fourth number lies beyond them.
  std::string long_text = "2.0.1000" + std::string(503, ' ') + ".61";
  EXPECT_FALSE(gUtil.IsMinimumDriverVersion(0, long_text.c_str()));
  std::string near = "2.0.1000" + std::string(500, ' ') + ".61";
  EXPECT_TRUE(gUtil.IsMinimumDriverVersion(0, near.c_str()));
}

TEST(UtilityTexts, DriverVersion8_10OrLater) {
  struct Case { uint32_t os; const char* text; bool later; };
  const Case cases[] = {
      {0, "8.10.4", false}, {0, "8.10.4.0", true}, {0, "8.10.5", true}, {0, "8.11", true},
      {0, "9", true},       {0, "8.9.99", false},  {1, "8.10.3", true}, {1, "8.10.2", false},
      {1, "8.10.2.0", true}, {0, "8.10.3.9", false}, {0, "7.99.99.99", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.later, gUtil.IsDriverVersion8_10OrLater(c.os, c.text)) << c.os << " " << c.text;
}

TEST(UtilityTexts, IntegerOperations) {
  EXPECT_EQ(0u, gUtil.RoundUpToMultiple(0, 128));
  EXPECT_EQ(128u, gUtil.RoundUpToMultiple(1, 128));
  EXPECT_EQ(128u, gUtil.RoundUpToMultiple(128, 128));
  EXPECT_EQ(256u, gUtil.RoundUpToMultiple(129, 128));
  EXPECT_EQ(3u, gUtil.DivideRoundUp(9, 4));
  EXPECT_EQ(2u, gUtil.DivideRoundUp(8, 4));
  EXPECT_EQ(2u, gUtil.DivideRounded(9, 4));   // 2.25
  EXPECT_EQ(3u, gUtil.DivideRounded(10, 4));  // 2.5
  EXPECT_EQ(0u, gUtil.Percent(5, 0));
  EXPECT_EQ(33u, gUtil.Percent(1, 3));
  EXPECT_EQ(67u, gUtil.Percent(2, 3));
  // A zero step or divisor answers 0 instead of stopping the program.
  EXPECT_EQ(0u, gUtil.RoundUpToMultiple(5, 0));
  EXPECT_EQ(0u, gUtil.DivideRoundUp(5, 0));
  EXPECT_EQ(0u, gUtil.DivideRounded(5, 0));
  // A result beyond 32 bits is held at the largest value.
  EXPECT_EQ(0xFFFFFFFFu, gUtil.Percent(0xFFFFFFFF, 1));
  EXPECT_EQ(150u, gUtil.Percent(3, 2));
  EXPECT_EQ(-1, gUtil.HighestBitIndex(0));
  EXPECT_EQ(0, gUtil.HighestBitIndex(1));
  EXPECT_EQ(7, gUtil.HighestBitIndex(0x80));
  EXPECT_EQ(31, gUtil.HighestBitIndex(0x80000001));
  EXPECT_EQ(0x3412, gUtil.ByteSwap16(0x1234));
  EXPECT_EQ(0x78563412u, gUtil.ByteSwap32(0x12345678));
  uint8_t bytes[4] = {};
  gUtil.IPv4ToBytes(Stored(192, 168, 1, 10), bytes);
  EXPECT_EQ(192, bytes[0]);
  EXPECT_EQ(168, bytes[1]);
  EXPECT_EQ(1, bytes[2]);
  EXPECT_EQ(10, bytes[3]);
}

TEST(UtilityTexts, SubnetMaskCheck) {
  struct Case { uint8_t a, b, c, d; int index; };
  const Case cases[] = {
      {255, 255, 255, 0, -1}, {255, 0, 0, 0, -1},   {255, 255, 255, 255, -1}, {255, 255, 0, 255, 2},
      {192, 168, 1, 10, 3},   {10, 0, 0, 0, 0},     {0, 0, 0, 0, 0},          {254, 0, 0, 0, 0},
      {255, 0, 255, 0, 1},    {255, 255, 252, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.index, gUtil.GetLastNonZeroOctetIndex(Stored(c.a, c.b, c.c, c.d)))
        << int(c.a) << "." << int(c.b) << "." << int(c.c) << "." << int(c.d);
}

TEST(UtilityTexts, DecimalField) {
  EXPECT_EQ(12, gUtil.ParseDecimalField("12", 2));
  EXPECT_EQ(-1, gUtil.ParseDecimalField("1a", 2));
  EXPECT_EQ(5, gUtil.ParseDecimalField("+5", 2));
  EXPECT_EQ(12, gUtil.ParseDecimalField("123", 2));  // exactly count characters
  EXPECT_EQ(0, gUtil.ParseDecimalField("99", 0));    // an empty field
  EXPECT_EQ(7, gUtil.ParseDecimalField(" 7", 2));
}

TEST(UtilityTexts, AddressAndNameTexts) {
  const uint8_t mac[6] = {0x00, 0x1a, 0x2B, 0xc3, 0xD4, 0xff};
  char digits[13];
  std::memset(digits, '#', sizeof digits);
  gUtil.MacToHexString(mac, digits);
  EXPECT_EQ("001A2BC3D4FF", std::string(digits, 12));
  EXPECT_EQ('#', digits[12]);  // no terminator written

  Utility::Text t;
  gUtil.Mac48ToText(t, 0xFFFF0A0B0C0D0E0FULL);
  EXPECT_STREQ("0F0E0D0C0B0A", t.GetString());
  const uint8_t wwn[8] = {0x20, 0x00, 0x00, 0x1b, 0x32, 0xAB, 0xcd, 0x01};
  gUtil.WWNToString(t, wwn);
  EXPECT_STREQ("20:00:00:1b:32:ab:cd:01", t.GetString());
  gUtil.Wwn64ToText(t, 0x01CDAB321B000020ULL);
  EXPECT_STREQ("20:00:00:1b:32:ab:cd:01", t.GetString());

  t = "old";
  gUtil.IPv4ToString(t, 0);
  EXPECT_STREQ("", t.GetString());
  gUtil.IPv4ToString(t, Stored(10, 1, 2, 3));
  EXPECT_STREQ("10.1.2.3", t.GetString());
  char buffer[16];
  EXPECT_EQ(1, gUtil.IPv4ToText(0, buffer));
  EXPECT_STREQ("0.0.0.0", buffer);
  EXPECT_EQ(1, gUtil.IPv4ToText(Stored(255, 255, 255, 255), buffer));
  EXPECT_STREQ("255.255.255.255", buffer);

  gUtil.HexText(t, 0xab, 6);
  EXPECT_STREQ("0000AB", t.GetString());
}

TEST(UtilityTexts, ByteTexts) {
  const uint8_t bytes[] = {'a', 'B', '1', 0x1F, 'x'};
  EXPECT_STREQ("6142311f", gUtil.BytesToHex(bytes, 4));
  EXPECT_STREQ("aB1", gUtil.BytesToText(bytes, 5, false));  // stops at the byte below 32
  EXPECT_STREQ("61", gUtil.BytesToText(bytes, 1, true));
  const uint8_t high[] = {'o', 'k', 0x80, 'z'};
  EXPECT_STREQ("ok", gUtil.BytesToText(high, 4, false));
  // Each call clears its area first.
  EXPECT_STREQ("7a", gUtil.BytesToHex(high + 3, 1));
  // At most 127 bytes are written as hexadecimal digits.
  std::vector<uint8_t> many(200, 0xAB);
  EXPECT_EQ(254u, std::strlen(gUtil.BytesToHex(many.data(), 200)));
  EXPECT_EQ(254u, std::strlen(gUtil.BytesToText(many.data(), 200, true)));
  std::vector<uint8_t> letters(300, 'q');
  EXPECT_EQ(255u, std::strlen(gUtil.BytesToText(letters.data(), 300, false)));
}

TEST(UtilityTexts, CimDateTime) {
  Utility::Text t;
  uint32_t converted = 7;
  gUtil.CimDateTimeToText(t, "20240131123456.000000+060", &converted);
  EXPECT_STREQ("2024-01-31 12:34:56 UTC+01:00", t.GetString());
  EXPECT_EQ(1u, converted);
  gUtil.CimDateTimeToText(t, "20240131123456.000000-330", &converted);
  EXPECT_STREQ("2024-01-31 12:34:56 UTC-05:30", t.GetString());
  const char* unchanged[] = {"20240131123456.000000+06", "20240131123456.000000:060",
                             "20240131123456:000000+060", "2024013112x456.000000+060", ""};
  for (const char* text : unchanged) {
    converted = 7;
    gUtil.CimDateTimeToText(t, text, &converted);
    EXPECT_STREQ(text, t.GetString());
    EXPECT_EQ(0u, converted) << text;
  }
  gUtil.CimDateTimeToText(t, nullptr, nullptr);
  EXPECT_STREQ("", t.GetString());
}

TEST(UtilityTexts, SplitText) {
  std::vector<Utility::Text> parts{Utility::Text("stale")};
  auto texts = [&parts]() {
    std::vector<std::string> out;
    for (const Utility::Text& p : parts) out.push_back(p.GetString());
    return out;
  };
  gUtil.SplitText(parts, "a,,b", ',');
  EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), texts());
  gUtil.SplitText(parts, ",a,", ',');
  EXPECT_EQ((std::vector<std::string>{"", "a"}), texts());
  gUtil.SplitText(parts, "whole", ',');
  EXPECT_EQ((std::vector<std::string>{"whole"}), texts());
  gUtil.SplitText(parts, "", ',');
  EXPECT_TRUE(parts.empty());
  gUtil.SplitText(parts, nullptr, ',');
  EXPECT_TRUE(parts.empty());
}

TEST(UtilityTexts, UnicastMacCheck) {
  struct Case { const char* text; bool valid; };
  const Case cases[] = {
      {"001122334455", true},   {"000000000000", false},     {"010000000000", false},
      {"0A0000000000", true},   {"00112233445", false},      {"00112233445566", true},
      {"00:11:22:33:44:55", false}, {"0a1122334455", true},  {"00112233445G", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, gUtil.IsValidUnicastMacText(c.text)) << c.text;
  EXPECT_FALSE(gUtil.IsValidUnicastMacText(nullptr));
}

TEST(UtilityTexts, SmallChecks) {
  EXPECT_TRUE(gUtil.IsIPv6MulticastText("ff02::1"));
  EXPECT_TRUE(gUtil.IsIPv6MulticastText("Ff05::2"));
  EXPECT_FALSE(gUtil.IsIPv6MulticastText("fe80::1"));
  EXPECT_FALSE(gUtil.IsIPv6MulticastText("f"));
  EXPECT_TRUE(gUtil.IsAllDigits(""));
  EXPECT_TRUE(gUtil.IsAllDigits("0123456789"));
  EXPECT_FALSE(gUtil.IsAllDigits("12a"));
  EXPECT_FALSE(gUtil.IsAllDigits("-1"));
  EXPECT_EQ(33u, gUtil.Unsupported(nullptr));
  EXPECT_EQ(33u, gUtil.Unsupported(&gUtil));
  EXPECT_STREQ("", gUtil.ReadRegistryValue("SOFTWARE\\Key").GetString());
  EXPECT_STREQ("", gUtil.ReadRegistryValue("Key", "Value").GetString());
}

TEST(UtilityTexts, FirmwareUpgradeMessages) {
  struct Case { int code; const char* text; };
  const Case cases[] = {
      {0, "Success upgrading the firmware.\r\n"},
      {2, "Improper command usage.\r\nInvoke 'command ?' for command usage information.\r\n"},
      {35, "Given firmware image version is same as or older than current NVRAM version. Please use Force option as True or 1 for force flash update !!!\r\n"},
      {62, "There is no supported network adapter found on this server!!!\r\nPlease make sure that devices are up and running."},
      {89, "Reserved message holder.\r\n"},
      {95, "Firmware Flash Upgrade is successful. Reboot is required for effective changes!!!\r\n"},
      {162, "Device is not up and running.\r\n Please make sure that drivers are loaded and interfaces are up"},
      {166, "Firmware upgrade Operation is NOT allowed by user as the adapter is in Firmware Lockdown Mode !!!\r\n"},
      {167, "Firmware flash update is failed with undefined error occurred !!!\r\n"},
      {-5, "Firmware flash update is failed with undefined error occurred !!!\r\n"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text, gUtil.GetFwUpgradeErrorText(c.code)) << c.code;
  // Every code from 0 to 166 has a text of its own.
  const std::string fallback = gUtil.GetFwUpgradeErrorText(-1);
  for (int code = 0; code <= 166; ++code) EXPECT_NE(fallback, gUtil.GetFwUpgradeErrorText(code)) << code;
}

TEST(UtilityTexts, TeamCommitMessages) {
  struct Case { int code; const char* text; };
  const Case cases[] = {
      {201, "Team %1 does not exist. Please try again."},
      {202, "Team %1 does not exist. Please try again."},
      {205, "The team \"%1\" is not a valid team."},
      {251, "%1 already exists, please use a different VLAN name.VLAN name is not case sensitive."},
      {268, "You must restart your computer for the new settings to take effect."},
      {297, "Network devices with multi-function mode enabled is supported only in a KVO or KVO-AFD team type.  Please refer to Help for assistance with disabling multi-function mode if other team types are desired."},
      {299, "One or more teams don't have adapters:\n"},
      {313, "%1 is configured to access the remote management features of this system. Including this adapter in a team will disrupt the system management features. For more information on the operation of this feature, please refer to the User's Guide. Do you want to continue?"},
      {209, "Failed to commit team configuration!"},
      {3000, "Failed to commit team configuration!"},
      {0, "Failed to commit team configuration!"},
  };
  for (const Case& c : cases) {
    Utility::Text t("previous");
    Utility::Text& back = gUtil.GetTeamCommitErrorText(t, c.code);
    EXPECT_EQ(&t, &back);
    EXPECT_STREQ(c.text, t.GetString()) << c.code;
  }
}

TEST(UtilityTexts, ByteBuffer) {
  ByteBuffer empty(0);
  EXPECT_EQ(nullptr, empty.Data());
  EXPECT_EQ(0u, empty.Size());
  ByteBuffer b(64);
  ASSERT_NE(nullptr, b.Data());
  EXPECT_EQ(64u, b.Size());
  for (uint64_t i = 0; i < b.Size(); ++i) EXPECT_EQ(0, b.Data()[i]) << i;
  b.Clear();
  EXPECT_EQ(nullptr, b.Data());
  EXPECT_EQ(0u, b.Size());
  b.Clear();  // twice is harmless
  EXPECT_EQ(0u, b.Size());
}
