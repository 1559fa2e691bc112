// EFI and Tiano decompression (see EfiDecompress.h). The decoder is the
// published reference decoder's structure (fill the bit buffer, read the
// code-length codes, the literal/length codes and the position codes of a
// block, then decode symbols), with every table index and copy checked.
#include "EfiDecompress.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBitBufSize = 32;
constexpr uint32_t kMaxMatch = 256;
constexpr uint32_t kThreshold = 3;
constexpr uint32_t kNC = 0xFF + kMaxMatch + 2 - kThreshold;  // 510 literal/length symbols
constexpr uint32_t kCBit = 9;
constexpr uint32_t kNT = 19;  // code-length symbols (16 + 3)
constexpr uint32_t kTBit = 5;
constexpr uint32_t kMaxNP = 31;  // position symbols
constexpr uint32_t kNPT = 32;
constexpr uint32_t kTreeSize = 2 * kNC - 1;
constexpr uint16_t kBadTable = 0xFFFF;
constexpr uint16_t kNoSpecial = 0xFFFF;

// The position-count width of the running decompression: 4 EFI, 5 Tiano.
uint8_t mPbit = 4;

struct ScratchData {
  const uint8_t* mSrcBase;
  uint8_t* mDstBase;
  uint32_t mOutBuf;
  uint32_t mInBuf;
  uint32_t mBitCount;
  uint32_t mBitBuf;
  uint32_t mSubBitBuf;
  uint32_t mBlockSize;
  uint32_t mCompSize;
  uint32_t mOrigSize;
  uint16_t mBadTableFlag;
  uint8_t mPBit;
  uint16_t mLeft[kTreeSize];
  uint16_t mRight[kTreeSize];
  uint8_t mCLen[kNC];
  uint8_t mPTLen[kNPT];
  uint16_t mCTable[4096];
  uint16_t mPTTable[256];
};
static_assert(sizeof(ScratchData) <= kEfiScratchSize, "the decoder's state fits the scratch area");

uint32_t EfiDecompressLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Shifts n bits out of the bit buffer and refills it; past the end of the
// compressed bytes the stream reads as zeros.
void FillBuf(ScratchData* sd, uint32_t n) {
  if (n == 0) return;
  sd->mBitBuf = n >= 32 ? 0 : sd->mBitBuf << n;
  while (n > sd->mBitCount) {
    n -= sd->mBitCount;
    sd->mBitBuf |= n >= 32 ? 0 : sd->mSubBitBuf << n;
    if (sd->mCompSize > 0) {
      sd->mCompSize--;
      sd->mSubBitBuf = sd->mSrcBase[sd->mInBuf++];
    } else {
      sd->mSubBitBuf = 0;
    }
    sd->mBitCount = 8;
  }
  sd->mBitCount -= n;
  sd->mBitBuf |= sd->mSubBitBuf >> sd->mBitCount;
}

uint32_t GetBits(ScratchData* sd, uint32_t n) {
  if (n == 0) return 0;
  uint32_t out = sd->mBitBuf >> (kBitBufSize - n);
  FillBuf(sd, n);
  return out;
}

// Builds a decoding table (and the tree behind it for codes longer than the
// table) from code lengths; kBadTable unless the lengths form a complete
// prefix code (or are all 0).
uint16_t MakeTable(ScratchData* sd, uint32_t numOfChar, const uint8_t* bitLen, uint32_t tableBits, uint16_t* table) {
  uint32_t count[17] = {};
  uint32_t start[18] = {};
  uint32_t weight[17] = {};
  const uint32_t tableSize = 1u << tableBits;
  for (uint32_t i = 0; i < tableSize; ++i) table[i] = 0;
  for (uint32_t i = 0; i < numOfChar; ++i) {
    if (bitLen[i] > 16) return kBadTable;
    count[bitLen[i]]++;
  }
  for (uint32_t i = 1; i <= 16; ++i) start[i + 1] = start[i] + (count[i] << (16 - i));
  if (start[17] != (1u << 16) && start[17] != 0) return kBadTable;
  const uint32_t juBits = 16 - tableBits;
  for (uint32_t i = 1; i <= tableBits; ++i) {
    start[i] >>= juBits;
    weight[i] = 1u << (tableBits - i);
  }
  for (uint32_t i = tableBits + 1; i <= 16; ++i) weight[i] = 1u << (16 - i);
  uint32_t avail = numOfChar;
  const uint32_t mask = 1u << (15 - tableBits);
  for (uint32_t ch = 0; ch < numOfChar; ++ch) {
    uint32_t len = bitLen[ch];
    if (len == 0) continue;
    uint32_t nextCode = start[len] + weight[len];
    if (len <= tableBits) {
      if (nextCode > tableSize) return kBadTable;
      for (uint32_t i = start[len]; i < nextCode; ++i) table[i] = static_cast<uint16_t>(ch);
    } else {
      uint32_t code = start[len];
      if ((code >> juBits) >= tableSize) return kBadTable;
      uint16_t* pointer = &table[code >> juBits];
      for (uint32_t i = len - tableBits; i != 0; --i) {
        if (*pointer == 0) {
          if (avail >= kTreeSize) return kBadTable;
          sd->mRight[avail] = sd->mLeft[avail] = 0;
          *pointer = static_cast<uint16_t>(avail++);
        }
        if (*pointer >= kTreeSize) return kBadTable;
        pointer = (code & mask) ? &sd->mRight[*pointer] : &sd->mLeft[*pointer];
        code <<= 1;
      }
      *pointer = static_cast<uint16_t>(ch);
    }
    start[len] = nextCode;
  }
  return 0;
}

// Follows the tree below a table entry with the bits after the table's own.
bool WalkTree(const ScratchData* sd, uint32_t& value, uint32_t limit, uint32_t tableBits) {
  uint32_t mask = 1u << (kBitBufSize - 1 - tableBits);
  int steps = 0;
  while (value >= limit) {
    if (value >= kTreeSize || ++steps > 16) return false;
    value = (sd->mBitBuf & mask) ? sd->mRight[value] : sd->mLeft[value];
    mask >>= 1;
  }
  return true;
}

uint16_t ReadPTLen(ScratchData* sd, uint32_t nn, uint32_t nbit, uint16_t special) {
  uint32_t number = GetBits(sd, nbit);
  if (number == 0) {
    uint32_t ch = GetBits(sd, nbit);
    if (ch >= nn) return kBadTable;
    for (uint32_t i = 0; i < 256; ++i) sd->mPTTable[i] = static_cast<uint16_t>(ch);
    for (uint32_t i = 0; i < nn; ++i) sd->mPTLen[i] = 0;
    return 0;
  }
  if (number > nn) return kBadTable;
  uint32_t i = 0;
  while (i < number) {
    uint32_t ch = sd->mBitBuf >> (kBitBufSize - 3);
    if (ch == 7) {
      uint32_t mask = 1u << (kBitBufSize - 1 - 3);
      while ((mask & sd->mBitBuf) != 0) {
        mask >>= 1;
        ch++;
      }
    }
    if (ch > 16) return kBadTable;
    FillBuf(sd, ch < 7 ? 3 : ch - 3);
    sd->mPTLen[i++] = static_cast<uint8_t>(ch);
    if (i == special) {
      uint32_t zeros = GetBits(sd, 2);
      while (zeros-- > 0 && i < nn) sd->mPTLen[i++] = 0;
    }
  }
  while (i < nn) sd->mPTLen[i++] = 0;
  return MakeTable(sd, nn, sd->mPTLen, 8, sd->mPTTable);
}

uint16_t ReadCLen(ScratchData* sd) {
  uint32_t number = GetBits(sd, kCBit);
  if (number == 0) {
    uint32_t ch = GetBits(sd, kCBit);
    if (ch >= kNC) return kBadTable;
    for (uint32_t i = 0; i < kNC; ++i) sd->mCLen[i] = 0;
    for (uint32_t i = 0; i < 4096; ++i) sd->mCTable[i] = static_cast<uint16_t>(ch);
    return 0;
  }
  if (number > kNC) return kBadTable;
  uint32_t i = 0;
  while (i < number) {
    uint32_t ch = sd->mPTTable[sd->mBitBuf >> (kBitBufSize - 8)];
    if (!WalkTree(sd, ch, kNT, 8)) return kBadTable;
    FillBuf(sd, sd->mPTLen[ch]);
    if (ch <= 2) {
      uint32_t zeros = ch == 0 ? 1 : ch == 1 ? GetBits(sd, 4) + 3 : GetBits(sd, kCBit) + 20;
      while (zeros-- > 0 && i < kNC) sd->mCLen[i++] = 0;
    } else {
      sd->mCLen[i++] = static_cast<uint8_t>(ch - 2);
    }
  }
  while (i < kNC) sd->mCLen[i++] = 0;
  return MakeTable(sd, kNC, sd->mCLen, 12, sd->mCTable);
}

// The next literal/length symbol; a new block's tables are read first.
uint32_t DecodeC(ScratchData* sd) {
  if (sd->mBlockSize == 0) {
    sd->mBlockSize = GetBits(sd, 16);
    if ((sd->mBadTableFlag = ReadPTLen(sd, kNT, kTBit, 3)) != 0) return 0;
    if ((sd->mBadTableFlag = ReadCLen(sd)) != 0) return 0;
    if ((sd->mBadTableFlag = ReadPTLen(sd, kMaxNP, sd->mPBit, kNoSpecial)) != 0) return 0;
  }
  sd->mBlockSize = (sd->mBlockSize - 1) & 0xFFFF;
  uint32_t ch = sd->mCTable[sd->mBitBuf >> (kBitBufSize - 12)];
  if (!WalkTree(sd, ch, kNC, 12)) {
    sd->mBadTableFlag = kBadTable;
    return 0;
  }
  FillBuf(sd, sd->mCLen[ch]);
  return ch;
}

// The distance code of a match: the position before the current one.
bool DecodeP(ScratchData* sd, uint32_t& pos) {
  uint32_t val = sd->mPTTable[sd->mBitBuf >> (kBitBufSize - 8)];
  if (!WalkTree(sd, val, kMaxNP, 8)) return false;
  FillBuf(sd, sd->mPTLen[val]);
  pos = val > 1 ? (1u << (val - 1)) + GetBits(sd, val - 1) : val;
  return true;
}

void Decode(ScratchData* sd) {
  while (sd->mOutBuf < sd->mOrigSize) {
    uint32_t ch = DecodeC(sd);
    if (sd->mBadTableFlag != 0) return;
    if (ch < 256) {
      sd->mDstBase[sd->mOutBuf++] = static_cast<uint8_t>(ch);
      continue;
    }
    uint32_t length = ch - (256 - kThreshold);
    uint32_t pos = 0;
    if (!DecodeP(sd, pos) || pos >= sd->mOutBuf) {
      // A match before the start of the output.
      sd->mBadTableFlag = kBadTable;
      return;
    }
    uint32_t from = sd->mOutBuf - pos - 1;
    while (length-- > 0 && sd->mOutBuf < sd->mOrigSize) sd->mDstBase[sd->mOutBuf++] = sd->mDstBase[from++];
  }
}

uint32_t GetInfo(const void* source, uint32_t srcSize, uint32_t* dstSize, uint32_t* scratchSize) {
  if (scratchSize != nullptr) *scratchSize = kEfiScratchSize;
  if (source == nullptr || dstSize == nullptr || srcSize < 8) return kEfiInvalidParameter;
  *dstSize = EfiDecompressLe32(static_cast<const uint8_t*>(source) + 4);
  return kEfiSuccess;
}

uint32_t Decompress(const void* source, uint32_t srcSize, void* destination, uint32_t dstSize, void* scratch,
                    uint32_t scratchSize, uint8_t pbit) {
  if (scratch == nullptr || scratchSize < kEfiScratchSize || source == nullptr || srcSize < 8)
    return kEfiInvalidParameter;
  if (reinterpret_cast<uintptr_t>(scratch) % alignof(ScratchData) != 0) return kEfiInvalidParameter;
  const uint8_t* src = static_cast<const uint8_t*>(source);
  uint32_t compSize = EfiDecompressLe32(src);
  uint32_t origSize = EfiDecompressLe32(src + 4);
  if (static_cast<uint64_t>(compSize) + 8 > srcSize || dstSize != origSize) return kEfiInvalidParameter;
  if (origSize == 0) return kEfiSuccess;
  if (destination == nullptr) return kEfiInvalidParameter;
  memset(scratch, 0, kEfiScratchSize);
  ScratchData* sd = static_cast<ScratchData*>(scratch);
  sd->mPBit = pbit;
  sd->mSrcBase = src + 8;
  sd->mDstBase = static_cast<uint8_t*>(destination);
  sd->mCompSize = compSize;
  sd->mOrigSize = origSize;
  FillBuf(sd, kBitBufSize);
  Decode(sd);
  return sd->mBadTableFlag != 0 ? kEfiInvalidParameter : kEfiSuccess;
}

}  // namespace

uint32_t EfiGetInfo(const void* source, uint32_t srcSize, uint32_t* dstSize, uint32_t* scratchSize) {
  return GetInfo(source, srcSize, dstSize, scratchSize);
}

uint32_t TianoGetInfo(const void* source, uint32_t srcSize, uint32_t* dstSize, uint32_t* scratchSize) {
  return GetInfo(source, srcSize, dstSize, scratchSize);
}

uint32_t EfiDecompress(const void* source, uint32_t srcSize, void* destination, uint32_t dstSize, void* scratch,
                       uint32_t scratchSize) {
  mPbit = 4;
  return Decompress(source, srcSize, destination, dstSize, scratch, scratchSize, mPbit);
}

uint32_t TianoDecompress(const void* source, uint32_t srcSize, void* destination, uint32_t dstSize,
                         void* scratch, uint32_t scratchSize) {
  mPbit = 5;
  return Decompress(source, srcSize, destination, dstSize, scratch, scratchSize, mPbit);
}

uint32_t Extract(const void* source, uint32_t srcSize, void** destination, uint32_t* dstSize, uint32_t algorithm) {
  if (destination == nullptr) return kEfiInvalidParameter;
  *destination = nullptr;
  if (algorithm == 0) {
    void* copy = malloc(srcSize == 0 ? 1 : srcSize);
    if (copy == nullptr) return kEfiOutOfResources;
    if (srcSize != 0) memcpy(copy, source, srcSize);
    *destination = copy;
    return kEfiSuccess;
  }
  if (algorithm != 1 && algorithm != 2) return kEfiInvalidParameter;
  if (dstSize == nullptr) return kEfiInvalidParameter;
  uint32_t scratchSize = 0;
  uint32_t rc = algorithm == 1 ? EfiGetInfo(source, srcSize, dstSize, &scratchSize)
                               : TianoGetInfo(source, srcSize, dstSize, &scratchSize);
  if (rc != kEfiSuccess) return rc;
  // The header's size is not trusted with an unbounded allocation.
  if (*dstSize > kEfiExtractMax) return kEfiOutOfResources;
  void* scratch = malloc(scratchSize);
  void* out = malloc(*dstSize == 0 ? 1 : *dstSize);
  *destination = out;
  if (scratch == nullptr || out == nullptr) {
    free(scratch);
    return kEfiOutOfResources;
  }
  rc = algorithm == 1 ? EfiDecompress(source, srcSize, out, *dstSize, scratch, scratchSize)
                      : TianoDecompress(source, srcSize, out, *dstSize, scratch, scratchSize);
  free(scratch);
  return rc;
}
