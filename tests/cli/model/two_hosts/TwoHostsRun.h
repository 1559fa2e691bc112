// PelorCli run as a process on the administrator's two hosts: host 0 the demo
// host on its own root, host 1 a host served by vtlxremote on another root
// and remembered by PelorCli (added once with -persist, as scripts/demo adds
// it), so that every later run lists both.
#ifndef VTDM_TESTS_CLI_MODEL_TWO_HOSTS_RUN_H
#define VTDM_TESTS_CLI_MODEL_TWO_HOSTS_RUN_H

#include <string>
#include <vector>

#include "DemoTopology.h"
#include "ProgramRun.h"

namespace two_hosts_test {

// The demo host's description under another host name: a second host that
// reaches the same iSCSI target and FCoE fabric as the demo host.
inline std::string DemoTwinDescription(const std::string& name) {
  std::string text = vtdm_test::ReadText(DEMO_HOST);
  const std::string line = "\nhost demo-host\n";
  const size_t at = text.find(line);
  if (at != std::string::npos) text.replace(at, line.size(), "\nhost " + name + "\n");
  return text;
}

class TwoHostsRun {
 public:
  explicit TwoHostsRun(vtlx_test::DemoTopology& topology) : topology_(topology) {}

  // Remembers host 1 in PelorCli's hosts; its exit status.
  int AddAgentHost() {
    return Run({"-r", vtlx_test::DemoTopology::kAgentAddress, "-u", vtlx_test::DemoTopology::kUser, "-p",
                vtlx_test::DemoTopology::kPassword, "-protocol", "rpc", "-persist", "list"})
        .status;
  }
  // One-shot words.
  pelorcli_test::RunResult Run(const std::vector<std::string>& words) {
    return pelorcli_test::RunPelorCli(words, home_.path(), topology_.localRoot());
  }
  // The shell reading the lines (each ended by a line feed) on its input.
  pelorcli_test::RunResult Shell(const std::string& lines) {
    const std::string input = home_.path() + "/input.txt";
    vtdm_test::WriteText(input, lines);
    return pelorcli_test::RunPelorCli({}, home_.path(), topology_.localRoot(), input);
  }
  const std::string& home() const { return home_.path(); }

 private:
  vtlx_test::DemoTopology& topology_;
  vtdm_test::ScopedTempDir home_{"home"};
};

}  // namespace two_hosts_test

#endif
