/*
 * Keeps one iSCSI device's cached adapter record and reports on it, joining that record with what
 * iscsiadm prints and what files on the host hold. SetIdAndHandle comes first: it stores the
 * handle and the MAC address, then runs refresh, which fills the adapter record and rebuilds the
 * portal and session lists. GetISCSIInfo and GetISCSIStatsInfo then work from that state, using
 * the MAC address as the key that finds this device's sessions and its SCSI host in the tool's
 * output. The conversions and distribution tests at the end stand apart from this flow; the tests
 * read only the platform record loaded at construction.
 */
#include "TmISCSIDeviceImp.h"
#include "TmKeptReads.h"

#include "TmHost.h"
#include "TmISCSISession.h"
#include "TmPortal.h"
#include "TmRecordFields.h"

#include "SysRoot.h"
#include "TslyDebug.h"
#include "TslyTimer.h"
#include "TslyUtils.h"
#include "VtmapiStatistics.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using namespace tmstorage;

namespace {

constexpr U32 kIscsiDeviceAdapterRecordVersion = 16;
constexpr U32 kIscsiDeviceLinkStatusVersion = 4;
// The offload driver's iSCSI counters, one folder per SCSI host.
constexpr const char kIscsiStatsDir[] = "/sys/kernel/debug/kzx2i/iscsi_stats";

// The value of an iscsiadm line: the text after the last (or first) separator.
bool ValueAfterLast(const char* line, char sep, TslyString& value) {
  // The whole line is copied in before each search, so a caller can try '=' and then ':' on the
  // same value without the first attempt affecting the second.
  value = line;
  return TmUtility::ReverseFindStr(value, sep);
}
bool ValueAfterFirst(const char* line, char sep, TslyString& value) {
  // The first separator matters where the value itself has colons: from "Iface HWaddress:
  // 00:11:22:33:44:55" a search for the last ':' would leave only "55".
  value = line;
  return TmUtility::FindStr(value, sep);
}

// The first line of "iscsiadm -m session -r <sid> [print] | grep [-i] <key>",
// filtered here; false when the command fails or no line has the key.
bool SessionLine(U64 sid, std::initializer_list<std::string> print, const char* key, bool noCase, TslyString& line) {
  SHELL_COMMAND cmd = IscsiadmKept({"-m", "session", "-r", std::to_string(sid)});
  cmd.argv.insert(cmd.argv.end(), print.begin(), print.end());
  cmd.Grep(key, noCase);
  CmdOutput out(512);
  // The caller's line is untouched on failure; it is assigned only after the command has run and a
  // line matched.
  if (!RunsWithOutput(cmd, out)) return false;
  line = out.text();
  return true;
}

}  // namespace

// ---- Construction and identity ---------------------------------------------------

TmISCSIDeviceImp::TmISCSIDeviceImp(TmISCSIDevice* pApiObj)
    : TmISCSIDeviceOps(pApiObj, kiSCSI),
      muHdl(0),
      muParentHdl(0),
      m_nicHdl(0),
      m_IsSessionsEnumerated(false),
      m_IsPortalsDiscovered(false) {
  TslySmartTimer timer("TmISCSIDeviceImp::TmISCSIDeviceImp()", 300);
  // Both records start as zeros, so a device whose refresh has not yet run reports an adapter
  // record with version 0.
  memset(&m_AdaptEx, 0, sizeof m_AdaptEx);
  memset(&mTslyAdapt, 0, sizeof mTslyAdapt);
  TmUtility::getISCIDistroProperties(TmUtility::getDistroType(), m_PlatformInfo);
}

TmISCSIDeviceImp::~TmISCSIDeviceImp() {
  TslySmartTimer timer("TmISCSIDeviceImp::~TmISCSIDeviceImp()", 300);
  // The three lists hold raw pointers that the device owns, so they have to be emptied here; the
  // vectors' own destructors would not delete the elements.
  ClearDiscoveryPortalList();
  ClearPortalList();
  ClearSessionList();
}

ErrorStatus TmISCSIDeviceImp::SetNicHandle(U32 uHdl) {
  m_nicHdl = uHdl;
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::SetIdAndHandle(char const* sId, U32 uHdl, U32 uParentHdl,
                                             Vt_TSLY_ADAPTER_INFO_EX* pTslyAdapt) {
  // A null id is stored as an empty string.
  SetId(TslyString(sId != nullptr ? sId : ""));
  GetSequenceNumberFromSM();
  muHdl = uHdl;
  muParentHdl = uParentHdl;
  // Without an adapter record the earlier one stays, and on a new object that is all zeros, giving
  // the MAC address 00:00:00:00:00:00.
  if (pTslyAdapt != nullptr) mTslyAdapt = *pTslyAdapt;
  const U8* m = mTslyAdapt.iscsi_mac_addr;
  // This text form is compared with iscsiadm's session lines without regard to case and is passed
  // to iscsiadm as the host to look up, so the colon-separated layout has to stay.
  m_MACAddr.Format("%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  TmHostPtr host = GetTmHost();
  if (host) host->AddMACAddrToMap(m_MACAddr);
  // Runs last because refresh reads the adapter through muHdl. If it fails, its status is
  // returned, but the id, handles and MAC address set above remain.
  return refresh(kRefreshAll);
}

// Hands out the record as the last refresh left it, without reading the adapter again. A version
// of 0 in the copy means that no successful refresh stands behind it.
ErrorStatus TmISCSIDeviceImp::GetVtAdapterInfo(Vt_ADAPTER_INFO_EX* pAdapt) {
  if (pAdapt == nullptr) return eFailed;
  *pAdapt = m_AdaptEx;
  return eOk;
}

void TmISCSIDeviceImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmISCSIDeviceImp");
  // p points into prefix, so prefix must not change while p is in use. A prefix of "Host" gives
  // element names such as "Host::TmISCSIDeviceImp.m_PortalList[0]".
  const char* p = prefix.GetString();
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", p, static_cast<void*>(this), EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(p);
  // The pointers are copied into vectors of their common base type, so that one loop can walk
  // three lists with different element types.
  const struct {
    const char* name;
    std::vector<TmTslyObj*> children;
  } lists[] = {{"m_PortalList", {m_PortalList.begin(), m_PortalList.end()}},
               {"m_DiscoveryPortalList", {m_DiscoveryPortalList.begin(), m_DiscoveryPortalList.end()}},
               {"m_SessionList", {m_SessionList.begin(), m_SessionList.end()}}};
  for (const auto& l : lists) {
    for (size_t i = 0; i < l.children.size(); ++i) {
      TslyString element;
      element.Format("%s.%s[%d]", p, l.name, static_cast<int>(i));
      l.children[i]->PrintMemory(element.GetString());
    }
  }
}

// ---- Refresh -----------------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::refresh(U32 /*uFlags*/) {
  TslySmartTimer timer("TmISCSIDeviceImp::refresh()", 300);
  memset(&m_AdaptEx, 0, sizeof m_AdaptEx);
  // The version is filled in before the read and set back to 0 if the read fails, which marks the
  // record as holding no adapter data.
  m_AdaptEx.version = kIscsiDeviceAdapterRecordVersion;
  U32 rc = TmKeptReads::GetPhyNic(muHdl, &m_AdaptEx);
  if (rc != 0) {
    m_AdaptEx.version = 0;
    LINENO_LOG.Print(kLogFailure, "VtmapiGetPhyNic() call in TmISCSIDeviceImp::refresh() failed: %lu\n",
                     static_cast<unsigned long>(rc));
    // This return comes before any list is cleared, so after a failed adapter read the portals and
    // sessions of the previous refresh are still in place.
    return TmUtility::GetErrorStatusCode(rc);
  }
  EnumInitiatorPortals();
  GetDefaultNegotiationValues();
  // The old discovery portals and sessions must be gone before the enumerations below run again.
  // If either list cannot be cleared, the refresh stops there.
  ErrorStatus status = ClearDiscoveryPortalList();
  if (status != eOk) return status;
  status = ClearSessionList();
  if (status != eOk) return status;
  GetBootCfg();
  // The results of the boot, discovery portal and iSER steps do not stop the refresh; once the
  // lists are cleared, EnumSessions alone decides the returned status.
  EnumDiscoveryPortals(true);
  EnumiSERSessions();
  return EnumSessions();
}

// ---- Information ---------------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::GetISCSIInfo(ISCSI_R_INFO& info) {
  // valid stays 0 until the last step. Any early return therefore leaves a partly filled record
  // that is marked as not valid.
  info.valid = 0;
  info.DriverLoaded = TmKeptReads::DriverLoaded(muHdl, kIscsiDeviceLinkStatusVersion);

  const Vt_ADAPTER_INFO& ai = m_AdaptEx.adap_info;
  info.Description = FieldText(ai.description, sizeof ai.description);
  info.Title = FieldText(ai.title, sizeof ai.title);
  info.DriverName = FieldText(m_AdaptEx.driver_name, sizeof m_AdaptEx.driver_name);
  info.MACAddress = m_MACAddr;
  info.InstanceId = msId;
  info.DriverVersion = FieldText(ai.driver_version, sizeof ai.driver_version);
  // The caller may pass a record that was used before, so the address lists are emptied before
  // addresses are appended.
  info.IPV4Addrs.clear();
  info.IPV6Addrs.clear();
  TslyString date;
  // When no date is found, DriverDate keeps whatever the caller's record held.
  if (TmUtility::GetDriverDate(info.DriverName.GetString(), date)) info.DriverDate = date;

  TslyString file;
  file.Format("%s/%s", m_PlatformInfo.ISCSIConfDir.GetString(), m_PlatformInfo.ISCSIInitiatorFile.GetString());
  char name[512] = {};
  // One byte of the zeroed buffer is held back from the size passed, to leave room for the
  // terminator. Any result but 1 ends the call, since the record is not complete without an
  // initiator name.
  if (TmUtility::read_key_value(file.GetString(), "InitiatorName", name, sizeof name - 1, '=') != 1) {
    LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp::GetISCSIInfo() no InitiatorName in %s\n", file.GetString());
    return eFailed;
  }
  info.InitiatorName = name;

  std::list<ISCSI_LNX_SESSION_LIST> sessions;
  // A list that cannot be read fails the call, while an empty list succeeds with no addresses.
  if (!ReadSessionList(sessions)) return eFailed;
  for (const ISCSI_LNX_SESSION_LIST& s : sessions) {
    const U64 sid = s.sessionID;
    TslyString line, value;
    // The iface's hardware address: only this device's sessions count.
    if (SessionLine(sid, {}, "iface.hwaddress", true, line)) {
      // '=' is tried first, as in "iface.hwaddress = 00:11:22:33:44:55"; the first ':' serves
      // lines written as "name: value".
      if (!ValueAfterLast(line.GetString(), '=', value) && !ValueAfterFirst(line.GetString(), ':', value)) continue;
    } else if (SessionLine(sid, {"-P", "3"}, "Iface HWaddress", true, line)) {
      if (!ValueAfterLast(line.GetString(), '=', value) && !ValueAfterFirst(line.GetString(), ':', value)) continue;
    } else {
      // A session that shows no hardware address cannot be matched to this device, so it is
      // skipped and does not fail the call.
      continue;
    }
    if (value.CompareNoCase(m_MACAddr.GetString()) != 0) continue;

    TslyString transport;
    if (!SessionLine(sid, {}, "iface.transport_name", true, line) &&
        !SessionLine(sid, {}, "Iface Transport", true, line))
      continue;
    if (!ValueAfterLast(line.GetString(), '=', transport) && !ValueAfterLast(line.GetString(), ':', transport))
      continue;

    TslyString address;
    if (!SessionLine(sid, {"-P1"}, "Iface IPaddress", false, line) ||
        !ValueAfterFirst(line.GetString(), ':', address))
      continue;
    // A session may print "<empty>" in place of its address. For iSER the address is then looked
    // up separately, in the same family as the target's address; for other transports the session
    // is left out.
    if (address.CompareNoCase("<empty>") == 0) {
      if (!(transport == "iser")) continue;
      TslyString target(s.TargetAddress);
      // The session list keeps the brackets of an IPv6 address, and they are removed before the
      // text is parsed.
      StripBrackets(target);
      U32 v4 = 0;
      U8 v6[16];
      AddressFamily family = ParseAddress(target.GetString(), v4, v6);
      if (family == AddressFamily::kNone) return eFailed;
      GetiSERInitiatorIPAddress(address, static_cast<U32>(sid), family == AddressFamily::kIPv4);
    }
    if (address.IsEmpty()) continue;
    StripBrackets(address);
    // An address found in the map from initiator address to iface file is reported with EnableDHCP
    // 0, and any other address with 1.
    U32 dhcp = m_AddrIfaceMap.count(address) != 0 ? 0 : 1;
    U32 v4 = 0;
    U8 v6[16] = {};
    if (IPv4StrToNum(address.GetString(), v4)) {
      Vt_ISCSI_IPV4_RT rt;
      rt.flags = 3;
      rt.IpV4Address = v4;
      rt.EnableDHCP = dhcp;
      // Gateway and mask are not looked up here; both are filled with all ones.
      rt.DefaultGateway = rt.SubnetMask = 0xFFFFFFFF;
      bool listed = false;
      for (const Vt_ISCSI_IPV4_RT& a : info.IPV4Addrs) listed = listed || a.IpV4Address == v4;
      if (!listed) info.IPV4Addrs.push_back(rt);
    } else if (IPv6StrToNum(address.GetString(), v6)) {
      Vt_ISCSI_IPV6_RT rt;
      rt.flags = 3;
      rt.EnableDHCP = dhcp;
      memcpy(rt.IpV6Address, v6, sizeof v6);
      rt.FlowInfo = rt.ScopeId = 0xFFFFFFFF;
      bool listed = false;
      for (const Vt_ISCSI_IPV6_RT& a : info.IPV6Addrs) listed = listed || memcmp(a.IpV6Address, v6, 16) == 0;
      if (!listed) info.IPV6Addrs.push_back(rt);
    } else {
      LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp::GetISCSIInfo() session %llu: no address in \"%s\"\n",
                       static_cast<unsigned long long>(sid), address.GetString());
      return eFailed;
    }
  }
  info.valid = 1;
  return eOk;
}

// ---- Statistics ----------------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::GetISCSIStatsInfo(ISCSI_STATS_R_INFO& info) {
  // The caller's record is reset first and receives the collected values only at the end, so a
  // failure leaves the defaults and no partial counters.
  info = ISCSI_STATS_R_INFO();
  ISCSI_STATS_R_INFO work;
  work.UniqueAdapterId = 0xFFFFFFFFFFFFFFFFull;
  // This table and kFiles are matched by index, so an entry added, removed or moved in one needs
  // the same change in the other. For example, index 7 pairs LogoutNormals with "logout_normals".
  // LoginOtherFailRsps and LoginFailures read the same file.
  U32* const counters[] = {&work.LoginAcceptRsps,  &work.LoginOtherFailRsps, &work.LoginFailures,
                           &work.LoginNegotiateFails, &work.LoginAuthenticateFails, &work.LoginAuthFailRsps,
                           &work.LoginRedirectRsps, &work.LogoutNormals, &work.LogoutOtherCodes,
                           &work.SessionConnectionTimeoutErrorCount, &work.SessionFailureCount,
                           &work.SessionDigestErrorCount, &work.SessionFormatErrorCount};
  static const char* const kFiles[] = {
      "login_successes", "login_failures", "login_failures", "login_negotiation_failures",
      "login_authentication_failures", "login_authorization_failures", "login_redirect_responses",
      "logout_normals", "logout_others", "connection_timeouts", "session_failures", "digest_errors",
      "format_errors"};
  // All ones stands for a counter that could not be read. A missing counter file leaves this value
  // in place, and the call still succeeds.
  for (U32* c : counters) *c = 0xFFFFFFFF;

  // The SCSI host of the device's MAC address. Standard error joins the
  // output, so that the tool's error text is seen as such. Which host has
  // the address stands while no device changes: a tree that reads the
  // device's counters and then its sessions' asks the tool once.
  SHELL_COMMAND cmd = IscsiadmKept({"-m", "host", "-H", m_MACAddr.GetString(), "-P", "1"});
  cmd.mergeStderr = true;
  CmdOutput out(4096);
  Run(cmd, out);
  TslyString line;
  // The line is searched for without regard to case, then strstr insists on the exact spelling
  // "Host Number" before the line is parsed.
  if (!out.ok || out.Empty() || out.ToolError() || !TmUtility::FindLineNoCase(out.text(), "Host Number", line) ||
      strstr(line.GetString(), "Host Number") == nullptr) {
    LINENO_LOG.Print(kLogFailure, "TmISCSIDeviceImp::GetISCSIStatsInfo() %s failed: %s\n", cmd.Text().GetString(),
                     out.text());
    return eFailed;
  }
  // Reduces "Host Number: 7" to the part after the last colon, from which strtoul takes 7.
  if (!TmUtility::ReverseFindStr(line, ':')) return eFailed;
  char* end = nullptr;
  unsigned long host = strtoul(line.GetString(), &end, 10);
  // Without digits strtoul returns 0, which would pass for host 0; the end pointer tells the two
  // cases apart.
  if (end == line.GetString()) return eFailed;

  for (size_t i = 0; i < sizeof counters / sizeof counters[0]; ++i) {
    U32 v = 0;
    if (GetLnxHostStats(static_cast<U32>(host), kFiles[i], &v) == eOk) *counters[i] = v;
  }
  info = work;
  info.OffloadTCPConnections = 0;
  info.valid = 1;
  return eOk;
}

// Reads one counter, for example /sys/kernel/debug/kzx2i/iscsi_stats/host7/digest_errors for host
// 7. A name containing '/' is refused, so the name cannot lead out of the host's folder. pVal is
// written only on success.
ErrorStatus TmISCSIDeviceImp::GetLnxHostStats(U32 hostNumber, const char* statName, U32* pVal) {
  // The counter file is read directly: its path is the platform's, under the root.
  if (statName == nullptr || pVal == nullptr || strchr(statName, '/') != nullptr) return eFailedToOpenObjectInThePath;
  TslyString path;
  path.Format("%s/host%u/%s", kIscsiStatsDir, hostNumber, statName);
  std::string text;
  if (!vtdm::ReadFile(vtdm::RootPath(path.GetString()), text)) return eFailedToOpenObjectInThePath;
  *pVal = static_cast<U32>(strtoul(text.c_str(), nullptr, 10));
  return eOk;
}

// ---- Conversions and support tests -------------------------------------------------

bool TmISCSIDeviceImp::SubnetMaskToPrefixlen(const char* subnetMask, int& len) {
  len = 0;
  U8 bytes[16] = {};
  U32 v4 = 0;
  if (subnetMask != nullptr && IPv4StrToNum(subnetMask, v4)) {
    memcpy(bytes, &v4, 4);
  } else if (subnetMask == nullptr || !IPv6StrToNum(subnetMask, bytes)) {
    return false;
  }
  bool ended = false;
  int total = 0;
  for (U8 b : bytes) {
    if (ended) {
      if (b != 0) return false;
      continue;
    }
    if (b == 0xFF) {
      total += 8;
      continue;
    }
    // The index in kMasks equals the number of leading one bits, so 0xF0 gives 4. A byte that is
    // not in the table, such as 0xF1, has a gap in its bits and makes the mask invalid.
    int bits = -1;
    static const U8 kMasks[] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
    for (int i = 0; i < 8; ++i)
      if (b == kMasks[i]) bits = i;
    if (bits < 0) return false;
    total += bits;
    ended = true;
  }
  len = total;
  return true;
}

TslyString TmISCSIDeviceImp::PrefixlenToSubnetMask(int len, bool bIPv4) {
  static const U8 lenToMask[] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
  TslyString text;
  // Length 0 gives an empty string and not 0.0.0.0. A negative length passes this test, skips the
  // block below and is formatted as an all-zero mask.
  if (len == 0) return text;
  U8 bytes[16] = {};
  if (len > 0) {
    int limit = bIPv4 ? 32 : 128;
    // The limit keeps the writes inside the buffer: 128 fills exactly 16 bytes and leaves nothing
    // for the partial byte.
    if (len > limit) len = limit;
    int i = 0;
    // For IPv4 and length 20 this writes two 0xFF bytes and leaves 4, whose mask 0xF0 completes
    // 255.255.240.0.
    for (; len >= 8; len -= 8) bytes[i++] = 0xFF;
    if (len > 0) bytes[i] = lenToMask[len];
  }
  if (bIPv4)
    IPv4NumToStr(bytes, text);
  else
    IPv6NumToStr(bytes, text);
  return text;
}

// True for Red Hat from 5.7 within release 5, from 6.1 within release 6 and for every later major
// release, and for SUSE from 11.2 within release 11 and every later one. The name is compared in
// upper case, and any other system gives false.
bool TmISCSIDeviceImp::IsSupportedCidr() {
  TslyString os = m_PlatformInfo.os_info.OSType;
  os.MakeUpper();
  const U32 major = m_PlatformInfo.os_info.MajorVersion;
  const U32 minor = m_PlatformInfo.os_info.MinorVersion;
  if (os.Find("RED HAT") != -1) {
    if (major == 5) return minor > 6;
    if (major == 6) return minor != 0;
    return major > 6;
  }
  if (os.Find("SUSE") != -1) {
    if (major == 11) return minor > 1;
    return major > 11;
  }
  return false;
}

// Judges by version numbers alone, without looking at the system's name: 5.9, 6.3 and 11.3 are the
// first accepted minor releases of their majors. A major release that is not listed gives false,
// so a new one has to be added here.
bool TmISCSIDeviceImp::IsSupportedLinuxDistro() {
  const U32 major = m_PlatformInfo.os_info.MajorVersion;
  const U32 minor = m_PlatformInfo.os_info.MinorVersion;
  switch (major) {
    case 5: return minor > 8;
    case 6:
    case 11: return minor > 2;
    case 7:
    case 8:
    case 9:
    case 12:
    case 15: return true;
    default: return false;
  }
}
