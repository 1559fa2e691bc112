// The adapter's iface files as configuration records, and the records
// applied with iscsiadm, on simulated hosts of several distributions.
#include "IscsiConfig2.h"
#include "ServiceTestUtil.h"
#include "TestRoot.h"
#include "Vtmapi.h"
#include "VtmapiLog.h"

#include <arpa/inet.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

const char kMac[] = "00:10:18:01:02:03";

// Red Hat 6.5: prefix lengths and the extended keys.
const char kRedHat65[] =
    "host plain\nos redhat 6.5\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n";

ADAPTER_INFO Adapter() {
  ADAPTER_INFO a = Nic("eth0");
  const uint8_t mac[6] = {0x00, 0x10, 0x18, 0x01, 0x02, 0x03};
  memcpy(a.iscsi_mac_addr, mac, sizeof mac);
  return a;
}

void Fixture(const std::string& root, const std::string& name, const std::string& keys, const char* hw = kMac,
             const char* transport = "kzx2i") {
  WriteText(root + "/var/lib/iscsi/ifaces/" + name, "# BEGIN RECORD\niface.transport_name = " + std::string(transport) +
                                                        "\niface.hwaddress = " + hw + "\n" + keys + "# END RECORD\n");
}

std::string V4(const uint8_t* a) {
  char t[INET_ADDRSTRLEN];
  return inet_ntop(AF_INET, a, t, sizeof t);
}

TEST(IscsiConfig2, RecordsOfTheAdaptersIfaceFiles) {
  ServiceHost host(kRedHat65);
  const std::string root = host.root();
  Fixture(root, "a.dhcp", "iface.ipaddress = 0.0.0.0\n");
  Fixture(root, "b.static", "iface.ipaddress = 192.168.1.10/24\niface.vlan_id = 0x10\niface.iface_num = 2\n"
                            "iface.initiatorname = iqn.2024-01.com.example:i\n");
  Fixture(root, "c.mask", "iface.ipaddress = 192.168.1.11\niface.subnet_mask = 255.255.0.0\n"
                          "iface.vlan_id = 12abc\niface.initiatorname = <empty>\n");
  Fixture(root, "d.v6", "iface.ipaddress = fd00::7/64\niface.vlan_id = <empty>\n");
  Fixture(root, "e.other", "iface.ipaddress = 192.168.1.12\n", "00:10:18:09:09:09");
  Fixture(root, "f.tcp", "iface.ipaddress = 192.168.1.13\n", kMac, "tcp");
  Fixture(root, "g.none", "iface.mtu = 1500\n");
  const ADAPTER_INFO a = Adapter();

  uint32_t files = 0;
  ASSERT_EQ(0u, GetISCSIConfig2(&a, nullptr, &files));
  EXPECT_EQ(8u, files);  // the fixtures and the builder's own iface file
  std::vector<VTMAPI_ISCSI_CONFIG_LNX> records(files);
  uint32_t n = files;
  ASSERT_EQ(0u, GetISCSIConfig2(&a, records.data(), &n));
  std::map<std::string, VTMAPI_ISCSI_CONFIG_LNX> got;
  for (uint32_t i = 0; i < n; ++i) got[records[i].IfaceName] = records[i];
  ASSERT_EQ(4u, got.size());
  for (const auto& g : got) {
    EXPECT_EQ(1u, g.second.Version);
    EXPECT_EQ(1u, g.second.ModifiedState);
  }
  EXPECT_EQ(1u, got["a.dhcp"].IPCategory);
  EXPECT_EQ(1u, got["a.dhcp"].IsIPv4);
  const VTMAPI_ISCSI_CONFIG_LNX& b = got["b.static"];
  EXPECT_EQ(2u, b.IPCategory);
  EXPECT_EQ("192.168.1.10", V4(b.IPv4Address));
  EXPECT_EQ("255.255.255.0", V4(b.IPv4SubnetMask));
  EXPECT_EQ("255.255.255.255", V4(b.IPv4DefaultGateway));
  EXPECT_EQ(16, b.VLAN_ID);
  EXPECT_EQ(2, b.IFACE_NUM);
  EXPECT_STREQ("iqn.2024-01.com.example:i", b.InitiatorName);
  const VTMAPI_ISCSI_CONFIG_LNX& c = got["c.mask"];
  EXPECT_EQ("255.255.0.0", V4(c.IPv4SubnetMask));
  EXPECT_EQ(-1, c.VLAN_ID);
  EXPECT_STREQ("", c.InitiatorName);
  const VTMAPI_ISCSI_CONFIG_LNX& d = got["d.v6"];
  EXPECT_EQ(2u, d.IPCategory);
  EXPECT_EQ(0u, d.IsIPv4);
  EXPECT_EQ(64, d.IPv6PrefixLength);
  EXPECT_EQ(-1, d.VLAN_ID);

  // What could not be read is logged with the key and the file.
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_DEBUG;
  n = files;
  ASSERT_EQ(0u, GetISCSIConfig2(&a, records.data(), &n));
  tmapi.debug_level = saved;
  const std::string traces = ReadText(root + "/var/tmp/vtmapilnx.log");
  for (const char* line :
       {"read_key_value() in TmISCSIDeviceImp::EnumInitiatorPortals() Failed to read iface.ipaddress from file "
        "/var/lib/iscsi/ifaces/g.none and error: 0\n",
        "TmISCSIDeviceImp::GetInitiatorName():Buf is empty\n",
        "read_key_value() call in TmISCSIDeviceImp::GetInitiatorName()Failed to read iface.initiatorname from file "
        "/var/lib/iscsi/ifaces/a.dhcp and error: 0\n",
        "read_key_value() call in GetVLANInfo()Failed to read iface.vlan_id from file /var/lib/iscsi/ifaces/a.dhcp "
        "and error: 0\n",
        "read_key_value() call in GetVLANInfo()Failed to read iface.iface_num from file /var/lib/iscsi/ifaces/d.v6 "
        "and error: 0\n"})
    EXPECT_NE(std::string::npos, traces.find(line)) << line << "\n" << traces;

  // Never more records than the caller has room for.
  std::vector<VTMAPI_ISCSI_CONFIG_LNX> one(2);
  memset(&one[1], 0x5A, sizeof one[1]);
  n = 1;
  ASSERT_EQ(0u, GetISCSIConfig2(&a, one.data(), &n));
  EXPECT_EQ(1u, n);
  EXPECT_EQ(0x5A5A5A5Au, one[1].Version);
}

TEST(IscsiConfig2, OtherVersionsAndDistributions) {
  {
    // Red Hat 7: prefix lengths, no extended keys; without a prefix the mask is all ones.
    ServiceHost host("host plain\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=1\n"
                     "port eth0 ipv4=10.1.1.1/24\niscsi\n");
    Fixture(host.root(), "s", "iface.ipaddress = 192.168.1.10\niface.vlan_id = 7\n");
    const ADAPTER_INFO a = Adapter();
    VTMAPI_ISCSI_CONFIG_LNX r[4];
    uint32_t n = 4;
    ASSERT_EQ(0u, GetISCSIConfig2(&a, r, &n));
    ASSERT_EQ(1u, n);
    EXPECT_EQ("255.255.255.255", V4(r[0].IPv4SubnetMask));
    EXPECT_EQ(-1, r[0].VLAN_ID);
  }
  {
    ServiceHost host("host plain\nos ubuntu 20.04\nadapter morvik device=0x168E bus=0x04 slot=1\n"
                     "port eth0 ipv4=10.1.1.1/24\niscsi\n");
    const ADAPTER_INFO a = Adapter();
    uint32_t n = 0;
    EXPECT_EQ(6u, GetISCSIConfig2(&a, nullptr, &n));
    VTMAPI_ISCSI_CONFIG_LNX r{};
    EXPECT_EQ(6u, SetISCSIConfig2(&a, &r, 1));
  }
}

TEST(IscsiConfig2, EachRecordKeepsItsOwnOutcome) {
  ServiceHost host("demo");
  const std::string root = host.root();
  ADAPTER_INFO a = Nic("eth1");
  const uint8_t mac[6] = {0x00, 0x10, 0x18, 0x01, 0x02, 0x03};
  memcpy(a.iscsi_mac_addr, mac, sizeof mac);
  // The boot session runs over this iface.
  std::string busy = ReadText(root + "/sim/iscsi/session1/iface");
  busy.pop_back();
  VTMAPI_ISCSI_CONFIG_LNX r[4];
  memset(r, 0, sizeof r);
  const char* names[] = {busy.c_str(), "kzx2i.new", "kzx2i.gone", "../evil"};
  const uint32_t states[] = {4, 3, 2, 4};
  for (int i = 0; i < 4; ++i) {
    snprintf(r[i].IfaceName, sizeof r[i].IfaceName, "%s", names[i]);
    r[i].ModifiedState = states[i];
    r[i].IPCategory = 1;
    r[i].IsIPv4 = 1;
    r[i].VLAN_ID = r[i].IFACE_NUM = -1;
    r[i].ReturnCode = 77;
  }
  const std::string log = root + "/sim/log/iscsiadm.log";
  const size_t mark = ReadText(log).size();
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_DEBUG;
  ASSERT_EQ(0u, SetISCSIConfig2(&a, r, 4));
  tmapi.debug_level = saved;
  const std::string traces = ReadText(root + "/var/tmp/vtmapilnx.log");
  for (const std::string& line : {
           "ExecShellCmd() call in TmISCSIDeviceImp::DeleteIFaceFile() Failed to execute the cmd: [iscsiadm -m iface -I " +
               busy + " -o delete 2>&1], Error: [",
           "DeleteIFaceFile() call in TmISCSIDeviceImp::SetGeneralCfgInfo() Failed to delete the IFACE FILE: [" + busy +
               "]\n",
           std::string("ExecShellCmd() call in TmISCSIDeviceImp::IScsiAdmUpdateIpAddr() Failed to execute the cmd: "
                       "[iscsiadm -m iface -I kzx2i.gone -o update -n iface.ipaddress -v 0.0.0.0 2>&1], Error: ["),
           std::string("IScsiAdmUpdateIpAddr() call in UpdateIFaceFile() Failed to update DHCP address\n"),
           std::string("UpdateIFaceFile() call in TmISCSIDeviceImp::SetGeneralCfgInfo() Failed to update the IFACE "
                       "FILE: [kzx2i.gone]\n"),
           std::string("DeleteIFaceFile() call in TmISCSIDeviceImp::SetGeneralCfgInfo() Failed to delete the IFACE "
                       "FILE: [../evil]\n")})
    EXPECT_NE(std::string::npos, traces.find(line)) << line << "\n" << traces;
  EXPECT_EQ(std::string::npos, traces.find("kzx2i.new]")) << "the created iface failed nowhere";
  EXPECT_EQ(2u, r[0].ReturnCode);  // a session uses it
  EXPECT_EQ(0u, r[1].ReturnCode);
  EXPECT_EQ(1u, r[2].ReturnCode);  // no such iface
  EXPECT_EQ(1u, r[3].ReturnCode);  // no iface name
  EXPECT_EQ("-m iface -I " + busy + " -o delete\n-m iface -I kzx2i.new -o new\n"
            "-m iface -I kzx2i.new -o update -n iface.transport_name -v kzx2i\n"
            "-m iface -I kzx2i.new -o update -n iface.hwaddress -v 00:10:18:01:02:03\n"
            "-m iface -I kzx2i.new -o update -n iface.ipaddress -v 0.0.0.0\n"
            "-m iface -I kzx2i.new -o update -n iface.ipaddress -v 0.0.0.0\n"
            "-m iface -I kzx2i.gone -o update -n iface.ipaddress -v 0.0.0.0\n",
            ReadText(log).substr(mark));
  EXPECT_TRUE(Exists(root + "/var/lib/iscsi/ifaces/" + busy));
}

}  // namespace
