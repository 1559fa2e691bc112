#include "TmISCSITargetImp.h"

#include "TmISCSILun.h"
#include "TmPortal.h"
#include "TmPortalImp.h"
#include "TmRecordFields.h"

#include "TslyDebug.h"
#include "TslyTimer.h"

#include <cstring>

using namespace tmstorage;

TmISCSITargetImp::TmISCSITargetImp(TmISCSITarget* pApiObj, char const* TargetName, eTargetType TargetType)
    : TmISCSITargetOps(pApiObj, kiSCSITarget) {
  TslySmartTimer timer("TmISCSITargetImp::TmISCSITargetImp()", 300);
  m_Info.TargetType = TargetType;
  m_Info.TargetIQNName = TargetName != nullptr ? TargetName : "";
  TmUtility::getISCIDistroProperties(TmUtility::getDistroType(), m_PlatformInfo);
}

TmISCSITargetImp::~TmISCSITargetImp() {
  TslySmartTimer timer("TmISCSITargetImp::~TmISCSITargetImp()", 300);
  ClearPortalList();
  ClearLunList();
}

ErrorStatus TmISCSITargetImp::refresh(U32 /*uFlags*/) {
  TslySmartTimer timer("TmISCSITargetImp::refresh()", 300);
  CmdOutput out(512);
  if (!RunsWithOutput(IscsiadmKept({"-m", "session", "--rescan"}), out))
    LINENO_LOG.Print(kLogFailure, "TmISCSITargetImp::refresh() iscsiadm -m session --rescan failed\n");
  EnumLuns();
  return eOk;
}

void TmISCSITargetImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmISCSITargetImp");
  const char* p = prefix.GetString();
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", p, static_cast<void*>(this), EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(p);
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", p, "m_PortalList", static_cast<void*>(&m_PortalList),
                   EndAddress(&m_PortalList, sizeof m_PortalList));
  for (size_t i = 0; i < m_PortalList.size(); ++i) {
    TslyString element;
    element.Format("%s.%s[%d]", p, "m_PortalList", static_cast<int>(i));
    m_PortalList[i]->PrintMemory(element.GetString());
  }
  for (size_t i = 0; i < m_DiscoveryPortalList.size(); ++i)
    LINENO_LOG.Print("%s.%s[%d]=\"%s\".\r\n", p, "m_DiscoveryPortalList", static_cast<int>(i),
                     m_DiscoveryPortalList[i].GetString());
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", p, "m_LunList", static_cast<void*>(&m_LunList),
                   EndAddress(&m_LunList, sizeof m_LunList));
  for (size_t i = 0; i < m_LunList.size(); ++i) {
    TslyString element;
    element.Format("%s.%s[%d]", p, "m_LunList", static_cast<int>(i));
    m_LunList[i]->PrintMemory(element.GetString());
  }
}

ErrorStatus TmISCSITargetImp::GetISCSITargetInfo(ISCSI_TARGET_R_INFO& info) {
  m_Info.PersistencyFlag = !m_PersitentLoginList.empty();
  info.TargetType = m_Info.TargetType;
  info.TargetIQNName = m_Info.TargetIQNName;
  info.TargetAlias = m_Info.TargetAlias;
  info.PersistencyFlag = m_Info.PersistencyFlag;
  info.valid = m_Info.valid;
  return eOk;
}

ErrorStatus TmISCSITargetImp::SetTargetAlias(char const* Alias) {
  m_Info.TargetAlias = Alias != nullptr ? Alias : "";
  m_Info.valid = 1;
  return eOk;
}

ErrorStatus TmISCSITargetImp::AddPortal(char const* Address, U16 TcpPortNumber) {
  U32 v4 = 0;
  U8 v6[16] = {};
  AddressFamily family = ParseAddress(Address, v4, v6);
  if (family == AddressFamily::kNone) return eFailed;
  for (TmPortal* p : m_PortalList) {
    PORTAL_R_INFO info;
    if (p->GetPortalInfo(info) != eOk || info.PortNumber != TcpPortNumber) continue;
    if (family == AddressFamily::kIPv4 && info.IpV4Address != 0 && info.IpV4Address == v4) return eOk;
    if (family == AddressFamily::kIPv6 && info.IpV4Address == 0 && memcmp(info.IpV6Address, v6, 16) == 0)
      return eOk;
  }
  TmPortal* portal = family == AddressFamily::kIPv4 ? new TmPortal(v4, TcpPortNumber) : new TmPortal(v6, TcpPortNumber);
  portal->SetParent(mpApiObj);
  m_PortalList.push_back(portal);
  return eOk;
}

U32 TmISCSITargetImp::GetPortalsCount() { return static_cast<U32>(m_PortalList.size()); }

ErrorStatus TmISCSITargetImp::GetPortal(U16 nIndex, TmPortalPtr& pPortal) {
  if (nIndex >= m_PortalList.size()) return eFailed;
  pPortal = m_PortalList[nIndex];
  return eOk;
}

ErrorStatus TmISCSITargetImp::GetPortal(char const* sId, TmPortalPtr& pPortal) {
  return FindPortalById(m_PortalList, sId, pPortal);
}

ErrorStatus TmISCSITargetImp::AddDiscoveryPortal(char const* portal_id) {
  if (portal_id == nullptr) return eFailed;
  for (const TslyString& id : m_DiscoveryPortalList)
    if (id == portal_id) return eOk;
  m_DiscoveryPortalList.push_back(portal_id);
  return eOk;
}

ErrorStatus TmISCSITargetImp::RemoveDiscoveryPortal(char const* portal_id, U32& RemainingDiscoveryPortals,
                                                    U32& RemainingSessions) {
  if (portal_id == nullptr) return eFailed;
  for (size_t i = 0; i < m_DiscoveryPortalList.size(); ++i) {
    if (!(m_DiscoveryPortalList[i] == portal_id)) continue;
    m_DiscoveryPortalList.erase(m_DiscoveryPortalList.begin() + static_cast<long>(i));
    RemainingDiscoveryPortals = static_cast<U32>(m_DiscoveryPortalList.size());
    RemainingSessions = static_cast<U32>(m_SessionList.size());
    return eOk;
  }
  return eFailed;
}

U32 TmISCSITargetImp::GetDiscoveryPortalsCount() { return static_cast<U32>(m_DiscoveryPortalList.size()); }

ErrorStatus TmISCSITargetImp::AddSession(U64 AdapterSpecific, U64 AdapterUnique, bool Connected) {
  bool known = false;
  for (TmISCSITarget::TargetSessionInfo& s : m_SessionList) {
    if (s.SessionID == AdapterSpecific && s.SessionID2 == AdapterUnique) {
      s.Connected = Connected;
      known = true;
      break;
    }
  }
  if (!known) m_SessionList.push_back({AdapterSpecific, AdapterUnique, Connected});
  EnumLuns();
  return eOk;
}

ErrorStatus TmISCSITargetImp::RemoveSession(U64 AdapterSpecific, U64 AdapterUnique) {
  for (size_t i = 0; i < m_SessionList.size(); ++i) {
    if (m_SessionList[i].SessionID == AdapterSpecific && m_SessionList[i].SessionID2 == AdapterUnique) {
      m_SessionList.erase(m_SessionList.begin() + static_cast<long>(i));
      return eOk;
    }
  }
  return eFailed;
}

U32 TmISCSITargetImp::GetISCSISessionsCount() { return static_cast<U32>(m_SessionList.size()); }

ErrorStatus TmISCSITargetImp::GetConnectedSessionID(U64& AdapterSpecific, U64& AdapterUnique) {
  for (const TmISCSITarget::TargetSessionInfo& s : m_SessionList) {
    if (!s.Connected) continue;
    AdapterSpecific = s.SessionID;
    AdapterUnique = s.SessionID2;
    return eOk;
  }
  return eFailed;
}

ErrorStatus TmISCSITargetImp::ClearSessionList() {
  m_SessionList.clear();
  return eOk;
}

ErrorStatus TmISCSITargetImp::AddPersistency(char const* HBAInstanceName, char const* TargetPortalAddress,
                                             U16 TargetPortalPort) {
  ISCSI_PERSISTENT_LOGIN_INFO login;
  U32 v4 = 0;
  U8 v6[16] = {};
  switch (ParseAddress(TargetPortalAddress, v4, v6)) {
    case AddressFamily::kIPv6: memcpy(login.Portal.IpV6Address, v6, sizeof v6); break;
    case AddressFamily::kIPv4: login.Portal.IpV4Address = v4; break;
    case AddressFamily::kNone: return eFailed;
  }
  login.Portal.PortNumber = TargetPortalPort;
  login.HBAInstanceName = HBAInstanceName != nullptr ? HBAInstanceName : "";
  m_PersitentLoginList.push_back(login);
  return eOk;
}

ErrorStatus TmISCSITargetImp::GetPersistentLogin(U16 nIndex, ISCSI_PERSISTENT_LOGIN_INFO& persistentLogin) {
  if (nIndex >= m_PersitentLoginList.size()) return eFailed;
  persistentLogin = m_PersitentLoginList[nIndex];
  return eOk;
}

U32 TmISCSITargetImp::GetPersistentLoginCount() { return static_cast<U32>(m_PersitentLoginList.size()); }

ErrorStatus TmISCSITargetImp::RemovePersistentLogins() {
  std::vector<ISCSI_PERSISTENT_LOGIN_INFO> kept;
  for (const ISCSI_PERSISTENT_LOGIN_INFO& login : m_PersitentLoginList) {
    TslyString address = PortalAddressText(login.Portal);
    std::string portal = login.Portal.IpV4Address != 0 ? std::string(address.GetString())
                                                       : "[" + std::string(address.GetString()) + "]";
    portal += ":" + std::to_string(login.Portal.PortNumber);
    SHELL_COMMAND cmd = Iscsiadm({"-m", "node", "-T", m_Info.TargetIQNName.GetString(), "-p", portal, "-o", "update",
                                  "-n", "node.startup", "-v", "manual"});
    cmd.mergeStderr = true;
    CmdOutput out(1024);
    Run(cmd, out);
    if (out.ok && out.Empty()) continue;
    LINENO_LOG.Print(kLogFailure, "TmISCSITargetImp::RemovePersistentLogins() %s failed: %s\n",
                     cmd.Text().GetString(), out.text());
    kept.push_back(login);
  }
  m_PersitentLoginList.swap(kept);
  return eOk;
}

U32 TmISCSITargetImp::GetISCSILunCount() { return static_cast<U32>(m_LunList.size()); }

ErrorStatus TmISCSITargetImp::GetLun(U16 nIndex, TmISCSILunPtr& pLun) {
  if (nIndex >= m_LunList.size()) return eFailed;
  pLun = m_LunList[nIndex];
  return eOk;
}

ErrorStatus TmISCSITargetImp::GetLun(char const* sId, TmISCSILunPtr& pLun) {
  if (sId == nullptr) return eFailed;
  for (TmISCSILun* l : m_LunList) {
    if (strcmp(l->GetId(), sId) == 0) {
      pLun = l;
      return eOk;
    }
  }
  return eFailed;
}

ErrorStatus TmISCSITargetImp::EnumLuns() {
  ClearLunList();
  for (const TmISCSITarget::TargetSessionInfo& s : m_SessionList) {
    if (!s.Connected) continue;
    std::vector<LUN_SESSION> sessions{{s.SessionID, s.SessionID2}};
    TslyString dir, prefix("target");
    dir.Format("%s/session%lld/device", m_PlatformInfo.SessionDir.GetString(), static_cast<long long>(s.SessionID));
    std::list<HCTL_INFO> addresses;
    if (TmUtility::GetHctlList(dir, prefix, addresses) != 0) {
      LINENO_LOG.Print(kLogFailure, "TmISCSITargetImp::EnumLuns() no SCSI target below %s\n", dir.GetString());
      return eFailed;
    }
    for (const HCTL_INFO& hctl : addresses) {
      // The LUN asks its device nothing until its record is asked.
      TmISCSILun* lun = new TmISCSILun(m_Info.TargetIQNName, hctl, sessions);
      lun->SetParent(mpApiObj);
      m_LunList.push_back(lun);
    }
  }
  return eOk;
}

void TmISCSITargetImp::ClearLunList() {
  while (!m_LunList.empty()) {
    delete m_LunList.back();
    m_LunList.pop_back();
  }
}

void TmISCSITargetImp::ClearPortalList() {
  while (!m_PortalList.empty()) {
    delete m_PortalList.back();
    m_PortalList.pop_back();
  }
}
