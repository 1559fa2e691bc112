// Enumeration lists: value and name texts, the size rules and the short buffer.
#include "AdvParams.h"
#include "ChipSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kWakeUp("0\0None\0" "1\0Magic Packet\0\0", 23);

}  // namespace

TEST(NicParamEnumInfo, SizeQueryThenFill) {
  uint32_t len = 0;
  EXPECT_EQ(0u, GetNicParamEnumInfo(EnumMapping_WakeUpCap_default, nullptr, &len));
  EXPECT_EQ(kWakeUp.size(), len);
  char buf[64];
  memset(buf, 'x', sizeof buf);
  len = sizeof buf;
  EXPECT_EQ(0u, GetNicParamEnumInfo(EnumMapping_WakeUpCap_default, buf, &len));
  EXPECT_EQ(kWakeUp.size(), len);
  EXPECT_EQ(kWakeUp, std::string(buf, len));
  EXPECT_EQ('x', buf[len]);  // nothing beyond the list
}

TEST(NicParamEnumInfo, ExactAndShortBuffers) {
  struct Case {
    uint32_t len;
    uint32_t result;
    size_t copied;  // bytes of the list that arrive
  } cases[] = {
      {23, 0, 23},  // exact: everything, closing terminator included
      {22, 3, 22},  // one short: every text, no closing terminator
      {10, 3, 9},   // texts only while they fit: "0", "None", "1"
      {1, 3, 0},
  };
  for (const Case& c : cases) {
    char buf[64];
    memset(buf, 'x', sizeof buf);
    uint32_t len = c.len;
    EXPECT_EQ(c.result, GetNicParamEnumInfo(EnumMapping_WakeUpCap_default, buf, &len)) << c.len;
    EXPECT_EQ(23u, len) << c.len;
    EXPECT_EQ(kWakeUp.substr(0, c.copied), std::string(buf, c.copied)) << c.len;
    EXPECT_EQ('x', buf[c.copied]) << c.len;
  }
}

TEST(NicParamEnumInfo, StopsAtInvalidWhateverItsValue) {
  // The speed-and-duplex table ends with value 0xffffffff, the others with 100.
  uint32_t len = 0;
  GetNicParamEnumInfo(EnumMapping_SpeedDuplex_default, nullptr, &len);
  std::string buf(len, 'x');
  ASSERT_EQ(0u, GetNicParamEnumInfo(EnumMapping_SpeedDuplex_default, &buf[0], &len));
  EXPECT_EQ(std::string::npos, buf.find("Invalid"));
  EXPECT_NE(std::string::npos,
            buf.find(std::string("30", 3) + "100000baseCR_Full" + std::string(2, '\0')));
  EXPECT_EQ(0u, buf.find(std::string("0\0" "10BaseT/Half\0", 15)));
}
