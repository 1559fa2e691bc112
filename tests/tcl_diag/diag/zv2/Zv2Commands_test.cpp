// The upgrade, prg and dump commands on an in-memory second-generation
// NVRAM (a single-port K373 on copper): their refusals with the texts and
// codes of the command descriptions, and the files that dump writes.
#include "Zv2PrgDump.h"
#include "Zv2CmdRun.h"
#include "Zv2TestDevice.h"
#include "Zv2Upgrade.h"

#include "TestRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vtdm_test::Zv2TestDevice;

namespace {

using Command = int (*)(const _NVM_INTERFACE_&, int, Tcl_Obj* const[]);

// Runs a command on the device with its words: the Tcl status.
int RunCommand(Zv2TestDevice& d, Command command, const std::vector<std::string>& words) {
  std::vector<Tcl_Obj*> objv;
  for (const std::string& w : words) {
    objv.push_back(Tcl_NewStringObj(w.c_str(), -1));
    Tcl_IncrRefCount(objv.back());
  }
  Tcl_ResetResult(d.record().m_tcl_interp);
  Zv2TestDevice::codes().clear();
  const int rc = command(d.record(), static_cast<int>(objv.size()), objv.data());
  for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
  return rc;
}

void SetUpDevice(Zv2TestDevice& d) {
  d.Toe("BOARD", std::to_string(0x164A));
  d.Toe("PHY_TYPE", "COPPER");
  d.Toe("PORT0", "1");
  d.Toe("NVM_TYPE", "NONBUFFERED");
}

void PutLeWord(std::string* f, uint32_t v) {
  for (int k = 0; k < 4; ++k) f->push_back(static_cast<char>(v >> (8 * k)));
}
// A headed image: version, type tag, (version 2) image information, then the
// byte count and `n` data bytes.
std::string HeadedImage(uint32_t version, uint32_t tag, uint32_t n) {
  std::string f;
  PutLeWord(&f, 0x669955AA);
  PutLeWord(&f, version);
  PutLeWord(&f, tag);
  if (version != 1) PutLeWord(&f, 0);
  PutLeWord(&f, n);
  for (uint32_t i = 0; i < n; ++i) f.push_back(static_cast<char>(0x40 + i));
  return f;
}

std::string FileBytes(const std::string& path) {
  return vtdm_test::ReadText(path);
}

// A command line that must be refused: its Tcl status, the codes handed to
// the error handler and the interpreter's result; nothing is written.
struct Refusal {
  const char* what;
  std::vector<std::string> words;
  int rc;
  std::vector<uint32_t> codes;
  std::string result;
};

void ExpectRefusals(Command command, const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    Zv2TestDevice d;
    SetUpDevice(d);
    const std::vector<uint8_t> before = d.nvram;
    EXPECT_EQ(c.rc, RunCommand(d, command, c.words)) << c.what;
    EXPECT_EQ(c.codes, Zv2TestDevice::codes()) << c.what;
    EXPECT_EQ(c.result, d.Result()) << c.what;
    EXPECT_TRUE(d.Writes().empty()) << c.what;
    EXPECT_TRUE(before == d.nvram) << c.what;
  }
}

const char kUpgradeUsage[] =
    "wrong # args: should be \"_upgrade [-F] -bc|-bc1|-bc2|-rbx[-p <pfn_val>]|-rxp|-ib|-ib_ipv6|-ib_ipv4n6 "
    "[-c|-p|-cp]|-ump|-feb[-c|-p|-cp]|-rqk|-ipmi|-ncsi filename\"";

TEST(Zv2UpgradeCmd, RefusalsWriteNothing) {
  vtdm_test::ScopedTempDir dir;
  auto file = [&dir](const std::string& name, const std::string& bytes) {
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  const uint32_t kBc2 = 0x32636200, kUmp = 0x646D6900;
  ExpectRefusals(zv2::toe_nvm_upgrade_cmd, {
      {"no file word", {"_upgrade", "-bc"}, 1, {2}, kUpgradeUsage},
      {"-F and -rbx alone", {"_upgrade", "-F", "-rbx"}, 1, {2}, kUpgradeUsage},
      {"an unknown option", {"_upgrade", "-bc1", "f"}, 1, {2}, kUpgradeUsage},
      {"-p without a number", {"_upgrade", "-rbx", "-p", "x", "f"}, 1, {2}, kUpgradeUsage},
      {"a package", {"_upgrade", "-mbi", "f"}, 1, {3}, ""},
      {"no such file", {"_upgrade", "-bc", dir.path() + "/none"}, 1, {13}, "File does not exist."},
      {"a version-1 type without a kind", {"_upgrade", "-bc", file("v1", HeadedImage(1, 0x12345678, 8))}, 1, {26},
       "Improper file format, unknown file type."},
      {"a third header version", {"_upgrade", "-bc", file("v3", HeadedImage(3, kBc2, 8))}, 1, {26},
       "Improper file format, incorrect format version."},
      {"UMP firmware given as boot code", {"_upgrade", "-bc", file("ump", HeadedImage(2, kUmp, 8))}, 1, {26},
       "Improper file format, Not intended for 1-bc option."},
      {"a headed boot agent", {"_upgrade", "-rbx", file("rbx", HeadedImage(2, 0x78627200, 8))}, 1, {26},
       "Improper file format, Not intended for 7-rbx option."},
      {"raw boot code: no kind to size it by", {"_upgrade", "-bc", file("raw", std::string(64, 'r'))}, 1, {27},
       "Not enough NVRAM storage."},
      {"raw iSCSI boot code", {"_upgrade", "-ib", file("rawib", std::string(64, 'r'))}, 1, {26},
       "Improper file format, Not intended for 8-ib option."},
      {"a raw boot agent without its signature", {"_upgrade", "-rbx", file("rawrbx", std::string(64, 'r'))}, 1, {26},
       "Improper file format, Not intended for -rbx option."},
      {"a byte count beyond the file", {"_upgrade", "-bc", file("short", HeadedImage(2, kBc2, 8).substr(0, 24))}, 1, {26},
       "Improper file format, image length beyond the end of the file."},
  });
}

// A file whose second image is refused after the first was programmed: the
// first stays, the command fails with the second's code.
TEST(Zv2UpgradeCmd, ARefusalAfterAProgrammedImageFails) {
  vtdm_test::ScopedTempDir dir;
  const std::string path = dir.path() + "/two";
  std::ofstream(path, std::ios::binary) << HeadedImage(2, 0x32636200, 0x40) + HeadedImage(2, 0x12345678, 8);
  Zv2TestDevice d;
  SetUpDevice(d);
  EXPECT_EQ(1, RunCommand(d, zv2::toe_nvm_upgrade_cmd, {"_upgrade", "-bc", path}));
  EXPECT_EQ(std::vector<uint32_t>{26}, Zv2TestDevice::codes());
  EXPECT_EQ("Improper file format, unknown file type.", d.Result());
  // The second boot code (directory type 0, agent MCP) with its check word
  // at the start of the image area.
  EXPECT_EQ(0x07000000u | 0x44u, d.Word(0x18));
  EXPECT_EQ(0x600u, d.Word(0x1C));
  EXPECT_TRUE(d.Intact(0x600, 0x640));
  // An empty file programs nothing and succeeds.
  const std::string empty = dir.path() + "/empty";
  std::ofstream(empty, std::ios::binary).flush();
  Zv2TestDevice e;
  SetUpDevice(e);
  EXPECT_EQ(0, RunCommand(e, zv2::toe_nvm_upgrade_cmd, {"_upgrade", "-ump", empty}));
  EXPECT_TRUE(e.Writes().empty());
}

TEST(Zv2PrgCmd, RefusalsWriteNothing) {
  vtdm_test::ScopedTempDir dir;
  const std::string img = dir.path() + "/img";
  std::ofstream(img, std::ios::binary) << std::string(64, '\x11');
  // A whole image whose bootstrap record names no bootcode.
  const std::string nobc = dir.path() + "/nobc";
  std::ofstream(nobc, std::ios::binary) << std::string(0x400, '\0');
  const char kUsage[] = "wrong # args: should be \"prg ?options? offset <file|mem_addr> ?size?\"";
  const char kCoexist[] = "error: -no_chip_chk and -idmatch can't coexist\n";
  const int kErr = TCL_ERROR;
  ExpectRefusals(zv2::toe_nvm_prg_cmd, {
      {"no words", {"prg"}, kErr, {2}, kUsage},
      {"host memory", {"prg", "-mem", "0x600", "140737488355328", "64"}, kErr, {2},
       "-mem: programming from host memory is not supported."},
      {"host memory, option last", {"prg", "0x600", "4096", "64", "-mem"}, kErr, {2},
       "-mem: programming from host memory is not supported."},
      {"-no_chip_chk then -idmatch", {"prg", "-no_chip_chk", "-idmatch", "0", img}, kErr, {}, kCoexist},
      {"-idmatch then -noidmatch", {"prg", "-idmatch", "-noidmatch", "0", img}, kErr, {}, kCoexist},
      {"an unknown option", {"prg", "-fast", "0", img}, kErr, {}, "Unknown option: -fast"},
      {"-skip_options then an option", {"prg", "-skip_options", "-l", "0", img}, kErr, {},
       "No options specified for -skip_options."},
      {"-skip_options 0", {"prg", "-skip_options", "0", "0x600", img}, kErr, {},
       "Invalid character in NVM config options to skip."},
      {"an offset that is no number", {"prg", "x6", img}, kErr, {2}, "Offset: expect an integer, but got x6"},
      {"a size that is no number", {"prg", "0x600", img, "big"}, kErr, {2}, "Size: expect an integer, but got big"},
      {"no offset", {"prg", "-l"}, kErr, {49}, "NVRAM offset not specified."},
      {"no file", {"prg", "0x600"}, kErr, {2}, "Neither memory location nor file name specified."},
      {"no such file", {"prg", "0x600", dir.path() + "/none"}, kErr, {13}, "File does not exist."},
      {"a whole image without bootcode", {"prg", "0", nobc}, kErr, {}, ""},
  });
}

// A file's words, big-endian by default and in host order with "-l", land
// at the offset with nothing behind them.
TEST(Zv2PrgCmd, FileWordsLandAtTheOffset) {
  vtdm_test::ScopedTempDir dir;
  const std::string img = dir.path() + "/img";
  std::ofstream(img, std::ios::binary) << std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  struct Case {
    std::vector<std::string> words;
    uint32_t w0, w1;
  } cases[] = {
      {{"prg", "0x802", img}, 0x01020304, 0x05060708},
      {{"prg", "-l", "0x800", img}, 0x04030201, 0x08070605},
      {{"prg", "0x800", img, "3"}, 0x01020304, 0},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    SetUpDevice(d);
    EXPECT_EQ(TCL_OK, RunCommand(d, zv2::toe_nvm_prg_cmd, c.words)) << d.Result();
    EXPECT_EQ(c.w0, d.Word(0x800));
    EXPECT_EQ(c.w1, d.Word(0x804));
    EXPECT_EQ(0u, d.Word(0x808));
  }
}

// "-skip_options" keeps the listed options of the device across the
// programming: a feature block programmed over item 17 (Wake-on-LAN, bit 24
// of the first port's feature word) leaves it as the device had it, and the
// restore says what it set again.
TEST(Zv2PrgCmd, SkipOptionsKeepsTheDevicesOptions) {
  vtdm_test::ScopedTempDir dir;
  const std::string img = dir.path() + "/feat";
  std::ofstream(img, std::ios::binary) << std::string(0x100, '\0');
  for (bool skip : {true, false}) {
    Zv2TestDevice d;
    SetUpDevice(d);
    d.Toe("BOARD", std::to_string(0x164C));
    d.Toe("VAUX_PRESET", "1");
    d.SetWord(0x214, 1u << 24);
    vtdm_test::PrintedText printed;
    std::vector<std::string> words = {"prg", "0x200", img};
    if (skip) words.insert(words.begin() + 1, {"-skip_options", "17,3"});
    EXPECT_EQ(TCL_OK, RunCommand(d, zv2::toe_nvm_prg_cmd, words)) << d.Result();
    EXPECT_EQ(skip ? 1u : 0u, d.Word(0x214) >> 24 & 1) << skip;
    if (skip) {
      EXPECT_EQ("Skip NVM configuration options 17,3 while programming ..\n"
                "Programming from: 0x00000200 to 0x00000300\n"
                "Restore: 3 str=nvm cfg 17=1 3=0:0:0:0 \n",
                printed.Take());
    }
  }
}

TEST(Zv2DumpCmd, WritesANewFileOnly) {
  vtdm_test::ScopedTempDir dir;
  Zv2TestDevice d(0x1000);
  SetUpDevice(d);
  for (uint32_t i = 0; i < 0x1000; ++i) d.nvram[i] = static_cast<uint8_t>(i * 13 + 1);
  // The bootstrap record names no bootcode (address 0): left as it is.
  d.SetWord(12, 0);
  // A range, big-endian: the NVRAM's own byte order.
  const std::string range = dir.path() + "/range";
  EXPECT_EQ(TCL_OK, RunCommand(d, zv2::toe_nvm_dump_cmd, {"dump", "0x102", "9", range})) << d.Result();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d.nvram[0x100]), 8), FileBytes(range));
  // The whole NVRAM in host order: each word's bytes reversed.
  const std::string whole = dir.path() + "/whole";
  EXPECT_EQ(TCL_OK, RunCommand(d, zv2::toe_nvm_dump_cmd, {"dump", "-l", whole})) << d.Result();
  std::string expect(0x1000, '\0');
  for (uint32_t i = 0; i < 0x1000; ++i) expect[i] = static_cast<char>(d.nvram[(i & ~3u) + 3 - (i & 3)]);
  EXPECT_EQ(expect, FileBytes(whole));

  // An existing file, a link to one and a link to nowhere are refused and
  // left as they were; nothing is created through the link.
  const std::string kept = dir.path() + "/kept";
  std::ofstream(kept, std::ios::binary) << "mine";
  const std::string link = dir.path() + "/link", dangling = dir.path() + "/dangling";
  ASSERT_EQ(0, symlink(kept.c_str(), link.c_str()));
  ASSERT_EQ(0, symlink((dir.path() + "/target").c_str(), dangling.c_str()));
  for (const std::string& name : {kept, link, dangling}) {
    EXPECT_EQ(TCL_ERROR, RunCommand(d, zv2::toe_nvm_dump_cmd, {"dump", name})) << name;
    EXPECT_EQ(std::vector<uint32_t>{11}, Zv2TestDevice::codes()) << name;
    EXPECT_EQ("Can't write to file, already exists?", d.Result()) << name;
  }
  EXPECT_EQ("mine", FileBytes(kept));
  struct stat st;
  EXPECT_NE(0, lstat((dir.path() + "/target").c_str(), &st));

  const char kUsage[] = "wrong # args: should be \"dump ?-l? ?-a|-s? offset length filename\"";
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"dump"}, {"dump", "-x", "f"}, {"dump", "0", "f"}, {"dump", "-l", "0", "4", "8", "f"}}) {
    EXPECT_EQ(TCL_ERROR, RunCommand(d, zv2::toe_nvm_dump_cmd, words)) << words.size();
    EXPECT_EQ(std::vector<uint32_t>{2}, Zv2TestDevice::codes());
    EXPECT_EQ(kUsage, d.Result());
  }
}

// A whole NVRAM image of 0x800 bytes, its words big-endian: a bootcode of
// 0x40 bytes at linear 0x600 ending in its check word, named by the
// bootstrap record (length in words at 8, address at 12) with `address`.
std::string WholeImage(uint32_t address) {
  std::string f(0x800, '\0');
  auto put = [&f](uint32_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) f[at + k] = static_cast<char>(v >> (24 - 8 * k));
  };
  put(0, 0x669955AA);
  put(4, 0x08000000);
  put(8, 0x40 / 4);
  put(12, address);
  for (uint32_t i = 0x600; i < 0x63C; ++i) f[i] = static_cast<char>(i * 5);
  // A check word: the CRC-32 of the bytes before it, least significant
  // byte first.
  auto check = [&f](uint32_t from, uint32_t at) {
    const uint32_t c = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(f.data() + from), at - from));
    for (int k = 0; k < 4; ++k) f[at + k] = static_cast<char>(c >> (8 * k));
  };
  check(0x600, 0x63C);
  check(0, 16);
  return f;
}

// Linear 0x600 in 264-byte pages: page 5 at 5 x 512, offset 216.
constexpr uint32_t kPagedBootcode = 5 * 512 + 216;

TEST(Zv2PrgCmd, WholeImageBootstrapTakesTheNvramsAddressing) {
  vtdm_test::ScopedTempDir dir;
  struct Case {
    const char* nvmType;
    uint32_t fileAddress, nvramAddress;
  } cases[] = {
      {"BUFFERED", 0x600, kPagedBootcode},
      {"NONBUFFERED", 0x600, 0x600},
      {"NONBUFFERED", kPagedBootcode, 0x600},
      {"BUFFERED", kPagedBootcode, kPagedBootcode},
  };
  for (const Case& c : cases) {
    const std::string path = dir.path() + "/whole-" + c.nvmType + std::to_string(c.fileAddress);
    std::ofstream(path, std::ios::binary) << WholeImage(c.fileAddress);
    Zv2TestDevice d;
    SetUpDevice(d);
    d.Toe("NVM_TYPE", c.nvmType);
    EXPECT_EQ(TCL_OK, RunCommand(d, zv2::toe_nvm_prg_cmd, {"prg", "0", path})) << d.Result();
    const std::string expect = WholeImage(c.nvramAddress);
    EXPECT_EQ(expect.substr(0, 20), std::string(reinterpret_cast<const char*>(d.nvram.data()), 20))
        << c.nvmType << " " << c.fileAddress;
    EXPECT_EQ(expect.substr(0x600, 0x40), std::string(reinterpret_cast<const char*>(&d.nvram[0x600]), 0x40));
  }
}

// A whole dump carries linear addresses in the linear form ("-s", always on
// a dual-port chip) and page-structured ones in the paged form ("-a").
TEST(Zv2DumpCmd, WholeDumpBootstrapTakesTheAskedForm) {
  vtdm_test::ScopedTempDir dir;
  struct Case {
    uint32_t board;
    const char* nvmType;
    const char* form;
    uint32_t nvramAddress, dumpAddress;
  } cases[] = {
      {0x5709, "BUFFERED", "-a", kPagedBootcode, 0x600},
      {0x164A, "BUFFERED", "-s", kPagedBootcode, 0x600},
      {0x164A, "BUFFERED", "-a", kPagedBootcode, kPagedBootcode},
      {0x164A, "NONBUFFERED", "-a", 0x600, kPagedBootcode},
      {0x5709, "NONBUFFERED", "-a", 0x600, 0x600},
  };
  int n = 0;
  for (const Case& c : cases) {
    Zv2TestDevice d(0x800);
    SetUpDevice(d);
    d.Toe("BOARD", std::to_string(c.board));
    d.Toe("NVM_TYPE", c.nvmType);
    const std::string image = WholeImage(c.nvramAddress);
    memcpy(d.nvram.data(), image.data(), image.size());
    const std::string path = dir.path() + "/dump" + std::to_string(n++);
    EXPECT_EQ(TCL_OK, RunCommand(d, zv2::toe_nvm_dump_cmd, {"dump", c.form, path})) << d.Result();
    EXPECT_EQ(WholeImage(c.dumpAddress), FileBytes(path)) << c.board << " " << c.nvmType << " " << c.form;
  }
}

// A raw boot agent of one legacy ROM image (1,024 bytes) for device 0x1639:
// its PCI data structure at 0x40 (vendor, device, length in 512-byte units,
// code type 0, last image), the agent's own header at 0x80.
std::string BootAgentRom() {
  std::string rom(0x400, '\0');
  auto put16 = [&rom](uint32_t at, uint32_t v) {
    rom[at] = static_cast<char>(v);
    rom[at + 1] = static_cast<char>(v >> 8);
  };
  put16(0, 0xAA55);
  rom[2] = 2;
  put16(8, 0x80);
  put16(0x18, 0x40);
  memcpy(&rom[0x40], "PCIR", 4);
  put16(0x44, 0x1E6B);
  put16(0x46, 0x1639);
  put16(0x50, 2);
  rom[0x54] = 0;
  rom[0x55] = static_cast<char>(0x80);
  for (uint32_t i = 0x100; i < 0x400; ++i) rom[i] = static_cast<char>(i * 3);
  return rom;
}

// The boot agent takes the adapter's device id from the NVRAM (with its
// checksum byte made good) and the PFN override, and is listed with its
// room and check word.
TEST(Zv2UpgradeCmd, BootAgentTakesTheAdaptersIdsAndPfn) {
  vtdm_test::ScopedTempDir dir;
  const std::string path = dir.path() + "/rbx";
  std::ofstream(path, std::ios::binary) << BootAgentRom();
  Zv2TestDevice d;
  SetUpDevice(d);
  d.SetWord(0x104, 0x1E6B164A);
  EXPECT_EQ(TCL_OK, RunCommand(d, zv2::toe_nvm_upgrade_cmd, {"_upgrade", "-rbx", "-p", "5", path})) << d.Result();
  EXPECT_EQ(0x10000000u | 0x01000000u | 0x404u, d.Word(0x18));
  const uint32_t at = d.Word(0x1C);
  EXPECT_TRUE(d.Intact(at, at + 0x400));
  // Each NVRAM word holds four ROM bytes, the first least significant.
  std::string rom(0x400, '\0');
  for (uint32_t i = 0; i < 0x400; ++i) rom[i] = static_cast<char>(d.Word(at + (i & ~3u)) >> (8 * (i & 3)));
  const std::string file = BootAgentRom();
  EXPECT_EQ('\x4A', rom[0x46]);
  EXPECT_EQ('\x16', rom[0x47]);
  EXPECT_EQ(0x04, rom[0x80] & 0x04);
  EXPECT_EQ(5, rom[0xA0]);
  unsigned sum = 0;
  for (char c : rom) sum += static_cast<uint8_t>(c);
  EXPECT_EQ(0u, sum % 256);
  // Only the ids, the checksum byte and the agent header changed.
  for (uint32_t i = 0; i < 0x400; ++i) {
    const bool changed = i == 7 || i == 0x46 || i == 0x47 || i == 0x80 || i == 0xA0;
    if (!changed) {
      EXPECT_EQ(file[i], rom[i]) << i;
    }
  }
}

// The FCoE boot configuration block already in the NVRAM stays unless "-c"
// asks for the file's.
TEST(Zv2UpgradeCmd, FcoeConfigurationBlockKeptUnlessForced) {
  vtdm_test::ScopedTempDir dir;
  const std::string path = dir.path() + "/feb";
  std::ofstream(path, std::ios::binary) << HeadedImage(2, 0x62656600, 0x40) + HeadedImage(2, 0x63626566, 0x40);
  const std::string fileBlock = HeadedImage(2, 0x63626566, 0x40).substr(20);
  for (bool forced : {false, true}) {
    Zv2TestDevice d;
    SetUpDevice(d);
    // FEB_CFG: directory type 0x10000001, agent HOST, 0x44 bytes at 0x800.
    d.Entry(0, 0, 0x11000045, 0x800);
    d.Fill(0x800, 0x44, 0x5A);
    d.PutCheck(0x14, 0xFC);
    std::vector<std::string> words = {"_upgrade", "-feb", path};
    if (forced) words.insert(words.begin() + 2, "-c");
    EXPECT_EQ(TCL_OK, RunCommand(d, zv2::toe_nvm_upgrade_cmd, words)) << d.Result();
    uint32_t start = 0, length = 0;
    for (uint32_t i = 0; i < 16; ++i) {
      if ((d.Word(0x18 + 12 * i) & 0xF0000001) == 0x10000001 && (d.Word(0x18 + 12 * i) & 0x00FFFFFC) != 0) {
        start = d.Word(0x1C + 12 * i);
        length = d.Word(0x18 + 12 * i) & 0x00FFFFFC;
      }
    }
    ASSERT_EQ(0x44u, length) << forced;
    std::string block;
    for (uint32_t i = 0; i < 0x40; ++i) block.push_back(static_cast<char>(d.Word(start + (i & ~3u)) >> (8 * (i & 3))));
    if (forced) {
      EXPECT_EQ(fileBlock, block);
    } else {
      EXPECT_EQ(0x800u, start);
      EXPECT_EQ(std::string(0x40, '\x5A'), block);
    }
  }
}

}  // namespace
