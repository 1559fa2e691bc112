// Parsing of named options.
#include "OptionMap.h"

#include <set>

bool OptionMap::AddFlagOption(const char* name, bool* target) {
  if (name == nullptr || target == nullptr) return false;
  return mOptions.emplace(TslyStringT<char>(name), Entry{nullptr, target}).second;
}

bool OptionMap::AddValueOption(const char* name, TslyStringT<char>* target) {
  if (name == nullptr || target == nullptr) return false;
  return mOptions.emplace(TslyStringT<char>(name), Entry{target, nullptr}).second;
}

int OptionMap::Parse(const CmdArgs& args, size_t start, int* count) {
  if (count != nullptr) *count = 0;
  for (auto& option : mOptions) {
    if (option.second.flag != nullptr) *option.second.flag = false;
    if (option.second.value != nullptr) option.second.value->Empty();
  }
  std::set<TslyStringT<char>> seen;
  for (size_t i = start; i < args.size(); ++i) {
    if (!seen.insert(args[i]).second) return 1;
    auto option = mOptions.find(args[i]);
    if (option == mOptions.end()) return 1;
    if (option->second.flag != nullptr) {
      *option->second.flag = true;
      continue;
    }
    if (i + 1 >= args.size()) return 1;
    TslyStringT<char> value = args[++i];
    if (mbLowerCaseValues) value.MakeLower();
    *option->second.value = value;
  }
  if (count != nullptr) *count = static_cast<int>(seen.size());
  return 0;
}
