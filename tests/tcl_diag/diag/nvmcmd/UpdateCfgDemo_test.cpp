// "_update_cfg" through the firmware front end's interpreter on the demo
// host's Zr4 adapter (eth5), with the adapter's three images given as files
// (the command's seven-word form) so that every image is written out here
// by hand: what the adapter's management firmware receives at NVRAM
// address 0 (kept in order in the simulated adapter's "upgrade.bin") is
// the NVM_CFG1, DEFAULT_CFG and META images, each behind its header, or
// nothing when the command refuses.
#include "FwUpgTestUtil.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vtdm_test::kZr4;
using vtdm_test::LibraryOnHost;
using vtdm_test::RunLine;
using vtdm_test::Select;

namespace update_cfg_demo {

// The adapter's META: a DCBX mode per port and a MAC option; the new META
// moves the DCBX mode and describes the configuration version (words 39 to
// 42) as a "hw" option.
const char kOldMeta[] =
    "array set nvm_cfg {\\\n"
    "  26,name \"DCBX mode\" 26,offset 64 26,size 4 26,entity_name port \\\n"
    "  1,name \"MAC Address\" 1,offset 0 1,size mac 1,entity_name port \\\n"
    "}\n";
const char kNewMeta[] =
    "array set nvm_cfg {\\\n"
    "  26,name \"DCBX mode\" 26,offset 96 26,size 4 26,entity_name port \\\n"
    "  1,name \"MAC Address\" 1,offset 0 1,size mac 1,entity_name port \\\n"
    "  5,name \"Config version\" 5,offset 1248 5,size 128 5,elementSize 32 5,entity_name glob 5,configType hw \\\n"
    "}\n";

constexpr uint32_t kWords = 4240 / 4;
constexpr uint32_t Port(uint32_t p) { return (560 + 600 * p) / 4; }

std::string AdapterFile(const char* name) {
  return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), kZr4.ifname) + "/" + name);
}

// Words as the images hold them in memory (host order, little-endian here)
// or, with `big`, each word most significant byte first (a new NVM_CFG1
// file).
std::string Bytes(const std::vector<uint32_t>& words, bool big = false) {
  std::string b;
  for (uint32_t w : words)
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>(w >> (big ? 24 - 8 * k : 8 * k)));
  return b;
}

std::string Header(uint32_t type, uint32_t byteCnt) {
  return Bytes({0x669955AAu, 3u, type, 0x400000u, 0u, 0u, byteCnt, 0u});
}

// The adapter in port mode 0 (two ports): port 0's DCBX mode changed to 2,
// port 1's at its default 0; MACs at their defaults; version 1.2.3.4.
struct Images {
  Images() : cfg(kWords), def(kWords), fresh(kWords) {
    for (uint32_t p = 0; p < 2; ++p) {
      cfg[Port(p)] = def[Port(p)] = 0x0010;
      cfg[Port(p) + 1] = def[Port(p) + 1] = 0xAABB0000 + p;
    }
    cfg[Port(0) + 2] = 2;
    for (uint32_t i = 0; i < 4; ++i) cfg[39 + i] = def[39 + i] = fresh[39 + i] = i + 1;
    fresh[Port(0) + 3] = fresh[Port(1) + 3] = 1;  // DCBX mode 1 by default, at its new place
  }
  std::vector<uint32_t> cfg, def, fresh;
};

class UpdateCfgDemo : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0u, host_.status); }
  std::string File(const char* name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The adapter's three image files.
  std::vector<std::string> OnBoard(const Images& im) {
    return {File("def.bin", Bytes(im.def)), File("cfg.bin", Bytes(im.cfg)), File("meta.txt", kOldMeta)};
  }
  struct Run {
    uint32_t code;
    std::string printed, received;
  };
  Run Line(std::vector<std::string> words) {
    Select(host_, kZr4.ifname);
    const std::string before = AdapterFile("upgrade.bin");
    printed_.clear();
    SetPrintfWrapperSink(Sink);
    const uint32_t code = RunLine(words);
    SetPrintfWrapperSink(nullptr);
    Run r{code, printed_, AdapterFile("upgrade.bin")};
    EXPECT_EQ(0u, r.received.compare(0, before.size(), before));
    r.received.erase(0, before.size());
    return r;
  }
  static void Sink(const char* text) { printed_ += text; }
  static inline std::string printed_;
  LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
};

// The demo's driver hands the images over through its dump, which lists no
// DEFAULT_CFG and no META: their writes say so first.
const char kUpgraded[] =
    "\nUpgraded NVM_CFG1 image successfully.\n"
    "Now programming DEFAULT_CFG image\n"
    "\nUpgraded DEFAULT_CFG image successfully.\n"
    "Now programming META image\n"
    "\nUpgraded META image successfully.\n";

TEST_F(UpdateCfgDemo, ANewVersionIsMergedAndTheThreeImagesSent) {
  Images im;
  im.fresh[42] = 5;  // version 1.2.3.5
  const std::vector<std::string> onBoard = OnBoard(im);
  const Run r = Line({"_update_cfg", File("new.bin", Bytes(im.fresh, true)), File("new.txt", kNewMeta), onBoard[0],
                      onBoard[1], onBoard[2]});
  EXPECT_EQ(95u, r.code) << "stored; the adapter takes it at its next reset";
  EXPECT_EQ(kUpgraded, r.printed);
  // NVM_CFG1: the adapter's words, then port 0 keeps its changed DCBX mode
  // at the new place, port 1 takes the new default, the MACs stay, the
  // version is the new one.
  std::vector<uint32_t> cfg = im.cfg;
  cfg[Port(0) + 3] = 2;
  cfg[Port(1) + 3] = 1;
  cfg[42] = 5;
  // DEFAULT_CFG: the new image with the adapter's MACs.
  std::vector<uint32_t> def = im.fresh;
  for (uint32_t p = 0; p < 2; ++p) {
    def[Port(p)] = 0x0010;
    def[Port(p) + 1] = 0xAABB0000 + p;
  }
  std::string meta = kNewMeta;
  meta.resize((meta.size() + 3) / 4 * 4, '\0');
  EXPECT_EQ(Header(10, 4240) + Bytes(cfg) + Header(26, 4240) + Bytes(def) +
                Header(28, static_cast<uint32_t>(meta.size())) + meta,
            r.received);
}

TEST_F(UpdateCfgDemo, TheSameVersionIsSkippedUnlessForced) {
  Images im;
  const std::vector<std::string> onBoard = OnBoard(im);
  const std::string fresh = File("new.bin", Bytes(im.fresh, true)), meta = File("new.txt", kNewMeta);
  Run r = Line({"_update_cfg", fresh, meta, onBoard[0], onBoard[1], onBoard[2]});
  EXPECT_EQ(35u, r.code);
  EXPECT_EQ("Skiped updating NVM_CFG firmware as given version is same as NVRAM version.\n", r.printed);
  EXPECT_EQ("", r.received);
  r = Line({"_update_cfg", "-f", fresh, meta, onBoard[0], onBoard[1], onBoard[2]});
  EXPECT_EQ(kUpgraded, r.printed);
  EXPECT_EQ(3 * 32 + 2 * 4240 + (sizeof kNewMeta - 1 + 3) / 4 * 4, r.received.size());
}

// A management-firmware bundle: its 16-byte header, then images each behind
// a 32-byte header (type in word 2, length in word 6).
TEST_F(UpdateCfgDemo, TheMetaIsFoundInABundleBehindOtherImagesAndABundleWithoutOneFails) {
  Images im;
  const std::vector<std::string> onBoard = OnBoard(im);
  const std::string fresh = File("new.bin", Bytes(im.fresh, true));
  auto image = [](uint32_t type, const std::string& data) {
    return Bytes({0x669955AAu, 0, type, 0, 0, 0, static_cast<uint32_t>(data.size()), 0}) + data;
  };
  const std::string head = Bytes({0xBDBDBDBDu, 0, 0, 0});
  const std::string other = image(2, std::string(24, 'x')) + image(6, std::string(8, 'y'));
  Run r = Line({"_update_cfg", "-F", fresh, File("b1.bin", head + other + image(28, kNewMeta)), onBoard[0],
                onBoard[1], onBoard[2]});
  EXPECT_EQ(kUpgraded, r.printed);
  std::string meta = kNewMeta;
  meta.resize((meta.size() + 3) / 4 * 4, '\0');
  ASSERT_GE(r.received.size(), meta.size());
  EXPECT_EQ(meta, r.received.substr(r.received.size() - meta.size()));
  r = Line({"_update_cfg", "-F", fresh, File("b2.bin", head + other), onBoard[0], onBoard[1], onBoard[2]});
  EXPECT_EQ(78u, r.code);
  EXPECT_EQ("MFW bundle is missing META image.\n", r.printed);
  EXPECT_EQ("", r.received);
}

TEST_F(UpdateCfgDemo, ANewConfigurationShorterThanAnImageIsRefused) {
  Images im;
  const std::vector<std::string> onBoard = OnBoard(im);
  std::vector<uint32_t> shortImage(im.fresh.begin(), im.fresh.begin() + 1000);
  const std::string file = File("short.bin", Bytes(shortImage, true));
  const Run r = Line({"_update_cfg", "-F", file, File("new.txt", kNewMeta), onBoard[0], onBoard[1], onBoard[2]});
  EXPECT_EQ(78u, r.code);
  EXPECT_EQ("ERROR: " + file + " holds 4000 bytes, an NVM_CFG1 image 4240.\n", r.printed);
  EXPECT_EQ("", r.received);
}

}  // namespace update_cfg_demo
