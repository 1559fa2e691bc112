// The trace log: off by default, the lines it writes, its filters and its
// rotation, all under a private root.
#include "GamTrace.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cstring>

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the trace log against a private root that is made before SetUp and outlives TearDown. The
// log's settings belong to the process, not to the fixture, so they are reset on both sides of a
// test. A test switches the log on, sends lines and compares the file's text, where a missing file
// reads as empty.
class GamTraceLog : public ::testing::Test {
 protected:
  void SetUp() override {
    OSSLogReset();
    ASSERT_TRUE(vtdm::MakeDirs(root.dir() + "/tmp"));
  }
  void TearDown() override { OSSLogReset(); }
  std::string LogText() {
    return vtdm_test::Exists(root.dir() + "/tmp/gamapi.log") ? vtdm_test::ReadText(root.dir() + "/tmp/gamapi.log")
                                                              : std::string();
  }
  void SwitchOn(int level, bool exact = false) {
    GAM_LOG_SETTINGS s = {};
    s.Level = level;
    s.MaxSizeK = 5000;
    s.ExactLevel = exact;
    s.File = 1;
    s.Console = 0;
    gu_SetLogSettings(&s);
  }
  vtdm_test::ScopedFreshRoot root;
};

TEST_F(GamTraceLog, NothingIsWrittenUntilSwitchedOn) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_Refresh - Entered");
  struct stat st;
  EXPECT_NE(0, stat((root.dir() + "/tmp/gamapi.log").c_str(), &st));
}

TEST_F(GamTraceLog, LineFormAndLevelFilters) {
  SwitchOn(1000);
  OSSLogMessage(GAM_LOG_TRACE, "GAM_Refresh - Entered %d", 7);
  EXPECT_EQ("Debug: Debug: GAM_Refresh - Entered 7\n", LogText());
  // Switching on again appends to the same file. With the exact flag a level filters both ways, so
  // even the error is dropped.
  SwitchOn(100, true);
  OSSLogMessage(GAM_LOG_ERROR, "dropped");
  OSSLogMessage(GAM_LOG_WARNING, "kept");
  EXPECT_EQ("Debug: Debug: GAM_Refresh - Entered 7\nWarning: Warning: kept\n", LogText());
  SwitchOn(1000);
  OSSLogMessage(GAM_LOG_TRACE, "%s", std::string(3000, 'x').c_str());
  const std::string text = LogText();
  ASSERT_NE(std::string::npos, text.find("Debug: Debug: x"));
  const std::string last = text.substr(text.find("Debug: Debug: x"));
  // The first "Debug: " is outside the 255-character limit and the second counts towards it: 7 +
  // 255 = 262.
  EXPECT_EQ(strlen("Debug: ") + 255, last.size());
}

TEST_F(GamTraceLog, ALogAtItsLimitIsRotatedAtTheNextLine) {
  SwitchOn(1000);
  // Must follow SwitchOn, whose settings carry a limit of their own.
  OSSLogSetMaxSize(1);
  OSSLogSetBackupPath("/tmp/gamapi.bak");
  OSSLogMessage(GAM_LOG_TRACE, "%s", std::string(200, 'a').c_str());
  // Each line takes 14 + 200 + 1 = 215 bytes, so four make 860 and five 1,075; the sixth finds the
  // log over its limit and starts a new one.
  for (int i = 0; i < 5; ++i) OSSLogMessage(GAM_LOG_TRACE, "%s", std::string(200, 'b').c_str());
  ASSERT_TRUE(vtdm_test::Exists(root.dir() + "/tmp/gamapi.bak"));
  const std::string backup = vtdm_test::ReadText(root.dir() + "/tmp/gamapi.bak");
  EXPECT_GE(backup.size(), 1000u);
  EXPECT_LT(LogText().size(), 1000u);
}

TEST_F(GamTraceLog, ALinkInPlaceOfTheLogIsNotFollowed) {
  const std::string target = root.dir() + "/victim";
  ASSERT_EQ(0, symlink(target.c_str(), (root.dir() + "/tmp/gamapi.log").c_str()));
  SwitchOn(1000);
  OSSLogMessage(GAM_LOG_TRACE, "line");
  struct stat st;
  // stat follows the link, so it fails only while nothing has been created at the target.
  EXPECT_NE(0, stat(target.c_str(), &st));
}

}  // namespace
