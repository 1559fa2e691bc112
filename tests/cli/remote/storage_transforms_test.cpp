// The client's transforms of the storage and iSCSI records, against wire
// records made by hand: every field of the wire record read into its host
// API field by its rule (a text bounded, an eight-byte value raw, a WWN or
// MAC whole, an address from its text or its bytes), the version word set
// where the record has one to set, and what the wire does not carry left 0.
#include "IscsiTransforms.h"
#include "StorageTransforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Destination records start with 0x5A in each byte, so an expected 0 proves that the transform
// wrote or cleared the field. Had the field been skipped, a 32-bit one would read 0x5A5A5A5A and a
// text would begin with 'Z'. The memset needs T to be a plain record without constructors or
// virtual methods of its own.
template <class T>
T Filled() {
  T record;
  memset(&record, 0x5A, sizeof record);
  return record;
}

// Source records start from zeros, so a text copied in with strcpy is followed by zeros, unset
// numbers are 0 and unset pointers are null. A test then sets just the fields it wants to see
// arrive.
template <class T>
T Zeroed() {
  T record;
  memset(&record, 0, sizeof record);
  return record;
}

// Taking the array by reference lets the compiler deduce N, so a field of another size stops the
// build instead of being overrun. The value goes in by memcpy, in the host's own byte order,
// because a char array need not be aligned for a uint64_t.
template <size_t N>
void PutU64(char (&bytes)[N], uint64_t value) {
  static_assert(N == 8, "eight bytes");
  memcpy(bytes, &value, 8);
}

// The last argument of a transform picks the direction: 1 reads the wire record into the host API
// record, as here, and 0 goes from the host API record to the wire. The argument order stays the
// same for both, host API record first.
TEST(StorageTransforms, ATargetArrivesFieldByField) {
  auto wire = Zeroed<VtTarget>();
  strcpy(wire.acTargetIQNName, "iqn.2026-01.com.example:disk1");
  strcpy(wire.acTargetAlias, "disk-one");
  strcpy(wire.acId, "target-id");
  strcpy(wire.acProductId, "VIRTUAL-DISK");
  strcpy(wire.acVendorId, "EXAMPLE");
  strcpy(wire.acProductRevision, "0001");
  // Four different bytes, so a reordering would show. They are compared as memory further down,
  // not as a number, because 01 02 03 04 reads as 0x04030201 on a little-endian host.
  const unsigned char port[4] = {0x01, 0x02, 0x03, 0x04};
  memcpy(wire.acPortId, port, 4);
  memset(wire.acNodeName.acWWN, 0x21, 8);
  memset(wire.acPortName.acWWN, 0x22, 8);
  wire.iType = 1;
  wire.iFCID = 0x010203;
  wire.iSCSIBusNumber = 4;
  wire.iSCSITargetNumber = 5;
  wire.iNumberLUNs = 6;
  wire.iUniqueId = 0x1234;
  // A value that must not come through. The check for 0 at the end fails if the transform copies
  // this 99 and equally if it leaves the 0x5A fill in place.
  wire.iReserved[0] = 99;
  wire.bPersistencyFlag = 1;
  auto target = Filled<GAM_TARGET_R_INFO>();
  gu_xform_GamTgt_And_RpcTgt(&target, &wire, 1);
  // The unary plus passes EXPECT_EQ a promoted copy of the value instead of a reference to the
  // record's field. A field narrower than int is then compared, and printed on failure, as a
  // number.
  EXPECT_EQ(1u, +target.Version);
  EXPECT_EQ(std::string("iqn.2026-01.com.example:disk1"), target.TargetIQNName);
  EXPECT_EQ(std::string("disk-one"), target.TargetAlias);
  EXPECT_EQ(std::string("target-id"), target.Id);
  EXPECT_EQ(std::string("VIRTUAL-DISK"), target.ProductId);
  EXPECT_EQ(std::string("EXAMPLE"), target.VendorId);
  EXPECT_EQ(std::string("0001"), target.ProductRevision);
  const VtDM_UINT32 portId = target.PortId;
  EXPECT_EQ(0, memcmp(&portId, port, 4)) << "the four bytes as they lie";
  EXPECT_EQ(0x21, target.NodeName.WWN[0]);
  EXPECT_EQ(0x21, target.NodeName.WWN[7]);
  EXPECT_EQ(0x22, target.PortName.WWN[7]);
  EXPECT_EQ(1, static_cast<int>(target.Type));
  EXPECT_EQ(0x010203u, +target.FCID);
  EXPECT_EQ(4u, +target.SCSIBusNumber);
  EXPECT_EQ(5u, +target.SCSITargetNumber);
  EXPECT_EQ(6u, +target.NumberLUNs);
  // The wire's iUniqueId becomes the Handle of the host API record. The names differ, so a change
  // to either side has to keep this pair together.
  EXPECT_EQ(0x1234u, +target.Handle);
  EXPECT_EQ(1, static_cast<int>(target.PersistencyFlag));
  EXPECT_EQ(0u, +target.Reserved[0]) << "cleared first, not carried";
}

// Covers a source text that fills its whole array. The copy has to stop at the destination's bound
// and not at a terminator, since the source has none.
TEST(StorageTransforms, ALongTextIsCutAndTerminated) {
  auto wire = Zeroed<VtTarget>();
  memset(wire.acProductId, 'p', sizeof wire.acProductId);  // no terminator on the wire
  auto target = Filled<GAM_TARGET_R_INFO>();
  gu_xform_GamTgt_And_RpcTgt(&target, &wire, 1);
  // 63 characters plus the terminator. The comparison reads up to the first zero byte, and the
  // destination began as 0x5A, so a cut without a terminator would read on past the 63rd 'p' and
  // fail.
  EXPECT_EQ(std::string(63, 'p'), target.ProductId);
}

TEST(StorageTransforms, ALunCarriesItsCapacityRaw) {
  auto wire = Zeroed<VtLUN>();
  strcpy(wire.acDeviceName, "/dev/sdc");
  strcpy(wire.acProductId, "LUN-PRODUCT");
  strcpy(wire.acVendorId, "LUN-VENDOR");
  strcpy(wire.acProductRevision, "r2");
  memset(wire.wwuln.acWWN, 0x60, 8);
  // The capacity needs more than 32 bits: the upper half is 1 and the lower 0x40000000. A copy cut
  // to 32 bits would give 0x40000000, and one with swapped halves 0x4000000000000001.
  PutU64(wire.iCapacity, 0x0000000140000000ull);
  wire.iSCSIUnitNumber = 7;
  wire.iLun = 3;
  wire.iDeviceType = 0;
  wire.iUniqueId = 0xABCD;
  auto lun = Filled<GAM_LUN_R_INFO>();
  gu_xform_GamLunInfo_And_RpcLunInfo(&lun, &wire, 1);
  EXPECT_EQ(1u, +lun.Version);
  EXPECT_EQ(std::string("/dev/sdc"), lun.DeviceName);
  EXPECT_EQ(std::string("LUN-PRODUCT"), lun.ProductId);
  EXPECT_EQ(std::string("LUN-VENDOR"), lun.VendorId);
  EXPECT_EQ(std::string("r2"), lun.ProductRevision);
  EXPECT_EQ(0x60, lun.WWULN.WWN[3]);
  EXPECT_EQ(0x0000000140000000ull, +lun.Capacity);
  EXPECT_EQ(7u, +lun.SCSIUnitNumber);
  EXPECT_EQ(3u, +lun.Lun);
  EXPECT_EQ(0xABCDu, +lun.Handle);
  // The 0 is a real check because the record was filled beforehand: a device type that was not
  // written would not compare equal to 0.
  EXPECT_EQ(0, static_cast<int>(lun.DeviceType));
}

TEST(StorageTransforms, AVolumeKeepsItsTextsAndLeavesTheDeviceNumbers) {
  auto wire = Zeroed<VolumeInfo>();
  strcpy(wire.acMountPaths, "/mnt/a;/mnt/b");
  strcpy(wire.acVolumeMountPoint, "/mnt/a");
  strcpy(wire.acVolumeName, "/dev/sdc1");
  wire.iPhysicalDrive = 2;
  // 8 and 33 are the numbers Linux gives /dev/sdc1: major 8 for SCSI disks, and 16 minors a disk,
  // so the third disk starts at 32 and its first partition is 33.
  wire.iReserved = 8;
  wire.iReserved1 = 33;
  // Two transforms share one signature and must give the same result for this record, so a change
  // to one has to be made in the other. The volume is filled anew on each pass, or the second
  // transform could pass on what the first had written.
  for (auto xform : {gu_xform_GamLunVol_And_RpcLunVol, gu_GamVolInfo_And_YxVolInfo}) {
    auto volume = Filled<GAM_VOLUME_R_INFO>();
    xform(&volume, &wire, 1);
    EXPECT_EQ(1u, +volume.Version);
    EXPECT_EQ(std::string("/mnt/a;/mnt/b"), volume.MountPaths);
    EXPECT_EQ(std::string("/mnt/a"), volume.VolumeMountPoint);
    EXPECT_EQ(std::string("/dev/sdc1"), volume.VolumeName);
    EXPECT_EQ(2u, +volume.PhysicalDrive);
    EXPECT_EQ(8u, +volume.MajorNumber) << "the device numbers come in the reserved words";
    EXPECT_EQ(33u, +volume.MinorNumber);
  }
}

TEST(StorageTransforms, ALunSessionCarriesBothIds) {
  auto wire = Zeroed<LUNSession>();
  // Eight different bytes show a lost or moved byte, and the small second id shows whether the two
  // ids were exchanged.
  PutU64(wire.iSessionID, 0x1122334455667788ull);
  PutU64(wire.iSessionID2, 42);
  auto session = Filled<GAM_LUN_SESSION_R_INFO>();
  gu_xform_GamLunSession_And_RpcLunSession(&session, &wire, 1);
  EXPECT_EQ(1u, +session.Version);
  EXPECT_EQ(0x1122334455667788ull, +session.SessionID);
  EXPECT_EQ(42u, +session.SessionID2);
}

TEST(StorageTransforms, APortalWithoutANumberTakesItsText) {
  auto wire = Zeroed<IscsiPortalInfo>();
  // No terminator fits in the source here. The comparison stops at the first zero byte, so one has
  // to follow the 256th 'h' in the destination; a copy that gave up the last byte for its
  // terminator would yield 255.
  memset(wire.acHBAInstanceName, 'h', sizeof wire.acHBAInstanceName);  // all 256 bytes
  strcpy(wire.acIPv4Str, "10.1.1.2");
  // Zero stands for no number and is what makes the transform turn to the text. Zeroed has set it
  // already; it is written out because the case depends on it.
  wire.ipv4 = 0;
  wire.iPortNumber = 3260;
  wire.iInitiatorPort = 2;
  wire.bIsIPv4 = 1;
  // The wire keeps each address byte in a short, the host API in a single byte. The values run
  // from 0xF0 to 0xFF, above 0x7F, so a byte read back as signed would give -16 instead of 240 and
  // fail.
  for (int k = 0; k < 16; ++k) wire.ipv6.wIPAddress[k] = static_cast<short>(0xF0 + k);
  auto portal = Filled<GAM_PORTAL_R_INFO>();
  gu_xform_GamIscsiPortal_And_RpcIscsiPortal(&portal, &wire, 1);
  const VtDM_UINT32 v4 = portal.IpV4Address;
  const unsigned char expected[4] = {0x0a, 0x01, 0x01, 0x02};
  EXPECT_EQ(0, memcmp(&v4, expected, 4));
  EXPECT_EQ(std::string(256, 'h'), portal.HBAInstanceName) << "the 256 bytes whole";
  EXPECT_EQ(3260, +portal.PortNumber);
  EXPECT_EQ(2u, +portal.InitiatorPort);
  EXPECT_EQ(1, static_cast<int>(portal.IsIPv4));
  EXPECT_EQ(0xF0, portal.IpV6Address[0]);
  EXPECT_EQ(0xFF, portal.IpV6Address[15]);
  EXPECT_EQ(0u, +portal.Version) << "a portal's version is not carried";
}

TEST(StorageTransforms, APortalNumberWinsOverItsText) {
  auto wire = Zeroed<IscsiPortalInfo>();
  strcpy(wire.acIPv4Str, "10.1.1.2");
  const unsigned char bytes[4] = {192, 168, 5, 9};
  memcpy(&wire.ipv4, bytes, 4);
  auto portal = Filled<GAM_PORTAL_R_INFO>();
  gu_xform_GamIscsiPortal_And_RpcIscsiPortal(&portal, &wire, 1);
  const VtDM_UINT32 v4 = portal.IpV4Address;
  EXPECT_EQ(0, memcmp(&v4, bytes, 4));
}

// The direction is 0, so the roles change: the host API record is the zeroed source and the wire
// record the filled destination. The one number in IpV4Address has to produce both the dotted text
// and the wire's ipv4.
TEST(StorageTransforms, APortalNamedInARequestCarriesItsAddressTwice) {
  auto portal = Zeroed<GAM_PORTAL_R_INFO>();
  strcpy(portal.HBAInstanceName, "hba0");
  const unsigned char bytes[4] = {10, 0, 0, 7};
  VtDM_UINT32 v4 = 0;
  memcpy(&v4, bytes, 4);
  portal.IpV4Address = v4;
  portal.PortNumber = 3260;
  portal.IsIPv4 = 1;
  auto wire = Filled<IscsiPortalInfo>();
  gu_xform_GamIscsiPortal_And_RpcIscsiPortal(&portal, &wire, 0);
  EXPECT_EQ(std::string("hba0"), wire.acHBAInstanceName);
  EXPECT_EQ(std::string("10.0.0.7"), wire.acIPv4Str);
  EXPECT_EQ(static_cast<int>(v4), wire.ipv4);
  EXPECT_EQ(3260, wire.iPortNumber);
  EXPECT_EQ(1, wire.bIsIPv4);
  // The wire record carries a pointer the host API record has no value for. Unless it is cleared,
  // the 0x5A pattern would stay in it as an address that leads nowhere.
  EXPECT_EQ(nullptr, wire.devices) << "cleared first";
  EXPECT_EQ(0, wire.iUniqueId);
}

TEST(IscsiTransforms, ADeviceArrivesWithoutItsChains) {
  auto wire = Zeroed<IscsiFunction>();
  strcpy(wire.acInstanceId, "inst");
  strcpy(wire.acDescription, "desc");
  strcpy(wire.acTitle, "title");
  strcpy(wire.acInitiatorName, "iqn.2026-01.com.example:host");
  strcpy(wire.acDriverVersion, "2.1");
  strcpy(wire.acDriverDate, "2026-01-01");
  strcpy(wire.acDriverName, "drv");
  // The bytes run from 0x10 to 0x15, so checking the first and the last shows both that all six
  // were reached and that their order was kept.
  for (int i = 0; i < 6; ++i) wire.mac.acbytes[i] = static_cast<char>(0x10 + i);
  wire.iUniqueId = 77;
  wire.bDriverLoaded = 1;
  wire.iMaxBurstLength = 5;  // negotiation defaults: their own getter
  auto info = Filled<GAM_ISCSI_R_INFO>();
  gu_xform_GamISCSI_And_RpcISCSI(&info, &wire, 1);
  EXPECT_EQ(1u, +info.Version);
  EXPECT_EQ(std::string("inst"), info.InstanceId);
  EXPECT_EQ(std::string("desc"), info.Description);
  EXPECT_EQ(std::string("title"), info.Title);
  EXPECT_EQ(std::string("iqn.2026-01.com.example:host"), info.InitiatorName);
  EXPECT_EQ(std::string("2.1"), info.DriverVersion);
  EXPECT_EQ(std::string("2026-01-01"), info.DriverDate);
  EXPECT_EQ(std::string("drv"), info.DriverName);
  EXPECT_EQ(0x10, info.MACAddress.MAC_Address[0]);
  EXPECT_EQ(0x15, info.MACAddress.MAC_Address[5]);
  EXPECT_EQ(77u, +info.Handle);
  EXPECT_EQ(1, static_cast<int>(info.DriverLoaded));
}

TEST(IscsiTransforms, CountersAndNegotiationLeaveTheirVersionZero) {
  auto stats = Zeroed<IscsiStats>();
  // This list and the got list below are matched by position: entry i of both must be the same
  // counter. Each gets its own value, LoginAcceptRsps 100 up to OffloadTCPConnections 113, so two
  // exchanged counters show. A new counter goes at the same place in both lists, and the 14 in
  // both loops grows with it.
  int* counts[] = {&stats.iLoginAcceptRsps, &stats.iLoginOtherFailRsps, &stats.iLoginRedirectRsps,
                   &stats.iLoginAuthFailRsps, &stats.iLoginAuthenticateFails, &stats.iLoginNegotiateFails,
                   &stats.iLogoutNormals, &stats.iLogoutOtherCodes, &stats.iLoginFailures,
                   &stats.iSessionDigestErrorCount, &stats.iSessionConnectionTimeoutErrorCount,
                   &stats.iSessionFormatErrorCount, &stats.iSessionFailureCount, &stats.iOffloadTCPConnections};
  for (int i = 0; i < 14; ++i) *counts[i] = 100 + i;
  auto gamStats = Filled<GAM_ISCSI_STATS_R_INFO>();
  gu_xform_GamIscsiStats_And_RpcIscsiStats(&gamStats, &stats, 1);
  const VtDM_UINT32 got[] = {gamStats.LoginAcceptRsps, gamStats.LoginOtherFailRsps, gamStats.LoginRedirectRsps,
                             gamStats.LoginAuthFailRsps, gamStats.LoginAuthenticateFails,
                             gamStats.LoginNegotiateFails, gamStats.LogoutNormals, gamStats.LogoutOtherCodes,
                             gamStats.LoginFailures, gamStats.SessionDigestErrorCount,
                             gamStats.SessionConnectionTimeoutErrorCount, gamStats.SessionFormatErrorCount,
                             gamStats.SessionFailureCount, gamStats.OffloadTCPConnections};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(static_cast<VtDM_UINT32>(100 + i), got[i]) << "count " << i;
  EXPECT_EQ(0u, +gamStats.Version);
  EXPECT_EQ(0u, +gamStats.UniqueAdapterId);

  auto negot = Zeroed<IscsiNegotiationInfo>();
  negot.iMaxOutstandingR2T = 1;
  negot.iFirstBurstLength = 65536;
  negot.iMaxBurstLength = 262144;
  negot.iErrorRecoveryLevel = 2;
  negot.iDefaultTimeToWait = 3;
  negot.iDefaultTimeToRetain = 20;
  negot.iMaxConnections = 4;
  // Two of the four flags are set and two stay 0, so a flag read from a neighbour of the other
  // value is noticed. The two expected zeros also show that unset flags are written over the fill.
  negot.bInitialR2T = 1;
  negot.bDataPDUInOrder = 1;
  auto info = Filled<GAM_ISCSI_NEGOTIATION_R_INFO>();
  gu_xform_GamIscsiNegot_And_RpcIscsiNegot(&info, &negot, 1);
  EXPECT_EQ(0u, +info.Version);
  EXPECT_EQ(1u, +info.MaxOutstandingR2T);
  EXPECT_EQ(65536u, +info.FirstBurstLength);
  EXPECT_EQ(262144u, +info.MaxBurstLength);
  EXPECT_EQ(2u, +info.ErrorRecoveryLevel);
  EXPECT_EQ(3u, +info.DefaultTimeToWait);
  EXPECT_EQ(20u, +info.DefaultTimeToRetain);
  EXPECT_EQ(4u, +info.MaxConnections);
  EXPECT_EQ(1, static_cast<int>(info.InitialR2T));
  EXPECT_EQ(0, static_cast<int>(info.ImmediateData));
  EXPECT_EQ(0, static_cast<int>(info.DataSequenceInOrder));
  EXPECT_EQ(1, static_cast<int>(info.DataPDUInOrder));
}

TEST(IscsiTransforms, AddressSettingsArriveAsNumbersAndBytes) {
  auto v4 = Zeroed<IscsiIpv4Addresses>();
  strcpy(v4.acIPv4Str, "192.168.10.20");
  strcpy(v4.acDefaultGateway, "192.168.10.1");
  strcpy(v4.acSubnetMask, "255.255.255.0");
  v4.iEnableDHCP = 1;
  v4.iFlags = 6;
  auto a4 = Filled<GAM_ISCSI_IPV4_RT>();
  gu_xform_GamIscsiIpv4Rt_And_RpcIscsiIpv4Addr(&a4, &v4, 1);
  const unsigned char address[4] = {192, 168, 10, 20}, gateway[4] = {192, 168, 10, 1}, mask[4] = {255, 255, 255, 0};
  const VtDM_UINT32 gotAddress = a4.IpV4Address, gotGateway = a4.DefaultGateway, gotMask = a4.SubnetMask;
  EXPECT_EQ(0, memcmp(&gotAddress, address, 4));
  EXPECT_EQ(0, memcmp(&gotGateway, gateway, 4));
  EXPECT_EQ(0, memcmp(&gotMask, mask, 4));
  EXPECT_EQ(1u, +a4.EnableDHCP);
  EXPECT_EQ(6u, +a4.Flags);
  EXPECT_EQ(1u, +a4.Version);
  EXPECT_EQ(0u, +a4.Handle) << "the getter names the device";

  auto v6 = Zeroed<IscsiIpAddresses>();
  // Each address has its own range: 0x20 to 0x2F, 0x40 to 0x4F, and 0xFF throughout for the mask.
  // One byte from each is then enough to tell them apart, and the mask must arrive as 255, not -1.
  for (int k = 0; k < 16; ++k) {
    v6.ipAddress.wIPAddress[k] = static_cast<short>(0x20 + k);
    v6.defaultGateway.wIPAddress[k] = static_cast<short>(0x40 + k);
    v6.subnetMask.wIPAddress[k] = 0xFF;
  }
  // The wire's iStatus arrives under another name, as ReturnCode.
  v6.iStatus = 9;
  v6.iUseLinkLocalAddress = 1;
  v6.iFlags = 2;
  v6.iEnableDHCP = 1;
  v6.iFlowInfo = 5;
  v6.iScopeId = 11;
  auto a6 = Filled<GAM_ISCSI_IPV6_RT>();
  gu_xform_GamIscsiIpv6Rt_And_RpcIscsiIpAddrs(&a6, &v6, 1);
  EXPECT_EQ(0x20, a6.IpV6Address[0]);
  EXPECT_EQ(0x2F, a6.IpV6Address[15]);
  EXPECT_EQ(0x4F, a6.DefaultGateway[15]);
  EXPECT_EQ(0xFF, a6.SubnetMask[8]);
  EXPECT_EQ(9u, +a6.ReturnCode);
  EXPECT_EQ(1u, +a6.UseLinkLocalAddress);
  EXPECT_EQ(2u, +a6.Flags);
  EXPECT_EQ(1u, +a6.EnableDHCP);
  EXPECT_EQ(5u, +a6.FlowInfo);
  EXPECT_EQ(11u, +a6.ScopeId);
  EXPECT_EQ(0u, +a6.Handle);
  EXPECT_EQ(1u, +a6.Version);
}

TEST(IscsiTransforms, ASessionCarriesItsPortalsAndRawIds) {
  auto wire = Zeroed<IscsiSessionInfo>();
  strcpy(wire.acTargetName, "iqn.2026-01.com.example:disk1");
  strcpy(wire.InitiatorPortal.acHBAInstanceName, "host3");
  // Both nested portals leave ipv4 at 0, so their addresses come from the text, by the same rule
  // as for a portal on its own. They differ in the last number, which shows initiator and target
  // exchanged.
  strcpy(wire.InitiatorPortal.acIPv4Str, "10.0.0.1");
  strcpy(wire.TargetPortal.acIPv4Str, "10.0.0.2");
  wire.TargetPortal.iPortNumber = 3260;
  // This id is wider than 32 bits; cut to its lower half it would read 0x3D000001.
  PutU64(wire.iSessionID, 0x00023D000001ull);
  PutU64(wire.iSessionID2, 2);
  wire.iTSIH = 12;
  wire.iSCSIBusNumber = 3;
  wire.iSCSITargetNumber = 1;
  wire.iHandle = 500;
  wire.iMaxOutstandingR2T = 1;
  wire.iMaxUnsolicitedFirstDataBurstLength = 65536;
  wire.iMaxDataBurstLength = 262144;
  wire.iDefaultTimeToWait = 2;
  wire.iDefaultTimeToRetain = 0;
  wire.iErrorRecoveryLevel = 1;
  wire.bConnected = 1;
  wire.bImmediateData = 1;
  auto session = Filled<GAM_ISCSI_SESSION_R_INFO>();
  gu_xform_GamIscsiSession_And_RpcIscsiSession(&session, &wire, 1);
  // An iSCSI session's version stays 0, whereas the LUN session record above has its version set
  // to 1. The two session transforms are not interchangeable in this.
  EXPECT_EQ(0u, +session.Version);
  EXPECT_EQ(std::string("iqn.2026-01.com.example:disk1"), session.TargetName);
  EXPECT_EQ(std::string("host3"), session.InitiatorPortal.HBAInstanceName);
  const VtDM_UINT32 initiator = session.InitiatorPortal.IpV4Address, target = session.TargetPortal.IpV4Address;
  const unsigned char i4[4] = {10, 0, 0, 1}, t4[4] = {10, 0, 0, 2};
  EXPECT_EQ(0, memcmp(&initiator, i4, 4));
  EXPECT_EQ(0, memcmp(&target, t4, 4));
  EXPECT_EQ(3260, +session.TargetPortal.PortNumber);
  EXPECT_EQ(0x00023D000001ull, +session.SessionID);
  EXPECT_EQ(2u, +session.SessionID2);
  EXPECT_EQ(12u, +session.TSIH);
  EXPECT_EQ(3u, +session.SCSIBusNumber);
  EXPECT_EQ(1u, +session.SCSITargetNumber);
  EXPECT_EQ(500u, +session.Handle);
  EXPECT_EQ(1u, +session.MaxOutstandingR2T);
  EXPECT_EQ(65536u, +session.MaxUnsolicitedFirstDataBurstLength);
  EXPECT_EQ(262144u, +session.MaxDataBurstLength);
  EXPECT_EQ(2u, +session.DefaultTimeToWait);
  EXPECT_EQ(0u, +session.DefaultTimeToRetain);
  EXPECT_EQ(1u, +session.ErrorRecoveryLevel);
  EXPECT_EQ(1, static_cast<int>(session.Connected));
  EXPECT_EQ(0, static_cast<int>(session.InitialR2T));
  EXPECT_EQ(1, static_cast<int>(session.ImmediateData));
}

TEST(IscsiTransforms, AConnectionAndASessionsCounters) {
  auto wire = Zeroed<IscsiConnection>();
  // The halves hold 1 and 2: a cut copy would give 2, and swapped halves 0x200000001.
  PutU64(wire.iConnectionID, 0x100000002ull);
  wire.iHandle = 600;
  wire.iAuthType = 1;
  wire.iMaxReceiveDataSegmentLength = 8192;
  wire.iMaxTransmitDataSegmentLength = 65536;
  wire.iHeaderDigest = 1;
  wire.iDataDigest = 0;
  wire.bActiveiSCSIVersion = 1;
  auto connection = Filled<GAM_ISCSI_CONNECTION_R_INFO>();
  gu_xform_GamIscsiConn_And_RpcIscsiConn(&connection, &wire, 1);
  EXPECT_EQ(1u, +connection.Version);
  EXPECT_EQ(0x100000002ull, +connection.ConnectionID);
  EXPECT_EQ(600u, +connection.Handle);
  EXPECT_EQ(1u, +connection.AuthType);
  EXPECT_EQ(8192u, +connection.MaxReceiveDataSegmentLength);
  EXPECT_EQ(65536u, +connection.MaxTransmitDataSegmentLength);
  EXPECT_EQ(1, +connection.HeaderDigest);
  EXPECT_EQ(0, +connection.DataDigest);
  EXPECT_EQ(1, static_cast<int>(connection.ActiveiSCSIVersion));

  auto counters = Zeroed<IscsiSessionStats>();
  strcpy(counters.acSessionName, "session-1");
  PutU64(counters.iSessionId, 9);
  // All ones is the largest value the counter can hold, and it must pass unchanged. The 1 << 40
  // after it has a lower half of 0, so a copy cut to 32 bits would read as no bytes received.
  PutU64(counters.iBytesSent, 0xFFFFFFFFFFFFFFFFull);
  PutU64(counters.iBytesReceived, 1ull << 40);
  PutU64(counters.iPDUCommandsSent, 3);
  PutU64(counters.iPDUResponsesReceived, 4);
  PutU64(counters.iDigestErrors, 5);
  PutU64(counters.iConnectionTimeoutErrors, 6);
  PutU64(counters.iFormatErrors, 7);
  auto stats = Filled<GAM_ISCSI_SESSION_STATS_INFO>();
  gu_xform_GamIscsiSessionStat_And_RpcIscsiSessionStat(&stats, &counters, 1);
  EXPECT_EQ(1u, +stats.Version);
  EXPECT_EQ(std::string("session-1"), stats.SessionName);
  EXPECT_EQ(9u, +stats.SessionId);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, +stats.BytesSent);
  EXPECT_EQ(1ull << 40, +stats.BytesReceived);
  EXPECT_EQ(3u, +stats.PDUCommandsSent);
  EXPECT_EQ(4u, +stats.PDUResponsesReceived);
  EXPECT_EQ(5u, +stats.DigestErrors);
  EXPECT_EQ(6u, +stats.ConnectionTimeoutErrors);
  EXPECT_EQ(7u, +stats.FormatErrors);
  EXPECT_EQ(0u, +stats.Reserved[0]);
}

// Unlike a portal, a target is not carried toward the wire: its name and its handle 5 are set in
// the source, yet the wire must end with an empty name and 0. The wire starts filled, so those
// zeros come from the transform.
TEST(StorageTransforms, TowardTheWireAReadOnlyRecordOnlyClearsTheWire) {
  auto target = Zeroed<GAM_TARGET_R_INFO>();
  strcpy(target.TargetIQNName, "iqn.x");
  target.Handle = 5;
  auto wire = Filled<VtTarget>();
  gu_xform_GamTgt_And_RpcTgt(&target, &wire, 0);
  EXPECT_EQ('\0', wire.acTargetIQNName[0]);
  EXPECT_EQ(0, wire.iUniqueId);
  EXPECT_EQ(nullptr, wire.luns);
  EXPECT_EQ(5u, +target.Handle) << "the host API record is left as it was";
}

// With either record null the transform returns without even clearing the other, so the fill is
// still there afterwards. A caller cannot count on a zeroed result in this case.
TEST(StorageTransforms, AMissingRecordChangesNothing) {
  auto wire = Filled<VtLUN>();
  gu_xform_GamLunInfo_And_RpcLunInfo(nullptr, &wire, 1);
  // Four 0x5A bytes read the same in either byte order, and the top bit is clear, so the same
  // constant serves the signed wire field here and the unsigned host API field below.
  EXPECT_EQ(0x5A5A5A5A, wire.iLun);
  auto lun = Filled<GAM_LUN_R_INFO>();
  gu_xform_GamLunInfo_And_RpcLunInfo(&lun, nullptr, 1);
  EXPECT_EQ(0x5A5A5A5Au, +lun.Lun);
}

}  // namespace
