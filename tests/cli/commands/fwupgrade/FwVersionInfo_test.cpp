// The adapter's information after a firmware upgrade, typed at PelorCli's
// prompt in a tmux window on a demo host of this program's own (host 0,
// the local road): the Zr4 adapter is upgraded from a package built by the
// test, the host refreshed, and the adapter's "info" shows the versions the
// adapter now holds: the package version recorded in its configuration
// image and the version of the management firmware bundle it received. The
// texts are hand-written from the displays' rows.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CommandRun.h"
#include "MbiPackage.h"
#include "PackageBuilder.h"
#include "SimHost.h"
#include "TmuxShell.h"

namespace fw_version_info_test {

using clicmd_test::Golden;
using tmux_test::ScreenText;
using tmux_test::TmuxShell;

constexpr char kZr4If[] = "eth5";

const std::string& Root() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void PutLe(std::string* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b->push_back(static_cast<char>(v >> (8 * k)));
}

uint16_t PciId(const char* name) {
  return static_cast<uint16_t>(
      std::stoul(ReadWhole(Root() + "/sys/class/net/" + kZr4If + "/device/" + name), nullptr, 16));
}

// A package of version 99.2.3 for the demo Zr4 adapter: a management
// firmware bundle whose MIM image's text is "MIM 8.60.3.0" (a bundle keeps
// its texts in words whose bytes are reversed), behind a TIM image.
std::string Zr4Package() {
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
  s.images = {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(bundle.begin(), bundle.end())}};
  s.cards = {{PciId("vendor"), PciId("device"), PciId("subsystem_vendor"), PciId("subsystem_device"), 0x1}};
  const vtdm_test::Bytes pkg = vtdm_test::BuildMbi(s);
  return std::string(pkg.begin(), pkg.end());
}

// The number at the start of the listing's row that holds the text; -1
// when there is none.
int RowOf(const std::string& listing, const std::string& text) {
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);)
    if (line.find(text) != std::string::npos && !line.empty() && isdigit(static_cast<unsigned char>(line[0])))
      return atoi(line.c_str());
  return -1;
}

class FwVersionInfo : public ::testing::Test {
 protected:
  // Lists the kind and selects the row that holds the text; the prompt of
  // the selection, empty when there is no such row.
  std::string Select(TmuxShell& shell, const std::string& kind, const std::string& segment, const std::string& row) {
    const std::string listing = shell.Run("list " + kind, ">");
    const int index = RowOf(listing, row);
    EXPECT_LE(0, index) << "no row " << row << " in:\n" << listing;
    if (index < 0) return std::string();
    const std::string prompt = "demo-host\\" + segment + "\\" + std::to_string(index) + ">";
    shell.Run("select " + std::to_string(index), prompt);
    return prompt;
  }

  vtdm_test::ScopedTempDir home_{"home"};
};

TEST_F(FwVersionInfo, TheZr4AdaptersInfoAfterRefreshShowsTheUpgradesVersions) {
  const std::string package = Root() + "/tmp/zr4-99.2.3.bin";
  std::ofstream(package, std::ios::binary) << Zr4Package();
  TmuxShell shell(PELORCLI, {}, pelorcli_test::ProgramEnv(home_.path(), Root()));
  ASSERT_TRUE(shell.Started());
  const std::string hostPrompt = "demo-host\\host\\0>";
  ASSERT_TRUE(shell.WaitFor(hostPrompt));

  std::string prompt = Select(shell, "phyadapters", "adapter", "Zr4");
  ASSERT_FALSE(prompt.empty());
  EXPECT_EQ(ScreenText(Golden("info_zr4_before.txt")), shell.Run("info", prompt));
  const std::string upgraded = shell.Run("upgrade -mbi " + package, prompt);
  EXPECT_NE(std::string::npos,
            upgraded.find("Firmware Flash Upgrade is successful. Reboot is required for effective changes!!!\n"))
      << upgraded;

  ASSERT_EQ(hostPrompt, Select(shell, "hosts", "host", "demo-host"));
  shell.Run("refresh", hostPrompt);
  prompt = Select(shell, "phyadapters", "adapter", "Zr4");
  ASSERT_FALSE(prompt.empty());
  EXPECT_EQ(ScreenText(Golden("info_zr4_upgraded.txt")), shell.Run("info", prompt));
  shell.Type("q");
  EXPECT_EQ(0, shell.WaitExit());
}

}  // namespace fw_version_info_test
