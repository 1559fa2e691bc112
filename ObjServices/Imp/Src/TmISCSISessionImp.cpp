#include "TmISCSISessionImp.h"

#include "TmHost.h"
#include "TmISCSIDevice.h"
#include "TmISCSITarget.h"
#include "TmRecordFields.h"

#include "TslyDebug.h"
#include "TslyTimer.h"
#include "TslyUtils.h"
#include "VtmapiStatistics.h"

#include <cstdlib>
#include <cstring>

using namespace tmstorage;

// ---- Connection --------------------------------------------------------------

TmISCSIConnectionImp::TmISCSIConnectionImp(TmISCSIConnection* pApiObj, U64 u64UniqueConnId)
    : TmStorageImp<TmISCSIConnectionOps>(pApiObj, kiSCSIConnection) {
  TslySmartTimer timer("TmISCSIConnectionImp::TmISCSIConnectionImp()", 300);
  m_Info.ConnectionID = u64UniqueConnId;
  TslyString id;
  id.Format("%llu", static_cast<unsigned long long>(u64UniqueConnId));
  SetId(id);
}

void TmISCSIConnectionImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmISCSIConnectionImp");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", prefix.GetString(), static_cast<void*>(this),
                   EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(prefix.GetString());
}

void TmISCSIConnectionImp::SetData(U32 AuthType, U8 HeaderDigest, U8 DataDigest) {
  m_Info.AuthType = AuthType;
  m_Info.HeaderDigest = HeaderDigest;
  m_Info.DataDigest = DataDigest;
}

ErrorStatus TmISCSIConnectionImp::GetISCSIConnectionInfo(ISCSI_CONNECTION_R_INFO& info) {
  info = m_Info;
  return eOk;
}

// ---- Session -----------------------------------------------------------------

namespace {

void SetPortal(PORTAL_R_INFO& portal, bool ipv4, const U8* v6, U32 v4, U16 port) {
  memset(&portal, 0, sizeof portal);
  if (ipv4)
    portal.IpV4Address = v4;
  else if (v6 != nullptr)
    memcpy(portal.IpV6Address, v6, sizeof portal.IpV6Address);
  portal.PortNumber = port;
}

// A credential file's text is set unless it is one of the kernel's words for none.
bool CredentialSet(const char* text) {
  for (const char* none : {"(NULL)", "(null)", "<NULL>", "<null>"})
    if (strcmp(text, none) == 0) return false;
  return true;
}

}  // namespace

TmISCSISessionImp::TmISCSISessionImp(TmISCSISession* pApiObj, bool Connected, char const* Target, bool UsingIpV4,
                                     U8* InitiatorIP6, U32 InitiatorIP4, U8* TargetIP6, U32 TargetIP4,
                                     U64 UniqueSessionId, U64 UniqueSessionId2, U32 OSBusNumber,
                                     U32 OSTargetNumber, U64 UniqueConnId, U16 InitiatorPort, U16 TargetPort,
                                     char const* HBAName)
    : TmStorageImp<TmISCSISessionOps>(pApiObj, kiSCSISession), m_Conn(nullptr), m_UsingIpV4(UsingIpV4) {
  TslySmartTimer timer("TmISCSISessionImp::TmISCSISessionImp()", 300);
  m_Info.Connected = Connected;
  m_Info.SessionID = UniqueSessionId;
  m_Info.SessionID2 = UniqueSessionId2;
  m_Info.SCSIBusNumber = OSBusNumber;
  m_Info.SCSITargetNumber = OSTargetNumber;
  m_Info.TargetName = Target != nullptr ? Target : "";
  SetPortal(m_Info.InitiatorPortal, UsingIpV4, InitiatorIP6, InitiatorIP4, InitiatorPort);
  SetPortal(m_Info.TargetPortal, UsingIpV4, TargetIP6, TargetIP4, TargetPort);
  msHBAName = HBAName != nullptr ? HBAName : "";
  if (Connected) m_Conn = new TmISCSIConnection(UniqueConnId);
  TslyString id;
  if (UniqueSessionId2 != 0)
    id.Format("%llu-%llu", static_cast<unsigned long long>(UniqueSessionId2),
              static_cast<unsigned long long>(UniqueSessionId));
  else
    id.Format("%llu", static_cast<unsigned long long>(UniqueSessionId));
  SetId(id);
  TmUtility::getISCIDistroProperties(TmUtility::getDistroType(), m_PlatformInfo);
  ReadKernelParameters();
}

TmISCSISessionImp::~TmISCSISessionImp() {
  TslySmartTimer timer("TmISCSISessionImp::~TmISCSISessionImp()", 300);
  delete m_Conn;
}

void TmISCSISessionImp::ReadKernelParameters() {
  TslyString dir;
  dir.Format("%s/session%ld", m_PlatformInfo.SessionDir.GetString(), static_cast<long>(m_Info.SessionID));
  char buf[512];
  auto number = [&](const char* file, U32& value) {
    if (!TmUtility::readLine(dir.GetString(), file, buf, sizeof buf)) return false;
    value = static_cast<U32>(strtoul(buf, nullptr, 10));
    return true;
  };
  U32 v = 0;
  // The first file that cannot be read ends the reading.
  if (!number("initial_r2t", v)) return;
  m_Info.InitialR2T = v != 0;
  if (!number("immediate_data", v)) return;
  m_Info.ImmediateData = v != 0;
  if (!number("max_outstanding_r2t", m_Info.MaxOutstandingR2T)) return;
  if (!number("first_burst_len", m_Info.MaxUnsolicitedFirstDataBurstLength)) return;
  if (!number("max_burst_len", m_Info.MaxDataBurstLength)) return;
  if (!number("data_seq_in_order", v)) return;
  m_Info.DataSequenceInOrder = v != 0;
  if (!number("data_pdu_in_order", v)) return;
  m_Info.DataPDUInOrder = v != 0;
  // The error recovery level the session negotiated (not its recovery time-out).
  if (!number("erl", v)) return;
  m_Info.ErrorRecoveryLevel = static_cast<U8>(v & 0xFF);

  int set = 0;
  for (const char* credential : {"username", "password", "username_in", "password_in"}) {
    // The texts themselves are never kept.
    if (!TmUtility::readLine(dir.GetString(), credential, buf, sizeof buf)) return;
    set += CredentialSet(buf) ? 1 : 0;
  }
  memset(buf, 0, sizeof buf);
  U32 auth = set == 4 ? IscsiMutualChapAuthType : set == 0 ? IscsiNoAuthType : IscsiChapAuthType;

  TslyString conn;
  conn.Format("%s/connection%ld:0", m_PlatformInfo.ISCSIConnectionDir.GetString(), static_cast<long>(m_Info.SessionID));
  if (!TmUtility::readLine(conn.GetString(), "data_digest", buf, sizeof buf)) return;
  U8 data = strcmp(buf, "0") != 0 ? 1 : 0;
  if (!TmUtility::readLine(conn.GetString(), "header_digest", buf, sizeof buf)) return;
  U8 header = strcmp(buf, "0") != 0 ? 1 : 0;
  if (m_Conn != nullptr) m_Conn->SetData(auth, header, data);
}

void TmISCSISessionImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmISCSISessionImp");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", prefix.GetString(), static_cast<void*>(this),
                   EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(prefix.GetString());
  LINENO_LOG.Print("%s.%s(%p) at address[%p - 0x%x].\r\n", prefix.GetString(), "m_Conn", static_cast<void*>(m_Conn),
                   static_cast<void*>(&m_Conn), EndAddress(&m_Conn, sizeof m_Conn));
}

void TmISCSISessionImp::SetParent(TmTslyObj* pParent) {
  TmStorageImp<TmISCSISessionOps>::SetParent(pParent);
  if (m_Conn != nullptr) m_Conn->SetParent(mpApiObj);
}

ErrorStatus TmISCSISessionImp::GetISCSISessionInfo(ISCSI_SESSION_R_INFO& info) {
  info = m_Info;
  return eOk;
}

int TmISCSISessionImp::GetConnectionCount() { return m_Info.Connected ? 1 : 0; }

ErrorStatus TmISCSISessionImp::GetConnection(U16 /*index*/, TmISCSIConnectionPtr& pConnection) {
  if (!m_Info.Connected || m_Conn == nullptr) return eFailed;
  pConnection = m_Conn;
  return eOk;
}

ErrorStatus TmISCSISessionImp::DetachFromTarget() {
  TmHostPtr host = GetTmHost();
  if (!host) return eFailed;
  TmISCSITargetPtr target;
  if (host->GetISCSITarget(m_Info.TargetName.GetString(), target, true) == eOk && target)
    target->RemoveSession(m_Info.SessionID, m_Info.SessionID2);
  return eOk;
}

ErrorStatus TmISCSISessionImp::GetISCSISessionStats(ISCSI_SESSION_STATS_INFO& info) {
  info.SessionId = info.BytesSent = info.BytesReceived = info.PDUCommandsSent = info.PDUResponsesReceived = 0;
  info.DigestErrors = info.ConnectionTimeoutErrors = info.FormatErrors = 0;
  info.valid = 0;
  TmISCSIDevice* device = dynamic_cast<TmISCSIDevice*>(mpParent);
  ISCSI_STATS_R_INFO deviceStats;
  if (device == nullptr || device->GetISCSIStatsInfo(deviceStats) != eOk) return eFailed;
  Vt_ISCSI_SESSION_STATS stats;
  memset(&stats, 0, sizeof stats);
  stats.version = 1;
  stats.UniqueAdapterId = deviceStats.UniqueAdapterId;
  stats.SessionId = m_Info.SessionID;
  GetTmISCSISessionStatistics(stats);
  TslyString address = PortalAddressText(m_Info.TargetPortal);
  info.SessionName.Format("%s,%s", address.GetString(), m_Info.TargetName.GetString());
  info.valid = 1;
  info.SessionId = m_Info.SessionID;
  info.BytesSent = stats.BytesSent;
  info.BytesReceived = stats.BytesReceived;
  info.PDUCommandsSent = stats.PDUCommandsSent;
  info.PDUResponsesReceived = stats.PDUResponsesReceived;
  info.DigestErrors = stats.DigestErrors;
  info.ConnectionTimeoutErrors = stats.ConnectionTimeoutErrors;
  info.FormatErrors = stats.FormatErrors;
  return eOk;
}

ErrorStatus TmISCSISessionImp::GetTmISCSISessionStatistics(Vt_ISCSI_SESSION_STATS& stats) {
  const struct {
    const char* name;
    uint64_t* value;
  } counters[] = {{"txdata_octets", &stats.BytesSent},         {"rxdata_octets", &stats.BytesReceived},
                  {"scsicmd_pdus", &stats.PDUCommandsSent},     {"scsirsp_pdus", &stats.PDUResponsesReceived},
                  {"digest_err", &stats.DigestErrors},          {"timeout_err", &stats.ConnectionTimeoutErrors}};
  // One answer of the tool holds every counter of the session: it is asked
  // once, and the counters are taken from it in order.
  std::string out;
  if (!ReadSessionStats(m_Info.SessionID, out)) return eFailed;
  for (const auto& c : counters) {
    U64 v = 0;
    if (!SessionCounter(out, c.name, v)) return eFailed;
    *c.value = v;
  }
  stats.FormatErrors = 0xFFFFFFFFFFFFFFFFull;
  return eOk;
}

ErrorStatus TmISCSISessionImp::GetLnxSessionStats(const U64& sessionID, const char* statName, U64& val) {
  std::string out;
  if (!ReadSessionStats(sessionID, out) || !SessionCounter(out, statName, val)) return eFailed;
  return eOk;
}

bool TmISCSISessionImp::ReadSessionStats(const U64& sessionID, std::string& text) {
  // Standard error joins the output and the counter's line is picked here,
  // so that the tool's error text is seen as such.
  SHELL_COMMAND cmd = Iscsiadm({"-m", "session", "-r", std::to_string(sessionID), "-s"});
  cmd.mergeStderr = true;
  cmd.readsOnly = true;
  CmdOutput out(8192);
  Run(cmd, out);
  if (!out.ok || out.ToolError()) {
    LINENO_LOG.Print(kLogFailure, "TmISCSISessionImp::GetLnxSessionStats() %s failed: %s\n", cmd.Text().GetString(),
                     out.text());
    return false;
  }
  text = out.text();
  return true;
}

bool TmISCSISessionImp::SessionCounter(const std::string& text, const char* statName, U64& val) {
  TslyString line;
  if (!TmUtility::FindLineNoCase(text.c_str(), statName, line)) return false;
  if (!TmUtility::ReverseFindStr(line, ':')) return false;
  val = strtoull(line.GetString(), nullptr, 10);
  return true;
}
