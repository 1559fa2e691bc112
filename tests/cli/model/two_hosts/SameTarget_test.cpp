// Two hosts that reach the same iSCSI target, as PelorCli lists them: host 0
// the demo host, host 1 the demo host's description under another name,
// served by its agent. Each host keeps its own LUNs and target record;
// expected texts are written from sim/builder/hosts/demo.host (the boot
// target of eth1 with a disk and a tape, the FCoE target of eth3 with two
// disks) in the list and target displays' formats.
#include <gtest/gtest.h>

#include <string>

#include "TwoHostsRun.h"

namespace {

using two_hosts_test::DemoTwinDescription;
using two_hosts_test::TwoHostsRun;

const char kTwin[] = "demo-host-b";

// "list luns" of one host's group: its heading line and its four LUNs,
// numbered from first.
std::string LunGroup(const std::string& host, int first) {
  const std::string target = "iqn.2001-04.com.veltrin:storage.lun0";
  auto n = [first](int i) { return std::to_string(first + i) + "   "; };
  return "                                   Host    " + host + "\r\n" +                           //
         n(0) + target + " LUN     LUN0 - VELTRIN - VtStore Disk\r\n" +                            //
         n(1) + target + " LUN     LUN1 - VELTRIN - VtStore Tape\r\n" +                            //
         n(2) + "Target0                        LUN     LUN0 - VELTRIN - VtStore FC Disk\r\n" +   //
         n(3) + "Target0                        LUN     LUN1 - VELTRIN - VtStore FC Disk\r\n";
}

const char kLunHeading[] =
    "\r\nC   Target                         DevType Name\r\n"
    "-   ---------------------------    ------- -----------------------------\r\n";

// The boot target's information as either host sees it.
const char kTargetInfo[] =
    "\r\niSCSI Target Information \r\n"
    "-------------------------\r\n"
    "Target Type               Member of Discovery Group\r\n"
    "Portal List               192.168.20.200\r\n"
    "Target IQN Name           iqn.2001-04.com.veltrin:storage.lun0\r\n"
    "Persistency Flag          Yes\r\n"
    "LUN List                  LUN0 - VELTRIN - VtStore Disk,LUN1 - VELTRIN - VtStore Tape\r\n"
    "\r\niSCSI Session Information\r\n";

class SameTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(topology_.ready());
    ASSERT_EQ(0, run_.AddAgentHost());
  }

  vtlx_test::DemoTopology topology_{DemoTwinDescription(kTwin)};
  TwoHostsRun run_{topology_};
};

// Each host lists its own LUNs under its own name; the second host's
// records leave the first host's as they were, and removing the second
// host leaves the first host's list as it is with one host.
TEST_F(SameTarget, EachHostListsItsOwnLuns) {
  const auto both = run_.Run({"list luns"});
  EXPECT_EQ(0, both.status) << both.out;
  EXPECT_NE(std::string::npos, both.out.find(kLunHeading + LunGroup("demo-host", 0) + LunGroup(kTwin, 4)))
      << both.out;

  ASSERT_EQ(0, run_.Run({"removehost 127.0.0.1"}).status);
  const auto one = run_.Run({"list luns"});
  EXPECT_EQ(0, one.status) << one.out;
  EXPECT_NE(std::string::npos, one.out.find(kLunHeading + LunGroup("demo-host", 0))) << one.out;
  EXPECT_EQ(std::string::npos, one.out.find(kTwin)) << one.out;
}

// The target's information on either host: its LUN List row, and the
// persistency flag that the host reports, the same through the agent as on
// the local road.
TEST_F(SameTarget, EachHostShowsItsTargetWithItsLunsAndPersistency) {
  const auto shown = run_.Shell("list iscsitargets\nselect 0\ninfo\nselect 1\ninfo\nq\n");
  EXPECT_EQ(0, shown.status) << shown.out;
  const size_t first = shown.out.find(kTargetInfo);
  ASSERT_NE(std::string::npos, first) << shown.out;
  EXPECT_NE(std::string::npos, shown.out.find(kTargetInfo, first + 1)) << shown.out;
}

}  // namespace
