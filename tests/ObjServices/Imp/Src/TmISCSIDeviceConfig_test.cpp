// The iSCSI device's boot configuration against hand-made NVRAM blocks of the
// simulated adapters (the older 1,024-byte layout of the second generation,
// the 2,048-byte layout of Morvik), and the negotiation defaults from
// open-iscsi's configuration file.
#include "TmFunction.h"
#include "TmHost.h"
#include "TmISCSIDevice.h"
#include "TmISCSIDeviceImp.h"
#include "TmISCSISession.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

#include "HandleMgmt.h"
#include "IscsiOnHost.h"
#include "ModelOnHost.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using vtdm_test::ReadText;
using vtdm_test::WriteText;

// Where the simulated adapters keep a port's iSCSI boot block: the first
// port's, and a Morvik's second port's.
constexpr size_t kBlockAt = 0x2000, kSecondPortBlockAt = 0x2800;

// A block in host order, filled field by field at the layout's offsets.
struct Block {
  explicit Block(size_t size) : b(size, 0) {}
  std::vector<uint8_t> b;
  Block& U16(size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
    return *this;
  }
  Block& U32(size_t at, uint32_t v) {
    U16(at, static_cast<uint16_t>(v)), U16(at + 2, static_cast<uint16_t>(v >> 16));
    return *this;
  }
  Block& Text(size_t at, const char* t) {
    memcpy(&b[at], t, strlen(t));
    return *this;
  }
  Block& V4(size_t at, const char* a) {
    inet_pton(AF_INET, a, &b[at]);
    return *this;
  }
  Block& V6(size_t at, const char* a) {
    inet_pton(AF_INET6, a, &b[at]);
    return *this;
  }
  // As NVRAM stores it: every 32-bit word's bytes reversed.
  std::string Stored() const {
    std::string s(b.begin(), b.end());
    for (size_t i = 0; i + 4 <= s.size(); i += 4) {
      std::swap(s[i], s[i + 3]);
      std::swap(s[i + 1], s[i + 2]);
    }
    return s;
  }
  // Stored, with the CRC-32 of all but the last four bytes in them (little-endian).
  std::string StoredWithCrc() const {
    std::string s = Stored();
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), s.size() - 4));
    for (int i = 0; i < 4; ++i) s[s.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
    return s;
  }
};

// The older layout: general part, initiator, target 1 enabled.
Block V1Block() {
  Block k(1024);
  k.U16(0, 0x4953).U16(2, 0x0100).U32(4, 0x1 | 0x2 | 0x8 | 0x40).Text(8, "VtBoot");
  k.b[41] = 5, k.b[42] = 3;
  k.U16(128, 0x3);
  const uint8_t mac[6] = {0x00, 0x10, 0x18, 0xAA, 0xBB, 0xCC};
  memcpy(&k.b[130], mac, 6);
  k.V4(168, "192.168.20.11").V4(172, "255.255.255.0").V4(176, "192.168.20.1");
  k.Text(180, "iqn.2001-04.com.veltrin:boot").Text(309, "bootuser").Text(342, "bootsecret12");
  k.V4(359, "192.168.20.2").V4(363, "192.168.20.3");
  k.U16(424, 1).U16(426, 3260).V4(428, "192.168.20.200").U16(432, 4);
  k.Text(434, "tgtuser").Text(467, "tgtsecret").Text(484, "iqn.2001-04.com.veltrin:storage.lun0");
  k.V4(680 + 4, "0.0.0.0");
  return k;
}

class IscsiBootCfgTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(initMutex()); }
  void TearDown() override {
    host_ = nullptr;
    model_.reset();
  }
  void Start() {
    model_.reset(new vtdm_test::ModelOnHost("demo"));
    root_ = model_->root();
    host_ = model_->Start();
    ASSERT_NE(nullptr, host_.p);
  }
  TmISCSIDevice* Device(const std::string& id) { return vtdm_test::FindISCSIDevice(host_, id); }
  std::string Nvram(const std::string& ifname) {
    std::string img;
    EXPECT_TRUE(vtdm::ReadFile(vtdm::SimAdapterDir(root_, ifname) + "/nvram.bin", img));
    return img;
  }
  void PutBlock(const std::string& ifname, const std::string& stored, size_t at = kBlockAt) {
    std::string img = Nvram(ifname);
    ASSERT_LE(at + stored.size(), img.size());
    img.replace(at, stored.size(), stored);
    std::string err;
    ASSERT_TRUE(vtdm::SetSimImage(root_, ifname, vtdm::SimImage::kNvram, img, &err)) << err;
  }
  std::string StoredBlock(const std::string& ifname, size_t size, size_t at = kBlockAt) {
    return Nvram(ifname).substr(at, size);
  }

  std::unique_ptr<vtdm_test::ModelOnHost> model_;
  std::string root_;
  TmHostPtr host_;
};

TEST_F(IscsiBootCfgTest, TheOlderLayoutReadChangedAndReadBack) {
  Start();
  TmISCSIDevice* eth1 = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, eth1);
  PutBlock("eth1", V1Block().Stored());
  ASSERT_EQ(eOk, eth1->refresh());

  ISCSI_BOOT_CFG_INFO info;
  ASSERT_EQ(eOk, eth1->GetBootCfgInfo(info));
  EXPECT_EQ(1u, info.valid);
  EXPECT_TRUE(info.ChapAuthentication);
  EXPECT_TRUE(info.UseDHCPForInitiator);
  EXPECT_FALSE(info.UseDHCPForTargetInfo);
  EXPECT_TRUE(info.TargetAsFirstHDD);
  EXPECT_FALSE(info.HBAMode);
  EXPECT_EQ(0, info.BootToIscsiTarget);
  EXPECT_STREQ("VtBoot", info.DHCPVendorID.GetString());
  EXPECT_EQ(5, info.LinkUpDelay);
  EXPECT_EQ(5, info.DHCPRequestTimeout);
  EXPECT_EQ(3, info.LUNBusyRetryCount);
  EXPECT_EQ(1, info.IPMode);
  EXPECT_STREQ("192.168.20.11", info.IPAddress.GetString());
  EXPECT_STREQ("255.255.255.0", info.IPSubnetMask.GetString());
  EXPECT_STREQ("192.168.20.1", info.IPGateway.GetString());
  EXPECT_STREQ("192.168.20.2", info.IPDNS1.GetString());
  EXPECT_STREQ("192.168.20.3", info.IPDNS2.GetString());
  EXPECT_STREQ("iqn.2001-04.com.veltrin:boot", info.InitiatorName.GetString());
  EXPECT_STREQ("bootuser", info.ChapID.GetString());
  EXPECT_STREQ("bootsecret12", info.ChapSecret.GetString());
  EXPECT_TRUE(info.BootSourceInfo[0].Enabled);
  EXPECT_EQ(3260, info.BootSourceInfo[0].TCPPort);
  EXPECT_EQ(4, info.BootSourceInfo[0].LUN);
  EXPECT_STREQ("192.168.20.200", info.BootSourceInfo[0].Address.GetString());
  EXPECT_STREQ("iqn.2001-04.com.veltrin:storage.lun0", info.BootSourceInfo[0].Name.GetString());
  EXPECT_STREQ("tgtuser", info.BootSourceInfo[0].ChapID.GetString());
  EXPECT_STREQ("tgtsecret", info.BootSourceInfo[0].ChapSecret.GetString());
  EXPECT_FALSE(info.BootSourceInfo[1].Enabled);
  EXPECT_STREQ("0.0.0.0", info.BootSourceInfo[1].Address.GetString());
  EXPECT_TRUE(info.MPIOInfo.UseIndependentTargetPortal);
  EXPECT_FALSE(info.MPIOInfo.UseIndependentTargetName);
  EXPECT_STREQ("00:10:18:AA:BB:CC", info.MPIOInfo.MACAddress.GetString());

  // Changed: boot to target 2, another address and target name, no MPIO device.
  info.BootToIscsiTarget = 2;
  info.IPAddress = "192.168.20.21";
  info.BootSourceInfo[0].Name = "iqn.2001-04.com.veltrin:storage.lun9";
  info.MPIOInfo.MACAddress = "";
  ASSERT_EQ(eOk, eth1->SetBootCfgInfo(info));
  // The block written: the held block's signature and version, the values,
  // nothing of the secondary device, the CRC at the end.
  Block want(1024);
  want.U16(0, 0x4953).U16(2, 0x0100).U32(4, 0x1 | 0x2 | 0x40 | 0x200).Text(8, "VtBoot");
  want.b[41] = 5, want.b[42] = 3;
  want.V4(168, "192.168.20.21").V4(172, "255.255.255.0").V4(176, "192.168.20.1");
  want.Text(180, "iqn.2001-04.com.veltrin:boot").Text(309, "bootuser").Text(342, "bootsecret12");
  want.V4(359, "192.168.20.2").V4(363, "192.168.20.3");
  want.U16(424, 1).U16(426, 3260).V4(428, "192.168.20.200").U16(432, 4);
  want.Text(434, "tgtuser").Text(467, "tgtsecret").Text(484, "iqn.2001-04.com.veltrin:storage.lun9");
  EXPECT_EQ(want.StoredWithCrc(), StoredBlock("eth1", 1024));

  ISCSI_BOOT_CFG_INFO back;
  ASSERT_EQ(eOk, eth1->GetBootCfgInfo(back));
  EXPECT_EQ(2, back.BootToIscsiTarget);
  EXPECT_STREQ("192.168.20.21", back.IPAddress.GetString());
  EXPECT_STREQ("iqn.2001-04.com.veltrin:storage.lun9", back.BootSourceInfo[0].Name.GetString());
  EXPECT_FALSE(back.MPIOInfo.UseIndependentTargetPortal);  // no MPIO device: both flags clear
  EXPECT_STREQ("00:00:00:00:00:00", back.MPIOInfo.MACAddress.GetString());

  // IPv6 on the older layout: refused, nothing written.
  const std::string before = StoredBlock("eth1", 1024);
  back.IPMode = 2;
  EXPECT_EQ(eIPv6BootNotSupported, eth1->SetBootCfgInfo(back));
  back.IPMode = 1;
  back.IPGateway = "gateway";
  EXPECT_EQ(eSetBootDHCPInitiatorIP4Failed, eth1->SetBootCfgInfo(back));
  back.IPGateway = "192.168.20.1";
  back.MPIOInfo.MACAddress = "00:10:18:zz:00:01";
  EXPECT_EQ(eSetBootMPIOMACAddrFailed, eth1->SetBootCfgInfo(back));
  EXPECT_EQ(before, StoredBlock("eth1", 1024));
}

TEST_F(IscsiBootCfgTest, TheMorvikLayoutWithIPv6Addresses) {
  Start();
  TmISCSIDevice* eth4 = Device("4:0:1:iscsi_eth4");
  ASSERT_NE(nullptr, eth4);
  Block k(2048);
  k.U16(0, 0x4953).U16(2, 0x0200).U32(4, 0x4 | 0x80 | 0x100 | 0x200 | 0x8).Text(8, "VtBoot6");
  k.V6(168, "fd00:30::11").V6(184, "ffff:ffff:ffff:ffff::").V6(200, "fd00:30::1").V6(216, "fd00:30::2");
  k.V6(232, "fd00:30::3").Text(248, "iqn.2001-04.com.veltrin:boot6").Text(377, "user6").Text(506, "secret6");
  k.U16(1280, 1).U16(1282, 3261).V6(1284, "fd00:30::200").U16(1300, 2).Text(1302, "t2user");
  k.Text(1431, "t2secret").Text(1448, "iqn.2001-04.com.veltrin:t2");
  PutBlock("eth4", k.Stored(), kSecondPortBlockAt);
  ASSERT_EQ(eOk, eth4->refresh());

  ISCSI_BOOT_CFG_INFO info;
  ASSERT_EQ(eOk, eth4->GetBootCfgInfo(info));
  EXPECT_EQ(2, info.IPMode);
  EXPECT_EQ(2, info.BootToIscsiTarget);  // bits 3 and 9 both set: 2
  EXPECT_TRUE(info.UseDHCPForTargetInfo);
  EXPECT_TRUE(info.HBAMode);
  EXPECT_FALSE(info.ChapAuthentication);
  EXPECT_STREQ("fd00:30::11", info.IPAddress.GetString());
  EXPECT_STREQ("ffff:ffff:ffff:ffff::", info.IPSubnetMask.GetString());
  EXPECT_STREQ("fd00:30::3", info.IPDNS2.GetString());
  EXPECT_STREQ("iqn.2001-04.com.veltrin:boot6", info.InitiatorName.GetString());
  EXPECT_STREQ("user6", info.ChapID.GetString());
  EXPECT_FALSE(info.BootSourceInfo[0].Enabled);
  EXPECT_TRUE(info.BootSourceInfo[1].Enabled);
  EXPECT_EQ(3261, info.BootSourceInfo[1].TCPPort);
  EXPECT_EQ(2, info.BootSourceInfo[1].LUN);
  EXPECT_STREQ("fd00:30::200", info.BootSourceInfo[1].Address.GetString());
  EXPECT_STREQ("iqn.2001-04.com.veltrin:t2", info.BootSourceInfo[1].Name.GetString());
  EXPECT_STREQ("t2secret", info.BootSourceInfo[1].ChapSecret.GetString());

  // Back to IPv4 with an MPIO device; target 1 takes an address.
  info.IPMode = 1;
  info.IPAddress = "192.168.30.11";
  info.IPSubnetMask = "255.255.255.0";
  info.IPGateway = "192.168.30.1";
  info.IPDNS1 = "192.168.30.2";
  info.IPDNS2 = "192.168.30.3";
  info.BootSourceInfo[0].Address = "192.168.30.200";
  info.BootSourceInfo[1].Address = "192.168.30.201";
  info.MPIOInfo.MACAddress = "00:10:18:01:02:03";
  info.MPIOInfo.UseIndependentTargetName = true;
  info.BootToIscsiTarget = 1;
  ASSERT_EQ(eOk, eth4->SetBootCfgInfo(info));
  Block want(2048);
  want.U16(0, 0x4953).U16(2, 0x0200).U32(4, 0x4 | 0x80).Text(8, "VtBoot6");
  want.U16(128, 0x1 | 0x4);
  const uint8_t mac[6] = {0x00, 0x10, 0x18, 0x01, 0x02, 0x03};
  memcpy(&want.b[130], mac, 6);
  want.V4(168, "192.168.30.11").V4(184, "255.255.255.0").V4(200, "192.168.30.1").V4(216, "192.168.30.2");
  want.V4(232, "192.168.30.3").Text(248, "iqn.2001-04.com.veltrin:boot6").Text(377, "user6").Text(506, "secret6");
  want.V4(704 + 4, "192.168.30.200");
  want.U16(1280, 1).U16(1282, 3261).V4(1284, "192.168.30.201").U16(1300, 2).Text(1302, "t2user");
  want.Text(1431, "t2secret").Text(1448, "iqn.2001-04.com.veltrin:t2");
  EXPECT_EQ(want.StoredWithCrc(), StoredBlock("eth4", 2048, kSecondPortBlockAt));
  ISCSI_BOOT_CFG_INFO back;
  ASSERT_EQ(eOk, eth4->GetBootCfgInfo(back));
  EXPECT_EQ(1, back.IPMode);
  EXPECT_STREQ("192.168.30.201", back.BootSourceInfo[1].Address.GetString());
  EXPECT_TRUE(back.MPIOInfo.UseIndependentTargetName);
  EXPECT_STREQ("00:10:18:01:02:03", back.MPIOInfo.MACAddress.GetString());

  // A target address of the wrong family is refused before anything is written.
  const std::string before = StoredBlock("eth4", 2048, kSecondPortBlockAt);
  back.BootSourceInfo[0].Address = "fd00::1";
  EXPECT_EQ(eInvalidBootSrcIP4AddFailed, eth4->SetBootCfgInfo(back));
  back.IPMode = 2;
  EXPECT_EQ(eSetBootCfgInitiatorIPv6Failed, eth4->SetBootCfgInfo(back));
  EXPECT_EQ(before, StoredBlock("eth4", 2048, kSecondPortBlockAt));
}

TEST_F(IscsiBootCfgTest, ABlockShorterThanItsLayoutIsRefused) {
  Start();
  TmISCSIDevice* eth1 = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, eth1);
  // The 1,024-byte block says it has the longer layout.
  Block k = V1Block();
  k.U16(2, 0x0200);
  PutBlock("eth1", k.Stored());
  ASSERT_EQ(eOk, eth1->refresh());
  ISCSI_BOOT_CFG_INFO info;
  EXPECT_EQ(eInvalidBootCfgBuffer, eth1->GetBootCfgInfo(info));
  EXPECT_EQ(0u, info.valid);
  const std::string before = StoredBlock("eth1", 1024);
  EXPECT_EQ(eInvalidBootCfgBuffer, eth1->SetBootCfgInfo(info));
  EXPECT_EQ(before, StoredBlock("eth1", 1024));
}

TEST_F(IscsiBootCfgTest, NegotiationDefaultsFromTheConfigurationFile) {
  Start();
  TmISCSIDevice* eth1 = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, eth1);
  ISCSI_NEGOTIATION_R_INFO n;
  ASSERT_EQ(eOk, eth1->GetNegotiationInfo(n));
  // The simulated host's iscsid.conf: InitialR2T No, ImmediateData Yes,
  // FirstBurstLength 262144, MaxBurstLength 16776192.
  EXPECT_FALSE(n.InitialR2T);
  EXPECT_TRUE(n.ImmediateData);
  EXPECT_EQ(262144u, n.FirstBurstLength);
  EXPECT_EQ(16776192u, n.MaxBurstLength);
  EXPECT_EQ(1u, n.MaxOutstandingR2T);
  EXPECT_EQ(1u, n.MaxConnections);
  EXPECT_EQ(2u, n.DefaultTimeToWait);
  EXPECT_EQ(20u, n.DefaultTimeToRetain);
  EXPECT_TRUE(n.DataSequenceInOrder);
  EXPECT_TRUE(n.DataPDUInOrder);

  // Without MaxBurstLength: the first burst and R2T values only, and 1.
  WriteText(root_ + "/etc/iscsi/iscsid.conf",
            "node.session.iscsi.FirstBurstLength = 65536\nnode.session.iscsi.InitialR2T = Yes\n");
  TmISCSIDeviceImp* imp = static_cast<TmISCSIDeviceImp*>(eth1->impObj());
  EXPECT_EQ(eFailed, imp->GetDefaultNegotiationValues());
  ASSERT_EQ(eOk, eth1->GetNegotiationInfo(n));
  EXPECT_EQ(65536u, n.FirstBurstLength);
  EXPECT_EQ(1u, n.MaxOutstandingR2T);
  EXPECT_EQ(0u, n.MaxBurstLength);
  EXPECT_EQ(0u, n.MaxConnections);
  EXPECT_FALSE(n.InitialR2T);
}

TEST_F(IscsiBootCfgTest, TheSessionsErrorRecoveryLevelIsItsErl) {
  Start();
  TmISCSIDevice* eth1 = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, eth1);
  const std::string erl = root_ + "/sys/class/iscsi_session/session1/erl";
  ASSERT_EQ(0, unlink(erl.c_str()));
  WriteText(erl, "2\n");
  ASSERT_EQ(eOk, eth1->refresh());
  TmISCSISessionPtr session;
  ASSERT_EQ(eOk, eth1->GetSession(U16{0}, session, false));
  ISCSI_SESSION_R_INFO si;
  ASSERT_EQ(eOk, session->GetISCSISessionInfo(si));
  EXPECT_EQ(2u, si.ErrorRecoveryLevel);  // the recovery time-out (120) is another value
}

}  // namespace
