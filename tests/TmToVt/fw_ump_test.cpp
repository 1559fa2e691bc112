// A UMP firmware upgrade of the demo's second-generation adapter through the
// C API. The adapter's NVRAM is given a UMP image first (images are only
// replaced, never added); the file is a sectioned firmware image whose
// version text names "UMP", as the image checks read it, behind the image
// file header. Judged by the
// simulated adapter's NVRAM bytes, laid out by hand below.
#include "ApiTestUtil.h"

#include "SimAdapter.h"
#include "TestRoot.h"
#include "Zv2Bootcode.h"

#include <zlib.h>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace fw_ump_test {

using vtdm_test::FunctionOf;

constexpr char kSecondGen[] = "eth2";
// Where the test puts the adapter's UMP image, and its directory entry.
constexpr uint32_t kUmpStart = 0x4000, kUmpEntry = 3;
constexpr uint32_t kUmpTag = 0x646D6900;

uint32_t BeAt(const std::string& b, size_t at) {
  uint32_t w = 0;
  for (size_t k = 0; k < 4; ++k) w = w << 8 | static_cast<uint8_t>(b[at + k]);
  return w;
}
void PutBe(std::string* b, size_t at, uint32_t w) {
  for (size_t k = 0; k < 4; ++k) (*b)[at + k] = static_cast<char>(w >> (24 - 8 * k));
}
// The CRC-32 of [from, at) stored at `at`, least significant byte first.
void PutCheckWord(std::string* b, size_t from, size_t at) {
  const uLong c = crc32(0, reinterpret_cast<const Bytef*>(b->data()) + from, static_cast<uInt>(at - from));
  for (size_t k = 0; k < 4; ++k) (*b)[at + k] = static_cast<char>(c >> (8 * k));
}

class UmpUpgradeApi : public vtdm_test::ApiSuite {
 protected:
  static std::string Nvram() {
    return vtdm_test::ReadText(vtdm::SimAdapterDir(api->root(), kSecondGen) + "/nvram.bin");
  }
  // A UMP image of that version in the NVRAM: its section's words (most
  // significant byte first) and check word at kUmpStart, listed by a free
  // directory entry (type 0x30000000, agent 7, 0x104 bytes) with the
  // directory's check word made good.
  static void InstallUmp(uint32_t version, const char* text) {
    std::string nvram = Nvram();
    const uint32_t was = BeAt(nvram, 0x18 + 12 * kUmpEntry);
    ASSERT_TRUE(was == 0 || (was & 0xF0000001) == 0x30000000) << "the entry is free on the demo adapter";
    const std::string file = vtdm_test::SectionedImage(kUmpTag, version, text);
    const size_t section = 16 + 6 * 12;
    for (uint32_t i = 0; i < 0x100; i += 4) {
      uint32_t w = 0;
      for (int k = 3; k >= 0; --k) w = w << 8 | static_cast<uint8_t>(file[section + i + k]);
      PutBe(&nvram, kUmpStart + i, w);
    }
    PutCheckWord(&nvram, kUmpStart, kUmpStart + 0x100);
    PutBe(&nvram, 0x14 + 12 * kUmpEntry, 0x08000000);
    PutBe(&nvram, 0x18 + 12 * kUmpEntry, 0x37000104);
    PutBe(&nvram, 0x1C + 12 * kUmpEntry, kUmpStart);
    PutCheckWord(&nvram, 0x14, 0xFC);
    std::string err;
    ASSERT_TRUE(vtdm::SetSimImage(api->root(), kSecondGen, vtdm::SimImage::kNvram, nvram, &err)) << err;
  }
  // The version word of the image the directory lists as UMP; 0 without one.
  static uint32_t UmpVersion(const std::string& nvram) {
    for (uint32_t e = 0; e < 16; ++e) {
      const uint32_t attr = BeAt(nvram, 0x18 + 12 * e);
      if ((attr & 0xF0000001) == 0x30000000) return BeAt(nvram, BeAt(nvram, 0x1C + 12 * e) + 0x1C);
    }
    return 0;
  }
  // The file: the image file header (format 2, the UMP tag, built for the
  // K375 family) before the sectioned image.
  static VtDM_Status Upgrade(uint32_t version, const char* text, VtDM_UINT32* code) {
    std::string bytes;
    vtdm_test::PutBootcode(&bytes, kUmpTag, version, text);
    std::ofstream(api->root() + "/tmp/ump.bin", std::ios::binary) << bytes;
    return VtDM_FwUpg(FunctionOf(kSecondGen), 0, 0, "-ump", "/tmp/ump.bin", "", code);
  }
};

// A newer UMP image replaces the adapter's: the directory's UMP image then
// carries the file's version. The demo adapter is a K375, whose written
// NVRAM asks for a reboot (95, status 173).
TEST_F(UmpUpgradeApi, ANewerUmpImageUpgrades) {
  InstallUmp(0x01000000, "UMP 1.0.0");
  ASSERT_EQ(0x01000000u, UmpVersion(Nvram()));
  VtDM_UINT32 code = 12345;
  EXPECT_EQ(VtDM_eFWUpgradeRebootRequired, Upgrade(0x01020300, "UMP 1.2.3", &code));
  EXPECT_EQ(95u, code);
  EXPECT_EQ(0x01020300u, UmpVersion(Nvram()));
}

// An image whose version text does not name UMP is no UMP image (68), and
// the NVRAM stays as it was.
TEST_F(UmpUpgradeApi, AnImageWithoutUmpInItsVersionIsRefused) {
  InstallUmp(0x01000000, "UMP 1.0.0");
  const std::string before = Nvram();
  VtDM_UINT32 code = 12345;
  EXPECT_EQ(VtDM_eFWUpgardeFailed, Upgrade(0x01020300, "NCSI 1.2.3", &code));
  EXPECT_EQ(68u, code);
  EXPECT_TRUE(before == Nvram());
}

}  // namespace fw_ump_test
