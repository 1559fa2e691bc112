// Packages an administrator makes with "vtsim package <root> <bdf> <file>"
// (the program run as a process) upgrade the demo host's Morvik and Zr4
// adapters through PelorCli's "upgrade -mbi" on the local road, one after
// the other: each package is one version above the last the adapter took,
// so the second goes in too, and the adapter's hardware information shows
// the version of the package it took last. The printed texts are the
// upgrade's hand-written goldens; the versions are the format's (1.0.0 for
// an adapter that records no package, one sub-version more each time).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AdapterFileRun.h"

using clicmd_test::Golden;
using clicmd_test::Shown;
using pelorcli_test::RunResult;

namespace {

class VtsimPackage : public clicmd_test::AdapterFileRoads {
 protected:
  static const std::string& Root() {
    static const std::string root = vtdm_test::BuildHost("demo");
    return root;
  }

  // "vtsim package" for the adapter at bdf into a file under the root's
  // /tmp; what it printed.
  RunResult MakePackage(const char* bdf, const std::string& path) {
    return pelorcli_test::RunProgram(VTSIM, {"package", Root(), bdf, path}, home_.path(), Root());
  }

  // What the run printed with the root and the name of the package's
  // private folder in fixed words.
  static std::string Printed(const RunResult& run) {
    std::string text = Shown(run);
    for (size_t at; (at = text.find(Root())) != std::string::npos;) text.replace(at, Root().size(), "<root>");
    const std::string folder = "/vtfwpkg.";
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1))
      text.replace(at + folder.size(), std::min<size_t>(6, text.size() - at - folder.size()), "XXXXXX");
    return text;
  }

  // The "MBI Version" row of the adapter's hardware information after the
  // host's refresh.
  std::string MbiVersionRow(const char* bdf) {
    EXPECT_EQ(0, pelorcli_test::RunPelorCli({"refresh"}, home_.path(), Root()).status);
    const std::string info = Shown(RunOnAdapter(Root(), false, bdf, "info hardware"));
    const size_t at = info.find("MBI Version");
    return at == std::string::npos ? info : info.substr(at, info.find('\r', at) - at);
  }
};

TEST_F(VtsimPackage, PackagesOfTheToolUpgradeMorvikAndZr4OneAfterTheOther) {
  const struct {
    const char* bdf;
    const char* family;
    const char* ifname;
    const char* golden;
  } cases[] = {{"04:00", "morvik", "eth3", "upgrade_morvik_local.txt"},
               {"05:00", "zr4", "eth5", "upgrade_zr4_local.txt"}};
  for (const auto& c : cases) {
    for (const char* version : {"1.0.0", "1.0.1"}) {
      SCOPED_TRACE(std::string(c.bdf) + " " + version);
      const std::string path = Root() + "/tmp/" + c.family + "-" + version + ".bin";
      const RunResult made = MakePackage(c.bdf, path);
      EXPECT_EQ(0, made.status);
      EXPECT_EQ("vtsim: wrote " + path + ": package " + version + " for the " + c.family + " adapter at " + c.bdf +
                    " (" + c.ifname + ")\n",
                made.out);
      const RunResult run = RunOnAdapter(Root(), false, c.bdf, "upgrade -mbi " + path);
      EXPECT_EQ(0, run.status) << run.out;
      // A local upgrade's own lines name the package as it was given: "<package>".
      RunResult named = run;
      for (size_t at; (at = named.out.find(path)) != std::string::npos;) named.out.replace(at, path.size(), "<package>");
      EXPECT_EQ(Golden(c.golden), Printed(named));
      EXPECT_EQ(std::string("MBI Version                      ") + version, MbiVersionRow(c.bdf));
    }
  }
}

}  // namespace
