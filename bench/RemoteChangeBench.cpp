// A change through the agent against the same change on the local road,
// each pair run in turn as whole PelorCli processes (wall and CPU time of
// PelorCli; the agent's own CPU is not counted):
//   cfg Advanced "Jumbo Packet=..." of the demo Morvik's first NIC device,
//   which takes 6000 and 9000 in turn so that every run writes;
//   bootcfg -t rbx -o restore of the same adapter's first port, restoring the
//   file a local save wrote before the rounds.
// Each road has a demo host of its own; the agent serves the remote one.
//   remote_change_bench [rounds]        (default 10)
// The agent registers with a portmapper of the bench's own (or, where
// namespaces are not permitted, with the machine's, which must then run). The
// bench's folder is removed and its agent stopped however it ends.
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "HostBuilder.h"
#include "PortmapperLock.h"
#include "ProcessPairs.h"
#include "ProgramRunner.h"

namespace {

volatile sig_atomic_t g_stopped = 0;
void Stop(int) { g_stopped = 1; }

// The bench's folder and its agent: the agent stopped and the folder
// removed however the bench ends.
struct Leftovers {
  std::string folder;
  pid_t agent = -1;
  ~Leftovers() {
    if (agent > 0) {
      kill(agent, SIGTERM);
      waitpid(agent, nullptr, 0);
    }
    vtdm::RunResult removed;
    if (!folder.empty()) vtdm::RunProgram({"rm", "-rf", "--", folder}, removed);
  }
};

bool Build(const std::string& root) {
  std::string err;
  vtdm::simhost::BuildStats stats;
  if (vtdm::simhost::BuildHostFromText(vtdm::simhost::BundledHostText("demo"), "demo", root, &stats, &err))
    return true;
  fprintf(stderr, "cannot build the demo host: %s\n", err.c_str());
  return false;
}

// The Morvik adapter's first port and NIC device on the demo host.
constexpr char kMorvikBdf[] = "04:00.00";
constexpr char kPassword[] = "secret";

struct Roads {
  std::string local, remote, home;

  bench::Command On(bool throughAgent, const std::vector<std::string>& words) const {
    std::vector<std::string> argv{PELORCLI};
    if (throughAgent) argv.insert(argv.end(), {"-r", "127.0.0.1", "-u", "root", "-p", kPassword, "-protocol", "rpc"});
    argv.insert(argv.end(), words.begin(), words.end());
    return bench::Command{argv, {{"VTDM_SYSROOT", throughAgent ? remote : local}, {"HOME", home}}, ""};
  }
  std::vector<bench::Command> Jumbo(bool throughAgent) const {
    std::vector<bench::Command> turns;
    for (const char* size : {"6000", "9000"})
      turns.push_back(On(throughAgent, {"-t", "ndis", "-f", "bdf", "-i", kMorvikBdf,
                                        std::string("cfg Advanced \"Jumbo Packet=") + size + "\""}));
    return turns;
  }
  std::vector<bench::Command> Restore(bool throughAgent, const std::string& file) const {
    return {On(throughAgent, {"-t", "phyports", "-f", "bdf", "-i", kMorvikBdf, "bootcfg -t rbx -o restore " + file})};
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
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
  Roads roads{leftovers.folder + "/local", leftovers.folder + "/remote", leftovers.folder + "/home"};
  if (!Build(roads.local) || !Build(roads.remote)) return 1;
  // Changes through the agent need its configuration password.
  const std::string passwordFile = leftovers.folder + "/password";
  std::ofstream(passwordFile) << kPassword << "\n";
  if (bench::RunOnce(bench::Command{{VTSIM, "agent-password"}, {{"VTDM_SYSROOT", roads.remote}}, passwordFile})
          .status != 0) {
    fprintf(stderr, "cannot give the agent its password\n");
    return 1;
  }
  if (g_stopped) return 1;
  pmap_unset(252525, 1);
  const pid_t agent = fork();
  leftovers.agent = agent;
  if (agent == 0) {
    setenv("VTDM_SYSROOT", roads.remote.c_str(), 1);
    if (chdir(folder) != 0) _exit(127);
    execl(VTLXREMOTE, VTLXREMOTE, static_cast<char*>(nullptr));
    _exit(127);
  }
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

  bench::Print("cfg Advanced Jumbo Packet, agent / local",
               bench::Alternate(rounds, roads.Jumbo(true), roads.Jumbo(false)), "(aim: within 1.5)");
  const std::string saved = leftovers.folder + "/rbx.xml";
  if (bench::RunOnce(roads.On(false, {"-t", "phyports", "-f", "bdf", "-i", kMorvikBdf,
                                      "bootcfg -t rbx -o save " + saved}))
          .status != 0) {
    fprintf(stderr, "cannot save the port's boot configuration\n");
    return 1;
  }
  bench::Print("bootcfg -t rbx -o restore, agent / local",
               bench::Alternate(rounds, roads.Restore(true, saved), roads.Restore(false, saved)), "");
  return 0;
}
