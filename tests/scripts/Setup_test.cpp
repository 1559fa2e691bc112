// scripts/setup --rpcbind starts the machine's portmapper when none answers
// at 127.0.0.1, whether or not rpcbind processes run elsewhere (the test
// programs' own, in namespaces of their own), and leaves an answering one
// alone. The programs it calls are stand-ins first on its PATH: the package
// query finds every package installed, rpcinfo and pgrep answer as the case
// says, and rpcbind only writes down that it was started.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "TestRoot.h"

namespace {

void WriteStandIn(const std::string& dir, const std::string& name, const std::string& body) {
  const std::string path = dir + "/" + name;
  vtdm_test::WriteText(path, "#!/bin/sh\n" + body + "\n");
  ASSERT_EQ(0, chmod(path.c_str(), 0700)) << path;
}

TEST(SetupScript, ThePortmapperIsStartedWhenNoneAnswersHere) {
  const struct {
    const char* what;
    bool answers;         // rpcinfo reaches a portmapper at 127.0.0.1
    bool processRuns;     // pgrep finds an rpcbind process somewhere
    const char* started;  // the stand-in rpcbind's record
  } cases[] = {
      {"another namespace's rpcbind runs, none answers here", false, true, "rpcbind -w\n"},
      {"no rpcbind anywhere", false, false, "rpcbind -w\n"},
      {"the machine's portmapper answers", true, true, ""},
  };
  for (const auto& c : cases) {
    vtdm_test::ScopedTempDir bin("bin");
    const std::string record = bin.path() + "/started";
    WriteStandIn(bin.path(), "dpkg-query", "printf 'install ok installed'");
    WriteStandIn(bin.path(), "apt-get", "echo \"apt-get $*\" >> '" + record + "'; exit 1");
    WriteStandIn(bin.path(), "sudo", "exec \"$@\"");
    WriteStandIn(bin.path(), "rpcinfo", c.answers ? "exit 0" : "exit 1");
    WriteStandIn(bin.path(), "pgrep", c.processRuns ? "exit 0" : "exit 1");
    WriteStandIn(bin.path(), "rpcbind", "echo \"rpcbind $*\" >> '" + record + "'");
    std::string out;
    EXPECT_EQ(0, vtlx_test::RunProgram({"env", "PATH=" + bin.path() + ":/usr/bin:/bin", "bash", SETUP_SCRIPT,
                                        "--rpcbind"},
                                       &out))
        << c.what << "\n" << out;
    EXPECT_EQ(c.started, vtdm_test::ReadText(record)) << c.what;
  }
}

}  // namespace
