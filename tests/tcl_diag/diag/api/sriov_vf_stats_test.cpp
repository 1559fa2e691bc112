// Traffic counters of the enabled virtual functions of a Zr4 function: a VF
// whose network interface is in this host gets the counters "ip -s link"
// shows for it; one without keeps the caller's zeros.
#include "ApiTestUtil.h"
#include "TestRoot.h"

#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace vtdm_test;

namespace {

TEST(SriovVfStats, CountersOfVfsWithAnInterface) {
  ApiHost host;
  ASSERT_EQ(0u, host.status);
  // The lspci probe of the entry point finds the tool.
  const std::string bin = host.root() + "/usr/bin";
  vtdm::MakeDirs(bin);
  std::ofstream(bin + "/which") << "#!/bin/sh\necho /usr/bin/lspci\n";
  chmod((bin + "/which").c_str(), 0755);
  // Two VFs enabled; the first has the interface eth6 in this host.
  const std::string fn = host.root() + "/sys/bus/pci/devices/0000:05:00.0";
  vtdm_test::WriteText(fn + "/sriov_numvfs", "2\n");
  ASSERT_TRUE(vtdm::MakeDirs(fn + "/virtfn0/net/eth6"));
  ASSERT_TRUE(vtdm::MakeDirs(fn + "/virtfn1"));
  Vt_SRIOV_SWITCH_STATS sw;
  memset(&sw, 0, sizeof sw);
  sw.version = 1;
  Vt_SRIOV_VF_STATS vf[2];
  memset(vf, 0, sizeof vf);
  ASSERT_EQ(0u, VtmapiGetSRIOVVFStats(host.Handle("eth5"), &sw, 2, vf));
  EXPECT_EQ(2u, sw.num_of_active_vfs);
  auto stat = [&](const char* name) {
    return std::stoull(vtdm_test::ReadText(host.root() + "/sys/class/net/eth6/statistics/" + name));
  };
  EXPECT_EQ(stat("tx_bytes"), vf[0].total_sent_bytes);
  EXPECT_EQ(stat("tx_packets"), vf[0].total_sent_pkts);
  EXPECT_EQ(stat("rx_bytes"), vf[0].total_recv_bytes);
  EXPECT_EQ(stat("rx_packets"), vf[0].total_recv_pkts);
  EXPECT_NE(0u, vf[0].total_sent_bytes);
  EXPECT_EQ(1u, vf[1].vf_header.relative_vf_id);
  EXPECT_EQ(0u, vf[1].total_sent_bytes) << "no interface in this host";
}

}  // namespace
