// The host's TCP chimney offload state, shown and set through the host
// management object in-process on the demo host: a Linux host keeps no such
// state, so both operations say that it cannot be read; the words of a set
// are checked before the host is asked, and outside a host nothing is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostIscsiMgmt.h"
#include "ShellTestUtil.h"

namespace {

using vtdm_test::ConsoleOf;
using vtdm_test::DemoModel;

class SystemToe : public DemoModel {
 protected:
  // The demo host, the one item of the host list.
  TargetItem HostItem() {
    const std::vector<TargetItem> hosts = ctx()->GetTargetList();
    EXPECT_EQ(1u, hosts.size());
    return hosts.empty() ? TargetItem() : hosts.front();
  }
  std::string Run(TargetItem item, bool set, const std::vector<std::string>& words, int* status) {
    CmdArgs args;
    for (const std::string& w : words) args.push_back(TslyStringT<char>(w.c_str()));
    HostMgmt mgmt(&item);
    return ConsoleOf([&] { *status = set ? mgmt.SetSystemToe(args) : mgmt.DisplaySystemToe(args); });
  }
};

const char kTitle[] = "\r\nSystem TOE Settings      \r\n----------------------\r\n";
const char kReadFailed[] = "Failed to get System TOE settings.\r\n";

TEST_F(SystemToe, ALinuxHostKeepsNoChimneyState) {
  int status = -1;
  EXPECT_EQ(std::string(kTitle) + kReadFailed, Run(HostItem(), false, {}, &status));
  EXPECT_EQ(1056, status);
  const struct {
    std::vector<std::string> words;
    std::string out;
    int status;
  } cases[] = {
      {{"systoe", "Enabled"}, kReadFailed, 1056},
      {{"SYSTOE", "disabled"}, kReadFailed, 1056},
      {{"systoe"}, kReadFailed, 1056},
      {{"toe", "Enabled"}, "Invalid Parameter.\r\n", 1042},
      {{}, "Invalid Parameter.\r\n", 1042},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.out, Run(HostItem(), true, c.words, &status)) << c.words.size();
    EXPECT_EQ(c.status, status) << c.words.size();
  }
}

// A selection that is no host: the display says the context does not serve
// it, after its title.
TEST_F(SystemToe, OutsideAHostNothingIsRead) {
  int status = -1;
  EXPECT_EQ(std::string(kTitle) + "Command is not supported for current context.\r\n",
            Run(TargetItem(), false, {}, &status));
  EXPECT_EQ(1004, status);
}

}  // namespace
