// The helpers both sides share: 64-bit numbers in opaque[8] members, and the
// split of an image or package into 64 KiB pieces and its join.
#include <gtest/gtest.h>

#include <vector>

#include "WireNumbers.h"
#include "WirePieces.h"
#include "WireTestUtil.h"
#include "vtlxremote.h"

namespace {

using namespace vtdm::wire;

TEST(WireNumbers, LeastSignificantByteFirstOnEveryHost) {
  struct Case {
    uint64_t value;
    unsigned char bytes[8];
  };
  // The fifth byte of 4294967296 (2 to the 32nd) is its first non-zero one, so a conversion that
  // keeps only 32 bits fails there. The last value has the top bit set in its lowest and highest
  // bytes, which catches sign extension when bytes are read back through a signed char.
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1, {1, 0, 0, 0, 0, 0, 0, 0}},
      {4294967296ULL, {0, 0, 0, 0, 1, 0, 0, 0}},
      {0x0102030405060708ULL, {8, 7, 6, 5, 4, 3, 2, 1}},
      {0xFFFFFFFFFFFFFFFFULL, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0x80000000000000C0ULL, {0xC0, 0, 0, 0, 0, 0, 0, 0x80}},
  };
  for (const Case& c : cases) {
    char member[8];
    PutWireU64(member, c.value);
    EXPECT_EQ(0, memcmp(member, c.bytes, 8)) << c.value;
    EXPECT_EQ(GetWireU64(member), c.value);
  }
}

template <class Piece>
std::vector<int> Sizes(const Piece* head) {
  std::vector<int> sizes;
  for (; head != nullptr; head = head->next) sizes.push_back(head->iSize);
  return sizes;
}

// Adding i / 65536 makes the pieces differ. The pattern i * 7 repeats every 256 bytes, so without
// it every full piece would be identical and a join in the wrong order would pass. Byte 0 is 0,
// while byte 65536 is 1.
std::vector<unsigned char> Image(size_t n) {
  std::vector<unsigned char> image(n);
  for (size_t i = 0; i < n; ++i) image[i] = static_cast<unsigned char>(i * 7 + i / 65536);
  return image;
}

TEST(WirePieces, SplitGivesFullPiecesThenTheRemainder) {
  struct Case {
    size_t n;
    std::vector<int> sizes;
  };
  // The chain ends with a piece that is not full, even if that piece is empty: 65536 bytes give a
  // full piece and one of size 0, and no bytes give a single empty piece. 200000 is three times
  // 65536 plus 3392.
  const Case cases[] = {
      {0, {0}},
      {100, {100}},
      {65535, {65535}},
      {65536, {65536, 0}},
      {131072, {65536, 65536, 0}},
      {200000, {65536, 65536, 65536, 3392}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<unsigned char> image = Image(c.n);
    FlashData* flash = SplitFlashData(image.data(), image.size());
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(Sizes(flash), c.sizes);
    std::vector<unsigned char> joined;
    EXPECT_TRUE(JoinFlashData(flash, joined));
    EXPECT_EQ(joined, image);
    FreeFlashData(flash);

    AgentData* agent = SplitAgentData(image.data(), image.size());
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(Sizes(agent), c.sizes);
    // The vector still holds the flash result here, so the comparison below also shows that a join
    // replaces the old contents instead of appending.
    EXPECT_TRUE(JoinAgentData(agent, joined));
    EXPECT_EQ(joined, image);
    FreeAgentData(agent);
  }
}

TEST(WirePieces, APieceCarriesZerosAfterItsBytes) {
  const std::vector<unsigned char> image = Image(100);
  FlashData* flash = SplitFlashData(image.data(), image.size());
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->iType, 0);
  EXPECT_EQ(0, memcmp(flash->data, image.data(), 100));
  EXPECT_EQ(std::vector<char>(flash->data + 100, flash->data + kPieceBytes), std::vector<char>(kPieceBytes - 100, 0));

  // Every piece carries all 65536 bytes on the wire, whatever its iSize.
  FWUpgRequest request{};
  request.FlashData = flash;
  wiretest::Bytes wire;
  ASSERT_TRUE(wiretest::Encode(wiretest::Proc(&xdr_FWUpgRequest), &request, wire));
  // 65548 is the 65536 data bytes plus four each for iType, iSize and the flag of the absent next
  // piece. The flag for the first piece is already part of the 1056.
  EXPECT_EQ(wire.size(), 1056u + 65548);
  // The request owns the chain now: its release frees the pieces.
  xdr_free(wiretest::Proc(&xdr_FWUpgRequest), &request);
  EXPECT_EQ(request.FlashData, nullptr);
}

TEST(WirePieces, JoinRefusesAPieceSizeOutsideItsData) {
  for (int bad : {-1, 65537, 1 << 30}) {
    SCOPED_TRACE(bad);
    const std::vector<unsigned char> image = Image(70000);
    FlashData* flash = SplitFlashData(image.data(), image.size());
    ASSERT_NE(flash, nullptr);
    flash->next->iSize = bad;  // the second piece
    // The old contents and the valid first piece must both be gone after the refusal. 70000 bytes
    // split into 65536 and 4464, so a second piece exists to spoil.
    std::vector<unsigned char> joined{1, 2, 3};
    EXPECT_FALSE(JoinFlashData(flash, joined));
    EXPECT_TRUE(joined.empty());
    FreeFlashData(flash);

    AgentData* agent = SplitAgentData(image.data(), image.size());
    ASSERT_NE(agent, nullptr);
    // Here the first piece is spoiled, so the refusal comes at the head of the chain.
    agent->iSize = bad;
    EXPECT_FALSE(JoinAgentData(agent, joined));
    FreeAgentData(agent);
  }
}

}  // namespace
