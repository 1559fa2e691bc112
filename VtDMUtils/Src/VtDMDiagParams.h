// One diagnostic request of the management C API and its outcome, with the
// test kinds and the port's diagnostics status names. Below the object model
// because a port's diagnostics thread reads and writes the record itself.
// Byte-packed like every VtDM_ record.
#ifndef VTDM_DIAG_PARAMS_H
#define VTDM_DIAG_PARAMS_H

#include "VtDMAddrRecord.h"
#include "VtDMStatus.h"
#include "VtDMTypes.h"

typedef enum {
  VtDM_kTestControlRegisters = 0,
  VtDM_kTestMIIRegisters = 1,
  VtDM_kTestInternalMemory = 2,
  VtDM_kTestEEPROM = 3,
  VtDM_kTestInterrupt = 4,
  VtDM_kTestLoopBackMAC = 5,
  VtDM_kTestLoopBackPhysical = 6,
  VtDM_kTestCPU = 7,
  VtDM_kTestLEDs = 8,
  VtDM_kTestPing = 9,
  VtDM_kTestCable = 10,
  VtDM_kTestNetwork = 11,
} eVtDM_DiagType;

// A port's diagnostics processing status "stopped" and the request state
// "waiting for the thread".
#define VtDM_DIAG_PROCESSING_STATUS_STOPPED 2
#define VtDM_DIAG_THREAD_RUN_STATUS_RUNNING 1

// Words of Reserved with a meaning: more requests of the series follow (0),
// the test type run (28), the outcome's status (29), the client id (30).
#define VTDM_DIAG_MORE_TESTS 0
#define VTDM_DIAG_TEST_RUN 28
#define VTDM_DIAG_RESULT 29
#define VTDM_DIAG_CLIENT_ID 30

#pragma pack(push, 1)

// One diagnostic request and its result. The iSCSI ping reads Version (2 or
// more), IPAddress and iFaceFileName and writes its outcome to Reserved[3].
// DiagStatus and Status hold a VtDM_Status in its 32-bit integer form: the
// library's own number in process, the host API's form of the agent's answer
// (or the client's own failure, negative) through an agent.
typedef struct VtDM_DiagParams {
  VtDM_UINT64 Version;
  VtDM_UINT32 Reserved[31];
  VtDM_UINT32 DriverControl;
  VtDM_UINT32 BlinkDuration;
  VtDM_INT32 DiagStatus;
  VtDM_IPADDR IPAddress;
  eVtDM_DiagType DiagType;
  VtDM_INT32 Status;
  VtDM_UINT8 Padding[4];
  VtDM_UINT8 iFaceFileName[64];
  VtDM_UINT32 Reserved1[32];
  VtDM_UINT32 Reserved2[32];
  VtDM_UINT32 Reserved3[32];
  VtDM_UINT32 Reserved4[32];
  VtDM_UINT32 Reserved5[32];
  VtDM_UINT8 acReserved1[128];
  VtDM_UINT8 acReserved2[128];
  VtDM_UINT8 acReserved3[128];
  VtDM_UINT8 acReserved4[256];
  VtDM_UINT8 acReserved5[256];
} VtDM_DiagParams;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(VtDM_DiagParams) == 1780, "VtDM_DiagParams is 1780 bytes");
#else
_Static_assert(sizeof(VtDM_DiagParams) == 1780, "VtDM_DiagParams is 1780 bytes");
#endif

#endif
