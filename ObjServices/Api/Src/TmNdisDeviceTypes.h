// Records of the NIC device that its interface class also shows: the NIC
// device information record and the statistics records.
#ifndef VTDM_OBJIMP_TMNDISDEVICETYPES_H
#define VTDM_OBJIMP_TMNDISDEVICETYPES_H

#include "TmLinkTypes.h"
#include "TmTypes.h"

#include "TslyString.h"

#include <cstdint>
#include <vector>

// Teaming-driver state of an interface.
enum eSorbeState : uint32_t {
  kSorbeStateNotApplicable = 0,
  kSorbeStateActive = 1,
  kSorbeStateNotActive = 2,
};

// Team member type of an interface (teaming is not managed on this platform).
enum eTeamMemberType : uint32_t {};

// The NIC device information record (GetNdisInfo). Members marked "not
// filled" keep what the caller put there.
struct NDIS_R_INFO {
  TslyString InstanceId;
  TslyString Description;
  TslyString Title;
  TslyString DriverVersion;
  TslyString DriverDate;
  TslyString DriverName;
  bool DriverLoaded = false;
  eLinkStatus LinkState = kLinkDown;
  std::vector<TslyString> IPV4Addrs;
  std::vector<TslyString> IPV6Addrs;  // at most one
  TslyString TerVaneIP;               // not filled
  TslyString MACAddress;              // "xx:xx:xx:xx:xx:xx"
  TslyString TeamName;                // not filled
  eSorbeState SorbeState = kSorbeStateNotApplicable;  // not filled
  eTeamMemberType MemberType = eTeamMemberType();    // not filled
  U64 MaxSpeed = 0;
  U32 OffloadCapabilities = 0;  // not filled
  U32 MTU = 0;
  U32 valid = 0;
  TslyString ProductName;
  TslyString SubnetMask;
  TslyString DefaultGateway;
  U32 major_version_number = 0;  // not filled
  U32 minor_version_number = 0;  // not filled
  U32 dhcp_enabled = 0;
  TslyString PermanentMacAddr;
  U32 VlanId = 0;       // not filled
  TslyString VlanName;  // not filled
  U32 DuplexMode = 0;
  U32 RSSCaps = 0;
  U32 LineSpeedKbps = 0;                // not filled
  U32 DriverInterfaceVersionMajor = 0;  // not filled
  U32 DriverInterfaceVersionMinor = 0;  // not filled
};

// The basic layer-2 counters (GetNdisStatsInfo).
struct NDIS_STATS_INFO {
  U32 SingleCollisionFrames = 0;
  U32 MultipleCollisionFrames = 0;
  U32 DeferredTransmissions = 0;
  U32 LateCollisions = 0;
  U32 ExcessiveCollisions = 0;
  U32 CarrierSenseErrors = 0;
  U64 PacketsTransmitted = 0;
  U64 PacketsReceived = 0;
  U64 TotalTransmitError = 0;
  U64 TotalReceiveError = 0;
  U64 DirectedFramesTransmitted = 0;
  U64 MulticastFramesTransmitted = 0;
  U64 BroadcastFramesTransmitted = 0;
  U64 DirectedFramesReceived = 0;
  U64 MulticastFramesReceived = 0;
  U64 BroadcastFramesReceived = 0;
  U32 OffloadTCPConnections = 0;
  U32 valid = 0;
  U64 RDMASentBytes = 0;
  U64 RDMASentPkts = 0;
  U64 RDMARcvBytes = 0;
  U64 RDMARcvPkts = 0;
  U64 RDMAIcrcErrors = 0;
  U64 RDMARetransmitEvents = 0;
  U64 RDMASilentDrops = 0;
  U64 RDMARnrNacksSent = 0;
  U64 RDMAEcnPktRcv = 0;
  U64 RDMACnpPktRcv = 0;
  U64 RDMACnpPktSent = 0;
  U64 RDMACnpPktReject = 0;
  U64 RDMAImpliedNakSeqErr = 0;
  U64 RDMADuplicateRequest = 0;
  U64 RDMALocalAckTimeoutErr = 0;
  U64 RDMAOutOfSequence = 0;
  U64 RDMAPacketSeqErr = 0;
  U64 RDMARnrNakRetryErr = 0;
  U64 RDMAReqCqeError = 0;
  U64 RDMAReqRemoteAccessErrors = 0;
  U64 RDMAReqRemoteInvalidRqst = 0;
  U64 RDMARespCqeError = 0;
  U64 RDMARespLocalLengthError = 0;
  U64 RDMARespRemoteAccessErrors = 0;
};

// The general and Ethernet counters in the extended form (GetNdisGeneralStatsEx).
struct NDIS_GENERAL_STATISTICS_EX {
  U64 SupportedStatistics = 0;  // not written
  U64 xmit_ok = 0;
  U64 rcv_ok = 0;
  U64 xmit_error = 0;
  U64 rcv_error = 0;
  U64 rcv_no_buffer = 0;
  U64 directed_bytes_xmit = 0;
  U64 directed_frames_xmit = 0;
  U64 multicast_bytes_xmit = 0;
  U64 multicast_frames_xmit = 0;
  U64 broadcast_bytes_xmit = 0;
  U64 broadcast_frames_xmit = 0;
  U64 directed_bytes_rcv = 0;
  U64 directed_frames_rcv = 0;
  U64 multicast_bytes_rcv = 0;
  U64 multicast_frames_rcv = 0;
  U64 broadcast_bytes_rcv = 0;
  U64 broadcast_frames_rcv = 0;
  U64 rcv_crc_error = 0;
  U64 transimit_queue_length = 0;
  U64 rcv_discards = 0;
  U64 bytes_rcv = 0;
  U64 bytes_xmit = 0;
  U64 xmit_discards = 0;
  U64 rcv_error_alignment = 0;
  U64 xmit_one_collision = 0;
  U64 xmit_more_collisions = 0;
  U64 xmit_deferred = 0;
  U64 xmit_max_collisions = 0;
  U64 rcv_overrun = 0;
  U64 xmit_underrun = 0;
  U64 xmit_heartbeat_failure = 0;
  U64 xmit_times_crs_lost = 0;
  U64 xmit_late_collisions = 0;
};

// The maker's counters (GetNdisTslyStatsInfo of the NIC device,
// GetNICVltnStatsInfo of the function).
struct NDIS_TSLY_STATS_INFO {
  U32 AlignmentErrors = 0;
  U32 FCSErrors = 0;
  U32 FrameTooLongs = 0;
  U32 InternalMACTransmitErrors = 0;
  U64 EtherStatsFragments = 0;
  U64 XonPauseFramesReceived = 0;
  U64 XoffPauseFramesReceived = 0;
  U64 MacControlFramesReceived = 0;
  U64 OutXonSent = 0;
  U64 OutXoffSent = 0;
  U64 NicNoMoreRxBDs = 0;
  U64 NicRecvThresholdHit = 0;
  U64 NicInterrupts = 0;
  U64 NicAvoidedInterrupts = 0;
  U64 NicSendThresholdHit = 0;
  U64 OctetsReceived = 0;
  U64 OctetsTransmitted = 0;
  U64 TxLargeSendFrames = 0;
  U64 ifInNoBrbBuffer = 0;
  U64 ifInMBUFDiscards = 0;
  U32 OffloadTCPConnections = 0;
  U32 InternalMACReceiveErrors = 0;
  U32 SingleCollisionFrames = 0;
  U32 MultipleCollisionFrames = 0;
  U32 DeferredTransmissions = 0;
  U32 LateCollisions = 0;
  U32 ExcessiveCollisions = 0;
  U32 CarrierSenseErrors = 0;
  U64 PacketsTransmitted = 0;
  U64 PacketsReceived = 0;
  U32 valid = 0;
  U64 ifHCInUcastPkts = 0;
  U64 ifHCInMulticastPkts = 0;
  U64 ifHCInBroadcastPkts = 0;
  U64 xoffStateEntered = 0;
  U64 etherStatsJabbers = 0;
  U64 etherStatsUndersizePkts = 0;
  U64 inRangeLengthError = 0;
  U64 outRangeLengthError = 0;
  U64 etherStatsPkts64Octets = 0;
  U64 etherStatsPkts65Octetsto127Octets = 0;
  U64 etherStatsPkts128Octetsto255Octets = 0;
  U64 etherStatsPkts256Octetsto511Octets = 0;
  U64 etherStatsPkts512Octetsto1023Octets = 0;
  U64 etherStatsPkts1024Octetsto1522Octets = 0;
  U64 etherStatsPkts1523Octetsto2047Octets = 0;
  U64 etherStatsPkts2048Octetsto4095Octets = 0;
  U64 etherStatsPkts4096Octetsto8191Octets = 0;
  U64 etherStatsPkts8192Octetsto9022Octets = 0;
  U64 ifHCOutOctets = 0;  // not filled
  U64 etherStatsCollisions = 0;
  U64 flowControlDone = 0;
  U64 dot3Collided2Times = 0;
  U64 dot3Collided3Times = 0;
  U64 dot3Collided4Times = 0;
  U64 dot3Collided5Times = 0;
  U64 dot3Collided6Times = 0;
  U64 dot3Collided7Times = 0;
  U64 dot3Collided8Times = 0;
  U64 dot3Collided9Times = 0;
  U64 dot3Collided10Times = 0;
  U64 dot3Collided11Times = 0;
  U64 dot3Collided12Times = 0;
  U64 dot3Collided13Times = 0;
  U64 dot3Collided14Times = 0;
  U64 dot3Collided15Times = 0;
  U64 ifHCOutUcastPkts = 0;
  U64 ifHCOutMulticastPkts = 0;
  U64 ifHCOutBroadcastPkts = 0;
  U64 ifOutDiscards = 0;
  U64 ifOutErrors = 0;
  U64 nicDmaWriteQueueFull = 0;
  U64 nicDmaWriteHighPriQueueFull = 0;
  U64 ifInDiscards = 0;
  U64 ifInErrors = 0;
  U64 nicDmaReadQueueFull = 0;
  U64 nicDmaReadHighPriQueueFull = 0;
  U64 nicSendDataCompQueueFull = 0;
  U64 nicRingSetSendProdIndex = 0;
  U64 nicRingStatusUpdate = 0;
  U64 FecMode = 0;
  U64 FecCoreErrCnt = 0;
  U64 FecUnCoreErrCnt = 0;
  U64 FecRsvd = 0;
  U64 ChipMode = 0;
  U64 MfwLinkState = 0;
  U64 PcsLink = 0;
  U64 MacFault = 0;
  U64 RxSignalDetect = 0;
  U64 LinkSpeed = 0;
  U64 Module = 0;
  U64 FlowControl = 0;
  U64 Autoneg = 0;
  U64 AnLpAdvSpeeds = 0;
  U64 AnLpAdvFlowControl = 0;
  U64 TxPreFir = 0;
  U64 TxMainFir = 0;
  U64 TxPostFir = 0;
  U64 RxDfe = 0;
  U64 LinkChangeCount = 0;
  U64 LfaCount = 0;
  U64 LfaState = 0;
  U64 MfwRawLinkState = 0;
};

// One named counter of GetStatsInfo_V2.
struct NAME_VALUE_PAIR {
  TslyString Name;
  U64 Value = 0;
};

#endif
