// The team commands (add, restore, save, remove, unassigned, info, stats,
// fallback, resetstats) and the virtual NIC commands (info, networkdiag,
// stats, resetstats).
#include "TeamCmdsProcessor.h"

#include <iterator>

#include "CliConsole.h"
#include "CliMgmt.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "NetworkTestCxtInfo.h"
#include "TargetKindCommon.h"
#include "Team.h"
#include "TeamDisplays.h"
#include "TeamMgmt.h"
#include "VirNic.h"

namespace {

typedef TslyStringT<char> TeamString;

const char kTeamUsageInfo[] = "Usage: info\r\n    Displays the information about the selected team.\r\n";
const char kTeamUsageAdd[] =
    "Usage: add [-h <host>] <file_name>\r\n"
    "    If a valid file name was specified as parameter\r\n"
    "    this command will add the team as specified in the file.\r\n"
    "    '-h' option is needed if there is no host selected and \r\n"
    "    application needs to know which host the teams will be added to.\r\n";
const char kTeamUsageRestore[] =
    "Usage: restore [-h <host>] <file_name>\r\n"
    "    If a valid file name was specified as parameter\r\n"
    "    this command will restore the teaming configurations\r\n"
    "    as specified in the file.\r\n"
    "    '-h' option is needed if there is no host selected and \r\n"
    "    application needs to know which host the teams will be added to.\r\n";
const char kTeamUsageSave[] =
    "Usage: save {-f MAC|BDF} file_path_name\r\n"
    "    Save the current configuration to the \r\n"
    "    parameter file_path_name.  MAC and BDF\r\n"
    "    simply tells DunmarCli to save the NIC ID by\r\n"
    "    MAC address or PCI bus:dev.func information.\r\n"
    "    The NIC identification of a NIC will be saved\r\n"
    "    in the format of MAC address (as MAC_Address)\r\n"
    "    or PCI ID format (06:0D.1) as shown\r\n"
    "    in linux lspci. The IP settings will not be\r\n"
    "    saved if DHCP is enabled.\r\n";
const char kTeamUsageRemove[] =
    "Usage: remove {-c all | <team_name>| }\r\n"
    "    - If a valid team name was specified as parameter\r\n"
    "       this command will remove that team from the system.\r\n"
    "    - If the -c all option was specified, the remove command will \r\n"
    "       remove all the configured teams from the system.\r\n"
    "    - If no parameter was specified, the remove command will \r\n"
    "       remove the currently active team \r\n"
    "   (if there is one that is currently active and selected).\r\n";
const char kTeamUsageStats[] = "Usage: stats\r\n    Displays the currently selected team statistics.\r\n";
const char kTeamUsageUnassigned[] = "Usage: unassigned\r\n    Displays list of adapters that are not yet part of any team.\r\n";
const char kTeamUsageFallback[] =
    "Usage: fallback\r\n    Allows a auto-fallback disabled team to fallback from standby to primary adapters.\r\n";
const char kTeamUsageResetStats[] = "Usage: resetstats\r\n       Resets the statistics.\r\n";

const char kVnicUsageInfo[] = "Usage: info\r\n       displays information about the virtual adapter.\r\n";
const char kVnicUsageNetworkDiag[] =
    "Usage: networkdiag [-p <IP Address>]\r\n"
    "       run network test on selected target.\r\n"
    "       -p option to specify the IP address for the test,\r\n"
    "       if it's missing, DunmarCli will try IP addresses found in Gateway IP list.\r\n";
const char kVnicUsageStats[] = "Usage: stats\r\n       displays statistics information for the virtual adapter.\r\n";
const char kVnicUsageResetStats[] = "Usage: resetstats\r\n       resets the statistics.\r\n";

bool IsTeamContext() { return cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetTeamview, kCliTargetTeam}); }
bool IsVnicContext() { return cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetVnic, kCliTargetTeamview}); }

Team* SelectedTeam() {
  DataObject* object = cmds::SelectedObject();
  return object != nullptr && object->GetType() == kObjTeam ? dynamic_cast<Team*>(object) : nullptr;
}

VirNic* SelectedVnic() {
  DataObject* object = cmds::SelectedObject();
  return object != nullptr && object->GetType() == kObjVirNic ? dynamic_cast<VirNic*>(object) : nullptr;
}

// After teams changed: the teamview list is rebuilt and the selection kept
// when it is still listed, else the first item (none when the list is empty).
void RefreshTeamSelection(const TargetItem& old) {
  CliMgmt* context = CliMgmt::GetInstance();
  if (!context->BuildTargetList(kCliTargetTeamview, true)) {
    LogPrintf(kColourError, "Target List Initialization failed!\r\n");
    return;
  }
  const std::vector<TargetItem> list = context->GetTargetList();
  if (list.empty()) {
    context->SetSelection(kCliTargetTeamview, old);
  } else if (context->FindTargetItem(old) == -1) {
    context->SetSelection(kCliTargetTeamview, list.front());
  }
}

// add, restore and remove: the host, the waiting text, the operation, its
// result line and the rebuilt team list.
int RunFileCommand(CmdArgs& args, int (TeamMgmtCxtInfo::*operation)(CmdArgs&), const char* what) {
  if (!IsTeamContext()) return kCliInvalidContext;
  TargetItem selection = cmds::CurrentSelection();
  TeamMgmtCxtInfo mgmt(&selection);
  if (const int rc = mgmt.SelectHost(args)) return rc;
  LogPrintf(kColourHighlight, "Please wait while executing Teaming operation...\r\n");
  const int status = (mgmt.*operation)(args);
  if (status != 0)
    LogPrintf(kColourError, "%s Team Failed.\n", what);
  else
    LogPrintf(kColourPlain, "%s Team succeeded.\n", what);
  RefreshTeamSelection(selection);
  return status;
}

}  // namespace

// ---- teams
TeamCmdsProcessor::TeamCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                     TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(), false, id,
                            flags) {}

TeamCmdsProcessor::~TeamCmdsProcessor() = default;

int TeamCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetTeamview, kCliTargetTeam},
                               "Not a valid context for executing Team related commands!\r\n",
                               "Failed to set the selected team device!\r\n", kCliDeviceNotFound, -1);
}

int TeamCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

int TeamCmdsProcessor::IsNotApplicable(CmdArgs&) {
  if (!IsTeamContext()) return kCliInvalidContext;
  return ObjectKindExists(kCliTargetTeamview) ? 0 : kCliNotApplicable;
}

namespace {

// The team context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words, count rules).
const CommandRow kTeamRows[] = {
    {"add", 1, "add a team to the system from a file", kTeamUsageAdd, nullptr, &TeamCmdsProcessor::CmdAdd, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"restore", 2, "commits team configuration from a file to the system", kTeamUsageRestore, nullptr, &TeamCmdsProcessor::CmdRestore, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"save", 3, "saves information about the selection team to a file", kTeamUsageSave, nullptr, &TeamCmdsProcessor::CmdSave, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"remove", 4, "removes the team from the system", kTeamUsageRemove, nullptr, &TeamCmdsProcessor::CmdRemove, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"unassigned", 6, "display adapters that are not yet part of a team", kTeamUsageUnassigned, nullptr, &TeamCmdsProcessor::CmdUnassigned, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"info", 0, "display information about the selected team", kTeamUsageInfo, &TeamCmdsProcessor::IsCmdApplicable, &TeamCmdsProcessor::CmdInfo, 0, 0,
     kCliStatusImproperUsage, "Unexpected number of arguments.\n", false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
    {"stats", 5, "display statistics for the team", kTeamUsageStats, &TeamCmdsProcessor::IsCmdApplicable, &TeamCmdsProcessor::CmdStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"fallback", 7, "fallback to primary adapters from standby", kTeamUsageFallback, &TeamCmdsProcessor::IsCmdApplicable, &TeamCmdsProcessor::CmdFallback, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"resetstats", 8, "reset the statistics", kTeamUsageResetStats, &TeamCmdsProcessor::IsCmdApplicable, &TeamCmdsProcessor::CmdResetStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
};

}  // namespace

std::vector<CmdProcessor*>& TeamCmdsProcessor::GetCmdList() {
  if (CreateCmdList()) AddCommandRows(this, kTeamRows);
  return *mpCmdList;
}

// The team context lists no commands of its own: id 0 is "info".
int TeamCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return PrintRowUsage(parent, kTeamRows, std::size(kTeamRows), id);
}

int TeamCmdsProcessor::IsCmdApplicable(MultipleCmdsProcessor*, CmdArgs&) {
  if (!IsTeamContext() || SelectedTeam() == nullptr) return kCliInvalidContext;
  return ObjectKindExists(kCliTargetTeamview) ? 0 : kCliNotApplicable;
}

int TeamCmdsProcessor::CmdAdd(MultipleCmdsProcessor*, CmdArgs& args) {
  return RunFileCommand(args, &TeamMgmtCxtInfo::AddTeam, "Add");
}

int TeamCmdsProcessor::CmdRestore(MultipleCmdsProcessor*, CmdArgs& args) {
  return RunFileCommand(args, &TeamMgmtCxtInfo::RestoreTeams, "Restore");
}

int TeamCmdsProcessor::CmdRemove(MultipleCmdsProcessor*, CmdArgs& args) {
  return RunFileCommand(args, &TeamMgmtCxtInfo::RemoveTeam, "Remove");
}

int TeamCmdsProcessor::CmdSave(MultipleCmdsProcessor*, CmdArgs& args) {
  if (!IsTeamContext()) return kCliInvalidContext;
  TargetItem selection = cmds::CurrentSelection();
  TeamMgmtCxtInfo mgmt(&selection);
  if (const int rc = mgmt.SelectHost(args)) return rc;
  LogPrintf(kColourHighlight, "Please wait while executing Teaming operation...\r\n");
  return mgmt.SaveTeams(args);
}

int TeamCmdsProcessor::CmdUnassigned(MultipleCmdsProcessor*, CmdArgs& args) {
  if (!IsTeamContext()) return kCliInvalidContext;
  TargetItem selection = cmds::CurrentSelection();
  TeamMgmtCxtInfo mgmt(&selection);
  if (const int rc = mgmt.SelectHost(args)) return rc;
  return mgmt.ShowUnassigned();
}

int TeamCmdsProcessor::CmdFallback(MultipleCmdsProcessor*, CmdArgs&) {
  if (!IsTeamContext()) return kCliInvalidContext;
  TargetItem selection = cmds::CurrentSelection();
  return TeamMgmtCxtInfo(&selection).Fallback();
}

// Its row gives it no word.
int TeamCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs&) {
  if (!IsTeamContext()) return kCliInvalidContext;
  TargetItem selection = cmds::CurrentSelection();
  TeamGeneralCxtInfo(&selection).Display();
  return 0;
}

int TeamCmdsProcessor::CmdStats(MultipleCmdsProcessor*, CmdArgs&) {
  if (!IsTeamContext()) return kCliInvalidContext;
  Team* team = SelectedTeam();
  if (team == nullptr || team->UpdateLiveData(true) != 0) {
    LogPrintf(kColourPlain, "Failed to get latest statistics.\r\n");
    return 0;
  }
  TargetItem selection = cmds::CurrentSelection();
  TeamStatCxtInfo(&selection).Display();
  return 0;
}

int TeamCmdsProcessor::CmdResetStats(MultipleCmdsProcessor*, CmdArgs&) {
  if (!IsTeamContext()) return kCliInvalidContext;
  Team* team = SelectedTeam();
  if (team == nullptr) {
    LogPrintf(kColourError, "Command not applicable in the current context.\r\n");
    return kCliStatusImproperUsage;
  }
  team->ResetStatistics();
  return 0;
}

// ---- virtual NICs
VirNicCmdsProcessor::VirNicCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                         TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(), false, id,
                            flags) {}

VirNicCmdsProcessor::~VirNicCmdsProcessor() = default;

int VirNicCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetVnic, kCliTargetTeamview},
                               "Not a valid context for executing VirNic related commands!\r\n",
                               "Failed to select the target virtual adapter!\r\n", kCliStatusAdapterNotFound, -1);
}

int VirNicCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

int VirNicCmdsProcessor::IsNotApplicable(CmdArgs&) {
  return cmds::NotApplicableFormA({kCliTargetTeamview, kCliTargetVnic}, kObjVirNic, kCliTargetVnic);
}

namespace {

// The virtual adapter context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words, count rules).
const CommandRow kVirNicRows[] = {
    {"info", 0, "display information about the virtual adapter device", kVnicUsageInfo, nullptr, &VirNicCmdsProcessor::CmdInfo, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"networkdiag", 2, "run network diagnostics on the virtual adapter device", kVnicUsageNetworkDiag, nullptr, &VirNicCmdsProcessor::CmdNetworkDiag, 0, 2,
     kCliInvalidParameters, "Invaid command parameters.\n", false, 0, nullptr, nullptr, 0, kHelpWordsFirst | kWordsInPairs},
    {"stats", 3, "display statistics for the virtual adapter device", kVnicUsageStats, nullptr, &VirNicCmdsProcessor::CmdStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"resetstats", 4, "reset the statistics", kVnicUsageResetStats, nullptr, &VirNicCmdsProcessor::CmdResetStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
};

const char kVirNicHelpHeader[] =
    "\r\nFollowing is the list of available commands in the VNIC command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n";

}  // namespace

std::vector<CmdProcessor*>& VirNicCmdsProcessor::GetCmdList() {
  if (CreateCmdList()) AddCommandRows(this, kVirNicRows);
  return *mpCmdList;
}

// No id of Usage reaches the listing: id 0 is "info".
int VirNicCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return PrintRowUsage(parent, kVirNicRows, std::size(kVirNicRows), id);
}

int VirNicCmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return cmds::ListCommandsOf(parent, args, kVirNicHelpHeader);
}

int VirNicCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs&) {
  TargetItem selection = cmds::CurrentSelection();
  VnicInfoCxtInfo(&selection).Display();
  return 0;
}

int VirNicCmdsProcessor::CmdStats(MultipleCmdsProcessor*, CmdArgs&) {
  if (!IsVnicContext()) return kCliInvalidContext;
  VirNic* vnic = SelectedVnic();
  if (vnic == nullptr) {
    LogPrintf(kColourError, "Command not applicable in the current context.\n");
    return kCliNotApplicable;
  }
  if (vnic->UpdateLiveData() != 0) {
    LogPrintf(kColourPlain, "Failed to get latest statistics.\r\n");
    return 0;
  }
  TargetItem selection = cmds::CurrentSelection();
  VnicStatCxtInfo(&selection).Display();
  return 0;
}

// Its row gives it no word or two. Without words the test has no address,
// which the virtual NIC refuses; the first of two words ("-p" in the usage)
// is not examined.
int VirNicCmdsProcessor::CmdNetworkDiag(MultipleCmdsProcessor*, CmdArgs& args) {
  if (!IsVnicContext()) return kCliInvalidContext;
  TargetItem selection = cmds::CurrentSelection();
  VnicNetworkDiagCxtInfo display(&selection);
  if (args.empty())
    display.Display();
  else
    display.DisplayForAddress(args[1]);
  return 0;
}

int VirNicCmdsProcessor::CmdResetStats(MultipleCmdsProcessor*, CmdArgs&) {
  if (!IsVnicContext()) return kCliInvalidContext;
  VirNic* vnic = SelectedVnic();
  if (vnic == nullptr) {
    LogPrintf(kColourError, "Command not applicable in the current context.\n");
    return kCliNotApplicable;
  }
  vnic->ResetStatistics();
  return 0;
}

