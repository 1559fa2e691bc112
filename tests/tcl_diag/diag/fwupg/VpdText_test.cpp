// The VPD text file both ways: a hand-written file read into an image laid
// out by hand from the VPD format, the image (as NVRAM hands it over)
// written back byte for byte, the serial-number and override rules, and a
// table of refused files and images with their console texts.
#include "TextFileIo.h"
#include "VpdText.h"

#include "TextFileTestUtil.h"

#include <string>
#include <vector>

namespace {

// Checks the VPD text reader and writer against bytes worked out by hand, so an error made alike
// in both directions cannot cancel out in a round trip. Images come in two layouts: the reader
// returns plain byte order, the writer takes padded words with reversed bytes, and AsNvramHandsIt
// turns the first into the second. Console text is compared in full after the calls it belongs to,
// so an unexpected extra message fails a test as well. The last test covers the trimming and
// file-writing helpers on the same kind of temporary folder.
class VpdTextFile : public vtdm_test::TextFileFolder {};

// The image of golden/vpd.txt: revision word 1 (host order), the ID string
// (16 bytes), the read-only area of 100 - 16 - 7 = 77 bytes: PN, SN, V0
// (33 bytes) and RV of 77 - 33 - 3 = 41 bytes, then the end tag; 104 bytes.
std::vector<uint8_t> GoldenVpdImage() {
  std::vector<uint8_t> v = {1, 0, 0, 0, 0x82, 16, 0};
  const auto add = [&v](const std::string& s) { v.insert(v.end(), s.begin(), s.end()); };
  add("Tessaly Demo 10G");
  v.insert(v.end(), {0x90, 77, 0});
  add("PN\x0bTQM9K8V47A1");
  // The literal is split because a hex escape takes every hex digit that follows; unsplit, \x0a
  // would swallow the serial number's digits. The same holds for "abc" below.
  add("SN\x0a" "0123456789");
  add("V0\x03" "abc");
  add("RV\x29");
  uint8_t sum = 0;
  // The sum starts at the ID tag, leaving out the revision word, and runs through RV's length
  // byte. The byte pushed next brings the total to 0 modulo 256.
  for (size_t i = 4; i < v.size(); ++i) sum = static_cast<uint8_t>(sum + v[i]);
  v.push_back(static_cast<uint8_t>(0x100 - sum));
  // Zeros fill the rest of RV: 4 + 3 + 16 + 3 + 77 = 103 bytes, so the end tag lands at index 103.
  v.resize(103, 0);
  v.push_back(0x78);
  return v;
}

// The image as the directory hands it over: padded to the read-only size +
// 8 and every word's bytes reversed.
std::vector<uint8_t> AsNvramHandsIt(std::vector<uint8_t> image) {
  // Four bytes are added before rounding up to whole words, so 104 bytes become 108 and the swaps
  // below never run past the end.
  image.resize((image.size() + 4 + 3) / 4 * 4, 0);
  for (size_t i = 0; i < image.size(); i += 4) std::swap(image[i], image[i + 3]), std::swap(image[i + 1], image[i + 2]);
  return image;
}

// The fields of an image's read-only area, "name=value" each.
std::vector<std::string> VpdFieldsOf(const std::vector<uint8_t>& image) {
  std::vector<std::string> fields;
  // Skips the revision word, the ID tag with its length, the name and the read-only tag with its
  // length: 4 + 3 + 16 + 3 = 26 for the golden image. The image must be in plain byte order and
  // not empty, since bytes 5 and 6 are read unchecked.
  size_t at = 4 + 3 + (image[5] | image[6] << 8) + 3;
  // Stopping at RV keeps the checksum and padding from being taken for fields.
  while (at + 3 <= image.size() && !(image[at] == 'R' && image[at + 1] == 'V')) {
    fields.push_back(std::string(image.begin() + at, image.begin() + at + 2) + "=" +
                     std::string(image.begin() + at + 3, image.begin() + at + 3 + image[at + 2]));
    at += 3 + image[at + 2];
  }
  return fields;
}

TEST_F(VpdTextFile, FileToImageToFileIsByteIdentical) {
  const std::string golden = Golden("vpd.txt");
  const std::string path = Put("vpd.txt", golden);
  for (uint32_t morvik : {0u, 1u}) {
    uint32_t size = 0;
    const std::vector<uint8_t> image = tcl_al_read_vpd_text_file(path.c_str(), &size, nullptr, nullptr, nullptr, morvik);
    // Only the reported size depends on morvik: 104 counts the revision word, 100 is the region
    // size from the file. The image itself is the same 104 bytes both times.
    EXPECT_EQ(morvik != 0 ? 104u : 100u, size);
    EXPECT_EQ(GoldenVpdImage(), image) << morvik;
    EXPECT_EQ("", Console());

    const std::vector<uint8_t> nvram = AsNvramHandsIt(image);
    ASSERT_EQ(108u, nvram.size());
    // Each pass needs its own output name, because the writer refuses a file that already exists.
    const std::string out = Path("out" + std::to_string(morvik) + ".txt");
    EXPECT_EQ(0, tcl_al_write_vpd_text_file(out.c_str(), nvram.data(), static_cast<uint32_t>(nvram.size())));
    EXPECT_EQ(golden, vtdm_test::ReadText(out));
    EXPECT_EQ("", Console());
  }
}

// A valid beginning without fields; the tests append the lines they are about.
const char kVpdFileStart[] = "Revision = 1\n[REGION=VPD-R, 100]\nProduct Name=Text,\"Tessaly Demo 10G\"\n";

// The first call replaces both texts, the second passes no serial number and keeps the file's. The
// input also shows that lower-case names and types and blanks around them are accepted, and that a
// lone binary digit, "1", becomes the byte 0x01.
TEST_F(VpdTextFile, SerialNumberAndOverrideReplaceTheFilesText) {
  const std::string withSn = Put("sn.txt", std::string(kVpdFileStart) +
                                               "sn = text , \"FILE\"\nV4=Text,\"old\"\nYB=Binary,\"0a ff 1\"\n");
  uint32_t size = 0;
  std::vector<uint8_t> image = tcl_al_read_vpd_text_file(withSn.c_str(), &size, "S123", "new", "V4", 0);
  EXPECT_EQ((std::vector<std::string>{"SN=S123", "V4=new", std::string("YB=\x0a\xff\x01", 6)}), VpdFieldsOf(image));
  image = tcl_al_read_vpd_text_file(withSn.c_str(), &size, nullptr, "new", "V4", 0);
  EXPECT_EQ((std::vector<std::string>{"SN=FILE", "V4=new", std::string("YB=\x0a\xff\x01", 6)}), VpdFieldsOf(image));

  // Without an SN line the serial number is added after the file's own fields. The image stays at
  // 104 bytes, as the region size is fixed and RV shrinks to make room.
  const std::string withoutSn = Put("nosn.txt", std::string(kVpdFileStart) + "PN=Text,\"P1\"\n");
  image = tcl_al_read_vpd_text_file(withoutSn.c_str(), &size, "S123", nullptr, nullptr, 0);
  EXPECT_EQ((std::vector<std::string>{"PN=P1", "SN=S123"}), VpdFieldsOf(image));
  EXPECT_EQ(104u, image.size());
  EXPECT_EQ("", Console());
}

TEST_F(VpdTextFile, ADefaultTextInMemoryTakesTheSerialNumberAndV4) {
  // The last line has no newline, and V4 stands first to show that it is replaced in place while
  // SN goes to the end.
  const char text[] =
      "; an edition's default VPD\n"
      "Revision = 1\n"
      "[REGION=VPD-R, 100]\n"
      "Product Name=Text,\"Tessaly Demo 10G\"\n"
      "V4=Text,\"00:00:00:00:00:00\"\n"
      "PN=Text,\"P1\"";
  uint32_t size = 0;
  const std::vector<uint8_t> image = get_default_vpd_data(text, &size, "S9", "00:10:18:aa:bb:cc");
  EXPECT_EQ(100u, size);
  EXPECT_EQ(104u, image.size());
  EXPECT_EQ((std::vector<std::string>{"V4=00:10:18:aa:bb:cc", "PN=P1", "SN=S9"}), VpdFieldsOf(image));
  EXPECT_FALSE(vtdm_test::Exists("default_vpd_data.txt"));
  // A null text is refused silently: the console check below finds only the message of the
  // revision 3 call.
  EXPECT_TRUE(get_default_vpd_data(nullptr, &size, "S9", nullptr).empty());
  EXPECT_EQ(0u, size);
  EXPECT_TRUE(get_default_vpd_data("Revision = 3\n", &size, nullptr, nullptr).empty());
  EXPECT_EQ("VPD file parsing error: VPD-R version is not as expected version 1\n", Console());
}

TEST_F(VpdTextFile, RefusedFilesSayWhy) {
  const std::string start = kVpdFileStart;
  const std::string formatHelp =
      "Should include field_name=field_type(Text/Binary), \"field_data\" - as well as newline at end of file\n";
  struct Case {
    std::string file;
    std::string console;
    // Matters only to the last two cases, which share one file: with 0 a hint to reduce the region
    // size is printed too. There the area is 512 - 1 - 7 = 504 bytes, leaving RV 501, more than
    // its one length byte can hold.
    uint32_t morvik;
  } cases[] = {
      {"Revision = 1\n[REGION=VPD-R, 102]\n", "VPD file parsing error: VPD-R size should be a multiple of 4\n", 0},
      {"Revision = 1\n[REGION=VPD-R, 516]\n", "VPD file parsing error: VPD-R size exceed maximum allowed size 512\n", 0},
      {"Revision = 1\n[REGION=VPD-R]\n", "VPD file parsing error: VPD-R size invalid\n", 0},
      {"Revision = 1\n[REGION=VPD-R, -4]\n", "VPD file parsing error: VPD-R size invalid\n", 0},
      {"Revision = 1\n[REGION=VPD-X, 100]\n",
       "VPD file parsing error: Unknown region title, should be either VPD-R or VPD-W\n", 0},
      {"Revision = 2\n", "VPD file parsing error: VPD-R version is not as expected version 1\n", 0},
      {"Revision = 1\n[REGION=VPD-R, 100]\nPN=Text,\"P1\"\n", "VPD file parsing error: Missing Product Name\n", 0},
      {"Revision = 1\nPN=Text,\"P1\"\n",
       "VPD file parsing error: either empty or doesn't include [REGION=VPD-R] title\n", 0},
      {start + "[REGION=VPD-W]\nV1=Text,\"x\"\n", "VPD-W fields are not supported\n", 0},
      {start + "PN = Text, P1\n", "VPD file incorrect format: in line [PN]\n" + formatHelp, 0},
      {start + "PN=Text,\"P1\n", "VPD file incorrect format: in line [PN=Text,\"P1]\n" + formatHelp, 0},
      {start + "ABCDEFGHIJKLMN=Text,\"x\"\n",
       "VPD file parsing error: field name (ABCDEFGHIJKLMN) string length is longer than 13\n", 0},
      {start + "zz=Text,\"x\"\n",
       "VPD file parsing error: field name ZZ is incorrect\n"
       "VPD file parsing error: field name should be PRODUCT NAME/PN/EC/MN/SN/FN/CC/FC/YB/Vx\n",
       0},
      {start + "vxy=Text,\"x\"\n", "VPD file parsing error: field name (VXY) string length is longer than 2\n", 0},
      {start + "PN=Hex,\"x\"\n",
       "VPD file parsing error: field type hex is incorrect\n"
       "VPD file parsing error: field type should be Text or Binary\n",
       0},
      {start + "PN=Text,\"" + std::string(251, 'x') + "\"\n",
       "VPD file parsing error: field data string length is longer than 250\n", 0},
      {start + "PN=Text,\"  \"\n", "VPD file parsing error: field data is empty\n", 0},
      {"Revision = 1\n[REGION=VPD-R, 512]\nProduct Name=Text,\"N\"\n",
       "VPD file parsing error: remaining length at RV TAG exceeds 255\n"
       "Please reduce size in tag [REGION=VPD-R, 512]\n"
       "Failed to create VPD image!\n",
       0},
      {"Revision = 1\n[REGION=VPD-R, 512]\nProduct Name=Text,\"N\"\n",
       "VPD file parsing error: remaining length at RV TAG exceeds 255\nFailed to create VPD image!\n", 1},
  };
  for (const Case& c : cases) {
    const std::string path = Put("bad.txt", c.file);
    // A nonzero start value proves that a refusal sets the size to 0.
    uint32_t size = 9;
    EXPECT_TRUE(tcl_al_read_vpd_text_file(path.c_str(), &size, nullptr, nullptr, nullptr, c.morvik).empty()) << c.file;
    EXPECT_EQ(0u, size) << c.file;
    EXPECT_EQ(c.console, Console()) << c.file;
  }
}

TEST_F(VpdTextFile, RefusedImagesAndFilesThatHoldData) {
  const std::vector<uint8_t> good = AsNvramHandsIt(GoldenVpdImage());
  std::vector<uint8_t> noId = GoldenVpdImage();
  // The tags are changed in plain byte order and the words reversed afterwards. Index 4 is the ID
  // tag, right behind the revision word.
  noId[4] = 0x81;
  noId = AsNvramHandsIt(noId);
  std::vector<uint8_t> noReadOnly = GoldenVpdImage();
  // 4 + 3 + 16 = 23 is the read-only tag, and 24 the low byte of its length.
  noReadOnly[23] = 0x91;
  noReadOnly = AsNvramHandsIt(noReadOnly);
  std::vector<uint8_t> longReadOnly = GoldenVpdImage();
  // 101 is one more than the 108 - 8 = 100 bytes the writer allows.
  longReadOnly[24] = 101;
  longReadOnly = AsNvramHandsIt(longReadOnly);
  // 524 - 8 = 516 is a multiple of 4 but above 512. The zeros hold no ID tag either, so the
  // expected message also shows that the size is checked first.
  const std::vector<uint8_t> big(524, 0);
  const struct {
    const std::vector<uint8_t>* image;
    uint32_t size;
    const char* console;
  } cases[] = {
      {&good, 102, "VPD file dumping error: VPD-R size should be a multiple of 4\n"},
      {&big, 524, "VPD file dumping error: VPD-R size exceed maximum allowed size 512\n"},
      {&noId, 108, "VPD file dumping error: Expected ID TAG 0x82 is missing (read 0x81)\n"},
      {&noReadOnly, 108, "VPD file dumping error: Expected VPD-R TAG 0x90 is missing (read 0x91)\n"},
      {&longReadOnly, 108, "VPD file dumping error: VPD-R length (0x65) > image size (0x64)\n"},
  };
  for (const auto& c : cases) {
    const std::string path = Path("refused.txt");
    // A file left from the previous case would bring the message about an existing file instead of
    // the expected one.
    unlink(path.c_str());
    EXPECT_EQ(1, tcl_al_write_vpd_text_file(path.c_str(), c.image->data(), c.size)) << c.console;
    EXPECT_EQ(c.console, Console());
  }
  // The image is a good one here, so the existing file alone causes the refusal, and its content
  // must survive.
  const std::string old = Put("old.txt", "keep\n");
  EXPECT_EQ(1, tcl_al_write_vpd_text_file(old.c_str(), good.data(), 108));
  EXPECT_EQ("keep\n", vtdm_test::ReadText(old));
  EXPECT_EQ("Dumping VPD image failed ! output file allready exists\n", Console());
}

}  // namespace

namespace vtdm_test {

// A field cut to its first characters and its blanks, and a text written
// only into a new file.
TEST_F(TextFileFolder, BlanksTrimmedAndATextWrittenIntoANewFile) {
  // The count cuts before blanks are trimmed: 4 characters of "  ab c  " are "  ab", which gives
  // "ab". A count beyond the text stops at its end, and a tab is kept, as only spaces are trimmed.
  const struct {
    const char* src;
    uint32_t count;
    const char* kept;
  } cases[] = {{"  ab c  ", 8, "ab c"}, {"  ab c  ", 4, "ab"}, {"ab", 9, "ab"}, {"   ", 3, ""}, {"\tx ", 3, "\tx"}};
  for (const auto& c : cases) {
    char dst[16];
    // Filling with 'z' makes a missing terminator show up in the comparison.
    memset(dst, 'z', sizeof dst);
    remove_white_spaces(c.src, c.count, dst);
    EXPECT_STREQ(c.kept, dst) << c.src << " " << c.count;
  }
  const std::string file = Path("default.txt");
  EXPECT_EQ(2u, write_text_file(file.c_str(), nullptr));
  EXPECT_FALSE(Exists(file));
  EXPECT_EQ(0u, write_text_file(file.c_str(), reinterpret_cast<const uint8_t*>("REVISION=1\n")));
  EXPECT_EQ("REVISION=1\n", ReadText(file));
  // 50 is returned both for an existing file, which keeps its text, and for a folder that does not
  // exist.
  EXPECT_EQ(50u, write_text_file(file.c_str(), reinterpret_cast<const uint8_t*>("again\n")));
  EXPECT_EQ("REVISION=1\n", ReadText(file));
  EXPECT_EQ(50u, write_text_file(Path("none/default.txt").c_str(), reinterpret_cast<const uint8_t*>("x")));
}

}  // namespace vtdm_test
