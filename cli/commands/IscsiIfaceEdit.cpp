// "cfg iSCSIMgmt -a|-e|-d <iface file> [options]": adds, edits or deletes
// one iface file of the device in a copy of the configuration as loaded
// and writes the copy.
#include <cstdlib>
#include <cstring>

#include "CliDebugLog.h"
#include "Host.h"
#include "IscsiMgmt.h"
#include "Storage.h"
#include "Utility.h"

namespace {

// Status 23, 51 and 52 come with the offending words in badOption, and 24, 35, 36 and 40 with the
// refused text in badValue; 49, 50 and 1041 fill neither.
constexpr int kStatusBadOption = 23;
constexpr int kIscsiIfaceEditStatusBadValue = 24;
constexpr int kIscsiIfaceEditStatusBadAddress = 35;
constexpr int kIscsiIfaceEditStatusDuplicate = 36;
constexpr int kIscsiIfaceEditStatusBadMask = 40;
constexpr int kStatusBadName = 49;
constexpr int kStatusNameExists = 50;
constexpr int kStatusIncompatible = 51;
constexpr int kStatusMissing = 52;
constexpr int kIscsiIfaceEditStatusNoObject = 1041;

bool IscsiIfaceEditSame(const TslyStringT<char>& a, const char* b) { return a.CompareNoCase(b) == 0; }

}  // namespace

// LoadParams must have run first, since config and supportedRelease are read here. The changes
// live in local copies until CommitConfig, so an early return leaves both the device and the
// loaded settings as they were. badValue can stay filled after a success, so the status decides
// whether it means anything.
int IscsiMgmt::editIFaceFile(const std::vector<TslyStringT<char>>& args, TslyStringT<char>& badOption,
                             TslyStringT<char>& badValue) {
  if (Device() == nullptr || HostOfDevice() == nullptr || args.size() < 3) return kIscsiIfaceEditStatusNoObject;
  TslyDebugPelorCli::Print(kCliLogDebug, "editIFaceFile: args[1] = %s, args[2] = %s\n", args[1].GetString(),
                           args[2].GetString());
  IscsiGeneralSettings w = config;
  const std::string name = args[2].GetString();
  if (name.empty()) return kStatusBadName;
  const bool add = IscsiIfaceEditSame(args[1], "-a");
  const bool edit = IscsiIfaceEditSame(args[1], "-e");
  const auto found = w.ifaceFiles.find(name);
  if (!add && found == w.ifaceFiles.end()) return kStatusBadName;
  if (add && found != w.ifaceFiles.end()) return kStatusNameExists;
  if (!add && !edit) {
    // The entry is marked 3 and kept in the map, not erased. found can be used here because a
    // missing name has already returned 49 for everything but "-a".
    found->second.changeState = 3;
    return CommitConfig(w);
  }
  // An edit starts from the loaded settings, so options that are not given keep their old values.
  IFaceFileSettings file = add ? IFaceFileSettings() : found->second;
  bool dhcp4 = false, dhcp6 = false, ipv4 = false, ipv6 = false, prefix = false, mask = false;
  TslyStringT<char> ipv4Text, ipv6Text, prefixText, maskText;
  for (size_t i = 3; i < args.size(); ++i) {
    const TslyStringT<char>& word = args[i];
    // An option that needs a value but ends the line fails its own test and falls to the last
    // branch: a closing "-ipv4" is reported as bad option 23.
    const bool valued = i + 1 < args.size();
    const TslyStringT<char> value = valued ? args[i + 1] : TslyStringT<char>();
    if (IscsiIfaceEditSame(word, "-dhcp4")) {
      dhcp4 = true;
      file.ipCategory = 1;
      file.isIPv4 = true;
    } else if (IscsiIfaceEditSame(word, "-dhcp6")) {
      dhcp6 = true;
      file.ipCategory = 1;
      file.isIPv4 = false;
    } else if (valued && IscsiIfaceEditSame(word, "-ipv4")) {
      ipv4 = true;
      // Kept as text for now; the address is checked after the loop, once clashes between options
      // are ruled out.
      ipv4Text = value;
      file.ipCategory = 2;
      file.isIPv4 = true;
    } else if (valued && IscsiIfaceEditSame(word, "-ipv6")) {
      ipv6 = true;
      ipv6Text = value;
      file.ipCategory = 2;
      file.isIPv4 = false;
    } else if (valued && IscsiIfaceEditSame(word, "-p")) {
      prefix = true;
      prefixText = value;
    } else if (valued && IscsiIfaceEditSame(word, "-m")) {
      mask = true;
      maskText = value;
    } else if (valued && IscsiIfaceEditSame(word, "-i")) {
      file.initiatorName = value.GetString();
    } else if (valued && IscsiIfaceEditSame(word, "-v")) {
      badValue = value;
      const int vlan = atoi(value.GetString());
      if (vlan < 0 || vlan > 4094) return kIscsiIfaceEditStatusBadValue;
      file.vlanId = vlan;
    } else if (valued && IscsiIfaceEditSame(word, "-n")) {
      badValue = value;
      file.ifaceNumber = atoi(value.GetString());
    } else if (valued && IscsiIfaceEditSame(word, "-mtu")) {
      badValue = value;
      const long mtu = atol(value.GetString());
      // atol stops at the first character that is no digit, so "1500x" would pass the range as
      // 1500; the digit test refuses it.
      if (!gUtil.IsAllDigits(value.GetString()) || mtu < 1500 || mtu > 9600) return kIscsiIfaceEditStatusBadValue;
      file.mtu = static_cast<int32_t>(mtu);
    } else if (word.GetLength() > 0 && word.GetString()[0] == '-') {
      badOption = word;
      return kStatusBadOption;
    }
    // A value is visited as a word of its own: one that starts with "-" is
    // taken for an option.
  }
  // test is the index into holds, so the two tables must stay in step. The first row that holds
  // supplies the message: "-ipv4", "-ipv6" and "-m" together satisfy rows 5 and 7 and are reported
  // as "-ipv4, -ipv6".
  static const struct {
    const char* text;
    int test;
  } kIncompatible[] = {{"-dhcp4, -ipv4", 0}, {"-dhcp4, -ipv6", 1}, {"-dhcp6, -ipv4", 2}, {"-dhcp6, -ipv6", 3},
                       {"-dhcp, {-p|-m}", 4}, {"-ipv4, -ipv6", 5},  {"-ipv4, -p", 6},    {"-ipv6, -m", 7},
                       {"-m, -p", 8},        {"-m", 9}};
  const bool holds[] = {dhcp4 && ipv4,  dhcp4 && ipv6,  dhcp6 && ipv4,       dhcp6 && ipv6,
                        (dhcp4 || dhcp6) && (prefix || mask), ipv4 && ipv6, ipv4 && prefix, ipv6 && mask,
                        mask && prefix, mask && !supportedRelease};
  for (const auto& c : kIncompatible) {
    if (!holds[c.test]) continue;
    badOption = c.text;
    return kStatusIncompatible;
  }
  if (add && !ipv4 && !ipv6 && !dhcp4 && !dhcp6) {
    badOption = "-ipv4|-ipv6|-dhcp4|-dhcp6";
    return kStatusMissing;
  }
  // The table above has ruled out both addresses together, and mask with prefix, so the else
  // branches below drop nothing that was given.
  if (ipv4) {
    uint32_t number = 0;
    badValue = ipv4Text;
    if (!gUtil.IsValidIPv4Address(ipv4Text.GetString(), &number)) return kIscsiIfaceEditStatusBadAddress;
    if (IPv4InUse(number)) return kIscsiIfaceEditStatusDuplicate;
    file.ipv4Address = ipv4Text.GetString();
  } else if (ipv6) {
    memset(file.ipv6Address, 0, sizeof file.ipv6Address);
    // Reset before the "-p" step below: a new address without "-p" ends with length 0, while "-p
    // 64" then writes 64 over it.
    file.ipv6PrefixLength = 0;
    badValue = ipv6Text;
    uint8_t address[16] = {};
    if (!gUtil.IsValidIPv6Address(ipv6Text.GetString(), address) || gUtil.IsIPv6MulticastText(ipv6Text.GetString()))
      return kIscsiIfaceEditStatusBadAddress;
    if (IPv6InUse(address)) return kIscsiIfaceEditStatusDuplicate;
    memcpy(file.ipv6Address, address, sizeof address);
  }
  if (mask) {
    badValue = maskText;
    if (!IsSubnetMask(maskText.GetString())) return kIscsiIfaceEditStatusBadMask;
    file.ipv4SubnetMask = maskText.GetString();
  } else if (prefix) {
    badValue = prefixText;
    const int length = atoi(prefixText.GetString());
    if (length < 0 || length > 127) return kIscsiIfaceEditStatusBadValue;
    file.ipv6PrefixLength = length;
  }
  // 2 marks a new file and 1 a changed one, beside the 3 of a deletion. The assignment by name
  // then inserts the new entry or replaces the loaded one.
  file.changeState = add ? 2 : 1;
  w.ifaceFiles[name] = file;
  return CommitConfig(w);
}
