// What the `list` command does and remembers: it fills the context with the
// targets of one kind (a view) and prints them as a numbered table whose
// first column is the number `select` takes. A successful listing's words
// are remembered: `list` without words shows the current target type's view
// with them, and a listing whose view fails is followed by a silent run of
// them that puts the last good list and selection back. The command itself
// is a row of the main table (MainCmdsProcessor.cpp), whose handler runs
// the main processor's one ListCmdProcessor.
#ifndef VTDM_CLI_SHELL_LIST_CMD_PROCESSOR_H
#define VTDM_CLI_SHELL_LIST_CMD_PROCESSOR_H

#include "CliIds.h"
#include "CmdProcessor.h"
#include "TslyString.h"

// The usage text of `list` (its row's).
extern const char kListUsage[];

class DataObject;

namespace listview {
struct View;
}

class ListCmdProcessor {
 public:
  ListCmdProcessor();
  // The same, given the owner, word, help line, id and flags of list's row,
  // which it does not keep: the row holds them.
  ListCmdProcessor(MultipleCmdsProcessor* owner, const char* word, const char* help, int id, int flags);
  ListCmdProcessor(const ListCmdProcessor&) = delete;
  ListCmdProcessor& operator=(const ListCmdProcessor&) = delete;
  virtual ~ListCmdProcessor();

  // Prints kListUsage; 0.
  int ShowUsage(CmdArgs& args, unsigned int id);
  // args are the words after "list"; answers a status of the command
  // statuses (0, 2, 3 or 6). The silent re-run of the remembered words
  // runs through it again.
  virtual int Execute(CmdArgs& args);

  // The current target type's view with the remembered words: the whole list
  // for index -1, else only the row at that position of the current list.
  int ShowCurrentView(int index);
  // The view of the current target type; 2 and nothing printed for a type
  // without a view.
  int ShowView(CmdArgs& args, int index);

  // The views. index -1: the whole list, built for the view's type when
  // needed and with a selection; index >= 0: only that row, nothing rebuilt.
  int ListDevcon(CmdArgs& args, int index);
  int ListTeams(CmdArgs& args, int index);
  int ListTeamView(CmdArgs& args, int index);
  int ListNdis(CmdArgs& args, int index);
  int ListVbds(CmdArgs& args, int index);
  int ListIscsi(CmdArgs& args, int index);
  int ListIscsiPortals(CmdArgs& args, int index);
  int ListFcoe(CmdArgs& args, int index);
  int ListFcPorts(CmdArgs& args, int index);
  int ListIscsiTargets(CmdArgs& args, int index);
  int ListFcoeTargets(CmdArgs& args, int index);
  int ListPhyAdapters(CmdArgs& args, int index);
  int ListPhyPorts(CmdArgs& args, int index);
  int ListHosts(CmdArgs& args, int index);
  int ListLuns(CmdArgs& args, int index);
  int ListVnics(CmdArgs& args, int index);

  // The view word plus two for "-f", one for "-b", two for "-h" and one for
  // "-r" (each counted once) equals the number of words.
  static bool HasExpectedArgCount(const CmdArgs& args);
  static bool HasBriefOption(const CmdArgs& args);
  // False only when some "-f" is immediately followed by "bdf".
  static bool IsMacFormat(const CmdArgs& args);
  // Moves the current type's selection to the first item of that host when
  // the selection belongs to another host; true when it moved.
  bool SelectHostItem(const TslyStringT<char>& host);
  // The text without its characters outside 0x20..0x7E.
  static TslyStringT<char> StripNonPrintable(const TslyStringT<char>& text);

  // The MAC (or B:D.F) text of the storage device above an iSCSI portal,
  // iSCSI target, VN port or FCoE target; empty when none is found.
  static TslyStringT<char> GetParentDeviceAddress(DataObject* object, bool mac);
  // Whether the model holds at least one object of the target type.
  static bool ObjectsOfTypeExist(int32_t type);

  // The words of the last successful listing with words.
  const CmdArgs& GetLastArgs() const { return mLastArgs; }

 private:
  // The procedure every view follows (host filter, own checks, list build,
  // selection, rows).
  int RunView(CmdArgs& args, int index, const listview::View& view);
  // Builds the list of the type again and selects the item at the place
  // given (the first item when that place is gone).
  static void KeepContext(CliTargetType type, int32_t at);

  CmdArgs mLastArgs;
  bool mPrintOutput = true;
  // Set while the remembered words run silently after a failed view, so a
  // run that fails again is not followed by another.
  bool mInSilentRerun = false;
  // Set by a view that found nothing to list.
  bool mListedNothing = false;
};

#endif
