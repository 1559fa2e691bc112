// The multi-image package "vtsim package" makes for a simulated adapter,
// read back by the package format (a 32-byte table header "VILT", 32-byte
// image entries, a PCI-id matrix of an 8-byte header and 16-byte rows, the
// images, a checksum word that makes the 16-bit sum of the file 0) and the
// families' image forms; the addresses it takes and refuses; and the file
// it writes.
#include "AdapterPackage.h"
#include "SimHost.h"
#include "TestRoot.h"
#include "VtsimCli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vtdm_test {
namespace {

using vtdm::simhost::AdapterPackage;
using vtdm::simhost::MakeAdapterPackage;

uint32_t PkgLe16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t PkgLe32(const std::vector<uint8_t>& b, size_t at) { return PkgLe16(b, at) | PkgLe16(b, at + 2) << 16; }

// 2019-05-20 12:00 UTC.
constexpr time_t kMay20 = 1558353600;

const std::string& PackageRoot() {
  static const std::string root = BuildHost("demo");
  return root;
}

// The table of a package of one image for the network function ifname of
// the demo root: version 1.0.0 (the demo adapters record none), built on
// 20 May 2019, one MFW entry whose image follows the table and ends the
// file (padded to an even length), one matrix row of the function's ids
// naming that entry; the 16-bit sum 0. The image's bytes.
std::vector<uint8_t> CheckedTable(const AdapterPackage& p, const char* ifname) {
  const std::vector<uint8_t>& b = p.bytes;
  EXPECT_EQ(ifname, p.ifname);
  EXPECT_EQ("VILT", std::string(b.begin(), b.begin() + 4));
  EXPECT_EQ(1u, PkgLe16(b, 4)) << "table version";
  const uint32_t table = 32 + 32 + 8 + 16;
  EXPECT_EQ(table, PkgLe16(b, 6)) << "table length";
  EXPECT_EQ(1u, PkgLe16(b, 10)) << "entries";
  EXPECT_EQ(1u, b[12]) << "card list";
  EXPECT_EQ(1u, b[13]);
  EXPECT_EQ(0u, b[14]);
  EXPECT_EQ(0u, b[15]);
  EXPECT_EQ(5u, b[18]) << "month";
  EXPECT_EQ(20u, b[19]) << "day";
  EXPECT_EQ(2019u, PkgLe16(b, 20)) << "year";
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < b.size(); i += 2) sum += PkgLe16(b, i);
  EXPECT_EQ(0u, sum & 0xFFFF);
  EXPECT_EQ(0x3177666Du, PkgLe32(b, 32)) << "the MFW region";
  const uint32_t offset = PkgLe16(b, 36) | PkgLe16(b, 38) << 16, size = PkgLe16(b, 40) | PkgLe16(b, 42) << 16;
  EXPECT_EQ(table, offset);
  EXPECT_EQ(b.size(), offset + size + (size & 1));
  EXPECT_EQ(1u, PkgLe16(b, 64)) << "matrix rows";
  const std::string dev = PackageRoot() + "/sys/class/net/" + ifname + "/device/";
  EXPECT_EQ(HexValue(dev + "vendor"), PkgLe16(b, 72));
  EXPECT_EQ(HexValue(dev + "device"), PkgLe16(b, 74));
  EXPECT_EQ(HexValue(dev + "subsystem_vendor"), PkgLe16(b, 76));
  EXPECT_EQ(HexValue(dev + "subsystem_device"), PkgLe16(b, 78));
  EXPECT_EQ(1u, PkgLe32(b, 80)) << "the support mask names entry 0";
  if (offset + size > b.size()) return {};
  return std::vector<uint8_t>(b.begin() + offset, b.begin() + offset + size);
}

TEST(BuilderPackage, AMorvikPackageCarriesManagementFirmwareBehindAppendHeaders) {
  AdapterPackage p;
  std::string err;
  ASSERT_TRUE(MakeAdapterPackage(PackageRoot(), "04:00", kMay20, &p, &err)) << err;
  EXPECT_EQ("morvik", p.family);
  const std::vector<uint8_t> image = CheckedTable(p, "eth3");
  // MFW1 (256 bytes, its version word 1.0.0 in the top three bytes) and a
  // SWIM image (128 bytes), each behind magic, header version 1, tag,
  // image information 0 and byte count.
  ASSERT_EQ(20u + 256 + 20 + 128, image.size());
  const uint32_t expected[][5] = {{0x669955AA, 1, 0x3177666D, 0, 256}, {0x669955AA, 1, 0x73776949, 0, 128}};
  size_t at = 0;
  for (const auto& header : expected) {
    for (size_t w = 0; w < 5; ++w) EXPECT_EQ(header[w], PkgLe32(image, at + 4 * w)) << at << " word " << w;
    at += 20 + header[4];
  }
  EXPECT_EQ(0x01000000u, PkgLe32(image, 20 + 0x1C));
}

TEST(BuilderPackage, AZr4PackageCarriesABundleOfTimAndMim) {
  AdapterPackage p;
  std::string err;
  ASSERT_TRUE(MakeAdapterPackage(PackageRoot(), "05:00", kMay20, &p, &err)) << err;
  EXPECT_EQ("zr4", p.family);
  const std::vector<uint8_t> image = CheckedTable(p, "eth5");
  ASSERT_EQ(16u + 32 + 16 + 32 + 20, image.size());
  EXPECT_EQ(0xBDBDBDBDu, PkgLe32(image, 0));
  const uint32_t expected[][8] = {{0x669955AA, 3, 1, 0x400000, 0, 0, 16, 0}, {0x669955AA, 3, 3, 0x400000, 0, 0, 20, 0}};
  for (size_t e = 0; e < 2; ++e)
    for (size_t w = 0; w < 8; ++w) EXPECT_EQ(expected[e][w], PkgLe32(image, 16 + 48 * e + 4 * w)) << e << " " << w;
  // The MIM's text in words whose bytes are reversed.
  std::string text;
  for (size_t w = 0; w < 5; ++w)
    for (int k = 3; k >= 0; --k) text.push_back(static_cast<char>(image[16 + 48 + 32 + 4 * w + static_cast<size_t>(k)]));
  EXPECT_EQ(std::string("MIM 1.0.0.0\0\0\0\0\0\0\0\0\0", 20), text);
}

TEST(BuilderPackage, AddressesNameTheAdapterOrOneOfItsFunctions) {
  const struct {
    const char* bdf;
    const char* ifname;
  } cases[] = {{"04:00", "eth3"}, {"04:00.1", "eth4"}, {"0000:04:00.1", "eth4"}, {"0000:05:00.0", "eth5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bdf);
    AdapterPackage p;
    std::string err;
    ASSERT_TRUE(MakeAdapterPackage(PackageRoot(), c.bdf, kMay20, &p, &err)) << err;
    EXPECT_EQ(c.ifname, p.ifname);
  }
}

TEST(BuilderPackage, RefusesAddressesWithoutAnAdapterThatTakesAPackage) {
  const struct {
    const char* bdf;
    const char* message;
  } cases[] = {
      {"03:00", "the adapter at 03:00 (eth1, a secondgen adapter) takes no multi-image package"},
      {"02:00", "(eth0, a wexa adapter) takes no multi-image package"},
      {"0a:00", "no simulated network function at 0a:00 on "},
      {"04:00.7", "no simulated network function at 04:00.7"},
      {"04", "\"04\" is no PCI address"},
      {"04:00:1", "is no PCI address"},
      {"", "\"\" is no PCI address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bdf);
    AdapterPackage p;
    std::string err;
    EXPECT_FALSE(MakeAdapterPackage(PackageRoot(), c.bdf, kMay20, &p, &err));
    EXPECT_NE(std::string::npos, err.find(c.message)) << err;
  }
}

// The command writes the file (replacing a link at the path, never the
// file it leads to) and says what it wrote; a wrong use gives the usage.
TEST(BuilderPackage, TheCommandWritesTheFileInPlaceOfALink) {
  const std::string dir = MakeTempDir("pkg");
  const std::string victim = dir + "/victim", path = dir + "/morvik.bin";
  WriteText(victim, "kept");
  ASSERT_EQ(0, symlink(victim.c_str(), path.c_str()));
  std::ostringstream out, err;
  ASSERT_EQ(0, vtdm::simhost::VtsimMain({"package", PackageRoot(), "04:00", path}, out, err)) << err.str();
  EXPECT_EQ("vtsim: wrote " + path + ": package 1.0.0 for the morvik adapter at 04:00 (eth3)\n", out.str());
  EXPECT_EQ("kept", ReadText(victim));
  struct stat st;
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(0644u, st.st_mode & 0777);
  AdapterPackage p;
  std::string why;
  ASSERT_TRUE(MakeAdapterPackage(PackageRoot(), "04:00", time(nullptr), &p, &why)) << why;
  // The same bytes but for the day it was made and the checksum word.
  std::string made = ReadText(path), expected(p.bytes.begin(), p.bytes.end());
  ASSERT_EQ(expected.size(), made.size());
  for (size_t at : {8, 9, 18, 19, 20, 21}) made[at] = expected[at];
  EXPECT_EQ(expected, made);

  std::ostringstream out2, err2;
  EXPECT_EQ(1, vtdm::simhost::VtsimMain({"package", PackageRoot(), "03:00", dir + "/x.bin"}, out2, err2));
  EXPECT_NE(std::string::npos, err2.str().find("vtsim: the adapter at 03:00")) << err2.str();
  EXPECT_NE(0, access((dir + "/x.bin").c_str(), F_OK));
  std::ostringstream out3, err3;
  EXPECT_EQ(2, vtdm::simhost::VtsimMain({"package", PackageRoot(), "04:00"}, out3, err3));
  EXPECT_NE(std::string::npos, err3.str().find("usage: vtsim package <root-folder> <bdf> <package-file>"));
}

}  // namespace
}  // namespace vtdm_test
