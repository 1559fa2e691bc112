// Building hosts: the vtsim command, speed, replacing and refusing roots, the
// stand-in programs and the simulated adapters behind the driver seam.
#include "BuilderTestUtil.h"
#include "DeviceTable.h"
#include "DriverSeam.h"
#include "ProgramRunner.h"
#include "VtsimCli.h"

#include <chrono>
#include <cstring>
#include <dirent.h>
#include <linux/ethtool.h>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>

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

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) out.push_back(e->d_name);
  closedir(d);
  return out;
}

TEST(BuilderHost, BuildsTheBundledHostsInSeconds) {
  for (const char* name : {"demo", "large"}) {
    SCOPED_TRACE(name);
    std::string root = MakeTempDir("b") + "/" + name;
    auto start = std::chrono::steady_clock::now();
    std::string out, err;
    ASSERT_EQ(0, Vtsim({"build", name, root}, &out, &err)) << err;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 15.0) << "a host is built in seconds";
    EXPECT_NE(std::string::npos, out.find("built host \"" + std::string(name) + "\""));
    EXPECT_TRUE(Exists(root + "/" + kHostMarker));
    EXPECT_TRUE(Exists(root + "/dev/mem"));
  }
}

TEST(BuilderHost, LargeHostHasManyAdaptersInInterfaceOrder) {
  BuildStats stats;
  std::string root = BuildInTemp("large", &stats);
  EXPECT_GE(stats.adapters, 32u);
  EXPECT_GE(stats.networkFunctions, 128u);
  // One simulated adapter per network function, in interface-index order.
  std::istringstream index(ReadText(root + "/sim/index"));
  std::string line;
  int n = 0;
  std::set<HostFamily> families;
  while (std::getline(index, line)) {
    std::string ifname = line.substr(0, line.find(' '));
    ASSERT_EQ(std::to_string(2 + n), FirstLine(root + "/sys/class/net/" + ifname + "/ifindex")) << ifname;
    std::string dev = root + "/sys/class/net/" + ifname + "/device";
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
  WriteText(root + "/left-over", "x");
  ASSERT_EQ(0, Vtsim({"build", "demo", root}));
  EXPECT_FALSE(Exists(root + "/left-over")) << "the old root is replaced whole";
  EXPECT_EQ(1u, Entries(parent).size()) << "no temporary folder is left beside it";

  std::string other = parent + "/data";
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
  WriteText(file, "host x\nadapter wexa\nport eth0 mtu=99999\n");
  std::string root = parent + "/root";
  std::string err;
  EXPECT_EQ(1, Vtsim({"build", file, root}, nullptr, &err));
  EXPECT_NE(std::string::npos, err.find(file + ":3: bad value \"99999\" for mtu")) << err;
  EXPECT_FALSE(Exists(root));
  EXPECT_EQ(1u, Entries(parent).size()) << "only the description";

  EXPECT_EQ(1, Vtsim({"build", parent + "/missing.host", root}, nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("cannot read host description")) << err;
  EXPECT_EQ(2, Vtsim({"build", "demo"}, nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("usage: vtsim build")) << err;
  EXPECT_EQ(2, Vtsim({"make", "demo", root}));
  EXPECT_FALSE(Exists(root));
}

TEST(BuilderHost, StandInProgramsAnswerFromTheRoot) {
  std::string root = BuildInTemp("demo");
  ScopedRoot scoped(root);
  vtdm::RunResult r;
  ASSERT_TRUE(vtdm::RunProgram({"uname", "-r"}, r)) << r.err;
  EXPECT_EQ("3.10.0-957.el7.x86_64\n", r.out);
  ASSERT_TRUE(vtdm::RunProgram({"uname", "-n"}, r)) << r.err;
  EXPECT_EQ("demo-host\n", r.out);

  ASSERT_TRUE(vtdm::RunProgram({"netstat", "-nr"}, r)) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("0.0.0.0         192.168.10.1    0.0.0.0         UG        0 0          0 eth0\n"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("192.168.20.0    0.0.0.0         255.255.255.0   U         0 0          0 eth1\n"))
      << r.out;

  ASSERT_TRUE(vtdm::RunProgram({"iscsiadm", "-m", "iface"}, r)) << r.err;
  std::string mac = FirstLine(root + "/sys/class/iscsi_host/host2/hwaddress");
  EXPECT_NE(std::string::npos, r.out.find("kzx2i." + mac + " kzx2i," + mac + ",<empty>,eth1,<empty>")) << r.out;
  ASSERT_TRUE(vtdm::RunProgram({"iscsiadm", "-m", "iface", "-I", "t1", "-o", "new"}, r)) << r.out;
  ASSERT_TRUE(vtdm::RunProgram(
      {"iscsiadm", "-m", "iface", "-I", "t1", "-o", "update", "-n", "iface.ipaddress", "-v", "10.1.1.1/24"}, r))
      << r.out;
  EXPECT_NE(std::string::npos, ReadText(root + "/var/lib/iscsi/ifaces/t1").find("iface.ipaddress = 10.1.1.1/24\n"));
  EXPECT_FALSE(vtdm::RunProgram({"iscsiadm", "-m", "iface", "-I", "t1", "-o", "new"}, r));
  EXPECT_EQ(0u, r.out.find("iscsiadm:")) << "failures start with the program's name: " << r.out;
  ASSERT_TRUE(vtdm::RunProgram({"iscsiadm", "-m", "iface", "-I", "t1", "-o", "delete"}, r)) << r.out;
  EXPECT_FALSE(Exists(root + "/var/lib/iscsi/ifaces/t1"));
  EXPECT_FALSE(vtdm::RunProgram({"iscsiadm", "-m", "session"}, r));
  EXPECT_EQ(21, r.exitStatus);
}

TEST(BuilderHost, DriversBehindTheSeamMatchTheTree) {
  std::string root = BuildInTemp("demo");
  ScopedRoot scoped(root);
  vtdm::Driver& drv = vtdm::GetDriver();
  ASSERT_TRUE(drv.Simulated());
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
    ssize_t n = readlink((dev + "/driver").c_str(), link, sizeof link - 1);
    ASSERT_GT(n, 0);
    link[n] = '\0';
    EXPECT_EQ(std::string(di.driver), std::string(link).substr(std::string(link).rfind('/') + 1));
    std::string bdf = std::string(di.bus_info);
    EXPECT_NE(std::string::npos, ReadText(dev + "/uevent").find("PCI_SLOT_NAME=" + bdf + "\n")) << bdf;
    EXPECT_TRUE(Exists(root + "/sys/bus/pci/devices/" + bdf)) << bdf;
    EXPECT_EQ(static_cast<unsigned>(std::stoul(FirstLine(root + "/sys/class/net/" + ifname + "/ifindex"))),
              drv.IfNameToIndex(ifname));
  }
  EXPECT_EQ(5u, seen.size());
}

}  // namespace
}  // namespace vtdm_test
