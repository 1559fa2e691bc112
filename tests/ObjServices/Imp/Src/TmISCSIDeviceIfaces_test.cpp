// The iSCSI device's iface files against the simulated host: the records read
// from hand-written iface files, the iscsiadm commands that create, update
// and delete them, and the general configuration's per-iface result codes
// from the stand-in's answers.
#include "TmFunction.h"
#include "TmHost.h"
#include "TmISCSIDevice.h"
#include "TmISCSIDeviceImp.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

#include "HandleMgmt.h"
#include "IscsiOnHost.h"
#include "ModelOnHost.h"
#include "TestRoot.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>

namespace {

using vtdm_test::ReadText;
using vtdm_test::WriteText;

// One Morvik port with its iSCSI offload function; Red Hat 7.6 has CIDR
// addresses and the extended iface keys.
const char kOffloadHost[] =
    "host plain\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class IscsiIfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(initMutex()); }
  void TearDown() override {
    device_ = nullptr;
    host_ = nullptr;
    model_.reset();
  }
  void Start(const std::string& text) {
    model_.reset(new vtdm_test::ModelOnHost(text));
    root_ = model_->root();
    host_ = model_->Start();
    ASSERT_NE(nullptr, host_.p);
  }
  TmISCSIDevice* Device(const std::string& id) { return vtdm_test::FindISCSIDevice(host_, id); }
  TmISCSIDeviceImp* Imp() { return static_cast<TmISCSIDeviceImp*>(device_->impObj()); }
  std::string Ifaces() { return root_ + "/var/lib/iscsi/ifaces/"; }
  // The own iface file of the device, as the builder wrote it: the offload
  // iface that names the device's port. The folder lists its files in an
  // order of its own, and the tests add offload ifaces beside it.
  std::string OwnIface() {
    DIR* d = opendir(Ifaces().c_str());
    std::string name;
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).compare(0, 6, "kzx2i.") == 0 &&
          Has(ReadText(Ifaces() + e->d_name), "\niface.net_ifacename = " + port_ + "\n")) {
        EXPECT_EQ("", name) << "two own iface files";
        name = e->d_name;
      }
    closedir(d);
    EXPECT_NE("", name) << "no own iface file of " << port_;
    return name;
  }
  std::string Mac() { return OwnIface().substr(6); }  // lower case, as the builder writes it
  // A hand-written iface file of the device (or of another owner).
  void Fixture(const std::string& name, const std::string& keys, const std::string& hw = "",
               const std::string& transport = "kzx2i") {
    WriteText(Ifaces() + name, "# BEGIN RECORD\niface.iscsi_ifacename = " + name + "\niface.transport_name = " +
                                   transport + "\niface.hwaddress = " + (hw.empty() ? Mac() : hw) + "\n" + keys +
                                   "# END RECORD\n");
  }
  std::string Log() { return ReadText(root_ + "/sim/log/iscsiadm.log"); }

  std::unique_ptr<vtdm_test::ModelOnHost> model_;
  std::string root_;
  std::string port_ = "eth0";  // the device's port
  TmHostPtr host_;
  TmISCSIDevice* device_ = nullptr;
};

TEST_F(IscsiIfaceTest, RecordsReadFromIfaceFiles) {
  Start(kOffloadHost);
  device_ = Device("");
  ASSERT_NE(nullptr, device_);
  Fixture("v4.dhcp", "iface.ipaddress = 0.0.0.0\n");
  Fixture("v6.dhcp", "iface.ipaddress = 0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0\n");
  Fixture("v4.static",
          "iface.ipaddress = 10.1.1.5/24\niface.vlan_id = 0x10\niface.iface_num = 3\niface.mtu = 0x5dc\n"
          "iface.initiatorname = iqn.2024-01.com.example:init\n");
  Fixture("v4.mask", "iface.ipaddress = 10.1.1.6\niface.subnet_mask = 255.255.0.0\niface.mtu = 1500x\n"
                     "iface.vlan_id = <empty>\niface.initiatorname = <empty>\n");
  Fixture("v6.static", "iface.ipaddress = fd00::5/64\n");
  Fixture("no.address", "iface.mtu = 1500\n");
  Fixture("other.owner", "iface.ipaddress = 10.1.1.7\n", "00:11:22:33:44:55");
  Fixture("other.transport", "iface.ipaddress = 10.1.1.8\n", "", "tcp");

  std::vector<_Vt_ISCSI_IFACE_INFO> names;
  ASSERT_EQ(eOk, device_->GetiFaceFileInfo(names));
  std::map<std::string, IFACE_FILE_INFO> got;
  std::vector<IFACE_FILE_INFO_EX> records;
  ASSERT_EQ(eOk, device_->GetiFaceFileInfoEx(records));
  for (const IFACE_FILE_INFO_EX& r : records) got[r.IFaceFileName.GetString()] = r.IFaceFileInfo;
  // The builder's own iface file has no address, so it is not listed either.
  EXPECT_EQ(5u, names.size());
  ASSERT_EQ(5u, got.size());
  for (const char* absent : {"no.address", "other.owner", "other.transport"}) EXPECT_EQ(0u, got.count(absent));

  const IFACE_FILE_INFO& d4 = got["v4.dhcp"];
  EXPECT_EQ(kDHCP, d4.IPCategory);
  EXPECT_TRUE(d4.isIPv4);
  EXPECT_EQ(0xFFFFFFFFu, d4.IPv6Address.prefixlen);
  const IFACE_FILE_INFO& d6 = got["v6.dhcp"];
  EXPECT_EQ(kDHCP, d6.IPCategory);
  EXPECT_FALSE(d6.isIPv4);

  const IFACE_FILE_INFO& s4 = got["v4.static"];
  EXPECT_EQ(kSTATIC, s4.IPCategory);
  EXPECT_STREQ("10.1.1.5", s4.IPv4Address.GetString());
  EXPECT_STREQ("255.255.255.0", s4.IPv4SubnetMask.GetString());
  EXPECT_EQ(16u, s4.VLAN_ID);
  EXPECT_EQ(3u, s4.IFACE_NUM);
  EXPECT_EQ(1500u, s4.MTU);
  EXPECT_STREQ("iqn.2024-01.com.example:init", s4.InitiatorName.GetString());
  EXPECT_STREQ("", s4.IPv4DefaultGateway.GetString());

  const IFACE_FILE_INFO& m4 = got["v4.mask"];
  EXPECT_EQ(kSTATIC, m4.IPCategory);
  EXPECT_STREQ("255.255.0.0", m4.IPv4SubnetMask.GetString());  // from the mask key
  EXPECT_EQ(0xFFFFFFFFu, m4.MTU);
  EXPECT_EQ(0xFFFFFFFFu, m4.VLAN_ID);
  EXPECT_STREQ("", m4.InitiatorName.GetString());

  const IFACE_FILE_INFO& s6 = got["v6.static"];
  EXPECT_EQ(kSTATIC, s6.IPCategory);
  EXPECT_FALSE(s6.isIPv4);
  EXPECT_STREQ("fd00::5", s6.IPv6Address.address.GetString());
  EXPECT_EQ(64u, s6.IPv6Address.prefixlen);
}

// The iface for an address: the one whose address shares the longest run of
// leading bytes with it, the first in address order among equals, of the
// address's family only; none when no address shares a first byte.
TEST_F(IscsiIfaceTest, BestIfaceForAnAddress) {
  Start(kOffloadHost);
  device_ = Device("");
  ASSERT_NE(nullptr, device_);
  TslyString none;
  EXPECT_FALSE(Imp()->FindBestIfaceForAddress("10.1.2.200", none)) << "no portals enumerated yet";
  Fixture("near", "iface.ipaddress = 10.1.1.9/24\n");
  Fixture("nearer", "iface.ipaddress = 10.1.2.3/24\n");
  Fixture("six", "iface.ipaddress = fd00::7/64\n");
  ASSERT_EQ(eOk, Imp()->EnumInitiatorPortals());
  const struct {
    const char* target;
    const char* iface;  // "" for none
  } cases[] = {
      {"10.1.2.200", "nearer"},  // three bytes against two, though later in order
      {"10.9.9.9", "near"},      // one byte each: the first
      {"fd00::5", "six"},
      {"192.168.0.1", ""},
      {"fe80::1", ""},
  };
  for (const auto& c : cases) {
    TslyString best;
    EXPECT_EQ(c.iface[0] != '\0', Imp()->FindBestIfaceForAddress(c.target, best)) << c.target;
    EXPECT_STREQ(c.iface, best.GetString()) << c.target;
  }
}

TEST_F(IscsiIfaceTest, WithoutCidrSupportTheMaskIsAllOnes) {
  Start("host plain\nos redhat 5.5\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\n"
        "iscsi\n");
  device_ = Device("");
  ASSERT_NE(nullptr, device_);
  Fixture("v4.static", "iface.ipaddress = 10.1.1.5/24\niface.vlan_id = 7\n");
  std::vector<IFACE_FILE_INFO_EX> records;
  ASSERT_EQ(eOk, device_->GetiFaceFileInfoEx(records));
  ASSERT_EQ(1u, records.size());
  EXPECT_STREQ("255.255.255.255", records[0].IFaceFileInfo.IPv4SubnetMask.GetString());
  EXPECT_EQ(0xFFFFFFFFu, records[0].IFaceFileInfo.VLAN_ID);  // no extended keys on 5.5
}

TEST_F(IscsiIfaceTest, CreateUpdateAndDeleteCommands) {
  Start(kOffloadHost);
  device_ = Device("");
  ASSERT_NE(nullptr, device_);
  Vt_ADAPTER_INFO_EX adapter;
  ASSERT_EQ(eOk, device_->GetVtAdapterInfo(&adapter));
  const std::string driver(reinterpret_cast<const char*>(adapter.driver_name));
  ASSERT_FALSE(driver.empty());

  IFACE_FILE_INFO info;
  info.IPCategory = kSTATIC;
  info.IPv4Address = "10.1.1.5";
  info.IPv4SubnetMask = "255.255.255.0";
  info.VLAN_ID = 5;
  info.InitiatorName = "iqn.2024-01.com.example:init";
  info.ModifiedState = kCreated;
  size_t mark = Log().size();
  ASSERT_EQ(eOk, Imp()->CreateIFaceFile("kzx2i.new", info));
  const std::string i = "-m iface -I kzx2i.new ";
  EXPECT_EQ(i + "-o new\n" + i + "-o update -n iface.transport_name -v " + driver + "\n" + i +
                "-o update -n iface.hwaddress -v " + Mac() + "\n" + i + "-o update -n iface.ipaddress -v 10.1.1.5/24\n" +
                i + "-o update -n iface.vlan_id -v 5\n" + i +
                "-o update -n iface.initiatorname -v iqn.2024-01.com.example:init\n" + i +
                "-o update -n iface.ipaddress -v 10.1.1.5/24\n",
            Log().substr(mark));
  std::string file = ReadText(Ifaces() + "kzx2i.new");
  EXPECT_TRUE(Has(file, "iface.hwaddress = " + Mac() + "\n")) << file;
  EXPECT_TRUE(Has(file, "iface.vlan_id = 5\n")) << file;

  // An update that changes nothing runs only the address step (the file has no mask).
  info.ModifiedState = kUpdated;
  mark = Log().size();
  ASSERT_EQ(eOk, Imp()->UpdateIFaceFile("kzx2i.new", info));
  EXPECT_EQ(i + "-o update -n iface.ipaddress -v 10.1.1.5/24\n", Log().substr(mark));

  // A changed VLAN and a mask in the file: the VLAN, the mask emptied, the address.
  WriteText(Ifaces() + "kzx2i.new", Has(file, "iface.subnet_mask") ? file : [&] {
    std::string f = file;
    f.insert(f.find("# END RECORD"), "iface.subnet_mask = 255.255.255.0\n");
    return f;
  }());
  info.VLAN_ID = 6;
  info.IPCategory = kDHCP;
  mark = Log().size();
  ASSERT_EQ(eOk, Imp()->UpdateIFaceFile("kzx2i.new", info));
  EXPECT_EQ(i + "-o update -n iface.vlan_id -v 6\n" + i + "-o update -n iface.subnet_mask -v \n" + i +
                "-o update -n iface.ipaddress -v 0.0.0.0\n",
            Log().substr(mark));

  // An unaddressed record makes the transport and the hardware address only.
  IFACE_FILE_INFO bare;
  bare.ModifiedState = kCreated;
  mark = Log().size();
  ASSERT_EQ(eOk, Imp()->CreateIFaceFile("kzx2i.bare", bare));
  const std::string made = Log().substr(mark);
  EXPECT_EQ(3, std::count(made.begin(), made.end(), '\n')) << made;

  mark = Log().size();
  EXPECT_EQ(eOk, Imp()->DeleteIFaceFile("kzx2i.new"));
  EXPECT_EQ(i + "-o delete\n", Log().substr(mark));
  EXPECT_FALSE(vtdm_test::Exists(Ifaces() + "kzx2i.new"));
  EXPECT_EQ(eFailed, Imp()->DeleteIFaceFile("kzx2i.new"));  // gone already
}

TEST_F(IscsiIfaceTest, IfaceNamesThatAreNoNamesAreRefused) {
  Start(kOffloadHost);
  device_ = Device("");
  ASSERT_NE(nullptr, device_);
  IFACE_FILE_INFO info;
  info.IPCategory = kDHCP;
  info.ModifiedState = kCreated;
  size_t mark = Log().size();
  for (const char* bad : {"a/b", "..", "../ifaces.evil", ".hidden", "-o", ""}) {
    EXPECT_EQ(eFailed, Imp()->CreateIFaceFile(bad, info)) << bad;
    EXPECT_EQ(eFailed, Imp()->UpdateIFaceFile(bad, info)) << bad;
    EXPECT_EQ(eFailed, Imp()->DeleteIFaceFile(bad)) << bad;
    EXPECT_EQ(eFailed, Imp()->IScsiAdmUpdateIpAddr(bad, "10.1.1.5", 24)) << bad;
  }
  EXPECT_EQ(mark, Log().size()) << Log().substr(mark);
}

TEST_F(IscsiIfaceTest, GeneralConfigurationCodesPerIface) {
  Start("demo");
  device_ = Device("3:0:0:iscsi_eth1");
  ASSERT_NE(nullptr, device_);
  port_ = "eth1";
  // eth1's own iface carries the boot session; a second session runs over
  // kzx2i.busy; kzx2i.spare is free; kzx2i.gone does not exist.
  const std::string own = OwnIface();
  Fixture("kzx2i.busy", "iface.ipaddress = 192.168.20.12\n");
  Fixture("kzx2i.spare", "iface.ipaddress = 192.168.20.13\niface.vlan_id = 0\n");
  const std::string s7 = root_ + "/sim/iscsi/session7/";
  WriteText(s7 + "target", "iqn.2024-01.com.example:other\n");
  WriteText(s7 + "address", "192.168.20.201\n");
  WriteText(s7 + "port", "3260\n");
  WriteText(s7 + "transport", "tcp\n");
  WriteText(s7 + "iface", "kzx2i.busy\n");
  ASSERT_EQ(eOk, device_->refresh());

  ISCSI_GENERAL_CFG_EX_INFO info;
  IFACE_FILE_INFO deleted, busy, spare, gone;
  deleted.ModifiedState = gone.ModifiedState = kDeleted;
  busy.ModifiedState = spare.ModifiedState = kUpdated;
  busy.IPCategory = spare.IPCategory = kSTATIC;
  busy.IPv4Address = "192.168.20.22";
  spare.IPv4Address = "192.168.20.23";
  spare.VLAN_ID = 9;
  info.IFaceInfo[own.c_str()] = deleted;
  info.IFaceInfo["kzx2i.busy"] = busy;
  info.IFaceInfo["kzx2i.spare"] = spare;
  info.IFaceInfo["kzx2i.gone"] = gone;
  std::map<TslyString, U32> codes;
  ASSERT_EQ(eOk, device_->SetGeneralCfgInfo(info, codes));
  ASSERT_EQ(4u, codes.size());
  EXPECT_EQ(2051u, codes[own.c_str()]);  // a session uses it: log out first
  EXPECT_EQ(3u, codes["kzx2i.busy"]);    // address changed under a session: log in again
  EXPECT_EQ(0u, codes["kzx2i.spare"]);
  EXPECT_EQ(2006u, codes["kzx2i.gone"]);
  EXPECT_TRUE(vtdm_test::Exists(Ifaces() + own));
  std::string spareFile = ReadText(Ifaces() + "kzx2i.spare");
  EXPECT_TRUE(Has(spareFile, "iface.vlan_id = 9\n")) << spareFile;
  EXPECT_TRUE(Has(spareFile, "iface.ipaddress = 192.168.20.23\n")) << spareFile;  // no mask, no prefix
}

TEST_F(IscsiIfaceTest, GeneralConfigurationReadsEachIface) {
  Start(kOffloadHost);
  device_ = Device("");
  ASSERT_NE(nullptr, device_);
  Fixture("kzx2i.dhcp", "iface.ipaddress = 0.0.0.0\niface.mtu = 9000\niface.vlan_id = 12\n");
  Fixture("kzx2i.static", "iface.ipaddress = 10.1.1.5/24\niface.gateway = 10.1.1.254\n");
  // The iSCSI host of the device reports what DHCP gave it.
  DIR* d = opendir((root_ + "/sys/class/iscsi_host").c_str());
  ASSERT_NE(nullptr, d);
  std::string host;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).compare(0, 4, "host") == 0) host = e->d_name;
  closedir(d);
  ASSERT_FALSE(host.empty());
  WriteText(root_ + "/sys/class/iscsi_host/" + host + "/device/subnet", "255.255.252.0\n");
  WriteText(root_ + "/sys/class/iscsi_host/" + host + "/device/gateway", "10.1.0.1\n");
  ASSERT_EQ(eOk, device_->refresh());

  ISCSI_GENERAL_CFG_EX_INFO info;
  ASSERT_EQ(eOk, device_->GetGeneralCfgInfo(info));
  ASSERT_EQ(2u, info.IFaceInfo.size());
  const IFACE_FILE_INFO& dhcp = info.IFaceInfo["kzx2i.dhcp"];
  EXPECT_EQ(kDHCP, dhcp.IPCategory);
  EXPECT_STREQ("255.255.252.0", dhcp.IPv4SubnetMask.GetString());
  EXPECT_STREQ("10.1.0.1", dhcp.IPv4DefaultGateway.GetString());
  EXPECT_EQ(9000u, dhcp.MTU);
  EXPECT_EQ(12u, dhcp.VLAN_ID);
  const IFACE_FILE_INFO& fixed = info.IFaceInfo["kzx2i.static"];
  EXPECT_EQ(kSTATIC, fixed.IPCategory);
  EXPECT_STREQ("10.1.1.5", fixed.IPv4Address.GetString());
  EXPECT_STREQ("255.255.255.0", fixed.IPv4SubnetMask.GetString());
  EXPECT_STREQ("10.1.1.254", fixed.IPv4DefaultGateway.GetString());
  // The last iface in name order gives the record's MTU and VLAN.
  EXPECT_EQ(0xFFFFFFFFu, info.MTU);
  EXPECT_EQ(0xFFFFFFFFu, info.VLANID);
}

}  // namespace
