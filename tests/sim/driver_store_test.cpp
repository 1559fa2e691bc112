// The files of a simulated host: replaced whole, never synced to the disk.
#include "SimHost.h"
#include "SimPort.h"
#include "SimStore.h"
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Every sync of this test program is counted: a simulated host needs no
// durability, and a sync per state file made building a large host slow on
// a busy disk.
static std::atomic<int> g_syncs{0};
extern "C" int fsync(int fd) {
  ++g_syncs;
  return static_cast<int>(syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
  ++g_syncs;
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

TEST(SimStore, CreatingAndChangingAdaptersSyncsNothing) {
  ScopedFreshRoot fresh;
  int before = g_syncs;
  for (SimFamily f : {SimFamily::kWexa, SimFamily::kSecondGen, SimFamily::kMorvik, SimFamily::kZr4}) {
    std::string name = std::string("s") + vtdm::SimFamilyName(f);
    vtdm::SimAdapterDesc d = SimDesc(f, name, "0000:2" + std::to_string(static_cast<int>(f)) + ":00.0");
    d.module = f == SimFamily::kZr4 ? vtdm::SimModule::kSfp : vtdm::SimModule::kNone;
    AddSimAdapter(d);
    std::string err;
    ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), name, "link", "0", &err)) << err;
    ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), name, "gset", EIO, &err)) << err;
    ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), name, vtdm::SimImage::kNvram, "abcd", &err)) << err;
  }
  ethtool_value v{};
  v.cmd = ETHTOOL_SMSGLVL;
  v.data = 7;
  ASSERT_EQ(0, EthtoolErr("szr4", &v, sizeof v));
  EXPECT_EQ("7", vtdm::GetSimState(vtdm::SysRoot(), "szr4", "msglevel"));
  EXPECT_EQ(before, g_syncs.load());
}

TEST(SimStore, BuildingTheLargeHostSyncsNothing) {
  // The counter sees the syncs of the library's durable writes.
  int before = g_syncs;
  ASSERT_TRUE(vtdm::WriteFileAtomic(MakeTempDir("sync") + "/f", "x"));
  ASSERT_GT(g_syncs.load(), before) << "syncs are counted";
  before = g_syncs;
  BuildHost("large");
  EXPECT_EQ(before, g_syncs.load());
}

TEST(SimStore, ReplaceFileSwapsWholeFilesAndLeavesNothingBehind) {
  std::string dir = MakeTempDir("store");
  std::string path = dir + "/state";
  ASSERT_TRUE(vtdm::sim::ReplaceFile(path, "a=1\n"));
  ASSERT_TRUE(vtdm::sim::ReplaceFile(path, "b=2\n"));
  EXPECT_EQ("b=2\n", ReadText(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0644u, st.st_mode & 0777);

  // A link in the file's place is replaced, never written through.
  std::string victim = dir + "/victim";
  WriteText(victim, "keep\n");
  std::string link = dir + "/linked";
  ASSERT_EQ(0, symlink(victim.c_str(), link.c_str()));
  ASSERT_TRUE(vtdm::sim::ReplaceFile(link, "new\n"));
  EXPECT_EQ("keep\n", ReadText(victim));
  ASSERT_EQ(0, lstat(link.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ("new\n", ReadText(link));

  // A failed replacement keeps nothing half-written.
  EXPECT_FALSE(vtdm::sim::ReplaceFile(dir + "/missing/state", "x"));
  EXPECT_FALSE(Exists(dir + "/missing"));
  int count = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++count;
    closedir(d);
  }
  EXPECT_EQ(3, count) << "no temporary file is left beside the replaced ones";
}

// A number of the state files in every form strtoull reads with base 0,
// the whole text and a part of a longer one alike.
TEST(SimStore, NumbersReadAsStrtoullReadsThem) {
  const uint64_t kDflt = 77;
  struct Case {
    const char* text;
    uint64_t want;
  } cases[] = {
      {"0x1f", 0x1f},  {"0X1F", 0x1f}, {"0", 0},  {"0,", 0},   {"007", 7},   {"010", 8},  {"123", 123},
      {"12abc", 12},   {"0x", 0},      {"0xg", 0}, {" 5", 5},   {"+5", 5},    {"abc", kDflt}, {"", kDflt},
      {"-1", UINT64_MAX}, {"0xffffffffffffffff", UINT64_MAX}, {"0x10000000000000000", kDflt},
      {"1234567890123456789", 1234567890123456789ull}, {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", kDflt}, {"0x0000000000000000001", 1},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(c.want, vtdm::sim::ParseU64(text, kDflt)) << "\"" << c.text << "\"";
    const std::string longer = text + "9z";
    EXPECT_EQ(c.want, vtdm::sim::ParseU64(longer.data(), longer.data() + text.size(), kDflt))
        << "\"" << c.text << "\" in \"" << longer << "\"";
  }
}

// The parse of a state or description file, read once per process and kept:
// every line's key and value as written, whatever order the lines come in.
TEST(SimStore, KeyValueLinesParseAsWritten) {
  const struct {
    const char* text;
    vtdm::sim::KeyValues expected;
  } cases[] = {
      {"", {}},
      {"a=1\nb=2\nc=3\n", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"c=3\na=1\nb=2", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"k=first\nk=second\n", {{"k", "second"}}},
      {"b=2\na=1\nb=last\n", {{"a", "1"}, {"b", "last"}}},
      {"#x=9\n\nnoequals\nv=a=b\n=empty key\nempty=\n",
       {{"v", "a=b"}, {"", "empty key"}, {"empty", ""}}},
      {"long_key_of_more_than_fifteen=value of more than fifteen bytes\nz=1",
       {{"long_key_of_more_than_fifteen", "value of more than fifteen bytes"}, {"z", "1"}}},
  };
  for (const auto& c : cases) {
    vtdm::sim::KeyValues kv = {{"stale", "left over"}};
    vtdm::sim::ParseKeyValues(c.text, &kv);
    EXPECT_EQ(c.expected, kv) << "text: " << c.text;
  }
}

// A desc file as its adapter's first request reads it: the lines in any
// order, a key written twice keeping its last value, an absent key its
// default, comments and lines without "=" passed over.
TEST(SimStore, DescriptionTextReadsEachLineAsWritten) {
  const struct {
    const char* text;
    const char* ifname;
    vtdm::SimFamily family;
    uint16_t vendor;
    uint32_t mtu, strap;
    std::vector<uint32_t> speeds;
    const char* bus;
    uint64_t ifindex;
  } cases[] = {
      {"bus_info=0000:41:00.2\nfamily=zr4\nifindex=17\nifname=eth9\nmtu=9000\nnvram_strap=0x5\n"
       "speeds=25000,50000\nvendor=0x1e6d\n",
       "eth9", vtdm::SimFamily::kZr4, 0x1E6D, 9000, 5, {25000, 50000}, "0000:41:00.2", 17},
      {"vendor=0x1e6c\nifname=eth3\n# mtu=1\nfamily=morvik\nnoequals\nmtu=1600\nifindex=4\nmtu=1700",
       "eth3", vtdm::SimFamily::kMorvik, 0x1E6C, 1700, 1, {}, "", 4},
      {"ifname=p2\nifname=eth12\n", "eth12", vtdm::SimFamily::kWexa, 0, 0, 1, {}, "", 0},
      {"", "", vtdm::SimFamily::kWexa, 0, 0, 1, {}, "", 0},
  };
  for (const auto& c : cases) {
    uint64_t ifindex = 99;
    const vtdm::SimAdapterDesc d = vtdm::sim::DescFromText(c.text, &ifindex);
    EXPECT_EQ(c.ifname, d.ifname) << c.text;
    EXPECT_EQ(c.family, d.family) << c.text;
    EXPECT_EQ(c.vendor, d.vendorId) << c.text;
    EXPECT_EQ(c.mtu, d.mtu) << c.text;
    EXPECT_EQ(c.strap, d.nvramStrap) << c.text;
    EXPECT_EQ(c.speeds, d.speedsMbps) << c.text;
    EXPECT_EQ(c.bus, d.busInfo) << c.text;
    EXPECT_EQ(c.ifindex, ifindex) << c.text;
  }
}

}  // namespace
}  // namespace vtdm_test
