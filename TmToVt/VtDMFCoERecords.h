// Records of the FCoE operations of the management C API: the device, its
// counters, its general and boot configuration and its virtual N_Ports. The
// target, LUN and volume records are the storage records. Plain C.
#ifndef VTDM_FCOE_RECORDS_H
#define VTDM_FCOE_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMFunctionRecords.h"  // VtDM_WWN
#include "VtDMStorageRecords.h"

typedef enum {
  VtDM_kDunmar_FCF_SELECT_FIRST = 0,
  VtDM_kDunmar_FCF_SELECT_PRIORITY = 1,
} eVtDM_FCFSelMethod;

// The counters of VtDM_FCOE_HBA_STATISTICS, in record order (also the
// order of the object model's record).
#define VTDM_FCOE_HBA_COUNTERS(X)                                                              \
  X(RxFCoEFrames) X(RxFCoEBytes) X(RxFCPFrames) X(TxFCoEFrames) X(TxFCoEBytes) X(TxFCPFrames)  \
  X(FCoEDropedFrames) X(SequencesDropped) X(FCCRCErrorFrames) X(WrongFCoEVersionFrames)        \
  X(EOFAFrames) X(MissingFrames) X(SequenceTimeouts) X(ReadRequests) X(WriteRequests)          \
  X(ControlRequests) X(ReadMegabytes) X(WriteMegabytes) X(FIPVlanNegotiations)                 \
  X(FIPFabricDiscoveries) X(FLOGICount) X(FDISCCount) X(ULPTOVExpirations) X(RECExpirations)   \
  X(ABTSCount) X(SRRCount) X(ResetLUNCount) X(ResetTargetCount) X(SessionLevelRecoveryCount)   \
  X(LinkFailures)

VTDM_PACK_BEGIN

typedef struct VtDM_FCOE_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  char InstanceId[256];
  char Description[256];
  char Title[256];
  char FriendlyName[256];
  char PortId[4];
  char DriverVersion[64];
  char DriverDate[64];
  char DriverName[64];
  VtDM_UINT32 Reserved[32];
  VtDM_MAC MACAddress;
  VtDM_WWN WWNN;
  VtDM_WWN WWPN;
  VtDM_UINT32 Handle;
  VtDM_UINT32 VLANID;
  VtDM_UINT32 MTU;
  eVtDM_FCFSelMethod FCFSelectionMethod;
  VtDM_Boolean DriverLoaded;
  VtDM_Boolean UseFIP;
  VtDM_UINT8 Padding[2];
} VtDM_FCOE_R_INFO;

typedef struct VtDM_VNPORT_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_MAC FPMAMacAddress;
  VtDM_WWN FabricName;
  VtDM_MAC FCFMacAddress;
  char Id[256];
  VtDM_UINT8 NPIVTag[16];
  VtDM_UINT64 SupportedSpeed;
  VtDM_UINT32 Reserved[30];
  VtDM_WWN FCFNodeWWN;
  VtDM_WWN FCFPortWWN;
  VtDM_WWN WWPN;
  VtDM_WWN WWNN;
  VtDM_WWN ParentWWPN;
  VtDM_UINT64 Speed;
  VtDM_UINT32 Handle;
  VtDM_UINT32 PortFCID;
  VtDM_UINT32 FCMap;
  VtDM_UINT32 LinkKeepaliveInterval;
  VtDM_UINT16 FabricVLAN;
  VtDM_UINT8 FabricPriority;
  VtDM_UINT8 PortType;
  VtDM_UINT8 Padding[4];
} VtDM_VNPORT_R_INFO;

typedef struct VtDM_FCOE_HBA_STATISTICS {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT32 Reserved[32];
#define VTDM_FIELD64(name) VtDM_UINT64 name;
  VTDM_FCOE_HBA_COUNTERS(VTDM_FIELD64)
#undef VTDM_FIELD64
} VtDM_FCOE_HBA_STATISTICS;

typedef struct VtDM_FCOE_GENERAL_CFG_INFO {
  VtDM_UINT32 Reserved[32];
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT32 LinkDownTimeout;
  VtDM_UINT32 PortDownTimeout;
} VtDM_FCOE_GENERAL_CFG_INFO;

typedef struct VtDM_FCOE_BOOT_SOURCE_INFO {
  VtDM_WWN WWPN;
  VtDM_UINT16 LUN;
  VtDM_Boolean Enabled;
  VtDM_UINT8 Padding[5];
} VtDM_FCOE_BOOT_SOURCE_INFO;

// The FCoE boot configuration of a function; Version stands after the texts.
typedef struct VtDM_FCOE_BOOT_CFG_INFO {
  char ChapID[64];
  char ChapSecret[64];
  char ReversedChapID[64];
  char ReversedChapSecret[64];
  char SymbolicPortName[64];
  VtDM_UINT32 Reserved[32];
  VtDM_FCOE_BOOT_SOURCE_INFO BootSourceInfo[8];
  VtDM_WWN WWNN;
  VtDM_WWN WWPN;
  VtDM_MAC MPIOMACAddress;
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT16 FIPVLAN;
  VtDM_Boolean FIPVLANDiscovery;
  VtDM_Boolean TargetAsFirstHDD;
  VtDM_Boolean HBAMode;
  VtDM_UINT8 BootToFCoETarget;
  VtDM_UINT8 LinkUpDelay;
  VtDM_UINT8 LUNBusyRetryCount;
  VtDM_UINT8 FabricDiscoveryTimeout;
  VtDM_UINT8 AuthenticationMode;
  VtDM_UINT8 FIPPriority;
  VtDM_UINT8 Padding[5];
} VtDM_FCOE_BOOT_CFG_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_FCOE_R_INFO, 1402);
VTDM_RECORD_SIZE(VtDM_VNPORT_R_INFO, 508);
VTDM_RECORD_SIZE(VtDM_FCOE_HBA_STATISTICS, 376);
VTDM_RECORD_SIZE(VtDM_FCOE_GENERAL_CFG_INFO, 144);
VTDM_RECORD_SIZE(VtDM_FCOE_BOOT_SOURCE_INFO, 16);
VTDM_RECORD_SIZE(VtDM_FCOE_BOOT_CFG_INFO, 626);

#endif
