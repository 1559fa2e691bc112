// The device-access library's statistics entry points: NIC counters in the
// 64-bit, version-3 and maker records, FCoE counters from the FC host's
// statistics folder, and iSCSI session counters from the open-iscsi tool.
//
// Each takes the library lock only around the initialisation test and the
// adapter search, then reads on its own copy of the adapter record.
#ifndef VTDM_CORE_VTMAPI_STATISTICS_H
#define VTDM_CORE_VTMAPI_STATISTICS_H

#include "NicStatistics.h"
#include "VtmapiStatus.h"

#include <cstdint>

// One iSCSI session's statistics (caller-owned).
typedef struct Vt_ISCSI_SESSION_STATS {
  uint32_t version;  // 1
  uint64_t UniqueAdapterId;
  // Requests: 0x2 SessionNameLength all ones, 0x4 clear the name buffer,
  // 0x8 start with the seven counters not supported.
  uint32_t flags;
  uint64_t SessionId;  // the open-iscsi session id
  uint8_t* pSessionName;
  uint32_t SessionNameLength;
  uint64_t BytesSent;
  uint64_t BytesReceived;
  uint64_t PDUCommandsSent;
  uint64_t PDUResponsesReceived;
  uint64_t DigestErrors;
  uint64_t ConnectionTimeoutErrors;
  uint64_t FormatErrors;
  uint32_t return_code;  // 0 or 54
} Vt_ISCSI_SESSION_STATS;

constexpr uint32_t kIscsiStatsNameLengthAllOnes = 0x2;
constexpr uint32_t kIscsiStatsClearName = 0x4;
constexpr uint32_t kIscsiStatsCountersUnsupported = 0x8;

// The FC host statistics files, one slot each (slot 24 is reserved).
constexpr uint32_t kFcoeStatSlots = 30;
typedef struct FCoEK8YxxStats {
  uint64_t slot[kFcoeStatSlots];
} FCoEK8YxxStats;
extern const char* const kFcoeStatFiles[kFcoeStatSlots];  // null for the reserved slot

VTMAPI_STATUS VtmapiGetNicStatistics64Ex(uint32_t handle, Vt_GENERAL_STATISTICS64* gen,
                                         Vt_ETHERNET_STATISTICS64* eth);
VTMAPI_STATUS VtmapiGetNicStatisticsV3(uint32_t handle, Vt_GENERAL_STATISTICS_EX* gen,
                                       Vt_ETHERNET_STATISTICS_EX* eth);
VTMAPI_STATUS VtmapiGetTSLYNicStatistics(uint32_t handle, Vt_TSLY_STATISTICS* stats);
VTMAPI_STATUS VtmapiGetTSLYNicStatisticsEx(uint32_t handle, Vt_TSLY_STATISTICS_EX* stats);
VTMAPI_STATUS VtmapiGetISCSISessionStatistics(Vt_ISCSI_SESSION_STATS** stats, uint32_t count);
// The extended link status of one NIC (with its IP data), and of several
// (each record names its NIC by handle; per-record failures go into its
// return_code). The records are those of LinkStatus.h.
VTMAPI_STATUS VtmapiRetrieveLinkStatusEx(uint32_t handle, struct Vt_LINK_STATUS_EX* status);
VTMAPI_STATUS VtmapiRetrieveMultiLinkStatus(struct Vt_LINK_STATUS_EX** status, uint32_t count);
// Not provided: always 200.
VTMAPI_STATUS VtmapiGetOffloadStackInfo(uint32_t handle, uint32_t second, void* record);
VTMAPI_STATUS VtmapiGetISCSIRuntimeStatistics(void);

// The counters of every record, in order; stops at the first failure.
VTMAPI_STATUS GetISCSISessionStatistics(Vt_ISCSI_SESSION_STATS** stats, uint32_t count);
// One counter ("txdata_octets", ...) of a session from "iscsiadm -m session
// -r <id> -s": 0, or 5 when the tool cannot be run or answers an error.
VTMAPI_STATUS GetLnxSessionStats(const uint64_t* sessionId, const char* counter, uint64_t* value);
// The FC host's statistics folder into the slots: 0, 28 when a file cannot
// be read, 128 when the folder does not exist.
VTMAPI_STATUS GetK8YxxFcoEStats(const char* fcHost, FCoEK8YxxStats* stats);

#endif
