// The adapter's NIC partitioning command ("cfg Multi-Function") run one-shot
// on demo hosts of this program's own, locally on one and through an agent
// serving the other: the show and the save of the demo Morvik and Zr4
// adapters against hand-written texts, an edited file applied on each road
// and read back from the simulated adapter and with the command, and files
// the apply refuses with their messages and nothing written. The goldens
// were checked against demo.host by hand (golden/SOURCES).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AdapterFileRun.h"

using clicmd_test::Golden;
using clicmd_test::ReadWhole;
using clicmd_test::Word;
using clicmd_test::Zr4Options;
using pelorcli_test::RunResult;

namespace {

constexpr char kMorvik[] = "04:00";
constexpr char kZr4[] = "05:00";
constexpr char kReboot[] = "You have to reboot the system for the settings to take effect.\r\n";
// Exit statuses of a refused file (the low 8 bits of the command's status):
// a file refused before the commit is an operation that failed (1058); a
// commit the adapter refused ends with the commit's status; an adapter
// without partitioning with the status of a feature the NIC lacks.
constexpr int kRefused = 1058 & 0xFF;
constexpr int kBandwidthTotal = 143;
constexpr int kNoFeature = 16;

std::string NparOutput(const RunResult& run) { return clicmd_test::Shown(run); }

// The Morvik partition image of a port (big-endian words): the flow control
// of port i at 4 + 12 i, the bandwidth word of function f (flags, minimum
// << 8, maximum << 16) at 52 + 48 f.
std::vector<uint8_t> MorvikImage(const std::string& root) {
  return clicmd_test::NvramImage(root, "eth3", 0x50000001, 508);
}

// The Zr4 configuration options of the adapter (its first port's state):
// option 406 of function f is its bandwidth word.
std::string Zr4Bandwidth(const std::string& root, int function) {
  return clicmd_test::Zr4Option(root, 406, function);
}

class NicPartition : public clicmd_test::AdapterFileRoads {
 protected:
  static void SetUpTestSuite() { StartAgent(Hosts().agent); }

  // The demo host built for each road: PelorCli's own root and the agent's.
  // Its partitioned Morvik adapter runs in multi-function mode.
  static const clicmd_test::TwoHosts& Hosts() {
    static const clicmd_test::TwoHosts hosts([] { return vtdm_test::BuildHost("demo"); });
    return hosts;
  }
  // PelorCli's host, where every run starts: the local road's.
  static const std::string& Root() { return Hosts().local; }

  RunResult RunOnFunction(bool remote, const char* bdf, const std::string& command) {
    return RunOn(Root(), remote, "vbd", bdf, command);
  }
  RunResult Run(bool remote, const char* bdf, const std::string& command) {
    return RunOnAdapter(Root(), remote, bdf, command);
  }
};

// Runs before the apply tests of the suite change the adapters.
TEST_F(NicPartition, ShowAndSaveOfBothGenerationsOnBothRoads) {
  const struct {
    const char* bdf;
    const char* show;
    const char* save;
  } cases[] = {{kMorvik, "show_morvik.txt", "save_morvik.xml"}, {kZr4, "show_zr4.txt", "save_zr4.xml"}};
  for (const auto& c : cases) {
    for (bool remote : {false, true}) {
      SCOPED_TRACE(std::string(c.bdf) + (remote ? " remote" : " local"));
      RunResult show = Run(remote, c.bdf, "cfg Multi-Function");
      EXPECT_EQ(0, show.status);
      EXPECT_EQ(Golden(c.show), NparOutput(show));
      RunResult mode = Run(remote, c.bdf, "cfg multi-function MODE");
      EXPECT_EQ(0, mode.status);
      EXPECT_EQ(Golden("show_mode.txt"), NparOutput(mode));
      const std::string path = files_.path() + "/saved.xml";
      RunResult save = Run(remote, c.bdf, "cfg Multi-Function -s " + path);
      EXPECT_EQ(0, save.status);
      EXPECT_EQ("Please wait while configurations are being saved...\r\n", NparOutput(save));
      EXPECT_EQ(Golden(c.save), ReadWhole(path));
      std::remove(path.c_str());
    }
  }
}

// A Morvik function's own partition: its network MAC address and its
// maximum bandwidth (the relative weight shows on Windows hosts only).
TEST_F(NicPartition, EachMorvikFunctionShowsItsPartitionOnBothRoads) {
  const struct {
    const char* bdf;
    const char* golden;
  } cases[] = {{"04:00.00", "vbd_partition_04_00_00.txt"}, {"04:00.01", "vbd_partition_04_00_01.txt"}};
  for (const auto& c : cases) {
    for (bool remote : {false, true}) {
      SCOPED_TRACE(std::string(c.bdf) + (remote ? " remote" : " local"));
      RunResult run = RunOnFunction(remote, c.bdf, "info nicpartition");
      EXPECT_EQ(0, run.status);
      EXPECT_EQ(Golden(c.golden), NparOutput(run));
    }
  }
}

// A port's EEE element, which a host of this kind does not apply, leaves
// the port's other settings as the file gives them.
TEST_F(NicPartition, AnEditedMorvikFileLandsInTheAdapterOnEachRoad) {
  const struct {
    bool remote;
    int flow, relative0, relative2, max2;
    const char* flowWord;
  } cases[] = {{true, 2, 70, 30, 50, "Tx Enabled"}, {false, 3, 40, 60, 80, "Rx &amp; Tx Enabled"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote ? "remote" : "local");
    const std::string path = File("edit.xml",
        "<?xml version=\"1.0\"?>\n<multifunctionconfiguration>\n <MF_PortConfig>\n  <Port>0</Port>\n"
        "  <FlowControl>" + std::string(c.flowWord) + "</FlowControl>\n  <EEE>Maximum Power Saving</EEE>\n"
        "  <FunctionConfig><Function>0</Function><RelativeBandwidth>" + std::to_string(c.relative0) +
        "</RelativeBandwidth></FunctionConfig>\n"
        "  <FunctionConfig><Function>2</Function><EthernetNdis>ENABLE</EthernetNdis><RelativeBandwidth>" +
        std::to_string(c.relative2) + "</RelativeBandwidth><MaxBandwidth>" + std::to_string(c.max2) +
        "</MaxBandwidth></FunctionConfig>\n </MF_PortConfig>\n</multifunctionconfiguration>\n");
    RunResult apply = Run(c.remote, kMorvik, "cfg Multi-Function -c " + path);
    EXPECT_EQ(18, apply.status);
    EXPECT_EQ(kReboot, NparOutput(apply));
    const std::vector<uint8_t> image = MorvikImage(Hosts().Of(c.remote));
    EXPECT_EQ(static_cast<uint32_t>(c.flow), Word(image, 4));
    // Function 0 keeps its FCoE personality (0x08, eth3's FCoE child), the
    // new function 2 carries Ethernet alone.
    EXPECT_EQ(0x0Bu | static_cast<uint32_t>(c.relative0) << 8 | 100u << 16, Word(image, 52));
    EXPECT_EQ(0x03u | static_cast<uint32_t>(c.relative2) << 8 | static_cast<uint32_t>(c.max2) << 16, Word(image, 148));
    // Port 1 keeps its function as the host description made it: Ethernet
    // and iSCSI (0x04, eth4's iSCSI child).
    EXPECT_EQ(0x07u | 100u << 16, Word(image, 100));

    RunResult shown = Run(c.remote, kMorvik, "cfg Multi-Function -p 0 RelativeBandwidth");
    EXPECT_EQ(0, shown.status);
    char expected[512];
    snprintf(expected, sizeof expected,
             "\r\n%-35s\r\n------------------------------------\r\n%-35s%s\r\n\nPort 0    \r\n  %-35s%-5d\r\n",
             "Multi-Function Info", "Multi-Function mode", "Multi-Function", "Relative Bandwidth Weight (%)",
             c.relative0);
    EXPECT_EQ(expected, NparOutput(shown));
  }
}

TEST_F(NicPartition, AnEditedZr4FileLandsInTheAdapterOnEachRoad) {
  for (bool remote : {true, false}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    const int max = remote ? 55 : 65;
    const std::string path = File("zr4.xml",
        "<MultiFunctionConfiguration><MultiFunctionMode>Multi-Function</MultiFunctionMode>"
        "<MF_PortConfig><Port>1</Port><EEE>Optimal Power and Performance</EEE>"
        "<FunctionConfig><Function>1</Function><MaxBandwidth>" +
        std::to_string(max) + "</MaxBandwidth></FunctionConfig></MF_PortConfig></MultiFunctionConfiguration>");
    RunResult apply = Run(remote, kZr4, "cfg Multi-Function -o " + path);
    EXPECT_EQ(18, apply.status);
    EXPECT_EQ(kReboot, NparOutput(apply));
    char word[16];
    snprintf(word, sizeof word, "0x%x", 0x03u | static_cast<unsigned>(max) << 16);
    EXPECT_EQ(word, Zr4Bandwidth(Hosts().Of(remote), 1));
    EXPECT_EQ("0x640003", Zr4Bandwidth(Hosts().Of(remote), 0));

    RunResult shown = Run(remote, kZr4, "cfg Multi-Function -p 1 -f 1 MaxBandwidth");
    EXPECT_EQ(0, shown.status);
    char expected[512];
    snprintf(expected, sizeof expected,
             "\r\n%-35s\r\n------------------------------------\r\n%-35s%s\r\n\nPort 1    \r\n  %-35s%-5d\r\n",
             "Multi-Function Info", "Multi-Function mode", "Multi-Function", "Maximum Bandwidth (%)", max);
    EXPECT_EQ(expected, NparOutput(shown));
  }
}

TEST_F(NicPartition, RefusedFilesWriteNothingAndSayWhy) {
  const std::string head = "<MultiFunctionConfiguration><MF_PortConfig><Port>";
  const std::string tail = "</MF_PortConfig></MultiFunctionConfiguration>";
  auto function = [](int f, const std::string& children) {
    return "<FunctionConfig><Function>" + std::to_string(f) + "</Function>" + children + "</FunctionConfig>";
  };
  const std::vector<clicmd_test::RefusedFile> cases = {
      {kMorvik, "<MultiFunctionConfiguration>\n<MF_PortConfig><Port>0</Port>\n</MultiFunctionConfiguration>",
       "Failed to open NicPartition configuration file.\r\nThe file is not well-formed XML at line 3.\r\n", kRefused},
      {kMorvik, head + "0</Port>" + function(0, "<RelativeBandwidth>101</RelativeBandwidth>") + tail,
       "Invalid Relative Bandwidth parameter. Value should be [0, 100].\r\n", kRefused},
      {kMorvik, head + "0</Port>" + function(2, "<RelativeBandwidth>-5</RelativeBandwidth>") + tail,
       "Invalid Relative Bandwidth parameter. Value should be [0, 100].\r\n", kRefused},
      {kMorvik, head + "0</Port>" + function(2, "<MaxBandwidth>101</MaxBandwidth>") + tail,
       "Invalid Maximum Bandwidth parameter. Value should be [0, 100].\r\n", kRefused},
      {kMorvik, head + "0</Port>" + function(2, "<RelativeBandwidth>50</RelativeBandwidth><MaxBandwidth>30</MaxBandwidth>") + tail,
       "Invalid Relative Bandwidth parameter. Value range should be [0,max_bw (for the same function) ].\r\n", kRefused},
      {kMorvik, head + "1</Port>" + function(2, "") + tail, "Invalid function index for port 1.\r\n", kRefused},
      {kMorvik, head + "1</Port>" + function(1, "<EthernetNdis>Disable</EthernetNdis>") + tail,
       "Ethernet protocol cannot be Disabled on the Base PFs. Please check config on Function Index [1].\r\n", kRefused},
      {kMorvik, head + "4</Port>" + tail, "", kRefused},
      {kMorvik, "<MultiFunctionConfiguration><MultiFunctionMode>Partitioned</MultiFunctionMode></MultiFunctionConfiguration>",
       " Invalid String used in MultiFunctionMode \r\n", kRefused},
      {kMorvik, head + "0</Port>" + function(0, "<RelativeBandwidth>30</RelativeBandwidth>") + tail,
       "Total Relative Bandwidth Weight on each port should be 0 or 100.\r\n", kBandwidthTotal},
      {kZr4, head + "2</Port>" + tail,
       "Failed. Mismatch in Number of Ports/Index. Check if the Correct NPAR-XML file used\r\n", kRefused},
      {kZr4, head + "0</Port>" + function(16, "") + tail, "Invalid function index for port 0.\r\n", kRefused},
      {kZr4, head + "0</Port>" + function(0, "<EthernetNdis>Off</EthernetNdis>") + tail,
       "Invalid Ethernet/Ndis parameter. Value should be Enable or Disable.\r\n", kRefused},
      {kZr4, head + "0</Port>" + function(2, "<MaxBandwidth>200</MaxBandwidth>") + tail,
       "Invalid Maximum Bandwidth parameter. Value should be [0, 100].\r\n", kRefused},
      {kZr4, head + "1</Port>" + function(1, "<RelativeBandwidth>40</RelativeBandwidth>") + tail,
       "Total Relative Bandwidth Weight on each port should be 0 or 100.\r\n", kBandwidthTotal},
  };
  for (const std::string& root : {Hosts().local, Hosts().agent}) {
    ASSERT_FALSE(MorvikImage(root).empty()) << root;
    ASSERT_FALSE(Zr4Options(root).empty()) << root;
  }
  ExpectRefused(Hosts(), "cfg Multi-Function -c", cases,
                [](const std::string& root) { return std::make_pair(MorvikImage(root), Zr4Options(root)); });
}

// A refusal of each kind ends the run with its status on both roads, with
// "-c" and with "-o": a file refused before the commit, a commit the adapter
// refused, and an adapter without partitioning.
TEST_F(NicPartition, ARefusedFileEndsTheRunWithItsStatusOnBothRoads) {
  const std::string port0 = "<MultiFunctionConfiguration><MF_PortConfig><Port>0</Port><FunctionConfig><Function>0";
  const std::string end = "</FunctionConfig></MF_PortConfig></MultiFunctionConfiguration>";
  const struct {
    const char* bdf;
    std::string file;
    const char* message;
    int status;
  } cases[] = {
      {kMorvik, port0 + "</Function><EthernetNdis>Disable</EthernetNdis>" + end,
       "Ethernet protocol cannot be Disabled on the Base PFs. Please check config on Function Index [0].\r\n", kRefused},
      {kMorvik, port0 + "</Function><RelativeBandwidth>30</RelativeBandwidth>" + end,
       "Total Relative Bandwidth Weight on each port should be 0 or 100.\r\n", kBandwidthTotal},
      {kZr4, port0 + "</Function><RelativeBandwidth>30</RelativeBandwidth>" + end,
       "Total Relative Bandwidth Weight on each port should be 0 or 100.\r\n", kBandwidthTotal},
      {"03:00", port0 + "</Function><MaxBandwidth>50</MaxBandwidth>" + end, "Feature not supported for the NIC.\r\n",
       kNoFeature},
  };
  const auto before = std::make_pair(MorvikImage(Hosts().local), MorvikImage(Hosts().agent));
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = File("refused-status" + std::to_string(n++) + ".xml", c.file);
    for (bool remote : {false, true})
      for (const char* option : {"-c", "-o"}) {
        SCOPED_TRACE(std::string(c.bdf) + " " + option + (remote ? " remote" : " local"));
        const RunResult run = Run(remote, c.bdf, std::string("cfg Multi-Function ") + option + " " + path);
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.message, NparOutput(run));
      }
  }
  EXPECT_TRUE(before == std::make_pair(MorvikImage(Hosts().local), MorvikImage(Hosts().agent)));
}

}  // namespace
