// The description of a simulated adapter: defaults per family and the desc file.
#include "SimPort.h"

#include "VendorIds.h"

#include <cstdio>
#include <string_view>

namespace vtdm {
namespace sim {
namespace {

const char* ModuleWord(SimModule m) {
  switch (m) {
    case SimModule::kSfp: return "sfp";
    case SimModule::kQsfp: return "qsfp";
    default: return "none";
  }
}

SimModule ParseModule(const std::string& w) {
  if (w == "sfp") return SimModule::kSfp;
  if (w == "qsfp") return SimModule::kQsfp;
  return SimModule::kNone;
}

struct FamilyIds {
  SimFamily family;
  uint16_t vendor;
  uint16_t device;
  uint32_t chipRevId;
};

// Ids a description gets when the builder leaves them open.
constexpr FamilyIds kDefaultIds[] = {
    {SimFamily::kWexa, kVendorVeltrin, 0x165F, 0x05720000},
    {SimFamily::kSecondGen, kVendorVeltrin, 0x1639, 0x57090000},
    {SimFamily::kMorvik, kVendorVeltrin, 0x168E, 0x168E1000},
    {SimFamily::kZr4, kVendorPartnerA, 0x8070, 0x80700100},
    {SimFamily::kOther, 0x8086, 0x1000, 0},
};

const FamilyIds& Ids(SimFamily f) {
  for (const FamilyIds& i : kDefaultIds)
    if (i.family == f) return i;
  return kDefaultIds[4];
}

}  // namespace

KeyValues DescToKeyValues(const SimAdapterDesc& d) {
  KeyValues kv;
  kv["ifname"] = d.ifname;
  kv["family"] = SimFamilyName(d.family);
  kv["driver"] = d.driver;
  kv["driver_version"] = d.driverVersion;
  kv["firmware_version"] = d.firmwareVersion;
  kv["bus_info"] = d.busInfo;
  kv["vendor"] = Hex(d.vendorId);
  kv["device"] = Hex(d.deviceId);
  kv["subsys_vendor"] = Hex(d.subsysVendorId);
  kv["subsys"] = Hex(d.subsysId);
  kv["revision"] = Hex(d.revision);
  kv["chip_rev_id"] = Hex(d.chipRevId);
  kv["perm_mac"] = d.permMac;
  kv["current_mac"] = d.currentMac;
  kv["mtu"] = std::to_string(d.mtu);
  kv["speeds"] = FormatList(std::vector<uint64_t>(d.speedsMbps.begin(), d.speedsMbps.end()));
  kv["speed"] = std::to_string(d.speedMbps);
  kv["fibre"] = std::to_string(d.fibre);
  kv["port"] = std::to_string(d.portNumber);
  kv["up"] = d.up ? "1" : "0";
  kv["link"] = d.linkUp ? "1" : "0";
  kv["bar0"] = Hex(d.bar0);
  kv["bar1"] = Hex(d.bar1);
  kv["nvram_size"] = Hex(d.nvramSize);
  kv["module"] = ModuleWord(d.module);
  if (!d.moduleFixture.empty()) kv["module_fixture"] = d.moduleFixture;
  kv["phy_addr"] = std::to_string(d.phyAddr);
  kv["multi_function"] = d.multiFunction ? "1" : "0";
  kv["ape"] = d.ape ? "1" : "0";
  kv["mgmt_fw"] = d.mgmtFirmware ? "1" : "0";
  kv["nvram_strap"] = Hex(d.nvramStrap);
  kv["debugfs"] = d.debugfs ? "1" : "0";
  kv["ethtool_reg_access"] = d.ethtoolRegAccess ? "1" : "0";
  kv["ipv4_addr"] = d.ipv4Addr;
  kv["ipv4_netmask"] = d.ipv4Netmask;
  kv["ipv4_broadcast"] = d.ipv4Broadcast;
  kv["iscsi_mac"] = d.iscsiMac;
  kv["fcoe_mac"] = d.fcoeMac;
  return kv;
}

SimAdapterDesc DescFromKeyValues(const KeyValues& kv) {
  static const std::string kNone;
  auto get = [&](const char* k) -> const std::string& {
    auto it = kv.find(std::string_view(k));
    return it == kv.end() ? kNone : it->second;
  };
  auto u = [&](const char* k) { return ParseU64(get(k)); };
  SimAdapterDesc d;
  d.ifname = get("ifname");
  ParseSimFamily(get("family"), &d.family);
  d.driver = get("driver");
  d.driverVersion = get("driver_version");
  d.firmwareVersion = get("firmware_version");
  d.busInfo = get("bus_info");
  d.vendorId = static_cast<uint16_t>(u("vendor"));
  d.deviceId = static_cast<uint16_t>(u("device"));
  d.subsysVendorId = static_cast<uint16_t>(u("subsys_vendor"));
  d.subsysId = static_cast<uint16_t>(u("subsys"));
  d.revision = static_cast<uint8_t>(u("revision"));
  d.chipRevId = static_cast<uint32_t>(u("chip_rev_id"));
  d.permMac = get("perm_mac");
  d.currentMac = get("current_mac");
  d.mtu = static_cast<uint32_t>(u("mtu"));
  for (uint64_t s : ParseList(get("speeds"))) d.speedsMbps.push_back(static_cast<uint32_t>(s));
  d.speedMbps = static_cast<uint32_t>(u("speed"));
  d.fibre = static_cast<int>(u("fibre"));
  d.portNumber = static_cast<uint32_t>(u("port"));
  d.up = u("up") != 0;
  d.linkUp = u("link") != 0;
  d.bar0 = u("bar0");
  d.bar1 = u("bar1");
  d.nvramSize = static_cast<uint32_t>(u("nvram_size"));
  d.module = ParseModule(get("module"));
  d.moduleFixture = get("module_fixture");
  d.phyAddr = static_cast<uint32_t>(u("phy_addr"));
  d.multiFunction = u("multi_function") != 0;
  d.ape = u("ape") != 0;
  d.mgmtFirmware = u("mgmt_fw") != 0;
  d.nvramStrap = static_cast<uint32_t>(ParseU64(get("nvram_strap"), 0x1));
  d.debugfs = u("debugfs") != 0;
  d.ethtoolRegAccess = u("ethtool_reg_access") != 0;
  d.ipv4Addr = get("ipv4_addr");
  d.ipv4Netmask = get("ipv4_netmask");
  d.ipv4Broadcast = get("ipv4_broadcast");
  d.iscsiMac = get("iscsi_mac");
  d.fcoeMac = get("fcoe_mac");
  return d;
}

}  // namespace sim

void FillSimDefaults(SimAdapterDesc* d) {
  const sim::FamilyInfo& f = sim::GetFamilyInfo(d->family);
  const sim::FamilyIds& ids = sim::Ids(d->family);
  if (d->driver.empty()) d->driver = SimFamilyDriver(d->family);
  if (d->driverVersion.empty()) d->driverVersion = f.driverVersion;
  if (d->firmwareVersion.empty()) d->firmwareVersion = f.firmwareVersion;
  if (d->busInfo.empty()) d->busInfo = "0000:01:00.0";
  if (d->vendorId == 0) d->vendorId = ids.vendor;
  if (d->deviceId == 0) d->deviceId = ids.device;
  if (d->subsysVendorId == 0) d->subsysVendorId = d->vendorId;
  if (d->chipRevId == 0) d->chipRevId = ids.chipRevId;
  unsigned dom = 0, bus = 0, dev = 0, fn = 0;
  sim::ParseBusInfo(d->busInfo, &dom, &bus, &dev, &fn);
  if (d->permMac.empty()) {
    char mac[20];
    snprintf(mac, sizeof mac, "02:1e:6b:%02x:%02x:%02x", dom & 0xFF, bus, (dev << 3) | fn);
    d->permMac = mac;
  }
  if (d->currentMac.empty()) d->currentMac = d->permMac;
  uint8_t mac[6];
  bool offload = d->family == SimFamily::kSecondGen || d->family == SimFamily::kMorvik ||
                 d->family == SimFamily::kZr4;
  if (offload && sim::ParseMac(d->permMac, mac)) {
    // The builder's rule: the port MAC with its last byte XOR 1 (iSCSI), XOR 2 (FCoE).
    if (d->iscsiMac.empty()) {
      mac[5] ^= 0x01;
      d->iscsiMac = sim::FormatMac(mac);
      mac[5] ^= 0x01;
    }
    if (d->fcoeMac.empty()) {
      mac[5] ^= 0x02;
      d->fcoeMac = sim::FormatMac(mac);
    }
  }
  if (d->mtu == 0) d->mtu = 1500;
  if (d->speedsMbps.empty())
    for (uint32_t s : f.speeds)
      if (s != 0) d->speedsMbps.push_back(s);
  if (d->speedMbps == 0)
    for (uint32_t s : d->speedsMbps) d->speedMbps = s > d->speedMbps ? s : d->speedMbps;
  if (d->fibre < 0) d->fibre = f.fibre ? 1 : 0;
  if (d->bar0 == 0) {
    uint64_t slot = (static_cast<uint64_t>(dom) << 16) | (bus << 8) | (dev << 3) | fn;
    d->bar0 = 0x4000000000ull + slot * 0x1000000ull;
  }
  if (d->bar1 == 0) d->bar1 = d->bar0 + kSimBar0Size;
  if (d->nvramSize == 0) d->nvramSize = f.nvramSize;
}

}  // namespace vtdm
