// The adapter's VLAN table command ("cfg VLAN") run one-shot on demo hosts
// of this program's own, locally on one and through an agent serving the
// other. The demo Morvik adapter runs partitioned with a VLAN table this
// test writes into its NVRAM by the image layout (big-endian words: the
// revision, the flags, four port words of the VLAN mode at 8, eight
// function words of VLAN ID | priority << 16 at 24, eight 512-byte ID bit
// maps at 56). The show and the save are compared with hand-written texts,
// edited files land in the image of each road's host, and refused files
// write nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AdapterFileRun.h"
#include "VlanIdPool.h"

using clicmd_test::Golden;
using clicmd_test::ReadWhole;
using clicmd_test::Shown;
using clicmd_test::Word;
using pelorcli_test::RunResult;

namespace {

constexpr char kMorvik[] = "04:00";
constexpr char kReboot[] = "You have to reboot the system for the settings to take effect.\r\n";
// The exit status of a file refused before the commit: an operation that
// failed (1058), of which the exit status keeps the low 8 bits.
constexpr int kRefused = 1058 & 0xFF;
constexpr uint32_t kVlanTableType = 0x80800001;
constexpr size_t kImageBytes = 56 + 8 * 512;

std::vector<uint8_t> VlanImage(const std::string& root) {
  return clicmd_test::NvramImage(root, "eth3", kVlanTableType, kImageBytes);
}

void Put(std::vector<uint8_t>& image, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The IDs set in function f's bit map of the image.
std::vector<int> PoolOf(const std::vector<uint8_t>& image, int f) {
  std::vector<int> ids;
  for (int id = 0; id < 4096; ++id) {
    const size_t byte = 56 + 512 * static_cast<size_t>(f) + static_cast<size_t>(id / 8);
    if (byte < image.size() && (image[byte] >> (id % 8) & 1) != 0) ids.push_back(id);
  }
  return ids;
}

class VlanTable : public clicmd_test::AdapterFileRoads {
 protected:
  static void SetUpTestSuite() { StartAgent(Hosts().agent); }

  // The demo host with its partitioned Morvik adapter in multi-function
  // mode and the seeded table, built for each road.
  static const clicmd_test::TwoHosts& Hosts() {
    static const clicmd_test::TwoHosts hosts([] {
      const std::string root = vtdm_test::BuildHost("demo");
      EXPECT_TRUE(SeedTable(root));
      return root;
    });
    return hosts;
  }
  // PelorCli's host, where every run starts: the local road's.
  static const std::string& Root() { return Hosts().local; }

  // Port 0 Filtering with function 0 (ID 100, priority 3, pool 2-5 and 9);
  // port 1 QinQ with function 1 (ID 200, priority 5, no pool).
  static bool SeedTable(const std::string& root) {
    std::vector<uint8_t> image(kImageBytes, 0);
    Put(image, 0, 1);
    Put(image, 8, 1);
    Put(image, 12, 2);
    Put(image, 24, 100 | 3u << 16);
    Put(image, 28, 200 | 5u << 16);
    image[56] = 0x3C;      // 2, 3, 4, 5
    image[56 + 1] = 0x02;  // 9
    std::unique_ptr<vtdm::sim::SimPort> port = vtdm::sim::SimPort::Open(root, "eth3");
    return port && port->WriteImage("nvram.bin", vtdm::SimNvmImageStart(kVlanTableType), image.data(), image.size());
  }

  RunResult Run(bool remote, const std::string& command) { return RunOnAdapter(Root(), remote, kMorvik, command); }
};

// Runs before the apply tests of the suite change the table.
TEST_F(VlanTable, ShowAndSaveOnBothRoads) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    RunResult show = Run(remote, "cfg VLAN");
    EXPECT_EQ(0, show.status);
    EXPECT_EQ(Golden("show_morvik.txt"), Shown(show));
    RunResult one = Run(remote, "cfg vlan -p 1 -f 1 VLAN_ID");
    EXPECT_EQ(0, one.status);
    EXPECT_EQ(Golden("show_port1_function1.txt"), Shown(one));
    const std::string path = files_.path() + "/saved.xml";
    RunResult save = Run(remote, "cfg VLAN -s " + path);
    EXPECT_EQ(0, save.status);
    EXPECT_EQ("Please wait while configurations are being saved...\r\n", Shown(save));
    EXPECT_EQ(Golden("save_morvik.xml"), ReadWhole(path));
    std::remove(path.c_str());
  }
}

TEST_F(VlanTable, AnEditedFileLandsInTheAdapterOnEachRoad) {
  const struct {
    bool remote;
    int id0, priority0, qinqId;
    const char* pool;
    std::vector<int> ids;
    const char* poolShown;
  } cases[] = {{true, 12, 6, 301, "10,20 30-33 40", {10, 20, 30, 31, 32, 33, 40}, "10 20 30-33 40 "},
               {false, 0, 1, 302, " 1a2  7-3 ", {7, 12}, "7 12 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote ? "remote" : "local");
    const std::string path = File("edit.xml",
        "<?xml version=\"1.0\"?>\n<vlan_configuration>\n <Version>7</Version>\n <Port>\n"
        "  <VLAN_MODE>filtering</VLAN_MODE>\n  <PortNumber>0</PortNumber>\n"
        "  <Function><VLAN_ID>" + std::to_string(c.id0) + "</VLAN_ID><FunctionNumber>0</FunctionNumber>"
        "<VLAN_Priority>" + std::to_string(c.priority0) + "</VLAN_Priority><VLAN_IDPool>" + c.pool +
        "</VLAN_IDPool></Function>\n </Port>\n"
        " <Port><PortNumber>1</PortNumber><VLAN_MODE>QINQ</VLAN_MODE>"
        "<Function><FunctionNumber>1</FunctionNumber><VLAN_ID>" + std::to_string(c.qinqId) +
        "</VLAN_ID></Function></Port>\n</vlan_configuration>\n");
    RunResult apply = Run(c.remote, "cfg VLAN -c " + path);
    EXPECT_EQ(18, apply.status);
    EXPECT_EQ(kReboot, Shown(apply));
    const std::vector<uint8_t> image = VlanImage(Hosts().Of(c.remote));
    EXPECT_EQ(1u, Word(image, 0));
    EXPECT_EQ(1u, Word(image, 8));
    EXPECT_EQ(2u, Word(image, 12));
    EXPECT_EQ(static_cast<uint32_t>(c.id0) | static_cast<uint32_t>(c.priority0) << 16, Word(image, 24));
    EXPECT_EQ(static_cast<uint32_t>(c.qinqId) | 5u << 16, Word(image, 28));
    EXPECT_EQ(c.ids, PoolOf(image, 0));
    EXPECT_TRUE(PoolOf(image, 1).empty());

    RunResult shown = Run(c.remote, "cfg VLAN -p 0 VLAN_ID_POOL");
    EXPECT_EQ(0, shown.status);
    char expected[512];
    snprintf(expected, sizeof expected,
             "\r\n%-35s\r\n------------------------------------\r\nPort 0    \r\n%-35s%-5s\r\n  %-35s%-5d\r\n"
             "  %-35s%-5d\r\n  %-35s%-5d\r\n  %-35s%-5s\r\n",
             "VLAN Table Info", "VLAN_MODE", "Filtering", "Function", 0, "VLAN_ID", c.id0, "VLAN_PRIORITY",
             c.priority0, "VLAN_ID_POOL", c.poolShown);
    EXPECT_EQ(expected, Shown(shown));

    // What the command saves applies without change.
    const std::string saved = files_.path() + "/again.xml";
    EXPECT_EQ(0, Run(c.remote, "cfg VLAN -s " + saved).status);
    RunResult again = Run(c.remote, "cfg VLAN -c " + saved);
    EXPECT_EQ(0, again.status);
    EXPECT_EQ("You have to refresh host to see the new settings.\r\n", Shown(again));
    EXPECT_TRUE(image == VlanImage(Hosts().Of(c.remote)));
  }
}

// A Normal port drops its partitions' VLAN settings and ignores its
// Function elements.
TEST_F(VlanTable, ANormalPortClearsItsPartitions) {
  const std::string path = File("normal.xml",
      "<VLAN_Configuration><Port><PortNumber>1</PortNumber><VLAN_MODE>Normal</VLAN_MODE>"
      "<Function><FunctionNumber>1</FunctionNumber><VLAN_ID>77</VLAN_ID></Function></Port></VLAN_Configuration>");
  RunResult apply = Run(false, "cfg VLAN -c " + path);
  EXPECT_EQ(18, apply.status);
  EXPECT_EQ(kReboot, Shown(apply));
  const std::vector<uint8_t> image = VlanImage(Root());
  EXPECT_EQ(0u, Word(image, 12));
  EXPECT_EQ(0u, Word(image, 28));
  EXPECT_TRUE(PoolOf(image, 1).empty());
  EXPECT_EQ(1u, Word(image, 8));  // port 0 stays as it was
  // Restores port 1 for the other tests: QinQ with function 1 on ID 200.
  const std::string back = File("back.xml",
      "<VLAN_Configuration><Port><PortNumber>1</PortNumber><VLAN_MODE>QinQ</VLAN_MODE><Function>"
      "<FunctionNumber>1</FunctionNumber><VLAN_ID>200</VLAN_ID><VLAN_Priority>5</VLAN_Priority></Function></Port>"
      "</VLAN_Configuration>");
  EXPECT_EQ(18, Run(false, "cfg VLAN -c " + back).status);
}

TEST_F(VlanTable, RefusedFilesWriteNothingAndSayWhy) {
  const std::string failed = "Failed to save VLAN Config\r\n";
  auto port = [](int n, const std::string& mode, const std::string& functions) {
    return "<Port><PortNumber>" + std::to_string(n) + "</PortNumber><VLAN_MODE>" + mode + "</VLAN_MODE>" + functions +
           "</Port>";
  };
  auto function = [](int f, const std::string& children) {
    return "<Function><FunctionNumber>" + std::to_string(f) + "</FunctionNumber>" + children + "</Function>";
  };
  auto file = [](const std::string& ports) { return "<VLAN_Configuration>" + ports + "</VLAN_Configuration>"; };
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {"<VLAN_Configuration>\n<Port><PortNumber>0</PortNumber>\n</VLAN_Configuration>\n",
       "Failed to open NicPartition configuration file.\r\nThe file is not well-formed XML at line 3.\r\n"},
      {file(port(4, "Filtering", "")), failed},
      {file(port(0, "Trunk", "")), "Invalid VLAN_MODE value. It should be[Normal/Filtering/QinQ]\r\n" + failed},
      // Port 1 of two holds partitions 1, 3, 5 and 7; partition 1 has ID 200.
      {file(port(1, "QinQ", function(3, "<VLAN_ID>200</VLAN_ID>"))),
       "Duplicate VLANID cannot be used for same Port. Check Function:3\r\n" + failed},
      {file(port(1, "QinQ", function(3, "<VLAN_ID>4095</VLAN_ID>"))), " VLANID should be in range 1-4094\r\n" + failed},
      {file(port(1, "QinQ", function(1, "<VLAN_IDPool>5</VLAN_IDPool>"))),
       " For this Mode, VLAN_IDPool be cannot set. Check :function:1\r\n" + failed},
      {file(port(0, "Filtering", function(0, "<VLAN_Priority>8</VLAN_Priority>"))),
       " Incorrect VLAN_Priority ! Valid Range is 0-7 - Check function:0\r\n" + failed},
      // 263 is 7 in eight bits: refused as the number it is.
      {file(port(0, "Filtering", function(0, "<VLAN_Priority>263</VLAN_Priority>"))),
       " Incorrect VLAN_Priority ! Valid Range is 0-7 - Check function:0\r\n" + failed},
      // 70000 does not fit the table's 16 bits (it would read as 4464).
      {file(port(0, "Filtering", function(0, "<VLAN_ID>70000</VLAN_ID>"))),
       " VLANID should be in range 1-4094\r\n" + failed},
      {file(port(0, "Filtering", function(2, "<VLAN_ID>0</VLAN_ID><VLAN_IDPool/>"))),
       " For Filtering Mode, Either valid VLAN_ID[1-4094] or VLAN_IDPool values should be present. "
       "Check :function:2\r\n" + failed},
      {file(port(0, "Filtering", function(0, "<VLAN_IDPool>10-12,20</VLAN_IDPool>"))),
       "Invalid values for VLAN_IDPool [valid values are numbers from 1-4094]:function:0 val:10-12,20\r\n" + failed},
      {file(port(0, "Filtering", function(0, "<VLAN_IDPool>4095</VLAN_IDPool>"))),
       "Invalid values for VLAN_IDPool [valid values are numbers from 1-4094]:function:0 val:4095\r\n" + failed},
      {file(port(0, "Filtering", function(0, "<VLAN_IDPool>1-300</VLAN_IDPool>"))),
       " VLAN_IDPool is out of range\r\n" + failed},
      // Partitions 0 and 2 of port 0 together: 200 + 100 IDs.
      {file(port(0, "Filtering",
                 function(0, "<VLAN_IDPool>1-200</VLAN_IDPool>") + function(2, "<VLAN_IDPool>1001-1100</VLAN_IDPool>"))),
       " VLAN_IDPool is out of range\r\n" + failed},
      // 200 IDs on port 0 and 101 on port 1: each port passes, the adapter does not.
      {file(port(0, "Filtering", function(0, "<VLAN_IDPool>1-200</VLAN_IDPool>")) +
            port(1, "Filtering", function(1, "<VLAN_IDPool>1001-1100</VLAN_IDPool>"))),
       "Invalid VLANID pool Range. NOTE: Max 256 VLANIDs allowed per Adapter in Filtering mode!\r\n"},
      // The table holds partitions 0-7 for this command.
      {file(port(0, "Filtering", function(8, "<VLAN_ID>5</VLAN_ID>"))),
       "Invalid function index for port 0.\r\n" + failed},
  };
  ASSERT_FALSE(VlanImage(Hosts().local).empty());
  ASSERT_FALSE(VlanImage(Hosts().agent).empty());
  std::vector<clicmd_test::RefusedFile> refused;
  for (const auto& c : cases) refused.push_back({kMorvik, c.file, c.message, kRefused});
  ExpectRefused(Hosts(), "cfg VLAN -c", refused, VlanImage);
}

// A refused file ends the run with the refusal's status, with "-c" and with
// "-o", on both roads: a refused port, the adapter's limit, and a file that
// cannot be read (which says nothing).
TEST_F(VlanTable, ARefusedFileEndsTheRunWithItsStatusOnBothRoads) {
  const std::string filtering =
      "<VLAN_Configuration><Port><PortNumber>0</PortNumber><VLAN_MODE>Filtering</VLAN_MODE><Function>"
      "<FunctionNumber>0</FunctionNumber><VLAN_IDPool>1-200</VLAN_IDPool></Function></Port>";
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {File("trunk.xml", "<VLAN_Configuration><Port><PortNumber>1</PortNumber><VLAN_MODE>Trunk</VLAN_MODE></Port>"
                         "</VLAN_Configuration>"),
       "Invalid VLAN_MODE value. It should be[Normal/Filtering/QinQ]\r\nFailed to save VLAN Config\r\n"},
      {File("limit.xml", filtering + "<Port><PortNumber>1</PortNumber><VLAN_MODE>Filtering</VLAN_MODE><Function>"
                                     "<FunctionNumber>1</FunctionNumber><VLAN_IDPool>1001-1100</VLAN_IDPool>"
                                     "</Function></Port></VLAN_Configuration>"),
       "Invalid VLANID pool Range. NOTE: Max 256 VLANIDs allowed per Adapter in Filtering mode!\r\n"},
      // A file that is not there is named, as bootcfg's restore names it.
      {files_.path() + "/missing.xml", "Configuration file " + files_.path() + "/missing.xml is not existing\n"},
  };
  const auto before = std::make_pair(VlanImage(Hosts().local), VlanImage(Hosts().agent));
  ASSERT_FALSE(before.first.empty());
  ASSERT_FALSE(before.second.empty());
  for (const auto& c : cases)
    for (bool remote : {false, true})
      for (const char* option : {"-c", "-o"}) {
        SCOPED_TRACE(c.path + " " + option + (remote ? " remote" : " local"));
        const RunResult run = Run(remote, std::string("cfg VLAN ") + option + " " + c.path);
        EXPECT_EQ(kRefused, run.status);
        EXPECT_EQ(c.message, Shown(run));
      }
  EXPECT_TRUE(before == std::make_pair(VlanImage(Hosts().local), VlanImage(Hosts().agent)));
}

// The pool texts of the file: what is read, and how a pool is written.
TEST(VlanIdPool, TextsReadAndWritten) {
  const struct {
    const char* text;
    bool valid;
    std::vector<int> ids;
  } cases[] = {
      {"10,20 30-35 40", true, {10, 20, 30, 31, 32, 33, 34, 35, 40}},
      {"  5   6 ", true, {5, 6}},
      {"1a2", true, {12}},
      {"9-4", true, {9}},
      {"", true, {}},
      {"10-12,20", false, {}},
      {"0", false, {}},
      {"4095", false, {}},
      {"3-4095", false, {}},
      {"3-4x", false, {}},
      {",5", false, {}},
      {"5,,6", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t pool[vlan_pool::kPoolBytes];
    EXPECT_EQ(c.valid, vlan_pool::ParseVlanIdPool(c.text, pool));
    if (!c.valid) continue;
    std::vector<int> ids;
    for (int id = 0; id < 4096; ++id)
      if ((pool[id / 8] >> (id % 8) & 1) != 0) ids.push_back(id);
    EXPECT_EQ(c.ids, ids);
  }
  // The quick count taken before a pool is read: a range counts its end
  // less its first ID, the separator after it one more.
  const struct {
    const char* text;
    uint32_t count;
  } counts[] = {{"", 0}, {"10,20 30-35 40", 9}, {"1-300", 299}, {"5  6", 3}};
  for (const auto& c : counts) EXPECT_EQ(c.count, vlan_pool::PoolEntryCount(c.text)) << c.text;
  uint8_t pool[vlan_pool::kPoolBytes] = {};
  EXPECT_EQ("", vlan_pool::FormatVlanIdPool(pool));
  pool[0] = 0x3C;  // 2, 3, 4, 5
  pool[1] = 0x02;  // 9
  pool[511] = 0x40;  // 4094
  EXPECT_EQ("2-5 9 4094 ", vlan_pool::FormatVlanIdPool(pool));
}

}  // namespace
