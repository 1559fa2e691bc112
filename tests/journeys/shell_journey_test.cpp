// The demo's journey at the prompt, as the README shows it: PelorCli on a
// terminal with both hosts listed, the NIC device view, a NIC device of host
// 0 selected by its number, its Jumbo Packet changed and read back in the
// MTU of its vital signs, then the same on a NIC device of host 1, each set
// back, and q. Each change lands in its own host's adapter. Expected texts:
// the list and prompt formats and the host descriptions (golden/).
#include <gtest/gtest.h>

#include <string>

#include "Journey.h"

namespace journey {
namespace {

// The terminal turns each line feed the program writes into "\r\n".
std::string OnTheTerminal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct ShellStep {
  const char* keys;     // typed, then Enter
  const char* shown;    // a text the step shows; empty: none awaited
  const char* prompt;   // the prompt after it
};

TEST(ShellJourney, BothHostsAtThePromptChangeEachTheirOwnNic) {
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  std::unique_ptr<vtdm_test::PtySession> shell = hosts.Shell(View::kBoth);
  ASSERT_TRUE(shell->Started());
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));

  shell->Mark();
  shell->TypeKeys("list ndis\r");
  ASSERT_TRUE(shell->WaitFor(OnTheTerminal(Golden("list_ndis_BothHosts.txt"))));
  ASSERT_TRUE(shell->WaitFor(">"));

  // Host 0's eth6 is number 7 of the view, host 1's eth0 number 8.
  const ShellStep steps[] = {
      {"select 7", "", "demo-host\\L2NIC\\7>"},
      {"cfg Advanced \"Jumbo Packet=5000\"", "", "demo-host\\L2NIC\\7>"},
      {"info", "MTU                       : 5000\r\r\n", "demo-host\\L2NIC\\7>"},
      {"select 8", "", "demo-agent-host\\L2NIC\\8>"},
      {"info", "MTU                       : 1500\r\r\n", "demo-agent-host\\L2NIC\\8>"},
      {"cfg Advanced \"Jumbo Packet=6000\"", "", "demo-agent-host\\L2NIC\\8>"},
      {"info", "MTU                       : 6000\r\r\n", "demo-agent-host\\L2NIC\\8>"},
      {"select 7", "", "demo-host\\L2NIC\\7>"},
      {"info", "MTU                       : 5000\r\r\n", "demo-host\\L2NIC\\7>"},
      {"cfg Advanced \"Jumbo Packet=1500\"", "", "demo-host\\L2NIC\\7>"},
      {"select 8", "", "demo-agent-host\\L2NIC\\8>"},
      {"cfg Advanced \"Jumbo Packet=1500\"", "", "demo-agent-host\\L2NIC\\8>"},
      {"info", "MTU                       : 1500\r\r\n", "demo-agent-host\\L2NIC\\8>"},
  };
  for (const ShellStep& step : steps) {
    SCOPED_TRACE(step.keys);
    shell->Mark();
    shell->TypeKeys(std::string(step.keys) + "\r");
    if (*step.shown) {
      ASSERT_TRUE(shell->WaitFor(step.shown)) << shell->SinceMark();
    }
    ASSERT_TRUE(shell->WaitFor(step.prompt)) << shell->SinceMark();
  }
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());

  // Each host's own adapter: a one-shot run reads both back.
  for (const char* mac : {"026B00050004", "026B00080000"}) {
    const Outcome info = hosts.Run(View::kBoth, Target("ndis", "mac", mac), "info");
    EXPECT_NE(std::string::npos, info.text.find("MTU                       : 1500\r\n")) << mac;
  }
}

}  // namespace
}  // namespace journey
