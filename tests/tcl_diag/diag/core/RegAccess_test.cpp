// Register and memory access on simulated adapters: a register written by
// one road reads back by every other, the fallback order of the register
// read and write, the probes of the Morvik driver, window bounds, the second
// window, the private ioctl, and the small record routines.
#include "ChipSupport.h"
#include "DiscoveryCache.h"
#include "RegTestUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <linux/sockios.h>
#include <net/if.h>

using namespace vtdm_test;

namespace {

// The direct calls of os_if_send_reg_ethtool_cmd in these tests pass this one value, for reads as
// well as writes.
constexpr uint32_t kMagic = 0xCAFECAFE;

// A first-generation driver too old for ethtool access: the Wexa roads go
// through the private ioctl.
void OldWexaDriver(ADAPTER_INFO* a) {
  // Only the caller's copy of the record is aged. The simulated adapter is unchanged, and the copy
  // stays old for any later call made with it.
  a->major_version_number = 3;
  a->minor_version_number = 10;
  a->drv_build_ver_num = 0;
}

// A way to reach a register, as a write and read pair. The library calls disagree on success (some
// return 1, others 0), so each road turns its own convention into true for success.
struct Road {
  const char* name;
  std::function<bool(ADAPTER_INFO*, uint32_t, uint32_t)> write;
  std::function<bool(ADAPTER_INFO*, uint32_t, uint32_t*)> read;
};

bool CfgWrite(ADAPTER_INFO* a, uint32_t off, uint32_t v) {
  int h = open_device(a->domain_no, a->bus_no, a->device_no, a->function_no, O_RDWR);
  if (h < 0) return false;
  // The offset goes to 0x78 before the value goes to 0x80. The other way round, the value would
  // meet whatever offset was set earlier. If the first write fails, the second is not sent.
  bool ok = vt_write_pci_config(h, 0x78, off) == 0 && vt_write_pci_config(h, 0x80, v) == 0;
  // Reached whether the writes succeeded or not, so an opened handle does not leak.
  vtdm::GetDriver().Close(h);
  return ok;
}

// The last argument picks the direction: 0 sends the four bytes, 1 fetches them. The value is
// copied in host byte order.
bool EthtoolWrite(ADAPTER_INFO* a, uint32_t off, uint32_t v) {
  uint8_t d[4];
  memcpy(d, &v, 4);
  return os_if_send_reg_ethtool_cmd(a->service_name, kMagic, off, d, 0) == 0;
}

// On failure v is left untouched, so a caller's marker value survives.
bool EthtoolRead(ADAPTER_INFO* a, uint32_t off, uint32_t* v) {
  uint8_t d[4] = {};
  if (os_if_send_reg_ethtool_cmd(a->service_name, kMagic, off, d, 1) != 0) return false;
  memcpy(v, d, 4);
  return true;
}

// ReadTqmReg and WriteTqmReg fall back to other roads by themselves, so this entry stands for the
// window only while /dev/mem opens and maps, as it does where no fault is set.
const Road kBar = {"BAR window", [](ADAPTER_INFO* a, uint32_t o, uint32_t v) { return WriteTqmReg(a, o, v) == 1; },
                   [](ADAPTER_INFO* a, uint32_t o, uint32_t* v) { return ReadTqmReg(a, o, v) == 1; }};
const Road kDebugfs = {"debugfs node",
                       [](ADAPTER_INFO* a, uint32_t o, uint32_t v) { return zr3_reg_write_dbgfs(a, o, v) == 0; },
                       [](ADAPTER_INFO* a, uint32_t o, uint32_t* v) { return zr3_reg_read_dbgfs(a, o, v) == 0; }};
// The write half is the test's own CfgWrite and the read half is the library's reg_zr3iread, so
// this pair does not rest on one implementation agreeing with itself.
const Road kConfig = {"configuration window", CfgWrite,
                      [](ADAPTER_INFO* a, uint32_t o, uint32_t* v) { return reg_zr3iread(a, o, v) == 0; }};
const Road kEeprom = {"EEPROM magic", EthtoolWrite, EthtoolRead};
const Road kPrivate = {"private ioctl",
                       [](ADAPTER_INFO* a, uint32_t o, uint32_t v) {
                         // Both halves age the record themselves, because CrossRoads hands the
                         // writer and the reader separate copies.
                         OldWexaDriver(a);
                         return Wt3RegWr(a, o, v) == 1;
                       },
                       [](ADAPTER_INFO* a, uint32_t o, uint32_t* v) {
                         OldWexaDriver(a);
                         return Wt3RegRd(a, o, v) == 1;
                       }};

// Tries each ordered pair of roads, a road with itself included. Every pair gets a fresh offset
// and value, so a value left by an earlier pair cannot satisfy a later read. Four roads make 16
// pairs, ending at offset 0x1000 + 16 * 0x44 = 0x1440.
void CrossRoads(SimHost& host, const char* ifname, const std::vector<const Road*>& roads) {
  uint32_t offset = 0x1000;
  for (const Road* w : roads) {
    for (const Road* r : roads) {
      SCOPED_TRACE(std::string(ifname) + ": written by " + w->name + ", read by " + r->name);
      // Separate copies keep anything the writer leaves in its record, such as a cached socket or
      // an aged driver version, from helping the reader.
      ADAPTER_INFO* wa = host.Nic(ifname);
      ADAPTER_INFO* ra = host.Nic(ifname);
      ASSERT_TRUE(wa != nullptr && ra != nullptr);
      // Built from the offset before it is advanced: the first pair stores 0xCAFE1000 at 0x1044.
      const uint32_t value = 0xCAFE0000u | offset;  // negative as a signed number
      offset += 0x44;
      // A failed ASSERT returns from CrossRoads only, so the test still goes on to its next
      // adapter.
      ASSERT_TRUE(w->write(wa, offset, value));
      // Checked in the window file as well, since a write and a read that agreed on a wrong place
      // would pass the read check alone.
      EXPECT_EQ(value, host.Held(ifname, 0, offset));
      uint32_t got = 0;
      ASSERT_TRUE(r->read(ra, offset, &got));
      EXPECT_EQ(value, got);
    }
  }
}

// GoogleTest builds a new fixture for each test, so every test has its own host, with no faults,
// registers or probe flags carried over from another.
class RegAccess : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a library that did not start.
  void SetUp() override { ASSERT_EQ(VTMAPI_OK, host_.status()); }
  SimHost host_;
};

}  // namespace

// The road lists differ because the debugfs and EEPROM roads belong to the kzx2x driver of eth3,
// while the private ioctl is tried on the Wexa port eth0.
TEST_F(RegAccess, EveryRoadReadsWhatEveryOtherWrote) {
  CrossRoads(host_, "eth3", {&kBar, &kDebugfs, &kConfig, &kEeprom});
  CrossRoads(host_, "eth0", {&kBar, &kConfig, &kPrivate});
}

// The faults add up: each step closes one more road and leaves the earlier ones closed, so the
// order of the blocks is the fallback order under test. Moving a block changes what it proves.
TEST_F(RegAccess, ReadFallsBackRoadByRoadOnTheMorvikDriver) {
  ADAPTER_INFO* a = host_.Nic("eth3");
  ASSERT_NE(nullptr, a);
  ASSERT_NE(0u, a->bar_size);
  // The four bytes all differ, so a road that swapped or shifted them would be noticed.
  host_.Poke("eth3", 0, 0x1f0, 0x89ABCDEF);
  uint32_t v = 0;
  {
    SeamRecorder rec;
    ASSERT_EQ(1, ReadTqmReg(a, 0x1f0, &v));
    EXPECT_EQ(0x89ABCDEFu, v);
    ASSERT_EQ(1u, rec.Maps().size());
    // 0x1f0 lies in the first page, so the mapping starts at the window's base itself.
    EXPECT_EQ(a->pci_base_addr, rec.Maps()[0]);
    EXPECT_FALSE(rec.Opened("/debug/"));
  }
  // No /dev/mem: the driver's debugfs node.
  host_.Fault("", "open.devmem", EACCES);
  {
    SeamRecorder rec;
    v = 0;
    ASSERT_EQ(1, ReadTqmReg(a, 0x1f0, &v));
    EXPECT_EQ(0x89ABCDEFu, v);
    EXPECT_TRUE(rec.Opened("/sys/kernel/debug/kzx2x/0000:04:00.0/tests"));
    EXPECT_EQ(0, rec.Count(vtdm::DriverEvent::kMap));
    // The flag is 0 while undecided, 1 once the node has worked and 2 after it failed to open.
    EXPECT_EQ(1u, zr3_debugfs_flag);
  }
  // The node fails: the configuration window.
  host_.Fault("eth3", "open.debugfs", ENOENT);
  // The step above left the flag at 1. Clearing it makes the 2 expected below the result of this
  // read's own failed open.
  zr3_debugfs_flag = 0;
  {
    SeamRecorder rec;
    v = 0;
    ASSERT_EQ(1, ReadTqmReg(a, 0x1f0, &v));
    EXPECT_EQ(0x89ABCDEFu, v);
    EXPECT_TRUE(rec.Opened("/sys/bus/pci/devices/0000:04:00.0/config"));
    EXPECT_EQ(2u, zr3_debugfs_flag);
    EXPECT_EQ(0, rec.IoctlCount(SIOCETHTOOL));
  }
  // The node is known absent now: not opened again.
  {
    SeamRecorder rec;
    ASSERT_EQ(1, ReadTqmReg(a, 0x1f0, &v));
    EXPECT_FALSE(rec.Opened("/debug/"));
  }
  // No configuration space either: the EEPROM request with the magic.
  host_.Fault("eth3", "open.config", EACCES);
  {
    SeamRecorder rec;
    v = 0;
    ASSERT_EQ(1, ReadTqmReg(a, 0x1f0, &v));
    EXPECT_EQ(0x89ABCDEFu, v);
    EXPECT_EQ(2, rec.IoctlCount(SIOCETHTOOL));  // the probe at offset 0, then the read
    EXPECT_EQ(1u, zr3_new_driver);
  }
  // Every road closed: the value is left as it was.
  host_.Fault("eth3", "geeprom", EIO);
  v = 0x55;
  EXPECT_EQ(0, ReadTqmReg(a, 0x1f0, &v));
  EXPECT_EQ(0x55u, v);
}

TEST_F(RegAccess, ReadOfAnotherDriverGoesStraightToTheConfigurationWindow) {
  ADAPTER_INFO* a = host_.Nic("eth1");
  ASSERT_NE(nullptr, a);
  host_.Poke("eth1", 0, 0x2468, 0x13572468);
  host_.Fault("", "open.devmem", EACCES);
  SeamRecorder rec;
  uint32_t v = 0;
  ASSERT_EQ(1, ReadTqmReg(a, 0x2468, &v));
  EXPECT_EQ(0x13572468u, v);
  EXPECT_TRUE(rec.Opened("/sys/bus/pci/devices/0000:03:00.0/config"));
  EXPECT_FALSE(rec.Opened("/debug/"));
  // With this closed too, the read gives up. It does not go on to the EEPROM request as it does
  // for eth3.
  host_.Fault("eth1", "open.config", EACCES);
  EXPECT_EQ(0, ReadTqmReg(a, 0x2468, &v));
  EXPECT_EQ(0, rec.IoctlCount(SIOCETHTOOL));
  EXPECT_EQ(0u, zr3_new_driver);  // only a kzx2x driver is probed
}

TEST_F(RegAccess, AFailedMappingTakesTheDriverRoads) {
  ADAPTER_INFO* a = host_.Nic("eth3");
  ASSERT_NE(nullptr, a);
  host_.Poke("eth3", 0, 0x300, 0x600D);
  // Here /dev/mem still opens and only the mapping fails, a different failure from the refused
  // open in the other tests. It must lead to the same fallback.
  host_.Fault("eth3", "map.devmem", ENOMEM);
  SeamRecorder rec;
  uint32_t v = 0;
  ASSERT_EQ(1, ReadTqmReg(a, 0x300, &v));
  EXPECT_EQ(0x600Du, v);
  EXPECT_TRUE(rec.Opened("/kzx2x/"));
  ASSERT_EQ(1, WriteTqmReg(a, 0x304, 0x7001));
  EXPECT_EQ(0x7001u, host_.Held("eth3", 0, 0x304));
}

TEST_F(RegAccess, WriteFallsBackToDebugfsThenTheEepromRequest) {
  ADAPTER_INFO* a = host_.Nic("eth3");
  ADAPTER_INFO* b = host_.Nic("eth1");
  ASSERT_TRUE(a != nullptr && b != nullptr);
  host_.Fault("", "open.devmem", EACCES);
  {
    // Another driver without /dev/mem cannot write at all.
    SeamRecorder rec;
    EXPECT_EQ(0, WriteTqmReg(b, 0x408, 0xA4));
    EXPECT_FALSE(rec.Opened("/config"));
    EXPECT_EQ(0, rec.IoctlCount(SIOCETHTOOL));
  }
  {
    SeamRecorder rec;
    ASSERT_EQ(1, WriteTqmReg(a, 0x400, 0xA1));
    EXPECT_EQ(0xA1u, host_.Held("eth3", 0, 0x400));
    EXPECT_TRUE(rec.Opened("/kzx2x/"));
    EXPECT_EQ(0, rec.IoctlCount(SIOCETHTOOL));
  }
  // The request on the node fails here, not the opening of it, so the fallback has to react to a
  // failed write as well.
  host_.Fault("eth3", "debugfs.reg_write", EIO);
  {
    SeamRecorder rec;
    ASSERT_EQ(1, WriteTqmReg(a, 0x404, 0xA2));
    EXPECT_EQ(0xA2u, host_.Held("eth3", 0, 0x404));
    // At least one, not an exact count, because the probe of the driver may be sent ahead of the
    // write itself.
    EXPECT_GE(rec.IoctlCount(SIOCETHTOOL), 1);
    // A write has no configuration-space road.
    EXPECT_FALSE(rec.Opened("/config"));
  }
  host_.Fault("eth3", "seeprom", EIO);
  EXPECT_EQ(0, WriteTqmReg(a, 0x408, 0xA3));
  // Nothing wrote 0x408 on eth3 before, so zero shows that the failed write left no trace.
  EXPECT_EQ(0u, host_.Held("eth3", 0, 0x408));
}

TEST_F(RegAccess, OlderMorvikDriverIsRememberedAsOld) {
  host_.Desc("eth3", "ethtool_reg_access", "0");
  std::string image(16, '\0');
  // The casts are needed because 0x99 and 0xaa do not fit a signed char, and a braced list refuses
  // such narrowing.
  const char sig[] = {0x66, static_cast<char>(0x99), 0x55, static_cast<char>(0xaa)};
  image.replace(0, 4, sig, 4);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimImage(host_.root(), "eth3", vtdm::SimImage::kNvram, image, &err)) << err;
  ADAPTER_INFO* a = host_.Nic("eth3");
  ASSERT_NE(nullptr, a);
  {
    SeamRecorder rec;
    EXPECT_EQ(0, check_new_ethtool_interface(a));
    // 2 records a driver without register access, where a successful probe records 1. The single
    // request counted below is the probe.
    EXPECT_EQ(2u, zr3_new_driver);
    EXPECT_EQ(1, rec.IoctlCount(SIOCETHTOOL));
  }
  // All the other roads are closed so that the reads and writes below would have to use ethtool if
  // the library still considered it.
  host_.Fault("", "open.devmem", EACCES);
  host_.Fault("eth3", "open.debugfs", ENOENT);
  host_.Fault("eth3", "open.config", EACCES);
  SeamRecorder rec;
  uint32_t v = 0;
  EXPECT_EQ(0, ReadTqmReg(a, 0x10, &v));
  EXPECT_EQ(0, WriteTqmReg(a, 0x10, 1));
  EXPECT_EQ(0, rec.IoctlCount(SIOCETHTOOL));  // the ethtool road is skipped
}

TEST_F(RegAccess, EepromRegisterRequest) {
  ADAPTER_INFO* a = host_.Nic("eth3");
  ASSERT_NE(nullptr, a);
  // The offset travels divided by four: 0x2000 is word 0x800 of the request.
  ASSERT_TRUE(EthtoolWrite(a, 0x2000, 0xFEED));
  EXPECT_EQ(0xFEEDu, host_.Held("eth3", 0, 0x2000));
  EXPECT_EQ(0u, host_.Held("eth3", 0, 0x800));

  // A driver that knows the request only under "p" + the name.
  host_.State("eth3", "p_alias", "1");
  // Only the request under the plain name is refused, so the two requests counted below are the
  // refusal and the retry under "peth3".
  host_.Fault("eth3", "geeprom.plain", EOPNOTSUPP);
  uint32_t v = 0;
  {
    SeamRecorder rec;
    ASSERT_TRUE(EthtoolRead(a, 0x2000, &v));
    EXPECT_EQ(0xFEEDu, v);
    EXPECT_EQ(2, rec.IoctlCount(SIOCETHTOOL));
  }
  // This fault stops the retry as well. The call then returns 28 and leaves the caller's bytes
  // alone.
  host_.Fault("eth3", "geeprom", EIO);
  uint8_t d[4] = {1, 2, 3, 4};
  EXPECT_EQ(28u, os_if_send_reg_ethtool_cmd("eth3", kMagic, 0x2000, d, 1));
  EXPECT_EQ(1, d[0]);
  host_.Fault("", "socket", EMFILE);
  // A missing socket gives the same 28 as a refused request, so the code alone does not tell them
  // apart.
  EXPECT_EQ(28u, os_if_send_reg_ethtool_cmd("eth3", kMagic, 0x2000, d, 1));
}

TEST_F(RegAccess, ProbeAndDebugfsRules) {
  ADAPTER_INFO* other = host_.Nic("eth1");
  ADAPTER_INFO* morvik = host_.Nic("eth3");
  ASSERT_TRUE(other != nullptr && morvik != nullptr);
  uint32_t v = 0;
  // Only the kzx2x driver (the whole name) has these roads.
  EXPECT_EQ(29u, zr3_reg_read_dbgfs(other, 0, &v));
  EXPECT_EQ(29u, zr3_reg_write_dbgfs(other, 0, 1));
  EXPECT_EQ(0u, kzx2x_reg_dbgfs_support(other));
  EXPECT_EQ(0, check_new_ethtool_interface(other));
  // Both flags are globals shared by all adapters. A refusal for another driver must leave them
  // undecided, or eth1 would settle the question for eth3.
  EXPECT_EQ(0u, zr3_debugfs_flag);
  EXPECT_EQ(0u, zr3_new_driver);
  // This name begins with kzx2x, so a comparison of the prefix alone would let it through.
  snprintf(other->driver_name, sizeof other->driver_name, "kzx2xe");
  EXPECT_EQ(29u, zr3_reg_read_dbgfs(other, 0, &v));
  EXPECT_EQ(5u, zr3_reg_read_dbgfs(morvik, 0, nullptr));

  EXPECT_EQ(1, check_new_ethtool_interface(morvik));
  EXPECT_EQ(1u, zr3_new_driver);
  {
    SeamRecorder rec;
    EXPECT_EQ(1, check_new_ethtool_interface(morvik));  // decided once
    EXPECT_EQ(0, rec.IoctlCount(SIOCETHTOOL));
  }

  // A node that does not open: 28 once, then 29 without trying again.
  host_.Fault("eth3", "open.debugfs", ENOENT);
  EXPECT_EQ(28u, zr3_reg_read_dbgfs(morvik, 0, &v));
  EXPECT_EQ(2u, zr3_debugfs_flag);
  SeamRecorder rec;
  // The write obeys the flag that the failed read set: the two directions share one verdict on the
  // node.
  EXPECT_EQ(29u, zr3_reg_write_dbgfs(morvik, 0, 1));
  EXPECT_FALSE(rec.Opened("/debug/"));
}

TEST_F(RegAccess, PageArithmeticAndWindowBounds) {
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  {
    SeamRecorder rec;
    // An offset exactly on a page boundary: the mapped address must be the register's own, with
    // nothing left over inside the page.
    ASSERT_EQ(1, WriteTqmReg(a, static_cast<uint32_t>(3 * page), 0x77));
    ASSERT_EQ(1u, rec.Maps().size());
    EXPECT_EQ(a->pci_base_addr + 3 * page, rec.Maps()[0]);
    EXPECT_EQ(0x77u, host_.Held("eth0", 0, static_cast<uint32_t>(3 * page)));
  }
  // bar_size is a code, not a byte count: 8 gives 0x10000 << 7 = 0x800000. Code 0 means unknown
  // and has no valid shift, so it is tested separately below.
  const uint32_t region = 0x10000u << (a->bar_size - 1);
  ASSERT_EQ(0x800000u, region);
  uint32_t v = 0;
  EXPECT_EQ(1, ReadTqmReg(a, region - 4, &v));
  // In turn: the first offset past the region, a word that starts inside but ends two bytes
  // outside, and an offset whose end wraps, since 0xFFFFFFFC + 4 is 0 in 32 bits.
  for (uint32_t off : {region, region - 2, 0xFFFFFFFCu}) {
    SeamRecorder rec;
    v = 0x99;
    EXPECT_EQ(0, ReadTqmReg(a, off, &v)) << std::hex << off;
    EXPECT_EQ(0, WriteTqmReg(a, off, 1)) << std::hex << off;
    EXPECT_EQ(0x99u, v);
    EXPECT_TRUE(rec.Events().empty()) << std::hex << off;  // refused before any access
  }
  // A region of unknown size is never mapped; the driver roads still serve.
  ADAPTER_INFO* m = host_.Nic("eth3");
  // Changes this copy only, so the library's own record keeps its size.
  m->bar_size = 0;
  host_.Poke("eth3", 0, 0x40, 0x4040);
  SeamRecorder rec;
  ASSERT_EQ(1, ReadTqmReg(m, 0x40, &v));
  EXPECT_EQ(0x4040u, v);
  EXPECT_EQ(0, rec.Count(vtdm::DriverEvent::kMap));
}

// Outside a discovery each access maps its page; in one, a page is mapped
// once and later accesses reach the registers through it, seeing what was
// written since by any road.
TEST_F(RegAccess, ADiscoveryMapsARegisterPageOnce) {
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  const uint32_t page = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
  uint32_t v = 0;
  {
    SeamRecorder rec;
    ASSERT_EQ(1, ReadTqmReg(a, 0x40, &v));
    ASSERT_EQ(1, ReadTqmReg(a, 0x44, &v));
    EXPECT_EQ(2, rec.Count(vtdm::DriverEvent::kMap));
  }
  {
    vtdisc::DiscoveryScope discovery;
    SeamRecorder rec;
    host_.Poke("eth0", 0, 0x40, 0x1111);
    ASSERT_EQ(1, ReadTqmReg(a, 0x40, &v));
    EXPECT_EQ(0x1111u, v);
    // Changed behind the library's back between two reads of the same offset: the mapping may be
    // kept, the value may not.
    host_.Poke("eth0", 0, 0x40, 0x2222);
    host_.Poke("eth0", 0, 0x48, 0x4848);
    ASSERT_EQ(1, ReadTqmReg(a, 0x40, &v));
    EXPECT_EQ(0x2222u, v) << "the kept page reaches the registers";
    ASSERT_EQ(1, ReadTqmReg(a, 0x48, &v));
    EXPECT_EQ(0x4848u, v);
    ASSERT_EQ(1, WriteTqmReg(a, 0x4C, 0x4C4C));
    EXPECT_EQ(0x4C4Cu, host_.Held("eth0", 0, 0x4C));
    EXPECT_EQ(1, rec.Count(vtdm::DriverEvent::kMap));
    ASSERT_EQ(1, ReadTqmReg(a, 2 * page + 0x40, &v));
    ASSERT_EQ(2u, rec.Maps().size()) << "another page is mapped once more";
    EXPECT_EQ(a->pci_base_addr + 2 * page, rec.Maps()[1]);
    ASSERT_EQ(1, ReadTqmReg(a, 2 * page + 0x44, &v));
    // Returning to the first page adds no mapping, so both pages are held at the same time and the
    // second did not replace the first.
    ASSERT_EQ(1, ReadTqmReg(a, 0x40, &v));
    EXPECT_EQ(2, rec.Count(vtdm::DriverEvent::kMap));
  }
  // The scope ended with the block above, so this read has to map again.
  SeamRecorder after;
  ASSERT_EQ(1, ReadTqmReg(a, 0x40, &v));
  EXPECT_EQ(1, after.Count(vtdm::DriverEvent::kMap)) << "the discovery's pages went with it";
}

// A register written to its window's file by another party (here through a
// descriptor of the test's own, as another process writes it) reads back at
// once, in a discovery and after it, in both windows: the simulated driver
// keeps the files mapped between requests.
TEST_F(RegAccess, AWindowWrittenElsewhereReadsBackAtOnce) {
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  const std::string dir = vtdm::SimAdapterDir(host_.root(), "eth0");
  // The ASSERT inside returns from the lambda only. After a failed open, the test continues and
  // fails at the comparison that follows.
  const auto writeFile = [&dir](const char* file, uint32_t offset, uint32_t value) {
    int fd = open((dir + "/" + file).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(static_cast<ssize_t>(sizeof value), pwrite(fd, &value, sizeof value, offset));
    close(fd);
  };
  uint32_t v = 0;
  uint32_t words[1] = {0};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "in a discovery" : "after it");
    // Held by pointer so that the scope lasts through the whole first round and does not exist in
    // the second.
    std::unique_ptr<vtdisc::DiscoveryScope> discovery;
    if (round == 0) discovery.reset(new vtdisc::DiscoveryScope);
    // The rounds use different values, 0x5001 to 0x5004 and 0x5101 to 0x5104, so leftovers of the
    // first round cannot pass in the second.
    const uint32_t base = 0x5000u + 0x100u * static_cast<uint32_t>(round);
    writeFile("regs.bin", 0x40, base + 1);
    ASSERT_EQ(1, ReadTqmReg(a, 0x40, &v));
    EXPECT_EQ(base + 1, v);
    // The second write follows a read of the same offset, so an answer from a remembered value
    // would be base + 1.
    writeFile("regs.bin", 0x40, base + 2);
    ASSERT_EQ(1, ReadTqmReg(a, 0x40, &v));
    EXPECT_EQ(base + 2, v);
    writeFile("bar1.bin", 0x1100, base + 3);
    ASSERT_EQ(1, ReadTqmBAR1(a, 0x1100, words, sizeof words));
    EXPECT_EQ(base + 3, words[0]);
    writeFile("bar1.bin", 0x1100, base + 4);
    ASSERT_EQ(1, ReadTqmBAR1(a, 0x1100, words, sizeof words));
    EXPECT_EQ(base + 4, words[0]);
  }
}

TEST_F(RegAccess, DeviceDownClosesTheRegisterPaths) {
  // Copied before the faults are set, because Nic can read a register itself and needs a road
  // open.
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  // No interface answer and the function out of D0 (its configuration space
  // cannot be read).
  host_.Fault("", "socket", EMFILE);
  host_.Fault("eth0", "open.config", EACCES);
  SeamRecorder rec;
  uint32_t v = 0;
  uint32_t words[2] = {1, 2};
  EXPECT_EQ(0, ReadTqmReg(a, 0x10, &v));
  EXPECT_EQ(0, WriteTqmReg(a, 0x10, 1));
  EXPECT_EQ(0, ReadTqmBAR1(a, 0x10, words, 8));
  EXPECT_EQ(0, WriteTqmBAR1(a, 0x10, words, 8));
  EXPECT_FALSE(rec.Opened("/dev/mem"));
}

TEST_F(RegAccess, SecondWindow) {
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  ASSERT_NE(0u, a->bar_size2);
  const uint32_t in[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
  {
    SeamRecorder rec;
    ASSERT_EQ(1, WriteTqmBAR1(a, 0x1100, in, sizeof in));
    ASSERT_EQ(1u, rec.Maps().size());
    // With 4096-byte pages, 0x1100 is split into the page at 0x1000, which is mapped, and 0x100
    // inside it.
    EXPECT_EQ(a->pci_base_addr2 + 0x1000, rec.Maps()[0]);
  }
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(in[i], host_.Held("eth0", 1, 0x1100 + 4 * i));
  uint32_t out[4] = {};
  ASSERT_EQ(1, ReadTqmBAR1(a, 0x1100, out, sizeof out));
  EXPECT_EQ(0, memcmp(in, out, sizeof in));

  // A length that is not whole words is refused without touching the device.
  {
    SeamRecorder rec;
    EXPECT_EQ(0, WriteTqmBAR1(a, 0x1200, in, 6));
    EXPECT_TRUE(rec.Events().empty());
  }
  // Outside the window, past a page, or a window of unknown size: refused.
  const uint32_t page = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
  struct {
    uint32_t off, len;
  } outside[] = {{0x10000, 4}, {0xFFFC, 8}, {page - 4, 8}, {0xFFFFFFFC, 8}};
  // The window ends at 0x10000. The cases start at that end, run over it from the last word, cross
  // a page while inside the window, and wrap: 0xFFFFFFFC + 8 is 4 in 32 bits.
  for (auto& o : outside) {
    SeamRecorder rec;
    EXPECT_EQ(0, ReadTqmBAR1(a, o.off, out, o.len)) << std::hex << o.off;
    EXPECT_EQ(0, WriteTqmBAR1(a, o.off, in, o.len)) << std::hex << o.off;
    EXPECT_TRUE(rec.Events().empty());
  }
  // The same offset as a refused case, but four bytes end exactly at the window's end and are
  // accepted.
  EXPECT_EQ(1, ReadTqmBAR1(a, 0xFFFC, out, 4));
  // A second copy, so that the size cleared here does not affect the later checks made with the
  // first.
  ADAPTER_INFO* unknown = host_.Nic("eth0");
  unknown->bar_size2 = 0;
  EXPECT_EQ(0, ReadTqmBAR1(unknown, 0x10, out, 4));

  // A mapping that fails is a failure, and nothing moves.
  host_.Fault("eth0", "map.devmem", ENOMEM);
  out[0] = 0xABCD;
  EXPECT_EQ(0, ReadTqmBAR1(a, 0x1100, out, 4));
  EXPECT_EQ(0xABCDu, out[0]);
  const uint32_t other = 0x5A5A5A5A;
  EXPECT_EQ(0, WriteTqmBAR1(a, 0x1100, &other, 4));
  EXPECT_EQ(in[0], host_.Held("eth0", 1, 0x1100));
  // Error 0 lifts the mapping fault, so the failure below comes from the refused open alone.
  // Unlike ReadTqmReg, this call has no other road to fall back on.
  host_.Fault("eth0", "map.devmem", 0);
  host_.Fault("", "open.devmem", EACCES);
  EXPECT_EQ(0, ReadTqmBAR1(a, 0x1100, out, 4));
}

TEST_F(RegAccess, PrivateIoctlAndItsCachedSocket) {
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  OldWexaDriver(a);
  {
    SeamRecorder rec;
    ASSERT_EQ(1, Wt3MemWr(a, 0xB50, 0x1234));
    ASSERT_EQ(1, Wt3RegWr(a, 0x6808, 0x4321));
    uint32_t m = 0, r = 0;
    ASSERT_EQ(1, Wt3MemRd(a, 0xB50, &m));
    ASSERT_EQ(1, Wt3PciCfgRd(a, 0x6808, &r));
    EXPECT_EQ(0x1234u, m);
    EXPECT_EQ(0x4321u, r);
    EXPECT_EQ(1, rec.Count(vtdm::DriverEvent::kSocket));  // one socket, kept
    EXPECT_EQ(4, rec.IoctlCount(kWt3PrivateIoctl));
    EXPECT_EQ(0, rec.Count(vtdm::DriverEvent::kMap));
    // Nic sets diag_fd to -1, so another value here is the kept socket. It is closed when the host
    // frees the record.
    EXPECT_NE(-1, a->diag_fd);
  }
  // The driver answers only under "p" + the name.
  host_.State("eth0", "p_alias", "1");
  host_.Fault("eth0", "ioctl.siocdevprivate.plain", EOPNOTSUPP);
  ifreq r;
  memset(&r, 0, sizeof r);
  snprintf(r.ifr_name, IFNAMSIZ, "eth0");
  // As used here, the request carries the command at byte 0 and the register offset at byte 8, and
  // the answer comes back at byte 12. memcpy avoids any assumption about alignment.
  uint32_t sub = kWt3PrivRegRead, off = 0x6808;
  memcpy(reinterpret_cast<uint8_t*>(&r.ifr_ifru), &sub, 4);
  memcpy(reinterpret_cast<uint8_t*>(&r.ifr_ifru) + 8, &off, 4);
  int err = -1;
  ASSERT_EQ(0u, DoNicIOCTL(a, kWt3PrivateIoctl, &r, &err));
  EXPECT_EQ(0, err);
  EXPECT_STREQ("peth0", r.ifr_name);
  uint32_t got;
  memcpy(&got, reinterpret_cast<uint8_t*>(&r.ifr_ifru) + 12, 4);
  EXPECT_EQ(0x4321u, got);
  host_.State("eth0", "p_alias", "0");
  // The successful retry left "peth0" in the request, so the plain name has to be put back before
  // it is sent again.
  snprintf(r.ifr_name, IFNAMSIZ, "eth0");
  EXPECT_EQ(28u, DoNicIOCTL(a, kWt3PrivateIoctl, &r, &err));
  EXPECT_EQ(ENODEV, err);  // the retry under the other name found no device
  uint32_t v = 7;
  EXPECT_EQ(0, Wt3RegRd(a, 0x6808, &v));
  // A failed read leaves the caller's value as it was.
  EXPECT_EQ(7u, v);

  // No miniport driver: nothing is sent.
  a->flags |= VTMAPI_NO_MINIPORT;
  SeamRecorder rec;
  EXPECT_EQ(15u, DoNicIOCTL(a, kWt3PrivateIoctl, &r, &err));
  EXPECT_EQ(0, err);
  EXPECT_TRUE(rec.Events().empty());

  // No socket to be had.
  ADAPTER_INFO* b = host_.Nic("eth0");
  host_.Fault("", "socket", EMFILE);
  EXPECT_EQ(28u, DoNicIOCTL(b, kWt3PrivateIoctl, &r, &err));
  EXPECT_EQ(EMFILE, err);
  EXPECT_EQ(-1, b->diag_fd);
}

TEST_F(RegAccess, EthtoolFormsNeedEthtoolAccess) {
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  ASSERT_EQ(1, EthtoolRegWr(a, 0x500, 5));
  // Each value is written by one form and read by the other, which shows that both forms reach the
  // same registers.
  ASSERT_EQ(1, EthtoolMemWr(a, 0x504, 6));
  uint32_t v = 0;
  ASSERT_EQ(1, EthtoolMemRd(a, 0x500, &v));
  EXPECT_EQ(5u, v);
  ASSERT_EQ(1, EthtoolRegRd(a, 0x504, &v));
  EXPECT_EQ(6u, v);
  OldWexaDriver(a);
  SeamRecorder rec;
  EXPECT_EQ(0, EthtoolRegRd(a, 0x500, &v));
  EXPECT_EQ(0, EthtoolRegWr(a, 0x500, 9));
  EXPECT_EQ(0, EthtoolMemRd(a, 0x500, &v));
  EXPECT_EQ(0, EthtoolMemWr(a, 0x500, 9));
  EXPECT_TRUE(rec.Events().empty());
}

TEST_F(RegAccess, LocalControlWrite) {
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(0u, util_write_LocalCtrl(a, 0x1F08));
  EXPECT_EQ(0x1F08u, host_.Held("eth0", 0, 0x6808));
  // eth0 has no other road for a register write, so the call reports 99 and the register keeps its
  // earlier value.
  host_.Fault("", "open.devmem", EACCES);
  EXPECT_EQ(99u, util_write_LocalCtrl(a, 0x1));
  EXPECT_EQ(0x1F08u, host_.Held("eth0", 0, 0x6808));
}

TEST_F(RegAccess, ConfigurationSpaceFile) {
  ADAPTER_INFO* a = host_.Nic("eth0");
  ASSERT_NE(nullptr, a);
  uint8_t cfg[1024];
  memset(cfg, 0xEE, sizeof cfg);
  ASSERT_EQ(0u, vt_read_pci_config_space(a, cfg));
  // The identifiers are stored low byte first, so the second byte is shifted up by eight. The 0xEE
  // fill could not pass for them if nothing had been read.
  EXPECT_EQ(a->vendor_id, static_cast<uint32_t>(cfg[0] | cfg[1] << 8));
  EXPECT_EQ(a->device_id, static_cast<uint32_t>(cfg[2] | cfg[3] << 8));
  // No interface of this host has this name, so the lookup behind the read fails and the call
  // returns 1.
  snprintf(a->service_name, sizeof a->service_name, "eth99");
  EXPECT_EQ(1u, vt_read_pci_config_space(a, cfg));
}

TEST(RegAccessRecords, InternalMemorySize) {
  struct {
    uint32_t asic, size;
  } rows[] = {{0, 0x26F50},      {2, 0x26F50},      {7, 0x26F50},      {3, 0x101A14},     {4, 0x113E00},
              {9, 0x111E14},     {6, 0x110E00},     {0xA, 0x10F22C},   {0xB, 0x10F220},   {0xC, 0x102820},
              {0x5717, 0x12E610}, {0x5720, 0x12D610}, {0x5761, 0x10F22C}, {0x5762, 0x14BF38}, {0x5785, 0x10F220},
              {0x57766, 0x147338}, {0x57780, 0x11F32C}, {0x5725, 0}};
  for (auto& r : rows) {
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    a.adapter.nic_type = VT_NIC_K377;
    a.vendor_id = 0x1E6B;
    a.device_id = 0x1687;
    // The chip number sits above the low 12 bits of the revision: 0x5762 becomes 0x5762000.
    a.chip_rev_id = r.asic << 12;
    // A marker that is no row's size. The 0x5725 row expects 0, so even there the field must be
    // overwritten and not left alone.
    a.internal_ram_size = 0xBAD;
    EXPECT_EQ(1, GetInternalMemSize(&a));
    EXPECT_EQ(r.size, a.internal_ram_size) << std::hex << r.asic;
  }
  // Another vendor, another family or a K274 keeps its size.
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  a.adapter.nic_type = VT_NIC_K377;
  a.vendor_id = 0x1E6C;
  // This revision would give 0x14BF38 if the vendor matched, so an unchanged marker shows that the
  // vendor check decided.
  a.chip_rev_id = 0x5762000;
  a.internal_ram_size = 0xBAD;
  EXPECT_EQ(1, GetInternalMemSize(&a));
  EXPECT_EQ(0xBADu, a.internal_ram_size);
  // Each case restores the previous field before breaking the next, so only one condition fails at
  // a time: vendor, then family, then device.
  a.vendor_id = 0x1E6B;
  a.adapter.nic_type = VT_NIC_K373;
  GetInternalMemSize(&a);
  EXPECT_EQ(0xBADu, a.internal_ram_size);
  a.adapter.nic_type = VT_NIC_K377;
  a.device_id = 0x4401;
  GetInternalMemSize(&a);
  EXPECT_EQ(0xBADu, a.internal_ram_size);
}

TEST(RegAccessRecords, HexTextToBytes) {
  struct {
    const char* text;
    uint32_t count;
    std::vector<uint8_t> want;
  } rows[] = {
      {"0x0A1b", 4, {0x0a, 0x1b, 0x00, 0x00}},
      {"0XfF00", 2, {0xff, 0x00}},
      {"ABC", 2, {0xab, 0x00}},  // a lone last digit is not a byte
      {"123456", 2, {0x12, 0x34}},
      {nullptr, 3, {0, 0, 0}},
      {"0x", 2, {0, 0}},
  };
  for (auto& r : rows) {
    // One byte more than the count, as a guard that shows a write past the end. The 0xEE fill also
    // shows that missing digits are written as zeros, not skipped.
    std::vector<uint8_t> out(r.count + 1, 0xEE);
    ConvertStrArrToHex(out.data(), r.text, r.count);
    EXPECT_EQ(r.want, std::vector<uint8_t>(out.begin(), out.begin() + r.count)) << (r.text ? r.text : "(null)");
    EXPECT_EQ(0xEE, out[r.count]);  // nothing past the count
  }
}
