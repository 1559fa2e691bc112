// The Zr4 option access without META: the value rules with their messages,
// the fixed places of the options, the entities a read or write visits, the
// options with rules of their own, on the demo host's Zr4 (a two-port JW
// adapter) and on the other chip kinds. Expected places and texts are the
// image layout's and the messages' as the adapter's configuration defines
// them, written out here by hand.
#include "Zr4Option.h"

#include "AdapterInfo.h"
#include "TestRoot.h"
#include "Zr4OptionDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using vtdm_test::FuncAt;
using vtdm_test::kChipJw;
using vtdm_test::kChipVk7;
using vtdm_test::PortAt;
using vtdm_test::Zr4OptionDevice;

std::string Range(unsigned value, unsigned high, unsigned low = 0) {
  char t[128];
  snprintf(t, sizeof t, "Invalid input value, %u is out of valid range [ %u - %u ].", value, low, high);
  return t;
}

TEST(Zr4OptionRules, ValuesAndMessages) {
  Zr4OptionDevice d;
  const std::string speeds =
      "Invalid input value, Valid input values: [ 1, 2, 4, 8, 16, 32 and 64 ]. Value can be logically ORed as well";
  const std::string flow =
      "Invalid input value, Valid input values: [ 1, 2 and 4 ]"
      "Combination of these valid values are also allowed. Example: 0x6, 0x7";
  const std::string protocols =
      "Invalid input value, Valid input values: [ Ethernet(0x1), FCoE(0x2), iSCSI(0x4), RoCE(0x8), iWarp(0x10) ]."
      "Combination of these valid values are also allowed. Example: 0x19";
  const struct {
    uint32_t option;
    uint64_t value;
    bool accepted;
    std::string message;
  } cases[] = {
      {9, 2, true, ""},
      {9, 8, false, Range(8, 7)},
      {9, 0x100000002ull, true, ""},  // the rule looks at the low 32 bits
      {11, 1, true, ""},
      {11, 2, false, Range(2, 1)},
      {141, 3, false, Range(3, 2)},
      {193, 3, true, ""},
      {193, 4, false, Range(4, 3)},
      {126, 4, true, ""},
      {212, 7, false, Range(7, 6)},
      {10, 16, true, ""},
      {10, 17, false, Range(17, 16)},
      {114, 33, false, Range(33, 32)},
      {75, 8, true, ""},
      {75, 5, false, "Invalid input value, Valid input values: [ 0, 7, 8 and 9 ]."},
      {81, 0, true, ""},
      {27, 0x80, false, speeds},
      {27, 0x81, true, ""},
      {28, 64, true, ""},
      {29, 7, true, ""},
      {31, 8, false, "Invalid input value, Valid input values: [ 0, 1, 2 ,4, 5, 6 and 7 ]."},
      {30, 3, false, flow},
      {30, 6, true, ""},
      {32, 0, false, flow},
      {34, 0xFFFF, true, ""},
      {34, 0x10000, false, "Invalid input value, Valid input values: [ 0 to 0xFFFF ]"},
      {38, 5, true, ""},
      {38, 11, true, ""},
      {38, 6, false, "Invalid input value, Valid input values: [ 0, 1, 2, 3, 4, 5, 11, 12, 13, 14, and 15 ]."},
      {38, 16, false, "Invalid input value, Valid input values: [ 0, 1, 2, 3, 4, 5, 11, 12, 13, 14, and 15 ]."},
      {69, 7, true, ""},
      {69, 5, false, "Invalid input value, Valid input values: [ 0, 3 ,4, and 7 ]."},
      {99, 0x12345678, false, ""},
      {99, 0x00000E1234567890ull, true, ""},
      {117, 0x19, true, ""},
      {117, 0x20, false, protocols},
      {145, 7, true, ""},
      {145, 3, false, "Invalid input value, Valid input values: [ 0, 1, 2 and 7 ]."},
      {191, 0, true, ""},
      {191, 5, true, ""},
      {191, 4, false, Range(4, 15, 5)},
      {191, 16, false, Range(16, 15, 5)},
      {57, 0xFFFFFFFF, true, ""},
      {218, 95, true, ""},
      {127, 27, true, ""},  // a port-mode preset
      {1, 0, false, ""},    // no rule: refused silently
      {400, 1, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.accepted, is_valid_option_value_Zr4(c.option, c.value)) << c.option << " = " << c.value;
    EXPECT_EQ(c.message, d.Console()) << c.option << " = " << c.value;
  }
}

TEST(Zr4OptionAccess, FixedPlacesOfTheOptions) {
  Zr4OptionDevice d(kChipVk7, 4);
  d.Select(0, 1);  // port 1, function 1
  // The adapter offers RoCE (protocol mask at 0x088) in every case.
  const struct {
    uint32_t option;
    uint64_t value;
    uint32_t byte;  // the word changed
    uint32_t word;  // its value after the write
  } cases[] = {
      {9, 5, 0x000, 5u << 4},
      {17, 3, 0x024, 3u << 3},
      {105, 1, 0x02C, 1u << 29},
      {113, 1, 0x034, 1u << 12},
      {248, 1, 0x070, 1u << 30},
      {83, 15, 0x058, 15u << 8},
      {108, 0xDEADBEEF, 0x080, 0xDEADBEEF},
      {218, 95, 0x118, 95},
      {20, 5, PortAt(1) + 0x08, 5u << 8},
      {26, 2, PortAt(1) + 0x08, 2u << 16},
      {23, 1, PortAt(1) + 0x10, 1u << 1},
      {28, 0x41, PortAt(1) + 0x14, 0x41u << 16},
      {31, 6, PortAt(1) + 0x18, 6u << 7},
      {212, 6, PortAt(1) + 0x18, 6u << 20},
      {239, 1, PortAt(1) + 0x18, 1u << 23},
      {34, 0xABCD, PortAt(1) + 0x1C, 0xABCD},
      {67, 7, PortAt(1) + 0x28, 7u << 17},
      {127, 27, PortAt(1) + 0x48, 27u << 8},
      {69, 4, FuncAt(1) + 0x14, 4},
      {95, 0xFF, FuncAt(1) + 0x14, 0xFFu << 23},
      {75, 9, FuncAt(1) + 0x18, 9u << 7},
      {191, 12, FuncAt(1) + 0x2C, 12u << 27},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> expected(4240 / 4, 0);
    expected[0x088 / 4] = 0x8;
    d.image = expected;
    expected[c.byte / 4] = c.word;
    uint64_t v = c.value;
    ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), c.option, v, 1, false)) << c.option;
    EXPECT_EQ(expected, d.image) << "option " << c.option;
    uint64_t back = 0;
    ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), c.option, back, 0, false));
    EXPECT_EQ(c.value, back) << "option " << c.option;
  }
  EXPECT_EQ("", d.Console());
}

TEST(Zr4OptionAccess, RefusalsLeaveTheImageAlone) {
  Zr4OptionDevice d;
  const std::vector<uint32_t> zeros = d.image;
  uint64_t v = 8;
  EXPECT_EQ(-1, access_cfg_value_zr4(d.interp(), d.image.data(), 9, v, 1, false));
  EXPECT_EQ(Range(8, 7), d.Console());
  // Option 193 passes its rule, but the fixed table does not hold it.
  v = 3;
  EXPECT_EQ(-1, access_cfg_value_zr4(d.interp(), d.image.data(), 193, v, 1, false));
  EXPECT_EQ("Unsupported Parameter\n", d.Printed());
  // A value its rule accepts but its field cannot hold would spill into the
  // neighbouring fields: refused.
  v = 0x100000001ull;
  EXPECT_EQ(-1, access_cfg_value_zr4(d.interp(), d.image.data(), 117, v, 1, false));
  v = 0x100;
  EXPECT_EQ(-1, access_cfg_value_zr4(d.interp(), d.image.data(), 57, v, 1, false));
  v = 0x12345678;
  EXPECT_EQ(-1, access_cfg_value_zr4(d.interp(), d.image.data(), 99, v, 1, false));
  // RoCE priority while the adapter does not offer RoCE.
  v = 3;
  EXPECT_EQ(-1, access_cfg_value_zr4(d.interp(), d.image.data(), 20, v, 1, true));
  EXPECT_EQ("Error: RoCE Priority cannot be set as RoCE is disabled on the adapter\r\n", d.Console());
  EXPECT_EQ(zeros, d.image);
}

TEST(Zr4OptionAccess, TheVersionNumberKeepsItsTopByte) {
  Zr4OptionDevice d;
  d.At(0x07C) = 0xAB000000;
  uint64_t v = 0x123456;
  ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 107, v, 1, false));
  EXPECT_EQ(0xAB123456u, d.At(0x07C));
}

TEST(Zr4OptionAccess, LldpMacIsTheCurrentPortsTwoWords) {
  Zr4OptionDevice d(kChipJw, 4);
  d.Select(0, 2);
  uint64_t v = 0x00000E1234567890ull;
  ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 99, v, 1, true));
  EXPECT_EQ(0x00000E12u, d.At(PortAt(2) + 0x34));
  EXPECT_EQ(0x34567890u, d.At(PortAt(2) + 0x38));
  EXPECT_EQ(0u, d.At(PortAt(0) + 0x34));
  uint64_t back = 0;
  ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 99, back, 0, false));
  EXPECT_EQ(0x00000E1234567890ull, back);
}

TEST(Zr4OptionAccess, EntitiesAReadAndAWriteVisit) {
  // Two ports: a write to all ports writes two blocks; a read with all
  // gives the last port's; the all-ports form reads port 3 whatever the count.
  Zr4OptionDevice d(kChipJw, 2);
  uint64_t v = 2;
  ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 26, v, 1, true));
  EXPECT_EQ(2u << 16, d.At(PortAt(0) + 0x08));
  EXPECT_EQ(2u << 16, d.At(PortAt(1) + 0x08));
  EXPECT_EQ(0u, d.At(PortAt(2) + 0x08));
  d.At(PortAt(1) + 0x08) = 1u << 16;
  d.At(PortAt(3) + 0x08) = 3u << 16;
  uint64_t back = 0;
  ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 26, back, 0, true));
  EXPECT_EQ(1u, back);
  ASSERT_EQ(0, access_cfg_value_zr4_v2(d.interp(), d.image.data(), 26, back, 0, false));
  EXPECT_EQ(3u, back);
  v = 1;
  ASSERT_EQ(0, access_cfg_value_zr4_v2(d.interp(), d.image.data(), 23, v, 1, false));
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(2u, d.At(PortAt(p) + 0x10)) << p;
  // A function option: a write to all writes sixteen blocks; a read of all
  // visits none and leaves the value.
  v = 0x7F;
  ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 84, v, 1, true));
  for (uint32_t f = 0; f < 16; ++f) EXPECT_EQ(0x7Fu << 3, d.At(FuncAt(f) + 0x14)) << f;
  back = 55;
  ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 84, back, 0, true));
  EXPECT_EQ(55u, back);
}

TEST(Zr4OptionAccess, FunctionHideOfEveryFunction) {
  for (uint32_t ports : {4u, 2u}) {
    Zr4OptionDevice d(kChipJw, ports);
    uint64_t v = 1;
    ASSERT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 187, v, 1, true));
    for (uint32_t f = 0; f < 16; ++f) {
      const bool hidden = ports == 2 && (f % 8) >= 4;
      EXPECT_EQ(hidden ? 1u << 26 : 0u, d.At(FuncAt(f) + 0x18)) << ports << " ports, block " << f;
    }
  }
}

TEST(Zr4OptionAccess, FunctionBlocksOfTheChips) {
  {
    Zr4OptionDevice jw(kChipJw);
    EXPECT_EQ(8, SHMEM_FUNC(1));
    EXPECT_EQ(4, SHMEM_FUNC(8));
    jw.Select(0, 3);
    EXPECT_EQ(9u, get_fun_idx_zr4());
    uint64_t v = 3;
    ASSERT_EQ(0, access_cfg_value_zr4(jw.interp(), jw.image.data(), 69, v, 1, false));
    EXPECT_EQ(3u, jw.At(FuncAt(9) + 0x14));
  }
  Zr4OptionDevice vk7(kChipVk7);
  EXPECT_EQ(1, SHMEM_FUNC(1));
  EXPECT_EQ(8, SHMEM_FUNC(8));
  vk7.Select(0, 3);
  EXPECT_EQ(3u, get_fun_idx_zr4());
}

// A selected function past the image's sixteen blocks (PCI device 2) or a
// port past its four reaches no block: refused, nothing written.
TEST(Zr4OptionAccess, ADeviceOutsideTheImageIsRefused) {
  Zr4OptionDevice d(kChipVk7, 4);
  const std::vector<uint32_t> zeros = d.image;
  d.Select(2, 1);
  uint64_t v = 3;
  EXPECT_EQ(-1, access_cfg_value_zr4(d.interp(), d.image.data(), 69, v, 1, false));
  EXPECT_EQ(-1, access_cfg_value_zr4(d.interp(), d.image.data(), 26, v, 1, false));
  d.Select(0, 4);
  d.device().Toe("PORT_CNT", "8");
  EXPECT_EQ(-1, access_cfg_value_zr4(d.interp(), d.image.data(), 26, v, 1, false));
  EXPECT_EQ(zeros, d.image);
}

TEST(Zr4OptionAccess, BitFields) {
  std::vector<uint32_t> w = {0, 0x00000A00, 0xCAFEF00D};
  EXPECT_EQ(0xAu, get_opt_from_buf(w.data(), 40, 4));
  EXPECT_EQ(0xCAFEF00Du, get_opt_from_buf(w.data(), 64, 32));
  set_opt_in_buf(w.data(), 40, 4, 5);
  EXPECT_EQ(0x00000500u, w[1]);
  EXPECT_STREQ("4x25G", get_port_mode_str(14));
  EXPECT_STREQ("2X40G", get_port_mode_str(0));
  EXPECT_EQ(nullptr, get_port_mode_str(6));
}

// RDMA enablement of the selected function: by the adapter's protocols, or
// forced.
TEST(Zr4OptionAccess, RdmaEnablement) {
  const struct {
    uint32_t protocols;
    uint64_t value;
    int status;
    uint32_t bits;  // bits 0-1 of the selected function's word 0x30
    std::string console;
  } cases[] = {
      {0x01, 1, -1, 0, "Error: Device does not support RDMA\n"},
      {0x08, 1, 0, 1, ""},
      {0x10, 1, -1, 0, "Error: Device does not support RoCE\n"},
      {0x08, 2, -1, 0, "Error: Device does not support iWarp\n"},
      {0x18, 3, 0, 3, ""},
      {0x08, 3, 0, 1, "Info: Device does not support iWarp, enabling RoCE\n"},
      {0x10, 3, 0, 2, "Info: Device does not support RoCE, enabling iWarp\n"},
      {0x18, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    Zr4OptionDevice d(kChipVk7);
    d.Select(0, 1);
    d.At(0x088) = c.protocols;
    d.At(FuncAt(1) + 0x30) = 0xF0;
    uint64_t v = c.value;
    EXPECT_EQ(c.status, access_cfg_value_zr4(d.interp(), d.image.data(), 202, v, 1, false)) << c.value;
    EXPECT_EQ(c.console, d.Console()) << c.protocols << " " << c.value;
    if (c.status == 0) {
      EXPECT_EQ(c.value == 0 ? 0u : 0xF0u | c.bits, d.At(FuncAt(1) + 0x30)) << c.value;
    }
    EXPECT_EQ(0u, d.At(FuncAt(0) + 0x30));
  }
  // Forced: written whatever the adapter offers.
  Zr4OptionDevice d(kChipVk7);
  setenv("FORCE_RDMA", "1", 1);
  uint64_t v = 2;
  EXPECT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 202, v, 1, true));
  unsetenv("FORCE_RDMA");
  for (uint32_t f = 0; f < 16; ++f) EXPECT_EQ(2u, d.At(FuncAt(f) + 0x30)) << f;
  EXPECT_EQ("", d.Console());
}

// Forcing RDMA past the device's check is a warning of the library's log;
// a write that is not forced says nothing of it.
TEST(Zr4OptionAccess, ForcedRdmaIsLogged) {
  const std::string log = vtdm_test::TestRoot() + "/var/tmp/vtmapilnx.log";
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = 0x2;
  const char kLine[] = "RDMA enablement is forced: the device's RDMA capabilities are not checked";
  Zr4OptionDevice d(kChipVk7);
  d.At(0x088) = 0x8;
  uint64_t v = 1;
  EXPECT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 202, v, 1, false));
  const std::string before = vtdm_test::ReadText(log);
  EXPECT_EQ(std::string::npos, before.find(kLine));
  force_rdma_zr4_jw = true;
  EXPECT_EQ(0, access_cfg_value_zr4(d.interp(), d.image.data(), 202, v, 1, false));
  force_rdma_zr4_jw = false;
  tmapi.debug_level = saved;
  EXPECT_NE(std::string::npos, vtdm_test::ReadText(log).find(kLine));
}

}  // namespace
