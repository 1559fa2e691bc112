// The iSCSI statistics displays.
#include "IscsiStatDisplays.h"

#include <vector>

#include "CliConsole.h"
#include "CliIds.h"
#include "StatsFormat.h"
#include "Storage.h"

namespace {

using Counter = uint32_t IscsiGeneralStats::*;

struct IscsiStatCounterRow {
  const char* label;
  Counter counter;
};

const IscsiStatCounterRow kLoginRows[] = {
    {"Login Accept Responses", &IscsiGeneralStats::LoginAcceptRsps},
    {"Login other failed Responses", &IscsiGeneralStats::LoginOtherFailRsps},
    {"Login Redirect Responses", &IscsiGeneralStats::LoginRedirectRsps},
    {"Login Authentication Failed Responses", &IscsiGeneralStats::LoginAuthFailRsps},
    {"Login target authentication failure", &IscsiGeneralStats::LoginAuthenticateFails},
    {"Login target negotiation failure", &IscsiGeneralStats::LoginNegotiateFails},
    {"Normal logout command PDU", &IscsiGeneralStats::LogoutNormals},
    {"Other logout command PDU", &IscsiGeneralStats::LogoutOtherCodes},
    {"Local initiator login failures", &IscsiGeneralStats::LoginFailures},
};

const IscsiStatCounterRow kInstanceRows[] = {
    {"Session digest errors", &IscsiGeneralStats::SessionDigestErrorCount},
    {"Session connection timeout error", &IscsiGeneralStats::SessionConnectionTimeoutErrorCount},
    {"Session format error", &IscsiGeneralStats::SessionFormatErrorCount},
    {"Sessions failed", &IscsiGeneralStats::SessionFailureCount},
};

constexpr const char kIscsiStatRule[] = "------------------------------";

void IscsiStatTitle(const char* title) {
  LogPrintf(kColourPlain, "\r\n\r\n%-30s \r\n", title);
  LogPrintf(kColourPlain, "%-30s \r\n", kIscsiStatRule);
}

void IscsiStatStatRow(const char* label, const TslyStringT<char>& value) {
  LogPrintf(kColourPlain, "%-50s : %-10s\r\n", label, value.GetString());
}

iSCSI* IscsiStatSelectedDevice(DataObject* object) {
  return object != nullptr && object->GetType() == kObjIscsi ? static_cast<iSCSI*>(object) : nullptr;
}

template <size_t N>
bool CounterView(DataObject* object, const char* title, const IscsiStatCounterRow (&rows)[N]) {
  iSCSI* device = IscsiStatSelectedDevice(object);
  if (device == nullptr) return false;
  IscsiGeneralStats current;
  IscsiGeneralStats baseline;
  const bool read = device->GetGeneralStatistics(current, baseline) == 0;
  IscsiStatTitle(title);
  for (const IscsiStatCounterRow& row : rows)
    IscsiStatStatRow(row.label, read ? FormatCounterDelta32(baseline.*row.counter, current.*row.counter, device)
                            : TslyStringT<char>("N/A"));
  return true;
}

void IscsiStatSessionRow(const char* label, uint64_t baseline, uint64_t current, DataObject* owner, const char* end) {
  LogPrintf(kColourPlain, "%-25s: %-10s%s", label, FormatCounterDelta(baseline, current, owner).GetString(), end);
}

}  // namespace

bool IscsiGeneralStatCxtInfo::Display() {
  DisplayLoginStats();
  DisplayCustomStats();
  DisplayInstanceStats();
  return true;
}

bool IscsiGeneralStatCxtInfo::DisplayLoginStats() {
  return CounterView(GetSelectedObject(), "Initiator Login Statistics", kLoginRows);
}

bool IscsiGeneralStatCxtInfo::DisplayInstanceStats() {
  return CounterView(GetSelectedObject(), "Initiator Instance Statistics", kInstanceRows);
}

// The offload connection count has no baseline: the current count.
bool IscsiGeneralStatCxtInfo::DisplayCustomStats() {
  iSCSI* device = IscsiStatSelectedDevice(GetSelectedObject());
  if (device == nullptr) return false;
  IscsiCustomStats custom;
  const bool read = device->GetCustomStatistics(custom) == 0;
  IscsiStatTitle("Custom Statistics");
  IscsiStatStatRow("Total Offload iSCSI Connections",
          read ? FormatCounterDelta32(0, custom.OffloadTCPConnections, device) : TslyStringT<char>("N/A"));
  return true;
}

bool IscsiSessionStatCxtInfo::Display() { return DisplaySessionStats(TslyStringT<char>()); }

bool IscsiSessionStatCxtInfo::DisplaySessionStats(const TslyStringT<char>& sessionId) {
  DataObject* object = GetSelectedObject();
  if (object == nullptr) return false;
  std::vector<DataObject*> sessions;
  switch (object->GetType()) {
    case kObjIscsiPortal:
      static_cast<iSCSIPortal*>(object)->RefreshSessionStats();
      sessions = static_cast<iSCSIPortal*>(object)->GetSessions();
      break;
    case kObjIscsiTarget:
      static_cast<iSCSITarget*>(object)->RefreshSessionStats();
      sessions = static_cast<iSCSITarget*>(object)->GetSessions(nullptr);
      break;
    case kObjIscsi:
      static_cast<iSCSI*>(object)->RefreshSessionStats();
      static_cast<iSCSI*>(object)->GetSessions(sessions);
      break;
    default:
      return false;
  }
  if (sessions.empty()) {
    LogPrintf(kColourPlain, "%-30s \r\n", "No active session.");
    return true;
  }
  const bool ofDevice = object->GetType() == kObjIscsi;
  bool printed = false;
  for (size_t i = 0; i < sessions.size(); ++i) {
    iSCSISession* session = static_cast<iSCSISession*>(sessions[i]);
    TslyStringT<char> id;
    session->GetSessionId(id);
    if (!sessionId.IsEmpty() && id.CompareNoCase(sessionId.GetString()) != 0) {
      if (i + 1 == sessions.size()) {
        LogPrintf(kColourError, "Specified session id not found.\r\n");
        return false;
      }
      continue;
    }
    if (!printed) IscsiStatTitle("Session Statistics");
    printed = true;
    IscsiSessionStats current{};
    IscsiSessionStats baseline{};
    if (session->GetStatistics(current, baseline) == 0) {
      LogPrintf(kColourPlain, "%-25s: %s\r\n", "Session Name", current.SessionName.GetString());
      if (ofDevice) LogPrintf(kColourPlain, "%-25s: %-10s\r\n", "Session Id", id.GetString());
      IscsiStatSessionRow("Bytes sent", baseline.BytesSent, current.BytesSent, object, "\r\n");
      IscsiStatSessionRow("Bytes received", baseline.BytesReceived, current.BytesReceived, object, "\r\n");
      IscsiStatSessionRow("PDU sent", baseline.PDUCommandsSent, current.PDUCommandsSent, object, "\r\n");
      IscsiStatSessionRow("PDU received", baseline.PDUResponsesReceived, current.PDUResponsesReceived, object, "\r\n");
      IscsiStatSessionRow("Digest errors", baseline.DigestErrors, current.DigestErrors, object, "\r\n");
      IscsiStatSessionRow("Connection Timeout errors", baseline.ConnectionTimeoutErrors, current.ConnectionTimeoutErrors,
                 object, "\r\n");
      IscsiStatSessionRow("Format errors", baseline.FormatErrors, current.FormatErrors, object, "\r\n\r\n");
    }
    if (!sessionId.IsEmpty()) break;
  }
  return true;
}
