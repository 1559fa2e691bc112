// "Host Information": the host's name, operating system and platform, how
// the utility reaches it, on Windows hosts whether the teaming driver is
// installed, and on a host with iSCSI devices its iSCSI initiator: the name
// and the devices' initiator portals.
#include "HostDisplays.h"

#include "CliConsole.h"
#include "DisplayTitle.h"
#include "CmdSettingsObj.h"
#include "Host.h"
#include "Storage.h"

namespace {

void HostPrintRow(const char* label, const char* value) { LogPrintf(kColourPlain, "%-20s %s\r\n", label, value); }

bool IsNA(const TslyString& text) { return text.CompareNoCase("N/A") == 0; }

// "N/A" without a known OS; otherwise whether a teaming driver version is
// reported.
const char* TeamDriverState(Host* host, const TslyString& osText) {
  if (osText.IsEmpty() || IsNA(osText)) return "N/A";
  const TslyString version = host->GetTeamDriverVersion();
  if (version.IsEmpty() || IsNA(version) || version.CompareNoCase("0.0.0") == 0) return "Not Installed";
  return "Installed";
}

// The initiator portals of an iSCSI device, read afresh.
std::vector<DataObject*> PortalsOf(DataObject* device) {
  std::vector<DataObject*> portals;
  if (device != nullptr) static_cast<iSCSI*>(device)->GetPortals(portals);
  return portals;
}

// The "iSCSI Initiator" block: printed when the host has iSCSI devices and
// either an initiator name or a device with portals.
void PrintIscsiInitiator(Host* host) {
  const std::list<DataObject*> devices = host->GetIscsiHBAs();
  if (devices.empty()) return;
  bool anyPortal = false;
  for (DataObject* device : devices)
    if (!PortalsOf(device).empty()) {
      anyPortal = true;
      break;
    }
  TslyString name;
  if (host->GetIscsiInitiatorName(name) != kModelOk) name.Empty();
  if (name.IsEmpty() && !anyPortal) return;
  PrintDisplayTitle("iSCSI Initiator");
  HostPrintRow("Name:", name.GetString() != nullptr ? name.GetString() : "");
  LogPrintf(kColourPlain, "\r\n%-20s\r\n", "Portal List");
  for (DataObject* device : devices)
    for (DataObject* portal : PortalsOf(device)) {
      StorageText text;
      static_cast<iSCSIPortal*>(portal)->GetName(text);
      LogPrintf(kColourPlain, "    %s\r\n", text.GetString() != nullptr ? text.GetString() : "");
    }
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
  HostPrintRow("Host Name:", hostName.GetString());
  HostPrintRow("OS Version Info:", osText.GetString());
  HostPrintRow("Platform:", archText.GetString());
  LogPrintf(kColourPlain, "%-20s\r\n", "Connection Details:");
  const bool remote = profile != nullptr && profile->GetConnType() != kConnTypeLocal;
  HostPrintRow("    Protocol", remote ? "RPC" : "Local");
  const char* address = profile != nullptr ? profile->GetHostName() : nullptr;
  HostPrintRow("    IP", address != nullptr ? address : "");
  if (host->GetHostOSType() == kHostOSWindows) HostPrintRow("Tarvos Driver:", TeamDriverState(host, osText));
  PrintIscsiInitiator(host);
  return true;
}
