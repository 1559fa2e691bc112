// The port context's "bootcfg" on two demo hosts of this program's own, one-shot
// through the local road on one and through an agent serving the other: the
// show of the Morvik and Zr4 ports, each boot file kind saved and restored
// (the simulated adapters' state byte for byte unchanged), edited files that
// land in the adapter, the CHAP secrets of a save through the agent, and
// refused files that write nothing. Expected texts are hand-written from the
// demo description: every boot setting of the demo's adapters starts at 0,
// but for the second generation's first port, which boots from the iSCSI
// target of the description's boot line (initiator 192.168.20.11/24 named
// iqn.2001-04.com.veltrin:demo-host, target 192.168.20.200:3260 LUN 0, with
// the line's vendor ID, delays, DNS servers and CHAP ID), and the Morvik's
// first port, whose FCoE boot settings are the description's fcoeboot line.
// The Morvik's iSCSI boot settings are its second port's, whose partition
// (eth4) carries its iSCSI device; its first port (eth3) has none. The
// goldens were checked against demo.host by hand.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CommandRun.h"
#include "SimHost.h"
#include "TestRoot.h"

using clicmd_test::Body;
using clicmd_test::Golden;
using pelorcli_test::RunResult;

namespace {

constexpr char kSecondGenP0[] = "03:00.00";
constexpr char kMorvikP0[] = "04:00.00";
constexpr char kMorvikP1[] = "04:00.01";
constexpr char kZr4P0[] = "05:00.00";
constexpr char kZr4P1[] = "05:00.01";

std::string ReadWhole(const std::string& path) { return vtdm_test::ReadText(path); }

// Every file of the simulated adapters under <root>/sim, less the request
// logs a read leaves behind (the tools' logs, the "...log=" lines of the
// state files).
void Collect(const std::string& dir, const std::string& rel, std::map<std::string, std::string>& out) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || (rel.empty() && name == "log")) continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      Collect(path, rel + name + "/", out);
      continue;
    }
    std::string text = ReadWhole(path);
    if (name == "state") {
      std::istringstream lines(text);
      std::string kept;
      for (std::string line; std::getline(lines, line);)
        if (line.find("log=") == std::string::npos) kept += line + "\n";
      text = kept;
    }
    out[rel + name] = std::move(text);
  }
  closedir(d);
}

std::map<std::string, std::string> AdapterState(const std::string& root) {
  std::map<std::string, std::string> state;
  Collect(root + "/sim", "", state);
  return state;
}

// The names of the files whose bytes differ.
std::vector<std::string> Changed(const std::map<std::string, std::string>& a,
                                 const std::map<std::string, std::string>& b) {
  std::vector<std::string> names;
  for (const auto& f : a) {
    auto other = b.find(f.first);
    if (other == b.end() || other->second != f.second) names.push_back(f.first);
  }
  for (const auto& f : b)
    if (a.find(f.first) == a.end()) names.push_back(f.first);
  return names;
}

class BootCfg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    password_ = StoredPassword();
  }
  // Each test starts an agent of its own: an agent that saw the port before
  // another process of its host wrote it has its own writes to the port
  // refused (left to the agent's layers), and a test may leave such a write.
  void SetUp() override { StartAgent(); }
  static void StartAgent() {
    agent_.reset();
    vtlx_test::AgentOptions options;
    options.properties = std::string(vtlx_test::kDefaultProperties) + password_ + "\n";
    agent_.reset(new vtlx_test::AgentProcess(AgentRoot(), options));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }

  // The agent's configuration password "secret" as "vtsim agent-password"
  // stores it on the agent's root: the property line.
  static std::string StoredPassword() {
    const std::string input = AgentRoot() + "/password-input";
    std::ofstream(input) << "secret\n";
    const std::string command = "VTDM_SYSROOT=" + AgentRoot() + " " VTSIM " agent-password < " + input;
    if (system(command.c_str()) != 0) return std::string();
    std::istringstream lines(ReadWhole(AgentRoot() + "/etc/vtlxagent.properties"));
    for (std::string line; std::getline(lines, line);)
      if (line.compare(0, 23, "host.security.password=") == 0) return line;
    return std::string();
  }

  // PelorCli's host (the local road's), and the agent's: the demo host built
  // twice, sharing no file.
  static const std::string& LocalRoot() {
    static const std::string root = vtdm_test::BuildHost("demo");
    return root;
  }
  static const std::string& AgentRoot() {
    static const std::string root = vtdm_test::BuildHost("demo");
    return root;
  }
  // The host a road's commands reach.
  static const std::string& RootOf(bool remote) { return remote ? AgentRoot() : LocalRoot(); }

  // PelorCli on its root (the local road's unless the test names another
  // process's host), on the local host or through the agent.
  RunResult Run(bool remote, const std::string& bdf, const std::string& command,
                const std::string& cliRoot = LocalRoot()) {
    std::vector<std::string> words{"-t", "phyports", "-f", "bdf", "-i", bdf, command};
    if (remote) {
      std::vector<std::string> all = clicmd_test::RemoteWords();
      all.insert(all.end(), words.begin(), words.end());
      words = all;
    }
    return pelorcli_test::RunPelorCli(words, home_.path(), cliRoot);
  }

  // The text a command printed; it must end with status 0.
  std::string Printed(bool remote, const std::string& bdf, const std::string& command,
                      const std::string& cliRoot = LocalRoot()) {
    RunResult run = Run(remote, bdf, command, cliRoot);
    EXPECT_EQ(0, run.status) << command;
    return Body(run.out);
  }

  std::string File(const std::string& name, const std::string& text) {
    const std::string path = files_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Path(const std::string& name) { return files_.path() + "/" + name; }

  vtdm_test::ScopedTempDir home_{"home"};
  vtdm_test::ScopedTempDir files_{"files"};
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
  static std::string password_;
};

std::unique_ptr<vtlx_test::AgentProcess> BootCfg::agent_;
std::string BootCfg::password_;

const char kRbxDone[] = "Operation successful!! New RBX boot configuration will be in effect since next boot.\r\n";
const char kIscsiDone[] = "Operation successful!! New iSCSI boot configuration will be in effect since next boot.\r\n";
const char kFcoeDone[] = "Operation successful!! New FCoE boot configuration will be in effect since next boot.\r\n";

TEST_F(BootCfg, ShowOfEveryKindOnBothRoads) {
  const struct {
    const char* bdf;
    const char* golden;
  } cases[] = {{kSecondGenP0, "show_secondgen_p0.txt"},
               {kMorvikP0, "show_morvik_p0.txt"},
               {kMorvikP1, "show_morvik_p1.txt"},
               {kZr4P0, "show_zr4_p0.txt"},
               {kZr4P1, "show_zr4_p1.txt"}};
  for (bool remote : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.bdf) + (remote ? " through the agent" : " local"));
      EXPECT_EQ(Golden(c.golden), Printed(remote, c.bdf, "bootcfg"));
    }
  // One kind, one section: the iSCSI one of port 1, whose partition
  // carries the Morvik's iSCSI device, the FCoE and RBX ones of port 0.
  const std::string morvik = Golden("show_morvik_p0.txt");
  const std::string morvikIscsi = Golden("show_morvik_p1.txt");
  const size_t noFcoeAt = morvikIscsi.find("This device does not support FCoE boot configuration.");
  const size_t rbxAt = morvik.find("\r\nRBX: General");
  ASSERT_NE(std::string::npos, noFcoeAt);
  ASSERT_NE(std::string::npos, rbxAt);
  for (bool remote : {false, true}) {
    EXPECT_EQ(morvikIscsi.substr(0, noFcoeAt), Printed(remote, kMorvikP1, "bootcfg -t iscsi"));
    EXPECT_EQ(morvik.substr(rbxAt), Printed(remote, kMorvikP0, "bootcfg -t rbx"));
    EXPECT_EQ(Golden("show_iscsi_initiator.txt"), Printed(remote, kMorvikP1, "bootcfg -t iscsi -o show Initiator"));
    EXPECT_EQ("", Printed(remote, kMorvikP1, "bootcfg -t iscsi -o show MPIO"));
  }
  const std::string fcoeTargets = morvik.substr(morvik.find("\r\nFCoE: Target"), rbxAt - morvik.find("\r\nFCoE: Target"));
  EXPECT_EQ(fcoeTargets, Printed(false, kMorvikP0, "bootcfg -t fcoe -o show Target"));
}

// Each kind saved and restored, on each road: the saved file is the
// expected one, readable by its owner alone, and the adapters' state is
// byte for byte what it was.
TEST_F(BootCfg, SaveThenRestoreLeavesTheAdaptersUnchanged) {
  const struct {
    const char* bdf;
    const char* kind;
    const char* golden;
    const char* done;
  } cases[] = {{kMorvikP0, "rbx", "rbx_morvik.xml", kRbxDone},     {kMorvikP1, "iscsi", "iscsi_morvik.xml", kIscsiDone},
               {kMorvikP0, "fcoe", "fcoe_morvik.xml", kFcoeDone},  {kZr4P1, "rbx", "rbx_zr4.xml", kRbxDone},
               {kZr4P1, "fcoe", "fcoe_zr4.xml", kFcoeDone},      {kZr4P0, "iscsi", "iscsi_zr4.xml", kIscsiDone},
               {kSecondGenP0, "iscsi", "iscsi_secondgen.xml", kIscsiDone}};
  for (bool remote : {true, false})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.bdf) + " " + c.kind + (remote ? " through the agent" : " local"));
      const auto before = AdapterState(RootOf(remote));
      const std::string file = Path(std::string(c.kind) + (remote ? "_remote.xml" : "_local.xml"));
      EXPECT_EQ("", Printed(remote, c.bdf, std::string("bootcfg -t ") + c.kind + " -o save " + file));
      EXPECT_EQ(Golden(c.golden), ReadWhole(file));
      struct stat st;
      ASSERT_EQ(0, stat(file.c_str(), &st));
      EXPECT_EQ(0600u, st.st_mode & 0777);
      EXPECT_EQ(c.done, Printed(remote, c.bdf, std::string("bootcfg -t ") + c.kind + " -o restore " + file));
      EXPECT_EQ(std::vector<std::string>(), Changed(before, AdapterState(RootOf(remote))));
    }
}

// Edited files reach the adapter on each road and show there; a file
// without secrets keeps those in force.
TEST_F(BootCfg, EditedFilesLandAndSecretsStayInForce) {
  const auto pristineLocal = AdapterState(LocalRoot());
  const auto pristineAgent = AdapterState(AgentRoot());
  const std::string rbx = File("rbx.xml",
                               "<rbxconfiguration><OptionROM>enabled</OptionROM><BootProtocol>pxe</BootProtocol>"
                               "<BannerMessageTimeout>5</BannerMessageTimeout><VLANmode>Enabled</VLANmode>"
                               "<VLANID>42</VLANID><optionrom>Disabled</optionrom><BootStrapType>Floppy</BootStrapType>"
                               "</rbxconfiguration>");
  const std::string iscsi = File(
      "iscsi.xml",
      "<iSCSIBootConfiguration><ISCSIGENERAL><CHAPAuthentication>Enabled</CHAPAuthentication>"
      "<LinkUpDelayTime>300</LinkUpDelayTime></ISCSIGENERAL>"
      "<IscsiInitiator><IPAddress>192.168.30.50</IPAddress><SubnetMask>255.255.255.0</SubnetMask>"
      "<iSCSIName>iqn.2001-04.com.veltrin:host</iSCSIName><CHAPSecret>InitSecret-1</CHAPSecret></IscsiInitiator>"
      "<IscsiTarget><Connect>Enabled</Connect><IPAddress>192.168.30.200</IPAddress><TCPPort>3260</TCPPort>"
      "<BootLun>2</BootLun><iSCSIName>iqn.2001-04.com.veltrin:storage.lun0</iSCSIName>"
      "<CHAPSecret>TargetSecret-1</CHAPSecret></IscsiTarget>"
      "<ISCSITARGET><Connect>Enabled</Connect></ISCSITARGET></iSCSIBootConfiguration>");
  const std::string fcoe = File("fcoe.xml",
                                "<FCoEBootConfiguration><FCoEGeneral><LinkUpDelayTime>7</LinkUpDelayTime>"
                                "<FabricLoginRetryCount></FabricLoginRetryCount></FCoEGeneral><FCoETarget>"
                                "<Target><Index>3</Index><Connect>Enabled</Connect><PortWWN>500143800a0b0c01</PortWWN>"
                                "<BootLun>1</BootLun></Target><Target><Connect>Enabled</Connect><PortWWN>2000001b</PortWWN></Target>"
                                "</FCoETarget></FCoEBootConfiguration>");
  // Each file on each road; only the ports' NVRAM changes on either host:
  // the iSCSI file lands on port 1 (eth4, the partition with the iSCSI
  // device), the others on port 0 (eth3).
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    EXPECT_EQ(kIscsiDone, Printed(remote, kMorvikP1, "bootcfg -t iscsi -o restore " + iscsi));
    EXPECT_EQ(kFcoeDone, Printed(remote, kMorvikP0, "bootcfg -t fcoe -o restore " + fcoe));
    EXPECT_EQ(kRbxDone, Printed(remote, kMorvikP0, "bootcfg -t rbx -o restore " + rbx));
    const std::vector<std::string> changed =
        Changed(remote ? pristineAgent : pristineLocal, AdapterState(RootOf(remote)));
    EXPECT_EQ(std::vector<std::string>({"eth3/nvram.bin", "eth4/nvram.bin"}), changed);
  }
  // The agent wrote what the local road wrote, the secrets too.
  EXPECT_TRUE(AdapterState(LocalRoot()) == AdapterState(AgentRoot()));

  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    const std::string shown = Printed(remote, kMorvikP0, "bootcfg -t rbx");
    // The element in lower case is not one of the file's: ignored.
    EXPECT_NE(std::string::npos, shown.find("Option ROM                Enabled   \r\n")) << shown;
    EXPECT_NE(std::string::npos, shown.find("Boot Protocol             PXE       \r\n")) << shown;
    EXPECT_NE(std::string::npos, shown.find("Banner Message Timeout    5    seconds\r\n")) << shown;
    EXPECT_NE(std::string::npos, shown.find("VLAN mode                 Enabled\r\n")) << shown;
    EXPECT_NE(std::string::npos, shown.find("VLAN ID(1..4094)          42        \r\n")) << shown;
    EXPECT_NE(std::string::npos, shown.find("Boot Strap Type           Auto\r\n")) << shown;
    const std::string general = Printed(remote, kMorvikP1, "bootcfg -t iscsi -o show General");
    EXPECT_NE(std::string::npos, general.find("CHAP Authentication        Enabled   \r\n")) << general;
    // 300 cut to the byte of the link-up delay.
    EXPECT_NE(std::string::npos, general.find("Link Up Delay Time         44        \r\n")) << general;
    const std::string targets = Printed(remote, kMorvikP1, "bootcfg -t iscsi -o show Target");
    EXPECT_NE(std::string::npos,
              targets.find("Connect                   Enabled   \r\nIP Address                192.168.30.200\r\n"
                           "TCP Port                  3260      \r\nBoot LUN                  2         \r\n"
                           "iSCSI Name                iqn.2001-04.com.veltrin:storage.lun0\r\n"
                           "CHAP ID                             \r\n"))
        << targets;
    // The show never prints a secret; the agent sends none.
    EXPECT_NE(std::string::npos, targets.find(remote ? "CHAP Secret                         \r\n"
                                                     : "CHAP Secret               ********  \r\n"))
        << targets;
    // The section named in capitals is not read: the second target stays off.
    EXPECT_NE(std::string::npos, targets.find("Secondary Target Configuration Parameters\r\n"
                                              "-----------------------------------\r\n"
                                              "Connect                   Disabled  \r\n"))
        << targets;
    const std::string fcoeShown = Printed(remote, kMorvikP0, "bootcfg -t fcoe");
    EXPECT_NE(std::string::npos, fcoeShown.find("Link Up Delay Time        7         \r\n")) << fcoeShown;
    EXPECT_NE(std::string::npos, fcoeShown.find("Fabric Discovery Timeout  1         \r\n")) << fcoeShown;
    EXPECT_NE(std::string::npos, fcoeShown.find("Connect                   Enabled   \r\nPort WWN                  "
                                                "500143800a0b0c01\r\nBoot Lun                  1         \r\n"))
        << fcoeShown;
    // A target without Index is target 0; eight digits fill four bytes.
    EXPECT_NE(std::string::npos, fcoeShown.find("Connect                   Enabled   \r\nPort WWN                  2000001b00000000\r\n")) << fcoeShown;
  }

  // A save through the agent carries no secret; a local one does. The
  // agent's file restored through the agent keeps the secrets in force.
  const std::string remoteFile = Path("secret_remote.xml");
  const std::string localFile = Path("secret_local.xml");
  EXPECT_EQ("", Printed(true, kMorvikP1, "bootcfg -t iscsi -o save " + remoteFile));
  EXPECT_EQ("", Printed(false, kMorvikP1, "bootcfg -t iscsi -o save " + localFile));
  const std::string remoteText = ReadWhole(remoteFile);
  const std::string localText = ReadWhole(localFile);
  EXPECT_EQ(std::string::npos, remoteText.find("Secret-1")) << remoteText;
  EXPECT_NE(std::string::npos, localText.find("<CHAPSecret>InitSecret-1</CHAPSecret>")) << localText;
  EXPECT_NE(std::string::npos, localText.find("<CHAPSecret>TargetSecret-1</CHAPSecret>")) << localText;
  const auto editedLocal = AdapterState(LocalRoot());
  const auto editedAgent = AdapterState(AgentRoot());
  EXPECT_EQ(kIscsiDone, Printed(true, kMorvikP1, "bootcfg -t iscsi -o restore " + remoteFile));
  EXPECT_EQ(kIscsiDone, Printed(false, kMorvikP1, "bootcfg -t iscsi -o restore " + localFile));
  EXPECT_EQ(std::vector<std::string>(), Changed(editedAgent, AdapterState(AgentRoot())));
  EXPECT_EQ(std::vector<std::string>(), Changed(editedLocal, AdapterState(LocalRoot())));

  // Files without secrets keep those in force, so the secrets stay.
  EXPECT_EQ(kIscsiDone, Printed(false, kMorvikP1, "bootcfg -t iscsi -o restore " +
                                                      File("original_iscsi.xml", Golden("iscsi_morvik.xml"))));
  EXPECT_EQ("", Printed(false, kMorvikP1, "bootcfg -t iscsi -o save " + localFile));
  EXPECT_NE(std::string::npos, ReadWhole(localFile).find("<CHAPSecret>TargetSecret-1</CHAPSecret>"));
}

// The MPIO secondary device: a file written by hand gives its MAC address
// as 12 digits, a save names the port that has it (the Morvik's second
// port, eth4, 02:6b:00:04:00:04, the port of its iSCSI device, here its own
// secondary device), and a restore of the saved file keeps the address, on
// each road.
TEST_F(BootCfg, TheSecondaryDeviceSurvivesASaveAndRestore) {
  const std::string byMac = File("mpio.xml",
                                 "<iSCSIBootConfiguration><IscsiMPIO><SecondaryDevice>026b00040004</SecondaryDevice>"
                                 "</IscsiMPIO></iSCSIBootConfiguration>");
  const std::string named =
      "<IscsiMPIO><EnableMPIO>Enabled</EnableMPIO><SecondaryDevice>K8V47 10 Gigabit Ethernet Adapter / Port1"
      "</SecondaryDevice><UseIndependentTargetPortal>Disabled</UseIndependentTargetPortal>"
      "<UseIndependentTargetName>Disabled</UseIndependentTargetName></IscsiMPIO>";
  for (bool remote : {true, false}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    EXPECT_EQ(kIscsiDone, Printed(remote, kMorvikP1, "bootcfg -t iscsi -o restore " + byMac));
    const std::string saved = Path(remote ? "mpio_remote.xml" : "mpio_local.xml");
    EXPECT_EQ("", Printed(remote, kMorvikP1, "bootcfg -t iscsi -o save " + saved));
    const std::string text = ReadWhole(saved);
    EXPECT_NE(std::string::npos, text.find(named)) << text;
    const auto before = AdapterState(RootOf(remote));
    EXPECT_EQ(kIscsiDone, Printed(remote, kMorvikP1, "bootcfg -t iscsi -o restore " + saved));
    EXPECT_EQ(std::vector<std::string>(), Changed(before, AdapterState(RootOf(remote))));
    EXPECT_EQ("", Printed(remote, kMorvikP1, "bootcfg -t iscsi -o save " + saved));
    EXPECT_EQ(text, ReadWhole(saved));
  }
}

// Exit statuses of a refused restore (the low 8 bits of the command's
// status): a file refused before the commit is an operation that failed
// (1058); a commit the port refused ends with the port's status (147 for an
// initiator's CHAP secret that a target's repeats, 119 for a write the host
// refused); a port without that kind of boot configuration with the status
// of a feature the NIC lacks.
constexpr int kRefused = 1058 & 0xFF;
constexpr int kSameSecrets = 147;
constexpr int kHostRefused = 119;
constexpr int kNoFeature = 16;

// Files refused with the Parts' messages, on both roads; nothing is written
// and the command ends with the refusal's status.
TEST_F(BootCfg, RefusedFilesWriteNothing) {
  const std::string longName(129, 'n');
  const struct {
    const char* bdf;
    const char* kind;
    std::string text;
    std::string message;
    int status = kRefused;
  } cases[] = {
      {kMorvikP0, "rbx", "<RBXConfiguration><VLANID>5</VLANID><BootProtocol>Floppy</BootProtocol></RBXConfiguration>",
       "Invalid BootProtocol string- Valid Strings are (None/PXE/FCoE Boot/iSCSI Boot/iBFT)\r\n"},
      {kMorvikP0, "rbx", "<RBXConfiguration><LinkSpeed>7G</LinkSpeed></RBXConfiguration>",
       "This device does not support the requested link speed boot configuration.\r\n"},
      {kMorvikP0, "rbx", "<RBXConfiguration><LinkSpeed>BriskAN(TM)</LinkSpeed></RBXConfiguration>",
       "This device does not support the requested link speed boot configuration.\r\n"},
      {kMorvikP0, "rbx", "<RBXConfiguration><OptionROM>Enabled</OptionROM>", "Failed to open the RBX configuration file.\r\n"},
      {kMorvikP0, "rbx", "<BootConfiguration><OptionROM>Enabled</OptionROM></BootConfiguration>", ""},
      {kMorvikP1, "iscsi", "<iSCSIBootConfiguration><IscsiTarget><CHAPSecret>12345678901234567</CHAPSecret>"
       "</IscsiTarget></iSCSIBootConfiguration>", "CHAPSecret cannot be bigger than :16 characters.\r\n"},
      {kMorvikP1, "iscsi", "<iSCSIBootConfiguration><IscsiInitiator><iSCSIName>" + longName +
       "</iSCSIName></IscsiInitiator></iSCSIBootConfiguration>", "iSCSIName cannot be bigger than :128 characters.\r\n"},
      {kMorvikP1, "iscsi", "<iSCSIBootConfiguration><iSCSIGeneral><DHCPVendorID>" + std::string(33, 'v') +
       "</DHCPVendorID></iSCSIGeneral></iSCSIBootConfiguration>", "DHCPVendorID cannot be bigger than :32 characters.\r\n"},
      {kMorvikP1, "iscsi", "<iSCSIBootConfiguration><iSCSIGeneral><BootProtocol>PXE</BootProtocol></iSCSIGeneral>"
       "</iSCSIBootConfiguration>", "Invalid BootProtocol string - Valid values are [iSCSI/None]\r\n"},
      {kMorvikP1, "iscsi", "iSCSIBootConfiguration", "Failed to open the iSCSI configuration file.\r\n"},
      {kMorvikP1, "iscsi", "<iSCSIBootConfiguration><iSCSIGeneral><CHAPAuthentication>Enabled</CHAPAuthentication>"
       "</iSCSIGeneral><IscsiInitiator><CHAPSecret>Same-Secret-1</CHAPSecret></IscsiInitiator><IscsiTarget>"
       "<CHAPSecret>Same-Secret-1</CHAPSecret></IscsiTarget></iSCSIBootConfiguration>",
       "Failed to restore iSCSI boot configuration.\r\nCHAP Secret of Initiator and Target Cannot be the Same.\r\n",
       kSameSecrets},
      {kMorvikP0, "fcoe", "<FCoEBootConfiguration><FCoEGeneral><LUNBusyRetryCount>61</LUNBusyRetryCount></FCoEGeneral>"
       "</FCoEBootConfiguration>", "Invalid LUNBusyRetryCount value. Valid Range (0- 60)\r\n"},
      {kMorvikP0, "fcoe", "<FCoEBootConfiguration><FCoEGeneral><FabricDiscoveryTimeout>-1</FabricDiscoveryTimeout>"
       "</FCoEGeneral></FCoEBootConfiguration>", "Invalid FabricDiscoveryTimeout value. Valid Range (0-60)\r\n"},
      {kMorvikP0, "fcoe", "<FCoEBootConfiguration><FCoETarget><Target><Index>8</Index></Target></FCoETarget>"
       "</FCoEBootConfiguration>", "Failed to restore FCoE boot configuration as the target index is invalid.\r\n"},
      {kZr4P1, "fcoe", "<FCoEBootConfiguration><FCoEGeneral><TargetLoginRetryCount>61</TargetLoginRetryCount>"
       "</FCoEGeneral></FCoEBootConfiguration>", "Invalid TargetLoginRetryCount value. Valid Range (0-60)\r\n"},
      {kZr4P1, "fcoe", "<FCoEBootConfiguration><FCoEGeneral><BootProtocol>iSCSI</BootProtocol></FCoEGeneral>"
       "</FCoEBootConfiguration>", "Invalid BootProtocol string- Valid are (FCoE/None)\r\n"},
      {kZr4P1, "fcoe", "<FCoEBootConfiguration><FCoEGeneral><LinkUpDelayTime>61</LinkUpDelayTime></FCoEGeneral>"
       "</FCoEBootConfiguration>", "Invalid LinkUpDelay value. Valid Range (0-60)\r\n"},
  };
  const auto beforeLocal = AdapterState(LocalRoot());
  const auto beforeAgent = AdapterState(AgentRoot());
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = File("refused" + std::to_string(n++) + ".xml", c.text);
    for (bool remote : {false, true}) {
      SCOPED_TRACE(std::string(c.bdf) + " " + c.text + (remote ? " through the agent" : " local"));
      const RunResult run = Run(remote, c.bdf, std::string("bootcfg -t ") + c.kind + " -o restore " + file);
      EXPECT_EQ(c.status, run.status);
      EXPECT_EQ(c.message, Body(run.out));
    }
  }
  EXPECT_EQ(std::vector<std::string>(), Changed(beforeLocal, AdapterState(LocalRoot())));
  EXPECT_EQ(std::vector<std::string>(), Changed(beforeAgent, AdapterState(AgentRoot())));
  // A port without iSCSI boot (the Morvik's port 0, whose partition carries
  // FCoE) says so, on both roads.
  for (bool remote : {false, true}) {
    const RunResult run = Run(remote, kMorvikP0, "bootcfg -t iscsi -o restore " + Path("refused0.xml"));
    EXPECT_EQ(kNoFeature, run.status) << (remote ? "through the agent" : "local");
    EXPECT_EQ("This device does not support iSCSI boot configuration.\r\n", Body(run.out));
  }
}

// Another process of the agent's host (a PelorCli on the agent's root)
// writes the port while the agent runs: the agent's view of the port is
// stale, so its next write is refused and makes the agent read the port
// again; the write after it is taken, and that process reads it back.
TEST_F(BootCfg, AnAgentTakesTheWriteAfterAStaleOne) {
  const std::string local = File("vlan7.xml", "<RBXConfiguration><VLANID>7</VLANID></RBXConfiguration>");
  const std::string remote = File("vlan9.xml", "<RBXConfiguration><VLANID>9</VLANID></RBXConfiguration>");
  const auto localHost = AdapterState(LocalRoot());
  EXPECT_EQ(kRbxDone, Printed(false, kMorvikP0, "bootcfg -t rbx -o restore " + local, AgentRoot()));
  const RunResult stale = Run(true, kMorvikP0, "bootcfg -t rbx -o restore " + remote);
  EXPECT_EQ(kHostRefused, stale.status);
  EXPECT_EQ("Failed to restore RBX boot configuration.\r\n", Body(stale.out));
  EXPECT_EQ(kRbxDone, Printed(true, kMorvikP0, "bootcfg -t rbx -o restore " + remote));
  for (bool onAgent : {false, true}) {
    const std::string shown = Printed(onAgent, kMorvikP0, "bootcfg -t rbx", onAgent ? LocalRoot() : AgentRoot());
    EXPECT_NE(std::string::npos, shown.find("VLAN ID(1..4094)          9         \r\n")) << shown;
  }
  // The local road's host saw none of it.
  EXPECT_EQ(std::vector<std::string>(), Changed(localHost, AdapterState(LocalRoot())));
  EXPECT_EQ(kRbxDone, Printed(true, kMorvikP0, "bootcfg -t rbx -o restore " +
                                                   File("vlan0.xml", "<RBXConfiguration><VLANID>0</VLANID></RBXConfiguration>")));
}

// The ranges a restore checks, each from both sides and at both ends: a
// value below, at and above each bound. A value within is taken and shows;
// one outside is refused with its message and the port keeps its settings.
// The Morvik's link-up delay takes a byte (0 to 255), its LUN busy retries
// and fabric discovery time-out 0 to 60; the Zr4's link-up delay and its
// target and fabric login retries 0 to 60.
TEST_F(BootCfg, RestoreRangesFromBothSides) {
  const struct {
    const char* bdf;
    const char* element;
    const char* label;  // the show's line of the field
    long value;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {kMorvikP0, "LinkUpDelayTime", "Link Up Delay Time", -1, "Invalid LinkUpDelay value. Valid Range (0-255)\r\n"},
      {kMorvikP0, "LinkUpDelayTime", "Link Up Delay Time", 0, nullptr},
      {kMorvikP0, "LinkUpDelayTime", "Link Up Delay Time", 255, nullptr},
      {kMorvikP0, "LinkUpDelayTime", "Link Up Delay Time", 256, "Invalid LinkUpDelay value. Valid Range (0-255)\r\n"},
      {kMorvikP0, "LUNBusyRetryCount", "LUN Busy Retry Count", -1,
       "Invalid LUNBusyRetryCount value. Valid Range (0- 60)\r\n"},
      {kMorvikP0, "LUNBusyRetryCount", "LUN Busy Retry Count", 0, nullptr},
      {kMorvikP0, "LUNBusyRetryCount", "LUN Busy Retry Count", 60, nullptr},
      {kMorvikP0, "LUNBusyRetryCount", "LUN Busy Retry Count", 61,
       "Invalid LUNBusyRetryCount value. Valid Range (0- 60)\r\n"},
      {kMorvikP0, "FabricDiscoveryTimeout", "Fabric Discovery Timeout", 0, nullptr},
      {kMorvikP0, "FabricDiscoveryTimeout", "Fabric Discovery Timeout", 60, nullptr},
      {kMorvikP0, "FabricDiscoveryTimeout", "Fabric Discovery Timeout", 61,
       "Invalid FabricDiscoveryTimeout value. Valid Range (0-60)\r\n"},
      {kZr4P1, "LinkUpDelayTime", "Target Login Retry Count", -1, "Invalid LinkUpDelay value. Valid Range (0-60)\r\n"},
      {kZr4P1, "LinkUpDelayTime", "Target Login Retry Count", 0, nullptr},
      {kZr4P1, "LinkUpDelayTime", "Target Login Retry Count", 60, nullptr},
      {kZr4P1, "TargetLoginRetryCount", "Target Login Retry Count", -1,
       "Invalid TargetLoginRetryCount value. Valid Range (0-60)\r\n"},
      {kZr4P1, "TargetLoginRetryCount", "Target Login Retry Count", 0, nullptr},
      {kZr4P1, "TargetLoginRetryCount", "Target Login Retry Count", 60, nullptr},
      {kZr4P1, "FabricLoginRetryCount", "Fabric Login Retry Count", -1,
       "Invalid FabricLoginRetryCount value. Valid Range (0-60)\r\n"},
      {kZr4P1, "FabricLoginRetryCount", "Fabric Login Retry Count", 0, nullptr},
      {kZr4P1, "FabricLoginRetryCount", "Fabric Login Retry Count", 60, nullptr},
      {kZr4P1, "FabricLoginRetryCount", "Fabric Login Retry Count", 61,
       "Invalid FabricLoginRetryCount value. Valid Range (0-60)\r\n"},
  };
  // Each port's own settings, given back at the end.
  const std::string morvik = Path("ranges_morvik.xml"), zr4 = Path("ranges_zr4.xml");
  EXPECT_EQ("", Printed(false, kMorvikP0, "bootcfg -t fcoe -o save " + morvik));
  EXPECT_EQ("", Printed(false, kZr4P1, "bootcfg -t fcoe -o save " + zr4));
  int n = 0;
  for (const auto& c : cases) {
    const std::string value = std::to_string(c.value);
    SCOPED_TRACE(std::string(c.bdf) + " " + c.element + " " + value);
    const std::string file = File("range" + std::to_string(n++) + ".xml",
                                  std::string("<FCoEBootConfiguration><FCoEGeneral><") + c.element + ">" + value +
                                      "</" + c.element + "></FCoEGeneral></FCoEBootConfiguration>");
    const auto before = AdapterState(LocalRoot());
    const RunResult run = Run(false, c.bdf, "bootcfg -t fcoe -o restore " + file);
    EXPECT_EQ(c.refusal == nullptr ? kFcoeDone : c.refusal, Body(run.out));
    EXPECT_EQ(c.refusal == nullptr ? 0 : kRefused, run.status);
    if (c.refusal != nullptr) {
      EXPECT_EQ(std::vector<std::string>(), Changed(before, AdapterState(LocalRoot())));
      continue;
    }
    char line[64];
    snprintf(line, sizeof line, "%-25s %-10ld\r\n", c.label, c.value);
    const std::string shown = Printed(false, c.bdf, "bootcfg -t fcoe -o show General");
    EXPECT_NE(std::string::npos, shown.find(line)) << shown;
  }
  EXPECT_EQ(kFcoeDone, Printed(false, kMorvikP0, "bootcfg -t fcoe -o restore " + morvik));
  EXPECT_EQ(kFcoeDone, Printed(false, kZr4P1, "bootcfg -t fcoe -o restore " + zr4));
}

}  // namespace
