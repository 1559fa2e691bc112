// The shared text helpers: lines of a text, the first line of a file, paths.
#include "TestRoot.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vtdm::FirstLine;
using vtdm_test::TestRoot;
using vtdm_test::WriteText;

namespace {

using Lines = std::vector<std::string>;

// A line feed closes a line and does not open another, so "a\n" is one line, while "a\n\nb\n"
// keeps the empty one in the middle. A carriage return stays in the line.
TEST(SplitLines, LineFeedsEndLinesAndALastLineWithoutOneCounts) {
  struct Case {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\n", {"a\r"}},
  };
  for (const Case& c : cases) EXPECT_EQ(vtdm::SplitLines(c.text), c.lines) << '"' << c.text << '"';
}

TEST(ReadFirstLine, MissingEmptyAndBoundedFiles) {
  // The old content shows that a failed read clears the string and does not leave it as it was.
  std::string line = "left over";
  EXPECT_EQ(vtdm::ReadFirstLine("/etc/no-such-file", 100, &line), FirstLine::kNoFile);
  EXPECT_EQ(line, "");

  // The platform path is read under the root.
  WriteText(TestRoot() + "/etc/empty", "");
  EXPECT_EQ(vtdm::ReadFirstLine("/etc/empty", 100, &line), FirstLine::kEmpty);
  EXPECT_EQ(line, "");

  WriteText(TestRoot() + "/etc/two", "first line\nsecond\n");
  EXPECT_EQ(vtdm::ReadFirstLine("/etc/two", 100, &line), FirstLine::kRead);
  // The line feed is kept, so callers that want the bare line must strip it.
  EXPECT_EQ(line, "first line\n");
  // At most max bytes, as fgets with a buffer of max + 1 bytes.
  EXPECT_EQ(vtdm::ReadFirstLine("/etc/two", 5, &line), FirstLine::kRead);
  EXPECT_EQ(line, "first");
  // Ten bytes are exactly the length of "first line", so the line feed no longer fits and is
  // missing.
  EXPECT_EQ(vtdm::ReadFirstLine("/etc/two", 10, &line), FirstLine::kRead);
  EXPECT_EQ(line, "first line");
  // A limit of 0 gives kEmpty although the file has content, so that result alone does not prove
  // an empty file.
  EXPECT_EQ(vtdm::ReadFirstLine("/etc/two", 0, &line), FirstLine::kEmpty);
  EXPECT_EQ(line, "");

  WriteText(TestRoot() + "/etc/one", "no line feed");
  EXPECT_EQ(vtdm::ReadFirstLine("/etc/one", 100, &line), FirstLine::kRead);
  EXPECT_EQ(line, "no line feed");
}

TEST(JoinPath, JoinsWithOneSlashAndCutsAt4095Characters) {
  EXPECT_EQ(vtdm::JoinPath("/etc", "os-release"), "/etc/os-release");
  // 4092 characters and the slash make 4093, which leaves room for two more: "name" is cut to "na"
  // without any error.
  const std::string dir(4092, 'd');
  EXPECT_EQ(vtdm::JoinPath(dir.c_str(), "name"), dir + "/na");
}

}  // namespace
