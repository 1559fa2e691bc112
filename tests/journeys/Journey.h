// The frame of the journey tests: the demo's two hosts of one test process
// (tests/e2e/DemoTopology.h), PelorCli run once per step as an administrator
// runs it on host 0's root, in one of three views of the hosts, and the
// hand-written expected texts.
//
// The views: host 0 alone (PelorCli manages the demo host locally), host 1
// alone (PelorCli reaches demo-agent-host through its agent with "-r"), and
// both hosts listed (host 1 remembered with "-persist", as scripts/demo adds
// it, beside the local host 0). PelorCli and the agent never share a root.
#ifndef VTLX_TESTS_JOURNEYS_JOURNEY_H
#define VTLX_TESTS_JOURNEYS_JOURNEY_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoTopology.h"
#include "PtySession.h"
#include "TestRoot.h"

namespace journey {

enum class View { kHost0, kHost1, kBoth };

// "Host0", "Host1", "BothHosts": the name of a view in a test's name.
const char* ViewName(View view);

// Whether an object of host 0 or of host 1 (host: 0 or 1) is listed in a view.
bool Lists(View view, int host);

struct Outcome {
  int status = -1;   // exit status, or 128 + signal number
  std::string text;     // standard output after the start-up
  bool banner = false;  // the output opened with the banner line and the
                        // line end after the hosts' start-up
};

// The words that select a target for a one-shot command: "-t" with a view
// word, "-f" with "mac", "bdf" or "name", "-i" with the target's identifier.
std::vector<std::string> Target(const std::string& kind, const std::string& form, const std::string& id);

class Hosts {
 public:
  // The two hosts of this test process, built and served at first use.
  static Hosts& Get();

  bool ready() const { return topology_.ready(); }
  vtlx_test::DemoTopology& topology() { return topology_; }

  // Runs PelorCli once on host 0's root with the hosts of the view: the
  // target words, then the command as one word.
  Outcome Run(View view, const std::vector<std::string>& target, const std::string& command);
  Outcome Run(View view, const std::string& command) { return Run(view, {}, command); }

  // PelorCli's interactive shell on a terminal, on host 0's root with the
  // hosts of the view.
  std::unique_ptr<vtdm_test::PtySession> Shell(View view);

  // A folder of the test for files the administrator names (absolute paths).
  const std::string& files() const { return files_.path(); }

 private:
  Hosts();
  // Remembers host 1 on host 0's root, or forgets it, as the view needs.
  void Remember(bool host1);

  vtlx_test::DemoTopology topology_;
  vtdm_test::ScopedTempDir home_{"journey-home"};
  vtdm_test::ScopedTempDir files_{"journey-files"};
  bool remembered_ = false;
};

// PelorCli run once, managing the host of another root locally (a host
// description built once more on a root of its own, outside the two hosts
// of the topology), with its own home folder.
Outcome RunLocal(const std::string& root, const std::string& home, const std::vector<std::string>& words);

// The expected text of golden/<name>: each line break of the file stands for
// the "\r\n" that PelorCli ends its lines with, except after a line that ends
// in the two characters "\n", which stand for a bare line feed.
std::string Golden(const std::string& name);

// The text with every "\r\n" written as a line break, for failure messages.
std::string Readable(const std::string& text);

// One row of a display: the label and the value through the display's row
// format (such as "%-25s : %s\r\n").
std::string Row(const char* format, const std::string& label, const std::string& value);

// The frame of a journey's tests: the hosts of this test process, which must
// be ready, seen in the view the test is run for.
class Journey : public ::testing::TestWithParam<View> {
 protected:
  void SetUp() override { ASSERT_TRUE(hosts_.ready()); }

  // The whole answer of a list command of the view, and its status 0:
  // golden/<prefix><view name>.txt.
  void ExpectList(const std::string& command, const std::string& prefix);

  // A file the administrator names in this view, of an object (a B:D.F, whose
  // ':' is written '.', or a word): "<file folder>/<view name>-<object>-<what>".
  std::string File(const std::string& object, const std::string& what) const;

  Hosts& hosts_ = Hosts::Get();
};

// The three views of a journey's tests: host 0, host 1, both hosts listed.
#define JOURNEY_VIEWS(Suite)                                                              \
  INSTANTIATE_TEST_SUITE_P(Host0, Suite, ::testing::Values(::journey::View::kHost0));     \
  INSTANTIATE_TEST_SUITE_P(Host1, Suite, ::testing::Values(::journey::View::kHost1));     \
  INSTANTIATE_TEST_SUITE_P(BothHosts, Suite, ::testing::Values(::journey::View::kBoth))

}  // namespace journey

#endif
