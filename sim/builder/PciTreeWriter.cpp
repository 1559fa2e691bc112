// sys/devices PCI functions, sys/bus/pci, sys/module, proc/bus/pci and the
// drivers' debugfs folders.
#include "HostWriters.h"
#include "PciConfigSpace.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace vtdm {
namespace simhost {
namespace {

// Writes the sysfs and procfs view of the PCI bridges and functions. WritePciTree builds each
// device's configuration space once and stores the same bytes in both places, with CommonFiles
// adding the attributes that bridges and endpoints share. On the way it collects driver names,
// module names and procfs lines. These are written only after the loops, because the folders
// depend on the complete sets and the devices list has to be sorted.
constexpr uint64_t kResMem64Prefetch = 0x14220C;  // IORESOURCE_MEM|PREFETCH|MEM_64|SIZEALIGN + BAR bits

// A size of 0 marks an unused slot, which is printed as zeros whatever its start and flags hold.
struct Resource {
  uint64_t start = 0, size = 0, flags = 0;
};

// Missing entries are padded with zero lines up to the requested count, and entries beyond it are
// dropped.
std::string ResourceFile(const std::vector<Resource>& res, size_t lines) {
  std::string out;
  char b[80];
  for (size_t i = 0; i < lines; ++i) {
    Resource r = i < res.size() ? res[i] : Resource();
    // The end address is inclusive: start 0xF0000000 with size 0x800000 ends at 0xF07FFFFF. The
    // size test keeps an empty slot from wrapping below its start.
    uint64_t end = r.size ? r.start + r.size - 1 : 0;
    snprintf(b, sizeof b, "0x%016llx 0x%016llx 0x%016llx\n", static_cast<unsigned long long>(r.start),
             static_cast<unsigned long long>(end), static_cast<unsigned long long>(r.size ? r.flags : 0));
    out += b;
  }
  return out;
}

// One line of proc/bus/pci/devices, as the kernel prints it.
std::string ProcDevicesLine(int bus, int dev, int fn, uint16_t vendor, uint16_t device, unsigned irq,
                            const std::vector<Resource>& res, const std::string& driver) {
  char b[64];
  // Device and function share one byte: device 3, function 1 gives (3 << 3) | 1 = 0x19, so on bus
  // 2 the line starts with 0219.
  snprintf(b, sizeof b, "%02x%02x\t%04x%04x\t%x", bus, (dev << 3) | fn, vendor, device, irq);
  std::string out = b;
  // The seven slots are the six BARs and the expansion ROM. The low four flag bits are merged into
  // the address as in the BAR register, so 0xF0000000 with flags ending in 0xC prints as f000000c.
  for (int i = 0; i < 7; ++i) {
    Resource r = static_cast<size_t>(i) < res.size() ? res[static_cast<size_t>(i)] : Resource();
    snprintf(b, sizeof b, "\t%16llx", static_cast<unsigned long long>(r.size ? r.start | (r.flags & 0xF) : 0));
    out += b;
  }
  // All sizes follow all addresses, hence a second pass over the same slots.
  for (int i = 0; i < 7; ++i) {
    Resource r = static_cast<size_t>(i) < res.size() ? res[static_cast<size_t>(i)] : Resource();
    snprintf(b, sizeof b, "\t%16llx", static_cast<unsigned long long>(r.size));
    out += b;
  }
  return out + "\t" + driver + "\n";
}

// The 16-bit IDs are padded to eight digits, while the class is split into its three bytes:
// 0x020000 ends the text with bc02sc00i00.
std::string Modalias(uint16_t v, uint16_t d, uint16_t sv, uint16_t sd, uint32_t cls) {
  char b[96];
  snprintf(b, sizeof b, "pci:v%08Xd%08Xsv%08Xsd%08Xbc%02Xsc%02Xi%02X", v, d, sv, sd, (cls >> 16) & 0xFF,
           (cls >> 8) & 0xFF, cls & 0xFF);
  return b;
}

std::string ClassText(uint32_t cls) {
  char b[16];
  snprintf(b, sizeof b, "0x%06x\n", cls);
  return b;
}

// Generation 3 and any value not listed give 8.0 GT/s.
std::string LinkSpeedText(uint8_t gen) {
  switch (gen) {
    case 1: return "2.5 GT/s PCIe\n";
    case 2: return "5.0 GT/s PCIe\n";
    default: return "8.0 GT/s PCIe\n";
  }
}

// The files every PCI function folder holds.
void CommonFiles(TreeWriter& w, const std::string& dir, const std::string& bdf, uint16_t v, uint16_t d,
                 uint16_t sv, uint16_t sd, uint32_t cls, uint8_t rev, unsigned irq,
                 const std::vector<uint8_t>& config, const std::string& driver) {
  std::string alias = Modalias(v, d, sv, sd, cls);
  w.File(dir + "/vendor", Hex16(v) + "\n");
  w.File(dir + "/device", Hex16(d) + "\n");
  w.File(dir + "/subsystem_vendor", Hex16(sv) + "\n");
  w.File(dir + "/subsystem_device", Hex16(sd) + "\n");
  w.File(dir + "/class", ClassText(cls));
  char b[16];
  snprintf(b, sizeof b, "0x%02x\n", rev);
  w.File(dir + "/revision", b);
  w.File(dir + "/irq", std::to_string(irq) + "\n");
  w.File(dir + "/enable", "1\n");
  w.File(dir + "/numa_node", "-1\n");
  w.File(dir + "/local_cpulist", "0-3\n");
  w.File(dir + "/dma_mask_bits", "64\n");
  w.File(dir + "/consistent_dma_mask_bits", "64\n");
  w.File(dir + "/msi_bus", "1\n");
  w.File(dir + "/d3cold_allowed", "1\n");
  w.File(dir + "/broken_parity_status", "0\n");
  w.File(dir + "/power_state", "D0\n");
  w.File(dir + "/modalias", alias + "\n");
  char id[64];
  // The class is printed without leading zeros, so 0x020000 becomes PCI_CLASS=20000, unlike the
  // six digits in the class file.
  snprintf(id, sizeof id, "PCI_CLASS=%X\nPCI_ID=%04X:%04X\nPCI_SUBSYS_ID=%04X:%04X\n", cls, v, d, sv, sd);
  w.File(dir + "/uevent", (driver.empty() ? "" : "DRIVER=" + driver + "\n") + id + "PCI_SLOT_NAME=" + bdf +
                              "\nMODALIAS=" + alias + "\n");
  w.Binary(dir + "/config", config);
  w.Link(dir + "/subsystem", "sys/bus/pci");
  w.Link("sys/bus/pci/devices/" + bdf, dir);
  // A device without a driver, such as a host bridge, gets neither link. Otherwise device and
  // driver folder point at each other.
  if (!driver.empty()) {
    w.Link(dir + "/driver", "sys/bus/pci/drivers/" + driver);
    w.Link("sys/bus/pci/drivers/" + driver + "/" + bdf, dir);
  }
}

// The procfs bus folder of a function: "02" in domain 0, "0001:02" elsewhere.
std::string ProcBusDir(int domain, int bus) {
  char b[32];
  if (domain == 0) snprintf(b, sizeof b, "proc/bus/pci/%02x", bus);
  else snprintf(b, sizeof b, "proc/bus/pci/%04x:%02x", domain, bus);
  return b;
}

std::string ProcConfigPath(int domain, int bus, int dev, int fn) {
  char b[16];
  snprintf(b, sizeof b, "/%02x.%d", dev, fn);
  return ProcBusDir(domain, bus) + b;
}

// The control files are empty and write-only. Module links are made only on request, as pcieport
// is entered as a driver but not as a module by the bridge loop.
void DriverFolder(TreeWriter& w, const std::string& driver, bool module) {
  std::string dir = "sys/bus/pci/drivers/" + driver;
  for (const char* f : {"bind", "unbind", "new_id", "remove_id", "uevent"}) w.File(dir + "/" + f, "", 0200);
  if (module) {
    w.Link(dir + "/module", "sys/module/" + driver);
    w.Link("sys/module/" + driver + "/drivers/pci:" + driver, dir);
  }
}

void ModuleFolder(TreeWriter& w, const std::string& module) {
  std::string dir = "sys/module/" + module;
  w.File(dir + "/version", std::string(DriverVersion(module)) + "\n");
  w.File(dir + "/initstate", "live\n");
  w.File(dir + "/refcnt", "0\n");
}

// The sort key is kept beside the text because the printed line does not contain the domain.
struct ProcLine {
  int domain, bus, devfn;
  std::string text;
  bool operator<(const ProcLine& o) const {
    return std::tie(domain, bus, devfn) < std::tie(o.domain, o.bus, o.devfn);
  }
};

}  // namespace

// Returns no newline; callers add it.
std::string Hex16(unsigned v) {
  char b[8];
  snprintf(b, sizeof b, "0x%04x", v & 0xFFFF);
  return b;
}

void WritePciTree(const HostLayout& h, TreeWriter& w) {
  std::vector<ProcLine> lines;
  std::set<std::string> drivers, modules;

  for (const BridgeLayout& br : h.bridges) {
    std::vector<uint8_t> config = BridgeConfig(br);
    // Device ID, class and the revision 0x02 below repeat what BridgeConfig puts in the
    // configuration space, so a change has to be made in both.
    uint16_t device = br.hostBridge ? kChipsetHostBridge : kChipsetRootPort;
    uint32_t cls = br.hostBridge ? 0x060000 : 0x060400;
    std::string driver = br.hostBridge ? "" : "pcieport";
    if (!driver.empty()) drivers.insert(driver);
    CommonFiles(w, br.sysPath, br.bdf, kChipsetVendor, device, 0, 0, cls, 0x02, br.irq, config, driver);
    // Bridges carry no resources here, so all 17 lines are zero.
    w.File(br.sysPath + "/resource", ResourceFile({}, 17));
    w.Binary(ProcConfigPath(br.domain, br.bus, br.dev, br.fn), config);
    lines.push_back({br.domain, br.bus, (br.dev << 3) | br.fn,
                     ProcDevicesLine(br.bus, br.dev, br.fn, kChipsetVendor, device, br.irq, {}, driver)});
  }

  for (const FunctionLayout& f : h.functions) {
    std::vector<uint8_t> config = EndpointConfig(f);
    // A function on MSI shows its message's interrupt; on MSI-X, the line.
    unsigned irq = !f.msix && !f.vectors.empty() ? f.vectors[0] : f.irq;
    drivers.insert(f.driver);
    modules.insert(f.driver);
    CommonFiles(w, f.sysPath, f.bdf, f.vendor, f.device, f.subvendor, f.subdevice, f.classCode, f.revision, irq,
                config, f.driver);
    // Each 64-bit BAR takes two slots, so only 0, 2 and 4 are filled, matching the registers
    // EndpointConfig writes at 0x10, 0x18 and 0x20.
    std::vector<Resource> res(7);
    res[0] = {f.bar0, f.bar0Size, kResMem64Prefetch};
    res[2] = {f.bar2, f.bar2Size, kResMem64Prefetch};
    res[4] = {f.bar4, f.bar4Size, kResMem64Prefetch};
    w.File(f.sysPath + "/resource", ResourceFile(res, 13));
    if (!f.pcix) {  // PCI Express link attributes
      // The fallback of generation 2 and width 1 is the same as in EndpointConfig, which keeps
      // these files in line with the link registers.
      uint8_t gen = f.row != nullptr ? f.row->linkSpeedGen : 2;
      uint8_t width = f.row != nullptr ? f.row->linkWidth : 1;
      w.File(f.sysPath + "/current_link_speed", LinkSpeedText(gen));
      w.File(f.sysPath + "/max_link_speed", LinkSpeedText(gen));
      w.File(f.sysPath + "/current_link_width", std::to_string(width) + "\n");
      w.File(f.sysPath + "/max_link_width", std::to_string(width) + "\n");
    }
    for (unsigned v : f.vectors) w.File(f.sysPath + "/msi_irqs/" + std::to_string(v), f.msix ? "msix\n" : "msi\n");
    // The same condition decides whether EndpointConfig adds the SR-IOV capability; offset 128 and
    // stride 1 equal its 0x0080 and 0x0001.
    if (f.kind == FunctionKind::kNetwork && f.row != nullptr && f.row->totalVfs > 0) {
      w.File(f.sysPath + "/sriov_totalvfs", std::to_string(f.row->totalVfs) + "\n");
      w.File(f.sysPath + "/sriov_numvfs", "0\n");
      w.File(f.sysPath + "/sriov_offset", "128\n");
      w.File(f.sysPath + "/sriov_stride", "1\n");
      w.File(f.sysPath + "/sriov_drivers_autoprobe", "1\n");
    }
    w.Binary(ProcConfigPath(f.domain, f.bus, f.dev, f.fn), config);
    lines.push_back({f.domain, f.bus, (f.dev << 3) | f.fn,
                     ProcDevicesLine(f.bus, f.dev, f.fn, f.vendor, f.device, irq, res, f.driver)});

    // The drivers' debugfs command files (the driver seam answers them).
    char node[32];
    // The folder is named by the full bdf here, but by bus, device and function without the domain
    // in the other branch, for example 02:00.1.
    if (f.driver == "kzx2x") {
      w.File("sys/kernel/debug/kzx2x/" + f.bdf + "/tests", "", 0600);
    } else if (f.row != nullptr && f.row->family == HostFamily::kZr4) {
      snprintf(node, sizeof node, "%02x:%02x.%x", f.bus, f.dev, f.fn);
      w.File(std::string("sys/kernel/debug/ozd/") + node + "/tests", "", 0600);
      if (f.kind == FunctionKind::kNetwork) w.File(std::string("sys/kernel/debug/ozd/") + node + "/phy", "", 0600);
      // Added by family rather than by f.driver, so the module is listed even when the function is
      // bound to another driver.
      modules.insert("ozd");
    }
  }

  for (const AdapterLayout& a : h.adapters) {
    // A slot number of 0 or less gets no slot folder.
    if (a.slot <= 0) continue;
    // The first function stands for the adapter, since the slot address stops at the device
    // number.
    const FunctionLayout& f = h.functions[static_cast<size_t>(a.functions.front())];
    char addr[24];
    snprintf(addr, sizeof addr, "%04x:%02x:%02x\n", f.domain, f.bus, f.dev);
    w.File("sys/bus/pci/slots/" + std::to_string(a.slot) + "/address", addr);
  }
  // Storage drivers of child devices become modules only; this adds no PCI driver folder for them.
  for (const ChildLayout& c : h.children) modules.insert(StorageDriverOf(h, c));
  for (const std::string& r : h.rdmaDevices)
    if (!r.empty()) modules.insert("ozdr");
  // Runs after the last insertion into modules, because membership there decides whether a driver
  // folder gets its module links.
  for (const std::string& d : drivers) DriverFolder(w, d, modules.count(d) != 0);
  for (const std::string& m : modules) ModuleFolder(w, m);

  // Bridges were collected before functions, so sorting is what puts the list in domain, bus and
  // devfn order.
  std::sort(lines.begin(), lines.end());
  std::string devices;
  for (const ProcLine& l : lines) devices += l.text;
  w.File("proc/bus/pci/devices", devices);
  w.File("sys/bus/pci/drivers_autoprobe", "1\n");
}

}  // namespace simhost
}  // namespace vtdm
