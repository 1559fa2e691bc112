// The firmware command "xml" through the front end's interpreter on the
// demo host: the documents of the demo's Morvik (eth3) and Zr4 (eth5)
// adapters and of a package built by the test-side package builder, against
// hand-written golden documents; the component lines of both families from
// records filled by hand; the file's mode and its atomic replacement.
#include "FwUpgTestUtil.h"
#include "FwVersionXml.h"
#include "MbiPackage.h"
#include "PackageBuilder.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vtdm_test::RunLine;
using vtdm_test::Select;

namespace fw_version_xml_test {

std::string Read(const std::string& path) {
  return vtdm_test::ReadText(path);
}

std::string Golden(const char* name) { return Read(std::string(VTDM_FWUPG_GOLDEN_DIR) + "/" + name); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Lines(const FwXmlComponents& c) {
  std::string s;
  for (const auto& kv : c) s += kv.first + "=" + kv.second + "\n";
  return s;
}

class FwVersionXmlDemo : public ::testing::Test {
 protected:
  // A fresh process: no NVRAM written yet, so a line that succeeds ends with
  // 0 rather than with the reboot that an earlier write in the process asks.
  void SetUp() override { g_bIsEEPROMUpdate = false; }
  // The document written for the line, and the mode of its file.
  std::string Export(const vtdm_test::DemoFunction& f, std::vector<std::string> words, mode_t* mode) {
    Select(host_, f.ifname);
    EXPECT_EQ(0u, RunLine(words));
    const std::string path = vtdm::RootPath(words[1]);
    struct stat st;
    EXPECT_EQ(0, stat(path.c_str(), &st));
    *mode = st.st_mode & 07777;
    return Read(path);
  }
  vtdm_test::LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
};

TEST_F(FwVersionXmlDemo, TheDemoAdaptersDocuments) {
  ASSERT_EQ(0u, host_.status);
  const struct {
    const vtdm_test::DemoFunction* f;
    const char* golden;
  } cases[] = {{&vtdm_test::kMorvik, "xml-morvik.xml"}, {&vtdm_test::kZr4, "xml-zr4.xml"}};
  for (const auto& c : cases) {
    const std::string out = dir_.path() + "/versions.xml";
    vtdm::MakeDirs(vtdm::RootPath(dir_.path()));
    // A file that was there is replaced whole.
    std::ofstream(vtdm::RootPath(out)) << std::string(8000, 'x');
    mode_t mode = 0;
    EXPECT_EQ(Golden(c.golden), Export(*c.f, {"xml", out}, &mode)) << c.golden;
    EXPECT_EQ(0644u, mode) << c.golden;
  }
}

// A package of version 8.40.2 (a Zr4 package): its version and date, the
// management firmware text of its bundle's first sub-record of type 3, the
// boot agent chain (a PCI 3.0 image of code revision 0x2105 and an x64 EFI
// driver of image version 4.7) and the hardware initialisation version.
TEST_F(FwVersionXmlDemo, APackagesDocument) {
  ASSERT_EQ(0u, host_.status);
  vtdm_test::MbiSpec s;
  s.major = 8;
  s.minor = 40;
  s.sub = 2;
  vtdm_test::Bytes mfw(16, 0);
  vtdm_test::Bytes sub(32, 0);
  vtdm_test::PutLe32(sub, 8, 3);
  vtdm_test::PutLe32(sub, 24, 16);
  mfw.insert(mfw.end(), sub.begin(), sub.end());
  // "MFW 8.40.2.0" with each four-byte group reversed.
  for (const char* group : {" WFM", "04.8", "0.2.", "\0\0\0\0"}) mfw.insert(mfw.end(), group, group + 4);
  vtdm_test::Bytes initHw = {8, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 4};
  vtdm_test::RomImage pci;
  pci.revision = 3;
  pci.codeRevision = 0x2105;
  vtdm_test::RomImage efi;
  efi.codeType = 3;
  efi.machine = 0x8664;
  efi.last = true;
  efi.pe = vtdm_test::BuildPe(0x20B, 4, 7);
  s.images = {{vtdm::mbi::kRegionMFW, mfw},
              {vtdm::mbi::kRegionRBX, vtdm_test::BuildRom({pci, efi})},
              {vtdm::mbi::kRegionINIT_HW, initHw}};
  s.cards = {{0x1E6B, 0x16D7, 0x1E6B, 0x1402, 0x7}};
  const vtdm_test::Bytes b = vtdm_test::BuildMbi(s);
  const std::string pkg = dir_.path() + "/pkg.bin";
  vtdm::MakeDirs(vtdm::RootPath(dir_.path()));
  std::ofstream(vtdm::RootPath(pkg), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  mode_t mode = 0;
  const std::string out = dir_.path() + "/pkg.xml";
  EXPECT_EQ(Replace(Golden("xml-package.xml"), "@PACKAGE@", pkg), Export(vtdm_test::kZr4, {"xml", out, pkg}, &mode));
  EXPECT_EQ(0644u, mode);
}

// Refusals: no word (2), a missing package (63), an output file in a
// folder that does not exist (the failure is the command's, and nothing is
// written).
TEST_F(FwVersionXmlDemo, Refusals) {
  ASSERT_EQ(0u, host_.status);
  Select(host_, vtdm_test::kZr4.ifname);
  EXPECT_EQ(2u, RunLine({"xml"}));
  EXPECT_EQ(63u, RunLine({"xml", dir_.path() + "/a.xml", dir_.path() + "/none.bin"}));
  EXPECT_EQ(159u, RunLine({"xml", dir_.path() + "/no/such/folder/a.xml"}));
  struct stat st;
  EXPECT_NE(0, stat(vtdm::RootPath(dir_.path() + "/a.xml").c_str(), &st));
  // Help writes nothing and succeeds.
  EXPECT_EQ(0u, RunLine({"xml", "?"}));
}

// The component lines of records filled by hand, and texts that XML must
// escape.
TEST(FwVersionXml, ComponentLines) {
  Vt_FW_INFO_K8V47 m;
  memset(&m, 0, sizeof m);
  m.mbi_version = 0x07080900;
  strcpy(m.bc2_ver, "MFW2 7.10.4");
  strcpy(m.rbx_ver, "PCI30_CLP RBX v1.2.3");
  strcpy(m.efi_x64, "v4.5.6");
  strcpy(m.efi_ebc, "1.0.1");
  strcpy(m.efi_ipf, "x");
  strcpy(m.fcode, "F1");
  strcpy(m.l2t_ver, "L2T 1.2.3");
  strcpy(m.l2c_ver, "L2C1");
  strcpy(m.iscsib, "v7.8.9");
  strcpy(m.rqk, "vRQK1");
  FwXmlComponents zr3;
  ToXmlZr3(&m, zr3);
  EXPECT_EQ("MBI=7.8.9\nMFW=7.10.4\nPCI30_CLP_RBX=1.2.3\nEFIx64=4.5.6\nEFIEBC=1.0.1\nFCODE=F1\nL2T=L2T 1.2.3\n"
            "ISCSI_B=7.8.9\nRQK=RQK1\n",
            Lines(zr3));
  Vt_FW_INFO_K8YXX_EX z;
  memset(&z, 0, sizeof z);
  strcpy(z.rbx_ver, "PCI30 RBX 0.0.0;EFI x64 1.2");
  strcpy(z.pldm_version, "PLDM 1.0.0.1");
  FwXmlComponents zr4;
  ToXmlZr4(&z, zr4);
  EXPECT_EQ("EFIx64=1.2\nPLDM=PLDM 1.0.0.1\n", Lines(zr4));
  zr4.clear();
  strcpy(z.rbx_ver, "PCI30_CLP RBX v2.3.4;EFI x86 v9.9");
  ToXmlZr4(&z, zr4);
  EXPECT_EQ("PCI30_CLP_RBX=2.3.4\nEFIx86=9.9\nPLDM=PLDM 1.0.0.1\n", Lines(zr4));
  FwXmlComponents none;
  ToXmlZr3(nullptr, none);
  ToXmlZr4(nullptr, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace fw_version_xml_test
