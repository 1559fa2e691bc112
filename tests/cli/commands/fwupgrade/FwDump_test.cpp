// The firmware dump and failing upgrades on both roads, on demo hosts of
// this program's own: the local host through the library in this process
// (or PelorCli's own), and the demo host built again on a root of its own
// through an agent (host 1). A remote host has no firmware dump.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "AdapterFileRun.h"
#include "MbiPackage.h"
#include "MorvikNvram.h"
#include "PackageBuilder.h"
#include "PlantedFiles.h"
#include "RemoteSettings.h"
#include "RemoteTestUtil.h"
#include "SimAdapter.h"
#include "Zv2Bootcode.h"

using clicmd_test::ReadWhole;

namespace fw_dump_roads {

constexpr uint32_t kSecondGenBus = 0x03, kMorvikBus = 0x04, kZr4Bus = 0x05;
constexpr char kSecondGenIf[] = "eth1", kSecondPortIf[] = "eth2", kMorvikIf[] = "eth3";
constexpr GAM_STATUS kNotImplemented = 0x70000002;
// The library's ends of an upgrade that ran (172, 173 with a reboot
// required), in the host API's space.
constexpr GAM_STATUS kUpgradeEnded = 0x70000000 + 172, kRebootRequired = 0x70000000 + 173;

uint32_t BeWord(const std::string& b, size_t at) {
  uint32_t w = 0;
  for (size_t k = 0; k < 4; ++k) w = w << 8 | static_cast<uint8_t>(b[at + k]);
  return w;
}

class FirmwareRoads : public clicmd_test::AdapterFileRoads {
 protected:
  static void SetUpTestSuite() { StartAgent(AgentRoot()); }

  // The local host's root (host 0), this process's and PelorCli's.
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

  void SetUp() override {
    gu_RemoteSettings().loadRetryPauseMs = 10;
    gu_RemoteSettings().refreshPauseMs = 10;
    ASSERT_EQ(0, GAM_Initialize(0, 0));
  }
  void TearDown() override {
    for (uint32_t& host : hosts_) GAM_DisconnectHost(&host);
    hosts_.clear();
    GAM_UnInitialize();
    gu_RemoteSettings() = RemoteSettings();
  }

  // The function numbered `number` of the adapter on `bus` (0: its first
  // port) on a host connected with `record`; 0 when there is none (the test
  // fails too). The host connected before is let go first.
  uint32_t ConnectedFunction(GAM_CONNECT_RECORD record, uint32_t bus, uint32_t number = 0) {
    for (uint32_t& host : hosts_) GAM_DisconnectHost(&host);
    hosts_.clear();
    uint32_t hostId = 0;
    EXPECT_EQ(0, GAM_ConnectHost(&record, &hostId));
    hosts_.push_back(hostId);
    return FunctionOn(hostId, bus, number);
  }
  // The function numbered `number` of the adapter on `bus` of a connected
  // host; the adapter too when asked.
  static uint32_t FunctionOn(uint32_t hostId, uint32_t bus, uint32_t number = 0, uint32_t* adapter = nullptr) {
    for (uint32_t a : remote_test::List(GAM_GetAdapterHandles, hostId))
      for (uint32_t p : remote_test::List(GAM_GetPhyPortHandles, a))
        for (uint32_t f : remote_test::List(GAM_GetFunctionHandles, p)) {
          GAM_FunctionInfo info;
          memset(&info, 0, sizeof info);
          if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && remote_test::V(info.BusNo) == bus &&
              remote_test::V(info.FunctionNo) == number) {
            if (adapter != nullptr) *adapter = a;
            return f;
          }
        }
    ADD_FAILURE() << "no function on bus " << bus << " of host " << hostId;
    return 0;
  }

  // The adapter on `bus` of a connected host.
  static uint32_t AdapterOn(uint32_t hostId, uint32_t bus) {
    uint32_t adapter = 0;
    FunctionOn(hostId, bus, 0, &adapter);
    return adapter;
  }
  // The boot code's version text among an adapter's firmware records; a
  // text in angle brackets when there is none.
  static std::string BootCodeVersion(uint32_t adapter) {
    uint32_t n = 0;
    if (GAM_GetFirmwareInfo(adapter, &n, nullptr) != 0 || n == 0) return "<no records>";
    remote_test::Records<GAM_FIRMWARE_INFO> got(n);
    EXPECT_EQ(0, GAM_GetFirmwareInfo(adapter, &n, got.data()));
    for (const GAM_FIRMWARE_INFO& r : got.records)
      if (r.FirmwareType == VtDM_kBootCode)
        return std::string(r.FirmwareVersion, strnlen(r.FirmwareVersion, sizeof r.FirmwareVersion));
    return "<none>";
  }

  // One of the PCI ids of an interface's device, as the host shows it.
  static uint16_t PciId(const char* ifname, const char* name) {
    return static_cast<uint16_t>(
        std::stoul(ReadWhole(Root() + "/sys/class/net/" + ifname + "/device/" + name), nullptr, 16));
  }
  static bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }

  // The names in a folder that start with the prefix.
  static std::vector<std::string> EntriesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {"<no folder " + folder + ">"};
    while (const dirent* e = readdir(dir))
      if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(e->d_name);
    closedir(dir);
    return names;
  }

  vtdm_test::ScopedRoot root_{Root()};
  std::vector<uint32_t> hosts_;
};

// The local road writes the dump (the host's own name, under its root): the
// second-generation adapter's whole NVRAM as the adapter holds it. A
// refused dump still ends with 0, its code tells (the demo's Zr4 driver
// gives no NVRAM access). A remote host answers "not implemented" and
// nothing is written anywhere.
TEST_F(FirmwareRoads, TheFirmwareDumpIsTheLocalHostsOnly) {
  const std::string nvram = ReadWhole(vtdm::SimAdapterDir(Root(), kSecondGenIf) + "/nvram.bin");
  ASSERT_LT(0u, nvram.size());
  const uint32_t local = ConnectedFunction(remote_test::Local(), kSecondGenBus);
  uint32_t code = 12345;
  EXPECT_EQ(0, GAM_GetFirmwareDump(local, VtDM_NVM_DUMP_COMPLETE, "/tmp/nvram-local.bin", &code));
  EXPECT_EQ(0u, code);
  EXPECT_TRUE(nvram == ReadWhole(Root() + "/tmp/nvram-local.bin"));
  code = 12345;
  EXPECT_EQ(0, GAM_GetFirmwareDump(FunctionOn(hosts_.back(), kZr4Bus), VtDM_NVM_DUMP_COMPLETE, "/tmp/zr4-local.bin",
                                   &code));
  EXPECT_EQ(1u, code);
  EXPECT_FALSE(Exists(Root() + "/tmp/zr4-local.bin"));

  const uint32_t remote = ConnectedFunction(remote_test::Remote(), kSecondGenBus);
  code = 12345;
  EXPECT_EQ(kNotImplemented, GAM_GetFirmwareDump(remote, VtDM_NVM_DUMP_COMPLETE, "/tmp/nvram-remote.bin", &code));
  EXPECT_EQ(12345u, code);
  EXPECT_FALSE(Exists(Root() + "/tmp/nvram-remote.bin"));
  EXPECT_FALSE(Exists(AgentRoot() + "/tmp/nvram-remote.bin"));
  EXPECT_FALSE(Exists("/tmp/nvram-remote.bin"));
}

// The VPD value upgrades on both roads: the request carries the whole
// option, so host 0 (local) and host 1 (its agent) write the same. The
// Morvik (demo.host's vpd line of eth3) takes V0 (the value file's first
// line) and YB (its hexadecimal bytes) into the VPD image of its extended
// directory, the Zr4 (the line of eth5) V0 into the VPD image of its
// directory; each asks for a reboot (95). The Zr4's configuration takes no
// YB keyword: "This feature is not supported on this adapter." (60), and
// nothing is written.
std::string FwDumpVpdWords(const std::string& nvram) {
  std::string w = nvram;
  for (size_t i = 0; i + 4 <= w.size(); i += 4) std::swap(w[i], w[i + 3]), std::swap(w[i + 1], w[i + 2]);
  return w;
}

TEST_F(FirmwareRoads, VpdValuesAreWrittenOnBothRoads) {
  const std::string v0 = Root() + "/tmp/v0.txt", yb = Root() + "/tmp/yb.txt";
  std::ofstream(v0) << "7.10.2\nsecond line\n";
  std::ofstream(yb) << "41 0a 7F\n";
  const std::string kV0("V0\x06" "7.10.2", 9), kYb("YB\x03\x41\x0A\x7F", 6);
  for (int road = 0; road < 2; ++road) {
    SCOPED_TRACE(road == 0 ? "local" : "remote");
    const std::string root = road == 0 ? Root() : AgentRoot();
    const GAM_CONNECT_RECORD host = road == 0 ? remote_test::Local() : remote_test::Remote();
    const std::string morvik = vtdm::SimAdapterDir(root, kMorvikIf) + "/nvram.bin";
    const std::string zr4 = vtdm::SimAdapterDir(root, "eth5") + "/bootcfg.bin";
    ASSERT_EQ(std::string::npos, FwDumpVpdWords(ReadWhole(morvik)).find(kV0));
    uint32_t code = 12345;
    GAM_FwUpg(ConnectedFunction(host, kMorvikBus), 0, 0, "-vpdv0", v0.c_str(), "", &code);
    EXPECT_EQ(95u, code);
    code = 12345;
    GAM_FwUpg(ConnectedFunction(host, kMorvikBus), 0, 0, "-vpdyb", yb.c_str(), "", &code);
    EXPECT_EQ(95u, code);
    const std::string vpd = FwDumpVpdWords(ReadWhole(morvik));
    EXPECT_NE(std::string::npos, vpd.find(kV0));
    EXPECT_NE(std::string::npos, vpd.find(kYb));
    EXPECT_NE(std::string::npos, vpd.find("SN\x0aMV30000311"));

    code = 12345;
    GAM_FwUpg(ConnectedFunction(host, kZr4Bus), 0, 0, "-vpdv0", v0.c_str(), "", &code);
    EXPECT_EQ(95u, code);
    const std::string written = ReadWhole(zr4);
    EXPECT_NE(std::string::npos, written.find(kV0));
    EXPECT_NE(std::string::npos, written.find("SN\x0aZR40000511"));
    code = 12345;
    GAM_FwUpg(ConnectedFunction(host, kZr4Bus), 0, 0, "-vpdyb", yb.c_str(), "", &code);
    EXPECT_EQ(60u, code);
    EXPECT_TRUE(written == ReadWhole(zr4));
  }
}

// The local road alone, in a process of its own with no agent.
class FirmwareLocalRoad : public FirmwareRoads {
 protected:
  static void SetUpTestSuite() {}
};

// A failing upgrade through the local road: the boot code of the
// second-generation adapter's second port from a file whose second image is
// cut short, with a save file. An upgrade that ran ends with the library's
// 172, or 173 when a reboot is required, translated into the host API's
// space. The good image gives 95; the cut one 138: the
// saved NVRAM is back, apart from what programming a whole image writes
// (the NVRAM's size in bits 12 to 23 of the word at 0x128, the hardware and
// feature blocks' check words at 0x1FC and 0x2FC), and the save file gone.
TEST_F(FirmwareLocalRoad, AFailingUpgradeRestoresTheSaveFile) {
  std::ofstream(Root() + "/tmp/bc-8.1.0.bin", std::ios::binary)
      << vtdm_test::BothPortsBootcode(0x08010000, "bc 8.1.0");
  std::string cut = vtdm_test::BothPortsBootcode(0x08020000, "bc 8.2.0");
  cut.resize(cut.size() - 64);
  std::ofstream(Root() + "/tmp/bc-8.2.0.bin", std::ios::binary) << cut;
  const std::string nvramFile = vtdm::SimAdapterDir(Root(), kSecondPortIf) + "/nvram.bin";
  // A saved NVRAM goes back only when it carries the adapter's PCI ids in
  // the port's block (vendor and device, subsystem and subsystem
  // vendor, most significant byte first), as a real adapter's does.
  std::string nvram = ReadWhole(nvramFile);
  auto id = [](const char* name) { return uint32_t{PciId(kSecondPortIf, name)}; };
  const uint32_t a = id("vendor") << 16 | id("device"), b = id("subsystem_device") << 16 | id("subsystem_vendor");
  for (int k = 0; k < 4; ++k) {
    nvram[0x1A8 + k] = static_cast<char>(a >> (24 - 8 * k));
    nvram[0x1AC + k] = static_cast<char>(b >> (24 - 8 * k));
  }
  std::string err;
  ASSERT_TRUE(vtdm::SetSimImage(Root(), kSecondPortIf, vtdm::SimImage::kNvram, nvram, &err)) << err;

  const uint32_t local = ConnectedFunction(remote_test::Local(), kSecondGenBus, 1);
  uint32_t code = 12345;
  EXPECT_EQ(kRebootRequired, GAM_FwUpg(local, 0, 0, "-bc", "/tmp/bc-8.1.0.bin", "/tmp/save.bin", &code));
  EXPECT_EQ(95u, code);
  const std::string upgraded = ReadWhole(nvramFile);
  EXPECT_EQ(0x08010000u, BeWord(upgraded, BeWord(upgraded, 12) + 0x1C));

  code = 12345;
  EXPECT_EQ(kUpgradeEnded, GAM_FwUpg(local, 0, 0, "-bc", "/tmp/bc-8.2.0.bin", "/tmp/save.bin", &code));
  EXPECT_EQ(138u, code);
  const std::string restored = ReadWhole(nvramFile);
  ASSERT_EQ(upgraded.size(), restored.size());
  EXPECT_TRUE(vtdm_test::RestoredAsSaved(upgraded, restored));
  EXPECT_FALSE(Exists(Root() + "/tmp/save.bin"));
}

// The adapter's "upgrade" on both roads with a package for the Morvik
// adapter whose boot agent image is no image: the upgrade changes the NVRAM
// (its hardware information first) and fails, the saved NVRAM, which
// carries the adapter's ids, goes back, and the text of code 138 is
// printed (the code is the run's exit status); on the local host the checksum check before the package is
// written prints its line too (through the agent it is the agent's). The
// adapter's NVRAM is then the one saved, its partitioning image written anew
// where the restore finds room. The NVRAM is saved in a folder of the
// upgrade's own: a "current.bin" of the folder PelorCli runs in is someone
// else's file (another upgrade's, running there at the same time) and stays
// as it was, and no save folder is left behind.
TEST_F(FirmwareRoads, TheAdaptersUpgradePrintsTheRestore) {
  struct InFolder {
    explicit InFolder(const std::string& path) : ok(getcwd(cwd, sizeof cwd) != nullptr && chdir(path.c_str()) == 0) {}
    ~InFolder() {
      if (ok && chdir(cwd) != 0) ADD_FAILURE() << "cannot return to " << cwd;
    }
    char cwd[4096];
    bool ok;
  } folder(files_.path());
  ASSERT_TRUE(folder.ok);
  const std::string othersFile = File("current.bin", "another upgrade's saved NVRAM");
  auto id = [](const char* name) { return PciId(kMorvikIf, name); };
  vtdm_test::MbiSpec spec;
  spec.major = 9;
  spec.images = {{vtdm::mbi::kRegionRBX, vtdm_test::Bytes(64, 0xAB)}};
  spec.cards = {{id("vendor"), id("device"), id("subsystem_vendor"), id("subsystem_device"), 0x1}};
  const vtdm_test::Bytes pkg = vtdm_test::BuildMbi(spec);
  const std::string path = Root() + "/tmp/morvik-broken.bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pkg.data()), pkg.size());
  for (bool remote : {true, false}) {
    const std::string nvram = vtdm::SimAdapterDir(HostRoot(remote), kMorvikIf) + "/nvram.bin";
    const std::string before = ReadWhole(nvram);
    const pelorcli_test::RunResult run = RunOnAdapter(Root(), remote, "04:00", "upgrade -mbi " + path);
    EXPECT_EQ(138, run.status) << remote;
    EXPECT_EQ(clicmd_test::Golden(remote ? "upgrade_restored.txt" : "upgrade_restored_local.txt"),
              clicmd_test::Shown(run))
        << remote;
    EXPECT_TRUE(morvik_nvram::RestoredAsSaved(before, ReadWhole(nvram))) << remote;
    EXPECT_EQ("another upgrade's saved NVRAM", ReadWhole(othersFile)) << remote;
  }
  EXPECT_EQ(std::vector<std::string>{}, EntriesStartingWith(Root() + "/tmp", "PelorCli-fwupg."));
}

// The boot code of the second-generation adapter's first port upgraded
// from an image file through the host API on each road, the agent's first
// (the host API sends it the caller's own file; the local library takes the
// path on the simulated host): the upgrade ends with 95 (locally the
// library's 173, a reboot required; through the agent the agent's code as
// it came), the NVRAM's bootstrap names an image of the file's version, and
// once the host is refreshed its firmware records give that version as the
// boot code's.
TEST_F(FirmwareRoads, ASecondGenerationBootCodeUpgradesOnBothRoads) {
  struct Road {
    bool remote;
    uint32_t version;
    const char* text;
    const char* file;
    const char* shown;
  };
  for (const Road& road : {Road{true, 0x08030000, "bc 8.3.0", "/tmp/bc-8.3.0.bin", "8.3.0"},
                           Road{false, 0x08040000, "bc 8.4.0", "/tmp/bc-8.4.0.bin", "8.4.0"}}) {
    SCOPED_TRACE(road.text);
    const std::string nvramFile = vtdm::SimAdapterDir(HostRoot(road.remote), kSecondGenIf) + "/nvram.bin";
    std::ofstream(Root() + road.file, std::ios::binary) << vtdm_test::BothPortsBootcode(road.version, road.text);
    const uint32_t function =
        ConnectedFunction(road.remote ? remote_test::Remote() : remote_test::Local(), kSecondGenBus);
    const uint32_t host = hosts_.back();
    const std::string image = road.remote ? Root() + road.file : road.file;
    uint32_t code = 12345;
    EXPECT_EQ(road.remote ? GAM_STATUS(95) : kRebootRequired,
              GAM_FwUpg(function, 0, 0, "-bc", image.c_str(), "/tmp/save.bin", &code));
    EXPECT_EQ(95u, code);
    const std::string nvram = ReadWhole(nvramFile);
    EXPECT_EQ(road.version, BeWord(nvram, BeWord(nvram, 12) + 0x1C));
    EXPECT_FALSE(Exists(HostRoot(road.remote) + "/tmp/save.bin"));

    ASSERT_EQ(0, GAM_Refresh(host, 0xFFFFFFFF));
    EXPECT_EQ(road.shown, BootCodeVersion(AdapterOn(host, kSecondGenBus)));
  }
}

// Files another local user planted where an administrator names one (a
// FIFO, a link of that user's own, a device): a VPD value file of the local
// road is not read (13, the upgrade's code of a file it cannot read), and
// the agent is sent no package (the host API's 280, file open failed, and
// no return code); the adapter's NVRAM stays as it was. The guard lets a
// read that waited on the FIFO end instead of hanging the test.
TEST_F(FirmwareRoads, PlantedFilesAreNeitherValueFilesNorPackages) {
  ASSERT_EQ(0u, geteuid()) << "the other user's files are made by root";
  const std::string shared = Root() + "/tmp/planted";
  ASSERT_EQ(0, mkdir(shared.c_str(), 0755));
  const char kPlantedText[] = "7.10.2\n";
  const std::vector<vtdm_test::PlantedFile> planted = vtdm_test::PlantFiles(shared, "txt", kPlantedText);
  vtdm_test::FifoHangGuard guard({planted[0].path}, kPlantedText);
  const std::string nvram = vtdm::SimAdapterDir(Root(), kMorvikIf) + "/nvram.bin";
  const std::string before = ReadWhole(nvram);
  const std::string agentNvram = vtdm::SimAdapterDir(AgentRoot(), kMorvikIf) + "/nvram.bin";
  const std::string agentBefore = ReadWhole(agentNvram);
  const uint32_t local = ConnectedFunction(remote_test::Local(), kMorvikBus);
  for (const vtdm_test::PlantedFile& p : planted) {
    SCOPED_TRACE(std::string("local -vpdv0 <") + p.kind + ">");
    uint32_t code = 12345;
    EXPECT_NE(0, GAM_FwUpg(local, 0, 0, "-vpdv0", p.path.c_str(), "", &code));
    EXPECT_EQ(13u, code);
  }
  const uint32_t remote = ConnectedFunction(remote_test::Remote(), kMorvikBus);
  for (const vtdm_test::PlantedFile& p : planted) {
    SCOPED_TRACE(std::string("remote -mbi <") + p.kind + ">");
    uint32_t code = 12345;
    EXPECT_EQ(0x70000000 + 280, GAM_FwUpg(remote, 0, 1, "-mbi", p.path.c_str(), "", &code));
    EXPECT_EQ(12345u, code);
  }
  EXPECT_EQ(before, ReadWhole(nvram));
  EXPECT_EQ(agentBefore, ReadWhole(agentNvram));
}

}  // namespace fw_dump_roads
