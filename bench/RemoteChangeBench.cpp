// A change through the agent against the same change in a running local
// shell. Each road has a demo host of its own and one interactive PelorCli
// on a terminal of its own, started once: the local shell on the local
// root, the remote shell connected to the agent that serves the other root.
// Both select the Morvik's first NIC device (04:00.00; on the remote road
// host 1's) and then, in
// alternating pairs, each shell runs
//   cfg Advanced "Jumbo Packet=..."  (6000 and 9000 in turn, so every run
//                                     writes), and
//   info                             (the same device shown, no change),
// each timed from the keys to the next prompt, with the shell's CPU time and,
// on the remote road, the agent's CPU time beside it. The change's own cost
// on each road is its time less the road's time without a change (info),
// and the ratio compares the roads' changes as a whole and that cost. The
// first change of each shell is printed beside the warm ones; every command
// is counted, answered or not.
//   remote_change_bench [pairs]        (default 15)
// The agent registers with a portmapper of the bench's own (or, where
// namespaces are not permitted, with the machine's, which must then run).
// The bench's folder is removed, its shells ended and its agent stopped
// however it ends; an alarm ends the shells should one not answer.
#include <fcntl.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HostBuilder.h"
#include "PortmapperLock.h"
#include "ProcessPairs.h"
#include "FolderRemoval.h"
#include "ProgramRunner.h"
#include "PtySession.h"

namespace {

volatile sig_atomic_t g_stopped = 0;
void Stop(int) { g_stopped = 1; }

// The processes an alarm ends: the shells and the agent.
pid_t g_guarded[3] = {-1, -1, -1};
void Guard(int) {
  g_stopped = 1;
  for (pid_t p : g_guarded)
    if (p > 0) kill(p, SIGKILL);
}

// The whole bench's bound, and each command's.
const unsigned kBenchLimitSec = 1800;
const unsigned kCommandLimitSec = 120;

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double CpuMsOf(pid_t pid) {
  FILE* f = fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
  if (f == nullptr) return -1;
  unsigned long long ns = 0;
  const bool read = fscanf(f, "%llu", &ns) == 1;
  fclose(f);
  return read ? ns / 1e6 : -1;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * (v.size() - 1) + 0.5)];
}
double Median(const std::vector<double>& v) { return Quantile(v, 0.5); }

std::string LoadAverage() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

using bench::Leftovers;

// The demo host, under another name when one is given.
bool Build(const std::string& root, const std::string& name = "") {
  std::string text = vtdm::simhost::BundledHostText("demo");
  const size_t at = text.find("\nhost demo-host\n");
  if (!name.empty() && at != std::string::npos) text.replace(at, 16, "\nhost " + name + "\n");
  std::string err;
  vtdm::simhost::BuildStats stats;
  if (vtdm::simhost::BuildHostFromText(text, "demo", root, &stats, &err)) return true;
  fprintf(stderr, "cannot build the demo host: %s\n", err.c_str());
  return false;
}

constexpr char kPassword[] = "secret";
// The Morvik's first NIC device on the demo host, as the shell lists it.
constexpr char kMorvikNic[] = "(eth3)";

struct Timed {
  double wallMs = 0, cpuMs = 0, agentCpuMs = 0;
  bool answered = false;
};

// One interactive shell, its device selected.
class Shell {
 public:
  Shell(const std::vector<std::string>& args, const std::string& root, const std::string& home, pid_t agent)
      : pty_(PELORCLI, args, {"VTDM_SYSROOT=" + root, "HOME=" + home}), agent_(agent) {}
  pid_t Pid() const { return pty_.Pid(); }

  // Lists the NIC devices and selects the Morvik's: false when the shell
  // did not come up or the device is not listed.
  bool Select() {
    alarm(kCommandLimitSec);
    if (!pty_.Started() || !pty_.WaitFor("\\host\\0>")) return false;
    pty_.Mark();
    pty_.TypeKeys("list ndis\r");
    if (!pty_.WaitFor(">")) return false;
    const std::string listed = pty_.Output();
    const size_t at = listed.rfind(kMorvikNic);
    if (at == std::string::npos) return false;
    const size_t line = listed.rfind('\n', at);
    const int number = atoi(listed.c_str() + (line == std::string::npos ? 0 : line + 1));
    number_ = number;
    prompt_ = "\\L2NIC\\" + std::to_string(number) + ">";
    pty_.Mark();
    pty_.TypeKeys("select " + std::to_string(number) + "\r");
    const bool selected = pty_.WaitFor(prompt_);
    alarm(kCommandLimitSec * 4);
    return selected;
  }

  // One command from its keys to the next prompt.
  Timed Run(const std::string& command) {
    Timed t;
    ++made_;
    alarm(kCommandLimitSec);
    const double t0 = NowMs(), c0 = CpuMsOf(Pid()), a0 = agent_ > 0 ? CpuMsOf(agent_) : 0;
    pty_.Mark();
    pty_.TypeKeys(command + "\r");
    t.answered = pty_.WaitFor(prompt_);
    t.wallMs = NowMs() - t0;
    t.cpuMs = CpuMsOf(Pid()) - c0;
    t.agentCpuMs = agent_ > 0 ? CpuMsOf(agent_) - a0 : 0;
    alarm(kCommandLimitSec * 4);
    answered_ += t.answered;
    return t;
  }
  const std::string& Output() const { return pty_.Output(); }
  int Number() const { return number_; }
  size_t made() const { return made_; }
  size_t answered() const { return answered_; }
  void Quit() { pty_.TypeKeys("q\r"); }

 private:
  vtdm_test::PtySession pty_;
  pid_t agent_;
  std::string prompt_;
  int number_ = 0;
  size_t made_ = 0, answered_ = 0;
};

std::string Jumbo(int i) { return std::string("cfg Advanced \"Jumbo Packet=") + (i % 2 ? "9000" : "6000") + "\""; }

struct Side {
  std::vector<double> wall, cpu;  // cpu: the shell's, and the agent's on the remote road
  std::vector<double> agentCpu;   // the agent's share of it
  void Add(const Timed& t) {
    wall.push_back(t.wallMs), cpu.push_back(t.cpuMs + t.agentCpuMs), agentCpu.push_back(t.agentCpuMs);
  }
};

void PrintSide(const char* label, const Timed* first, const Side& s) {
  if (first != nullptr) printf("  %-34s first %7.1f ms;", label, first->wallMs);
  else printf("  %-34s                 ", label);
  printf(" warm %7.1f ms [p10-p90 %.1f-%.1f]; cpu %6.1f ms [%.1f-%.1f]", Median(s.wall), Quantile(s.wall, 0.1),
         Quantile(s.wall, 0.9), Median(s.cpu), Quantile(s.cpu, 0.1), Quantile(s.cpu, 0.9));
  if (Median(s.agentCpu) > 0) printf(", the agent's %.1f ms", Median(s.agentCpu));
  printf("\n");
}

void PrintRatio(const char* label, const std::vector<double>& r) {
  printf("  %-44s %.2f [p10-p90 %.2f-%.2f]\n", label, Median(r), Quantile(r, 0.1), Quantile(r, 0.9));
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  struct sigaction stop = {};
  stop.sa_handler = Stop;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &stop, nullptr);
  if (!vtlx_test::TakePortmapper(&g_stopped)) {
    fprintf(stderr, "no portmapper to register with\n");
    return 1;
  }
  char folder[] = "/tmp/remote-change-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  Leftovers leftovers;
  leftovers.folder = folder;
  const std::string local = leftovers.folder + "/local", remote = leftovers.folder + "/remote",
                    clientRoot = leftovers.folder + "/client", home = leftovers.folder + "/home";
  if (!Build(local) || !Build(remote) || !Build(clientRoot, "demo-client")) return 1;
  // Changes through the agent need its configuration password.
  const std::string passwordFile = leftovers.folder + "/password";
  std::ofstream(passwordFile) << kPassword << "\n";
  if (bench::RunOnce(bench::Command{{VTSIM, "agent-password"}, {{"VTDM_SYSROOT", remote}}, passwordFile}).status !=
      0) {
    fprintf(stderr, "cannot give the agent its password\n");
    return 1;
  }
  if (g_stopped) return 1;
  pmap_unset(252525, 1);
  const pid_t agent = fork();
  leftovers.agent = agent;
  if (agent == 0) {
    setenv("VTDM_SYSROOT", remote.c_str(), 1);
    if (chdir(folder) != 0) _exit(127);
    // The agent's own lines go to a file of the bench's folder.
    const int out = open("agent.out", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execl(VTLXREMOTE, VTLXREMOTE, static_cast<char*>(nullptr));
    _exit(127);
  }
  g_guarded[2] = agent;
  CLIENT* client = nullptr;
  for (int i = 0; i < 600 && client == nullptr && !g_stopped; ++i) {
    usleep(100 * 1000);
    client = clnt_create("localhost", 252525, 1, "tcp");
  }
  if (client == nullptr) {
    fprintf(stderr, "the agent did not register\n");
    return 1;
  }
  clnt_destroy(client);

  struct sigaction guard = {};
  guard.sa_handler = Guard;
  sigaction(SIGALRM, &guard, nullptr);
  const double benchStart = NowMs();
  const std::string loadBefore = LoadAverage();
  // The remote shell's home remembers the agent's host, so that the shell
  // shows it as host 1 beside its own host 0 (a demo host of its own under
  // another name); the local shell's home remembers none.
  const std::string remoteHome = home + "-remote";
  if (bench::RunOnce(bench::Command{{PELORCLI, "-r", "127.0.0.1", "-u", "root", "-p", kPassword, "-protocol", "rpc",
                                     "-persist", "list"},
                                    {{"VTDM_SYSROOT", clientRoot}, {"HOME", remoteHome}},
                                    ""})
          .status != 0) {
    fprintf(stderr, "the remote shell's home cannot remember the agent's host\n");
    return 1;
  }
  Shell localShell({}, local, home, -1);
  Shell remoteShell({}, clientRoot, remoteHome, agent);
  g_guarded[0] = localShell.Pid(), g_guarded[1] = remoteShell.Pid();
  for (Shell* shell : {&localShell, &remoteShell}) {
    if (shell->Select()) continue;
    fprintf(stderr, "the %s shell did not list and select the Morvik's NIC device:\n%s\n", shell == &localShell ? "local" : "remote", shell->Output().c_str());
    return 1;
  }
  if (remoteShell.Number() <= localShell.Number()) {
    fprintf(stderr, "the remote shell selected its own host's device, not host 1's:\n%s\n", remoteShell.Output().c_str());
    return 1;
  }
  // The first change of each shell, then the pairs.
  const Timed firstLocal = localShell.Run(Jumbo(1)), firstRemote = remoteShell.Run(Jumbo(1));
  Side localChange, remoteChange, localInfo, remoteInfo;
  std::vector<double> wallRatio, cpuRatio, ownWallRatio, ownCpuRatio;
  bool ok = firstLocal.answered && firstRemote.answered;
  for (int i = 0; i < pairs && !g_stopped && NowMs() - benchStart < kBenchLimitSec * 1000.0; ++i) {
    Timed lc, rc, li, ri;
    const std::string change = Jumbo(i);
    if (i % 2 == 0) {
      lc = localShell.Run(change), rc = remoteShell.Run(change);
      li = localShell.Run("info"), ri = remoteShell.Run("info");
    } else {
      rc = remoteShell.Run(change), lc = localShell.Run(change);
      ri = remoteShell.Run("info"), li = localShell.Run("info");
    }
    ok = ok && lc.answered && rc.answered && li.answered && ri.answered;
    localChange.Add(lc), remoteChange.Add(rc), localInfo.Add(li), remoteInfo.Add(ri);
    if (lc.wallMs > 0) wallRatio.push_back(rc.wallMs / lc.wallMs);
    if (lc.cpuMs > 0) cpuRatio.push_back((rc.cpuMs + rc.agentCpuMs) / lc.cpuMs);
    const double localOwn = lc.wallMs - li.wallMs, remoteOwn = rc.wallMs - ri.wallMs;
    const double localOwnCpu = lc.cpuMs - li.cpuMs,
                 remoteOwnCpu = rc.cpuMs + rc.agentCpuMs - ri.cpuMs - ri.agentCpuMs;
    if (localOwn > 0) ownWallRatio.push_back(remoteOwn / localOwn);
    if (localOwnCpu > 0) ownCpuRatio.push_back(remoteOwnCpu / localOwnCpu);
  }
  alarm(0);
  localShell.Quit();
  remoteShell.Quit();
  printf("cfg Advanced \"Jumbo Packet=...\" in a running shell, %zu pairs (load %s -> %s)\n", wallRatio.size(),
         loadBefore.c_str(), LoadAverage().c_str());
  printf("  commands: local shell %zu made, %zu answered; remote shell %zu made, %zu answered\n", localShell.made(),
         localShell.answered(), remoteShell.made(), remoteShell.answered());
  PrintSide("local shell, change", &firstLocal, localChange);
  PrintSide("local shell, info (no change)", nullptr, localInfo);
  PrintSide("remote shell, change (+ agent cpu)", &firstRemote, remoteChange);
  PrintSide("remote shell, info (+ agent cpu)", nullptr, remoteInfo);
  PrintRatio("ratio remote / local change, wall:", wallRatio);
  PrintRatio("ratio remote / local change, cpu (agent in):", cpuRatio);
  PrintRatio("ratio of the change's own cost, wall:", ownWallRatio);
  PrintRatio("ratio of the change's own cost, cpu:", ownCpuRatio);
  printf("  (aim: within 1.5)\n");
  return ok ? 0 : 1;
}
