// The help words of every command, from hand-written cases.
#include "CliMgmt.h"

#include <gtest/gtest.h>

namespace {

struct WordCase {
  const char* word;
  bool help;
};

TEST(IsHelpWord, AcceptsTheHelpWordsInAnyCaseAndNothingElse) {
  const WordCase cases[] = {
      {"help", true},  {"HELP", true},   {"Help", true},    {"/h", true},     {"/H", true},
      {"/help", true}, {"/HeLp", true},  {"-h", true},      {"-H", true},     {"-help", true},
      {"-HELP", true}, {"/?", true},     {"?", true},       {"helpme", false}, {"--help", false},
      {"", false},     {"hel", false},   {"h", false},      {"/", false},     {" help", false},
      {"help ", false}, {"??", false},   {"-?", false},     {"/h/", false},
  };
  for (const WordCase& c : cases) EXPECT_EQ(c.help, IsHelpWord(c.word)) << '"' << c.word << '"';
}

}  // namespace
