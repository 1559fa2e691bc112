// The iSCSI target processor: the target's information and session
// statistics (IscsiChildCmds.h), and logins, logouts and the removal of the
// target's persistent logins, which IscsiTargetMgmt carries out.
#include "IscsiTargetCmdsProcessor.h"

#include <cstdio>
#include <iterator>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliIds.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "DataObject.h"
#include "IscsiChildCmds.h"
#include "IscsiDisplays.h"
#include "IscsiCmdsProcessor.h"
#include "IscsiLogin.h"
#include "Storage.h"
#include "TargetKindCommon.h"

namespace {

// Shared by PreExecute and TargetCommand, so a wrong context is reported in the same words by
// both.
constexpr const char kIscsiTargetContext[] = "Not a valid context for executing iSCSI Target related commands!\r\n";

const char kRemovePersistentTargetUsage[] =
    "Usage: removepersistenttarget {-h <host>}\r\n    - will remove a target from the list of persistent targets.\r\n";
// Joined once with the login options that the iSCSI device context keeps.
const std::string kTargetLoginUsage = std::string(
    "Usage: login {-m <iSCSI HBA MAC Address>} [-h <hostname>]\r\n"
    "             [-i <TargetPortalAddress>] [-n <TargetPortalSocket>]\r\n"
    "             [-u <CHAP name>] [-p <CHAP secret>]\r\n") +
    kLoginUsageOptions + "    - '-if', '-iu', '-ip' and '-ir' only apply to Linux hosts.\r\n";
const char kTargetLogoutUsage[] =
    "Usage: logout {-s <SessionId>} [-h <hostname>] \r\n"
    "     - logout operation will be performed on the specified session.\r\n";

// The target commands' own checks, then the management operation.
int TargetCommand(CmdArgs& args, int (IscsiTargetMgmt::*operation)(const CmdArgs&)) {
  // Its row gives it one word at least.
  TslyDebugPelorCli::Print(kCliLogDebug, "args.size = %d\n", static_cast<int>(args.size()));
  // This test is made in addition to the one in PreExecute, and it comes before the management
  // object is built: in a wrong context the operation is not started.
  if (!cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetIscsiTarget, kCliTargetDevcon})) {
    LogPrintf(kColourError, "%s", kIscsiTargetContext);
    return kCliInvalidContext;
  }
  // mgmt is given the address of selection, so selection is declared first; it is then destroyed
  // after mgmt.
  TargetItem selection = cmds::CurrentSelection();
  IscsiTargetMgmt mgmt(&selection);
  // The parentheses around mgmt.*operation are needed, because a call binds tighter than the
  // member pointer operator. The result of the operation is the status of the command.
  return (mgmt.*operation)(args);
}

}  // namespace

iScsiTargetCmdsProcessor::iScsiTargetCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                                   TslyStringT<char> param, TslyStringT<char> description,
                                                   int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(), false, id,
                            flags) {}

// The words typed are not considered. The accepted types are the ones TargetCommand tests again,
// so a change to one list has to be made in the other too.
int iScsiTargetCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetDevcon, kCliTargetIscsiTarget}, kIscsiTargetContext,
                               "Failed to select the iSCSI Target!\r\n", kCliStatusAdapterNotFound, kObjIscsiTarget);
}

int iScsiTargetCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

// Checks the target type first and the selected object second. A missing object and one of another
// kind give the same kCliInvalidContext as a wrong type; 0 means that the commands apply.
int iScsiTargetCmdsProcessor::IsNotApplicable(CmdArgs&) {
  if (!cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetDevcon, kCliTargetIscsiTarget}))
    return kCliInvalidContext;
  DataObject* object = cmds::SelectedObject();
  return object == nullptr || object->GetType() != kObjIscsiTarget ? kCliInvalidContext : 0;
}

namespace {

// The refusal text of the three rows that need at least one word: removepersistenttarget, login
// and logout.
const char kTargetTooFew[] = "Invalid Parameter. Parameter is too few.\n";

// The listing of the context's commands, without a mode header.
int IscsiTargetCmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return cmds::ListCommandsOf(parent, args, nullptr);
}

// The target context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words, count rules).
const CommandRow kIscsiTargetRows[] = {
    {"info", 1, "display iSCSI Target information", iscsi_child::kInfoUsage, nullptr,
     &iScsiTargetCmdsProcessor::CmdInfo, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr,
     0, kHelpWordsFirst},
    {"sessionstats", 2, "display session network statistics of the selected iSCSI Target device",
     iscsi_child::kSessionStatsUsage, nullptr, &iScsiTargetCmdsProcessor::CmdSessionStats, 0, 1,
     kCliStatusImproperUsage, iscsi_child::kSessionStatsWords, false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
    {"resetsessionstats", 3, "reset the session statistics", iscsi_child::kResetSessionStatsUsage, nullptr,
     &iScsiTargetCmdsProcessor::CmdResetSessionStats, 0, 1, kCliStatusImproperUsage, iscsi_child::kSessionStatsWords,
     false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
    {"removepersistenttarget", 4, "remove persistency for the target", kRemovePersistentTargetUsage, nullptr,
     &iScsiTargetCmdsProcessor::CmdRemovePersistentTarget, 1, kAnyWords, kCliInvalidParameters, kTargetTooFew, false,
     0, nullptr, nullptr, 0},
    {"login", 5, "establishes a login session to the target", kTargetLoginUsage.c_str(), nullptr,
     &iScsiTargetCmdsProcessor::CmdLogin, 1, kAnyWords, kCliInvalidParameters, kTargetTooFew, false, 0, nullptr,
     nullptr, 0},
    {"logout", 6, "close the indicated login session", kTargetLogoutUsage, nullptr, &iScsiTargetCmdsProcessor::CmdLogout,
     1, kAnyWords, kCliInvalidParameters, kTargetTooFew, false, 0, nullptr, nullptr, 0},
};

}  // namespace

// The login row keeps a pointer into kTargetLoginUsage, a string built at program start. That
// string has to be defined above the table in this file, and must not be changed once the table
// has been filled.
std::vector<CmdProcessor*>& iScsiTargetCmdsProcessor::GetCmdList() {
  if (!CreateCmdList()) return *mpCmdList;
  AddCommandRows(this, kIscsiTargetRows);
  return *mpCmdList;
}

// The words are passed on but Info does not read them. The lambda captures nothing, as the
// function pointer parameter requires.
int iScsiTargetCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  return iscsi_child::Info(args, [](TargetItem* selection) { return IscsiTargetInfoCxtInfo(selection).Display(); });
}
int iScsiTargetCmdsProcessor::CmdSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  return iscsi_child::SessionStats(args);
}
int iScsiTargetCmdsProcessor::CmdResetSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  // Null for no selection or another kind of object, which leads to an empty list: an id is then
  // reported as not found, and a plain reset does nothing.
  iSCSITarget* target = dynamic_cast<iSCSITarget*>(cmds::SelectedObject());
  return iscsi_child::ResetSessionStats(args, target != nullptr ? target->GetSessions(nullptr)
                                                                : std::vector<DataObject*>());
}
// Login, logout and this removal differ only in the member function they name. TargetCommand does
// the context check and builds the IscsiTargetMgmt object for all three, so a check added there
// holds for each of them.
int iScsiTargetCmdsProcessor::CmdRemovePersistentTarget(MultipleCmdsProcessor*, CmdArgs& args) {
  return TargetCommand(args, &IscsiTargetMgmt::RemovePersistentTarget);
}
int iScsiTargetCmdsProcessor::CmdLogin(MultipleCmdsProcessor*, CmdArgs& args) {
  return TargetCommand(args, &IscsiTargetMgmt::Login);
}
int iScsiTargetCmdsProcessor::CmdLogout(MultipleCmdsProcessor*, CmdArgs& args) {
  return TargetCommand(args, &IscsiTargetMgmt::Logout);
}

// Id 0 prints the listing with an empty argument list, so the words typed play no part in it;
// other ids are looked up in the rows, which use 1 to 6.
int iScsiTargetCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  if (id == 0) {
    CmdArgs none;
    IscsiTargetCmdHelp(parent, none);
    return kCliStatusOk;
  }
  return PrintRowUsage(parent, kIscsiTargetRows, std::size(kIscsiTargetRows), id);
}

TslyStringT<char> FormatSessionCounter(iSCSISession* session, uint64_t counter, uint64_t baseline) {
  // All 64 bits set, the mark of a value that is not counted, for the counter and the baseline
  // alike.
  constexpr uint64_t kNotCounted = ~0ULL;
  // With counter 5 and baseline 100 the session's baseline is cleared and the text is "5": the
  // counter itself is shown, not a difference. A baseline of all ones is excluded, because every
  // counted value would lie below it. The session may be null; then only the text is made.
  if (counter < baseline && baseline != kNotCounted && session != nullptr) session->ClearResetCounter();
  // A counter of all ones is never below a baseline, so this case has not cleared anything above.
  if (counter == kNotCounted) return TslyStringT<char>("N/A");
  // The largest 64-bit value has 20 digits, so 24 characters hold it with its terminator.
  char text[24];
  snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(counter));
  return TslyStringT<char>(text);
}
