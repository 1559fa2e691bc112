// The node database, boot firmware records and iSNS discovery of a simulated
// host, through the iscsiadm stand-in; and the debugfs-only mount stand-in.
#include "HostBuilder.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include "ProgramRunner.h"

#include <sys/stat.h>

namespace vtdm_test {
namespace {

// Standard error is merged into r.out, so one string holds both the normal output and the error
// messages that the tests below match. The result of RunProgram itself is dropped: a caller learns
// how the run went from exitStatus and out.
vtdm::RunResult RunMerged(const std::vector<std::string>& argv) {
  vtdm::RunResult r;
  vtdm::RunOptions o;
  o.mergeStderr = true;
  vtdm::RunProgram(argv, r, o);
  return r;
}

// Takes the arguments without the program name, which is put in front here. Each test creates its
// ScopedRoot before the first call, and a new test has to keep that order, since no root is passed
// along.
vtdm::RunResult Iscsiadm(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"iscsiadm"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunMerged(argv);
}

// The demo host's boot target. The text serves both as the name expected in printed records and as
// a folder name under nodes/, so it has to match the demo description exactly.
const char kBootTarget[] = "iqn.2001-04.com.veltrin:storage.lun0";

TEST(BuilderIscsiNodes, BootTargetInFirmwareAndNodeDatabase) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  vtdm::RunResult fw = Iscsiadm({"-m", "fw"});
  ASSERT_EQ(0, fw.exitStatus) << fw.out;
  EXPECT_NE(std::string::npos, fw.out.find("# BEGIN RECORD"));
  // The newline on both sides makes this a whole-line match: a longer value such as
  // 192.168.20.2001 in the next check would not pass. It also means that the key cannot be the
  // first line of the output.
  EXPECT_NE(std::string::npos, fw.out.find(std::string("\nnode.name = ") + kBootTarget + "\n"));
  EXPECT_NE(std::string::npos, fw.out.find("\nnode.conn[0].address = 192.168.20.200\n"));
  EXPECT_NE(std::string::npos, fw.out.find("\niface.transport_name = kzx2i\n"));

  vtdm::RunResult list = Iscsiadm({"-m", "node"});
  ASSERT_EQ(0, list.exitStatus) << list.out;
  EXPECT_EQ(std::string("192.168.20.200:3260,1 ") + kBootTarget + "\n", list.out);
  vtdm::RunResult show = Iscsiadm({"-m", "node", "-T", kBootTarget});
  ASSERT_EQ(0, show.exitStatus) << show.out;
  EXPECT_NE(std::string::npos, show.out.find("\nnode.startup = automatic\n"));
  EXPECT_NE(std::string::npos, show.out.find("\niface.hwaddress = 02:6b:"));
  struct stat st;
  EXPECT_EQ(0, stat((root + "/var/lib/iscsi/nodes/" + kBootTarget + "/192.168.20.200,3260,1").c_str(), &st));
}

TEST(BuilderIscsiNodes, HostsWithoutBootTargetsHaveAnEmptyDatabase) {
  // The iscsi line gives the port an offload iface, but no boot or sendtargets line follows, so
  // there is nothing to put into the node database.
  std::string root = BuildHost("host plain\nos ubuntu 22.04\nadapter morvik device=0x168E bus=4 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n");
  ScopedRoot scoped(root);
  struct stat st;
  // The folder has to exist even with no records in it. The check is an ASSERT because st would be
  // read uninitialised if stat failed.
  ASSERT_EQ(0, stat((root + "/etc/iscsi/nodes").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  vtdm::RunResult r = Iscsiadm({"-m", "node"});
  // 21 is open-iscsi's exit status for "no objects found", which the tests use to tell an empty
  // result from other failures. A find result of 0 means that the output begins with the message.
  EXPECT_EQ(21, r.exitStatus);
  EXPECT_EQ(0u, r.out.find("iscsiadm: No records found"));
  r = Iscsiadm({"-m", "fw"});
  EXPECT_NE(0, r.exitStatus);
  EXPECT_EQ(0u, r.out.find("iscsiadm:"));
  r = Iscsiadm({"-m", "discoverydb"});
  EXPECT_NE(0, r.exitStatus);
  EXPECT_EQ(0u, r.out.find("iscsiadm:"));
}

TEST(BuilderIscsiNodes, NewAndDeletedNodeRecords) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  vtdm::RunResult ifaces = Iscsiadm({"-m", "iface"});
  // The first word of the first line is the iface name. With no space in the output, find gives
  // npos and substr keeps the whole text, which the prefix check below then rejects and prints.
  std::string iface = ifaces.out.substr(0, ifaces.out.find(' '));
  ASSERT_EQ(0u, iface.find("kzx2i.")) << ifaces.out;

  // An IPv6 portal needs brackets to keep its own colons apart from the port: [fd00::7]:3261,1 is
  // stored as address fd00::7, without brackets, and port 3261.
  vtdm::RunResult r = Iscsiadm({"-m", "node", "-o", "new", "-I", iface, "-T", "iqn.test:v6", "-p", "[fd00::7]:3261,1"});
  ASSERT_EQ(0, r.exitStatus) << r.out;
  r = Iscsiadm({"-m", "node", "-T", "iqn.test:v6"});
  EXPECT_NE(std::string::npos, r.out.find("\nnode.conn[0].address = fd00::7\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\nnode.conn[0].port = 3261\n"));
  EXPECT_NE(std::string::npos, r.out.find("\niface.transport_name = kzx2i\n"));
  // A record made by hand, not found by discovery, is marked static; the discovery tests below
  // expect isns and send_targets in the same field.
  EXPECT_NE(std::string::npos, r.out.find("\nnode.discovery_type = static\n"));

  // Unknown ifaces and names that leave the database are refused.
  EXPECT_NE(0, Iscsiadm({"-m", "node", "-o", "new", "-I", "none", "-T", "iqn.t", "-p", "10.0.0.1:3260,1"}).exitStatus);
  // The iface is the valid one from above, so this refusal is not owed to -I. This line puts the
  // climbing path into the target name, the next one into the portal, as both become names in the
  // database.
  EXPECT_NE(0, Iscsiadm({"-m", "node", "-o", "new", "-I", iface, "-T", "../x", "-p", "10.0.0.1"}).exitStatus);
  EXPECT_NE(0, Iscsiadm({"-m", "node", "-o", "new", "-I", iface, "-T", "iqn.t", "-p", "../x:1"}).exitStatus);

  // Without -p the target name alone selects the record. Success prints nothing, and the repeated
  // delete must report 21 because the first one really removed it.
  r = Iscsiadm({"-m", "node", "-o", "delete", "-T", "iqn.test:v6"});
  EXPECT_EQ(0, r.exitStatus) << r.out;
  EXPECT_EQ("", r.out);
  r = Iscsiadm({"-m", "node", "-o", "delete", "-T", "iqn.test:v6"});
  EXPECT_EQ(21, r.exitStatus);
  EXPECT_EQ(0u, r.out.find("iscsiadm:"));
}

TEST(BuilderIscsiNodes, IsnsDiscoveryRecords) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  vtdm::RunResult r = Iscsiadm({"-m", "discoverydb", "-t", "isns", "-p", "10.0.0.5", "--discover"});
  EXPECT_EQ(4, r.exitStatus);  // no server answers there
  EXPECT_EQ(0u, r.out.find("iscsiadm:"));

  // A file named after the server's address plays the server: its lines are what discovery
  // returns. The command that failed above is then repeated unchanged, so the file alone makes the
  // difference.
  WriteText(root + "/sim/iscsi/isns-server/10.0.0.5", "10.0.0.7:3260,1 iqn.isns:a\n10.0.0.8:3260,1 iqn.isns:b\n");
  r = Iscsiadm({"-m", "discoverydb", "-t", "isns", "-p", "10.0.0.5", "--discover"});
  ASSERT_EQ(0, r.exitStatus) << r.out;
  EXPECT_EQ("10.0.0.7:3260,1 iqn.isns:a\n10.0.0.8:3260,1 iqn.isns:b\n", r.out);
  r = Iscsiadm({"-m", "discoverydb"});
  // The port was not given, so the record shows 3205, the standard iSNS port.
  EXPECT_EQ("10.0.0.5:3205 via isns\n", r.out);
  r = Iscsiadm({"-m", "node", "-T", "iqn.isns:b"});
  EXPECT_NE(std::string::npos, r.out.find("\nnode.discovery_type = isns\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\nnode.discovery_address = 10.0.0.5\n"));
  // No -I was passed to the discovery, so the nodes it creates use the software tcp transport and
  // not the host's offload iface.
  EXPECT_NE(std::string::npos, r.out.find("\niface.transport_name = tcp\n"));

  EXPECT_EQ(0, Iscsiadm({"-m", "discoverydb", "-t", "isns", "-p", "10.0.0.5:3205", "-o", "delete"}).exitStatus);
  EXPECT_EQ(21, Iscsiadm({"-m", "discoverydb", "-t", "isns", "-p", "10.0.0.5", "-o", "delete"}).exitStatus);
}

// A portal on a port of its own, whose server offers two targets at other
// addresses, through a Morvik port's offload iface.
const char kDiscoveredHost[] =
    "host st-host\nos ubuntu 22.04\nadapter morvik device=0x168E bus=4 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n"
    "sendtargets eth0 10.1.1.50 port=3262 target=iqn.2024-02.test:alpha target-ip=10.1.1.61\n"
    "sendtargets eth0 10.1.1.50 port=3262 target=iqn.2024-02.test:beta target-ip=10.1.1.62\n";

TEST(BuilderIscsiNodes, SendTargetsPortalsAreDiscoveredAndTheirTargetsLogIn) {
  std::string root = BuildHost(kDiscoveredHost);
  ScopedRoot scoped(root);
  vtdm::RunResult r = Iscsiadm({"-m", "discoverydb"});
  ASSERT_EQ(0, r.exitStatus) << r.out;
  EXPECT_EQ("10.1.1.50:3262 via sendtargets\n", r.out);
  r = Iscsiadm({"-m", "node"});
  ASSERT_EQ(0, r.exitStatus) << r.out;
  // The targets listen on the default port 3260; the 3262 of the description belongs to the
  // discovery portal and must not leak into the node records.
  EXPECT_EQ("10.1.1.61:3260,1 iqn.2024-02.test:alpha\n10.1.1.62:3260,1 iqn.2024-02.test:beta\n", r.out);
  vtdm::RunResult ifaces = Iscsiadm({"-m", "iface"});
  const std::string iface = ifaces.out.substr(0, ifaces.out.find(' '));
  ASSERT_EQ(0u, iface.find("kzx2i.")) << ifaces.out;
  r = Iscsiadm({"-m", "node", "-T", "iqn.2024-02.test:beta"});
  EXPECT_NE(std::string::npos, r.out.find("\nnode.discovery_type = send_targets\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\nnode.discovery_address = 10.1.1.50\nnode.discovery_port = 3262\n"));
  EXPECT_NE(std::string::npos, r.out.find("\niface.iscsi_ifacename = " + iface + "\n"));
  EXPECT_NE(std::string::npos, r.out.find("\niface.net_ifacename = eth0\n"));
  EXPECT_NE(std::string::npos, r.out.find("\nnode.startup = manual\n"));
  EXPECT_EQ(std::string("discovery.startup = manual\ndiscovery.type = sendtargets\n"
                        "discovery.sendtargets.address = 10.1.1.50\ndiscovery.sendtargets.port = 3262\n"
                        "discovery.sendtargets.auth.authmethod = None\n"),
            ReadText(root + "/etc/iscsi/send_targets/10.1.1.50,3262/st_config"));
  struct stat st;
  // The mask drops the file type bits, leaving the permissions: 0600 lets the owner alone read and
  // write the record.
  ASSERT_EQ(0, stat((root + "/etc/iscsi/send_targets/10.1.1.50,3262/st_config").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);

  // Not logged in: the server offers the target, so a login makes a session.
  EXPECT_NE(0, Iscsiadm({"-m", "session"}).exitStatus);
  // The login names target, portal and iface, so it picks one node of the two. The host has no
  // boot session, which is why the new session gets number 1 below.
  r = Iscsiadm({"-m", "node", "-T", "iqn.2024-02.test:alpha", "-p", "10.1.1.61:3260", "-I", iface, "--login"});
  ASSERT_EQ(0, r.exitStatus) << r.out;
  r = Iscsiadm({"-m", "session"});
  EXPECT_EQ("kzx2i: [1] 10.1.1.61:3260,1 iqn.2024-02.test:alpha (non-flash)\n", r.out);

  // Discovering again finds the same targets; deleting the record removes
  // the nodes found through it.
  r = Iscsiadm({"-m", "discoverydb", "-t", "st", "-p", "10.1.1.50:3262", "-I", iface, "--discover"});
  ASSERT_EQ(0, r.exitStatus) << r.out;
  EXPECT_EQ("10.1.1.61:3260,1 iqn.2024-02.test:alpha\n10.1.1.62:3260,1 iqn.2024-02.test:beta\n", r.out);
  ASSERT_EQ(0, Iscsiadm({"-m", "discoverydb", "-t", "st", "-p", "10.1.1.50:3262", "-o", "delete"}).exitStatus);
  // Both nodes were found through the deleted portal, so the database is now empty and the listing
  // ends with 21.
  EXPECT_EQ(21, Iscsiadm({"-m", "node"}).exitStatus);
}

TEST(BuilderIscsiNodes, MountStandInOnlyMountsDebugfs) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  // The trailing slash is part of the case: the path must be accepted in this form. The two
  // failures below differ in status: 32 for debugfs on a missing folder, 1 for a mount that is not
  // debugfs.
  vtdm::RunResult r = RunMerged({"mount", "-t", "debugfs", "none", "/sys/kernel/debug/"});
  EXPECT_EQ(0, r.exitStatus) << r.out;
  EXPECT_EQ("", r.out);
  r = RunMerged({"mount", "-t", "debugfs", "none", "/no/such/dir"});
  EXPECT_EQ(32, r.exitStatus);
  r = RunMerged({"mount", "/dev/sda1", "/mnt"});
  EXPECT_EQ(1, r.exitStatus);
}

}  // namespace
}  // namespace vtdm_test
