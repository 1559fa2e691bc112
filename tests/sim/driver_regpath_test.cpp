// Register paths through the seam: the debugfs node, the configuration-space
// window, the EEPROM request with the register magic, the private ioctl and
// the /dev/mem windows all reach one register space.
#include "ChipRegs.h"
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <cstdlib>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtdm_test {
namespace {

using namespace vtdm::chipregs;
using vtdm::SimFamily;

// The Reader functions take no adapter argument, so they rely on these constants and on the name
// eth2. Change them together with Morvik and the paths spelled out in the readers.
const char kMorvikBus[] = "0000:81:00.0";
const char kMorvikTests[] = "/sys/kernel/debug/kzx2x/0000:81:00.0/tests";
constexpr uint64_t kBar0 = 0xF4000000;

// The host's PCI files the configuration window opens.
void WriteConfigFiles(const std::string& bus) {
  const std::string root = vtdm::SysRoot();
  WriteText(root + "/sys/bus/pci/devices/" + bus + "/config", std::string(256, '\0'));
  unsigned d, b, v, f;
  // The parts are parsed because procfs names the device differently: 0000:81:00.0 becomes
  // 81/00.0, without the domain. A failed ASSERT leaves only this helper, not the calling test.
  ASSERT_EQ(4, sscanf(bus.c_str(), "%x:%x:%x.%x", &d, &b, &v, &f));
  char proc[64];
  snprintf(proc, sizeof proc, "/proc/bus/pci/%02x/%02x.%x", b, v, f);
  WriteText(root + proc, std::string(256, '\0'));
}

vtdm::SimAdapterDesc Morvik(uint32_t chipRevId) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kMorvik, "eth2", kMorvikBus);
  d.chipRevId = chipRevId;
  // The address is fixed here so that ReadMorvikDevMem knows where to map.
  d.bar0 = kBar0;
  return d;
}

using Reader = bool (*)(uint32_t reg, uint32_t* value);

bool ReadDebugfs(uint32_t reg, uint32_t* value) {
  char cmd[40];
  snprintf(cmd, sizeof cmd, "reg_read 0x%X \n", reg);
  std::string a = DebugfsCommand(kMorvikTests, cmd);
  // An empty answer means the command was refused. Otherwise it is signed decimal text: 0x80000001
  // arrives as -2147483647, and the cast to unsigned restores the bits.
  if (a.empty()) return false;
  *value = static_cast<uint32_t>(atoi(a.c_str()));
  return true;
}

bool ReadConfigWindow(const std::string& path, uint32_t reg, uint32_t* value) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open(path, O_RDWR);
  if (h < 0) return false;
  // The register's address has to be written before the data word is read, since the data word
  // shows whichever register was selected last. If the first transfer falls short, the second is
  // skipped, and the handle is closed either way.
  bool ok = drv.Pwrite(h, &reg, 4, kCfgRegWindowAddr) == 4 &&
            drv.Pread(h, value, 4, kCfgRegWindowData) == 4;
  drv.Close(h);
  return ok;
}

bool ReadSysfsWindow(uint32_t reg, uint32_t* value) {
  return ReadConfigWindow("/sys/bus/pci/devices/0000:81:00.0/config", reg, value);
}

bool ReadProcWindow(uint32_t reg, uint32_t* value) {
  return ReadConfigWindow("/proc/bus/pci/81/00.0", reg, value);
}

bool ReadMagic(uint32_t reg, uint32_t* value) {
  // With the register magic the offset counts 32-bit words, so register 0x2000 is sent as 0x800.
  // The fifth word receives the value, right after the 16-byte header.
  uint32_t req[5] = {ETHTOOL_GEEPROM, kEthtoolRegMagic, reg >> 2, 4, 0};
  if (EthtoolErr("eth2", req, sizeof req) != 0) return false;
  *value = req[4];
  return true;
}

bool ReadDevMem(uint64_t bar, uint32_t reg, uint32_t* value) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/dev/mem", O_RDWR | O_SYNC);
  if (h < 0) return false;
  long page = sysconf(_SC_PAGESIZE);
  // A mapping must start on a page boundary, so the register is rounded down and the rest becomes
  // the offset in the window. With 4096-byte pages, 0x976C gives base 0x9000 and offset 0x76C.
  uint32_t base = reg / page * page;
  std::unique_ptr<vtdm::MemWindow> w =
      drv.Map(h, bar + base, static_cast<size_t>(page), PROT_READ | PROT_WRITE, MAP_SHARED);
  // Map returns null when it refuses a range; value is then left alone and the function returns
  // false.
  if (w) *value = w->Read32(reg - base);
  drv.Close(h);
  return w != nullptr;
}

bool ReadMorvikDevMem(uint32_t reg, uint32_t* value) { return ReadDevMem(kBar0, reg, value); }

// The chip revision word composed from the four Morvik registers.
bool ComposeMorvik(Reader read, uint32_t* chipRevId) {
  // For 0x168E10A3 the parts are chip number 0x168E in the top half, revision 1 in bits 12 to 15,
  // metal 0x0A in bits 4 to 11 and bond 3 in the low four bits.
  uint32_t bond, metal, num, rev;
  // Reading stops at the first failure, and chipRevId is not written unless all four reads
  // succeed.
  if (!read(kMorvikRegBondId, &bond) || !read(kMorvikRegMetal, &metal) ||
      !read(kMorvikRegChipNum, &num) || !read(kMorvikRegChipRev, &rev))
    return false;
  *chipRevId = (bond & 0xF) | ((metal & 0xFF) << 4) | (num << 16) | ((rev & 0xF) << 12);
  return true;
}

TEST(DriverRegisterPath, ChipRevisionReadsTheSameOnEveryPath) {
  AddSimAdapter(Morvik(0x168E10A3));
  WriteConfigFiles(kMorvikBus);
  struct Path {
    const char* name;
    Reader read;
  };
  const Path paths[] = {{"debugfs", ReadDebugfs},    {"sysfs config window", ReadSysfsWindow},
                        {"procfs config window", ReadProcWindow}, {"ethtool magic", ReadMagic},
                        {"/dev/mem", ReadMorvikDevMem}};
  for (const Path& p : paths) {
    // Cleared for each path, so a value left by the previous one cannot make the check pass.
    uint32_t chip = 0;
    ASSERT_TRUE(ComposeMorvik(p.read, &chip)) << p.name;
    EXPECT_EQ(0x168E10A3u, chip) << p.name;
  }
}

// A register reads as the adapter holds it now: after another process wrote
// it, and after the adapter was made anew.
TEST(DriverRegisterPath, ARegisterReadsAsTheAdapterHoldsItNow) {
  AddSimAdapter(Morvik(0x168E10A3));
  const uint32_t reg = 0x2000;
  uint32_t v = 0, chip = 0;
  // This first read comes before any change, so that anything the process might keep from it would
  // show up as a stale value later.
  ASSERT_TRUE(ComposeMorvik(ReadMorvikDevMem, &chip));
  EXPECT_EQ(0x168E10A3u, chip);
  // Two rounds with different values: the second one also catches a value remembered from the
  // first.
  for (uint32_t written : {0xA5A5A5A5u, 0x5A5A0001u}) {
    pid_t pid = fork();
    // The child writes from its own memory, so the parent can learn of the new value only through
    // shared state. _exit ends the child without running the test program's exit handlers or
    // flushing its copied output a second time.
    if (pid == 0) _exit(vtdm::PokeSimRegister(vtdm::SysRoot(), "eth2", 0, reg, written, nullptr) ? 0 : 1);
    int status = 0;
    // Waiting makes sure the write is finished before the parent reads.
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(ReadMorvikDevMem(reg, &v));
    EXPECT_EQ(written, v) << "written by another process";
  }
  // The same interface name and bus with another revision replace the adapter, and the register
  // written above must not survive.
  AddSimAdapter(Morvik(0x168E20B4));
  ASSERT_TRUE(ComposeMorvik(ReadMorvikDevMem, &chip));
  EXPECT_EQ(0x168E20B4u, chip) << "the adapter made anew";
  ASSERT_TRUE(ReadMorvikDevMem(reg, &v));
  EXPECT_EQ(0u, v) << "a register the new adapter never set";
}

TEST(DriverRegisterPath, WriteThroughOnePathReadsBackThroughTheOthers) {
  AddSimAdapter(Morvik(0x168E1000));
  WriteConfigFiles(kMorvikBus);
  const uint32_t reg = 0x2000;
  // The address in the text is the same 0x2000 as reg, and "0\n" is the answer to an accepted
  // write. Every write in this test uses a new value, so a later read cannot pass on what an
  // earlier path left behind.
  EXPECT_EQ("0\n", DebugfsCommand(kMorvikTests, "reg_write 0x2000 0x80000001\n"));
  uint32_t v = 0;
  ASSERT_TRUE(ReadDebugfs(reg, &v));
  EXPECT_EQ(0x80000001u, v) << "negative decimal text round-trips through atoi";
  ASSERT_TRUE(ReadSysfsWindow(reg, &v));
  EXPECT_EQ(0x80000001u, v);
  uint32_t w[5] = {ETHTOOL_SEEPROM, kEthtoolRegMagic, reg >> 2, 4, 0x12345678};
  ASSERT_EQ(0, EthtoolErr("eth2", w, sizeof w));
  ASSERT_TRUE(ReadMorvikDevMem(reg, &v));
  EXPECT_EQ(0x12345678u, v);
  // The configuration window writes too.
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/sys/bus/pci/devices/0000:81:00.0/config", O_RDWR);
  ASSERT_GE(h, 0);
  // Writing works like reading: select the register through the address word, then transfer the
  // value through the data word. The check below goes through yet another path.
  uint32_t addr = reg, val = 0xCAFE0001;
  ASSERT_EQ(4, drv.Pwrite(h, &addr, 4, kCfgRegWindowAddr));
  ASSERT_EQ(4, drv.Pwrite(h, &val, 4, kCfgRegWindowData));
  drv.Close(h);
  ASSERT_TRUE(ReadMagic(reg, &v));
  EXPECT_EQ(0xCAFE0001u, v);
}

TEST(DriverRegisterPath, OlderDriverAnswersTheMagicWithNvramBytes) {
  vtdm::SimAdapterDesc d = Morvik(0x168E1000);
  // Without register access the driver gives the magic no special meaning on reads and returns the
  // flash bytes at the offset.
  d.ethtoolRegAccess = false;
  AddSimAdapter(d);
  uint32_t req[5] = {ETHTOOL_GEEPROM, kEthtoolRegMagic, 0, 4, 0};
  ASSERT_EQ(0, EthtoolErr("eth2", req, sizeof req));
  const uint8_t sig[4] = {0x66, 0x99, 0x55, 0xAA};
  EXPECT_EQ(0, memcmp(sig, &req[4], 4));
  // The bytes 66 99 55 AA load as 0xAA559966 on a little-endian host, so the word is swapped
  // before it is compared with the signature.
  EXPECT_EQ(kNvramSignature, __builtin_bswap32(req[4]));
  // Writes do check the magic, so the register magic is refused here and cannot end up changing
  // flash.
  uint32_t w[5] = {ETHTOOL_SEEPROM, kEthtoolRegMagic, 0x2000 >> 2, 4, 1};
  EXPECT_EQ(EINVAL, EthtoolErr("eth2", w, sizeof w)) << "wrong EEPROM magic";
}

TEST(DriverRegisterPath, DebugfsNodeExistsOnlyForItsDriver) {
  vtdm::SimAdapterDesc nodebug = Morvik(0x168E1000);
  nodebug.debugfs = false;
  AddSimAdapter(nodebug);
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  vtdm::Driver& drv = vtdm::GetDriver();
  // In turn: a driver with its node turned off, a Wexa adapter looked for under another driver's
  // directory, a bus address with no adapter, and the same Wexa adapter under ozd.
  for (const char* path : {kMorvikTests, "/sys/kernel/debug/kzx2x/0000:02:00.0/tests",
                           "/sys/kernel/debug/kzx2x/0000:09:00.0/tests",
                           "/sys/kernel/debug/ozd/02:00.0/tests"}) {
    EXPECT_LT(drv.Open(path, O_RDWR), 0) << path;
    EXPECT_EQ(ENOENT, errno) << path;
  }
}

TEST(DriverRegisterPath, DebugfsRefusesUnknownCommands) {
  AddSimAdapter(Morvik(0x168E1000));
  vtdm::Driver& drv = vtdm::GetDriver();
  // Opened directly rather than through DebugfsCommand, because the error number of each refused
  // write matters here.
  int h = drv.Open(kMorvikTests, O_RDWR);
  ASSERT_GE(h, 0);
  // An unknown verb, a missing address, an address that is not a multiple of 4, text that is no
  // number, a missing value, and a command that belongs to the ozd node.
  for (const char* cmd : {"reg_peek 0x10\n", "reg_read\n", "reg_read 0x3\n", "reg_read zz\n",
                          "reg_write 0x10\n", "get_fec \n"}) {
    EXPECT_EQ(-1, drv.Pwrite(h, cmd, strlen(cmd), 0)) << cmd;
    EXPECT_EQ(EINVAL, errno) << cmd;
  }
  drv.Close(h);
}

TEST(DriverRegisterPath, Zr4ChipRegistersThroughItsNodeAndTheWindow) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kZr4, "eth3", "0000:41:00.1");
  d.chipRevId = 0x80700205;
  AddSimAdapter(d);
  // The ozd directory names the device without its PCI domain, unlike the kzx2x one.
  const char* node = "/sys/kernel/debug/ozd/41:00.1/tests";
  uint32_t num = atoi(DebugfsCommand(node, "reg_read 0x976C \n").c_str());
  uint32_t rev = atoi(DebugfsCommand(node, "reg_read 0x9770 \n").c_str());
  uint32_t metal = atoi(DebugfsCommand(node, "reg_read 0x9774 \n").c_str());
  // The pieces are chip number 0x8070, revision 2 shifted up to 0x200, and metal 5, which together
  // give 0x80700205.
  EXPECT_EQ(0x80700205u, ((rev << 8) & 0xFFF) | (metal & 0xFF) | (num << 16));
  uint32_t v = 0;
  vtdm::SimAdapterDesc filled = d;
  // The test never chose a register address, so the defaults are filled into a copy to learn the
  // one to map.
  vtdm::FillSimDefaults(&filled);
  ASSERT_TRUE(ReadDevMem(filled.bar0, kZr4RegChipNum, &v));
  EXPECT_EQ(0x8070u, v);
}

TEST(DriverRegisterPath, WexaPrivateIoctlReachesTheRegisterWindow) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0");
  d.chipRevId = 0x05719001;
  d.bar0 = 0xF0000000;
  AddSimAdapter(d);
  // The request lies in the union of ifreq: subcommand at byte 0, register offset at 8, value at
  // 12. The answer comes back in the value word, and that word is copied out even after an error.
  auto priv = [](uint32_t sub, uint32_t off, uint32_t val, uint32_t* out) {
    ifreq ifr{};
    snprintf(ifr.ifr_name, IFNAMSIZ, "eth0");
    uint8_t* u = reinterpret_cast<uint8_t*>(&ifr.ifr_ifru);
    memcpy(u, &sub, 4);
    memcpy(u + 8, &off, 4);
    memcpy(u + 12, &val, 4);
    int e = IoctlErr(SIOCDEVPRIVATE + 7, &ifr);
    memcpy(out, u + 12, 4);
    return e;
  };
  uint32_t v = 0;
  ASSERT_EQ(0, priv(8, kWexaRegChipRevId, 0, &v));
  EXPECT_EQ(0x05719001u, v);
  // Subcommand 11 writes where 8 reads. The word is then read back through /dev/mem, so the two
  // paths have to reach the same storage.
  ASSERT_EQ(0, priv(11, kMemMgmtFwConfig, kMgmtFwEnabled, &v));
  ASSERT_TRUE(ReadDevMem(0xF0000000, kMemMgmtFwConfig, &v));
  EXPECT_EQ(kMgmtFwEnabled, v) << "memory words share the register window";
  EXPECT_EQ(EINVAL, priv(99, 0, 0, &v));
  AddSimAdapter(Morvik(0x168E1000));
  ifreq ifr{};
  snprintf(ifr.ifr_name, IFNAMSIZ, "eth2");
  EXPECT_EQ(EOPNOTSUPP, IoctlErr(SIOCDEVPRIVATE + 7, &ifr)) << "only the Wexa driver has it";
}

// APE conversation through the second window.
class ApeWindow {
 public:
  // Maps one 4 KiB page at each of the three register blocks: 0, 0x4000 and 0x8000. The adapter
  // has to exist first, as the mapping is made against its second window.
  explicit ApeWindow(uint64_t bar1) {
    vtdm::Driver& drv = vtdm::GetDriver();
    h_ = drv.Open("/dev/mem", O_RDWR | O_SYNC);
    EXPECT_GE(h_, 0);
    lo_ = drv.Map(h_, bar1, 0x1000, PROT_READ | PROT_WRITE, MAP_SHARED);
    hi4_ = drv.Map(h_, bar1 + 0x4000, 0x1000, PROT_READ | PROT_WRITE, MAP_SHARED);
    hi8_ = drv.Map(h_, bar1 + 0x8000, 0x1000, PROT_READ | PROT_WRITE, MAP_SHARED);
  }
  ~ApeWindow() { vtdm::GetDriver().Close(h_); }
  vtdm::MemWindow& At(uint32_t reg) { return reg >= 0x8000 ? *hi8_ : reg >= 0x4000 ? *hi4_ : *lo_; }
  // At picks the block and the low 12 bits give the offset, so 0x4010 is offset 0x10 in hi4_. A
  // register must lie in the first 4 KiB of its block; 0x5010 would wrongly land on 0x4010.
  uint32_t Read(uint32_t reg) { return At(reg).Read32(reg & 0xFFF); }
  void Write(uint32_t reg, uint32_t v) { At(reg).Write32(reg & 0xFFF, v); }

 private:
  int h_;
  std::unique_ptr<vtdm::MemWindow> lo_, hi4_, hi8_;
};

TEST(DriverRegisterPath, ApeGrantsMutexesRunsHaltsAndTakesEvents) {
  vtdm::SimAdapterDesc d = SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0");
  d.ape = true;
  d.bar0 = 0xF0000000;
  d.bar1 = 0xF0800000;
  AddSimAdapter(d);
  ApeWindow ape(0xF0800000);
  EXPECT_EQ(kApeSignature, ape.Read(kApeRegSignature));
  EXPECT_EQ(kApeFwReady, ape.Read(kApeRegFwStatus) & 0xF0000100);
  // Mutex 4, newer and older block.
  for (uint32_t req : {kApeRegMutexReq + 16, kApeRegMutexReqOld + 16}) {
    // Mutex registers are 4 bytes apart, so number 4 sits at +16. The grant has to come from the
    // same block as the request.
    uint32_t grant = req == kApeRegMutexReq + 16 ? kApeRegMutexGrant + 16 : kApeRegMutexGrantOld + 16;
    EXPECT_EQ(0u, ape.Read(grant) & kApeMutexBit);
    ape.Write(req, kApeMutexBit);
    EXPECT_EQ(kApeMutexBit, ape.Read(grant) & kApeMutexBit);
    // Writing the bit to the grant register gives the mutex back; it does not store the bit.
    ape.Write(grant, kApeMutexBit);
    EXPECT_EQ(0u, ape.Read(grant) & kApeMutexBit);
  }
  // A shutdown event halts the firmware once the doorbell rings.
  ape.Write(kApeRegEventStatus, 0x12 | (kApeEventShutdown << 8) | kApeEventPending);
  // Posting the event alone does nothing: it stays pending until the doorbell is rung.
  EXPECT_NE(0u, ape.Read(kApeRegEventStatus) & kApeEventPending);
  ape.Write(kApeRegDoorbell, ape.Read(kApeRegDoorbell) | 1);
  EXPECT_EQ(0u, ape.Read(kApeRegEventStatus) & kApeEventPending);
  // Compared with >= because the halted status may carry more bits than the bare value.
  EXPECT_GE(ape.Read(kApeRegFwStatus), kApeFwHalted);
  // Run again, then halt through the mode register.
  ape.Write(kApeRegMode, kApeModeRun);
  EXPECT_EQ(kApeFwReady, ape.Read(kApeRegFwStatus));
  ape.Write(kApeRegMode, kApeModeRun | kApeModeHalt);
  EXPECT_GE(ape.Read(kApeRegFwStatus), kApeFwHalted);
}

TEST(DriverRegisterPath, MemoryOutsideEveryWindowComesFromTheHostImage) {
  AddSimAdapter(Morvik(0x168E1000));
  std::string image(0x100000, '\0');
  // 0xF5A10 is offset 0xA10 in the page mapped below at 0xF5000.
  memcpy(&image[0xF5A10], "_SM_", 4);
  WriteText(vtdm::SysRoot() + "/dev/mem", image);
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/dev/mem", O_RDONLY);
  ASSERT_GE(h, 0);
  std::unique_ptr<vtdm::MemWindow> w = drv.Map(h, 0xF5000, 0x1000, PROT_READ, MAP_PRIVATE);
  ASSERT_TRUE(w);
  char sig[5] = {};
  ASSERT_TRUE(w->Read(0xA10, sig, 4));
  EXPECT_STREQ("_SM_", sig);
  // 0xFFE + 4 is 0x1002, two bytes past the 0x1000 mapped, so the read is refused as a whole.
  EXPECT_FALSE(w->Read(0xFFE, sig, 4)) << "beyond the window";
  char viaRead[4];
  EXPECT_EQ(4, drv.Pread(h, viaRead, 4, 0xF5A10));
  EXPECT_EQ(0, memcmp(viaRead, "_SM_", 4));
  EXPECT_FALSE(drv.Map(h, 0xF5001, 0x1000, PROT_READ, MAP_PRIVATE)) << "unaligned";
  // The range starts on the last page of the register window and is two pages long. It must be
  // refused, not served half from registers and half from the host image.
  EXPECT_FALSE(drv.Map(h, kBar0 + vtdm::kSimBar0Size - 0x1000, 0x2000, PROT_READ, MAP_SHARED))
      << "runs past the register window";
  drv.Close(h);
}

}  // namespace
}  // namespace vtdm_test
