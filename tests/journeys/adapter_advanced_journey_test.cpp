// The adapter-level advanced parameters journey: "cfg Advanced" on every
// adapter of the view, read, asked for one parameter, changed and read back,
// on host 0, on host 1 and with both hosts listed. Only Zr4 adapters of a few
// boards (PCI device and subsystem ids) take adapter-level parameters. Host
// 1's Zr4 (sim/builder/hosts/demo-agent.host: device 0x1656, subsystem
// 0xE4F8, both vendor ids the maker's) is one of them: it offers its port
// split, "Port Mode", which is read, changed, refused a value its board does
// not take, set back to the default and read back, on host 1's simulated
// adapter and on the same board built locally. Every other adapter of the
// demo (host 0's Zr4 is device 0x1656 with the subsystem id left to the
// device id, the others are of other families) answers every form of the
// command with the one refusal, status 0, and the refused change leaves the
// adapter as it was.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Journey.h"
#include "ProgramRun.h"
#include "SimAdapter.h"
#include "SimHost.h"

namespace journey {
namespace {

const char kNotForThisAdapter[] = "This command is not supported for this Adapter\r\n";

struct AdvancedCase {
  int host;
  const char* bdf;  // bus:device, as "-f bdf" takes it
};

// The adapters that take no adapter-level parameters.
const AdvancedCase kAdvancedCases[] = {
    {0, "02:00"}, {0, "03:00"}, {0, "04:00"}, {0, "05:00"}, {1, "08:00"},
};

class AdapterAdvancedJourney : public Journey {
 protected:
  Outcome Run(const AdvancedCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("phyadapters", "bdf", c.bdf), command);
  }
};

// The whole list, one parameter (the port split, which the boards that have
// adapter-level parameters offer), a change of it, the defaults, and the
// parameter asked again: the one refusal each time, and the adapter's
// hardware view (which shows a board's port split) the same after the
// refused change.
TEST_P(AdapterAdvancedJourney, EveryOtherAdapterOfTheDemoRefusesAdapterLevelParameters) {
  for (const AdvancedCase& c : kAdvancedCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome hardware = Run(c, "info hardware");
    ASSERT_EQ(0, hardware.status) << Readable(hardware.text);
    ASSERT_EQ(0u, hardware.text.find("\r\nHardware ")) << Readable(hardware.text);
    for (const char* command : {"cfg Advanced", "cfg Advanced \"Port Mode\"", "cfg Advanced \"Port Mode=4x10\"",
                                "cfg Advanced PortMode", "cfg Advanced \"PortMode=3\"", "cfg Advanced default",
                                "cfg Advanced \"Port Mode\""}) {
      SCOPED_TRACE(command);
      const Outcome advanced = Run(c, command);
      EXPECT_EQ(0, advanced.status) << Readable(advanced.text);
      EXPECT_EQ(kNotForThisAdapter, advanced.text) << Readable(advanced.text);
    }
    EXPECT_EQ(hardware.text, Run(c, "info hardware").text);
  }
}

JOURNEY_VIEWS(AdapterAdvancedJourney);

// Host 1's Zr4 board and its port split, NVRAM configuration option 38 of
// the adapter. The board offers, in this order, 2 "1x100" (the default, the
// first), 3 "4x10" and 14 "4x25"; its NVRAM takes 3 and 2 only, so a change
// to "4x25" is refused by the write. The simulated board starts in the
// split its PCI ids name (demo-agent.host: device 0x1656, subsystem 0xE4F8),
// 14 "4x25", as the hardware view shows it: the two views agree.
const char kZr4Bdf[] = "09:00";

// The hardware view opens with the board's port split, fixed by its PCI ids.
const char kHardwareHead[] =
    "\r\nHardware                 \r\n"
    "-----------\r\n"
    "Port Mode                        4x25\r\n";

// "cfg Advanced": the title, then "Port Mode:" and its value (nine
// characters: five tabs).
std::string Listed(const std::string& value) {
  return "\nAdvanced\n--------------\nPort Mode:\t\t\t\t\t" + value + "\n";
}

// "cfg Advanced "Port Mode"": the current setting and the board's values.
std::string Shown(const std::string& current) {
  return "\nPort Mode\n"
         "--------------------------------------------\n"
         "Current setting:\t\t\t" + current + "\n"
         "\n"
         "Valid settings:\t\t\t\t1x100 (Default)\n"
         "\t\t\t\t\t4x10\n"
         "\t\t\t\t\t4x25\n";
}

// A local one-shot run's output before the command's own lines.
const std::string kBannerLines = "Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n\r\n";

const char kRestart[] = "You must restart your computer for the new settings to take effect.\n";

struct PortModeStep {
  const char* command;
  int status;
  std::string text;
  // Option 38 in the simulated adapter's NVRAM after the step, as the
  // simulated platform keeps it ("" while it has never been written).
  const char* option;
  // What the adapter's NVRAM tool prints on the console of the process that
  // writes: PelorCli's on the local road (straight to its output, in a pipe
  // ahead of PelorCli's own buffered lines), the agent's through the agent.
  const char* toolLine;
};

const std::vector<PortModeStep>& PortModeSteps() {
  static const std::vector<PortModeStep> steps = {
      {"cfg Advanced", 0, Listed("4x25"), "", ""},
      // A parameter is named by its display name, not by its driver key.
      {"cfg Advanced PortMode", 14, "Invalid Advanced parameter: portmode\n", "", ""},
      {"cfg Advanced \"Port Mode\"", 0, Shown("4x25"), "", ""},
      {"cfg Advanced \"Port Mode=4x10\"", 0, kRestart, "0x3", ""},
      {"cfg Advanced \"Port Mode\"", 0, Shown("4x10"), "0x3", ""},
      {"cfg Advanced", 0, Listed("4x10"), "0x3", ""},
      {"cfg Advanced \"Port Mode=4x25\"", 17, "Failed to set the Advanced Parameter with new value.\r\n", "0x3",
       "Invalid input value, Valid input value: [ 3 (4x10G), 2 (1x100G) ]\n"},
      {"cfg Advanced \"port mode=FOUR\"", 15, "Invalid Advanced parameter value: four\n", "0x3", ""},
      {"cfg Advanced \"Port Mode\"", 0, Shown("4x10"), "0x3", ""},
      // 1x100 leaves the ports without iWARP; RDMA stays on with RoCE.
      {"cfg Advanced default", 0, kRestart, "0x2", "Info: Device does not support iWarp, enabling RoCE\n"},
      {"cfg Advanced \"Port Mode\"", 0, Shown("1x100"), "0x2", ""},
      {"cfg Advanced", 0, Listed("1x100 (Default)"), "0x2", ""},
      // Already the default: nothing is written.
      {"cfg Advanced default", 0, "", "0x2", ""},
  };
  return steps;
}

// The NVRAM configuration options the simulated adapter of a port keeps,
// by "<option>:<entity>".
std::map<std::string, std::string> NvmOptions(const std::string& root, const std::string& ifname) {
  std::map<std::string, std::string> options;
  std::istringstream in(vtdm::GetSimState(root, ifname, "nvm_cfg"));
  for (std::string item; std::getline(in, item, ',');) {
    const size_t value = item.rfind(':');
    if (value != std::string::npos) options[item.substr(0, value)] = item.substr(value + 1);
  }
  return options;
}

std::string PortModeOption(const std::string& root) {
  const auto options = NvmOptions(root, "eth2");  // the Zr4's first port
  const auto found = options.find("38:0");
  return found == options.end() ? "" : found->second;
}

// The items of `after` whose values differ from `before`'s.
std::map<std::string, std::string> Changed(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after) {
  std::map<std::string, std::string> changed;
  for (const auto& item : after) {
    const auto was = before.find(item.first);
    if (was == before.end() || was->second != item.second) changed.insert(item);
  }
  return changed;
}

// The views that list host 1.
class AdapterPortModeJourney : public Journey {
 protected:
  Outcome Run(const std::string& command) {
    return hosts_.Run(GetParam(), Target("phyadapters", "bdf", kZr4Bdf), command);
  }
};

// Each step through the agent, and on the same board built from host 1's
// description on a root that PelorCli manages locally: the same answer (with
// the NVRAM tool's line on PelorCli's console locally), option 38 of each
// simulated adapter after it, and every option the local write changed (a
// split change sets port, protocol and link options with it) the same on
// host 1's adapter. Host 0's Zr4 keeps its options.
TEST_P(AdapterPortModeJourney, Host1Zr4PortModeIsReadChangedRefusedAndSetBackAsOnTheLocalRoad) {
  const std::string& agentRoot = hosts_.topology().agentRoot();
  const std::string& host0Root = hosts_.topology().localRoot();
  const std::string localRoot = vtdm_test::BuildHost(vtdm_test::ReadText(DEMO_AGENT_HOST));
  vtdm_test::ScopedTempDir localHome("port-mode-local");
  const std::vector<std::string> ports = {"eth2", "eth3"};  // the Zr4's, on both roots
  std::map<std::string, std::map<std::string, std::string>> localStart;
  for (const std::string& port : ports) localStart[port] = NvmOptions(localRoot, port);
  const auto host0Port0 = NvmOptions(host0Root, "eth5"), host0Port1 = NvmOptions(host0Root, "eth6");

  const Outcome hardware = Run("info hardware");
  EXPECT_EQ(0, hardware.status) << Readable(hardware.text);
  EXPECT_EQ(0u, hardware.text.find(kHardwareHead)) << Readable(hardware.text);
  ASSERT_EQ("", PortModeOption(agentRoot));
  ASSERT_EQ("", PortModeOption(localRoot));
  for (const PortModeStep& step : PortModeSteps()) {
    SCOPED_TRACE(step.command);
    const Outcome outcome = Run(step.command);
    EXPECT_EQ(step.status, outcome.status) << Readable(outcome.text);
    EXPECT_EQ(step.text, outcome.text) << Readable(outcome.text);
    EXPECT_EQ(step.option, PortModeOption(agentRoot));

    const pelorcli_test::RunResult local = pelorcli_test::RunPelorCli(
        {"-t", "phyadapters", "-f", "bdf", "-i", kZr4Bdf, step.command}, localHome.path(), localRoot);
    EXPECT_EQ(step.status, local.status) << Readable(local.out);
    EXPECT_EQ(step.toolLine + kBannerLines + step.text, local.out) << Readable(local.out);
    EXPECT_EQ(step.option, PortModeOption(localRoot));
    for (const std::string& port : ports) {
      const auto agentOptions = NvmOptions(agentRoot, port);
      for (const auto& item : Changed(localStart[port], NvmOptions(localRoot, port))) {
        const auto found = agentOptions.find(item.first);
        EXPECT_TRUE(found != agentOptions.end() && found->second == item.second)
            << port << " option:entity " << item.first << " is " << item.second << " locally, "
            << (found == agentOptions.end() ? "absent" : found->second) << " on host 1";
      }
    }
  }
  // The split takes effect at the adapter's next reset; the hardware view
  // names the board's.
  EXPECT_EQ(hardware.text, Run("info hardware").text);
  EXPECT_EQ(host0Port0, NvmOptions(host0Root, "eth5"));
  EXPECT_EQ(host0Port1, NvmOptions(host0Root, "eth6"));
}

INSTANTIATE_TEST_SUITE_P(Host1, AdapterPortModeJourney, ::testing::Values(View::kHost1));
INSTANTIATE_TEST_SUITE_P(BothHosts, AdapterPortModeJourney, ::testing::Values(View::kBoth));

}  // namespace
}  // namespace journey
