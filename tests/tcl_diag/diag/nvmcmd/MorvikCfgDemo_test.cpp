// The front end's "cfg" command through the interpreter on the demo host's
// Morvik adapter (eth3): numbered options set in the function's
// configuration, and the simulated adapter's NVRAM (nvram.bin, each word
// most significant byte first) compared byte for byte with the one before,
// changed by hand: the option's bits in the shared configuration of both
// paths (every path's manufacturing block takes the selected function's
// shared words) or in the port configuration of the own path; and what
// every store does: the manufacturing block's first word set to 0x41000000
// and the check words of both paths' manufacturing and feature blocks
// (zlib's CRC-32 over the block, stored least significant byte first).
#include "FwUpgTestUtil.h"
#include "SimAdapter.h"
#include "SysRoot.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vtdm_test::kMorvik;
using vtdm_test::LibraryOnHost;
using vtdm_test::RunLine;
using vtdm_test::Select;

namespace morvik_cfg_demo {

// The manufacturing block of path 0 (848 bytes, its check word last); path
// 1's lies 1,768 bytes above. The shared configuration starts 4 bytes into
// it, port 0's configuration 44 bytes into it.
constexpr uint32_t kManuf = 256, kManufBytes = 848, kPathStride = 1768;
// The feature block (240 bytes, its check word last) of path 0.
constexpr uint32_t kFeature = 1104, kFeatureBytes = 240;
constexpr uint32_t kShared = kManuf + 4, kPort0 = kManuf + 44;

std::string Nvram() {
  return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), kMorvik.ifname) + "/nvram.bin");
}

uint32_t Be(const std::string& b, uint32_t at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<uint8_t>(b.at(at + k));
  return v;
}
void PutBe(std::string* b, uint32_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<char>(v >> (24 - 8 * k));
}
// The field's bits of the word at `at` replaced by `value`.
void PutField(std::string* b, uint32_t at, uint32_t low, uint32_t width, uint32_t value) {
  const uint32_t mask = ((1u << width) - 1) << low;
  PutBe(b, at, (Be(*b, at) & ~mask) | (value << low));
}
void FixCheckWord(std::string* b, uint32_t from, uint32_t bytes) {
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(b->data() + from), static_cast<uInt>(bytes - 4)));
  for (int k = 0; k < 4; ++k) (*b)[from + bytes - 4 + k] = static_cast<char>(crc >> (8 * k));
}

// Where two NVRAM images differ: "offset: was -> is" per differing word
// (empty when equal), so that a failure names the words rather than
// printing the images.
std::string Differences(const std::string& want, const std::string& got) {
  if (want.size() != got.size()) return "sizes " + std::to_string(want.size()) + " and " + std::to_string(got.size());
  std::string d;
  char line[64];
  for (uint32_t at = 0; at + 4 <= want.size(); at += 4) {
    if (Be(want, at) == Be(got, at)) continue;
    snprintf(line, sizeof line, "%u: 0x%08x -> 0x%08x\n", at, Be(want, at), Be(got, at));
    d += line;
  }
  return d;
}

// What every store does to both paths' blocks: the manufacturing block's
// first word becomes 0x41000000, and both blocks get their check words.
void StoredBlocks(std::string* b) {
  for (uint32_t up : {0u, kPathStride}) {
    PutBe(b, kManuf + up, 0x41000000);
    FixCheckWord(b, kManuf + up, kManufBytes);
    FixCheckWord(b, kFeature + up, kFeatureBytes);
  }
}

std::string gMorvikCfgPrinted;
void MorvikCfgSink(const char* text) { gMorvikCfgPrinted += text; }

class MorvikCfgDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, host_.status);
    SetPrintfWrapperSink(MorvikCfgSink);
  }
  void TearDown() override { SetPrintfWrapperSink(nullptr); }
  struct Run {
    uint32_t code;
    std::string printed;
  };
  Run Line(const std::vector<std::string>& words, const char* fault = nullptr) {
    Select(host_, kMorvik.ifname);
    std::string err;
    if (fault != nullptr) {
      EXPECT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), kMorvik.ifname, fault, EIO, &err)) << err;
    }
    gMorvikCfgPrinted.clear();
    const uint32_t code = RunLine(words);
    if (fault != nullptr) {
      EXPECT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), kMorvik.ifname, fault, 0, &err)) << err;
    }
    return {code, gMorvikCfgPrinted};
  }
  LibraryOnHost host_;
};

TEST_F(MorvikCfgDemo, ASharedOptionIsStoredInBothPaths) {
  std::string want = Nvram();
  const Run r = Line({"cfg", "16=14"});
  EXPECT_EQ(95u, r.code) << "stored; the adapter takes it at its next reset";
  EXPECT_EQ("", r.printed);
  for (uint32_t up : {0u, kPathStride}) PutField(&want, kShared + up + 16, 16, 4, 14);
  StoredBlocks(&want);
  EXPECT_EQ("", Differences(want, Nvram()));
}

TEST_F(MorvikCfgDemo, APortOptionIsStoredInTheOwnPath) {
  std::string want = Nvram();
  const Run r = Line({"cfg", "36=0x123"});
  EXPECT_EQ(95u, r.code);
  PutField(&want, kPort0 + 388, 0, 16, 0x123);
  StoredBlocks(&want);
  EXPECT_EQ("", Differences(want, Nvram()));
}

// Refused values and options store nothing.
TEST_F(MorvikCfgDemo, RefusalsStoreNothing) {
  struct Case {
    const char* word;
    const char* printed;
  };
  const Case cases[] = {
      {"16=15", "Error: invalid param_value = 0xf for param_index = 16\n"},
      {"16=0x1e", "Error: invalid param_value = 0x1e for param_index = 16\n"},
      {"248=2", "Error: invalid param_value = 0x2 for param_index = 248\n"},
      {"104=5", "Error: invalid param_value = 0x5 for param_index = 104\n"},
      {"36=0x1000", "Error: invalid param_value = 0x1000 for param_index = 36\n"},
      {"247=1", "Error: invalid param_value = 0x1 for param_index = 247\n"},
  };
  const std::string before = Nvram();
  for (const Case& c : cases) {
    const Run r = Line({"cfg", c.word});
    EXPECT_EQ(c.printed, r.printed) << c.word;
    EXPECT_EQ("", Differences(before, Nvram())) << c.word;
  }
}

// A configuration that cannot be read is not written back: the setter
// returns the failed load and the NVRAM stays as it was.
TEST_F(MorvikCfgDemo, AFailedLoadStoresNothing) {
  const std::string before = Nvram();
  const Run r = Line({"cfg", "16=14"}, "geeprom");
  EXPECT_EQ(4u, r.code) << "the NVRAM read's failure";
  EXPECT_NE(std::string::npos, r.printed.find("Error, failed to load the NVRAM configuration (")) << r.printed;
  EXPECT_EQ("", Differences(before, Nvram()));
  // Without the fault the same kind of request is stored.
  EXPECT_EQ(95u, Line({"cfg", "16=3"}).code);
  EXPECT_NE("", Differences(before, Nvram()));
}

}  // namespace morvik_cfg_demo
