// The text form of a VLAN ID pool (a 4096-bit map, ID v in bit v mod 8 of
// byte v div 8): items separated by blanks or commas, each an ID (1-4094)
// or a range first-last; written back as ascending items, runs as
// first-last, each followed by one blank.
#ifndef VTDM_CLI_DISPLAY_VLAN_ID_POOL_H
#define VTDM_CLI_DISPLAY_VLAN_ID_POOL_H

#include <cstdint>
#include <string>

namespace vlan_pool {

constexpr size_t kPoolBytes = 512;
constexpr uint32_t kMaxVlanId = 4094;

// Empties the map and sets the IDs of the text; false at the first invalid
// item (the map then holds what was set before it).
bool ParseVlanIdPool(const std::string& text, uint8_t pool[kPoolBytes]);
std::string FormatVlanIdPool(const uint8_t pool[kPoolBytes]);
// A quick bound on the number of IDs the text names, taken before it is
// parsed.
uint32_t PoolEntryCount(const std::string& text);

}  // namespace vlan_pool

#endif
