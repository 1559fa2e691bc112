// "cfg iSCSIMgmt": the parameter table of an iSCSI device, its display and
// the change of one parameter.
#include "IscsiMgmt.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliStatus.h"
#include "DataContainer.h"
#include "Function.h"
#include "Host.h"
#include "Storage.h"
#include "Utility.h"

namespace {

constexpr int kIscsiMgmtReadFailed = 6;
constexpr int kStatusSaveFailed = 10;
constexpr int kStatusReadOnly = 20;
constexpr int kStatusBadParam = 23;
constexpr int kIscsiMgmtStatusBadValue = 24;
constexpr int kStatusNoIpv6 = 29;
constexpr int kIscsiMgmtStatusBadAddress = 35;
constexpr int kIscsiMgmtStatusDuplicate = 36;
constexpr int kIscsiMgmtStatusBadMask = 40;
constexpr int kIscsiMgmtStatusNoObject = 1041;
constexpr int kStatusNeedsLogout = 1066;
constexpr int kStatusNeedsRelogin = 1067;
// The prefix length of an address that has none; FillEntries then leaves out its prefix line.
constexpr uint32_t kNoPrefix = 0xFFFFFFFFu;

// Output beyond 1023 characters is cut off, so long texts are built by joining several results and
// not in one call.
std::string Fmt(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

bool IscsiMgmtSame(const TslyStringT<char>& a, const char* b) { return a.CompareNoCase(b) == 0; }

// The std::string is made while the temporary that owns the characters still exists, so the result
// may be kept.
std::string V4(uint32_t number) { return gUtil.IPv4ToString(number).GetString(); }
std::string V6(const uint8_t* address) { return gUtil.IPv6ToString(address).GetString(); }

// The rule of a parameter name: exact, or a prefix followed by an index.
struct NameRule {
  const char* name;
  bool prefix;
};

// For a prefix rule the index is the number after the name: "IPV4ADDR12" gives 12, and plain
// "IPV4ADDR" gives 0, as atoi of an empty text is 0. index is left alone when nothing matches, so
// it must be read after a true result.
bool Matches(const TslyStringT<char>& name, const NameRule& rule, size_t& index) {
  const size_t n = strlen(rule.name);
  if (!rule.prefix) {
    index = 0;
    return IscsiMgmtSame(name, rule.name);
  }
  // The length is tested first, so that the text after the prefix can be taken from position n on.
  if (static_cast<size_t>(name.GetLength()) < n || strncasecmp(name.GetString(), rule.name, n) != 0) return false;
  index = static_cast<size_t>(atoi(name.GetString() + n));
  return true;
}

}  // namespace

// A dotted mask whose leading run of ones is 8 to 32 bits long with only
// zeros after it.
bool IscsiMgmt::IsSubnetMask(const char* text) {
  // Filled by the parser below.
  uint32_t number = 0;
  if (!gUtil.ParseIPv4Address(text, &number)) return false;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&number);
  // The bytes are put together in memory order with the first as the highest, so the result is the
  // same whatever the machine's byte order.
  const uint32_t bits = static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
  int ones = 0;
  while (ones < 32 && (bits & (0x80000000u >> ones)) != 0) ++ones;
  if (ones < 8) return false;
  // 32 ones are accepted before the shift, because shifting a 32-bit value by 32 is undefined in
  // C++.
  return ones == 32 || (bits & (0xFFFFFFFFu >> ones)) == 0;
}

// The selection is looked up anew at each call, and another type of object gives null, so callers
// must test the result.
iSCSI* IscsiMgmt::Device() {
  DataObject* object = GetSelectedObject();
  return object != nullptr && object->GetType() == kObjIscsi ? static_cast<iSCSI*>(object) : nullptr;
}

Host* IscsiMgmt::HostOfDevice() {
  iSCSI* device = Device();
  Host* host = nullptr;
  if (device == nullptr || device->GetHost(host) != 0) return nullptr;
  return host;
}

// Fills the state that the display and change methods read, so it has to succeed before them. When
// a read fails it returns 6 before FillEntries, although some members may already hold new values.
int IscsiMgmt::LoadParams() {
  Host* host = HostOfDevice();
  if (host == nullptr) return kIscsiMgmtReadFailed;
  privileged = host->HasAdminPrivilege();
  // Not tested for null, because HostOfDevice gives a host just when there is a device.
  iSCSI* device = Device();
  if (device->GetGeneralConfig(config) != 0) return kIscsiMgmtReadFailed;
  if (host->GetSystemInfo(sysInfo) != 0) return kIscsiMgmtReadFailed;
  // Must follow GetSystemInfo, which fills the sysInfo that is examined here.
  supportedRelease = Windows() || gUtil.IsSupportedLinuxRelease(sysInfo);
  flaggedIPv4 = device->HasFlaggedIPv4Address();
  flaggedIPv6 = device->HasFlaggedIPv6Address();
  Function* function = dynamic_cast<Function*>(device->GetParent());
  bootDevice = function != nullptr && (function->IsBootDev() || function->IsISCSIBootDevHBA());
  // Last, because the entries are made from the privilege, the configuration and the boot flag set
  // above.
  FillEntries();
  return 0;
}

// Derives the display entries from config: the text, the accepted values and whether the entry is
// shown on this system. It also numbers the IPv6 addresses, gateways and iface files, and
// setIscsiParamInfo later resolves the index in a parameter name by the same numbering.
void IscsiMgmt::FillEntries() {
  const bool dhcp4 = config.ipv4Dhcp == 1;
  const bool windows = Windows();
  // Fetching an entry through this also sets its read-only flag, which setIscsiParamInfo checks
  // before a change.
  auto entry = [this](int id) -> IscsiMgmtParamEntry& {
    IscsiMgmtParamEntry& e = params[id];
    e.readOnly = !privileged;
    return e;
  };
  IscsiMgmtParamEntry& vlan = entry(kIscsiVlanId);
  vlan.label = Fmt("%s (%s)", "Vlan ID", "VLANID");
  vlan.separator = ":\t\t\t\t";
  vlan.current = Fmt("%d", static_cast<int>(config.vlanId));
  vlan.validSetting = "Valid setting:\t\t\t0 to 4094\n";
  // Hidden for a boot device, for which setIscsiParamInfo refuses VLANID as well.
  vlan.shown = windows && !bootDevice;

  IscsiMgmtParamEntry& v4dhcp = entry(kIscsiIpv4Dhcp);
  v4dhcp.label = Fmt("  %s (%s)", "IPv4 DHCP", "IPV4DHCP");
  v4dhcp.separator = ":\t\t\t\t";
  v4dhcp.current = dhcp4 ? "Enable" : "Disable";
  // "Disable" is not offered because setting it is refused; a static IPV4ADDR is what turns DHCP
  // off.
  v4dhcp.validSetting = Fmt("Valid setting:\t\t\t%s\n", "Enable");
  v4dhcp.shown = windows;

  IscsiMgmtParamEntry& v4addr = entry(kIscsiIpv4Addr);
  if (windows) {
    v4addr.label = Fmt("  %s (%s)", "IPv4 Address", "IPV4ADDR");
    v4addr.separator = ":\t\t\t";
  }
  // The text stays without a value unless there is exactly one static address.
  if (config.ipv4Addresses.size() == 1 && !dhcp4) v4addr.current = V4(config.ipv4Addresses[0]);
  v4addr.validSetting = Fmt("Valid setting:\t\t\t%s\n", "IP address in dotted-decimal notation");
  v4addr.shown = windows && !dhcp4;

  IscsiMgmtParamEntry& mask = entry(kIscsiIpv4Mask);
  mask.label = Fmt("  %s (%s)", "IPv4 Subnet Mask", "IPV4MASK");
  mask.separator = ":\t\t\t";
  // With DHCP on, or with no mask or several of them, the entry is hidden. The gateway below
  // follows the same rule and needs Windows besides.
  const bool oneMask = !dhcp4 && config.ipv4SubnetMasks.size() == 1;
  if (oneMask) mask.current = V4(config.ipv4SubnetMasks[0]);
  mask.validSetting = Fmt("Valid setting:\t\t\t%s\n", "Subnet Mask in dotted-decimal notation");
  mask.shown = oneMask;

  IscsiMgmtParamEntry& gateway = entry(kIscsiIpv4Gateway);
  gateway.label = Fmt("  %s (%s)", "IPv4 Default Gateway", "IPV4GATEWAY");
  gateway.separator = ":\t\t";
  const bool oneGateway = !dhcp4 && windows && config.ipv4DefaultGateways.size() == 1;
  if (oneGateway) gateway.current = V4(config.ipv4DefaultGateways[0]);
  gateway.validSetting = Fmt("Valid setting:\t\t\t%s\n", "Default Gateway in dotted-decimal notation");
  gateway.shown = oneGateway;

  const std::string enableDisable = Fmt("Valid setting:\t\t\t%s\n\t\t\t\t%s\n", "Disable", "Enable");
  IscsiMgmtParamEntry& v6dhcp = entry(kIscsiIpv6Dhcp);
  if (windows) v6dhcp.label = Fmt("  %s (%s)", "IPv6 DHCP", "IPV6DHCP");
  v6dhcp.separator = ":\t\t\t\t";
  v6dhcp.current = config.ipv6Dhcp == 1 ? "Enable" : "Disable";
  v6dhcp.validSetting = enableDisable;
  v6dhcp.shown = windows;

  IscsiMgmtParamEntry& pra = entry(kIscsiIpv6Pra);
  // While DHCP is not 0 the label leaves out the name IPV6PRA, matching setIscsiParamInfo, which
  // refuses that parameter while DHCP is 1.
  if (config.ipv6Dhcp != 0) {
    pra.label = Fmt("  %s", "IPv6 Process Router Advertisements");
    pra.separator = ":\t\t";
  } else {
    pra.label = Fmt("  %s (%s)", "IPv6 Process Router Advertisements", "IPV6PRA");
    pra.separator = ":\t";
  }
  pra.current = config.routerAdvertisements == 1 ? "Enable" : "Disable";
  pra.validSetting = enableDisable;
  pra.shown = windows;

  IscsiMgmtParamEntry& v6addr = entry(kIscsiIpv6Addr);
  IscsiMgmtParamEntry& prefix = entry(kIscsiIpv6Pl);
  v6addr.label = Fmt("  %s (%s)", "IPv6 Address", "IPV6ADDR");
  v6addr.validSetting = "Valid setting:\t\t\tA valid IPv6 Address or NULL string\n";
  prefix.validSetting = "Valid setting:\t\t\t0 to 127\n";
  // With DHCP on and no address obtained yet there is nothing to show; with DHCP off an empty list
  // is still shown, as the blank lines made below.
  v6addr.shown = prefix.shown = windows && !(config.ipv6Dhcp == 1 && config.ipv6Addresses.empty());
  if (v6addr.shown) {
    ipv6Addresses.clear();
    for (size_t i = 0; i < config.ipv6Addresses.size(); ++i) {
      const IscsiIPv6Address& a = config.ipv6Addresses[i];
      v6addr.current += Fmt("\r\n   %s (%s%d)", "IPv6 Address", "IPV6ADDR", static_cast<int>(i));
      v6addr.current += Fmt(":\t\t\t%s\n", V6(a.address).c_str());
      // The key is the number printed in the name: the second address appears as IPV6ADDR1 and
      // "IPV6ADDR1" later selects key 1. Keys run from 0 without gaps.
      ipv6Addresses[static_cast<unsigned>(i)] = a;
      // An address without a prefix length gets no IPV6PL line, but it keeps its number, so later
      // names do not shift.
      if (a.prefixLength != kNoPrefix) {
        v6addr.current += Fmt("   %s (%s%d)", "Subnet Prefix Length", "IPV6PL", static_cast<int>(i));
        v6addr.current += Fmt(":\t\t%d\n", static_cast<int>(a.prefixLength));
        prefix.current += Fmt(":\t\t%d\n", static_cast<int>(a.prefixLength));
      }
    }
    if (config.ipv6Addresses.empty()) {
      v6addr.current = ":\t\t\t\t\n";
      if (windows) v6addr.current += Fmt("   %s (%s)", "Subnet Prefix Length", "IPV6PL") + Fmt(":\t\t%d\n", 0);
      prefix.current = Fmt(":\t\t%d\n", 0);
    }
  }

  IscsiMgmtParamEntry& v6dg = entry(kIscsiIpv6Dg);
  v6dg.label = Fmt("  %s (%s)", "IPv6 Default Gateway", "IPV6DG");
  v6dg.validSetting = "Valid setting:\t\t\tA valid IPv6 Address or NULL string\n";
  v6dg.shown = windows && !(config.ipv6Dhcp == 1 && config.ipv6Gateways.empty());
  ipv6Gateways.clear();
  for (size_t i = 0; i < config.ipv6Gateways.size(); ++i) {
    v6dg.current += Fmt("\r\n   %s (%s%d)", "IPv6 Default Gateway", "IPV6DG", static_cast<int>(i));
    v6dg.current += Fmt(":\t\t%s\n", V6(config.ipv6Gateways[i].address).c_str());
    // Same numbering as for the addresses, so IPV6DG0 is the first gateway.
    ipv6Gateways[static_cast<unsigned>(i)] = config.ipv6Gateways[i];
  }
  if (config.ipv6Gateways.empty()) v6dg.current = ":\t\t\t\t\n";

  IscsiMgmtParamEntry& mtu = entry(kIscsiMtu);
  // This changes config itself, not just the text. A later "MTU 1500" then counts as no change,
  // and copies made for a save carry 1500 in place of 0.
  if (config.mtu == 0) config.mtu = 1500;
  mtu.label = Fmt("%s (%s)", "Jumbo Mtu", "MTU");
  mtu.separator = ":\t\t\t\t";
  mtu.current = Fmt("%d", static_cast<int>(config.mtu));
  mtu.validSetting = Fmt("Valid setting:\t\t\t%s\n", "1500 to 9600");
  mtu.shown = windows;

  dhcp4Ifaces.clear();
  static4Ifaces.clear();
  dhcp6Ifaces.clear();
  static6Ifaces.clear();
  for (const auto& file : config.ifaceFiles) {
    const IFaceFileSettings& s = file.second;
    // Category 1 is DHCP and 2 a static address, as editIFaceFile sets them; a file of another
    // category enters no list and so has no indexed name. The position in its list becomes the
    // file's index.
    if (s.ipCategory == 1) (s.isIPv4 ? dhcp4Ifaces : dhcp6Ifaces).push_back(file.first);
    if (s.ipCategory == 2) (s.isIPv4 ? static4Ifaces : static6Ifaces).push_back(file.first);
  }
  FillIfaceBlock(kIscsiIfIpv4Dhcp, dhcp4Ifaces);
  FillIfaceBlock(kIscsiIfIpv4Addr, static4Ifaces);
  FillIfaceBlock(kIscsiIfIpv6Dhcp, dhcp6Ifaces);
  FillIfaceBlock(kIscsiIfIpv6Addr, static6Ifaces);
}

// Writes the whole block into current, heading included, so label and separator are not set here.
// The text is assigned anew at the start and then appended to.
void IscsiMgmt::FillIfaceBlock(int id, const std::vector<std::string>& names) {
  static const struct {
    int id;
    const char* heading;
    const char* key;
    const char* prefix;  // of the indexed names: DHCP4, DHCP6, IPV4, IPV6
  } kBlocks[] = {{kIscsiIfIpv4Dhcp, "IPv4 DHCP", "IFIPV4DHCP", "DHCP4"},
                 {kIscsiIfIpv4Addr, "IPv4 Address", "IFIPV4ADDR", "IPV4"},
                 {kIscsiIfIpv6Dhcp, "IPv6 DHCP", "IFIPV6DHCP", "DHCP6"},
                 {kIscsiIfIpv6Addr, "IPv6 Address", "IFIPV6ADDR", "IPV6"}};
  // An id outside the table would use the first block; the four calls in FillEntries pass ids that
  // are in it.
  const auto* block = &kBlocks[0];
  for (const auto& b : kBlocks)
    if (b.id == id) block = &b;
  IscsiMgmtParamEntry& e = params[id];
  e.readOnly = !privileged;
  e.shown = Linux() && !names.empty();
  e.current = Fmt("  %s (%s)\n", block->heading, block->key);
  if (names.empty()) {
    e.current += ":\t\t\t\t\n";
    return;
  }
  const std::string p = block->prefix;
  for (size_t i = 0; i < names.size(); ++i) {
    const auto found = config.ifaceFiles.find(names[i]);
    // A skipped name still uses up its position, so the numbers printed agree with those IfaceAt
    // looks up in the same list.
    if (names[i].empty() || found == config.ifaceFiles.end()) continue;
    const IFaceFileSettings& s = found->second;
    const int k = static_cast<int>(i);
    std::string& v = e.current;
    v += Fmt("\n   %s", "IFace File Name") + Fmt(":\t\t\t\t%s", names[i].c_str());
    if (id == kIscsiIfIpv4Dhcp || id == kIscsiIfIpv6Dhcp) {
      // The key is joined from prefix, field and position: the first DHCP IPv4 file shows
      // DHCP4INAME0, a name kIfaceRules accepts.
      v += Fmt("\n   %s (%s%d)", "Initiator Name", (p + "INAME").c_str(), k) + Fmt(":\t\t%s", s.initiatorName.c_str());
      v += Fmt("\n   %s (%s%d)", "IFace Vlan ID", (p + "VLANID").c_str(), k) + Fmt(":\t\t%d\n", s.vlanId);
      v += Fmt("   %s (%s%d)", "IFace Num", (p + "IFNUM").c_str(), k) + Fmt(":\t\t\t%d\n", s.ifaceNumber);
    } else if (id == kIscsiIfIpv4Addr) {
      v += Fmt("\r\n   %s (%s%d)", "IPv4 Address", "IPV4ADDR", k) + Fmt(":\t\t\t%s\n", s.ipv4Address.c_str());
      v += Fmt("   %s (%s%d)", "IPv4 Subnet Mask", "IPV4MASK", k) + Fmt(":\t\t%s\n", s.ipv4SubnetMask.c_str());
      v += Fmt("   %s (%s%d)", "Initiator Name", "IPV4INAME", k) + Fmt(":\t\t\t%s\n", s.initiatorName.c_str());
      v += Fmt("   %s (%s%d)", "IFace Vlan ID", "IPV4VLANID", k) + Fmt(":\t\t\t%d\n", s.vlanId);
      v += Fmt("   %s (%s%d)", "IFace Num", "IPV4IFNUM", k) + Fmt(":\t\t\t%d\n", s.ifaceNumber);
    } else {
      v += Fmt("\r\n   %s (%s%d)", "IPv6 Address", "IPV6ADDR", k) + Fmt(":\t\t\t%s\n", V6(s.ipv6Address).c_str());
      v += Fmt("   %s (%s%d)", "Subnet Prefix Length", "IPV6PL", k) + Fmt(":\t\t%d\n", s.ipv6PrefixLength);
      v += Fmt("   %s (%s%d)", "Initiator Name", "IPV6INAME", k) + Fmt(":\t\t\t%s", s.initiatorName.c_str());
      v += Fmt("\n   %s (%s%d)", "IFace Vlan ID", "IPV6VLANID", k) + Fmt(":\t\t\t%d\n", s.vlanId);
      v += Fmt("   %s (%s%d)", "IFace Num", "IPV6IFNUM", k) + Fmt(":\t\t\t%d\n", s.ifaceNumber);
    }
    v += Fmt("   %s", "Jumbo Mtu") + Fmt(":\t\t\t\t\t%d\n", s.mtu);
  }
}

// A hidden entry prints nothing at all, so the caller can list parameters without testing the
// system or the settings.
void IscsiMgmt::ShowParamLine(int id) {
  const IscsiMgmtParamEntry& e = params[id];
  if (e.shown) LogPrintf(kColourPlain, "%s%s%s\n", e.label.c_str(), e.separator.c_str(), e.current.c_str());
}

void IscsiMgmt::ShowParamDetail(int id) {
  const IscsiMgmtParamEntry& e = params[id];
  // DisplayParam still returns 0 in this case, so a known but hidden parameter gives neither
  // output nor an error.
  if (!e.shown) return;
  LogPrintf(kColourPlain, "\n%s\n", e.label.c_str());
  LogPrintf(kColourPlain, "--------------------------------------------------\n");
  LogPrintf(kColourPlain, "Current setting:\t\t%s\n", e.current.c_str());
  LogPrintf(kColourPlain, "%s\n", e.validSetting.c_str());
}

// Needs a successful LoadParams. A family with a flagged address is left out together with its
// heading. The prefix lengths have no line of their own, because FillEntries puts them into the
// IPV6ADDR text.
int IscsiMgmt::DisplayAllParams() {
  LogPrintf(kColourPlain, "\n%s\n", "iSCSI Management");
  LogPrintf(kColourPlain, "----------------\n");
  ShowParamLine(kIscsiVlanId);
  ShowParamLine(kIscsiMtu);
  if (!flaggedIPv4) {
    LogPrintf(kColourPlain, "%s:\n", "IPv4 Configurations");
    if (Windows())
      for (int id : {kIscsiIpv4Dhcp, kIscsiIpv4Addr, kIscsiIpv4Mask, kIscsiIpv4Gateway}) ShowParamLine(id);
    else if (Linux())
      for (int id : {kIscsiIfIpv4Dhcp, kIscsiIfIpv4Addr}) ShowParamLine(id);
  }
  if (!flaggedIPv6) {
    LogPrintf(kColourPlain, "%s:\n", "IPv6 Configurations");
    if (Windows())
      for (int id : {kIscsiIpv6Dhcp, kIscsiIpv6Pra, kIscsiIpv6Addr, kIscsiIpv6Dg}) ShowParamLine(id);
    else if (Linux())
      for (int id : {kIscsiIfIpv6Dhcp, kIscsiIfIpv6Addr}) ShowParamLine(id);
  }
  return 0;
}

// The names in the table must match in full, so an indexed name such as IPV4ADDR0 is not found
// there and goes on to DisplayIfaceParam.
int IscsiMgmt::DisplayParam(const TslyStringT<char>& name) {
  static const struct {
    const char* name;
    int id;
    int family;  // 4 or 6: hidden while that family has a flagged address
  } kNames[] = {{"VLANID", kIscsiVlanId, 0},         {"MTU", kIscsiMtu, 0},
                {"IPV4DHCP", kIscsiIpv4Dhcp, 4},     {"IPV4ADDR", kIscsiIpv4Addr, 4},
                {"IPV4MASK", kIscsiIpv4Mask, 4},     {"IPV4GATEWAY", kIscsiIpv4Gateway, 4},
                {"IPV6DHCP", kIscsiIpv6Dhcp, 6},     {"IPV6PRA", kIscsiIpv6Pra, 6},
                {"IPV6ADDR", kIscsiIpv6Addr, 6},     {"IPV6PL", kIscsiIpv6Pl, 6},
                {"IPV6DG", kIscsiIpv6Dg, 6},         {"IFIPV4DHCP", kIscsiIfIpv4Dhcp, 0},
                {"IFIPV4ADDR", kIscsiIfIpv4Addr, 0}, {"IFIPV6DHCP", kIscsiIfIpv6Dhcp, 0},
                {"IFIPV6ADDR", kIscsiIfIpv6Addr, 0}};
  for (const auto& n : kNames) {
    if (!IscsiMgmtSame(name, n.name)) continue;
    // Leaves the loop without showing the entry; the name then gets its chance with
    // DisplayIfaceParam and is otherwise reported as unknown.
    if ((n.family == 4 && flaggedIPv4) || (n.family == 6 && flaggedIPv6)) break;
    ShowParamDetail(n.id);
    return 0;
  }
  if (DisplayIfaceParam(name) == 0) return 0;
  LogPrintf(kColourError, "Unknown parameter %s\n", name.GetString());
  return kCliStatusImproperUsage;
}

// Saves the changed copy and turns the model's result into a status and a message. config is not
// updated, so the loaded settings stay the old ones until they are read again.
int IscsiMgmt::CommitConfig(const IscsiGeneralSettings& changed) {
  iSCSI* device = Device();
  // A missing device is given a result code too, so the handling below needs no case of its own
  // for it.
  const uint32_t result = device == nullptr ? kModelNoImp : device->SaveGeneralConfig(changed);
  if (result == 149) {
    LogPrintf(kColourError,
              "iSCSI Configuration failed due to existing session. Please logout the session and try again.\n");
    return kStatusNeedsLogout;
  }
  // The settings are saved in this case although the status is not 0; running sessions keep the
  // old ones until a new login.
  if (result == 150) {
    LogPrintf(kColourWarning,
              "iSCSI Configuration is successful. However, you must logout the running sessions then log back in "
              "for the new settings to take affect.\n");
    return kStatusNeedsRelogin;
  }
  if (result != 0 && result != kModelRestartNeeded) {
    TslyDebugPelorCli::Print(kCliLogDebug, "pISCSI->SaveGeneralConfig failed\n");
    return kStatusSaveFailed;
  }
  // Just 0 and kModelRestartNeeded reach this line, so the mark is set for the second and cleared
  // for the first.
  DataContainer::GetInstance()->SetRebootRequired(result == kModelRestartNeeded);
  if (result == kModelRestartNeeded) {
    LogPrintf(kColourError, "You must restart your computer for the new settings to take effect.\n");
    return kStatusSaveFailed;
  }
  return 0;
}

// Asks about the host's own addresses, then the iSCSI devices with this one passed along, and on
// Windows the teams as well. Without a host the answer is false, so callers check the host
// beforehand, as setIscsiParamInfo does on entry.
bool IscsiMgmt::IPv4InUse(uint32_t address) {
  Host* host = HostOfDevice();
  if (host == nullptr) return false;
  return host->IsIPv4AddressUsedByHost(address) || host->IsIPv4AddressUsedByIscsi(address, Device()) ||
         (Windows() && host->IsIPv4AddressUsedByTeam(address));
}

bool IscsiMgmt::IPv6InUse(const uint8_t* address) {
  Host* host = HostOfDevice();
  if (host == nullptr) return false;
  return host->IsIPv6AddressUsedByHost(address) || host->IsIPv6AddressUsedByIscsi(address, Device()) ||
         (Windows() && host->IsIPv6AddressUsedByTeam(address));
}

// Finds the file by its number in one of the lists and marks it changed, so copy must be the local
// one and not config. The pointer leads into copy and must not outlive it.
IFaceFileSettings* IscsiMgmt::IfaceAt(IscsiGeneralSettings& copy, const std::vector<std::string>& names, size_t k) {
  // This also stops a negative index: "IPV4VLANID-1" gives -1, which becomes the largest size_t
  // and is refused as out of range.
  if (k >= names.size() || names[k].empty()) return nullptr;
  const auto found = copy.ifaceFiles.find(names[k]);
  if (found == copy.ifaceFiles.end()) return nullptr;
  found->second.changeState = 1;
  return &found->second;
}

// Tries the rules from top to bottom, and the first one that takes the name decides the result. A
// rule checks the read-only flag, then the value, changes the copy w and hands it to CommitConfig.
// Rules for a family with a flagged address are passed over, so such a name can reach the end and
// return 23.
int IscsiMgmt::setIscsiParamInfo(const TslyStringT<char>& name, const TslyStringT<char>& text) {
  if (Device() == nullptr || HostOfDevice() == nullptr) return kIscsiMgmtStatusNoObject;
  TslyDebugPelorCli::Print(kCliLogDebug, "setIscsiParamInfo: param = %s, value = %s\n", name.GetString(),
                           text.GetString());
  IscsiGeneralSettings w = config;
  const char* value = text.GetString();
  const bool windows = Windows();
  const bool linux = Linux();

  // The iface-file rules: a list, the entry whose read-only flag counts,
  // and what the value sets.
  enum Field { kVlan, kIfNum, kIName };
  // One row covers a name with its index: "IPV6IFNUM2" with value "5" uses list 1, takes the third
  // static IPv6 file and sets its iface number to 5.
  static const struct {
    NameRule rule;
    int list;  // 0 static4, 1 static6, 2 dhcp4, 3 dhcp6
    int entry;
    Field field;
  } kIfaceRules[] = {
      {{"IPV4VLANID", true}, 0, kIscsiIpv4Addr, kVlan}, {{"IPV4IFNUM", true}, 0, kIscsiIpv4Addr, kIfNum},
      {{"IPV4INAME", true}, 0, kIscsiIpv4Addr, kIName}, {{"IPV6VLANID", true}, 1, kIscsiIpv6Addr, kVlan},
      {{"IPV6IFNUM", true}, 1, kIscsiIpv6Addr, kIfNum}, {{"IPV6INAME", true}, 1, kIscsiIpv6Addr, kIName},
      {{"DHCP4VLANID", true}, 2, kIscsiIpv4Dhcp, kVlan}, {{"DHCP4IFNUM", true}, 2, kIscsiIpv4Dhcp, kIfNum},
      {{"DHCP4INAME", true}, 2, kIscsiIpv4Dhcp, kIName}, {{"DHCP6VLANID", true}, 3, kIscsiIpv6Dhcp, kVlan},
      {{"DHCP6IFNUM", true}, 3, kIscsiIpv6Dhcp, kIfNum}, {{"DHCP6INAME", true}, 3, kIscsiIpv6Dhcp, kIName},
  };
  // Prints the refusal itself, so the rules just return the status.
  auto readOnly = [this](int id) {
    if (!params[id].readOnly) return false;
    LogPrintf(kColourError, "%s\n", CliStatusText(kStatusReadOnly));
    return true;
  };
  size_t k = 0;

  if (Matches(name, {"VLANID", false}, k)) {
    if (bootDevice) {
      LogPrintf(kColourError, "%s", CliStatusText(kStatusBadParam));
      return kStatusBadParam;
    }
    if (readOnly(kIscsiVlanId)) return kStatusReadOnly;
    // Both tests are needed: the digits rule out signs and trailing text, the limit refuses 4095
    // and above.
    if (!gUtil.IsAllDigits(value) || atol(value) > 4094) return kIscsiMgmtStatusBadValue;
    const uint32_t vlan = static_cast<uint32_t>(atoi(value));
    // An unchanged value returns success without a save, which avoids the complaint about running
    // sessions. MTU does the same.
    if (vlan == config.vlanId) return 0;
    w.vlanId = vlan;
    return CommitConfig(w);
  }
  if (Matches(name, {"MTU", false}, k)) {
    if (readOnly(kIscsiMtu)) return kStatusReadOnly;
    const long mtu = atol(value);
    if (!gUtil.IsAllDigits(value) || mtu < 1500 || mtu > 9600) return kIscsiMgmtStatusBadValue;
    if (static_cast<uint32_t>(mtu) == config.mtu) return 0;
    w.mtu = static_cast<uint32_t>(mtu);
    return CommitConfig(w);
  }
  if (!flaggedIPv4 && Matches(name, {"IPV4DHCP", false}, k)) {
    if (readOnly(kIscsiIpv4Dhcp)) return kStatusReadOnly;
    if (IscsiMgmtSame(text, "Enable")) {
      w.ipv4Dhcp = 1;
      return CommitConfig(w);
    }
    // "Disable" gets the advice to set an address, but still returns 24 like an unknown word, as
    // nothing was changed.
    if (IscsiMgmtSame(text, "Disable"))
      LogPrintf(kColourPlain,
                "Please use IPV4ADDR to set the static IPv4 address.\nIt will disable the IPV4DHCP automatically. \n");
    return kIscsiMgmtStatusBadValue;
  }
  // The longer names first: IPV4VLANID and the like share their first letters.
  for (const auto& r : kIfaceRules) {
    if (!Matches(name, r.rule, k)) continue;
    if (readOnly(r.entry)) return kStatusReadOnly;
    // The order must follow the list numbers in kIfaceRules, as r.list is the index here.
    const std::vector<std::string>* lists[] = {&static4Ifaces, &static6Ifaces, &dhcp4Ifaces, &dhcp6Ifaces};
    // A VLAN ID or iface number is a number: "abc" is refused, never taken
    // as 0.
    if (r.field != kIName && (!gUtil.IsAllDigits(value) || *value == '\0')) return kIscsiMgmtStatusBadValue;
    if (r.field == kVlan && atol(value) > 4094) return kIscsiMgmtStatusBadValue;
    // Looked up after the value checks. An index beyond the list, such as 3 with two files, gives
    // null and status 23.
    IFaceFileSettings* file = IfaceAt(w, *lists[r.list], k);
    if (file == nullptr) return kStatusBadParam;
    if (r.field == kVlan) file->vlanId = atoi(value);
    if (r.field == kIfNum) file->ifaceNumber = atoi(value);
    if (r.field == kIName) file->initiatorName = value;
    return CommitConfig(w);
  }
  if (!flaggedIPv4 && Matches(name, {"IPV4ADDR", true}, k)) {
    if (readOnly(kIscsiIpv4Addr)) return kStatusReadOnly;
    uint32_t number = 0;
    if (!gUtil.IsValidIPv4Address(value, &number)) {
      LogPrintf(kColourError, "IPv4 - Invalid IP Address\n");
      return kIscsiMgmtStatusBadAddress;
    }
    if (IPv4InUse(number)) {
      LogPrintf(kColourError, "IPv4 - Duplicate IP Address\n");
      return kIscsiMgmtStatusDuplicate;
    }
    if (windows) {
      // On Windows the index has no effect: the whole list is replaced by this one address.
      w.ipv4Addresses.assign(1, number);
    } else if (linux) {
      IFaceFileSettings* file = IfaceAt(w, static4Ifaces, k);
      if (file == nullptr) return kStatusBadParam;
      file->ipv4Address = V4(number);
    }
    // Setting a static address turns DHCP off in the same save, as the advice under IPV4DHCP
    // promises.
    w.ipv4Dhcp = 0;
    return CommitConfig(w);
  }
  // This exact rule has to stand before the indexed one below, which would take plain "IPV4MASK"
  // as index 0.
  if (!flaggedIPv4 && Matches(name, {"IPV4MASK", false}, k)) {
    if (readOnly(kIscsiIpv4Mask)) return kStatusReadOnly;
    if (!IsSubnetMask(value)) {
      LogPrintf(kColourError, "IPv4 Subnet Mask - %s\n", CliStatusText(kIscsiMgmtStatusBadMask));
      return kIscsiMgmtStatusBadMask;
    }
    uint32_t number = 0;
    // The result is not tested, because IsSubnetMask has already parsed the same text.
    gUtil.ParseIPv4Address(value, &number);
    w.ipv4SubnetMasks.assign(1, number);
    return CommitConfig(w);
  }
  if (!flaggedIPv4 && supportedRelease && Matches(name, {"IPV4MASK", true}, k)) {
    if (readOnly(kIscsiIpv4Addr)) return kStatusReadOnly;
    if (!IsSubnetMask(value)) {
      LogPrintf(kColourError, "IPv4 Subnet Mask - %s\n", CliStatusText(kIscsiMgmtStatusBadMask));
      return kIscsiMgmtStatusBadMask;
    }
    if (k >= w.ipv4SubnetMasks.size()) {
      LogPrintf(kColourError, "Invalid parameter %s\n", name.GetString());
      return kStatusBadParam;
    }
    uint32_t number = 0;
    gUtil.ParseIPv4Address(value, &number);
    if (windows) {
      w.ipv4SubnetMasks[k] = number;
    } else if (linux) {
      IFaceFileSettings* file = IfaceAt(w, static4Ifaces, k);
      if (file == nullptr) return kStatusBadParam;
      file->ipv4SubnetMask = V4(number);
    }
    return CommitConfig(w);
  }
  if (!flaggedIPv4 && Matches(name, {"IPV4GATEWAY", false}, k)) {
    if (readOnly(kIscsiIpv4Gateway)) return kStatusReadOnly;
    uint32_t number = 0;
    if (!gUtil.IsValidIPv4Address(value, &number)) {
      LogPrintf(kColourError, "IPv4 Default Gateway - %s\n", CliStatusText(kIscsiMgmtStatusBadAddress));
      return kIscsiMgmtStatusBadAddress;
    }
    // Replaces the whole list, so one gateway remains however many were loaded.
    w.ipv4DefaultGateways.assign(1, number);
    return CommitConfig(w);
  }
  if (!flaggedIPv6 && Matches(name, {"IPV6DHCP", false}, k)) {
    if (readOnly(kIscsiIpv6Dhcp)) return kStatusReadOnly;
    if (!IscsiMgmtSame(text, "Enable") && !IscsiMgmtSame(text, "Disable")) return kIscsiMgmtStatusBadValue;
    w.ipv6Dhcp = IscsiMgmtSame(text, "Enable") ? 1 : 0;
    // Turning DHCP on also turns router advertisements on; turning it off leaves them as they are.
    if (w.ipv6Dhcp == 1) w.routerAdvertisements = 1;
    return CommitConfig(w);
  }
  if (!flaggedIPv6 && Matches(name, {"IPV6PRA", false}, k)) {
    if (readOnly(kIscsiIpv6Pra)) return kStatusReadOnly;
    // Refused while DHCP is on, since enabling DHCP fixed this setting to 1.
    if (w.ipv6Dhcp == 1) return kStatusBadParam;
    if (!IscsiMgmtSame(text, "Enable") && !IscsiMgmtSame(text, "Disable")) return kIscsiMgmtStatusBadValue;
    w.routerAdvertisements = IscsiMgmtSame(text, "Enable") ? 1 : 0;
    return CommitConfig(w);
  }
  if (!flaggedIPv6 && Matches(name, {"IPV6ADDR", true}, k)) {
    if (readOnly(kIscsiIpv6Addr)) return kStatusReadOnly;
    if (text.IsEmpty()) return CommitConfig(w);
    IscsiIPv6Address address;
    if (!gUtil.IsValidIPv6Address(value, address.address)) {
      LogPrintf(kColourError, "Invalid IPv6 Address\n");
      return kIscsiMgmtStatusBadAddress;
    }
    // Asked separately because a multicast address can be well formed and so get past the test
    // above.
    if (gUtil.IsIPv6MulticastText(value)) {
      LogPrintf(kColourError, "Multicast IPv6 Address is not supported\n");
      return kIscsiMgmtStatusBadAddress;
    }
    if (IPv6InUse(address.address)) {
      LogPrintf(kColourError, "IPv6 - Duplicate IP Address\n");
      return kIscsiMgmtStatusDuplicate;
    }
    if (windows) {
      // An index past the end is moved to the next free key: with two addresses, IPV6ADDR7 becomes
      // key 2 and adds a third. This keeps the keys without gaps.
      if (k > ipv6Addresses.size()) k = ipv6Addresses.size();
      // A replaced address gets 64 as well, whatever length it had before; IPV6PL can change it
      // afterwards.
      address.prefixLength = 64;
      ipv6Addresses[static_cast<unsigned>(k)] = address;
      // The list to be saved is rebuilt from the map, which holds the other addresses along with
      // the new one.
      w.ipv6Addresses.clear();
      for (const auto& a : ipv6Addresses) w.ipv6Addresses.push_back(a.second);
    } else if (linux) {
      IFaceFileSettings* file = IfaceAt(w, static6Ifaces, k);
      if (file == nullptr) return kStatusBadParam;
      memcpy(file->ipv6Address, address.address, sizeof file->ipv6Address);
    }
    return CommitConfig(w);
  }
  if (!flaggedIPv6 && supportedRelease && Matches(name, {"IPV6PL", true}, k)) {
    if (readOnly(kIscsiIpv6Pl)) return kStatusReadOnly;
    if (w.ipv6Addresses.empty()) {
      LogPrintf(kColourPlain, "IPv6 address is NULL\n");
      return kStatusNoIpv6;
    }
    const int length = atoi(value);
    // 0 to 127, the same range that editIFaceFile takes for "-p".
    if (length < 0 || length > 127) return kIscsiMgmtStatusBadValue;
    if (windows) {
      // Refused here and not moved to the end as for IPV6ADDR: a length needs an existing address,
      // and the map's operator[] would create a blank one for a new key.
      if (k >= ipv6Addresses.size()) {
        LogPrintf(kColourError, "Invalid parameter %s\n", name.GetString());
        return kStatusBadParam;
      }
      ipv6Addresses[static_cast<unsigned>(k)].prefixLength = static_cast<uint32_t>(length);
      w.ipv6Addresses.clear();
      for (const auto& a : ipv6Addresses) w.ipv6Addresses.push_back(a.second);
    } else if (linux) {
      IFaceFileSettings* file = IfaceAt(w, static6Ifaces, k);
      if (file == nullptr) return kStatusBadParam;
      file->ipv6PrefixLength = length;
    }
    return CommitConfig(w);
  }
  if (!flaggedIPv6 && Matches(name, {"IPV6DG", true}, k)) {
    if (readOnly(kIscsiIpv6Dg)) return kStatusReadOnly;
    if (text.IsEmpty()) return CommitConfig(w);
    IscsiIPv6Address gateway;
    if (!gUtil.IsValidIPv6Address(value, gateway.address)) {
      LogPrintf(kColourError, "Invalid IPv6 Default Gateway Address\n");
      return kIscsiMgmtStatusBadAddress;
    }
    // Same handling as for an address: an index past the end adds a gateway at the next free key,
    // and the list is rebuilt from the map.
    if (k > ipv6Gateways.size()) k = ipv6Gateways.size();
    gateway.prefixLength = 64;
    ipv6Gateways[static_cast<unsigned>(k)] = gateway;
    w.ipv6Gateways.clear();
    for (const auto& g : ipv6Gateways) w.ipv6Gateways.push_back(g.second);
    return CommitConfig(w);
  }
  // A name no rule takes: the command names it ("Invalid iSCSI parameter"),
  // once.
  return kStatusBadParam;
}
