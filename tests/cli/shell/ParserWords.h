// The command-line parser's tests: words given as plain strings and the
// words the parser left, read back the same way.
#ifndef VTDM_TESTS_CLI_SHELL_PARSER_WORDS_H
#define VTDM_TESTS_CLI_SHELL_PARSER_WORDS_H

#include "CmdLineParser.h"

#include <string>
#include <vector>

namespace vtdm_test {

typedef std::vector<std::string> Words;

inline CmdArgs Args(const Words& words) {
  CmdArgs args;
  for (const std::string& w : words) args.push_back(TslyStringT<char>(w.c_str()));
  return args;
}

inline Words Left(const CmdLineParser& parser) {
  Words out;
  for (const TslyStringT<char>& w : parser.GetArgs()) out.push_back(w.GetString());
  return out;
}

}  // namespace vtdm_test

#endif
