#include "HostImp.h"

#include <cstring>
#include <new>

#include "CliDebugLog.h"
#include "PhysicalAdapter.h"
#include "Team.h"
#include "Utility.h"

namespace {

typedef TslyDebugPelorCli HostLog;

}  // namespace

HostImp::HostImp(DataObject* host, const CmdSettingsObj& profile,
                 const TslyString& /*reportedHostName*/, const TslyString& systemGuid)
    : DataObjectImp(host),
      m_profile("localhost", 80, "http", nullptr, nullptr, kConnTypeRemote, false, "basic",
                nullptr) {
  m_hostOSCache.OSInfo = OSVersionInfo();
  m_hostOSCache.Valid = 0;
  m_osRecord = OSVersionInfo();
  memset(&m_systemInfo, 0, sizeof m_systemInfo);
  m_profile = profile;
  m_systemGuid = systemGuid;
}

HostImp::~HostImp() {
  ScopedLock hold(&mCS);
  ClearChildren(kReInitAll);
}

uint32_t HostImp::HostHandle() const { return static_cast<uint32_t>(m_profile.GetHostHandle()); }

uint32_t HostImp::ReInit(uint32_t flags, bool alreadyRefreshed) {
  ScopedLock hold(&mCS);
  m_hostOSCache.Valid = 0;

  if (!alreadyRefreshed) {
    GAM_STATUS rc = GAM_Refresh(GetHandle(), 0xFFFFFFFFu);
    if (rc != 0) {
      HostLog::Print(kCliLogDebug, "GAM_Refresh() call in HostImp::ReInit()failed return code = %lu\r\n",
                 static_cast<unsigned long>(static_cast<uint32_t>(rc)));
      return kModelHostCallFailed;
    }
  }

  if (!m_systemInfoValid) {
    memset(&m_systemInfo, 0, sizeof m_systemInfo);
    m_osRecord = OSVersionInfo();
    if (GAM_GetSystemInfo(HostHandle(), &m_systemInfo) == 0) {
      m_systemInfoValid = true;
      if (HostImp::GetSystemInfo(m_osRecord) != kModelOk) m_systemInfoValid = false;
    }
    m_osKind = m_systemInfo.OperatingSystem;
    SetCachedHostOSType(m_osKind);
  }

  if (m_reportedHostName.IsEmpty()) {
    GAM_HostInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    GAM_STATUS rc = GAM_GetHostInfo(HostHandle(), &info);
    if (rc == 0) {
      info.HostName[sizeof info.HostName - 1] = '\0';
      info.SystemGUID[sizeof info.SystemGUID - 1] = '\0';
      info.AgentVersion[sizeof info.AgentVersion - 1] = '\0';
      m_reportedHostName = info.HostName;
      m_systemGuid = info.SystemGUID;
      m_agentVersion = info.AgentVersion;
    } else {
      HostLog::Print(kCliLogDebug,
                 "GAM_GetHostInfo() call in HostImp::ReInit()failed return code = %lu\r\n",
                 static_cast<unsigned long>(static_cast<uint32_t>(rc)));
      m_reportedHostName.Empty();
    }
  }

  if (flags == kReInitAll) ClearChildren(kReInitAll);
  if (flags & kReInitIscsi) InitIscsiInitiator(flags, true);
  if (flags & kReInitInitiator) {
    ReadInitiatorName();
    InitRegFOFBStat();
  }
  if (flags & kReInitAdapters) BuildAdapters(flags);
  uint32_t result = kModelOk;
  if ((flags & kReInitTeams) && m_osKind == kHostOSWindows) result = BuildTeams();
  // The portals hang below the iSCSI devices the adapters just built.
  EnumerateDiscoveryPortals();
  return result;
}

uint32_t GAMAPI_GetAdapters(uint32_t hostHandle, uint32_t& count, uint32_t*& handles) {
  HostLog::Print(kCliLogInfo, "GAMAPI_GetAdapters: Get adapters for host handle %u", hostHandle);
  uint32_t n = 0;
  GAM_STATUS rc = GAM_GetAdapterHandles(hostHandle, &n, nullptr);
  if (rc != 0) {
    HostLog::Print(kCliLogDebug, "GAMAPI_GetAdapters failed(1) with status %d", rc);
  } else {
    HostLog::Print(kCliLogInfo, "GAMAPI_GetAdapters: calling VtDM_GetAdapterHandles Count %d",
               static_cast<int>(n));
    if (n == 0) {
      HostLog::Print(kCliLogInfo, "End GAMAPI_GetAdapters: No Device in system");
    } else {
      handles = new (std::nothrow) uint32_t[n]();
      if (handles == nullptr) {
        count = 0;
        return GAM_STATUS_FAILED;
      }
      rc = GAM_GetAdapterHandles(hostHandle, &n, handles);
      if (rc != 0) {
        HostLog::Print(kCliLogDebug, "GAMAPI_GetAdapters failed(2) with status %d", rc);
      } else {
        count = n;
        HostLog::Print(kCliLogInfo, "GAMAPI_GetAdapters: Success");
      }
    }
  }
  HostLog::Print(kCliLogInfo, "End GAMAPI_GetAdapters");
  return static_cast<uint32_t>(rc);
}

void HostImp::BuildAdapters(uint32_t flags) {
  ClearChildren(kReInitAdapters);
  uint32_t count = 0;
  uint32_t* handles = nullptr;
  uint32_t rc = GAMAPI_GetAdapters(GetHandle(), count, handles);
  if (rc != 0 || handles == nullptr) {
    HostLog::Print(kCliLogDebug,
               "GAMAPI_GetAdapters() call in HostImp::ReInit()failed return code = %lu\r\n",
               static_cast<unsigned long>(rc));
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      PhysicalAdapter* adapter = new PhysicalAdapter();
      adapter->SetParent(GetOwner());
      if (handles[i] != 0) adapter->SetHandle(handles[i]);
      TslyString name;
      name.Format("Adapter%u", i + 1);
      adapter->ReInit(flags, name, false);
      m_adapters.push_back(adapter);
    }
  }
  delete[] handles;
}

void HostImp::ClearChildren(uint32_t flags) {
  if (flags & kReInitTeams) {
    for (DataObject* team : m_teams) delete team;
    m_teams.clear();
  }
  if (flags == kReInitAll) {
    delete m_teamConfig;
    m_teamConfig = nullptr;
  }
  if (flags & kReInitAdapters) {
    for (DataObject* adapter : m_adapters) delete adapter;
    m_adapters.clear();
  }
  // After the adapters: their sessions name the targets; the portals'
  // targets forget them first.
  if (flags == kReInitAll) {
    for (DataObject* portal : m_discoveryPortals) DeleteDiscoveryPortal(portal);
    m_discoveryPortals.clear();
    m_retiredTargets.insert(m_retiredTargets.end(), m_iscsiTargets.begin(), m_iscsiTargets.end());
    m_iscsiTargets.clear();
    for (DataObject* target : m_retiredTargets) delete target;
    m_retiredTargets.clear();
  }
}

uint32_t HostImp::UpdateLiveData() {
  ScopedLock hold(&mCS);
  if (m_liveDataSuspended) return kModelLiveDataSuspended;
  uint32_t result = kModelOk;
  for (DataObject* adapter : m_adapters) {
    uint32_t rc = static_cast<PhysicalAdapter*>(adapter)->UpdateLiveData(true);
    if (rc != kModelOk) {
      HostLog::Print(kCliLogDebug, "UpdateLiveData call in DataContainer::UpdateLiveData() failed return code = %lu\r\n",
                 static_cast<unsigned long>(rc));
      result = rc;
    }
  }
  for (DataObject* team : m_teams) {
    uint32_t rc = static_cast<Team*>(team)->UpdateLiveData(true);
    if (rc != kModelOk) {
      HostLog::Print(kCliLogDebug, "UpdateLiveData call in DataContainer::UpdateLiveData() failed return code = %lu\r\n",
                 static_cast<unsigned long>(rc));
      result = rc;
    }
  }
  return result;
}

uint32_t HostImp::SetAgentPassword(const TslyString& hostUser, const TslyString& hostPassword,
                                   const TslyString& currentPassword, const TslyString& newPassword) {
  // Slots: host user, host password, current, new, new again.
  char block[5 * GAM_AGENT_PASSWORD_SLOT] = {};
  const TslyString* texts[] = {&hostUser, &hostPassword, &currentPassword, &newPassword, &newPassword};
  for (size_t i = 0; i < 5; ++i) {
    const char* text = texts[i]->GetString();
    if (text != nullptr)
      memcpy(block + i * GAM_AGENT_PASSWORD_SLOT, text, strnlen(text, GAM_AGENT_PASSWORD_SLOT - 1));
  }
  const GAM_STATUS rc = GAM_SetRemoteAgentPassword(HostHandle(), block);
  explicit_bzero(block, sizeof block);
  if (rc == 0) return kModelOk;
  HostLog::Print(kCliLogDebug, "HostImp::SetAgentPassword failed with status %d", static_cast<int>(rc));
  if (rc == -3) return kModelAgentPasswordRefused;
  if (rc == -4) return kModelAgentLoginRefused;
  return kModelHostCallFailed;
}

uint32_t HostImp::RefreshHostData() {
  ScopedLock hold(&mCS);
  GAM_STATUS rc = GAM_Refresh(GetHandle(), 0xFFFFFFFFu);
  if (rc != 0) {
    HostLog::Print(kCliLogDebug,
               "GAM_Refresh() call in HostImp::RefreshHostData()failed return code = %lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    return kModelHostCallFailed;
  }
  return kModelOk;
}

uint32_t HostImp::GetSystemInfo(OSVersionInfo& info) {
  if (!m_systemInfoValid) return kModelNoAnswer;
  const GAM_SystemInfo& s = m_systemInfo;
  if (s.OperatingSystem == 0 || s.OperatingSystem == 1) info.OSType = s.OperatingSystem;
  if (s.Architecture <= 6) info.Architecture = s.Architecture;
  if (s.OperatingSystem == 0) {
    info.Version1 = s.Win.MajorVersion;
    info.Version2 = s.Win.MinorVersion;
    info.Version3 = s.Win.BuildNumber;
    info.ProductType = s.Win.ProductType;
    info.PlatformId = s.Win.PlatformId;
    info.ServicePackMajor = s.Win.ServicePackMajor;
    info.ServicePackMinor = s.Win.ServicePackMinor;
  } else if (s.OperatingSystem == 1) {
    info.Version2 = s.Linux.MajorVersion;
    info.Version3 = s.Linux.MinorVersion;
    info.Version1 = s.Linux.ProductType;
  }
  return kModelOk;
}

uint32_t HostImp::GetTOEChimneyState(int& /*state*/) {
  ScopedLock hold(&mCS);
  return 4;
}

uint32_t HostImp::SetTOEChimneyState(int state) {
  ScopedLock hold(&mCS);
  GAM_STATUS rc = GAM_SetChimneyOffloadState(HostHandle(), static_cast<uint32_t>(state));
  if (rc != 0) {
    HostLog::Print(kCliLogDebug,
               "GAM_SetChimneyOffloadState() call in HostImp::SetTOEChimneyState() failed return "
               "code = %lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    return 52;
  }
  return kModelOk;
}

uint32_t HostImp::GetHostNameDirect(TslyString& name) const {
  if (m_reportedHostName.IsEmpty())
    name = m_profile.GetHostName();
  else
    name = m_reportedHostName;
  return kModelOk;
}

uint32_t HostImp::GetHostName(TslyString& name) { return GetHostNameDirect(name); }

uint32_t HostImp::GetCmdSettingsObj(CmdSettingsObj*& profile, bool /*selector*/) {
  profile = &m_profile;
  return kModelOk;
}

bool HostImp::IsNamed(const TslyString& name) const {
  if (!m_reportedHostName.IsEmpty() && name.CompareNoCase(m_reportedHostName) == 0) return true;
  const char* profileName = m_profile.GetHostName();
  return profileName != nullptr && name.CompareNoCase(profileName) == 0;
}

TslyString HostImp::GetAgentVersion() {
  ScopedLock hold(&mCS);
  return m_agentVersion;
}

uint32_t HostImp::GetSystemGUID(TslyString& guid) const {
  guid = m_systemGuid;
  return kModelOk;
}

void HostImp::CacheHostOSInfo() {
  ScopedLock hold(&mCS);
  m_hostOSCache.HostName = m_reportedHostName;
  m_hostOSCache.OSInfo = m_osRecord;
  m_hostOSCache.Valid = 1;
}

uint32_t HostImp::GetHostOSInfo(HostOSInfo& info) {
  if (m_hostOSCache.Valid == 0) CacheHostOSInfo();
  if (m_hostOSCache.Valid == 0) return kModelNoAnswer;
  info.HostName = m_hostOSCache.HostName;
  info.OSInfo = m_hostOSCache.OSInfo;
  info.Valid = 1;
  return kModelOk;
}

uint32_t HostImp::IsSupportedOSRelease(bool& supported) {
  OSVersionInfo record = {};
  uint32_t rc = HostImp::GetSystemInfo(record);
  if (rc != kModelOk) {
    supported = false;
    return rc;
  }
  supported = gUtil.IsSupportedLinuxRelease(record);
  return kModelOk;
}

void HostImp::SetLiveDataSuspended(bool suspended) {
  ScopedLock hold(&mCS);
  m_liveDataSuspended = suspended;
}

bool HostImp::IsLiveDataSuspended() {
  ScopedLock hold(&mCS);
  return m_liveDataSuspended;
}
