// Fuzz target over the PLDM package header: validity, the device records,
// the version and the date of any bytes.
#include "PldmHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PldmHeader h(data, size);
  uint32_t version = 0, date = 0, offset = 0;
  h.GetVersionAndDate(version, date);
  if (!h.IsValidPldmFile()) return 0;
  const char* v = h.GetPldmVersion();
  if (v == nullptr || strlen(v) > 16) __builtin_trap();
  h.IsValidPldmFileForDevice(0x1E6B, 0x16D7, 0x1E6B, 0x1402);
  if (!h.GetMbiOffset(offset) || offset >= size) __builtin_trap();
  return 0;
}
