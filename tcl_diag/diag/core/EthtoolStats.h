// Reading a NIC's counters from its driver (the ethtool statistics dialogue:
// driver information, statistic values, statistic names) and from
// /proc/net/dev, into the records of NicStatistics.h.
#ifndef VTDM_CORE_ETHTOOL_STATS_H
#define VTDM_CORE_ETHTOOL_STATS_H

#include "NicStatistics.h"

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// Counters of one interface in /proc/net/dev (the caller zero-fills it).
struct proc_stats {
  uint64_t rx_packets, tx_packets, rx_bytes, tx_bytes, rx_errors, tx_errors, rx_dropped,
      tx_dropped, rx_multicast, rx_compressed, tx_compressed, collisions, rx_length_errors,
      rx_over_errors, rx_crc_errors, rx_frame_errors, rx_fifo_errors, rx_missed_errors,
      tx_aborted_errors, tx_carrier_errors, tx_fifo_errors, tx_heartbeat_errors, tx_window_errors;
};

// 1 on success, 0 on failure. The 64-bit pair is always finished with
// SetNicStatatistics64 (also when the read failed).
int EthtoolGetNicStatistics64(const _ADAPTER_INFO* adapter, Vt_GENERAL_STATISTICS64* gen,
                              Vt_ETHERNET_STATISTICS64* eth);
// Either record may be null.
int EthtoolGetNicStatisticsV3(const _ADAPTER_INFO* adapter, Vt_GENERAL_STATISTICS_EX* gen,
                              Vt_ETHERNET_STATISTICS_EX* eth);
int EthtoolGetStats(const _ADAPTER_INFO* adapter, Vt_TSLY_STATISTICS* stats);

// Groups of the extended maker record: 0 on success; GetRvuStats 28 and
// GetK8YXXAdditionalStats 1 on failure.
int GetRvuStats(const _ADAPTER_INFO* adapter, Vt_TSLY_STATISTICS_EX* stats);
int GetK8YXXAdditionalStats(const _ADAPTER_INFO* adapter, Vt_TSLY_STATISTICS_EX* stats);

// /proc/net/dev: 0 (also when no line matches), 21 when it cannot be opened.
int get_nicstats_proc(const char* ifname, proc_stats* stats);
// 3 when the header line holds "compressed", else 2 with "bytes", else 1.
int get_procnetdev_version(const char* header);
// Copies the interface name of a /proc/net/dev line into name (256 bytes)
// and answers where its counters begin.
const char* get_interface_name(char* name, const char* line);
// Reads the counters of a line by format version; 0.
int get_proc_stats_fields(const char* text, proc_stats* stats, int version);

#endif
