// Zr4 storage functions: register reads at their bus address and on their
// windows answer the registers of their chip.
#include "SimHost.h"
#include "ChipRegs.h"
#include "SimTestUtil.h"

#include <fcntl.h>
#include <sys/mman.h>

namespace vtdm_test {
namespace {

using namespace vtdm::chipregs;

// Checks that a storage function of a Zr4 chip reads the same registers as the network function
// beside it, whichever route is taken. The Via helpers cover three routes: the debugfs node, the
// address and data window in configuration space, and /dev/mem at the memory window named by the
// function's BAR. Each test sets up its simulated root before the first driver call, because paths
// and handles are resolved by the shared driver. The later tests cover what is not shared, namely
// the latched window address and the configuration bytes, and then which bus addresses may be
// registered as storage functions.
constexpr const char* kIscsiFn = "0000:05:00.2";  // the demo's Zr4 iSCSI function (port eth5)
constexpr const char* kFcoeFn = "0000:05:00.3";   // its FCoE function (port eth6)

// The node is the bus address without its domain. The answer is parsed as decimal text, so chip
// number 0x1656 has to arrive as "5718".
uint32_t ViaDebugfs(const std::string& node, uint32_t reg) {
  char cmd[40];
  snprintf(cmd, sizeof cmd, "reg_read 0x%x \n", reg);
  std::string a = DebugfsCommand("/sys/kernel/debug/ozd/" + node + "/tests", cmd);
  EXPECT_FALSE(a.empty()) << node;
  return static_cast<uint32_t>(atoi(a.c_str()));
}

uint32_t ViaWindow(const std::string& configPath, uint32_t reg) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open(configPath, O_RDWR);
  EXPECT_GE(h, 0) << configPath;
  // The preset value shows up in a failed comparison if the read below delivers nothing.
  uint32_t v = 0xDEADBEEF;
  // The address goes first and through the same handle as the data read, since each open handle
  // latches its own window address.
  EXPECT_EQ(4, drv.Pwrite(h, &reg, 4, kCfgRegWindowAddr));
  EXPECT_EQ(4, drv.Pread(h, &v, 4, kCfgRegWindowData));
  drv.Close(h);
  return v;
}

// Through /dev/mem at the register window the function's configuration space names.
uint32_t ViaMemory(const std::string& root, const std::string& bus, uint32_t reg) {
  std::vector<uint8_t> cfg = ReadBytes(root + "/sys/bus/pci/devices/" + bus + "/config");
  EXPECT_GE(cfg.size(), 0x18u);
  // The low four bits of a memory BAR are type flags, not address. A low word of 0x9000000c and a
  // high word of 0x50 give 0x5090000000.
  uint64_t bar0 = (static_cast<uint64_t>(Le32(cfg, 0x14)) << 32) | (Le32(cfg, 0x10) & ~0xFu);
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/dev/mem", O_RDONLY);
  EXPECT_GE(h, 0);
  // Mappings start on a page boundary, so register 0x3004 is read at offset 4 of page 0x3000.
  uint32_t page = reg & ~0xFFFu;
  std::unique_ptr<vtdm::MemWindow> w = drv.Map(h, bar0 + page, 0x1000, PROT_READ, MAP_SHARED);
  drv.Close(h);
  return w ? w->Read32(reg - page) : 0xDEADBEEF;
}

TEST(DriverStorageFunction, EveryRoadAtAStorageFunctionReadsItsChip) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  const uint32_t regs[] = {kZr4RegChipNum, kZr4RegChipRev, kZr4RegChipMetal};
  for (const char* fn : {kIscsiFn, kFcoeFn}) {
    std::string bus(fn);
    std::string node = bus.substr(5);  // "05:00.2"
    for (uint32_t reg : regs) {
      SCOPED_TRACE(bus + " register " + std::to_string(reg));
      // The network function's answer is the reference. These comparisons prove agreement only;
      // the check after the loops pins the actual chip number.
      uint32_t chip = ViaDebugfs("05:00.0", reg);
      EXPECT_EQ(chip, ViaDebugfs(node, reg));
      EXPECT_EQ(chip, ViaWindow("/sys/bus/pci/devices/" + bus + "/config", reg));
      // The proc tree names its folder by bus number, which leaves "00.2" of "0000:05:00.2" as the
      // file name.
      EXPECT_EQ(chip, ViaWindow("/proc/bus/pci/05/" + bus.substr(8), reg));
      EXPECT_EQ(chip, ViaMemory(root, bus, reg));
    }
  }
  EXPECT_EQ(0x1656u, ViaDebugfs("05:00.2", kZr4RegChipNum)) << "the chip number of the demo's Zr4 device";
}

TEST(DriverStorageFunction, OneRegisterSpaceButEachFunctionLatchesItsOwnWindow) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  // A register written at the storage function is the chip's register.
  EXPECT_EQ("0\n", DebugfsCommand("/sys/kernel/debug/ozd/05:00.3/tests", "reg_write 0x3000 0x12345678\n"));
  EXPECT_EQ(0x12345678u, ViaDebugfs("05:00.1", 0x3000)) << "eth6, the FCoE function's port";
  EXPECT_EQ(0x12345678u, ViaWindow("/sys/bus/pci/devices/0000:05:00.3/config", 0x3000));

  // Two open configuration windows of one chip keep their own addresses.
  vtdm::Driver& drv = vtdm::GetDriver();
  int net = drv.Open("/sys/bus/pci/devices/0000:05:00.1/config", O_RDWR);
  int fcoe = drv.Open("/sys/bus/pci/devices/0000:05:00.3/config", O_RDWR);
  ASSERT_GE(net, 0);
  ASSERT_GE(fcoe, 0);
  uint32_t a = kZr4RegChipNum, b = 0x3000, v = 0;
  // Both addresses are latched before either data word is read. With one latch per chip, the first
  // read would return register 0x3000 instead of the chip number.
  ASSERT_EQ(4, drv.Pwrite(net, &a, 4, kCfgRegWindowAddr));
  ASSERT_EQ(4, drv.Pwrite(fcoe, &b, 4, kCfgRegWindowAddr));
  ASSERT_EQ(4, drv.Pread(net, &v, 4, kCfgRegWindowData));
  EXPECT_EQ(0x1656u, v);
  ASSERT_EQ(4, drv.Pread(fcoe, &v, 4, kCfgRegWindowData));
  EXPECT_EQ(0x12345678u, v);
  drv.Close(net);
  drv.Close(fcoe);

  // The function's own configuration bytes stay its own.
  std::vector<uint8_t> own = ReadBytes(root + "/sys/bus/pci/devices/0000:05:00.3/config");
  int h = drv.Open("/sys/bus/pci/devices/0000:05:00.3/config", O_RDONLY);
  ASSERT_GE(h, 0);
  uint32_t ids = 0;
  ASSERT_EQ(4, drv.Pread(h, &ids, 4, 0));
  drv.Close(h);
  EXPECT_EQ(Le32(own, 0), ids);
}

TEST(DriverStorageFunction, NodesAStorageFunctionDoesNotHave) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  vtdm::Driver& drv = vtdm::GetDriver();
  struct Case {
    const char* path;
    int err;
  } cases[] = {
      {"/sys/kernel/debug/ozd/05:00.2/phy", ENOENT},     // no transceiver of its own
      {"/sys/kernel/debug/ozd/05:00.4/tests", ENOENT},   // no function there
      {"/sys/kernel/debug/kzx2x/0000:05:00.2/tests", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Cleared so that an error left by the previous case cannot satisfy the check.
    errno = 0;
    EXPECT_LT(drv.Open(c.path, O_RDWR), 0);
    EXPECT_EQ(c.err, errno);
  }
  int h = drv.Open("/sys/kernel/debug/ozd/05:00.0/phy", O_RDWR);
  EXPECT_GE(h, 0) << "the network function has one";
  drv.Close(h);
}

TEST(DriverStorageFunction, RegistrationNeedsAnotherFunctionOfTheSameChip) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(vtdm::SimFamily::kZr4, "z0", "0001:21:00.0"));
  std::string root = vtdm::SysRoot(), err;
  struct Case {
    const char* bus;
    const char* ifname;
    bool ok;
  } cases[] = {
      {"0001:21:00.3", "z0", true},
      {"0001:21:00.0", "z0", false},   // the network function itself
      {"0000:21:00.3", "z0", false},   // another domain
      {"0001:22:00.3", "z0", false},   // another bus
      {"0001:21:01.3", "z0", false},   // another device
      {"0001:21:00.3", "z9", false},   // no such adapter
      {"0001:21:00.9", "z0", false},   // not a bus address
      {"21:00.3", "z0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bus) + " " + c.ifname);
    // A refusal must fill in a reason and a success must leave none, so text from the previous
    // case has to go first.
    err.clear();
    EXPECT_EQ(c.ok, vtdm::AddSimStorageFunction(root, c.bus, c.ifname, 0, 0, &err)) << err;
    EXPECT_EQ(c.ok, err.empty()) << err;
  }
  // Registering again replaces the entry: one line per function.
  ASSERT_TRUE(vtdm::AddSimStorageFunction(root, "0001:21:00.3", "z0", 0x5000000000ull, 0, &err)) << err;
  // The first table case already registered this function with zero addresses, so a single line
  // here shows replacement, not appending.
  EXPECT_EQ("0001:21:00.3 z0 0x5000000000 0x0\n", ReadText(root + "/sim/functions"));
  EXPECT_EQ(0x80700100u >> 16, ViaDebugfs("21:00.3", kZr4RegChipNum));
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/dev/mem", O_RDONLY);
  ASSERT_GE(h, 0);
  // This is the registered base 0x5000000000 plus page 0x9000, the page that holds the chip number
  // register.
  std::unique_ptr<vtdm::MemWindow> w = drv.Map(h, 0x5000009000ull, 0x1000, PROT_READ, MAP_SHARED);
  drv.Close(h);
  ASSERT_TRUE(w);
  EXPECT_EQ(0x8070u, w->Read32(kZr4RegChipNum - 0x9000));
}

}  // namespace
}  // namespace vtdm_test
