/*
 * One table ties each family to its word and its driver name; two getters search it by enum value,
 * and the parser matches the word exactly, case included.
 */
#include "SimAdapter.h"

namespace vtdm {
namespace {

struct FamilyRow {
  SimFamily family;
  const char* name;
  const char* driver;
};

constexpr FamilyRow kFamilies[] = {
    {SimFamily::kWexa, "wexa", "wx3"},
    {SimFamily::kSecondGen, "secondgen", "kzx2"},
    {SimFamily::kMorvik, "morvik", "kzx2x"},
    {SimFamily::kZr4, "zr4", "ozde"},
    {SimFamily::kOther, "other", "nicx"},
};

const FamilyRow& Row(SimFamily f) {
  for (const FamilyRow& r : kFamilies)
    if (r.family == f) return r;
  // A value without a row gets the first one, kWexa, so the getters' strings are never null.
  return kFamilies[0];
}

}  // namespace

const char* SimFamilyName(SimFamily f) { return Row(f).name; }
const char* SimFamilyDriver(SimFamily f) { return Row(f).driver; }

bool ParseSimFamily(const std::string& word, SimFamily* out) {
  for (const FamilyRow& r : kFamilies) {
    if (word == r.name) {
      // A null out just asks whether the word is known.
      if (out != nullptr) *out = r.family;
      return true;
    }
  }
  return false;
}

}  // namespace vtdm
