// TmUtility: SCSI addresses to device nodes, running devices behind a remote
// port, the SCSI tools' readers (with stand-in tools of the test root) and
// the world-wide port names of virtual ports.
#include "TestRoot.h"
#include "TmStorageTypes.h"
#include "TmUtility.h"

#include "DriverSeam.h"
#include "ProgramRunner.h"
#include "SysRoot.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using vtdm_test::WriteText;

std::string R(const std::string& p) { return vtdm::RootPath(p); }

// Stand-in SCSI tools: each prints the file sim-scsi/<tool>.<device base name>
// of the root and fails (exit 99) when there is none.
class TmUtilityScsiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"sg_inq", "sg_readcap", "sg_luns", "lsblk"}) {
      std::string path = R(std::string("/usr/bin/") + tool);
      WriteText(path, std::string("#!/bin/sh\nroot=$(cd \"${0%/*}/../..\" && pwd)\n"
                                  "for a; do dev=$a; done\n"
                                  "[ \"$1\" = -l ] && dev=$3\n"
                                  "f=\"$root/sim-scsi/") +
                          tool + ".${dev##*/}\"\n[ -f \"$f\" ] || exit 99\ncat \"$f\"\n");
      chmod(path.c_str(), 0755);
    }
  }
  void TearDown() override {
    for (const char* tool : {"sg_inq", "sg_readcap", "sg_luns", "lsblk"}) unlink(R(std::string("/usr/bin/") + tool).c_str());
    vtdm_test::RemoveTree(R("/sim-scsi"));
  }
  void Answer(const std::string& tool, const std::string& dev, const std::string& text) {
    WriteText(R("/sim-scsi/" + tool + "." + dev), text);
  }
};

const char kInquiry[] =
    "standard INQUIRY:\n"
    "  PQual=0  Device_type=13  RMB=0  LU_CONG=0  version=0x06  [SPC-4]\n"
    " Vendor identification: VELTRIN \n"
    " Product identification: Virtual Disk # 2\n"
    " Product revision level: 1.0\n";

TEST_F(TmUtilityScsiTest, InquiryTexts) {
  Answer("sg_inq", "sdb", kInquiry);
  TslyString dev("/dev/sdb");
  SCSI_DEVICE_TYPE type = DIRECT_ACCESS_BLOCK_DEVICE;
  EXPECT_EQ(TmUtility::GetDeviceType(dev, type), 0u);
  EXPECT_EQ(type, ENCLOSURE_SERVICES_DEVICE);
  TslyString text;
  EXPECT_EQ(TmUtility::GetVendorID(dev, text), 0u);
  EXPECT_STREQ(text.GetString(), "VELTRIN");
  EXPECT_EQ(TmUtility::GetProductID(dev, text), 0u);
  EXPECT_STREQ(text.GetString(), "Virtual Disk");  // a trailing comment goes
  EXPECT_EQ(TmUtility::GetProductRevision(dev, text), 0u);
  EXPECT_STREQ(text.GetString(), "1.0");

  // Device type 10 is not a peripheral type; the output stays unchanged.
  Answer("sg_inq", "sdc", "  PQual=0  Device_type=10  RMB=0\n");
  type = DIRECT_ACCESS_BLOCK_DEVICE;
  EXPECT_EQ(TmUtility::GetDeviceType("/dev/sdc", type), 1u);
  EXPECT_EQ(type, DIRECT_ACCESS_BLOCK_DEVICE);
  // A missing tool answer: every reader fails.
  EXPECT_EQ(TmUtility::GetDeviceType("/dev/sdz", type), 1u);
  EXPECT_EQ(TmUtility::GetVendorID("/dev/sdz", text), 1u);
}

TEST_F(TmUtilityScsiTest, ReadCapacity) {
  Answer("sg_readcap", "sdb",
         "Read Capacity results:\n   Last LBA=20971519 (0x13fffff), Number of logical blocks=20971520\n"
         "   Logical block length=512 bytes\nHence:\n   Device size: 10737418240 bytes, 10240.0 MiB, 10.74 GB\n");
  U64 cap = 7;
  EXPECT_EQ(TmUtility::GetReadCapacity("/dev/sdb", cap), 0u);
  EXPECT_EQ(cap, 10240u);
  Answer("sg_readcap", "sdc", "nothing of use\n");
  cap = 7;
  EXPECT_EQ(TmUtility::GetReadCapacity("/dev/sdc", cap), 1u);
  EXPECT_EQ(cap, 7u);
}

TEST_F(TmUtilityScsiTest, VolumesOfADisk) {
  Answer("lsblk", "sdb", "sdb    8:16   \nsdb1   8:17   /mnt/data\n");
  LUN_R_INFO lun;
  lun.Volumes.push_back(VOLUME_R_INFO{"stale", "", 0, 0, 0});
  ASSERT_EQ(TmUtility::PrepareVolumeList("/dev/sdb", &lun), 0u);
  ASSERT_EQ(lun.Volumes.size(), 2u);
  EXPECT_STREQ(lun.Volumes[0].VolumeName.GetString(), "sdb");
  EXPECT_EQ(lun.Volumes[0].MajorNumber, 8u);
  EXPECT_EQ(lun.Volumes[0].MinorNumber, 16u);
  EXPECT_STREQ(lun.Volumes[0].MountPaths.GetString(), " ");
  EXPECT_STREQ(lun.Volumes[1].MountPaths.GetString(), "/mnt/data");
  EXPECT_EQ(lun.Volumes[1].MinorNumber, 17u);
  EXPECT_EQ(lun.Volumes[1].PhysicalDrive, 0xFFFFFFFFu);

  Answer("lsblk", "sdc", "sdc   8\n");
  ASSERT_EQ(TmUtility::PrepareVolumeList("/dev/sdc", &lun), 0u);
  EXPECT_EQ(lun.Volumes[0].MinorNumber, 0u);
  Answer("lsblk", "sdd", "sdd\n");
  EXPECT_EQ(TmUtility::PrepareVolumeList("/dev/sdd", &lun), 1u);
  EXPECT_TRUE(lun.Volumes.empty());
  Answer("lsblk", "sde", "lsblk: /dev/sde: not a block device\n");
  EXPECT_EQ(TmUtility::PrepareVolumeList("/dev/sde", &lun), 1u);
  EXPECT_EQ(TmUtility::PrepareVolumeList("/dev/sdz", &lun), 1u);
}

TEST_F(TmUtilityScsiTest, LunList) {
  Answer("sg_luns", "sdb", "0000000000000000\n0001000000000000\n00FF000000000000\n");
  std::list<U64> luns;
  EXPECT_EQ(TmUtility::GetLuns("/dev/sdb", luns), 0u);
  EXPECT_EQ(luns, (std::list<U64>{0, 0x0001000000000000ull, 0x00FF000000000000ull}));
  Answer("sg_luns", "sdc", "0000000000000000\nnot-hexadecimal!\n");
  luns.clear();
  EXPECT_EQ(TmUtility::GetLuns("/dev/sdc", luns), 1u);
  EXPECT_EQ(luns.size(), 1u);
  EXPECT_EQ(TmUtility::GetLuns("/dev/sdz", luns), 1u);  // no LUN counted
}

// A sysfs SCSI tree: devices/2:0:0:1 with its block disk and generic node.
class TmUtilityDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(R("/proc/mounts"), "sysfs /sys sysfs rw 0 0\n");
    std::string dev = R("/sys/bus/scsi/devices/2:0:0:1");
    WriteText(dev + "/block/sdq/dev", "8:16\n");
    WriteText(dev + "/scsi_generic/sg7/dev", "21:7\n");
    mkdir(R("/dev").c_str(), 0755);
    nodes_ = mknod(R("/dev/sdq").c_str(), S_IFBLK | 0600, makedev(8, 16)) == 0 &&
             mknod(R("/dev/sg7").c_str(), S_IFCHR | 0600, makedev(21, 7)) == 0;
  }
  void TearDown() override {
    unlink(R("/proc/mounts").c_str());
    vtdm_test::RemoveTree(R("/sys/bus"));
    unlink(R("/dev/sdq").c_str());
    unlink(R("/dev/sg7").c_str());
  }
  bool nodes_ = false;
};

TEST_F(TmUtilityDeviceTest, ScsiAddressToDeviceNode) {
  if (!nodes_) GTEST_SKIP() << "device nodes cannot be made here";
  HCTL_INFO h{2, 0, 0, 1};
  TslyString name;
  EXPECT_TRUE(TmUtility::GetDeviceName(h, name, false));
  EXPECT_STREQ(name.GetString(), "/dev/sdq");
  EXPECT_TRUE(TmUtility::GetDeviceName(h, name, true));
  EXPECT_STREQ(name.GetString(), "/dev/sg7");
  HCTL_INFO other{2, 0, 0, 2};
  EXPECT_FALSE(TmUtility::GetDeviceName(other, name, false));
  int major = 0, minor = 0;
  EXPECT_TRUE(TmUtility::Process_hctl_Entry("/sys/bus/scsi/devices/2:0:0:1", major, minor, false));
  EXPECT_EQ(major, 8);
  EXPECT_EQ(minor, 16);
}

// The same tree on a simulated host, whose device nodes are listed in
// sim/dev-numbers: the node a SCSI address is looked up with is read once in
// an operation of the library, and read again after a refresh (a new
// operation) or a change of a device; outside an operation every lookup reads.
class KeptReadsOfDeviceNodes : public TmUtilityDeviceTest {
 protected:
  void TearDown() override {
    vtdm::EndKeptAnswers();
    vtdm_test::RemoveTree(R("/sim"));
    TmUtilityDeviceTest::TearDown();
  }
  // The generic node of 2:0:0:1 (21:7) is given the name /dev/<name>.
  void NameGenericNode(const std::string& name) {
    WriteText(R("/sim/dev-numbers"), "b 8:16 /dev/sdq 2:0:0:1\nc 21:7 /dev/" + name + " 2:0:0:1\n");
  }
  std::string GenericNode() {
    TslyString name;
    HCTL_INFO h{2, 0, 0, 1};
    return TmUtility::GetDeviceName(h, name, true) ? name.GetString() : "(none)";
  }
};

TEST_F(KeptReadsOfDeviceNodes, AnAddressKeepsItsNodeUntilARefreshOrAChange) {
  NameGenericNode("sg7");
  vtdm::BeginKeptAnswers();
  EXPECT_EQ("/dev/sg7", GenericNode());
  NameGenericNode("sg8");
  EXPECT_EQ("/dev/sg7", GenericNode()) << "kept within the operation";
  vtdm::NoteDeviceChange();
  EXPECT_EQ("/dev/sg8", GenericNode()) << "read again after a change";
  NameGenericNode("sg9");
  EXPECT_EQ("/dev/sg8", GenericNode());
  vtdm::BeginKeptAnswers();
  EXPECT_EQ("/dev/sg9", GenericNode()) << "read again in the next operation";
  vtdm::EndKeptAnswers();
  NameGenericNode("sg10");
  EXPECT_EQ("/dev/sg10", GenericNode()) << "outside an operation";
  NameGenericNode("sg11");
  EXPECT_EQ("/dev/sg11", GenericNode());
  // The block node through the same list, and an address without a node.
  TslyString block;
  HCTL_INFO h{2, 0, 0, 1}, other{2, 0, 0, 2};
  vtdm::BeginKeptAnswers();
  EXPECT_TRUE(TmUtility::GetDeviceName(h, block, false));
  EXPECT_STREQ("/dev/sdq", block.GetString());
  EXPECT_FALSE(TmUtility::GetDeviceName(other, block, false));
}

TEST_F(TmUtilityDeviceTest, DeviceEntryNames) {
  std::string d = R("/sys/bus/names");
  vtdm::MakeDirs(d + "/only/scsi_tape:stx");
  vtdm::MakeDirs(d + "/only/generic");
  for (const char* n : {"tape", "scsi_tape:st0", "scsi_tape:stx", "onstream_tape:os1", "scsi_changer:x"})
    vtdm::MakeDirs(d + "/" + n);
  DIR_INFO info{};
  EXPECT_FALSE(TmUtility::Get_Non_SG_Devices("/sys/bus/names/only", info));
  ASSERT_TRUE(TmUtility::Get_Non_SG_Devices("/sys/bus/names", info));
  EXPECT_STREQ(info.name.GetString(), "onstream_tape:os1");  // the first in name order
  EXPECT_FALSE(TmUtility::Get_SG_Device("/sys/bus/names", info));
  ASSERT_TRUE(TmUtility::Get_First_Directory("/sys/bus/names", info));
  EXPECT_TRUE(S_ISDIR(static_cast<mode_t>(info.d_type)));
  EXPECT_FALSE(TmUtility::Get_First_Directory("/sys/bus/none", info));
}

TEST(TmUtilityRemotePort, RunningDevicesOnly) {
  std::string rport = "/sys/class/fc_remote_ports/host3";
  std::string target = R(rport + "/target3:0:1");
  WriteText(target + "/3:0:1:0/state", "running\n");
  WriteText(target + "/3:0:1:1/state", "offline\n");
  vtdm::MakeDirs(target + "/3:0:1:2");  // no state file
  vtdm::MakeDirs(target + "/power");    // not an address
  TslyString dir(rport.c_str()), pattern("target");
  std::list<HCTL_INFO> list;
  EXPECT_EQ(TmUtility::GetHctlList(dir, pattern, list), 0u);
  EXPECT_STREQ(dir.GetString(), (rport + "/target3:0:1").c_str());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().l, 0u);
  TslyString none("/sys/class/fc_remote_ports/host9");
  EXPECT_EQ(TmUtility::GetHctlList(none, pattern, list), 1u);
  vtdm_test::RemoveTree(R("/sys/class/fc_remote_ports"));
}

TEST(TmUtilityVirtualPorts, PortNames) {
  std::string base = "/sys/class/fc_host/host5/device/vport-5:0-0/fc_vports/vport-5:0-0";
  WriteText(R(base + "/port_name"), "0x2001000e1e0a0b0c\n");
  std::list<HBA_wwn> wwpns;
  EXPECT_TRUE(TmUtility::ReadPortInfo({"vport-5:0-0"}, "host5", wwpns));
  ASSERT_EQ(wwpns.size(), 1u);
  EXPECT_EQ(wwpns.front().wwn[0], 0x20);
  EXPECT_EQ(wwpns.front().wwn[7], 0x0c);
  EXPECT_FALSE(TmUtility::ReadPortInfo({"vport-5:0-0", "vport-5:0-1"}, "host5", wwpns));
  EXPECT_EQ(wwpns.size(), 2u);
  vtdm_test::RemoveTree(R("/sys/class/fc_host"));
}

}  // namespace
