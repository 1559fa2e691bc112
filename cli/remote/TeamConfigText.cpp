// A team configuration's text between its fixed record and the wire's
// counted buffer (AgentClient.h).
#include "AgentClient.h"

#include <cstring>

namespace {

// The most characters a text carries: its record keeps room for the
// terminator.
constexpr size_t kTeamTextMax = sizeof(RpcTeamConfigText::acConfig) - 1;

}  // namespace

void CopyTeamConfigText(RpcTeamConfigText* text, TeamConfig* wire, int toText) {
  if (text == nullptr || wire == nullptr) return;
  if (toText != 0) {
    memset(text, 0, sizeof *text);
    text->iLength = wire->iLength;
    const char* from = wire->acConfig.acConfig_val;
    if (from == nullptr || wire->iLength <= 0) return;
    size_t n = strnlen(from, wire->acConfig.acConfig_len);
    if (n > kTeamTextMax) n = kTeamTextMax;
    memcpy(text->acConfig, from, n);
    text->bytes = static_cast<uint32_t>(n);
    return;
  }
  char* into = wire->acConfig.acConfig_val;
  if (into == nullptr || text->iLength <= 0) return;
  size_t n = static_cast<size_t>(text->iLength);
  if (n > kTeamTextMax) n = kTeamTextMax;
  // The buffer holds n characters: the text up to its terminator, NULs after.
  const size_t length = strnlen(text->acConfig, n);
  memcpy(into, text->acConfig, length);
  memset(into + length, 0, n - length);
  wire->acConfig.acConfig_len = static_cast<u_int>(n);
}
