// Bounded string replacement: results, refusals and the agent's log lines,
// expected values written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "TestRoot.h"
#include "TreeExpect.h"

#include "AgentLog.h"
#include "AgentProperties.h"
#include "CoreString.h"
#include "RequestFrame.h"

namespace {

class CoreReplace : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    cwd = here;
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    getAgentConfigFilePath();
    vtdm_test::WriteText(CoreGetConfigFileName(), "host.vtlxagent.log.level=400\nhost.vtlxagent.feature.log.key=7\n");
    setLoggingLevel();
  }
  void TearDown() override { EXPECT_EQ(0, chdir(cwd.c_str())); }

  vtdm_test::ScopedFreshRoot root;
  vtdm_test::ScopedTempDir dir{"cwd"};
  std::string cwd;
};

TEST_F(CoreReplace, ResultsRefusalsAndLogLines) {
  const std::string a128(128, 'a'), a129(129, 'a');
  const std::string x127 = std::string(126, 'a') + "x";  // 127 characters, one "x"
  const std::string x126 = std::string(125, 'a') + "x";  // 126 characters, one "x"
  const char* const kRefusedLines[] = {"ReplaceString: search for string to strWanted ", "ReplaceString: strWanted with string "};
  const struct {
    const char* what;
    std::string source, search, replacement;
    int result;
    std::string output;  // the result, or the untouched buffer's "#" marks
    bool refusalLogged;
  } cases[] = {
      {"device path of 10 characters", "/dev/sdb12", "/", "\\/", 0, "\\/dev\\/sdb12", false},
      {"last character after the last occurrence", "a/b", "/", "\\/", 0, "a\\/b", false},
      {"several occurrences, not overlapping", "aaaa", "aa", "b", 0, "bb", false},
      {"replacement removes the text", "x-y-z", "-", "", 0, "xyz", false},
      {"no occurrence", "sda", "/", "\\/", 0, "sda", false},
      {"128 characters without an occurrence", a128, "/", "\\/", 0, a128, false},
      {"result of 127 characters", x126, "x", "yy", 0, std::string(125, 'a') + "yy", false},
      {"129 characters", a129, "/", "\\/", -1, "###", true},
      {"empty source", "", "/", "\\/", -1, "###", true},
      {"empty search text", "a/b", "", "\\/", -1, "###", true},
      {"result would reach 128 characters", x127, "x", "yy", -1, "###", false},
  };
  for (const auto& c : cases) {
    char out[kCoreReplaceOutputSize + 8];
    memset(out, 0, sizeof out);
    strcpy(out, "###");
    testing::internal::CaptureStdout();
    const int r = CoreReplaceString(c.source.c_str(), c.search.c_str(), c.replacement.c_str(), out);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.result, r) << c.what;
    EXPECT_EQ(c.output, std::string(out)) << c.what;
    if (c.result == 0) {
      EXPECT_NE(std::string::npos, printed.find("ReplaceString: newStr = " + c.output + "\n")) << c.what << printed;
    } else {
      EXPECT_EQ(std::string::npos, printed.find("newStr")) << c.what << printed;
    }
    for (const char* line : kRefusedLines) {
      const std::string full = line + (line == kRefusedLines[0] ? c.search : c.replacement) + "\n";
      EXPECT_EQ(c.refusalLogged, printed.find(full) != std::string::npos) << c.what << ": " << line << printed;
    }
    if (c.result != 0 && !c.refusalLogged) {
      EXPECT_EQ(std::string::npos, printed.find("ReplaceString")) << c.what << printed;
    }
  }
}

}  // namespace
