// "upgrade -mbi <package>" as an administrator meets it on the demo's two
// hosts: host 0, the demo host, managed locally; host 1, demo-agent-host,
// served by a vtlxremote on a root of its own and reached through
// PelorCli's client. The packages lie in a working folder of the test,
// outside both roots, and are named as an administrator names them: by
// their absolute path, or relative to the folder PelorCli runs in. On host
// 1 PelorCli reads the package and sends its bytes; the agent's own files
// stay under its root. Printed texts are hand-written from the adapter
// processor's and the upgrade codes' texts; a one-shot run's exit status is
// the upgrade's code when it failed. The Morvik adapters' packages hold one
// management firmware image (MFW1) of one fill byte, which the adapter's
// extended directory then lists.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "RemoteTestUtil.h"
#include "SysRoot.h"
#include "DemoTopology.h"
#include "MbiPackage.h"
#include "MorvikNvram.h"
#include "PackageBuilder.h"
#include "SimAdapter.h"
#include "TestRoot.h"
#include "TwoHostsRun.h"

namespace upgrade_two_hosts {

using clicmd_test::Golden;
using two_hosts_run::Outcome;
using two_hosts_run::PelorCliIn;
using vtlx_test::DemoTopology;

// The management firmware image type of a Morvik NVRAM's extended directory.
constexpr uint32_t kTypeMfw1 = 0x20000003;
constexpr uint32_t kTagMfw1 = 0x3177666D;

// One host of the two: its adapters' addresses and interfaces, whether it
// is reached through the agent.
struct Host {
  const char* name;
  bool remote;
  const char* morvik;  // bdf of the Morvik adapter
  const char* morvikIf;
  const char* zr4If;   // an interface of the Zr4 adapter
};
const Host kHost0 = {"host 0", false, "04:00", "eth3", "eth5"};
const Host kHost1 = {"host 1", true, "08:00", "eth0", "eth2"};

std::string ReadAll(const std::string& path) {
  return vtdm_test::ReadText(path);
}

uint16_t PciIdOf(const std::string& root, const char* ifname, const char* name) {
  return static_cast<uint16_t>(std::stoul(ReadAll(root + "/sys/class/net/" + ifname + "/device/" + name), nullptr, 16));
}

// A package for the adapter behind ifname on root holding one MFW1 image of
// 256 bytes of fill, behind its append header (magic, image version, tag, a
// reserved word, the byte count, little-endian words).
std::string MfwPackageFor(const std::string& root, const char* ifname, char fill) {
  std::string image;
  for (uint32_t w : {0x669955AAu, 1u, kTagMfw1, 0u, 256u})
    for (int k = 0; k < 4; ++k) image.push_back(static_cast<char>(w >> (8 * k)));
  image += std::string(256, fill);
  vtdm_test::MbiSpec spec;
  spec.major = 5;
  spec.images = {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(image.begin(), image.end())}};
  spec.cards = {{PciIdOf(root, ifname, "vendor"), PciIdOf(root, ifname, "device"),
                 PciIdOf(root, ifname, "subsystem_vendor"), PciIdOf(root, ifname, "subsystem_device"), 0x1}};
  const vtdm_test::Bytes bytes = vtdm_test::BuildMbi(spec);
  return std::string(bytes.begin(), bytes.end());
}

// The first 256 bytes of the MFW1 image the Morvik's NVRAM lists; empty
// when it lists none.
std::string ListedMfw(const std::string& root, const char* ifname) {
  const std::string nv = ReadAll(vtdm::SimAdapterDir(root, ifname) + "/nvram.bin");
  const std::string image = morvik_nvram::ListedImage(nv, kTypeMfw1).image;
  return image.substr(0, 256);
}

class UpgradeTwoHosts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { topology_.reset(new DemoTopology); }
  static void TearDownTestSuite() { topology_.reset(); }
  void SetUp() override { ASSERT_TRUE(topology_->ready()); }

  static const std::string& HostRoot(const Host& host) {
    return host.remote ? topology_->agentRoot() : topology_->localRoot();
  }

  // "upgrade -mbi <name>" on the host's adapter at bdf, PelorCli in the
  // test's working folder.
  Outcome Upgrade(const Host& host, const char* bdf, const std::string& name, bool withoutReadRight = false) {
    std::vector<std::string> words;
    if (host.remote) words = two_hosts_run::Host1Words();
    for (const char* w : {"-t", "phyadapters", "-f", "bdf", "-i", bdf}) words.push_back(w);
    words.push_back("upgrade -mbi " + name);
    return PelorCliIn(work_.path(), topology_->localRoot(), home_.path(), words, withoutReadRight);
  }

  // A file of the working folder with the bytes; its absolute path.
  std::string WorkFile(const std::string& name, const std::string& bytes) {
    const std::string path = work_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static inline std::unique_ptr<DemoTopology> topology_;
  vtdm_test::ScopedTempDir home_{"home"};
  vtdm_test::ScopedTempDir work_{"work"};
};

// A package for the host's Morvik, named by its absolute path and then by
// its name in PelorCli's working folder (each a package of its own fill):
// the start line and the text of code 95, locally with the lines of the
// package command's checksum checks between them (through the agent they
// are the agent's); exit status 0; the Morvik's NVRAM lists the package's
// management firmware image. Nothing of the package is looked for under the
// root of either host.
TEST_F(UpgradeTwoHosts, APackageNamedAbsoluteOrRelativeUpgradesEachHost) {
  for (const Host& host : {kHost0, kHost1}) {
    SCOPED_TRACE(host.name);
    const char absoluteFill = host.remote ? 'A' : 'a', relativeFill = host.remote ? 'R' : 'r';
    const std::string absolute =
        WorkFile(std::string("absolute-") + host.morvikIf + ".bin",
                 MfwPackageFor(HostRoot(host), host.morvikIf, absoluteFill));
    const std::string relative = std::string("relative-") + host.morvikIf + ".bin";
    WorkFile(relative, MfwPackageFor(HostRoot(host), host.morvikIf, relativeFill));
    const std::string golden = host.remote ? "upgrade_reboot.txt" : "upgrade_morvik_local.txt";
    for (const auto& named : {std::make_pair(absolute, absoluteFill), std::make_pair(relative, relativeFill)}) {
      SCOPED_TRACE(named.first);
      const Outcome run = Upgrade(host, host.morvik, named.first);
      EXPECT_EQ(0, run.status) << run.out;
      EXPECT_EQ(Golden(golden), clicmd_test::Body(run.out));
      EXPECT_EQ(std::string(256, named.second), ListedMfw(HostRoot(host), host.morvikIf));
    }
  }
}

// Packages that cannot upgrade the Morvik, each with its own text and the
// code as the exit status, the same on both hosts, and the NVRAM as it was:
// bytes that are no package (126, told as an image of no known format), the
// package of the host's Zr4 adapter (no row of its PCI-id matrix names the
// Morvik: 16, told as a package that does not support this device), a name
// that no file has (63), and a file PelorCli may not read (13).
TEST_F(UpgradeTwoHosts, AFailedUpgradeSaysWhyAndExitsWithItsCode) {
  for (const Host& host : {kHost0, kHost1}) {
    SCOPED_TRACE(host.name);
    const std::string nvram = vtdm::SimAdapterDir(HostRoot(host), host.morvikIf) + "/nvram.bin";
    const std::string before = ReadAll(nvram);
    ASSERT_FALSE(before.empty());
    std::string noPackage;
    for (int i = 0; i < 5000; ++i) noPackage.push_back(static_cast<char>((i * 131 + 7) % 251));
    WorkFile("random.bin", noPackage);
    WorkFile("zr4.bin", MfwPackageFor(HostRoot(host), host.zr4If, 'z'));
    const std::string locked = WorkFile("locked.bin", MfwPackageFor(HostRoot(host), host.morvikIf, 'l'));
    ASSERT_EQ(0, chmod(locked.c_str(), 0));
    const struct {
      std::string name;
      bool withoutReadRight;
      const char* golden;
      int status;
    } cases[] = {
        {"random.bin", false, "upgrade_no_package.txt", 126},
        {work_.path() + "/zr4.bin", false, "upgrade_other_nic.txt", 16},
        {"missing.bin", false, "upgrade_missing.txt", 63},
        {work_.path() + "/missing.bin", false, "upgrade_missing.txt", 63},
        {"locked.bin", true, "upgrade_unreadable.txt", 13},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const Outcome run = Upgrade(host, host.morvik, c.name, c.withoutReadRight);
      EXPECT_EQ(c.status, run.status) << run.out;
      EXPECT_EQ(Golden(c.golden), clicmd_test::Body(run.out));
      EXPECT_TRUE(before == ReadAll(nvram));
    }
  }
}

// The VPD value upgrades as an administrator meets them on the two hosts.
// PelorCli's "upgrade" takes "-mbi" alone (" Only MBI type is supported.",
// its usage, exit status 25); the host API writes the values, on host 0
// through the library, on host 1 through the agent, and PelorCli's "info"
// of each adapter, after a refresh of its host, shows them beside the VPD
// the host descriptions give (demo.host's and demo-agent.host's vpd lines:
// keywords in string order, the Zr4's product name among them, YB as its
// bytes "0x%02x" apart). The Zr4 takes no YB keyword (60). Both hosts'
// Morvik and Zr4 adapters answer 95, a success with a reboot to follow.
struct VpdHost {
  const Host* host;
  uint32_t morvikBus, zr4Bus;
  const char* zr4;  // bdf of the Zr4 adapter
  const char* morvikRows;
  const char* zr4Rows;
};

std::string VpdRowsOf(const std::string& out) {
  const size_t from = out.find("\nVendor Product Description      :\n");
  const size_t to = out.find("Temperature in Celsius");
  return from == std::string::npos || to == std::string::npos ? "" : out.substr(from, to - from);
}

uint32_t VpdFunctionOn(uint32_t hostId, uint32_t bus) {
  for (uint32_t a : remote_test::List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : remote_test::List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : remote_test::List(GAM_GetFunctionHandles, p)) {
        GAM_FunctionInfo info;
        memset(&info, 0, sizeof info);
        if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && remote_test::V(info.BusNo) == bus &&
            remote_test::V(info.FunctionNo) == 0)
          return f;
      }
  ADD_FAILURE() << "no function on bus " << bus;
  return 0;
}

TEST_F(UpgradeTwoHosts, VpdValuesWrittenThroughTheHostApiShowInInfo) {
  const VpdHost hosts[] = {
      {&kHost0, 0x04, 0x05, "05:00",
       "\nVendor Product Description      :\n"
       "Engineering Change Level        : EC-0307\r\n"
       "Product Number                  : MV4710-2P\r\n"
       "Serial Number                   : MV30000311\r\n"
       "V0                              : 7.10.2\r\n"
       "V1                              : 7.13.1\r\n"
       "YB                              : 0x41 0x0a 0x7f\r\n",
       "\nVendor Product Description      :\n"
       "Engineering Change Level        : EC-0405\r\n"
       "Product Number                  : ZR2500-2P\r\n"
       "ProductName                     : Zr4 25G Dual Port CNA\r\n"
       "Serial Number                   : ZR40000511\r\n"
       "V0                              : 7.10.2\r\n"
       "V1                              : 8.37.2\r\n"},
      {&kHost1, 0x08, 0x09, "09:00",
       "\nVendor Product Description      :\n"
       "Engineering Change Level        : EC-0811\r\n"
       "Product Number                  : MV4710-2Q\r\n"
       "Serial Number                   : MV80000021\r\n"
       "V0                              : 7.10.2\r\n"
       "V1                              : 7.13.4\r\n"
       "YB                              : 0x41 0x0a 0x7f\r\n",
       "\nVendor Product Description      :\n"
       "Engineering Change Level        : EC-0913\r\n"
       "Product Number                  : ZR2500-2Q\r\n"
       "ProductName                     : Zr4 25G Dual Port CNA\r\n"
       "Serial Number                   : ZR90000021\r\n"
       "V0                              : 7.10.2\r\n"
       "V1                              : 8.37.6\r\n"},
  };
  WorkFile("v0.txt", "7.10.2\nsecond line\n");
  // The value files the host API is given: host 0's library reads them
  // under its root, as it reads the names of every image; the host API
  // reads them for host 1 and sends what they hold.
  const std::string v0 = topology_->localRoot() + "/tmp/v0.txt", yb = topology_->localRoot() + "/tmp/yb.txt";
  std::ofstream(v0) << "7.10.2\nsecond line\n";
  std::ofstream(yb) << "41 0a 7F\n";
  // The host API of this process manages host 0's root as PelorCli does.
  const std::string processRoot = vtdm::SysRoot();
  setenv("VTDM_SYSROOT", topology_->localRoot().c_str(), 1);
  vtdm::ReloadSysRoot();
  ASSERT_EQ(0, GAM_Initialize(0, 0));
  for (const VpdHost& h : hosts) {
    SCOPED_TRACE(h.host->name);
    std::vector<std::string> words;
    if (h.host->remote) words = two_hosts_run::Host1Words();
    auto run = [&](const std::vector<std::string>& more) {
      std::vector<std::string> all = words;
      all.insert(all.end(), more.begin(), more.end());
      return PelorCliIn(work_.path(), topology_->localRoot(), home_.path(), all);
    };
    const Outcome refused = run({"-t", "phyadapters", "-f", "bdf", "-i", h.host->morvik, "upgrade -vpdv0 v0.txt"});
    EXPECT_EQ(25, refused.status) << refused.out;
    EXPECT_EQ(" Only MBI type is supported.\r\nUsage: upgrade < -mbi {<filename>} >\r\n"
              "NOTE: It will Upgrade/Downgrade the FW Image forcefully.\r\n",
              clicmd_test::Body(refused.out));

    GAM_CONNECT_RECORD record = h.host->remote ? remote_test::Remote() : remote_test::Local();
    uint32_t hostId = 0;
    ASSERT_EQ(0, GAM_ConnectHost(&record, &hostId));
    uint32_t code = 12345;
    GAM_FwUpg(VpdFunctionOn(hostId, h.morvikBus), 0, 0, "-vpdv0", v0.c_str(), "", &code);
    EXPECT_EQ(95u, code);
    code = 12345;
    GAM_FwUpg(VpdFunctionOn(hostId, h.morvikBus), 0, 0, "-vpdyb", yb.c_str(), "", &code);
    EXPECT_EQ(95u, code);
    code = 12345;
    GAM_FwUpg(VpdFunctionOn(hostId, h.zr4Bus), 0, 0, "-vpdv0", v0.c_str(), "", &code);
    EXPECT_EQ(95u, code);
    code = 12345;
    GAM_FwUpg(VpdFunctionOn(hostId, h.zr4Bus), 0, 0, "-vpdyb", yb.c_str(), "", &code);
    EXPECT_EQ(60u, code);
    GAM_DisconnectHost(&hostId);

    const Outcome refreshed = run({"-t", "hosts", "-f", "name",
                                   "-i", h.host->remote ? DemoTopology::kAgentHostName : DemoTopology::kLocalHostName,
                                   "refresh"});
    EXPECT_EQ(0, refreshed.status) << refreshed.out;
    const Outcome morvik = run({"-t", "phyadapters", "-f", "bdf", "-i", h.host->morvik, "info"});
    EXPECT_EQ(0, morvik.status) << morvik.out;
    EXPECT_EQ(h.morvikRows, VpdRowsOf(morvik.out)) << morvik.out;
    const Outcome zr4 = run({"-t", "phyadapters", "-f", "bdf", "-i", h.zr4, "info"});
    EXPECT_EQ(0, zr4.status) << zr4.out;
    EXPECT_EQ(h.zr4Rows, VpdRowsOf(zr4.out)) << zr4.out;
  }
  GAM_UnInitialize();
  setenv("VTDM_SYSROOT", processRoot.c_str(), 1);
  vtdm::ReloadSysRoot();
}

}  // namespace upgrade_two_hosts
