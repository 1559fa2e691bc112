// Fuzz target over the EFI and Tiano decompressors: any stream, decoded
// into a buffer of exactly the size its header names (bounded here), with
// both position-count widths.
#include "EfiDecompress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t dstSize = 0, scratchSize = 0;
  if (EfiGetInfo(data, static_cast<uint32_t>(size), &dstSize, &scratchSize) != kEfiSuccess) return 0;
  if (dstSize > (1u << 20)) return 0;
  std::vector<uint8_t> out(dstSize);
  std::vector<uint64_t> scratch(kEfiScratchSize / 8);
  EfiDecompress(data, static_cast<uint32_t>(size), out.data(), dstSize, scratch.data(), kEfiScratchSize);
  TianoDecompress(data, static_cast<uint32_t>(size), out.data(), dstSize, scratch.data(), kEfiScratchSize);
  return 0;
}
