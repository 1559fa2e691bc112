// The command line's help lists and usage texts, context by context, on
// host 0 (the demo host, managed locally): in each context PelorCli's "help"
// (and the same with -eng), then "<command> ?" for every command the
// context's help lists beyond the main commands, for its hidden words, and
// for the cfg sub-words with the refusals of the contexts that do not take
// them. In contexts whose help depends on the selected object's family, one
// selection per family of the demo host (sim/builder/hosts/demo.host: Wexa
// 02:00, second generation 03:00, Morvik 04:00, Zr4 05:00, the other
// maker's 06:00).
//
// A characterisation test: the expected texts in golden/help/ are the
// program's own output, recorded once from the tree before the command
// tables were declared as rows, and kept byte for byte (the files hold the
// "\r\n" line ends as they are printed). The command tables move; what an
// administrator reads must not. Set HELP_JOURNEY_ACTUAL to a folder to have
// the texts of a run written there for comparison.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Journey.h"
#include "ProgramRun.h"
#include "TestRoot.h"

namespace journey {
namespace {

// The first words of the help listing's rows ("name        : description").
std::vector<std::string> HelpJourneyListed(const std::string& help) {
  std::vector<std::string> names;
  const char kHead[] = "All commands are case insensitive.";
  const size_t head = help.rfind(kHead);
  std::istringstream lines(head == std::string::npos ? std::string() : help.substr(head));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos || colon == 0 || line[0] == ' ') continue;
    std::string name = line.substr(0, colon);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty() || name.find(' ') != std::string::npos) continue;
    names.push_back(name);
  }
  return names;
}

// The cfg sub-words, each asked for its usage.
const char* const kHelpJourneyCfgWords[] = {"cfg",
                                            "cfg ?",
                                            "cfg Advanced ?",
                                            "cfg iSCSIBoot ?",
                                            "cfg Power ?",
                                            "cfg Resource ?",
                                            "cfg StorageMgmt ?",
                                            "cfg iSCSIMgmt ?",
                                            "cfg NoSuchWord"};

// A context: selected with one-shot target words (each command a run of
// its own), or, for objects that one-shot words cannot select, in the
// interactive shell fed from a file, by the list and select commands
// (every command of the context in one session).
struct HelpJourneyContext {
  const char* golden;                // golden/help/<golden>.txt
  std::vector<std::string> target;   // the selection words (one-shot)
  std::vector<std::string> select;   // the selecting lines (shell)
  std::vector<std::string> extra;    // commands asked besides the listed ones
  bool cfg;                          // the cfg sub-words are asked too
};

class CommandHelpJourney : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(hosts_.ready()); }

  // One run's record: the command, its status and its text.
  std::string Asked(const std::vector<std::string>& target, const std::string& command) {
    const Outcome run = hosts_.Run(View::kHost0, target, command);
    std::ostringstream record;
    record << "==== " << command << " (status " << run.status << (run.banner ? "" : ", no banner") << ")\r\n"
           << run.text;
    return record.str();
  }

  // Everything a context shows: its help, its help with -eng, the usage of
  // each command its help lists that the main context does not, of its
  // extra words and, when asked, of the cfg sub-words.
  std::string Shown(const HelpJourneyContext& c, const std::set<std::string>& mainNames) {
    if (!c.select.empty()) return InShell(c, mainNames);
    const Outcome help = hosts_.Run(View::kHost0, c.target, "help");
    std::string text = "==== help (status " + std::to_string(help.status) + ")\r\n" + help.text;
    std::vector<std::string> eng = {"-eng"};
    eng.insert(eng.end(), c.target.begin(), c.target.end());
    text += Asked(eng, "help");
    for (const std::string& name : HelpJourneyListed(help.text)) {
      if (mainNames.count(name) == 0) text += Asked(c.target, name + " ?");
    }
    for (const std::string& word : c.extra) text += Asked(c.target, word);
    if (c.cfg) {
      for (const char* word : kHelpJourneyCfgWords) text += Asked(c.target, word);
    }
    return text;
  }

  // The shell's whole output for the lines, with or without -eng.
  std::string Session(const std::vector<std::string>& lines, bool eng) {
    std::string script;
    for (const std::string& line : lines) script += line + "\n";
    script += "q\n";
    const std::string input = hosts_.files() + "/help-journey-input";
    vtdm_test::WriteText(input, script);
    const pelorcli_test::RunResult run = pelorcli_test::RunPelorCli(
        eng ? std::vector<std::string>{"-eng"} : std::vector<std::string>{}, home_.path(),
        hosts_.topology().localRoot(), input);
    return "==== session (status " + std::to_string(run.status) + ")\r\n" + run.out;
  }

  // The shell's answer: the selection and its help with -eng; then the
  // selection, its help and every command's usage without.
  std::string InShell(const HelpJourneyContext& c, const std::set<std::string>& mainNames) {
    std::vector<std::string> lines = c.select;
    lines.push_back("help");
    std::string text = Session(lines, true);
    for (const std::string& name : HelpJourneyListed(text)) {
      if (mainNames.count(name) == 0) lines.push_back(name + " ?");
    }
    lines.insert(lines.end(), c.extra.begin(), c.extra.end());
    if (c.cfg) lines.insert(lines.end(), std::begin(kHelpJourneyCfgWords), std::end(kHelpJourneyCfgWords));
    return text + Session(lines, false);
  }

  void Compare(const char* golden, const std::string& text) {
    const char* actual = std::getenv("HELP_JOURNEY_ACTUAL");
    if (actual != nullptr) {
      FILE* out = std::fopen((std::string(actual) + "/" + golden + ".txt").c_str(), "wb");
      if (out != nullptr) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
      }
    }
    const std::string expected =
        vtdm_test::ReadText(std::string(JOURNEY_GOLDEN_DIR) + "/help/" + golden + ".txt");
    EXPECT_FALSE(expected.empty()) << "no golden text help/" << golden;
    EXPECT_EQ(expected, text) << Readable(text);
  }

  Hosts& hosts_ = Hosts::Get();
  vtdm_test::ScopedTempDir home_{"help-journey-home"};
};

TEST_F(CommandHelpJourney, EveryContextShowsTheSameHelpAndUsage) {
  // The main context: its help, every listed command's usage, the hidden
  // help words and the legacy commands.
  const HelpJourneyContext main = {"main", {}, {}, {"? ?", "/h ?", "/help ?", "/? ?", "dev ?", "bdf ?", "q ?"}, false};
  const Outcome mainHelp = hosts_.Run(View::kHost0, "help");
  ASSERT_EQ(0, mainHelp.status) << Readable(mainHelp.text);
  const std::vector<std::string> listed = HelpJourneyListed(mainHelp.text);
  ASSERT_FALSE(listed.empty()) << Readable(mainHelp.text);
  {
    SCOPED_TRACE("main");
    Compare(main.golden, Shown(main, {}));
  }
  const std::set<std::string> mainNames(listed.begin(), listed.end());

  const std::vector<std::string> none;
  const HelpJourneyContext contexts[] = {
      {"host", Target("hosts", "name", "demo-host"), {}, none, false},
      {"adapter_wexa", Target("phyadapters", "bdf", "02:00"), {}, none, false},
      {"adapter_secondgen", Target("phyadapters", "bdf", "03:00"), {}, none, false},
      {"adapter_morvik", Target("phyadapters", "bdf", "04:00"), {}, none, false},
      {"adapter_zr4", Target("phyadapters", "bdf", "05:00"), {}, none, false},
      {"adapter_other", Target("phyadapters", "bdf", "06:00"), {}, none, false},
      {"port_wexa", {}, {"list phyports", "select 0"}, none, false},
      {"port_secondgen", Target("phyports", "bdf", "03:00.00"), {}, none, false},
      {"port_morvik", Target("phyports", "bdf", "04:00.00"), {}, none, false},
      {"port_zr4", Target("phyports", "bdf", "05:00.00"), {}, none, false},
      {"port_other", {}, {"list phyports", "select 5"}, none, false},
      {"ndis_wexa", Target("ndis", "bdf", "02:00.00"), {}, none, true},
      {"ndis_secondgen", Target("ndis", "bdf", "03:00.00"), {}, none, true},
      {"ndis_morvik", Target("ndis", "bdf", "04:00.00"), {}, none, true},
      {"ndis_zr4", Target("ndis", "bdf", "05:00.00"), {}, none, true},
      {"ndis_other", {}, {"list ndis", "select 5"}, none, true},
      {"vbd_secondgen", Target("vbd", "bdf", "03:00.00"), {}, none, true},
      {"vbd_morvik", Target("vbd", "bdf", "04:00.00"), {}, none, true},
      {"vbd_zr4", Target("vbd", "bdf", "05:00.00"), {}, none, true},
      {"iscsi_secondgen", Target("iscsi", "mac", "026B00030001"), {}, none, true},
      {"iscsi_morvik", Target("iscsi", "mac", "026B00040005"), {}, none, true},
      {"iscsi_zr4_iser", Target("iscsi", "mac", "026B00050000"), {}, none, true},
      {"iscsi_zr4", Target("iscsi", "mac", "026B00050001"), {}, none, true},
      {"fcoe_morvik", {}, {"list fcoe", "select 0"}, none, true},
      {"fcoe_zr4", {}, {"list fcoe", "select 1"}, none, true},
      {"iscsiportal", {}, {"list iscsiportal", "select 0"}, none, false},
      {"iscsitarget", Target("iscsitargets", "name", "iqn.2001-04.com.veltrin:storage.lun0"), {}, none, false},
      {"fcport_morvik", {}, {"list fcport", "select 0"}, none, false},
      {"fcport_zr4", {}, {"list fcport", "select 1"}, none, false},
      {"fcoetarget", {}, {"list fcoetargets", "select 0"}, none, false},
      {"lun_iscsi", {}, {"list luns", "select 0"}, none, false},
      {"lun_fcoe", {}, {"list luns", "select 2"}, none, false},
      {"team", {"-t", "team"}, {}, none, false},
      {"vnic", {"-t", "vnic"}, {}, none, false},
  };
  for (const HelpJourneyContext& c : contexts) {
    SCOPED_TRACE(c.golden);
    Compare(c.golden, Shown(c, mainNames));
  }
}

}  // namespace
}  // namespace journey

namespace journey {
namespace {

// A command given the wrong number of words says so, answers 2 (1042 for
// the iSCSI target's logout and the NIC device's cfg, 1049 for upgrade; the
// exit status keeps their low eight bits, 18 and 25) and shows its usage;
// the handler never runs. Where a help word is answered first, it shows the
// usage alone and answers 1049 (25) whatever the count; any other first word
// is counted.
TEST(CommandCountJourney, AWrongWordCountShowsTheUsage) {
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  const char kParameterError[] = "Command parameter Error!\r\n";
  const struct {
    std::vector<std::string> target;
    const char* command;
    int status;
    std::string text;
  } cases[] = {
      {{}, "showsel now", 2,
       std::string(kParameterError) +
           "Usage: showsel\r\n    index    : Displays the currently selected target item information. \r\n"},
      {{}, "select 1 2", 2,
       std::string(kParameterError) +
           "Usage: select [<index>]\r\n    index    : The target item to select. \r\n"
           "               If no index value is supplied, the current selection is displayed. \r\n"},
      {{}, "removehost", 2,
       "host name parameter is incorrect\r\n"
       "Usage: removehost <host name | IP address>\r\n"
       "       remove a host from managed host list by its name or IP address.\r\n"},
      {{}, "removehost demo-host other", 2,
       "host name parameter is incorrect\r\n"
       "Usage: removehost <host name | IP address>\r\n"
       "       remove a host from managed host list by its name or IP address.\r\n"},
      {{}, "bdf 1 2", 2,
       std::string(kParameterError) +
           "Usage: bdf\r\n    display Bus/Device/Function numbers of all available devices.\r\n"},
      {Target("iscsitargets", "name", "iqn.2001-04.com.veltrin:storage.lun0"), "logout", 1042 % 256,
       "Invalid Parameter. Parameter is too few.\n"
       "Usage: logout {-s <SessionId>} [-h <hostname>] \r\n"
       "     - logout operation will be performed on the specified session.\r\n"},
      {Target("ndis", "bdf", "04:00.00"), "cfg", 1042 % 256,
       "Invalid Parameter. Parameter is too few.\n"
       "Usage: cfg {Advanced [[default]|[parameter]|[parameter=value]]\r\n"
       "           | iSCSIBoot [[key]|[key=value]]}\r\n"
       "    Get/set configuration parameters of the selected NDIS device.\r\n"
       "    All command/option/parameter/value are case insensitive.\r\n"
       "    All parameter/key/value have to be specified within the double quotes.\r\n"
       "    No space is allowed before or after the '=' in the \"parameter=value\"\r\n"
       "    or the \"key=value\".\r\n\n"},
      {Target("phyadapters", "bdf", "04:00"), "upgrade -mbi", 1049 % 256,
       "Usage: upgrade < -mbi {<filename>} >\r\nNOTE: It will Upgrade/Downgrade the FW Image forcefully.\r\n"},
      {Target("iscsi", "mac", "026B00030001"), "sessionstats -h 2", 1049 % 256,
       "Usage: sessionstats [<sessionid>]\r\n"
       "    Displays statistics information of all sessions or a specified session.\r\n"
       "    If 'sessionid' was specified, the statistics for that session will be displayed\r\n"},
      {Target("iscsi", "mac", "026B00030001"), "resetsessionstats HELP 1 2", 1049 % 256,
       "Usage: resetsessionstats [<sessionid>]\r\n"
       "    Reset statistics information of all sessions or a specified session.\r\n"
       "    If 'sessionid' was specified, the statistics for that session will be reset.\r\n"},
      {Target("iscsi", "mac", "026B00030001"), "pingtest -help", 1049 % 256,
       "Usage: pingtest <ip> <iface-file name for Linux>\r\n       run iSCSI ping test.\r\n"},
      {Target("iscsitargets", "name", "iqn.2001-04.com.veltrin:storage.lun0"), "sessionstats 1 2", 2,
       "Unexpected number of arguments.\r\n"
       "Usage: sessionstats [<sessionid>]\r\n    - display statistics information of all sessions or\r\n"
       "    for a specified session by 'sessionid'\r\n"},
      {Target("iscsitargets", "name", "iqn.2001-04.com.veltrin:storage.lun0"), "resetsessionstats 1 2", 2,
       "Unexpected number of arguments.\r\n"
       "Usage: resetsessionstats [<sessionid>]\r\n    - reset statistics information of all sessions or\r\n"
       "    for a specified session by 'sessionid'\r\n"},
      {Target("iscsitargets", "name", "iqn.2001-04.com.veltrin:storage.lun0"), "info -h all", 1049 % 256,
       "Usage: info\r\n"},
      {Target("iscsitargets", "name", "iqn.2001-04.com.veltrin:storage.lun0"), "sessionstats /? 2", 1049 % 256,
       "Usage: sessionstats [<sessionid>]\r\n    - display statistics information of all sessions or\r\n"
       "    for a specified session by 'sessionid'\r\n"},
      {Target("phyports", "bdf", "04:00.00"), "diag /h -c REG", 1049 % 256,
       "Usage: diag { [-c REG ] [-c MII ] [-c EEP] [-c MEM] [-c CPU]\r\n"
       "\t\t[-c INT] [-c MACLB ] [-c PHYLB] [-c LED] } | [-c ALL]\r\n"
       "\t\t[-l <Cnt>] [-v <LEDIntv> ]\r\n"
       "       Run diagnostic tests on the selected target.\r\n"
       "       -c option to select which tests to run, if it's missing\r\n"
       "          a list of diagnostic tests available on the selected target\r\n"
       "          will be displayed.\r\n"
       "       -l option to specify loop counter for test to run, default is 1.\r\n"
       "       -v option to specify LED interval, default is 5.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome run = hosts.Run(View::kHost0, c.target, c.command);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(c.text, run.text) << Readable(run.text);
  }
}

}  // namespace
}  // namespace journey
