// Platform firmware tables: the iSCSI boot table search, slot numbers from
// the interrupt routing table, the SMBIOS, ACPI and ASF! scans, and the
// service name of an adapter.
#include "ChipFamily.h"
#include "CoreTestUtil.h"
#include "DriverInfo.h"
#include "FwTables.h"
#include "SimAdapter.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vtdm_test;

namespace {

typedef std::vector<uint8_t> Bytes;

// Stores the low 16 bits of v, low byte first, without growing b or checking its bounds. The
// caller must size the buffer first, or the write lands outside it.
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low half first: 0x7F000 becomes 00 F0 07 00. Put16 drops whatever is above 16 bits, so v needs
// no mask.
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}
// The byte sum modulo 256, the checksum rule that these firmware tables share.
uint8_t Sum(const Bytes& b, size_t from, size_t n) {
  uint8_t s = 0;
  for (size_t i = 0; i < n; ++i) s = static_cast<uint8_t>(s + b[from + i]);
  return s;
}
// Sets the checksum byte so that the bytes sum to 0.
void Fix(Bytes& b, size_t from, size_t n, size_t sumAt) {
  // The old checksum must be zeroed first, because Sum covers that byte too.
  b[sumAt] = 0;
  // A sum of 0x30 gives 0xD0. A sum of 0 gives 0x100, which the cast turns into 0. Any later
  // change to the covered bytes needs a new Fix.
  b[sumAt] = static_cast<uint8_t>(0x100 - Sum(b, from, n));
}

// A root with a simulated physical memory image (and no adapters).
class MemRoot {
 public:
  // The image under dev/mem is a sparse 1 MiB file that reads as zeros until Write fills part of
  // it. Every physical address used with it in these tests lies below 0x100000.
  MemRoot() : dir_(MakeTempDir("mem")), root_(dir_) {
    mkdir((dir_ + "/sim").c_str(), 0755);
    mkdir((dir_ + "/dev").c_str(), 0755);
    int fd = open((dir_ + "/dev/mem").c_str(), O_CREAT | O_WRONLY, 0600);
    EXPECT_EQ(ftruncate(fd, 0x100000), 0);
    close(fd);
  }
  // Offsets in the file are physical addresses. Writing at the same address again overwrites the
  // earlier bytes, which some tests use to swap in a damaged table.
  void Write(uint64_t at, const Bytes& b) {
    int fd = open((dir_ + "/dev/mem").c_str(), O_WRONLY);
    EXPECT_EQ(pwrite(fd, b.data(), b.size(), static_cast<off_t>(at)), static_cast<ssize_t>(b.size()));
    close(fd);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  // Must stay declared after dir_: members are built in declaration order, and root_ is
  // constructed from dir_.
  ScopedRoot root_;
};

// Builds a boot table: a 48-byte header, the control structure at 48, and two NIC structures at
// 0x98 and 0x138 with the MAC at offset 90 of each. A null MAC leaves that NIC's offset in the
// control structure at 0. len must be at least 10, since the checksum is byte 9.
Bytes Ibft(const char* sig, uint32_t len, uint8_t revision, const uint8_t* mac0, const uint8_t* mac1) {
  Bytes t(len, 0);
  memcpy(&t[0], sig, 4);
  Put32(t, 4, len);
  t[8] = revision;
  // Shorter tables get only the header fields, as the NIC structures would not fit.
  if (len >= 0x200) {
    Put16(t, 48 + 10, mac0 ? 0x98 : 0);
    Put16(t, 48 + 14, mac1 ? 0x138 : 0);
    t[0x98] = 3;
    if (mac0) memcpy(&t[0x98 + 90], mac0, 6);
    t[0x138] = 3;
    if (mac1) memcpy(&t[0x138 + 90], mac1, 6);
  }
  // Comes last because it covers every byte written above.
  Fix(t, 0, len, 9);
  return t;
}

TEST(Ibft, SearchRules) {
  ScopedLists lists;
  const size_t kWin = 0x1000;
  // Each row changes one property of a valid table. The two near the end of the 0x1000 window fix
  // the boundary: at 0xE00 the table ends exactly at the window's end and is not found, while at
  // 0xDFC it ends four bytes earlier and is.
  struct Row {
    const char* sig;
    uint32_t len;
    uint8_t revision;
    size_t at;
    bool breakSum, found;
  } rows[] = {
      {"iBFT", 0x200, 1, 0x100, false, true},  {"BIFT", 0x200, 1, 0x100, false, true},
      {"fBFT", 0x200, 1, 0x100, false, true},  {"iBFT", 0x200, 2, 0x100, false, false},
      {"iBFT", 0x200, 1, 0x100, true, false},  {"iBFT", 0x200, 1, kWin - 0x200, false, false},  // ends at the end
      {"iBFT", 0x200, 1, kWin - 0x204, false, true}, {"IBFT", 0x200, 1, 0x100, false, false},
      {"iBFT", 0x20, 1, 0x100, false, false},  // shorter than its header
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.sig) + " at " + std::to_string(r.at));
    Bytes win(kWin, 0);
    Bytes t = Ibft(r.sig, r.len, r.revision, nullptr, nullptr);
    // Done after Ibft has set the checksum, so the sum is off by one and nothing else about the
    // table is wrong.
    if (r.breakSum) t[20] ^= 1;
    memcpy(&win[r.at], t.data(), t.size());
    tmapi.ibft_loc = reinterpret_cast<uint8_t*>(1);  // cleared when nothing is found
    // The return value is 0 whether or not a table is found; tmapi.ibft_loc alone carries the
    // result.
    EXPECT_EQ(search_ibft(win.data(), win.size()), 0u);
    if (r.found) {
      ASSERT_NE(tmapi.ibft_loc, nullptr);
      EXPECT_EQ(memcmp(tmapi.ibft_loc, t.data(), t.size()), 0);
      // The search leaves a heap copy that the test owns. It has to be released and the pointer
      // cleared before the next row plants its marker value.
      free(tmapi.ibft_loc);
    } else {
      EXPECT_EQ(tmapi.ibft_loc, nullptr);
    }
    tmapi.ibft_loc = nullptr;
  }
}

TEST(Ibft, FoundAtStartAndBootFlags) {
  MemRoot mem;
  ScopedLists lists;
  const uint8_t mac[6] = {0x02, 0x6b, 0x00, 0x03, 0x00, 0x01}, other[6] = {1, 2, 3, 4, 5, 6};
  // The search has to reach this address in simulated memory by itself; no hint is passed to
  // CheckIscsiBoot.
  mem.Write(0x98000, Ibft("iBFT", 0x200, 1, other, mac));
  EXPECT_EQ(CheckIscsiBoot(), 0u);
  ASSERT_NE(tmapi.ibft_loc, nullptr);
  EXPECT_EQ(memcmp(tmapi.ibft_loc, "iBFT", 4), 0);
  // A second search replaces the copy (the first is released).
  EXPECT_EQ(CheckIscsiBoot(), 0u);
  ASSERT_NE(tmapi.ibft_loc, nullptr);
  free(tmapi.ibft_loc);
  tmapi.ibft_loc = nullptr;
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(mem.dir(), "", "open.devmem", EACCES, &err)) << err;
  EXPECT_EQ(CheckIscsiBoot(), 0u);  // no /dev/mem: no table, no failure
  EXPECT_EQ(tmapi.ibft_loc, nullptr);
}

TEST(Ibft, BootFlagsOfThePort) {
  MemRoot mem;
  ScopedLists lists;
  const uint8_t mac[6] = {0x02, 0x6b, 0x00, 0x03, 0x00, 0x01}, other[6] = {1, 2, 3, 4, 5, 6};
  const uint32_t kBootBits = kBootFlagBootPort | kBootFlagIscsi | kBootFlagBift | kBootFlagFcoe;
  // One matching NIC of the two is enough, in either position, and the signature picks the
  // protocol bit. The last row has a valid table but no matching MAC, so not even the boot port
  // bit is set.
  struct Row {
    const char* sig;
    const uint8_t* nic0;
    const uint8_t* nic1;
    uint32_t bits;
  } rows[] = {
      {"iBFT", other, mac, kBootFlagBootPort | kBootFlagIscsi},
      {"BIFT", mac, nullptr, kBootFlagBootPort | kBootFlagBift},
      {"fBFT", nullptr, mac, kBootFlagBootPort | kBootFlagFcoe},
      {"iBFT", other, other, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sig);
    Bytes t = Ibft(r.sig, 0x200, 1, r.nic0, r.nic1);
    // Planting the table directly in tmapi.ibft_loc bypasses the memory search, so only the flag
    // logic is tested here.
    tmapi.ibft_loc = static_cast<uint8_t*>(malloc(t.size()));
    memcpy(tmapi.ibft_loc, t.data(), t.size());
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    memcpy(a.iscsi_mac_addr, mac, 6);
    a.supported_flags = kBootBits | 0x1;  // the other bits stay
    SetIscsiBootFlagsForDevice(&a);
    EXPECT_EQ(a.supported_flags, r.bits | 0x1);
    free(tmapi.ibft_loc);
    tmapi.ibft_loc = nullptr;
  }
  // A table too short for its control structure, a NIC structure outside
  // the table, no table at all: the bits are cleared.
  for (uint32_t len : {0x30u, 0x100u}) {
    Bytes t = Ibft("iBFT", 0x200, 1, mac, nullptr);
    // Only the length field shrinks; the buffer keeps its 0x200 bytes. At 0x30 the table ends
    // where the control structure would begin. At 0x100 that structure fits, but a NIC structure
    // at 0xF0 would have its MAC at 0x14A, past the end.
    Put32(t, 4, len);
    Put16(t, 48 + 10, 0xF0);
    tmapi.ibft_loc = static_cast<uint8_t*>(malloc(t.size()));
    memcpy(tmapi.ibft_loc, t.data(), t.size());
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    memcpy(a.iscsi_mac_addr, mac, 6);
    a.supported_flags = kBootBits;
    SetIscsiBootFlagsForDevice(&a);
    EXPECT_EQ(a.supported_flags, 0u) << len;
    free(tmapi.ibft_loc);
    tmapi.ibft_loc = nullptr;
  }
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  // Bit 0x2 is outside kBootBits and has to survive the clearing.
  a.supported_flags = kBootBits | 0x2;
  SetIscsiBootFlagsForDevice(&a);
  EXPECT_EQ(a.supported_flags, 0x2u);
  // Without /dev/mem and a table the boot agent is asked; an adapter of no
  // family keeps its bits cleared.
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(mem.dir(), "", "open.devmem", EACCES, &err)) << err;
  a.supported_flags = kBootBits;
  SetIscsiBootFlagsForDevice(&a);
  EXPECT_EQ(a.supported_flags, 0u);
  // A family whose boot agent reader fails: the reader is named in the log
  // and the bits stay cleared.
  ChipFamilyHooks* hooks = FamilyHooksOf(VT_NIC_K373);
  // The hooks belong to the whole chip family, so the original set is copied here and put back
  // after the call; otherwise later tests would run the stub.
  const ChipFamilyHooks kept = *hooks;
  // The stub fills in the block and then reports failure, to show what the caller does with a
  // block from a failed read.
  hooks->rbx_config = [](const _ADAPTER_INFO*, Vt_RBX_PARAMS* p) {
    p->boot_prot = 4;
    return 77u;
  };
  hooks->rbx_config_name = "ReadsTheAgent";
  a.adapter.nic_type = VT_NIC_K373;
  a.supported_flags = kBootBits;
  // Starting from an empty log, the search below can match only what this call wrote.
  WriteText(mem.dir() + "/var/tmp/vtmapilnx.log", "");
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_DEBUG;
  SetIscsiBootFlagsForDevice(&a);
  tmapi.debug_level = saved;
  *hooks = kept;
  // The stub's boot_prot of 4 still takes effect despite the return code 77: it yields the boot
  // port and iSCSI bits.
  EXPECT_EQ(a.supported_flags, kBootFlagBootPort | kBootFlagIscsi) << "the block as the reader left it";
  EXPECT_NE(ReadText(mem.dir() + "/var/tmp/vtmapilnx.log").find("VtmapiGetRBXParams() ReadsTheAgent() failed (77)\r\n"),
            std::string::npos);
}

// Builds a routing table: a 32-byte header with the checksum in byte 31, then 16-byte entries of
// {bus, device, slot}. size is what the header claims and may disagree with the entries; the
// buffer takes the larger of the two, so size 40 with one entry still allocates 48 bytes.
Bytes Pir(uint16_t version, uint16_t size, const std::vector<std::array<uint8_t, 3>>& entries, bool goodSum = true) {
  Bytes t(std::max<size_t>(size, 32 + 16 * entries.size()), 0);
  memcpy(&t[0], "$PIR", 4);
  Put16(t, 4, version);
  Put16(t, 6, size);
  for (size_t i = 0; i < entries.size(); ++i) {
    t[32 + 16 * i] = entries[i][0];
    // The device number sits in the upper five bits, above the function number: device 1 is stored
    // as 0x08.
    t[32 + 16 * i + 1] = static_cast<uint8_t>(entries[i][1] << 3);
    t[32 + 16 * i + 14] = entries[i][2];
  }
  // Sums only the claimed size, not the whole buffer, and so needs size to be above 31.
  Fix(t, 0, size, 31);
  if (!goodSum) t[31] ^= 1;
  return t;
}

TEST(SlotNumbers, RoutingTableRules) {
  MemRoot mem;
  ScopedLists lists;
  // Four cases: two functions of one device, a device whose entry has slot 0, and a device with no
  // entry.
  ADAPTER_INFO* f0 = lists.AddNetwork("eth0", VT_NIC_K8V47, "kzx2x");
  ADAPTER_INFO* f1 = lists.AddNetwork("eth1", VT_NIC_K8V47, "kzx2x");
  ADAPTER_INFO* zero = lists.AddNetwork("eth2", VT_NIC_K377, "wx3");
  ADAPTER_INFO* none = lists.AddNetwork("eth3", VT_NIC_K377, "wx3");
  f0->bus_no = f1->bus_no = 2;
  f0->device_no = f1->device_no = 0;
  f1->function_no = 1;
  zero->bus_no = 3;
  zero->device_no = 1;
  none->bus_no = 9;
  none->device_no = 0;
  none->ui_number = 77;
  // Without a table the call returns 0 and leaves the numbers alone. With a table, a device that
  // has no entry is reset to 0xFFFFFFFF, as the 77 shows further down.
  EXPECT_EQ(GetSlotNumber(), 0);  // no table in memory
  EXPECT_EQ(none->ui_number, 77u);

  // 32 + 3 * 16 = 80 bytes, the size given to the valid table below.
  std::vector<std::array<uint8_t, 3>> entries = {{{2, 0, 3}}, {{3, 1, 0}}, {{2, 0, 4}}};
  // Skipped: a size that is not a multiple of 16, version 2.0, a bad sum.
  mem.Write(0xF0000, Pir(0x0100, 40, {{{2, 0, 9}}}));
  // The decoys lie below the valid table and give bus 2, device 0 the slot 9, so accepting one of
  // them would show up in f0 and f1.
  mem.Write(0xF0100, Pir(0x0200, 80, {{{2, 0, 9}}}));
  mem.Write(0xF0200, Pir(0x0100, 80, {{{2, 0, 9}}}, false));
  mem.Write(0xF4000, Pir(0x0100, 80, entries));
  EXPECT_EQ(GetSlotNumber(), 1);
  EXPECT_EQ(f0->ui_number, 4u);  // a later entry overrides
  EXPECT_EQ(f1->ui_number, 4u);  // both functions of the device
  EXPECT_EQ(zero->ui_number, 0xFFFFFFFFu);
  EXPECT_EQ(none->ui_number, 0xFFFFFFFFu);

  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(mem.dir(), "", "open.devmem", EACCES, &err)) << err;
  f0->ui_number = 5;
  EXPECT_EQ(GetSlotNumber(), 0);
  EXPECT_EQ(f0->ui_number, 5u);
}

// Here the routing table comes from the demo host itself, which puts bus 4, device 0 in slot 3.
TEST(SlotNumbers, DemoHost) {
  ScopedHost r("demo");
  ScopedLists lists;
  ADAPTER_INFO* a = lists.AddNetwork("eth3", VT_NIC_K8V47, "kzx2x");
  a->bus_no = 4;
  a->device_no = 0;
  EXPECT_EQ(GetSlotNumber(), 1);
  EXPECT_EQ(a->ui_number, 3u);
}

// SMBIOS entry point (31 bytes) for a structure table at tableAddr.
Bytes SmbiosEntry(uint8_t major, uint8_t minor, uint16_t len, uint32_t tableAddr, uint16_t count) {
  // Two anchors are needed: "_SM_" at 0 and "_DMI_" at 16, the latter heading the part with the
  // table's length, address and structure count.
  Bytes e(32, 0);
  memcpy(&e[0], "_SM_", 4);
  e[5] = 0x1F;
  e[6] = major;
  e[7] = minor;
  memcpy(&e[16], "_DMI_", 5);
  Put16(e, 22, len);
  Put32(e, 24, tableAddr);
  Put16(e, 28, count);
  return e;
}

Bytes SmbiosTable(uint16_t* count) {
  Bytes t;
  // A structure is its formatted bytes, then its strings, each ended by a zero, then one more
  // zero. With no strings there must still be two zeros, hence the extra push.
  auto add = [&t](Bytes formatted, const std::vector<std::string>& strings) {
    t.insert(t.end(), formatted.begin(), formatted.end());
    for (const std::string& s : strings) {
      t.insert(t.end(), s.begin(), s.end());
      t.push_back(0);
    }
    if (strings.empty()) t.push_back(0);
    t.push_back(0);
  };
  // Type 0 with length 0x18. It stands before the system structure, so a walk has to step over its
  // strings correctly to reach the UUID.
  Bytes bios(0x18, 0);
  bios[1] = 0x18;
  bios[4] = 1;
  bios[5] = 2;
  bios[8] = 3;
  bios[18] = 1;
  add(bios, {"Ostrel", "2.4.1", "06/15/2023"});
  Bytes sys(0x1B, 0);
  sys[0] = 1;
  sys[1] = 0x1B;
  sys[4] = 1;
  // The UUID takes bytes 8 to 23 and counts from 0xA0 to 0xAF, so the first and last bytes show
  // whether it was copied whole.
  for (int i = 0; i < 16; ++i) sys[8 + i] = static_cast<uint8_t>(0xA0 + i);
  add(sys, {"Ostrel Systems"});
  add({127, 4, 2, 0}, {});
  *count = 3;
  return t;
}

TEST(Smbios, VersionsAndSystemUuid) {
  MemRoot mem;
  uint16_t count = 0;
  Bytes table = SmbiosTable(&count);
  // The structure table is placed only in simulated memory. The copy passed to ScanSMBios holds
  // just the entry point, so the scan must follow the address 0xF6000 to memory.
  mem.Write(0xF6000, table);
  struct Row {
    uint8_t major, minor;
    int result;
  } rows[] = {{2, 0, 0}, {1, 9, 0}, {2, 1, 1}, {2, 8, 1}, {3, 0, 1}};
  for (const Row& r : rows) {
    Bytes copy(0x10000, 0);
    Bytes e = SmbiosEntry(r.major, r.minor, static_cast<uint16_t>(table.size()), 0xF6000, count);
    memcpy(&copy[0x5000], e.data(), e.size());
    Vt_SYSTEM_ASF_TABLE asf;
    memset(&asf, 0, sizeof asf);
    EXPECT_EQ(ScanSMBios(&asf, copy.data(), copy.size(), 0xF0000), r.result) << int(r.major) << "." << int(r.minor);
    EXPECT_EQ(asf.SystemUuid[0], r.result ? 0xA0 : 0);
    EXPECT_EQ(asf.SystemUuid[15], r.result ? 0xAF : 0);
  }
  Bytes copy(0x10000, 0);
  Vt_SYSTEM_ASF_TABLE asf;
  EXPECT_EQ(ScanSMBios(&asf, copy.data(), copy.size(), 0xF0000), 0);  // no entry point
  // A structure whose length runs past the table ends the walk before the
  // system structure.
  Bytes bad = table;
  // The first structure now claims 240 bytes, while the whole table has fewer than 100.
  bad[1] = 0xF0;
  mem.Write(0xF6000, bad);
  Bytes e = SmbiosEntry(2, 8, static_cast<uint16_t>(bad.size()), 0xF6000, count);
  memcpy(&copy[0x5000], e.data(), e.size());
  EXPECT_EQ(ScanSMBios(&asf, copy.data(), copy.size(), 0xF0000), 0);
}

// An ASF! table with every record kind.
Bytes AsfTable(uint8_t rmcpCode) {
  Bytes t(36, 0);
  memcpy(&t[0], "ASF!", 4);
  t[8] = 0x20;
  memcpy(&t[10], "VELTRN", 6);
  // Appends a record: type, a reserved byte, and a 16-bit length that counts its own 4-byte
  // header, so a 12-byte body is stored as 16.
  auto record = [&t](uint8_t type, Bytes body) {
    size_t at = t.size();
    t.resize(at + 4 + body.size());
    t[at] = type;
    Put16(t, at + 2, static_cast<uint32_t>(4 + body.size()));
    memcpy(&t[at + 4], body.data(), body.size());
  };
  record(0, {5, 6, 0x12, 0x34, 1, 2, 3, 4, 0, 0, 0, 0});  // INFO: watchdog, interpoll, system id, IANA
  Bytes alerts = {0, 0, 10, 12};                           // ALRT: 10 alerts of 12 bytes
  for (int i = 0; i < 10; ++i)
    for (int b = 0; b < 12; ++b) alerts.push_back(static_cast<uint8_t>(i * 16 + b));
  record(1, alerts);
  record(2, {2, 4, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});  // RCTL: 2 controls of 4 bytes
  // In order: 7 capability bytes, the completion code, 4 bytes of IANA id, 1 command byte, 2 of
  // its parameter, 2 of boot options and 2 OEM bytes, 19 in all.
  record(3, {1, 2, 3, 4, 5, 6, 7, rmcpCode, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  Bytes addr = {0xA0, 20};
  for (int i = 0; i < 20; ++i) addr.push_back(static_cast<uint8_t>(0x10 + i));
  record(4, addr);
  // The top bit of the type marks the last record.
  record(0x85, {0, 0, 0, 0});  // unsupported, the last record
  record(0, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});  // after the last: not read
  // The length must be stored before Fix, since the checksum covers it.
  Put32(t, 4, static_cast<uint32_t>(t.size()));
  Fix(t, 0, t.size(), 9);
  return t;
}

TEST(Asf, RecordsAndLimits) {
  ScopedFreshRoot root;
  for (uint8_t code : {0, 1}) {
    Bytes t = AsfTable(code);
    Vt_SYSTEM_ASF_TABLE asf;
    // The 0xEE fill tells fields that ScanASF left untouched from fields it set to 0.
    memset(&asf, 0xEE, sizeof asf);
    ASSERT_EQ(ScanASF(&asf, t.data(), t.size()), 1);
    EXPECT_EQ(asf.WatchdogResetValue, 5);
    EXPECT_EQ(asf.InterpollWaitTime, 6);
    // The record holds 0x12 then 0x34, and the field reads high byte first.
    EXPECT_EQ(asf.SystemId, 0x1234);
    EXPECT_EQ(asf.ManufacturerId[3], 4);
    // The record announces 10 alerts but only 8 are kept; Alerts[7][11] is the last byte stored, 7
    // * 16 + 11 = 123.
    EXPECT_EQ(asf.AlertCount, 8);
    EXPECT_EQ(asf.AlertElementLength, 12);
    EXPECT_EQ(asf.Alerts[7][11], 7 * 16 + 11);
    EXPECT_EQ(asf.ControlCount, 2);
    EXPECT_EQ(asf.Controls[1][3], 8);
    EXPECT_EQ(asf.RmcpCapabilities[6], 7);
    EXPECT_EQ(asf.BootOptionsCompletionCode, code);
    // With completion code 1 the IANA id, command and boot options stay.
    EXPECT_EQ(asf.IanaEnterpriseId[0], code == 0 ? 9 : 0xEE);
    EXPECT_EQ(asf.SpecialCommandParameter[1], code == 0 ? 15 : 0xEE);
    EXPECT_EQ(asf.BootOptions[1], code == 0 ? 17 : 0xEE);
    EXPECT_EQ(asf.OemParameters[0], 18);
    EXPECT_EQ(asf.OemParameters[1], 19);
    EXPECT_EQ(asf.SeepromAddress, 0xA0);
    // 20 addresses are cut to 14, the last being 0x10 + 13 = 0x1D.
    EXPECT_EQ(asf.FixedSmbusAddressCount, 14);
    EXPECT_EQ(asf.FixedSmbusAddresses[13], 0x10 + 13);
  }
  // Corrupted and too short records.
  Bytes t = AsfTable(0);
  // The first record starts right after the 36-byte header, so its length field is at 38.
  Put16(t, 36 + 2, 0x400);  // longer than the table
  Vt_SYSTEM_ASF_TABLE asf;
  EXPECT_EQ(ScanASF(&asf, t.data(), t.size()), 0);
  t = AsfTable(0);
  Put16(t, 36 + 2, 8);  // INFO shorter than 16
  EXPECT_EQ(ScanASF(&asf, t.data(), t.size()), 0);
  // 20 bytes cannot hold even the 36-byte table header.
  EXPECT_EQ(ScanASF(&asf, t.data(), 20), 0);
}

TEST(Asf, PrintedRecord) {
  ScopedFreshRoot root;
  root.Write("/var/tmp/.keep", "");
  uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_DEBUG;
  Bytes t = AsfTable(1);
  Vt_SYSTEM_ASF_TABLE asf;
  memset(&asf, 0, sizeof asf);
  ASSERT_EQ(ScanASF(&asf, t.data(), t.size()), 1);
  PrintASFTables(&asf);
  tmapi.debug_level = saved;
  std::string log = ReadText(root.dir() + "/var/tmp/vtmapilnx.log");
  EXPECT_NE(log.find("System ID:\t\t\t0x3412"), std::string::npos);  // memory order, low byte first
  EXPECT_NE(log.find("ALRT #8:"), std::string::npos);
  EXPECT_EQ(log.find("ALRT #9:"), std::string::npos);
  EXPECT_NE(log.find("10 Alert Data records exceed limit."), std::string::npos);
  EXPECT_NE(log.find("20 Fixed SMBus Addresses exceed limit."), std::string::npos);
  EXPECT_NE(log.find("Fixed SMBus Address #14:\t0x1D"), std::string::npos);
  EXPECT_EQ(log.find("Fixed SMBus Address #15:"), std::string::npos);
  EXPECT_NE(log.find("Unsupported ASF record type 0x85."), std::string::npos);
  EXPECT_EQ(log.find("IANA Enterprise ID"), std::string::npos);  // completion code 1
  EXPECT_NE(log.find("OEM Parameters:\t\t\t0x12 0x13"), std::string::npos);
}

TEST(Acpi, RootPointerRsdtAndAsfTable) {
  MemRoot mem;
  // The root pointer is looked for in the copy, but the tables it leads to are read from simulated
  // memory at these addresses.
  const uint32_t kRsdt = 0x7F000, kOther = 0x7E000, kAsf = 0x7D000;
  Bytes other(36, 0);
  memcpy(&other[0], "APIC", 4);
  Put32(other, 4, 36);
  mem.Write(kOther, other);
  Bytes asfTable = AsfTable(0);
  mem.Write(kAsf, asfTable);
  Bytes rsdt(36 + 8, 0);
  memcpy(&rsdt[0], "RSDT", 4);
  Put32(rsdt, 4, static_cast<uint32_t>(rsdt.size()));
  // An unrelated table is listed first, so the walk has to go on past it to find the ASF! table.
  Put32(rsdt, 36, kOther);
  Put32(rsdt, 40, kAsf);
  Fix(rsdt, 0, rsdt.size(), 9);
  mem.Write(kRsdt, rsdt);
  Bytes copy(0x20000, 0);
  Bytes rsdp(20, 0);
  memcpy(&rsdp[0], "RSD PTR ", 8);
  memcpy(&rsdp[9], "VELTRN", 6);
  Put32(rsdp, 16, kRsdt);
  Fix(rsdp, 0, 20, 8);
  // Offset 0x1230 is a multiple of 16, the alignment that ACPI prescribes for the root pointer.
  memcpy(&copy[0x1230], rsdp.data(), rsdp.size());

  Vt_SYSTEM_ASF_TABLE asf;
  memset(&asf, 0, sizeof asf);
  // Starts at a value the scan never reports, to prove that it is written. The return value says a
  // root pointer was seen; found says an ASF! table was parsed.
  uint32_t found = 7;
  EXPECT_EQ(ScanACPI(&asf, copy.data(), copy.size(), 0xE0000, &found), 1);
  EXPECT_EQ(found, 1u);
  EXPECT_EQ(asf.AlertCount, 8);
  EXPECT_EQ(asf.SystemId, 0x1234);

  // A root pointer with a bad sum: found, nothing parsed.
  copy[0x1230 + 8] ^= 1;
  memset(&asf, 0, sizeof asf);
  EXPECT_EQ(ScanACPI(&asf, copy.data(), copy.size(), 0xE0000, &found), 1);
  EXPECT_EQ(found, 0u);
  // An ASF! table with a bad sum.
  copy[0x1230 + 8] ^= 1;
  // Flipping the pointer's bit again has restored its checksum, so this byte is now the only
  // damage in the chain.
  asfTable[20] ^= 1;
  mem.Write(kAsf, asfTable);
  EXPECT_EQ(ScanACPI(&asf, copy.data(), copy.size(), 0xE0000, &found), 1);
  EXPECT_EQ(found, 0u);
  // No root pointer.
  Bytes empty(0x1000, 0);
  EXPECT_EQ(ScanACPI(&asf, empty.data(), empty.size(), 0xE0000, &found), 0);
}

TEST(ServiceName, BufferRules) {
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  strcpy(a.service_name, "eth12");
  char buf[16] = "junk";
  EXPECT_EQ(GetNicServiceName(&a, nullptr, 16), 5u);
  // "eth12" needs 6 bytes with its terminator. At 5 the call returns 3 and empties the buffer
  // instead of truncating the name; at 6 it succeeds.
  EXPECT_EQ(GetNicServiceName(&a, buf, 5), 3u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetNicServiceName(&a, buf, 6), 0u);
  EXPECT_STREQ(buf, "eth12");
  a.flags = VTMAPI_NO_MINIPORT;
  // The flag refuses the request even though the buffer is large enough.
  EXPECT_EQ(GetNicServiceName(&a, buf, sizeof buf), 15u);
}

}  // namespace
