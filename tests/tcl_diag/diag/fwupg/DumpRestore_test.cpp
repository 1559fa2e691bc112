// An NVRAM dump checked before it is restored onto the selected demo adapter:
// the dump lists the images the adapter's NVRAM lists (its own NVRAM, then
// copies with one directory entry given another type), comes from the same
// kind of board, names the adapter's device and has its NVRAM's size. A dump
// whose directory points outside it is compared without reading past its end.
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "FwupgFilter.h"
#include "Kzx2Helper.h"
#include "NvmDirEdit.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using namespace vtdm_test;
using namespace FwupgZv2;

namespace {

std::string DumpOfNvram(const char* ifname) {
  return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/nvram.bin");
}

// The demo function selected in diagnostics mode, its context published.
struct DumpTarget {
  DumpTarget(const LibraryOnHost& host, const char* ifname) : root(host.root()) {
    Select(host, ifname);
    VtmapiInitDiag(g_AdapterInfoEx.adap_info.handle);
    interp = CreateInterp();
    EXPECT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr))) << ifname;
  }
  ~DumpTarget() {
    Tcl_DeleteInterp(interp);
    VtmapiUnInitDiag(g_AdapterInfoEx.adap_info.handle);
  }
  const char* Put(const std::string& bytes) {
    WriteText(root + "/img/dump.bin", bytes);
    return "/img/dump.bin";
  }
  void Phy(const char* medium) { Tcl_SetVar2(interp, "::toe", "PHY_TYPE", medium, TCL_GLOBAL_ONLY); }
  std::string root;
  Tcl_Interp* interp;
};

struct Retype {
  uint32_t from, to;
};

// The images of the dump against the adapter's, on the Morvik adapter: the
// steps in the order the codes name them.
TEST(DumpRestore, MorvikImagesMatch) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  DumpTarget t(host, kMorvik.ifname);
  const std::string nvram = DumpOfNvram(kMorvik.ifname);
  struct Case {
    const char* what;
    std::vector<Retype> retype;  // in the dump only
    uint32_t code;               // 0: they match
  } cases[] = {
      {"its own NVRAM", {}, 0},
      {"boot agent only in the dump", {{0x50000000, 0x10000000}}, 81},
      {"UMP only in the dump", {{0x50000000, 0x30000000}}, 82},
      {"IPMI only in the dump", {{0x50000000, 0x80000000}}, 83},
      {"iSCSI boot configuration only in the adapter", {{0xC0000000, 0x60000000}}, 84},
      {"second FCoE boot block only in the adapter", {{0x30000001, 0x70800001}}, 116},
      {"NCSI only in the dump", {{0x50000000, 0x20000000}}, 114},
      {"configuration utility only in the dump", {{0xC0800001, 0x90800003}}, 123},
  };
  for (const Case& c : cases) {
    std::string dump = nvram;
    for (const Retype& r : c.retype) RetypeNvmImage(&dump, r.from, r.to);
    FilterDevices f(t.interp, t.Put(dump), kDump);
    EXPECT_EQ(c.code == 0, f.doImagesMatchWithDumpFile()) << c.what;
    EXPECT_EQ(c.code, c.code == 0 ? 0 : f.errorCode()) << c.what;
  }
  // Bit 3 of the helper's flags leaves the images alone; a Morvik board
  // always agrees.
  std::string dump = nvram;
  RetypeNvmImage(&dump, 0x50000000, 0x10000000);
  Kzx2Helper::mdwFlags |= 0x8;
  FilterDevices flagged(t.interp, t.Put(dump), kDump);
  EXPECT_TRUE(flagged.doImagesMatchWithDumpFile());
  Kzx2Helper::mdwFlags &= ~0x8u;
  // Another kind of file is no dump.
  FilterDevices rom(t.interp, t.Put(nvram), kMPN);
  EXPECT_FALSE(rom.doImagesMatchWithDumpFile());
  EXPECT_EQ(77u, rom.errorCode());
}

// A dump cut short, or whose directory names an extended directory beyond
// its end, lists no extended images: the FCoE boot blocks then disagree.
TEST(DumpRestore, DirectoryOutsideTheDump) {
  LibraryOnHost host;
  DumpTarget t(host, kMorvik.ifname);
  const std::string nvram = DumpOfNvram(kMorvik.ifname);
  std::string beyond = nvram;
  SetNvmWord(&beyond, 20 + 12 * 15 + 8, 0xFFFFFF00);
  FixNvmDirCheckWord(&beyond);
  std::string straddling = nvram.substr(0, NvmWord(nvram, 20 + 12 * 15 + 8) + 12);
  for (const std::string& dump : {nvram.substr(0, 256), beyond, straddling}) {
    FilterDevices f(t.interp, t.Put(dump), kDump);
    EXPECT_FALSE(f.doImagesMatchWithDumpFile()) << dump.size();
    EXPECT_EQ(116u, f.errorCode()) << dump.size();
  }
}

// The second generation's directory, and the board: bit 0 of the shared
// hardware configuration word and the medium (a fibre device id in the dump
// against "::toe" PHY_TYPE).
TEST(DumpRestore, SecondGenerationImagesAndBoard) {
  LibraryOnHost host;
  DumpTarget t(host, kSecondGen.ifname);
  std::string nvram = DumpOfNvram(kSecondGen.ifname);
  ASSERT_EQ(0x5709u, g_AdapterInfoEx.chip_rev_id >> 12);
  ASSERT_EQ(1u, g_TslyAdapterInfoEx.port_id);
  SetNvmWord(&nvram, 424, 0x1E6B163A);  // port 1 of a 0x5709 chip: a fibre device
  SetNvmWord(&nvram, 340, 0x1E6B1639);  // port 0's, a copper device, is not looked at
  struct Case {
    const char* what;
    std::vector<Retype> retype;
    const char* phy;
    bool flipBoardBit;
    uint32_t code;
  } cases[] = {
      {"its own NVRAM", {}, "SERDES", false, 0},
      {"boot agent only in the dump", {{0xE0000000, 0x10000000}}, "SERDES", false, 81},
      {"UMP only in the dump", {{0xE0000000, 0x30000000}}, "SERDES", false, 82},
      {"IPMI only in the dump", {{0xE0000000, 0x90000000}}, "SERDES", false, 83},
      {"iSCSI configuration program only in the dump", {{0xE0000000, 0xB0000000}}, "SERDES", false, 84},
      {"NCSI only in the dump", {{0xE0000000, 0x40000000}}, "SERDES", false, 114},
      {"configuration utility only in the dump", {{0xE0000000, 0x40000001}}, "SERDES", false, 123},
      {"copper adapter, fibre dump", {}, "COPPER", false, 48},
      {"unknown medium", {}, "OTHER", false, 48},
      {"other board configuration", {}, "SERDES", true, 48},
  };
  for (const Case& c : cases) {
    std::string dump = nvram;
    for (const Retype& r : c.retype) RetypeZv2NvmImage(&dump, r.from, r.to);
    if (c.flipBoardBit) SetNvmWord(&dump, 292, NvmWord(dump, 292) ^ 1);
    t.Phy(c.phy);
    FilterDevices f(t.interp, t.Put(dump), kDump);
    EXPECT_EQ(c.code == 0, f.doImagesMatchWithDumpFile()) << c.what;
    EXPECT_EQ(c.code, c.code == 0 ? 0 : f.errorCode()) << c.what;
  }
}

// The manufacturing kit's version in a dump: the word 60 bytes into the
// image the extended directory lists as 0xE0000003.
TEST(DumpRestore, ManufacturingKitVersion) {
  LibraryOnHost host;
  DumpTarget t(host, kMorvik.ifname);
  std::string dump = DumpOfNvram(kMorvik.ifname);
  {
    // The demo's shared configuration records no version.
    FilterDevices f(t.interp, t.Put(dump), kDump);
    uint32_t version = 7;
    EXPECT_TRUE(f.extractMFGKITVersion(version));
    EXPECT_EQ(0u, version);
  }
  // A dump that lists no such image: none.
  RetypeNvmImage(&dump, 0xE0000003, 0xF0800003);
  {
    FilterDevices f(t.interp, t.Put(dump), kDump);
    uint32_t version = 7;
    EXPECT_FALSE(f.extractMFGKITVersion(version));
    EXPECT_EQ(7u, version);
  }
  const uint32_t start = NvmStartOf(dump, 0xC0800001);
  RetypeNvmImage(&dump, 0xC0800001, 0xE0000003);
  SetNvmWord(&dump, start + 60, 0x01020304);
  {
    FilterDevices f(t.interp, t.Put(dump), kDump);
    uint32_t version = 0;
    EXPECT_TRUE(f.extractMFGKITVersion(version));
    EXPECT_EQ(0x01020304u, version);
  }
  // The entry naming a place whose version word lies past the dump's end.
  SetNvmWord(&dump, NvmEntryOf(dump, 0xE0000003) + 8, static_cast<uint32_t>(dump.size()) - 60);
  FilterDevices beyond(t.interp, t.Put(dump), kDump);
  uint32_t version = 0;
  EXPECT_FALSE(beyond.extractMFGKITVersion(version));
}

// The engine's answers a dump check needs, standing in for the engine: the
// three id words of the dump at 0x100, 0x104 and 0x108, and the NVRAM size.
uint32_t gDumpNvmSize = 0;
int IdWordOffset(_NVM_INTERFACE_, u32_t, u32_t* offset) {
  *offset = 0x100;
  return 0;
}
int IdWord(_NVM_INTERFACE_, u32_t item, char* image, u32_t length, u32_t* value) {
  const u32_t at = item == 1 ? 0x100 : item == 2 ? 0x104 : item == 4 ? 0x108 : 0;
  if (at == 0 || image == nullptr || at + 4 > length) return -1;
  memcpy(value, image + at, 4);
  return 0;
}
u32_t DumpNvmSize(_NVM_INTERFACE_) { return gDumpNvmSize; }

TEST(DumpRestore, DumpForThisDevice) {
  LibraryOnHost host;
  const char* ifname = kMorvik.ifname;
  DumpTarget t(host, ifname);
  const Vt_ADAPTER_INFO_EX a = g_AdapterInfoEx;
  const std::string nvram = DumpOfNvram(ifname);
  // With the engines as registered, the adapter's own NVRAM passes as a
  // dump: its ids stand in the port's words (300 on); without them it is
  // no dump.
  ClearFwUpgEngineOps();
  RegisterFwUpgEngines();
  {
    FilterDevices f(t.interp, t.Put(nvram), kDump);
    EXPECT_TRUE(f.isDumpValidForDevice());
    EXPECT_EQ(0u, f.errorCode());
    std::string noIds = nvram;
    SetNvmWord(&noIds, 300, 0);
    SetNvmWord(&noIds, 304, 0);
    FilterDevices g(t.interp, t.Put(noIds), kDump);
    EXPECT_FALSE(g.isDumpValidForDevice());
    EXPECT_EQ(77u, g.errorCode());
  }
  FwUpgEngineOps ops = {};
  ops.get_K8V47_NVM_offset = IdWordOffset;
  ops.get_K8V47_NVM_data = IdWord;
  ops.nvm_size = DumpNvmSize;
  RegisterFwUpgEngineOps(ops);
  const uint32_t idA = a.vendor_id << 16 | a.device_id, idB = a.subsystem_id << 16 | a.subsystem_vendor_id;
  struct Case {
    const char* what;
    uint32_t A, B, M;
    int sizeDelta;
    std::vector<Retype> retype;
    bool valid;
    uint32_t code;
  } cases[] = {
      {"the adapter's own", idA, idB, 0, 0, {}, true, 0},
      {"second device id", (a.vendor_id << 16) | 0x1234, idB, a.device_id, 0, {}, true, 0},
      {"another device", (a.vendor_id << 16) | 0x1234, idB, 0x1235, 0, {}, false, 22},
      {"other images", idA, idB, 0, 0, {{0x50000000, 0x10000000}}, false, 81},
      {"another size", idA, idB, 0, 4, {}, false, 19},
      {"no id words", 0, 0, 0, 0, {}, false, 77},
  };
  for (const Case& c : cases) {
    std::string dump = nvram;
    SetNvmWord(&dump, 0x100, c.A);
    SetNvmWord(&dump, 0x104, c.B);
    SetNvmWord(&dump, 0x108, c.M);
    for (const Retype& r : c.retype) RetypeNvmImage(&dump, r.from, r.to);
    gDumpNvmSize = static_cast<uint32_t>(dump.size()) + c.sizeDelta;
    FilterDevices f(t.interp, t.Put(dump), kDump);
    EXPECT_EQ(c.valid, f.isDumpValidForDevice()) << c.what;
    EXPECT_EQ(c.code, f.errorCode()) << c.what;
    std::vector<uint32_t> devs;
    EXPECT_TRUE(f.getDevices(devs));
    EXPECT_EQ(c.valid ? std::vector<uint32_t>{0} : std::vector<uint32_t>{}, devs) << c.what;
  }
  // With the id flag the vendor and subsystem ids must match too.
  g_bIdMatchFlag = true;
  std::string dump = nvram;
  SetNvmWord(&dump, 0x100, idA);
  SetNvmWord(&dump, 0x104, idB ^ 0x00010000);
  gDumpNvmSize = static_cast<uint32_t>(dump.size());
  FilterDevices f(t.interp, t.Put(dump), kDump);
  EXPECT_FALSE(f.isDumpValidForDevice());
  EXPECT_EQ(22u, f.errorCode());
  g_bIdMatchFlag = false;
  ClearFwUpgEngineOps();
}

}  // namespace
