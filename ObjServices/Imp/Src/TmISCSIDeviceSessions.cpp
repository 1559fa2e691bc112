// The iSCSI device's sessions: open-iscsi's session list, which sessions run
// over this device (by the iface's hardware address or network interface;
// on the Zr4 family every iSER session), the session objects and their
// binding to the host's targets.
#include "TmISCSIDeviceImp.h"

#include "TmHost.h"
#include "TmISCSISession.h"
#include "TmISCSITarget.h"
#include "TmPhysicalAdapter.h"

#include "TslyDebug.h"
#include "TslyTimer.h"
#include "TslyUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using namespace tmstorage;

namespace {

// The whole session list fits: a line takes about 100 bytes.
constexpr U32 kSessionListBufLen = 1u << 20;
constexpr eNicType kZr4NicType = kNIC_TSLYK8YXX;

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// One iscsiadm value of a session: "iscsiadm -m session -r <sid> [print]",
// the first line with key (grep, here), the text after the separator
// (the last one, or the first); false when the command fails, no line has
// the key or the separator is missing.
bool SessionValue(U64 sid, std::initializer_list<std::string> print, const char* key, bool noCase, char sep,
                  bool last, TslyString& value) {
  SHELL_COMMAND cmd = IscsiadmKept({"-m", "session", "-r", std::to_string(sid)});
  cmd.argv.insert(cmd.argv.end(), print.begin(), print.end());
  cmd.Grep(key, noCase);
  CmdOutput out(512);
  if (!RunsWithOutput(cmd, out)) return false;
  value = out.text();
  return last ? TmUtility::ReverseFindStr(value, sep) : TmUtility::FindStr(value, sep);
}

// The same with a fallback command form.
bool SessionValueOr(U64 sid, const char* key, char sep, bool last, const char* key3, char sep3, bool last3,
                    TslyString& value) {
  SHELL_COMMAND cmd = IscsiadmKept({"-m", "session", "-r", std::to_string(sid)});
  cmd.Grep(key);
  CmdOutput out(512);
  if (RunsWithOutput(cmd, out)) {
    value = out.text();
    return last ? TmUtility::ReverseFindStr(value, sep) : TmUtility::FindStr(value, sep);
  }
  return SessionValue(sid, {"-P", "3"}, key3, true, sep3, last3, value);
}

}  // namespace

// ---- The session list ---------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::GetActiveSessionIDS(const char* pBuf, std::list<ISCSI_LNX_SESSION_LIST>& SessionList) {
  if (pBuf == nullptr) return eFailed;
  const char* p = pBuf;
  while (*p != '\0') {
    size_t len = strcspn(p, "\r\n");
    std::string line(p, len);
    p += len;
    p += strspn(p, "\r\n");
    if (line.empty()) continue;
    if (strncasecmp(line.c_str(), "kzx2i", 5) != 0 && strncasecmp(line.c_str(), "ozdi", 4) != 0 &&
        strncasecmp(line.c_str(), "iser", 4) != 0)
      continue;
    size_t open = line.find('[');
    size_t close = open == std::string::npos ? std::string::npos : line.find(']', open);
    if (close == std::string::npos) return eFailed;
    ISCSI_LNX_SESSION_LIST rec{};
    rec.sessionID = strtoull(line.substr(open + 1, close - open - 1).c_str(), nullptr, 10);
    std::string rest = Trimmed(line.substr(close + 1));
    size_t blank = rest.find(' ');
    if (blank == std::string::npos) return eFailed;
    std::string portal = rest.substr(0, blank);
    size_t colon = portal.rfind(':');
    if (colon == std::string::npos) return eFailed;
    size_t comma = portal.find(',', colon);
    if (comma == std::string::npos) return eFailed;
    std::string address = Trimmed(portal.substr(0, colon));
    rec.TargetPort = static_cast<U16>(strtoul(portal.substr(colon + 1, comma - colon - 1).c_str(), nullptr, 10));
    rest = Trimmed(rest.substr(blank + 1));
    std::string name = rest.substr(0, rest.find(' '));
    snprintf(rec.TargetName, sizeof rec.TargetName, "%s", name.c_str());
    snprintf(rec.TargetAddress, sizeof rec.TargetAddress, "%s", address.c_str());
    SessionList.push_back(rec);
  }
  return eOk;
}

bool TmISCSIDeviceImp::ReadSessionList(std::list<ISCSI_LNX_SESSION_LIST>& sessions) {
  // One run: a host without sessions prints nothing on standard output.
  CmdOutput out(kSessionListBufLen);
  Run(IscsiadmKept({"-m", "session"}), out);
  if (out.Empty()) return true;
  if (!out.ok) {
    LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp: iscsiadm -m session failed\n");
    return false;
  }
  if (GetActiveSessionIDS(out.text(), sessions) != eOk) {
    LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp: the session list cannot be parsed\n");
    sessions.clear();
    return false;
  }
  return true;
}

bool TmISCSIDeviceImp::DeviceInterfaceSuffix(TslyString& name) {
  name = msId;
  return TmUtility::ReverseFindStr(name, (m_AdaptEx.flags & VTMAPI_ISCSI_FUNC) != 0 ? ':' : '_');
}

bool TmISCSIDeviceImp::OnZr4Adapter() {
  TmTslyObj* adapter = GetParent(kPhysicalDevice);
  return adapter != nullptr && static_cast<TmPhysicalAdapter*>(adapter)->NicType() == kZr4NicType;
}

// ---- Enumeration --------------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::EnumSessions() {
  TslySmartTimer timer("TmISCSIDeviceImp::EnumSessions()", 300);
  m_IsSessionsEnumerated = true;
  TmHostPtr host = GetTmHost();
  if (!host) return eFailed;
  TslyString deviceName;
  if (!DeviceInterfaceSuffix(deviceName)) return eFailed;
  std::list<ISCSI_LNX_SESSION_LIST> sessions;
  if (!ReadSessionList(sessions)) return eFailed;
  if (sessions.empty()) return eOk;

  // Every session of the kept transports is bound to its target.
  for (const ISCSI_LNX_SESSION_LIST& s : sessions) {
    TmISCSITargetPtr target;
    if (host->GetISCSITarget(s.TargetName, target, true) == eOk && target) target->AddSession(s.sessionID, 0, true);
  }

  for (const ISCSI_LNX_SESSION_LIST& s : sessions) {
    const U64 sid = s.sessionID;
    TslyString hw;
    if (!SessionValueOr(sid, "iface.hwaddress", '=', true, "Iface HWaddress", ':', false, hw)) continue;
    if (hw.CompareNoCase(m_MACAddr.GetString()) != 0) {
      // Another address: the session may still run over this device's interface.
      TslyString netdev;
      if (!SessionValueOr(sid, "iface.net_ifacename", '=', true, "Iface Netdev", ':', true, netdev)) continue;
      if (netdev.CompareNoCase(deviceName.GetString()) != 0) continue;
    }
    if (FindSession(sid) != nullptr) continue;
    TslyString transport, iface, initiator;
    if (!SessionValueOr(sid, "iface.transport_name", '=', false, "Iface Transport", ':', false, transport)) continue;
    if (!SessionValueOr(sid, "iface.iscsi_ifacename", '=', true, "Iface Name", ':', true, iface)) continue;
    if (!SessionValue(sid, {"-P1"}, "Iface IPaddress", false, ':', false, initiator) || initiator.IsEmpty()) continue;
    StripBrackets(initiator);

    TslyString targetAddress(s.TargetAddress);
    StripBrackets(targetAddress);
    U32 targetV4 = 0, initiatorV4 = 0;
    U8 targetV6[16] = {}, initiatorV6[16] = {};
    AddressFamily family = ParseAddress(targetAddress.GetString(), targetV4, targetV6);
    if (family == AddressFamily::kNone) return eFailed;
    bool ipv4 = family == AddressFamily::kIPv4;
    if (ipv4 ? !IPv4StrToNum(initiator.GetString(), initiatorV4) : !IPv6StrToNum(initiator.GetString(), initiatorV6)) {
      initiatorV4 = 0;
      memset(initiatorV6, 0, sizeof initiatorV6);
    }
    TmISCSITargetPtr target;
    if (host->GetISCSITarget(s.TargetName, target, true) != eOk || !target) continue;
    TmISCSISession* session = new TmISCSISession(true, s.TargetName, ipv4, initiatorV6, initiatorV4, targetV6,
                                                 targetV4, sid, 0, 0, 0, sid, 0, s.TargetPort, iface.GetString());
    session->SetParent(mpApiObj);
    m_SessionList.push_back(session);
    target->AddSession(sid, 0, true);
  }

  // Every target re-reads its sessions' LUNs.
  U32 count = host->GetISCSITargetsCount(false);
  for (U32 i = 0; i < count; ++i) {
    TmISCSITargetPtr target;
    if (host->GetISCSITarget(static_cast<U16>(i), target, true) == eOk && target) target->refresh(kRefreshAll);
  }
  return eOk;
}

void TmISCSIDeviceImp::EnumiSERSessions() {
  TslySmartTimer timer("TmISCSIDeviceImp::EnumiSERSessions()", 300);
  m_IsSessionsEnumerated = true;
  TmHostPtr host = GetTmHost();
  if (!host || !OnZr4Adapter()) return;
  std::list<ISCSI_LNX_SESSION_LIST> sessions;
  if (!ReadSessionList(sessions) || sessions.empty()) return;

  for (const ISCSI_LNX_SESSION_LIST& s : sessions) {
    TmISCSITargetPtr target;
    if (host->GetISCSITarget(s.TargetName, target, true) == eOk && target) target->AddSession(s.sessionID, 0, true);
  }
  for (const ISCSI_LNX_SESSION_LIST& s : sessions) {
    const U64 sid = s.sessionID;
    TslyString transport, iface;
    if (!SessionValue(sid, {}, "iface.transport_name", true, '=', true, transport) ||
        transport.CompareNoCase("iser") != 0)
      continue;
    if (FindSession(sid) != nullptr) continue;
    if (!SessionValue(sid, {}, "iface.iscsi_ifacename", true, '=', true, iface)) continue;
    TslyString targetAddress(s.TargetAddress);
    StripBrackets(targetAddress);
    U32 targetV4 = 0, initiatorV4 = 0;
    U8 targetV6[16] = {}, initiatorV6[16] = {};
    AddressFamily family = ParseAddress(targetAddress.GetString(), targetV4, targetV6);
    if (family == AddressFamily::kNone) return;
    bool ipv4 = family == AddressFamily::kIPv4;
    TmISCSITargetPtr target;
    if (host->GetISCSITarget(s.TargetName, target, true) != eOk || !target) continue;
    TslyString initiator;
    GetiSERInitiatorIPAddress(initiator, static_cast<U32>(sid), ipv4);
    if (initiator.IsEmpty()) continue;
    if (ipv4 ? !IPv4StrToNum(initiator.GetString(), initiatorV4) : !IPv6StrToNum(initiator.GetString(), initiatorV6)) {
      initiatorV4 = 0;
      memset(initiatorV6, 0, sizeof initiatorV6);
    }
    TmISCSISession* session = new TmISCSISession(true, s.TargetName, ipv4, initiatorV6, initiatorV4, targetV6,
                                                 targetV4, sid, 0, 0, 0, sid, 0, s.TargetPort, iface.GetString());
    session->SetParent(mpApiObj);
    m_SessionList.push_back(session);
    target->AddSession(sid, 0, true);
  }
  U32 count = host->GetISCSITargetsCount(false);
  for (U32 i = 0; i < count; ++i) {
    TmISCSITargetPtr target;
    if (host->GetISCSITarget(static_cast<U16>(i), target, true) == eOk && target) target->refresh(kRefreshAll);
  }
}

void TmISCSIDeviceImp::GetiSERInitiatorIPAddress(TslyString& initiatorIPAddr, U32 sid, bool IsIPv4) {
  TmHostPtr host = GetTmHost();
  if (!host || !OnZr4Adapter()) return;
  TslyString wanted;
  wanted.Format("session%u", sid);
  const char* classDir = "/sys/class/infiniband";
  std::list<TslyString> rdma;
  if (TmUtility::EnumerateDirectories(classDir, kDirectory, rdma) != 0) return;
  TslyString device;
  for (const TslyString& r : rdma) {
    if (r.Find("ozdr") == -1) continue;
    TslyString devDir;
    devDir.Format("%s/%s/device", classDir, r.GetString());
    std::list<TslyString> hosts;
    if (TmUtility::EnumerateDirectories(devDir.GetString(), kDirectory, hosts) != 0) continue;
    for (const TslyString& h : hosts) {
      if (h.Find("host") == -1) continue;
      TslyString hostDir;
      hostDir.Format("%s/%s", devDir.GetString(), h.GetString());
      std::list<TslyString> entries;
      if (TmUtility::EnumerateDirectories(hostDir.GetString(), kDirectory, entries) != 0) continue;
      for (const TslyString& e : entries)
        if (device.IsEmpty() && e.CompareNoCase(wanted.GetString()) == 0) device = r;
    }
    if (!device.IsEmpty()) break;
  }
  if (device.IsEmpty()) return;

  TslyString rdmaDir;
  rdmaDir.Format("%s/%s", classDir, device.GetString());
  char guid[256] = {};
  if (!TmUtility::readLine(rdmaDir.GetString(), "node_guid", guid, sizeof guid)) return;
  unsigned short g[4] = {};
  sscanf(guid, "%hx:%hx:%hx:%hx", &g[0], &g[1], &g[2], &g[3]);
  U8 b[8];
  for (int i = 0; i < 4; ++i) {
    b[2 * i] = static_cast<U8>(g[i] >> 8);
    b[2 * i + 1] = static_cast<U8>(g[i] & 0xFF);
  }
  TslyString mac;
  mac.Format("%02X:%02X:%02X:%02X:%02X:%02X", 0, b[1], b[2], b[5], b[6], b[7]);
  if (host->CheckMACAddrInMap(mac.GetString()) != eOk) return;

  TslyString netDir;
  netDir.Format("%s/device/net", rdmaDir.GetString());
  std::list<TslyString> nets;
  if (TmUtility::EnumerateDirectories(netDir.GetString(), kDirectory, nets) != 0 || nets.empty()) return;
  // The interface's first address of the family, filtered here.
  SHELL_COMMAND cmd;
  cmd.argv = {"ip", IsIPv4 ? "-4" : "-6", "addr", "show", nets.front().GetString()};
  CmdOutput out(512);
  if (!RunsWithOutput(cmd, out)) return;
  TslyString line;
  if (!TmUtility::FindLineNoCase(out.text(), IsIPv4 ? "inet " : "inet6 ", line)) return;
  std::string text = Trimmed(line.GetString());
  size_t blank = text.find(' ');
  if (blank == std::string::npos) return;
  std::string address = text.substr(blank + 1);
  address = address.substr(0, address.find_first_of("/ "));
  if (!address.empty()) initiatorIPAddr = address.c_str();
}

bool TmISCSIDeviceImp::FindRealIPFromSession(const TslyString& iface, TslyString& realIP) {
  std::list<ISCSI_LNX_SESSION_LIST> sessions;
  if (!ReadSessionList(sessions) || sessions.empty()) return false;
  for (const ISCSI_LNX_SESSION_LIST& s : sessions) {
    const U64 sid = s.sessionID;
    TslyString name, transport, address;
    if (!SessionValueOr(sid, "iface.iscsi_ifacename", '=', true, "iface Name", ':', false, name)) continue;
    if (!(name == iface)) continue;
    if (!SessionValueOr(sid, "iface.transport_name", '=', true, "Iface Transport", ':', false, transport)) continue;
    if (!SessionValue(sid, {"-P1"}, "Iface IPaddress", false, ':', false, address)) continue;
    if (address.CompareNoCase("<empty>") == 0) {
      if (!(transport == "iser")) continue;
      TslyString target(s.TargetAddress);
      StripBrackets(target);
      U32 v4 = 0;
      U8 v6[16];
      AddressFamily family = ParseAddress(target.GetString(), v4, v6);
      if (family == AddressFamily::kNone) return false;
      GetiSERInitiatorIPAddress(address, static_cast<U32>(sid), family == AddressFamily::kIPv4);
    }
    if (address.IsEmpty()) continue;
    StripBrackets(address);
    realIP = address;
    return true;
  }
  return false;
}

// ---- Lookups ----------------------------------------------------------------------

TmISCSISession* TmISCSIDeviceImp::FindSession(U64 SessionUnique) {
  for (TmISCSISession* s : m_SessionList) {
    ISCSI_SESSION_R_INFO info;
    if (s->GetISCSISessionInfo(info) == eOk && info.SessionID == SessionUnique) return s;
  }
  return nullptr;
}

ErrorStatus TmISCSIDeviceImp::ClearSessionList() {
  while (!m_SessionList.empty()) {
    TmISCSISession* s = m_SessionList.back();
    s->DetachFromTarget();
    delete s;
    m_SessionList.pop_back();
  }
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::BuildTargetsAndSessions() {
  TslySmartTimer timer("TmISCSIDeviceImp::BuildTargetsAndSessions()", 300);
  TmHostPtr host = GetTmHost();
  if (!host) return eFailed;
  host->EnumISCSITargets(false);
  EnumiSERSessions();
  return EnumSessions();
}

ErrorStatus TmISCSIDeviceImp::GetSession(char const* sId, TmISCSISessionPtr& pSession,
                                         bool bEnumTargetsAndSessionsNeeded) {
  TslySmartTimer timer("TmISCSIDeviceImp::GetSession()", 300);
  if (bEnumTargetsAndSessionsNeeded) {
    ErrorStatus rc = BuildTargetsAndSessions();
    if (rc != eOk) return rc;
  }
  if (sId == nullptr) return eFailed;
  for (TmISCSISession* s : m_SessionList) {
    if (strcmp(s->GetId(), sId) == 0) {
      pSession = s;
      return eOk;
    }
  }
  return eFailed;
}

ErrorStatus TmISCSIDeviceImp::GetSession(U16 index, TmISCSISessionPtr& pSession, bool bEnumTargetsAndSessionsNeeded) {
  TslySmartTimer timer("TmISCSIDeviceImp::GetSession()", 300);
  if (bEnumTargetsAndSessionsNeeded) {
    ErrorStatus rc = BuildTargetsAndSessions();
    if (rc != eOk) return rc;
  }
  if (index >= m_SessionList.size()) return eFailed;
  pSession = m_SessionList[index];
  return eOk;
}

U32 TmISCSIDeviceImp::GetSessionCount(bool bEnumTargetsAndSessionsNeeded) {
  TslySmartTimer timer("TmISCSIDeviceImp::GetSessionCount()", 300);
  if (bEnumTargetsAndSessionsNeeded && BuildTargetsAndSessions() != eOk) return 0;
  return static_cast<U32>(m_SessionList.size());
}
