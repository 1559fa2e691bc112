// The commands of the iSCSI device context (target types 5, 6 and 9): the
// command table, the context checks and the usage of every command; the
// reading commands are in IscsiStatsCmds.cpp, the configuration in
// IscsiMgmtCfg.cpp, the logins and logouts in IscsiLoginCmds.cpp.
#include "IscsiCmdsProcessor.h"

#include "CliConsole.h"
#include "CliStatus.h"
#include "DataObject.h"
#include "Function.h"
#include "Host.h"
#include "IscsiCmdsUsage.h"
#include "IscsiDisplays.h"
#include "IscsiMgmtCfg.h"
#include "Storage.h"
#include "TargetKindCommon.h"
#include "Utility.h"

namespace {

constexpr const char kIscsiContext[] = "Not a valid context for executing iSCSI related commands!\r\n";
constexpr const char kIscsiHelpHeader[] =
    "\r\nFollowing is the list of available commands in the iSCSI command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n";
// The host's system feature of the iSCSI commands, and of their configuration.
constexpr uint32_t kOsFeatureIscsi = 26;
constexpr uint32_t kOsFeatureIscsiMgmt = 28;

bool IscsiIs(const TslyStringT<char>& word, const char* text) { return word.CompareNoCase(text) == 0; }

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

}  // namespace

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
  if (!CreateCmdList()) return *mpCmdList;
  AddOwnedCmd(cmds::MakeCommand(this, "info", 1, "display information about the selected iSCSI device", &CmdInfo,
                                &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "cfg", 2, "configure the selected iSCSI device", &CmdCfg, &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "stats", 3, "display network statistics of the selected iSCSI device",
                                &CmdStats, &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "sessions", 4,
                                "display list of iSCSI sessions available on the selected iSCSI device",
                                &CmdSessions, &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "sessionstats", 5,
                                "display session statistics for all or the selected session", &CmdSessionStats,
                                &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "resetstats", 6, "reset the statistics", &CmdResetStats, &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "resetsessionstats", 7, "reset the session statistics",
                                &CmdResetSessionStats, &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "pingtest", 8, "run ping test", &CmdRunPingTest, &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "login", 9, "establishes a login session to the target",
                                &IsIsiciMngrCmdApplicable, &CmdLogin, &Usage));
  AddOwnedCmd(cmds::MakeCommand(this, "logout", 10, "close the indicated login session",
                                &IsIsiciMngrCmdApplicable, &CmdLogout, &Usage));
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

int IscsiCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  DataObject* device = cmds::SelectedObject();
  const int refused = RefusedByHost(device, kOsFeatureIscsi);
  if (refused != 0) return refused;
  if (id > 10) return kCliStatusUnknownCommand;
  if (id == 0) {
    CmdArgs none;
    return cmds::ListCommandsOf(parent, none, kIscsiHelpHeader);
  }
  LogPrintf(kColourHighlight, "%s", IscsiUsageText(id));
  OSVersionInfo info;
  if (id == 2 && SystemInfoOf(device, info) && info.OSType == kHostOSLinux)
    LogPrintf(kColourHighlight, "%s", IscsiCfgIfaceUsageText());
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
  if (IscsiIs(args[0], "Advanced") || IscsiIs(args[0], "iSCSIBoot") || IscsiIs(args[0], "Power")) {
    LogPrintf(kColourError, "Command is valid for NDIS NIC only\n");
    return kCliInvalidContext;
  }
  if (IscsiIs(args[0], "Resource")) {
    LogPrintf(kColourError, "Command is valid for VBD NIC only\n");
    return kCliInvalidContext;
  }
  if (!IscsiIs(args[0], "iSCSIMgmt")) return kCliStatusImproperUsage;
  return IscsiMgmtCfg(args);
}

int IscsiCmdsProcessor::CmdRunPingTest(MultipleCmdsProcessor*, CmdArgs& args) {
  if (args.empty() || IsHelpWord(args[0])) return kCliUsageRequested;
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
