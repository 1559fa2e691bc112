// The iSCSI device's initiator portals (one per iface file of the device that
// has an address) and discovery portals (SendTargets portals of the device's
// offload iface, and the boot firmware's targets), and the binding of the
// host's targets to the discovery portals they were found through.
#include "TmISCSIDeviceImp.h"

#include "TmHost.h"
#include "TmISCSITarget.h"
#include "TmPortal.h"
#include "TmPortalImp.h"

#include "ProgramRunner.h"
#include "SysRoot.h"
#include "TslyDebug.h"
#include "TslyUtils.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

using namespace tmstorage;

namespace {

constexpr U32 kPortalsCmdBufLen = 1024;

bool PortalsIsOffloadTransport(const char* t) {
  for (const char* o : {"kzx2i", "ozdi", "ozdr", "iser"})
    if (strcasecmp(t, o) == 0) return true;
  return false;
}

bool IsOffloadTransportExact(const TslyString& t) {
  return t == "kzx2i" || t == "ozdi" || t == "ozdr" || t == "iser";
}

// A value of an open-iscsi record file; false when the key is missing.
bool ReadKey(const std::string& file, const char* key, TslyString& value) {
  char buf[512] = {};
  if (TmUtility::read_key_value(file.c_str(), key, buf, sizeof buf - 1, '=') != 1) return false;
  value = buf;
  return true;
}

std::string PortalsJoin(const TslyString& a, const TslyString& b) { return std::string(a.GetString()) + "/" + b.GetString(); }

// An iscsiadm command's success here: status 0, and no error text of the tool.
bool IscsiadmOk(const CmdOutput& out) { return out.ok && !out.ToolError(); }

// Runs an iscsiadm command that carries a secret: nothing of it is traced.
bool RunQuiet(const std::vector<std::string>& argv, std::string& out) {
  vtdm::RunResult r;
  vtdm::RunOptions o;
  o.mergeStderr = true;
  bool ok = vtdm::RunProgram(argv, r, o);
  out = r.out;
  return ok && strncasecmp(out.c_str(), "iscsiadm:", 9) != 0;
}

// Where a SendTargets link leads: the node portal folder, as a platform path.
bool LinkTarget(const std::string& link, std::string& target) {
  char buf[4096];
  ssize_t n = readlink(vtdm::RootPath(link).c_str(), buf, sizeof buf - 1);
  if (n <= 0) return false;
  buf[n] = '\0';
  target = buf;
  if (target[0] != '/') target = link.substr(0, link.rfind('/') + 1) + target;
  return true;
}

}  // namespace

// ---- Lookups -------------------------------------------------------------------------

U32 TmISCSIDeviceImp::GetPortalCount() { return static_cast<U32>(m_PortalList.size()); }

ErrorStatus TmISCSIDeviceImp::GetPortal(U16 nIndex, TmPortalPtr& pPortal) {
  if (nIndex >= m_PortalList.size()) return eFailed;
  pPortal = m_PortalList[nIndex];
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::GetPortal(char const* sId, TmPortalPtr& pPortal) {
  return FindPortalById(m_PortalList, sId, pPortal);
}

U32 TmISCSIDeviceImp::GetDiscoveryPortalCount(bool bEnumDiscoverPortalsNeeded) {
  if (bEnumDiscoverPortalsNeeded && EnumDiscoveryPortals(true) != eOk) return 0;
  return static_cast<U32>(m_DiscoveryPortalList.size());
}

ErrorStatus TmISCSIDeviceImp::GetDiscoveryPortal(U16 nIndex, TmPortalPtr& pPortal, bool bEnumDiscoverPortalsNeeded) {
  if (bEnumDiscoverPortalsNeeded && !m_IsPortalsDiscovered) {
    ErrorStatus rc = EnumDiscoveryPortals(true);
    if (rc != eOk) return rc;
  }
  if (nIndex >= m_DiscoveryPortalList.size()) return eFailed;
  pPortal = m_DiscoveryPortalList[nIndex];
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::GetDiscoveryPortal(char const* sId, TmPortalPtr& pPortal,
                                                 bool bEnumDiscoverPortalsNeeded) {
  if (bEnumDiscoverPortalsNeeded && !m_IsPortalsDiscovered) {
    ErrorStatus rc = EnumDiscoveryPortals(true);
    if (rc != eOk) return rc;
  }
  return FindPortalById(m_DiscoveryPortalList, sId, pPortal);
}

// ---- Initiator portals ---------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::ClearPortalList() {
  while (!m_PortalList.empty()) {
    delete m_PortalList.back();
    m_PortalList.pop_back();
  }
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::EnumInitiatorPortals() {
  TslyString suffix;
  if (!DeviceInterfaceSuffix(suffix)) return eFailed;
  ClearPortalList();
  m_AddrIfaceMap.clear();
  m_IFaceAddrMap.clear();
  std::list<TslyString> files;
  int rc = TmUtility::EnumerateDirectories(m_PlatformInfo.IFaceDir.GetString(), kRegularFile, files);
  if (rc != 0 || files.empty()) {
    LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp::EnumInitiatorPortals() no iface files in %s (%d)\n",
                     m_PlatformInfo.IFaceDir.GetString(), rc);
    return eFailed;
  }
  for (const TslyString& f : files) {
    std::string path = PortalsJoin(m_PlatformInfo.IFaceDir, f);
    TslyString transport, owner, address;
    if (!ReadKey(path, "iface.transport_name", transport)) {
      LINENO_LOG.Print(kLogProgress, "EnumInitiatorPortals: no iface.transport_name in %s\n", path.c_str());
      continue;
    }
    if (!PortalsIsOffloadTransport(transport.GetString())) continue;
    if (!ReadKey(path, "iface.net_ifacename", owner) && !ReadKey(path, "iface.hwaddress", owner)) {
      LINENO_LOG.Print(kLogProgress, "EnumInitiatorPortals: %s names no interface\n", path.c_str());
      continue;
    }
    if (!(owner == suffix) && owner.CompareNoCase(m_MACAddr.GetString()) != 0) continue;
    // An iface without an address makes no portal.
    if (!ReadKey(path, "iface.ipaddress", address)) {
      LINENO_LOG.Print(kLogProgress, "EnumInitiatorPortals: no iface.ipaddress in %s\n", path.c_str());
      continue;
    }
    int slash = address.Find('/');
    if (slash != -1) address = address.Left(slash);
    m_AddrIfaceMap[address] = f;
    m_IFaceAddrMap[f] = address;
    if (address.IsEmpty()) continue;
    TslyString real;
    bool any4 = address == "0.0.0.0", any6 = address == "::";
    if (any4 || any6) {
      if (!FindRealIPFromSession(f, real)) continue;
      U32 v4 = 0;
      U8 v6[16];
      if (any4 ? IPv4StrToNum(real.GetString(), v4) : IPv6StrToNum(real.GetString(), v6)) address = real;
    } else if (FindRealIPFromSession(f, real)) {
      address = real;
    }
    U32 v4 = 0;
    U8 v6[16] = {};
    TmPortal* portal = nullptr;
    if (IPv4StrToNum(address.GetString(), v4))
      portal = new TmPortal(v4, U16{0}, 0u, f.GetString());
    else if (IPv6StrToNum(address.GetString(), v6))
      portal = new TmPortal(v6, U16{0}, 0u, f.GetString());
    if (portal == nullptr) continue;
    portal->SetParent(mpApiObj);
    m_PortalList.push_back(portal);
  }
  return eOk;
}

// ---- Discovery portals ---------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::ClearDiscoveryPortalList() {
  TmHostPtr host = GetTmHost();
  std::vector<TslyString> forgotten;
  while (!m_DiscoveryPortalList.empty()) {
    TmPortal* portal = m_DiscoveryPortalList.back();
    // Without a host (the host is being destroyed with its targets) the
    // portals go all the same.
    U32 names = host ? portal->GetTargetsCount() : 0;
    for (U32 i = 0; i < names; ++i) {
      TslyString name;
      if (portal->GetTarget(static_cast<U16>(i), name) != eOk) continue;
      TmISCSITargetPtr target;
      if (host->GetISCSITarget(name.GetString(), target, true) != eOk || !target) continue;
      U32 portals = 0, sessions = 0;
      if (target->RemoveDiscoveryPortal(portal->GetId(), portals, sessions) == eOk && portals == 0 && sessions == 0)
        forgotten.push_back(target->GetId());
    }
    delete portal;
    m_DiscoveryPortalList.pop_back();
  }
  if (!host) return eFailed;
  for (const TslyString& id : forgotten) host->RemoveTarget(id.GetString());
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::EnumDiscoveryPortals(bool /*RefreshDiscoveryPortals*/) {
  m_IsPortalsDiscovered = true;
  ClearDiscoveryPortalList();
  auto fail = [this]() {
    ClearDiscoveryPortalList();
    return eFailed;
  };
  const TslyString& stDir = m_PlatformInfo.SendTargetsDir;
  std::list<TslyString> entries;
  if (TmUtility::EnumerateDirectories(stDir.GetString(), kDirectory, entries) != 0 || entries.empty()) return fail();

  TslyString lastIface;
  for (const TslyString& entry : entries) {
    int comma = entry.Find(',');
    if (comma == -1) continue;
    TslyString address = entry.Left(comma), portText = entry.Mid(static_cast<size_t>(comma + 1), std::string::npos);
    address.Trim();
    portText.Trim();
    std::string entryDir = PortalsJoin(stDir, entry);
    std::list<TslyString> links;
    if (TmUtility::EnumerateDirectories(entryDir.c_str(), kDirectory, links) != 0) {
      LINENO_LOG.Print(kLogFailure, "EnumDiscoveryPortals: %s cannot be listed\n", entryDir.c_str());
      continue;
    }
    TslyString iface;
    bool matched = false;
    for (const TslyString& link : links) {
      std::string nodeDir;
      if (!LinkTarget(entryDir + "/" + link.GetString(), nodeDir)) continue;
      std::list<TslyString> files;
      if (TmUtility::EnumerateDirectories(nodeDir.c_str(), kRegularFile, files) != 0) continue;
      for (const TslyString& f : files) {
        std::string file = entryDir + "/" + link.GetString() + "/" + f.GetString();
        TslyString transport, hw;
        if (!ReadKey(file, "iface.transport_name", transport) || !PortalsIsOffloadTransport(transport.GetString())) continue;
        if (!ReadKey(file, "iface.hwaddress", hw) || hw.CompareNoCase(m_MACAddr.GetString()) != 0) continue;
        iface = f;
        matched = true;
        break;
      }
      if (matched) break;
    }
    if (!matched) continue;
    lastIface = iface;
    U32 v4 = 0;
    U8 v6[16] = {};
    AddressFamily family = ParseAddress(address.GetString(), v4, v6);
    if (family == AddressFamily::kNone) return fail();
    U16 port = static_cast<U16>(strtoul(portText.GetString(), nullptr, 10));
    TmPortal* portal = family == AddressFamily::kIPv4 ? new TmPortal(v4, port, 0u, iface.GetString())
                                                      : new TmPortal(v6, port, 0u, iface.GetString());
    portal->SetParent(mpApiObj);
    m_DiscoveryPortalList.push_back(portal);
  }
  BindTargetsToDiscoveryPortals();

  // The boot firmware's targets of this device.
  SHELL_COMMAND fw = Iscsiadm({"-m", "fw"});
  fw.mergeStderr = true;
  fw.readsOnly = true;
  CmdOutput out(16384);
  Run(fw, out);
  if (!out.ok) return eOk;
  TmHostPtr host = GetTmHost();
  std::string text = out.text();
  size_t start = 0;
  while (start <= text.size()) {
    size_t hash = text.find('#', start);
    std::string record = text.substr(start, hash == std::string::npos ? std::string::npos : hash - start);
    start = hash == std::string::npos ? text.size() + 1 : hash + 1;
    if (record.find("iface.transport_name") == std::string::npos ||
        (record.find("kzx2i") == std::string::npos && record.find("ozdi") == std::string::npos))
      continue;
    std::string name, address, hw, portText;
    size_t ls = 0;
    while (ls < record.size()) {
      size_t nl = record.find('\n', ls);
      std::string line = record.substr(ls, nl == std::string::npos ? std::string::npos : nl - ls);
      ls = nl == std::string::npos ? record.size() : nl + 1;
      if (line.size() > 254) line.resize(254);
      auto from = [&line](size_t pos) { return line.size() > pos ? line.substr(pos) : std::string(); };
      if (line.find("node.name") != std::string::npos) name = from(12);
      else if (line.find("node.conn[0].address") != std::string::npos) address = from(23);
      else if (line.find("iface.hwaddress") != std::string::npos) hw = from(18);
      else if (line.find("node.conn[0].port") != std::string::npos) portText = from(20);
    }
    if (strcasecmp(hw.c_str(), m_MACAddr.GetString()) != 0) continue;
    if (!host || host->impObj() == nullptr) return fail();
    U32 v4 = 0;
    U8 v6[16] = {};
    AddressFamily family = ParseAddress(address.c_str(), v4, v6);
    if (family == AddressFamily::kNone) return fail();
    U16 port = static_cast<U16>(strtoul(portText.c_str(), nullptr, 10));
    TmPortal* portal = family == AddressFamily::kIPv4 ? new TmPortal(v4, port, 0u, lastIface.GetString())
                                                      : new TmPortal(v6, port, 0u, lastIface.GetString());
    TmISCSITargetPtr target;
    if (host->GetISCSITarget(name.c_str(), target, false) == eOk && target) target->AddDiscoveryPortal(portal->GetId());
    portal->AddTarget(name.c_str());
    portal->SetParent(mpApiObj);
    m_DiscoveryPortalList.push_back(portal);
  }
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::ReadIFaceInfo(char const* IFaceFile, ISCSI_IFACE_INFO& IFaceInfo) {
  if (IFaceFile == nullptr) return eFailed;
  const struct {
    const char* key;
    TslyString* out;
  } keys[] = {{"iface.transport_name", &IFaceInfo.TransportName},
              {"iface.hwaddress", &IFaceInfo.HwAddress},
              {"node.discovery_address", &IFaceInfo.TargetAddress},
              {"node.discovery_port", &IFaceInfo.TargetPort}};
  for (const auto& k : keys)
    if (!ReadKey(IFaceFile, k.key, *k.out)) return eFailed;
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::BindTargetsToDiscoveryPortals() {
  auto fail = [this]() {
    ClearDiscoveryPortalList();
    return eFailed;
  };
  TmHostPtr host = GetTmHost();
  if (!host || host->EnumISCSITargets(false) != eOk) return fail();
  U32 count = host->GetISCSITargetsCount(false);
  for (U32 i = 0; i < count; ++i) {
    TmISCSITargetPtr target;
    ISCSI_TARGET_R_INFO info;
    if (host->GetISCSITarget(static_cast<U16>(i), target, false) != eOk || !target ||
        target->GetISCSITargetInfo(info) != eOk)
      return fail();
    std::string targetDir = PortalsJoin(m_PlatformInfo.TargetDir, info.TargetIQNName);
    std::list<TslyString> portals;
    if (TmUtility::EnumerateDirectories(targetDir.c_str(), kDirectory, portals) != 0) return fail();
    for (const TslyString& p : portals) {
      std::string portalDir = targetDir + "/" + p.GetString();
      std::list<TslyString> files;
      if (TmUtility::EnumerateDirectories(portalDir.c_str(), kRegularFile, files) != 0) return fail();
      for (const TslyString& f : files) {
        std::string file = portalDir + "/" + f.GetString();
        ISCSI_IFACE_INFO iface;
        if (ReadIFaceInfo(file.c_str(), iface) != eOk) {
          LINENO_LOG.Print(kLogProgress, "BindTargetsToDiscoveryPortals: %s is not a complete node record\n",
                           file.c_str());
          continue;
        }
        if (!IsOffloadTransportExact(iface.TransportName) ||
            iface.HwAddress.CompareNoCase(m_MACAddr.GetString()) != 0)
          continue;
        U32 v4 = 0;
        U8 v6[16] = {};
        AddressFamily family = ParseAddress(iface.TargetAddress.GetString(), v4, v6);
        // A node not found through a discovery portal (a static or boot
        // target: "<empty>") belongs to none; the device's portals stay.
        if (family == AddressFamily::kNone) continue;
        U16 port = static_cast<U16>(strtoul(iface.TargetPort.GetString(), nullptr, 10));
        for (TmPortal* portal : m_DiscoveryPortalList) {
          bool match = family == AddressFamily::kIPv4 ? portal->IsMatch(v4, port) : portal->IsMatch(v6, port);
          if (!match) continue;
          target->AddDiscoveryPortal(portal->GetId());
          portal->AddTarget(info.TargetIQNName.GetString());
        }
      }
    }
  }
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::RemoveDiscoveryPortal(char const* sId) {
  TmHostPtr host = GetTmHost();
  if (!host || host->impObj() == nullptr || sId == nullptr) return eFailed;
  if (!m_IsPortalsDiscovered && EnumDiscoveryPortals(true) != eOk) return eFailed;
  size_t index = m_DiscoveryPortalList.size();
  for (size_t i = 0; i < m_DiscoveryPortalList.size(); ++i)
    if (strcmp(m_DiscoveryPortalList[i]->GetId(), sId) == 0) index = i;
  if (index == m_DiscoveryPortalList.size()) return eFailed;
  TmPortal* portal = m_DiscoveryPortalList[index];
  std::vector<TslyString> forgotten;
  U32 names = portal->GetTargetsCount();
  for (U32 i = 0; i < names; ++i) {
    TslyString name;
    if (portal->GetTarget(static_cast<U16>(i), name) != eOk) continue;
    TmISCSITargetPtr target;
    if (host->GetISCSITarget(name.GetString(), target, true) != eOk || !target) continue;
    U32 portals = 0, sessions = 0;
    if (target->RemoveDiscoveryPortal(portal->GetId(), portals, sessions) == eOk && portals == 0 && sessions == 0)
      forgotten.push_back(name);
  }
  PORTAL_R_INFO info;
  if (portal->GetPortalInfo(info) != eOk) return eFailed;
  TslyString text;
  text.Format("%s,%d", PortalAddressText(info).GetString(), info.PortNumber);
  SHELL_COMMAND cmd = Iscsiadm({"-m", "discovery", "-o", "delete", "-p", text.GetString()});
  cmd.mergeStderr = true;
  CmdOutput out(kPortalsCmdBufLen);
  Run(cmd, out);
  if (!IscsiadmOk(out)) {
    LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp::RemoveDiscoveryPortal() %s failed: %s\n", cmd.Text().GetString(),
                     out.text());
    return eFailed;
  }
  for (const TslyString& name : forgotten) host->RemoveTarget(name.GetString());
  m_DiscoveryPortalList.erase(m_DiscoveryPortalList.begin() + static_cast<long>(index));
  delete portal;
  return eOk;
}

// ---- Adding a discovery portal -------------------------------------------------------

namespace {

// "address:port", "[address]:port" for IPv6.
std::string PortalsPortalArg(const char* address, U16 port, bool ipv4) {
  std::string a = ipv4 ? std::string(address) : "[" + std::string(address) + "]";
  return a + ":" + std::to_string(port);
}

ErrorStatus AddDiscoveryPortalEx(const ISCSI_PLATFORM_INFO& platform, const char* iface, const char* address,
                                        U16 port, U8 authType, const char* id, const char* pw, const char* idIn,
                                        const char* pwIn, bool ipv4, bool iser) {
  if (!TmUtility::IsIfaceName(iface)) {
    LINENO_LOG.Print(kLogFailure, "AddDiscoveryPortalEx: the iface name is not valid\n");
    return eFailed;
  }
  TslyString transport;
  if (!ReadKey(std::string(platform.IFaceDir.GetString()) + "/" + iface, "iface.transport_name", transport))
    return eFailed;
  const std::string portal = PortalsPortalArg(address, port, ipv4);
  std::string usage;
  if (!RunQuiet({"iscsiadm", "-h"}, usage)) return eFailed;
  std::vector<std::string> record = {"iscsiadm", "-m", "discoverydb", "-t", "st", "-p", portal};
  const std::vector<std::string> discover = {"iscsiadm", "-m", "discovery", "-t", "st", "-I", iface, "-p", portal};
  std::string out;
  std::vector<std::string> create = record;
  create.insert(create.end(), {"-o", "new"});
  if (!RunQuiet(create, out)) return eFailed;
  if (out == usage) {
    // This iscsiadm has no discovery database: discover at once, and write
    // the authentication only when the target asked for it.
    if (RunQuiet(discover, out)) return eOk;
    if (out.find("iscsiadm: Login") == std::string::npos) return eFailed;
    record = {"iscsiadm", "-m", "discovery", "-p", portal};
  }
  const bool chap = authType != 0, mutual = authType == 2;
  // The secrets go into the discovery record itself (an owner-only file),
  // from which iscsiadm takes them when it logs in to discover: on its
  // command line every local user could read them.
  const struct {
    const char* name;
    std::string value;
    bool secret;
  } settings[] = {{"discovery.sendtargets.auth.authmethod", chap ? "CHAP" : "None", false},
                  {"discovery.sendtargets.auth.username", chap && id != nullptr ? id : "", false},
                  {"discovery.sendtargets.auth.password", chap && pw != nullptr ? pw : "", true},
                  {"discovery.sendtargets.auth.username_in", mutual && idIn != nullptr ? idIn : "", false},
                  {"discovery.sendtargets.auth.password_in", mutual && pwIn != nullptr ? pwIn : "", true}};
  const std::string settingsFile = DiscoveryRecordFile(platform.SendTargetsDir.GetString(), address, port);
  for (const auto& s : settings) {
    bool ok;
    if (s.secret) {
      ok = !settingsFile.empty() && SetRecordKeys(settingsFile, {{s.name, s.value}});
    } else {
      std::vector<std::string> update = record;
      update.insert(update.end(), {"-o", "update", "-n", s.name, "-v", s.value});
      ok = RunQuiet(update, out);
    }
    if (!ok) {
      LINENO_LOG.Print(kLogFailure, "AddDiscoveryPortalEx: setting %s failed\n", s.name);
      return eFailed;
    }
  }
  if (iser && !(transport == "iser") &&
      !RunQuiet({"iscsiadm", "-m", "iface", "-I", iface, "-o", "update", "-n", "iface.transport_name", "-v", "iser"},
                out))
    return eFailed;
  return RunQuiet(discover, out) ? eOk : eFailed;
}

}  // namespace

ErrorStatus TmISCSIDeviceImp::AddDiscoveryPortal(char* Address, U16 u16Port, U8 uAuthType, char const* sID,
                                                 char const* sPW, char const* sID_in, char const* sPW_in,
                                                 char const* ifaceFileName, bool bIser) {
  U32 v4 = 0;
  U8 v6[16] = {};
  AddressFamily family = ParseAddress(Address, v4, v6);
  if (family == AddressFamily::kNone) return eFailed;
  const bool ipv4 = family == AddressFamily::kIPv4;
  for (TmPortal* p : m_DiscoveryPortalList)
    if (ipv4 ? p->IsMatch(v4, u16Port) : p->IsMatch(v6, u16Port)) return eFailed;
  if (AddDiscoveryPortalEx(m_PlatformInfo, ifaceFileName, Address, u16Port, uAuthType, sID, sPW, sID_in, sPW_in, ipv4,
                           bIser) != eOk) {
    // Once more through a DHCP iface of the family.
    const TslyString* dhcp = nullptr;
    for (const auto& e : m_AddrIfaceMap) {
      bool any = ipv4 ? e.first == "0.0.0.0" : (e.first == "::" || e.first == "0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
      if (any) {
        dhcp = &e.second;
        break;
      }
    }
    if (dhcp == nullptr || (ifaceFileName != nullptr && dhcp->CompareNoCase(ifaceFileName) == 0)) return eFailed;
    if (AddDiscoveryPortalEx(m_PlatformInfo, dhcp->GetString(), Address, u16Port, uAuthType, sID, sPW, sID_in, sPW_in,
                             ipv4, bIser) != eOk)
      return eFailed;
  }
  EnumDiscoveryPortals(true);
  return eOk;
}
