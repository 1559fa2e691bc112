// Simulated adapters: the description of one adapter and the call that writes
// its state into a simulated host.
//
// A simulated host is a root folder (VTDM_SYSROOT) that holds a "sim" folder.
// The host builder writes sysfs, procfs, /dev/mem and the ids files itself and
// calls CreateSimAdapter once per network function; the driver seam
// (DriverSeam.h) then answers every driver request of the library from the
// files written here. Two processes on one root see one adapter: every change
// is made under an exclusive flock of the adapter's "lock" file.
//
// On-disk layout (all under <root>/sim/):
//
//   <ifname>/desc        the description, key=value lines, written once by
//                        CreateSimAdapter and never changed afterwards
//   <ifname>/state       the mutable state, key=value lines (link settings,
//                        pause, ring, coalesce, WoL, features, FEC, private
//                        flags, MTU, current MAC, interface flags, addresses,
//                        statistics values, self-test results, DCB, MII
//                        registers, the configuration-window address latch,
//                        fault injection "fail.<request>=<errno>"); replaced
//                        atomically on every change, read back cached by mtime
//   <ifname>/regs.bin    the register window (BAR 0): 32-bit little-endian words
//                        at their register offsets, sparse, kSimBar0Size bytes;
//                        the device's internal memory words (memory requests of
//                        the private ioctl) share this space, as they do when the
//                        library reaches memory through the register window
//   <ifname>/bar1.bin    the second window (BAR 1, the APE registers), sparse
//   <ifname>/nvram.bin   the NVRAM/EEPROM image (eedump_len bytes): what
//                        ETHTOOL_GEEPROM/SEEPROM read and write
//   <ifname>/module.bin  the transceiver EEPROM: page A0 at 0, page A2 at 256
//                        (SFP), or the QSFP lower page and upper pages 0..3 at
//                        0, 128, 256, 384, 512
//   <ifname>/lock        the flock target of the adapter
//   index                one line per adapter: "<ifname> <bus info> <bar0 hex>
//                        <bar1 hex>", in creation order (the interface index
//                        is 2 + the line number; 1 is the loopback interface)
//   host                 host-wide state, key=value: faults of requests made
//                        before an adapter is known ("fail.socket",
//                        "fail.socket.netlink", "fail.open.devmem")
//
// Keys of "state" (values decimal unless stated; lists comma-separated):
//   speed, duplex, port, autoneg, phyad, transceiver, mdix, supported,
//   advertising, lp_advertising (legacy words), link_modes_supported,
//   link_modes_advertising, link_modes_lp (hex u32 words of the link-mode
//   bitmaps), link, pause_autoneg, rx_pause, tx_pause, ring_* (rx_max,
//   rx_mini_max, rx_jumbo_max, tx_max, rx, rx_mini, rx_jumbo, tx),
//   coal.<field> (the 22 coalesce words by their ethtool names), wol_supported,
//   wolopts, sopass (hex), feat.<name> (0/1), fec_supported, fec_active,
//   fec_configured, priv_flags (hex), mtu, mac (aa:bb:cc:dd:ee:ff),
//   ifflags (hex), addr, netmask, broadcast (dotted IPv4), stats (values in
//   the order of the family's statistic names), test_results,
//   msglevel, mii.<reg> (hex), phys_id_seconds, dcb.* (see SimDcb.h),
//   cfg_window (hex, the address latched at configuration offset 0x78),
//   fail.<request> (errno the request answers, see SimFaults in SimState.h).
#ifndef VTDM_SIM_ADAPTER_H
#define VTDM_SIM_ADAPTER_H

#include <cstdint>
#include <string>
#include <vector>

namespace vtdm {

// The four managed chip families.
enum class SimFamily {
  kWexa,       // first generation, 1G, driver "wx3"
  kSecondGen,  // second generation, 1/10G, driver "kzx2"
  kMorvik,     // Morvik, 10G, driver "kzx2x"
  kZr4,        // Zr4, 25/50/100G, driver "ozde" (core driver "ozd")
  kOther,      // an ordinary NIC the suite does not manage; driver from the desc
};

// "wexa", "secondgen", "morvik", "zr4", "other" (the words of the desc file).
const char* SimFamilyName(SimFamily f);
bool ParseSimFamily(const std::string& word, SimFamily* out);
// The driver of a family's network function: "wx3", "kzx2", "kzx2x", "ozde";
// "nicx" for kOther.
const char* SimFamilyDriver(SimFamily f);

// Transceiver fitted to the port (what the module EEPROM requests answer).
enum class SimModule { kNone, kSfp, kQsfp };

// Sizes of the simulated windows.
constexpr uint32_t kSimBar0Size = 0x800000;   // register window (8 MiB)
constexpr uint32_t kSimBar1Size = 0x10000;    // second window (64 KiB)

// Description of one simulated network function. Fields left at their
// defaults get the family's defaults (FillSimDefaults).
struct SimAdapterDesc {
  std::string ifname;                 // interface name, e.g. "eth2"
  SimFamily family = SimFamily::kWexa;
  std::string driver;                 // default: SimFamilyDriver(family)
  std::string driverVersion;          // e.g. "7.14.2"
  std::string firmwareVersion;        // ETHTOOL_GDRVINFO fw_version text
  std::string busInfo;                // "dddd:bb:dd.f"
  uint16_t vendorId = 0;              // 0: the family's default (the maker's vendor id)
  uint16_t deviceId = 0;              // 0: a device id of the family
  uint16_t subsysVendorId = 0;        // 0: vendorId
  uint16_t subsysId = 0;
  uint8_t revision = 0;               // PCI revision byte
  // The chip revision word as the library composes it for the family; the
  // simulated registers are derived from it (ChipRegs.h):
  //  Wexa: kWexaRegChipRevId holds it whole (ASIC revision in bits 12 up);
  //  second generation: register 0x808 holds it whole;
  //  Morvik: 0xA400 = bits 0-3, 0xA404 = bits 4-11, 0xA40C = bits 12-15,
  //          0xA408 = bits 16-31 (the chip number);
  //  Zr4: CHIP_NUM = bits 16-31, CHIP_REV = bits 8-11, CHIP_METAL = bits 0-7.
  uint32_t chipRevId = 0;             // 0: a revision of the family
  std::string permMac;                // "aa:bb:cc:dd:ee:ff"
  std::string currentMac;             // default: permMac
  uint32_t mtu = 1500;
  std::vector<uint32_t> speedsMbps;   // speeds the port supports, e.g. {10000, 25000}
  uint32_t speedMbps = 0;             // current speed; default: the highest supported
  int fibre = -1;                     // 1 fibre, 0 twisted pair, -1 the family's default
  uint32_t portNumber = 0;            // port of the chip (0-based)
  bool up = true;                     // IFF_UP
  bool linkUp = true;                 // carrier (IFF_RUNNING, ETHTOOL_GLINK)
  // Physical bases of the register window and the second window; 0 gives a
  // 64-bit address derived from the bus address (bar1 = bar0 + kSimBar0Size).
  uint64_t bar0 = 0;
  uint64_t bar1 = 0;
  uint32_t nvramSize = 0;             // eedump_len; default per family
  SimModule module = SimModule::kNone;
  uint32_t phyAddr = 1;               // MII PHY address (SIOCGMIIPHY)
  bool multiFunction = false;         // Morvik: port in multi-function mode (fewer self tests)
  bool ape = false;                   // APE firmware present and running (Wexa)
  bool mgmtFirmware = false;          // management firmware enabled (memory word 0xB58 bit 7)
  bool debugfs = true;                // the driver's debugfs node exists (kzx2x, ozd)
  bool ethtoolRegAccess = true;       // kzx2x: the EEPROM magic request is a register access
  std::string ipv4Addr;               // "10.0.0.2" or empty
  std::string ipv4Netmask;
  std::string ipv4Broadcast;
};

// Fills the defaults of a description for its family (driver, versions,
// speeds, NVRAM size, MAC from the bus address). Called by CreateSimAdapter.
void FillSimDefaults(SimAdapterDesc* d);

// Writes the adapter's desc, initial state and images under <root>/sim/<ifname>/.
// root is the host root (the value VTDM_SYSROOT will have). An existing
// adapter of that name is replaced. False with *err set on failure.
bool CreateSimAdapter(const std::string& root, const SimAdapterDesc& desc, std::string* err);

// The adapter's state folder: <root>/sim/<ifname>.
std::string SimAdapterDir(const std::string& root, const std::string& ifname);

// True when <root>/sim exists (the root holds a simulated host).
bool IsSimulatedHost(const std::string& root);

// Makes a request of the adapter fail with the given errno from now on
// (errnoValue 0 clears it). An empty ifname sets a host-wide fault. Request names: "socket", the ethtool command names
// without the prefix in lower case ("gset", "gdrvinfo", "geeprom", "gstats",
// "glinksettings", ...), "ioctl.<name>" for interface ioctls ("siocgifflags",
// "siocgmiiphy", "siocdevprivate", ...), "open.debugfs", "open.config",
// "open.devmem", "map.devmem", "dcb.<op>" (see DriverSeam.h).
bool SetSimFault(const std::string& root, const std::string& ifname, const std::string& request,
                 int errnoValue, std::string* err);

// Replaces one of the adapter's images: the NVRAM/EEPROM image (nvram.bin)
// or the transceiver EEPROM (module.bin). The builder writes the formats the
// NVRAM engines and the transceiver decoder read.
enum class SimImage { kNvram, kModule };
bool SetSimImage(const std::string& root, const std::string& ifname, SimImage which,
                 const std::string& bytes, std::string* err);

// Writes one 32-bit register of the register window (BAR 0) or the second
// window (BAR 1) without side effects (the builder's initial values).
bool PokeSimRegister(const std::string& root, const std::string& ifname, int bar, uint32_t offset,
                     uint32_t value, std::string* err);

// Sets one key of the adapter's state (tests and the builder use it for
// statistics values, link state and the like); under the adapter lock.
bool SetSimState(const std::string& root, const std::string& ifname, const std::string& key,
                 const std::string& value, std::string* err);
// Reads one key of the state; empty when absent.
std::string GetSimState(const std::string& root, const std::string& ifname, const std::string& key);

}  // namespace vtdm

#endif
