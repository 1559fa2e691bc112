// The iSCSI journey: the iSCSI view, an iSCSI device selected by its MAC
// address, its vital signs, sessions, statistics and its sessions'
// statistics, an iface file added, edited and deleted through it, its ping
// test, and the iSCSI boot configuration of each port that boots from iSCSI
// shown, saved and restored from the same file, on host 0, on host 1 and
// with both hosts listed. Expected texts: the iSCSI display, iface, ping test and boot
// configuration formats and messages, with the values of the host
// descriptions (the iSCSI children, their addresses and counters, the boot
// line's target; the builder gives an iSCSI child its port's MAC with the
// last byte XOR 0x01 and names the host's initiator
// iqn.2001-04.com.veltrin:<host name>). A Linux host keeps no custom iSCSI
// record: its count of offloaded connections shows "N/A". Host 0's Morvik
// iSCSI device rides on eth4's partition (demo.host:29-30); the goldens were
// checked against the descriptions by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Journey.h"
#include "SimHost.h"

namespace journey {
namespace {

std::string IscsiRow(const std::string& label, const std::string& value) { return Row("%-25s : %s\r\n", label, value); }

struct IscsiCase {
  int host;
  const char* mac;
  const char* title;     // its name in the iSCSI view
  const char* ipv4;      // the address its iface file gives it; empty: none
  const char* session;   // "<target address>,<target name>" of its session; empty: none checked
  bool ifaces;           // iface files are added, edited and deleted through it
  // golden/ text of its statistics, from the iscsistat lines of the host
  // description: the driver's counters of the child's SCSI host
  const char* stats;
  // golden/ text of its sessions' statistics: its boot session's counters,
  // from the iscsistat lines of the host description (iscsiadm keeps no
  // format errors), or the notice of a device without sessions
  const char* sessionStats;
};

const IscsiCase kIscsiCases[] = {
    {0, "026B00030001", "iSCSI over eth1", "192.168.20.11", "192.168.20.200,iqn.2001-04.com.veltrin:storage.lun0", true,
     "stats_iscsi_demo-host_eth1.txt", "sessionstats_iscsi_demo-host_eth1.txt"},
    {0, "026B00040005", "iSCSI over eth4", "", "", false, "stats_iscsi_demo-host_eth4.txt",
     "sessionstats_none.txt"},
    {1, "026B00080001", "iSCSI over eth0", "192.168.80.21", "192.168.80.210,iqn.2001-04.com.veltrin:vault.lun2", true,
     "stats_iscsi_demo-agent-host_eth0.txt", "sessionstats_iscsi_demo-agent-host_eth0.txt"},
};

struct BootCase {
  int host;
  const char* port;       // B:D.F of the port that boots from iSCSI
  const char* initiator;  // address, mask and name of the initiator
  const char* mask;
  const char* name;
  const char* target;     // address, LUN and name of the boot target
  unsigned lun;
  const char* targetName;
  const char* golden;     // the whole display, golden/<name>; null: the rows above only
};

// Host 0's second-generation port and host 1's Morvik port, each named by a
// boot line of its host's description (the initiator: the port's address
// and /24 mask; the target on port 3260).
const BootCase kBootCases[] = {
    {0, "03:00.00", "192.168.20.11", "255.255.255.0", "iqn.2001-04.com.veltrin:demo-host", "192.168.20.200", 0,
     "iqn.2001-04.com.veltrin:storage.lun0", nullptr},
    {1, "08:00.00", "192.168.80.21", "255.255.255.0", "iqn.2001-04.com.veltrin:demo-agent-host", "192.168.80.210", 2,
     "iqn.2001-04.com.veltrin:vault.lun2", "bootcfg_iscsi_demo-agent-host.txt"},
};

class IscsiJourney : public Journey {
 protected:
  Outcome Run(const IscsiCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("iscsi", "mac", c.mac), command);
  }
  // The root of the host a case belongs to, where its iface files are kept.
  std::string Root(int host) {
    return host == 0 ? hosts_.topology().localRoot() : hosts_.topology().agentRoot();
  }
};

TEST_P(IscsiJourney, EachDeviceIsListedShownWithItsSessionsAndStatistics) {
  const Outcome list = hosts_.Run(GetParam(), "list iscsi");
  for (const IscsiCase& c : kIscsiCases) {
    SCOPED_TRACE(c.mac);
    const std::string row = std::string(" ") + c.mac + " iSCSI   -" + c.title + "\r\n";
    EXPECT_EQ(Lists(GetParam(), c.host), list.text.find(row) != std::string::npos) << Readable(list.text);
    if (!Lists(GetParam(), c.host)) continue;
    EXPECT_EQ(0, list.status) << Readable(list.text);

    const Outcome info = Run(c, "info");
    EXPECT_EQ(0, info.status) << Readable(info.text);
    const std::string vital = "\r\nVital Signs              \r\n-----------\r\n" + IscsiRow("iSCSI MAC Address:", c.mac);
    if (*c.ipv4) {
      EXPECT_EQ(0u, info.text.find(vital + "\r\n*** IPv4 Configuration  " + c.ipv4 + " ***\r\n")) << Readable(info.text);
      EXPECT_NE(std::string::npos, info.text.find(IscsiRow("IPv4 Address", c.ipv4))) << Readable(info.text);
    } else {
      EXPECT_EQ(0u, info.text.find(vital + "\r\nDriver Information       \r\n")) << Readable(info.text);
    }

    const Outcome sessions = Run(c, "sessions");
    EXPECT_EQ(0, sessions.status) << Readable(sessions.text);
    if (*c.session) {
      char row[200];
      snprintf(row, sizeof row, "%-32s : %s\r\n", "1", c.session);
      EXPECT_NE(std::string::npos, sessions.text.find(row)) << Readable(sessions.text);
    }

    const Outcome stats = Run(c, "stats");
    EXPECT_EQ(0, stats.status) << Readable(stats.text);
    EXPECT_EQ(Golden(c.stats), stats.text) << Readable(stats.text);
    const Outcome sessionStats = Run(c, "sessionstats");
    EXPECT_EQ(0, sessionStats.status) << Readable(sessionStats.text);
    EXPECT_EQ(Golden(c.sessionStats), sessionStats.text) << Readable(sessionStats.text);
  }
}

// An iface file of the device is added, edited (its MTU) and deleted: each
// change is silent, reaches the host's iface folder, and a second add of the
// same name is refused.
TEST_P(IscsiJourney, IfaceFileIsAddedEditedAndDeleted) {
  for (const IscsiCase& c : kIscsiCases) {
    if (!Lists(GetParam(), c.host) || !c.ifaces) continue;
    SCOPED_TRACE(c.mac);
    const std::string name = std::string("journey-") + ViewName(GetParam()) + "-" + c.mac;
    const std::string file = Root(c.host) + "/var/lib/iscsi/ifaces/" + name;
    // An address of the device's own subnet that nothing on the host holds.
    std::string address = c.ipv4;
    address = address.substr(0, address.rfind('.')) + ".77";

    const Outcome added = Run(c, "cfg iSCSIMgmt -a " + name + " -ipv4 " + address + " -m 255.255.255.0 -v 20");
    EXPECT_EQ(0, added.status) << Readable(added.text);
    EXPECT_EQ("", added.text);
    std::string text = vtdm_test::ReadText(file);
    EXPECT_NE(std::string::npos, text.find("iface.iscsi_ifacename = " + name + "\n")) << text;
    EXPECT_NE(std::string::npos, text.find("iface.ipaddress = " + address + "/24\n")) << text;
    EXPECT_NE(std::string::npos, text.find("iface.vlan_id = 20\n")) << text;
    EXPECT_NE(std::string::npos, text.find("iface.mtu = 1500\n")) << text;

    const Outcome again = Run(c, "cfg iSCSIMgmt -a " + name + " -ipv4 " + address);
    EXPECT_NE(std::string::npos, again.text.find("Duplicated IFace File Name specified: " + name + "\r\n"))
        << Readable(again.text);

    const Outcome edited = Run(c, "cfg iSCSIMgmt -e " + name + " -mtu 9000");
    EXPECT_EQ(0, edited.status) << Readable(edited.text);
    EXPECT_EQ("", edited.text);
    text = vtdm_test::ReadText(file);
    EXPECT_NE(std::string::npos, text.find("iface.mtu = 9000\n")) << text;
    EXPECT_NE(std::string::npos, text.find("iface.ipaddress = " + address + "/24\n")) << text;

    const Outcome deleted = Run(c, "cfg iSCSIMgmt -d " + name);
    EXPECT_EQ(0, deleted.status) << Readable(deleted.text);
    EXPECT_EQ("", deleted.text);
    EXPECT_FALSE(vtdm_test::Exists(file));
  }
}

// The boot configuration of the port that boots from iSCSI shows the
// description's boot line, and a restore of its own saved file is taken.
TEST_P(IscsiJourney, BootConfigurationIsShownSavedAndRestored) {
  for (const BootCase& c : kBootCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.port);
    const std::vector<std::string> port = Target("phyports", "bdf", c.port);
    const Outcome shown = hosts_.Run(GetParam(), port, "bootcfg -t iscsi");
    EXPECT_EQ(0, shown.status) << Readable(shown.text);
    char rows[600];
    snprintf(rows, sizeof rows,
             "\r\niSCSI: Initiator Configuration Parameters\r\n-----------------------------------\r\n"
             "%-25s %-10s\r\n%-25s %-10s\r\n",
             "IP Address", c.initiator, "Subnet Mask", c.mask);
    EXPECT_NE(std::string::npos, shown.text.find(rows)) << Readable(shown.text);
    snprintf(rows, sizeof rows, "%-25s %-10s\r\n", "iSCSI Name", c.name);
    EXPECT_NE(std::string::npos, shown.text.find(rows)) << Readable(shown.text);
    snprintf(rows, sizeof rows,
             "\r\niSCSI: Target Configuration Parameters\r\n-----------------------------------\r\n"
             "%-25s %-10s\r\n%-25s %-10s\r\n%-25s %-10u\r\n%-25s %-10u\r\n%-25s %-10s\r\n",
             "Connect", "Enabled", "IP Address", c.target, "TCP Port", 3260u, "Boot LUN", c.lun, "iSCSI Name",
             c.targetName);
    EXPECT_NE(std::string::npos, shown.text.find(rows)) << Readable(shown.text);
    if (c.golden) {
      EXPECT_EQ(Golden(c.golden), shown.text) << Readable(shown.text);
    }

    const std::string file = File("iscsi-boot", std::to_string(c.host) + ".xml");
    const Outcome saved = hosts_.Run(GetParam(), port, "bootcfg -t iscsi -o save " + file);
    EXPECT_EQ(0, saved.status) << Readable(saved.text);
    const std::string xml = vtdm_test::ReadText(file);
    EXPECT_NE(std::string::npos, xml.find(std::string("<IPAddress>") + c.target + "</IPAddress>")) << xml;
    EXPECT_NE(std::string::npos, xml.find(std::string("<iSCSIName>") + c.targetName + "</iSCSIName>")) << xml;

    const Outcome restored = hosts_.Run(GetParam(), port, "bootcfg -t iscsi -o restore " + file);
    EXPECT_EQ(0, restored.status) << Readable(restored.text);
    EXPECT_EQ("Operation successful!! New iSCSI boot configuration will be in effect since next boot.\r\n",
              restored.text);
    EXPECT_EQ(shown.text, hosts_.Run(GetParam(), port, "bootcfg -t iscsi").text);
  }
}

// The ping test through the device's own iface file: the target of its
// host's boot line answers; an address of the device's subnet that nothing
// on the host or its network holds does not (34); a text that is no IPv4
// address is refused (238).
TEST_P(IscsiJourney, PingTestThroughTheDeviceReachesItsBootTarget) {
  struct Ping {
    const char* mac;
    int host;
    const char* iface;
    const char* answering;
    const char* silent;
  };
  const Ping pings[] = {
      {"026B00030001", 0, "kzx2i.02:6b:00:03:00:01", "192.168.20.200", "192.168.20.99"},
      {"026B00080001", 1, "kzx2i.02:6b:00:08:00:01", "192.168.80.210", "192.168.80.99"},
  };
  for (const Ping& p : pings) {
    if (!Lists(GetParam(), p.host)) continue;
    SCOPED_TRACE(p.mac);
    const std::vector<std::string> device = Target("iscsi", "mac", p.mac);
    const struct {
      const char* address;
      int status;
      const char* text;
    } runs[] = {{p.answering, 0, "Test completed with no error.\r\n"},
                {p.silent, 34, "Test failed.\r\n"},
                {"999.1.1.1", 238, "Invalid IP address.\r\n"}};
    for (const auto& r : runs) {
      const Outcome ping = hosts_.Run(GetParam(), device, std::string("pingtest ") + r.address + " " + p.iface);
      EXPECT_EQ(r.status, ping.status) << r.address << "\n" << Readable(ping.text);
      EXPECT_EQ(r.text, ping.text) << r.address;
    }
  }
}

JOURNEY_VIEWS(IscsiJourney);

// Host 1's description built once more, on a root that PelorCli manages
// locally: its Morvik port shows the boot line as it does through the agent.
TEST(IscsiBootLocal, Host1DescriptionBuiltLocallyShowsItsBootLine) {
  const std::string root = vtdm_test::BuildHost(vtdm_test::ReadText(DEMO_AGENT_HOST));
  vtdm_test::ScopedTempDir home("boot-local-home");
  const Outcome shown = RunLocal(root, home.path(), {"-t", "phyports", "-f", "bdf", "-i", "08:00.00",
                                                              "bootcfg -t iscsi"});
  EXPECT_EQ(0, shown.status) << Readable(shown.text);
  EXPECT_EQ(Golden("bootcfg_iscsi_demo-agent-host.txt"), shown.text) << Readable(shown.text);
}

// The host commands of a SendTargets portal and of a target it offers, on
// the host that has them (demo-agent-host: a portal on port 3261 of
// 192.168.80.220 that offers iqn.2001-04.com.veltrin:archive.lun5 at
// 192.168.80.230, not logged in).
struct PortalCase {
  int host;
  const char* hostName;
  const char* hba;      // the iSCSI device's MAC
  const char* iface;    // its iface file
  const char* address;
  const char* port;
  const char* target;   // a target the portal offers, not logged in
  const char* targetAddress;
  const char* session;  // the session number its login gets
};

const PortalCase kPortalCases[] = {
    {1, "demo-agent-host", "026B00080001", "kzx2i.02:6b:00:08:00:01", "192.168.80.220", "3261",
     "iqn.2001-04.com.veltrin:archive.lun5", "192.168.80.230", "2"},
};

class IscsiTargetJourney : public Journey {
 protected:
  Outcome Run(const PortalCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("hosts", "name", c.hostName), command);
  }
  // The portal's row of "listdiscoveryportals", after its number.
  static std::string PortalRow(const PortalCase& c) {
    char row[200];
    snprintf(row, sizeof row, " %-12s %-32s %04d\r\n", c.hba, c.address, atoi(c.port));
    return row;
  }
  static std::string TargetRow(const char* status, const char* target) {
    char row[200];
    snprintf(row, sizeof row, " %-12s iSCSI.T %s\r\n", status, target);
    return row;
  }
};

// The portal is removed, silently, and no longer listed; added back through
// the device's iface file, silently, and listed again with its target.
TEST_P(IscsiTargetJourney, DiscoveryPortalIsRemovedAndAddedBack) {
  for (const PortalCase& c : kPortalCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.address);
    const Outcome listed = Run(c, "listdiscoveryportals");
    EXPECT_EQ(0, listed.status) << Readable(listed.text);
    EXPECT_NE(std::string::npos, listed.text.find(PortalRow(c))) << Readable(listed.text);

    const std::string where = std::string(" -m ") + c.hba + " -i " + c.address + " -n " + c.port;
    const Outcome removed = Run(c, "removediscoveryportal" + where);
    EXPECT_EQ(0, removed.status) << Readable(removed.text);
    EXPECT_EQ("", removed.text);
    EXPECT_EQ(std::string::npos, Run(c, "listdiscoveryportals").text.find(PortalRow(c)));

    const Outcome added = Run(c, "adddiscoveryportal" + where + " -if " + c.iface);
    EXPECT_EQ(0, added.status) << Readable(added.text);
    EXPECT_EQ("", added.text);
    const Outcome again = Run(c, "listdiscoveryportals");
    EXPECT_NE(std::string::npos, again.text.find(PortalRow(c))) << Readable(again.text);
    const Outcome targets = hosts_.Run(GetParam(), "list iscsitargets");
    EXPECT_NE(std::string::npos, targets.text.find(TargetRow("disconnected", c.target))) << Readable(targets.text);
  }
}

// The offered target is logged in through the device's iface file: a
// session of its own, the target connected; logged out: the session gone.
TEST_P(IscsiTargetJourney, TargetIsLoggedInAndOut) {
  for (const PortalCase& c : kPortalCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.target);
    char session[200];
    snprintf(session, sizeof session, "%-32s : %s,%s\r\n", c.session, c.targetAddress, c.target);
    const std::vector<std::string> device = Target("iscsi", "mac", c.hba);

    const Outcome login = Run(c, std::string("login -m ") + c.hba + " -t " + c.target + " -i " + c.targetAddress +
                                     " -n 3260 -if " + c.iface);
    EXPECT_EQ(0, login.status) << Readable(login.text);
    EXPECT_EQ("", login.text);
    const Outcome connected = hosts_.Run(GetParam(), "list iscsitargets");
    EXPECT_NE(std::string::npos, connected.text.find(TargetRow("connected", c.target))) << Readable(connected.text);
    const Outcome sessions = hosts_.Run(GetParam(), device, "sessions");
    EXPECT_NE(std::string::npos, sessions.text.find(session)) << Readable(sessions.text);

    const Outcome logout = Run(c, std::string("logout -s ") + c.session);
    EXPECT_EQ(0, logout.status) << Readable(logout.text);
    EXPECT_EQ("", logout.text);
    const Outcome disconnected = hosts_.Run(GetParam(), "list iscsitargets");
    EXPECT_NE(std::string::npos, disconnected.text.find(TargetRow("disconnected", c.target)))
        << Readable(disconnected.text);
    EXPECT_EQ(std::string::npos, hosts_.Run(GetParam(), device, "sessions").text.find(session));
  }
}

INSTANTIATE_TEST_SUITE_P(Host1, IscsiTargetJourney, ::testing::Values(View::kHost1));
INSTANTIATE_TEST_SUITE_P(BothHosts, IscsiTargetJourney, ::testing::Values(View::kBoth));

}  // namespace
}  // namespace journey
