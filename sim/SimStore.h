// Files of the simulated host: key=value texts, the adapter index, region
// images and the adapter lock. Internal to the simulated adapters.
#ifndef VTDM_SIM_STORE_H
#define VTDM_SIM_STORE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <functional>
#include <unordered_map>
#include <vector>

namespace vtdm {
namespace sim {

// Looked up by a literal key without making a string of it.
using KeyValues = std::map<std::string, std::string, std::less<>>;

// "key=value" lines; blank lines and lines starting with '#' are skipped.
void ParseKeyValues(const std::string& text, KeyValues* out);
std::string FormatKeyValues(const KeyValues& kv);
bool ReadKeyValuesFile(const std::string& path, KeyValues* out);
bool WriteKeyValuesFile(const std::string& path, const KeyValues& kv);
// The parsed file as it is now, kept between requests while the file stays
// the same (SimFileCache.h); null when it cannot be read.
std::shared_ptr<const KeyValues> LoadKeyValues(const std::string& path);
// How many key=value files this process has written: what was loaded before
// a write may be out of date after it.
uint64_t KeyValuesWrites();

// Replaces a file (mode 0644): writes a temporary file beside it and renames
// it into place, so that a reader sees the old or the new bytes, never a
// part. Nothing is synced to the disk: a simulated host needs no durability,
// and a sync per file made building a large host take many seconds on a
// busy disk. A symbolic link at path is replaced, never followed.
bool ReplaceFile(const std::string& path, const std::string& data);

// <root>/sim
std::string SimDir(const std::string& root);

// An exclusive flock held for the object's life (shared by every process on
// the root); ok() is false when the lock file cannot be opened.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct IndexEntry {
  std::string ifname;
  std::string busInfo;   // "dddd:bb:dd.f"
  uint64_t bar0 = 0;
  uint64_t bar1 = 0;
  unsigned ifindex = 0;  // 2 + line number
};

// A storage function of an adapter's chip (the "functions" file).
struct FunctionEntry {
  std::string busInfo;   // "dddd:bb:dd.f" of the function
  std::string ifname;    // the adapter whose registers it reaches
  uint64_t bar0 = 0;
  uint64_t bar1 = 0;
};

bool ReadFunctions(const std::string& root, std::vector<FunctionEntry>* out);
// Adds or replaces the entry of e.busInfo (under the host lock).
bool AddFunction(const std::string& root, const FunctionEntry& e);

// The index and the functions file with their entries by PCI address
// (BusKey); null when the file cannot be read.
uint64_t BusKey(unsigned domain, unsigned bus, unsigned dev, unsigned fn);
// byBus: by the whole address; anyDomain: by bus, device and function.
struct BusIndex {
  std::unordered_multimap<uint64_t, size_t> byBus, anyDomain;
  void Add(const std::string& busInfo, size_t i);
  // The first entry at the address (domain < 0: in any domain); false when none.
  bool Find(int domain, unsigned bus, unsigned dev, unsigned fn, size_t* i) const;
};
struct IndexTable {
  std::vector<IndexEntry> entries;
  BusIndex bus;
};
struct FunctionTable {
  std::vector<FunctionEntry> entries;
  BusIndex bus;
};
std::shared_ptr<const IndexTable> LoadIndex(const std::string& root);
std::shared_ptr<const FunctionTable> LoadFunctions(const std::string& root);

bool ReadIndex(const std::string& root, std::vector<IndexEntry>* out);
// Adds or replaces the entry of e.ifname (under the host lock); *ifindex
// receives the interface index the entry has.
bool UpdateIndex(const std::string& root, const IndexEntry& e, unsigned* ifindex);

// Region images: bytes beyond the end of the file read as zero.
bool ReadRegion(const std::string& path, uint64_t offset, void* buf, size_t len);
bool WriteRegion(const std::string& path, uint64_t offset, const void* buf, size_t len);
// The same through a descriptor of the image already open.
bool ReadRegionAt(int fd, uint64_t offset, void* buf, size_t len);
bool WriteRegionAt(int fd, uint64_t offset, const void* buf, size_t len);
// Creates (or truncates) a sparse image of the given size.
bool CreateSparse(const std::string& path, uint64_t size);

// Small parsing helpers shared by the simulated adapters.
uint64_t ParseU64(const std::string& s, uint64_t dflt = 0);   // decimal or 0x-hex
// The same of the text from begin to end.
uint64_t ParseU64(const char* begin, const char* end, uint64_t dflt = 0);
std::vector<uint64_t> ParseList(const std::string& s);        // comma separated
std::string FormatList(const std::vector<uint64_t>& v, bool hex = false);
std::string Hex(uint64_t v);
// "aa:bb:cc:dd:ee:ff" <-> 6 bytes.
bool ParseMac(const std::string& s, uint8_t mac[6]);
std::string FormatMac(const uint8_t mac[6]);
// "dddd:bb:dd.f"
bool ParseBusInfo(const std::string& s, unsigned* domain, unsigned* bus, unsigned* dev,
                  unsigned* fn);

}  // namespace sim
}  // namespace vtdm

#endif
