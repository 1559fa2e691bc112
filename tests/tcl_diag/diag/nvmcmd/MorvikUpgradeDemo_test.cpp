// The upgrade command's Morvik flow through the firmware front end's
// interpreter on the demo host's Morvik adapter (eth3): packages of
// appended images made by hand from the append header's layout, and where
// the extended directory lists each image afterwards, read from the
// simulated adapter's NVRAM file alone.
#include "FwUpgTestUtil.h"
#include "MorvikVpdImages.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using vtdm_test::RunLine;
using vtdm_test::Select;

namespace morvik_upgrade_demo {

// Tags and extended-directory types of the images the packages carry.
constexpr uint32_t kTagWc = 0x7733727A, kTypeWc = 0xB0000001;
constexpr uint32_t kTagWcV2 = 0x32766377, kTypeWcV2 = 0xF0000003;
constexpr uint32_t kTagOcnvm = 0x766E636F, kTypeOcnvm = 0xA0000003;

std::string Nvram() {
  return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), vtdm_test::kMorvik.ifname) + "/nvram.bin");
}

uint32_t BeWord(const std::string& b, uint32_t off) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + off;
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The bytes the extended directory (directory entry 15) lists for a type;
// empty when it is not listed.
std::string ListedImage(const std::string& b, uint32_t type) {
  const uint32_t ext = BeWord(b, 20 + 12 * 15 + 8);
  for (uint32_t i = 0, n = BeWord(b, ext); i < n && i < 64; ++i) {
    const uint32_t attr = BeWord(b, ext + 8 + 12 * i + 4);
    if ((attr & 0xF0800003) != type) continue;
    return b.substr(BeWord(b, ext + 8 + 12 * i + 8), attr & 0x007FFFFC);
  }
  return std::string();
}

void PutLe(std::string* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b->push_back(static_cast<char>(v >> (8 * k)));
}

// One image in its append header.
std::string Appended(uint32_t tag, const std::string& data, uint32_t version = 1) {
  std::string h;
  for (uint32_t w : {0x669955AAu, version, tag, 0u, static_cast<uint32_t>(data.size())}) PutLe(&h, w);
  return h + data;
}

// A recognisable image body of whole words.
std::string Body(char fill, size_t words) { return std::string(words * 4, fill); }

class MorvikUpgradeDemo : public ::testing::Test {
 protected:
  std::string File(const char* name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  uint32_t Line(const std::vector<std::string>& words) {
    Select(host_, vtdm_test::kMorvik.ifname);
    return RunLine(words);
  }
  vtdm_test::LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
};

TEST_F(MorvikUpgradeDemo, APackageProgramsTheImagesItsFiltersLetThrough) {
  const std::string wc = Body('w', 64), wcV2 = Body('v', 32), oc = Body('o', 16);
  const std::string f =
      File("pkg", Appended(kTagWc, wc) + Appended(kTagWcV2, wcV2, 2) + Appended(kTagOcnvm, oc));
  EXPECT_EQ(95u, Line({"_upgrade", "-F", "-bc", f}));
  const std::string nv = Nvram();
  // The demo chip is of revision B ("B0"): the second form of the image
  // goes in, the first does not; OCNVM is for Ardent adapters only.
  EXPECT_EQ("", ListedImage(nv, kTypeWc));
  EXPECT_EQ(wcV2, ListedImage(nv, kTypeWcV2).substr(0, wcV2.size()));
  EXPECT_EQ("", ListedImage(nv, kTypeOcnvm));
}

// Refusals and packages that program nothing: the command's status code
// and an NVRAM left as it was.
TEST_F(MorvikUpgradeDemo, RefusalsLeaveTheNvramAsItWas) {
  const std::string pkgOcnvm = File("ocnvm", Appended(kTagOcnvm, Body('o', 16)));
  // Legacy iSCSI images are never programmed: nothing is.
  const std::string pkgLegacy = File("legacy", Appended(0x6C706269, Body('l', 16)) + Appended(0x70636269, Body('m', 16)));
  const std::string pkgV3 = File("v3", Appended(kTagWcV2, Body('v', 16), 3));
  const std::string pkgUnknown = File("unknown", Appended(0x12345678, Body('u', 16)));
  const std::string bare = File("bare", Body('b', 16));
  const std::string missing = dir_.path() + "/-F";
  const struct {
    const char* what;
    std::vector<std::string> words;
    uint32_t code;
  } cases[] = {
      {"every image filtered out", {"_upgrade", "-bc", pkgLegacy}, 70},
      {"header version 3", {"_upgrade", "-bc", pkgV3}, 70},
      {"a tag of no image kind", {"_upgrade", "-bc", pkgUnknown}, 70},
      {"a bare image for -bc", {"_upgrade", "-bc", bare}, 70},
      {"a word after the file that is no option", {"_upgrade", "-bc", pkgOcnvm, "more"}, 2},
      {"an unknown option", {"_upgrade", "-tim1", pkgOcnvm}, 2},
      {"-n without a number", {"_upgrade", "-rbx", "-n", "x", bare}, 2},
      {"a missing file", {"_upgrade", "-bc", missing}, 13},
  };
  for (const auto& c : cases) {
    const std::string before = Nvram();
    EXPECT_EQ(c.code, Line(c.words)) << c.what;
    EXPECT_TRUE(before == Nvram()) << c.what;
  }
}

// "-F" as the last word is the file name.
TEST_F(MorvikUpgradeDemo, AForceWordLastIsTheFileName) {
  const std::string f = File("pkg", Appended(kTagWcV2, Body('f', 8)));
  char was[4096];
  ASSERT_NE(nullptr, getcwd(was, sizeof was));
  ASSERT_EQ(0, chdir(dir_.path().c_str()));
  struct Back {
    const char* to;
    ~Back() { EXPECT_EQ(0, chdir(to)); }
  } back{was};
  EXPECT_EQ(13u, Line({"_upgrade", "-bc", f, "-F"}));
  File("-F", Appended(kTagWcV2, Body('g', 8)));
  EXPECT_EQ(95u, Line({"_upgrade", "-bc", f, "-F"}));
  EXPECT_EQ(Body('g', 8), ListedImage(Nvram(), kTypeWcV2).substr(0, 32));
}

// The iSCSI boot kind picks the package's images: "-ib_ipv6" takes the IPv6
// boot image and the configuration program, and leaves the IPv4 and the
// IPv4-and-IPv6 boot images and the first-layout configuration (an IPv6
// boot needs the second); "-ibpe" takes only the configuration program. The
// image bodies are told apart by their fill.
TEST_F(MorvikUpgradeDemo, TheIscsiBootKindPicksThePackagesImages) {
  const struct {
    uint32_t tag;
    char fill;
  } images[] = {{0x62690000, 'a'}, {0x36626900, 'b'}, {0x6E346269, 'c'}, {0x63626900, 'd'}, {0x65706269, 'e'}};
  std::string pkg;
  for (const auto& i : images) pkg += Appended(i.tag, Body(i.fill, 64));
  const std::string f = File("iscsi", pkg);
  const struct {
    const char* option;
    std::string programmed, left;
  } cases[] = {{"-ib_ipv6", "be", "acd"}, {"-ibpe", "e", "abcd"}};
  for (const auto& c : cases) {
    const std::string before = Nvram();
    for (char fill : c.programmed + c.left)
      ASSERT_EQ(std::string::npos, before.find(Body(fill, 64))) << c.option << " " << fill;
    EXPECT_EQ(95u, Line({"_upgrade", "-F", c.option, f})) << c.option;
    const std::string after = Nvram();
    for (char fill : c.programmed) EXPECT_NE(std::string::npos, after.find(Body(fill, 64))) << c.option << " " << fill;
    for (char fill : c.left) EXPECT_EQ(std::string::npos, after.find(Body(fill, 64))) << c.option << " " << fill;
    // The next case starts from the demo's NVRAM again.
    std::ofstream(vtdm::SimAdapterDir(vtdm::SysRoot(), vtdm_test::kMorvik.ifname) + "/nvram.bin", std::ios::binary)
        << before;
  }
}

// Bytes of a block as the NVRAM holds them: each 32-bit word of the
// in-memory layout (little-endian fields) stored most significant byte first.
std::string Stored(const std::string& layout) {
  std::string b = layout;
  for (size_t i = 0; i + 4 <= b.size(); i += 4) std::swap(b[i], b[i + 3]), std::swap(b[i + 1], b[i + 2]);
  return b;
}

void PutText(std::string* b, size_t at, const char* text) { b->replace(at, strlen(text), text); }
void Put16(std::string* b, size_t at, uint16_t v) { (*b)[at] = static_cast<char>(v), (*b)[at + 1] = static_cast<char>(v >> 8); }
void Put32(std::string* b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<char>(v >> (8 * k));
}

// The bytes the directory lists for a type (its entries at byte 20, three
// words each: load address, type and length, start).
std::string DirImage(const std::string& b, uint32_t type) {
  for (uint32_t i = 0; i < 15; ++i) {
    const uint32_t attr = BeWord(b, 20 + 12 * i + 4);
    if ((attr & 0xF0800003) == type && (attr & 0x007FFFFC) != 0)
      return b.substr(BeWord(b, 20 + 12 * i + 8), attr & 0x007FFFFC);
  }
  return std::string();
}

// An IPv6 boot image (its word at byte 12 of the data ends in 0x86DD) asks
// for the second layout: the package's second-layout configuration file
// turns the first port's first-layout block in the NVRAM into a
// second-layout block for IPv6, and is not itself programmed. The blocks'
// field places are the two layouts' (general part of 128 bytes, then the
// second NIC's 40, the initiator's 256 or 536, the two targets' 256 or 576).
TEST_F(MorvikUpgradeDemo, AnIpv6BootImageTurnsAFirstLayoutBlockIntoTheSecond) {
  constexpr uint32_t kTypeIbCfg = 0xC0000000, kTypeIbCfg2 = 0x50000000;
  std::string v1(1020, '\0');
  Put16(&v1, 0, 0x6269);
  Put16(&v1, 2, 0x0100);
  Put32(&v1, 4, 0x00000005);
  PutText(&v1, 8, "vendor-id");
  v1[41] = 7, v1[42] = 3;
  v1[128] = 0x11, v1[130] = 0x22;  // second NIC: flags, MAC
  for (int k = 0; k < 4; ++k) v1[168 + k] = static_cast<char>(10 + k), v1[428 + k] = static_cast<char>(20 + k);
  PutText(&v1, 180, "iqn.2001-04.com.example:init");
  PutText(&v1, 309, "chapid");
  PutText(&v1, 342, "chapsecret");
  Put16(&v1, 424, 0x0003);
  Put16(&v1, 426, 3260);
  Put16(&v1, 432, 9);
  PutText(&v1, 434, "tchap");
  PutText(&v1, 467, "tsecret");
  PutText(&v1, 484, "iqn.2001-04.com.example:target");
  v1[940] = 0x5A;  // the first layout's reserved tail is not carried over

  // The same block in the second layout, by hand: the IPv6 mark in the
  // general flags, no IPv4 address, the initiator's prefix length 64.
  std::string v2(2044, '\0');
  Put16(&v2, 0, 0x6269);
  Put16(&v2, 2, 0x0200);
  Put32(&v2, 4, 0x00000105);
  PutText(&v2, 8, "vendor-id");
  v2[41] = 7, v2[42] = 3;
  v2[128] = 0x11, v2[130] = 0x22;
  v2[168 + 16] = 64;
  PutText(&v2, 248, "iqn.2001-04.com.example:init");
  PutText(&v2, 377, "chapid");
  PutText(&v2, 506, "chapsecret");
  Put16(&v2, 704, 0x0003);
  Put16(&v2, 706, 3260);
  Put16(&v2, 724, 9);
  PutText(&v2, 726, "tchap");
  PutText(&v2, 855, "tsecret");
  PutText(&v2, 872, "iqn.2001-04.com.example:target");

  std::string nv = Nvram();
  const uint32_t at = 0x2000;
  nv.replace(at, v1.size(), Stored(v1));
  const std::string path = vtdm::SimAdapterDir(vtdm::SysRoot(), vtdm_test::kMorvik.ifname) + "/nvram.bin";
  std::ofstream(path, std::ios::binary) << nv;
  const std::string cfg2Before = DirImage(nv, kTypeIbCfg2);

  std::string boot = Body('b', 64);
  Put32(&boot, 12, 0x000086DD);
  const std::string f = File("ipv6", Appended(0x36626900, boot) + Appended(0x36636269, Body('f', 511)));
  EXPECT_EQ(95u, Line({"_upgrade", "-F", "-ib_ipv6", f}));
  const std::string after = Nvram();
  const std::string block = DirImage(after, kTypeIbCfg);
  ASSERT_EQ(2048u, block.size());
  EXPECT_TRUE(Stored(v2) == block.substr(0, 2044));
  // The second port's block held no layout: left as it was.
  EXPECT_TRUE(cfg2Before == DirImage(after, kTypeIbCfg2));
  EXPECT_EQ(std::string::npos, after.find(Body('f', 64)));
  EXPECT_NE(std::string::npos, after.find(Stored(boot)));
}

// "-vpd" takes a VPD text file: its image (Morvik form: revision word, then
// the VPD bytes, as the text's declared read-only size says) goes into the
// extended directory; a file that is no VPD text is refused with code 13
// and nothing is written.
TEST_F(MorvikUpgradeDemo, AVpdTextFileBecomesTheVpdImage) {
  constexpr uint32_t kTypeVpd = 0xA0000001;
  const std::string text = File("vpd.txt",
                                "Revision = 1\n\n"
                                "[REGION=VPD-R, 32]\n"
                                "Product Name=Text,\"AB\"\n"
                                "PN=Text,\"123\"\n"
                                "V0=Text,\"xy\"\n");
  const std::string bad = File("bad.txt", "PN=Text,\"123\"\n");
  const std::string before = Nvram();
  EXPECT_EQ(13u, Line({"_upgrade", "-vpd", bad}));
  EXPECT_TRUE(before == Nvram());
  EXPECT_EQ(95u, Line({"_upgrade", "-vpd", text}));
  const std::vector<uint8_t> want = vtdm_test::WordsReversed(vtdm_test::HandVpd(32, {"PN123", "V0xy"}));
  EXPECT_EQ(std::string(want.begin(), want.end()), ListedImage(Nvram(), kTypeVpd).substr(0, 36));
}

// "-m_pn" takes the approved modules text file: the NVRAM keeps the list's
// revision, count and flags words most significant byte first, and the
// names and OUI of each record in their own byte order; the reader's extra
// all-zero record follows.
TEST_F(MorvikUpgradeDemo, AModuleListTextFileBecomesTheModuleImage) {
  constexpr uint32_t kTypeModules = 0x30000000;
  const std::string f = File("modules.txt", "# approved modules\nrevision = 1\nJDSU, 00-01-9c, PLRXPLSCS4321N\n");
  EXPECT_EQ(95u, Line({"_upgrade", "-m_pn", f}));
  std::string want("\0\0\0\x01\0\0\0\x02\0\0\0\x07", 12);
  want += "JDSU            ";
  want += std::string("\x00\x01\x9c\x00", 4);
  want += "PLRXPLSCS4321N  ";
  want += std::string(40, '\0');
  EXPECT_EQ(want, DirImage(Nvram(), kTypeModules).substr(0, 88));
}

}  // namespace morvik_upgrade_demo

namespace morvik_upgrade_demo {

// Tags and extended-directory types of a management firmware package.
constexpr uint32_t kTagMfw1 = 0x3177666D, kTypeMfw1 = 0x20000003;
constexpr uint32_t kTagSwim1 = 0x73776949, kTypeSwim1 = 0xE0000001, kTypeSwim1B = 0x10800003;

// A firmware package starting with MFW1 goes in image by image: MFW1 and
// its SWIM image are listed with their bytes, and the package's other image
// beside them.
TEST_F(MorvikUpgradeDemo, AFirmwarePackageProgramsItsImages) {
  const std::string mfw = Body('m', 64), swim = Body('s', 32), wcV2 = Body('v', 16);
  const std::string f = File("mfw", Appended(kTagMfw1, mfw) + Appended(kTagSwim1, swim) + Appended(kTagWcV2, wcV2));
  EXPECT_EQ(95u, Line({"_upgrade", "-F", "-mfw", f}));
  const std::string nv = Nvram();
  EXPECT_EQ(mfw, ListedImage(nv, kTypeMfw1).substr(0, mfw.size()));
  EXPECT_EQ(swim, ListedImage(nv, kTypeSwim1).substr(0, swim.size()));
  EXPECT_EQ("", ListedImage(nv, kTypeSwim1B));
  EXPECT_EQ(wcV2, ListedImage(nv, kTypeWcV2).substr(0, wcV2.size()));
}

// A firmware package refused before anything is written: one whose first
// image is not MFW1, one too large for the NVRAM, and a bare image.
TEST_F(MorvikUpgradeDemo, AFirmwarePackageRefusedWritesNothing) {
  const std::string swimFirst = File("swim", Appended(kTagSwim1, Body('s', 8)) + Appended(kTagMfw1, Body('m', 8)));
  const std::string huge = File("huge", Appended(kTagMfw1, Body('m', 2 * 1024 * 1024 / 4)));
  // A bare image names no image kind for -mfw1: the usage.
  const std::string bare = File("bare", Body('b', 16));
  const struct {
    const char* what;
    std::string file;
    uint32_t code;
  } cases[] = {{"SWIM1 first", swimFirst, 120}, {"no room", huge, 27}, {"a bare image", bare, 2}};
  for (const auto& c : cases) {
    const std::string before = Nvram();
    EXPECT_EQ(c.code, Line({"_upgrade", "-F", "-mfw1", c.file})) << c.what;
    EXPECT_TRUE(before == Nvram()) << c.what;
  }
}

}  // namespace morvik_upgrade_demo
