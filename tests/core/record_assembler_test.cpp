// Records gathered from a stream's bytes: one fragment or many, fed whole or a
// byte at a time, the bound on a record's length below, at and above it, and
// the bytes of the next record left for it.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "RecordAssembler.h"

namespace {

// The top bit of the word marks the last fragment and the lower 31 bits hold the length, written
// most significant byte first. MarkOf(36, true) gives the bytes 80 00 00 24 in hex. A length of
// 0x80000000 or more would set the top bit by itself.
std::string MarkOf(uint32_t length, bool last) {
  const uint32_t word = length | (last ? 0x80000000u : 0u);
  const char bytes[4] = {static_cast<char>(word >> 24), static_cast<char>(word >> 16), static_cast<char>(word >> 8),
                         static_cast<char>(word)};
  // The explicit length keeps zero bytes: the mark of a 10-byte fragment that is not the last is
  // 00 00 00 0a, which would be cut to nothing if read as a C string.
  return std::string(bytes, 4);
}

TEST(RecordAssembler, OneFragmentOrManyGiveTheSameRecord) {
  const std::string body = "abcdefghijklmnopqrstuvwxyz0123456789";
  struct Case {
    const char* what;
    std::string stream;
    size_t fragments;
  } cases[] = {
      {"one fragment", MarkOf(36, true) + body, 1},
      {"three fragments", MarkOf(10, false) + body.substr(0, 10) + MarkOf(20, false) + body.substr(10, 20) +
                              MarkOf(6, true) + body.substr(30),
       3},
      {"an empty last fragment", MarkOf(36, false) + body + MarkOf(0, true), 2},
  };
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      RecordAssembler a(1000);
      EXPECT_FALSE(a.Started()) << c.what;
      size_t taken = 0;
      if (byteByByte) {
        for (size_t i = 0; i < c.stream.size(); ++i) {
          // Checked before each byte goes in, so a record that completes early fails here. In the
          // third case all 36 bytes of the body are in after byte 39, yet the record stays open
          // until the last byte of the empty fragment's mark.
          EXPECT_FALSE(a.Whole()) << c.what << " at byte " << i;
          taken += a.Take(&c.stream[i], 1);
          // The final byte is left out because it completes the record, and Started is false again
          // once the record is whole.
          if (i + 1 < c.stream.size()) {
            EXPECT_TRUE(a.Started()) << c.what << " at byte " << i;
          }
        }
      } else {
        taken = a.Take(c.stream.data(), c.stream.size());
      }
      EXPECT_EQ(taken, c.stream.size()) << c.what;
      ASSERT_TRUE(a.Whole()) << c.what;
      EXPECT_FALSE(a.Refused()) << c.what;
      EXPECT_FALSE(a.Started()) << c.what;
      EXPECT_EQ(a.Record(), body) << c.what;
      EXPECT_EQ(a.Fragments(), c.fragments) << c.what;
    }
  }
}

TEST(RecordAssembler, SixHundredFragmentsOfOneByte) {
  std::string stream, body;
  for (int i = 0; i < 600; ++i) {
    const char byte = static_cast<char>('A' + i % 26);
    // Each fragment takes five bytes of the stream, 3,000 in all, against a bound of 1,000. The
    // record passes because its 600 bytes count towards the bound and the marks do not.
    stream += MarkOf(1, i == 599) + std::string(1, byte);
    body += byte;
  }
  RecordAssembler a(1000);
  EXPECT_EQ(a.Take(stream.data(), stream.size()), stream.size());
  ASSERT_TRUE(a.Whole());
  EXPECT_EQ(a.Record(), body);
  EXPECT_EQ(a.Fragments(), 600u);
}

// The bound counts the whole record, over all its fragments; a mark that
// passes it refuses the record before any of its bytes come.
TEST(RecordAssembler, ARecordPastTheBoundIsRefusedAtItsMark) {
  struct Case {
    const char* what;
    std::string stream;
    bool refused;
  } cases[] = {
      {"one fragment below", MarkOf(99, true) + std::string(99, 'x'), false},
      {"one fragment at", MarkOf(100, true) + std::string(100, 'x'), false},
      {"one fragment above", MarkOf(101, true), true},
      {"two fragments at", MarkOf(60, false) + std::string(60, 'x') + MarkOf(40, true) + std::string(40, 'x'), false},
      {"two fragments above", MarkOf(60, false) + std::string(60, 'x') + MarkOf(41, true), true},
      {"the largest mark", MarkOf(0x7fffffff, false), true},
  };
  for (const Case& c : cases) {
    RecordAssembler a(100);
    a.Take(c.stream.data(), c.stream.size());
    EXPECT_EQ(a.Refused(), c.refused) << c.what;
    // Each stream here either ends with a complete last fragment or passes the bound, so whole and
    // refused are exact opposites. A new case that stops halfway would be neither.
    EXPECT_EQ(a.Whole(), !c.refused) << c.what;
    if (c.refused) {
      const char more[] = "more";
      EXPECT_EQ(a.Take(more, 4), 0u) << c.what << ": a refused record takes nothing more";
    }
  }
}

// Memory follows the bytes that came, not what the mark announced.
TEST(RecordAssembler, AnAnnouncedRecordTakesNoRoomBeforeItsBytes) {
  // The bound lies above the announced 1,000,000 bytes, so the mark is accepted and the record
  // waits for the rest.
  RecordAssembler a(2000000);
  const std::string stream = MarkOf(1000000, true) + "abcd";
  EXPECT_EQ(a.Take(stream.data(), stream.size()), stream.size());
  EXPECT_TRUE(a.Started());
  EXPECT_FALSE(a.Whole());
  EXPECT_EQ(a.Record(), "abcd");
  EXPECT_LT(a.Record().capacity(), 1000000u);
}

TEST(RecordAssembler, TheNextRecordsBytesAreLeftForIt) {
  // The first record takes 4 + 3 = 7 bytes, the second 4 + 2 + 4 + 1 = 11.
  const std::string stream = MarkOf(3, true) + "one" + MarkOf(2, false) + "tw" + MarkOf(1, true) + "o";
  RecordAssembler a(100);
  const size_t first = a.Take(stream.data(), stream.size());
  EXPECT_EQ(first, 7u);
  ASSERT_TRUE(a.Whole());
  EXPECT_EQ(a.Record(), "one");
  EXPECT_EQ(a.Take(stream.data() + first, stream.size() - first), 0u) << "nothing before Next";
  a.Next();
  EXPECT_FALSE(a.Whole());
  EXPECT_FALSE(a.Started());
  EXPECT_EQ(a.Take(stream.data() + first, stream.size() - first), stream.size() - first);
  ASSERT_TRUE(a.Whole());
  EXPECT_EQ(a.Record(), "two");
  // Next also starts the fragment count again; otherwise it would be 3 here.
  EXPECT_EQ(a.Fragments(), 2u);
}

}  // namespace
