// The iSCSI device's information displays.
#include "IscsiDisplays.h"

#include "CliConsole.h"
#include "CliIds.h"
#include "Storage.h"

namespace {

void Row(const char* label, const TslyStringT<char>& value) {
  LogPrintf(kColourPlain, "%-25s : %-10s\r\n", label, value.GetString());
}

}  // namespace

bool IscsiDriverInfoCxtInfo::Display() {
  DataObject* object = GetSelectedObject();
  if (object == nullptr || object->GetType() != kObjIscsi) return false;
  IscsiDeviceInfo info;
  if (static_cast<iSCSI*>(object)->GetISCSIInfo(info) != 0) return false;
  LogPrintf(kColourPlain, "\r\n%-25s\r\n", "Driver Information");
  LogPrintf(kColourPlain, "-----------\r\n");
  Row("Driver Name:", info.DriverName);
  OSVersionInfo os = {};
  if (object->GetSystemInfo(os) == 0 && os.OSType == kHostOSWindows)
    Row("Driver Status:", TslyStringT<char>(info.DriverLoaded != 0 ? "Loaded" : "Not Loaded"));
  Row("Driver Version:", info.DriverVersion);
  if (object->IsDriverDateSupported()) Row("Driver Date:", info.DriverDate);
  return true;
}
