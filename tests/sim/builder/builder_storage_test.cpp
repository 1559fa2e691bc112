// Counters of the storage functions a simulated host carries: the FC hosts'
// statistics files and the RDMA driver's debugfs statistics.
#include "HostBuilder.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include "DriverSeam.h"

#include <cstring>
#include <fcntl.h>
#include <set>
#include <sstream>

namespace vtdm_test {
namespace {

// Seven host numbers are tried and those without an FC statistics directory are skipped, so the
// test doesn't fix which numbers the FC hosts get, only that there are three.
TEST(BuilderStorage, FcHostsCarryTheProtocolLibrarysCounters) {
  std::string root = BuildHost("demo");
  int hosts = 0;
  for (std::string host : {"host2", "host3", "host4", "host5", "host6", "host7", "host8"}) {
    std::string stats = root + "/sys/class/fc_host/" + host + "/statistics/";
    if (!Exists(stats)) continue;
    ++hosts;
    for (const char* f : {"fc_no_free_exch", "fc_no_free_exch_xid", "fc_non_bls_resp", "fcp_frame_alloc_failures",
                          "fcp_packet_aborts", "fcp_packet_alloc_failures", "fc_seq_not_found", "fc_xid_busy",
                          "fc_xid_not_found", "tx_frames", "fcp_output_megabytes"}) {
      // The prefix must stand at position 0, so a missing or empty file fails here too: find then
      // gives npos, not 0.
      std::string line = FirstLine(stats + f);
      EXPECT_EQ(0u, line.find("0x")) << host << " " << f << ": " << line;
    }
  }
  EXPECT_EQ(3, hosts) << "two FCoE children and the Zr4 FCoE function";
}

TEST(BuilderStorage, RdmaCountersThroughTheSeam) {
  std::string root = BuildHost("demo");
  // The paths below are absolute, so the scoped root has to be in force before Open for them to
  // reach the built tree.
  ScopedRoot scoped(root);
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/sys/kernel/debug/ozdr/ozdr0/stats", O_RDONLY);
  ASSERT_GE(h, 0);
  char buf[4096];
  // One read from offset 0 has to deliver the whole text, since a cut-off counter fails the loop
  // below.
  ssize_t n = drv.Pread(h, buf, sizeof buf, 0);
  drv.Close(h);
  ASSERT_GT(n, 0);
  const char* const order[] = {
      "sent_bytes", "sent_pkts", "rcv_bytes", "rcv_pkts", "icrc_errors", "retransmit_events", "silent_drops",
      "rnr_nacks_sent", "ecn_pkt_rcv", "cnp_pkt_rcv", "cnp_pkt_sent", "cnp_pkt_reject", "implied_nak_seq_err",
      "duplicate_request", "local_ack_timeout_err", "out_of_sequence", "packet_seq_err", "rnr_nak_retry_err",
      "req_cqe_error", "req_remote_access_errors", "req_remote_invalid_request", "resp_cqe_error",
      "resp_local_length_error", "resp_remote_access_errors"};
  // Pread doesn't terminate the buffer, so the string takes its length from n.
  std::istringstream in(std::string(buf, static_cast<size_t>(n)));
  std::set<unsigned long long> values;
  std::string line;
  for (const char* name : order) {
    ASSERT_TRUE(std::getline(in, line)) << name;
    ASSERT_EQ(0u, line.find(std::string(name) + ": ")) << line;
    // The number starts after the name, the colon and the blank: for "sent_pkts: " that is 9 + 2 =
    // 11 characters in.
    unsigned long long v = strtoull(line.c_str() + strlen(name) + 2, nullptr, 10);
    EXPECT_GT(v, 0u) << name;
    values.insert(v);
  }
  EXPECT_FALSE(std::getline(in, line)) << "nothing after the last counter";
  // The set drops duplicates, so 24 values for 24 names means no counter shows another's value.
  EXPECT_EQ(24u, values.size()) << "distinct values";
  EXPECT_LT(drv.Open("/sys/kernel/debug/ozdr/ozdr1/stats", O_RDONLY), 0) << "the demo has one RDMA device";
}

}  // namespace
}  // namespace vtdm_test
