// The boot session in the kernel's classes and in iscsiadm's record and print
// forms, its LUNs with their device numbers, the SCSI tools' stand-ins and
// the log of what every stand-in was asked.
#include "DeviceNodes.h"
#include "HostDesc.h"
#include "ProgramRunner.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace vtdm_test {
namespace {

vtdm::RunResult Exec(const std::vector<std::string>& argv) {
  vtdm::RunResult r;
  vtdm::RunOptions o;
  o.mergeStderr = true;
  vtdm::RunProgram(argv, r, o);
  return r;
}

// A plain substring search: callers put tabs and newlines into the part to pin the start or the
// end of a line.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The entries of a folder whose names begin with prefix.
std::vector<std::string> Entries(const std::string& dir, const std::string& prefix) {
  // With an empty prefix the list includes "." and "..", which callers have to allow for. The
  // order is that of readdir.
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(e->d_name);
  closedir(d);
  return names;
}

// The demo's eth1 iSCSI child: its iface file (written as open-iscsi names it)
// and its SCSI host, found by the host's netdev.
struct Eth1Iscsi {
  std::string iface, hwaddress, host;
  explicit Eth1Iscsi(const std::string& root) {
    for (const std::string& f : Entries(root + "/var/lib/iscsi/ifaces", "kzx2i."))
      if (Has(ReadText(root + "/var/lib/iscsi/ifaces/" + f), "iface.net_ifacename = eth1\n")) iface = f;
    // The prefix "kzx2i." is six characters long, and the rest of the file name is the MAC
    // address.
    hwaddress = iface.substr(6);
    for (const std::string& h : Entries(root + "/sys/class/iscsi_host", "host"))
      if (ReadText(root + "/sys/class/iscsi_host/" + h + "/netdev") == "eth1\n") host = h;
  }
};

TEST(BuilderIscsiLuns, TheSessionsRecordAndPrintLevelsNameItsIface) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  Eth1Iscsi eth1(root);
  ASSERT_FALSE(eth1.iface.empty());
  ASSERT_FALSE(eth1.host.empty());

  vtdm::RunResult r = Exec({"iscsiadm", "-m", "session", "-r", "1"});
  EXPECT_EQ(0, r.exitStatus);
  // The newline added to each line keeps a longer value from matching: port 3260 would otherwise
  // also be found in 32601.
  for (std::string line : {"node.name = iqn.2001-04.com.veltrin:storage.lun0", "iface.transport_name = kzx2i",
                           "iface.net_ifacename = eth1", "iface.ipaddress = 192.168.20.11",
                           "node.conn[0].address = 192.168.20.200", "node.conn[0].port = 3260"})
    EXPECT_TRUE(Has(r.out, line + "\n")) << line << "\n" << r.out;
  EXPECT_TRUE(Has(r.out, "iface.iscsi_ifacename = " + eth1.iface + "\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "iface.hwaddress = " + eth1.hwaddress + "\n")) << r.out;

  for (const char* level : {"1", "3"}) {
    r = Exec({"iscsiadm", "-m", "session", "-r", "1", "-P", level});
    EXPECT_EQ(0, r.exitStatus);
    EXPECT_TRUE(Has(r.out, "Target: iqn.2001-04.com.veltrin:storage.lun0 (non-flash)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\t\tIface IPaddress: 192.168.20.11\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\t\tIface HWaddress: " + eth1.hwaddress + "\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\t\tIface Netdev: eth1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\t\tIface Transport: kzx2i\n")) << r.out;
    // The list of attached devices belongs to level 3, so it must be there for "3" and missing for
    // "1". The fields above are common to both levels.
    EXPECT_EQ(level[0] == '3', Has(r.out, "Attached SCSI devices:")) << r.out;
  }
  // The level may be joined to its option, as in -P1, and must give the same print form.
  r = Exec({"iscsiadm", "-m", "session", "-r", "1", "-P1"});
  EXPECT_TRUE(Has(r.out, "\t\tIface IPaddress: 192.168.20.11\n")) << r.out;
  r = Exec({"iscsiadm", "-m", "session", "--rescan"});
  EXPECT_EQ("Rescanning session [sid: 1, target: iqn.2001-04.com.veltrin:storage.lun0, portal: 192.168.20.200,3260]\n",
            r.out);

  // The iSCSI host of a MAC address, in either case, and its counters in debugfs.
  std::string upper = eth1.hwaddress;
  // Only the hex letters change, and the log check at the end expects this upper-case spelling,
  // just as it was passed.
  for (char& c : upper) c = static_cast<char>(toupper(c));
  r = Exec({"iscsiadm", "-m", "host", "-H", upper, "-P", "1"});
  EXPECT_EQ(0, r.exitStatus);
  // iscsiadm prints the bare number, so "host" is cut off: host2 becomes 2.
  EXPECT_TRUE(Has(r.out, "Host Number: " + eth1.host.substr(4) + "\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "\tNetdev: eth1\n")) << r.out;
  r = Exec({"iscsiadm", "-m", "host", "-H", "02:00:00:00:00:99", "-P", "1"});
  // No host has this address, and the exact status is checked, not just a failure.
  EXPECT_EQ(21, r.exitStatus);
  std::string stats = root + "/sys/kernel/debug/kzx2i/iscsi_stats/" + eth1.host;
  // Twelve counter files are expected. If the folder were missing, the unsigned subtraction would
  // wrap to a huge number and still fail the comparison.
  EXPECT_EQ(12u, Entries(stats, "").size() - 2);  // without "." and ".."
  EXPECT_FALSE(ReadText(stats + "/login_successes").empty());

  // Every argument vector, in order.
  EXPECT_EQ("-m session -r 1\n-m session -r 1 -P 1\n-m session -r 1 -P 3\n-m session -r 1 -P1\n"
            "-m session --rescan\n-m host -H " + upper + " -P 1\n-m host -H 02:00:00:00:00:99 -P 1\n",
            ReadText(root + "/sim/log/iscsiadm.log"));
}

TEST(BuilderIscsiLuns, TheSessionsKernelClassesAndLuns) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  Eth1Iscsi eth1(root);
  std::string h = eth1.host.substr(4);
  std::string session = root + "/sys/class/iscsi_session/session1";
  EXPECT_EQ("iqn.2001-04.com.veltrin:storage.lun0\n", ReadText(session + "/targetname"));
  EXPECT_EQ("262144\n", ReadText(session + "/max_burst_len"));
  // A password that is not set reads as the text "(null)", not as an empty file.
  EXPECT_EQ("(null)\n", ReadText(session + "/password_in"));
  EXPECT_EQ("1\n", ReadText(root + "/sys/class/iscsi_connection/connection1:0/header_digest"));
  EXPECT_EQ("0\n", ReadText(root + "/sys/class/iscsi_connection/connection1:0/data_digest"));
  std::string target = session + "/device/target" + h + ":0:0";
  for (const char* lun : {":0:0:0", ":0:0:1"}) {
    EXPECT_EQ("running\n", ReadText(target + "/" + h + lun + "/state")) << lun;
    // The same LUN is reached through the session and through the SCSI bus folder, and both paths
    // must show one type.
    EXPECT_EQ(ReadText(target + "/" + h + lun + "/type"),
              ReadText(root + "/sys/bus/scsi/devices/" + h + lun + "/type")) << lun;
  }

  // The nodes of /dev, by device number, as the platform lists them.
  std::vector<vtdm::DeviceNode> nodes;
  ASSERT_TRUE(vtdm::ListDeviceNodes(nodes));
  // Turns a sysfs dev file, such as "8:0" and a newline, into the path of the node with that major
  // and minor number. Without a match it returns an empty string, which fails the path prefix
  // checks below.
  auto numberOf = [&](const std::string& sysDev) {
    std::string text = ReadText(sysDev);
    for (const vtdm::DeviceNode& n : nodes)
      if (text == std::to_string(n.major) + ":" + std::to_string(n.minor) + "\n") return n.path;
    return std::string();
  };
  std::string disk = target + "/" + h + ":0:0:0", tape = target + "/" + h + ":0:0:1";
  // The sg and sd names are read from the tree, not assumed. at(0) throws on an empty folder,
  // which ends the test with an error instead of reading past the list.
  std::string sgDisk = numberOf(disk + "/scsi_generic/" + Entries(disk + "/scsi_generic", "sg").at(0) + "/dev");
  std::string sgTape = numberOf(tape + "/scsi_generic/" + Entries(tape + "/scsi_generic", "sg").at(0) + "/dev");
  std::string block = numberOf(disk + "/block/" + Entries(disk + "/block", "sd").at(0) + "/dev");
  ASSERT_EQ(0u, sgDisk.find("/dev/sg"));
  ASSERT_EQ(0u, sgTape.find("/dev/sg"));
  ASSERT_EQ(0u, block.find("/dev/sd"));

  // What the SCSI tools answer, from the host description.
  vtdm::RunResult r = Exec({"sg_inq", sgDisk});
  EXPECT_EQ(0, r.exitStatus);
  EXPECT_TRUE(Has(r.out, "  PQual=0  Device_type=0  ")) << r.out;
  EXPECT_TRUE(Has(r.out, " Vendor identification: VELTRIN\n Product identification: VtStore Disk\n")) << r.out;
  r = Exec({"sg_inq", sgTape});
  EXPECT_TRUE(Has(r.out, "  PQual=0  Device_type=1  ")) << r.out;
  EXPECT_TRUE(Has(r.out, " Product identification: VtStore Tape\n")) << r.out;
  r = Exec({"sg_readcap", sgDisk});
  EXPECT_EQ(0, r.exitStatus);
  // One size in three units: 10737418240 bytes is 10240 times 1048576, and 10.74 when divided by
  // 10^9 and rounded.
  EXPECT_TRUE(Has(r.out, "   Device size: 10737418240 bytes, 10240.0 MiB, 10.74 GB\n")) << r.out;
  // A tape has no disk capacity to report, so the tool must fail for it.
  r = Exec({"sg_readcap", sgTape});
  EXPECT_NE(0, r.exitStatus);
  r = Exec({"lsblk", "-l", "-n", block, "--output", "NAME,MAJ:MIN,MOUNTPOINT"});
  EXPECT_EQ(0, r.exitStatus);
  // Drops "/dev/", because lsblk lists bare names.
  std::string name = block.substr(5);
  EXPECT_EQ(0u, r.out.find(name + " ")) << r.out;
  // The disk comes first, and its partition 1 starts a later line. The leading newline ties the
  // match to the start of that line.
  EXPECT_TRUE(Has(r.out, "\n" + name + "1 ") && Has(r.out, " /data\n")) << r.out;
  r = Exec({"sg_inq", "/dev/sg99"});
  EXPECT_NE(0, r.exitStatus);
  // Requests that fail are logged too: the unknown /dev/sg99 here, and the tape in the capacity
  // log below.
  EXPECT_EQ(sgDisk + "\n" + sgTape + "\n/dev/sg99\n", ReadText(root + "/sim/log/sg_inq.log"));
  EXPECT_EQ(sgDisk + "\n" + sgTape + "\n", ReadText(root + "/sim/log/sg_readcap.log"));
}

// A SCSI tool finds its root from its own name however it is named: the
// plain absolute path the program runner gives, a path through "..", "." or
// "//", and a name relative to the working folder; each answers from that
// root and logs there.
TEST(BuilderIscsiLuns, TheScsiToolsFindTheirRootByAnyNameOfThemselves) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  char cwd[4096];
  // The working folder belongs to the whole process, so it is saved here and restored after every
  // run for the sake of the other tests.
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  const std::string kDisk = " Product identification: VtStore Disk\n";
  const struct {
    const char* name;  // absolute names are taken within the root, relative ones from it
    const char* device;
  } cases[] = {
      {"/usr/bin/sg_inq", "/dev/sg1"},          {"/usr/bin/../bin/sg_inq", "/dev/sg1"},
      {"/usr/./bin/sg_inq", "/dev/sg1"},        {"/usr//bin/sg_inq", "/dev/sg1"},
      {"usr/bin/sg_inq", "/dev/sg1"},           {"/usr/bin/sg_inq", "/dev/sg2"},
  };
  std::string log;
  for (const auto& c : cases) {
    const bool relative = c.name[0] != '/';
    // A relative name is run from inside the root, where it resolves. The absolute ones are run
    // from the original folder, so the working folder cannot be what leads them to the root.
    ASSERT_EQ(0, chdir(relative ? root.c_str() : cwd));
    vtdm::RunResult r = Exec({c.name, c.device});
    ASSERT_EQ(0, chdir(cwd));
    EXPECT_EQ(0, r.exitStatus) << c.name;
    EXPECT_EQ(c.device == std::string("/dev/sg1"), Has(r.out, kDisk)) << c.name << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, " Vendor identification: VELTRIN\n")) << c.name << "\n" << r.out;
    // All six runs must end up in one log, in order, however the tool was named.
    log += std::string(c.device) + "\n";
  }
  EXPECT_EQ(log, ReadText(root + "/sim/log/sg_inq.log"));
}

TEST(BuilderIscsiLuns, LunLinesNameABootTargetReachedOverAnIscsiChild) {
  // eth0 has an iSCSI child and eth1 has none, so the base text parses either way and each row
  // adds one mistake of its own. The second row boots through eth1 to reach the missing child.
  const std::string base = "adapter morvik\nport eth0 ipv4=10.0.0.2/24\niscsi\nport eth1 ipv4=10.0.1.2/24\n";
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"lun iqn.x:t 0 disk\n", "lun target iqn.x:t is no boot line's target"},
      {"boot eth1 target=iqn.x:t\nlun iqn.x:t 0 disk\n", "booted through eth1, which has no iscsi child"},
      {"boot eth0 target=iqn.x:t\nlun iqn.x:t 0 disk\nlun iqn.x:t 0 tape\n", "lun 0 given twice"},
      {"boot eth0 target=iqn.x:t\nlun iqn.x:t 0 cdrom\n", "a lun is a disk or a tape"},
      {"boot eth0 target=iqn.x:t\nlun iqn.x:t 0 disk vendor=a:b\n", "bad vendor"},
      {"boot eth0 target=iqn.x:t\nlun iqn.x:t 0 disk mount=data\n", "bad mount point"},
  };
  for (const auto& c : cases) {
    // A fresh description and error text for each row keep one failure from carrying over into the
    // next.
    vtdm::simhost::HostDesc d;
    std::string err;
    EXPECT_FALSE(vtdm::simhost::ParseHostDesc(base + c.text, "t", &d, &err)) << c.text;
    EXPECT_NE(std::string::npos, err.find(c.message)) << err;
  }
  vtdm::simhost::HostDesc d;
  std::string err;
  // The boot line gives no target, so the LUN line can match only through the default target name,
  // which this text therefore pins down.
  ASSERT_TRUE(vtdm::simhost::ParseHostDesc(base + "boot eth0\nlun iqn.2001-04.com.veltrin:storage.target0 3 tape product=Lib\n", "t", &d, &err)) << err;
  ASSERT_EQ(1u, d.luns.size());
  EXPECT_EQ(3u, d.luns[0].lun);
  EXPECT_TRUE(d.luns[0].tape);
  EXPECT_EQ("Lib", d.luns[0].product);
}

}  // namespace
}  // namespace vtdm_test
