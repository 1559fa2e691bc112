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
  // The upgrade's code; its status is the one of a failed upgrade, or with
  // a reboot to follow (95) the reboot's.
  static VtDM_UINT32 Upgrade(const char* ifname, const char* option, const std::string& text,
                             const std::string& save = "") {
    const std::string file = HostFile(std::string(option + 1) + ".txt", text);
    VtDM_UINT32 code = 12345;
    const VtDM_Status status = VtDM_FwUpg(FunctionOf(ifname), 0, 0, option, file.c_str(), save.c_str(), &code);
    EXPECT_EQ(code == 95 ? VtDM_eFWUpgradeRebootRequired : VtDM_eFWUpgardeFailed, status) << option;
    return code;
  }
  // The Morvik's NVRAM with each word's bytes in the order the VPD format
  // reads them (every image starts on a word).
  static std::string MorvikVpd() {
    const std::string nvram = Nvram(kMorvik);
    const std::vector<uint8_t> all = vtdm_test::WordsReversed(std::vector<uint8_t>(nvram.begin(), nvram.end()));
    return std::string(all.begin(), all.end());
  }
  // What the Zr4's management firmware keeps, and its driver's VPD node.
  static std::string Zr4Store() { return WholeFile(vtdm::SimAdapterDir(api->root(), kZr4) + "/bootcfg.bin"); }
  static std::string Zr4DriverVpd() { return WholeFile(api->root() + "/sys/bus/pci/devices/0000:05:00.0/vpd"); }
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

// The demo Morvik (its VPD image in the extended directory) and the demo
// Zr4 (its VPD image in the Zr4 directory, which its driver also hands out
// through the sysfs node of function 0) write V0 as a keyword of their VPD
// image, the fields of demo.host's "vpd" lines kept; the Morvik also takes
// YB. Both ask for a reboot (95). The Zr4's configuration takes no YB
// keyword: refused as a feature of another adapter (60), nothing written.
TEST_F(VpdUpgradeApi, TheMorvikAndTheZr4WriteTheirVpdImages) {
  const std::string morvikBefore = MorvikVpd();
  EXPECT_NE(std::string::npos, morvikBefore.find("Morvik 10G Dual Port CNA"));
  EXPECT_EQ(std::string::npos, morvikBefore.find(std::string("V0\x06" "7.10.2", 9)));
  EXPECT_EQ(95u, Upgrade(kMorvik, "-vpdv0", "7.10.2\nsecond line\n"));
  EXPECT_NE(std::string::npos, MorvikVpd().find(std::string("V0\x06" "7.10.2", 9)));
  EXPECT_EQ(95u, Upgrade(kMorvik, "-vpdyb", "41 0a 7F\n"));
  std::string vpd = MorvikVpd();
  EXPECT_NE(std::string::npos, vpd.find(std::string("YB\x03\x41\x0A\x7F", 6)));
  EXPECT_NE(std::string::npos, vpd.find(std::string("V0\x06" "7.10.2", 9))) << "V0 stays";
  EXPECT_NE(std::string::npos, vpd.find("\x82\x18\x00Morvik 10G Dual Port CNA"));
  EXPECT_NE(std::string::npos, vpd.find("SN\x0aMV30000311"));

  const std::string zr4Before = Zr4Store();
  EXPECT_EQ(std::string::npos, zr4Before.find(std::string("V0\x06" "7.10.2", 9)));
  EXPECT_EQ(95u, Upgrade(kZr4, "-vpdv0", "7.10.2\n"));
  for (const std::string& where : {Zr4Store(), Zr4DriverVpd()}) {
    EXPECT_NE(std::string::npos, where.find(std::string("V0\x06" "7.10.2", 9)));
    EXPECT_NE(std::string::npos, where.find("SN\x0aZR40000511"));
    EXPECT_NE(std::string::npos, where.find("\x82\x15\x00Zr4 25G Dual Port CNA"));
  }
  const std::string zr4 = Zr4Store();
  EXPECT_EQ(60u, Upgrade(kZr4, "-vpdyb", "41 0a 7F\n"));
  EXPECT_TRUE(zr4 == Zr4Store());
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
