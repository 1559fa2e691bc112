// Filling the object model's maker-statistics record from the device-access
// record; shared by the NIC device and the function.
#ifndef VTDM_OBJIMP_TMNICSTATS_H
#define VTDM_OBJIMP_TMNICSTATS_H

#include "TmNdisDeviceTypes.h"
#include "TmTypes.h"

#include "NicStatistics.h"

// The counters every family gives, and those of the NIC type's families
// (packet-size and collision histograms not for types 4 and 5; output
// discards and errors not for type 4). FEC, offload and link-diagnostic
// counters are left to the callers.
void FillTslyStatsInfo(const Vt_TSLY_STATISTICS_EX& stats, U32 nicType, NDIS_TSLY_STATS_INFO& info);
// FecMode, FecCoreErrCnt, FecUnCoreErrCnt, FecRsvd.
void CopyFecCounters(const Vt_TSLY_STATISTICS_EX& stats, NDIS_TSLY_STATS_INFO& info);
// ChipMode through MfwRawLinkState (19 counters).
void CopyLinkDiagCounters(const Vt_TSLY_STATISTICS_EX& stats, NDIS_TSLY_STATS_INFO& info);

#endif
