// What one discovery reads of the host as a whole, read once per discovery.
//
// Discovery asks the same host-wide tables (the IPv4 and IPv6 routing
// tables, the IPv6 address table, the VLAN table, the release files, the
// DHCP lease files, the storage classes' folders) once for every interface:
// on a host with many adapters its cost grew with the square of their
// number. A DiscoveryScope, opened for one discovery (start-up or refresh)
// and closed at its end, keeps what was read for the rest of that discovery,
// each table indexed by the interface its lines name; the next discovery
// reads everything again, so it sees what changed in between.
//
// The cache belongs to the thread that opened the scope. Other threads, and
// every call made outside a scope, read the files each time.
#ifndef VTDM_CORE_DISCOVERY_CACHE_H
#define VTDM_CORE_DISCOVERY_CACHE_H

#include "DriverSeam.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vtdisc {

class DiscoveryCache;

// Opens the cache of a discovery for the scope's life; a scope opened while
// one is open shares it.
class DiscoveryScope {
 public:
  DiscoveryScope();
  ~DiscoveryScope();
  DiscoveryScope(const DiscoveryScope&) = delete;
  DiscoveryScope& operator=(const DiscoveryScope&) = delete;

 private:
  DiscoveryCache* owned_ = nullptr;
};

// True while this thread has a scope open.
bool InDiscovery();
// The number of the discovery under way on this thread (each scope opened
// gets a new one); 0 outside a scope. What is known for one discovery is
// known to be old when the number moved.
unsigned long DiscoveryNumber();

// A file of a PCI function's or a driver module's sysfs folder (platform
// paths under "/sys/bus/pci/devices/" and "/sys/module/"): attributes that
// nothing the library does changes, which several steps of one discovery
// read (a function's resource table, its class, a storage driver's
// version). In a scope each such file is read once, and a file that could
// not be read is not tried again; outside a scope, and for any other path,
// the file is read each time. False when it cannot be read.
bool ReadHostAttribute(const std::string& path, std::string* text);
bool IsHostAttribute(const std::string& path);

// In a scope, the folder of a PCI function ("/sys/bus/pci/devices/<name>",
// a link into the device tree) is opened (O_PATH) for the reads of its files
// and kept while they come (the last few functions' folders are kept): a file
// of it is then opened by its own name in the folder, without the link and
// the path above it walked again for each file. For a path of
// such a file: the folder's descriptor (the scope's; not to be closed), with
// the file's name in it and the path resolved under the root (the path seam
// sees the path as given); -1 when the folder could not be opened, with the
// resolved path still given. Outside a scope and for any other path: -1, the
// path not resolved (rooted empty).
int FunctionFolderFd(const std::string& path, std::string* rooted, const char** name);

// Which word of a line names the interface the line is about.
enum class TableKey {
  kFirstWord,   // the first word (the IPv4 routing table)
  kLastWord,    // the last word (the IPv6 address and routing tables)
  kFirstField,  // the first word before '|' (the VLAN table)
};

// The lines of a platform file with, for each interface name, the numbers of
// the lines that name it (in file order).
struct HostTable {
  bool ok = false;  // false when the file could not be read (no lines then)
  std::vector<std::string> lines;
  std::unordered_map<std::string, std::vector<size_t>> byName;
  // The numbers of the lines naming the interface (empty when none do).
  const std::vector<size_t>& LinesOf(const std::string& name) const;
};

// The table at a platform path ("/proc/net/route"), indexed by key.
std::shared_ptr<const HostTable> ReadHostTable(const std::string& path, TableKey key);

// Files matching a platform pattern, as vtinv::GlobPlatform answers.
int GlobHost(const std::string& pattern, std::vector<std::string>* paths);

// The names of a platform folder ("/var/lib/dhcp"), listed once per
// discovery, for steps that look for one name per interface in the same
// folder (a lease file of each interface): one listing instead of a probe
// of each name. A folder that does not exist holds no names. Null outside a
// scope and when the folder could not be listed for another reason: the
// caller then looks for each name itself.
std::shared_ptr<const std::unordered_set<std::string>> HostFolderNames(const std::string& dir);

// The lines of a file found by GlobHost (a path already under the root);
// null when it cannot be read.
std::shared_ptr<const std::vector<std::string>> ReadFoundFileLines(const std::string& path);

// The listing of a storage-class folder and the first lines of its files,
// as storage::SortedEntries and storage::FirstLine answer them. Kept only for
// the folders of /sys/class but its network interfaces (what the library
// never writes (a host attribute's first line comes from ReadHostAttribute);
// null when
// nothing is kept (no scope, or another folder): the caller reads itself.
struct DirListing {
  bool ok = false;
  int error = 0;  // errno of a listing that failed
  std::vector<std::string> names;
};
// A slot, by name, for what a layer above keeps for the rest of the
// discovery; what it holds goes with the discovery. Null outside a scope.
std::shared_ptr<void>* DiscoverySlot(const std::string& name);

std::shared_ptr<const DirListing> KeptListing(const std::string& dir);
void KeepListing(const std::string& dir, const DirListing& listing);
// Null when nothing is kept for the file.
const std::string* KeptFirstLine(const std::string& path);
void KeepFirstLine(const std::string& path, const std::string& line);

// An interface's flags as one discovery read them (SIOCGIFFLAGS by name).
// The inventory reads every interface's flags, and the register, PHY and
// driver steps ask again whether the driver answers for the interface
// before each access (hundreds of times on a host with many adapters);
// nothing a discovery does changes an interface's flags. Null outside a
// scope and when no read of the name succeeded in this discovery.
const uint16_t* KeptInterfaceFlags(const std::string& name);
void KeepInterfaceFlags(const std::string& name, uint16_t flags);

// A page of registers reached through /dev/mem, as a step mapped it (open
// flags, physical address, length, protection), kept for the rest of the
// discovery: the identification steps read a few registers of each function,
// and each read opened /dev/mem and mapped the same page again. A kept page
// answers as a new mapping would (the window reaches the registers, not a
// copy of them). Null outside a scope and when the page is not kept.
vtdm::MemWindow* KeptRegisterPage(int openFlags, uint64_t phys, size_t len, int prot);
// Keeps the page the caller mapped (taking its window) and answers it;
// outside a scope the window stays the caller's and is answered as it is.
vtdm::MemWindow* KeepRegisterPage(int openFlags, uint64_t phys, size_t len, int prot,
                                  std::unique_ptr<vtdm::MemWindow>* window);

}  // namespace vtdisc

#endif
