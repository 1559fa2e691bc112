// Numbers and words read without sscanf: the plain forms are read as sscanf
// reads them, every other form is refused (its reader then asks sscanf).
#include "PlainNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainNumbers, HexReadsPlainDigitsAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool read;
    unsigned value;
    const char* rest;  // what follows the number when read
  } cases[] = {
      {"81:00.0", true, 0x81, ":00.0"},
      {"0", true, 0, ""},
      {"fFeE0003 x", true, 0xFFEE0003, " x"},
      {"DEADBEEF", true, 0xDEADBEEF, ""},
      {"123456789", false, 0, ""},  // nine digits: more than sscanf's unsigned holds
      {"0x1F", false, 0, ""},       // sscanf reads on past the prefix
      {"0X1F", false, 0, ""},
      {" 12", false, 0, ""},        // sscanf skips the blank first
      {"-1", false, 0, ""},
      {"", false, 0, ""},
      {"g1", false, 0, ""},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    unsigned v = 7;
    EXPECT_EQ(c.read, vtdm::PlainHex(p, &v)) << c.text;
    if (!c.read) continue;
    EXPECT_EQ(c.value, v) << c.text;
    EXPECT_EQ(std::string(c.rest), p) << c.text;
  }
}

TEST(PlainNumbers, DecimalReadsPlainDigitsAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool read;
    unsigned value;
  } cases[] = {
      {"7.14.2", true, 7}, {"0", true, 0}, {"999999999", true, 999999999},
      {"1000000000", false, 0},  // ten digits
      {"+7", false, 0}, {" 7", false, 0}, {"", false, 0}, {".5", false, 0},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    unsigned v = 3;
    EXPECT_EQ(c.read, vtdm::PlainDecimal(p, &v)) << c.text;
    if (c.read) {
      EXPECT_EQ(c.value, v) << c.text;
    }
  }
}

TEST(PlainNumbers, WordsAfterBlanksUpToTheirLimit) {
  const char* p = "  eth2\t00000000 0101000A";
  char word[9];
  ASSERT_TRUE(vtdm::PlainWord(p, word, 8));
  EXPECT_STREQ("eth2", word);
  ASSERT_TRUE(vtdm::PlainWord(p, word, 8));
  EXPECT_STREQ("00000000", word);
  ASSERT_TRUE(vtdm::PlainWord(p, word, 8));
  EXPECT_STREQ("0101000A", word);
  EXPECT_FALSE(vtdm::PlainWord(p, word, 8)) << "nothing left";
  const char* longer = "123456789 x";
  EXPECT_FALSE(vtdm::PlainWord(longer, word, 8)) << "sscanf would cut the word in two";
}

}  // namespace
