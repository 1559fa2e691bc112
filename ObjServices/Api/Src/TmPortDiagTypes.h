// The record a physical port shares with its diagnostics thread: the client's
// current request and the thread's state. A plain record, copied whole.
#ifndef VTDM_OBJAPI_TMPORTDIAGTYPES_H
#define VTDM_OBJAPI_TMPORTDIAGTYPES_H

#include "TmTypes.h"
#include "VtDMDiagParams.h"

struct DIAG_PORT_INFO {
  U32 nPortHash;           // handle of the port
  U32 nClientThreadId;     // id StartDiagThread gave the client's thread
  U32 nFuncHash;           // function the current request is for
  U32 nFuncDoSuspendHash;  // function whose driver the thread suspended, 0 none
  U32 nDiagResult;         // outcome of the last request
  U32 nSuspendStatus;      // 1 while the thread holds a driver suspended
  U32 nThreadRunStatus;    // 1 a request waits, 0 done, 3 failed before its test
  U64 nNoOfDiags;          // carried for the client
  U32 nInfoValid;          // 1 when the record holds a request
  VtDM_DiagParams DiagParams;
};

// The request failed before its test ran (nThreadRunStatus).
constexpr U32 kDiagThreadRunStatusFailed = 3;
// The thread completed a request (processing status).
constexpr U32 kDiagProcessingStatusDone = 1;

// Maps of the outcome's codes to management statuses, which the management C
// API registers (it owns the tables): an object-model status and a
// device-access code. Until it does, 0 stays 0 and any other code is 1.
struct TmDiagStatusMaps {
  U32 (*fromObjectModel)(U32 code);
  U32 (*fromDeviceAccess)(U32 code);
};
void SetDiagStatusMaps(const TmDiagStatusMaps& maps);
const TmDiagStatusMaps& GetDiagStatusMaps();

#endif
