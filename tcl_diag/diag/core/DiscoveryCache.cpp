// See DiscoveryCache.h.
#include "DiscoveryCache.h"

#include "InventoryFiles.h"
#include "SysRoot.h"
#include "TextFiles.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace vtdisc {

class DiscoveryCache {
 public:
  // By key, then path: found without a copy of the path.
  std::map<int, std::map<std::string, std::shared_ptr<const HostTable>, std::less<>>> tables;
  std::unordered_map<std::string, std::pair<int, std::vector<std::string>>> globs;
  std::unordered_map<std::string, std::shared_ptr<const std::vector<std::string>>> found;
  std::unordered_map<std::string, std::shared_ptr<const DirListing>> listings;
  std::unordered_map<std::string, std::string> firstLines;
  // A folder's names; null: the folder could not be listed (but exists).
  std::unordered_map<std::string, std::shared_ptr<const std::unordered_set<std::string>>> folders;
  // A host attribute's text; absent from the map: not read yet; null: it
  // could not be read.
  std::unordered_map<std::string, std::shared_ptr<const std::string>> attributes;
  std::unordered_map<std::string, uint16_t> interfaceFlags;
  // What layers above keep for the discovery, by their own names.
  std::unordered_map<std::string, std::shared_ptr<void>> slots;
  // Register pages by their mapping, with the driver and root they were
  // mapped on.
  std::map<std::tuple<uint64_t, size_t, int, int>, std::unique_ptr<vtdm::MemWindow>> pages;
  vtdm::Driver* pagesDriver = nullptr;
  std::string pagesRoot;
  unsigned long number = 0;
  // The folders of the PCI functions read last, by name, open (O_PATH); -1:
  // could not be opened. The oldest is let go for a new one.
  std::vector<std::pair<std::string, int>> functionFolders;
  size_t nextFolder = 0;  // the slot a new folder takes once all are used
  ~DiscoveryCache() {
    for (const auto& f : functionFolders)
      if (f.second >= 0) close(f.second);
  }
};

namespace {

thread_local DiscoveryCache* t_cache = nullptr;
std::atomic<unsigned long> g_discoveries{0};

// A discovery maps a page or two of each function: the bound only keeps a
// host of unusual size from holding a mapping per page it ever read.
constexpr size_t kMaxKeptPages = 1024;

bool Blank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

// The interface name a line is about, empty when it names none.
std::string KeyOf(const std::string& line, TableKey key) {
  switch (key) {
    case TableKey::kFirstWord: {
      size_t b = 0;
      while (b < line.size() && Blank(line[b])) ++b;
      size_t e = b;
      while (e < line.size() && !Blank(line[e])) ++e;
      return line.substr(b, e - b);
    }
    case TableKey::kLastWord: {
      size_t end = line.find_last_not_of(" \t\r");
      if (end == std::string::npos) return std::string();
      size_t start = line.find_last_of(" \t", end);
      start = start == std::string::npos ? 0 : start + 1;
      return line.substr(start, end + 1 - start);
    }
    case TableKey::kFirstField: {
      std::string first = line.substr(0, line.find('|'));
      size_t b = first.find_first_not_of(" \t");
      if (b == std::string::npos) return std::string();
      size_t e = first.find_first_of(" \t", b);
      return first.substr(b, e == std::string::npos ? std::string::npos : e - b);
    }
  }
  return std::string();
}

std::shared_ptr<const HostTable> LoadTable(const std::string& path, TableKey key) {
  auto t = std::make_shared<HostTable>();
  t->ok = vtinv::ReadPlatformLines(path, &t->lines);
  for (size_t i = 0; i < t->lines.size(); ++i) {
    std::string name = KeyOf(t->lines[i], key);
    if (!name.empty()) t->byName[name].push_back(i);
  }
  return t;
}

// The storage classes' folders: nothing the library does changes them.
bool UnderSysClass(const std::string& path) {
  return path.compare(0, 11, "/sys/class/") == 0 && path.compare(0, 15, "/sys/class/net/") != 0;
}


}  // namespace

DiscoveryScope::DiscoveryScope() {
  if (t_cache != nullptr) return;
  owned_ = new DiscoveryCache;
  owned_->number = ++g_discoveries;
  t_cache = owned_;
}

DiscoveryScope::~DiscoveryScope() {
  if (owned_ == nullptr) return;
  t_cache = nullptr;
  delete owned_;
}

bool InDiscovery() { return t_cache != nullptr; }

unsigned long DiscoveryNumber() { return t_cache != nullptr ? t_cache->number : 0; }

bool IsHostAttribute(const std::string& path) {
  return path.compare(0, 21, "/sys/bus/pci/devices/") == 0 || path.compare(0, 12, "/sys/module/") == 0;
}

namespace {

// A host attribute's text. The kernel gives a text attribute whole in one
// read (a page at most), as a regular file gives what it holds: a read that
// gives less than it asked for has met the end, and no read is made only to
// be told so.
bool ReadAttributeText(int fd, std::string* text) {
  if (fd < 0) return false;
  char buf[8192];
  text->clear();
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    text->append(buf, static_cast<size_t>(n));
    if (static_cast<size_t>(n) < sizeof buf) break;
  }
  close(fd);
  return ok;
}

bool ReadAttributeText(const std::string& rooted, std::string* text) {
  return ReadAttributeText(vtdm::OpenNoFollow(rooted, O_RDONLY), text);
}

constexpr char kPciFunctions[] = "/sys/bus/pci/devices/";
// A discovery reads a function's files one after another: a few folders
// kept open serve it, and a host of many functions holds no descriptor for
// each of them.
constexpr size_t kKeptFunctionFolders = 8;

}  // namespace

int FunctionFolderFd(const std::string& path, std::string* rooted, const char** name) {
  rooted->clear();
  const size_t prefix = sizeof kPciFunctions - 1;
  if (t_cache == nullptr || path.compare(0, prefix, kPciFunctions) != 0) return -1;
  const size_t slash = path.find('/', prefix);
  if (slash == std::string::npos || slash == prefix || slash + 1 >= path.size() ||
      path.find('/', slash + 1) != std::string::npos)
    return -1;
  // The path passes the seam as the library names it.
  *rooted = vtdm::RootPath(path);
  const char* const function = path.c_str() + prefix;
  const size_t length = slash - prefix;
  std::vector<std::pair<std::string, int>>& kept = t_cache->functionFolders;
  int fd = -1;
  bool found = false;
  for (const auto& f : kept) {
    if (f.first.size() == length && f.first.compare(0, length, function, length) == 0) {
      fd = f.second;
      found = true;
      break;
    }
  }
  if (!found) {
    const std::string folder = rooted->substr(0, rooted->size() - (path.size() - slash));
    fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::pair<std::string, int> entry(std::string(function, length), fd);
    if (kept.size() < kKeptFunctionFolders) {
      kept.push_back(std::move(entry));
    } else {
      std::pair<std::string, int>& oldest = kept[t_cache->nextFolder];
      if (oldest.second >= 0) close(oldest.second);
      oldest = std::move(entry);
      t_cache->nextFolder = (t_cache->nextFolder + 1) % kKeptFunctionFolders;
    }
  }
  if (fd < 0) return -1;
  *name = path.c_str() + slash + 1;
  return fd;
}

namespace {

// A host attribute's text, its file opened in its function's folder where a
// discovery holds that folder open.
bool ReadAttributeOf(const std::string& path, std::string* text) {
  const char* name = nullptr;
  std::string rooted;
  const int dir = FunctionFolderFd(path, &rooted, &name);
  if (dir < 0) return ReadAttributeText(rooted.empty() ? vtdm::RootPath(path) : rooted, text);
  return ReadAttributeText(openat(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC), text);
}

}  // namespace

bool ReadHostAttribute(const std::string& path, std::string* text) {
  if (!IsHostAttribute(path)) return vtdm::ReadFile(vtdm::RootPath(path), *text);
  if (t_cache == nullptr) return ReadAttributeText(vtdm::RootPath(path), text);
  auto it = t_cache->attributes.find(path);
  if (it == t_cache->attributes.end()) {
    std::string read;
    std::shared_ptr<const std::string> kept;
    if (ReadAttributeOf(path, &read)) kept = std::make_shared<const std::string>(std::move(read));
    it = t_cache->attributes.emplace(path, std::move(kept)).first;
  }
  if (it->second == nullptr) return false;
  *text = *it->second;
  return true;
}

const std::vector<size_t>& HostTable::LinesOf(const std::string& name) const {
  static const std::vector<size_t> kNone;
  auto it = byName.find(name);
  return it == byName.end() ? kNone : it->second;
}

std::shared_ptr<const HostTable> ReadHostTable(const std::string& path, TableKey key) {
  if (t_cache == nullptr) return LoadTable(path, key);
  auto& byPath = t_cache->tables[static_cast<int>(key)];
  auto it = byPath.find(path);
  if (it == byPath.end()) it = byPath.emplace(path, LoadTable(path, key)).first;
  return it->second;
}

int GlobHost(const std::string& pattern, std::vector<std::string>* paths) {
  if (t_cache == nullptr) return vtinv::GlobPlatform(pattern, paths);
  auto it = t_cache->globs.find(pattern);
  if (it == t_cache->globs.end()) {
    std::pair<int, std::vector<std::string>> r;
    r.first = vtinv::GlobPlatform(pattern, &r.second);
    it = t_cache->globs.emplace(pattern, std::move(r)).first;
  }
  *paths = it->second.second;
  return it->second.first;
}

std::shared_ptr<const std::unordered_set<std::string>> HostFolderNames(const std::string& dir) {
  if (t_cache == nullptr) return nullptr;
  auto it = t_cache->folders.find(dir);
  if (it != t_cache->folders.end()) return it->second;
  std::shared_ptr<std::unordered_set<std::string>> names = std::make_shared<std::unordered_set<std::string>>();
  DIR* d = opendir(vtdm::RootPath(dir).c_str());
  if (d != nullptr) {
    while (dirent* e = readdir(d)) names->insert(e->d_name);
    closedir(d);
  } else if (errno != ENOENT && errno != ENOTDIR) {
    names = nullptr;
  }
  t_cache->folders.emplace(dir, names);
  return names;
}

std::shared_ptr<const std::vector<std::string>> ReadFoundFileLines(const std::string& path) {
  if (t_cache != nullptr) {
    auto it = t_cache->found.find(path);
    if (it != t_cache->found.end()) return it->second;
  }
  std::shared_ptr<std::vector<std::string>> lines;
  std::string text;
  if (vtdm::ReadFile(path, text)) lines = std::make_shared<std::vector<std::string>>(vtdm::SplitLines(text));
  if (t_cache != nullptr) t_cache->found[path] = lines;
  return lines;
}

std::shared_ptr<void>* DiscoverySlot(const std::string& name) {
  return t_cache == nullptr ? nullptr : &t_cache->slots[name];
}

std::shared_ptr<const DirListing> KeptListing(const std::string& dir) {
  if (t_cache == nullptr || !UnderSysClass(dir)) return nullptr;
  auto it = t_cache->listings.find(dir);
  return it == t_cache->listings.end() ? nullptr : it->second;
}

void KeepListing(const std::string& dir, const DirListing& listing) {
  if (t_cache == nullptr || !UnderSysClass(dir)) return;
  t_cache->listings[dir] = std::make_shared<const DirListing>(listing);
}

const std::string* KeptFirstLine(const std::string& path) {
  if (t_cache == nullptr || !UnderSysClass(path)) return nullptr;
  auto it = t_cache->firstLines.find(path);
  return it == t_cache->firstLines.end() ? nullptr : &it->second;
}

void KeepFirstLine(const std::string& path, const std::string& line) {
  if (t_cache == nullptr || !UnderSysClass(path)) return;
  t_cache->firstLines[path] = line;
}

const uint16_t* KeptInterfaceFlags(const std::string& name) {
  if (t_cache == nullptr) return nullptr;
  auto it = t_cache->interfaceFlags.find(name);
  return it == t_cache->interfaceFlags.end() ? nullptr : &it->second;
}

void KeepInterfaceFlags(const std::string& name, uint16_t flags) {
  if (t_cache != nullptr) t_cache->interfaceFlags[name] = flags;
}

namespace {

// The cache's pages when they were mapped on the driver and root in use;
// they are let go otherwise.
bool PagesFollow(DiscoveryCache* c) {
  vtdm::Driver* driver = &vtdm::GetDriver();
  const std::string root = vtdm::SysRoot();
  if (c->pagesDriver == driver && c->pagesRoot == root) return true;
  c->pages.clear();
  c->pagesDriver = driver;
  c->pagesRoot = root;
  return false;
}

}  // namespace

vtdm::MemWindow* KeptRegisterPage(int openFlags, uint64_t phys, size_t len, int prot) {
  if (t_cache == nullptr || t_cache->pages.empty() || !PagesFollow(t_cache)) return nullptr;
  auto it = t_cache->pages.find(std::make_tuple(phys, len, openFlags, prot));
  return it == t_cache->pages.end() ? nullptr : it->second.get();
}

vtdm::MemWindow* KeepRegisterPage(int openFlags, uint64_t phys, size_t len, int prot,
                                  std::unique_ptr<vtdm::MemWindow>* window) {
  if (window == nullptr) return nullptr;
  if (t_cache == nullptr || *window == nullptr) return window->get();
  PagesFollow(t_cache);
  if (t_cache->pages.size() >= kMaxKeptPages) t_cache->pages.clear();
  std::unique_ptr<vtdm::MemWindow>& kept = t_cache->pages[std::make_tuple(phys, len, openFlags, prot)];
  kept = std::move(*window);
  return kept.get();
}

}  // namespace vtdisc
