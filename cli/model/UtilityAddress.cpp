// Network address routines of the command line utility.
#include "Utility.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

Utility gUtil;

namespace {

void PrintToStderr(const char* text) { std::fputs(text, stderr); }
Utility::ConsoleErrorPrinter g_consoleError = PrintToStderr;

void ConsoleError(const char* text) {
  if (g_consoleError) g_consoleError(text);
}

// Copies a text into a fixed field, cut to fit, always terminated.
template <size_t N>
void UtilityAddressCopyField(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text ? text : "");
}

bool IsLinkLocal(const char* text) { return strncasecmp(text, "fe80:", 5) == 0; }

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (std::tolower(static_cast<unsigned char>(c)) - 'a') + 10;
}

uint8_t g_hexBytes[128];
char g_printable[256];

}  // namespace

void Utility::SetConsoleErrorPrinter(ConsoleErrorPrinter printer) {
  g_consoleError = printer ? printer : PrintToStderr;
}

bool Utility::ParseIPv4Address(const char* text, uint32_t* address) const {
  in_addr a{};
  if (!text || inet_pton(AF_INET, text, &a) != 1) return false;
  if (address) *address = a.s_addr;
  return true;
}

bool Utility::IsValidIPv4Address(const char* text, uint32_t* address) const {
  uint32_t value = 0;
  if (!ParseIPv4Address(text, &value)) return false;
  const uint8_t first = reinterpret_cast<const uint8_t*>(&value)[0];
  if (first == 0 || first == 127 || first > 223) return false;
  if (address) *address = value;
  return true;
}

bool Utility::IsValidIPv6Address(const char* text, uint8_t* address16) const {
  in6_addr a{};
  if (!text || inet_pton(AF_INET6, text, &a) != 1) return false;
  if (address16) std::memcpy(address16, &a, 16);
  return true;
}

uint32_t Utility::StringToIPAddress(const char* text, ModelIPAddress* out) const {
  uint32_t v4 = 0;
  uint8_t v6[16];
  if (IsValidIPv4Address(text, &v4)) {
    out->Family = kModelFamilyIPv4;
    std::memcpy(out->Address, &v4, 4);
    return 0;
  }
  if (IsValidIPv6Address(text, v6)) {
    out->Family = kModelFamilyIPv6;
    std::memcpy(out->Address, v6, 16);
    return 0;
  }
  return kNoAddress;
}

uint32_t Utility::TypedAddressToIPAddress(const TypedAddress& typed, ModelIPAddress* out) const {
  if (typed.Kind == 1) {
    out->Family = kModelFamilyIPv4;
    std::memcpy(out->Address, typed.Bytes, 4);
    return 0;
  }
  if (typed.Kind == 2) {
    out->Family = kModelFamilyIPv6;
    std::memcpy(out->Address, typed.Bytes, 16);
    return 0;
  }
  return StringToIPAddress(typed.Text.GetString(), out);
}

Utility::Text Utility::IPv4ToString(uint32_t address) const {
  Text text;
  if (address == 0) return text;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&address);
  text.Format("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

Utility::Text Utility::IPv6ToString(const uint8_t* address16) const {
  static const uint8_t kUnspecified[16] = {};
  if (!address16 || std::memcmp(address16, kUnspecified, 16) == 0) return Text();
  char buffer[128] = {};
  if (!inet_ntop(AF_INET6, address16, buffer, sizeof buffer)) return Text();
  return Text(buffer);
}

Utility::Text Utility::SockAddrToString(const ModelIPAddress& address, bool addressOnly) const {
  Text text;
  if (address.Family == kModelFamilyIPv4) {
    text.Format("%d.%d.%d.%d", address.Address[0], address.Address[1], address.Address[2],
                address.Address[3]);
  } else {
    text = IPv6ToString(address.Address);
  }
  if (!addressOnly) {
    Text withPort;
    withPort.Format("%s:%u", text.GetString(), address.Port);
    return withPort;
  }
  return text;
}

Utility::Text Utility::IPAddrToString(const ModelShortIPAddress& address) const {
  if (address.Family == kModelFamilyIPv4) {
    uint32_t v4 = 0;
    std::memcpy(&v4, address.Address, 4);
    return IPv4ToString(v4);
  }
  if (address.Family == kModelFamilyIPv6) return IPv6ToString(address.Address);
  return Text();
}

Utility::Text Utility::SockAddrIn6ToString(const void* sockaddrIn6) const {
  if (!sockaddrIn6) return Text();
  sockaddr_in6 sa{};
  std::memcpy(&sa, sockaddrIn6, sizeof sa);
  return IPv6ToString(reinterpret_cast<const uint8_t*>(&sa.sin6_addr));
}

Utility::Text Utility::IPv6AddrEntryToString(const ModelIPv6AddrEntry& entry) const {
  return SockAddrIn6ToString(entry.SockAddr);
}

bool Utility::IsSameIPAddress(bool withPort, const ModelIPAddress& a,
                              const ModelIPAddress& b) const {
  if (withPort && a.Port != b.Port) return false;
  if (a.Family != b.Family) return false;
  if (a.Family == kModelFamilyIPv4 && std::memcmp(a.Address, b.Address, 4) == 0) return true;
  return std::memcmp(a.Address, b.Address, 16) == 0;
}

bool Utility::NormalizeIPv4Text(const char* text, Text& out) const {
  out = text;  // null gives an empty text
  const size_t length = text ? std::strlen(text) : 0;
  if (length < 7 || length > 15 || std::strpbrk(text, " \t") != nullptr) return false;
  unsigned n[4];
  char extra;
  if (std::sscanf(text, "%u.%u.%u.%u%c", &n[0], &n[1], &n[2], &n[3], &extra) != 4) return false;
  out.Format("%u.%u.%u.%u", n[0], n[1], n[2], n[3]);
  return true;
}

bool Utility::IsNumberInRange(const char* text, int min, int max) const {
  if (!text) return false;
  // Read digit by digit, saturating, so that a long run of digits cannot overflow.
  long long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    if (value <= 0xFFFFFFFFLL) value = value * 10 + (*p - '0');
  }
  return value >= min && value <= max;
}

bool Utility::IsValidIPv4Text(const char* text) const {
  if (!text) return false;
  int parts = 0;
  const char* start = text;
  for (;;) {
    const char* dot = std::strchr(start, '.');
    std::string part = dot ? std::string(start, dot) : std::string(start);
    if (!IsNumberInRange(part.c_str(), 0, 255)) return false;
    ++parts;
    if (!dot) break;
    start = dot + 1;
  }
  return parts == 4;
}

uint32_t Utility::ResolveHostName(const char* name, Text& out) const {
  out.Empty();
  if (!name) return 1;
  hostent entry{};
  hostent* result = nullptr;
  char work[8192];
  int error = 0;
  if (gethostbyname_r(name, &entry, work, sizeof work, &result, &error) != 0 || !result ||
      result->h_addrtype != AF_INET || !result->h_addr_list || !result->h_addr_list[0])
    return 1;
  char dotted[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, result->h_addr_list[0], dotted, sizeof dotted)) return 1;
  out = dotted;
  return 0;
}

bool Utility::HexStringToMac(const char* text, uint8_t* mac6) const {
  if (!text || !mac6) return false;
  for (int i = 0; i < 6; ++i) {
    const char high = text[2 * i];
    if (!IsHexDigit(high)) return false;
    const char low = text[2 * i + 1];
    if (!IsHexDigit(low)) return false;
    mac6[i] = static_cast<uint8_t>(HexValue(high) * 16 + HexValue(low));
  }
  return true;
}

bool Utility::ParseWwnText(const char* text, uint8_t* wwn8) const {
  if (!text || !wwn8) return false;
  int colons = 0;
  for (const char* p = text; *p; ++p) colons += (*p == ':');
  if (colons != 7) {
    ConsoleError("Eight hex values have to be specified with colon as delimiter\n");
    return false;
  }
  for (const char* p = text; *p; ++p) {
    if (*p != ':' && !IsHexDigit(*p)) {
      ConsoleError("One or more values in between colons are not valid hex numbers\n");
      return false;
    }
  }
  const char* start = text;
  for (int i = 0; i < 8; ++i) {
    const char* end = std::strchr(start, ':');
    if (!end) end = start + std::strlen(start);
    const size_t length = static_cast<size_t>(end - start);
    if (length < 1 || length > 2) return false;
    char part[3] = {};
    std::memcpy(part, start, length);
    unsigned value = 0;
    std::sscanf(part, "%x", &value);
    wwn8[i] = static_cast<uint8_t>(value);
    start = *end ? end + 1 : end;
  }
  return true;
}

const uint8_t* Utility::HexTextToBytes(const char* text) const {
  std::memset(g_hexBytes, 0, sizeof g_hexBytes);
  if (!text) return g_hexBytes;
  const size_t digits = std::min<size_t>(std::strlen(text), 40);
  size_t out = 0;
  for (size_t i = 0; i < digits; i += 2) {
    // A pair is read up to its first character that is no hexadecimal digit.
    unsigned value = 0;
    for (size_t j = i; j < i + 2 && j < digits && IsHexDigit(text[j]); ++j)
      value = value * 16 + static_cast<unsigned>(HexValue(text[j]));
    g_hexBytes[out++] = static_cast<uint8_t>(value);
  }
  g_hexBytes[out] = 0;
  return g_hexBytes;
}

const char* Utility::BytesToPrintableText(const uint8_t* bytes, uint32_t count, bool* isBinary,
                                          bool networkOrder) const {
  if (networkOrder) count = ntohl(count);
  bool binary = false;
  if (count > 20) count = 20;
  std::memset(g_printable, 0, sizeof g_printable);
  if (!bytes) count = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (bytes[i] < 32 || bytes[i] > 127) binary = true;
  for (uint32_t i = 0; i < count; ++i) {
    if (binary)
      std::snprintf(g_printable + 2 * i, 3, "%02X", bytes[i]);
    else
      g_printable[i] = static_cast<char>(bytes[i]);
  }
  if (isBinary) *isBinary = binary;
  return g_printable;
}

void Utility::TextToByteString(const char* text, uint8_t* data20, uint32_t* length, bool isHex,
                               bool networkOrder) const {
  std::memset(data20, 0, 20);
  uint32_t n = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
  if (isHex) n /= 2;
  if (n > 20) n = 20;
  if (n) std::memcpy(data20, isHex ? HexTextToBytes(text) : reinterpret_cast<const uint8_t*>(text), n);
  *length = networkOrder ? htonl(n) : n;
}

Utility::Text Utility::PrefixLengthToIPv6Mask(int prefixLength) const {
  static const uint8_t kPartial[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
  if (prefixLength <= 0) return Text();
  if (prefixLength > 128) prefixLength = 128;
  uint8_t mask[16] = {};
  const int full = prefixLength / 8;
  for (int i = 0; i < full; ++i) mask[i] = 0xFF;
  if (prefixLength % 8) mask[full] = kPartial[prefixLength % 8];
  return IPv6ToString(mask);
}

bool Utility::IPv6MaskToPrefixLength(const char* text, int* length) const {
  *length = 0;
  if (!text) return false;
  Text mask(text);
  mask.Trim();
  mask.MakeLower();
  if (mask.IsEmpty()) return true;
  if (!IsValidIPv6Address(mask.GetString())) return false;
  bool inRun = true;
  int bits = 0;
  for (const char* p = mask.GetString(); *p; ++p) {
    if (*p == ':') continue;
    if (inRun && *p == 'f') {
      bits += 4;
      continue;
    }
    if (inRun && (*p == 'e' || *p == 'c' || *p == '8' || *p == '0')) {
      bits += (*p == 'e') ? 3 : (*p == 'c') ? 2 : (*p == '8') ? 1 : 0;
      inRun = false;
      continue;
    }
    if (!inRun && *p == '0') continue;
    *length = 0;
    return false;
  }
  *length = bits;
  return true;
}

bool Utility::GetLocalBroadcastAddresses(std::vector<Text>& out) const {
  out.clear();
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd <= 0) {
    if (fd == 0) close(fd);
    return false;
  }
  std::vector<char> buffer(8000);
  ifconf conf{};
  conf.ifc_len = static_cast<int>(buffer.size());
  conf.ifc_buf = buffer.data();
  if (ioctl(fd, SIOCGIFCONF, &conf) < 0) {
    close(fd);
    return false;
  }
  const int count = conf.ifc_len / static_cast<int>(sizeof(ifreq));
  for (int i = 0; i < count; ++i) {
    ifreq request;
    std::memcpy(&request, buffer.data() + i * sizeof(ifreq), sizeof request);
    if (request.ifr_addr.sa_family != AF_INET) continue;
    ifreq query = request;
    if (ioctl(fd, SIOCGIFFLAGS, &query) < 0) continue;
    if (!(query.ifr_flags & IFF_UP) || (query.ifr_flags & IFF_LOOPBACK)) continue;
    query = request;
    if (ioctl(fd, SIOCGIFADDR, &query) < 0) continue;
    query = request;
    if (ioctl(fd, SIOCGIFBRDADDR, &query) < 0) continue;
    sockaddr_in broadcast{};
    std::memcpy(&broadcast, &query.ifr_broadaddr, sizeof broadcast);
    char dotted[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &broadcast.sin_addr, dotted, sizeof dotted)) continue;
    bool known = false;
    for (const Text& t : out) known = known || t == dotted;
    if (!known) out.push_back(Text(dotted));
  }
  close(fd);
  return true;
}

uint32_t Utility::GetDiscoveryIPRange(const char* first, const char* last, bool* isIPv4,
                                      uint8_t* firstV4, uint8_t* lastV4, uint8_t* firstV6,
                                      uint8_t* lastV6) const {
  *isIPv4 = false;
  std::memset(firstV4, 0, 4);
  std::memset(lastV4, 0, 4);
  std::memset(firstV6, 0, 16);
  std::memset(lastV6, 0, 16);
  Text a, b;
  NormalizeIPv4Text(first, a);
  NormalizeIPv4Text(last, b);
  if (a.IsEmpty()) return IPRange_BadFirst;
  if (b.IsEmpty()) return IPRange_BadLast;
  uint32_t v4 = 0;
  if (IsValidIPv4Address(a.GetString(), &v4)) {
    std::memcpy(firstV4, &v4, 4);
    *isIPv4 = true;
  } else if (!IsValidIPv6Address(a.GetString(), firstV6)) {
    return IPRange_BadFirst;
  }
  if (*isIPv4) {
    if (!IsValidIPv4Address(b.GetString(), &v4)) return IPRange_BadLast;
    std::memcpy(lastV4, &v4, 4);
    return std::memcmp(firstV4, lastV4, 3) == 0 ? IPRange_Ok : IPRange_NotLastByte;
  }
  if (!IsValidIPv6Address(b.GetString(), lastV6)) return IPRange_BadLast;
  return std::memcmp(firstV6, lastV6, 15) == 0 ? IPRange_Ok : IPRange_NotLastByte;
}

uint32_t Utility::CheckDiscoveryIPRange(const char* first, const char* last,
                                        bool* isIPv4) const {
  bool v4 = false;
  uint8_t f4[4], l4[4], f6[16], l6[16];
  const uint32_t result = GetDiscoveryIPRange(first, last, &v4, f4, l4, f6, l6);
  if (isIPv4) *isIPv4 = v4;
  return result;
}

uint32_t Utility::AddIPAddressWithMask(AdapterIpConfiguration& config, const char* address,
                                       const char* mask) const {
  if (IsValidIPv4Text(address)) {
    AdapterIpConfiguration::IPv4WithMask entry{};
    UtilityAddressCopyField(entry.Address, address);
    UtilityAddressCopyField(entry.Mask, mask);
    config.IPv4Addresses.push_back(entry);
    config.AddressAdded = 1;
    return 0;
  }
  if (IsValidIPv6Address(address)) {
    if (IsLinkLocal(address)) return 0;
    AdapterIpConfiguration::IPv6WithPrefix entry{};
    UtilityAddressCopyField(entry.Address, address);
    UtilityAddressCopyField(entry.Prefix, mask);
    config.IPv6Addresses.push_back(entry);
    config.AddressAdded = 1;
    return 0;
  }
  return kNotAnAddress;
}

namespace {

uint32_t AddToLists(const Utility& util, const char* address,
                    std::vector<AdapterIpConfiguration::IPv4Text>& v4,
                    std::vector<AdapterIpConfiguration::IPv6Text>& v6) {
  if (util.IsValidIPv4Text(address)) {
    AdapterIpConfiguration::IPv4Text entry{};
    UtilityAddressCopyField(entry.Address, address);
    v4.push_back(entry);
    return 0;
  }
  if (util.IsValidIPv6Address(address)) {
    if (IsLinkLocal(address)) return 0;
    AdapterIpConfiguration::IPv6Text entry{};
    UtilityAddressCopyField(entry.Address, address);
    v6.push_back(entry);
    return 0;
  }
  return Utility::kNotAnAddress;
}

}  // namespace

uint32_t Utility::AddGatewayAddress(AdapterIpConfiguration& config, const char* address) const {
  return AddToLists(*this, address, config.IPv4Gateways, config.IPv6Gateways);
}

uint32_t Utility::AddDnsServerAddress(AdapterIpConfiguration& config,
                                      const char* address) const {
  return AddToLists(*this, address, config.IPv4DnsServers, config.IPv6DnsServers);
}
