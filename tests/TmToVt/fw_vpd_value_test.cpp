// The VPD value upgrades ("-vpdv0", "-vpdyb") and a refused VPD image on
// each family's demo adapter, through the C API: an upgrade that answers
// success has written the field, one that wrote nothing answers a failure
// code, and a restore after a failure leaves the NVRAM byte for byte as
// saved. Judged by the simulated adapters' NVRAM bytes.
#include "ApiTestUtil.h"

#include "MorvikVpdImages.h"
#include "SimAdapter.h"
#include "TestRoot.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fw_vpd_value_test {

using vtdm_test::FunctionOf;

constexpr char kSecondGen[] = "eth2";
constexpr char kMorvik[] = "eth3";
constexpr char kZr4[] = "eth5";

std::string WholeFile(const std::string& path) {
  return vtdm_test::ReadText(path);
}

class VpdUpgradeApi : public vtdm_test::ApiSuite {
 protected:
  static std::string Nvram(const char* ifname) {
    return WholeFile(vtdm::SimAdapterDir(api->root(), ifname) + "/nvram.bin");
  }
  // A file of the host's /tmp holding the text: its name there.
  static std::string HostFile(const std::string& name, const std::string& text) {
    std::ofstream(api->root() + "/tmp/" + name, std::ios::binary) << text;
    return "/tmp/" + name;
  }
  static VtDM_UINT32 Upgrade(const char* ifname, const char* option, const std::string& text,
                             const std::string& save = "") {
    const std::string file = HostFile(std::string(option + 1) + ".txt", text);
    VtDM_UINT32 code = 12345;
    EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(FunctionOf(ifname), 0, 0, option, file.c_str(), save.c_str(), &code));
    return code;
  }
  // The second generation's VPD area (256 bytes at 0x300) with each word's
  // bytes in the order the VPD format reads them.
  static std::string SecondGenVpd() {
    const std::string nvram = Nvram(kSecondGen);
    const std::vector<uint8_t> area =
        vtdm_test::WordsReversed(std::vector<uint8_t>(nvram.begin() + 0x300, nvram.begin() + 0x400));
    return std::string(area.begin(), area.end());
  }
};

// The second-generation adapter writes V0 (the value file's first line) and
// YB (its hexadecimal bytes) into the read-only area of its VPD: keyword,
// length, value. Nothing asks for a reboot there (code 0).
TEST_F(VpdUpgradeApi, TheSecondGenerationWritesItsVpdFields) {
  EXPECT_EQ(0u, Upgrade(kSecondGen, "-vpdv0", "7.10.2\nsecond line\n"));
  EXPECT_NE(std::string::npos, SecondGenVpd().find(std::string("V0\x06" "7.10.2", 9)));
  EXPECT_EQ(0u, Upgrade(kSecondGen, "-vpdyb", "41 0a 7F\n"));
  const std::string vpd = SecondGenVpd();
  EXPECT_NE(std::string::npos, vpd.find(std::string("YB\x03\x41\x0A\x7F", 6)));
  EXPECT_NE(std::string::npos, vpd.find(std::string("V0\x06" "7.10.2", 9))) << "V0 stays";
}

// The demo Morvik's VPD image is blank and the demo Zr4 takes no YB field:
// nothing is written, and the upgrade says so with "NVRAM update failed"
// (18) instead of success.
TEST_F(VpdUpgradeApi, AValueNothingWasWrittenForFails) {
  for (const char* ifname : {kMorvik, kZr4})
    for (const auto& c : {std::make_pair("-vpdv0", "7.10.2\n"), std::make_pair("-vpdyb", "41 0a 7F\n")}) {
      const std::string before = Nvram(ifname);
      EXPECT_EQ(18u, Upgrade(ifname, c.first, c.second)) << ifname << " " << c.first;
      EXPECT_TRUE(before == Nvram(ifname)) << ifname << " " << c.first;
    }
}

// A VPD text file the Morvik engine refuses, with a save file: the saved
// NVRAM goes back (138) and the NVRAM is byte for byte the one saved.
TEST_F(VpdUpgradeApi, ARefusedMorvikVpdFileLeavesTheSavedNvram) {
  const std::string before = Nvram(kMorvik);
  EXPECT_EQ(138u, Upgrade(kMorvik, "-vpd", "7.10.2\n", "/tmp/morvik-vpd-save.bin"));
  const std::string after = Nvram(kMorvik);
  ASSERT_EQ(before.size(), after.size());
  size_t differ = 0;
  for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
  EXPECT_EQ(0u, differ);
}

}  // namespace fw_vpd_value_test
