// The port-mode change of a Zr4 board: which boards and codes are taken,
// the code stored, and the whole image after the change (the port words set
// directly and every preset option), worked out from the port-mode presets
// by hand and compared word for word.
#include "Zr4Option.h"

#include "Zr4OptionDevice.h"

#include <gtest/gtest.h>

namespace {

using vtdm_test::FuncAt;
using vtdm_test::kChipJw;
using vtdm_test::PortAt;
using vtdm_test::Zr4OptionDevice;

constexpr uint32_t kVendor = 0x1E6C;

void Put(std::vector<uint32_t>* image, uint32_t byte, uint32_t low, uint32_t width, uint32_t value) {
  uint32_t& w = (*image)[byte / 4];
  const uint32_t mask = (width == 32 ? 0xFFFFFFFFu : (1u << width) - 1) << low;
  w = (w & ~mask) | (value << low);
}

// The presets, one column per port mode: A 3 (group 0), B 14, C 2, D 3
// (group 1, 2), E 11, F 0.
enum Column { A, B, C, D, E, F };
struct Preset {
  bool port;  // else global (function for 82, written below)
  uint32_t byte, low, width;
  uint32_t v[6];
};
const Preset kPresets[] = {
    {false, 0x058, 8, 4, {4, 4, 3, 4, 4, 4}},              // 83
    {false, 0x088, 0, 32, {25, 25, 9, 25, 25, 25}},        // 117
    {false, 0x000, 4, 8, {1, 1, 1, 1, 1, 1}},              // 9
    {false, 0x118, 0, 8, {95, 95, 95, 95, 95, 95}},        // 218
    {false, 0x074, 16, 8, {95, 95, 95, 95, 95, 95}},       // 203
    {true, 0x08, 0, 8, {16, 16, 0, 16, 0, 0}},             // 10
    {true, 0x44, 0, 8, {102, 86, 68, 102, 52, 52}},        // 118
    {true, 0x14, 0, 16, {2, 8, 64, 2, 18, 18}},            // 27
    {true, 0x14, 16, 16, {2, 8, 64, 2, 18, 18}},           // 28
    {true, 0x18, 0, 4, {2, 0, 0, 2, 0, 0}},                // 29
    {true, 0x18, 7, 4, {2, 0, 0, 2, 0, 0}},                // 31
    {true, 0x18, 4, 3, {6, 6, 7, 6, 6, 6}},                // 30
    {true, 0x18, 11, 3, {6, 6, 7, 6, 6, 6}},               // 32
    {true, 0x18, 23, 1, {0, 1, 1, 0, 0, 0}},               // 239
    {true, 0x1C, 16, 8, {9, 49, 34, 9, 18, 18}},           // 57
    {true, 0x48, 8, 8, {0, 0, 0, 0, 27, 27}},              // 127
    {true, 0x18, 17, 3, {0, 7, 7, 7, 7, 7}},               // 145
    {true, 0x28, 17, 4, {2, 0, 0, 2, 0, 0}},               // 67
    {true, 0x3C, 0, 32, {127, 127, 127, 127, 127, 127}},   // 102
    {true, 0x28, 0, 1, {1, 1, 1, 1, 1, 1}},                // 59
    {true, 0x28, 3, 4, {15, 15, 15, 15, 15, 15}},          // 61
    {true, 0x08, 16, 4, {0, 0, 0, 0, 0, 0}},               // 26
    {true, 0x08, 8, 8, {0, 0, 0, 0, 0, 0}},                // 20
};
const uint32_t kOption82[6] = {4, 4, 2, 4, 4, 4};

// The image a change to column `col` storing `stored` makes of `before`.
std::vector<uint32_t> Expected(std::vector<uint32_t> image, Column col, uint32_t stored) {
  Put(&image, 0x02C, 0, 8, stored);
  const bool split = col == A || col == B || col == D;
  for (uint32_t p = 0; p < 4; ++p) {
    const uint32_t at = PortAt(p);
    if (col == A) Put(&image, at + 0x28, 17, 4, 2);
    Put(&image, at + 0x08, 20, 4, 1);
    Put(&image, at + 0x40, 0, 8, p == 0 || (col == F && p == 1) ? 17 : 0);
    Put(&image, at + 0x48, 0, 8, split && p != 0 ? 4 : 1);
    Put(&image, at + 0x40, 8, 4, split ? p % 2 : 0);
    Put(&image, at + 0x40, 12, 4, split ? p / 2 : 0);
  }
  if (col == A || col == B || col == C) Put(&image, 0x000, 29, 1, 0);
  for (const Preset& s : kPresets) {
    if (!s.port) Put(&image, s.byte, s.low, s.width, s.v[col]);
    for (uint32_t p = 0; s.port && p < 4; ++p) Put(&image, PortAt(p) + s.byte, s.low, s.width, s.v[col]);
  }
  // 82 and RDMA in every function: RoCE and iWARP where 117 offers them
  // (25 both, 9 RoCE only).
  for (uint32_t f = 0; f < 16; ++f) {
    Put(&image, FuncAt(f) + 0x2C, 14, 4, kOption82[col]);
    Put(&image, FuncAt(f) + 0x30, 0, 2, col == C ? 1 : 3);
  }
  return image;
}

TEST(Zr4PortMode, ABoardsAcceptedCodeAppliesItsPresets) {
  const struct {
    uint16_t device, subsystem;
    uint32_t ports;
    uint64_t code;
    Column column;
    uint32_t stored;
  } cases[] = {
      {0x1644, 0xE4F8, 4, 3, A, 3},
      {0x1644, 0xE4F8, 4, 14, B, 3},  // stored as 4x10G
      {0x1656, 0xE4F8, 2, 2, C, 2},
      {0x1666, 0xE4F8, 4, 14, B, 3},
      {0x1634, 0xE4F3, 4, 3, D, 3},
      {0x1634, 0xE4F4, 4, 3, D, 3},
      {0x1666, 0xE4F4, 1, 11, E, 11},
      {0x1666, 0xE4F3, 2, 0, F, 0},
  };
  for (const auto& c : cases) {
    Zr4OptionDevice d(kChipJw, c.ports, {kVendor, c.device, kVendor, c.subsystem});
    // Bits the change leaves: SR-IOV on, a neighbour of the port mode, a
    // port word it does not set.
    d.At(0x000) = 1u << 29 | 1u;
    d.At(0x02C) = 0x5A000000;
    d.At(PortAt(1) + 0x24) = 0x12345678;
    const std::vector<uint32_t> expected = Expected(d.image, c.column, c.stored);
    uint64_t v = c.code;
    EXPECT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 38, v, 1, false)) << c.device;
    for (size_t w = 0; w < expected.size(); ++w)
      EXPECT_EQ(expected[w], d.image[w]) << std::hex << c.device << "/" << c.subsystem << " code " << c.code
                                         << " byte 0x" << 4 * w;
    EXPECT_EQ(c.column == C ? "Info: Device does not support iWarp, enabling RoCE\n" : "", d.Console()) << c.device;
    uint64_t back = 0;
    EXPECT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 38, back, 0, false));
    EXPECT_EQ(c.stored, back);
  }
}

TEST(Zr4PortMode, RefusalsChangeNothing) {
  const struct {
    Zr4OptionDevice::Ids ids;
    uint64_t code;
    bool v2;
    std::string console;
  } cases[] = {
      // The demo host's Zr4 carries its own subsystem id: no board.
      {Zr4OptionDevice::kDemoZr4, 3, false, "This cfg option is not available on this Adapter"},
      // The ids of a board, but not of a listed edition (another vendor).
      {{0x1E6B, 0x1644, 0x1E6B, 0xE4F8}, 3, false, "This cfg option is not available on this Adapter"},
      {{kVendor, 0x1644, kVendor, 0xE4F8}, 2, false, "Invalid input value, Valid input value: [ 3 (4x10G), 14 (4x25G) ]\n"},
      {{kVendor, 0x1644, kVendor, 0xE4F8}, 2, true, "Invalid input value, Valid input value: [ 3 (4x10G), 14 (4x25G) ]"},
      {{kVendor, 0x1656, kVendor, 0xE4F8}, 14, false, "Invalid input value, Valid input value: [ 3 (4x10G), 2 (1x100G) ]\n"},
      {{kVendor, 0x1666, kVendor, 0xE4F4}, 3, false, "Invalid input value, Valid input value: [ 11 ]\n"},
      // The rule of the codes comes first.
      {{kVendor, 0x1644, kVendor, 0xE4F8}, 7, false,
       "Invalid input value, Valid input values: [ 0, 1, 2, 3, 4, 5, 11, 12, 13, 14, and 15 ]."},
  };
  for (const auto& c : cases) {
    Zr4OptionDevice d(kChipJw, 4, c.ids);
    d.At(0x02C) = 0x11;
    const std::vector<uint32_t> before = d.image;
    uint64_t v = c.code;
    EXPECT_EQ(-1, c.v2 ? access_cfg_value_zr4_v2(d.interp(), d.image.data(), 38, v, 1, false)
                       : access_cfg_value_zr4(d.interp(), d.image.data(), 38, v, 1, false));
    EXPECT_EQ(c.console, d.Console()) << std::hex << c.ids.did << " " << c.code;
    EXPECT_EQ(before, d.image);
  }
}

}  // namespace
