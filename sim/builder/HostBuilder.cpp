#include "HostBuilder.h"

#include "FirmwareTables.h"
#include "HostLayout.h"
#include "HostWriters.h"
#include "SimAdapter.h"
#include "SimNvmLayout.h"
#include "SimPort.h"
#include "SysRoot.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace vtdm {
namespace simhost {

// Generated from hosts/demo.host and hosts/large.host.
extern const char* const kDemoHostText;
extern const char* const kLargeHostText;

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);
  return 0;
}

void RemoveTree(const std::string& path) {
  if (!path.empty()) nftw(path.c_str(), RemoveEntry, 32, FTW_DEPTH | FTW_PHYS);
}

// 0 no such path, 1 an empty folder, 2 a root the builder wrote, 3 anything else.
int RootState(const std::string& root) {
  struct stat st;
  if (lstat(root.c_str(), &st) != 0) return 0;
  if (!S_ISDIR(st.st_mode)) return 3;
  if (lstat((root + "/" + kHostMarker).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return 2;
  DIR* d = opendir(root.c_str());
  if (d == nullptr) return 3;
  int state = 1;
  while (dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) {
      state = 3;
      break;
    }
  }
  closedir(d);
  return state;
}

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Netmask(int prefix) {
  in_addr a;
  a.s_addr = htonl(prefix <= 0 ? 0 : 0xFFFFFFFFu << (32 - prefix));
  char b[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, b, sizeof b);
  return b;
}

std::string BroadcastOf(const std::string& ip, int prefix) {
  in_addr a{};
  inet_pton(AF_INET, ip.c_str(), &a);
  uint32_t m = prefix <= 0 ? 0 : 0xFFFFFFFFu << (32 - prefix);
  a.s_addr = htonl((ntohl(a.s_addr) & m) | ~m);
  char b[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, b, sizeof b);
  return b;
}

// The simulated adapter of a network function.
SimAdapterDesc AdapterDescOf(const HostLayout& h, const FunctionLayout& f) {
  const AdapterLayout& a = h.adapters[static_cast<size_t>(f.adapter)];
  const PortDesc& p = PortOf(h, f);
  SimAdapterDesc d;
  d.ifname = f.ifname;
  if (!ToSimFamily(a.desc->family, &d.family)) d.family = SimFamily::kOther;
  d.driver = f.driver;
  d.driverVersion = f.driverVersion;
  d.busInfo = f.bdf;
  d.vendorId = f.vendor;
  d.deviceId = f.device;
  d.subsysVendorId = f.subvendor;
  d.subsysId = f.subdevice;
  d.revision = f.revision;
  d.chipRevId = a.chipRevId;
  d.permMac = MacText(f.mac);
  d.currentMac = d.permMac;
  d.mtu = p.mtu;
  const DeviceRow* row = f.row != nullptr ? f.row : DefaultDeviceRow(HostFamily::kOther, FunctionKind::kNetwork);
  for (uint32_t s : row->speedsMbps)
    if (s != 0) d.speedsMbps.push_back(s);
  d.speedMbps = f.speedMbps;
  d.fibre = row->fibre;
  uint8_t ports = row->ports > 0 ? row->ports : 1;
  d.portNumber = static_cast<uint32_t>(f.fn % ports);
  d.multiFunction = (a.functions.size() > ports || a.desc->mf) && a.desc->family == HostFamily::kMorvik;
  d.up = p.up;
  d.linkUp = p.up && p.linkUp;
  d.bar0 = f.bar0;
  d.bar1 = f.bar2;
  d.module = p.moduleSet ? p.module : row->module;
  d.moduleFixture = p.moduleFixture;
  // The Wexa chips of the table carry the APE management processor.
  if (d.family == SimFamily::kSecondGen || d.family == SimFamily::kMorvik || d.family == SimFamily::kZr4) {
    d.iscsiMac = MacText(f.iscsiMac);
    d.fcoeMac = MacText(f.fcoeMac);
  }
  if (a.desc->nvramStrap >= 0) d.nvramStrap = static_cast<uint32_t>(a.desc->nvramStrap);
  // The adapter's VPD, named by any of its ports, in every port's NVRAM.
  for (const VpdDesc& v : h.desc->vpd)
    for (const PortDesc& ap : a.desc->ports)
      if (ap.ifname == v.ifname) {
        d.vpdProduct = v.product;
        d.vpdFields = v.fields;
      }
  d.ape = a.desc->family == HostFamily::kWexa;
  d.mgmtFirmware = a.desc->family == HostFamily::kWexa && f.device == 0x1643;
  if (!p.ipv4.empty()) {
    d.ipv4Addr = p.ipv4;
    d.ipv4Netmask = Netmask(p.ipv4Prefix);
    d.ipv4Broadcast = BroadcastOf(p.ipv4, p.ipv4Prefix);
  }
  return d;
}

// The NIC partitioning a Morvik or Zr4 adapter's NVRAM holds, as its chip
// support reads it: partitioned mode for an "npar" adapter, else single
// function mode; for each network function of the adapter (an unpartitioned
// adapter's are its ports' base functions) an enabled Ethernet partition
// with the whole bandwidth (0 to 100) and the function's addresses, as a
// real adapter's NVRAM holds them in either mode; a partition of a
// partitioned Morvik also carries the iSCSI or FCoE personality of the
// offload child its function has (one at most, as the partitioning rules
// allow). Morvik keeps the partition
// image (big-endian words: revision, function records of 48 bytes at 52
// with the bandwidth word and the MAC block, the mode at 436 and whether
// SR-IOV is supported at 448) in each port's NVRAM; Zr4 keeps NVRAM
// configuration options (400 the mode, 406 a partition's bandwidth word,
// 407 its MAC address, 411 the protocols a function can carry: Ethernet for
// a network function, iSCSI or FCoE for a storage function; in single
// function mode also 402, the protocols the adapter offers then, and 404
// each port's: Ethernet).
bool WritePartitioning(const std::string& stage, const HostLayout& h, const FunctionLayout& port, std::string* err) {
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(stage, port.ifname);
  if (!p) {
    *err = "cannot open the simulated adapter";
    return false;
  }
  const AdapterLayout& a = h.adapters[static_cast<size_t>(port.adapter)];
  auto macValue = [](const Mac& m) {
    uint64_t v = 0;
    for (uint8_t b : m) v = v << 8 | b;
    return v;
  };
  const uint32_t bandwidth = 0x03u | 100u << 16;  // enabled with Ethernet, min 0, max 100
  const bool partitioned = a.desc->npar;
  if (a.desc->family == HostFamily::kZr4) {
    // Option, entity and value, in the order the adapter keeps them.
    std::map<std::pair<int, int>, unsigned long long> options{{{400, 0}, partitioned ? 1ull : 0ull}};
    if (!partitioned) options[{402, 0}] = 0x1;
    for (int fi : a.functions) {
      const FunctionLayout& f = h.functions[static_cast<size_t>(fi)];
      if (f.kind != FunctionKind::kNetwork) {
        options[{411, f.fn}] = f.kind == FunctionKind::kIscsi ? 0x4u : 0x8u;
        continue;
      }
      if (!partitioned && f.port >= 0) options[{404, f.port}] = 0x1;
      options[{406, f.fn}] = bandwidth;
      options[{407, f.fn}] = macValue(f.mac);
      options[{411, f.fn}] = 0x2;
    }
    std::string opts;
    for (const auto& o : options) {
      char item[64];
      snprintf(item, sizeof item, "%s%d:%d:0x%llx", opts.empty() ? "" : ",", o.first.first, o.first.second, o.second);
      opts += item;
    }
    p->Set("nvm_cfg", opts);
    if (!p->Commit()) {
      *err = "cannot write the configuration options";
      return false;
    }
    return true;
  }
  std::vector<uint8_t> image(508, 0);
  auto put = [&image](size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[off + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  auto putMac = [&](size_t off, uint64_t mac) {
    put(off, static_cast<uint32_t>(mac >> 32));
    put(off + 4, static_cast<uint32_t>(mac));
  };
  put(0, 1);
  put(436, partitioned ? 1 : 0);
  // SR-IOV is supported (off) when the adapter's functions carry VFs.
  bool sriovSupported = false;
  for (int fi : a.functions) {
    const FunctionLayout& f = h.functions[static_cast<size_t>(fi)];
    if (f.kind == FunctionKind::kNetwork && f.row != nullptr && f.row->totalVfs > 0) sriovSupported = true;
  }
  put(436 + 12, sriovSupported ? 1 : 0);
  for (int fi : a.functions) {
    const FunctionLayout& f = h.functions[static_cast<size_t>(fi)];
    if (f.kind != FunctionKind::kNetwork || f.fn >= 8) continue;
    const size_t r = 52 + 48 * static_cast<size_t>(f.fn);
    uint32_t flags = bandwidth;
    if (partitioned)
      for (const ChildLayout& c : h.children)
        if (c.function == fi) flags |= c.kind == FunctionKind::kIscsi ? 0x04u : 0x08u;
    put(r, flags);
    putMac(r + 4, macValue(f.mac));
    putMac(r + 12, macValue(f.iscsiMac));
    putMac(r + 20, macValue(f.fcoeMac));
  }
  // The partition image where the adapter's NVRAM directory lists it, with
  // its check word.
  image.resize(512);
  SimNvmPutCheckWord(image.data(), 508);
  const uint32_t start = SimNvmImageStart(0x50000001);
  if (start == 0 || !p->WriteImage("nvram.bin", start, image.data(), image.size())) {
    *err = "cannot write the partition image";
    return false;
  }
  return true;
}

// Whether VLAN interfaces of the description ride on a port of the adapter.
bool AdapterCarriesVlans(const HostLayout& h, const AdapterLayout& a) {
  for (const VlanDesc& v : h.desc->vlans)
    for (int fi : a.functions)
      if (h.functions[static_cast<size_t>(fi)].ifname == v.parent) return true;
  return false;
}

// The VLAN table of a Morvik adapter whose ports carry VLAN interfaces, in
// each port's NVRAM (big-endian words: the revision 1, the flags, four port
// words of the VLAN mode at 8, eight function words of VLAN ID | priority
// << 16 at 24, eight 512-byte ID bit maps at 56; the check word after its
// 4,296 bytes). A port with VLAN interfaces filters their IDs: its mode is
// Filtering and its function's map holds them, with no VLAN ID of its own
// (the interface itself stays untagged); other ports stay Normal.
bool WriteVlanTable(const std::string& stage, const HostLayout& h, const FunctionLayout& port, std::string* err) {
  constexpr uint32_t kVlanTableType = 0x80800001;
  constexpr size_t kTableBytes = 4296, kPortWords = 8, kBitMaps = 56, kBitMapBytes = 512;
  constexpr uint32_t kFiltering = 1;
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(stage, port.ifname);
  if (!p) {
    *err = "cannot open the simulated adapter";
    return false;
  }
  std::vector<uint8_t> image(kTableBytes + 4, 0);
  auto put = [&image](size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[off + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  put(0, 1);
  for (int fi : h.adapters[static_cast<size_t>(port.adapter)].functions) {
    const FunctionLayout& f = h.functions[static_cast<size_t>(fi)];
    if (f.kind != FunctionKind::kNetwork || f.fn >= 8) continue;
    for (const VlanDesc& v : h.desc->vlans) {
      if (v.parent != f.ifname) continue;
      const uint32_t portNumber = static_cast<uint32_t>(f.fn % (f.row != nullptr && f.row->ports > 0 ? f.row->ports : 1));
      if (portNumber < 4) put(kPortWords + 4 * portNumber, kFiltering);
      image[kBitMaps + kBitMapBytes * static_cast<size_t>(f.fn) + static_cast<size_t>(v.id / 8)] |=
          static_cast<uint8_t>(1u << (v.id % 8));
    }
  }
  SimNvmPutCheckWord(image.data(), kTableBytes);
  const uint32_t start = SimNvmImageStart(kVlanTableType);
  if (start == 0 || !p->WriteImage("nvram.bin", start, image.data(), image.size())) {
    *err = "cannot write the VLAN table image";
    return false;
  }
  return true;
}

bool WriteHost(const HostLayout& h, const std::string& descText, const std::string& stage, std::string* err) {
  TreeWriter w(stage);
  WritePciTree(h, w);
  WriteNetTree(h, w);
  WriteStorageTree(h, w);
  WriteIscsiSessions(h, w);
  WriteProcFiles(h, w);
  WriteEtcFiles(h, w);
  WriteStandIns(h, w);
  for (const char* d : {"tmp", "var/tmp", "var/log", "root"}) w.Dir(d);
  w.File(kHostMarker, descText);
  w.Dir("dev");
  if (!w.ok()) {
    *err = w.error();
    return false;
  }
  if (!WriteDevMem(stage + "/dev/mem", h, err)) return false;
  for (const FunctionLayout* f : NetworkFunctions(h)) {
    std::string e;
    if (!CreateSimAdapter(stage, AdapterDescOf(h, *f), &e)) {
      *err = "simulated adapter " + f->ifname + ": " + e;
      return false;
    }
  }
  for (const FunctionLayout* f : NetworkFunctions(h)) {
    std::string e;
    const AdapterLayout& a = h.adapters[static_cast<size_t>(f->adapter)];
    if ((a.desc->family == HostFamily::kMorvik || a.desc->family == HostFamily::kZr4) &&
        !WritePartitioning(stage, h, *f, &e)) {
      *err = "partitioning of " + f->ifname + ": " + e;
      return false;
    }
    if (a.desc->family == HostFamily::kMorvik && AdapterCarriesVlans(h, a) && !WriteVlanTable(stage, h, *f, &e)) {
      *err = "VLAN table of " + f->ifname + ": " + e;
      return false;
    }
    if (!WriteIscsiBootBlock(stage, h, *f, &e)) {
      *err = "iSCSI boot block of " + f->ifname + ": " + e;
      return false;
    }
    if (!WriteFcoeBootBlock(stage, h, *f, &e)) {
      *err = "FCoE boot block of " + f->ifname + ": " + e;
      return false;
    }
    if (!WriteAdapterStats(stage, h, *f, &e)) {
      *err = "statistics of " + f->ifname + ": " + e;
      return false;
    }
  }
  // A storage function reaches the registers of its chip through the port it belongs to.
  for (const FunctionLayout& f : h.functions) {
    if (f.kind == FunctionKind::kNetwork) continue;
    const FunctionLayout& net = h.functions[static_cast<size_t>(f.netFunction)];
    std::string e;
    if (!AddSimStorageFunction(stage, f.bdf, net.ifname, f.bar0, f.bar2, &e)) {
      *err = "storage function " + f.bdf + ": " + e;
      return false;
    }
  }
  return true;
}

}  // namespace

const char* BundledHostText(const std::string& name) {
  if (name == "demo") return kDemoHostText;
  if (name == "large") return kLargeHostText;
  return nullptr;
}

bool LoadHostText(const std::string& nameOrPath, std::string* text, std::string* source, std::string* err) {
  if (const char* bundled = BundledHostText(nameOrPath)) {
    *text = bundled;
    *source = nameOrPath;
    return true;
  }
  struct stat st;
  errno = 0;
  if (stat(nameOrPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !ReadFile(nameOrPath, *text)) {
    *err = "cannot read host description " + nameOrPath + ": " +
           (errno != 0 ? strerror(errno) : "not a regular file") + " (give demo, large or a file)";
    return false;
  }
  *source = nameOrPath;
  return true;
}

bool BuildHost(const HostDesc& desc, const std::string& descText, const std::string& rootIn, BuildStats* stats,
               std::string* err) {
  std::string root = rootIn;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || root == "/" || root == "." || root == "..") {
    *err = "refusing to build a host at \"" + rootIn + "\"";
    return false;
  }
  int state = RootState(root);
  if (state == 3) {
    *err = "refusing to replace " + root + ": it exists and is not a simulated host root (no " + kHostMarker + ")";
    return false;
  }
  HostLayout h;
  if (!LayOutHost(desc, &h, err)) return false;

  std::string parent = Parent(root), base = BaseName(root);
  if (!MakeDirs(parent)) {
    *err = "cannot create " + parent + ": " + strerror(errno);
    return false;
  }
  std::string stage = parent + "/." + base + ".vtsim-XXXXXX";
  if (mkdtemp(&stage[0]) == nullptr) {
    *err = "cannot create a folder beside " + root + ": " + strerror(errno);
    return false;
  }
  chmod(stage.c_str(), 0755);
  if (!WriteHost(h, descText, stage, err)) {
    RemoveTree(stage);
    return false;
  }

  // Swap the new root in; an old one is moved aside first and removed last.
  std::string old;
  if (state != 0) {
    old = parent + "/." + base + ".vtsim-old-XXXXXX";
    if (mkdtemp(&old[0]) == nullptr || rename(root.c_str(), old.c_str()) != 0) {
      *err = "cannot move the old " + root + " aside: " + strerror(errno);
      if (!old.empty()) rmdir(old.c_str());
      RemoveTree(stage);
      return false;
    }
  }
  if (rename(stage.c_str(), root.c_str()) != 0) {
    *err = "cannot rename the new host into " + root + ": " + strerror(errno);
    if (!old.empty()) rename(old.c_str(), root.c_str());
    RemoveTree(stage);
    return false;
  }
  RemoveTree(old);

  if (stats != nullptr) {
    *stats = BuildStats();
    stats->adapters = h.adapters.size();
    for (const FunctionLayout& f : h.functions)
      (f.kind == FunctionKind::kNetwork ? stats->networkFunctions : stats->storageFunctions)++;
    stats->pciFunctions = h.functions.size() + h.bridges.size();
  }
  return true;
}

bool BuildHostFromText(const std::string& text, const std::string& source, const std::string& root,
                       BuildStats* stats, std::string* err) {
  HostDesc desc;
  if (!ParseHostDesc(text, source, &desc, err)) return false;
  return BuildHost(desc, text, root, stats, err);
}

}  // namespace simhost
}  // namespace vtdm
