// The description of a simulated adapter: defaults per family and the desc file.
#include "SimPort.h"

#include "VendorIds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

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

// Any word other than the two known ones, the empty text of an absent key included, means no
// module.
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

// The fallback is the kOther row, found by its position: a row added before it must move this
// index as well.
const FamilyIds& Ids(SimFamily f) {
  for (const FamilyIds& i : kDefaultIds)
    if (i.family == f) return i;
  return kDefaultIds[4];
}

}  // namespace

// The keys written here are the ones DescFrom reads back, so a new field has to be added in both
// places under the same name. The interface index is not part of the description; DescFromText
// hands it out separately.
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
  // The line is left out when there is no fixture; reading an absent key gives the same empty
  // string back.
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

namespace {

// The fields of a description from whatever holds its lines: get(key) gives
// the key's value, empty when the key is absent.
template <class Get>
SimAdapterDesc DescFrom(const Get& get) {
  // Makes a copy, because the views from get point into the caller's map or text, which the
  // description may outlive.
  auto text = [&](const char* k) { return std::string(get(k)); };
  auto u = [&](const char* k, uint64_t dflt = 0) {
    // Both ends of the value are passed on because a view into the file's text stops at a newline
    // or the end of the text, not at a terminating zero of its own.
    const std::string_view v = get(k);
    return ParseU64(v.data(), v.data() + v.size(), dflt);
  };
  SimAdapterDesc d;
  d.ifname = text("ifname");
  ParseSimFamily(text("family"), &d.family);
  d.driver = text("driver");
  d.driverVersion = text("driver_version");
  d.firmwareVersion = text("firmware_version");
  d.busInfo = text("bus_info");
  d.vendorId = static_cast<uint16_t>(u("vendor"));
  d.deviceId = static_cast<uint16_t>(u("device"));
  d.subsysVendorId = static_cast<uint16_t>(u("subsys_vendor"));
  d.subsysId = static_cast<uint16_t>(u("subsys"));
  d.revision = static_cast<uint8_t>(u("revision"));
  d.chipRevId = static_cast<uint32_t>(u("chip_rev_id"));
  d.permMac = text("perm_mac");
  d.currentMac = text("current_mac");
  d.mtu = static_cast<uint32_t>(u("mtu"));
  for (uint64_t s : ParseList(text("speeds"))) d.speedsMbps.push_back(static_cast<uint32_t>(s));
  d.speedMbps = static_cast<uint32_t>(u("speed"));
  d.fibre = static_cast<int>(u("fibre"));
  d.portNumber = static_cast<uint32_t>(u("port"));
  d.up = u("up") != 0;
  d.linkUp = u("link") != 0;
  d.bar0 = u("bar0");
  d.bar1 = u("bar1");
  d.nvramSize = static_cast<uint32_t>(u("nvram_size"));
  d.module = ParseModule(text("module"));
  d.moduleFixture = text("module_fixture");
  d.phyAddr = static_cast<uint32_t>(u("phy_addr"));
  d.multiFunction = u("multi_function") != 0;
  d.ape = u("ape") != 0;
  d.mgmtFirmware = u("mgmt_fw") != 0;
  // The one number whose default is not 0: a description without this line gets strap 1.
  d.nvramStrap = static_cast<uint32_t>(u("nvram_strap", 0x1));
  d.debugfs = u("debugfs") != 0;
  d.ethtoolRegAccess = u("ethtool_reg_access") != 0;
  d.ipv4Addr = text("ipv4_addr");
  d.ipv4Netmask = text("ipv4_netmask");
  d.ipv4Broadcast = text("ipv4_broadcast");
  d.iscsiMac = text("iscsi_mac");
  d.fcoeMac = text("fcoe_mac");
  return d;
}

}  // namespace

SimAdapterDesc DescFromKeyValues(const KeyValues& kv) {
  return DescFrom([&](const char* k) -> std::string_view {
    // The view returned points into kv, which stays alive and unchanged until DescFrom has copied
    // the fields.
    auto it = kv.find(std::string_view(k));
    return it == kv.end() ? std::string_view("") : std::string_view(it->second);
  });
}

// Reads the same fields as DescFromKeyValues, but from the raw text: it collects views of the
// lines, puts them in key order if needed and looks each key up by binary search. The views borrow
// from text and are gone when the function returns. ifindex may be null; otherwise it gets 0 when
// the key is absent.
SimAdapterDesc DescFromText(const std::string& text, uint64_t* ifindex) {
  // The lines as ParseKeyValues takes them (a key seen again keeps its last
  // value), looked up in place: a description is read once per adapter and
  // process, and a map of copies of its lines cost more than the rest.
  std::vector<std::pair<std::string_view, std::string_view>> lines;
  lines.reserve(64);  // a description has some forty lines
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* eol = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    // The last line may lack its newline. It then ends at end, and the step past eol below
    // finishes the loop.
    if (eol == nullptr) eol = end;
    // Lines starting with # and lines without an equals sign are skipped. The first equals sign
    // splits the line, so a=b=c is key a with value b=c; blanks are not trimmed.
    const char* eq = *p == '#' ? nullptr : static_cast<const char*>(memchr(p, '=', static_cast<size_t>(eol - p)));
    if (eq != nullptr)
      lines.emplace_back(std::string_view(p, static_cast<size_t>(eq - p)),
                         std::string_view(eq + 1, static_cast<size_t>(eol - eq - 1)));
    p = eol + 1;
  }
  // Compares keys only, so repeated keys count as equal. The stable sort and the upper_bound
  // lookup both depend on that.
  auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  // The files are written in key order; another order is sorted, equal keys
  // kept in the order they came.
  if (!std::is_sorted(lines.begin(), lines.end(), byKey)) std::stable_sort(lines.begin(), lines.end(), byKey);
  auto get = [&](const char* k) -> std::string_view {
    const std::pair<std::string_view, std::string_view> probe(k, std::string_view());
    // upper_bound lands just behind the last line with this key, so the entry before it is the
    // latest one: after mtu=1500 and mtu=9000 the lookup gives 9000. At begin there is no entry
    // before it, which has to be tested before std::prev.
    auto it = std::upper_bound(lines.begin(), lines.end(), probe, byKey);
    if (it == lines.begin() || std::prev(it)->first != probe.first) return std::string_view("");
    return std::prev(it)->second;
  };
  if (ifindex != nullptr) {
    const std::string_view v = get("ifindex");
    *ifindex = ParseU64(v.data(), v.data() + v.size(), 0);
  }
  return DescFrom(get);
}

}  // namespace sim

// Fills only what the builder left open: empty text, zero numbers, a negative fibre. The order
// matters, as later defaults are made from earlier ones: the bus address gives the MAC and BAR 0,
// the vendor gives the subsystem vendor, the permanent MAC gives the current, iSCSI and FCoE ones,
// the speed list gives the speed, and BAR 0 gives BAR 1.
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
    // The first byte 02 marks a locally administered address. The last three are the low byte of
    // the domain, the bus, and device and function packed as in PCI: 0000:01:03.1 gives
    // 02:1e:6b:00:01:19.
    snprintf(mac, sizeof mac, "02:1e:6b:%02x:%02x:%02x", dom & 0xFF, bus, (dev << 3) | fn);
    d->permMac = mac;
  }
  if (d->currentMac.empty()) d->currentMac = d->permMac;
  uint8_t mac[6];
  bool offload = d->family == SimFamily::kSecondGen || d->family == SimFamily::kMorvik ||
                 d->family == SimFamily::kZr4;
  // When the permanent MAC cannot be parsed, the storage MACs stay as the builder left them.
  if (offload && sim::ParseMac(d->permMac, mac)) {
    // The builder's rule: the port MAC with its last byte XOR 1 (iSCSI), XOR 2 (FCoE).
    if (d->iscsiMac.empty()) {
      mac[5] ^= 0x01;
      d->iscsiMac = sim::FormatMac(mac);
      // Takes the iSCSI change back, so that FCoE starts from the port's own MAC: a last byte of
      // 00 gives 01 and 02. Without this step FCoE would get 03.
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
  // Picks the highest supported speed; speedMbps is 0 here, so it can serve as the running
  // maximum. With an empty list it stays 0.
  if (d->speedMbps == 0)
    for (uint32_t s : d->speedsMbps) d->speedMbps = s > d->speedMbps ? s : d->speedMbps;
  // Zero is a real answer here, not fibre, so only a negative value counts as open.
  if (d->fibre < 0) d->fibre = f.fibre ? 1 : 0;
  if (d->bar0 == 0) {
    // Domain, bus, device and function form one number, and each step of it moves BAR 0 by 16 MiB,
    // which keeps functions at different addresses apart. For 0000:01:00.1 the slot is 0x101 and
    // BAR 0 becomes 0x4101000000. The driver finds an adapter by these addresses when /dev/mem is
    // mapped.
    uint64_t slot = (static_cast<uint64_t>(dom) << 16) | (bus << 8) | (dev << 3) | fn;
    d->bar0 = 0x4000000000ull + slot * 0x1000000ull;
  }
  if (d->bar1 == 0) d->bar1 = d->bar0 + kSimBar0Size;
  if (d->nvramSize == 0) d->nvramSize = f.nvramSize;
}

}  // namespace vtdm
