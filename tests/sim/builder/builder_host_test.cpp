// Building hosts: the vtsim command, speed, replacing and refusing roots, the
// stand-in programs and the simulated adapters behind the driver seam.
#include "HostBuilder.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include "DeviceTable.h"
#include "DriverSeam.h"
#include "ProgramRunner.h"
#include "TreeWriter.h"
#include "VtsimCli.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <linux/ethtool.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>

namespace vtdm_test {
namespace {

using namespace vtdm::simhost;

int Vtsim(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr) {
  std::ostringstream o, e;
  int rc = VtsimMain(args, o, e);
  if (out) *out = o.str();
  if (err) *err = e.str();
  return rc;
}

// A folder that cannot be opened gives the same empty list as an empty one. The names come in the
// order of readdir, so callers should compare counts or search, not rely on positions.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) out.push_back(e->d_name);
  closedir(d);
  return out;
}

TEST(BuilderHost, BuildsTheBundledHosts) {
  for (const char* name : {"demo", "large"}) {
    SCOPED_TRACE(name);
    // The last path component does not exist yet, so the build has to create the root itself.
    std::string root = MakeTempDir("b") + "/" + name;
    std::string out, err;
    ASSERT_EQ(0, Vtsim({"build", name, root}, &out, &err)) << err;
    EXPECT_NE(std::string::npos, out.find("built host \"" + std::string(name) + "\""));
    EXPECT_TRUE(Exists(root + "/" + kHostMarker));
    EXPECT_TRUE(Exists(root + "/dev/mem"));
  }
}

TEST(BuilderHost, LargeHostHasManyAdaptersInInterfaceOrder) {
  BuildStats stats;
  std::string root = BuildHost("large", &stats);
  EXPECT_GE(stats.adapters, 32u);
  EXPECT_GE(stats.networkFunctions, 128u);
  // One simulated adapter per network function, in interface-index order.
  std::istringstream index(ReadText(root + "/sim/index"));
  std::string line;
  int n = 0;
  std::set<HostFamily> families;
  while (std::getline(index, line)) {
    // The interface name is the part of an index line before the first space.
    std::string ifname = line.substr(0, line.find(' '));
    // Interface indexes start at 2 here: the third line, with n = 2, must name the interface whose
    // ifindex is 4. A gap or a swapped pair stops the test at the first wrong line.
    ASSERT_EQ(std::to_string(2 + n), FirstLine(root + "/sys/class/net/" + ifname + "/ifindex")) << ifname;
    std::string dev = root + "/sys/class/net/" + ifname + "/device";
    // The family comes from the PCI ids in sysfs, not from the driver name, and the set keeps one
    // entry per family however many adapters share it.
    families.insert(ClassifyDevice(static_cast<uint16_t>(HexValue(dev + "/vendor")),
                                   static_cast<uint16_t>(HexValue(dev + "/device"))));
    ++n;
  }
  EXPECT_EQ(static_cast<int>(stats.networkFunctions), n);
  EXPECT_EQ(5u, families.size());
}

TEST(BuilderHost, ReplacesAHostItBuiltAndNothingElse) {
  std::string parent = MakeTempDir("r");
  std::string root = parent + "/host";
  ASSERT_EQ(0, Vtsim({"build", "demo", root}));
  // A stray file marks the first build. If the second build merely wrote over the tree, this file
  // would still be there.
  WriteText(root + "/left-over", "x");
  ASSERT_EQ(0, Vtsim({"build", "demo", root}));
  EXPECT_FALSE(Exists(root + "/left-over")) << "the old root is replaced whole";
  // The one entry left is "host" itself.
  EXPECT_EQ(1u, Entries(parent).size()) << "no temporary folder is left beside it";

  std::string other = parent + "/data";
  // This folder has content that vtsim did not build, so the build must fail before it changes
  // anything in it.
  WriteText(other + "/precious", "keep");
  std::string err;
  EXPECT_EQ(1, Vtsim({"build", "demo", other}, nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("refusing to replace")) << err;
  EXPECT_EQ("keep", ReadText(other + "/precious"));
  EXPECT_EQ(1u, Entries(other).size());

  std::string empty = MakeTempDir("e");
  EXPECT_EQ(0, Vtsim({"build", "demo", empty})) << "an empty folder may be filled";
}

TEST(BuilderHost, AWrongDescriptionWritesNothing) {
  std::string parent = MakeTempDir("w");
  std::string file = parent + "/bad.host";
  // The bad mtu is on the third line, and the error must name the file with that line number.
  WriteText(file, "host x\nadapter wexa\nport eth0 mtu=99999\n");
  std::string root = parent + "/root";
  std::string err;
  EXPECT_EQ(1, Vtsim({"build", file, root}, nullptr, &err));
  EXPECT_NE(std::string::npos, err.find(file + ":3: bad value \"99999\" for mtu")) << err;
  EXPECT_FALSE(Exists(root));
  // The root was to be made in this same folder, so a half-built tree under a temporary name would
  // be counted too.
  EXPECT_EQ(1u, Entries(parent).size()) << "only the description";

  EXPECT_EQ(1, Vtsim({"build", parent + "/missing.host", root}, nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("cannot read host description")) << err;
  // Exit code 2 is for a wrong command line, here a missing root and then an unknown command,
  // while 1 is for a build that could not be done.
  EXPECT_EQ(2, Vtsim({"build", "demo"}, nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("usage: vtsim build")) << err;
  EXPECT_EQ(2, Vtsim({"make", "demo", root}));
  EXPECT_FALSE(Exists(root));
}

TEST(BuilderHost, StandInProgramsAnswerFromTheRoot) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  vtdm::RunResult r;
  ASSERT_TRUE(vtdm::RunProgram({"uname", "-r"}, r)) << r.err;
  EXPECT_EQ("3.10.0-957.el7.x86_64\n", r.out);
  ASSERT_TRUE(vtdm::RunProgram({"uname", "-n"}, r)) << r.err;
  EXPECT_EQ("demo-host\n", r.out);

  ASSERT_TRUE(vtdm::RunProgram({"netstat", "-nr"}, r)) << r.err;
  // The columns are compared with their exact padding, because readers of this output depend on
  // the layout. This is the default route, and the next check covers the directly connected
  // network of eth1.
  EXPECT_NE(std::string::npos, r.out.find("0.0.0.0         192.168.10.1    0.0.0.0         UG        0 0          0 eth0\n"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("192.168.20.0    0.0.0.0         255.255.255.0   U         0 0          0 eth1\n"))
      << r.out;

  ASSERT_TRUE(vtdm::RunProgram({"iscsiadm", "-m", "iface"}, r)) << r.err;
  std::string mac = FirstLine(root + "/sys/class/iscsi_host/host2/hwaddress");
  EXPECT_NE(std::string::npos, r.out.find("kzx2i." + mac + " kzx2i," + mac + ",192.168.20.11,eth1,<empty>")) << r.out;
  // The record t1 goes through create, update, a refused second create and delete, and each step
  // needs the state left by the one before.
  ASSERT_TRUE(vtdm::RunProgram({"iscsiadm", "-m", "iface", "-I", "t1", "-o", "new"}, r)) << r.out;
  ASSERT_TRUE(vtdm::RunProgram(
      {"iscsiadm", "-m", "iface", "-I", "t1", "-o", "update", "-n", "iface.ipaddress", "-v", "10.1.1.1/24"}, r))
      << r.out;
  EXPECT_NE(std::string::npos, ReadText(root + "/var/lib/iscsi/ifaces/t1").find("iface.ipaddress = 10.1.1.1/24\n"));
  // The record still exists at this point, so creating it again has to fail and leave a message in
  // the output.
  EXPECT_FALSE(vtdm::RunProgram({"iscsiadm", "-m", "iface", "-I", "t1", "-o", "new"}, r));
  EXPECT_EQ(0u, r.out.find("iscsiadm:")) << "failures start with the program's name: " << r.out;
  ASSERT_TRUE(vtdm::RunProgram({"iscsiadm", "-m", "iface", "-I", "t1", "-o", "delete"}, r)) << r.out;
  EXPECT_FALSE(Exists(root + "/var/lib/iscsi/ifaces/t1"));
  ASSERT_TRUE(vtdm::RunProgram({"iscsiadm", "-m", "session"}, r)) << r.out;
  EXPECT_EQ("kzx2i: [1] 192.168.20.200:3260,1 iqn.2001-04.com.veltrin:storage.lun0 (non-flash)\n", r.out)
      << "the session of the boot line";
}

TEST(BuilderHost, DriversBehindTheSeamMatchTheTree) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  vtdm::Driver& drv = vtdm::GetDriver();
  // Stops here unless the simulated driver is in place, so that the calls below do not reach the
  // interfaces of the machine running the test.
  ASSERT_TRUE(drv.Simulated());
  // Ties the family worked out from the PCI ids to the driver name that ethtool must report for
  // it.
  const struct {
    HostFamily family;
    const char* driver;
  } kDrivers[] = {{HostFamily::kWexa, "wx3"},
                  {HostFamily::kSecondGen, "kzx2"},
                  {HostFamily::kMorvik, "kzx2x"},
                  {HostFamily::kZr4, "ozde"},
                  {HostFamily::kOther, "hrn"}};
  std::set<HostFamily> seen;
  for (const char* ifname : {"eth0", "eth1", "eth2", "eth3", "eth4", "eth5", "eth6", "eth7"}) {
    SCOPED_TRACE(ifname);
    std::string dev = root + "/sys/class/net/" + ifname + "/device";
    HostFamily family = ClassifyDevice(static_cast<uint16_t>(HexValue(dev + "/vendor")),
                                       static_cast<uint16_t>(HexValue(dev + "/device")));
    seen.insert(family);
    ethtool_drvinfo di{};
    di.cmd = ETHTOOL_GDRVINFO;
    int s = drv.Socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    ASSERT_EQ(0, drv.Ethtool(s, ifname, &di, sizeof di)) << strerror(errno);
    drv.Close(s);
    for (const auto& k : kDrivers)
      if (k.family == family) {
        EXPECT_STREQ(k.driver, di.driver);
      }
    char link[512];
    // readlink does not write a terminator, so one byte of the buffer is held back and filled in
    // at link[n].
    ssize_t n = readlink((dev + "/driver").c_str(), link, sizeof link - 1);
    ASSERT_GT(n, 0);
    link[n] = '\0';
    // The driver link ends in the driver's name, so the text after the last slash must equal the
    // name ethtool gave.
    EXPECT_EQ(std::string(di.driver), std::string(link).substr(std::string(link).rfind('/') + 1));
    std::string bdf = std::string(di.bus_info);
    EXPECT_NE(std::string::npos, ReadText(dev + "/uevent").find("PCI_SLOT_NAME=" + bdf + "\n")) << bdf;
    EXPECT_TRUE(Exists(root + "/sys/bus/pci/devices/" + bdf)) << bdf;
    EXPECT_EQ(static_cast<unsigned>(std::stoul(FirstLine(root + "/sys/class/net/" + ifname + "/ifindex"))),
              drv.IfNameToIndex(ifname));
  }
  // The eight interfaces must cover all five families in the table, otherwise a row would go
  // unchecked.
  EXPECT_EQ(5u, seen.size());
}

}  // namespace
}  // namespace vtdm_test

namespace vtdm_test {
namespace {

// With domain=1 and bus=0x05 the function is named 0001:05:00.0, and the domain has to appear in
// sysfs, procfs and debugfs paths alike.
TEST(BuilderHost, AdapterInAnotherPciDomain) {
  std::string root = BuildHost("adapter wexa\nport eth0\nadapter morvik domain=1 bus=0x05\nport eth1\n");
  std::string fn = root + "/sys/bus/pci/devices/0001:05:00.0";
  ASSERT_TRUE(Exists(fn + "/config"));
  char real[PATH_MAX];
  // The entry under bus/pci/devices is resolved to its real place, which shows the root bridge of
  // domain 1 and the port above the adapter.
  ASSERT_NE(nullptr, realpath(fn.c_str(), real));
  EXPECT_NE(std::string::npos, std::string(real).find("/sys/devices/pci0001:00/0001:00:01.0/0001:05:00.0"));
  EXPECT_EQ(ReadBytes(fn + "/config"), ReadBytes(root + "/proc/bus/pci/0001:05/00.0"));
  EXPECT_TRUE(Exists(root + "/sys/kernel/debug/kzx2x/0001:05:00.0/tests"));
  // procfs shows no domain: the bus and the device-function word only.
  EXPECT_NE(std::string::npos, ReadText(root + "/proc/bus/pci/devices").find("0500\t1e6b168e\t"));
}

// Paths are relative to the root and have no leading slash. A row must fill all three places of
// present, because the loop in the test uses every one.
struct OsCase {
  const char* os;
  const char* present[3];   // files the distribution carries
  const char* absent;       // a file it does not
  const char* lease;        // where the DHCP client keeps the lease
  const char* firstOsRelease;
};

// The rows differ where tools tell distributions apart: oracle carries redhat-release as well as
// its own file, and suse 11.3 has SuSE-release where sles 15.1 has os-release and lacks the older
// file.
const OsCase kOsCases[] = {
    {"redhat 7.6", {"etc/redhat-release", "etc/sysconfig/network-scripts/ifcfg-eth0", "usr/share/hwdata/pci.ids"},
     "etc/oracle-release", "var/lib/dhclient/dhclient-eth0.leases", "NAME=\"Red Hat Enterprise Linux Server\""},
    {"oracle 7.9", {"etc/oracle-release", "etc/redhat-release", "var/lib/iscsi/ifaces"}, "etc/SuSE-release",
     "var/lib/dhclient/dhclient-eth0.leases", "NAME=\"Oracle Linux Server\""},
    {"suse 11.3", {"etc/SuSE-release", "etc/sysconfig/network/ifcfg-eth0", "etc/iscsi/ifaces"},
     "etc/redhat-release", "var/lib/dhcpcd/dhcpcd-eth0.info", "NAME=\"SLES\""},
    {"sles 15.1", {"etc/os-release", "etc/sysconfig/network/ifcfg-eth0", "usr/share/hwdata/pci.ids"},
     "etc/SuSE-release", "var/lib/dhcpcd/dhcpcd-eth0.info", "NAME=\"SLES\""},
    {"ubuntu 20.04", {"etc/debian_version", "usr/share/misc/pci.ids", "usr/share/pci.ids"}, "etc/redhat-release",
     "var/lib/dhcp/dhclient.leases", "NAME=\"Ubuntu\""},
};

TEST(BuilderHost, ReleaseFilesAndLeasesFollowTheDistribution) {
  for (const OsCase& c : kOsCases) {
    SCOPED_TRACE(c.os);
    // The dhcp option on the port is what calls for a lease file, and the static-looking address
    // is the one the lease must carry.
    std::string root = BuildHost(std::string("os ") + c.os + "\nadapter wexa\nport eth0 ipv4=10.0.0.2/24 dhcp\n");
    for (const char* f : c.present) EXPECT_TRUE(Exists(root + "/" + f)) << f;
    EXPECT_FALSE(Exists(root + "/" + c.absent));
    EXPECT_EQ(c.firstOsRelease, FirstLine(root + "/etc/os-release"));
    std::string lease = ReadText(root + "/" + c.lease);
    EXPECT_NE(std::string::npos, lease.find("10.0.0.2")) << lease;
    // The ubuntu lease file has no interface in its name, so its content has to say which
    // interface the lease is for.
    EXPECT_NE(std::string::npos, lease.find("eth0")) << lease;
  }
  std::string sles = BuildHost("os sles 15.1\nadapter wexa\nport eth0\n");
  // The minor number of the os line becomes a service pack: 15.1 turns into 15-SP1, and 11.3 below
  // into VERSION 11 with PATCHLEVEL 3.
  EXPECT_NE(std::string::npos, ReadText(sles + "/etc/os-release").find("VERSION=\"15-SP1\"\n"));
  std::string suse = BuildHost("os suse 11.3\nadapter wexa\nport eth0\n");
  EXPECT_NE(std::string::npos, ReadText(suse + "/etc/SuSE-release").find("\nVERSION = 11\nPATCHLEVEL = 3\n"));
}

}  // namespace
}  // namespace vtdm_test

namespace vtdm_test {
namespace {

// The interface flags as the library reads them, through the driver seam.
int SeamFlags(const char* ifname) {
  // Returns -1 when the socket or the ioctl fails. The request is zeroed and one byte fewer than
  // the field is copied, so the name stays terminated even at full length.
  vtdm::Driver& drv = vtdm::GetDriver();
  int s = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return -1;
  ifreq ifr{};
  strncpy(ifr.ifr_name, ifname, IFNAMSIZ - 1);
  int rc = drv.Ioctl(s, SIOCGIFFLAGS, &ifr);
  drv.Close(s);
  return rc == 0 ? ifr.ifr_flags : -1;
}

TEST(BuilderHost, StandInsForNetworkControlStayInTheRoot) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  vtdm::RunResult r;
  // NetworkManager is installed, speaks the newer syntax, and is not running.
  ASSERT_TRUE(vtdm::RunProgram({"nmcli"}, r));
  EXPECT_NE(std::string::npos, r.out.find("g[eneral]"));
  EXPECT_FALSE(vtdm::RunProgram({"nmcli", "-t", "-f", "running", "general", "status"}, r));
  // The text must not begin with "running". "not running" contains the word too, but at position
  // 4, so the position is compared rather than its mere presence.
  EXPECT_NE(0u, r.out.find("running")) << "not running: " << r.out;

  // ifdown and ifup change the flag the driver seam reports.
  ASSERT_EQ(IFF_UP, SeamFlags("eth1") & IFF_UP);
  ASSERT_TRUE(vtdm::RunProgram({"ifdown", "eth1"}, r)) << r.err;
  EXPECT_EQ(0, SeamFlags("eth1") & IFF_UP);
  ASSERT_TRUE(vtdm::RunProgram({"ifup", "eth1"}, r)) << r.err;
  EXPECT_EQ(IFF_UP, SeamFlags("eth1") & IFF_UP);
  EXPECT_FALSE(vtdm::RunProgram({"ifup", "eth99"}, r));
  // eth1 exists, but a name with a path in it must be refused and not followed out of the folder
  // where interfaces are looked up.
  EXPECT_FALSE(vtdm::RunProgram({"ifup", "../eth1"}, r));

  // Counters of an interface, as the statistics readers parse them.
  ASSERT_TRUE(vtdm::RunProgram({"ip", "-s", "link", "show", "eth0"}, r)) << r.err;
  // Cuts the output at the TX heading and then drops the heading's own line, so that tx starts
  // with the counters. They must open with four spaces, then bytes, then packets.
  std::string tx = r.out.substr(r.out.find("TX:"));
  tx = tx.substr(tx.find('\n') + 1);
  EXPECT_EQ(0u, tx.find("    " + FirstLine(root + "/sys/class/net/eth0/statistics/tx_bytes") + " " +
                        FirstLine(root + "/sys/class/net/eth0/statistics/tx_packets") + " "))
      << r.out;
  EXPECT_FALSE(vtdm::RunProgram({"ip", "-s", "link", "show", "eth0v3"}, r));

  // ethtool answers the Zr4 driver's dump and flash probe only.
  EXPECT_FALSE(vtdm::RunProgram({"ethtool", "-d", "eth0"}, r));
  EXPECT_NE(std::string::npos, r.err.find("Operation not supported"));
  EXPECT_FALSE(vtdm::RunProgram({"ethtool", "-S", "eth0"}, r));
  EXPECT_NE(std::string::npos, r.err.find("not simulated"));
}

// A compiled stand-in is a link to a program of the build: a link to nothing
// would let the program runner pass the root by for the machine's own
// program, so the writer fails instead of writing one.
TEST(BuilderHost, LinksAStandInOnlyToAProgramThatIsThere) {
  ScopedTempDir dir;
  TreeWriter linked(dir.path());
  linked.ProgramLink("usr/sbin/tool", "/bin/sh");
  EXPECT_TRUE(linked.ok()) << linked.error();
  char target[64] = {};
  // readlink returns the length of the target, and "/bin/sh" has 7 characters. The zeroed buffer
  // supplies the terminator for the string comparison below.
  EXPECT_EQ(7, readlink((dir.path() + "/usr/sbin/tool").c_str(), target, sizeof target - 1));
  EXPECT_STREQ("/bin/sh", target);
  // Missing, relative, empty, not executable.
  const std::string text = dir.path() + "/text";
  WriteText(text, "no program");
  // The file exists and its path is absolute, so the missing execute permission is the one reason
  // left to refuse it.
  ASSERT_EQ(0, chmod(text.c_str(), 0644));
  const std::string programs[] = {"/nonexistent/vtsim-standin", "bin/sh", "", text};
  for (const std::string& program : programs) {
    // A new writer for each case keeps the error of one program from being taken for the error of
    // the next.
    TreeWriter w(dir.path());
    w.ProgramLink("usr/bin/other", program);
    EXPECT_FALSE(w.ok()) << program;
    // The link path is the same in all four cases, so a link written by one of them would also
    // show in those after it.
    EXPECT_FALSE(Exists(dir.path() + "/usr/bin/other")) << program;
  }
}

}  // namespace
}  // namespace vtdm_test
