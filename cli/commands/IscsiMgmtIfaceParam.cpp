// "cfg iSCSIMgmt <key>" of an indexed iface key that the Linux table lists
// (IPV4VLANID0, DHCP6INAME1 and the like): the setting of that iface file
// in the form of the other keys' details, with the values the change of the
// key accepts.
#include "IscsiMgmt.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "CliConsole.h"
#include "Utility.h"

namespace {

std::string IfaceParamText(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

enum IfaceParamField { kAddress, kMask, kAddress6, kPrefix, kName, kVlan, kNumber };

// The keys of the four iface lists (0 static IPv4, 1 static IPv6, 2 DHCP
// IPv4, 3 DHCP IPv6) with the label the table gives them and the values a
// change takes.
struct IfaceKey {
  const char* prefix;
  int list;
  IfaceParamField field;
  const char* label;
  const char* valid;
};

constexpr IfaceKey kIfaceKeys[] = {
    {"IPV4ADDR", 0, kAddress, "IPv4 Address", "Valid setting:\t\t\tIP address in dotted-decimal notation\n"},
    {"IPV4MASK", 0, kMask, "IPv4 Subnet Mask", "Valid setting:\t\t\tSubnet Mask in dotted-decimal notation\n"},
    {"IPV4INAME", 0, kName, "Initiator Name", ""},
    {"IPV4VLANID", 0, kVlan, "IFace Vlan ID", "Valid setting:\t\t\t0 to 4094\n"},
    {"IPV4IFNUM", 0, kNumber, "IFace Num", ""},
    {"IPV6ADDR", 1, kAddress6, "IPv6 Address", "Valid setting:\t\t\tA valid IPv6 Address or NULL string\n"},
    {"IPV6PL", 1, kPrefix, "Subnet Prefix Length", "Valid setting:\t\t\t0 to 127\n"},
    {"IPV6INAME", 1, kName, "Initiator Name", ""},
    {"IPV6VLANID", 1, kVlan, "IFace Vlan ID", "Valid setting:\t\t\t0 to 4094\n"},
    {"IPV6IFNUM", 1, kNumber, "IFace Num", ""},
    {"DHCP4INAME", 2, kName, "Initiator Name", ""},
    {"DHCP4VLANID", 2, kVlan, "IFace Vlan ID", "Valid setting:\t\t\t0 to 4094\n"},
    {"DHCP4IFNUM", 2, kNumber, "IFace Num", ""},
    {"DHCP6INAME", 3, kName, "Initiator Name", ""},
    {"DHCP6VLANID", 3, kVlan, "IFace Vlan ID", "Valid setting:\t\t\t0 to 4094\n"},
    {"DHCP6IFNUM", 3, kNumber, "IFace Num", ""},
};

// The index after a key's prefix: one or more decimal digits and nothing
// else; -1 otherwise.
long IndexAfter(const char* name, const char* prefix) {
  const size_t n = strlen(prefix);
  if (strncasecmp(name, prefix, n) != 0) return -1;
  const char* digits = name + n;
  if (*digits == '\0' || strspn(digits, "0123456789") != strlen(digits) || strlen(digits) > 6) return -1;
  return strtol(digits, nullptr, 10);
}

}  // namespace

int IscsiMgmt::DisplayIfaceParam(const TslyStringT<char>& name) {
  const char* text = name.GetString() == nullptr ? "" : name.GetString();
  if (!Linux()) return -1;
  const std::vector<std::string>* lists[] = {&static4Ifaces, &static6Ifaces, &dhcp4Ifaces, &dhcp6Ifaces};
  for (const IfaceKey& key : kIfaceKeys) {
    const long k = IndexAfter(text, key.prefix);
    if (k < 0) continue;
    const bool ipv4 = key.list == 0 || key.list == 2;
    if (ipv4 ? flaggedIPv4 : flaggedIPv6) return -1;
    const std::vector<std::string>& names = *lists[key.list];
    if (static_cast<size_t>(k) >= names.size()) return -1;
    const auto found = config.ifaceFiles.find(names[static_cast<size_t>(k)]);
    if (found == config.ifaceFiles.end()) return -1;
    const IFaceFileSettings& s = found->second;
    std::string current;
    switch (key.field) {
      case kAddress: current = s.ipv4Address; break;
      case kMask: current = s.ipv4SubnetMask; break;
      case kAddress6: current = gUtil.IPv6ToString(s.ipv6Address).GetString(); break;
      case kPrefix: current = IfaceParamText("%d", s.ipv6PrefixLength); break;
      case kName: current = s.initiatorName; break;
      case kVlan: current = IfaceParamText("%d", s.vlanId); break;
      case kNumber: current = IfaceParamText("%d", s.ifaceNumber); break;
    }
    LogPrintf(kColourPlain, "\n%s\n", IfaceParamText("%s (%s%ld)", key.label, key.prefix, k).c_str());
    LogPrintf(kColourPlain, "--------------------------------------------------\n");
    LogPrintf(kColourPlain, "Current setting:\t\t%s\n", current.c_str());
    LogPrintf(kColourPlain, "%s\n", key.valid);
    return 0;
  }
  return -1;
}
