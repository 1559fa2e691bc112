// The firmware tools' trace family: its own switch, file, tags and line
// format, and its string, timer and critical-section twins.
#include "OndlCriticalSection.h"
#include "OndlDebug.h"
#include "OndlTimer.h"
#include "TestRoot.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using vtdm_test::ReadText;
using vtdm_test::TestRoot;

namespace {
std::string LogFile() { return TestRoot() + "/var/log/Odfwliblin.log"; }

// Each test starts with the trace off and no log file.
class OndlTrace : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    unsetenv("ONDL_FWUPG_DEBUG_LEVEL");
    OndlDebug::UnInitialize();
    OndlDebug::mLogFileName = "";
    OndlDebug::mModuleName = "";
    unlink(LogFile().c_str());
  }
  static void Switch(const char* value) {
    setenv("ONDL_FWUPG_DEBUG_LEVEL", value, 1);
    OndlDebug::Initialize(nullptr, "DUZAZUVE");
  }
};

// Matches a pattern in which '9' stands for one digit and '#' for one or two.
bool Matches(const std::string& text, const std::string& pattern) {
  size_t t = 0;
  for (char p : pattern) {
    if (p == '9' || p == '#') {
      if (t >= text.size() || !isdigit(static_cast<unsigned char>(text[t]))) return false;
      ++t;
      if (p == '#' && t < text.size() && isdigit(static_cast<unsigned char>(text[t]))) ++t;
    } else {
      if (t >= text.size() || text[t] != p) return false;
      ++t;
    }
  }
  return t == text.size();
}

const char kStamp[] = "#/#/9999 99:99:99.999";

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}
}  // namespace

TEST_F(OndlTrace, OffUnlessItsOwnVariableIsSet) {
  setenv("DEBUG_LEVEL", "31", 1);  // the library trace's switch does not count
  OndlDebug::Initialize(nullptr, "DUZAZUVE");
  unsetenv("DEBUG_LEVEL");
  EXPECT_EQ(0, OndlDebug::GetDebugLevel());
  LOG_LINENO.Print(ONDL_DBG_ERROR, "never %d", 1);
  EXPECT_FALSE(Exists(LogFile()));
  EXPECT_FALSE(OndlDebug::CheckEnvVariable("ONDL_FWUPG_DEBUG_LEVEL"));
}

TEST_F(OndlTrace, EveryTaggedMessageIsWrittenWhenOn) {
  Switch("1");
  EXPECT_EQ(1, OndlDebug::GetDebugLevel());
  LogLineno("src/nvm.cpp", 7).Print(ONDL_DBG_ERROR, "read %s failed", "cfg");
  LogLineno("src/nvm.cpp", 8).Print(0x8u, "no tag: not written");
  LogLineno("src/nvm.cpp", 9).Print(ONDL_DBG_INFO | ONDL_DBG_ERROR, "first bit wins");
  LogLineno("nvm.cpp", 10).Print(ONDL_DBG_WARN, "w");
  LogLineno("nvm.cpp", 11).Print(ONDL_DBG_DIAG_ERROR, "d");
  Switch("4");  // level 1 messages are written too: the level is only a switch
  LogLineno(nullptr, 12).Print(ONDL_DBG_INFO, "i");

  std::string log = ReadText(LogFile());
  std::string pid = std::to_string(getpid());
  std::string first = log.substr(0, log.find("\r\n") + 2);
  std::string location = " nvm.cpp(7)               : read cfg failed\r\n";
  ASSERT_GT(first.size(), location.size());
  EXPECT_TRUE(Matches(first, std::string("DUZAZUVE ") + kStamp + " ERROR  " + pid + location))
      << first;
  EXPECT_EQ(std::string::npos, log.find("no tag"));
  EXPECT_NE(std::string::npos, log.find(" INFO   " + pid + " nvm.cpp(9)               : first bit wins\r\n"));
  EXPECT_NE(std::string::npos, log.find(" WARN   " + pid + " nvm.cpp(10)"));
  EXPECT_NE(std::string::npos, log.find(" DIAG_ERROR " + pid + " nvm.cpp(11)"));
  EXPECT_NE(std::string::npos, log.find(" INFO   " + pid + " (12)                     : i\r\n"));
}

TEST_F(OndlTrace, AboveTwoHundredFiftyFiveLinesGoToStandardOutput) {
  Switch("300");
  EXPECT_EQ("stdout", std::string(OndlDebug::GetLogFileName().GetString()));
  testing::internal::CaptureStdout();
  LogLineno("nvm.cpp", 7).Print(ONDL_DBG_INFO, "to the console");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(0u, out.find("DUZAZUVE "));
  EXPECT_NE(std::string::npos, out.find("nvm.cpp(7)               : to the console\r\n"));
  EXPECT_FALSE(Exists(LogFile()));
}

TEST_F(OndlTrace, LevelLessPrintsWriteNothing) {
  Switch("1");
  LOG_LINENO.Print("level-less %d", 1);
  LOG_LINENO.Print(L"level-less wide %d", 2);
  OndlDebug::Print("x");
  OndlDebug::Print(1u, "x");
  OndlDebug::Print(L"x");
  OndlDebug::Print(1u, L"x");
  OndlTimer timer;
  timer.PrintMemory("t");
  OndlCCriticalSection cs;
  cs.PrintMemory("t");
  EXPECT_FALSE(Exists(LogFile()));
}

TEST_F(OndlTrace, WideMessagesAlsoGoToTheDebugString) {
  Switch("1");
  std::string before = ReadText(TestRoot() + "/tmp/test.log");
  LogLineno("fw.cpp", 3).Print(ONDL_DBG_WARN, L"wide %d %ls", 5, L"text");
  std::string pid = std::to_string(getpid());
  std::string line = "CIM Provider WARN   " + pid + "fw.cpp(3)                : wide 5 text";
  EXPECT_NE(std::string::npos, ReadText(LogFile()).find(line + "\r\n"));
  std::string debug = ReadText(TestRoot() + "/tmp/test.log").substr(before.size());
  EXPECT_NE(std::string::npos, debug.find(" " + line)) << debug;
}

TEST_F(OndlTrace, NamesAndTheirDefaults) {
  EXPECT_EQ("Odfwliblin.log", std::string(OndlDebug::GetLogFileName().GetString()));
  EXPECT_EQ("/var/log/", std::string(OndlDebug::GetLogFilePath().GetString()));
  EXPECT_EQ("/var/log/", std::string(OndlDebug::GetAppPath().GetString()));
  OndlDebug::SetLogFileName("ignored.log");  // off: nothing changes
  EXPECT_TRUE(OndlDebug::mLogFileName.IsEmpty());

  setenv("ONDL_FWUPG_DEBUG_LEVEL", "2", 1);
  OndlDebug::Initialize("nvm.log", "");
  EXPECT_EQ("nvm.log", std::string(OndlDebug::GetLogFileName().GetString()));
  EXPECT_EQ("DUP", std::string(OndlDebug::mModuleName.GetString()));
  OndlDebug::SetLogFileName(std::string(259, 'n').c_str());
  EXPECT_EQ(259, OndlDebug::mLogFileName.GetLength());
  OndlDebug::SetLogFileName(std::string(260, 'n').c_str());
  EXPECT_EQ("Odfwliblin.log", std::string(OndlDebug::mLogFileName.GetString()));
  OndlDebug::SetLogFileName("");
  EXPECT_EQ("Odfwliblin.log", std::string(OndlDebug::mLogFileName.GetString()));

  // Unsetting keeps the level until UnInitialize.
  unsetenv("ONDL_FWUPG_DEBUG_LEVEL");
  OndlDebug::Initialize(nullptr, "M");
  EXPECT_EQ(2, OndlDebug::GetDebugLevel());
  OndlDebug::UnInitialize();
  EXPECT_EQ(0, OndlDebug::GetDebugLevel());
}

TEST_F(OndlTrace, LogFileNeverFollowsALink) {
  std::string dir = vtdm_test::MakeTempDir();
  std::string target = dir + "/victim";
  vtdm_test::WriteText(target, "keep");
  ASSERT_EQ(0, symlink(target.c_str(), LogFile().c_str()));
  Switch("1");
  LOG_LINENO.Print(ONDL_DBG_ERROR, "attack");
  EXPECT_EQ("keep", ReadText(target));
}

TEST(OndlLocation, PaddedToTwentyFiveCharacters) {
  LogLineno log("a/b/nvm.cpp", 7);
  EXPECT_STREQ("nvm.cpp", log.mFileName);
  EXPECT_EQ("nvm.cpp(7)               ", log.GetFilenameLinenoStr("nvm.cpp", 7));
  EXPECT_EQ(25u, log.GetFilenameLinenoStr("nvm.cpp", 7).size());
  std::string longName(30, 'x');
  EXPECT_EQ(longName + "(12345)", log.GetFilenameLinenoStr(longName.c_str(), 12345));
  EXPECT_STREQ("", LogLineno(nullptr, 1).mFileName);
}

TEST(OndlString, BasicsAndFormatLimit) {
  OndlString empty(static_cast<const char*>(nullptr));
  EXPECT_TRUE(empty.IsEmpty());
  OndlString s("abc");
  OndlString copy(s);
  copy.Append("def");
  EXPECT_STREQ("abc", s.GetString());
  EXPECT_STREQ("abcdef", copy.GetString());
  EXPECT_EQ(6, copy.GetLength());
  s = copy;
  EXPECT_STREQ("abcdef", s.GetString());
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  std::string big(1500, 'z');
  s.Format("%s", big.c_str());
  EXPECT_EQ(1024, s.GetLength());
  s.Format("%d-%s", 5, "x");
  EXPECT_STREQ("5-x", s.GetString());
}

TEST(OndlTimer, StartStopAndTexts) {
  OndlTimer timer;
  timer.Stop();
  EXPECT_STREQ("", timer.StopTime());
  EXPECT_STREQ("", timer.StartTime());
  EXPECT_EQ(0u, timer.ElapsedTimeInMillisec());
  timer.Start();
  usleep(20000);
  timer.Stop();
  std::string stop = timer.StopTime();
  usleep(5000);
  timer.Stop();  // a second Stop changes nothing
  EXPECT_EQ(stop, timer.StopTime());
  EXPECT_GE(timer.ElapsedTimeInMillisec(), 20u);
  EXPECT_LT(timer.ElapsedTimeInMillisec(), 5000u);
  EXPECT_TRUE(Matches(timer.ElapsedTime(), "00:00:09.999")) << timer.ElapsedTime();
  EXPECT_TRUE(Matches(timer.StartTime(), kStamp)) << timer.StartTime();
  timer.Start();  // clears the stop time
  EXPECT_STREQ("", timer.StopTime());
  EXPECT_GT(OndlTimer::GetTimeStamp(), 1600000000ull * 1000000u);

  struct timeval tv = {0, 45678};
  struct tm t = {};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 7;
  t.tm_sec = 3;
  t.tm_isdst = -1;
  tv.tv_sec = mktime(&t);
  OndlString text;
  FormatTime(tv, text);
  EXPECT_STREQ("3/5/2026 09:07:03.045", text.GetString());
}

TEST(OndlCriticalSection, WaitsWithoutLimitWhateverTheTimeout) {
  OndlCCriticalSection cs;
  ASSERT_TRUE(cs.Lock(0));
  ASSERT_TRUE(cs.Lock(5));  // recursive for its owner
  std::atomic<bool> got{false};
  std::thread other([&] { got = cs.Lock(0); cs.Unlock(); });
  usleep(30000);
  EXPECT_FALSE(got);  // still waiting although its limit was 0
  cs.Unlock();
  cs.Unlock();
  other.join();
  EXPECT_TRUE(got);
  EXPECT_FALSE(cs.IsLocked());
}
