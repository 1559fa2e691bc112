// The command line utility's debug log: what DEBUG_LEVEL lets through, the
// level tags and the line layout, on the test's private root.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliDebugLog.h"
#include "TestRoot.h"

namespace {

// Drives the static logger through its two inputs, the DEBUG_LEVEL variable and the dwDbgLevel
// mask, and then reads back the file it wrote. A test sets a level, prints, and compares the lines
// of the file with the expected layout; where the console copy matters, stdout is captured around
// the prints. The level and the variable belong to the whole process and the tests share one log
// file, so SetUp and TearDown remove the file and put the level back, and two of these tests
// cannot run at once on one root.
class CliDebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = TslyDebugPelorCli::dwDbgLevel;
    // Lines left by an earlier run would upset the line counts; unlink just fails when there is no
    // file.
    unlink(LogFile().c_str());
  }
  void TearDown() override {
    TslyDebugPelorCli::dwDbgLevel = saved_;
    unsetenv("DEBUG_LEVEL");
    unlink(LogFile().c_str());
  }
  static std::string LogFile() { return vtdm_test::TestRoot() + "/tmp/test.log"; }
  static void Level(const char* text) {
    // Clears what an earlier step set, so a nonzero level after Initialize can only come from the
    // text passed here.
    TslyDebugPelorCli::dwDbgLevel = 0;
    setenv("DEBUG_LEVEL", text, 1);
    TslyDebugPelorCli::Initialize();
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    // A missing file gives no lines, which lets a test check for silence without the log existing.
    if (!vtdm_test::Exists(LogFile())) return lines;
    std::string text = vtdm_test::ReadText(LogFile());
    size_t start = 0;
    // Splits at '\n' and drops it; a '\r' stays, and text after the last break is not returned.
    // Two breaks in a row give an empty line, which WideMessagesAreWrittenToo counts.
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(text.substr(start, nl - start));
    return lines;
  }
  // The line without its time stamp (date and time are its first two words).
  static std::string Body(const std::string& line) {
    // Needs at least two blanks in the line: "D T Pelor4 x" gives "Pelor4 x".
    size_t first = line.find(' ');
    size_t second = line.find(' ', first + 1);
    return line.substr(second + 1);
  }
  static std::string Pid() { return std::to_string(getpid()); }

 private:
  uint32_t saved_ = 0;
};

TEST_F(CliDebugLogTest, FileLivesUnderThePlatformRoot) {
  EXPECT_EQ(LogFile(), TslyDebugPelorCli::LogFileName());
}

TEST_F(CliDebugLogTest, UnsetOrZeroLevelWritesNothing) {
  TslyDebugPelorCli::dwDbgLevel = 0;
  unsetenv("DEBUG_LEVEL");
  TslyDebugPelorCli::Initialize();
  EXPECT_EQ(0u, TslyDebugPelorCli::dwDbgLevel);
  TslyDebugPelorCli::Print(1, "one %d", 1);
  TslyDebugPelorCli::Print("no level");
  Level("0");
  // A message with all 32 bits set still shares none with level 0.
  TslyDebugPelorCli::Print(0xFFFFFFFFu, "all");
  Level("not a number");
  EXPECT_EQ(0u, TslyDebugPelorCli::dwDbgLevel);
  TslyDebugPelorCli::Print(1, "x");
  EXPECT_FALSE(vtdm_test::Exists(LogFile()));
}

TEST_F(CliDebugLogTest, LevelIsReadAsADecimalNumber) {
  // Leading blanks are skipped and reading stops at the first character that is no digit.
  Level("  12abc");
  EXPECT_EQ(12u, TslyDebugPelorCli::dwDbgLevel);
  Level("5");
  EXPECT_EQ(5u, TslyDebugPelorCli::dwDbgLevel);
}

TEST_F(CliDebugLogTest, OnlyMessagesSharingABitWithTheLevelAreWritten) {
  Level("4");
  testing::internal::CaptureStdout();
  // 4 & 1 is 0, so this one is dropped; 4 & 4 is not 0, so the next one passes.
  TslyDebugPelorCli::Print(1, "info %d", 1);
  TslyDebugPelorCli::Print(4, "debug %d", 4);
  std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Pelor4 DEBUG       " + Pid() + ": debug 4", Body(lines[0]));
  // Above 1, the console gets the same line.
  EXPECT_EQ(lines[0] + "\n", out);
}

TEST_F(CliDebugLogTest, LevelOneWritesOnlyTheFile) {
  Level("1");
  testing::internal::CaptureStdout();
  TslyDebugPelorCli::Print(1, "progress");
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Pelor4 INFORMATION " + Pid() + ": progress", Body(lines[0]));
}

TEST_F(CliDebugLogTest, TagsFollowTheFirstSetBit) {
  // 31 is binary 11111, so the masks below all pass and differ in their tag alone. Mask 3 holds
  // bits 1 and 2 and takes the tag of the lower one.
  Level("31");
  testing::internal::CaptureStdout();
  TslyDebugPelorCli::Print(3, "a");
  TslyDebugPelorCli::Print(2, "b");
  TslyDebugPelorCli::Print(16, "c");
  TslyDebugPelorCli::Print(8, "d");
  const char* empty = "";
  TslyDebugPelorCli::Print(4, empty);  // an empty format writes nothing
  testing::internal::GetCapturedStdout();
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("Pelor4 INFORMATION " + Pid() + ": a", Body(lines[0]));
  EXPECT_EQ("Pelor4 WARNING     " + Pid() + ": b", Body(lines[1]));
  EXPECT_EQ("Pelor4 DIAG_ERROR  " + Pid() + ": c", Body(lines[2]));
  EXPECT_EQ("Pelor4  " + Pid() + ": d", Body(lines[3]));  // no tag: two blanks
}

TEST_F(CliDebugLogTest, LevelLessMessageIsAnInformationLineAndKeepsPercentSigns) {
  Level("1");
  // The "%d" inside the argument must survive: using the formatted text as a format again would
  // ask for an argument that is not there.
  TslyDebugPelorCli::Print("rate %s", "100%d");
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Pelor4 INFORMATION " + Pid() + ": CIM Provider " + Pid() + ": rate 100%d",
            Body(lines[0]));
  // The time stamp: month/day/year hh:mm:ss.mmm.
  EXPECT_TRUE(testing::internal::RE::PartialMatch(
      lines[0], testing::internal::RE("^[0-9]+/[0-9]+/[0-9]+ [0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9] ")))
      << lines[0];
}

TEST_F(CliDebugLogTest, LevelLessMessageNeedsTheInformationBit) {
  // A message without a level counts as level 1, and 4 & 1 is 0.
  Level("4");
  testing::internal::CaptureStdout();
  TslyDebugPelorCli::Print("hidden");
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_TRUE(Lines().empty());
}

TEST_F(CliDebugLogTest, LongMessageIsCutAtTheLineBuffer) {
  Level("1");
  std::string big(5000, 'x');
  TslyDebugPelorCli::Print(1, "%s", big.c_str());
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(1u, lines.size());
  // 2047 counts the tag and process id too, so fewer than 2047 of the 5000 x's are kept.
  EXPECT_EQ(2047u, Body(lines[0]).size());
}

TEST_F(CliDebugLogTest, FunctionTraceWritesStartingAndReturning) {
  Level("1");
  { pelorcli::TslySmartTimer trace("Probe()"); }
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("Pelor4 INFORMATION " + Pid() + ": CIM Provider " + Pid() + ": STARTING Probe()",
            Body(lines[0]));
  // The seconds vary, so the comparison ends after the minutes; the trace has to take less than a
  // minute.
  std::string prefix = "Pelor4 INFORMATION " + Pid() + ": CIM Provider " + Pid() +
                       ": RETURNING Probe()... elapsed 00:00:";
  EXPECT_EQ(prefix, Body(lines[1]).substr(0, prefix.size()));
}

TEST_F(CliDebugLogTest, WideMessagesAreWrittenToo) {
  Level("1");
  TslyDebugPelorCli::Print(1, L"wide %d", 7);
  std::vector<std::string> lines = Lines();
  // The wide text ends with its own line break before the line's.
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("", lines[1]);
  EXPECT_EQ("Pelor4 INFORMATION " + Pid() + ": CIM Provider INFORMATION " + Pid() +
                ": wide 7\r",
            Body(lines[0]));
}

}  // namespace
