// The information displays of a PCI function: vital signs and driver
// information.
#include "FunctionDisplays.h"

#include <cstring>

#include "CliConsole.h"
#include "Function.h"

namespace {

// The selected object when it is a PCI function; null otherwise.
Function* SelectedFunction(DataObject* object) {
  // The kind test comes before the cast, and both displays below rely on the null result to return
  // false without printing.
  if (!Function::IsFunctionKind(object)) return nullptr;
  return dynamic_cast<Function*>(object);
}

// The host's operating-system kind as the host reports it; 0 when it
// cannot be read.
uint32_t FunctionHostOsKind(DataObject* object) {
  OSVersionInfo system;
  // Clears the whole record before the host fills it in.
  memset(&system, 0, sizeof system);
  if (object->GetSystemInfo(system) != 0) return 0;
  return system.OSType;
}

// The label and value row of the function displays.
void FunctionRow(const char* label, const TslyStringT<char>& value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(kColourPlain, "%-025s : %-10s\r\n", label, value.GetString());
#pragma GCC diagnostic pop
}

void RowWhenSet(const char* label, const TslyStringT<char>& value) {
  if (!value.IsEmpty()) FunctionRow(label, value);
}

void FunctionTitle(const char* title) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(kColourPlain, "\r\n%-025s\r\n", title);
#pragma GCC diagnostic pop
  LogPrintf(kColourPlain, "-----------\r\n");
}

}  // namespace

void PrintFunctionAddressRows(const char* label, const std::vector<TslyStringT<char>>& addresses) {
  // An empty list prints nothing. The label, a blank and the two-column index take 26 columns,
  // which puts the colon under the one printed by FunctionRow. Two addresses are numbered 0 and 1.
  for (size_t i = 0; i < addresses.size(); ++i) {
    TslyStringT<char> index;
    if (addresses.size() != 1) index.Format("%d", static_cast<int>(i));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    LogPrintf(kColourPlain, "%-023s %-2s: %-10s\r\n", label, index.GetString(), addresses[i].GetString());
#pragma GCC diagnostic pop
  }
}

bool FunctionVitalSignsCxtInfo::Display() {
  Function* function = SelectedFunction(GetSelectedObject());
  if (function == nullptr) return false;
  FUNCTION_INFO info;
  // The record is read before the title, so a failure leaves no heading without rows.
  if (function->GetFunctionInfo(info) != 0) return false;

  FunctionTitle("Vital Signs");
  // Kind 1 selects the Linux wording and the IP address rows. An unreadable kind comes back as 0,
  // so that host gets the "Ndis MAC Address" label and no IP rows.
  const bool onLinux = FunctionHostOsKind(function) == 1;
  if (info.FunctionNumber != 0xFFFFFFFF) LogPrintf(kColourPlain, "%-30s %u\r\n", "Function Number", info.FunctionNumber);
  // The record keeps kbit/s; all ones is the unknown speed.
  if (info.LinkSpeed != 0xFFFFFFFF) LogPrintf(kColourPlain, "%-25s : %u\r\n", "Link Speed(in Mbps)", info.LinkSpeed / 1000);
  RowWhenSet(onLinux ? "MAC Address" : "Ndis MAC Address", info.MacAddress);
  RowWhenSet("iSCSI MAC Address", info.IscsiMacAddress);
  RowWhenSet("FCoE MAC Address", info.FcoeMacAddress);
  RowWhenSet("FCoE Node WWN", info.FcoeNodeWwn);
  RowWhenSet("FCoE Port WWN", info.FcoePortWwn);
  if (onLinux) {
    PrintFunctionAddressRows("IPv4 Address", info.IPv4Addresses);
    PrintFunctionAddressRows("IPv6 Address", info.IPv6Addresses);
  }
  if (function->IsBootDev()) {
    // The HBA answer is kept because it decides both whether the rows appear and which type is
    // named. HBA wins if both kinds report true, and a boot device that is neither prints no iSCSI
    // row.
    const bool hba = function->IsISCSIBootDevHBA();
    if (hba || function->IsISCSIBootDevNDIS()) {
      FunctionRow("iSCSI Boot", "Enabled");
      FunctionRow("iSCSI Boot Type", hba ? "HBA" : "NDIS");
    }
  }
  // Tested apart from the iSCSI case, so one function can show both kinds of boot.
  if (function->IsFcoeBootDev()) FunctionRow("FCoE Boot", "Enabled");
  return true;
}

bool FunctionDriverInfoCxtInfo::Display() {
  Function* function = SelectedFunction(GetSelectedObject());
  if (function == nullptr) return false;
  FUNCTION_INFO info;
  if (function->GetFunctionInfo(info) != 0) return false;

  FunctionTitle("Driver Information");
  RowWhenSet("Driver Version:", info.DriverVersion);
  // The date needs two things: support reported by the function and a text that is not empty.
  if (function->IsDriverDateSupported()) RowWhenSet("Driver Date:", info.DriverDate);
  RowWhenSet("Driver Name:", info.DriverName);
  // This row has no empty case; any nonzero value counts as loaded.
  FunctionRow("Driver Status:", info.DriverLoaded != 0 ? "Loaded" : "Not Loaded");
  return true;
}
