// The chip families as the command line utility tells them from an adapter
// entry of the host API, in one table of facts: what each adapter type is,
// and the chip lines told by chip number within a family, with the chip
// family number the model reports for them. The utility's family
// predicates (Utility, PhysicalAdapterImp) read them here and nowhere else.
#ifndef VTDM_CLI_MODEL_FAMILY_FACTS_H
#define VTDM_CLI_MODEL_FAMILY_FACTS_H

#include "GamRecords.h"

#include <cstdint>

namespace cli_family {

enum Fact : uint32_t {
  kKnown = 1u << 0,        // an entry of a type the maker's library knows (not 0, not 3)
  kMaker = 1u << 1,        // second generation, Morvik or Zr4
  kSecondGen = 1u << 2,    // the second generation
  kMorvikLine = 1u << 3,   // Morvik and Zr4, the Morvik line of the utility
  kZviii = 1u << 4,        // the second generation and Morvik
  kZr4 = 1u << 5,          // Zr4
  kArdentModes = 1u << 6,  // the Ardent table's mode support applies (Morvik)
};

// The facts of an entry's adapter type; none for an empty entry.
uint32_t FactsOf(const GAM_AdapterEntry& entry);
inline bool Has(const GAM_AdapterEntry& entry, Fact fact) { return (FactsOf(entry) & fact) != 0; }

// The chip lines told by chip number (the chip revision's bits from 12 up).
enum ChipLine : uint32_t {
  kLineNone,
  kLineK373,
  kLineK372,
  kLineK375,
  kLineK8V47,
  kLineK8V44,
  kLineZr2,
  kLineZr3,
};
// The entry's chip line; kLineNone when its family has no line of that chip.
ChipLine LineOf(const GAM_AdapterEntry& entry);
uint32_t ChipNumber(const GAM_AdapterEntry& entry);

// The chip family number of an entry (0: none); Zr4's is kChipFamilyZr4.
constexpr uint32_t kChipFamilyZr4 = 96;
uint32_t ChipFamilyOf(const GAM_AdapterEntry& entry);

}  // namespace cli_family

#endif
