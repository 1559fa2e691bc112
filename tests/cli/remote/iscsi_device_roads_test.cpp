// An iSCSI device's general configuration and iface files through the host
// API on both roads of the demo host, the agent serving an equal demo host on
// a root of its own: every getter answers through the agent what the library
// answers in process; an iface file written and a discovery portal added and
// removed through the agent reach the agent's root; with another password the
// agent refuses them and nothing changes.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "HostApiIscsiDevice.h"
#include "AgentClient.h"
#include "AgentProcess.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

namespace {

using remote_test::List;
using remote_test::Local;
using remote_test::Records;
using remote_test::Remote;
using remote_test::WithPassword;
using remote_test::FolderNames;
using remote_test::IscsiDevices;
using remote_test::StaticIface;

// Everything one device's getters answer, as bytes and texts, with their
// statuses.
struct DeviceView {
  std::vector<int> statuses;
  std::string general;  // the general configuration record, its used bytes
  std::vector<std::string> ifaces;
  std::vector<std::string> ifacesEx;
  uint32_t neededForNone = 0;
  bool operator==(const DeviceView& o) const {
    return statuses == o.statuses && general == o.general && ifaces == o.ifaces && ifacesEx == o.ifacesEx &&
           neededForNone == o.neededForNone;
  }
};

size_t FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

std::vector<DeviceView> Look(uint32_t hostId) {
  std::vector<DeviceView> views;
  for (uint32_t device : IscsiDevices(hostId)) {
    DeviceView v;
    std::vector<uint8_t> block(64 * 1024, 0);
    auto* record = reinterpret_cast<GAM_ISCSI_GENERAL_CFG_EX_INFO*>(block.data());
    uint32_t size = static_cast<uint32_t>(block.size());
    v.statuses.push_back(GAM_GetISCSIGeneralCfgInfo(device, record, &size));
    const uint16_t entries = remote_test::V(record->CfgEntryCount);
    // As for the iface files below: an IPv4 iface entry's IPv6 prefix length
    // is not carried through the agent.
    for (uint16_t k = 0; k < entries && k < 64; ++k) {
      GAM_GENERAL_CFG_ENTRY& e = record->CfgEntry[k];
      if (e.EntryType == VtDM_kIfaceType && e.IfaceCfg.IsIPv4 != 0) e.IfaceCfg.IPv6Address.PrefixLen = 0;
    }
    const size_t used = offsetof(VtDM_ISCSI_GENERAL_CFG_EX_INFO, CfgEntry) + entries * sizeof(VtDM_GENERAL_CFG_ENTRY);
    v.general.assign(reinterpret_cast<const char*>(block.data()), used);
    // A record with room for no entry: refused with the size needed, on
    // both roads, when the device has entries.
    std::vector<uint8_t> small(offsetof(VtDM_ISCSI_GENERAL_CFG_EX_INFO, CfgEntry), 0);
    uint32_t smallSize = static_cast<uint32_t>(small.size());
    if (entries > 0) {
      v.statuses.push_back(
          GAM_GetISCSIGeneralCfgInfo(device, reinterpret_cast<GAM_ISCSI_GENERAL_CFG_EX_INFO*>(small.data()), &smallSize));
      v.neededForNone = smallSize;
    }

    uint32_t count = 0;
    v.statuses.push_back(GAM_GetiSCSIIFaceFileInfo(device, &count, nullptr));
    Records<GAM_ISCSI_IFACE_INFO> files(count);
    v.statuses.push_back(GAM_GetiSCSIIFaceFileInfo(device, &count, files.data()));
    for (uint32_t i = 0; i < count && i < files.records.size(); ++i)
      v.ifaces.push_back(std::string(files.records[i].ifaceFileName) + "/" + files.records[i].vlanId);

    uint32_t countEx = 0;
    v.statuses.push_back(GAM_GetiSCSIIFaceFileInfoEx(device, &countEx, nullptr));
    Records<GAM_ISCSI_IFACE_INFO_EX> filesEx(countEx);
    v.statuses.push_back(GAM_GetiSCSIIFaceFileInfoEx(device, &countEx, filesEx.data()));
    for (uint32_t i = 0; i < countEx && i < filesEx.records.size(); ++i) {
      // The agent carries an iface file's IPv6 address only for an IPv6
      // file: an IPv4 file's IPv6 prefix length, which the library reads as
      // not set, arrives as 0. It is left out of the comparison.
      GAM_ISCSI_IFACE_INFO_EX r = filesEx.records[i];
      if (r.IFaceFileInfo.IsIPv4 != 0) r.IFaceFileInfo.IPv6Address.PrefixLen = 0;
      v.ifacesEx.emplace_back(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // The iface files come in the order their folder lists them, and each
    // road reads a folder of its own: the roads are compared file by file.
    std::sort(v.ifaces.begin(), v.ifaces.end());
    std::sort(v.ifacesEx.begin(), v.ifacesEx.end());
    views.push_back(v);
  }
  return views;
}

class IscsiDeviceRoads : public remote_test::RoadsTest {
 protected:
  // The agent's root, where what it does lands.
  std::string Root() const { return vtlx_test::AgentDemoRoot(); }
  static std::string IfacesOf(const std::string& root) { return root + "/var/lib/iscsi/ifaces"; }
  std::string Ifaces() const { return IfacesOf(Root()); }
  std::string State() const {
    // What the iscsiadm stand-in keeps: the iface files, the discovery
    // records and the nodes (its log also grows by the agent's own reads).
    std::string state;
    for (const std::string& name : FolderNames(Ifaces()))
      state += "|" + name + ":" + vtdm_test::ReadText(Ifaces() + "/" + name);
    for (const std::string& name : FolderNames(Root() + "/var/lib/iscsi/nodes")) state += "|" + name;
    for (const std::string& name : FolderNames(Root() + "/var/lib/iscsi/send_targets")) state += "|" + name;
    return state;
  }
};

TEST_F(IscsiDeviceRoads, TheGettersAnswerTheSameOnBothRoads) {
  // Of the demo host's own iface files only eth1's boot iface carries an
  // address, so eth1's device (the first) lists it; that device gets one
  // more with an address through the library, alike on both hosts: in this
  // process, and on the agent's root before the agent starts.
  GAM_ISCSI_IFACE_INFO_EX file = StaticIface("kzx2i.both", "192.168.20.88");
  GAM_ISCSI_IFACE_INFO_EX* list[] = {&file};
  const auto addIface = [&](uint32_t host) {
    const std::vector<uint32_t> devices = IscsiDevices(host);
    const uint32_t device = devices.empty() ? 0 : devices[0];
    EXPECT_EQ(0, GAM_SetiSCSIIFaceFileInfo(device, 1, list));
    // The library reads the device's iface files again when the device is
    // refreshed (the agent reads them when it starts).
    EXPECT_EQ(VtDM_eOk, VtDM_Refresh(device, 0xFFFFFFFF));
    return device;
  };
  uint32_t hostId = Connect(Local());
  const uint32_t first = addIface(hostId);
  GAM_DisconnectHost(&hostId);
  ASSERT_NE(0u, first);
  ASSERT_EQ(first, remote_test::LibraryOn(Root(), addIface));

  const auto views = Roads(Look, Root());
  const std::vector<DeviceView>& remote = views.first;
  const std::vector<DeviceView>& local = views.second;
  ASSERT_FALSE(local.empty());
  // Each getter answers 0 on the library's road; a record with room for no
  // entry is refused as too small (the library's 85) where the device has an
  // entry.
  const std::vector<int> withEntries = {0, static_cast<int>(0x70000055), 0, 0, 0, 0};
  const std::vector<int> withoutEntries = {0, 0, 0, 0, 0};
  // Through the agent a device without iface files answers its list of
  // iface files with 1, the agent's status of an empty list (both passes);
  // the count is 0 on both roads.
  const std::vector<int> withoutEntriesRemote = {0, 1, 1, 0, 0};
  size_t ifaces = 0, listing = 0;
  ASSERT_EQ(local.size(), remote.size());
  for (size_t i = 0; i < local.size(); ++i) {
    const bool has = !local[i].ifaces.empty();
    listing += has ? 1 : 0;
    EXPECT_EQ(has ? withEntries : withoutEntries, local[i].statuses) << i;
    EXPECT_EQ(has ? withEntries : withoutEntriesRemote, remote[i].statuses) << i;
    ifaces += local[i].ifaces.size();
  }
  // The iface files with an address in each root are the ones listed: the
  // test's own and eth1's boot iface, both by eth1's device.
  for (const std::string& root : {vtlx_test::DemoRoot(), Root()}) {
    size_t files = 0;
    for (const std::string& name : FolderNames(IfacesOf(root)))
      if (vtdm_test::ReadText(IfacesOf(root) + "/" + name).find("iface.ipaddress = ") != std::string::npos) ++files;
    EXPECT_EQ(2u, files) << root;
    EXPECT_EQ(files, ifaces) << root;
  }
  EXPECT_EQ(1u, listing);
  for (size_t i = 0; i < local.size(); ++i) {
    EXPECT_EQ(local[i].general, remote[i].general) << i << " first difference at byte "
                                                    << FirstDifference(local[i].general, remote[i].general);
    EXPECT_EQ(local[i].ifaces, remote[i].ifaces) << i;
    EXPECT_EQ(local[i].ifacesEx, remote[i].ifacesEx) << i;
    EXPECT_EQ(local[i].neededForNone, remote[i].neededForNone) << i;
  }

  file.IFaceFileInfo.ModifiedState = VtDM_kDeleted;
  hostId = Connect(Local());
  EXPECT_EQ(0, GAM_SetiSCSIIFaceFileInfo(first, 1, list));
  GAM_DisconnectHost(&hostId);
  EXPECT_EQ(0, remote_test::LibraryOn(Root(), [&](uint32_t) { return GAM_SetiSCSIIFaceFileInfo(first, 1, list); }));
}

TEST_F(IscsiDeviceRoads, ChangesThroughTheAgentReachItsRoot) {
  vtdm_test::WriteText(Root() + "/sim/iscsi/st-server/10.0.0.9", "10.0.0.7:3260,1 iqn.2024-01.com.example:roads\n");
  vtlx_test::AgentProcess agent(Root(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  const std::vector<uint32_t> devices = IscsiDevices(hostId);
  ASSERT_FALSE(devices.empty());
  const uint32_t device = devices[0];

  // A new static iface file, named by the record's file name.
  GAM_ISCSI_IFACE_INFO_EX file = StaticIface("kzx2i.roads", "192.168.20.77");
  GAM_ISCSI_IFACE_INFO_EX* list[] = {&file};
  ASSERT_EQ(0, GAM_SetiSCSIIFaceFileInfo(device, 1, list));
  EXPECT_NE(std::string::npos,
            vtdm_test::ReadText(Ifaces() + "/kzx2i.roads").find("iface.ipaddress = 192.168.20.77/24\n"));

  // A SendTargets portal, found by discovery, then removed by its handle.
  ASSERT_EQ(0, GAM_ISCSIAddDiscoveryPortal(device, "10.0.0.9", 3260, 0, nullptr, nullptr, nullptr, nullptr,
                                           "kzx2i.roads", 0));
  EXPECT_EQ(1u, FolderNames(Root() + "/var/lib/iscsi/send_targets").count("10.0.0.9,3260"));
  ASSERT_EQ(0, GAM_Refresh(hostId, 0));
  std::vector<uint32_t> portals(GAM_MAX_HANDLES, 0);
  uint32_t count = GAM_MAX_HANDLES;
  ASSERT_EQ(0, GAM_GetHandlesPerTypeAndHost(hostId, 8, 1, 0, &count, portals.data()));
  portals.resize(count);
  ASSERT_EQ(1u, portals.size());
  ASSERT_EQ(0, GAM_ISCSIRemoveDiscoveryPortal(portals[0]));
  EXPECT_EQ(0u, FolderNames(Root() + "/var/lib/iscsi/send_targets").count("10.0.0.9,3260"));

  // The file goes again.
  file.IFaceFileInfo.ModifiedState = VtDM_kDeleted;
  ASSERT_EQ(0, GAM_SetiSCSIIFaceFileInfo(device, 1, list));
  EXPECT_EQ(0u, FolderNames(Ifaces()).count("kzx2i.roads"));
  GAM_DisconnectHost(&hostId);
}

TEST_F(IscsiDeviceRoads, ChangesWithAnotherPasswordAreRefusedAndChangeNothing) {
  vtdm_test::WriteText(Root() + "/sim/iscsi/st-server/10.0.0.9", "10.0.0.7:3260,1 iqn.2024-01.com.example:roads\n");
  vtlx_test::AgentProcess agent(Root(), WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Local());
  const uint32_t device = IscsiDevices(hostId).at(0);
  const std::string iface = *FolderNames(Ifaces()).begin();
  GAM_DisconnectHost(&hostId);
  const std::string before = State();

  int32_t id = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id));
  Security wrong;
  memset(&wrong, 0, sizeof wrong);
  strcpy(wrong.acPassword, "not-the-password");
  Status status;
  IfaceFileInfo info;
  memset(&info, 0, sizeof info);
  strcpy(info.acKey, "kzx2i.refused");
  info.isIPv4 = 1;
  info.iIPCategory = 2;
  info.iModifiedState = 2;
  strcpy(info.acIPv4Address, "192.168.20.78");
  SetIscsiIFaceFileInfoRequest files;
  memset(&files, 0, sizeof files);
  files.iISCSIHash = static_cast<int>(device);
  files.iCount = 1;
  files.fileInfos = &info;
  files.security = wrong;
  EXPECT_EQ(-3, RpcAgent_SetIscsiIFaceFileInfo(id, &status, files));
  EXPECT_EQ(-3, status.iStatus);
  GeneralConfigEntry entry;
  memset(&entry, 0, sizeof entry);
  entry.iEntryType = 2;
  entry.IfaceCfg = info;
  SetIscsiGeneralConfigRequest general;
  memset(&general, 0, sizeof general);
  general.iISCSIHash = static_cast<int>(device);
  general.cfg.iCfgEntryCount = 1;
  general.cfg.CfgEntry = &entry;
  general.security = wrong;
  EXPECT_EQ(-3, RpcAgent_SetIscsiGeneralConfig(id, &status, general));
  AddISCSIDiscoveryPortalRequest portal;
  memset(&portal, 0, sizeof portal);
  portal.iISCSIHandle = static_cast<int>(device);
  portal.iPortNumber = 3260;
  strcpy(portal.acIPAddress, "10.0.0.9");
  strcpy(portal.acifaceFileName, iface.c_str());
  portal.security = wrong;
  EXPECT_EQ(-3, RpcAgent_AddIscsiDiscoveryPortal(id, &status, portal));
  EXPECT_EQ(0, status.iReserved) << "no handle of a portal that was not made";
  RpcAgent_Remove(id);
  EXPECT_EQ(before, State());

  // Through the host API with another password the refusal reaches the caller.
  GAM_CONNECT_RECORD other = Remote();
  strcpy(other.RemoteAuth.Password, "not-the-secret");
  hostId = Connect(other);
  EXPECT_NE(0, GAM_ISCSIAddDiscoveryPortal(device, "10.0.0.9", 3260, 0, nullptr, nullptr, nullptr, nullptr,
                                           iface.c_str(), 0));
  GAM_DisconnectHost(&hostId);
  EXPECT_EQ(before, State());
}

}  // namespace
