// The agent log: which message types reach the console and the log file for
// each level and feature setting of the properties file.
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AgentLog.h"
#include "ChildOutput.h"
#include "TestRoot.h"

namespace {

using vtlx_test::ChildOutput;
using vtlx_test::Count;

// A root with the given properties file and a working folder for the log file.
struct LogHost {
  vtdm_test::ScopedFreshRoot root;
  std::string work = vtdm_test::MakeTempDir("work");

  explicit LogHost(const std::string& properties) {
    if (!properties.empty()) root.Write("/etc/vtlxagent.properties", properties);
  }
  // Runs setLoggingLevel and one message of every type in a child working in
  // the working folder; its console output.
  std::string Run() {
    return ChildOutput([this] {
      if (chdir(work.c_str()) != 0) _exit(3);
      setLoggingLevel();
      Log(VTLX_INFO, "message-info");
      Log(VTLX_ERROR, "message-error");
      Log(VTLX_DEBUG, "message-debug");
      Log(VTLX_DETAIL, "message-detail");
      Log(VTLX_AGENT_UPDATE, "message-update");
      Log(VTLX_GET_AGENT_VERSION, "message-version");
      Log(6, "message-unknown");
    });
  }
  std::string File() const {
    const std::string path = work + "/vtlxremote.log";
    return vtdm_test::Exists(path) ? vtdm_test::ReadText(path) : std::string();
  }
};

const char kAsterisks[] = "*************************************************\n";

TEST(AgentLog, Level300ShowsInfoErrorDebugAndTheFileGetsAllFour) {
  LogHost host("host.vtlxagent.log.level=300\nhost.vtlxagent.save.logs.file=1\n");
  const std::string console = host.Run();
  EXPECT_NE(console.find(" ] Log level set to INFO, DEBUG & ERROR only\n"), std::string::npos);
  EXPECT_NE(console.find(" ] File Logging enabled for Agent. log File vtlxremote.log\n"), std::string::npos);
  EXPECT_NE(console.find(" INFO   ] message-info\n"), std::string::npos);
  EXPECT_NE(console.find(" DEBUG  ] message-debug\n"), std::string::npos);
  EXPECT_EQ(console.find("message-detail"), std::string::npos);
  // The ERROR line is framed by asterisk lines.
  const size_t error = console.find(" ERROR  ] message-error\n");
  ASSERT_NE(error, std::string::npos);
  const size_t lineStart = console.rfind('\n', error) + 1;
  EXPECT_EQ(console.compare(lineStart - 50, 50, kAsterisks), 0);
  EXPECT_EQ(console.compare(console.find('\n', error) + 1, 50, kAsterisks), 0);

  const std::string file = host.File();
  for (const char* text : {" INFO   ] message-info\n", " ERROR  ] message-error\n", " DEBUG  ] message-debug\n",
                           " DETAIL ] message-detail\n"}) {
    EXPECT_EQ(Count(file, text), 1) << text;
  }
  EXPECT_EQ(Count(file, kAsterisks), 2);
  EXPECT_EQ(file.find("message-update"), std::string::npos);
  EXPECT_EQ(file.find("message-unknown"), std::string::npos);
  // Every line opens with the time stamp.
  EXPECT_EQ(file[0], '[');
}

// With a limit of 1 MiB, 1,500 lines of 1,000 characters: the log file rolls
// over once it reaches the limit (the rolled-over file holds the first MiB,
// the new one the rest), and the console, a file here, is emptied once and
// says so; neither holds much more than the limit.
TEST(AgentLog, TheLogFileAndTheConsoleFileRollOverAtTheLimit) {
  LogHost host("host.vtlxagent.log.level=100\nhost.vtlxagent.save.logs.file=1\nhost.vtlxagent.log.file.limit=1\n");
  const std::string payload(1000, 'x');
  const std::string console = ChildOutput([&] {
    if (chdir(host.work.c_str()) != 0) _exit(3);
    setLoggingLevel();
    for (int i = 0; i < 1500; ++i) Log(VTLX_INFO, "line %04d %s", i, payload.c_str());
  });
  const size_t kMiB = 1 << 20;
  const std::string rolled = vtdm_test::ReadText(host.work + "/vtlxremote.log.1");
  const std::string current = host.File();
  EXPECT_GE(rolled.size(), kMiB);
  EXPECT_LT(rolled.size(), kMiB + 1100);
  EXPECT_LT(rolled.find(" INFO   ] line 0000 "), rolled.find('\n')) << "its first line";
  EXPECT_NE(current.find("] line 1499 "), std::string::npos);
  EXPECT_EQ(Count(rolled, " INFO   ] line ") + Count(current, " INFO   ] line "), 1500);
  EXPECT_LT(console.size(), kMiB + 1100);
  EXPECT_EQ(Count(console, "[console output rolled over at "), 1) << console.substr(0, 200);
  EXPECT_NE(console.find("] line 1499 "), std::string::npos);
  EXPECT_EQ(console.find("] line 0000 "), std::string::npos) << "the first lines went with the roll";
}

TEST(AgentLog, Level999KeepsTheConsoleQuietButTheFileStillGetsEveryLine) {
  LogHost host("host.vtlxagent.log.level=999\nhost.vtlxagent.save.logs.file=1\n");
  const std::string console = host.Run();
  EXPECT_NE(console.find(" ] \t\tLogging disabled for Agent\n"), std::string::npos);
  EXPECT_EQ(console.find("message-"), std::string::npos);
  const std::string file = host.File();
  EXPECT_EQ(Count(file, "message-"), 4);
}

TEST(AgentLog, AnInvalidSaveOptionLeavesFileLoggingOffAndSaysSo) {
  LogHost host("host.vtlxagent.log.level=200\nhost.vtlxagent.save.logs.file=2\n");
  const std::string console = host.Run();
  EXPECT_EQ(Count(console, " ERROR  ] Invalid option for host.vtlxagent.save.logs.file\n"), 1);
  EXPECT_EQ(host.File(), "");
}

TEST(AgentLog, FeatureBitsSelectTheUpdateAndVersionLines) {
  struct Case {
    const char* value;
    bool update, version;
  } cases[] = {{"4", true, false}, {"5", true, true}, {"1", false, false}, {"0", false, false}};
  for (const Case& c : cases) {
    LogHost host(std::string("host.vtlxagent.feature.log.key=") + c.value + "\n");
    const std::string console = host.Run();
    EXPECT_EQ(console.find(" AGENT UPDATE ] message-update\n") != std::string::npos, c.update) << c.value;
    EXPECT_EQ(console.find(" GET AGENT VERSION ] message-version\n") != std::string::npos, c.version) << c.value;
    EXPECT_EQ(console.find("message-info"), std::string::npos);
  }
}

TEST(AgentLog, ANewLogFileIsThisUsersAloneAndAPlantedOneOfAnotherUserIsLeftAlone) {
  LogHost host("host.vtlxagent.log.level=999\nhost.vtlxagent.save.logs.file=1\n");
  host.Run();
  struct stat st;
  ASSERT_EQ(lstat((host.work + "/vtlxremote.log").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  LogHost planted("host.vtlxagent.log.level=999\nhost.vtlxagent.save.logs.file=1\n");
  const std::string file = planted.work + "/vtlxremote.log";
  vtdm_test::WriteText(file, "theirs\n");
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  planted.Run();
  EXPECT_EQ(vtdm_test::ReadText(file), "theirs\n");
}

// A FIFO planted as the log neither holds the agent (no reader ever comes)
// nor gets a line; a link planted there is not written through.
TEST(AgentLog, AFifoOrALinkPlantedAsTheLogIsNeitherWaitedOnNorWritten) {
  LogHost fifo("host.vtlxagent.log.level=100\nhost.vtlxagent.save.logs.file=1\n");
  ASSERT_EQ(mkfifo((fifo.work + "/vtlxremote.log").c_str(), 0600), 0);
  // The read end stays open, so a line written to the FIFO would wait in it.
  const int reader = open((fifo.work + "/vtlxremote.log").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string console = fifo.Run();
  EXPECT_NE(console.find(" INFO   ] message-info\n"), std::string::npos) << console;
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0) << "a line went into the FIFO";
  close(reader);

  LogHost link("host.vtlxagent.log.level=100\nhost.vtlxagent.save.logs.file=1\n");
  const std::string target = vtdm_test::MakeTempDir("target") + "/elsewhere";
  vtdm_test::WriteText(target, "kept\n");
  ASSERT_EQ(symlink(target.c_str(), (link.work + "/vtlxremote.log").c_str()), 0);
  EXPECT_NE(link.Run().find(" INFO   ] message-info\n"), std::string::npos);
  EXPECT_EQ(vtdm_test::ReadText(target), "kept\n");
}

// A peer's text is escaped for the log: no byte of it can end the line.
TEST(AgentLog, TextFromAPeerIsEscapedSoItStaysOnItsLine) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"iqn.2001-04.com.example:disk1", "iqn.2001-04.com.example:disk1"},
      {"a\n[12:00:00 INFO   ] forged", "a\\n[12:00:00 INFO   ] forged"},
      {"cr\rtab\tbell\adel\x7f", "cr\\rtab\\tbell\\x07del\\x7F"},
      {"back\\slash\\n", "back\\\\slash\\\\n"},
      {"\x1b[2J\x01", "\\x1B[2J\\x01"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.out, LogText(c.in).c_str()) << c.in;

  // A field is read no further than its size, terminated or not.
  const char field[6] = {'a', '\n', 'b', 'c', 'd', 'e'};
  EXPECT_STREQ("a\\nbcde", LogText(field).c_str());
  EXPECT_STREQ("a\\nb", LogText(field, 3).c_str());
  EXPECT_STREQ("", LogText(nullptr, 4).c_str());

  // Through Log, a line break in the text leaves one line.
  LogHost host("host.vtlxagent.log.level=100\nhost.vtlxagent.save.logs.file=1\n");
  ChildOutput([&] {
    if (chdir(host.work.c_str()) != 0) _exit(3);
    setLoggingLevel();
    Log(VTLX_INFO, "target %s", LogText(std::string("t1\n[00:00:00 INFO   ] forged")).c_str());
  });
  EXPECT_EQ(Count(host.File(), "\n"), 1);
  EXPECT_NE(host.File().find(" INFO   ] target t1\\n[00:00:00 INFO   ] forged\n"), std::string::npos) << host.File();
}

TEST(AgentLog, WithoutAPropertiesFileOnlyTheDashLineAppears) {
  LogHost host("");
  const std::string console = host.Run();
  EXPECT_EQ(console.substr(console.find(" ] ")), " ] ----------------------------------------\n");
  EXPECT_EQ(Count(console, "\n"), 1);
  EXPECT_EQ(host.File(), "");
}

}  // namespace
