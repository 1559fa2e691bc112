// Function records of the management C API: the PCI function's information
// record and the maker-specific NIC statistics. Plain C.
#ifndef VTDM_FUNCTION_RECORDS_H
#define VTDM_FUNCTION_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMPortRecords.h"  // eVtDM_LinkStatus

VTDM_PACK_BEGIN

typedef struct VtDM_WWN {
  VtDM_UINT8 WWN[8];
} VtDM_WWN;

typedef struct VtDM_FUNCTION_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  char InstanceId[256];
  char Description[256];
  char Title[256];
  char DriverVersion[64];
  char DriverDate[64];
  char DriverName[64];
  char MemoryAddress[64];
  VtDM_MAC PermanentMacAddress;
  VtDM_UINT32 Handle;
  VtDM_UINT32 BusNo;
  VtDM_UINT32 DeviceNo;
  VtDM_UINT32 FunctionNo;
  VtDM_UINT32 InterruptRequest;
  VtDM_UINT32 MsiVersion;
  VtDM_UINT32 MFMode;
  VtDM_UINT16 VendorID;
  VtDM_UINT16 DeviceID;
  VtDM_UINT16 SubVendorID;
  VtDM_UINT16 SubDeviceID;
  VtDM_UINT32 Reserved[30];
  eVtDM_LinkStatus LinkState;
  VtDM_Boolean DriverLoaded;
  VtDM_Boolean IsResourceReadOnly;
  VtDM_UINT32 SupportedFlags;
  VtDM_UINT32 FlowCtrl;
  VtDM_MAC iSCSIMACAddr;
  VtDM_MAC FCoEMACAddr;
  VtDM_WWN FCoENodeWWN;
  VtDM_WWN FCoEPortWWN;
  VtDM_UINT32 ext_phy_config;
  VtDM_UINT32 ext_phy_config2;
  VtDM_UINT32 phy_link_speed_mbps;
  VtDM_UINT32 MaxPhyPorts;
  VtDM_UINT32 port_default_cfg;
  VtDM_UINT32 virtualization_caps;
  VtDM_UINT32 virtualization_props;
  VtDM_UINT8 Padding[6];
  VtDM_UINT32 DriverInterfaceVersionMajor;
  VtDM_UINT32 DriverInterfaceVersionMinor;
  VtDM_UINT32 DrvBuildVerNum;
  VtDM_UINT16 SupportedTestFlags;
  VtDM_UINT16 SupportedTestCount;
} VtDM_FUNCTION_R_INFO;

// The counters copied from the object model's record of the same names, by
// width (the link-diagnostic counters are listed apart: they are filled from
// version 2 on a Zr4 function only).
#define VTDM_VLTN_COPIED_U64(X)                                                              \
  X(FecMode) X(FecCoreErrCnt) X(FecUnCoreErrCnt) X(FecRsvd) X(EtherStatsFragments)          \
  X(XonPauseFramesReceived) X(XoffPauseFramesReceived) X(MacControlFramesReceived)          \
  X(OutXonSent) X(OutXoffSent) X(NicNoMoreRxBDs) X(NicRecvThresholdHit) X(NicInterrupts)   \
  X(NicAvoidedInterrupts) X(NicSendThresholdHit) X(OctetsReceived) X(OctetsTransmitted)    \
  X(TxLargeSendFrames) X(ifInNoBrbBuffer) X(ifInMBUFDiscards) X(PacketsTransmitted)         \
  X(PacketsReceived) X(etherStatsJabbers) X(etherStatsUndersizePkts) X(inRangeLengthError) \
  X(outRangeLengthError) X(etherStatsPkts64Octets) X(etherStatsPkts65Octetsto127Octets)    \
  X(etherStatsPkts128Octetsto255Octets) X(etherStatsPkts256Octetsto511Octets)              \
  X(etherStatsPkts512Octetsto1023Octets) X(etherStatsPkts1024Octetsto1522Octets)           \
  X(etherStatsPkts1523Octetsto2047Octets) X(etherStatsPkts2048Octetsto4095Octets)          \
  X(etherStatsPkts4096Octetsto8191Octets) X(etherStatsPkts8192Octetsto9022Octets)          \
  X(etherStatsCollisions) X(flowControlDone) X(dot3Collided2Times) X(dot3Collided3Times)    \
  X(dot3Collided4Times) X(dot3Collided5Times) X(dot3Collided6Times) X(dot3Collided7Times)   \
  X(dot3Collided8Times) X(dot3Collided9Times) X(dot3Collided10Times) X(dot3Collided11Times) \
  X(dot3Collided12Times) X(dot3Collided13Times) X(dot3Collided14Times)                      \
  X(dot3Collided15Times) X(ifHCOutUcastPkts) X(ifHCOutMulticastPkts)                        \
  X(ifHCOutBroadcastPkts) X(ifOutDiscards) X(ifOutErrors) X(nicDmaWriteQueueFull)           \
  X(nicDmaWriteHighPriQueueFull) X(ifInDiscards) X(ifInErrors) X(nicDmaReadQueueFull)       \
  X(nicDmaReadHighPriQueueFull) X(nicSendDataCompQueueFull) X(nicRingSetSendProdIndex)     \
  X(nicRingStatusUpdate)
#define VTDM_VLTN_COPIED_U32(X)                                                              \
  X(OffloadTCPConnections) X(AlignmentErrors) X(FCSErrors) X(FrameTooLongs)                 \
  X(InternalMACTransmitErrors) X(InternalMACReceiveErrors) X(SingleCollisionFrames)         \
  X(MultipleCollisionFrames) X(DeferredTransmissions) X(LateCollisions)                     \
  X(ExcessiveCollisions) X(CarrierSenseErrors)
#define VTDM_VLTN_LINK_DIAG(X)                                                               \
  X(ChipMode) X(MfwLinkState) X(PcsLink) X(MacFault) X(RxSignalDetect) X(LinkSpeed)        \
  X(Module) X(FlowControl) X(Autoneg) X(AnLpAdvSpeeds) X(AnLpAdvFlowControl) X(TxPreFir)   \
  X(TxMainFir) X(TxPostFir) X(RxDfe) X(LinkChangeCount) X(LfaCount) X(LfaState)             \
  X(MfwRawLinkState)

// Version 1 or 2 (it stands after the four FEC counters).
typedef struct VtDM_NIC_VLTN_STATS_INFO {
  VtDM_UINT32 Reserved[24];
  VtDM_UINT64 FecMode;
  VtDM_UINT64 FecCoreErrCnt;
  VtDM_UINT64 FecUnCoreErrCnt;
  VtDM_UINT64 FecRsvd;
  VtDM_UINT64 Version;
  VtDM_UINT64 EtherStatsFragments;
  VtDM_UINT64 XonPauseFramesReceived;
  VtDM_UINT64 XoffPauseFramesReceived;
  VtDM_UINT64 MacControlFramesReceived;
  VtDM_UINT64 OutXonSent;
  VtDM_UINT64 OutXoffSent;
  VtDM_UINT64 NicNoMoreRxBDs;
  VtDM_UINT64 NicRecvThresholdHit;
  VtDM_UINT64 NicInterrupts;
  VtDM_UINT64 NicAvoidedInterrupts;
  VtDM_UINT64 NicSendThresholdHit;
  VtDM_UINT64 OctetsReceived;
  VtDM_UINT64 OctetsTransmitted;
  VtDM_UINT64 TxLargeSendFrames;
  VtDM_UINT64 ifInNoBrbBuffer;
  VtDM_UINT64 ifInMBUFDiscards;
  VtDM_UINT32 OffloadTCPConnections;
  VtDM_UINT32 AlignmentErrors;
  VtDM_UINT32 FCSErrors;
  VtDM_UINT32 FrameTooLongs;
  VtDM_UINT32 InternalMACTransmitErrors;
  VtDM_UINT32 InternalMACReceiveErrors;
  VtDM_UINT32 SingleCollisionFrames;
  VtDM_UINT32 MultipleCollisionFrames;
  VtDM_UINT32 DeferredTransmissions;
  VtDM_UINT32 LateCollisions;
  VtDM_UINT32 ExcessiveCollisions;
  VtDM_UINT32 CarrierSenseErrors;
  VtDM_UINT64 PacketsTransmitted;
  VtDM_UINT64 PacketsReceived;
  VtDM_UINT8 Padding[4];
  VtDM_UINT64 ifHCInUcastPkts;
  VtDM_UINT64 ifHCInMulticastPkts;
  VtDM_UINT64 ifHCInBroadcastPkts;
  VtDM_UINT64 xoffStateEntered;
  VtDM_UINT64 etherStatsJabbers;
  VtDM_UINT64 etherStatsUndersizePkts;
  VtDM_UINT64 inRangeLengthError;
  VtDM_UINT64 outRangeLengthError;
  VtDM_UINT64 etherStatsPkts64Octets;
  VtDM_UINT64 etherStatsPkts65Octetsto127Octets;
  VtDM_UINT64 etherStatsPkts128Octetsto255Octets;
  VtDM_UINT64 etherStatsPkts256Octetsto511Octets;
  VtDM_UINT64 etherStatsPkts512Octetsto1023Octets;
  VtDM_UINT64 etherStatsPkts1024Octetsto1522Octets;
  VtDM_UINT64 etherStatsPkts1523Octetsto2047Octets;
  VtDM_UINT64 etherStatsPkts2048Octetsto4095Octets;
  VtDM_UINT64 etherStatsPkts4096Octetsto8191Octets;
  VtDM_UINT64 etherStatsPkts8192Octetsto9022Octets;
  VtDM_UINT64 ifHCOutOctets;
  VtDM_UINT64 etherStatsCollisions;
  VtDM_UINT64 flowControlDone;
  VtDM_UINT64 dot3Collided2Times;
  VtDM_UINT64 dot3Collided3Times;
  VtDM_UINT64 dot3Collided4Times;
  VtDM_UINT64 dot3Collided5Times;
  VtDM_UINT64 dot3Collided6Times;
  VtDM_UINT64 dot3Collided7Times;
  VtDM_UINT64 dot3Collided8Times;
  VtDM_UINT64 dot3Collided9Times;
  VtDM_UINT64 dot3Collided10Times;
  VtDM_UINT64 dot3Collided11Times;
  VtDM_UINT64 dot3Collided12Times;
  VtDM_UINT64 dot3Collided13Times;
  VtDM_UINT64 dot3Collided14Times;
  VtDM_UINT64 dot3Collided15Times;
  VtDM_UINT64 ifHCOutUcastPkts;
  VtDM_UINT64 ifHCOutMulticastPkts;
  VtDM_UINT64 ifHCOutBroadcastPkts;
  VtDM_UINT64 ifOutDiscards;
  VtDM_UINT64 ifOutErrors;
  VtDM_UINT64 nicDmaWriteQueueFull;
  VtDM_UINT64 nicDmaWriteHighPriQueueFull;
  VtDM_UINT64 ifInDiscards;
  VtDM_UINT64 ifInErrors;
  VtDM_UINT64 nicDmaReadQueueFull;
  VtDM_UINT64 nicDmaReadHighPriQueueFull;
  VtDM_UINT64 nicSendDataCompQueueFull;
  VtDM_UINT64 nicRingSetSendProdIndex;
  VtDM_UINT64 nicRingStatusUpdate;
  VtDM_UINT64 ChipMode;
  VtDM_UINT64 MfwLinkState;
  VtDM_UINT64 PcsLink;
  VtDM_UINT64 MacFault;
  VtDM_UINT64 RxSignalDetect;
  VtDM_UINT64 LinkSpeed;
  VtDM_UINT64 Module;
  VtDM_UINT64 FlowControl;
  VtDM_UINT64 Autoneg;
  VtDM_UINT64 AnLpAdvSpeeds;
  VtDM_UINT64 AnLpAdvFlowControl;
  VtDM_UINT64 TxPreFir;
  VtDM_UINT64 TxMainFir;
  VtDM_UINT64 TxPostFir;
  VtDM_UINT64 RxDfe;
  VtDM_UINT64 LinkChangeCount;
  VtDM_UINT64 LfaCount;
  VtDM_UINT64 LfaState;
  VtDM_UINT64 MfwRawLinkState;
} VtDM_NIC_VLTN_STATS_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_WWN, 8);
VTDM_RECORD_SIZE(VtDM_FUNCTION_R_INFO, 1298);
VTDM_RECORD_SIZE(VtDM_NIC_VLTN_STATS_INFO, 876);

#endif
