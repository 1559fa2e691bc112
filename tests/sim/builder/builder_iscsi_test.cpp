// iSCSI sessions of a simulated host: one per boot line, listed and counted
// by the iscsiadm stand-in in open-iscsi's forms; the boot line's settings in
// its port's NVRAM boot block.
#include "HostBuilder.h"
#include "HostDesc.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include "ProgramRunner.h"

#include <map>
#include <sstream>
#include <sys/stat.h>

namespace vtdm_test {
namespace {

// Adds the program name and merges standard error into out, so that error texts can be compared
// exactly. Call it after the test's ScopedRoot exists.
vtdm::RunResult Iscsiadm(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"iscsiadm"};
  argv.insert(argv.end(), args.begin(), args.end());
  vtdm::RunResult r;
  vtdm::RunOptions o;
  o.mergeStderr = true;
  vtdm::RunProgram(argv, r, o);
  return r;
}

// The iSCSI boot block of a port's NVRAM (at 0x2000 for a first function),
// with every 32-bit word's bytes put back in host order.
std::vector<uint8_t> BootBlockOf(const std::string& root, const std::string& port, size_t size) {
  // Returns an empty vector when the file is too short for the block, so callers must check the
  // size before they index into it.
  const std::vector<uint8_t> nvram = ReadBytes(root + "/sim/" + port + "/nvram.bin");
  if (nvram.size() < 0x2000 + size) return {};
  std::vector<uint8_t> b(nvram.begin() + 0x2000, nvram.begin() + 0x2000 + static_cast<long>(size));
  // Reverses each word: bytes 0 1 2 3 become 3 2 1 0. A tail shorter than four bytes would stay as
  // it is, but the sizes used, 1024 and 2048, are multiples of four.
  for (size_t i = 0; i + 4 <= size; i += 4) {
    std::swap(b[i], b[i + 3]);
    std::swap(b[i + 1], b[i + 2]);
  }
  return b;
}

// Reads up to the first zero byte, so the text must be terminated inside the block. A vendor ID of
// the full 32 characters fills bytes 8 to 39, which leaves byte 40 for the zero before the delay
// at 41.
std::string BlockText(const std::vector<uint8_t>& b, size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at));
}

// Copies bytes at to at + n - 1 without a bounds check; the caller has to know that the block is
// long enough.
std::vector<uint8_t> BlockBytes(const std::vector<uint8_t>& b, size_t at, size_t n) {
  return std::vector<uint8_t>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// A boot line's settings in each layout: the second generation's (version
// 0x0100, 1,024 bytes: the initiator's CHAP ID at 309, its DNS servers at
// 359 and 363) and the Morvik's (version 0x0200, 2,048 bytes: CHAP ID at
// 377, DNS servers at 216 and 232); both keep the flags at 4 (boot to the
// target 0x8, TCP time stamp 0x20), the vendor ID at 8, the link-up delay
// at 41 and the LUN busy retries at 42.
TEST(BuilderIscsi, ABootLinesSettingsStandInItsPortsBootBlock) {
  // One host holds both layouts, so a setting written to the wrong port's block shows up. Only
  // eth0 asks for tcp-timestamp: its flags are 0x8 + 0x20 = 0x28, while eth1 keeps 0x08.
  ScopedHost host(
      "adapter secondgen\nport eth0 ipv4=10.0.0.1/24\niscsi\n"
      "adapter morvik\nport eth1 ipv4=10.0.1.1/24\niscsi\n"
      "boot eth0 target=iqn.2001-04.com.veltrin:one target-ip=10.0.0.9 vendor-id=Vendor-One link-up-delay=200 "
      "lun-busy-retries=31 dns=10.0.0.2,10.0.0.3 chap-id=chap-one tcp-timestamp\n"
      "boot eth1 target=iqn.2001-04.com.veltrin:two target-ip=10.0.1.9 vendor-id=Vendor-Two link-up-delay=7 "
      "lun-busy-retries=255 dns=10.0.1.2,10.0.1.3 chap-id=chap-two\n");
  const struct {
    const char* port;
    size_t size;
    uint8_t flags, delay, retries;
    const char* vendor;
    size_t chapAt, dnsAt, dns2At;
    const char* chap;
    std::vector<uint8_t> dns, dns2;
  } kBlocks[] = {
      {"eth0", 1024, 0x28, 200, 31, "Vendor-One", 309, 359, 363, "chap-one", {10, 0, 0, 2}, {10, 0, 0, 3}},
      {"eth1", 2048, 0x08, 7, 255, "Vendor-Two", 377, 216, 232, "chap-two", {10, 0, 1, 2}, {10, 0, 1, 3}},
  };
  for (const auto& c : kBlocks) {
    SCOPED_TRACE(c.port);
    const std::vector<uint8_t> b = BootBlockOf(host.root(), c.port, c.size);
    // Must stay an ASSERT: an empty block from the helper would otherwise be indexed out of range
    // below.
    ASSERT_EQ(c.size, b.size());
    // The flags are a little-endian word once the bytes are back in host order, so the value
    // stands in the first byte and the other three are zero.
    EXPECT_EQ(std::vector<uint8_t>({c.flags, 0, 0, 0}), BlockBytes(b, 4, 4));
    EXPECT_EQ(c.vendor, BlockText(b, 8));
    EXPECT_EQ(c.delay, b[41]);
    EXPECT_EQ(c.retries, b[42]);
    EXPECT_EQ(c.chap, BlockText(b, c.chapAt));
    EXPECT_EQ(c.dns, BlockBytes(b, c.dnsAt, 4));
    EXPECT_EQ(c.dns2, BlockBytes(b, c.dns2At, 4));
  }

  vtdm::simhost::HostDesc d;
  std::string err;
  // Three complete lines and the start of a fourth. Each case's words finish that boot line, which
  // is why every expected message begins with t:4.
  const std::string head = "adapter secondgen\nport eth0 ipv4=10.0.0.1/24\niscsi\nboot eth0 ";
  // The lengths and numbers lie one step outside their ranges: 33 characters where 32 fit, 256 for
  // a one-byte delay, -1 for the retries. A dns setting with one address is refused as well; the
  // accepted form above has two, separated by a comma.
  const struct {
    std::string words;
    const char* message;
  } kBad[] = {
      {"vendor-id=" + std::string(33, 'v'), "t:4: bad vendor-id (1 to 32 characters)"},
      {"chap-id=" + std::string(33, 'c'), "t:4: bad chap-id (1 to 32 characters)"},
      {"link-up-delay=256", "t:4: bad value \"256\" for link-up-delay"},
      {"lun-busy-retries=-1", "t:4: bad value \"-1\" for lun-busy-retries"},
      {"dns=10.0.0.2", "t:4: bad dns \"10.0.0.2\""},
  };
  for (const auto& c : kBad) {
    SCOPED_TRACE(c.words);
    EXPECT_FALSE(vtdm::simhost::ParseHostDesc(head + c.words + "\n", "t", &d, &err));
    EXPECT_NE(std::string::npos, err.find(c.message)) << err;
  }
  // The other side of the limits: exactly 32 characters and a delay of 0 are still accepted.
  EXPECT_TRUE(vtdm::simhost::ParseHostDesc(
      head + "vendor-id=" + std::string(32, 'v') + " chap-id=" + std::string(32, 'c') + " link-up-delay=0\n", "t", &d,
      &err))
      << err;
}

// An iscsi line's VLAN, iface number and MTU stand in its iface file; a VLAN
// or MTU out of range is refused.
TEST(BuilderIscsi, AnIscsiLinesIfaceSettingsStandInItsIfaceFile) {
  ScopedHost host(
      "adapter secondgen\nport eth0 ipv4=10.0.0.1/24\niscsi vlan=4094 iface-num=7 mtu=9600\n"
      "boot eth0 target=iqn.2001-04.com.veltrin:one target-ip=10.0.0.9\n");
  // The iface file is named after the transport and the port's MAC address, so this path depends
  // on the address the builder gives the first secondgen port.
  const std::string text = ReadText(host.root() + "/var/lib/iscsi/ifaces/kzx2i.02:6b:00:02:00:01");
  for (const char* line : {"iface.vlan_id = 4094\n", "iface.iface_num = 7\n", "iface.mtu = 9600\n"})
    EXPECT_NE(std::string::npos, text.find(line)) << line << text;
  vtdm::simhost::HostDesc d;
  std::string err;
  // 4095 and 9601 are one above the values accepted in the host above, and -1 is below zero. The
  // iscsi line is the third of the description, hence t:3 in the message.
  for (const char* bad : {"vlan=4095", "mtu=9601", "iface-num=-1"}) {
    EXPECT_FALSE(vtdm::simhost::ParseHostDesc(std::string("adapter secondgen\nport eth0\niscsi ") + bad + "\n", "t",
                                              &d, &err))
        << bad;
    EXPECT_NE(std::string::npos, err.find("t:3: bad value")) << err;
  }
  // A VLAN of 3 is within the range, so what is refused is the vlan setting on an fcoe line.
  EXPECT_FALSE(vtdm::simhost::ParseHostDesc("adapter secondgen\nport eth0\nfcoe vlan=3\n", "t", &d, &err));
}

TEST(BuilderIscsi, TheBootSessionsStatisticsInOpenIscsisForm) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  // The same request with its options in another order and in long form; all three have to give
  // the same report.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-m", "session", "-r", "1", "-s"}, {"-m", "session", "-s", "-r", "1"},
        {"--mode", "session", "--sid", "1", "--stats"}}) {
    vtdm::RunResult r = Iscsiadm(args);
    ASSERT_EQ(0, r.exitStatus) << r.out;
    std::istringstream in(r.out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ("Stats for session [sid: 1, target: iqn.2001-04.com.veltrin:storage.lun0, portal: 192.168.20.200,3260]",
              line);
    std::getline(in, line);
    EXPECT_EQ("iSCSI SNMP:", line);
    std::map<std::string, std::string> counters;
    std::vector<std::string> sections;
    // Counter lines begin with a tab, and anything else counts as a section heading. An empty line
    // lands there too, since line[0] is then the terminating zero, and fails the comparison of
    // sections below.
    while (std::getline(in, line)) {
      if (line[0] != '\t') {
        sections.push_back(line);
        continue;
      }
      size_t colon = line.find(": ");
      ASSERT_NE(std::string::npos, colon) << line;
      // Cuts off the tab and splits at the colon: in "\ttimeout_err: 9" the colon is at 12, so the
      // name is the 11 characters from 1 and the value starts at 14.
      counters[line.substr(1, colon - 1)] = line.substr(colon + 2);
    }
    // The first heading, iSCSI SNMP:, was already read before the loop, so one heading is left.
    EXPECT_EQ(std::vector<std::string>{"iSCSI Extended:"}, sections);
    for (const char* c : {"txdata_octets", "rxdata_octets", "scsicmd_pdus", "scsirsp_pdus", "digest_err", "timeout_err"}) {
      // Checked before the lookup, because operator[] would insert an empty entry for a missing
      // counter and hide that it was absent.
      ASSERT_TRUE(counters.count(c)) << c;
      EXPECT_GT(strtoull(counters[c].c_str(), nullptr, 10), 0u) << c;
    }
    // A missing counter would come back as an empty string, so this also proves that the line is
    // printed.
    EXPECT_EQ("0", counters["tx_sendpage_failures"]);
  }
}

TEST(BuilderIscsi, UnknownAndMalformedSessionsAndHostsWithout) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  // An unknown session number and a malformed one fail differently: 2 gives 21, while ../1 gives 7
  // and is echoed in the message. The number ends up in a folder name, as session7 below shows, so
  // it must not carry a path.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
  } cases[] = {
      {{"-m", "session", "-r", "2", "-s"}, 21, "iscsiadm: Could not get session stats: No session found.\n"},
      {{"-m", "session", "-r", "2"}, 21, "iscsiadm: No session found.\n"},
      {{"-m", "session", "-r", "../1", "-s"}, 7, "iscsiadm: invalid sid '../1'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2] + " " + c.args.back());
    vtdm::RunResult r = Iscsiadm(c.args);
    EXPECT_EQ(c.status, r.exitStatus);
    EXPECT_EQ(c.out, r.out);
  }

  // A test's own session: any counters, in its own order.
  std::string s = root + "/sim/iscsi/session7";
  ASSERT_EQ(0, mkdir(s.c_str(), 0755));
  WriteText(s + "/target", "iqn.2024-01.test:t7\n");
  WriteText(s + "/address", "10.9.8.7\n");
  // The file has no headings and no final newline. The report must keep the file's order, indent
  // each counter with a tab, add no headings of its own and still end the last line.
  WriteText(s + "/stats", "txdata_octets: 5\ntimeout_err: 9");
  vtdm::RunResult r = Iscsiadm({"-m", "session", "-r", "7", "-s"});
  EXPECT_EQ("Stats for session [sid: 7, target: iqn.2024-01.test:t7, portal: 10.9.8.7,3260]\n"
            "\ttxdata_octets: 5\n\ttimeout_err: 9\n",
            r.out);
  r = Iscsiadm({"-m", "session"});
  // Session 7 has no file for port or transport, so the listing falls back to 3260 and tcp. It
  // comes after the boot session, which keeps number 1.
  EXPECT_EQ("kzx2i: [1] 192.168.20.200:3260,1 iqn.2001-04.com.veltrin:storage.lun0 (non-flash)\n"
            "tcp: [7] 10.9.8.7:3260,1 iqn.2024-01.test:t7 (non-flash)\n",
            r.out);

  // A host without boot lines has no session.
  std::string plain = BuildHost("adapter wexa\nport eth0 ipv4=10.0.0.2/24\n");
  // The second root is set while the first is still in scope; being declared later, it is released
  // first.
  ScopedRoot scoped2(plain);
  r = Iscsiadm({"-m", "session"});
  EXPECT_EQ(21, r.exitStatus);
  EXPECT_EQ("iscsiadm: No active sessions.\n", r.out);
}

// The description has no iscsi line and its boot line names neither target nor address, so
// everything in the expected session except the gateway's address is a default.
TEST(BuilderIscsi, ASoftwareBootPortsSessionUsesTheTcpTransport) {
  std::string root = BuildHost(
      "adapter wexa\n"
      "port eth0 ipv4=10.0.0.2/24 gateway=10.0.0.1\n"
      "boot eth0\n");
  ScopedRoot scoped(root);
  vtdm::RunResult r = Iscsiadm({"-m", "session"});
  EXPECT_EQ("tcp: [1] 10.0.0.1:3260,1 iqn.2001-04.com.veltrin:storage.target0 (non-flash)\n", r.out)
      << "the default target, reached through the port's gateway";
}

}  // namespace
}  // namespace vtdm_test
