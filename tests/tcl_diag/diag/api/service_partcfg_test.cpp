// Partitioning, NIV, VLAN table, FLR, extended VPD and boot agent settings
// through the device-access entry points on the demo host: what reaches the
// simulated adapters' NVRAM (offsets and word order of the NVRAM layout),
// what reads back, and the refusals.
#include "LinkTestUtil.h"
#include "NvmChipRoad.h"
#include "NvmDirEdit.h"
#include "ServiceTestUtil.h"
#include "PartitionCfg.h"
#include "VtmapiLog.h"
#include "VtmapiPartCfg.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

using namespace vtdm_test;

namespace {

// As every program that starts the library through the object model: chip
// support's Morvik images go through the NVRAM engine.
const bool kEngineRoad = (RegisterNvmChipRoad(), true);

std::string Be(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t w : words) {
    out += static_cast<char>(w >> 24);
    out += static_cast<char>(w >> 16);
    out += static_cast<char>(w >> 8);
    out += static_cast<char>(w);
  }
  return out;
}

std::string StateOf(const std::string& root, const char* ifname) {
  std::ifstream in(root + "/sim/" + ifname + "/state");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An address as a partition record holds it: its bytes in address order,
// the first in the lowest bits.
uint64_t AddrBytesFirst(std::initializer_list<uint8_t> bytes) {
  uint64_t v = 0;
  int shift = 0;
  for (uint8_t b : bytes) {
    v |= static_cast<uint64_t>(b) << shift;
    shift += 8;
  }
  return v;
}

Vt_NIC_PART_CFG NicPart() {
  Vt_NIC_PART_CFG c;
  memset(&c, 0, sizeof c);
  c.version = 5;
  return c;
}

}  // namespace

TEST(ServicePartCfg, MorvikPartitioningReachesNvramAndReadsBack) {
  ServiceHost host("demo");
  const uint32_t eth3 = HandleOf("eth3");
  Vt_NIC_PART_CFG c = NicPart();
  ASSERT_EQ(0u, VtmapiGetNicPartCfg(eth3, &c));
  // The demo Morvik adapter is partitioned: one Ethernet partition per port
  // with the whole bandwidth, nothing on the other six; port 0's partition
  // (eth3) carries FCoE, port 1's (eth4) iSCSI, as demo.host:27-30 gives
  // their offload children.
  EXPECT_EQ(1u, c.flags);
  EXPECT_EQ(0x0Bu, c.func_cfg[0].flags) << "enabled, Ethernet, FCoE";
  EXPECT_EQ(0x07u, c.func_cfg[1].flags) << "enabled, Ethernet, iSCSI";
  EXPECT_EQ(100u, c.func_cfg[1].max_bw);
  EXPECT_EQ(0u, c.func_cfg[1].min_bw);
  EXPECT_EQ(0u, c.func_cfg[2].max_bw);

  c.flags = 1;
  c.port_cfg2[1].flow_control = 3;
  c.func_cfg[1].flags = 0x0C;
  c.func_cfg[1].min_bw = 25;
  c.func_cfg[1].max_bw = 100;
  c.func_cfg[1].net_mac_addr = AddrBytesFirst({0x00, 0x10, 0x18, 0xAA, 0xBB, 0xCC});
  c.func_cfg[1].fcoe_port_wwn = AddrBytesFirst({0x20, 0x01, 0x00, 0x10, 0x18, 0xAA, 0xBB, 0xCD});
  c.func_cfg[1].pf_allocation = 7;
  c.sriov = 1;
  EXPECT_EQ(201u, VtmapiSetNicPartCfg(eth3, &c)) << "a change takes effect at the next boot";
  EXPECT_FALSE(InDiag("eth3"));
  // Function 1's record at 0x10000 + 52 + 48: the bandwidth word, then the
  // MAC as upper (first two bytes) and lower words; its WWPN at +24 of the
  // MAC block; pf_allocation at +44.
  EXPECT_EQ(Be({0x64190C, 0x0010, 0x18AABBCC}), NvramBytes(host.root(), "eth3", 0x10000 + 100, 12));
  EXPECT_EQ(Be({0x20010010, 0x18AABBCD}), NvramBytes(host.root(), "eth3", 0x10000 + 100 + 4 + 24, 8));
  EXPECT_EQ(Be({7}), NvramBytes(host.root(), "eth3", 0x10000 + 100 + 44, 4));
  EXPECT_EQ(Be({1}), NvramBytes(host.root(), "eth3", 0x10000, 4)) << "revision of a new image";
  EXPECT_EQ(Be({3}), NvramBytes(host.root(), "eth3", 0x10000 + 4 + 36, 4)) << "port 3's record";

  Vt_NIC_PART_CFG back = NicPart();
  ASSERT_EQ(0u, VtmapiGetNicPartCfg(eth3, &back));
  EXPECT_EQ(0, memcmp(&c, &back, sizeof c));
  EXPECT_EQ(0u, VtmapiSetNicPartCfg(eth3, &c)) << "nothing changed: no reboot needed";
}

TEST(ServicePartCfg, PartitioningRefusalsLeaveNvramAlone) {
  ServiceHost host("demo");
  const uint32_t eth3 = HandleOf("eth3");
  const std::string before = NvramBytes(host.root(), "eth3", 0x10000, 508);
  Vt_NIC_PART_CFG c = NicPart();
  c.func_cfg[0].max_bw = 101;
  EXPECT_EQ(5u, VtmapiSetNicPartCfg(eth3, &c));
  c.func_cfg[0].max_bw = 50;
  c.func_cfg[0].min_bw = 200;
  EXPECT_EQ(5u, VtmapiSetNicPartCfg(eth3, &c));
  c.func_cfg[0].min_bw = 10;
  c.version = 1;
  EXPECT_EQ(54u, VtmapiSetNicPartCfg(eth3, &c));
  EXPECT_EQ(before, NvramBytes(host.root(), "eth3", 0x10000, 508));
  EXPECT_EQ(5u, VtmapiGetNicPartCfg(eth3, nullptr));
  c.version = 5;
  EXPECT_EQ(36u, VtmapiGetNicPartCfg(HandleOf("eth1"), &c)) << "a second-generation port has none";
  EXPECT_FALSE(InDiag("eth1"));
  EXPECT_EQ(4u, VtmapiGetNicPartCfg(0xFFFF, &c));
}

TEST(ServicePartCfg, FirstMorvikGenerationHasNoPartitioning) {
  // Refused from the record alone: the routines reach no NVRAM for it.
  ADAPTER_INFO first{};
  first.adapter.nic_type = VT_NIC_K8V47;
  first.device_id = 0x164E;
  Vt_NIC_PART_CFG c = NicPart();
  EXPECT_EQ(36u, GetK8V47NicPartCfg(&first, &c));
  uint32_t flr = 0;
  EXPECT_EQ(36u, GetK8V47FLRCfg(&first, &flr));
  Vt_NIC_VLAN_TABLE_CFG t{};
  t.version = 1;
  EXPECT_EQ(36u, SetK8V47NicVLanCfg(&first, &t));
}

TEST(ServicePartCfg, Zr4PartitioningAsConfigurationOptions) {
  ServiceHost host("demo");
  const uint32_t eth5 = HandleOf("eth5");
  Vt_K8YXX_NIC_PART_CFG c;
  memset(&c, 0, sizeof c);
  c.version = 8;
  ASSERT_EQ(0u, VtmapiGetK8YXXNicPartCfg(eth5, &c));
  EXPECT_EQ(1u, c.flags) << "the demo Zr4 adapter is partitioned";
  EXPECT_EQ(100u, c.func_cfg[1].max_bw);
  EXPECT_EQ(0u, c.func_cfg[2].max_bw);
  c.flags = 1;
  c.default_mode_dev_caps = 0x6;
  c.port_cfg[1].default_mode_protocol = 4;
  c.func_cfg[2].flags = 0x5;
  c.func_cfg[2].min_bw = 40;
  c.func_cfg[2].max_bw = 80;
  c.func_cfg[2].mac_addr = 0x00E0AB000102ull;
  c.func_cfg[2].func_cap = 0xC;
  EXPECT_EQ(201u, VtmapiSetK8YXXNicPartCfg(eth5, &c));
  const std::string state = StateOf(host.root(), "eth5");
  // The partition's bandwidth word and MAC (options 406 and 407, entity 2).
  EXPECT_NE(std::string::npos, state.find("406:2:0x502805")) << state;
  EXPECT_NE(std::string::npos, state.find("407:2:0xe0ab000102")) << state;

  Vt_K8YXX_NIC_PART_CFG back;
  memset(&back, 0, sizeof back);
  back.version = 8;
  ASSERT_EQ(0u, VtmapiGetK8YXXNicPartCfg(eth5, &back));
  EXPECT_EQ(0, memcmp(&c, &back, sizeof c));
  EXPECT_EQ(0u, VtmapiSetK8YXXNicPartCfg(eth5, &c));

  c.flags = 2;
  EXPECT_EQ(36u, VtmapiSetK8YXXNicPartCfg(eth5, &c)) << "an unknown multi-function mode";
  c.flags = 1;
  c.func_cfg[15].max_bw = 150;
  EXPECT_EQ(5u, VtmapiSetK8YXXNicPartCfg(eth5, &c));
  c.version = 9;
  EXPECT_EQ(54u, VtmapiGetK8YXXNicPartCfg(eth5, &c));
  EXPECT_EQ(36u, VtmapiGetK8YXXNicPartCfg(HandleOf("eth3"), &c)) << "not a Zr4";
  EXPECT_FALSE(InDiag("eth3"));
}

TEST(ServicePartCfg, VlanTable) {
  ServiceHost host(vtdm_test::DemoWithoutVlanTable());
  const uint32_t eth3 = HandleOf("eth3");
  Vt_NIC_VLAN_TABLE_CFG t;
  memset(&t, 0, sizeof t);
  t.version = 1;
  EXPECT_EQ(235u, VtmapiGetVLANTableCfg(eth3, &t)) << "no table yet";
  t.port_cfg[0].vlan_mode = 2;
  t.func_cfg[1].pvid = 100;
  t.func_cfg[1].pcp = 5;
  t.func_cfg[1].trunk_vlan_bitmap[12] = 0x10;  // VLAN 100
  EXPECT_EQ(201u, VtmapiSetVLANTableCfg(eth3, &t));
  EXPECT_EQ(Be({1, 0, 2}), NvramBytes(host.root(), "eth3", 0x13000, 12));
  EXPECT_EQ(Be({0x50064}), NvramBytes(host.root(), "eth3", 0x13000 + 24 + 4, 4));
  EXPECT_EQ(std::string(1, '\x10'), NvramBytes(host.root(), "eth3", 0x13000 + 56 + 512 + 12, 1));
  Vt_NIC_VLAN_TABLE_CFG back;
  memset(&back, 0, sizeof back);
  back.version = 1;
  ASSERT_EQ(0u, VtmapiGetVLANTableCfg(eth3, &back));
  EXPECT_EQ(0, memcmp(&t, &back, sizeof t));

  const std::string before = NvramBytes(host.root(), "eth3", 0x13000, 4296);
  t.func_cfg[3].pcp = 8;
  EXPECT_EQ(5u, VtmapiSetVLANTableCfg(eth3, &t));
  t.func_cfg[3].pcp = 0;
  t.func_cfg[3].pvid = 4096;
  EXPECT_EQ(5u, VtmapiSetVLANTableCfg(eth3, &t));
  t.func_cfg[3].pvid = 0;
  t.port_cfg[2].vlan_mode = 3;
  EXPECT_EQ(5u, VtmapiSetVLANTableCfg(eth3, &t));
  EXPECT_EQ(before, NvramBytes(host.root(), "eth3", 0x13000, 4296));
  PatchNvram(host.root(), "eth3", 0x13000, Be({2}));
  EXPECT_EQ(54u, VtmapiGetVLANTableCfg(eth3, &back)) << "a table of another revision";
}

// The frame's device-up test asks the interface alone (a device in power
// state D0 whose interface cannot be asked is not up), and the frame's lines
// name the entry point and, on failure, its chip routine.
TEST(ServicePartCfg, FrameLines) {
  ServiceHost host(vtdm_test::DemoWithoutVlanTable());
  const uint32_t eth3 = HandleOf("eth3");
  const std::string log = host.root() + "/var/tmp/vtmapilnx.log";
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_INFO | VTMAPI_LOG_DEBUG;
  Vt_NIC_VLAN_TABLE_CFG t;
  memset(&t, 0, sizeof t);
  t.version = 1;
  const size_t from = ReadText(log).size();
  EXPECT_EQ(235u, VtmapiGetVLANTableCfg(eth3, &t)) << "no table yet";
  Fault("", "socket", EMFILE);  // the interface cannot be asked
  EXPECT_EQ(255u, VtmapiGetVLANTableCfg(eth3, &t));
  Fault("", "socket", 0);
  uint32_t flr = 0;
  EXPECT_EQ(0u, VtmapiGetFLRCfg(eth3, &flr));
  tmapi.debug_level = saved;
  EXPECT_FALSE(InDiag("eth3"));
  const std::string lines = ReadText(log).substr(from);
  EXPECT_NE(std::string::npos, lines.find("VtmapiGetVLANTableCfg() GetK8V47NicVLanCfg() failed (235)\r\n"));
  EXPECT_NE(std::string::npos,
            lines.find("VtmapiGetVLANTableCfg: The device is not up and running, can't access NVRAM through Ethtool.\r\n"));
  EXPECT_NE(std::string::npos, lines.find("VtmapiGetFLRCfg() return VTMAPI_OK\r\n"));
}

TEST(ServicePartCfg, NivConfigurationAndProfiles) {
  ServiceHost host("demo");
  const uint32_t eth4 = HandleOf("eth4");
  Vt_NIV_PORT_PROFILE prof;
  memset(&prof, 0, sizeof prof);
  prof.version = 1;
  EXPECT_EQ(36u, VtmapiGetNivPortProfile(eth4, &prof)) << "NIV not configured";

  Vt_NIV_CFG n;
  memset(&n, 0, sizeof n);
  n.version = 3;
  n.flags = 1;
  n.func_cfg[1].bw_weight = 30;
  n.func_cfg[1].bw_max = 90;
  n.func_cfg[1].profile = 2;
  strcpy(n.func_cfg[1].profile_name, "gold");
  n.func_cfg[1].iscsi_mac_addr = AddrBytesFirst({0x00, 0x10, 0x18, 0x00, 0x00, 0x11});
  n.prevent_iscsi = 1;
  ASSERT_EQ(0u, VtmapiSetNivCfg(eth4, &n));
  // Function 1's NIV record at 0x10200 + 36 + 136: weight, maximum, then
  // the MAC block whose iSCSI MAC is its second pair of words.
  EXPECT_EQ(Be({30, 90, 0, 0, 0x0010, 0x18000011}), NvramBytes(host.root(), "eth4", 0x10200 + 172, 24));
  Vt_NIV_CFG back;
  memset(&back, 0, sizeof back);
  back.version = 3;
  ASSERT_EQ(0u, VtmapiGetNivCfg(eth4, &back));
  EXPECT_EQ(0, memcmp(&n, &back, sizeof n));

  n.func_cfg[0].bw_weight = 101;
  EXPECT_EQ(5u, VtmapiSetNivCfg(eth4, &n));
  // Profiles of port 1 (eth4 is function 1): the second 5,120-byte block.
  PatchNvram(host.root(), "eth4", 0x10800 + 5120, "PROFILE-B");
  ASSERT_EQ(0u, VtmapiGetNivPortProfile(eth4, &prof));
  EXPECT_EQ(0, memcmp(prof.profiles, "PROFILE-B", 9));
  EXPECT_EQ(5120u, prof.length);
}

TEST(ServicePartCfg, FunctionLevelReset) {
  ServiceHost host("demo");
  const uint32_t eth3 = HandleOf("eth3");
  uint32_t v = 9;
  ASSERT_EQ(0u, VtmapiGetFLRCfg(eth3, &v));
  EXPECT_EQ(0u, v);
  ASSERT_EQ(0u, VtmapiSetFLRCfg(eth3, 1));
  ASSERT_EQ(0u, VtmapiGetFLRCfg(eth3, &v));
  EXPECT_EQ(1u, v);
  EXPECT_EQ(5u, VtmapiSetFLRCfg(eth3, 2));
  EXPECT_EQ(5u, VtmapiGetFLRCfg(eth3, nullptr));
  EXPECT_EQ(36u, VtmapiSetFLRCfg(HandleOf("eth5"), 1));
}

// The extended VPD is the VPD image the extended directory lists, handed
// out as the NVRAM holds it without its check word: demo.host's vpd line of
// eth3 makes it 84 bytes (revision word, identifier of 3 + 24, VPD-R tag,
// PN, EC, SN and V1 of 3 + 9, 7, 10 and 6, RV, end tag, in whole words),
// its words most significant byte first: the revision word 1, then the
// first data word (0x82, 24, 0, 'M') reversed.
TEST(ServicePartCfg, ExtendedVpd) {
  ServiceHost host("demo");
  const uint32_t eth3 = HandleOf("eth3");
  uint8_t image[8] = {0, 0, 0, 1, 'D', 0x00, 0x03, 0x82};
  EXPECT_EQ(5u, VtmapiSetExtVPD(0xFFFF, image, 6)) << "the length is checked before the look-up";
  EXPECT_EQ(5u, VtmapiSetExtVPD(eth3, image, 0));
  EXPECT_EQ(5u, VtmapiSetExtVPD(eth3, nullptr, 8));
  uint32_t len = 0;
  ASSERT_EQ(0u, VtmapiGetExtVPD(eth3, nullptr, &len));
  EXPECT_EQ(84u, len);
  uint8_t small[8] = {};
  len = 8;
  EXPECT_EQ(3u, VtmapiGetExtVPD(eth3, small, &len));
  EXPECT_EQ(84u, len);
  uint8_t read[96] = {};
  len = sizeof read;
  ASSERT_EQ(0u, VtmapiGetExtVPD(eth3, read, &len));
  EXPECT_EQ(84u, len);
  EXPECT_EQ(Be({1, 0x4D001882}), std::string(reinterpret_cast<char*>(read), 8));
  EXPECT_EQ(0x78, read[83 - 3]) << "the end tag, last byte of the last word, comes first in it";
  EXPECT_EQ(36u, VtmapiGetExtVPD(HandleOf("eth5"), nullptr, &len));
  EXPECT_FALSE(InDiag("eth5"));

  // The extended directory's VPD entry (its count at 0xF000, its entries
  // of three words from 0xF008): a listed length beyond the room of an
  // image is refused, never used to read.
  const std::string dir = NvramBytes(host.root(), "eth3", 0xF000, 776);
  auto word = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(dir[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(dir[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(dir[at + 2])) << 8 | static_cast<uint8_t>(dir[at + 3]);
  };
  size_t entry = 0;
  for (uint32_t i = 0; i < word(0) && entry == 0; ++i)
    if ((word(8 + 12 * i + 4) & 0xF0800003) == 0xA0000001) entry = 8 + 12 * i;
  ASSERT_NE(0u, entry);
  const std::string attribute = dir.substr(entry + 4, 4);
  PatchNvram(host.root(), "eth3", 0xF000 + entry + 4, Be({(word(entry + 4) & ~0x007FFFFCu) | 0x1000}));
  len = sizeof read;
  EXPECT_EQ(58u, VtmapiGetExtVPD(eth3, read, &len));
  EXPECT_EQ(sizeof read, len);
  PatchNvram(host.root(), "eth3", 0xF000 + entry + 4, attribute);

  // A revision word never written (0 or all ones): no image.
  const uint32_t start = word(entry + 8);
  const std::string revision = NvramBytes(host.root(), "eth3", start, 4);
  for (uint32_t blank : {0u, 0xFFFFFFFFu}) {
    PatchNvram(host.root(), "eth3", start, Be({blank}));
    EXPECT_EQ(235u, VtmapiGetExtVPD(eth3, nullptr, &len)) << blank;
  }
  PatchNvram(host.root(), "eth3", start, revision);

  // A new image, as the NVRAM is to hold it, reads back as written.
  ASSERT_EQ(0u, VtmapiSetExtVPD(eth3, image, 8));
  ASSERT_EQ(0u, VtmapiGetExtVPD(eth3, nullptr, &len));
  EXPECT_EQ(8u, len);
  len = sizeof read;
  ASSERT_EQ(0u, VtmapiGetExtVPD(eth3, read, &len));
  EXPECT_EQ(0, memcmp(image, read, 8));
}

TEST(ServicePartCfg, BootAgentParameters) {
  ServiceHost host("demo");
  const uint32_t eth4 = HandleOf("eth4");
  Vt_RBX_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = 3;
  p.rbx_enable = 1;
  p.boot_prot = 5;
  p.banner_timeout = 4;
  p.vlan_id = 300;
  p.prevent_iscsi = 1;
  ASSERT_EQ(0u, VtmapiSetRBXParams(eth4, &p)) << "FCoE boot on a Morvik port";
  // Port 1's block, 0x40 into the boot agent image (type 0x90800001) the
  // NVRAM directory lists: words 2 to 14 of the record.
  const uint32_t block = NvmStartOf(NvramBytes(host.root(), "eth4", 0, 0x20000), 0x90800001) + 0x40;
  EXPECT_EQ(Be({1, 5, 0, 0, 4}), NvramBytes(host.root(), "eth4", block, 20));
  Vt_RBX_PARAMS back;
  memset(&back, 0, sizeof back);
  back.version = 3;
  ASSERT_EQ(0u, VtmapiGetRBXParams(eth4, &back));
  EXPECT_EQ(0, memcmp(&p, &back, sizeof p));

  // Refused before anything is written.
  const std::string before = NvramBytes(host.root(), "eth4", block, 52);
  p.version = 9;
  EXPECT_EQ(54u, VtmapiSetRBXParams(eth4, &p));
  EXPECT_EQ(before, NvramBytes(host.root(), "eth4", block, 52));

  p.version = 3;
  EXPECT_EQ(200u, VtmapiSetRBXParams(HandleOf("eth1"), &p)) << "FCoE boot on a second-generation port";
  EXPECT_FALSE(InDiag("eth1"));
  EXPECT_EQ(5u, VtmapiSetRBXParams(eth4, nullptr));

  // A Zr4 port: the management firmware's mirror reads back the write.
  const uint32_t eth6 = HandleOf("eth6");
  p.boot_prot = 4;
  p.hot_key = 2;
  ASSERT_EQ(0u, VtmapiSetRBXParams(eth6, &p));
  memset(&back, 0, sizeof back);
  back.version = 3;
  ASSERT_EQ(0u, VtmapiGetRBXParams(eth6, &back));
  EXPECT_EQ(0, memcmp(&p, &back, sizeof p));
}

TEST(ServicePartCfg, PartitionMacsFromThePortAddresses) {
  ServiceHost host("demo");
  // Port MAC and iSCSI MAC of path 0 (at 300 + 16) and path 1 (2068 + 16).
  PatchNvram(host.root(), "eth3", 316, Be({0x0010, 0x18000010, 0x0010, 0x18000020}));
  PatchNvram(host.root(), "eth3", 2084, Be({0x0010, 0x18000030, 0x0010, 0xFFFFFFFC}));
  ASSERT_EQ(0u, VtmapiConfigNicPartMAC(HandleOf("eth3")));
  Vt_NIC_PART_CFG c = NicPart();
  ASSERT_EQ(0u, VtmapiGetNicPartCfg(HandleOf("eth3"), &c));
  EXPECT_EQ(AddrBytesFirst({0x00, 0x10, 0x18, 0x00, 0x00, 0x10}), c.func_cfg[0].net_mac_addr);
  EXPECT_EQ(AddrBytesFirst({0x00, 0x10, 0x18, 0x00, 0x00, 0x14}), c.func_cfg[2].net_mac_addr) << "path 0, second partition: +4";
  EXPECT_EQ(AddrBytesFirst({0x00, 0x10, 0x18, 0x00, 0x00, 0x38}), c.func_cfg[5].net_mac_addr) << "path 1, third partition: +8";
  EXPECT_EQ(AddrBytesFirst({0x00, 0x10, 0x00, 0x00, 0x00, 0x04}), c.func_cfg[5].iscsi_mac_addr) << "the lower word wraps without a carry";
  EXPECT_EQ(AddrBytesFirst({0x10, 0x00, 0x00, 0x10, 0x18, 0x00, 0x00, 0x20}), c.func_cfg[0].fcoe_port_wwn);
  EXPECT_EQ(AddrBytesFirst({0x20, 0x00, 0x00, 0x10, 0x18, 0x00, 0x00, 0x20}), c.func_cfg[0].fcoe_node_wwn);
}
