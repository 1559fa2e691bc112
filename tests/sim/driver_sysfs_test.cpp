// The interfaces' sysfs attribute files follow every change made through the
// seam and by the ifup/ifdown stand-ins: a reader of sysfs sees what the
// ioctls answer.
#include "SimHost.h"
#include "SimPort.h"
#include "ProgramRunner.h"
#include "SimTestUtil.h"

#include <functional>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <map>
#include <net/if.h>
#include <net/if_arp.h>
#include <sstream>

namespace vtdm_test {
namespace {

// Checks that the attribute files under sys/class/net stay in step with what the ioctls report
// while a simulated host is being changed. One comparison helper queries an interface through the
// seam and holds each answer against its file; the tests run it after changes made by ioctl, by
// the ifup and ifdown programs, and by setting the simulated link directly. Further tests commit
// one opened port repeatedly, compare proc/net/dev with the statistics files, and make sure that
// links leading out of the root are not written through. Steps within a test build on the state
// left by earlier ones, so their order matters.
std::string SysAttr(const std::string& root, const std::string& ifname, const std::string& file) {
  return FirstLine(root + "/sys/class/net/" + ifname + "/" + file);
}

// The request starts zeroed and the name is cut to fit, always with its terminating NUL.
ifreq Req(const std::string& ifname) {
  ifreq r{};
  snprintf(r.ifr_name, IFNAMSIZ, "%s", ifname.c_str());
  return r;
}

// Every attribute file of the interface against what the seam answers.
void ExpectSysfsAgrees(const std::string& root, const std::string& ifname) {
  SCOPED_TRACE("sysfs of " + ifname);
  ifreq r = Req(ifname);
  ASSERT_EQ(0, IoctlErr(SIOCGIFFLAGS, &r));
  // ifr_flags is a signed short. Without the step through uint16_t, a set bit 15 would be extended
  // into the upper half of the word.
  unsigned flags = static_cast<uint16_t>(r.ifr_flags);
  bool running = (flags & IFF_RUNNING) != 0;
  char text[16];
  // The flags file leaves out IFF_RUNNING, which shows in carrier and operstate instead: an ioctl
  // answer of 0x1043 is expected as "0x1003".
  snprintf(text, sizeof text, "0x%x", flags & ~static_cast<unsigned>(IFF_RUNNING));
  EXPECT_EQ(text, SysAttr(root, ifname, "flags"));
  EXPECT_EQ(running ? "1" : "0", SysAttr(root, ifname, "carrier"));
  EXPECT_EQ(running ? "up" : "down", SysAttr(root, ifname, "operstate"));
  // The ioctl results share a union inside ifreq, so each query starts from a fresh request.
  r = Req(ifname);
  ASSERT_EQ(0, IoctlErr(SIOCGIFMTU, &r));
  EXPECT_EQ(std::to_string(r.ifr_mtu), SysAttr(root, ifname, "mtu"));
  r = Req(ifname);
  ASSERT_EQ(0, IoctlErr(SIOCGIFHWADDR, &r));
  const uint8_t* m = reinterpret_cast<const uint8_t*>(r.ifr_hwaddr.sa_data);
  char mac[24];
  snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  EXPECT_EQ(mac, SysAttr(root, ifname, "address"));
  ethtool_cmd ec{};
  ec.cmd = ETHTOOL_GSET;
  ASSERT_EQ(0, EthtoolErr(ifname, &ec, sizeof ec));
  uint32_t speed = ethtool_cmd_speed(&ec);
  // SPEED_UNKNOWN is -1, which as an unsigned number would print as 4294967295, while the file
  // says "-1".
  EXPECT_EQ(speed == static_cast<uint32_t>(SPEED_UNKNOWN) ? "-1" : std::to_string(speed),
            SysAttr(root, ifname, "speed"));
  EXPECT_EQ(ec.duplex == DUPLEX_FULL ? "full" : ec.duplex == DUPLEX_HALF ? "half" : "unknown",
            SysAttr(root, ifname, "duplex"));
}

const char* const kDemoPorts[] = {"eth0", "eth1", "eth2", "eth3", "eth4", "eth5", "eth6", "eth7"};

// Reads the flags first so that only IFF_UP changes. Returns 0 or the first error, the form a
// step's change function needs.
int SetFlags(const std::string& ifname, bool up) {
  ifreq r = Req(ifname);
  int e = IoctlErr(SIOCGIFFLAGS, &r);
  if (e) return e;
  // IFF_UP is bit 0, which is why the flags file reads 0x1003 for an interface that is up and
  // 0x1002 for one that is down.
  r.ifr_flags = static_cast<short>(up ? (r.ifr_flags | IFF_UP) : (r.ifr_flags & ~IFF_UP));
  return IoctlErr(SIOCSIFFLAGS, &r);
}

// Folds the outcome of the program into 0 or EIO, so that a step can treat it like an ioctl.
int RunStandIn(const std::string& program, const std::string& ifname) {
  vtdm::RunResult r;
  return vtdm::RunProgram({program, ifname}, r) ? 0 : EIO;
}

TEST(DriverSysfs, AttributesFollowEveryChange) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  for (const char* ifname : kDemoPorts) ExpectSysfsAgrees(root, ifname);

  struct Step {
    const char* what;
    const char* ifname;
    std::function<int()> change;
    // Lists only the values that matter to the step; the full comparison after each step covers
    // the remaining attributes.
    std::map<std::string, std::string> expect;  // attribute files the step must leave so
  };
  // The steps are cumulative. For example, eth0 is forced to 100 half, taken down and brought up
  // again to show that the forced speed survives, and only then returned to autonegotiation.
  const Step steps[] = {
      {"SIOCSIFMTU", "eth3",
       [] {
         ifreq r = Req("eth3");
         r.ifr_mtu = 1500;
         return IoctlErr(SIOCSIFMTU, &r);
       },
       {{"mtu", "1500"}}},
      {"SIOCSIFFLAGS down", "eth3", [] { return SetFlags("eth3", false); },
       {{"flags", "0x1002"}, {"operstate", "down"}, {"carrier", "0"}, {"speed", "-1"}, {"duplex", "unknown"}}},
      {"SIOCSIFFLAGS up", "eth3", [] { return SetFlags("eth3", true); },
       {{"flags", "0x1003"}, {"operstate", "up"}, {"carrier", "1"}, {"speed", "10000"}, {"duplex", "full"}}},
      {"SIOCSIFHWADDR", "eth1",
       [] {
         ifreq r = Req("eth1");
         r.ifr_hwaddr.sa_family = ARPHRD_ETHER;
         const uint8_t mac[6] = {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0xee};
         memcpy(r.ifr_hwaddr.sa_data, mac, 6);
         return IoctlErr(SIOCSIFHWADDR, &r);
       },
       {{"address", "02:aa:bb:cc:dd:ee"}}},
      {"ETHTOOL_SSET forced", "eth0",
       [] {
         ethtool_cmd ec{};
         ec.cmd = ETHTOOL_GSET;
         if (int e = EthtoolErr("eth0", &ec, sizeof ec)) return e;
         // The structure filled by the query is sent back with a new command, so fields the step
         // does not touch keep their current values.
         ec.cmd = ETHTOOL_SSET;
         ec.autoneg = AUTONEG_DISABLE;
         ethtool_cmd_speed_set(&ec, 100);
         ec.duplex = DUPLEX_HALF;
         return EthtoolErr("eth0", &ec, sizeof ec);
       },
       {{"speed", "100"}, {"duplex", "half"}}},
      {"carrier lost", "eth5",
       [] {
         std::string err;
         // Only the link is taken away here, not IFF_UP, so operstate has to follow the carrier
         // and not the administrative state.
         return vtdm::SetSimState(vtdm::SysRoot(), "eth5", "link", "0", &err) ? 0 : EIO;
       },
       {{"carrier", "0"}, {"operstate", "down"}, {"speed", "-1"}}},
      {"ifdown", "eth6", [] { return RunStandIn("ifdown", "eth6"); },
       {{"flags", "0x1002"}, {"operstate", "down"}, {"carrier", "0"}, {"speed", "-1"}, {"duplex", "unknown"}}},
      {"ifup", "eth6", [] { return RunStandIn("ifup", "eth6"); },
       {{"flags", "0x1003"}, {"operstate", "up"}, {"carrier", "1"}, {"speed", "25000"}, {"duplex", "full"}}},
      {"ifup without a carrier", "eth4", [] { return RunStandIn("ifup", "eth4"); },
       {{"flags", "0x1003"}, {"operstate", "down"}, {"carrier", "0"}, {"speed", "-1"}}},
      {"carrier back", "eth4",
       [] {
         std::string err;
         // The step before left eth4 up without a carrier, so the returning link alone must bring
         // operstate to "up".
         return vtdm::SetSimState(vtdm::SysRoot(), "eth4", "link", "1", &err) ? 0 : EIO;
       },
       {{"operstate", "up"}, {"carrier", "1"}, {"speed", "10000"}}},
      {"ifdown after a forced speed", "eth0", [] { return RunStandIn("ifdown", "eth0"); },
       {{"operstate", "down"}, {"speed", "-1"}, {"duplex", "unknown"}}},
      {"ifup keeps the forced speed", "eth0", [] { return RunStandIn("ifup", "eth0"); },
       {{"operstate", "up"}, {"speed", "100"}, {"duplex", "half"}}},
      {"ETHTOOL_SSET back to autonegotiation, advertising 100 full only", "eth0",
       [] {
         ethtool_cmd ec{};
         ec.cmd = ETHTOOL_GSET;
         if (int e = EthtoolErr("eth0", &ec, sizeof ec)) return e;
         ec.cmd = ETHTOOL_SSET;
         ec.autoneg = AUTONEG_ENABLE;
         // With 100 full as the only advertised mode, the link must leave the half duplex of the
         // forced setting.
         ec.advertising = ADVERTISED_100baseT_Full;
         return EthtoolErr("eth0", &ec, sizeof ec);
       },
       {{"speed", "100"}, {"duplex", "full"}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.what) + " on " + s.ifname);
    // A failed change ends the test, because later steps would start from the wrong state.
    ASSERT_EQ(0, s.change());
    for (const auto& e : s.expect) EXPECT_EQ(e.second, SysAttr(root, s.ifname, e.first)) << e.first;
    ExpectSysfsAgrees(root, s.ifname);
  }
  // Looks at all ports once more, to catch a step that disturbed the files of an interface other
  // than its own.
  for (const char* ifname : kDemoPorts) ExpectSysfsAgrees(root, ifname);
}

// One opened adapter committed several times: each commit leaves the files
// as its state then shows, also when a value goes back to the one the port
// was opened with, and a change they do not show leaves them so.
TEST(DriverSysfs, EachCommitOfOnePortLeavesTheFilesAsItsStateShows) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  const std::string opened = SysAttr(root, "eth3", "mtu");
  // If the port already had 4000, the steps below would not change the file and would prove
  // nothing.
  ASSERT_NE("4000", opened);
  // The same object stays open through all the commits, so the last steps show that a value is
  // compared with what was last written and not with what was there at opening.
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(root, "eth3");
  ASSERT_NE(nullptr, p);
  const struct {
    const char* key;
    std::string value;
    std::string mtu;  // the mtu file after the commit
  } steps[] = {{"msglevel", "0x7", opened}, {"mtu", "4000", "4000"}, {"msglevel", "0x3", "4000"},
               {"mtu", opened, opened}, {"mtu", "4000", "4000"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.key) + "=" + s.value);
    p->Set(s.key, s.value);
    ASSERT_TRUE(p->Commit());
    EXPECT_EQ(s.mtu, SysAttr(root, "eth3", "mtu"));
  }
  p.reset();
  ExpectSysfsAgrees(root, "eth3");
}

// proc/net/dev: every interface once, with the counters of its sysfs statistics.
void ExpectProcNetDevValid(const std::string& root) {
  std::istringstream in(ReadText(root + "/proc/net/dev"));
  std::string line;
  // The first two lines are column headings and must be consumed before the interface lines are
  // read.
  ASSERT_TRUE(std::getline(in, line) && line.find("Receive") != std::string::npos);
  ASSERT_TRUE(std::getline(in, line) && line.find("bytes") != std::string::npos);
  std::map<std::string, int> seen;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    ASSERT_NE(std::string::npos, colon) << line;
    std::string name = line.substr(0, colon);
    // Names may be padded on the left for alignment, and the padding must go before the name is
    // used in a path.
    name.erase(0, name.find_first_not_of(' '));
    std::istringstream f(line.substr(colon + 1));
    std::vector<unsigned long long> v;
    for (unsigned long long x; f >> x;) v.push_back(x);
    // Each line has eight receive counters followed by eight transmit counters, so the transmit
    // bytes and packets are v[8] and v[9].
    ASSERT_EQ(16u, v.size()) << line;
    ++seen[name];
    std::string stats = root + "/sys/class/net/" + name + "/statistics/";
    EXPECT_EQ(std::to_string(v[0]), FirstLine(stats + "rx_bytes")) << name;
    EXPECT_EQ(std::to_string(v[1]), FirstLine(stats + "rx_packets")) << name;
    EXPECT_EQ(std::to_string(v[8]), FirstLine(stats + "tx_bytes")) << name;
    EXPECT_EQ(std::to_string(v[9]), FirstLine(stats + "tx_packets")) << name;
  }
  // Indexing a name that never appeared yields 0, so a missing interface fails just as a doubled
  // one does.
  for (const char* ifname : kDemoPorts) EXPECT_EQ(1, seen[ifname]) << ifname;
  EXPECT_EQ(1, seen["lo"]);
  EXPECT_EQ(1, seen["eth3.100"]);
}

TEST(DriverSysfs, ProcNetDevStaysValidThroughChanges) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  ExpectProcNetDevValid(root);
  // Changes three ports by three different means, flags ioctl, program and MTU ioctl, before the
  // table is checked again.
  ASSERT_EQ(0, SetFlags("eth3", false));
  ASSERT_EQ(0, RunStandIn("ifup", "eth2"));
  ifreq r = Req("eth5");
  r.ifr_mtu = 9000;
  ASSERT_EQ(0, IoctlErr(SIOCSIFMTU, &r));
  ExpectProcNetDevValid(root);
}

TEST(DriverSysfs, NothingOutsideTheRootIsWritten) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  // eth2's entry leads to a folder outside the root.
  std::string outside = MakeTempDir("outside");
  for (const char* f : {"mtu", "flags", "operstate", "carrier"}) WriteText(outside + "/" + f, "untouched\n");
  std::string link = root + "/sys/class/net/eth2";
  // unlink does not remove a directory, so this also requires that the entry under sys/class/net
  // is itself a link.
  ASSERT_EQ(0, unlink(link.c_str()));
  ASSERT_EQ(0, symlink(outside.c_str(), link.c_str()));
  ifreq r = Req("eth2");
  r.ifr_mtu = 4000;
  // The request must still succeed: only the write to the files outside is left out, and the new
  // MTU is read back below.
  ASSERT_EQ(0, IoctlErr(SIOCSIFMTU, &r));
  EXPECT_EQ(0, RunStandIn("ifup", "eth2"));
  EXPECT_EQ(0, SetFlags("eth2", false));
  for (const char* f : {"mtu", "flags", "operstate", "carrier"}) EXPECT_EQ("untouched\n", ReadText(outside + "/" + f)) << f;
  r = Req("eth2");
  ASSERT_EQ(0, IoctlErr(SIOCGIFMTU, &r));
  EXPECT_EQ(4000, r.ifr_mtu) << "the change itself is made";

  // An attribute file replaced by a link is not written through either.
  std::string dir = root + "/sys/class/net/eth6";
  // Here the interface's folder is left in place and a single attribute file becomes the link, so
  // checking the folder alone would not be enough.
  ASSERT_EQ(0, unlink((dir + "/mtu").c_str()));
  ASSERT_EQ(0, symlink((outside + "/mtu").c_str(), (dir + "/mtu").c_str()));
  r = Req("eth6");
  r.ifr_mtu = 3000;
  ASSERT_EQ(0, IoctlErr(SIOCSIFMTU, &r));
  EXPECT_EQ("untouched\n", ReadText(outside + "/mtu"));
}

TEST(DriverSysfs, AnAdapterWithoutAHostTreeWritesNoSysfs) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(vtdm::SimFamily::kMorvik, "lone0", "0000:44:00.0"));
  ifreq r = Req("lone0");
  r.ifr_mtu = 2000;
  ASSERT_EQ(0, IoctlErr(SIOCSIFMTU, &r));
  ASSERT_EQ(0, SetFlags("lone0", false));
  // The change must not create a sysfs tree where the root had none; its result is found in the
  // adapter's state alone.
  EXPECT_FALSE(Exists(vtdm::SysRoot() + "/sys"));
  EXPECT_EQ("2000", vtdm::GetSimState(vtdm::SysRoot(), "lone0", "mtu"));
  // The stored link speed differs on purpose from the speed file of a host tree, which reads "-1"
  // while an interface is down.
  EXPECT_EQ("10000", vtdm::GetSimState(vtdm::SysRoot(), "lone0", "link_speed"))
      << "what the link runs at is kept while the interface is down";
  EXPECT_EQ("full", vtdm::GetSimState(vtdm::SysRoot(), "lone0", "link_duplex"));
}

}  // namespace
}  // namespace vtdm_test
