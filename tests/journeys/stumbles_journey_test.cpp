// What an administrator stumbled on, journey by journey, on host 0, on host 1
// and with both hosts listed: a configuration file that is not there is
// named; another adapter's firmware package is told as such; the command
// log can be read by its owner; a port's EEE and DCBX statistics and an
// iSCSI device's iface keys answer for what they cannot do; an empty view
// keeps the prompt where it was, the adapter's VLAN usage reads whole and a
// family without VLAN tables refuses without the usage; a Morvik's
// multi-function view and its devices agree on each partition's
// personality. Host 0 alone: files
// reached through another user's folder link are refused, and secrets reach
// the command log masked, the usage text as printed.
//
// Expected texts are written by hand: the messages of the command line
// utility (a missing file as the port's "bootcfg" restore names it, the
// firmware status texts of the package check's causes, "Feature not
// supported for the NIC.", "No Stats are supported on this port.", "Invalid
// iSCSI parameter value: %s", the list and help texts), with the objects of
// the host descriptions (sim/builder/hosts/demo.host: Morvik 04:00 with
// FCoE over eth3's partition and iSCSI over eth4's, the second-generation
// eth1's iSCSI device, Zr4 05:00; demo-agent.host: Morvik 08:00 whose
// eth0 iSCSI child boots on an iface of VLAN 31, Zr4 09:00), checked against
// them by hand. None is copied from the program's output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Journey.h"
#include "OtherUser.h"
#include "ProgramRun.h"

namespace journey {
namespace {

const char kStartUpgrade[] = "Starting FW-Upgrade Operation.. Please Wait.. It may take some time !! \r\n";

// A Morvik adapter of each host (partitioned on host 0, single-function on
// host 1), its first port and its Zr4 neighbour; the MAC of an iSCSI device
// of the host that has an iface of its own.
struct StumbleHost {
  int host;
  const char* name;
  const char* morvik;
  const char* morvikPort;
  const char* zr4;
  const char* iscsi;
};

const StumbleHost kStumbleHosts[] = {
    {0, "demo-host", "04:00", "04:00.00", "05:00", "026B00030001"},
    {1, "demo-agent-host", "08:00", "08:00.00", "09:00", "026B00080001"},
};

class StumbleJourney : public Journey {
 protected:
  Outcome OnAdapter(const char* bdf, const std::string& command) {
    return hosts_.Run(GetParam(), Target("phyadapters", "bdf", bdf), command);
  }
  std::string Root(int host) { return host == 0 ? hosts_.topology().localRoot() : hosts_.topology().agentRoot(); }
};

// A partitioning or VLAN table file that is not there is named, as the
// port's boot configuration restore names one, and the run fails (1058, of
// which the exit status keeps 34).
TEST_P(StumbleJourney, AConfigurationFileThatIsNotThereIsNamed) {
  for (const StumbleHost& h : kStumbleHosts) {
    if (!Lists(GetParam(), h.host)) continue;
    for (const char* command : {"cfg Multi-Function -c ", "cfg vlan -c "}) {
      SCOPED_TRACE(std::string(h.morvik) + " " + command);
      const std::string missing = File(h.morvik, "missing.xml");
      const Outcome run = OnAdapter(h.morvik, command + missing);
      EXPECT_EQ(1058 & 0xFF, run.status) << Readable(run.text);
      EXPECT_EQ("Configuration file " + missing + " is not existing\n", run.text);
    }
  }
}

// A package the package maker made for the host's other adapter: refused as
// a package that does not support this device, with 16 as the exit status;
// the adapter keeps what it had.
TEST_P(StumbleJourney, AnotherAdaptersPackageIsToldAsSuch) {
  for (const StumbleHost& h : kStumbleHosts) {
    if (!Lists(GetParam(), h.host)) continue;
    const struct {
      const char* made;
      const char* given;
    } pairs[] = {{h.morvik, h.zr4}, {h.zr4, h.morvik}};
    for (const auto& p : pairs) {
      SCOPED_TRACE(std::string(p.made) + " package at " + p.given);
      const std::string package = File(p.made, "for-other.bin");
      const pelorcli_test::RunResult made =
          pelorcli_test::RunProgram(VTSIM, {"package", Root(h.host), p.made, package}, hosts_.files(), Root(h.host));
      ASSERT_EQ(0, made.status) << made.out;
      const Outcome before = OnAdapter(p.given, "info hardware");
      const Outcome run = OnAdapter(p.given, "upgrade -mbi " + package);
      EXPECT_EQ(16, run.status) << Readable(run.text);
      EXPECT_EQ(std::string(kStartUpgrade) +
                    "Given MBI image file does not support this device.\r\n"
                    "Please use the appropriate MBI image and try again.\r\n\r\n",
                run.text);
      EXPECT_EQ(before.text, OnAdapter(p.given, "info hardware").text);
    }
  }
}

// A port without EEE says so when its EEE block alone is asked for (16); a
// port whose DCBX frame counters cannot be read has no statistics to show
// of them (1002, of which the exit status keeps 234).
TEST_P(StumbleJourney, PortViewsWithNothingToShowSaySo) {
  for (const StumbleHost& h : kStumbleHosts) {
    if (!Lists(GetParam(), h.host)) continue;
    SCOPED_TRACE(h.morvikPort);
    const std::vector<std::string> port = Target("phyports", "bdf", h.morvikPort);
    const Outcome eee = hosts_.Run(GetParam(), port, "info eee");
    EXPECT_EQ(16, eee.status) << Readable(eee.text);
    EXPECT_EQ("Feature not supported for the NIC.\r\n", eee.text);
    const Outcome dcbx = hosts_.Run(GetParam(), port, "stats DCBX");
    EXPECT_EQ(1002 & 0xFF, dcbx.status) << Readable(dcbx.text);
    EXPECT_EQ("No Stats are supported on this port.\n", dcbx.text);
  }
}

// An iface key of an iSCSI device with a session: a VLAN ID that is no
// number is refused as a value (24), before the session is looked at; an
// unknown key is named once (23).
TEST_P(StumbleJourney, IscsiIfaceKeysRefuseWhatTheyCannotTake) {
  for (const StumbleHost& h : kStumbleHosts) {
    if (!Lists(GetParam(), h.host)) continue;
    SCOPED_TRACE(h.iscsi);
    const std::vector<std::string> device = Target("iscsi", "mac", h.iscsi);
    const Outcome vlan = hosts_.Run(GetParam(), device, "cfg iSCSIMgmt IPV4VLANID0=abc");
    EXPECT_EQ(24, vlan.status) << Readable(vlan.text);
    EXPECT_EQ("Invalid iSCSI parameter value: abc\n", vlan.text);
    const Outcome unknown = hosts_.Run(GetParam(), device, "cfg iSCSIMgmt NOSUCHKEY=1");
    EXPECT_EQ(23, unknown.status) << Readable(unknown.text);
    EXPECT_EQ("Invalid iSCSI parameter: NOSUCHKEY\n", unknown.text);
  }
}

// A Zr4 adapter has no VLAN tables: refused (16) without the usage; the
// Morvik's usage text gives the VLAN forms and each of its sentences whole.
TEST_P(StumbleJourney, VlanTablesAreRefusedOnTheZr4AndTheirUsageReadsWhole) {
  const std::string vlanUsage =
      "\nUsage: cfg < VLAN [\"VLAN Configuration\" |\r\n"
      "                   { -[s|c|o] <filename> }] >\r\n"
      "       display/save/set VLAN config of a selected\r\n"
      "       adapter.\r\n"
      "       - 'cfg VLAN' will display the current configuration\r\n"
      "       of the selected adapter.\r\n"
      "       - 'cfg VLAN -s <filename>' will save the current \r\n"
      "       configuration into a XML file.\r\n"
      "       - 'cfg VLAN -c <filename>' will configure the selected\r\n"
      "       adapter settings with the specified XML file.\r\n"
      "       - The 'VLAN_IDPool' is string of bits to be set. e.g  \"2 3 4-8 9\"\r\n";
  for (const StumbleHost& h : kStumbleHosts) {
    if (!Lists(GetParam(), h.host)) continue;
    SCOPED_TRACE(h.zr4);
    const Outcome zr4 = OnAdapter(h.zr4, "cfg vlan");
    EXPECT_EQ(16, zr4.status) << Readable(zr4.text);
    EXPECT_EQ("Not supported for this family of adapters\n", zr4.text);
    const Outcome usage = OnAdapter(h.morvik, "cfg ?");
    const size_t at = usage.text.find("\nUsage: cfg < VLAN");
    ASSERT_NE(std::string::npos, at) << Readable(usage.text);
    EXPECT_EQ(vlanUsage, usage.text.substr(at));
  }
}

// One partition of a partitioned Morvik: its physical port and PCI
// function, its interface and address, and the offload device the host has
// over it ("iSCSI" or "FCoE") with that device's address.
struct MorvikPartition {
  int port;
  int function;
  const char* ifname;
  const char* mac;
  const char* storage;
  const char* storageMac;
};

// The rows of list devcon from the adapter's row (its B:D.F) to the next
// adapter or host, index column cut, of the kinds that tell functions and
// their personalities apart: ports, NIC devices and offload devices.
std::vector<std::string> MorvikDevconRows(const std::string& devcon, const std::string& bdf) {
  std::vector<std::string> rows;
  bool inside = false;
  size_t at = 0;
  while (at < devcon.size()) {
    size_t end = devcon.find("\r\n", at);
    if (end == std::string::npos) end = devcon.size();
    const std::string line = devcon.substr(at, end - at);
    at = end + 2;
    if (line.size() < 25) continue;
    const std::string id = line.substr(4, 13), kind = line.substr(17, 8);
    if (kind == "Adapter " || kind == "Host    ") {
      inside = kind == "Adapter " && id == bdf + std::string(13 - bdf.size(), ' ');
      continue;
    }
    if (inside && (kind == "Port    " || kind == "L2NIC   " || kind == "iSCSI   " || kind == "FCoE    "))
      rows.push_back(line.substr(4));
  }
  return rows;
}

// The Morvik's multi-function view names, for each partition, the
// personality of the offload device that list devcon shows over that
// partition's function, and no other. Host 0 (demo.host:26-31): port 0's
// partition is function 0 (eth3, FCoE over it), port 1's function 1 (eth4,
// iSCSI over it); the MACs are the builder's 02:6b:00:04:00:<function * 4>,
// an offload device's the function's with the last byte XOR 1 (iSCSI) or 2
// (FCoE); every partition keeps the whole bandwidth (0 and 100), flow
// control "Auto". Host 1's Morvik (agent.host:13-17) is not partitioned: the
// view says so, and both offload devices ride on eth0's function.
TEST_P(StumbleJourney, TheMorviksPartitionsCarryThePersonalitiesOfTheirDevices) {
  const MorvikPartition partitions[] = {{0, 0, "eth3", "026B00040000", "FCoE", "026B00040002"},
                                        {1, 1, "eth4", "026B00040004", "iSCSI", "026B00040005"}};
  const Outcome devcon = hosts_.Run(GetParam(), "list devcon");
  EXPECT_EQ(0, devcon.status) << Readable(devcon.text);
  const char nic[] = "L2NIC   ---K8V47 10 Gigabit Ethernet Adapter rev 10 (";
  if (Lists(GetParam(), 0)) {
    std::vector<std::string> rows;
    std::string view;
    for (const MorvikPartition& p : partitions) {
      const std::string port = std::to_string(p.port);
      rows.push_back("04:00.0" + port + "     Port    -Port" + port);
      rows.push_back(std::string(p.mac) + " " + nic + p.ifname + ")");
      rows.push_back(std::string(p.storageMac) + " " + p.storage + std::string(8 - strlen(p.storage), ' ') + "---" +
                     p.storage + " over " + p.ifname);
      const bool iscsi = strcmp(p.storage, "iSCSI") == 0;
      view += "Port " + port + "    \r\n" + Row("  %-35s%s\r\n", "Flow Control", "Auto      ") +
              Row("  %-35s%s\r\n", "Function", std::to_string(p.function) + "    ") +
              Row("  %-35s%s\r\n", "Ethernet/Ndis", "Enable") +
              Row("  %-35s%s\r\n", "iSCSI", iscsi ? "Enable" : "Disable") +
              Row("  %-35s%s\r\n", "FCoE", iscsi ? "Disable" : "Enable") +
              Row("  %-35s%s\r\n", "Relative Bandwidth Weight (%)", "0    ") +
              Row("  %-35s%s\r\n", "Maximum Bandwidth (%)", "100  ");
    }
    EXPECT_EQ(rows, MorvikDevconRows(devcon.text, "04:00")) << Readable(devcon.text);
    const Outcome shown = OnAdapter("04:00", "cfg multi-function");
    EXPECT_EQ(0, shown.status) << Readable(shown.text);
    const size_t from = shown.text.find("Port 0    \r\n");
    ASSERT_NE(std::string::npos, from) << Readable(shown.text);
    EXPECT_EQ(view, shown.text.substr(from)) << Readable(shown.text);
  }
  if (Lists(GetParam(), 1)) {
    const std::vector<std::string> rows{"08:00.00     Port    -Port0",
                                        std::string("026B00080000 ") + nic + "eth0)",
                                        "026B00080002 FCoE    ---FCoE over eth0",
                                        "026B00080001 iSCSI   ---iSCSI over eth0",
                                        "08:00.01     Port    -Port1",
                                        std::string("026B00080004 ") + nic + "eth1)"};
    EXPECT_EQ(rows, MorvikDevconRows(devcon.text, "08:00")) << Readable(devcon.text);
    const Outcome shown = OnAdapter("08:00", "cfg multi-function");
    EXPECT_EQ(0, shown.status) << Readable(shown.text);
    EXPECT_EQ("Adapter is in Single-Function mode.\r\n", shown.text);
  }
}

JOURNEY_VIEWS(StumbleJourney);

// The prompt of an adapter of the view, as the demo's shell lists the hosts
// (host 0 alone, or both with host 1 remembered): its host and its place in
// the adapter view (host 0's Morvik is the third adapter; host 1's comes
// after host 0's five).
struct PromptCase {
  View view;
  const char* select;
  const char* prompt;
};

// The output of a step at the prompt: what the shell printed from `from`
// until its next prompt (the ">" that ends every prompt).
std::string UntilPrompt(vtdm_test::PtySession& shell, size_t from, const char* says) {
  if (!shell.WaitFor(says) || !shell.WaitFor(">")) return "(the shell ended)";
  return shell.Output().substr(from);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// At the prompt: an adapter selected, then views that list nothing (the
// virtual adapters, the teams) and one that the host cannot show (VBD
// devices): the prompt stays the adapter's, help lists the adapter's
// commands (not the team's), and the VBD refusal says only its own.
TEST(StumbleShellJourney, EmptyViewsKeepTheAdapterSelected) {
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  const PromptCase cases[] = {
      {View::kHost0, "select 2", "demo-host\\adapter\\2>"},
      {View::kBoth, "select 2", "demo-host\\adapter\\2>"},
      {View::kBoth, "select 5", "demo-agent-host\\adapter\\5>"},
  };
  const char kAdapterCommand[] = "upgrade     : upgrade the firmwares on the adapter";
  const char kTeamCommand[] = "unassigned";
  const char kHelpEnd[] = "All commands are case insensitive.";
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(ViewName(c.view));
    std::unique_ptr<vtdm_test::PtySession> shell = hosts.Shell(c.view);
    ASSERT_TRUE(shell->Started());
    ASSERT_TRUE(shell->WaitFor("\\host\\0>")) << shell->Output();
    shell->TypeKeys("list phyadapters\r");
    ASSERT_TRUE(shell->WaitFor("Adapter"));
    ASSERT_TRUE(shell->WaitFor(">"));
    size_t from = shell->Output().size();
    shell->TypeKeys(std::string(c.select) + "\r");
    ASSERT_TRUE(EndsWith(UntilPrompt(*shell, from, "Adapter"), c.prompt)) << shell->Output().substr(from);
    const struct {
      const char* keys;
      const char* says;
    } steps[] = {
        {"list vnic", "No devices to list."},
        {"help", kHelpEnd},
        {"list teamview", "No team is configured yet on this system!"},
        {"help", kHelpEnd},
        // The refusal, then the list usage (whose last line is awaited: its
        // first holds a ">" of its own).
        {"list vbd", "option is not applicable to hosts, phyadapters & phyports devices."},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.keys);
      from = shell->Output().size();
      shell->TypeKeys(std::string(step.keys) + "\r");
      const std::string seen = UntilPrompt(*shell, from, step.says);
      EXPECT_TRUE(EndsWith(seen, c.prompt)) << seen;
      if (step.says == kHelpEnd) {
        EXPECT_NE(std::string::npos, seen.find(kAdapterCommand)) << seen;
        EXPECT_EQ(std::string::npos, seen.find(kTeamCommand)) << seen;
      }
      if (std::string(step.keys) == "list vbd") {
        EXPECT_NE(std::string::npos, seen.find("list vbd\r\nvbd option not supported for Linux!\r\r\nUsage: list "))
            << seen;
        EXPECT_EQ(std::string::npos, seen.find("No team")) << seen;
      }
    }
    shell->TypeKeys("q\r");
    EXPECT_EQ(0, shell->WaitExit());
  }
}

// log <file> at the prompt of host 0 alone and of both hosts listed: the
// file is made for its owner alone, to read and write (0600), and holds
// what was typed and printed.
TEST(StumbleShellJourney, TheCommandLogIsTheOwnersToRead) {
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  for (View view : {View::kHost0, View::kBoth}) {
    SCOPED_TRACE(ViewName(view));
    const std::string log = hosts.files() + "/" + ViewName(view) + "-command.log";
    std::unique_ptr<vtdm_test::PtySession> shell = hosts.Shell(view);
    ASSERT_TRUE(shell->Started());
    ASSERT_TRUE(shell->WaitFor("\\host\\0>")) << shell->Output();
    const std::string prompt = "demo-host\\host\\0>";
    shell->Mark();
    shell->TypeKeys("log " + log + "\r");
    ASSERT_TRUE(shell->WaitFor(prompt));
    shell->TypeKeys("version\r");
    ASSERT_TRUE(shell->WaitFor("v40.0.79.0"));
    ASSERT_TRUE(shell->WaitFor(prompt));
    shell->TypeKeys("log\r");
    ASSERT_TRUE(shell->WaitFor(prompt));
    shell->TypeKeys("q\r");
    EXPECT_EQ(0, shell->WaitExit());
    struct stat st = {};
    ASSERT_EQ(0, stat(log.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777u);
    EXPECT_EQ(geteuid(), st.st_uid);
    // Read as its owner reads it, with no change of its mode.
    EXPECT_EQ("version\nPelor Command Line Interface Utility for Linux v40.0.79.0\r\nlog\n", vtdm_test::ReadText(log));
  }
}

// Host 0 alone, as root: a configuration file reached through a folder link
// that another user put in a shared folder is refused, named, and root's own
// file behind it is not read; through root's own folder link it is read.
TEST(StumbleLocalJourney, AnotherUsersFolderLinkIsNotFollowed) {
  ASSERT_EQ(0u, geteuid()) << "the other user's link is made by root";
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  const std::string shared = hosts.files() + "/shared";
  const std::string privateFolder = hosts.files() + "/root-only";
  ASSERT_EQ(0, mkdir(shared.c_str(), 01777));
  ASSERT_EQ(0, chmod(shared.c_str(), 01777));
  ASSERT_EQ(0, mkdir(privateFolder.c_str(), 0700));
  // Root's file: not even well-formed, so a read of it would say so.
  vtdm_test::WriteText(privateFolder + "/secret.xml", "root's own <");
  ASSERT_EQ(0, chmod((privateFolder + "/secret.xml").c_str(), 0600));
  ASSERT_EQ(0, symlink(privateFolder.c_str(), (shared + "/d").c_str()));
  ASSERT_EQ(0, lchown((shared + "/d").c_str(), vtdm_test::kOtherUser, vtdm_test::kOtherUser));
  ASSERT_EQ(0, symlink(privateFolder.c_str(), (shared + "/mine").c_str()));

  const std::string through = shared + "/d/secret.xml";
  const Outcome refused = hosts.Run(View::kHost0, Target("phyadapters", "bdf", "04:00"), "cfg sriov -c " + through);
  EXPECT_EQ(1058 & 0xFF, refused.status) << Readable(refused.text);
  EXPECT_EQ(through + " is a link that belongs to another user: it was not followed.\r\n", refused.text);

  const Outcome own = hosts.Run(View::kHost0, Target("phyadapters", "bdf", "04:00"),
                                "cfg sriov -c " + shared + "/mine/secret.xml");
  EXPECT_EQ(std::string::npos, own.text.find("it was not followed")) << Readable(own.text);
  EXPECT_NE(std::string::npos, own.text.find("Failed to open SRIOV configuration file.")) << Readable(own.text);
}

// Host 0 alone: typed lines with secrets, read from standard input: the long
// password options, a quoted secret that a line feed broke and a secret
// option that a carriage return ended (its secret in the next read) reach
// the log masked; the addhost usage reaches it as printed.
TEST(StumbleLocalJourney, SecretsAreMaskedExactlyInTheCommandLog) {
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  vtdm_test::ScopedTempDir home("mask-home");
  const std::string log = hosts.files() + "/masked.log";
  const std::string input = hosts.files() + "/masked-input.txt";
  vtdm_test::WriteText(input, "log " + log +
                                  "\ndev --password Long1x\ndev -password Long2x\ndev -p \"bro\nken3x\"\n"
                                  "dev -p\rCarried4x\naddhost ?\nlog\nq\n");
  const pelorcli_test::RunResult run =
      pelorcli_test::RunPelorCli({}, home.path(), hosts.topology().localRoot(), input);
  EXPECT_EQ(0, run.status) << run.out;
  const std::string text = vtdm_test::ReadText(log);
  for (const char* secret : {"Long1x", "Long2x", "bro", "ken3x", "Carried4x"})
    EXPECT_EQ(std::string::npos, text.find(secret)) << secret << "\n" << text;
  const std::string parameterError =
      "Command parameter Error!\r\nUsage: dev [<number>]\r\n    number      : Index of the adapter to be selected as "
      "target device\r\n";
  EXPECT_EQ(0u, text.find("dev --password ********\n" + parameterError + "dev -password ********\n" + parameterError +
                          "dev -p ********\nError parsing command input string!\n********\n"
                          "Error parsing command input string!\ndev -p\r"))
      << text;
  EXPECT_NE(std::string::npos, text.find("\n********\nUnknown command or invalid target identifier!\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("               [ -p <password> <host name | IP address> ] >\r\n")) << text;
  EXPECT_NE(std::string::npos,
            text.find("       Note: -p shows the password to other users; without -p it is asked for.\r\n"))
      << text;
}

}  // namespace
}  // namespace journey
