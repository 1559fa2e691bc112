// The main processor's pieces that need no host: the word splitter of typed
// lines, the digit test, the quick-exit words and the usage texts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "MainCmdsProcessor.h"
#include "OtherUser.h"
#include "TestRoot.h"

namespace {

std::vector<std::string> Words(const CmdArgs& args) {
  std::vector<std::string> out;
  for (const auto& a : args) out.push_back(a.GetString());
  return out;
}

// Captures what LogPrintf writes to standard output.
class StdoutCapture {
 public:
  StdoutCapture() {
    fflush(stdout);
    file_ = tmpfile();
    saved_ = dup(1);
    dup2(fileno(file_), 1);
  }
  std::string Take() {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    std::string text;
    rewind(file_);
    int c;
    while ((c = fgetc(file_)) != EOF) text += static_cast<char>(c);
    fclose(file_);
    return text;
  }

 private:
  FILE* file_;
  int saved_;
};

}  // namespace

TEST(SplitCommandLine, WordsQuotesAndBlanks) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"select 1", {"select", "1"}},
      {"  list   hosts  ", {"list", "hosts"}},
      {"a\tb\rc\nd", {"a", "b", "c", "d"}},
      {"addhost \"my host\" -persist", {"addhost", "my host", "-persist"}},
      {"ab\"c d\"ef", {"abc def"}},
      {"x \"\" y", {"x", "", "y"}},
      {"say 'a b'", {"say", "'a", "b'"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    CmdArgs args{TslyStringT<char>("stale")};
    ASSERT_TRUE(TokenizeCommand(c.line, args)) << c.line;
    EXPECT_EQ(c.words, Words(args)) << c.line;
  }
}

TEST(SplitCommandLine, TextEndingInsideQuotesFails) {
  for (const char* line : {"version \"", "addhost \"my host", "\"", "a \"b\" \"c"}) {
    CmdArgs args{TslyStringT<char>("stale")};
    EXPECT_FALSE(TokenizeCommand(line, args)) << line;
    EXPECT_TRUE(args.empty()) << line;
    int count = -1;
    EXPECT_EQ(nullptr, SplitCommandLine(line, &count)) << line;
  }
  int count = -1;
  char** table = SplitCommandLine("one \"two three\"", &count);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(2, count);
  EXPECT_STREQ("one", table[0]);
  EXPECT_STREQ("two three", table[1]);
  EXPECT_EQ(nullptr, table[2]);
  free(table);
}

TEST(MainCmds, DigitsAndQuickExitWords) {
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0"));
  EXPECT_TRUE(IsAllDigits("0123456789"));
  for (const char* word : {"-1", "+1", "2a", " 1", "1.0", "x"}) EXPECT_FALSE(IsAllDigits(word)) << word;

  EXPECT_TRUE(HasQuickExitWord({"list", "VeRsIoN"}));
  EXPECT_TRUE(HasQuickExitWord({"Q"}));
  EXPECT_FALSE(HasQuickExitWord({}));
  EXPECT_FALSE(HasQuickExitWord({"quit", "versions", "-q"}));

  EXPECT_TRUE(IsLocalHostName("LocalHost"));
  char host[260] = {};
  ASSERT_EQ(0, gethostname(host, sizeof(host) - 1));
  EXPECT_TRUE(IsLocalHostName(host));
  EXPECT_FALSE(IsLocalHostName("192.0.2.1"));
}

TEST(MainCmds, UsageTextsById) {
  struct Case {
    unsigned id;
    const char* text;
  };
  const Case cases[] = {
      {1, "Usage: q\r\n    return to the parent prompt.\r\n"},
      {2,
       "Usage: log [<filename>]\r\n    filename    : The file to log all the output to. \r\n"
       "                    If no filename is supplied, the currently open log \r\n"
       "                    file will be closed.\r\n"},
      {4,
       "Usage: select [<index>]\r\n    index    : The target item to select. \r\n"
       "               If no index value is supplied, the current selection is displayed. \r\n"},
      {5, "Usage: showsel\r\n    index    : Displays the currently selected target item information. \r\n"},
      {10,
       "Usage: removehost <host name | IP address>\r\n"
       "       remove a host from managed host list by its name or IP address.\r\n"},
      {9,
       "Usage: addhost < [ < localhost | <local host name> | <local host IP> ] |\r\n"
       "               [ -p <password> <host name | IP address> ] >\r\n"
       "               [-protocol <rpc|local>]\r\n"
       "               [-capath <certificate authority path>]\r\n"
       "               [-persist]\r\n"
       "       add a host to managed host list by its name or IP address.\r\n"
       "       Note: -p shows the password to other users; without -p it is asked for.\r\n"},
      {11,
       "Usage: discoverhost -s <starting IP address> -e <ending IP address>\r\n"
       "                    -p <password>\r\n"
       "                    [-protocol <rpc|local>]\r\n"
       "                    [-persist]\r\n"
       "       discover hosts from the specified IP range and add them to managed host list.\r\n"
       "       Note: IP addresses can either be IPv4 or IPv6.\r\n"
       "       Note: -p shows the password to other users; without -p it is asked for.\r\n"},
      {12, "Usage: removeallhosts\r\n       remove all hosts from managed host list.\r\n"},
  };
  CmdArgs none;
  for (const Case& c : cases) {
    StdoutCapture capture;
    int rc = MainCmdsProcessor::Usage(nullptr, none, c.id);
    EXPECT_EQ(c.text, capture.Take()) << c.id;
    EXPECT_EQ(0, rc) << c.id;
  }
  for (unsigned id : {8u, 13u, 99u}) {
    StdoutCapture capture;
    EXPECT_EQ(8, MainCmdsProcessor::Usage(nullptr, none, id));
    EXPECT_EQ("", capture.Take()) << id;
  }
}

namespace {

// Runs "log <name>" and reports what it printed; the log it opened (if any)
// stays open in g_hLogFile.
std::string RunLog(const std::string& name) {
  CmdArgs args;
  args.emplace_back(name.c_str());
  StdoutCapture capture;
  EXPECT_EQ(0, MainCmdsProcessor::CmdLog(nullptr, args));
  return capture.Take();
}

void CloseLog() {
  CmdArgs none;
  MainCmdsProcessor::CmdLog(nullptr, none);
}

}  // namespace

// log FILE in a shared folder: a file, link or FIFO that another user put
// there first is never written through or truncated, and the command says
// the file could not be made. A new file is this user's alone (0600); this
// user's own file is used again, emptied.
TEST(MainCmds, LogNeverWritesThroughAPlantedName) {
  const std::string dir = vtdm_test::MakeTempDir("shared");
  vtdm_test::ShareLikeTmp(dir);
  const std::string victim = dir + "/victim";
  vtdm_test::WriteText(victim, "keep\n");
  ASSERT_EQ(0, chmod(victim.c_str(), 0666));
  ASSERT_EQ(0, mkfifo((dir + "/fifo.log").c_str(), 0666));
  ASSERT_EQ(0, symlink(victim.c_str(), (dir + "/link.log").c_str()));
  ASSERT_EQ(0, link(victim.c_str(), (dir + "/hard.log").c_str()));
  std::vector<std::string> planted = {dir + "/fifo.log", dir + "/link.log", dir + "/hard.log"};
  if (geteuid() == 0) {
    ASSERT_EQ(0, vtdm_test::RunAsOtherUser([&] {
                int fd = open((dir + "/other.log").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                if (fd < 0) return 1;
                bool ok = write(fd, "theirs\n", 7) == 7 && fchmod(fd, 0666) == 0;
                close(fd);
                return ok ? 0 : 2;
              }));
    planted.push_back(dir + "/other.log");
  }
  for (const std::string& name : planted) {
    SCOPED_TRACE(name);
    EXPECT_EQ("Failed to create file " + name + "\n", RunLog(name));
    EXPECT_EQ(-1, g_hLogFile);
  }
  EXPECT_EQ("keep\n", vtdm_test::ReadText(victim));
  if (geteuid() == 0) {
    EXPECT_EQ("theirs\n", vtdm_test::ReadText(dir + "/other.log"));
  }

  const std::string mine = dir + "/mine.log";
  EXPECT_EQ("", RunLog(mine));
  ASSERT_NE(-1, g_hLogFile);
  WriteLogFile("first\n");
  CloseLog();
  struct stat st = {};
  ASSERT_EQ(0, stat(mine.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777u);
  EXPECT_EQ(geteuid(), st.st_uid);
  EXPECT_EQ("", RunLog(mine));
  ASSERT_NE(-1, g_hLogFile);
  WriteLogFile("second\n");
  CloseLog();
  ASSERT_EQ(0, chmod(mine.c_str(), 0600));
  EXPECT_EQ("second\n", vtdm_test::ReadText(mine));
}
