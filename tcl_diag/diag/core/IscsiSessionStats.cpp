// iSCSI session counters from the open-iscsi tool.
#include "VtmapiStatistics.h"

#include "AdapterInfo.h"
#include "ProgramRunner.h"
#include "TextFiles.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr uint64_t kIscsiSessionStatsAllOnes = ~0ull;

// The value of the output line "<counter>: <value>" (open-iscsi's form, the
// name compared without regard to case); 0 when there is no such line.
uint64_t CounterValue(const std::string& output, const char* counter) {
  size_t len = strlen(counter);
  for (const std::string& line : vtdm::SplitLines(output)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    size_t colon = line.find(':', start);
    if (colon == std::string::npos || colon - start != len) continue;
    if (strncasecmp(line.c_str() + start, counter, len) != 0) continue;
    return strtoull(line.c_str() + colon + 1, nullptr, 10);
  }
  return 0;
}

struct CounterField {
  const char* name;
  uint64_t Vt_ISCSI_SESSION_STATS::*field;
};
constexpr CounterField kCounters[] = {
    {"txdata_octets", &Vt_ISCSI_SESSION_STATS::BytesSent},
    {"rxdata_octets", &Vt_ISCSI_SESSION_STATS::BytesReceived},
    {"scsicmd_pdus", &Vt_ISCSI_SESSION_STATS::PDUCommandsSent},
    {"scsirsp_pdus", &Vt_ISCSI_SESSION_STATS::PDUResponsesReceived},
    {"digest_err", &Vt_ISCSI_SESSION_STATS::DigestErrors},
    {"timeout_err", &Vt_ISCSI_SESSION_STATS::ConnectionTimeoutErrors},
};

}  // namespace

VTMAPI_STATUS GetLnxSessionStats(const uint64_t* sessionId, const char* counter, uint64_t* value) {
  std::string sid = std::to_string(*sessionId);
  std::string cmd = "iscsiadm -m session -r " + sid + " -s | grep -i " + counter;
  vtdm::RunOptions opts;
  opts.mergeStderr = true;
  opts.readsOnly = true;
  vtdm::RunResult run;
  vtdm::RunProgram({"iscsiadm", "-m", "session", "-r", sid, "-s"}, run, opts);
  if (!run.started) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetLnxSessionStats() Failed to execute the cmd: %s\r\n", cmd.c_str());
    return VTMAPI_INVALID_PARAMETER;
  }
  // The tool's errors begin with its name.
  if (run.out.compare(0, 9, "iscsiadm:") == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetLnxSessionStats() Failed to execute the cmd: %s\r\nError: %s\r\n",
           cmd.c_str(), run.out.c_str());
    return VTMAPI_INVALID_PARAMETER;
  }
  *value = CounterValue(run.out, counter);
  return VTMAPI_OK;
}

VTMAPI_STATUS GetISCSISessionStatistics(Vt_ISCSI_SESSION_STATS** stats, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    Vt_ISCSI_SESSION_STATS* s = stats[i];
    if (s == nullptr) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetISCSISessionStatistics() ppStats[%lu] == NULL\r\n",
             static_cast<unsigned long>(i));
      return VTMAPI_INVALID_PARAMETER;
    }
    for (const CounterField& c : kCounters)
      if (VTMAPI_STATUS err = GetLnxSessionStats(&s->SessionId, c.name, &(s->*c.field))) return err;
    s->FormatErrors = kIscsiSessionStatsAllOnes;  // the tool does not count them
  }
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetISCSISessionStatistics(Vt_ISCSI_SESSION_STATS** stats, uint32_t count) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetISCSISessionStatistics()\r\n");
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetISCSISessionStatistics() return VTMAPI_VTMAPI_NOT_INITIALIZED\r\n");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  lock.Leave();
  if (stats == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetISCSISessionStatistics() ppStats == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (count == 0) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetISCSISessionStatistics() no bufferprovided\r\n");
    return VTMAPI_OK;
  }
  for (uint32_t i = 0; i < count; ++i) {
    Vt_ISCSI_SESSION_STATS* s = stats[i];
    if (s == nullptr) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetISCSISessionStatistics() ppStats[%lu] == NULL\r\n",
             static_cast<unsigned long>(i));
      return VTMAPI_INVALID_PARAMETER;
    }
    if (s->version != 1) {
      s->return_code = VTMAPI_UNSUPPORTED_VERSION;
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetISCSISessionStatistics() version not supported [uIdx]%lu\r\n",
             static_cast<unsigned long>(i));
      continue;
    }
    s->return_code = VTMAPI_OK;
    // The name buffer is cleared over the caller's length, before that length
    // may become all ones: clearing over all ones would run past the buffer.
    if ((s->flags & kIscsiStatsClearName) && s->pSessionName != nullptr && s->SessionNameLength != 0)
      memset(s->pSessionName, 0, s->SessionNameLength);
    if (s->flags & kIscsiStatsNameLengthAllOnes) s->SessionNameLength = 0xFFFFFFFF;
    if (s->flags & kIscsiStatsCountersUnsupported) {
      for (const CounterField& c : kCounters) s->*c.field = kIscsiSessionStatsAllOnes;
      s->FormatErrors = kIscsiSessionStatsAllOnes;
    }
  }
  VTMAPI_STATUS err = GetISCSISessionStatistics(stats, count);
  if (err != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetISCSISessionStatistics() GetISCSISessionStatistics() failed %lu\r\n",
           static_cast<unsigned long>(err));
    return err;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetISCSISessionStatistics() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}
