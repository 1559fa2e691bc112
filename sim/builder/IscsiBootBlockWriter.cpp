// The iSCSI boot block of a second-generation port's NVRAM: the older
// 1,024-byte layout (version 0x0100) of the first two functions, where the
// NVRAM directory lists it (ISB_CFG for the first, ISB_CFG2 for the second;
// each port keeps its own NVRAM, as the simulated adapters do). A function that
// a "boot" line of the description names boots from its target: boot to
// the target on, the port's address as the initiator's, the host's
// initiator name, the first target enabled with the boot line's address,
// name and LUN on port 3260. Every other block holds the firmware's
// defaults: nothing but its version. The block is kept as the adapter's
// firmware stores it: every 32-bit word's bytes reversed, the CRC-32 of the
// stored bytes in its last word.
#include "HostWriters.h"

#include "FirmwareTables.h"
#include "SimNvmLayout.h"
#include "SimPort.h"
#include "TslyUtils.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vtdm {
namespace simhost {

namespace {

constexpr size_t kBlockSize = 1024;
constexpr uint16_t kVersion = 0x0100;
constexpr uint32_t kBootToTarget = 0x8;    // general flags: boot to the target
constexpr size_t kInitiatorAddr = 168, kInitiatorMask = 172, kInitiatorName = 180;
constexpr size_t kInitiatorNameSize = 129;
constexpr size_t kTarget1 = 424;           // flags, TCP port, address, LUN; name at 60
constexpr size_t kTargetName = 60, kTargetNameSize = 129;

// A block in host order (little-endian words), as the library reads it.
struct Block {
  std::vector<uint8_t> b = std::vector<uint8_t>(kBlockSize, 0);
  void U16(size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void U32(size_t at, uint32_t v) {
    U16(at, v & 0xFFFF);
    U16(at + 2, v >> 16);
  }
  void Text(size_t at, size_t size, const std::string& t) { memcpy(&b[at], t.data(), std::min(t.size(), size - 1)); }
  void Ipv4(size_t at, const std::string& a) {
    if (!a.empty()) inet_pton(AF_INET, a.c_str(), &b[at]);
  }
  // The mask of a prefix length, in network order as an address.
  void Ipv4Mask(size_t at, int prefix) {
    const uint32_t m = prefix <= 0 ? 0 : 0xFFFFFFFFu << (32 - std::min(prefix, 32));
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(m >> (24 - 8 * k));
  }
  // As NVRAM stores it, with its check word.
  std::vector<uint8_t> Stored() const {
    std::vector<uint8_t> s = b;
    for (size_t i = 0; i + 4 <= s.size(); i += 4) {
      std::swap(s[i], s[i + 3]);
      std::swap(s[i + 1], s[i + 2]);
    }
    const uint32_t crc = ~Wt3ComputeCrc32(s.data(), static_cast<uint32_t>(s.size() - 4), 0xFFFFFFFF);
    for (int k = 0; k < 4; ++k) s[s.size() - 4 + k] = static_cast<uint8_t>(crc >> (8 * k));
    return s;
  }
};

// The block of the network function f.
Block BlockOf(const HostLayout& h, const FunctionLayout& f) {
  Block k;
  k.U16(2, kVersion);
  const HostDesc& d = *h.desc;
  for (size_t i = 0; i < d.boot.size(); ++i) {
    if (d.boot[i].ifname != f.ifname) continue;
    const PortDesc& p = PortOf(h, f);
    k.U32(4, kBootToTarget);
    k.Ipv4(kInitiatorAddr, p.ipv4);
    if (!p.ipv4.empty()) k.Ipv4Mask(kInitiatorMask, p.ipv4Prefix);
    k.Ipv4(kInitiatorAddr + 8, p.gateway);
    k.Text(kInitiatorName, kInitiatorNameSize, "iqn.2001-04.com.veltrin:" + d.hostname);
    k.U16(kTarget1, 1);
    k.U16(kTarget1 + 2, 3260);
    k.Ipv4(kTarget1 + 4, BootTargetAddress(h, i));
    k.U16(kTarget1 + 8, static_cast<uint32_t>(d.boot[i].lun));
    k.Text(kTarget1 + kTargetName, kTargetNameSize, BootTargetName(d, i));
  }
  return k;
}

}  // namespace

bool WriteIscsiBootBlock(const std::string& stage, const HostLayout& h, const FunctionLayout& port, std::string* err) {
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(stage, port.ifname);
  if (!p) {
    *err = "cannot open the simulated adapter";
    return false;
  }
  if (port.fn > 1) return true;
  const char* name = port.fn == 0 ? "ISB_CFG" : "ISB_CFG2";
  for (const SimNvmImage& image : SimZv2NvmImages()) {
    if (strcmp(image.name, name) != 0) continue;
    const std::vector<uint8_t> stored = BlockOf(h, port).Stored();
    if (image.length != stored.size() || !p->WriteImage("nvram.bin", image.start, stored.data(), stored.size())) {
      *err = std::string("cannot write the iSCSI boot block ") + name;
      return false;
    }
  }
  return true;
}

}  // namespace simhost
}  // namespace vtdm
