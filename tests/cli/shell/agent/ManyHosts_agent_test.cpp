// PelorCli with several hosts, each a vtlxremote on a root of its own in a
// network namespace of its own (HostNamespaces.h), reached ahead of their
// turn: the remembered hosts come back in the order of the remembered-hosts
// file, a host that no longer answers named in its place after its wait,
// and discoverhost lists the hosts of its range in address order; each host
// with its own data. Every address is on the test's own bridge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostNamespaces.h"
#include "PrivatePortmapper.h"
#include "ProgramRun.h"
#include "PtySession.h"
#include "SimHost.h"

using pelorcli_test::RunPelorCli;

namespace {

const char kManyPrefix[] = "10.188.0";
// The shell's prompt on the local host.
const char kManyPrompt[] = "demo-host\\host\\0>";

// The first columns of a row of the host view, spaced by hand: the position
// in 3 columns, the status in 12, the name in 20, one blank between columns.
std::string ManyHostRow(int position, const std::string& status, const std::string& name) {
  std::string row = std::to_string(position);
  row += std::string(4 - row.size(), ' ');
  row += status + std::string(13 - status.size(), ' ');
  row += name + std::string(21 - name.size(), ' ');
  return "\n" + row;
}

// A host of its own per address: its name, its release (Red Hat 8.<n>) and
// its Morvik adapter of two ports on bus 0x1<n>, so that a host's data listed
// under another host shows.
std::string ManyHostRoot(int n) {
  const std::string id = std::to_string(n);
  const std::string root = vtdm_test::BuildHost(
      "host many-host-" + id + "\n"
      "os redhat 8." + id + "\n"
      "kernel 3.10.0-957.el7.x86_64\n"
      "system manufacturer=\"Ostrel Systems\" product=\"OS-2400 Server\" version=1.0 serial=MANY-000" + id + "\n"
      "adapter morvik device=0x168E bus=0x1" + id + " slot=1\n"
      "port eth0 ipv4=192.168.80.2" + id + "/24\n"
      "port eth1 ipv4=192.168.81.2" + id + "/24\n");
  vtdm_test::WriteText(root + "/etc/vtlxagent.properties", "host.vtlxagent.polling.interval=1\n");
  return root;
}

// A connected host's row of the host view: its name and release.
std::string ManyConnectedRow(int position, int n) {
  return ManyHostRow(position, "connected", "many-host-" + std::to_string(n)) + "Linux RedHat 8." + std::to_string(n);
}

// The rows of the port view for host n, listed from `first` on: the host's
// line, then its two ports on bus 0x1<n>.
std::vector<std::string> ManyPortRows(int n, int first) {
  auto row = [](int position, const std::string& where) {
    std::string r = std::to_string(position);
    r += std::string(4 - r.size(), ' ');
    return "\n" + r + where + "     Port    -Port";
  };
  const std::string bus = "1" + std::to_string(n);
  return {"Host    many-host-" + std::to_string(n), row(first, bus + ":00.00") + "0/",
          row(first + 1, bus + ":00.01") + "1/"};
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

  std::unique_ptr<vtdm_test::PtySession> Shell() { return pelorcli_test::StartShell(home.path(), {}, local); }

  vtdm_test::HostNamespaces net{kManyPrefix};
  // The local host (listed first, as host 0) on a root of the test's own,
  // which also holds the remembered-hosts file.
  const std::string local = vtdm_test::BuildHost("demo");
  vtdm_test::ScopedTempDir home{"home"};
};

// The host view and the port view typed at the shell's prompt (the port view
// leaves the shell in the port context), and the shell ended.
void ManyLists(vtdm_test::PtySession& shell) {
  shell.TypeKeys("list\r");
  ASSERT_TRUE(shell.WaitFor(kManyPrompt)) << shell.Output();
  shell.TypeKeys("list phyports\r");
  ASSERT_TRUE(shell.WaitFor("demo-host\\port\\0>")) << shell.Output();
}

// The texts in order, appended to a list of them.
void ManyAppend(std::vector<std::string>& texts, const std::vector<std::string>& more) {
  texts.insert(texts.end(), more.begin(), more.end());
}

// The file holds hosts 3, 4, 1 and 2, in that order; host 4's agent is gone
// by the next start. That start waits for host 4 with progress dots, names
// it as unreachable, and lists the four hosts in the file's order after the
// local host, each with its own release and ports, host 4 among them
// unconnected (a host that never answered has no name to show, nor ports).
TEST_F(ManyHosts, RememberedHostsComeBackInTheFilesOrder) {
  Start({1, 2, 3, 4});
  for (int n : {3, 4, 1, 2}) {
    auto added = Run({"addhost " + net.Address(n) + " -u root -p secret -persist"});
    ASSERT_EQ(0, added.status) << added.out;
  }
  net.StopHost(4);
  // On a terminal, where the waits show their dots.
  auto shell = Shell();
  ASSERT_TRUE(shell->WaitFor(kManyPrompt)) << shell->Output();
  ManyLists(*shell);
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit()) << shell->Output();
  const std::string out = shell->Output();
  const std::string silent =
      ".Unable to establish communication to host " + net.Address(4) + ". Please check network communication.";
  std::vector<std::string> texts = {silent,
                                    ManyHostRow(0, "connected", "demo-host"),
                                    ManyConnectedRow(1, 3),
                                    ManyHostRow(2, "disconnected", ""),
                                    ManyConnectedRow(3, 1),
                                    ManyConnectedRow(4, 2)};
  // The local host's eight ports come first (0 to 7).
  ManyAppend(texts, ManyPortRows(3, 8));
  ManyAppend(texts, ManyPortRows(1, 10));
  ManyAppend(texts, ManyPortRows(2, 12));
  EXPECT_NE(std::string::npos, InOrder(out, texts)) << out;
  // Each host once: no sixth row in the host views, no port of host 4's.
  const std::string hostViews = out.substr(0, out.find("list phyports"));
  EXPECT_EQ(std::string::npos, hostViews.find("\n5   ")) << out;
  EXPECT_EQ(std::string::npos, out.find("\n14  ")) << out;
}

// A range of five addresses: agents on 1, 2 and 4 (3 and 5 silent). The
// discovery shows its progress dots while the silent addresses are tried;
// the hosts are listed in address order after the local host, every address
// tried among them (the silent ones unconnected, without a name), each with
// its own release and ports.
TEST_F(ManyHosts, DiscoverHostListsItsRangeInAddressOrder) {
  Start({4, 2, 1});
  auto shell = Shell();
  ASSERT_TRUE(shell->WaitFor(kManyPrompt)) << shell->Output();
  const size_t before = shell->Output().size();
  shell->TypeKeys("discoverhost -s " + net.Address(1) + " -e " + net.Address(5) + " -u root -p secret\r");
  ASSERT_TRUE(shell->WaitFor(kManyPrompt)) << shell->Output();
  const std::string discovery = shell->Output().substr(before);
  ManyLists(*shell);
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit()) << shell->Output();
  const std::string out = shell->Output();
  // The dots come after the command's line, before the next prompt.
  EXPECT_NE(std::string::npos, InOrder(discovery, {"-p secret\r\n", ".", kManyPrompt})) << discovery;
  std::vector<std::string> texts = {ManyHostRow(0, "connected", "demo-host"),
                                    ManyConnectedRow(1, 1),
                                    ManyConnectedRow(2, 2),
                                    ManyHostRow(3, "disconnected", ""),
                                    ManyConnectedRow(4, 4),
                                    ManyHostRow(5, "disconnected", "")};
  ManyAppend(texts, ManyPortRows(1, 8));
  ManyAppend(texts, ManyPortRows(2, 10));
  ManyAppend(texts, ManyPortRows(4, 12));
  EXPECT_NE(std::string::npos, InOrder(out, texts)) << out;
  EXPECT_EQ(std::string::npos, out.find("\n14  ")) << out;
}

}  // namespace
