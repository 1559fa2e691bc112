#include "CoreString.h"

#include <cstring>
#include <string>

#include "AgentLog.h"

int CoreReplaceString(const char* source, const char* search, const char* replacement, char* output) {
  if (source == nullptr || search == nullptr || replacement == nullptr || output == nullptr) return -1;
  const size_t sourceLength = strlen(source);
  const size_t searchLength = strlen(search);
  if (sourceLength == 0 || sourceLength > kCoreReplaceSourceMax || searchLength == 0) {
    Log(VTLX_INFO, "ReplaceString: search for string to strWanted %s\n", search);
    Log(VTLX_INFO, "ReplaceString: strWanted with string %s\n", replacement);
    return -1;
  }
  const long growth = static_cast<long>(strlen(replacement)) - static_cast<long>(searchLength);
  std::string result;
  long count = 0;
  const char* rest = source;
  for (const char* hit; (hit = strstr(rest, search)) != nullptr; rest = hit + searchLength) {
    ++count;
    if (static_cast<long>(sourceLength) + count * growth > static_cast<long>(kCoreReplaceResultMax)) return -1;
    result.append(rest, static_cast<size_t>(hit - rest));
    result += replacement;
  }
  result += rest;
  Log(VTLX_INFO, "ReplaceString: newStr = %s\n", result.c_str());
  // At most kCoreReplaceSourceMax characters: the whole source, or a result
  // held to kCoreReplaceResultMax above.
  memcpy(output, result.c_str(), result.size() + 1);
  return 0;
}
