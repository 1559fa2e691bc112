// The maker-statistics record of the object model, by the same-name rule.
#include "TmNicStats.h"

#include "TmPhysicalAdapterTypes.h"  // eNicType

namespace {

U32 Low32(uint64_t v) { return static_cast<U32>(v); }

}  // namespace

void FillTslyStatsInfo(const Vt_TSLY_STATISTICS_EX& ex, U32 nicType, NDIS_TSLY_STATS_INFO& info) {
  const Vt_TSLY_STATISTICS& s = ex.tsly_statistics;
  const bool histograms = nicType != kNIC_TSLYK373 && nicType != kNIC_TSLYK8V47;
  info.AlignmentErrors = Low32(s.dot3StatsAlignmentErrors);
  info.FCSErrors = Low32(s.dot3StatsFCSErrors);
  info.FrameTooLongs = Low32(s.dot3StatsFrameTooLongs);
  info.InternalMACTransmitErrors = Low32(s.dot3StatsInternalMacTransmitErrors);
  info.EtherStatsFragments = s.etherStatsFragments;
  info.XonPauseFramesReceived = s.xonPauseFramesReceived;
  info.XoffPauseFramesReceived = s.xoffPauseFramesReceived;
  info.MacControlFramesReceived = s.macControlFramesReceived;
  info.OutXonSent = s.outXonSent;
  info.OutXoffSent = s.outXoffSent;
  info.NicNoMoreRxBDs = s.nicNoMoreRxBDs;
  info.NicRecvThresholdHit = s.nicRecvThresholdHit;
  info.NicInterrupts = s.nicInterrupts;
  info.NicAvoidedInterrupts = s.nicAvoidedInterrupts;
  info.NicSendThresholdHit = s.nicSendThresholdHit;
  info.OctetsReceived = s.ifInOctets;
  info.OctetsTransmitted = s.ifOutOctets;
  info.TxLargeSendFrames = ex.TxLargeSendFrames;
  info.ifInNoBrbBuffer = ex.ifInNoBrbBuffer;
  info.ifInMBUFDiscards = ex.ifInMBUFDiscards;
  info.InternalMACReceiveErrors = Low32(s.dot3StatsInternalMacReceiveErrors);
  info.SingleCollisionFrames = Low32(s.dot3StatsSingleCollisionFrames);
  info.MultipleCollisionFrames = Low32(s.dot3StatsMultipleCollisionFrames);
  info.DeferredTransmissions = Low32(s.dot3StatsDeferredTransmissions);
  info.LateCollisions = Low32(s.dot3StatsLateCollisions);
  info.ExcessiveCollisions = Low32(s.dot3StatsExcessiveCollisions);
  info.CarrierSenseErrors = Low32(s.dot3StatsCarrierSenseErrors);
  info.PacketsTransmitted = s.TotalPacketsTransmitted;
  info.PacketsReceived = s.TotalPacketsReceived;
  info.ifHCInUcastPkts = s.ifHCInUcastPkts;
  info.ifHCInMulticastPkts = s.ifHCInMulticastPkts;
  info.ifHCInBroadcastPkts = s.ifHCInBroadcastPkts;
  info.xoffStateEntered = s.xoffStateEntered;
  info.etherStatsJabbers = s.etherStatsJabbers;
  info.etherStatsUndersizePkts = s.etherStatsUndersizePkts;
  if (histograms) {
    info.inRangeLengthError = s.inRangeLengthError;
    info.outRangeLengthError = s.outRangeLengthError;
    info.etherStatsPkts64Octets = s.etherStatsPkts64Octets;
    info.etherStatsPkts65Octetsto127Octets = s.etherStatsPkts65Octetsto127Octets;
    info.etherStatsPkts128Octetsto255Octets = s.etherStatsPkts128Octetsto255Octets;
    info.etherStatsPkts256Octetsto511Octets = s.etherStatsPkts256Octetsto511Octets;
    info.etherStatsPkts512Octetsto1023Octets = s.etherStatsPkts512Octetsto1023Octets;
    info.etherStatsPkts1024Octetsto1522Octets = s.etherStatsPkts1024Octetsto1522Octets;
    info.etherStatsPkts1523Octetsto2047Octets = s.etherStatsPkts1523Octetsto2047Octets;
    info.etherStatsPkts2048Octetsto4095Octets = s.etherStatsPkts2048Octetsto4095Octets;
    info.etherStatsPkts4096Octetsto8191Octets = s.etherStatsPkts4096Octetsto8191Octets;
    info.etherStatsPkts8192Octetsto9022Octets = s.etherStatsPkts8192Octetsto9022Octets;
  }
  info.etherStatsCollisions = s.etherStatsCollisions;
  info.flowControlDone = s.flowControlDone;
  if (histograms) {
    info.dot3Collided2Times = s.dot3Collided2Times;
    info.dot3Collided3Times = s.dot3Collided3Times;
    info.dot3Collided4Times = s.dot3Collided4Times;
    info.dot3Collided5Times = s.dot3Collided5Times;
    info.dot3Collided6Times = s.dot3Collided6Times;
    info.dot3Collided7Times = s.dot3Collided7Times;
    info.dot3Collided8Times = s.dot3Collided8Times;
    info.dot3Collided9Times = s.dot3Collided9Times;
    info.dot3Collided10Times = s.dot3Collided10Times;
    info.dot3Collided11Times = s.dot3Collided11Times;
    info.dot3Collided12Times = s.dot3Collided12Times;
    info.dot3Collided13Times = s.dot3Collided13Times;
    info.dot3Collided14Times = s.dot3Collided14Times;
    info.dot3Collided15Times = s.dot3Collided15Times;
  }
  info.ifHCOutUcastPkts = s.ifHCOutUcastPkts;
  info.ifHCOutMulticastPkts = s.ifHCOutMulticastPkts;
  info.ifHCOutBroadcastPkts = s.ifHCOutBroadcastPkts;
  if (nicType != kNIC_TSLYK373) {
    info.ifOutDiscards = s.ifOutDiscards;
    info.ifOutErrors = s.ifOutErrors;
  }
  if (histograms) {
    info.nicDmaWriteQueueFull = s.nicDmaWriteQueueFull;
    info.nicDmaWriteHighPriQueueFull = s.nicDmaWriteHighPriQueueFull;
    info.ifInDiscards = s.ifInDiscards;
  }
  info.ifInErrors = s.ifInErrors;
  info.nicDmaReadQueueFull = s.nicDmaReadQueueFull;
  info.nicDmaReadHighPriQueueFull = s.nicDmaReadHighPriQueueFull;
  info.nicSendDataCompQueueFull = s.nicSendDataCompQueueFull;
  info.nicRingSetSendProdIndex = s.nicRingSetSendProdIndex;
  info.nicRingStatusUpdate = s.nicRingStatusUpdate;
}

void CopyFecCounters(const Vt_TSLY_STATISTICS_EX& ex, NDIS_TSLY_STATS_INFO& info) {
  info.FecMode = ex.FecMode;
  info.FecCoreErrCnt = ex.FecCoreErrCnt;
  info.FecUnCoreErrCnt = ex.FecUnCoreErrCnt;
  info.FecRsvd = ex.FecRsvd;
}

void CopyLinkDiagCounters(const Vt_TSLY_STATISTICS_EX& ex, NDIS_TSLY_STATS_INFO& info) {
  info.ChipMode = ex.ChipMode;
  info.MfwLinkState = ex.MfwLinkState;
  info.PcsLink = ex.PcsLink;
  info.MacFault = ex.MacFault;
  info.RxSignalDetect = ex.RxSignalDetect;
  info.LinkSpeed = ex.LinkSpeed;
  info.Module = ex.Module;
  info.FlowControl = ex.FlowControl;
  info.Autoneg = ex.Autoneg;
  info.AnLpAdvSpeeds = ex.AnLpAdvSpeeds;
  info.AnLpAdvFlowControl = ex.AnLpAdvFlowControl;
  info.TxPreFir = ex.TxPreFir;
  info.TxMainFir = ex.TxMainFir;
  info.TxPostFir = ex.TxPostFir;
  info.RxDfe = ex.RxDfe;
  info.LinkChangeCount = ex.LinkChangeCount;
  info.LfaCount = ex.LfaCount;
  info.LfaState = ex.LfaState;
  info.MfwRawLinkState = ex.MfwRawLinkState;
}
