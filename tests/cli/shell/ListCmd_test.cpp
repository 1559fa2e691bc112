// The list command on the demo host connected locally: the host and
// hardware views against goldens written by hand from demo.host and checked
// against it (tests/cli/shell/golden/SOURCES), the
// remembered words, the refusals and the silent re-run after a failed view.
#include "ListCmdProcessor.h"
#include "ShellTestUtil.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vtdm_test::ConsoleOf;
using vtdm_test::DemoModel;

std::string Golden(const std::string& name) {
  std::ifstream in(std::string(LIST_GOLDEN_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

CmdArgs Words(const std::vector<const char*>& words) {
  CmdArgs args;
  for (const char* w : words) args.push_back(TslyStringT<char>(w));
  return args;
}

class ListCmd : public DemoModel {
 protected:
  ListCmd() = default;
  explicit ListCmd(const std::string& host) : DemoModel(host) {}
  // Runs `list` with the words; answers what it printed.
  std::string Run(const std::vector<const char*>& words, int* status = nullptr) {
    CmdArgs args = Words(words);
    int result = -1;
    std::string out = ConsoleOf([&] { result = list_.Execute(args); });
    if (status != nullptr) *status = result;
    return out;
  }
  ListCmdProcessor list_{nullptr, "list", "list target items in different views", 0, 0};
};

struct GoldenCase {
  std::vector<const char*> words;
  const char* golden;
  int status;
};

TEST_F(ListCmd, ViewsPrintTheirGoldenTables) {
  const GoldenCase cases[] = {
      {{"hosts"}, "list_hosts.txt", 0},
      {{"hosts", "-b"}, "list_hosts_brief.txt", 0},
      {{"HOSTS", "-B"}, "list_hosts_brief.txt", 0},
      {{"hosts", "-r"}, "list_hosts.txt", 0},
      {{"phyadapters"}, "list_phyadapters.txt", 0},
      {{"phyadapters", "-f", "bdf"}, "list_phyadapters.txt", 0},
      {{"phyports"}, "list_phyports.txt", 0},
      {{"-f", "bdf", "phyports"}, "list_phyports.txt", 0},
      {{"phyports", "-f", "pci"}, "list_phyports.txt", 0},
      {{"ndis"}, "list_ndis.txt", 0},
      {{"L2nic"}, "list_ndis.txt", 0},
      {{"ndis", "-f", "BDF"}, "list_ndis_bdf.txt", 0},
      {{"devcon"}, "list_devcon.txt", 0},
      {{"devcon", "-h", "DEMO-HOST"}, "list_devcon.txt", 0},
  };
  for (const GoldenCase& c : cases) {
    int status = -1;
    EXPECT_EQ(Golden(c.golden), Run(c.words, &status)) << c.golden << " " << c.words[0];
    EXPECT_EQ(c.status, status) << c.golden;
  }
}

TEST_F(ListCmd, VbdIsRefusedOnTheLinuxHost) {
  Run({"hosts"});
  int status = -1;
  EXPECT_EQ(Golden("list_vbd_linux.txt"), Run({"vbd"}, &status));
  EXPECT_EQ(2, status);
  // The failed view is followed by the remembered host listing, silently.
  EXPECT_EQ(kCliTargetHost, ctx()->GetTargetType());
  EXPECT_EQ(Golden("list_hosts.txt"), ConsoleOf([&] { status = list_.ShowCurrentView(-1); }));
  EXPECT_EQ(0, status);
}

TEST_F(ListCmd, WithoutWordsTheRememberedWordsRunAgain) {
  EXPECT_EQ(Golden("list_phyports.txt"), Run({"phyports", "-f", "bdf"}));
  EXPECT_EQ(Golden("list_phyports.txt"), Run({}));
  EXPECT_EQ(Golden("list_hosts_brief.txt"), Run({"hosts", "-b"}));
  EXPECT_EQ(Golden("list_hosts_brief.txt"), Run({}));
  EXPECT_EQ(Words({"hosts", "-b"}), list_.GetLastArgs());
}

// The header lines and the selected row alone, at its list position.
TEST_F(ListCmd, AnIndexShowsOnlyThatRow) {
  Run({"phyports"});
  std::istringstream golden(Golden("list_phyports.txt"));
  std::string expected, line;
  for (int i = 0; std::getline(golden, line); ++i)
    if (i < 4 || line.compare(0, 4, "2   ") == 0) expected += line + "\n";
  int status = -1;
  EXPECT_EQ(expected, ConsoleOf([&] { status = list_.ShowCurrentView(2); }));
  EXPECT_EQ(0, status);
  // A position past the end names no item.
  EXPECT_EQ("", ConsoleOf([&] { status = list_.ShowCurrentView(99); }));
  EXPECT_EQ(2, status);
}

struct RefusalCase {
  std::vector<const char*> words;
  const char* output;
  int status;
};

TEST_F(ListCmd, RefusalsPrintTheirMessage) {
  const RefusalCase cases[] = {
      {{"hosts", "-b", "-b"}, "Unexpected number of arguments.\r\n", 2},
      {{"-b"}, "Unexpected number of arguments.\r\n", 2},
      {{"hosts", "stray"}, "Unexpected number of arguments.\r\n", 2},
      {{"phyports", "-f"}, "Unexpected number of arguments.\r\n", 2},
      {{"nothing"}, "View parameter is invalid.\r\n", 2},
      {{"hosts", "-f", "bdf"}, "-f option is not applicable to host. Do not use -f option.\r\n", 0},
      {{"phyadapters", "-f", "mac"},
       "-f MAC option is not applicable to adapter device. Do not use -f option or use -f BDF.\r\n", 0},
      {{"phyports", "-F", "MAC"},
       "-f MAC option is not applicable to port device. Do not use -f option or use -f BDF.\r\n", 0},
      {{"luns", "stray", "-h"}, "Host name parameter is not provided.\r\n", 0},
      {{"teamview"}, "No team is configured yet on this system!\r\n", 0},
      {{"teamview", "-b"}, "No team is configured yet on this system!\r\n", 0},
      // The virtual NIC view says itself that its whole list is empty and
      // answers 0, as the team views do.
      {{"vnic"}, "No devices to list.\r\n", 0},
  };
  for (const RefusalCase& c : cases) {
    int status = -1;
    EXPECT_EQ(c.output, Run(c.words, &status)) << c.words[0];
    EXPECT_EQ(c.status, status) << c.words[0];
  }
  // A refusal before any view keeps the remembered words, and so does a
  // view that found nothing to list (it kept the context of the one
  // before); one that answered 0 otherwise replaces them.
  EXPECT_EQ(Words({"luns", "stray", "-h"}), list_.GetLastArgs());
  EXPECT_NE(kCliTargetVnic, CliMgmt::GetInstance()->GetTargetType());
  EXPECT_NE(kCliTargetTeamview, CliMgmt::GetInstance()->GetTargetType());
}

// A host of two adapters with two ports each and no storage at all.
class ListCmdWithoutStorage : public ListCmd {
 protected:
  ListCmdWithoutStorage()
      : ListCmd("host plain-host\n"
                "os redhat 7.6\n"
                "adapter morvik device=0x168E bus=0x08 slot=1\n"
                "port eth0 ipv4=192.168.80.21/24\n"
                "port eth1 ipv4=192.168.81.21/24\n"
                "adapter zr4 device=0x1656 bus=0x09 slot=2\n"
                "port eth2 ipv4=192.168.90.21/24\n"
                "port eth3 ipv4=192.168.91.21/24\n") {}
};

TEST_F(ListCmdWithoutStorage, AFailedViewPutsTheLastListBack) {
  Run({"phyadapters"});
  const std::vector<TargetItem> adapters = ctx()->GetTargetList();
  ASSERT_FALSE(adapters.empty());
  int status = -1;
  EXPECT_EQ("No devices to list.\r\n", Run({"luns"}, &status));
  EXPECT_EQ(3, status);
  EXPECT_EQ(kCliTargetAdapter, ctx()->GetTargetType());
  EXPECT_EQ(adapters.size(), ctx()->GetTargetList().size());
  EXPECT_NE(-1, ctx()->FindTargetItem(ctx()->GetSelection(kCliTargetAdapter)));
  EXPECT_EQ(Words({"phyadapters"}), list_.GetLastArgs());
}

// The first listing of a run finds nothing to list: it says so once, though
// the silent re-run that follows (of the current type's view, as no
// listing succeeded before) finds nothing either.
TEST_F(ListCmdWithoutStorage, AnEmptyFirstListingSaysSoOnce) {
  for (const char* view : {"iscsi", "iscsiportal", "luns"}) {
    ListCmdProcessor fresh(nullptr, "list", "list target items in different views", 0, 0);
    CmdArgs args = Words({view});
    int status = -1;
    EXPECT_EQ("No devices to list.\r\n", ConsoleOf([&] { status = fresh.Execute(args); })) << view;
    EXPECT_EQ(3, status) << view;
  }
}

// Without iSCSI targets the context is back on the list it was on.
TEST_F(ListCmdWithoutStorage, NoIscsiTargetsLeavesThePreviousList) {
  Run({"phyports"});
  const std::vector<TargetItem> ports = ctx()->GetTargetList();
  ASSERT_GT(ports.size(), 3u);
  ASSERT_TRUE(ctx()->SetSelection(kCliTargetPort, ports[3]));
  int status = -1;
  EXPECT_EQ("No devices to list.\r\n", Run({"iscsitargets"}, &status));
  // The target view says so itself, puts the port list back and answers 0.
  EXPECT_EQ(0, status);
  EXPECT_EQ(kCliTargetPort, ctx()->GetTargetType());
  EXPECT_EQ(3, ctx()->FindTargetItem(ctx()->GetSelection(kCliTargetPort)));
}

// Counts the runs of the command, the silent ones included.
class CountingList : public ListCmdProcessor {
 public:
  CountingList() : ListCmdProcessor(nullptr, "list", "", 0, 0) {}
  int Execute(CmdArgs& args) override {
    ++runs;
    return runs > 50 ? -99 : ListCmdProcessor::Execute(args);
  }
  int runs = 0;
};

// The remembered listing fails too (its host is gone): it is run once and
// not again, silently.
TEST_F(ListCmd, ARememberedListingThatFailsAgainIsNotRerun) {
  CountingList list;
  CmdArgs adapters = Words({"phyadapters"});
  ASSERT_EQ(0, list.Execute(adapters));
  ASSERT_EQ(0u, DataContainer::GetInstance()->RemoveHost(profile_));
  list.runs = 0;
  CmdArgs luns = Words({"luns"});
  int status = -1;
  const std::string out = ConsoleOf([&] { status = list.Execute(luns); });
  EXPECT_EQ(2, list.runs);
  EXPECT_EQ(3, status);
  EXPECT_EQ("No devices to list.\r\n", out);
}

TEST_F(ListCmd, TheUsageNamesEveryView) {
  CmdArgs none;
  const std::string out = ConsoleOf([&] { EXPECT_EQ(0, list_.ShowUsage(none, 0)); });
  EXPECT_EQ(0u, out.find("Usage: list [-f MAC|BDF][-b][-r][-h <host | IP address>][<view>]\r\n"
                         "    devcon       : list devices by connection \r\n"));
  const std::string last = "  '-f MAC' option is not applicable to hosts, phyadapters & phyports devices.\r\n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(last, out.substr(out.size() - last.size()));
  EXPECT_NE(std::string::npos, out.find("    L2nic        : list L2 Network devices \r\n"));
}

}  // namespace
