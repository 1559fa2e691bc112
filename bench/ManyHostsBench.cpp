// PelorCli with many hosts: N agents, each on a simulated host of its own in
// a network namespace of its own (tests/support/HostNamespaces.h), remembered
// by PelorCli. In alternating turns: a one-shot `list` that reconnects the N
// remembered hosts, for N = 16 and 64, the same `list` remembering none, and
// N GETADAPTERS round trips made in parallel by a process of their own (each
// with its portmapper lookup and connection). A one-shot `list` does two
// things: its own start-up on its local host, which the `list` remembering
// none measures, and the N hosts; so the `list` of N hosts is set against
// the start-up plus the N round trips, and the hosts' own share (the
// difference of the two lists) against the round trips alone. Then
// `discoverhost` over the whole /24 that holds 16 agents, against the same
// start-up plus twice the probe of one silent address (the slowest single
// probe: a discovery of that address less the start-up) plus the 16 hosts'
// parallel round trips (their floor). Each run's wall and CPU time, the
// agents' CPU beside it, medians and spread over the turns, and the
// machine's load.
//   many_hosts_bench [turns [show|lists]]   (default 15; show: print one
//   session's screen; lists: the one-shot lists alone)
// MANY_HOSTS_PELORCLI=<program> times another build of PelorCli instead.
// A whole session (list, list ndis and one change per host) is timed in 3
// turns at 16 hosts and once at 64: its remote changes cost seconds each.
// The bench moves into a network and mount namespace of its own first; every
// address it reaches is on its own bridge or in its hosts' namespaces.
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "HostNamespaces.h"
#include "PrivatePortmapper.h"
#include "ProcessPairs.h"

namespace {

const char kPrefix[] = "10.188.0";
const int kMostHosts = 64;
const int kDiscoveryHosts = 16;

std::string ManyBenchHostText(int n) {
  const std::string id = std::to_string(n);
  return "host bench-host-" + id + "\n"
         "os redhat 7.6\n"
         "kernel 3.10.0-957.el7.x86_64\n"
         "system manufacturer=\"Ostrel Systems\" product=\"OS-2400 Server\" version=1.0 serial=BENCH-" + id + "\n"
         "adapter morvik device=0x168E bus=0x08 slot=1\n"
         "port eth0 ipv4=192.168.80.21/24\n"
         "port eth1 ipv4=192.168.81.21/24\n";
}

// The CPU the agents of hosts 1 to n have used so far, in milliseconds (the
// scheduler's account); negative when one cannot be read.
double AgentsCpuMs(const vtdm_test::HostNamespaces& net, int n) {
  double sum = 0;
  for (int i = 1; i <= n; ++i) {
    FILE* f = fopen(("/proc/" + std::to_string(net.AgentPid(i)) + "/schedstat").c_str(), "r");
    if (f == nullptr) return -1;
    unsigned long long ns = 0;
    const bool read = fscanf(f, "%llu", &ns) == 1;
    fclose(f);
    if (!read) return -1;
    sum += ns / 1e6;
  }
  return sum;
}

struct Side {
  Side(const char* l, const bench::Command& c, int n) : label(l), command(c), agents(n) {}
  const char* label;
  bench::Command command;
  int agents;  // the agents whose CPU this side counts
  std::vector<double> wall, cpu, agentCpu;
  int failed = 0;
};

void TakeTurn(Side& s, const vtdm_test::HostNamespaces& net) {
  const double before = AgentsCpuMs(net, s.agents);
  const bench::Run run = bench::RunOnce(s.command);
  const double after = AgentsCpuMs(net, s.agents);
  if (run.status != 0) ++s.failed;
  s.wall.push_back(run.wallMs);
  s.cpu.push_back(run.cpuMs);
  s.agentCpu.push_back(before >= 0 && after >= 0 ? after - before : -1);
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * (v.size() - 1) + 0.5)];
}

// The machine's load average over 1, 5 and 15 minutes.
std::string ManyLoadAverage() {
  double load[3] = {-1, -1, -1};
  if (getloadavg(load, 3) != 3) return "?";
  char text[64];
  snprintf(text, sizeof text, "%.1f %.1f %.1f", load[0], load[1], load[2]);
  return text;
}

void PrintSide(const Side& s) {
  printf("  %-34s wall %8.1f ms (%7.1f to %7.1f)  cpu %7.1f ms  agents' cpu %7.1f ms%s\n", s.label,
         bench::Median(s.wall), Quantile(s.wall, 0.1), Quantile(s.wall, 0.9), bench::Median(s.cpu),
         bench::Median(s.agentCpu), s.failed != 0 ? "  (some runs failed)" : "");
}

// The median and the 10% and 90% quantiles of a ratio taken turn by turn.
void PrintRatio(const char* label, const std::vector<double>& ratios, const char* aim) {
  printf("  %-34s %6.2f (%5.2f to %5.2f)   aim %s\n", label, bench::Median(ratios), Quantile(ratios, 0.1),
         Quantile(ratios, 0.9), aim);
}

// A one-shot command is one word of PelorCli's. Its settings, the
// remembered hosts among them, are kept in its root (the root's user's home).
// MANY_HOSTS_PELORCLI names another build of PelorCli to time instead.
const char* PelorCliProgram() {
  const char* other = getenv("MANY_HOSTS_PELORCLI");
  return other != nullptr && other[0] != '\0' ? other : PELORCLI;
}

bench::Command PelorCli(const std::vector<std::string>& words, const std::string& root) {
  bench::Command c;
  c.argv = {PelorCliProgram()};
  c.argv.insert(c.argv.end(), words.begin(), words.end());
  c.env = {{"VTDM_SYSROOT", root}, {"DEBUG_LEVEL", "0"}};
  return c;
}

// PelorCli's local host, on a root of its own for each case.
bool LocalRoot(const std::string& root) { return bench::BuildHost(ManyBenchHostText(0), "bench-host-0", root); }

bench::Command Probe(const vtdm_test::HostNamespaces& net, int n) {
  bench::Command c;
  c.argv = {MANY_HOSTS_PROBE};
  for (int i = 1; i <= n; ++i) c.argv.push_back(net.Address(i));
  return c;
}

bool StartHosts(vtdm_test::HostNamespaces& net, const std::string& folder, int from, int to) {
  for (int i = from; i <= to; ++i) {
    const std::string root = folder + "/host" + std::to_string(i);
    std::string why;
    if (!bench::BuildHost(ManyBenchHostText(i), "bench-host-" + std::to_string(i), root)) return false;
    FILE* f = fopen((root + "/etc/vtlxagent.properties").c_str(), "w");
    if (f == nullptr) return false;
    // Events polled seldom: an agent's CPU is then its answers.
    fputs("host.vtlxagent.polling.interval=60\n", f);
    fclose(f);
    // Changes through the agent need its configuration password.
    const std::string password = folder + "/password";
    f = fopen(password.c_str(), "w");
    if (f == nullptr) return false;
    fputs("secret\n", f);
    fclose(f);
    if (bench::RunOnce(bench::Command{{VTSIM, "agent-password"}, {{"VTDM_SYSROOT", root}}, password}).status != 0) {
      fprintf(stderr, "cannot give the agent of host %d its password\n", i);
      return false;
    }
    if (!net.StartHost(i, root, VTLXREMOTE, &why)) {
      fprintf(stderr, "%s\n", why.c_str());
      return false;
    }
  }
  for (int i = from; i <= to; ++i) {
    if (!net.WaitRegistered(i, 60)) {
      fprintf(stderr, "the agent of %s did not register\n", net.Address(i).c_str());
      return false;
    }
  }
  return true;
}

// A folder for PelorCli's settings that remembers hosts 1 to n (a discovery
// of exactly their addresses, remembered).
bool RememberHosts(const std::string& root, const vtdm_test::HostNamespaces& net, int n) {
  const bench::Run run =
      bench::RunOnce(PelorCli({"discoverhost -s " + net.Address(1) + " -e " + net.Address(n) +
                               " -u root -p secret -persist"},
                              root));
  return run.status == 0;
}

// The hosts' whole cost of a run: its own CPU and its agents'.
double WholeCpu(const Side& s, size_t t) { return s.cpu[t] + std::max(0.0, s.agentCpu[t]); }

// One-shot lists with each count of remembered hosts (counts[0] the
// smallest), the list remembering none, and each count's parallel round
// trips, all in turn; then the ratios of each turn.
bool MeasureLists(int turns, const std::vector<int>& counts, const std::string& folder,
                  const vtdm_test::HostNamespaces& net) {
  const std::string none = folder + "/local-none";
  if (!LocalRoot(none)) return false;
  std::vector<Side> lists, probes;
  for (int n : counts) {
    // A root made for a session remembers its hosts already.
    const std::string root = folder + "/local" + std::to_string(n);
    if (access((root + "/sim").c_str(), F_OK) != 0 && (!LocalRoot(root) || !RememberHosts(root, net, n))) {
      fprintf(stderr, "the %d hosts could not be remembered\n", n);
      return false;
    }
    lists.emplace_back("list, N hosts remembered", PelorCli({"list"}, root), n);
    probes.emplace_back("N GETADAPTERS in parallel", Probe(net, n), n);
  }
  Side empty{"list, no host remembered", PelorCli({"list"}, none), counts.back()};
  // The first turn of each, apart: the agents' first trees.
  std::vector<double> firstLists, firstProbes;
  for (size_t c = 0; c < counts.size(); ++c) {
    Side firstProbe = probes[c], firstList = lists[c];
    TakeTurn(firstProbe, net);
    TakeTurn(firstList, net);
    firstProbes.push_back(firstProbe.wall[0]);
    firstLists.push_back(firstList.wall[0]);
  }
  const std::string loadBefore = ManyLoadAverage();
  for (int t = 0; t < turns; ++t) {
    for (Side& l : lists) TakeTurn(l, net);
    TakeTurn(empty, net);
    for (Side& p : probes) TakeTurn(p, net);
  }
  printf("one-shot lists, %d turns (machine load %s before, %s after)\n", turns, loadBefore.c_str(),
         ManyLoadAverage().c_str());
  PrintSide(empty);
  bool ok = empty.failed == 0;
  for (size_t c = 0; c < counts.size(); ++c) {
    const Side& list = lists[c];
    const Side& probe = probes[c];
    printf("N = %d hosts (first runs: list %.1f ms, round trips %.1f ms)\n", counts[c], firstLists[c], firstProbes[c]);
    PrintSide(list);
    PrintSide(probe);
    std::vector<double> whole, own, cpu;
    for (size_t t = 0; t < static_cast<size_t>(turns); ++t) {
      whole.push_back(list.wall[t] / (empty.wall[t] + probe.wall[t]));
      own.push_back((list.wall[t] - empty.wall[t]) / probe.wall[t]);
      cpu.push_back(WholeCpu(list, t) / (WholeCpu(empty, t) + WholeCpu(probe, t)));
    }
    PrintRatio("list / (list of none + round trips)", whole, "<= 1.5");
    PrintRatio("(list - list of none) / round trips", own, "(the hosts' own share)");
    PrintRatio("the same, CPU with the agents'", cpu, "(list / (list of none + round trips))");
    ok = ok && list.failed == 0 && probe.failed == 0;
  }
  // Linear in hosts: each larger count's own share against the smallest's
  // scaled to it.
  for (size_t c = 1; c < counts.size(); ++c) {
    const double scale = static_cast<double>(counts[c]) / counts[0];
    std::vector<double> wall, cpu;
    for (size_t t = 0; t < static_cast<size_t>(turns); ++t) {
      wall.push_back((lists[c].wall[t] - empty.wall[t]) / (scale * (lists[0].wall[t] - empty.wall[t])));
      cpu.push_back((WholeCpu(lists[c], t) - WholeCpu(empty, t)) / (scale * (WholeCpu(lists[0], t) - WholeCpu(empty, t))));
    }
    char label[80];
    snprintf(label, sizeof label, "share of %d / %.0f x share of %d", counts[c], scale, counts[0]);
    PrintRatio(label, wall, "<= 1.5 (linear in hosts)");
    PrintRatio("the same, CPU with the agents'", cpu, "");
  }
  return ok;
}

// Runs the command once with its output into the file.
void RunIntoFile(const bench::Command& c, const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& v : c.env) setenv(v.first.c_str(), v.second.c_str(), 1);
    const int in = open(c.input.c_str(), O_RDONLY);
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& w : c.argv) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
}

// The commands of one administrator's session: the host list, the NIC
// devices, and on each host's first NIC device (each host has two, after the
// local host's two) one change of its jumbo packet size.
std::string SessionCommands(int n, const char* size) {
  std::string text = "list\nlist ndis\n";
  for (int i = 1; i <= n; ++i)
    text += "select " + std::to_string(2 * i) + "\ncfg Advanced \"Jumbo Packet=" + size + "\"\n";
  return text + "q\n";
}

// One PelorCli session (the n remembered hosts connected, list, list ndis,
// one change per host) against the n parallel round trips, in turn; each
// session changes every host, so the size alternates.
bool MeasureSession(int turns, int n, const std::string& folder, const vtdm_test::HostNamespaces& net, bool show) {
  const std::string root = folder + "/local" + std::to_string(n);
  std::vector<bench::Command> sessions;
  for (const char* size : {"6000", "9000"}) {
    const std::string input = folder + "/session" + std::to_string(n) + "-" + size;
    FILE* f = fopen(input.c_str(), "w");
    if (f == nullptr) return false;
    fputs(SessionCommands(n, size).c_str(), f);
    fclose(f);
    bench::Command c = PelorCli({}, root);
    c.input = input;
    sessions.push_back(c);
  }
  if (show) {
    // The session's screen once, to see that every change landed.
    const std::string shown = folder + "/session-output";
    RunIntoFile(sessions[0], shown);
    FILE* out = fopen(shown.c_str(), "r");
    char line[512];
    while (out != nullptr && fgets(line, sizeof line, out) != nullptr) fputs(line, stdout);
    if (out != nullptr) fclose(out);
  }
  Side session{"session: list, list ndis, N changes", sessions[1], n};
  Side probe{"N GETADAPTERS in parallel", Probe(net, n), n};
  std::vector<double> ratios;
  for (int t = 0; t < turns; ++t) {
    session.command = sessions[static_cast<size_t>(t) % 2];
    TakeTurn(session, net);
    TakeTurn(probe, net);
    ratios.push_back(session.wall.back() / probe.wall.back());
  }
  printf("N = %d hosts, a whole session, %d turns\n", n, turns);
  PrintSide(session);
  PrintSide(probe);
  PrintRatio("session / round trips", ratios, "(no aim: N remote changes)");
  return session.failed == 0;
}

bool MeasureDiscovery(int turns, const std::string& folder, const vtdm_test::HostNamespaces& net) {
  const std::string root = folder + "/local-discovery";
  if (!LocalRoot(root)) return false;
  Side range{"discoverhost over the /24", PelorCli({"discoverhost -s " + net.Address(1) + " -e " + net.Address(254) +
                                                    " -u root -p secret"},
                                                   root),
             kDiscoveryHosts};
  // An address of the bridge's network that no host holds.
  Side silent{"discoverhost of one silent address", PelorCli({"discoverhost -s " + net.Address(200) + " -e " +
                                                              net.Address(200) + " -u root -p secret"},
                                                             root),
              kDiscoveryHosts};
  // The start-up that each of the two runs pays once.
  Side start{"list, no host remembered", PelorCli({"list"}, root), kDiscoveryHosts};
  Side floor{"16 GETADAPTERS in parallel", Probe(net, kDiscoveryHosts), kDiscoveryHosts};
  const std::string loadBefore = ManyLoadAverage();
  for (int t = 0; t < turns; ++t) {
    TakeTurn(range, net);
    TakeTurn(silent, net);
    TakeTurn(start, net);
    TakeTurn(floor, net);
  }
  printf("discoverhost over %s.1 to %s.254 holding %d agents, %d turns (machine load %s before, %s after)\n", kPrefix,
         kPrefix, kDiscoveryHosts, turns, loadBefore.c_str(), ManyLoadAverage().c_str());
  PrintSide(range);
  PrintSide(silent);
  PrintSide(start);
  PrintSide(floor);
  std::vector<double> ratios, probes, before;
  for (size_t t = 0; t < static_cast<size_t>(turns); ++t) {
    const double probe = silent.wall[t] - start.wall[t];
    probes.push_back(probe);
    ratios.push_back(range.wall[t] / (start.wall[t] + 2 * probe + floor.wall[t]));
    before.push_back(range.wall[t] / (2 * silent.wall[t] + floor.wall[t]));
  }
  printf("  %-34s %8.1f ms (%7.1f to %7.1f)\n", "one silent probe (less start-up)", bench::Median(probes),
         Quantile(probes, 0.1), Quantile(probes, 0.9));
  PrintRatio("range / (start-up + 2 x probe + floor)", ratios, "<= 1.0");
  PrintRatio("range / (2 x silent run + floor)", before, "(the earlier form: two start-ups)");
  return floor.failed == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int turns = argc > 1 && atoi(argv[1]) > 0 ? std::min(atoi(argv[1]), 100) : 15;
  // A session makes N remote changes: a few turns of it only.
  const int sessionTurns = std::min(turns, 3);
  const bool show = argc > 2 && std::string(argv[2]) == "show";
  // Only the one-shot lists: for a build whose discovery probes in turn.
  const bool listsOnly = argc > 2 && std::string(argv[2]) == "lists";
  std::string why;
  if (vtdm_test::EnterPrivatePortmapper(&why) != vtdm_test::PortmapperPlace::kPrivate) {
    fprintf(stderr, "the bench needs namespaces of its own: %s\n", why.c_str());
    return 1;
  }
  signal(SIGPIPE, SIG_IGN);
  bench::Folder folder("many-hosts-bench");
  if (folder.path().empty()) return 1;
  vtdm_test::HostNamespaces net(kPrefix);
  if (!net.Up(&why)) {
    fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  printf("many_hosts_bench: PelorCli's local host and every agent on a one-adapter host of its own\n");
  if (!StartHosts(net, folder.path(), 1, kDiscoveryHosts)) return 1;
  bool ok = true;
  if (!listsOnly) {
    const std::string root = folder.path() + "/local" + std::to_string(kDiscoveryHosts);
    if (!LocalRoot(root) || !RememberHosts(root, net, kDiscoveryHosts)) return 1;
    ok = MeasureSession(sessionTurns, kDiscoveryHosts, folder.path(), net, show) && ok;
    ok = MeasureDiscovery(turns, folder.path(), net) && ok;
  }
  if (!StartHosts(net, folder.path(), kDiscoveryHosts + 1, kMostHosts)) return 1;
  ok = MeasureLists(turns, {kDiscoveryHosts, kMostHosts}, folder.path(), net) && ok;
  if (!listsOnly) ok = MeasureSession(1, kMostHosts, folder.path(), net, false) && ok;
  return ok ? 0 : 1;
}
