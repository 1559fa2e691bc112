#include "PciConfigSpace.h"

namespace vtdm {
namespace simhost {
namespace {

class Space {
 public:
  explicit Space(size_t n) : b_(n, 0) {}
  void W8(size_t at, uint32_t v) { b_[at] = static_cast<uint8_t>(v); }
  void W16(size_t at, uint32_t v) { W8(at, v); W8(at + 1, v >> 8); }
  void W32(size_t at, uint32_t v) { W16(at, v); W16(at + 2, v >> 16); }
  void ExtHeader(size_t at, uint32_t id, uint32_t version, uint32_t next) {
    W32(at, id | (version << 16) | (next << 20));
  }
  std::vector<uint8_t> Take() { return std::move(b_); }

 private:
  std::vector<uint8_t> b_;
};

constexpr uint16_t kCmdMemory = 0x0002, kCmdMaster = 0x0004, kCmdParity = 0x0040, kCmdSerr = 0x0100,
                   kCmdIntxOff = 0x0400;
constexpr uint16_t kStatusCapList = 0x0010;
constexpr uint32_t kBarMem64Prefetch = 0xC;

// Link capability, control and status of a PCI Express capability at 0xAC.
void PcieCap(Space& s, uint32_t portType, uint8_t gen, uint8_t width, uint8_t next) {
  s.W8(kCapPcie, 0x10);
  s.W8(kCapPcie + 1, next);
  s.W16(kCapPcie + 0x02, 0x0002 | (portType << 4) | (portType == 4 ? 0x0100 : 0));  // v2, slot for root ports
  s.W32(kCapPcie + 0x04, 0x10008FC2);     // device capabilities: 512-byte payload, FLR
  s.W16(kCapPcie + 0x08, 0x2836);         // device control: 256-byte payload, 512-byte reads
  s.W32(kCapPcie + 0x0C, gen | (static_cast<uint32_t>(width) << 4) | 0x00437C00u);  // link capabilities
  s.W16(kCapPcie + 0x10, 0x0040);         // link control: common clock
  s.W16(kCapPcie + 0x12, gen | (static_cast<uint32_t>(width) << 4) | 0x1000);  // link status
  uint32_t speeds = 0;
  for (uint8_t g = 1; g <= gen; ++g) speeds |= 1u << g;
  s.W32(kCapPcie + 0x24, 0x0000081F);     // device capabilities 2
  s.W32(kCapPcie + 0x2C, speeds);         // link capabilities 2: supported speeds
  s.W16(kCapPcie + 0x30, gen);            // link control 2: target speed
}

uint16_t VfDeviceId(const FunctionLayout& f) {
  if (f.row != nullptr && f.row->family == HostFamily::kMorvik) return 0x16AF;
  if ((f.device >> 8) == 0x80 || (f.device >> 8) == 0x81) return 0x8090;
  return 0x1664;
}

}  // namespace

std::vector<uint8_t> EndpointConfig(const FunctionLayout& f) {
  Space s(kConfigSpaceSize);
  s.W16(0x00, f.vendor);
  s.W16(0x02, f.device);
  s.W16(0x04, kCmdMemory | kCmdMaster | kCmdParity | kCmdSerr | kCmdIntxOff);
  s.W16(0x06, kStatusCapList);
  s.W8(0x08, f.revision);
  s.W8(0x09, f.classCode);
  s.W8(0x0A, f.classCode >> 8);
  s.W8(0x0B, f.classCode >> 16);
  s.W8(0x0C, 0x10);                       // cache line: 64 bytes
  s.W8(0x0E, f.multiFunction ? 0x80 : 0x00);
  const struct {
    size_t at;
    uint64_t base;
  } bars[] = {{0x10, f.bar0}, {0x18, f.bar2}, {0x20, f.bar4}};
  for (const auto& b : bars) {
    if (b.base == 0) continue;
    s.W32(b.at, static_cast<uint32_t>(b.base) | kBarMem64Prefetch);
    s.W32(b.at + 4, static_cast<uint32_t>(b.base >> 32));
  }
  s.W16(0x2C, f.subvendor);
  s.W16(0x2E, f.subdevice);
  s.W8(0x34, kCapPm);
  s.W8(0x3C, f.irq);
  s.W8(0x3D, 1);                          // INTA

  s.W8(kCapPm, 0x01);
  s.W8(kCapPm + 1, kCapVpd);
  s.W16(kCapPm + 2, 0xC803);              // PM version 3, PME from D3hot and D3cold
  s.W16(kCapPm + 4, 0x0008);              // D0, no soft reset

  s.W8(kCapVpd, 0x03);
  s.W8(kCapVpd + 1, kCapMsi);

  // A PCI-X function ends its list after MSI (or MSI-X) and has no extended space.
  uint8_t tail = f.pcix ? 0 : kCapPcie;
  uint8_t afterMsi = f.msix ? kCapMsix : tail;
  s.W8(kCapMsi, 0x05);
  s.W8(kCapMsi + 1, afterMsi);
  uint16_t msiControl = 0x0080 | (3 << 1);  // 64-bit, 8 messages capable
  if (!f.msix && !f.vectors.empty()) {
    msiControl |= 0x0001;                   // enabled, one message
    s.W32(kCapMsi + 4, 0xFEE00000u | ((f.vectors[0] & 0xFF) << 12));
    s.W32(kCapMsi + 8, 0);
    s.W16(kCapMsi + 12, 0x4000 | (f.vectors[0] & 0xFF));
  }
  s.W16(kCapMsi + 2, msiControl);

  if (f.msix) {
    uint16_t tableSize = f.row->msixVectors;
    s.W8(kCapMsix, 0x11);
    s.W8(kCapMsix + 1, tail);
    s.W16(kCapMsix + 2, 0x8000 | ((tableSize - 1) & 0x7FF));  // enabled
    s.W32(kCapMsix + 4, 0x00000000 | 4);    // table at BAR 4 offset 0
    s.W32(kCapMsix + 8, 0x00002000 | 4);    // PBA at BAR 4 offset 0x2000
  }
  if (f.pcix) {
    // The chip's bus words: misc status (0: 64-bit PCI-X) and clock control
    // (7: 133 MHz); the space is the 256 bytes of a conventional function.
    s.W32(kCfgPcixMiscStatus, 0x00000000);
    s.W32(kCfgPcixClockControl, 0x00000007);
    std::vector<uint8_t> b = s.Take();
    b.resize(kConventionalConfigSize);
    return b;
  }
  uint8_t gen = f.row != nullptr ? f.row->linkSpeedGen : 2;
  uint8_t width = f.row != nullptr ? f.row->linkWidth : 1;
  PcieCap(s, 0, gen, width, 0);

  bool sriov = f.kind == FunctionKind::kNetwork && f.row != nullptr && f.row->totalVfs > 0;
  s.ExtHeader(kExtCapAer, 0x0001, 2, kExtCapDsn);
  s.W32(kExtCapAer + 0x08, 0);            // uncorrectable status
  s.W32(kExtCapAer + 0x0C, 0x00462030);   // uncorrectable mask
  s.W32(kExtCapAer + 0x14, 0x00002000);   // correctable mask
  s.ExtHeader(kExtCapDsn, 0x0003, 1, sriov ? kExtCapAri : 0);
  // Serial number: the EUI-64 of the function's MAC address.
  const Mac& m = f.mac;
  s.W32(kExtCapDsn + 4, 0xFE000000u | static_cast<uint32_t>(m[3]) << 16 | static_cast<uint32_t>(m[4]) << 8 | m[5]);
  s.W32(kExtCapDsn + 8, static_cast<uint32_t>(m[0]) << 24 | static_cast<uint32_t>(m[1]) << 16 |
                            static_cast<uint32_t>(m[2]) << 8 | 0xFFu);
  if (sriov) {
    s.ExtHeader(kExtCapAri, 0x000E, 1, kExtCapSriov);
    s.ExtHeader(kExtCapSriov, 0x0010, 1, 0);
    s.W32(kExtCapSriov + 0x04, 0x00000002);   // ARI capable hierarchy preserved
    s.W16(kExtCapSriov + 0x0C, f.row->totalVfs);  // initial VFs
    s.W16(kExtCapSriov + 0x0E, f.row->totalVfs);  // total VFs
    s.W16(kExtCapSriov + 0x10, 0);            // VFs enabled
    s.W16(kExtCapSriov + 0x14, 0x0080);       // first VF offset
    s.W16(kExtCapSriov + 0x16, 0x0001);       // VF stride
    s.W16(kExtCapSriov + 0x1A, VfDeviceId(f));
    s.W32(kExtCapSriov + 0x1C, 0x00000553);   // supported page sizes
    s.W32(kExtCapSriov + 0x20, 0x00000001);   // system page size 4 KiB
  }
  return s.Take();
}

std::vector<uint8_t> BridgeConfig(const BridgeLayout& b) {
  Space s(kConfigSpaceSize);
  s.W16(0x00, kChipsetVendor);
  s.W16(0x02, b.hostBridge ? kChipsetHostBridge : kChipsetRootPort);
  s.W16(0x04, kCmdMemory | kCmdMaster | kCmdSerr | (b.hostBridge ? 0 : kCmdIntxOff));
  s.W16(0x06, kStatusCapList);
  s.W8(0x08, 0x02);
  s.W8(0x0B, 0x06);
  s.W8(0x0A, b.hostBridge ? 0x00 : 0x04);
  s.W8(0x0E, b.hostBridge ? 0x00 : 0x01);
  if (!b.hostBridge) {
    s.W8(0x18, 0);
    s.W8(0x19, b.secondaryBus);
    s.W8(0x1A, b.secondaryBus);
    s.W8(0x3C, b.irq);
    s.W8(0x3D, 1);
  }
  s.W8(0x34, kCapPcie);
  PcieCap(s, b.hostBridge ? 9 : 4, 3, b.hostBridge ? 0 : 16, 0);  // root complex integrated / root port
  return s.Take();
}

}  // namespace simhost
}  // namespace vtdm
