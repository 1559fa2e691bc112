// The commands of the host context (target type 17): the host's information,
// the help listing, refreshing one host or all of them, the host's
// configuration words, the agent password and the iSCSI initiator commands,
// whose work HostMgmt does once the words, context and privilege passed.
#include "HostCmdsProcessor.h"

#include <cstring>
#include <string>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "HostCommands.h"
#include "Host.h"
#include "HostDisplays.h"
#include "HostImp.h"
#include "HostIscsiMgmt.h"
#include "HostPassword.h"
#include "IscsiCmdsProcessor.h"
#include "PhysicalAdapter.h"
#include "TargetKindCommon.h"

namespace {

// Printed by the shared steps through the context pointer of Steps. Commands that pick the other
// wording, kNoSupportContext, still return the same kCliInvalidContext, so the choice changes only
// the text and not the status.
constexpr const char kHostContext[] = "Not a valid context for executing Host related commands!\r\n";
constexpr const char kNoSupportContext[] = "Command is not supported for current context.\r\n";
// Chosen when a command has only a lower limit of words, so that too few is the one way to fail.
// Commands with an upper limit or an exact count print kCountWrong instead.
constexpr const char kTooFew[] = "Invalid Parameter. Parameter is too few.\n";
constexpr const char kCountWrong[] = "Invalid Parameter. Number of Parameters is not correct.\n";
constexpr const char kHostNoPrivilege[] = "The user does not have sufficient privilege for this operation.\n";
// This text is passed as an argument to "%s", unlike kRefreshFailedOn below.
constexpr const char kRefreshFailed[] =
    "Refresh operation failed!\r\nPlease check network connection and/or host status.\r\n"
    "use 'list hosts [-h host] -r' to reconnect to host if host\r\nrecovers from reboot or linkdown.\r\n";
// This one is itself the format string and takes exactly one argument, the host name. A percent
// sign added to the text must be doubled, and a second conversion would need a second argument in
// CmdRefreshAll.
constexpr const char kRefreshFailedOn[] =
    "Refresh operation failed on host %s!\r\nPlease check network connection and/or host status.\r\n"
    "use 'list hosts [-h host] -r' to reconnect to host if host\r\nrecovers from reboot or linkdown.\r\n";
constexpr const char kHostHelpHeader[] =
    "\r\nFollowing is the list of available commands in the Host command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n";

// Looks only at the target type of the current context, not at whether a host object is really
// selected. A caller that needs the object must still test what SelectedHost returns.
bool InHostContext() { return cmds::CurrentTargetType() == kCliTargetHost; }

// The selected host; null without one.
Host* SelectedHost(TargetItem& selection) {
  // The type is compared before the static_cast, so an object of another kind gives null and not a
  // wrongly typed pointer. The pointer is borrowed from the selection, and callers here never
  // delete it.
  DataObject* object = selection.GetDataObject();
  if (object == nullptr || object->GetType() != kObjHost) return nullptr;
  return static_cast<Host*>(object);
}

// What a management command checks before its work.
struct Steps {
  // The words counted are the arguments after the command word, so an option and its value are two
  // words. With -1 the whole count check is skipped, the two fields below included.
  int minWords;     // the fewest words accepted; -1 takes any count
  int maxWords;     // the most words accepted; -1 for no limit
  // For a command with one optional pair. {4, 4, 6} takes 4 or 6 words and refuses 5, which would
  // be an option without its value.
  int exactAlt;     // a second exact count (with minWords == maxWords); -1 none
  // The message printed when the context is not a host.
  const char* context;
  // When set, a missing host is refused as well, because nobody can hold the privilege on it. When
  // not set, the steps can succeed with no host in the selection.
  bool privilege;
  // Has the host's iSCSI data read again before the operation runs, so that the operation starts
  // from current data.
  bool iscsiRefresh;
};

// The common steps 1 to 6 of the host's management commands; 0 when the
// command may go on, with the selection in `selection`.
int HostCommonSteps(CmdArgs& args, const Steps& steps, TargetItem& selection) {
  // The count is checked first, so a wrong count is reported even outside the host context and
  // before any host is touched.
  if (steps.minWords >= 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "args.size = %d\n", static_cast<int>(args.size()));
    const int n = static_cast<int>(args.size());
    // The range test. For {4, 15, -1} it accepts 4 to 15 words; for {1, -1, -1} it accepts one
    // word or more.
    bool ok = n >= steps.minWords && (steps.maxWords < 0 || n <= steps.maxWords);
    // Replaces the range answer and does not add to it. With {4, 4, 6} and 6 words the range test
    // gives false, since 6 > 4, and this line turns it to true; 5 words stay refused.
    if (steps.exactAlt >= 0) ok = n == steps.minWords || n == steps.exactAlt;
    if (!ok) {
      const bool atLeast = steps.maxWords < 0 && steps.exactAlt < 0;
      LogPrintf(kColourError, "%s", atLeast ? kTooFew : kCountWrong);
      return kCliInvalidParameters;
    }
  }
  if (!InHostContext()) {
    LogPrintf(kColourError, "%s", steps.context);
    return kCliInvalidContext;
  }
  // Filled before the privilege check, so the caller's selection may already be set when an error
  // status comes back. It is meant to be used only after 0.
  selection = CliMgmt::GetInstance()->GetSelection(kCliTargetHost);
  Host* host = SelectedHost(selection);
  // The null test must come first, as the privilege is asked of the host itself. Only this check
  // guarantees a host to the caller: a command with privilege off has to cope with null.
  if (steps.privilege && (host == nullptr || !host->HasAdminPrivilege())) {
    LogPrintf(kColourError, "%s", kHostNoPrivilege);
    return kCliStatusNoPrivilege;
  }
  // Runs last, so a command that was refused never causes a refresh. Its result is not looked at,
  // and the operation goes ahead on whatever data the host then has.
  if (steps.iscsiRefresh && host != nullptr) host->ReInit(kReInitIscsi, false);
  return 0;
}

// A management command of the host's iSCSI initiator: its checks, then
// HostMgmt's operation on the selected host.
int InitiatorCommand(CmdArgs& args, const Steps& steps, int (HostMgmt::*operation)(const CmdArgs&)) {
  // Declared before the HostMgmt that is given its address, so it outlives that object.
  TargetItem selection;
  const int status = HostCommonSteps(args, steps, selection);
  if (status != 0) return status;
  HostMgmt mgmt(&selection);
  // Calls the method handed in by the Cmd handler. Its status is returned unchanged and becomes
  // the status of the command.
  return (mgmt.*operation)(args);
}

// A login or logout, after which the host's data is refreshed whatever the
// answer.
int HostSessionCommand(CmdArgs& args, int (HostMgmt::*operation)(const CmdArgs&)) {
  TargetItem selection;
  // Login and logout share one rule: at least one word, the host context, admin privilege and an
  // iSCSI refresh beforehand. Any finer check of the options is not made here.
  const int status = HostCommonSteps(args, {1, -1, -1, kHostContext, true, true}, selection);
  if (status != 0) return status;
  HostMgmt mgmt(&selection);
  // The result is kept aside because the refresh below must come after the session change, yet
  // must not replace the operation's status.
  const int result = (mgmt.*operation)(args);
  Host* host = SelectedHost(selection);
  // The refresh is reached only if the common steps passed. A failed login still refreshes, but a
  // refused command has returned above. A failing refresh is not reported to the user.
  if (host != nullptr) host->RefreshHostData();
  return result;
}

// The CHAP secret of "cfg iSCSISecret": the word given, or when none is,
// the one typed at a hidden prompt, so that it is never shown nor kept in
// the history.
int SetChapSecret(TargetItem& selection, CmdArgs& args) {
  HostMgmt mgmt(&selection);
  // Two words mean that the secret followed "iSCSISecret" on the command line. CmdCfg has already
  // refused more than two, so the prompt below is reached with exactly one word.
  if (args.size() == 2) return mgmt.SetChapSecret(args[1]);
  char buffer[256];
  ReadHiddenText("enter CHAP secret: ", buffer, sizeof buffer);
  const TslyStringT<char> secret(buffer);
  // Wiped as soon as the text is copied into the string. explicit_bzero is used because the
  // compiler may drop a plain memset on a buffer that is not read again.
  explicit_bzero(buffer, sizeof buffer);
  const int status = mgmt.SetChapSecret(secret);
  // The second copy of the typed secret is cleared only after mgmt has used it; doing so earlier
  // would set a secret of zero bytes. An empty entry has nothing to clear. This path covers the
  // typed secret only, not one given as a word.
  if (secret.GetLength() > 0) explicit_bzero(const_cast<char*>(secret.GetString()), static_cast<size_t>(secret.GetLength()));
  return status;
}

}  // namespace

HostCmdsProcessor::HostCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

HostCmdsProcessor::~HostCmdsProcessor() = default;

int HostCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetHost}, kHostContext, nullptr, kCliStatusAdapterNotFound, -1);
}

// Commands of this context need no work afterwards, so this never changes their outcome.
int HostCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

int HostCmdsProcessor::IsNotApplicable(CmdArgs&) {
  // 0 means that the command can be used here. IsIsiciMngrCmdApplicable makes the same call and
  // then adds its own test of the adapters.
  return cmds::NotApplicableFormA({kCliTargetHost}, kObjHost, kCliTargetHost);
}

namespace {

// Joined once with the login options that the iSCSI device context keeps.
const std::string kHostLoginUsage = std::string(
    "Usage: login {-m <iSCSI HBA MAC Address>} {-t <TargetName>}\r\n"
    "             [-h <host>] {-i <TargetPortalAddress>} [-n <TargetPortalSocket>]\r\n"
    "             [-u <CHAP name>] [-p <CHAP secret>] \r\n") +
    kLoginUsageOptions + "    - '-if', '-iu', '-ip' and '-ir' only apply to Linux hosts.\r\n";

// The host context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words).
const CommandRow kHostRows[] = {
    {"info", 1, "display host information",
     "Usage: info \r\n",
     nullptr, &HostCmdsProcessor::CmdInfo, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"help", 0, "display help for host context", nullptr, nullptr, &HostCmdsProcessor::CmdHelp, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, &HostCmdsProcessor::CmdHelp, nullptr, 0},
    {"refresh", 2, "refresh the specified system for hardware/configuration changes",
     "Usage: refresh \r\n",
     nullptr, &HostCmdsProcessor::CmdRefresh, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"refreshall", 3, "refresh all systems for hardware/configuration changes",
     "Usage: refreshall \r\n",
     nullptr, &HostCmdsProcessor::CmdRefreshAll, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"cfg", 4, "configure the host",
     "Usage: cfg {iSCSIInitiator [InitiatorName]} \r\n"
     "     cfg iSCSIInitiator: display iSCSI Initiator Name of selected host\r\n"
     "     cfg iSCSIInitiator name: set iSCSI Initiator Name of selected host\r\n",
     nullptr, &HostCmdsProcessor::CmdCfg, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"updatepassword", 5, "update the agent password (remote host only)",
     "Usage: updatepassword {-hu <Host Username>}\r\n"
     "                      {-hp <Host Password>}\r\n"
     "                      {-p <Current Password>}\r\n"
     "                      {-n <New Password>}\r\n"
     "                      {-v <Verify Password>}\r\n"
     "     - will update the agent password with the new password.\r\n"
     "     - this command is only valid on remote hosts.\r\n",
     nullptr, &HostCmdsProcessor::CmdUpdatePassword, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"adddiscoveryportal", 6, "add discovery portal to the host",
     "Usage: adddiscoveryportal {-m <iSCSI HBA MAC Address>}\r\n"
     "                          {-i <TargetPortalAddress>}\r\n"
     "                          [-n <TargetPortalSocket>]\r\n"
     "                          [-u <CHAP name>]\r\n"
     "                          [-p <CHAP secret>]\r\n"
     "                          [-iu <Initiator CHAP name>]\r\n"
     "                          [-ip <Initiator CHAP secret>]\r\n"
     "                          [-mu]\r\n"
     "                          [-if <iface file name>]\r\n"
     "                          [-ir]\r\n"
     "     - will add a static target portal to the list of target portals\r\n"
     "\t  to which the iSCSI initiator service transmits SendTarget requests.\r\n"
     "     - if a value was not specified for the -n option, the default 3260\r\n"
     "     port number will be used.\r\n"
     "     - if CHAP name and CHAP secret are both not empty, then CHAP\r\n"
     "     authentication will be used.\r\n"
     "     - '-mu' option specify Mutual CHAP Authentication type is used.\r\n"
     "     - '-ir' option specify iSER target type is used.\r\n"
     "     - '-if', '-iu', '-ip' and '-ir' only apply to Linux hosts.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdAddDiscoveryPortal, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"removediscoveryportal", 7, "remove discovery portal from the host",
     "Usage: removediscoveryportal {-m <iSCSI HBA MAC Address>}{-i <TargetPortalAddress>}\r\n"
     "                          [-n <TargetPortalSocket>]\r\n"
     "     - will remove a portal from the list of portals that the iSCSI initiator service \r\n"
     "     sends SendTarget requests to discovertargets.\r\n"
     "     - if a value was not specified for the -n option, the default 3260\r\n"
     "     port number will be used.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdRemoveDiscoveryPortal, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"refreshdiscoveryportal", 8, "refresh discovery portal on the host",
     "Usage: refreshdiscoveryportal {-m <iSCSI HBA MAC Address>}{-i <TargetPortalAddress>}\r\n"
     "                          [-n <TargetPortalSocket>]\r\n"
     "     - will perform a SendTargets operation to the target portal and include\r\n"
     "     the discovered targets into the list of targets maintained by the service\r\n"
     "     - if a value was not specified for the -n option, the default 3260\r\n"
     "     port number will be used.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdRefreshDiscoveryPortal, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"listdiscoveryportals", 9, "list discovery portal on the host",
     "Usage: listdiscoveryportals {-h <host>}\r\n"
     "     - will display the list of persisted target portals that the iSCSI\r\n"
     "     initiator service will use for discovery for the specified host.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdListDiscoveryPortal, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"addisnsserver", 10, "add iSNS server address to the host",
     "Usage: addisnsserver {-i <iSNS Server Address>}\r\n"
     "     - will add the iSNS server as identified by the '-i' option\r\n"
     "     input parameter.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdAddIsnsServer, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"removeisnsserver", 11, "remove iSNS server address from the host",
     "Usage: removeisnsserver {-i <iSNS Server Address>}\r\n"
     "     - will remove the iSNS server as identified by the '-i' option\r\n"
     "     input parameter.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdRemoveIsnsServer, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"refreshisnsserver", 12, "refresh iSNS server address on the host",
     "Usage: refreshisnsserver {-i <iSNS Server Address>}\r\n"
     "     - will refresh the list of targets discovered from the\r\n"
     "     specified iSNS server.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdRefreshIsnsServer, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"listisnsservers", 13, "list iSNS server address on the host",
     "Usage: listisnsservers\r\n"
     "     - displays list of iSNS servers.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdListIsnsServer, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"addtarget", 14, "add static target to the host system",
     "Usage: addtarget {-t <TargetName>} {-i <TargetPortalAddress>}\r\n"
     "                 {-n <TargetPortalSocket>} [-f <IfaceName>] \r\n"
     "       - adds the specified target to the list of static targets. \r\n"
     "       - [-f <IfaceName>] specifies the Iface file name to which\r\n"
     "       the static target will be added. Only applies to Linux hosts.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdAddTarget, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"removetarget", 15, "remove static target from host system",
     "Usage: removetarget {-t <TargetName>}\r\n"
     "       - removes the static target specified by the '-t' option. \r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdRemoveTarget, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"removepersistenttarget", 16, "remove persistency for the target",
     "Usage: removepersistenttarget  {-t <TargetName>} [-h <host>]\r\n"
     "    - will remove a target from the list of persistent targets.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdRemovePersistentTarget, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"login", 17, "establishes a login session to the target", kHostLoginUsage.c_str(),
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdLogin, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
    {"logout", 18, "close the indicated login session",
     "Usage: logout {-s <SessionId>}\r\n"
     "     - logout operation will be performed on the specified session.\r\n",
     &HostCmdsProcessor::IsIsiciMngrCmdApplicable, &HostCmdsProcessor::CmdLogout, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr,
     nullptr, 0},
};

}  // namespace

std::vector<CmdProcessor*>& HostCmdsProcessor::GetCmdList() {
  // Rows are added only when CreateCmdList answers true; otherwise the present list is returned as
  // it is. A new command needs just a row in kHostRows and its handler. The login row points into
  // kHostLoginUsage, which must therefore stay defined above the table and unchanged.
  if (CreateCmdList()) AddCommandRows(this, kHostRows);
  return *mpCmdList;
}

int HostCmdsProcessor::CmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args) {
  // Serves the help row twice, as its handler and as its usage routine, so both ways of asking
  // give the same listing.
  return cmds::ListCommandsOf(parent, args, kHostHelpHeader);
}

// Despite its name it returns a status and not a truth value: 0 when the command applies, another
// value when it does not. The table uses it for the discovery portal, iSNS, target and session
// commands, while info, cfg and the refresh commands have no such test.
int HostCmdsProcessor::IsIsiciMngrCmdApplicable(MultipleCmdsProcessor*, CmdArgs&) {
  const int status = cmds::NotApplicableFormA({kCliTargetHost}, kObjHost, kCliTargetHost);
  if (status != 0) return status;
  TargetItem selection = cmds::CurrentSelection();
  Host* host = SelectedHost(selection);
  if (host == nullptr) return kCliNotApplicable;
  const std::vector<DataObject*> adapters = host->GetAdapters();
  // One adapter with the iSCSI management feature is enough, and null entries are passed over. The
  // cast relies on GetAdapters holding only physical adapters. A host whose adapter list is still
  // empty falls through to not applicable, since nothing is loaded here.
  for (DataObject* a : adapters)
    if (a != nullptr && static_cast<PhysicalAdapter*>(a)->IsThisFeatureSupported(kFeatureIscsiMgmt)) return 0;
  return kCliNotApplicable;
}

int HostCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs&) {
  if (!InHostContext()) return kCliInvalidContext;
  TargetItem selection = cmds::CurrentSelection();
  // The cast gives null for a missing object as well as for one of another class, so both end in
  // kCliNotApplicable. Nothing is printed on these early returns, unlike in most handlers here.
  Host* host = dynamic_cast<Host*>(selection.GetDataObject());
  if (host == nullptr || host->GetType() != kObjHost) return kCliNotApplicable;
  // Loads the host's data only if no adapters are known yet, so a repeated info shows what is
  // already held and does not read it again. It must come before the display object, which shows
  // the selected host.
  if (host->GetAdapters().empty()) host->ReInit(0x1E, false);
  HostCxtInfo display(&selection);
  display.Display();
  return 0;
}

int HostCmdsProcessor::CmdRefresh(MultipleCmdsProcessor*, CmdArgs&) {
  if (!InHostContext()) {
    LogPrintf(kColourError, "%s", kNoSupportContext);
    return kCliInvalidContext;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(kColourPlain, "\r\n%-025s\r\n", "Refresh host started");
#pragma GCC diagnostic pop
  TargetItem selection = cmds::CurrentSelection();
  Host* host = SelectedHost(selection);
  // Short-circuits on a missing host, which is reported with the same message as a failed refresh.
  // The "started" line is already out by then, so a failure shows "started" and the error, but
  // never "finished".
  if (host == nullptr || host->RefreshHostData() != kModelOk) {
    LogPrintf(kColourError, "%s", kRefreshFailed);
    return kCliOperationFailed;
  }
  // Done only after RefreshHostData succeeded, so a host that could not be reached keeps its
  // objects as they were. CmdRefreshAll passes false as the second argument where this passes
  // true.
  host->ReInit(kReInitAll, true);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(kColourPlain, "\r\n%-025s\r\n", "Refresh host finished");
#pragma GCC diagnostic pop
  return 0;
}

int HostCmdsProcessor::CmdRefreshAll(MultipleCmdsProcessor*, CmdArgs&) {
  if (!InHostContext()) {
    LogPrintf(kColourError, "%s", kNoSupportContext);
    return kCliInvalidContext;
  }
  // The loops walk a local copy of the list, so both passes visit the same hosts in the same order
  // even if the container's list changes. Only pointers are copied, so the host objects themselves
  // must stay alive throughout.
  const std::vector<DataObject*> hosts = DataContainer::GetInstance()->GetHosts();
  auto broken = []() {
    // Tests the break flag and prints the notice itself, so it is called once before each host. It
    // does not clear the flag.
    if ((g_uFlags.load() & kCliFlagBreak) == 0) return false;
    LogPrintf(kColourError, "\nBreaking...\r\n");
    return true;
  };
  // The first pass refreshes the data of all hosts before the second rebuilds any. With three
  // hosts and a break during the second, that host is completed, the third is not started and no
  // host gets its ReInit.
  for (DataObject* object : hosts) {
    if (broken()) return kCliStatusBreak;
    Host* host = static_cast<Host*>(object);
    TslyString name;
    host->GetHostName(name);
    LogPrintf(kColourPlain, "\r\n%s%s%s\r\n", "Refresh host ", name.GetString(), " started");
    // A failing host is reported by name and the loop goes on, so one lost host does not hold up
    // the others. The failure is not remembered: the command still returns 0, and the second pass
    // treats that host like the rest.
    if (host->RefreshHostData() != kModelOk) LogPrintf(kColourError, kRefreshFailedOn, name.GetString());
  }
  for (DataObject* object : hosts) {
    if (broken()) return kCliStatusBreak;
    Host* host = static_cast<Host*>(object);
    host->ReInit(kReInitAll, false);
    TslyString name;
    host->GetHostName(name);
    LogPrintf(kColourPlain, "\r\n%s%s%s\r\n", "Refresh host ", name.GetString(), " finished");
  }
  return 0;
}

int HostCmdsProcessor::CmdCfg(MultipleCmdsProcessor*, CmdArgs& args) {
  TargetItem selection;
  // Privilege is off here because showing the initiator name with one word is open to all users.
  // The check for changes follows below. At least one word is required, which makes args[0] valid
  // from here on.
  const Steps steps = {1, -1, -1, kNoSupportContext, false, false};
  int status = HostCommonSteps(args, steps, selection);
  if (status != 0) return status;
  Host* host = SelectedHost(selection);
  // The one form with a single word that still changes something, as the secret is then asked for
  // at the prompt. Without this case the count test below would let it pass without the privilege.
  const bool secretPrompt = args.size() == 1 && args[0].CompareNoCase("iSCSISecret") == 0;
  // Two words or more count as a change, whatever the first word is. So "cfg iSCSIInitiator"
  // passes, while "cfg iSCSIInitiator name", "cfg iSCSISecret" and even an unknown word with a
  // value need the privilege.
  if ((args.size() >= 2 || secretPrompt) && (host == nullptr || !host->HasAdminPrivilege())) {
    LogPrintf(kColourError, "%s", kHostNoPrivilege);
    return kCliStatusNoPrivilege;
  }
  const TslyStringT<char>& word = args[0];
  // Known only to be refused with its own status, so that it is not reported as an invalid
  // parameter. Words are compared without regard to case.
  if (word.CompareNoCase("systoe") == 0) {
    LogPrintf(kColourError, "Command is not supported for Linux.\r\n");
    return kCliStatusOSNotSupported;
  }
  if (word.CompareNoCase("iSCSIInitiator") == 0) {
    HostMgmt mgmt(&selection);
    // One word reads the name, more words set it. The full list, with "iSCSIInitiator" still at
    // index 0, is passed on in both cases.
    return args.size() == 1 ? mgmt.DisplayIscsiInitiatorName(args) : mgmt.SetIscsiInitiatorName(args);
  }
  if (word.CompareNoCase("iSCSISecret") == 0) {
    // Keeps the promise that SetChapSecret relies on: one word or two, never more.
    if (args.size() > 2) {
      LogPrintf(kColourError, "Invalid Parameter number\n");
      return kCliStatusInvalidResourceParam;
    }
    return SetChapSecret(selection, args);
  }
  LogPrintf(kColourError, "Invalid system Parameter specified, %s\n", word.GetString());
  return kCliStatusInvalidResourceParam;
}

int HostCmdsProcessor::CmdUpdatePassword(MultipleCmdsProcessor*, CmdArgs& args) {
  TargetItem selection;
  const Steps steps = {1, -1, -1, kHostContext, true, false};
  const int status = HostCommonSteps(args, steps, selection);
  if (status != 0) return status;
  Host* host = SelectedHost(selection);
  CmdSettingsObj* profile = nullptr;
  // Refused only when the profile was read and says that the host is local; if it cannot be read,
  // the command goes on to HostMgmt. The refusal returns the same status as a missing privilege,
  // so only the message tells the two apart.
  if (host != nullptr && host->GetCmdSettingsObj(profile, false) == kModelOk && profile != nullptr &&
      profile->IsLocalHost()) {
    LogPrintf(kColourError, "Update password is only supported on remote hosts.\n");
    return kCliStatusNoPrivilege;
  }
  HostMgmt mgmt(&selection);
  return mgmt.UpdatePassword(args);
}

int HostCmdsProcessor::CmdAddDiscoveryPortal(MultipleCmdsProcessor*, CmdArgs& args) {
  // Four words are the two required pairs, -m and -i with their values. The options without a
  // value, such as -mu, make odd counts valid here, so a range is used and not exact counts.
  return InitiatorCommand(args, {4, 15, -1, kNoSupportContext, true, true}, &HostMgmt::AddDiscoveryPortal);
}
int HostCmdsProcessor::CmdRemoveDiscoveryPortal(MultipleCmdsProcessor*, CmdArgs& args) {
  // Four words for -m and -i, or six with the -n pair.
  return InitiatorCommand(args, {4, 4, 6, kHostContext, true, true}, &HostMgmt::RemoveDiscoveryPortal);
}
int HostCmdsProcessor::CmdRefreshDiscoveryPortal(MultipleCmdsProcessor*, CmdArgs& args) {
  // Takes the same counts as the removal, but without the iSCSI refresh beforehand.
  return InitiatorCommand(args, {4, 4, 6, kHostContext, true, false}, &HostMgmt::RefreshDiscoveryPortal);
}
int HostCmdsProcessor::CmdListDiscoveryPortal(MultipleCmdsProcessor*, CmdArgs& args) {
  // Any number of words and no privilege, so this is the one initiator command whose operation can
  // be started without a selected host.
  return InitiatorCommand(args, {-1, -1, -1, kHostContext, false, true}, &HostMgmt::ListDiscoveryPortal);
}
int HostCmdsProcessor::CmdAddIsnsServer(MultipleCmdsProcessor*, CmdArgs& args) {
  return InitiatorCommand(args, {2, 2, -1, kHostContext, true, true}, &HostMgmt::AddIsnsServer);
}
int HostCmdsProcessor::CmdRemoveIsnsServer(MultipleCmdsProcessor*, CmdArgs& args) {
  return InitiatorCommand(args, {2, 2, -1, kHostContext, true, true}, &HostMgmt::RemoveIsnsServer);
}
int HostCmdsProcessor::CmdRefreshIsnsServer(MultipleCmdsProcessor*, CmdArgs& args) {
  return InitiatorCommand(args, {2, 2, -1, kHostContext, true, false}, &HostMgmt::RefreshIsnsServer);
}
int HostCmdsProcessor::CmdListIsnsServer(MultipleCmdsProcessor*, CmdArgs& args) {
  // Unlike the portal listing, this one needs admin privilege although it only displays.
  return InitiatorCommand(args, {-1, -1, -1, kHostContext, true, true}, &HostMgmt::ListIsnsServer);
}
int HostCmdsProcessor::CmdAddTarget(MultipleCmdsProcessor*, CmdArgs& args) {
  // Only a lower limit of two words is set here, so a command lacking some of the pairs named in
  // its usage text still reaches HostMgmt::AddTarget.
  return InitiatorCommand(args, {2, -1, -1, kHostContext, true, true}, &HostMgmt::AddTarget);
}
int HostCmdsProcessor::CmdRemoveTarget(MultipleCmdsProcessor*, CmdArgs& args) {
  // Exactly the -t pair. The persistent form below has no upper limit, since its usage also allows
  // -h with a host.
  return InitiatorCommand(args, {2, 2, -1, kHostContext, true, true}, &HostMgmt::RemoveTarget);
}
int HostCmdsProcessor::CmdRemovePersistentTarget(MultipleCmdsProcessor*, CmdArgs& args) {
  return InitiatorCommand(args, {1, -1, -1, kHostContext, true, true}, &HostMgmt::RemovePersistentTarget);
}
// Both session commands go through HostSessionCommand and not InitiatorCommand, because they
// change the host's sessions and its data has to be read again afterwards.
int HostCmdsProcessor::CmdLogin(MultipleCmdsProcessor*, CmdArgs& args) { return HostSessionCommand(args, &HostMgmt::Login); }
int HostCmdsProcessor::CmdLogout(MultipleCmdsProcessor*, CmdArgs& args) { return HostSessionCommand(args, &HostMgmt::Logout); }
