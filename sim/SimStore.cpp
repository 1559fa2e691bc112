#include "SimStore.h"

#include <atomic>

#include "PlainNumbers.h"
#include "SimFileCache.h"
#include "SysRoot.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <tuple>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtdm {
namespace sim {

void ParseKeyValues(const std::string& text, KeyValues* out) {
  out->clear();
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* eol = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (eol == nullptr) eol = end;
    const char* eq = *p == '#' ? nullptr : static_cast<const char*>(memchr(p, '=', static_cast<size_t>(eol - p)));
    if (eq != nullptr) {
      // The files are written in key order: each key mostly goes last, and
      // the hint makes that insertion constant time. A key seen again keeps
      // its last value. The key is looked at where it lies; the entry is
      // made in place.
      const std::string_view key(p, static_cast<size_t>(eq - p));
      auto it = out->end();
      if (!out->empty() && !(std::string_view(std::prev(it)->first) < key)) it = out->lower_bound(key);
      if (it != out->end() && std::string_view(it->first) == key)
        it->second.assign(eq + 1, eol);
      else
        out->emplace_hint(it, std::piecewise_construct, std::forward_as_tuple(key.data(), key.size()),
                          std::forward_as_tuple(eq + 1, static_cast<size_t>(eol - eq - 1)));
    }
    p = eol + 1;
  }
}

std::string FormatKeyValues(const KeyValues& kv) {
  std::string s;
  for (const auto& p : kv) {
    s += p.first;
    s += '=';
    s += p.second;
    s += '\n';
  }
  return s;
}

bool ReadKeyValuesFile(const std::string& path, KeyValues* out) {
  std::string text;
  if (!ReadFile(path, text)) {
    out->clear();
    return false;
  }
  ParseKeyValues(text, out);
  return true;
}

namespace {

ParsedFiles<KeyValues>& KeyValueFiles() {
  // Lives for the process: requests may still come during exit.
  static ParsedFiles<KeyValues>* files = new ParsedFiles<KeyValues>(ParseKeyValues);
  return *files;
}

}  // namespace

std::shared_ptr<const KeyValues> LoadKeyValues(const std::string& path) { return KeyValueFiles().Get(path); }

namespace {

std::atomic<uint64_t> g_keyValuesWrites{0};

}  // namespace

uint64_t KeyValuesWrites() { return g_keyValuesWrites.load(); }

bool WriteKeyValuesFile(const std::string& path, const KeyValues& kv) {
  bool ok = ReplaceFile(path, FormatKeyValues(kv));
  KeyValueFiles().Forget(path);
  ++g_keyValuesWrites;
  return ok;
}

bool ReplaceFile(const std::string& path, const std::string& data) {
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(&tmp[0]);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && fchmod(fd, 0644) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

std::string SimDir(const std::string& root) {
  std::string dir;
  dir.reserve(root.size() + 4);
  return dir.append(root).append("/sim");
}

FileLock::FileLock(const std::string& path) {
  fd_ = OpenNoFollow(path, O_RDWR | O_CREAT, 0644);
  if (fd_ < 0) return;
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the flock
}

namespace {

// The first four words of each line (blank-separated, as a stream reads
// them), for each line that has as many: a table is read once per process,
// and a stream made for every line cost more than the rest of it.
template <class Row>
void ForEachFourWords(const std::string& text, Row row) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
  while (p < end) {
    const char* eol = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (eol == nullptr) eol = end;
    std::string_view words[4];
    size_t n = 0;
    for (const char* q = p; n < 4;) {
      while (q < eol && blank(*q)) ++q;
      if (q == eol) break;
      const char* w = q;
      while (q < eol && !blank(*q)) ++q;
      words[n++] = std::string_view(w, static_cast<size_t>(q - w));
    }
    if (n == 4) row(words);
    p = eol + 1;
  }
}

void ParseIndex(const std::string& text, std::vector<IndexEntry>* out) {
  unsigned n = 0;
  ForEachFourWords(text, [&](const std::string_view* w) {
    IndexEntry e;
    e.ifname.assign(w[0].data(), w[0].size());
    e.busInfo.assign(w[1].data(), w[1].size());
    e.bar0 = ParseU64(w[2].data(), w[2].data() + w[2].size());
    e.bar1 = ParseU64(w[3].data(), w[3].data() + w[3].size());
    e.ifindex = 2 + n++;
    out->push_back(std::move(e));
  });
}

void ParseFunctions(const std::string& text, std::vector<FunctionEntry>* out) {
  ForEachFourWords(text, [&](const std::string_view* w) {
    FunctionEntry e;
    e.busInfo.assign(w[0].data(), w[0].size());
    e.ifname.assign(w[1].data(), w[1].size());
    e.bar0 = ParseU64(w[2].data(), w[2].data() + w[2].size());
    e.bar1 = ParseU64(w[3].data(), w[3].data() + w[3].size());
    out->push_back(std::move(e));
  });
}

void ParseIndexTable(const std::string& text, IndexTable* out) {
  ParseIndex(text, &out->entries);
  for (size_t i = 0; i < out->entries.size(); ++i) out->bus.Add(out->entries[i].busInfo, i);
}

void ParseFunctionTable(const std::string& text, FunctionTable* out) {
  ParseFunctions(text, &out->entries);
  for (size_t i = 0; i < out->entries.size(); ++i) out->bus.Add(out->entries[i].busInfo, i);
}

ParsedFiles<IndexTable>& IndexFiles() {
  static ParsedFiles<IndexTable>* files = new ParsedFiles<IndexTable>(ParseIndexTable);
  return *files;
}

ParsedFiles<FunctionTable>& FunctionFiles() {
  static ParsedFiles<FunctionTable>* files = new ParsedFiles<FunctionTable>(ParseFunctionTable);
  return *files;
}

}  // namespace

uint64_t BusKey(unsigned domain, unsigned bus, unsigned dev, unsigned fn) {
  return (uint64_t{domain} << 16) | (bus << 8) | (dev << 3) | fn;
}

void BusIndex::Add(const std::string& busInfo, size_t i) {
  unsigned d, b, v, f;
  if (!ParseBusInfo(busInfo, &d, &b, &v, &f)) return;
  byBus.emplace(BusKey(d, b, v, f), i);
  anyDomain.emplace(BusKey(0, b, v, f), i);
}

bool BusIndex::Find(int domain, unsigned bus, unsigned dev, unsigned fn, size_t* i) const {
  if (bus > 0xFF || dev > 0x1F || fn > 7 || domain > 0xFFFF) return false;
  const auto& map = domain < 0 ? anyDomain : byBus;
  auto range = map.equal_range(BusKey(domain < 0 ? 0 : static_cast<unsigned>(domain), bus, dev, fn));
  bool found = false;
  for (auto it = range.first; it != range.second; ++it) {
    if (!found || it->second < *i) *i = it->second;  // the first in the file
    found = true;
  }
  return found;
}

std::shared_ptr<const IndexTable> LoadIndex(const std::string& root) {
  return IndexFiles().Get(SimDir(root) + "/index");
}

std::shared_ptr<const FunctionTable> LoadFunctions(const std::string& root) {
  return FunctionFiles().Get(SimDir(root) + "/functions");
}

bool ReadIndex(const std::string& root, std::vector<IndexEntry>* out) {
  std::shared_ptr<const IndexTable> table = LoadIndex(root);
  if (table == nullptr) {
    out->clear();
    return false;
  }
  *out = table->entries;
  return true;
}

bool UpdateIndex(const std::string& root, const IndexEntry& e, unsigned* ifindex) {
  FileLock lock(SimDir(root) + "/host.lock");
  if (!lock.ok()) return false;
  std::vector<IndexEntry> entries;
  ReadIndex(root, &entries);
  bool found = false;
  for (IndexEntry& x : entries) {
    if (x.ifname == e.ifname) {
      x = e;
      found = true;
    }
  }
  if (!found) entries.push_back(e);
  std::string text;
  unsigned n = 0;
  for (const IndexEntry& x : entries) {
    if (x.ifname == e.ifname) *ifindex = 2 + n;
    ++n;
    text += x.ifname + " " + x.busInfo + " " + Hex(x.bar0) + " " + Hex(x.bar1) + "\n";
  }
  bool ok = ReplaceFile(SimDir(root) + "/index", text);
  IndexFiles().Forget(SimDir(root) + "/index");
  return ok;
}

bool ReadFunctions(const std::string& root, std::vector<FunctionEntry>* out) {
  std::shared_ptr<const FunctionTable> table = LoadFunctions(root);
  if (table == nullptr) {
    out->clear();
    return false;
  }
  *out = table->entries;
  return true;
}

bool AddFunction(const std::string& root, const FunctionEntry& e) {
  FileLock lock(SimDir(root) + "/host.lock");
  if (!lock.ok()) return false;
  std::vector<FunctionEntry> entries;
  ReadFunctions(root, &entries);
  std::string text;
  for (const FunctionEntry& x : entries)
    if (x.busInfo != e.busInfo)
      text += x.busInfo + " " + x.ifname + " " + Hex(x.bar0) + " " + Hex(x.bar1) + "\n";
  text += e.busInfo + " " + e.ifname + " " + Hex(e.bar0) + " " + Hex(e.bar1) + "\n";
  bool ok = ReplaceFile(SimDir(root) + "/functions", text);
  FunctionFiles().Forget(SimDir(root) + "/functions");
  return ok;
}

bool ReadRegionAt(int fd, uint64_t offset, void* buf, size_t len) {
  uint8_t* p = static_cast<uint8_t*>(buf);
  size_t done = 0;
  while (done < len) {
    ssize_t n = pread(fd, p + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      std::fill(p + done, p + len, 0);
      break;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteRegionAt(int fd, uint64_t offset, const void* buf, size_t len) {
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  size_t done = 0;
  while (done < len) {
    ssize_t n = pwrite(fd, p + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadRegion(const std::string& path, uint64_t offset, void* buf, size_t len) {
  // A batch that reads the image again and again reads it where it is mapped.
  size_t mapped = 0;
  if (const uint8_t* m = BatchReadMap(path, len, &mapped)) {
    if (offset <= mapped && len <= mapped - offset) {
      memcpy(buf, m + offset, len);
      return true;
    }
  }
  // A batch keeps the image open: a register is read a word at a time.
  const int kept = BatchFd(path);
  int fd = kept >= 0 ? kept : OpenNoFollow(path, O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ReadRegionAt(fd, offset, buf, len);
  if (kept < 0) close(fd);
  return ok;
}

bool WriteRegion(const std::string& path, uint64_t offset, const void* buf, size_t len) {
  const int kept = BatchFd(path);
  int fd = kept >= 0 ? kept : OpenNoFollow(path, O_WRONLY);
  if (fd < 0) return false;
  bool ok = WriteRegionAt(fd, offset, buf, len);
  if (kept < 0 && close(fd) != 0) ok = false;
  return ok;
}

bool CreateSparse(const std::string& path, uint64_t size) {
  int fd = OpenNoFollow(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (close(fd) != 0) ok = false;
  return ok;
}

namespace {

uint64_t StrtoullU64(const std::string& s, uint64_t dflt) {
  if (s.empty()) return dflt;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = strtoull(s.c_str(), &end, 0);
  if (errno != 0 || end == s.c_str()) return dflt;
  return v;
}

}  // namespace

uint64_t ParseU64(const char* begin, const char* end, uint64_t dflt) {
  // The plain forms the simulator writes ("0x" and one to sixteen hex
  // digits, a lone zero, a decimal number of one to nineteen digits without
  // a leading zero) are read by hand; strtoull reads any other text.
  const size_t n = static_cast<size_t>(end - begin);
  uint64_t v = 0;
  size_t i = 0;
  if (n >= 3 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
    for (i = 2; i < n; ++i) {
      const char c = begin[i];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) break;
      v = v << 4 | static_cast<uint64_t>(d);
    }
    if (i > 2 && i <= 18) {
      errno = 0;  // as strtoull leaves it
      return v;
    }
  } else if (n >= 1 && begin[0] == '0' && (n == 1 || (!(begin[1] >= '0' && begin[1] <= '9') && begin[1] != 'x' &&
                                              begin[1] != 'X'))) {
    errno = 0;
    return 0;
  } else if (n >= 1 && begin[0] >= '1' && begin[0] <= '9') {
    for (i = 0; i < n && begin[i] >= '0' && begin[i] <= '9'; ++i) v = v * 10 + static_cast<uint64_t>(begin[i] - '0');
    if (i <= 19) {
      errno = 0;
      return v;
    }
  }
  return StrtoullU64(std::string(begin, end), dflt);
}

uint64_t ParseU64(const std::string& s, uint64_t dflt) { return ParseU64(s.data(), s.data() + s.size(), dflt); }

std::vector<uint64_t> ParseList(const std::string& s) {
  std::vector<uint64_t> v;
  size_t pos = 0;
  while (pos <= s.size() && !s.empty()) {
    size_t end = s.find(',', pos);
    if (end == std::string::npos) end = s.size();
    v.push_back(ParseU64(s.substr(pos, end - pos)));
    pos = end + 1;
  }
  return v;
}

std::string FormatList(const std::vector<uint64_t>& v, bool hex) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += hex ? Hex(v[i]) : std::to_string(v[i]);
  }
  return s;
}

std::string Hex(uint64_t v) {
  char b[24];
  snprintf(b, sizeof b, "0x%" PRIx64, v);
  return b;
}

namespace {

int MacHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseMac(const std::string& s, uint8_t mac[6]) {
  // The form every state holds ("aa:bb:cc:dd:ee:ff") read directly; any
  // other text as the pattern reads it.
  if (s.size() == 17) {
    uint8_t b[6];
    bool plain = true;
    for (int i = 0; i < 6 && plain; ++i) {
      const int hi = MacHexDigit(s[3 * i]), lo = MacHexDigit(s[3 * i + 1]);
      plain = hi >= 0 && lo >= 0 && (i == 5 || s[3 * i + 2] == ':');
      if (plain) b[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    if (plain) {
      memcpy(mac, b, 6);
      return true;
    }
  }
  unsigned b[6];
  char tail;
  if (sscanf(s.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5],
             &tail) != 6)
    return false;
  for (int i = 0; i < 6; ++i) mac[i] = static_cast<uint8_t>(b[i]);
  return true;
}

std::string FormatMac(const uint8_t mac[6]) {
  char b[20];
  snprintf(b, sizeof b, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
           mac[5]);
  return b;
}

bool ParseBusInfo(const std::string& s, unsigned* domain, unsigned* bus, unsigned* dev,
                  unsigned* fn) {
  // The plain form every table holds read by hand; any other text as the
  // pattern reads it.
  const char* p = s.c_str();
  if (PlainHex(p, domain) && *p++ == ':' && PlainHex(p, bus) && *p++ == ':' && PlainHex(p, dev) && *p++ == '.' &&
      PlainHex(p, fn) && *p == '\0')
    return *domain <= 0xFFFF && *bus <= 0xFF && *dev <= 0x1F && *fn <= 7;
  char tail;
  return sscanf(s.c_str(), "%x:%x:%x.%x%c", domain, bus, dev, fn, &tail) == 4 && *domain <= 0xFFFF &&
         *bus <= 0xFF && *dev <= 0x1F && *fn <= 7;
}

}  // namespace sim
}  // namespace vtdm
