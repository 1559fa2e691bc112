// The firmware version texts after a Morvik management firmware upgrade:
// their number, and whether the firmware wants the MAC partition image
// (from 7.a.0.0 on), worked out by hand.
#include "MorvikMfwFinish.h"

#include <gtest/gtest.h>

namespace {

TEST(MorvikMfwFinish, VersionTextsAndTheMacPartitionThreshold) {
  const struct {
    const char* text;
    uint32_t number;
    bool mac_partition;
  } cases[] = {
      {"7.a.0.0", 0x070A0000, true},  {"7.9.ff.ff", 0x0709FFFF, false}, {"7.10.2.3", 0x07100203, true},
      {"7.b.1", 0x070B0100, true},    {"7.a", 0, false},                {"", 0, false},
      {"8.0.0.0", 0x08000000, true},  {"6.ff.ff.ff", 0x06FFFFFF, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.number, morvik_mfw_version_number(c.text));
    EXPECT_EQ(c.mac_partition, morvik_mfw_wants_mac_partition(c.text));
  }
}

}  // namespace
