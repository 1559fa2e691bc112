#include "AgentAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace {

// The text of an address of the family, copied only when it fits the
// caller's buffer with its terminator.
int NumToStr(int family, const void* address, char* text, size_t size) {
  char local[64];
  if (inet_ntop(family, address, local, sizeof local) == nullptr) return 0;
  const size_t n = strlen(local);
  if (text == nullptr || n >= size) return 0;
  memcpy(text, local, n + 1);
  return 1;
}

}  // namespace

int VTLX_VtDM_IPv4NumToStr(VtDM_UINT32 address, char* text, size_t size) {
  return NumToStr(AF_INET, &address, text, size);
}

int VTLX_VtDM_IPv6NumToStr(const VtDM_UINT8* address, char* text, size_t size) {
  return address == nullptr ? 0 : NumToStr(AF_INET6, address, text, size);
}

int VTLX_VtDM_IPv4StrToNum(const char* text, VtDM_UINT32* address) {
  in_addr parsed;
  if (text == nullptr || inet_pton(AF_INET, text, &parsed) <= 0) return 0;
  memcpy(address, &parsed, sizeof *address);
  return 1;
}

int VTLX_VtDM_IPv6StrToNum(const char* text, VtDM_UINT8* address) {
  in6_addr parsed;
  if (text == nullptr || inet_pton(AF_INET6, text, &parsed) <= 0) return 0;
  memcpy(address, &parsed, sizeof parsed);
  return 1;
}

int VTLX_VtDM_IsIPv4Addr(const char* text) {
  VtDM_UINT32 address;
  return VTLX_VtDM_IPv4StrToNum(text, &address);
}

int VTLX_VtDM_IsIPv6Addr(const char* text) {
  VtDM_UINT8 address[16];
  return VTLX_VtDM_IPv6StrToNum(text, address);
}
