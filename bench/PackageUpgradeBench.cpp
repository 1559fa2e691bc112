// The package upgrades ("upgrade -mbi") of the demo's Morvik adapter (bus 4)
// and Zr4 adapter (bus 5), each with a package of about 64 KiB, against
// writing the package's bytes to a file, beyond the library's start-up: each
// round runs the library's start-up alone, the upgrade (start-up, upgrade,
// stop) and dd writing the package, in turn, as whole processes; the
// adapter's simulated files are put back as they were before each upgrade,
// outside the time. The figure is the median over the rounds of
// (upgrade - start-up) / write, for wall and CPU time.
//   package_upgrade_bench [rounds]        (default 10)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "HostBuilder.h"
#include "PackageBuilder.h"
#include "ProcessPairs.h"
#include "ProgramRunner.h"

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
};

// One adapter's figures; false when a run failed.
bool Measure(const Case& c, const std::string& folder, const std::string& root, int rounds) {
  const std::vector<std::pair<std::string, std::string>> env = {{"VTDM_SYSROOT", root}, {"HOME", folder}};
  const std::string package = root + "/tmp/" + c.ifname + "-package.bin";
  const std::string bytes = Package(root, c.ifname, c.image());
  std::ofstream(package, std::ios::binary) << bytes;
  const std::string adapter = root + "/sim/" + c.ifname, kept = folder + "/" + c.ifname + ".kept";
  bool ok = Run({"cp", "-a", "--", adapter, kept});
  auto restore = [&] { return Run({"rm", "-rf", "--", adapter}) && Run({"cp", "-a", "--", kept, adapter}); };
  const bench::Command start{{LIBRARY_START}, env, ""};
  const bench::Command upgrade{{PACKAGE_UPGRADE_PROBE, c.bus, package, root + "/tmp/saved.bin"}, env, ""};
  const bench::Command write{
      {"/usr/bin/dd", "if=" + package, "of=" + folder + "/written.bin", "bs=64k", "conv=notrunc"}, {}, ""};
  const int first = bench::RunOnce(upgrade).status;
  if (first != 0) fprintf(stderr, "%s: the upgrade exited with %d\n", c.label, first);
  ok = ok && bench::RunOnce(start).status == 0 && first == 0 && restore();
  std::vector<double> wall, cpu, upgradeMs, startMs, writeMs;
  for (int i = 0; i < rounds; ++i) {
    const bench::Run s = bench::RunOnce(start), u = bench::RunOnce(upgrade), w = bench::RunOnce(write);
    ok = ok && restore() && s.status == 0 && u.status == 0 && w.status == 0;
    startMs.push_back(s.wallMs), upgradeMs.push_back(u.wallMs), writeMs.push_back(w.wallMs);
    if (w.wallMs > 0) wall.push_back((u.wallMs - s.wallMs) / w.wallMs);
    if (w.cpuMs > 0) cpu.push_back((u.cpuMs - s.cpuMs) / w.cpuMs);
  }
  printf("%s package of %zu bytes: library start-up %8.2f ms, upgrade %8.2f ms, dd write of the package %8.2f ms\n",
         c.label, bytes.size(), bench::Median(startMs), bench::Median(upgradeMs), bench::Median(writeMs));
  printf("%s (upgrade - start-up) / write: wall %6.2f cpu %6.2f (aim: within 10)%s\n", c.label, bench::Median(wall),
         bench::Median(cpu), ok ? "" : "  [a run failed]");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
  const bench::Folder kept("package-upgrade-bench");
  if (kept.path().empty()) return 1;
  const std::string root = kept.path() + "/root";
  if (!bench::BuildHost(vtdm::simhost::BundledHostText("demo"), "demo", root)) return 1;
  bool ok = Run({"mkdir", "-p", "--", root + "/tmp"});
  for (const Case& c : {Case{"Morvik", "4", "eth3", MorvikImage}, Case{"Zr4", "5", "eth5", Zr4Image}})
    ok = Measure(c, kept.path(), root, rounds) && ok;
  return ok ? 0 : 1;
}
