// The routine of the declared command tables on a table of its own: the
// count rules of a row (a help word answered with the usage before the
// count is checked, words that come in pairs) and the row a command was
// built from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliStatus.h"
#include "CommandRows.h"
#include "ShellTestUtil.h"

namespace {

int gRowsRuns = 0;

int RowsHandler(MultipleCmdsProcessor*, CmdArgs&) {
  ++gRowsRuns;
  return 0;
}

const CommandRow kRowsTable[] = {
    {"pairs", 1, "option pairs, four words at most", "Usage: pairs\r\n", nullptr, &RowsHandler, 0, 4,
     kCliInvalidParameters, "Bad pairs.\r\n", false, 0, nullptr, nullptr, 0, kHelpWordsFirst | kWordsInPairs},
    {"one", 2, "one word at most", "Usage: one\r\n", nullptr, &RowsHandler, 0, 1, kCliStatusImproperUsage,
     "Too many words.\r\n", false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
    {"plain", 3, "one word at most, help words counted", "Usage: plain\r\n", nullptr, &RowsHandler, 0, 1,
     kCliStatusImproperUsage, "Too many words.\r\n", false, 0, nullptr, nullptr, 0},
};

class RowsProcessor : public MultipleCmdsProcessor {
 public:
  RowsProcessor() : MultipleCmdsProcessor(nullptr, "rows", "", "the rows", false, 0, 0) {}
  std::vector<CmdProcessor*>& GetCmdList() override {
    if (CreateCmdList()) AddCommandRows(this, kRowsTable);
    return *mpCmdList;
  }
};

CmdArgs RowsWords(const std::vector<const char*>& words) {
  CmdArgs args;
  for (const char* w : words) args.emplace_back(w);
  return args;
}

TEST(CommandRows, CountRulesAnswerInTheirOrder) {
  const struct {
    std::vector<const char*> words;
    const char* printed;
    int status;
    int runs;
  } cases[] = {
      // A help word first: the usage, whatever the count.
      {{"pairs", "-h", "-c", "x"}, "Usage: pairs\r\n", kCliUsageRequested, 0},
      {{"pairs", "HELP"}, "Usage: pairs\r\n", kCliUsageRequested, 0},
      {{"pairs", "/?", "a", "b", "c", "d", "e"}, "Usage: pairs\r\n", kCliUsageRequested, 0},
      {{"one", "-help", "2", "3"}, "Usage: one\r\n", kCliUsageRequested, 0},
      {{"one", "/h"}, "Usage: one\r\n", kCliUsageRequested, 0},
      // Any other first word: the count.
      {{"pairs", "-c"}, "Bad pairs.\r\nUsage: pairs\r\n", kCliInvalidParameters, 0},
      {{"pairs", "-c", "x", "-l"}, "Bad pairs.\r\nUsage: pairs\r\n", kCliInvalidParameters, 0},
      {{"pairs", "-c", "x", "-l", "2", "-v", "3"}, "Bad pairs.\r\nUsage: pairs\r\n", kCliInvalidParameters, 0},
      {{"pairs", "-c", "x", "-l", "2"}, "", 0, 1},
      {{"pairs"}, "", 0, 1},
      {{"one", "7", "help"}, "Too many words.\r\nUsage: one\r\n", kCliStatusImproperUsage, 0},
      {{"one", "7"}, "", 0, 1},
      // Without the rule a help word is a word like another.
      {{"plain", "help", "2"}, "Too many words.\r\nUsage: plain\r\n", kCliStatusImproperUsage, 0},
      {{"plain", "help"}, "", 0, 1},
  };
  RowsProcessor rows;
  g_uFlags = 0;
  for (const auto& c : cases) {
    CmdArgs args = RowsWords(c.words);
    const std::string typed = c.words.size() > 1 ? std::string(c.words[0]) + " " + c.words[1] : c.words[0];
    gRowsRuns = 0;
    int status = -1;
    const std::string printed = vtdm_test::ConsoleOf([&] {
      CmdProcessor* cmd = rows.FindCmd(&rows, args);
      ASSERT_NE(nullptr, cmd) << typed;
      status = rows.ExecuteCmd(&rows, cmd, args);
    });
    EXPECT_EQ(c.printed, printed) << typed << " (" << c.words.size() << " words)";
    EXPECT_EQ(c.status, status) << typed << " (" << c.words.size() << " words)";
    EXPECT_EQ(c.runs, gRowsRuns) << typed << " (" << c.words.size() << " words)";
  }
}

TEST(CommandRows, ACommandKnowsItsRow) {
  RowsProcessor rows;
  CmdArgs one = RowsWords({"one"});
  EXPECT_EQ(&kRowsTable[1], CommandRowOf(rows.FindCmd(&rows, one)));
  CmdArgs plain = RowsWords({"plain"});
  EXPECT_EQ(&kRowsTable[2], CommandRowOf(rows.FindCmd(&rows, plain)));
  // A command that no table declared, and none at all.
  CmdProcessor other(&rows, "other", "", "", false, 9, 0);
  EXPECT_EQ(nullptr, CommandRowOf(&other));
  EXPECT_EQ(nullptr, CommandRowOf(nullptr));
}

}  // namespace
