// The trace log: level mask, tags, location text, the line cap, standard
// output, and that the log file lies under the system root.
#include "SysRoot.h"
#include "TestRoot.h"
#include "TslyDebug.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The path goes through RootPath, so the tests look for the log under whatever system root is in
// force when this is called.
std::string LogPath() { return vtdm::RootPath("/tmp/test.log"); }

// Cuts the log at "\r\n" and leaves that ending on each piece, so a missing line end shows up in
// the comparisons. A lone "\n" inside a message does not split it. Empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // The tail without a line end is still returned: for "a\r\nbc" (5 bytes) end becomes 3, the
    // piece is the 2 bytes from 3, "bc", and start lands on 5, which ends the loop.
    if (end == std::string::npos) end = text.size() - 2;
    lines.push_back(text.substr(start, end + 2 - start));
    start = end + 2;
  }
  return lines;
}

// What follows the time stamp ("m/d/yyyy hh:mm:ss.mmm ") of a log line.
std::string AfterStamp(const std::string& line) {
  // The stamp holds one blank between date and time and one after the time, so the message starts
  // behind the second blank. A line with fewer than two blanks comes back whole.
  size_t first = line.find(' ');
  size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
  return second == std::string::npos ? line : line.substr(second + 1);
}

// The trace level and the log file are shared by the whole process, so both are reset before and
// after each test. A test picks a level with SetLevel, traces, then compares the text from Log()
// through SplitLines and AfterStamp, which removes the part that changes from run to run.
class TraceLog : public ::testing::Test {
 protected:
  void SetUp() override {
    unlink(LogPath().c_str());
    TslyDebug::dwDbgLevel = 0;
  }
  void TearDown() override {
    unsetenv("DEBUG_LEVEL");
    TslyDebug::dwDbgLevel = 0;
    unlink(LogPath().c_str());
  }
  // Goes through the environment and Initialize() instead of setting dwDbgLevel, so the parsing of
  // the variable is exercised as well. The level is a bit mask: "12" lets messages of level 4 and
  // 8 through.
  void SetLevel(const char* text) {
    setenv("DEBUG_LEVEL", text, 1);
    TslyDebug::Initialize();
  }
  std::string Log() { return vtdm_test::ReadText(LogPath()); }
  const std::string pid = std::to_string(getpid());
};

}  // namespace

// With a mask of 0 not even a message with all bits set, nor one without a level, gets through.
// The failing stat shows that the file is not created at all, which an empty log text alone would
// not prove.
TEST_F(TraceLog, UnsetLevelWritesNothing) {
  unsetenv("DEBUG_LEVEL");
  TslyDebug::Initialize();
  EXPECT_EQ(0u, TslyDebug::dwDbgLevel);
  for (uint32_t level : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u, 0xFFFFFFFFu})
    LINENO_LOG.Print(level, "level %u\n", level);
  LINENO_LOG.Print("level-less\n");
  TslyDebug::Print("plain\n");
  Vt_Print(1, "c caller\n");
  struct stat st;
  EXPECT_NE(0, stat(LogPath().c_str(), &st));
}

// The number is read up to the first byte that is not a digit, so "7x" gives 7 and "abc" gives 0,
// while "-1" wraps to all bits set.
TEST_F(TraceLog, LevelParsingAndUnsetKeepsLevel) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"16", 0x10u}, {"-1", 0xFFFFFFFFu}, {"abc", 0u}, {"12", 12u}, {"7x", 7u}};
  for (const auto& c : cases) {
    SetLevel(c.first);
    EXPECT_EQ(c.second, TslyDebug::dwDbgLevel) << c.first;
  }
  // The level is still 7 from the last row of the table; reordering the rows changes what the
  // checks below must expect. Neither Initialize() without the variable nor UnInitialize() resets
  // it.
  unsetenv("DEBUG_LEVEL");
  TslyDebug::Initialize();
  EXPECT_EQ(7u, TslyDebug::dwDbgLevel);
  TslyDebug::UnInitialize();
  EXPECT_EQ(7u, TslyDebug::dwDbgLevel);
}

TEST_F(TraceLog, LevelOneWritesInformationAndLevelLessToFileOnly) {
  SetLevel("1");
  testing::internal::CaptureStdout();
  // The expected location is worked out further down as __LINE__ - 8, counted back to this call.
  // Adding or removing a line between the two, even a comment, makes the test fail.
  LINENO_LOG.Print(1, "info %d\n", 1);
  LINENO_LOG.Print(4, "debug\n");
  LINENO_LOG.Print(8, "entry\n");
  LinenoLog("../VtDMUtils/Src/HandleMgmt.cpp", 193).Print("no level");
  EXPECT_EQ("", testing::internal::GetCapturedStdout());

  std::vector<std::string> lines = SplitLines(Log());
  ASSERT_EQ(2u, lines.size());
  int line = __LINE__ - 8;
  std::string loc = " TslyDebug_test.cpp (" + std::to_string(line) + ")";
  loc.resize(std::max<size_t>(loc.size(), 25), ' ');
  // The message brings its own "\n" and the log still appends "\r\n", hence both. The level-less
  // message below has no tag, and its path is cut down to the file name.
  EXPECT_EQ("VtDMAPI INFORMATION " + pid + loc + ": info 1\n\r\n", AfterStamp(lines[0]));
  EXPECT_EQ("VtDMAPI " + pid + " HandleMgmt.cpp (193)    : no level\r\n", AfterStamp(lines[1]));
}

// A message passes when it shares a bit with the mask, but its tag comes from its own lowest bit.
// Level 8 has an empty tag, which leaves two blanks before the process id.
TEST_F(TraceLog, TagsFollowTheFirstBitOfTheMessageLevel) {
  SetLevel("12");
  testing::internal::CaptureStdout();
  LinenoLog f("HandleMgmt.cpp", 36);
  f.Print(4, "d");
  f.Print(8, "e");
  f.Print(1, "skipped");
  std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines = SplitLines(Log());
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("VtDMAPI DEBUG       " + pid + " HandleMgmt.cpp (36)     : d\r\n", AfterStamp(lines[0]));
  EXPECT_EQ("VtDMAPI  " + pid + " HandleMgmt.cpp (36)     : e\r\n", AfterStamp(lines[1]));
  // Above 1 every line is printed on standard output too.
  EXPECT_EQ(Log(), out);

  // Starts a new file, so that the count of four lines below covers just the messages of the
  // second part.
  unlink(LogPath().c_str());
  testing::internal::CaptureStdout();
  SetLevel("4");
  // The mask is 4 and each of these levels contains bit 4, so all three pass. The tag ignores
  // which bit matched: 0x6 is 2 + 4 and is tagged WARNING, after its lowest bit 2.
  const std::pair<uint32_t, const char*> tags[] = {
      {0x5, "INFORMATION"}, {0x6, "WARNING    "}, {0x14, "DEBUG      "}};
  for (const auto& t : tags) f.Print(t.first, "m");
  SetLevel("16");
  f.Print(0x10, "m");
  testing::internal::GetCapturedStdout();
  lines = SplitLines(Log());
  ASSERT_EQ(4u, lines.size());
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(std::string("VtDMAPI ") + tags[i].second + " " + pid, AfterStamp(lines[i]).substr(0, 20 + pid.size()));
  // Tags are padded to 11 characters, so the compared prefix is 8 for "VtDMAPI ", 11 for the tag
  // and 1 blank, 20 in all, plus the process id.
  EXPECT_EQ("VtDMAPI DIAG_ERROR  " + pid, AfterStamp(lines[3]).substr(0, 20 + pid.size()));
}

// The text is a blank, the name, and the line number in parentheses: 1 + 14 + 5 = 20 characters
// for HandleMgmt.cpp (36), filled up with 5 blanks. Longer text is kept whole, not cut, and a null
// name counts as empty.
TEST_F(TraceLog, LocationTextIsPaddedTo25) {
  EXPECT_EQ(" HandleMgmt.cpp (36)     ", GetFilenameLinenoStr("HandleMgmt.cpp", 36));
  EXPECT_EQ(" HandleMgmt.cpp (193)    ", GetFilenameLinenoStr("HandleMgmt.cpp", 193));
  EXPECT_EQ("  (36)                   ", GetFilenameLinenoStr(nullptr, 36));
  EXPECT_EQ(" AVeryLongSourceName.cpp (12345)", GetFilenameLinenoStr("AVeryLongSourceName.cpp", 12345));
  EXPECT_EQ(" abcdefghijklmnopq (1)", GetFilenameLinenoStr("abcdefghijklmnopq", 1).substr(0, 22));
  EXPECT_EQ(25u, GetFilenameLinenoStr("abcdefghijklmnopqr", 1).size());  // 24 + 1 blank

  LinenoLog path("../VtDMUtils/Src/HandleMgmt.cpp", 36);
  EXPECT_STREQ("HandleMgmt.cpp", path.mFileName);
  EXPECT_EQ(36, path.mLineNo);
  EXPECT_STREQ("plain.cpp", LinenoLog("plain.cpp", 1).mFileName);
  EXPECT_STREQ("", LinenoLog(nullptr, 1).mFileName);
}

// The cap counts everything behind the time stamp, not just the message. With a five-digit process
// id the prefix takes 20 + 5 + 25 + 2 = 52 bytes, which leaves room for 972 of the 3000 letters.
// SplitLines would return both messages as one line here, so the cut is located by the last 'z'.
TEST_F(TraceLog, LongLineIsCutAt1024WithoutLineEnd) {
  SetLevel("1");
  const std::string big(3000, 'z');
  LinenoLog("a.cpp", 1).Print(1, "%s", big.c_str());
  LinenoLog("a.cpp", 2).Print(1, "next");
  std::string log = Log();
  size_t cut = log.rfind('z');  // the cut line runs straight into the next stamp
  ASSERT_NE(std::string::npos, cut);
  std::string first = log.substr(0, cut + 1);
  EXPECT_EQ(1024u, AfterStamp(first).size());
  EXPECT_EQ(std::string::npos, first.find("\r\n"));
  EXPECT_NE(std::string::npos, log.find(": next\r\n", cut));
}

// Eight calls produce seven lines: the null format writes nothing, whereas an empty message does.
// Calls that do not go through a LinenoLog have no location, so the colon follows the process id
// directly.
TEST_F(TraceLog, EmptyFormatsAndWideAndPlainPrints) {
  SetLevel("1");
  // A typed null pointer picks the narrow-text overload, since Print also takes wide text.
  const char* nullFormat = nullptr;
  LinenoLog("a.cpp", 1).Print(1, nullFormat);
  TslyDebug::Print(1, "%s", "");  // an empty message is still a line
  TslyDebug::Print(1, L"wide %ls %d", L"text", 5);
  LinenoLog("w.cpp", 9).Print(L"wide level-less");
  TslyDebug::Print(TslyString("str %d"), 7);
  TslyDebug::Print(1u, TslyString("str level %d"), 8);
  char fw[] = "fw %d";
  TslyDebug::PrintForFwUpg(fw, 9);
  Vt_Print(1, "c %s", "caller");
  std::vector<std::string> lines = SplitLines(Log());
  ASSERT_EQ(7u, lines.size());
  const std::string blank25(25, ' ');
  EXPECT_EQ("VtDMAPI INFORMATION " + pid + ": \r\n", AfterStamp(lines[0]));
  EXPECT_EQ("VtDMAPI INFORMATION " + pid + ": wide text 5\r\n", AfterStamp(lines[1]));
  EXPECT_EQ("VtDMAPI " + pid + " w.cpp (9)" + std::string(15, ' ') + ": wide level-less\r\n",
            AfterStamp(lines[2]));
  EXPECT_EQ("VtDMAPI " + pid + ": str 7\r\n", AfterStamp(lines[3]));
  EXPECT_EQ("VtDMAPI INFORMATION " + pid + ": str level 8\r\n", AfterStamp(lines[4]));
  EXPECT_EQ("VtDMAPI " + pid + ": fw 9\r\n", AfterStamp(lines[5]));
  EXPECT_EQ("VtDMAPI INFORMATION " + pid + ": c caller\r\n", AfterStamp(lines[6]));
}

TEST_F(TraceLog, TimeStampPrefixesEveryLine) {
  SetLevel("1");
  TslyDebug::Print(1, "x");
  std::string log = Log();
  int mon, day, year, h, m, s, ms;
  char rest[64] = {0};
  // The eighth conversion takes the rest of the line up to "\r", at most 63 bytes to leave room
  // for the NUL in rest. A result of 8 therefore means that all seven numbers of the stamp were
  // found too.
  ASSERT_EQ(8, sscanf(log.c_str(), "%d/%d/%d %2d:%2d:%2d.%3d %63[^\r]", &mon, &day, &year, &h, &m,
                      &s, &ms, rest))
      << log;
  EXPECT_GE(mon, 1);
  EXPECT_LE(mon, 12);
  EXPECT_GE(year, 2020);
  EXPECT_EQ("VtDMAPI INFORMATION " + pid + ": x", std::string(rest));
}

// The log path itself is a symbolic link to another file. Tracing must leave the target's text as
// it was; the unlink in TearDown then removes the link, not the target.
TEST_F(TraceLog, LogFileIsNotFollowedThroughALink) {
  SetLevel("1");
  std::string dir = vtdm_test::MakeTempDir();
  std::string victim = dir + "/victim";
  vtdm_test::WriteText(victim, "keep");
  ASSERT_EQ(0, symlink(victim.c_str(), LogPath().c_str()));
  TslyDebug::Print(1, "redirected?");
  EXPECT_EQ("keep", vtdm_test::ReadText(victim));
}

TEST_F(TraceLog, LinesOfThreadsNeverInterleaveAndTheLockIsRecursive) {
  SetLevel("1");
  // A trace while the same thread holds the trace lock does not block.
  ASSERT_TRUE(TslyDebug::cs.Lock(INFINITE));
  TslyDebug::Print(1, "nested");
  // The lock must be released before the writers start. It is recursive just for the thread that
  // holds it, so the writers would block and join() would wait forever.
  EXPECT_TRUE(TslyDebug::cs.Unlock());

  const int kThreads = 4, kLines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t] {
      // Each thread writes a single letter of its own, so a line mixed from two threads shows as a
      // body with different letters. At 300 bytes the lines stay well below the 1024-byte cap.
      const std::string body(300, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) LinenoLog("mt.cpp", t).Print(1, "%s", body.c_str());
    });
  for (auto& w : writers) w.join();
  std::vector<std::string> lines = SplitLines(Log());
  // One nested line plus 4 * 200 from the threads, 801 in all; a lost or split line changes the
  // count.
  ASSERT_EQ(1u + kThreads * kLines, lines.size());
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string after = AfterStamp(lines[i]);
    size_t colon = after.find(": ");
    ASSERT_NE(std::string::npos, colon) << after;
    std::string body = after.substr(colon + 2);
    // 300 letters plus the "\r\n" that SplitLines leaves on the line.
    ASSERT_EQ(302u, body.size()) << after;
    EXPECT_EQ(std::string(300, body[0]), body.substr(0, 300));
  }
}

// A traced call in a process whose root is an empty folder writes the log
// under that root (creating its tmp folder) and nothing in the real /tmp.
TEST_F(TraceLog, TraceLandsUnderAnEmptyRootAndNotInRealTmp) {
  std::string root = vtdm_test::MakeTempDir("root");
  // The process id and the end of the folder name set this run's marker apart, so older lines in
  // the real log cannot be mistaken for it.
  const std::string marker = "marker-" + std::to_string(getpid()) + "-" + root.substr(root.rfind('.') + 1);
  // The root and the environment are changed in a child process, so the tests that follow keep
  // their own settings.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("VTDM_SYSROOT", root.c_str(), 1);
    setenv("DEBUG_LEVEL", "1", 1);
    // Must come after setenv and before the first trace, so that the log path is built from the
    // new root.
    vtdm::ReloadSysRoot();
    TslyDebug::Initialize();
    LINENO_LOG.Print(1, "%s", marker.c_str());
    // Leaves at once, without running the exit handlers or flushing the buffered output inherited
    // from the test process.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  std::string log = vtdm_test::ReadText(root + "/tmp/test.log");
  // The line carries the child's process id, not the fixture's pid, which was taken in the parent.
  EXPECT_NE(std::string::npos, log.find("VtDMAPI INFORMATION " + std::to_string(child)));
  EXPECT_NE(std::string::npos, log.find(": " + marker + "\r\n"));
  std::string realTmp;
  // The real log may be absent or hold lines of other programs, so its existence proves nothing
  // and just the marker is looked for.
  if (vtdm::ReadFile("/tmp/test.log", realTmp)) {
    EXPECT_EQ(std::string::npos, realTmp.find(marker));
  }
}
