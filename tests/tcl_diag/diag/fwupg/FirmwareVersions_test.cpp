// The firmware versions an adapter reports after an upgrade through the
// front end's "upgrade" on the demo host: the family's firmware record read
// through the device-access API gives the versions of the images the
// upgrade wrote, on the second-generation (eth2), Morvik (eth3) and Zr4
// (eth5) adapters. Before the upgrade each gives the demo host's versions.
#include "FwUpgTestUtil.h"
#include "FwUpgUpgradeCmd.h"
#include "MbiPackage.h"
#include "TestRoot.h"
#include "VtmapiService.h"
#include "Zr4PackageUtil.h"
#include "Zv2Bootcode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace firmware_versions_test {

using vtdm_test::RunLine;
using vtdm_test::Select;

class FirmwareVersions : public ::testing::Test {
 protected:
  void TearDown() override { SetUpgradeFolder(""); }

  uint32_t Line(const vtdm_test::DemoFunction& f, const std::vector<std::string>& words) {
    Select(host_, f.ifname);
    return RunLine(words);
  }
  // The family's record of the function, read as the object layer reads it
  // (zero-filled, the record version set), after the function's records
  // were read again.
  template <typename Record>
  Record Read(const vtdm_test::DemoFunction& f, uint32_t version,
              uint32_t (*reader)(uint32_t, Record*)) {
    Select(host_, f.ifname);
    Record r;
    memset(&r, 0, sizeof r);
    r.version = version;
    EXPECT_EQ(0u, reader(host_.Handle(f.ifname), &r)) << f.ifname;
    return r;
  }

  vtdm_test::LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
};

// A boot code file of two images at version 7.5.1 (code 0x07050100):
// afterwards the record's first boot code text is "7.5.1"; the NCSI text
// the driver reports stays.
TEST_F(FirmwareVersions, ASecondGenerationBootCodeUpgradeShowsItsVersion) {
  ASSERT_EQ(0u, host_.status);
  std::string file;
  vtdm_test::PutBootcode(&file, 0x31636200, 0x07050100, "bc 7.5.1");
  vtdm_test::PutBootcode(&file, 0x32636200, 0x07050100, "bc 7.5.1");
  const std::string f = vtdm_test::PutTestFile(dir_.path(), "bc-7.5.1", file);

  Vt_FW_INFO_K373 before = Read(vtdm_test::kSecondGen, 9, VtmapiGetK373FwInfo);
  EXPECT_STREQ("5.2.3", before.bc1_ver);
  EXPECT_STREQ("2.0.12", before.ncsi_common);

  ASSERT_EQ(95u, Line(vtdm_test::kSecondGen, {"upgrade", "-bc", f}));
  Vt_FW_INFO_K373 after = Read(vtdm_test::kSecondGen, 9, VtmapiGetK373FwInfo);
  EXPECT_STREQ("7.5.1", after.bc1_ver);
  EXPECT_STREQ("2.0.12", after.ncsi_common);
}

// A first boot code image in its 20-byte header (magic, header version 1,
// tag "bc1", no compatibility bits, byte count) whose version word (0x1C)
// says 7.14.1: the record's first boot code text follows, the external
// PHY's stays; no package version is recorded (the demo's NVRAM holds no
// shared configuration image), so none is given.
TEST_F(FirmwareVersions, AMorvikBootCodeUpgradeShowsItsVersion) {
  ASSERT_EQ(0u, host_.status);
  std::string body;
  for (uint32_t i = 0; i < 64; ++i) vtdm_test::AppendLe(&body, i == 7 ? 0x070E0100u : 0xB1C00000u | i);
  std::string image;
  for (uint32_t w : {0x669955AAu, 1u, 0x31636200u, 0u, static_cast<uint32_t>(body.size())})
    vtdm_test::AppendLe(&image, w);
  const std::string f = vtdm_test::PutTestFile(dir_.path(), "bc1.bin", image + body);

  Vt_FW_INFO_K8V47 before = Read(vtdm_test::kMorvik, 11, VtmapiGetK8V47FwInfo);
  EXPECT_STREQ("7.13.75", before.bc1_ver);
  EXPECT_STREQ("4.3.4", before.ext_phy_fw_ver);
  EXPECT_EQ(0u, before.mbi_version);

  ASSERT_EQ(95u, Line(vtdm_test::kMorvik, {"upgrade", "-F", "-bc", f}));
  Vt_FW_INFO_K8V47 after = Read(vtdm_test::kMorvik, 11, VtmapiGetK8V47FwInfo);
  EXPECT_STREQ("7.14.1", after.bc1_ver);
  EXPECT_STREQ("4.3.4", after.ext_phy_fw_ver);
  EXPECT_EQ(0u, after.mbi_version);
}

// A package of version 99.2.3 with a management firmware bundle whose MIM
// image carries the text "MIM 8.60.3.0" (words with their bytes reversed,
// as a bundle keeps its texts): afterwards the record gives the bundle's
// version and the package version the upgrade recorded in the adapter's
// configuration image.
TEST_F(FirmwareVersions, AZr4PackageUpgradeShowsTheBundleAndPackageVersions) {
  ASSERT_EQ(0u, host_.status);
  std::string mim("MIM 8.60.3.0\0\0\0\0", 16);
  for (size_t i = 0; i < mim.size(); i += 4) std::swap(mim[i], mim[i + 3]), std::swap(mim[i + 1], mim[i + 2]);
  const vtdm_test::Zr4Bundle bundle(std::string(16, 't'), mim);
  const vtdm_test::Bytes pkg = vtdm_test::Zr4Package(
      host_, {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(bundle.bytes.begin(), bundle.bytes.end())}});
  const std::string f = vtdm_test::PutTestFile(dir_.path(), "package.bin", std::string(pkg.begin(), pkg.end()));

  Vt_FW_INFO_K8YXX_EX before = Read(vtdm_test::kZr4, 6, VtmapiGetK8YXXFwInfoEx);
  EXPECT_STREQ("8.59.18.0", before.mfw_ver);
  EXPECT_STREQ("", before.mbi_ver);

  ASSERT_EQ(95u, Line(vtdm_test::kZr4, {"upgrade", "-mbi", f}));
  Vt_FW_INFO_K8YXX_EX after = Read(vtdm_test::kZr4, 6, VtmapiGetK8YXXFwInfoEx);
  EXPECT_STREQ("8.60.3.0", after.mfw_ver);
  EXPECT_STREQ("99.2.3", after.mbi_ver);
}

}  // namespace firmware_versions_test
