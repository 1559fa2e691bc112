// The one-shot command line's host options against the remote agent: a host
// named with -r and credentials is connected through a vtlxremote serving the
// demo host and selected; a connection that fails ends the parse with the
// connection's status, so that the command never runs against the local
// host instead.
#include "AgentProcess.h"
#include "CliConsole.h"
#include "CliMgmt.h"
#include "CmdLineParser.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "PortmapperLock.h"
#include "ParserWords.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vtdm_test::Args;
using vtdm_test::Left;
using vtdm_test::Words;

// The local demo host connected as start-up connects it, the host list
// built.
class ParserRemote : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    ASSERT_EQ(0u, DataContainer::GetInstance()->ConnectHost(&local_, true, false, nullptr));
    ASSERT_TRUE(CliMgmt::GetInstance()->BuildTargetList(kCliTargetHost, false));
  }
  void TearDown() override { DataContainer::DeleteInstance(); }

  // Parses the words; the console's text goes to console.
  int32_t Parse(CmdLineParser& parser, std::string& console) {
    testing::internal::CaptureStdout();
    const int32_t status = parser.Parse();
    fflush(stdout);
    console = testing::internal::GetCapturedStdout();
    return status;
  }

  size_t Hosts() { return DataContainer::GetInstance()->GetHosts().size(); }

  vtdm_test::ScopedRoot root_{vtlx_test::DemoRoot()};
  CmdSettingsObj local_{"localhost", 5985, "", "", "", kConnTypeLocal, false, "basic", ""};
};

TEST_F(ParserRemote, AnUnreachableHostEndsTheRunWithItsStatus) {
  // No agent is registered while the machine's portmapper lock is held.
  CmdLineParser parser(Args({"-r", "127.0.0.1", "-u", "root", "-p", "secret", "-protocol", "rpc", "-t", "vbd",
                             "list"}));
  std::string console;
  EXPECT_EQ(2, Parse(parser, console));
  EXPECT_EQ("Unable to establish communication to host 127.0.0.1. Please check network communication.\r\n",
            console);
  // The model keeps the failed host, unconnected.
  const std::vector<DataObject*> hosts = DataContainer::GetInstance()->GetHosts();
  ASSERT_EQ(2u, hosts.size());
  EXPECT_TRUE(hosts[0]->IsConnected());
  EXPECT_FALSE(hosts[1]->IsConnected());
  // Nothing was selected for the local host in the failed host's place.
  EXPECT_EQ(-1, CliMgmt::GetInstance()->FindTargetItem(CliMgmt::GetInstance()->GetSelection(kCliTargetHost)));
  EXPECT_EQ(kCliTargetHost, CliMgmt::GetInstance()->GetTargetType());
  EXPECT_EQ((Words{"-t", "vbd", "list"}), Left(parser));
}

// The agent serves a host of its own: the demo host, connected locally here,
// would be refused as the same host (see below).
TEST_F(ParserRemote, ANewHostIsConnectedThroughTheAgent) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentHostRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();

  // Any -protocol word but "local" is the remote agent.
  CmdLineParser parser(Args({"list", "-protocol", "cimxml", "-p", "secret", "-u", "root", "-r", "127.0.0.1",
                             "-persist"}));
  std::string console;
  EXPECT_EQ(0, Parse(parser, console));
  EXPECT_EQ("", console);
  EXPECT_EQ((Words{"list"}), Left(parser));
  const std::vector<DataObject*> hosts = DataContainer::GetInstance()->GetHosts();
  ASSERT_EQ(2u, hosts.size());
  EXPECT_TRUE(hosts[1]->IsConnected());
  CmdSettingsObj* profile = nullptr;
  ASSERT_EQ(0u, static_cast<Host*>(hosts[1])->GetCmdSettingsObj(profile, true));
  ASSERT_NE(nullptr, profile);
  EXPECT_EQ(static_cast<uint32_t>(kConnTypeRemote), profile->GetConnType());
  EXPECT_STREQ("127.0.0.1", profile->GetHostName());
  EXPECT_EQ(5985u, profile->GetPort());
  EXPECT_TRUE(profile->GetPersist());
  // Both hosts are listed and the first one is selected.
  CliMgmt* ctx = CliMgmt::GetInstance();
  ASSERT_EQ(2u, ctx->GetTargetList().size());
  EXPECT_EQ(0, ctx->FindTargetItem(ctx->GetSelection(kCliTargetHost)));

  // Named again, the connected host needs no credentials and no new connection.
  CmdLineParser again(Args({"-r", "127.0.0.1", "-t", "phyadapters", "list"}));
  EXPECT_EQ(0, Parse(again, console));
  EXPECT_EQ("", console);
  EXPECT_EQ(2u, Hosts());
  EXPECT_EQ(kCliTargetAdapter, ctx->GetTargetType());
  EXPECT_EQ((Words{"list"}), Left(again));
}

// An agent serving the demo host (a build of it on a root of its own), which
// is connected locally, reports the same host: the connection is refused with
// the listed host's name, the run stops with the status, and the local host
// stays alone.
TEST_F(ParserRemote, TheSameHostThroughItsAgentIsRefused) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  CmdLineParser parser(Args({"-r", "127.0.0.1", "-u", "root", "-p", "secret", "-protocol", "rpc", "list"}));
  std::string console;
  EXPECT_EQ(122, Parse(parser, console));
  EXPECT_EQ("The host 127.0.0.1 is the same host as demo-host (localhost), which is already added; it is not "
            "added again.\r\n",
            console);
  EXPECT_EQ(1u, Hosts());
  EXPECT_TRUE(DataContainer::GetInstance()->GetHosts()[0]->IsConnected());
}

}  // namespace
