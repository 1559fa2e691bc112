// The adapter's SR-IOV configuration command ("cfg SRIOV") run one-shot on
// demo hosts of this program's own, each shape built twice: locally on one
// and through an agent serving the other. Partitioned shapes: the demo with its Morvik adapter in
// multi-function mode, its partitions without the demo's storage
// personalities so that they take VFs (its partition image in NVRAM: the VF count of
// function f in the word at 52 + 48 f + 44, SR-IOV on or off at 444) and its
// partitioned Zr4 adapter (NVRAM options: 401 SR-IOV, 410 a partition's VF
// count). Single-function shape: the plain demo's Morvik adapter (per
// function a block of the function configuration image at 0x20 f: the
// signature "FUN1", SR-IOV, the VF count). Shows and saves against
// hand-written texts, edited files landing in the adapters, refused files
// writing nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "AdapterFileRun.h"

using clicmd_test::Golden;
using clicmd_test::ReadWhole;
using clicmd_test::Shown;
using clicmd_test::Word;
using clicmd_test::Zr4Option;
using clicmd_test::Zr4Options;
using pelorcli_test::RunResult;

namespace {

constexpr char kMorvik[] = "04:00";
constexpr char kZr4[] = "05:00";
constexpr char kConfigured[] =
    "Configure SRIOV successfully. Please reboot the host for the configuration to take effect.\r\n";
// Exit statuses of a refused file (the low 8 bits of the command's status):
// a file refused before the commit is an operation that failed (1058); an
// adapter without SR-IOV ends with the status of a feature the NIC lacks.
constexpr int kRefused = 1058 & 0xFF;
constexpr int kNoFeature = 16;

std::vector<uint8_t> Image(const std::string& root, const char* ifname, uint32_t type, size_t bytes) {
  return clicmd_test::NvramImage(root, ifname, type, bytes);
}

std::vector<uint8_t> MorvikPartitions(const std::string& root) { return Image(root, "eth3", 0x50000001, 508); }

// Both roads: PelorCli's own on its host and an agent's on the other.
class SriovRoads : public clicmd_test::AdapterFileRoads {
 protected:
  RunResult RunOn(const std::string& root, bool remote, const char* bdf, const std::string& command) {
    return RunOnAdapter(root, remote, bdf, command);
  }
};

class SriovPartitioned : public SriovRoads {
 protected:
  static void SetUpTestSuite() { StartAgent(Hosts().agent); }
  // The demo host whose Morvik partitions carry Ethernet alone (a partition
  // with iSCSI or FCoE takes no VFs).
  static const clicmd_test::TwoHosts& Hosts() {
    static const clicmd_test::TwoHosts hosts([] { return vtdm_test::BuildHost(vtdm_test::DemoWithoutMorvikStorage()); });
    return hosts;
  }
  // PelorCli's host, where every run starts: the local road's.
  static const std::string& Root() { return Hosts().local; }
  RunResult Run(bool remote, const char* bdf, const std::string& command) { return RunOn(Root(), remote, bdf, command); }
};

class SriovSingleFunction : public SriovRoads {
 protected:
  static void SetUpTestSuite() { StartAgent(Hosts().agent); }
  // The demo host with its Morvik adapter's driver in single-function mode.
  static const clicmd_test::TwoHosts& Hosts() {
    static const clicmd_test::TwoHosts hosts([] { return vtdm_test::BuildHost(vtdm_test::SingleFunctionDemo()); });
    return hosts;
  }
  // PelorCli's host, where every run starts: the local road's.
  static const std::string& Root() { return Hosts().local; }
  RunResult Run(bool remote, const std::string& command) { return RunOn(Root(), remote, kMorvik, command); }
  // Function f's block of the function configuration image (port f's NVRAM)
  // on a road's host.
  static std::vector<uint8_t> FunctionBlock(int f, bool remote = false) {
    std::vector<uint8_t> image = Image(Hosts().Of(remote), f == 0 ? "eth3" : "eth4", 0xB0800001, 0x100);
    return image.empty() ? image : std::vector<uint8_t>(image.begin() + 0x20 * f, image.begin() + 0x20 * f + 12);
  }
};

// Runs before the apply tests of the suite change the adapters.
TEST_F(SriovPartitioned, ShowAndSaveOfBothGenerationsOnBothRoads) {
  const struct {
    const char* bdf;
    const char* show;
    const char* save;
  } cases[] = {{kMorvik, "show_morvik_mf.txt", "save_morvik_mf.xml"}, {kZr4, "show_zr4.txt", "save_zr4.xml"}};
  for (const auto& c : cases) {
    for (bool remote : {false, true}) {
      SCOPED_TRACE(std::string(c.bdf) + (remote ? " remote" : " local"));
      RunResult show = Run(remote, c.bdf, "cfg SRIOV");
      EXPECT_EQ(0, show.status);
      EXPECT_EQ(Golden(c.show), Shown(show));
      const std::string path = files_.path() + "/saved.xml";
      RunResult save = Run(remote, c.bdf, "cfg sriov -s " + path);
      EXPECT_EQ(0, save.status);
      EXPECT_EQ("Please wait while configurations are being saved...\r\n", Shown(save));
      EXPECT_EQ(Golden(c.save), ReadWhole(path));
      std::remove(path.c_str());
    }
  }
}

TEST_F(SriovPartitioned, AnEditedMorvikFileLandsInTheAdapterOnEachRoad) {
  const struct {
    bool remote;
    int vfs0, vfs1;
  } cases[] = {{true, 16, 8}, {false, 8, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote ? "remote" : "local");
    const std::string path = File("morvik.xml",
        "<?xml version=\"1.0\"?>\n<sriovconfigurations>\n <MODE>mf mode</MODE>\n <SriovEnabled>ENABLED</SriovEnabled>\n"
        " <PortCfg><Port>0</Port><FunctionCfg><Function>0</Function><NumOfVF>" + std::to_string(c.vfs0) +
        "</NumOfVF></FunctionCfg></PortCfg>\n"
        " <PortCfg><Port>1</Port><FunctionCfg><Function>1</Function><NumOfVF>" + std::to_string(c.vfs1) +
        "</NumOfVF></FunctionCfg></PortCfg>\n</sriovconfigurations>\n");
    RunResult apply = Run(c.remote, kMorvik, "cfg SRIOV -c " + path);
    EXPECT_EQ(18, apply.status);
    EXPECT_EQ(kConfigured, Shown(apply));
    const std::vector<uint8_t> image = MorvikPartitions(Hosts().Of(c.remote));
    EXPECT_EQ(static_cast<uint32_t>(c.vfs0), Word(image, 52 + 44));
    EXPECT_EQ(static_cast<uint32_t>(c.vfs1), Word(image, 52 + 48 + 44));
    EXPECT_EQ(1u, Word(image, 444));

    RunResult shown = Run(c.remote, kMorvik, "cfg SRIOV");
    EXPECT_EQ(0, shown.status);
    char expected[1024];
    snprintf(expected, sizeof expected,
             "\r\n%-35s\r\n------------------------------------\r\n%-35s%-5s\r\n\r\nPort 0    \r\n\r\nFunction0    \r\n"
             "%-35s%-5d\r\n\r\nPort 1    \r\n\r\nFunction1    \r\n%-35s%-5d\r\n",
             "SRIOV Configurations", "SRIOV", "Enabled", "SRIOV VFs per PF", c.vfs0, "SRIOV VFs per PF", c.vfs1);
    EXPECT_EQ(expected, Shown(shown));

    RunResult again = Run(c.remote, kMorvik, "cfg SRIOV -c " + path);
    EXPECT_EQ(0, again.status);
    EXPECT_EQ("There are no changes to apply.\r\n", Shown(again));
  }
}

// Port 0's partitions 0 and 2 sharing its 64 VFs, on each road: the last
// free VFs taken (56 and 8, exactly 64) are applied; eight more than the
// room are refused with the adapter's partitions left as they were.
TEST_F(SriovPartitioned, AMorvikPortsLastFreeVfsAreTakenAndNoMore) {
  auto file = [](int vfs0, int vfs2) {
    return "<SriovConfigurations><Mode>MF Mode</Mode><SriovEnabled>Enabled</SriovEnabled><PortCfg><Port>0</Port>"
           "<FunctionCfg><Function>0</Function><NumOfVF>" + std::to_string(vfs0) + "</NumOfVF></FunctionCfg>"
           "<FunctionCfg><Function>2</Function><NumOfVF>" + std::to_string(vfs2) + "</NumOfVF></FunctionCfg>"
           "</PortCfg></SriovConfigurations>";
  };
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    RunResult apply = Run(remote, kMorvik, "cfg SRIOV -c " + File("full.xml", file(56, 8)));
    EXPECT_EQ(18, apply.status);
    EXPECT_EQ(kConfigured, Shown(apply));
    const std::vector<uint8_t> image = MorvikPartitions(Hosts().Of(remote));
    EXPECT_EQ(56u, Word(image, 52 + 44));
    EXPECT_EQ(8u, Word(image, 52 + 2 * 48 + 44));
    RunResult over = Run(remote, kMorvik, "cfg SRIOV -c " + File("over.xml", file(56, 16)));
    EXPECT_EQ(kRefused, over.status);
    EXPECT_EQ("The total number of VFs per PF of port 0 exceeds 64.\r\n", Shown(over));
    EXPECT_TRUE(image == MorvikPartitions(Hosts().Of(remote)));
  }
}

// A partition on PCI device 1 has the slot of its function number plus 8;
// the SR-IOV switch reaches the adapter through port 0, function 0.
TEST_F(SriovPartitioned, AnEditedZr4FileLandsInTheAdapterOnEachRoad) {
  const struct {
    bool remote;
    int vfs0, vfs11;
  } cases[] = {{true, 8, 16}, {false, 16, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote ? "remote" : "local");
    const std::string path = File("zr4.xml",
        "<SriovConfigurations><Mode>MF Mode</Mode><SriovEnabled>Enabled</SriovEnabled>"
        "<PortCfg><Port>0</Port><FunctionCfg><Function>0</Function><Device>0</Device><NumOfVF>" +
        std::to_string(c.vfs0) + "</NumOfVF></FunctionCfg></PortCfg>"
        "<PortCfg><Port>1</Port><FunctionCfg><Function>3</Function><Device>1</Device><NumOfVF>" +
        std::to_string(c.vfs11) + "</NumOfVF></FunctionCfg></PortCfg></SriovConfigurations>");
    RunResult apply = Run(c.remote, kZr4, "cfg sriov -c " + path);
    EXPECT_EQ(18, apply.status);
    EXPECT_EQ(kConfigured, Shown(apply));
    char hex[16];
    snprintf(hex, sizeof hex, "0x%x", c.vfs0);
    const std::string& root = Hosts().Of(c.remote);
    EXPECT_EQ(hex, Zr4Option(root, 410, 0));
    snprintf(hex, sizeof hex, "0x%x", c.vfs11);
    EXPECT_EQ(hex, Zr4Option(root, 410, 11));
    EXPECT_EQ("0x1", Zr4Option(root, 401, 0));

    RunResult shown = Run(c.remote, kZr4, "cfg SRIOV");
    EXPECT_EQ(0, shown.status);
    char expected[1024];
    snprintf(expected, sizeof expected,
             "\r\n%-35s\r\n------------------------------------\r\n%-35s%-5s\r\n\r\nPort 0    \r\n"
             "\r\nDevice 0    Function 0    \r\n%-35s%-5d\r\n\r\nDevice 0    Function 2    \r\n"
             "\r\nPort 1    \r\n\r\nDevice 0    Function 1    \r\n%-35s%-5d\r\n\r\nDevice 0    Function 3    \r\n",
             "SRIOV Configurations", "SRIOV", "Enabled", "SRIOV VFs per PF", c.vfs0, "SRIOV VFs per PF", 0);
    EXPECT_EQ(expected, Shown(shown));
  }
}

TEST_F(SriovPartitioned, RefusedFilesWriteNothingAndSayWhy) {
  auto file = [](const std::string& body) { return "<SriovConfigurations>" + body + "</SriovConfigurations>"; };
  auto mf = [&](const std::string& ports) { return file("<Mode>MF Mode</Mode>" + ports); };
  auto port = [](int n, const std::string& functions) {
    return "<PortCfg><Port>" + std::to_string(n) + "</Port>" + functions + "</PortCfg>";
  };
  auto function = [](int f, const std::string& vfs, const std::string& more = "") {
    return "<FunctionCfg><Function>" + std::to_string(f) + "</Function>" + more + "<NumOfVF>" + vfs +
           "</NumOfVF></FunctionCfg>";
  };
  std::vector<clicmd_test::RefusedFile> cases = {
      {kMorvik, "<SriovConfigurations>\n<Mode>MF Mode</Mode>\n<PortCfg>\n</SriovConfigurations>",
       "Failed to open SRIOV configuration file.\r\nThe file is not well-formed XML at line 4.\r\n"},
      {kZr4, "<MultiFunctionConfiguration><Mode>MF Mode</Mode></MultiFunctionConfiguration>",
       "Invalid SRIOV configuration file.\r\n"},
      {kMorvik, file("<Mode>MF</Mode>" + port(0, function(0, "8"))),
       "Incorrect adapter mode in SRIOV configuration file.\r\n"},
      // Without a Mode the file is of the single-function form.
      {kMorvik, file(port(0, "<NumOfVF>8</NumOfVF>")),
       "Adapter is in NPAR mode but the SRIOV configuration file is for single function mode.\r\n"},
      {kZr4, file("<Mode>SF Mode</Mode>" + port(0, "<NumOfVF>8</NumOfVF>")),
       "Adapter is in NPAR mode but the SRIOV configuration file is for single function mode.\r\n"},
      {kMorvik, mf(port(2, function(0, "8"))), "Incorrect physical port index in SRIOV configuration file.\r\n"},
      {kMorvik, mf(port(0, function(8, "8"))), "Incorrect function index in SRIOV configuration file.\r\n"},
      {kMorvik, mf(port(0, function(0, "12"))), "Number of VFs per PF of port 0 function 0 is invalid.\r\n"},
      {kMorvik, mf(port(1, function(1, "72"))), "Number of VFs per PF of port 1 function 1 is invalid.\r\n"},
      {kMorvik, mf(port(0, function(0, "-8"))), "Number of VFs per PF of port 0 function 0 is invalid.\r\n"},
      // Partitions 0 and 2 are both on port 0.
      {kMorvik, mf(port(0, function(0, "64") + function(2, "8"))),
       "The total number of VFs per PF of port 0 exceeds 64.\r\n"},
      {kZr4, mf(port(0, function(0, "24"))), "Number of VFs per PF cannot exceed 16.\r\n"},
      {kZr4, mf(port(0, function(0, "17"))), "Number of VFs per PF cannot exceed 16.\r\n"},
      // 2^32 + 8 is no count of 8.
      {kZr4, mf(port(0, function(0, "4294967304"))), "Number of VFs per PF cannot exceed 16.\r\n"},
      {kZr4, mf(port(1, function(1, "12", "<Device>0</Device>"))),
       "Number of VFs per PF of port 1 function 1 is invalid.\r\n"},
      {kZr4, mf(port(3, function(0, "8"))), "Incorrect physical port index in SRIOV configuration file.\r\n"},
      // A switch word of neither kind is refused without a message.
      {kZr4, file("<Mode>MF Mode</Mode><SriovEnabled>Maybe</SriovEnabled>" + port(0, function(0, "8"))), ""},
      // A refusal after a port that passed still writes nothing.
      {kMorvik, file("<Mode>MF Mode</Mode>" + port(0, function(0, "8")) + "<Mode>Dual</Mode>"),
       "Incorrect adapter mode in SRIOV configuration file.\r\n"},
  };
  for (const std::string& root : {Hosts().local, Hosts().agent}) {
    ASSERT_FALSE(MorvikPartitions(root).empty()) << root;
    ASSERT_FALSE(Zr4Options(root).empty()) << root;
  }
  for (clicmd_test::RefusedFile& c : cases) c.status = kRefused;
  ExpectRefused(Hosts(), "cfg SRIOV -c", cases,
                [](const std::string& root) { return std::make_pair(MorvikPartitions(root), Zr4Options(root)); });
}

// A refused file ends the run with the refusal's status on both roads: an
// adapter without SR-IOV (the demo's first two), a file refused element by
// element, one without a port (nothing to apply, said by nothing) and one
// that is not there (named).
TEST_F(SriovPartitioned, ARefusedFileEndsTheRunWithItsStatusOnBothRoads) {
  const std::string port0 =
      "<SriovConfigurations><Mode>MF Mode</Mode><PortCfg><Port>0</Port><FunctionCfg><Function>0</Function>"
      "<NumOfVF>8</NumOfVF></FunctionCfg></PortCfg></SriovConfigurations>";
  const struct {
    const char* bdf;
    std::string path;
    std::string message;
    int status;
  } cases[] = {
      {"02:00", File("wexa.xml", port0),
       "SRIOV is not supported on this device or the host operating system or the link is down.\r\n", kNoFeature},
      {"03:00", File("secondgen.xml", port0),
       "SRIOV is not supported on this device or the host operating system or the link is down.\r\n", kNoFeature},
      {kMorvik, File("twelve.xml", "<SriovConfigurations><Mode>MF Mode</Mode><PortCfg><Port>0</Port><FunctionCfg>"
                                   "<Function>0</Function><NumOfVF>12</NumOfVF></FunctionCfg></PortCfg>"
                                   "</SriovConfigurations>"),
       "Number of VFs per PF of port 0 function 0 is invalid.\r\n", kRefused},
      {kZr4, File("noport.xml", "<SriovConfigurations><Mode>MF Mode</Mode></SriovConfigurations>"), "", kRefused},
      // A file that is not there is named, as bootcfg's restore names it.
      {kMorvik, files_.path() + "/missing.xml", "Configuration file " + files_.path() + "/missing.xml is not existing\n",
       kRefused},
  };
  const auto state = [](const std::string& root) { return std::make_pair(MorvikPartitions(root), Zr4Options(root)); };
  const auto before = std::make_pair(state(Hosts().local), state(Hosts().agent));
  for (const auto& c : cases)
    for (bool remote : {false, true}) {
      SCOPED_TRACE(std::string(c.bdf) + " " + c.path + (remote ? " remote" : " local"));
      const RunResult run = Run(remote, c.bdf, "cfg SRIOV -c " + c.path);
      EXPECT_EQ(c.status, run.status);
      EXPECT_EQ(c.message, Shown(run));
    }
  EXPECT_TRUE(before == std::make_pair(state(Hosts().local), state(Hosts().agent)));
}

// A commit the adapter refuses ends the run with the adapter's status on
// both roads: VFs given to a partition with iSCSI on (partition 4 of the
// Morvik's port 0, through a partitioning file) are refused with 190, and the
// partitions stay as they were; the saved partitioning then goes back.
TEST_F(SriovPartitioned, ACommitTheAdapterRefusesEndsTheRunWithItsStatusOnBothRoads) {
  const std::string vfs =
      File("vfs-on-iscsi.xml",
           "<SriovConfigurations><Mode>MF Mode</Mode><SriovEnabled>Enabled</SriovEnabled><PortCfg><Port>0</Port>"
           "<FunctionCfg><Function>0</Function><NumOfVF>0</NumOfVF></FunctionCfg>"
           "<FunctionCfg><Function>2</Function><NumOfVF>0</NumOfVF></FunctionCfg>"
           "<FunctionCfg><Function>4</Function><NumOfVF>8</NumOfVF></FunctionCfg></PortCfg></SriovConfigurations>");
  const std::string iscsiOff = "<Function>4</Function><EthernetNdis>Disable</EthernetNdis><iSCSI>Disable</iSCSI>";
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    const std::string saved = files_.path() + (remote ? "/mf-remote.xml" : "/mf-local.xml");
    ASSERT_EQ(0, Run(remote, kMorvik, "cfg multi-function -s " + saved).status);
    const std::vector<uint8_t> original = MorvikPartitions(Hosts().Of(remote));
    std::string partitioning = ReadWhole(saved);
    const size_t function4 = partitioning.find(iscsiOff);
    ASSERT_NE(std::string::npos, function4) << partitioning;
    partitioning.replace(function4, iscsiOff.size(),
                         "<Function>4</Function><EthernetNdis>Disable</EthernetNdis><iSCSI>Enable</iSCSI>");
    const RunResult iscsi = Run(remote, kMorvik, "cfg multi-function -c " + File("mf-iscsi4.xml", partitioning));
    ASSERT_EQ(18, iscsi.status) << Shown(iscsi);
    const std::vector<uint8_t> withIscsi = MorvikPartitions(Hosts().Of(remote));

    const RunResult refused = Run(remote, kMorvik, "cfg SRIOV -c " + vfs);
    EXPECT_EQ(190, refused.status);
    EXPECT_EQ("iSCSI or FCoE is enabled on some function.\r\niSCSI and FCoE need to be disabled before setting "
              "non-zero VFs per PF on a function.\r\nConfigure SRIOV failed.\r\n",
              Shown(refused));
    EXPECT_TRUE(withIscsi == MorvikPartitions(Hosts().Of(remote)));

    EXPECT_EQ(18, Run(remote, kMorvik, "cfg multi-function -c " + saved).status);
    EXPECT_TRUE(original == MorvikPartitions(Hosts().Of(remote)));
  }
}

TEST_F(SriovSingleFunction, ShowSaveAndAnEditedFileOnBothRoads) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    RunResult show = Run(remote, "cfg SRIOV");
    EXPECT_EQ(0, show.status);
    EXPECT_EQ(Golden("show_morvik_sf.txt"), Shown(show));
    const std::string path = files_.path() + "/saved.xml";
    RunResult save = Run(remote, "cfg SRIOV -s " + path);
    EXPECT_EQ(0, save.status);
    EXPECT_EQ(Golden("save_morvik_sf.xml"), ReadWhole(path));
  }
  const struct {
    bool remote;
    int vfs;
  } cases[] = {{true, 32}, {false, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote ? "remote" : "local");
    const std::string path = File("sf.xml",
        "<SriovConfigurations><Mode>SF Mode</Mode><SriovEnabled>Enabled</SriovEnabled><PortCfg><Port>1</Port>"
        "<NumOfVF>" + std::to_string(c.vfs) + "</NumOfVF></PortCfg></SriovConfigurations>");
    RunResult apply = Run(c.remote, "cfg SRIOV -c " + path);
    EXPECT_EQ(18, apply.status);
    EXPECT_EQ("Configure SRIOV on port 1 successfully. Please reboot the host for the configuration to take effect.\r\n",
              Shown(apply));
    const std::vector<uint8_t> block = FunctionBlock(1, c.remote);
    EXPECT_EQ(0x46554E31u, Word(block, 0));
    EXPECT_EQ(1u, Word(block, 4));
    EXPECT_EQ(static_cast<uint32_t>(c.vfs), Word(block, 8));
    RunResult shown = Run(c.remote, "cfg SRIOV");
    char expected[512];
    snprintf(expected, sizeof expected,
             "\r\n%-35s\r\n------------------------------------\r\n%-35s%-5s\r\n\r\nPort 0    \r\n%-35s%-5d\r\n"
             "\r\nPort 1    \r\n%-35s%-5d\r\n",
             "SRIOV Configurations", "SRIOV", "Disabled", "SRIOV VFs per PF", 0, "SRIOV VFs per PF", c.vfs);
    EXPECT_EQ(expected, Shown(shown));
  }
}

// A port's whole 64 VFs (the most a single function may be given, which its
// SR-IOV capability offers too) are taken on each road; eight more are
// refused and the function's block stays as it was.
TEST_F(SriovSingleFunction, APortsWholeSixtyFourVfsAreTakenAndNoMoreOnBothRoads) {
  auto file = [](int vfs) {
    return "<SriovConfigurations><Mode>SF Mode</Mode><SriovEnabled>Enabled</SriovEnabled><PortCfg><Port>0</Port>"
           "<NumOfVF>" + std::to_string(vfs) + "</NumOfVF></PortCfg></SriovConfigurations>";
  };
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    RunResult apply = Run(remote, "cfg SRIOV -c " + File("sf64.xml", file(64)));
    EXPECT_EQ(18, apply.status);
    EXPECT_EQ("Configure SRIOV on port 0 successfully. Please reboot the host for the configuration to take effect.\r\n",
              Shown(apply));
    const std::vector<uint8_t> block = FunctionBlock(0, remote);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(0x46554E31u, Word(block, 0));
    EXPECT_EQ(1u, Word(block, 4));
    EXPECT_EQ(64u, Word(block, 8));
    RunResult over = Run(remote, "cfg SRIOV -c " + File("sf72.xml", file(72)));
    EXPECT_EQ(kRefused, over.status);
    EXPECT_EQ("The total number of VFs per PF of port 0 exceeds 64.\r\n", Shown(over));
    EXPECT_TRUE(block == FunctionBlock(0, remote));
  }
}

TEST_F(SriovSingleFunction, RefusedFilesWriteNothingAndSayWhy) {
  auto file = [](const std::string& ports) {
    return "<SriovConfigurations><Mode>SF Mode</Mode>" + ports + "</SriovConfigurations>";
  };
  auto port = [](const std::string& n, const std::string& vfs) {
    return "<PortCfg><Port>" + n + "</Port><NumOfVF>" + vfs + "</NumOfVF></PortCfg>";
  };
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {file(port("0", "72")), "The total number of VFs per PF of port 0 exceeds 64.\r\n"},
      {file(port("1", "12")), "The total number of VFs per PF of port 1 exceeds 64.\r\n"},
      {file(port("0", "8") + port("0", "16")), "Duplicated physical port index 0 in SRIOV configuration file.\r\n"},
      {file(port("2", "8")), "Incorrect physical port index 2 in SRIOV configuration file.\r\n"},
      {"<SriovConfigurations><Mode>MF Mode</Mode><PortCfg><Port>0</Port></PortCfg></SriovConfigurations>",
       "Adapter is in single function mode but the SRIOV configuration file is for multiple function mode.\r\n"},
  };
  const std::vector<uint8_t> before0 = FunctionBlock(0), before1 = FunctionBlock(1);
  ASSERT_FALSE(before0.empty());
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    const std::string path = File("refused" + std::to_string(n++) + ".xml", c.file);
    RunResult run = Run(false, "cfg SRIOV -c " + path);
    EXPECT_EQ(kRefused, run.status);
    EXPECT_EQ(c.message, Shown(run));
    EXPECT_TRUE(FunctionBlock(0) == before0);
    EXPECT_TRUE(FunctionBlock(1) == before1);
  }
}

}  // namespace
