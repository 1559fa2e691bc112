// The NIC (NDIS) device's records between the C API's records and the
// wire's, expanded from their field lists (VtDMNdisInfoFields.h,
// VtDMNdisStatsFields.h, VtDMNicVltnStatsFields.h): the interface record, its
// counters, the maker's counters and the general counters. The agent
// answers them, the client reads them back, each with its own address
// conversions and its own reading of an eight-byte counter.
#ifndef VTDM_WIRE_NDIS_WIRE_H
#define VTDM_WIRE_NDIS_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

// A program's conversions of the link-check address, to and from its IPv4
// and its IPv6 entry.
struct NdisAddresses {
  void (*toWire)(IPAddress& v4, IPAddress& v6, const VtDM_IPADDR& in);
  void (*fromWire)(VtDM_IPADDR& out, const IPAddress& v4, const IPAddress& v6);
};

// How a program reads an eight-byte counter of the wire.
using CounterRead = VtDM_UINT64 (*)(const char (&counter)[8]);

void NdisInfoToWire(NicFunction& w, const VtDM_NDIS_R_INFO& r, const Side& side, const NdisAddresses& addresses);
void NdisInfoFromWire(VtDM_NDIS_R_INFO& r, const NicFunction& w, const Side& side,
                      const NdisAddresses& addresses);
// A 32-bit counter travels in the first four bytes of its eight, the rest
// zero; the NIC counters read it as it comes, the maker's counters by the
// low 32 bits of the counter read.
void NdisStatsToWire(NICStats& w, const VtDM_NDIS_STATS_INFO& r, const Side& side);
void NdisStatsFromWire(VtDM_NDIS_STATS_INFO& r, const NICStats& w, const Side& side, CounterRead read);
void NdisVltnStatsToWire(NICVLTNStats& w, const VtDM_NIC_VLTN_STATS_INFO& r, const Side& side);
void NdisVltnStatsFromWire(VtDM_NIC_VLTN_STATS_INFO& r, const NICVLTNStats& w, const Side& side, CounterRead read);
void NdisGeneralToWire(NDISGeneralStatisticsEx& w, const VtDM_NDIS_GENERAL_STATISTICS_EX& r);
void NdisGeneralFromWire(VtDM_NDIS_GENERAL_STATISTICS_EX& r, const NDISGeneralStatisticsEx& w, CounterRead read);

}  // namespace vtwire

#endif
