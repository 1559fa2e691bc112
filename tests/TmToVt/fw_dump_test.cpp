// A function's firmware dump to a file and a failing upgrade with a save
// file, through the C API on the demo host. The files are the host's own
// (names under its root). What the dump must hold is what the test put into
// the simulated adapter's NVRAM; the upgrade's save and restore are judged
// by the NVRAM bytes before and after.
#include "ApiTestUtil.h"

#include "MbiPackage.h"
#include "MorvikVpdImages.h"
#include "PackageBuilder.h"
#include "SimAdapter.h"
#include "SimNvmLayout.h"
#include "TestRoot.h"
#include "Zv2Bootcode.h"

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fw_dump_test {

using vtdm_test::FunctionOf;

constexpr char kSecondGen[] = "eth2";
constexpr char kMorvik[] = "eth3";
constexpr char kZr4[] = "eth5";

std::string ReadFile(const std::string& path) {
  return vtdm_test::ReadText(path);
}

uint32_t BeWord(const std::string& b, size_t at) {
  uint32_t w = 0;
  for (size_t k = 0; k < 4; ++k) w = w << 8 | static_cast<uint8_t>(b[at + k]);
  return w;
}

// One library start for the suite.
class FirmwareDumpApi : public vtdm_test::ApiSuite {
 protected:

  // A name of the host's /tmp and where it lies here.
  static std::string HostName(const std::string& name) { return "/tmp/" + name; }
  static std::string Here(const std::string& hostName) { return api->root() + hostName; }
  static bool Exists(const std::string& hostName) {
    struct stat st;
    return lstat(Here(hostName).c_str(), &st) == 0;
  }
  static std::string AdapterFile(const char* ifname, const char* name) {
    return ReadFile(vtdm::SimAdapterDir(api->root(), ifname) + "/" + name);
  }
  static void SetNvram(const char* ifname, const std::string& bytes) {
    std::string err;
    ASSERT_TRUE(vtdm::SetSimImage(api->root(), ifname, vtdm::SimImage::kNvram, bytes, &err)) << err;
  }
  // Takes the ids of the Morvik adapter's first port out of its NVRAM (the
  // words at 300 and 304): a save file of it is then no dump for the
  // adapter and cannot go back. Answers the NVRAM as it was, for the test
  // to put back.
  static std::string WithoutMorvikIds() {
    const std::string was = AdapterFile(kMorvik, "nvram.bin");
    std::string nvram = was;
    EXPECT_LT(308u, nvram.size());
    if (nvram.size() > 308) nvram.replace(300, 8, std::string(8, '\0'));
    SetNvram(kMorvik, nvram);
    return was;
  }
  // The dump's status (always 0 once the function is found) and its code.
  static VtDM_UINT32 Dump(const char* ifname, eVtDM_DumpType type, const std::string& hostName) {
    VtDM_UINT32 code = 12345;
    EXPECT_EQ(VtDM_eOk, VtDM_GetFirmwareDump(FunctionOf(ifname), type, hostName.c_str(), &code));
    return code;
  }
};

// A byte pattern of the test's own over the NVRAM from `from` on, behind
// what the engine reads to find its way (bootstrap record, directories,
// configuration regions).
std::string Patterned(std::string nvram, size_t from) {
  for (size_t i = from; i < nvram.size(); ++i) nvram[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return nvram;
}

// The whole NVRAM of the second-generation and the Morvik adapter, byte for
// byte as the adapter holds it (most significant byte of each word first),
// in a new file of mode 0644.
TEST_F(FirmwareDumpApi, TheWholeNvramIsDumpedAsHeld) {
  const struct {
    const char* ifname;
    size_t from;
  } adapters[] = {{kSecondGen, 0x600}, {kMorvik, 0x15000}};
  for (const auto& a : adapters) {
    const std::string before = AdapterFile(a.ifname, "nvram.bin");
    const std::string nvram = Patterned(before, a.from);
    ASSERT_LT(a.from, nvram.size()) << a.ifname;
    SetNvram(a.ifname, nvram);
    const std::string out = HostName(std::string(a.ifname) + "-whole.bin");
    EXPECT_EQ(0u, Dump(a.ifname, VtDM_NVM_DUMP_COMPLETE, out)) << a.ifname;
    const std::string dumped = ReadFile(Here(out));
    EXPECT_EQ(nvram.size(), dumped.size()) << a.ifname;
    EXPECT_TRUE(nvram == dumped) << a.ifname;
    struct stat st;
    ASSERT_EQ(0, stat(Here(out).c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);
    SetNvram(a.ifname, before);
  }
}

// A dump that cannot be made answers code 1 (2 for a kind the dump does not
// have) and leaves no file: the demo's Zr4 driver gives no NVRAM access
// (only upgrades), an image the adapter does not hold, a kind the engine
// does not dump, a folder that does not exist. A file of the name that held
// data is replaced by the new dump.
TEST_F(FirmwareDumpApi, AFailedDumpLeavesNoFile) {
  const struct {
    const char* what;
    const char* ifname;
    VtDM_UINT32 type;
    std::string name;
    VtDM_UINT32 code;
  } cases[] = {
      {"the Zr4 driver's NVRAM", kZr4, VtDM_NVM_DUMP_NVM_META, HostName("zr4-meta.bin"), 1},
      {"no crash dump on the Morvik adapter", kMorvik, VtDM_NVM_DUMP_MDUMP, HostName("morvik-mdump.bin"), 1},
      {"the second generation dumps only the whole NVRAM", kSecondGen, VtDM_NVM_DUMP_VPD, HostName("zv2-vpd.txt"), 1},
      {"a kind beyond the list", kMorvik, 7, HostName("morvik-seven.bin"), 2},
      {"a folder that does not exist", kSecondGen, VtDM_NVM_DUMP_COMPLETE, "/nosuch/folder/zv2.bin", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.code, Dump(c.ifname, static_cast<eVtDM_DumpType>(c.type), c.name)) << c.what;
    EXPECT_FALSE(Exists(c.name)) << c.what;
  }

  const std::string nvram = AdapterFile(kSecondGen, "nvram.bin");
  const std::string out = HostName("zv2-again.bin");
  std::ofstream(Here(out), std::ios::binary) << std::string(100000, 'x');
  EXPECT_EQ(0u, Dump(kSecondGen, VtDM_NVM_DUMP_COMPLETE, out));
  EXPECT_TRUE(nvram == ReadFile(Here(out)));
}

uint16_t PciId(const std::string& root, const char* ifname, const char* name) {
  std::ifstream in(root + "/sys/class/net/" + ifname + "/device/" + name);
  std::string text;
  in >> text;
  return static_cast<uint16_t>(std::stoul(text, nullptr, 16));
}

// An upgrade of the second-generation adapter whose image is cut short ends
// with 172 and code 138: the NVRAM saved before programming is back, the
// save file gone. Programming a whole image also records the NVRAM's size
// in bits 12 to 23 of the word at 0x128 and makes the hardware and feature
// blocks' check words (0x1FC, 0x2FC) good: those bytes may differ.
TEST_F(FirmwareDumpApi, AFailingUpgradeRestoresTheSaveFile) {
  const std::string image = HostName("bc-7.5.1.bin"), broken = HostName("bc-7.5.2.bin");
  std::ofstream(Here(image), std::ios::binary) << vtdm_test::BothPortsBootcode(0x07050100, "bc 7.5.1");
  std::string cut = vtdm_test::BothPortsBootcode(0x07050200, "bc 7.5.2");
  cut.resize(cut.size() - 64);
  std::ofstream(Here(broken), std::ios::binary) << cut;
  const std::string save = HostName("save.bin");
  // The first bootcode's version word, behind the bootstrap record.
  auto version = [](const std::string& nv) { return BeWord(nv, BeWord(nv, 12) + 0x1C); };

  // A saved NVRAM goes back only when it carries the adapter's PCI ids
  // (vendor and device, subsystem and subsystem vendor, most significant
  // byte first) in both ports' blocks, as a real adapter's does.
  std::string nvram = AdapterFile(kSecondGen, "nvram.bin");
  const std::string& root = api->root();
  const uint32_t a = uint32_t{PciId(root, kSecondGen, "vendor")} << 16 | PciId(root, kSecondGen, "device");
  const uint32_t b =
      uint32_t{PciId(root, kSecondGen, "subsystem_device")} << 16 | PciId(root, kSecondGen, "subsystem_vendor");
  for (uint32_t at : {0x154u, 0x1A8u})
    for (int k = 0; k < 4; ++k) {
      nvram[at + k] = static_cast<char>(a >> (24 - 8 * k));
      nvram[at + 4 + k] = static_cast<char>(b >> (24 - 8 * k));
    }
  SetNvram(kSecondGen, nvram);

  const VtDM_UINT32 f = FunctionOf(kSecondGen);
  VtDM_UINT32 code = 0;
  EXPECT_EQ(VtDM_eFWUpgradeRebootRequired, VtDM_FwUpg(f, 0, 0, "-bc", image.c_str(), save.c_str(), &code));
  EXPECT_EQ(95u, code);
  const std::string upgraded = AdapterFile(kSecondGen, "nvram.bin");
  EXPECT_EQ(0x07050100u, version(upgraded));
  EXPECT_FALSE(Exists(save));

  code = 0;
  EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(f, 0, 0, "-bc", broken.c_str(), save.c_str(), &code));
  EXPECT_EQ(138u, code);
  const std::string restored = AdapterFile(kSecondGen, "nvram.bin");
  ASSERT_EQ(upgraded.size(), restored.size());
  EXPECT_EQ(0x07050100u, version(restored));
  // The saved bytes come back as they were: nothing of the adapter's own
  // (size bits, check words) is written over them.
  EXPECT_TRUE(upgraded == restored) << "the restore rewrote bytes of the saved NVRAM";
  EXPECT_FALSE(Exists(save));
}

// The VPD image's product name and read-only fields in order, read by the
// VPD format from the bytes NVRAM holds (each word's bytes reversed): the
// revision word, the name tag 0x82, the read-only tag 0x90 whose fields end
// with RV, whose first byte makes the bytes from the name tag on sum to 0,
// then the end tag 0x78. Empty when the image breaks the format.
std::vector<std::string> VpdFields(const std::string& nvramBytes) {
  const std::vector<uint8_t> b =
      vtdm_test::WordsReversed(std::vector<uint8_t>(nvramBytes.begin(), nvramBytes.end()));
  auto u16 = [&](size_t at) { return static_cast<size_t>(b[at] | b[at + 1] << 8); };
  if (b.size() < 12 || b[4] != 0x82) return {};
  const size_t nameEnd = 7 + u16(5);
  if (nameEnd + 3 > b.size() || b[nameEnd] != 0x90) return {};
  std::vector<std::string> out = {std::string(b.begin() + 7, b.begin() + nameEnd)};
  const size_t end = nameEnd + 3 + u16(nameEnd + 1);
  if (end >= b.size() || b[end] != 0x78) return {};
  for (size_t at = nameEnd + 3; at + 3 <= end;) {
    const std::string keyword(b.begin() + at, b.begin() + at + 2);
    const size_t length = b[at + 2];
    if (at + 3 + length > end) return {};
    if (keyword == "RV") {
      uint8_t sum = 0;
      for (size_t i = 4; i <= at + 3; ++i) sum = static_cast<uint8_t>(sum + b[i]);
      if (length == 0 || sum != 0) return {};
      return out;
    }
    out.push_back(keyword + std::string(b.begin() + at + 3, b.begin() + at + 3 + length));
    at += 3 + length;
  }
  return {};
}

uint16_t SysId(const std::string& root, const char* ifname, const char* name) {
  const std::string text = ReadFile(root + "/sys/class/net/" + ifname + "/device/" + name);
  return static_cast<uint16_t>(std::stoul(text, nullptr, 16));
}

// A package for the Morvik adapter on an adapter whose boot code tells no
// shared memory (register 0xA2B4 reads 0): the clean-up of the management
// firmware's image groups fails after the NVRAM was saved, before anything
// is written; the saved NVRAM, without the adapter's ids where the Morvik
// family keeps them, cannot go back (140). The NVRAM stays as it was and
// the save file does not stay behind.
TEST_F(FirmwareDumpApi, AFailedMorvikPackageLeavesNoSaveFile) {
  const std::string& root = api->root();
  const std::string was = WithoutMorvikIds();
  std::string err;
  ASSERT_TRUE(vtdm::PokeSimRegister(root, kMorvik, 0, 0xA2B4, 0, &err)) << err;
  vtdm_test::MbiSpec spec;
  spec.major = 9;
  spec.images = {{vtdm::mbi::kRegionRBX, vtdm_test::Bytes(64, 0xAB)}};
  spec.cards = {{SysId(root, kMorvik, "vendor"), SysId(root, kMorvik, "device"),
                 SysId(root, kMorvik, "subsystem_vendor"), SysId(root, kMorvik, "subsystem_device"), 0x1}};
  const vtdm_test::Bytes pkg = vtdm_test::BuildMbi(spec);
  const std::string package = HostName("morvik-broken.bin"), save = HostName("morvik-save.bin");
  std::ofstream(Here(package), std::ios::binary).write(reinterpret_cast<const char*>(pkg.data()), pkg.size());
  const std::string before = AdapterFile(kMorvik, "nvram.bin");
  VtDM_UINT32 code = 12345;
  EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(FunctionOf(kMorvik), 0, 1, "-mbi", package.c_str(), save.c_str(), &code));
  EXPECT_EQ(140u, code);
  EXPECT_TRUE(before == AdapterFile(kMorvik, "nvram.bin"));
  EXPECT_FALSE(Exists(save));
  ASSERT_TRUE(vtdm::PokeSimRegister(root, kMorvik, 0, 0xA2B4, 0xB000, &err)) << err;
  SetNvram(kMorvik, was);
}

// The Morvik adapter (eth3) with a VPD image of the test's own in place of
// the demo's 2,048 zero bytes: a read-only area of 32 bytes holding PN
// "123", written where the extended directory lists the VPD image, the
// entry's length and the directory's total and check word set to match.
class VpdValueApi : public FirmwareDumpApi {
 protected:
  static constexpr uint32_t kVpdType = 0xA0000001;

  static void PutLayoutWord(std::string* b, uint32_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<char>(v >> (24 - 8 * k));
  }
  // The extended directory's entry of the VPD image: its word offset.
  static uint32_t VpdEntry(const std::string& nvram) {
    const uint32_t count = BeWord(nvram, vtdm::kSimNvmExtDirStart);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t at = vtdm::kSimNvmExtDirStart + 8 + 12 * i;
      if ((BeWord(nvram, at + 4) & 0xF0800003) == kVpdType) return at;
    }
    return 0;
  }
  // The VPD image's bytes as the NVRAM holds them, where its entry says.
  static std::string VpdBytes(const std::string& nvram) {
    const uint32_t at = VpdEntry(nvram);
    if (at == 0) return std::string();
    return nvram.substr(BeWord(nvram, at + 8), BeWord(nvram, at + 4) & 0x007FFFFC);
  }
  static std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

  void SetUp() override {
    FirmwareDumpApi::SetUp();
    std::string nvram = AdapterFile(kMorvik, "nvram.bin");
    const uint32_t at = VpdEntry(nvram);
    ASSERT_NE(0u, at);
    const std::string vpd = Bytes(vtdm_test::WordsReversed(vtdm_test::HandVpd(32, {"PN123"})));
    const uint32_t word = BeWord(nvram, at + 4), oldLength = word & 0x007FFFFC;
    PutLayoutWord(&nvram, at + 4, (word & ~0x007FFFFCu) | static_cast<uint32_t>(vpd.size()));
    const uint32_t total = vtdm::kSimNvmExtDirStart + 4;
    PutLayoutWord(&nvram, total, BeWord(nvram, total) - oldLength + static_cast<uint32_t>(vpd.size()));
    // The check word: CRC-32 of the bytes before it, least significant byte
    // first.
    const uint32_t check = vtdm::kSimNvmExtDirStart + vtdm::kSimNvmExtDirLength - 4;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(nvram.data()) + vtdm::kSimNvmExtDirStart,
                            check - vtdm::kSimNvmExtDirStart);
    for (int k = 0; k < 4; ++k) nvram[check + k] = static_cast<char>(crc >> (8 * k));
    nvram.replace(BeWord(nvram, at + 8), vpd.size(), vpd);
    SetNvram(kMorvik, nvram);
    ASSERT_EQ((std::vector<std::string>{"AB", "PN123"}), VpdFields(vpd));
  }
  VtDM_UINT32 ValueUpgrade(const char* option, const std::string& text, VtDM_Status* status) {
    const std::string file = HostName(std::string(option + 1) + ".txt");
    std::ofstream(Here(file), std::ios::binary) << text;
    VtDM_UINT32 code = 12345;
    *status = VtDM_FwUpg(FunctionOf(kMorvik), 0, 0, option, file.c_str(), "", &code);
    return code;
  }
};

// The V0 value's first line, without its line feed, becomes the image's V0
// field behind the fields it had. The command's "-noreset" changes nothing:
// a Morvik adapter whose NVRAM was written asks for a reboot (95, 173).
TEST_F(VpdValueApi, V0TakesTheValueFilesFirstLine) {
  VtDM_Status status = VtDM_eOk;
  EXPECT_EQ(95u, ValueUpgrade("-vpdv0", "7.10.2\nsecond line\n", &status));
  EXPECT_EQ(VtDM_eFWUpgradeRebootRequired, status);
  EXPECT_EQ((std::vector<std::string>{"AB", "PN123", "V07.10.2"}),
            VpdFields(VpdBytes(AdapterFile(kMorvik, "nvram.bin"))));
}

// YB takes hexadecimal bytes: a field "YB" is added after the last one; a
// reboot is required.
TEST_F(VpdValueApi, YbTakesTheValueFilesBytes) {
  VtDM_Status status = VtDM_eOk;
  EXPECT_EQ(95u, ValueUpgrade("-vpdyb", "41 0a 7F\n", &status));
  EXPECT_EQ(VtDM_eFWUpgradeRebootRequired, status);
  EXPECT_EQ((std::vector<std::string>{"AB", "PN123", "YBA\n\x7f"}),
            VpdFields(VpdBytes(AdapterFile(kMorvik, "nvram.bin"))));
}

// The VPD as a text file: the file's fixed head (lines padded with blanks
// to their widths), the revision, the read-only region with the size the
// directory gives less 8, the product name and each field.
TEST_F(VpdValueApi, TheVpdIsDumpedAsText) {
  auto padded = [](std::string line, size_t width) {
    line.resize(width, ' ');
    return line + "\n";
  };
  const std::string hashes(77, '#');
  const std::string golden =
      hashes + "\n" + padded(";", 77) + padded(";  Example VPD text file", 77) + padded(";", 77) + padded(";", 77) +
      padded(";  Notes:", 77) + padded(";  1. Each Comment line starts with either \"#\" or ;", 75) +
      padded(";  2. Text file include VPD-R, VPD-W regions", 77) +
      padded(";  3. Each region starts with the title [REGION=VPD-R] or [REGION=VPD-W]", 77) +
      padded(";  4. Each line includes: Field name=Field_type (Text/Binary), \"Field data\"", 75) +
      padded(";  5. Supports both upper and lower case.", 77) + hashes + "\n\n" +
      padded("# Revision for future enhancements. Currently, only revision 1 is supported", 77) +
      "Revision = 1\n\n"
      "[REGION=VPD-R, 28]\n"
      "Product Name=Text,\"AB\"\n"
      "PN=Text,\"123\"\n";
  const std::string out = HostName("morvik-vpd.txt");
  EXPECT_EQ(0u, Dump(kMorvik, VtDM_NVM_DUMP_VPD, out));
  EXPECT_EQ(golden, ReadFile(Here(out)));
}

// A Morvik upgrade that fails after its save file was written: the value
// file taken as a VPD image (what a value option becomes when it is cut to
// four characters, "-vpd") is no VPD text. The saved NVRAM would go back
// only if it carried the adapter's PCI ids where the Morvik family keeps
// them; here they are taken out first, so the restore is refused: code
// 140, the NVRAM as it was (nothing was programmed) and the save file gone.
TEST_F(VpdValueApi, AFailedUpgradeWhoseSaveFileCannotGoBackEndsWith140) {
  const std::string was = WithoutMorvikIds();
  const std::string before = AdapterFile(kMorvik, "nvram.bin");
  const std::string file = HostName("value-image.txt"), save = HostName("value-save.bin");
  std::ofstream(Here(file), std::ios::binary) << "7.10.2\n";
  VtDM_UINT32 code = 12345;
  EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(FunctionOf(kMorvik), 0, 0, "-vpd", file.c_str(), save.c_str(), &code));
  EXPECT_EQ(140u, code);
  EXPECT_TRUE(before == AdapterFile(kMorvik, "nvram.bin"));
  EXPECT_FALSE(Exists(save));
  SetNvram(kMorvik, was);
}

// A value the cfg command refuses (V0 is a version of two or three dots;
// YB bytes in hexadecimal) leaves the VPD as it was.
TEST_F(VpdValueApi, ARefusedValueLeavesTheVpd) {
  const std::string before = VpdBytes(AdapterFile(kMorvik, "nvram.bin"));
  for (const auto& c : {std::make_pair("-vpdv0", "no version\n"), std::make_pair("-vpdyb", "zz\n")}) {
    VtDM_Status status = VtDM_eOk;
    EXPECT_EQ(2u, ValueUpgrade(c.first, c.second, &status)) << c.first;
    EXPECT_EQ(VtDM_eFWUpgardeFailed, status);
    EXPECT_EQ(before, VpdBytes(AdapterFile(kMorvik, "nvram.bin"))) << c.first;
  }
}

}  // namespace fw_dump_test
