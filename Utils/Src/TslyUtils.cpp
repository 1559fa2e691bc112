#include "TslyUtils.h"

#include "TslyDebug.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace {
constexpr int kEINVAL = 22;
constexpr int kERANGE = 34;
constexpr size_t kAllOnes = static_cast<size_t>(-1);
}  // namespace

uint32_t Wt3ComputeCrc32(const uint8_t* pBuffer, uint32_t uBufSize, uint32_t uCrcIn) {
  uint32_t crc = uCrcIn;
  if (pBuffer == nullptr) return crc;
  for (uint32_t i = 0; i < uBufSize; ++i) {
    uint32_t byte = pBuffer[i];
    for (int bit = 0; bit < 8; ++bit) {
      if ((crc ^ byte) & 1u)
        crc = (crc >> 1) ^ 0xEDB88320u;
      else
        crc >>= 1;
      byte >>= 1;
    }
  }
  return crc;
}

int strcat_s(char* dest, size_t destSize, const char* src) {
  const int32_t size = static_cast<int32_t>(destSize);
  if (dest == nullptr || src == nullptr || size <= 0) return kEINVAL;
  const void* nul = memchr(dest, '\0', static_cast<size_t>(size));
  if (nul == nullptr) return kEINVAL;
  const size_t destLen = static_cast<const char*>(nul) - dest;
  const size_t srcLen = strlen(src);
  if (static_cast<size_t>(size) < destLen + srcLen + 1) return kERANGE;
  memcpy(dest + destLen, src, srcLen + 1);
  return 0;
}

int strncpy_s(char* dest, size_t numOfElem, const char* src, size_t count) {
  if (dest == nullptr || src == nullptr || numOfElem == 0) return kEINVAL;
  const int32_t room = static_cast<int32_t>(numOfElem);
  size_t n = strlen(src);
  if (count != kAllOnes && count < n) n = count;
  if (room <= 0 || static_cast<int64_t>(n) + 1 > room) {
    if (count != kAllOnes || room <= 0) {
      dest[0] = '\0';
      return kEINVAL;
    }
    n = static_cast<size_t>(room) - 1;  // as much as fits
  }
  memcpy(dest, src, n);
  dest[n] = '\0';
  return 0;
}

bool IPv6StrToNum(const char* strAddr, uint8_t addr[16]) {
  if (strAddr == nullptr || addr == nullptr) return false;
  return inet_pton(AF_INET6, strAddr, addr) == 1;
}

bool IsIPv6Addr(const char* strAddr) {
  uint8_t addr[16];
  return IPv6StrToNum(strAddr, addr);
}

bool IPv4StrToNum(const char* strAddr, uint32_t& uAddr) {
  if (strAddr == nullptr) return false;
  struct in_addr a;
  if (inet_pton(AF_INET, strAddr, &a) != 1) return false;
  memcpy(&uAddr, &a, sizeof uAddr);  // network order: first octet lowest in memory
  return true;
}

bool IsIPv4Addr(const char* strAddr) {
  uint32_t a;
  return IPv4StrToNum(strAddr, a);
}

bool IPv6NumToStr(const uint8_t addr[16], TslyString& strAddr) {
  LINENO_LOG.Print(8, "IPv6NumToStr: In.\n");
  char buf[128];
  if (addr == nullptr || inet_ntop(AF_INET6, addr, buf, sizeof buf) == nullptr) {
    LINENO_LOG.Print(8, "IPv6NumToStr: inet_ntop return NULL.\n");
    return false;
  }
  strAddr = buf;
  return true;
}

bool IPv4NumToStr(uint32_t uAddr, TslyString& strAddr) {
  char buf[128];
  struct in_addr a;
  memcpy(&a, &uAddr, sizeof uAddr);
  if (inet_ntop(AF_INET, &a, buf, sizeof buf) == nullptr) return false;
  strAddr = buf;
  return true;
}

bool IPv4NumToStr(const uint8_t addr[4], TslyString& strAddr) {
  if (addr == nullptr) return false;
  uint32_t u;
  memcpy(&u, addr, sizeof u);
  return IPv4NumToStr(u, strAddr);
}
