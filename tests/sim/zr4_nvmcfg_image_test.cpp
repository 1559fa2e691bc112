// The configuration image of a simulated Zr4 adapter (NVM_CFG1) and its
// configuration options are one: an option set through the driver's
// "tests" file is found in its field of the image read through the secure
// NVRAM access, and a word of the image written there changes the option.
// The directory lists the image and the META text that describes it.
#include "SimNvmLayout.h"
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <cstring>
#include <linux/ethtool.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

constexpr const char* kNode = "/sys/kernel/debug/ozd/61:00.0/tests";
constexpr uint32_t kMagic = 0x669955AA;
// NVM_CFG1 at 0x10C000: port blocks of 600 bytes from 0x230, function
// blocks of 80 bytes from 0xB90.
constexpr uint32_t kCfg = 0x10C000;
constexpr uint32_t Port(uint32_t p) { return kCfg + 0x230 + 600 * p; }
constexpr uint32_t Func(uint32_t f) { return kCfg + 0xB90 + 80 * f; }

class Zr4NvmCfgImage : public ::testing::Test {
 protected:
  void SetUp() override {
    vtdm::SimAdapterDesc d = SimDesc(SimFamily::kZr4, "eth6", "0000:61:00.0");
    d.deviceId = 0x1656;
    AddSimAdapter(d);
  }
  std::vector<uint8_t> Read(uint32_t offset, uint32_t len) {
    std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_GEEPROM, sizeof(ethtool_eeprom) + len);
    ethtool_eeprom e{ETHTOOL_GEEPROM, kMagic, offset, len};
    memcpy(b.data(), &e, sizeof e);
    EXPECT_EQ(0, EthtoolErr("eth6", b.data(), b.size()));
    return std::vector<uint8_t>(b.begin() + sizeof e, b.end());
  }
  uint32_t Word(uint32_t offset) {
    const std::vector<uint8_t> b = Read(offset, 4);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  void Write(uint32_t offset, uint32_t word) {
    std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_SEEPROM, sizeof(ethtool_eeprom) + 4);
    ethtool_eeprom e{ETHTOOL_SEEPROM, kMagic, offset, 4};
    memcpy(b.data(), &e, sizeof e);
    for (int k = 0; k < 4; ++k) b[sizeof e + k] = static_cast<uint8_t>(word >> (8 * k));
    EXPECT_EQ(0, EthtoolErr("eth6", b.data(), b.size()));
  }
  // A write of bytes at the offset (the secure upgrade's stream at 0).
  void WriteBytes(uint32_t offset, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b = EthtoolBuf(ETHTOOL_SEEPROM, sizeof(ethtool_eeprom) + data.size());
    ethtool_eeprom e{ETHTOOL_SEEPROM, kMagic, offset, static_cast<uint32_t>(data.size())};
    memcpy(b.data(), &e, sizeof e);
    memcpy(b.data() + sizeof e, data.data(), data.size());
    EXPECT_EQ(0, EthtoolErr("eth6", b.data(), b.size()));
  }
  ScopedFreshRoot fresh_;
};

void PutLe(std::vector<uint8_t>* b, uint32_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// The header of a single image of `type` and `bytes` bytes.
std::vector<uint8_t> Header(uint32_t type, uint32_t bytes) {
  std::vector<uint8_t> h(32);
  PutLe(&h, 0, 0x669955AA);
  PutLe(&h, 4, 3);
  PutLe(&h, 8, type);
  PutLe(&h, 12, 0x400000);
  PutLe(&h, 24, bytes);
  return h;
}

TEST_F(Zr4NvmCfgImage, OptionsAreTheImagesFields) {
  ASSERT_EQ("0\n", DebugfsCommand(kNode, "nvm_cfg_set 26 1 2 38 0 3 14 1 1 15 1 8 212 0 4 34 0 0x10 400 0 1\n"));
  EXPECT_EQ(0x00020000u, Word(Port(1) + 0x08));  // DCBX mode of port 1, bits 16-19
  EXPECT_EQ(0u, Word(Port(0) + 0x08));
  EXPECT_EQ(3u, Word(kCfg + 0x02C));              // port mode, bits 0-7
  EXPECT_EQ(0x00400000u, Word(Port(0) + 0x18));  // FEC auto-negotiation mode, bits 20-22
  EXPECT_EQ(0x10u, Word(Port(0) + 0x1C));
  // PCI function 1 of a 0x16xx chip is function block 8.
  EXPECT_EQ(1u, Word(Func(8) + 0x1C));
  EXPECT_EQ(8u, Word(Func(8) + 0x20));
  EXPECT_EQ(0u, Word(Func(1) + 0x1C));
  // Bytes of the image that hold no option keep what was written there.
  Write(Port(0) + 0x08, 0xAB03CDEF);
  EXPECT_EQ("0x3\n", DebugfsCommand(kNode, "nvm_cfg_get 26 0\n"));
  EXPECT_EQ("0xcd\n", DebugfsCommand(kNode, "nvm_cfg_get 20 0\n"));
  EXPECT_EQ(0xAB03CDEFu, Word(Port(0) + 0x08));
  Write(Func(8) + 0x20, 16);
  EXPECT_EQ("0x10\n", DebugfsCommand(kNode, "nvm_cfg_get 15 1\n"));
  EXPECT_EQ(0u, Word(kCfg + 0x1000));
}

TEST_F(Zr4NvmCfgImage, AConfigurationImageReceivedThroughTheSecureUpgradeBecomesTheOptions) {
  ASSERT_EQ("0\n", DebugfsCommand(kNode, "nvm_cfg_set 20 0 5\n"));
  std::vector<uint8_t> image(4240);
  PutLe(&image, 0x230 + 600 * 1 + 0x08, 0x00020000);  // DCBX mode of port 1: 2
  PutLe(&image, 0x230 + 0x08, 0x11000000);            // no option's bits: kept as bytes
  PutLe(&image, 0x1000, 0x12345678);
  WriteBytes(0, Header(10, 4240));
  // The data in pieces, the first at 0 again, the rest where the last ended.
  WriteBytes(0, std::vector<uint8_t>(image.begin(), image.begin() + 4096));
  EXPECT_EQ("0x0\n", DebugfsCommand(kNode, "nvm_cfg_get 26 1\n")) << "nothing taken before the image is whole";
  WriteBytes(4096, std::vector<uint8_t>(image.begin() + 4096, image.end()));
  EXPECT_EQ("0x2\n", DebugfsCommand(kNode, "nvm_cfg_get 26 1\n"));
  EXPECT_EQ("0x0\n", DebugfsCommand(kNode, "nvm_cfg_get 20 0\n")) << "the image's field replaced the option";
  EXPECT_EQ(0x11000000u, Word(Port(0) + 0x08));
  EXPECT_EQ(0x12345678u, Word(kCfg + 0x1000));
  // An image of another type changes no option.
  WriteBytes(0, Header(26, 4240));
  std::vector<uint8_t> other(4240);
  PutLe(&other, 0x230 + 600 * 1 + 0x08, 0x00050000);
  WriteBytes(0, other);
  EXPECT_EQ("0x2\n", DebugfsCommand(kNode, "nvm_cfg_get 26 1\n"));
}

TEST_F(Zr4NvmCfgImage, TheDirectoryListsTheImageAndItsDescription) {
  // Copy 1 (sequence 2) is the active directory: six entries of five words.
  EXPECT_EQ(2u, Word(0x3000));
  ASSERT_EQ(6u, Word(0x3004));
  EXPECT_EQ(10u, Word(0x3000 + 12 + 20 * 4));
  EXPECT_EQ(kCfg, Word(0x3000 + 12 + 20 * 4 + 4));
  EXPECT_EQ(4240u, Word(0x3000 + 12 + 20 * 4 + 8));
  EXPECT_EQ(28u, Word(0x3000 + 12 + 20 * 5));
  const uint32_t meta = Word(0x3000 + 12 + 20 * 5 + 4), length = Word(0x3000 + 12 + 20 * 5 + 8);
  ASSERT_EQ(0x10E000u, meta);
  ASSERT_GT(length, 0u);
  const std::vector<uint8_t> text = Read(meta, length);
  const std::string t(text.begin(), text.end());
  EXPECT_EQ(0u, t.find("array set nvm_cfg {")) << t;
  EXPECT_NE(std::string::npos, t.find("26,offset 80 26,size 4 26,entity_name port")) << t;
  EXPECT_NE(std::string::npos, t.find("38,offset 352 38,size 8 38,entity_name glob")) << t;
  EXPECT_EQ(std::string::npos, t.find("400,")) << "partitioning has no place in the image";
}

}  // namespace
}  // namespace vtdm_test
