// The routine of the declared command tables: a command built from its row.
#include "CommandRows.h"

#include "CliConsole.h"
#include "CliMgmt.h"
#include "CliStatus.h"

namespace {

// The usage of a row, and of the sub-word given (null: none).
int CommandRowsUsage(MultipleCmdsProcessor* owner, const CommandRow& row, const SubWordRow* sub) {
  if (row.usageRun != nullptr) {
    CmdArgs none;
    row.usageRun(owner, none);
    return kCliStatusOk;
  }
  if (row.usage == nullptr) return kCliStatusUnknownCommand;
  // One text, printed at once.
  TslyStringT<char> text(row.usage);
  if (sub != nullptr && sub->usage != nullptr) text += sub->usage;
  LogPrintf(kColourHighlight, "%s", text.GetString());
  return kCliStatusOk;
}

bool CommandRowsSameNoCase(const TslyStringT<char>& a, const char* b) { return a.CompareNoCase(b) == 0; }

// The sub-word row of the first word (the row for any other word when none
// has it); null without words or rows.
const SubWordRow* FindSubWord(const CmdArgs& args, const SubWordRow* rows, size_t count) {
  if (args.empty()) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].word == nullptr || CommandRowsSameNoCase(args[0], rows[i].word)) return &rows[i];
  }
  return nullptr;
}

// A command of a declared table: everything it does comes from its row.
class RowCommand : public CmdProcessor {
 public:
  RowCommand(MultipleCmdsProcessor* owner, const CommandRow& row)
      : CmdProcessor(owner, row.word, "", row.help, row.hidden, row.id, row.flags), mRow(row) {}

  int IsNotApplicable(CmdArgs& args) override { return mRow.applies ? mRow.applies(mpParent, args) : 0; }

  int ShowUsage(CmdArgs&, unsigned int) override {
    const SubWordRow* sub = mSubWord;
    mSubWord = nullptr;
    return CommandRowsUsage(mpParent, mRow, sub);
  }

  int Execute(CmdArgs& args) override {
    mSubWord = nullptr;
    if ((mRow.countRules & kHelpWordsFirst) != 0 && !args.empty() && IsHelpWord(args[0])) return kCliUsageRequested;
    const int words = static_cast<int>(args.size());
    if (words < mRow.minWords || (mRow.maxWords != kAnyWords && words > mRow.maxWords) ||
        ((mRow.countRules & kWordsInPairs) != 0 && words % 2 != 0)) {
      if (mRow.countText != nullptr) LogPrintf(kColourError, "%s", mRow.countText);
      return mRow.countStatus;
    }
    // The sub-word given, for the usage that may follow.
    mSubWord = FindSubWord(args, mRow.subWords, mRow.subWordCount);
    return mRow.handler(mpParent, args);
  }

  const CommandRow& Row() const { return mRow; }

 private:
  const CommandRow& mRow;
  const SubWordRow* mSubWord = nullptr;
};

}  // namespace

void AddCommandRows(MultipleCmdsProcessor* owner, const CommandRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) owner->AddOwnedCmd(new RowCommand(owner, rows[i]));
}

const CommandRow* CommandRowOf(CmdProcessor* cmd) {
  const RowCommand* row = dynamic_cast<const RowCommand*>(cmd);
  return row != nullptr ? &row->Row() : nullptr;
}

int PrintRowUsage(MultipleCmdsProcessor* owner, const CommandRow* rows, size_t count, unsigned int id) {
  for (size_t i = 0; i < count; ++i) {
    if (static_cast<unsigned int>(rows[i].id) == id) return CommandRowsUsage(owner, rows[i], nullptr);
  }
  return kCliStatusUnknownCommand;
}

int RunSubWords(MultipleCmdsProcessor* parent, CmdArgs& args, const SubWordRow* rows, size_t count,
                CmdCallback other) {
  const SubWordRow* sub = FindSubWord(args, rows, count);
  if (sub == nullptr || (sub->handler == nullptr && sub->refusal == nullptr)) return other(parent, args);
  if (sub->refusal != nullptr) {
    LogPrintf(kColourError, "%s", sub->refusal);
    return kCliInvalidContext;
  }
  return sub->handler(parent, args);
}
