// The utility's table of chip-family facts (FamilyFacts.h).
#include "FamilyFacts.h"

namespace cli_family {
namespace {

// Adapter types of the entry that are no family of the maker's.
constexpr uint32_t kTypeNotOurs = 0;
constexpr uint32_t kTypeUnknown = 3;

struct TypeRow {
  uint32_t type;  // VtDM_kNIC_*
  uint32_t facts;
};

constexpr TypeRow kTypes[] = {
    {VtDM_kNIC_TSLYK373, kKnown | kMaker | kSecondGen | kZviii},
    {VtDM_kNIC_TSLYK8V47, kKnown | kMaker | kMorvikLine | kZviii | kArdentModes},
    {VtDM_kNIC_TSLYK8YXX, kKnown | kMaker | kMorvikLine | kZr4},
};

// The chip lines: the fact the entry's type must have, the chip numbers and
// the chip family number of each (rows in the order they are tried).
struct LineRow {
  ChipLine line;
  Fact family;
  uint32_t chipFamily;
  uint32_t chips[4];  // 0 ends a shorter list
};

constexpr LineRow kLines[] = {
    {kLineK373, kKnown, 8, {0x5706}},
    {kLineK372, kSecondGen, 8, {0x5708}},
    {kLineK375, kSecondGen, 16, {0x5709}},
    {kLineZr2, kMorvikLine, 64, {0x1651, 0x1652, 0x1662, 0x1663}},
    {kLineZr3, kMorvikLine, 64, {0x168A, 0x168D, 0x168E}},
    {kLineK8V47, kMorvikLine, 32, {0x164E}},
    {kLineK8V44, kMorvikLine, 32, {0x164F, 0x1650}},
};

// The Zr3 chip whose chip family number is its own.
constexpr uint32_t kZr3Chip168A = 0x168A;
constexpr uint32_t kChipFamily168A = 128;

bool HasChip(const LineRow& row, uint32_t chip) {
  for (uint32_t c : row.chips)
    if (c != 0 && c == chip) return true;
  return false;
}

}  // namespace

uint32_t ChipNumber(const GAM_AdapterEntry& e) { return e.ChipRevID >> 12; }

uint32_t FactsOf(const GAM_AdapterEntry& e) {
  const uint32_t type = static_cast<uint32_t>(e.AdapterType);
  if (e.Version == 0 || type == kTypeNotOurs || type == kTypeUnknown) return 0;
  for (const TypeRow& row : kTypes)
    if (row.type == type) return row.facts;
  return kKnown;
}

ChipLine LineOf(const GAM_AdapterEntry& e) {
  const uint32_t facts = FactsOf(e);
  for (const LineRow& row : kLines)
    if ((facts & row.family) != 0 && HasChip(row, ChipNumber(e))) return row.line;
  return kLineNone;
}

uint32_t ChipFamilyOf(const GAM_AdapterEntry& e) {
  const ChipLine line = LineOf(e);
  if (line == kLineZr3 && ChipNumber(e) == kZr3Chip168A) return kChipFamily168A;
  for (const LineRow& row : kLines)
    if (row.line == line) return row.chipFamily;
  return Has(e, kZr4) ? kChipFamilyZr4 : 0;
}

}  // namespace cli_family
