// Copies of physical memory through "/dev/mem".
#include "ChipSupport.h"
#include "LinkTestUtil.h"

#include <fcntl.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

// Puts bytes into the simulated host's physical memory.
void PutPhys(uint64_t addr, const std::string& bytes) {
  std::string path = vtdm::RootPath("/dev/mem");
  vtdm::MakeDirs(vtdm::RootPath("/dev"));
  int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), addr));
  close(fd);
}

}  // namespace

TEST(BiosMemory, CopiesWithinAndAcrossPages) {
  MakeNic("eth0", vtdm::SimFamily::kWexa, "0000:02:00.0", "00:10:18:aa:00:01");
  PutPhys(0xE0010, "_SM_entry");
  PutPhys(0xE0FFC, "ABCDEFGH");
  char buf[16] = {};
  ASSERT_EQ(0u, VtmapiGetBIOS(0xE0010, buf, 9));
  EXPECT_EQ("_SM_entry", std::string(buf, 9));
  ASSERT_EQ(0u, VtmapiGetBIOS(0xE0FFC, buf, 8));  // spans two pages
  EXPECT_EQ("ABCDEFGH", std::string(buf, 8));
}

TEST(BiosMemory, OpenAndMapFailures) {
  SimNic n = MakeNic("eth0", vtdm::SimFamily::kWexa, "0000:02:00.0", "00:10:18:aa:00:01",
                     [](vtdm::SimAdapterDesc* d) { d->bar0 = 0x3F000000000ull; });
  char buf[8];
  Fault("eth0", "map.devmem", EPERM);
  EXPECT_EQ(107u, VtmapiGetBIOS(0x3F000000000ull, buf, sizeof buf));  // a window that refuses
  Fault("", "open.devmem", EACCES);
  EXPECT_EQ(106u, VtmapiGetBIOS(0xE0000, buf, sizeof buf));
}
