// The host's platform identity: the SMBIOS scan over synthetic tables, the
// host id on built hosts (UUID bytes in table order, SMBIOS 2.0, an empty
// host name) and the OS facts.
#include "TmHostImp.h"

#include "TmHost.h"

#include "FirmwareTables.h"
#include "HandleMgmt.h"
#include "ModelOnHost.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "TraceCapture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<U8>;

// An SMBIOS 2.x entry point for a table at addr.
Bytes Entry(U8 major, U8 minor, U16 length, U32 addr, U16 count) {
  Bytes e(31, 0);
  memcpy(e.data(), "_SM_", 4);
  e[6] = major, e[7] = minor;
  e[22] = static_cast<U8>(length), e[23] = static_cast<U8>(length >> 8);
  for (int i = 0; i < 4; i++) e[24 + i] = static_cast<U8>(addr >> (8 * i));
  e[28] = static_cast<U8>(count), e[29] = static_cast<U8>(count >> 8);
  return e;
}

// One structure: type, formatted area of len bytes (UUID at 8 for type 1,
// filled with seed), one string and the two-zero end.
Bytes Struct(U8 type, U8 len, U8 seed) {
  Bytes s(len, 0);
  s[0] = type, s[1] = len;
  for (U8 i = 4; i < len; i++) s[i] = static_cast<U8>(seed + i);
  const char* str = "Ostrel";
  s.insert(s.end(), str, str + strlen(str));
  s.push_back(0);
  s.push_back(0);
  return s;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A root whose physical memory holds the table at 0x7000 (a simulated host
// root: the driver seam answers /dev/mem from its file).
class SmbiosRoot {
 public:
  SmbiosRoot() {
    vtdm::MakeDirs(root_.dir() + "/sim");
    vtdm::MakeDirs(root_.dir() + "/dev");
  }
  void Put(U64 addr, const Bytes& b) {
    int fd = open((root_.dir() + "/dev/mem").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(b.size()), pwrite(fd, b.data(), b.size(), static_cast<off_t>(addr)));
    close(fd);
  }

 private:
  vtdm_test::ScopedFreshRoot root_;
};

constexpr U32 kTable = 0x7000;

struct ScanCase {
  const char* name;
  Bytes entry;     // placed at offset 0x40 of the scanned copy
  Bytes table;     // at kTable
  bool found;
  U8 uuidSeed;     // the seed of the structure whose UUID is expected
  int corrupted;   // number of "Corrupted SMBIOS information." lines
};

}  // namespace

TEST(TmHostPlatform, ScanSMBiosOverSyntheticTables) {
  const Bytes bios0 = Struct(0, 24, 0x10), sys1 = Struct(1, 27, 0x20), sys2 = Struct(1, 27, 0x40);
  const Bytes end = Struct(127, 4, 0);
  auto table = [](const Bytes& t) { return static_cast<U16>(t.size()); };
  const Bytes two = Join({bios0, sys1, sys2, end});
  const Bytes three = Join({bios0, sys1, end});
  Bytes cut = Join({bios0, sys1});
  cut[bios0.size() + 1] = 200;  // the second structure claims more than is left
  const ScanCase cases[] = {
      {"two system structures: the second wins", Entry(2, 8, table(two), kTable, 4), two, true, 0x40, 0},
      {"count reached before the end structure", Entry(2, 8, table(three), kTable, 2), three, true, 0x20, 0},
      {"version 2.0 not supported", Entry(2, 0, table(three), kTable, 3), three, false, 0, 0},
      {"version 1.9 not supported", Entry(1, 9, table(three), kTable, 3), three, false, 0, 0},
      {"version 3.0", Entry(3, 0, table(three), kTable, 3), three, true, 0x20, 0},
      {"no anchor", Bytes(31, 0), three, false, 0, 0},
      {"corrupted length", Entry(2, 8, table(cut), kTable, 5), cut, false, 0, 1},
      {"table without a system structure", Entry(2, 8, table(Join({bios0, end})), kTable, 2),
       Join({bios0, end}), false, 0, 0},
  };
  for (const ScanCase& c : cases) {
    SmbiosRoot root;
    root.Put(kTable, c.table);
    Bytes copy(0x100, 0);
    memcpy(copy.data() + 0x40, c.entry.data(), c.entry.size());
    U8 uuid[16] = {};
    bool found = false;
    std::string trace = vtdm_test::CaptureTrace(4, [&]() { found = ScanSMBios(uuid, copy.data(), 0x100, 0xF0000); });
    EXPECT_EQ(c.found, found) << c.name;
    EXPECT_EQ(c.corrupted, vtdm_test::CountOf(trace, "Corrupted SMBIOS information.")) << c.name;
    if (c.found) {
      for (U8 i = 0; i < 16; i++) EXPECT_EQ(static_cast<U8>(c.uuidSeed + 8 + i), uuid[i]) << c.name << " byte " << int(i);
    }
  }
}

namespace {

// The host singleton on a built host; destroyed at the end.
class PlatformHost : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(initMutex()); }
  void TearDown() override {
    host_ = nullptr;
    model_.reset();
  }
  void Build(const std::string& text) {
    model_.reset(new vtdm_test::ModelOnHost(text));
    root_ = model_->root();
  }
  void PutMem(U64 addr, const Bytes& b) {
    int fd = open((root_ + "/dev/mem").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(b.size()), pwrite(fd, b.data(), b.size(), static_cast<off_t>(addr)));
    close(fd);
  }
  void WriteFile(const std::string& path, const std::string& text) { vtdm_test::WriteText(root_ + path, text); }
  std::string HostId() {
    host_ = GetTmHost();
    EXPECT_NE(nullptr, static_cast<TmHost*>(host_));
    return static_cast<TmHost*>(host_) ? host_->GetId() : "";
  }

  std::unique_ptr<vtdm_test::ModelOnHost> model_;
  std::string root_;
  TmHostPtr host_;
};

constexpr const char* kPlatformHostText =
    "host plat-host\nos redhat 7.6\n"
    "system uuid=00112233-4455-6677-8899-AABBCCDDEEFF\n"
    "adapter morvik device=0x168E bus=0x04\nport eth0 mac=00:10:18:ab:cd:ef\nport eth1\n";

// The UUID as the table holds it: the first three fields little-endian.
constexpr const char* kUuidText = "33221100554477668899AABBCCDDEEFF";

}  // namespace

TEST_F(PlatformHost, IdIsNameUuidAndFirstMac) {
  Build(kPlatformHostText);
  EXPECT_EQ(std::string("plat-host_") + kUuidText + "_001018ABCDEF", HostId());
  TmHostImp* imp = static_cast<TmHostImp*>(host_->impObj());
  TslyString guid;
  ASSERT_EQ(eOk, imp->getSystemGUID(guid));
  EXPECT_STREQ(kUuidText, guid);
  eOSType os = kWindows;
  EXPECT_EQ(eOk, host_->getOSType(os));
  EXPECT_EQ(kLinux, os);
  // The simulated kernel names the machine x86_64.
  ePlatform platform = kX86;
  EXPECT_EQ(eOk, host_->getPlatformType(platform));
  EXPECT_EQ(kX64, platform);
  EXPECT_STREQ("", host_->GetMgmtDevId());
  TslyString version;
  EXPECT_EQ(eOk, host_->getOSVersion(version));
  TslyString linuxVersion;
  host_->GetLinuxOSVersion(linuxVersion);
  EXPECT_STREQ(linuxVersion, version);
}

TEST_F(PlatformHost, Smbios20GivesNameAndMac) {
  Build(kPlatformHostText);
  PutMem(vtdm::simhost::kSmbiosEntryAddress + 6, Bytes{2, 0});
  EXPECT_EQ("plat-host_001018ABCDEF", HostId());
}

TEST_F(PlatformHost, EmptyHostNameStartsWithLh) {
  Build(kPlatformHostText);
  WriteFile("/proc/sys/kernel/hostname", "\n");
  EXPECT_EQ(std::string("lh_") + kUuidText + "_001018ABCDEF", HostId());
}

TEST_F(PlatformHost, SystemUuidIsReadAgainOnlyAfterARefresh) {
  Build(kPlatformHostText);
  HostId();
  TmHostImp* imp = static_cast<TmHostImp*>(host_->impObj());
  TslyString first;
  ASSERT_EQ(eOk, imp->getSystemGUID(first));
  // The entry point's anchor is wiped after that read: what it read is kept...
  PutMem(vtdm::simhost::kSmbiosEntryAddress, Bytes{'X', 'X', 'X', 'X'});
  TslyString guid;
  ASSERT_EQ(eOk, imp->getSystemGUID(guid));
  EXPECT_STREQ(kUuidText, guid);
  // ...until the host is refreshed, when the tables are read again.
  EXPECT_EQ(eOk, host_->refresh(0));
  TslyString after;
  EXPECT_EQ(eFailed, imp->getSystemGUID(after));
}
