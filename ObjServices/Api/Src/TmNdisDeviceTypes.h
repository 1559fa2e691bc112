// Records of the NIC device that its interface class also shows: the NIC
// device information record and the statistics records.
#ifndef VTDM_OBJIMP_TMNDISDEVICETYPES_H
#define VTDM_OBJIMP_TMNDISDEVICETYPES_H

#include "TmLinkTypes.h"
#include "TmTypes.h"

#include "TslyString.h"
#include "VtDMNdisStatsFields.h"
#include "VtDMNicVltnStatsFields.h"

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

// The object model's twins of the C API's counter records, declared from
// the C API's field lists: every field the list gives the object model
// (tag OM, OM_KEEP; for the maker's counters every tag but NO_OM), zero
// until filled.
#define TM_NDIS_STATS_DECL(a, kind, n, name, om, ...) VTDM_CAT(TM_NDIS_STATS_DECL_, om)(kind, n, name)
#define TM_NDIS_STATS_DECL_OM(kind, n, name) VTDM_OM_DECL(kind, n, name)
#define TM_NDIS_STATS_DECL_OM_KEEP(kind, n, name) VTDM_OM_DECL(kind, n, name)
#define TM_NDIS_STATS_DECL_NO_OM(kind, n, name)
#define TM_VLTN_STATS_DECL(a, kind, n, name, om, ...) VTDM_CAT(TM_VLTN_STATS_DECL_, om)(kind, n, name)
#define TM_VLTN_STATS_DECL_NO_OM(kind, n, name)
#define TM_VLTN_STATS_DECL_S(kind, n, name) VTDM_OM_DECL(kind, n, name)
#define TM_VLTN_STATS_DECL_S_NOT4 TM_VLTN_STATS_DECL_S
#define TM_VLTN_STATS_DECL_S_NOT45 TM_VLTN_STATS_DECL_S
#define TM_VLTN_STATS_DECL_S_KEEP TM_VLTN_STATS_DECL_S
#define TM_VLTN_STATS_DECL_EX TM_VLTN_STATS_DECL_S
#define TM_VLTN_STATS_DECL_FEC TM_VLTN_STATS_DECL_S
#define TM_VLTN_STATS_DECL_DIAG TM_VLTN_STATS_DECL_S
#define TM_VLTN_STATS_DECL_CALLER TM_VLTN_STATS_DECL_S
#define TM_VLTN_STATS_DECL_UNFILLED TM_VLTN_STATS_DECL_S

// The basic layer-2 counters (GetNdisStatsInfo), then the RDMA counters of
// the named-counter list.
struct NDIS_STATS_INFO {
  VTDM_NDIS_STATS_FIELDS(TM_NDIS_STATS_DECL, _)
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

// The general and Ethernet counters in the extended form
// (GetNdisGeneralStatsEx); SupportedStatistics is not written.
struct NDIS_GENERAL_STATISTICS_EX {
  VTDM_NDIS_GENERAL_FIELDS(TM_NDIS_STATS_DECL, _)
};

// The maker's counters (GetNdisTslyStatsInfo of the NIC device,
// GetNICVltnStatsInfo of the function).
struct NDIS_TSLY_STATS_INFO {
  VTDM_NIC_VLTN_STATS_FIELDS(TM_VLTN_STATS_DECL, _)
  U32 valid = 0;
};

// One named counter of GetStatsInfo_V2.
struct NAME_VALUE_PAIR {
  TslyString Name;
  U64 Value = 0;
};

#endif
