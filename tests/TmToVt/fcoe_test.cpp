// The FCoE operations on the demo host: the FCoE device of eth3's Morvik port
// with its VN port, the target and the two LUNs of its fabric as the host's
// description gives them (hosts/demo.host: "rport eth3 0x500143800a0b0c01
// wwnn=0x500143800a0b0c00 id=0x0a0c01" and its two "lun" lines), the argument
// statuses of every reader, the writes with their change tracking, and a
// virtual port created through the facade that reaches the FC host's files
// and another process.
#include "ApiTestUtil.h"
#include "FunctionBootUtil.h"
#include "TestRoot.h"
#include "VtCallFrame.h"
#include "VtSharedMem.h"

#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using vtdm_test::Children;
using vtdm_test::DrainEvents;

const VtDM_UINT8 kTargetWwpn[8] = {0x50, 0x01, 0x43, 0x80, 0x0a, 0x0b, 0x0c, 0x01};
const VtDM_UINT8 kTargetWwnn[8] = {0x50, 0x01, 0x43, 0x80, 0x0a, 0x0b, 0x0c, 0x00};
constexpr VtDM_UINT32 kTargetFcid = 0x0a0c01;

using vtdm_test::DirEntries;
using vtdm_test::FieldText;

template <class Rec>
std::vector<Rec> Records(size_t n) {
  return vtdm_test::MarkedRecords<Rec>(n);
}
template <class Rec>
std::vector<Rec*> Pointers(std::vector<Rec>& recs) {
  return vtdm_test::PointersTo(recs);
}

// The FCoE device whose instance id ends in "fcoe_<ifname>" and what hangs
// below it.
struct FcoeTree {
  VtDM_UINT32 function = 0, device = 0, port = 0;
  std::vector<VtDM_UINT32> vnports, targets, luns;
};

// The FCoE device whose instance id passes `match`, and what hangs below it.
template <class Match>
FcoeTree FindDeviceBy(Match match) {
  FcoeTree t;
  for (const vtdm_test::PortFunction& pf : vtdm_test::AllFunctions())
    for (VtDM_UINT32 d : Children(VtDM_GetFCoEHandles, pf.function)) {
      VtDM_FCOE_R_INFO info;
      memset(&info, 0, sizeof info);
      info.Version = 1;
      if (VtDM_GetFCoEInfosByHandle(d, &info) != VtDM_eOk) continue;
      if (!match(FieldText(info.InstanceId, sizeof info.InstanceId))) continue;
      t.function = pf.function;
      t.device = d;
      t.port = pf.port;
    }
  if (t.device == 0) return t;
  t.vnports = Children(VtDM_GetVNPortHandles, t.device);
  for (VtDM_UINT32 v : t.vnports)
    for (VtDM_UINT32 tg : Children(VtDM_GetFCoETargetHandles, v)) {
      t.targets.push_back(tg);
      for (VtDM_UINT32 l : Children(VtDM_GetFCoELunHandles, tg)) t.luns.push_back(l);
    }
  return t;
}

// The LUN of a tree with the SCSI unit number, 0 when none has it: a target
// lists its LUNs in the order its SCSI folder lists the devices.
VtDM_UINT32 LunNumbered(const FcoeTree& t, VtDM_UINT32 number) {
  for (VtDM_UINT32 l : t.luns) {
    auto info = Records<VtDM_LUN_R_INFO>(1);
    if (VtDM_GetFCoELunInfosByHandle(l, &info[0]) == VtDM_eOk && info[0].SCSIUnitNumber == number) return l;
  }
  return 0;
}

FcoeTree FindDevice(const std::string& ifname) {
  const std::string suffix = "fcoe_" + ifname;
  return FindDeviceBy([&](const std::string& id) {
    return id.size() >= suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0;
  });
}

class FCoE : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, +api.status);
    tree = FindDevice("eth3");
    ASSERT_NE(0u, tree.device) << "the FCoE child of eth3";
  }
  vtdm_test::ApiOnHost api;
  FcoeTree tree;
};

TEST_F(FCoE, DeviceVnPortTargetAndLunsAsTheDescriptionHasThem) {
  // One VN port (the physical one), one target (the offline remote port is
  // none), two LUNs.
  ASSERT_EQ(1u, tree.vnports.size());
  ASSERT_EQ(1u, tree.targets.size());
  ASSERT_EQ(2u, tree.luns.size());

  auto dev = Records<VtDM_FCOE_R_INFO>(1);
  auto devPtrs = Pointers(dev);
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoEInfos(1, &tree.device, devPtrs.data()));
  EXPECT_EQ(tree.device, +dev[0].Handle);
  EXPECT_EQ("kzx2fc", FieldText(dev[0].DriverName, sizeof dev[0].DriverName));
  EXPECT_EQ(1, +dev[0].DriverLoaded);
  EXPECT_EQ(1, +dev[0].UseFIP);
  EXPECT_NE("", FieldText(dev[0].FriendlyName, sizeof dev[0].FriendlyName));
  EXPECT_EQ(0x5A5A5A5Au, +dev[0].Reserved[0]) << "not written";
  EXPECT_EQ(0x5A, +dev[0].PortId[0]) << "not written";
  EXPECT_EQ(0x5A, +dev[0].Padding[0]) << "not written";

  auto vn = Records<VtDM_VNPORT_R_INFO>(1);
  auto vnPtrs = Pointers(vn);
  ASSERT_EQ(VtDM_eOk, VtDM_GetVNPortInfos(1, tree.vnports.data(), vnPtrs.data()));
  EXPECT_EQ(tree.vnports[0], +vn[0].Handle);
  EXPECT_EQ(0, +vn[0].PortType) << "the physical port";
  EXPECT_EQ(0, memcmp(dev[0].WWPN.WWN, vn[0].WWPN.WWN, 8)) << "the device's own port";
  EXPECT_EQ(0x5A5A5A5Au, +vn[0].Reserved[0]);
  VtDM_UINT32 state = 7;
  ASSERT_EQ(VtDM_eOk, VtDM_GetVNPortStates(1, tree.vnports.data(), &state));
  EXPECT_EQ(1u, state) << "online";

  auto tg = Records<VtDM_TARGET_R_INFO>(1);
  auto tgPtrs = Pointers(tg);
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoETargetInfos(1, tree.targets.data(), tgPtrs.data()));
  EXPECT_EQ(0, memcmp(kTargetWwpn, tg[0].PortName.WWN, 8));
  EXPECT_EQ(0, memcmp(kTargetWwnn, tg[0].NodeName.WWN, 8));
  EXPECT_EQ(kTargetFcid, +tg[0].FCID);
  EXPECT_EQ(2u, +tg[0].NumberLUNs);
  EXPECT_EQ("VELTRIN", FieldText(tg[0].VendorId, 64)) << "the builder's vendor of an rport LUN";
  EXPECT_EQ("VtStore FC Disk", FieldText(tg[0].ProductId, 64));
  EXPECT_NE("", FieldText(tg[0].Id, 256));
  EXPECT_EQ(0x5A5A5A5Au, +tg[0].Handle) << "not written";
  EXPECT_EQ(0x5A, +tg[0].TargetIQNName[0]) << "not written for FCoE";
  EXPECT_EQ(0x5A, +tg[0].PersistencyFlag) << "not written for FCoE";

  // The two LUNs: numbers and sizes (MiB) of the description's lun lines.
  auto lun = Records<VtDM_LUN_R_INFO>(2);
  auto lunPtrs = Pointers(lun);
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoELunInfos(2, tree.luns.data(), lunPtrs.data()));
  const VtDM_UINT64 kMiB[2] = {20480, 4096};
  EXPECT_NE(+lun[0].SCSIUnitNumber, +lun[1].SCSIUnitNumber);
  for (int i = 0; i < 2; ++i) {
    const VtDM_UINT32 number = lun[i].SCSIUnitNumber;
    ASSERT_LT(number, 2u);
    EXPECT_EQ(kDIRECT_ACCESS_BLOCK_DEVICE, +lun[i].DeviceType);
    EXPECT_EQ(kMiB[number], +lun[i].Capacity);
    EXPECT_EQ("VtStore FC Disk", FieldText(lun[i].ProductId, 64));
    EXPECT_EQ("VELTRIN", FieldText(lun[i].VendorId, 64));
    EXPECT_EQ("1.00", FieldText(lun[i].ProductRevision, 64));
    EXPECT_EQ(0, FieldText(lun[i].DeviceName, 256).compare(0, 7, "/dev/sd"));
    EXPECT_EQ(0x5A5A5A5Au, +lun[i].Handle) << "not written";
    EXPECT_EQ(0x5A5A5A5Au, +lun[i].Lun) << "not written";
    EXPECT_EQ(0x5A, +lun[i].WWULN.WWN[0]) << "not written";
  }
  VtDM_LUN_R_INFO one = lun[1];
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoELunInfosByHandle(tree.luns[1], &one));
  EXPECT_EQ(0, memcmp(&one, &lun[1], sizeof one));

  // LUN 1 has a mounted partition: the disk and the partition.
  const size_t mounted = lun[0].SCSIUnitNumber == 1 ? 0 : 1;
  VtDM_UINT32 count = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoELunVolumeInfos(tree.luns[mounted], &count, nullptr));
  ASSERT_EQ(2u, count);
  auto vol = Records<VtDM_VOLUME_R_INFO>(2);
  auto volPtrs = Pointers(vol);
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoELunVolumeInfos(tree.luns[mounted], &count, volPtrs.data()));
  EXPECT_EQ("/fcdata", FieldText(vol[1].MountPaths, 512));
  // The disk under its block device's name, then its partition.
  const std::string disk = FieldText(lun[mounted].DeviceName, 256).substr(5);
  EXPECT_EQ(disk, FieldText(vol[0].VolumeName, 256));
  EXPECT_EQ(disk + "1", FieldText(vol[1].VolumeName, 256));
  for (const auto& v : vol) {
    EXPECT_EQ(' ', +v.VolumeMountPoint[0]);
    EXPECT_EQ(0x5A, +v.VolumeMountPoint[1]) << "only the first byte is written";
    EXPECT_EQ(0x5A5A5A5Au, +v.Reserved[0]) << "not written";
  }
}

// The address the simulated host gives a port's FCoE offload: the "fcoe_mac"
// line of its adapter's description.
std::string DescribedFcoeMac(const std::string& root, const std::string& ifname) {
  const std::string desc = vtdm_test::ReadText(root + "/sim/" + ifname + "/desc");
  const size_t at = desc.find("\nfcoe_mac=");
  return at == std::string::npos ? std::string() : desc.substr(at + 10, 17);
}

TEST_F(FCoE, TheMorvikFcoeDeviceReportsTheAddressItsPortIsGiven) {
  const std::string want = DescribedFcoeMac(api.root(), "eth3");
  ASSERT_EQ(17u, want.size());
  ASSERT_NE("00:00:00:00:00:00", want);
  auto dev = Records<VtDM_FCOE_R_INFO>(1);
  auto devPtrs = Pointers(dev);
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoEInfos(1, &tree.device, devPtrs.data()));
  const VtDM_UINT8* m = dev[0].MACAddress.MAC_Address;
  char got[18];
  snprintf(got, sizeof got, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  EXPECT_EQ(want, got);
}

TEST_F(FCoE, VolumeFillStopsAtTheVolumesTheLunHas) {
  // The caller asks for more records than the LUN has volumes: only the
  // volumes there are fill records; the others are not read past the list.
  auto vol = Records<VtDM_VOLUME_R_INFO>(5);
  auto ptrs = Pointers(vol);
  VtDM_UINT32 count = 5;
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoELunVolumeInfos(LunNumbered(tree, 1), &count, ptrs.data()));
  EXPECT_EQ(5u, count) << "a fill call leaves the count";
  EXPECT_EQ("/fcdata", FieldText(vol[1].MountPaths, 512));
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(0x5A, +vol[i].VolumeMountPoint[0]) << i;
    EXPECT_EQ(0x5A, +vol[i].MountPaths[0]) << i;
  }
}

// NULL and zero-count arguments of every reader, with the status each gives.
TEST_F(FCoE, ArgumentStatusesOfTheReaders) {
  VtDM_UINT32 h = tree.device, v = tree.vnports[0], t = tree.targets[0], l = tree.luns[0];
  auto info = Records<VtDM_FCOE_R_INFO>(1);
  VtDM_FCOE_R_INFO* infoPtr[1] = {&info[0]};
  VtDM_FCOE_R_INFO* infoNull[1] = {nullptr};
  auto stats = Records<VtDM_FCOE_HBA_STATISTICS>(1);
  VtDM_FCOE_HBA_STATISTICS* statsNull[1] = {nullptr};
  auto gen = Records<VtDM_FCOE_GENERAL_CFG_INFO>(1);
  VtDM_FCOE_GENERAL_CFG_INFO* genNull[1] = {nullptr};
  auto boot = Records<VtDM_FCOE_BOOT_CFG_INFO>(1);
  VtDM_FCOE_BOOT_CFG_INFO* bootNull[1] = {nullptr};
  auto vn = Records<VtDM_VNPORT_R_INFO>(1);
  VtDM_VNPORT_R_INFO* vnPtr[1] = {&vn[0]};
  VtDM_VNPORT_R_INFO* vnNull[1] = {nullptr};
  VtDM_TARGET_R_INFO* tgNull[1] = {nullptr};
  VtDM_LUN_R_INFO* lunNull[1] = {nullptr};
  VtDM_UINT32 state = 0;
  const struct {
    const char* what;
    VtDM_Status got, want;
  } kCases[] = {
      {"FCoEInfos count 0", VtDM_GetFCoEInfos(0, &h, infoPtr), VtDM_eBadFirstParams},
      {"FCoEInfos count 0, no records", VtDM_GetFCoEInfos(0, &h, nullptr), VtDM_eBadFirstParams},
      {"FCoEInfos no records", VtDM_GetFCoEInfos(1, &h, nullptr), VtDM_eBadThirdParams},
      {"FCoEInfos no handles", VtDM_GetFCoEInfos(1, nullptr, infoPtr), VtDM_eBadSecondParams},
      {"FCoEInfos first null", VtDM_GetFCoEInfos(1, &h, infoNull), VtDM_eBadThirdParams},
      {"FCoEInfosByHandle null", VtDM_GetFCoEInfosByHandle(h, nullptr), VtDM_eBadSecondParams},
      {"VNPortInfos count 0", VtDM_GetVNPortInfos(0, &v, vnPtr), VtDM_eBadFirstParams},
      {"VNPortInfos count 0, no records", VtDM_GetVNPortInfos(0, &v, nullptr), VtDM_eBadThirdParams},
      {"VNPortInfos no handles", VtDM_GetVNPortInfos(1, nullptr, vnPtr), VtDM_eBadSecondParams},
      {"VNPortInfos first null", VtDM_GetVNPortInfos(1, &v, vnNull), VtDM_eBadThirdParams},
      {"VNPortStates no states", VtDM_GetVNPortStates(0, &v, nullptr), VtDM_eBadThirdParams},
      {"VNPortStates count 0", VtDM_GetVNPortStates(0, &v, &state), VtDM_eBadFirstParams},
      {"VNPortStates no handles", VtDM_GetVNPortStates(1, nullptr, &state), VtDM_eBadSecondParams},
      {"HbaStatistics count 0, no records", VtDM_GetFCoEHbaStatistics(0, &h, nullptr), VtDM_eBadThirdParams},
      {"HbaStatistics first null", VtDM_GetFCoEHbaStatistics(1, &h, statsNull), VtDM_eInvalidParams},
      {"HbaStatisticsByHandle null", VtDM_GetFCoEHbaStatisticsByHandle(h, nullptr), VtDM_eBadSecondParams},
      {"GeneralCfg count 0, no records", VtDM_GetGeneralFCoECfgInfo(0, &h, nullptr), VtDM_eBadFirstParams},
      {"GeneralCfg first null", VtDM_GetGeneralFCoECfgInfo(1, &h, genNull), VtDM_eInvalidParams},
      {"GeneralCfg set null", VtDM_SetGeneralFCoECfgInfo(h, nullptr, 0), VtDM_eBadSecondParams},
      {"BootCfg no handles", VtDM_GetBootFCoECfgInfo(1, nullptr, bootNull), VtDM_eBadSecondParams},
      {"BootCfg first null", VtDM_GetBootFCoECfgInfo(1, &h, bootNull), VtDM_eInvalidParams},
      {"BootCfg set null", VtDM_SetBootFCoECfgInfo(h, nullptr), VtDM_eBadSecondParams},
      {"TargetInfos count 0", VtDM_GetFCoETargetInfos(0, &t, tgNull), VtDM_eBadFirstParams},
      {"TargetInfos first null", VtDM_GetFCoETargetInfos(1, &t, tgNull), VtDM_eBadThirdParams},
      {"LunInfos count 0", VtDM_GetFCoELunInfos(0, &l, lunNull), VtDM_eBadFirstParams},
      {"LunInfos first null", VtDM_GetFCoELunInfos(1, &l, lunNull), VtDM_eInvalidParams},
      {"LunInfosByHandle null", VtDM_GetFCoELunInfosByHandle(l, nullptr), VtDM_eBadSecondParams},
      {"IsVirtualPortExist null", VtDM_IsVirtualPortExist(h, VtDM_WWN{}, nullptr), VtDM_eBadThirdParams},
      // A handle of another kind is not found under the kind asked for.
      {"FCoEInfos of a VN port", VtDM_GetFCoEInfos(1, &v, infoPtr), VtDM_eInvalidTmFCoEDeviceHash},
      {"VNPortInfos of a device", VtDM_GetVNPortInfos(1, &h, vnPtr), VtDM_eInvalidTmVNPortHash},
      {"LunInfosByHandle of a target", VtDM_GetFCoELunInfosByHandle(t, nullptr), VtDM_eBadSecondParams},
  };
  for (const auto& c : kCases) EXPECT_EQ(+c.want, +c.got) << c.what;

  VtDM_LUN_R_INFO lunRec;
  memset(&lunRec, 0, sizeof lunRec);
  lunRec.Version = 1;
  EXPECT_EQ(VtDM_eInvalidTmFCoELunHash, VtDM_GetFCoELunInfosByHandle(t, &lunRec));
  VtDM_TARGET_R_INFO tgRec;
  VtDM_TARGET_R_INFO* tgPtr[1] = {&tgRec};
  tgRec.Version = 1;
  EXPECT_EQ(VtDM_eInvalidTmFCoETargetHash, VtDM_GetFCoETargetInfos(1, &l, tgPtr));
  VtDM_UINT32 count = 0;
  EXPECT_EQ(VtDM_eInvalidTmFCoELunHash, VtDM_GetFCoELunVolumeInfos(t, &count, nullptr));
  VtDM_VOLUME_R_INFO* volNull[1] = {nullptr};
  count = 0;
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetFCoELunVolumeInfos(LunNumbered(tree, 1), &count, volNull));
  count = 1;
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetFCoELunVolumeInfos(LunNumbered(tree, 1), &count, volNull));
}

TEST_F(FCoE, VersionIsCheckedAfterTheReadAndEarlierRecordsStayFilled) {
  auto recs = Records<VtDM_FCOE_HBA_STATISTICS>(2);
  recs[1].Version = 2;
  auto ptrs = Pointers(recs);
  VtDM_UINT32 handles[2] = {tree.device, tree.device};
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetFCoEHbaStatistics(2, handles, ptrs.data()));
  EXPECT_NE(0x5A5A5A5A5A5A5A5Aull, +recs[0].RxFCoEBytes) << "first record filled";
  EXPECT_EQ(0x5A5A5A5A5A5A5A5Aull, +recs[1].RxFCoEBytes) << "second left alone";
  EXPECT_EQ(0x5A5A5A5Au, +recs[0].Reserved[0]);
  // A null second record pointer: 120 after the first is filled.
  recs[1].Version = 1;
  recs[0].RxFCoEBytes = 0x5A5A5A5A5A5A5A5Aull;
  ptrs[1] = nullptr;
  EXPECT_EQ(VtDM_eInvalidParams, VtDM_GetFCoEHbaStatistics(2, handles, ptrs.data()));
  EXPECT_NE(0x5A5A5A5A5A5A5A5Aull, +recs[0].RxFCoEBytes);
}

TEST_F(FCoE, GeneralConfigurationIsWrittenTrackedAndReadBack) {
  DrainEvents();
  VtDM_FCOE_GENERAL_CFG_INFO cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.Version = 2;
  cfg.PortDownTimeout = 5;
  cfg.LinkDownTimeout = 99;
  VtDM_UINT32 before = 0, after = 0;
  // The version is checked after the block (which enters the device in the
  // segment): refused, nothing counted.
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetGeneralFCoECfgInfo(tree.device, &cfg, 0));
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(tree.device, &before, VtDM_SET_GENERAL_FCOE_CFG_INFO_MASK_1, 0));
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetGeneralFCoECfgInfo(tree.device, &cfg, 0));
  cfg.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_SetGeneralFCoECfgInfo(tree.device, &cfg, 0));
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(tree.device, &after, VtDM_SET_GENERAL_FCOE_CFG_INFO_MASK_1, 0));
  EXPECT_EQ(before + 1, after) << "one change counted; the refused one none";
  auto events = DrainEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(tree.device, events[0].first);
  EXPECT_EQ(static_cast<VtDM_UINT32>(SET_GENERAL_FCOE_CFG_INFO), events[0].second);
  auto back = Records<VtDM_FCOE_GENERAL_CFG_INFO>(1);
  auto ptrs = Pointers(back);
  ASSERT_EQ(VtDM_eOk, VtDM_GetGeneralFCoECfgInfo(1, &tree.device, ptrs.data()));
  EXPECT_EQ(5u, +back[0].PortDownTimeout);
  EXPECT_EQ(0x5A5A5A5Au, +back[0].Reserved[0]);
}

TEST_F(FCoE, BootConfigurationIsWrittenAndReadBack) {
  // A function handle of a Morvik (not Zr4) function names no configuration
  // of its own: 118, and nothing happens.
  VtDM_FCOE_BOOT_CFG_INFO cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.Version = 1;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetBootFCoECfgInfo(tree.function, &cfg));
  VtDM_FCOE_BOOT_CFG_INFO* one[1] = {&cfg};
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetBootFCoECfgInfo(1, &tree.function, one));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_SetBootFCoECfgInfo(0xFEEDF00D, &cfg)) << "no such handle";

  DrainEvents();
  const VtDM_UINT8 node[8] = {0x20, 0, 0, 0x10, 0x18, 0xab, 0xcd, 0xef};
  const VtDM_UINT8 port[8] = {0x21, 0, 0, 0x10, 0x18, 0xab, 0xcd, 0xee};
  memcpy(cfg.WWNN.WWN, node, 8);
  memcpy(cfg.WWPN.WWN, port, 8);
  cfg.FIPVLAN = 100;
  cfg.FIPPriority = 5;
  cfg.FIPVLANDiscovery = 1;
  cfg.TargetAsFirstHDD = 2;  // only 1 counts as true
  cfg.HBAMode = 1;
  cfg.BootToFCoETarget = 2;
  cfg.LinkUpDelay = 5;
  cfg.LUNBusyRetryCount = 3;
  cfg.FabricDiscoveryTimeout = 30;
  cfg.AuthenticationMode = 2;
  memcpy(cfg.ChapID, "chap-user", 9);
  memset(cfg.SymbolicPortName, 'p', sizeof cfg.SymbolicPortName);  // unterminated
  cfg.BootSourceInfo[0].Enabled = 1;
  memcpy(cfg.BootSourceInfo[0].WWPN.WWN, kTargetWwpn, 8);
  cfg.BootSourceInfo[0].LUN = 7;
  const VtDM_UINT8 mac[6] = {0x00, 0x10, 0x18, 0xab, 0xcd, 0xef};
  memcpy(cfg.MPIOMACAddress.MAC_Address, mac, 6);  // first byte 0: no MPIO address
  ASSERT_EQ(VtDM_eOk, VtDM_SetBootFCoECfgInfo(tree.device, &cfg));
  auto events = DrainEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(tree.device, events[0].first);
  EXPECT_EQ(static_cast<VtDM_UINT32>(SET_BOOT_FCOE_CFG_INFO), events[0].second);

  auto back = Records<VtDM_FCOE_BOOT_CFG_INFO>(1);
  auto ptrs = Pointers(back);
  ASSERT_EQ(VtDM_eOk, VtDM_GetBootFCoECfgInfo(1, &tree.device, ptrs.data()));
  const VtDM_FCOE_BOOT_CFG_INFO& b = back[0];
  EXPECT_EQ(0, memcmp(node, b.WWNN.WWN, 8));
  EXPECT_EQ(0, memcmp(port, b.WWPN.WWN, 8)) << "node and port names stay apart";
  EXPECT_EQ(100, +b.FIPVLAN);
  EXPECT_EQ(5, +b.FIPPriority);
  EXPECT_EQ(1, +b.FIPVLANDiscovery);
  EXPECT_EQ(0, +b.TargetAsFirstHDD);
  EXPECT_EQ(1, +b.HBAMode);
  EXPECT_EQ(2, +b.BootToFCoETarget);
  EXPECT_EQ(5, +b.LinkUpDelay);
  EXPECT_EQ(30, +b.FabricDiscoveryTimeout);
  EXPECT_EQ("chap-user", FieldText(b.ChapID, 64));
  EXPECT_EQ(1, +b.BootSourceInfo[0].Enabled);
  EXPECT_EQ(0, memcmp(kTargetWwpn, b.BootSourceInfo[0].WWPN.WWN, 8));
  EXPECT_EQ(7, +b.BootSourceInfo[0].LUN);
  EXPECT_EQ(0, +b.BootSourceInfo[1].Enabled);
  const VtDM_UINT8 noMac[6] = {};
  EXPECT_EQ(0, memcmp(noMac, b.MPIOMACAddress.MAC_Address, 6)) << "no MPIO address was handed over";
  EXPECT_EQ(0x5A5A5A5Au, +b.Reserved[0]);

  // The set is blocked while another writer holds the device.
  {
    VtSMBlockingHelper other;
    other.VtSetBlocking(tree.device, SET_BOOT_FCOE_CFG_INFO);
    ASSERT_TRUE(other.VtIsBlocked());
    EXPECT_EQ(VtDM_eSMInBusyState, VtDM_SetBootFCoECfgInfo(tree.device, &cfg));
  }
  EXPECT_TRUE(DrainEvents().empty());
}

// Creating a virtual port reaches the FC host's files, counts the change and
// tells every client, another process included.
TEST(FCoEProcesses, VirtualPortIsCreatedSeenByAnotherProcessAndRemoved) {
  // Both processes start their own library after the fork.
  vtdm_test::ScopedHost demo("demo");
  VtDM_WWN wwpn = {{0x20, 0x01, 0x00, 0x10, 0x9b, 0x00, 0x00, 0x07}};
  VtDM_WWN wwnn = {{0x20, 0x00, 0x00, 0x10, 0x9b, 0x00, 0x00, 0x07}};
  int toOther[2], toMe[2];
  ASSERT_EQ(0, pipe(toOther));
  ASSERT_EQ(0, pipe(toMe));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The other process: its own library on the same root; it reports what
    // it saw as its exit status.
    close(toOther[1]);
    close(toMe[0]);
    int rc = 0;
    if (VtDM_Initialize(1, 1) != VtDM_eOk) _exit(10);
    FcoeTree mine = FindDevice("eth3");
    if (mine.device == 0) _exit(11);
    DrainEvents();
    char c = 'r';
    if (write(toMe[1], &c, 1) != 1) _exit(12);
    if (read(toOther[0], &c, 1) != 1 || c != 'c') _exit(13);
    bool seen = false;
    for (const auto& e : DrainEvents())
      seen = seen || (e.first == mine.device && e.second == static_cast<VtDM_UINT32>(CREATE_VIRTUAL_PORT));
    if (!seen) rc = 14;
    // Its view of the device is stale now: a write of the same kind is refused.
    VtDM_WWN other = {{0x20, 0x01, 0x00, 0x10, 0x9b, 0x00, 0x00, 0x08}};
    if (rc == 0 && VtDM_CreateVirtualPort(mine.device, wwnn, other, nullptr, nullptr) !=
                       VtDM_eInvalidSequenceNumber)
      rc = 15;
    VtDM_UnInitialize();
    _exit(rc);
  }
  close(toOther[0]);
  close(toMe[1]);
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  FcoeTree tree = FindDevice("eth3");
  ASSERT_NE(0u, tree.device);
  char c = 0;
  ASSERT_EQ(1, read(toMe[0], &c, 1));
  DrainEvents();

  // The device's own port name is taken: refused, nothing counted.
  VtDM_FCOE_R_INFO info;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetFCoEInfosByHandle(tree.device, &info));
  VtDM_UINT32 before = 0, after = 0;
  EXPECT_NE(VtDM_eOk, VtDM_CreateVirtualPort(tree.device, wwnn, info.WWPN, nullptr, nullptr));
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(tree.device, &before, VtDM_CREATE_VIRTUAL_PORT_MASK_1, 0));
  EXPECT_NE(VtDM_eOk, VtDM_CreateVirtualPort(tree.device, wwnn, info.WWPN, nullptr, nullptr));
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(tree.device, &after, VtDM_CREATE_VIRTUAL_PORT_MASK_1, 0));
  EXPECT_EQ(before, after);

  char name[] = "vport1";
  char tag[] = "tag1";
  ASSERT_EQ(VtDM_eOk, VtDM_CreateVirtualPort(tree.device, wwnn, wwpn, name, tag));
  c = 'c';
  ASSERT_EQ(1, write(toOther[1], &c, 1));
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "step of the other process that failed";

  // The FC host of the root got the new port: a vport directory whose port
  // and node names are the ones given.
  std::string found;
  for (const std::string& h : DirEntries(demo.root() + "/sys/class/fc_host", "host")) {
    const std::string dev = demo.root() + "/sys/class/fc_host/" + h + "/device";
    for (const std::string& vp : DirEntries(dev, "vport-"))
      found = vtdm_test::ReadText(dev + "/" + vp + "/fc_vports/" + vp + "/port_name");
  }
  EXPECT_EQ("0x200100109b000007", found.substr(0, found.find('\n')));
  auto events = DrainEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(tree.device, events[0].first);
  EXPECT_EQ(static_cast<VtDM_UINT32>(CREATE_VIRTUAL_PORT), events[0].second);

  // Seen after a refresh, then removed.
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(tree.device, 0xFFFFFFFF));
  VtDM_Boolean exists = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_IsVirtualPortExist(tree.device, wwpn, &exists));
  EXPECT_EQ(1, exists);
  EXPECT_EQ(2u, Children(VtDM_GetVNPortHandles, tree.device).size());
  ASSERT_EQ(VtDM_eOk, VtDM_RemoveVirtualPort(tree.device, wwpn));
  events = DrainEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(static_cast<VtDM_UINT32>(REMOVE_VIRTUAL_PORT), events[0].second);
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
}

}  // namespace

namespace {

// A Zr4 storage function (the demo's "storage fcoe port=eth6" on bus 5) keeps its
// boot configuration in the adapter's FCoE boot image, reached through the
// Zr4 driver's NVRAM access: a refused write changes nothing (no event, the
// port's change counter as it was), a sound one reads back through the
// function and its FCoE device.
TEST(FCoEZr4, BootConfigurationReachesTheFunctionsImage) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, +api.status);
  // The Zr4 adapter sits on bus 5.
  FcoeTree tree = FindDeviceBy([](const std::string& id) { return id.rfind("5:", 0) == 0; });
  const VtDM_UINT32 port = tree.port;
  ASSERT_NE(0u, tree.device) << "the FCoE function of the Zr4 adapter";

  // The new adapter's image is blank: every value reads back 0.
  VtDM_FCOE_BOOT_CFG_INFO cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.Version = 1;
  VtDM_FCOE_BOOT_CFG_INFO* one[1] = {&cfg};
  for (VtDM_UINT32 h : {tree.function, tree.device}) {
    cfg.FIPVLAN = 77;
    ASSERT_EQ(VtDM_eOk, VtDM_GetBootFCoECfgInfo(1, &h, one)) << h;
    EXPECT_EQ(0u, cfg.FIPVLAN) << h;
  }

  DrainEvents();
  // Refused values leave the image and the port's counter as they were.
  cfg.FIPPriority = 8;  // above 7
  EXPECT_EQ(VtDM_eSetFCoEBootCfgFailed, VtDM_SetBootFCoECfgInfo(tree.function, &cfg));
  VtDM_UINT32 before = 0, after = 0;
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(port, &before, VtDM_SET_BOOT_FCOE_CFG_INFO_MASK_1, 0));
  cfg.FIPPriority = 3;
  cfg.FIPVLAN = 4096;
  EXPECT_EQ(VtDM_eSetFCoEBootCfgFailed, VtDM_SetBootFCoECfgInfo(tree.device, &cfg));
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(port, &after, VtDM_SET_BOOT_FCOE_CFG_INFO_MASK_1, 0));
  EXPECT_EQ(before, after);
  EXPECT_TRUE(DrainEvents().empty());

  // A sound set lands in the image and reads back through both handles.
  cfg.FIPVLAN = 100;
  cfg.FIPVLANDiscovery = 1;
  cfg.LinkUpDelay = 5;
  cfg.FabricDiscoveryTimeout = 7;
  const VtDM_UINT8 wwnn[8] = {0x20, 0x00, 0x00, 0x0e, 0x1e, 0x05, 0x00, 0x01};
  const VtDM_UINT8 wwpn[8] = {0x21, 0x00, 0x00, 0x0e, 0x1e, 0x05, 0x00, 0x01};
  const VtDM_UINT8 target[8] = {0x50, 0x06, 0x01, 0x60, 0x3b, 0x20, 0x19, 0x2c};
  memcpy(cfg.WWNN.WWN, wwnn, 8);
  memcpy(cfg.WWPN.WWN, wwpn, 8);
  cfg.BootSourceInfo[2].Enabled = 1;
  memcpy(cfg.BootSourceInfo[2].WWPN.WWN, target, 8);
  cfg.BootSourceInfo[2].LUN = 12;
  ASSERT_EQ(VtDM_eOk, VtDM_SetBootFCoECfgInfo(tree.function, &cfg));
  for (VtDM_UINT32 h : {tree.function, tree.device}) {
    VtDM_FCOE_BOOT_CFG_INFO back;
    memset(&back, 0, sizeof back);
    back.Version = 1;
    VtDM_FCOE_BOOT_CFG_INFO* b1[1] = {&back};
    ASSERT_EQ(VtDM_eOk, VtDM_GetBootFCoECfgInfo(1, &h, b1)) << h;
    EXPECT_EQ(3u, back.FIPPriority);
    EXPECT_EQ(100u, back.FIPVLAN);
    EXPECT_EQ(1u, back.FIPVLANDiscovery);
    EXPECT_EQ(5u, back.LinkUpDelay);
    EXPECT_EQ(7u, back.FabricDiscoveryTimeout);
    EXPECT_EQ(0, memcmp(wwnn, back.WWNN.WWN, 8));
    EXPECT_EQ(0, memcmp(wwpn, back.WWPN.WWN, 8));
    EXPECT_EQ(1u, back.BootSourceInfo[2].Enabled);
    EXPECT_EQ(0, memcmp(target, back.BootSourceInfo[2].WWPN.WWN, 8));
    EXPECT_EQ(12u, back.BootSourceInfo[2].LUN);
    EXPECT_EQ(0u, back.BootSourceInfo[1].Enabled);
  }

  // FCoE boot lands on the FCoE function (function 3, on eth6) and turns off
  // the boot of its port's network function (function 1), not the others.
  for (uint32_t fn : {0u, 1u, 3u}) vtdm_test::SetFunctionBootProtocol("eth6", fn, 4);
  cfg.BootToFCoETarget = 5;
  ASSERT_EQ(VtDM_eOk, VtDM_SetBootFCoECfgInfo(tree.device, &cfg));
  EXPECT_EQ(5u, vtdm_test::FunctionBootProtocol(api.root(), "eth6", 3));
  EXPECT_EQ(0u, vtdm_test::FunctionBootProtocol(api.root(), "eth6", 1));
  EXPECT_EQ(4u, vtdm_test::FunctionBootProtocol(api.root(), "eth6", 0));
  memset(&cfg, 0, sizeof cfg);
  cfg.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetBootFCoECfgInfo(1, &tree.device, one));
  EXPECT_EQ(5u, cfg.BootToFCoETarget);
}

}  // namespace
