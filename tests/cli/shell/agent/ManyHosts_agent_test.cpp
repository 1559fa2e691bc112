// PelorCli with several hosts, each a vtlxremote on a root of its own in a
// network namespace of its own (HostNamespaces.h): the remembered hosts come
// back in the order of the remembered-hosts file, a host that no longer
// answers named in its place, and discoverhost lists the hosts of its range
// in address order. Every address is on the test's own bridge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostNamespaces.h"
#include "PrivatePortmapper.h"
#include "ProgramRun.h"
#include "SimHost.h"

using pelorcli_test::RunPelorCli;

namespace {

const char kManyPrefix[] = "10.188.0";

// A host of its own name per address: one Morvik adapter of two ports.
std::string ManyHostRoot(int n) {
  const std::string id = std::to_string(n);
  const std::string root = vtdm_test::BuildHost(
      "host many-host-" + id + "\n"
      "os redhat 7.6\n"
      "kernel 3.10.0-957.el7.x86_64\n"
      "system manufacturer=\"Ostrel Systems\" product=\"OS-2400 Server\" version=1.0 serial=MANY-000" + id + "\n"
      "adapter morvik device=0x168E bus=0x08 slot=1\n"
      "port eth0 ipv4=192.168.80.2" + id + "/24\n"
      "port eth1 ipv4=192.168.81.2" + id + "/24\n");
  vtdm_test::WriteText(root + "/etc/vtlxagent.properties", "host.vtlxagent.polling.interval=1\n");
  return root;
}

// The first columns of a row of the host view, spaced by hand: the position
// in 3 columns, the status in 12, the name in 20, one blank between columns.
std::string ManyHostRow(int position, const std::string& status, const std::string& name) {
  std::string row = std::to_string(position);
  row += std::string(4 - row.size(), ' ');
  row += status + std::string(13 - status.size(), ' ');
  row += name + std::string(21 - name.size(), ' ');
  return "\n" + row;
}

// Where each text is found, each after the one before; npos for the first
// one missing or out of order.
size_t InOrder(const std::string& out, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& t : texts) {
    at = out.find(t, at);
    if (at == std::string::npos) return at;
    at += t.size();
  }
  return at;
}

class ManyHosts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vtdm_test::HasPrivatePortmapper()) << "the hosts need namespaces of the test's own";
    std::string why;
    ASSERT_TRUE(net.Up(&why)) << why;
  }

  void Start(const std::vector<int>& hosts) {
    for (int n : hosts) {
      std::string why;
      ASSERT_TRUE(net.StartHost(n, ManyHostRoot(n), VTLXREMOTE, &why)) << why;
    }
    for (int n : hosts) ASSERT_TRUE(net.WaitRegistered(n, 60)) << net.Address(n);
  }

  pelorcli_test::RunResult Run(const std::vector<std::string>& words, const std::string& input = "/dev/null") {
    return RunPelorCli(words, home.path(), local, input);
  }

  vtdm_test::HostNamespaces net{kManyPrefix};
  // The local host (listed first, as host 0) on a root of the test's own,
  // which also holds the remembered-hosts file.
  const std::string local = vtdm_test::BuildHost("demo");
  vtdm_test::ScopedTempDir home{"home"};
};

// The file holds hosts 3, 4, 1 and 2, in that order; host 4's agent is gone
// by the next start. That start names host 4 as unreachable and lists the
// four hosts in the file's order after the local host, host 4 among them
// unconnected (a host that never answered has no name to show).
TEST_F(ManyHosts, RememberedHostsComeBackInTheFilesOrder) {
  Start({1, 2, 3, 4});
  for (int n : {3, 4, 1, 2}) {
    auto added = Run({"addhost " + net.Address(n) + " -u root -p secret -persist"});
    ASSERT_EQ(0, added.status) << added.out;
  }
  net.StopHost(4);
  auto listed = Run({"list"});
  EXPECT_EQ(0, listed.status) << listed.out;
  const std::string silent =
      "Unable to establish communication to host " + net.Address(4) + ". Please check network communication.\r\n";
  EXPECT_NE(std::string::npos,
            InOrder(listed.out, {silent, ManyHostRow(0, "connected", "demo-host"),
                                 ManyHostRow(1, "connected", "many-host-3"), ManyHostRow(2, "disconnected", ""),
                                 ManyHostRow(3, "connected", "many-host-1"), ManyHostRow(4, "connected", "many-host-2")}))
      << listed.out;
  // Each host once: no sixth row.
  EXPECT_EQ(std::string::npos, listed.out.find("\n5   ")) << listed.out;
}

// A range of five addresses: agents on 1, 2 and 4 (3 and 5 silent). The
// hosts are listed in address order after the local host, every address
// tried among them (the silent ones unconnected, without a name).
TEST_F(ManyHosts, DiscoverHostListsItsRangeInAddressOrder) {
  Start({4, 2, 1});
  const std::string commands = home.path() + "/commands";
  vtdm_test::WriteText(commands, "discoverhost -s " + net.Address(1) + " -e " + net.Address(5) +
                                     " -u root -p secret\nlist\nq\n");
  auto shell = Run({}, commands);
  EXPECT_EQ(0, shell.status) << shell.out;
  EXPECT_NE(std::string::npos,
            InOrder(shell.out, {ManyHostRow(0, "connected", "demo-host"), ManyHostRow(1, "connected", "many-host-1"),
                                ManyHostRow(2, "connected", "many-host-2"), ManyHostRow(3, "disconnected", ""),
                                ManyHostRow(4, "connected", "many-host-4"), ManyHostRow(5, "disconnected", "")}))
      << shell.out;
}

}  // namespace
