// Decompression of data packed with the EFI compression algorithm (LZ77 over
// a sliding window, coded in blocks of static Huffman codes) and with its
// Tiano variant, which differs only in the width of the count of
// position-code lengths (4 bits for EFI, 5 for Tiano).
//
// Compressed data: an 8-byte header (compressed size of what follows, then
// the decompressed size; little-endian u32 each) and the bit stream.
// The decoder works only inside the caller's scratch area of
// kEfiScratchSize bytes (aligned as malloc aligns) and the destination: code
// lengths above 16, symbol counts above their table, codes that do not form
// a complete prefix code and matches that reach before the start of the
// output are corrupt data, refused with kEfiInvalidParameter; no read or
// write leaves the source, the scratch area or the destination.
#ifndef VTDM_UTILS_EFI_DECOMPRESS_H
#define VTDM_UTILS_EFI_DECOMPRESS_H

#include <cstdint>

constexpr uint32_t kEfiSuccess = 0;
constexpr uint32_t kEfiInvalidParameter = 0x80000002;
constexpr uint32_t kEfiOutOfResources = 0x80000009;
constexpr uint32_t kEfiScratchSize = 13376;
// Extract allocates at most this much for the decompressed data.
constexpr uint32_t kEfiExtractMax = 64u << 20;

// The decompressed size from the header; the scratch size is always set.
uint32_t EfiGetInfo(const void* source, uint32_t srcSize, uint32_t* dstSize, uint32_t* scratchSize);
uint32_t TianoGetInfo(const void* source, uint32_t srcSize, uint32_t* dstSize, uint32_t* scratchSize);
// dstSize must equal the header's decompressed size.
uint32_t EfiDecompress(const void* source, uint32_t srcSize, void* destination, uint32_t dstSize, void* scratch,
                       uint32_t scratchSize);
uint32_t TianoDecompress(const void* source, uint32_t srcSize, void* destination, uint32_t dstSize,
                         void* scratch, uint32_t scratchSize);
// algorithm 0: a copy of the source; 1 EFI; 2 Tiano. The caller frees
// *destination with free().
uint32_t Extract(const void* source, uint32_t srcSize, void** destination, uint32_t* dstSize, uint32_t algorithm);

#endif
