/*
 * Keeps the list of managed hosts and turns connection profiles into Host objects by way of the
 * host API. ConnectHost is the central path: it fills a connect record, opens the connection,
 * lists the host and has InitHost build its tree; Discovery runs that same path over an address
 * range. DataContainer is a thin singleton that forwards to DataContainerImp, whose constructor
 * starts the host API and whose destructor shuts it down. The list is worked on under
 * DataContainerImp::mCS, which the same thread must be able to take again, because Discovery calls
 * ConnectHost and RemoveHost calls DisconnectHost while holding it.
 */
#include "DataContainer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CmdSettingsObj.h"
#include "DriverBatch.h"
#include "Host.h"
#include "HostApi.h"
#include "HostImp.h"
#include "Utility.h"

namespace {

typedef TslyDebugPelorCli DataContainerLog;

bool Cancelled(const volatile uint8_t* cancel) { return cancel != nullptr && *cancel != 0; }

// Copies a text into a fixed field, cut to leave room for the terminator.
void DataContainerCopyField(char* field, size_t size, const char* text) {
  // A null text leaves the field as it was. ConnectHost zeroes its record first, so there the
  // field stays an empty string.
  if (text == nullptr) return;
  // The text goes through "%s" and is not used as the format itself, so a '%' in a password is
  // copied literally.
  snprintf(field, size, "%s", text);
}

// Compares without regard to case. A null name matches nothing, so a host without a profile name
// is passed over by the searches that use this.
bool SameName(const TslyString& a, const char* b) {
  return b != nullptr && a.CompareNoCase(b) == 0;
}

// The agents of a discovery's IPv4 range reached ahead of their turn, for as
// long as the discovery runs.
class DiscoveryAhead {
 public:
  // Starts the early probing only when it can pay off: IPv4, at least one remote protocol, and
  // more than one address. Otherwise mHeld stays false and Discovery simply connects address by
  // address.
  DiscoveryAhead(bool isIPv4, const uint8_t* first4, int first, int last, const std::vector<DiscoveryProtocol>& protocols) {
    bool remote = false;
    for (const DiscoveryProtocol& p : protocols) remote = remote || p.ConnType == static_cast<int32_t>(kConnTypeRemote);
    if (!isIPv4 || !remote || last <= first) return;
    std::vector<std::string> texts;
    // Stops before 255, the same last byte that Discovery skips. A range of 250 to 255 therefore
    // gives five addresses, 250 to 254.
    for (int value = first; value <= last && value < 255; ++value) {
      char text[16];
      snprintf(text, sizeof text, "%d.%d.%d.%d", first4[0], first4[1], first4[2], value);
      texts.emplace_back(text);
    }
    // The pointers are taken in a second pass, once texts has stopped growing. Growth moves the
    // strings, which would leave earlier c_str() pointers dangling.
    std::vector<const char*> addresses;
    for (const std::string& t : texts) addresses.push_back(t.c_str());
    mHeld = GAM_ReachHostsAhead(addresses.data(), static_cast<uint32_t>(addresses.size()),
                                static_cast<uint32_t>(addresses.size())) == 0;
  }
  ~DiscoveryAhead() {
    // Runs on whichever way Discovery leaves its scope, cancellation included, and only if the
    // constructor's call succeeded, so the two calls stay paired.
    if (mHeld) GAM_DropHostsAhead();
  }
  // A copy would drop the same probes a second time, so copying is ruled out.
  DiscoveryAhead(const DiscoveryAhead&) = delete;
  DiscoveryAhead& operator=(const DiscoveryAhead&) = delete;

 private:
  bool mHeld = false;
};

// Gives the name a host was listed under, as opposed to the name it reported itself. Null when the
// host has no settings object. Duplicate checks, RemoveHost and Refresh go by this name, whereas
// GetHostByName goes by the host's own GetHostName.
const char* ProfileHostName(DataObject* host) {
  CmdSettingsObj* own = nullptr;
  if (host->GetCmdSettingsObj(own, false) != kModelOk || own == nullptr) return nullptr;
  return own->GetHostName();
}

}  // namespace

// Two separate locks: this one guards the host list and the work on it, the next one guards the
// creation of the singleton in GetInstance.
CCriticalSectionPelorCli DataContainerImp::mCS;
CCriticalSectionPelorCli DataContainer::mCS;
DataContainer* DataContainer::mpData = nullptr;

// --- DataContainerImp --------------------------------------------------------

DataContainerImp::DataContainerImp(DataContainer* owner) : m_owner(owner) {
  ScopedLock hold(&mCS);
  m_hosts.clear();
  m_progress.Address.Empty();
  m_progress.Percent = 0;
  // A failure here does not stop construction. It is kept in m_initialised, so that the destructor
  // uninitialises only what was initialised.
  GAM_STATUS rc = GAM_Initialize(m_eventsEnabled ? 1 : 0, m_lockLibrary ? 1 : 0);
  DataContainerLog::Print(rc == 0 ? kCliLogInfo : kCliLogDebug,
             "DataContainerImp::DataContainerImp()::GAM_Initialize() Call returns =0x%x\n",
             static_cast<unsigned>(rc));
  m_initialised = rc == 0;
}

DataContainerImp::~DataContainerImp() {
  ScopedLock hold(&mCS);
  // The hosts go first, while the host API is still up.
  ClearHosts(false);
  if (m_initialised) {
    GAM_STATUS rc = GAM_UnInitialize();
    if (rc != 0) {
      DataContainerLog::Print(kCliLogDebug,
                 "DataContainerImp::~DataContainerImp:GAM_UnInitialize() Call returns =0x%x\n",
                 static_cast<unsigned>(rc));
    } else {
      DataContainerLog::Print(kCliLogInfo,
                 "DataContainerImp::~DataContainerImp():GAM_UnInitialize() Call returns =0x%x\n",
                 static_cast<unsigned>(rc));
      m_initialised = false;
    }
  }
  // Last, because hosts found by discovery were built on these profiles. The entries of m_profiles
  // are not deleted, since callers own some of them.
  for (CmdSettingsObj* profile : m_ownedProfiles) delete profile;
}

// Returns the first match in list order, or null. It takes no lock itself; Refresh calls it with
// the container lock held.
DataObject* DataContainerImp::FindByProfileName(const char* hostName) const {
  if (hostName == nullptr) return nullptr;
  TslyString wanted = hostName;
  for (DataObject* host : m_hosts)
    if (SameName(wanted, ProfileHostName(host))) return host;
  return nullptr;
}

// Connects one profile and lists the outcome. An unreachable host is still listed, with handle 0,
// and the failure is returned; a host that is already connected is not listed again. With reuse
// set, an entry of the same name is rebuilt instead of a new one being added.
uint32_t DataContainerImp::ConnectHost(CmdSettingsObj* profile, bool /*unused*/, bool reuse,
                                       const volatile uint8_t* cancel) {
  if (profile == nullptr) return kModelNoProfile;
  ScopedLock hold(&mCS);
  GAM_CONNECT_RECORD connect;
  memset(&connect, 0, sizeof connect);
  DataContainerCopyField(connect.HostAddress, sizeof connect.HostAddress, profile->GetHostName());
  // A reuse call works on a profile that is not recorded again. The pointer is only noted here;
  // ownership does not pass to the container.
  if (!reuse) m_profiles.push_back(profile);
  if (Cancelled(cancel)) return kModelCancelled;

  // Made non-null once, because the name is printed with "%s" and compared further down.
  const char* hostName = profile->GetHostName() != nullptr ? profile->GetHostName() : "";
  DataContainerLog::Print(kCliLogInfo, "\nDataContainerImp::ConnectHost() connectType=%d   %s:%d\n",
             static_cast<int>(profile->GetConnType()), hostName,
             static_cast<int>(profile->GetPort()));
  // The type selects the transport flags and which credential block is filled, LocalAuth or
  // RemoteAuth. An unknown type leaves here with kModelCancelled, before any connection is tried.
  switch (profile->GetConnType()) {
    case kConnTypeLocal:
      connect.UseLocal = 1;
      connect.IsLocalHost = 1;
      connect.UseRPC = 0;
      DataContainerCopyField(connect.LocalAuth.UserName, sizeof connect.LocalAuth.UserName, profile->GetUserName());
      DataContainerCopyField(connect.LocalAuth.Password, sizeof connect.LocalAuth.Password, profile->GetPassword());
      DataContainerLog::Print(kCliLogInfo,
                 "DataContainerImp::ConnectHost()::GAMAPI_ConnectHost() try connecting host %s "
                 "with kConnectGAM_LOC\n",
                 hostName);
      break;
    case kConnTypeRemote:
      connect.UseRPC = 1;
      connect.UseLocal = 0;
      connect.IsLocalHost = 0;
      DataContainerCopyField(connect.RemoteAuth.UserName, sizeof connect.RemoteAuth.UserName, profile->GetUserName());
      DataContainerCopyField(connect.RemoteAuth.Password, sizeof connect.RemoteAuth.Password, profile->GetPassword());
      DataContainerLog::Print(kCliLogInfo,
                 "DataContainerImp::ConnectHost::GAMAPI_ConnectHost() try connecting host %s with "
                 "kConnectGAM_RPC\n",
                 hostName);
      break;
    default:
      return kModelCancelled;
  }

  // A host of the same address that is connected already is not added again;
  // the check comes before the connection so that none is left open.
  TslyString wanted = hostName;
  // Only connected entries block the attempt, so an address whose earlier try failed can be tried
  // again. The check applies to reuse calls too.
  for (DataObject* host : m_hosts) {
    if (host->IsConnectedEx() && SameName(wanted, ProfileHostName(host)))
      return kContainerAlreadyAdded;
  }

  GAM_HostInfo info;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  uint32_t address = 0;
  // A literal IPv4 address is also passed in numeric form. For a host name the field stays zero
  // and only HostAddress identifies the host.
  if (gUtil.IsValidIPv4Address(hostName, &address)) connect.IPAddress.addr_ipv4 = address;

  uint32_t handle = 0;
  TslyString reportedName, systemGuid;
  uint32_t connectStatus = kModelOk;
  GAM_STATUS rc = GAM_ConnectHost(&connect, &handle);
  if (rc == GAM_STATUS_SAME_HOST) {
    // Two entries of one host would share its handles: the first stays and
    // this one is not listed.
    DataContainerLog::Print(kCliLogInfo, "DataContainerImp::ConnectHost() %s is a host connected already (0x%x)\n",
               hostName, static_cast<unsigned>(handle));
    // The handle is stored even though the host is not listed, because ReportSameHost uses it to
    // find the entry that is already there.
    profile->SetHostHandle(handle);
    return kContainerSameHost;
  }
  if (rc != 0) {
    DataContainerLog::Print(kCliLogDebug,
               "DataContainerImp::ConnectHost()->GAM_ConnectHost() CONNECTION to %s FAILED Call "
               "returns =0x%x\n",
               hostName, static_cast<unsigned>(rc));
    // Handle 0 stands for "no connection" in this class, so whatever the failed call may have left
    // in the variable is cleared before it reaches the Host.
    handle = 0;
    // A refused reply keeps its own code so that the user can be told about it differently from a
    // host that did not answer.
    connectStatus = rc == GAM_STATUS_REPLY_REFUSED ? kContainerReplyRefused : kContainerHostUnreachable;
  } else {
    DataContainerLog::Print(kCliLogInfo,
               "DataContainerImp::ConnectHost()->GAM_ConnectHost() CONNECTION to %s SUCCEED Call "
               "returns =0x%x\n",
               hostName, static_cast<unsigned>(rc));
    if (GAM_GetHostInfo(handle, &info) == 0) {
      // The last byte of each text is forced to zero before it is read as a C string, in case the
      // field was filled to its end.
      info.HostName[sizeof info.HostName - 1] = '\0';
      info.SystemGUID[sizeof info.SystemGUID - 1] = '\0';
      profile->SetHostHandle(handle);
      profile->SetReportedHostName(info.HostName);
      reportedName = info.HostName;
      systemGuid = info.SystemGUID;
    } else {
      // Connected, but the host does not say who it is.
      connectStatus = kContainerNoHostName;
    }
  }
  if (Cancelled(cancel)) return kModelCancelled;

  DataObject* host = nullptr;
  // Looks for the entry by the host's own name, not the profile name. If none matches, the code
  // below adds a new entry as if reuse were false.
  if (reuse) {
    for (DataObject* candidate : m_hosts) {
      TslyString name;
      if (candidate->GetHostName(name) != kModelOk) continue;
      if (name.CompareNoCase(hostName) == 0) {
        host = candidate;
        break;
      }
    }
  }
  if (Cancelled(cancel)) return kModelCancelled;

  if (host == nullptr) {
    // Entries of m_hosts are cast to Host* without a check throughout this class, so anything
    // added to the list must be a Host.
    host = new Host(profile, reportedName, systemGuid);
    host->SetHandle(handle);
    host->SetParent(nullptr);
    m_hosts.push_back(host);
  } else {
    // The entry keeps its place in the list; its old children go first because InitHost builds the
    // tree anew.
    static_cast<Host*>(host)->ClearChildren();
  }
  uint32_t status = InitHost(host);
  // A failed connection stays in the list as an unconnected host, and the
  // caller learns that it failed.
  return connectStatus != kModelOk ? connectStatus : status;
}

// The result is a new heap object that the caller must own. It still carries the source profile's
// host name, so Discovery sets the address on it afterwards.
CmdSettingsObj* MakeDiscoveryProfile(const CmdSettingsObj& profile, const DiscoveryProtocol& protocol) {
  return new CmdSettingsObj(profile.GetHostName(), static_cast<uint32_t>(protocol.Port),
                            protocol.Scheme.GetString(), profile.GetUserName(),
                            profile.GetPassword(), static_cast<uint32_t>(protocol.ConnType),
                            profile.GetPersist(), profile.GetAuthMethod(), profile.GetCAPath());
}

// Scans from the profile's host name to lastAddress. For each address the profile's own protocol
// is tried first, then the extra ones in their order, until one connects. kModelOk means the scan
// reached its end, not that a host was found.
uint32_t DataContainerImp::Discovery(CmdSettingsObj* profile, TslyString lastAddress,
                                     const std::vector<DiscoveryProtocol>* extraProtocols,
                                     const volatile uint8_t* cancel) {
  if (profile == nullptr) return kModelNoProfile;
  std::vector<DiscoveryProtocol> protocols(1);
  protocols[0].ConnType = static_cast<int32_t>(profile->GetConnType());
  protocols[0].Scheme = profile->GetScheme();
  protocols[0].Port = static_cast<int32_t>(profile->GetPort());
  if (extraProtocols != nullptr)
    protocols.insert(protocols.end(), extraProtocols->begin(), extraProtocols->end());

  ScopedLock hold(&mCS);
  m_profiles.push_back(profile);
  if (Cancelled(cancel)) return kModelCancelled;

  bool isIPv4 = false;
  uint8_t first4[4], last4[4], first6[16], last6[16];
  // The result decides which pair of arrays is used, the IPv4 or the IPv6 one. On failure none of
  // them may be read, hence the early return.
  if (gUtil.GetDiscoveryIPRange(profile->GetHostName(), lastAddress.GetString(), &isIPv4, first4,
                                last4, first6, last6) != Utility::IPRange_Ok) {
    DataContainerLog::Print(kCliLogDebug,
               "DataContainerImp::Discovery() - Utility::IPRange_Ok != "
               "Utility::GetDiscoveryIPRange\r\n");
    return kModelNoAnswer;
  }
  // Only the last byte of the address runs. The bytes before it are taken from the first address
  // for the whole scan.
  const int first = isIPv4 ? first4[3] : first6[15];
  const int last = isIPv4 ? last4[3] : last6[15];
  // Counts tries, not addresses: last bytes 10 to 13 with two protocols give 4 * 2 = 8.
  const int total = (last - first + 1) * static_cast<int>(protocols.size());
  int attempts = 0;
  // Every address of the range is probed at once, ahead of its turn: a
  // silent address then costs its wait once for the whole range, and the
  // hosts are still connected, and listed, in address order.
  DiscoveryAhead ahead(isIPv4, first4, first, last, protocols);
  for (int value = first; value <= last; ++value) {
    // The break flag is polled once per address, so a running attempt is finished first. Hosts
    // connected up to then stay listed.
    if (Cancelled(cancel) || (g_uFlags.load() & kCliFlagBreak) != 0) return kModelCancelled;
    TslyString address;
    if (isIPv4) {
      if (value == 255) continue;
      address.Format("%d.%d.%d.%d", first4[0], first4[1], first4[2], value);
    } else {
      uint8_t bytes[16];
      memcpy(bytes, first6, 16);
      bytes[15] = static_cast<uint8_t>(value);
      address = gUtil.IPv6ToString(bytes);
    }
    // Remembers the count at the start of this address, so that an early success can skip the
    // tries that are no longer needed.
    const int remembered = attempts;
    for (const DiscoveryProtocol& protocol : protocols) {
      CmdSettingsObj* tryProfile = MakeDiscoveryProfile(*profile, protocol);
      // Recorded before connecting, so the profile has an owner whatever ConnectHost returns.
      m_ownedProfiles.push_back(tryProfile);
      tryProfile->SetHostName(address.GetString());
      if (total != 0) {
        // The percentage is set before the try and so stays below 100. With 8 tries in total, the
        // third one reports 2 * 100 / 8 = 25.
        SetDiscoveryProgress(attempts * 100 / total, address);
        ++attempts;
      }
      uint32_t rc = ConnectHost(tryProfile, true, false, cancel);
      if (rc == kModelOk) {
        // Counts the untried protocols as done. With two protocols and a success on the first try,
        // attempts goes from 0 to 2, the same as after two failures, so progress does not depend
        // on which protocol worked.
        attempts = remembered + static_cast<int>(protocols.size());
        break;
      }
      DataContainerLog::Print(kCliLogDebug, "DataContainerImp::Discovery() - ConnectHost() return error %lu\r\n",
                 static_cast<unsigned long>(rc));
      // ConnectHost returns kModelCancelled for an unknown connection type as well, so the cancel
      // byte itself is checked again. Without a cancel the next protocol is tried.
      if (Cancelled(cancel)) return kModelCancelled;
    }
  }
  return kModelOk;
}

// A null profile or one with handle 0 counts as success, as there is nothing to close. The API
// receives a pointer to a local copy, so this method leaves the profile's stored handle alone.
uint32_t DataContainerImp::DisconnectHost(CmdSettingsObj* profile) {
  if (profile == nullptr) return kModelOk;
  ScopedLock hold(&mCS);
  if (profile->GetHostHandle() == 0) return kModelOk;
  uint32_t handle = static_cast<uint32_t>(profile->GetHostHandle());
  return GAM_DisconnectHost(&handle) != 0 ? static_cast<uint32_t>(kContainerHostUnreachable)
                                           : static_cast<uint32_t>(kModelOk);
}

// Removes the first entry listed under the profile's host name, ignoring case. The host is deleted
// here, so pointers to it obtained earlier from GetHosts or GetHostByName become invalid.
uint32_t DataContainerImp::RemoveHost(CmdSettingsObj* profile) {
  if (profile == nullptr) return kModelNotFound;
  ScopedLock hold(&mCS);
  TslyString wanted = profile->GetHostName();
  for (auto it = m_hosts.begin(); it != m_hosts.end(); ++it) {
    if (!SameName(wanted, ProfileHostName(*it))) continue;
    // Disconnects before the Host is deleted. The result is ignored: the entry goes even when the
    // disconnect fails.
    if ((*it)->IsConnected()) DisconnectHost(profile);
    delete *it;
    // Erasing invalidates the iterator, so the loop must end here.
    m_hosts.erase(it);
    return kModelOk;
  }
  return kModelNotFound;
}

// Lists a host without connecting it or building its tree, and without looking for an entry of the
// same name.
uint32_t DataContainerImp::AddHost(CmdSettingsObj* profile) {
  ScopedLock hold(&mCS);
  m_hosts.push_back(new Host(profile, TslyString(), TslyString()));
  return kModelOk;
}

// Returns kModelOk whether or not a host matches, so callers must test found for null. The pointer
// still belongs to the container.
uint32_t DataContainerImp::GetHostByName(TslyString name, DataObject*& found) {
  ScopedLock hold(&mCS);
  found = nullptr;
  for (DataObject* host : m_hosts) {
    TslyString hostName;
    if (host->GetHostName(hostName) != kModelOk) continue;
    if (name.CompareNoCase(hostName) == 0) {
      found = host;
      break;
    }
  }
  return kModelOk;
}

uint32_t DataContainerImp::InitHost(DataObject* host) {
  if (host == nullptr) return kModelNoImp;
  // The tree's thousands of requests to a local host's adapters are one
  // batch: each adapter is checked and locked once, not once per request.
  vtdm::DriverBatch batch;
  // The batch lives until the function returns and so spans the whole rebuild. Narrowing its scope
  // would lose the effect described above.
  const uint32_t status = host->ReInit(kReInitAll, true);
  static_cast<Host*>(host)->MarkConnectBuild(status == kModelOk);
  return status;
}

// Takes no lock itself; the destructor calls it with the container lock held.
void DataContainerImp::ClearHosts(bool keep) {
  if (keep) return;
  for (DataObject*& host : m_hosts) {
    delete host;
    host = nullptr;
  }
  m_hosts.clear();
}

namespace {

// The index where the next live update starts.
uint32_t g_liveDataResumeIndex = 0;

}  // namespace

// Visits each connected host once, starting where the last call left off. With three hosts and a
// start at 2 the order is 2, 0, 1.
uint32_t DataContainerImp::UpdateLiveData() {
  ScopedLock hold(&mCS);
  if (m_hosts.empty()) return kModelOk;
  const uint32_t count = static_cast<uint32_t>(m_hosts.size());
  // The list may have shrunk since the last call; an index past its end starts over at 0.
  uint32_t index = g_liveDataResumeIndex < count ? g_liveDataResumeIndex : 0;
  const uint32_t start = index;
  uint32_t result = kModelOk;
  do {
    DataObject* host = m_hosts[index];
    if (host->IsConnected()) {
      uint32_t rc = static_cast<Host*>(host)->UpdateLiveData();
      if (rc == kModelLiveDataSuspended) {
        // A suspended host is the one to begin with next time, so the index is not advanced. The
        // suspension itself is not reported: the result stays kModelOk unless an earlier host
        // failed.
        g_liveDataResumeIndex = index;
        break;
      }
      if (rc != kModelOk) {
        DataContainerLog::Print(kCliLogDebug,
                   "UpdateLiveData call in DataContainerImp::UpdateLiveData() failed return code "
                   "= %lu\r\n",
                   static_cast<unsigned long>(rc));
        // A failing host does not stop the round. If several fail, the last code is returned.
        result = rc;
      }
    }
    index = (index + 1) % count;
    g_liveDataResumeIndex = index;
  } while (index != start);
  return result;
}

// A profile without a listed host is not an error. The return value follows ReInit alone; a failed
// RefreshHostData is logged and kept as the host's refresh status, and the tree is rebuilt all the
// same.
uint32_t DataContainerImp::Refresh(CmdSettingsObj* profile) {
  if (profile == nullptr) return kModelOk;
  ScopedLock hold(&mCS);
  Host* host = static_cast<Host*>(FindByProfileName(profile->GetHostName()));
  if (host == nullptr) return kModelOk;
  uint32_t rc = host->RefreshHostData();
  if (rc != kModelOk) {
    host->SetRefreshStatus(rc);
    DataContainerLog::Print(kCliLogDebug,
               "DataContainerImp::Refresh(): RefreshHostData() call in DataContainerImp::Refresh() "
               "failed return code = %lu\r\n",
               static_cast<unsigned long>(rc));
  }
  rc = host->ReInit(kReInitAll, true);
  if (rc != kModelOk) {
    DataContainerLog::Print(kCliLogDebug,
               "DataContainerImp::Refresh(): ReInit() call in DataContainerImp::Refresh() failed "
               "return code = %lu\r\n",
               static_cast<unsigned long>(rc));
    host->SetRefreshStatus(rc);
    return kModelHostCallFailed;
  }
  return kModelOk;
}

// Does for every host what Refresh does for one. A failure is stored on its host and the loop goes
// on, and a later success does not clear a failure already noted in the result.
uint32_t DataContainerImp::RefreshAll() {
  ScopedLock hold(&mCS);
  uint32_t result = kModelOk;
  auto note = [&result](uint32_t rc) {
    if (rc != 130 && rc != kModelHostCallFailed) result = kModelHostCallFailed;
  };
  for (DataObject* object : m_hosts) {
    Host* host = static_cast<Host*>(object);
    uint32_t rc = host->RefreshHostData();
    if (rc != kModelOk) {
      DataContainerLog::Print(kCliLogDebug,
                 "DataContainerImp::RefreshAll(): RefreshHostData() call in "
                 "DataContainerImp::RefreshAll() failed return code = %lu\r\n",
                 static_cast<unsigned long>(rc));
      host->SetRefreshStatus(rc);
      note(rc);
    }
    rc = host->ReInit(kReInitAll, true);
    if (rc != kModelOk) {
      DataContainerLog::Print(kCliLogDebug,
                 "DataContainerImp::RefreshAll(): ReInit() call in DataContainerImp::RefreshAll() "
                 "failed return code = %lu\r\n",
                 static_cast<unsigned long>(rc));
      host->SetRefreshStatus(rc);
      note(rc);
    }
  }
  return result;
}

// Uses the instance lock, not the container lock: Discovery holds the latter for the whole scan,
// and a thread asking for progress would otherwise wait until the end. Percent and address change
// together, so a reader gets a matching pair.
void DataContainerImp::SetDiscoveryProgress(int32_t percent, TslyString address) {
  ScopedLock hold(&m_instanceLock);
  m_progress.Percent = percent;
  m_progress.Address = address;
}

uint32_t DataContainerImp::GetDiscoveryProgress(DiscoveryProgress& progress) {
  ScopedLock hold(&m_instanceLock);
  progress = m_progress;
  return kModelOk;
}

void DataContainerImp::ClearDiscoveryProgress() {
  ScopedLock hold(&m_instanceLock);
  m_progress.Address.Empty();
  m_progress.Percent = 0;
}

void DataContainerImp::ReleaseUnusedProfiles() {
  // Only the profiles the container made itself are its to delete: the
  // callers' profiles may be gone or still in use.
  std::vector<CmdSettingsObj*> kept;
  // Splits the owned profiles: connected ones are kept, the others deleted.
  for (CmdSettingsObj* profile : m_ownedProfiles) {
    if (profile->IsConnected())
      kept.push_back(profile);
    else
      delete profile;
  }
  m_ownedProfiles.swap(kept);
  // This list also holds the profiles Discovery made, so after the deletions it could contain
  // dangling pointers. Clearing it frees nothing.
  m_profiles.clear();
}

// --- DataContainer -----------------------------------------------------------

DataContainer::DataContainer() : m_imp(new DataContainerImp(this)) {}

DataContainer::~DataContainer() {
  delete m_imp;
  m_imp = nullptr;
}

// Creates the container on first use, which also initialises the host API. The lock keeps two
// threads from each creating one.
DataContainer* DataContainer::GetInstance() {
  ScopedLock hold(&mCS);
  if (mpData == nullptr) mpData = new DataContainer();
  return mpData;
}

// Does nothing harmful when no instance exists. Afterwards earlier pointers from GetInstance are
// invalid, and the next GetInstance builds a fresh container.
uint32_t DataContainer::DeleteInstance() {
  delete mpData;
  mpData = nullptr;
  return kModelOk;
}

// This and the methods below only forward, and answer kModelNoImp when there is no implementation
// object. The unused argument is passed on but ignored there.
uint32_t DataContainer::ConnectHost(CmdSettingsObj* profile, bool unused, bool reuse,
                                    const volatile uint8_t* cancel) {
  return m_imp != nullptr ? m_imp->ConnectHost(profile, unused, reuse, cancel) : kModelNoImp;
}
uint32_t DataContainer::Discovery(CmdSettingsObj* profile, TslyString lastAddress,
                                  const std::vector<DiscoveryProtocol>* extraProtocols,
                                  const volatile uint8_t* cancel) {
  return m_imp != nullptr ? m_imp->Discovery(profile, lastAddress, extraProtocols, cancel)
                          : kModelNoImp;
}
uint32_t DataContainer::DisconnectHost(CmdSettingsObj* profile) {
  return m_imp != nullptr ? m_imp->DisconnectHost(profile) : kModelNoImp;
}
uint32_t DataContainer::RemoveHost(CmdSettingsObj* profile) {
  return m_imp != nullptr ? m_imp->RemoveHost(profile) : kModelNoImp;
}
uint32_t DataContainer::AddHost(CmdSettingsObj* profile) {
  return m_imp != nullptr ? m_imp->AddHost(profile) : kModelNoImp;
}
uint32_t DataContainer::GetHostByName(TslyString name, DataObject*& host) {
  return m_imp != nullptr ? m_imp->GetHostByName(name, host) : kModelNoImp;
}
// The vector is a copy, the hosts in it are not: they stay owned by the container and the pointers
// last only until a host is removed.
std::vector<DataObject*> DataContainer::GetHosts() {
  return m_imp != nullptr ? m_imp->GetHosts() : std::vector<DataObject*>();
}
uint32_t DataContainer::UpdateLiveData() {
  return m_imp != nullptr ? m_imp->UpdateLiveData() : kModelNoImp;
}
uint32_t DataContainer::Refresh(CmdSettingsObj* profile) {
  return m_imp != nullptr ? m_imp->Refresh(profile) : kModelNoImp;
}
uint32_t DataContainer::RefreshAll() { return m_imp != nullptr ? m_imp->RefreshAll() : kModelNoImp; }
uint32_t DataContainer::InitHost(DataObject* host) {
  return m_imp != nullptr ? m_imp->InitHost(host) : kModelNoImp;
}
uint32_t DataContainer::GetDiscoveryProgress(DiscoveryProgress& progress) {
  return m_imp != nullptr ? m_imp->GetDiscoveryProgress(progress) : kModelNoImp;
}
void DataContainer::ClearDiscoveryProgress() {
  if (m_imp != nullptr) m_imp->ClearDiscoveryProgress();
}
void DataContainer::ReleaseUnusedProfiles() {
  if (m_imp != nullptr) m_imp->ReleaseUnusedProfiles();
}

// A host that reported "alpha" and is listed under "node7" gives "alpha (node7)"; listed under
// "ALPHA" it gives just "alpha", because case is ignored. Without a reported name the listed one
// is used.
std::string ListedHostName(DataObject* host) {
  if (host == nullptr) return "a listed host";
  TslyString reported;
  static_cast<Host*>(host)->GetHostName(reported);
  const char* own = ProfileHostName(host);
  std::string name = reported.GetString() != nullptr ? reported.GetString() : "";
  if (name.empty()) return own != nullptr ? own : "a listed host";
  if (own != nullptr && !SameName(reported, own)) name = name + " (" + own + ")";
  return name;
}

// Relies on the handle ConnectHost stored in the profile when it returned kContainerSameHost, so
// it belongs after that call. If no entry has the handle, a general phrase stands in for the name.
void ReportSameHost(const CmdSettingsObj* profile) {
  if (profile == nullptr) return;
  const char* added = profile->GetHostName() != nullptr ? profile->GetHostName() : "";
  std::string first = "a listed host";
  for (DataObject* host : DataContainer::GetInstance()->GetHosts()) {
    if (host->GetHandle() != profile->GetHostHandle()) continue;
    first = ListedHostName(host);
    break;
  }
  LogPrintf(kColourError, "The host %s is the same host as %s, which is already added; it is not added again.\r\n",
            added, first.c_str());
}

void ReportRefusedReply(const CmdSettingsObj* profile) {
  if (profile == nullptr) return;
  // A null name is printed as an empty text, since "%s" must not be given a null pointer.
  LogPrintf(kColourError, "Unable to read the reply of host %s. The reply is too large or malformed, and was refused.\r\n",
            profile->GetHostName() != nullptr ? profile->GetHostName() : "");
}
