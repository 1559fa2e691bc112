// The agent log's escapes on texts longer than the buffers they pass
// through: a request's field filled to its end without a terminator, an
// escaped text several times longer than the line buffer, and lines whose
// text ends right at, before and after that buffer's size.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AgentLog.h"
#include "ChildOutput.h"
#include "TestRoot.h"

namespace {

using vtlx_test::ChildOutput;
using vtlx_test::Count;

// The log file of one child that logs the given texts, one INFO line each.
std::string LongLogFile(const std::vector<std::string>& texts) {
  vtdm_test::ScopedFreshRoot root;
  root.Write("/etc/vtlxagent.properties", "host.vtlxagent.log.level=100\nhost.vtlxagent.save.logs.file=1\n");
  const std::string work = vtdm_test::MakeTempDir("work");
  ChildOutput([&] {
    if (chdir(work.c_str()) != 0) _exit(3);
    setLoggingLevel();
    for (const std::string& t : texts) Log(VTLX_INFO, "%s", t.c_str());
  });
  return vtdm_test::ReadText(work + "/vtlxremote.log");
}

// The texts of the log's lines, each without its time stamp and tag.
std::vector<std::string> LongLogTexts(const std::string& file) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < file.size()) {
    const size_t nl = file.find('\n', from);
    const std::string line = file.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    const size_t tag = line.find(" INFO   ] ");
    if (tag != std::string::npos) out.push_back(line.substr(tag + 10));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return out;
}

std::string LongRepeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(AgentLogLong, AFullFieldIsEscapedWholeAndReadNoFurtherThanItsSize) {
  // Two fields side by side, as in a request record: the first filled to
  // its end with no terminator.
  struct {
    char name[512];
    char next[8];
  } record;
  memset(record.name, '\x1b', sizeof record.name);
  memcpy(record.next, "NEXTTXT", 8);
  const std::string escaped = LogText(record.name).c_str();
  EXPECT_EQ(LongRepeated("\\x1B", 512), escaped);
  EXPECT_EQ(std::string::npos, escaped.find('N'));

  // Line breaks all the way through a 256-character field, and a backslash
  // as its last character.
  char field[256];
  for (size_t i = 0; i < sizeof field; i += 2) {
    field[i] = 'a';
    field[i + 1] = '\n';
  }
  field[255] = '\\';
  EXPECT_EQ(LongRepeated("a\\n", 127) + "a\\\\", std::string(LogText(field).c_str()));
}

TEST(AgentLogLong, LinesAroundTheLineBufferReachTheFileWholeAndOnOneLineEach) {
  // The line buffer holds 1,023 characters and the terminator: texts that end
  // just within it, right at its end and past it, an escaped field four
  // times its size, and one whose escapes straddle its end.
  char controls[512];
  memset(controls, '\x01', sizeof controls);
  const std::string straddle = std::string(1021, 'b') + "\r\n" + std::string(8, 'c');
  const std::vector<std::string> texts = {
      std::string(1022, 'x') + "E",
      std::string(1023, 'y') + "F",
      std::string(1024, 'z') + "G",
      std::string(LogText(controls).c_str()) + "H",
      std::string(LogText(straddle).c_str()) + "I",
  };
  const std::string file = LongLogFile(texts);
  EXPECT_EQ(5, Count(file, "\n"));
  const std::vector<std::string> got = LongLogTexts(file);
  ASSERT_EQ(5u, got.size()) << file.substr(0, 200);
  EXPECT_EQ(std::string(1022, 'x') + "E", got[0]);
  EXPECT_EQ(std::string(1023, 'y') + "F", got[1]);
  EXPECT_EQ(std::string(1024, 'z') + "G", got[2]);
  EXPECT_EQ(LongRepeated("\\x01", 512) + "H", got[3]);
  EXPECT_EQ(std::string(1021, 'b') + "\\r\\n" + std::string(8, 'c') + "I", got[4]);
}

}  // namespace
