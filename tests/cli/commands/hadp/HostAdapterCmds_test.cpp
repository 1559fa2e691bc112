// The host and adapter contexts run one-shot on the demo host, locally and
// through an agent serving the same root: information displays of the host
// and of each adapter family, refresh, the usage texts and help listings, and
// the refusals of the commands' own checks.
#include <gtest/gtest.h>

#include <memory>

#include "CommandRun.h"
#include "TestRoot.h"

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using clicmd_test::RunLocal;
using clicmd_test::RunRemote;
using pelorcli_test::RunResult;

namespace {

// The start-up prints one empty line after connecting its hosts.
std::string Output(const RunResult& run) {
  std::string text = AfterBanner(run.out);
  return text.compare(0, 2, "\r\n") == 0 ? text.substr(2) : text;
}

// The exit status of a command that answered a status above 255.
int ExitOf(int status) { return status & 0xFF; }

// The command goes to the program as one quoted word.
std::string Command(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  return line;
}

std::vector<std::string> Adapter(const std::string& bdf, const std::vector<std::string>& words) {
  return {"-t", "phyadapters", "-f", "bdf", "-i", bdf, Command(words)};
}

class HostAdapterCmds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    agent_.reset(new vtlx_test::AgentProcess(vtlx_test::DemoRoot()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }

  vtdm_test::ScopedTempDir home_{"home"};
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
};

std::unique_ptr<vtlx_test::AgentProcess> HostAdapterCmds::agent_;

TEST_F(HostAdapterCmds, HostInformationOnBothRoads) {
  RunResult local = RunLocal({"info"}, home_.path());
  EXPECT_EQ(0, local.status);
  EXPECT_EQ(Golden("host_info_local.txt"), Output(local));
  RunResult remote = RunRemote({"info"}, home_.path());
  EXPECT_EQ(0, remote.status);
  EXPECT_EQ(Golden("host_info_remote.txt"), Output(remote));
}

TEST_F(HostAdapterCmds, EveryAdapterFamilyPrintsTheSameInformationOnBothRoads) {
  const struct {
    const char* bdf;
    const char* golden;
  } cases[] = {{"02:00", "adapter_wexa.txt"},      {"03:00", "adapter_secondgen.txt"},
               {"04:00", "adapter_morvik.txt"},    {"05:00", "adapter_zr4.txt"},
               {"06:00", "adapter_other.txt"}};
  for (const auto& c : cases) {
    RunResult local = RunLocal(Adapter(c.bdf, {"info"}), home_.path());
    EXPECT_EQ(0, local.status) << c.bdf;
    EXPECT_EQ(Golden(c.golden), Output(local)) << c.bdf;
    RunResult remote = RunRemote(Adapter(c.bdf, {"info", "all"}), home_.path());
    EXPECT_EQ(0, remote.status) << c.bdf;
    EXPECT_EQ(Golden(c.golden), Output(remote)) << c.bdf;
  }
}

// A display named alone prints only itself; the hardware display starts
// where the resource display of the same adapter ends.
TEST_F(HostAdapterCmds, InfoPrintsOneDisplayWhenNamed) {
  const std::string whole = Golden("adapter_secondgen.txt");
  const size_t split = whole.find("\r\nHardware");
  ASSERT_NE(std::string::npos, split);
  RunResult resource = RunLocal(Adapter("03:00", {"info", "RESOURCE"}), home_.path());
  EXPECT_EQ(0, resource.status);
  EXPECT_EQ(whole.substr(0, split), Output(resource));
  RunResult hardware = RunLocal(Adapter("03:00", {"info", "hardware"}), home_.path());
  EXPECT_EQ(0, hardware.status);
  EXPECT_EQ(whole.substr(split), Output(hardware));
}

TEST_F(HostAdapterCmds, InfoWithAnUnknownWordShowsTheUsage) {
  RunResult run = RunLocal(Adapter("03:00", {"info", "vpd"}), home_.path());
  EXPECT_EQ(2, run.status);
  EXPECT_EQ("Unexpected number of arguments.\r\n" + Golden("usage_adapter_info.txt"), Output(run));
}

TEST_F(HostAdapterCmds, RefreshAndRefreshAllOnBothRoads) {
  for (bool remote : {false, true}) {
    auto run = [&](const std::vector<std::string>& w) {
      return remote ? RunRemote(w, home_.path()) : RunLocal(w, home_.path());
    };
    RunResult one = run({"refresh"});
    EXPECT_EQ(0, one.status) << remote;
    EXPECT_EQ(Golden("refresh.txt"), Output(one)) << remote;
    RunResult all = run({"refreshall"});
    EXPECT_EQ(0, all.status) << remote;
    EXPECT_EQ(Golden("refreshall.txt"), Output(all)) << remote;
  }
}

TEST_F(HostAdapterCmds, EveryHostCommandShowsItsUsage) {
  const char* const commands[] = {
      "info", "refresh", "refreshall", "cfg", "updatepassword", "adddiscoveryportal", "removediscoveryportal",
      "refreshdiscoveryportal", "listdiscoveryportals", "addisnsserver", "removeisnsserver", "refreshisnsserver",
      "listisnsservers", "addtarget", "removetarget", "removepersistenttarget", "login", "logout"};
  for (const char* command : commands) {
    RunResult run = RunLocal({Command({command, "?"})}, home_.path());
    EXPECT_EQ(0, run.status) << command;
    EXPECT_EQ(Golden(std::string("usage_host_") + command + ".txt"), Output(run)) << command;
  }
}

TEST_F(HostAdapterCmds, EveryAdapterCommandShowsItsUsage) {
  for (const char* command : {"info", "cfg", "upgrade"}) {
    RunResult run = RunLocal(Adapter("05:00", {command, "?"}), home_.path());
    EXPECT_EQ(0, run.status) << command;
    EXPECT_EQ(Golden(std::string("usage_adapter_") + command + ".txt"), Output(run)) << command;
  }
}

// "help" is the root's listing: its own commands, then those of the
// processor of the current context.
TEST_F(HostAdapterCmds, HelpListsTheCommandsOfTheContext) {
  RunResult host = RunLocal({"help"}, home_.path());
  EXPECT_EQ(0, host.status);
  EXPECT_EQ(Golden("help_host.txt"), Output(host));
  RunResult adapter = RunLocal(Adapter("04:00", {"help"}), home_.path());
  EXPECT_EQ(0, adapter.status);
  EXPECT_EQ(Golden("help_adapter.txt"), Output(adapter));
}

TEST_F(HostAdapterCmds, ACommandOfAnotherContextIsUnknown) {
  const std::vector<std::vector<std::string>> cases = {
      {"-t", "phyports", "refreshall"}, {"-t", "phyports", "updatepassword -p x"},
      {"-t", "phyadapters", "refresh"}, {"upgrade -mbi image.bin"}};
  for (const auto& words : cases) {
    RunResult run = RunLocal(words, home_.path());
    EXPECT_EQ(ExitOf(1046), run.status) << words.back();
    EXPECT_EQ("Unknown command or invalid target identifier!\r\n", Output(run)) << words.back();
  }
}

}  // namespace
