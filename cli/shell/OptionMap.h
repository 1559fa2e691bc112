// Named options over a command's words: flag options (present or not) and
// value options (the next word is the value).
#ifndef VTDM_CLI_SHELL_OPTION_MAP_H
#define VTDM_CLI_SHELL_OPTION_MAP_H

#include <map>

#include "CmdProcessor.h"

class OptionMap {
 public:
  // lowerCaseValues: values are stored lower-cased.
  explicit OptionMap(bool lowerCaseValues = false) : mbLowerCaseValues(lowerCaseValues) {}

  // False when the name is null or already registered (or the target null).
  bool AddFlagOption(const char* name, bool* target);
  bool AddValueOption(const char* name, TslyStringT<char>* target);

  // Resets every target, then reads args from start on: each word must be a
  // registered option used once, a value option takes the next word. 0 on
  // success (count, when given, receives the number of options seen), 1 on
  // failure (targets set before it keep their values).
  int Parse(const CmdArgs& args, size_t start, int* count);

 private:
  struct Entry {
    TslyStringT<char>* value;
    bool* flag;
  };
  std::map<TslyStringT<char>, Entry> mOptions;  // names compare exactly
  bool mbLowerCaseValues;
};

#endif
