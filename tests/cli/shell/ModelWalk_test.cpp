// The context's walks ask whether each object of the tree was read: a port
// is readable when its record was read, answered from what the build kept.
#include "ShellTestUtil.h"

#include "CliModelWalk.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"

namespace {

using vtdm_test::DemoModel;

TEST_F(DemoModel, EveryPortTheBuildReadIsReadableAndOneNeverReadIsNot) {
  size_t ports = 0;
  for (Host* host : cliwalk::Hosts())
    for (PhysicalAdapter* adapter : cliwalk::Adapters(host))
      for (PhysicalPort* port : cliwalk::Ports(adapter)) {
        ++ports;
        PhysicalPortInfo info;
        // The walk's answer is the one the port's record gives.
        EXPECT_EQ(port->GetPortInfo(info) == 0, cliwalk::Readable(port));
        EXPECT_TRUE(cliwalk::Readable(port));
      }
  EXPECT_NE(0u, ports);
  PhysicalPort unread;
  PhysicalPortInfo info;
  EXPECT_NE(0u, unread.GetPortInfo(info));
  EXPECT_FALSE(cliwalk::Readable(&unread));
}

}  // namespace
