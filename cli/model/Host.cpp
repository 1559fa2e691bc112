#include "Host.h"

#include "CliDebugLog.h"
#include "HostImp.h"
#include "Ndis.h"

Host::Host(CmdSettingsObj* profile, const TslyString& reportedHostName,
           const TslyString& systemGuid) {
  static const CmdSettingsObj kNoProfile(nullptr, 0, nullptr, nullptr, nullptr, 0, false,
                                         nullptr, nullptr);
  SetImp(new HostImp(this, profile != nullptr ? *profile : kNoProfile, reportedHostName,
                     systemGuid));
  SetKind(kObjHost);
}

HostImp* Host::Imp() const { return static_cast<HostImp*>(GetImp()); }

uint32_t Host::GetHost(Host*& host) {
  host = this;
  return kModelOk;
}

uint32_t Host::GetSystemInfo(OSVersionInfo& info) { return DataObject::GetSystemInfo(info); }
uint32_t Host::GetTOEChimneyState(int& state) { return DataObject::GetTOEChimneyState(state); }
uint32_t Host::SetTOEChimneyState(int state) { return DataObject::SetTOEChimneyState(state); }
uint32_t Host::GetHostName(TslyString& name) { return DataObject::GetHostName(name); }
bool Host::HasAdminPrivilege() { return DataObject::HasAdminPrivilege(); }
uint32_t Host::ReInit(uint32_t flags, bool noRefresh) { return DataObject::ReInit(flags, noRefresh); }
uint32_t Host::GetCmdSettingsObj(CmdSettingsObj*& profile, bool selector) {
  return DataObject::GetCmdSettingsObj(profile, selector);
}

uint32_t Host::RefreshHostData() { return Imp() != nullptr ? Imp()->RefreshHostData() : kModelNoImp; }
uint32_t Host::SetAgentPassword(TslyString hostUser, TslyString hostPassword, TslyString currentPassword,
                                TslyString newPassword) {
  return Imp() != nullptr ? Imp()->SetAgentPassword(hostUser, hostPassword, currentPassword, newPassword)
                          : kModelNoImp;
}
uint32_t Host::UpdateLiveData() { return Imp() != nullptr ? Imp()->UpdateLiveData() : kModelNoImp; }
uint32_t Host::GetRefreshStatus() {
  return Imp() != nullptr ? Imp()->GetRefreshStatus() : kModelNoImp;
}
void Host::SetRefreshStatus(uint32_t status) {
  if (Imp() != nullptr) Imp()->SetRefreshStatus(status);
}
uint32_t Host::GetSystemGUID(TslyString& guid) {
  return Imp() != nullptr ? Imp()->GetSystemGUID(guid) : kModelNoImp;
}
uint32_t Host::GetHostOSInfo(HostOSInfo& info) {
  return Imp() != nullptr ? Imp()->GetHostOSInfo(info) : kModelNoImp;
}
uint32_t Host::IsSupportedOSRelease(bool& supported) {
  return Imp() != nullptr ? Imp()->IsSupportedOSRelease(supported) : kModelNoImp;
}
uint32_t Host::GetTOEChimneyStateDirect() {
  return Imp() != nullptr ? Imp()->GetTOEChimneyStateDirect() : kModelNoImp;
}
bool Host::IsLiveDataSuspended() { return Imp() != nullptr && Imp()->IsLiveDataSuspended(); }
void Host::SetLiveDataSuspended(bool suspended) {
  if (Imp() != nullptr) Imp()->SetLiveDataSuspended(suspended);
}
bool Host::IsNamed(const TslyString& name) { return Imp() != nullptr && Imp()->IsNamed(name); }
void Host::ClearChildren() {
  if (Imp() != nullptr) Imp()->ClearChildren(kReInitAll);
}
TslyString Host::GetAgentVersion() {
  return Imp() != nullptr ? Imp()->GetAgentVersion() : TslyString();
}

namespace {

// The list a handle without implementation object hands out: empty at each
// call, whatever a caller put into it.
std::vector<DataObject*>& NoObjects() {
  static std::vector<DataObject*> none;
  none.clear();
  return none;
}

}  // namespace

std::vector<DataObject*>& Host::GetAdapters() { return Imp() == nullptr ? NoObjects() : Imp()->GetAdapters(); }

bool Host::IsIPv4AddressUsedByHost(uint32_t address) {
  return Imp() != nullptr && Imp()->IsIPv4AddressUsedByHost(address);
}
bool Host::IsIPv6AddressUsedByHost(const uint8_t* address16) {
  return Imp() != nullptr && Imp()->IsIPv6AddressUsedByHost(address16);
}

namespace {

// One row of the Windows release names; 0 in a condition field means "any".
struct WindowsRelease {
  uint32_t major, minor;
  int productType;      // -1 any; otherwise the product type asked for
  bool productTypeNot;  // the product type must differ from productType
  int productTypeMax;   // -1 any; otherwise product type at most this
  uint16_t suiteMask;   // 0 any
  uint32_t buildLow, buildHigh;  // 0, 0 any
  uint8_t archNeeded;   // 0xFF any
  const char* text;
};

const WindowsRelease kWindowsReleases[] = {
    {5, 0, -1, false, -1, 0, 0, 0, 0xFF, "Windows 2000"},
    {5, 1, -1, false, -1, 0, 0, 0, 0xFF, "Windows XP"},
    {5, 2, 1, false, -1, 0, 0, 0, 1, "Windows XP"},
    {5, 2, -1, false, -1, 0, 0, 0, 0xFF, "Windows Server 2003"},
    {6, 0, 1, false, -1, 0, 0, 0, 0xFF, "Windows Vista"},
    {6, 0, 1, true, -1, 0, 0, 0, 0xFF, "Windows Server 2008"},
    {6, 1, 1, true, -1, 0, 0, 0, 0xFF, "Windows Server 2008 R2"},
    {6, 1, 1, false, -1, 0, 0, 0, 0xFF, "Windows 7"},
    {6, 2, 3, false, -1, 0, 0, 0, 0xFF, "Windows Server 2012"},
    {6, 2, 1, false, -1, 0, 0, 0, 0xFF, "Windows 8"},
    {6, 3, 1, true, -1, 0, 0, 0, 0xFF, "Windows Server 2012 R2"},
    {6, 3, 1, false, -1, 0, 0, 0, 0xFF, "Windows 8.1"},
    {10, 0, 1, false, -1, 0, 0, 0, 0xFF, "Windows 10"},
    {10, 0, -1, false, -1, 0x110, 0, 0, 0xFF, "Windows Server 2016 Nano"},
    {10, 0, -1, false, 2, 0, 0, 0, 0xFF, "Windows Server 2016"},
    {10, 0, -1, false, -1, 0, 14393, 17762, 0xFF, "Windows Server 2016"},
    {10, 0, -1, false, -1, 0, 17763, 17783, 0xFF, "Windows Server 2019"},
    {10, 0, -1, false, -1, 0, 17784, 20284, 0xFF, "Azure Stack HCI"},
    {10, 0, -1, false, -1, 0, 20285, 0xFFFFFFFFu, 0xFF, "Windows Server 2022"},
};

bool Matches(const WindowsRelease& row, const OSVersionInfo& os) {
  if (row.major != os.Version1 || row.minor != os.Version2) return false;
  if (row.productType >= 0) {
    bool same = os.ProductType == row.productType;
    if (same == row.productTypeNot) return false;
  }
  if (row.productTypeMax >= 0 && os.ProductType > row.productTypeMax) return false;
  if (row.suiteMask != 0 && os.SuiteMask != row.suiteMask) return false;
  if (row.buildHigh != 0 && (os.Version3 < row.buildLow || os.Version3 > row.buildHigh))
    return false;
  if (row.archNeeded != 0xFF && os.Architecture != row.archNeeded) return false;
  return true;
}

const char* const kLinuxDistributions[] = {
    nullptr,         "Linux SuSE",   "Linux RedHat",    "Vmware ESXi",
    "Ubuntu",        "PowerKVM",     "Oracle Linux",    "Debian Linux",
    "SunOS Solaris", "CentOS Linux", "XenServer Linux", "Citrix Hypervisor",
};

const char* ArchitectureText(uint16_t architecture) {
  switch (architecture) {
    case 1: return "64 bit (x64)";
    case 2: return "64 bit (IA64)";
    case 3: return "64 bit (PPC64)";
    case 4: return "64 bit (PPC64LE)";
    case 5: return "64 bit (ARM)";
    default: return "32 bit";
  }
}

}  // namespace

uint32_t Host::GetOSInfo(TslyString& hostName, TslyString& osText, TslyString& archText) {
  HostOSInfo info;
  info.OSInfo = OSVersionInfo();
  info.Valid = 0;
  GetHostOSInfo(info);
  hostName = info.HostName;
  osText = "N/A";
  archText = "N/A";
  bool showArchitecture = false;
  const OSVersionInfo& os = info.OSInfo;
  if (os.OSType == kHostOSWindows) {
    for (const WindowsRelease& row : kWindowsReleases) {
      if (Matches(row, os)) {
        osText = row.text;
        break;
      }
    }
    if (os.ServicePackMajor != 0) {
      TslyString sp;
      sp.Format(" SP%d", os.ServicePackMajor);
      osText += sp;
    }
    showArchitecture = os.Version1 != 0;
  } else if (os.OSType == kHostOSLinux) {
    if (os.Version1 < sizeof kLinuxDistributions / sizeof kLinuxDistributions[0] &&
        kLinuxDistributions[os.Version1] != nullptr)
      osText = kLinuxDistributions[os.Version1];
    TslyString version;
    version.Format(" %d.%d", static_cast<int>(os.Version2), static_cast<int>(os.Version3));
    osText += version;
    showArchitecture = os.Version2 != 0;
  }
  if (showArchitecture) archText = ArchitectureText(os.Architecture);
  return kModelOk;
}

std::list<Ndis*> Host::GetNdisList() {
  return Imp() != nullptr ? Imp()->GetNdisList() : std::list<Ndis*>();
}

bool Host::FindNdisByHandle(uint32_t handle, Ndis*& out) {
  DataObject* found = nullptr;
  if (Imp() == nullptr || !Imp()->FindNdisByHandle(handle, &found)) return false;
  out = static_cast<Ndis*>(found);
  return true;
}

bool Host::FindNdisByName(const TslyString& name, Ndis*& out) {
  DataObject* found = nullptr;
  if (Imp() == nullptr || !Imp()->FindNdisByName(name, &found)) return false;
  out = static_cast<Ndis*>(found);
  return true;
}

std::list<DataObject*> Host::GetIscsiHBAs() {
  return Imp() == nullptr ? std::list<DataObject*>() : Imp()->GetIscsiHBAs();
}

std::vector<DataObject*> Host::GetIscsiTargets() {
  return Imp() == nullptr ? std::vector<DataObject*>() : Imp()->GetIscsiTargets();
}

uint32_t Host::GetIscsiTargetByName(const TslyString& name, DataObject*& out) {
  out = nullptr;
  return Imp() == nullptr ? kModelNoImp : Imp()->GetIscsiTargetByName(name, out);
}

uint32_t Host::EnumerateIscsiTargets(uint32_t flags) {
  return Imp() == nullptr ? kModelNoImp : Imp()->EnumerateIscsiTargets(flags);
}
uint32_t Host::GetIscsiInitiatorName(TslyString& out) {
  return Imp() == nullptr ? kModelNoImp : Imp()->GetIscsiInitiatorName(out);
}
uint32_t Host::SetIscsiInitiatorName(TslyString name) {
  return Imp() == nullptr ? kModelNoImp : Imp()->SetIscsiInitiatorName(name);
}
uint32_t Host::SetIscsiCHAPSharedSecret(uint32_t length, TslyString secret) {
  return Imp() == nullptr ? kModelNoImp : Imp()->SetIscsiCHAPSharedSecret(length, secret.GetString());
}
std::vector<TslyString> Host::GetIsnsServers() {
  return Imp() == nullptr ? std::vector<TslyString>() : Imp()->GetIsnsServers();
}
uint32_t Host::AddIsnsServer(const TslyString& server) {
  return Imp() == nullptr ? kModelNoImp : Imp()->AddIsnsServer(server);
}
uint32_t Host::RemoveIsnsServer(const TslyString& server) {
  return Imp() == nullptr ? kModelNoImp : Imp()->RemoveIsnsServer(server);
}
uint32_t Host::RefreshIsnsServer(const TslyString& server) {
  return Imp() == nullptr ? kModelNoImp : Imp()->RefreshIsnsServer(server);
}
uint32_t Host::InitIscsiInitiator(uint32_t flags) {
  return Imp() == nullptr ? kModelNoImp : Imp()->InitIscsiInitiator(flags, false);
}
std::vector<DataObject*>& Host::GetDiscoveryPortals() {
  return Imp() == nullptr ? NoObjects() : Imp()->GetDiscoveryPortals();
}
uint32_t Host::AddDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port, uint8_t authType,
                                  const TslyString& chapName, const TslyString& chapSecret,
                                  const TslyString& initiatorChapName, const TslyString& initiatorChapSecret,
                                  const TslyString& ifaceFile, uint8_t iser) {
  return Imp() == nullptr ? kModelNoImp
                          : Imp()->AddDiscoveryPortal(hba, address, port, authType, chapName, chapSecret,
                                                      initiatorChapName, initiatorChapSecret, ifaceFile, iser);
}
uint32_t Host::RemoveDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port) {
  return Imp() == nullptr ? kModelNoImp : Imp()->RemoveDiscoveryPortal(hba, address, port);
}
uint32_t Host::RefreshDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port) {
  return Imp() == nullptr ? kModelNoImp : Imp()->RefreshDiscoveryPortal(hba, address, port);
}
uint32_t Host::AddIscsiStaticTarget(const TslyString& name, const TslyString& alias, uint32_t flag,
                                    std::vector<IpAddrRecord> addresses, const TslyString& ifaceFile) {
  return Imp() == nullptr ? kModelNoImp : Imp()->AddIscsiStaticTarget(name, alias, flag, addresses, ifaceFile);
}
uint32_t Host::RemoveIscsiStaticTarget(const TslyString& name) {
  return Imp() == nullptr ? kModelNoImp : Imp()->RemoveIscsiStaticTarget(name);
}
uint32_t Host::RemoveTargetPersistency(const TslyString& name) {
  return Imp() == nullptr ? kModelNoImp : Imp()->RemoveTargetPersistency(name, this);
}
