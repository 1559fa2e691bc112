// "Host Information": the host's name, operating system and platform, how
// the utility reaches it, and on Windows hosts whether the teaming driver is
// installed.
#include "HostDisplays.h"

#include "CliConsole.h"
#include "DisplayTitle.h"
#include "CmdSettingsObj.h"
#include "Host.h"

namespace {

void PrintRow(const char* label, const char* value) { LogPrintf(kColourPlain, "%-20s %s\r\n", label, value); }

bool IsNA(const TslyString& text) { return text.CompareNoCase("N/A") == 0; }

// "N/A" without a known OS; otherwise whether a teaming driver version is
// reported.
const char* TeamDriverState(Host* host, const TslyString& osText) {
  if (osText.IsEmpty() || IsNA(osText)) return "N/A";
  const TslyString version = host->GetTeamDriverVersion();
  if (version.IsEmpty() || IsNA(version) || version.CompareNoCase("0.0.0") == 0) return "Not Installed";
  return "Installed";
}

}  // namespace

bool HostCxtInfo::Display() {
  DataObject* object = GetSelectedObject();
  if (object == nullptr || object->GetType() != kObjHost) return false;
  Host* host = static_cast<Host*>(object);

  CmdSettingsObj* profile = nullptr;
  if (host->GetCmdSettingsObj(profile, false) != kModelOk) profile = nullptr;
  TslyString hostName, osText, archText;
  host->GetOSInfo(hostName, osText, archText);

  PrintDisplayTitle("Host Information");
  PrintRow("Host Name:", hostName.GetString());
  PrintRow("OS Version Info:", osText.GetString());
  PrintRow("Platform:", archText.GetString());
  LogPrintf(kColourPlain, "%-20s\r\n", "Connection Details:");
  const bool remote = profile != nullptr && profile->GetConnType() != kConnTypeLocal;
  PrintRow("    Protocol", remote ? "RPC" : "Local");
  const char* address = profile != nullptr ? profile->GetHostName() : nullptr;
  PrintRow("    IP", address != nullptr ? address : "");
  if (host->GetHostOSType() == kHostOSWindows) PrintRow("Tarvos Driver:", TeamDriverState(host, osText));

  // The "iSCSI Initiator" block is printed only for a host with iSCSI
  // devices (Host::GetIscsiHBAs); no host of this build's model has one.
  return true;
}
