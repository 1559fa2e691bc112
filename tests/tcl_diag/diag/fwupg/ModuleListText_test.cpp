// The approved modules list's text file both ways: images read from files
// checked word by word against the file's lines, refusals with their
// console texts, and the text of an NVRAM image against a hand-written
// golden.
#include "ModuleListText.h"

#include "TextFileTestUtil.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using vtdm_test::HostWord;
using vtdm_test::PutNetWord;

class ModuleListFile : public vtdm_test::TextFileFolder {};

const char kModuleRevision[] = "# approved modules\nrevision = 1\n";

std::string EntryText(const std::vector<uint8_t>& image, size_t entry, size_t at, size_t length) {
  return std::string(reinterpret_cast<const char*>(image.data()) + 8 + 40 * entry + at, length);
}

TEST_F(ModuleListFile, TheThreeJdsuFormsGiveFourEntries) {
  const std::string path = Put("m.txt", std::string(kModuleRevision) +
                                            "JDSU, 00-01-9c, PLRXPLSCS4321N\n"
                                            "JDSU, *, PLRXPLSCS4321N trailing words\n"
                                            "  JDSU  ,  *  ,  *  \n");
  uint32_t size = 0;
  const std::vector<uint8_t> image = tcl_al_read_fmodules(path.c_str(), &size);
  EXPECT_EQ("", Console());
  ASSERT_EQ(168u, size);
  ASSERT_EQ(168u, image.size());
  EXPECT_EQ(1u, HostWord(image, 0));
  EXPECT_EQ(4u, HostWord(image, 4));
  const uint32_t flags[] = {7, 5, 1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(flags[i], HostWord(image, 8 + 40 * i)) << i;
    EXPECT_EQ("JDSU            ", EntryText(image, i, 4, 16)) << i;
    EXPECT_EQ(std::string(1, '\0'), EntryText(image, i, 23, 1)) << i;
  }
  EXPECT_EQ(std::string("\x00\x01\x9c", 3), EntryText(image, 0, 20, 3));
  EXPECT_EQ(std::string(3, '\0'), EntryText(image, 1, 20, 3));
  EXPECT_EQ("PLRXPLSCS4321N  ", EntryText(image, 0, 24, 16));
  EXPECT_EQ("PLRXPLSCS4321N  ", EntryText(image, 1, 24, 16));
  EXPECT_EQ("*               ", EntryText(image, 2, 24, 16));
  EXPECT_EQ(std::string(40, '\0'), EntryText(image, 3, 0, 40));
}

TEST_F(ModuleListFile, WithoutARevisionLineOnlyTheZeroEntry) {
  const std::string path = Put("m.txt", "JDSU, 00-01-9c, PLRXPLSCS4321N\n");
  uint32_t size = 0;
  const std::vector<uint8_t> image = tcl_al_read_fmodules(path.c_str(), &size);
  ASSERT_EQ(48u, size);
  EXPECT_EQ(std::vector<uint8_t>(4, 0), std::vector<uint8_t>(image.begin(), image.begin() + 4));
  EXPECT_EQ(1u, HostWord(image, 4));
  EXPECT_EQ(std::vector<uint8_t>(40, 0), std::vector<uint8_t>(image.begin() + 8, image.end()));
  EXPECT_EQ("", Console());
}

TEST_F(ModuleListFile, ASixteenCharacterNameFillsItsField) {
  const std::string path = Put("m.txt", std::string(kModuleRevision) + "Sixteen Chars Co, A0-0b-FF, 0123456789ABCDEF\n");
  uint32_t size = 0;
  const std::vector<uint8_t> image = tcl_al_read_fmodules(path.c_str(), &size);
  ASSERT_EQ(88u, size);
  EXPECT_EQ(7u, HostWord(image, 8));
  EXPECT_EQ("Sixteen Chars Co", EntryText(image, 0, 4, 16));
  EXPECT_EQ(std::string("\xa0\x0b\xff", 3), EntryText(image, 0, 20, 3));
  EXPECT_EQ("0123456789ABCDEF", EntryText(image, 0, 24, 16));
}

TEST_F(ModuleListFile, RefusedFilesSayWhy) {
  std::string many = kModuleRevision;
  for (int i = 0; i < 33; ++i) many += "V" + std::to_string(i) + ", *, P\n";
  struct Case {
    const char* what;
    std::string file;
    std::string console;
  } cases[] = {
      {"revision 2", "revision = 2\nJDSU, *, *\n", "Module file revision is not supported\n"},
      {"no part number", std::string(kModuleRevision) + "JDSU, 00-01-9c\n",
       "Module file incorrect format: in line [JDSU, 00-01-9c\n]\n"
       "Module file incorrect format: should include vendor_name, vendor_oui(xx-xx-xx) , part_number\n"},
      {"nothing after the second comma", std::string(kModuleRevision) + "JDSU, *,   \n",
       "Module file incorrect format: in line [JDSU, *,   \n]\n"
       "Module file incorrect format: should include vendor_name, vendor_oui(xx-xx-xx) , part_number\n"},
      {"17-character vendor", std::string(kModuleRevision) + "Seventeen Chars C, *, *\n",
       "Module file error: vendor_name string length is longer than 16\n"},
      {"17-character part number", std::string(kModuleRevision) + "JDSU, *, 0123456789ABCDEFG\n",
       "Module file error: vendor_pn string length is longer than 16\n"},
      {"OUI not hexadecimal", std::string(kModuleRevision) + "JDSU, zz-01-02, P\n",
       "Module file error: vendor_oui incorrect format. Should be XX-XX-XX (in hex)\n"},
      {"33 modules", many, "Module file exceeded number of supported modules\n"},
  };
  for (const Case& c : cases) {
    const std::string path = Put("bad.txt", c.file);
    uint32_t size = 5;
    EXPECT_TRUE(tcl_al_read_fmodules(path.c_str(), &size).empty()) << c.what;
    EXPECT_EQ(0u, size) << c.what;
    EXPECT_EQ(c.console, Console()) << c.what;
  }
  // 32 modules are the most a list holds.
  many.erase(many.rfind("V32"));
  uint32_t size = 0;
  EXPECT_EQ(8u + 40 * 33, tcl_al_read_fmodules(Put("32.txt", many).c_str(), &size).size());
}

TEST_F(ModuleListFile, AFileThatCannotBeReadAndWrittenGivesNothingSilently) {
  uint32_t size = 0;
  EXPECT_TRUE(tcl_al_read_fmodules(Path("missing.txt").c_str(), &size).empty());
  const std::string path = Put("ro.txt", std::string(kModuleRevision) + "JDSU, *, *\n");
  ASSERT_EQ(0, chmod(path.c_str(), 0400));
  // (A process that may write any file reads it.)
  if (access(path.c_str(), W_OK) != 0) {
    EXPECT_TRUE(tcl_al_read_fmodules(path.c_str(), &size).empty());
  }
  EXPECT_EQ("", Console());
}

// The image as it comes from NVRAM: words most significant byte first.
std::vector<uint8_t> NvramModules() {
  struct Entry {
    const char* vendor;
    uint8_t oui[3];
    const char* pn;
  } const entries[] = {
      {"JDSU            ", {0x00, 0x01, 0x9c}, "PLRXPLSCS4321N  "},
      {"JDSU            ", {0, 0, 0}, "PLRXPLSCS4321N  "},
      {"JDSU            ", {0, 0, 0}, "*               "},
      {"Sixteen Chars Co", {0xa0, 0x0b, 0xff}, "0123456789ABCDEF"},
      {"                ", {0, 0, 0}, "                "},
  };
  std::vector<uint8_t> image;
  PutNetWord(&image, 0, 7);  // the text says revision 1 whatever the image holds
  PutNetWord(&image, 4, 6);
  image.resize(8 + 40 * 6, 0);
  for (size_t i = 0; i < 5; ++i) {
    uint8_t* e = image.data() + 8 + 40 * i;
    PutNetWord(&image, 8 + 40 * i, 0xFFFFFFFF);  // the writer does not read the flags
    memcpy(e + 4, entries[i].vendor, 16);
    memcpy(e + 20, entries[i].oui, 3);
    memcpy(e + 24, entries[i].pn, 16);
  }
  return image;
}

TEST_F(ModuleListFile, AnNvramImageIsWrittenAsTheGoldenText) {
  const std::vector<uint8_t> image = NvramModules();
  const std::string path = Path("out.txt");
  EXPECT_EQ(0, tcl_al_write_fmodules(path.c_str(), image.data(), static_cast<uint32_t>(image.size())));
  EXPECT_EQ(Golden("modules.txt"), vtdm_test::ReadText(path));
  EXPECT_EQ("", Console());
  // An empty file is written too.
  const std::string empty = Put("empty.txt", "");
  EXPECT_EQ(0, tcl_al_write_fmodules(empty.c_str(), image.data(), static_cast<uint32_t>(image.size())));
  EXPECT_EQ(Golden("modules.txt"), vtdm_test::ReadText(empty));
}

TEST_F(ModuleListFile, TheWriterTouchesNoFileThatHoldsDataOrIsALink) {
  const std::vector<uint8_t> image = NvramModules();
  const uint32_t length = static_cast<uint32_t>(image.size());
  const std::string old = Put("old.txt", "keep me\n");
  EXPECT_EQ(1, tcl_al_write_fmodules(old.c_str(), image.data(), length));
  EXPECT_EQ("keep me\n", vtdm_test::ReadText(old));
  EXPECT_EQ("Parsing modules image failed ! output file allready exists\n", Console());

  const std::string target = Put("target.txt", ""), link = Path("link.txt");
  ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
  EXPECT_EQ(1, tcl_al_write_fmodules(link.c_str(), image.data(), length));
  EXPECT_EQ("", vtdm_test::ReadText(target));

  // An image shorter than its count says is not read past its end.
  const std::string fresh = Path("fresh.txt");
  EXPECT_EQ(1, tcl_al_write_fmodules(fresh.c_str(), image.data(), length - 1));
  EXPECT_FALSE(vtdm_test::Exists(fresh));
  EXPECT_NE("", Console());
}

}  // namespace
