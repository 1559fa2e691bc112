// The per-chip tables that turn a first-generation chip's NVRAM strap code
// into the kind of NVRAM it carries. Codes are 6-bit, so each set is a
// 64-bit mask (bit c for code c).
#ifndef VTDM_CORE_NVRAM_STRAP_TABLES_H
#define VTDM_CORE_NVRAM_STRAP_TABLES_H

#include <cstdint>

struct _ADAPTER_INFO;

namespace vtdm {
namespace nvram {

using ChipMatch = int (*)(_ADAPTER_INFO*);

// One row of the flash-or-EEPROM decision.
struct FlashRow {
  ChipMatch match;
  uint32_t limit;      // largest valid code
  bool buffered;       // its flash codes are buffered flashes
  uint64_t flash;
  uint64_t eeprom;
  const char* invalidText;  // logged with the register value and the code
};

// One row of the buffered-flash decision.
struct BufferedRow {
  ChipMatch match;
  uint64_t codes;      // strap codes of a buffered flash
  bool jerrowIs11;     // buffered when the 4-bit code is 11 instead
};

// The first row that matches the chip, or null (the catch-all rule).
const FlashRow* FindFlashRow(_ADAPTER_INFO* adapter);
const BufferedRow* FindBufferedRow(_ADAPTER_INFO* adapter);

inline bool InSet(uint64_t set, uint32_t code) { return code < 64 && ((set >> code) & 1) != 0; }

}  // namespace nvram
}  // namespace vtdm

#endif
