// The FC port, FCoE target and LUN processors: one "info" command each,
// which prints the selected object's display (and, for an FC port, the
// FCIDs of the FCoE targets it reaches).
#include "FcoeChildCmdsProcessors.h"

#include <iterator>

#include "CliConsole.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "FCoEDisplays.h"
#include "Storage.h"
#include "TargetKindCommon.h"

namespace {

constexpr const char kFcoeChildInfoUsage[] = "Usage: info\r\n";

// A help word first is answered from the row; other words are ignored.
template <class Display>
int ShowSelection() {
  // The selection is declared before the display that receives its address, so it is destroyed
  // after it. Display can be any type that is built from a TargetItem pointer and has a Display()
  // method.
  TargetItem selection = cmds::CurrentSelection();
  Display display(&selection);
  display.Display();
  return 0;
}

// The one command of each context (word, id, help, usage, applies,
// handler, words min/max, count status and text, hidden, flags, usage
// routine, sub-words, count rules).
const CommandRow kFcPortRows[] = {
    {"info", 1, "display FCPort information", kFcoeChildInfoUsage, nullptr, &FCPortCmdsProcessor::CmdInfo, 0,
     kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
};
// The id 1 in a row is what Usage is called with to print that row's help, so the two have to
// change together. Zero to kAnyWords words are accepted, which is why "info extra" reaches the
// handler.
const CommandRow kFcoeTargetRows[] = {
    {"info", 1, "display FCoE target information", kFcoeChildInfoUsage, nullptr, &FcoeTargetCmdsProcessor::CmdInfo, 0,
     kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
};
const CommandRow kLunRows[] = {
    {"info", 1, "display lun information", kFcoeChildInfoUsage, nullptr, &LunCmdsProcessor::CmdInfo, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
};

// The Kind objects live at namespace scope because each processor keeps only a reference to its
// own; a Kind built on the stack would be gone by the time PreExecute reads it.
const InfoOnlyCmdsProcessor::Kind kFcPort = {
    kCliTargetFcPort, kObjVNPort, "Not a valid context for executing FC Port related commands!\r\n",
    "Failed to select the FC port!\r\n", "Not a valid context for executing FC port related commands!\r\n",
    kFcPortRows, std::size(kFcPortRows),
    "\r\nFollowing is the list of available commands in the FC Port command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n"};

const InfoOnlyCmdsProcessor::Kind kFcoeTarget = {
    kCliTargetFcoeTarget, kObjFCoETarget, "Not a valid context for executing FC Port related commands!\r\n",
    "Failed to select the FC port!\r\n", "Not a valid context for executing FC port related commands!\r\n",
    kFcoeTargetRows, std::size(kFcoeTargetRows),
    "\r\nFollowing is the list of available commands in the FCoE target command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n"};

// The row pointer and the count taken with std::size come from the same table, so a row added to
// kLunRows is picked up by both the command list and the usage lookup without another edit.
const InfoOnlyCmdsProcessor::Kind kLun = {
    kCliTargetLun, kObjLun, "Not a valid context for executing LUN related commands!\r\n",
    "Failed to select the LUN!\r\n", "Not a valid context for executing LUN related commands!\r\n",
    kLunRows, std::size(kLunRows),
    "\r\nFollowing is the list of available commands in the LUN command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n"};

// The listing of a kind's commands.
int InfoOnlyCmdHelp(const InfoOnlyCmdsProcessor::Kind& kind, MultipleCmdsProcessor* parent, CmdArgs& args) {
  // The commands listed come from the parent processor; the kind supplies only the header text.
  return cmds::ListCommandsOf(parent, args, kind.helpHeader);
}

int InfoOnlyUsage(const InfoOnlyCmdsProcessor::Kind& kind, MultipleCmdsProcessor* parent, unsigned int id) {
  // Id 0 stands for the whole context and not for a row. The listing takes a CmdArgs, so an empty
  // one is passed, and its result is dropped: this branch answers kCliStatusOk in every case.
  if (id == 0) {
    CmdArgs none;
    InfoOnlyCmdHelp(kind, parent, none);
    return kCliStatusOk;
  }
  return PrintRowUsage(parent, kind.rows, kind.rowCount, id);
}

}  // namespace

InfoOnlyCmdsProcessor::InfoOnlyCmdsProcessor(const Kind& kind, MultipleCmdsProcessor* parent,
                                             TslyStringT<char> name, TslyStringT<char> param,
                                             TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(), false, id,
                            flags),
      m_kind(kind) {}

int InfoOnlyCmdsProcessor::PreExecute(CmdArgs&) {
  // Devcon is accepted beside the kind's own target type, and the same devcon type is accepted by
  // all three processors. Passing this check therefore does not yet tell which sort of object is
  // selected.
  const int rc = cmds::PreExecuteCheck({m_kind.targetType, kCliTargetDevcon}, m_kind.typeMessage,
                                       m_kind.selectMessage, kCliStatusAdapterNotFound, -1);
  if (rc != 0) return rc;
  DataObject* object = cmds::SelectedObject();
  // Settles what the target type leaves open. With a LUN selected under devcon, the FC port
  // processor passes the first check but finds kObjLun instead of kObjVNPort, prints kindMessage
  // and returns kCliInvalidContext. The null test has to come first, since GetType is called on
  // the object.
  if (object == nullptr || object->GetType() != m_kind.objectKind) {
    LogPrintf(kColourError, "%s", m_kind.kindMessage);
    return kCliInvalidContext;
  }
  return 0;
}

int InfoOnlyCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

int InfoOnlyCmdsProcessor::IsNotApplicable(CmdArgs&) {
  // Works from the same two target types and object kind as PreExecute, so a change to what a
  // context serves has to be made in both. The cast is needed because Kind stores the type as a
  // plain int.
  return cmds::NotApplicableFormB({kCliTargetDevcon, m_kind.targetType}, m_kind.objectKind,
                                  static_cast<CliTargetType>(m_kind.targetType));
}

std::vector<CmdProcessor*>& InfoOnlyCmdsProcessor::GetCmdList() {
  // Rows are added only when CreateCmdList() returns true; otherwise the list is returned as it
  // stands, so that "info" is not added to it again.
  if (!CreateCmdList()) return *mpCmdList;
  AddCommandRows(this, m_kind.rows, m_kind.rowCount);
  return *mpCmdList;
}

// ---- FC port

FCPortCmdsProcessor::FCPortCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                         TslyStringT<char> param, TslyStringT<char> description, int id,
                                         int flags)
    : InfoOnlyCmdsProcessor(kFcPort, parent, name, param, description, id, flags) {}

// Static, so there is no m_kind to read and the kind is named directly. It has to be the same one
// the constructor passes to the base class, or help and behaviour would describe different
// contexts.
int FCPortCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return InfoOnlyUsage(kFcPort, parent, id);
}

// A help word first is answered from the row; other words are ignored.
int FCPortCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs&) {
  // Does the same as ShowSelection but keeps the selection at hand, because the port behind it is
  // needed again after the display for the target list.
  TargetItem selection = cmds::CurrentSelection();
  FCPortCxtInfo display(&selection);
  display.Display();
  VNPort* port = dynamic_cast<VNPort*>(selection.GetDataObject());
  // A selection that is not a VN port ends here with success: its display has been printed and
  // there are no targets to list.
  if (port == nullptr) return 0;
  const std::vector<DataObject*> targets = port->GetFCoETargets();
  // The heading depends on the number of targets, not on how many can be read, so it can appear
  // with no lines below it.
  if (!targets.empty()) LogPrintf(kColourPlain, "\r\nFCoE Target\r\n------------------------------\r\n");
  for (DataObject* object : targets) {
    // A target whose record cannot be read has no FCID to print.
    FCoETargetRInfo info;
    // One unreadable target is skipped without a message, and the rest are still printed. The
    // static_cast relies on GetFCoETargets returning nothing but FCoETarget objects.
    if (static_cast<FCoETarget*>(object)->GetTargetInfo(info) != kModelOk) continue;
    // An FCID is 24 bits wide, hence six digits with leading zeros: 0x10203 is printed as
    // 0x010203.
    LogPrintf(kColourPlain, "    Target FCID 0x%06x\r\n", info.FcId);
  }
  return 0;
}

// ---- FCoE target

FcoeTargetCmdsProcessor::FcoeTargetCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                                 TslyStringT<char> param, TslyStringT<char> description,
                                                 int id, int flags)
    : InfoOnlyCmdsProcessor(kFcoeTarget, parent, name, param, description, id, flags) {}

int FcoeTargetCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return InfoOnlyUsage(kFcoeTarget, parent, id);
}

int FcoeTargetCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs&) {
  // The display class is the only thing that sets this handler apart from the LUN one; another
  // kind that needs no extra output can reuse the template the same way.
  return ShowSelection<FCoETargetCxtInfo>();
}

// ---- LUN

LunCmdsProcessor::LunCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                   TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : InfoOnlyCmdsProcessor(kLun, parent, name, param, description, id, flags) {}

int LunCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return InfoOnlyUsage(kLun, parent, id);
}

// Neither argument is used: the object comes from the current selection, so the command line
// cannot name a different LUN.
int LunCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs&) { return ShowSelection<LunInfoCxtInfo>(); }
