// A multi-image package for several adapters, read for each demo adapter:
// each gets its own images and command lines; an adapter the package does
// not name is refused with the status whose text says so.
#include "FwUpgStatus.h"
#include "FwUpgTestUtil.h"
#include "MbiPackage.h"
#include "PackageBuilder.h"
#include "PldmHeader.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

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

}  // namespace
