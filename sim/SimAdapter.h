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
//   <ifname>/state       the mutable state, key=value lines (below); replaced
//                        atomically on every change and read afresh by every
//                        request (the files are small)
//   <ifname>/regs.bin    the register window (BAR 0): 32-bit little-endian words
//                        at their register offsets, sparse, kSimBar0Size bytes;
//                        the device's internal memory words (memory requests of
//                        the private ioctl) share this space, as they do when the
//                        library reaches memory through the register window
//   <ifname>/bar1.bin    the second window (BAR 1, the APE registers), sparse
//   <ifname>/nvram.bin   the NVRAM/EEPROM image (eedump_len bytes): what
//                        ETHTOOL_GEEPROM/SEEPROM read and write
//   <ifname>/module.bin  the transceiver EEPROM, 512 bytes: SFP page A0 at 0 and
//                        page A2 at 256; QSFP lower page at 0, upper page 00h
//                        at 128 (empty when no module is fitted)
//   <ifname>/lock        the flock target of the adapter
//   index                one line per adapter: "<ifname> <bus info> <bar0 hex>
//                        <bar1 hex>", in creation order (the interface index
//                        is 2 + the line number; 1 is the loopback interface)
//   functions            one line per storage function of an adapter's chip:
//                        "<bus info> <ifname> <bar0 hex> <bar1 hex>"
//                        (AddSimStorageFunction)
//   host                 host-wide state, key=value: faults of requests made
//                        before an adapter is known ("fail.socket",
//                        "fail.socket.netlink", "fail.open.devmem")
//
// Keys of "state" (numbers decimal or 0x-hex; lists comma-separated):
//   lm_supported, lm_advertising, lm_lp   link-mode bitmaps (hex words; lm_lp
//                                         is what the link partner advertises)
//   autoneg, speed, duplex                autonegotiation on/off and the forced
//                                         speed and duplex (used when off)
//   link                                  carrier (the link is up when the
//                                         interface is up and link is 1)
//   link_speed, link_duplex               what the link runs at when it is up
//                                         (Mbit/s or -1; full, half, unknown),
//                                         kept by the adapter on every change
//                                         for the ifup stand-in
//   ifflags                               interface flags (IFF_RUNNING derived)
//   mtu, mac, addr, netmask, broadcast    MTU, current MAC, IPv4 addressing
//   pause                                 autoneg,rx,tx
//   ring                                  rx_max,rx_mini_max,rx_jumbo_max,tx_max,
//                                         rx,rx_mini,rx_jumbo,tx
//   coalesce                              the 22 words of struct ethtool_coalesce
//   wol_supported, wolopts, sopass        Wake-on-LAN (sopass as aa:bb:..)
//   feat.rx, feat.tx, feat.sg, feat.tso,  offloads (0/1) and the ETH_FLAG_* word
//   feat.gso, feat.gro, feat.flags
//   fec_configured                        ETHTOOL_FEC_* bits (Zr4)
//   priv_flags                            private flags word (Zr4)
//   msglevel, phys_id_seconds             message level; duration of the last blink
//   stats                                 values in the order of the statistic names
//   test_results                          self-test results in test order
//   mii.<reg>                             MII registers written (others read defaults)
//   int_test_fail, loopback_test_fail     1: the private interrupt/loopback tests fail
//   loopback_mode                         the last private loopback sub-command
//   cfg_window                            address latched at configuration offset 0x78
//   cfg_window.<bus info>                 the same for a storage function of the chip
//   p_alias                               1: also answers to "p" + the name
//   dcb.*                                 DCB state (SimDcb.h)
//   lldp.*                                LLDP agent of a Morvik port (SimLldp.cpp)
//   fail.<request>                        errno the request answers (SetSimFault)
//
// Every change of the state also rewrites the interface's sysfs attribute
// files the host builder wrote (<root>/sys/class/net/<ifname>/: address,
// carrier, duplex, flags, mtu, operstate, speed), so a reader of sysfs sees
// what the ioctls answer; likewise the lines Current_HWaddr, Speed, Duplex,
// Link and State of the older first-generation driver's procfs page
// (<root>/proc/net/nicinfo/<ifname>.info). Only files that exist and lie
// under the root are rewritten; an adapter created without a host tree has
// none.
#ifndef VTDM_SIM_ADAPTER_H
#define VTDM_SIM_ADAPTER_H

#include "DriverSeam.h"

#include <cstdint>
#include <string>
#include <utility>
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

// The named transceiver images (SimModuleImages.cpp): true for a known name,
// with the kind of module it is; the 512-byte image (empty for an unknown name).
bool KnownModuleFixture(const std::string& name, SimModule* kind);
std::string ModuleFixtureImage(const std::string& name);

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
  std::string moduleFixture;          // a named module image (SimModuleImages.cpp); empty: generated
  uint32_t phyAddr = 1;               // MII PHY address (SIOCGMIIPHY)
  bool multiFunction = false;         // Morvik: port in multi-function mode (fewer self tests)
  bool ape = false;                   // APE firmware present and running (Wexa)
  bool mgmtFirmware = false;          // management firmware enabled (memory word 0xB58 bit 7)
  // Wexa: the NVRAM strap word (register kRegNvmConfig1); 0x1 a flash part,
  // 0 configuration in one-time-programmable memory only (no NVRAM part:
  // bit 5 of kRegNvmConfig3 stays clear).
  uint32_t nvramStrap = 0x1;
  bool debugfs = true;                // the driver's debugfs node exists (kzx2x, ozd)
  bool ethtoolRegAccess = true;       // kzx2x: the EEPROM magic request is a register access
  std::string ipv4Addr;               // "10.0.0.2" or empty
  std::string ipv4Netmask;
  std::string ipv4Broadcast;
  // Addresses of the port's iSCSI and FCoE offload functions, which the
  // firmware publishes beside the permanent MAC in the shared-memory words of
  // ChipRegs.h. Empty: for the second generation, Morvik and Zr4 the port's
  // permanent MAC with its last byte XOR 0x01 (iSCSI) and XOR 0x02 (FCoE),
  // as the host builder gives them; none for Wexa and other makers' NICs.
  std::string iscsiMac;
  std::string fcoeMac;
  // The adapter's vital product data (Morvik and Zr4): its product name and
  // the read-only area's keywords with their texts, in order. An empty
  // product name: the NVRAM holds no VPD image (a Morvik's VPD image is
  // then listed blank, a Zr4's directory lists none).
  std::string vpdProduct;
  std::vector<std::pair<std::string, std::string>> vpdFields;
};

// Fills the defaults of a description for its family (driver, versions,
// speeds, NVRAM size, MAC from the bus address). Called by CreateSimAdapter.
void FillSimDefaults(SimAdapterDesc* d);

// Writes the adapter's desc, initial state and images under <root>/sim/<ifname>/.
// root is the host root (the value VTDM_SYSROOT will have). An existing
// adapter of that name is replaced. False with *err set on failure.
bool CreateSimAdapter(const std::string& root, const SimAdapterDesc& desc, std::string* err);

// Registers a PCI function of an adapter's chip that has no network
// interface (a Zr4 iSCSI or FCoE function) at busInfo, with its register
// window at bar0 and its second window at bar1 (0: none). Requests at its
// bus address (the ozd debugfs "tests" node, the PCI configuration window,
// which latches its own address) and on its windows reach the registers of
// ifname, the network function of the same domain, bus and device: one chip,
// one register space. An earlier entry of that bus address is replaced.
bool AddSimStorageFunction(const std::string& root, const std::string& busInfo,
                           const std::string& ifname, uint64_t bar0, uint64_t bar1,
                           std::string* err);

// The adapter's state folder: <root>/sim/<ifname>.
std::string SimAdapterDir(const std::string& root, const std::string& ifname);

// Whether a root holds a simulated host: IsSimulatedHost (DriverSeam.h).

// Makes a request of the adapter fail with the given errno from now on
// (errnoValue 0 clears it). An empty ifname sets a host-wide fault. Request
// names (the state key is "fail.<request>"):
//   ethtool commands by their name without the prefix, in lower case: "gset",
//     "sset", "gdrvinfo", "gregs", "gwol", "swol", "gmsglvl", "smsglvl", "glink",
//     "geeprom" (also its register form), "seeprom", "gcoalesce", "scoalesce",
//     "gringparam", "sringparam", "gpauseparam", "spauseparam", "grxcsum",
//     "srxcsum", "gtxcsum", "stxcsum", "gsg", "ssg", "test", "gstrings",
//     "phys_id", "gstats", "gtso", "stso", "gpermaddr", "ggso", "sgso",
//     "gflags", "sflags", "gpflags", "spflags", "ggro", "sgro", "gsset_info",
//     "gmoduleinfo", "gmoduleeeprom", "glinksettings", "slinksettings",
//     "gfecparam", "sfecparam";
//   interface ioctls: "ioctl.siocgifflags", "ioctl.siocsifflags",
//     "ioctl.siocgifaddr", "ioctl.siocsifaddr", "ioctl.siocgifnetmask",
//     "ioctl.siocsifnetmask", "ioctl.siocgifbrdaddr", "ioctl.siocsifbrdaddr",
//     "ioctl.siocgifdstaddr", "ioctl.siocgifmtu", "ioctl.siocsifmtu",
//     "ioctl.siocgifhwaddr", "ioctl.siocsifhwaddr", "ioctl.siocgifmetric",
//     "ioctl.siocgifindex", "ioctl.siocgiftxqlen", "ioctl.siocgmiiphy",
//     "ioctl.siocgmiireg", "ioctl.siocsmiireg", "ioctl.siocdevprivate";
//   nodes: "open.debugfs", "debugfs.<command word>" (the write of a command),
//     "open.config", "map.devmem" (a window on one of the adapter's BARs);
//   DCB netlink: "dcb.gstate", "dcb.sstate", "dcb.gdcbx", "dcb.sdcbx",
//     "dcb.gnumtcs", "dcb.gcap", "dcb.cee_get", "dcb.pfc_scfg",
//     "dcb.pgtx_scfg", "dcb.sfeatcfg", "dcb.sapp", "dcb.set_all" (answered
//     with an error message carrying the negated errno);
//   host-wide: "socket" (AF_INET sockets), "socket.netlink", "open.devmem".
// A request name with ".plain" appended fails only when the adapter is
// addressed by its own name; with the state key p_alias=1 the adapter also
// answers to "p" + its name, so the library's retry under that name succeeds.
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

// Holds (hold true) or releases the adapter's driver self test: from the hold
// on, a self test that reaches the adapter waits, with the adapter free for
// every other request, until the hold is released. SimSelfTestHeld tells
// whether a test waits at the hold; the simulated driver calls
// WaitAtSimSelfTestHold before it runs a self test.
bool HoldSimSelfTest(const std::string& root, const std::string& ifname, bool hold, std::string* err);
bool SimSelfTestHeld(const std::string& root, const std::string& ifname);
void WaitAtSimSelfTestHold(const std::string& root, const std::string& ifname);

// Sets one key of the adapter's state (tests and the builder use it for
// statistics values, link state and the like); under the adapter lock.
bool SetSimState(const std::string& root, const std::string& ifname, const std::string& key,
                 const std::string& value, std::string* err);
// Reads one key of the state; empty when absent.
std::string GetSimState(const std::string& root, const std::string& ifname, const std::string& key);

}  // namespace vtdm

#endif
