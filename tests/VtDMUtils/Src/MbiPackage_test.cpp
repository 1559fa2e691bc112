// The multi-image package reader over packages built by the test-side
// builder: validation codes, version and date, image selection by the PCI-id
// matrix, the image files and their command lines.
#include "MbiPackage.h"

#include "PackageBuilder.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

using namespace vtdm_test;
using vtdm::mbi::FwFileCounter;
using vtdm::mbi::MonolithicImage;

namespace {

constexpr uint16_t kVid = 0x1E6B, kDid = 0x16D7, kSvid = 0x1E6B, kSdid = 0x1402;

Bytes Fill(size_t n, uint8_t v) { return Bytes(n, v); }

MbiSpec OneCard(std::vector<PkgImage> images, uint32_t mask) {
  MbiSpec s;
  s.images = std::move(images);
  s.cards = {{kVid, kDid, kSvid, kSdid, mask}};
  return s;
}

// Writes the package under the test root; answers its platform path.
std::string Put(const Bytes& b, const std::string& name = "pkg.bin") {
  static int n = 0;
  std::string path = "/pkg" + std::to_string(++n) + "/" + name;
  WriteText(TestRoot() + path, std::string(b.begin(), b.end()));
  return path;
}

struct CodeCase {
  const char* what;
  Bytes bytes;
  uint32_t code;
};

TEST(MbiPackage, ValidationCodes) {
  MbiSpec good = OneCard({{vtdm::mbi::kRegionMFW, Fill(40, 0x11)}}, 1);
  MbiSpec badSig = good;
  badSig.signature = "XILT";
  MbiSpec v0 = good;
  v0.tableVersion = 0;
  MbiSpec sum = good;
  sum.badChecksum = true;
  MbiSpec badSigBadSum = badSig;
  badSigBadSum.badChecksum = true;
  MbiSpec len = good;
  len.tableLengthDelta = 16;
  MbiSpec noEntries = good;
  noEntries.images.clear();
  MbiSpec noCards = good;
  noCards.cardList = false;
  MbiSpec otherCard = good;
  otherCard.cards[0].sdid = 0x9999;
  Bytes pastEnd = BuildMbi(good);
  // The image's length grows past the end of the file; the sum is mended.
  PutLe16(pastEnd, 32 + 8, 0x4000);
  PutLe16(pastEnd, 8, 0);
  uint32_t s = 0;
  for (size_t i = 0; i + 1 < pastEnd.size(); i += 2) s += pastEnd[i] | pastEnd[i + 1] << 8;
  PutLe16(pastEnd, 8, static_cast<uint16_t>(0x10000 - (s & 0xFFFF)));
  Bytes matrixCut = BuildMbi(good);
  matrixCut.resize(32 + 32 + 8 + 8);  // the row cut in half
  PutLe16(matrixCut, 8, 0);
  s = 0;
  for (size_t i = 0; i + 1 < matrixCut.size(); i += 2) s += matrixCut[i] | matrixCut[i + 1] << 8;
  PutLe16(matrixCut, 8, static_cast<uint16_t>(0x10000 - (s & 0xFFFF)));

  Bytes thirtyTwo = BuildMbi(good);
  thirtyTwo.resize(32);

  const CodeCase cases[] = {
      {"good", BuildMbi(good), 0},
      {"signature", BuildMbi(badSig), 126},
      {"signature before sum", BuildMbi(badSigBadSum), 126},
      {"table version 0", BuildMbi(v0), 126},
      {"32 bytes", thirtyTwo, 126},
      {"empty", Bytes(), 126},
      {"sum", BuildMbi(sum), 164},
      {"table length", BuildMbi(len), 127},
      {"no entries", BuildMbi(noEntries), 127},
      {"no card list", BuildMbi(noCards), 127},
      {"no row for the adapter", BuildMbi(otherCard), 16},
      {"image past the end", pastEnd, 127},
      {"matrix past the end", matrixCut, 127},
  };
  for (const CodeCase& c : cases) {
    FwFileCounter counter;
    MonolithicImage img(Put(c.bytes).c_str(), kVid, kDid, kSvid, kSdid, counter);
    EXPECT_EQ(c.code, img.isValidImage()) << c.what;
    uint8_t* buf = reinterpret_cast<uint8_t*>(1);
    uint32_t size = 7;
    uint32_t rc = img.GetFwBuffer("MFW", &buf, size);
    EXPECT_EQ(c.code == 0 ? 0u : 126u, rc) << c.what;
    EXPECT_EQ(c.code == 0 ? 40u : 0u, size) << c.what;
    delete[] buf;
  }
  FwFileCounter counter;
  MonolithicImage missing("/pkg-none/x.bin", kVid, kDid, kSvid, kSdid, counter);
  EXPECT_EQ(126u, missing.isValidImage());
  MonolithicImage noPath(nullptr, kVid, kDid, kSvid, kSdid, counter);
  EXPECT_EQ(126u, noPath.isValidImage());
}

TEST(MbiPackage, VersionAndDate) {
  MbiSpec s = OneCard({{vtdm::mbi::kRegionMFW, Fill(4, 1)}}, 1);
  s.major = 1;
  s.minor = 2;
  s.sub = 3;
  FwFileCounter counter;
  MonolithicImage img(Put(BuildMbi(s)).c_str(), counter);
  uint32_t version = 0, date = 0;
  img.getVersionAndDate(version, date);
  EXPECT_EQ(0x010203u, version);
  // March 14th 2018: 3, 14, then 2018 (0x07E2) with its bytes exchanged.
  EXPECT_EQ(0x030EE207u, date);
  char buf[32];
  EXPECT_STREQ("1.2.3", img.getFormatedVersion(buf, sizeof buf));
  EXPECT_STREQ("03/14/2018", img.getFormatedDate(buf, sizeof buf));
  EXPECT_EQ("03/14/2018", img.getFormatedDate());
  char small[8] = "keep";
  EXPECT_STREQ("keep", img.getFormatedVersion(small, 5));
  EXPECT_TRUE(img.validateVersion(0x010202));
  EXPECT_FALSE(img.validateVersion(0x010203));
}

TEST(MbiPackage, SelectionByMatrix) {
  MbiSpec s;
  s.tableVersion = 3;
  s.images = {{vtdm::mbi::kRegionRBX, Fill(8, 1)},
              {0x12345678, Fill(8, 2)},  // no named row: skipped, index kept
              {vtdm::mbi::kRegionMFW, Fill(8, 3)}};
  for (int i = 3; i < 41; ++i) s.images.push_back({0x12345678, Fill(2, 0)});
  s.images.push_back({vtdm::mbi::kRegionL2T, Fill(6, 4)});  // entry 41
  // Two rows with the adapter's ids: the later one counts.
  s.cards = {{kVid, kDid, kSvid, kSdid, 0x1}, {kVid, kDid, kSvid, kSdid, 0x6, 0x0200}};
  FwFileCounter counter;
  std::string path = Put(BuildMbi(s));
  MonolithicImage img(path.c_str(), kVid, kDid, kSvid, kSdid, counter);
  ASSERT_EQ(0u, img.isValidImage());
  EXPECT_EQ(0x0000020000000006ull, img.supportMask());
  EXPECT_EQ(0u, img.getRegionType(1ull << 1));
  EXPECT_EQ(vtdm::mbi::kRegionMFW, img.getRegionType(1ull << 2));
  EXPECT_EQ(vtdm::mbi::kRegionL2T, img.getRegionType(1ull << 41));
  // The entry's bytes as the table holds them: entry 2 at 32 + 32 x 2.
  const Bytes file = BuildMbi(s);
  EXPECT_EQ(Bytes(file.begin() + 96, file.begin() + 128), img.entries().at(1ull << 2).getRegion());
  ASSERT_EQ(2u, img.getNumImagesToUpgrade());
  EXPECT_NE(std::string::npos, img.getImageAtIndex(0).find("upgrade -F -mfw /var/tmp/"));
  EXPECT_NE(std::string::npos, img.getImageAtIndex(1).find("upgrade -F -l2t /var/tmp/"));
  uint8_t* buf = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(30u, img.GetFwBuffer("RBX", &buf, size));  // not for this adapter
  EXPECT_EQ(nullptr, buf);

  // With table version 2 the extended mask is ignored.
  s.tableVersion = 2;
  MonolithicImage v2(Put(BuildMbi(s)).c_str(), kVid, kDid, kSvid, kSdid, counter);
  ASSERT_EQ(0u, v2.isValidImage());
  EXPECT_EQ(0x6ull, v2.supportMask());
  EXPECT_EQ(1u, v2.getNumImagesToUpgrade());
}

TEST(MbiPackage, ImageFilesAndCommandLines) {
  MbiSpec s = OneCard({{vtdm::mbi::kRegionPK, Fill(4, 0xA1)},
                       {vtdm::mbi::kRegionPHYAQ, Fill(4, 0xA2)},
                       {vtdm::mbi::kRegionMFW, Fill(6, 0xA3)},
                       {vtdm::mbi::kRegionPHY, Fill(4, 0xA4)},
                       {vtdm::mbi::kRegionMFW, Fill(5, 0xA5)},
                       {vtdm::mbi::kRegionNVM_CFG, Fill(4, 0xA6)},
                       {vtdm::mbi::kRegionMETA, Fill(4, 0xA7)},
                       {vtdm::mbi::kRegionMETA, Fill(3, 0xA8)}},
                      0xFF);
  FwFileCounter counter;
  std::string folder;
  {
    MonolithicImage img(Put(BuildMbi(s)).c_str(), kVid, kDid, kSvid, kSdid, counter);
    ASSERT_EQ(5u, img.getNumImagesToUpgrade());
    std::string first = img.getImageAtIndex(0);
    ASSERT_EQ(0u, first.find("upgrade -F -pk /var/tmp/vtfwpkg."));
    folder = first.substr(strlen("upgrade -F -pk "));
    folder = folder.substr(0, folder.rfind('/') + 1);
    struct stat st;
    ASSERT_EQ(0, lstat((TestRoot() + folder).c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    EXPECT_EQ("upgrade -F -pk " + folder + "PK.bin", img.getImageAtIndex(0));
    EXPECT_EQ("upgrade -F -phy_aq " + folder + "PHYAQ.bin", img.getImageAtIndex(1));
    EXPECT_EQ("upgrade -F -mfw " + folder + "MFW.bin", img.getImageAtIndex(2));
    EXPECT_EQ("phy -upg " + folder + "PHY1.bin", img.getImageAtIndex(3));
    EXPECT_EQ("upgrade -F -mfw " + folder + "MFW2.bin", img.getImageAtIndex(4));
    EXPECT_EQ("", img.getImageAtIndex(5));
    EXPECT_EQ("", img.getImageAtIndex(-1));
    EXPECT_EQ("update_cfg -F " + folder + "NVM_CFG.bin " + folder + "META.bin", img.nvmTranslation());
    EXPECT_EQ(Bytes(6, 0xA3), ReadBytes(TestRoot() + folder + "MFW.bin"));
    EXPECT_EQ(Bytes(5, 0xA5), ReadBytes(TestRoot() + folder + "MFW2.bin"));
    EXPECT_EQ(Bytes(3, 0xA8), ReadBytes(TestRoot() + folder + "META.bin"));  // the second META
    EXPECT_EQ(8u, img.fileList().size());
    // The management firmware (the last one) goes first when asked.
    EXPECT_TRUE(img.isPkPresentInMBI());
    img.reshuffle_order(false);
    EXPECT_EQ("upgrade -F -pk " + folder + "PK.bin", img.getImageAtIndex(0));
    img.reshuffle_order(true);
    EXPECT_EQ("upgrade -F -mfw " + folder + "MFW2.bin", img.getImageAtIndex(0));
    EXPECT_EQ("upgrade -F -pk " + folder + "PK.bin", img.getImageAtIndex(4));
    uint8_t* buf = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(0u, img.GetFwBuffer("PHY", &buf, size));  // PHYAQ comes first
    EXPECT_EQ(Bytes(4, 0xA2), Bytes(buf, buf + size));
    delete[] buf;
  }
  // The files and the folder go with the package.
  EXPECT_FALSE(Exists(TestRoot() + folder));
  // A second package in the same path numbers its duplicates on.
  MbiSpec two = OneCard({{vtdm::mbi::kRegionMFW, Fill(2, 1)}, {vtdm::mbi::kRegionMFW, Fill(2, 2)}}, 3);
  MonolithicImage img2(Put(BuildMbi(two)).c_str(), kVid, kDid, kSvid, kSdid, counter);
  ASSERT_EQ(2u, img2.getNumImagesToUpgrade());
  EXPECT_NE(std::string::npos, img2.getImageAtIndex(1).find("/MFW3.bin"));
  img2.DeleteAllFiles();
  EXPECT_EQ(0, MonolithicImage::DeleteFwFile("/var/tmp/none.bin"));
}

TEST(MbiPackage, TranslationCommand) {
  struct Case {
    std::vector<uint32_t> regions;
    const char* second;  // file the translation names after the configuration, or null
  };
  const Case cases[] = {
      {{vtdm::mbi::kRegionNVM_CFG, vtdm::mbi::kRegionMFW}, "MFW.bin"},
      {{vtdm::mbi::kRegionMFW, vtdm::mbi::kRegionNVM_CFG, vtdm::mbi::kRegionMETA}, "META.bin"},
      {{vtdm::mbi::kRegionNVM_CFG}, nullptr},
      {{vtdm::mbi::kRegionMETA, vtdm::mbi::kRegionMFW}, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<PkgImage> images;
    for (uint32_t r : c.regions) images.push_back({r, Fill(4, 9)});
    FwFileCounter counter;
    MonolithicImage img(Put(BuildMbi(OneCard(images, 0xF))).c_str(), kVid, kDid, kSvid, kSdid, counter);
    img.getNumImagesToUpgrade();
    std::string t = img.nvmTranslation();
    if (c.second == nullptr) {
      EXPECT_EQ("", t);
    } else {
      EXPECT_EQ(0u, t.find("update_cfg -F /var/tmp/vtfwpkg.")) << t;
      EXPECT_NE(std::string::npos, t.find("/NVM_CFG.bin /var/tmp/vtfwpkg.")) << t;
      EXPECT_EQ(t.size() - strlen(c.second), t.rfind(c.second)) << t;
    }
  }
}


// The table's records from hand-written bytes, each byte distinct, so a field
// read at another offset, width or byte order shows.
TEST(MbiPackage, RecordsFromBytes) {
  using namespace vtdm::mbi;
  Bytes hdr = {'V', 'I', 'L', 'T'};
  for (uint8_t k = 4; k < 32; ++k) hdr.push_back(k);
  ILT_Header_t h{};
  ASSERT_TRUE(ILT_Header_t::decode(hdr.data(), hdr.size(), h));
  EXPECT_EQ(0x544C4956u, h.signature);
  EXPECT_EQ(0x0504, h.tableVersion);
  EXPECT_EQ(0x0706, h.tableLength);
  EXPECT_EQ(0x0908, h.imageChecksum);
  EXPECT_EQ(0x0B0A, h.numOfEntries);
  EXPECT_EQ(0x0C, h.cardListExists);
  EXPECT_EQ(0x0D, h.versionMajor);
  EXPECT_EQ(0x0E, h.versionMinor);
  EXPECT_EQ(0x0F, h.versionSubMinor);
  EXPECT_EQ(0x1110, h.rev);
  EXPECT_EQ(0x12, h.build_month);
  EXPECT_EQ(0x13, h.build_date);
  EXPECT_EQ(0x1514, h.build_year);
  EXPECT_EQ(0x16, h.reserved[0]);
  EXPECT_EQ(0x1F, h.reserved[9]);
  EXPECT_FALSE(ILT_Header_t::decode(hdr.data(), 31, h));

  Bytes ent;
  for (uint8_t k = 0; k < 32; ++k) ent.push_back(static_cast<uint8_t>(0x20 + k));
  ILT_Image_Entry_t e{};
  ASSERT_TRUE(ILT_Image_Entry_t::decode(ent.data(), ent.size(), e));
  EXPECT_EQ(0x23222120u, e.regionType);
  EXPECT_EQ(0x2524, e.offsetLo);
  EXPECT_EQ(0x2726, e.offsetHi);
  EXPECT_EQ(0x2928, e.sizeLo);
  EXPECT_EQ(0x2B2A, e.sizeHi);
  EXPECT_EQ(0x2F2E2D2Cu, e.rev);
  EXPECT_EQ(0x30, e.chipRev);
  EXPECT_EQ(0x31, e.reserved[0]);
  EXPECT_EQ(0x3F, e.reserved[14]);
  ILTEntry entry(ent.data(), 64);
  EXPECT_EQ(0x27262524u, entry.getImageOffset());
  EXPECT_EQ(0x2B2A2928u, entry.getImageLength());
  EXPECT_FALSE(entry.isValidImageEntry());  // no region has that key
  EXPECT_EQ(ent, entry.getRegion());

  const Bytes mh = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47};
  ILT_Pci_Id_Matrix_Header_t m{};
  ASSERT_TRUE(ILT_Pci_Id_Matrix_Header_t::decode(mh.data(), mh.size(), m));
  EXPECT_EQ(0x4140, m.noCardTypeList);
  EXPECT_EQ(0x4342, m.reserved0);
  EXPECT_EQ(0x47464544u, m.reserved1);

  Bytes row;
  for (uint8_t k = 0; k < 16; ++k) row.push_back(static_cast<uint8_t>(0x50 + k));
  ILT_Pci_Id_Matrix_Entry_t r{};
  ASSERT_TRUE(ILT_Pci_Id_Matrix_Entry_t::decode(row.data(), row.size(), r));
  EXPECT_EQ(0x5150, r.vendorID);
  EXPECT_EQ(0x5352, r.deviceID);
  EXPECT_EQ(0x5554, r.subSystemVID);
  EXPECT_EQ(0x5756, r.subSystemDID);
  EXPECT_EQ(0x5B5A5958u, r.SupportBitMask);
  EXPECT_EQ(0x5D5C, r.ChipVersion);
  EXPECT_EQ(0x5F5E, r.BitMask_Ex);
}

}  // namespace
