// The declared command table of a CLI context: one CommandRow per command,
// a static array the context's processor registers with AddCommandRows.
// From its row a command has its word and id, its help line, its usage text,
// when it applies, its handler and the numbers of words it takes; the
// routine of CommandRows.cpp lists the help lines, prints the usage on
// "<word> ?" and after a handler's 2, 1042 or 1049, checks the word count
// before the handler runs and dispatches the sub-words of a command that has
// them (the cfg sub-words), each a SubWordRow of its own.
//
// The columns of a CommandRow, in order:
//   word        the command word (matched ignoring case)
//   id          the command's id (the context's own numbering)
//   help        the help line after "word        : "
//   usage       the usage text (printed in colour 15); null when usageRun
//               prints it
//   applies     null when the command applies wherever its table does;
//               else a test answering 0 where it applies (the forms A and
//               B of cli/commands/TargetKindCommon.h)
//   handler     runs the command with its words (its own word removed)
//   minWords    the fewest words it takes
//   maxWords    the most words it takes (kAnyWords: no bound)
//   countStatus the command's answer when the count is outside (2, 1042 or
//               1049 show the usage after it)
//   countText   printed (colour 12) when the count is outside; null prints
//               nothing
//   hidden      left out of the help listing (still run)
//   flags       bit 0: an engineering command (only with -eng)
//   usageRun    a usage that is a routine (the help words: the listing)
//   subWords    the sub-word rows (null: none); the handler dispatches them
//               with RunSubWords, so that it runs the same when called alone
//   countRules  how the count is checked (0, the default: by the bounds
//               alone): kHelpWordsFirst, kWordsInPairs
#ifndef VTDM_CLI_SHELL_COMMAND_ROWS_H
#define VTDM_CLI_SHELL_COMMAND_ROWS_H

#include <cstddef>

#include "CmdProcessor.h"

// maxWords of a command that takes any number of words.
constexpr int kAnyWords = -1;

// countRules bits. kHelpWordsFirst: a first word that asks for help ("help",
// "/h", "/help", "-h", "-help", "/?", "?") is answered with the usage (1049)
// before the count is checked. kWordsInPairs: the words come in pairs (an
// option and its value), so an odd number of words is outside as well.
constexpr int kHelpWordsFirst = 1;
constexpr int kWordsInPairs = 2;

// One sub-word of a command (such as "cfg iSCSIBoot"): its word, the usage
// text added after the command's own when the sub-word was given, the text
// of the refusal in a context that does not take it (null: taken), and its
// handler, which receives the words from the sub-word on. A row without a
// word, last in its table, stands for any other word.
struct SubWordRow {
  const char* word;
  const char* usage;
  const char* refusal;
  CmdCallback handler;
};

struct CommandRow {
  const char* word;
  int id;
  const char* help;
  const char* usage;
  CmdCallback applies;
  CmdCallback handler;
  int minWords;
  int maxWords;
  int countStatus;
  const char* countText;
  bool hidden;
  int flags;
  CmdCallback usageRun;
  const SubWordRow* subWords;
  size_t subWordCount;
  int countRules = 0;
};

// The usage routine of a row whose context prints its usage texts by id
// with a usage callback of its own (one that keeps words between commands):
// the callback with the row's id.
template <int (*Usage)(MultipleCmdsProcessor*, CmdArgs&, unsigned int), unsigned int Id>
int UsageOfId(MultipleCmdsProcessor* owner, CmdArgs& args) {
  return Usage(owner, args, Id);
}

// Appends a command for each row to the owner's list, in the rows' order;
// the rows outlive the owner (a static table).
void AddCommandRows(MultipleCmdsProcessor* owner, const CommandRow* rows, size_t count);

template <size_t N>
void AddCommandRows(MultipleCmdsProcessor* owner, const CommandRow (&rows)[N]) {
  AddCommandRows(owner, rows, N);
}

// The sub-word of the first word: its refusal printed (colour 12) and 1004
// for a context that refuses it, else its handler's answer; other(parent,
// args) when no row has the word and there is no row for any other word,
// or when there are no words.
int RunSubWords(MultipleCmdsProcessor* parent, CmdArgs& args, const SubWordRow* rows, size_t count,
                CmdCallback other);

template <size_t N>
int RunSubWords(MultipleCmdsProcessor* parent, CmdArgs& args, const SubWordRow (&rows)[N], CmdCallback other) {
  return RunSubWords(parent, args, rows, N, other);
}

// The row a command of a declared table was built from; null for any other
// command.
const CommandRow* CommandRowOf(CmdProcessor* cmd);

// Prints the usage of the first row with the id (its usage routine or its
// text); 0, or 8 (nothing printed) when no row has the id or the row has no
// usage.
int PrintRowUsage(MultipleCmdsProcessor* owner, const CommandRow* rows, size_t count, unsigned int id);

#endif
