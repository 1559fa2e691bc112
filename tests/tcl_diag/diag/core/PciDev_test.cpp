// The PCI device list on simulated hosts (domains, configuration sizes, the
// kernel version gate), the adapter's PCI record and resources, the chip
// revision reported, and the ids file lookups.
#include "CoreTestUtil.h"
#include "InventoryFiles.h"
#include "OtherUser.h"
#include "PciDev.h"
#include "SysfsReaders.h"

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vtdm_test;

namespace {

struct DevList {
  LIST* list;
  explicit DevList(LIST* l) : list(l) {}
  ~DevList() { FreePciDevList(list); }
  std::vector<const pci_dev*> All() const {
    std::vector<const pci_dev*> out;
    for (LIST_NODE* n = GetNextNode(list, nullptr); n != nullptr; n = GetNextNode(list, n))
      out.push_back(static_cast<const pci_dev*>(GetNodeData(n)));
    return out;
  }
  const pci_dev* Find(uint16_t vendor, uint16_t device) const {
    for (const pci_dev* d : All())
      if (d->vendor_id == vendor && d->device_id == device) return d;
    return nullptr;
  }
};

uint16_t Word16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

const char kTwoDomains[] =
    "host pci\n"
    "kernel %s\n"
    "adapter wexa device=0x1687 bus=0x02\n"
    "port eth0 ipv4=10.0.0.5/24\n"
    "adapter morvik device=0x168E domain=1 bus=0x02\n"
    "port eth1\n"
    "adapter other bus=0x05\n"
    "port eth2\n";

std::string HostText(const char* kernel) {
  char text[sizeof kTwoDomains + 64];
  snprintf(text, sizeof text, kTwoDomains, kernel);
  return text;
}

TEST(PciDevList, DomainsAndConfigurationSizes) {
  std::string root = BuildHost(HostText("3.10.0-957.el7.x86_64"));
  ScopedRoot r(root);
  DevList devs(GetAllPciDevInfo());
  ASSERT_NE(devs.list, nullptr);
  const pci_dev* wexa = devs.Find(0x1E6B, 0x1687);
  const pci_dev* morvik = devs.Find(0x1E6B, 0x168E);
  const pci_dev* other = devs.Find(0x1F0A, 0x0E10);
  ASSERT_TRUE(wexa && morvik && other);
  // Same bus, device and function in two domains: each found where it is.
  EXPECT_EQ(wexa->domain_num, 0u);
  EXPECT_EQ(morvik->domain_num, 1u);
  EXPECT_EQ(wexa->bus_num, morvik->bus_num);
  EXPECT_EQ(Word16(morvik->config), 0x1E6B);  // read from the sysfs file of domain 1
  EXPECT_EQ(Word16(morvik->config + 2), 0x168E);
  EXPECT_EQ(Word16(wexa->config + 2), 0x1687);
  // 256 bytes for the maker's vendor ids, 64 for others (capabilities from 0x40).
  EXPECT_EQ(wexa->config_size, 256u);
  EXPECT_NE(wexa->config[0x40], 0);
  EXPECT_EQ(other->config_size, 64u);
  EXPECT_EQ(Word16(other->config), 0x1F0A);
  EXPECT_EQ(other->config[0x40], 0);
  EXPECT_NE(wexa->base_addr[0], 0u);
  EXPECT_NE(wexa->size[0], 0u);
  // The list runs in reverse order of the file.
  std::vector<const pci_dev*> all = devs.All();
  ASSERT_GE(all.size(), 2u);
  EXPECT_GT((all.front()->bus_num << 8) | all.front()->dev_num, (all.back()->bus_num << 8) | all.back()->dev_num);
}

TEST(PciDevList, OldKernelSkipsTheDomainProbe) {
  std::string root = BuildHost(HostText("2.4.20"));
  ScopedRoot r(root);
  DevList devs(GetAllPciDevInfo());
  const pci_dev* wexa = devs.Find(0x1E6B, 0x1687);
  const pci_dev* morvik = devs.Find(0x1E6B, 0x168E);
  ASSERT_TRUE(wexa && morvik);
  EXPECT_EQ(wexa->domain_num, 0u);
  EXPECT_EQ(Word16(wexa->config), 0x1E6B);  // through /proc/bus/pci/02/00.0
  // Domain 1 is not probed: the function is looked for in domain 0's procfs
  // folder, where another function sits; its configuration is read there.
  EXPECT_EQ(morvik->domain_num, 0u);
  EXPECT_EQ(Word16(morvik->config + 2), 0x1687);
}

TEST(PciDevList, ProbeLimitAndUnparsableLines) {
  std::string root = BuildHost(HostText("3.10.0"));
  ScopedRoot r(root);
  uint32_t saved = g_pciDomainProbeLast;
  g_pciDomainProbeLast = 0;  // domain 1 lies beyond the probe
  {
    DevList devs(GetAllPciDevInfo());
    const pci_dev* morvik = devs.Find(0x1E6B, 0x168E);
    ASSERT_NE(morvik, nullptr);
    EXPECT_EQ(morvik->domain_num, 0u);
  }
  g_pciDomainProbeLast = saved;
  std::string devices = ReadText(root + "/proc/bus/pci/devices");
  WriteText(root + "/proc/bus/pci/devices", "garbage line\n0100\t1e6b1687\n" + devices);
  DevList devs(GetAllPciDevInfo());
  EXPECT_EQ(devs.Find(0x1E6B, 0x1687) != nullptr, true);
  for (const pci_dev* d : devs.All()) EXPECT_NE(d->bus_num, 1u);
}

// A devices line of the given number of fields after bus, ids and irq:
// base addresses 0x1000 apart from base, sizes 0x10 apart from 0x100.
std::string DevicesLine(const char* busDevFn, const char* ids, size_t fields, unsigned long long base) {
  std::string line = std::string(busDevFn) + "\t" + ids + "\t2b";
  char field[32];
  for (size_t i = 0; i < fields; ++i) {
    const unsigned long long v = i < 7 ? base + 0x1000 * i : 0x100 + 0x10 * (i - 7);
    snprintf(field, sizeof field, "\t%16llx", v);
    line += field;
  }
  return line + "\tkzx2\n";  // a driver name that does not start like a number
}

TEST(PciDevList, EveryFieldOfALineInItsPlace) {
  std::string root = BuildHost(HostText("3.10.0"));
  ScopedRoot r(root);
  // 14 fields after the first three (a current kernel), 7 and 6 (older
  // ones); 5, 8 and 13 are no line of the file.
  WriteText(root + "/proc/bus/pci/devices",
            DevicesLine("0a09", "1e6b16a1", 14, 0xfa000000ull) + DevicesLine("0b10", "1e6b16a2", 7, 0xfb000000ull) +
                DevicesLine("0c18", "1e6b16a3", 6, 0xfc000000ull) + DevicesLine("0d00", "1e6b16a4", 5, 0xfd000000ull) +
                DevicesLine("0e00", "1e6b16a5", 8, 0xfe000000ull) + DevicesLine("0f00", "1e6b16a6", 13, 0xff000000ull));
  DevList devs(GetAllPciDevInfo());
  ASSERT_EQ(devs.All().size(), 3u);
  struct Row {
    uint16_t device;
    unsigned bus, dev, fn;
    unsigned long long base;
    size_t fields;
  } rows[] = {{0x16A1, 0x0A, 1, 1, 0xfa000000ull, 14}, {0x16A2, 0x0B, 2, 0, 0xfb000000ull, 7},
              {0x16A3, 0x0C, 3, 0, 0xfc000000ull, 6}};
  for (const Row& row : rows) {
    const pci_dev* d = devs.Find(0x1E6B, row.device);
    ASSERT_NE(d, nullptr) << row.fields;
    EXPECT_EQ(d->bus_num, row.bus) << row.fields;
    EXPECT_EQ(d->dev_num, row.dev) << row.fields;
    EXPECT_EQ(d->func_num, row.fn) << row.fields;
    EXPECT_EQ(d->irq, 0x2Bu) << row.fields;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(d->base_addr[i], row.base + 0x1000 * i) << row.fields << " bar " << i;
    EXPECT_EQ(d->rom_base_addr, row.fields >= 7 ? row.base + 0x6000 : 0u) << row.fields;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(d->size[i], row.fields == 14 ? 0x100 + 0x10 * i : 0u) << row.fields;
    EXPECT_EQ(d->rom_size, row.fields == 14 ? 0x160u : 0u) << row.fields;
  }
}

TEST(PciDevList, NumbersInEveryFormTheLineMayHoldThem) {
  std::string root = BuildHost(HostText("3.10.0"));
  ScopedRoot r(root);
  // Upper-case and "0x" forms, a sign, leading zeros past sixteen digits,
  // and "0x" with no digit after it (a zero, then a field that is no number).
  WriteText(root + "/proc/bus/pci/devices",
            "0a08\t0X1E6B16a7\t +2b\t0xfa000000\t0000000000000000000fa001000\tFA002000\t0\t0\t0\n"
            "0a10\t1e6b16a8\t0x\t0\t0\t0\t0\t0\t0\n");
  DevList devs(GetAllPciDevInfo());
  ASSERT_EQ(devs.All().size(), 1u);
  const pci_dev* d = devs.Find(0x1E6B, 0x16A7);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->bus_num, 0x0Au);
  EXPECT_EQ(d->dev_num, 1u);
  EXPECT_EQ(d->func_num, 0u);
  EXPECT_EQ(d->irq, 0x2Bu);
  EXPECT_EQ(d->base_addr[0], 0xfa000000ull);
  EXPECT_EQ(d->base_addr[1], 0xfa001000ull);
  EXPECT_EQ(d->base_addr[2], 0xfa002000ull);
}

TEST(PciFunctionFolder, NamesAsTheKernelWritesThem) {
  struct Row {
    unsigned domain, bus, dev;
    int fn;
    const char* want;
  } rows[] = {{0, 0x3b, 0, 1, "/sys/bus/pci/devices/0000:3b:00.1"},
              {0xabcd, 5, 0x1f, 7, "/sys/bus/pci/devices/abcd:05:1f.7"},
              {0x10000, 0x1ff, 0x100, 12, "/sys/bus/pci/devices/10000:1ff:100.12"},
              {0xffffffffu, 0, 0, 0, "/sys/bus/pci/devices/ffffffff:00:00.0"}};
  for (const Row& row : rows) EXPECT_EQ(vtinv::PciFunctionFolder(row.domain, row.bus, row.dev, row.fn), row.want);
}

// A configuration file that ends before the function's configuration size
// is no configuration: none of its bytes is kept, and with no other file to
// read the copy stays zero.
TEST(PciDevList, ShortConfigurationFileKeepsNothing) {
  std::string root = BuildHost(HostText("3.10.0"));
  const std::string file = root + "/sys/bus/pci/devices/0000:05:00.0/config";
  const std::string whole = ReadText(file);
  ASSERT_GE(whole.size(), 64u);
  for (size_t length : {size_t{0}, size_t{16}, size_t{63}}) {
    WriteText(file, whole.substr(0, length));
    ScopedRoot r(root);
    DevList devs(GetAllPciDevInfo());
    const pci_dev* other = devs.Find(0x1F0A, 0x0E10);
    ASSERT_NE(other, nullptr) << length;
    ASSERT_EQ(other->config_size, 64u);
    for (size_t i = 0; i < sizeof other->config; ++i)
      ASSERT_EQ(other->config[i], 0) << "byte " << i << " of a file of " << length;
  }
}

TEST(PciDevList, AdapterRecordResourcesAndMissingFunction) {
  std::string root = BuildHost(HostText("3.10.0"));
  ScopedRoot r(root);
  ScopedLists lists;
  tmapi.pci_dev_list = GetAllPciDevInfo();
  ADAPTER_INFO* a = AllocateAdapter();
  a->domain_no = 1;
  a->bus_no = 2;
  a->device_no = 0;
  a->function_no = 0;
  const pci_dev* d = GetPciCfgInfo(a);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->device_id, 0x168E);
  a->domain_no = 0;
  EXPECT_EQ(GetPciCfgInfo(a)->device_id, 0x1687);
  a->function_no = 5;
  EXPECT_EQ(GetPciCfgInfo(a), nullptr);

  // Resources 0 and 2 of the function's sysfs "resource" file.
  a->function_no = 0;
  GetPciBaseAddr(a);
  std::string res = ReadText(root + "/sys/bus/pci/devices/0000:02:00.0/resource");
  unsigned long long r0 = 0, r2 = 0;
  sscanf(res.c_str(), "%llx", &r0);
  sscanf(res.substr(res.find('\n', res.find('\n') + 1) + 1).c_str(), "%llx", &r2);
  EXPECT_EQ(a->pci_base_addr, r0);
  EXPECT_EQ(a->pci_base_addr2, r2);
  EXPECT_NE(r0, 0u);
  a->bus_no = 9;  // no such function: nothing changes
  GetPciBaseAddr(a);
  EXPECT_EQ(a->pci_base_addr, r0);
  FreeAdapter(a);
  FreePciDevList(tmapi.pci_dev_list);
}

TEST(ChipRevision, ReportedValue) {
  struct Row {
    uint32_t nic_type, vendor, device, revision, chip, reported, stored;
  } rows[] = {
      {VT_NIC_K373, 0x1E6B, 0x1639, 0, 0x57092000, 0x05709200, 0x57092000},
      {VT_NIC_FCOE, 0x1E6B, 0x168E, 0, 0x168E1010, 0x0168E101, 0x168E1010},
      {VT_NIC_K377, 0x1E6B, 0x1644, 0, 0x0104, 0x0103, 0x0104},
      {VT_NIC_K377, 0x1E6B, 0x1645, 0, 0x0105, 0x0003, 0x0105},
      {VT_NIC_K377, 0x1E6B, 0x1645, 0, 0x0107, 0x0007, 0x0107},
      {VT_NIC_K377, 0x1E6B, 0x1644, 0, 0x0204, 0x0204, 0x0204},
      {VT_NIC_K377, 0x1E6C, 0x1644, 0, 0x0104, 0x0104, 0x0104},
      {VT_NIC_K377, 0x1E6B, 0x1687, 0xA2, 0x9001, 0x9002, 0x9002},
      {VT_NIC_K377, 0x1E6B, 0x1687, 0xA1, 0x9001, 0x9001, 0x9001},
      {VT_NIC_K377, 0x1E6B, 0x165A, 0, 0xA201, 0xA001, 0xA201},
      {VT_NIC_K8YXX, 0x1E6C, 0x1656, 0, 0x16560100, 0x16560100, 0x16560100},
  };
  for (const Row& r : rows) {
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    a.adapter.nic_type = r.nic_type;
    a.vendor_id = r.vendor;
    a.device_id = r.device;
    a.revision = r.revision;
    a.chip_rev_id = r.chip;
    EXPECT_EQ(MapChipRev(&a), r.reported) << std::hex << r.device << " " << r.chip;
    EXPECT_EQ(a.chip_rev_id, r.stored);
  }
}

// An ids file whose sections test the lookup's bounds: a vendor below 0x1000,
// a device id that exists only in a later vendor's section, and one that
// appears in a subsystem line.
const char kIds[] =
    "# test ids\n"
    "0e11  Low Vendor\n"
    "\t0b60  Low Device\n"
    "1e6b  Veltrin Corporation\n"
    "\t1687  Wexa VT5762\n"
    "\t\t1e6d 0001  Ardent Wexa Adapter\n"
    "\t\t1e6b 1687  Veltrin Wexa Adapter\n"
    "# a comment inside the section\n"
    "\t0b60  Veltrin 0b60\n"
    "\t0001  Zero One\n"
    "\t\t1e6b 1234  Subsystem Named 1234\n"
    "1e6c  Veltrin Networks\n"
    "\t1234  Only In Partner\n"
    "\t1687  Partner 1687\n";

pci_dev Dev(uint16_t vendor, uint16_t device, uint16_t subVendor, uint16_t subDevice) {
  pci_dev d;
  memset(&d, 0, sizeof d);
  d.vendor_id = vendor;
  d.device_id = device;
  d.config[0x2C] = static_cast<uint8_t>(subVendor);
  d.config[0x2D] = static_cast<uint8_t>(subVendor >> 8);
  d.config[0x2E] = static_cast<uint8_t>(subDevice);
  d.config[0x2F] = static_cast<uint8_t>(subDevice >> 8);
  return d;
}

TEST(PciIds, ProductNamesStayInsideTheVendorsSection) {
  ScopedFreshRoot root;
  ScopedEnv pwd("PWD", root.dir().c_str());
  root.Write("/usr/share/hwdata/pci.ids", kIds);
  char sys[kPciIdsPathLen], maker[kPciIdsPathLen];
  ASSERT_EQ(FindPciIdsFile(sys), 1);
  EXPECT_EQ(std::string(sys), root.dir() + "/usr/share/hwdata/pci.ids");
  EXPECT_EQ(FindTslyPciIdsFile(maker), 0);
  EXPECT_STREQ(maker, "");
  struct Row {
    pci_dev dev;
    int result;
    const char* vendor;
    const char* product;
  } rows[] = {
      {Dev(0x1E6B, 0x1687, 0x1E6D, 0x0001), 0, "Veltrin Corporation", "Ardent Wexa Adapter"},
      {Dev(0x1E6B, 0x1687, 0x1E6B, 0x1687), 0, "Veltrin Corporation", "Veltrin Wexa Adapter"},
      {Dev(0x1E6B, 0x1687, 0x1E6D, 0x0002), 0, "Veltrin Corporation", "Wexa VT5762"},
      {Dev(0x1E6B, 0x0B60, 0, 0), 0, "Veltrin Corporation", "Veltrin 0b60"},
      {Dev(0x1E6B, 0x1234, 0, 0), 0, "Veltrin Corporation", "Unknown device 1234 "},
      {Dev(0x0E11, 0x0B60, 0, 0), 0, "Low Vendor", "Low Device"},
      {Dev(0x1E6C, 0x1687, 0, 0), 0, "Veltrin Networks", "Partner 1687"},
      {Dev(0x1F0A, 0x0E10, 0, 0), 0, "untouched", "untouched"},
  };
  for (const Row& r : rows) {
    char vendor[80] = "untouched", product[512] = "untouched";
    EXPECT_EQ(GetProdInfo(&r.dev, sys, maker, vendor, sizeof vendor, product, sizeof product, 0), r.result);
    SCOPED_TRACE(r.product);
    EXPECT_STREQ(vendor, r.vendor);
    EXPECT_STREQ(product, r.product);
  }
  // Without any ids file: the unknown names and -1.
  pci_dev d = Dev(0x1E6B, 0x1687, 0, 0);
  char vendor[80], product[512];
  EXPECT_EQ(GetProdInfo(&d, "", "", vendor, sizeof vendor, product, sizeof product, 0), -1);
  EXPECT_STREQ(vendor, "Unknown vendor 1e6b");
  EXPECT_STREQ(product, "Unknown device 1687");
  // Names are cut to the caller's fields.
  char small[8];
  EXPECT_EQ(GetProdInfo(&d, sys, "", small, sizeof small, product, sizeof product, 0), 0);
  EXPECT_STREQ(small, "Veltrin");

  // Subsystem lines by the device line's number (1-based).
  char sub[64];
  EXPECT_EQ(CheckSubvendorId(sys, 5, 0x1E6B, 0x1687, sub, sizeof sub), 1);
  EXPECT_STREQ(sub, "Veltrin Wexa Adapter\n");
  EXPECT_EQ(CheckSubvendorId(sys, 5, 0x1E6B, 0x1234, sub, sizeof sub), 0);

  // The device name alone: the same bounds, four-digit ids.
  struct Name {
    uint16_t vendor, device;
    const char* name;
  } names[] = {{0x0E11, 0x0B60, "Low Device"},
               {0x1E6B, 0x1234, "none"},
               {0x1E6B, 0x0001, "Zero One"},
               {0x1E6C, 0x1234, "Only In Partner"},
               {0, 0x1234, "none"}};
  for (const Name& n : names) {
    char out[256] = "none";
    ReadDataFromPciIds(n.vendor, n.device, out);
    EXPECT_STREQ(out, n.name) << std::hex << n.vendor << ":" << n.device;
  }
}

TEST(PciIds, MakersFileFirstForItsVendors) {
  ScopedFreshRoot root;
  std::string elsewhere = MakeTempDir("ids");
  ScopedEnv pwd("PWD", elsewhere.c_str());
  root.Write("/usr/share/pci.ids", kIds);
  root.Write("/opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids", "1e6b  Veltrin (maker file)\n\t1687  Maker Wexa\n");
  char sys[kPciIdsPathLen], maker[kPciIdsPathLen];
  ASSERT_EQ(FindPciIdsFile(sys), 1);
  EXPECT_EQ(std::string(sys), root.dir() + "/usr/share/pci.ids");
  ASSERT_EQ(FindTslyPciIdsFile(maker), 1);
  EXPECT_EQ(std::string(maker), root.dir() + "/opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids");
  pci_dev d = Dev(0x1E6B, 0x1687, 0, 0);
  char vendor[80], product[512];
  EXPECT_EQ(GetProdInfo(&d, sys, maker, vendor, sizeof vendor, product, sizeof product, 0), 0);
  EXPECT_STREQ(product, "Maker Wexa");
  pci_dev low = Dev(0x0E11, 0x0B60, 0, 0);
  EXPECT_EQ(GetProdInfo(&low, sys, maker, vendor, sizeof vendor, product, sizeof product, 0), 0);
  EXPECT_STREQ(product, "Low Device");

  // The working folder is never searched, and a privileged process does not
  // take the folder that VTMAPI_PCI_LOCATION names: a file planted there
  // would name every adapter. An unprivileged process may name its own.
  WriteText(elsewhere + "/vltn_pci.ids", "1e6b  PWD\n");
  const std::string installed = root.dir() + "/opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids";
  ASSERT_EQ(FindTslyPciIdsFile(maker), 1);
  EXPECT_EQ(std::string(maker), installed);
  std::string located = MakeTempDir("loc");
  WriteText(located + "/vltn_pci.ids", "1e6b  Located\n");
  ScopedEnv loc("VTMAPI_PCI_LOCATION", located.c_str());
  const std::string wanted = located + "/vltn_pci.ids";
  if (geteuid() == 0) {
    ASSERT_EQ(FindTslyPciIdsFile(maker), 1);
    EXPECT_EQ(std::string(maker), installed);
    ShareLikeTmp(located);
    chmod(wanted.c_str(), 0644);
    EXPECT_EQ(0, RunAsOtherUser([&] {
                char mine[kPciIdsPathLen];
                return FindTslyPciIdsFile(mine) == 1 && wanted == mine ? 0 : 1;
              }));
  } else {
    ASSERT_EQ(FindTslyPciIdsFile(maker), 1);
    EXPECT_EQ(std::string(maker), wanted);
  }
}

namespace {
// The test program's own file and folder.
std::string OwnExe() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
}
}  // namespace

// Run only by the test below (disabled in a normal run), in a program
// started through PATH (its name without a folder) from a working folder that
// holds an ids file: writes what the lookup found to the file VTDM_IDS_PROBE
// names.
TEST(PciIds, DISABLED_ProbeStartedThroughPath) {
  const char* out = getenv("VTDM_IDS_PROBE");
  ASSERT_NE(out, nullptr) << "VTDM_IDS_PROBE names the probe's answer file";
  char maker[kPciIdsPathLen];
  int found = FindTslyPciIdsFile(maker);
  WriteText(out, std::to_string(found) + ":" + maker + "|" + gpInstallationPath);
}

// A program started through PATH (no folder in its name) takes the ids file
// from the installed place or its own folder, never from the working folder.
TEST(PciIds, WorkingFolderNeverNamesTheAdapters) {
  const std::string exe = OwnExe();
  ASSERT_NE(std::string::npos, exe.rfind('/'));
  const std::string folder = exe.substr(0, exe.rfind('/'));
  const std::string base = exe.substr(exe.rfind('/') + 1);
  ASSERT_FALSE(Exists(folder + "/vltn_pci.ids"));
  const std::string cwd = MakeTempDir("cwd");
  WriteText(cwd + "/vltn_pci.ids", "1e6b  Planted\n");
  const std::string out = MakeTempDir("probe") + "/found";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(3);
    setenv("PATH", folder.c_str(), 1);
    setenv("PWD", cwd.c_str(), 1);
    setenv("VTDM_IDS_PROBE", out.c_str(), 1);
    execlp(base.c_str(), base.c_str(), "--gtest_also_run_disabled_tests",
           "--gtest_filter=PciIds.DISABLED_ProbeStartedThroughPath", static_cast<char*>(nullptr));
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ("0:|" + folder, ReadText(out));

  // In this process too: the executable's folder, whatever PWD says.
  ScopedEnv pwd("PWD", cwd.c_str());
  GetInstallationPath();
  EXPECT_EQ(folder, std::string(gpInstallationPath));
  EXPECT_EQ(exe, std::string(gpModuleNamePath));
}

// A FIFO or a device in the place of an ids file is passed over at once: a
// blocking open would hang every start-up.
TEST(PciIds, FifoInPlaceOfAnIdsFileIsPassedOver) {
  ScopedFreshRoot root;
  root.Write("/usr/share/vltn_pci.ids", "1e6b  Shared\n");
  root.Write("/usr/share/hwdata/.keep", "");
  ASSERT_TRUE(vtdm::MakeDirs(root.dir() + "/opt/Veltrin_Corporation/vtmapilnx"));
  ASSERT_EQ(0, mkfifo((root.dir() + "/opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids").c_str(), 0644));
  ASSERT_EQ(0, mkfifo((root.dir() + "/usr/share/hwdata/pci.ids").c_str(), 0644));
  root.Write("/usr/share/pci.ids", kIds);
  char maker[kPciIdsPathLen], sys[kPciIdsPathLen];
  ASSERT_EQ(FindTslyPciIdsFile(maker), 1);
  EXPECT_EQ(std::string(maker), root.dir() + "/usr/share/vltn_pci.ids");
  ASSERT_EQ(FindPciIdsFile(sys), 1);
  EXPECT_EQ(std::string(sys), root.dir() + "/usr/share/pci.ids");
  // Named directly, the FIFO gives no names and no wait.
  pci_dev d = Dev(0x1E6B, 0x1687, 0, 0);
  char vendor[80] = "untouched", product[512] = "untouched";
  const std::string fifo = root.dir() + "/usr/share/hwdata/pci.ids";
  EXPECT_EQ(GetProdInfo(&d, fifo.c_str(), "", vendor, sizeof vendor, product, sizeof product, 0), 0);
  EXPECT_STREQ(vendor, "untouched");
}

}  // namespace
