// Runs the C clients of the management C API on the demo host: one walks the
// simulated adapters (the simulator linked beside the library), one links
// the library alone and starts and stops it.
#include "ApiTestUtil.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs a client (path fixed at build time) with an argument vector and
// collects its standard output; the exit status goes to *status.
std::string RunClient(const char* path, int* status) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    char* const argv[] = {const_cast<char*>(path), nullptr};
    execv(path, argv);
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, status, 0);
  return text;
}

// The words "key=value" of one line after its first two.
std::map<std::string, std::string> Fields(std::istringstream& words) {
  std::map<std::string, std::string> out;
  std::string w;
  while (words >> w) {
    size_t eq = w.find('=');
    out[w.substr(0, eq)] = eq == std::string::npos ? "" : w.substr(eq + 1);
  }
  return out;
}

// The client's lines about iSCSI objects.
bool IsStorageLine(const std::string& kind) {
  for (const char* k : {"iscsi", "session", "connection", "target", "portal", "lun"})
    if (kind == k) return true;
  return false;
}

std::string Hex4(int v) {
  char buf[8];
  snprintf(buf, sizeof buf, "%04x", v);
  return buf;
}

// The kinds of the client's storage lines.
const std::set<std::string>& storageKinds() {
  static const std::set<std::string> kinds = {"fcoe", "fctarget", "fclun", "iscsitarget", "iscsilun"};
  return kinds;
}

// A text as the client prints it: blanks as '_'.
std::string Word(std::string t) {
  for (char& c : t)
    if (c == ' ') c = '_';
  return t.empty() ? "-" : t;
}

// What the client must print of the storage objects, from the description:
// an FCoE device per Morvik port with an FCoE child (its driver's name,
// loaded when the port is up, one VN port) and per Zr4 FCoE function; a
// target per online remote port of such a port, with its LUNs; the boot
// target with its LUNs, each reached through the boot session. The volume
// count is the builder's business and not compared; the mount point is.
void ExpectStorageLines(const std::vector<std::string>& got, const std::string& text) {
  using vtdm::simhost::FunctionKind;
  using vtdm::simhost::HostFamily;
  const auto& desc = vtdm_test::DemoDesc();
  std::set<std::string> want, fcoeIfnames;
  std::set<std::string> zr4Keys;
  for (const auto& f : vtdm_test::DemoFunctions()) {
    const vtdm::simhost::PortDesc* p = f.ifname.empty() ? nullptr : vtdm_test::DemoPort(f.ifname);
    if (p != nullptr && p->fcoe.present && f.family == HostFamily::kMorvik) {
      want.insert("fcoe " + f.key + ":fcoe_" + f.ifname + " driver=kzx2fc loaded=" + (p->up ? "1" : "0") +
                  " fip=1 vnports=1");
      fcoeIfnames.insert(f.ifname);
    }
  }
  int zr4Fcoe = 0;
  for (const auto& a : desc.adapters)
    for (const auto& st : a.storage) zr4Fcoe += st.kind == FunctionKind::kFcoe ? 1 : 0;
  auto lunsOf = [&](const std::string& target) {
    std::vector<const vtdm::simhost::LunDesc*> out;
    for (const auto& l : desc.luns)
      if (l.target == target) out.push_back(&l);
    return out;
  };
  auto product = [](const vtdm::simhost::LunDesc& l) {
    return Word(!l.product.empty() ? l.product : l.tape ? "VtStore Tape" : "VtStore Disk");
  };
  // A target names the vendor and product of its first LUN as printed: the
  // LUNs come in the order its SCSI folder lists the devices.
  auto firstPrinted = [&](const std::string& prefix, const std::vector<const vtdm::simhost::LunDesc*>& luns) {
    for (const std::string& line : got)
      if (line.compare(0, prefix.size(), prefix) == 0) {
        const std::string number = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        for (const auto* l : luns)
          if (std::to_string(l->lun) == number) return l;
        break;
      }
    return static_cast<const vtdm::simhost::LunDesc*>(nullptr);
  };
  for (const auto& r : desc.rports) {
    if (!r.online || !fcoeIfnames.count(r.ifname)) continue;
    const std::string wwpn = r.wwpn.substr(2);
    std::string wwnn = r.wwnn.empty() ? r.wwpn : r.wwnn;
    if (r.wwnn.empty() && wwnn[2] == '2') wwnn[2] = '1';
    char fcid[16];
    snprintf(fcid, sizeof fcid, "%06x", r.portId);
    auto luns = lunsOf(r.wwpn);
    const vtdm::simhost::LunDesc* first = firstPrinted("fclun " + wwpn + ":", luns);
    want.insert("fctarget " + wwpn + " wwnn=" + wwnn.substr(2) + " fcid=" + fcid + " luns=" +
                std::to_string(luns.size()) + " vendor=" + (first == nullptr ? "-" : Word(first->vendor)) +
                " product=" + (first == nullptr ? "-" : product(*first)));
    for (const auto* l : luns)
      want.insert("fclun " + wwpn + ":" + std::to_string(l->lun) + " mib=" + std::to_string(l->sizeMiB) +
                  " type=" + (l->tape ? "1" : "0") + " vendor=" + Word(l->vendor) + " product=" + product(*l) +
                  " mount=" + Word(l->mount));
  }
  for (const auto& b : desc.boot) {
    auto luns = lunsOf(b.target);
    const vtdm::simhost::LunDesc* first = firstPrinted("iscsilun " + b.target + ":", luns);
    want.insert("iscsitarget " + b.target + " luns=" + std::to_string(luns.size()) +
                " vendor=" + (first == nullptr ? "-" : Word(first->vendor)) +
                " product=" + (first == nullptr ? "-" : product(*first)));
    for (const auto* l : luns)
      want.insert("iscsilun " + b.target + ":" + std::to_string(l->lun) + " type=" + (l->tape ? "1" : "0") +
                  " vendor=" + Word(l->vendor) + " product=" + product(*l) + " sessions=1 mount=" + Word(l->mount));
  }
  // The lines as printed, less the volume counts and, for a Zr4 FCoE
  // function, everything after its id.
  std::set<std::string> seen;
  int zr4Seen = 0;
  for (std::string line : got) {
    size_t v = line.find(" volumes=");
    if (v != std::string::npos) line.erase(v, line.find(' ', v + 1) - v);
    if (line.compare(0, 5, "fcoe ") == 0 && line.find(":fcoe_") == std::string::npos) {
      ++zr4Seen;
      continue;
    }
    EXPECT_TRUE(seen.insert(line).second) << "printed twice: " << line;
  }
  EXPECT_EQ(want, seen) << text;
  EXPECT_EQ(zr4Fcoe, zr4Seen) << text;
  EXPECT_FALSE(want.empty());
}

// The client's lines about every function and NIC device against the demo
// host's description, and its summary line.
TEST(CClient, WalksTheDemoHostThroughTheCApi) {
  using vtdm::simhost::HostFamily;
  vtdm_test::ScopedHost demo("demo");
  int status = -1;
  std::string text = RunClient(TMTOVT_C_CLIENT, &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "number of the failed check; output: " << text;

  const std::vector<vtdm_test::DemoFunction> all = vtdm_test::DemoFunctions();
  std::set<std::string> functionsSeen, nicsSeen;
  std::vector<std::string> storageLines;
  std::string summary;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, id;
    words >> kind >> id;
    if (storageKinds().count(kind)) {
      storageLines.push_back(line);
      continue;
    }
    if (IsStorageLine(kind)) continue;  // checked by ListsTheDemoHostsIscsiObjects
    if (kind != "function" && kind != "nic") {
      EXPECT_TRUE(summary.empty()) << "one summary line: " << line;
      summary = line;
      continue;
    }
    const vtdm_test::DemoFunction* f = vtdm_test::DemoFunctionOf(all, id);
    ASSERT_NE(nullptr, f) << line;
    std::map<std::string, std::string> got = Fields(words);
    const std::string name = id.substr(id.rfind(':') + 1);
    if (f->storage)
      EXPECT_EQ("host", name.substr(0, 4)) << line;
    else
      EXPECT_EQ(f->ifname, name) << line;
    std::map<std::string, std::string> want = {{"link", f->link ? "1" : "0"}, {"driver", f->driver ? "1" : "0"}};
    // The extended link status: read for every managed network function;
    // refused for a storage function (VtDM_eINVALID_DATA_FROM_DRIVER) and for
    // a NIC the suite does not manage (VtDM_eNOT_SUPPORTED_NIC).
    if (f->managed && !f->storage) {
      want["linkex"] = "0";
      want["exlink"] = want["link"];
      want["exdriver"] = want["driver"];
    } else {
      want["linkex"] = std::to_string(f->storage ? VtDM_eINVALID_DATA_FROM_DRIVER : VtDM_eNOT_SUPPORTED_NIC);
    }
    if (kind == "function") {
      EXPECT_TRUE(functionsSeen.insert(f->key).second) << "listed twice: " << line;
      if (f->device >= 0) {
        want["device"] = Hex4(f->device);
      } else {
        got.erase("device");
      }
    } else {
      EXPECT_FALSE(f->storage) << "a storage function has no NIC device: " << line;
      EXPECT_TRUE(nicsSeen.insert(f->key).second) << "listed twice: " << line;
      want["mtu"] = std::to_string(f->mtu);
      // The driver each managed family's interfaces are bound to.
      const std::map<HostFamily, std::string> drivers = {{HostFamily::kWexa, "wx3"},
                                                        {HostFamily::kSecondGen, "kzx2"},
                                                        {HostFamily::kMorvik, "kzx2x"},
                                                        {HostFamily::kZr4, "ozde"}};
      if (drivers.count(f->family)) {
        want["name"] = drivers.at(f->family);
      } else {
        got.erase("name");
      }
    }
    EXPECT_EQ(want, got) << line;
  }
  size_t ports = 0, functions = 0, adapters = vtdm_test::DemoDesc().adapters.size();
  for (const auto& a : vtdm_test::DemoDesc().adapters) ports += a.ports.size();
  functions = all.size();
  EXPECT_EQ(functions, functionsSeen.size()) << text;
  EXPECT_EQ(ports, nicsSeen.size()) << text;
  // The iSCSI devices: one per port with an iSCSI offload child or an iSER
  // device, and one per iSCSI storage function. The FCoE devices: one per
  // Morvik port with an FCoE offload child (the second-generation driver's FCoE
  // host is no FCoE child) and one per FCoE storage function. The boot target
  // is listed once.
  size_t iscsi = 0, fcoe = 0;
  for (const auto& a : vtdm_test::DemoDesc().adapters) {
    for (const auto& p : a.ports) iscsi += p.iscsi.present || p.iser ? 1 : 0;
    for (const auto& p : a.ports) fcoe += p.fcoe.present && a.family == HostFamily::kMorvik ? 1 : 0;
    for (const auto& st : a.storage) iscsi += st.kind == vtdm::simhost::FunctionKind::kIscsi ? 1 : 0;
    for (const auto& st : a.storage) fcoe += st.kind == vtdm::simhost::FunctionKind::kFcoe ? 1 : 0;
  }
  EXPECT_EQ("host=" + vtdm_test::DemoDesc().hostname + " adapters=" + std::to_string(adapters) +
                " ports=" + std::to_string(ports) + " functions=" + std::to_string(functions) +
                " nics=" + std::to_string(ports) + " iscsi=" + std::to_string(iscsi) +
                " fcoe=" + std::to_string(fcoe) + " targets=" +
                std::to_string(vtdm_test::DemoDesc().boot.size()),
            summary);
  ExpectStorageLines(storageLines, text);
}

// The client's lines about the iSCSI devices, the boot session, its
// connection, the boot target with its portal and LUNs, against the demo
// host's description and the files the builder wrote for the session.
TEST(CClient, ListsTheDemoHostsIscsiObjects) {
  const auto& desc = vtdm_test::DemoDesc();
  ASSERT_EQ(1u, desc.boot.size());
  const std::string boot = desc.boot[0].target;
  vtdm_test::ScopedHost demo("demo");
  int status = -1;
  std::string text = RunClient(TMTOVT_C_CLIENT, &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "number of the failed check; output: " << text;

  std::map<std::string, std::vector<std::pair<std::string, std::map<std::string, std::string>>>> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, id;
    words >> kind >> id;
    if (IsStorageLine(kind)) lines[kind].emplace_back(id, Fields(words));
  }
  // Every device answers with the host's initiator name; the boot port's
  // device holds the one session.
  // A storage function's driver is not loaded; a port's iSCSI offload child
  // runs on the port's loaded driver, whose counters are read.
  const std::vector<vtdm_test::DemoFunction> all = vtdm_test::DemoFunctions();
  size_t withSession = 0;
  for (const auto& d : lines["iscsi"]) {
    const vtdm_test::DemoFunction* f = vtdm_test::DemoFunctionOf(all, d.first);
    ASSERT_NE(nullptr, f) << d.first;
    EXPECT_EQ("iqn.2001-04.com.veltrin:" + desc.hostname, d.second.at("initiator")) << d.first;
    EXPECT_EQ(f->storage ? "0" : "1", d.second.at("driver")) << d.first;
    EXPECT_EQ("0", d.second.at("discovery")) << d.first;
    const vtdm::simhost::PortDesc* port = vtdm_test::DemoPort(f->ifname);
    if (port != nullptr && port->iscsi.present) {
      EXPECT_EQ("0", d.second.at("stats")) << d.first;
    }
    if (d.second.at("sessions") != "0") {
      ++withSession;
      EXPECT_NE(std::string::npos, d.first.find("iscsi_" + desc.boot[0].ifname)) << d.first;
    }
  }
  EXPECT_LE(3u, lines["iscsi"].size());
  EXPECT_EQ(1u, withSession);

  const std::string stats = vtdm_test::ReadText(demo.root() + "/sim/iscsi/session1/stats");
  auto counter = [&](const std::string& name) {
    size_t at = stats.find(name + ": ");
    return at == std::string::npos ? std::string("?") : stats.substr(at + name.size() + 2,
                                                                     stats.find('\n', at) - at - name.size() - 2);
  };
  ASSERT_EQ(1u, lines["session"].size());
  EXPECT_EQ(boot, lines["session"][0].first);
  EXPECT_EQ((std::map<std::string, std::string>{{"portal", desc.boot[0].targetIp + ":3260"},
                                                {"connected", "1"},
                                                {"sent", counter("txdata_octets")},
                                                {"received", counter("rxdata_octets")}}),
            lines["session"][0].second);
  // One connection, logged in with one-way CHAP (the session's files give a
  // user name and no inbound one) and the digests its files say.
  const std::string conn = demo.root() + "/sys/class/iscsi_connection/connection1:0/";
  ASSERT_EQ(1u, lines["connection"].size());
  EXPECT_EQ("1", lines["connection"][0].second.at("auth"));
  EXPECT_EQ(std::to_string(std::stoul(vtdm_test::ReadText(conn + "header_digest"))),
            lines["connection"][0].second.at("header"));
  EXPECT_EQ(std::to_string(std::stoul(vtdm_test::ReadText(conn + "data_digest"))),
            lines["connection"][0].second.at("data"));

  // The boot target, found by the boot firmware: its LUNs are the
  // description's lun lines of that target, listed in the order the
  // session's SCSI target folder lists the devices; the first one listed is
  // named in the target's record.
  std::map<std::string, const vtdm::simhost::LunDesc*> luns;
  for (const auto& l : desc.luns)
    if (l.target == boot) luns[std::to_string(l.lun)] = &l;
  ASSERT_FALSE(luns.empty());
  ASSERT_EQ(luns.size(), lines["lun"].size());
  std::set<std::string> numbers;
  for (const auto& got : lines["lun"]) {
    ASSERT_EQ(1u, luns.count(got.first)) << "lun " << got.first;
    EXPECT_TRUE(numbers.insert(got.first).second) << "lun " << got.first << " twice";
    const vtdm::simhost::LunDesc& l = *luns[got.first];
    EXPECT_EQ((std::map<std::string, std::string>{{"type", l.tape ? "1" : "0"},
                                                  {"vendor", l.vendor},
                                                  {"product", Word(l.product)},
                                                  {"revision", l.revision},
                                                  {"capacity", l.tape ? "0" : std::to_string(l.sizeMiB)}}),
              got.second)
        << "lun " << got.first;
  }
  const vtdm::simhost::LunDesc& first = *luns[lines["lun"][0].first];
  ASSERT_EQ(1u, lines["target"].size());
  EXPECT_EQ(boot, lines["target"][0].first);
  EXPECT_EQ((std::map<std::string, std::string>{{"luns", std::to_string(luns.size())},
                                                {"vendor", first.vendor},
                                                {"product", Word(first.product)},
                                                {"portals", "1"}}),
            lines["target"][0].second);
  ASSERT_EQ(1u, lines["portal"].size());
  EXPECT_EQ(desc.boot[0].targetIp + ":3260", lines["portal"][0].first);
  EXPECT_EQ("1", lines["portal"][0].second.at("v4"));
}

// A C program that links only the management library starts it on a
// simulated root, takes its events and stops it.
TEST(CClient, LinksTheLibraryAloneAndStartsAndStopsIt) {
  vtdm_test::ScopedHost demo("demo");
  int status = -1;
  std::string text = RunClient(TMTOVT_C_START, &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "number of the failed step; output: " << text;
  EXPECT_NE(std::string::npos, text.find("start=0 events=0 stop=0")) << text;
}

}  // namespace
