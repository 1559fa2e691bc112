// The rules a Zr4 option's value must pass before it is written (the rule
// of each option is data in Zr4OptionTable.cpp).
#include "NvmCmdContext.h"
#include "Zr4Option.h"
#include "Zr4OptionTable.h"

#include <cstdio>
#include <initializer_list>

namespace {

const Zr4OptionRule* RuleOf(uint32_t option) {
  for (size_t i = 0; i < kZr4OptionRuleCount; ++i)
    if (kZr4OptionRules[i].option == option) return &kZr4OptionRules[i];
  return nullptr;
}

bool Zr4OptionRulesOneOf(uint64_t value, std::initializer_list<uint64_t> accepted) {
  for (uint64_t a : accepted)
    if (value == a) return true;
  return false;
}

// Refuses with the rule's message(s).
bool Zr4OptionRulesRefuse(const char* text, const char* more = nullptr) {
  print_msg(text, kMsgFailure);
  if (more != nullptr) print_msg(more, kMsgFailure);
  return false;
}

}  // namespace

bool is_valid_range(uint32_t value, uint32_t low, uint32_t high) {
  if (value >= low && value <= high) return true;
  char text[512];
  snprintf(text, sizeof text, "Invalid input value, %d is out of valid range [ %d - %d ].", static_cast<int>(value),
           static_cast<int>(low), static_cast<int>(high));
  return Zr4OptionRulesRefuse(text);
}

bool is_valid_option_value_Zr4(uint32_t option, uint64_t value) {
  const Zr4OptionRule* r = RuleOf(option);
  if (r == nullptr) return false;
  switch (r->rule) {
    case Zr4Rule::kRange:
      return is_valid_range(static_cast<uint32_t>(value), 0, r->high);
    case Zr4Rule::kZeroOr789:
      return Zr4OptionRulesOneOf(value, {0, 7, 8, 9}) || Zr4OptionRulesRefuse("Invalid input value, Valid input values: [ 0, 7, 8 and 9 ].");
    case Zr4Rule::kSpeedMask:
      return (value & 0x7F) != 0 ||
             Zr4OptionRulesRefuse("Invalid input value, Valid input values: [ 1, 2, 4, 8, 16, 32 and 64 ]. Value can be "
                    "logically ORed as well");
    case Zr4Rule::kLinkSpeed:
      return value <= 7 || Zr4OptionRulesRefuse("Invalid input value, Valid input values: [ 0, 1, 2 ,4, 5, 6 and 7 ].");
    case Zr4Rule::kFlowControl:
      return Zr4OptionRulesOneOf(value, {1, 2, 4, 6, 7}) ||
             Zr4OptionRulesRefuse("Invalid input value, Valid input values: [ 1, 2 and 4 ]",
                    "Combination of these valid values are also allowed. Example: 0x6, 0x7");
    case Zr4Rule::kSixteenBit:
      return value <= 0xFFFF || Zr4OptionRulesRefuse("Invalid input value, Valid input values: [ 0 to 0xFFFF ]");
    case Zr4Rule::kPortMode:
      return value <= 5 || (value >= 11 && value <= 15) ||
             Zr4OptionRulesRefuse("Invalid input value, Valid input values: [ 0, 1, 2, 3, 4, 5, 11, 12, 13, 14, and 15 ].");
    case Zr4Rule::kBootProtocol:
      return Zr4OptionRulesOneOf(value, {0, 3, 4, 7}) || Zr4OptionRulesRefuse("Invalid input value, Valid input values: [ 0, 3 ,4, and 7 ].");
    case Zr4Rule::kMac:
      return value > 0xFFFFFFFFull;
    case Zr4Rule::kProtocolMask:
      return (value & 0x1F) != 0 ||
             Zr4OptionRulesRefuse("Invalid input value, Valid input values: [ Ethernet(0x1), FCoE(0x2), iSCSI(0x4), RoCE(0x8), "
                    "iWarp(0x10) ].",
                    "Combination of these valid values are also allowed. Example: 0x19");
    case Zr4Rule::kFec:
      return Zr4OptionRulesOneOf(value, {0, 1, 2, 7}) || Zr4OptionRulesRefuse("Invalid input value, Valid input values: [ 0, 1, 2 and 7 ].");
    case Zr4Rule::kZeroOr5To15:
      return value == 0 || is_valid_range(static_cast<uint32_t>(value), 5, 15);
    case Zr4Rule::kAny:
      return true;
  }
  return false;
}
