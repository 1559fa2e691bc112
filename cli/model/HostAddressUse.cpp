// Whether an address is in use on the host before it is given to an iSCSI
// device: by another iSCSI device of the host, or (Windows hosts) by a team.
#include <cstring>

#include "Host.h"
#include "HostImp.h"
#include "Storage.h"
#include "Team.h"
#include "TeamRecords.h"

namespace {

constexpr uint16_t kFamilyIPv4 = 2;
constexpr uint16_t kFamilyIPv6 = 23;

// Whether a team address entry is of the family and holds the address (the
// 32-bit value for IPv4, all 16 bytes for IPv6).
bool Holds(const TeamAddressEntry& entry, uint16_t family, const uint8_t* address, size_t size) {
  return entry.Family == family && memcmp(entry.Address, address, size) == 0;
}

}  // namespace

bool HostImp::IsIPv4AddressUsedByIscsi(uint32_t address, DataObject* skip) {
  for (DataObject* object : GetIscsiHBAs()) {
    if (object == nullptr || object == skip) continue;
    IscsiGeneralSettings settings;
    if (static_cast<iSCSI*>(object)->GetGeneralConfig(settings) != kModelOk) continue;
    // A device that takes its IPv4 address from DHCP holds none of its own.
    if (settings.ipv4Dhcp != 0) continue;
    for (uint32_t used : settings.ipv4Addresses)
      if (used == address) return true;
  }
  return false;
}

bool HostImp::IsIPv6AddressUsedByIscsi(const uint8_t* address16, DataObject* skip) {
  for (DataObject* object : GetIscsiHBAs()) {
    if (object == nullptr || object == skip) continue;
    IscsiGeneralSettings settings;
    if (static_cast<iSCSI*>(object)->GetGeneralConfig(settings) != kModelOk) continue;
    for (const IscsiIPv6Address& used : settings.ipv6Addresses)
      if (memcmp(used.address, address16, sizeof used.address) == 0) return true;
  }
  return false;
}

bool HostImp::TeamHoldsAddress(uint16_t family, const uint8_t* address, size_t size) {
  if (GetOSKind() != kHostOSWindows) return false;
  for (DataObject* object : m_teams) {
    if (object == nullptr) continue;
    TeamInfoData info;
    // A team whose record cannot be read shows no addresses.
    static_cast<Team*>(object)->GetTeamInfo(info);
    for (const TeamAddressEntry& target : info.ProbeTargets)
      if (Holds(target, family, address, size)) return true;
    const TeamAddressEntry* table = family == kFamilyIPv4 ? info.ProbeIPv4 : info.ProbeIPv6;
    for (uint32_t i = 0; i < kTeamMaxMembers; ++i)
      if (Holds(table[i], family, address, size)) return true;
  }
  return false;
}

bool HostImp::IsIPv4AddressUsedByTeam(uint32_t address) {
  uint8_t bytes[4];
  memcpy(bytes, &address, sizeof bytes);
  return TeamHoldsAddress(kFamilyIPv4, bytes, sizeof bytes);
}

bool HostImp::IsIPv6AddressUsedByTeam(const uint8_t* address16) {
  return TeamHoldsAddress(kFamilyIPv6, address16, 16);
}

bool Host::IsIPv4AddressUsedByIscsi(uint32_t address, DataObject* skip) {
  return Imp() != nullptr && Imp()->IsIPv4AddressUsedByIscsi(address, skip);
}
bool Host::IsIPv6AddressUsedByIscsi(const uint8_t* address16, DataObject* skip) {
  return Imp() != nullptr && Imp()->IsIPv6AddressUsedByIscsi(address16, skip);
}
bool Host::IsIPv4AddressUsedByTeam(uint32_t address) {
  return Imp() != nullptr && Imp()->IsIPv4AddressUsedByTeam(address);
}
bool Host::IsIPv6AddressUsedByTeam(const uint8_t* address16) {
  return Imp() != nullptr && Imp()->IsIPv6AddressUsedByTeam(address16);
}
