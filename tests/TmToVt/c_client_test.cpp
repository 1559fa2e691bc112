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

std::string Hex4(int v) {
  char buf[8];
  snprintf(buf, sizeof buf, "%04x", v);
  return buf;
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
  std::string summary;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, id;
    words >> kind >> id;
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
