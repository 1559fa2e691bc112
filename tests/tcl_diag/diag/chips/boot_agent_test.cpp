// Boot agent parameters read from where each family keeps them.
#include "ChipLayout.h"
#include "ChipSupport.h"
#include "LinkTestUtil.h"
#include "NvmDirEdit.h"

#include <arpa/inet.h>

using namespace vtdm_test;
using namespace vtdm::chiplayout;

namespace {

// The 13 words of a block: rbx_enable 1, boot_prot, then 10 + i.
std::vector<uint32_t> Block(uint32_t bootProt) {
  std::vector<uint32_t> w(kBootCfgWords);
  for (uint32_t i = 0; i < kBootCfgWords; ++i) w[i] = 10 + i;
  w[0] = 1;
  w[1] = bootProt;
  return w;
}

// The image of the boot agent blocks in each family's NVRAM directory.
constexpr uint32_t kMorvikBootImage = 0x90800001;
constexpr uint32_t kZv2BootImage = 0x50000001;

// Writes a port's block (64 bytes a port) into the image the NVRAM
// directory lists, big-endian.
void PutNvramBlock(const std::string& ifname, uint32_t port, uint32_t bootProt, bool zv2) {
  std::string img;
  ASSERT_TRUE(vtdm::ReadFile(vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/nvram.bin", img));
  const uint32_t image = zv2 ? Zv2NvmStartOf(img, kZv2BootImage) : NvmStartOf(img, kMorvikBootImage);
  ASSERT_NE(0u, image);
  size_t at = image + port * 64;
  for (uint32_t w : Block(bootProt)) {
    uint32_t be = htonl(w);
    img.replace(at, 4, reinterpret_cast<const char*>(&be), 4);
    at += 4;
  }
  std::string err;
  ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), ifname, vtdm::SimImage::kNvram, img, &err)) << err;
}

void ExpectBlock(const Vt_RBX_PARAMS& p, uint32_t bootProt) {
  EXPECT_EQ(3u, p.version);  // the caller's
  EXPECT_EQ(1u, p.rbx_enable);
  EXPECT_EQ(bootProt, p.boot_prot);
  EXPECT_EQ(12u, p.bootstrap);
  EXPECT_EQ(22u, p.prevent_iscsi);
}

Vt_RBX_PARAMS Params(uint32_t version = 3) {
  Vt_RBX_PARAMS p{};
  p.version = version;
  return p;
}

}  // namespace

TEST(BootAgent, SecondGenerationAndMorvikReadTheirPortsNvramBlock) {
  SimNic k373 = MakeNic("eth2", vtdm::SimFamily::kSecondGen, "0000:03:00.1", "00:10:18:aa:00:02");
  SimNic k8v47 = MakeNic("eth4", vtdm::SimFamily::kMorvik, "0000:04:00.3", "00:10:18:aa:00:04");
  PutNvramBlock("eth2", 0, kRbxBootProtFcoe, true);  // another port's block
  PutNvramBlock("eth2", 1, kRbxBootProtIscsi, true);
  PutNvramBlock("eth4", 1, kRbxBootProtFcoe, false);
  Vt_RBX_PARAMS p = Params();
  ASSERT_EQ(0u, GetK373RbxCfg(&k373.rec, &p));
  ExpectBlock(p, kRbxBootProtIscsi);
  p = Params();
  ASSERT_EQ(0u, GetK8V47RbxCfg(&k8v47.rec, &p));  // function 3 is port 1
  ExpectBlock(p, kRbxBootProtFcoe);
}

TEST(BootAgent, UnprovisionedNvramReadsAllZero) {
  SimNic n = MakeNic("eth1", vtdm::SimFamily::kSecondGen, "0000:03:00.0", "00:10:18:aa:00:01");
  Vt_RBX_PARAMS p = Params();
  p.boot_prot = 99;
  ASSERT_EQ(0u, GetK373RbxCfg(&n.rec, &p));
  EXPECT_EQ(0u, p.boot_prot);
  EXPECT_EQ(0u, p.rbx_enable);
}

TEST(BootAgent, VersionAndReadFailures) {
  SimNic n = MakeNic("eth1", vtdm::SimFamily::kSecondGen, "0000:03:00.0", "00:10:18:aa:00:01");
  for (uint32_t v : {0u, 4u}) {
    Vt_RBX_PARAMS p = Params(v);
    EXPECT_EQ(54u, GetK373RbxCfg(&n.rec, &p)) << v;
    EXPECT_EQ(54u, GetK8V47RbxCfg(&n.rec, &p)) << v;
    EXPECT_EQ(54u, GetK8YXXRbxCfg(&n.rec, &p)) << v;
  }
  for (uint32_t v : {1u, 2u}) {
    Vt_RBX_PARAMS p = Params(v);
    EXPECT_EQ(0u, GetK373RbxCfg(&n.rec, &p)) << v;
  }
  Fault("eth1", "geeprom", EIO);
  Vt_RBX_PARAMS p = Params();
  EXPECT_EQ(59u, GetK373RbxCfg(&n.rec, &p));
}
