// "cfg iSCSIMgmt ...": the words choose the display, the change of one
// parameter or the edit of one iface file; an edit that was written
// refreshes the host and rebuilds the list of the target type the command
// ran in, reselecting the item at the old position, so the prompt stays on
// the device.
#include "IscsiMgmtCfg.h"

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliMgmt.h"
#include "CliStatus.h"
#include "Host.h"
#include "IscsiMgmt.h"
#include "TargetKindCommon.h"

namespace {

bool IscsiMgmtCfgIs(const TslyStringT<char>& word, const char* text) { return word.CompareNoCase(text) == 0; }

void RefreshHost(DataObject* device) {
  Host* host = nullptr;
  if (device != nullptr && device->GetHost(host) == 0 && host != nullptr) host->RefreshHostData();
}

// A key=value word split at its first "=", both halves trimmed; false when
// the word has no "=" after its first character.
bool SplitAssignment(const TslyStringT<char>& word, TslyStringT<char>& key, TslyStringT<char>& value) {
  const int at = word.Find('=');
  if (at <= 0) return false;
  key = word.Left(at);
  value = word.Mid(static_cast<size_t>(at) + 1, static_cast<size_t>(word.GetLength() - at - 1));
  key.Trim();
  value.Trim();
  return true;
}

int EditIface(IscsiMgmt& mgmt, CmdArgs& args) {
  CliMgmt* ctx = CliMgmt::GetInstance();
  const CliTargetType type = ctx->GetTargetType();
  TargetItem selection = ctx->GetSelection(type);
  const int32_t position = ctx->FindTargetItem(selection);
  TslyStringT<char> key;
  TslyStringT<char> value;
  const int status = mgmt.editIFaceFile(std::vector<TslyStringT<char>>(args.begin(), args.end()), key, value);
  switch (status) {
    case 0: {
      RefreshHost(selection.GetDataObject());
      ctx->BuildTargetList(type, false);
      const std::vector<TargetItem> list = ctx->GetTargetList();
      if (position != -1 && static_cast<size_t>(position) < list.size()) ctx->SetSelection(type, list[position]);
      break;
    }
    case 49:
    case 50:
      LogPrintf(kColourError, CliStatusText(status), args[2].GetString());
      break;
    case 23:
      LogPrintf(kColourError, "Invalid iSCSI parameter(s): %s\n", key.GetString());
      break;
    case 24:
      LogPrintf(kColourError, "Invalid iSCSI parameter value: %s\n", value.GetString());
      break;
    case 40:
      LogPrintf(kColourError, "IPv4 Subnet Mask - %s\n", CliStatusText(40));
      break;
    case 35:
      LogPrintf(kColourError, "Invalid IP Address\n");
      break;
    case 36:
      LogPrintf(kColourError, "Duplicate IP Address\n");
      break;
    case 51:
    case 52:
      LogPrintf(kColourError, CliStatusText(status), key.GetString());
      break;
    default:
      LogPrintf(kColourWarning, "Refreshing host data \n");
      RefreshHost(selection.GetDataObject());
      TslyDebugPelorCli::Print(kCliLogDebug, "uRet = %d", status);
      break;
  }
  return status;
}

}  // namespace

int IscsiMgmtCfg(CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  IscsiMgmt mgmt(&selection);
  if (mgmt.LoadParams() != 0) {
    LogPrintf(kColourError, "Failed to get iSCSIMgmt information from TMAPI\n");
    return 10;
  }
  if (args.size() == 1) return mgmt.DisplayAllParams();
  if (args.size() == 2) {
    TslyStringT<char> key;
    TslyStringT<char> value;
    if (!SplitAssignment(args[1], key, value)) return mgmt.DisplayParam(args[1]);
    const int status = mgmt.setIscsiParamInfo(key, value);
    if (status == 23)
      LogPrintf(kColourError, "Invalid iSCSI parameter: %s\n", key.GetString());
    else if (status == 24)
      LogPrintf(kColourError, "Invalid iSCSI parameter value: %s\n", value.GetString());
    else if (status != 0)
      TslyDebugPelorCli::Print(kCliLogDebug, "uRet = %d", status);
    return status;
  }
  if (!IscsiMgmtCfgIs(args[1], "-a") && !IscsiMgmtCfgIs(args[1], "-e") && !IscsiMgmtCfgIs(args[1], "-d")) {
    LogPrintf(kColourError, "Invalid iSCSI parameter: %s\n", args[1].GetString());
    return kCliStatusImproperUsage;
  }
  return EditIface(mgmt, args);
}
