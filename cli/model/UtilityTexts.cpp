// Conversions, driver version tests and message texts of the command line
// utility. Stateless apart from the two text areas of BytesToHex and
// BytesToText, which stay valid until the next call of the same operation.
#include "Utility.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "HostApi.h"
#include "UtilityTables.h"

namespace {

constexpr uint32_t kOsLinux = 1;
constexpr uint32_t kOsWindows = 0;
constexpr uint32_t kNotSupported = 33;

// Both text areas hold 256 bytes: 127 bytes as hexadecimal digits, or 255
// characters, and a terminator.
constexpr uint32_t kAreaSize = 256;
constexpr uint32_t kHexBytesMax = (kAreaSize - 1) / 2;
char g_hexArea[kAreaSize];
char g_textArea[kAreaSize];

// The numbers of a driver version text, one per token. Tokens are separated
// by runs of '.', '-', ' ', 'D', 'B' and 'G'; a token counts by its leading
// digits (0 without any). The text is judged on its first 511 characters.
std::vector<uint64_t> VersionNumbers(const char* text) {
  char copy[512] = {};
  if (text != nullptr) std::snprintf(copy, sizeof copy, "%s", text);
  std::vector<uint64_t> numbers;
  const char* p = copy;
  auto isSeparator = [](char c) { return std::strchr(".- DBG", c) != nullptr && c != '\0'; };
  while (*p != '\0') {
    while (*p != '\0' && isSeparator(*p)) ++p;
    if (*p == '\0') break;
    uint64_t value = 0;
    bool digits = true;
    for (; *p != '\0' && !isSeparator(*p); ++p) {
      if (digits && *p >= '0' && *p <= '9') {
        if (value < 100000000000ULL) value = value * 10 + static_cast<uint64_t>(*p - '0');
      } else {
        digits = false;
      }
    }
    numbers.push_back(value);
  }
  return numbers;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---- driver version texts ----

bool Utility::IsMinimumDriverVersion(uint32_t osKind, const char* version) const {
  if (osKind == kOsLinux) return false;
  const std::vector<uint64_t> n = VersionNumbers(version);
  if (n.size() >= 1 && n[0] >= 3) return true;
  if (n.size() >= 2 && n[0] == 2 && n[1] >= 1) return true;
  if (n.size() >= 3 && n[0] == 2 && n[1] == 0 && n[2] >= 1001) return true;
  if (n.size() >= 4 && n[0] == 2 && n[1] == 0 && n[2] == 1000 && n[3] >= 61) return true;
  return false;
}

bool Utility::IsDriverVersion8_10OrLater(uint32_t osKind, const char* version) const {
  const uint64_t third = osKind == kOsWindows ? 4 : 2;
  const std::vector<uint64_t> n = VersionNumbers(version);
  if (n.size() >= 1 && n[0] > 8) return true;
  if (n.size() >= 2 && n[0] == 8 && n[1] > 10) return true;
  if (n.size() >= 3 && n[0] == 8 && n[1] == 10 && n[2] > third) return true;
  if (n.size() >= 4 && n[0] == 8 && n[1] == 10 && n[2] == third) return true;
  return false;
}

// ---- integers ----

// A step or divisor of 0 answers 0 rather than stopping the program.
uint32_t Utility::RoundUpToMultiple(uint32_t value, uint32_t step) const {
  if (step == 0) return 0;
  return step * ((value + step - 1) / step);
}

uint32_t Utility::DivideRoundUp(uint32_t value, uint32_t divisor) const {
  if (divisor == 0) return 0;
  return (value + divisor - 1) / divisor;
}

namespace {
// The integer part of a non-negative single-precision value, held to 32 bits.
uint32_t WholePart(float value) {
  if (!(value < 4294967296.0f)) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(value);
}
}  // namespace

uint32_t Utility::DivideRounded(uint32_t value, uint32_t divisor) const {
  if (divisor == 0) return 0;
  const float quotient = static_cast<float>(value) / static_cast<float>(divisor);
  return WholePart(0.5f + quotient);
}

uint32_t Utility::Percent(uint32_t part, uint32_t whole) const {
  if (whole == 0) return 0;
  const float product = static_cast<float>(part) * 100.0f;
  return WholePart(0.5f + product / static_cast<float>(whole));
}

int32_t Utility::HighestBitIndex(uint32_t value) const {
  for (int32_t i = 31; i >= 0; --i)
    if ((value >> i) & 1u) return i;
  return -1;
}

uint16_t Utility::ByteSwap16(uint16_t value) const {
  return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t Utility::ByteSwap32(uint32_t value) const {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

void Utility::IPv4ToBytes(uint32_t address, uint8_t* bytes4) const {
  for (int i = 0; i < 4; ++i) bytes4[i] = static_cast<uint8_t>(address >> (8 * i));
}

// -1 for a mask of at least eight leading one bits followed only by zero
// bits; otherwise the index of the octet holding the first bit at fault.
int32_t Utility::GetLastNonZeroOctetIndex(uint32_t address) const {
  const uint32_t v = ByteSwap32(address);
  bool seen = false;
  for (int32_t i = 0; i < 32; ++i) {
    const bool bit = ((v >> i) & 1u) != 0;
    if (seen && !bit) return 3 - i / 8;
    if (bit || i >= 23) seen = true;
  }
  return -1;
}

int32_t Utility::ParseDecimalField(const char* chars, uint32_t count) const {
  Text field;
  for (uint32_t i = 0; chars != nullptr && i < count && chars[i] != '\0'; ++i) field.AppendChar(chars[i]);
  const char* start = field.GetString();
  char* end = nullptr;
  const long value = std::strtol(start, &end, 10);
  if (end != nullptr && *end != '\0') return -1;
  return static_cast<int32_t>(value);
}

// ---- texts ----

void Utility::MacToHexString(const uint8_t* mac6, char* digits12) const {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 6; ++i) {
    digits12[2 * i] = kDigits[mac6[i] >> 4];
    digits12[2 * i + 1] = kDigits[mac6[i] & 0xF];
  }
}

void Utility::Mac48ToText(Text& out, uint64_t value) const {
  uint8_t b[6];
  for (int i = 0; i < 6; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  out.Format("%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

void Utility::WWNToString(Text& out, const uint8_t* wwn8) const {
  out.Format("%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", wwn8[0], wwn8[1], wwn8[2], wwn8[3],
             wwn8[4], wwn8[5], wwn8[6], wwn8[7]);
}

void Utility::Wwn64ToText(Text& out, uint64_t value) const {
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  WWNToString(out, b);
}

void Utility::IPv4ToString(Text& out, uint32_t address) const { out = IPv4ToString(address); }

int Utility::IPv4ToText(uint32_t address, char* buffer, size_t size) const {
  uint8_t b[4];
  IPv4ToBytes(address, b);
  if (buffer != nullptr && size > 0) std::snprintf(buffer, size, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return 1;
}

void Utility::HexText(Text& out, uint32_t value, int width) const {
  Text format;
  format.Format("%%0%dx", width);
  char buffer[64] = {};
  std::snprintf(buffer, sizeof buffer, format.GetString(), value);
  for (char* p = buffer; *p != '\0'; ++p)
    if (*p == ' ') *p = '0';
  out = buffer;
  out.MakeUpper();
}

const char* Utility::BytesToHex(const uint8_t* bytes, uint32_t count) const {
  std::memset(g_hexArea, 0, sizeof g_hexArea);
  if (count > kHexBytesMax) count = kHexBytesMax;
  for (uint32_t i = 0; bytes != nullptr && i < count; ++i)
    std::snprintf(g_hexArea + 2 * i, 3, "%02x", bytes[i]);
  return g_hexArea;
}

const char* Utility::BytesToText(const uint8_t* bytes, uint32_t count, bool hex) const {
  std::memset(g_textArea, 0, sizeof g_textArea);
  if (bytes == nullptr) return g_textArea;
  if (hex) {
    if (count > kHexBytesMax) count = kHexBytesMax;
    for (uint32_t i = 0; i < count; ++i) std::snprintf(g_textArea + 2 * i, 3, "%02x", bytes[i]);
    return g_textArea;
  }
  for (uint32_t i = 0; i < count && i < kAreaSize - 1; ++i) {
    if (bytes[i] < 32 || bytes[i] > 127) break;
    g_textArea[i] = static_cast<char>(bytes[i]);
  }
  return g_textArea;
}

// A CIM date-time value (yyyymmddhhmmss.mmmmmm+ooo) as
// "yyyy-mm-dd hh:mm:ss UTC+hh:mm"; any other text is handed back unchanged.
void Utility::CimDateTimeToText(Text& out, const char* text, uint32_t* converted) const {
  if (converted != nullptr) *converted = 0;
  const char* t = text != nullptr ? text : "";
  out = t;
  if (std::strlen(t) != 25 || t[14] != '.' || (t[21] != '+' && t[21] != '-')) return;
  const int32_t year = ParseDecimalField(t, 4);
  const int32_t month = ParseDecimalField(t + 4, 2);
  const int32_t day = ParseDecimalField(t + 6, 2);
  const int32_t hour = ParseDecimalField(t + 8, 2);
  const int32_t minute = ParseDecimalField(t + 10, 2);
  const int32_t second = ParseDecimalField(t + 12, 2);
  const int32_t offset = ParseDecimalField(t + 22, 3);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || offset < 0) return;
  out.Format("%d-%02d-%02d %02d:%02d:%02d UTC%c%02d:%02d", year, month, day, hour, minute, second,
             t[21], offset / 60, offset % 60);
  if (converted != nullptr) *converted = 1;
}

void Utility::SplitText(std::vector<Text>& out, const char* text, char separator) const {
  out.clear();
  const char* rest = text != nullptr ? text : "";
  while (*rest != '\0') {
    const char* at = std::strchr(rest, separator);
    if (separator == '\0' || at == nullptr) {
      out.emplace_back(rest);
      return;
    }
    out.emplace_back(std::string(rest, static_cast<size_t>(at - rest)));
    rest = at + 1;
  }
}

// There is no registry on this platform.
Utility::Text Utility::ReadRegistryValue(const char*) const { return Text(); }
Utility::Text Utility::ReadRegistryValue(const char*, const char*) const { return Text(); }
Utility::Text Utility::ReadRegistryValue(const char*, const char*, uint32_t) const { return Text(); }

// ---- checks ----

// Twelve hexadecimal digits (anything after them is not read) giving a
// non-zero address whose first byte has the group bit clear.
bool Utility::IsValidUnicastMacText(const char* text) const {
  if (text == nullptr) return false;
  uint8_t bytes[6] = {};
  for (int i = 0; i < 12; ++i) {
    const int v = HexDigitValue(text[i]);
    if (v < 0) return false;  // also the end of the text
    bytes[i / 2] = static_cast<uint8_t>(bytes[i / 2] << 4 | v);
  }
  bool nonZero = false;
  for (uint8_t b : bytes) nonZero = nonZero || b != 0;
  return nonZero && (bytes[0] & 1u) == 0;
}

bool Utility::IsIPv6MulticastText(const char* text) const {
  if (text == nullptr) return false;
  return (text[0] == 'f' || text[0] == 'F') && (text[1] == 'f' || text[1] == 'F');
}

bool Utility::IsAllDigits(const char* text) const {
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// ---- messages ----

const char* Utility::GetFwUpgradeErrorText(int32_t code) const { return GAM_GetFwUpgStatusText(code); }

Utility::Text& Utility::GetTeamCommitErrorText(Text& out, int32_t code) const {
  out = kTeamCommitDefaultText;
  for (uint32_t i = 0; i < kTeamCommitTextCount; ++i) {
    if (kTeamCommitTexts[i].Code == code) {
      out = kTeamCommitTexts[i].Text;
      break;
    }
  }
  return out;
}

uint32_t Utility::Unsupported(const void*) const { return kNotSupported; }

// ---- byte buffer ----

ByteBuffer::ByteBuffer(uint64_t size) {
  if (size == 0 || size > SIZE_MAX) return;
  mData = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
  if (mData != nullptr) mSize = size;
}

ByteBuffer::~ByteBuffer() { Clear(); }

void ByteBuffer::Clear() {
  std::free(mData);
  mData = nullptr;
  mSize = 0;
}
