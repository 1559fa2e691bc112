// Copies of physical memory through "/dev/mem": any address, within and
// across pages, and the two failures that leave the buffer untouched.
#include "LinkTestUtil.h"
#include "VtmapiService.h"

#include <fcntl.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

// Puts bytes into the simulated host's physical memory.
void PutPhys(uint64_t addr, const std::string& bytes) {
  std::string path = vtdm::RootPath("/dev/mem");
  // O_CREAT makes the file but not its directory, so the directory has to exist before the open.
  vtdm::MakeDirs(vtdm::RootPath("/dev"));
  // No O_TRUNC here: a later call must keep the bytes that earlier ones put at other addresses.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), addr));
  close(fd);
}

std::string Text(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

}  // namespace

TEST(ServiceBios, CopiesFromTheExactAddressWithinAndAcrossPages) {
  MakeNic("eth0", vtdm::SimFamily::kWexa, "0000:02:00.0", "00:10:18:aa:00:01");
  PutPhys(0xE0010, "_SM_entry");
  PutPhys(0xE0FFC, "ABCDEFGH");
  PutPhys(0xF5003, "xyz");
  // With 4 KiB pages, 0xE0FFC has four bytes left before the boundary at 0xE1000, so "ABCD" and
  // "EFGH" lie in different pages. 0xE0FFE starts two bytes into the same text, with "CD" before
  // the boundary.
  const struct {
    uint64_t addr;
    const char* want;
  } cases[] = {{0xE0010, "_SM_entry"}, {0xE0FFC, "ABCDEFGH"}, {0xF5003, "xyz"}, {0xE0FFE, "CDEFGH"}};
  for (const auto& c : cases) {
    uint8_t buf[16] = {};
    size_t n = strlen(c.want);
    ASSERT_EQ(0u, VtmapiGetBIOS(c.addr, buf, static_cast<uint32_t>(n))) << std::hex << c.addr;
    EXPECT_EQ(c.want, Text(buf, n));
    EXPECT_EQ(0, buf[n]) << "nothing copied past the length";
  }
}

TEST(ServiceBios, OpenAndMapFailuresLeaveTheBuffer) {
  MakeNic("eth0", vtdm::SimFamily::kWexa, "0000:02:00.0", "00:10:18:aa:00:01",
          [](vtdm::SimAdapterDesc* d) { d->bar0 = 0x3F000000000ull; });
  uint8_t buf[8];
  memset(buf, 0x5A, sizeof buf);
  // The map failure is tried before the open failure, because a call that cannot open the device
  // ends before it maps anything.
  Fault("eth0", "map.devmem", EPERM);
  EXPECT_EQ(107u, VtmapiGetBIOS(0x3F000000000ull, buf, sizeof buf));  // a window that refuses
  Fault("", "open.devmem", EACCES);
  EXPECT_EQ(106u, VtmapiGetBIOS(0xE0000, buf, sizeof buf));
  // Both failing calls were given this buffer, so one pass checks the two of them.
  for (uint8_t b : buf) EXPECT_EQ(0x5A, b);
}
