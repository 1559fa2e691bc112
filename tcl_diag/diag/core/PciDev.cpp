// The PCI device list: every function of /proc/bus/pci/devices with a copy of
// its configuration space, the record of an adapter's function, its resource
// addresses and the chip revision reported for it.
#include "PciDev.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "Discovery.h"
#include "DiscoveryCache.h"
#include "DriverSeam.h"
#include "InventoryFiles.h"
#include "PlainNumbers.h"
#include "SysRoot.h"
#include "TextFiles.h"
#include "VtmapiLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <tuple>
#include <vector>

uint32_t g_pciDomainProbeLast = 0xFFFF;

namespace {

// The functions of /sys/bus/pci/devices by bus, device and function, each
// with the domains it exists in (ascending). Listing the folder once stands
// in for probing every candidate domain's folder in turn: a domain's folder
// exists exactly when the listing names it.
class SysfsDomainIndex {
 public:
  void Load() {
    if (loaded_) return;
    loaded_ = true;
    DIR* dir = opendir(vtdm::RootPath("/sys/bus/pci/devices").c_str());
    if (dir == nullptr) return;
    while (dirent* e = readdir(dir)) {
      unsigned dom, bus, dev, fn;
      char tail;
      // The plain form of a function's name is read by hand; sscanf reads
      // any other name as before.
      const char* p = e->d_name;
      const bool plain = vtdm::PlainHex(p, &dom) && *p++ == ':' && vtdm::PlainHex(p, &bus) && *p++ == ':' &&
                         vtdm::PlainHex(p, &dev) && *p++ == '.' && vtdm::PlainHex(p, &fn) && *p == '\0';
      if (!plain && sscanf(e->d_name, "%x:%x:%x.%x%c", &dom, &bus, &dev, &fn, &tail) != 4) continue;
      domains_[std::make_tuple(bus, dev, fn)].push_back(dom);
    }
    closedir(dir);
    for (auto& d : domains_) std::sort(d.second.begin(), d.second.end());
  }
  const std::vector<unsigned>* Domains(unsigned bus, unsigned dev, unsigned fn) const {
    auto it = domains_.find(std::make_tuple(bus, dev, fn));
    return it == domains_.end() ? nullptr : &it->second;
  }

 private:
  bool loaded_ = false;
  std::map<std::tuple<unsigned, unsigned, unsigned>, std::vector<unsigned>> domains_;
};

// The hex numbers at the start of text, separated by blanks, as sscanf's %x
// conversions read them: at most max, up to the first that is not one.

size_t ReadHexFields(const char* text, unsigned long long* out, size_t max) {
  size_t n = 0;
  while (n < max) {
    // The plain form (blanks, then one to sixteen hex digits, "0x" before
    // them or not) is read by hand; strtoull reads any other.
    const char* p = text;
    vtdm::SkipBlanks(p);
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && vtdm::HexDigitValue(p[2]) >= 0) p += 2;
    unsigned long long v = 0;
    unsigned digits = 0;
    for (int d; (d = vtdm::HexDigitValue(*p)) >= 0; ++p, ++digits) v = v << 4 | static_cast<unsigned>(d);
    if (digits == 0 || digits > 16 || (*p == 'x' || *p == 'X')) {
      char* end = nullptr;
      v = strtoull(text, &end, 16);
      if (end == text) break;
      p = end;
    }
    out[n++] = v;
    text = p;
  }
  return n;
}

// Line k of a text (0 first), empty past its end.
std::string ResourceLine(const std::string& text, size_t k) {
  size_t start = 0;
  for (; k > 0 && start < text.size(); --k) {
    const size_t nl = text.find('\n', start);
    start = nl == std::string::npos ? text.size() : nl + 1;
  }
  if (start >= text.size()) return std::string();
  return text.substr(start, text.find('\n', start) - start);
}

// strtoul(text, nullptr, 0): the plain forms of sysfs numbers ("0x" and
// one to fifteen hex digits, a lone zero, or a decimal number of up to
// eighteen digits without a leading zero) are read by hand, any other text
// by strtoul.
unsigned long SysfsNumber(const char* text) {
  unsigned long v = 0;
  unsigned digits = 0;
  const char* p = text;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    for (int d; (d = vtdm::HexDigitValue(p[2 + digits])) >= 0; ++digits) v = v << 4 | static_cast<unsigned>(d);
    if (digits >= 1 && digits <= 15) return v;
  } else if (p[0] == '0' && !(p[1] >= '0' && p[1] <= '9')) {
    return 0;
  } else if (p[0] >= '1' && p[0] <= '9') {
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) v = v * 10 + static_cast<unsigned>(*p - '0');
    if (digits <= 18) return v;
  }
  return strtoul(text, nullptr, 0);
}

// The first line of a function's file, opened in the function's folder where
// the discovery holds it open.
vtdm::FirstLine FunctionFirstLine(const std::string& path, std::string* line) {
  std::string rooted;
  const char* name = nullptr;
  const int dir = vtdisc::FunctionFolderFd(path, &rooted, &name);
  if (dir >= 0) return vtdm::ReadFirstLineAt(dir, name, std::string::npos, line);
  if (rooted.empty()) return vtdm::ReadFirstLine(path, std::string::npos, line);
  return vtdm::ReadFirstLineAt(AT_FDCWD, rooted.c_str(), std::string::npos, line);
}

bool ReadNumber(const std::string& path, unsigned long* value) {
  std::string line;
  if (FunctionFirstLine(path, &line) != vtdm::FirstLine::kRead) return false;
  if (line.back() == '\n') line.pop_back();
  *value = SysfsNumber(line.c_str());
  return true;
}

// True when the function's folder in domain dom holds the record's function.
bool DomainMatches(const pci_dev* d, unsigned dom) {
  std::string dir = vtinv::PciFunctionFolder(dom, d->bus_num, d->dev_num, static_cast<int>(d->func_num));
  // The vendor file is read once: it both shows the folder is there and
  // gives the vendor (an empty one counts as vendor 0).
  unsigned long vendor = 0, device = 0, irq = 0;
  std::string first;
  const vtdm::FirstLine got = FunctionFirstLine(dir + "/vendor", &first);
  if (got == vtdm::FirstLine::kNoFile) return false;
  if (got == vtdm::FirstLine::kRead) vendor = SysfsNumber(first.c_str());
  ReadNumber(dir + "/device", &device);
  ReadNumber(dir + "/irq", &irq);
  LogMsg(VTMAPI_LOG_INFO, "vendor_id = 0x%x\n", static_cast<unsigned>(vendor));
  LogMsg(VTMAPI_LOG_INFO, "device_id = 0x%x\n", static_cast<unsigned>(device));
  LogMsg(VTMAPI_LOG_INFO, "irq_num = %d\n", static_cast<int>(irq));
  // The resource table is read once per discovery: the base addresses
  // read it again.
  std::string table;
  unsigned long long base[3] = {0, 0, 0};
  if (vtdisc::ReadHostAttribute(dir + "/resource", &table)) ReadHexFields(ResourceLine(table, 0).c_str(), base, 3);
  LogMsg(VTMAPI_LOG_INFO, "base_addr0 = 0x%llx, base_addr1 = 0x%llx, base_addr2 = 0x%llx\n", base[0], base[1],
         base[2]);
  return vendor == d->vendor_id && device == d->device_id && irq == d->irq && (base[0] >> 4) == (d->base_addr[0] >> 4);
}

// Reads config_size bytes of a configuration file through the driver seam;
// false when it cannot be opened or ends early. A short read keeps none of
// its bytes: part of a configuration space would pass for the whole of it.
bool ReadConfigFile(const std::string& path, pci_dev* d) {
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle hGuard = vtdm::OpenNode(path, O_RDONLY);
  const int h = hGuard.Get();
  if (h < 0) {
    LogMsg(VTMAPI_LOG_INFO, "GetPciCfgData: %s failed.\n", path.c_str());
    return false;
  }
  LogMsg(VTMAPI_LOG_INFO, "GetPciCfgData: %s opened.\n", path.c_str());
  size_t want = std::min<size_t>(d->config_size, sizeof d->config);
  size_t got = 0;
  while (got < want) {
    ssize_t n = drv.Pread(h, d->config + got, want - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  hGuard.Reset();
  if (got < want) {
    LogMsg(VTMAPI_LOG_INFO, "GetPciCfgData: fread() read %d ouf of %d bytes.\n", static_cast<int>(got),
           static_cast<int>(want));
    memset(d->config, 0, want);
    return false;
  }
  return true;
}

void FillConfigData(pci_dev* d, SysfsDomainIndex* index) {
  LogMsg(VTMAPI_LOG_INFO,
         "GetPciCfgData: ven_id = 0x%x, dev_id = 0x%x, domain/bus/dev/func = %04x:%02x:%02x.%02x, irq = %d\n",
         d->vendor_id, d->device_id, d->domain_num, d->bus_num, d->dev_num, d->func_num, static_cast<int>(d->irq));
  LogMsg(VTMAPI_LOG_INFO, "GetPciCfgData: base_addr[0-5] = 0x%lx, 0x%lx, 0x%lx, 0x%lx, 0x%lx, 0x%lx\n",
         static_cast<unsigned long>(d->base_addr[0]), static_cast<unsigned long>(d->base_addr[1]),
         static_cast<unsigned long>(d->base_addr[2]), static_cast<unsigned long>(d->base_addr[3]),
         static_cast<unsigned long>(d->base_addr[4]), static_cast<unsigned long>(d->base_addr[5]));
  bool found = false;
  if (GetKernelVersion() > 25999) {
    LogMsg(VTMAPI_LOG_INFO, "domain loop is now 0x%x", g_pciDomainProbeLast);
    index->Load();
    if (const std::vector<unsigned>* doms = index->Domains(d->bus_num, d->dev_num, d->func_num)) {
      for (unsigned dom : *doms) {
        if (dom > g_pciDomainProbeLast) break;
        if (DomainMatches(d, dom)) {
          d->domain_num = dom;
          found = true;
          LogMsg(VTMAPI_LOG_INFO, "GetPciCfgData: pDev->domain_num = 0x%x\n", dom);
          break;
        }
      }
    }
  }
  std::string path =
      found ? vtinv::PciFunctionFolder(d->domain_num, d->bus_num, d->dev_num, static_cast<int>(d->func_num)) + "/config"
            : vtinv::Format("%s/%02x/%02x.%d", "/proc/bus/pci", d->bus_num, d->dev_num, static_cast<int>(d->func_num));
  if (!ReadConfigFile(path, d)) {
    ReadConfigFile(vtinv::Format("%s/0000:%02x/%02x.%d", "/proc/bus/pci", d->bus_num, d->dev_num,
                                 static_cast<int>(d->func_num)),
                   d);
  }
}

bool IsMakerConfigVendor(uint16_t vendor) { return vendor == 0x1E6B || vendor == 0x1E6C; }

}  // namespace

void GetPciCfgData(pci_dev* dev) {
  if (dev == nullptr) return;
  SysfsDomainIndex index;
  FillConfigData(dev, &index);
}

LIST* GetAllPciDevInfo() {
  LIST* list = static_cast<LIST*>(AllocBuffer(sizeof(LIST)));
  if (list == nullptr || InitList(list) != 0) {
    FreeBuffer(list);
    LogMsg(VTMAPI_LOG_INFO, "GetAllPciDevInfo: pDevList out of memory\n");
    return nullptr;
  }
  std::string path = vtinv::Format("%s/%s", "/proc/bus/pci", "devices");
  std::vector<std::string> lines;
  if (!vtinv::ReadPlatformLines(path, &lines)) {
    LogMsg(VTMAPI_LOG_INFO, "GetAllPciDevInfo: %s failed.\n", path.c_str());
    return list;
  }
  SysfsDomainIndex index;
  for (const std::string& line : lines) {
    // Bus, device and function; vendor and device; irq; then six base
    // addresses, the ROM's, six sizes and the ROM's size.
    unsigned long long f[17] = {0};
    const size_t n = ReadHexFields(line.c_str(), f, 17);
    if (n != 9 && n != 10 && n != 17) {
      LogMsg(VTMAPI_LOG_DEBUG, "GetAllPciDevInfo: parse error (read only %d items)", static_cast<int>(n));
      continue;
    }
    const unsigned busDevFn = static_cast<unsigned>(f[0]), ids = static_cast<unsigned>(f[1]);
    const unsigned irq = static_cast<unsigned>(f[2]);
    const unsigned long long* v = f + 3;
    pci_dev d;
    memset(&d, 0, sizeof d);
    d.bus_num = static_cast<uint16_t>(busDevFn >> 8);
    d.dev_num = static_cast<uint8_t>((busDevFn >> 3) & 0x1F);
    d.func_num = static_cast<uint8_t>(busDevFn & 7);
    d.vendor_id = static_cast<uint16_t>(ids >> 16);
    d.device_id = static_cast<uint16_t>(ids & 0xFFFF);
    d.irq = irq;
    for (int i = 0; i < 6; ++i) d.base_addr[i] = v[i];
    d.rom_base_addr = v[6];
    for (int i = 0; i < 6; ++i) d.size[i] = v[7 + i];
    d.rom_size = v[13];
    d.config_size = IsMakerConfigVendor(d.vendor_id) ? 256 : 64;
    d.domain_num = 0;
    LogMsg(VTMAPI_LOG_INFO, "GetAllPciDevInfo: bus:dev.func = %d:%d.%d\n", d.bus_num, d.dev_num, d.func_num);
    LogMsg(VTMAPI_LOG_INFO, "GetAllPciDevInfo: vendor_id = 0x%x, device_id = 0x%x\n", d.vendor_id, d.device_id);
    FillConfigData(&d, &index);
    if (AddNode(list, &d, sizeof d) != 0) LogMsg(VTMAPI_LOG_INFO, "GetAllPciDevInfo: pDev out of memory\n");
  }
  return list;
}

void FreePciDevList(LIST* list) {
  if (list != nullptr) FreeList(list);
}

pci_dev* GetPciCfgInfo(const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr || tmapi.pci_dev_list == nullptr) return nullptr;
  for (LIST_NODE* n = GetNextNode(tmapi.pci_dev_list, nullptr); n != nullptr; n = GetNextNode(tmapi.pci_dev_list, n)) {
    pci_dev* d = static_cast<pci_dev*>(GetNodeData(n));
    if (d == nullptr || n->size != static_cast<int32_t>(sizeof(pci_dev))) continue;
    if (d->bus_num == adapter->bus_no && d->dev_num == adapter->device_no && d->func_num == adapter->function_no &&
        d->domain_num == adapter->domain_no)
      return d;
  }
  return nullptr;
}

void GetPciBaseAddr(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return;
  std::string path = vtinv::PciFunctionFolder(adapter->domain_no, adapter->bus_no, adapter->device_no,
                                              static_cast<int>(adapter->function_no)) +
                     "/resource";
  std::string table;
  if (!vtdisc::ReadHostAttribute(path, &table)) {
    LogMsg(VTMAPI_LOG_INFO, "GetPciBaseAddr: %s failed.\n", path.c_str());
    return;
  }
  LogMsg(VTMAPI_LOG_INFO, "GetPciBaseAddr: %s opended.\n", path.c_str());
  unsigned long long start = 0;
  if (ReadHexFields(ResourceLine(table, 0).c_str(), &start, 1) == 1) adapter->pci_base_addr = start;
  if (ReadHexFields(ResourceLine(table, 2).c_str(), &start, 1) == 1) adapter->pci_base_addr2 = start;
}

uint32_t MapChipRev(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  // The storage functions of the second generation and Morvik carry their
  // port's revision register.
  const uint32_t type = adapter->adapter.nic_type;
  if (type == VT_NIC_ISCSI || type == VT_NIC_FCOE) return adapter->chip_rev_id >> 4;
  const ChipFamily* family = FamilyOf(adapter);
  return family->chip_rev != nullptr ? family->chip_rev(adapter) : adapter->chip_rev_id;
}

void SetPcieLinkCodes(_ADAPTER_INFO* adapter, uint32_t linkStatus) {
  switch (linkStatus & 0xF) {
    case 1: adapter->pcie_speed = 25; break;
    case 2: adapter->pcie_speed = 50; break;
    case 3: adapter->pcie_speed = 80; break;
    default: adapter->pcie_speed = 0; break;
  }
  switch ((linkStatus >> 4) & 0x3F) {
    case 1: adapter->pcie_width = 3; break;
    case 2: adapter->pcie_width = 4; break;
    case 4: adapter->pcie_width = 5; break;
    case 8: adapter->pcie_width = 6; break;
    case 16: adapter->pcie_width = 8; break;
    case 32: adapter->pcie_width = 9; break;
    default: break;
  }
}
