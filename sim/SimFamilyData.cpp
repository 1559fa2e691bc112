/*
 * Builds one descriptor per adapter family and hands out references to it. Make fills a zeroed
 * FamilyInfo in one switch case per family, pointing it at the test and flag arrays above it and
 * at the lists from the StatNames functions. GetFamilyInfo runs Make for the five families on its
 * first call, keeps the results in a static table and from then on searches that.
 */
#include "SimFamilyData.h"

#include <linux/ethtool.h>

namespace vtdm {
namespace sim {
namespace {

// Make writes the lengths of these arrays by hand, so a test added or removed here needs nTests
// changed there as well.
const SelfTestDef kWx3Tests[] = {
    {"nvram test (online)", false},     {"link test (online)", false},
    {"register test (offline)", true},  {"memory test (offline)", true},
    {"loopback test (offline)", true},  {"interrupt test (online)", false},
};

// Second generation and Morvik: registers, memory, loopback, link, NVRAM, interrupt.
const SelfTestDef kZv2Tests[] = {
    {"register_test (offline)", true}, {"memory_test (offline)", true},
    {"loopback_test (offline)", true}, {"link_test (online)", false},
    {"nvram_test (online)", false},    {"interrupt_test (online)", false},
};

// A Morvik port in multi-function mode runs only the online tests.
const SelfTestDef kMorvikMfTests[] = {
    {"nvram_test (online)", false},
    {"interrupt_test (online)", false},
    {"link_test (online)", false},
};

const SelfTestDef kOzdeTests[] = {
    {"Internal loopback (offline)", true}, {"Interrupt (online)", false},
    {"Memory (online)", false},            {"Register (online)", false},
    {"Clock (online)", false},             {"Nvram (online)", false},
};

const char* const kOzdePrivFlags[] = {"BriskAN capable", "25g support", "ESL capable",
                                      "ESL active"};

constexpr uint32_t kEepromMagic = 0x669955AA;

FamilyInfo Make(SimFamily f) {
  // Value-initialised, so whatever a case leaves out reads as zero, false or null; the speed lists
  // rely on the unset slot after them as their end.
  FamilyInfo i{};
  i.family = f;
  switch (f) {
    case SimFamily::kWexa:
      i.driverVersion = "3.137.5";
      i.firmwareVersion = "bc 1.39 ncsi 1.5.18";
      i.nvramSize = 0x80000;
      i.regdumpLen = 0x8000;
      i.speeds[0] = 10, i.speeds[1] = 100, i.speeds[2] = 1000;
      i.stats = Wx3StatNames();
      i.tests = kWx3Tests, i.nTests = 6;
      // Slots 0 to 3 are limits and 4 to 7 current sizes: receive stands at 200 of 511 and
      // transmit at 511 of 511, while the unset mini ring reads 0.
      i.ring[0] = 511, i.ring[2] = 255, i.ring[3] = 511, i.ring[4] = 200, i.ring[7] = 511;
      // In ethtool_coalesce order, receive waits 20 microseconds or 5 frames, transmit 72
      // microseconds or 53 frames, and word 8 sets the statistics interval to one second.
      i.coalesce[0] = 20, i.coalesce[1] = 5, i.coalesce[3] = 5, i.coalesce[4] = 72;
      i.coalesce[5] = 53, i.coalesce[7] = 5, i.coalesce[8] = 1000000;
      i.wolSupported = WAKE_MAGIC;
      i.phyId[0] = 0x0143, i.phyId[1] = 0xBC70;
      i.mtuMax = 9000;
      i.mii = true;
      i.privateIoctl = true;
      i.eepromMagic = kEepromMagic;
      break;
    case SimFamily::kSecondGen:
      i.driverVersion = "2.2.6";
      i.firmwareVersion = "bc 5.2.3 NCSI 2.0.12";
      i.nvramSize = 0x100000;
      i.regdumpLen = 0x6000;
      i.speeds[0] = 1000, i.speeds[1] = 10000;
      i.stats = Kzx2StatNames();
      i.tests = kZv2Tests, i.nTests = 6;
      i.ring[0] = 4080, i.ring[3] = 255, i.ring[4] = 255, i.ring[7] = 255;
      i.coalesce[0] = 18, i.coalesce[1] = 12, i.coalesce[2] = 18, i.coalesce[3] = 2;
      i.coalesce[4] = 80, i.coalesce[5] = 20, i.coalesce[6] = 18, i.coalesce[7] = 2;
      i.coalesce[8] = 999936;
      i.wolSupported = WAKE_MAGIC;
      i.phyId[0] = 0x0143, i.phyId[1] = 0xBD60;
      i.mtuMax = 9000;
      i.mii = true;
      i.eepromMagic = kEepromMagic;
      break;
    case SimFamily::kMorvik:
      i.driverVersion = "1.713.36-0";
      i.firmwareVersion = "bc 7.13.75 phy 4.3.4";
      i.nvramSize = 0x100000;
      i.regdumpLen = 0x10000;
      i.speeds[0] = 1000, i.speeds[1] = 10000;
      i.fibre = true;
      i.stats = Kzx2xStatNames();
      i.tests = kZv2Tests, i.nTests = 6;
      // The same three online tests as in kZv2Tests but in another order, so an index into one
      // list does not fit the other.
      i.mfTests = kMorvikMfTests, i.nMfTests = 3;
      i.ring[0] = 4078, i.ring[3] = 4078, i.ring[4] = 4078, i.ring[7] = 4078;
      i.coalesce[0] = 24, i.coalesce[4] = 48;
      i.wolSupported = WAKE_MAGIC;
      i.phyId[0] = 0x0143, i.phyId[1] = 0xBE50;
      i.mtuMax = 9600;
      i.mii = true;
      i.dcb = true;
      i.eepromMagic = kEepromMagic;
      break;
    case SimFamily::kZr4:
      i.driverVersion = "8.60.11.0 [storm 8.59.1.0]";
      i.firmwareVersion = "mfw 8.59.18.0 storm 8.59.1.0";
      // There is no raw EEPROM here: eepromMagic stays 0 as well, and cfgMagic with the windows
      // below takes its place.
      i.nvramSize = 0;
      // The NVRAM the driver's secure access serves: the directory copies at
      // 0x2000 and 0x3000, the FCoE (8,196 bytes) and iSCSI (24,580 bytes)
      // boot images from 0x100000, room to move them up to 0x120000.
      i.cfgMagic = kEepromMagic, i.cfgSize = 0x120000;
      // The first window spans 0x2000 to 0x3FFF and so both directory copies; the second ends at
      // 0x100000 + 0x20000 = 0x120000, exactly cfgSize. Offset 0x4000 lies in neither.
      i.cfgWindows[0] = {0x2000, 0x2000}, i.cfgWindows[1] = {0x100000, 0x20000};
      i.regdumpLen = 0x20000;
      i.speeds[0] = 10000, i.speeds[1] = 25000;
      i.fibre = true;
      i.stats = OzdeStatNames();
      i.tests = kOzdeTests, i.nTests = 6;
      i.privFlags = NameList{kOzdePrivFlags, 4};
      i.ring[0] = 8191, i.ring[3] = 8191, i.ring[4] = 8191, i.ring[7] = 8191;
      i.coalesce[0] = 24, i.coalesce[4] = 48;
      i.wolSupported = WAKE_MAGIC;
      i.mtuMax = 9600;
      i.dcb = true;
      i.fec = true;
      break;
    case SimFamily::kOther:
      i.driverVersion = "1.0.0";
      i.firmwareVersion = "1.0";
      i.speeds[0] = 10, i.speeds[1] = 100, i.speeds[2] = 1000;
      i.stats = OtherStatNames();
      i.ring[0] = 4096, i.ring[3] = 4096, i.ring[4] = 256, i.ring[7] = 256;
      // The odd words set here are frame counts of one; the microsecond words stay 0.
      i.coalesce[1] = 1, i.coalesce[3] = 1, i.coalesce[5] = 1, i.coalesce[7] = 1;
      i.phyId[0] = 0x0141, i.phyId[1] = 0x0CC0;
      i.mtuMax = 9000;
      i.mii = true;
      break;
  }
  return i;
}

}  // namespace

const FamilyInfo& GetFamilyInfo(SimFamily family) {
  static const FamilyInfo kTable[] = {Make(SimFamily::kWexa), Make(SimFamily::kSecondGen),
                                      Make(SimFamily::kMorvik), Make(SimFamily::kZr4),
                                      Make(SimFamily::kOther)};
  for (const FamilyInfo& i : kTable)
    if (i.family == family) return i;
  // Index 4 is kOther, so the order of the initialisers matters; Row in SimFamily.cpp falls back
  // to kWexa instead.
  return kTable[4];
}

}  // namespace sim
}  // namespace vtdm
