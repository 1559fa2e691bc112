// The adapter's information after a firmware upgrade, typed at PelorCli's
// prompt in a tmux window: the Zr4 and Morvik adapters (the families that
// take a package) are upgraded from packages built by the test, the host
// refreshed, and the adapter's "info" shows the versions the adapter now
// holds: the package version recorded in its configuration, and the
// version of the management firmware it received (a Zr4 bundle's, a
// Morvik's first management firmware image, which runs in place of its
// boot code). On host 0 (the local road) on a demo host of this program's
// own; on host 1, a host of the demo's description under a name of its own
// ("info-agent-host") served by a vtlxremote on this machine, whose view of
// the host is what "refresh" makes the agent re-read. The texts are
// hand-written from the displays' rows; the remote display prints the same
// rows as the local one.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CommandRun.h"
#include "DemoHostNamed.h"
#include "MbiPackage.h"
#include "PackageBuilder.h"
#include "RemoteTestUtil.h"
#include "SimAdapter.h"
#include "SimHost.h"
#include "TmuxShell.h"

namespace fw_version_info_test {

using clicmd_test::Golden;
using tmux_test::ScreenText;
using tmux_test::TmuxShell;

constexpr char kZr4If[] = "eth5";
constexpr char kMorvikIf[] = "eth3";
constexpr char kLocalHost[] = "demo-host";
constexpr char kAgentHost[] = "info-agent-host";

// The text of code 95, which a package upgrade answers.
constexpr char kUpgradedText[] = "Firmware Flash Upgrade is successful. Reboot is required for effective changes!!!\n";

// What "refresh" prints: its two lines, each the text left-aligned in 25
// columns between line ends.
constexpr char kRefreshed[] = "\nRefresh host started     \n\nRefresh host finished    \n";

const std::string& Root() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

// Host 1's root; each call builds a new one.
std::string AgentRoot() { return vtdm_test::BuildHost(clicmd_test::DemoHostNamed(kAgentHost, "OS2400-DEMO-0053")); }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void PutLe(std::string* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b->push_back(static_cast<char>(v >> (8 * k)));
}

uint16_t PciId(const std::string& root, const char* ifname, const char* name) {
  return static_cast<uint16_t>(
      std::stoul(ReadWhole(root + "/sys/class/net/" + ifname + "/device/" + name), nullptr, 16));
}

// A package of the spec's version and date holding the management firmware
// for the adapter behind ifname.
std::string MfwPackage(const std::string& root, const char* ifname, vtdm_test::MbiSpec s, const std::string& mfw) {
  s.images = {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(mfw.begin(), mfw.end())}};
  s.cards = {{PciId(root, ifname, "vendor"), PciId(root, ifname, "device"), PciId(root, ifname, "subsystem_vendor"),
              PciId(root, ifname, "subsystem_device"), 0x1}};
  const vtdm_test::Bytes pkg = vtdm_test::BuildMbi(s);
  return std::string(pkg.begin(), pkg.end());
}

// A package of version 99.2.3 for the Zr4 adapter of the root: a management
// firmware bundle whose MIM image's text is "MIM 8.60.3.0" (a bundle keeps
// its texts in words whose bytes are reversed), behind a TIM image.
std::string Zr4Package(const std::string& root) {
  auto header = [](uint32_t type, uint32_t count) {
    std::string h;
    for (uint32_t w : {0x669955AAu, 3u, type, 0x400000u, 0u, 0u, count, 0u}) PutLe(&h, w);
    return h;
  };
  std::string mim("MIM 8.60.3.0\0\0\0\0", 16);
  for (size_t i = 0; i < mim.size(); i += 4) std::swap(mim[i], mim[i + 3]), std::swap(mim[i + 1], mim[i + 2]);
  std::string bundle;
  for (uint32_t w : {0xBDBDBDBDu, 1u, 2u, 3u}) PutLe(&bundle, w);
  bundle += header(1, 16) + std::string(16, 't') + header(3, 16) + mim;
  vtdm_test::MbiSpec s;
  s.major = 99;
  s.minor = 2;
  s.sub = 3;
  return MfwPackage(root, kZr4If, s, bundle);
}

// A package of version 2.4.7 (dated 20 May 2019) for the Morvik adapter of
// the root: management firmware whose first image (MFW1) says 7.14.1 in its
// version word (0x1C; major, minor and build in its top three bytes; the
// image's words little-endian, as its file holds them) and a SWIM image,
// each behind its append header (magic, image version, tag, a reserved
// word, the byte count). The adapter runs MFW1 in place of its boot code.
std::string MorvikPackage(const std::string& root) {
  auto appended = [](uint32_t tag, const std::string& data) {
    std::string h;
    for (uint32_t w : {0x669955AAu, 1u, tag, 0u, static_cast<uint32_t>(data.size())}) PutLe(&h, w);
    return h + data;
  };
  std::string mfw(256, 'm');
  mfw.replace(0x1C, 4, std::string("\x00\x01\x0E\x07", 4));
  const std::string bundle = appended(0x3177666D, mfw) + appended(0x73776949, std::string(128, 's'));
  vtdm_test::MbiSpec s;
  s.major = 2;
  s.minor = 4;
  s.sub = 7;
  s.month = 5;
  s.day = 20;
  s.year = 2019;
  return MfwPackage(root, kMorvikIf, s, bundle);
}

// A family's demo adapter, the package the tests upgrade it with and the
// texts of its "info" before and after.
struct Family {
  const char* row;  // a text of its row in "list phyadapters"
  std::string (*package)(const std::string& root);
  const char* before;
  const char* upgraded;
};
const Family kZr4 = {"Zr4", Zr4Package, "info_zr4_before.txt", "info_zr4_upgraded.txt"};
const Family kMorvik = {"K8V47", MorvikPackage, "info_morvik_before.txt", "info_morvik_upgraded.txt"};

// The family's package for the root's adapter written under the root's
// /tmp; its path.
std::string PackageFile(const std::string& root, const std::string& name,
                        std::string (*package)(const std::string&) = Zr4Package) {
  const std::string path = root + "/tmp/" + name;
  std::ofstream(path, std::ios::binary) << package(root);
  return path;
}

// What the Zr4 adapter's firmware has received so far, in order.
std::string Zr4Received(const std::string& root) { return ReadWhole(vtdm::SimAdapterDir(root, kZr4If) + "/upgrade.bin"); }

// The number at the start of the listing row that holds the text, below
// the host's heading row when the listing has such headings (a host list
// has none); -1 when there is none.
int RowOf(const std::string& listing, const std::string& host, const std::string& text) {
  std::istringstream lines(listing);
  bool inHost = listing.find(" Host ") == std::string::npos;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" Host ") != std::string::npos) {
      inHost = line.size() >= host.size() && line.compare(line.size() - host.size(), host.size(), host) == 0;
      continue;
    }
    if (inHost && line.find(text) != std::string::npos && !line.empty() && isdigit(static_cast<unsigned char>(line[0])))
      return atoi(line.c_str());
  }
  return -1;
}

class FwVersionInfoShell : public ::testing::Test {
 protected:
  // PelorCli at host 0's prompt.
  void SetUp() override {
    shell_.reset(new TmuxShell(PELORCLI, {}, pelorcli_test::ProgramEnv(home_.path(), Root())));
    ASSERT_TRUE(shell_->Started());
    ASSERT_TRUE(shell_->WaitFor(HostPrompt()));
  }

  // The shell ends at "q" with status 0.
  void TearDown() override {
    if (!shell_ || !shell_->Started()) return;
    shell_->Type("q");
    EXPECT_EQ(0, shell_->WaitExit());
  }

  static std::string HostPrompt() { return std::string(kLocalHost) + "\\host\\0>"; }

  // Lists the kind and selects the host's row that holds the text; the
  // prompt of the selection, empty when there is no such row.
  std::string Select(const std::string& kind, const std::string& segment, const std::string& host,
                     const std::string& row) {
    const std::string listing = shell_->Run("list " + kind, ">");
    const int index = RowOf(listing, host, row);
    EXPECT_LE(0, index) << host << " has no row " << row << " in:\n" << listing;
    if (index < 0) return std::string();
    const std::string prompt = host + "\\" + segment + "\\" + std::to_string(index) + ">";
    shell_->Run("select " + std::to_string(index), prompt);
    return prompt;
  }
  std::string SelectZr4(const std::string& host) { return Select("phyadapters", "adapter", host, kZr4.row); }

  // Selects the host and refreshes it; what "refresh" printed.
  std::string Refresh(const std::string& host) {
    const std::string prompt = Select("hosts", "host", host, host);
    if (prompt.empty()) return "<no host " + host + ">";
    return shell_->Run("refresh", prompt);
  }

  std::string Info(const std::string& prompt) { return shell_->Run("info", prompt); }

  // On the host's adapter of the family: "info" with the versions before,
  // "upgrade -mbi" with the family's package (the text of code 95: the
  // images are in, the adapter takes them at its next reboot; through the
  // agent nothing else), "info" unchanged (the model keeps the adapter's
  // information as read when the host was loaded, and the upgrade re-reads
  // nothing), then "refresh" and "info" with the package's versions.
  void UpgradeRefreshInfo(const std::string& host, const Family& family) {
    const std::string package = PackageFile(Root(), host + "-" + family.row + ".bin", family.package);
    std::string prompt = Select("phyadapters", "adapter", host, family.row);
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(ScreenText(Golden(family.before)), Info(prompt));
    const std::string upgraded = Upgrade(package, prompt);
    if (host == kLocalHost)
      EXPECT_NE(std::string::npos, upgraded.find(kUpgradedText)) << upgraded;
    else
      EXPECT_EQ(ScreenText(Golden("upgrade_reboot.txt")), upgraded);
    EXPECT_EQ(ScreenText(Golden(family.before)), Info(prompt));

    EXPECT_EQ(kRefreshed, Refresh(host));
    prompt = Select("phyadapters", "adapter", host, family.row);
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(ScreenText(Golden(family.upgraded)), Info(prompt));
  }
  std::string Upgrade(const std::string& package, const std::string& prompt) {
    return shell_->Run("upgrade -mbi " + package, prompt);
  }

  vtdm_test::ScopedTempDir home_{"home"};
  std::unique_ptr<TmuxShell> shell_;
};

// Host 0 only: the local road holds no portmapper lock.
class FwVersionInfo : public FwVersionInfoShell {};

// Host 1: an agent registered with the portmapper (under its lock) on a
// host of its own, added at the prompt with the agent's password.
class FwVersionInfoAgent : public FwVersionInfoShell {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    agent_.reset(new vtlx_test::AgentProcess(agentRoot_, remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
    FwVersionInfoShell::SetUp();
    if (HasFatalFailure()) return;
    const std::string added = shell_->Run("addhost 127.0.0.1 -u root -p secret", HostPrompt());
    ASSERT_NE(std::string::npos, added.find(std::string("1   connected    ") + kAgentHost)) << added;
  }

  const std::string agentRoot_ = AgentRoot();
  std::unique_ptr<vtlx_test::AgentProcess> agent_;
};

// The adapter of each family that takes a package, upgraded on host 0.
TEST_F(FwVersionInfo, AnAdaptersInfoAfterRefreshShowsTheUpgradesVersions) {
  for (const Family& family : {kZr4, kMorvik}) {
    SCOPED_TRACE(family.row);
    UpgradeRefreshInfo(kLocalHost, family);
  }
}

// The same on host 1: the package goes to the agent, which upgrades the
// adapter of its own host; "refresh" has the agent re-read its host and
// PelorCli load it again, and "info" prints the same rows as on the local
// road.
TEST_F(FwVersionInfoAgent, AnAdaptersInfoOnHost1AfterRefreshShowsTheUpgradesVersions) {
  for (const Family& family : {kZr4, kMorvik}) {
    SCOPED_TRACE(family.row);
    UpgradeRefreshInfo(kAgentHost, family);
  }
  EXPECT_NE(std::string::npos, agent_->Out().find("Test_RefreshHost: VtDM_Refresh is done ")) << agent_->Out();
}

// An upgrade made on host 1's machine behind the agent (PelorCli run there
// on its local road) changes the function behind the agent's view of it.
// The agent renews its view before it upgrades: the next upgrade through it
// goes through and the adapter receives the package; "refresh" then has
// "info" show what the upgrades put in.
TEST_F(FwVersionInfoAgent, AnUpgradeMadeBehindTheAgentLeavesTheNextThroughItWorking) {
  const std::string package = PackageFile(Root(), "zr4-99.2.3-host1.bin");
  std::string prompt = SelectZr4(kAgentHost);
  ASSERT_FALSE(prompt.empty());

  const pelorcli_test::RunResult behind = pelorcli_test::RunPelorCli(
      {"-t", "phyadapters", "-f", "bdf", "-i", "05:00", "upgrade -mbi " + PackageFile(agentRoot_, "zr4-behind.bin")},
      home_.path(), agentRoot_);
  EXPECT_EQ(0, behind.status) << behind.out;
  EXPECT_NE(std::string::npos, ScreenText(behind.out).find(kUpgradedText)) << behind.out;
  const std::string received = Zr4Received(agentRoot_);
  EXPECT_EQ(ScreenText(Golden("upgrade_reboot.txt")), Upgrade(package, prompt));
  EXPECT_LT(received.size(), Zr4Received(agentRoot_).size());

  EXPECT_EQ(kRefreshed, Refresh(kAgentHost));
  prompt = SelectZr4(kAgentHost);
  ASSERT_FALSE(prompt.empty());
  EXPECT_EQ(ScreenText(Golden("info_zr4_upgraded.txt")), Info(prompt));
}

}  // namespace fw_version_info_test
