// Journeys of an administrator who meets a refusal or an empty answer on the
// demo's two hosts: a discovery portal added twice, removed without its
// port, added back at the wrong port and at its own; a login without the
// iface file it needs, and one from a target of the other host; the Zr4
// ports' general statistics; a first run that changes nothing; listings that
// find nothing; and a LUN's volumes through the agent.
//
// Expected values come from the host descriptions (sim/builder/hosts/
// demo.host, demo-agent.host), checked by hand: host 1's SendTargets portal
// 192.168.80.220 on port 3261 offering iqn.2001-04.com.veltrin:archive.lun5
// at 192.168.80.230 through eth0's iSCSI child (MAC 026B00080001, iface file
// kzx2i.02:6b:00:08:00:01: the builder gives an iSCSI child its port's MAC
// with the last byte XOR 0x01); host 0's iSCSI child of eth1 (026B00030001,
// kzx2i.02:6b:00:03:00:01) with its boot target 192.168.20.200, where no
// SendTargets server answers; the stat lines of the Zr4 ports; the LUNs of
// host 1's boot target (LUN 2 with a mounted partition).
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Journey.h"
#include "ProgramRun.h"
#include "SimHost.h"

namespace journey {
namespace {

// ---- discovery portals

class PortalRefusalJourney : public Journey {
 protected:
  Outcome OnHost(const char* name, const std::string& command) {
    return hosts_.Run(GetParam(), Target("hosts", "name", name), command);
  }
  static std::string ListedRow(const char* mac, const char* address, int port) {
    char row[200];
    snprintf(row, sizeof row, " %-12s %-32s %04d\r\n", mac, address, port);
    return row;
  }
};

// Host 1: the listed portal added again is refused as listed (with and
// without the iface); removed by its address alone (the port it is listed
// at is found); removed again, refused as not listed; added back at the
// default port 3260, where its server does not answer, refused naming the
// discovery; added at its own port through the iface: listed with its
// target again.
TEST_P(PortalRefusalJourney, Host1PortalRefusalsNameTheirCause) {
  if (!Lists(GetParam(), 1)) return;
  const char* host = "demo-agent-host";
  const std::string device = " -m 026B00080001 -i 192.168.80.220";
  const std::string iface = " -if kzx2i.02:6b:00:08:00:01";
  const std::string row = ListedRow("026B00080001", "192.168.80.220", 3261);
  ASSERT_NE(std::string::npos, OnHost(host, "listdiscoveryportals").text.find(row));

  const struct {
    std::string command;
    int status;
    const char* text;
    bool listed;  // the portal is listed afterwards
  } steps[] = {
      {"adddiscoveryportal" + device + " -n 3261", 34,
       "Failed to add target discovery portal: 192.168.80.220 port 3261 is listed already.\n", true},
      {"adddiscoveryportal" + device + " -n 3261" + iface, 34,
       "Failed to add target discovery portal: 192.168.80.220 port 3261 is listed already.\n", true},
      {"removediscoveryportal" + device, 0, "", false},
      {"removediscoveryportal" + device, 34,
       "Failed to remove target discovery portal: no portal at 192.168.80.220 is listed.\n", false},
      {"adddiscoveryportal" + device + iface, 34,
       "Failed to add target discovery portal: the discovery at 192.168.80.220 port 3260 through "
       "kzx2i.02:6b:00:08:00:01 failed.\n",
       false},
      {"adddiscoveryportal" + device + " -n 3261" + iface, 0, "", true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    const Outcome run = OnHost(host, s.command);
    EXPECT_EQ(s.status, run.status) << Readable(run.text);
    EXPECT_EQ(s.text, run.text);
    const Outcome listed = OnHost(host, "listdiscoveryportals");
    EXPECT_EQ(s.listed, listed.text.find(row) != std::string::npos) << Readable(listed.text);
    // Nothing answers at 3260: no portal is ever listed there.
    EXPECT_EQ(std::string::npos, listed.text.find(ListedRow("026B00080001", "192.168.80.220", 3260)));
  }
  const Outcome targets = hosts_.Run(GetParam(), "list iscsitargets");
  EXPECT_NE(std::string::npos,
            targets.text.find(" disconnected iSCSI.T iqn.2001-04.com.veltrin:archive.lun5\r\n"))
      << Readable(targets.text);
}

// Host 0: no SendTargets server answers at its boot target's address; a
// discovery through the device's iface says so, one without an iface names
// the option to give.
TEST_P(PortalRefusalJourney, Host0DiscoveryWithoutServerOrIfaceSaysWhy) {
  if (!Lists(GetParam(), 0)) return;
  const std::string device = " -m 026B00030001 -i 192.168.20.200";
  const struct {
    std::string command;
    const char* text;
  } steps[] = {
      {"adddiscoveryportal" + device + " -if kzx2i.02:6b:00:03:00:01",
       "Failed to add target discovery portal: the discovery at 192.168.20.200 port 3260 through "
       "kzx2i.02:6b:00:03:00:01 failed.\n"},
      {"adddiscoveryportal" + device,
       "Failed to add target discovery portal: no discovery at 192.168.20.200 port 3260 answered; name the iface "
       "file of the device to discover through with -if <iface file>.\n"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    const Outcome run = OnHost("demo-host", s.command);
    EXPECT_EQ(34, run.status) << Readable(run.text);
    EXPECT_EQ(s.text, run.text);
  }
}

JOURNEY_VIEWS(PortalRefusalJourney);

// ---- logins that need an iface file

class LoginRefusalJourney : public Journey {};

// A login without "-if" goes through the device's DHCP iface alone, which
// neither demo host has: it fails on both roads, naming the option and the
// device's iface files.
TEST_P(LoginRefusalJourney, LoginWithoutIfaceNamesTheIfaceFiles) {
  const struct {
    int host;
    const char* name;
    const char* login;
    const char* text;
  } cases[] = {
      {0, "demo-host", "login -m 026B00030001 -t iqn.2001-04.com.veltrin:storage.lun0 -i 192.168.20.200",
       "Failed to login the Target: no iface file was given (-if <iface file>); the device's: "
       "kzx2i.02:6b:00:03:00:01.\n"},
      {1, "demo-agent-host", "login -m 026B00080001 -t iqn.2001-04.com.veltrin:archive.lun5 -i 192.168.80.230",
       "Failed to login the Target: no iface file was given (-if <iface file>); the device's: "
       "kzx2i.02:6b:00:08:00:01.\n"},
  };
  for (const auto& c : cases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.login);
    const Outcome run = hosts_.Run(GetParam(), Target("hosts", "name", c.name), c.login);
    EXPECT_EQ(34, run.status) << Readable(run.text);
    EXPECT_EQ(c.text, run.text);
  }
}

// With both hosts listed, a login from host 0's target with host 1's HBA
// says which host was searched.
TEST_P(LoginRefusalJourney, LoginFromAnotherHostsTargetNamesTheHost) {
  if (GetParam() != View::kBoth) return;
  const Outcome run = hosts_.Run(GetParam(), Target("iscsitargets", "name", "iqn.2001-04.com.veltrin:storage.lun0"),
                                 "login -m 026B00080001 -i 192.168.80.230");
  EXPECT_EQ(0u, run.text.find("Can not find HBA specified in the host.\n"
                              "Host demo-host has no iSCSI HBA 026B00080001: select a target of the HBA's host, or "
                              "name it with -h.\n"))
      << Readable(run.text);
}

JOURNEY_VIEWS(LoginRefusalJourney);

// ---- the Zr4 ports' general statistics

// The counters of a stat line ("stat <ifname> <name>=<value> ...") of a
// host description, by the driver's names.
std::map<std::string, unsigned long long> RefusalJourneyCounters(const char* description, const std::string& ifname) {
  std::istringstream text(vtdm_test::ReadText(description));
  std::map<std::string, unsigned long long> counters;
  std::string line;
  while (std::getline(text, line)) {
    std::istringstream words(line);
    std::string keyword, name, word;
    if (!(words >> keyword >> name) || keyword != "stat" || name != ifname) continue;
    while (words >> word) counters[word.substr(0, word.find('='))] = std::stoull(word.substr(word.find('=') + 1));
  }
  return counters;
}

class Zr4StatisticsJourney : public Journey {};

// "stats general" of every Zr4 port of the view: the frames its driver
// counted under its own names ("pkts"), the sums of the three kinds, the
// CRC errors; the same on both roads.
TEST_P(Zr4StatisticsJourney, GeneralStatisticsShowTheDriversFrames) {
  const struct {
    int host;
    const char* mac;
    const char* ifname;
  } ports[] = {{0, "026B00050000", "eth5"}, {0, "026B00050004", "eth6"}, {1, "026B00090000", "eth2"},
               {1, "026B00090004", "eth3"}};
  for (const auto& p : ports) {
    if (!Lists(GetParam(), p.host)) continue;
    SCOPED_TRACE(p.ifname);
    auto c = RefusalJourneyCounters(p.host == 0 ? DEMO_HOST : DEMO_AGENT_HOST, p.ifname);
    ASSERT_NE(0u, c["tx_ucast_pkts"]);
    const Outcome run = hosts_.Run(GetParam(), Target("ndis", "mac", p.mac), "stats general");
    EXPECT_EQ(0, run.status) << Readable(run.text);
    const struct {
      const char* label;
      unsigned long long value;
    } rows[] = {
        {"Frames Tx. OK", c["tx_ucast_pkts"] + c["tx_mcast_pkts"] + c["tx_bcast_pkts"]},
        {"Frames Rx. OK", c["rx_ucast_pkts"] + c["rx_mcast_pkts"] + c["rx_bcast_pkts"]},
        {"Directed Frames Tx.", c["tx_ucast_pkts"]},
        {"Multicast Frames Tx.", c["tx_mcast_pkts"]},
        {"Broadcast Frames Tx.", c["tx_bcast_pkts"]},
        {"Directed Frames Rx.", c["rx_ucast_pkts"]},
        {"Multicast Frames Rx.", c["rx_mcast_pkts"]},
        {"Broadcast Frames Rx.", c["rx_bcast_pkts"]},
        {"Frames Rx. with CRC Error", c["rx_crc_errors"]},
    };
    for (const auto& r : rows) {
      char line[120];
      snprintf(line, sizeof line, "%-25s : %-10llu\r\n", r.label, r.value);
      EXPECT_NE(std::string::npos, run.text.find(line)) << line << Readable(run.text);
    }
  }
}

JOURNEY_VIEWS(Zr4StatisticsJourney);

// ---- runs that change nothing, listings that find nothing

// The files of a folder (none when it does not exist).
std::vector<std::string> RefusalJourneyFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  return names;
}

// A first "list" of a fresh home, local and through the agent (without
// "-persist"), leaves the settings folder without any file.
TEST(FirstRunJourney, ListOfAFreshHomeWritesNothing) {
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  const std::vector<std::vector<std::string>> runs = {
      {"list"},
      {"-r", vtlx_test::DemoTopology::kAgentAddress, "-u", vtlx_test::DemoTopology::kUser, "-p",
       vtlx_test::DemoTopology::kPassword, "-protocol", "rpc", "list"},
  };
  for (const auto& words : runs) {
    vtdm_test::ScopedTempDir home("first-run-home");
    const pelorcli_test::RunResult run = pelorcli_test::RunPelorCli(words, home.path(), hosts.topology().localRoot());
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(std::vector<std::string>(), RefusalJourneyFiles(home.path() + "/Pelor")) << words.front();
  }
}

class NothingListedJourney : public Journey {};

// Neither demo host has virtual NICs: the virtual NIC view says so itself
// and answers 0 for its whole list, as the device tree and the team views do.
TEST_P(NothingListedJourney, EmptyVirtualNicViewAnswersZero) {
  const Outcome run = hosts_.Run(GetParam(), "list vnic");
  EXPECT_EQ(0, run.status) << Readable(run.text);
  EXPECT_EQ("No devices to list.\r\n", run.text);
}

JOURNEY_VIEWS(NothingListedJourney);

// A host of one Wexa adapter without storage children: every storage view
// finds nothing and says so once. The iSCSI device, portal and LUN views
// leave the notice to the command and answer 3; the FCoE device, FC port and
// both target views, like the virtual NIC view, say it themselves and
// answer 0.
TEST(NothingListedLocal, EveryEmptyStorageViewAnswersItsOwnStatus) {
  const std::string root = vtdm_test::BuildHost(
      "host lone-host\nos redhat 7.6\nkernel 3.10.0-957.el7.x86_64\n"
      "adapter wexa device=0x1687 bus=0x02 slot=1\nport eth0 ipv4=192.168.10.11/24\n");
  vtdm_test::ScopedTempDir home("nothing-listed-home");
  const struct {
    const char* view;
    int status;
  } cases[] = {
      {"iscsi", 3}, {"iscsiportal", 3}, {"luns", 3},        {"fcoe", 0},
      {"fcport", 0}, {"fcoetargets", 0}, {"iscsitargets", 0}, {"vnic", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    const Outcome run = RunLocal(root, home.path(), {std::string("list ") + c.view});
    EXPECT_EQ(c.status, run.status) << Readable(run.text);
    EXPECT_EQ("No devices to list.\r\n", run.text);
  }
}

// ---- a LUN's volumes through the agent

// The Linux numbers of a SCSI disk's block device: major 8, minor 16 for
// each disk letter after "sda" plus the partition number.
std::string RefusalJourneyVolumeRows(const std::string& name) {
  const unsigned disk = static_cast<unsigned>(name[2] - 'a');
  const unsigned partition = name.size() > 3 ? static_cast<unsigned>(std::stoul(name.substr(3))) : 0;
  char rows[300];
  snprintf(rows, sizeof rows, "  %-23s %s\r\n  %-23s %d\r\n  %-23s %u\r\n  %-23s %u\r\n", "Volume Name", name.c_str(),
           "Physical Drive", -1, "MajorNumber", 8u, "MinorNumber", 16 * disk + partition);
  return rows;
}

// The text as the terminal shows it: every line feed after a carriage return.
std::string RefusalJourneyOnTerminal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Host 1's LUN 2 of its boot target, a disk with a mounted partition
// ("mount=/vault"), the first of host 1's LUNs (number 4 when both hosts
// are listed, after host 0's four): the builder makes it sdb
// with sdb1 (the host's first SCSI disk after the system's sda). Through
// the agent its volumes show their device numbers, as on the local road.
TEST(LunVolumesJourney, Host1VolumesShowTheirDeviceNumbers) {
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  std::unique_ptr<vtdm_test::PtySession> shell = hosts.Shell(View::kBoth);
  ASSERT_TRUE(shell->Started());
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>")) << shell->Output();
  // Each line once the prompt before it is shown; "q" ends the shell, so
  // nothing waits on a text that does not come.
  for (const char* keys : {"list luns\r", "select 4\r", "info\r", "q\r"}) {
    shell->Mark();
    shell->TypeKeys(keys);
    if (std::string(keys) != "q\r") ASSERT_TRUE(shell->WaitFor(">")) << keys << shell->SinceMark();
  }
  EXPECT_EQ(0, shell->WaitExit());
  const std::string& shown = shell->Output();
  EXPECT_NE(std::string::npos, shown.find(RefusalJourneyOnTerminal(
                                   "4   iqn.2001-04.com.veltrin:vault.lun2 LUN     LUN2 - OSTREL - OS Vault Disk\r\n")))
      << shown;
  EXPECT_NE(std::string::npos, shown.find("demo-agent-host\\lun\\4>")) << shown;
  for (const char* volume : {"sdb", "sdb1"})
    EXPECT_NE(std::string::npos,
              shown.find(RefusalJourneyOnTerminal("LUN Volume Information   \r\n" + RefusalJourneyVolumeRows(volume))))
        << volume << shown;
  EXPECT_NE(std::string::npos, shown.find(RefusalJourneyOnTerminal("                          /vault\r\n"))) << shown;
}

}  // namespace
}  // namespace journey
