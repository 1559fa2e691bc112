// The storage views of `list` and the storage targets of the one-shot command
// line, run by PelorCli on the demo host locally and through a vtlxremote
// serving the demo host on a root of its own. The expected tables are written
// by hand from the demo host's description: the second-generation adapter's
// eth1 and the Morvik's eth4 carry iSCSI children, the Morvik's eth3 an FCoE
// child (each Morvik partition one storage personality), the
// Zr4's eth5 an iSER device and the Zr4 its iSCSI (on eth5) and FCoE (on eth6)
// offload functions. Each port's offload MAC is its own MAC with the last
// byte's bit 0 (iSCSI) or bit 1 (FCoE) flipped; an FC host logs into its fabric
// as port id 0a0b01 under the port name 2001 and its FCoE MAC. eth3's fabric
// has an online target of two disks and an offline one, which no FC host lists.
// The goldens were checked against demo.host by hand (golden/SOURCES).
// eth1 boots from the host's own target through the initiator portal of its own
// address, seeing the target's disk and tape.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"

namespace {

using clicmd_test::Golden;
using clicmd_test::Printed;
using clicmd_test::RunLocal;
using clicmd_test::RunRemote;

std::string ShellGolden(const std::string& name) {
  std::ifstream in(std::string(SHELL_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a table, each with its "\r\n".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end + 2 - at));
  return out;
}

// What showsel prints for the selection: the table's head (its first
// `head` lines) and the selection's row, the one at the position.
std::string SelectedRow(const std::string& table, size_t head, const std::string& position) {
  const std::vector<std::string> lines = Lines(table);
  std::string out;
  for (size_t i = 0; i < head && i < lines.size(); ++i) out += lines[i];
  const std::string prefix = position + std::string(4 - position.size(), ' ');
  for (size_t i = head; i < lines.size(); ++i)
    if (lines[i].compare(0, prefix.size(), prefix) == 0) return out + lines[i];
  return "no row " + position;
}

class StorageViews : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vtlx_test::HoldPortmapperLock()); }

  // The run on one road.
  pelorcli_test::RunResult Run(bool remote, const std::vector<std::string>& words) {
    return remote ? RunRemote(words, home_.path()) : RunLocal(words, home_.path());
  }

  vtdm_test::ScopedTempDir home_{"home"};
};

struct ViewCase {
  std::vector<std::string> words;
  std::string expected;
};

TEST_F(StorageViews, EveryStorageViewOnBothRoads) {
  const ViewCase cases[] = {
      {{"list iscsi"}, Golden("list_iscsi.txt")},
      {{"list -f bdf iscsi"}, Golden("list_iscsi_bdf.txt")},
      {{"list iscsiportal"}, Golden("list_iscsiportal.txt")},
      {{"list iscsiportal -f bdf"}, Golden("list_iscsiportal_bdf.txt")},
      {{"list iscsitargets"}, Golden("list_iscsitargets.txt")},
      {{"list fcoe"}, Golden("list_fcoe.txt")},
      {{"list fcoe -f BDF"}, Golden("list_fcoe_bdf.txt")},
      {{"list fcport"}, Golden("list_fcport.txt")},
      {{"list -f bdf fcport"}, Golden("list_fcport_bdf.txt")},
      {{"list fcoetargets"}, Golden("list_fcoetargets.txt")},
      {{"list fcoetargets -f bdf"}, Golden("list_fcoetargets_bdf.txt")},
      {{"list luns"}, Golden("list_luns.txt")},
      {{"list devcon"}, ShellGolden("list_devcon.txt")},
  };
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  for (const ViewCase& c : cases) {
    ASSERT_FALSE(c.expected.empty()) << c.words[0];
    for (bool remote : {false, true}) {
      SCOPED_TRACE(c.words[0] + (remote ? " through the agent" : " local"));
      const auto run = Run(remote, c.words);
      EXPECT_EQ(0, run.status);
      EXPECT_EQ(c.expected, Printed(run));
    }
  }
}

struct FindCase {
  std::vector<std::string> words;  // before "showsel"
  std::string expected;
};

TEST_F(StorageViews, TheCommandLineFindsStorageTargetsOnBothRoads) {
  const std::string iscsi = Golden("list_iscsi.txt"), fcoe = Golden("list_fcoe.txt");
  const FindCase cases[] = {
      {{"-t", "iscsi", "-f", "mac", "-i", "026b00040005"}, SelectedRow(iscsi, 4, "1")},
      {{"-t", "iscsi", "-f", "bdf", "-i", "05:00.02"}, SelectedRow(iscsi, 4, "3")},
      {{"-t", "fcoe", "-f", "MAC", "-i", "026B00050006"}, SelectedRow(fcoe, 4, "1")},
      {{"-t", "fcoe", "-f", "bdf", "-i", "04:00.00"}, SelectedRow(fcoe, 4, "0")},
      // Both VN ports log in as port id 0a0b01: the first is taken.
      {{"-t", "fcport", "-f", "mac", "-i", "0efc000a0b01"}, SelectedRow(Golden("list_fcport.txt"), 4, "0")},
      {{"-t", "iscsitargets", "-f", "name", "-i", "IQN.2001-04.COM.VELTRIN:STORAGE.LUN0"},
       SelectedRow(Golden("list_iscsitargets.txt"), 3, "0")},
      // eth3 has no NIC device of this MAC: its FCoE device is found.
      {{"-t", "devcon", "-f", "mac", "-i", "026B00040002"}, SelectedRow(ShellGolden("list_devcon.txt"), 4, "16")},
      {{"-t", "iscsi", "-f", "mac", "-i", "026B00049999"}, "Specified device not found!\r\n"},
      {{"-t", "iscsi", "-f", "mac", "-i", "02-6B-00-04-00-05"}, "Specified device not found!\r\n"},
      // A VN port is not found by its location, and that is all that is said.
      {{"-t", "fcport", "-f", "bdf", "-i", "04:00.00"}, "Specified target cannot be selected by BDF!\r\n"},
      {{"-t", "fcoe", "-f", "bdf", "-i", "04:00.01"}, "Specified target not found!\r\nInvalid target selection!\r\n"},
      {{"-t", "iscsitargets", "-f", "name", "-i", "iqn.2001-04.com.veltrin:none"}, "Specified device not found!\r\n"},
  };
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  for (const FindCase& c : cases) {
    std::vector<std::string> words = c.words;
    words.push_back("showsel");
    const bool found = c.expected.compare(0, 2, "\r\n") == 0;
    for (bool remote : {false, true}) {
      SCOPED_TRACE(c.words[1] + " " + c.words[5] + (remote ? " through the agent" : " local"));
      const auto run = Run(remote, words);
      EXPECT_EQ(c.expected, Printed(run));
      // A selection that fails fails the start-up, which exits with 6
      // whatever the parser answered (1004 or 1006).
      EXPECT_EQ(found ? 0 : 6, run.status);
    }
  }
}

}  // namespace
