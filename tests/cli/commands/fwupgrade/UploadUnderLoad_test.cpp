// A firmware package of 63 MiB sent by PelorCli to host 1's agent while six
// connections of another address (127.0.0.2, another host) loop
// GETADAPTERS: the request arrives whole at the upgrade, which reads the
// bytes and finds no package in them (126, with its text), however many
// turns the loopers take meanwhile; and the loopers are answered on and
// never cut.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <string>

#include "CommandRun.h"
#include "DemoTopology.h"
#include "HostilePeers.h"
#include "TestRoot.h"
#include "TwoHostsRun.h"

namespace upload_under_load {

using vtlx_test::DemoTopology;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

TEST(UploadUnderLoad, APackageOf63MiBArrivesWholeWhileAnotherPeerLoopsLists) {
  DemoTopology topology;
  ASSERT_TRUE(topology.ready());
  vtdm_test::ScopedTempDir home("home"), work("work");
  // Bytes that are no package, a MiB short of the largest request.
  std::string bytes(63u << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
  std::ofstream(work.path() + "/large.bin", std::ios::binary) << bytes;

  GetAdaptersRequest request = {};
  request.bNIC = request.bFCoE = request.bISCSI = 1;
  vtlx_test::CallLoopers loopers(vtlx_test::RegisteredPort(IPPROTO_TCP), "127.0.0.2",
                                 vtlx_test::CallRecord(0x1717, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest), &request));
  ASSERT_TRUE(loopers.Open(6));
  loopers.Start();
  for (int i = 0; i < 3000 && loopers.Answers() < 12; ++i) usleep(10 * 1000);
  ASSERT_GE(loopers.Answers(), 12u);

  std::vector<std::string> words = two_hosts_run::Host1Words();
  for (const char* w : {"-t", "phyadapters", "-f", "bdf", "-i", "08:00", "upgrade -mbi large.bin"}) words.push_back(w);
  const size_t before = loopers.Answers();
  const two_hosts_run::Outcome run = two_hosts_run::PelorCliIn(work.path(), topology.localRoot(), home.path(), words);
  const size_t during = loopers.Answers() - before;
  loopers.Stop();
  EXPECT_EQ(126, run.status) << run.out;
  EXPECT_EQ(clicmd_test::Golden("upgrade_no_package.txt"), clicmd_test::Body(run.out));
  EXPECT_GT(during, 0u) << "the loopers were served while the package came";
  EXPECT_EQ(loopers.Cut(), 0u);
}

#undef XDR_PROC

}  // namespace upload_under_load
