// Raw NVRAM and NIC-memory access: diagnostics mode first, then the token,
// both checked before the device is touched; alignment and kind rules; the
// NVRAM and registers of the simulated adapters read and written.
#include "LinkTestUtil.h"
#include "NvramOperation.h"
#include "ServiceTestUtil.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace vtdm_test;

namespace {

const char* Access() { return VtmapiGetAccessToken(); }

// Lower-case copy of the access token: the comparison ignores case.
std::string LowerAccess() {
  std::string t = Access();
  for (char& c : t) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return t;
}

struct RawCall {
  const char* name;
  uint32_t privStatus;  // the status of a missing, unknown or refused token
  uint32_t (*call)(uint32_t handle, const char* token);
};

uint32_t g_word[4];

const RawCall kRawCalls[] = {
    {"ReadFirmware", 93, [](uint32_t h, const char* t) { return VtmapiReadFirmware(h, 0, g_word, 1, t); }},
    {"WriteFirmware", 91, [](uint32_t h, const char* t) { return VtmapiWriteFirmware(h, 0x1000, g_word, 1, t); }},
    {"ReadNicMem", 100, [](uint32_t h, const char* t) { return VtmapiReadNicMem(h, 2, 2, g_word, t); }},
    {"WriteNicMem", 102, [](uint32_t h, const char* t) { return VtmapiWriteNicMem(h, 2, 0x10, 0, t); }},
};

}  // namespace

TEST(ServiceRaw, DiagnosticsModeThenTokenBeforeTheDevice) {
  ServiceHost host("demo");
  const uint32_t eth0 = HandleOf("eth0");
  for (const RawCall& c : kRawCalls) EXPECT_EQ(79u, c.call(eth0, Access())) << c.name << ": not in diagnostics mode";
  for (const RawCall& c : kRawCalls) EXPECT_EQ(4u, c.call(0xFFFF, Access())) << c.name;
  DiagScope diag("eth0");
  ASSERT_EQ(0u, diag.status);
  const std::string refused = kVtmapiDefaultRefusedToken;
  for (const RawCall& c : kRawCalls) {
    for (const char* token : {static_cast<const char*>(nullptr), "", "{00000000-0000-0000-0000-000000000000}",
                              refused.c_str()}) {
      SeamRecorder seam;
      EXPECT_EQ(c.privStatus, c.call(eth0, token)) << c.name << " token " << (token ? token : "(null)");
      EXPECT_TRUE(seam.Ioctls().empty()) << c.name << ": the device was touched";
    }
    EXPECT_EQ(0u, c.call(eth0, LowerAccess().c_str())) << c.name;
  }
}

TEST(ServiceRaw, TokensAreSettings) {
  ServiceHost host("demo");
  DiagScope diag("eth0");
  ASSERT_EQ(0u, diag.status);
  const uint32_t eth0 = HandleOf("eth0");
  const std::string old = Access();
  const char* fresh = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
  EXPECT_EQ(5u, VtmapiSetAccessToken("{1234}")) << "not a GUID text";
  EXPECT_EQ(5u, VtmapiSetAccessToken(kVtmapiDefaultRefusedToken)) << "the refused token";
  ASSERT_EQ(0u, VtmapiSetAccessToken(fresh));
  EXPECT_EQ(93u, VtmapiReadFirmware(eth0, 0, g_word, 1, old.c_str()));
  EXPECT_EQ(0u, VtmapiReadFirmware(eth0, 0, g_word, 1, fresh));
  ASSERT_EQ(0u, VtmapiSetRefusedToken(old.c_str()));
  EXPECT_EQ(100u, VtmapiReadNicMem(eth0, 2, 2, g_word, old.c_str()));
  ASSERT_EQ(0u, VtmapiSetRefusedToken(nullptr));
  ASSERT_EQ(0u, VtmapiSetAccessToken(nullptr));
  EXPECT_STREQ(kVtmapiDefaultAccessToken, Access());
  EXPECT_EQ(0u, VtmapiReadFirmware(eth0, 0, g_word, 1, old.c_str()));
}

TEST(ServiceRaw, FirmwareReadsAndWritesTheNvram) {
  ServiceHost host("demo");
  const uint32_t eth0 = HandleOf("eth0");
  DiagScope diag("eth0");
  ASSERT_EQ(0u, diag.status);
  uint32_t words[4] = {};
  ASSERT_EQ(0u, VtmapiReadFirmware(eth0, 0, words, 4, Access()));
  EXPECT_EQ(NvramBytes(host.root(), "eth0", 0, 16), std::string(reinterpret_cast<char*>(words), 16));
  EXPECT_EQ(0u, VtmapiReadFirmware(eth0, 0, nullptr, 0, Access())) << "length 0 needs no buffer";
  EXPECT_EQ(5u, VtmapiReadFirmware(eth0, 0, nullptr, 1, Access()));
  EXPECT_EQ(5u, VtmapiWriteFirmware(eth0, 0, nullptr, 1, Access()));
  EXPECT_EQ(97u, VtmapiReadFirmware(eth0, 2, words, 1, Access()));
  EXPECT_EQ(97u, VtmapiWriteFirmware(eth0, 6, words, 1, Access()));
  EXPECT_EQ(97u, VtmapiReadFirmware(eth0, 0, words, 0x40000000, Access())) << "a byte count past 32 bits";
  const uint32_t data[2] = {0x11223344, 0xA5A5A5A5};
  ASSERT_EQ(0u, VtmapiWriteFirmware(eth0, 0x2000, data, 2, Access()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 8), NvramBytes(host.root(), "eth0", 0x2000, 8));
  Fault("eth0", "geeprom", EIO);
  EXPECT_EQ(28u, VtmapiReadFirmware(eth0, 0, words, 1, Access())) << "the read's status passes through";
}

TEST(ServiceRaw, Zr4NvramNeedsTheDriversAccess) {
  ServiceHost host("demo");
  const uint32_t eth5 = HandleOf("eth5");
  DiagScope diag("eth5");
  ASSERT_EQ(0u, diag.status);
  uint32_t w = 0;
  EXPECT_EQ(257u, VtmapiReadFirmware(eth5, 0, &w, 1, Access())) << "the Zr4 driver gives no NVRAM access here";
}

TEST(ServiceRaw, NicMemoryKindsAndAlignment) {
  ServiceHost host("demo");
  DiagScope d0("eth0"), d3("eth3"), d5("eth5");
  ASSERT_EQ(0u, d0.status);
  ASSERT_EQ(0u, d3.status);
  ASSERT_EQ(0u, d5.status);
  const uint32_t eth0 = HandleOf("eth0"), eth3 = HandleOf("eth3"), eth5 = HandleOf("eth5");
  uint32_t v = 0;
  // PHY registers at any offset: the Wexa PHY's identifier.
  ASSERT_EQ(0u, VtmapiReadNicMem(eth0, 2, 2, &v, Access()));
  EXPECT_EQ(0x0143u, v);
  ASSERT_EQ(0u, VtmapiWriteNicMem(eth0, 2, 0x11, 0xBEEF, Access()));
  ASSERT_EQ(0u, VtmapiReadNicMem(eth0, 2, 0x11, &v, Access()));
  EXPECT_EQ(0xBEEFu, v);
  struct Case {
    uint32_t handle, kind, offset, status;
  };
  const Case reads[] = {
      {eth0, 1, 2, 97}, {eth0, 0, 6, 97}, {eth0, 3, 0, 5},  {eth0, 4, 0, 5}, {eth0, 5, 0, 5},
      {eth3, 0, 0, 5},  {eth3, 1, 0, 5},  {eth5, 0, 2, 0},  {eth5, 1, 2, 97}, {eth5, 3, 2, 97},
      {eth5, 2, 3, 101},  // past the alignment check; the Zr4 driver has no MII access
  };
  for (const Case& c : reads)
    EXPECT_EQ(c.status, VtmapiReadNicMem(c.handle, c.kind, c.offset, &v, Access()))
        << "read kind " << c.kind << " offset " << c.offset << " handle " << c.handle;
  EXPECT_EQ(5u, VtmapiReadNicMem(eth0, 2, 2, nullptr, Access()));
  const Case writes[] = {{eth0, 3, 0, 5}, {eth0, 1, 2, 97}, {eth3, 0, 0, 5}, {eth3, 1, 0, 5}, {eth0, 7, 0, 5}};
  for (const Case& c : writes)
    EXPECT_EQ(c.status, VtmapiWriteNicMem(c.handle, c.kind, c.offset, 0, Access()))
        << "write kind " << c.kind << " offset " << c.offset;
  // Registers reach the adapter: written through one kind, read back.
  ASSERT_EQ(0u, VtmapiWriteNicMem(eth0, 0, 0x6850, 0x12345678, Access()));
  ASSERT_EQ(0u, VtmapiReadNicMem(eth0, 0, 0x6850, &v, Access()));
  EXPECT_EQ(0x12345678u, v);
  ASSERT_EQ(0u, VtmapiWriteNicMem(eth3, 3, 0x6850, 0xCAFE0001, Access()));
  ASSERT_EQ(0u, VtmapiReadNicMem(eth3, 3, 0x6850, &v, Access()));
  EXPECT_EQ(0xCAFE0001u, v);
  Fault("eth0", "ioctl.siocsmiireg", EIO);
  EXPECT_EQ(103u, VtmapiWriteNicMem(eth0, 2, 0x11, 1, Access()));
  Fault("eth0", "ioctl.siocgmiireg", EIO);
  EXPECT_EQ(101u, VtmapiReadNicMem(eth0, 2, 0x11, &v, Access()));
}

TEST(ServiceRaw, PhyFirmwareAndSecureNvram) {
  ServiceHost host("demo");
  const uint32_t eth0 = HandleOf("eth0"), eth3 = HandleOf("eth3"), eth5 = HandleOf("eth5");
  const uint8_t image[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Vt_SECURE_NVM_UPGRADE_OPTIONS opts{};
  EXPECT_EQ(79u, VtmapiWritePhyFirmware(eth3, image, 8, Access()));
  EXPECT_EQ(79u, VtmapiSecureNvmDeleteFile(eth5, 1, Access()));
  DiagScope d0("eth0"), d3("eth3"), d5("eth5");
  ASSERT_EQ(0u, d0.status);
  ASSERT_EQ(0u, d3.status);
  ASSERT_EQ(0u, d5.status);
  // External PHY firmware: Morvik and Zr4 only, checked before the token.
  EXPECT_EQ(36u, VtmapiWritePhyFirmware(eth0, image, 8, nullptr));
  EXPECT_EQ(5u, VtmapiWritePhyFirmware(eth3, nullptr, 8, Access()));
  EXPECT_EQ(91u, VtmapiWritePhyFirmware(eth3, image, 8, kVtmapiDefaultRefusedToken));
  ASSERT_EQ(0u, VtmapiWritePhyFirmware(eth3, image, 8, Access()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image), 8), NvramBytes(host.root(), "eth3", 0x80000, 8))
      << "the Morvik image lands in the NVRAM's PHY region";
  EXPECT_EQ(257u, VtmapiWritePhyFirmware(eth5, image, 8, Access())) << "the Zr4 driver gives no NVRAM access here";
  // Secure NVRAM: the token first, then Zr4 only.
  const struct {
    const char* name;
    uint32_t (*call)(uint32_t, const char*, const Vt_SECURE_NVM_UPGRADE_OPTIONS&);
  } secure[] = {
      {"DeleteFile", [](uint32_t h, const char* t, const Vt_SECURE_NVM_UPGRADE_OPTIONS&) {
         return VtmapiSecureNvmDeleteFile(h, 7, t);
       }},
      {"UpgradeStart", [](uint32_t h, const char* t, const Vt_SECURE_NVM_UPGRADE_OPTIONS&) {
         return VtmapiSecureNvmUpgradeStart(h, 2, t);
       }},
      {"UpgradeStartEx", [](uint32_t h, const char* t, const Vt_SECURE_NVM_UPGRADE_OPTIONS& o) {
         return VtmapiSecureNvmUpgradeStartEx(h, t, o);
       }},
  };
  for (const auto& c : secure) {
    EXPECT_EQ(91u, c.call(eth3, "{00000000-0000-0000-0000-000000000000}", opts)) << c.name;
    EXPECT_EQ(36u, c.call(eth3, Access(), opts)) << c.name;
    EXPECT_EQ(257u, c.call(eth5, Access(), opts)) << c.name;
  }
}

namespace {

// Holds the library lock on a thread of its own from Hold() until Release(),
// or until a generous time has passed (a guard against hanging the test, not
// a limit it checks).
class LockHolder {
 public:
  void Hold() {
    thread_ = std::thread([this] {
      LibraryLock lock(tmapi.lock_id);
      std::unique_lock<std::mutex> g(m_);
      held_ = true;
      cv_.notify_all();
      cv_.wait_for(g, std::chrono::seconds(60), [this] { return releasing_; });
      released_ = true;
    });
    std::unique_lock<std::mutex> g(m_);
    cv_.wait(g, [this] { return held_; });
  }
  // Whether the holder still held the lock when asked.
  bool StillHeld() { return !released_.load(); }
  void Release() {
    {
      std::lock_guard<std::mutex> g(m_);
      releasing_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false, releasing_ = false;
  std::atomic<bool> released_{false};
};

}  // namespace

// Within an NVRAM operation a handle is looked up and checked once: its later
// raw accesses take no library lock (they go on while another thread holds
// it) until an adapter leaves or enters diagnostics mode, after which the
// check is made again (79 once the handle is out of diagnostics mode).
TEST(ServiceRaw, AnNvramOperationChecksAHandleOnce) {
  ServiceHost host("demo");
  const uint32_t eth0 = HandleOf("eth0");
  DiagScope diag("eth0");
  ASSERT_EQ(0u, diag.status);
  uint32_t words[2] = {};
  const std::string first = NvramBytes(host.root(), "eth0", 0x40, 8);
  {
    vtdm::NvramOperation operation;
    ASSERT_EQ(0u, VtmapiReadFirmware(eth0, 0x40, words, 2, Access()));
    LockHolder holder;
    holder.Hold();
    uint32_t again[2] = {};
    const uint32_t s = VtmapiReadFirmware(eth0, 0x40, again, 2, Access());
    const bool wentOn = holder.StillHeld();
    holder.Release();
    EXPECT_EQ(0u, s);
    EXPECT_TRUE(wentOn) << "the second access waited for the library lock";
    EXPECT_EQ(first, std::string(reinterpret_cast<char*>(again), 8));

    ASSERT_EQ(0u, VtmapiUnInitDiag(eth0));
    EXPECT_EQ(79u, VtmapiReadFirmware(eth0, 0x40, words, 2, Access())) << "out of diagnostics mode";
    EXPECT_EQ(79u, VtmapiReadNicMem(eth0, 2, 2, words, Access()));
    ASSERT_EQ(0u, VtmapiInitDiag(eth0));
    EXPECT_EQ(0u, VtmapiReadFirmware(eth0, 0x40, words, 2, Access()));
    EXPECT_EQ(4u, VtmapiReadFirmware(0xFFFF, 0x40, words, 2, Access())) << "another handle is looked up";
  }
  // After the operation every access looks its handle up again.
  ASSERT_EQ(0u, VtmapiUnInitDiag(eth0));
  EXPECT_EQ(79u, VtmapiReadFirmware(eth0, 0x40, words, 2, Access()));
  ASSERT_EQ(0u, VtmapiInitDiag(eth0));
}
