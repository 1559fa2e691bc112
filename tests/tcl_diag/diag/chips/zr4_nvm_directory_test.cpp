// The Zr4 NVRAM directory reader over hand-made directory copies: the check
// word, the choice of the active copy and the lookup of an image.
#include "NvmDirEdit.h"
#include "Zr4NvmDirectory.h"

#include <cstring>

using namespace vtdm_test;

namespace {

// An NVRAM of 0x4000 bytes with the two copies at 0x2000 and 0x3000.
struct Zr4Nvm {
  std::string bytes = std::string(0x4000, '\0');
  // Copy at `base`: sequence `seq`, `count` entries, entry 0 lists type 29
  // at `iscsiAt` (24,580 bytes), the others type 40 + i; a valid check word.
  void Copy(uint32_t base, uint32_t seq, uint32_t count, uint32_t iscsiAt) {
    SetZr4Word(&bytes, base, seq);
    SetZr4Word(&bytes, base + 4, count);
    for (uint32_t i = 0; i < count; ++i) {
      SetZr4Word(&bytes, base + 12 + 20 * i, i == 0 ? 29 : 40 + i);
      SetZr4Word(&bytes, base + 12 + 20 * i + 4, i == 0 ? iscsiAt : 0x200000 + 0x100 * i);
      SetZr4Word(&bytes, base + 12 + 20 * i + 8, i == 0 ? 24580 : 0x100);
    }
    FixZr4DirCheckWord(&bytes, base);
  }
  vtdm::nvmdir::ReadFn Reader() const {
    return [this](uint32_t off, uint8_t* out, uint32_t len) {
      if (uint64_t{off} + len > bytes.size()) return false;
      memcpy(out, &bytes[off], len);
      return true;
    };
  }
};

}  // namespace

TEST(Zr4NvmDirectory, CheckWordOfOneWord) {
  // The word whose most significant byte is 0x31, then 0x32, 0x33, 0x34 (it
  // lies 34 33 32 31): the CRC-32 of "1234", 0x9BE3E0A3, bytes reversed.
  const uint8_t word[4] = {0x34, 0x33, 0x32, 0x31};
  EXPECT_EQ(0xA3E0E39Bu, vtdm::zr4dir::CheckWord(word, 4));
}

TEST(Zr4NvmDirectory, ActiveCopyAndItsImage) {
  struct Case {
    const char* what;
    uint32_t seq0, count0, seq1, count1;
    bool break0, break1;
    int active;  // -1: none
  };
  const Case cases[] = {
      {"copy 1 newer", 5, 2, 6, 2, false, false, 1},
      {"equal numbers favour copy 0", 6, 2, 6, 2, false, false, 0},
      {"newer copy with a bad check word", 5, 2, 6, 2, false, true, 0},
      {"erased sequence 0xFFFFFFFF", 0xFFFFFFFF, 2, 1, 2, false, false, 1},
      {"erased sequence 0xFFFFFFFE", 1, 2, 0xFFFFFFFE, 2, false, false, 0},
      {"signed comparison", 0x80000001, 2, 1, 2, false, false, 1},
      {"150 entries are never chosen", 7, 150, 1, 2, false, false, 1},
      {"149 entries may be", 7, 149, 1, 2, false, false, 0},
      {"no valid copy", 5, 2, 6, 2, true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zr4Nvm nvm;
    nvm.Copy(0x2000, c.seq0, c.count0, 0x100000);
    nvm.Copy(0x3000, c.seq1, c.count1, 0x108000);
    if (c.break0) nvm.bytes[0x2000 + 12 + 4] ^= 1;
    if (c.break1) nvm.bytes[0x3000 + 12 + 4] ^= 1;
    uint32_t copy = 99;  // left as it is when no copy is valid
    EXPECT_EQ(c.active >= 0, vtdm::zr4dir::ActiveCopy(nvm.Reader(), &copy));
    EXPECT_EQ(c.active >= 0 ? static_cast<uint32_t>(c.active) : 99u, copy);
    vtdm::nvmdir::ImagePlace place;
    EXPECT_EQ(c.active >= 0, vtdm::zr4dir::FindImage(nvm.Reader(), 29, &place));
    const uint32_t wantStart = c.active < 0 ? 0 : c.active == 0 ? 0x100000u : 0x108000u;
    EXPECT_EQ(wantStart, place.start);
    EXPECT_EQ(c.active < 0 ? 0u : 24580u, place.length);
    EXPECT_FALSE(vtdm::zr4dir::FindImage(nvm.Reader(), 31, &place)) << "FCOE_CFG is not listed";
  }
}

TEST(Zr4NvmDirectory, WithoutAValidCopyTheDirectoryListsOnlyItself) {
  Zr4Nvm nvm;  // both copies blank
  vtdm::nvmdir::ImagePlace place;
  ASSERT_TRUE(vtdm::zr4dir::FindImage(nvm.Reader(), 12, &place));
  EXPECT_EQ(0x2000u, place.start);
  EXPECT_EQ(36u, place.length);
  EXPECT_FALSE(vtdm::zr4dir::FindImage(nvm.Reader(), 29, &place));
}
