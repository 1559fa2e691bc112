// The ethtool of a simulated host, run as the library runs it: by name, from
// an argument vector, found in the root's usr/sbin.
#include "ProgramRunner.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vtdm_test {
namespace {

// Where the Zr4 driver's dump finds its two regions in the adapter's secure
// NVRAM (the simulated adapter's bootcfg.bin).
constexpr off_t kCfgAt = 0x10C000;
constexpr size_t kCfgBytes = 4240;
constexpr off_t kMetaAt = 0x10E000;

void WriteAt(const std::string& path, off_t at, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), at));
  close(fd);
}

// The configuration image 01 02 03 ... (every byte non-zero) and a META text
// followed by a NUL and bytes the dump must not carry.
void MarkZr4Nvram(const std::string& root) {
  std::string cfg(kCfgBytes, '\0');
  for (size_t i = 0; i < cfg.size(); ++i) cfg[i] = static_cast<char>(i % 251 + 1);
  const std::string nvm = root + "/sim/eth5/bootcfg.bin";
  WriteAt(nvm, kCfgAt, cfg);
  WriteAt(nvm, kMetaAt, std::string("array set nvm_cfg {}\0XXXX", 25));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(text.substr(at, nl - at));
  if (at < text.size()) out.push_back(text.substr(at));
  return out;
}

TEST(EthtoolStandIn, DumpOfAZr4PortCarriesItsConfigurationWordsReversedAndItsMetaText) {
  ScopedHost host("demo");
  MarkZr4Nvram(host.root());
  vtdm::RunResult r;
  ASSERT_TRUE(vtdm::RunProgram({"ethtool", "-d", "eth5"}, r)) << r.err;
  EXPECT_EQ("", r.err);
  // Records: idle check (8 bytes), the configuration's header and 4,240
  // bytes, the default configuration (10 bytes), the META text's header and
  // its 20 bytes: 4,286 bytes, 16 a line.
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(2u + 268u, lines.size()) << r.out.substr(0, 400);
  EXPECT_EQ("Offset\t\tValues", lines[0]);
  EXPECT_EQ("------\t\t------", lines[1]);
  EXPECT_EQ("0x0000:\t\t04 00 00 01 00 00 00 00 90 10 00 49 04 03 02 01", lines[2]);
  EXPECT_EQ("0x0010:\t\t08 07 06 05 0c 0b 0a 09 10 0f 0e 0d 14 13 12 11", lines[3]);
  // The image's last three words (bytes 4228-4239: d5 to e0), then the
  // default configuration's header.
  EXPECT_EQ("0x1090:\t\td8 d7 d6 d5 dc db da d9 e0 df de dd 06 00 00 4a", lines[2 + 0x109]);
  EXPECT_EQ("0x10a0:\t\t00 00 00 00 00 00 14 00 00 4b 61 72 72 61 79 20", lines[2 + 0x10a]);
  EXPECT_EQ("0x10b0:\t\t73 65 74 20 6e 76 6d 5f 63 66 67 20 7b 7d", lines.back());
  EXPECT_EQ('\n', r.out.back());
  for (size_t i = 2; i < lines.size(); ++i) {
    char address[16];
    snprintf(address, sizeof address, "0x%04zx:\t\t", (i - 2) * 16);
    EXPECT_EQ(0u, lines[i].find(address)) << lines[i];
  }
}

TEST(EthtoolStandIn, AnswersFromTheRootItWasStartedFrom) {
  ScopedHost marked("demo");
  MarkZr4Nvram(marked.root());
  ScopedHost plain("demo");
  vtdm::RunResult r;
  ASSERT_TRUE(vtdm::RunProgram({"ethtool", "-d", "eth5"}, r)) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("0x0000:\t\t04 00 00 01 00 00 00 00 90 10 00 49 00 00 00 00\n")) << r.out;
  EXPECT_EQ("-d eth5\n", ReadText(plain.root() + "/sim/log/ethtool.log"));
  EXPECT_FALSE(Exists(marked.root() + "/sim/log/ethtool.log"));
}

struct Refusal {
  std::vector<std::string> argv;
  int exit;
  const char* err;
};

TEST(EthtoolStandIn, RefusesWhatTheDriverDoesNotDoWithTheProgramsOwnTextsAndLogsEveryRun) {
  ScopedHost host("demo");
  WriteText(host.root() + "/lib/firmware/present.bin", "image");
  const Refusal refusals[] = {
      {{"ethtool", "-d", "eth3"}, 74, "Cannot get register dump: Operation not supported\n"},
      {{"ethtool", "-d", "eth99"}, 71, "Cannot get device settings: No such device\n"},
      {{"ethtool", "-d", "../eth5"}, 71, "Cannot get device settings: No such device\n"},
      {{"ethtool", "-d"}, 1, "ethtool: bad command line for -d\n"},
      {{"ethtool", "-d", "eth5", "more"}, 1, "ethtool: bad command line for -d\n"},
      {{"ethtool", "-f", "eth5", "xxtestdummy.bin"}, 1, "Flashing failed: No such file or directory\n"},
      {{"ethtool", "-f", "eth5", "present.bin"},
       1,
       "ethtool: flashing \"present.bin\" is not simulated on this host\n"},
      {{"ethtool", "-f", "eth3", "present.bin"}, 1, "Flashing failed: Operation not supported\n"},
      {{"ethtool", "-f", "eth5", "../present.bin"}, 1, "Flashing failed: Invalid argument\n"},
      {{"ethtool", "-f", "eth5", ".present.bin"}, 1, "Flashing failed: Invalid argument\n"},
      {{"ethtool", "-f", "eth99", "present.bin"}, 71, "Cannot get device settings: No such device\n"},
      {{"ethtool", "-f", "eth5"}, 1, "ethtool: bad command line for -f\n"},
      {{"ethtool", "-S", "eth0"}, 1, "ethtool: \"-S eth0\" is not simulated on this host\n"},
  };
  std::string log;
  for (const Refusal& c : refusals) {
    vtdm::RunResult r;
    EXPECT_FALSE(vtdm::RunProgram(c.argv, r)) << c.argv[1];
    EXPECT_TRUE(r.started);
    EXPECT_EQ(c.exit, r.exitStatus) << c.argv[1] << " " << c.err;
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ("", r.out);
    for (size_t i = 1; i < c.argv.size(); ++i) log += (i == 1 ? "" : " ") + c.argv[i];
    log += "\n";
  }
  EXPECT_EQ(log, ReadText(host.root() + "/sim/log/ethtool.log"));
}

}  // namespace
}  // namespace vtdm_test
