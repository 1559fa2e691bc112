// Logging the iSCSI device in to a target through one of the target's
// portals, logging a session out, and pinging through an iface; and the
// statuses iscsiadm's complaints about a busy iface map to. Every command is
// an argument vector; names and addresses are checked before they reach one,
// and a CHAP secret reaches iscsiadm only through the node record (an
// owner-only file), never a command line or the trace.
#include "TmISCSIDeviceImp.h"

#include "TmHost.h"
#include "TmISCSISession.h"
#include "TmISCSITarget.h"
#include "TmPortal.h"

#include "TslyDebug.h"
#include "TslyTimer.h"
#include "TslyUtils.h"

#include <cstring>

using namespace tmstorage;

namespace {

constexpr U32 kIscsiLoginCmdBufLen = 1024;

std::vector<std::string> With(std::vector<std::string> base, std::initializer_list<std::string> more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// "-p" argument of a portal: "a.b.c.d:port" or "[v6]:port".
std::string IscsiLoginPortalArg(const TslyString& address, U16 port, bool ipv4) {
  std::string a = ipv4 ? std::string(address.GetString()) : "[" + std::string(address.GetString()) + "]";
  return a + ":" + std::to_string(port);
}

bool IsAnyAddress(const TslyString& a, bool ipv4) {
  return ipv4 ? a == "0.0.0.0" : (a == "::" || a == "0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
}

}  // namespace

ErrorStatus TmISCSIDeviceImp::GetErrFromIscsiadmMsg(const char* buf, bool convertReloginToLogout) {
  if (buf == nullptr) return eFailed;
  auto has = [buf](const char* t) { return strstr(buf, t) != nullptr; };
  if (has("iscsiadm: Could not update") && has("A session is using")) return eIscsiNeedLogout;
  if (has("iscsiadm: Could not delete iface") && has("but a session is using it. Logout session"))
    return eIscsiNeedLogout;
  if (has("iscsiadm: Updating iface while iscsi sessions are using it.") && has("You must logout"))
    return convertReloginToLogout ? eIscsiNeedLogout : eIscsiNeedRelogin;
  return eFailed;
}

bool TmISCSIDeviceImp::FindBestIfaceForAddress(const TslyString& targetAddr, TslyString& bestIface) {
  if (m_AddrIfaceMap.empty()) return false;
  U32 target4 = 0, entry4 = 0;
  U8 target6[16] = {}, entry6[16] = {};
  const bool ipv4 = ParseAddress(targetAddr.GetString(), target4, target6) == AddressFamily::kIPv4;
  U8 target[16] = {}, entry[16] = {};
  if (ipv4)
    memcpy(target, &target4, sizeof target4);
  else
    memcpy(target, target6, sizeof target6);
  const int bytes = ipv4 ? 3 : 15;
  int best = -1;
  // The address an unaddressed iface stands for is the one its session
  // uses; without a session the address looked at last stays.
  TslyString address;
  for (const auto& e : m_AddrIfaceMap) {
    const bool entryIsV6 = e.first.Find(':') != -1;
    if (!e.first.IsEmpty() && entryIsV6 == ipv4) continue;
    if (IsAnyAddress(e.first, ipv4)) {
      TslyString real;
      if (FindRealIPFromSession(e.second, real)) address = real;
    } else {
      address = e.first;
    }
    if (address.IsEmpty()) {
      if (bestIface.IsEmpty()) bestIface = e.second;
      continue;
    }
    const AddressFamily family = ParseAddress(address.GetString(), entry4, entry6);
    if (family != (ipv4 ? AddressFamily::kIPv4 : AddressFamily::kIPv6)) continue;
    if (ipv4)
      memcpy(entry, &entry4, sizeof entry4);
    else
      memcpy(entry, entry6, sizeof entry6);
    for (int i = 0; i < bytes && entry[i] == target[i]; ++i)
      if (i > best) {
        best = i;
        bestIface = e.second;
      }
  }
  return !bestIface.IsEmpty();
}

// ---- Login -----------------------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::LoginToISCSITargetEx(const std::vector<std::string>& nodeCmd, IscsiAuthTypes AuthType,
                                                   const TslyString& ChapUsername, const TslyString& ChapPassword,
                                                   const TslyString& InitiatorUsername,
                                                   const TslyString& InitiatorSecret, bool UseHeaderDigest,
                                                   bool UseDataDigest, bool Persist, bool Iser,
                                                   const TslyString& TargetName) {
  std::string out;
  // A node record that does not exist yet is created first. iscsiadm says so
  // with a failing status, which is read as the answer it is.
  RunIscsiadm(nodeCmd, out, kIscsiLoginCmdBufLen);
  if (AnswerBegins(out, "iscsiadm: no records found") && !RunIscsiadm(With(nodeCmd, {"-o", "new"}), out, kIscsiLoginCmdBufLen))
    return eLoginToISCSITargetFailed;

  const bool chap = AuthType != IscsiNoAuthType, mutual = AuthType == IscsiMutualChapAuthType;
  // One node setting through iscsiadm.
  auto set = [&](const char* key, const std::string& value) {
    return RunIscsiadm(With(nodeCmd, {"-o", "update", "-n", key, "-v", value}), out, kIscsiLoginCmdBufLen);
  };
  // A secret is written into the node records themselves (owner-only files),
  // from which iscsiadm takes it at the login: on its command line every
  // local user could read it.
  std::string iface, target, address;
  U16 port = 0;
  std::vector<std::string> records;
  if (NodeCommandParts(nodeCmd, iface, target, address, port))
    records = NodeRecordFiles(m_PlatformInfo.TargetDir.GetString(), target, address, port, iface);
  auto setSecret = [&](const char* key, const std::string& value) {
    if (records.empty()) {
      LINENO_LOG.Print(kLogFailure, "LoginToISCSITargetEx: no node record to hold %s\n", key);
      return false;
    }
    for (const std::string& r : records)
      if (!SetRecordKeys(r, {{key, value}})) return false;
    return true;
  };
  if (!set("node.startup", Persist ? "automatic" : "manual")) return eLoginSetPersistencyFailed;
  if (!set("node.session.auth.authmethod", chap ? "CHAP" : "None")) return eLoginSetAuthTypeFailed;
  if (!set("node.session.auth.username", chap ? ChapUsername.GetString() : "")) return eLoginSetUserNameFailed;
  if (!setSecret("node.session.auth.password", chap ? ChapPassword.GetString() : "")) return eFailed;
  if (!set("node.session.auth.username_in", mutual ? InitiatorUsername.GetString() : ""))
    return eLoginSetInitiatorUsernameFailed;
  if (!setSecret("node.session.auth.password_in", mutual ? InitiatorSecret.GetString() : ""))
    return eLoginSetInitiatorSecretFailed;
  // Red Hat 8.0 and 8.1 take no digest setting; elsewhere the data digest is
  // written when the node record has the key.
  TslyString os = m_PlatformInfo.os_info.OSType;
  os.MakeUpper();
  const bool noDigests = os.Find("RED HAT") != -1 && m_PlatformInfo.os_info.MajorVersion == 8 &&
                         m_PlatformInfo.os_info.MinorVersion <= 1;
  if (!noDigests) {
    SHELL_COMMAND show = Iscsiadm({"-m", "node", "-T", TargetName.GetString()});
    show.readsOnly = true;
    show.Grep("node.conn[0].iscsi.DataDigest", true);
    CmdOutput shown(kIscsiLoginCmdBufLen);
    if (RunsWithOutput(show, shown) &&
        !set("node.conn[0].iscsi.DataDigest", UseDataDigest ? "CRC32C" : "None"))
      return eLoginSetDataDigestFailed;
    if (!set("node.conn[0].iscsi.HeaderDigest", UseHeaderDigest ? "CRC32C" : "None"))
      return eLoginSetHeaderDigestFailed;
  }
  if (Iser && !set("iface.transport_name", "iser")) return eLoginSetTransportNameFailed;
  if (!RunIscsiadm(With(nodeCmd, {"--login"}), out, kIscsiLoginCmdBufLen)) return eLoginISCSITargetFailed;
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::LoginToISCSITarget(TmPortal* TargetPortal, IscsiAuthTypes AuthType,
                                                 TslyString const& ChapUsername, TslyString const& ChapPassword,
                                                 TslyString const& InitiatorUsername,
                                                 TslyString const& InitiatorSecret, TslyString const& ifaceFileName,
                                                 bool Iser, bool UseHeaderDigest, bool UseDataDigest, bool Persist,
                                                 bool /*EnableMPIO*/) {
  TslySmartTimer timer("TmISCSIDeviceImp::LoginToISCSITarget()", 300);
  TmHostPtr host = GetTmHost();
  if (!host || TargetPortal == nullptr) return eFailed;
  TmTslyObj* parent = TargetPortal->GetParent();
  if (parent == nullptr || parent->GetObjType() != kiSCSITarget) return eLoginFailedOnGetTargetInfo;
  TmISCSITarget* target = static_cast<TmISCSITarget*>(parent);
  ISCSI_TARGET_R_INFO ti;
  if (target->GetISCSITargetInfo(ti) != eOk) return eLoginFailedOnGetTargetInfo;
  PORTAL_R_INFO pi;
  if (TargetPortal->GetPortalInfo(pi) != eOk) return eLoginFailedOnGetPortalInfo;
  if (!TmUtility::IsIscsiNodeName(ti.TargetIQNName.GetString())) {
    LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp::LoginToISCSITarget() the target name is not valid\n");
    return eFailed;
  }
  const bool ipv4 = pi.IpV4Address != 0;
  const TslyString address = PortalAddressText(pi);
  auto nodeCmd = [&](const TslyString& iface) {
    return std::vector<std::string>{"iscsiadm", "-m", "node", "-I", iface.GetString(), "-T",
                                    ti.TargetIQNName.GetString(), "-p", IscsiLoginPortalArg(address, pi.PortNumber, ipv4)};
  };
  auto login = [&](const TslyString& iface) {
    return LoginToISCSITargetEx(nodeCmd(iface), AuthType, ChapUsername, ChapPassword, InitiatorUsername,
                                InitiatorSecret, UseHeaderDigest, UseDataDigest, Persist, Iser, ti.TargetIQNName);
  };
  auto rebuild = [this]() {
    EnumInitiatorPortals();
    EnumSessions();
    EnumiSERSessions();
  };

  // No iface named (or a name that cannot be one) logs in through none: it
  // goes straight to the device's unaddressed iface below.
  const bool named = TmUtility::IsIfaceName(ifaceFileName.GetString());
  if (!named && !ifaceFileName.IsEmpty())
    LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp::LoginToISCSITarget() the iface name is not valid\n");
  if (named && login(ifaceFileName) == eOk) {
    // Every portal of the node starts as asked.
    std::string nodeDir = std::string(m_PlatformInfo.TargetDir.GetString()) + "/" + ti.TargetIQNName.GetString();
    std::list<TslyString> entries;
    TmUtility::EnumerateDirectories(nodeDir.c_str(), kDirectory, entries);
    if (entries.empty()) TmUtility::EnumerateDirectories(nodeDir.c_str(), kRegularFile, entries);
    for (TslyString entry : entries) {
      TslyString ip;
      U16 port = 0;
      if (!TmUtility::GetPortalIPAndPort(entry, ip, port)) continue;
      // The folder's name reaches iscsiadm only when it is an address.
      U32 v4 = 0;
      U8 v6[16];
      const AddressFamily family = ParseAddress(ip.GetString(), v4, v6);
      if (family == AddressFamily::kNone) continue;
      std::string out;
      RunIscsiadm({"iscsiadm", "-m", "node", "-T", ti.TargetIQNName.GetString(), "-p",
                   IscsiLoginPortalArg(ip, port, family == AddressFamily::kIPv4), "-o", "update", "-n", "node.startup", "-v",
                   Persist ? "automatic" : "manual"},
                  out, kIscsiLoginCmdBufLen);
    }
    if (Persist) target->AddPersistency(ifaceFileName.GetString(), address.GetString(), pi.PortNumber);
    rebuild();
    return eOk;
  }

  // Once more through the device's unaddressed iface of the family.
  const TslyString* any = nullptr;
  for (const auto& e : m_AddrIfaceMap)
    if (IsAnyAddress(e.first, ipv4)) {
      any = &e.second;
      break;
    }
  if (any == nullptr) return eLoginToISCSIPreparationFailed;
  if (*any == ifaceFileName) return eFailed;
  const TslyString retryIface = *any;
  ErrorStatus rc = login(retryIface);
  if (rc != eOk) return rc;
  if (Persist) target->AddPersistency(retryIface.GetString(), address.GetString(), pi.PortNumber);
  rebuild();
  return eOk;
}

// ---- Logout and ping ---------------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::Logout(char const* sSessionID) {
  if (sSessionID == nullptr) return eFailed;
  TmISCSISession* session = nullptr;
  for (TmISCSISession* s : m_SessionList)
    if (strcmp(s->GetId(), sSessionID) == 0) session = s;
  ISCSI_SESSION_R_INFO info;
  if (session == nullptr || session->GetISCSISessionInfo(info) != eOk) return eFailed;
  std::string out;
  if (!RunIscsiadm({"iscsiadm", "-m", "session", "-r", std::to_string(info.SessionID), "-u"}, out, kIscsiLoginCmdBufLen))
    return eFailed;
  EnumInitiatorPortals();
  session->DetachFromTarget();
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::ISCSIPing(TslyString const& DestinationAddress, U32 NumPings, U32 PingSize,
                                        U32 TimeoutMS, U32& Replies, TslyString const& iFaceFileName) {
  Replies = 1;
  U32 v4 = 0;
  U8 v6[16];
  if (!TmUtility::IsIfaceName(iFaceFileName.GetString()) ||
      ParseAddress(DestinationAddress.GetString(), v4, v6) == AddressFamily::kNone) {
    LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp::ISCSIPing() the iface name or the address is not valid\n");
    return eFailed;
  }
  // The whole exchange is bounded to 30 seconds.
  std::string out;
  if (!RunIscsiadm({"iscsiadm", "-m", "iface", "-I", iFaceFileName.GetString(), "-C", "ping", "-a",
                    DestinationAddress.GetString(), "-b", std::to_string(static_cast<int>(PingSize)), "-c",
                    std::to_string(static_cast<int>(NumPings)), "-i", std::to_string(static_cast<int>(TimeoutMS))},
                   out, kIscsiLoginCmdBufLen, -1, 30000))
    return eFailed;
  Replies = 0;
  return eOk;
}
