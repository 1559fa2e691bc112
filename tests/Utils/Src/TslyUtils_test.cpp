// Small utilities: CRC-32 step, bounded string functions, address texts.
#include "SysRoot.h"
#include "TestRoot.h"
#include "TslyDebug.h"
#include "TslyUtils.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

// The function is the bare CRC step: the caller passes 0xFFFFFFFF at the start and inverts the
// result at the end. 0xCBF43926 is the well-known check value of CRC-32 for the digits 1 to 9.
// With length 0 the value comes back unchanged.
TEST(TslyUtils, Crc32StepMatchesIeee8023) {
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(0xCBF43926u, ~Wt3ComputeCrc32(digits, sizeof digits, 0xFFFFFFFFu));
  EXPECT_EQ(0x12345678u, Wt3ComputeCrc32(digits, 0, 0x12345678u));
  // Chained passes and arbitrary bytes agree with zlib.
  std::vector<uint8_t> block(1020);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 37 + 11);
  uint32_t crc = Wt3ComputeCrc32(block.data(), 500, 0xFFFFFFFFu);
  // The result of the first 500 bytes goes in as it is; inverting between passes would break the
  // chain. zlib inverts on both sides itself, so it starts from 0 and is compared with the
  // inverted value.
  crc = Wt3ComputeCrc32(block.data() + 500, 520, crc);
  EXPECT_EQ(static_cast<uint32_t>(crc32(0, block.data(), block.size())), ~crc);
}

// The size counts the closing NUL: "abc" and "def" need 7, so 6 fails with 34 (ERANGE on Linux)
// and leaves the old text. Bad arguments give 22 (EINVAL), among them a size of 0.
TEST(TslyUtils, StrcatSTable) {
  struct Case {
    const char* start;
    size_t size;
    const char* src;
    int rc;
    const char* result;
  };
  const Case cases[] = {
      {"abc", 7, "def", 0, "abcdef"},
      {"abc", 6, "def", 34, "abc"},
      {"", 1, "", 0, ""},
      {"", 1, "x", 34, ""},
      {"abc", 0, "d", 22, "abc"},
  };
  for (const Case& c : cases) {
    char buf[16] = {0};
    strcpy(buf, c.start);
    EXPECT_EQ(c.rc, strcat_s(buf, c.size, c.src)) << c.start << "+" << c.src << "/" << c.size;
    EXPECT_STREQ(c.result, buf);
  }
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  // There is no NUL within the 4 bytes, so the end of the old text cannot be found and the call is
  // refused.
  EXPECT_EQ(22, strcat_s(unterminated, sizeof unterminated, "x"));
  char buf[8] = "a";
  EXPECT_EQ(22, strcat_s(nullptr, 8, "x"));
  EXPECT_EQ(22, strcat_s(buf, 8, nullptr));
  EXPECT_EQ(22, strcat_s(buf, static_cast<size_t>(-1), "x"));  // negative as 32 bits
}

TEST(TslyUtils, StrncpySTable) {
  // As a count this means "as much as fits": "abcdef" into 4 bytes becomes "abc" with result 0. An
  // ordinary count that does not fit, such as 10, is an error and leaves empty text, unlike
  // strcat_s, which keeps the old one.
  const size_t kAll = static_cast<size_t>(-1);
  struct Case {
    size_t size;
    const char* src;
    size_t count;
    int rc;
    const char* result;
  };
  const Case cases[] = {
      {8, "abcdef", 3, 0, "abc"},
      {4, "abcdef", 10, 22, ""},
      {4, "abcdef", kAll, 0, "abc"},
      {4, "abc", kAll, 0, "abc"},
      {4, "abc", 3, 0, "abc"},
      {3, "abc", 3, 22, ""},
      {8, "ab", 5, 0, "ab"},
      {8, "abc", 0, 0, ""},
  };
  for (const Case& c : cases) {
    char buf[16];
    // The array is larger than any size in the table and filled with 'Z', so the byte just behind
    // the stated size shows whether the copy went too far.
    memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(c.rc, strncpy_s(buf, c.size, c.src, c.count)) << c.src << "/" << c.size << "/" << c.count;
    EXPECT_STREQ(c.result, buf) << c.src << "/" << c.size;
    EXPECT_EQ('Z', buf[c.size]);  // nothing written past the buffer
  }
  char buf[4];
  EXPECT_EQ(22, strncpy_s(buf, 0, "a", 1));
  EXPECT_EQ(22, strncpy_s(nullptr, 4, "a", 1));
  EXPECT_EQ(22, strncpy_s(buf, 4, nullptr, 1));
}

TEST(TslyUtils, AddressTextRoundTrips) {
  uint32_t v4 = 0;
  ASSERT_TRUE(IPv4StrToNum("192.168.0.1", v4));
  // The number holds the address in network order, first part at the lowest memory address, on any
  // machine. On a little-endian one its value is 0x0100A8C0, so it must not be used for arithmetic
  // without conversion.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&v4);
  EXPECT_EQ(0xC0, bytes[0]);
  EXPECT_EQ(0xA8, bytes[1]);
  EXPECT_EQ(0x00, bytes[2]);
  EXPECT_EQ(0x01, bytes[3]);
  TslyString s("unchanged");
  EXPECT_TRUE(IPv4NumToStr(v4, s));
  EXPECT_STREQ("192.168.0.1", s.GetString());
  const uint8_t raw[4] = {10, 0, 0, 254};
  EXPECT_TRUE(IPv4NumToStr(raw, s));
  EXPECT_STREQ("10.0.0.254", s.GetString());

  // The whole text must be an address with four parts up to 255; even one trailing blank is
  // refused.
  for (const char* bad : {"256.1.1.1", "1.2.3", "abc", "", "1.2.3.4 "}) EXPECT_FALSE(IsIPv4Addr(bad)) << bad;
  EXPECT_TRUE(IsIPv4Addr("0.0.0.0"));
  for (const char* bad : {"1::2::3", "12345::", "::g", ""}) EXPECT_FALSE(IsIPv6Addr(bad)) << bad;
  EXPECT_TRUE(IsIPv6Addr("fe80::1"));
  EXPECT_TRUE(IsIPv6Addr("::ffff:192.168.0.1"));

  uint8_t v6[16];
  // Fills 16 bytes, also in network order, from 0x20 to 0x29. Formatting them gives back the short
  // form, with the run of zeros written as "::".
  ASSERT_TRUE(IPv6StrToNum("2001:db8::ff00:42:8329", v6));
  EXPECT_EQ(0x20, v6[0]);
  EXPECT_EQ(0x29, v6[15]);
  EXPECT_TRUE(IPv6NumToStr(v6, s));
  EXPECT_STREQ("2001:db8::ff00:42:8329", s.GetString());
  const uint8_t zeros[16] = {0};
  EXPECT_TRUE(IPv6NumToStr(zeros, s));
  EXPECT_STREQ("::", s.GetString());
}

TEST(TslyUtils, Ipv6TextTracesAtLevel8) {
  std::string log = vtdm::RootPath("/tmp/test.log");
  unlink(log.c_str());
  // Level 8 is above 1, so the trace also goes to standard output, which is captured to keep it
  // out of the test's own output.
  TslyDebug::dwDbgLevel = 8;
  testing::internal::CaptureStdout();
  const uint8_t zeros[16] = {0};
  TslyString s;
  IPv6NumToStr(zeros, s);
  testing::internal::GetCapturedStdout();
  TslyDebug::dwDbgLevel = 0;
  std::string text = vtdm_test::ReadText(log);
  // The two blanks are there because level 8 has an empty tag. The location names the source file
  // of the function and not this test.
  EXPECT_NE(std::string::npos, text.find("VtDMAPI  " + std::to_string(getpid()) + " TslyUtils.cpp ("));
  EXPECT_NE(std::string::npos, text.find(": IPv6NumToStr: In.\n\r\n"));
  unlink(log.c_str());
}
