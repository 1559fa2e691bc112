// Logins and logouts through an iSCSI device: the target portal a login
// goes to is one of the target's portals as the host reaches it, a device
// holds no more sessions than its function allows, and every success ends
// with the host's targets and the device's portals and sessions read anew.
// The iface files the device logs in through are read here too.
#include "StorageImp.h"

#include <cstdint>
#include <cstring>

#include "CliDebugLog.h"
#include "DataContainer.h"
#include "Function.h"
#include "FunctionResource.h"
#include "Host.h"
#include "HostApiIscsiDevice.h"
#include "Storage.h"
#include "StorageHostApi.h"

using namespace storage_api;

namespace {

enum : uint32_t {
  kNoTarget = 37,
  kNotOwnSession = 68,
  kLogoutFailed = 79,
  kLoginFailed = 107,
  kInitiatorNotStarted = 134,
  kSessionLimit = 145,
  kAlreadyLoggedIn = 146,
};

constexpr uint32_t kDefaultSessionLimit = 128;
constexpr GAM_STATUS kHostInitiatorNotStarted = static_cast<GAM_STATUS>(0x70000037);
constexpr GAM_STATUS kHostAlreadyLoggedIn = static_cast<GAM_STATUS>(0x7000003A);

const char* IscsiLoginText(const TslyStringT<char>& text) { return text.GetString() == nullptr ? "" : text.GetString(); }

void IscsiLoginLogFailure(const char* call, const char* where, GAM_STATUS rc) {
  TslyDebugPelorCli::Print(kCliLogDebug, "%s() call in %s()failed return code = %lu\r\n", call, where,
                           static_cast<unsigned long>(static_cast<uint32_t>(rc)));
}

// The host's target of the name through the container, as the login and
// logout record their host with it; null when none is.
iSCSITarget* ContainerTarget(DataObject* host, const TslyStringT<char>& name) {
  Host* owner = dynamic_cast<Host*>(host);
  DataObject* target = nullptr;
  if (owner == nullptr || owner->GetIscsiTargetByName(name, target) != kModelOk) return nullptr;
  return dynamic_cast<iSCSITarget*>(target);
}

}  // namespace

uint32_t iSCSIImp::TargetOfName(const TslyStringT<char>& name, DataObject*& host, iSCSITarget*& target) {
  host = GetParentHost();
  Host* owner = dynamic_cast<Host*>(host);
  DataObject* found = nullptr;
  if (owner == nullptr || owner->GetIscsiTargetByName(name, found) != kModelOk) return kNoTarget;
  target = dynamic_cast<iSCSITarget*>(found);
  return target == nullptr ? kModelNoImp : kModelOk;
}

bool iSCSIImp::SessionLimit(uint32_t& limit, uint32_t& status) {
  Function* function = dynamic_cast<Function*>(GetParent());
  if (function == nullptr) {
    status = kNoTarget;
    return false;
  }
  limit = UINT32_MAX;
  if (function->IsZr4Adapter()) return true;
  limit = kDefaultSessionLimit;
  if (GetHostOSType() != kHostOSWindows) return true;
  RESOURCE_CFG config;
  memset(&config, 0, sizeof config);
  if (function->GetResourceCfg(config) != kModelOk) {
    status = kModelHostCallFailed;
    return false;
  }
  if (function->IsZv2Adapter())
    limit = (config.Flags & kResReserved) != 0 ? config.IscsiReservedConnections : kDefaultSessionLimit;
  else
    limit = config.IscsiMaxConnections;
  return true;
}

uint32_t iSCSIImp::AfterSessionChange(DataObject* host) {
  const GAM_STATUS rc = GAM_RefreshChanged(GetHandle(), iSCSIPortal::kAll);
  if (rc != 0) {
    IscsiLoginLogFailure("GAM_Refresh", "iSCSIImp::AfterSessionChange", rc);
    return kModelHostCallFailed;
  }
  Host* owner = dynamic_cast<Host*>(host);
  if (owner != nullptr) owner->EnumerateIscsiTargets(1);
  ReInit(iSCSIPortal::kAll, false);
  return kModelOk;
}

uint32_t iSCSIImp::Login(const IscsiLoginRequest& request) {
  DataObject* host = nullptr;
  iSCSITarget* target = nullptr;
  uint32_t status = TargetOfName(request.TargetName, host, target);
  if (status != kModelOk) return status;

  // The target portal of the address and port asked for, compared as text.
  const TslyStringT<char> wanted = IpAddrText(request.Portal);
  std::vector<IpAddrRecord> portals;
  target->GetPortals(host, portals);
  uint32_t portalHandle = 0;
  bool matched = false;
  for (const IpAddrRecord& portal : portals)
    if (IpAddrText(portal) == IscsiLoginText(wanted) && portal.port == request.Portal.port) {
      portalHandle = portal.tag;
      matched = true;
      break;
    }
  if (!matched) return kNoTarget;

  const uint8_t auth = request.AuthType == 1 || request.AuthType == 2 ? request.AuthType : 0;
  uint32_t limit = 0;
  if (!SessionLimit(limit, status)) return status;
  uint32_t live = 0;
  for (DataObject* session : m_sessions)
    if (!static_cast<iSCSISession*>(session)->IsStale()) ++live;
  if (live >= limit) return kSessionLimit;

  const GAM_STATUS rc = GAM_ISCSILoginToTarget(
      GetHandle(), portalHandle, auth, IscsiLoginText(request.ChapName), IscsiLoginText(request.ChapSecret),
      IscsiLoginText(request.InitiatorChapName), IscsiLoginText(request.InitiatorChapSecret), IscsiLoginText(request.IfaceFile),
      request.HeaderDigest != 0, request.DataDigest != 0, request.Persistent != 0, request.Mpio != 0,
      request.Iser != 0);
  if (rc != 0) {
    IscsiLoginLogFailure("GAM_ISCSILoginToTarget", "iSCSIImp::Login", rc);
    if (rc == kHostInitiatorNotStarted) return kInitiatorNotStarted;
    return rc == kHostAlreadyLoggedIn ? kAlreadyLoggedIn : kLoginFailed;
  }
  TslyStringT<char> hostName;
  iSCSITarget* known = ContainerTarget(host, request.TargetName);
  if (known != nullptr && host->GetHostName(hostName) == kModelOk) known->AddConnectedHost(hostName);
  else TslyDebugPelorCli::Print(kCliLogDebug, "iSCSIImp::Login() target not found after the login\r\n");
  return AfterSessionChange(host);
}

uint32_t iSCSIImp::Logout(const IscsiSessionInfo& session) {
  ScopedLock lock(&mCS);
  DataObject* host = nullptr;
  iSCSITarget* target = nullptr;
  const uint32_t status = TargetOfName(session.TargetName, host, target);
  if (status != kModelOk) return status;
  DataObject* own = nullptr;
  for (DataObject* candidate : std::vector<DataObject*>(m_sessions)) {
    IscsiSessionInfo info{};
    if (static_cast<iSCSISession*>(candidate)->GetiSCSISessionInfo(info) != kModelOk) continue;
    if (info.SessionID == session.SessionID) {
      own = candidate;
      break;
    }
  }
  if (own == nullptr) return kNotOwnSession;
  const GAM_STATUS rc = GAM_ISCSILogout(GetHandle(), own->GetHandle());
  if (rc != 0) {
    IscsiLoginLogFailure("GAM_ISCSILogout", "iSCSIImp::Logout", rc);
    return rc == kHostInitiatorNotStarted ? kInitiatorNotStarted : kLogoutFailed;
  }
  TslyStringT<char> hostName;
  iSCSITarget* known = ContainerTarget(host, session.TargetName);
  if (known != nullptr && host->GetHostName(hostName) == kModelOk) known->RemoveConnectedHost(hostName);
  else TslyDebugPelorCli::Print(kCliLogDebug, "iSCSIImp::Logout() target not found after the logout\r\n");
  return AfterSessionChange(host);
}

uint32_t iSCSIImp::EnumerateIfaceFiles() {
  ScopedLock lock(&mCS);
  uint32_t count = 0;
  GAM_STATUS rc = GAM_GetiSCSIIFaceFileInfo(GetHandle(), &count, nullptr);
  std::vector<GAM_ISCSI_IFACE_INFO> files(count);
  std::vector<GAM_ISCSI_IFACE_INFO*> pointers(count);
  for (uint32_t i = 0; i < count; ++i) {
    memset(&files[i], 0, sizeof files[i]);
    pointers[i] = &files[i];
  }
  uint32_t filled = count;
  if (rc == 0 && count != 0) rc = GAM_GetiSCSIIFaceFileInfo(GetHandle(), &filled, pointers.data());
  if (rc == 0 && count == 0) rc = static_cast<GAM_STATUS>(0x70000001);
  if (rc != 0) {
    IscsiLoginLogFailure("GAM_GetiSCSIIFaceFileInfo", "iSCSIImp::EnumerateIfaceFiles", rc);
    return kModelNoAnswer;
  }
  m_ifaces.clear();
  for (uint32_t i = 0; i < filled && i < count; ++i) {
    IscsiIfaceEntry entry;
    entry.Name = FieldText(files[i].ifaceFileName);
    entry.Vlan = FieldText(files[i].vlanId);
    m_ifaces.push_back(entry);
  }
  m_ifaceFilesRead = true;
  return kModelOk;
}

uint32_t iSCSIImp::GetIfaceFiles(std::vector<IscsiIfaceEntry>& out) {
  if (!m_ifaceFilesRead) EnumerateIfaceFiles();
  ScopedLock lock(&mCS);
  out = m_ifaces;
  return kModelOk;
}
