/*
 * Turns a checked host description into one resolved layout, in a single pass over the adapters
 * followed by the VLANs and RDMA names. What the description fixes (buses, slots, SCSI host names)
 * is collected first, so that the automatic numbering can step around it. Counters for vectors,
 * interrupts, interface indexes and windows run across the whole host, so adding an adapter or
 * changing the order of allocation shifts the values of everything after it. The tables refer to
 * one another by vector index, so entries must keep the order in which they were appended.
 */
#include "HostLayout.h"

#include <cstdio>
#include <map>
#include <set>

namespace vtdm {
namespace simhost {
namespace {

struct DriverVersionRow {
  const char* driver;
  const char* version;
};

constexpr DriverVersionRow kDriverVersions[] = {
    {"wx3", "3.137.1"},      {"kzx2", "2.2.6"},      {"kzx2x", "1.715.1"}, {"ozde", "8.37.30.0"},
    {"ozd", "8.37.30.0"},    {"ozdi", "8.37.7.0"},   {"ozdf", "8.37.6.0"}, {"ozdr", "8.37.30.0"},
    {"kzx2i", "2.7.10.1"},   {"kzx2fc", "2.12.13"},  {"hrn", "1.5.2"},       {"tqmk377", "8.3.14"},
};

// PCI class codes of 24 bits: base class, subclass and programming interface, one byte each.
constexpr uint32_t kClassEthernet = 0x020000;
constexpr uint32_t kClassScsi = 0x010000;
constexpr uint32_t kClassFibreChannel = 0x0C0400;
constexpr uint64_t kMsixBarSize = 0x4000;
constexpr uint64_t kOtherBar0Size = 0x20000;

// Hands out naturally aligned windows: below 4 GiB while there is room, then
// above it (64-bit windows), as a firmware would.
class WindowAllocator {
 public:
  WindowAllocator(uint64_t low, uint64_t lowLimit, uint64_t high)
      : next_(low), limit_(lowLimit), high_(high) {}
  // The size must not be zero, as the alignment divides by it. A request that does not fit below
  // the limit leaves next_ alone, so a later, smaller one can still land in the low range.
  uint64_t Take(uint64_t size) {
    uint64_t at = Align(next_, size);
    if (at + size > limit_) {
      at = Align(high_, size);
      high_ = at + size;
      return at;
    }
    next_ = at + size;
    return at;
  }

 private:
  // Rounds v up to a multiple of a: 0x80001000 with a = 0x4000 gives 0x80004000.
  static uint64_t Align(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }
  uint64_t next_, limit_, high_;
};

std::string Bdf(int domain, int bus, int dev, int fn) {
  char b[24];
  snprintf(b, sizeof b, "%04x:%02x:%02x.%d", domain, bus, dev, fn);
  return b;
}

std::string DomainRoot(int domain) {
  char b[32];
  snprintf(b, sizeof b, "sys/devices/pci%04x:00", domain);
  return b;
}

// Needs six hex groups; with fewer it returns false and leaves *m untouched, so the caller's
// earlier address stays in place.
bool ParseMacText(const std::string& t, Mac* m) {
  unsigned b[6];
  if (sscanf(t.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) return false;
  for (int i = 0; i < 6; ++i) (*m)[i] = static_cast<uint8_t>(b[i]);
  return true;
}

// The same seed gives the same UUID on every run. This is 32-bit FNV-1a with the hash carried from
// round to round; each round adds a different letter to the seed and yields one byte, taken from
// bits 8 to 15.
std::string DerivedUuid(const std::string& seed) {
  uint8_t b[16];
  uint32_t h = 2166136261u;
  for (int i = 0; i < 16; ++i) {
    for (char c : seed + static_cast<char>('a' + i)) {
      h ^= static_cast<uint8_t>(c);
      h *= 16777619u;
    }
    b[i] = static_cast<uint8_t>(h >> 8);
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4 layout
  // Sets the top two bits to binary 10, the RFC variant, so the fourth group starts with 8, 9, a
  // or b.
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  char t[40];
  snprintf(t, sizeof t, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
           b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return t;
}

}  // namespace

std::string MacText(const Mac& m) {
  char b[24];
  snprintf(b, sizeof b, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return b;
}

std::string MacHex(const Mac& m) {
  char b[16];
  snprintf(b, sizeof b, "%02X%02X%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  return b;
}

// The name must match exactly; an unlisted driver reports "1.0.0". The text returned is a literal
// and needs no freeing.
const char* DriverVersion(const std::string& driver) {
  for (const DriverVersionRow& r : kDriverVersions)
    if (driver == r.driver) return r.version;
  return "1.0.0";
}

// The pointers lead into h.functions, so they hold only while h lives and that vector is not
// changed.
std::vector<const FunctionLayout*> NetworkFunctions(const HostLayout& h) {
  std::vector<const FunctionLayout*> out;
  for (const FunctionLayout& f : h.functions)
    if (f.kind == FunctionKind::kNetwork) out.push_back(&f);
  return out;
}

// The layout keeps pointers to desc and its adapters, so desc must outlive it. *out is cleared
// first and filled on the way, so after a false return it holds a partial layout.
bool LayOutHost(const HostDesc& desc, HostLayout* out, std::string* err) {
  HostLayout& h = *out;
  h = HostLayout();
  h.desc = &desc;
  h.uuid = desc.system.uuid.empty() ? DerivedUuid(desc.hostname) : desc.system.uuid;

  // Buses given in the description are reserved; the others are handed out in order.
  std::map<int, std::set<int>> usedBuses;
  for (const AdapterDesc& a : desc.adapters)
    if (a.bus >= 0) usedBuses[a.domain].insert(a.bus);
  std::map<int, int> nextBus, rootPorts;
  // Slot 0 is accepted as given but needs no reservation, since automatic slots start at 1.
  std::set<int> usedSlots;
  for (const AdapterDesc& a : desc.adapters)
    if (a.slot > 0) usedSlots.insert(a.slot);
  int nextSlot = 1;

  // The ranges of the two allocators do not meet: the small windows start where the big ones' low
  // range ends, and the high ranges start 1 TiB apart.
  WindowAllocator bigWindows(0x80000000ull, 0xF0000000ull, 0x380000000000ull);
  WindowAllocator smallWindows(0xF0000000ull, 0xFE000000ull, 0x390000000000ull);
  unsigned nextVector = 64;
  int pciIndex = 0;
  int ifindex = 2;  // 1 is the loopback interface

  // Collects the given names of all adapters before any is handed out, so a name given to a late
  // adapter cannot be taken by an early one. With "host2" given, the first automatic name is
  // host3.
  std::set<std::string> hostNames;
  for (const AdapterDesc& a : desc.adapters) {
    for (const PortDesc& p : a.ports)
      for (const ChildDesc* c : {&p.iscsi, &p.fcoe})
        if (!c->host.empty()) hostNames.insert(c->host);
    for (const StorageDesc& s : a.storage)
      if (!s.host.empty()) hostNames.insert(s.host);
  }
  int nextHost = 2;  // host0 and host1 belong to the platform's disk controller
  auto takeHost = [&](const std::string& given) {
    if (!given.empty()) return given;
    while (hostNames.count("host" + std::to_string(nextHost))) ++nextHost;
    std::string n = "host" + std::to_string(nextHost++);
    hostNames.insert(n);
    return n;
  };

  std::set<Mac> macs, storageMacs;
  for (size_t ai = 0; ai < desc.adapters.size(); ++ai) {
    const AdapterDesc& a = desc.adapters[ai];
    AdapterLayout al;
    al.desc = &a;
    al.row = FindDeviceRow(static_cast<uint16_t>(a.vendor), static_cast<uint16_t>(a.device));
    al.chipRevId = al.row != nullptr ? al.row->chipRevId : 0;
    if (a.slot >= 0) {
      al.slot = a.slot;
    } else {
      while (usedSlots.count(nextSlot)) ++nextSlot;
      al.slot = nextSlot++;
    }

    // The domain's host bridge, then the adapter's root port.
    if (rootPorts.count(a.domain) == 0) {
      BridgeLayout hb;
      hb.domain = a.domain;
      hb.hostBridge = true;
      hb.bdf = Bdf(a.domain, 0, 0, 0);
      hb.sysPath = DomainRoot(a.domain) + "/" + hb.bdf;
      h.bridges.push_back(hb);
      rootPorts[a.domain] = 0;
      nextBus[a.domain] = 2;
    }
    // Counts the root ports within the domain. 28 devices of 8 functions each make 224 the most a
    // domain can hold.
    int rp = rootPorts[a.domain]++;
    if (rp >= 28 * 8) {
      *err = "too many adapters in PCI domain " + std::to_string(a.domain);
      return false;
    }
    int bus = a.bus;
    if (bus < 0) {
      // A reference, so the domain's counter moves on for its next adapter. It starts at 2 and
      // skips reserved buses: with bus 2 given elsewhere, the first automatic one is 3.
      int& nb = nextBus[a.domain];
      while (nb <= 0xFF && usedBuses[a.domain].count(nb)) ++nb;
      if (nb > 0xFF) {
        *err = "out of PCI bus numbers in domain " + std::to_string(a.domain);
        return false;
      }
      bus = nb++;
    }
    BridgeLayout port;
    port.domain = a.domain;
    // Fills function 0 of devices 1 to 28 first, then function 1: rp = 30 gives device 3, function
    // 1.
    port.dev = 1 + rp % 28;
    port.fn = rp / 28;
    port.secondaryBus = bus;
    // Root ports and functions share this counter, so the lines cycle through 16 to 31 and the
    // seventeenth taker gets 16 again.
    port.irq = static_cast<uint8_t>(16 + pciIndex++ % 16);
    port.bdf = Bdf(a.domain, 0, port.dev, port.fn);
    port.sysPath = DomainRoot(a.domain) + "/" + port.bdf;
    al.bridge = static_cast<int>(h.bridges.size());
    h.bridges.push_back(port);

    size_t nFunctions = a.ports.size() + a.storage.size();
    // Builds what both kinds of function have in common and draws on the shared counters and
    // windows, so call it once per function, in function order. The row may be null only for a
    // network function; the other kinds read their IDs from it.
    auto newFunction = [&](FunctionKind kind, const DeviceRow* row, int fn) {
      FunctionLayout f;
      f.adapter = static_cast<int>(ai);
      f.kind = kind;
      f.row = row;
      f.vendor = static_cast<uint16_t>(kind == FunctionKind::kNetwork ? a.vendor : row->vendor);
      f.device = static_cast<uint16_t>(kind == FunctionKind::kNetwork ? a.device : row->device);
      f.subvendor = static_cast<uint16_t>(a.subvendor >= 0 ? a.subvendor : f.vendor);
      f.subdevice = static_cast<uint16_t>(a.subdevice >= 0 ? a.subdevice : f.device);
      f.revision = static_cast<uint8_t>(a.revision >= 0 ? a.revision : (row != nullptr ? 0x10 : 0x03));
      f.classCode = kind == FunctionKind::kNetwork ? kClassEthernet
                    : kind == FunctionKind::kIscsi ? kClassScsi
                                                   : kClassFibreChannel;
      f.domain = a.domain;
      f.bus = bus;
      f.dev = 0;
      f.fn = fn;
      f.bdf = Bdf(a.domain, bus, 0, fn);
      f.sysPath = port.sysPath + "/" + f.bdf;
      f.driver = row != nullptr ? row->driver
                                : DefaultDeviceRow(HostFamily::kOther, FunctionKind::kNetwork)->driver;
      // Must come before the PCI-X flag and the version, which both follow from the final driver
      // name.
      if (kind == FunctionKind::kNetwork && !a.driver.empty()) f.driver = a.driver;
      f.pcix = f.driver == "tqmk377";  // the older driver's chips sit on PCI-X
      f.driverVersion = DriverVersion(f.driver);
      f.multiFunction = nFunctions > 1;
      bool managed = a.family != HostFamily::kOther;
      f.bar0Size = managed ? kSimBar0Size : kOtherBar0Size;
      f.bar0 = bigWindows.Take(f.bar0Size);
      f.bar2Size = kSimBar1Size;
      f.bar2 = smallWindows.Take(f.bar2Size);
      uint16_t msix = row != nullptr ? row->msixVectors : 0;
      if (msix > 0) {
        f.bar4Size = kMsixBarSize;
        f.bar4 = smallWindows.Take(f.bar4Size);
        f.msix = true;
      }
      unsigned inUse = row != nullptr ? row->vectorsInUse : 1;
      for (unsigned v = 0; v < inUse; ++v) f.vectors.push_back(nextVector++);
      f.irq = static_cast<uint8_t>(16 + pciIndex++ % 16);
      // The first byte, 0x02, marks a locally administered address. Shifting fn by two keeps the
      // low two bits free for the offload addresses: function 1 ends in 04, its iSCSI address in
      // 05 and its FCoE address in 06.
      f.mac = Mac{0x02, 0x6b, static_cast<uint8_t>(a.domain), static_cast<uint8_t>(bus), 0,
                  static_cast<uint8_t>(fn << 2)};
      return f;
    };

    const DeviceRow* netRow = al.row;
    for (size_t pi = 0; pi < a.ports.size(); ++pi) {
      const PortDesc& p = a.ports[pi];
      FunctionLayout f = newFunction(FunctionKind::kNetwork, netRow, static_cast<int>(pi));
      if (!p.mac.empty()) ParseMacText(p.mac, &f.mac);
      // Covers given and derived interface addresses across the whole host; offload addresses are
      // not part of this set.
      if (!macs.insert(f.mac).second) {
        *err = "mac " + MacText(f.mac) + " of " + p.ifname + " is used twice";
        return false;
      }
      f.iscsiMac = f.mac;
      f.iscsiMac[5] ^= 0x01;
      f.fcoeMac = f.mac;
      f.fcoeMac[5] ^= 0x02;
      f.port = static_cast<int>(pi);
      f.ifname = p.ifname;
      f.ifindex = ifindex++;
      const DeviceRow* speeds = netRow != nullptr ? netRow : DefaultDeviceRow(HostFamily::kOther, FunctionKind::kNetwork);
      // Without a speed in the description the port runs at the fastest one its device row lists.
      uint32_t top = 0;
      for (uint32_t s : speeds->speedsMbps) top = s > top ? s : top;
      f.speedMbps = p.speedMbps != 0 ? p.speedMbps : top;
      al.functions.push_back(static_cast<int>(h.functions.size()));
      // Taken before the push, so it is the index this function gets; its children refer to it.
      int netIndex = static_cast<int>(h.functions.size());
      h.functions.push_back(f);
      for (const ChildDesc* c : {&p.iscsi, &p.fcoe}) {
        if (!c->present) continue;
        ChildLayout child;
        child.kind = c == &p.iscsi ? FunctionKind::kIscsi : FunctionKind::kFcoe;
        child.function = netIndex;
        child.host = takeHost(c->host);
        child.mac = child.kind == FunctionKind::kIscsi ? f.iscsiMac : f.fcoeMac;
        h.children.push_back(child);
      }
    }
    for (size_t si = 0; si < a.storage.size(); ++si) {
      const StorageDesc& s = a.storage[si];
      const DeviceRow* row = DefaultDeviceRow(HostFamily::kZr4, s.kind);
      FunctionLayout f = newFunction(s.kind, row, static_cast<int>(a.ports.size() + si));
      f.storage = static_cast<int>(si);
      // Storage functions go round the ports by default: three on two ports belong to ports 0, 1
      // and 0. A matching port name overrides this. An adapter with storage must have at least one
      // port, as the remainder divides by their number.
      size_t owner = si % a.ports.size();
      for (size_t pi = 0; pi < a.ports.size(); ++pi)
        if (a.ports[pi].ifname == s.port) owner = pi;
      // Works because the port loop appended the network functions first, so position and port
      // index agree.
      f.netFunction = al.functions[owner];
      f.speedMbps = h.functions[static_cast<size_t>(f.netFunction)].speedMbps;
      f.host = takeHost(s.host);
      // This reference is good only until the push below, which may move the vector's elements.
      const FunctionLayout& net = h.functions[static_cast<size_t>(f.netFunction)];
      f.mac = s.kind == FunctionKind::kIscsi ? net.iscsiMac : net.fcoeMac;
      if (!storageMacs.insert(f.mac).second) {
        // Derived addresses have 0 in this byte, so the storage index with the top bit set tells
        // the functions apart: index 2 gives 0x82.
        f.mac[4] = static_cast<uint8_t>(0x80 | si);  // a second function of the kind on the port
        storageMacs.insert(f.mac);
      }
      al.functions.push_back(static_cast<int>(h.functions.size()));
      h.functions.push_back(f);
    }
    h.adapters.push_back(al);
  }

  // VLAN interfaces follow the ports; RDMA devices are numbered in port order.
  std::map<std::string, int> byName;
  for (const FunctionLayout& f : h.functions)
    if (f.kind == FunctionKind::kNetwork) byName[f.ifname] = f.ifindex;
  for (const VlanDesc& v : desc.vlans) {
    VlanLayout vl;
    vl.parent = v.parent;
    vl.id = v.id;
    vl.name = v.parent + "." + std::to_string(v.id);
    vl.ifindex = ifindex++;
    // A parent that names no network interface yields index 0.
    vl.parentIfindex = byName[v.parent];
    h.vlans.push_back(vl);
  }
  h.rdmaDevices.assign(h.functions.size(), std::string());
  int rdma = 0;
  for (size_t i = 0; i < h.functions.size(); ++i) {
    const FunctionLayout& f = h.functions[i];
    // The kind is tested first because a storage function's port is -1 and must not be used as an
    // index.
    if (f.kind == FunctionKind::kNetwork && desc.adapters[static_cast<size_t>(f.adapter)].ports[static_cast<size_t>(f.port)].iser)
      h.rdmaDevices[i] = "ozdr" + std::to_string(rdma++);
  }
  return true;
}

}  // namespace simhost
}  // namespace vtdm
