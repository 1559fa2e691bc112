// The host journey: the hosts' list, a host selected by its name, its
// information (identity, connection, iSCSI initiator), and its
// iSCSI initiator name read, changed, read back and set back, on host 0, on
// host 1 and with both hosts listed. Expected texts: golden/ (host list and
// initiator views written from the list and host-management display formats)
// and the host descriptions (sim/builder/hosts/demo.host, demo-agent.host;
// the builder names a host's initiator iqn.2001-04.com.veltrin:<host name>).
#include <gtest/gtest.h>

#include "Journey.h"

namespace journey {
namespace {

struct HostCase {
  int host;
  const char* name;
};

const HostCase kHostCases[] = {{0, "demo-host"}, {1, "demo-agent-host"}};

class HostJourney : public Journey {};

TEST_P(HostJourney, ListShowsTheHostsOfTheView) {
  const Outcome list = hosts_.Run(GetParam(), "list");
  EXPECT_EQ(0, list.status) << Readable(list.text);
  EXPECT_TRUE(list.banner);
  EXPECT_EQ(Golden(std::string("list_hosts_") + ViewName(GetParam()) + ".txt"), list.text)
      << Readable(list.text);
}

// Host info: the host's name, system and connection, and its iSCSI
// initiator: each host has iSCSI devices, an initiator name and the portal of
// its boot session.
TEST_P(HostJourney, InfoShowsTheHostItsConnectionAndItsInitiator) {
  for (const HostCase& c : kHostCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.name);
    const Outcome info = hosts_.Run(GetParam(), Target("hosts", "name", c.name), "info");
    EXPECT_EQ(0, info.status) << Readable(info.text);
    EXPECT_EQ(Golden(std::string("info_host_") + c.name + ".txt"), info.text) << Readable(info.text);
  }
}

// The initiator name is read without a privilege, set with one (host 1's
// through its agent, with the agent's password), read back changed, and set
// back to the name the host was built with.
TEST_P(HostJourney, InitiatorNameIsReadChangedReadBackAndSetBack) {
  for (const HostCase& c : kHostCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.name);
    const std::vector<std::string> host = Target("hosts", "name", c.name);
    const std::string built = std::string("iqn.2001-04.com.veltrin:") + c.name;

    const Outcome read = hosts_.Run(GetParam(), host, "cfg iSCSIInitiator");
    EXPECT_EQ(0, read.status) << Readable(read.text);
    EXPECT_EQ(Golden(std::string("initiator_") + c.name + ".txt"), read.text) << Readable(read.text);

    const Outcome set = hosts_.Run(GetParam(), host, "cfg iSCSIInitiator iqn.2001-04.com.veltrin:journey");
    EXPECT_EQ(0, set.status) << Readable(set.text);
    EXPECT_EQ("", set.text);
    const Outcome changed = hosts_.Run(GetParam(), host, "cfg iSCSIInitiator");
    EXPECT_EQ(0, changed.status) << Readable(changed.text);
    EXPECT_EQ(Golden("initiator_changed.txt"), changed.text) << Readable(changed.text);

    const Outcome back = hosts_.Run(GetParam(), host, "cfg iSCSIInitiator " + built);
    EXPECT_EQ(0, back.status) << Readable(back.text);
    const Outcome again = hosts_.Run(GetParam(), host, "cfg iSCSIInitiator");
    EXPECT_EQ(Golden(std::string("initiator_") + c.name + ".txt"), again.text) << Readable(again.text);
  }
}

JOURNEY_VIEWS(HostJourney);

}  // namespace
}  // namespace journey
