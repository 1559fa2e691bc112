// The diagnostic request and result record of the management C API. Plain C.
#ifndef VTDM_DIAG_RECORDS_H
#define VTDM_DIAG_RECORDS_H

#include "VtDMApiTypes.h"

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

VTDM_PACK_BEGIN

// One diagnostic request and its result. The iSCSI ping reads Version (2 or
// more), IPAddress and iFaceFileName and writes its outcome to Reserved[3].
typedef struct VtDM_DiagParams {
  VtDM_UINT64 Version;
  VtDM_UINT32 Reserved[31];
  VtDM_UINT32 DriverControl;
  VtDM_UINT32 BlinkDuration;
  VtDM_Status DiagStatus;
  VtDM_IPADDR IPAddress;
  eVtDM_DiagType DiagType;
  VtDM_Status Status;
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

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_DiagParams, 1780);

#endif
