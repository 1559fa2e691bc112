// The FCoE boot block of a Morvik port with an FCoE child, in its port's
// NVRAM where the directory lists it (FEB_CFG for an even function,
// FEB_CFG2 for an odd one), from the description's fcoeboot line: 1,024
// bytes, the general settings (control flags at 4, the link-up delay at 8,
// the LUN busy retries at 9, the fabric discovery time-out at 10), the FIP
// VLAN and priority at 512 and the eight boot targets of 16 bytes at 768
// (flags, WWPN at 2, LUN at 10). A port without a line keeps the empty
// block of the NVRAM layout.
#include "HostWriters.h"

#include "NvramBlock.h"
#include "SimNvmLayout.h"
#include "SimPort.h"

#include <cstring>
#include <memory>

namespace vtdm {
namespace simhost {

namespace {

constexpr size_t kBlockSize = 1024;
constexpr uint32_t kFipDiscovery = 1u << 1, kBootEnabled = 1u << 2, kFirstHdd = 1u << 3, kHbaMode = 1u << 4,
                   kOneTimeDisabled = 1u << 9;

NvramBlock BlockOf(const FcoeBootDesc& d) {
  NvramBlock k(kBlockSize);
  uint32_t flags = 0;
  if (d.fipDiscovery) flags |= kFipDiscovery;
  if (d.bootToTarget == 0) flags |= kBootEnabled;
  if (d.bootToTarget == 2) flags |= kOneTimeDisabled;
  if (d.firstHdd) flags |= kFirstHdd;
  if (d.hbaMode) flags |= kHbaMode;
  k.U32(4, flags);
  k.b[8] = static_cast<uint8_t>(d.linkUpDelay);
  k.b[9] = static_cast<uint8_t>(d.lunBusyRetries);
  k.b[10] = static_cast<uint8_t>(d.fabricTimeout);
  k.U16(512, d.fipPriority << 13 | d.fipVlan);
  for (size_t i = 0; i < 8; ++i) {
    const FcoeBootTargetDesc& t = d.targets[i];
    const size_t at = 768 + 16 * i;
    k.U16(at, t.enabled ? 1 : 0);
    k.Wwn(at + 2, t.wwpn);
    k.U16(at + 10, t.lun);
  }
  return k;
}

}  // namespace

bool WriteFcoeBootBlock(const std::string& stage, const HostLayout& h, const FunctionLayout& port, std::string* err) {
  const FcoeBootDesc* line = nullptr;
  for (const FcoeBootDesc& d : h.desc->fcoeBoot)
    if (d.ifname == port.ifname) line = &d;
  if (line == nullptr) return true;
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(stage, port.ifname);
  if (!p) {
    *err = "cannot open the simulated adapter";
    return false;
  }
  const char* name = port.fn % 2 == 0 ? "FEB_CFG" : "FEB_CFG2";
  const std::vector<uint8_t> stored = BlockOf(*line).Stored();
  for (const SimNvmImage& image : SimMorvikNvmImages()) {
    if (strcmp(image.name, name) != 0) continue;
    if (image.length != stored.size() || !p->WriteImage("nvram.bin", image.start, stored.data(), stored.size())) {
      *err = std::string("cannot write the FCoE boot block ") + name;
      return false;
    }
  }
  return true;
}

}  // namespace simhost
}  // namespace vtdm
