// An iSCSI device's general configuration: its VLAN, MTU, DHCP switches,
// addresses and iface files as the host keeps them, read into the model's
// settings and written back from a changed copy.
#include "StorageImp.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "HostApiIscsiDevice.h"
#include "Storage.h"
#include "StorageHostApi.h"
#include "Utility.h"

using namespace storage_api;

namespace {

// Room for the header and 32 entries when reading.
constexpr uint32_t kReadCapacity = 32;
// The results SaveGeneralConfig() gives for a refused write; the host API's own status goes only
// to the log.
constexpr uint32_t kConfigWriteFailed = 73;
constexpr uint32_t kNeedsLogout = 149;
constexpr uint32_t kNeedsRelogin = 150;
constexpr int32_t kCategoryDhcp = 1;

// The record of n entries as one buffer (the type has room for one).
size_t RecordBytes(size_t entries) {
  // The type already contains one entry, so only the further ones are added: 0 and 1 entries give
  // the same size, and 32 entries add 31.
  return sizeof(GAM_ISCSI_GENERAL_CFG_EX_INFO) + (entries > 1 ? entries - 1 : 0) * sizeof(VtDM_GENERAL_CFG_ENTRY);
}

// Turns the API's zero-means-success into true.
bool Ipv4Number(const char* text, uint32_t& out) { return GAM_IPv4StrToNum(text, &out) == 0; }

// A text into a fixed field, cut to leave the field terminated.
template <size_t N>
void IscsiGenCfgPutText(char (&field)[N], const std::string& text) {
  // Clearing the whole field first leaves zeros behind a short text, and copying at most N - 1
  // characters keeps the last byte as the terminator. For a field of 16, a text of 20 characters
  // is cut to 15.
  memset(field, 0, N);
  memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::string DottedText(uint32_t number) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&number);
  char text[16];
  snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

// Fills two places from one entry: the file's own settings under its key, and, when it is not
// DHCP, the address lists of the whole device.
void ReadIfaceEntry(const VtDM_IFACE_FILE_INFO& e, IscsiGeneralSettings& out) {
  IFaceFileSettings file;
  file.ipCategory = static_cast<int32_t>(e.IPCategory);
  file.isIPv4 = e.IsIPv4 != 0;
  file.vlanId = static_cast<int32_t>(e.VLAN_ID);
  file.ifaceNumber = static_cast<int32_t>(e.IFACE_NUM);
  file.initiatorName = FieldText(e.InitiatorName).GetString();
  file.changeState = static_cast<int32_t>(e.ModifiedState);
  file.mtu = static_cast<int32_t>(e.MTU);
  const bool dhcp = file.ipCategory == kCategoryDhcp;
  // The three texts are converted to a number and back, so they are stored in one form. A text
  // that does not parse leaves its field as it was created; with DHCP none of them is taken.
  if (file.isIPv4 && !dhcp) {
    uint32_t number = 0;
    if (Ipv4Number(FieldText(e.IPv4Address).GetString(), number)) file.ipv4Address = gUtil.IPv4ToString(number).GetString();
    if (Ipv4Number(FieldText(e.IPv4SubnetMask).GetString(), number))
      file.ipv4SubnetMask = gUtil.IPv4ToString(number).GetString();
    if (Ipv4Number(FieldText(e.IPv4DefaultGateway).GetString(), number))
      file.ipv4DefaultGateway = gUtil.IPv4ToString(number).GetString();
  }
  // The address is parsed in the left operand, so file.ipv6Address can be filled even for a DHCP
  // or IPv4 entry; only the prefix length depends on DHCP being off. Swapping the operands would
  // change that.
  if (gUtil.IsValidIPv6Address(FieldText(e.IPv6Address.Address).GetString(), file.ipv6Address) && !dhcp)
    file.ipv6PrefixLength = static_cast<int32_t>(e.IPv6Address.PrefixLen);
  if (!dhcp) {
    if (file.isIPv4) {
      // One number is pushed to each of the three lists, whatever was readable, so that address,
      // gateway and mask of this interface are added together. Resetting it to 0 before each parse
      // keeps the previous field's value from being carried over.
      uint32_t number = 0;
      gUtil.ParseIPv4Address(file.ipv4Address.c_str(), &number);
      out.ipv4Addresses.push_back(number);
      number = 0;
      gUtil.ParseIPv4Address(file.ipv4DefaultGateway.c_str(), &number);
      out.ipv4DefaultGateways.push_back(number);
      number = 0;
      gUtil.ParseIPv4Address(file.ipv4SubnetMask.c_str(), &number);
      out.ipv4SubnetMasks.push_back(number);
    } else {
      IscsiIPv6Address address;
      memcpy(address.address, file.ipv6Address, sizeof address.address);
      address.prefixLength = static_cast<uint32_t>(file.ipv6PrefixLength);
      out.ipv6Addresses.push_back(address);
      // An interface entry brings no IPv6 gateway, so a default one is pushed to go with the
      // address.
      out.ipv6Gateways.push_back(IscsiIPv6Address());
    }
  }
  // Files are keyed by name: a second entry with the same key replaces the first file, though the
  // addresses of both stay in the lists above.
  out.ifaceFiles[FieldText(e.Key).GetString()] = file;
}

// The counterpart of ReadIfaceEntry(). It expects a zeroed entry and fills the fields from the
// file's settings alone, not from the device's address lists.
void WriteIfaceEntry(const std::string& name, const IFaceFileSettings& file, bool linux, VtDM_GENERAL_CFG_ENTRY& entry) {
  entry.EntryType = VtDM_kIfaceType;
  VtDM_IFACE_FILE_INFO& e = entry.IfaceCfg;
  IscsiGenCfgPutText(e.Key, name);
  IscsiGenCfgPutText(e.InitiatorName, file.initiatorName);
  IscsiGenCfgPutText(e.IPv4Address, file.ipv4Address);
  IscsiGenCfgPutText(e.IPv4SubnetMask, file.ipv4SubnetMask);
  IscsiGenCfgPutText(e.IPv4DefaultGateway, file.ipv4DefaultGateway);
  IscsiGenCfgPutText(e.IPv6Address.Address, gUtil.IPv6ToString(file.ipv6Address).GetString());
  e.IPv6Address.PrefixLen = static_cast<uint32_t>(file.ipv6PrefixLength);
  e.IPCategory = static_cast<eVtDM_ISCSI_IP_CATEGORY>(file.ipCategory);
  e.IsIPv4 = file.isIPv4 ? 1 : 0;
  e.ModifiedState = static_cast<eVtDM_ISCSI_IFACE_FILE_STATE>(file.changeState);
  e.VLAN_ID = static_cast<uint32_t>(file.vlanId);
  e.IFACE_NUM = static_cast<uint32_t>(file.ifaceNumber);
  // The MTU of an interface is passed on only for a Linux host; elsewhere the field is written as
  // 0.
  e.MTU = linux ? static_cast<uint32_t>(file.mtu) : 0;
}

}  // namespace

// Reads into a zeroed buffer and builds the settings in a local copy. m_settings is replaced only
// at the end, so a failed read leaves the earlier settings in place.
uint32_t iSCSIImp::ReadGeneralConfig() {
  ScopedLock lock(&mCS);
  m_ifaceFilesRead = false;
  const size_t bytes = RecordBytes(kReadCapacity);
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes]());
  auto* record = reinterpret_cast<GAM_ISCSI_GENERAL_CFG_EX_INFO*>(buffer.get());
  // The version and the buffer size are inputs to the call and must be set before it.
  record->Version = 1;
  uint32_t size = static_cast<uint32_t>(bytes);
  const GAM_STATUS rc = GAM_GetISCSIGeneralCfgInfo(GetHandle(), record, &size);
  if (rc != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetISCSIGeneralCfgInfo failed with status %d\r\n", static_cast<int>(rc));
    return kModelNoAnswer;
  }
  IscsiGeneralSettings settings;
  settings.valid = 1;
  settings.vlanId = record->VLANID;
  settings.mtu = record->MTU;
  settings.routerAdvertisements = record->ProcessRouterAdvertisements;
  settings.ipv4Dhcp = record->IPv4EnableDHCP;
  settings.ipv6Dhcp = record->IPv6EnableDHCP;
  // The count comes from the host and is capped at the entries the buffer has room for: with a
  // count of 40, the first 32 are read and the rest are ignored.
  const size_t count = std::min<size_t>(record->CfgEntryCount, kReadCapacity);
  for (size_t i = 0; i < count; ++i) {
    const VtDM_GENERAL_CFG_ENTRY& entry = record->CfgEntry[i];
    switch (entry.EntryType) {
      case VtDM_kIPV4Type: {
        uint32_t number = 0;
        if (Ipv4Number(FieldText(entry.IPv4Cfg.IPv4Address).GetString(), number)) settings.ipv4Addresses.push_back(number);
        if (Ipv4Number(FieldText(entry.IPv4Cfg.IPv4SubnetMasks).GetString(), number))
          settings.ipv4SubnetMasks.push_back(number);
        if (Ipv4Number(FieldText(entry.IPv4Cfg.IPv4DefaultGateways).GetString(), number))
          settings.ipv4DefaultGateways.push_back(number);
        break;
      }
      case VtDM_kIPV6Type: {
        IscsiIPv6Address address;
        // The prefix length travels in the first padding byte of the entry; SaveGeneralConfig()
        // puts it in the same place. The gateway has none of its own and takes that of the
        // address.
        address.prefixLength = entry.IPv6Cfg.Padding[0];
        if (gUtil.IsValidIPv6Address(FieldText(entry.IPv6Cfg.IPv6Address).GetString(), address.address))
          settings.ipv6Addresses.push_back(address);
        IscsiIPv6Address gateway;
        gateway.prefixLength = address.prefixLength;
        if (gUtil.IsValidIPv6Address(FieldText(entry.IPv6Cfg.IPv6Gateways).GetString(), gateway.address))
          settings.ipv6Gateways.push_back(gateway);
        break;
      }
      case VtDM_kIfaceType:
        ReadIfaceEntry(entry.IfaceCfg, settings);
        break;
      // Entries of another type are skipped, so they do not reach the settings and are not written
      // back by a later save.
      default:
        break;
    }
  }
  m_settings = settings;
  return kModelOk;
}

// Reads from the host only while the settings are marked as not valid, and otherwise answers from
// m_settings. ReInit() clears the mark when it refreshes everything, which makes the next call
// here read again.
uint32_t iSCSIImp::GetGeneralConfig(IscsiGeneralSettings& out) {
  if (m_settings.valid == 0) {
    const uint32_t result = ReadGeneralConfig();
    if (result != kModelOk) return result;
  }
  ScopedLock lock(&mCS);
  out = m_settings;
  out.valid = 1;
  return kModelOk;
}

// Writes the whole configuration from the given settings, then refreshes the device from the host.
// That refresh deletes the portals and sessions, so pointers obtained earlier from GetPortals() or
// GetSessions() must not be used after a successful save.
uint32_t iSCSIImp::SaveGeneralConfig(const IscsiGeneralSettings& settings) {
  // The lock is held across ReadGeneralConfig() and ReInit(), which take it again, so it has to be
  // one that the same thread can enter repeatedly.
  ScopedLock lock(&mCS);
  const bool linux = GetCachedHostOSType() == kHostOSLinux;
  // This count sizes the buffer and must match the entries written below. On Linux only the iface
  // files are written; elsewhere 2 IPv4 addresses, 1 IPv6 address and 1 file make 4.
  const size_t entries =
      linux ? settings.ifaceFiles.size()
            : settings.ipv4Addresses.size() + settings.ipv6Addresses.size() + settings.ifaceFiles.size();
  const size_t bytes = RecordBytes(entries);
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes]());
  auto* record = reinterpret_cast<GAM_ISCSI_GENERAL_CFG_EX_INFO*>(buffer.get());
  record->Version = 1;
  record->CfgEntryCount = static_cast<uint16_t>(entries);
  record->VLANID = settings.vlanId;
  record->MTU = settings.mtu;
  record->ProcessRouterAdvertisements = settings.routerAdvertisements != 0 ? 1 : 0;
  record->IPv4EnableDHCP = settings.ipv4Dhcp != 0 ? 1 : 0;
  record->IPv6EnableDHCP = settings.ipv6Dhcp != 0 ? 1 : 0;
  // One index runs on through all the groups: in the example of 2, 1 and 1, the IPv4 entries take
  // 0 and 1, the IPv6 entry 2 and the file 3.
  size_t at = 0;
  if (!linux) {
    auto nth = [](const std::vector<uint32_t>& list, size_t i) { return i < list.size() ? list[i] : 0u; };
    for (size_t i = 0; i < settings.ipv4Addresses.size(); ++i, ++at) {
      VtDM_GENERAL_CFG_ENTRY& entry = record->CfgEntry[at];
      entry.EntryType = VtDM_kIPV4Type;
      IscsiGenCfgPutText(entry.IPv4Cfg.IPv4Address, DottedText(settings.ipv4Addresses[i]));
      IscsiGenCfgPutText(entry.IPv4Cfg.IPv4SubnetMasks, DottedText(nth(settings.ipv4SubnetMasks, i)));
      IscsiGenCfgPutText(entry.IPv4Cfg.IPv4DefaultGateways, DottedText(nth(settings.ipv4DefaultGateways, i)));
    }
    for (size_t i = 0; i < settings.ipv6Addresses.size(); ++i, ++at) {
      VtDM_GENERAL_CFG_ENTRY& entry = record->CfgEntry[at];
      entry.EntryType = VtDM_kIPV6Type;
      IscsiGenCfgPutText(entry.IPv6Cfg.IPv6Address, gUtil.IPv6ToString(settings.ipv6Addresses[i].address).GetString());
      const std::string gateway =
          i < settings.ipv6Gateways.size() ? gUtil.IPv6ToString(settings.ipv6Gateways[i].address).GetString() : "";
      // A missing or empty gateway is written as the unspecified address "::", so the field is not
      // left blank.
      IscsiGenCfgPutText(entry.IPv6Cfg.IPv6Gateways, gateway.empty() ? std::string("::") : gateway);
      entry.IPv6Cfg.Padding[0] = static_cast<uint8_t>(settings.ipv6Addresses[i].prefixLength);
    }
  }
  for (const auto& file : settings.ifaceFiles) WriteIfaceEntry(file.first, file.second, linux, record->CfgEntry[at++]);
  const GAM_STATUS rc = GAM_SetISCSIGeneralCfgInfo(GetHandle(), record);
  if (rc != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_SetISCSIGeneralCfgInfo failed with status %d\r\n", static_cast<int>(rc));
    // Certain refusals tell the user what to do first, so they keep results of their own; any
    // other status becomes the general write failure.
    if (rc == 0x70000016 || rc == 0x70000133) return kModelRestartNeeded;
    if (rc == 0x7000003C) return kNeedsLogout;
    if (rc == 0x7000003D) return kNeedsRelogin;
    return kConfigWriteFailed;
  }
  ReadGeneralConfig();
  m_ifaceFilesRead = false;
  // The configuration is written. A device no session runs over answers the
  // re-read's session list with "no answer" (30): that is no failure of the
  // write.
  const uint32_t reread = ReInit(iSCSIPortal::kAll, false);
  return reread == kModelNoAnswer ? kModelOk : reread;
}
