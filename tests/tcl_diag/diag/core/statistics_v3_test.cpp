// The version-3 statistics entry point on the demo host: which counters each
// family's driver supports.
#include "DemoLibrary.h"
#include "VtmapiStatistics.h"

using namespace vtdm_test;

TEST(NicStatisticsV3Entry, SupportedBitsPerFamily) {
  DemoLibrary lib;
  ASSERT_EQ(VTMAPI_OK, lib.status);
  struct Case {
    const char* ifname;
    uint64_t genBits;
    uint64_t ethBits;
  } const cases[] = {
      // Wexa: both counts, errors, frames by kind, CRC, receive discards.
      {"eth0", 0x3 | 0xC | 0x40 | 0x100 | 0x400 | 0x1000 | 0x4000 | 0x10000 | 0x20000 | 0x80000, 0x31F},
      // Second generation and Morvik: byte counts instead of errors.
      {"eth1", 0x3 | 0x40 | 0x100 | 0x400 | 0x1000 | 0x4000 | 0x10000 | 0x20000 | 0x80000 | 0x100000 | 0x200000, 0x31F},
      {"eth3", 0x3 | 0x40 | 0x100 | 0x400 | 0x1000 | 0x4000 | 0x10000 | 0x20000 | 0x80000 | 0x100000 | 0x200000, 0x31F},
      // Zr4: the frames by kind under its driver's "pkts" names, CRC and
      // receive discards; no errors, no byte counts.
      {"eth5", 0x3 | 0x40 | 0x100 | 0x400 | 0x1000 | 0x4000 | 0x10000 | 0x20000 | 0x80000, 0x31F},
  };
  for (const Case& c : cases) {
    Vt_GENERAL_STATISTICS_EX gen = {};
    Vt_ETHERNET_STATISTICS_EX eth = {};
    gen.version = eth.version = 1;
    gen.SupportedStatistics = eth.SupportedStatistics = ~0ull;
    ASSERT_EQ(VTMAPI_OK, VtmapiGetNicStatisticsV3(lib.Handle(c.ifname), &gen, &eth)) << c.ifname;
    EXPECT_EQ(c.genBits, gen.SupportedStatistics) << c.ifname;
    EXPECT_EQ(c.ethBits, eth.SupportedStatistics) << c.ifname;
  }

  Vt_GENERAL_STATISTICS_EX gen = {};
  Vt_ETHERNET_STATISTICS_EX eth = {};
  gen.version = 1;
  eth.version = 2;
  EXPECT_EQ(VTMAPI_UNSUPPORTED_VERSION, VtmapiGetNicStatisticsV3(lib.Handle("eth0"), &gen, &eth));
  EXPECT_NE(0u, gen.SupportedStatistics) << "the general record was read first";
  EXPECT_EQ(0u, eth.SupportedStatistics);
  gen.version = 3;
  EXPECT_EQ(VTMAPI_UNSUPPORTED_VERSION, VtmapiGetNicStatisticsV3(lib.Handle("eth0"), &gen, &eth));
  gen.version = eth.version = 1;
  lib.Fault("eth0", "gstats", EIO);
  EXPECT_EQ(VTMAPI_NOT_SUPPORTED_NIC, VtmapiGetNicStatisticsV3(lib.Handle("eth0"), &gen, &eth));
  EXPECT_EQ(VTMAPI_INVALID_HANDLE, VtmapiGetNicStatisticsV3(77, &gen, &eth));
}

