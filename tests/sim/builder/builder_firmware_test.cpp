// The firmware tables in the demo host's dev/mem, found and checked the way
// the library scans physical memory.
#include "HostBuilder.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vtdm_test {
namespace {

// Builds host roots and searches their dev/mem images for firmware tables by stepping through the
// bytes at each table's alignment, then checks the fields against sysfs and etc files of the same
// root. The fixture builds the demo host for each of its tests and loads the 1 MiB image into a
// vector, so an index is also a physical address. The scans start far above address zero, which
// lets zero stand for "not found". Checksums hold when the bytes, the checksum byte included, add
// up to zero modulo 256. The last test builds its own small host, since it needs one without a
// boot table.
uint8_t Sum(const std::vector<uint8_t>& b, size_t at, size_t n) {
  uint8_t s = 0;
  for (size_t i = 0; i < n; ++i) s = static_cast<uint8_t>(s + b[at + i]);
  return s;
}

// There is no bounds check here, so the scan limits must leave room for the signature: the last
// paragraph scanned, 0xFFFF0, plus four bytes is still inside the 0x100000-byte image.
bool SignatureAt(const std::vector<uint8_t>& b, size_t at, const char* sig) {
  return memcmp(&b[at], sig, strlen(sig)) == 0;
}

class BuilderMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = BuildHost("demo");
    mem_ = ReadBytes(root_ + "/dev/mem");
    // A fatal failure in SetUp keeps the test body from running, so the bodies may index the image
    // without checking its size again.
    ASSERT_EQ(0x100000u, mem_.size());
  }
  std::string root_;
  std::vector<uint8_t> mem_;
};

TEST_F(BuilderMemory, IscsiBootTableInItsWindow) {
  size_t found = 0;
  for (size_t p = 0x80000; p < 0xA0000 - 4; p += 4) {
    if (!SignatureAt(mem_, p, "iBFT")) continue;
    // The scan goes on to the end of the window after a hit, so a second table fails here.
    ASSERT_EQ(0u, found) << "one table";
    found = p;
  }
  ASSERT_NE(0u, found);
  uint32_t length = Le32(mem_, found + 4);
  EXPECT_EQ(1, mem_[found + 8]) << "revision";
  EXPECT_LT(found + length, 0xA0000u);
  EXPECT_EQ(0, Sum(mem_, found, length)) << "checksum";
  // Control structure, then NIC 0: the iSCSI address of eth1's offload host.
  size_t control = found + 48;
  EXPECT_EQ(1, mem_[control]);
  // Offsets in the control structure count from the start of the table, not from the control
  // structure, and zero means the structure is absent.
  uint32_t nic0 = Le16(mem_, control + 10);
  EXPECT_EQ(0u, Le16(mem_, control + 14)) << "no second NIC";
  ASSERT_NE(0u, nic0);
  size_t nic = found + nic0;
  EXPECT_EQ(3, mem_[nic]);
  char mac[24];
  snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", mem_[nic + 90], mem_[nic + 91], mem_[nic + 92],
           mem_[nic + 93], mem_[nic + 94], mem_[nic + 95]);
  std::string host;
  for (const char* h : {"host2", "host3", "host4"})
    if (FirstLine(root_ + "/sys/class/iscsi_host/" + h + "/netdev") == "eth1") host = h;
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(FirstLine(root_ + "/sys/class/iscsi_host/" + host + "/hwaddress"), mac);
  // The word holds the bus in its high byte and the device and function in its low byte: 0x0300 is
  // bus 3, device and function 0.
  EXPECT_EQ(0x0300u, Le16(mem_, nic + 96)) << "bus 3, device 0, function 0";
  EXPECT_EQ(24, mem_[nic + 22]) << "prefix length";
  // An IPv4 address is stored in 16 bytes in its IPv4-mapped IPv6 form, ::ffff:192.168.20.11.
  const uint8_t ip[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 192, 168, 20, 11};
  EXPECT_EQ(0, memcmp(&mem_[nic + 6], ip, 16));
  size_t target = found + Le16(mem_, control + 12);
  EXPECT_EQ(4, mem_[target]);
  EXPECT_EQ(3260u, Le16(mem_, target + 22));
  // The name lies outside the target structure, which gives its length at 34 and its offset from
  // the table start at 36.
  std::string name(reinterpret_cast<const char*>(&mem_[found + Le16(mem_, target + 36)]), Le16(mem_, target + 34));
  EXPECT_EQ("iqn.2001-04.com.veltrin:storage.lun0", name);
}

TEST_F(BuilderMemory, InterruptRoutingTableGivesEveryAdapterItsSlot) {
  size_t found = 0;
  for (size_t p = 0xF0000; p <= 0xFFFF0; p += 16) {
    if (!SignatureAt(mem_, p, "$PIR")) continue;
    found = p;
    break;
  }
  ASSERT_NE(0u, found);
  EXPECT_EQ(0x0100u, Le16(mem_, found + 4));
  uint32_t size = Le16(mem_, found + 6);
  ASSERT_EQ(0u, size % 16);
  ASSERT_GE(size, 32u);
  EXPECT_EQ(0, Sum(mem_, found, size));
  int adapters = 0;
  // The size covers a 32-byte header and 16-byte entries, so a size of 64 would give two entries,
  // at 32 and 48.
  for (size_t e = found + 32; e < found + size; e += 16) {
    // The device number is the upper five bits of its byte: 0x18 >> 3 is device 3.
    int bus = mem_[e], dev = mem_[e + 1] >> 3, slot = mem_[e + 14];
    if (slot == 0) continue;
    ++adapters;
    char addr[16];
    snprintf(addr, sizeof addr, "0000:%02x:%02x", bus, dev);
    EXPECT_EQ(addr, FirstLine(root_ + "/sys/bus/pci/slots/" + std::to_string(slot) + "/address"));
  }
  EXPECT_EQ(5, adapters);
}

TEST_F(BuilderMemory, SmbiosEntryPointAndSystemStructure) {
  size_t ep = 0;
  for (size_t p = 0xF0000; p <= 0xFFFF0; p += 16) {
    if (SignatureAt(mem_, p, "_SM_")) {
      ep = p;
      break;
    }
  }
  ASSERT_NE(0u, ep);
  uint8_t len = mem_[ep + 5];
  EXPECT_EQ(0, Sum(mem_, ep, len)) << "entry point checksum";
  EXPECT_TRUE(SignatureAt(mem_, ep + 16, "_DMI_"));
  EXPECT_EQ(0, Sum(mem_, ep + 16, 15)) << "intermediate checksum";
  EXPECT_TRUE(mem_[ep + 6] > 2 || (mem_[ep + 6] == 2 && mem_[ep + 7] >= 1)) << "version 2.1 or later";
  uint32_t tableLen = Le16(mem_, ep + 22), table = Le32(mem_, ep + 24), count = Le16(mem_, ep + 28);
  ASSERT_LE(table + tableLen, mem_.size());
  // Walk the structures as the library does.
  size_t p = table, end = table + tableLen;
  bool system = false;
  for (uint32_t i = 0; i < count && p + 4 <= end; ++i) {
    uint8_t type = mem_[p], flen = mem_[p + 1];
    ASSERT_LE(p + flen + 2, end) << "corrupted structure " << i;
    std::vector<std::string> strings;
    size_t s = p + flen;
    while (mem_[s] != 0) {
      std::string str(reinterpret_cast<const char*>(&mem_[s]));
      strings.push_back(str);
      s += str.size() + 1;
    }
    // A structure without strings still ends in two zero bytes. With flen 8 at p = 0, s stops at
    // 8, moves to 9 here, and the next structure starts at 10. After a string the loop has already
    // passed its terminator, so one more step is enough.
    if (strings.empty()) ++s;
    if (type == 1) {
      system = true;
      ASSERT_GE(flen, 0x19);
      ASSERT_GE(strings.size(), 4u);
      // String numbers count from one, hence the subtraction before indexing.
      EXPECT_EQ("Ostrel Systems", strings[mem_[p + 4] - 1]);
      EXPECT_EQ("OS-2400 Server", strings[mem_[p + 5] - 1]);
      EXPECT_EQ("OS2400-DEMO-0001", strings[mem_[p + 7] - 1]);
      // The UUID (first three fields little-endian) is the host NQN's.
      std::string nqn = FirstLine(root_ + "/etc/nvme/hostnqn");
      char uuid[40];
      const uint8_t* u = &mem_[p + 8];
      snprintf(uuid, sizeof uuid, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", u[3], u[2],
               u[1], u[0], u[5], u[4], u[7], u[6], u[8], u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
      EXPECT_EQ(nqn.substr(nqn.size() - 36), uuid);
    }
    p = s + 1;
  }
  EXPECT_TRUE(system);
  EXPECT_EQ(end, p) << "the count and the length agree";
}

TEST(BuilderFirmware, NoBootNicsMeansNoBootTable) {
  std::string root = BuildHost("adapter wexa\nport eth0\n");
  std::vector<uint8_t> mem = ReadBytes(root + "/dev/mem");
  ASSERT_EQ(0x100000u, mem.size());
  for (size_t p = 0x80000; p < 0xA0000; p += 4) ASSERT_FALSE(SignatureAt(mem, p, "iBFT")) << std::hex << p;
  struct stat st;
  ASSERT_EQ(0, stat((root + "/dev/mem").c_str(), &st));
  // st_blocks counts 512-byte units actually allocated, so the 1 MiB file must take up less than
  // 256 KiB on disk.
  EXPECT_LT(st.st_blocks * 512, 256 * 1024) << "dev/mem is sparse";
}

}  // namespace
}  // namespace vtdm_test
