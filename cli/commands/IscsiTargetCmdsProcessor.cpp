// The iSCSI target processor: the target's information and session
// statistics (IscsiChildCmds.h), and logins, logouts and the removal of the
// target's persistent logins, which IscsiTargetMgmt carries out.
#include "IscsiTargetCmdsProcessor.h"

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliIds.h"
#include "CliStatus.h"
#include "DataObject.h"
#include "IscsiChildCmds.h"
#include "IscsiDisplays.h"
#include "IscsiLogin.h"
#include "LoginUsageTexts.h"
#include "Storage.h"
#include "TargetKindCommon.h"

namespace {

constexpr const char kIscsiTargetContext[] = "Not a valid context for executing iSCSI Target related commands!\r\n";

const char* const kIscsiTargetUsage[] = {
    "Usage: info\r\n",
    "Usage: sessionstats [<sessionid>]\r\n    - display statistics information of all sessions or\r\n"
    "    for a specified session by 'sessionid'\r\n",
    "Usage: resetsessionstats [<sessionid>]\r\n    - reset statistics information of all sessions or\r\n"
    "    for a specified session by 'sessionid'\r\n",
    "Usage: removepersistenttarget {-h <host>}\r\n    - will remove a target from the list of persistent targets.\r\n",
    "Usage: login {-m <iSCSI HBA MAC Address>} [-h <hostname>]\r\n"
    "             [-i <TargetPortalAddress>] [-n <TargetPortalSocket>]\r\n"
    "             [-u <CHAP name>] [-p <CHAP secret>]\r\n" LOGIN_USAGE_OPTIONS
    "    - '-if', '-iu', '-ip' and '-ir' only apply to Linux hosts.\r\n",
    "Usage: logout {-s <SessionId>} [-h <hostname>] \r\n"
    "     - logout operation will be performed on the specified session.\r\n",
};

// The target commands' own checks, then the management operation.
int TargetCommand(CmdArgs& args, int (IscsiTargetMgmt::*operation)(const CmdArgs&)) {
  TslyDebugPelorCli::Print(kCliLogDebug, "args.size = %d\n", static_cast<int>(args.size()));
  if (args.empty()) {
    LogPrintf(kColourError, "Invalid Parameter. Parameter is too few.\n");
    return kCliInvalidParameters;
  }
  if (!cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetIscsiTarget, kCliTargetDevcon})) {
    LogPrintf(kColourError, "%s", kIscsiTargetContext);
    return kCliInvalidContext;
  }
  TargetItem selection = cmds::CurrentSelection();
  IscsiTargetMgmt mgmt(&selection);
  return (mgmt.*operation)(args);
}

}  // namespace

iScsiTargetCmdsProcessor::iScsiTargetCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                                   TslyStringT<char> param, TslyStringT<char> description,
                                                   int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(), false, id,
                            flags) {}

int iScsiTargetCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetDevcon, kCliTargetIscsiTarget}, kIscsiTargetContext,
                               "Failed to select the iSCSI Target!\r\n", kCliStatusAdapterNotFound, kObjIscsiTarget);
}

int iScsiTargetCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

int iScsiTargetCmdsProcessor::IsNotApplicable(CmdArgs&) {
  if (!cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetDevcon, kCliTargetIscsiTarget}))
    return kCliInvalidContext;
  DataObject* object = cmds::SelectedObject();
  return object == nullptr || object->GetType() != kObjIscsiTarget ? kCliInvalidContext : 0;
}

std::vector<CmdProcessor*>& iScsiTargetCmdsProcessor::GetCmdList() {
  if (!CreateCmdList()) return *mpCmdList;
  const struct {
    const char* name;
    const char* description;
    CmdCallback handler;
  } rows[] = {
      {"info", "display iSCSI Target information", &CmdInfo},
      {"sessionstats", "display session network statistics of the selected iSCSI Target device", &CmdSessionStats},
      {"resetsessionstats", "reset the session statistics", &CmdResetSessionStats},
      {"removepersistenttarget", "remove persistency for the target", &CmdRemovePersistentTarget},
      {"login", "establishes a login session to the target", &CmdLogin},
      {"logout", "close the indicated login session", &CmdLogout},
  };
  int id = 1;
  for (const auto& r : rows) AddOwnedCmd(cmds::MakeCommand(this, r.name, id++, r.description, r.handler, &Usage));
  return *mpCmdList;
}

int iScsiTargetCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return iscsi_child::ListHelp(parent, id, kIscsiTargetUsage, sizeof kIscsiTargetUsage / sizeof kIscsiTargetUsage[0]);
}

int iScsiTargetCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  return iscsi_child::Info(args, [](TargetItem* selection) { return IscsiTargetInfoCxtInfo(selection).Display(); });
}
int iScsiTargetCmdsProcessor::CmdSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  return iscsi_child::SessionStats(args);
}
int iScsiTargetCmdsProcessor::CmdResetSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  iSCSITarget* target = dynamic_cast<iSCSITarget*>(cmds::SelectedObject());
  return iscsi_child::ResetSessionStats(args, target != nullptr ? target->GetSessions(nullptr)
                                                                : std::vector<DataObject*>());
}
int iScsiTargetCmdsProcessor::CmdRemovePersistentTarget(MultipleCmdsProcessor*, CmdArgs& args) {
  return TargetCommand(args, &IscsiTargetMgmt::RemovePersistentTarget);
}
int iScsiTargetCmdsProcessor::CmdLogin(MultipleCmdsProcessor*, CmdArgs& args) {
  return TargetCommand(args, &IscsiTargetMgmt::Login);
}
int iScsiTargetCmdsProcessor::CmdLogout(MultipleCmdsProcessor*, CmdArgs& args) {
  return TargetCommand(args, &IscsiTargetMgmt::Logout);
}
