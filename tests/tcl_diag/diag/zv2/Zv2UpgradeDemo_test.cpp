// The upgrade command through the firmware front end's interpreter on the
// demo host's second-generation adapter (eth2, a dual-port K375 with
// linearly addressed flash): a boot-code file of two headed images laid out
// by hand from the image file and sectioned firmware formats, and the
// adapter's NVRAM file compared before and after; then the whole NVRAM
// dumped to a file and programmed back from it.
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "SimAdapter.h"
#include "VtmapiApi.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "Zv2Bootcode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vtdm_test::kSecondGen;
using vtdm_test::LibraryOnHost;
using vtdm_test::RunLine;
using vtdm_test::Select;
using vtdm_test::PutBootcode;

namespace {

std::string AdapterNvram() {
  return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), kSecondGen.ifname) + "/nvram.bin");
}

// NVRAM words are stored most significant byte first.
uint32_t Be(const std::string& n, uint32_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(n[at])) << 24 | static_cast<uint8_t>(n[at + 1]) << 16 |
         static_cast<uint8_t>(n[at + 2]) << 8 | static_cast<uint8_t>(n[at + 3]);
}

// A region's check word: the CRC-32 of the bytes before it, stored least
// significant byte first.
void PutCheck(std::string* n, uint32_t from, uint32_t at) {
  const uint32_t c = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(n->data() + from), at - from));
  for (int k = 0; k < 4; ++k) (*n)[at + k] = static_cast<char>(c >> (8 * k));
}
bool Intact(const std::string& n, uint32_t from, uint32_t len) {
  if (len < 4 || from + len > n.size()) return false;
  std::string copy = n;
  PutCheck(&copy, from, from + len - 4);
  return copy.compare(from + len - 4, 4, n, from + len - 4, 4) == 0;
}

// The regions the upgrade must keep: the hardware and feature blocks (ids,
// MAC addresses, SMBus address, configuration) and the VPD (0x100 to 0x3FF),
// and the images the directory lists at the start.
struct Kept {
  std::string fixed;
  std::vector<std::string> images;
};
Kept KeptOf(const std::string& n, const std::vector<uint32_t>& types) {
  Kept k;
  k.fixed = n.substr(0x100, 0x300);
  for (uint32_t type : types)
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t attr = Be(n, 0x18 + 12 * i);
      if ((attr & 0x00FFFFFC) != 0 && (attr & 0xF0000001) == type)
        k.images.push_back(n.substr(Be(n, 0x1C + 12 * i), attr & 0x00FFFFFC));
    }
  return k;
}

// The entry of a directory type: its start and length, or {0, 0}.
std::pair<uint32_t, uint32_t> EntryOf(const std::string& n, uint32_t type) {
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t attr = Be(n, 0x18 + 12 * i);
    if ((attr & 0x00FFFFFC) != 0 && (attr & 0xF0000001) == type) return {Be(n, 0x1C + 12 * i), attr & 0x00FFFFFC};
  }
  return {0, 0};
}

// Every check word the crc command compares: the four fixed blocks, the
// first bootcode behind the bootstrap record (linear addresses) and each
// image the directory lists.
void ExpectClean(const std::string& n, const char* what) {
  EXPECT_TRUE(Intact(n, 0, 0x14)) << what;
  EXPECT_TRUE(Intact(n, 0x14, 0xEC)) << what;
  EXPECT_TRUE(Intact(n, 0x100, 0x100)) << what;
  EXPECT_TRUE(Intact(n, 0x200, 0x100)) << what;
  EXPECT_TRUE(Intact(n, Be(n, 12), Be(n, 8) * 4)) << what;
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t attr = Be(n, 0x18 + 12 * i);
    if ((attr & 0x00FFFFFC) != 0 && (attr & 0xF0000001) != 0x50000001) {
      EXPECT_TRUE(Intact(n, Be(n, 0x1C + 12 * i), attr & 0x00FFFFFC)) << what << " entry " << i;
    }
  }
}

// The facade's CRC check of every region on the selected adapter, in
// diagnostics mode: 0 when every check word matches.
int EngineCrcCheck(const LibraryOnHost& host) {
  Select(host, kSecondGen.ifname);
  EXPECT_EQ(0u, VtmapiInitDiag(g_AdapterInfoEx.adap_info.handle));
  Tcl_Interp* interp = CreateInterp();
  EXPECT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr)));
  const int rc = get_FwUpgZv2()->toe_nvm_crc_check(nvm_interface_internal(interp, nullptr));
  Tcl_DeleteInterp(interp);
  VtmapiUnInitDiag(g_AdapterInfoEx.adap_info.handle);
  return rc;
}

TEST(Zv2UpgradeDemo, BootcodeUpgradeKeepsTheAdaptersDataAndRefusesTheSameVersion) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  // The adapter's NVRAM with every check word made good, so that a clean
  // check afterwards is the upgrade's doing.
  std::string nvram = AdapterNvram();
  ASSERT_GE(nvram.size(), 0x3000u);
  PutCheck(&nvram, 0, 0x10);
  PutCheck(&nvram, 0x100, 0x1FC);
  PutCheck(&nvram, 0x200, 0x2FC);
  for (uint32_t type : {0xC0000000u, 0xE0000000u}) {
    const auto e = EntryOf(nvram, type);
    ASSERT_NE(0u, e.second);
    PutCheck(&nvram, e.first, e.first + e.second - 4);
  }
  std::string err;
  ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), kSecondGen.ifname, vtdm::SimImage::kNvram, nvram, &err)) << err;
  Kzx2Helper::EmptyCache();
  const std::vector<uint32_t> blocks = {0xC0000000, 0xE0000000, 0x50000001};
  const Kept before = KeptOf(nvram, blocks);

  vtdm_test::ScopedTempDir dir;
  auto file = [&dir](const char* name, uint32_t version, const char* text) {
    std::string f;
    PutBootcode(&f, 0x31636200, version, text);
    PutBootcode(&f, 0x32636200, version, text);
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << f;
    return path;
  };
  const std::string v742 = file("bc-7.4.2", 0x07040200, "bc 7.4.2");
  const std::string v743 = file("bc-7.4.3", 0x07040300, "bc 7.4.3");
  struct Step {
    const char* what;
    std::vector<std::string> words;
    uint32_t code;  // a written NVRAM ends the operation with "reboot required"
    bool programs;
    uint32_t version;  // the first bootcode's version word afterwards
  } steps[] = {
      {"first boot code", {"_upgrade", "-bc", v742}, 95, true, 0x07040200},
      {"the same version", {"_upgrade", "-bc", v742}, 35, false, 0x07040200},
      {"the same version forced", {"_upgrade", "-F", "-bc", v742}, 95, true, 0x07040200},
      {"a newer version", {"_upgrade", "-bc", v743}, 95, true, 0x07040300},
      {"an older version", {"_upgrade", "-bc", v742}, 35, false, 0x07040300},
  };
  for (const Step& s : steps) {
    Select(host, kSecondGen.ifname);
    Kzx2Helper::EmptyCache();
    const std::string old = AdapterNvram();
    EXPECT_EQ(s.code, RunLine(s.words)) << s.what;
    const std::string now = AdapterNvram();
    ASSERT_EQ(old.size(), now.size());
    if (!s.programs) {
      EXPECT_TRUE(old == now) << s.what << ": the NVRAM changed";
      continue;
    }
    // The bootstrap record names the new first bootcode (0x100 bytes and
    // its check word), the directory lists the second; both carry the file's
    // version word at 0x1C.
    EXPECT_EQ(0x669955AAu, Be(now, 0)) << s.what;
    EXPECT_EQ(0x08000000u, Be(now, 4)) << s.what;
    EXPECT_EQ(0x104u / 4, Be(now, 8)) << s.what;
    EXPECT_EQ(s.version, Be(now, Be(now, 12) + 0x1C)) << s.what;
    const auto bc2 = EntryOf(now, 0);
    EXPECT_EQ(0x104u, bc2.second) << s.what;
    EXPECT_EQ(s.version, Be(now, bc2.first + 0x1C)) << s.what;
    ExpectClean(now, s.what);
    const Kept after = KeptOf(now, blocks);
    EXPECT_TRUE(before.fixed == after.fixed) << s.what << ": ids, MACs, configuration or VPD changed";
    EXPECT_EQ(before.images, after.images) << s.what << ": a boot configuration block changed";
  }
  // The directory listing shows both bootcodes with the new version: the
  // first behind the bootstrap record, the second in the image area after it.
  // The process wrote the adapter's NVRAM, so this K375's lines ask for a
  // reboot (95) from now on, as the upgrades did.
  Select(host, kSecondGen.ifname);
  Kzx2Helper::EmptyCache();
  static std::string printed;
  printed.clear();
  SetPrintfWrapperSink([](const char* text) { printed += text; });
  EXPECT_EQ(95u, RunLine({"dir"}));
  SetPrintfWrapperSink(nullptr);
  EXPECT_NE(std::string::npos,
            printed.find("       BC1  0x08000000  0x00000600  0x00000104     MCP            bc 7.4.3\n"))
      << printed;
  EXPECT_NE(std::string::npos,
            printed.find("       BC2  0x08000000  0x00000704  0x00000104     MCP            bc 7.4.3\n"))
      << printed;
  // A dump of the whole NVRAM holds its bytes as the NVRAM does.
  std::string now = AdapterNvram();
  const std::string dump = dir.path() + "/dump";
  Select(host, kSecondGen.ifname);
  EXPECT_EQ(95u, RunLine({"_dump", dump}));
  EXPECT_TRUE(now == vtdm_test::ReadText(dump));
  // The engine's own check agrees, and sees a changed byte of an image.
  EXPECT_EQ(0, EngineCrcCheck(host));
  std::string changed = now;
  changed[EntryOf(changed, 0).first + 5] ^= 1;
  ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), kSecondGen.ifname, vtdm::SimImage::kNvram, changed, &err)) << err;
  Kzx2Helper::EmptyCache();
  EXPECT_EQ(1, EngineCrcCheck(host));
  Select(host, kSecondGen.ifname);
  Kzx2Helper::EmptyCache();
  EXPECT_EQ(95u, RunLine({"_prg", "0", dump}));
  // Programming the dump back restores the NVRAM; a whole image also takes
  // the NVRAM's size into bits 12 to 23 of the word at 0x128, with the
  // hardware block's check word made good.
  std::string expect = now;
  const uint32_t sizeWord = (Be(now, 0x128) & ~0x00FFF000u) | (static_cast<uint32_t>(now.size()) & 0x00FFF000u);
  for (int k = 0; k < 4; ++k) expect[0x128 + k] = static_cast<char>(sizeWord >> (24 - 8 * k));
  PutCheck(&expect, 0x100, 0x1FC);
  EXPECT_TRUE(expect == AdapterNvram());
  EXPECT_EQ(0, EngineCrcCheck(host));
}

// The facade serves the engine's file helpers once the engines are joined.
TEST(Zv2UpgradeDemo, FacadeServesTheEnginesFileHelpers) {
  ClearFwUpgEngineOps();
  u32_t size = 7;
  EXPECT_EQ(-1, get_FwUpgZv2()->get_file_size(nullptr, &size));
  RegisterFwUpgEngines();
  vtdm_test::ScopedTempDir dir;
  const std::string path = dir.path() + "/f";
  std::ofstream(path, std::ios::binary) << std::string(13, 'x');
  EXPECT_EQ(0, get_FwUpgZv2()->get_file_size(reinterpret_cast<u8_t*>(const_cast<char*>(path.c_str())), &size));
  EXPECT_EQ(13u, size);
}

}  // namespace
