// One-shot PelorCli commands on the demo host, through the local road and
// through a vtlxremote on 127.0.0.1 serving the demo host built on a root of
// its own, and the hand-written expected texts they are compared with.
#ifndef VTDM_TESTS_CLI_COMMANDS_COMMAND_RUN_H
#define VTDM_TESTS_CLI_COMMANDS_COMMAND_RUN_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AgentProcess.h"
#include "PortmapperLock.h"
#include "ProgramRun.h"

namespace clicmd_test {

using pelorcli_test::RunResult;

// The banner every run of PelorCli starts with.
constexpr char kBanner[] = "Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n";

// The words that make a one-shot run reach the demo host through the agent.
inline std::vector<std::string> RemoteWords() {
  return {"-r", "127.0.0.1", "-u", "root", "-p", "secret", "-protocol", "rpc"};
}

// A one-shot run on the demo host through the local road.
inline RunResult RunLocal(const std::vector<std::string>& words, const std::string& home) {
  return pelorcli_test::RunPelorCli(words, home);
}

// A one-shot run through the agent (the caller holds the portmapper lock
// and keeps an AgentProcess registered on vtlx_test::AgentDemoRoot(): the
// run itself is PelorCli on the local road's root).
inline RunResult RunRemote(const std::vector<std::string>& words, const std::string& home) {
  std::vector<std::string> all = RemoteWords();
  all.insert(all.end(), words.begin(), words.end());
  return pelorcli_test::RunPelorCli(all, home);
}

// The output after the banner; the whole output when it has none.
inline std::string AfterBanner(const std::string& out) {
  const std::string banner = kBanner;
  return out.compare(0, banner.size(), banner) == 0 ? out.substr(banner.size()) : out;
}

// What a one-shot run printed for its command: the text after the banner,
// the line of progress dots a host that takes a while to connect gets first,
// and the blank line that follows them.
inline std::string Body(const std::string& out) {
  std::string text = AfterBanner(out);
  const size_t dots = text.find_first_not_of('.');
  if (dots != 0 && dots != std::string::npos && text.compare(dots, 2, "\r\n") == 0) text.erase(0, dots + 2);
  return text.compare(0, 2, "\r\n") == 0 ? text.substr(2) : text;
}

// What a one-shot command printed: the output after the banner and after
// the line of the start-up's progress dots.
inline std::string Printed(const RunResult& run) {
  std::string out = AfterBanner(run.out);
  size_t dots = 0;
  while (dots < out.size() && out[dots] == '.') ++dots;
  if (out.compare(dots, 2, "\r\n") == 0) out.erase(0, dots + 2);
  return out;
}

// A hand-written expected text of GOLDEN_DIR, read byte for byte.
inline std::string Golden(const std::string& name) {
  std::ifstream in(std::string(GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace clicmd_test

#endif
