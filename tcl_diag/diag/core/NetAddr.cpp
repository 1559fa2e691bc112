// IPv6 address and gateway readers (procfs) and the DHCP lease readers.
#include "NetAddr.h"

#include "Clock.h"
#include "DiscoveryCache.h"
#include "InventoryFiles.h"
#include "PlainNumbers.h"
#include "SysRoot.h"
#include "TextFiles.h"
#include "VtmapiLog.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <glob.h>
#include <string>
#include <vector>

namespace {

constexpr unsigned kRtfGateway = 0x2;

// 32 hex digits into 16 bytes.
bool ParseHex16(const char* hex, uint8_t* out) {
  for (int i = 0; i < 16; ++i) {
    int hi = vtdm::HexDigitValue(hex[2 * i]), lo = hi < 0 ? -1 : vtdm::HexDigitValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

// A word of a line, where it starts and its length.
struct WordSpan {
  const char* at;
  size_t size;
  bool operator==(const char* text) const { return strlen(text) == size && memcmp(at, text, size) == 0; }
};

// The blank-separated words of a line, without a copy of each: at most max
// are kept, and the count tells whether there were more (max + 1 then).
size_t WordSpans(const std::string& line, WordSpan* words, size_t max) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const char* p = line.data();
  const char* const end = p + line.size();
  size_t n = 0;
  while (true) {
    while (p < end && blank(*p)) ++p;
    if (p == end) break;
    const char* e = p;
    while (e < end && !blank(*e)) ++e;
    if (n == max) return max + 1;
    words[n++] = WordSpan{p, static_cast<size_t>(e - p)};
    p = e;
  }
  return n;
}

// strtoul(word, &end, 16) that reads the whole word; false when it stops
// short of its end.
bool WholeHexWord(const WordSpan& w, unsigned long* value) {
  // A word of one to sixteen hex digits (not "0x") is read by hand.
  if (w.size >= 1 && w.size <= 16 && !(w.size >= 2 && w.at[0] == '0' && (w.at[1] == 'x' || w.at[1] == 'X'))) {
    unsigned long v = 0;
    size_t i = 0;
    for (; i < w.size; ++i) {
      const int d = vtdm::HexDigitValue(w.at[i]);
      if (d < 0) break;
      v = v << 4 | static_cast<unsigned long>(d);
    }
    if (i == w.size) {
      *value = v;
      return true;
    }
  }
  char small[64];
  std::string big;
  const char* text = small;
  if (w.size < sizeof small) {
    memcpy(small, w.at, w.size);
    small[w.size] = '\0';
  } else {
    big.assign(w.at, w.size);
    text = big.c_str();
  }
  char* end = nullptr;
  *value = strtoul(text, &end, 16);
  return *end == '\0' && end != text;
}

// The last word of a line (the device name of the procfs address and route
// lines), to pass over other interfaces' lines before parsing them.
bool LastWordIs(const std::string& line, const char* name) {
  size_t end = line.find_last_not_of(" \t\r");
  if (end == std::string::npos) return false;
  size_t n = strlen(name);
  if (end + 1 < n || line.compare(end + 1 - n, n, name) != 0) return false;
  return end + 1 == n || line[end - n] == ' ' || line[end - n] == '\t';
}

uint8_t* Ipv6Bytes(Vt_IP_ADDRESS* a) { return reinterpret_cast<uint8_t*>(a) + VT_IP_ADDRESS_IPV6_OFFSET; }
const uint8_t* Ipv6Bytes(const Vt_IP_ADDRESS* a) {
  return reinterpret_cast<const uint8_t*>(a) + VT_IP_ADDRESS_IPV6_OFFSET;
}

void SetIpv6(Vt_IP_ADDRESS* a, const uint8_t* bytes) {
  a->sa_family = AF_INET6;
  memcpy(Ipv6Bytes(a), bytes, 16);
}

// DAD state from the kernel's address flags, by priority.
bool DadStateOf(unsigned flags, VTMAPI_IP_DAD_STATE* state) {
  if (flags & 0x02) *state = VtmapiIpDadStateInvalid;
  else if (flags & 0x08) *state = VtmapiIpDadStateDuplicate;
  else if (flags & (0x01 | 0x40)) *state = VtmapiIpDadStateTentative;
  else if (flags & 0x20) *state = VtmapiIpDadStateDeprecated;
  else if (flags & (0x10 | 0x80)) *state = VtmapiIpDadStatePreferred;
  else return false;
  return true;
}

bool IsLeapYear(unsigned year) { return year % 4 == 0; }

// Seconds since 1970-01-01 of a UTC date, leap days counted for years
// divisible by four; false for a month outside 1 to 12.
bool DhclientSeconds(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                     time_t* out) {
  static const unsigned kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return false;
  if (year <= 1900) year += 1900;
  long long days = 0;
  if (year >= 1970) {
    for (unsigned y = 1970; y < year; ++y) days += IsLeapYear(y) ? 366 : 365;
  } else {
    for (unsigned y = year; y < 1970; ++y) days -= IsLeapYear(y) ? 366 : 365;
  }
  days += kDaysBefore[month - 1];
  if (month > 2 && IsLeapYear(year)) days += 1;
  days += static_cast<long long>(day) - 1;
  *out = static_cast<time_t>(days * 86400LL + hour * 3600LL + minute * 60LL + second);
  return true;
}

// The line without trailing blanks, semicolons and its line end.
std::string CutLine(const std::string& line) {
  size_t n = line.size();
  while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t' || line[n - 1] == ';' || line[n - 1] == '\n' ||
                   line[n - 1] == '\r'))
    --n;
  return line.substr(0, n);
}


// One dhclient lease file: the expiry of every lease of the address on the
// interface raises *best.
void ScanDhclient(const std::string& path, const char* ifname, const char* ip, time_t* best) {
  std::shared_ptr<const std::vector<std::string>> found = vtdisc::ReadFoundFileLines(path);
  if (found == nullptr) return;
  const std::vector<std::string>& lines = *found;
  const std::string quotedName = std::string("\"") + ifname + "\"";
  bool inLease = false, markIf = false, markAddr = false;
  time_t expiry = 0;
  for (const std::string& raw : lines) {
    if (raw == "lease {") {
      inLease = true;
      markIf = markAddr = false;
      expiry = 0;
      continue;
    }
    if (!inLease) continue;
    std::string line = CutLine(raw);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    if (line[start] == '}') {
      if (markIf && markAddr && expiry > *best) *best = expiry;
      inLease = false;
      continue;
    }
    size_t wordEnd = line.find_first_of(" \t", start);
    if (wordEnd == std::string::npos) continue;
    std::string word = line.substr(start, wordEnd - start);
    size_t valueStart = line.find_first_not_of(" \t", wordEnd);
    std::string value = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
    if (word == "interface") {
      // The whole quoted value must name the interface: "eth1" is not "eth10".
      if (value == quotedName) markIf = true;
    } else if (word == "fixed-address") {
      if (value == ip) markAddr = true;
    } else if (word == "expire") {
      unsigned wd, y, mo, d, h, mi, s;
      if (sscanf(value.c_str(), "%u %u/%u/%u %u:%u:%u", &wd, &y, &mo, &d, &h, &mi, &s) == 7) {
        time_t t;
        if (DhclientSeconds(y, mo, d, h, mi, s, &t)) expiry = t;
      }
    }
  }
}

bool PlainNumber(const std::string& v, unsigned long* out) {
  if (v.empty() || v.size() > 18) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  *out = strtoul(v.c_str(), nullptr, 10);
  return true;
}

// One dhcpcd information file.
void ScanDhcpcd(const std::string& path, const char* ifname, const char* ip, time_t* best) {
  std::shared_ptr<const std::vector<std::string>> found = vtdisc::ReadFoundFileLines(path);
  if (found == nullptr) return;
  const std::vector<std::string>& lines = *found;
  bool markIf = false, markAddr = false, seenTime = false, seenFrom = false;
  unsigned long long expiry = 0;
  for (const std::string& line : lines) {
    char key[128], value[256];
    if (sscanf(line.c_str(), " %127[^=]='%255[^']'", key, value) != 2) continue;
    unsigned long n = 0;
    if (strcmp(key, "INTERFACE") == 0 && strcmp(value, ifname) == 0) {
      markIf = true;
    } else if (strcmp(key, "IPADDR") == 0 && strcmp(value, ip) == 0) {
      markAddr = true;
    } else if (strcmp(key, "LEASETIME") == 0 && !seenTime && PlainNumber(value, &n)) {
      seenTime = true;
      expiry += n;
    } else if (strcmp(key, "LEASEDFROM") == 0 && !seenFrom && PlainNumber(value, &n)) {
      seenFrom = true;
      expiry += n;
    }
    if (markIf && markAddr && seenTime && seenFrom) {
      if (static_cast<time_t>(expiry) > *best) *best = static_cast<time_t>(expiry);
      markIf = markAddr = seenTime = seenFrom = false;
      expiry = 0;
    }
  }
}

}  // namespace

void mask_addr(const uint8_t* addr, int prefix, uint8_t* out) {
  for (int i = 0; i < 16; ++i) {
    int bits = prefix - 8 * i;
    if (bits >= 8)
      out[i] = addr[i];
    else if (bits <= 0)
      out[i] = 0;
    else
      out[i] = static_cast<uint8_t>(addr[i] & (0xFF << (8 - bits)));
  }
}

int IsBetterThan(int bestScope, int candidateScope) {
  switch (bestScope) {
    case 0x10:
      // Nothing chosen yet: any address but one of host scope.
      return candidateScope != 0x10;
    case 0x20: return candidateScope != 0x10;
    case 0x40: return candidateScope == 0x00;
    case 0x80: return candidateScope != 0x20 && candidateScope != 0x10;
    case 0x00: return 0;
    default: return candidateScope != 0x10 && candidateScope != 0x20 && candidateScope != 0x80;
  }
}

int GetBestIPv6Addr(const char* ifname, Vt_IP_UNICAST_ADDRESS* unicast) {
  if (unicast == nullptr) return -1;
  memset(unicast, 0, sizeof *unicast);
  if (ifname == nullptr) return -1;
  std::shared_ptr<const vtdisc::HostTable> addrs =
      vtdisc::ReadHostTable("/proc/net/if_inet6", vtdisc::TableKey::kLastWord);
  if (!addrs->ok) return -1;
  int best = 0x10;
  bool taken = false;
  for (size_t i : addrs->LinesOf(ifname)) {
    const std::string& line = addrs->lines[i];
    if (!LastWordIs(line, ifname)) continue;
    char hex[33], name[64];
    unsigned index, prefix, scope, flags;
    const char* p = line.c_str();
    const auto number = [&p](unsigned* v) { return vtdm::SkipBlanks(p), vtdm::PlainHex(p, v); };
    const bool plain = vtdm::PlainWord(p, hex, 32) && number(&index) && number(&prefix) && number(&scope) &&
                       number(&flags) && vtdm::PlainWord(p, name, 63);
    if (!plain && sscanf(line.c_str(), "%32s %x %x %x %x %63s", hex, &index, &prefix, &scope, &flags, name) != 6)
      continue;
    if (strcmp(name, ifname) != 0) continue;
    if (!IsBetterThan(best, static_cast<int>(scope))) continue;
    uint8_t bytes[16];
    if (!ParseHex16(hex, bytes)) continue;
    unicast->PrefixLength = static_cast<uint8_t>(prefix);
    SetIpv6(&unicast->Address, bytes);
    best = static_cast<int>(scope);
    DadStateOf(flags, &unicast->DadState);
    taken = true;
  }
  if (!taken) return -1;
  unicast->valid = 1;
  return GetDHCPv6Info(unicast);
}

int GetDHCPv6Info(Vt_IP_UNICAST_ADDRESS* unicast) {
  if (unicast == nullptr) return -1;
  std::vector<std::string> files;
  int rc = vtdisc::GlobHost("/var/lib/dhcpv6/client6[._]leases*", &files);
  if (rc == GLOB_NOMATCH) return 0;
  if (rc != 0) return -1;
  const uint8_t* want = Ipv6Bytes(&unicast->Address);
  unsigned long bestStart = 0;
  bool anyTaken = false;
  for (const std::string& file : files) {
    std::shared_ptr<const std::vector<std::string>> found = vtdisc::ReadFoundFileLines(file);
    if (found == nullptr) continue;
    const std::vector<std::string>& lines = *found;
    bool inBlock = false;
    unsigned long rebind = 0, valid = 0, preferred = 0, start = 0;
    for (const std::string& line : lines) {
      char addr[64];
      unsigned long prefix;
      if (sscanf(line.c_str(), "lease %63[^/]/%lu", addr, &prefix) == 2) {
        uint8_t bytes[16];
        inBlock = inet_pton(AF_INET6, addr, bytes) == 1 && memcmp(bytes, want, 16) == 0 &&
                  prefix == unicast->PrefixLength;
        rebind = valid = preferred = start = 0;
        continue;
      }
      if (!inBlock) continue;
      size_t first = line.find_first_not_of(" \t");
      if (first != std::string::npos && line[first] == '}') {
        inBlock = false;
        if (!anyTaken || start > bestStart) {
          anyTaken = true;
          bestStart = start;
          unicast->PrefixOrigin = VtmapiIpPrefixOriginDhcp;
          unicast->SuffixOrigin = VtmapiIpSuffixOriginDhcp;
          unicast->ValidLifetime = static_cast<uint32_t>(valid);
          unicast->PreferredLifetime = static_cast<uint32_t>(preferred);
          unicast->LeaseLifetime = static_cast<uint32_t>(rebind);
        }
        continue;
      }
      char key[64];
      unsigned long value;
      if (sscanf(line.c_str(), " %63[^:]: %lu", key, &value) != 2) continue;
      if (strcmp(key, "RebindTime") == 0) rebind = value;
      else if (strcmp(key, "ValidLifeTime") == 0) valid = value;
      else if (strcmp(key, "PreferredLifeTime") == 0) preferred = value;
      else if (strcmp(key, "start date") == 0) start = value;
    }
  }
  return 0;
}

int GetGatewayAddr6(const char* ifname, Vt_IP_ADAPTER_GATEWAY_ADDRESS* gateway,
                    const Vt_IP_UNICAST_ADDRESS* unicast) {
  if (gateway == nullptr) return -1;
  memset(gateway, 0, sizeof *gateway);
  if (ifname == nullptr || unicast == nullptr) return -1;
  std::shared_ptr<const vtdisc::HostTable> routes =
      vtdisc::ReadHostTable("/proc/net/ipv6_route", vtdisc::TableKey::kLastWord);
  if (!routes->ok) return -1;
  uint8_t network[16];
  mask_addr(Ipv6Bytes(&unicast->Address), unicast->PrefixLength, network);
  unsigned bestLen = 129;
  bool taken = false;
  for (size_t i : routes->LinesOf(ifname)) {
    const std::string& line = routes->lines[i];
    if (!LastWordIs(line, ifname)) continue;
    // Destination, its prefix length, source, its prefix length, next hop,
    // metric, reference count, use count, flags, device: every field parses.
    WordSpan w[10];
    if (WordSpans(line, w, 10) != 10 || w[0].size != 32 || w[2].size != 32 || w[4].size != 32 || !(w[9] == ifname))
      continue;
    uint8_t next[16], d[16], s[16];
    if (!ParseHex16(w[0].at, d) || !ParseHex16(w[2].at, s) || !ParseHex16(w[4].at, next)) continue;
    unsigned long fields[5];
    const size_t at[5] = {1, 3, 5, 6, 7};
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i) ok = WholeHexWord(w[at[i]], &fields[i]);
    unsigned long flags = 0;
    if (!ok || !WholeHexWord(w[8], &flags)) continue;
    unsigned dstLen = static_cast<unsigned>(fields[0]);
    if (!(flags & kRtfGateway)) continue;
    if (dstLen > bestLen) continue;
    uint8_t masked[16];
    mask_addr(next, unicast->PrefixLength, masked);
    if (memcmp(masked, network, 16) != 0) continue;
    gateway->valid = 1;
    SetIpv6(&gateway->Address, next);
    bestLen = dstLen;
    taken = true;
  }
  return taken ? 0 : -1;
}

int IsUsingDHCP(const char* ifname, const char* ipAddr) {
  if (ifname == nullptr || ipAddr == nullptr) return 0;
  LogMsg(VTMAPI_LOG_INFO, "IsUsingDHCP: ip_addr = %s.\n", ipAddr);
  static const struct {
    const char* pattern;
    bool dhcpcd;
  } kLeaseFiles[] = {
      {"/var/lib/dhcp/dhclient.leases", false},
      {"/var/lib/dhcp/dhclient-%s.leases", false},
      {"/var/lib/dhclient/dhclient-%s.leases", false},
      {"/var/lib/dhcpcd/dhcpcd-%s.info", true},
  };
  // The interface name is matched literally inside the patterns.
  std::string name = vtinv::GlobEscape(ifname);
  time_t best = 0;
  for (const auto& lf : kLeaseFiles) {
    std::string pattern = lf.pattern;
    size_t at = pattern.find("%s");
    std::vector<std::string> files;
    int rc = GLOB_NOMATCH;
    // A file named for the interface is looked for in its folder's names,
    // which one discovery lists once for all interfaces.
    const size_t slash = pattern.rfind('/');
    std::shared_ptr<const std::unordered_set<std::string>> names;
    if (at != std::string::npos && at > slash) names = vtdisc::HostFolderNames(pattern.substr(0, slash));
    if (names != nullptr) {
      std::string file = pattern.substr(slash + 1);
      file.replace(at - slash - 1, 2, ifname);
      if (names->count(file) != 0) {
        files.push_back(vtdm::RootPath(pattern.substr(0, slash + 1) + file));
        rc = 0;
      }
    } else {
      if (at != std::string::npos) pattern.replace(at, 2, name);
      rc = vtdisc::GlobHost(pattern, &files);
    }
    if (rc == GLOB_NOMATCH) continue;
    if (rc != 0) {
      LogMsg(VTMAPI_LOG_INFO, "IsUsingDHCP: return 0 at location 1.\n");
      return 0;
    }
    for (const std::string& file : files) {
      LogMsg(VTMAPI_LOG_INFO, "IsUsingDHCP: file_name = %s.\n", file.c_str());
      if (lf.dhcpcd)
        ScanDhcpcd(file, ifname, ipAddr, &best);
      else
        ScanDhclient(file, ifname, ipAddr, &best);
    }
  }
  if (best > vtdm::WallSeconds()) return 1;
  LogMsg(VTMAPI_LOG_INFO, "IsUsingDHCP: return 0 at location 2.\n");
  return 0;
}
