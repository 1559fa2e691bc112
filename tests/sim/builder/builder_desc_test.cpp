// The host description: its words, defaults and the checks that refuse a
// wrong description with a clear message.
#include "HostDesc.h"

#include <gtest/gtest.h>

namespace vtdm_test {
namespace {

using namespace vtdm::simhost;

// One text is parsed once, and the checks read the result back field by field. A size is asserted
// before its vector is indexed, so a missing entry ends the test instead of reading past the end.
TEST(BuilderDesc, ParsesEveryItem) {
  // Order carries meaning here, while the indentation is only for the reader. A port line belongs
  // to the adapter line above it, and iscsi, fcoe and iser belong to the port line above them: p1
  // gets iscsi and fcoe because both stand before "port p2". Moving a line therefore changes which
  // object the checks below must look at.
  const char* text =
      "# a comment\n"
      "host lab-7\n"
      "os suse 12.3\n"
      "kernel 4.12.14-122.37-default\n"
      "system manufacturer=\"Ostrel Systems\" product=\"OS 1\" serial=S1 uuid=01234567-89ab-cdef-0123-456789abcdef\n"
      "adapter morvik device=0x1662 subvendor=0x1e6d subdevice=0x1916 bus=0x81 slot=7 rev=0x11 domain=1\n"
      "  port p1 mac=02:00:00:00:00:01 ipv4=10.1.2.3/16 gateway=10.1.0.1 ipv6=fd00::3/64 gateway6=fd00::1 "
      "mtu=9000 speed=1000 link=down dhcp module=qsfp   # trailing comment\n"
      "  iscsi host=host9\n"
      "  fcoe\n"
      "  port p2 state=down\n"
      "adapter zr4\n"
      "  port z1\n"
      "  iser\n"
      "  storage fcoe host=host12 port=z1\n"
      "vlan p1 12\n"
      "boot p1 target=iqn.x:t target-ip=10.1.0.9 lun=3\n"
      "sendtargets p1 10.1.0.20 port=65535 target=iqn.x:u target-ip=10.1.0.21\n"
      "sendtargets p1 10.1.0.30 target=iqn.x:w\n"
      "sendtargets p1 10.1.0.40 port=1 target=iqn.x:y\n"
      "stat p2 rx_bytes=0x10 tx_bytes=9007199254740993\n"
      "vpd p2 PN=P-1 product=\"Card Q\" V0=1.2.3\n";
  HostDesc d;
  std::string err;
  ASSERT_TRUE(ParseHostDesc(text, "t", &d, &err)) << err;
  EXPECT_EQ("lab-7", d.hostname);
  ASSERT_EQ(1u, d.vpd.size());
  EXPECT_EQ("p2", d.vpd[0].ifname);
  EXPECT_EQ("Card Q", d.vpd[0].product);
  // The product text has a member of its own, so only the keyword pairs are expected here, in the
  // order of the line. Comparing the whole vector also catches a surplus or reordered pair.
  const std::vector<std::pair<std::string, std::string>> vpdFields = {{"PN", "P-1"}, {"V0", "1.2.3"}};
  EXPECT_EQ(vpdFields, d.vpd[0].fields);
  // The single stat line holds two name=value words and gives two entries, each carrying the
  // interface name p2.
  ASSERT_EQ(2u, d.stats.size());
  EXPECT_EQ("p2", d.stats[0].ifname);
  EXPECT_EQ("rx_bytes", d.stats[0].name);
  // Counter values may be written in hexadecimal: 0x10 is 16.
  EXPECT_EQ(0x10u, d.stats[0].value);
  EXPECT_EQ("tx_bytes", d.stats[1].name);
  // This is 2^53 + 1, the first whole number a double cannot hold. A parser that went through
  // floating point would give 9007199254740992 and fail here.
  EXPECT_EQ(9007199254740993u, d.stats[1].value);
  EXPECT_EQ("suse", d.osKind);
  EXPECT_EQ("12.3", d.osVersion);
  EXPECT_EQ("4.12.14-122.37-default", d.kernel);
  // The quotes are removed and the blank between them stays part of the value.
  EXPECT_EQ("OS 1", d.system.product);
  EXPECT_EQ("01234567-89ab-cdef-0123-456789abcdef", d.system.uuid);
  ASSERT_EQ(2u, d.adapters.size());
  const AdapterDesc& m = d.adapters[0];
  EXPECT_EQ(HostFamily::kMorvik, m.family);
  EXPECT_EQ(0x1E6B, m.vendor) << "the family's vendor when none is given";
  EXPECT_EQ(0x1662, m.device);
  EXPECT_EQ(0x1E6D, m.subvendor);
  // Numbers are taken in either notation: the bus is written as 0x81, the slot below as a plain 7.
  EXPECT_EQ(0x81, m.bus);
  EXPECT_EQ(1, m.domain);
  EXPECT_EQ(7, m.slot);
  ASSERT_EQ(2u, m.ports.size());
  const PortDesc& p = m.ports[0];
  EXPECT_EQ("10.1.2.3", p.ipv4);
  EXPECT_EQ(16, p.ipv4Prefix);
  EXPECT_EQ("fd00::3", p.ipv6);
  EXPECT_EQ(9000u, p.mtu);
  // The administrative state and the link are separate. The line of p1 says link=down and has no
  // state=, so the port stays up without a link.
  EXPECT_TRUE(p.up);
  EXPECT_FALSE(p.linkUp);
  // dhcp is a bare word without a value. It is accepted here because the same line gives an ipv4
  // address, which stands for the lease.
  EXPECT_TRUE(p.dhcp);
  // The module is the last word before the trailing comment, so this also shows that the comment
  // does not become part of the value.
  EXPECT_EQ(vtdm::SimModule::kQsfp, p.module);
  EXPECT_TRUE(p.iscsi.present);
  EXPECT_EQ("host9", p.iscsi.host);
  EXPECT_TRUE(p.fcoe.present);
  // An fcoe line without host= leaves the name empty. Code that wants to know whether the child
  // exists must look at present, not at the name.
  EXPECT_TRUE(p.fcoe.host.empty());
  // The reverse of p1: only state=down is written, and the link has to follow it.
  EXPECT_FALSE(m.ports[1].up);
  EXPECT_FALSE(m.ports[1].linkUp) << "a port that is down has no link";
  const AdapterDesc& z = d.adapters[1];
  EXPECT_EQ(0x1E6C, z.vendor);
  // iser is a mark on the port, whereas a storage line adds an entry to the adapter and names its
  // port in a member.
  EXPECT_TRUE(z.ports[0].iser);
  ASSERT_EQ(1u, z.storage.size());
  EXPECT_EQ(FunctionKind::kFcoe, z.storage[0].kind);
  EXPECT_EQ("z1", z.storage[0].port);
  ASSERT_EQ(1u, d.vlans.size());
  EXPECT_EQ(12, d.vlans[0].id);
  ASSERT_EQ(1u, d.boot.size());
  EXPECT_EQ(3u, d.boot[0].lun);
  // The three lines cover the port number's range: the highest value 65535, the default, and the
  // lowest value 1. The neighbours 0 and 65536 are refused in the table below.
  ASSERT_EQ(3u, d.sendTargets.size());
  EXPECT_EQ("p1", d.sendTargets[0].ifname);
  EXPECT_EQ("10.1.0.20", d.sendTargets[0].address);
  EXPECT_EQ(65535u, d.sendTargets[0].port);
  EXPECT_EQ("iqn.x:u", d.sendTargets[0].target);
  EXPECT_EQ("10.1.0.21", d.sendTargets[0].targetIp);
  EXPECT_EQ(3260u, d.sendTargets[1].port) << "the SendTargets port when none is given";
  EXPECT_EQ("10.1.0.30", d.sendTargets[1].targetIp) << "the portal's address when no target-ip is given";
  EXPECT_EQ(1u, d.sendTargets[2].port);
}

// One wrong description and a piece of the error it must cause. The piece is searched for anywhere
// in the error, so an entry may leave out the "t:<line>:" in front when only the wording matters.
struct BadCase {
  const char* text;
  const char* message;  // expected in the error, with the line number
};

// The "t" is the name handed to the parser, and lines count from 1. A fault of one line carries
// that line's number, but a fault of a whole adapter carries the adapter's: with "adapter wexa",
// "port eth0", "port eth1" the surplus port is reported at t:1. An empty text has no line to blame
// and gives "t:" alone. Texts such as "kernel six" also lack an adapter, yet the bad line is what
// must be reported. A new entry should hold one fault, so that the expected message is not hidden
// by another.
const BadCase kBad[] = {
    {"adapter wexa\nport eth0\nfrobnicate\n", "t:3: unknown item \"frobnicate\""},
    {"adapter turbo\n", "t:1: unknown family \"turbo\""},
    {"port eth0\n", "t:1: port before any adapter"},
    {"adapter wexa\niscsi\n", "t:2: iscsi before any port of the adapter"},
    {"adapter wexa\nport eth0\niscsi\n", "t:3: iscsi children belong to secondgen or morvik ports"},
    {"adapter morvik\nport eth0\niser\n", "t:3: iser belongs to zr4 ports"},
    {"adapter wexa\nport eth0\nstorage iscsi\n", "t:3: storage functions belong to zr4 adapters"},
    {"adapter zr4 device=0x1639\nport e\n", "t:1: device 0x1e6c:0x1639 is not a zr4 network function"},
    {"adapter other vendor=0x1e6b device=0x1687\nport e\n", "is a wexa device, not \"other\""},
    {"adapter other vendor=0x1e6b device=0x4444\nport e\n", "vendor 0x1e6b is the maker's"},
    {"adapter wexa bus=0x100\nport e\n", "t:1: bad value \"0x100\" for bus"},
    {"adapter wexa speed=1000\nport e\n", "t:1: unknown option \"speed\" for adapter"},
    {"adapter wexa\nport eth0 mtu=12\n", "t:2: bad value \"12\" for mtu"},
    {"adapter wexa\nport eth0 ipv4=10.0.0.1\n", "t:2: bad ipv4 \"10.0.0.1\""},
    {"adapter wexa\nport eth0 ipv4=10.0.0.300/24\n", "bad ipv4"},
    {"adapter wexa\nport eth0 mac=02:00:00:00:00\n", "t:2: bad mac"},
    {"adapter wexa\nport eth0 gateway=10.0.0.1\n", "t:2: gateway without an ipv4 address"},
    {"adapter wexa\nport eth0 dhcp\n", "t:2: dhcp needs the leased ipv4 address"},
    {"adapter wexa\nport eth0 state=sideways\n", "t:2: state must be up or down"},
    {"adapter wexa\nport eth0 mtu=1500 mtu=9000\n", "t:2: \"mtu\" given twice"},
    {"adapter wexa\nport a/b\n", "t:2: bad interface name \"a/b\""},
    {"adapter wexa\nport lo\n", "bad interface name \"lo\""},
    {"adapter wexa\nport eth0 speed=10000\n", "t:2: speed 10000 is not a speed of the device"},
    {"adapter wexa\nport eth0 module=sfp\n", "t:2: a twisted-pair port takes no transceiver module"},
    {"adapter wexa\nport eth0\nadapter wexa\nport eth0\n", "t:4: interface eth0 given twice"},
    {"adapter wexa\nport eth0\nport eth1\n", "t:1: device 0x1687 has at most 1 network functions"},
    {"adapter wexa bus=3\nport eth0\nadapter wexa bus=3\nport eth1\n", "t:3: bus 0x0003 is used by another adapter"},
    {"adapter wexa\n", "t:1: adapter without a port"},
    {"", "t: no adapter in the description"},
    {"host\n", "t:1: usage: host <hostname>"},
    {"host a b\n", "t:1: unknown word \"b\" for host"},
    {"adapter wexa\nport eth0 speed\n", "t:2: unknown word \"speed\" for port"},
    {"adapter wexa\nport mtu=9000\n", "t:2: usage: port <ifname> [options]"},
    {"host one\nhost two\n", "t:2: \"host\" given twice"},
    {"os windows 10\n", "t:1: unknown os \"windows\""},
    {"kernel six\n", "t:1: bad kernel release \"six\""},
    {"system uuid=nope\n", "t:1: bad uuid \"nope\""},
    {"system product=\"unterminated\n", "t:1: unterminated double quote"},
    {"adapter wexa\nport eth0\nvlan eth9 5\n", "t:3: vlan parent eth9 is not a port"},
    {"adapter wexa\nport eth0\nvlan eth0 5000\n", "t:3: bad vlan id \"5000\""},
    {"adapter wexa\nport eth0\nboot eth0\n", "t:3: boot interface eth0 has no ipv4 address"},
    {"adapter wexa\nport eth0 ipv4=1.2.3.4/8\nboot eth1\n", "t:3: boot interface eth1 is not a port"},
    {"adapter morvik\nport eth0\niscsi host=sda\n", "t:2: bad host name \"sda\""},
    {"adapter morvik\nport eth0\niscsi host=host3\nfcoe host=host3\n", "host host3 given twice"},
    // A partition takes one storage personality; an unpartitioned port both.
    {"adapter morvik npar\nport eth0\niscsi\nfcoe\n",
     "t:2: a partition of a partitioned morvik carries iscsi or fcoe, not both"},
    {"adapter zr4\nport eth0\nstorage iscsi port=eth9\n", "t:3: port \"eth9\" is not a port of this adapter"},
    {"adapter zr4\nport eth0\nstorage iscsi\nport eth1\n", "t:4: ports of an adapter come before its storage"},
    {"adapter morvik\nport eth0\nsendtargets eth0 10.0.0.9 target=iqn.x:a\n",
     "t:3: sendtargets interface eth0 has no iscsi child"},
    {"adapter morvik\nport eth0\niscsi\nsendtargets eth0 10.0.0.9\n", "t:4: sendtargets needs the target="},
    {"adapter morvik\nport eth0\niscsi\nsendtargets eth0 10.0.0.9 port=0 target=iqn.x:a\n",
     "t:4: bad value \"0\" for port"},
    {"adapter morvik\nport eth0\niscsi\nsendtargets eth0 10.0.0.9 port=65536 target=iqn.x:a\n",
     "t:4: bad value \"65536\" for port"},
    {"adapter morvik\nport eth0\niscsi\nsendtargets eth0 10.0.0 target=iqn.x:a\n", "t:4: bad portal address"},
    {"adapter morvik\nport eth0\niscsi\nsendtargets eth0 10.0.0.9 target=../x\n", "t:4: bad target name"},
    {"adapter morvik\nport eth0\niscsi\nsendtargets eth0 10.0.0.9 target=iqn.x:a target-ip=x\n",
     "t:4: bad target-ip \"x\""},
    {"adapter morvik\nport eth0\niscsi\nsendtargets eth0 10.0.0.9 target=iqn.x:a\n"
     "sendtargets eth0 10.0.0.8 target=iqn.x:a\n",
     "t:5: target iqn.x:a given twice"},
    {"adapter morvik\nport eth0 ipv4=10.0.0.1/24\niscsi\nboot eth0 target=iqn.x:b\n"
     "sendtargets eth0 10.0.0.9 target=iqn.x:b\n",
     "t:5: target iqn.x:b is a boot line's target"},
    {"adapter morvik\nport eth0\nstat eth9 rx_bytes=1\n", "t:3: stat interface eth9 is not a port"},
    {"adapter morvik\nport eth0\nstat eth0\n", "t:3: usage: stat <ifname> <name>=<value> ..."},
    {"adapter morvik\nport eth0\nstat eth0 rx_bytes\n", "t:3: usage: stat <ifname> <name>=<value> ..."},
    {"adapter morvik\nport eth0\nstat eth0 rx_bytes=1 rx_bytes=2\n", "t:3: \"rx_bytes\" given twice"},
    {"adapter morvik\nport eth0\nstat eth0 rx_bytes=-1\n", "t:3: bad value \"-1\" for rx_bytes"},
    {"adapter morvik\nport eth0\niscsistat eth0 login_successes=1\n", "t:3: iscsistat interface eth0 has no iscsi child"},
    {"adapter morvik\nport eth0\niscsi\niscsistat eth0 rx_frames=1\n",
     "t:4: no counter \"rx_frames\" of the iSCSI function of eth0"},
    {"adapter morvik\nport eth0\niscsi\niscsistat eth0\n", "t:4: usage: iscsistat <ifname> <name>=<value> ..."},
    {"adapter morvik\nport eth0\niscsi\nfcoestat eth0 rx_frames=1\n", "t:4: fcoestat interface eth0 has no FCoE function"},
    {"adapter morvik\nport eth0\nfcoe\nfcoestat eth0 login_successes=1\n",
     "t:4: no counter \"login_successes\" of the FCoE function of eth0"},
    {"adapter morvik\nport eth0\nfcoe\nfcoestat eth9 rx_frames=1\n", "t:4: stat interface eth9 is not a port"},
    {"adapter wexa\nport eth0\nvpd eth0 product=A\n", "t:3: vpd interface eth0 is no port of a morvik or zr4 adapter"},
    {"adapter zr4\nport eth0\nvpd eth9 product=A\n", "t:3: vpd interface eth9 is no port"},
    {"adapter zr4\nport eth0\nport eth1\nvpd eth0 product=A\nvpd eth1 product=B\n",
     "t:5: vpd of the adapter of eth1 given twice"},
    {"adapter zr4\nport eth0\nvpd eth0 PN=1\n", "t:3: usage: vpd <ifname> product=<text>"},
    {"adapter zr4\nport eth0\nvpd eth0 product=A RV=1\n", "t:3: bad VPD keyword \"RV\""},
    {"adapter zr4\nport eth0\nvpd eth0 product=A pn=1\n", "t:3: bad VPD keyword \"pn\""},
    {"adapter zr4\nport eth0\nvpd eth0 product=A PNX=1\n", "t:3: bad VPD keyword \"PNX\""},
    {"adapter zr4\nport eth0\nvpd eth0 product=A PN=\n", "t:3: PN must be 1 to 250 characters"},
    {"adapter zr4\nport eth0\nvpd eth0 product=A PN=1 PN=2\n", "t:3: \"PN\" given twice"},
};

// Each entry must fail, and for the expected reason: checking the return value alone would let a
// text pass that is refused because of some other mistake in it.
TEST(BuilderDesc, RefusesWrongDescriptionsWithLineAndReason) {
  for (const BadCase& c : kBad) {
    // The checks in the loop do not stop the test, so the trace is what tells which of the texts a
    // failure belongs to.
    SCOPED_TRACE(c.text);
    // A new description and error string for every entry keep a message of the previous one from
    // satisfying the search.
    HostDesc d;
    std::string err;
    EXPECT_FALSE(ParseHostDesc(c.text, "t", &d, &err));
    EXPECT_NE(std::string::npos, err.find(c.message)) << err;
  }
}

// The limit counts network and storage functions together, as a PCI device has function numbers 0
// to 7 only.
TEST(BuilderDesc, AnAdapterHoldsAtMostEightFunctions) {
  std::string text = "adapter zr4\nport a\nport b\nport c\nport d\n";
  // Four ports and four storage functions make exactly eight.
  for (int i = 0; i < 4; ++i) text += "storage iscsi\n";
  HostDesc d;
  std::string err;
  // The full adapter has to be accepted first. Otherwise the refusal below could come from
  // something else in the text.
  EXPECT_TRUE(ParseHostDesc(text, "t", &d, &err)) << err;
  // The ninth function is of the other storage kind, so a limit kept per kind would not catch it.
  text += "storage fcoe\n";
  EXPECT_FALSE(ParseHostDesc(text, "t", &d, &err));
  EXPECT_NE(std::string::npos, err.find("at most 8 PCI functions")) << err;
}

}  // namespace
}  // namespace vtdm_test
