// Every record of the program, zero-filled, encodes to exactly its stated size,
// and those bytes decode back to a zero record using all of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "WireTestUtil.h"
#include "vtlxremote.h"

namespace {

using wiretest::Bytes;

// One row ties a record's codec to its size in memory, used to allocate it, and its size on the
// wire, used to check it. The two sizes differ because of padding, pointers and the way XDR widens
// small members.
struct RecordSize {
  const char* name;
  xdrproc_t codec;
  size_t memorySize;
  size_t wireSize;  // encoded size when every optional record is absent
};

// From one name the macro builds the text for failure messages, the rpcgen codec xdr_name and the
// sizeof, so a row cannot pair one record's codec with another's memory size. Only the wire size
// is written by hand.
#define RECORD(name, bytes) {#name, wiretest::Proc(&xdr_##name), sizeof(name), bytes}

// XDR encodes in units of four bytes, so every size here is a multiple of four. An absent optional
// record still costs one unit, its zero flag: FWUpgRequest is 1056 bytes with no FlashData behind
// it. Single characters take four bytes each but opaque data is packed, so the 65536 data bytes of
// FlashData add up to only 65548 with its other members. A changed member in the interface changes
// the row of its record and of every record that embeds it.
const RecordSize kRecords[] = {
    RECORD(Status, 2312),
    RECORD(Security, 776),
    RECORD(IPAddress, 396),
    RECORD(MACAddress, 32),
    RECORD(WWN, 32),
    RECORD(UnicastIPAddress, 460),
    RECORD(LinkState, 2324),
    RECORD(LinkStatus, 60),
    RECORD(InterruptInfo, 88),
    RECORD(HostInfo, 3732),
    RECORD(Vt_WINDOWS_OSVERSIONINFO, 292),
    RECORD(Vt_LINUX_OSVERSIONINFO, 272),
    RECORD(GetSystemInfoResponse, 3148),
    RECORD(TCP_IP_ChecksumOffload_IPv4, 32),
    RECORD(TCP_IP_ChecksumOffload_IPv6, 32),
    RECORD(TCP_IP_ChecksumOffload, 144),
    RECORD(OffloadTCPLargeSend, 24),
    RECORD(OffloadTCPConnection, 36),
    RECORD(TCP_LSO_V1_IPv4, 28),
    RECORD(TCP_LSO_V1, 28),
    RECORD(IPSEC_OFFLOAD_V1_Support, 28),
    RECORD(IPSEC_OFFLOAD_V1_IPv4AH, 32),
    RECORD(IPSEC_OFFLOAD_V1_IPv4ESP, 36),
    RECORD(IPSEC_OFFLOAD_V1, 96),
    RECORD(TCP_LSO_V2_IPv4, 20),
    RECORD(TCP_LSO_V2_IPv6, 28),
    RECORD(TCP_LSO_V2, 56),
    RECORD(TaskOffload, 336),
    RECORD(LinkStatusInfo, 2560),
    RECORD(PortStats, 52),
    RECORD(PortLLDPInfo, 2336),
    RECORD(PhyPortLLDPConfig, 36),
    RECORD(DCBXPriorityAppTable, 16),
    RECORD(PhysicalPortDCBXCfg, 272),
    RECORD(PhysicalPortDCBXInfo, 1028),
    RECORD(PhyPortBootConfig, 72),
    RECORD(TransceiverInfo, 1544),
    RECORD(ResourceConfigParams, 144),
    RECORD(DiagParameter, 932),
    RECORD(QoSCapabilities, 24),
    RECORD(QoSParameters, 140),
    RECORD(QoSDCBXInfo, 468),
    RECORD(GetQoSDCBXResponse, 3040),
    RECORD(ParameterValueDescription, 1044),
    RECORD(FunctionParameter, 4148),
    RECORD(NICStats, 176),
    RECORD(NICVLTNStats, 280),
    RECORD(FCoEStats, 264),
    RECORD(NPARParameters, 4),
    RECORD(NicFunction, 7072),
    RECORD(LUNSession, 24),
    RECORD(VolumeInfo, 4240),
    RECORD(VtLUN, 1892),
    RECORD(VtTarget, 3988),
    RECORD(PhysicalDiskInfo, 2072),
    RECORD(FCoEBootSourceInfo, 60),
    RECORD(FCoEBootConfigInfo, 2032),
    RECORD(VNPort, 1456),
    RECORD(FCoEFunction, 7372),
    RECORD(FCoEGeneralConfig, 16),
    RECORD(IscsiStats, 72),
    RECORD(IscsiIpv4Addresses, 336),
    RECORD(IscsiIpAddresses, 1228),
    RECORD(IscsiPortalInfo, 1580),
    RECORD(IscsiSessionStats, 1104),
    RECORD(IscsiConnection, 44),
    RECORD(IscsiSessionInfo, 6412),
    RECORD(IscsiFunction, 5108),
    RECORD(IscsiNegotiationInfo, 60),
    RECORD(IscsiBootSourceInfo, 4112),
    RECORD(IscsiBootCfg, 16672),
    RECORD(IscsiIFaceFileInfo, 556),
    RECORD(Function, 5860),
    RECORD(PortInfo, 7264),
    RECORD(VPDInfo, 776),
    RECORD(FirmwareInfo, 268),
    RECORD(AdapterEntry, 3928),
    RECORD(NicVLANFunctionConfig, 2648),
    RECORD(NicVLANPortConfig, 608),
    RECORD(NicVLANConfig, 100),
    RECORD(GetNicVLANConfigResponse, 2436),
    RECORD(SetNicVLANConfigRequest, 812),
    RECORD(GenericRequest, 1332),
    RECORD(GetHostInfoResponse, 6056),
    RECORD(GetAdaptersRequest, 12),
    RECORD(GetAdaptersResponse, 2316),
    RECORD(GetStatsRequest, 16),
    RECORD(GetStatsResponse, 3104),
    RECORD(SetParametersRequest, 800),
    RECORD(RefreshRequest, 8),
    RECORD(DiagnosticsRequest, 940),
    RECORD(AlarmRequest, 264),
    RECORD(Alarm, 792),
    RECORD(AlarmResponse, 2316),
    RECORD(TOERequest, 792),
    RECORD(GetChimneyOffloadStateResponse, 2320),
    RECORD(NDISIPAddresses, 620),
    RECORD(GetNDISIPAddressesResponse, 3348),
    RECORD(GetNDISBoundToResponse, 2320),
    RECORD(NDISGeneralStatisticsEx, 272),
    RECORD(GetNDISGeneralStatisticsExResponse, 2588),
    RECORD(NameValuePair, 524),
    RECORD(GetNDISStatsV2Response, 4704),
    RECORD(GetLinkStatusInfoResponse, 4876),
    RECORD(GetLinkStateRequest, 2308),
    RECORD(GetLinkStateResponse, 8),
    RECORD(GetPortStatsResponse, 2368),
    RECORD(GetAdvancedParametersResponse, 2320),
    RECORD(GetTargetsResponse, 2320),
    RECORD(GetDiskVolumeListResponse, 2324),
    RECORD(GetPhysicalDisksResponse, 2324),
    RECORD(EnvRequest, 1040),
    RECORD(EnvResponse, 2576),
    RECORD(DMIData, 784),
    RECORD(RawDMIReply, 3368),
    RECORD(GetPhyPortConfigRequest, 8),
    RECORD(GetPhyPortDCBXConfigResponse, 2588),
    RECORD(GetPhyPortBootConfigResponse, 2388),
    RECORD(GetPhyPortLLDPConfigResponse, 2352),
    RECORD(SetPhyPortLLDPConfigRequest, 824),
    RECORD(SetPhyPortDCBXConfigRequest, 1060),
    RECORD(SetPhyPortBootConfigRequest, 860),
    RECORD(SetResourceConfigRequest, 936),
    RECORD(GetResourceCfgParamsResponse, 2460),
    RECORD(GetFCoEGeneralConfigResponse, 2332),
    RECORD(SetFCoEGeneralConfigRequest, 800),
    RECORD(SetFCoEBootConfigRequest, 2816),
    RECORD(GetFCoEBootConfigResponse, 4348),
    RECORD(VirtualPortRequest, 848),
    RECORD(GetVNPortResponse, 2324),
    RECORD(NicPartFunctionConfig, 448),
    RECORD(NicPartPortConfig, 280),
    RECORD(NicPartConfig, 36),
    RECORD(GetNicPartConfigResponse, 2356),
    RECORD(SetNicPartConfigRequest, 792),
    RECORD(SRIOVName, 1028),
    RECORD(SRIOVSwitchInfo, 1060),
    RECORD(SRIOVSwitchStats, 36),
    RECORD(SriovVFHeader, 28),
    RECORD(SriovVFInfo, 4188),
    RECORD(SriovVFStats, 96),
    RECORD(GetSRIOVResponse, 3424),
    RECORD(GetSriovVFStatsResponse, 2320),
    RECORD(NIVFunctionConfig, 772),
    RECORD(NIVPortConfig, 20),
    RECORD(NIVConfig, 24),
    RECORD(GetNIVConfigResponse, 2344),
    RECORD(SetNIVConfigRequest, 792),
    RECORD(TeamInfo, 10620),
    RECORD(TeamConfig, 12),
    RECORD(TeamStats, 56),
    RECORD(VirtualNICStats, 28),
    RECORD(VirtualNIC, 2192),
    RECORD(GetTeamInfoResponse, 2320),
    RECORD(GetTeamStatsResponse, 2372),
    RECORD(GetVirtualNICInfoResponse, 2320),
    RECORD(GetVirtualNICStatsResponse, 2344),
    RECORD(GetTeamConfigResponse, 2328),
    RECORD(TeamConfigRequest, 804),
    RECORD(TeamDriverInfo, 36),
    RECORD(GetTeamDriverInfoResponse, 2352),
    RECORD(RPCString, 3596),
    RECORD(SecurityUpdate, 3076),
    RECORD(FlashData, 65548),
    RECORD(FWUpgRequest, 1056),
    RECORD(AgentData, 66844),
    RECORD(AgentUpdateRequest, 2616),
    RECORD(TokenServiceEndpointData, 3072),
    RECORD(METADATA_OBJ, 1028),
    RECORD(ENDPOINT_OBJ, 4612),
    RECORD(Roles, 516),
    RECORD(USER_OBJ, 1540),
    RECORD(TENANT_OBJ, 3076),
    RECORD(TOKEN_OBJ, 5124),
    RECORD(ACCESS_OBJ, 7696),
    RECORD(EndpointServiceRequest, 11556),
    RECORD(EndpointResponse, 8488),
    RECORD(OSVolumeInfo, 5128),
    RECORD(GetOSVolumeInfoRequest, 8488),
    RECORD(GetOSVolumeInfoResponse, 8488),
    RECORD(GetISCSIBootCfgResponse, 18988),
    RECORD(SetISCSIBootConfigRequest, 17456),
    RECORD(GetISCSIInitiatorNameResponse, 3340),
    RECORD(SetISCSIInitiatorNameRequest, 1808),
    RECORD(SetISCSICHAPSecretRequest, 1808),
    RECORD(GetISCSIPortalsResponse, 2320),
    RECORD(AddISCSIDiscoveryPortalRequest, 12316),
    RECORD(ISNSServer, 2320),
    RECORD(ISNSServerRequest, 4136),
    RECORD(GetISNSServerResponse, 3348),
    RECORD(GetISCSINegotiationInfoResponse, 3400),
    RECORD(ISCSITargetLoginRequest, 13104),
    RECORD(ISCSILogoutRequest, 792),
    RECORD(IscsiPersistentLoginInfo, 3888),
    RECORD(GetIscsiPersistentLoginResponse, 2320),
    RECORD(GetISCSISessionsResponse, 2320),
    RECORD(GetIscsiSessionStatsResponse, 3420),
    RECORD(AddIscsiStaticTargetRequest, 5148),
    RECORD(AddIscsiStaticTargetResponse, 2320),
    RECORD(GetHostISCSITargetsResponse, 2320),
    RECORD(GeneralConfigIpv6Address, 780),
    RECORD(IfaceFileInfo, 3892),
    RECORD(GeneralConfigEntry, 5016),
    RECORD(IscsiGeneralConfig, 36),
    RECORD(GetIscsiGeneralConfigResponse, 2356),
    RECORD(SetIscsiGeneralConfigRequest, 824),
    RECORD(GetIscsiIFaceFileInfoResponse, 2320),
    RECORD(SetIscsiIFaceFileInfoRequest, 796),
    RECORD(IscsiCrashDumpResponse, 2320),
};

#undef RECORD

// A unique_ptr to void has no usable default deleter, and memory from calloc must go back through
// free. This releases only the record's own block; whatever a decode hung below it has to be
// released with xdr_free first.
struct FreeDeleter {
  void operator()(void* p) const { free(p); }
};

TEST(RecordSizes, TableCoversEveryRecordOfTheProgram) {
  // The number is fixed by hand, so a new record in the program needs both a row in kRecords and a
  // higher count here.
  EXPECT_EQ(sizeof kRecords / sizeof kRecords[0], 209u);
}

// In a zero record every pointer is null and every length is 0, so the encoding is the shortest
// the record can have and consists of zero bytes only. Decoding it again shows that both
// directions of a codec agree on the size.
TEST(RecordSizes, ZeroFilledRecordEncodesToItsStatedSize) {
  for (const RecordSize& r : kRecords) {
    // The codecs are reached through pointers in a loop, so without the record's name a failure
    // would not tell which row it belongs to.
    SCOPED_TRACE(r.name);
    // The zero fill covers padding as well as members, which the memory comparison at the end of
    // the loop relies on.
    std::unique_ptr<void, FreeDeleter> zero(calloc(1, r.memorySize));
    Bytes wire;
    // The extra 64 bytes give a record that encodes slightly too long room to finish, so the
    // mistake shows as a wrong size below and not merely as a failed encode.
    ASSERT_TRUE(wiretest::Encode(r.codec, zero.get(), wire, r.wireSize + 64));
    EXPECT_EQ(wire.size(), r.wireSize);
    EXPECT_EQ(Bytes(r.wireSize, 0), wire);

    // The target must be zeroed before decoding: XDR takes a non-null pointer as memory already
    // allocated and would write through it, and allocates only where it finds null.
    std::unique_ptr<void, FreeDeleter> back(calloc(1, r.memorySize));
    size_t used = 0;
    ASSERT_TRUE(wiretest::Decode(r.codec, wire, back.get(), &used));
    // Success alone does not prove that the sizes match, since a decoder could stop early and
    // leave bytes unread.
    EXPECT_EQ(used, r.wireSize);
    // Whole blocks are compared, padding included. That works because both come from calloc and
    // decoding writes members only.
    EXPECT_EQ(0, memcmp(zero.get(), back.get(), r.memorySize));
    // xdr_free releases what the decoder allocated inside the record and leaves the outer block to
    // FreeDeleter. It has to run while that block still exists, so before the pointer goes out of
    // scope.
    xdr_free(r.codec, back.get());
  }
}

// Together with the test above this pins the size from both sides: the stated number of bytes is
// enough, and anything shorter by one unit is not.
TEST(RecordSizes, OneByteLessDoesNotDecode) {
  for (const RecordSize& r : kRecords) {
    SCOPED_TRACE(r.name);
    std::unique_ptr<void, FreeDeleter> back(calloc(1, r.memorySize));
    // The input is cut by a whole XDR unit of four bytes, the smallest step between two valid
    // sizes: Status gets 2308 bytes instead of 2312. The smallest row, NPARParameters with 4, is
    // left with an empty input, so the subtraction does not wrap below zero.
    EXPECT_FALSE(wiretest::Decode(r.codec, Bytes(r.wireSize - 4, 0), back.get()));
    // A decode that fails near the end may already have allocated nested data, so the release is
    // needed here too. Pointers the decoder never reached are still null from calloc and are
    // skipped.
    xdr_free(r.codec, back.get());
  }
}

}  // namespace
