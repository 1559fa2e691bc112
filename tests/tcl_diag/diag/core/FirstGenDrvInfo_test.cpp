// First-generation driver information: the older driver's information file,
// the chip-level record built from it, the PCI bus data of a conventional or
// PCI-X function, PCI Express detection, Wake-on-LAN from ethtool and the
// interface-configuration DHCP test, on the demo host.
#include "FirstGenDrvInfo.h"
#include "LibraryOnHost.h"
#include "PciDev.h"
#include "SimAdapter.h"

#include <cstring>
#include <string>

using namespace vtdm_test;

namespace {

// eth0 of the demo host as the older driver's port, with its information file.
class OldDriverPort : public ::testing::Test {
 protected:
  OldDriverPort() : lib_("demo") {
    // A constructor cannot use the fatal ASSERT macros, so a failed start is only reported here
    // and the test body still runs.
    EXPECT_EQ(lib_.status, VTMAPI_OK);
    // This is a copy of the live record, so a test can change driver name, function or media
    // without touching the library's own list.
    rec_ = *lib_.Live("eth0");
    // The information file is read only for the older driver. The demo port needs this name, or
    // GetDrvInfo would give up before it opens the file.
    snprintf(rec_.driver_name, sizeof rec_.driver_name, "tqmk377");
  }
  void Info(const std::string& text) { WriteText(lib_.root() + "/proc/net/nicinfo/eth0.info", text); }
  // GetDrvInfo on a fresh block.
  int Read(Wt3DrvInfoBlock* b) {
    // The block starts at zero, so a zero found after the call means that the field was not stored
    // or was stored as zero.
    memset(b, 0, sizeof *b);
    return GetDrvInfo(&rec_, b, sizeof *b);
  }
  LibraryOnHost lib_;
  ADAPTER_INFO rec_;
};

// Each line is a key, a tab and a value. The last two lines, an unknown key and a line without a
// tab, must be passed over without ending the read.
constexpr const char* kFullInfo =
    "PCI_Bus\t0x02\n"
    "PCI_Slot\t3\n"
    "PCI_Function\t1\n"
    "PCI_Vendor\t0x1E6B\n"
    "PCI_Device_ID\t0x1687\n"
    "PCI_Subsystem_Vendor\t0x1E6B\n"
    "PCI_Subsystem_ID\t0x0101\n"
    "PCI_Bus_Speed\t64-bit PCIX 133MHz\n"
    "Memory\t0xfe800000\n"
    "IRQ\t16\n"
    "Permanent_HWaddr\t02:6b:00:02:00:00\n"
    "Current_HWaddr\t02:6B:00:02:00:10\n"
    "Speed\t1000\n"
    "Duplex\tfull\n"
    "Link\tup\n"
    "Driver_Version\t7.4.12\n"
    "state\tup\n"  // keys are compared without regard to case
    "Auto_Negotiate\ton\n"
    "Speed_Advertisement\t10half 1000full\n"
    "Unknown_Key\tvalue\n"
    "no tab on this line\n";

TEST_F(OldDriverPort, ReadsEveryKeyAndRefreshesTheRecord) {
  Info(kFullInfo);
  // The three record fields start with values the file or the driver must either change or lose
  // to: "state up" sets driver_loaded to 1, function 0 beats the file's 1, and 0x55 marks the
  // media type that was there before.
  rec_.adapter.driver_loaded = 0;
  rec_.function_no = 0;
  rec_.media_type = 0x55;
  Wt3DrvInfoBlock b;
  ASSERT_EQ(Read(&b), 1);
  EXPECT_EQ(b.pci_bus, 2);
  EXPECT_EQ(b.pci_slot, 3);
  EXPECT_EQ(b.pci_function, 0) << "the record's function wins over the file's";
  EXPECT_EQ(b.vendor_id, 0x1E6B);
  EXPECT_EQ(b.device_id, 0x1687);
  EXPECT_EQ(b.subsystem_id, 0x0101);
  EXPECT_EQ(b.mem_base, 0xfe800000u);
  EXPECT_EQ(b.irq, 16);
  const uint8_t perm[6] = {0x02, 0x6b, 0x00, 0x02, 0x00, 0x00};
  const uint8_t cur[6] = {0x02, 0x6b, 0x00, 0x02, 0x00, 0x10};
  EXPECT_EQ(memcmp(b.perm_addr, perm, 6), 0);
  EXPECT_EQ(memcmp(b.cur_addr, cur, 6), 0);
  EXPECT_EQ(b.line_speed, VT_SPEED_1G);
  EXPECT_EQ(b.duplex, VT_DUPLEX_FULL);
  EXPECT_EQ(b.link, VT_LINK_UP);
  EXPECT_EQ(b.drv_major_ver, 7);
  EXPECT_EQ(b.drv_minor_ver, 4);
  // State 0 stands for "up" here, but "down" gives 0 too. Only driver_loaded in the record tells
  // the two apart.
  EXPECT_EQ(b.drv_state, 0u);
  EXPECT_EQ(b.autoneg_off, 0u);
  EXPECT_EQ(b.requested_speed, 0u);
  EXPECT_EQ(b.media_type, 0x55u) << "the block keeps the media type of the file's end";
  EXPECT_STREQ(rec_.adapter.driver_version, "7.4.12");
  // The version text is split at the dots: 7.4.12 gives 7, 4 and 12. The block keeps the first
  // two, the record all three.
  EXPECT_EQ(rec_.major_version_number, 7u);
  EXPECT_EQ(rec_.minor_version_number, 4u);
  EXPECT_EQ(rec_.drv_build_ver_num, 12u);
  EXPECT_EQ(rec_.adapter.driver_loaded, 1u);
  // The record's media comes from the driver's port afterwards (twisted pair).
  EXPECT_EQ(rec_.media_type, VT_MEDIA_UTP);
}

TEST_F(OldDriverPort, BusSpeedWords) {
  struct Case {
    const char* value;
    uint8_t width, mode, clock, clockEx;
    uint32_t filledClock;  // FillTSLYAdapterInfo's clock code
  } cases[] = {
      {"64-bit PCIX 133MHz", 2, 2, 0, 0x87, VT_BUS_CLOCK_133},
      {"32-bit PCI 66MHz", 1, 1, 2, 0x84, VT_BUS_CLOCK_66},
      {"64-bit PCI 33MHz", 2, 1, 1, 0x80, VT_BUS_CLOCK_33},
      {"64-bit PCI 133MHZ", 2, 1, 3, 0x87, VT_BUS_CLOCK_133},
      {"64-bit PCIX 100MHz", 2, 2, 0, 0x86, VT_BUS_CLOCK_100},
      {"32-bit pcix 50mhz", 1, 2, 0, 0x82, VT_BUS_CLOCK_50},
      {"64-bit PCIX 266MHz", 2, 2, 0, 0, 0},
      {"16-bit ISA 8MHz", 0, 0, 0, 0, 0},
  };
  // In the PCI-X rows clock is 0, yet the filled clock is right, so it has to come from ClockEx
  // there. That field is 0x80 plus a code, for example 0x87 for 133 MHz and 0x82 for 50 MHz. An
  // unknown speed such as 266 MHz leaves it 0, while width and mode are still taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Info(std::string("State\tdown\nPCI_Bus_Speed\t") + c.value + "\n");
    Wt3DrvInfoBlock b;
    EXPECT_EQ(Read(&b), 0) << "a driver that is down has no link data";
    EXPECT_EQ(b.bus_width, c.width);
    EXPECT_EQ(b.Mode, c.mode);
    EXPECT_EQ(b.clock, c.clock);
    EXPECT_EQ(b.ClockEx, c.clockEx);
    Vt_TSLY_ADAPTER_INFO t;
    // The pattern makes a field that FillTSLYAdapterInfo forgets show up as 0xABABABAB instead of
    // a believable 0.
    memset(&t, 0xAB, sizeof t);
    FillTSLYAdapterInfo(&rec_, &t, &b);
    EXPECT_EQ(t.mode, c.mode);
    EXPECT_EQ(t.clock, c.filledClock);
    EXPECT_EQ(t.bus_size, c.width);
  }
}

TEST_F(OldDriverPort, AdvertisementCountsOnlyAfterAutonegotiationOff) {
  struct Case {
    const char* lines;
    uint32_t requested, autonegOff;
  } cases[] = {
      {"Auto_Negotiate\toff\nSpeed_Advertisement\t100full 1000full\n", 8, 1},
      {"Speed_Advertisement\t100full 1000full\nAuto_Negotiate\toff\n", 0, 1},
      {"Auto_Negotiate\toff\nSpeed_Advertisement\t1000full 10half bogus\n", 3, 1},
      {"Auto_Negotiate\toff\nSpeed_Advertisement\t100half\nAuto_Negotiate\ton\n", 0, 0},
      {"Auto_Negotiate\tOFF\nSpeed_Advertisement\t100HALF\n", 5, 1},
  };
  // The file is taken line by line, so order matters: an advertisement ahead of "off" is ignored,
  // and a later "on" sets both values back to 0. Within one line the last known word wins:
  // "1000full 10half bogus" gives 3 for 10half, not 8 for 1000full.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Info(std::string("State\tdown\n") + c.lines);
    Wt3DrvInfoBlock b;
    Read(&b);
    EXPECT_EQ(b.requested_speed, c.requested);
    EXPECT_EQ(b.autoneg_off, c.autonegOff);
  }
}

TEST_F(OldDriverPort, SpeedDuplexLinkAndStateWords) {
  struct Case {
    const char* lines;
    uint32_t speed, duplex, link, state, loaded;
  } cases[] = {
      {"Speed\tn/a\nDuplex\tn/a\nLink\tdown\nState\tdown\n", 0, 0, VT_LINK_DOWN, 0, 0},
      {"Speed\t10\nDuplex\thalf\nLink\tUP\nState\tsuspended\n", VT_SPEED_10M, 1, VT_LINK_UP, 5, 1},
      {"Speed\t100\nDuplex\tfull\nLink\tunknown\nState\tdown\n", VT_SPEED_100M, 2, VT_LINK_DOWN, 0, 0},
      {"Speed\t10000\nState\tdown\n", VT_SPEED_10G, 0, 0, 0, 0},
      {"Speed\t2500\nState\tdown\n", 0, 0, 0, 0, 0},
  };
  // A suspended driver still counts as loaded, with state 5. A link word other than "up" means
  // down, while a missing Link line leaves 0. A speed of 2500 has no code and gives 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Info(c.lines);
    // Set again for each row, because a "down" row clears it and the next row would otherwise
    // start from that.
    rec_.adapter.driver_loaded = 1;
    Wt3DrvInfoBlock b;
    Read(&b);
    EXPECT_EQ(b.line_speed, c.speed);
    EXPECT_EQ(b.duplex, c.duplex);
    EXPECT_EQ(b.link, c.link);
    EXPECT_EQ(b.drv_state, c.state);
    EXPECT_EQ(rec_.adapter.driver_loaded, c.loaded);
  }
  // Another state word changes nothing; a short MAC is not stored.
  Info("State\tresetting\nPermanent_HWaddr\t02:6b:00\n");
  // The field starts at 0 here, so an unknown state word that was treated as "up" would be
  // noticed.
  rec_.adapter.driver_loaded = 0;
  Wt3DrvInfoBlock b;
  EXPECT_EQ(Read(&b), 0);
  EXPECT_EQ(rec_.adapter.driver_loaded, 0u);
  const uint8_t zero[6] = {};
  EXPECT_EQ(memcmp(b.perm_addr, zero, 6), 0);
}

TEST_F(OldDriverPort, OtherDriversMissingFilesAndFailedRequests) {
  Info(kFullInfo);
  Wt3DrvInfoBlock b;
  ADAPTER_INFO wx3 = rec_;
  snprintf(wx3.driver_name, sizeof wx3.driver_name, "wx3");
  memset(&b, 0, sizeof b);
  EXPECT_EQ(GetDrvInfo(&wx3, &b, sizeof b), 0);
  EXPECT_EQ(b.pci_bus, 0) << "another driver's file is not read";
  // One byte less than the block's size is enough for a refusal, so callers must pass the full
  // size of the structure.
  EXPECT_EQ(GetDrvInfo(&rec_, &b, sizeof b - 1), 0) << "a block too small is refused";

  ADAPTER_INFO other = rec_;
  snprintf(other.service_name, sizeof other.service_name, "eth1");
  EXPECT_EQ(GetDrvInfo(&other, &b, sizeof b), 0) << "eth1 has no information file";

  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(lib_.root(), "eth0", "gset", EIO, &err)) << err;
  EXPECT_EQ(Read(&b), 0) << "ETHTOOL_GSET failed";
  // The result 0 therefore does not mean an empty block: file data can be in it while the link
  // data from the driver is missing.
  EXPECT_EQ(b.pci_bus, 2) << "the file was read all the same";
}

TEST_F(OldDriverPort, PortNamedByPIsReachedByTheRetry) {
  Info(kFullInfo);
  std::string err;
  // This fault hits the request under the plain name only, which leaves the retry with a "p" in
  // front free to succeed once the alias exists.
  ASSERT_TRUE(vtdm::SetSimFault(lib_.root(), "eth0", "gset.plain", EOPNOTSUPP, &err)) << err;
  Wt3DrvInfoBlock b;
  EXPECT_EQ(Read(&b), 0) << "no p-alias yet";
  ASSERT_TRUE(vtdm::SetSimState(lib_.root(), "eth0", "p_alias", "1", &err)) << err;
  EXPECT_EQ(Read(&b), 1);
}

TEST_F(OldDriverPort, FillCopiesTheBlockAndTheRecord) {
  Info(kFullInfo);
  Wt3DrvInfoBlock b;
  ASSERT_EQ(Read(&b), 1);
  // These two fields have no key in the file, so they are set by hand to check that they are
  // copied from the block.
  b.mapped_mem_base = 0x1234;
  b.mem_base_high = 0x5;
  // The PHY fields come from the record and not from the block, so they are set there.
  rec_.phy_id = 0x2000A231;
  rec_.phy_addr = 7;
  Vt_TSLY_ADAPTER_INFO t;
  memset(&t, 0xAB, sizeof t);
  FillTSLYAdapterInfo(&rec_, &t, &b);
  EXPECT_EQ(t.bus_no, 2u);
  EXPECT_EQ(t.device_no, 3u);
  EXPECT_EQ(t.function_no, b.pci_function);
  EXPECT_EQ(t.vendor_id, 0x1E6Bu);
  EXPECT_EQ(t.device_id, 0x1687u);
  EXPECT_EQ(t.subsystem_vendor_id, 0x1E6Bu);
  EXPECT_EQ(t.subsystem_id, 0x0101u);
  EXPECT_EQ(t.mem_base_low, 0xfe800000u);
  EXPECT_EQ(t.mem_base_high, 5u);
  EXPECT_EQ(t.phy_id, 0x2000A231u);
  EXPECT_EQ(t.phy_addr, 7u);
  EXPECT_EQ(t.irq, 16u);
  EXPECT_EQ(t.chip_rev, MapChipRev(&rec_));
  // The target arrays are eight bytes long for a six-byte address. The two zeros at the end show
  // that the padding is written too, over the 0xAB pattern.
  const uint8_t perm[8] = {0x02, 0x6b, 0x00, 0x02, 0x00, 0x00, 0, 0};
  const uint8_t cur[8] = {0x02, 0x6b, 0x00, 0x02, 0x00, 0x10, 0, 0};
  EXPECT_EQ(memcmp(t.mac_address, perm, 8), 0);
  EXPECT_EQ(memcmp(t.node_address, cur, 8), 0);
  EXPECT_EQ(t.mapped_mem_base, 0x1234u);
  EXPECT_EQ(t.line_speed, VT_SPEED_1G);
  EXPECT_EQ(t.duplex_mode, VT_DUPLEX_FULL);
  EXPECT_EQ(t.link_status, VT_LINK_UP);
  EXPECT_EQ(t.drv_major_ver, 7u);
  EXPECT_EQ(t.drv_minor_ver, 4u);
  EXPECT_EQ(t.drv_state, 0u);
}

TEST_F(OldDriverPort, VlanAndWakeOnLanForVersionFour) {
  Info("VLAN\ton\nWake_On_LAN\tOn\n");
  Vt_TSLY_ADAPTER_INFO_EX ex{};
  // Version 3 is refused with 0, although the file is there and has both keys.
  ex.version = 3;
  EXPECT_EQ(GetTslyInfo(&rec_, &ex), 0);
  ex.version = 4;
  // Both fields start at 7, a value the call never gives, so the ones below must have been written
  // by it.
  ex.vlan_cfg = ex.wol_cfg = 7;
  EXPECT_EQ(GetTslyInfo(&rec_, &ex), 1);
  EXPECT_EQ(ex.vlan_cfg, 1u);
  EXPECT_EQ(ex.wol_cfg, 1u);
  Info("VLAN\toff\nWake_On_LAN\tmagic\n");
  EXPECT_EQ(GetTslyInfo(&rec_, &ex), 1);
  EXPECT_EQ(ex.vlan_cfg, 0u);
  // Only the word "on", in any case, turns a setting on; "magic" counts as off.
  EXPECT_EQ(ex.wol_cfg, 0u);
  // Later versions read the file but take neither.
  Info("VLAN\ton\nWake_On_LAN\ton\n");
  ex.version = 5;
  EXPECT_EQ(GetTslyInfo(&rec_, &ex), 1);
  // The file now says "on", so the 0 left by the previous call shows that the field was not
  // touched. The answer is still 1.
  EXPECT_EQ(ex.vlan_cfg, 0u);
  // Another driver, or no file.
  ADAPTER_INFO wx3 = rec_;
  snprintf(wx3.driver_name, sizeof wx3.driver_name, "wx3");
  EXPECT_EQ(GetTslyInfo(&wx3, &ex), 0);
  ADAPTER_INFO other = rec_;
  snprintf(other.service_name, sizeof other.service_name, "eth1");
  EXPECT_EQ(GetTslyInfo(&other, &ex), 0);
}

TEST(FirstGenPciBus, ConventionalAndPciXFromConfigurationWords) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  ADAPTER_INFO* a = lib.Live("eth0");
  // GetK377PciBusInfo reads the configuration image kept in this record, so changing the bytes
  // here changes what it sees.
  pci_dev* dev = GetPciCfgInfo(a);
  ASSERT_NE(dev, nullptr);
  struct Case {
    uint32_t misc, clock;
    uint32_t size, mode, bus;
  } cases[] = {
      {0x1C, 0, VT_BUS_SIZE_32, VT_BUS_MODE_PCI, VT_BUS_CLOCK_66},
      {0x04, 0, VT_BUS_SIZE_64, VT_BUS_MODE_PCI, VT_BUS_CLOCK_33},
      {0x00, 7, VT_BUS_SIZE_64, VT_BUS_MODE_PCIX, VT_BUS_CLOCK_133},
      {0x10, 2, VT_BUS_SIZE_32, VT_BUS_MODE_PCIX, VT_BUS_CLOCK_50},
      {0x00, 0x24, VT_BUS_SIZE_64, VT_BUS_MODE_PCIX, VT_BUS_CLOCK_66},
      {0x00, 6, VT_BUS_SIZE_64, VT_BUS_MODE_PCIX, VT_BUS_CLOCK_100},
      {0x00, 0x1F, VT_BUS_SIZE_64, VT_BUS_MODE_PCIX, VT_BUS_CLOCK_33},
  };
  // In the first word 0x10 means 32 bits wide, 0x04 conventional PCI and 0x08 66 MHz: 0x1C has all
  // three, 0x04 alone is 64-bit PCI at 33 MHz. The second word gives the clock for PCI-X only. Its
  // bit 0x20 is ignored, so 0x24 reads as 4, or 66 MHz; a code that is not known, such as 0x1F,
  // falls back to 33 MHz.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.misc * 256 + c.clock);
    memcpy(dev->config + 0x70, &c.misc, 4);
    memcpy(dev->config + 0x74, &c.clock, 4);
    Vt_TSLY_ADAPTER_INFO t{};
    EXPECT_EQ(GetK377PciBusInfo(a, &t), 0);
    EXPECT_EQ(t.bus_size, c.size);
    EXPECT_EQ(t.mode, c.mode);
    EXPECT_EQ(t.clock, c.bus);
  }
  // A configuration image that is not whole changes nothing.
  dev->config_size = 64;
  Vt_TSLY_ADAPTER_INFO t{};
  // The answer is 0 here as well, so it does not tell a caller whether the fields were filled;
  // only the untouched zeros do.
  EXPECT_EQ(GetK377PciBusInfo(a, &t), 0);
  EXPECT_EQ(t.mode, 0u);
  EXPECT_EQ(t.bus_size, 0u);
}

TEST(FirstGenPciBus, PciExpressDetection) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  ADAPTER_INFO* a = lib.Live("eth0");
  EXPECT_EQ(IsPCIE(a), 1) << "the built Wexa function carries the PCI Express capability";

  // By NIC type, without the configuration space.
  ADAPTER_INFO r = *a;
  // Without a PCI record there is no capability list to walk, and the answer has to come from
  // family, vendor and device id.
  r.bus_no = 0xEE;  // no PCI record
  EXPECT_EQ(IsPCIE(&r), 0);
  r.adapter.nic_type = VT_NIC_K8V47;
  EXPECT_EQ(IsPCIE(&r), 1);
  r.adapter.nic_type = VT_NIC_K8YXX;
  EXPECT_EQ(IsPCIE(&r), 1);
  r.adapter.nic_type = VT_NIC_K373;
  r.vendor_id = 0x1E6B;
  r.device_id = 0x164a;
  EXPECT_EQ(IsPCIE(&r), 0) << "a K373-class 0x164a is not PCI Express";
  r.device_id = 0x16aa;
  EXPECT_EQ(IsPCIE(&r), 0);
  r.device_id = 0x1639;
  EXPECT_EQ(IsPCIE(&r), 1);
  // The same device id gives the opposite answer under the other vendor id, so the two must be
  // tested together.
  r.vendor_id = 0x1E6C;
  r.device_id = 0x164a;
  EXPECT_EQ(IsPCIE(&r), 1);

  // The capability walk: a list without the PCI Express id, and one that loops.
  pci_dev* dev = GetPciCfgInfo(a);
  ASSERT_NE(dev, nullptr);
  uint8_t* c = dev->config;
  // Byte 0x34 points to the first capability. Each capability starts with its id, followed by the
  // offset of the next one, and 0 ends the list.
  c[0x34] = 0x40;
  c[0x40] = 0x01, c[0x41] = 0x50;  // power management -> 0x50
  c[0x50] = 0x05, c[0x51] = 0x00;  // MSI, end of list
  EXPECT_EQ(IsPCIE(a), 0);
  c[0x51] = 0x40;  // MSI -> power management -> MSI ...
  // The walk must give up on a loop by itself; without a limit this call would never return.
  EXPECT_EQ(IsPCIE(a), 0);
  c[0x51] = 0x60;
  c[0x60] = 0x10, c[0x61] = 0x00;
  // The chain is now 0x40, 0x50, 0x60, and the last one has id 0x10, PCI Express. It is found
  // although it is not the first in the list.
  EXPECT_EQ(IsPCIE(a), 1);
  c[0x34] = 0xFE;  // a pointer whose word would run past the image
  EXPECT_EQ(IsPCIE(a), 0);
}

TEST(FirstGenEthtool, WakeOnLanConfiguration) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  ADAPTER_INFO a = *lib.Live("eth0");
  struct Case {
    const char* supported;
    const char* enabled;
    uint32_t wol;
  } cases[] = {
      {"0x20", "0x20", 1},   // magic packet
      {"0x20", "0x0", 0},
      {"0xff", "0x80", 0},   // only bits above the low seven
      {"0x0", "0x0", 0},
  };
  std::string err;
  // Only the low seven bits of the enabled options count: 0x20 & 0x7F is not zero and gives 1,
  // while 0x80 & 0x7F is 0 and gives 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.supported) + " " + c.enabled);
    ASSERT_TRUE(vtdm::SetSimState(lib.root(), "eth0", "wol_supported", c.supported, &err)) << err;
    ASSERT_TRUE(vtdm::SetSimState(lib.root(), "eth0", "wolopts", c.enabled, &err)) << err;
    Vt_TSLY_ADAPTER_INFO_EX ex{};
    // 9 is neither of the two answers, so a 0 found afterwards was written by the call.
    ex.wol_cfg = 9;
    GetInfoExFromEthtool(&a, &ex);
    EXPECT_EQ(ex.wol_cfg, c.wol);
  }
  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "eth0", "gwol", EIO, &err)) << err;
  Vt_TSLY_ADAPTER_INFO_EX ex{};
  ex.wol_cfg = 9;
  GetInfoExFromEthtool(&a, &ex);
  EXPECT_EQ(ex.wol_cfg, 9u) << "a failed request leaves the record";
}

TEST(FirstGenDhcp, BootProtoOfTheInterfaceFiles) {
  // The builder writes the distribution's interface files: Red Hat's
  // "BOOTPROTO=dhcp", SUSE's "BOOTPROTO='dhcp'".
  for (const char* os : {"redhat 7.6", "suse 12.3"}) {
    SCOPED_TRACE(os);
    LibraryOnHost lib(std::string("host h\nos ") + os +
                      "\nadapter wexa device=0x1687\nport eth0 ipv4=10.0.0.2/24 dhcp\n"
                      "adapter wexa device=0x1687\nport eth1 ipv4=10.0.1.2/24\n");
    ASSERT_EQ(lib.status, VTMAPI_OK);
    EXPECT_EQ(IsDHCP(lib.Live("eth0")), 1);
    // eth1 has an interface file too, but was described without dhcp, so the answer follows the
    // file's content and not its presence.
    EXPECT_EQ(IsDHCP(lib.Live("eth1")), 0);
  }
  ScopedFreshRoot root;
  ADAPTER_INFO a{};
  snprintf(a.service_name, sizeof a.service_name, "eth9");
  EXPECT_EQ(IsDHCP(&a), 0) << "no file at all";
  struct Case {
    const char* text;
    int dhcp;
  } cases[] = {
      {"DEVICE=eth9\nBOOTPROTO=\"DHCP\"\n", 1},
      {"bootproto='Dhcp'\n", 1},
      {"BOOTPROTO=static\nBOOTPROTO=dhcp\n", 0},  // the first key decides
      {"BOOTPROTO=dhcp6\n", 0},
      {"ONBOOT=yes\n", 0},
  };
  // Key and value are compared without regard to case and with either kind of quotes taken off.
  // The whole value must match, so "dhcp6" is not "dhcp".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // All rows write the same file in the same root, so IsDHCP has to read it anew on each call.
    root.Write("/etc/sysconfig/network-scripts/ifcfg-eth9", c.text);
    EXPECT_EQ(IsDHCP(&a), c.dhcp);
  }
}

}  // namespace
