// EFI and Tiano decompression: hand-made streams and streams from a small
// test-side encoder written from the format (blocks of canonical Huffman
// codes: code-length code, literal/length code, position code), and corrupt
// streams that must end with the invalid-parameter status without a read or
// write outside the buffers.
#include "EfiDecompress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class BitWriter {
 public:
  void Put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1) != 0);
  }
  Bytes Finish() const {
    Bytes out((bits_.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return out;
  }
  size_t Bits() const { return bits_.size(); }

 private:
  std::vector<bool> bits_;
};

// Canonical codes of a set of lengths: shorter codes first, symbols of one
// length in increasing order.
std::vector<uint32_t> Canonical(const std::vector<int>& len) {
  std::vector<uint32_t> code(len.size(), 0);
  uint32_t next = 0;
  for (int l = 1; l <= 16; ++l) {
    for (size_t s = 0; s < len.size(); ++s)
      if (len[s] == l) code[s] = next++;
    next <<= 1;
  }
  return code;
}

// One length in the 3-bit form: 0..6 as themselves, 7 and more as "111",
// then (length - 7) ones and a zero.
void PutLength(BitWriter& w, int c) {
  if (c < 7) {
    w.Put(static_cast<uint32_t>(c), 3);
  } else {
    w.Put(7, 3);
    for (int i = 7; i < c; ++i) w.Put(1, 1);
    w.Put(0, 1);
  }
}

struct Token {
  int literal;   // -1: a match
  int length;    // 3 .. 256
  int distance;  // 1 .. 128 (copy from this far back)
};

// Encodes the tokens as one block. Literals get 9-bit codes; the match
// lengths 3, 4, 47 and 256 get 3-bit codes; position symbols 0 to 7 get
// 3-bit codes. pbit: the width of the position-code count (4 EFI, 5 Tiano).
// *tokenBit (when given): the bit of the body where the first token starts.
Bytes Encode(const std::vector<Token>& tokens, int pbit, uint32_t origSize, size_t* tokenBit = nullptr) {
  const int kMatchSyms[4] = {256, 257, 300, 509};
  std::vector<int> clen(510, 0);
  for (int i = 0; i < 256; ++i) clen[i] = 9;
  for (int s : kMatchSyms) clen[s] = 3;
  std::vector<uint32_t> ccode = Canonical(clen);
  // Code-length code: symbol 2 (a run of 20+ zeros) 2 bits, 5 (length 3)
  // 2 bits, 11 (length 9) 1 bit.
  std::vector<int> ptlen(19, 0);
  ptlen[2] = 2;
  ptlen[5] = 2;
  ptlen[11] = 1;
  std::vector<uint32_t> ptcode = Canonical(ptlen);
  std::vector<int> plen(8, 3);
  std::vector<uint32_t> pcode = Canonical(plen);

  BitWriter w;
  w.Put(static_cast<uint32_t>(tokens.size()), 16);
  // Code-length code lengths: 12 entries, two zeros after the third.
  w.Put(12, 5);
  PutLength(w, 0);
  PutLength(w, 0);
  PutLength(w, 2);
  w.Put(2, 2);  // entries 3 and 4 are 0
  PutLength(w, 2);
  for (int i = 6; i < 11; ++i) PutLength(w, 0);
  PutLength(w, 1);
  // Literal/length code lengths through the code-length code.
  w.Put(510, 9);
  for (int s = 0; s < 510;) {
    if (clen[s] == 0) {
      int run = 0;
      while (s + run < 510 && clen[s + run] == 0) ++run;
      w.Put(ptcode[2], ptlen[2]);
      w.Put(static_cast<uint32_t>(run - 20), 9);
      s += run;
      continue;
    }
    int sym = clen[s] + 2;
    w.Put(ptcode[sym], ptlen[sym]);
    ++s;
  }
  // Position code lengths.
  w.Put(8, pbit);
  for (int i = 0; i < 8; ++i) PutLength(w, 3);
  if (tokenBit != nullptr) *tokenBit = w.Bits();
  for (const Token& t : tokens) {
    if (t.literal >= 0) {
      w.Put(ccode[t.literal], clen[t.literal]);
      continue;
    }
    int sym = t.length + 253;
    w.Put(ccode[sym], clen[sym]);
    uint32_t pos = static_cast<uint32_t>(t.distance - 1);
    uint32_t psym = 0;
    while ((1u << psym) <= pos) ++psym;  // pos 0 -> 0, 1 -> 1, 2..3 -> 2, ...
    w.Put(pcode[psym], plen[psym]);
    if (psym > 1) w.Put(pos - (1u << (psym - 1)), static_cast<int>(psym - 1));
  }
  Bytes body = w.Finish();
  Bytes out(8, 0);
  uint32_t comp = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>(comp >> (8 * i));
    out[4 + i] = static_cast<uint8_t>(origSize >> (8 * i));
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

using DecompressFn = uint32_t (*)(const void*, uint32_t, void*, uint32_t, void*, uint32_t);

uint32_t Inflate(DecompressFn fn, const Bytes& in, Bytes& out, uint32_t size) {
  out.assign(size, 0xEE);
  std::vector<uint64_t> scratch(kEfiScratchSize / 8);
  return fn(in.data(), static_cast<uint32_t>(in.size()), out.data(), size, scratch.data(), kEfiScratchSize);
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Literals, matches that overlap their own output, the longest match and a
// match 128 back: "abcabcabca", 260 "x", "!".
std::vector<Token> SampleTokens() {
  std::vector<Token> t = {{'a', 0, 0}, {'b', 0, 0}, {'c', 0, 0}, {-1, 4, 3}, {-1, 3, 3}, {'x', 0, 0},
                          {-1, 255 + 1, 1}, {-1, 3, 128}, {'!', 0, 0}};
  return t;
}

std::string SampleText() {
  return "abcabcabca" + std::string(260, 'x') + "!";
}

TEST(EfiDecompress, HandWrittenVector) {
  // One block of four symbols with single-symbol codes (counts of 0): "AAAA".
  const Bytes v = {0x07, 0, 0, 0, 0x04, 0, 0, 0, 0x00, 0x04, 0x00, 0x00, 0x04, 0x10, 0x00};
  for (DecompressFn fn : {&EfiDecompress, &TianoDecompress}) {
    Bytes out;
    EXPECT_EQ(kEfiSuccess, Inflate(fn, v, out, 4));
    EXPECT_EQ(Text("AAAA"), out);
  }
}

TEST(EfiDecompress, EncodedVectorsBothVariants) {
  std::string expect = SampleText();
  for (int pbit : {4, 5}) {
    Bytes in = Encode(SampleTokens(), pbit, static_cast<uint32_t>(expect.size()));
    Bytes out;
    DecompressFn right = pbit == 4 ? &EfiDecompress : &TianoDecompress;
    ASSERT_EQ(kEfiSuccess, Inflate(right, in, out, static_cast<uint32_t>(expect.size()))) << pbit;
    EXPECT_EQ(Text(expect), out) << pbit;
    uint32_t size = 0, scratch = 0;
    EXPECT_EQ(kEfiSuccess, EfiGetInfo(in.data(), static_cast<uint32_t>(in.size()), &size, &scratch));
    EXPECT_EQ(expect.size(), size);
    EXPECT_EQ(kEfiScratchSize, scratch);
    // Read with the other variant's width: wrong output or refused, no fault.
    DecompressFn wrong = pbit == 4 ? &TianoDecompress : &EfiDecompress;
    uint32_t rc = Inflate(wrong, in, out, static_cast<uint32_t>(expect.size()));
    EXPECT_TRUE(rc == kEfiInvalidParameter || out != Text(expect));
    void* dst = nullptr;
    uint32_t dstSize = 0;
    ASSERT_EQ(kEfiSuccess, Extract(in.data(), static_cast<uint32_t>(in.size()), &dst, &dstSize, pbit == 4 ? 1 : 2));
    EXPECT_EQ(expect, std::string(static_cast<char*>(dst), dstSize));
    free(dst);
  }
}

TEST(EfiDecompress, RefusedArguments) {
  Bytes seven(7, 0);
  uint32_t size = 99, scratch = 0;
  EXPECT_EQ(kEfiInvalidParameter, EfiGetInfo(seven.data(), 7, &size, &scratch));
  EXPECT_EQ(kEfiScratchSize, scratch);
  scratch = 0;
  EXPECT_EQ(kEfiInvalidParameter, TianoGetInfo(seven.data(), 7, &size, &scratch));
  EXPECT_EQ(kEfiScratchSize, scratch);

  std::string text = SampleText();
  Bytes in = Encode(SampleTokens(), 4, static_cast<uint32_t>(text.size()));
  Bytes out(text.size(), 0);
  std::vector<uint64_t> scr(kEfiScratchSize / 8);
  const uint32_t n = static_cast<uint32_t>(in.size());
  const uint32_t t = static_cast<uint32_t>(text.size());
  EXPECT_EQ(kEfiInvalidParameter, EfiDecompress(in.data(), n, out.data(), t, scr.data(), kEfiScratchSize - 1));
  EXPECT_EQ(kEfiInvalidParameter, EfiDecompress(in.data(), n, out.data(), t - 1, scr.data(), kEfiScratchSize));
  EXPECT_EQ(kEfiInvalidParameter, EfiDecompress(in.data(), n - 1, out.data(), t, scr.data(), kEfiScratchSize));
  EXPECT_EQ(kEfiInvalidParameter, EfiDecompress(in.data(), 7, out.data(), t, scr.data(), kEfiScratchSize));

  Bytes empty = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(kEfiSuccess, EfiDecompress(empty.data(), 8, nullptr, 0, scr.data(), kEfiScratchSize));
  void* dst = reinterpret_cast<void*>(1);
  EXPECT_EQ(kEfiInvalidParameter, Extract(in.data(), n, &dst, &size, 3));
  EXPECT_EQ(nullptr, dst);
  ASSERT_EQ(kEfiSuccess, Extract(in.data(), n, &dst, &size, 0));
  EXPECT_EQ(in, Bytes(static_cast<uint8_t*>(dst), static_cast<uint8_t*>(dst) + n));
  free(dst);
  // A header that asks for more than Extract allocates.
  Bytes huge = in;
  huge[7] = 0x7F;
  EXPECT_EQ(kEfiOutOfResources, Extract(huge.data(), n, &dst, &size, 1));
}

TEST(EfiDecompress, CorruptStreams) {
  std::string text = SampleText();
  const uint32_t t = static_cast<uint32_t>(text.size());
  Bytes good = Encode(SampleTokens(), 4, t);
  Bytes out;

  // A match as the first symbol reaches before the start of the output.
  Bytes early = Encode({{-1, 3, 1}, {'a', 0, 0}}, 4, 4);
  EXPECT_EQ(kEfiInvalidParameter, Inflate(&EfiDecompress, early, out, 4));

  // A code length above 16 in the code-length code: 7 followed by ten ones.
  BitWriter w;
  w.Put(1, 16);
  w.Put(1, 5);
  PutLength(w, 17);
  Bytes body = w.Finish();
  Bytes longLen = {static_cast<uint8_t>(body.size()), 0, 0, 0, 4, 0, 0, 0};
  longLen.insert(longLen.end(), body.begin(), body.end());
  EXPECT_EQ(kEfiInvalidParameter, Inflate(&EfiDecompress, longLen, out, 4));

  // More literal/length lengths than symbols (count 511), and a single
  // symbol outside the alphabet (count 0, symbol 511).
  for (uint32_t sym : {511u}) {
    BitWriter c;
    c.Put(1, 16);
    c.Put(0, 5);
    c.Put(0, 5);  // code-length code: one symbol
    c.Put(0, 9);
    c.Put(sym, 9);
    Bytes b = c.Finish();
    Bytes v = {static_cast<uint8_t>(b.size()), 0, 0, 0, 4, 0, 0, 0};
    v.insert(v.end(), b.begin(), b.end());
    EXPECT_EQ(kEfiInvalidParameter, Inflate(&EfiDecompress, v, out, 4));
  }
  {
    BitWriter c;
    c.Put(1, 16);
    c.Put(0, 5);
    c.Put(3, 5);
    c.Put(511, 9);
    Bytes b = c.Finish();
    Bytes v = {static_cast<uint8_t>(b.size()), 0, 0, 0, 4, 0, 0, 0};
    v.insert(v.end(), b.begin(), b.end());
    EXPECT_EQ(kEfiInvalidParameter, Inflate(&EfiDecompress, v, out, 4));
  }

  // Single-bit changes whose outcome the code tables tell. Literals have the
  // 9-bit codes 0x100 + byte (after the four 3-bit codes 000 to 011 of the
  // match lengths 3, 4, 47 and 256), so that the first token, 'a', starts
  // with the bits 1 0110 0001 and the second, 'b', is 1 0110 0010.
  size_t first = 0;
  Encode(SampleTokens(), 4, t, &first);
  auto flip = [&](size_t bit) {
    Bytes b = good;
    b[8 + bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    return b;
  };
  // The last bit of 'b': the literal 'c'. The matches copy it on: "acc",
  // then 4 from 3 back "acca", then 3 from 3 back "cca"; the rest stays.
  EXPECT_EQ(kEfiSuccess, Inflate(&EfiDecompress, flip(first + 9 + 8), out, t));
  EXPECT_EQ(Text("accaccacca" + std::string(260, 'x') + "!"), out);
  // The first bit of 'a': 001, the match of length 4, as the first symbol;
  // it reaches before the start of the output.
  EXPECT_EQ(kEfiInvalidParameter, Inflate(&EfiDecompress, flip(first), out, t));
  // The third bit of 'a': 1 0010 0001, the literal '!' in its place.
  EXPECT_EQ(kEfiSuccess, Inflate(&EfiDecompress, flip(first + 2), out, t));
  EXPECT_EQ(Text("!bc!bc!bc!" + std::string(260, 'x') + "!"), out);
  // The tables take 376 bits (53 of the code-length code, 9 of the count,
  // 286 of the literal/length lengths, 28 of the position code) and the nine
  // tokens 74, so the last byte holds the last two bits of '!' (..01). Cut
  // off, they read as zeros: 1 0010 0000, a blank in the place of '!'.
  ASSERT_EQ(376u, first);
  Bytes cut(good.begin(), good.end() - 1);
  cut[0] = static_cast<uint8_t>(cut.size() - 8);
  EXPECT_EQ(kEfiSuccess, Inflate(&EfiDecompress, cut, out, t));
  EXPECT_EQ(Text("abcabcabca" + std::string(260, 'x') + " "), out);

  // Every single-bit change and every cut of a good stream: success or the
  // invalid-parameter status, with nothing written past the output (the
  // sanitizer build checks the reads).
  for (size_t byte = 8; byte < good.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes bad = good;
      bad[byte] ^= static_cast<uint8_t>(1 << bit);
      Bytes buf(t + 16, 0xEE);
      std::vector<uint64_t> scr(kEfiScratchSize / 8);
      uint32_t rc = EfiDecompress(bad.data(), static_cast<uint32_t>(bad.size()), buf.data(), t, scr.data(),
                                  kEfiScratchSize);
      EXPECT_TRUE(rc == kEfiSuccess || rc == kEfiInvalidParameter);
      EXPECT_EQ(Bytes(16, 0xEE), Bytes(buf.end() - 16, buf.end())) << byte << ":" << bit;
    }
  }
  for (size_t cut = 8; cut < good.size(); cut += 3) {
    Bytes bad(good.begin(), good.begin() + static_cast<long>(cut));
    bad[0] = static_cast<uint8_t>(cut - 8);
    bad[1] = bad[2] = bad[3] = 0;
    uint32_t rc = Inflate(&TianoDecompress, bad, out, t);
    EXPECT_TRUE(rc == kEfiSuccess || rc == kEfiInvalidParameter);
  }
}

}  // namespace
