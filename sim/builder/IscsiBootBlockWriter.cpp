// The iSCSI boot block of a port's NVRAM, in the layout its family's
// firmware keeps, where the NVRAM directory lists it (each port keeps its
// own NVRAM, as the simulated adapters do):
// - second generation: the older 1,024-byte layout (version 0x0100) of the
//   first two functions, ISB_CFG for the first, ISB_CFG2 for the second;
//   a function that no boot line names holds the firmware's defaults,
//   nothing but the block's version;
// - Morvik: the 2,048-byte layout (signature 0x6269, version 0x0200, every
//   address in a 16-byte field with an IPv4 address in its first four
//   bytes), I_B_CFG for an even function, I_B_CFG2 for an odd one; written
//   for a function that a boot line names, the others left as the NVRAM
//   layout made them.
// A function that a "boot" line of the description names boots from its
// target: boot to the target on, the port's address, mask and gateway as the
// initiator's, the host's initiator name, the first target enabled with the
// boot line's address, name and LUN on port 3260; the line's vendor ID,
// link-up delay, LUN busy retries, DNS servers, initiator CHAP ID and TCP
// time stamp setting. The block is kept as the
// adapter's firmware stores it: every 32-bit word's bytes reversed, the
// CRC-32 of the stored bytes in its last word.
#include "HostWriters.h"

#include "FirmwareTables.h"
#include "NvramBlock.h"
#include "SimNvmLayout.h"
#include "SimPort.h"

#include <cstring>
#include <memory>
#include <vector>

namespace vtdm {
namespace simhost {

namespace {

// General flags: boot to the target, the TCP time stamp.
constexpr uint32_t kBootToTarget = 0x8, kTcpTimestamp = 0x20;
constexpr size_t kInitiatorNameSize = 129, kTargetNameSize = 129;
// The general part, alike in both layouts: the DHCP vendor ID, the link-up
// delay and the LUN busy retries.
constexpr size_t kVendorId = 8, kVendorIdSize = 33, kLinkUpDelay = 41, kLunBusyRetries = 42;

// Where a layout keeps what a boot line gives.
struct BootLayout {
  size_t size;
  uint16_t signature, version;
  size_t initiatorAddr, initiatorMask, initiatorGateway, initiatorName;
  size_t initiatorChapId, chapIdSize, primaryDns, secondaryDns;
  size_t target1;                         // ctrl_flags at 0, TCP port at 2
  size_t targetAddr, targetLun, targetName;  // within the target
};

constexpr BootLayout kLayoutV1 = {1024, 0, 0x0100, 168, 172, 176, 180, 309, 33, 359, 363, 424, 4, 8, 60};
constexpr BootLayout kLayoutV2 = {2048, 0x6269, 0x0200, 168, 184, 200, 248, 377, 129, 216, 232, 704, 4, 20, 168};

using Block = NvramBlock;

// The index of the boot line that names the network function f, or -1.
int BootLineOf(const HostDesc& d, const FunctionLayout& f) {
  for (size_t i = 0; i < d.boot.size(); ++i)
    if (d.boot[i].ifname == f.ifname) return static_cast<int>(i);
  return -1;
}

// The block of the network function f in layout l.
Block BlockOf(const HostLayout& h, const FunctionLayout& f, const BootLayout& l) {
  Block k(l.size);
  k.U16(0, l.signature);
  k.U16(2, l.version);
  const HostDesc& d = *h.desc;
  const int line = BootLineOf(d, f);
  if (line < 0) return k;
  const size_t i = static_cast<size_t>(line);
  const PortDesc& p = PortOf(h, f);
  const BootDesc& b = d.boot[i];
  k.U32(4, kBootToTarget | (b.tcpTimestamp ? kTcpTimestamp : 0));
  k.Text(kVendorId, kVendorIdSize, b.vendorId);
  k.b[kLinkUpDelay] = static_cast<uint8_t>(b.linkUpDelay);
  k.b[kLunBusyRetries] = static_cast<uint8_t>(b.lunBusyRetries);
  k.Ipv4(l.initiatorAddr, p.ipv4);
  if (!p.ipv4.empty()) k.Ipv4Mask(l.initiatorMask, p.ipv4Prefix);
  k.Ipv4(l.initiatorGateway, p.gateway);
  k.Ipv4(l.primaryDns, b.dns1);
  k.Ipv4(l.secondaryDns, b.dns2);
  k.Text(l.initiatorName, kInitiatorNameSize, "iqn.2001-04.com.veltrin:" + d.hostname);
  k.Text(l.initiatorChapId, l.chapIdSize, b.chapId);
  k.U16(l.target1, 1);
  k.U16(l.target1 + 2, 3260);
  k.Ipv4(l.target1 + l.targetAddr, BootTargetAddress(h, i));
  k.U16(l.target1 + l.targetLun, static_cast<uint32_t>(d.boot[i].lun));
  k.Text(l.target1 + l.targetName, kTargetNameSize, BootTargetName(d, i));
  return k;
}

// Writes the block of the function into the image of that name that the
// directory lists.
bool WriteBlock(vtdm::sim::SimPort& p, const std::vector<SimNvmImage>& images, const char* name,
                const std::vector<uint8_t>& stored, std::string* err) {
  for (const SimNvmImage& image : images) {
    if (strcmp(image.name, name) != 0) continue;
    if (image.length != stored.size() || !p.WriteImage("nvram.bin", image.start, stored.data(), stored.size())) {
      *err = std::string("cannot write the iSCSI boot block ") + name;
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteIscsiBootBlock(const std::string& stage, const HostLayout& h, const FunctionLayout& port, std::string* err) {
  const HostFamily family = h.adapters[static_cast<size_t>(port.adapter)].desc->family;
  if (family != HostFamily::kSecondGen && family != HostFamily::kMorvik) return true;
  if (family == HostFamily::kSecondGen && port.fn > 1) return true;
  if (family == HostFamily::kMorvik && BootLineOf(*h.desc, port) < 0) return true;
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(stage, port.ifname);
  if (!p) {
    *err = "cannot open the simulated adapter";
    return false;
  }
  if (family == HostFamily::kSecondGen)
    return WriteBlock(*p, SimZv2NvmImages(), port.fn == 0 ? "ISB_CFG" : "ISB_CFG2",
                      BlockOf(h, port, kLayoutV1).Stored(), err);
  return WriteBlock(*p, SimMorvikNvmImages(), port.fn % 2 == 0 ? "I_B_CFG" : "I_B_CFG2",
                    BlockOf(h, port, kLayoutV2).Stored(), err);
}

}  // namespace simhost
}  // namespace vtdm
