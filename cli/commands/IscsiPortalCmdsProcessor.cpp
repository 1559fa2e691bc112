// The iSCSI portal processor, and the commands it shares with the iSCSI
// target processor: the information display, the session statistics and
// their reset.
#include "IscsiPortalCmdsProcessor.h"

#include <iterator>

#include "CliConsole.h"
#include "CliIds.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "IscsiChildCmds.h"
#include "IscsiDisplays.h"
#include "IscsiStatDisplays.h"
#include "Storage.h"
#include "TargetKindCommon.h"

namespace iscsi_child {

// The command's words are not looked at and the result of show is dropped, so 0 comes back
// whatever the display did. show is a plain function pointer: a caller can pass a lambda only if
// it captures nothing.
int Info(CmdArgs&, bool (*show)(TargetItem* selection)) {
  TargetItem selection = cmds::CurrentSelection();
  show(&selection);
  return 0;
}

const char kSessionStatsWords[] = "Unexpected number of arguments.\r\n";

// No word shows the figures of all sessions; a word is handed on as typed, as the session id. Only
// args[0] is read, because the rows that lead here allow one word at most.
int SessionStats(CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  IscsiSessionStatCxtInfo display(&selection);
  if (args.empty()) display.Display();
  else display.DisplaySessionStats(args[0]);
  return 0;
}

// The caller supplies the sessions, which lets the portal, the target and the iSCSI device share
// this loop. Without a word every session in the list is reset; with one, only a session whose id
// has that text. An empty list is accepted.
int ResetSessionStats(CmdArgs& args, const std::vector<DataObject*>& sessions) {
  bool matched = false;
  for (DataObject* object : sessions) {
    // The cast is not checked at run time, so the list may hold nothing but iSCSISession objects.
    // A null entry stays null through the cast and is skipped.
    iSCSISession* session = static_cast<iSCSISession*>(object);
    if (session == nullptr) continue;
    if (args.empty()) {
      session->ResetStatistics();
      continue;
    }
    // Declared inside the loop and zeroed, so no id is carried over from the session before.
    IscsiSessionInfo info{};
    session->GetiSCSISessionInfo(info);
    TslyStringT<char> id;
    // The cast makes the argument fit "%llu" whatever type the 64-bit id has on the platform.
    id.Format("%llu", static_cast<unsigned long long>(info.SessionID));
    // The comparison is between texts, not numbers: a session with id 16 is found by "16", but not
    // by "016" or "0x10".
    if (id.CompareNoCase(args[0].GetString()) != 0) continue;
    session->ResetStatistics();
    matched = true;
  }
  // matched also stays false when everything was reset, so the message needs the test for a word
  // as well. An unknown id is reported on the console only; the command still returns 0.
  if (!args.empty() && !matched) LogPrintf(kColourError, "Specified session id not found.\r\n");
  return 0;
}

const char kInfoUsage[] = "Usage: info\r\n";
const char kSessionStatsUsage[] =
    "Usage: sessionstats [<sessionid>]\r\n    - display statistics information of all sessions or\r\n"
    "    for a specified session by 'sessionid'\r\n";
const char kResetSessionStatsUsage[] =
    "Usage: resetsessionstats [<sessionid>]\r\n    - reset statistics information of all sessions or\r\n"
    "    for a specified session by 'sessionid'\r\n";

}  // namespace iscsi_child

namespace {

// The listing of the context's commands, without a mode header.
int IscsiPortalCmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return cmds::ListCommandsOf(parent, args, nullptr);
}

// The portal context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words, count rules).
const CommandRow kIscsiPortalRows[] = {
    {"info", 1, "display iScsiPortal information", iscsi_child::kInfoUsage, nullptr,
     &iScsiPortalCmdsProcessor::CmdInfo, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr,
     0, kHelpWordsFirst},
    {"sessionstats", 2, "display session statistics for all or the selected session",
     iscsi_child::kSessionStatsUsage, nullptr, &iScsiPortalCmdsProcessor::CmdSessionStats, 0, 1,
     kCliStatusImproperUsage, iscsi_child::kSessionStatsWords, false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
    {"resetsessionstats", 3, "reset the ssession tatistics", iscsi_child::kResetSessionStatsUsage, nullptr,
     &iScsiPortalCmdsProcessor::CmdResetSessionStats, 0, 1, kCliStatusImproperUsage, iscsi_child::kSessionStatsWords,
     false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
};

}  // namespace

iScsiPortalCmdsProcessor::iScsiPortalCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                                   TslyStringT<char> param, TslyStringT<char> description,
                                                   int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(), false, id,
                            flags) {}

int iScsiPortalCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetDevcon, kCliTargetIscsiPortal},
                               "Not a valid context for executing iScsiPortalrelated commands!\r\n",
                               "Failed to select the FC port!\r\n", kCliStatusAdapterNotFound, kObjIscsiPortal);
}

int iScsiPortalCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

// A result of 0 means that the commands can be used here; the words typed have no influence on it.
int iScsiPortalCmdsProcessor::IsNotApplicable(CmdArgs&) {
  return cmds::NotApplicableFormB({kCliTargetDevcon, kCliTargetIscsiPortal}, kObjIscsiPortal, kCliTargetIscsiPortal);
}

// The rows are added only when CreateCmdList returns true. On false the list is returned as it
// stands, which keeps a repeated call from adding each command twice. Both paths dereference
// mpCmdList, so it must be set by then.
std::vector<CmdProcessor*>& iScsiPortalCmdsProcessor::GetCmdList() {
  if (!CreateCmdList()) return *mpCmdList;
  AddCommandRows(this, kIscsiPortalRows);
  return *mpCmdList;
}

// The lambda captures nothing and so converts to the function pointer that Info takes. The display
// object is a temporary that lives until Display has returned.
int iScsiPortalCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  return iscsi_child::Info(args, [](TargetItem* selection) { return IscsiPortalInfoCxtInfo(selection).Display(); });
}
int iScsiPortalCmdsProcessor::CmdSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  return iscsi_child::SessionStats(args);
}
int iScsiPortalCmdsProcessor::CmdResetSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  // The dynamic_cast gives null both for no selection and for an object of another kind. The empty
  // list that follows makes a plain reset do nothing, while a session id is reported as not found.
  iSCSIPortal* portal = dynamic_cast<iSCSIPortal*>(cmds::SelectedObject());
  return iscsi_child::ResetSessionStats(args, portal != nullptr ? portal->GetSessions() : std::vector<DataObject*>());
}

// Id 0 belongs to no row, which leaves it free to mean the listing. The listing gets an empty
// argument list, so the words typed by the user cannot affect it.
int iScsiPortalCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  if (id == 0) {
    CmdArgs none;
    IscsiPortalCmdHelp(parent, none);
    return kCliStatusOk;
  }
  return PrintRowUsage(parent, kIscsiPortalRows, std::size(kIscsiPortalRows), id);
}
