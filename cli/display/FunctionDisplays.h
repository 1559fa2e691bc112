// The displays of a PCI function (the "vbd" target): vital signs, driver
// information and NIC-partition settings for "info", custom statistics for
// "stats". The NIC device context reuses the partition display for an L2 NIC,
// which shows the partition of its parent function.
#ifndef VTDM_CLI_DISPLAY_FUNCTION_DISPLAYS_H
#define VTDM_CLI_DISPLAY_FUNCTION_DISPLAYS_H

#include <cstdint>
#include <vector>

#include "BaseCategoryItem.h"
#include "TslyString.h"

class FunctionVitalSignsCxtInfo : public BaseCategoryItem {
 public:
  explicit FunctionVitalSignsCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

class FunctionDriverInfoCxtInfo : public BaseCategoryItem {
 public:
  explicit FunctionDriverInfoCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

class FunctionNicPartitionCxtInfo : public BaseCategoryItem {
 public:
  explicit FunctionNicPartitionCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

class FunctionCustomStatCxtInfo : public BaseCategoryItem {
 public:
  explicit FunctionCustomStatCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
  // Whether a PCI device id is one of the older chips whose drivers keep no
  // interrupt, coalescing or receive-buffer counters.
  static bool IsLegacyDevice(uint32_t deviceId);
};

// One partition as the partition display prints it, whatever the adapter's
// generation: the settings word (bit 1 network, bit 2 iSCSI, bit 3 FCoE
// personality, bits 8-15 relative bandwidth weight, bits 16-31 maximum
// bandwidth, in percent) and the addresses as 64-bit words, least
// significant byte first. A generation with one MAC per partition puts it
// in all three MAC words.
struct NicPartitionEntryView {
  uint64_t settings = 0;
  uint64_t networkMac = 0;
  uint64_t iscsiMac = 0;
  uint64_t fcoeMac = 0;
  uint64_t fcoeNodeWwn = 0;
  uint64_t fcoePortWwn = 0;
};

// Prints the partition block: the title, the address rows its personalities
// call for (the FCoE rows only when fcoeShown), the relative weight on
// Windows hosts (osKind 0) and the maximum bandwidth.
void PrintNicPartitionEntry(const NicPartitionEntryView& entry, bool fcoeShown, uint32_t osKind);

// The address rows of the vital signs, one per address: the label ("IPv4
// Address" or "IPv6 Address"), the index column (empty when the list holds a
// single address) and the address.
void PrintFunctionAddressRows(const char* label, const std::vector<TslyStringT<char>>& addresses);

#endif
