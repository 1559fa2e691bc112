// The discovery merge: PCI data, names, chip identity, dropped device ids;
// and the kernel-version and key/value readers.
#include "CoreTestUtil.h"
#include "Discovery.h"
#include "Vtmapi.h"

#include <fstream>
#include <sstream>
#include <vector>

using namespace vtdm_test;

namespace {

// The version is major * 10000 + minor * 1000 + patch: 2.6.32 gives 20000 + 6000 + 32 = 26032, and
// 3.10.0 gives 40000. All three numbers must be there, so "4.18" gives -1, as text without numbers
// does.
TEST(Discovery, KernelVersion) {
  struct Case {
    const char* release;
    int version;
  };
  for (const Case& c : std::vector<Case>{{"3.10.0-1160.el7.x86_64\n", 40000},
                                         {"2.6.32\n", 26032},
                                         {"5.14.0-70.13.1.el9_0.x86_64\n", 64000},
                                         {"4.18\n", -1},
                                         {"garbage\n", -1}}) {
    // Each case needs its own root, because the version is kept per root and a shared one would
    // answer every case with the first result.
    ScopedFreshRoot root;
    root.Write("/proc/sys/kernel/osrelease", c.release);
    EXPECT_EQ(GetKernelVersion(), c.version) << c.release;
    // Kept: a changed file is not read again for the same root.
    root.Write("/proc/sys/kernel/osrelease", "9.9.9\n");
    EXPECT_EQ(GetKernelVersion(), c.version) << c.release;
  }
}

// The four answers are 1 for a key found, 0 for no such key, -1 for a null argument and -2 for a
// file that is not there.
TEST(Discovery, ReadKeyValue) {
  ScopedFreshRoot root;
  // The lines ahead of the real one are near misses: a commented key and a longer key that starts
  // with NAME. The real line has blanks around it and a trailing comment, none of which may reach
  // the value.
  root.Write("/etc/sysconfig/test",
             "# NAME = commented\n"
             "\n"
             "NAMEX=wrong\n"
             "  NAME = value # comment\n"
             "OTHER=x\n"
             "LONG=abcdefghij\n");
  // Eight bytes hold seven characters and the terminator, so "value" fits and the ten letters of
  // LONG do not.
  char out[8] = "";
  EXPECT_EQ(read_key_value("/etc/sysconfig/test", "NAME", out, sizeof out, '='), 1);
  EXPECT_STREQ(out, "value");
  EXPECT_EQ(read_key_value("/etc/sysconfig/test", "LONG", out, sizeof out, '='), 1);
  EXPECT_STREQ(out, "abcdefg");  // cut to the buffer, terminated
  // The separator is part of the match: NAME is in the file, but with '=' and not ':'.
  EXPECT_EQ(read_key_value("/etc/sysconfig/test", "NAME", out, sizeof out, ':'), 0);
  EXPECT_EQ(read_key_value("/etc/sysconfig/test", "MISSING", out, sizeof out, '='), 0);
  EXPECT_EQ(read_key_value("/etc/sysconfig/none", "NAME", out, sizeof out, '='), -2);
  EXPECT_EQ(read_key_value(nullptr, "NAME", out, sizeof out, '='), -1);
  EXPECT_EQ(read_key_value("/etc/sysconfig/test", nullptr, out, sizeof out, '='), -1);
  EXPECT_EQ(read_key_value("/etc/sysconfig/test", "NAME", nullptr, sizeof out, '='), -1);
}

TEST(Discovery, OtherMakersDeviceIsNoManagedFamily) {
  ScopedFreshRoot root;
  ADAPTER_INFO* a = AllocateAdapter();
  snprintf(a->service_name, sizeof a->service_name, "eth9");
  // The family is set to a managed one first, so the test shows that the vendor id makes
  // GetSpecialDevInfo take it back.
  a->adapter.nic_type = VT_NIC_K377;
  a->vendor_id = 0x8086;
  GetSpecialDevInfo(a, nullptr);
  EXPECT_EQ(a->adapter.nic_type, VT_NIC_NOT_SUPPORTED);
  EXPECT_EQ(a->bus_type, 1u);
  FreeAdapter(a);
}

// The device id alone picks the flag here, as family and vendor are the same in each case. An id
// of no sub-family, 0x1700, leaves the flags 0 and still keeps the family.
TEST(Discovery, Zr4SubFamilyFlags) {
  ScopedFreshRoot root;
  struct Case {
    uint32_t device;
    uint32_t flags;
  };
  for (const Case& c : std::vector<Case>{{0x8070, VTMAPI_VTMK8YXX_KLDEVICE},
                                         {0x1656, VTMAPI_VTMK8YXX_JWDEVICE},
                                         {0x8170, VTMAPI_VTMK8YXX_KLPDEVICE},
                                         {0x1700, 0}}) {
    ADAPTER_INFO* a = AllocateAdapter();
    a->adapter.nic_type = VT_NIC_K8YXX;
    a->vendor_id = 0x1E6C;
    a->device_id = c.device;
    GetSpecialDevInfo(a, nullptr);
    EXPECT_EQ(a->flags, c.flags) << std::hex << c.device;
    EXPECT_EQ(a->bus_type, 2u);
    EXPECT_EQ(a->bond_id, 0u);
    EXPECT_EQ(a->adapter.nic_type, VT_NIC_K8YXX);
    FreeAdapter(a);
  }
}

// Replaces text in a file of the root.
void Edit(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = ReadText(path);
  size_t at = text.find(from);
  // A fatal assertion returns from this helper only: the file then stays as it was and the calling
  // test goes on.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  WriteText(path, text);
}

// Removes every line that begins with the given text; a match further along a line does not count.
void DropLine(const std::string& path, const std::string& start) {
  std::istringstream in(ReadText(path));
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind(start, 0) != 0) out += line + "\n";
  WriteText(path, out);
}

TEST(Discovery, MergePrunesAndNames) {
  // eth1 turns out to be a virtual function (device 0x1664 in the PCI table),
  // eth2's revision is 0, and eth3's function is missing from the PCI table.
  const std::string root = BuildHost(
      "host merge\nadapter zr4 device=0x8070 bus=0x02\nport eth0\nport eth1\n"
      "adapter morvik rev=0 bus=0x03\nport eth2\nadapter morvik bus=0x04\nport eth3\n");
  // The first column is bus and device/function in hex, so 0201 is bus 2, function 1, which is
  // eth1. The table must be edited before VtmapiInitialize reads it.
  Edit(root + "/proc/bus/pci/devices", "0201\t1e6c8070", "0201\t1e6c1664");
  DropLine(root + "/proc/bus/pci/devices", "0400\t");
  ScopedRoot scoped(root);
  ASSERT_EQ(VtmapiInitialize(), VTMAPI_OK);
  auto phy = ListOf(tmapi.phy_list);
  std::vector<std::string> names;
  for (const ADAPTER_INFO* a : phy) names.push_back(a->service_name);
  // Only the virtual function is dropped. A port without a PCI row stays in the list, with the
  // marks checked for eth3 below.
  EXPECT_EQ(names, (std::vector<std::string>{"eth0", "eth2", "eth3"}));
  // Taking out eth1 must join its neighbours in both directions and leave the tail on the last
  // record.
  EXPECT_EQ(phy[0]->next, phy[1]);
  EXPECT_EQ(phy[1]->prev, phy[0]);
  EXPECT_EQ(tmapi.phy_list_tail, phy[2]);
  // eth2 was third before eth1 was dropped, so it keeps 3 although it is now second.
  EXPECT_EQ(phy[1]->handle, 3u);  // handles are not given again

  const ADAPTER_INFO* eth0 = phy[0];
  EXPECT_EQ(eth0->flags, VTMAPI_VTMK8YXX_KLDEVICE);
  EXPECT_EQ(eth0->device_id, 0x8070u);
  EXPECT_NE(std::string(eth0->adapter.title).find(" rev "), std::string::npos) << eth0->adapter.title;
  EXPECT_NE(eth0->mem_base_low, 0u);
  // The low four bits of a memory base address register are type flags, not address, and must be
  // masked off.
  EXPECT_EQ(eth0->mem_base_low & 0xF, 0u);

  const ADAPTER_INFO* eth2 = phy[1];
  const std::string title = eth2->adapter.title;
  EXPECT_EQ(title.find(" rev "), std::string::npos) << title;
  // The ending " (eth2)" is seven characters long, hence the 7. The title is the description
  // followed by the interface name in brackets.
  EXPECT_EQ(title.substr(title.size() - 7), " (eth2)") << title;
  EXPECT_EQ(eth2->revision, 0u);
  EXPECT_STREQ(eth2->manufacturer, "Veltrin Corporation");
  EXPECT_EQ(std::string(eth2->adapter.description) + " (eth2)", title);

  const ADAPTER_INFO* eth3 = phy[2];
  // All ones in both ids, with an empty title, mark a port whose PCI data was not found.
  EXPECT_EQ(eth3->vendor_id, 0xFFFFFFFFu);
  EXPECT_EQ(eth3->device_id, 0xFFFFFFFFu);
  EXPECT_STREQ(eth3->adapter.title, "");
  EXPECT_EQ(VtmapiUninitialize(), VTMAPI_OK);
}

// The BAR size table: 0, then 64 KiB doubling up to 1 GiB; a region size
// that is no entry of it gives index 0.
TEST(Discovery, BarSizesIndexTheTable) {
  ASSERT_EQ(kBarSizeTableSize, 16u);
  EXPECT_EQ(bar_size_table[0], 0u);
  EXPECT_EQ(bar_size_table[1], 0x10000u);
  EXPECT_EQ(bar_size_table[15], 0x40000000u);
  // The loop starts at 2 because entry 1 is not twice entry 0. Entry i is 0x10000 shifted left by
  // i - 1, so entry 15 is 0x10000 << 14 = 0x40000000.
  for (size_t i = 2; i < kBarSizeTableSize; ++i) EXPECT_EQ(bar_size_table[i], 2 * bar_size_table[i - 1]) << i;
  // eth0's first region is given a size of no entry; eth1 keeps its own.
  const std::string root = BuildHost("host bars\nadapter zr4 device=0x8070 bus=0x02\nport eth0\nport eth1\n");
  std::istringstream in(ReadText(root + "/proc/bus/pci/devices"));
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("0200\t", 0) == 0) {
      std::vector<std::string> cols;
      std::istringstream split(line);
      for (std::string c; std::getline(split, c, '\t');) cols.push_back(c);
      // A row holds the function, the ids, the interrupt and seven base addresses before the
      // sizes, so the first size is column 3 + 7 = 10.
      ASSERT_GT(cols.size(), 10u);
      char size[32];
      snprintf(size, sizeof size, "%16x", 0x3000);
      cols[10] = size;  // the first region's size
      line.clear();
      // The row is put together again with tabs between the columns and none in front, so that it
      // still parses as before.
      for (size_t i = 0; i < cols.size(); ++i) line += (i ? "\t" : "") + cols[i];
    }
    out += line + "\n";
  }
  WriteText(root + "/proc/bus/pci/devices", out);
  ScopedRoot scoped(root);
  ASSERT_EQ(VtmapiInitialize(), VTMAPI_OK);
  auto phy = ListOf(tmapi.phy_list);
  ASSERT_EQ(phy.size(), 2u);
  EXPECT_EQ(phy[0]->bar_size, 0u) << "0x3000 is no table entry";
  // Index 0 also stands for "no entry", so eth1 must have another index before its table value
  // means anything.
  ASSERT_NE(phy[1]->bar_size, 0u);
  EXPECT_NE(bar_size_table[phy[1]->bar_size], 0u);
  EXPECT_EQ(VtmapiUninitialize(), VTMAPI_OK);
}

}  // namespace
