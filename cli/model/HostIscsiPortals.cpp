// The host's SendTargets discovery portals: read from every iSCSI device of
// the host, added through the device of an HBA instance name, removed by
// address, and asked for their targets again.
#include "HostImp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CliDebugLog.h"
#include "Function.h"
#include "HostApiIscsiDevice.h"
#include "HostApiIscsiObj.h"
#include "Storage.h"
#include "StorageHostApi.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Utility.h"

namespace {

typedef TslyDebugPelorCli HostPortalsLog;

enum : uint32_t {
  kPortalEnumerationFailed = 111,
  kPortalExists = 116,
  kNoSuchPortal = 117,
  kPortalAddFailed = 78,
  kPortalRemoveFailed = 79,
  kPortalRefreshFailed = 80,
};

const char* HostPortalsText(const TslyString& text) { return text.GetString() == nullptr ? "" : text.GetString(); }

void HostPortalsLogFailure(const char* call, const char* where, GAM_STATUS rc) {
  HostPortalsLog::Print(kCliLogDebug, "%s() call in %s()failed return code = %lu\r\n", call, where,
             static_cast<unsigned long>(static_cast<uint32_t>(rc)));
}

// A portal's entry; false when it cannot be read.
bool EntryOf(DataObject* portal, DiscoveryPortalEntry& out) {
  return portal != nullptr && static_cast<iSCSIDiscoveryPortal*>(portal)->GetPortalInfo(out) == kModelOk;
}

// The first characters of `name`, as many as `prefix` has, equal `prefix`
// ignoring case.
bool StartsWithNoCase(const TslyString& name, const TslyString& prefix) {
  const size_t n = strlen(HostPortalsText(prefix));
  return strlen(HostPortalsText(name)) >= n && strncasecmp(HostPortalsText(name), HostPortalsText(prefix), n) == 0;
}

void PortalsLogGs(const char* call, GAM_STATUS rc) {
  HostPortalsLog::Print(kCliLogDebug, "%s: Failed with gs = %u", call, static_cast<unsigned>(static_cast<uint32_t>(rc)));
}

// The portals of one iSCSI device, in the order the host gives them. A
// portal reported without an IPv4 address is an IPv6 one, whatever its
// IPv4 flag says. A device whose portals cannot be listed adds none.
void DevicePortals(uint32_t hostId, uint32_t device, std::vector<SendTargetPortal>& out) {
  uint32_t count = 0;
  GAM_STATUS rc = GAM_GetISCSIDiscoveryPortalHandles(device, &count, nullptr);
  if (rc != 0 || count == 0) {
    PortalsLogGs("GAM_GetISCSIDiscoveryPortalHandles", rc);
    return;
  }
  std::vector<uint32_t> handles(count, 0);
  uint32_t filled = count;
  rc = GAM_GetISCSIDiscoveryPortalHandles(device, &filled, handles.data());
  if (rc != 0) {
    PortalsLogGs("GAM_GetISCSIDiscoveryPortalHandles", rc);
    return;
  }
  if (filled < count) handles.resize(filled);
  if (handles.empty()) return;
  std::vector<GAM_PORTAL_R_INFO> records(handles.size());
  std::vector<GAM_PORTAL_R_INFO*> pointers(handles.size());
  for (size_t i = 0; i < records.size(); ++i) {
    memset(&records[i], 0, sizeof records[i]);
    records[i].Version = 1;
    pointers[i] = &records[i];
  }
  rc = GAM_GetISCSIDiscoveryPortalInfos(hostId, static_cast<uint32_t>(handles.size()), handles.data(), pointers.data(), 0);
  if (rc != 0) {
    PortalsLogGs("GAM_GetISCSIDiscoveryPortalInfos", rc);
    return;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const GAM_PORTAL_R_INFO& r = records[i];
    SendTargetPortal portal;
    portal.handle = handles[i];
    portal.entry.Number = r.InitiatorPort;
    portal.entry.Hba = storage_api::FieldText(r.HBAInstanceName);
    const uint32_t v4 = r.IpV4Address;
    if (v4 != 0) {
      portal.entry.Address.family = kModelFamilyIPv4;
      memcpy(portal.entry.Address.address, &v4, sizeof v4);
    } else {
      portal.entry.Address.family = kModelFamilyIPv6;
      memcpy(portal.entry.Address.address, r.IpV6Address, sizeof portal.entry.Address.address);
    }
    portal.entry.Address.port = r.PortNumber;
    out.push_back(portal);
  }
}

// The iface-file names of an iSCSI device; false when they cannot be read.
bool IfaceFileNames(uint32_t device, std::vector<TslyString>& out) {
  uint32_t count = 0;
  if (GAM_GetiSCSIIFaceFileInfo(device, &count, nullptr) != 0) return false;
  std::vector<GAM_ISCSI_IFACE_INFO> files(count);
  std::vector<GAM_ISCSI_IFACE_INFO*> pointers(count);
  for (uint32_t i = 0; i < count; ++i) {
    memset(&files[i], 0, sizeof files[i]);
    pointers[i] = &files[i];
  }
  uint32_t filled = count;
  if (count != 0 && GAM_GetiSCSIIFaceFileInfo(device, &filled, pointers.data()) != 0) return false;
  for (uint32_t i = 0; i < filled && i < count; ++i) out.push_back(storage_api::FieldText(files[i].ifaceFileName));
  return true;
}

}  // namespace

uint32_t GAMAPI_ReportIScsiSendTargetPortals(HostImp& host, std::vector<SendTargetPortal>& records) {
  ScopedLock hold(&host.mCS);
  for (DataObject* a : host.GetAdapters()) {
    if (a == nullptr) continue;
    for (DataObject* p : static_cast<PhysicalAdapter*>(a)->GetPorts()) {
      if (p == nullptr) continue;
      for (DataObject* f : static_cast<PhysicalPort*>(p)->GetFunctions()) {
        if (f == nullptr) continue;
        iSCSI* device = nullptr;
        const uint32_t rc = static_cast<Function*>(f)->GetISCSI(device);
        if (rc != kModelOk || device == nullptr) {
          HostPortalsLog::Print(kCliLogDebug, "FunctionsCol[i3]->GetISCSI(piSCSI): Failed with gs = %u", rc);
          continue;
        }
        DevicePortals(host.GetHandle(), device->GetHandle(), records);
      }
    }
  }
  return kModelOk;
}

uint32_t HostImp::EnumerateDiscoveryPortals() {
  ScopedLock hold(&mCS);
  std::vector<SendTargetPortal> records;
  const uint32_t rc = GAMAPI_ReportIScsiSendTargetPortals(*this, records);
  if (rc != 0) {
    HostPortalsLog::Print(kCliLogDebug,
                          "GAMAPI_ReportIScsiSendTargetPortals() call in HostImp::EnumerateDiscoveryPortals() failed return code = %lu\r\n",
                          static_cast<unsigned long>(rc));
    return kPortalEnumerationFailed;
  }

  // The targets keep copies of the portals' entries, not the portals.
  for (DataObject* portal : m_discoveryPortals) delete portal;
  m_discoveryPortals.clear();

  for (const SendTargetPortal& record : records) {
    bool duplicate = false;
    for (DataObject* made : m_discoveryPortals) {
      DiscoveryPortalEntry entry;
      if (EntryOf(made, entry) && entry.Hba.CompareNoCase(HostPortalsText(record.entry.Hba)) == 0 &&
          SameIpAddr(entry.Address, record.entry.Address, true)) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) continue;
    iSCSIDiscoveryPortal* portal = new iSCSIDiscoveryPortal(record.entry);
    portal->SetParent(GetOwner());
    portal->SetHandle(record.handle);
    m_discoveryPortals.push_back(portal);
  }
  return kModelOk;
}

uint32_t HostImp::GetIscsiHBAByName(const TslyString& name, TslyString& mac, uint32_t& handle) {
  for (DataObject* device : GetIscsiHBAs()) {
    IscsiDeviceInfo info;
    if (static_cast<iSCSI*>(device)->GetISCSIInfo(info) != kModelOk) continue;
    if (info.InstanceId.CompareNoCase(HostPortalsText(name)) != 0) continue;
    mac = info.MacAddress;
    handle = device->GetHandle();
    return kModelOk;
  }
  return kModelNoAnswer;
}

uint32_t HostImp::AddDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port,
                                     uint8_t authType, const TslyString& chapName, const TslyString& chapSecret,
                                     const TslyString& initiatorChapName, const TslyString& initiatorChapSecret,
                                     const TslyString& ifaceFile, uint8_t iser) {
  ScopedLock hold(&mCS);
  TslyString mac;
  uint32_t device = 0;
  const uint32_t found = GetIscsiHBAByName(hba, mac, device);
  // On Linux a portal names the iface file it was discovered through: a
  // portal of one of the device's iface files is the device's too.
  std::vector<TslyString> files;
  if (found == kModelOk && m_osKind == kHostOSLinux) IfaceFileNames(device, files);
  for (DataObject* portal : m_discoveryPortals) {
    DiscoveryPortalEntry entry;
    if (!EntryOf(portal, entry)) continue;
    if (IpAddrText(entry.Address).CompareNoCase(HostPortalsText(address)) != 0 || entry.Address.port != port) continue;
    bool ours = StartsWithNoCase(entry.Hba, hba);
    for (const TslyString& file : files) ours = ours || entry.Hba.CompareNoCase(HostPortalsText(file)) == 0;
    if (ours) return kPortalExists;
  }
  if (found != kModelOk) return found;
  const GAM_STATUS rc =
      GAM_ISCSIAddDiscoveryPortal(device, HostPortalsText(address), port, authType, HostPortalsText(chapName), HostPortalsText(chapSecret),
                                  HostPortalsText(initiatorChapName), HostPortalsText(initiatorChapSecret), HostPortalsText(ifaceFile), iser);
  if (rc != 0) {
    HostPortalsLogFailure("GAM_ISCSIAddDiscoveryPortal", "HostImp::AddDiscoveryPortal", rc);
    return kPortalAddFailed;
  }
  return RefreshAfterChange("HostImp::InitIscsiInitiator", true);
}

// The portal of the address is removed, whatever its HBA and its port: the
// first of the address and port, else the first of the address, so that an
// administrator who names the address alone (the port then 3260) removes the
// portal listed at it.
uint32_t HostImp::RemoveDiscoveryPortal(const TslyString& /*hba*/, const TslyString& address, uint16_t port) {
  ScopedLock hold(&mCS);
  IpAddrRecord wanted;
  if (!ParseIpAddr(HostPortalsText(address), port, wanted)) return kModelNoAnswer;
  auto match = [&](bool withPort) {
    for (auto it = m_discoveryPortals.begin(); it != m_discoveryPortals.end(); ++it) {
      DiscoveryPortalEntry entry;
      if (EntryOf(*it, entry) && SameIpAddr(entry.Address, wanted, withPort)) return it;
    }
    return m_discoveryPortals.end();
  };
  auto found = match(true);
  if (found == m_discoveryPortals.end()) found = match(false);
  if (found == m_discoveryPortals.end()) return kNoSuchPortal;
  return RemovePortalFromHost(found);
}

uint32_t HostImp::RemoveDiscoveryPortalObject(DataObject* portal) {
  ScopedLock hold(&mCS);
  if (portal == nullptr) return kNoSuchPortal;
  auto found = std::find(m_discoveryPortals.begin(), m_discoveryPortals.end(), portal);
  if (found == m_discoveryPortals.end()) return kNoSuchPortal;
  DiscoveryPortalEntry entry;
  if (!EntryOf(portal, entry)) return kModelNoAnswer;
  return RemovePortalFromHost(found);
}

// The host forgets the portal; the model drops it and reads the portals and
// targets anew.
uint32_t HostImp::RemovePortalFromHost(std::vector<DataObject*>::iterator found) {
  const GAM_STATUS rc = GAM_ISCSIRemoveDiscoveryPortal((*found)->GetHandle());
  if (rc != 0) {
    HostPortalsLogFailure("GAM_ISCSIRemoveDiscoveryPortal", "HostImp::RemoveDiscoveryPortal", rc);
    return kPortalRemoveFailed;
  }
  DataObject* portal = *found;
  m_discoveryPortals.erase(found);
  DeleteDiscoveryPortal(portal);
  return RefreshAfterChange("HostImp::InitIscsiInitiator", true);
}

// Its targets forget the portal first.
void HostImp::DeleteDiscoveryPortal(DataObject* portal) {
  DiscoveryPortalEntry entry;
  if (!EntryOf(portal, entry)) return;
  for (DataObject* target : static_cast<iSCSIDiscoveryPortal*>(portal)->GetTargets())
    if (target != nullptr) static_cast<iSCSITarget*>(target)->RemoveDiscoveryPortal(entry);
  delete portal;
}

uint32_t HostImp::RefreshDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port) {
  ScopedLock hold(&mCS);
  IpAddrRecord wanted;
  if (!ParseIpAddr(HostPortalsText(address), port, wanted)) return kModelNoAnswer;
  DataObject* match = nullptr;
  for (DataObject* portal : m_discoveryPortals) {
    DiscoveryPortalEntry entry;
    if (EntryOf(portal, entry) && StartsWithNoCase(entry.Hba, hba) && SameIpAddr(entry.Address, wanted, true)) {
      match = portal;
      break;
    }
  }
  // On Linux a portal names the iface file it was added through, not the
  // device: the device's iface files lead to it (the last match is taken).
  if (match == nullptr && m_osKind == kHostOSLinux) {
    for (DataObject* device : GetIscsiHBAs()) {
      IscsiDeviceInfo info;
      std::vector<TslyString> files;
      if (device == nullptr || static_cast<iSCSI*>(device)->GetISCSIInfo(info) != kModelOk ||
          !IfaceFileNames(device->GetHandle(), files))
        continue;
      if (info.InstanceId.CompareNoCase(HostPortalsText(hba)) != 0) continue;
      for (DataObject* portal : m_discoveryPortals) {
        DiscoveryPortalEntry entry;
        if (!EntryOf(portal, entry)) continue;
        for (const TslyString& file : files)
          if (entry.Hba.CompareNoCase(HostPortalsText(file)) == 0) match = portal;
      }
    }
  }
  if (match == nullptr) return kNoSuchPortal;
  const GAM_STATUS rc = GAM_Refresh(match->GetHandle(), kReInitAll);
  if (rc != 0) {
    HostPortalsLogFailure("GAM_Refresh", "HostImp::RefreshDiscoveryPortal", rc);
    return kPortalRefreshFailed;
  }
  EnumerateIscsiTargets(kTargetsAfterChange);
  return kModelOk;
}

// A target discovered through a SendTargets portal, named by a text that
// holds "SendTargets:*" followed by the portal's address, port and HBA
// instance name, each after one blank: the target and every portal of that
// address, port and HBA come to know each other.
uint32_t HostImp::LinkTargetToDiscoveryPortal(const TslyString& text, DataObject* target) {
  const std::string whole = HostPortalsText(text);
  static const char kMarker[] = "SendTargets:*";
  const size_t at = whole.find(kMarker);
  if (at == std::string::npos) return kModelNoAnswer;
  const std::string rest = whole.substr(at + sizeof kMarker - 1);
  const size_t firstBlank = rest.find(' ');
  const size_t secondBlank = firstBlank == std::string::npos ? std::string::npos : rest.find(' ', firstBlank + 1);
  const std::string address = rest.substr(0, firstBlank);
  const std::string port =
      firstBlank == std::string::npos ? std::string() : rest.substr(firstBlank + 1, secondBlank - firstBlank - 1);
  const std::string hba = secondBlank == std::string::npos ? std::string() : rest.substr(secondBlank + 1);
  IpAddrRecord wanted;
  if (!ParseIpAddr(address.c_str(), static_cast<uint32_t>(strtoul(port.c_str(), nullptr, 10)), wanted))
    return kModelNoAnswer;
  for (DataObject* portal : m_discoveryPortals) {
    DiscoveryPortalEntry entry;
    if (!EntryOf(portal, entry) || entry.Hba.CompareNoCase(hba.c_str()) != 0 ||
        !SameIpAddr(entry.Address, wanted, true))
      continue;
    if (target != nullptr) static_cast<iSCSITarget*>(target)->AddDiscoveryPortal(entry);
    static_cast<iSCSIDiscoveryPortal*>(portal)->AddTarget(target);
  }
  return kModelOk;
}
