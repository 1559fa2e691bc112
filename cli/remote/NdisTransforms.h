// Transforms of a remote host's NIC (NDIS) devices, their statistics and
// addresses into the host API's records, with the shared conversions they
// use: the 8-byte counters the agent reports (all 0xFF or all 0xCC reads as
// 0) and its address records.
#ifndef VTDM_CLI_NDIS_TRANSFORMS_H
#define VTDM_CLI_NDIS_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

// length bytes of an agent counter: 0 when every byte is 0xFF or every byte
// is 0xCC, else copied.
void gu_CopyStatCounter(void* dest, const void* src, size_t length);
// 1 when an address record carries nothing: its IPv4 text and its sixteen
// values all zero.
int gu_IsEmptyAddressEntry(const IPAddress* wire);
// 1 when an NDIS address record holds an IPv4 address.
int gu_IsRpcNdisAddrIPv4(const NDISIPAddresses* wire);
void gu_xform_GamIPAddr_And_RpcNDISIPAddress(GAM_IPADDR* address, NDISIPAddresses* wire, int toHostApi);

void gu_xform_GamNicFunInfo_And_RpcNicFunInfo(GAM_NDIS_R_INFO* info, NicFunction* wire, int toHostApi);
void gu_GamNdisStats_And_YxNicStats(GAM_NDIS_STATS_INFO* stats, NICStats* wire, int toHostApi);
// The twelve team-member counters from the 8-byte values 1 to 12 of a block
// of agent counters (the record is not cleared).
void gu_GamNdisTeamPhyStats_And_YxNicStats(GAM_NDIS_STATS_INFO* stats, const uint8_t* block, int toHostApi);
void gu_GamNDisGenStatsEx_And_YxNDisGenStatsEx(GAM_NDIS_GENERAL_STATISTICS_EX* stats, NDISGeneralStatisticsEx* wire,
                                               int toHostApi);
void gu_GamNdisVltnStats_And_YxNicVltnStats(GAM_NIC_VLTN_STATS_INFO* stats, NICVLTNStats* wire, int toHostApi);

#endif
