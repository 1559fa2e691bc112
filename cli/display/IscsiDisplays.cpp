// The iSCSI device's information displays.
#include "IscsiDisplays.h"

#include <cstring>
#include <vector>

#include "CliConsole.h"
#include "CliIds.h"
#include "DataContainer.h"
#include "Host.h"
#include "Storage.h"
#include "Utility.h"

namespace {

constexpr uint32_t kFlaggedIPv4 = 0x4;
constexpr uint32_t kFlaggedIPv6 = 0x10;

void IscsiInfoRow(const char* label, const TslyStringT<char>& value) {
  LogPrintf(kColourPlain, "%-25s : %-10s\r\n", label, value.GetString());
}

void IscsiInfoRow(const char* label, const char* value) { LogPrintf(kColourPlain, "%-25s : %-10s\r\n", label, value); }

void IscsiHeading(const char* title, const char* rule) {
  LogPrintf(kColourPlain, "\r\n%-25s\r\n", title);
  LogPrintf(kColourPlain, "%s\r\n", rule);
}

const char* IscsiYesNo(uint8_t flag) { return flag != 0 ? "yes" : "no"; }
const char* TrueFalse(bool flag) { return flag ? "True" : "False"; }
const char* EnableDisable(uint32_t word) { return word != 0 ? "Enable" : "Disable"; }

// The selected iSCSI device; null for another kind.
iSCSI* IscsiSelectedDevice(DataObject* object) {
  return object != nullptr && object->GetType() == kObjIscsi ? static_cast<iSCSI*>(object) : nullptr;
}

bool OnWindowsHost(DataObject* object) {
  Host* host = nullptr;
  OSVersionInfo os = {};
  return object->GetHost(host) == 0 && host != nullptr && host->GetSystemInfo(os) == 0 &&
         os.OSType == kHostOSWindows;
}

const char* SessionTypeText(uint32_t code) {
  static const char* const kTypes[] = {"Normal", "Discovery", "Information", "Data", "Boot"};
  return code >= 1 && code <= 5 ? kTypes[code - 1] : "N/A";
}

const char* AuthText(uint32_t code) { return code == 1 ? "CHAP" : code == 2 ? "Mutual CHAP" : "None"; }
const char* DigestText(uint32_t code) { return code == 1 ? "CRC32" : "None"; }

TslyStringT<char> PortalText(const IscsiPortalAddress& portal) {
  IpAddrRecord record;
  record.family = portal.Family;
  if (portal.Family == kModelFamilyIPv4)
    memcpy(record.address, &portal.IpV4Address, sizeof portal.IpV4Address);
  else if (portal.Family == kModelFamilyIPv6)
    memcpy(record.address, portal.IpV6Address, sizeof record.address);
  else
    return TslyStringT<char>();
  return IpAddrText(record);
}

void IscsiSessionRow(const char* label, const char* value) { LogPrintf(kColourPlain, "    %-30s %s\r\n", label, value); }
void IscsiSessionRow(const char* label, uint32_t value) { LogPrintf(kColourPlain, "    %-30s %u\r\n", label, value); }
void ConnectionRow(const char* label, const char* value) {
  LogPrintf(kColourPlain, "        %-26s %s\r\n", label, value);
}
void ConnectionRow(const char* label, uint32_t value) { LogPrintf(kColourPlain, "        %-26s %u\r\n", label, value); }

void PrintSession(iSCSISession* session) {
  TslyStringT<char> id;
  session->GetSessionId(id);
  LogPrintf(kColourPlain, "%-30s\r\n", id.GetString());
  IscsiSessionInfo info{};
  session->GetiSCSISessionInfo(info);
  IscsiSessionRow("Target", info.TargetName.GetString());
  IscsiSessionRow("Session State", info.Connected ? "Connected" : "Disconnected");
  IscsiSessionRow("Target Portal", PortalText(info.TargetPortal).GetString());
  IscsiSessionRow("Initiator Portal", PortalText(info.InitiatorPortal).GetString());
  IscsiSessionRow("Session Type", SessionTypeText(info.SessionType));
  IscsiSessionRow("InitialR2T", TrueFalse(info.InitialR2T));
  IscsiSessionRow("Immediate Data", TrueFalse(info.ImmediateData));
  IscsiSessionRow("Max Outstanding R2T", info.MaxOutstandingR2T);
  LogPrintf(kColourPlain, "    %-30s   \r\n", "Max Unsolicited -");
  IscsiSessionRow("  First Data Burst Length", info.MaxUnsolicitedFirstDataBurstLength);
  IscsiSessionRow("Data Sequence In Order", TrueFalse(info.DataSequenceInOrder));
  IscsiSessionRow("Data PDU In Order", TrueFalse(info.DataPDUInOrder));
  IscsiSessionRow("Error Recovery Level", static_cast<uint32_t>(info.ErrorRecoveryLevel));
  IscsiSessionRow("Max Connection Per Session", info.MaxConnections);
  LogPrintf(kColourPlain, "\r\n    %-25s\r\n", "Connection");
  ConnectionRow("Local TCP Port", static_cast<uint32_t>(info.InitiatorPort));
  ConnectionRow("Remote TCP Port", static_cast<uint32_t>(info.TargetPort));
  ConnectionRow("Authentication Type", AuthText(info.AuthType));
  ConnectionRow("Header Digest", DigestText(info.HeaderDigest));
  ConnectionRow("Data Digest", DigestText(info.DataDigest));
}

}  // namespace

bool IscsiDriverInfoCxtInfo::Display() {
  iSCSI* device = IscsiSelectedDevice(GetSelectedObject());
  if (device == nullptr) return false;
  IscsiDeviceInfo info;
  if (device->GetISCSIInfo(info) != 0) return false;
  IscsiHeading("Driver Information", "-----------");
  IscsiInfoRow("Driver Name:", info.DriverName);
  OSVersionInfo os = {};
  if (device->GetSystemInfo(os) == 0 && os.OSType == kHostOSWindows)
    IscsiInfoRow("Driver Status:", info.DriverLoaded != 0 ? "Loaded" : "Not Loaded");
  IscsiInfoRow("Driver Version:", info.DriverVersion);
  if (device->IsDriverDateSupported()) IscsiInfoRow("Driver Date:", info.DriverDate);
  return true;
}

bool IscsiDriverParamsCxtInfo::Display() {
  iSCSI* device = IscsiSelectedDevice(GetSelectedObject());
  if (device == nullptr) return false;
  IscsiDeviceInfo info;
  if (device->GetISCSIInfo(info) != 0) return false;
  IscsiHeading("Driver Parameters", "-----------");
  const struct {
    const char* label;
    uint8_t value;
  } flags[] = {{"Initial R2T", info.InitialR2T},
               {"Immediate Data", info.ImmediateData},
               {"Data Sequence in Order", info.DataSequenceInOrder},
               {"Data PDU in Order", info.DataPDUInOrder}};
  for (const auto& f : flags) IscsiInfoRow(f.label, IscsiYesNo(f.value));
  const struct {
    const char* label;
    uint32_t value;
  } values[] = {{"Max Outstanding R2T", info.MaxOutstandingR2T},
                {"First Data Burst Length", info.FirstBurstLength},
                {"Max Data Burst Length", info.MaxBurstLength},
                {"Error Recovery Level", info.ErrorRecoveryLevel},
                {"Default Time to Wait", info.DefaultTimeToWait},
                {"Default Time to Retain", info.DefaultTimeToRetain},
                {"Max Connections", info.MaxConnections}};
  for (const auto& v : values) LogPrintf(kColourPlain, "%-25s : %-10u\r\n", v.label, v.value);
  return true;
}

bool IscsiVitalSignsCxtInfo::Display() {
  iSCSI* device = IscsiSelectedDevice(GetSelectedObject());
  if (device == nullptr) return false;
  const bool windows = OnWindowsHost(device);
  IscsiHeading("Vital Signs", "-----------");
  IscsiDeviceInfo info;
  const bool read = device->GetISCSIInfo(info) == 0;
  if (!read) info = IscsiDeviceInfo();
  IscsiInfoRow("iSCSI MAC Address:", read ? info.MacAddress.GetString() : "N/A");
  bool met = false;
  for (const IscsiIPv4Info& entry : info.IPv4Addresses) {
    met = true;
    TslyStringT<char> address = gUtil.IPv4ToString(entry.IpV4Address);
    if ((entry.Flags & kFlaggedIPv4) != 0) address += "*";
    LogPrintf(kColourPlain, "\r\n*** IPv4 Configuration  %s ***\r\n", address.GetString());
    IscsiInfoRow("IPv4 DHCP", EnableDisable(entry.EnableDHCP));
    IscsiInfoRow("IPv4 Address", address);
    if (windows) {
      IscsiInfoRow("IPv4 Subnet Mask", gUtil.IPv4ToString(entry.SubnetMask));
      IscsiInfoRow("IPv4 Default Gateway", gUtil.IPv4ToString(entry.DefaultGateway));
    }
  }
  for (const IscsiIPv6Info& entry : info.IPv6Addresses) {
    met = true;
    TslyStringT<char> address = gUtil.IPv6ToString(entry.IpV6Address);
    if ((entry.Flags & kFlaggedIPv6) != 0) address += "*";
    LogPrintf(kColourPlain, "\r\n*** IPv6 Configuration  %s ***\r\n", address.GetString());
    IscsiInfoRow("IPv6 DHCP", EnableDisable(entry.EnableDHCP));
    IscsiInfoRow("IPv6 Address", address);
    if (windows) {
      LogPrintf(kColourPlain, "%-25s : %-10d\r\n", "IPv6 Scope Id", static_cast<int>(entry.ScopeId));
      LogPrintf(kColourPlain, "%-25s : %-10d\r\n", "IPv6 Flow Info", static_cast<int>(entry.FlowInfo));
      IscsiInfoRow("IPv6 Default Gateway", gUtil.IPv6ToString(entry.DefaultGateway));
    }
  }
  std::vector<DataObject*> sessions;
  device->GetSessions(sessions);
  for (size_t i = 0; i < sessions.size(); ++i) {
    if (i == 0) LogPrintf(kColourPlain, "\r\n%-25s\r\n", "Session List");
    met = true;
    iSCSISession* session = static_cast<iSCSISession*>(sessions[i]);
    TslyStringT<char> id;
    if (session->GetSessionId(id) != 0) id.Empty();
    IscsiSessionInfo record{};
    if (session->GetiSCSISessionInfo(record) != 0) continue;
    TslyStringT<char> ends;
    ends.Format("%s to %s", record.InitiatorAddress.GetString(), record.TargetAddress.GetString());
    LogPrintf(kColourPlain, "   %-35s %-10s %u\r\n", id.GetString(), ends.GetString(), static_cast<unsigned>(i));
  }
  return met;
}

bool IscsiPortalInfoCxtInfo::Display() {
  DataObject* object = GetSelectedObject();
  if (object == nullptr || object->GetType() != kObjIscsiPortal) return false;
  IpAddrRecord address;
  if (static_cast<iSCSIPortal*>(object)->GetPortalInfo(address) != 0) return false;
  IscsiHeading("iSCSI Portal Information", "-------------------");
  LogPrintf(kColourPlain, "%-25s %s\r\n", "Portal IP", IpAddrText(address).GetString());
  IscsiSessionInfoCxtInfo sessions(target);
  sessions.Display();
  return true;
}

bool IscsiSessionInfoCxtInfo::Display() {
  DataObject* object = GetSelectedObject();
  if (object == nullptr) return false;
  std::vector<DataObject*> sessions;
  if (object->GetType() == kObjIscsiPortal) {
    iSCSI* device = dynamic_cast<iSCSI*>(object->GetParent());
    if (device == nullptr) return false;
    std::vector<DataObject*> enumerated;
    device->GetSessions(enumerated);
    sessions = static_cast<iSCSIPortal*>(object)->GetSessions();
  } else if (object->GetType() == kObjIscsiTarget) {
    sessions = static_cast<iSCSITarget*>(object)->GetSessions(nullptr);
  } else {
    return false;
  }
  for (size_t i = 0; i < sessions.size(); ++i) {
    if (i == 0) IscsiHeading("iSCSI Session Information", "-------------------------");
    PrintSession(static_cast<iSCSISession*>(sessions[i]));
  }
  return !sessions.empty();
}

namespace {

const char* TargetTypeText(uint32_t code) {
  static const char* const kTypes[] = {"Static", "iSNS Discovered", "Member of Discovery Group", "Persistent",
                                       "Unknown", "HBA Discovered", "iSER"};
  return code < sizeof kTypes / sizeof kTypes[0] ? kTypes[code] : "Unknown";
}

// The connected host of the name the target was listed through.
Host* ListingHost(const TslyStringT<char>& name) {
  for (DataObject* object : DataContainer::GetInstance()->GetHosts()) {
    Host* host = dynamic_cast<Host*>(object);
    if (host != nullptr && host->IsNamed(name)) return host;
  }
  return nullptr;
}

void TargetRow(const char* label, const char* value) { LogPrintf(kColourPlain, "%-25s %s\r\n", label, value); }

void TargetRowUnlessEmpty(const char* label, const TslyStringT<char>& value) {
  if (!value.IsEmpty()) TargetRow(label, value.GetString());
}

void Join(TslyStringT<char>& list, const TslyStringT<char>& item) {
  if (!list.IsEmpty()) list += ",";
  list += item;
}

}  // namespace

bool IscsiTargetInfoCxtInfo::Display() {
  DataObject* object = GetSelectedObject();
  if (object == nullptr || object->GetType() != kObjIscsiTarget) return false;
  iSCSITarget* iscsiTarget = static_cast<iSCSITarget*>(object);
  Host* host = ListingHost(target->GetName());
  if (host == nullptr) {
    LogPrintf(kColourError, "Host is not found.\n");
    return false;
  }
  IscsiTargetInfo info;
  iscsiTarget->GetTargetInfoOfHost(host, info);
  IscsiHeading("iSCSI Target Information", "-------------------------");
  TargetRow("Target Type", TargetTypeText(info.Type));
  std::vector<IpAddrRecord> portals;
  iscsiTarget->GetPortals(host, portals);
  TslyStringT<char> portalList;
  for (const IpAddrRecord& portal : portals) Join(portalList, IpAddrText(portal));
  TargetRowUnlessEmpty("Portal List", portalList);
  TargetRowUnlessEmpty("Target IQN Name", info.Name);
  TargetRowUnlessEmpty("Target Alias", info.Alias);
  TargetRow("Persistency Flag", info.Persistent ? "Yes" : "No");
  TslyStringT<char> lunList;
  for (DataObject* item : iscsiTarget->GetLUNs(host)) {
    LUN* lun = static_cast<LUN*>(item);
    TslyStringT<char> name;
    if (lun->IsStale() || lun->GetDisplayName(name) != 0) continue;
    Join(lunList, name);
  }
  TargetRowUnlessEmpty("LUN List", lunList);
  IscsiSessionInfoCxtInfo sessions(target);
  sessions.Display();
  return true;
}
