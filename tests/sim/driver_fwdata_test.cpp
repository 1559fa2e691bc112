// Firmware data the chip support reads from the register windows (the
// Morvik multi-function word, the Zr4 link and FEC data, the APE mutexes),
// and what the Wexa private tests and the LED blink hand to the driver.
#include "ChipRegs.h"
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/mman.h>

namespace vtdm_test {
namespace {

using namespace vtdm::chipregs;
using vtdm::SimFamily;

// Lies above 4 GiB, so an address cut to 32 bits on the way to the mapping would miss the window.
constexpr uint64_t kBar0 = 0x6000000000ull;

// One word of the register window through /dev/mem.
uint32_t Reg(uint64_t bar0, uint32_t reg) {
  // Only the page that holds the register is mapped, and the word is read at its offset in that
  // page. The window is used after the handle is closed, as a mapping outlives its descriptor. If
  // the mapping fails, 0xDEADBEEF comes back, which matches none of the exact values expected
  // here.
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/dev/mem", O_RDONLY);
  EXPECT_GE(h, 0);
  uint32_t page = reg & ~0xFFFu;
  std::unique_ptr<vtdm::MemWindow> w = drv.Map(h, bar0 + page, 0x1000, PROT_READ, MAP_SHARED);
  drv.Close(h);
  return w ? w->Read32(reg - page) : 0xDEADBEEF;
}

TEST(DriverFirmwareData, MorvikPublishesItsMultiFunctionMode) {
  ScopedFreshRoot fresh;
  for (bool mf : {false, true}) {
    vtdm::SimAdapterDesc d = SimDesc(SimFamily::kMorvik, mf ? "mf1" : "mf0", mf ? "0000:51:00.0" : "0000:50:00.0");
    d.multiFunction = mf;
    // Both adapters exist side by side in one root, so their windows are set 16 MiB apart to keep
    // each read on its own device.
    d.bar0 = kBar0 + (mf ? 0x1000000 : 0);
    AddSimAdapter(d);
    EXPECT_EQ(mf ? 1u : 0u, Reg(d.bar0, kMorvikRegMfMode)) << d.ifname;
  }
}

// A Zr4 port at 25G with an SFP module, port 1 of its chip.
vtdm::SimAdapterDesc Zr4Port() {
  // LinkWord and FecWord depend on two values here: bar0 must be kBar0, and port number 1 puts the
  // data one stride past the base.
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kZr4, "zr1", "0000:52:00.1");
  d.portNumber = 1;
  d.bar0 = kBar0;
  d.module = vtdm::SimModule::kSfp;
  return d;
}

// Reads a 32-bit word of port 1's link block: word 5, the speed, lies 20 bytes past the start of
// the block.
uint32_t LinkWord(int word) {
  return Reg(kBar0, kZr4RegLinkDataBase + kZr4RegLinkDataPortStride + 4 * static_cast<uint32_t>(word));
}
uint32_t FecWord(int word) {
  return Reg(kBar0, kZr4RegFecBase + kZr4RegFecPortStride + 4 * static_cast<uint32_t>(word));
}

// The steps build on each other: the port starts at 25G, is forced to 10G, loses its link and gets
// it back. The words are read anew after each change, so they have to follow the current state.
TEST(DriverFirmwareData, Zr4LinkAndFecDataFollowThePort) {
  ScopedFreshRoot fresh;
  AddSimAdapter(Zr4Port());
  EXPECT_EQ(1u, LinkWord(1)) << "firmware link state";
  EXPECT_EQ(1u, LinkWord(2)) << "PCS link";
  EXPECT_EQ(0u, LinkWord(3)) << "no MAC fault";
  EXPECT_EQ(1u, LinkWord(4)) << "signal";
  EXPECT_EQ(25000u, LinkWord(5));
  EXPECT_EQ(1u, LinkWord(6)) << "module fitted";
  EXPECT_EQ(1u, LinkWord(9)) << "autonegotiation";
  for (int w : {12, 13, 14, 15, 16, 17, 22}) EXPECT_NE(0u, LinkWord(w)) << "word " << w;
  EXPECT_EQ(4u, FecWord(0)) << "Reed-Solomon at 25G";
  EXPECT_NE(0u, FecWord(1));
  EXPECT_NE(0u, FecWord(2));
  EXPECT_EQ(0u, Reg(kBar0, kZr4RegLinkDataBase + 4)) << "port 0's block is not this port's";

  // A forced 10G link: the speed and the automatic FEC follow.
  ethtool_cmd ec{};
  ec.cmd = ETHTOOL_SSET;
  ec.autoneg = AUTONEG_DISABLE;
  ethtool_cmd_speed_set(&ec, 10000);
  ec.duplex = DUPLEX_FULL;
  ASSERT_EQ(0, EthtoolErr("zr1", &ec, sizeof ec));
  EXPECT_EQ(10000u, LinkWord(5));
  EXPECT_EQ(1u, FecWord(0)) << "no FEC below 25G";

  // The link goes away.
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), "zr1", "link", "0", &err)) << err;
  // The speed word drops to zero together with the link and signal words, although the forced
  // setting itself is kept.
  for (int w : {1, 2, 4, 5}) EXPECT_EQ(0u, LinkWord(w)) << "word " << w;

  // The same words through the driver's debugfs command file.
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), "zr1", "link", "1", &err)) << err;
  char cmd[40];
  // The added 20 selects word 5 again. The answer of 10000 shows that the forced speed outlived
  // the loss of the link. This driver's directory names the device without its PCI domain.
  snprintf(cmd, sizeof cmd, "reg_read 0x%x\n", kZr4RegLinkDataBase + kZr4RegLinkDataPortStride + 20);
  EXPECT_EQ("10000\n", DebugfsCommand("/sys/kernel/debug/ozd/52:00.1/tests", cmd));
}

TEST(DriverFirmwareData, ApeMutexHeldByAnotherOwnerIsNotGranted) {
  ScopedFreshRoot fresh;
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kWexa, "ape0", "0000:53:00.0");
  d.ape = true;
  d.bar0 = kBar0;
  // The second window starts right where the first one ends, so the two cannot overlap.
  d.bar1 = kBar0 + vtdm::kSimBar0Size;
  AddSimAdapter(d);
  std::string root = vtdm::SysRoot(), err;
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/dev/mem", O_RDWR);
  ASSERT_GE(h, 0);
  // Two pages of the second window are mapped: the first holds the old mutex registers, the one at
  // 0x8000 the current ones.
  std::unique_ptr<vtdm::MemWindow> lo = drv.Map(h, d.bar1, 0x1000, PROT_READ | PROT_WRITE, MAP_SHARED);
  std::unique_ptr<vtdm::MemWindow> hi = drv.Map(h, d.bar1 + 0x8000, 0x1000, PROT_READ | PROT_WRITE, MAP_SHARED);
  drv.Close(h);
  ASSERT_TRUE(lo && hi);
  // The pointers are borrowed from lo and hi, which must outlive the table. req and grant are
  // offsets within the mapped page, hence the 0xFFF masks. The added 8 picks mutex 2, as each
  // mutex has a four-byte register.
  struct Block {
    vtdm::MemWindow* w;
    uint32_t req, grant;
  } blocks[] = {{hi.get(), (kApeRegMutexReq + 8) & 0xFFF, (kApeRegMutexGrant + 8) & 0xFFF},
                {lo.get(), kApeRegMutexReqOld + 8, kApeRegMutexGrantOld + 8}};
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.req);
    // Poking takes the register's full offset in the window, while b.grant is only its offset in
    // the page.
    uint32_t grantReg = b.w == hi.get() ? kApeRegMutexGrant + 8 : kApeRegMutexGrantOld + 8;
    // The firmware holds mutex 2.
    ASSERT_TRUE(vtdm::PokeSimRegister(root, "ape0", 1, grantReg, 0x1, &err)) << err;
    b.w->Write32(b.req, kApeMutexBit);
    EXPECT_EQ(0x1u, b.w->Read32(b.grant)) << "not granted while held";
    EXPECT_EQ(kApeMutexBit, b.w->Read32(b.req) & kApeMutexBit) << "the request stays pending";
    b.w->Write32(b.grant, kApeMutexBit);  // the library gives up its request
    // Released by the firmware, the mutex is granted at the next request.
    ASSERT_TRUE(vtdm::PokeSimRegister(root, "ape0", 1, grantReg, 0, &err)) << err;
    // Clearing the grant register is not enough for the test to own the mutex; the request has to
    // be written again. Writing the same bit to the grant register then releases it, which leaves
    // zero.
    b.w->Write32(b.req, kApeMutexBit);
    EXPECT_EQ(kApeMutexBit, b.w->Read32(b.grant));
    b.w->Write32(b.grant, kApeMutexBit);
    EXPECT_EQ(0u, b.w->Read32(b.grant));
  }
}

// The first-generation private ioctl: sub-command, then words at 8 and 12.
int Private(const std::string& ifname, uint32_t sub, const uint8_t* at8, size_t n) {
  // The sub-command goes in the first four bytes and the data at byte 8; bytes 4 to 7 stay zero.
  // The request's union has 24 bytes on 64-bit platforms, so n may be at most 16 there.
  ifreq ifr{};
  snprintf(ifr.ifr_name, IFNAMSIZ, "%s", ifname.c_str());
  uint8_t* u = reinterpret_cast<uint8_t*>(&ifr.ifr_ifru);
  memcpy(u, &sub, 4);
  memcpy(u + 8, at8, n);
  return IoctlErr(SIOCDEVPRIVATE + 7, &ifr);
}

TEST(DriverFirmwareData, PrivateLoopbackRequestsAreRecorded) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kWexa, "wx0", "0000:54:00.0"));
  std::string root = vtdm::SysRoot();
  const uint8_t kindSpeed[2] = {2, 3};
  EXPECT_EQ(0, Private("wx0", 37, kindSpeed, 2));
  EXPECT_EQ("2,3", vtdm::GetSimState(root, "wx0", "loopback_test"));
  // The bytes are in little-endian order, so the recorded value reads 0x12345678.
  const uint8_t word[4] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(0, Private("wx0", 20, word, 4));
  EXPECT_EQ("20", vtdm::GetSimState(root, "wx0", "loopback_mode"));
  EXPECT_EQ("0x12345678", vtdm::GetSimState(root, "wx0", "loopback_value"));
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(root, "wx0", "loopback_test_fail", "1", &err)) << err;
  const uint8_t other[2] = {1, 0};
  EXPECT_EQ(EIO, Private("wx0", 37, other, 2));
  EXPECT_EQ("1,0", vtdm::GetSimState(root, "wx0", "loopback_test")) << "recorded also when it fails";
}

TEST(DriverFirmwareData, LedBlinkAnswersAfterItsDuration) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "blink0", "0000:55:00.0"));
  ScopedFakeClock clock;
  for (uint32_t seconds : {2u, 0u, 7u}) {
    // The total of slept time keeps growing over the rounds, so each round compares the
    // difference: 2 seconds add 2000, 0 add nothing and 7 add 7000.
    uint64_t before = clock->slept();
    ethtool_value v{};
    v.cmd = ETHTOOL_PHYS_ID;
    v.data = seconds;
    ASSERT_EQ(0, EthtoolErr("blink0", &v, sizeof v));
    EXPECT_EQ(seconds * 1000u, clock->slept() - before);
    EXPECT_EQ(std::to_string(seconds), vtdm::GetSimState(vtdm::SysRoot(), "blink0", "phys_id_seconds"));
  }
}

}  // namespace
}  // namespace vtdm_test
