#include "TmPortalImp.h"

#include "TmRecordFields.h"

#include "TslyDebug.h"
#include "TslyTimer.h"
#include "TslyUtils.h"

#include <cstring>

using namespace tmstorage;

TmPortalImp::TmPortalImp(TmPortal* pApiObj, U32 IPv4Addr, U16 TcpPortNumber)
    : TmStorageImp<TmPortalOps>(pApiObj, kPortal) {
  Init(true, IPv4Addr, nullptr, TcpPortNumber, 0, nullptr, false);
}

TmPortalImp::TmPortalImp(TmPortal* pApiObj, U8* IPv6Addr, U16 TcpPortNumber)
    : TmStorageImp<TmPortalOps>(pApiObj, kPortal) {
  Init(false, 0, IPv6Addr, TcpPortNumber, 0, nullptr, false);
}

TmPortalImp::TmPortalImp(TmPortal* pApiObj, U32 IPv4Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA)
    : TmStorageImp<TmPortalOps>(pApiObj, kPortal) {
  Init(true, IPv4Addr, nullptr, TcpPortNumber, InitiatorPort, HBA, true);
}

TmPortalImp::TmPortalImp(TmPortal* pApiObj, U8* IPv6Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA)
    : TmStorageImp<TmPortalOps>(pApiObj, kPortal) {
  Init(false, 0, IPv6Addr, TcpPortNumber, InitiatorPort, HBA, true);
}

TmPortalImp::TmPortalImp(TmPortal* pApiObj, U32 IPv4Address) : TmStorageImp<TmPortalOps>(pApiObj, kPortal) {
  Init(true, IPv4Address, nullptr, 0, 0, nullptr, false);
}

TmPortalImp::TmPortalImp(TmPortal* pApiObj, U8* IPv6Address) : TmStorageImp<TmPortalOps>(pApiObj, kPortal) {
  Init(false, 0, IPv6Address, 0, 0, nullptr, false);
}

void TmPortalImp::Init(bool ipv4, U32 v4, const U8* v6, U16 port, U32 initiatorPort, const char* hba,
                       bool withIface) {
  m_IPv4 = ipv4;
  memset(&m_Info, 0, sizeof m_Info);
  m_uInitiatorPort = initiatorPort;
  TslyString address;
  if (ipv4) {
    m_Info.IpV4Address = v4;
    U8 b[4];
    memcpy(b, &v4, sizeof b);
    IPv4NumToStr(b, address);
  } else if (v6 != nullptr) {
    memcpy(m_Info.IpV6Address, v6, sizeof m_Info.IpV6Address);
    IPv6NumToStr(m_Info.IpV6Address, address);
  }
  m_Info.PortNumber = port;
  m_Info.InitiatorPort = initiatorPort;
  TslyString id;
  if (withIface) {
    m_HBAInstanceName = hba != nullptr ? hba : "";
    // The record holds at most 511 characters of the name and always its terminator.
    strncpy(reinterpret_cast<char*>(m_Info.HBAInstanceName), m_HBAInstanceName.GetString(),
            sizeof m_Info.HBAInstanceName - 1);
    // The id keeps the whole name: built without Format's limit.
    id = address;
    id.AppendFormat("_%u_", static_cast<unsigned>(port));
    id += m_HBAInstanceName;
  } else {
    id.Format("%s_%u", address.GetString(), static_cast<unsigned>(port));
  }
  SetId(id);
}

void TmPortalImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmPortalImp");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", prefix.GetString(), static_cast<void*>(this),
                   EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(prefix.GetString());
  for (size_t i = 0; i < m_TargetList.size(); ++i)
    LINENO_LOG.Print("%s.%s[%d]=\"%s\".\r\n", prefix.GetString(), "m_TargetList", static_cast<int>(i),
                     m_TargetList[i].GetString());
}

ErrorStatus TmPortalImp::GetPortalInfo(PORTAL_R_INFO& info) {
  info = m_Info;
  return eOk;
}

bool TmPortalImp::IsMatch(U8* IpV6Address, U16 u16Port) {
  return !m_IPv4 && IpV6Address != nullptr && memcmp(IpV6Address, m_Info.IpV6Address, 16) == 0 &&
         m_Info.PortNumber == u16Port;
}

bool TmPortalImp::IsMatch(U32 u32IpV4Address, U16 u16Port) {
  return m_IPv4 && u32IpV4Address == m_Info.IpV4Address && m_Info.PortNumber == u16Port;
}

ErrorStatus TmPortalImp::RefreshSendTargets() {
  TslySmartTimer timer("TmPortalImp::RefreshSendTargets()", 300);
  TslyString address = PortalAddressText(m_Info);
  std::string portal = m_IPv4 ? std::string(address.GetString()) : "[" + std::string(address.GetString()) + "]";
  portal += ":" + std::to_string(m_Info.PortNumber);
  SHELL_COMMAND cmd = Iscsiadm({"-m", "discovery", "-t", "st", "-I", m_HBAInstanceName.GetString(), "-p", portal});
  cmd.mergeStderr = true;
  CmdOutput out(1024);
  Run(cmd, out);
  if (!out.ok || out.ToolError()) {
    LINENO_LOG.Print(kLogFailure, "TmPortalImp::RefreshSendTargets() %s failed: %s\n", cmd.Text().GetString(),
                     out.text());
    return eFailed;
  }
  return eOk;
}

ErrorStatus TmPortalImp::AddTarget(char const* strTarget) {
  if (strTarget == nullptr) return eFailed;
  for (const TslyString& t : m_TargetList)
    if (t == strTarget) return eOk;
  m_TargetList.push_back(strTarget);
  return eOk;
}

U32 TmPortalImp::GetTargetsCount() { return static_cast<U32>(m_TargetList.size()); }

ErrorStatus TmPortalImp::GetTarget(U16 nIndex, TslyString& strTarget) {
  if (nIndex >= m_TargetList.size()) return eFailed;
  strTarget = m_TargetList[nIndex];
  return eOk;
}

ErrorStatus FindPortalById(const std::vector<TmPortal*>& list, char const* sId, TmPortalPtr& pPortal) {
  if (sId == nullptr) return eFailed;
  for (TmPortal* p : list) {
    if (strcmp(p->GetId(), sId) == 0) {
      pPortal = p;
      return eOk;
    }
  }
  return eFailed;
}
