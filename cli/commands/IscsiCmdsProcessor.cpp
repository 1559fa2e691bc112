// The commands of the iSCSI device context (target types 5, 6 and 9): the
// command table, the context checks and the usage of every command; the
// reading commands are in IscsiStatsCmds.cpp, the configuration in
// IscsiMgmtCfg.cpp, the logins and logouts in IscsiLoginCmds.cpp.
#include "IscsiCmdsProcessor.h"

#include <iterator>
#include <string>

#include "CliConsole.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "DataObject.h"
#include "Function.h"
#include "Host.h"
#include "IscsiChildCmds.h"
#include "IscsiDisplays.h"
#include "IscsiMgmtCfg.h"
#include "Storage.h"
#include "TargetKindCommon.h"
#include "Utility.h"

namespace {

constexpr const char kIscsiContext[] = "Not a valid context for executing iSCSI related commands!\r\n";
// The host's system feature of the iSCSI commands, and of their configuration.
constexpr uint32_t kOsFeatureIscsi = 26;
constexpr uint32_t kOsFeatureIscsiMgmt = 28;

// The host's system information of the object; false when it cannot be read.
bool SystemInfoOf(DataObject* object, OSVersionInfo& info) {
  info = OSVersionInfo();
  return object != nullptr && object->GetSystemInfo(info) == 0;
}

// Prints the status-16 text and answers 16 when the host's system refuses
// the feature; else 0.
int RefusedByHost(DataObject* object, uint32_t feature) {
  OSVersionInfo info;
  if (SystemInfoOf(object, info) && !gUtil.IsFeatureSupportedByOS(feature, info))
    return cmds::ReportUnavailable();
  return 0;
}

// The context test of the management commands: devcon or iSCSI, with an
// iSCSI device selected. Answers the device, or null (status 1004).
DataObject* ManagedDevice() {
  if (!cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetDevcon, kCliTargetIscsi})) return nullptr;
  DataObject* device = cmds::SelectedObject();
  if (device == nullptr || device->GetType() != kObjIscsi) return nullptr;
  return device;
}

// The common start of "cfg", "login" and "logout": context and at least
// one word. Answers 0 to go on.
int ManagementStart(CmdArgs& args) {
  if (ManagedDevice() == nullptr) return kCliInvalidContext;
  if (args.empty()) {
    LogPrintf(kColourError, "Invalid Parameter. Parameter is too few.\n");
    return kCliInvalidParameters;
  }
  return 0;
}

const char kIscsiUsageInfoUsage[] =
    "Usage: info {all | [ vitalsigns | driver | params ]}\r\n"
    "    - 'vitalsigns': display vitalsigns for the selected adapter.\r\n"
    "    - 'driver'    : display driver information for the selected adapter.\r\n"
    "    - 'params'    : display driver parameters for the selected adapter.\r\n"
    "    - 'all'       : display all the information for the selected adapter.\r\n";

const char kIscsiUsageCfgUsage[] =
    "Usage: cfg {iSCSIMgmt [[key]|[key=value]]\r\n"
    "    get/set configuration parameters of the selected iSCSI device.\r\n"
    "    All command/key/value are case insensitive.\r\n"
    "    All key/value have to be specified within the double quotes.\r\n"
    "    No space is allowed before or after the '=' in the \"key=value\"\r\n"
    "\n    - \"cfg iSCSIMgmt\" : display all iSCSIMgmt Keys and their\r\n"
    "           current settings.\r\n"
    "    - \"cfg iSCSIMgmt key\" : display the current setting and all\r\n"
    "           valid settings of the specified key.\r\n"
    "    - \"cfg iSCSIMgmt key=value\" : set the specified value\r\n"
    "           to the specified key.\r\n"
    "    Note:\r\n"
    "    - The value specified has to be one of the valid settings of the key\r\n"
    "      that are displayed in \"cfg iSCSIMgmt key\".\r\n"
    "\n";

const char kCfgIfaceUsage[] =
    "Usage: cfg iSCSIMgmt {{-a|-e|-d} <IFace file name>} \r\n"
    "[[-dhcp4 | -dhcp6] | \r\n"
    "[{-ipv4 | -ipv6} <IP address>] \r\n"
    "[-m <Subnet mask>] \r\n"
    "[-p <Subnet Prefix Length>] \r\n"
    "[-i <Initiator name>] \r\n"
    "[-v <VLAN ID>] \r\n"
    "[-n <IFace NUM>] ] \r\n"
    "[-mtu < IFace MTU> ] \r\n"
    "- This variant of 'cfg iSCSIMgmt' command is used to manage and edit \r\n"
    "  IFace files in Linux host. \r\n"
    "- Both key and value are case insensitive except <Initiator name> and \r\n"
    "  have to be specified within the double quotes. If it doesn't have any \r\n"
    "  space or special characters inside, double quotes is optional. \r\n"
    " \r\n"
    "The command options are listed as following: \r\n"
    " \r\n"
    "  -a <IFace file name> is used to add new IFace file. \r\n"
    " \r\n"
    "  -e <IFace file name> is used to edit existing IFace file. \r\n"
    " \r\n"
    "  -d <IFace file name> is used to delete existing IFace file. \r\n"
    " \r\n"
    "The 'add' and 'edit' commands have the following options: \r\n"
    " \r\n"
    "  -dhcp4 is used to enable DHCP for IPv4 configuration. \r\n"
    " \r\n"
    "  -dhcp6 is used to enable DHCP for IPv6 configuration. \r\n"
    " \r\n"
    "  -ipv4 <IP address> is used to set or modify IPv4 address. \r\n"
    " \r\n"
    "  -ipv6 <IP address> is used to set or modify IPv6 address. \r\n"
    " \r\n"
    "  -m <Subnet mask> is used to set or modify Subnet mask for \r\n"
    "   IPv4 configuration. \r\n"
    " \r\n"
    "  -p <Subnet Prefix Length> is used to set or modify Subnet Prefix \r\n"
    "   Length for IPv6 configuration. \r\n"
    " \r\n"
    "  -i <Initiator name> is used to set or modify Initiator name. \r\n"
    " \r\n"
    "  -v <VLAN ID> is used to set or modify Vlan ID in IFace file. \r\n"
    "   The <VLAN ID> is the range of 0 - 4094. \r\n"
    " \r\n"
    "  -n <IFace NUM> is used to set or modify IFace Number in IFace file. \r\n"
    "   The <IFace NUM> is a integer started from 0. \r\n"
    " \r\n"
    "\r -mtu < IFace MTU> is used to set or modify MTU for iface file. \r\n"
    " Range is 1500 to 9600.\n\r\n"
    "Example: \r\n"
    "1) cfg iSCSIMgmt -a new_dhcp_ipv4 -dhcp \r\n"
    "2) cfg iSCSIMgmt -d kzx2i.02:5d:7a:a7:1b:11_2001::3742 \r\n"
    "3) cfg iSCSIMgmt -e dhcpv6 -v 10 -n 55 \r\n"
    "4) cfg iSCSIMgmt -e -mtu 3000 \r\n";

const char kIscsiUsageStatsUsage[] =
    "Usage: stats [all | login | instance | custom]\r\n"
    "    - 'login'    : display login statistics of the selected iSCSI adapter.\r\n"
    "    - 'instance' : display instance statistics of the selected iSCSI adapter.\r\n"
    "    - 'custom'   : display the custom statistics of the selected iSCSI adapter.\r\n"
    "    - 'all'      : display all the statistics information for the selected \r\n"
    "                   iSCSI adapter.\r\n"
    "    Note:\r\n"
    "    - If the no parameter was specified, the stats command will \r\n"
    "      display all the statistics information for the selected iSCSI adapter.\r\n";

const char kSessionsUsage[] =
    "Usage: sessions\r\n"
    "    Displays list of iSCSI sessions on the selected iSCSI adapter.\r\n";

const char kIscsiSessionStatsUsage[] =
    "Usage: sessionstats [<sessionid>]\r\n"
    "    Displays statistics information of all sessions or a specified session.\r\n"
    "    If 'sessionid' was specified, the statistics for that session will be displayed\r\n";

const char kIscsiUsageResetStatsUsage[] =
    "Usage: resetstats\r\n"
    "       resets the statistics.\r\n";

const char kIscsiResetSessionStatsUsage[] =
    "Usage: resetsessionstats [<sessionid>]\r\n"
    "    Reset statistics information of all sessions or a specified session.\r\n"
    "    If 'sessionid' was specified, the statistics for that session will be reset.\r\n";

const char kPingTestUsage[] =
    "Usage: pingtest <ip> <iface-file name for Linux>\r\n"
    "       run iSCSI ping test.\r\n";

// Joined once with the login options (kLoginUsageOptions).
const std::string kLoginUsage = std::string(
    "Usage: login [-m <iSCSI HBA MAC Address>] {-t <TargetName>}\r\n"
    "             [-h <host>] {-i <TargetPortalAddress>} [-n <TargetPortalSocket>]\r\n"
    "             [-u <CHAP name>] [-p <CHAP secret>]\r\n") +
    kLoginUsageOptions;

const char kLogoutUsage[] =
    "Usage: logout {-s <SessionId>}\r\n"
    "     - logout operation will be performed on the specified session.\r\n";
// A command's usage: nothing but the status-16 refusal when the host's
// system has no iSCSI commands; the cfg usage adds the iface-file form on a
// Linux host.
int IscsiUsage(const char* text, bool iface) {
  DataObject* device = cmds::SelectedObject();
  const int refused = RefusedByHost(device, kOsFeatureIscsi);
  if (refused != 0) return refused;
  LogPrintf(kColourHighlight, "%s", text);
  OSVersionInfo info;
  if (iface && SystemInfoOf(device, info) && info.OSType == kHostOSLinux) LogPrintf(kColourHighlight, "%s", kCfgIfaceUsage);
  return 0;
}

const char kIscsiHelpHeader[] =
    "\r\nFollowing is the list of available commands in the iSCSI command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n";

// The listing of the context's commands.
int IscsiCmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return cmds::ListCommandsOf(parent, args, kIscsiHelpHeader);
}

// The iSCSI context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words, count rules); the usage routines hold the texts. pingtest's
// most words depend on the host's system: its handler counts them after
// the system's check.
const CommandRow kIscsiRows[] = {
    {"info", 1, "display information about the selected iSCSI device", nullptr, nullptr, &IscsiCmdsProcessor::CmdInfo, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kIscsiUsageInfoUsage, false); }, nullptr, 0},
    {"cfg", 2, "configure the selected iSCSI device", nullptr, nullptr, &IscsiCmdsProcessor::CmdCfg, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kIscsiUsageCfgUsage, true); }, nullptr, 0},
    {"stats", 3, "display network statistics of the selected iSCSI device", nullptr, nullptr, &IscsiCmdsProcessor::CmdStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kIscsiUsageStatsUsage, false); }, nullptr, 0},
    {"sessions", 4, "display list of iSCSI sessions available on the selected iSCSI device", nullptr, nullptr, &IscsiCmdsProcessor::CmdSessions, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kSessionsUsage, false); }, nullptr, 0},
    {"sessionstats", 5, "display session statistics for all or the selected session", nullptr, nullptr, &IscsiCmdsProcessor::CmdSessionStats, 0, 1,
     kCliStatusImproperUsage, iscsi_child::kSessionStatsWords, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kIscsiSessionStatsUsage, false); }, nullptr, 0,
     kHelpWordsFirst},
    {"resetstats", 6, "reset the statistics", nullptr, nullptr, &IscsiCmdsProcessor::CmdResetStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kIscsiUsageResetStatsUsage, false); }, nullptr, 0},
    {"resetsessionstats", 7, "reset the session statistics", nullptr, nullptr, &IscsiCmdsProcessor::CmdResetSessionStats, 0, 1,
     kCliStatusImproperUsage, iscsi_child::kSessionStatsWords, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kIscsiResetSessionStatsUsage, false); }, nullptr, 0,
     kHelpWordsFirst},
    {"pingtest", 8, "run ping test", nullptr, nullptr, &IscsiCmdsProcessor::CmdRunPingTest, 1, kAnyWords,
     kCliUsageRequested, nullptr, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kPingTestUsage, false); }, nullptr, 0,
     kHelpWordsFirst},
    {"login", 9, "establishes a login session to the target", nullptr, &IscsiCmdsProcessor::IsIsiciMngrCmdApplicable, &IscsiCmdsProcessor::CmdLogin, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kLoginUsage.c_str(), false); }, nullptr, 0},
    {"logout", 10, "close the indicated login session", nullptr, &IscsiCmdsProcessor::IsIsiciMngrCmdApplicable, &IscsiCmdsProcessor::CmdLogout, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor*, CmdArgs&) -> int { return IscsiUsage(kLogoutUsage, false); }, nullptr, 0},
};

// The cfg sub-words (word, usage, refusal, handler): the NIC and VBD ones
// are refused.
const SubWordRow kIscsiCfgWords[] = {
    {"Advanced", nullptr, "Command is valid for NDIS NIC only\n", nullptr},
    {"iSCSIBoot", nullptr, "Command is valid for NDIS NIC only\n", nullptr},
    {"Power", nullptr, "Command is valid for NDIS NIC only\n", nullptr},
    {"Resource", nullptr, "Command is valid for VBD NIC only\n", nullptr},
    {"iSCSIMgmt", nullptr, nullptr, [](MultipleCmdsProcessor*, CmdArgs& args) -> int { return IscsiMgmtCfg(args); }},
};

}  // namespace

const char kLoginUsageOptions[] =
    "             [-if <iface file name>]\r\n"
    "             [-iu <Initiator CHAP name>] [-ip <Initiator CHAP secret>]\r\n"
    "             [-b] [-e] [-d] [-o] [-mu] [-ir]\r\n"
    "    - '-n' is an optional parameter. If '-n' option is not specified, it is\r\n"
    "    3260 by default.\r\n"
    "    - If CHAP name and CHAP secret are both not empty, then CHAP\r\n"
    "    authentication will be used for login.\r\n"
    "    - '-b' option specify whether the connection should persist\r\n"
    "    across reboot sessions.\r\n"
    "    - '-e' option specify use header digest for login.\r\n"
    "    - '-d' option specify use data digest for login.\r\n"
    "    - '-o' option specify enable MPIO.\r\n"
    "    - '-mu' option specify Mutual CHAP Authentication type is used.\r\n"
    "    - '-ir' option specify iSER target type is used.\r\n";

IscsiCmdsProcessor::IscsiCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                       TslyStringT<char> param, TslyStringT<char> description, int id,
                                       int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(), false, id,
                            flags) {}

IscsiCmdsProcessor::~IscsiCmdsProcessor() = default;

int IscsiCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetDevcon, kCliTargetTeamview, kCliTargetIscsi}, kIscsiContext,
                               "Failed to select the iSCSI device!\r\n", kCliDeviceNotFound, -1);
}

int IscsiCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

int IscsiCmdsProcessor::IsNotApplicable(CmdArgs&) {
  return cmds::NotApplicableFormA({kCliTargetDevcon, kCliTargetTeamview, kCliTargetIscsi}, kObjIscsi,
                                  kCliTargetIscsi);
}

std::vector<CmdProcessor*>& IscsiCmdsProcessor::GetCmdList() {
  if (CreateCmdList()) AddCommandRows(this, kIscsiRows);
  return *mpCmdList;
}

int IscsiCmdsProcessor::IsIsiciMngrCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args) {
  const int status = static_cast<IscsiCmdsProcessor*>(parent)->IsNotApplicable(args);
  if (status != 0) return status;
  DataObject* function = cmds::SelectedObject()->GetParent();
  if (function == nullptr || !Function::IsFunctionKind(function) ||
      !static_cast<Function*>(function)->IsThisFeatureSupported(kFeatureIscsiMgmt))
    return kCliNotApplicable;
  return 0;
}

int IscsiCmdsProcessor::CmdCfg(MultipleCmdsProcessor*, CmdArgs& args) {
  const int status = ManagementStart(args);
  if (status != 0) return status;
  Host* host = nullptr;
  DataObject* device = ManagedDevice();
  if (device->GetHost(host) == 0 && host != nullptr) {
    const int refused = RefusedByHost(host, kOsFeatureIscsiMgmt);
    if (refused != 0) return refused;
  }
  return RunSubWords(nullptr, args, kIscsiCfgWords, [](MultipleCmdsProcessor*, CmdArgs&) -> int {
    return kCliStatusImproperUsage;
  });
}

int IscsiCmdsProcessor::CmdRunPingTest(MultipleCmdsProcessor*, CmdArgs& args) {
  DataObject* device = cmds::SelectedObject();
  OSVersionInfo info;
  const bool known = SystemInfoOf(device, info);
  if (known && !gUtil.IsFeatureSupportedByOS(kOsFeatureIscsi, info)) return cmds::ReportUnavailable();
  const uint32_t os = known ? info.OSType : kHostOSUnknown;
  if (os == kHostOSWindows && args.size() != 1) {
    LogPrintf(kColourError, "Unexpected number of arguments.\r\n");
    return kCliStatusImproperUsage;
  }
  if (os == kHostOSLinux && args.size() != 2) {
    LogPrintf(kColourError, "Unexpected number of arguments. NOTE: <IFace File> required for PingTest on Linux.\r\n");
    return kCliStatusImproperUsage;
  }
  if (os == kHostOSLinux && args[1].IsEmpty()) {
    LogPrintf(kColourError, "IFace File required for PingTest on Linux.\r\n");
    return kCliUsageRequested;
  }
  iSCSI* iscsi = device != nullptr && device->GetType() == kObjIscsi ? static_cast<iSCSI*>(device) : nullptr;
  if (iscsi == nullptr) return kCliInvalidContext;
  uint32_t testStatus = 0;
  const uint32_t status =
      iscsi->RunIscsiPingTest(args[0].GetString(), os == kHostOSLinux ? args[1].GetString() : "", testStatus);
  if (status == 34) LogPrintf(kColourError, "Test failed.\r\n");
  if (status == 238) LogPrintf(kColourError, "Invalid IP address.\r\n");
  if (status == 0) LogPrintf(kColourPlain, "Test completed with no error.\r\n");
  return static_cast<int>(status);
}

int IscsiCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  // A host whose system has no iSCSI commands shows none of their texts.
  const int refused = RefusedByHost(cmds::SelectedObject(), kOsFeatureIscsi);
  if (refused != 0) return refused;
  if (id == 0) {
    CmdArgs none;
    IscsiCmdHelp(parent, none);
    return kCliStatusOk;
  }
  return PrintRowUsage(parent, kIscsiRows, std::size(kIscsiRows), id);
}
