// Records of the FCoE objects: the device's information, counters, general
// and boot configuration, its virtual N_Ports and their targets. WWNs are
// eight bytes, most significant first; a counter or number that is not
// available is all ones.
#ifndef VTDM_TM_FCOE_TYPES_H
#define VTDM_TM_FCOE_TYPES_H

#include "TmStorageTypes.h"
#include "TmTypes.h"
#include "TslyString.h"

// An FCoE device's information record.
struct FCOE_R_INFO {
  TslyString InstanceId;
  TslyString Description;
  TslyString Title;
  TslyString DriverVersion;
  TslyString DriverDate;
  TslyString DriverName;
  bool DriverLoaded = false;
  TslyString MACAddress;
  U32 MTU = 0;
  U8 Wwnn[8] = {};
  U8 Wwpn[8] = {};
  U8 FCFSelectionMethod = 0;
  TslyString NodeFriendlyName;
  bool UseFIP = false;
  U16 VLANId = 0;
  U32 valid = 1;
};

// The device-loss and link-down time-outs of an FCoE device.
struct FCOE_GENERAL_CFG_INFO {
  U32 LinkDownTimeout = 0xFFFFFFFF;
  U32 PortDownTimeout = 0xFFFFFFFF;
  U32 valid = 0;
};

// One boot target of the FCoE boot configuration.
struct FCOE_BOOT_SOURCE_INFO {
  bool Enabled = false;
  U8 WWPN[8] = {};
  U16 LUN = 0;
};

// The FCoE boot configuration kept in the adapter's NVRAM.
struct FCOE_BOOT_CFG_INFO {
  bool FIPVLANDiscovery = false;
  bool TargetAsFirstHDD = false;
  bool HBAMode = false;
  U8 BootToFCoETarget = 0;  // 0, 1 or 2
  U8 LinkUpDelay = 0;
  U8 LUNBusyRetryCount = 0;
  U8 FabricDiscoveryTimeout = 0;
  U8 AuthenticationMode = 0;
  TslyString ChapID;
  TslyString ChapSecret;
  TslyString ReversedChapID;
  TslyString ReversedChapSecret;
  U8 FIPPriority = 0;  // 0-7
  U16 FIPVLAN = 0;     // 0-2047
  U8 WWNN[8] = {};
  U8 WWPN[8] = {};
  TslyString SymbolicPortName;
  FCOE_BOOT_SOURCE_INFO BootSourceInfo[8];
  TslyString MPIOMACAddress;  // six hexadecimal byte pairs joined by ':'
  U32 valid = 0;
};

// An FCoE device's counters.
struct FCOE_HBA_STATISTICS {
  U64 RxFCoEFrames;
  U64 RxFCoEBytes;
  U64 RxFCPFrames;
  U64 TxFCoEFrames;
  U64 TxFCoEBytes;
  U64 TxFCPFrames;
  U64 FCoEDropedFrames;
  U64 SequencesDropped;
  U64 FCCRCErrorFrames;
  U64 WrongFCoEVersionFrames;
  U64 EOFAFrames;
  U64 MissingFrames;
  U64 SequenceTimeouts;
  U64 ReadRequests;
  U64 WriteRequests;
  U64 ControlRequests;
  U64 ReadMegabytes;
  U64 WriteMegabytes;
  U64 FIPVlanNegotiations;
  U64 FIPFabricDiscoveries;
  U64 FLOGICount;
  U64 FDISCCount;
  U64 ULPTOVExpirations;
  U64 RECExpirations;
  U64 ABTSCount;
  U64 SRRCount;
  U64 ResetLUNCount;
  U64 ResetTargetCount;
  U64 SessionLevelRecoveryCount;
  U64 LinkFailures;
};

// An FCoE target: one online remote port seen through a virtual N_Port.
struct FCOE_TARGET_R_INFO {
  U8 WWPN[8] = {};
  U8 WWNN[8] = {};
  U32 FCID = 0;
  U32 SCSIBusNumber = 0;
  U32 SCSITargetNumber = 0;
  U32 SupportedCOS = 0;
  U32 valid = 0;
};

// A virtual N_Port: one FC host of an FCoE device.
struct VNPORT_R_INFO {
  U8 Wwpn[8] = {};
  U8 Wwnn[8] = {};
  U8 ParentWwpn[8] = {};
  U8 NPIVTag[16] = {};
  U8 FPMAMacAddress[6] = {};
  U8 FabricName[8] = {};
  U8 FCFMacAddress[6] = {};
  U8 FCFNodeWWN[8] = {};
  U8 FCFPortWWN[8] = {};
  U32 PortFCID = 0;
  U32 FCMap = 0;
  U16 FabricVLAN = 0;
  U8 FabricPriority = 0;
  U8 PortType = 0;  // 0 physical port, 1 NPIV port
  U32 LinkKeepaliveInterval = 0;
  U64 Speed = 0;
  char Id[256] = {};
  U32 valid = 0;
};

#endif
