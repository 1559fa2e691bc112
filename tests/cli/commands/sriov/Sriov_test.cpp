// The adapter's SR-IOV configuration command ("cfg SRIOV") run one-shot on
// demo hosts of this program's own, locally and through an agent serving
// the same root. Partitioned shapes: the demo with its Morvik adapter in
// multi-function mode (its partition image in NVRAM: the VF count of
// function f in the word at 52 + 48 f + 44, SR-IOV on or off at 444) and its
// partitioned Zr4 adapter (NVRAM options: 401 SR-IOV, 410 a partition's VF
// count). Single-function shape: the plain demo's Morvik adapter (per
// function a block of the function configuration image at 0x20 f: the
// signature "FUN1", SR-IOV, the VF count). Shows and saves against
// hand-written texts, edited files landing in the adapters, refused files
// writing nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "HostBuilder.h"
#include "RemoteTestUtil.h"
#include "SimHost.h"
#include "SimNvmLayout.h"
#include "SimPort.h"
#include "TestRoot.h"

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using pelorcli_test::RunResult;

namespace {

constexpr char kMorvik[] = "04:00";
constexpr char kZr4[] = "05:00";
constexpr char kConfigured[] =
    "Configure SRIOV successfully. Please reboot the host for the configuration to take effect.\r\n";

// What the command printed after the banner and the line that ends it.
std::string Shown(const RunResult& run) {
  std::string text = AfterBanner(run.out);
  return text.compare(0, 2, "\r\n") == 0 ? text.substr(2) : text;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<uint8_t> Image(const std::string& root, const char* ifname, uint32_t type, size_t bytes) {
  std::vector<uint8_t> image(bytes, 0);
  std::unique_ptr<vtdm::sim::SimPort> port = vtdm::sim::SimPort::Open(root, ifname);
  if (!port || !port->ReadImage("nvram.bin", vtdm::SimNvmImageStart(type), image.data(), image.size())) image.clear();
  return image;
}

uint32_t Word(const std::vector<uint8_t>& image, size_t offset) {
  if (image.size() < offset + 4) return 0xDEADBEEF;
  return static_cast<uint32_t>(image[offset]) << 24 | static_cast<uint32_t>(image[offset + 1]) << 16 |
         static_cast<uint32_t>(image[offset + 2]) << 8 | image[offset + 3];
}

std::vector<uint8_t> MorvikPartitions(const std::string& root) { return Image(root, "eth3", 0x50000001, 508); }

// The Zr4 adapter's configuration options (its first port's state).
std::string Zr4Options(const std::string& root) {
  const std::string state = ReadWhole(root + "/sim/eth5/state");
  const size_t at = state.find("nvm_cfg=");
  if (at == std::string::npos) return std::string();
  const size_t end = state.find('\n', at);
  return state.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
}

std::string Zr4Option(const std::string& root, int option, int entity) {
  const std::string options = "," + Zr4Options(root) + ",";
  const std::string key = "," + std::to_string(option) + ":" + std::to_string(entity) + ":";
  const size_t at = options.find(key);
  if (at == std::string::npos) return "absent";
  const size_t start = at + key.size();
  return options.substr(start, options.find(',', start) - start);
}

// Both roads on one root: PelorCli's own and an agent's.
class SriovRoads : public ::testing::Test {
 protected:
  static void StartAgent(const std::string& root) {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    // changes through the agent need its configuration password
    agent_.reset(new vtlx_test::AgentProcess(root, remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }

  RunResult RunOn(const std::string& root, bool remote, const char* bdf, const std::string& command) {
    std::vector<std::string> words{"-t", "phyadapters", "-f", "bdf", "-i", bdf, command};
    if (remote) {
      std::vector<std::string> all = clicmd_test::RemoteWords();
      all.insert(all.end(), words.begin(), words.end());
      words = all;
    }
    return pelorcli_test::RunPelorCli(words, home_.path(), root);
  }

  std::string File(const std::string& name, const std::string& text) {
    const std::string path = files_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  vtdm_test::ScopedTempDir home_{"home"};
  vtdm_test::ScopedTempDir files_{"files"};
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
};

std::unique_ptr<vtlx_test::AgentProcess> SriovRoads::agent_;

class SriovPartitioned : public SriovRoads {
 protected:
  static void SetUpTestSuite() { StartAgent(Root()); }
  static const std::string& Root() {
    static const std::string root = vtdm_test::BuildHost(MultiFunctionDemo());
    return root;
  }
  static std::string MultiFunctionDemo() {
    std::string text = vtdm::simhost::BundledHostText("demo");
    const size_t line = text.find("\nadapter morvik ");
    if (line != std::string::npos) text.insert(text.find('\n', line + 1), " mf");
    return text;
  }
  RunResult Run(bool remote, const char* bdf, const std::string& command) { return RunOn(Root(), remote, bdf, command); }
};

class SriovSingleFunction : public SriovRoads {
 protected:
  static void SetUpTestSuite() { StartAgent(Root()); }
  static const std::string& Root() {
    static const std::string root = vtdm_test::BuildHost("demo");
    return root;
  }
  RunResult Run(bool remote, const std::string& command) { return RunOn(Root(), remote, kMorvik, command); }
  // Function f's block of the function configuration image (port f's NVRAM).
  static std::vector<uint8_t> FunctionBlock(int f) {
    std::vector<uint8_t> image = Image(Root(), f == 0 ? "eth3" : "eth4", 0xB0800001, 0x100);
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
    const std::vector<uint8_t> image = MorvikPartitions(Root());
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
    EXPECT_EQ(hex, Zr4Option(Root(), 410, 0));
    snprintf(hex, sizeof hex, "0x%x", c.vfs11);
    EXPECT_EQ(hex, Zr4Option(Root(), 410, 11));
    EXPECT_EQ("0x1", Zr4Option(Root(), 401, 0));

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
  const struct {
    const char* bdf;
    std::string file;
    std::string message;
  } cases[] = {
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
  const std::vector<uint8_t> morvikBefore = MorvikPartitions(Root());
  const std::string zr4Before = Zr4Options(Root());
  ASSERT_FALSE(morvikBefore.empty());
  ASSERT_FALSE(zr4Before.empty());
  // Every case on the local road; the first three through the agent too.
  int n = 0;
  for (const auto& c : cases) {
    for (bool remote : {false, true}) {
      if (remote && n >= 3) continue;
      SCOPED_TRACE(std::to_string(n) + (remote ? " remote" : " local"));
      const std::string path = File("refused" + std::to_string(n) + ".xml", c.file);
      RunResult run = Run(remote, c.bdf, "cfg SRIOV -c " + path);
      EXPECT_EQ(0, run.status);
      EXPECT_EQ(c.message, Shown(run));
      EXPECT_TRUE(MorvikPartitions(Root()) == morvikBefore);
      EXPECT_EQ(zr4Before, Zr4Options(Root()));
    }
    ++n;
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
    const std::vector<uint8_t> block = FunctionBlock(1);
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
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(c.message, Shown(run));
    EXPECT_TRUE(FunctionBlock(0) == before0);
    EXPECT_TRUE(FunctionBlock(1) == before1);
  }
}

}  // namespace
