// The adapter configuration-file commands (NIC partitioning, SR-IOV, VLAN
// table) run one-shot on demo hosts of the test program's own, locally on
// one and through an agent serving the same host built on a root of its
// own: the run on either road, the files the commands read, the simulated
// adapters' NVRAM as the tests read it back, and the loop over refused
// files that must leave the adapters of both hosts as they were.
#ifndef VTDM_TESTS_CLI_COMMANDS_ADAPTER_FILE_RUN_H
#define VTDM_TESTS_CLI_COMMANDS_ADAPTER_FILE_RUN_H

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "HostBuilder.h"
#include "RemoteTestUtil.h"
#include "SimHost.h"
#include "SimNvmLayout.h"
#include "SimPort.h"
#include "TestRoot.h"

namespace clicmd_test {

// What the command printed after the banner and the line that ends it.
inline std::string Shown(const RunResult& run) {
  std::string text = AfterBanner(run.out);
  return text.compare(0, 2, "\r\n") == 0 ? text.substr(2) : text;
}

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first bytes of the port's NVRAM image of the type; empty when it
// cannot be read.
inline std::vector<uint8_t> NvramImage(const std::string& root, const char* ifname, uint32_t type, size_t bytes) {
  std::vector<uint8_t> image(bytes, 0);
  std::unique_ptr<vtdm::sim::SimPort> port = vtdm::sim::SimPort::Open(root, ifname);
  if (!port || !port->ReadImage("nvram.bin", vtdm::SimNvmImageStart(type), image.data(), image.size())) image.clear();
  return image;
}

// The big-endian word at the offset; 0xDEADBEEF past the image's end.
inline uint32_t Word(const std::vector<uint8_t>& image, size_t offset) {
  if (image.size() < offset + 4) return 0xDEADBEEF;
  return static_cast<uint32_t>(image[offset]) << 24 | static_cast<uint32_t>(image[offset + 1]) << 16 |
         static_cast<uint32_t>(image[offset + 2]) << 8 | image[offset + 3];
}

// The demo Zr4 adapter's configuration options (its first port's state).
inline std::string Zr4Options(const std::string& root) {
  const std::string state = ReadWhole(root + "/sim/eth5/state");
  const size_t at = state.find("nvm_cfg=");
  if (at == std::string::npos) return std::string();
  const size_t end = state.find('\n', at);
  return state.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
}

// One option of the Zr4 adapter for one entity (port or function); "absent"
// when it has none.
inline std::string Zr4Option(const std::string& root, int option, int entity) {
  const std::string options = "," + Zr4Options(root) + ",";
  const std::string key = "," + std::to_string(option) + ":" + std::to_string(entity) + ":";
  const size_t at = options.find(key);
  if (at == std::string::npos) return "absent";
  const size_t start = at + key.size();
  return options.substr(start, options.find(',', start) - start);
}

// A suite's two hosts, one recipe built twice: PelorCli's (the local road's)
// and the agent's, equal hosts that share no file, segment or lock.
struct TwoHosts {
  explicit TwoHosts(const std::function<std::string()>& build) : local(build()), agent(build()) {}
  // The host a road's commands reach.
  const std::string& Of(bool remote) const { return remote ? agent : local; }

  std::string local;
  std::string agent;
};

// A file the apply must refuse, on the adapter at bdf, with its message and
// the exit status of the run.
struct RefusedFile {
  const char* bdf;
  std::string file;
  std::string message;
  int status = 0;
};

// Both roads: PelorCli's own on its root and an agent's, on a root of its
// own, that takes changes with the configuration password. A suite starts
// the agent on the agent's root in its SetUpTestSuite.
class AdapterFileRoads : public ::testing::Test {
 protected:
  static void StartAgent(const std::string& root) {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    agent_.reset(new vtlx_test::AgentProcess(root, remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }

  // A one-shot command on the target kind's object at bdf, by PelorCli on
  // root: on that host, or on the agent's through the agent.
  RunResult RunOn(const std::string& root, bool remote, const char* kind, const char* bdf,
                  const std::string& command) {
    std::vector<std::string> words{"-t", kind, "-f", "bdf", "-i", bdf, command};
    if (remote) {
      std::vector<std::string> all = RemoteWords();
      all.insert(all.end(), words.begin(), words.end());
      words = all;
    }
    return pelorcli_test::RunPelorCli(words, home_.path(), root);
  }
  RunResult RunOnAdapter(const std::string& root, bool remote, const char* bdf, const std::string& command) {
    return RunOn(root, remote, "phyadapters", bdf, command);
  }

  // A file of the test's folder with the text; its path.
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = files_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Applies each file with "<apply> <path>" on the adapter, on the local road
  // and, for the first three, through the agent: each answers 0, prints its
  // message, and the state that `state` reads of a host's root stays as it
  // was before the first, on both hosts.
  template <class State>
  void ExpectRefused(const TwoHosts& hosts, const std::string& apply, const std::vector<RefusedFile>& cases,
                     State state) {
    const auto localBefore = state(hosts.local);
    const auto agentBefore = state(hosts.agent);
    int n = 0;
    for (const RefusedFile& c : cases) {
      for (bool remote : {false, true}) {
        if (remote && n >= 3) continue;
        SCOPED_TRACE(std::to_string(n) + (remote ? " remote" : " local"));
        const std::string path = File("refused" + std::to_string(n) + ".xml", c.file);
        RunResult run = RunOnAdapter(hosts.local, remote, c.bdf, apply + " " + path);
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.message, Shown(run));
        EXPECT_TRUE(state(hosts.local) == localBefore);
        EXPECT_TRUE(state(hosts.agent) == agentBefore);
      }
      ++n;
    }
  }

  vtdm_test::ScopedTempDir home_{"home"};
  vtdm_test::ScopedTempDir files_{"files"};
  static inline std::unique_ptr<vtlx_test::AgentProcess> agent_;
};

}  // namespace clicmd_test

#endif
