// First-generation ports as the host builder makes them: the older driver's
// procfs page and its PCI-X function, and the NVRAM kind a port's strap word
// gives through the chip's table.
#include "DriverSeam.h"
#include "FirstGenDrvInfo.h"
#include "LibraryOnHost.h"
#include "NvramAccess.h"
#include "RegAccess.h"

#include <cstring>
#include <linux/sockios.h>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

constexpr const char* kOldDriverHost =
    "host h\nos redhat 7.6\n"
    "adapter wexa device=0x1687 bus=0x02 driver=tqmk377\nport eth0 ipv4=10.0.0.2/24\n"
    "adapter wexa device=0x1687 bus=0x03 driver=tqmk377\nport eth1 state=down\n";

TEST(FirstGenHost, OlderDriverPageAndPciXBus) {
  LibraryOnHost lib(kOldDriverHost);
  ASSERT_EQ(lib.status, VTMAPI_OK);
  ADAPTER_INFO a = *lib.Live("eth0");
  ASSERT_STREQ(a.driver_name, "tqmk377");
  Wt3DrvInfoBlock b{};
  ASSERT_EQ(GetDrvInfo(&a, &b, sizeof b), 1);
  EXPECT_EQ(b.pci_bus, 2);
  EXPECT_EQ(b.bus_width, 2);
  EXPECT_EQ(b.Mode, VT_BUS_MODE_PCIX);
  EXPECT_EQ(b.ClockEx, 0x87);
  EXPECT_EQ(b.line_speed, VT_SPEED_1G);
  EXPECT_EQ(b.link, VT_LINK_UP);
  EXPECT_EQ(b.duplex, VT_DUPLEX_FULL);
  EXPECT_EQ(b.requested_speed, 0u) << "autonegotiation is on";
  EXPECT_EQ(a.adapter.driver_loaded, 1u);
  EXPECT_STREQ(a.adapter.driver_version, "8.3.14");
  char mac[20];
  snprintf(mac, sizeof mac, "%02X%02X%02X%02X%02X%02X", b.perm_addr[0], b.perm_addr[1], b.perm_addr[2],
           b.perm_addr[3], b.perm_addr[4], b.perm_addr[5]);
  EXPECT_STREQ(mac, a.adapter.permanent_mac_addr);

  Vt_TSLY_ADAPTER_INFO_EX ex{};
  ex.version = 4;
  FillTSLYAdapterInfo(&a, &ex.tsly_info, &b);
  EXPECT_EQ(ex.tsly_info.clock, VT_BUS_CLOCK_133);
  EXPECT_EQ(ex.tsly_info.bus_size, VT_BUS_SIZE_64);
  EXPECT_EQ(ex.tsly_info.link_status, VT_LINK_UP);
  ASSERT_EQ(GetTslyInfo(&a, &ex), 1);
  EXPECT_EQ(ex.vlan_cfg, 0u);
  EXPECT_EQ(ex.wol_cfg, 1u);

  // The function sits on PCI-X: no PCI Express capability, the chip's bus
  // words say 64-bit PCI-X at 133 MHz.
  EXPECT_EQ(IsPCIE(&a), 0);
  Vt_TSLY_ADAPTER_INFO t{};
  EXPECT_EQ(GetK377PciBusInfo(&a, &t), 0);
  EXPECT_EQ(t.mode, VT_BUS_MODE_PCIX);
  EXPECT_EQ(t.clock, VT_BUS_CLOCK_133);
  EXPECT_EQ(t.bus_size, VT_BUS_SIZE_64);

  // A port that is down: its page says so, and there is no link data.
  ADAPTER_INFO down = *lib.Live("eth1");
  Wt3DrvInfoBlock d{};
  EXPECT_EQ(GetDrvInfo(&down, &d, sizeof d), 0);
  EXPECT_EQ(d.link, VT_LINK_DOWN);
  EXPECT_EQ(d.line_speed, 0u);
  EXPECT_EQ(down.adapter.driver_loaded, 0u);
}

// Counts the ethtool requests made for one interface.
class EthtoolCount : public vtdm::DriverObserver {
 public:
  explicit EthtoolCount(std::string ifname) : ifname_(std::move(ifname)) { vtdm::SetDriverObserver(this); }
  ~EthtoolCount() override { vtdm::SetDriverObserver(nullptr); }
  void OnDriverEvent(const vtdm::DriverEvent& e) override {
    if (e.kind == vtdm::DriverEvent::kIoctl && e.code == SIOCETHTOOL && e.target == ifname_) ++count;
  }
  int count = 0;

 private:
  std::string ifname_;
};

TEST(FirstGenHost, StrapWordPicksFlashOrEepromByTheChipTable) {
  // Drumlin A (device 0x1687): code 4 a buffered flash, code 6 an EEPROM,
  // code 2 not valid. Hirsel (0x1657): code 2 a flash, code 10 an EEPROM.
  struct Case {
    const char* adapter;
    int flash;
    uint32_t flags;
    int requests;  // for 40 bytes
  } cases[] = {
      {"adapter wexa device=0x1687 nvram=0x01000000", 1, kNvramIsBufferedFlash, 1},
      {"adapter wexa device=0x1687 nvram=0x01000001", 0, kNvramIsEeprom, 3},
      {"adapter wexa device=0x1687 nvram=0x1", 0, 0, 3},
      {"adapter wexa device=0x1657 nvram=0x1", 1, kNvramIsFlash, 1},
      {"adapter wexa device=0x1657 nvram=0x02000001", 0, kNvramIsEeprom, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    LibraryOnHost lib(std::string("host h\nos redhat 7.6\n") + c.adapter + "\nport eth0\n");
    ASSERT_EQ(lib.status, VTMAPI_OK);
    ADAPTER_INFO a = *lib.Live("eth0");
    // The chip's identity as the first-generation chip support reads it:
    // the revision word in register 0x68.
    ASSERT_EQ(ReadTqmReg(&a, 0x68, &a.chip_rev_id), 1);
    a.nvram_flags = 0;
    EXPECT_EQ(IsFlashNVRM(&a), c.flash);
    EXPECT_EQ(a.nvram_flags, c.flags);
    const std::string image = ReadText(lib.root() + "/sim/eth0/nvram.bin");
    std::vector<uint8_t> buf(40, 0);
    EthtoolCount seen("eth0");
    ASSERT_EQ(EthtoolGetEeprom(&a, 0, buf.data(), 40), 0u);
    EXPECT_EQ(seen.count, c.requests);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), image.substr(0, 40));
  }
}

}  // namespace
