// The privilege tokens of the raw-access entry points. They keep a caller
// from reaching NVRAM, firmware or NIC memory by mistake; they are not an
// authorisation. Both are settings whose defaults are built in: the access
// token, which the firmware front end passes, and a second token that is
// known only to be refused.
#include "ServiceInternal.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <strings.h>

const char kVtmapiDefaultAccessToken[39] = "{6B1E3A2C-5D4F-4E8A-9C7B-2F1D0E3A4B5C}";
const char kVtmapiDefaultRefusedToken[39] = "{0F9E8D7C-6B5A-4938-8271-605F4E3D2C1B}";

namespace {

std::mutex g_tokenMutex;
char g_access[39] = "{6B1E3A2C-5D4F-4E8A-9C7B-2F1D0E3A4B5C}";
char g_refused[39] = "{0F9E8D7C-6B5A-4938-8271-605F4E3D2C1B}";

// A 38-character GUID text: braces around 8-4-4-4-12 hexadecimal digits.
bool IsGuidText(const char* t) {
  if (t == nullptr || strlen(t) != 38 || t[0] != '{' || t[37] != '}') return false;
  for (int i = 1; i < 37; i++) {
    bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? t[i] != '-' : !isxdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

VTMAPI_STATUS Set(char* slot, const char* other, const char* token, const char* builtIn) {
  std::lock_guard<std::mutex> g(g_tokenMutex);
  if (token == nullptr) token = builtIn;
  if (!IsGuidText(token) || strcasecmp(token, other) == 0) return VTMAPI_INVALID_PARAMETER;
  memcpy(slot, token, 39);
  return VTMAPI_OK;
}

}  // namespace

const char* VtmapiGetAccessToken(void) { return g_access; }

VTMAPI_STATUS VtmapiSetAccessToken(const char* token) {
  return Set(g_access, g_refused, token, kVtmapiDefaultAccessToken);
}

VTMAPI_STATUS VtmapiSetRefusedToken(const char* token) {
  return Set(g_refused, g_access, token, kVtmapiDefaultRefusedToken);
}

TokenKind CheckToken(const char* token) {
  if (token == nullptr) return TokenKind::kUnknown;
  std::lock_guard<std::mutex> g(g_tokenMutex);
  if (strcasecmp(token, g_access) == 0) return TokenKind::kAccess;
  if (strcasecmp(token, g_refused) == 0) return TokenKind::kRefused;
  return TokenKind::kUnknown;
}
