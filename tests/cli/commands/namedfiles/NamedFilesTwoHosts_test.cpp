// The files an administrator names to PelorCli's save and restore commands
// are the files at those paths, by absolute name or relative to the folder
// PelorCli runs in, on both of the demo's hosts: host 0 managed locally and
// host 1 through its agent (whose own files stay under its root). The
// test's working folder lies outside both roots. Texts are hand-written
// from the commands' messages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "DemoTopology.h"
#include "TestRoot.h"
#include "TwoHostsRun.h"

namespace named_files_two_hosts {

using clicmd_test::Body;
using clicmd_test::Golden;
using two_hosts_run::Outcome;
using vtlx_test::DemoTopology;

std::string Contents(const std::string& path) {
  return vtdm_test::ReadText(path);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class NamedFilesTwoHosts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { topology_.reset(new DemoTopology); }
  static void TearDownTestSuite() { topology_.reset(); }
  void SetUp() override { ASSERT_TRUE(topology_->ready()); }

  // A one-shot command on the host's object of the kind at bdf, PelorCli in
  // the working folder.
  Outcome Run(bool host1, const char* kind, const char* bdf, const std::string& command) {
    std::vector<std::string> words;
    if (host1) words = two_hosts_run::Host1Words();
    for (const char* w : {"-t", kind, "-f", "bdf", "-i", bdf}) words.push_back(w);
    words.push_back(command);
    return two_hosts_run::PelorCliIn(work_.path(), topology_->localRoot(), home_.path(), words);
  }

  static inline std::unique_ptr<DemoTopology> topology_;
  vtdm_test::ScopedTempDir home_{"home"};
  vtdm_test::ScopedTempDir work_{"work"};
};

// On each host: the boot agent configuration of the Morvik's first port
// saved under a relative name lands in the working folder (an RBX
// configuration document, nowhere under either root) and is restored from
// its absolute name; the Zr4 adapter's partitioning saved under an
// absolute name and under a relative one lands at each.
TEST_F(NamedFilesTwoHosts, SaveAndRestoreFindTheFileAtTheNameGivenOnEachHost) {
  const struct {
    const char* name;
    bool host1;
    const char* port;
    const char* zr4;
  } hosts[] = {{"host 0", false, "04:00.00", "05:00"}, {"host 1", true, "08:00.00", "09:00"}};
  for (const auto& h : hosts) {
    SCOPED_TRACE(h.name);
    const std::string rbx = std::string("rbx-") + (h.host1 ? "1" : "0") + ".xml";
    const std::string absolute = work_.path() + "/" + rbx;
    Outcome run = Run(h.host1, "phyports", h.port, "bootcfg -t rbx -o save " + rbx);
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", Body(run.out));
    EXPECT_NE(std::string::npos, Contents(absolute).find("<RBXConfiguration>")) << absolute;
    EXPECT_FALSE(Exists(topology_->localRoot() + "/" + rbx));
    EXPECT_FALSE(Exists(topology_->agentRoot() + "/" + rbx));
    run = Run(h.host1, "phyports", h.port, "bootcfg -t rbx -o restore " + absolute);
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(Golden("rbx_restored.txt"), Body(run.out));

    for (const std::string& named : {work_.path() + "/mf-absolute-" + h.zr4 + ".xml",
                                     std::string("mf-relative-") + h.zr4 + ".xml"}) {
      SCOPED_TRACE(named);
      run = Run(h.host1, "phyadapters", h.zr4, "cfg multi-function -s " + named);
      EXPECT_EQ(0, run.status) << run.out;
      EXPECT_EQ(Golden("mf_saved.txt"), Body(run.out));
      const std::string at = named[0] == '/' ? named : work_.path() + "/" + named;
      EXPECT_NE(std::string::npos, Contents(at).find("<?xml")) << at;
    }
  }
}

}  // namespace named_files_two_hosts
