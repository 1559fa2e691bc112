// The upgrade journey: a firmware package made for an adapter as the README
// makes one ("vtsim package <root> <bus:device> <file>"), taken by
// "upgrade -mbi" and read back, after a refresh of its host, as the adapter's
// MBI version in its hardware information; then a file that is no package and a name that no file has,
// each refused with its text and its code as the exit status; on host 0, on
// host 1 and with both hosts listed. Expected texts: the adapter
// processor's start line and the texts of the upgrade's codes (95 a
// success with a reboot to follow, 63 a missing file), one "%s\r\n" each,
// and for a file that is no package (126) the text of its cause, an image
// of no known format; the local road also prints the upgrade engine's own
// lines, naming the package as the administrator gave it, the agent's road
// only the code's text. The package's version is the one the package maker
// reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Journey.h"
#include "ProgramRun.h"

namespace journey {
namespace {

struct UpgradeCase {
  int host;
  const char* hostName;
  const char* bdf;
  const char* local;  // golden/ text of a good package taken on the local road
};

// Host 0's Morvik is left to the multi-function journeys of that adapter.
const UpgradeCase kUpgradeCases[] = {
    {0, "demo-host", "05:00", "upgrade_zr4_local.txt"},
    {1, "demo-agent-host", "08:00", nullptr},
    {1, "demo-agent-host", "09:00", nullptr},
};

// The package as the administrator named it is written "<package>" in the
// golden text.
std::string WithPackageNamed(std::string text, const std::string& package) {
  const size_t at = text.find(package);
  if (at != std::string::npos) text.replace(at, package.size(), "<package>");
  return text;
}

// "%-32s %s\r\n", a version row of the hardware information.
std::string VersionRow(const std::string& label, const std::string& value) { return Row("%-32s %s\r\n", label, value); }

class UpgradeJourney : public Journey {
 protected:
  Outcome Run(const UpgradeCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("phyadapters", "bdf", c.bdf), command);
  }
  std::string Root(int host) { return host == 0 ? hosts_.topology().localRoot() : hosts_.topology().agentRoot(); }
};

TEST_P(UpgradeJourney, AGoodPackageIsTakenAndABadOrMissingOneRefused) {
  for (const UpgradeCase& c : kUpgradeCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    // The package maker names the version it wrote: "package <version> for".
    const std::string package = File(c.bdf, "package.bin");
    const pelorcli_test::RunResult made =
        pelorcli_test::RunProgram(VTSIM, {"package", Root(c.host), c.bdf, package}, hosts_.files(), Root(c.host));
    ASSERT_EQ(0, made.status) << made.out;
    const size_t at = made.out.find(": package ");
    ASSERT_NE(std::string::npos, at) << made.out;
    const std::string version = made.out.substr(at + 10, made.out.find(' ', at + 10) - at - 10);

    const Outcome good = Run(c, "upgrade -mbi " + package);
    EXPECT_EQ(0, good.status) << Readable(good.text);
    if (c.host == 0) {
      EXPECT_EQ(Golden(c.local), WithPackageNamed(good.text, package)) << Readable(good.text);
    } else {
      EXPECT_EQ(Golden("upgrade_done.txt"), good.text) << Readable(good.text);
    }
    // The host's view renewed, as the README's demo does after an upgrade.
    const Outcome refresh = hosts_.Run(GetParam(), Target("hosts", "name", c.hostName), "refresh");
    EXPECT_EQ(0, refresh.status) << Readable(refresh.text);
    const Outcome hardware = Run(c, "info hardware");
    EXPECT_EQ(0, hardware.status) << Readable(hardware.text);
    EXPECT_NE(std::string::npos, hardware.text.find(VersionRow("MBI Version", version))) << Readable(hardware.text);

    std::string noPackage;
    for (int i = 0; i < 4096; ++i) noPackage.push_back(static_cast<char>((i * 131 + 7) % 251));
    const std::string random = File(c.bdf, "random.bin");
    vtdm_test::WriteText(random, noPackage);
    const Outcome bad = Run(c, "upgrade -mbi " + random);
    EXPECT_EQ(126, bad.status) << Readable(bad.text);
    EXPECT_EQ(Golden("upgrade_no_package.txt"), bad.text) << Readable(bad.text);

    const Outcome missing = Run(c, "upgrade -mbi " + File(c.bdf, "missing.bin"));
    EXPECT_EQ(63, missing.status) << Readable(missing.text);
    EXPECT_EQ(Golden("upgrade_missing.txt"), missing.text) << Readable(missing.text);

    // Neither refusal changed what the adapter took.
    EXPECT_EQ(hardware.text, Run(c, "info hardware").text);
  }
}

JOURNEY_VIEWS(UpgradeJourney);

}  // namespace
}  // namespace journey
