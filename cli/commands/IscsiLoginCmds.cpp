// "login" and "logout" of the iSCSI device context: the selected device is
// the HBA; after the model's call, whatever it answered, the host refreshes
// its data, the list of the target type the command ran in (devcon or iSCSI)
// is rebuilt and the item at the selection's old position is selected again,
// so the prompt stays on the device.
#include "IscsiCmdsProcessor.h"

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliIds.h"
#include "CliMgmt.h"
#include "CliStatus.h"
#include "Host.h"
#include "IscsiLogin.h"
#include "IscsiMgmt.h"
#include "TargetKindCommon.h"

namespace {

// The context test of the management commands; 0 with the device's host
// (null when it has none), else 1004.
int DeviceContext(Host*& host) {
  host = nullptr;
  if (!cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetDevcon, kCliTargetIscsi})) return kCliInvalidContext;
  DataObject* device = cmds::SelectedObject();
  if (device == nullptr || device->GetType() != kObjIscsi) return kCliInvalidContext;
  if (device->GetHost(host) != kModelOk) host = nullptr;
  return 0;
}

int LoginCmdsSessionCommand(CmdArgs& args, int (IscsiMgmt::*operation)(const CmdArgs&)) {
  TslyDebugPelorCli::Print(kCliLogDebug, "args.size = %d\n", static_cast<int>(args.size()));
  Host* host = nullptr;
  const int context = DeviceContext(host);
  if (context != 0) return context;
  TslyDebugPelorCli::Print(kCliLogDebug, "args.size = %d\n", static_cast<int>(args.size()));
  if (args.empty()) {
    LogPrintf(kColourError, "Invalid Parameter. Parameter is too few.\n");
    return kCliInvalidParameters;
  }
  if (args.size() >= 2 && host != nullptr && !host->HasAdminPrivilege()) {
    LogPrintf(kColourError, "The user does not have sufficient privilege for this operation.\n");
    return kCliStatusNoPrivilege;
  }
  CliMgmt* shell = CliMgmt::GetInstance();
  const CliTargetType type = shell->GetTargetType();
  TargetItem selection = shell->GetSelection(type);
  int position = -1;
  const std::vector<TargetItem> before = shell->GetTargetList();
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] == selection) {
      position = static_cast<int>(i);
      break;
    }
  IscsiMgmt mgmt(&selection);
  const int status = (mgmt.*operation)(args);
  if (host != nullptr) host->RefreshHostData();
  shell->BuildTargetList(type, false);
  const std::vector<TargetItem> after = shell->GetTargetList();
  if (position >= 0 && static_cast<size_t>(position) < after.size()) shell->SetSelection(type, after[position]);
  return status;
}

}  // namespace

int IscsiCmdsProcessor::CmdLogin(MultipleCmdsProcessor*, CmdArgs& args) {
  return LoginCmdsSessionCommand(args, &IscsiMgmt::Login);
}

int IscsiCmdsProcessor::CmdLogout(MultipleCmdsProcessor*, CmdArgs& args) {
  return LoginCmdsSessionCommand(args, &IscsiMgmt::Logout);
}
