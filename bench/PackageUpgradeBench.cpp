// The package upgrades ("upgrade -mbi", no reset, forced, as PelorCli asks
// for them) of the demo's Morvik adapter (bus 4) and Zr4 adapter (bus 5),
// each with a package of about 64 KiB, against writing the package's bytes
// to a file, both in this one process with the library started: the first
// upgrade and the first write, then pairs of an upgrade and a write in
// turn, with the spread of the pairs' ratios, wall and CPU time. The
// adapter's simulated files are put back as they were before each upgrade,
// outside the time. An upgrade counts only when its return code is 95 (the
// images are in; the adapter takes them at its next reboot).
//   package_upgrade_bench [pairs]        (default 15)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "FunctionOnBus.h"
#include "HostBuilder.h"
#include "InProcessPairs.h"
#include "PackageBuilder.h"
#include "ProgramRunner.h"
#include "SysRoot.h"
#include "VtDMAPI.h"
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The region of management firmware in a package's image table.
constexpr uint32_t kRegionMfw = 0x3177666D;
// A package's images together come to this.
constexpr size_t kImageBytes = 64 * 1024;

bool Run(const std::vector<std::string>& argv) {
  vtdm::RunResult r;
  return vtdm::RunProgram(argv, r) && r.exitStatus == 0;
}

void PutLe(std::string* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b->push_back(static_cast<char>(v >> (8 * k)));
}

uint16_t PciId(const std::string& root, const std::string& ifname, const char* name) {
  std::ifstream in(root + "/sys/class/net/" + ifname + "/device/" + name);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return static_cast<uint16_t>(strtoul(text.c_str(), nullptr, 16));
}

// A package of one management firmware image for the adapter behind ifname.
std::string Package(const std::string& root, const std::string& ifname, const std::string& image) {
  vtdm_test::MbiSpec s;
  s.major = 7;
  s.images = {{kRegionMfw, vtdm_test::Bytes(image.begin(), image.end())}};
  s.cards = {{PciId(root, ifname, "vendor"), PciId(root, ifname, "device"), PciId(root, ifname, "subsystem_vendor"),
              PciId(root, ifname, "subsystem_device"), 1}};
  const vtdm_test::Bytes b = vtdm_test::BuildMbi(s);
  return std::string(b.begin(), b.end());
}

// Morvik: the management firmware and its SWIM image, each behind its
// append header (magic, image version, tag, a reserved word, byte count).
std::string MorvikImage() {
  auto appended = [](uint32_t tag, const std::string& data) {
    std::string h;
    for (uint32_t w : {0x669955AAu, 1u, tag, 0u, static_cast<uint32_t>(data.size())}) PutLe(&h, w);
    return h + data;
  };
  const size_t swim = 4 * 1024;
  return appended(0x3177666D, std::string(kImageBytes - swim - 40, 'f')) +
         appended(0x73776949, std::string(swim, 's'));
}

// Zr4: a bundle of a TIM and a MIM, each behind the 32-byte header
// (magic, format 3, type, flags, two words, byte count, a word).
std::string Zr4Image() {
  auto header = [](uint32_t type, uint32_t bytes) {
    std::string h;
    for (uint32_t w : {0x669955AAu, 3u, type, 0x400000u, 0u, 0u, bytes, 0u}) PutLe(&h, w);
    return h;
  };
  std::string bundle;
  for (uint32_t w : {0xBDBDBDBDu, 1u, 2u, 3u}) PutLe(&bundle, w);
  bundle += header(1, 16) + std::string(16, 't');
  const uint32_t mim = static_cast<uint32_t>(kImageBytes - bundle.size() - 32);
  return bundle + header(3, mim) + std::string(mim, 'm');
}

struct Case {
  const char* label;
  const char* bus;
  const char* ifname;
  std::string (*image)();
  bool saves;  // the upgrade saves the whole NVRAM to the save file first
};

// One adapter's figures; false when a run failed.
bool Measure(const Case& c, const std::string& folder, const std::string& root, int pairs) {
  const std::string package = root + "/tmp/" + c.ifname + "-package.bin";
  const std::string bytes = Package(root, c.ifname, c.image());
  std::ofstream(package, std::ios::binary) << bytes;
  const std::string adapter = root + "/sim/" + c.ifname, kept = folder + "/" + c.ifname + ".kept";
  if (!Run({"cp", "-a", "--", adapter, kept})) return false;
  auto restore = [&] {
    const bool put = Run({"rm", "-rf", "--", adapter}) && Run({"cp", "-a", "--", kept, adapter});
    if (!put) fprintf(stderr, "%s: putting the adapter's files back failed\n", c.label);
    return put;
  };
  const VtDM_UINT32 function = bench::FunctionOnBus(static_cast<VtDM_UINT32>(strtoul(c.bus, nullptr, 0)));
  const std::string saved = root + "/tmp/saved.bin", written = folder + "/written.bin";
  auto upgrade = [&] {
    VtDM_UINT32 code = 1;
    if (function != 0) VtDM_FwUpg(function, 1, 1, "-mbi", package.c_str(), saved.c_str(), &code);
    if (code != 95) fprintf(stderr, "%s: the upgrade ended with %u\n", c.label, code);
    return code == 95;
  };
  auto write = [&] {
    const bool wrote = bench::WriteWholeFile(written, bytes);
    if (!wrote) fprintf(stderr, "%s: writing the package's bytes failed\n", c.label);
    return wrote;
  };
  // The bytes the upgrade itself must move, read and written as plainly:
  // the package read, the adapter's whole NVRAM read and written to a save
  // file that is then removed (the Morvik's upgrade saves it first; the
  // Zr4's keeps no save file), and the package's bytes written.
  const std::string nvram = adapter + "/nvram.bin", copy = folder + "/saved-copy.bin";
  auto moves = [&] {
    std::string read, image;
    bool moved = bench::ReadWholeFile(package, &read) && read.size() == bytes.size();
    if (moved && c.saves) {
      moved = bench::ReadWholeFile(nvram, &image) && !image.empty() && bench::WriteWholeFile(copy, image) && unlink(copy.c_str()) == 0;
    }
    moved = moved && bench::WriteWholeFile(written, read);
    if (!moved) fprintf(stderr, "%s: reading and writing the upgrade's bytes failed\n", c.label);
    return moved;
  };
  const bench::InProcessFigures f = bench::AlternateInProcess(pairs, upgrade, write, restore);
  char label[64];
  snprintf(label, sizeof label, "%s (%zu bytes)", c.label, bytes.size());
  bench::PrintInProcess(label, "upgrade", "write of the package", f, 10);
  const bench::InProcessFigures g = bench::AlternateInProcess(pairs, upgrade, moves, restore);
  printf("%s: %zu more pairs, against %s\n", label, g.wallRatio.size(),
         c.saves ? "reading the package, reading the NVRAM and writing it to a save file, writing the package"
                 : "reading the package and writing it");
  bench::PrintInProcessRepeats(label, "upgrade", "its bytes", g, 10);
  return f.ok && g.ok && restore();
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  const bench::Folder kept("package-upgrade-bench");
  if (kept.path().empty()) return 1;
  const std::string root = kept.path() + "/root";
  if (!bench::BuildHost(vtdm::simhost::BundledHostText("demo"), "demo", root)) return 1;
  bool ok = Run({"mkdir", "-p", "--", root + "/tmp"});
  setenv("VTDM_SYSROOT", root.c_str(), 1);
  setenv("HOME", kept.path().c_str(), 1);
  vtdm::ReloadSysRoot();
  const double loadBefore = bench::LoadAverage();
  if (!ok || VtDM_Initialize(0, 1) != 0) return 1;
  for (const Case& c : {Case{"Morvik", "4", "eth3", MorvikImage, true}, Case{"Zr4", "5", "eth5", Zr4Image, false}})
    ok = Measure(c, kept.path(), root, pairs) && ok;
  VtDM_UnInitialize();
  printf("load average %.1f before, %.1f after\n", loadBefore, bench::LoadAverage());
  return ok ? 0 : 1;
}
