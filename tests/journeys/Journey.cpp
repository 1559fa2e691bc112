/*
 * Turns a PelorCli process run into a status and a text that tests compare byte for byte, with the
 * start-up lines cut off. Before a run or a shell, the remembered hosts are brought into line with
 * the view, and only then is the program started. What one run remembers is still there for the
 * next, so the single Hosts object tracks it in a flag between calls.
 */
#include "Journey.h"

#include <cstdio>

#include "ProgramRun.h"

namespace journey {
namespace {

const char kBanner[] = "Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n";

// The host options that reach host 1 through its agent.
std::vector<std::string> AgentOptions() {
  using vtlx_test::DemoTopology;
  return {"-r", DemoTopology::kAgentAddress, "-u", DemoTopology::kUser, "-p", DemoTopology::kPassword,
          "-protocol", "rpc"};
}

// The run's outcome: its status, and its output after the banner, a "." for
// each second a host connection took, and the line end that closes the
// hosts' start-up.
Outcome OutcomeOf(const pelorcli_test::RunResult& run) {
  Outcome outcome;
  outcome.status = run.status;
  // Leaves out the array's closing NUL, which the output does not contain.
  size_t at = sizeof kBanner - 1;
  outcome.banner = run.out.compare(0, at, kBanner) == 0;
  if (!outcome.banner) {
    outcome.text = run.out;
    return outcome;
  }
  while (at < run.out.size() && run.out[at] == '.') ++at;
  // The banner matched, so at is at most the output's size and compare cannot throw; output that
  // ends here just compares unequal.
  outcome.banner = run.out.compare(at, 2, "\r\n") == 0;
  // Without the line end the text is the whole output, banner and dots included, so a failure
  // message shows all of it.
  outcome.text = run.out.substr(outcome.banner ? at + 2 : 0);
  return outcome;
}

}  // namespace

const char* ViewName(View view) {
  switch (view) {
    case View::kHost0:
      return "Host0";
    case View::kHost1:
      return "Host1";
    case View::kBoth:
      return "BothHosts";
  }
  return "";
}

bool Lists(View view, int host) {
  return view == View::kBoth || (view == View::kHost0 && host == 0) || (view == View::kHost1 && host == 1);
}

std::vector<std::string> Target(const std::string& kind, const std::string& form, const std::string& id) {
  return {"-t", kind, "-f", form, "-i", id};
}

Hosts& Hosts::Get() {
  static std::unique_ptr<Hosts> hosts(new Hosts());
  return *hosts;
}

Hosts::Hosts() {}

void Hosts::Remember(bool host1) {
  // Each change costs a PelorCli run, so none is made when the state already fits.
  if (host1 == remembered_) return;
  std::vector<std::string> words;
  if (host1) {
    words = AgentOptions();
    words.push_back("-persist");
    words.push_back("list");
  } else {
    words.push_back(std::string("removehost ") + vtlx_test::DemoTopology::kAgentAddress);
  }
  const pelorcli_test::RunResult run =
      pelorcli_test::RunPelorCli(words, home_.path(), topology_.localRoot());
  // A failure leaves only this function, before the flag changes: the caller still goes on, and
  // the next call tries the change again.
  ASSERT_EQ(0, run.status) << (host1 ? "host 1 not remembered:\n" : "host 1 not forgotten:\n") << run.out;
  remembered_ = host1;
}

Outcome Hosts::Run(View view, const std::vector<std::string>& target, const std::string& command) {
  // For host 1 alone this forgets it, since that view reaches it through the agent options
  // instead.
  Remember(view == View::kBoth);
  std::vector<std::string> words;
  if (view == View::kHost1) words = AgentOptions();
  words.insert(words.end(), target.begin(), target.end());
  words.push_back(command);
  return OutcomeOf(pelorcli_test::RunPelorCli(words, home_.path(), topology_.localRoot()));
}

Outcome RunLocal(const std::string& root, const std::string& home, const std::vector<std::string>& words) {
  return OutcomeOf(pelorcli_test::RunPelorCli(words, home, root));
}

std::unique_ptr<vtdm_test::PtySession> Hosts::Shell(View view) {
  Remember(view == View::kBoth);
  return pelorcli_test::StartShell(home_.path(), view == View::kHost1 ? AgentOptions() : std::vector<std::string>(),
                                   topology_.localRoot());
}

std::string Golden(const std::string& name) {
  const std::string file = vtdm_test::ReadText(std::string(JOURNEY_GOLDEN_DIR) + "/" + name);
  EXPECT_FALSE(file.empty()) << "no golden text " << name;
  std::string text;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    if (end == std::string::npos) {
      // A last line without a line break is added as it stands, with no line end.
      text += file.substr(start);
      break;
    }
    const std::string line = file.substr(start, end - start);
    // The test is for a backslash and the letter n: a file line "Port Mode\n" gives "Port Mode"
    // and a line feed, while "Port Mode" gives "Port Mode\r\n".
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\\n") == 0) {
      text += line.substr(0, line.size() - 2) + "\n";
    } else {
      text += line + "\r\n";
    }
    start = end + 1;
  }
  return text;
}

std::string Readable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a carriage return right before a line feed is dropped; a lone one stays in the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string Row(const char* format, const std::string& label, const std::string& value) {
  char row[300];
  // The format must take exactly two strings; a row over 299 characters is cut.
  snprintf(row, sizeof row, format, label.c_str(), value.c_str());
  return row;
}

void Journey::ExpectList(const std::string& command, const std::string& prefix) {
  const Outcome list = hosts_.Run(GetParam(), command);
  EXPECT_EQ(0, list.status) << Readable(list.text);
  EXPECT_EQ(Golden(prefix + ViewName(GetParam()) + ".txt"), list.text) << Readable(list.text);
}

std::string Journey::File(const std::string& object, const std::string& what) const {
  std::string name = object;
  // For example, "09:00.0" becomes "09.00.0", so in host 1's view the file name starts with
  // "Host1-09.00.0-".
  for (char& c : name)
    if (c == ':') c = '.';
  return hosts_.files() + "/" + ViewName(GetParam()) + "-" + name + "-" + what;
}

}  // namespace journey
