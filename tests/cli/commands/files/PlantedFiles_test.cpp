// What another local user can plant where an administrator names a file (a
// FIFO, a link of that user's own, a device), named to every PelorCli
// command that reads a file, one-shot on a demo root of this program's own:
// each run ends with a message that names the file, and the simulated
// adapters are byte for byte what they were. The messages are written by
// hand from the rule: "<file> is not a regular file (a FIFO, a device or a
// folder): it was not read." and "<file> is a link that belongs to another
// user: it was not followed."; the password file, which takes no link at
// all, keeps its own two texts.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AdapterFileRun.h"
#include "CommandRun.h"
#include "PlantedFiles.h"
#include "SimHost.h"
#include "TestRoot.h"

using clicmd_test::Body;
using pelorcli_test::RunResult;

namespace {

std::string PlantedFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file of the simulated adapters under <root>/sim but the request logs
// a run leaves behind (the "log" folder, the "...log=" lines of the state
// files).
void CollectSimFiles(const std::string& dir, const std::string& rel, std::map<std::string, std::string>& out) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || (rel.empty() && name == "log")) continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      CollectSimFiles(path, rel + name + "/", out);
      continue;
    }
    std::istringstream lines(PlantedFileText(path));
    std::string kept;
    for (std::string line; std::getline(lines, line);)
      if (line.find("log=") == std::string::npos) kept += line + "\n";
    out[rel + name] = kept;
  }
  closedir(d);
}

std::map<std::string, std::string> SimState(const std::string& root) {
  std::map<std::string, std::string> state;
  CollectSimFiles(root + "/sim", "", state);
  return state;
}

class PlantedFiles : public ::testing::Test {
 protected:
  // The demo with its Morvik adapter partitioned and a VLAN table in its
  // NVRAM (version 1, two ports), so each file command gets as far as its
  // file.
  static const std::string& Root() {
    static const std::string root = [] {
      const std::string built = vtdm_test::BuildHost("demo");
      constexpr uint32_t kVlanTableType = 0x80800001;
      std::vector<uint8_t> table(56 + 8 * 512, 0);
      table[3] = 1;   // version
      table[11] = 1;  // port 0 in filtering mode
      table[15] = 2;  // port 1 in QinQ mode
      std::unique_ptr<vtdm::sim::SimPort> port = vtdm::sim::SimPort::Open(built, "eth3");
      EXPECT_TRUE(port && port->WriteImage("nvram.bin", vtdm::SimNvmImageStart(kVlanTableType), table.data(),
                                           table.size()));
      return built;
    }();
    return root;
  }

  RunResult Run(const std::vector<std::string>& words) { return pelorcli_test::RunPelorCli(words, home_.path(), Root()); }

  vtdm_test::ScopedTempDir home_{"home"};
  vtdm_test::ScopedTempDir shared_{"shared"};
};

// The file-reading commands of the adapter and port contexts, and the
// package of an upgrade: each planted kind gives its message and an
// unchanged adapter, with the status of a file refused before the commit
// (1058, of which the exit status keeps 34), or for the upgrade the code of
// a package that cannot be read (13, "Failed to read NVRAM image file.").
TEST_F(PlantedFiles, AdapterAndPortCommandsNameThePlantedFileAndChangeNothing) {
  ASSERT_EQ(0u, geteuid()) << "the other user's files are made by root";
  const char kPlantedText[] = "<x/>";
  const std::vector<vtdm_test::PlantedFile> planted = vtdm_test::PlantFiles(shared_.path(), "xml", kPlantedText);
  vtdm_test::FifoHangGuard guard({planted[0].path}, kPlantedText);
  const std::string notRegular = " is not a regular file (a FIFO, a device or a folder): it was not read.\r\n";
  const std::string foreignLink = " is a link that belongs to another user: it was not followed.\r\n";
  const struct {
    const char* kind;
    const char* id;
    const char* command;
    int status;
  } commands[] = {
      {"phyadapters", "05:00", "cfg multi-function -c ", 1058 & 0xFF},
      {"phyadapters", "05:00", "cfg multi-function -o ", 1058 & 0xFF},
      {"phyadapters", "05:00", "cfg sriov -c ", 1058 & 0xFF},
      {"phyadapters", "04:00", "cfg VLAN -c ", 1058 & 0xFF},
      // The Morvik's iSCSI boot settings are its second port's, whose
      // partition carries the iSCSI device.
      {"phyports", "04:00.01", "bootcfg -t iscsi -o restore ", 1058 & 0xFF},
      {"phyports", "04:00.00", "bootcfg -t fcoe -o restore ", 1058 & 0xFF},
      {"phyports", "04:00.00", "bootcfg -t rbx -o restore ", 1058 & 0xFF},
      {"phyadapters", "05:00", "upgrade -mbi ", 13},
  };
  const auto before = SimState(Root());
  for (const auto& c : commands) {
    for (const vtdm_test::PlantedFile& p : planted) {
      SCOPED_TRACE(std::string(c.command) + "<" + p.kind + ">");
      const RunResult run = Run({"-t", c.kind, "-f", "bdf", "-i", c.id, c.command + p.path});
      const bool link = p.kind == std::string("link of another user");
      EXPECT_EQ(p.path + (link ? foreignLink : notRegular), Body(run.out));
      EXPECT_EQ(c.status, run.status);
    }
  }
  EXPECT_TRUE(before == SimState(Root()));
}

// The password file of a one-shot run, which is never read through a link:
// the command line is refused as any it cannot take (with the status-41
// text) before any host is reached.
TEST_F(PlantedFiles, PasswordFileIsNamedAndNothingIsReached) {
  ASSERT_EQ(0u, geteuid()) << "the other user's files are made by root";
  const char kPlantedText[] = "secret\n";
  const std::vector<vtdm_test::PlantedFile> planted = vtdm_test::PlantFiles(shared_.path(), "pw", kPlantedText);
  vtdm_test::FifoHangGuard guard({planted[0].path}, kPlantedText);
  const std::string notOwn = " must be a regular file of this user that no one else may read (mode 0600).\r\n";
  const std::string refused = "Invalid cmd, the command string should be enclosed within double quotes.\r\n\n";
  const std::string expected[] = {
      "The password file " + planted[0].path + notOwn,
      "Cannot open the password file " + planted[1].path + ": Too many levels of symbolic links.\r\n",
      "The password file " + planted[2].path + notOwn,
  };
  for (size_t i = 0; i < planted.size(); ++i) {
    SCOPED_TRACE(planted[i].kind);
    const RunResult run =
        Run({"-r", "127.0.0.1", "-u", "root", "-pfile", planted[i].path, "-protocol", "rpc", "list"});
    EXPECT_EQ(expected[i] + refused, Body(run.out));
    EXPECT_EQ(6, run.status);
  }
}

}  // namespace
