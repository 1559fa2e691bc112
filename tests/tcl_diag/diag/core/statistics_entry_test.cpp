// The statistics entry points of the library started on the demo host.
#include "DemoLibrary.h"
#include "StatTestUtil.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiStatistics.h"
#include "Zr4Stats.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

constexpr uint64_t kNo = kStatNotSupported;

}  // namespace

TEST(NicStatistics64Entry, ArgumentsStateAndAllOnes) {
  Vt_GENERAL_STATISTICS64 gen = {};
  Vt_ETHERNET_STATISTICS64 eth = {};
  EXPECT_EQ(VTMAPI_VTMAPI_NOT_INITIALIZED, VtmapiGetNicStatistics64Ex(1, &gen, &eth));
  DemoLibrary lib;
  ASSERT_EQ(VTMAPI_OK, lib.status);
  EXPECT_EQ(VTMAPI_INVALID_PARAMETER, VtmapiGetNicStatistics64Ex(1, nullptr, &eth));
  EXPECT_EQ(VTMAPI_INVALID_PARAMETER, VtmapiGetNicStatistics64Ex(1, &gen, nullptr));
  EXPECT_EQ(VTMAPI_INVALID_HANDLE, VtmapiGetNicStatistics64Ex(99, &gen, &eth));

  lib.FillStats("eth0");
  std::vector<std::string> names = DriverStatNames("eth0");
  ASSERT_EQ(VTMAPI_OK, VtmapiGetNicStatistics64Ex(lib.Handle("eth0"), &gen, &eth));
  EXPECT_EQ(LastValueOf(names, "tx_ucast_packets", true), gen.directed_frames_xmit);
  EXPECT_EQ(LastValueOf(names, "tx_ucast_packets", true) + LastValueOf(names, "tx_mcast_packets", true) +
                LastValueOf(names, "tx_bcast_packets", true),
            gen.xmit_ok);
  EXPECT_EQ(LastValueOf(names, "tx_mult_collisions", true), eth.xmit_more_collisions);
  // Counters the driver does not report read all ones.
  EXPECT_EQ(kNo, gen.xmit_error);
  EXPECT_EQ(kNo, gen.directed_bytes_rcv);
  EXPECT_EQ(kNo, gen.transimit_queue_length);
  EXPECT_EQ(kNo, eth.rcv_overrun);
  EXPECT_EQ(kNo, eth.xmit_heartbeat_failure);

  // A driver that refuses the requests: still 0, every empty counter all ones.
  lib.Fault("eth1", "gdrvinfo", EIO);
  Vt_GENERAL_STATISTICS64 g2 = {};
  Vt_ETHERNET_STATISTICS64 e2 = {};
  ASSERT_EQ(VTMAPI_OK, VtmapiGetNicStatistics64Ex(lib.Handle("eth1"), &g2, &e2));
  EXPECT_EQ(kNo, g2.xmit_ok);
  EXPECT_EQ(kNo, g2.rcv_crc_error);
  EXPECT_EQ(kNo, e2.xmit_late_collisions);
}

TEST(MakerStatisticsEntry, VersionsAndRefusals) {
  DemoLibrary lib;
  ASSERT_EQ(VTMAPI_OK, lib.status);
  lib.FillStats("eth3");
  std::vector<std::string> names = DriverStatNames("eth3");
  Vt_TSLY_STATISTICS s = {};
  s.version = 1;
  ASSERT_EQ(VTMAPI_OK, VtmapiGetTSLYNicStatistics(lib.Handle("eth3"), &s));
  EXPECT_EQ(LastValueOf(names, "rx_bytes", true), s.ifInOctets);
  EXPECT_EQ(0u, s.ifHCInUcastPkts);
  s.version = 2;
  ASSERT_EQ(VTMAPI_OK, VtmapiGetTSLYNicStatistics(lib.Handle("eth3"), &s));
  EXPECT_EQ(LastValueOf(names, "rx_ucast_packets", true), s.ifHCInUcastPkts);
  // The other maker's NIC has no driver the library manages.
  EXPECT_EQ(VTMAPI_NOT_SUPPORTED_DRV, VtmapiGetTSLYNicStatistics(lib.Handle("eth7"), &s));
  lib.Fault("eth3", "gstrings", EIO);
  EXPECT_EQ(VTMAPI_NOT_SUPPORTED_NIC, VtmapiGetTSLYNicStatistics(lib.Handle("eth3"), &s));
  EXPECT_EQ(VTMAPI_INVALID_HANDLE, VtmapiGetTSLYNicStatistics(99, &s));
}

TEST(MakerStatisticsExEntry, GroupsByVersionOnZr4) {
  DemoLibrary lib;
  ASSERT_EQ(VTMAPI_OK, lib.status);
  lib.FillStats("eth5");
  std::vector<std::string> names = DriverStatNames("eth5");
  // Distinct words in port 0's link-data block, so each slot can be told
  // apart; words 1, 2, 4 and 5 and the FEC mode follow the port's link.
  std::string err;
  using namespace vtdm::chipregs;
  for (uint32_t i = 0; i < kZr4LinkDataWords; ++i)
    ASSERT_TRUE(vtdm::PokeSimRegister(lib.root(), "eth5", 0, kZr4RegLinkDataBase + 4 * i, 100 + i, &err)) << err;
  ASSERT_TRUE(vtdm::PokeSimRegister(lib.root(), "eth5", 0, kZr4RegFecBase + 4, 17, &err)) << err;
  ASSERT_TRUE(vtdm::PokeSimRegister(lib.root(), "eth5", 0, kZr4RegFecBase + 8, 3, &err)) << err;
  std::string roce;
  for (uint32_t i = 0; i < vtdm::zr4::kRoceStatSlots; ++i)
    roce += std::string(vtdm::zr4::kRoceStatNames[i]) + ": " + std::to_string(500 + i) + "\n";
  WriteText(vtdm::RootPath("/sys/kernel/debug/ozdr/ozdr0/stats"), roce);

  uint32_t h = lib.Handle("eth5");
  for (uint64_t version = 1; version <= 8; ++version) {
    SCOPED_TRACE(version);
    Vt_TSLY_STATISTICS_EX s;
    memset(&s, 0, sizeof s);
    s.version = version;
    ASSERT_EQ(VTMAPI_OK, VtmapiGetTSLYNicStatisticsEx(h, &s));
    EXPECT_EQ(2u, s.tsly_statistics.version);
    EXPECT_EQ(LastValueOf(names, "rx_ucast_pkts", true), s.tsly_statistics.ifHCInUcastPkts);
    EXPECT_EQ(kNo, s.TxLargeSendFrames);
    EXPECT_EQ(version >= 3 ? LastValueOf(names, "brb_discards", false) : 0u, s.BrbDiscards);
    EXPECT_EQ(version >= 4 ? 4u : 0u, s.FecMode);  // Reed-Solomon, automatic at 25G
    EXPECT_EQ(version >= 4 ? 17u : 0u, s.FecCoreErrCnt);
    EXPECT_EQ(version >= 4 ? 3u : 0u, s.FecUnCoreErrCnt);
    EXPECT_EQ(version >= 5 ? 500u : 0u, s.rdma_sent_bytes);
    EXPECT_EQ(version >= 5 ? 523u : 0u, s.rdma_resp_remote_access_errors);
    EXPECT_EQ(version >= 6 ? 100u : 0u, s.ChipMode);
    EXPECT_EQ(version >= 6 ? 1u : 0u, s.MfwLinkState);
    EXPECT_EQ(version >= 6 ? 25000u : 0u, s.LinkSpeed);
    EXPECT_EQ(version >= 6 ? 107u : 0u, s.FlowControl);
    EXPECT_EQ(version >= 6 ? 109u : 0u, s.Autoneg);  // slot 8 is skipped
    EXPECT_EQ(version >= 6 ? 119u : 0u, s.MfwRawLinkState);
    EXPECT_EQ(0u, s.TxPre2Fir) << "only for 0x81xx devices";
    EXPECT_EQ(0u, s.FCoERxFrames);
  }
  // The link goes down: the firmware's words follow.
  lib.Set("eth5", "link", "0");
  Vt_TSLY_STATISTICS_EX s;
  memset(&s, 0, sizeof s);
  s.version = 6;
  ASSERT_EQ(VTMAPI_OK, VtmapiGetTSLYNicStatisticsEx(h, &s));
  EXPECT_EQ(0u, s.MfwLinkState);
  EXPECT_EQ(0u, s.PcsLink);
  EXPECT_EQ(0u, s.LinkSpeed);
  // A failed link-data read leaves its fields all ones; the others still fill.
  lib.Fault("eth5", "map.devmem", EIO);
  lib.Fault("eth5", "debugfs.reg_read", EIO);
  memset(&s, 0, sizeof s);
  s.version = 6;
  ASSERT_EQ(VTMAPI_OK, VtmapiGetTSLYNicStatisticsEx(h, &s));
  EXPECT_EQ(kNo, s.ChipMode);
  EXPECT_EQ(kNo, s.MfwRawLinkState);
  EXPECT_EQ(500u, s.rdma_sent_bytes);
  EXPECT_EQ(0u, s.FecMode);
}

TEST(MakerStatisticsExEntry, RefusalsAndOtherFamilies) {
  DemoLibrary lib;
  ASSERT_EQ(VTMAPI_OK, lib.status);
  Vt_TSLY_STATISTICS_EX s;
  memset(&s, 0, sizeof s);
  EXPECT_EQ(VTMAPI_INVALID_PARAMETER, VtmapiGetTSLYNicStatisticsEx(1, nullptr));
  for (uint64_t bad : {0u, 9u}) {
    s.version = bad;
    EXPECT_EQ(VTMAPI_UNSUPPORTED_VERSION, VtmapiGetTSLYNicStatisticsEx(lib.Handle("eth5"), &s));
  }
  s.version = 8;
  EXPECT_EQ(VTMAPI_NOT_SUPPORTED_NIC, VtmapiGetTSLYNicStatisticsEx(lib.Handle("eth7"), &s));
  EXPECT_EQ(VTMAPI_INVALID_HANDLE, VtmapiGetTSLYNicStatisticsEx(99, &s));
  // The Zr4 groups are for Zr4 ports: a Morvik port at version 8 fills the maker record only.
  lib.FillStats("eth3");
  memset(&s, 0, sizeof s);
  s.version = 8;
  ASSERT_EQ(VTMAPI_OK, VtmapiGetTSLYNicStatisticsEx(lib.Handle("eth3"), &s));
  EXPECT_NE(0u, s.tsly_statistics.ifInOctets);
  EXPECT_EQ(0u, s.ChipMode);
  EXPECT_EQ(0u, s.BrbDiscards);
  // The maker read failing is returned; the groups read before it stay.
  lib.Fault("eth5", "gstrings.plain", EIO);
  memset(&s, 0, sizeof s);
  s.version = 4;
  EXPECT_EQ(VTMAPI_NOT_SUPPORTED_NIC, VtmapiGetTSLYNicStatisticsEx(lib.Handle("eth5"), &s));
  EXPECT_NE(kNo, s.TxLargeSendFrames);
}

TEST(MakerStatisticsExEntry, FcoeFunctionReadsItsFcHost) {
  DemoLibrary lib;
  ASSERT_EQ(VTMAPI_OK, lib.status);
  std::string dir = vtdm::RootPath("/sys/class/fc_host/host7/statistics/");
  WriteText(dir + "tx_words", "0xffffffffff\n");
  unlink((dir + "fc_seq_not_found").c_str());  // a kernel without this counter
  Vt_TSLY_STATISTICS_EX s;
  memset(&s, 0, sizeof s);
  s.version = 8;
  s.FcSeqNotFound = 5;  // no such file: its slot stays zero
  ASSERT_EQ(VTMAPI_OK, VtmapiGetTSLYNicStatisticsEx(lib.Handle("host7"), &s));
  // Every counter of the FC host, slot by slot (slot 24 is reserved).
  const uint64_t* first = &s.FCoEDumpedFrames;
  const uint64_t* tail = &s.FCoERxFrames;
  for (uint32_t i = 0; i < kFcoeStatSlots; ++i) {
    if (i == 24) continue;
    const uint64_t got = i < 24 ? first[i] : tail[i - 25];
    std::string text = ReadText(dir + kFcoeStatFiles[i]);
    uint64_t want = text.empty() ? 0 : std::stoull(text, nullptr, 16);
    EXPECT_EQ(want, got) << kFcoeStatFiles[i];
  }
  EXPECT_EQ(0xffffffffffu, s.FCoETxWords);
  EXPECT_NE(0u, s.FCoERxFrames);
  EXPECT_EQ(0u, s.FcSeqNotFound);
  EXPECT_EQ(0u, s.tsly_statistics.version) << "nothing else is read for an FCoE function";
  EXPECT_EQ(0u, s.TxLargeSendFrames);

  // Version 6 reads the function as a Zr4 NIC, not its FC host.
  memset(&s, 0, sizeof s);
  s.version = 6;
  VtmapiGetTSLYNicStatisticsEx(lib.Handle("host7"), &s);
  EXPECT_EQ(0u, s.FCoERxFrames);

  // A directory entry that cannot be read fails the read; a missing folder is 128.
  mkdir((dir + "link_failure_count.d").c_str(), 0755);
  FCoEK8YxxStats fc = {};
  EXPECT_EQ(28u, GetK8YxxFcoEStats("host7", &fc));
  RemoveTree(vtdm::RootPath("/sys/class/fc_host/host7/statistics"));
  memset(&s, 0, sizeof s);
  s.version = 7;
  EXPECT_EQ(128u, VtmapiGetTSLYNicStatisticsEx(lib.Handle("host7"), &s));
  EXPECT_EQ(0u, s.tsly_statistics.version);
  EXPECT_EQ(128u, GetK8YxxFcoEStats("../../../etc", &fc));
}

TEST(NotProvidedEntries, Answer200) {
  EXPECT_EQ(VTMAPI_FEATURE_NOT_AVAILABLE, VtmapiGetOffloadStackInfo(1, 0, nullptr));
  EXPECT_EQ(VTMAPI_FEATURE_NOT_AVAILABLE, VtmapiGetISCSIRuntimeStatistics());
}
