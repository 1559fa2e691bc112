// The iSCSI portal processor, and the commands it shares with the iSCSI
// target processor: "info" and the session statistics. The portal and
// target information and session statistics displays are not carried by
// this build yet: those commands check their words and then say the
// feature is not available, changing nothing.
#include "IscsiPortalCmdsProcessor.h"

#include "CliConsole.h"
#include "CliIds.h"
#include "CliStatus.h"
#include "IscsiChildCmds.h"
#include "TargetKindCommon.h"

namespace iscsi_child {

int Info(CmdArgs& args) {
  if (!args.empty() && IsHelpWord(args[0])) return kCliUsageRequested;
  return cmds::ReportUnavailable();
}

int SessionStatsWords(CmdArgs& args) {
  if (!args.empty() && IsHelpWord(args[0])) return kCliUsageRequested;
  if (args.size() > 1) {
    LogPrintf(kColourError, "Unexpected number of arguments.\r\n");
    return kCliStatusImproperUsage;
  }
  return 0;
}

int SessionStats(CmdArgs& args) {
  const int status = SessionStatsWords(args);
  return status != 0 ? status : cmds::ReportUnavailable();
}

int ListHelp(MultipleCmdsProcessor* parent, unsigned int id, const char* const* texts, unsigned int count) {
  if (id == 0) {
    CmdArgs none;
    return cmds::ListCommandsOf(parent, none, "");
  }
  if (id > count) return kCliStatusUnknownCommand;
  LogPrintf(kColourHighlight, "%s", texts[id - 1]);
  return 0;
}

}  // namespace iscsi_child

namespace {

const char* const kUsage[] = {
    "Usage: info\r\n",
    "Usage: sessionstats [<sessionid>]\r\n    - display statistics information of all sessions or\r\n"
    "    for a specified session by 'sessionid'\r\n",
    "Usage: resetsessionstats [<sessionid>]\r\n    - reset statistics information of all sessions or\r\n"
    "    for a specified session by 'sessionid'\r\n",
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

int iScsiPortalCmdsProcessor::IsNotApplicable(CmdArgs&) {
  return cmds::NotApplicableFormB({kCliTargetDevcon, kCliTargetIscsiPortal}, kObjIscsiPortal, kCliTargetIscsiPortal);
}

std::vector<CmdProcessor*>& iScsiPortalCmdsProcessor::GetCmdList() {
  if (!CreateCmdList()) return *mpCmdList;
  AddOwnedCmd(cmds::MakeCommand(this, "info", 1, "display iScsiPortal information", &CmdInfo, &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "sessionstats", 2, "display session statistics for all or the selected session",
                                &CmdSessionStats, &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "resetsessionstats", 3, "reset the ssession tatistics", &CmdResetSessionStats,
                                &Usage));
  return *mpCmdList;
}

int iScsiPortalCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return iscsi_child::ListHelp(parent, id, kUsage, sizeof kUsage / sizeof kUsage[0]);
}

int iScsiPortalCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) { return iscsi_child::Info(args); }
int iScsiPortalCmdsProcessor::CmdSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  return iscsi_child::SessionStats(args);
}
int iScsiPortalCmdsProcessor::CmdResetSessionStats(MultipleCmdsProcessor*, CmdArgs& args) {
  return iscsi_child::SessionStats(args);
}
