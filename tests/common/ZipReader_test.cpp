// The ZIP reader against archives built by the test's own writer: the
// directory, stored and deflated entries, the name comparisons of the open
// flags, and each error code the reader gives for a damaged archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimHost.h"
#include "TestRoot.h"
#include "ZipBuild.h"

#include "ZipReader.h"

namespace {

using vtdm_test::Exists;
using vtdm_test::ReadText;
using vtdm_test::ScopedHost;
using vtdm_test::WriteText;

using vtlx_test::BuildZip;
using vtlx_test::ZipItem;

class ZipReader : public ::testing::Test {
 protected:
  // The bytes as a file of the test's folder.
  std::string File(const std::string& bytes) {
    const std::string path = dir.path() + "/a" + std::to_string(++n) + ".zip";
    WriteText(path, bytes);
    return path;
  }
  // The whole entry read in pieces of piece bytes; -1 pieces end it.
  static std::string ReadAll(ZipFp* fp, size_t piece = 7) {
    std::string out;
    std::vector<char> buf(piece);
    for (long r; (r = zip_read(fp, buf.data(), piece)) > 0;) out.append(buf.data(), static_cast<size_t>(r));
    return out;
  }
  vtdm_test::ScopedTempDir dir;
  int n = 0;
};

TEST_F(ZipReader, ListsAndReadsStoredAndDeflatedEntries) {
  const std::string text(5000, 'x');
  const std::string archive = File(BuildZip({{"readme.txt", "hello"}, {"dir/big.txt", text + "end", 8}}));
  int err = -1;
  ZipFile* zip = openZip(archive.c_str(), &err);
  ASSERT_NE(nullptr, zip);
  EXPECT_EQ(0, err);
  ZipDirent e;
  ASSERT_EQ(0, readZipDirent(zip, &e));
  EXPECT_STREQ("readme.txt", e.name);
  EXPECT_EQ(0, e.compr);
  EXPECT_EQ(5u, e.size);
  ASSERT_EQ(0, readZipDirent(zip, &e));
  EXPECT_STREQ("dir/big.txt", e.name);
  EXPECT_EQ(8, e.compr);
  EXPECT_EQ(5003u, e.size);
  EXPECT_EQ(-1, readZipDirent(zip, &e));
  resetZipDir(zip);
  ASSERT_EQ(0, readZipDirent(zip, &e));
  EXPECT_STREQ("readme.txt", e.name);

  ZipFp* big = zip_open(zip, "dir/big.txt", 0);
  ZipFp* small = zip_open(zip, "readme.txt", 0);
  ASSERT_NE(nullptr, big);
  ASSERT_NE(nullptr, small);
  // Read alternately, each handle keeps its own place.
  char a[3], b[4000];
  ASSERT_EQ(3, zip_read(small, a, 3));
  ASSERT_EQ(4000, zip_read(big, b, sizeof b));
  EXPECT_EQ("hel", std::string(a, 3));
  EXPECT_EQ(std::string(4000, 'x'), std::string(b, 4000));
  EXPECT_EQ("lo", ReadAll(small));
  EXPECT_EQ(std::string(1000, 'x') + "end", ReadAll(big));
  EXPECT_EQ(0, zip_read(big, b, sizeof b));
  EXPECT_EQ(2, expungeZip(zip));  // two handles open: nothing released
  zip_close(small);
  zip_close(big);
  EXPECT_EQ(0, expungeZip(zip));
}

// The extra fields real tools write, of each kind in turn, on stored and
// deflated entries (names of uneven lengths put the aligned data at
// different paddings): each entry's data is found behind its own local
// header's extra field, whatever the central record's says, and the
// entries lie apart.
TEST_F(ZipReader, EntriesWithTheExtraFieldsOfEachToolRead) {
  const std::string big = std::string(3000, 'd') + "end";
  const struct {
    const char* tool;
    vtlx_test::ZipExtras extras;
  } kinds[] = {{"Unix archiver", vtlx_test::ZipExtras::kUnix},
               {"no extra fields", vtlx_test::ZipExtras::kNone},
               {"NTFS times", vtlx_test::ZipExtras::kNtfs},
               {"aligned", vtlx_test::ZipExtras::kAligned}};
  for (const auto& k : kinds) {
    std::vector<ZipItem> items = {{"s.txt", "stored one"}, {"de.txt", big, 8}, {"sto.bin", "stored two"},
                                  {"d.txt", "deflated two", 8}};
    for (ZipItem& it : items) it.extras = k.extras;
    ZipFile* zip = openZip(File(BuildZip(items)).c_str(), nullptr);
    ASSERT_NE(nullptr, zip) << k.tool;
    EXPECT_EQ(ZRE_NO_ERROR, checkZipEntries(zip)) << k.tool;
    for (const ZipItem& it : items) {
      ZipFp* fp = zip_open(zip, it.name.c_str(), 0);
      ASSERT_NE(nullptr, fp) << k.tool << " " << it.name;
      EXPECT_EQ(it.data, ReadAll(fp, 100)) << k.tool << " " << it.name;
      zip_close(fp);
    }
    EXPECT_EQ(0, expungeZip(zip));
  }
  // Entries of different kinds side by side.
  std::vector<ZipItem> mixed = {{"a.txt", "alpha"}, {"b.txt", big, 8}, {"c.txt", "gamma"}, {"d.txt", "delta", 8}};
  mixed[0].extras = vtlx_test::ZipExtras::kAligned;
  mixed[1].extras = vtlx_test::ZipExtras::kNone;
  mixed[2].extras = vtlx_test::ZipExtras::kNtfs;
  ZipFile* zip = openZip(File(BuildZip(mixed)).c_str(), nullptr);
  ASSERT_NE(nullptr, zip);
  EXPECT_EQ(ZRE_NO_ERROR, checkZipEntries(zip));
  for (const ZipItem& it : mixed) {
    ZipFp* fp = zip_open(zip, it.name.c_str(), 0);
    ASSERT_NE(nullptr, fp) << it.name;
    EXPECT_EQ(it.data, ReadAll(fp)) << it.name;
    zip_close(fp);
  }
  EXPECT_EQ(0, expungeZip(zip));
}

TEST_F(ZipReader, OpenFlagsCompareWithoutCaseAndWithoutFolder) {
  ZipFile* zip = openZip(File(BuildZip({{"dir/foo.txt", "data"}})).c_str(), nullptr);
  ASSERT_NE(nullptr, zip);
  const struct {
    const char* name;
    int flags;
    bool found;
  } cases[] = {{"dir/foo.txt", 0, true}, {"FOO.TXT", 3, true},  {"foo.txt", 2, true},
               {"FOO.TXT", 2, false},    {"DIR/FOO.TXT", 1, true}, {"foo.txt", 1, false}};
  for (const auto& c : cases) {
    ZipFp* fp = zip_open(zip, c.name, c.flags);
    EXPECT_EQ(c.found, fp != nullptr) << c.name << " flags " << c.flags;
    if (fp != nullptr) {
      EXPECT_EQ("data", ReadAll(fp));
      zip_close(fp);
    } else {
      EXPECT_EQ(ZRE_ENOENT, zipfile_errcode(zip));
    }
  }
  EXPECT_EQ(0, expungeZip(zip));
}

TEST_F(ZipReader, EmptyArchivesAndCommentsOpen) {
  for (const std::string& comment : {std::string(), std::string(100, 'c')}) {
    const std::string bytes = BuildZip({}, comment);
    ASSERT_EQ(22 + comment.size(), bytes.size());
    ZipFile* zip = openZip(File(bytes).c_str(), nullptr);
    ASSERT_NE(nullptr, zip) << comment.size();
    ZipDirent e;
    EXPECT_EQ(-1, readZipDirent(zip, &e));
    EXPECT_EQ(nullptr, zip_open(zip, "any", 0));
    EXPECT_EQ(ZRE_ENOENT, zipfile_errcode(zip));
    EXPECT_EQ(0, expungeZip(zip));
  }
}

TEST_F(ZipReader, DamagedArchivesGiveTheirErrorCode) {
  std::string bigDir = BuildZip({});
  bigDir[12] = 0x01;  // directory size 32,769
  bigDir[13] = static_cast<char>(0x80);
  std::string farDir = BuildZip({{"a", "b"}});
  farDir[farDir.size() - 22 + 19] = 0x7F;  // directory offset past the file's end
  const struct {
    const char* what;
    std::string bytes;
    int err;
  } cases[] = {
      {"21 bytes", std::string(21, 'P'), ZRE_ZF_TOO_SHORT},
      {"no end record", std::string(22, 'P'), ZRE_EDH_MISSING},
      {"directory over 32 KiB", bigDir, ZRE_DIRSIZE},
      {"directory beyond the file", farDir, ZRE_ZF_READ},
  };
  for (const auto& c : cases) {
    int err = -1;
    EXPECT_EQ(nullptr, openZip(File(c.bytes).c_str(), &err)) << c.what;
    EXPECT_EQ(c.err, err) << c.what;
  }
  int err = -1;
  EXPECT_EQ(nullptr, openZip((dir.path() + "/missing.zip").c_str(), &err));
  EXPECT_EQ(ZRE_ZF_OPEN, err);
}

TEST_F(ZipReader, EntriesThatCannotBeReadGiveTheirErrorCode) {
  std::string bytes = BuildZip({{"bz.txt", "BZh9", 12}, {"bad.txt", std::string(300, 'q'), 8}, {"moved.txt", "m"}});
  // Damage the deflated data (after its 30-byte header, name and extra
  // field) and the third entry's local signature.
  const size_t bad = bytes.find("bad.txt") + 7 + vtlx_test::kZipLocalExtra;
  for (size_t i = 0; i < 4; ++i) bytes[bad + i] = static_cast<char>(0xFF);
  bytes[bytes.find("moved.txt") - 30] = 'X';
  ZipFile* zip = openZip(File(bytes).c_str(), nullptr);
  ASSERT_NE(nullptr, zip);
  EXPECT_EQ(nullptr, zip_open(zip, "bz.txt", 0));
  EXPECT_EQ(ZRE_UNSUPP_COMPR, zipfile_errcode(zip));
  EXPECT_EQ(nullptr, zip_open(zip, "moved.txt", 0));
  EXPECT_EQ(ZRE_CORRUPTED, zipfile_errcode(zip));
  ZipFp* fp = zip_open(zip, "bad.txt", 0);
  ASSERT_NE(nullptr, fp);
  char buf[512];
  EXPECT_EQ(-1, zip_read(fp, buf, sizeof buf));
  EXPECT_EQ(133, zipfile_errcode(zip));
  zip_close(fp);
  EXPECT_EQ(0, expungeZip(zip));
}

// Entries lie apart when each one's local header, name, extra field and
// data end where the next begins (the extra fields of the local headers are
// longer than the central records say); entries sharing data, or reaching
// into the next entry or the central directory, overlap.
TEST_F(ZipReader, EntriesThatOverlapAreFoundBeforeAnyIsRead) {
  const std::vector<ZipItem> apart = {{"a.txt", "alpha"}, {"b.txt", std::string(3000, 'b'), 8}, {"c.txt", ""}};
  std::string intoNext = BuildZip(apart);
  intoNext[18] = 6;  // a.txt's compressed size, local and central: one byte into b.txt's header
  intoNext[intoNext.find("PK\x01\x02") + 20] = 6;
  // b.txt's local header and data (64 bytes) inside a.txt's data, 10 bytes
  // in: at 30 + 5 + 28 + 10 in the archive.
  const std::string local = BuildZip({{"b.txt", "b"}}).substr(0, 64);
  const std::string inside =
      BuildZip({{"a.txt", std::string(10, 'x') + local + "yyyy"}, {"b.txt", "b", 0, 0100644, -1, 73}});
  std::string intoDir = BuildZip({{"a.txt", "alpha"}});
  intoDir[intoDir.find("PK\x01\x02") + 20] = 6;  // one byte into the central directory
  const struct {
    const char* what;
    std::string bytes;
    int err;
  } cases[] = {
      {"entries apart", BuildZip(apart), ZRE_NO_ERROR},
      {"no entries", BuildZip({}), ZRE_NO_ERROR},
      {"two names of one entry's data", BuildZip({{"a.txt", "alpha"}, {"b.txt", "", 0, 0100644, 0}}), ZRE_CORRUPTED},
      {"an entry inside another's data", inside, ZRE_CORRUPTED},
      {"an entry into the next one", intoNext, ZRE_CORRUPTED},
      {"an entry into the directory", intoDir, ZRE_CORRUPTED},
  };
  // Each entry of the archive within another reads well on its own.
  ZipFile* nested = openZip(File(inside).c_str(), nullptr);
  ASSERT_NE(nullptr, nested);
  ZipFp* b = zip_open(nested, "b.txt", 0);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ("b", ReadAll(b));
  zip_close(b);
  EXPECT_EQ(0, expungeZip(nested));
  for (const auto& c : cases) {
    ZipFile* zip = openZip(File(c.bytes).c_str(), nullptr);
    ASSERT_NE(nullptr, zip) << c.what;
    EXPECT_EQ(c.err, checkZipEntries(zip)) << c.what;
    EXPECT_EQ(c.err, zipfile_errcode(zip)) << c.what;
    EXPECT_EQ(0, expungeZip(zip));
  }
}

}  // namespace
