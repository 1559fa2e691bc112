// The adapter context's "upgrade -mbi <package>" run one-shot on a demo host
// of this program's own, on the local host (host 0) and through an agent
// serving a second build of the demo host on a root of its own (host 1, as
// on a machine of its own), which takes the package behind the
// configuration password. The packages are built by the test for each
// adapter's PCI ids. The Zr4 adapter's firmware keeps what it receives, in
// order, at NVRAM address 0 in its "upgrade.bin"; the Morvik adapter's
// images land in its NVRAM, where its extended directory lists them; the
// second-generation adapter takes no package. The printed texts are
// hand-written from the adapter processor's and the upgrade codes' texts.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "AdapterFileRun.h"
#include "MbiPackage.h"
#include "MorvikNvram.h"
#include "PackageBuilder.h"
#include "SimAdapter.h"

using clicmd_test::Golden;
using clicmd_test::ReadWhole;
using clicmd_test::Shown;
using morvik_nvram::Listed;
using morvik_nvram::ListedImage;
using pelorcli_test::RunResult;

namespace {

constexpr char kZr4[] = "05:00";
constexpr char kZr4If[] = "eth5";
constexpr char kMorvik[] = "04:00";
constexpr char kMorvikIf[] = "eth3";
constexpr char kSecondGen[] = "03:00";
constexpr char kSecondGenIf[] = "eth1";

// The roads of a run: the local host, and host 1 through the agent.
constexpr bool kRoads[] = {true, false};

void PutLe(std::string* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b->push_back(static_cast<char>(v >> (8 * k)));
}

std::string BeBytes(std::initializer_list<uint32_t> words) {
  std::string b;
  for (uint32_t w : words)
    for (int k = 3; k >= 0; --k) b.push_back(static_cast<char>(w >> (8 * k)));
  return b;
}

// A stored Morvik image's check word: the CRC-32 (IEEE 802.3, reflected)
// of its bytes, least significant byte first.
std::string CheckWord(const std::string& b) {
  uint32_t c = 0xFFFFFFFF;
  for (unsigned char byte : b) {
    c ^= byte;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  std::string w;
  PutLe(&w, ~c);
  return w;
}

// An image file's words (least significant byte first) as the NVRAM holds
// them (most significant byte first).
std::string WordsReversed(std::string b) {
  for (size_t i = 0; i + 4 <= b.size(); i += 4) std::swap(b[i], b[i + 3]), std::swap(b[i + 1], b[i + 2]);
  return b;
}

// A Morvik image behind its append header: magic, image version, tag, a
// reserved word, the byte count (little-endian words).
std::string Appended(uint32_t tag, const std::string& data) {
  std::string h;
  for (uint32_t w : {0x669955AAu, 1u, tag, 0u, static_cast<uint32_t>(data.size())}) PutLe(&h, w);
  return h + data;
}

// The 32-byte header the Zr4 command puts before an image that has none:
// magic, format 3, the image type, flags, then the byte count.
std::string Zr4Header(uint32_t type, uint32_t byteCnt) {
  std::string h;
  for (uint32_t w : {0x669955AAu, 3u, type, 0x400000u, 0u, 0u, byteCnt, 0u}) PutLe(&h, w);
  return h;
}

uint16_t PciId(const std::string& root, const char* ifname, const char* name) {
  return static_cast<uint16_t>(std::stoul(ReadWhole(root + "/sys/class/net/" + ifname + "/device/" + name), nullptr, 16));
}

class FwUpgrade : public clicmd_test::AdapterFileRoads {
 protected:
  static void SetUpTestSuite() { StartAgent(AgentRoot()); }

  // PelorCli's root (host 0), where the packages are written.
  static const std::string& Root() {
    static const std::string root = vtdm_test::BuildHost("demo");
    return root;
  }
  // The agent's root (host 1): the same adapters, none of the same files.
  static const std::string& AgentRoot() {
    static const std::string root = vtdm_test::BuildHost("demo");
    return root;
  }
  // The root of the host a road reaches.
  static const std::string& HostRoot(bool remote) { return remote ? AgentRoot() : Root(); }

  RunResult Run(bool remote, const char* bdf, const std::string& command, const char* password = "secret") {
    return RunWords(remote, {"-t", "phyadapters", "-f", "bdf", "-i", bdf, command}, password);
  }
  // The host's own command words on a road.
  RunResult RunWords(bool remote, std::vector<std::string> words, const char* password = "secret") {
    if (remote) words.insert(words.begin(), {"-r", "127.0.0.1", "-u", "root", "-p", password, "-protocol", "rpc"});
    return pelorcli_test::RunPelorCli(words, home_.path(), Root());
  }

  // A file under the demo root (the package reader reads paths there).
  std::string RootFile(const std::string& name, const std::string& bytes) {
    const std::string path = Root() + "/tmp/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // What the run printed with the root and the name of the package's
  // private folder (mkdtemp's six characters) in fixed words.
  static std::string Printed(const RunResult& run) {
    std::string text = Shown(run);
    for (size_t at; (at = text.find(Root())) != std::string::npos;) text.replace(at, Root().size(), "<root>");
    const std::string folder = "/vtfwpkg.";
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1))
      text.replace(at + folder.size(), std::min<size_t>(6, text.size() - at - folder.size()), "XXXXXX");
    return text;
  }

  static std::string AdapterFile(bool remote, const char* ifname, const char* name) {
    return ReadWhole(vtdm::SimAdapterDir(HostRoot(remote), ifname) + "/" + name);
  }

  // The agent's upload folders under its root's /tmp.
  static std::vector<std::string> UploadFolders() {
    std::vector<std::string> found;
    if (DIR* d = opendir((AgentRoot() + "/tmp").c_str())) {
      while (const dirent* e = readdir(d))
        if (std::string(e->d_name).rfind("vtlxremote-fwupg-", 0) == 0) found.push_back(e->d_name);
      closedir(d);
    }
    return found;
  }

  // A package of the images for the adapter behind ifname, of the version
  // and date spec gives.
  static std::string Package(const char* ifname, vtdm_test::MbiSpec s, const std::vector<vtdm_test::PkgImage>& images) {
    s.images = images;
    s.cards = {{PciId(Root(), ifname, "vendor"), PciId(Root(), ifname, "device"),
                PciId(Root(), ifname, "subsystem_vendor"), PciId(Root(), ifname, "subsystem_device"),
                (1u << images.size()) - 1}};
    const vtdm_test::Bytes pkg = vtdm_test::BuildMbi(s);
    return std::string(pkg.begin(), pkg.end());
  }

  // A Zr4 package of a bundle (two images behind the bundle header, the
  // second of mimBytes) for the demo Zr4's PCI ids; *sent gets what the
  // adapter's firmware must receive for it: the bundle with its images'
  // types moved to the bundle that does not run (the demo's running bundle
  // is 0).
  std::string Zr4Package(uint8_t major, std::string* sent, uint32_t mimBytes = 16) {
    std::string bundle;
    for (uint32_t w : {0xBDBDBDBDu, 1u, 2u, 3u}) PutLe(&bundle, w);
    const size_t timAt = bundle.size();
    bundle += Zr4Header(1, 16) + std::string(16, 't');
    const size_t mimAt = bundle.size();
    bundle += Zr4Header(3, mimBytes);
    for (uint32_t i = 0; i < mimBytes; ++i) bundle.push_back(static_cast<char>('m' + (major + i / 4096) % 8));
    vtdm_test::MbiSpec spec;
    spec.major = major;
    const std::string package =
        Package(kZr4If, spec, {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(bundle.begin(), bundle.end())}});
    *sent = bundle;
    (*sent)[timAt + 8] = 2;
    (*sent)[mimAt + 8] = 4;
    return package;
  }
};

// A Zr4 package on each road: the start line and the text of code 95 (the
// images are in; the adapter takes them at its next reboot), on the local
// host with the package command's own lines between them (through the agent
// they are the agent's); the firmware received the bundle with its images
// moved to the bundle that does not run, each road its own package's bytes
// after what it had before. The agent's package (300 KB) is longer than the
// longest piece of a request the RPC library sends on its own.
TEST_F(FwUpgrade, AZr4PackageReachesTheFirmwareOnBothRoads) {
  for (bool remote : kRoads) {
    SCOPED_TRACE(remote ? "host 1" : "host 0");
    std::string sent;
    const std::string package =
        RootFile(remote ? "zr4-remote.bin" : "zr4-local.bin",
                 Zr4Package(remote ? 98 : 96, &sent, remote ? 300000 : 16));
    const std::string before = AdapterFile(remote, kZr4If, "upgrade.bin");
    RunResult run = Run(remote, kZr4, "upgrade -mbi " + package);
    EXPECT_EQ(0, run.status) << run.out;
    // The local road names the package as it was given: "<package>".
    RunResult named = run;
    for (size_t at; (at = named.out.find(package)) != std::string::npos;) named.out.replace(at, package.size(), "<package>");
    EXPECT_EQ(Golden(remote ? "upgrade_reboot.txt" : "upgrade_zr4_local.txt"), Printed(named));
    const std::string after = AdapterFile(remote, kZr4If, "upgrade.bin");
    ASSERT_GE(after.size(), before.size() + sent.size());
    EXPECT_EQ(before, after.substr(0, before.size()));
    EXPECT_EQ(sent, after.substr(before.size(), sent.size()));
  }
}

// The second-generation adapter takes no package: only the Morvik and Zr4
// families read one, so even a package that names the adapter is refused
// before anything runs (code 126): on each road the start line and that
// code's text, the code as the exit status, and the NVRAM as it was.
TEST_F(FwUpgrade, ASecondGenerationAdapterTakesNoPackageOnEitherRoad) {
  for (bool remote : kRoads) {
    SCOPED_TRACE(remote ? "host 1" : "host 0");
    const std::string before = AdapterFile(remote, kSecondGenIf, "nvram.bin");
    ASSERT_FALSE(before.empty());
    vtdm_test::MbiSpec spec;
    const std::string package =
        RootFile(remote ? "secondgen-remote.bin" : "secondgen-local.bin",
                 Package(kSecondGenIf, spec, {{vtdm::mbi::kRegionRBX, vtdm_test::Bytes(64, 0x5A)}}));
    RunResult run = Run(remote, kSecondGen, "upgrade -mbi " + package);
    EXPECT_EQ(126, run.status) << run.out;
    EXPECT_EQ(Golden("upgrade_not_this_device.txt"), Shown(run));
    EXPECT_TRUE(before == AdapterFile(remote, kSecondGenIf, "nvram.bin"));
  }
}

// A wrong configuration password: the agent answers -3 (a code without a
// text of its own, so the run exits with the status of an operation that
// failed, 1058, of which the exit status keeps 34), stores no package and
// nothing reaches the adapter.
TEST_F(FwUpgrade, AWrongAgentPasswordWritesNothing) {
  std::string sent;
  const std::string package = RootFile("zr4-refused.bin", Zr4Package(97, &sent));
  const std::string before = AdapterFile(true, kZr4If, "upgrade.bin");
  const std::vector<std::string> folders = UploadFolders();
  RunResult run = Run(true, kZr4, "upgrade -mbi " + package, "wrong");
  EXPECT_EQ(1058 & 0xFF, run.status) << run.out;
  EXPECT_EQ(Golden("upgrade_undefined.txt"), Shown(run));
  EXPECT_EQ(before, AdapterFile(true, kZr4If, "upgrade.bin"));
  EXPECT_EQ(folders, UploadFolders());
  EXPECT_NE(std::string::npos, agent_->Out().find("FWUPG_1_IMPL : configuration password mismatch, nothing stored"));
}

// A Morvik package of management firmware (MFW1 and its SWIM image behind
// their append headers) on each road, the agent's first: the start line,
// locally the lines of the checksum checks before and after the package is
// written, and the text of code 95. The extended
// directory then lists both images, loaded at 0x08000010 by the management
// processor (load code 2), each stored with its words most significant
// byte first and its check word after it; on the
// first road they lie one after the other from the first free byte after
// the fixed regions (0xC28). The shared configuration records the
// package's version (major in the top byte) and date (month, day, the
// year's two bytes swapped). After the host's "refresh" the adapter's
// hardware information shows the package version as "MBI Version" and, as
// "Bootcode Version", the version word (0x1C) of the management firmware
// image the bootstrap now names.
TEST_F(FwUpgrade, AMorvikPackageUpgradesOnBothRoads) {
  const uint32_t kTagMfw1 = 0x3177666D, kTypeMfw1 = 0x20000003;
  const uint32_t kTagSwim1 = 0x73776949, kTypeSwim1 = 0xE0000001;
  for (bool remote : kRoads) {
    SCOPED_TRACE(remote ? "host 1" : "host 0");
    const std::string nvram = vtdm::SimAdapterDir(HostRoot(remote), kMorvikIf) + "/nvram.bin";
    const char fill = remote ? 'r' : 'l';
    std::string mfw(256, fill);
    const std::string swim(128, static_cast<char>(fill + 1));
    std::string version;
    PutLe(&version, remote ? 0x07100400u : 0x07100500u);
    mfw.replace(0x1C, 4, version);
    const std::string bundle = Appended(kTagMfw1, mfw) + Appended(kTagSwim1, swim);
    vtdm_test::MbiSpec spec;
    spec.major = remote ? 1 : 2, spec.minor = 4, spec.sub = 7;
    spec.month = 5, spec.day = 20, spec.year = 2019;
    const std::string package =
        RootFile(remote ? "morvik-remote.bin" : "morvik-local.bin",
                 Package(kMorvikIf, spec, {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(bundle.begin(), bundle.end())}}));
    RunResult run = Run(remote, kMorvik, "upgrade -mbi " + package);
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(Golden(remote ? "upgrade_reboot.txt" : "upgrade_morvik_local.txt"), Printed(run));
    const std::string nv = ReadWhole(nvram);
    const Listed m = ListedImage(nv, kTypeMfw1), s = ListedImage(nv, kTypeSwim1);
    EXPECT_EQ(WordsReversed(mfw) + CheckWord(WordsReversed(mfw)), m.image);
    EXPECT_EQ(swim + CheckWord(swim), s.image);
    ASSERT_EQ(12u, m.entry.size());
    ASSERT_EQ(12u, s.entry.size());
    EXPECT_EQ(BeBytes({0x08000010, 0x22000000 | 0x3 | 260}), m.entry.substr(0, 8));
    EXPECT_EQ(BeBytes({0x08000010, 0xE2000000 | 0x1 | 132}), s.entry.substr(0, 8));
    if (remote) {
      EXPECT_EQ(BeBytes({0xC28}), m.entry.substr(8));
      EXPECT_EQ(BeBytes({0xC28 + 260}), s.entry.substr(8));
    }
    const Listed shared = ListedImage(nv, 0xE0000003);
    ASSERT_EQ(84u, shared.image.size());
    EXPECT_EQ(BeBytes({uint32_t{spec.major} << 24 | 4u << 16 | 7u << 8, 0x0514E307}), shared.image.substr(72, 8));
    const RunResult refresh = RunWords(remote, {"refresh"});
    EXPECT_EQ(0, refresh.status) << refresh.out;
    const RunResult info = Run(remote, kMorvik, "info hardware");
    EXPECT_EQ(0, info.status) << info.out;
    EXPECT_EQ(Golden(remote ? "info_morvik_remote.txt" : "info_morvik_local.txt"), Shown(info));
  }
}

}  // namespace
