// A multi-image package for several adapters, read for each demo adapter:
// each gets its own images and command lines; an adapter the package does
// not name is refused with the status whose text says so.
#include "FwUpgStatus.h"
#include "FwUpgTestUtil.h"
#include "MbiPackage.h"
#include "MbiVersions.h"
#include "PackageBuilder.h"
#include "PldmHeader.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vtdm_test;

namespace {

PkgCard CardOf(const Vt_ADAPTER_INFO_EX& a, uint32_t mask) {
  return {static_cast<uint16_t>(a.vendor_id), static_cast<uint16_t>(a.device_id),
          static_cast<uint16_t>(a.subsystem_vendor_id), static_cast<uint16_t>(a.subsystem_id), mask};
}

TEST(MixedPackage, FilteredToEachDemoAdapter) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  Vt_ADAPTER_INFO_EX secondGen, morvik, zr4, wexa;
  Select(host, kSecondGen.ifname);
  secondGen = g_AdapterInfoEx;
  Select(host, kMorvik.ifname);
  morvik = g_AdapterInfoEx;
  Select(host, kZr4.ifname);
  zr4 = g_AdapterInfoEx;
  Select(host, kWexa.ifname);
  wexa = g_AdapterInfoEx;

  MbiSpec s;
  s.images = {{vtdm::mbi::kRegionRBX, Bytes(8, 1)},      // 0: second generation and Morvik
              {vtdm::mbi::kRegionMFW, Bytes(8, 2)},      // 1: Morvik
              {vtdm::mbi::kRegionMFW, Bytes(8, 3)},      // 2: Zr4
              {vtdm::mbi::kRegionPK, Bytes(4, 4)},       // 3: Zr4
              {vtdm::mbi::kRegionNVM_CFG, Bytes(4, 5)},  // 4: Zr4
              {vtdm::mbi::kRegionL2T, Bytes(4, 6)}};     // 5: second generation
  s.cards = {CardOf(secondGen, 0x21), CardOf(morvik, 0x03), CardOf(zr4, 0x1C)};
  Bytes pkg = BuildMbi(s);
  WriteText(host.root() + "/pkgs/mixed.bin", std::string(pkg.begin(), pkg.end()));

  struct Case {
    const Vt_ADAPTER_INFO_EX* a;
    std::vector<std::string> commands;  // fragment and file name of each line
    bool translation;
  } cases[] = {
      {&secondGen, {"upgrade -F -rbx RBX.bin", "upgrade -F -l2t L2T.bin"}, false},
      {&morvik, {"upgrade -F -rbx RBX.bin", "upgrade -F -mfw MFW.bin"}, false},
      {&zr4, {"upgrade -F -mfw MFW.bin", "upgrade -F -pk PK.bin"}, true},
  };
  for (const Case& c : cases) {
    DUZazUve_External::MonolithicImage img("/pkgs/mixed.bin", c.a->vendor_id, c.a->device_id,
                                           c.a->subsystem_vendor_id, c.a->subsystem_id);
    ASSERT_EQ(0u, img.isValidImage()) << c.a->device_id;
    ASSERT_EQ(c.commands.size(), img.getNumImagesToUpgrade());
    for (size_t i = 0; i < c.commands.size(); ++i) {
      std::string line = img.getImageAtIndex(static_cast<int>(i));
      std::string frag = c.commands[i].substr(0, c.commands[i].rfind(' ') + 1);
      std::string file = c.commands[i].substr(c.commands[i].rfind(' ') + 1);
      EXPECT_EQ(0u, line.find(frag + "/var/tmp/vtfwpkg.")) << line;
      EXPECT_EQ(line.size() - file.size() - 1, line.rfind("/" + file)) << line;
    }
    EXPECT_EQ(c.translation, !img.nvmTranslation().empty());
  }
  DUZazUve_External::MonolithicImage other("/pkgs/mixed.bin", wexa.vendor_id, wexa.device_id,
                                           wexa.subsystem_vendor_id, wexa.subsystem_id);
  EXPECT_EQ(16u, other.isValidImage());
  EXPECT_STREQ("NIC is not supported.\r\n", FwUpgStatusText(other.isValidImage()));
  EXPECT_EQ(0u, other.getNumImagesToUpgrade());

  // The same package in a PLDM wrapper names the Zr4 adapter only.
  PldmSpec p;
  p.ids = {{static_cast<uint16_t>(zr4.vendor_id), static_cast<uint16_t>(zr4.device_id),
            static_cast<uint16_t>(zr4.subsystem_vendor_id), static_cast<uint16_t>(zr4.subsystem_id)}};
  Bytes wrapped = BuildPldm(p, pkg);
  WriteText(host.root() + "/pkgs/mixed.pldm", std::string(wrapped.begin(), wrapped.end()));
  PldmHeader h("/pkgs/mixed.pldm");
  EXPECT_TRUE(h.IsValidPldmFileForDevice(zr4.vendor_id, zr4.device_id, zr4.subsystem_vendor_id, zr4.subsystem_id));
  EXPECT_FALSE(h.IsValidPldmFileForDevice(morvik.vendor_id, morvik.device_id, morvik.subsystem_vendor_id,
                                          morvik.subsystem_id));
  DUZazUve_Internal::MonolithicImage asPackage("/pkgs/mixed.pldm", zr4.vendor_id, zr4.device_id,
                                               zr4.subsystem_vendor_id, zr4.subsystem_id);
  EXPECT_EQ(126u, asPackage.isValidImage());
  ASSERT_EQ(0u, h.ExtractMbiImage("/pkgs/extracted.bin"));
  DUZazUve_Internal::MonolithicImage extracted("/pkgs/extracted.bin", zr4.vendor_id, zr4.device_id,
                                               zr4.subsystem_vendor_id, zr4.subsystem_id);
  EXPECT_EQ(0u, extracted.isValidImage());
  EXPECT_EQ(2u, extracted.getNumImagesToUpgrade());
}

// The firmware-information records of the Morvik and Zr4 families from a
// package's images: each kind's version text where its record keeps it.
TEST(MixedPackage, FirmwareInformationRecords) {
  LibraryOnHost host;
  auto at = [](size_t skip, const Bytes& tail) {
    Bytes b(skip, 0xEE);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const std::string mfwText("1WFM9.8 \0\0007.\0\0\0\0", 16);  // "MFW1 8.9.7" as byte-reversed words
  const Bytes mfw = at(124, Bytes(mfwText.begin(), mfwText.end()));
  // A Zr4 management firmware image: 16 bytes, then sub-records of a
  // 32-byte header (type at +8, payload length at +24) and their payload.
  Bytes zr4Mfw(16, 0);
  Bytes sub1(32, 0), sub2(32, 0);
  PutLe32(sub1, 8, 1);
  PutLe32(sub1, 24, 8);
  sub1.resize(40, 0x11);
  PutLe32(sub2, 8, 4);
  PutLe32(sub2, 24, 16);
  const std::string zr4Text("1WFM2.1 \0\0003.", 12);  // "MFW1 1.2.3"
  sub2.insert(sub2.end(), zr4Text.begin(), zr4Text.end());
  sub2.resize(48, 0);
  zr4Mfw.insert(zr4Mfw.end(), sub1.begin(), sub1.end());
  zr4Mfw.insert(zr4Mfw.end(), sub2.begin(), sub2.end());
  Bytes initHw(16, 0);
  PutLe32(initHw, 0, 8);
  initHw[12] = 2, initHw[13] = 0, initHw[14] = 1, initHw[15] = 9;
  const Bytes rom = BuildRom({{0, 3, 0x1203, 0, 0, false, {}}, {3, 0, 0x4506, 0, 0x8664, true, BuildPe(0x020B, 0, 0x4506)}});
  MbiSpec s;
  s.major = 7, s.minor = 1, s.sub = 4;
  s.images = {{vtdm::mbi::kRegionFBOOT, at(28, {0, 1, 2, 3})},
              {vtdm::mbi::kRegionIBOOT, at(28, {0, 4, 5, 6})},
              {vtdm::mbi::kRegionRQK, at(28, {'R', 'Q', 'K', ' ', '2', '.', '1', '.', '0', 0})},
              {vtdm::mbi::kRegionMFW, mfw},
              {vtdm::mbi::kRegionL2T, at(20, {3, 2, 1})},
              {vtdm::mbi::kRegionRBX, rom},
              {vtdm::mbi::kRegionINIT_HW, initHw},
              {vtdm::mbi::kRegionMFW, zr4Mfw}};
  s.cards = {{0x1E6B, 0x168E, 0x1E6B, 0x168E, 0xFF}};
  const Bytes pkg = BuildMbi(s);
  WriteText(host.root() + "/pkgs/versions.bin", std::string(pkg.begin(), pkg.end()));
  DUZazUve_External::MonolithicImage img("/pkgs/versions.bin");

  Vt_FW_INFO_K8V47 k8v47;
  memset(&k8v47, 0, sizeof k8v47);
  ASSERT_EQ(0u, img.getK8V47FwInfo(&k8v47, 5));
  EXPECT_EQ(0x070104u << 8, k8v47.mbi_version);
  EXPECT_STREQ("v1.2.3", k8v47.fcoe_boot);
  EXPECT_STREQ("v4.5.6", k8v47.iscsib);
  EXPECT_STREQ("RQK 2.1", k8v47.rqk);
  for (const char* l2 : {k8v47.l2t_ver, k8v47.l2c_ver, k8v47.l2x_ver, k8v47.l2u_ver}) EXPECT_STREQ("L2T 3.2.1", l2);
  EXPECT_STREQ("PCI30 RBX 1.2.3", k8v47.rbx_ver);
  EXPECT_STREQ("4.5.6", k8v47.efi_x64);
  EXPECT_STREQ("", k8v47.efi_x86);
  // The second management firmware image (the Zr4 one) is too short to
  // hold a text at 124: the first one's stays.
  EXPECT_STREQ("MFW1 8.9.7", k8v47.bc2_ver);
  EXPECT_EQ(2u, img.getK8V47FwInfo(static_cast<Vt_FW_INFO_K8V47*>(nullptr), 5));

  Vt_FW_INFO_K8YXX_EX k8yxx;
  memset(&k8yxx, 0, sizeof k8yxx);
  ASSERT_EQ(0u, img.getK8YXXFwInfo(&k8yxx, 6));
  EXPECT_STREQ("7.1.4", k8yxx.mbi_ver);
  EXPECT_STREQ("PCI30 RBX 1.2.3;EFI x64 4.5.6", k8yxx.rbx_ver);
  EXPECT_STREQ("2.0.1.9", k8yxx.init_hw);
  EXPECT_STREQ(" 1.2.3", k8yxx.mfw_ver);
}

}  // namespace
