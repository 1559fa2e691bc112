// What a view of the `list` command tells the procedure all views share:
// its target type, its own checks, its empty-list answers, its header, host
// group line and row. Private to the list command's sources.
#ifndef VTDM_CLI_SHELL_LIST_VIEW_FRAME_H
#define VTDM_CLI_SHELL_LIST_VIEW_FRAME_H

#include "CliMgmt.h"
#include "CmdProcessor.h"
#include "ListCmdProcessor.h"
#include "TargetItem.h"

#include <string>
#include <vector>

class DataObject;

namespace listview {

// An empty list answers 3 (Execute then says "No devices to list."), or the
// view prints its notice and answers 0.
enum EmptyAnswer { kEmptyStatus3, kEmptyNotice };

struct RowContext {
  const CmdArgs& args;
  bool mac;                          // address column shows MAC texts, else B:D.F
  unsigned position = 0;             // the row's place in the current list
  std::vector<DataObject*> hosts;    // the model's hosts (host view)
  bool selected = false;             // the row is the selection's
  TslyStringT<char> lastTeam = " ";  // the team of the last virtual NIC row
};

struct View {
  CliTargetType type = kCliTargetNone;
  EmptyAnswer emptyWhole = kEmptyStatus3;    // index -1
  EmptyAnswer emptyIndexed = kEmptyStatus3;  // index 0 or more
  const char* notice = "No devices to list.\r\n";
  // The view's own checks of its words and context: a status ends the view,
  // -1 goes on.
  int (*check)(RowContext& ctx) = nullptr;
  // True when the list is built even though it is already of the view's type.
  bool (*forceBuild)(const CmdArgs& args) = nullptr;
  // True when an empty list is built once more.
  bool (*rebuildEmpty)() = nullptr;
  bool selectOnlyWhilePrinting = false;  // silent runs end after the build
  bool pickThirdItem = false;            // a fresh selection is item 2 of 3 or more
  void (*beforeHeader)(const TargetItem& sel) = nullptr;
  void (*header)(const RowContext& ctx) = nullptr;
  const char* firstGroup = " ";          // the host group remembered before the first row
  void (*group)(const TargetItem& item) = nullptr;  // null: no host group lines
  void (*row)(RowContext& ctx, const TargetItem& item) = nullptr;
};

// What the rows of every view print with.
typedef TslyStringT<char> Text;
inline const char* Str(const Text& t) { return t.GetString(); }
inline Text Strip(const Text& t) { return ListCmdProcessor::StripNonPrintable(t); }
inline std::string Dashes(size_t n) { return std::string(n, '-'); }
// The title of the address column.
inline const char* AddressTitle(const RowContext& c) { return c.mac ? "MAC" : "B:D.F"; }
// The item's model object as a handle of one class; null for another.
template <class T>
T* ObjectOf(const TargetItem& item) {
  return dynamic_cast<T*>(item.GetDataObject());
}

// The views with an address column: the header (its address and device
// type titles), the host group line and a row.
void AddressHeader(const char* first, const char* type = "DevType");
void AddressGroup(const TargetItem& item);
void AddressRow(const RowContext& c, const Text& address, const char* type, const Text& name);

// The first word equal to the given one, ignoring case; -1 when none is.
int FindWord(const CmdArgs& args, const char* word);
// The answer of an empty list.
int Empty(EmptyAnswer answer, const char* notice);
// Its status alone, for a run that prints nothing.
int EmptyStatus(EmptyAnswer answer);
// The ID, type and name (with its level's dashes) of a storage object's
// row in the device view; false for an object of another kind.
bool StorageDevconRow(const RowContext& c, DataObject* object, TslyStringT<char>& id, const char*& type,
                      TslyStringT<char>& name);

}  // namespace listview

#endif
