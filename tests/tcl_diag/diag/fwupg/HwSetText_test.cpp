// The HW_SET image's text file both ways: a file read into entries checked
// word by word, refused lines with their console texts, and the text of an
// NVRAM image against a hand-written golden.
#include "HwSetText.h"

#include "TextFileTestUtil.h"

#include <string>
#include <vector>

namespace {

using vtdm_test::HostWord;
using vtdm_test::PutNetWord;

class HwSetFile : public vtdm_test::TextFileFolder {};

std::vector<uint32_t> HostWords(const std::vector<uint8_t>& image) {
  std::vector<uint32_t> w(image.size() / 4);
  for (size_t i = 0; i < w.size(); ++i) w[i] = HostWord(image, 4 * i);
  return w;
}

TEST_F(HwSetFile, LinesInAnyCaseBecomeEntries) {
  const std::string path = Put("hw.txt",
                               "# comment, with a comma\n"
                               "; another, one\n"
                               "no separator here\n"
                               "grc, 0, 1, 0x1000, 0xff, 0x4, rmw_set\n"
                               "  Phy ,12,8,0X1f,0x0,0xC,r   trailing\n"
                               "PCI, 3, 0, 0xA0B0C0D0, 0xffffffff, 0x0, RMW_CLR\r\n"
                               "GRC, 1, 2, 0x2000, 0x80000000, 0xf, W");
  uint32_t size = 0;
  const std::vector<uint8_t> image = tcl_al_read_hw_set_text_file(path.c_str(), &size);
  EXPECT_EQ("", Console());
  ASSERT_EQ(8u + 28 * 4, size);
  const std::vector<uint32_t> expected = {1, 4,
                                          1, 0,  1, 3, 0x1000,     0xFF,       4,
                                          2, 12, 8, 1, 0x1F,       0,          0xC,
                                          4, 3,  0, 4, 0xA0B0C0D0, 0xFFFFFFFF, 0,
                                          1, 1,  2, 2, 0x2000,     0x80000000, 0xF};
  EXPECT_EQ(expected, HostWords(image));
}

TEST_F(HwSetFile, AFileWithoutDataLinesGivesAnEmptyImage) {
  uint32_t size = 0;
  const std::vector<uint8_t> image = tcl_al_read_hw_set_text_file(Put("hw.txt", "# nothing\n").c_str(), &size);
  EXPECT_EQ(8u, size);
  EXPECT_EQ((std::vector<uint32_t>{1, 0}), HostWords(image));
  EXPECT_TRUE(tcl_al_read_hw_set_text_file(Path("missing.txt").c_str(), &size).empty());
  EXPECT_EQ("", Console());
}

TEST_F(HwSetFile, RefusedLinesSayWhy) {
  struct Case {
    const char* line;
    const char* message;  // the field's own message, if any
  } cases[] = {
      {"GRC, 0, 9, 0x1000, 0xff, 0x4, W\n", "Parsing HW_SET.TXT file failed! PF number 9 is not allowed\n"},
      {"GRC, 0, 1, 0x1000, 0xff, 0x10, W\n", "Parsing HW_SET.TXT file failed! Reset type 0x10 is not allowed\n"},
      {"xyz, 0, 1, 0x1000, 0xff, 0x4, W\n", "Parsing HW_SET.TXT file failed! reg_type XYZ is not allowed\n"},
      {"GRC, b0, 1, 0x1000, 0xff, 0x4, W\n", "Parsing HW_SET.TXT file failed! bank_no is not a number\n"},
      {"GRC, 0, -1, 0x1000, 0xff, 0x4, W\n", "Parsing HW_SET.TXT file failed! PF is not a number\n"},
      {"GRC, 0, 1, 0x1000, 0xff, 0x4, rmw\n", "Parsing HW_SET.TXT file failed! operation RMW is not allowed\n"},
      {"GRC, 0, 1, 0x1000, 0xff, 0x4\n", ""},
      {"GRC, 0, 1, 0x1000, 0xff, 0x4,   \n", ""},
      {"GRC, 0, 1, 1000, 0xff, 0x4, W\n", ""},
      {"GRC, 0, 1, 0x1000, 0xzz, 0x4, W\n", ""},
  };
  for (const Case& c : cases) {
    const std::string path = Put("bad.txt", std::string("GRC, 0, 1, 0x1000, 0xff, 0x4, W\n") + c.line);
    uint32_t size = 3;
    EXPECT_TRUE(tcl_al_read_hw_set_text_file(path.c_str(), &size).empty()) << c.line;
    EXPECT_EQ(0u, size) << c.line;
    EXPECT_EQ(std::string(c.message) + "HW_SET file incorrect format: in line [" + c.line + "]\n", Console())
        << c.line;
  }
}

// The image as it comes from NVRAM: every word most significant byte first.
std::vector<uint8_t> NvramHwSet(const std::vector<uint32_t>& entries) {
  std::vector<uint8_t> image;
  PutNetWord(&image, 0, 1);
  PutNetWord(&image, 4, static_cast<uint32_t>(entries.size() / 7));
  for (size_t i = 0; i < entries.size(); ++i) PutNetWord(&image, 8 + 4 * i, entries[i]);
  return image;
}

TEST_F(HwSetFile, AnNvramImageIsWrittenAsTheGoldenText) {
  const std::vector<uint8_t> image = NvramHwSet({1, 0,  1, 3, 0x1000,     0xFF,       4,
                                                 2, 2,  8, 1, 0x1F,       0,          0xC,
                                                 4, 10, 0, 4, 0xA0B0C0D0, 0xFFFFFFFF, 0,
                                                 1, 1,  2, 2, 0x2000,     0x80000000, 0xF});
  const std::string path = Path("hw.txt");
  EXPECT_EQ(0, tcl_al_write_hw_set_text_file(path.c_str(), image.data(), static_cast<uint32_t>(image.size())));
  EXPECT_EQ(Golden("hw_set.txt"), vtdm_test::ReadText(path));
  EXPECT_EQ("", Console());
}

TEST_F(HwSetFile, AnEntryWithoutANameStopsTheText) {
  const struct {
    std::vector<uint32_t> second;
    const char* message;
  } cases[] = {
      {{3, 0, 0, 1, 0, 0, 0}, "Reading HW_SET image failed! reg_type 0x3 is not allowed\n"},
      {{1, 0, 0, 5, 0, 0, 0}, "Reading HW_SET image failed! operation 0x5 is not allowed\n"},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> entries = {1, 0, 1, 3, 0x1000, 0xFF, 4};
    entries.insert(entries.end(), c.second.begin(), c.second.end());
    const std::vector<uint8_t> image = NvramHwSet(entries);
    const std::string path = Path("stop.txt");
    unlink(path.c_str());
    EXPECT_EQ(1, tcl_al_write_hw_set_text_file(path.c_str(), image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(Golden("hw_set_head.txt") + "GRC, 0, 1, 0x1000, 0xff, 0x4, RMW_SET\n", vtdm_test::ReadText(path));
    EXPECT_EQ(c.message, Console());
  }
}

TEST_F(HwSetFile, TheWriterLeavesAFileThatHoldsData) {
  const std::vector<uint8_t> image = NvramHwSet({1, 0, 1, 3, 0x1000, 0xFF, 4});
  const std::string old = Put("old.txt", "GRC, 9, 9, 0x9, 0x9, 0x9, W\n");
  EXPECT_EQ(1, tcl_al_write_hw_set_text_file(old.c_str(), image.data(), static_cast<uint32_t>(image.size())));
  EXPECT_EQ("GRC, 9, 9, 0x9, 0x9, 0x9, W\n", vtdm_test::ReadText(old));
  EXPECT_EQ("Parsing HW_SET image failed ! output file allready exists\n", Console());
  const std::string fresh = Path("fresh.txt");
  EXPECT_EQ(1, tcl_al_write_hw_set_text_file(fresh.c_str(), image.data(), static_cast<uint32_t>(image.size()) - 4));
  EXPECT_FALSE(vtdm_test::Exists(fresh));
}

}  // namespace
