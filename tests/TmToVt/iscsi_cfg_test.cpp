// The iSCSI configuration and views on the demo host: the boot configuration
// of eth1's iSCSI device read, changed and read back; its iface files and
// general configuration against the root's iface folder; iface files written
// through the facade reaching that folder with their change tracking; the
// boot target of the description ("boot eth1
// target=iqn.2001-04.com.veltrin:storage.lun0" and its two "lun" lines) with
// its LUNs, their session and their volumes; the argument statuses.
#include "../ObjServices/TraceCapture.h"
#include "ApiTestUtil.h"
#include "SimAdapter.h"
#include "TestRoot.h"
#include "VtCallFrame.h"
#include "VtSharedMem.h"

#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using vtdm_test::Children;
using vtdm_test::DrainEvents;

const char kBootTarget[] = "iqn.2001-04.com.veltrin:storage.lun0";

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

VtDM_ISCSI_IFACE_INFO_EX NewIface(const char* name, eVtDM_ISCSI_IFACE_FILE_STATE state) {
  VtDM_ISCSI_IFACE_INFO_EX r;
  memset(&r, 0, sizeof r);
  strncpy(r.IFaceFileName, name, sizeof r.IFaceFileName - 1);
  r.IFaceFileInfo.ModifiedState = state;
  r.IFaceFileInfo.IPCategory = VtDM_kUNSPECIFIED;
  r.IFaceFileInfo.IsIPv4 = 1;
  r.IFaceFileInfo.MTU = 0xFFFFFFFF;
  r.IFaceFileInfo.VLAN_ID = 0xFFFFFFFF;
  r.IFaceFileInfo.IFACE_NUM = 0xFFFFFFFF;
  return r;
}

class IscsiCfg : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, +api.status);
    ifaceDir = api.root() + "/var/lib/iscsi/ifaces";
    // The root's iface file of eth1 gives its iSCSI function's address.
    std::string mac;
    for (const std::string& f : DirEntries(ifaceDir)) {
      const std::string text = vtdm_test::ReadText(ifaceDir + "/" + f);
      const std::string key = "iface.hwaddress = ";
      if (text.find("iface.net_ifacename = eth1\n") != std::string::npos && text.find(key) != std::string::npos)
        mac = text.substr(text.find(key) + key.size(), 17);
    }
    ASSERT_EQ(17u, mac.size());
    bootIface = mac;
    VtDM_UINT8 want[6];
    for (int i = 0; i < 6; ++i) want[i] = static_cast<VtDM_UINT8>(strtoul(mac.substr(3 * i, 2).c_str(), nullptr, 16));
    for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
      for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p))
          for (VtDM_UINT32 d : Children(VtDM_GetISCSIHandles, f)) {
            VtDM_ISCSI_R_INFO info;
            VtDM_ISCSI_R_INFO* one[1] = {&info};
            memset(&info, 0, sizeof info);
            info.Version = 1;
            if (VtDM_GetISCSIInfos(1, &d, one) == VtDM_eOk && memcmp(info.MACAddress.MAC_Address, want, 6) == 0) {
              eth1 = d;
              eth1Function = f;
            }
          }
    ASSERT_NE(0u, eth1) << "the iSCSI device of eth1";
    ASSERT_EQ(VtDM_eOk, Vt_getHostHandle(&host));
  }
  // Creates an iface file of eth1's device with a static IPv4 address.
  void CreateIface(const char* name, const char* address) {
    VtDM_ISCSI_IFACE_INFO_EX rec = NewIface(name, VtDM_kCreated);
    rec.IFaceFileInfo.IPCategory = VtDM_kSTATIC;
    strcpy(rec.IFaceFileInfo.IPv4Address, address);
    strcpy(rec.IFaceFileInfo.IPv4SubnetMask, "255.255.255.0");
    VtDM_ISCSI_IFACE_INFO_EX* one[1] = {&rec};
    ASSERT_EQ(VtDM_eOk, VtDM_SetiSCSIIFaceFileInfo(eth1, 1, one));
  }
  vtdm_test::ApiOnHost api;
  std::string ifaceDir, bootIface;  // bootIface: eth1's iSCSI MAC, its iface's name after "kzx2i."
  VtDM_UINT32 eth1 = 0, eth1Function = 0, host = 0;
};

// ---- iface files and general configuration ------------------------------------------

TEST_F(IscsiCfg, IfaceFileIsCreatedInTheRootListedCountedAndAnnouncedOnTheHost) {
  // Of the root's own iface files only eth1's boot iface carries an address
  // (192.168.20.11, what the boot firmware gave it): it is the device's one.
  VtDM_UINT32 count = 9;
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSIIFaceFileInfo(eth1, &count, nullptr));
  EXPECT_EQ(1u, count);
  DrainEvents();
  CreateIface("vt.test0", "192.168.20.50");
  const std::string file = vtdm_test::ReadText(ifaceDir + "/vt.test0");
  EXPECT_NE(std::string::npos, file.find("iface.iscsi_ifacename = vt.test0")) << file;
  EXPECT_NE(std::string::npos, file.find("192.168.20.50")) << file;
  auto events = DrainEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(host, events[0].first) << "announced on the host's handle";
  EXPECT_EQ(static_cast<VtDM_UINT32>(SET_ISCSI_IFACE_FILE_INFO), events[0].second);
  VtDM_UINT32 seq = 0;
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(eth1, &seq, VtDM_NO_OP_1, VtDM_SET_ISCSI_IFACE_FILE_INFO_MASK_2));
  EXPECT_EQ(1u, seq) << "counted on the device";

  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSIIFaceFileInfo(eth1, &count, nullptr));
  ASSERT_EQ(2u, count);
  auto recs = Records<VtDM_ISCSI_IFACE_INFO>(3);
  auto ptrs = Pointers(recs);
  count = 3;  // more than there are: the third is left alone
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSIIFaceFileInfo(eth1, &count, ptrs.data()));
  // The folder's order is the file system's: the two in either order.
  std::set<std::string> names = {FieldText(recs[0].ifaceFileName, 65), FieldText(recs[1].ifaceFileName, 65)};
  EXPECT_EQ(1u, names.count("vt.test0"));
  EXPECT_EQ(1u, names.count("kzx2i." + bootIface));
  EXPECT_EQ(0x5A, +recs[2].ifaceFileName[0]);

  auto ex = Records<VtDM_ISCSI_IFACE_INFO_EX>(2);
  auto exPtrs = Pointers(ex);
  count = 2;
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSIIFaceFileInfoEx(eth1, &count, exPtrs.data()));
  const size_t mine = FieldText(ex[0].IFaceFileName, 65) == "vt.test0" ? 0 : 1;
  EXPECT_EQ("vt.test0", FieldText(ex[mine].IFaceFileName, 65));
  EXPECT_EQ("192.168.20.50", FieldText(ex[mine].IFaceFileInfo.IPv4Address, 64));
  EXPECT_EQ(1, +ex[mine].IFaceFileInfo.IsIPv4);
  EXPECT_EQ(0x5A, +ex[mine].IFaceFileInfo.Key[0]) << "the inner key is not written";
  EXPECT_EQ(0x5A5A5A5Au, +ex[mine].IFaceFileInfo.ReturnCode) << "not written";
  EXPECT_EQ("kzx2i." + bootIface, FieldText(ex[1 - mine].IFaceFileName, 65));
  EXPECT_EQ("192.168.20.11", FieldText(ex[1 - mine].IFaceFileInfo.IPv4Address, 64));

  // Count 0 on a fill call; a handle of another kind.
  count = 0;
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetiSCSIIFaceFileInfo(eth1, &count, ptrs.data()));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetiSCSIIFaceFileInfoEx(eth1, &count, exPtrs.data()));
  EXPECT_EQ(VtDM_eISCSIHashNotFound, VtDM_GetiSCSIIFaceFileInfo(eth1Function, &count, nullptr));
  EXPECT_EQ(VtDM_eISCSIHashNotFound, VtDM_GetiSCSIIFaceFileInfoEx(eth1Function, &count, nullptr));

  // The fill call traces the count it was given, the count query the count.
  count = 2;
  std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] {
    EXPECT_EQ(VtDM_eOk, VtDM_GetiSCSIIFaceFileInfoEx(eth1, &count, exPtrs.data()));
    EXPECT_EQ(VtDM_eOk, VtDM_GetiSCSIIFaceFileInfoEx(eth1, &count, nullptr));
    EXPECT_EQ(VtDM_eISCSIHashNotFound, VtDM_GetiSCSIIFaceFileInfoEx(eth1Function, &count, nullptr));
  });
  EXPECT_EQ(2, vtdm_test::CountOf(trace, "Vt_getiSCSIIFaceFileInfoEx: lookupHandle  status = 0\n ")) << trace;
  EXPECT_EQ(1, vtdm_test::CountOf(trace, "Vt_getiSCSIIFaceFileInfoEx: lookupHandle  status = 6\n ")) << trace;
  EXPECT_EQ(1, vtdm_test::CountOf(trace, "Vt_getiSCSIIFaceFileInfoEx: *nIFaceFileCnt : 2 \n")) << trace;
  EXPECT_EQ(1, vtdm_test::CountOf(trace, "Vt_getiSCSIIFaceFileInfoEx: nIFaceFileCnt  = 2 \n ")) << trace;

  // Deleted again.
  VtDM_ISCSI_IFACE_INFO_EX del = NewIface("vt.test0", VtDM_kDeleted);
  VtDM_ISCSI_IFACE_INFO_EX* one[1] = {&del};
  ASSERT_EQ(VtDM_eOk, VtDM_SetiSCSIIFaceFileInfo(eth1, 1, one));
  for (const std::string& f : DirEntries(ifaceDir)) EXPECT_NE("vt.test0", f);
}

TEST_F(IscsiCfg, IfaceWriteTracesWhatItWritesAndTheNumbersItCompares) {
  VtDM_ISCSI_IFACE_INFO_EX rec = NewIface("vt.trace0", VtDM_kCreated);
  rec.IFaceFileInfo.IPCategory = VtDM_kSTATIC;
  rec.IFaceFileInfo.MTU = 4321;
  strcpy(rec.IFaceFileInfo.IPv4Address, "192.168.20.61");
  VtDM_ISCSI_IFACE_INFO_EX* one[1] = {&rec};
  std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] {
    EXPECT_EQ(VtDM_eOk, VtDM_SetiSCSIIFaceFileInfo(eth1, 1, one));
  });
  const char* const lines[] = {
      "Vt_setiSCSIIFaceFileInfo: *nIFaceFileCnt : 1 \n",
      "Vt_setiSCSIIFaceFileInfo: Vt_getSequenceNumber uSequenceNumber  = 0 \n",
      "Vt_setiSCSIIFaceFileInfo: iFace.MTU :  4321.\n",
      "Vt_setiSCSIIFaceFileInfo: iFace.ModifiedState :  2.\n",
      "Vt_setiSCSIIFaceFileInfo: new pISCSI sequence number  = 1 ",
      "Vt_setiSCSIIFaceFileInfo: Out.\n",
  };
  size_t at = 0;
  for (const char* line : lines) {
    size_t found = trace.find(line, at);
    ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line << "\n" << trace;
    at = found + strlen(line);
  }
  // Another process counted a change this one has not seen: refused with
  // both numbers, nothing written.
  ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(eth1, VtDM_NO_OP_1, VtDM_SET_ISCSI_IFACE_FILE_INFO_MASK_2));
  rec = NewIface("vt.trace1", VtDM_kCreated);
  trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] {
    EXPECT_EQ(VtDM_eInvalidSequenceNumber, VtDM_SetiSCSIIFaceFileInfo(eth1, 1, one));
  });
  EXPECT_EQ(1, vtdm_test::CountOf(trace, "Vt_setiSCSIIFaceFileInfo: VtDM_eInvalidSequenceNumber pISCSI nSN  = 1 SMSN  = 2\n"))
      << trace;
  for (const std::string& f : DirEntries(ifaceDir)) EXPECT_NE("vt.trace1", f);
}

TEST_F(IscsiCfg, GeneralConfigurationSizeQueryAndFill) {
  // The boot iface's address alone: the head and one entry (280 + 872).
  VtDM_UINT32 needed = 0;
  ASSERT_EQ(VtDM_eBufferTooSmall, VtDM_GetISCSIGeneralCfgInfo(eth1, nullptr, &needed));
  EXPECT_EQ(1152u, needed);
  CreateIface("vt.test1", "192.168.20.51");
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(eth1, 0xFFFFFFFF));
  ASSERT_EQ(VtDM_eBufferTooSmall, VtDM_GetISCSIGeneralCfgInfo(eth1, nullptr, &needed));
  ASSERT_EQ(2024u, needed) << "two entries";

  // A buffer one entry short is refused with the size it needs, untouched.
  std::vector<unsigned char> small(1152, 0x5A);
  VtDM_UINT32 size = static_cast<VtDM_UINT32>(small.size());
  EXPECT_EQ(VtDM_eBufferTooSmall,
            VtDM_GetISCSIGeneralCfgInfo(eth1, reinterpret_cast<VtDM_ISCSI_GENERAL_CFG_EX_INFO*>(small.data()), &size));
  EXPECT_EQ(2024u, size);
  for (unsigned char c : small) ASSERT_EQ(0x5A, c);

  std::vector<unsigned char> buf(needed, 0);
  auto* info = reinterpret_cast<VtDM_ISCSI_GENERAL_CFG_EX_INFO*>(buf.data());
  size = needed;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIGeneralCfgInfo(eth1, info, &size));
  ASSERT_EQ(2u, info->CfgEntryCount);
  const size_t mine = FieldText(info->CfgEntry[0].IfaceCfg.Key, 256) == "vt.test1" ? 0 : 1;
  EXPECT_EQ(VtDM_kIfaceType, info->CfgEntry[mine].EntryType);
  EXPECT_EQ("vt.test1", FieldText(info->CfgEntry[mine].IfaceCfg.Key, 256));
  EXPECT_EQ("192.168.20.51", FieldText(info->CfgEntry[mine].IfaceCfg.IPv4Address, 64));
  EXPECT_EQ(VtDM_kIfaceType, info->CfgEntry[1 - mine].EntryType);
  EXPECT_EQ("kzx2i." + bootIface, FieldText(info->CfgEntry[1 - mine].IfaceCfg.Key, 256));
  EXPECT_EQ("192.168.20.11", FieldText(info->CfgEntry[1 - mine].IfaceCfg.IPv4Address, 64));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetISCSIGeneralCfgInfo(eth1, info, nullptr));
  EXPECT_EQ(VtDM_eFailed, VtDM_GetISCSIGeneralCfgInfo(eth1Function, info, &size));
}

TEST_F(IscsiCfg, IfaceNamesThatLeaveTheIfaceFolderAreRefused) {
  DrainEvents();
  const std::vector<std::string> before = DirEntries(ifaceDir);
  for (const char* bad : {"../evil", "a/b", "a..b", "", "/etc/passwd", ".."}) {
    VtDM_ISCSI_IFACE_INFO_EX rec = NewIface(bad, VtDM_kCreated);
    VtDM_ISCSI_IFACE_INFO_EX* one[1] = {&rec};
    EXPECT_EQ(VtDM_eInvalidParams, VtDM_SetiSCSIIFaceFileInfo(eth1, 1, one)) << bad;

    std::vector<unsigned char> buf(1152, 0);
    auto* g = reinterpret_cast<VtDM_ISCSI_GENERAL_CFG_EX_INFO*>(buf.data());
    g->Version = 1;
    g->CfgEntryCount = 1;
    g->CfgEntry[0].EntryType = VtDM_kIfaceType;
    g->CfgEntry[0].IfaceCfg = rec.IFaceFileInfo;
    strncpy(g->CfgEntry[0].IfaceCfg.Key, bad, 255);
    EXPECT_EQ(VtDM_eInvalidParams, VtDM_SetISCSIGeneralCfgInfo(eth1, g)) << bad;
  }
  EXPECT_EQ(before, DirEntries(ifaceDir));
  EXPECT_TRUE(DrainEvents().empty()) << "a refused write posts nothing";
}

TEST_F(IscsiCfg, IfaceSetArguments) {
  VtDM_ISCSI_IFACE_INFO_EX rec = NewIface("vt.test1", VtDM_kCreated);
  VtDM_ISCSI_IFACE_INFO_EX* one[1] = {&rec};
  VtDM_ISCSI_IFACE_INFO_EX* none[1] = {nullptr};
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_SetiSCSIIFaceFileInfo(eth1, 1, nullptr));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_SetiSCSIIFaceFileInfo(eth1, 0, one));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_SetiSCSIIFaceFileInfo(eth1, 1, none));
  EXPECT_EQ(VtDM_eInvalidTmISCSIDeviceHash, VtDM_SetiSCSIIFaceFileInfo(eth1Function, 1, one));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_SetISCSIGeneralCfgInfo(eth1, nullptr));
  std::vector<unsigned char> buf(1152, 0);
  auto* g = reinterpret_cast<VtDM_ISCSI_GENERAL_CFG_EX_INFO*>(buf.data());
  g->Version = 1;
  EXPECT_EQ(VtDM_eInvalidTmISCSIDeviceHash, VtDM_SetISCSIGeneralCfgInfo(eth1Function, g));
}

TEST_F(IscsiCfg, GeneralConfigurationWriteIsCountedAndAnnouncedOnTheDevice) {
  DrainEvents();
  std::vector<unsigned char> buf(1152, 0);
  auto* g = reinterpret_cast<VtDM_ISCSI_GENERAL_CFG_EX_INFO*>(buf.data());
  g->Version = 2;
  g->CfgEntryCount = 1;
  g->CfgEntry[0].EntryType = VtDM_kIfaceType;
  g->CfgEntry[0].IfaceCfg = NewIface("vt.test2", VtDM_kCreated).IFaceFileInfo;
  g->CfgEntry[0].IfaceCfg.IPCategory = VtDM_kSTATIC;
  strcpy(g->CfgEntry[0].IfaceCfg.IPv4Address, "192.168.20.52");
  strncpy(g->CfgEntry[0].IfaceCfg.Key, "vt.test2", 255);
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetISCSIGeneralCfgInfo(eth1, g));
  for (const std::string& f : DirEntries(ifaceDir)) EXPECT_NE("vt.test2", f);
  g->Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_SetISCSIGeneralCfgInfo(eth1, g));
  EXPECT_NE(std::string::npos, vtdm_test::ReadText(ifaceDir + "/vt.test2").find("vt.test2"));
  auto events = DrainEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(eth1, events[0].first) << "announced on the device's handle";
  EXPECT_EQ(static_cast<VtDM_UINT32>(SET_ISCSI_GENERAL_CFG_INFO), events[0].second);
}

// An iface file the host's iSCSI tools refuse to write fails the general
// write with the refusal's status; nothing is counted or announced and the
// file stays as it was. The boot iface of eth1 is held by session 1: its VLAN
// cannot change while the session runs (the tools ask for a logout), its
// address change asks the sessions to log in again (written, and so counted);
// an iface the tools do not know cannot be updated at all.
TEST_F(IscsiCfg, AGeneralWriteReportsTheIfaceFilesTheHostsToolsRefused) {
  const std::string boot = "kzx2i." + bootIface;
  // The general writes counted on the device; none before the shared
  // segment holds any change of it.
  auto writes = [this]() {
    VtDM_UINT32 seq = 0;
    const VtDM_Status status =
        Vt_getSequenceNumber(eth1, &seq, VtDM_SET_ISCSI_GENERAL_CFG_INFO_MASK_1, VtDM_NO_OP_2);
    EXPECT_TRUE(status == VtDM_eOk || status == VtDM_eGlobalNotFound) << status;
    return status == VtDM_eOk ? seq : 0u;
  };
  struct Case {
    const char* what;
    std::string name;
    VtDM_UINT32 vlan;
    const char* address;  // a static IPv4 address to write, or null
    VtDM_Status status;
    bool counted;
  } cases[] = {
      {"VLAN of the iface a session uses", boot, 12, nullptr, VtDM_eIscsiNeedLogout, false},
      {"an iface the tools do not know", "vt.nosuch", 12, nullptr, VtDM_eSetIFaceFileFailed, false},
      {"address of the iface a session uses", boot, 0xFFFFFFFF, "192.168.20.12", VtDM_eIscsiNeedRelogin, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = vtdm_test::ReadText(ifaceDir + "/" + boot);
    const VtDM_UINT32 seqBefore = writes();
    DrainEvents();
    std::vector<unsigned char> buf(1152, 0);
    auto* g = reinterpret_cast<VtDM_ISCSI_GENERAL_CFG_EX_INFO*>(buf.data());
    g->Version = 1;
    g->CfgEntryCount = 1;
    g->CfgEntry[0].EntryType = VtDM_kIfaceType;
    g->CfgEntry[0].IfaceCfg = NewIface(c.name.c_str(), VtDM_kUpdated).IFaceFileInfo;
    g->CfgEntry[0].IfaceCfg.VLAN_ID = c.vlan;
    if (c.address != nullptr) {
      g->CfgEntry[0].IfaceCfg.IPCategory = VtDM_kSTATIC;
      strcpy(g->CfgEntry[0].IfaceCfg.IPv4Address, c.address);
    }
    strncpy(g->CfgEntry[0].IfaceCfg.Key, c.name.c_str(), 255);
    EXPECT_EQ(c.status, VtDM_SetISCSIGeneralCfgInfo(eth1, g));
    EXPECT_EQ(before, vtdm_test::ReadText(ifaceDir + "/" + boot));
    EXPECT_EQ(seqBefore + (c.counted ? 1 : 0), writes());
    EXPECT_EQ(c.counted ? 1u : 0u, DrainEvents().size());
  }
}

// ---- boot configuration ------------------------------------------------------------

// An empty boot block of the older layout (its signature "IS" and version
// 1.0, nothing else) put where the simulated adapter keeps the port's iSCSI
// boot block; NVRAM holds each 32-bit word byte-reversed.
void SeedBootBlock(const std::string& root, const std::string& ifname) {
  constexpr size_t kBlockAt = 0x2000;
  std::string block(1024, '\0');
  block[0] = 0x53, block[1] = 0x49, block[2] = 0x00, block[3] = 0x01;
  for (size_t i = 0; i + 4 <= block.size(); i += 4) {
    std::swap(block[i], block[i + 3]);
    std::swap(block[i + 1], block[i + 2]);
  }
  std::string img;
  ASSERT_TRUE(vtdm::ReadFile(vtdm::SimAdapterDir(root, ifname) + "/nvram.bin", img));
  ASSERT_LE(kBlockAt + block.size(), img.size());
  img.replace(kBlockAt, block.size(), block);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimImage(root, ifname, vtdm::SimImage::kNvram, img, &err)) << err;
}

TEST_F(IscsiCfg, BootConfigurationIsReadChangedAndReadBack) {
  SeedBootBlock(api.root(), "eth1");
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(eth1, 0xFFFFFFFF));
  VtDM_ISCSI_BOOT_CFG_INFO cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.Version = 1;
  cfg.IPMode = 1;
  cfg.IPAddress.sin_family = 2;
  const unsigned char addr[4] = {192, 168, 20, 11}, mask[4] = {255, 255, 255, 0}, gw[4] = {192, 168, 20, 1};
  memcpy(&cfg.IPAddress.addr_ipv4, addr, 4);
  memcpy(&cfg.IPSubnetMask.addr_ipv4, mask, 4);
  memcpy(&cfg.IPGateway.addr_ipv4, gw, 4);
  strcpy(cfg.InitiatorName, "iqn.2001-04.com.veltrin:boot");
  strcpy(cfg.BootSourceInfo[0].Name, kBootTarget);
  strcpy(cfg.BootSourceInfo[0].Address, "192.168.20.200");
  cfg.BootSourceInfo[0].TCPPort = 3260;
  cfg.BootSourceInfo[0].LUN = 4;
  cfg.BootSourceInfo[0].Enabled = 1;
  cfg.BootSourceInfo[1].Enabled = 2;  // only 1 counts
  strcpy(cfg.BootSourceInfo[1].Address, "0.0.0.0");
  cfg.ChapAuthentication = 1;
  cfg.LinkUpDelay = 12;
  strcpy(cfg.IPDNS1, "192.168.20.2");
  strcpy(cfg.IPDNS2, "192.168.20.3");
  DrainEvents();
  ASSERT_EQ(VtDM_eOk, VtDM_SetISCSIBootCfgInfo(eth1, &cfg));
  auto events = DrainEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(eth1, events[0].first);
  EXPECT_EQ(static_cast<VtDM_UINT32>(SET_ISCSI_BOOT_CFG_INFO), events[0].second);

  auto back = Records<VtDM_ISCSI_BOOT_CFG_INFO>(1);
  auto ptrs = Pointers(back);
  VtDM_Status got = VtDM_eFailed;
  const std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] {
    got = VtDM_GetISCSIBootCfgInfo(1, &eth1, ptrs.data());
  });
  ASSERT_EQ(VtDM_eOk, got);
  // The read traces each address it converts, in this order, the flag of
  // each boot target as the object holds it, and the initiator's name.
  const char* const lines[] = {
      "Vt_getISCSIBootCfgInfo:  info.BootSourceInfo[n].Enabled  = 1 \n ",
      "Vt_getISCSIBootCfgInfo: InitiatorName is iqn.2001-04.com.veltrin:boot\n ",
      "Vt_getISCSIBootCfgInfo: IPAddress is 192.168.20.11\n ",
      "Vt_getISCSIBootCfgInfo: IPAddress V6 conversion failed. Now check on V4 \n ",
      "Vt_getISCSIBootCfgInfo: IPAddress V4 conversion succeeded. \n ",
      "Vt_getISCSIBootCfgInfo: IPSubnetMask is 255.255.255.0\n ",
      "Vt_getISCSIBootCfgInfo: IPSubnetMask V4 conversion succeeded. \n ",
      "Vt_getISCSIBootCfgInfo: IPGateway is 192.168.20.1\n ",
      "Vt_getISCSIBootCfgInfo: IPGateway V4 conversion succeeded. \n ",
  };
  size_t at = 0;
  for (const char* line : lines) {
    size_t found = trace.find(line, at);
    ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line << "\n" << trace;
    at = found + strlen(line);
  }
  EXPECT_EQ(2, vtdm_test::CountOf(trace, "info.BootSourceInfo[n].Enabled"));
  EXPECT_EQ(0, vtdm_test::CountOf(trace, "V6 conversion succeeded"));
  const VtDM_ISCSI_BOOT_CFG_INFO& b = back[0];
  EXPECT_EQ(0u, +b.Version) << "a returned record reads Version 0";
  EXPECT_EQ("iqn.2001-04.com.veltrin:boot", FieldText(b.InitiatorName, 256));
  EXPECT_EQ(kBootTarget, FieldText(b.BootSourceInfo[0].Name, 256));
  EXPECT_EQ("192.168.20.200", FieldText(b.BootSourceInfo[0].Address, 256));
  EXPECT_EQ(3260, +b.BootSourceInfo[0].TCPPort);
  EXPECT_EQ(4, +b.BootSourceInfo[0].LUN);
  EXPECT_EQ(1, +b.BootSourceInfo[0].Enabled);
  EXPECT_EQ(0, +b.BootSourceInfo[1].Enabled);
  EXPECT_EQ(1, +b.ChapAuthentication);
  EXPECT_EQ(12, +b.LinkUpDelay);
  EXPECT_EQ(1, +b.IPMode);
  EXPECT_EQ(2, +b.IPAddress.sin_family);
  EXPECT_EQ(0, memcmp(addr, &b.IPAddress.addr_ipv4, 4));
  EXPECT_EQ(0, memcmp(mask, &b.IPSubnetMask.addr_ipv4, 4));
  EXPECT_EQ(0, memcmp(gw, &b.IPGateway.addr_ipv4, 4));
  EXPECT_EQ("192.168.20.2", FieldText(b.IPDNS1, 256));

  // The returned record's Version is 0: handed back as it is, refused.
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetISCSIBootCfgInfo(1, &eth1, ptrs.data()));
  // A second record pointer that is null: the first is filled, then 1.
  back[0].Version = 1;
  back[0].LinkUpDelay = 0x5A;
  VtDM_UINT32 two[2] = {eth1, eth1};
  VtDM_ISCSI_BOOT_CFG_INFO* firstOnly[2] = {&back[0], nullptr};
  EXPECT_EQ(VtDM_eFailed, VtDM_GetISCSIBootCfgInfo(2, two, firstOnly));
  EXPECT_EQ(12, +back[0].LinkUpDelay);
}

TEST_F(IscsiCfg, BootConfigurationArgumentsAndHandles) {
  auto recs = Records<VtDM_ISCSI_BOOT_CFG_INFO>(1);
  auto ptrs = Pointers(recs);
  VtDM_ISCSI_BOOT_CFG_INFO* none[1] = {nullptr};
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetISCSIBootCfgInfo(1, &eth1, nullptr));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetISCSIBootCfgInfo(1, nullptr, ptrs.data()));
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_GetISCSIBootCfgInfo(0, &eth1, ptrs.data()));
  EXPECT_EQ(VtDM_eFailed, VtDM_GetISCSIBootCfgInfo(1, &eth1, none));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_SetISCSIBootCfgInfo(eth1, nullptr));
  VtDM_UINT32 nothing = 0xFEEDF00D;
  EXPECT_EQ(VtDM_eFailed, VtDM_GetISCSIBootCfgInfo(1, &nothing, ptrs.data()));
  EXPECT_EQ(VtDM_eFailed, VtDM_SetISCSIBootCfgInfo(nothing, &recs[0]));
  // A function of an adapter before the Zr4 generation holds no
  // configuration of its own; a handle of another kind neither.
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetISCSIBootCfgInfo(1, &eth1Function, ptrs.data()));
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetISCSIBootCfgInfo(eth1Function, &recs[0]));
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetISCSIBootCfgInfo(host, &recs[0]));
  // The Version is checked after the block: a held block wins.
  recs[0].Version = 2;
  {
    VtSMBlockingHelper other;
    other.VtSetBlocking(eth1, SET_ISCSI_BOOT_CFG_INFO);
    ASSERT_TRUE(other.VtIsBlocked());
    EXPECT_EQ(VtDM_eSMInBusyState, VtDM_SetISCSIBootCfgInfo(eth1, &recs[0]));
  }
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetISCSIBootCfgInfo(eth1, &recs[0]));
}

// ---- target and LUN views ------------------------------------------------------------

TEST_F(IscsiCfg, BootTargetItsLunsSessionsAndVolumes) {
  std::vector<VtDM_UINT32> targets = Children(VtDM_GetHostiSCSITargetHandles, host);
  ASSERT_FALSE(targets.empty());
  auto recs = Records<VtDM_TARGET_R_INFO>(targets.size());
  auto ptrs = Pointers(recs);
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSITargetInfos(static_cast<VtDM_UINT32>(targets.size()), targets.data(), ptrs.data()));
  size_t boot = targets.size();
  for (size_t i = 0; i < targets.size(); ++i)
    if (FieldText(recs[i].TargetIQNName, 256) == kBootTarget) boot = i;
  ASSERT_LT(boot, targets.size());
  const VtDM_TARGET_R_INFO& t = recs[boot];
  EXPECT_EQ(2u, +t.NumberLUNs);
  EXPECT_NE("", FieldText(t.Id, 256));
  EXPECT_EQ(0x5A5A5A5Au, +t.Handle) << "not written";
  EXPECT_EQ(0x5A5A5A5Au, +t.SCSIBusNumber) << "not written";
  EXPECT_EQ(0x5A5A5A5Au, +t.FCID) << "not written";
  EXPECT_EQ(0x5A, +t.NodeName.WWN[0]) << "not written";

  std::vector<VtDM_UINT32> luns = Children(VtDM_GetiSCSILunHandles, targets[boot]);
  ASSERT_EQ(2u, luns.size());
  // The LUNs come in the order the session's SCSI target folder lists its
  // devices: LUN 0 the disk, LUN 1 the tape. The target carries the vendor
  // and product of the first one listed.
  auto lunRecs = Records<VtDM_LUN_R_INFO>(2);
  auto lunPtrs = Pointers(lunRecs);
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSILunInfos(2, luns.data(), lunPtrs.data()));
  ASSERT_EQ((std::set<VtDM_UINT32>{0, 1}),
            (std::set<VtDM_UINT32>{+lunRecs[0].SCSIUnitNumber, +lunRecs[1].SCSIUnitNumber}));
  EXPECT_EQ("VELTRIN", FieldText(t.VendorId, 64));
  EXPECT_EQ(lunRecs[0].SCSIUnitNumber == 0 ? "VtStore Disk" : "VtStore Tape", FieldText(t.ProductId, 64));
  VtDM_UINT32 disk = luns[lunRecs[0].SCSIUnitNumber == 0 ? 0 : 1];
  // LUN 0 is the disk with the mounted partition (/data), reached through
  // the boot session.
  VtDM_UINT32 count = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSILunSessionInfos(disk, &count, nullptr));
  ASSERT_EQ(1u, count);
  auto sessions = Records<VtDM_LUN_SESSION_R_INFO>(2);
  auto sessionPtrs = Pointers(sessions);
  count = 2;  // more than there are: only the one there is is filled
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSILunSessionInfos(disk, &count, sessionPtrs.data()));
  EXPECT_NE(0x5A5A5A5A5A5A5A5Aull, +sessions[0].SessionID);
  EXPECT_EQ(0x5A5A5A5A5A5A5A5Aull, +sessions[1].SessionID);
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSILunVolumeInfos(disk, &count, nullptr));
  ASSERT_EQ(2u, count);
  auto volumes = Records<VtDM_VOLUME_R_INFO>(2);
  auto volumePtrs = Pointers(volumes);
  ASSERT_EQ(VtDM_eOk, VtDM_GetiSCSILunVolumeInfos(disk, &count, volumePtrs.data()));
  EXPECT_EQ("/data", FieldText(volumes[1].MountPaths, 512));
  EXPECT_EQ(' ', +volumes[0].VolumeMountPoint[0]);
  EXPECT_EQ(0x5A, +volumes[0].VolumeMountPoint[1]);
  EXPECT_EQ(FieldText(volumes[0].VolumeName, 256) + "1", FieldText(volumes[1].VolumeName, 256));

  // Argument and handle statuses.
  VtDM_TARGET_R_INFO* tnone[1] = {nullptr};
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_GetiSCSITargetInfos(0, targets.data(), ptrs.data()));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetiSCSITargetInfos(1, targets.data(), nullptr));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetiSCSITargetInfos(1, nullptr, ptrs.data()));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetiSCSITargetInfos(1, targets.data(), tnone));
  EXPECT_EQ(VtDM_eInvalidTmISCSITargetHash, VtDM_GetiSCSITargetInfos(1, &disk, ptrs.data()));
  EXPECT_EQ(VtDM_eInvalidTmFCoELunHash, VtDM_GetiSCSILunSessionInfos(targets[boot], &count, nullptr));
  EXPECT_EQ(VtDM_eInvalidTmFCoELunHash, VtDM_GetiSCSILunVolumeInfos(targets[boot], &count, nullptr));
  count = 0;
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetiSCSILunSessionInfos(disk, &count, sessionPtrs.data()));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetiSCSILunVolumeInfos(disk, &count, volumePtrs.data()));
  // A session record whose Version is 0 after a filled one: 118.
  sessions = Records<VtDM_LUN_SESSION_R_INFO>(2);
  sessionPtrs = Pointers(sessions);
  sessions[0].Version = 0;
  count = 1;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetiSCSILunSessionInfos(disk, &count, sessionPtrs.data()));
  EXPECT_EQ(0x5A5A5A5A5A5A5A5Aull, +sessions[0].SessionID);
}

}  // namespace

namespace {

// The Zr4 adapter's iSCSI storage function (the demo's "storage iscsi
// port=eth5" on bus 5) keeps its boot configuration in the adapter's iSCSI
// boot image, behind the Zr4 driver's NVRAM access: a refused write changes
// nothing, a sound one reads back through the function and its iSCSI device.
TEST(IscsiBootZr4, CallsReachTheFunctionsImage) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, +api.status);
  VtDM_UINT32 device = 0, function = 0, port = 0;
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p))
        for (VtDM_UINT32 d : Children(VtDM_GetISCSIHandles, f)) {
          VtDM_ISCSI_R_INFO info;
          VtDM_ISCSI_R_INFO* one[1] = {&info};
          memset(&info, 0, sizeof info);
          info.Version = 1;
          if (VtDM_GetISCSIInfos(1, &d, one) != VtDM_eOk) continue;
          const std::string id(reinterpret_cast<const char*>(info.InstanceId),
                               strnlen(reinterpret_cast<const char*>(info.InstanceId), sizeof info.InstanceId));
          if (id.rfind("5:", 0) != 0) continue;  // the Zr4 adapter sits on bus 5
          device = d;
          function = f;
          port = p;
        }
  ASSERT_NE(0u, device) << "the iSCSI function of the Zr4 adapter";

  // The new adapter's image is blank.
  auto recs = Records<VtDM_ISCSI_BOOT_CFG_INFO>(1);
  auto ptrs = Pointers(recs);
  for (VtDM_UINT32 h : {function, device}) {
    recs[0].Version = 1;
    recs[0].VLANID = 9;
    ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIBootCfgInfo(1, &h, ptrs.data())) << h;
    EXPECT_EQ(0u, recs[0].VLANID) << h;
    EXPECT_STREQ("", recs[0].InitiatorName) << h;
  }

  DrainEvents();
  VtDM_ISCSI_BOOT_CFG_INFO cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.Version = 1;
  cfg.IPMode = 1;
  cfg.IPAddress.sin_family = 2;
  strcpy(cfg.IPDNS2, "10.0.0.300");  // not an address
  EXPECT_EQ(VtDM_eSetBootCfgInitiatorIPv4Failed, VtDM_SetISCSIBootCfgInfo(function, &cfg));
  recs[0].Version = 1;
  recs[0].VLANID = 9;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIBootCfgInfo(1, &function, ptrs.data()));
  EXPECT_EQ(0u, recs[0].VLANID) << "a refused set writes nothing";

  // A sound set lands and reads back through both handles.
  VtDM_UINT32 before = 0, after = 0;
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(port, &before, VtDM_SET_ISCSI_BOOT_CFG_INFO_MASK_1, 0));
  const VtDM_UINT8 ip[4] = {192, 0, 2, 10}, mask[4] = {255, 255, 255, 0}, gw[4] = {192, 0, 2, 1};
  memcpy(cfg.IPAddress.addr, ip, 4);
  memcpy(cfg.IPSubnetMask.addr, mask, 4);
  memcpy(cfg.IPGateway.addr, gw, 4);
  cfg.IPSubnetMask.sin_family = cfg.IPGateway.sin_family = 2;
  strcpy(cfg.IPDNS1, "192.0.2.53");
  strcpy(cfg.IPDNS2, "192.0.2.54");
  strcpy(cfg.InitiatorName, "iqn.2026-12.example.host:zr4-port");
  cfg.VLANID = 20;
  cfg.DHCPRequestTimeout = 30;
  cfg.TargetLoginTimeout = 15;
  cfg.BootSourceInfo[0].Enabled = 1;
  strcpy(cfg.BootSourceInfo[0].Name, "iqn.2026-12.example.store:boot-lun");
  strcpy(cfg.BootSourceInfo[0].Address, "192.0.2.100");
  cfg.BootSourceInfo[0].TCPPort = 3260;
  cfg.BootSourceInfo[0].LUN = 4;
  strcpy(cfg.BootSourceInfo[1].Address, "192.0.2.101");
  ASSERT_EQ(VtDM_eOk, VtDM_SetISCSIBootCfgInfo(device, &cfg));
  ASSERT_EQ(VtDM_eOk, Vt_getSequenceNumber(port, &after, VtDM_SET_ISCSI_BOOT_CFG_INFO_MASK_1, 0));
  EXPECT_NE(before, after) << "the port counts the change";
  for (VtDM_UINT32 h : {function, device}) {
    memset(&recs[0], 0, sizeof recs[0]);
    recs[0].Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIBootCfgInfo(1, &h, ptrs.data())) << h;
    const VtDM_ISCSI_BOOT_CFG_INFO& b = recs[0];
    EXPECT_EQ(1u, b.IPMode);
    EXPECT_EQ(0, memcmp(ip, b.IPAddress.addr, 4));
    EXPECT_EQ(0, memcmp(mask, b.IPSubnetMask.addr, 4));
    EXPECT_EQ(0, memcmp(gw, b.IPGateway.addr, 4));
    EXPECT_STREQ("192.0.2.53", b.IPDNS1);
    EXPECT_STREQ("192.0.2.54", b.IPDNS2);
    EXPECT_STREQ("iqn.2026-12.example.host:zr4-port", b.InitiatorName);
    EXPECT_EQ(20u, b.VLANID);
    EXPECT_EQ(30u, b.DHCPRequestTimeout);
    EXPECT_EQ(15u, b.TargetLoginTimeout);
    EXPECT_EQ(1u, b.BootSourceInfo[0].Enabled);
    EXPECT_STREQ("iqn.2026-12.example.store:boot-lun", b.BootSourceInfo[0].Name);
    EXPECT_STREQ("192.0.2.100", b.BootSourceInfo[0].Address);
    EXPECT_EQ(3260u, b.BootSourceInfo[0].TCPPort);
    EXPECT_EQ(4u, b.BootSourceInfo[0].LUN);
    EXPECT_EQ(0u, b.BootSourceInfo[1].Enabled);
    EXPECT_STREQ("192.0.2.101", b.BootSourceInfo[1].Address);
  }
}

}  // namespace
