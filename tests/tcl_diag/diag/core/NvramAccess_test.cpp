// Chunked NVRAM transfers through the simulated drivers' EEPROM requests:
// chunk sizes per family and NVRAM kind, odd lengths read back byte for
// byte, failures, and the shared EEPROM whose partner port is held in
// diagnostics mode, with its EEPROM access held off, during a write.
#include "VtmapiService.h"
#include "DriverSeam.h"
#include "LibraryOnHost.h"
#include "NvramAccess.h"
#include "NvramOperation.h"
#include "SimAdapter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vtdm_test;

namespace {

constexpr uint32_t kMagic = 0x669955AA;  // the simulated drivers' EEPROM magic

// Counts the EEPROM (ethtool) requests made for one interface and, for
// each, notes a register of another adapter at that moment.
class EepromRequests : public vtdm::DriverObserver {
 public:
  EepromRequests(std::string ifname, std::string watchRegs = std::string(), uint32_t watchReg = 0)
      : ifname_(std::move(ifname)), watchRegs_(std::move(watchRegs)), watchReg_(watchReg) {
    vtdm::SetDriverObserver(this);
  }
  ~EepromRequests() override { vtdm::SetDriverObserver(nullptr); }
  void OnDriverEvent(const vtdm::DriverEvent& e) override {
    if (e.kind != vtdm::DriverEvent::kIoctl || e.code != SIOCETHTOOL || e.target != ifname_) return;
    ++count;
    if (watchRegs_.empty()) return;
    uint32_t v = 0;
    int fd = open(watchRegs_.c_str(), O_RDONLY);
    if (fd >= 0) {
      if (pread(fd, &v, sizeof v, watchReg_) != static_cast<ssize_t>(sizeof v)) v = 0;
      close(fd);
    }
    seen.push_back(v);
  }
  int count = 0;
  std::vector<uint32_t> seen;

 private:
  std::string ifname_, watchRegs_;
  uint32_t watchReg_;
};

std::string NvramFile(const std::string& root, const char* ifname) {
  return ReadText(root + "/sim/" + ifname + "/nvram.bin");
}

std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

TEST(NvramTransfer, ChunksPerFamilyAndKind) {
  ScopedFakeClock clock;
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  struct Case {
    const char* ifname;
    uint32_t cached;  // nvram_flags of a first-generation port
    uint32_t length;
    int requests;
  } cases[] = {
      {"eth0", kNvramIsFlash, 40, 1},
      {"eth0", kNvramIsEeprom, 40, 3},   // 16, 16, 8
      {"eth0", kNvramIsEeprom, 16, 1},
      {"eth0", kNvramIsFlash, 2049, 3},  // 1024, 1024, 1
      {"eth1", 0, 16, 1},
      {"eth1", 0, 17, 1},                // one request of 1024 bytes at most
      {"eth1", 0, 1025, 2},
      {"eth3", 0, 15, 1},
      {"eth3", 0, 3000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ifname << " " << c.length);
    ADAPTER_INFO a = *lib.Live(c.ifname);
    a.nvram_flags = c.cached;
    const std::string image = NvramFile(lib.root(), c.ifname);
    ASSERT_GE(image.size(), 0x300u + c.length);
    std::vector<uint8_t> buf(c.length, 0);
    EepromRequests seen(c.ifname);
    const uint64_t slept = clock->slept();
    ASSERT_EQ(EthtoolGetEeprom(&a, 0x300, buf.data(), c.length), 0u);
    EXPECT_EQ(seen.count, c.requests);
    EXPECT_EQ(clock->slept() - slept, 1u) << "one pause per transfer, however many chunks";
    EXPECT_EQ(std::string(buf.begin(), buf.end()), image.substr(0x300, c.length));
  }
}

TEST(NvramTransfer, OddLengthsWriteAndReadBackByteForByte) {
  ScopedFakeClock clock;  // the pause after a transfer
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  struct Case {
    const char* ifname;
    uint32_t cached;
    uint32_t start, length;
  } cases[] = {
      {"eth0", kNvramIsEeprom, 0x101, 37},
      {"eth0", kNvramIsFlash, 0x203, 1031},
      {"eth1", 0, 0x411, 17},
      {"eth1", 0, 0x1001, 5},
      {"eth3", 0, 0x2003, 2051},
  };
  uint8_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ifname << " " << c.start << "+" << c.length);
    ADAPTER_INFO a = *lib.Live(c.ifname);
    a.nvram_flags = c.cached;
    const std::string before = NvramFile(lib.root(), c.ifname);
    const std::vector<uint8_t> data = Pattern(c.length, seed++);
    const uint64_t slept = clock->slept();
    ASSERT_EQ(EthtoolSetEeprom(&a, c.start, data.data(), c.length, kMagic), 0u);
    EXPECT_EQ(clock->slept() - slept, 1u) << "one pause per transfer, however many chunks";
    std::vector<uint8_t> back(c.length, 0);
    ASSERT_EQ(EthtoolGetEeprom(&a, c.start, back.data(), c.length), 0u);
    EXPECT_EQ(back, data);
    // Nothing outside the range changed.
    std::string after = NvramFile(lib.root(), c.ifname);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, c.start), before.substr(0, c.start));
    EXPECT_EQ(after.substr(c.start + c.length), before.substr(c.start + c.length));
  }
  EXPECT_GT(clock->slept(), 0u);
}

// An NVRAM operation (an upgrade, a dump) pauses once, at its end, however
// many transfers it makes; a nested operation leaves the pause to the
// outer one, and an operation that moved nothing does not pause.
TEST(NvramTransfer, AnOperationPausesOnceAtItsEnd) {
  ScopedFakeClock clock;
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  ADAPTER_INFO a = *lib.Live("eth3");
  const std::vector<uint8_t> data = Pattern(3000, 9);
  std::vector<uint8_t> back(data.size(), 0);
  const uint64_t start = clock->slept();
  {
    vtdm::NvramOperation operation;
    ASSERT_EQ(EthtoolSetEeprom(&a, 0x2000, data.data(), 3000, kMagic), 0u);
    {
      vtdm::NvramOperation inner;
      ASSERT_EQ(EthtoolGetEeprom(&a, 0x2000, back.data(), 3000), 0u);
    }
    ASSERT_EQ(EthtoolGetEeprom(&a, 0x2000, back.data(), 1500), 0u);
    EXPECT_EQ(clock->slept(), start) << "no pause within the operation";
  }
  EXPECT_EQ(clock->slept() - start, 1u) << "one pause at the operation's end";
  EXPECT_EQ(back, data);
  {
    vtdm::NvramOperation nothingMoved;
  }
  EXPECT_EQ(clock->slept() - start, 1u);
  // Outside an operation every transfer pauses after itself again.
  ASSERT_EQ(EthtoolGetEeprom(&a, 0x2000, back.data(), 16), 0u);
  ASSERT_EQ(EthtoolGetEeprom(&a, 0x2000, back.data(), 16), 0u);
  EXPECT_EQ(clock->slept() - start, 3u);
}

TEST(NvramTransfer, Failures) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  ADAPTER_INFO a = *lib.Live("eth1");
  std::vector<uint8_t> buf(64, 0);
  const std::string before = NvramFile(lib.root(), "eth1");
  EXPECT_EQ(EthtoolSetEeprom(&a, 0x100, buf.data(), 64, 0x12345678), 28u) << "the driver refuses another magic";
  EXPECT_EQ(NvramFile(lib.root(), "eth1"), before);

  // A family without EEPROM requests has nothing to chunk by.
  ADAPTER_INFO zr4 = *lib.Live("eth5");
  EXPECT_EQ(EthtoolGetEeprom(&zr4, 0, buf.data(), 8), 36u);
  EXPECT_EQ(EthtoolSetEeprom(&zr4, 0, buf.data(), 8, kMagic), 36u);

  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "eth1", "geeprom", EIO, &err)) << err;
  EXPECT_EQ(EthtoolGetEeprom(&a, 0, buf.data(), 64), 28u);
  // The retry under "p" + the name reaches a driver that serves it.
  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "eth1", "geeprom", 0, &err)) << err;
  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "eth1", "geeprom.plain", EOPNOTSUPP, &err)) << err;
  EXPECT_EQ(EthtoolGetEeprom(&a, 0, buf.data(), 64), 28u);
  ASSERT_TRUE(vtdm::SetSimState(lib.root(), "eth1", "p_alias", "1", &err)) << err;
  EXPECT_EQ(EthtoolGetEeprom(&a, 0, buf.data(), 64), 0u);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), before.substr(0, 64));

  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "", "socket", EMFILE, &err)) << err;
  EXPECT_EQ(EthtoolGetEeprom(&a, 0, buf.data(), 64), 28u);
  // No socket and no way to see the function in D0: the device is down.
  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "eth1", "open.config", EIO, &err)) << err;
  EXPECT_EQ(EthtoolSetEeprom(&a, 0, buf.data(), 64, kMagic), 255u);
}

// Two Wexa ports whose EEPROM is shared.
class SharedEeprom : public ::testing::Test {
 protected:
  SharedEeprom()
      : lib_("host h\nos redhat 7.6\nadapter wexa device=0x1657 bus=0x02\n"
             "port eth0 ipv4=10.0.0.2/24\nport eth1 ipv4=10.0.1.2/24\n") {
    EXPECT_EQ(lib_.status, VTMAPI_OK);
    rec_ = *lib_.Live("eth0");
    rec_.nvram_state = kNvramStateShared;
    rec_.nvram_flags = kNvramIsEeprom;
    rec_.partner = lib_.Live("eth1");
    std::string err;
    EXPECT_TRUE(vtdm::PokeSimRegister(lib_.root(), "eth1", 0, kRegGrcLocalCtrl, kLocalCtrl, &err)) << err;
  }
  uint32_t PartnerLocalCtrl() {
    uint32_t v = 0;
    int fd = open((lib_.root() + "/sim/eth1/regs.bin").c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(pread(fd, &v, sizeof v, kRegGrcLocalCtrl), static_cast<ssize_t>(sizeof v));
    close(fd);
    return v;
  }
  // The partner is free again: another party can take it into diagnostics mode.
  void ExpectPartnerFree() {
    uint32_t h = lib_.Live("eth1")->handle;
    EXPECT_EQ(VtmapiInitDiag(h), 0u);
    VtmapiUnInitDiag(h);
  }
  std::string RegsOfPartner() const { return lib_.root() + "/sim/eth1/regs.bin"; }

  static constexpr uint32_t kLocalCtrl = 0xA005;  // bit 15 set, bit 12 clear
  LibraryOnHost lib_;
  ADAPTER_INFO rec_;
};

TEST_F(SharedEeprom, PartnerIsHeldOffDuringTheWriteAndRestored) {
  const std::vector<uint8_t> data = Pattern(40, 9);
  EepromRequests seen("eth0", RegsOfPartner(), kRegGrcLocalCtrl);
  ASSERT_EQ(EthtoolSetEeprom(&rec_, 0x80, data.data(), 40, kMagic), 0u);
  ASSERT_EQ(seen.count, 3);
  for (uint32_t v : seen.seen) EXPECT_EQ(v, 0x3005u) << "bit 15 cleared, bit 12 set while writing";
  EXPECT_EQ(PartnerLocalCtrl(), kLocalCtrl);
  ExpectPartnerFree();
  std::vector<uint8_t> back(40, 0);
  ASSERT_EQ(EthtoolGetEeprom(&rec_, 0x80, back.data(), 40), 0u);
  EXPECT_EQ(back, data);
}

TEST_F(SharedEeprom, FailedChunkStillRestoresThePartner) {
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(lib_.root(), "eth0", "seeprom", EIO, &err)) << err;
  const std::vector<uint8_t> data = Pattern(40, 3);
  EXPECT_EQ(EthtoolSetEeprom(&rec_, 0x80, data.data(), 40, kMagic), 28u);
  EXPECT_EQ(PartnerLocalCtrl(), kLocalCtrl);
  ExpectPartnerFree();
}

TEST_F(SharedEeprom, BusyOrUnreadablePartnerStopsTheWrite) {
  const std::string before = NvramFile(lib_.root(), "eth0");
  const std::vector<uint8_t> data = Pattern(40, 5);
  // Another party holds the partner in diagnostics mode.
  uint32_t h = lib_.Live("eth1")->handle;
  ASSERT_EQ(VtmapiInitDiag(h), 0u);
  EXPECT_EQ(EthtoolSetEeprom(&rec_, 0x80, data.data(), 40, kMagic), 63u);
  VtmapiUnInitDiag(h);
  EXPECT_EQ(NvramFile(lib_.root(), "eth0"), before);

  // The partner's local-control register cannot be read.
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(lib_.root(), "eth1", "map.devmem", EIO, &err)) << err;
  ASSERT_TRUE(vtdm::SetSimFault(lib_.root(), "eth1", "open.config", EIO, &err)) << err;
  EXPECT_EQ(EthtoolSetEeprom(&rec_, 0x80, data.data(), 40, kMagic), 98u);
  EXPECT_EQ(NvramFile(lib_.root(), "eth0"), before);
  ExpectPartnerFree();

  // A shared EEPROM without a known partner is not written.
  rec_.partner = nullptr;
  EXPECT_EQ(EthtoolSetEeprom(&rec_, 0x80, data.data(), 40, kMagic), 98u);
  EXPECT_EQ(NvramFile(lib_.root(), "eth0"), before);
}

}  // namespace
