// What a running shell shows right after a NIC device's advanced parameter
// changed, on both roads in one shell (both hosts listed): host 0's eth3
// locally, host 1's eth0 through its agent. The changed value shows in the
// device's parameters and in its MTU; every other parameter, the rest of its
// vital signs and the LUNs of the hosts (the iSCSI and FCoE devices below
// the changed functions among them) read back as they read before the
// change; then each value is set back.
#include <gtest/gtest.h>

#include <string>

#include "Journey.h"

namespace journey {
namespace {

struct ChangedNic {
  const char* select;  // the device's number in the view of both hosts
  const char* prompt;  // its prompt
  const char* mtu;     // as the host description gives it
  const char* changed;
};

// golden/list_ndis_BothHosts.txt: host 0's eth3 (MTU 9000) is number 3,
// host 1's eth0 (MTU 1500) number 8.
const ChangedNic kChangedNics[] = {
    {"3", "demo-host\\L2NIC\\3>", "9000", "5000"},
    {"8", "demo-agent-host\\L2NIC\\8>", "1500", "6000"},
};

// The text a command shows up to and with the prompt after it; empty (and
// a failure) when the prompt does not come.
std::string ShownBy(vtdm_test::PtySession& shell, const std::string& keys, const std::string& prompt) {
  shell.Mark();
  const size_t from = shell.Output().size();
  shell.TypeKeys(keys + "\r");
  if (!shell.WaitFor(prompt)) {
    ADD_FAILURE() << keys << ": no prompt " << prompt << "\n" << shell.Output().substr(from);
    return std::string();
  }
  return shell.Output().substr(from);
}

// The text with its one line that starts with `start` (after the line feed
// before it) replaced by `line`; the text unchanged when it has none.
std::string WithLine(const std::string& text, const std::string& start, const std::string& line) {
  const size_t at = text.find("\n" + start);
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at + 1);
  return text.substr(0, at + 1) + line + (end == std::string::npos ? std::string() : text.substr(end));
}

// The one line of the text that starts with `start`; empty when none does.
std::string LineOf(const std::string& text, const std::string& start) {
  const size_t at = text.find("\n" + start);
  if (at == std::string::npos) return std::string();
  const size_t end = text.find('\n', at + 1);
  return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// A command's text without the prompt it ends with (its last line).
std::string Unprompted(const std::string& shown) {
  const size_t last = shown.rfind('\n');
  return last == std::string::npos ? shown : shown.substr(0, last + 1);
}

TEST(ChangeRefreshJourney, TheChangedValueAndTheUntouchedOnesReadBackRightAfterAChangeOnBothRoads) {
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  std::unique_ptr<vtdm_test::PtySession> shell = hosts.Shell(View::kBoth);
  ASSERT_TRUE(shell->Started());
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>")) << shell->Output();
  // A list makes its kind the shell's context: each NIC device is selected
  // from the NIC device view.
  const std::string lunsBefore = Unprompted(ShownBy(*shell, "list luns", ">"));
  // Both hosts' LUNs, host 1's boot LUN among them.
  ASSERT_NE(std::string::npos, lunsBefore.find("iqn.2001-04.com.veltrin:vault.lun2 LUN     LUN2 - OSTREL - OS Vault Disk"))
      << lunsBefore;
  for (const ChangedNic& nic : kChangedNics) {
    SCOPED_TRACE(nic.prompt);
    const std::string prompt = nic.prompt;
    ASSERT_FALSE(ShownBy(*shell, "list ndis", ">").empty());
    ASSERT_FALSE(ShownBy(*shell, std::string("select ") + nic.select, prompt).empty());
    const std::string infoBefore = ShownBy(*shell, "info", prompt);
    const std::string paramsBefore = ShownBy(*shell, "cfg Advanced", prompt);
    const std::string mtuLine = LineOf(infoBefore, "MTU ");
    ASSERT_EQ("MTU                       : " + std::string(nic.mtu) + "\r\r", mtuLine) << infoBefore;
    const std::string jumboLine = LineOf(paramsBefore, "Jumbo Packet:");
    ASSERT_NE(std::string::npos, jumboLine.find(nic.mtu)) << paramsBefore;

    const std::string change = std::string("cfg Advanced \"Jumbo Packet=") + nic.changed + "\"";
    EXPECT_EQ(change + "\r\n" + prompt, ShownBy(*shell, change, prompt)) << "the change shows nothing";
    // Right after the change, in the same shell.
    const std::string mtuChanged = "MTU                       : " + std::string(nic.changed) + "\r\r";
    EXPECT_EQ(WithLine(infoBefore, "MTU ", mtuChanged), ShownBy(*shell, "info", prompt));
    const std::string paramsAfter = ShownBy(*shell, "cfg Advanced", prompt);
    EXPECT_NE(std::string::npos, LineOf(paramsAfter, "Jumbo Packet:").find(nic.changed)) << paramsAfter;
    EXPECT_EQ(paramsBefore, WithLine(paramsAfter, "Jumbo Packet:", jumboLine)) << "the untouched parameters";
    EXPECT_EQ(lunsBefore, Unprompted(ShownBy(*shell, "list luns", ">")));

    // Set back, for the other journeys of this process.
    ASSERT_FALSE(ShownBy(*shell, "list ndis", ">").empty());
    ASSERT_FALSE(ShownBy(*shell, std::string("select ") + nic.select, prompt).empty());
    ShownBy(*shell, std::string("cfg Advanced \"Jumbo Packet=") + nic.mtu + "\"", prompt);
    EXPECT_EQ(mtuLine, LineOf(ShownBy(*shell, "info", prompt), "MTU "));
  }
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
}

}  // namespace
}  // namespace journey
